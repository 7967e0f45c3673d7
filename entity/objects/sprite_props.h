// The sprite-only level props: doors, furniture, signs and signboards, devices, the prison bars.
// Each is its own class (SpriteProp<Id>, named by the aliases below) built from one row of
// kSpritePropRows; what a class adds to Entity is its row's PropBehaviour (prop_kit.h).
// The mission icons ("BF_mission_curly", "BF_mission_jack", "BF_mission_king") live with the
// item pictures (entity/framework/scene/bf_icon_entities.h) and "BF_boss_null" is a plain entity
// of the registry table; neither is listed here. Thread: game thread only.
#pragma once

#include <cstddef>
#include <memory>

#include "entity/framework/entity_blocks.h"
#include "entity/objects/prop_kit.h"

enum class PropId : size_t {
  kDoor, kDoorBeta, kDoorIron, kDoorKing, kDoorStar,
  kBed, kBigPot, kBlackboard, kBook, kBucket, kCageTable, kDryingRack, kFireplace, kIVPole, kPot,
  kTable, kWorktable, kTick, kTorch, kTank, kPottedPlantFlower, kBarNoodle, kBarGaudiCity,
  kBarDisco, kKingSword,
  kSign, kSaveSign, kBarSign, kNoPetsAllowed, kSignboardBakery, kSignboardBar, kSignboardDisco,
  kSignboardDivination, kSignboardHotel, kSignboardNoodle, kSignboardRecycle, kSignboardRepair,
  kSignboardTeleport,
  kComputer, kComputerBeta, kTeleporter, kPowerRoomScreen, kPowerRoomWave, kPrisonBars,
  kCount
};

inline constexpr size_t kSpritePropCount = static_cast<size_t>(PropId::kCount);

// One row per PropId, in the enum's order.
extern const PropRow kSpritePropRows[kSpritePropCount];

template <PropId Id>
class SpriteProp final : public BF_SpriteProp {
 public:
  SpriteProp() : BF_SpriteProp(kSpritePropRows[static_cast<size_t>(Id)]) {}
};

using BF_Door = SpriteProp<PropId::kDoor>;
using BF_Door_Beta = SpriteProp<PropId::kDoorBeta>;
using BF_Door_Iron = SpriteProp<PropId::kDoorIron>;
using BF_Door_King = SpriteProp<PropId::kDoorKing>;
using BF_Door_Star = SpriteProp<PropId::kDoorStar>;
using BF_Bed = SpriteProp<PropId::kBed>;
using BF_BigPot = SpriteProp<PropId::kBigPot>;
using BF_Blackboard = SpriteProp<PropId::kBlackboard>;
using BF_Book = SpriteProp<PropId::kBook>;
using BF_Bucket = SpriteProp<PropId::kBucket>;
using BF_CageTable = SpriteProp<PropId::kCageTable>;
using BF_DryingRack = SpriteProp<PropId::kDryingRack>;
using BF_Fireplace = SpriteProp<PropId::kFireplace>;
using BF_IVPole = SpriteProp<PropId::kIVPole>;
using BF_Pot = SpriteProp<PropId::kPot>;
using BF_Table = SpriteProp<PropId::kTable>;
using BF_Worktable = SpriteProp<PropId::kWorktable>;
using BF_Tick = SpriteProp<PropId::kTick>;
using BF_Torch = SpriteProp<PropId::kTorch>;
using BF_Tank = SpriteProp<PropId::kTank>;
using BF_PottedPlant_Flower = SpriteProp<PropId::kPottedPlantFlower>;
using BF_BarNoodle = SpriteProp<PropId::kBarNoodle>;
using BF_BarGaudiCity = SpriteProp<PropId::kBarGaudiCity>;
using BF_BarDisco = SpriteProp<PropId::kBarDisco>;
using BF_Sign = SpriteProp<PropId::kSign>;
using BF_SaveSign = SpriteProp<PropId::kSaveSign>;
using BF_BarSign = SpriteProp<PropId::kBarSign>;
using BF_NoPetsAllowed = SpriteProp<PropId::kNoPetsAllowed>;
using BF_Signboard_Bakery = SpriteProp<PropId::kSignboardBakery>;
using BF_Signboard_Bar = SpriteProp<PropId::kSignboardBar>;
using BF_Signboard_Disco = SpriteProp<PropId::kSignboardDisco>;
using BF_Signboard_Divination = SpriteProp<PropId::kSignboardDivination>;
using BF_Signboard_Hotel = SpriteProp<PropId::kSignboardHotel>;
using BF_Signboard_Noodle = SpriteProp<PropId::kSignboardNoodle>;
using BF_Signboard_Recycle = SpriteProp<PropId::kSignboardRecycle>;
using BF_Signboard_Repair = SpriteProp<PropId::kSignboardRepair>;
using BF_Signboard_Teleport = SpriteProp<PropId::kSignboardTeleport>;
using BF_Computer = SpriteProp<PropId::kComputer>;
using BF_ComputerBeta = SpriteProp<PropId::kComputerBeta>;
using BF_Teleporter = SpriteProp<PropId::kTeleporter>;
using BF_PowerRoom_Screen = SpriteProp<PropId::kPowerRoomScreen>;
using BF_PowerRoom_Wave = SpriteProp<PropId::kPowerRoomWave>;
using BF_PrisonBars = SpriteProp<PropId::kPrisonBars>;

// The king's sword prop; its name is taken at file scope by the king's sword skill
// (entity/characters/skills/king_skills.h), so the prop's class is named in this namespace.
namespace props {
using BF_KingSword = SpriteProp<PropId::kKingSword>;
}  // namespace props

// The registry creator of prop `Id`.
template <PropId Id>
std::shared_ptr<Entity> CreateSpriteProp() {
  return MakeEntity<SpriteProp<Id>>();
}

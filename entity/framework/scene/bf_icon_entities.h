// The pictures of the inventory items and the missions: one class per item and mission, each an
// Entity that only sets its sheet ("BF_BrackenfellMod") and animation. The item and mission
// screens create them by type key, place, draw and remove them; an icon calls no service, needs
// no map and never removes itself.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

// Every key makes a class of its own; the constructors (one per class) set the animation.
#define TAZZO_ICON_ENTITY(ClassName)     \
  class ClassName : public Entity {      \
   public:                               \
    ClassName();                         \
  };
TAZZO_ICON_ENTITY(BF_Item_Chinfish)
TAZZO_ICON_ENTITY(BF_Item_LifeCapsule)
TAZZO_ICON_ENTITY(BF_Item_Spikes)
TAZZO_ICON_ENTITY(BF_Item_MapSystem)
TAZZO_ICON_ENTITY(BF_Item_Bluefish)
TAZZO_ICON_ENTITY(BF_Item_Redfish)
TAZZO_ICON_ENTITY(BF_Item_RustKey)
TAZZO_ICON_ENTITY(BF_Item_Arowana)
TAZZO_ICON_ENTITY(BF_Item_TorokoNecklace)
TAZZO_ICON_ENTITY(BF_Item_Translator)
TAZZO_ICON_ENTITY(BF_Item_Bubbler)
TAZZO_ICON_ENTITY(BF_Item_Fireball)
TAZZO_ICON_ENTITY(BF_Item_GhostFire)
TAZZO_ICON_ENTITY(BF_Item_Catcher)
TAZZO_ICON_ENTITY(BF_Item_DemonFlower)
TAZZO_ICON_ENTITY(BF_Item_Honeycomb)
TAZZO_ICON_ENTITY(BF_Item_Honey)
TAZZO_ICON_ENTITY(BF_Item_Doughnut)
TAZZO_ICON_ENTITY(BF_Item_Firefly)
TAZZO_ICON_ENTITY(BF_Item_Puppy)
TAZZO_ICON_ENTITY(BF_Item_ChakoLipstick)
TAZZO_ICON_ENTITY(BF_Item_Capacitor)
TAZZO_ICON_ENTITY(BF_Item_FishFeed)
TAZZO_ICON_ENTITY(BF_Item_Sword)
TAZZO_ICON_ENTITY(BF_Item_LifePot)
TAZZO_ICON_ENTITY(BF_Item_Spur)
TAZZO_ICON_ENTITY(BF_Item_SuperMissile)
TAZZO_ICON_ENTITY(BF_Item_MachineGun)
TAZZO_ICON_ENTITY(BF_Item_Nemesis)
TAZZO_ICON_ENTITY(BF_Item_AirTank)
TAZZO_ICON_ENTITY(BF_Item_LiftKey)
TAZZO_ICON_ENTITY(BF_Item_TowRope)
TAZZO_ICON_ENTITY(BF_Item_IronKey)
TAZZO_ICON_ENTITY(BF_Item_SpurCharger)
TAZZO_ICON_ENTITY(BF_Item_MachinegunWheelModule)
TAZZO_ICON_ENTITY(BF_Item_NikumaruCounter)
TAZZO_ICON_ENTITY(BF_Mission_Kanpa)
TAZZO_ICON_ENTITY(BF_Mission_MonsterX)
TAZZO_ICON_ENTITY(BF_Mission_Jack)
TAZZO_ICON_ENTITY(BF_Mission_King)
TAZZO_ICON_ENTITY(BF_Mission_Curly)
#undef TAZZO_ICON_ENTITY

// One row per icon class, in the registry's list order (items, then missions).
struct IconEntityInfo {
  const wchar_t* key;
  const wchar_t* animation;
  std::shared_ptr<Entity> (*create)();
};
inline constexpr int kIconEntityCount = 41;
extern const IconEntityInfo kIconEntities[kIconEntityCount];

std::shared_ptr<Entity> CreateItem_Chinfish();
std::shared_ptr<Entity> CreateItem_LifeCapsule();
std::shared_ptr<Entity> CreateItem_Spikes();
std::shared_ptr<Entity> CreateItem_MapSystem();
std::shared_ptr<Entity> CreateItem_Bluefish();
std::shared_ptr<Entity> CreateItem_Redfish();
std::shared_ptr<Entity> CreateItem_RustKey();
std::shared_ptr<Entity> CreateItem_Arowana();
std::shared_ptr<Entity> CreateItem_TorokoNecklace();
std::shared_ptr<Entity> CreateItem_Translator();
std::shared_ptr<Entity> CreateItem_Bubbler();
std::shared_ptr<Entity> CreateItem_Fireball();
std::shared_ptr<Entity> CreateItem_GhostFire();
std::shared_ptr<Entity> CreateItem_Catcher();
std::shared_ptr<Entity> CreateItem_DemonFlower();
std::shared_ptr<Entity> CreateItem_Honeycomb();
std::shared_ptr<Entity> CreateItem_Honey();
std::shared_ptr<Entity> CreateItem_Doughnut();
std::shared_ptr<Entity> CreateItem_Firefly();
std::shared_ptr<Entity> CreateItem_Puppy();
std::shared_ptr<Entity> CreateItem_ChakoLipstick();
std::shared_ptr<Entity> CreateItem_Capacitor();
std::shared_ptr<Entity> CreateItem_FishFeed();
std::shared_ptr<Entity> CreateItem_Sword();
std::shared_ptr<Entity> CreateItem_LifePot();
std::shared_ptr<Entity> CreateItem_Spur();
std::shared_ptr<Entity> CreateItem_SuperMissile();
std::shared_ptr<Entity> CreateItem_MachineGun();
std::shared_ptr<Entity> CreateItem_Nemesis();
std::shared_ptr<Entity> CreateItem_AirTank();
std::shared_ptr<Entity> CreateItem_LiftKey();
std::shared_ptr<Entity> CreateItem_TowRope();
std::shared_ptr<Entity> CreateItem_IronKey();
std::shared_ptr<Entity> CreateItem_SpurCharger();
std::shared_ptr<Entity> CreateItem_MachinegunWheelModule();
std::shared_ptr<Entity> CreateItem_NikumaruCounter();
std::shared_ptr<Entity> CreateMission_Kanpa();
std::shared_ptr<Entity> CreateMission_MonsterX();
std::shared_ptr<Entity> CreateMission_Jack();
std::shared_ptr<Entity> CreateMission_King();
std::shared_ptr<Entity> CreateMission_Curly();

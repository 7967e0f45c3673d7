// The shared steps of the level props: the picture rules that many prop classes use (idle
// flicker, door switch, two-state picture, frame switch, frame cycle, colour by argument), the
// row record that describes a sprite-only prop, and the base that builds a prop from its row.
//
// A prop is group 0 (object), drawn from "BF_BrackenfellMod", placed at a tile centre. The steps
// never call services, so they are safe in the placement's SetAction (before the prop has a
// service table). Random draws come from the plug-in's rand() (win32::CrtRand).
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "entity/framework/entity.h"

inline constexpr const wchar_t* kPropSheet = L"BF_BrackenfellMod";

// Idle flicker: one rand() % 121 per call; a draw of 10 (re)starts 8 frames of picture 1, the
// rest of the time picture 0. Does not move the entity.
void StepIdleFlicker(Entity& prop, int& flickerTimer);

// Door switch: stores the direction; any direction but 0 empties the sheet (not drawn), 0 puts
// "BF_BrackenfellMod" back.
void ApplyDoorSwitch(Entity& prop, int direction);

// Two-state picture: stores the direction; animation := `first` for direction 0, else `second`.
void ApplyTwoStatePicture(Entity& prop, int direction, const wchar_t* first,
                          const wchar_t* second);

// Frame switch: frame := 1 for a direction other than 0, else 0; the direction is stored only
// when `storeDirection` is set.
void ApplyFrameSwitch(Entity& prop, int direction, bool storeDirection);

// Frame cycle: the counter grows each call; past `counterLimit` it restarts at 0 and the frame
// advances, past `frameLimit` the frame returns to 0.
void StepFrameCycle(Entity& prop, int& counter, int counterLimit, int frameLimit);

// One row of a colour-by-argument table: the placement arg text and the animation it selects.
// An empty `arg` matches the empty text.
struct ArgPicture {
  const wchar_t* arg;
  const wchar_t* animation;
};
// Colour by argument: the animation of the row whose text equals the placement's arg exactly;
// false (nothing changed) when no row matches. The direction is not stored.
bool ApplyColourByArg(Entity& prop, std::span<const ArgPicture> table);

// What a sprite-only prop adds to Entity's operations.
enum class PropBehaviour : uint8_t {
  kNone,
  kDoorSwitch,        // SetAction
  kTwoStatePicture,   // SetAction: animation / otherAnimation
  kFrameSwitch,       // SetAction, the direction kept
  kFrameSwitchStored, // SetAction, the direction stored
  kColourByArg,       // SetAction from argPictures
  kIdleFlicker,       // Update
  kFrameCycle,        // Update with cycleCounterLimit / cycleFrameLimit
  kTableCommands,     // Command
  kKingSword,         // Update: animation / otherAnimation by direction
  kPrisonBars,        // TakeDamage: accepted, 0 dealt
};

// The flags a prop row can set.
enum PropFlag : uint8_t {
  kPropDrawBefore = 1 << 0,
  kPropCollidesWithTiles = 1 << 1,
  kPropBlockedBySolids = 1 << 2,
  kPropSolidToPlayers = 1 << 3,
  kPropSolid = 1 << 4,
  kPropSolidBlock = kPropCollidesWithTiles | kPropBlockedBySolids | kPropSolidToPlayers | kPropSolid,
};

struct PropRow {
  const wchar_t* key;             // the registry's type key
  const wchar_t* animation;       // set by the constructor; for a pair, the direction-0 picture
  const wchar_t* otherAnimation;  // the other direction's picture of a pair, else nullptr
  float boxLeft, boxTop, boxRight, boxBottom;
  uint8_t flags;                  // PropFlag bits
  PropBehaviour behaviour;
  int cycleCounterLimit = 0;      // kFrameCycle only
  int cycleFrameLimit = 0;
  std::span<const ArgPicture> argPictures = {};  // kColourByArg only
};

// The base of every sprite-only prop: the constructor applies the row (a row with a picture pair
// leaves the animation empty, the placement's SetAction or the first Update chooses it), the
// overrides run the row's behaviour and otherwise do what Entity does.
class BF_SpriteProp : public Entity {
 public:
  explicit BF_SpriteProp(const PropRow& row);

  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int newDirection) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  const PropRow& row() const { return *row_; }

  int flickerTimer = 0;  // idle flicker
  int cycleCounter = 0;  // frame cycle

 private:
  const PropRow* row_;
};

// One line on stderr about a placement whose argument was refused or capped, naming the type
// key, the event and the cell: `key "event" at cell x,y: what`.
void ReportPlacementArg(const Entity& prop, const char* what);

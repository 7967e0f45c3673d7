// Level objects that gate the way: the large door that scripts open with a rumbling animation,
// the chaos door chooser that makes one of a group of door objects real and the others fake, and
// the invisible player barrier. All group 0; the door draws from "BF_BrackenfellMod".
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/entity.h"

// "BF_largedoor": doorState 0 closed, 1 opening (its animation runs; "BF_026_quake" every 8
// frames; opened when the animation reaches picture 12), 2 opened. Commands "close", "opening",
// "open" set those states with their value as direction; a direction other than 0 opens the
// door at once (and leaves its direction 0). The opening animation is drawn through the overlay
// pass (customShader). The door never moves and blocks nothing.
class BF_LargeDoor : public Entity {
 public:
  BF_LargeDoor();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int value) override;

  int doorState = 0;
  int tickCount = 0;
};

// The clock the chaos door chooser seeds the plug-in's generator from, in whole seconds; tests
// replace it. Without one (nullptr) it is the run's: the run's seed (ShuffleStartSeed) plus the
// choosers made before in the process, never the calendar, so that a game played again with
// the same keys is the same game.
using SecondsClock = std::time_t (*)();
void SetChaosDoorClock(SecondsClock clock);

// "BF_chaosdoor": never drawn. Its creation reseeds the plug-in's rand() with the clock's
// seconds (above). In its first update every other live object of its layer whose arg equals its own
// (two empty texts too) and that is not a chooser becomes a candidate (top extent 8, event :=
// its arg3, arg2 := "fakeDoor"); one candidate by rand() % count gets event := its arg2 and
// arg2 := "realDoor"; then the chooser removes itself. No candidate: nothing is chosen (no
// draw). Two choosers of one group choose in turn: the later choice stands, one real door.
class BF_ChaosDoor : public Entity {
 public:
  BF_ChaosDoor() = default;
  static std::shared_ptr<Entity> Create();
  void Update() override;
};

// "BF_playerbarrier": never drawn, blocks only the playable characters. Its arg, four integers
// "left right top bottom" in tiles, sets its box; anything else keeps 8 px on every side.
class BF_PlayerBarrier : public Entity {
 public:
  BF_PlayerBarrier();
  void OnAdded(std::weak_ptr<Entity> self) override;

  std::vector<int> extents;
};

// The barrier's box rule, shared with the skullhead setter's area: sets the four extents from
// "left right top bottom" (16-px tiles) when `arg` holds exactly four integers; true when it did.
bool ApplyTileBoxArg(Entity& e, const std::wstring& arg, std::vector<int>& numbers);

// The cage and the fish tank: occupants made from the placement record, carried every frame and
// commanded through the container; the ground slide; unknown and nested occupant keys.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/entity_dll.h"
#include "entity/objects/containers.h"
#include "entity/objects/triggers.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/message_box.h"
#include "tests/gates/gate_world.h"

namespace {

// The occupant of these tests: the countdown trigger, which never moves itself (its step only
// counts down), so what the container writes is all that places it, and whose "countdown" shows
// which occupant a command reached.
constexpr const wchar_t* kOccupant = L"BF_countdown";

std::shared_ptr<BF_Countdown_Trigger> AsCountdown(const std::weak_ptr<Entity>& ref) {
  return std::dynamic_pointer_cast<BF_Countdown_Trigger>(ref.lock());
}

// Cage at column 5, row 8: (88, 136), on the floor.
TEST(Cage, HoldsTwoOccupantsSixteenApartAndCommandsTheSelectedOne) {
  GateWorld world(kWalledRoom);
  auto cage = world.PutAs<BF_Cage>({.key = L"BF_cage", .column = 5, .row = 8,
                                    .arg = kOccupant, .arg2 = kOccupant});
  ASSERT_TRUE(cage);
  const auto left = AsCountdown(cage->firstOccupant);
  const auto right = AsCountdown(cage->secondOccupant);
  ASSERT_TRUE(left && right);
  EXPECT_NE(left, right);
  world.Run(3);
  EXPECT_EQ(cage->x, 88.0f);
  EXPECT_EQ(cage->y, 136.0f);
  EXPECT_EQ(left->x, 88.0f);
  EXPECT_EQ(right->x, 104.0f);
  EXPECT_EQ(left->y, 136.0f);
  EXPECT_EQ(right->y, 136.0f);
  EXPECT_TRUE(left->drawBefore && right->drawBefore);
  EXPECT_TRUE(left->collision.blockedBottom && right->collision.blockedBottom);

  // Without a selection the first one hears; direction 1 selects the second, the cage's own
  // facing unchanged.
  cage->Command(L"countdown", 7);
  EXPECT_EQ(left->countdown, 7);
  EXPECT_EQ(right->countdown, 0);
  cage->SetAction(5, 1);
  EXPECT_EQ(cage->direction, 0);
  cage->Command(L"countdown", 9);
  EXPECT_EQ(left->countdown, 7);
  EXPECT_EQ(right->countdown, 9);
  cage->SetAction(0, 0);
  cage->Command(L"countdown", 3);
  EXPECT_EQ(left->countdown, 3);
  EXPECT_EQ(right->countdown, 9);

  // Removing the cage removes both occupants.
  cage->Remove();
  EXPECT_FALSE(cage->alive);
  EXPECT_FALSE(left->alive);
  EXPECT_FALSE(right->alive);
}

TEST(Cage, WithOnlyTheSecondKeyDropsCommandsWhileTheFirstIsSelected) {
  GateWorld world(kWalledRoom);
  auto cage = world.PutAs<BF_Cage>({.key = L"BF_cage", .column = 5, .row = 8, .arg2 = kOccupant});
  ASSERT_TRUE(cage);
  EXPECT_TRUE(cage->firstOccupant.expired());
  const auto right = AsCountdown(cage->secondOccupant);
  ASSERT_TRUE(right);
  world.Run(2);
  cage->Command(L"countdown", 4);
  EXPECT_EQ(right->countdown, 0);
  cage->SetAction(0, 1);
  cage->Command(L"countdown", 4);
  EXPECT_EQ(right->countdown, 4);
  // A dead occupant hears nothing.
  right->Remove();
  cage->Command(L"countdown", 8);
  EXPECT_EQ(right->countdown, 4);
}

// The "lr" flag turns the occupants; the placement's own SetAction (direction 1) selects nothing,
// so a command goes to the first occupant.
TEST(Cage, TurnsItsOccupantsByItsLrFlagAndCommandsTheFirstAfterPlacement) {
  GateWorld world(kWalledRoom);
  auto cage = world.PutAs<BF_Cage>({.key = L"BF_cage", .column = 5, .row = 8, .lr = true,
                                    .arg = kOccupant, .arg2 = kOccupant});
  ASSERT_TRUE(cage);
  const auto left = AsCountdown(cage->firstOccupant);
  const auto right = AsCountdown(cage->secondOccupant);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->direction, 1);
  EXPECT_EQ(right->direction, 1);
  world.Run(2);
  cage->Command(L"countdown", 5);
  EXPECT_EQ(left->countdown, 5);
  EXPECT_EQ(right->countdown, 0);
}

// An occupant moved and pushed by a script is back in its place, stopped, the next frame.
TEST(Cage, PutsAMovedOccupantBackTheNextFrame) {
  GateWorld world(kWalledRoom);
  auto cage = world.PutAs<BF_Cage>({.key = L"BF_cage", .column = 5, .row = 8,
                                    .arg = kOccupant, .arg2 = kOccupant});
  ASSERT_TRUE(cage);
  world.Run(3);
  const auto right = AsCountdown(cage->secondOccupant);
  ASSERT_TRUE(right);
  right->x = 40.0f;
  right->y = 30.0f;
  right->vx = 3.0f;
  right->vy = -2.0f;
  world.Step();
  EXPECT_EQ(right->x, 104.0f);
  EXPECT_EQ(right->y, 136.0f);
  EXPECT_EQ(right->vx, 0.0f);
  EXPECT_EQ(right->vy, 0.0f);
}

// On the ground: pushed left (vx -1) it stops at once; pushed right (vx 1) the speed halves
// before each move: 0.5, 0.25, 0.125, so x goes 88.5, 88.75, 88.875. The occupants go along.
TEST(Containers, OnTheGroundALeftPushStopsAndARightPushHalves) {
  for (const wchar_t* key : {L"BF_cage", L"BF_fishtank"}) {
    SCOPED_TRACE(std::wstring(key).size());
    GateWorld world(kWalledRoom);
    auto box = world.Put({.key = key, .column = 5, .row = 8, .arg = kOccupant});
    ASSERT_TRUE(box);
    world.Run(3);
    ASSERT_TRUE(box->collision.blockedBottom);
    ASSERT_EQ(box->x, 88.0f);
    box->vx = -1.0f;
    world.Step();
    EXPECT_EQ(box->vx, 0.0f);
    EXPECT_EQ(box->x, 88.0f);
    box->vx = 1.0f;
    const float expected[] = {88.5f, 88.75f, 88.875f};
    for (float x : expected) {
      world.Step();
      EXPECT_EQ(box->x, x);
    }
    EXPECT_EQ(box->vx, 0.125f);
    EXPECT_EQ(box->y, 136.0f);
  }
}

// Falling from row 2, every occupant is drawn at the container's drawn position plus its offset
// at every fraction of the frame: its previous position is the container's previous position
// plus the same offset.
TEST(Containers, OccupantsAreDrawnWithTheContainerAtEveryFraction) {
  struct Case {
    const wchar_t* key;
    bool tank;
  };
  for (const Case& c : {Case{L"BF_cage", false}, Case{L"BF_fishtank", true}}) {
    SCOPED_TRACE(c.tank ? "tank" : "cage");
    GateWorld world(kWalledRoom);
    auto box = world.Put({.key = c.key, .column = 5, .row = 2, .arg = kOccupant,
                          .arg2 = c.tank ? L"" : kOccupant});
    ASSERT_TRUE(box);
    world.Run(6);
    ASSERT_GT(box->y, box->prevY);  // still falling
    std::vector<std::pair<std::shared_ptr<Entity>, std::pair<float, float>>> occupants;
    if (auto* cage = dynamic_cast<BF_Cage*>(box.get())) {
      occupants.push_back({cage->firstOccupant.lock(), {0.0f, 0.0f}});
      occupants.push_back({cage->secondOccupant.lock(), {16.0f, 0.0f}});
    } else {
      auto* tank = dynamic_cast<BF_FishTank*>(box.get());
      ASSERT_TRUE(tank);
      const auto fish = tank->fish.lock();
      ASSERT_TRUE(fish);
      // The countdown's box: (left + right) / 2 + 4 and -(top + bottom) / 2 - 4.
      const EntityCollision& b = fish->collision;
      occupants.push_back(
          {fish, {(b.boxLeft + b.boxRight) / 2 + 4, -(b.boxTop + b.boxBottom) / 2 - 4}});
      EXPECT_TRUE(fish->collision.inWater);
    }
    for (float t : {0.0f, 0.5f, 1.0f}) {
      box->Interpolate(t);
      for (const auto& [e, offset] : occupants) {
        ASSERT_TRUE(e);
        e->Interpolate(t);
        EXPECT_EQ(e->drawX, box->drawX + offset.first) << t;
        EXPECT_EQ(e->drawY, box->drawY + offset.second) << t;
      }
    }
  }
}

TEST(FishTank, SendsItsStartCommandsPassesCommandsAndForgetsTheFishOnClear) {
  GateWorld world(kWalledRoom);
  // The start-up command carries the tank's "lr" flag as its value.
  auto tank = world.PutAs<BF_FishTank>({.key = L"BF_fishtank", .column = 5, .row = 8,
                                        .lr = true, .arg = kOccupant, .arg2 = L"countdown"});
  ASSERT_TRUE(tank);
  const auto fish = AsCountdown(tank->fish);
  ASSERT_TRUE(fish);
  EXPECT_EQ(fish->countdown, 1);
  EXPECT_EQ(fish->direction, 1);
  fish->countdown = 0;
  world.Run(2);
  // The placement's own SetAction came before the fish existed and the tank keeps its facing:
  // SetAction passes to the fish only.
  EXPECT_EQ(tank->direction, 0);
  tank->SetAction(0, 0);
  EXPECT_EQ(fish->direction, 0);
  tank->SetAction(3, 1);
  EXPECT_EQ(fish->direction, 1);
  EXPECT_EQ(tank->direction, 0);
  tank->Command(L"countdown", 6);
  EXPECT_EQ(fish->countdown, 6);
  tank->Command(L"clear", 0);
  EXPECT_FALSE(fish->alive);
  EXPECT_TRUE(tank->fish.expired());
  tank->Command(L"countdown", 2);
  EXPECT_EQ(fish->countdown, 6);
  world.Run(2);  // nothing left to place
  EXPECT_TRUE(tank->alive);
}

// Two fake plug-ins behind the game's creation by name: BF_Entity's registry, then one that knows
// only "null" (what the unknown key falls back to).
void CreateInRegistry(const wchar_t* key, std::shared_ptr<Entity>& out) {
  BfEntityRegistry().Create(key, out);
}
void CreateNull(const wchar_t* key, std::shared_ptr<Entity>& out) {
  out.reset();
  if (std::wstring(key) == L"null") {
    out = std::make_shared<Entity>();
    out->load.name = L"null";
  }
}
int NoCount() { return 0; }
const wchar_t* NoName(int) { return nullptr; }

TEST(Containers, UnknownOccupantKeyShowsOneBoxAndHoldsTheNullEntity) {
  ResetEntityPluginTable();
  AddEntityPlugin(L"BF_Entity.so", CreateInRegistry, NoCount, NoName);
  AddEntityPlugin(L"BF_System.so", CreateNull, NoCount, NoName);
  {
    GateWorld world(kWalledRoom);
    world.table.CreateEntityByName = CreateEntityByName;
    win32::MessageBoxCapture boxes;
    auto cage = world.PutAs<BF_Cage>(
        {.key = L"BF_cage", .column = 5, .row = 8, .arg = L"BF_no_such_kind"});
    ASSERT_TRUE(cage);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"找不到实体BF_no_such_kind");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"创建实体失败");
    const auto held = cage->firstOccupant.lock();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->load.name, L"null");
    world.Run(3);
    EXPECT_EQ(held->x, cage->x);
    cage->Command(L"anything", 1);  // the null entity takes it as its facing
    EXPECT_EQ(boxes.Count(), 1u);
  }
  ResetEntityPluginTable();
}

// A cage as the occupant of a cage: the inner one has no placement record, so it is empty.
TEST(Cage, ACageInACageIsEmpty) {
  GateWorld world(kWalledRoom);
  auto cage = world.PutAs<BF_Cage>({.key = L"BF_cage", .column = 5, .row = 8, .arg = L"BF_cage"});
  ASSERT_TRUE(cage);
  const auto inner = std::dynamic_pointer_cast<BF_Cage>(cage->firstOccupant.lock());
  ASSERT_TRUE(inner);
  EXPECT_TRUE(inner->firstOccupant.expired());
  EXPECT_TRUE(inner->secondOccupant.expired());
  world.Run(10);
  EXPECT_EQ(inner->x, cage->x);
  EXPECT_EQ(inner->y, cage->y);
}

// On the editor canvas's slots (creation and spawning among them) both containers step 600 frames
// with occupants of other kinds and the commands sent through them, without a crash or an event;
// the occupants stay with them.
TEST(ContainersOnTheCanvas, StepSixHundredFramesWithTheirOccupants) {
  struct Case {
    const wchar_t* key;
    const wchar_t* arg;
    const wchar_t* arg2;
    const wchar_t* arg3;
  };
  const Case cases[] = {
      {L"BF_cage", L"BF_king_animate", L"BF_helicopter", L""},
      {L"BF_cage", L"BF_cage", L"BF_no_such_kind", L""},
      {L"BF_fishtank", L"BF_jack_animate", L"transform_fish", L"float"},
      {L"BF_fishtank", L"BF_fishhook", L"move_to_check_event_player", L"clear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.key).size() + std::wstring(c.arg).size());
    GateWorld world(kWalledRoom);
    world.UseCanvasTable();
    auto box = world.Put({.key = c.key, .column = 9, .row = 3, .lr = true, .arg = c.arg,
                          .arg2 = c.arg2, .arg3 = c.arg3, .event = L"E"});
    ASSERT_TRUE(box);
    for (int direction : {0, 1}) {
      box->SetAction(0, direction);
      for (const wchar_t* name : {L"walk", L"fly", L"landing", L"swim", L"normal"}) {
        box->Command(name, direction);
      }
    }
    world.Run(600);
    EXPECT_TRUE(world.events.empty());
    EXPECT_TRUE(std::isfinite(box->x) && std::isfinite(box->y));
    EXPECT_EQ(box->y, 136.0f);  // fallen onto the floor
    if (auto* cage = dynamic_cast<BF_Cage*>(box.get())) {
      if (const auto first = cage->firstOccupant.lock()) {
        EXPECT_EQ(first->x, box->x);
      }
    }
  }
}

}  // namespace

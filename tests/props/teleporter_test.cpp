// The large teleporter: the head's looks and lifts, the hum's looped channel (one at most, stopped
// with the head), the hot wind's particles and where they end.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "entity/objects/teleporter_large.h"
#include "tests/props/props_world.h"

namespace {

// Drives the large teleporter's head, base and hot wind in a closed hall and in a room without a
// ceiling. Command picks a look by name and SetAction by number; the look shows in headMode, in
// the set of hidden layers and in how far the head is lifted. The "special" look also starts a
// looped sound and gives off one wind particle per frame, which the world records along with the
// loops started, stopped and still running. The hall gives the head a floor to fall to and the
// wind a floor to touch, while the open room lets particles rise out of the map.
const std::vector<std::string> kTeleporterHall = {
    "##################",
    "#................#",
    "#................#",
    "#................#",
    "#................#",
    "#................#",
    "#................#",
    "#................#",
    "#................#",
    "##################",
};

// Open at the top: the hot wind rises out of the map.
const std::vector<std::string> kOpenTop = {
    "#................#",
    "#................#",
    "#................#",
    "#................#",
    "#................#",
    "#................#",
    "##################",
};

// Both ends are included, so HiddenOf(4, 11) holds eight layers.
std::set<int> HiddenOf(int first, int last) {
  std::set<int> out;
  for (int i = first; i <= last; ++i) out.insert(i);
  return out;
}

// A value of 1 overrides the name: even "special" gives mode 2, hides layers 4 to 11 and starts no
// loop. Each pass places a new head, because the lift is relative to where the head stands.
TEST(LargeTeleporter, OnOrOffWithValueOneGiveTheOnLookLifted64) {
  for (const wchar_t* command : {L"on", L"off", L"empty", L"special"}) {
    SCOPED_TRACE(win32::WideToUtf8(command));
    PropsWorld world(kTeleporterHall);
    auto head = world.Place<BF_TeleporterLargeHead>(L"BF_teleporter_large_head", 8, 8);
    const float y = head->y;
    head->Command(command, 1);
    EXPECT_EQ(head->headMode, 2);
    EXPECT_EQ(head->y, y - 64.0f);
    EXPECT_EQ(head->hiddenLayers, HiddenOf(4, 11));
    EXPECT_TRUE(world.LoopsStarted().empty());
  }
}

// The looks share layers 0 to 11 in groups of four: "on" leaves 0 to 3 visible, "empty" 4 to 7,
// "special" 8 to 11, and "off" none.
TEST(LargeTeleporter, LooksOfTheHead) {
  PropsWorld world(kTeleporterHall);
  auto head = world.Place<BF_TeleporterLargeHead>(L"BF_teleporter_large_head", 8, 8);
  EXPECT_EQ(head->hiddenLayers, HiddenOf(0, 11));
  head->Command(L"empty", 0);
  std::set<int> empty = HiddenOf(0, 3);
  for (int i = 8; i <= 11; ++i) empty.insert(i);
  EXPECT_EQ(head->hiddenLayers, empty);
  // Read after "empty" and just before "special", so the 96 px are the lift of that one command.
  const float y = head->y;
  head->Command(L"special", 0);
  EXPECT_EQ(head->headMode, 3);
  EXPECT_EQ(head->y, y - 96.0f);
  EXPECT_EQ(head->hiddenLayers, HiddenOf(0, 7));
  head->SetAction(9, 0);  // unknown: only the mode
  EXPECT_EQ(head->headMode, 9);
  EXPECT_EQ(head->hiddenLayers, HiddenOf(0, 7));
  head->Command(L"off", 0);
  EXPECT_EQ(head->hiddenLayers, HiddenOf(0, 11));
}

TEST(LargeTeleporter, HeadPlacedWithLrStartsInTheOnLook) {
  PropsWorld world(kTeleporterHall);
  auto head = world.Place<BF_TeleporterLargeHead>(L"BF_teleporter_large_head", 8, 8, true);
  EXPECT_EQ(head->headMode, 2);
  // Tile 8 has its centre at 8 * 16 + 8 = 136, and the lift of 64 leaves the head at 72.
  EXPECT_EQ(head->y, 8 * 16 + 8 - 64.0f);
  EXPECT_EQ(head->baseY, head->y);  // added after the lift
}

TEST(LargeTeleporter, OffHeadFallsOnLifted) {
  PropsWorld world(kTeleporterHall);
  auto off = world.Place<BF_TeleporterLargeHead>(L"BF_teleporter_large_head", 4, 3);
  auto on = world.Place<BF_TeleporterLargeHead>(L"BF_teleporter_large_head", 12, 6);
  on->Command(L"on", 0);
  // Taken after the command, so the lift isn't mistaken for movement. From there the lit head has
  // to hang still in open air for 20 updates while the other one falls.
  const float offY = off->y, onY = on->y;
  world.Run(20);
  EXPECT_GT(off->y, offY);
  EXPECT_EQ(on->y, onY);
}

TEST(LargeTeleporter, SpecialEmitsOneParticlePerFrameAcross33Columns) {
  PropsWorld world(kTeleporterHall);
  auto head = world.Place<BF_TeleporterLargeHead>(L"BF_teleporter_large_head", 8, 8);
  // Read before the lift. The wind starts 16 px above this height, which is 80 px below the centre
  // of the head once "special" has raised it by 96.
  const float baseY = head->y, x = head->x;
  head->Command(L"special", 0);
  ASSERT_EQ(world.LoopsStarted(), std::vector<std::wstring>{L"BF_dry"});
  std::set<int> columns;
  const int frames = 3000;
  world.Run(frames);
  const auto winds = world.SpawnsOf<BF_TeleporterLargeHeadHotWind>();
  ASSERT_EQ(winds.size(), size_t(frames));
  for (size_t i = 0; i < winds.size(); ++i) {
    const auto& s = winds[i];
    // Spawn i carries frame i, which rules out a skipped frame made good by two particles in the
    // next; the total alone wouldn't show that.
    ASSERT_EQ(s.frame, int(i));
    EXPECT_EQ(s.y, baseY - 16.0f);
    const float offset = s.x - x;
    // Offsets are whole pixels from -16 to 16 with both ends included, hence 33 columns.
    ASSERT_EQ(offset, std::floor(offset));
    ASSERT_GE(offset, -16.0f);
    ASSERT_LE(offset, 16.0f);
    columns.insert(int(offset));
    auto wind = std::static_pointer_cast<BF_TeleporterLargeHeadHotWind>(s.child);
    EXPECT_GE(wind->halfWidth, 1.0f);
    EXPECT_LE(wind->halfWidth, 4.0f);
    EXPECT_GE(wind->halfHeight, 4.0f);
    EXPECT_LE(wind->halfHeight, 16.0f);
    EXPECT_EQ(wind->vy, -4.0f);
  }
  // 3000 particles over 33 columns are about 91 each on average, so a column left empty points to
  // a wrong range, not to bad luck.
  EXPECT_EQ(columns.size(), 33u);
}

TEST(LargeTeleporter, HotWindDrawsItsRectangleAndEndsOnAContactBelow) {
  PropsWorld world(kTeleporterHall);
  auto head = world.Place<BF_TeleporterLargeHead>(L"BF_teleporter_large_head", 8, 3);
  world.Step();
  // One particle reaching into the floor, one in open air.
  auto low = std::make_shared<BF_TeleporterLargeHeadHotWind>();
  auto high = std::make_shared<BF_TeleporterLargeHeadHotWind>();
  for (auto& w : {low, high}) {
    // The half sizes for drawing and the box for contacts are separate fields, so both are set by
    // hand here.
    w->halfWidth = w->collision.boxLeft = w->collision.boxRight = 2.0f;
    w->halfHeight = w->collision.boxTop = w->collision.boxBottom = 16.0f;
    w->x = 40.0f;
  }
  low->y = 9 * 16 - 8.0f;  // its lower edge 12 px into the floor after rising 4
  // Its lower edge starts at 80 + 16 = 96, well above the floor at 144, and it only rises from
  // there.
  high->y = 5 * 16.0f;
  world.table.SpawnEntity(head, low);
  world.table.SpawnEntity(head, high);
  world.Step();
  world.Step();
  EXPECT_FALSE(low->alive);
  EXPECT_TRUE(high->alive);
  // Six vertices are the two triangles of one rectangle.
  ASSERT_EQ(high->triangleVertices.size(), 6u);
  const uint32_t top = 0x000068FFu, bottom = 0x800068FFu;
  for (const ColorVertex& v : high->triangleVertices) {
    // Vertices are relative to the particle's centre, so the corners lie at plus or minus the half
    // sizes. y grows downward, which makes a negative y the upper edge; the two colours differ
    // only in their highest byte.
    EXPECT_EQ(std::fabs(v.x), 2.0f);
    EXPECT_EQ(std::fabs(v.y), 16.0f);
    EXPECT_EQ(v.color, v.y < 0 ? top : bottom);
  }
}

TEST(LargeTeleporter, DestroyingTheHeadStopsItsLoopAndTwoSpecialsLeaveOne) {
  PropsWorld world(kTeleporterHall);
  {
    auto quiet = std::make_shared<BF_TeleporterLargeHead>();
    // With services set, the head could reach the world when the block ends and destroys it, so
    // the empty list of stopped loops means something.
    quiet->services = &world.table;
  }
  EXPECT_TRUE(world.LoopsStopped().empty());  // never "special": nothing to stop
  auto head = world.Place<BF_TeleporterLargeHead>(L"BF_teleporter_large_head", 8, 8);
  head->Command(L"special", 0);
  // The second "special" starts a new loop and stops the one before, so two have started but one
  // runs. The head must hold the newer channel, or the older one could never be stopped.
  head->Command(L"special", 0);
  EXPECT_EQ(world.LoopsStarted().size(), 2u);
  EXPECT_EQ(world.LoopsRunning().size(), 1u);
  EXPECT_EQ(head->hum.channel(), world.LoopsRunning().begin()->first);
  // The loop stops when the head is destroyed, so the references have to go first: Remove and the
  // step make the layer drop its own, and reset gives up the one held here.
  head->Remove();
  world.Step();  // dropped by its layer
  head.reset();
  EXPECT_TRUE(world.LoopsRunning().empty());
  // One stop came from the second "special" and one from the destruction.
  EXPECT_EQ(world.LoopsStopped().size(), 2u);
}

TEST(LargeTeleporter, ScriptArgumentsAtTheirLimits) {
  PropsWorld world(kOpenTop);
  auto head = world.Place<BF_TeleporterLargeHead>(L"BF_teleporter_large_head", 8, 5);
  auto base = world.Place<BF_TeleporterLargeBase>(L"BF_teleporter_large_base", 4, 5);
  for (int value : {INT_MIN, INT_MAX}) {
    head->Command(L"on", value);
    EXPECT_EQ(head->headMode, 2);
    // SetAction stores the number as it is, without clamping, so code that reads headMode or
    // lightMode can't assume a small range.
    head->SetAction(value, 0);
    EXPECT_EQ(head->headMode, value);
    base->SetAction(value, value);
    EXPECT_EQ(base->lightMode, value);
  }
  // A name that matches nothing must not store its value: the direction stays at the 0 set above,
  // although 1 is passed.
  head->Command(std::wstring(10000, L'x'), 1);
  base->Command(std::wstring(10000, L'x'), 1);
  EXPECT_EQ(head->direction, 0);
  for (int i = 0; i < 1000; ++i) head->Command(L"special", 0);
  EXPECT_EQ(world.LoopsRunning().size(), 1u);
  world.Run(600);
  EXPECT_LT(world.LiveCount(), 100u);
}

TEST(LargeTeleporter, SpecialHeadInAnOpenTopRoomKeepsAFlatEntityCount) {
  PropsWorld world(kOpenTop);
  auto head = world.Place<BF_TeleporterLargeHead>(L"BF_teleporter_large_head", 8, 5);
  head->Command(L"special", 0);
  // The first 600 frames let the count settle, so that new particles and ended ones balance before
  // the reference is taken.
  world.Run(600);
  const size_t early = world.LiveCount();
  size_t most = 0;
  // Ten spells of 3600 frames, with the count sampled at the end of each. If particles that leave
  // the map stayed alive, it would grow by thousands per spell.
  for (int minute = 0; minute < 10; ++minute) {
    world.Run(3600);
    most = std::max(most, world.LiveCount());
  }
  // The particles of the last ~30 frames (rising 4 px a frame from 80 px below the top edge).
  EXPECT_LE(most, early + 2);
  // The fixed limit is needed as well, because the comparison with the early count would still
  // pass if that count were already too high.
  EXPECT_LT(most, 40u);
}

TEST(LargeTeleporter, BaseLights) {
  PropsWorld world(kTeleporterHall);
  auto base = world.Place<BF_TeleporterLargeBase>(L"BF_teleporter_large_base", 8, 8);
  EXPECT_EQ(base->animation, L"ls_teleporter_large_base_off");
  EXPECT_EQ(base->collision.solid, 1);
  base->Command(L"light_on", 1);
  EXPECT_EQ(base->lightMode, 1);
  EXPECT_EQ(base->direction, 1);
  EXPECT_EQ(base->animation, L"ls_teleporter_large_base_on");
  // An unknown mode is stored but keeps the last picture, as with the head's layers. The base
  // therefore still looks lit until "light_off" picks its own picture.
  base->SetAction(4, 0);
  EXPECT_EQ(base->lightMode, 4);
  EXPECT_EQ(base->animation, L"ls_teleporter_large_base_on");
  base->Command(L"light_off", 0);
  EXPECT_EQ(base->animation, L"ls_teleporter_large_base_off");
}

}  // namespace

// The sprite-only props: each registry key makes its own class with its row's picture, box and
// flags; the shared picture steps (door switch, two-state picture, frame switch, colour by
// argument, table commands, king's sword, flicker, frame cycles) and the prison bars.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>

#include "entity/framework/entity_registry.h"
#include "entity/objects/sprite_props.h"
#include "tests/props/props_world.h"

namespace {

// Checks the picture-only props in two ways. Create builds a bare entity from its registry key, so
// the values given by the constructor can be read before a placement changes them. The other tests
// put the prop into a PropsWorld built from this small walled room, where the record's direction,
// argument and simpAni act on it. SetAction, Command and world steps then drive the prop, and
// sheet, animation, frame and direction are read back. Worlds are local to a test or a loop pass,
// so one case can't leave a changed prop behind for the next.
const std::vector<std::string> kSpritePropsRoom = {
    "##########",
    "#........#",
    "#........#",
    "##########",
};

// The pointer alone reports the outcome: out starts null, so if the registry puts nothing into it
// the caller gets null. The row test asserts on that before it reads a field.
std::shared_ptr<Entity> Create(const wchar_t* key) {
  std::shared_ptr<Entity> out;
  BfEntityRegistry().Create(key, out);
  return out;
}

TEST(SpriteProps, EveryRowMakesItsOwnClassFromItsKey) {
  std::set<std::type_index> classes;
  for (const PropRow& row : kSpritePropRows) {
    SCOPED_TRACE(win32::WideToUtf8(row.key));
    std::shared_ptr<Entity> e = Create(row.key);
    ASSERT_TRUE(e);
    auto prop = std::dynamic_pointer_cast<BF_SpriteProp>(e);
    ASSERT_TRUE(prop);
    // Compares addresses, so the prop has to refer to the table's own row; a copy with equal
    // values would fail.
    EXPECT_EQ(&prop->row(), &row);
    EXPECT_EQ(e->sheet, L"BF_BrackenfellMod");
    EXPECT_EQ(e->group, kGroupObject);
    // A picture pair is chosen by the placement (or the sword's first update), not here.
    EXPECT_EQ(e->animation, row.otherAnimation ? L"" : row.animation);
    // typeid on the dereferenced pointer gives the class of the object itself. Taken from the
    // pointer it would be the same for all rows.
    classes.insert(std::type_index(typeid(*e)));
  }
  // Two rows that share a class collapse into one set entry, and the size then falls short of the
  // row count.
  EXPECT_EQ(classes.size(), kSpritePropCount);
}

// The box is four distances from the entity's position, not a corner and a size: BF_bed with left
// 5 and right 20 is 25 px wide, and 8 + 8 = 16 px high. The entities are never placed, so these
// are the constructor's values.
TEST(SpriteProps, BoxesAndFlagsOfTheTable) {
  struct Case {
    const wchar_t* key;
    float left, top, right, bottom;
    uint8_t drawBefore, solid;
  } cases[] = {
      {L"BF_door", 6, 8, 6, 8, 1, 0},          {L"BF_door_king", 6, 8, 24, 8, 1, 0},
      {L"BF_bed", 5, 8, 20, 8, 1, 0},          {L"BF_dryingrack", 20, 8, 20, 8, 1, 0},
      {L"BF_bar_disco", 5, 8, 24, 8, 1, 0},    {L"BF_sign", 5, 0, 5, 8, 1, 0},
      {L"BF_kingsword", 8, 8, 8, 8, 0, 0},     {L"BF_signboard_bar", 8, 8, 8, 8, 0, 0},
      {L"BF_prisonbars", 8, 24, 8, 8, 0, 1},   {L"BF_teleporter", 8, 8, 8, 8, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    std::shared_ptr<Entity> e = Create(c.key);
    EXPECT_EQ(e->collision.boxLeft, c.left);
    EXPECT_EQ(e->collision.boxTop, c.top);
    EXPECT_EQ(e->collision.boxRight, c.right);
    EXPECT_EQ(e->collision.boxBottom, c.bottom);
    EXPECT_EQ(e->drawBefore, c.drawBefore);
    EXPECT_EQ(e->collision.solid, c.solid);
    // The one expected number stands for four flags, so a prop in these cases is solid in all four
    // respects or in none. Of the listed keys only BF_prisonbars expects 1.
    EXPECT_EQ(e->collision.solidToPlayers, c.solid);
    EXPECT_EQ(e->collision.blockedBySolids, c.solid);
    EXPECT_EQ(e->collision.collidesWithTiles, c.solid);
  }
}

// A door hides by emptying its sheet name and shows by naming it again; only the direction
// decides, and the action number has no say. The direction is stored each time, so going from 0
// back to 1 hides the door again.
TEST(SpriteProps, DoorsPlacedWithLrAreNotDrawnUntilDirectionZero) {
  for (const wchar_t* key :
       {L"BF_door", L"BF_door_beta", L"BF_door_iron", L"BF_door_king", L"BF_door_star"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    PropsWorld world(kSpritePropsRoom);
    auto shut = world.Place(key, 2, 2);
    auto open = world.Place(key, 4, 2, true);
    EXPECT_EQ(shut->sheet, L"BF_BrackenfellMod");
    EXPECT_EQ(open->sheet, L"");
    open->SetAction(7, 0);  // any action number
    EXPECT_EQ(open->sheet, L"BF_BrackenfellMod");
    EXPECT_EQ(open->direction, 0);
    open->SetAction(0, 1);
    EXPECT_EQ(open->sheet, L"");
    EXPECT_EQ(open->direction, 1);
  }
}

// Which picture belongs to direction 0 differs by prop: the bakery signboard is open at 0, while
// the computer is off at 0. A new row therefore needs its pair in the right order.
TEST(SpriteProps, TwoStatePicturesFollowTheDirection) {
  struct Case {
    const wchar_t* key;
    bool lr;
    const wchar_t* animation;
  } cases[] = {
      {L"BF_signboard_bakery", false, L"ls_signboard_bakery_open"},
      {L"BF_signboard_teleport", true, L"ls_signboard_teleport_close"},
      {L"BF_computer", false, L"ls_computer_off"},
      {L"BF_computer_beta", true, L"ls_computer_beta_on"},
      {L"BF_teleporter", true, L"ls_teleporter_on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    PropsWorld world(kSpritePropsRoom);
    auto e = world.Place(c.key, 2, 2, c.lr);
    EXPECT_EQ(e->animation, c.animation);
  }
  PropsWorld world(kSpritePropsRoom);
  auto computer = world.Place(L"BF_computer", 2, 2);
  // Direction 3 gives the same picture as "on" and is stored as 3, not reduced to 1.
  computer->SetAction(0, 3);
  EXPECT_EQ(computer->animation, L"ls_computer_on");
  EXPECT_EQ(computer->direction, 3);
}

// All three props take their frame from the direction argument, but only the blackboard also
// stores it. The book and the rack keep the 0 from their placement, so their direction field
// doesn't tell which frame is showing.
TEST(SpriteProps, FrameSwitchKeepsOrStoresTheDirection) {
  PropsWorld world(kSpritePropsRoom);
  auto book = world.Place(L"BF_book", 2, 2);
  auto rack = world.Place(L"BF_dryingrack", 4, 2);
  auto board = world.Place(L"BF_blackboard", 6, 2);
  for (auto& e : {book, rack, board}) e->SetAction(0, 1);
  EXPECT_EQ(book->frame, 1);
  EXPECT_EQ(book->direction, 0);  // kept from the placement
  EXPECT_EQ(rack->frame, 1);
  EXPECT_EQ(rack->direction, 0);
  EXPECT_EQ(board->frame, 1);
  EXPECT_EQ(board->direction, 1);
  board->SetAction(0, 0);
  EXPECT_EQ(board->frame, 0);
}

// The argument is compared exactly, case included: "blue" gives the blue tank, while "Blue" and
// "purple" leave the picture set by the constructor. An empty argument does the same.
TEST(SpriteProps, ColourByArgument) {
  struct Case {
    const wchar_t* key;
    const wchar_t* arg;
    const wchar_t* animation;
  } cases[] = {
      {L"BF_tank", L"", L"ls_tank_red"},
      {L"BF_tank", L"red", L"ls_tank_red"},
      {L"BF_tank", L"red_opened", L"ls_tank_red_opened"},
      {L"BF_tank", L"blue", L"ls_tank_blue"},
      {L"BF_tank", L"yellow", L"ls_tank_yellow"},
      {L"BF_tank", L"purple", L"ls_tank_red"},  // unknown: the constructor's picture
      {L"BF_tank", L"Blue", L"ls_tank_red"},
      {L"BF_pottedplant_flower", L"", L"ls_pottedplant_redflower"},
      {L"BF_pottedplant_flower", L"blue", L"ls_pottedplant_blueflower"},
      {L"BF_pottedplant_flower", L"grass", L"ls_pottedplant_grass"},
      {L"BF_pottedplant_flower", L"empty", L"ls_pottedplant_empty"},
      {L"BF_pottedplant_flower", L"cactus", L"ls_pottedplant_redflower"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(std::wstring(c.key) + L" " + c.arg));
    PropsWorld world(kSpritePropsRoom);
    // Lr is set on purpose. Without it the direction would be 0 anyway, and the check that it
    // isn't stored would prove nothing.
    auto e = world.PlaceRecord(At(c.key, 2, 2).Lr().Arg(c.arg));
    EXPECT_EQ(e->animation, c.animation);
    EXPECT_EQ(e->direction, 0);  // not stored
  }
}

TEST(SpriteProps, TableCommandsSelectFramesByExactName) {
  struct Case {
    const wchar_t* name;
    int frame;
  } cases[] = {{L"using", 1},  {L"juice", 2},         {L"wine", 3},
               {L"chess", 4},  {L"noodle", 5},        {L"noodle_eat_up", 6},
               {L"noodle_stacked_eat_up", 7},         {L"free", 0},
               {L"normal", 0}, {L"Noodle", 5},        {L"WINE", 5},
               {L"", 5},       {L"noodle_stacked", 5}};
  PropsWorld world(kSpritePropsRoom);
  auto table = world.Place(L"BF_table", 2, 2);
  // The value 99 shows that the frame comes from the name alone.
  table->Command(L"noodle", 99);
  ASSERT_EQ(table->frame, 5);
  // Names that are not commands (case differs, prefixes, empty) leave the last picture.
  for (const Case& c : cases) {
    // Frame 5 marks the names that must change nothing, along with "noodle" itself. The case
    // before may have left another frame, as "normal" leaves 0 ahead of "Noodle", so the noodle
    // picture is set again first and has to survive the name under test.
    if (c.frame == 5) {
      table->Command(L"noodle", 0);
      table->Command(c.name, 1);
      EXPECT_EQ(table->frame, 5) << win32::WideToUtf8(c.name);
      continue;
    }
    table->Command(c.name, 1);
    EXPECT_EQ(table->frame, c.frame) << win32::WideToUtf8(c.name);
  }
  EXPECT_EQ(table->direction, 0);  // the value is ignored
}

TEST(SpriteProps, KingSwordKeepsItsPlaceWhileADoorMoves) {
  PropsWorld world(kSpritePropsRoom);
  auto sword = world.Place(L"BF_kingsword", 3, 1);
  auto door = world.Place(L"BF_door", 5, 1);
  const float swordX = sword->x, doorX = door->x;
  EXPECT_EQ(sword->animation, L"");
  // Both get the same speed, so the door is the control: ten steps carry it 10 px, which proves
  // that velocity works here and that the sword ignores it.
  sword->vx = door->vx = 1.0f;
  world.Run(10);
  EXPECT_EQ(sword->x, swordX);
  EXPECT_EQ(door->x, doorX + 10.0f);
  EXPECT_EQ(sword->animation, L"ls_kingsword_l");
  sword->SetAction(0, 1);
  // The sword takes its picture in its update, so a step comes between the new direction and the
  // check.
  world.Step();
  EXPECT_EQ(sword->animation, L"ls_kingsword_r");
}

TEST(SpriteProps, FlickerShowsPictureOneForAtLeastEightFrames) {
  for (const wchar_t* key : {L"BF_bar_disco", L"BF_bar_gaudicity"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    PropsWorld world(kSpritePropsRoom);
    // Seeded before the placement, so the whole sequence of draws repeats from run to run.
    win32::CrtSrand(1);
    auto bar = world.Place(key, 3, 2);
    // The start value is larger than a run could get in 20000 frames, so the first finished run
    // replaces it. A run still going when the loop ends isn't counted, as its length would be cut
    // short.
    int run = 0, runs = 0, shortest = 1 << 30;
    for (int i = 0; i < 20000; ++i) {
      world.Step();
      if (bar->frame == 1) {
        ++run;
      } else if (run > 0) {
        shortest = std::min(shortest, run);
        ++runs;
        run = 0;
      }
    }
    // 20000 / 121 is about 165, so 50 leaves a wide margin. It also guards the next check, which
    // would pass on the untouched start value if the picture never came up.
    EXPECT_GT(runs, 50);  // about one in 121 frames
    EXPECT_GE(shortest, 8);
  }
}

TEST(SpriteProps, FrameCycles) {
  PropsWorld world(kSpritePropsRoom);
  auto screen = world.Place(L"BF_powerroom_screen", 2, 2);
  auto wave = world.Place(L"BF_powerroom_wave", 4, 2);
  // The screen first changes on update 4 and then every fourth update, at 8, 12 and 16, so its
  // first picture lasts one update less than the later ones. The wave changes on each update and
  // already shows 1 after the first.
  const int screenFrames[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1};
  const int waveFrames[] = {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0};
  screen->vx = 1.0f;  // neither moves
  const float x = screen->x;
  for (int i = 0; i < 16; ++i) {
    world.Step();
    EXPECT_EQ(screen->frame, screenFrames[i]) << "update " << i + 1;
    EXPECT_EQ(wave->frame, waveFrames[i]) << "update " << i + 1;
  }
  EXPECT_EQ(screen->x, x);
}

TEST(SpriteProps, PrisonBarsAcceptEveryHitWithoutHarm) {
  std::shared_ptr<Entity> bars = Create(L"BF_prisonbars");
  std::shared_ptr<Entity> door = Create(L"BF_door");
  // Life 3 is far below the hit of 50, so even a partly applied hit would show.
  bars->life = 3;
  int dealt = 99;
  // True means the hit was accepted, not that it hurt. dealt starts at 99, so reading 0 proves
  // that the call wrote it. The door, by contrast, returns false.
  EXPECT_TRUE(bars->TakeDamage({}, 50, 0.0f, false, 0, 1.0f, 2.0f, dealt));
  EXPECT_EQ(dealt, 0);
  EXPECT_EQ(bars->life, 3);
  EXPECT_FALSE(door->TakeDamage({}, 50, 0.0f, false, 0, 1.0f, 2.0f, dealt));
}

TEST(SpriteProps, SimpAniShowsThePlacementsSheetAndAnimation) {
  PropsWorld world(kSpritePropsRoom);
  // The argument "blue" would give ls_tank_blue by itself, so this shows that simpAni has the last
  // word over the argument. The signboard below does the same for a picture chosen by direction.
  auto tank = world.PlaceRecord(At(L"BF_tank", 2, 2).Arg(L"blue").SimpAni(L"sys_obj", L"ai"));
  EXPECT_EQ(tank->sheet, L"sys_obj");
  EXPECT_EQ(tank->animation, L"ai");
  auto board = world.PlaceRecord(
      At(L"BF_signboard_bar", 4, 2).Lr().SimpAni(L"BF_BrackenfellMod", L"ls_bed"));
  EXPECT_EQ(board->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(board->animation, L"ls_bed");
  // The door's switch emptied the sheet during placement; simpAni names it again.
  auto door = world.PlaceRecord(At(L"BF_door", 6, 2).Lr().SimpAni(L"BF_BrackenfellMod", L"ls_pot"));
  EXPECT_EQ(door->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(door->animation, L"ls_pot");
}

}  // namespace

// The swimming actors' members: every command's action number, the picture names by facing and
// looking up in both forms, the gun layers, the target naming, and turning back.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "tests/swim_actors/swim_world.h"

namespace {

// One row per member, read by the three tests that loop over the table. The key places the actor,
// and the rest is what that member must answer.
struct MemberCase {
  const wchar_t* key;
  const wchar_t* land;  // land prefix
  const wchar_t* fish;  // fish prefix
  // The commands are sent in this order to a single actor. Each row ends with "normal" because the
  // checks after the loop expect action 0, so put a new command before it.
  std::vector<std::pair<const wchar_t*, int>> commands;  // command -> action it sets
  const wchar_t* lookUp;  // the command that looks up with value -1 ("look_up" needs none)
  // True when the picture of action 1 also shows the look upward: facing left it then ends in
  // "_lu", otherwise in plain "_l". The same flag covers the fish form.
  bool walkLooksUp;
  // Only the action number is meant: fishForm becomes false in every row. With false here,
  // "transform_back" ends in action 0.
  bool staysFish;  // "transform_back" leaves action 200
};

// The same command has a different number from member to member: "float" is 9 for Jack, 7 for
// Santa, 8 for Sue and Toroko and 4 for Chako. Numbers can't be copied between rows.
const MemberCase kMembers[] = {
    {L"BF_jack_animate",
     L"mc_jack_",
     L"mc_jackfish_",
     {{L"walk", 1},        {L"wander", 2},       {L"sleep", 3},         {L"lie", 4},
      {L"sit_on_chair", 5}, {L"back", 6},        {L"run", 7},           {L"jump_to_water", 8},
      {L"float", 9},       {L"swim", 10},        {L"swim_target", 11},  {L"float_around", 12},
      {L"big_jump", 13},   {L"cheer_target", 14}, {L"be_hit", 15},      {L"be_push", 17},
      {L"normal", 0}},
     L"ud",
     false,
     true},
    {L"BF_santa_animate",
     L"mc_santa_",
     L"mc_santafish_",
     {{L"walk", 1},          {L"back", 2},         {L"sit_on_chair", 3}, {L"lie", 4},
      {L"jump_to_water", 6}, {L"float", 7},        {L"swim", 8},         {L"swim_target", 9},
      {L"float_around", 10}, {L"big_jump", 11},    {L"cheer_target", 12}, {L"glowstick", 13},
      {L"normal", 0}},
     L"ud",
     false,
     true},
    {L"BF_sue_animate",
     L"mc_sue_",
     L"mc_suefish_",
     {{L"walk", 1},         {L"back", 2},          {L"angry", 3},        {L"sit_on_chair", 4},
      {L"sleep_on_bed", 5}, {L"hurt_down", 6},     {L"jump_to_water", 7}, {L"float", 8},
      {L"swim", 9},         {L"swim_target", 10},  {L"float_around", 11}, {L"big_jump", 12},
      {L"cheer_target", 13}, {L"normal", 0}},
     L"ud",
     true,
     false},
    {L"BF_toroko_animate",
     L"mc_toroko_",
     L"mc_torokofish_",
     {{L"walk", 1},          {L"back", 2},          {L"run", 3},           {L"sit_on_chair", 4},
      {L"sleep_on_bed", 5},  {L"run_max_speed", 6}, {L"jump_to_water", 7}, {L"float", 8},
      {L"swim", 9},          {L"swim_target", 10},  {L"float_around", 11}, {L"cheer_target", 13},
      {L"normal", 0}},
     L"ud",
     true,
     false},
    {L"BF_chako_animate",
     L"mc_chako_",
     L"mc_chakofish_",
     {{L"walk", 1},          {L"back", 2},         {L"push", 10},        {L"jump_to_water", 3},
      {L"float", 4},         {L"swim", 5},         {L"swim_target", 6},  {L"float_around", 7},
      {L"big_jump", 8},      {L"cheer_target", 9}, {L"normal", 0}},
     L"look_up",
     true,
     false},
};

// Joins the three parts, so "mc_jack_", "stand" and "_l" give "mc_jack_stand_l". The first part is
// made a wstring because two plain pointers can't be added.
std::wstring Name(const wchar_t* prefix, const wchar_t* pose, const wchar_t* tail) {
  return std::wstring(prefix) + pose + tail;
}

TEST(SwimActorMembers, EveryCommandSetsTheMembersActionNumber) {
  for (const MemberCase& m : kMembers) {
    // Adds the member's key to each failure message of this round, as the checks below look alike
    // for all rows.
    SCOPED_TRACE(testing::PrintToString(std::wstring(m.key)));
    SwimWorld world;
    auto actor = world.Place<SwimActor>(m.key, 3, 4);
    // A failed ASSERT leaves the whole test, so the remaining rows are not run either; going on
    // would dereference a null pointer.
    ASSERT_TRUE(actor);
    for (const auto& [command, action] : m.commands) {
      actor->Command(command, 1);
      EXPECT_EQ(actor->currentAction, action) << testing::PrintToString(std::wstring(command));
      EXPECT_EQ(actor->direction, 1);
    }
    // Names compare exactly: other cases and trailing blanks are ignored.
    for (const wchar_t* other : {L"Walk", L"walk ", L"", L"WALK", L"swim_targets"}) {
      // The value 0 differs from the current direction 1. A name accepted by mistake would
      // therefore show in the direction even if the action stayed 0.
      actor->Command(other, 0);
      EXPECT_EQ(actor->currentAction, 0);
      EXPECT_EQ(actor->direction, 1);
    }
    // Numbers of 200 and above other than the two forms change nothing.
    actor->SetAction(202, 0);
    // 202 and INT_MAX try the low and the high end of the ignored range.
    actor->SetAction(INT_MAX, 0);
    EXPECT_EQ(actor->currentAction, 0);
    EXPECT_EQ(actor->direction, 1);
    // A number below 200 without a behaviour is stored with its direction.
    actor->SetAction(150, 0);
    EXPECT_EQ(actor->currentAction, 150);
    EXPECT_EQ(actor->direction, 0);
  }
}

TEST(SwimActorMembers, PictureNamesByFacingLookingUpAndForm) {
  for (const MemberCase& m : kMembers) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(m.key)));
    SwimWorld world;
    auto actor = world.Place<SwimActor>(m.key, 3, 4);
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->animation, Name(m.land, L"stand", L"_l"));  // the placement's action 0
    actor->Command(L"walk", 1);
    EXPECT_EQ(actor->animation, Name(m.land, L"move", L"_r"));
    actor->Command(L"back", 0);
    EXPECT_EQ(actor->animation, Name(m.land, L"back", L"_l"));
    // Only the look direction is checked at once; the picture is compared after the next
    // SetAction. The look stays set for the rest of this round.
    actor->Command(m.lookUp, -1);
    EXPECT_EQ(actor->lookDirection, -1);
    actor->SetAction(0, 1);
    EXPECT_EQ(actor->animation, Name(m.land, L"stand", L"_ru"));
    actor->SetAction(1, 0);
    EXPECT_EQ(actor->animation, Name(m.land, L"move", m.walkLooksUp ? L"_lu" : L"_l"));

    // The value 1 is sent while the actor faces 0, so taking the value as a facing would be
    // noticed.
    actor->Command(L"transform_fish", 1);
    EXPECT_TRUE(actor->fishForm);
    EXPECT_EQ(actor->currentAction, 200);
    EXPECT_EQ(actor->direction, 0);  // the form change keeps the facing
    // The picture right after the change is the plain one although the look is still -1. The next
    // SetAction shows "_ru" without a new look command.
    EXPECT_EQ(actor->animation, Name(m.fish, L"stand", L"_l"));
    // The fish's box reaches 4 px up and down from the position, the land form's 6 up and 8 down.
    // Both edges and the water flag must switch together with the form.
    EXPECT_EQ(actor->collision.boxTop, 4.0f);
    EXPECT_EQ(actor->collision.boxBottom, 4.0f);
    EXPECT_EQ(actor->collision.wholeTileWater, 1);
    actor->SetAction(0, 1);
    EXPECT_EQ(actor->animation, Name(m.fish, L"stand", L"_ru"));
    actor->SetAction(1, 1);
    // Action 1 uses the pose "swim" for the fish, where the land form uses "move".
    EXPECT_EQ(actor->animation, Name(m.fish, L"swim", m.walkLooksUp ? L"_ru" : L"_r"));

    actor->Command(L"transform_back", 1);
    EXPECT_FALSE(actor->fishForm);
    EXPECT_EQ(actor->animation, Name(m.land, L"stand", L"_r"));
    EXPECT_EQ(actor->collision.boxTop, 6.0f);
    EXPECT_EQ(actor->collision.boxBottom, 8.0f);
    EXPECT_EQ(actor->collision.wholeTileWater, 0);
  }
}

TEST(SwimActorMembers, TurningBackKeepsJackAndSantaOnAction200WithoutBlinking) {
  for (const MemberCase& m : kMembers) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(m.key)));
    SwimWorld world;
    auto actor = world.Place<SwimActor>(m.key, 3, 4);
    world.Step();
    actor->Command(L"transform_fish", 0);
    world.Step();
    EXPECT_EQ(world.SmogIn(1), 3);
    actor->Command(L"transform_back", 0);
    EXPECT_EQ(actor->currentAction, m.staysFish ? 200 : 0);
    // A running blink counts down only in an action that blinks (the stand does).
    actor->blinkTimer = 8;
    world.Step();
    EXPECT_EQ(world.SmogIn(2), 3);
    // One step takes the timer from 8 to 7 in the stand, while in action 200 it stays at 8.
    EXPECT_EQ(actor->blinkTimer, m.staysFish ? 8 : 7);
    if (!m.staysFish) {
      EXPECT_EQ(actor->frame, 1);
    }
  }
}

TEST(SwimActorMembers, GunLayersOfJackAndSanta) {
  SwimWorld world;
  auto jack = world.Place<BF_JackAni>(L"BF_jack_animate", 2, 4);
  auto santa = world.Place<BF_SantaAni>(L"BF_santa_animate", 4, 4);
  auto sue = world.Place<BF_SueAni>(L"BF_sue_animate", 5, 4);
  // Whole sets are compared, so a layer hidden in addition fails as well as one that is missing.
  EXPECT_EQ(jack->hiddenLayers, (std::set<int>{0, 3}));
  EXPECT_EQ(santa->hiddenLayers, (std::set<int>{0, 3, 4}));
  EXPECT_TRUE(sue->hiddenLayers.empty());
  // Both pointers are cast to the base type because a braced list in a range-for needs elements of
  // one type.
  for (auto& a : {std::static_pointer_cast<SwimActor>(jack), std::static_pointer_cast<SwimActor>(santa)}) {
    a->Command(L"show_gun", 0);
  }
  EXPECT_TRUE(jack->hiddenLayers.empty());
  // For Jack the gun only opens layers. Santa swaps them: 0, 3 and 4 open and 2 closes.
  EXPECT_EQ(santa->hiddenLayers, (std::set<int>{2}));
  // The fish shows every layer; turning back puts the gun away.
  santa->Command(L"transform_fish", 0);
  // The gun is still shown here, so even layer 2 has to open for the fish. The step after it
  // checks that the frame update does not close it again.
  EXPECT_TRUE(santa->hiddenLayers.empty());
  world.Step();
  EXPECT_TRUE(santa->hiddenLayers.empty());
  santa->Command(L"transform_back", 0);
  EXPECT_FALSE(santa->showGun);
  EXPECT_EQ(santa->hiddenLayers, (std::set<int>{0, 3, 4}));
  // A layer a script opened is closed again by the next frame.
  jack->Command(L"hide_gun", 0);
  jack->hiddenLayers.erase(3);
  world.Step();
  EXPECT_EQ(jack->hiddenLayers, (std::set<int>{0, 3}));
}

TEST(SwimActorTarget, SetTargetNamesTheNextCommandsTextAndKeepsTheOldOnNoMatch) {
  SwimWorld world;
  auto jack = world.Place<SwimActor>(L"BF_jack_animate", 3, 4);
  auto buoy = world.PlaceRecord(At(L"BF_sue_animate", 12, 4).Event(L"buoy"));
  // A near miss: "nobody" is only the start of this event name, so the lookup below must compare
  // whole names.
  world.PlaceRecord(At(L"BF_chako_animate", 14, 4).Event(L"nobody_here"));
  ASSERT_TRUE(jack && buoy);
  jack->Command(L"set_target", 0);
  jack->Command(L"buoy", 0);
  EXPECT_EQ(jack->target.lock(), buoy);
  // The wait for a name ends with the one command that was taken as the name.
  EXPECT_FALSE(jack->targetName.pending);

  jack->Command(L"set_target", 0);
  jack->Command(L"nobody", 0);
  EXPECT_EQ(jack->target.lock(), buoy);

  // "walk" is taken as a name: nothing walks, nothing is found, the target stays.
  jack->Command(L"set_target", 0);
  // The value 1 differs from the current direction 0, so a walk that ran after all would show in
  // action, direction and speed.
  jack->Command(L"walk", 1);
  EXPECT_EQ(jack->currentAction, 0);
  EXPECT_EQ(jack->direction, 0);
  EXPECT_EQ(jack->vx, 0.0f);
  EXPECT_EQ(jack->target.lock(), buoy);
  // The command after the name runs again.
  jack->Command(L"walk", 1);
  EXPECT_EQ(jack->currentAction, 1);

  // A global entity of that type key comes before the layer's event names.
  auto player = world.AddTarget(200.0f, 60.0f);
  // Now two entities answer to "buoy": the player by its type key and Sue by her event name. The
  // result shows which lookup goes first.
  player->load.name = L"buoy";
  world.UseGlobalMap();
  jack->Command(L"set_target", 0);
  jack->Command(L"buoy", 0);
  EXPECT_EQ(jack->target.lock(), player);
}

TEST(SwimActorCommands, ExtremeValuesLeaveEveryMemberFiniteAndStepping) {
  // Every key gets the whole list, including commands its own row in the table lacks. "set_target"
  // must stay last: further up it would swallow the command after it, which would then go
  // untested.
  const wchar_t* const commands[] = {
      L"normal", L"walk", L"wander", L"sleep", L"lie", L"sit_on_chair", L"back", L"run",
      L"jump_to_water", L"float", L"swim", L"swim_target", L"float_around", L"big_jump",
      L"cheer_target", L"be_hit", L"be_push", L"ignoreMovePlatform", L"no_gravity",
      L"transform_fish", L"transform_back", L"show_gun", L"hide_gun", L"ud", L"topdraw",
      L"glowstick", L"angry", L"sleep_on_bed", L"hurt_down", L"run_max_speed", L"jump",
      L"push", L"look_up", L"drawBefore", L"set_target"};
  // The two ends of int, where negating INT_MIN or adding to INT_MAX would overflow.
  for (const int value : {INT_MIN, INT_MAX}) {
    for (const wchar_t* key : kSwimKeys) {
      SCOPED_TRACE(testing::PrintToString(std::wstring(key)) + " " + std::to_string(value));
      SwimWorld world;
      auto actor = world.Place<SwimActor>(key, 3, 4);
      ASSERT_TRUE(actor);
      for (const wchar_t* command : commands) {
        actor->Command(command, value);
        world.Run(3);
        ASSERT_TRUE(FiniteActor(*actor)) << testing::PrintToString(std::wstring(command));
      }
      // This goes by number, not by text, so the name "set_target" waits for is still open
      // afterwards. INT_MIN lies below the limit of 200 and INT_MAX above it.
      actor->SetAction(value, value);
      world.Run(30);
      EXPECT_TRUE(FiniteActor(*actor));
      EXPECT_TRUE(actor->alive);
      // The last "set_target" took the next command as a name: "normal" is that name. Then "dx"
      // moves it by the value, some 2^31 px beside the pool, where the actor stays for the
      // scripts and sinks no further.
      actor->Command(L"normal", 0);
      actor->Command(L"dx", value);
      // Read after the move and before the 30 updates. Since y grows downward, the check below
      // allows the actor to rise or stay but not to sink.
      const float y = actor->y;
      world.Run(30);
      EXPECT_TRUE(FiniteActor(*actor));
      EXPECT_TRUE(actor->alive);
      EXPECT_LE(actor->y, y);
    }
  }
}

TEST(SwimActorCommands, EveryMemberStepsOnTheEditorsTable) {
  SwimWorld world;
  world.UseCanvasTable();
  std::vector<std::shared_ptr<SwimActor>> actors;
  int column = 1;
  // The members stand side by side from column 1 on in one world, so they step together.
  for (const wchar_t* key : kSwimKeys) actors.push_back(world.Place<SwimActor>(key, column++, 4));
  for (auto& a : actors) {
    a->Command(L"transform_fish", 1);
    a->Command(L"jump_to_water", 1);
  }
  world.Run(300);
  for (auto& a : actors) {
    a->Command(L"set_target", 0);
    // This text is used up as the target's name, which makes "float_around" the first command that
    // acts again.
    a->Command(L"nobody", 0);
    a->Command(L"float_around", 1);
  }
  world.Run(300);
  for (auto& a : actors) {
    EXPECT_TRUE(a->alive);
    EXPECT_TRUE(FiniteActor(*a));
  }
}

}  // namespace

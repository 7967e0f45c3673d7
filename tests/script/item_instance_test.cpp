// The item-screen script instances on a running game: both start on "SysNull" (here with a small
// map, so that they have a script state), and a driver plays the item screen's part: it sets the
// runner's player, aborts its event, queues an item function with "tBoot" and updates the
// instance before its owner, as the screen does every frame. The functions count their steps in
// the Lua table `runs` of the state they run in.
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/script/event_runner.h"
#include "game/stage/mini_script_system.h"
#include "game/ui/game_msgbox.h"
#include "game/ui/item_system.h"
#include "game/ui/screen_fade.h"
#include "tests/script/script_fixture.h"

namespace {

constexpr char kStages[] =
    "<SysNull map=\"sys\" mychar_player1=\"null\" mychar_player1_keyboard=\"null\" "
    "mychar_player2=\"null\" mychar_player2_keyboard=\"null\"/>\n"
    "<Room map=\"room\" mychar_player1=\"hero\" mychar_player1_keyboard=\"null\" "
    "player1_x=\"2\" player1_y=\"2\" player1_lr=\"1\" mychar_player2=\"null\" "
    "mychar_player2_keyboard=\"null\" player2_x=\"2\" player2_y=\"2\" fadeLight=\"true\"/>\n";

// Every map's state runs these; the item functions run in the instances' "sys" maps.
constexpr char kGlobal[] =
    "runs = {}\n"
    "function Count(name) runs[name] = (runs[name] or 0) + 1 end\n"
    "function OwnText() TUR() MSG('own') Count('own') W99() end\n"
    "function MainText() SUB(true) TUR() MSG('main') SUB() TUR() MSG(' and own') Count('both') "
    "W99() end\n"
    "function Typed() SUB(true) MSG('abc') Count('typed') SUB() end\n"
    "function KeyWait() SUB(true) TUR() MSG('wait') NOD() Count('nod') SUB() end\n"
    "function Choice() SUB(true) TUR() MSG('sure?') YNJ() "
    "if YES() then Count('yes') else Count('no') end SUB() end\n"
    "function Waits() SUB(true) WAI(3) Count('waited') SUB() end\n"
    "function Fades() SUB(true) FAO(5) Count('faded') SUB() end\n"
    "function Travel() SUB(true) TRA('room2', 'Arrive', 4, 5) Count('left') SUB() end\n"
    "function Mark() FLP('marked') end\n";

constexpr wchar_t kSysMap[] =
    L"<Pxm MapName=\"Sys\" MapW=\"4\" MapH=\"4\"><Layer Name=\"main\" LayerType=\"0\" "
    L"Order=\"100\"/></Pxm>";

class ItemInstanceTest : public script_test::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    std::ofstream(dir_ / "data" / "setting.xml") << kStages;
    std::ofstream(dir_ / "data" / "global.lua") << kGlobal;
    WriteMap(L"sys", "", kSysMap);
    WriteMap(L"room2", "function Arrive() FLP('arrived') end\n");
    // A new game, so that its instances start on the stage above.
    game.reset();
    game = std::make_unique<MyGame>();
    game->Init(nullptr, nullptr, nullptr, &view, table);
    base_ = boxes.Count();
    MainScriptContext = &game->script;
    StartRoom("");
  }
  void TearDown() override {
    MainScriptContext = nullptr;
    ScriptFixture::TearDown();
  }

  MyGame& sub(int i) { return *game->items.SubGames()[size_t(i)]; }
  // The instance's entity that player i's keys reach (what the screen's input feeds).
  Entity& keys(int i) { return *(i == 0 ? sub(0).player1 : sub(1).player2).lock(); }

  // The screen's part: instance i runs `name` for player i.
  void Boot(int i, const wchar_t* name) {
    EventRunner& r = sub(i).events;
    r.singlePlayer = 0;
    r.playerIndex = i;
    r.itemSlot = 0;
    r.AbortEvent();
    sub(i).msgbox.ClearText();
    r.QueueEvent(name, L"tBoot");
  }
  // One frame: the instance first, then its owner.
  void Frame(int i = 0, int n = 1) {
    for (int k = 0; k < n; ++k) {
      sub(i).Update();
      game->Update();
    }
  }
  // One frame with `bits` freshly pressed on `e`.
  void Tap(Entity& e, uint32_t bits, int i = 0) {
    e.heldBits &= ~bits;
    e.inputBits = bits;
    Frame(i);
    e.inputBits = 0;
  }
  int Runs(int i, const std::string& name) {
    auto* state = dynamic_cast<LuaMapScriptState*>(sub(i).map.ScriptState());
    if (state == nullptr) return -1;
    lua_State* L = state->State();
    const std::string chunk = "return runs['" + name + "'] or 0";
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
      lua_settop(L, 0);
      return -1;
    }
    const int n = int(lua_tointeger(L, -1));
    lua_settop(L, 0);
    return n;
  }
  // The main runner holds nothing: the next main event starts in the next frame.
  void ExpectMainRunnerFree() {
    const EventRunner& r = game->events;
    EXPECT_EQ(r.waitFrames, 0);
    EXPECT_EQ(r.waitKey, 0);
    EXPECT_EQ(r.waitYesNo, 0);
    EXPECT_EQ(r.confirmHeld, 0);
    game->flags.erase(L"marked");
    Queue(L"Mark");
    game->Update();
    EXPECT_TRUE(Flag(L"marked"));
  }
};

TEST_F(ItemInstanceTest, BothStartOnTheirOwnSysNullMapWithTheirOwnMembers) {
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    auto* mini = dynamic_cast<MiniScriptSystem*>(&sub(i));
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->owner, game.get());
    EXPECT_EQ(sub(i).stageName, L"SysNull");
    EXPECT_EQ(sub(i).map.GetFileName(), L"sys");
    EXPECT_NE(sub(i).map.ScriptState(), game->map.ScriptState());
    EXPECT_EQ(sub(i).script.runner, &sub(i).events);
    EXPECT_EQ(sub(i).script.msgbox, &sub(i).msgbox);
  }
  EXPECT_NE(&sub(0), &sub(1));
  // Nothing of an instance is saved, and a load reads nothing into it.
  std::string text = "kept";
  std::string error;
  EXPECT_FALSE(sub(0).SaveState(text, &error));
  EXPECT_EQ(text, "kept");
  sub(0).flags.insert(L"own");
  EXPECT_FALSE(sub(0).LoadState("<Save/>", &error));
  EXPECT_EQ(sub(0).flags.count(L"own"), 1u);
}

// Without SUB the text goes to the instance's own box; under SUB(true) to the main box; SUB()
// turns the redirection off again within the same event.
TEST_F(ItemInstanceTest, TextGoesToTheOwnBoxOrUnderSubToTheMainBox) {
  Boot(0, L"OwnText");
  Frame(0, 2);
  EXPECT_EQ(Runs(0, "own"), 1);
  EXPECT_TRUE(sub(0).msgbox.visible);
  EXPECT_EQ(sub(0).msgbox.text, L"own");
  EXPECT_FALSE(game->msgbox.visible);
  EXPECT_TRUE(game->msgbox.text.empty());

  Boot(0, L"MainText");
  Frame(0, 3);
  EXPECT_EQ(Runs(0, "both"), 1);
  EXPECT_TRUE(game->msgbox.visible);
  EXPECT_EQ(game->msgbox.text, L"main");
  EXPECT_EQ(sub(0).msgbox.text, L" and own");
  EXPECT_EQ(sub(0).script.redirectToMain, 0);
  ExpectMainRunnerFree();
}

// The main box types the item script's text and holds the item event, not the main runner: "abc"
// at the typing delay 5 types its characters in the box's updates 6, 11 and 16 (each update
// before one types counts 1 to 5); update 16 holds the event once more, so it goes on in frame
// 18.
TEST_F(ItemInstanceTest, TypingInTheMainBoxHoldsTheItemEvent) {
  ASSERT_EQ(game->msgbox.typeDelay, 5);
  ASSERT_EQ(game->msgbox.typeCounter, 0);
  Boot(0, L"Typed");
  Frame(0, 16);
  EXPECT_EQ(game->msgbox.typePos, 3);
  Frame(0);
  EXPECT_EQ(Runs(0, "typed"), 0);
  Frame(0);
  EXPECT_EQ(Runs(0, "typed"), 1);
  ExpectMainRunnerFree();
}

// NOD under SUB: the item event waits for the OK of its own player (the instance's input
// entity), not of the main game's character, and the main runner keeps no key wait.
TEST_F(ItemInstanceTest, KeyWaitUnderSubBelongsToTheItemEvent) {
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    Boot(i, L"KeyWait");
    Frame(i, 3);
    EXPECT_EQ(sub(i).events.waitKey, 1);
    EXPECT_EQ(game->events.waitKey, 0);
    Tap(*game->player1.lock(), 0x10u, i);  // the main character's OK
    Frame(i);
    EXPECT_EQ(Runs(i, "nod"), 0);
    Tap(keys(i), 0x10u, i);
    EXPECT_EQ(sub(i).events.waitKey, 0);
    Frame(i);
    EXPECT_EQ(Runs(i, "nod"), 1);
    ExpectMainRunnerFree();
  }
}

// YNJ under SUB: the choice shows and moves in the main box, the item's player answers it, YES()
// reads the item runner's answer; the main runner is left without a choice.
TEST_F(ItemInstanceTest, ChoiceUnderSubShowsInTheMainBoxAndIsTheItemEvents) {
  struct Case {
    const char* name;
    uint32_t move;  // 0: none; 4 left; 8 right
    const char* counted;
  } cases[] = {
      {"ok at once", 0, "yes"},
      {"right, then ok", 0x8u, "no"},
      {"right, left, then ok", 0xCu, "yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int yesBefore = Runs(0, "yes"), noBefore = Runs(0, "no");
    Boot(0, L"Choice");
    Frame(0, 3);
    ASSERT_EQ(sub(0).events.waitYesNo, 1);
    EXPECT_TRUE(game->msgbox.choiceShown);
    EXPECT_FALSE(sub(0).msgbox.choiceShown);
    EXPECT_EQ(game->events.waitYesNo, 0);
    if (c.move & 0x8u) {
      Tap(keys(0), 0x8u);
      EXPECT_FALSE(game->msgbox.yesSelected);
    }
    if (c.move & 0x4u) {
      Tap(keys(0), 0x4u);
      EXPECT_TRUE(game->msgbox.yesSelected);
    }
    Tap(keys(0), 0x10u);
    EXPECT_EQ(sub(0).events.waitYesNo, 0);
    EXPECT_FALSE(game->msgbox.choiceShown);
    Frame(0);
    const bool yes = std::string(c.counted) == "yes";
    EXPECT_EQ(Runs(0, "yes"), yesBefore + (yes ? 1 : 0));
    EXPECT_EQ(Runs(0, "no"), noBefore + (yes ? 0 : 1));
    ExpectMainRunnerFree();
  }
}

// WAI(3) under SUB holds the item event for 3 frames; FAO(5) under SUB fades the main game and
// the item event waits until that fade has ended.
TEST_F(ItemInstanceTest, FrameWaitsAndFadesUnderSubHoldTheItemEvent) {
  Boot(0, L"Waits");
  Frame(0, 4);
  EXPECT_EQ(Runs(0, "waited"), 0);
  Frame(0);
  EXPECT_EQ(Runs(0, "waited"), 1);
  EXPECT_EQ(game->events.waitFrames, 0);

  Boot(0, L"Fades");
  Frame(0);
  ASSERT_TRUE(game->fade.Running());
  EXPECT_FALSE(sub(0).fade.Running());
  int frames = 1;
  while (game->fade.Running() && frames < 200) {
    EXPECT_EQ(Runs(0, "faded"), 0) << frames;
    Frame(0);
    ++frames;
  }
  ASSERT_FALSE(game->fade.Running());
  Frame(0);
  EXPECT_EQ(Runs(0, "faded"), 1);
  ExpectMainRunnerFree();
}

// TRA under SUB: the main runner runs no event, so it queues TRA's event; its next step (in the
// same frame, after the instance) loads the new map and runs the event there. The players wait
// on the centre of tile (4, 5).
TEST_F(ItemInstanceTest, MapChangeUnderSubRunsInTheMainRunnersNextStep) {
  Boot(0, L"Travel");
  sub(0).Update();
  EXPECT_EQ(Runs(0, "left"), 1);
  ASSERT_EQ(game->events.queue.size(), 1u);
  EXPECT_EQ(game->events.queue[0].name, L"Arrive");
  EXPECT_EQ(game->events.mapChangePending, 1);
  EXPECT_EQ(game->map.GetFileName(), L"room");
  EXPECT_EQ(hero->x, 72.0f);
  EXPECT_EQ(hero->y, 88.0f);
  game->Update();
  EXPECT_EQ(game->map.GetFileName(), L"room2");
  EXPECT_TRUE(Flag(L"arrived"));
  EXPECT_EQ(game->events.mapChangePending, 0);
  EXPECT_TRUE(game->events.queue.empty());
  EXPECT_EQ(sub(0).map.GetFileName(), L"sys");
  ExpectMainRunnerFree();
}

// A resize rebuilds both instances' boxes at the view's new scale: 23 and 2 pixels of line height
// and scroll step at scale 1, twice that at scale 2.
TEST_F(ItemInstanceTest, ResizeRebuildsBothBoxesAtTheNewScale) {
  for (int scale : {1, 2, 1}) {
    SCOPED_TRACE(scale);
    view.scale = float(scale);
    view.width = float(640 * scale);
    view.height = float(360 * scale);
    game->Resize(640 * scale, 360 * scale);
    for (int i : {0, 1}) {
      EXPECT_EQ(sub(i).msgbox.lineHeight, 23 * scale) << i;
      EXPECT_EQ(sub(i).msgbox.scrollStep, 2 * scale) << i;
    }
  }
}

}  // namespace

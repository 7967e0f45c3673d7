// The message box, flag, item and mission commands on a running game.
#include "game/ui/game_msgbox.h"
#include "game/ui/item_system.h"
#include "tests/script/script_fixture.h"

namespace {

class TscCommandsTest : public script_test::ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    StartRoom(
        "function Show() GIT('gem', 2) WAI(1) end\n"
        "function ShowNothing() GIT('gem') GIT() WAI(1) end\n");
  }
  // Runs a chunk in the map's state; the waiting commands each in a coroutine of their own.
  void Run(const std::string& chunk) {
    lua_State* L = State();
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }
  static std::string Wrapped(const std::string& call) {
    return "coroutine.wrap(function() " + call + " end)() ";
  }
  GameMsgbox& box() { return game->msgbox; }
};

TEST_F(TscCommandsTest, TextCommandsPlaceAndAppendText) {
  struct Case {
    std::string chunk;
    std::wstring text;
    int position;
    bool shown;
  } cases[] = {
      {Wrapped("MSG('A')") + Wrapped("CAT('B')"), L"AB", 0, true},
      {Wrapped("MS3('top')"), L"top", 1, true},
      {Wrapped("MS2('bare')"), L"bare", 2, true},
      // Without a renderer no font measures the text: no alignment blanks.
      {Wrapped("MSG('right', 1)"), L"right", 0, true},
      {Wrapped("MSG('mid', 2)"), L"mid", 0, true},
      {Wrapped("MSG(12)"), L"12", 0, true},
      // CAT alone keeps the box's place and visibility.
      {Wrapped("CAT('quiet')"), L"quiet", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    box().Reset();
    box().layoutMode = 0;
    Run(c.chunk);
    EXPECT_EQ(box().text, c.text);
    EXPECT_EQ(box().layoutMode, c.position);
    EXPECT_EQ(box().visible, c.shown);
  }
}

TEST_F(TscCommandsTest, MessageNearThePlayerGoesToTheTopInTheLowerHalf) {
  // Scale 2, camera y 10, window 360 high: the player's screen y is 2 y - 20, the top is taken
  // when that is above 180.
  view.scale = 2.0f;
  view.cameraY = 10.0f;
  view.height = 360.0f;
  game->lastCheckPlayer = 0;
  struct Case {
    float y;
    int position;
  } cases[] = {{100.0f, 0}, {100.5f, 1}, {101.0f, 1}, {10.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    box().Reset();
    hero->y = c.y;
    box().layoutMode = 2;
    Run(Wrapped("MS4('near')"));
    EXPECT_TRUE(box().visible);
    EXPECT_EQ(box().layoutMode, c.position);
    EXPECT_EQ(box().text, L"near");
  }
  // Without the event's player nothing is shown.
  box().Reset();
  game->lastCheckPlayer = 1;
  game->player2.reset();
  Run(Wrapped("MS4('nobody')"));
  EXPECT_FALSE(box().visible);
  EXPECT_EQ(box().text, L"");
}

TEST_F(TscCommandsTest, ColourTable) {
  struct Case {
    const char* chunk;
    uint8_t r, g, b, a;
  } cases[] = {
      {"FCL()", 255, 255, 255, 255},      {"FCL(2)", 255, 246, 90, 255},
      {"FCL(2, 128)", 255, 246, 90, 128}, {"FCL(0)", 217, 82, 73, 255},
      {"FCL(9)", 0, 0, 0, 255},           {"FCL(7)", 255, 255, 255, 255},
      {"FCL(12)", 255, 255, 255, 255},    {"FCL(-1)", 255, 255, 255, 255},
      {"FCL(1, 2, 3)", 1, 2, 3, 255},     {"FCL(1, 2, 3, 4)", 1, 2, 3, 4},
      {"FCL(256, 257, -1)", 0, 1, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    Run("FCL(9, 9) " + std::string(c.chunk));
    EXPECT_EQ(box().colour, (MsgboxColour{c.r, c.g, c.b, c.a}));
  }
  // The colour applies to the text added afterwards: a run at the end of the text.
  box().Reset();
  Run(Wrapped("MSG('white')") + "FCL(3) ");
  ASSERT_EQ(box().styleRuns.count(0), 1u);  // the box types nothing inside Run: position 0
  EXPECT_EQ(box().styleRuns.at(0).colour, (MsgboxColour{57, 192, 32, 255}));
}

TEST_F(TscCommandsTest, StyleFontSizeFaceTypingAndClosing) {
  Run("STY('wood') FNT('serif') FSZ(20) FAC('hero') MSS(2) TUR()");
  EXPECT_EQ(box().skinName, L"wood");
  EXPECT_EQ(box().currentFont, L"serif");
  EXPECT_EQ(box().fontSize, 20);
  EXPECT_EQ(box().faceId, L"hero");
  EXPECT_EQ(box().typeDelay, 2);
  EXPECT_TRUE(box().instantText);
  Run("STY() FNT() FSZ() FAC() MSS() TUR(false)");
  EXPECT_EQ(box().skinName, L"");  // drawn as "default"
  EXPECT_EQ(box().currentFont, L"");
  EXPECT_EQ(box().fontSize, 16);  // the default size
  EXPECT_EQ(box().faceId, L"");
  EXPECT_EQ(box().typeDelay, 5);
  EXPECT_FALSE(box().instantText);

  Run("FAC('hero') TUR() " + Wrapped("MSG('bye')") + Wrapped("YNJ()"));
  ASSERT_TRUE(box().choiceShown);
  Run("CLR()");
  EXPECT_EQ(box().text, L"");
  EXPECT_TRUE(box().visible);
  Run(Wrapped("MSG('again')") + "CLO()");
  EXPECT_FALSE(box().visible);
  EXPECT_FALSE(box().choiceShown);
  EXPECT_EQ(box().faceId, L"");
  EXPECT_TRUE(box().yesSelected);
  EXPECT_FALSE(box().instantText);
  EXPECT_EQ(box().text, L"");
}

TEST_F(TscCommandsTest, NodWaitsForAKeyAndHoldsOkAndJump) {
  box().skipText = true;
  hero->heldBits = 0;
  Run(Wrapped("NOD()"));
  EXPECT_EQ(game->events.waitKey, 1);
  EXPECT_FALSE(box().skipText);
  EXPECT_EQ(hero->heldBits, 0x50u);
}

TEST_F(TscCommandsTest, FlagsAndSkipFlags) {
  struct Case {
    const char* chunk;
    const char* expression;
    const char* expected;
  } cases[] = {
      {"FLP('a') FLP('a')", "FLJ('a')", "true"},
      {"FLP('a') FLS('a')", "FLJ('a')", "false"},
      {"FLS('never')", "FLJ('never')", "false"},
      {"FLP(7)", "FLJ('7')", "true"},
      {"SKP('s')", "SKJ('s') and not FLJ('s')", "true"},
      {"SKP('s') SKS('s')", "SKJ('s')", "false"},
      {"FLP('both') SKP('both') FLS('both')", "SKJ('both')", "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    game->flags.clear();
    game->skipFlags.clear();
    Run(c.chunk);
    EXPECT_EQ(Eval(c.expression), c.expected);
  }
}

TEST_F(TscCommandsTest, ItemCounts) {
  // A reset empties the registrations too: every case registers after it.
  const std::string registrations =
      "RGI('gem', 'icon_gem', 'GemText', 'GemUse', true) RGI('key', 'icon_key', 'K', 'KU', false) ";
  struct Case {
    const char* chunk;  // run after the inventory holds 5 gems
    const char* expression;
    const char* expected;
    int gemsAfter;
  } cases[] = {
      {"", "ITS('gem')", "0", 0},
      {"", "ITS('gem', 2)", "3", 3},
      {"", "ITS('gem', 9)", "0", 0},
      {"", "ITS()", "0", 0},
      {"", "ITS('none', 1)", "0", 5},
      {"", "ITC('gem')", "5", 5},
      {"", "ITC('none')", "0", 5},
      {"ITS('gem', 4)", "ITJ('gem')", "true", 1},
      {"ITS('gem', 4)", "ITJ('gem', 2)", "false", 1},
      {"", "ITJ('none')", "false", 5},
      {"", "ITP('gem')", "6", 6},
      {"", "ITP('gem', '3')", "8", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    game->items.Reset();
    Run(registrations + "ITP('gem', 5) " + std::string(c.chunk));
    EXPECT_EQ(Eval(c.expression), c.expected);
    EXPECT_EQ(game->items.ItemCount(L"gem"), c.gemsAfter);
  }
  // Registering again keeps the first definition.
  Run("RGI('gem', 'other', 'x', 'y', false)");
  EXPECT_EQ(game->items.itemDefs.at(L"gem").iconEntityName, L"icon_gem");
  EXPECT_TRUE(game->items.itemDefs.at(L"gem").stackable);
  EXPECT_EQ(game->items.itemDefs.at(L"key").checkFunctionName, L"KU");
  EXPECT_EQ(BoxCount(), 0u);
}

// Stack sums hold at the 32-bit range: a full stack stays full, a huge take or a negative one
// that adds never wraps around (the item is not lost, nor turned into a debt).
TEST_F(TscCommandsTest, ItemCountsHoldTheirRange) {
  struct Case {
    const char* chunk;  // after the registrations
    int gems;
    const char* result;  // the last command's result
  } cases[] = {
      {"ITP('gem', 2147483647) r = ITP('gem', 1)", 2147483647, "2147483647"},
      {"ITP('gem', 2147483647) r = ITP('gem', 2147483647)", 2147483647, "2147483647"},
      {"ITP('gem', 5) r = ITS('gem', -2147483648)", 2147483647, "2147483647"},
      {"ITP('gem', 5) r = ITS('gem', 2147483647)", 0, "0"},
      {"ITP('gem', -5) r = ITS('gem', 2147483647)", 0, "0"},
      {"ITP('gem', 2147483647) r = ITP('gem', -2147483648)", -1, "-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    game->items.Reset();
    Run("RGI('gem', 'icon_gem', 'GemText', 'GemUse', true) " + std::string(c.chunk));
    const InventorySlot* slot = game->items.FindSlot(L"gem");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->count, c.gems);
    EXPECT_EQ(Eval("r"), c.result);
  }
}

// The box's font size holds at 1..256 logical pixels; its typing counter never wraps, whatever
// delay a script gives.
TEST_F(TscCommandsTest, FontSizeAndTypingDelayHoldTheirRange) {
  struct Case {
    const char* chunk;
    int size;
  } cases[] = {
      {"FSZ(256)", 256},  {"FSZ(257)", 256}, {"FSZ(7000)", 256}, {"FSZ(2147483647)", 256},
      {"FSZ(0)", 1},      {"FSZ(-3)", 1},    {"FSZ(-2147483648)", 1}, {"FSZ(24)", 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    Run(c.chunk);
    EXPECT_EQ(box().fontSize, c.size);
  }
  Run("FSZ()");
  EXPECT_EQ(box().fontSize, 16);
  // A delay of the whole range and the fast key held: the counter holds at the range's end,
  // which reaches the delay, so one character is typed.
  Run("MSS(2147483647)");
  box().Reset();
  box().visible = true;
  box().text = L"slow";
  box().typeCounter = 5;
  game->player1.lock()->inputBits |= 0x10u;  // ok: typing goes fast
  box().Update();
  EXPECT_EQ(box().typeCounter, 1);
  EXPECT_EQ(box().typePos, 1);
}

TEST_F(TscCommandsTest, UnregisteredIdsShowTheirBoxAndTheScriptGoesOn) {
  struct Case {
    const char* chunk;
    const wchar_t* text;
    const wchar_t* caption;
  } cases[] = {
      {"r = ITP('ghost', 1)", L"物品ghost未注册", L"添加物品失败"},
      {"MSA('ghost') r = 0", L"任务ghost未注册", L"添加任务失败"},
      {"GIT('ghost', 1) r = 0", L"物品ghost未注册", L"展示物品失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    const size_t before = BoxCount();
    Run(std::string(c.chunk) + " FLP('went on')");
    ASSERT_EQ(BoxCount(), before + 1);
    EXPECT_EQ(Text(before), c.text);
    EXPECT_EQ(Caption(before), c.caption);
    EXPECT_EQ(Eval("r"), "0");
    EXPECT_TRUE(Flag(L"went on"));
  }
}

TEST_F(TscCommandsTest, Missions) {
  Run("RGM('m1', 'icon1', 'First', 'F1', 'C1') RGM('m2', 'icon2', 'Second', 'F2', 'C2') "
      "RGM('m3', 'icon3', 'Third', 'F3', 'C3')");
  EXPECT_EQ(game->items.missionDefs.at(L"m2").missionName, L"Second");
  struct Case {
    const char* chunk;
    const char* active;  // MSJ of m1, m2, m3
  } cases[] = {
      {"MSA('m1')", "true,false,false"},
      {"MSA('m1') MSA('m1') MSA('m3')", "true,false,true"},
      {"MSA('m1') MSR('m1', 'm2')", "false,true,false"},
      {"MSA('m1') MSR('m3', 'm2')", "true,false,false"},
      {"MSA('m1') MSA('m2') MSD('m1')", "false,true,false"},
      {"MSA('m1') MSD('m2')", "true,false,false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    game->items.activeMissions.clear();
    Run(c.chunk);
    EXPECT_EQ(Eval("tostring(MSJ('m1')) .. ',' .. tostring(MSJ('m2')) .. ',' .. "
                   "tostring(MSJ('m3'))"),
              c.active);
  }
  // MSD() removes every active mission and its icon, and sets both cursors to 0.
  game->items.activeMissions.clear();
  Run("MSA('m1') MSA('m2')");
  auto icon = game_test::MakePlain(L"icon1");
  game->items.activeMissions.front().icon = icon;
  game->items.missionCursor1 = 1;
  game->items.missionCursor2 = 1;
  Run("MSD()");
  EXPECT_TRUE(game->items.activeMissions.empty());
  EXPECT_EQ(icon->alive, 0);
  EXPECT_EQ(game->items.missionCursor1, 0);
  EXPECT_EQ(game->items.missionCursor2, 0);
}

TEST_F(TscCommandsTest, LockOfTheRunningItemsSlot) {
  struct Case {
    int itemSlot;
    const char* chunk;
    const char* locked;  // LOC() afterwards
  } cases[] = {
      {-1, "", "false"},        // a map event: no item runs
      {-1, "LOC(true)", "false"},
      {3, "", "false"},
      {3, "LOC(true)", "true"},
      {3, "LOC(true) LOC(false)", "false"},
      {3, "LOC(0)", "true"},
      {27, "LOC(true)", "false"},  // not a slot of the inventory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.itemSlot) + " " + c.chunk);
    game->items.Reset();
    game->events.itemSlot = c.itemSlot;
    Run(c.chunk);
    EXPECT_EQ(Eval("LOC()"), c.locked);
  }
}

TEST_F(TscCommandsTest, ShownItemIsHiddenAtTheEndOfItsEvent) {
  Run("RGI('gem', 'icon_gem', 'GemText', 'GemUse', true)");
  Queue(L"Show");
  Frames(1);
  ItemSystem& items = game->items;
  EXPECT_TRUE(items.itemShown);
  // The shown icon is an entity of the item's icon type (the fixture makes plain entities).
  // Owned by the shown-icon list (a second strong reference would fail the entity checks).
  Entity* icon = items.shownIcon.lock().get();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->load.name, L"icon_gem");
  EXPECT_EQ(items.shownIcons.size(), 1u);
  Frames(2);
  EXPECT_TRUE(game->events.queue.empty());
  EXPECT_FALSE(items.itemShown);
  EXPECT_EQ(icon->alive, 0);
  // GIT() hides it at once.
  Queue(L"ShowNothing");
  Frames(1);
  EXPECT_FALSE(items.itemShown);
}

}  // namespace

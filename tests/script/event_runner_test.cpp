// The event runner on a running game: the queue, the waits, the choice, the kept box, fades,
// map changes and script errors, with events written as small map scripts.
#include <cmath>

#include "engine/world/camera.h"
#include "tests/script/script_fixture.h"

namespace {

using script_test::ScriptFixture;

constexpr uint32_t kLeft = 0x4, kRight = 0x8, kOk = 0x10;

class EventRunnerTest : public ScriptFixture {};

TEST_F(EventRunnerTest, QueueKeepsOneEntryPerNameAndRunsTheNewestFirst) {
  StartRoom(
      "log = {}\n"
      "function A() log[#log+1] = 'A' end\n"
      "function B() log[#log+1] = 'B' end\n"
      "function C() log[#log+1] = 'C' end\n"
      "function Slow() log[#log+1] = 'Slow' WAI(100) end\n");
  Queue(L"A");
  Queue(L"A");
  EXPECT_EQ(game->events.queue.size(), 1u);
  Queue(L"B");
  Queue(L"C");
  // One event a step, the last queued first.
  const char* expected[] = {"C", "C,B", "C,B,A"};
  for (const char* log : expected) {
    Frames(1);
    EXPECT_EQ(Eval("table.concat(log, ',')"), log);
  }
  EXPECT_TRUE(game->events.queue.empty());
  // Queued again while it runs: still one entry, and it does not start a second time.
  Queue(L"Slow");
  Frames(1);
  Queue(L"Slow");
  EXPECT_EQ(game->events.queue.size(), 1u);
  Frames(3);
  EXPECT_EQ(Eval("table.concat(log, ',')"), "C,B,A,Slow");
}

TEST_F(EventRunnerTest, WaitResumesInTheStepAfterItsFrames) {
  struct Case {
    const char* times;
    int steps;  // steps after the suspending one until the event goes on
  } cases[] = {{"0", 1}, {"-5", 1}, {"1", 2}, {"7", 8}, {"'3'", 4}, {"2.5", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.times);
    StartRoom(std::string("function W() FLP('before') WAI(") + c.times + ") FLP('after') end\n");
    Queue(L"W");
    Frames(1);
    ASSERT_TRUE(Flag(L"before"));
    Frames(c.steps - 1);
    EXPECT_FALSE(Flag(L"after"));
    Frames(1);
    EXPECT_TRUE(Flag(L"after"));
  }
}

TEST_F(EventRunnerTest, AnEventQueuedDuringAWaitStartsAfterTheWaitingOneEnds) {
  StartRoom(
      "function A() WAI(100) FLP('A') end\n"
      "function B() FLP('B') end\n");
  Queue(L"A");
  Frames(1);
  Queue(L"B");
  Frames(100);
  EXPECT_FALSE(Flag(L"A"));
  EXPECT_FALSE(Flag(L"B"));
  Frames(1);  // A's 101st step after suspending: it goes on and ends
  EXPECT_TRUE(Flag(L"A"));
  EXPECT_FALSE(Flag(L"B"));
  Frames(1);
  EXPECT_TRUE(Flag(L"B"));
}

TEST_F(EventRunnerTest, YesNoChoice) {
  struct Case {
    const char* name;
    std::vector<uint32_t> inputs;  // player 1's input word, one per frame after YNJ
    bool ai;
    const wchar_t* flag;  // nullptr: still asking
  } cases[] = {
      {"ok alone is yes", {kOk}, false, L"yes"},
      {"right then ok is no", {kRight, kOk}, false, L"no"},
      {"right, left, ok is yes", {kRight, kLeft, kOk}, false, L"yes"},
      {"right with ok in one frame is no", {kRight | kOk}, false, L"no"},
      {"nothing pressed keeps asking", {0, 0, 0}, false, nullptr},
      {"a player under AI control cannot answer", {kOk, kRight | kOk}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartRoom("function Ask() YNJ() if YES() then FLP('yes') else FLP('no') end end\n");
    hero->aiEnabled = c.ai ? 1 : 0;
    Queue(L"Ask");
    Frames(1);
    ASSERT_EQ(game->events.waitYesNo, 1);
    EXPECT_TRUE(game->msgbox.choiceShown);
    EXPECT_NE(hero->heldBits & kOk, 0u);  // the OK that started the choice does not answer it
    for (uint32_t input : c.inputs) {
      // Pressed anew, as the reader gives it once the key was released since it was taken.
      hero->heldBits &= ~input;
      hero->inputBits = input;
      Frames(1);
      hero->inputBits = 0;
    }
    if (c.flag == nullptr) {
      EXPECT_EQ(game->events.waitYesNo, 1);
      EXPECT_FALSE(Flag(L"yes") || Flag(L"no"));
      continue;
    }
    EXPECT_TRUE(Flag(c.flag));
    EXPECT_EQ(game->events.waitYesNo, 0);
    EXPECT_EQ(hero->jumpBlocked, 1);  // the closing OK does not make the player jump
    EXPECT_FALSE(game->msgbox.choiceShown);
  }
}

TEST_F(EventRunnerTest, KeyWaitEndsOnlyOnTheListenedPlayersOk) {
  struct Case {
    const char* name;
    int playerIndex;
    bool okOnPlayer1, okOnPlayer2;
    bool confirmHeld;
    bool ends;
  } cases[] = {
      {"player 1's OK", 0, true, false, false, true},
      {"player 2's OK does not count for player 1", 0, false, true, false, false},
      {"player 2's OK when listening to player 2", 1, false, true, false, true},
      {"no OK while the confirm key is held", 0, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartRoom("function Nod() NOD() FLP('nodded') end\n");
    Entity* p2 = game->player2.lock().get();
    ASSERT_NE(p2, nullptr);
    game->events.playerIndex = c.playerIndex;
    Queue(L"Nod");
    Frames(1);
    ASSERT_EQ(game->events.waitKey, 1);
    EXPECT_EQ(hero->heldBits & 0x50u, 0x50u);  // OK and jump held by the wait
    game->events.confirmHeld = c.confirmHeld ? 1 : 0;
    // Pressed anew, as the reader gives it once the key was released since the wait took it.
    const auto press = [](Entity* e, uint32_t bits) {
      e->heldBits &= ~bits;
      e->inputBits = bits;
    };
    press(hero, c.okOnPlayer1 ? kOk : 0);
    press(p2, c.okOnPlayer2 ? kOk : 0);
    Frames(1);
    EXPECT_EQ(Flag(L"nodded"), c.ends);
    if (c.confirmHeld) {
      // Released once, pressed again: now it counts.
      hero->inputBits = 0;
      Frames(1);
      EXPECT_FALSE(Flag(L"nodded"));
      press(hero, kOk);
      Frames(1);
      EXPECT_TRUE(Flag(L"nodded"));
    }
    hero->inputBits = p2->inputBits = 0;
  }
}

TEST_F(EventRunnerTest, KeptBoxStaysUntilTheNextEventEnds) {
  StartRoom(
      "function Keep() TUR() MSG('kept') W99() end\n"
      "function Other() FLP('other') end\n");
  Queue(L"Keep");
  Frames(2);
  ASSERT_TRUE(game->events.queue.empty());
  EXPECT_TRUE(game->msgbox.visible);
  EXPECT_EQ(game->msgbox.text, L"kept");
  EXPECT_FALSE(game->msgbox.instantText);  // only the instant text is switched off
  EXPECT_EQ(game->events.keepBox, 1);
  Queue(L"Other");
  EXPECT_EQ(game->events.keepBox, 0);  // queuing another event clears the keep flag
  EXPECT_TRUE(game->msgbox.visible);
  Frames(1);
  EXPECT_TRUE(Flag(L"other"));
  EXPECT_FALSE(game->msgbox.visible);
  EXPECT_EQ(game->msgbox.text, L"");
}

TEST_F(EventRunnerTest, FadesResumeInTheFirstStepAfterTheFadeEnds) {
  // Pattern 5 moves one step an update: a fade in from 15 to 0 takes 15 updates, a fade out from
  // 0 to 16 takes 16; the update of the command counts as the first.
  struct Case {
    const char* command;
    int framesUntilResume;
    bool shownAfter;
  } cases[] = {{"FAI()", 16, true}, {"FAO(5)", 17, false}, {"FAI(5)", 16, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    StartRoom(std::string("function F() ") + c.command + " FLP('done') end\n");
    Queue(L"F");
    Frames(c.framesUntilResume - 1);
    EXPECT_FALSE(Flag(L"done"));
    EXPECT_FALSE(game->fade.Running());
    Frames(1);
    EXPECT_TRUE(Flag(L"done"));
    EXPECT_EQ(game->fade.shown, c.shownAfter);
    EXPECT_EQ(game->fade.kind, 5);
  }
}

TEST_F(EventRunnerTest, StandingWaitEndsWhenThePlayersStand) {
  struct Case {
    const char* name;
    bool player1, player1Stands;
    const wchar_t* player2Type;  // nullptr: no player 2
    bool player2Stands;
    bool ends;
  } cases[] = {
      {"player 1 stands, player 2 is null", true, true, L"null", false, true},
      {"player 1 in the air", true, false, L"null", false, false},
      {"player 2 in the air", true, true, L"friend", false, false},
      {"both stand", true, true, L"friend", true, true},
      {"no player 2", true, true, nullptr, false, true},
      {"no player 1", false, false, L"friend", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartRoom("function Stand() PRI() WAS() FLP('stood') end\n");
    Queue(L"Stand");
    game->events.Step();
    ASSERT_EQ(game->events.waitStanding, 1);
    EXPECT_EQ(game->events.freezeWorld, 0);  // WAS lets the world run
    std::shared_ptr<Entity> p2;
    if (c.player2Type != nullptr) p2 = game_test::MakePlain(c.player2Type);
    game->player2 = p2;
    if (!c.player1) game->player1.reset();
    hero->collision.blockedBottom = c.player1Stands ? 1 : 0;
    if (p2) p2->collision.blockedBottom = c.player2Stands ? 1 : 0;
    game->ReleaseLandingWait();
    game->events.Step();
    EXPECT_EQ(Flag(L"stood"), c.ends);
  }
}

TEST_F(EventRunnerTest, WorldAndKeyLocksHoldWhileTheirEventRuns) {
  StartRoom(
      "function Freeze() PRI() WAI(2) end\n"
      "function Lock() PRI() KEY() WAI(2) end\n"
      "function Free() KEY(false) WAI(2) end\n");
  struct Case {
    const wchar_t* event;
    bool frozen, locked;
  } cases[] = {{L"Freeze", true, false}, {L"Lock", false, true}, {L"Free", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.event)));
    Queue(c.event);
    Frames(1);
    EXPECT_EQ(game->WorldHeld(), c.frozen);
    EXPECT_EQ(EventRunner::ServiceIsPlayerInputLocked(&game->events), c.locked);
    Frames(3);  // ended: both locks are lifted
    EXPECT_TRUE(game->events.queue.empty());
    EXPECT_FALSE(game->WorldHeld());
    EXPECT_FALSE(EventRunner::ServiceIsPlayerInputLocked(&game->events));
  }
}

// Map changes: the room's events go to the map "hall", whose "Arrive" sets a flag.
class MapChangeTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    WriteMap(L"hall", "function Arrive() FLP('arrived') end\n");
    StartRoom(
        "function Go() TRA('hall', 'Arrive', 10, 5) end\n"
        "function GoYield() TRA('hall', 'Arrive', 10, 5) WAI(3) FLP('after') end\n"
        "function GoForever() TRA('hall', 'Arrive', 10, 5) while true do WAI(1) end end\n"
        "function GoError() TRA('hall', 'Arrive', 10, 5) error('after the change') end\n"
        "function GoLater() WAI(2) TRA('hall', 'Arrive', 10, 5) end\n"
        "function GoKeep() TRA('hall', 'Arrive', 7, 1, 0, 3) end\n"
        "function GoKeepRow() TRA('hall', 'Arrive', 7, 1, 1, 2) end\n"
        "function Other() FLP('other') end\n");
  }
};

TEST_F(MapChangeTest, FourArgumentsLoadTheMapAndRunTheEventInTheSameFrame) {
  Queue(L"Go");
  Frames(1);
  EXPECT_EQ(game->map.GetFileName(), L"hall");
  EXPECT_TRUE(Flag(L"arrived"));
  EXPECT_TRUE(game->events.queue.empty());
  // The centre of tile (10, 5).
  EXPECT_EQ(hero->x, 168.0f);
  EXPECT_EQ(hero->y, 88.0f);
  EXPECT_EQ(hero->cancelCheck, 1);
  // The camera was snapped: snapping again moves it by less than a pixel.
  const float x = game->camera.X();
  EXPECT_LT(std::fabs(game->camera.Snap() - x), 1.0f);
  EXPECT_EQ(BoxCount(), 0u) << Text(0);
}

TEST_F(MapChangeTest, SixArgumentsKeepTheEventPlayersOffsetAlongTheAxis) {
  struct Case {
    const wchar_t* event;
    float startX, startY;
    float x, y;
  } cases[] = {
      // 4 px right of column 3's centre arrives 4 px right of tile (7, 1)'s centre.
      {L"GoKeep", 3 * 16 + 8 + 4, 40, 7 * 16 + 8 + 4, 1 * 16 + 8},
      // 3 px above row 2's centre arrives 3 px above tile (7, 1)'s centre.
      {L"GoKeepRow", 100, 2 * 16 + 8 - 3, 7 * 16 + 8, 1 * 16 + 8 - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.event)));
    game->StartStage(L"Room");
    hero = game->player1.lock().get();
    hero->x = hero->prevX = c.startX;
    hero->y = hero->prevY = c.startY;
    game->lastCheckPlayer = 0;
    Queue(c.event);
    Frames(1);
    EXPECT_EQ(game->map.GetFileName(), L"hall");
    EXPECT_EQ(hero->x, c.x);
    EXPECT_EQ(hero->y, c.y);
    // Player 2 (not the event's player) goes to the tile's centre.
    Entity* p2 = game->player2.lock().get();
    EXPECT_EQ(p2->x, 7 * 16 + 8);
    EXPECT_EQ(p2->y, 1 * 16 + 8);
  }
}

TEST_F(MapChangeTest, AYieldOrAnErrorAfterTheChangeStillChangesTheMap) {
  struct Case {
    const wchar_t* event;
    const wchar_t* flag;   // also set by the old event, or nullptr
    size_t boxes;
  } cases[] = {{L"GoYield", L"after", 0}, {L"GoError", nullptr, 1}, {L"GoForever", nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.event)));
    game->StartStage(L"Room");
    hero = game->player1.lock().get();
    game->flags.clear();
    const size_t before = BoxCount();
    Queue(c.event);
    Frames(1);
    EXPECT_EQ(game->map.GetFileName(), L"hall");
    EXPECT_TRUE(Flag(L"arrived"));
    if (c.flag != nullptr) {
      EXPECT_TRUE(Flag(c.flag));
    }
    EXPECT_EQ(hero->x, 168.0f);
    ASSERT_EQ(BoxCount() - before, c.boxes);
    if (c.boxes == 1) {
      EXPECT_EQ(Caption(before), L"脚本发生错误room");
      EXPECT_NE(Text(before).find(L"after the change"), std::wstring::npos) << Text(before);
    }
    EXPECT_TRUE(game->events.queue.empty());
  }
}

TEST_F(MapChangeTest, TheRenamedEventStartsEvenWhenAnotherWasQueuedMeanwhile) {
  Queue(L"GoLater");
  Frames(1);
  Queue(L"Other");  // newer than GoLater's entry
  Frames(3);
  EXPECT_EQ(game->map.GetFileName(), L"hall");
  EXPECT_TRUE(Flag(L"arrived"));
  // The room's own event ran there, before the change: none is left for the hall's script.
  EXPECT_TRUE(Flag(L"other"));
  EXPECT_TRUE(game->events.queue.empty());
}

// Errors and interrupted events: each event runs on its own thread of the map's state.
class ScriptErrorTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    StartRoom(
        "function Bad() error('broken sign') end\n"
        "function BadValue() error({}) end\n"
        "function BadNumber() error(42) end\n"
        "function Good() FLP('good') end\n"
        "function Wait() NOD() FLP('nodded') end\n");
  }
};

TEST_F(ScriptErrorTest, AFailedEventShowsItsBoxAndTheNextEventRuns) {
  struct Case {
    const wchar_t* event;
    const wchar_t* text;  // a part of the error text
  } cases[] = {
      {L"Bad", L"broken sign"},
      {L"BadNumber", L"42"},
      {L"BadValue", L"table: "},
      {L"Missing", L"attempt to call a nil value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.event)));
    game->flags.clear();
    const size_t before = BoxCount();
    Queue(c.event);
    Frames(1);
    ASSERT_EQ(BoxCount(), before + 1);
    EXPECT_EQ(Caption(before), L"脚本发生错误room");
    EXPECT_NE(Text(before).find(c.text), std::wstring::npos) << Text(before);
    EXPECT_EQ(Box(before).icon, win32::MsgIcon::Warning);
    EXPECT_TRUE(game->events.queue.empty());
    Queue(L"Good");
    Frames(1);
    EXPECT_TRUE(Flag(L"good"));
  }
}

TEST_F(ScriptErrorTest, ClearedAbortedOrReloadedWaitsLeaveTheNextEventRunningItsOwnFunction) {
  struct Case {
    const char* name;
    void (*interrupt)(MyGame&);
  } cases[] = {
      {"Clear", [](MyGame& g) { g.events.Clear(); }},
      {"AbortEvent", [](MyGame& g) { g.events.AbortEvent(); }},
      {"the map's state replaced", [](MyGame& g) { g.ReloadMap(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->flags.clear();
    Queue(L"Wait");
    Frames(1);
    ASSERT_EQ(game->events.waitKey, 1);
    c.interrupt(*game);
    game->events.waitKey = 0;
    Frames(1);  // a replaced state's thread is dropped, never resumed
    EXPECT_TRUE(game->events.queue.empty());
    Queue(L"Good");
    Frames(1);
    EXPECT_TRUE(Flag(L"good"));
    EXPECT_FALSE(Flag(L"nodded"));
    EXPECT_EQ(BoxCount(), 0u) << Text(0);
  }
}

TEST_F(ScriptErrorTest, LanguageScriptsRunWhileAnEventWaits) {
  std::filesystem::create_directories(dir_ / "data" / "language" / "en");
  std::ofstream(dir_ / "data" / "language" / "en" / "global.lua") << "reloads = (reloads or 0) + 1\n";
  game->map.SetLanguage(L"en");
  Queue(L"Wait");
  Frames(1);
  game->ReloadLanguage();  // runs the language scripts in the map's state
  EXPECT_EQ(Eval("reloads"), "1");
  hero->heldBits &= ~kOk;  // released since the wait took it, pressed anew
  hero->inputBits = kOk;
  Frames(1);
  EXPECT_TRUE(Flag(L"nodded"));
  hero->inputBits = 0;
  Queue(L"Good");
  Frames(1);
  EXPECT_TRUE(Flag(L"good"));
  EXPECT_EQ(BoxCount(), 0u) << Text(0);
}

TEST_F(EventRunnerTest, TextHoldsTheEventUntilItIsTyped) {
  StartRoom(
      "function Ten() MSG('0123456789') FLP('typed') end\n"
      "function Instant() TUR() MSG('0123456789') FLP('typed') end\n");
  // Delay 5: the first character in the box's 6th update, then one every fifth, the tenth in the
  // 51st; that update still holds the runner one step (wait 1), so the event goes on two steps
  // after it.
  Queue(L"Ten");
  Frames(50);
  EXPECT_EQ(game->msgbox.typePos, 9);
  Frames(1);
  EXPECT_EQ(game->msgbox.typePos, 10);
  EXPECT_FALSE(Flag(L"typed"));
  Frames(1);
  EXPECT_FALSE(Flag(L"typed"));
  Frames(1);
  EXPECT_TRUE(Flag(L"typed"));
  // Instant text: typed in the frame it is added, the event goes on in the next.
  game->flags.clear();
  Queue(L"Instant");
  Frames(1);
  EXPECT_TRUE(game->msgbox.TypingDone());
  EXPECT_FALSE(Flag(L"typed"));
  Frames(1);
  EXPECT_TRUE(Flag(L"typed"));
}

}  // namespace

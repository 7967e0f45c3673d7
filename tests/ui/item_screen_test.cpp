// The inventory and mission screens with scripted input: the toggle, the pages, the two players'
// cursors, grabs and skill swaps, and the item, skill and mission events in the sub-instances.
#include <functional>

#include "tests/ui/item_fixture.h"

namespace {

using item_test::ItemFixture;
using item_test::Sounds;
namespace keys_ = item_keys;

class ItemScreenTest : public ItemFixture {
 protected:
  // Opens the screen and lets the descriptions start.
  void Open() {
    Toggle();
    ASSERT_TRUE(items().open);
  }
  GameMsgbox& box(int i) { return sub(i).msgbox; }
  int Selects() { return int(std::count(Sounds().begin(), Sounds().end(), L"YNJSelect")); }
};

TEST_F(ItemScreenTest, InventoryKeyOpensAndCloses) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool startOpen;
    int player;  // who presses
    bool open;   // afterwards
  } cases[] = {
      {"opens", [] {}, false, 0, true},
      {"closes", [] {}, true, 0, false},
      {"not enabled", [this] { items().enabled = false; }, false, 0, false},
      {"main event running", [this] { Queue(L"Busy"); }, false, 0, false},
      {"closes during a main event", [this] { Queue(L"Busy"); }, true, 0, false},
      {"sub-instance 1 frozen", [this] { sub(0).events.freezeWorld = 1; }, false, 0, false},
      {"sub-instance 2 frozen, open", [this] { sub(1).events.freezeWorld = 1; }, true, 0, true},
      {"sub-instance 2 key-locked", [this] { sub(1).events.lockPlayerKeys = 1; }, false, 0,
       false},
      {"player 2 alone is not asked", [] {}, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->StartStage(L"Room");
    items().enabled = true;
    if (c.startOpen) Open();
    c.setup();
    Toggle(c.player);
    EXPECT_EQ(items().open, c.open);
    sub(0).events.freezeWorld = sub(1).events.freezeWorld = 0;
    sub(0).events.lockPlayerKeys = sub(1).events.lockPlayerKeys = 0;
  }
  // With two players, player 2's key toggles too; an AI-driven player 2 takes no part.
  StartDuo();
  Toggle(1);
  EXPECT_TRUE(items().open);
  Toggle(1);
  EXPECT_FALSE(items().open);
  mainPlayer(1).aiEnabled = 1;
  Toggle(1);
  EXPECT_FALSE(items().open);
  // The key acts once per press.
  mainPlayer(0).inputBits = keys_::kInventory;
  Frames(3);
  EXPECT_TRUE(items().open);
}

TEST_F(ItemScreenTest, ClosingStopsTheScriptsAndDropsTheGrabs) {
  StartDuo();
  Hold(0, L"gem", 1);
  Hold(1, L"slow", 1);
  items().cursorX2 = 1;
  items().page = 0;
  Open();
  Frames(2);
  EXPECT_TRUE(box(0).visible);
  EXPECT_EQ(Queued(1), L"Slow");
  items().grabX1 = 2, items().grabY1 = 1, items().grabX2 = 4, items().grabY2 = 0;
  items().skillGrab1 = 3, items().skillGrab2 = 1;
  items().cursorX1 = 6;
  Toggle();
  EXPECT_FALSE(items().open);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(sub(i).events.queue.empty());
    EXPECT_EQ(sub(i).events.keepBox, 0);
    EXPECT_FALSE(box(i).visible);
    EXPECT_TRUE(box(i).text.empty());
  }
  EXPECT_EQ(items().grabX1, -1);
  EXPECT_EQ(items().grabY1, -1);
  EXPECT_EQ(items().grabX2, -1);
  EXPECT_EQ(items().grabY2, -1);
  EXPECT_EQ(items().skillGrab1, -1);
  EXPECT_EQ(items().skillGrab2, -1);
  EXPECT_EQ(items().cursorX1, 6);  // cursors stay for the next opening
  EXPECT_EQ(items().cursorX2, 1);
}

TEST_F(ItemScreenTest, PlayerOneCursorWalksTheGridAndTheSkillBar) {
  struct Case {
    int zone, x, y, skill;
    uint32_t key;
    int zoneAfter, xAfter, yAfter, skillAfter;
  } cases[] = {
      {0, 0, 0, -1, keys_::kLeft, 0, 8, 0, -1},
      {0, 8, 1, -1, keys_::kRight, 0, 0, 1, -1},
      {0, 4, 2, -1, keys_::kLeft, 0, 3, 2, -1},
      {0, 3, 1, -1, keys_::kUp, 0, 3, 0, -1},
      {0, 3, 1, -1, keys_::kDown, 0, 3, 2, -1},
      {0, 3, 0, -1, keys_::kUp, 1, -1, -1, 4},
      {0, 3, 2, -1, keys_::kDown, 1, -1, -1, 4},
      {0, 0, 0, -1, keys_::kUp, 1, -1, -1, 0},
      {0, 7, 2, -1, keys_::kDown, 1, -1, -1, 5},
      {1, -1, -1, 4, keys_::kDown, 0, 3, 0, -1},
      {1, -1, -1, 4, keys_::kUp, 0, 3, 2, -1},
      {1, -1, -1, 2, keys_::kUp, 0, 1, 2, -1},
      {1, -1, -1, 0, keys_::kLeft, 1, -1, -1, 5},
      {1, -1, -1, 5, keys_::kRight, 1, -1, -1, 0},
      {1, -1, -1, 3, keys_::kRight, 1, -1, -1, 4},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zone << " " << c.x << "," << c.y << " " << c.skill
                                    << " key " << c.key);
    items().zone1 = c.zone;
    items().cursorX1 = c.x;
    items().cursorY1 = c.y;
    items().skillCursor1 = c.skill;
    items().grabX1 = items().grabY1 = c.zone == 0 ? 1 : -1;
    Tap(keys(0), c.key);
    EXPECT_EQ(items().zone1, c.zoneAfter);
    EXPECT_EQ(items().cursorX1, c.xAfter);
    EXPECT_EQ(items().cursorY1, c.yAfter);
    EXPECT_EQ(items().skillCursor1, c.skillAfter);
    // Entering the skill bar drops the grab.
    if (c.zoneAfter == 1) {
      EXPECT_EQ(items().grabX1, -1);
    }
    EXPECT_EQ(items().skillGrab1, -1);
  }
}

TEST_F(ItemScreenTest, ColumnAndSkillTablesOfBothPlayers) {
  const int skillOfColumn[2][9] = {{0, 1, 3, 4, 5, 5, 5, 5, 5}, {0, 0, 0, 0, 0, 1, 2, 4, 5}};
  const int columnOfSkill[2][6] = {{0, 1, 1, 2, 3, 3}, {5, 5, 6, 7, 7, 8}};
  for (int player : {0, 1}) {
    SCOPED_TRACE(player);
    for (int column = 0; column < 9; ++column) {
      EXPECT_EQ(ItemSystem::SkillForColumn(player, column), skillOfColumn[player][column]);
    }
    for (int slot = 0; slot < 6; ++slot) {
      EXPECT_EQ(ItemSystem::ColumnForSkill(player, slot), columnOfSkill[player][slot]);
    }
    EXPECT_EQ(ItemSystem::SkillForColumn(player, -1), 0);
    EXPECT_EQ(ItemSystem::ColumnForSkill(player, -1), 0);
  }
  // Player 2 walks through its own table.
  StartDuo();
  Open();
  items().cursorX2 = 5, items().cursorY2 = 0;
  Tap(keys(1), keys_::kUp);
  EXPECT_EQ(items().zone2, 1);
  EXPECT_EQ(items().skillCursor2, 1);
  items().skillCursor2 = 2;
  Tap(keys(1), keys_::kDown);
  EXPECT_EQ(items().zone2, 0);
  EXPECT_EQ(items().cursorX2, 6);
  EXPECT_EQ(items().cursorY2, 0);
  // Player 1 did not move.
  EXPECT_EQ(items().cursorX1, 0);
  EXPECT_EQ(items().zone1, 0);
}

TEST_F(ItemScreenTest, PickingUpAndDroppingExchangesTwoSlotsCompletely) {
  Hold(11, L"gem", 3);  // column 2, row 1
  Hold(5, L"key", 1);   // column 5, row 0
  items().slots[11].locked = true;
  Open();
  Entity* gemIcon = items().slots[11].icon.lock().get();
  Entity* keyIcon = items().slots[5].icon.lock().get();
  ASSERT_NE(gemIcon, nullptr);
  ASSERT_NE(keyIcon, nullptr);
  items().cursorX1 = 2, items().cursorY1 = 1;
  Tap(keys(0), keys_::kCancel);
  EXPECT_EQ(items().grabX1, 2);
  EXPECT_EQ(items().grabY1, 1);
  EXPECT_EQ(Selects(), 0);  // picking up is silent
  items().cursorX1 = 5, items().cursorY1 = 0;
  Tap(keys(0), keys_::kCancel);
  EXPECT_EQ(items().grabX1, -1);
  EXPECT_EQ(items().grabY1, -1);
  const InventorySlot& to = items().slots[5];
  const InventorySlot& from = items().slots[11];
  EXPECT_EQ(to.id, L"gem");
  EXPECT_EQ(to.count, 3);
  EXPECT_TRUE(to.locked);
  EXPECT_EQ(to.icon.lock().get(), gemIcon);
  EXPECT_EQ(from.id, L"key");
  EXPECT_EQ(from.count, 1);
  EXPECT_FALSE(from.locked);
  EXPECT_EQ(from.icon.lock().get(), keyIcon);
  EXPECT_EQ(Selects(), 1);
  // The cursor's new item describes itself: the gem twice, once on (2, 1) after the pick-up
  // (the runner was idle) and once on (5, 0) after the drop.
  EXPECT_EQ(sub(0).events.itemSlot, 5);
  EXPECT_EQ(Runs(0, "GemText"), 2);
  // Dropping on the picked-up slot itself changes nothing but still drops.
  Tap(keys(0), keys_::kCancel);
  Tap(keys(0), keys_::kCancel);
  EXPECT_EQ(items().grabX1, -1);
  EXPECT_EQ(items().slots[5].id, L"gem");
  EXPECT_EQ(Selects(), 2);
}

TEST_F(ItemScreenTest, TwoPlayersBlockEachOthersSlots) {
  struct Case {
    const char* name;
    int actor;
    int c1x, c1y, g1x, g1y, c2x, c2y, g2x, g2y;
    int grabXAfter;    // the actor's grab column afterwards
    bool exchanged;    // slots 1 and 6 exchanged
  } cases[] = {
      {"pick up", 0, 1, 0, -1, -1, 4, 0, -1, -1, 1, false},
      {"on the other's cursor", 0, 1, 0, -1, -1, 1, 0, -1, -1, -1, false},
      {"player 2 on player 1's cursor", 1, 1, 0, -1, -1, 1, 0, -1, -1, -1, false},
      {"on the other's grab", 0, 4, 0, -1, -1, 2, 0, 4, 0, -1, false},
      {"own grab under the other's cursor", 0, 6, 0, 1, 0, 1, 0, -1, -1, 1, false},
      {"drop", 0, 6, 0, 1, 0, 4, 0, -1, -1, -1, true},
      {"player 2 drops", 1, 0, 0, -1, -1, 6, 0, 1, 0, -1, true},
  };
  StartDuo();
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hold(1, L"gem", 2);
    Hold(6, L"key", 1);
    items().cursorX1 = c.c1x, items().cursorY1 = c.c1y;
    items().grabX1 = c.g1x, items().grabY1 = c.g1y;
    items().cursorX2 = c.c2x, items().cursorY2 = c.c2y;
    items().grabX2 = c.g2x, items().grabY2 = c.g2y;
    Tap(keys(c.actor), keys_::kCancel);
    EXPECT_EQ(c.actor == 0 ? items().grabX1 : items().grabX2, c.grabXAfter);
    EXPECT_EQ(items().slots[1].id, c.exchanged ? L"key" : L"gem");
    EXPECT_EQ(items().slots[6].id, c.exchanged ? L"gem" : L"key");
  }
}

TEST_F(ItemScreenTest, SkillBarEventsAndSwaps) {
  PlayerStatusPanel& panel = game->ui.player1Panel;
  panel.skillId[1] = L"SkillA";
  panel.skillCheckId[1] = L"SkillACheck";
  panel.skillId[3] = L"SkillB";
  panel.skillCheckId[3] = L"SkillBCheck";
  Open();
  items().zone1 = 1;
  items().cursorX1 = items().cursorY1 = -1;
  items().skillCursor1 = 0;
  Tap(keys(0), keys_::kRight);  // slot 1: its description
  Frames(2);
  EXPECT_EQ(Runs(0, "SkillA"), 1);
  Tap(keys(0), keys_::kOk);
  Frames(2);
  EXPECT_EQ(Runs(0, "SkillACheck"), 1);
  // An empty slot hides the box and runs nothing.
  Tap(keys(0), keys_::kRight);
  EXPECT_FALSE(box(0).visible);
  EXPECT_TRUE(sub(0).events.queue.empty());
  // Grab slot 1, walk to slot 3, drop: the panel asks for the swap and the character is told.
  auto& hero1 = static_cast<item_test::ScreenEntity&>(mainPlayer(0));
  items().skillCursor1 = 1;
  Tap(keys(0), keys_::kCancel);
  EXPECT_EQ(items().skillGrab1, 1);
  EXPECT_EQ(Selects(), 0);
  Tap(keys(0), keys_::kRight);
  Tap(keys(0), keys_::kRight);
  EXPECT_EQ(hero1.refreshes, 0);
  Tap(keys(0), keys_::kCancel);
  EXPECT_TRUE(panel.swapRequested);
  EXPECT_EQ(panel.swapSlotA, 3);
  EXPECT_EQ(panel.swapSlotB, 1);
  EXPECT_EQ(hero1.refreshes, 1);
  EXPECT_EQ(items().skillGrab1, -1);
  EXPECT_EQ(Selects(), 1);
  // Slot 3 described itself on arrival and again after the swap.
  EXPECT_EQ(Runs(0, "SkillB"), 2);
}

TEST_F(ItemScreenTest, DescriptionsKeptOrTypedAgain) {
  struct Case {
    const wchar_t* item;
    const char* event;
    bool kept;
  } cases[] = {{L"gem", "GemText", true}, {L"key", "KeyText", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    if (items().open) Toggle();
    Hold(0, c.item, 1);
    Open();
    Frames(8);
    if (c.kept) {
      EXPECT_EQ(Runs(0, c.event), 1);
      EXPECT_TRUE(box(0).visible);
      EXPECT_EQ(box(0).text, L"A gem");
      EXPECT_EQ(sub(0).events.keepBox, 1);
    } else {
      EXPECT_GT(Runs(0, c.event), 2);
    }
    EXPECT_EQ(sub(0).events.itemSlot, 0);
    // Sub-instance 2 has no player: it queued the description but never ran it.
    EXPECT_EQ(Runs(1, c.event), 0);
  }
}

TEST_F(ItemScreenTest, BoxesAndChoicesPerPlayer) {
  Hold(0, L"box", 1);
  Open();
  EXPECT_EQ(box(0).position, 0);
  EXPECT_EQ(sub(0).events.singlePlayer, 0);
  EXPECT_EQ(sub(0).events.playerIndex, 0);
  Toggle();
  StartDuo();
  Hold(0, L"box", 1);
  Open();
  Frames(2);
  EXPECT_EQ(box(0).position, -1);
  EXPECT_EQ(box(1).position, 1);
  EXPECT_EQ(sub(0).events.singlePlayer, 1);
  EXPECT_EQ(sub(1).events.singlePlayer, 1);
  EXPECT_EQ(sub(0).events.playerIndex, 0);
  EXPECT_EQ(sub(1).events.playerIndex, 1);
  EXPECT_EQ(Runs(1, "BoxText"), 1);
  // Player 2 confirms: its check asks; only player 2's own keys answer.
  Tap(keys(1), keys_::kOk);
  Frames(1);
  EXPECT_EQ(Runs(1, "BoxUse"), 1);
  EXPECT_EQ(sub(1).events.waitYesNo, 1);
  Entity& otherInSub2 = *sub(1).player1.lock();
  Tap(otherInSub2, keys_::kOk);
  EXPECT_EQ(sub(1).events.waitYesNo, 1);
  Tap(keys(1), keys_::kRight);
  Tap(keys(1), keys_::kOk);
  EXPECT_EQ(sub(1).events.waitYesNo, 0);
  EXPECT_EQ(Runs(1, "no"), 1);
  EXPECT_EQ(Runs(1, "yes"), 0);
  EXPECT_EQ(Runs(0, "BoxUse"), 0);
}

TEST_F(ItemScreenTest, SwitchingPages) {
  Hold(0, L"gem", 1);
  Run("MSA('m1') MSA('m2') MSA('m3')");
  Open();
  Frames(3);
  ASSERT_TRUE(box(0).visible);
  // No event runs: both boxes are hidden and the missions page describes its cursor's mission.
  Tap(mainPlayer(0), keys_::kPageForward);
  EXPECT_EQ(items().page, 1);
  EXPECT_FALSE(box(0).visible);
  EXPECT_TRUE(box(0).text.empty());
  EXPECT_FALSE(box(1).visible);
  EXPECT_EQ(Runs(0, "M1Text"), 1);
  // Back and forward both wrap between the two pages.
  Tap(mainPlayer(0), keys_::kPageBack);
  EXPECT_EQ(items().page, 0);
  Tap(mainPlayer(0), keys_::kPageBack);
  EXPECT_EQ(items().page, 1);
  // A running event goes on at once: the slow text is not typed, the key wait comes next frame.
  Toggle();
  Hold(0, L"slow", 1);
  items().page = 0;
  Run("MSD()");
  Open();
  ASSERT_EQ(Queued(0), L"Slow");
  EXPECT_EQ(sub(0).events.waitKey, 0);
  Tap(mainPlayer(0), keys_::kPageForward);
  EXPECT_EQ(Queued(0), L"Slow");
  EXPECT_EQ(sub(0).events.waitFrames, 0);
  Frames(1);
  EXPECT_EQ(sub(0).events.waitKey, 1);
  // A frozen sub-instance holds the page keys and its player's cursor.
  sub(0).events.freezeWorld = 1;
  Tap(mainPlayer(0), keys_::kPageForward);
  EXPECT_EQ(items().page, 1);
  sub(0).events.freezeWorld = 0;
}

TEST_F(ItemScreenTest, MissionCursor) {
  Run("MSA('m1') MSA('m2') MSA('m3')");
  items().page = 1;
  Open();
  Frames(1);
  EXPECT_EQ(Runs(0, "M1Text"), 1);
  Tap(keys(0), keys_::kUp);
  EXPECT_EQ(items().missionCursor1, 2);
  Frames(1);
  EXPECT_EQ(Runs(0, "M3Text"), 1);
  Tap(keys(0), keys_::kDown);
  EXPECT_EQ(items().missionCursor1, 0);
  Tap(keys(0), keys_::kDown);
  EXPECT_EQ(items().missionCursor1, 1);
  Frames(2);
  Tap(keys(0), keys_::kUp);
  Frames(2);
  Tap(keys(0), keys_::kOk);
  Frames(1);
  EXPECT_EQ(Runs(0, "M1Check"), 1);
  // Removing the selected last mission moves the cursor up one.
  items().missionCursor1 = 2;
  Run("MSD('m3')");
  EXPECT_EQ(items().missionCursor1, 1);
  // Left, right and cancel do nothing but are taken.
  Tap(keys(0), keys_::kLeft | keys_::kRight | keys_::kCancel);
  EXPECT_EQ(keys(0).heldBits & (keys_::kLeft | keys_::kRight | keys_::kCancel),
            keys_::kLeft | keys_::kRight | keys_::kCancel);
  EXPECT_EQ(items().missionCursor1, 1);
  // No mission: the cursor goes to 0 and nothing is described.
  Run("MSD()");
  Frames(1);
  EXPECT_EQ(items().missionCursor1, 0);
  EXPECT_FALSE(box(0).visible);
}

TEST_F(ItemScreenTest, FrozenSubInstanceHoldsItsPlayersCursorOnly) {
  StartDuo();
  Open();
  sub(0).events.lockPlayerKeys = 1;
  Tap(keys(0), keys_::kRight);
  EXPECT_EQ(items().cursorX1, 0);
  sub(0).events.lockPlayerKeys = 0;
  sub(1).events.freezeWorld = 1;
  keys(0).inputBits = keys_::kRight;
  keys(1).inputBits = keys_::kRight;
  Frames(1);
  EXPECT_EQ(items().cursorX1, 1);
  EXPECT_EQ(items().cursorX2, 0);
  sub(1).events.freezeWorld = 0;
}

TEST_F(ItemScreenTest, LockOfTheRunningItemEventsSlot) {
  Hold(4, L"gem", 1);
  items().cursorX1 = 4;
  Open();
  Frames(2);
  EXPECT_FALSE(items().slots[4].locked);
  Tap(keys(0), keys_::kOk);
  Frames(1);
  EXPECT_EQ(Runs(0, "GemUse"), 1);
  EXPECT_EQ(sub(0).events.itemSlot, 4);
  EXPECT_TRUE(items().slots[4].locked);
  // A main-map event runs no item: "LOC" there addresses no slot.
  Hold(0, L"key", 1);
  ASSERT_EQ(game->events.itemSlot, -1);
  Run("LOC(true) r = LOC()");
  EXPECT_EQ(Eval("r"), "false");
  EXPECT_FALSE(items().slots[0].locked);
}

TEST_F(ItemScreenTest, SelectionsOutsideTheListsHideTheBox) {
  Hold(9, L"gem", 1);  // column 0 of row 1: a wrong index would find it
  Run("MSA('m1')");
  struct Case {
    const char* name;
    int page, zone, x, y, skill, mission;
  } cases[] = {
      {"column 9", 0, 0, 9, 0, -1, 0},
      {"column -1", 0, 0, -1, 1, -1, 0},
      {"row 3", 0, 0, 0, 3, -1, 0},
      {"skill 6", 0, 1, -1, -1, 6, 0},
      {"empty skill", 0, 1, -1, -1, 2, 0},
      {"mission 1 of 1", 1, 0, 0, 0, -1, 1},
      {"mission -1", 1, 0, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (items().open) Toggle();
    items().page = c.page;
    items().zone1 = c.zone;
    items().cursorX1 = c.x, items().cursorY1 = c.y;
    items().skillCursor1 = c.skill;
    items().missionCursor1 = c.mission;
    Open();
    Frames(2);
    EXPECT_FALSE(box(0).visible);
    EXPECT_TRUE(sub(0).events.queue.empty());
  }
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(ItemScreenTest, ScreenInputIsReadIntoTheSubInstancesOfThePlayersTakingPart) {
  struct Case {
    const char* name;
    const wchar_t* stage;
    bool ai;
    std::vector<MyGame*> polled;
  } cases[] = {
      {"one player", L"Room", false, {items().subGame1.get()}},
      {"two players", L"Duo", false, {items().subGame1.get(), items().subGame2.get()}},
      {"player 2 AI-driven", L"Duo", true, {items().subGame1.get()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->StartStage(c.stage);
    mainPlayer(1).aiEnabled = c.ai ? 1 : 0;
    std::vector<MyGame*> polled;
    items().ReadScreenInput([&polled](MyGame& g) { polled.push_back(&g); });
    EXPECT_EQ(polled, c.polled);
  }
}

TEST_F(ItemScreenTest, ScreenPlaceAndBlink) {
  // 20 × 22 tiles of 16 pixels at scale 2 in an 800 × 600 window.
  view.width = 800.0f;
  view.height = 600.0f;
  view.scale = 2.0f;
  Frames(1);
  EXPECT_EQ(items().screenX, 80.0f);   // (800 - 640) / 2
  EXPECT_EQ(items().screenY, -52.0f);  // (600 - 704) / 2
  // The blink restarts at 16 when it reaches 0, and only while the screen is open: the phase
  // flips every 16 updates.
  EXPECT_EQ(items().blinkCounter, 0);
  Open();
  EXPECT_EQ(items().blinkCounter, 16);
  EXPECT_TRUE(items().blinkPhase);
  Frames(15);
  EXPECT_EQ(items().blinkCounter, 1);
  EXPECT_TRUE(items().blinkPhase);
  Frames(1);
  EXPECT_EQ(items().blinkCounter, 16);
  EXPECT_FALSE(items().blinkPhase);
}

TEST_F(ItemScreenTest, EventNamesThatAreNoFunctionAreTheRunnersToReport) {
  Hold(0, L"lost", 1);
  Open();
  ASSERT_GE(BoxCount(), 1u);
  EXPECT_EQ(Caption(0), L"脚本发生错误sys");
  // The screen goes on.
  Tap(keys(0), keys_::kRight);
  EXPECT_EQ(items().cursorX1, 1);
}

}  // namespace

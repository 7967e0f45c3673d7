// Items and missions through the scripts of a running game: registrations, adding, removing,
// replacing, the shown item, the item services, the icons and the holdings through a save.
#include "tests/ui/item_fixture.h"

namespace {

using item_test::ItemFixture;

class ItemHoldingsTest : public ItemFixture {
 protected:
  // The text without line breaks and the indentation after them.
  static std::string Compact(const std::string& text) {
    std::string out;
    bool lineStart = false;
    for (char ch : text) {
      if (ch == '\n' || ch == '\r') {
        lineStart = true;
        continue;
      }
      if (lineStart && (ch == ' ' || ch == '\t')) continue;
      lineStart = false;
      out += ch;
    }
    return out;
  }
  // "id:count" of every slot that is not new, in slot order, e.g. "0 gem:2, 5 key:1".
  std::string Holdings() {
    std::string out;
    for (size_t i = 0; i < items().slots.size(); ++i) {
      const InventorySlot& s = items().slots[i];
      if (s.id.empty() || s.id == L"null") continue;
      if (!out.empty()) out += ", ";
      out += std::to_string(i) + " " + std::string(s.id.begin(), s.id.end()) + ":" +
             std::to_string(s.count);
    }
    return out;
  }
};

TEST_F(ItemHoldingsTest, AddingItemsFollowsStackingAndTheFirstFreeSlot) {
  struct Case {
    const char* name;
    std::vector<std::tuple<int, const wchar_t*, int>> before;  // slot, id, count
    const char* chunk;                                         // sets r
    const char* result;
    const char* holdings;
  } cases[] = {
      // A stackable item adds to the slot that holds it, although slot 0 is free.
      {"stack", {{5, L"gem", 3}}, "r = ITP('gem', 2)", "5", "5 gem:5"},
      {"stack default count", {{5, L"gem", 3}}, "r = ITP('gem')", "4", "5 gem:4"},
      // An emptied slot keeps its id and is refilled by the same stackable item.
      {"refill", {{5, L"gem", 3}, {2, L"key", 1}}, "ITS('gem') r = ITP('gem', 4)", "4",
       "2 key:1, 5 gem:4"},
      {"removed", {{5, L"gem", 3}}, "r = ITS('gem')", "0", "5 gem:0"},
      {"removed -1", {{5, L"gem", 3}}, "r = ITS('gem', -1)", "0", "5 gem:0"},
      {"removed 2", {{5, L"gem", 3}}, "r = ITS('gem', 2)", "1", "5 gem:1"},
      {"removed more than held", {{5, L"gem", 3}}, "r = ITS('gem', 4)", "0", "5 gem:0"},
      // Only -1 takes everything: another negative count is subtracted as it is.
      {"removed -2", {{5, L"gem", 3}}, "r = ITS('gem', -2)", "5", "5 gem:5"},
      // A non-stackable item takes the first free slot each time.
      {"no stack", {{0, L"gem", 1}}, "ITP('key') r = ITP('key', 3)", "3",
       "0 gem:1, 1 key:1, 2 key:3"},
      {"new stackable", {{1, L"key", 1}}, "r = ITP('gem', 2)", "2", "0 gem:2, 1 key:1"},
      // A negative count is stored as given; a slot at 0 or below counts as free.
      {"negative", {}, "ITP('key', -2) r = ITP('key', 1)", "1", "0 key:1"},
      {"negative stack", {{4, L"gem", 1}}, "r = ITP('gem', -3)", "-2", "4 gem:-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    items().Reset();
    Run(item_test::kGlobal);
    for (const auto& [slot, id, count] : c.before) Hold(slot, id, count);
    Run(c.chunk);
    EXPECT_EQ(Eval("r"), c.result);
    EXPECT_EQ(Holdings(), c.holdings);
  }
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(ItemHoldingsTest, AFullInventoryTakesNoNewItemSilently) {
  for (int i = 0; i < kInventorySlots; ++i) Hold(i, L"key", 1);
  Run("r = ITP('key') g = ITP('gem', 2)");
  EXPECT_EQ(Eval("r"), "0");
  EXPECT_EQ(Eval("g"), "0");
  for (const InventorySlot& slot : items().slots) EXPECT_EQ(slot.id, L"key");
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(ItemHoldingsTest, UnregisteredIdsShowTheirBoxAndChangeNothing) {
  Hold(3, L"gem", 2);
  Run("MSA('m1')");
  struct Case {
    const char* chunk;
    const wchar_t* text;
    const wchar_t* caption;
  } cases[] = {
      {"ITP('ghost', 2)", L"物品ghost未注册", L"添加物品失败"},
      {"MSA('phantom')", L"任务phantom未注册", L"添加任务失败"},
      {"GIT('ghost')", L"物品ghost未注册", L"展示物品失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    const size_t before = BoxCount();
    Run(c.chunk);
    ASSERT_EQ(BoxCount(), before + 1);
    EXPECT_EQ(Text(before), c.text);
    EXPECT_EQ(Caption(before), c.caption);
    EXPECT_EQ(Holdings(), "3 gem:2");
    ASSERT_EQ(items().activeMissions.size(), 1u);
    EXPECT_EQ(items().activeMissions.front().id, L"m1");
    EXPECT_FALSE(items().itemShown);
  }
}

TEST_F(ItemHoldingsTest, RegisteringAgainKeepsTheFirstDefinition) {
  Run("RGI('gem', 'other', 'X', 'Y', false) RGM('m1', 'other', 'Other', 'X', 'Y')");
  const ItemDef& gem = items().itemDefs.at(L"gem");
  EXPECT_EQ(gem.iconEntityName, L"icon_gem");
  EXPECT_EQ(gem.functionName, L"GemText");
  EXPECT_TRUE(gem.stackable);
  const MissionDef& m1 = items().missionDefs.at(L"m1");
  EXPECT_EQ(m1.iconEntityName, L"icon_m1");
  EXPECT_EQ(m1.missionName, L"First");
}

TEST_F(ItemHoldingsTest, MissionListAndCursors) {
  struct Case {
    const char* chunk;
    int cursor1, cursor2;  // before the chunk
    const char* list;
    int after1, after2;
  } cases[] = {
      {"MSA('m1') MSA('m2') MSA('m1')", 0, 0, "m1 m2", 0, 0},
      // Removing the last mission pulls the cursors on it up one.
      {"MSA('m1') MSA('m2') MSA('m3') MSD('m3')", 2, 1, "m1 m2", 1, 1},
      {"MSA('m1') MSD('m1')", 0, 0, "", -1, -1},
      {"MSA('m1') MSA('m2') MSD('m1')", 0, 1, "m2", 0, 0},
      {"MSA('m1') MSD('m2')", 0, 0, "m1", 0, 0},
      // Replacing keeps the place; a target that is not registered is kept as it is.
      {"MSA('m1') MSA('m2') MSA('m3') MSR('m2', 'm1')", 1, 2, "m1 m1 m3", 1, 2},
      {"MSA('m1') MSA('m2') MSR('m1', 'elsewhere')", 0, 0, "elsewhere m2", 0, 0},
      {"MSA('m1') MSR('m3', 'm2')", 0, 0, "m1", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    items().activeMissions.clear();
    items().missionCursor1 = c.cursor1;
    items().missionCursor2 = c.cursor2;
    Run(c.chunk);
    std::string list;
    for (const ActiveMission& m : items().activeMissions) {
      if (!list.empty()) list += " ";
      list += std::string(m.id.begin(), m.id.end());
    }
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(items().missionCursor1, c.after1);
    EXPECT_EQ(items().missionCursor2, c.after2);
  }
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(ItemHoldingsTest, IconsFollowTheHoldingsWhileTheScreenIsOpen) {
  Run("ITP('gem', 2) ITP('key') MSA('m1') MSA('m2')");
  Hold(6, L"lost", -1);  // a negative count makes no icon
  Hold(7, L"ghost", 3);  // an id no script registered: kept, no icon
  EXPECT_EQ(items().slots[0].icon.lock(), nullptr);  // no icons while closed
  Toggle();
  ASSERT_TRUE(items().open);
  auto iconType = [](const std::weak_ptr<Entity>& ref) {
    const std::shared_ptr<Entity> e = ref.lock();
    return e ? e->load.name : std::wstring(L"-");
  };
  EXPECT_EQ(iconType(items().slots[0].icon), L"icon_gem");
  EXPECT_EQ(iconType(items().slots[1].icon), L"icon_key");
  EXPECT_EQ(iconType(items().slots[6].icon), L"-");
  EXPECT_EQ(iconType(items().slots[7].icon), L"-");
  EXPECT_EQ(items().itemIcons.size(), 2u);
  EXPECT_EQ(iconType(items().activeMissions.front().icon), L"icon_m1");
  EXPECT_EQ(iconType(items().activeMissions.back().icon), L"icon_m2");
  // The item icons are stepped with the screen; the mission icons are not.
  auto* gemIcon = static_cast<item_test::ScreenEntity*>(items().slots[0].icon.lock().get());
  auto* missionIcon =
      static_cast<item_test::ScreenEntity*>(items().activeMissions.front().icon.lock().get());
  const int steps = gemIcon->steps;
  Frames(3);
  EXPECT_EQ(gemIcon->steps, steps + 3);
  EXPECT_EQ(missionIcon->steps, 0);

  // Emptying a slot removes its icon; refilling it makes a new one. The replaced mission keeps
  // its place and gets the new mission's icon.
  Run("ITS('gem') MSR('m1', 'm3')");
  Frames(1);
  EXPECT_EQ(iconType(items().slots[0].icon), L"-");
  EXPECT_EQ(items().itemIcons.size(), 1u);
  EXPECT_EQ(items().activeMissions.front().id, L"m3");
  EXPECT_EQ(iconType(items().activeMissions.front().icon), L"icon_m3");
  EXPECT_EQ(items().missionIcons.size(), 2u);
  Run("ITP('gem', 5)");
  Frames(1);
  EXPECT_EQ(iconType(items().slots[0].icon), L"icon_gem");
  EXPECT_EQ(items().slots[0].count, 5);
  EXPECT_EQ(items().itemIcons.size(), 2u);
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(ItemHoldingsTest, ShownItemIsSteppedAndHidden) {
  Run("GIT('gem', 3)");
  ASSERT_TRUE(items().itemShown);
  auto* icon = static_cast<item_test::ScreenEntity*>(items().shownIcon.lock().get());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->load.name, L"icon_gem");
  EXPECT_EQ(icon->spawned, 1);
  Frames(2);
  EXPECT_EQ(icon->steps, 2);
  // A second show keeps the first icon stepped; only the newest is the shown one.
  Run("GIT('key')");
  ASSERT_EQ(items().shownIcons.size(), 2u);
  EXPECT_EQ(items().shownIcon.lock()->load.name, L"icon_key");
  Frames(1);
  EXPECT_EQ(icon->steps, 3);
  Run("GIT()");
  EXPECT_FALSE(items().itemShown);
  EXPECT_EQ(items().shownIcons.back()->alive, 0);
  // Not stepped while hidden (the removed icon leaves at the next show's first step).
  Frames(1);
  EXPECT_EQ(icon->steps, 3);
}

TEST_F(ItemHoldingsTest, ServicesOfAPlugInEntity) {
  EngineServiceTable& s = game->services;
  void* ctx = s.GameContext;
  EXPECT_EQ(s.AddItem(ctx, L"gem", 4), 4);
  EXPECT_EQ(s.AddItem(ctx, L"gem", 1), 5);
  EXPECT_EQ(s.GetItemCount(ctx, L"gem"), 5);
  EXPECT_EQ(s.RemoveItem(ctx, L"gem", 2), 3);
  EXPECT_EQ(s.RemoveItem(ctx, L"gem", 7), 0);
  EXPECT_EQ(s.GetItemCount(ctx, L"gem"), 0);
  EXPECT_EQ(items().slots[0].id, L"gem");
  EXPECT_EQ(s.AddItem(ctx, L"gem", 2), 2);  // the same slot again
  EXPECT_EQ(s.GetItemCount(ctx, L"none"), 0);
  EXPECT_EQ(s.RemoveItem(ctx, L"none", 1), 0);
  EXPECT_EQ(Holdings(), "0 gem:2");
}

TEST_F(ItemHoldingsTest, ResetEmptiesEverythingButTheMissionCursors) {
  Run("ITP('gem', 2) MSA('m1') GIT('gem')");
  Toggle();
  items().slots[0].locked = true;
  items().cursorX1 = 4;
  items().grabX2 = 2;
  items().zone1 = 1;
  items().skillCursor2 = 3;
  items().missionCursor1 = 2;
  items().Reset();
  EXPECT_TRUE(items().itemDefs.empty());
  EXPECT_TRUE(items().missionDefs.empty());
  EXPECT_TRUE(items().activeMissions.empty());
  ASSERT_EQ(items().slots.size(), 27u);
  for (const InventorySlot& slot : items().slots) {
    EXPECT_EQ(slot.id, L"null");
    EXPECT_EQ(slot.count, 0);
    EXPECT_FALSE(slot.locked);
    EXPECT_EQ(slot.icon.lock(), nullptr);
  }
  EXPECT_TRUE(items().itemIcons.empty() && items().missionIcons.empty() &&
              items().shownIcons.empty());
  EXPECT_FALSE(items().open);
  EXPECT_FALSE(items().itemShown);
  EXPECT_EQ(items().cursorX1, 0);
  EXPECT_EQ(items().grabX2, -1);
  EXPECT_EQ(items().zone1, 0);
  EXPECT_EQ(items().skillCursor2, -1);
  EXPECT_EQ(items().missionCursor1, 2);
  EXPECT_TRUE(sub(0).events.queue.empty());
  EXPECT_TRUE(sub(1).events.queue.empty());
}

// The stage's hero as a load takes it back: a character (of the player group), as a save's
// player 1 must be.
std::shared_ptr<Entity> MakeHoldingsHeroCharacter(const wchar_t* typeName) {
  std::shared_ptr<Entity> e = item_test::MakeScreenEntity(typeName);
  if (e->load.name == L"hero") e->group = kGroupPlayer;
  return e;
}

TEST_F(ItemHoldingsTest, HoldingsThroughASaveAndALoad) {
  Run("ITP('gem', 3) ITP('key') ITP('key', 2) MSA('m2') MSA('m1')");
  Hold(9, L"ghost", 4);  // made by other scripts: registered nowhere
  std::string text, error;
  ASSERT_TRUE(game->SaveState(text, &error)) << error;
  // One element per slot, "Null" for the empty ones, then the missions in order.
  std::string expected = "<Item>";
  for (int i = 0; i < kInventorySlots; ++i) {
    const char* slot[] = {"<gem num=\"3\"/>", "<key num=\"1\"/>", "<key num=\"2\"/>"};
    expected += i < 3 ? slot[i] : i == 9 ? "<ghost num=\"4\"/>" : "<Null num=\"0\"/>";
  }
  expected += "</Item><Mission><m2/><m1/></Mission>";
  EXPECT_EQ(Compact(text.substr(text.find("<Item>"), text.find("</Mission>") + 10 -
                                                         text.find("<Item>"))),
            expected);

  items().Reset();
  game->services.CreateEntityByName = MakeHoldingsHeroCharacter;
  ASSERT_TRUE(game->LoadState(text, &error)) << error;
  EXPECT_EQ(Holdings(), "0 gem:3, 1 key:1, 2 key:2, 9 ghost:4");
  ASSERT_EQ(items().activeMissions.size(), 2u);
  EXPECT_EQ(items().activeMissions.front().id, L"m2");
  // The icons come with the screen; the unregistered item keeps its slot and gets none.
  game->items.enabled = true;
  Toggle();
  EXPECT_EQ(items().slots[0].icon.lock()->load.name, L"icon_gem");
  EXPECT_EQ(items().slots[2].icon.lock()->load.name, L"icon_key");
  EXPECT_EQ(items().slots[9].icon.lock(), nullptr);
  EXPECT_EQ(items().slots[9].count, 4);
  EXPECT_EQ(items().activeMissions.front().icon.lock()->load.name, L"icon_m2");
  EXPECT_EQ(BoxCount(), 0u);
}

}  // namespace

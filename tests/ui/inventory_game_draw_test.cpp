// The inventory and mission screens and the map overview drawn by a wired running game at
// 1280 x 720 (scale 2): the sample room with Quote, the sample plug-ins and sprite sheets, the
// game's own icon entities. Two frames that differ in one thing are compared; the changed
// pixels must lie where that thing is drawn. Runs in the runnable folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/my_dx11_renderer.h"
#include "engine/resource/entity_dll.h"
#include "engine/script/data/config_script_state.h"
#include "engine/script/script_context.h"
#include "entity/framework/engine_service_table.h"
#include "game/script/tsc_library.h"
#include "game/shell/shell_services.h"
#include "game/stage/my_game.h"
#include "game/stage/service_table.h"
#include "game/ui/game_ui.h"
#include "game/ui/hud_entities.h"
#include "game/ui/item_system.h"
#include "platform/win32/message_box.h"

namespace {

constexpr int kScale = 2, kWidth = 640 * kScale, kHeight = 360 * kScale;

// Window pixels, right and bottom exclusive.
struct Box {
  int left, top, right, bottom;
  bool Empty() const { return right <= left || bottom <= top; }
};

// The bounding box of the pixels that differ (empty when none) and their number.
struct Change {
  Box box{kWidth, kHeight, 0, 0};
  int pixels = 0;
};

Change Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Change c;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
      if (std::memcmp(&a[at], &b[at], 4) == 0) continue;
      ++c.pixels;
      c.box.left = std::min(c.box.left, x);
      c.box.top = std::min(c.box.top, y);
      c.box.right = std::max(c.box.right, x + 1);
      c.box.bottom = std::max(c.box.bottom, y + 1);
    }
  }
  return c;
}

bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// A box of scale-1 units relative to the screen area's corner, in window pixels.
Box ScreenUnits(const ItemSystem& items, int left, int top, int right, int bottom) {
  const int x = int(items.screenX), y = int(items.screenY);
  return {x + left * kScale, y + top * kScale, x + right * kScale, y + bottom * kScale};
}

class InventoryGameDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallTscLibrary();
    ASSERT_TRUE(RunFontTableScript());
    renderer_.InitHeadless(kWidth, kHeight);
    LoadEntityPlugins();
    ClearServiceTable(table_);
    FillServiceTable(table_);
    shell::InstallShellServices(table_);
    view_.scale = kScale;
    view_.width = kWidth;
    view_.height = kHeight;
    game_.Init(&renderer_, nullptr, nullptr, &view_, table_);
    MainScriptContext = &game_.script;
    game_.StartMapTest(L"sample_room", L"BF_mychar_quote", 10, 9);
    // A map test starts dark; lit here as a started game is, so that the room's light switch
    // under Quote only takes itself away instead of fading the room in while frames are compared.
    game_.fade.shown = true;
    game_.flags.insert(L"Lit");
    ASSERT_NE(game_.player1.lock(), nullptr);
    game_.Update();
    base_ = boxes_.Count();
  }
  void TearDown() override {
    EXPECT_EQ(boxes_.Count(), base_) << "a box was shown";
    MainScriptContext = nullptr;
  }
  std::vector<uint8_t> Frame() {
    renderer_.Clear({0.0f, 0.0f, 0.0f, 1.0f});
    game_.Draw(1.0f);
    return renderer_.ReadFramePixels();
  }
  // The inventory open, its cursor on an empty slot (no description runs), stepped once.
  ItemSystem& OpenItems() {
    ItemSystem& items = game_.items;
    items.enabled = true;
    items.open = true;
    items.cursorX1 = 8;
    items.cursorY1 = 2;
    game_.Update();
    return items;
  }

  win32::MessageBoxCapture boxes_;
  size_t base_ = 0;
  MyDX11Renderer renderer_;
  EngineServiceTable table_{};
  shell::ViewInfo view_;
  MyGame game_;
};

// The item's icon entity (from the game's plug-in and its sheet) is drawn inside its slot: slot
// (0, 0) covers the screen units 16..48 x 148..180; the slot beside it stays as it was.
TEST_F(InventoryGameDraw, ItemIconIsDrawnInsideItsSlot) {
  ItemSystem& items = OpenItems();
  const std::vector<uint8_t> empty = Frame();
  ASSERT_EQ(items.AddItem(L"EmptyCapsule", 1), 1);
  game_.Update();  // the screen makes the slot's icon
  ASSERT_NE(items.slots[0].icon.lock(), nullptr);
  const Change c = Compare(empty, Frame());
  ASSERT_GT(c.pixels, 0);
  EXPECT_TRUE(Inside(c.box, ScreenUnits(items, 16, 148, 48, 180)))
      << c.box.left << ", " << c.box.top << " .. " << c.box.right << ", " << c.box.bottom;
}

// Player 1's card shows the live character: hidden, its sprite leaves the card (around the card
// sprite's place, screen units (40, 68)), and the only other change is on the stage.
TEST_F(InventoryGameDraw, PlayerCardShowsTheLiveCharacter) {
  ItemSystem& items = OpenItems();
  auto quote = game_.player1.lock();
  const std::vector<uint8_t> shown = Frame();
  quote->hidden = 1;
  const std::vector<uint8_t> hidden = Frame();
  quote->hidden = 0;
  const Box card = ScreenUnits(items, 40 - 24, 68 - 32, 40 + 24, 68 + 16);
  // Where the stage draws it: two tiles around its feet.
  const Box stage{int((quote->drawX - 16.0f - view_.cameraX) * kScale),
                  int((quote->drawY - 24.0f - view_.cameraY) * kScale),
                  int((quote->drawX + 16.0f - view_.cameraX) * kScale),
                  int((quote->drawY + 8.0f - view_.cameraY) * kScale)};
  int inCard = 0, elsewhere = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
      if (std::memcmp(&shown[at], &hidden[at], 4) == 0) continue;
      if (x >= card.left && x < card.right && y >= card.top && y < card.bottom) {
        ++inCard;
      } else if (!(x >= stage.left && x < stage.right && y >= stage.top && y < stage.bottom)) {
        ++elsewhere;
      }
    }
  }
  EXPECT_GT(inCard, 0);
  EXPECT_EQ(elsewhere, 0);
}

// Player 1's key prompts come from the HUD's prompt entities and the sample "menu_key" sheet,
// whose caps are 16 x 9 units drawn 8 units left of and 26 below the entity (frame offset
// (0, 34) less the 8-unit centre). Each prompt, its sheet taken away, leaves exactly its own
// place: page back at (-20, 76) and page forward at (340, 76) from the screen area's corner, the
// skill keys at (35 + 21k, 96), the inventory key at window (604, 12).
TEST_F(InventoryGameDraw, KeyPromptsArePlacedFromTheirSheet) {
  ItemSystem& items = OpenItems();
  struct Case {
    const char* what;
    int key;
    bool window;  // x, y are window units, not screen-area units
    int x, y;
  } cases[] = {
      {"page back", 11, false, -20, 76},
      {"page forward", 12, false, 340, 76},
      {"skill 1", kHudFirstSkillKey, false, 35, 96},
      {"skill 6", kHudFirstSkillKey + 5, false, 35 + 21 * 5, 96},
      {"inventory", 9, true, 604, 12},
  };
  const std::vector<uint8_t> all = Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<UiGameKey> prompt = game_.ui.KeyPrompt(0, c.key);
    ASSERT_NE(prompt, nullptr);
    ASSERT_FALSE(prompt->sheet.empty());
    const std::wstring sheet = prompt->sheet;
    prompt->sheet.clear();
    const Change change = Compare(all, Frame());
    prompt->sheet = sheet;
    Box place = c.window ? Box{(c.x - 8) * kScale, (c.y + 26) * kScale, (c.x + 8) * kScale,
                               (c.y + 35) * kScale}
                         : ScreenUnits(items, c.x - 8, c.y + 26, c.x + 8, c.y + 35);
    ASSERT_GT(change.pixels, 0);
    EXPECT_TRUE(Inside(change.box, place))
        << change.box.left << ", " << change.box.top << " .. " << change.box.right << ", "
        << change.box.bottom << " in " << place.left << ", " << place.top << " .. "
        << place.right << ", " << place.bottom;
  }
}

// A mission's icon is drawn left of its name (which starts 48 units into the screen area) and
// its name right of that, both in the mission's row.
TEST_F(InventoryGameDraw, MissionIconLeftOfItsName) {
  ItemSystem& items = OpenItems();
  items.RegisterMission(L"m1", MissionDef{L"BF_item_lifecapsule", L"Find the capsule", L"", L""});
  items.AddMission(L"m1");
  items.page = 1;
  game_.Update();
  ASSERT_FALSE(items.activeMissions.empty());
  auto icon = items.activeMissions.front().icon.lock();
  ASSERT_NE(icon, nullptr);
  const std::vector<uint8_t> full = Frame();
  icon->hidden = 1;
  const Change iconChange = Compare(full, Frame());
  icon->hidden = 0;
  items.missionDefs[L"m1"].missionName.clear();  // an empty name draws nothing
  const Change nameChange = Compare(full, Frame());
  const int nameLeft = int(items.screenX) + 48 * kScale;
  ASSERT_GT(iconChange.pixels, 0);
  ASSERT_GT(nameChange.pixels, 0);
  EXPECT_LE(iconChange.box.right, nameLeft);
  EXPECT_GE(nameChange.box.left, nameLeft);
  // The first row: its name's line starts 50 units down, the icon sits in the same band.
  const Box row = ScreenUnits(items, 0, 40, 320, 74);
  EXPECT_TRUE(Inside(iconChange.box, row));
  EXPECT_TRUE(Inside(nameChange.box, row));
}

// The overview draws over the stage drawn this frame: while the stage is faded out, the place of
// its background (two units per tile, centred) shows nothing of it.
TEST_F(InventoryGameDraw, NoOverviewWhileTheStageIsFadedOut) {
  game_.mapSystem.Open();
  const int w = game_.map.MapW() * 2 * kScale, h = game_.map.MapH() * 2 * kScale;
  const Box place{(kWidth - w) / 2, (kHeight - h) / 2, (kWidth + w) / 2, (kHeight + h) / 2};
  auto uniform = [&](const std::vector<uint8_t>& f) {
    const uint8_t* first = &f[(size_t(place.top) * kWidth + size_t(place.left)) * 4];
    for (int y = place.top; y < place.bottom; ++y) {
      for (int x = place.left; x < place.right; ++x) {
        if (std::memcmp(&f[(size_t(y) * kWidth + size_t(x)) * 4], first, 4) != 0) return false;
      }
    }
    return true;
  };
  ASSERT_FALSE(place.Empty());
  EXPECT_FALSE(uniform(Frame())) << "shown: the overview is drawn";
  game_.fade.shown = false;
  EXPECT_TRUE(uniform(Frame())) << "faded out: nothing of it";
}

}  // namespace

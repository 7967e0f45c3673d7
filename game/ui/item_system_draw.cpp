// The inventory and mission screens and the shown item, drawn.
//
// Places are screen units: a point (x, y) lands on window pixels (screenX + x·s, screenY + y·s)
// and a size w × h covers w·s × h·s pixels. Pictures come from the main message box's skin, the
// "ui" system sheet and each player's HUD sheet; entities go through the game's entity drawer.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/render/my_dx11_renderer.h"
#include "engine/script/data/config_tables.h"
#include "engine/script/event_runner.h"
#include "engine/world/entity_drawer.h"
#include "entity/framework/entity.h"
#include "entity/framework/player_status_panel.h"
#include "game/ui/game_msgbox.h"
#include "game/ui/game_ui.h"
#include "game/ui/item_system.h"
#include "platform/image/font.h"

namespace {

// The %ls takes a picture name: the shared "ui" sheet is loaded through this pattern, a player's
// HUD sheet through the next one by its panel's uiName.
constexpr const wchar_t* kScreenSysPattern = L"./data/sys/%ls.webp";
constexpr const wchar_t* kScreenCardPattern = L"./data/mcui/%ls.webp";
constexpr uint32_t kScreenWhite = 0xffffffffu;
constexpr uint32_t kNoMissionsColour = 0xffa0a0a0u;
constexpr const wchar_t* kNoMissionsText = L"no missions";
// Side of one skill icon, both in the HUD sheet and in screen units; it is also the height of the
// ready fill when a skill is fully ready.
constexpr float kScreenSkillCell = 16.0f;

// HUD key actions the screens show.
constexpr int kScreenPageBackKey = 11, kScreenPageForwardKey = 12, kScreenInventoryKey = 9;

}  // namespace

// Without a main message box, or when its skin has no name, the "default" skin stands in. The
// result can be null, so callers test it before they open a batch.
const CachedTexture* ItemSystem::Skin() const {
  if (links_.renderer == nullptr) return nullptr;
  std::wstring name = links_.mainMsgbox != nullptr ? links_.mainMsgbox->skinName : std::wstring();
  if (name.empty()) name = L"default";
  return GetMsgboxImage(*links_.renderer, name);
}

// Queues one unscaled piece of the sheet whose batch is open: w and h are its size in the sheet
// and also its size in screen units. Neither renderer nor view is tested here, so callers must
// come through Draw's checks. With scale 2 and screenX 100, a 16 wide piece at ux 16 covers window
// pixels 132 to 164.
void ItemSystem::Quad(float sx, float sy, float w, float h, float ux, float uy) const {
  const float s = links_.view->scale;
  DrawRect source;
  source.left = sx;
  source.right = sx + w;
  source.top = sy;
  source.bottom = sy + h;
  DrawRect dest;
  dest.left = screenX + ux * s;
  dest.right = screenX + (ux + w) * s;
  dest.top = screenY + uy * s;
  dest.bottom = screenY + (uy + h) * s;
  links_.renderer->AddTexturedQuad(&source, &dest, kScreenWhite);
}

// The checks here cover the renderer and the view for the drawing methods below, which mostly use
// both without asking again. The shown item does not depend on the screen being open, and comes
// last so that it lies on top.
void ItemSystem::Draw(float fraction) {
  if (!enabled || links_.renderer == nullptr || !links_.renderer->Started() ||
      links_.view == nullptr) {
    return;
  }
  if (open) {
    DrawScreen();
    if (subs_[0].box != nullptr) subs_[0].box->Draw(fraction);
    if (Player2TakesPart() && subs_[1].box != nullptr) subs_[1].box->Draw(fraction);
    // While either sub box holds the keys, the page and inventory keys are not offered.
    if (!SubHoldsKeys(subs_[0]) && !SubHoldsKeys(subs_[1])) DrawKeyPrompts();
  }
  if (itemShown) DrawShownItem();
}

// --- the screen ---------------------------------------------------------------------------------

void ItemSystem::DrawScreen() {
  // The skin batch is closed before entities are drawn and opened again for the cursors, so the
  // order on the items page is panel, slots, icons, counts, cursors.
  const CachedTexture* skin = Skin();
  if (skin != nullptr) {
    links_.renderer->BeginTexturedBatch(skin->srv);
    // The panel: tile rows 2..15 and columns 0..19, nine-slice.
    for (int row = 2; row <= 15; ++row) {
      // The first and last rows take the border tiles at 48 and 80, the rest repeat the middle
      // tile at 64. With the columns this gives a panel 320 units wide, from y 32 to y 256.
      const float sy = row == 2 ? 48.0f : row == 15 ? 80.0f : 64.0f;
      for (int column = 0; column < 20; ++column) {
        const float sx = column == 0 ? 48.0f : column == 19 ? 80.0f : 64.0f;
        Quad(sx, sy, 16, 16, 16.0f * float(column), 16.0f * float(row));
      }
    }
    // Each tab has two pictures, and the page picks one for each: page 0 takes 240 and 288, page 1
    // takes 256 and 272.
    Quad(0, page == 0 ? 240.0f : 256.0f, 96, 16, 32, 8);
    Quad(0, page == 1 ? 272.0f : 288.0f, 96, 16, 192, 8);
    if (page == 0) {
      for (int r = 0; r < kInventoryRows; ++r) {
        for (int c = 0; c < kInventoryColumns; ++c) {
          Quad(32, 208, 32, 32, 16.0f + 32.0f * float(c), 148.0f + 32.0f * float(r));
        }
      }
    } else {
      DrawMissionRows();
    }
    links_.renderer->FlushTexturedBatch();
  }
  if (page == 0) {
    DrawItemPage();
    if (skin != nullptr) {
      links_.renderer->BeginTexturedBatch(skin->srv);
      DrawItemCursors();
      links_.renderer->FlushTexturedBatch();
    }
  } else {
    DrawMissionNames();
    DrawMissionIcons();
    if (links_.drawer != nullptr) links_.drawer->FlushSpriteBatches();
  }
}

// Queues into the skin batch that DrawScreen has open. Each mission gets a bar of 17 tiles, x 24
// to 296, and the bars stand 24 units apart, the same step that the names and icons use.
void ItemSystem::DrawMissionRows() {
  const float o = blinkPhase ? 0.0f : 16.0f;
  float m = 0.0f;
  for (size_t i = 0; i < activeMissions.size(); ++i, m += 1.0f) {
    for (int k = 0; k < 17; ++k) Quad(80, 32, 16, 16, 24.0f + 16.0f * float(k), 60.0f + 24.0f * m);
  }
  // With no missions there is no bar for a cursor to stand at.
  if (activeMissions.empty()) return;
  Quad(176 + o, 64, 16, 16, 8, 50.0f + 24.0f * float(missionCursor1));
  if (Player2TakesPart()) Quad(176 + o, 80, 16, 16, 296, 50.0f + 24.0f * float(missionCursor2));
}

void ItemSystem::DrawMissionNames() {
  const float s = links_.view->scale;
  if (labelFontScale_ != s) {
    // The glyphs are rendered at the window's size; a new scale needs them again.
    labelGlyphs.clear();
    labelFont.reset();
    // The scale is stored before the font is opened, so a font that fails to open is not tried
    // again each frame, only when the scale changes.
    labelFontScale_ = s;
    const PixelFontSetting& font = GetConfigTables().pixelFont12;
    if (!font.name.empty() && font.size > 0) {
      // The size is cut to a whole number and kept at 1 or more: a size of 12 at scale 1.5 opens
      // at 18.
      labelFont = links_.renderer->OpenFont(font.name, std::max(1, int(float(font.size) * s)));
    }
  }
  if (!labelFont) return;
  if (activeMissions.empty()) {
    // An empty page says so, where the first mission's name would stand, in grey.
    const float left = screenX + 48.0f * s;
    float x = left;
    float y = screenY + 50.0f * s;
    links_.renderer->DrawText(labelGlyphs, *labelFont, kNoMissionsText, left, x, y,
                              kNoMissionsColour, 1.0f, true);
    return;
  }
  float m = 0.0f;
  for (const ActiveMission& mission : activeMissions) {
    const auto def = missionDefs.find(mission.id);
    if (def != missionDefs.end() && !def->second.missionName.empty()) {
      const float left = screenX + 48.0f * s;
      float x = left;
      float y = screenY + (50.0f + 24.0f * m) * s;
      links_.renderer->DrawText(labelGlyphs, *labelFont, def->second.missionName, left, x, y,
                                kScreenWhite, 1.0f, true);
    }
    // Counted even for a mission with no definition or name, so the names after it stay level with
    // their bars.
    m += 1.0f;
  }
}

// --- the items page -----------------------------------------------------------------------------

void ItemSystem::DrawItemPage() {
  const std::shared_ptr<Entity> p1 = links_.player1 != nullptr ? links_.player1->lock() : nullptr;
  const std::shared_ptr<Entity> p2 = links_.player2 != nullptr ? links_.player2->lock() : nullptr;
  // An entity whose load name is "null" counts as no second player: no card, body or prompts are
  // drawn for it.
  const bool second = p2 && p2->load.name != L"null";
  DrawPlayerCard(0, 8, -12);
  if (second) DrawPlayerCard(1, 248, -12);
  if (links_.drawer != nullptr) {
    if (p1) DrawEntityOnScreen(*p1, 8, -12);
    // One prompt for each skill cell, in the same steps of 21 units as the bar. DrawEntityOnScreen
    // adds 32, so player one's first prompt is at 35 and player two's at 181, each 11 units right
    // of the left edge of its first cell (24 and 170).
    auto prompts = [&](int player, float x0) {
      if (links_.gameUi == nullptr) return;
      for (int k = 0; k < kSkillBarSlots; ++k) {
        std::shared_ptr<UiGameKey> prompt = links_.gameUi->KeyPrompt(player, kHudFirstSkillKey + k);
        if (!prompt) continue;
        prompt->hidden = 0;
        DrawEntityOnScreen(*prompt, x0 + 21.0f * float(k), 16);
      }
    };
    prompts(0, 3);
    if (second) {
      DrawEntityOnScreen(*p2, 248, -12);
      // A second player run by the AI is drawn, but has no keys to show.
      if (!p2->aiEnabled) prompts(1, 149);
    }
    DrawItemIcons();
    links_.drawer->FlushSpriteBatches();
  }
  // Comes after the icons are flushed, so the digits lie over them.
  DrawItemCounts();
}

void ItemSystem::DrawItemCounts() {
  const CachedTexture* skin = Skin();
  if (skin == nullptr) return;
  links_.renderer->BeginTexturedBatch(skin->srv);
  // Bounded by both the slots that exist and the cells of the grid; slots fill the grid row by
  // row.
  for (size_t i = 0; i < slots.size() && i < size_t(kInventorySlots); ++i) {
    const InventorySlot& slot = slots[i];
    if (slot.count <= 0) continue;
    const auto def = itemDefs.find(slot.id);
    if (def == itemDefs.end() || !def->second.stackable) continue;
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", slot.count);
    const float c = float(i % size_t(kInventoryColumns)), r = float(i / size_t(kInventoryColumns));
    for (int k = 0; k < n; ++k) {
      const float d = float(digits[k] - '0');
      // Digits are 5 wide, 6 apart, and end at the same place however many there are. A count of
      // 12 in the first column has n = 2, so its digits start at 35 and 41 and end at 46, just
      // inside the slot's right edge at 48.
      Quad(5.0f * d, 160, 5, 7, 47.0f + 32.0f * c - 6.0f * float(n) + 6.0f * float(k),
           171.0f + 32.0f * r);
    }
  }
  links_.renderer->FlushTexturedBatch();
}

// Writes a number from a strip of 3×5 digits in the open sheet, 4 units apart. Unless left-aligned
// it is pushed right within a field of four digits: 75 has len 2 and pad 8, so its digits stand at
// x + 8 and x + 12.
void ItemSystem::DrawCardNumber(float srcX, float srcY, float x, float y, int value,
                                bool leftAligned) const {
  char text[16];
  const int len = std::min(std::snprintf(text, sizeof text, "%d", value), 15);
  const float pad = leftAligned ? 0.0f : float((4 - len) * 4);
  for (int k = 0; k < len; ++k) {
    const float d = float(text[k] - '0');
    Quad(srcX + 3.0f * d, srcY, 3, 5, x + pad + 4.0f * float(k), y);
  }
}

// Draws one player's card from three sheets in turn, each in a batch of its own: frames from the
// skin, label and items from "ui", then numbers and skill icons from the player's HUD sheet.
// Player two's card mirrors player one's about its X, so most offsets come in pairs. A missing
// sheet drops only its own part.
void ItemSystem::DrawPlayerCard(int index, float X, float Y) {
  const bool second = index == 1;
  MyDX11Renderer& r = *links_.renderer;
  if (const CachedTexture* skin = Skin()) {
    r.BeginTexturedBatch(skin->srv);
    Quad(0, 208, 32, 32, X + 16, Y + 64);
    for (int i = 0; i < kSkillBarSlots; ++i) {
      // With the X that DrawItemPage passes (8 and 248), the bars start at 24 and 170, and Y -12
      // puts them at 106. DrawItemCursors has these same places written out, so the two must
      // change together.
      Quad(0, 176, 20, 20, (second ? X - 78 : X + 16) + 21.0f * float(i), Y + 118);
    }
    r.FlushTexturedBatch();
  }
  PlayerStatusPanel* panel = Panel(index);
  if (const CachedTexture* ui = LoadCachedImage(r, kScreenSysPattern, L"ui", pictures_)) {
    r.BeginTexturedBatch(ui->srv);
    if (!second) {
      Quad(0, 0, 46, 9, X + 50, Y + 67);
    } else {
      // The reference is used without a null test: DrawItemPage asks for card 1 only after it has
      // locked player two through it.
      const std::shared_ptr<Entity> p2 = links_.player2->lock();
      if (p2 && p2->aiEnabled) {
        // This label is 7 units wider than the other and starts 7 further left, so both end at X +
        // 14.
        Quad(0, 18, 53, 9, X - 39, Y + 67);
      } else {
        Quad(0, 9, 46, 9, X - 32, Y + 67);
      }
    }
    if (panel != nullptr) {
      size_t i = 0;
      for (const int32_t v : panel->itemRow) {
        // An empty entry does not advance i, so the items shown close up without gaps.
        if (v == 0) continue;
        // The column follows the size of the value, not its sign: 3 and -3 both give 20. Widening
        // to 64 bits first keeps abs defined for the lowest int32.
        const float srcX = 10.0f * float(std::abs(int64_t(v)) - 1);
        const float srcY = float(GameUI::ItemCellRow(*panel, i, v));
        const float step = 11.0f * float(i);
        // Player one's items run to the right, player two's to the left.
        Quad(srcX, srcY, 10, 10, second ? X + 37 - step : X + 16 + step, Y + 142);
        ++i;
      }
    }
    r.FlushTexturedBatch();
  }
  if (panel == nullptr || panel->uiName.empty()) return;
  const CachedTexture* sheet = LoadCachedImage(r, kScreenCardPattern, panel->uiName, pictures_);
  if (sheet == nullptr) return;
  r.BeginTexturedBatch(sheet->srv);
  if (!second) {
    Quad(0, 192, 50, 8, X + 50, Y + 77);
    DrawCardNumber(68, 102, X + 60, Y + 79, panel->life, false);
    DrawCardNumber(68, 102, X + 82, Y + 79, panel->maxLife, false);
    Quad(0, 200, 50, 8, X + 50, Y + 86);
    DrawCardNumber(68, 107, X + 60, Y + 88, panel->meter, false);
    DrawCardNumber(68, 107, X + 82, Y + 88, panel->maxMeter, false);
  } else {
    Quad(0, 208, 50, 8, X - 36, Y + 77);
    DrawCardNumber(68, 102, X - 33, Y + 79, panel->life, true);
    DrawCardNumber(68, 102, X - 11, Y + 79, panel->maxLife, true);
    Quad(0, 216, 50, 8, X - 36, Y + 86);
    DrawCardNumber(68, 107, X - 33, Y + 88, panel->meter, true);
    DrawCardNumber(68, 107, X - 11, Y + 88, panel->maxMeter, true);
  }
  const bool alt = panel->useAltBar;
  for (int i = 0; i < kSkillBarSlots; ++i) {
    const size_t k = size_t(i);
    const int32_t icon = alt ? panel->altSkillIcon[k] : panel->skillIcon[k];
    // A negative icon marks a cell with no skill, which keeps only its frame.
    if (icon < 0) continue;
    const float ready =
        std::clamp(alt ? panel->altSkillReady[k] : panel->skillReady[k], 0.0f, 1.0f);
    const bool disabled = alt ? panel->altSkillDisabled[k] : panel->skillDisabled[k];
    const float srcX = kScreenSkillCell * float(icon);
    const float base = disabled ? 160.0f : 128.0f;
    const float x = (second ? X - 76 : X + 18) + 21.0f * float(i);
    Quad(srcX, base, kScreenSkillCell, kScreenSkillCell, x, Y + 120);
    const float n = ready * kScreenSkillCell;
    // Lays the ready picture, kept in the 16 rows just above base, over the icon from the bottom
    // up. At ready 0.25, n is 4: sheet rows base - 4 to base land on Y + 132 to Y + 136, the
    // lowest quarter of the icon.
    if (n > 0.0f) Quad(srcX, base - n, kScreenSkillCell, n, x, Y + 136 - n);
  }
  r.FlushTexturedBatch();
}

// Queues into the skin batch DrawScreen opens after the icons. The blink phase switches each mark
// between two pictures that lie side by side, 32 apart for slots and 20 apart for skill cells.
void ItemSystem::DrawItemCursors() {
  const float o = blinkPhase ? 0.0f : 32.0f;
  const float q = blinkPhase ? 0.0f : 20.0f;
  const bool second = Player2TakesPart();
  // A player on the skill bar has no grid cursor (its cursor reads -1, -1): nothing of it is
  // drawn over the grid, and it shares no slot with the other player's.
  auto inGrid = [](int c, int r) { return c >= 0 && r >= 0; };
  const bool grid1 = inGrid(cursorX1, cursorY1), grid2 = inGrid(cursorX2, cursorY2);
  const bool shared = second && grid1 && grid2 && cursorX1 == cursorX2 && cursorY1 == cursorY2;
  auto slotX = [](int c) { return 16.0f + 32.0f * float(c); };
  auto slotY = [](int r) { return 148.0f + 32.0f * float(r); };
  if (shared) {
    // On a shared slot each player gets half: player one the left 16 units here, player two the
    // right 16 below, so neither cursor hides the other.
    Quad(96 + o, 0, 16, 32, slotX(cursorX1), slotY(cursorY1));
  } else if (grid1) {
    Quad(96 + o, 0, 32, 32, slotX(cursorX1), slotY(cursorY1));
  }
  // The grab mark stays on the slot it was taken from, apart from where the cursor is now.
  if (grabX1 >= 0 && grabY1 >= 0) Quad(160 + o, 0, 32, 32, slotX(grabX1), slotY(grabY1));
  if (skillCursor1 >= 0) Quad(96 + q, 64, 20, 20, 24.0f + 21.0f * float(skillCursor1), 106);
  if (skillGrab1 >= 0) Quad(136 + q, 64, 20, 20, 24.0f + 21.0f * float(skillGrab1), 106);
  if (!second) return;
  if (shared) {
    Quad(112 + o, 32, 16, 32, 32.0f + 32.0f * float(cursorX2), slotY(cursorY2));
  } else if (grid2) {
    Quad(96 + o, 32, 32, 32, slotX(cursorX2), slotY(cursorY2));
  }
  if (grabX2 >= 0 && grabY2 >= 0) Quad(160 + o, 32, 32, 32, slotX(grabX2), slotY(grabY2));
  if (skillCursor2 >= 0) Quad(96 + q, 84, 20, 20, 170.0f + 21.0f * float(skillCursor2), 106);
  if (skillGrab2 >= 0) Quad(136 + q, 84, 20, 20, 170.0f + 21.0f * float(skillGrab2), 106);
}

// --- entities -----------------------------------------------------------------------------------

void ItemSystem::DrawAtCamera(Entity& entity, float cameraX, float cameraY) {
  EntityView& view = links_.entities->View();
  const float savedX = view.cameraX, savedY = view.cameraY;
  view.cameraX = cameraX;
  view.cameraY = cameraY;
  links_.drawer->DrawEntity(entity, 0);
  view.cameraX = savedX;
  view.cameraY = savedY;
}

// Draws an entity at a place counted in units from the window's corner, whatever its place in the
// world. Position and draw position are both set for the draw and then restored, so the game never
// sees the move; with the camera at 0, 0 the entity's coordinates are window units.
void ItemSystem::DrawEntityAtWindow(Entity& entity, float x, float y) {
  if (links_.drawer == nullptr || links_.entities == nullptr) return;
  const float savedX = entity.x, savedY = entity.y, savedDrawX = entity.drawX,
              savedDrawY = entity.drawY;
  entity.x = entity.drawX = x;
  entity.y = entity.drawY = y;
  DrawAtCamera(entity, 0.0f, 0.0f);
  entity.x = savedX;
  entity.y = savedY;
  entity.drawX = savedDrawX;
  entity.drawY = savedDrawY;
}

void ItemSystem::DrawEntityOnScreen(Entity& entity, float dx, float dy) {
  const float s = links_.view != nullptr ? links_.view->scale : 1.0f;
  // screenX and screenY are pixels, so they are divided by the scale before unit offsets are
  // added. Player one's dx 8, dy -12 gives 40, 68 from the screen's corner.
  DrawEntityAtWindow(entity, screenX / s + 32.0f + dx, screenY / s + 80.0f + dy);
}

void ItemSystem::DrawItemIcons() {
  if (links_.entities == nullptr) return;
  const float s = links_.view->scale;
  for (size_t i = 0; i < slots.size() && i < size_t(kInventorySlots); ++i) {
    if (slots[i].count <= 0) continue;
    const std::shared_ptr<Entity> icon = slots[i].icon.lock();
    if (!icon || !icon->alive) continue;
    const float c = float(i % size_t(kInventoryColumns)), r = float(i / size_t(kInventoryColumns));
    // The camera is set to minus the slot's centre, so an icon kept at the origin appears there.
    // For the first slot that is 32, 164, the middle of the frame from 16, 148 to 48, 180.
    DrawAtCamera(*icon, -(screenX / s + 32.0f * c + 32.0f), -(screenY / s + 32.0f * r + 164.0f));
  }
}

void ItemSystem::DrawMissionIcons() {
  if (links_.drawer == nullptr || links_.entities == nullptr) return;
  const float s = links_.view->scale;
  float m = 0.0f;
  for (const ActiveMission& mission : activeMissions) {
    const std::shared_ptr<Entity> icon = mission.icon.lock();
    if (icon && icon->alive) {
      // The height comes to 56 + 24·m, so the first icon is at 36, 56, to the left of its
      // mission's name at 48.
      DrawAtCamera(*icon, -(screenX / s + 36.0f), -(screenY / s + 24.0f * (m - 1.0f) + 80.0f));
    }
    m += 1.0f;
  }
}

void ItemSystem::DrawKeyPrompts() {
  const float s = links_.view->scale, W = links_.view->width;
  if (links_.drawer != nullptr && links_.gameUi != nullptr) {
    const bool second = Player2TakesPart();
    for (int player = 0; player < (second ? 2 : 1); ++player) {
      // Player two's prompts sit 28 units below player one's.
      const float dy = player == 0 ? -4.0f : 24.0f;
      for (const int key : {kScreenPageBackKey, kScreenPageForwardKey, kScreenInventoryKey}) {
        std::shared_ptr<UiGameKey> prompt = links_.gameUi->KeyPrompt(player, key);
        if (!prompt) continue;
        // Shown for good: the HUD draws these prompts with all their layers from now on.
        prompt->hidden = 0;
        prompt->hiddenLayers.clear();
        if (key == kScreenPageBackKey) {
          DrawEntityOnScreen(*prompt, -52, dy);
        } else if (key == kScreenPageForwardKey) {
          DrawEntityOnScreen(*prompt, 308, dy);
        } else if (player == 0) {
          // The inventory prompts belong to the window's right corner, not to the screen, so their
          // place is measured from the window's width in units.
          DrawEntityAtWindow(*prompt, W / s - 36.0f, 12.0f);
        } else {
          DrawEntityAtWindow(*prompt, W / s - 12.0f, 34.0f);
        }
      }
    }
    links_.drawer->FlushSpriteBatches();
  }
  const CachedTexture* skin = Skin();
  if (skin == nullptr) return;
  links_.renderer->BeginTexturedBatch(skin->srv);
  // The two arrows move 2 units in opposite directions as the blink phase changes.
  Quad(48, 32, 16, 16, blinkPhase ? -33.0f : -31.0f, 48);
  Quad(64, 32, 16, 16, blinkPhase ? 337.0f : 335.0f, 48);
  const DrawRect source{48, 64, 0, 16};
  // Given in window pixels and queued directly, because Quad would add the screen's corner. The
  // order is left, right, top, bottom.
  const DrawRect sign{W - 20.0f * s, W - 4.0f * s, 4.0f * s, 20.0f * s};
  links_.renderer->AddTexturedQuad(&source, &sign, kScreenWhite);
  links_.renderer->FlushTexturedBatch();
}

// --- the shown item ------------------------------------------------------------------------------

void ItemSystem::DrawShownItem() {
  const EntityView& v = *links_.view;
  const float s = v.scale, W = v.width, H = v.height;
  // The panel is sized by the map's tiles, not by fixed 16 unit cells: 7 by 4 of them about the
  // window's centre. With tiles of 16 at scale 2 in a 640 wide window, it spans 208 to 432.
  const float tw = v.tileWidth * s, th = v.tileHeight * s;
  if (const CachedTexture* skin = Skin()) {
    links_.renderer->BeginTexturedBatch(skin->srv);
    for (int r = 0; r < 4; ++r) {
      const float sy = r == 0 ? 48.0f : r == 3 ? 80.0f : 64.0f;
      for (int c = 0; c < 7; ++c) {
        const float sx = c == 0 ? 48.0f : c == 6 ? 80.0f : 64.0f;
        const DrawRect source{sx, sx + 16.0f, sy, sy + 16.0f};
        const float x = W / 2.0f - 3.5f * tw + float(c) * tw;
        const float y = H / 2.0f - 2.0f * th + float(r) * th;
        const DrawRect dest{x, x + tw, y, y + th};
        links_.renderer->AddTexturedQuad(&source, &dest, kScreenWhite);
      }
    }
    // The slot frame goes into the same batch after the panel, so it lies on top, 32 units square
    // at the window's centre.
    const DrawRect source{32, 64, 208, 240};
    const DrawRect dest{W / 2.0f - 16.0f * s, W / 2.0f + 16.0f * s, H / 2.0f - 16.0f * s,
                        H / 2.0f + 16.0f * s};
    links_.renderer->AddTexturedQuad(&source, &dest, kScreenWhite);
    links_.renderer->FlushTexturedBatch();
  }
  const std::shared_ptr<Entity> icon = shownIcon.lock();
  if (icon && links_.drawer != nullptr && links_.entities != nullptr) {
    // Half the window in units, negated, puts an icon kept at the origin in the middle of the
    // frame. This part does not need the skin, so the icon shows even when the panel has no
    // picture.
    DrawAtCamera(*icon, -W / (2.0f * s), -H / (2.0f * s));
    links_.drawer->FlushSpriteBatches();
  }
}

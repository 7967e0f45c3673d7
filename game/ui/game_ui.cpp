/*
 * Steps the HUD once per game update and draws it once per frame from two status panels that other
 * code fills through ServiceGetPlayerStatusPanel. Update copies the game's view, makes bubbles,
 * steps the HUD entities and counts down the blink, item-row and slide counters that Draw reads.
 * Draw lays down the item rows, then the panels, then bubbles and key prompts, then the boss bar.
 * DrawPanel also places the prompts, so it has to run before DrawEntities. Positions are computed
 * in HUD units and multiplied by the view scale only when a quad is queued; player 2's side is
 * measured leftwards from RightEdge.
 */
#include "game/ui/game_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/render/my_dx11_renderer.h"
#include "engine/script/data/config_tables.h"
#include "engine/world/entity_drawer.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "platform/win32/crt_rand.h"

namespace {

// The picture name replaces %ls: a panel's uiName here, the fixed name "ui" in the pattern below.
constexpr const wchar_t* kPanelPattern = L"./data/mcui/%ls.webp";
constexpr const wchar_t* kHudSysPattern = L"./data/sys/%ls.webp";
constexpr uint32_t kHudWhite = 0xffffffffu;
constexpr int kBarCell = 68;    // units of a full life or meter bar
constexpr float kIconCell = 16.0f;

// One image draw in HUD units: source in sheet pixels, destination scaled by s.
void HudQuad(MyDX11Renderer& r, float s, float sx, float sy, float w, float h, float dx, float dy) {
  DrawRect source;
  source.left = sx;
  source.right = sx + w;
  source.top = sy;
  source.bottom = sy + h;
  DrawRect dest;
  dest.left = dx * s;
  dest.right = (dx + w) * s;
  dest.top = dy * s;
  dest.bottom = (dy + h) * s;
  r.AddTexturedQuad(&source, &dest, kHudWhite);
}

// Bar blink: the blink image while the counter is above 0 and half of it is even.
float HudBlinkOffset(int32_t counter) { return counter > 0 && (counter / 2) % 2 == 0 ? 98.0f : 0.0f; }

template <typename T>
T HudEntryOr(const std::vector<T>& v, size_t i, T fallback) {
  return i < v.size() ? v[i] : fallback;
}

}  // namespace

GameUI::GameUI() = default;

// Reset removes the bubbles but leaves the key prompts, which live as long as the HUD, so they are
// removed here.
GameUI::~GameUI() {
  Reset();
  for (EntityList* list : {&keyPromptListPlayer1, &keyPromptListPlayer2}) {
    for (const std::shared_ptr<Entity>& e : *list) {
      if (e) e->Remove();
    }
    list->clear();
  }
}

void GameUI::Init(MyDX11Renderer* renderer, const EntityView* view, EntityRes* gameEntities,
                  const std::weak_ptr<Entity>* player2, PidCache* sheets) {
  renderer_ = renderer;
  gameView_ = view;
  player2_ = player2;
  // Copied here so that the scale and width are usable before the first Update. The camera is
  // zeroed because HUD entities stand at window positions and must not scroll with the world.
  if (view != nullptr) uiView = *view;
  uiView.cameraX = 0.0f;
  uiView.cameraY = 0.0f;
  uiEntities.SetView(&uiView);
  if (gameEntities != nullptr) uiEntities.SetServices(gameEntities->Services());
  // The prompts and bubbles animate through the game's sprite sheets.
  uiEntities.SetSpriteSheets(sheets);
  bossLifeBar.Init(renderer, view);
  panelTop = 12.0f;
  if (sheets != nullptr && renderer != nullptr && renderer->Started()) {
    drawer_ = std::make_unique<EntityDrawer>(uiEntities, *renderer, *sheets);
    // The HUD's entities write their texts in the 14-pixel font of the font table.
    const PixelFontSetting& font = GetConfigTables().pixelFont14;
    if (!font.name.empty() && font.size > 0) {
      drawer_->SetTextFont(renderer->OpenFont(font.name, font.size));
    }
  }
  // A repeated Init still replaces the links, view, services and drawer above, but must stop here:
  // a second set of prompts would be appended to the lists and take over the slots.
  if (!keyPromptListPlayer1.empty()) return;  // the prompts are made once
  for (int player = 0; player < 2; ++player) {
    EntityList& list = player == 0 ? keyPromptListPlayer1 : keyPromptListPlayer2;
    for (int key = 0; key < kHudKeyActions; ++key) {
      auto prompt = std::make_shared<UiGameKey>();
      // Services, player and key are set before OnAdded, so that it finds them filled in.
      prompt->services = uiEntities.Services();
      prompt->hidden = 1;
      prompt->playerIndex = player;
      prompt->keyIndex = key;
      if (!prompt->spawned) prompt->OnAdded(prompt);
      list.push_back(prompt);
      // The list owns the prompt and the slot only observes it. Player 1's twenty keys come first,
      // so key 3 of player index 1 is in slot 20 + 3 = 23.
      keyPromptSlots[static_cast<size_t>(player * kHudKeyActions + key)] = prompt;
    }
  }
}

std::shared_ptr<UiGameKey> GameUI::KeyPrompt(int playerIndex, int keyIndex) const {
  if (playerIndex < 0 || playerIndex > 1 || keyIndex < 0 || keyIndex >= kHudKeyActions) {
    return nullptr;
  }
  return keyPromptSlots[static_cast<size_t>(playerIndex * kHudKeyActions + keyIndex)].lock();
}

// Needs hi >= lo, as the remainder is taken by hi - lo + 1; both ends can be drawn. The order of
// the random draws (bubble, x, countdown) decides which value each gets, so moving a line changes
// the sequence.
void GameUI::AddBubble(int lo, int hi) {
  auto bubble = std::make_shared<UiBubble>();  // draws its size and speed first
  bubble->services = uiEntities.Services();
  bubble->x = static_cast<float>(lo + win32::CrtRand() % (hi - lo + 1));
  bubble->y = 48.0f;
  if (!bubble->spawned) bubble->OnAdded(bubble);
  uiEntityList.push_back(bubble);
  // Gives 0 to 60. With 0 the next check makes another bubble at once, which can be player 2's
  // check in the same update.
  bubbleCountdown = win32::CrtRand() % 61;
}

void GameUI::SpawnBubbles() {
  // A countdown above 0 is decreased and makes a bubble only on reaching 0; at 0 one is made.
  auto due = [this] { return bubbleCountdown <= 0 || --bubbleCountdown == 0; };
  if (player1Panel.underWater && due()) {
    AddBubble(0, 123);
  }
  if (player2Panel.underWater && due()) {
    const float r = RightEdge();
    const int hi = static_cast<int>(r);
    const int lo = static_cast<int>(r - 123.0f);
    AddBubble(lo, hi);
  }
}

std::shared_ptr<Entity> GameUI::Player2() const {
  return player2_ != nullptr ? player2_->lock() : nullptr;
}

// Window width in HUD units: 1280 pixels at scale 2 give 640. A scale of 0 or less returns the
// plain width instead of dividing by it.
float GameUI::RightEdge() const {
  return uiView.scale > 0.0f ? uiView.width / uiView.scale : uiView.width;
}

void GameUI::AdvanceItemRowFrames(PlayerStatusPanel& panel) {
  auto step = [](std::vector<bool>& restart, std::vector<int32_t>& frames) {
    // Counting comes before restarting, so a cell restarted in this update is drawn with frame 0
    // rather than 1. The restart bit is cleared once used, and a counter that reaches
    // kItemFrameRest stays there.
    for (int32_t& f : frames) {
      if (f < kItemFrameRest) ++f;
    }
    for (size_t i = 0; i < restart.size(); ++i) {
      if (!restart[i]) continue;
      restart[i] = false;
      if (i < frames.size()) frames[i] = 0;  // a bit past the frame vector has no counter
    }
  };
  step(panel.itemGainRestart, panel.itemGainFrame);
  step(panel.itemLoseRestart, panel.itemLoseFrame);
}

void GameUI::Update() {
  ++updates;
  // When the reference has expired or is null, the flag keeps its last value.
  if (std::shared_ptr<Entity> p2 = Player2()) player2Present = p2->load.name != L"null";
  if (gameView_ != nullptr) uiView = *gameView_;
  uiView.cameraX = 0.0f;
  uiView.cameraY = 0.0f;
  SpawnBubbles();
  uiEntities.UpdateEntities(uiEntityList);
  // The prompts are hidden except while they are stepped here and drawn by Draw, so that no
  // other pass shows them.
  for (EntityList* list : {&keyPromptListPlayer1, &keyPromptListPlayer2}) {
    for (const std::shared_ptr<Entity>& e : *list) e->hidden = 0;
  }
  uiEntities.UpdateEntities(keyPromptListPlayer1);
  uiEntities.UpdateEntities(keyPromptListPlayer2);
  for (EntityList* list : {&keyPromptListPlayer1, &keyPromptListPlayer2}) {
    for (const std::shared_ptr<Entity>& e : *list) e->hidden = 1;
  }
  for (PlayerStatusPanel* panel : {&player1Panel, &player2Panel}) {
    AdvanceItemRowFrames(*panel);
  }
  for (PlayerStatusPanel* panel : {&player1Panel, &player2Panel}) {
    if (panel->lifeBlink > 0) --panel->lifeBlink;
    if (panel->meterBlink > 0) --panel->meterBlink;
  }
  bossLifeBar.Update();
  // The old value is kept so that Draw can interpolate: from 100 to 90 at alpha 0.5 the panels
  // stand at -95. Both become 0 one update after the slide ends.
  slidePrevious = slide;
  if (slide > 0.0f) slide = std::max(0.0f, slide - 10.0f);
}

void GameUI::Draw(float alpha) {
  if (!hudVisible) return;
  if (renderer_ != nullptr) {
    DrawItemRows();
    DrawPanel(player1Panel, false);
    if (player2Present) DrawPanel(player2Panel, true);
    DrawEntities(alpha);
    bossLifeBar.Draw();
  }
  // Stored after drawing, so the panels of a frame use the offset left by the preceding visible
  // frame. While the HUD is hidden the offset does not change.
  panelSlideX = -(slidePrevious + (slide - slidePrevious) * alpha);
}

// Leaves the key prompts, the slide and hudVisible as they are. The destructor calls this too.
void GameUI::Reset() {
  for (const std::shared_ptr<Entity>& e : uiEntityList) {
    if (e) e->Remove();
  }
  uiEntityList.clear();
  player2Panel = ResetPanel();
  player1Panel = ResetPanel();
  bossLifeBar.Reset();
  uiEntities.Clear();
}

// Called at the end of DrawPanel, even when the panel's sheet failed to load. x and prevX get the
// same value, as do y and prevY, so a prompt follows the panel with no movement of its own to
// interpolate.
void GameUI::PlaceKeyPrompts(bool second) {
  const float X = panelSlideX, Y = panelTop;
  for (int j = 0; j < kSkillBarSlots; ++j) {
    std::shared_ptr<UiGameKey> prompt = KeyPrompt(second ? 1 : 0, kHudFirstSkillKey + j);
    if (!prompt) continue;
    // Player 2's prompts are placed from the right edge, under the slots wherever R lies
    // (R - 217 + 17j - X is the centre of slot j; 423 + 17j - X when R is 640).
    const float x = second ? RightEdge() - 217.0f + 17.0f * static_cast<float>(j) - X
                           : 132.0f + 17.0f * static_cast<float>(j) + X;
    prompt->x = prompt->prevX = x;
    prompt->y = prompt->prevY = Y + 1.0f;
  }
}

void GameUI::DrawEntities(float alpha) {
  if (!drawer_) return;
  for (const std::shared_ptr<Entity>& e : uiEntityList) {
    e->Interpolate(alpha);
    drawer_->DrawEntity(*e, 0);
  }
  // Flushed before the prompts are queued, so the bubbles lie beneath them.
  drawer_->FlushSpriteBatches();
  ++batches;
  const std::shared_ptr<Entity> p2 = Player2();
  // A computer-controlled player 2 has a panel but no key prompts.
  const bool second = p2 && !p2->aiEnabled && player2Present;
  for (int player = 0; player < (second ? 2 : 1); ++player) {
    for (int j = 0; j < kSkillBarSlots; ++j) {
      std::shared_ptr<UiGameKey> prompt = KeyPrompt(player, kHudFirstSkillKey + j);
      if (!prompt) continue;
      prompt->hidden = 0;
      prompt->Interpolate(alpha);
      drawer_->DrawEntity(*prompt, 0);
      prompt->hidden = 1;
    }
  }
  drawer_->FlushSpriteBatches();
  ++batches;
}

PlayerStatusPanel GameUI::ResetPanel() {
  PlayerStatusPanel panel;
  panel.itemGainRestart.assign(kItemAnimEntries, false);
  panel.itemGainFrame.assign(kItemAnimEntries, kItemFrameRest);
  panel.itemLoseRestart.assign(kItemAnimEntries, false);
  panel.itemLoseFrame.assign(kItemAnimEntries, kItemFrameRest);
  return panel;
}

// The contents change places, not the objects: a pointer from ServiceGetPlayerStatusPanel stays
// valid and now shows the other player's values. Setting both slide values to the start makes the
// panels jump out rather than interpolate towards it.
void GameUI::SwapPlayerStatus() {
  PlayerStatusPanel copy = player1Panel;
  player1Panel = player2Panel;
  player2Panel = std::move(copy);
  slide = slideStart;
  slidePrevious = slideStart;
  EngineServiceTable* services = uiEntities.Services();
  if (services != nullptr && services->PlaySoundByName != nullptr) {
    services->PlaySoundByName(L"BF_004_switchweapon");
  }
}

PlayerStatusPanel* GameUI::ServiceGetPlayerStatusPanel(void* ui, int playerIndex) {
  if (ui == nullptr) return nullptr;
  // The context word must be a GameUI pointer that was turned into void*, as nothing here can
  // check it.
  GameUI& g = *static_cast<GameUI*>(ui);
  if (playerIndex == 0) return &g.player1Panel;
  if (playerIndex == 1) return &g.player2Panel;
  return nullptr;
}

int GameUI::ItemCellRow(const PlayerStatusPanel& panel, size_t cell, int32_t v) {
  const int gain = std::clamp(HudEntryOr(panel.itemGainFrame, cell, kItemFrameRest), 0, kItemFrameRest);
  const int lose = std::clamp(HudEntryOr(panel.itemLoseFrame, cell, kItemFrameRest), 0, kItemFrameRest);
  // Every six counter steps move the source down one 10-pixel row. A negative entry moves at least
  // one row further: with both counters at 0, v = 3 reads row 32 and v = -3 reads row 42.
  int row = 32 + 10 * (gain / 6);
  if (v < 0) row += 10 * (lose / 6 + 1);
  return row;
}

int GameUI::BarWidth(int32_t value, int32_t max) {
  if (max < 1) max = 1;
  // 64-bit, because value times 68 can exceed 32 bits. The division truncates: 50 of 100 gives 34,
  // while 1 of 100 gives 0 and no bar. Values above max fill the cell and negative ones give 0.
  const int64_t w = static_cast<int64_t>(value) * kBarCell / max;
  return static_cast<int>(std::clamp<int64_t>(w, 0, kBarCell));
}

void GameUI::DrawItemRows() {
  const CachedTexture* sheet = LoadCachedImage(*renderer_, kHudSysPattern, L"ui", pictures_);
  if (sheet == nullptr) return;
  const float s = uiView.scale, X = panelSlideX, Y = panelTop, R = RightEdge();
  renderer_->BeginTexturedBatch(sheet->srv);
  auto cells = [&](const PlayerStatusPanel& panel, bool second) {
    // i counts the cells drawn and k the entries read, so zero entries leave no gap: {0, 3, 0, -2}
    // puts 3 in cell 0 and -2 in cell 1. The animation counters are looked up by i as well.
    size_t i = 0;
    for (size_t k = 0; k < panel.itemRow.size(); ++k) {
      const int32_t v = panel.itemRow[k];
      if (v == 0) continue;
      // The magnitude picks the column, so 3 and -3 both read from x = 20. Widening to 64 bits
      // first keeps abs defined for the lowest 32-bit value.
      const float srcX = 10.0f * static_cast<float>(std::abs(static_cast<int64_t>(v)) - 1);
      const float srcY = static_cast<float>(ItemCellRow(panel, i, v));
      const float step = 11.0f * static_cast<float>(i);
      HudQuad(*renderer_, s, srcX, srcY, 10, 10, second ? R - X - 38 - step : X + 28 + step,
              Y + 30);
      ++i;
    }
  };
  HudQuad(*renderer_, s, 0, 0, 46, 9, X + 28, Y);
  cells(player1Panel, false);
  const std::shared_ptr<Entity> p2 = Player2();
  if (player2Present && p2) {
    // The two labels differ in width (53 and 46), but both end at R - X - 28, mirroring player 1's
    // label, which begins at X + 28.
    if (p2->aiEnabled) {
      HudQuad(*renderer_, s, 0, 18, 53, 9, R - X - 81, Y);
    } else {
      HudQuad(*renderer_, s, 0, 9, 46, 9, R - X - 74, Y);
    }
    cells(player2Panel, true);
  }
  renderer_->FlushTexturedBatch();
  ++batches;
}

void GameUI::DrawSmallNumber(float srcX, float srcY, float x, float y, int value,
                             bool leftAligned) {
  char text[16];
  const int len = std::min(std::snprintf(text, sizeof text, "%d", value), 15);
  // Right-aligns in four places of 4 units: 75 has two digits, so it starts 8 units in. A fifth
  // character makes the pad negative and the number grows to the left.
  const float pad = leftAligned ? 0.0f : static_cast<float>((4 - len) * 4);
  for (int k = 0; k < len; ++k) {
    // A minus sign ('-' - '0' = -3) reads the cells left of digit 0 in the digit row.
    const float d = static_cast<float>(text[k] - '0');
    HudQuad(*renderer_, uiView.scale, srcX + 3.0f * d, srcY, 3, 5,
            x + pad + 4.0f * static_cast<float>(k), y);
  }
}

void GameUI::DrawLargeNumber(float srcX, float srcY, float x, float y, int value) {
  char text[16];
  // At least two digits and at most 99: 7 becomes "07" and 150 becomes "99". Two characters are
  // padded by 24, so they stand at x + 24 and x + 36.
  const int len = std::min(std::snprintf(text, sizeof text, "%02d", std::min(value, 99)), 15);
  const float pad = static_cast<float>((4 - len) * 12);
  for (int k = 0; k < len; ++k) {
    const float d = static_cast<float>(text[k] - '0');
    HudQuad(*renderer_, uiView.scale, srcX + 9.0f * d, srcY, 9, 15,
            x + pad + 12.0f * static_cast<float>(k), y);
  }
}

void GameUI::DrawPanel(PlayerStatusPanel& panel, bool second) {
  // A panel without a name is skipped whole: its values are not clamped and its prompts keep their
  // places.
  if (panel.uiName.empty()) return;
  const CachedTexture* sheet = LoadCachedImage(*renderer_, kPanelPattern, panel.uiName, pictures_);
  const float s = uiView.scale, X = panelSlideX, Y = panelTop, R = RightEdge();
  if (sheet != nullptr) {
    renderer_->BeginTexturedBatch(sheet->srv);
    const float portraitX = 32.0f * static_cast<float>(panel.portrait);
    if (!second) {
      HudQuad(*renderer_, s, 0, 64, 272, 17, X, Y + 10);
      HudQuad(*renderer_, s, portraitX, 0, 32, 32, X - 5, Y - 5);
      DrawSmallNumber(68, 102, X + 38, Y + 12, panel.life, false);
      DrawSmallNumber(68, 107, X + 38, Y + 21, panel.meter, false);
    } else {
      HudQuad(*renderer_, s, 0, 81, 272, 17, R - X - 272, Y + 10);
      HudQuad(*renderer_, s, portraitX, 32, 32, 32, R - X - 27, Y - 5);
      DrawSmallNumber(68, 102, R - X - 53, Y + 12, panel.life, true);
      DrawSmallNumber(68, 107, R - X - 53, Y + 21, panel.meter, true);
    }
  }
  // A negative value is printed once with its sign, then kept at 0; maxima below 1 are kept
  // at 1 so that no bar divides by zero.
  panel.life = std::max(panel.life, 0);
  panel.meter = std::max(panel.meter, 0);
  panel.maxLife = std::max(panel.maxLife, 1);
  panel.maxMeter = std::max(panel.maxMeter, 1);
  if (sheet == nullptr) {
    PlaceKeyPrompts(second);
    return;
  }

  struct Bar {
    int32_t value, max, blink;
    float srcY, dy;
  };
  const Bar bars[2] = {{panel.life, panel.maxLife, panel.lifeBlink, 100, Y + 11},
                       {panel.meter, panel.maxMeter, panel.meterBlink, 106, Y + 20}};
  for (const Bar& bar : bars) {
    const float b = HudBlinkOffset(bar.blink);
    const int w = BarWidth(bar.value, bar.max);
    if (w == 0) continue;
    if (!second) {
      HudQuad(*renderer_, s, b, bar.srcY, static_cast<float>(w), 6, X + 54, bar.dy);
    } else {
      // Player 2's bars fill from the right and end at R - X - 54.
      const int64_t empty = static_cast<int64_t>(bar.max - bar.value) * kBarCell / bar.max;
      // Left end of the filled part. 25 of 100 gives w = 17 and e = 51, together 68. Truncation or
      // a value above max could push the sum past the cell or e below 0, hence the clamp. Source
      // and destination both move by e, so the picture stays still while its left part is cut
      // away.
      const int e = static_cast<int>(std::clamp<int64_t>(empty, 0, kBarCell - w));
      HudQuad(*renderer_, s, static_cast<float>(e) + b, bar.srcY, static_cast<float>(w), 6,
              R - X - 122 + static_cast<float>(e), bar.dy);
    }
  }

  const bool alt = panel.useAltBar;
  for (int i = 0; i < kSkillBarSlots; ++i) {
    const size_t k = static_cast<size_t>(i);
    const int32_t icon = alt ? panel.altSkillIcon[k] : panel.skillIcon[k];
    // A negative icon marks an empty slot; the others keep their places, since x depends on i
    // alone.
    if (icon < 0) continue;
    const float ready = std::clamp(alt ? panel.altSkillReady[k] : panel.skillReady[k], 0.0f, 1.0f);
    const bool disabled = alt ? panel.altSkillDisabled[k] : panel.skillDisabled[k];
    const float srcX = kIconCell * static_cast<float>(icon);
    const float base = disabled ? 160.0f : 128.0f;
    const float x = second ? R - X - 225 + 17.0f * static_cast<float>(i)
                           : X + 124 + 17.0f * static_cast<float>(i);
    HudQuad(*renderer_, s, srcX, base, kIconCell, kIconCell, x, Y + 11);
    const float n = ready * kIconCell;
    // Covers the icon from the bottom up with the picture stored directly above it in the sheet.
    // At ready 0.5, n is 8: source rows base - 8 to base land on Y + 19 to Y + 27, the lower half
    // of the icon.
    if (n > 0.0f) HudQuad(*renderer_, s, srcX, base - n, kIconCell, n, x, Y + 27 - n);
  }

  if (panel.showAir) {
    if (!second) {
      HudQuad(*renderer_, s, 96, 176, 16, 16, X + 90, Y - 8);
      DrawLargeNumber(0, 177, X + 78, Y - 7, panel.air);
    } else {
      HudQuad(*renderer_, s, 112, 176, 16, 16, R - X - 106, Y - 8);
      DrawLargeNumber(0, 177, R - X - 147, Y - 7, panel.air);
    }
  }
  renderer_->FlushTexturedBatch();
  ++batches;
  PlaceKeyPrompts(second);
}

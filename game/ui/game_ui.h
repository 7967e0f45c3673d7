// GameUI: the HUD of one running game: the two players' status panels, the HUD-visible flag,
// the boss life bar, and the HUD's own view and entity manager for its interface entities.
//
// Units: HUD units; a window pixel is a unit times the view scale s, R = window width / s is the
// right window edge. The panels sit at panelTop (12 after Init) and slide in from the sides by
// panelSlideX (0 at rest, -100 right after SwapPlayerStatus, back to 0 in ten updates).
// The panels are written by the players' characters every frame (service GetPlayerStatusPanel);
// the HUD reads them, counts their blink counters down and advances their item-row animation
// counters. Vectors of any size written by a plug-in are read safely: a missing frame entry
// counts as at rest, restart bits beyond the frame vector are ignored, bar widths and ready
// shares are clamped to their cells.
// Thread: game thread only. The renderer, the game's view and the player-2 reference are the
// game's and outlive the HUD.
#pragma once

#include <array>
#include <memory>

#include "engine/render/picture_cache.h"
#include "engine/world/entity_res.h"
#include "entity/framework/player_status_panel.h"
#include "game/ui/boss_life_bar.h"
#include "game/ui/hud_entities.h"

class EntityDrawer;
class MyDX11Renderer;
class PidCache;

class GameUI {
 public:
  GameUI();
  virtual ~GameUI();
  GameUI(const GameUI&) = delete;
  GameUI& operator=(const GameUI&) = delete;

  // Stores the renderer and the game's view, takes the game's service table for the HUD's own
  // entities, initialises the boss bar, sets panelTop and makes the 40 key prompts (once).
  // `player2` is the game's reference to player 2's character (null: player 2 is taken as
  // absent); `sheets` the game's sprite sheets that animate and draw the HUD's entities (null:
  // they are stepped without animation and not drawn; a renderer that was not started: they
  // animate but are not drawn).
  void Init(MyDX11Renderer* renderer, const EntityView* view, EntityRes* gameEntities,
            const std::weak_ptr<Entity>* player2 = nullptr, PidCache* sheets = nullptr);
  void Update();
  // alpha: interpolation fraction 0..1 of the frame. Draws nothing while hudVisible is false.
  void Draw(float alpha);
  // Back to the state of a new game: default panels with 100 at-rest item-animation entries,
  // the boss bar unbound, the HUD's entities removed.
  void Reset();
  // Exchanges the two panels, starts the slide and plays "BF_004_switchweapon".
  void SwapPlayerStatus();
  // Makes the air bubbles of the players under water (one countdown shared by both players).
  void SpawnBubbles();
  // The prompt of one player's action (null outside 0..1 x 0..19).
  std::shared_ptr<UiGameKey> KeyPrompt(int playerIndex, int keyIndex) const;

  // Service slot 68 with the HUD as context word: player 0's or 1's panel, else null.
  static PlayerStatusPanel* ServiceGetPlayerStatusPanel(void* ui, int playerIndex);
  // A default panel with the four item-animation vectors at their 100 at-rest entries.
  static PlayerStatusPanel ResetPanel();
  // Steps the item-row animation counters of one panel (gain pair, then lose pair).
  static void AdvanceItemRowFrames(PlayerStatusPanel& panel);
  // Source row (y) of item-row cell i for entry v (non-zero), as drawn.
  static int ItemCellRow(const PlayerStatusPanel& panel, size_t cell, int32_t v);
  // Width in units of a bar showing value of max (0..68).
  static int BarWidth(int32_t value, int32_t max);

  EntityRes uiEntities;  // the HUD's interface entities
  bool player2Present = false;
  PlayerStatusPanel player1Panel;
  PlayerStatusPanel player2Panel;
  bool hudVisible = false;
  EntityList uiEntityList;
  EntityView uiView;  // the HUD's own view record, refreshed from the game's by every update
  float panelTop = 0.0f;
  float panelSlideX = 0.0f;
  int32_t bubbleCountdown = 0;
  BossLifeBar bossLifeBar;
  EntityList keyPromptListPlayer1;
  EntityList keyPromptListPlayer2;
  std::array<std::weak_ptr<UiGameKey>, 2 * kHudKeyActions> keyPromptSlots;
  float slide = 0.0f;
  float slidePrevious = 0.0f;
  float slideStart = 100.0f;
  int updates = 0;  // steps taken (tests, debug overlay)
  // Textured batches and sprite-batch flushes of the panels, item rows and HUD entities since
  // construction (the boss bar counts its own); read by the benchmarks.
  uint64_t batches = 0;

 private:
  void DrawItemRows();
  void DrawEntities(float alpha);
  void PlaceKeyPrompts(bool second);
  void AddBubble(int lo, int hi);  // x drawn from lo..hi
  void DrawPanel(PlayerStatusPanel& panel, bool second);
  void DrawSmallNumber(float srcX, float srcY, float x, float y, int value, bool leftAligned);
  void DrawLargeNumber(float srcX, float srcY, float x, float y, int value);
  float RightEdge() const;
  std::shared_ptr<Entity> Player2() const;

  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* gameView_ = nullptr;
  const std::weak_ptr<Entity>* player2_ = nullptr;
  PictureCache pictures_;
  std::unique_ptr<EntityDrawer> drawer_;
};

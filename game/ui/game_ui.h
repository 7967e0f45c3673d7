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

#include <memory>

#include "engine/render/picture_cache.h"
#include "engine/world/entity_res.h"
#include "entity/framework/player_status_panel.h"
#include "game/ui/boss_life_bar.h"

class MyDX11Renderer;

class GameUI {
 public:
  GameUI() = default;
  virtual ~GameUI();
  GameUI(const GameUI&) = delete;
  GameUI& operator=(const GameUI&) = delete;

  // Stores the renderer and the game's view, takes the game's service table for the HUD's own
  // entities, initialises the boss bar and sets panelTop. `player2` is the game's reference to
  // player 2's character (may be null: player 2 is then taken as absent).
  void Init(MyDX11Renderer* renderer, const EntityView* view, EntityRes* gameEntities,
            const std::weak_ptr<Entity>* player2 = nullptr);
  void Update();
  // alpha: interpolation fraction 0..1 of the frame. Draws nothing while hudVisible is false.
  void Draw(float alpha);
  // Back to the state of a new game: default panels with 100 at-rest item-animation entries,
  // the boss bar unbound, the HUD's entities removed.
  void Reset();
  // Exchanges the two panels, starts the slide and plays "BF_004_switchweapon".
  void SwapPlayerStatus();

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
  float slide = 0.0f;
  float slidePrevious = 0.0f;
  float slideStart = 100.0f;
  int updates = 0;  // steps taken (tests, debug overlay)

 private:
  void DrawItemRows();
  void DrawPanel(PlayerStatusPanel& panel, bool second);
  void DrawSmallNumber(float srcX, float srcY, float x, float y, int value, bool leftAligned);
  void DrawLargeNumber(float srcX, float srcY, float x, float y, int value);
  float RightEdge() const;
  std::shared_ptr<Entity> Player2() const;

  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* gameView_ = nullptr;
  const std::weak_ptr<Entity>* player2_ = nullptr;
  PictureCache pictures_;
};

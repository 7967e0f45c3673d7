// GameUI: the HUD of one running game: the two players' status panels, the HUD-visible flag, the
// boss life bar's target, and the HUD's own view and entity manager for its interface entities.
//
// Smallest form: it keeps the records and steps, draws and clears its entity manager; the panels
// themselves are not drawn yet. The full HUD keeps this interface.
// Thread: game thread only. The renderer and the game's view are the game's.
#pragma once

#include <memory>

#include "engine/world/entity_res.h"
#include "entity/framework/player_status_panel.h"

class MyDX11Renderer;

// The boss life bar: the entity whose life it shows (service IsBossLifeBarActive).
struct BossLifeBar {
  std::weak_ptr<Entity> target;
  int32_t hpPerLine = 0;
  void Reset() {
    target.reset();
    hpPerLine = 0;
  }
};

class GameUI {
 public:
  void Init(MyDX11Renderer* renderer, const EntityView* view, EntityRes* gameEntities);
  void Update();
  void Draw(float fraction);
  // Back to the state of a new game: the panels empty, the boss bar unbound, the HUD's entities
  // cleared.
  void Reset();
  void SwapPlayerStatus() { std::swap(player1Panel, player2Panel); }

  // Service slot 68 with the HUD as context word: player 0's or 1's panel, else null.
  static PlayerStatusPanel* ServiceGetPlayerStatusPanel(void* ui, int playerIndex);

  EntityRes uiEntities;  // the HUD's interface entities
  bool player2Present = false;
  PlayerStatusPanel player1Panel;
  PlayerStatusPanel player2Panel;
  bool hudVisible = false;
  EntityList uiEntityList;
  EntityView uiView;  // the HUD's own view record, refreshed from the game's by every update
  BossLifeBar bossLifeBar;
  int updates = 0;    // steps taken (tests, debug overlay)

 private:
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* gameView_ = nullptr;
};

// GameUI: the HUD of one running game: the two players' status panels, the HUD-shown flag, the
// boss life bar's target, and the HUD's own view and entity manager for its interface entities.
//
// Smallest form: it keeps the records and steps, draws and clears its entity manager; the panels
// themselves are not drawn yet. The full HUD keeps this interface.
// Thread: game thread only. The renderer and the game's view are the game's.
#pragma once

#include <array>
#include <memory>

#include "engine/world/entity_res.h"
#include "entity/framework/player_status_panel.h"

class EntityDrawer;
class MyDX11Renderer;

class GameUI {
 public:
  void Init(MyDX11Renderer* renderer, const EntityView* view, EntityRes* gameEntities);
  void Update();
  void Draw(float fraction);
  // Back to the state of a new game: the panels empty, the boss target gone, the HUD's entities
  // cleared.
  void Reset();
  void SwapPlayerStatus() { std::swap(panels[0], panels[1]); }

  // Service slots 68 and 96 with the HUD as context word.
  static PlayerStatusPanel* ServiceGetPlayerStatusPanel(void* ui, int playerIndex);
  static bool ServiceIsBossLifeBarActive(void* ui);

  std::array<PlayerStatusPanel, 2> panels;
  bool hudShown = false;
  std::weak_ptr<Entity> bossTarget;
  EntityView view;     // the HUD's own view record (scale, width, height)
  EntityRes entities;  // the HUD's interface entities
  int updates = 0;     // steps taken (read by tests and the debug overlay)

 private:
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* gameView_ = nullptr;
  EntityRes* gameEntities_ = nullptr;
  EntityList uiEntities_;
};

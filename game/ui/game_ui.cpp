#include "game/ui/game_ui.h"

void GameUI::Init(MyDX11Renderer* renderer, const EntityView* view, EntityRes* gameEntities) {
  renderer_ = renderer;
  gameView_ = view;
  gameEntities_ = gameEntities;
  if (view != nullptr) this->view = *view;
  entities.SetView(&this->view);
  if (gameEntities != nullptr) entities.SetServices(gameEntities->Services());
}

void GameUI::Update() {
  ++updates;
  entities.UpdateEntities(uiEntities_);
}

void GameUI::Draw(float) {}

void GameUI::Reset() {
  panels = {};
  bossTarget.reset();
  uiEntities_.clear();
  entities.Clear();
}

PlayerStatusPanel* GameUI::ServiceGetPlayerStatusPanel(void* ui, int playerIndex) {
  if (ui == nullptr || playerIndex < 0 || playerIndex > 1) return nullptr;
  return &static_cast<GameUI*>(ui)->panels[size_t(playerIndex)];
}

bool GameUI::ServiceIsBossLifeBarActive(void* ui) {
  return ui != nullptr && !static_cast<GameUI*>(ui)->bossTarget.expired();
}

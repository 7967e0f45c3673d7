#include "game/ui/game_ui.h"

void GameUI::Init(MyDX11Renderer* renderer, const EntityView* view, EntityRes* gameEntities) {
  renderer_ = renderer;
  gameView_ = view;
  if (view != nullptr) uiView = *view;
  uiEntities.SetView(&uiView);
  if (gameEntities != nullptr) uiEntities.SetServices(gameEntities->Services());
}

void GameUI::Update() {
  ++updates;
  if (gameView_ != nullptr) {
    uiView.scale = gameView_->scale;
    uiView.width = gameView_->width;
    uiView.height = gameView_->height;
  }
  uiEntities.UpdateEntities(uiEntityList);
}

void GameUI::Draw(float) {}

void GameUI::Reset() {
  player1Panel = PlayerStatusPanel{};
  player2Panel = PlayerStatusPanel{};
  bossLifeBar.Reset();
  uiEntityList.clear();
  uiEntities.Clear();
}

PlayerStatusPanel* GameUI::ServiceGetPlayerStatusPanel(void* ui, int playerIndex) {
  if (ui == nullptr) return nullptr;
  GameUI& g = *static_cast<GameUI*>(ui);
  if (playerIndex == 0) return &g.player1Panel;
  if (playerIndex == 1) return &g.player2Panel;
  return nullptr;
}

#include "game/ui/game_msgbox.h"

void GameMsgbox::Init(MyDX11Renderer* renderer, const EntityView* view, EventRunner* events,
                      std::weak_ptr<Entity>* player1, std::weak_ptr<Entity>* player2) {
  renderer_ = renderer;
  view_ = view;
  events_ = events;
  player1_ = player1;
  player2_ = player2;
}

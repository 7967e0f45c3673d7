// GameMsgbox: the message box of one running game (style, text and the speaking characters).
// Smallest form: it keeps its links and style; nothing is shown yet. The full message box keeps
// this interface. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

class Entity;
class EventRunner;
class MyDX11Renderer;
struct EntityView;

class GameMsgbox {
 public:
  void Init(MyDX11Renderer* renderer, const EntityView* view, EventRunner* events,
            std::weak_ptr<Entity>* player1, std::weak_ptr<Entity>* player2);
  void Update() { ++updates; }
  void Draw(float) { ++draws; }
  void RebuildTextures() {}
  void Hide() { visible = false; }

  std::wstring soundName = L"MSGNormal";  // sound-table name of the typing sound
  bool visible = false;
  int updates = 0, draws = 0;

 private:
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
  EventRunner* events_ = nullptr;
  std::weak_ptr<Entity>* player1_ = nullptr;
  std::weak_ptr<Entity>* player2_ = nullptr;
};

// Temporary stand-in for the running game, built elsewhere: it has only what the shell calls, and
// the real class replaces it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "game/shell/input_word.h"
#include "game/shell/player_input.h"
#include "game/shell/view_info.h"

class MyDX11Renderer;

namespace shell {

// Stand-in for the running game: no world; its stages end at once and its players exist only as
// input words, so the loops, the input pass and the view handling can run for real.
class GameStandIn {
 public:
  void Init(MyDX11Renderer* renderer, ViewInfo* view, const EngineServiceTable& table) {
    renderer_ = renderer;
    view_ = view;
    services = table;
  }
  void Update() { ++updates; }
  void Draw(float fraction) { lastFraction = fraction; }
  // Every reset re-reads the settings file (the shell installs that as `onReset`).
  void Reset() {
    if (onReset) onReset();
  }
  void Resize(int width, int height) {
    resizedWidth = width;
    resizedHeight = height;
  }
  void StartStage(std::wstring_view name) {
    Reset();
    stage = std::wstring(name);
  }
  void StartMapTest(std::wstring_view map, std::wstring_view type, int x, int y) {
    Reset();
    stage = L"MapTest:" + std::wstring(map) + L"," + std::wstring(type) + L"," +
            std::to_wstring(x) + L"," + std::to_wstring(y);
  }
  bool EventQueueEmpty() const { return true; }
  void SetHudShown(bool shown) { hudShown = shown; }
  void SetItemSystemEnabled(bool enabled) { itemSystemEnabled = enabled; }
  void HoldConfirmKeys() {}
  // The four player entities in the order the loops consult them (player 1's character and
  // keyboard entity, then player 2's); null when absent.
  std::array<Entity*, 4> PlayerEntities() {
    return {player1.get(), player1Input.get(), player2.get(), player2Input.get()};
  }
  PlayerInputTargets InputTargets() {
    return {EntityInput(player1.get()), EntityInput(player1Input.get()),
            EntityInput(player2.get()), EntityInput(player2Input.get())};
  }
  void ReadScreenInput() {}
  // Lines of the debug overlay's left column after "FPS": the player's position and the entity
  // counts. The stand-in has no world.
  std::wstring DebugOverlayLines() const { return std::wstring(); }

  EngineServiceTable services{};
  std::function<void()> onReset;
  uint8_t debugMode = 0;
  uint8_t debugKillRequest = 0, debugDragRequest = 0, debugPickRequest = 0;
  bool hudShown = false, itemSystemEnabled = false;
  int updates = 0;
  float lastFraction = 0.0f;
  int resizedWidth = 0, resizedHeight = 0;
  std::wstring stage;
  // No characters without a world; the keyboard entities exist from the start.
  std::shared_ptr<Entity> player1, player2;
  std::shared_ptr<Entity> player1Input = std::make_shared<Entity>();
  std::shared_ptr<Entity> player2Input = std::make_shared<Entity>();

 private:
  MyDX11Renderer* renderer_ = nullptr;
  ViewInfo* view_ = nullptr;
};

}  // namespace shell

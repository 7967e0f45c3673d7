// Temporary stand-ins for the parts of the game program that are built elsewhere: the renderer,
// and the running game. Each has only what the shell calls;
// the real classes replace them one by one and this file goes away.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/shell/input_word.h"
#include "game/shell/player_input.h"
#include "game/shell/view_info.h"

namespace shell {

// Stand-in for the renderer: starts on the window and accepts the frame calls.
class RendererStandIn {
 public:
  bool Init(void* sdlWindow, int width, int height) {
    width_ = width;
    height_ = height;
    return sdlWindow != nullptr;
  }
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void Clear(float, float, float, float) {}
  void ClearDepth(float) {}
  void Present(int syncInterval) { lastSync_ = syncInterval; }
  void RequestScreenshot() { screenshotRequested_ = true; }
  void DrawText(std::wstring_view, float, float, bool /*rightAligned*/) {}
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_ = 0, height_ = 0, lastSync_ = 1;
  bool screenshotRequested_ = false;
};

// Stand-in for a player entity's input fields.
struct PlayerEntityStandIn {
  uint32_t input = 0;
  uint32_t held = 0;
  float analog[kActionCount] = {};
  uint8_t ai = 0;
  float x = 0.0f, y = 0.0f;
  PlayerEntityInput View() { return {InputWords{&input, &held, analog}, &ai}; }
};

// Stand-in for the running game: no world; its stages end at once and its players exist only as
// input words, so the loops, the input pass and the view handling can run for real.
class GameStandIn {
 public:
  void Init(RendererStandIn* renderer, ViewInfo* view) {
    renderer_ = renderer;
    view_ = view;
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
  // The four player entities in the order the loops consult them; null when absent.
  std::array<PlayerEntityStandIn*, 4> PlayerEntities() {
    return {nullptr, &player1Keyboard, nullptr, &player2Keyboard};
  }
  PlayerInputTargets InputTargets() {
    return {PlayerEntityInput{}, player1Keyboard.View(), PlayerEntityInput{},
            player2Keyboard.View()};
  }
  void ReadScreenInput() {}

  std::function<void()> onReset;
  uint8_t debugMode = 0;
  uint8_t debugKillRequest = 0, debugDragRequest = 0, debugPickRequest = 0;
  bool hudShown = false, itemSystemEnabled = false;
  int updates = 0;
  float lastFraction = 0.0f;
  int resizedWidth = 0, resizedHeight = 0;
  std::wstring stage;
  PlayerEntityStandIn player1Keyboard, player2Keyboard;

 private:
  RendererStandIn* renderer_ = nullptr;
  ViewInfo* view_ = nullptr;
};

}  // namespace shell

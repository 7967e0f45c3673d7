/*
 * Small entities driven by event scripts through Command and SetAction, with Update counting down
 * or moving them until they remove themselves. The script's text becomes an animation name for the
 * bubble and the credit line, but selects a counter for the ending picture.
 */
#include "entity/framework/scene/bf_scene_objects.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"

namespace {
constexpr float kCreditRise = -0.46875f;
constexpr float kCreditTop = -32.0f;
constexpr float kEndingSlide = 8.0f;
constexpr int kQuakeFrames = 10;

// The speech bubble and the credit line: the script's text names the animation.
void NameAnimation(Entity& e, const std::wstring& name) { e.animation = name; }
}  // namespace

BF_SpeechBubble::BF_SpeechBubble() { sheet = L"BF_BrackenfellMod"; }

void BF_SpeechBubble::Command(const std::wstring& name, int) { NameAnimation(*this, name); }

BF_Exclamation::BF_Exclamation() {
  sheet = L"BF_BrackenfellMod";
  animation = L"ls_exclamation";
  drawLevel = 1;
}

void BF_Exclamation::Update() {
  // The count is tested after it is lowered, so 30 gives 29 updates that return early and removal
  // in the 30th.
  if (timer > 0 && --timer > 0) return;
  Remove();
}

void BF_Quake::Update() {
  HostQuake(*this, kQuakeFrames, false);
}

BF_Credit_Line::BF_Credit_Line() {
  sheet = L"BF_Credit";
  drawLevel = 1;
  vy = kCreditRise;
}

void BF_Credit_Line::Update() {
  // The position is tested before this update's move, so a line that crosses the limit is removed
  // one update later.
  if (y < kCreditTop) Remove();
  Entity::Update();
}

void BF_Credit_Line::Command(const std::wstring& name, int) { NameAnimation(*this, name); }

void BF_Credit_Line::SetAction(int action, int) { frame = action; }

BF_Credit_Ending::BF_Credit_Ending() {
  animation = L"ending";
  drawLevel = 1;
}

void BF_Credit_Ending::Update() {
  // One branch runs per update, so each phase starts the update after the previous count reaches
  // 0. A phase with count 0 is skipped. The default 30 updates at 8 px slide 240 px.
  if (wait > 0) {
    if (--wait == 0) sheet = L"BF_Ending";
  } else if (slideIn > 0) {
    vx = kEndingSlide;
    --slideIn;
  } else if (pause > 0) {
    vx = 0.0f;
    --pause;
  } else if (slideOut > 0) {
    vx = -kEndingSlide;
    --slideOut;
  } else {
    Remove();
  }
  Entity::Update();
}

void BF_Credit_Ending::Command(const std::wstring& name, int value) {
  if (name == L"set_moveIn") {
    slideIn = value;
  } else if (name == L"set_pause") {
    pause = value;
  } else if (name == L"set_moveOut") {
    slideOut = value;
  }
}

// The second argument is the wait in updates here, not a direction.
void BF_Credit_Ending::SetAction(int action, int value) {
  frame = action;
  wait = value;
}

std::shared_ptr<Entity> CreateSpeechBubble() { return MakeEntity<BF_SpeechBubble>(); }
std::shared_ptr<Entity> CreateExclamation() { return MakeEntity<BF_Exclamation>(); }
std::shared_ptr<Entity> CreateQuake() { return MakeEntity<BF_Quake>(); }
std::shared_ptr<Entity> CreateCreditLine() { return MakeEntity<BF_Credit_Line>(); }
std::shared_ptr<Entity> CreateCreditEnding() { return MakeEntity<BF_Credit_Ending>(); }

/*
 * Runs three display props that answer scripts, and in one case a nearby entity, by changing
 * frame, animation or hidden layers. The terminal and the large screen keep a mode or countdown
 * that Command can set and Update acts on frame by frame. Tala's computer needs no Update: its
 * commands become action numbers and SetAction changes the layers at once.
 */
#include "entity/objects/screens.h"

#include <cmath>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/host_services.h"
#include "entity/objects/prop_kit.h"

namespace {

constexpr float kTerminalBeside = 8.0f;
constexpr float kTerminalAbove = 16.0f;
constexpr float kTerminalBelow = 8.0f;
constexpr int kScreenLayers = 3;
constexpr int kExplodeFrames = 100;

}  // namespace

BF_Terminal::BF_Terminal() {
  sheet = kPropSheet;
  collision.boxLeft = collision.boxRight = 5.0f;
  drawBefore = 1;
}

void BF_Terminal::SetAction(int, int newDirection) {
  direction = newDirection;
  animation = newDirection == 0 ? L"ls_terminal_l" : L"ls_terminal_r";
}

void BF_Terminal::Command(const std::wstring& name, int) {
  if (name != L"wake_up") return;
  HostPlaySound(*this, L"BF_043_computer_beep");
  terminalMode = 1;
}

void BF_Terminal::Update() {
  if (terminalMode == 0) {
    frame = 0;
    const std::shared_ptr<Entity> near = HostNearestGlobal(*this, x, y);
    // The limits are all exclusive: a terminal at y 100 wakes for an entity between 84 and 108.
    if (near && std::fabs(x - near->x) < kTerminalBeside && near->y > y - kTerminalAbove &&
        near->y < y + kTerminalBelow) {
      HostPlaySound(*this, L"BF_043_computer_beep");
      terminalMode = 1;
    }
  } else if (terminalMode == 1) {
    // Waking leaves frame 0, so the pictures then run 1, 2, 1, 2 without returning to the sleeping
    // one.
    if (++frame > 2) frame = 1;
  }
}

BF_TalaComputer::BF_TalaComputer() {
  sheet = kPropSheet;
  animation = L"ls_tala_computer";
  drawBefore = 1;
  hiddenLayers = {0, 1, 2};
}

void BF_TalaComputer::Command(const std::wstring& name, int value) {
  const wchar_t* names[] = {L"off", L"no_link", L"linked", L"special"};
  // The position in the list is the action number, so the order matters: "linked" is action 2,
  // which shows layer 1.
  for (int action = 0; action < 4; ++action) {
    if (name == names[action]) {
      SetAction(action, value);
      return;
    }
  }
}

void BF_TalaComputer::SetAction(int action, int newDirection) {
  direction = newDirection;
  if (action < 0 || action > kScreenLayers) return;
  // Hiding all three layers first keeps the previous action's layer from staying visible beside
  // the new one.
  hiddenLayers = {0, 1, 2};
  if (action > 0) hiddenLayers.erase(action - 1);
}

BF_MonsterXScreen::BF_MonsterXScreen() {
  sheet = kPropSheet;
  animation = L"ls_monsterx_screen";
  collision.boxRight = 456.0f;
  collision.boxBottom = 120.0f;
  drawBefore = 1;
}

void BF_MonsterXScreen::SetAction(int action, int newDirection) {
  direction = newDirection;
  frame = action;
}

void BF_MonsterXScreen::Command(const std::wstring& name, int) {
  if (name != L"defeated") return;
  attackArmed = 0;
  explodeTimer = kExplodeFrames;
}

void BF_MonsterXScreen::Update() {
  if (explodeTimer <= 0) return;
  // Tested before the decrement, so a countdown from 100 sounds at 96, 88 and so on down to 8,
  // twelve times.
  if (explodeTimer % 8 == 0) HostPlaySound(*this, L"BF_052_enemy_hurt_big");
  --explodeTimer;
  SpawnSmokePuff(std::static_pointer_cast<Entity>(shared_from_this()), x, y);
  if (explodeTimer == 0) {
    HostPlaySound(*this, L"BF_035_explosion1");
    Remove();
  }
}

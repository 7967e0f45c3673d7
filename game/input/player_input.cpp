/*
 * Turns key and button states into the input words of up to four player entities, and keeps one
 * press from acting more than once when several world steps run on one reading. The keyboard and
 * controller passes walk the actions and hand each state to the step functions, which work on the
 * entity's own words through pointers. NoteReading then copies the words, StartStepInput puts the
 * copy back before a step, and HoldWholeKeys takes out what has been held since. The slot order of
 * Slots (character 1, keyboard 1, character 2, keyboard 2) ties the readings, the taken masks and
 * the key lookups together.
 */
#include "game/input/player_input.h"

#include <cstring>

#include "entity/framework/entity.h"
#include "platform/win32/events.h"
#include "platform/win32/game_controller.h"

namespace shell {
namespace {

class PlatformDevice final : public ControllerDevice {
 public:
  bool ButtonDown(void* handle, int button) override {
    return win32::ControllerButtonDown(handle, button);
  }
  int16_t AxisValue(void* handle, int axis) override {
    return win32::ControllerAxisValue(handle, axis);
  }
};

// With onlySwitch the other actions are skipped, not cleared, so whatever the AI wrote into their
// bits stays. Read can end a latch, yet two actions on one key still get the same answer: the mark
// outlives the read, and an unmarked key loses its latch only when it is up.
void KeyboardPass(const PlayerEntityInput& entity, KeyboardState& keyboard,
                  const KeyboardBindings& keys, bool onlySwitch) {
  for (int i = 0; i < kActionCount; ++i) {
    if (onlySwitch && i != kActionSwitchCharacter) continue;
    const KeyReading key = keyboard.Read(keys.keys[i]);
    KeyboardActionStep(entity.words, i, key.pressed, key.anew);
  }
}

void ControllerPass(const PlayerEntityInput& entity, const ControllerBindings& record,
                    ControllerDevice& device, bool onlySwitch) {
  for (int i = 0; i < kActionCount; ++i) {
    if (onlySwitch && i != kActionSwitchCharacter) continue;
    const ControllerBinding& b = record.bindings[i];
    bool raw = false;
    // Without an open controller the last analog value is passed on unchanged while raw is false;
    // with one, the value starts from 0, so a button or unbound action leaves no old deflection
    // behind.
    float analog = entity.words.analog != nullptr ? entity.words.analog[i] : 0.0f;
    if (record.handle != nullptr) {
      analog = 0.0f;
      if (b.kind == kBindButton) {
        raw = device.ButtonDown(record.handle, b.index);
      } else if (b.kind == kBindAxis) {
        analog = ApplyDeadZone(device.AxisValue(record.handle, b.index));
        raw = analog != 0.0f;
      }
      if (entity.words.analog != nullptr) entity.words.analog[i] = analog;
    }
    ControllerActionStep(entity.words, i, b.kind == kBindAxis, raw, analog);
  }
}

// Keyboard entities have no flag and so count as not AI-driven.
bool AiSet(const PlayerEntityInput& e) { return e.aiFlag != nullptr && *e.aiFlag != 0; }

}  // namespace

// ControllerPass indexes the entity's analog array by action number, so both counts must agree.
static_assert(kAnalogInputCount == kActionCount);

// The result points into the entity and must not be used after the entity is gone.
PlayerEntityInput EntityInput(Entity* entity) {
  if (entity == nullptr) return {};
  return {InputWords{&entity->inputBits, &entity->heldBits, entity->analogInput},
          &entity->aiEnabled};
}

ControllerDevice& PlatformControllerDevice() {
  static PlatformDevice device;
  return device;
}

void ReadKeyboardInput(const PlayerInputTargets& t, KeyboardState& keyboard,
                       const GameConfig& config) {
  if (t.player1.Exists()) {
    // Cleared before the controller test, so it also happens when player 1 plays on a controller,
    // and later masks for this character cover all actions.
    if (t.player1.aiFlag != nullptr) *t.player1.aiFlag = 0;
    if (!config.player1UsesController) KeyboardPass(t.player1, keyboard, config.player1Keys, false);
  }
  if (t.player1Keyboard.Exists()) KeyboardPass(t.player1Keyboard, keyboard, config.player1Keys, false);
  if (t.player2.Exists() && !config.player2UsesController) {
    KeyboardPass(t.player2, keyboard, config.player2Keys, AiSet(t.player2));
  }
  if (t.player2Keyboard.Exists()) KeyboardPass(t.player2Keyboard, keyboard, config.player2Keys, false);
  // Runs even when no target exists. A mark goes from 1 to 2 here and StepTaken ends it; a key
  // going down again in between makes it 3, and StepTaken leaves 1 for the next pass.
  keyboard.PressesRead();
}

void DropHeldPresses(const PlayerInputTargets& t) {
  // One bit per action, so 3 actions would give binary 111. The shift needs kActionCount to stay
  // below 32.
  constexpr uint32_t kEveryAction = (uint32_t{1} << kActionCount) - 1;
  for (const PlayerEntityInput& e : {t.player1, t.player1Keyboard, t.player2, t.player2Keyboard}) {
    if (!e.Exists()) continue;
    DropHeldPresses(e.words, AiSet(e) ? ActionMask(kActionSwitchCharacter) : kEveryAction);
  }
}

namespace {

constexpr uint32_t kEveryAction = (uint32_t{1} << kActionCount) - 1;

// The pointers refer to the caller's targets, which must outlive the array.
std::array<const PlayerEntityInput*, 4> Slots(const PlayerInputTargets& t) {
  return {&t.player1, &t.player1Keyboard, &t.player2, &t.player2Keyboard};
}

uint32_t DrivenActions(const PlayerEntityInput& e) {
  return AiSet(e) ? ActionMask(kActionSwitchCharacter) : kEveryAction;
}

// -1 for the actions an axis takes on its negative side, 1 for its positive side, 0 either.
int AxisSide(int action) {
  switch (action) {
    case kActionUp:
    case kActionLeft:
    case kActionPageBack:
      return -1;
    case kActionDown:
    case kActionRight:
    case kActionPageForward:
      return 1;
    default:
      return 0;
  }
}

bool SameControllerInput(const ControllerBinding& a, int actionA, const ControllerBinding& b,
                         int actionB) {
  // Two unbound actions match in kind but share nothing: they pass this test and fail the next
  // two.
  if (a.kind != b.kind || a.index != b.index) return false;
  if (a.kind == kBindButton) return true;
  if (a.kind != kBindAxis) return false;
  const int sideA = AxisSide(actionA), sideB = AxisSide(actionB);
  // Up and Down on one axis give -1 and 1 and stay apart; an action of side 0 shares with both.
  return sideA == 0 || sideB == 0 || sideA == sideB;
}

}  // namespace

InputReading NoteReading(const PlayerInputTargets& t) {
  InputReading reading;
  const auto slots = Slots(t);
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]->Exists()) continue;
    // The word's address serves as the entity's identity. An absent slot keeps null, which matches
    // no existing entity in StartStepInput.
    reading.word[i] = slots[i]->words.input;
    reading.input[i] = *slots[i]->words.input;
  }
  return reading;
}

uint32_t SameKeyActions(const GameConfig& config, int slot, uint32_t actions) {
  const bool secondPlayer = slot >= 2;
  const bool character = slot == 0 || slot == 2;
  const bool controller =
      character && (secondPlayer ? config.player2UsesController : config.player1UsesController);
  const KeyboardBindings& keys = secondPlayer ? config.player2Keys : config.player1Keys;
  const ControllerBindings& pad = secondPlayer ? config.player2Controller : config.player1Controller;
  uint32_t out = actions & kEveryAction;
  for (int a = 0; a < kActionCount; ++a) {
    // Tests `actions`, not the growing `out`, so sharing does not chain within a call: on one
    // axis, Left brings in an action of side 0, but that one does not bring in Right.
    if ((actions & ActionMask(a)) == 0) continue;
    for (int b = 0; b < kActionCount; ++b) {
      // Keyboard entities always compare keys, even when their player's character uses a
      // controller. Scancode 0 counts as unbound, so actions left at 0 are not tied together.
      const bool same = controller
                            ? SameControllerInput(pad.bindings[a], a, pad.bindings[b], b)
                            : KeyboardState::ValidScancode(keys.keys[a]) && keys.keys[a] != 0 &&
                                  keys.keys[a] == keys.keys[b];
      if (same) out |= ActionMask(b);
    }
  }
  return out;
}

void HoldWholeKeys(const PlayerInputTargets& t, const GameConfig* config) {
  const auto slots = Slots(t);
  for (size_t i = 0; i < slots.size(); ++i) {
    const PlayerEntityInput& e = *slots[i];
    if (!e.Exists()) continue;
    const uint32_t actions = DrivenActions(e);
    if (config != nullptr) {
      *e.words.held |= SameKeyActions(*config, int(i), *e.words.held & actions) & actions;
    }
    // Comes after the held bits have spread. If A and B share a key and a step took A, B is held
    // by now too, and both stop counting as pressed.
    DropHeldPresses(e.words, actions);
  }
}

void StartStepInput(const PlayerInputTargets& t, const InputReading* reading,
                    const GameConfig* config) {
  if (reading != nullptr) {
    const auto slots = Slots(t);
    for (size_t i = 0; i < slots.size(); ++i) {
      const PlayerEntityInput& e = *slots[i];
      if (!e.Exists() || reading->word[i] != e.words.input) continue;
      // Bits outside the mask keep their present value. With word 1000, reading 0111 and actions
      // 0011 the result is 1011: the AI's 1000 stays and the reading's 0100 is ignored.
      const uint32_t actions = DrivenActions(e);
      *e.words.input = (*e.words.input & ~actions) | (reading->input[i] & actions);
    }
  }
  // Must follow the restore, which would otherwise bring back presses that an earlier step has
  // taken.
  HoldWholeKeys(t, config);
}

void HoldTakenPresses(const PlayerInputTargets& to, const std::array<uint32_t, 4>& taken,
                      const GameConfig& config) {
  const auto into = Slots(to);
  for (size_t player = 0; player < 2; ++player) {
    // Merges the player's character and keyboard entity, slots 0 and 1 or 2 and 3, so a press
    // taken by either is held in both.
    const uint32_t presses = (taken[player * 2] | taken[player * 2 + 1]) & kEveryAction;
    for (size_t k = 0; k < 2; ++k) {
      const size_t slot = player * 2 + k;
      const PlayerEntityInput& e = *into[slot];
      if (!e.Exists()) continue;
      // Worked out per slot, because the character may be bound to a controller while the keyboard
      // entity goes by keys.
      const uint32_t actions = DrivenActions(e);
      *e.words.held |= SameKeyActions(config, int(slot), presses) & actions;
      DropHeldPresses(e.words, actions);
    }
  }
}

void ReadControllerInput(const PlayerInputTargets& t, const GameConfig& config,
                         ControllerDevice& device) {
  if (t.player1.Exists() && config.player1UsesController) {
    ControllerPass(t.player1, config.player1Controller, device, false);
  }
  if (t.player2.Exists() && config.player2UsesController) {
    ControllerPass(t.player2, config.player2Controller, device, AiSet(t.player2));
  }
}

int GetPressedKey(const KeyboardState& keyboard) {
  for (int s = 0; s < kKeyCount; ++s) {
    if (keyboard.IsDown(s)) return s;
  }
  return -1;
}

bool GetPressedControllerInput(const ControllerSet& set, void* handle, ControllerDevice& device,
                               ControllerBinding* out) {
  // A handle that has left the set is turned away before the device is asked about it. `out` is
  // written only when true is returned.
  if (handle == nullptr || !set.Contains(handle)) return false;
  for (int b = 0; b <= 20; ++b) {
    if (device.ButtonDown(handle, b)) {
      *out = {kBindButton, b, 0};
      return true;
    }
  }
  for (int a = 0; a <= 5; ++a) {
    if (ApplyDeadZone(device.AxisValue(handle, a)) != 0.0f) {
      *out = {kBindAxis, a, 0};
      return true;
    }
  }
  return false;
}

std::wstring GetKeyName(int scancode) { return win32::ScancodeName(scancode); }

std::wstring GetControllerInputName(const ControllerBinding& binding) {
  if (binding.kind == kBindButton) return win32::ControllerButtonName(binding.index);
  if (binding.kind == kBindAxis) return win32::ControllerAxisName(binding.index);
  return L"unknow key";
}

std::wstring GetControllerName(void* handle) { return win32::ControllerName(handle); }

}  // namespace shell

// The input word: one bit per player action (bit i = action i, 20 actions), the dead-zone curve of
// controller axes and the per-action steps that turn keys and controller inputs into input bits.
// A word pair is (input bits: pressed in this step, held bits: already acted on, not counted again
// until released). These steps set and clear input bits and clear held bits; consumers set held
// bits.
#pragma once

#include <array>
#include <cstdint>

namespace shell {

enum InputAction : int {
  kActionUp = 0,
  kActionDown,
  kActionLeft,
  kActionRight,
  kActionOk,
  kActionCancel,
  kActionJump,
  kActionAttack,
  kActionMenu,
  kActionInventory,
  kActionMap,
  kActionPageBack,
  kActionPageForward,
  kActionSwitchCharacter,
  kActionSkill1,
  kActionSkill2,
  kActionSkill3,
  kActionSkill4,
  kActionSkill5,
  kActionSkill6,
  kActionCount
};

constexpr uint32_t ActionMask(int action) { return uint32_t{1} << action; }

inline constexpr uint32_t kOkBit = ActionMask(kActionOk);
inline constexpr uint32_t kMenuBit = ActionMask(kActionMenu);

// The 40 bit accessors a running game hands out by action: query i and setter i for bit i.
using InputBitQuery = bool (*)(uint32_t word);
using InputBitSetter = void (*)(uint32_t& word, bool value);
const std::array<InputBitQuery, kActionCount>& InputBitQueries();
const std::array<InputBitSetter, kActionCount>& InputBitSetters();

// Raw axis -32768..32767 to -1..1: 0 inside 0.15, 1 from 0.9 on, linear between.
float ApplyDeadZone(int raw);

// Whether an axis-bound action counts as pressed at `value` (already dead-zoned): up, left and
// page back need <= -0.6, down, right and page forward >= 0.6, every other action |value| >= 0.6.
bool AxisActionPressed(int action, float value);

// The words of one player entity that the input reader writes. `analog` (20 floats, action order)
// is null for entities without analog values.
struct InputWords {
  uint32_t* input = nullptr;
  uint32_t* held = nullptr;
  float* analog = nullptr;
};

// One action from a key: a held action stays off and loses its held bit once the key is up. A
// press anew (the key went down again since the reads before: it was released in between) ends
// the held bit and counts as pressed.
void KeyboardActionStep(InputWords words, int action, bool keyPressed, bool pressedAnew = false);

// The held rule alone, which needs no device: every action of `actions` whose held bit is set
// stops counting as pressed (its input bit is cleared).
void DropHeldPresses(InputWords words, uint32_t actions);

// One action from an already-read controller input: `axisBinding` selects the axis threshold
// (using `analogValue`) over the raw state for both pressing and releasing.
void ControllerActionStep(InputWords words, int action, bool axisBinding, bool rawState,
                          float analogValue);

}  // namespace shell

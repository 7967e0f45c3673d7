/*
 * Turns key and controller readings into the input bits of a player's word pair. Axis values pass
 * through ApplyDeadZone before AxisActionPressed compares them with its threshold. The two step
 * functions then write one action's bit, with the held word suppressing a press that was already
 * acted on.
 */
#include "game/input/input_word.h"

#include <utility>

namespace shell {
namespace {

template <size_t... I>
constexpr std::array<InputBitQuery, kActionCount> MakeQueries(std::index_sequence<I...>) {
  // One captureless lambda per I, each converting to a plain function pointer with its bit number
  // built in.
  return {[](uint32_t word) { return (word & ActionMask(I)) != 0; }...};
}

template <size_t... I>
constexpr std::array<InputBitSetter, kActionCount> MakeSetters(std::index_sequence<I...>) {
  return {[](uint32_t& word, bool value) {
    if (value) word |= ActionMask(I);
    else word &= ~ActionMask(I);
  }...};
}

void SetBit(uint32_t& word, int action, bool value) {
  if (value) word |= ActionMask(action);
  else word &= ~ActionMask(action);
}

}  // namespace

const std::array<InputBitQuery, kActionCount>& InputBitQueries() {
  static constexpr auto queries = MakeQueries(std::make_index_sequence<kActionCount>{});
  return queries;
}

const std::array<InputBitSetter, kActionCount>& InputBitSetters() {
  static constexpr auto setters = MakeSetters(std::make_index_sequence<kActionCount>{});
  return setters;
}

float ApplyDeadZone(int raw) {
  const float v = static_cast<float>(raw) / 32767.0f;
  if (v >= 0.0f) {
    if (v < 0.15f) return 0.0f;
    if (v >= 0.9f) return 1.0f;
    // Rescaled so the output starts at 0 without a jump: raw 16384 is about 0.5 and gives 0.35 /
    // 0.75, about 0.467.
    return (v - 0.15f) / 0.75f;
  }
  // The negative side compares in double precision, so a value just past -0.15f in float can
  // still fall inside the zone.
  const double d = v;
  if (d > -0.15) return 0.0f;
  if (d <= -0.9) return -1.0f;
  return static_cast<float>((d + 0.15) / 0.75);
}

// The dead-zone curve maps 0.6 to itself (0.45 / 0.75), so the threshold is also 60% of the raw
// range.
bool AxisActionPressed(int action, float value) {
  switch (action) {
    case kActionUp:
    case kActionLeft:
    case kActionPageBack:
      return value <= -0.6f;
    case kActionDown:
    case kActionRight:
    case kActionPageForward:
      return value >= 0.6f;
    default:
      return value >= 0.6f || value <= -0.6f;
  }
}

void KeyboardActionStep(InputWords words, int action, bool keyPressed, bool pressedAnew) {
  const uint32_t mask = ActionMask(action);
  if ((*words.held & mask) != 0) {
    if (!pressedAnew) {
      *words.input &= ~mask;
      // The step that sees the release still reports nothing; the next press counts again.
      if (!keyPressed) *words.held &= ~mask;
      return;
    }
    *words.held &= ~mask;
  }
  SetBit(*words.input, action, keyPressed);
}

void DropHeldPresses(InputWords words, uint32_t actions) {
  *words.input &= ~(*words.held & actions);
}

void ControllerActionStep(InputWords words, int action, bool axisBinding, bool rawState,
                          float analogValue) {
  const uint32_t mask = ActionMask(action);
  const bool pressed = axisBinding ? AxisActionPressed(action, analogValue) : rawState;
  if ((*words.held & mask) != 0) {
    *words.input &= ~mask;
    // For an axis, release means dropping back under the 0.6 threshold, not returning to centre.
    if (!pressed) *words.held &= ~mask;
    return;
  }
  SetBit(*words.input, action, pressed);
}

}  // namespace shell

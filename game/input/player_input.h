// The per-frame input pass of a running game: keyboards and game controllers into the input
// words of player 1's and player 2's characters and keyboard entities.
// Thread: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/input/controller_set.h"
#include "game/input/game_config.h"
#include "game/input/input_word.h"
#include "game/input/keyboard_state.h"

class Entity;

namespace shell {

// One player entity as the reader sees it; `words.input` null when the entity does not exist.
// `aiFlag` is the character's AI flag (null for keyboard entities).
struct PlayerEntityInput {
  InputWords words;
  uint8_t* aiFlag = nullptr;
  bool Exists() const { return words.input != nullptr && words.held != nullptr; }
};

// The words of an entity of the framework (null: absent).
PlayerEntityInput EntityInput(Entity* entity);

struct PlayerInputTargets {
  PlayerEntityInput player1;
  PlayerEntityInput player1Keyboard;
  PlayerEntityInput player2;
  PlayerEntityInput player2Keyboard;
};

// Reads buttons and axes of an open controller; the game uses the platform's, tests a fake.
class ControllerDevice {
 public:
  virtual ~ControllerDevice() = default;
  virtual bool ButtonDown(void* handle, int button) = 0;
  virtual int16_t AxisValue(void* handle, int axis) = 0;
};
ControllerDevice& PlatformControllerDevice();

// Keyboard pass: player 1's character (unless it uses a controller; its AI flag is cleared every
// frame), player 1's keyboard entity, player 2's character (unless it uses a controller; only
// switch-character while its AI flag is set), player 2's keyboard entity. A key that went down
// since the world last had a press of it counts as pressed even when it is up again (the press
// marks of KeyboardState); the pass marks the presses it saw as read.
void ReadKeyboardInput(const PlayerInputTargets& targets, KeyboardState& keyboard,
                       const GameConfig& config);

// Between two world steps on one reading: an action that a consumer has taken since the reading
// (its held bit set) no longer counts as pressed, as the next reading would have it. A press
// therefore acts in one step, however many steps a drawn frame runs on one reading. Over the
// actions the passes drive: every action, but only switch character in a character whose AI
// flag is set (its AI writes the others).
void DropHeldPresses(const PlayerInputTargets& targets);

// The input words one reading left in the four player entities (character 1, keyboard entity 1,
// character 2, keyboard entity 2), each with the word it was read into, so that a step knows the
// entity is still the one read.
struct InputReading {
  std::array<const uint32_t*, 4> word{};
  std::array<uint32_t, 4> input{};
};
InputReading NoteReading(const PlayerInputTargets& targets);

// The actions bound to the same key (or controller input) as any action of `actions`, `actions`
// included, for target `slot` (0 character 1, 1 keyboard entity 1, 2 character 2, 3 keyboard
// entity 2) as `config` binds it: a press of that key is one press of all of them. Keys outside
// 0..511 and unbound controller inputs share with nothing; an axis shares only with the actions
// of its own direction (both directions for the actions that take either).
uint32_t SameKeyActions(const GameConfig& config, int slot, uint32_t actions);

// One press is one press of its key: every action that shares a key with a held action is held
// too, and held actions stop counting as pressed (as DropHeldPresses). Without a config, the held
// rule alone.
void HoldWholeKeys(const PlayerInputTargets& targets, const GameConfig* config);

// The start of every world step on one reading: the input words are those of the reading again
// (what a step cleared without taking the press, as a locked keyboard clears the character's word,
// counts again for the next step's readers), then HoldWholeKeys. A reading of another entity
// (replaced since) is not given back. Over the actions the passes drive (as DropHeldPresses).
void StartStepInput(const PlayerInputTargets& targets, const InputReading* reading,
                    const GameConfig* config);

// A screen of another game that closed hands the presses it took on: every action of `taken`
// (the held bits of that game's four player entities, in the order of the slots above, less
// those that were down already as it opened) is held, with every action of its key, in the same
// player's entities of `to` until it is released.
void HoldTakenPresses(const PlayerInputTargets& to, const std::array<uint32_t, 4>& taken,
                      const GameConfig& config);

// Controller pass over the two characters that use controllers (keyboard entities never do).
void ReadControllerInput(const PlayerInputTargets& targets, const GameConfig& config,
                         ControllerDevice& device);

// Device services.
// First scancode 0..511 that is down (latches not consulted), or -1.
int GetPressedKey(const KeyboardState& keyboard);
// First button 0..20 down, else first axis 0..5 past the dead zone, of a controller in the set.
bool GetPressedControllerInput(const ControllerSet& set, void* handle, ControllerDevice& device,
                               ControllerBinding* out);
std::wstring GetKeyName(int scancode);
std::wstring GetControllerInputName(const ControllerBinding& binding);
std::wstring GetControllerName(void* handle);

}  // namespace shell

// Input words: bit order, held-word masking, latches, keyboards and controllers per player,
// the dead zone and the axis thresholds.
#include <gtest/gtest.h>

#include <cstring>

#include "entity/framework/entity.h"
#include "game/input/player_input.h"

namespace {

using namespace shell;

TEST(InputWord, BitOrderAndAccessors) {
  // Order of the input word: up, down, left, right, ok, cancel, jump, attack, menu, inventory,
  // map, page back, page forward, switch character, skills 1 to 6.
  struct Case {
    int action;
    uint32_t mask;
  };
  const Case cases[] = {{kActionUp, 0x1},          {kActionRight, 0x8},
                        {kActionOk, 0x10},         {kActionAttack, 0x80},
                        {kActionMenu, 0x100},      {kActionPageBack, 0x800},
                        {kActionSwitchCharacter, 0x2000}, {kActionSkill1, 0x4000},
                        {kActionSkill6, 0x80000}};
  for (const Case& c : cases) EXPECT_EQ(ActionMask(c.action), c.mask) << c.action;
  EXPECT_EQ(kActionCount, 20);
  for (int i = 0; i < kActionCount; ++i) {
    uint32_t word = 0xFFFFFFFFu;
    InputBitSetters()[i](word, false);
    EXPECT_EQ(word, ~ActionMask(i)) << i;
    EXPECT_FALSE(InputBitQueries()[i](word));
    InputBitSetters()[i](word, true);
    EXPECT_TRUE(InputBitQueries()[i](word));
    EXPECT_EQ(word, 0xFFFFFFFFu);
  }
}

TEST(InputWord, DeadZone) {
  struct Case {
    int raw;
    float expected;
  };
  const Case cases[] = {
      {0, 0.0f},
      {4915, 0.0f},                   // 0.14999 < 0.15
      {32767, 1.0f},
      {29491, 1.0f},                  // 0.9 and above
      {-32768, -1.0f},
      {-4915, 0.0f},
      {16384, (16384 / 32767.0f - 0.15f) / 0.75f},
      {-16384, static_cast<float>((static_cast<double>(-16384 / 32767.0f) + 0.15) / 0.75)},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ApplyDeadZone(c.raw), c.expected) << c.raw;
  // Half way up: about -0.467, not enough for the up bit; 70 % is.
  EXPECT_NEAR(ApplyDeadZone(-16384), -0.4667f, 1e-3f);
  EXPECT_FALSE(AxisActionPressed(kActionUp, ApplyDeadZone(-16384)));
  EXPECT_NEAR(ApplyDeadZone(-22937), -0.7333f, 1e-3f);
  EXPECT_TRUE(AxisActionPressed(kActionUp, ApplyDeadZone(-22937)));
}

TEST(InputWord, AxisThresholdsByDirection) {
  struct Case {
    int action;
    float value;
    bool pressed;
  };
  const Case cases[] = {
      {kActionUp, -0.6f, true},   {kActionUp, 0.9f, false},   {kActionDown, 0.6f, true},
      {kActionDown, -1.0f, false}, {kActionLeft, -0.7f, true}, {kActionRight, -0.7f, false},
      {kActionPageBack, -0.6f, true}, {kActionPageForward, 0.6f, true},
      {kActionSkill5, 0.6f, true}, {kActionSkill5, -0.6f, true}, {kActionSkill5, 0.59f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AxisActionPressed(c.action, c.value), c.pressed) << c.action << " " << c.value;
  }
}

struct Keys {
  uint8_t down[kKeyCount] = {};
  KeyboardState state;
  Keys() { state.keys = down; }
};

TEST(InputWord, HeldBitMasksUntilRelease) {
  uint32_t input = 0, held = 0;
  const InputWords w{&input, &held, nullptr};
  const uint32_t jump = ActionMask(kActionJump);
  KeyboardActionStep(w, kActionJump, true);
  EXPECT_EQ(input, jump);
  held |= jump;  // a consumer acted on it
  for (int frame = 0; frame < 3; ++frame) {
    KeyboardActionStep(w, kActionJump, true);
    EXPECT_EQ(input, 0u);
    EXPECT_EQ(held, jump);
  }
  KeyboardActionStep(w, kActionJump, false);
  EXPECT_EQ(held, 0u);
  KeyboardActionStep(w, kActionJump, true);
  EXPECT_EQ(input, jump);
}

TEST(InputWord, LatchedHotKeyNeverReachesTheAction) {
  Keys k;
  GameConfig config;
  config.player1Keys.keys[kActionOk] = 59;  // F2 bound to ok
  config.player1Keys.keys[kActionJump] = 59;
  uint32_t input = 0, held = 0;
  PlayerInputTargets t;
  t.player1Keyboard.words = {&input, &held, nullptr};
  k.down[59] = 1;
  k.state.Latch(59);  // the hot key took it
  ReadKeyboardInput(t, k.state, config);
  EXPECT_EQ(input & kOkBit, 0u);
  EXPECT_EQ(k.state.latch[59], 1);
  k.down[59] = 0;
  ReadKeyboardInput(t, k.state, config);
  EXPECT_EQ(k.state.latch[59], 0);  // released: the latch clears
  k.down[59] = 1;
  ReadKeyboardInput(t, k.state, config);
  EXPECT_NE(input & kOkBit, 0u);
}

// A key that went down (a press mark) counts as pressed, and as pressed anew, at every read until
// a world step has followed a read of it; a hot key that takes it ends the mark; a latched key
// that went down again since counts anew.
TEST(InputWord, PressMarksLastUntilAStepFollowsTheirRead) {
  Keys k;
  GameConfig config;
  config.player1Keys.keys[kActionAttack] = 59;  // F2, a hot key, bound to attack too
  uint32_t input = 0, held = 0;
  PlayerInputTargets t;
  t.player1Keyboard.words = {&input, &held, nullptr};
  const uint32_t z = kOkBit | ActionMask(kActionJump);
  k.state.NoteKeyDown(29);  // Z down and up again before the read
  ReadKeyboardInput(t, k.state, config);
  EXPECT_EQ(input, z);
  ReadKeyboardInput(t, k.state, config);  // no step between the reads
  EXPECT_EQ(input, z);
  k.state.StepTaken();
  ReadKeyboardInput(t, k.state, config);
  EXPECT_EQ(input, 0u);
  // Held and acted on; released and pressed again between two reads: a new press.
  k.down[29] = 1;
  ReadKeyboardInput(t, k.state, config);
  held |= z;
  k.state.StepTaken();
  ReadKeyboardInput(t, k.state, config);
  EXPECT_EQ(input, 0u);
  k.state.NoteKeyDown(29);
  ReadKeyboardInput(t, k.state, config);
  EXPECT_EQ(input, z);
  EXPECT_EQ(held, 0u);
  // F2 tapped and taken by its hot key: never in the word. Held and latched, then pressed again:
  // the hot key takes it again.
  k.state.NoteKeyDown(59);
  ASSERT_TRUE(k.state.IsPressed(59));
  k.state.Latch(59);
  ReadKeyboardInput(t, k.state, config);
  EXPECT_EQ(input & ActionMask(kActionAttack), 0u);
  k.down[59] = 1;
  k.state.Latch(59);
  EXPECT_FALSE(k.state.IsPressed(59));
  k.state.NoteKeyDown(59);
  EXPECT_TRUE(k.state.IsPressed(59));
}

class FakePad final : public ControllerDevice {
 public:
  bool ButtonDown(void*, int button) override { return buttons[button]; }
  int16_t AxisValue(void*, int axis) override { return axes[axis]; }
  bool buttons[32] = {};
  int16_t axes[8] = {};
};

struct TwoPlayers {
  Keys k;
  GameConfig config;
  FakePad pad;
  uint32_t words[4][2] = {};  // input, held of p1, p1 keyboard, p2, p2 keyboard
  float analog1[kActionCount] = {}, analog2[kActionCount] = {};
  uint8_t ai1 = 1, ai2 = 0;
  PlayerInputTargets t;
  TwoPlayers() {
    config.player2Keys = Player2DefaultKeys();
    t.player1 = {{&words[0][0], &words[0][1], analog1}, &ai1};
    t.player1Keyboard = {{&words[1][0], &words[1][1], nullptr}, nullptr};
    t.player2 = {{&words[2][0], &words[2][1], analog2}, &ai2};
    t.player2Keyboard = {{&words[3][0], &words[3][1], nullptr}, nullptr};
  }
  void Read() {
    ReadKeyboardInput(t, k.state, config);
    ReadControllerInput(t, config, pad);
  }
};

TEST(InputWord, ControllerAndKeyboardOnOnePlayer) {
  TwoPlayers p;
  p.config.player1UsesController = 1;
  p.config.player1Controller.handle = &p.pad;
  p.k.down[29] = 1;                   // Z: player 1's ok and jump
  p.k.down[14] = 1;                   // K: player 2's ok and jump
  p.pad.buttons[0] = true;            // A: jump and cancel
  p.pad.axes[1] = 32767;              // left stick fully down
  p.Read();
  const uint32_t z = kOkBit | ActionMask(kActionJump);
  EXPECT_EQ(p.ai1, 0);  // cleared every frame
  // The character reads the controller only; its keyboard entity still reads the keys.
  EXPECT_EQ(p.words[0][0], ActionMask(kActionCancel) | ActionMask(kActionJump) |
                               ActionMask(kActionDown));
  EXPECT_EQ(p.analog1[kActionDown], 1.0f);
  EXPECT_EQ(p.analog1[kActionUp], 1.0f);  // same axis: the value is there, the up bit is not
  EXPECT_EQ(p.words[1][0], z);
  EXPECT_EQ(p.words[2][0], z);
  EXPECT_EQ(p.words[3][0], z);
}

TEST(InputWord, ControllerHeldAxisReleasesBelowThreshold) {
  TwoPlayers p;
  p.config.player1UsesController = 1;
  p.config.player1Controller.handle = &p.pad;
  p.pad.axes[4] = 32767;  // left trigger: skill 5
  p.Read();
  const uint32_t sk5 = ActionMask(kActionSkill5);
  EXPECT_EQ(p.words[0][0] & sk5, sk5);
  p.words[0][1] |= sk5;
  p.pad.axes[4] = 12000;  // past the dead zone but under 0.6: released for play
  p.Read();
  EXPECT_EQ(p.words[0][0] & sk5, 0u);
  EXPECT_EQ(p.words[0][1] & sk5, 0u);
}

TEST(InputWord, PlayerTwoUnderAiReadsOnlySwitchCharacter) {
  TwoPlayers p;
  p.ai2 = 1;
  p.k.down[14] = 1;  // K: ok/jump
  p.k.down[13] = 1;  // J: switch character
  p.Read();
  EXPECT_EQ(p.words[2][0], ActionMask(kActionSwitchCharacter));
  EXPECT_EQ(p.ai2, 1);  // only player 1's flag is cleared by the reader
  EXPECT_EQ(p.words[3][0], kOkBit | ActionMask(kActionJump) | ActionMask(kActionSwitchCharacter));
}

// One press of a key is one press of every action bound to it, by the default tables: Z is ok
// and jump, X cancel and attack; a controller's button 0 is cancel and jump, button 2 ok and
// attack; the vertical axis pushed up is not the same input as pushed down. Unbound keys share
// with nothing.
TEST(InputWord, APressIsOneOfEveryActionOfItsKey) {
  const uint32_t ok = kOkBit, cancel = ActionMask(kActionCancel), jump = ActionMask(kActionJump),
                 attack = ActionMask(kActionAttack), up = ActionMask(kActionUp),
                 down = ActionMask(kActionDown), skill5 = ActionMask(kActionSkill5);
  GameConfig keys;
  GameConfig pad;
  pad.player1UsesController = 1;
  GameConfig unbound;
  unbound.player1Keys.keys[kActionOk] = unbound.player1Keys.keys[kActionJump] = 0;
  unbound.player1Keys.keys[kActionCancel] = unbound.player1Keys.keys[kActionAttack] = 600;
  const struct Case {
    const char* what;
    const GameConfig& config;
    int slot;
    uint32_t actions, expected;
  } cases[] = {
      {"Z", keys, 0, ok, ok | jump},
      {"X", keys, 0, attack, cancel | attack},
      {"up arrow", keys, 0, up, up},
      {"player 1's keyboard entity reads keys though its character uses a controller", pad, 1,
       cancel, cancel | attack},
      {"button 0", pad, 0, cancel, cancel | jump},
      {"button 2", pad, 0, ok, ok | attack},
      {"axis 1 up", pad, 0, up, up},
      {"axis 1 down", pad, 0, down, down},
      {"trigger", pad, 0, skill5, skill5},
      {"no key", unbound, 0, ok, ok},
      {"a scancode past the table", unbound, 0, cancel, cancel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameKeyActions(c.config, c.slot, c.actions), c.expected) << c.what;
  }
}

TEST(InputWord, ControllersAreAssignedByPlayerIndex) {
  static int pads[4];
  const ControllerLookup lookup = [](int index) -> void* { return &pads[index]; };
  struct Case {
    size_t count;
    bool player1, player2;
  };
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {3, true, true}};
  for (const Case& c : cases) {
    GameConfig config;
    AssignControllers(c.count, config, lookup);
    EXPECT_EQ(config.player1UsesController != 0, c.player1) << c.count;
    EXPECT_EQ(config.player2UsesController != 0, c.player2) << c.count;
    EXPECT_EQ(config.player1Controller.handle, c.player1 ? &pads[0] : nullptr);
    EXPECT_EQ(config.player2Controller.handle, c.player2 ? &pads[1] : nullptr);
  }
}

TEST(InputWord, ReaderWritesTheEntityFields) {
  auto character = std::make_shared<Entity>();
  auto keyboardEntity = std::make_shared<Entity>();
  character->aiEnabled = 1;
  Keys k;
  FakePad pad;
  GameConfig config;
  config.player1UsesController = 1;
  config.player1Controller.handle = &pad;
  pad.axes[0] = -32768;  // stick fully left
  k.down[20] = 1;        // Q: inventory
  PlayerInputTargets t;
  t.player1 = EntityInput(character.get());
  t.player1Keyboard = EntityInput(keyboardEntity.get());
  t.player2 = EntityInput(nullptr);
  ReadKeyboardInput(t, k.state, config);
  ReadControllerInput(t, config, pad);
  EXPECT_EQ(character->aiEnabled, 0);
  EXPECT_EQ(character->inputBits, ActionMask(kActionLeft));
  EXPECT_EQ(character->analogInput[kActionLeft], -1.0f);
  EXPECT_EQ(keyboardEntity->inputBits, ActionMask(kActionInventory));
}

TEST(InputWord, ScancodesOutsideTheArrayAreNeverPressed) {
  Keys k;
  EXPECT_FALSE(k.state.IsPressed(-1));
  EXPECT_FALSE(k.state.IsPressed(kKeyCount));
  k.down[511] = 1;
  EXPECT_EQ(GetPressedKey(k.state), 511);
}

}  // namespace

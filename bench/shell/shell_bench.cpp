// Per-frame costs of the shell: the input pass over four player entities and a settings
// round trip (the reset of a running game reads config.xml every time).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/input/game_config.h"
#include "game/input/player_input.h"

namespace {

using namespace shell;

// Times two shell paths: a pass that turns fixed key and pad states into the input words of four
// targets, and a load of a settings file followed by formatting it again. The pad answers every
// poll with constants, so no device is needed. Setup stays outside the timed loops.
class StillPad final : public ControllerDevice {
 public:
  bool ButtonDown(void*, int button) override { return button == 0; }
  int16_t AxisValue(void*, int axis) override { return axis == 1 ? 20000 : 0; }
};

void BM_InputPass(benchmark::State& state) {
  uint8_t keys[kKeyCount] = {};
  keys[29] = keys[82] = keys[14] = 1;
  KeyboardState keyboard;
  keyboard.keys = keys;
  GameConfig config;
  config.player1UsesController = 1;
  StillPad pad;
  // StillPad never reads the handle it is passed, so its own address serves as one.
  config.player1Controller.handle = &pad;
  uint32_t words[4][2] = {};
  float analog[2][kActionCount] = {};
  uint8_t ai[2] = {};
  PlayerInputTargets t;
  t.player1 = {{&words[0][0], &words[0][1], analog[0]}, &ai[0]};
  // Keyboard targets carry null for the analog array and the second pointer; only the two player
  // targets supply both.
  t.player1Keyboard = {{&words[1][0], &words[1][1], nullptr}, nullptr};
  t.player2 = {{&words[2][0], &words[2][1], analog[1]}, &ai[1]};
  t.player2Keyboard = {{&words[3][0], &words[3][1], nullptr}, nullptr};
  for (auto _ : state) {
    ReadKeyboardInput(t, keyboard, config);
    ReadControllerInput(t, config, pad);
    benchmark::DoNotOptimize(words);
  }
}
BENCHMARK(BM_InputPass);

void BM_ConfigRoundTrip(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tazzo_shell_bench";
  std::filesystem::create_directories(dir / "language" / "en-us");
  const std::wstring path = (dir / "config.xml").wstring();
  const std::wstring root = dir.wstring() + L"/";
  GameConfig config;
  config.language = L"en-us";
  const ConfigHooks hooks;
  // Saved once, untimed, so that each iteration has a file to load.
  SaveConfig(config, hooks, path);
  for (auto _ : state) {
    LoadConfig(config, hooks, path, root);
    benchmark::DoNotOptimize(FormatConfig(config, hooks));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ConfigRoundTrip);

}  // namespace

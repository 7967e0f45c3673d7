// config.xml: read as a game reset reads it and as start-up reads its display part.
#include <cstddef>
#include <cstdint>

#include "game/input/game_config.h"
#include "tests/fuzz/fuzz_support.h"

// Loads the input as config.xml in the scratch folder, first in full with two volume hooks and
// then for its start-up display part, and aborts when a volume, the language or the window scale
// breaks its rule.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteScratchFile("config.xml", data, size);
  fuzz::InScratchFolder([] {
    shell::GameConfig config;
    shell::ConfigHooks hooks;
    hooks.applyMusicVolume = [](float volume) {
      // The negated range also fails on NaN, which compares false with both bounds.
      if (!(volume >= 0.0f && volume <= 1.0f)) fuzz::Fail("music volume outside 0..1");
    };
    hooks.setMasterVolume = [](int volume) {
      if (volume < 0 || volume > 128) fuzz::Fail("master volume outside 0..128");
    };
    shell::LoadConfig(config, hooks, L"config.xml", L"./data/");
    if (!shell::IsPlainFolderName(config.language)) fuzz::Fail("a language that is no folder name");
    const shell::StartupDisplay display = shell::ReadStartupDisplay(L"config.xml", 2.0f);
    if (display.found && display.scale < 1) fuzz::Fail("a window scale below 1");
  });
  return 0;
}

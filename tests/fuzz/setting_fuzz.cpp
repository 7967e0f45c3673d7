// "./data/setting.xml": every stage the game looks up, read from any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/stage/stage_settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const wchar_t* stage : {L"IntroStage", L"TitleStage", L"PauseMenu", L"SysNull",
                               L"NewGameStage", L"MapTest", L"Record"}) {
    StageSettings settings;
    ParseStageSettings(text, stage, &settings);
  }
  return 0;
}

// The sample data's HUD sheets and the real program, headless, in the sample room played with
// Quote: the sprite sheets hold an animation for every name the default bindings give, and a
// screenshot shows the HUD over the room, its pieces in the colours the sample sheets give them
// (data/sources/hud/: the panel sheet "quote", the item-row sheet "ui", the key caps of
// "menu_key").
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/world/pid_data.h"
#include "game/input/game_config.h"
#include "game/input/player_input.h"
#include "platform/image/image.h"
#include "platform/win32/message_box.h"
#include "tests/program_run.h"

namespace {

TEST(HudSampleSheets, EveryDefaultBindingHasItsPromptAndEveryBubbleSizeItsAnimation) {
  const char* runDir = std::getenv("TAZZO_RUN_DIR");
  ASSERT_NE(runDir, nullptr);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(runDir);
  win32::MessageBoxCapture boxes;
  PidCache sheets;
  const PidData& keys = sheets.Get(L"menu_key");
  const PidData& bubbles = sheets.Get(L"ui");
  std::filesystem::current_path(previous);
  EXPECT_EQ(boxes.Count(), 0u);

  std::set<std::wstring> names;
  for (const KeyboardBindings& set : {shell::Player1DefaultKeys(), shell::Player2DefaultKeys()}) {
    for (int32_t scancode : set.keys) names.insert(L"keyboard_" + shell::GetKeyName(scancode));
  }
  for (const ControllerBinding& b : shell::DefaultControllerBindings().bindings) {
    names.insert(L"joystick_" + shell::GetControllerInputName(b));
  }
  names.insert(L"joystick_unknow key");  // a binding of another kind
  EXPECT_EQ(names.size(), 35u + 16u + 1u);  // distinct keys of both players, pad inputs
  for (const std::wstring& name : names) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    auto it = keys.animations.find(name);
    ASSERT_NE(it, keys.animations.end());
    // Two layers (the second, hidden by the prompt, is the pressed cap), each with a frame
    // whose rectangle the sheet holds.
    ASSERT_EQ(it->second.layers.size(), 2u);
    for (const std::vector<PidFrame>& layer : it->second.layers) {
      ASSERT_FALSE(layer.empty());
      EXPECT_EQ(keys.rects.count(layer.front().id), 1u);
    }
  }
  for (int size = 0; size < 4; ++size) {
    auto it = bubbles.animations.find(L"bubble_size" + std::to_wstring(size));
    ASSERT_NE(it, bubbles.animations.end()) << size;
    for (const PidFrame& f : it->second.layers.at(0)) EXPECT_EQ(bubbles.rects.count(f.id), 1u);
  }
}

class HudRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
    std::filesystem::create_directories(dir_ / "shots");
  }
};

TEST_F(HudRun, QuotesPanelIsDrawnInTheSampleRoom) {
  // F2 (scancode 59) takes the screenshot once the room has faded in (by update 60).
  const program_run::RunResult r =
      Run("clock updates\n60 down 59\n61 up 59\n80 quit\n", "MapTest sample_room BF_mychar_quote 3 9",
          "XDG_PICTURES_DIR='" + (dir_ / "shots").string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  image::DecodedImage shot;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "shots")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    ASSERT_TRUE(image::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     &shot, &error))
        << error;
  }
  ASSERT_EQ(shot.width, 640) << r.output;
  ASSERT_EQ(shot.height, 360);
  auto rgb = [&](int x, int y) {
    const uint8_t* p = &shot.pixels[(size_t(y) * 640 + size_t(x)) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  };
  // Scale 1, X = 0, Y = 12: the frame spans (0, 22) to (272, 39), the item-row frame (28, 12)
  // to (74, 21), and the prompt of skill key 1 ("A") lies under slot 0 at (124, 39) .. (140, 48).
  // The sample pictures: the panel plate 141c34 between the life and meter troughs, which ends
  // with the sixth skill slot (the frame's rest and player 1's item-row frame are clear, so the
  // room's black shows there), the key cap d8dce8 with the letter in 182030 (the "A"'s right leg
  // at cap column 8, row 6).
  struct Probe {
    int x, y;
    uint32_t colour;
    const char* what;
  } probes[] = {
      {80, 30, 0x141c34, "panel plate between the bars"},
      {250, 25, 0x000000, "nothing right of the last slot"},
      {60, 14, 0x000000, "nothing in the clear item-row frame"},
      {127, 45, 0xd8dce8, "key cap of \"A\""},
      {132, 45, 0x182030, "the letter \"A\" on its cap"},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(rgb(p.x, p.y), p.colour) << p.what << " " << std::hex << rgb(p.x, p.y);
  }
}

}  // namespace

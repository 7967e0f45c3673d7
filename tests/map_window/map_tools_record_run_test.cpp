// One input recording end to end: the map editor window starts the real game in Record mode on the
// sample room (headless, scripted keys walking sys_walker right from tile (4, 9) to (7, 9)), waits
// for the hand-back and stores the words in the selected entity.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "editor/map/map_test.h"
#include "editor/shell/main_editor.h"
#include "engine/resource/compressed_text.h"
#include "platform/win32/shared_memory.h"
#include "platform/win32/text.h"
#include "tests/map_window/editor_fixture.h"

namespace {

class RecordRunTest : public MapFolderTest {
 protected:
  void SetUp() override {
    MapFolderTest::SetUp();
    const char* program = std::getenv("TAZZO_PROGRAM");
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(program, nullptr);
    ASSERT_NE(runDir, nullptr);
    // The run folder's data, linked entry by entry, as the game finds it in its working folder.
    fs::remove_all("data");
    fs::create_directory("data");
    // Its setting.xml records with sys_walker, whose steps are even, instead of the sample's Quote.
    for (const auto& entry : fs::directory_iterator(fs::path(runDir) / "data")) {
      if (entry.path().filename() == "setting.xml") continue;
      fs::create_symlink(entry.path(), fs::path("data") / entry.path().filename());
    }
    std::string setting = Read((fs::path(runDir) / "data" / "setting.xml").c_str());
    const std::string record = "<Record mychar_player1=\"BF_mychar_quote\"/>";
    const size_t at = setting.find(record);
    ASSERT_NE(at, std::string::npos);
    setting.replace(at, record.size(), "<Record mychar_player1=\"sys_walker\"/>");
    std::ofstream("data/setting.xml") << setting;
    // "tazzo" on PATH: the real game, its exit code kept.
    fs::create_directories("bin");
    std::ofstream("bin/tazzo") << "#!/bin/sh\n'" << program
                               << "' \"$@\" > game_output.txt 2>&1\necho $? > game_exit.txt\n";
    fs::permissions("bin/tazzo", fs::perms::owner_all);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (fs::absolute("bin").string() + ":" + oldPath_).c_str(), 1);
    // Steps counted in game updates, so the run does not depend on the machine's speed; the window
    // closes at frame 600 should the words never be taken.
    std::ofstream("input.txt") << "clock updates\n10 down 79\n600 quit\n";
    setenv("TAZZO_INPUT_SCRIPT", fs::absolute("input.txt").c_str(), 1);
    block_ = "maptools_test_record_run_" + std::to_string(::getpid());
    setenv("TAZZO_RECORD_BLOCK", block_.c_str(), 1);
    RegisterShellResources();
    RegisterMapEditorResources();
    responder.onFailure = [](const std::string& what) { ADD_FAILURE() << "unscripted: " << what; };
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("TAZZO_INPUT_SCRIPT");
    unsetenv("TAZZO_RECORD_BLOCK");
  }

  static std::string Read(const char* path) { return ReadText(win32::Utf8ToWide(path)); }

  std::string oldPath_, block_;
  mfc::TestResponder responder;
  win32::MessageBoxCapture boxes;
};

TEST_F(RecordRunTest, TheGamesRecordingLandsInTheSelectedEntity) {
  auto editor = std::make_unique<CMapEditor>();
  ASSERT_TRUE(editor->Create(kMapEditorDialogId, nullptr));
  editor->OpenMap(L"sample_room");
  ASSERT_GT(editor->layerList.GetCount(), 0);
  editor->layerList.SetCurSel(0);
  MyMapLayer* layer = editor->GetSelectedLayer();
  ASSERT_NE(layer, nullptr);
  // A placed entity of its own to receive the recording.
  EntityLoad target;
  target.name = L"null";
  const int32_t key = layer->nextEntityKey++;
  layer->Entities()[key] = target;
  layer->selectedEntity = key;
  editor->canvas.view.hoverX = 7;
  editor->canvas.view.hoverY = 9;
  editor->SendMessage(WM_COMMAND, kCmdRecordEnd);
  editor->canvas.view.hoverX = 4;
  editor->canvas.view.hoverY = 9;

  std::vector<uint32_t> taken;
  bool ended = false;
  responder.ScriptDialog(kWaitRecordDialogId, [&](CDialog& d) {
    // Polls as the dialog's own timer does, however slowly the loaded machine starts the game.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (d.IsModalRunning() && std::chrono::steady_clock::now() < end) {
      mfc::FireTimer(d, kWaitRecordTimerId);
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    ended = !d.IsModalRunning();
    taken = static_cast<CWaitRecord&>(d).words;
    if (d.IsModalRunning()) mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  editor->SendMessage(WM_COMMAND, kCmdRecordInput);
  ASSERT_TRUE(ended) << Read("game_output.txt");
  // Walking right at 1.5 pixels a step, the 31st step stands within 2 pixels of the end tile's
  // centre: 31 words of "right" (0x8).
  EXPECT_EQ(taken, std::vector<uint32_t>(31, 0x8u)) << Read("game_output.txt");
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  DecodeCompressedText(layer->Entities().at(key).arg3, &data, &size);
  ASSERT_EQ(size, taken.size() * 4);
  EXPECT_EQ(std::memcmp(data, taken.data(), size_t(size)), 0);
  EXPECT_EQ(layer->dataSet.undoOrder.size(), 1u);
  // The game exits with 0 once the words are taken, and takes the block with it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!fs::exists("game_exit.txt") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Read("game_exit.txt"), "0\n") << Read("game_output.txt");
  EXPECT_FALSE(win32::SharedMemory::Exists(block_));
}

}  // namespace

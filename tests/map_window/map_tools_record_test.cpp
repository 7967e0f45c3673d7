// The map test and the input recording through the map editor window: the game's command lines,
// the "setting.xml" look-up, the wait for the hand-back block with a fake game, and one recording
// end to end with the real game.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "editor/map/map_test.h"
#include "editor/shell/outside_programs.h"
#include "engine/resource/compressed_text.h"
#include "engine/resource/record_handback.h"
#include "platform/win32/shared_memory.h"
#include "tests/map_window/editor_fixture.h"

namespace {

using Words = std::vector<uint32_t>;

Words Decode(const std::wstring& arg3) {
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  DecodeCompressedText(arg3, &data, &size);
  Words words(size_t(size / 4));
  if (size) std::memcpy(words.data(), data, size_t(size / 4) * 4);
  return words;
}

// Each test process hands back through a block of its own: other test runs and a real editor may
// use "Lumadex_Record" at the same time.
const std::string& BlockName() {
  static const std::string name = [] {
    const std::string n = "maptools_test_record_" + std::to_string(::getpid());
    setenv("TAZZO_RECORD_BLOCK", n.c_str(), 1);
    return n;
  }();
  return name;
}

struct Started {
  std::wstring program;
  std::vector<std::wstring> arguments;
};

class MapRecordTest : public MapEditorTest {
 protected:
  void SetUp() override {
    MapEditorTest::SetUp();
    win32::SharedMemory::Unlink(BlockName());
    WriteText(L"./data/setting.xml",
              "<Stage map=\"x\" mychar_player1=\"other\"/>\n"
              "<MapTest mychar_player1=\"sys_walker\"/>\n<Record mychar_player1=\"rec walker\"/>\n");
    previous_ = SetCommandRecorder([this](const std::wstring& program,
                                          const std::vector<std::wstring>& arguments) {
      started.push_back({program, arguments});
      if (onStart) onStart();
    });
  }
  void TearDown() override {
    SetCommandRecorder(previous_);
    block.reset();
    win32::SharedMemory::Unlink(BlockName());
    MapEditorTest::TearDown();
  }

  // "room" with an entity (key 0) on the selected main layer at (2, 2), selected, saved.
  std::unique_ptr<CMapEditor> MakeRoomWithEntity() {
    auto editor = Make();
    MakeRoomWithTwoLayers(*editor);
    SelectLayer(*editor, L"0.main");
    MyMapLayer* layer = editor->GetSelectedLayer();
    EntityLoad entity;
    entity.name = L"sys_walker";
    entity.x = 2;
    entity.y = 2;
    entity.arg3 = L"before";
    layer->Entities()[0] = entity;
    layer->nextEntityKey = 1;
    layer->selectedEntity = 0;
    editor->SaveMap();
    return editor;
  }

  // The wait dialog's script: `ticks` timer ticks (15 ms apart), then Cancel if it still runs.
  // `running` gets whether it ran after each tick.
  void ScriptWait(int ticks, std::vector<bool>* running = nullptr,
                  std::function<void(int)> beforeTick = nullptr) {
    responder.ScriptDialog(kWaitRecordDialogId, [=](CDialog& d) {
      for (int i = 0; i < ticks && d.IsModalRunning(); ++i) {
        if (beforeTick) beforeTick(i);
        EXPECT_TRUE(mfc::FireTimer(d, kWaitRecordTimerId));
        if (running) running->push_back(d.IsModalRunning());
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
      }
      if (d.IsModalRunning()) mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
    });
  }

  // A block written by hand: `size` bytes, the count, then the words at offsets 4, 8, ….
  void WriteBlock(size_t size, uint32_t count, const Words& words) {
    std::string error;
    block.reset();  // its name would go with it, after the new block took it
    block = win32::SharedMemory::Create(BlockName(), size, &error);
    ASSERT_NE(block, nullptr) << error;
    for (size_t i = 0; i < words.size(); ++i) std::memcpy(block->Data() + 4 + 4 * i, &words[i], 4);
    std::memcpy(block->Data(), &count, 4);
  }

  std::vector<Started> started;
  std::function<void()> onStart;
  std::unique_ptr<win32::SharedMemory> block;

 private:
  CommandRecorder previous_;
};

TEST_F(MapRecordTest, AMapTestStartsTheGameOnTheRightClickedCellWithoutSaving) {
  auto editor = MakeRoomWithEntity();
  editor->GetSelectedLayer()->Tiles()[0x00010001] = 3;  // unsaved
  editor->GetSelectedLayer()->selectedEntity = -1;      // menu 198 on an empty cell
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kEntityMode));
  const std::string before = ReadText(L"./data/map/room.pxm");
  const CPoint cell(3 * 64 + 8, 5 * 64 + 8);  // scale 4: 64 window pixels a cell
  responder.ScriptPopupMenu(kCmdTestMap);
  mfc::SendMouse(editor->canvas, WM_MOUSEMOVE, cell);
  mfc::SendMouse(editor->canvas, WM_RBUTTONDOWN, cell);
  mfc::SendMouse(editor->canvas, WM_RBUTTONUP, cell);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, TranslateCommandLine(L"tazzo.exe").program);
  EXPECT_EQ(started[0].arguments,
            (std::vector<std::wstring>{L"MapTest", L"room", L"sys_walker", L"3", L"5"}));
  EXPECT_EQ(ReadText(L"./data/map/room.pxm"), before);
  EXPECT_FALSE(editor->document.IsSaved());
  // Its one entity raises no event: the box says that the room will not show.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"地图测试看不到房间");
}

// The game starts a map test with the room unseen until an event fades it in, and only a placed
// entity raises events: a test of a saved map without such an entity is started after a box that
// says so; a map whose entity raises an event by one of its triggers starts without it.
TEST_F(MapRecordTest, ATestOfARoomThatNoEventCanShowStartsAfterTheBoxThatSaysSo) {
  const struct {
    const char* what;
    const wchar_t* event;
    int trigger;  // an EntityLoadFlag; -1: none
    bool savedWithIt;
    bool box;
  } cases[] = {
      {"no event", L"", kFlagTTouch, true, true},
      {"an event without a trigger", L"RoomLight", -1, true, true},
      {"an event on touch", L"RoomLight", kFlagTTouch, true, false},
      {"an event on check", L"Door", kFlagTCheck, true, false},
      {"an event on death", L"Gone", kFlagTDeath, true, false},
      {"an event on touch, not saved", L"RoomLight", kFlagTTouch, false, true},
  };
  auto editor = MakeRoomWithEntity();
  editor->GetSelectedLayer()->selectedEntity = -1;  // menu 198 on an empty cell
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kEntityMode));
  const CPoint cell(3 * 64 + 8, 5 * 64 + 8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EntityLoad& entity = editor->GetSelectedLayer()->Entities().at(0);
    std::fill(std::begin(entity.flags), std::end(entity.flags), uint8_t{0});
    if (c.trigger >= 0) entity.flags[c.trigger] = 1;
    entity.event = c.savedWithIt ? c.event : L"";
    editor->SaveMap();
    entity.event = c.event;  // the edited map has it either way
    boxes.Clear();
    started.clear();
    responder.ScriptPopupMenu(kCmdTestMap);
    mfc::SendMouse(editor->canvas, WM_MOUSEMOVE, cell);
    mfc::SendMouse(editor->canvas, WM_RBUTTONDOWN, cell);
    mfc::SendMouse(editor->canvas, WM_RBUTTONUP, cell);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments[0], L"MapTest");
    if (!c.box) {
      EXPECT_TRUE(boxes.Boxes().empty());
      continue;
    }
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"地图测试开始时房间是暗的，要由事件执行FAI淡入才会显示；\n"
              L"已保存的地图中没有带触发事件的实体，测试中只会看到HUD。");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"地图测试看不到房间");
  }
}

// A player type that cannot be read starts nothing.
TEST_F(MapRecordTest, SettingProblemsStartNothing) {
  const struct {
    const char* what;
    std::optional<std::string> setting;  // nullopt: no file
    UINT command;
    const wchar_t* text;
    const wchar_t* caption;
  } cases[] = {
      {"no file", std::nullopt, kCmdTestMap, L"无法读取setting.xml文件", L"载入配置文件失败"},
      {"no file", std::nullopt, kCmdRecordInput, L"无法读取setting.xml文件", L"载入配置文件失败"},
      {"nested", "<Stages><MapTest mychar_player1=\"a\"/></Stages>", kCmdTestMap,
       L"配置文件找不到MapTest元素", L"读取配置文件设置失败"},
      {"nested", "<Stages><Record mychar_player1=\"a\"/></Stages>", kCmdRecordInput,
       L"配置文件找不到Record元素", L"读取配置文件设置失败"},
      {"no player type", "<MapTest/>", kCmdTestMap, L"配置文件找不到MapTest元素",
       L"读取配置文件设置失败"},
      {"an empty player type", "<Record mychar_player1=\"\"/>", kCmdRecordInput,
       L"配置文件找不到Record元素", L"读取配置文件设置失败"},
      {"not XML", "<MapTest mychar_player1=\"a\"", kCmdTestMap, L"配置文件找不到MapTest元素",
       L"读取配置文件设置失败"},
  };
  auto editor = MakeRoomWithEntity();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    fs::remove("data/setting.xml");
    if (c.setting) WriteText(L"./data/setting.xml", *c.setting);
    editor->SendMessage(WM_COMMAND, c.command);
    EXPECT_TRUE(started.empty());
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].caption, c.caption);
    EXPECT_EQ(shown[0].icon, win32::MsgIcon::Error);
  }
}

// The fake game hands back three words as the real one does; they land packed in arg3, one step.
TEST_F(MapRecordTest, AHandedBackRecordingIsStoredInTheSelectedEntity) {
  auto editor = MakeRoomWithEntity();
  editor->canvas.view.hoverX = 7;
  editor->canvas.view.hoverY = 4;
  editor->SendMessage(WM_COMMAND, kCmdRecordEnd);
  EXPECT_EQ(editor->recordEndX, 7);
  EXPECT_EQ(editor->recordEndY, 4);
  editor->canvas.view.hoverX = 2;
  editor->canvas.view.hoverY = 3;
  std::unique_ptr<RecordHandback> game;
  onStart = [&] {
    std::string error;
    game = RecordHandback::Publish({0x8, 0x18, 0xFFFFFFFF}, &error, BlockName());
    ASSERT_NE(game, nullptr) << error;
  };
  ScriptWait(100);
  editor->SendMessage(WM_COMMAND, kCmdRecordInput);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].arguments, (std::vector<std::wstring>{L"Record", L"room", L"rec walker", L"2",
                                                             L"3", L"7", L"4"}));
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->Acknowledged());
  MyMapLayer* layer = editor->GetSelectedLayer();
  EXPECT_EQ(Decode(layer->Entities().at(0).arg3), (Words{0x8, 0x18, 0xFFFFFFFF}));
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kArg3Edit), layer->Entities().at(0).arg3);
  EXPECT_EQ(layer->dataSet.undoOrder.size(), 1u);
  editor->SendMessage(WM_COMMAND, kCmdMapUndo);
  EXPECT_EQ(layer->Entities().at(0).arg3, L"before");
}

// Blocks written by hand: a count of 0 is waited on; 12 bytes are the words at 4, 8 and 12; a
// count that does not fit ends the wait with an empty recording (24 characters packed).
TEST_F(MapRecordTest, TheWaitReadsTheBlockAsItStands) {
  auto editor = MakeRoomWithEntity();
  MyMapLayer* layer = editor->GetSelectedLayer();
  std::vector<bool> running;
  onStart = [&] { WriteBlock(16, 0, {11, 22, 33}); };
  ScriptWait(6, &running, [&](int tick) {
    if (tick == 3) std::memcpy(block->Data(), "\x0C\x00\x00\x00", 4);  // the count comes last
  });
  editor->SendMessage(WM_COMMAND, kCmdRecordInput);
  EXPECT_EQ(running, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(Decode(layer->Entities().at(0).arg3), (Words{11, 22, 33}));
  uint32_t count = 1;
  std::memcpy(&count, block->Data(), 4);
  EXPECT_EQ(count, 0u);

  onStart = [&] { WriteBlock(16, 100, {1, 2, 3}); };
  running.clear();
  ScriptWait(6, &running);
  editor->SendMessage(WM_COMMAND, kCmdRecordInput);
  EXPECT_EQ(running, (std::vector<bool>{false}));
  EXPECT_EQ(layer->Entities().at(0).arg3.size(), 24u);
  EXPECT_EQ(layer->Entities().at(0).arg3, EncodeCompressedText(nullptr, 0));
  EXPECT_TRUE(Decode(layer->Entities().at(0).arg3).empty());
}

// Cancel keeps arg3 and the history; a stale block from an earlier run is not taken; without a
// selected entity nothing starts.
TEST_F(MapRecordTest, CancelAStaleBlockAndNoSelection) {
  auto editor = MakeRoomWithEntity();
  MyMapLayer* layer = editor->GetSelectedLayer();
  std::string error;
  auto stale = RecordHandback::Publish({5, 6}, &error, BlockName());
  ASSERT_NE(stale, nullptr) << error;
  std::vector<bool> running;
  ScriptWait(4, &running);
  editor->SendMessage(WM_COMMAND, kCmdRecordInput);
  EXPECT_EQ(running, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(started.size(), 1u);
  EXPECT_EQ(layer->Entities().at(0).arg3, L"before");
  EXPECT_TRUE(layer->dataSet.undoOrder.empty());

  layer->selectedEntity = -1;
  editor->SendMessage(WM_COMMAND, kCmdRecordInput);
  layer->selectedEntity = 9;  // no entity of that key
  editor->SendMessage(WM_COMMAND, kCmdRecordInput);
  EXPECT_EQ(started.size(), 1u);
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace

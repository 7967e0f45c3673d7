// The older-map import: the conversion as a table, then dialog 202 through the map editor window.
#include "editor/map/old_map_import.h"
#include "platform/win32/text.h"
#include "tests/map_window/editor_fixture.h"

namespace {

// Builds older-map files in memory and checks their conversion twice: first by calling
// ConvertOldMap directly, then through the import dialog that a WM_COMMAND to the map editor
// opens. OldMap makes the file bytes, and Key packs a column and row the way the converted tiles
// and the tile clipboard index them, so both halves share the same expectations. The dialog tests
// write files into the working folder, register a script for the dialog and only then send the
// command, because the script runs while the command is being handled. Results are read from the
// canvas clipboard and the captured message boxes.
std::vector<uint8_t> OldMap(uint16_t width, uint16_t height, std::vector<uint8_t> cells,
                            uint8_t version = 0x10) {
  // Width and height are 16-bit, low byte first: a width of 3 becomes 03 00. The cell count is not
  // checked against them, which lets the tests build short files.
  std::vector<uint8_t> file = {0x50, 0x58, 0x4D, version, uint8_t(width), uint8_t(width >> 8),
                               uint8_t(height), uint8_t(height >> 8)};
  for (const uint8_t cell : cells) file.push_back(cell);
  return file;
}

// The row fills the high 16 bits and the column the low 16, so Key(19, 17) is 0x00110013. The mask
// stops a negative column from overwriting the row.
int32_t Key(int32_t x, int32_t y) { return int32_t(uint32_t(y) << 16 | (uint32_t(x) & 0xFFFF)); }

// Tile t of the older set becomes tile-set cell (offX + t % 16, offY + t / 16).
TEST(ConvertOldMap, ThreeByTwoWithOffsets) {
  OldMapTiles out;
  ASSERT_TRUE(ConvertOldMap(OldMap(3, 2, {0x00, 0x01, 0x10, 0x0F, 0x20, 0xFF}), 4, 2, &out));
  EXPECT_EQ(out.width, 3);
  EXPECT_EQ(out.height, 2);
  // With offsets (4, 2), tile 0x0F gives column 4 + 15 = 19 and row 2 + 0 = 2, while 0xFF gives 4
  // + 15 = 19 and 2 + 15 = 17.
  const struct {
    int32_t column, row, tileColumn, tileRow;
  } expected[] = {{0, 0, 4, 2}, {1, 0, 5, 2}, {2, 0, 4, 3}, {0, 1, 19, 2}, {1, 1, 4, 4}, {2, 1, 19, 17}};
  // Six entries for six cells: tile 0x00 is stored like the others, not treated as an empty cell.
  ASSERT_EQ(out.tiles.size(), 6u);
  for (const auto& e : expected)
    EXPECT_EQ(out.tiles.at(Key(e.column, e.row)), Key(e.tileColumn, e.tileRow))
        << e.column << "," << e.row;
}

TEST(ConvertOldMap, RefusesWrongAndShortFilesAndTakesEmptySizes) {
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    bool accepted;
    int32_t width, height;
    size_t tiles;
  } cases[] = {
      {"offsets (0, 0) keep the layout", OldMap(2, 1, {0x00, 0x35}), true, 2, 1, 2},
      {"fourth byte not 0x10", OldMap(1, 1, {0x00}, 0x11), false, 0, 0, 0},
      {"fewer cells than width x height", OldMap(3, 2, {1, 2, 3, 4, 5}), false, 0, 0, 0},
      {"shorter than the header", {0x50, 0x58, 0x4D, 0x10, 0x03}, false, 0, 0, 0},
      {"width 0", OldMap(0, 5, {}), true, 0, 5, 0},
      {"height 0, bytes after the cells ignored", OldMap(7, 0, {9, 9}), true, 7, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OldMapTiles out;
    // A marker no conversion would produce, so a refused file can be shown to leave the output
    // alone.
    out.width = -1;
    EXPECT_EQ(ConvertOldMap(c.file, 0, 0, &out), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(out.width, -1);  // untouched
      continue;
    }
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_EQ(out.tiles.size(), c.tiles);
  }
  OldMapTiles out;
  ASSERT_TRUE(ConvertOldMap(OldMap(2, 1, {0x00, 0x35}), 0, 0, &out));
  // 0x35 is 53: 53 % 16 = 5 and 53 / 16 = 3.
  EXPECT_EQ(out.tiles.at(Key(1, 0)), Key(5, 3));
}

class OldMapImport : public MapEditorTest {
 protected:
  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // dialog reads them.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Types the fields, presses OK and reports whether the dialog stayed open (then cancels).
  void ScriptImport(const std::wstring& path, const std::wstring& x, const std::wstring& y,
                    bool* stayedOpen) {
    // The texts are captured by value because the script runs after this function returns; the
    // flag behind stayedOpen must live until the command has been handled.
    responder.ScriptDialog(kImportOldMapDialogId, [=](CDialog& d) {
      auto& m = static_cast<CImportBrackenfellPxm&>(d);
      EXPECT_EQ(m.offsetXEdit.GetWindowText(), L"0");
      EXPECT_EQ(m.offsetYEdit.GetWindowText(), L"0");
      mfc::UserTypeText(m.pathEdit, path);
      mfc::UserTypeText(m.offsetXEdit, x);
      mfc::UserTypeText(m.offsetYEdit, y);
      mfc::ClickButton(*m.GetDlgItem(IDOK));
      *stayedOpen = m.IsModalRunning();
      // A refused dialog is still modal, and without Cancel the command that opened it would not
      // return.
      if (*stayedOpen) mfc::ClickButton(*m.GetDlgItem(IDCANCEL));
    });
  }
};

TEST_F(OldMapImport, OkFillsTheTileClipboard) {
  auto editor = Make();
  WriteBytes("old.pxm", OldMap(3, 2, {0x00, 0x01, 0x10, 0x0F, 0x20, 0xFF}));
  // Starts as the opposite of the expected result, so a script that never ran fails the test.
  bool stayedOpen = true;
  ScriptImport(L"old.pxm", L"4", L"2", &stayedOpen);
  editor->SendMessage(WM_COMMAND, kCmdImportOldMap);
  EXPECT_FALSE(stayedOpen);
  EXPECT_EQ(editor->canvas.clipboardW, 3);
  EXPECT_EQ(editor->canvas.clipboardH, 2);
  ASSERT_EQ(editor->canvas.tileClipboard.size(), 6u);
  EXPECT_EQ(editor->canvas.tileClipboard.at(Key(2, 1)), Key(19, 17));
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, L"地图数据已成功拷贝到复制板\n请使用粘贴工具来涂绘");
  EXPECT_EQ(shown[0].caption, L"导入地图数据成功");
}

TEST_F(OldMapImport, RefusalsKeepTheDialogOpenAndTheClipboard) {
  // This file has all its cells and only a wrong fourth byte; the next has a good header but 3 of
  // its 16 cells.
  WriteBytes("wrong.pxm", OldMap(1, 1, {0}, 0x11));
  WriteBytes("short.pxm", OldMap(4, 4, {1, 2, 3}));
  // Creating a symlink fails if the name exists, so one left by an earlier run goes first.
  std::filesystem::remove("device.pxm");
  std::filesystem::create_symlink("/dev/null", "device.pxm");
  std::filesystem::create_directories("folder.pxm");
  const struct {
    std::wstring path, x, y, text, caption;
  } cases[] = {
      {L"old.pxm", L"", L"0", L"必须填写载入到目标地形组的偏移数值X", L"填写信息未完成"},
      {L"old.pxm", L"0", L"", L"必须填写载入到目标地形组的偏移数值Y", L"填写信息未完成"},
      {L"", L"0", L"0", L"必须填写文件目录", L"填写信息未完成"},
      {L"missing.pxm", L"0", L"0", L"无法读取文件：missing.pxm\nNo such file or directory", L"文件读取错误"},
      // a device (as a pipe) is not read: it could give nothing, wait or never end
      {L"device.pxm", L"0", L"0", L"无法读取文件：device.pxm\nnot a regular file", L"文件读取错误"},
      {L"folder.pxm", L"0", L"0", L"无法读取文件：folder.pxm\nnot a regular file", L"文件读取错误"},
      {L"wrong.pxm", L"0", L"0", L"wrong.pxm\n不是一个Brackenfell地图数据文件", L"文件头信息校验失败"},
      {L"short.pxm", L"0", L"0", L"short.pxm\n不是一个Brackenfell地图数据文件", L"文件头信息校验失败"},
  };
  auto editor = Make();
  // A recognisable clipboard entry and width, set once for all cases, so a refusal that cleared or
  // replaced them would show.
  editor->canvas.tileClipboard[5] = 7;
  editor->canvas.clipboardW = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.text));
    boxes.Clear();
    bool stayedOpen = false;
    ScriptImport(c.path, c.x, c.y, &stayedOpen);
    editor->SendMessage(WM_COMMAND, kCmdImportOldMap);
    EXPECT_TRUE(stayedOpen);
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].caption, c.caption);
    EXPECT_EQ(editor->canvas.tileClipboard, (std::unordered_map<int32_t, int32_t>{{5, 7}}));
    EXPECT_EQ(editor->canvas.clipboardW, 1);
  }
}

}  // namespace

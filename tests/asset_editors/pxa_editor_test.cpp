// The terrain-group editor: opening writes the terrain file, painting from the palette, the one
// cell clipboard, the caption, saving for the game's tile-set reader.
#include "editor/assets/asset_files.h"
#include "editor/assets/grid_dialogs.h"
#include "engine/world/pxa_data.h"
#include "tests/asset_editors/asset_editor_fixture.h"

namespace asset_test {
namespace {

constexpr wchar_t kTerrain[] = L"./data/pxa/ground.pxa";

class PxaEditorTest : public AssetEditorTest {
 protected:
  CPxaEditor& OpenGround() {
    test_sheets::WritePositionSheet("data/pxa/ground.webp", 128, 64);
    CPxaEditor& pxa = Pxa();
    main->SendMessage(WM_COMMAND, kCmdTerrainEditor);
    pxa.RefreshList();
    const int item = ListIndex(pxa.list, L"ground.webp");
    EXPECT_GE(item, 0);
    mfc::DoubleClickListItem(pxa.list, item);
    return pxa;
  }
  static void DragCells(CWnd& window, const CanvasView& view, int x0, int y0, int x1, int y1) {
    Drag(window, CellCentre(view, x0, y0), CellCentre(view, x1, y1));
  }
  static int32_t At(CPxaEditor& pxa, int x, int y) {
    const auto it = pxa.GetAttributes().find(CPxaEditor::Key(x, y));
    return it == pxa.GetAttributes().end() ? -1 : it->second;
  }
};

TEST_F(PxaEditorTest, OpeningWritesTheTerrainFileAndPaintingRepeatsThePaletteBlock) {
  CPxaEditor& pxa = OpenGround();
  // Written at once: the current cell size, no cells.
  std::wstring text;
  ASSERT_TRUE(editor_files::ReadDocumentText(kTerrain, text));
  EXPECT_NE(text.find(L"TileW=\"16\""), std::wstring::npos);
  EXPECT_EQ(text.find(L"<ID"), std::wstring::npos);
  EXPECT_EQ(pxa.GetWindowText(), L"地形编辑窗口 - 未选中任何地形 - 已载入文件：" + std::wstring(kTerrain) + L"(已保存)");
  EXPECT_TRUE(pxa.brushWindow.IsWindowVisible());  // shown with the editor

  // The initial 1 x 1 block at (0, 0) paints 0, which is never saved.
  DragCells(pxa.drawView, pxa.drawView.view, 1, 1, 1, 1);
  EXPECT_EQ(At(pxa, 1, 1), 0);
  EXPECT_TRUE(pxa.IsSaved());
  EXPECT_EQ(pxa.GetWindowText(), L"地形编辑窗口 - 当前选中的地形：(1,1) - 已载入文件：" + std::wstring(kTerrain) + L"(已保存)");

  // Palette cells 17 and 18 (row 1, columns 1 and 2) over cells (0..4, 0).
  DragCells(pxa.brushWindow, pxa.brushWindow.view, 1, 1, 2, 1);
  const size_t steps = pxa.terrain.document.undoOrder.size();
  DragCells(pxa.drawView, pxa.drawView.view, 0, 0, 4, 0);
  EXPECT_EQ(pxa.terrain.document.undoOrder.size(), steps + 1);
  std::vector<int32_t> row;
  for (int x = 0; x < 5; ++x) row.push_back(At(pxa, x, 0));
  EXPECT_EQ(row, (std::vector<int32_t>{17, 18, 17, 18, 17}));
  EXPECT_EQ(pxa.GetWindowText(), L"地形编辑窗口 - 未选中任何地形 - 已载入文件：" + std::wstring(kTerrain) + L"(未保存)");

  EXPECT_TRUE(mfc::SendKey(pxa, 'S', FCONTROL));
  PxaCache cache;
  const PxaData& data = cache.Get(L"ground");
  EXPECT_EQ(data.attributes.count(CPxaEditor::Key(0, 0)), 0u);  // cell (0, 0) is never written
  EXPECT_EQ(data.attributes.at(CPxaEditor::Key(1, 0)), 18);
  EXPECT_EQ(data.attributes.at(CPxaEditor::Key(4, 0)), 17);
  EXPECT_EQ(data.attributes.count(CPxaEditor::Key(1, 1)), 0u);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(PxaEditorTest, TheClipboardActsOnTheCellUnderTheMouseOutsideTheHistory) {
  CPxaEditor& pxa = OpenGround();
  const CanvasView& view = pxa.drawView.view;
  // Before any copy the clipboard holds 0.
  Move(pxa.drawView, CellCentre(view, 3, 3));
  EXPECT_TRUE(mfc::SendKey(pxa, 'V', FCONTROL));
  EXPECT_EQ(At(pxa, 3, 3), 0);
  DragCells(pxa.brushWindow, pxa.brushWindow.view, 5, 0, 5, 0);
  DragCells(pxa.drawView, view, 2, 2, 2, 2);  // 5 at (2, 2)
  Move(pxa.drawView, CellCentre(view, 2, 2));
  EXPECT_TRUE(mfc::SendKey(pxa, 'X', FCONTROL));
  EXPECT_EQ(pxa.clipboardValue, 5);
  EXPECT_EQ(At(pxa, 2, 2), 0);
  Move(pxa.drawView, CellCentre(view, 20, 9));  // outside the picture's 8 x 4 cells
  pxa.SendMessage(WM_COMMAND, kCmdPaste);
  EXPECT_EQ(At(pxa, 20, 9), 5);
  // Undo takes back the painting, not the cut and the paste.
  EXPECT_TRUE(mfc::SendKey(pxa, 'Z', FCONTROL));
  EXPECT_EQ(At(pxa, 2, 2), -1);
  EXPECT_EQ(At(pxa, 20, 9), -1);
  // Redo brings back the state Undo left, cut and paste included.
  EXPECT_TRUE(mfc::SendKey(pxa, 'Y', FCONTROL));
  EXPECT_EQ(At(pxa, 2, 2), 0);
  EXPECT_EQ(At(pxa, 20, 9), 5);
  // Copy over a cell without an entry takes 0.
  Move(pxa.drawView, CellCentre(view, 6, 1));
  pxa.SendMessage(WM_COMMAND, kCmdCopy);
  EXPECT_EQ(pxa.clipboardValue, 0);
}

TEST_F(PxaEditorTest, TileSettingsRecutThePictureAndLeaveTheGroupUnsaved) {
  CPxaEditor& pxa = OpenGround();
  responder.ScriptDialog(kPxaGridDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(1030), L"16");
    d.SetDlgItemText(1030, L"32");
    d.CheckDlgButton(CGridDialogBase::kInterAreaCheck, BST_CHECKED);
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  pxa.SendMessage(WM_COMMAND, kCmdGridSettings);
  EXPECT_EQ(pxa.drawView.view.tileW, 32.0f);
  EXPECT_EQ(pxa.drawView.view.columns, 4);     // 128 / 32
  EXPECT_EQ(pxa.drawView.view.tileCount, 16);  // 4 x (64 / 16)
  EXPECT_TRUE(pxa.terrain.InterArea);
  EXPECT_FALSE(pxa.IsSaved());
  EXPECT_TRUE(mfc::SendKey(pxa, 'S', FCONTROL));
  PxaCache cache;
  EXPECT_EQ(cache.Get(L"ground").TileW, 32);
  EXPECT_TRUE(cache.Get(L"ground").InterArea);
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(PxaEditorTest, TheOverlayDrawsEntriesOutsideThePictureAsPaletteCells) {
  CPxaEditor& pxa = OpenGround();
  pxa.SendMessage(WM_COMMAND, kCmdCheckerboard);
  pxa.SendMessage(WM_COMMAND, kCmdGrid);
  pxa.GetAttributes()[CPxaEditor::Key(9, 0)] = 17;  // right of the picture's 8 columns
  pxa.drawView.view.scale = 1.0f;  // cells of 16 x 16 window pixels; the picture covers 8 x 4
  pxa.drawView.Render();
  const std::vector<uint8_t> frame = pxa.drawView.renderer.ReadFramePixels();
  const uint32_t w = pxa.drawView.renderer.targetWidth;
  ASSERT_GE(w, 160u);
  EXPECT_GT(PixelAt(frame, w, 9 * 16 + 8, 8)[3], 0);  // the entry's cell
  EXPECT_EQ(PixelAt(frame, w, 8 * 16 + 8, 8)[3], 0);  // no entry, no picture
}

// A terrain group that does not read (damaged, or there and not opening) opens named, with its
// reason, and is not written over before the user answers Yes to the question naming it.
TEST_F(PxaEditorTest, ATerrainFileThatDoesNotReadIsNamedAndNotSavedOverUnasked) {
  test_sheets::WritePositionSheet("data/pxa/ground.webp", 128, 64);
  const std::wstring good = L"<TileSet TileW=\"16\" TileH=\"16\"/><Pxa><ID x=\"1\" pxa=\"2\"/></Pxa>";
  for (const BadFile& bad : BadFiles(kTerrain, good, L"Pxa")) {
    SCOPED_TRACE(bad.name);
    CPxaEditor& pxa = Pxa();
    if (pxa.GetSafeHwnd() && pxa.Loaded()) pxa.SendMessage(WM_COMMAND, kCmdClose);
    Lay(kTerrain, bad);
    boxes.Clear();
    OpenGround();
    EXPECT_EQ(Entry(kTerrain), Laid(bad));  // opening wrote nothing over it
    EXPECT_EQ(boxes.Count(), 1u);
    if (boxes.Count() != 1u) continue;  // the next case still runs
    ExpectNamed(boxes.Boxes()[0].text, kTerrain, bad);
    EXPECT_NE(pxa.GetWindowText().find(std::wstring(kTerrain) + L"(无法读取，未保存)"), std::wstring::npos);
    boxes.QueueAnswer(win32::MsgAnswer::No);
    EXPECT_TRUE(mfc::SendKey(pxa, 'S', FCONTROL));
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_TRUE(boxes.Boxes()[1].text.starts_with(Described(boxes.Boxes()[0].text)));
    EXPECT_EQ(boxes.Boxes()[1].caption, L"替换无法读取的内容");
    EXPECT_EQ(Entry(kTerrain), Laid(bad));
    boxes.QueueAnswer(win32::MsgAnswer::Yes);
    EXPECT_TRUE(mfc::SendKey(pxa, 'S', FCONTROL));
    EXPECT_EQ(boxes.Count(), 3u);
    EXPECT_NE(Entry(kTerrain), Laid(bad));
    EXPECT_NE(pxa.GetWindowText().find(std::wstring(kTerrain) + L"(已保存)"), std::wstring::npos);
  }
}

// A folder in the terrain file's place holds no terrain: opening names the write that cannot
// replace it, and the folder keeps what it holds. (The failed save with a folder there later is
// the next test's.)
TEST_F(PxaEditorTest, AFolderInTheTerrainFilesPlaceIsNamedByTheWriteAndKept) {
  fs::create_directories(win32::NativePath(kTerrain));
  WriteFileText(std::wstring(kTerrain) + L"/kept", "kept");
  CPxaEditor& pxa = OpenGround();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"写入" + std::wstring(kTerrain) + L"失败\n" + win32::Utf8ToWide(win32::NativePath(kTerrain)) +
                                       L": rename failed: " + win32::Utf8ToWide(std::strerror(EISDIR)));
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
  EXPECT_TRUE(pxa.Loaded());
  // Nothing was written: the caption says so, and closing asks.
  EXPECT_EQ(pxa.GetWindowText(), L"地形编辑窗口 - 未选中任何地形 - 已载入文件：" + std::wstring(kTerrain) + L"(未保存)");
  EXPECT_FALSE(pxa.IsSaved());
  EXPECT_TRUE(fs::is_directory(win32::NativePath(kTerrain)));
  EXPECT_EQ(FileText(std::wstring(kTerrain) + L"/kept"), "kept");
}

TEST_F(PxaEditorTest, UnsavedChangesAreAskedAboutAndAFailedSaveStaysUnsaved) {
  CPxaEditor& pxa = OpenGround();
  DragCells(pxa.brushWindow, pxa.brushWindow.view, 3, 0, 3, 0);
  DragCells(pxa.drawView, pxa.drawView.view, 1, 0, 1, 0);
  fs::remove(win32::NativePath(kTerrain));
  fs::create_directories(win32::NativePath(kTerrain));
  boxes.Clear();
  EXPECT_TRUE(mfc::SendKey(pxa, 'S', FCONTROL));
  ASSERT_EQ(boxes.Count(), 1u);
  // The system's reason: the folder in the file's place.
  EXPECT_EQ(boxes.Boxes()[0].text, L"写入" + std::wstring(kTerrain) + L"失败\n" + win32::Utf8ToWide(win32::NativePath(kTerrain)) +
                                       L": rename failed: " + win32::Utf8ToWide(std::strerror(EISDIR)));
  EXPECT_FALSE(pxa.IsSaved());
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Cancel);
  mfc::SendKey(pxa, VK_ESCAPE);
  EXPECT_EQ(boxes.Boxes()[0].text, L"地形组编辑器：" + std::wstring(kTerrain) + L"\n想要保存已修改的数据吗？");
  EXPECT_TRUE(pxa.IsWindowVisible());
  EXPECT_TRUE(Checked(main->menu, kCmdTerrainEditor));
  boxes.QueueAnswer(win32::MsgAnswer::No);
  mfc::SendKey(pxa, VK_ESCAPE);
  EXPECT_FALSE(pxa.IsWindowVisible());
  EXPECT_FALSE(pxa.brushWindow.IsWindowVisible());
  EXPECT_FALSE(pxa.Loaded());
  EXPECT_FALSE(Checked(main->menu, kCmdTerrainEditor));
}

}  // namespace
}  // namespace asset_test

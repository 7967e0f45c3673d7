// The texture-id editor: opening from the list, assigning rectangles from the brush window, the id
// grid's drawing and clicks, the rectangle clipboard, saving, closing, the language folder.
#include "editor/assets/grid_dialogs.h"
#include "editor/assets/language_dialog.h"
#include <fstream>

#include "editor/shell/outside_programs.h"
#include "engine/world/pid_data.h"
#include "tests/asset_editors/asset_editor_fixture.h"

namespace asset_test {
namespace {

// The "./" form matters: the captions and boxes below are compared with this exact spelling.
// PidCache is asked for the same file by the bare name "sheet".
constexpr wchar_t kSheet[] = L"./data/pid/sheet.pid";

// Helpers that reach the editor through window messages, so list, view and command handling run as
// they do for a user. The tests then read the editor's members directly to check the outcome.
class PidEditorTest : public AssetEditorTest {
 protected:
  // Shows the editor and opens "sheet.webp" by a double click in the list.
  CPidEditor& OpenSheet() {
    CPidEditor& pid = Pid();
    // The command is a toggle: sent to a visible editor it would hide it. The check lets a test
    // call this again while the window is already open.
    if (!pid.IsWindowVisible()) main->SendMessage(WM_COMMAND, kCmdTextureIdEditor);
    // Refilled before the search, because the window is kept between calls and the folder may have
    // changed since the list was last read.
    pid.RefreshList();
    const int item = ListIndex(pid.list, L"sheet.webp");
    // A missing picture gives -1. The expectation records that failure but does not stop the
    // helper.
    EXPECT_GE(item, 0);
    mfc::DoubleClickListItem(pid.list, item);
    return pid;
  }
  // Holds only while the grid is unscrolled, since CellCentre ignores the scroll. A test that pans
  // the view has to select its cells before that.
  void SelectId(CPidEditor& pid, int x, int y) { Click(pid.drawView, CellCentre(pid.drawView.view, x, y)); }
  // Drags brush cells (x0, y0) to (x1, y1).
  void Paint(CPidEditor& pid, int x0, int y0, int x1, int y1) {
    const CanvasView& v = pid.brushWindow.view;
    Drag(pid.brushWindow, CellCentre(v, x0, y0), CellCentre(v, x1, y1));
  }
  // The selection part brings its own " - " at the end, so the two parts are simply joined.
  static std::wstring Caption(const std::wstring& selection, const std::wstring& file) {
    return L"ID编辑窗口 - " + selection + file;
  }
};

// MyRect keeps its sides in the order left, right, top, bottom, and the arguments follow it. The
// fifth member is not compared. Exact equality is fine here because the sides are whole pixel
// numbers.
bool SameRect(const MyRect& a, float left, float right, float top, float bottom) {
  return a.left == left && a.right == right && a.top == top && a.bottom == bottom;
}

TEST_F(PidEditorTest, ABrushDragBecomesTheSelectedIdsRectangleAndIsSavedForTheGame) {
  CPidEditor& pid = OpenSheet();
  EXPECT_EQ(pid.GetWindowText(), Caption(L"未选中任何ID - ", L"已载入文件：" + std::wstring(kSheet) + L"(已保存)"));
  SelectId(pid, 5, 0);
  EXPECT_EQ(pid.drawView.SelectedId(), 5);
  Paint(pid, 2, 1, 4, 2);  // 3 x 2 cells of 16 x 16 from cell (2, 1)
  // The far sides lie one past the last cell: right is (4 + 1) * 16 = 80 and bottom is (2 + 1) *
  // 16 = 48.
  EXPECT_TRUE(SameRect(pid.RectOf(5), 32, 80, 16, 48));
  // The press, the move and the release together make one undo step, so a single Ctrl+Z takes back
  // the whole drag.
  EXPECT_EQ(pid.sheet.document.undoOrder.size(), 1u);
  EXPECT_FALSE(Greyed(pid.menu, kCmdUndo));
  EXPECT_EQ(pid.GetWindowText(), Caption(L"当前选中的ID：5 - ", L"已载入文件：" + std::wstring(kSheet) + L"(未保存)"));

  EXPECT_TRUE(mfc::SendKey(pid, 'S', FCONTROL));
  EXPECT_EQ(pid.GetWindowText(), Caption(L"当前选中的ID：5 - ", L"已载入文件：" + std::wstring(kSheet) + L"(已保存)"));
  // A new cache has nothing loaded yet, so the rectangle it returns comes from the saved file and
  // not from the editor's memory.
  PidCache cache;
  const PidData& data = cache.Get(L"sheet");
  // Stops the test when the id is missing, since at() below would throw.
  ASSERT_EQ(data.rects.count(5), 1u);
  EXPECT_TRUE(SameRect(data.rects.at(5), 32, 80, 16, 48));

  // Closing and opening again shows the rectangle.
  main->SendMessage(WM_COMMAND, kCmdCloseRepository);  // closes without asking
  EXPECT_FALSE(pid.Loaded());
  EXPECT_EQ(pid.GetWindowText(), Caption(L"未选中任何ID - ", L"(未载入文件)"));
  OpenSheet();
  EXPECT_TRUE(SameRect(pid.RectOf(5), 32, 80, 16, 48));
  EXPECT_EQ(boxes.Count(), 0u);
}

// The generated picture stores each texel's x in red and its y in green, so a pixel's colour tells
// which texel was drawn there.
TEST_F(PidEditorTest, TheIdGridDrawsCellZeroBlackEmptyIdsMarkedAndFitsTallRectangles) {
  CPidEditor& pid = OpenSheet();
  // Both switches start on. With them off, a pixel no rectangle covers has alpha 0, and no grid
  // line can fall on a sampled point.
  pid.SendMessage(WM_COMMAND, kCmdCheckerboard);  // off: the background is transparent
  pid.SendMessage(WM_COMMAND, kCmdGrid);          // off
  pid.RectOf(0) = MyRect{0, 64, 0, 64, 1.0f};     // never drawn
  pid.RectOf(2) = MyRect{0, 16, 0, 64, 1.0f};     // tall and narrow: 16 wide in a 64 x 64 cell
  pid.RectOf(3) = MyRect{0, 64, 0, 16, 1.0f};     // wide and flat: 16 high
  // Wide enough for the four cells sampled below: at 64 pixels a cell, ids 0 to 3 cover x 0..255
  // of the first row.
  pid.drawView.MoveWindow(0, 0, 320, 140);
  mfc::ProcessEvents();
  pid.drawView.Render();
  MyDX11Renderer& r = pid.drawView.renderer;
  const std::vector<uint8_t> frame = r.ReadFramePixels();
  const uint32_t w = r.targetWidth;
  // The size is checked before any pixel is read, because the sampled positions index straight
  // into the frame.
  ASSERT_GE(w, 256u);
  ASSERT_GE(r.targetHeight, 128u);
  using Px = std::array<uint8_t, 4>;
  EXPECT_EQ(PixelAt(frame, w, 32, 40), (Px{0, 0, 0, 255}));  // id 0
  // Id 1 has no rectangle: marked, bluish.
  const Px empty = PixelAt(frame, w, 96, 40);
  EXPECT_GT(empty[3], 0);
  EXPECT_GT(empty[2], empty[1]);
  // Id 2: texels 0..15 across x 152..167 of the cell 128..191, all 64 rows down.
  const Px tall = PixelAt(frame, w, 160, 40);  // texel (8, 40)
  EXPECT_EQ(tall[0], 8);
  EXPECT_EQ(tall[1], 40);
  EXPECT_EQ(PixelAt(frame, w, 140, 40)[3], 0);  // left of the centred part: nothing
  // Id 3: 64 x 16 texels fill the width at 16 pixels high, rows 24..39 of the cell.
  const Px flat = PixelAt(frame, w, 192 + 10, 30);  // texel (10, 6)
  EXPECT_EQ(flat[0], 10);
  EXPECT_EQ(flat[1], 6);
  EXPECT_EQ(PixelAt(frame, w, 192 + 10, 10)[3], 0);
  // The id numbers draw over the cells when switched on.
  pid.SendMessage(WM_COMMAND, kCmdShowIds);
  EXPECT_TRUE(pid.showIds);
  EXPECT_TRUE(Checked(pid.menu, kCmdShowIds));
  EXPECT_NE(r.ReadFramePixels(), frame);
}

TEST_F(PidEditorTest, ClicksSelectOnlyIdsOfTheGridAndDoubleClicksSelectToo) {
  CPidEditor& pid = OpenSheet();
  // Ends the grid in the middle of a row, so that the cells to the right of id 19 exist on screen
  // but stand for no id.
  pid.drawView.view.tileCount = 20;  // row 1 holds ids 16 to 19
  struct Case {
    const char* name;
    int x, y;
    UINT message;
    int selected;
  };
  // The order counts: the selection carries over from case to case, and the two refused clicks
  // expect the 19 chosen before them. Cell (4, 1) would be id 20, one past the end. Cell (16, 0)
  // would compute to 0 * 16 + 16 = 16, a valid id of the next row, so the column has to be checked
  // by itself.
  const Case cases[] = {
      {"a click", 3, 0, WM_LBUTTONDOWN, 3},
      {"the last id", 3, 1, WM_LBUTTONDOWN, 19},
      {"beyond the last id", 4, 1, WM_LBUTTONDOWN, 19},
      {"beyond the columns", 16, 0, WM_LBUTTONDOWN, 19},
      {"a double click", 7, 0, WM_LBUTTONDBLCLK, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 0 leaves out the button release, so the selection must already change on the press or on
    // the double click message.
    Click(pid.drawView, CellCentre(pid.drawView.view, c.x, c.y), c.message, 0);
    EXPECT_EQ(pid.drawView.SelectedId(), c.selected);
  }
}

TEST_F(PidEditorTest, ARightClickListsTheAnimationsUsingTheIdAndARightDragPans) {
  CPidEditor& pid = OpenSheet();
  // Puts the id in the second frame of the layer, so a search that looks at the first frame alone
  // would miss it. The table is filled directly, without an undo step.
  auto add = [&](const wchar_t* name, int32_t id) {
    MyAni ani;
    ani.Layers().push_back(MyAniLayer{MyAniFrame{1, 0, 0}, MyAniFrame{id, 0, 0}});
    pid.sheet.animations.table.emplace(name, std::move(ani));
  };
  add(L"walk", 3);
  add(L"run", 3);
  add(L"jump", 4);
  std::wstring caption;
  std::vector<std::wstring> items;
  // The menu choice and the dialog script are queued before the mouse is used, because both modal
  // calls run inside the button release.
  responder.ScriptPopupMenu(kCmdAnimationsUsingId);
  // The caption and the rows are copied out while the dialog is running and compared after the
  // release has returned.
  responder.ScriptDialog(kAniUsingDialog, [&](CDialog& d) {
    auto& dialog = static_cast<CPidEditorAniUsing&>(d);
    caption = dialog.GetWindowText();
    for (int i = 0; i < dialog.list.GetCount(); ++i) items.push_back(dialog.list.GetTextAt(i));
    dialog.EndDialog(IDOK);
  });
  const CPoint cell3 = CellCentre(pid.drawView.view, 3, 0);
  Move(pid.drawView, cell3);
  mfc::SendMouse(pid.drawView, WM_RBUTTONDOWN, cell3);
  // The release lands 5 pixels off in x and in y, with no move message between, and still counts
  // as a click that opens the menu.
  mfc::SendMouse(pid.drawView, WM_RBUTTONUP, CPoint(cell3.x + 5, cell3.y - 5));
  ASSERT_EQ(responder.popups.size(), 1u);
  ASSERT_EQ(responder.popups[0].items.size(), 1u);
  EXPECT_EQ(responder.popups[0].items[0].caption, L"查看该id正在使用的动画(&A)");
  EXPECT_EQ(caption, L"正在使用3号id的所有动画");
  // "run" comes first although "walk" was added before it, and "jump" is left out because it uses
  // id 4.
  EXPECT_EQ(items, (std::vector<std::wstring>{L"run", L"walk"}));

  // A drag of 6 pixels pans by 6 / 4 document pixels and opens nothing.
  Move(pid.drawView, cell3);
  mfc::SendMouse(pid.drawView, WM_RBUTTONDOWN, cell3);
  Move(pid.drawView, CPoint(cell3.x - 6, cell3.y));
  mfc::SendMouse(pid.drawView, WM_RBUTTONUP, CPoint(cell3.x - 6, cell3.y));
  EXPECT_EQ(responder.popups.size(), 1u);
  // The grid is drawn at 4 screen pixels to one document pixel, so 6 / 4 = 1.5. Dragging to the
  // left raises scrollX.
  EXPECT_EQ(pid.drawView.view.scrollX, 1.5f);
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(PidEditorTest, RectangleCommandsFollowTheSelectedAndTheHoveredId) {
  CPidEditor& pid = OpenSheet();
  // A release with id 0 selected changes nothing and records no step.
  Paint(pid, 0, 0, 1, 1);
  // Id 0 stands for no selection, so there is nothing the dragged rectangle could be given to.
  EXPECT_TRUE(SameRect(pid.RectOf(0), 0, 0, 0, 0));
  EXPECT_TRUE(pid.sheet.document.undoOrder.empty());

  // Written straight into the sheet, which records no undo step. The unusual sides of id 0 make it
  // plain later which rectangle a copy took.
  pid.RectOf(0) = MyRect{1, 2, 3, 4, 1.0f};
  pid.RectOf(7) = MyRect{16, 32, 0, 16, 1.0f};
  SelectId(pid, 5, 0);
  Paint(pid, 0, 0, 0, 0);  // id 5: {0, 16, 0, 16}
  // Copy over a cell beyond the grid takes id 0.
  Move(pid.drawView, CellCentre(pid.drawView.view, 3, 5));
  EXPECT_TRUE(mfc::SendKey(pid, 'C', FCONTROL));
  EXPECT_TRUE(SameRect(pid.clipboardRect, 1, 2, 3, 4));
  // Cut over id 7 while id 5 is selected: 7's rectangle is taken, 5's is emptied.
  Move(pid.drawView, CellCentre(pid.drawView.view, 7, 0));
  // Sent as a command with no mouse message in between, so id 7 is still the hovered one.
  pid.SendMessage(WM_COMMAND, kCmdCut);
  EXPECT_TRUE(SameRect(pid.clipboardRect, 16, 32, 0, 16));
  EXPECT_TRUE(SameRect(pid.RectOf(5), 0, 0, 0, 0));
  EXPECT_TRUE(SameRect(pid.RectOf(7), 16, 32, 0, 16));
  // Paste stores it under the selected id as one step.
  const size_t steps = pid.sheet.document.undoOrder.size();
  EXPECT_TRUE(mfc::SendKey(pid, 'V', FCONTROL));
  EXPECT_TRUE(SameRect(pid.RectOf(5), 16, 32, 0, 16));
  EXPECT_EQ(pid.sheet.document.undoOrder.size(), steps + 1);
  // Undo goes back to the emptied rectangle, redo forward again.
  EXPECT_TRUE(mfc::SendKey(pid, 'Z', FCONTROL));
  EXPECT_TRUE(SameRect(pid.RectOf(5), 0, 0, 0, 0));
  EXPECT_FALSE(Greyed(pid.menu, kCmdRedo));
  EXPECT_TRUE(mfc::SendKey(pid, 'Y', FCONTROL));
  EXPECT_TRUE(SameRect(pid.RectOf(5), 16, 32, 0, 16));
  // The brush window passes the editor's keys on.
  pid.SendMessage(WM_COMMAND, kCmdBrushWindow);
  // The redo above left the pasted rectangle in place, so this undo has to empty id 5 again. The
  // key goes to the brush window, yet the editor's document changes.
  EXPECT_TRUE(mfc::SendKey(pid.brushWindow, 'Z', FCONTROL));
  EXPECT_TRUE(SameRect(pid.RectOf(5), 0, 0, 0, 0));
}

TEST_F(PidEditorTest, TheListCommandsOpenThePictureAndItsFolder) {
  std::vector<OutsideCommand> started;
  // The recorder takes the place of starting real programs and keeps a reference to `started`, so
  // it must not stay installed once this test ends.
  const CommandRecorder previous = SetCommandRecorder(
      [&](const std::wstring& program, const std::vector<std::wstring>& arguments) {
        started.push_back({program, arguments});
      });
  CPidEditor& pid = Pid();
  main->SendMessage(WM_COMMAND, kCmdTextureIdEditor);
  const std::wstring folder = GetExeFolder() + L"data/pid/";
  // With no item selected the folder command falls back to the picture folder, while the picture
  // command has nothing to open.
  pid.list.SetCurSel(-1);
  pid.SendMessage(WM_COMMAND, kCmdEditPicture);  // needs an item: nothing
  pid.SendMessage(WM_COMMAND, kCmdOpenFolder);
  pid.list.SetCurSel(ListIndex(pid.list, L"sheet.webp"));
  pid.SendMessage(WM_COMMAND, kCmdEditPicture);
  pid.SendMessage(WM_COMMAND, kCmdOpenFolder);
  // Put back before the assertions: a failing ASSERT leaves the function at once and would
  // otherwise keep a recorder that refers to a dead local.
  SetCommandRecorder(previous);
  // Four commands, three entries: the first picture command started nothing.
  const std::vector<OutsideCommand> expected = {
      {L"xdg-open", {folder}},
      {L"xdg-open", {folder + L"sheet.webp"}},
      {L"xdg-open", {folder.substr(0, folder.size() - 1)}},  // the folder of the selected picture
  };
  ASSERT_EQ(started.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(started[i].program, expected[i].program) << i;
    EXPECT_EQ(started[i].arguments, expected[i].arguments) << i;
  }
}

TEST_F(PidEditorTest, WithoutASheetTheClipboardAndSaveDoNothingAlsoByKey) {
  CPidEditor& pid = Pid();
  main->SendMessage(WM_COMMAND, kCmdTextureIdEditor);
  // The greyed menu covers the mouse only. Keys do not pass through it, so the handlers have to
  // refuse for themselves, which the key loop below checks.
  for (UINT command : {kCmdSave, kCmdClose, kCmdCopy, kCmdPaste, kCmdCut, kCmdUndo, kCmdRedo})
    EXPECT_TRUE(Greyed(pid.menu, command)) << command;
  // Sides other than zero, so that a copy or cut of nothing would show by overwriting them.
  pid.clipboardRect = MyRect{1, 2, 3, 4, 1.0f};
  // SendKey returns true because the editor takes the key, even though the command then has no
  // effect.
  for (char key : {'C', 'V', 'X', 'S'}) EXPECT_TRUE(mfc::SendKey(pid, UINT(key), FCONTROL));
  EXPECT_TRUE(SameRect(pid.clipboardRect, 1, 2, 3, 4));
  EXPECT_TRUE(pid.GetRects().empty());
  EXPECT_TRUE(pid.sheet.document.undoOrder.empty());
  EXPECT_FALSE(fs::exists("data/pid/sheet.pid"));
  // The name a save would produce by adding the extension to a sheet with no path.
  EXPECT_FALSE(fs::exists(".pid"));
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(PidEditorTest, BrushCellsFollowThePictureWidthAndANewCellSizeKeepsRectangles) {
  test_sheets::WritePositionSheet("data/pid/narrow.webp", 100, 40);
  test_sheets::WritePositionSheet("data/pid/even.webp", 96, 40);
  CPidEditor& pid = Pid();
  struct Case {
    const wchar_t* picture;
    int32_t columns, cells;
  };
  // Columns round up so that the rest of the picture stays reachable: 100 / 16 = 6.25 gives 7,
  // while 96 / 16 is exactly 6. With 3 rows that makes 21 and 18 cells.
  for (const Case& c : {Case{L"./data/pid/narrow.webp", 7, 21}, Case{L"./data/pid/even.webp", 6, 18}}) {
    pid.OpenFile(c.picture);
    EXPECT_EQ(pid.brushWindow.view.columns, c.columns) << c.picture;
    EXPECT_EQ(pid.brushWindow.view.tileCount, c.cells) << c.picture;  // 40 / 16: 3 rows
    pid.CloseFile();
  }
  OpenSheet();
  SelectId(pid, 1, 0);
  Paint(pid, 1, 1, 1, 1);
  responder.ScriptDialog(kPidBrushGridDialog, [](CDialog& d) {
    d.SetDlgItemText(1032, L"32");
    d.SetDlgItemText(1033, L"8");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  pid.brushWindow.SendMessage(WM_COMMAND, kCmdBrushSettings);
  EXPECT_EQ(pid.brushWindow.view.tileW, 32.0f);
  // 128 / 32 = 4 columns. Rectangles are stored in pixels, so id 1 keeps the sides it was given
  // with 16 x 16 cells.
  EXPECT_EQ(pid.brushWindow.view.columns, 4);
  EXPECT_TRUE(SameRect(pid.RectOf(1), 16, 32, 16, 32));
  SelectId(pid, 2, 0);
  Paint(pid, 1, 1, 1, 1);
  // Cell (1, 1) now spans x 32..64 and y 8..16.
  EXPECT_TRUE(SameRect(pid.RectOf(2), 32, 64, 8, 16));
}

TEST_F(PidEditorTest, GridSettingsChangeTheGridAndTheTileSettingsAndLeaveTheSheetUnsaved) {
  CPidEditor& pid = OpenSheet();
  responder.ScriptDialog(kPidGridDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(1094), L"16");
    // One less than the 32 cells of the grid, because id 0 takes a cell but is not usable.
    // Entering 40 below gives 41 cells for the same reason.
    EXPECT_EQ(d.GetDlgItemText(1095), L"31");
    d.SetDlgItemText(1030, L"32");
    d.SetDlgItemText(1094, L"8");
    d.SetDlgItemText(1095, L"40");
    // In this dialog 1033 is the tile width; the brush dialog uses the same number for the cell
    // height.
    d.SetDlgItemText(1033, L"8");
    d.CheckDlgButton(CGridDialogBase::kInterAreaCheck, BST_CHECKED);
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  pid.SendMessage(WM_COMMAND, kCmdGridSettings);
  EXPECT_EQ(pid.drawView.view.tileW, 32.0f);
  EXPECT_EQ(pid.drawView.view.columns, 8);
  // The ids per row live in two places, the view's columns and the sheet's LineShow. Both have to
  // change together, and undo has to restore both.
  EXPECT_EQ(pid.sheet.LineShow, 8);
  EXPECT_EQ(pid.drawView.view.tileCount, 41);
  EXPECT_EQ(pid.sheet.TileW, 8);
  EXPECT_TRUE(pid.sheet.InterArea);
  EXPECT_EQ(pid.GetWindowText(), Caption(L"未选中任何ID - ", L"已载入文件：" + std::wstring(kSheet) + L"(未保存)"));
  // One step: Ctrl+Z gives back the tile settings and the id grid as they were, and the sheet is
  // saved again; Ctrl+Y brings the change back.
  ASSERT_TRUE(mfc::SendKey(pid, 'Z', FCONTROL));
  EXPECT_EQ(pid.sheet.TileW, 16);
  EXPECT_FALSE(pid.sheet.InterArea);
  EXPECT_EQ(pid.sheet.LineShow, 16);
  EXPECT_EQ(pid.drawView.view.columns, 16);
  EXPECT_EQ(pid.drawView.view.tileCount, 32);
  EXPECT_EQ(pid.GetWindowText(), Caption(L"未选中任何ID - ", L"已载入文件：" + std::wstring(kSheet) + L"(已保存)"));
  ASSERT_TRUE(mfc::SendKey(pid, 'Y', FCONTROL));
  EXPECT_EQ(pid.sheet.TileW, 8);
  EXPECT_EQ(pid.drawView.view.columns, 8);
  EXPECT_EQ(pid.GetWindowText(), Caption(L"未选中任何ID - ", L"已载入文件：" + std::wstring(kSheet) + L"(未保存)"));
}

TEST_F(PidEditorTest, TheLanguageFolderRefillsTheListAndKeepsTheSheet) {
  fs::create_directories("data/language/英文/pid");
  fs::create_directories("data/language/日文");
  test_sheets::WritePositionSheet("data/language/英文/pid/title.webp", 16, 16);
  CPidEditor& pid = OpenSheet();
  std::vector<std::wstring> offered;
  // The script is queued first because the language dialog runs inside SendMessage. `offered` is
  // emptied on each run and so holds the last dialog's choices.
  auto choose = [&](const std::wstring& folder) {
    responder.ScriptDialog(kLanguageDialogId, [&, folder](CDialog& d) {
      auto& lang = static_cast<CPidEditorLang&>(d);
      offered.clear();
      for (int i = 0; i < lang.folderCombo.GetCount(); ++i) {
        std::wstring text;
        lang.folderCombo.GetLBText(i, text);
        offered.push_back(text);
      }
      mfc::UserSelectComboItem(lang.folderCombo, lang.folderCombo.FindStringExact(-1, folder));
      mfc::ClickButton(*d.GetDlgItem(IDOK));
    });
    pid.SendMessage(WM_COMMAND, kCmdLanguage);
  };
  choose(L"英文");
  // The default entry and the two folders. 日文 is offered although it has no "pid" folder inside.
  EXPECT_EQ(offered.size(), 3u);
  EXPECT_GE(std::find(offered.begin(), offered.end(), L"默认") - offered.begin(), 0);
  EXPECT_NE(std::find(offered.begin(), offered.end(), L"日文"), offered.end());
  EXPECT_EQ(pid.language, L"英文");
  ASSERT_EQ(pid.list.GetCount(), 1);
  EXPECT_EQ(pid.list.GetTextAt(0), L"title.webp");
  EXPECT_TRUE(pid.Loaded());
  // The same folder again: the list stays as it is.
  pid.list.AddString(L"marker.webp");
  choose(L"英文");
  EXPECT_EQ(pid.list.GetCount(), 2);
  // The open dialog starts in the default folder whatever the language.
  responder.ScriptFileDialog(std::wstring(L"./data/language/英文/pid/title.webp"));
  EXPECT_TRUE(mfc::SendKey(pid, 'O', FCONTROL));
  ASSERT_EQ(responder.fileDialogFolders.size(), 1u);
  EXPECT_EQ(responder.fileDialogFolders[0], GetExeFolder() + L"data/pid/");
  // The sheet's path is the chosen picture's path with its extension replaced, so it stays in the
  // language folder.
  EXPECT_EQ(pid.sheet.sheetPath, L"./data/language/英文/pid/title.pid");
  choose(L"默认");
  EXPECT_EQ(pid.list.GetCount(), 1);
  EXPECT_EQ(pid.list.GetTextAt(0), L"sheet.webp");
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(PidEditorTest, TheCloseBoxAsksAboutUnsavedChanges) {
  struct Case {
    const char* name;
    win32::MsgAnswer answer;
    bool shown, loaded, written;
  };
  // The cases build on each other: Cancel leaves the changed sheet open for the second case, and
  // No closes it, so the third opens it afresh.
  const Case cases[] = {
      {"cancel keeps the window", win32::MsgAnswer::Cancel, true, true, false},
      {"no discards", win32::MsgAnswer::No, false, false, false},
      {"yes saves", win32::MsgAnswer::Yes, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed each time, so that `written` speaks of this case alone.
    fs::remove("data/pid/sheet.pid");
    boxes.Clear();
    CPidEditor& pid = Pid();
    if (!pid.Loaded()) OpenSheet();
    SelectId(pid, 1, 0);
    Paint(pid, 0, 0, 0, 0);
    // Queued before the key, because the box is shown and answered while the key is being handled.
    boxes.QueueAnswer(c.answer);
    mfc::SendKey(pid, VK_ESCAPE);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"贴图id编辑器：" + std::wstring(kSheet) + L"\n想要保存已修改的数据吗？");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"修改的数据即将丢失");
    EXPECT_EQ(boxes.Boxes()[0].buttons, win32::MsgButtons::YesNoCancel);
    EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Warning);
    EXPECT_EQ(bool(pid.IsWindowVisible()), c.shown);
    EXPECT_EQ(Checked(main->menu, kCmdTextureIdEditor), c.shown);
    EXPECT_EQ(pid.Loaded(), c.loaded);
    EXPECT_EQ(fs::exists("data/pid/sheet.pid"), c.written);
  }
}

// A sheet that does not read (damaged, or there and not opening) opens named, with its reason,
// and is not written over before the user answers Yes to the question naming it.
TEST_F(PidEditorTest, ASheetThatDoesNotReadIsNamedAndNotSavedOverUnasked) {
  const std::wstring good =
      L"<TileSet TileW=\"8\"/><Pid><Rect id=\"1\" right=\"2\" bottom=\"2\"/></Pid><Ani></Ani>";
  for (const BadFile& bad : BadFiles(kSheet, good, L"Pid")) {
    SCOPED_TRACE(bad.name);
    // Drops the sheet of the previous case without a question, so that OpenSheet reads the entry
    // laid next.
    main->SendMessage(WM_COMMAND, kCmdCloseRepository);
    Lay(kSheet, bad);
    boxes.Clear();
    CPidEditor& pid = OpenSheet();
    EXPECT_EQ(boxes.Count(), 1u);
    if (boxes.Count() != 1u) continue;  // the next case still runs
    ExpectNamed(boxes.Boxes()[0].text, kSheet, bad);
    EXPECT_EQ(pid.GetWindowText(),
              Caption(L"未选中任何ID - ", L"已载入文件：" + std::wstring(kSheet) + L"(无法读取，未保存)"));
    // Ctrl+S asks, naming the file; No writes nothing.
    boxes.QueueAnswer(win32::MsgAnswer::No);
    EXPECT_TRUE(mfc::SendKey(pid, 'S', FCONTROL));
    // Stops here when the question did not come, since Boxes()[1] would be out of range.
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_TRUE(boxes.Boxes()[1].text.starts_with(Described(boxes.Boxes()[0].text)));
    EXPECT_EQ(boxes.Boxes()[1].caption, L"替换无法读取的内容");
    EXPECT_EQ(boxes.Boxes()[1].buttons, win32::MsgButtons::YesNo);
    // Entry looks at the link or the pipe itself without following or opening it, so this shows
    // that No left even the kind of entry as it was.
    EXPECT_EQ(Entry(kSheet), Laid(bad));
    // Yes replaces it, and the sheet is then the file's.
    boxes.QueueAnswer(win32::MsgAnswer::Yes);
    EXPECT_TRUE(mfc::SendKey(pid, 'S', FCONTROL));
    EXPECT_EQ(boxes.Count(), 3u);
    EXPECT_NE(Entry(kSheet), Laid(bad));
    EXPECT_EQ(pid.GetWindowText(), Caption(L"未选中任何ID - ", L"已载入文件：" + std::wstring(kSheet) + L"(已保存)"));
  }
}

TEST_F(PidEditorTest, AFailedSaveShowsTheWriteBoxAndStaysUnsaved) {
  fs::create_directories("data/pid/sheet.pid");  // a folder where the file goes
  CPidEditor& pid = OpenSheet();
  SelectId(pid, 1, 0);
  Paint(pid, 0, 0, 0, 0);
  // Clears what opening the sheet may have shown, so the count below is that of the save alone.
  boxes.Clear();
  EXPECT_TRUE(mfc::SendKey(pid, 'S', FCONTROL));
  ASSERT_EQ(boxes.Count(), 1u);
  // The system's reason: the folder in the file's place.
  EXPECT_EQ(boxes.Boxes()[0].text, L"写入" + std::wstring(kSheet) + L"失败\n" + win32::Utf8ToWide(win32::NativePath(kSheet)) +
                                       L": rename failed: " + win32::Utf8ToWide(std::strerror(EISDIR)));
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
  EXPECT_EQ(pid.GetWindowText(), Caption(L"当前选中的ID：1 - ", L"已载入文件：" + std::wstring(kSheet) + L"(未保存)"));
  // Yes to the close question with the same failure keeps the sheet and the window.
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  mfc::SendKey(pid, VK_ESCAPE);
  // The question comes first, then the write failure. The failed save must stop the closing, or
  // the rectangle would be lost.
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].caption, L"文件写入失败");
  EXPECT_TRUE(pid.Loaded());
  EXPECT_TRUE(pid.IsWindowVisible());
  EXPECT_TRUE(SameRect(pid.RectOf(1), 0, 16, 0, 16));
}

TEST_F(PidEditorTest, APictureThatDoesNotLoadLeavesTheViewsWithoutOne) {
  { std::ofstream("data/pid/broken.webp") << "not a picture"; }
  CPidEditor& pid = Pid();
  main->SendMessage(WM_COMMAND, kCmdTextureIdEditor);
  pid.OpenFile(L"./data/pid/broken.webp");
  EXPECT_GE(boxes.Count(), 1u);  // the renderer's own box
  EXPECT_TRUE(pid.Loaded());
  EXPECT_FALSE(pid.drawView.picture.Loaded());
  EXPECT_FALSE(pid.brushWindow.picture.Loaded());
  // Drawing without a picture has to return normally; the pixels are not checked.
  pid.drawView.Render();
  pid.brushWindow.Render();
  // The grid, brush cells and rectangles still work on the numbers alone.
  SelectId(pid, 2, 0);
  Paint(pid, 1, 0, 1, 0);
  EXPECT_TRUE(SameRect(pid.RectOf(2), 16, 32, 0, 16));
}

TEST_F(PidEditorTest, TheBrushWindowDocksAtTheRightEdgeAndItsCheckFollowsIt) {
  CPidEditor& pid = Pid();
  main->SendMessage(WM_COMMAND, kCmdTextureIdEditor);
  EXPECT_TRUE(Checked(main->menu, kCmdTextureIdEditor));
  pid.SendMessage(WM_COMMAND, kCmdBrushWindow);
  EXPECT_TRUE(pid.brushWindow.IsWindowVisible());
  EXPECT_TRUE(Checked(pid.menu, kCmdBrushWindow));
  // Moved away from the editor first, so the reset has real work to do. Only the position is
  // reset: the width of 300 is kept.
  pid.brushWindow.MoveWindow(5, 5, 300, 200);
  pid.MoveWindow(40, 30, 700, 400);
  pid.SendMessage(WM_COMMAND, kCmdResetLayout);
  CRect editor, brush;
  // Both rectangles come from GetWindowRect and so share screen coordinates, which makes the edges
  // comparable.
  pid.GetWindowRect(&editor);
  pid.brushWindow.GetWindowRect(&brush);
  EXPECT_EQ(brush.left, editor.right);
  EXPECT_EQ(brush.top, editor.top);
  EXPECT_EQ(brush.Width(), 300);
  // Moving the editor takes the brush window along.
  pid.MoveWindow(90, 70, 700, 400);
  // Handles pending events before the positions are read again.
  mfc::ProcessEvents();
  pid.GetWindowRect(&editor);
  pid.brushWindow.GetWindowRect(&brush);
  EXPECT_EQ(brush.left, editor.right);
  EXPECT_EQ(brush.top, editor.top);
  pid.SendMessage(WM_COMMAND, kCmdAniEditor);
  EXPECT_TRUE(Checked(pid.menu, kCmdAniEditor));
  mfc::SendKey(pid.brushWindow, VK_ESCAPE);
  EXPECT_FALSE(pid.brushWindow.IsWindowVisible());
  EXPECT_FALSE(Checked(pid.menu, kCmdBrushWindow));
  // The toggle clears the check, which shows that Escape in the brush window had hidden that
  // window alone and left the editor open.
  main->SendMessage(WM_COMMAND, kCmdTextureIdEditor);
  EXPECT_FALSE(Checked(main->menu, kCmdTextureIdEditor));
}

}  // namespace
}  // namespace asset_test

// The cell-size dialogs: the checks of OK in their order, and what a refusal and Cancel keep.
#include "editor/assets/grid_dialogs.h"
#include "tests/asset_editors/asset_editor_fixture.h"

namespace asset_test {
namespace {

struct CheckCase {
  const char* name;
  int control;
  std::wstring text;
  std::wstring message;  // empty: accepted
};

class GridDialogTest : public AssetEditorTest {
 protected:
  // Runs the dialog with one box changed, presses OK (then Cancel when it stayed open).
  template <class Dialog>
  void Check(Dialog& dialog, const CheckCase& c, bool* stayedOpen, std::wstring* kept) {
    boxes.Clear();
    responder.ScriptDialog(dialog.GetTemplateId(), [&](CDialog& d) {
      d.SetDlgItemText(c.control, c.text);
      mfc::ClickButton(*d.GetDlgItem(IDOK));
      *stayedOpen = d.IsModalRunning();
      *kept = d.GetDlgItemText(c.control);
      if (d.IsModalRunning()) mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
    });
    dialog.DoModal();
    if (c.message.empty()) {
      EXPECT_EQ(boxes.Count(), 0u);
    } else {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, c.message);
      EXPECT_EQ(boxes.Boxes()[0].caption, L"填写属性无效");
      EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::None);
    }
  }
};

TEST_F(GridDialogTest, TheIdGridDialogRefusesTheFirstValueBelowOne) {
  const CheckCase cases[] = {
      {"cell width empty", 1030, L"", L"网格单元尺寸宽度不能小于1"},
      {"cell height 0", 1031, L"0", L"网格单元尺寸高度不能小于1"},
      {"ids per row 0", 1094, L"0", L"每行要显示的网格数量不能小于1"},
      {"usable ids 0", 1095, L"0", L"网格总数不能小于1"},
      {"tile width empty", 1033, L"", L"每瓦片的像素宽度不能小于1"},
      {"tile height 0", 1034, L"0", L"每瓦片的像素高度不能小于1"},
      {"every value valid", 1095, L"7", L""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPidEditorGrid dialog;
    dialog.cellW = 20;
    dialog.cellH = 21;
    dialog.perRow = 22;
    dialog.usable = 23;
    dialog.TileW = 24;
    dialog.TileH = 25;
    bool open = false;
    std::wstring kept;
    Check(dialog, c, &open, &kept);
    EXPECT_EQ(open, !c.message.empty());
    EXPECT_EQ(kept, c.text);  // the entered text stays after a refusal
    // Cancel after a refusal leaves every value as the caller set it.
    EXPECT_EQ(dialog.cellW, 20);
    EXPECT_EQ(dialog.TileH, 25);
    EXPECT_EQ(dialog.usable, c.message.empty() ? 7 : 23);
  }
}

TEST_F(GridDialogTest, TheBrushAndTileDialogsCheckTheirOwnBoxes) {
  const CheckCase brushCases[] = {
      {"width 0", 1032, L"0", L"笔刷尺寸宽度不能小于1"},
      {"height empty", 1033, L"", L"笔刷尺寸高度不能小于1"},
      {"height not a number", 1033, L"abc", L"笔刷尺寸高度不能小于1"},
      {"height 9", 1033, L"9", L""},
  };
  for (const CheckCase& c : brushCases) {
    SCOPED_TRACE(c.name);
    CPidEditorBrushGrid dialog;
    bool open = false;
    std::wstring kept;
    Check(dialog, c, &open, &kept);
    EXPECT_EQ(dialog.height, c.message.empty() ? 9 : 16);
    EXPECT_EQ(dialog.width, 16);
  }
  const CheckCase tileCases[] = {
      {"width -3", 1030, L"-3", L"网格单元尺寸宽度不能小于1"},
      {"height 0", 1031, L"0", L"网格单元尺寸高度不能小于1"},
      {"width 32", 1030, L"32", L""},
  };
  for (const CheckCase& c : tileCases) {
    SCOPED_TRACE(c.name);
    CPxaEditorGrid dialog;
    dialog.InterArea = true;
    bool open = false;
    std::wstring kept;
    Check(dialog, c, &open, &kept);
    EXPECT_EQ(dialog.TileW, c.message.empty() ? 32 : 16);
    EXPECT_TRUE(dialog.InterArea);  // the box was shown checked and kept
  }
}

}  // namespace
}  // namespace asset_test

// The controls of every dialog template of the editor as drawn (the template font's real metrics):
// no two shown controls overlap, except a group box with what it frames, and no caption is wider
// than its control. The map editor, which places its controls itself, is checked as made, at its
// default size, in both modes.
#include <sstream>

#include "editor/assets/asset_editors.h"
#include "platform/mfc/user_input.h"
#include "platform/win32/text.h"
#include "tests/map_window/editor_fixture.h"

namespace {

bool Overlap(const CRect& a, const CRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool Inside(const CRect& inner, const CRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Every overlap of two shown controls and every cut caption, one line each.
std::string LayoutProblems(CWnd& dialog) {
  std::ostringstream out;
  const std::vector<mfc::input::ControlGeometry> controls = mfc::input::DescribeControls(dialog);
  auto name = [](const mfc::input::ControlGeometry& c) {
    std::ostringstream n;
    n << c.id << " \"" << win32::WideToUtf8(c.caption) << "\"";
    return n.str();
  };
  for (size_t i = 0; i < controls.size(); ++i) {
    const auto& a = controls[i];
    if (!a.visible) continue;
    if (a.captionNeeds > a.captionRoom)
      out << "cut: " << name(a) << " needs " << a.captionNeeds << " has " << a.captionRoom << "\n";
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const auto& b = controls[j];
      if (!b.visible || !Overlap(a.rect, b.rect)) continue;
      // A group box frames the controls inside it; a frame carries the window placed on it.
      const bool framed = (a.kind == ControlKind::GroupBox && Inside(b.rect, a.rect)) ||
                          (b.kind == ControlKind::GroupBox && Inside(a.rect, b.rect));
      if (framed) continue;
      out << "overlap: " << name(a) << " and " << name(b) << "\n";
    }
  }
  return out.str();
}

class DialogLayoutTest : public MapEditorTest {
 protected:
  void SetUp() override {
    MapEditorTest::SetUp();
    RegisterAssetEditorResources();
  }
};

TEST_F(DialogLayoutTest, EveryTemplatesControlsFitAndDoNotOverlap) {
  for (UINT id : mfc::RegisteredDialogTemplateIds()) {
    const DialogTemplate* tpl = mfc::FindDialogTemplate(id);
    // The map editor places its controls itself (checked as made, below).
    if (tpl->child || id == kMapEditorDialogId) continue;
    CDialog dialog(id);
    ASSERT_TRUE(dialog.Create(id));
    EXPECT_EQ(LayoutProblems(dialog), "") << "dialog " << id << " " << win32::WideToUtf8(tpl->caption);
  }
}

// The map editor's problems: those of its controls, and any shown control out of the client
// area or under the canvas or the brush preview.
std::string MapEditorLayoutProblems(CMapEditor& editor) {
  std::ostringstream out;
  out << LayoutProblems(editor);
  CRect client;
  editor.GetClientRect(&client);
  auto inClient = [&editor](CWnd& window) {
    CRect rect;
    window.GetWindowRect(&rect);
    CPoint topLeft(rect.left, rect.top);
    editor.ScreenToClient(&topLeft);
    return CRect(topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height());
  };
  const CRect canvas = inClient(editor.canvas), preview = inClient(editor.brushPreview);
  for (const mfc::input::ControlGeometry& c : mfc::input::DescribeControls(editor)) {
    if (!c.visible) continue;
    if (!Inside(c.rect, client)) out << "outside: " << c.id << "\n";
    const bool isCanvas = c.rect.left == canvas.left && c.rect.top == canvas.top &&
                          c.rect.right == canvas.right && c.rect.bottom == canvas.bottom;
    if (!isCanvas && Overlap(c.rect, canvas)) out << "under the canvas: " << c.id << "\n";
    const bool framesPreview = c.kind == ControlKind::GroupBox && Inside(preview, c.rect);
    if (editor.brushPreview.IsWindowVisible() && !framesPreview && Overlap(c.rect, preview))
      out << "under the brush preview: " << c.id << "\n";
  }
  return out.str();
}

// The window opens inside the screen's available area; from 1024 x 700 up, in both modes, every
// control is whole, inside the window and free of the others (the band above the canvas wraps).
TEST_F(DialogLayoutTest, TheMapEditorOpensOnTheScreenAndShowsEveryControlWholeFrom1024x700) {
  auto editor = std::make_unique<CMapEditor>();
  ASSERT_TRUE(editor->Create(kMapEditorDialogId, nullptr));
  editor->ShowWindow(SW_SHOW);
  mfc::ProcessEvents();
  CRect frame;
  editor->GetWindowRect(&frame);
  const CRect area = editor->GetWorkArea();
  ASSERT_GT(area.Width(), 0);
  EXPECT_TRUE(Inside(frame, area)) << frame.left << "," << frame.top << " " << frame.Width() << "x"
                                   << frame.Height() << " in " << area.Width() << "x" << area.Height();
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{1024, 700}, Size{1280, 720}, Size{1366, 768}, Size{1920, 1080}}) {
    editor->MoveWindow(0, 0, size.width, size.height);
    for (int mode : {CMapEditor::kEntityMode, CMapEditor::kMapMode}) {
      mfc::ClickButton(*editor->GetDlgItem(mode));
      mfc::ProcessEvents();
      EXPECT_EQ(MapEditorLayoutProblems(*editor), "") << size.width << "x" << size.height << " mode " << mode;
    }
  }
}

}  // namespace

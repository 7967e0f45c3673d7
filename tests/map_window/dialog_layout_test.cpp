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

TEST_F(DialogLayoutTest, TheMapEditorsDefaultLayoutShowsEveryControlWhole) {
  auto editor = std::make_unique<CMapEditor>();
  ASSERT_TRUE(editor->Create(kMapEditorDialogId, nullptr));
  editor->ShowWindow(SW_SHOW);
  mfc::ProcessEvents();
  EXPECT_EQ(LayoutProblems(*editor), "") << "entity mode";
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kMapMode));
  mfc::ProcessEvents();
  EXPECT_EQ(LayoutProblems(*editor), "") << "map mode";
}

}  // namespace

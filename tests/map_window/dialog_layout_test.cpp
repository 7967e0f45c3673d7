// The controls of every dialog template of the editor as drawn (the template font's real metrics):
// no two shown controls overlap, except a group box with what it frames, and no caption is wider
// than its control. The map editor, which places its controls itself, is checked as made, at its
// default size, in both modes. Every window the program opens, frame included, lies inside small
// screens' work areas.
#include <sstream>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/asset_editors.h"
#include "editor/assets/pid_editor.h"
#include "editor/assets/pxa_editor.h"
#include "editor/shell/main_editor.h"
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

// The brush window keeps its own height: moved with the editor (a move of the editor's frame)
// down to where the screen leaves it 60 pixels below its dock point, it is shown
// 60 pixels tall; moved back up, it is as tall as before.
TEST_F(DialogLayoutTest, TheMapBrushWindowComesBackToItsHeightWhenThereIsRoomAgain) {
  auto editor = Make();
  editor->ShowWindow(SW_SHOW);
  MakeRoomWithTwoLayers(*editor);
  SelectLayer(*editor, L"0.main");
  mfc::input::ClickCenter(*editor->GetDlgItem(CMapEditor::kMapMode));
  mfc::ProcessEvents();
  ASSERT_TRUE(editor->brushWindow.IsWindowVisible());
  const auto frameOf = [](CWnd& window) {
    CRect rect;
    window.GetWindowRect(&rect);
    return rect;
  };
  const CRect before = frameOf(editor->brushWindow);
  const CRect editorFrame = frameOf(*editor);
  const int dockDrop = before.top - editorFrame.top;  // the dock point below the editor's top
  ASSERT_GT(before.Height(), 120);
  const CRect area = editor->GetWorkArea();
  // The frame moved as a window manager moves it: same size, a new place (Qt's move events).
  editor->MoveWindow(editorFrame.left, area.bottom - 60 - dockDrop, editorFrame.Width(),
                     editorFrame.Height());
  mfc::ProcessEvents();
  EXPECT_EQ(frameOf(editor->brushWindow).bottom, area.bottom);
  EXPECT_EQ(frameOf(editor->brushWindow).Height(), 60);
  editor->MoveWindow(editorFrame.left, editorFrame.top, editorFrame.Width(), editorFrame.Height());
  mfc::ProcessEvents();
  const CRect after = frameOf(editor->brushWindow);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.Height(), before.Height());
  EXPECT_EQ(after.Width(), before.Width());
}

// The program's windows as it opens them, the main window at start and the others from its
// commands (the animation editor from the texture-id editor's), on screens whose work area is
// 1024 x 700 and 1280 x 720 (below a top panel): each one's frame lies whole inside the work area,
// the brush windows shown with the terrain-group editor and in the map editor's map mode too; the
// map editor's brush window covers none of the band above the canvas.
TEST_F(DialogLayoutTest, EveryWindowOpensWholeInsideSmallWorkAreas) {
  InstallAssetEditors();
  InstallMapEditor();
  struct Restore {
    ~Restore() {
      mfc::SetWorkAreaForTest(kTestWorkArea);
      SetEditorWindowFactory(kCmdTextureIdEditor, nullptr);
      SetEditorWindowFactory(kCmdTerrainEditor, nullptr);
      SetEditorWindowFactory(kCmdMapEditor, nullptr);
    }
  } restore;
  for (const CRect area : {CRect(0, 0, 1024, 700), CRect(0, 28, 1280, 748)}) {
    SCOPED_TRACE(::testing::Message() << area.Width() << "x" << area.Height());
    mfc::SetWorkAreaForTest(area);
    auto main = std::make_unique<CMainEditor>();
    main->iniPath = L"./lumadex.ini";
    ASSERT_TRUE(main->Create(kMainEditorDialogId));
    main->ShowWindow(SW_SHOW);
    mfc::ProcessEvents();
    auto inside = [&area](CWnd& window, const char* name) {
      CRect frame;
      window.GetWindowRect(&frame);
      EXPECT_TRUE(window.IsWindowVisible()) << name;
      EXPECT_TRUE(Inside(frame, area)) << name << " " << frame.left << "," << frame.top << " "
                                       << frame.Width() << "x" << frame.Height();
    };
    inside(*main, "main window");
    struct Opened {
      UINT command;
      CWnd* window;
      const char* name;
    };
    const Opened commands[] = {
        {kCmdCharacterEditor, &main->characterEditor, "character editor"},
        {kCmdWorldEditor, &main->worldEditor, "world editor"},
        {kCmdTextureIdEditor, main->textureIdEditor.get(), "texture-id editor"},
        {kCmdTerrainEditor, main->terrainEditor.get(), "terrain-group editor"},
        {kCmdMapEditor, main->mapEditor.get(), "map editor"},
    };
    for (const Opened& c : commands) {
      main->SendMessage(WM_COMMAND, c.command);
      mfc::ProcessEvents();
      inside(*c.window, c.name);
    }
    inside(static_cast<CPxaEditor&>(*main->terrainEditor).brushWindow, "terrain brush window");
    auto& pid = static_cast<CPidEditor&>(*main->textureIdEditor);
    pid.SendMessage(WM_COMMAND, asset_ids::kCmdAniEditor);
    mfc::ProcessEvents();
    inside(pid.aniEditor, "animation editor");

    auto& map = static_cast<CMapEditor&>(*main->mapEditor);
    MakeRoomWithTwoLayers(map);
    SelectLayer(map, L"0.main");
    mfc::input::ClickCenter(*map.GetDlgItem(CMapEditor::kMapMode));
    mfc::ProcessEvents();
    inside(map.brushWindow, "brush window");
    CRect brush;
    map.brushWindow.GetWindowRect(&brush);
    for (int group : {CMapEditor::kListsGroup, CMapEditor::kGlobalGroup, CMapEditor::kDisplayGroup,
                      CMapEditor::kInfoGroup}) {
      CRect band;
      map.GetDlgItem(group)->GetWindowRect(&band);
      EXPECT_FALSE(Overlap(brush, band)) << "brush window over " << group;
    }
    main.reset();
    fs::remove_all("data/map");  // the next screen's editor makes its room anew
    fs::create_directories("data/map");
  }
}

}  // namespace

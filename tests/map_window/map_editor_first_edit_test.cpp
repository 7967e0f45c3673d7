// A newcomer's first edit, by mouse and keys only, on a copy of the sample data: open sample_room
// from the map list, click the main layer, paint four tiles with a drag, add an entity and type
// its type name, drag it, undo, save, reopen; the saved file is then read by the game's reader.
#include "engine/world/game_map.h"
#include "platform/mfc/user_input.h"
#include "platform/win32/text.h"
#include "tests/map_window/editor_fixture.h"

namespace {

constexpr int32_t Key(int32_t x, int32_t y) { return y << 16 | x; }
CPoint Middle(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

class FirstEditTest : public MapFolderTest {
 protected:
  void SetUp() override {
    MapFolderTest::SetUp();
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(runDir, nullptr);
    // The sample data as the build's run folder holds it; the maps copied, as they are written.
    fs::remove_all("data");
    fs::create_directory("data");
    for (const auto& entry : fs::directory_iterator(fs::path(runDir) / "data")) {
      if (entry.path().filename() == "map")
        fs::copy(entry.path(), "data/map", fs::copy_options::recursive);
      else
        fs::create_symlink(entry.path(), fs::path("data") / entry.path().filename());
    }
    RegisterShellResources();
    RegisterMapEditorResources();
    responder.onFailure = [](const std::string& what) { ADD_FAILURE() << "unscripted: " << what; };
  }
  void TearDown() override { mfc::SetCursorPosForTest(std::nullopt); }

  void DoubleClickMap(CMapEditor& editor, const std::wstring& name) {
    CRect row;
    ASSERT_EQ(editor.mapList.GetItemRect(editor.mapList.FindStringExact(-1, name), &row), 0);
    mfc::input::DoubleClick(editor.mapList, Middle(row));
  }
  static CPoint Cell(CMapEditorDraw& canvas, int32_t x, int32_t y) {
    const int px = int(16 * canvas.view.scale);
    return CPoint(x * px + px / 2, y * px + px / 2);
  }

  mfc::TestResponder responder;
  win32::MessageBoxCapture boxes;
};

TEST_F(FirstEditTest, OpenPaintPlaceTypeDragUndoSaveReopen) {
  auto editor = std::make_unique<CMapEditor>();
  ASSERT_TRUE(editor->Create(kMapEditorDialogId, nullptr));
  editor->ShowWindow(SW_SHOW);
  mfc::ProcessEvents();
  CMapEditorDraw& canvas = editor->canvas;

  DoubleClickMap(*editor, L"sample_room");
  ASSERT_EQ(editor->loadedName, L"sample_room");
  mfc::ProcessEvents();
  CRect row;
  ASSERT_EQ(editor->layerList.GetItemRect(editor->layerList.FindStringExact(-1, L"0.main"), &row), 0);
  mfc::input::Click(editor->layerList, Middle(row));
  ASSERT_NE(editor->GetWindowText().find(L"当前选中图层：main"), std::wstring::npos);
  MyMapLayer* main = editor->GetSelectedLayer();
  ASSERT_NE(main, nullptr);
  const size_t entitiesBefore = main->Entities().size();

  // Map mode; tile-set cell (1, 0) as the brush; a drag over four cells of row 3.
  mfc::input::ClickCenter(*editor->GetDlgItem(CMapEditor::kMapMode));
  mfc::ProcessEvents();
  CMapEditorBrush& brush = editor->brushWindow;
  const int cell = int(16 * brush.view.scale);
  mfc::input::Drag(brush, CPoint(cell + cell / 2, cell / 2), CPoint(cell + cell / 2, cell / 2), 1);
  ASSERT_EQ(brush.view.selX, 1);
  ASSERT_EQ(brush.view.selW, 1);
  mfc::input::Drag(canvas, Cell(canvas, 2, 3), Cell(canvas, 5, 3), 12);
  for (int32_t x = 2; x <= 5; ++x) EXPECT_EQ(main->Tiles().at(Key(x, 3)), Key(1, 0)) << x;

  // Entity mode: a right click on an empty cell offers "add"; the new entity's type typed in.
  mfc::input::ClickCenter(*editor->GetDlgItem(CMapEditor::kEntityMode));
  responder.ScriptPopupMenu(kCmdAddEntity);
  mfc::input::Move(canvas, Cell(canvas, 6, 4));
  mfc::input::Click(canvas, Cell(canvas, 6, 4), mfc::input::Button::kRight);
  const int32_t key = main->selectedEntity;
  ASSERT_EQ(main->Entities().size(), entitiesBefore + 1);
  CWnd& typeEdit = *editor->GetDlgItem(CMapEditor::kTypeEdit);
  mfc::input::ClickCenter(typeEdit);
  mfc::input::TypeKey(typeEdit, 'A', FCONTROL);
  mfc::input::TypeText(typeEdit, L"sys_walker");
  EXPECT_EQ(main->Entities().at(key).name, L"sys_walker");

  // Dragged two cells right, then taken back with Ctrl+Z over the canvas.
  mfc::input::Drag(canvas, Cell(canvas, 6, 4), Cell(canvas, 8, 4), 8);
  EXPECT_EQ(main->Entities().at(key).x, 8);
  PointAt(canvas);
  mfc::input::TypeKey(canvas, 'Z', FCONTROL);
  EXPECT_EQ(main->Entities().at(key).x, 6);
  mfc::input::TypeKey(canvas, 'S', FCONTROL);
  EXPECT_TRUE(editor->document.IsSaved());
  EXPECT_NE(editor->GetWindowText().find(L"(已保存)"), std::wstring::npos);

  // Reopened: the same tiles and entity, the main layer selected.
  mfc::input::TypeKey(canvas, 'W', FCONTROL);
  ASSERT_TRUE(editor->loadedName.empty());
  DoubleClickMap(*editor, L"sample_room");
  main = editor->GetSelectedLayer();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(editor->GetSelectedLayerText(), L"0.main");
  ASSERT_EQ(main->Entities().count(key), 1u);
  EXPECT_EQ(main->Entities().at(key).name, L"sys_walker");
  EXPECT_EQ(main->Entities().at(key).x, 6);
  EXPECT_EQ(main->Tiles().at(Key(4, 3)), Key(1, 0));

  // The game reads what the editor wrote.
  GameMap map;
  map.Load(L"sample_room");
  const MapLayer* gameMain = map.FindLayer(L"main");
  ASSERT_NE(gameMain, nullptr);
  for (int32_t x = 2; x <= 5; ++x) EXPECT_EQ(gameMain->tileMap.at(Key(x, 3)), Key(1, 0)) << x;
  bool found = false;
  for (const EntityLoad& placed : gameMain->placements)
    found |= placed.name == L"sys_walker" && placed.x == 6 && placed.y == 4;
  EXPECT_TRUE(found);
  EXPECT_TRUE(responder.failures.empty());
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << win32::WideToUtf8(box.text);
}

}  // namespace

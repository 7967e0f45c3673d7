// The map editor window under the user's own mouse and keys (Qt's event path): choosing a layer,
// opening the kind tree, typing light values and type names, the boxes for unknown types, and
// the views that must follow an undo, a close and an open.
#include "engine/world/entity_layer.h"
#include "platform/mfc/user_input.h"
#include "tests/map_window/editor_fixture.h"

namespace {

CPoint Middle(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

class MapEditorInputTest : public MapEditorTest {
 protected:
  void SetUp() override {
    MapEditorTest::SetUp();
    editor = Make();
    editor->ShowWindow(SW_SHOW);
    mfc::ProcessEvents();
  }
  void TearDown() override {
    editor.reset();
    MapEditorTest::TearDown();
  }

  void ClickLayer(const std::wstring& text) {
    CRect row;
    ASSERT_EQ(editor->layerList.GetItemRect(editor->layerList.FindStringExact(-1, text), &row), 0);
    mfc::input::Click(editor->layerList, Middle(row));
  }
  CWnd& Control(int id) { return *editor->GetDlgItem(id); }
  // The canvas point over the middle of cell (x, y) at the view's scale with no scroll.
  CPoint Cell(int32_t x, int32_t y) const {
    const int px = int(16 * editor->canvas.view.scale);
    return CPoint(x * px + px / 2, y * px + px / 2);
  }
  // Types `text` over the whole of an edit field: click in it, select all, type.
  void TypeOver(CWnd& edit, const std::wstring& text) {
    mfc::input::ClickCenter(edit);
    mfc::input::TypeKey(edit, 'A', FCONTROL);
    mfc::input::TypeText(edit, text);
  }
  std::wstring Caption() { return editor->GetWindowText(); }

  std::unique_ptr<CMapEditor> editor;
};

TEST_F(MapEditorInputTest, AClickedOrKeyedLayerIsTheSelectedLayerEverywhere) {
  MakeRoomWithTwoLayers(*editor);
  mfc::ProcessEvents();
  ClickLayer(L"1.bg");
  EXPECT_NE(Caption().find(L"当前选中图层：bg"), std::wstring::npos) << Caption();
  EXPECT_TRUE(Control(CMapEditor::kMapMode).IsWindowEnabled());
  // Keys move the selection; a click after them selects the clicked row.
  mfc::input::TypeKey(editor->layerList, VK_UP);
  EXPECT_EQ(editor->GetSelectedLayer(), &editor->editedMap.layers.at(L"main"));
  ClickLayer(L"1.bg");
  EXPECT_EQ(editor->GetSelectedLayer(), &editor->editedMap.layers.at(L"bg"));
  EXPECT_NE(Caption().find(L"当前选中图层：bg"), std::wstring::npos) << Caption();
  EXPECT_TRUE(Control(CMapEditor::kEntityMode).IsWindowEnabled());
  EXPECT_TRUE(Control(CMapEditor::kGrid).IsWindowEnabled());
}

TEST_F(MapEditorInputTest, TheKindTreeOpensByDoubleClickAndByItsButtonAndChoosesATypeByClick) {
  MakeRoomWithTwoLayers(*editor);
  ClickLayer(L"0.main");
  mfc::ClickButton(Control(CMapEditor::kEntityMode));
  EntityLoad& entity = editor->GetSelectedLayer()->Entities()[0];
  entity.name = L"null";
  editor->GetSelectedLayer()->selectedEntity = 0;
  editor->ShowEntityInfo();
  mfc::ProcessEvents();
  CMyTreeCtrl& tree = editor->kindTree;
  const HTREEITEM root = tree.GetRootItem();
  ASSERT_NE(root, nullptr);
  const HTREEITEM kind = tree.GetChildItem(root);
  ASSERT_NE(kind, nullptr);
  CRect label, row;
  auto shown = [&] { return bool(tree.GetItemRect(kind, &row, FALSE)); };
  ASSERT_FALSE(shown());
  ASSERT_TRUE(tree.GetItemRect(root, &label, TRUE));
  mfc::input::DoubleClick(tree, Middle(label));
  EXPECT_TRUE(shown());
  // The expand button left of the label closes it again.
  ASSERT_TRUE(tree.GetItemRect(root, &row, FALSE));
  mfc::input::Click(tree, CPoint(row.left - 6, Middle(row).y));
  EXPECT_FALSE(shown());
  mfc::input::Click(tree, CPoint(row.left - 6, Middle(row).y));
  ASSERT_TRUE(shown());
  ASSERT_TRUE(tree.GetItemRect(kind, &label, TRUE));
  mfc::input::Click(tree, Middle(label));
  // Stored, and shown in the type field.
  EXPECT_EQ(editor->GetSelectedLayer()->Entities().at(0).name, tree.GetItemText(kind));
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kTypeEdit), tree.GetItemText(kind));
}

TEST_F(MapEditorInputTest, ALightValueTypedIntoTheLayerDialogIsTheOneStored) {
  MakeRoomWithTwoLayers(*editor);
  ClickLayer(L"0.main");
  responder.ScriptDialog(kNewLayerDialogId, [](CDialog& d) {
    auto& layer = static_cast<CNewLayer&>(d);
    CEdit& dayLight = layer.Edit(CNewLayer::kLightEdits[0]);
    ASSERT_EQ(dayLight.GetWindowText(), L"1.000000");
    mfc::input::ClickCenter(dayLight);
    EXPECT_TRUE(dayLight.HasFocus());
    mfc::input::TypeKey(dayLight, 'A', FCONTROL);
    mfc::input::TypeText(dayLight, L"0.5");
    EXPECT_EQ(dayLight.GetWindowText(), L"0.5");
    EXPECT_EQ(layer.Slider(CNewLayer::kLightSliders[0]).GetPos(), 500);
    // Leaving the field shows the value as the slider holds it.
    mfc::input::ClickCenter(layer.Edit(CNewLayer::kOrderEdit));
    EXPECT_FALSE(dayLight.HasFocus());
    EXPECT_TRUE(layer.Edit(CNewLayer::kOrderEdit).HasFocus());
    EXPECT_EQ(dayLight.GetWindowText(), L"0.500000");
    mfc::input::ClickCenter(*layer.GetDlgItem(IDOK));
  });
  editor->SendMessage(WM_COMMAND, kCmdEditLayer);
  EXPECT_EQ(editor->editedMap.layers.at(L"main").DayLight, 0.5f);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MapEditorInputTest, ATypeNameIsTypedWholeWithItsErrorInTheCaptionNotInABox) {
  MakeRoomWithTwoLayers(*editor);
  ClickLayer(L"0.main");
  mfc::ClickButton(Control(CMapEditor::kEntityMode));
  editor->GetSelectedLayer()->Entities()[0].name = L"null";
  editor->GetSelectedLayer()->selectedEntity = 0;
  editor->ShowEntityInfo();
  boxes.Clear();
  TypeOver(Control(CMapEditor::kTypeEdit), L"BF_nowhere");
  mfc::ProcessEvents();
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kTypeEdit), L"BF_nowhere");
  EXPECT_EQ(editor->GetSelectedLayer()->Entities().at(0).name, L"BF_nowhere");
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_NE(Caption().find(L"错误消息：找不到实体BF_nowhere"), std::wstring::npos) << Caption();
  // A known type clears the error part.
  TypeOver(Control(CMapEditor::kTypeEdit), L"null");
  mfc::ProcessEvents();
  EXPECT_EQ(Caption().find(L"错误消息"), std::wstring::npos) << Caption();
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MapEditorInputTest, OneBoxPerLoadNamesEveryUnknownType) {
  MakeRoomWithTwoLayers(*editor);
  MyMapLayer& main = editor->editedMap.layers.at(L"main");
  const wchar_t* names[] = {L"BF_gone", L"null", L"BF_lost", L"BF_gone"};
  for (int key = 0; key < 4; ++key) {
    main.Entities()[key].name = names[key];
    main.Entities()[key].x = key;
  }
  editor->SaveMap();
  boxes.Clear();
  editor->OpenMap(L"room");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"找不到实体BF_gone、BF_lost");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"创建实体失败");
  // Later resets of the same map ask nothing.
  for (int i = 0; i < 3; ++i) {
    editor->canvas.ResetPreview();
    editor->canvas.Redraw(false);
  }
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(Caption().find(L"找不到实体BF_gone、BF_lost"), std::wstring::npos) << Caption();
}

TEST_F(MapEditorInputTest, UndoCloseAndOpenLeaveNoStaleView) {
  MakeRoomWithTwoLayers(*editor);
  ClickLayer(L"0.main");
  mfc::ClickButton(Control(CMapEditor::kEntityMode));
  MyMapLayer* layer = editor->GetSelectedLayer();
  EntityLoad& entity = layer->Entities()[0];
  entity.name = L"null";
  entity.x = 1;
  entity.y = 1;
  layer->nextEntityKey = 1;
  editor->SaveMap();
  editor->canvas.ResetPreview();
  editor->canvas.Redraw(false);
  auto instanceX = [&] {
    EntityLayer* placed = editor->canvas.entityRes.Layers().Find(editor->GetSelectedLayer());
    if (!placed) return -1.0f;
    for (const EntityList* list : {&placed->objects, &placed->enemies, &placed->effects})
      for (const auto& live : *list) return live->x;
    return -1.0f;
  };
  const float placedX = instanceX();
  ASSERT_GE(placedX, 0.0f);
  // Drag the entity three cells right, then undo with the keys over the canvas.
  mfc::input::Drag(editor->canvas, Cell(1, 1), Cell(4, 1));
  editor->canvas.Redraw(false);
  ASSERT_EQ(editor->GetSelectedLayer()->Entities().at(0).x, 4);
  ASSERT_NE(instanceX(), placedX);
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  editor->canvas.Redraw(false);
  EXPECT_EQ(editor->GetSelectedLayer()->Entities().at(0).x, 1);
  EXPECT_EQ(instanceX(), placedX);
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kInfoGroup), L"信息 - 编辑器id：0");

  // Closing forgets the entity; opening selects the main layer.
  editor->SendMessage(WM_COMMAND, kCmdMapClose);
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kInfoGroup), L"信息");
  for (int id : CMapEditor::kEntityTextEditIds) EXPECT_EQ(editor->GetDlgItemText(id), L"") << id;
  editor->OpenMap(L"room");
  EXPECT_EQ(editor->GetSelectedLayerText(), L"0.main");
  EXPECT_NE(Caption().find(L"当前选中图层：main"), std::wstring::npos) << Caption();
  EXPECT_TRUE(Control(CMapEditor::kEntityMode).IsWindowEnabled());
}

}  // namespace

// The map editor window under the user's own mouse and keys (Qt's event path): choosing a layer,
// opening the kind tree, typing light values and type names, the boxes for unknown types, the
// views that must follow an undo, a close and an open, a renamed or first layer, the window's
// sizes, the map list's highlight, the greyed entity fields, damaged map files and the map list's
// file commands.
#include <array>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "editor/map/entity_flag_dialog.h"
#include "editor/map/move_map.h"
#include "editor/map/wall_adjust.h"
#include "engine/resource/packed_data.h"
#include "engine/world/map_file.h"
#include "engine/world/entity_layer.h"
#include "platform/mfc/user_input.h"
#include "tests/map_window/editor_fixture.h"
#include "tests/sweep.h"
#include "tests/undo_walk.h"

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
  // A new map of that size with one main layer "main" on `tileSet`, selected, in map mode.
  void MakeMapInMapMode(const std::wstring& file, const std::wstring& width, const std::wstring& height,
                        const std::wstring& tileSet = L"cave") {
    ScriptNewMap(file, width, height);
    editor->SendMessage(WM_COMMAND, kCmdAddMap);
    ScriptLayer([tileSet](CNewLayer& d) {
      mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"main");
      ChooseTileSet(d, tileSet);
    });
    editor->SendMessage(WM_COMMAND, kCmdAddLayer);
    ClickLayer(L"0.main");
    mfc::input::ClickCenter(Control(CMapEditor::kMapMode));
  }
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
  // Types `text` over the whole of an edit field of a dialog.
  static void TypeInto(CEdit& edit, const std::wstring& text) {
    mfc::input::ClickCenter(edit);
    mfc::input::TypeKey(edit, 'A', FCONTROL);
    mfc::input::TypeText(edit, text);
  }
  // A right click on a list: on an item's row, or (empty text) below the last row; the popup
  // answers `command`.
  void RightClickList(CListBox& list, const std::wstring& item, UINT command) {
    CPoint point;
    if (item.empty()) {
      CRect client;
      list.GetClientRect(&client);
      point = CPoint(client.left + 5, client.bottom - 5);
    } else {
      CRect row;
      ASSERT_EQ(list.GetItemRect(list.FindStringExact(-1, item), &row), 0);
      point = Middle(row);
    }
    CPoint screen = point;
    list.ClientToScreen(&screen);
    mfc::SetCursorPosForTest(screen);
    responder.ScriptPopupMenu(command);
    const size_t before = responder.popups.size();
    mfc::input::Click(list, point, mfc::input::Button::kRight);
    ASSERT_EQ(responder.popups.size(), before + 1);
  }
  void DoubleClickItem(CListBox& list, const std::wstring& item) {
    CRect row;
    ASSERT_EQ(list.GetItemRect(list.FindStringExact(-1, item), &row), 0);
    mfc::input::DoubleClick(list, Middle(row));
  }
  // The layer dialog, typed into: a name and, unless empty, an Order; then OK.
  void ScriptTypedLayer(const std::wstring& name, const std::wstring& order,
                        const std::wstring& tileSet = L"") {
    responder.ScriptDialog(kNewLayerDialogId, [=](CDialog& d) {
      auto& layer = static_cast<CNewLayer&>(d);
      TypeInto(layer.Edit(CNewLayer::kNameEdit), name);
      if (!order.empty()) TypeInto(layer.Edit(CNewLayer::kOrderEdit), order);
      if (!tileSet.empty()) ChooseTileSet(layer, tileSet);
      mfc::input::ClickCenter(*layer.GetDlgItem(IDOK));
      EXPECT_FALSE(layer.IsModalRunning());
    });
  }
  void ExpectEditControls(bool enabled, const char* when) {
    for (int id : {CMapEditor::kMapMode, CMapEditor::kEntityMode, CMapEditor::kFrontTiles,
                   CMapEditor::kBackground, CMapEditor::kGrid, CMapEditor::kEntityLabels})
      EXPECT_EQ(Control(id).IsWindowEnabled() != FALSE, enabled) << when << " " << id;
  }
  CRect InClient(CWnd& window) {
    CRect rect;
    window.GetWindowRect(&rect);
    CPoint topLeft(rect.left, rect.top);
    editor->ScreenToClient(&topLeft);
    return CRect(topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height());
  }

  // The canvas point over the middle of cell (x, y) at scale 1 with the map's cell (0, 0) five
  // cells in from the canvas's corner, so that cells beside the map on every side are in view.
  CPoint Framed(int32_t x, int32_t y) const { return CPoint(x * 16 + 80 + 8, y * 16 + 80 + 8); }
  void FrameTheMap() {
    editor->canvas.view.scale = 1.0f;
    editor->canvas.view.scrollX = editor->canvas.view.scrollY = -80.0f;
  }
  // The map framed, then the fill clicked with tile-set cell (1, 0) on cell (5, 5) of the
  // selected layer.
  void FillTheFramedMap() {
    FrameTheMap();
    ChooseBrush(1);
    mfc::input::ClickCenter(Control(CMapEditor::kFillTool));
    mfc::input::Click(editor->canvas, Framed(5, 5));
  }
  // A new 40 x 20 map in map mode, its main layer filled with tile-set cell (1, 0): 800 tiles.
  // The selected layer, or null when the map has none.
  MyMapLayer* MakeFilledMap(const std::wstring& name) {
    MakeMapInMapMode(name, L"40", L"20");
    MyMapLayer* layer = editor->GetSelectedLayer();
    if (!layer) return nullptr;
    FillTheFramedMap();
    EXPECT_EQ(layer->Tiles().size(), 800u);
    return layer;
  }
  // Tile-set cell (x, 0) as the brush, clicked in the brush window.
  void ChooseBrush(int x) {
    const int cell = int(16 * editor->brushWindow.view.scale);
    mfc::input::Click(editor->brushWindow, CPoint(x * cell + cell / 2, cell / 2));
    ASSERT_EQ(editor->brushWindow.view.selX, x);
    ASSERT_EQ(editor->brushWindow.view.selW, 1);
  }
  // Ctrl+S over the canvas, then the file as the game reads it: read without a warning (the game's
  // box), its one or more layers by name.
  std::map<std::wstring, MapLayer> SaveAndReadBack(const std::wstring& name, MapFile* file = nullptr) {
    PointAt(editor->canvas);
    mfc::input::TypeKey(editor->canvas, 'S', FCONTROL);
    MapFile saved;
    const MapReadResult read = ReadMapFile(L"./data/map/" + name + L".pxm", saved);
    EXPECT_TRUE(read.ok());
    EXPECT_TRUE(read.warnings.empty()) << (read.warnings.empty() ? "" : win32::WideToUtf8(read.warnings[0]));
    std::map<std::wstring, MapLayer> layers;
    for (const MapLayer& layer : saved.layers) layers[layer.Name] = layer;
    if (file) *file = saved;
    return layers;
  }
  // Ctrl+S over the canvas, then the file as the game reads it: read, and without a warning
  // unless `mayWarn`.
  void SaveAndReadBackQuietly(const std::wstring& name, MapFile& saved, bool mayWarn) {
    PointAt(editor->canvas);
    mfc::input::TypeKey(editor->canvas, 'S', FCONTROL);
    const MapReadResult read = ReadMapFile(L"./data/map/" + name + L".pxm", saved);
    EXPECT_TRUE(read.ok()) << int(read.status) << " " << read.detail;
    if (!mayWarn) {
      EXPECT_TRUE(read.warnings.empty()) << (read.warnings.empty() ? "" : win32::WideToUtf8(read.warnings[0]));
    }
  }
  using Tiles = std::map<int32_t, int32_t>;
  static Tiles TilesOf(const TileMap& tiles) { return Tiles(tiles.begin(), tiles.end()); }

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

// A renamed layer, with or without a new Order, stays the selected layer with its controls.
TEST_F(MapEditorInputTest, ARenamedLayerStaysSelectedWithItsControls) {
  struct Case {
    const wchar_t* item;
    const wchar_t* name;
    const wchar_t* order;
    const wchar_t* renamed;  // the item afterwards
  };
  const Case cases[] = {{L"1.bg", L"far", L"", L"1.far"},
                        {L"0.main", L"ground", L"300", L"1.ground"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.name));
    if (!editor->loadedName.empty()) editor->SaveMap();
    editor->SendMessage(WM_COMMAND, kCmdMapClose);
    fs::remove_all("data/map");
    fs::create_directories("data/map");
    editor->RefreshMapList();
    MakeRoomWithTwoLayers(*editor);
    ClickLayer(c.item);
    ExpectEditControls(true, "before");
    ScriptTypedLayer(c.name, c.order);
    DoubleClickItem(editor->layerList, c.item);
    EXPECT_EQ(editor->GetSelectedLayerText(), c.renamed);
    EXPECT_EQ(editor->GetSelectedLayer(), &editor->editedMap.layers.at(c.name));
    EXPECT_NE(Caption().find(std::wstring(L"当前选中图层：") + c.name), std::wstring::npos);
    ExpectEditControls(true, "after");
    // The next click goes to the renamed layer's controls at once.
    mfc::input::ClickCenter(Control(CMapEditor::kMapMode));
    EXPECT_TRUE(editor->Checked(CMapEditor::kMapMode));
    EXPECT_TRUE(Control(CMapEditor::kPaintTool).IsWindowVisible());
    mfc::input::ClickCenter(Control(CMapEditor::kEntityMode));
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

// A map made from the map list's menu gets its empty script with its file; its first layer,
// added from the layer list's menu, is selected with every mode and display control enabled.
TEST_F(MapEditorInputTest, ANewMapsFirstLayerIsSelectedWithItsControlsAndTheMapHasItsScript) {
  responder.ScriptDialog(kNewMapDialogId, [](CDialog& d) {
    auto& m = static_cast<CNewMap&>(d);
    TypeInto(m.fileEdit, L"h_kinds");
    TypeInto(m.widthEdit, L"40");
    TypeInto(m.heightEdit, L"23");
    mfc::input::ClickCenter(*m.GetDlgItem(IDOK));
  });
  RightClickList(editor->mapList, L"", kCmdAddMap);
  ASSERT_EQ(editor->loadedName, L"h_kinds");
  ASSERT_TRUE(fs::exists("data/map/h_kinds.lua"));
  EXPECT_EQ(fs::file_size("data/map/h_kinds.lua"), 0u);
  ExpectEditControls(false, "no layer");
  ScriptTypedLayer(L"main", L"", L"cave");
  RightClickList(editor->layerList, L"", kCmdAddLayer);
  EXPECT_EQ(editor->GetSelectedLayerText(), L"0.main");
  EXPECT_NE(Caption().find(L"当前选中图层：main"), std::wstring::npos) << win32::WideToUtf8(Caption());
  ExpectEditControls(true, "first layer");
  mfc::input::ClickCenter(Control(CMapEditor::kMapMode));
  EXPECT_TRUE(editor->Checked(CMapEditor::kMapMode));
  EXPECT_TRUE(Control(CMapEditor::kPaintTool).IsWindowVisible());
  EXPECT_TRUE(Control(CMapEditor::kPaintTool).IsWindowEnabled());
  EXPECT_TRUE(boxes.Boxes().empty());
}

// From 1024 x 700 up, the options button and the argument fields lie inside the window, clear
// of the kind tree and the canvas, and a click on the button opens the flags dialog.
TEST_F(MapEditorInputTest, AtEverySizeFrom1024x700TheOptionsButtonIsReachable) {
  MakeRoomWithTwoLayers(*editor);
  ClickLayer(L"0.main");
  mfc::input::ClickCenter(Control(CMapEditor::kEntityMode));
  MyMapLayer* layer = editor->GetSelectedLayer();
  layer->Entities()[0].name = L"null";
  layer->Entities()[0].x = layer->Entities()[0].y = 1;
  layer->nextEntityKey = 1;
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{1024, 700}, Size{1280, 720}, Size{1366, 768}, Size{1920, 1080}}) {
    SCOPED_TRACE(size.width);
    editor->MoveWindow(0, 0, size.width, size.height);
    mfc::ProcessEvents();
    editor->canvas.view.scrollX = editor->canvas.view.scrollY = 0;
    mfc::input::Click(editor->canvas, Cell(1, 1));  // selects the entity
    ASSERT_TRUE(Control(CMapEditor::kFlagsButton).IsWindowEnabled());
    CRect client;
    editor->GetClientRect(&client);
    for (int id : {CMapEditor::kFlagsButton, CMapEditor::kArgEdit, CMapEditor::kArg3Edit}) {
      const CRect rect = InClient(Control(id));
      EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right &&
                  rect.bottom <= client.bottom) << id;
      for (CWnd* other : {static_cast<CWnd*>(&editor->kindTree), static_cast<CWnd*>(&editor->canvas)}) {
        const CRect o = InClient(*other);
        EXPECT_FALSE(std::max(rect.left, o.left) < std::min(rect.right, o.right) &&
                     std::max(rect.top, o.top) < std::min(rect.bottom, o.bottom)) << id;
      }
    }
    int opened = 0;
    responder.ScriptDialog(kEntityFlagDialogId, [&opened](CDialog& d) {
      ++opened;
      mfc::input::ClickCenter(*d.GetDlgItem(IDCANCEL));
    });
    mfc::input::ClickCenter(Control(CMapEditor::kFlagsButton));
    EXPECT_EQ(opened, 1);
  }
}

// A paint drag paints every cell its path crosses, the cells under its press and its release
// included, however few the mouse's moves; Ctrl+Z over the canvas takes the whole drag back.
TEST_F(MapEditorInputTest, AQuickPaintDragPaintsEveryCellOfItsPathAsOneUndoStep) {
  MakeRoomWithTwoLayers(*editor);
  ClickLayer(L"0.main");
  mfc::input::ClickCenter(Control(CMapEditor::kMapMode));
  ASSERT_EQ(editor->GetPaintTool(), 0);
  // The brush: tile-set cell (1, 0), chosen in the brush window.
  const int brushCell = int(16 * editor->brushWindow.view.scale);
  mfc::input::Click(editor->brushWindow, CPoint(brushCell + brushCell / 2, brushCell / 2));
  ASSERT_EQ(editor->canvas.view.brushW, 1);
  MyMapLayer* layer = editor->GetSelectedLayer();
  editor->canvas.view.scale = 1.0f;  // 16 window pixels a cell: columns 0 to 35 in view
  editor->canvas.view.scrollX = editor->canvas.view.scrollY = 0;
  CRect client;
  editor->canvas.GetClientRect(&client);
  ASSERT_LT(Cell(35, 2).x, client.right);

  // Press on column 5, three moves (columns 15, 25, 35), release on column 35.
  mfc::input::Drag(editor->canvas, Cell(5, 2), Cell(35, 2), 3);
  std::map<int32_t, int32_t> painted(layer->Tiles().begin(), layer->Tiles().end()), expected;
  for (int32_t x = 5; x <= 35; ++x) expected[2 << 16 | x] = 0 << 16 | 1;
  EXPECT_EQ(painted, expected);
  EXPECT_EQ(layer->dataSet.undoOrder.size(), 1u);

  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_TRUE(layer->Tiles().empty());
  EXPECT_EQ(layer->dataSet.undoOrder.size(), 0u);
}

// A paint drag that leaves the map on any side and comes back paints the cells of its path inside
// the map and nothing else: no tile beyond the map's size, none along the edge it left by (where
// the cursor never was). The drags on the 50 x 25 map "edge", each pressed on the map, out by 8
// cells, along the outside by 7 and back: with a 1 x 1 brush exactly the cells crossed; with a
// 2 x 2 brush the boxes on the drag's 2-cell grid, the last one on the bottom edge cut at the
// map's last row. The saved file reads back with no tile dropped by the game's reader. A paste
// drag keeps inside the map too.
TEST_F(MapEditorInputTest, APaintDragThatLeavesTheMapPaintsOnlyItsCellsInsideTheMap) {
  MakeMapInMapMode(L"edge", L"50", L"25");
  ASSERT_EQ(editor->GetPaintTool(), 0);
  MyMapLayer* layer = editor->GetSelectedLayer();
  ASSERT_NE(layer, nullptr);
  editor->canvas.view.scale = 1.0f;  // 16 window pixels a cell, the map's cell (0, 0) at (0, 0)
  editor->canvas.view.scrollX = editor->canvas.view.scrollY = 0;
  CRect client;
  editor->canvas.GetClientRect(&client);
  ASSERT_LT(Cell(54, 29).x, client.right);
  ASSERT_LT(Cell(54, 29).y, client.bottom);

  struct Rect {
    int32_t left, top, right, bottom;  // cells, inclusive
  };
  struct Drag {
    const char* side;
    CPoint cells[4];  // press, out, along the outside, back (released there)
    std::vector<Rect> oneCell, twoByTwo;
  };
  const Drag drags[] = {
      {"left", {{4, 6}, {-4, 6}, {-4, 13}, {4, 13}}, {{0, 6, 4, 6}, {0, 13, 4, 13}},
       {{0, 6, 5, 7}, {0, 12, 5, 13}}},
      {"top", {{6, 4}, {6, -4}, {13, -4}, {13, 4}}, {{6, 0, 6, 4}, {13, 0, 13, 4}},
       {{6, 0, 7, 5}, {12, 0, 13, 5}}},
      {"right", {{44, 6}, {54, 6}, {54, 13}, {44, 13}}, {{44, 6, 49, 6}, {44, 13, 49, 13}},
       {{44, 6, 49, 7}, {44, 12, 49, 13}}},
      {"bottom", {{6, 20}, {6, 29}, {13, 29}, {13, 20}}, {{6, 20, 6, 24}, {13, 20, 13, 24}},
       {{6, 20, 7, 24}, {12, 20, 13, 24}}},
  };
  const int brushCell = int(16 * editor->brushWindow.view.scale);
  const auto brushPoint = [brushCell](int x, int y) {
    return CPoint(x * brushCell + brushCell / 2, y * brushCell + brushCell / 2);
  };
  for (const bool large : {false, true}) {
    // The brush: tile-set cell (1, 0), or the 2 x 2 cells from (1, 0), chosen in the brush window.
    if (large)
      mfc::input::Drag(editor->brushWindow, brushPoint(1, 0), brushPoint(2, 1), 2);
    else
      mfc::input::Click(editor->brushWindow, brushPoint(1, 0));
    ASSERT_EQ(editor->canvas.view.brushW, large ? 2 : 1);
    for (const Drag& drag : drags) {
      SCOPED_TRACE(std::string(drag.side) + (large ? " 2x2" : " 1x1"));
      layer->Tiles().clear();
      mfc::input::Press(editor->canvas, Cell(drag.cells[0].x, drag.cells[0].y));
      for (int i = 1; i < 4; ++i) mfc::input::Move(editor->canvas, Cell(drag.cells[i].x, drag.cells[i].y));
      mfc::input::Release(editor->canvas, Cell(drag.cells[3].x, drag.cells[3].y));

      // Tile-set cell (1, 0) at every painted cell, or the 2 x 2 brush's cell at the box's place.
      std::map<int32_t, int32_t> expected;
      for (const Rect& r : large ? drag.twoByTwo : drag.oneCell)
        for (int32_t y = r.top; y <= r.bottom; ++y)
          for (int32_t x = r.left; x <= r.right; ++x)
            expected[y << 16 | x] = large ? ((y % 2) << 16 | (1 + x % 2)) : 1;
      using Tiles = std::map<int32_t, int32_t>;
      EXPECT_EQ(Tiles(layer->Tiles().begin(), layer->Tiles().end()), expected);

      MapFile saved;
      SaveAndReadBack(L"edge", &saved);
      ASSERT_EQ(saved.layers.size(), 1u);
      EXPECT_EQ(TilesOf(saved.layers[0].tileMap), expected);
    }
  }

  // A paste drag out over the right edge: the 2 x 2 cells copied from (6, 20) stamped at columns
  // 46 and 48 of rows 10 and 11, nothing beyond column 49.
  mfc::input::ClickCenter(Control(CMapEditor::kCopyTool));
  mfc::input::Drag(editor->canvas, Cell(6, 20), Cell(7, 21), 1);
  ASSERT_EQ(editor->canvas.clipboardW, 2);
  layer->Tiles().clear();
  mfc::input::ClickCenter(Control(CMapEditor::kPasteTool));
  mfc::input::Drag(editor->canvas, Cell(46, 10), Cell(54, 10), 1);
  using Tiles = std::map<int32_t, int32_t>;
  Tiles pasted;
  for (int32_t y = 10; y <= 11; ++y)
    for (int32_t x = 46; x <= 49; ++x) pasted[y << 16 | x] = (y % 2) << 16 | (1 + x % 2);
  EXPECT_EQ(Tiles(layer->Tiles().begin(), layer->Tiles().end()), pasted);
}

// A wide brush or clipboard reaches every edge of the map, clipped to it: its stamps keep the
// drag's grid from the pressed cell on both sides of it, and a stamp partly off the map paints its
// cells inside (the map's column 0 and row 0 too, where the grid's stamps start off the map). The
// 50 x 25 map "wide", panned by 5 cells so that cells down to -5 are in view; the 3 x 3 brush of
// tile-set cells (1, 0) to (3, 2) and a 3 x 2 clipboard copied from its stamp. A drag out by 4
// cells: from (4, 5) out of the left (stamps at columns 4, 1, -2) and the top (3 x 3: rows 5, 2,
// -1; 3 x 2: rows 5, 3, 1, -1), from (44, 5) out of the right (columns 44, 47) and from (4, 20)
// out of the bottom (3 x 3: rows 20, 23; 3 x 2: rows 20, 22, 24). A click with the view's cell
// (-2, 3) under the cursor: the stamp from there paints the map's column 0. Every painted cell
// (x, y) shows the brush's cell at its place in its stamp, ((x - press x) mod 3, (y - press y)
// mod the height) from (1, 0); the saved file reads back the same.
TEST_F(MapEditorInputTest, AWideBrushOrClipboardReachesEveryEdgeOfTheMap) {
  WriteTileSet(L"tall", 64, 64);  // 4 x 4 tile-set cells
  MakeMapInMapMode(L"wide", L"50", L"25", L"tall");
  MyMapLayer* layer = editor->GetSelectedLayer();
  ASSERT_NE(layer, nullptr);
  CanvasView& view = editor->canvas.view;
  view.scale = 1.0f;  // 16 window pixels a cell
  view.scrollX = view.scrollY = 0;
  // Panned by the right button 5 cells each way: the map's cell (0, 0) at window (80, 80).
  mfc::input::Press(editor->canvas, CPoint(300, 300), mfc::input::Button::kRight);
  mfc::input::Move(editor->canvas, CPoint(380, 380));
  mfc::input::Release(editor->canvas, CPoint(380, 380), mfc::input::Button::kRight);
  ASSERT_EQ(view.scrollX, -80.0f);
  ASSERT_EQ(view.scrollY, -80.0f);
  const auto at = [this](int32_t x, int32_t y) { return Cell(x + 5, y + 5); };
  CRect client;
  editor->canvas.GetClientRect(&client);
  ASSERT_LT(at(53, 28).x, client.right);
  ASSERT_LT(at(53, 28).y, client.bottom);

  const int brushCell = int(16 * editor->brushWindow.view.scale);
  const auto brushPoint = [brushCell](int x, int y) {
    return CPoint(x * brushCell + brushCell / 2, y * brushCell + brushCell / 2);
  };
  mfc::input::Drag(editor->brushWindow, brushPoint(1, 0), brushPoint(3, 2), 2);
  ASSERT_EQ(editor->brushWindow.view.selW, 3);
  ASSERT_EQ(editor->brushWindow.view.selH, 3);

  struct Rect {
    int32_t left, top, right, bottom;  // cells, inclusive
  };
  struct Stroke {
    const char* what;
    CPoint press, release;
    Rect brush, paste;  // the cells painted
  };
  const Stroke strokes[] = {
      {"out of the left", {4, 5}, {-4, 5}, {0, 5, 6, 7}, {0, 5, 6, 6}},
      {"out of the top", {4, 5}, {4, -4}, {4, 0, 6, 7}, {4, 0, 6, 6}},
      {"out of the right", {44, 5}, {53, 5}, {44, 5, 49, 7}, {44, 5, 49, 6}},
      {"out of the bottom", {4, 20}, {4, 28}, {4, 20, 6, 24}, {4, 20, 6, 24}},
      {"a click left of the map", {-2, 3}, {-2, 3}, {0, 3, 0, 5}, {0, 3, 0, 4}},
  };
  using Tiles = std::map<int32_t, int32_t>;
  const auto run = [&](bool paste) {
    for (const Stroke& stroke : strokes) {
      SCOPED_TRACE(std::string(stroke.what) + (paste ? ", paste 3x2" : ", brush 3x3"));
      layer->Tiles().clear();
      mfc::input::Drag(editor->canvas, at(stroke.press.x, stroke.press.y),
                       at(stroke.release.x, stroke.release.y), 3);
      const int32_t height = paste ? 2 : 3;
      const auto below = [](int32_t d, int32_t step) { return ((d % step) + step) % step; };
      const Rect& r = paste ? stroke.paste : stroke.brush;
      Tiles expected;
      for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
          expected[y << 16 | x] = below(y - stroke.press.y, height) << 16 | (1 + below(x - stroke.press.x, 3));
      EXPECT_EQ(Tiles(layer->Tiles().begin(), layer->Tiles().end()), expected);

      MapFile saved;
      SaveAndReadBack(L"wide", &saved);
      ASSERT_EQ(saved.layers.size(), 1u);
      EXPECT_EQ(TilesOf(saved.layers[0].tileMap), expected);
    }
  };
  run(false);

  // The clipboard: the top two rows of a stamp clicked at (30, 15).
  layer->Tiles().clear();
  mfc::input::Click(editor->canvas, at(30, 15));
  mfc::input::ClickCenter(Control(CMapEditor::kCopyTool));
  mfc::input::Drag(editor->canvas, at(30, 15), at(32, 16), 1);
  ASSERT_EQ(editor->canvas.clipboardW, 3);
  ASSERT_EQ(editor->canvas.clipboardH, 2);
  mfc::input::ClickCenter(Control(CMapEditor::kPasteTool));
  run(true);

  // The rectangle tool with the 3 x 3 brush, dragged from off the top left corner to off the
  // bottom right one: the whole map, the brush's pattern tiled from its cell (0, 0).
  mfc::input::ClickCenter(Control(CMapEditor::kRectTool));
  layer->Tiles().clear();
  mfc::input::Drag(editor->canvas, at(-3, -3), at(53, 28), 3);
  Tiles whole;
  for (int32_t y = 0; y < 25; ++y)
    for (int32_t x = 0; x < 50; ++x) whole[y << 16 | x] = (y % 3) << 16 | (1 + x % 3);
  EXPECT_EQ(Tiles(layer->Tiles().begin(), layer->Tiles().end()), whole);
}

// The map list's highlight stays on the loaded map: after a switch cancelled at the save
// question, after the list's refresh with a new file before it and after another map's item
// menu.
TEST_F(MapEditorInputTest, TheMapListHighlightStaysOnTheLoadedMap) {
  for (const wchar_t* name : {L"b", L"c"}) {
    ScriptNewMap(name);
    editor->SendMessage(WM_COMMAND, kCmdAddMap);
  }
  ASSERT_EQ(editor->loadedName, L"c");
  editor->editedMap.MapName = L"changed";
  boxes.QueueAnswer(win32::MsgAnswer::Cancel);
  DoubleClickItem(editor->mapList, L"b");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(editor->loadedName, L"c");
  EXPECT_EQ(editor->mapList.GetCurSel(), editor->mapList.FindStringExact(-1, L"c"));
  WriteText(L"./data/map/a.pxm", "");
  RightClickList(editor->mapList, L"", kCmdRefreshMapList);
  ASSERT_EQ(editor->mapList.GetCount(), 3);
  EXPECT_EQ(editor->mapList.GetTextAt(editor->mapList.GetCurSel()), L"c");
  // Another map's item menu, closed without a command: the highlight is back on the loaded map.
  RightClickList(editor->mapList, L"b", 0);
  EXPECT_EQ(editor->loadedName, L"c");
  EXPECT_EQ(editor->mapList.GetTextAt(editor->mapList.GetCurSel()), L"c");
}

// Closing the map by its key takes the brush window and the list's highlight with it (no map,
// no tile set, no loaded item); a map opened by its key gets its item highlighted.
TEST_F(MapEditorInputTest, TheBrushWindowAndTheListHighlightGoWithTheClosedMap) {
  MakeRoomWithTwoLayers(*editor);
  MakeMapInMapMode(L"other", L"40", L"23");
  ASSERT_TRUE(editor->brushWindow.IsWindowVisible());
  ASSERT_EQ(editor->mapList.GetTextAt(editor->mapList.GetCurSel()), L"other");

  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'W', FCONTROL);
  ASSERT_TRUE(editor->loadedName.empty());
  EXPECT_FALSE(editor->brushWindow.IsWindowVisible());
  EXPECT_EQ(editor->mapList.GetCurSel(), -1);

  responder.ScriptFileDialog(win32::Utf8ToWide((fs::current_path() / "data/map/room.pxm").string()));
  mfc::input::TypeKey(editor->canvas, 'O', FCONTROL);
  ASSERT_EQ(editor->loadedName, L"room");
  ASSERT_GE(editor->mapList.GetCurSel(), 0);
  EXPECT_EQ(editor->mapList.GetTextAt(editor->mapList.GetCurSel()), L"room");
  EXPECT_TRUE(editor->brushWindow.IsWindowVisible());  // map mode, its main layer selected

  // The selected layer deleted from its item menu: no layer is selected, and the brush window
  // goes with it.
  RightClickList(editor->layerList, L"0.main", kCmdDeleteLayer);
  ASSERT_EQ(editor->GetSelectedLayer(), nullptr);
  EXPECT_FALSE(editor->brushWindow.IsWindowVisible());
  EXPECT_FALSE(Control(CMapEditor::kPaintTool).IsWindowEnabled());
}

// The open map's file deleted behind the editor's back: once the list is refreshed its item is
// gone and the caption says the map is not saved (it is nowhere on disk); Ctrl+S writes it again,
// its item comes back highlighted and the caption says it is saved.
TEST_F(MapEditorInputTest, AMapWhoseFileWasDeletedIsUnsavedUntilCtrlSWritesItBack) {
  MakeRoomWithTwoLayers(*editor);
  const std::wstring saved = L"已载入文件：./data/map/room.pxm(已保存)";
  const std::wstring unsaved = L"已载入文件：./data/map/room.pxm(未保存)";
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'S', FCONTROL);
  ASSERT_NE(Caption().find(saved), std::wstring::npos) << win32::WideToUtf8(Caption());
  ASSERT_EQ(editor->mapList.GetTextAt(editor->mapList.GetCurSel()), L"room");

  fs::remove("data/map/room.pxm");
  RightClickList(editor->mapList, L"", kCmdRefreshMapList);
  EXPECT_EQ(editor->mapList.FindStringExact(-1, L"room"), -1);
  EXPECT_EQ(editor->mapList.GetCurSel(), -1);
  EXPECT_NE(Caption().find(unsaved), std::wstring::npos) << win32::WideToUtf8(Caption());
  // A move over the canvas refreshes the caption: still not saved.
  mfc::input::Move(editor->canvas, Cell(3, 4));
  EXPECT_NE(Caption().find(unsaved), std::wstring::npos) << win32::WideToUtf8(Caption());

  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'S', FCONTROL);
  ASSERT_TRUE(fs::exists("data/map/room.pxm"));
  ASSERT_GE(editor->mapList.GetCurSel(), 0);
  EXPECT_EQ(editor->mapList.GetTextAt(editor->mapList.GetCurSel()), L"room");
  EXPECT_NE(Caption().find(saved), std::wstring::npos) << win32::WideToUtf8(Caption());
  EXPECT_TRUE(boxes.Boxes().empty());
}

// Greyed entity fields show nothing; the fields follow the selected layer's own selection.
TEST_F(MapEditorInputTest, GreyedEntityFieldsAreEmptyAndFollowTheSelectedLayer) {
  MakeRoomWithTwoLayers(*editor);
  for (const wchar_t* name : {L"main", L"bg"}) {
    MyMapLayer& layer = editor->editedMap.layers.at(name);
    layer.Entities()[0].name = name == std::wstring(L"main") ? L"null" : L"BF_far";
    layer.Entities()[0].eid = name;
    layer.Entities()[0].x = layer.Entities()[0].y = 1;
    layer.nextEntityKey = 1;
    layer.OffX = layer.OffY = 0;
  }
  editor->editedMap.layers.at(L"bg").selectedEntity = 0;
  ClickLayer(L"0.main");
  mfc::input::ClickCenter(Control(CMapEditor::kEntityMode));
  editor->canvas.view.scrollX = editor->canvas.view.scrollY = 0;
  mfc::input::Click(editor->canvas, Cell(1, 1));
  ASSERT_EQ(editor->GetDlgItemText(CMapEditor::kIdEdit), L"main");
  // Cut: nothing selected, the fields greyed and empty.
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'X', FCONTROL);
  ASSERT_TRUE(editor->GetSelectedLayer()->Entities().empty());
  for (int id : CMapEditor::kEntityTextEditIds) {
    EXPECT_EQ(editor->GetDlgItemText(id), L"") << id;
    EXPECT_FALSE(Control(id).IsWindowEnabled()) << id;
  }
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kInfoGroup), L"信息");
  // The other layer shows its own selected entity, and back again nothing.
  ClickLayer(L"1.bg");
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kIdEdit), L"bg");
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kTypeEdit), L"BF_far");
  EXPECT_TRUE(Control(CMapEditor::kIdEdit).IsWindowEnabled());
  ClickLayer(L"0.main");
  EXPECT_EQ(editor->GetDlgItemText(CMapEditor::kIdEdit), L"");
  EXPECT_FALSE(Control(CMapEditor::kIdEdit).IsWindowEnabled());
  // Neither layer's entity took the other's texts.
  EXPECT_EQ(editor->editedMap.layers.at(L"bg").Entities().at(0).eid, L"bg");
}

// The bytes this process has read from files so far (the kernel's count), or 0 where it keeps none.
uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// A damaged map file opened from the list, or a listed one whose file has gone: one box that says
// what is wrong, and the map open before stays open (here with a change the save question was
// told not to save), so Ctrl+S saves that map and never writes over, or in place of, the file that
// did not load; a gone file leaves the list. A header that cannot be a packed file is damage
// ("无法解压"); only a plausible one with a huge length is too large. A large file is judged by
// its header alone.
TEST_F(MapEditorInputTest, ADamagedOrMissingMapFileGivesOneBoxAndTheOpenMapStays) {
  auto packed = [](const std::wstring& text, uint64_t count) {
    const std::vector<uint8_t> payload = PackedXmlFile::PayloadOfText(text);
    std::vector<uint8_t> file;
    EXPECT_TRUE(PackPayload(payload.data(), payload.size(), file));
    if (count)
      for (int i = 0; i < 8; ++i) file[size_t(i)] = uint8_t(count >> (8 * i));
    return file;
  };
  // A header claiming `count` bytes and the start of a zlib stream.
  auto header = [](uint64_t count) {
    std::vector<uint8_t> bytes{0x78, 0xDA};
    for (int i = 7; i >= 0; --i) bytes.insert(bytes.begin(), uint8_t(count >> (8 * i)));
    return bytes;
  };
  std::vector<uint8_t> cut = packed(
      L"<Pxm MapName=\"HNew\" MapW=\"60\" MapH=\"20\"><Layer Name=\"main\" PxaName=\"cave\">"
      L"<ID pxmX=\"1\" pxmY=\"2\" pxaX=\"3\" pxaY=\"0\"/><ID pxmX=\"4\" pxmY=\"2\" pxaX=\"1\" pxaY=\"1\"/>"
      L"</Layer></Pxm>",
      0);
  cut.resize(cut.size() / 3);
  std::vector<uint8_t> random(1200);
  for (size_t i = 0; i < random.size(); ++i) random[i] = uint8_t((i * 167 + 13) ^ (i >> 2) * 29);
  constexpr uint64_t kMB = uint64_t{1} << 20;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const wchar_t* fault;
    uint64_t size = 0;  // when set, the file is made this long by a hole after the bytes
    bool gone = false;  // the file is listed, then deleted before the double click
  };
  const Case cases[] = {
      {"empty", {}, L"无法解压"},
      {"cut short", {0x20, 0, 0, 0, 0, 0, 0, 0, 0x78}, L"无法解压"},
      {"the first third of a map", cut, L"无法解压"},
      {"2^40 bytes claimed by 20", packed(L"<Pxm/>", uint64_t{1} << 40), L"无法解压"},
      {"1,200 random bytes", random, L"无法解压"},
      {"zeroed", std::vector<uint8_t>(4096, 0), L"无法解压"},
      {"400 MB for 100 bytes", header(100), L"无法解压", 400 * kMB},
      {"400 MB for 512 MB", header(512 * kMB), L"内容过大，无法载入", 400 * kMB},
      {"not XML", packed(L"<Pxm MapW=\"3\"><Layer", 0), L"不是有效的XML文本"},
      {"no Pxm", packed(L"<Map MapW=\"3\"/>", 0), L"找不到Pxm元素"},
      {"gone", packed(L"<Pxm MapName=\"bad\" MapW=\"7\" MapH=\"5\"/>", 0), L"不存在", 0, true},
  };
  MakeRoomWithTwoLayers(*editor);
  const std::wstring roomSaved = L"已载入文件：./data/map/room.pxm(已保存)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream("data/map/bad.pxm", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    if (c.size) std::filesystem::resize_file("data/map/bad.pxm", c.size);
    const uint64_t size = std::filesystem::file_size("data/map/bad.pxm");
    RightClickList(editor->mapList, L"", kCmdRefreshMapList);
    if (c.gone) std::filesystem::remove("data/map/bad.pxm");
    editor->editedMap.MapName = win32::Utf8ToWide(c.name);
    boxes.Clear();
    boxes.QueueAnswer(win32::MsgAnswer::No);
    const uint64_t readBefore = BytesReadSoFar();
    DoubleClickItem(editor->mapList, L"bad");
    EXPECT_LT(BytesReadSoFar() - readBefore, 64 * kMB);  // not the 400 MB
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"地图编辑器：./data/map/room.pxm\n想要保存已修改的数据吗？");
    EXPECT_EQ(boxes.Boxes()[1].text, std::wstring(L"文件./data/map/bad.pxm") + c.fault);
    EXPECT_EQ(boxes.Boxes()[1].caption, L"文件载入错误");
    EXPECT_EQ(editor->loadedName, L"room");
    EXPECT_EQ(editor->editedMap.MapName, win32::Utf8ToWide(c.name));
    EXPECT_EQ(Items(editor->layerList), (std::vector<std::wstring>{L"0.main", L"1.bg"}));
    EXPECT_TRUE(editor->layerList.IsWindowEnabled());
    EXPECT_EQ(editor->mapList.GetTextAt(editor->mapList.GetCurSel()), L"room");
    EXPECT_EQ(editor->mapList.FindStringExact(-1, L"bad") >= 0, !c.gone);
    EXPECT_FALSE(editor->document.IsSaved());
    EXPECT_NE(Caption().find(L"已载入文件：./data/map/room.pxm"), std::wstring::npos);
    PointAt(editor->canvas);
    mfc::input::TypeKey(editor->canvas, 'S', FCONTROL);
    EXPECT_NE(Caption().find(roomSaved), std::wstring::npos);
    if (c.gone) {
      EXPECT_FALSE(std::filesystem::exists("data/map/bad.pxm"));
      continue;
    }
    // The damaged file as it was: its size and its bytes (the hole of a large one left unread).
    EXPECT_EQ(std::filesystem::file_size("data/map/bad.pxm"), size);
    std::vector<uint8_t> start(c.bytes.size());
    std::ifstream("data/map/bad.pxm", std::ios::binary)
        .read(reinterpret_cast<char*>(start.data()), std::streamsize(start.size()));
    EXPECT_EQ(start, c.bytes);
  }
  std::filesystem::remove("data/map/bad.pxm");
  MapDocument reread;
  ASSERT_TRUE(reread.OpenMap(L"./data/map/room.pxm"));
  EXPECT_EQ(reread.editedMap.MapName, L"gone");  // the last case's change, saved by its Ctrl+S
  EXPECT_EQ(reread.editedMap.layers.size(), 2u);
}

// The open picker starts in the map folder. A map is opened by its name from that folder, so a
// file chosen anywhere else (even a valid map) is refused with a box: the open map stays, with the
// change the save question was told not to save.
TEST_F(MapEditorInputTest, AMapChosenOutsideTheMapFolderGivesABoxAndTheOpenMapStays) {
  MakeRoomWithTwoLayers(*editor);
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'S', FCONTROL);
  const std::string roomFile = ReadText(L"./data/map/room.pxm");
  const char* const chosen[] = {"elsewhere/room.pxm", "elsewhere/hall.pxm", "data/map/sub/room.pxm",
                                "data/room.pxm"};
  const std::wstring mapFolder = win32::Utf8ToWide(fs::current_path().string()) + L"/data/map/";
  for (const char* file : chosen) {
    SCOPED_TRACE(file);
    fs::create_directories(fs::path(file).parent_path());
    fs::copy_file("data/map/room.pxm", file, fs::copy_options::overwrite_existing);
    const std::wstring path = win32::Utf8ToWide((fs::current_path() / file).string());
    editor->editedMap.MapName = L"changed";
    boxes.Clear();
    boxes.QueueAnswer(win32::MsgAnswer::No);
    responder.ScriptFileDialog(path);
    const size_t pickers = responder.fileDialogFolders.size();
    PointAt(editor->canvas);
    mfc::input::TypeKey(editor->canvas, 'O', FCONTROL);
    ASSERT_EQ(responder.fileDialogFolders.size(), pickers + 1);
    EXPECT_EQ(responder.fileDialogFolders.back(), mapFolder);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"地图编辑器：./data/map/room.pxm\n想要保存已修改的数据吗？");
    EXPECT_EQ(boxes.Boxes()[1].text, L"地图编辑器只能打开./data/map/中的地图\n所选文件：" + path);
    EXPECT_EQ(boxes.Boxes()[1].caption, L"无法打开地图");
    EXPECT_EQ(editor->loadedName, L"room");
    EXPECT_EQ(editor->editedMap.MapName, L"changed");
    EXPECT_EQ(Items(editor->layerList), (std::vector<std::wstring>{L"0.main", L"1.bg"}));
    EXPECT_FALSE(editor->document.IsSaved());
    EXPECT_NE(Caption().find(L"已载入文件：./data/map/room.pxm"), std::wstring::npos);
    EXPECT_EQ(ReadText(L"./data/map/room.pxm"), roomFile);
  }
}

// Cancelling the new-map dialog keeps the open map, unsaved changes and all (the save question
// was told not to save); renaming the loaded map keeps its highlight in the map list.
TEST_F(MapEditorInputTest, AddMapCancelledAndMapRenamedKeepTheOpenMapAndItsHighlight) {
  MakeRoomWithTwoLayers(*editor);
  ScriptNewMap(L"b");
  boxes.QueueAnswer(win32::MsgAnswer::Yes);  // the room is saved
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  DoubleClickItem(editor->mapList, L"room");
  ASSERT_EQ(editor->loadedName, L"room");
  editor->editedMap.MapName = L"changed";
  boxes.QueueAnswer(win32::MsgAnswer::No);
  responder.ScriptDialog(kNewMapDialogId, [](CDialog& d) {
    TypeInto(static_cast<CNewMap&>(d).fileEdit, L"never");
    mfc::input::ClickCenter(*d.GetDlgItem(IDCANCEL));
  });
  RightClickList(editor->mapList, L"", kCmdAddMap);
  EXPECT_EQ(editor->loadedName, L"room");
  EXPECT_EQ(editor->editedMap.MapName, L"changed");
  EXPECT_EQ(Items(editor->layerList), (std::vector<std::wstring>{L"0.main", L"1.bg"}));
  EXPECT_TRUE(editor->layerList.IsWindowEnabled());
  EXPECT_FALSE(editor->document.IsSaved());
  EXPECT_FALSE(Exists(L"./data/map/never.pxm"));

  responder.ScriptDialog(kNewMapDialogId, [](CDialog& d) {
    TypeInto(static_cast<CNewMap&>(d).fileEdit, L"hall");
    mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
  });
  RightClickList(editor->mapList, L"room", kCmdMapProperties);
  ASSERT_EQ(editor->loadedName, L"hall");
  EXPECT_EQ(Items(editor->mapList), (std::vector<std::wstring>{L"b", L"hall"}));
  ASSERT_GE(editor->mapList.GetCurSel(), 0);
  EXPECT_EQ(editor->mapList.GetTextAt(editor->mapList.GetCurSel()), L"hall");
}

// A new map whose file cannot be written (a name longer than a file name may be) names the
// reason and leaves the editor as it was: the saved map stays loaded, saved, with nothing to ask.
TEST_F(MapEditorInputTest, ANewMapThatCannotBeWrittenNamesWhyAndKeepsTheLoadedMap) {
  MakeRoomWithTwoLayers(*editor);
  boxes.QueueAnswer(win32::MsgAnswer::Yes);  // the room is saved
  ScriptNewMap(L"b");
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  DoubleClickItem(editor->mapList, L"room");
  ASSERT_EQ(editor->loadedName, L"room");
  ASSERT_TRUE(editor->document.IsSaved());
  const std::wstring caption = Caption();
  const std::string roomFile = ReadText(L"./data/map/room.pxm");
  boxes.Clear();
  const std::wstring longName(300, L'n');
  // The dialog stays over the failure with what was typed.
  std::wstring typedAfterFailure;
  responder.ScriptDialog(kNewMapDialogId, [&](CDialog& d) {
    TypeInto(static_cast<CNewMap&>(d).fileEdit, longName);
    mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
    if (d.IsModalRunning()) {
      typedAfterFailure = static_cast<CNewMap&>(d).fileEdit.GetWindowText();
      mfc::input::ClickCenter(*d.GetDlgItem(IDCANCEL));
    }
  });
  RightClickList(editor->mapList, L"", kCmdAddMap);
  EXPECT_EQ(typedAfterFailure, longName);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            L"写入./data/map/" + longName + L".pxm失败\ncannot create a temporary file: File name too long");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
  EXPECT_EQ(editor->loadedName, L"room");
  EXPECT_EQ(Items(editor->layerList), (std::vector<std::wstring>{L"0.main", L"1.bg"}));
  EXPECT_TRUE(editor->layerList.IsWindowEnabled());
  EXPECT_TRUE(editor->document.IsSaved());
  EXPECT_EQ(Caption(), caption);
  EXPECT_EQ(Items(editor->mapList), (std::vector<std::wstring>{L"b", L"room"}));
  EXPECT_EQ(ReadText(L"./data/map/room.pxm"), roomFile);
  // Nothing is left to save: closing the window asks nothing.
  boxes.Clear();
  editor->SendMessage(WM_CLOSE);
  EXPECT_EQ(boxes.Count(), 0u);
}

// Deleting a map asks first, naming what goes: No keeps both files and the open map; Yes deletes,
// and a map that never had a script gives no box about its script.
TEST_F(MapEditorInputTest, DeletingAMapAsksFirst) {
  MakeRoomWithTwoLayers(*editor);  // with its script
  ScriptNewMap(L"bare");
  boxes.QueueAnswer(win32::MsgAnswer::Yes);  // the room is saved
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  fs::remove("data/map/bare.lua");
  DoubleClickItem(editor->mapList, L"room");
  ASSERT_EQ(editor->loadedName, L"room");
  editor->editedMap.MapName = L"changed";
  const std::string roomFile = ReadText(L"./data/map/room.pxm");
  struct Case {
    const wchar_t* item;
    win32::MsgAnswer answer;
    std::wstring question;
    bool deleted;
  };
  const Case cases[] = {
      {L"room", win32::MsgAnswer::No,
       L"将删除地图文件./data/map/room.pxm\n及其脚本文件./data/map/room.lua\n"
       L"已载入地图中未保存的修改也将丢失\n删除后无法恢复，是否删除？",
       false},
      {L"bare", win32::MsgAnswer::Yes, L"将删除地图文件./data/map/bare.pxm\n删除后无法恢复，是否删除？", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.item));
    boxes.Clear();
    boxes.QueueAnswer(c.answer);
    RightClickList(editor->mapList, c.item, kCmdDeleteMap);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, c.question);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"是否删除地图？");
    EXPECT_EQ(boxes.Boxes()[0].buttons, win32::MsgButtons::YesNo);
    EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Warning);
    EXPECT_EQ(Exists(std::wstring(L"./data/map/") + c.item + L".pxm"), !c.deleted);
    EXPECT_EQ(editor->mapList.FindStringExact(-1, c.item) >= 0, !c.deleted);
    // The loaded map stays open with its changes.
    EXPECT_EQ(editor->loadedName, L"room");
    EXPECT_EQ(editor->editedMap.MapName, L"changed");
    EXPECT_EQ(ReadText(L"./data/map/room.pxm"), roomFile);
    EXPECT_TRUE(Exists(L"./data/map/room.lua"));
  }
}

// The map list's commands that make files meet no file of the user's: a copy takes a name free of
// map file and script (the user's own script of the next name stays as it was), a copy that
// fails is named and leaves nothing, and a rename whose script cannot follow puts the map file
// back, so map and script keep one name.
TEST_F(MapEditorInputTest, CopyAndRenameMeetNoFileOfTheUsersAndKeepMapAndScriptTogether) {
  MakeRoomWithTwoLayers(*editor);  // with its script
  ScriptNewMap(L"odd");
  boxes.QueueAnswer(win32::MsgAnswer::Yes);  // the room is saved
  editor->SendMessage(WM_COMMAND, kCmdAddMap);
  DoubleClickItem(editor->mapList, L"room");
  ASSERT_EQ(editor->loadedName, L"room");
  WriteText(L"./data/map/room.lua", "-- room");
  WriteText(L"./data/map/room0.lua", "-- the user's own");
  fs::remove("data/map/odd.lua");
  fs::create_directories("data/map/odd.lua");  // a script that cannot be read
  fs::create_directories("data/map/hall.lua");  // a script name that cannot be taken
  struct Case {
    const char* name;
    const wchar_t* item;
    UINT command;
    std::wstring box;                   // the start of the one box ("" none)
    std::wstring loaded;
    std::vector<std::wstring> items;    // the map list afterwards
  };
  const Case cases[] = {
      {"copy over the user's script", L"room", kCmdCopyMap, L"", L"room00", {L"odd", L"room", L"room00"}},
      {"a copy that fails", L"odd", kCmdCopyMap, L"复制./data/map/odd.lua到./data/map/odd0.lua失败\n", L"room00",
       {L"odd", L"room", L"room00"}},
      {"a rename whose script cannot follow", L"room00", kCmdMapProperties,
       L"文件名./data/map/room00.lua修改为./data/map/hall.lua失败", L"room00", {L"odd", L"room", L"room00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    // A rename that fails keeps its dialog open with what was typed.
    std::wstring typedAfterFailure;
    if (c.command == kCmdMapProperties)
      responder.ScriptDialog(kNewMapDialogId, [&](CDialog& d) {
        TypeInto(static_cast<CNewMap&>(d).fileEdit, L"hall");
        mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
        if (d.IsModalRunning()) {
          typedAfterFailure = static_cast<CNewMap&>(d).fileEdit.GetWindowText();
          mfc::input::ClickCenter(*d.GetDlgItem(IDCANCEL));
        }
      });
    RightClickList(editor->mapList, c.item, c.command);
    if (c.command == kCmdMapProperties) {
      EXPECT_EQ(typedAfterFailure, L"hall");
    }
    if (c.box.empty()) {
      EXPECT_EQ(boxes.Count(), 0u);
    } else {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text.rfind(c.box, 0), 0u) << win32::WideToUtf8(boxes.Boxes()[0].text);
    }
    EXPECT_EQ(editor->loadedName, c.loaded);
    EXPECT_EQ(Items(editor->mapList), c.items);
    EXPECT_EQ(ReadText(L"./data/map/room0.lua"), "-- the user's own");
    EXPECT_EQ(ReadText(L"./data/map/room00.lua"), "-- room");
    EXPECT_FALSE(Exists(L"./data/map/room0.pxm"));
    EXPECT_FALSE(Exists(L"./data/map/odd0.pxm"));
    EXPECT_FALSE(Exists(L"./data/map/hall.pxm"));
    EXPECT_TRUE(Exists(L"./data/map/room00.pxm"));
  }
}

// Labels of neighbouring entities do not cover each other: row by row, a label that would cover
// one drawn before it moves down below that one; the others stay at their cells.
TEST_F(MapEditorInputTest, NeighbouringEntityLabelsDoNotCoverEachOther) {
  MakeRoomWithTwoLayers(*editor);
  ClickLayer(L"0.main");
  MyMapLayer* layer = editor->GetSelectedLayer();
  struct Placed {
    int32_t x, y;
    const wchar_t* name;
  };
  const Placed placed[] = {{2, 1, L"BF_long_name_b"}, {6, 6, L"alone"}, {1, 1, L"BF_long_name_a"}, {1, 2, L"c"}};
  for (int32_t key = 0; key < 4; ++key) {
    EntityLoad& e = layer->Entities()[key];
    e.name = placed[key].name;
    e.x = placed[key].x;
    e.y = placed[key].y;
  }
  editor->canvas.view.scrollX = editor->canvas.view.scrollY = 0;
  CWnd& labels = Control(CMapEditor::kEntityLabels);
  ASSERT_TRUE(editor->Checked(CMapEditor::kEntityLabels));
  mfc::input::ClickCenter(labels);
  editor->canvas.Redraw(false);
  EXPECT_TRUE(editor->canvas.entityLabelBoxes.empty());
  mfc::input::ClickCenter(labels);
  editor->canvas.Redraw(false);
  const std::vector<DrawRect>& boxes = editor->canvas.entityLabelBoxes;
  ASSERT_EQ(boxes.size(), 4u);  // drawn in the order a, b, c, alone
  const float s = editor->canvas.view.scale;
  EXPECT_EQ(boxes[0].left, (16.0f + 1.0f) * s);
  EXPECT_EQ(boxes[0].top, 16.0f * s);
  ASSERT_GT(boxes[0].right, (32.0f + 1.0f) * s);  // a's name reaches into b's cell
  EXPECT_EQ(boxes[1].left, (32.0f + 1.0f) * s);
  EXPECT_EQ(boxes[1].top, boxes[0].bottom);  // b below a
  EXPECT_EQ(boxes[2].left, (16.0f + 1.0f) * s);
  EXPECT_EQ(boxes[3].top, 96.0f * s);
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(boxes[i].left < boxes[j].right && boxes[j].left < boxes[i].right &&
                   boxes[i].top < boxes[j].bottom && boxes[j].top < boxes[i].bottom)
          << i << " " << j;
}

// Fill and replace act on the map's cell under the click: clicked beside the map on any side, or
// off a corner, they change nothing and take no undo step (the cursor's cell is not clamped onto
// the map's edge), and the saved file is what the game reads without a box. Clicked on the map,
// the fill paints the map's empty cells and no cell beyond it, and replace changes the tiles of
// the clicked value.
TEST_F(MapEditorInputTest, FillAndReplaceClickedBesideTheMapChangeNothing) {
  MakeMapInMapMode(L"side", L"30", L"15");
  MyMapLayer* layer = editor->GetSelectedLayer();
  ASSERT_NE(layer, nullptr);
  FrameTheMap();
  CRect client;
  editor->canvas.GetClientRect(&client);
  ASSERT_LT(Framed(34, 19).x, client.right);
  ASSERT_LT(Framed(34, 19).y, client.bottom);
  const Tiles before{{0, 1}, {14 << 16 | 29, 1}, {7 << 16 | 10, 1}};
  for (const auto& [key, value] : before) layer->Tiles()[key] = value;
  ChooseBrush(2);
  const CPoint beside[] = {{-3, 7}, {10, -3}, {33, 7}, {10, 17}, {-1, -1}, {30, 15}, {30, 0}, {0, 15}};
  for (const int tool : {CMapEditor::kFillTool, CMapEditor::kReplaceTool}) {
    mfc::input::ClickCenter(Control(tool));
    for (const CPoint& cell : beside) {
      SCOPED_TRACE(std::to_string(tool) + " at " + std::to_string(cell.x) + "," + std::to_string(cell.y));
      mfc::input::Move(editor->canvas, Framed(cell.x, cell.y));
      mfc::input::Click(editor->canvas, Framed(cell.x, cell.y));
      EXPECT_EQ(TilesOf(layer->Tiles()), before);
      EXPECT_TRUE(layer->dataSet.undoOrder.empty());
      EXPECT_EQ(TilesOf(SaveAndReadBack(L"side")[L"main"].tileMap), before);
    }
  }
  // On the map: the fill from (5, 5) gives the 447 empty cells tile-set cell (2, 0).
  mfc::input::ClickCenter(Control(CMapEditor::kFillTool));
  mfc::input::Click(editor->canvas, Framed(5, 5));
  Tiles filled;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 30; ++x) filled[y << 16 | x] = before.count(y << 16 | x) ? 1 : 2;
  EXPECT_EQ(TilesOf(layer->Tiles()), filled);
  // Replace on (10, 7) with tile-set cell (3, 0): the three tiles of (1, 0) change.
  ChooseBrush(3);
  mfc::input::ClickCenter(Control(CMapEditor::kReplaceTool));
  mfc::input::Click(editor->canvas, Framed(10, 7));
  for (const auto& [key, value] : before) filled[key] = 3;
  EXPECT_EQ(TilesOf(layer->Tiles()), filled);
  EXPECT_EQ(TilesOf(SaveAndReadBack(L"side")[L"main"].tileMap), filled);
}

// The fill stores the cells it paints and no other: on a looping layer the file holds exactly the
// nine repainted cells of a 3 x 3 block (no ring of tile (0, 0) around it); on the main layer a
// later replace of one empty cell paints that cell alone.
TEST_F(MapEditorInputTest, TheFillStoresExactlyTheCellsItPaints) {
  MakeMapInMapMode(L"ring", L"30", L"15");
  ScriptLayer([](CNewLayer& d) {
    mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"loop");
    ChooseTileSet(d, L"cave");
    mfc::ClickButton(*d.GetDlgItem(CNewLayer::kLoopRadio));
  });
  editor->SendMessage(WM_COMMAND, kCmdAddLayer);
  ASSERT_EQ(editor->editedMap.layers.at(L"loop").LayerType, kLoopingLayer);
  FrameTheMap();
  Tiles block;
  for (int32_t y = 5; y <= 7; ++y)
    for (int32_t x = 5; x <= 7; ++x) block[y << 16 | x] = 2;
  for (const wchar_t* item : {L"1.loop", L"0.main"}) {
    SCOPED_TRACE(win32::WideToUtf8(item));
    ClickLayer(item);
    MyMapLayer* layer = editor->GetSelectedLayer();
    ASSERT_NE(layer, nullptr);
    // A 3 x 3 block of tile-set cell (1, 0) by the rectangle tool, filled with (2, 0).
    ChooseBrush(1);
    mfc::input::ClickCenter(Control(CMapEditor::kRectTool));
    mfc::input::Drag(editor->canvas, Framed(5, 5), Framed(7, 7), 2);
    ChooseBrush(2);
    mfc::input::ClickCenter(Control(CMapEditor::kFillTool));
    mfc::input::Click(editor->canvas, Framed(6, 6));
    EXPECT_EQ(TilesOf(layer->Tiles()), block);
  }
  EXPECT_EQ(TilesOf(SaveAndReadBack(L"ring")[L"loop"].tileMap), block);
  // Replace on the empty cell (1, 1) of the main layer with (3, 0).
  ChooseBrush(3);
  mfc::input::ClickCenter(Control(CMapEditor::kReplaceTool));
  mfc::input::Click(editor->canvas, Framed(1, 1));
  Tiles replaced = block;
  replaced[1 << 16 | 1] = 3;
  EXPECT_EQ(TilesOf(editor->editedMap.layers.at(L"main").Tiles()), replaced);
  EXPECT_EQ(TilesOf(SaveAndReadBack(L"ring")[L"main"].tileMap), replaced);
}

// A filled 40 x 20 map with three entities made 30 x 12, by its properties and by its main layer's
// size: a box names what goes first (No keeps the map as it was); Yes leaves nothing outside the
// map, the game reads the file without a box; Ctrl+Z brings back the size, the tiles and the
// entities in one step, Ctrl+Y cuts again.
TEST_F(MapEditorInputTest, AFilledMapMadeSmallerKeepsNothingOutsideAndOneUndoBringsItBack) {
  MyMapLayer* layer = MakeFilledMap(L"big");
  ASSERT_NE(layer, nullptr);
  const std::pair<int32_t, int32_t> placed[] = {{35, 5}, {5, 15}, {2, 2}};
  for (int32_t key = 0; key < 3; ++key) {
    layer->Entities()[key].name = L"null";
    std::tie(layer->Entities()[key].x, layer->Entities()[key].y) = placed[key];
  }
  layer->nextEntityKey = 3;
  const Tiles full = TilesOf(layer->Tiles());
  // A step of the map's size swaps its layers whole: the layer is looked up after each.
  const auto Main = [this]() -> MyMapLayer& { return editor->editedMap.layers.at(L"main"); };
  Tiles cut;
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 30; ++x) cut[y << 16 | x] = 1;
  const std::wstring question =
      L"地图尺寸由40×20改为30×12，超出新尺寸的内容将被删除：\n图层main：440个图块、2个实体\n"
      L"可以撤销(Ctrl+Z)。是否继续？";
  auto byProperties = [this] {
    responder.ScriptDialog(kNewMapDialogId, [](CDialog& d) {
      auto& m = static_cast<CNewMap&>(d);
      TypeInto(m.widthEdit, L"30");
      TypeInto(m.heightEdit, L"12");
      mfc::input::ClickCenter(*m.GetDlgItem(IDOK));
    });
    RightClickList(editor->mapList, L"big", kCmdMapProperties);
  };
  auto byMainLayer = [this] {
    responder.ScriptDialog(kNewLayerDialogId, [](CDialog& d) {
      auto& l = static_cast<CNewLayer&>(d);
      TypeInto(l.Edit(CNewLayer::kWidthEdit), L"30");
      TypeInto(l.Edit(CNewLayer::kHeightEdit), L"12");
      mfc::input::ClickCenter(*l.GetDlgItem(IDOK));
    });
    DoubleClickItem(editor->layerList, L"0.main");
  };
  for (const auto& [way, resize] : {std::pair<const char*, std::function<void()>>{"properties", byProperties},
                                    {"main layer", byMainLayer}}) {
    SCOPED_TRACE(way);
    boxes.Clear();
    boxes.QueueAnswer(win32::MsgAnswer::No);
    resize();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, question);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"缩小地图");
    EXPECT_EQ(boxes.Boxes()[0].buttons, win32::MsgButtons::YesNo);
    EXPECT_EQ(editor->editedMap.MapW, 40);
    EXPECT_EQ(TilesOf(Main().Tiles()), full);
    EXPECT_EQ(Main().Entities().size(), 3u);

    boxes.QueueAnswer(win32::MsgAnswer::Yes);
    resize();
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(editor->editedMap.MapW, 30);
    EXPECT_EQ(editor->editedMap.MapH, 12);
    EXPECT_EQ(TilesOf(Main().Tiles()), cut);
    MapFile file;
    const auto saved = SaveAndReadBack(L"big", &file);
    EXPECT_EQ(file.MapW, 30);
    EXPECT_EQ(TilesOf(saved.at(L"main").tileMap), cut);
    ASSERT_EQ(saved.at(L"main").placements.size(), 1u);
    EXPECT_EQ(saved.at(L"main").placements[0].x, 2);

    PointAt(editor->canvas);
    mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
    EXPECT_EQ(editor->editedMap.MapW, 40);
    EXPECT_EQ(editor->editedMap.MapH, 20);
    EXPECT_EQ(TilesOf(Main().Tiles()), full);
    EXPECT_EQ(Main().Entities().size(), 3u);
    mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
    EXPECT_EQ(editor->editedMap.MapW, 30);
    EXPECT_EQ(TilesOf(Main().Tiles()), cut);
    mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
    ASSERT_EQ(TilesOf(Main().Tiles()), full);
    // The undo before the cut still takes the fill back.
    mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
    EXPECT_TRUE(Main().Tiles().empty());
    mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
    ASSERT_EQ(TilesOf(Main().Tiles()), full);
    EXPECT_EQ(boxes.Boxes().size(), 2u);
  }
}

// Entities stay on the map at every edge: dragged past the right or the bottom edge they stop on
// it as they do at the left and the top; added from the canvas menu and pasted with Ctrl+V beside
// the map they go on its nearest cell. The saved file holds them there.
TEST_F(MapEditorInputTest, EntitiesDraggedAddedOrPastedBesideTheMapStayOnIt) {
  MakeMapInMapMode(L"fence", L"30", L"15");
  MyMapLayer* layer = editor->GetSelectedLayer();
  ASSERT_NE(layer, nullptr);
  for (int32_t key = 0; key < 2; ++key) {
    layer->Entities()[key].name = L"null";
    layer->Entities()[key].x = key == 0 ? 28 : 5;
    layer->Entities()[key].y = key == 0 ? 5 : 13;
  }
  layer->nextEntityKey = 2;
  mfc::input::ClickCenter(Control(CMapEditor::kEntityMode));
  FrameTheMap();
  struct Drag {
    const char* edge;
    int32_t key;
    CPoint from, to, at;
  };
  const Drag drags[] = {{"right", 0, {28, 5}, {35, 5}, {29, 5}},
                        {"bottom", 1, {5, 13}, {5, 19}, {5, 14}},
                        {"left", 0, {29, 5}, {-3, 8}, {0, 8}},
                        {"top", 1, {5, 14}, {9, -2}, {9, 0}}};
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.edge);
    mfc::input::Drag(editor->canvas, Framed(d.from.x, d.from.y), Framed(d.to.x, d.to.y), 4);
    EXPECT_EQ(layer->Entities().at(d.key).x, d.at.x);
    EXPECT_EQ(layer->Entities().at(d.key).y, d.at.y);
  }
  // Nothing selected (a click on an empty cell), then the canvas menu's add off the bottom right.
  mfc::input::Click(editor->canvas, Framed(20, 10));
  ASSERT_LT(layer->selectedEntity, 0);
  responder.ScriptPopupMenu(kCmdAddEntity);
  mfc::input::Move(editor->canvas, Framed(33, 17));
  mfc::input::Click(editor->canvas, Framed(33, 17), mfc::input::Button::kRight);
  ASSERT_EQ(layer->Entities().size(), 3u);
  EXPECT_EQ(layer->Entities().at(2).x, 29);
  EXPECT_EQ(layer->Entities().at(2).y, 14);
  // Copied, and pasted with the cursor right of the map.
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'C', FCONTROL);
  mfc::input::Move(editor->canvas, Framed(36, 8));
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'V', FCONTROL);
  ASSERT_EQ(layer->Entities().size(), 4u);
  EXPECT_EQ(layer->Entities().at(3).x, 29);
  EXPECT_EQ(layer->Entities().at(3).y, 8);

  const auto saved = SaveAndReadBack(L"fence");
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (const EntityLoad& e : saved.at(L"main").placements) cells.emplace_back(e.x, e.y);
  EXPECT_EQ(cells, (std::vector<std::pair<int32_t, int32_t>>{{0, 8}, {9, 0}, {29, 14}, {29, 8}}));
}

// A layer copied from a larger map and pasted into a smaller one brings no cell beyond it: a box
// names what goes, and neither the pasted layer nor its history (an undo and redo of its fill)
// holds a tile outside the map; the game reads the file without a box.
TEST_F(MapEditorInputTest, ALayerPastedFromALargerMapIsCutToThisMap) {
  MyMapLayer* layer = MakeFilledMap(L"wide");
  ASSERT_NE(layer, nullptr);
  layer->Entities()[0].name = L"null";
  layer->Entities()[0].x = 35;
  layer->nextEntityKey = 1;
  RightClickList(editor->layerList, L"0.main", kCmdCopyLayer);
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'S', FCONTROL);
  MakeMapInMapMode(L"narrow", L"30", L"12");
  ASSERT_EQ(editor->loadedName, L"narrow");
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  RightClickList(editor->layerList, L"", kCmdPasteLayer);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            L"粘贴的图层超出地图范围（30×12）的内容将被删除：\n图层main0：440个图块、1个实体\n是否继续？");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"粘贴图层");
  Tiles cut;
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 30; ++x) cut[y << 16 | x] = 1;
  MyMapLayer& pasted = editor->editedMap.layers.at(L"main0");
  EXPECT_EQ(TilesOf(pasted.Tiles()), cut);
  EXPECT_TRUE(pasted.Entities().empty());
  for (const std::wstring& item : Items(editor->layerList))
    if (item.find(L"main0") != std::wstring::npos) ClickLayer(item);
  ASSERT_EQ(editor->GetSelectedLayer(), &pasted);
  // The paste is a step of the map: Ctrl+Z takes the layer away, Ctrl+Y brings it back cut.
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(editor->editedMap.layers.count(L"main0"), 0u);
  mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
  ASSERT_EQ(editor->editedMap.layers.count(L"main0"), 1u);
  EXPECT_EQ(TilesOf(editor->editedMap.layers.at(L"main0").Tiles()), cut);
  EXPECT_EQ(TilesOf(SaveAndReadBack(L"narrow").at(L"main0").tileMap), cut);
}



// A map wider than the game's grid (4096 cells a side, the most the game reads) holds the game's
// cells only: on a 5000 x 3 map a click at column 4096 paints nothing and one at 4095 paints; the
// fill paints the 4096 x 3 cells and no more; a shift with wrapping wraps at the game's edge; an
// entity added from the canvas menu at column 4100 stands on column 4095. The game reads the file
// without a box.
TEST_F(MapEditorInputTest, AMapWiderThanTheGameReadsHoldsOnlyTheCellsTheGameReads) {
  MakeMapInMapMode(L"wide5000", L"5000", L"3");
  MyMapLayer* layer = editor->GetSelectedLayer();
  ASSERT_NE(layer, nullptr);
  editor->canvas.view.scale = 1.0f;
  editor->canvas.view.scrollX = 4090 * 16.0f;
  editor->canvas.view.scrollY = -80.0f;
  const auto at = [](int32_t x, int32_t y) { return CPoint((x - 4090) * 16 + 8, y * 16 + 80 + 8); };
  ChooseBrush(1);
  mfc::input::ClickCenter(Control(CMapEditor::kPaintTool));
  for (const int32_t x : {4096, 4100, 4095}) {
    mfc::input::Move(editor->canvas, at(x, 1));
    mfc::input::Click(editor->canvas, at(x, 1));
  }
  EXPECT_EQ(TilesOf(layer->Tiles()), (Tiles{{1 << 16 | 4095, 1}}));
  ChooseBrush(2);
  mfc::input::ClickCenter(Control(CMapEditor::kFillTool));
  mfc::input::Click(editor->canvas, at(4093, 1));
  Tiles filled;
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4096; ++x) filled[y << 16 | x] = 2;
  filled[1 << 16 | 4095] = 1;
  EXPECT_EQ(TilesOf(layer->Tiles()), filled);
  // Shifted one column right with wrapping: column 4095's tile comes back at column 0.
  responder.ScriptDialog(kMoveMapDialogId, [](CDialog& d) {
    mfc::UserTypeText(static_cast<CMoveMap&>(d).xEdit, L"1");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  editor->SendMessage(WM_COMMAND, kCmdShiftMap);
  filled[1 << 16 | 4095] = 2;
  filled[1 << 16 | 0] = 1;
  EXPECT_EQ(TilesOf(layer->Tiles()), filled);

  mfc::input::ClickCenter(Control(CMapEditor::kEntityMode));
  responder.ScriptPopupMenu(kCmdAddEntity);
  mfc::input::Move(editor->canvas, at(4100, 2));
  mfc::input::Click(editor->canvas, at(4100, 2), mfc::input::Button::kRight);
  ASSERT_EQ(layer->Entities().size(), 1u);
  EXPECT_EQ(layer->Entities().begin()->second.x, 4095);

  // The canvas's cells are the game's too, also where the map's cell count passes 32 bits.
  EXPECT_EQ(editor->canvas.view.columns, 4096);
  EXPECT_EQ(editor->canvas.view.Rows(), 3);
  const auto resize = [this](const std::wstring& height) {
    responder.ScriptDialog(kNewMapDialogId, [height](CDialog& d) {
      TypeInto(static_cast<CNewMap&>(d).heightEdit, height);
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
    });
    RightClickList(editor->mapList, L"wide5000", kCmdMapProperties);
    mfc::input::Move(editor->canvas, CPoint(20, 20));
  };
  resize(L"65535");
  EXPECT_EQ(editor->canvas.view.Rows(), 4096);
  resize(L"3");
  EXPECT_EQ(editor->canvas.view.Rows(), 3);

  MapFile file;
  const auto saved = SaveAndReadBack(L"wide5000", &file);
  EXPECT_EQ(TilesOf(saved.at(L"main").tileMap), filled);
  ASSERT_EQ(saved.at(L"main").placements.size(), 1u);
  EXPECT_EQ(saved.at(L"main").placements[0].x, 4095);
}

// A main layer added to a map that has none gives the map its size: made smaller so, the box
// names what goes, and Ctrl+Z brings back the size and the other layers' tiles as the box says.
TEST_F(MapEditorInputTest, AddingASmallerMainLayerIsUndoneByOneCtrlZ) {
  MakeMapInMapMode(L"nomain", L"40", L"20");
  // The main layer made a background layer, then filled.
  ScriptLayer([](CNewLayer& d) { mfc::ClickButton(*d.GetDlgItem(CNewLayer::kBackgroundRadio)); });
  DoubleClickItem(editor->layerList, L"0.main");
  MyMapLayer& back = editor->editedMap.layers.at(L"main");
  ASSERT_EQ(back.LayerType, kParallaxLayer);
  ClickLayer(L"0.main");
  mfc::input::ClickCenter(Control(CMapEditor::kMapMode));
  FillTheFramedMap();
  ASSERT_EQ(back.Tiles().size(), 800u);
  const Tiles full = TilesOf(back.Tiles());

  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  ScriptLayer([](CNewLayer& d) {
    mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"ground");
    ChooseTileSet(d, L"cave");
    TypeInto(d.Edit(CNewLayer::kWidthEdit), L"30");
    TypeInto(d.Edit(CNewLayer::kHeightEdit), L"12");
  });
  editor->SendMessage(WM_COMMAND, kCmdAddLayer);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"缩小地图");
  EXPECT_EQ(boxes.Boxes()[0].text,
            L"地图尺寸由40×20改为30×12，超出新尺寸的内容将被删除：\n图层main：440个图块、0个实体\n"
            L"可以撤销(Ctrl+Z)。是否继续？");
  ASSERT_EQ(editor->editedMap.layers.count(L"ground"), 1u);
  EXPECT_EQ(editor->editedMap.MapW, 30);
  EXPECT_EQ(back.Tiles().size(), 360u);
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(editor->editedMap.MapW, 40);
  EXPECT_EQ(editor->editedMap.MapH, 20);
  EXPECT_EQ(TilesOf(editor->editedMap.layers.at(L"main").Tiles()), full);
  mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
  EXPECT_EQ(editor->editedMap.MapW, 30);
  EXPECT_EQ(editor->editedMap.layers.at(L"main").Tiles().size(), 360u);
}


// A map file written elsewhere with a tile and an entity outside its 10 x 5 map (the game leaves
// them out with a box at every load, and no tool reaches them): opening it names them; No keeps
// the map as the file has it, Yes cuts them (unsaved, one Ctrl+Z brings them back, Ctrl+Y cuts
// again) and the saved file is read by the game without a box.
TEST_F(MapEditorInputTest, AFileHoldingCellsOutsideItsMapNamesThemWhenOpened) {
  const std::wstring text =
      L"<Pxm MapName=\"o\" MapW=\"10\" MapH=\"5\"><Layer Visiable=\"true\" Name=\"main\" "
      L"PxaName=\"cave\" LayerType=\"0\" Order=\"100\">"
      L"<ID pxmX=\"20\" pxmY=\"1\" pxaX=\"1\" pxaY=\"0\"/><ID pxmX=\"2\" pxmY=\"1\" pxaX=\"1\" pxaY=\"0\"/>"
      L"<ENT name=\"null\" x=\"3\" y=\"7\"/><ENT name=\"null\" x=\"4\" y=\"2\"/></Layer></Pxm>";
  const std::vector<uint8_t> payload = PackedXmlFile::PayloadOfText(text);
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PackPayload(payload.data(), payload.size(), packed));
  std::ofstream("data/map/older.pxm", std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
  editor->SendMessage(WM_COMMAND, kCmdRefreshMapList);
  const Tiles all{{1 << 16 | 20, 1}, {1 << 16 | 2, 1}}, inside{{1 << 16 | 2, 1}};
  for (const win32::MsgAnswer answer : {win32::MsgAnswer::No, win32::MsgAnswer::Yes}) {
    boxes.Clear();
    boxes.QueueAnswer(answer);
    DoubleClickItem(editor->mapList, L"older");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"超出地图范围");
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"地图文件中有超出地图范围（10×5）的内容，游戏载入时将忽略：\n图层main：1个图块、1个实体\n"
              L"删除后可以撤销(Ctrl+Z)。是否删除？");
    EXPECT_EQ(boxes.Boxes()[0].buttons, win32::MsgButtons::YesNo);
    const MyMapLayer& layer = editor->editedMap.layers.at(L"main");
    const bool cut = answer == win32::MsgAnswer::Yes;
    EXPECT_EQ(TilesOf(layer.Tiles()), cut ? inside : all);
    EXPECT_EQ(layer.Entities().size(), cut ? 1u : 2u);
    EXPECT_NE(Caption().find(cut ? L"(未保存)" : L"(已保存)"), std::wstring::npos) << win32::WideToUtf8(Caption());
  }
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(TilesOf(editor->editedMap.layers.at(L"main").Tiles()), all);
  EXPECT_EQ(editor->editedMap.layers.at(L"main").Entities().size(), 2u);
  mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
  EXPECT_EQ(TilesOf(editor->editedMap.layers.at(L"main").Tiles()), inside);
  const auto saved = SaveAndReadBack(L"older");
  EXPECT_EQ(TilesOf(saved.at(L"main").tileMap), inside);
  ASSERT_EQ(saved.at(L"main").placements.size(), 1u);
  EXPECT_EQ(saved.at(L"main").placements[0].x, 4);
}

// A map made smaller and then larger again (nothing to cut, no box): Ctrl+Z still takes back the
// cut, as its box said, and brings back the first size with every tile; Ctrl+Y gives the larger
// size with the cut tiles.
TEST_F(MapEditorInputTest, ACutMapMadeLargerAgainIsStillUndoneByCtrlZ) {
  MyMapLayer* layer = MakeFilledMap(L"grow");
  ASSERT_NE(layer, nullptr);
  const auto resize = [this](const std::wstring& width, const std::wstring& height) {
    responder.ScriptDialog(kNewMapDialogId, [=](CDialog& d) {
      TypeInto(static_cast<CNewMap&>(d).widthEdit, width);
      TypeInto(static_cast<CNewMap&>(d).heightEdit, height);
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
    });
    RightClickList(editor->mapList, L"grow", kCmdMapProperties);
  };
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  resize(L"30", L"12");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  ASSERT_EQ(layer->Tiles().size(), 360u);
  resize(L"35", L"15");
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(editor->editedMap.MapW, 35);
  // The larger size is a step of its own, taken back first; then the cut.
  const auto tiles = [this] { return editor->editedMap.layers.at(L"main").Tiles().size(); };
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(editor->editedMap.MapW, 30);
  EXPECT_EQ(tiles(), 360u);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(editor->editedMap.MapW, 40);
  EXPECT_EQ(editor->editedMap.MapH, 20);
  EXPECT_EQ(tiles(), 800u);
  mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
  mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
  EXPECT_EQ(editor->editedMap.MapW, 35);
  EXPECT_EQ(editor->editedMap.MapH, 15);
  EXPECT_EQ(tiles(), 360u);
}

// A cut keeps its place in the one undo order of the map: after the cut, a pencil click and its
// undo, a click beside the map that stores nothing and a layer added, three Ctrl+Z take back the
// layer, the click and the cut (size 40 x 20 and its 800 tiles again), and three Ctrl+Y give them
// back. A new step empties what is left to redo: a pencil click undone, then the map made
// smaller, and Ctrl+Y brings nothing back.
TEST_F(MapEditorInputTest, ACutStaysInTheUndoOrderAndANewStepEmptiesTheRedo) {
  ASSERT_NE(MakeFilledMap(L"order"), nullptr);
  const auto main = [this]() -> MyMapLayer& { return editor->editedMap.layers.at(L"main"); };
  const auto resize = [this](const std::wstring& width, const std::wstring& height) {
    responder.ScriptDialog(kNewMapDialogId, [=](CDialog& d) {
      TypeInto(static_cast<CNewMap&>(d).widthEdit, width);
      TypeInto(static_cast<CNewMap&>(d).heightEdit, height);
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
    });
    RightClickList(editor->mapList, L"order", kCmdMapProperties);
  };
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  resize(L"30", L"12");
  ASSERT_EQ(main().Tiles().size(), 360u);
  // The pencil with tile-set cell (2, 0) on (3, 3), undone; then a click beside the map.
  ChooseBrush(2);
  mfc::input::ClickCenter(Control(CMapEditor::kPaintTool));
  mfc::input::Click(editor->canvas, Framed(3, 3));
  ASSERT_EQ(main().Tiles().at(3 << 16 | 3), 2);
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  ASSERT_EQ(main().Tiles().at(3 << 16 | 3), 1);
  mfc::input::Click(editor->canvas, Framed(-3, 4));
  ASSERT_EQ(main().Tiles().size(), 360u);
  ScriptTypedLayer(L"extra", L"300", L"moss");
  editor->SendMessage(WM_COMMAND, kCmdAddLayer);
  ASSERT_EQ(editor->editedMap.layers.count(L"extra"), 1u);
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(editor->editedMap.layers.count(L"extra"), 0u);
  EXPECT_EQ(editor->editedMap.MapW, 30);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(editor->editedMap.MapW, 30);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(editor->editedMap.MapW, 40);
  EXPECT_EQ(editor->editedMap.MapH, 20);
  EXPECT_EQ(main().Tiles().size(), 800u);
  for (int i = 0; i < 3; ++i) mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
  EXPECT_EQ(editor->editedMap.MapW, 30);
  EXPECT_EQ(main().Tiles().size(), 360u);
  EXPECT_EQ(editor->editedMap.layers.count(L"extra"), 1u);
  EXPECT_FALSE(MenuEnabled(*editor, kCmdMapRedo));

  // Paint, Ctrl+Z, smaller, Ctrl+Y: the undone tile stays undone.
  ClickLayer(L"0.main");
  mfc::input::ClickCenter(Control(CMapEditor::kMapMode));
  mfc::input::ClickCenter(Control(CMapEditor::kPaintTool));
  mfc::input::Click(editor->canvas, Framed(2, 2));
  ASSERT_EQ(main().Tiles().at(2 << 16 | 2), 2);
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  ASSERT_EQ(main().Tiles().at(2 << 16 | 2), 1);
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  resize(L"20", L"10");
  ASSERT_EQ(editor->editedMap.MapW, 20);
  EXPECT_FALSE(MenuEnabled(*editor, kCmdMapRedo));
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
  EXPECT_EQ(main().Tiles().at(2 << 16 | 2), 1);
  EXPECT_EQ(editor->editedMap.MapW, 20);
  EXPECT_EQ(main().Tiles().size(), 200u);
}

// A map double-clicked while the loaded one is unsaved: the question to save answered Yes writes
// the loaded map and then opens the map double-clicked (the save refreshes the list, whose
// highlight went back to the loaded map); No opens it without writing.
TEST_F(MapEditorInputTest, AMapDoubleClickedWhileAnotherIsUnsavedOpensAfterTheSave) {
  ASSERT_NE(MakeFilledMap(L"first"), nullptr);
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'S', FCONTROL);
  ASSERT_NE(MakeFilledMap(L"second"), nullptr);
  ASSERT_NE(Caption().find(L"(未保存)"), std::wstring::npos);
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  DoubleClickItem(editor->mapList, L"first");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"地图编辑器：./data/map/second.pxm\n想要保存已修改的数据吗？");
  EXPECT_EQ(editor->loadedName, L"first");
  EXPECT_EQ(SaveAndReadBack(L"second")[L"main"].tileMap.size(), 800u);
  ChooseBrush(2);
  mfc::input::ClickCenter(Control(CMapEditor::kPaintTool));
  mfc::input::Click(editor->canvas, Framed(1, 1));
  boxes.QueueAnswer(win32::MsgAnswer::No);
  DoubleClickItem(editor->mapList, L"second");
  EXPECT_EQ(editor->loadedName, L"second");
  EXPECT_EQ(SaveAndReadBack(L"first")[L"main"].tileMap.at(1 << 16 | 1), 1);
}

// Ctrl+Z only ever gives a map the user had, stepping back through them in order, when a limit
// lets old steps go: a pencil click on one layer followed by eleven on another (the second
// layer's first click goes from its ten); a pencil click followed by a cut and ten more steps of
// the map (the cut goes from the map's ten); a shift of two layers, taken back by one Ctrl+Z. The
// caption says saved again when the undos come back to the map saved in between.
TEST_F(MapEditorInputTest, UndoOnlyGivesMapsThatWereWhenALimitLetsStepsGo) {
  ASSERT_NE(MakeFilledMap(L"deep"), nullptr);
  const auto selectLayer = [this](const std::wstring& name) {
    for (int i = 0; i < editor->layerList.GetCount(); ++i)
      if (ParseLayerItemName(editor->layerList.GetTextAt(i)) == name) ClickLayer(editor->layerList.GetTextAt(i));
    mfc::input::ClickCenter(Control(CMapEditor::kMapMode));
    mfc::input::ClickCenter(Control(CMapEditor::kPaintTool));
  };
  const auto xml = [this] { return MapDocument::BuildMapXml(editor->editedMap); };
  // Every map the user had, in order; `at` is the one shown.
  std::vector<std::wstring> maps{xml()};
  size_t saved = 0;
  const auto stepped = [&] {
    maps.push_back(xml());
    ASSERT_NE(maps.back(), maps[maps.size() - 2]) << "step " << maps.size() - 1 << " changed nothing";
  };
  const auto undoAll = [&](const char* what) -> size_t {
    SCOPED_TRACE(what);
    PointAt(editor->canvas);
    size_t at = maps.size() - 1;
    int undos = 0;
    // Back to the first map recorded (older steps are the map's making).
    while (at > 0 && MenuEnabled(*editor, kCmdMapUndo) && undos < 60) {
      mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
      ++undos;
      const std::wstring now = xml();
      size_t found = at;
      while (found > 0 && maps[found - 1] != now) --found;
      if (found == 0) {
        ADD_FAILURE() << "Ctrl+Z number " << undos << " gave a map the user never had";
        return at;
      }
      at = found - 1;
      EXPECT_EQ(Caption().find(L"(已保存)") != std::wstring::npos, at == saved)
          << undos << " undos: " << win32::WideToUtf8(Caption());
    }
    // Redoing them gives the last map back.
    for (int i = 0; i < undos; ++i) mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
    EXPECT_EQ(xml(), maps.back());
    return at;
  };

  // An added layer with a click on it, then eleven clicks on the main layer.
  ScriptTypedLayer(L"extra", L"300", L"moss");
  editor->SendMessage(WM_COMMAND, kCmdAddLayer);
  ASSERT_EQ(editor->editedMap.layers.count(L"extra"), 1u);
  stepped();
  selectLayer(L"extra");
  ChooseBrush(2);
  mfc::input::Click(editor->canvas, Framed(1, 1));
  stepped();
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'S', FCONTROL);
  saved = maps.size() - 1;
  selectLayer(L"main");
  for (int x = 0; x < 11; ++x) {
    mfc::input::Click(editor->canvas, Framed(x, 5));
    stepped();
  }
  // Ten clicks go back one by one; the main layer's first click cannot, so the other layer's
  // click cannot either, and the next Ctrl+Z takes back the added layer: the map before it.
  EXPECT_EQ(undoAll("a layer's limit"), 0u);

  // A click, a cut, then ten steps of the map (the layer shown and hidden): the cut goes.
  maps.assign(1, xml());
  saved = size_t(-1);
  mfc::input::Click(editor->canvas, Framed(3, 3));
  stepped();
  responder.ScriptDialog(kNewMapDialogId, [](CDialog& d) {
    TypeInto(static_cast<CNewMap&>(d).widthEdit, L"30");
    TypeInto(static_cast<CNewMap&>(d).heightEdit, L"12");
    mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
  });
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  RightClickList(editor->mapList, L"deep", kCmdMapProperties);
  ASSERT_EQ(editor->editedMap.MapW, 30);
  stepped();
  for (int i = 0; i < 10; ++i) {
    selectLayer(L"extra");
    editor->SendMessage(WM_COMMAND, kCmdToggleLayerVisible);
    stepped();
  }
  undoAll("the map's limit");

  // A shift of both layers is one step.
  maps.assign(1, xml());
  responder.ScriptDialog(kMoveMapDialogId, [](CDialog& d) {
    TypeInto(static_cast<CMoveMap&>(d).xEdit, L"2");
    TypeInto(static_cast<CMoveMap&>(d).yEdit, L"1");
    mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
  });
  editor->SendMessage(WM_COMMAND, kCmdShiftMap);
  stepped();
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_TRUE(xml() == maps[0]) << "one Ctrl+Z does not take the shift back";
  mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
  EXPECT_TRUE(xml() == maps[1]);
}

// The rectangle, the copy and the looping layer's eraser dragged wholly beside the map, on each
// side and at each corner, select nothing: no tile changes (column 0 and row 0 included), the
// clipboard stays empty and the saved file holds the tiles as they were.
TEST_F(MapEditorInputTest, ASelectionWhollyBesideTheMapSelectsNothing) {
  MakeMapInMapMode(L"beside", L"30", L"15");
  ScriptLayer([](CNewLayer& d) {
    mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"loop");
    ChooseTileSet(d, L"cave");
    mfc::ClickButton(*d.GetDlgItem(CNewLayer::kLoopRadio));
  });
  editor->SendMessage(WM_COMMAND, kCmdAddLayer);
  FrameTheMap();
  Tiles before;
  for (int32_t i = 0; i < 15; ++i) before[i << 16 | 0] = before[0 << 16 | (i * 2)] = 1;
  before[14 << 16 | 29] = 1;
  for (const wchar_t* name : {L"main", L"loop"})
    for (const auto& [key, value] : before) editor->editedMap.layers.at(name).Tiles()[key] = value;
  ChooseBrush(2);
  // Press and release cells, wholly beside each side and corner (the view shows five cells on
  // each side of the map).
  const std::pair<CPoint, CPoint> drags[] = {
      {{-4, 2}, {-1, 9}},  {{3, -4}, {20, -1}},  {{30, 2}, {33, 9}},  {{3, 15}, {20, 18}},
      {{-4, -4}, {-1, -1}}, {{30, -3}, {33, -1}}, {{-3, 15}, {-1, 17}}, {{30, 15}, {32, 18}}};
  for (const wchar_t* item : {L"0.main", L"1.loop"}) {
    ClickLayer(item);
    for (const int tool : {CMapEditor::kRectTool, CMapEditor::kCopyTool}) {
      mfc::input::ClickCenter(Control(tool));
      for (const auto& [from, to] : drags) {
        SCOPED_TRACE(win32::WideToUtf8(item) + " tool " + std::to_string(tool) + " from " +
                     std::to_string(from.x) + "," + std::to_string(from.y) + " to " +
                     std::to_string(to.x) + "," + std::to_string(to.y));
        mfc::input::Drag(editor->canvas, Framed(from.x, from.y), Framed(to.x, to.y), 3);
        EXPECT_EQ(TilesOf(editor->GetSelectedLayer()->Tiles()), before);
        EXPECT_TRUE(editor->canvas.tileClipboard.empty());
      }
    }
  }
  const auto saved = SaveAndReadBack(L"beside");
  EXPECT_EQ(TilesOf(saved.at(L"main").tileMap), before);
  EXPECT_EQ(TilesOf(saved.at(L"loop").tileMap), before);
}

// On a looping layer tile-set cell (0, 0) is a tile and an empty cell is not it: with rows 0-6
// and 8-14 of a 30 x 15 map holding (0, 0) and row 7 empty, the fill clicked on row 7 paints its
// 30 cells alone; the replace clicked on an empty cell changes that cell alone, and clicked on a
// (0, 0) tile changes the 420 of them and no empty cell.
TEST_F(MapEditorInputTest, OnALoopingLayerAnEmptyCellIsNotTileZero) {
  MakeMapInMapMode(L"band", L"30", L"15");
  ScriptLayer([](CNewLayer& d) {
    mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"loop");
    ChooseTileSet(d, L"cave");
    mfc::ClickButton(*d.GetDlgItem(CNewLayer::kLoopRadio));
  });
  editor->SendMessage(WM_COMMAND, kCmdAddLayer);
  ClickLayer(L"1.loop");
  FrameTheMap();
  MyMapLayer& loop = editor->editedMap.layers.at(L"loop");
  ASSERT_EQ(loop.LayerType, kLoopingLayer);
  ChooseBrush(0);
  mfc::input::ClickCenter(Control(CMapEditor::kRectTool));
  mfc::input::Drag(editor->canvas, Framed(0, 0), Framed(29, 6), 3);
  mfc::input::Drag(editor->canvas, Framed(0, 8), Framed(29, 14), 3);
  ASSERT_EQ(loop.Tiles().size(), 420u);
  Tiles expected = TilesOf(loop.Tiles());
  ChooseBrush(1);
  mfc::input::ClickCenter(Control(CMapEditor::kFillTool));
  mfc::input::Click(editor->canvas, Framed(12, 7));
  for (int32_t x = 0; x < 30; ++x) expected[7 << 16 | x] = 1;
  EXPECT_EQ(TilesOf(loop.Tiles()), expected);
  // The band emptied again by the eraser, then the replace on its cell (4, 7).
  mfc::input::ClickCenter(Control(CMapEditor::kCopyTool));
  mfc::input::Drag(editor->canvas, Framed(0, 7), Framed(29, 7), 3);
  for (int32_t x = 0; x < 30; ++x) expected.erase(7 << 16 | x);
  ASSERT_EQ(TilesOf(loop.Tiles()), expected);
  ChooseBrush(2);
  mfc::input::ClickCenter(Control(CMapEditor::kReplaceTool));
  mfc::input::Click(editor->canvas, Framed(4, 7));
  expected[7 << 16 | 4] = 2;
  EXPECT_EQ(TilesOf(loop.Tiles()), expected);
  ChooseBrush(3);
  mfc::input::Click(editor->canvas, Framed(4, 3));
  for (auto& [key, value] : expected)
    if (value == 0) value = 3;
  EXPECT_EQ(TilesOf(loop.Tiles()), expected);
  EXPECT_EQ(TilesOf(SaveAndReadBack(L"band")[L"loop"].tileMap), expected);
}

// Smaller slips: a map whose file and script were both deleted is written back by Ctrl+S with an
// empty script; a size of 0 is refused by the map dialog and the main layer's; a second main
// layer is refused; a file with a coordinate above 65535 is named by the editor (the tile is left
// out, the map unsaved) and by the game's reader.
TEST_F(MapEditorInputTest, SmallerSlipsOfMapFilesSizesAndMainLayers) {
  MakeMapInMapMode(L"gone", L"20", L"10");
  fs::remove("data/map/gone.pxm");
  fs::remove("data/map/gone.lua");
  SaveAndReadBack(L"gone");
  EXPECT_TRUE(fs::exists("data/map/gone.lua"));

  struct SizeCase {
    const wchar_t* width;
    const wchar_t* height;
    const wchar_t* text;
  };
  const SizeCase sizes[] = {{L"0", L"10", L"地图宽度必须大于0"}, {L"20", L"0", L"地图高度必须大于0"}};
  for (const SizeCase& c : sizes) {
    boxes.Clear();
    responder.ScriptDialog(kNewMapDialogId, [&](CDialog& d) {
      TypeInto(static_cast<CNewMap&>(d).widthEdit, c.width);
      TypeInto(static_cast<CNewMap&>(d).heightEdit, c.height);
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
      EXPECT_TRUE(d.IsModalRunning());
      mfc::input::ClickCenter(*d.GetDlgItem(IDCANCEL));
    });
    RightClickList(editor->mapList, L"gone", kCmdMapProperties);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, c.text);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"填写信息无效");
    boxes.Clear();
    responder.ScriptDialog(kNewLayerDialogId, [&](CDialog& d) {
      auto& l = static_cast<CNewLayer&>(d);
      TypeInto(l.Edit(CNewLayer::kWidthEdit), c.width);
      TypeInto(l.Edit(CNewLayer::kHeightEdit), c.height);
      mfc::input::ClickCenter(*l.GetDlgItem(IDOK));
      EXPECT_TRUE(l.IsModalRunning());
      mfc::input::ClickCenter(*l.GetDlgItem(IDCANCEL));
    });
    DoubleClickItem(editor->layerList, L"0.main");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, c.text);
    EXPECT_EQ(editor->editedMap.MapW, 20);
    EXPECT_EQ(editor->editedMap.MapH, 10);
  }
  boxes.Clear();
  responder.ScriptDialog(kNewLayerDialogId, [&](CDialog& d) {
    auto& l = static_cast<CNewLayer&>(d);
    TypeInto(l.Edit(CNewLayer::kNameEdit), L"second");
    ChooseTileSet(l, L"moss");
    mfc::input::ClickCenter(*l.GetDlgItem(CNewLayer::kMainRadio));
    mfc::input::ClickCenter(*l.GetDlgItem(IDOK));
    EXPECT_TRUE(l.IsModalRunning());
    mfc::input::ClickCenter(*l.GetDlgItem(IDCANCEL));
  });
  editor->SendMessage(WM_COMMAND, kCmdAddLayer);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"地图已有主层，不能再添加主层");
  EXPECT_EQ(editor->editedMap.layers.count(L"second"), 0u);

  const std::wstring text =
      L"<Pxm MapName=\"f\" MapW=\"10\" MapH=\"5\"><Layer Visiable=\"true\" Name=\"main\" "
      L"PxaName=\"cave\" LayerType=\"0\" Order=\"100\">"
      L"<ID pxmX=\"65538\" pxmY=\"1\" pxaX=\"1\" pxaY=\"0\"/><ID pxmX=\"2\" pxmY=\"1\" pxaX=\"1\" pxaY=\"0\"/>"
      L"</Layer></Pxm>";
  const std::vector<uint8_t> payload = PackedXmlFile::PayloadOfText(text);
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PackPayload(payload.data(), payload.size(), packed));
  std::ofstream("data/map/far.pxm", std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
  MapFile game;
  const MapReadResult read = ReadMapFile(L"./data/map/far.pxm", game);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.warnings.size(), 1u);
  EXPECT_EQ(read.warnings[0], L"图层main有1个图块的坐标超出0～65535，已忽略");
  EXPECT_EQ(TilesOf(game.layers.at(0).tileMap), (Tiles{{1 << 16 | 2, 1}}));
  editor->SendMessage(WM_COMMAND, kCmdRefreshMapList);
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::No);  // the save question of the open map
  DoubleClickItem(editor->mapList, L"far");
  ASSERT_EQ(editor->loadedName, L"far");
  ASSERT_FALSE(boxes.Boxes().empty());
  EXPECT_EQ(boxes.Boxes().back().caption, L"超出地图范围");
  EXPECT_EQ(boxes.Boxes().back().text,
            L"地图文件中有坐标超出0～65535的图块，已忽略：\n图层main：1个图块\n保存地图后文件中将不再有这些图块。");
  EXPECT_EQ(TilesOf(editor->editedMap.layers.at(L"main").Tiles()), (Tiles{{1 << 16 | 2, 1}}));
  EXPECT_NE(Caption().find(L"(未保存)"), std::wstring::npos) << win32::WideToUtf8(Caption());
  EXPECT_EQ(TilesOf(SaveAndReadBack(L"far")[L"main"].tileMap), (Tiles{{1 << 16 | 2, 1}}));
  EXPECT_NE(Caption().find(L"(已保存)"), std::wstring::npos) << win32::WideToUtf8(Caption());

  // Two layers of one name (and a third whose name the first new one would take): the second is
  // kept under a name no layer has, named at the open, and saved with its tile.
  const std::wstring twins =
      L"<Pxm MapName=\"t\" MapW=\"10\" MapH=\"5\"><Layer Visiable=\"true\" Name=\"main\" "
      L"PxaName=\"cave\" LayerType=\"0\" Order=\"100\"/>"
      L"<Layer Name=\"back\" PxaName=\"cave\" LayerType=\"1\" Order=\"50\">"
      L"<ID pxmX=\"1\" pxmY=\"1\" pxaX=\"1\" pxaY=\"0\"/></Layer>"
      L"<Layer Name=\"back\" PxaName=\"cave\" LayerType=\"1\" Order=\"40\">"
      L"<ID pxmX=\"2\" pxmY=\"1\" pxaX=\"1\" pxaY=\"0\"/></Layer>"
      L"<Layer Name=\"back0\" PxaName=\"cave\" LayerType=\"1\" Order=\"30\">"
      L"<ID pxmX=\"3\" pxmY=\"1\" pxaX=\"1\" pxaY=\"0\"/></Layer></Pxm>";
  const std::vector<uint8_t> twinPayload = PackedXmlFile::PayloadOfText(twins);
  packed.clear();
  ASSERT_TRUE(PackPayload(twinPayload.data(), twinPayload.size(), packed));
  std::ofstream("data/map/twins.pxm", std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
  editor->SendMessage(WM_COMMAND, kCmdRefreshMapList);
  boxes.Clear();
  DoubleClickItem(editor->mapList, L"twins");
  ASSERT_EQ(editor->loadedName, L"twins");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"同名图层");
  EXPECT_EQ(boxes.Boxes()[0].text,
            L"地图文件中有同名的图层，已改名：\n图层back改名为back00\n保存地图后文件中的图层将使用新名称。");
  EXPECT_NE(Caption().find(L"(未保存)"), std::wstring::npos) << win32::WideToUtf8(Caption());
  std::map<std::wstring, MapLayer> saved = SaveAndReadBack(L"twins");
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(TilesOf(saved[L"back"].tileMap), (Tiles{{1 << 16 | 1, 1}}));
  EXPECT_EQ(TilesOf(saved[L"back00"].tileMap), (Tiles{{1 << 16 | 2, 1}}));
  EXPECT_EQ(saved[L"back00"].Order, 40.0f);
  EXPECT_EQ(TilesOf(saved[L"back0"].tileMap), (Tiles{{1 << 16 | 3, 1}}));
}

// An entity's field typed into, or its type picked in the kind tree, then a paint or a rectangle on
// its layer: two steps. The first Ctrl+Z takes the tiles back and leaves the text, the second
// the text.
TEST_F(MapEditorInputTest, AFieldsEditsAndAPaintAfterThemAreTwoSteps) {
  struct Case {
    bool tree;  // the type picked in the tree, else "go" typed into the event field
    int tool;
  };
  for (const Case& c : {Case{false, CMapEditor::kPaintTool}, Case{true, CMapEditor::kRectTool}}) {
    SCOPED_TRACE(c.tree ? "tree, rectangle" : "field, paint");
    editor.reset();
    editor = Make();
    editor->ShowWindow(SW_SHOW);
    MakeMapInMapMode(c.tree ? L"tree" : L"field", L"20", L"10");
    mfc::input::ClickCenter(Control(CMapEditor::kEntityMode));
    responder.ScriptPopupMenu(kCmdAddEntity);
    CPoint screen = Cell(2, 2);
    editor->canvas.ClientToScreen(&screen);
    mfc::SetCursorPosForTest(screen);
    mfc::input::Click(editor->canvas, Cell(2, 2), mfc::input::Button::kRight);
    MyMapLayer* layer = editor->GetSelectedLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Entities().size(), 1u);
    const EntityLoad added = layer->Entities().begin()->second;
    std::wstring typed;
    if (c.tree) {
      CMyTreeCtrl& tree = editor->kindTree;
      HTREEITEM kind = tree.GetChildItem(tree.GetRootItem());
      while (kind && tree.GetItemText(kind) == added.name) kind = tree.GetNextSiblingItem(kind);
      ASSERT_NE(kind, nullptr);
      CRect row;
      ASSERT_TRUE(tree.GetItemRect(tree.GetRootItem(), &row, FALSE));
      mfc::input::Click(tree, CPoint(row.left - 6, Middle(row).y));
      ASSERT_TRUE(tree.GetItemRect(kind, &row, TRUE));
      mfc::input::Click(tree, Middle(row));
      typed = tree.GetItemText(kind);
      ASSERT_NE(typed, added.name);
      EXPECT_EQ(layer->Entities().begin()->second.name, typed);
    } else {
      TypeOver(Control(CMapEditor::kEventEdit), L"go");
      EXPECT_EQ(layer->Entities().begin()->second.event, L"go");
    }
    const auto edited = [&] {
      const EntityLoad& e = layer->Entities().begin()->second;
      return c.tree ? e.name == typed : e.event == L"go";
    };
    mfc::input::ClickCenter(Control(CMapEditor::kMapMode));
    mfc::input::ClickCenter(Control(c.tool));
    ChooseBrush(1);
    mfc::input::Drag(editor->canvas, Cell(5, 5), Cell(6, 5), 2);
    ASSERT_EQ(layer->Tiles().count(5 << 16 | 5), 1u);
    PointAt(editor->canvas);
    mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
    layer = editor->GetSelectedLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->Tiles().empty());
    EXPECT_TRUE(edited());
    mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
    EXPECT_TRUE(layer->Tiles().empty());
    ASSERT_EQ(layer->Entities().size(), 1u);
    EXPECT_TRUE(layer->Entities().begin()->second == added);
    // Redone in order: the text, then the tiles.
    mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
    EXPECT_TRUE(edited());
    EXPECT_TRUE(layer->Tiles().empty());
    mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
    EXPECT_EQ(layer->Tiles().count(5 << 16 | 5), 1u);
  }
}

// Ctrl+Z during a pencil stroke takes back what the stroke has painted; the rest of the stroke is
// a step of its own, which Ctrl+Z takes back to the map before the stroke and Ctrl+Y brings back.
TEST_F(MapEditorInputTest, CtrlZDuringAStrokeSplitsItIntoStepsThatUndoAndRedo) {
  MakeMapInMapMode(L"stroke", L"20", L"10");
  mfc::input::ClickCenter(Control(CMapEditor::kPaintTool));
  ChooseBrush(1);
  MyMapLayer* layer = editor->GetSelectedLayer();
  ASSERT_NE(layer, nullptr);
  const auto cells = [&] {
    std::set<std::pair<int32_t, int32_t>> out;
    for (const auto& [key, value] : editor->GetSelectedLayer()->Tiles())
      if (value != 0) out.insert({key & 0xFFFF, int32_t(uint32_t(key) >> 16)});
    return out;
  };
  using Cells = std::set<std::pair<int32_t, int32_t>>;
  mfc::input::Press(editor->canvas, Cell(1, 1));
  mfc::input::Move(editor->canvas, Cell(2, 1));
  EXPECT_EQ(cells(), (Cells{{1, 1}, {2, 1}}));
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(cells(), Cells{});
  mfc::input::Move(editor->canvas, Cell(3, 1));
  mfc::input::Move(editor->canvas, Cell(4, 1));
  mfc::input::Release(editor->canvas, Cell(4, 1));
  EXPECT_EQ(cells(), (Cells{{3, 1}, {4, 1}}));
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  ASSERT_NE(editor->GetSelectedLayer(), nullptr);
  EXPECT_EQ(cells(), Cells{});
  mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
  EXPECT_EQ(cells(), (Cells{{3, 1}, {4, 1}}));
  EXPECT_FALSE(MenuEnabled(*editor, kCmdMapRedo));
}

// A background layer made main in its properties: the box names the main layer that becomes a
// background layer and what it holds; No leaves both as they were, Yes swaps them (one step).
TEST_F(MapEditorInputTest, ALayerMadeMainNamesTheMainLayerItDemotes) {
  for (const win32::MsgAnswer answer : {win32::MsgAnswer::No, win32::MsgAnswer::Yes}) {
    SCOPED_TRACE(answer == win32::MsgAnswer::Yes ? "yes" : "no");
    editor.reset();
    for (const char* made : {"data/map/room.pxm", "data/map/room.lua"}) fs::remove(made);
    editor = Make();
    editor->ShowWindow(SW_SHOW);
    MakeRoomWithTwoLayers(*editor);
    ClickLayer(L"0.main");
    mfc::input::ClickCenter(Control(CMapEditor::kMapMode));
    ChooseBrush(1);
    mfc::input::Click(editor->canvas, Cell(3, 3));
    mfc::input::ClickCenter(Control(CMapEditor::kEntityMode));
    responder.ScriptPopupMenu(kCmdAddEntity);
    CPoint screen = Cell(4, 4);
    editor->canvas.ClientToScreen(&screen);
    mfc::SetCursorPosForTest(screen);
    mfc::input::Click(editor->canvas, Cell(4, 4), mfc::input::Button::kRight);
    ScriptLayer([](CNewLayer& d) { mfc::input::ClickCenter(*d.GetDlgItem(CNewLayer::kMainRadio)); });
    boxes.Clear();
    boxes.QueueAnswer(answer);
    DoubleClickItem(editor->layerList, L"1.bg");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"更换主层");
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"图层bg将成为主层，现在的主层将改为背景层，其中的内容不再属于主层：\n图层main：1个图块、1个实体\n"
              L"可以撤销(Ctrl+Z)。是否继续？");
    const bool yes = answer == win32::MsgAnswer::Yes;
    EXPECT_EQ(editor->editedMap.layers.at(L"main").LayerType, yes ? kParallaxLayer : kMainLayer);
    EXPECT_EQ(editor->editedMap.layers.at(L"bg").LayerType, yes ? kMainLayer : kParallaxLayer);
    if (yes) {
      PointAt(editor->canvas);
      mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
      EXPECT_EQ(editor->editedMap.layers.at(L"main").LayerType, kMainLayer);
      EXPECT_EQ(editor->editedMap.layers.at(L"bg").LayerType, kParallaxLayer);
    }
  }
}

// The sweep of the commands that change a map. A member is a seeded run of commands on a map file
// made from the seed (three layers of each kind, tiles of every tile-set cell and entities, some
// beside the map, whose cut is offered at opening), on a window of its own. Every command is
// drawn from the window's widget tree as it stands at that moment: its live text fields, kind
// tree, check boxes, radio buttons and push buttons, its lists (a click on an item, or an item
// of the menu a right click shows), its menu bar's enabled items, the canvas's entity menus,
// and between any two of them a gesture on the canvas with one of its tools (press, moves and
// release) or on an entity. A control that needs an entity (the fields, the tree) is reached as
// a user reaches it: entity mode, a click on an entity. Everything goes through the user's input
// events, and Ctrl+Z or Ctrl+Y may fall between any two of them, a drag's included. Commands
// that leave the map (another map, a file picker, another program) are not drawn: the member's
// own opening, saving and closing stand for the file commands. Dialogs and boxes answer from
// the seed. The kinds are stratified: command k of member m is kind 5m + k / 2, the canvas
// gesture between takes tool m + k / 2, a menu's items and the lists are taken in turn, so every
// kind, tool and menu item is met in CI.
// As the user sees it, after every command: nothing is stored outside the map (but where the file
// held something); a tool changes only the cells it was pointed at; no layer changes its kind but the
// one edited, unless a box named it first; what a "缩小地图" box named is what went; the caption
// says saved exactly when the file holds the map; the map saved by Ctrl+S reads in the game's
// reader without a box. After every Ctrl+Z and Ctrl+Y, and at the member's end undoing every step:
// each gives a map the member had (back along them, or forward), as far as the opening map while
// no limit let a step go; redoing them all gives the last. The sweep runs on past a failing
// member and names every one; TAZZO_SWEEP_MEMBER replays one.
class MapCommandSweep : public MapEditorInputTest {
 protected:
  using Rng = std::mt19937;
  static int Range(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  enum Kind { kField, kTree, kCheck, kRadio, kButton, kListClick, kListMenu, kMenuBar, kCanvasMenu, kKinds };
  static constexpr const char* kKindNames[kKinds] = {"text field",  "kind tree", "check box",
                                                     "radio",       "button",    "list item",
                                                     "list menu",   "menu bar",  "canvas menu"};

  // The commands that leave the map: another map, a file picker or another program.
  static bool LeavesTheMap(UINT id) {
    static const std::set<UINT> kLeaving = {
        kCmdMapOpen,     kCmdMapClose,      kCmdGlobalScript,  kCmdLanguage,      kCmdImportOldMap,
        kCmdSnapshot,    kCmdRoomNameTable, kCmdFontSubset,    kCmdEditMap,       kCmdEditSelectedScript,
        kCmdCopyMap,     kCmdAddMap,        kCmdDeleteMap,     kCmdOpenMapFolder, kCmdEditMapScript,
        kCmdTestMap,     kCmdRecordInput};
    return kLeaving.count(id) > 0;
  }

  // A map file of w x h with a main, a background and a looping layer.
  static std::wstring MapText(Rng& rng, int32_t w, int32_t h) {
    std::wstring text = win32::FormatWide(L"<Pxm MapName=\"s\" MapW=\"%d\" MapH=\"%d\">", w, h);
    const wchar_t* names[3] = {L"main", L"back", L"loop"};
    for (int kind = 0; kind < 3; ++kind) {
      text += win32::FormatWide(
          L"<Layer Visiable=\"true\" Name=\"%ls\" PxaName=\"%ls\" LayerType=\"%d\" Order=\"%d\">",
          names[kind], kind == 1 ? L"moss" : L"cave", kind, 100 * (kind + 1));
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          if (Range(rng, 0, 2) != 0) continue;
          const int px = Range(rng, kind == 2 ? 0 : 1, 3), py = Range(rng, 0, 1);
          text += win32::FormatWide(L"<ID pxmX=\"%d\" pxmY=\"%d\" pxaX=\"%d\" pxaY=\"%d\"/>", x, y, px, py);
        }
      // Now and then a tile and an entity beside the map, as files written elsewhere hold them.
      if (Range(rng, 0, 1) == 0)
        text += win32::FormatWide(L"<ID pxmX=\"%d\" pxmY=\"%d\" pxaX=\"1\" pxaY=\"0\"/>", w + Range(rng, 0, 3),
                                  Range(rng, 0, h + 2));
      for (int e = Range(rng, 1, 3); e > 0; --e)
        text += win32::FormatWide(L"<ENT name=\"null\" x=\"%d\" y=\"%d\"/>", Range(rng, 0, w), Range(rng, 0, h));
      text += L"</Layer>";
    }
    return text + L"</Pxm>";
  }

  // Press and release cells of a gesture of kind 0 .. 12 on a map of w x h: inside, along each
  // edge, from inside out over each side, wholly beside each side.
  static std::pair<CPoint, CPoint> Gesture(Rng& rng, int kind, int32_t w, int32_t h, std::string& name) {
    static const char* const kNames[13] = {"inside",         "left edge",      "top edge",
                                           "right edge",     "bottom edge",    "out left",
                                           "out top",        "out right",      "out bottom",
                                           "beside left",    "beside top",     "beside right",
                                           "beside bottom"};
    name = kNames[kind];
    w = std::max(w, 1);
    h = std::max(h, 1);
    const auto in = [&] { return CPoint(Range(rng, 0, w - 1), Range(rng, 0, h - 1)); };
    const auto along = [&](int side, int depth) {
      // depth 0: on the edge; > 0: that many cells beyond it.
      switch (side) {
        case 0: return CPoint(-depth, Range(rng, -2, h + 1));
        case 1: return CPoint(Range(rng, -2, w + 1), -depth);
        case 2: return CPoint(w - 1 + depth, Range(rng, -2, h + 1));
        default: return CPoint(Range(rng, -2, w + 1), h - 1 + depth);
      }
    };
    const auto edge = [&](int side) {
      CPoint p = along(side, 0);
      if (side == 0 || side == 2) p.y = Range(rng, 0, h - 1); else p.x = Range(rng, 0, w - 1);
      return p;
    };
    if (kind == 0) return {in(), in()};
    if (kind <= 4) return {edge(kind - 1), edge(kind - 1)};
    if (kind <= 8) return {in(), along(kind - 5, Range(rng, 1, 3))};
    return {along(kind - 9, Range(rng, 1, 4)), along(kind - 9, Range(rng, 1, 4))};
  }

  void ScriptDialogs(mfc::TestResponder& local) {
    Rng& r = rng;
    const auto typeSize = [&r](CEdit& width, CEdit& height) {
      TypeInto(width, std::to_wstring(Range(r, 6, 26)));
      TypeInto(height, std::to_wstring(Range(r, 4, 16)));
    };
    local.ScriptDialog(kNewLayerDialogId, [this, &r, typeSize](CDialog& d) {
      auto& l = static_cast<CNewLayer&>(d);
      static const wchar_t* const kNames[4] = {L"main", L"back", L"new", L"more"};
      if (!l.editMode) TypeInto(l.Edit(CNewLayer::kNameEdit), kNames[Range(r, 0, 3)]);
      if (l.tileSetCombo.GetCurSel() < 0) ChooseTileSet(l, Range(r, 0, 1) ? L"cave" : L"moss");
      // Each layer takes the kinds in turn, main first, so that every layer meets every kind.
      static const int kRadios[3] = {CNewLayer::kMainRadio, CNewLayer::kBackgroundRadio, CNewLayer::kLoopRadio};
      mfc::input::ClickCenter(*l.GetDlgItem(kRadios[kindTurns[l.editMode ? l.Name : L""]++ % 3]));
      typeSize(l.Edit(CNewLayer::kWidthEdit), l.Edit(CNewLayer::kHeightEdit));
      // Then one more of its fields as the kind shows them (its widget tree now), every field in
      // turn: the name (a rename of a layer edited), a number typed over, a box ticked or not.
      std::vector<std::pair<int, ControlKind>> fields;
      for (const mfc::input::ControlGeometry& c : mfc::input::DescribeControls(l)) {
        CWnd* control = l.GetDlgItem(c.id);
        if ((c.kind == ControlKind::Edit || c.kind == ControlKind::CheckBox) && control &&
            control->IsWindowVisible() && control->IsWindowEnabled())
          fields.emplace_back(c.id, c.kind);
      }
      ++layerDialogs;
      if (!fields.empty()) {
        // A layer edited is renamed every other time; the other fields take the rest in turn.
        const bool rename = l.editMode && layerDialogs % 2 == 1;
        const auto [id, kind] = rename ? std::pair{int(CNewLayer::kNameEdit), ControlKind::Edit}
                                       : fields[layerFieldTurn++ % fields.size()];
        trail += " field " + std::to_string(id);
        if (kind == ControlKind::CheckBox) {
          mfc::input::ClickCenter(*l.GetDlgItem(id));
        } else if (id == CNewLayer::kNameEdit) {
          // Mostly a name no layer has (a taken one is refused by a box).
          static const wchar_t* const kRenames[4] = {L"main", L"back", L"renamed", L"other"};
          std::wstring name = kRenames[Range(r, 0, 3)];
          if (Range(r, 0, 3) != 0)
            while (editor->editedMap.layers.count(name)) name += L"1";
          renames += l.editMode && name != l.Name;
          TypeInto(l.Edit(id), name);
        } else {
          TypeInto(l.Edit(id), std::to_wstring(Range(r, 0, 255)));
        }
      }
      mfc::input::ClickCenter(*l.GetDlgItem(IDOK));
      if (l.IsModalRunning()) mfc::input::ClickCenter(*l.GetDlgItem(IDCANCEL));
    });
    local.ScriptDialog(kNewMapDialogId, [typeSize](CDialog& d) {
      auto& m = static_cast<CNewMap&>(d);
      typeSize(m.widthEdit, m.heightEdit);
      mfc::input::ClickCenter(*m.GetDlgItem(IDOK));
      if (m.IsModalRunning()) mfc::input::ClickCenter(*m.GetDlgItem(IDCANCEL));
    });
    local.ScriptDialog(kMoveMapDialogId, [&r](CDialog& d) {
      auto& m = static_cast<CMoveMap&>(d);
      TypeInto(m.xEdit, std::to_wstring(Range(r, -4, 4)));
      TypeInto(m.yEdit, std::to_wstring(Range(r, -4, 4)));
      if (Range(r, 0, 1)) mfc::input::ClickCenter(*m.GetDlgItem(CMoveMap::kWrapCheck));
      if (Range(r, 0, 1)) mfc::input::ClickCenter(*m.GetDlgItem(CMoveMap::kMoveLoopCheck));
      mfc::input::ClickCenter(*m.GetDlgItem(IDOK));
      if (m.IsModalRunning()) mfc::input::ClickCenter(*m.GetDlgItem(IDCANCEL));
    });
    local.ScriptDialog(kWallAdjustDialogId, [](CDialog& d) {
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
      if (d.IsModalRunning()) mfc::input::ClickCenter(*d.GetDlgItem(IDCANCEL));
    });
    local.ScriptDialog(kEntityFlagDialogId, [&r](CDialog& d) {
      for (int id : CEntityFlag::kCheckIds)
        if (Range(r, 0, 5) == 0) mfc::input::ClickCenter(*d.GetDlgItem(id));
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
      if (d.IsModalRunning()) mfc::input::ClickCenter(*d.GetDlgItem(IDCANCEL));
    });
    // A popup takes one of its enabled items that keep to the map, each menu's in turn, or is
    // dismissed; the pick menu of stacked entities its first.
    local.choosePopup = [this](const mfc::ShownPopup& popup) -> UINT {
      std::vector<UINT> items;
      for (const mfc::PopupItem& item : popup.items)
        if (item.enabled && !item.separator && !item.popup && item.id != 0 && !LeavesTheMap(item.id))
          items.push_back(item.id);
      if (items.empty()) return 0;
      const bool picking = items.front() >= kCmdPickFirst && items.front() <= kCmdPickLast;
      const UINT chosen = picking ? items.front() : items[(turnBase + popupTurns[popup.items.front().id]++) % items.size()];
      trail += " [" + std::to_string(chosen) + "]";
      return chosen;
    };
  }

  std::wstring Xml() { return MapDocument::BuildMapXml(editor->editedMap); }
  using Content = std::map<std::wstring, Tiles>;
  Content TilesByLayer() {
    Content all;
    for (const auto& [name, layer] : editor->editedMap.layers) all[name] = TilesOf(layer.Tiles());
    return all;
  }
  size_t EntityCount() {
    size_t n = 0;
    for (const auto& [name, layer] : editor->editedMap.layers) n += layer.Entities().size();
    return n;
  }

  // The member as it goes: its inputs' seed, the maps it had in order (undo and redo move along
  // them, a change begins a new branch), the steps made, and what it did.
  Rng rng;
  std::string memberName, trail;
  uint32_t seed = 0;
  sweep::UndoWalk maps;
  int made = 0;
  bool stepCounted = false;  // the change since the command began (or the last key) is counted
  int keysInCommand = 0;     // Ctrl+Z and Ctrl+Y that fell inside the command
  size_t keys = 0, keysInGestures = 0, events = 0;
  bool inGesture = false;
  bool cleanGesture = false;  // the gesture under way takes no Ctrl+Z or Ctrl+Y
  std::map<UINT, size_t> popupTurns;  // by a menu's first item: the next of its items to take
  size_t listTurn = 0;
  size_t turnBase = 0;  // the member's number: where its turns begin
  size_t gestureTurn = 0;
  size_t brushTurn = 0;
  size_t layerFieldTurn = 0;  // the next field of the layer dialog to fill
  size_t renames = 0;         // new names typed over a layer's own in its dialog
  size_t layerDialogs = 0;    // layer dialogs met
  size_t paintsChecked = 0, erasingPaints = 0;  // paint drags checked cell by cell; of them, with a wider brush that erases  // the next brush size of the brush window's grid
  std::map<std::pair<int, int>, size_t> brushSizes;  // brushes dragged out, by width and height
  std::map<std::wstring, size_t> kindTurns;  // by layer ("": a new one): the next kind its dialog takes
  std::array<size_t, kKinds + 7> met{};  // commands done by kind, then gestures by tool (6: entity)

  void Fail(const std::string& what) {
    ADD_FAILURE() << sweep::Member(memberName, seed) << ", after:" << trail << "\n" << what;
  }
  // After an input event: a map that changed is the next of the member's maps.
  void Changed() {
    ++events;
    if (!maps.Changed(Xml())) return;
    if (!stepCounted) ++made;
    stepCounted = true;
  }
  // Ctrl+Z or Ctrl+Y over the canvas (or the Edit menu's undo or redo); the map it gives is one
  // the member had, back along its maps (forward for Ctrl+Y). False: it was not.
  bool Key(bool redo, bool byMenu = false) {
    if (byMenu) {
      if (!mfc::input::ChooseMenuBarItem(*editor, redo ? kCmdMapRedo : kCmdMapUndo)) {
        Fail(std::string("the Edit menu's ") + (redo ? "redo" : "undo") + " could not be chosen");
        return false;
      }
    } else {
      PointAt(editor->canvas);
      mfc::input::TypeKey(editor->canvas, redo ? 'Y' : 'Z', FCONTROL);
    }
    trail += redo ? " ^Y" : " ^Z";
    ++keys;
    ++keysInCommand;
    keysInGestures += inGesture;
    stepCounted = false;
    const std::wstring now = Xml();
    if (!maps.Moved(redo, now)) {
      Fail(std::string(redo ? "Ctrl+Y" : "Ctrl+Z") + " gave a map the member never had:\n" + win32::WideToUtf8(now));
      return false;
    }
    return true;
  }
  // Between two input events: now and then Ctrl+Z (two in three) or Ctrl+Y.
  bool Between() {
    Changed();
    if (Range(rng, 0, 4) != 0 || cleanGesture) return true;
    return Key(Range(rng, 0, 2) == 2);
  }

  // Template controls of the window of that kind, shown and enabled now.
  std::vector<int> Live(std::initializer_list<ControlKind> kinds) {
    std::vector<int> ids;
    for (const mfc::input::ControlGeometry& c : mfc::input::DescribeControls(*editor)) {
      if (!c.visible || std::find(kinds.begin(), kinds.end(), c.kind) == kinds.end()) continue;
      CWnd* control = editor->GetDlgItem(c.id);
      if (control && control->IsWindowVisible() && control->IsWindowEnabled()) ids.push_back(c.id);
    }
    return ids;
  }
  template <class T>
  T Pick(const std::vector<T>& from) { return from[size_t(Range(rng, 0, int(from.size()) - 1))]; }

  // Entity mode and an entity selected, as the user gets there: the radio, a layer with
  // entities, a click on one. False when the map has none.
  bool ReachEntity() {
    if (!Checked(CMapEditor::kEntityMode)) {
      mfc::input::ClickCenter(Control(CMapEditor::kEntityMode));
      if (!Between()) return false;
    }
    if (editor->SelectedEntity()) return true;
    MyMapLayer* layer = editor->GetSelectedLayer();
    if ((!layer || layer->Entities().empty()) && editor->layerList.IsWindowVisible()) {
      std::vector<std::wstring> withEntities;
      for (int i = 0; i < editor->layerList.GetCount(); ++i) {
        const std::wstring text = editor->layerList.GetTextAt(i);
        const auto found = editor->editedMap.layers.find(ParseLayerItemName(text));
        if (found != editor->editedMap.layers.end() && !found->second.Entities().empty()) withEntities.push_back(text);
      }
      if (withEntities.empty()) return false;
      ClickLayer(Pick(withEntities));
      trail += " layer";
      if (!Between()) return false;
      layer = editor->GetSelectedLayer();
    }
    if (!layer || layer->Entities().empty()) return false;
    std::vector<CPoint> cells;
    for (const auto& [key, entity] : layer->Entities()) cells.emplace_back(entity.x, entity.y);
    const CPoint cell = Pick(cells);
    FrameTheMap();
    mfc::input::Click(editor->canvas, Framed(cell.x, cell.y));
    trail += " pick";
    if (!Between()) return false;
    return editor->SelectedEntity() != nullptr;
  }
  bool Checked(int id) { return editor->IsDlgButtonChecked(id) == BST_CHECKED; }

  // A click on a list's row (or, for a right click, now and then below its rows).
  void ClickList(CListBox& list, mfc::input::Button button) {
    CPoint point;
    if (list.GetCount() == 0 || (button == mfc::input::Button::kRight && Range(rng, 0, 3) == 0)) {
      CRect client;
      list.GetClientRect(&client);
      point = CPoint(client.left + 5, client.bottom - 5);
    } else {
      CRect row;
      if (list.GetItemRect(Range(rng, 0, list.GetCount() - 1), &row) != 0) return;
      point = Middle(row);
    }
    CPoint screen = point;
    list.ClientToScreen(&screen);
    mfc::SetCursorPosForTest(screen);
    mfc::input::Click(list, point, button);
  }

  // One command of that kind, on a control found live; false when the kind has none now.
  bool Command(Kind kind) {
    trail += std::string("; ") + kKindNames[kind];
    switch (kind) {
      case kField: {
        if (!ReachEntity()) return false;
        const std::vector<int> fields = Live({ControlKind::Edit});
        if (fields.empty()) return false;
        CWnd& field = Control(Pick(fields));
        trail += " " + std::to_string(field.GetDlgCtrlID());
        mfc::input::ClickCenter(field);
        if (!Between()) return true;
        mfc::input::TypeKey(field, 'A', FCONTROL);
        if (!Between()) return true;
        for (int n = Range(rng, 1, 3); n > 0; --n) {
          static const wchar_t kChars[] = L"abz_1";
          mfc::input::TypeText(field, std::wstring(1, kChars[Range(rng, 0, 4)]));
          if (!Between()) return true;
        }
        return true;
      }
      case kTree: {
        if (!ReachEntity() || !editor->kindTree.IsWindowVisible()) return false;
        CMyTreeCtrl& tree = editor->kindTree;
        std::vector<HTREEITEM> items;
        for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
          items.push_back(root);
          for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child))
            items.push_back(child);
        }
        if (items.empty()) return false;
        const HTREEITEM item = Pick(items);
        CRect row;
        if (!tree.GetItemRect(item, &row, FALSE)) {
          // Below a closed root: its button opens it.
          if (!tree.GetItemRect(tree.GetParentItem(item), &row, FALSE)) return false;
          mfc::input::Click(tree, CPoint(row.left - 6, Middle(row).y));
          if (!Between()) return true;
        }
        tree.EnsureVisible(item);
        if (!tree.GetItemRect(item, &row, TRUE)) return false;
        trail += " " + win32::WideToUtf8(tree.GetItemText(item));
        mfc::input::Click(tree, Middle(row));
        Between();
        return true;
      }
      case kCheck:
      case kRadio:
      case kButton: {
        const std::vector<int> ids =
            Live(kind == kCheck   ? std::initializer_list<ControlKind>{ControlKind::CheckBox}
                 : kind == kRadio ? std::initializer_list<ControlKind>{ControlKind::RadioButton}
                                  : std::initializer_list<ControlKind>{ControlKind::PushButton,
                                                                       ControlKind::DefPushButton});
        if (ids.empty()) return false;
        const int id = Pick(ids);
        trail += " " + std::to_string(id);
        mfc::input::ClickCenter(Control(id));
        Between();
        return true;
      }
      case kListClick:
      case kListMenu: {
        std::vector<CListBox*> lists;
        for (int id : Live({ControlKind::ListBox}))
          lists.push_back(static_cast<CListBox*>(&Control(id)));
        if (lists.empty()) return false;
        // The lists in turn; a layer's row is now and then double-clicked (its properties).
        CListBox& list = *lists[listTurn++ % lists.size()];
        trail += " " + std::to_string(list.GetDlgCtrlID());
        if (kind == kListClick && &list == &editor->layerList && list.GetCount() > 0 && Range(rng, 0, 3)) {
          CRect row;
          if (list.GetItemRect(Range(rng, 0, list.GetCount() - 1), &row) == 0) {
            trail += " double";
            mfc::input::DoubleClick(list, Middle(row));
          }
        } else {
          ClickList(list, kind == kListMenu ? mfc::input::Button::kRight : mfc::input::Button::kLeft);
        }
        Between();
        return true;
      }
      case kMenuBar: {
        // Entity commands act at the canvas's cell under the cursor: the cursor goes there first,
        // and the menu is read as it stands after it (a Ctrl+Z or Ctrl+Y on the way changes
        // which of the Edit menu's items can be chosen).
        std::string gesture;
        const CPoint cell =
            Gesture(rng, Range(rng, 0, 12), editor->editedMap.MapW, editor->editedMap.MapH, gesture).first;
        FrameTheMap();
        mfc::input::Move(editor->canvas, Framed(cell.x, cell.y));
        if (!Between()) return true;
        std::vector<UINT> items;
        for (const mfc::input::MenuBarItem& item : mfc::input::MenuBarItems(*editor))
          if (item.enabled && !LeavesTheMap(item.id)) items.push_back(item.id);
        if (items.empty()) return false;
        const UINT id = Pick(items);
        trail += " " + std::to_string(id);
        if (id == kCmdMapUndo || id == kCmdMapRedo) {
          if (Key(id == kCmdMapRedo, true)) Between();
          return true;
        }
        if (!mfc::input::ChooseMenuBarItem(*editor, id)) Fail("menu bar item " + std::to_string(id) + " could not be chosen");
        Between();
        return true;
      }
      case kCanvasMenu: {
        if (!Checked(CMapEditor::kEntityMode)) {
          if (!Control(CMapEditor::kEntityMode).IsWindowEnabled()) return false;
          mfc::input::ClickCenter(Control(CMapEditor::kEntityMode));
          if (!Between()) return true;
        }
        MyMapLayer* layer = editor->GetSelectedLayer();
        if (!layer) return false;
        std::string gesture;
        CPoint cell =
            Gesture(rng, Range(rng, 0, 12), editor->editedMap.MapW, editor->editedMap.MapH, gesture).first;
        if (!layer->Entities().empty() && Range(rng, 0, 1)) {
          auto entity = layer->Entities().begin();
          std::advance(entity, Range(rng, 0, int(layer->Entities().size()) - 1));
          cell = CPoint(entity->second.x, entity->second.y);
        }
        FrameTheMap();
        CPoint screen = Framed(cell.x, cell.y);
        editor->canvas.ClientToScreen(&screen);
        mfc::SetCursorPosForTest(screen);
        mfc::input::Press(editor->canvas, Framed(cell.x, cell.y), mfc::input::Button::kRight);
        if (!Between()) return true;
        mfc::input::Release(editor->canvas, Framed(cell.x, cell.y), mfc::input::Button::kRight);
        Between();
        return true;
      }
      case kKinds: break;
    }
    return false;
  }

  // A gesture on the canvas: tool 0 .. 5 of the tool row in map mode, or 6, an entity's press
  // and drag in entity mode. The tool's check: it changes only the cells it was pointed at.
  void CanvasGesture(int choice) {
    const int32_t mw = editor->editedMap.MapW, mh = editor->editedMap.MapH;
    std::string gesture;
    CPoint from, to;
    int tool = -1;
    std::wstring selected;
    Content before;
    if (choice < 6) {
      trail += "; tool " + std::to_string(choice);
      if (!Control(CMapEditor::kMapMode).IsWindowEnabled()) return;
      mfc::input::ClickCenter(Control(CMapEditor::kMapMode));
      if (!Between()) return;
      CWnd& button = Control(CMapEditor::kToolIds[choice]);
      if (!button.IsWindowVisible() || !editor->GetSelectedLayer()) return;
      mfc::input::ClickCenter(button);
      if (!Between()) return;
      if (!editor->brushWindow.IsWindowVisible()) {
        mfc::input::ClickCenter(Control(CMapEditor::kBrushButton));
        if (!Between()) return;
      }
      if (editor->brushWindow.IsWindowVisible()) {
        if (!DragBrush()) return;
        if (!Between()) return;
      }
      if (!editor->GetSelectedLayer()) return;
      tool = editor->GetPaintTool();
      selected = ParseLayerItemName(editor->GetSelectedLayerText());
      std::tie(from, to) = Gesture(rng, Range(rng, 0, 12), mw, mh, gesture);
      if (tool == 1 || tool == 2) to = from;
    } else {
      trail += "; entity drag";
      if (!Control(CMapEditor::kEntityMode).IsWindowEnabled()) return;
      mfc::input::ClickCenter(Control(CMapEditor::kEntityMode));
      if (!Between()) return;
      MyMapLayer* layer = editor->GetSelectedLayer();
      if (!layer) return;
      std::tie(from, to) = Gesture(rng, Range(rng, 0, 12), mw, mh, gesture);
      if (!layer->Entities().empty()) {
        auto entity = layer->Entities().begin();
        std::advance(entity, Range(rng, 0, int(layer->Entities().size()) - 1));
        from = CPoint(entity->second.x, entity->second.y);
      }
    }
    trail += " " + gesture;
    FrameTheMap();
    before = TilesByLayer();
    const int keysBefore = keysInCommand;
    ++met[size_t(kKinds + choice)];
    // Besides the keys that fall anywhere, the gestures take in turn a Ctrl+Z after the press
    // and one after the first move.
    // A third of the gestures, two thirds of the paint drags, take no key inside: their cells
    // are checked (a key during a gesture makes other steps of it).
    size_t forced = gestureTurn++ % 3;
    if (tool == 0 && forced == 2) forced = 0;
    cleanGesture = forced == 0;
    inGesture = true;
    mfc::input::Press(editor->canvas, Framed(from.x, from.y));
    if (forced == 1) {
      Changed();
      if (!Key(false)) return;
    }
    bool going = Between();
    const int steps = (tool == 1 || tool == 2) ? 0 : 3;
    for (int s = 1; s <= steps && going; ++s) {
      mfc::input::Move(editor->canvas, Framed(from.x + (to.x - from.x) * s / steps, from.y + (to.y - from.y) * s / steps));
      if (s == 1 && forced == 2) {
        Changed();
        if (!Key(false)) return;
      }
      going = Between();
    }
    mfc::input::Release(editor->canvas, Framed(to.x, to.y));
    inGesture = false;
    cleanGesture = false;
    if (!going || !Between()) return;
    if (tool < 0 || keysInCommand != keysBefore) return;
    if (tool == 0) {
      PaintExactly(before, selected, from, to, steps);
      return;
    }
    const Content after = TilesByLayer();
    for (const auto& [name, tiles] : after) {
      const auto was = before.find(name);
      const Tiles old = was == before.end() ? Tiles{} : was->second;
      const bool looping = editor->editedMap.layers.at(name).LayerType == kLoopingLayer;
      const auto content = [looping](const Tiles& t, int32_t key) -> int64_t {
        const auto found = t.find(key);
        if (found == t.end() || (!looping && found->second == 0)) return -1;
        return found->second;
      };
      std::set<int32_t> cells;
      for (const auto& [key, value] : old) cells.insert(key);
      for (const auto& [key, value] : tiles) cells.insert(key);
      const int32_t bw = std::max(editor->canvas.view.brushW, 1), bh = std::max(editor->canvas.view.brushH, 1);
      for (const int32_t key : cells) {
        if (content(old, key) == content(tiles, key)) continue;
        const int32_t x = key & 0xFFFF, y = int32_t(uint32_t(key) >> 16);
        if (name != selected) Fail("tool changed another layer at " + std::to_string(x) + "," + std::to_string(y));
        bool pointed = false;
        if (tool == 1 || tool == 2) {
          pointed = content(old, key) == content(old, int32_t(uint32_t(from.y) << 16 | uint32_t(from.x)));
        } else {
          const int32_t grow = (tool == 0 || tool == 5) ? 1 : 0;
          pointed = x >= std::min(from.x, to.x) - grow * bw && x <= std::max(from.x, to.x) + grow * bw &&
                    y >= std::min(from.y, to.y) - grow * bh && y <= std::max(from.y, to.y) + grow * bh;
        }
        if (!pointed) Fail("tool " + std::to_string(tool) + " changed cell " + std::to_string(x) + "," + std::to_string(y));
      }
    }
  }

  // A brush rectangle dragged out in the brush window, of every size its grid offers in turn
  // (read from the window's view: its columns and rows of tile-set cells), every other one from
  // tile-set cell (0, 0), whose cells erase. False when the window did not take it.
  bool DragBrush() {
    const CanvasView& v = editor->brushWindow.view;
    const int cols = std::max(v.columns, 1), rows = std::max((v.tileCount + cols - 1) / cols, 1);
    const int size = int(brushTurn++ % size_t(cols * rows));
    const int w = size % cols + 1, h = size / cols + 1;
    const bool corner = brushTurn % 2 == 0;
    const int x = corner ? 0 : Range(rng, 0, cols - w), y = corner ? 0 : Range(rng, 0, rows - h);
    const int px = int(16 * v.scale);
    const auto at = [px](int cx, int cy) { return CPoint(cx * px + px / 2, cy * px + px / 2); };
    trail += " brush " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
             std::to_string(h);
    mfc::input::Drag(editor->brushWindow, at(x, y), at(x + w - 1, y + h - 1), 2);
    if (v.selX != x || v.selY != y || v.selW != w || v.selH != h) {
      Fail("the brush window took " + std::to_string(v.selX) + "," + std::to_string(v.selY) + " " +
           std::to_string(v.selW) + "x" + std::to_string(v.selH));
      return false;
    }
    ++brushSizes[{w, h}];
    return true;
  }

  // The paint tool changes exactly the cells it was pointed at: worked out from the gesture (the
  // cells the mouse passed: the press, then `steps` moves to `to`, joined by straight lines of
  // cells) and the brush (its rectangle in the tile set): each cell of the lines takes a stamp of
  // the brush snapped to whole brush steps from the press, cell (j, i) of a stamp the brush's
  // cell (selX + j, selY + i), inside the map only; tile-set cell (0, 0) leaves the cell empty
  // but on a looping layer. Every such cell holds its value; no other cell of any layer changed.
  void PaintExactly(const Content& before, const std::wstring& selected, CPoint from, CPoint to, int steps) {
    const CanvasView& brush = editor->brushWindow.view;
    const int32_t bx = brush.selX, by = brush.selY, bw = std::max(brush.selW, 1), bh = std::max(brush.selH, 1);
    const MapBounds bounds = editor->editedMap.Bounds();
    const auto found = editor->editedMap.layers.find(selected);
    std::map<int32_t, int64_t> expected;  // cell -> its content (-1: empty)
    ++paintsChecked;
    erasingPaints += bx == 0 && by == 0 && bw * bh > 1;
    if (found != editor->editedMap.layers.end() && found->second.Visiable) {
      const bool looping = found->second.LayerType == kLoopingLayer;
      const auto floorMod = [](int64_t d, int64_t m) { return ((d % m) + m) % m; };
      const auto stamp = [&](int64_t cx, int64_t cy) {
        const int64_t sx = cx - floorMod(cx - from.x, bw), sy = cy - floorMod(cy - from.y, bh);
        for (int32_t i = 0; i < bh; ++i)
          for (int32_t j = 0; j < bw; ++j) {
            if (!bounds.Holds(sx + j, sy + i)) continue;
            const int32_t value = int32_t(uint32_t(by + i) << 16 | uint32_t(bx + j));
            expected[int32_t(uint32_t(sy + i) << 16 | uint32_t(sx + j))] = value == 0 && !looping ? -1 : value;
          }
      };
      std::vector<CPoint> passed = {from};
      for (int s = 1; s <= steps; ++s)
        passed.emplace_back(from.x + (to.x - from.x) * s / steps, from.y + (to.y - from.y) * s / steps);
      stamp(from.x, from.y);
      for (size_t k = 1; k < passed.size(); ++k) {
        // The straight line of cells from one passed cell to the next.
        int64_t x = passed[k - 1].x, y = passed[k - 1].y;
        const int64_t x1 = passed[k].x, y1 = passed[k].y;
        const int64_t dx = std::abs(x1 - x), dy = -std::abs(y1 - y), sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        int64_t error = dx + dy;
        while (x != x1 || y != y1) {
          const int64_t twice = 2 * error;
          if (twice >= dy) {
            error += dy;
            x += sx;
          }
          if (twice <= dx) {
            error += dx;
            y += sy;
          }
          stamp(x, y);
        }
      }
    }
    for (const auto& [name, layer] : editor->editedMap.layers) {
      const bool looping = layer.LayerType == kLoopingLayer;
      const auto content = [looping](const Tiles& t, int32_t key) -> int64_t {
        const auto it = t.find(key);
        if (it == t.end() || (!looping && it->second == 0)) return -1;
        return it->second;
      };
      const Tiles now = TilesOf(layer.Tiles());
      const auto was = before.find(name);
      const Tiles old = was == before.end() ? Tiles{} : was->second;
      std::set<int32_t> cells;
      for (const auto& [key, value] : old) cells.insert(key);
      for (const auto& [key, value] : now) cells.insert(key);
      if (name == selected)
        for (const auto& [key, value] : expected) cells.insert(key);
      for (const int32_t key : cells) {
        const bool pointed = name == selected && expected.count(key) > 0;
        const int64_t want = pointed ? expected.at(key) : content(old, key);
        if (content(now, key) == want) continue;
        Fail("the paint tool " + std::string(pointed ? "missed" : "changed") + " cell " + std::to_string(key & 0xFFFF) +
             "," + std::to_string(uint32_t(key) >> 16) + " of layer " + win32::WideToUtf8(name) + ": it holds " +
             std::to_string(content(now, key)) + ", " + std::to_string(want) + " expected (-1: empty)");
        return;
      }
    }
  }

  // The map file as the editor writes it, by the text: the file numbers its entities anew, the
  // document keeps their keys; a setting of -0 is the value 0. Empty: the file does not read.
  static std::wstring Values(std::wstring text) {
    for (size_t pos = text.find(L"=\"-0\""); pos != std::wstring::npos; pos = text.find(L"=\"-0\"", pos))
      text.erase(pos + 2, 1);
    return text;
  }
  static std::wstring FileText(const std::wstring& name) {
    MyMap onDisk;
    MapDocument reader;
    win32::MessageBoxCapture quiet;
    return reader.ReadMap(L"./data/map/" + name + L".pxm", onDisk) ? Values(MapDocument::BuildMapXml(onDisk))
                                                                    : std::wstring();
  }
  bool CaptionTrue(const std::wstring& file, const char* when) {
    const std::wstring onDisk = FileText(file);
    const bool saved = !onDisk.empty() && onDisk == Values(Xml());
    if (Caption().find(saved ? L"(已保存)" : L"(未保存)") != std::wstring::npos) return true;
    Fail(std::string("the caption's saved state is wrong ") + when + ": " + win32::WideToUtf8(Caption()));
    return false;
  }

  void RunMember(size_t index, size_t& deep, size_t& openNo, size_t& commands);
};

void MapCommandSweep::RunMember(size_t index, size_t& deep, size_t& openNo, size_t& commandCount) {
  const int32_t w = Range(rng, 8, 22), h = Range(rng, 6, 14);
  const std::wstring file = L"s" + std::to_wstring(index);
  {
    const std::vector<uint8_t> payload = PackedXmlFile::PayloadOfText(MapText(rng, w, h));
    std::vector<uint8_t> packed;
    ASSERT_TRUE(PackPayload(payload.data(), payload.size(), packed));
    std::ofstream(win32::NativePath(L"./data/map/" + file + L".pxm"), std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
    WriteText(L"./data/map/" + file + L".lua", "");
  }
  MyMap opening;
  {
    MapDocument reader;
    ASSERT_TRUE(reader.ReadMap(L"./data/map/" + file + L".pxm", opening));
  }
  const std::wstring openingXml = MapDocument::BuildMapXml(opening);
  maps.Start(openingXml);
  made = 0;
  popupTurns.clear();
  turnBase = index;
  listTurn = index;
  gestureTurn = index;
  brushTurn = index;
  layerFieldTurn = index;
  kindTurns.clear();
  const win32::MsgAnswer openAnswer = Range(rng, 0, 2) ? win32::MsgAnswer::Yes : win32::MsgAnswer::No;
  openNo += openAnswer == win32::MsgAnswer::No;
  trail = " opened " + win32::WideToUtf8(file) + (openAnswer == win32::MsgAnswer::Yes ? " (cut)" : " (kept)");
  {
    win32::MessageBoxCapture local(openAnswer);
    editor->SendMessage(WM_COMMAND, kCmdRefreshMapList);
    DoubleClickItem(editor->mapList, file);
    ASSERT_EQ(editor->loadedName, file);
  }
  stepCounted = false;
  Changed();
  // Most members take nine commands, five kinds with a canvas gesture between each two; every
  // fourth goes on to 16 to 26, seven in eight of them gestures, past the undo limits.
  const bool long_ = index % 4 == 3;
  const int length = long_ ? Range(rng, 16, 26) : 9;
  deep += long_;
  const int failuresAtStart = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  const auto failing = [failuresAtStart] {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failuresAtStart;
  };
  for (int k = 0; k < length && !failing(); ++k) {
    const Content before = TilesByLayer();
    const size_t entitiesBefore = EntityCount();
    std::map<std::wstring, int32_t> kinds;
    for (const auto& [name, layer] : editor->editedMap.layers) kinds[name] = layer.LayerType;
    const win32::MsgAnswer answer = Range(rng, 0, 2) ? win32::MsgAnswer::Yes : win32::MsgAnswer::No;
    win32::MessageBoxCapture local(answer);
    keysInCommand = 0;
    stepCounted = false;
    {
      mfc::TestResponder answers;
      answers.onFailure = [this](const std::string& unscripted) { Fail("unscripted: " + unscripted); };
      ScriptDialogs(answers);
      const bool stratified = k < 9;
      if (stratified ? k % 2 == 1 : Range(rng, 0, 7) != 0) {
        CanvasGesture(stratified ? int((index + size_t(k) / 2) % 7) : Range(rng, 0, 6));
      } else {
        const int first = stratified ? int((5 * index + size_t(k) / 2) % kKinds) : Range(rng, 0, kKinds - 1);
        // A kind with no live control now gives its turn to the next.
        for (int tries = 0; tries < kKinds; ++tries) {
          const int kind = (first + tries) % kKinds;
          if (Command(Kind(kind))) {
            ++met[size_t(kind)];
            break;
          }
        }
      }
      ++commandCount;
    }
    if (failing()) break;
    const Content after = TilesByLayer();
    const MapBounds bounds = editor->editedMap.Bounds();
    // Nothing outside the map but what the file held there.
    bool fileOutside = false;
    for (const auto& [name, layer] : editor->editedMap.layers) {
      const auto opened = opening.layers.find(name);
      for (const auto& [key, value] : layer.Tiles()) {
        if (bounds.Holds(key & 0xFFFF, uint32_t(key) >> 16)) continue;
        const bool held = opened != opening.layers.end() && opened->second.Tiles().count(key) &&
                          opened->second.Tiles().at(key) == value;
        fileOutside |= held;
        if (!held)
          Fail("tile outside the map on " + win32::WideToUtf8(name) + " at " + std::to_string(key & 0xFFFF) + "," +
               std::to_string(uint32_t(key) >> 16));
      }
      for (const auto& [key, entity] : layer.Entities()) {
        if (bounds.Holds(entity.x, entity.y)) continue;
        bool held = false;
        if (opened != opening.layers.end())
          for (const auto& [k2, e] : opened->second.Entities()) held |= e.x == entity.x && e.y == entity.y;
        fileOutside |= held;
        if (!held)
          Fail("entity outside the map on " + win32::WideToUtf8(name) + " at " + std::to_string(entity.x) + "," +
               std::to_string(entity.y));
      }
    }
    if (keysInCommand == 0) {
      // No layer changes its kind but the one edited (the one selected when the command ends: a
      // click on a layer's row selects it first), unless a box named it first.
      const std::wstring edited = ParseLayerItemName(editor->GetSelectedLayerText());
      for (const auto& [name, layer] : editor->editedMap.layers) {
        const auto was = kinds.find(name);
        if (was == kinds.end() || was->second == layer.LayerType || name == edited) continue;
        bool named = false;
        // A box names the layer and the kinds (a size box that names its cells does not).
        for (const auto& box : local.Boxes())
          named |= box.text.find(L"图层" + name) != std::wstring::npos && box.text.find(L"主层") != std::wstring::npos;
        if (!named)
          Fail("layer " + win32::WideToUtf8(name) + " changed its kind from " + std::to_string(was->second) + " to " +
               std::to_string(layer.LayerType) + " without a word");
      }
      // What the boxes answered Yes named (a cut, and a looping layer's cells of picture cell
      // (0, 0) when it becomes another kind) is what went.
      size_t namedTiles = 0, namedEntities = 0;
      std::wstring namedText;
      for (const auto& box : local.Boxes()) {
        if ((box.caption != L"缩小地图" && box.caption != L"编辑图层属性") || answer != win32::MsgAnswer::Yes)
          continue;
        namedText += box.text;
        for (size_t pos = box.text.find(L"：", box.text.find(L"\n")); pos != std::wstring::npos;
             pos = box.text.find(L"：", pos + 1)) {
          size_t t = 0, e = 0;
          if (std::swscanf(box.text.c_str() + pos + 1, L"%zu个图块、%zu个实体", &t, &e) == 2) {
            namedTiles += t;
            namedEntities += e;
          }
        }
      }
      if (!namedText.empty()) {
        size_t tilesBefore = 0, tilesAfter = 0;
        for (const auto& [name, t] : before) tilesBefore += t.size();
        for (const auto& [name, t] : after) tilesAfter += t.size();
        if (tilesBefore - tilesAfter != namedTiles || entitiesBefore - EntityCount() != namedEntities)
          Fail("the box's counts are not what went: " + win32::WideToUtf8(namedText));
      }
    }
    CaptionTrue(file, "after the command");
    // Now and then saved: the map reads in the game without a box.
    if (Range(rng, 0, 2) == 0 && !failing()) {
      MapFile game;
      SaveAndReadBackQuietly(file, game, fileOutside);
      trail += "; Ctrl+S";
      CaptionTrue(file, "after Ctrl+S");
    }
  }
  if (!failing()) {
    // Each Ctrl+Z gives a map before, back along the member's maps, and as far as the opening
    // map while no limit let a step go; redoing them gives the last.
    const std::wstring last = Xml();
    int undone = 0;
    trail += "; undo all";
    while (MenuEnabled(*editor, kCmdMapUndo) && undone < 80 && !failing()) {
      if (!Key(false)) break;
      ++undone;
      CaptionTrue(file, "after Ctrl+Z");
    }
    if (!failing() && made <= MapDocument::kMapStepLimit && Xml() != openingXml)
      Fail("after " + std::to_string(undone) + " undos:\n" + win32::WideToUtf8(Xml()) + "\nopening:\n" +
           win32::WideToUtf8(openingXml));
    for (int i = 0; i < undone && !failing(); ++i) mfc::input::TypeKey(editor->canvas, 'Y', FCONTROL);
    if (!failing() && Xml() != last) Fail("after " + std::to_string(undone) + " redos the map is not the last");
    CaptionTrue(file, "after the redos");
  }
  // Closed by Ctrl+W, the question to save answered Yes or No; Yes writes the map.
  const win32::MsgAnswer answer = Range(rng, 0, 1) ? win32::MsgAnswer::Yes : win32::MsgAnswer::No;
  const std::wstring lastXml = Xml(), onDisk = FileText(file);
  win32::MessageBoxCapture local(answer);
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'W', FCONTROL);
  if (!failing() && FileText(file) != Values(answer == win32::MsgAnswer::Yes ? lastXml : onDisk))
    Fail("the map closed was saved wrongly");
}

TEST_F(MapCommandSweep, EveryControlOfTheWindowKeepsTheUndoOrder) {
  seed = sweep::Seed(105);
  const size_t members = sweep::Count(16, 4);
  const std::string only = sweep::Only();
  size_t deep = 0, openNo = 0, commandCount = 0, ran = 0;
  std::vector<std::string> failed;
  sweep::Run sweepRun("map commands");
  for (size_t member = 0; member < members; ++member) {
    memberName = "s" + std::to_string(member);
    if (!sweepRun.Take(memberName)) continue;
    // Each member on a window of its own, its inputs from the seed and its own number, so that it
    // runs alone as in the whole run.
    rng.seed(seed * 2654435761u + uint32_t(member));
    if (ran > 0) {
      editor.reset();
      editor = Make();
      editor->ShowWindow(SW_SHOW);
      mfc::ProcessEvents();
    }
    ++ran;
    const int before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    {
      // Every failure inside the member, the helpers' own included, names it.
      SCOPED_TRACE(sweep::Member(memberName, seed));
      RunMember(member, deep, openNo, commandCount);
      if (!editor->loadedName.empty()) {
        win32::MessageBoxCapture quiet(win32::MsgAnswer::No);
        editor->SendMessage(WM_COMMAND, kCmdMapClose);
      }
    }
    if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > before) {
      failed.push_back(memberName);
      sweepRun.Failed(memberName);
      ADD_FAILURE() << sweep::Member(memberName, seed) << " failed; its commands:" << trail;
    }
  }
  sweepRun.Finish();
  std::string failing, kinds;
  for (const std::string& name : failed) failing += " " + name;
  for (int kind = 0; kind < kKinds + 7; ++kind) {
    kinds += std::string(kind ? ", " : "") +
             (kind < kKinds ? kKindNames[kind] : kind < kKinds + 6 ? "tool " + std::to_string(kind - kKinds) : "entity drag") +
             " " + std::to_string(met[size_t(kind)]);
    // The stratified run meets every kind of control and every tool.
    if (only.empty() && std::getenv("TAZZO_SWEEP_COUNT") == nullptr) {
      EXPECT_GT(met[size_t(kind)], 0u) << kinds;
    }
  }
  EXPECT_TRUE(failed.empty()) << "failing members (replay one with TAZZO_SWEEP_MEMBER=<name>):" << failing;
  std::string sizes;
  for (const auto& [size, n] : brushSizes)
    sizes += " " + std::to_string(size.first) + "x" + std::to_string(size.second) + ":" + std::to_string(n);
  std::printf("map command sweep: seed %u, %zu members (%zu past the undo limits, %zu kept at opening), %zu "
              "commands, %zu input events, %zu Ctrl+Z/Ctrl+Y (%zu inside a gesture); met: %s; brushes:%s; paint drags "
              "checked cell by cell: %zu (%zu with a wider brush that erases); layer dialogs: %zu, names typed over: %zu\n",
              seed, ran, deep, openNo, commandCount, events, keys, keysInGestures, kinds.c_str(), sizes.c_str(),
              paintsChecked, erasingPaints, layerDialogs, renames);
}

}  // namespace

// A map whose main layer holds more tiles than the map has cells (30 on a 6 x 4 map, six of them
// right of it), opened with the cut declined and saved by Ctrl+S: the box said the game ignores
// them, and the game's reader takes the room, leaving the six out with one warning naming them.
TEST_F(MapEditorInputTest, AMapSavedWithTheCutDeclinedIsAMapTheGameReads) {
  std::wstring text = L"<Pxm MapName=\"o\" MapW=\"6\" MapH=\"4\"><Layer Visiable=\"true\" Name=\"main\" "
                      L"PxaName=\"cave\" LayerType=\"0\" Order=\"100\">";
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) text += win32::FormatWide(L"<ID pxmX=\"%d\" pxmY=\"%d\" pxaX=\"1\"/>", x, y);
  for (int x = 6; x < 12; ++x) text += win32::FormatWide(L"<ID pxmX=\"%d\" pxmY=\"0\" pxaX=\"2\"/>", x);
  const std::vector<uint8_t> payload = PackedXmlFile::PayloadOfText(text + L"</Layer></Pxm>");
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PackPayload(payload.data(), payload.size(), packed));
  std::ofstream("data/map/wide.pxm", std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
  editor->SendMessage(WM_COMMAND, kCmdRefreshMapList);
  boxes.QueueAnswer(win32::MsgAnswer::No);
  DoubleClickItem(editor->mapList, L"wide");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find(L"游戏载入时将忽略：\n图层main：6个图块、0个实体"), std::wstring::npos)
      << win32::WideToUtf8(boxes.Boxes()[0].text);
  ASSERT_EQ(editor->editedMap.layers.at(L"main").Tiles().size(), 30u);
  // A change, so that the save is the editor's own writing.
  SelectLayer(*editor, L"0.main");
  editor->SendMessage(WM_COMMAND, kCmdToggleLayerVisible);
  const std::string before = ReadText(L"./data/map/wide.pxm");
  MapFile saved;
  SaveAndReadBackQuietly(L"wide", saved, true);
  EXPECT_NE(ReadText(L"./data/map/wide.pxm"), before);
  const MapReadResult read = ReadMapFile(L"./data/map/wide.pxm", saved);
  ASSERT_TRUE(read.ok()) << read.detail;
  EXPECT_EQ(read.warnings, std::vector<std::wstring>{L"图层main有6个图块超出地图范围（6×4），已忽略"});
  ASSERT_EQ(saved.layers.size(), 1u);
  EXPECT_EQ(saved.layers[0].gridWidth, 6);
  EXPECT_EQ(saved.layers[0].gridHeight, 4);
}

// Smaller slips, by the user's keys and mouse: a script deleted on its own is written back by
// Ctrl+S; a negative width or height in the map's properties is refused as no size, not as a
// size over 65535.
TEST_F(MapEditorInputTest, CtrlSWritesBackALoneDeletedScriptAndNegativeSizesAreNoSizes) {
  MakeMapInMapMode(L"lone", L"10", L"5");
  ASSERT_TRUE(fs::exists("data/map/lone.lua"));
  fs::remove("data/map/lone.lua");
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'S', FCONTROL);
  EXPECT_TRUE(fs::exists("data/map/lone.lua"));
  EXPECT_TRUE(fs::exists("data/map/lone.pxm"));

  struct Case {
    const wchar_t *width, *height, *text;
  } cases[] = {
      {L"-5", L"5", L"地图宽度必须大于0"},
      {L"10", L"-1", L"地图高度必须大于0"},
      {L"-70000", L"5", L"地图宽度必须大于0"},
  };
  for (const Case& c : cases) {
    boxes.Clear();
    responder.ScriptDialog(kNewMapDialogId, [&c](CDialog& d) {
      TypeInto(static_cast<CNewMap&>(d).widthEdit, c.width);
      TypeInto(static_cast<CNewMap&>(d).heightEdit, c.height);
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
      EXPECT_TRUE(d.IsModalRunning());
      mfc::input::ClickCenter(*d.GetDlgItem(IDCANCEL));
    });
    RightClickList(editor->mapList, L"lone", kCmdMapProperties);
    ASSERT_EQ(boxes.Boxes().size(), 1u) << win32::WideToUtf8(c.width);
    EXPECT_EQ(boxes.Boxes()[0].text, c.text);
    EXPECT_EQ(editor->editedMap.MapW, 10);
    EXPECT_EQ(editor->editedMap.MapH, 5);
  }
}

// What a shift without looping and a looping layer turned into a background drop is named first
// in a box worded as the cut's: No changes nothing; Yes drops it, and one Ctrl+Z brings it back.
TEST_F(MapEditorInputTest, AShiftWithoutLoopingAndALoopingLayerMadeBackgroundNameWhatTheyDrop) {
  MakeMapInMapMode(L"drop", L"10", L"5");
  ScriptLayer([](CNewLayer& d) {
    mfc::UserTypeText(d.Edit(CNewLayer::kNameEdit), L"loop");
    ChooseTileSet(d, L"cave");
    mfc::ClickButton(*d.GetDlgItem(CNewLayer::kLoopRadio));
  });
  editor->SendMessage(WM_COMMAND, kCmdAddLayer);
  MyMapLayer& main = editor->editedMap.layers.at(L"main");
  MyMapLayer& loop = editor->editedMap.layers.at(L"loop");
  // Main: columns 7, 8 and 9 of row 2 leave the map when shifted 3 right; the looping layer does
  // not move, and holds two tiles of picture cell (0, 0) and one of another.
  const Tiles mainTiles{{2 << 16 | 1, 1}, {2 << 16 | 7, 1}, {2 << 16 | 8, 1}, {2 << 16 | 9, 1}};
  const Tiles loopTiles{{0 << 16 | 0, 0}, {1 << 16 | 3, 0}, {1 << 16 | 4, 2}};
  for (const auto& [key, value] : mainTiles) main.Tiles()[key] = value;
  for (const auto& [key, value] : loopTiles) loop.Tiles()[key] = value;

  for (const win32::MsgAnswer answer : {win32::MsgAnswer::No, win32::MsgAnswer::Yes}) {
    boxes.Clear();
    boxes.QueueAnswer(answer);
    responder.ScriptDialog(kMoveMapDialogId, [](CDialog& d) {
      TypeInto(static_cast<CMoveMap&>(d).xEdit, L"3");
      if (d.IsDlgButtonChecked(CMoveMap::kWrapCheck) == BST_CHECKED)
        mfc::ClickButton(*d.GetDlgItem(CMoveMap::kWrapCheck));
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
    });
    editor->SendMessage(WM_COMMAND, kCmdShiftMap);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"平移地图");
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"平移后超出地图范围（10×5）的内容将被删除：\n图层main：3个图块、0个实体\n可以撤销(Ctrl+Z)。是否继续？");
    EXPECT_EQ(boxes.Boxes()[0].buttons, win32::MsgButtons::YesNo);
    EXPECT_EQ(TilesOf(editor->editedMap.layers.at(L"main").Tiles()),
              answer == win32::MsgAnswer::No ? mainTiles : (Tiles{{2 << 16 | 4, 1}}));
  }
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(TilesOf(editor->editedMap.layers.at(L"main").Tiles()), mainTiles);

  for (const win32::MsgAnswer answer : {win32::MsgAnswer::No, win32::MsgAnswer::Yes}) {
    boxes.Clear();
    boxes.QueueAnswer(answer);
    SelectLayer(*editor, L"1.loop");
    ScriptLayer([](CNewLayer& d) { mfc::ClickButton(*d.GetDlgItem(CNewLayer::kBackgroundRadio)); });
    editor->SendMessage(WM_COMMAND, kCmdEditLayer);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"编辑图层属性");
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"循环层改为其他类型后，显示图块(0,0)的格子将被删除：\n图层loop：2个图块、0个实体\n可以撤销(Ctrl+Z)。是否继续？");
    const MyMapLayer& now = editor->editedMap.layers.at(L"loop");
    const bool no = answer == win32::MsgAnswer::No;
    EXPECT_EQ(now.LayerType, no ? kLoopingLayer : kParallaxLayer);
    EXPECT_EQ(TilesOf(now.Tiles()), no ? loopTiles : (Tiles{{1 << 16 | 4, 2}}));
  }
  PointAt(editor->canvas);
  mfc::input::TypeKey(editor->canvas, 'Z', FCONTROL);
  EXPECT_EQ(editor->editedMap.layers.at(L"loop").LayerType, kLoopingLayer);
  EXPECT_EQ(TilesOf(editor->editedMap.layers.at(L"loop").Tiles()), loopTiles);
}

// The map shift and the wall re-tiling: the work on a map's layers as tables, then the commands
// through the map editor window with their dialogs, refusals and undo steps.
#include "editor/map/move_map.h"
#include "editor/map/my_map.h"
#include "editor/map/wall_adjust.h"
#include "tests/map_window/editor_fixture.h"

namespace {

// Packs a cell into one int: y in the high 16 bits, x masked to the low 16, so (39, 4) gives
// 0x00040027 and an x of -1 gives 0xFFFF in the low half. The shift is done unsigned so that a
// negative y is well defined. The tests use the same packing for a map position (the key of
// Tiles()) and for a tile-set cell (the value stored there).
int32_t MapToolsTransformKey(int32_t x, int32_t y) { return int32_t(uint32_t(y) << 16 | (uint32_t(x) & 0xFFFF)); }

// Stands for a map cell in some tables and a tile-set cell in others. The defaulted comparison is
// what lets EXPECT_EQ compare two of them.
struct MapToolsTransformCell {
  int32_t x, y;
  bool operator==(const MapToolsTransformCell&) const = default;
};

// One tile (value 0x00070003) and one entity on a one-layer map; where they are after the shift.
struct ShiftCase {
  const char* what;
  int32_t mapW, mapH;
  int32_t shiftX, shiftY;
  bool wrap;
  MapToolsTransformCell from;
  std::optional<MapToolsTransformCell> tileTo;  // nullopt: dropped
  // Not optional, unlike tileTo: an entity survives every shift, and without wrapping it is held
  // at the map's edge.
  MapToolsTransformCell entityTo;
};

TEST(ShiftMapLayers, MovesTilesAndEntitiesByTheTable) {
  // Wrapping is a true modulo on each axis: 38 + 3 = 41 lands on column 1 of 40, and 2 - 30 = -28
  // lands on row 18 of 23. Without wrapping, 37 + 5 = 42 is past column 39, so the tile goes and
  // the entity stops at 39. An axis of size 0 cannot be wrapped and is only shifted: 3 - 4 = -1
  // leaves a tile at 0xFFFF in its 16-bit key, while the entity is held at 0.
  const ShiftCase cases[] = {
      {"left with wrapping: column 0 comes back at 39", 40, 23, -1, 0, true, {0, 4}, MapToolsTransformCell{39, 4}, {39, 4}},
      {"right with wrapping past the edge", 40, 23, 3, 0, true, {38, 4}, MapToolsTransformCell{1, 4}, {1, 4}},
      {"up and down wrap by the map's height", 40, 23, 0, -30, true, {5, 2}, MapToolsTransformCell{5, 18}, {5, 18}},
      {"right without wrapping: the last five columns' tiles drop, entities stand at the last column",
       40, 23, 5, 0, false, {37, 4}, std::nullopt, {39, 4}},
      {"down without wrapping past the bottom: entities stand at the last row", 40, 23, 0, 9, false,
       {6, 20}, std::nullopt, {6, 22}},
      {"right without wrapping inside the map", 40, 23, 5, 0, false, {34, 4}, MapToolsTransformCell{39, 4}, {39, 4}},
      {"left without wrapping: the first five columns' tiles drop, entities stand at 0", 40, 23, -5,
       0, false, {2, 4}, std::nullopt, {0, 4}},
      {"up without wrapping past the top", 40, 23, 0, -9, false, {6, 3}, std::nullopt, {6, 0}},
      {"wrapping on a map 0 wide only shifts that axis", 0, 23, 2, 25, true, {3, 1}, MapToolsTransformCell{5, 3}, {5, 3}},
      {"wrapping on a map 0 wide keeps a cell to 16 bits", 0, 0, -4, 0, true, {3, 1}, MapToolsTransformCell{0xFFFF, 1}, {0, 1}},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.what);
    MyMap map;
    map.MapW = c.mapW;
    map.MapH = c.mapH;
    MyMapLayer& layer = map.layers[L"main"];
    layer.Tiles()[MapToolsTransformKey(c.from.x, c.from.y)] = 0x00070003;
    EntityLoad entity;
    entity.x = c.from.x;
    entity.y = c.from.y;
    layer.Entities()[0] = entity;
    ShiftMapLayers(map, c.shiftX, c.shiftY, c.wrap, false);
    if (c.tileTo) {
      // One tile in all also shows that the old cell was emptied. It has to be an ASSERT, because
      // the next lines dereference begin().
      ASSERT_EQ(layer.Tiles().size(), 1u);
      EXPECT_EQ(layer.Tiles().begin()->first, MapToolsTransformKey(c.tileTo->x, c.tileTo->y));
      EXPECT_EQ(layer.Tiles().begin()->second, 0x00070003);
    } else {
      EXPECT_TRUE(layer.Tiles().empty());
    }
    ASSERT_EQ(layer.Entities().size(), 1u);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((MapToolsTransformCell{layer.Entities().at(0).x, layer.Entities().at(0).y}), c.entityTo);
    EXPECT_TRUE(layer.dataSet.undoOrder.empty());  // the caller's one step of the map
    EXPECT_FALSE(layer.dataSet.stepOpen);
  }
}

// The shift takes no step of the layers (the editor records it as one step of the map); a step
// left open before it is closed, so nothing later folds into it.
TEST(ShiftMapLayers, TakesNoLayerStepAndClosesAnOpenOne) {
  MyMap map;
  map.MapW = 10;
  map.MapH = 10;
  MyMapLayer& layer = map.layers[L"main"];
  layer.Tiles()[MapToolsTransformKey(1, 1)] = 5;
  EntityLoad entity;
  entity.x = 1;
  entity.y = 1;
  layer.Entities()[0] = entity;
  // The step has to be pushed before eid is changed, so that it holds the entities as they were
  // and Undo has an empty eid to return to.
  layer.dataSet.PushUndo(MyMapLayer::kEntityPart);  // a field edit still open
  layer.Entities()[0].eid = L"door";
  ShiftMapLayers(map, 2, 0, false, false);
  EXPECT_EQ(layer.Tiles().count(MapToolsTransformKey(3, 1)), 1u);
  EXPECT_EQ(layer.Entities().at(0).x, 3);
  EXPECT_FALSE(layer.dataSet.stepOpen);
  // The count stays at one: the shift neither adds a step nor discards the one it closes.
  ASSERT_EQ(layer.dataSet.undoOrder.size(), 1u);  // the field edit's
  layer.dataSet.Undo();
  EXPECT_EQ(layer.Entities().at(0).eid, L"");
}

// One row of the re-tiling table: a map cell, the offsets, and the tile-set cell expected there
// for the block at (4, 6), 2 wide and 3 high.
struct RetileCase {
  const char* what;
  int32_t offsetX, offsetY;
  MapToolsTransformCell cell;
  MapToolsTransformCell tile;  // the tile-set cell it shows afterwards
};

// A 2 x 3 block at tile-set cell (4, 6): every cell drawn with a tile of it shows the tile its
// position (plus the offsets) picks, column (4 + (x + ox) mod 2), row (6 + (y + oy) mod 3).
TEST(RetileWall, PicksTheBlocksTileByPosition) {
  // The remainder must not be negative. For y = 0 with an offset of -7, -7 mod 3 has to be 2,
  // giving row 8; C++'s own % gives -1, which would pick row 5, above the block. In the same way x
  // = 0 with an offset of -3 gives 1, so column 5. A plain positive row: cell (6, 9) gives column
  // 4 + 0 and row 6 + 0.
  const RetileCase cases[] = {
      {"cell (5, 7)", 0, 0, {5, 7}, {5, 7}},
      {"cell (6, 9)", 0, 0, {6, 9}, {4, 6}},
      {"offsets move the pattern", 1, 1, {6, 9}, {5, 7}},
      {"a y offset of -7 stays inside the block", 0, -7, {5, 0}, {5, 8}},
      {"a y offset of -7 on row 1", 0, -7, {4, 1}, {4, 6}},
      {"a negative x offset too", -3, 0, {0, 2}, {5, 8}},
  };
  for (const RetileCase& c : cases) {
    SCOPED_TRACE(c.what);
    MyMapLayer layer;
    // No row of the table expects (4, 8), so each one proves that the tile was really rewritten.
    layer.Tiles()[MapToolsTransformKey(c.cell.x, c.cell.y)] = MapToolsTransformKey(4, 8);  // a tile of the block
    // The block covers columns 4 and 5, so column 6 is the first one outside it on the right.
    layer.Tiles()[MapToolsTransformKey(9, 9)] = MapToolsTransformKey(6, 6);                 // beside the block: kept
    ASSERT_TRUE(RetileWall(layer, 4, 6, 2, 3, c.offsetX, c.offsetY));
    EXPECT_EQ(layer.Tiles().at(MapToolsTransformKey(c.cell.x, c.cell.y)), MapToolsTransformKey(c.tile.x, c.tile.y));
    EXPECT_EQ(layer.Tiles().at(MapToolsTransformKey(9, 9)), MapToolsTransformKey(6, 6));
    EXPECT_EQ(layer.dataSet.undoOrder.size(), 1u);
  }
}

TEST(RetileWall, ALayerWithoutTheBlockTakesNoStep) {
  MyMapLayer layer;
  // Both tiles just miss the block: column 3 is one to the left of it, and row 9 is one below its
  // rows 6 to 8.
  layer.Tiles()[MapToolsTransformKey(1, 1)] = MapToolsTransformKey(3, 6);
  layer.Tiles()[MapToolsTransformKey(2, 1)] = MapToolsTransformKey(4, 9);
  EXPECT_FALSE(RetileWall(layer, 4, 6, 2, 3, 0, 0));
  EXPECT_TRUE(layer.dataSet.undoOrder.empty());
  EXPECT_EQ(layer.Tiles().at(MapToolsTransformKey(1, 1)), MapToolsTransformKey(3, 6));
}

// --- the commands ---------------------------------------------------------------------------------

class MapTransformCommand : public MapEditorTest {
 protected:
  // "room" with "main" (cave) and "bg" (moss, made a looping layer), each with a tile at column 0
  // and an entity at column 2 of row 1.
  std::unique_ptr<CMapEditor> MakeRoom() {
    auto editor = Make();
    MakeRoomWithTwoLayers(*editor);
    // Both layers get the same contents, so a difference after a command comes from the layer's
    // type or tile set. The cells are written directly rather than through editing commands, which
    // leaves the layers' undo lists empty for the tests that check them.
    for (auto& [name, layer] : editor->editedMap.layers) {
      layer.Tiles()[MapToolsTransformKey(0, 1)] = MapToolsTransformKey(1, 0);
      EntityLoad entity;
      entity.name = L"sys_walker";
      entity.x = 2;
      entity.y = 1;
      layer.Entities()[layer.nextEntityKey++] = entity;
    }
    editor->editedMap.layers.at(L"bg").LayerType = kLoopingLayer;
    return editor;
  }

  void ScriptShift(const std::wstring& x, const std::wstring& y, bool wrap, bool moveLoop) {
    // Captures by value, since the handler runs only after this function has returned and its
    // parameters are gone.
    responder.ScriptDialog(kMoveMapDialogId, [=](CDialog& d) {
      auto& m = static_cast<CMoveMap&>(d);
      // These defaults matter below: a click toggles a check box, so wrap is clicked only to turn
      // it off and the loop box only to turn it on.
      EXPECT_EQ(m.xEdit.GetWindowText(), L"0");
      EXPECT_EQ(m.IsDlgButtonChecked(CMoveMap::kWrapCheck), BST_CHECKED);
      EXPECT_EQ(m.IsDlgButtonChecked(CMoveMap::kMoveLoopCheck), BST_UNCHECKED);
      mfc::UserTypeText(m.xEdit, x);
      mfc::UserTypeText(m.yEdit, y);
      if (!wrap) mfc::ClickButton(*m.GetDlgItem(CMoveMap::kWrapCheck));
      if (moveLoop) mfc::ClickButton(*m.GetDlgItem(CMoveMap::kMoveLoopCheck));
      mfc::ClickButton(*m.GetDlgItem(IDOK));
      // If OK was refused the dialog is still running; cancelling it lets SendMessage return
      // instead of leaving the test stuck in the modal loop.
      if (m.IsModalRunning()) mfc::ClickButton(*m.GetDlgItem(IDCANCEL));
    });
  }
};

TEST_F(MapTransformCommand, LoopingLayersMoveOnlyWhenAsked) {
  for (const bool moveLoop : {false, true}) {
    SCOPED_TRACE(moveLoop);
    auto editor = MakeRoom();
    ScriptShift(L"-1", L"0", true, moveLoop);
    editor->SendMessage(WM_COMMAND, kCmdShiftMap);
    const MyMapLayer& main = editor->editedMap.layers.at(L"main");
    const MyMapLayer& bg = editor->editedMap.layers.at(L"bg");
    // Column 0 shifted by -1 wraps to the last column, 39.
    EXPECT_EQ(main.Tiles().count(MapToolsTransformKey(39, 1)), 1u);
    EXPECT_EQ(main.Entities().begin()->second.x, 1);
    // Without the check box the looping layer keeps its tile at column 0 and its entity at column
    // 2, while "main" moves in both rounds.
    EXPECT_EQ(bg.Tiles().count(moveLoop ? MapToolsTransformKey(39, 1) : MapToolsTransformKey(0, 1)), 1u);
    EXPECT_EQ(bg.Entities().begin()->second.x, moveLoop ? 1 : 2);
    EXPECT_FALSE(editor->document.IsSaved());
    EXPECT_TRUE(MenuEnabled(*editor, kCmdMapUndo));
    // The next round makes the room again, so the editor is destroyed first and then the files of
    // this one are removed.
    editor.reset();
    fs::remove("data/map/room.pxm");
    fs::remove("data/map/room.lua");
  }
}

// The shift is one step: one undo brings back the tiles and the entities, one redo shifts again.
TEST_F(MapTransformCommand, OneUndoTakesTheShiftBack) {
  auto editor = MakeRoom();
  ScriptShift(L"3", L"2", false, false);
  editor->SendMessage(WM_COMMAND, kCmdShiftMap);
  // Looks the layer up anew on every call, so the checks do not rely on a reference staying valid
  // across undo and redo.
  const auto main = [&editor]() -> const MyMapLayer& { return editor->editedMap.layers.at(L"main"); };
  // The shift by (3, 2) takes the tile from (0, 1) to (3, 3) and the entity from column 2 to
  // column 5.
  ASSERT_EQ(main().Tiles().count(MapToolsTransformKey(3, 3)), 1u);
  ASSERT_EQ(main().Entities().begin()->second.x, 5);
  editor->SendMessage(WM_COMMAND, kCmdMapUndo);
  EXPECT_EQ(main().Entities().begin()->second.x, 2);
  EXPECT_EQ(main().Tiles().count(MapToolsTransformKey(0, 1)), 1u);
  EXPECT_EQ(main().Tiles().count(MapToolsTransformKey(3, 3)), 0u);
  editor->SendMessage(WM_COMMAND, kCmdMapRedo);
  EXPECT_EQ(main().Entities().begin()->second.x, 5);
  EXPECT_EQ(main().Tiles().count(MapToolsTransformKey(3, 3)), 1u);
}

TEST_F(MapTransformCommand, AShiftOfNothingAndACancelChangeNothing) {
  auto editor = MakeRoom();
  ScriptShift(L"0", L"abc", true, false);  // text that is no number reads as 0
  editor->SendMessage(WM_COMMAND, kCmdShiftMap);
  responder.ScriptDialog(kMoveMapDialogId, [](CDialog& d) {
    mfc::UserTypeText(static_cast<CMoveMap&>(d).xEdit, L"4");
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  editor->SendMessage(WM_COMMAND, kCmdShiftMap);
  EXPECT_TRUE(editor->editedMap.layers.at(L"main").dataSet.undoOrder.empty());
  // The tile's place is checked as well, because a shift adds no step to a layer's own list and
  // the empty list alone would not show that nothing moved.
  EXPECT_EQ(editor->editedMap.layers.at(L"main").Tiles().count(MapToolsTransformKey(0, 1)), 1u);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MapTransformCommand, EmptyFieldsKeepTheDialogOpen) {
  auto editor = MakeRoom();
  std::vector<bool> stayedOpen;
  // Each field is emptied in turn with the other one filled, so each refusal has a single cause.
  // Capturing by reference is fine here: the dialog runs and ends inside the SendMessage below,
  // while these locals are alive.
  responder.ScriptDialog(kMoveMapDialogId, [&](CDialog& d) {
    auto& m = static_cast<CMoveMap&>(d);
    mfc::UserTypeText(m.xEdit, L"");
    mfc::ClickButton(*m.GetDlgItem(IDOK));
    stayedOpen.push_back(m.IsModalRunning());
    mfc::UserTypeText(m.xEdit, L"1");
    mfc::UserTypeText(m.yEdit, L"");
    mfc::ClickButton(*m.GetDlgItem(IDOK));
    stayedOpen.push_back(m.IsModalRunning());
    mfc::ClickButton(*m.GetDlgItem(IDCANCEL));
  });
  editor->SendMessage(WM_COMMAND, kCmdShiftMap);
  EXPECT_EQ(stayedOpen, (std::vector<bool>{true, true}));
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, L"未填写X");
  EXPECT_EQ(shown[1].text, L"未填写Y");
  EXPECT_EQ(shown[0].caption, L"Lumadex");
}

// The common refusals, in their order, each with nothing changed and no dialog.
TEST_F(MapTransformCommand, RefusalsComeInOrder) {
  struct Refusal {
    UINT command;
    int stage;  // 0: no map, 1: a map without layers, 2: layers but none selected
    const wchar_t* text;
    const wchar_t* caption;
  };
  // The shift has no row for stage 2: it works on the map's layers and needs none selected,
  // whereas the wall correction starts from the selected one.
  const Refusal refusals[] = {
      {kCmdShiftMap, 0, L"需要先载入地图来编辑", L"未载入地图"},
      {kCmdWallCorrection, 0, L"需要先载入地图来编辑", L"未载入地图"},
      {kCmdShiftMap, 1, L"至少需要创建一个图层来编辑", L"未创建图层"},
      {kCmdWallCorrection, 1, L"至少需要创建一个图层来编辑", L"未创建图层"},
      {kCmdWallCorrection, 2, L"未选择图层", L"意外的错误"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.stage);
    // The recorded boxes carry over from round to round; without this the count of one below would
    // fail from the second round on.
    boxes.Clear();
    auto editor = Make();
    if (r.stage >= 1) {
      // Stage and command together give every round its own map name, so no round meets a map made
      // by an earlier one.
      ScriptNewMap(L"room" + std::to_wstring(r.stage) + std::to_wstring(r.command));
      editor->SendMessage(WM_COMMAND, kCmdAddMap);
    }
    if (r.stage >= 2) {
      // The layer is put straight into the map and the list's selection is then cleared, which
      // gives a map that has a layer but no current one.
      editor->editedMap.layers[L"main"].PxaName = L"cave";
      editor->layerList.SetCurSel(-1);
    }
    editor->SendMessage(WM_COMMAND, r.command);
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, r.text);
    EXPECT_EQ(shown[0].caption, r.caption);
  }
}

// Over all layers the re-tiling takes only the layers of the selected layer's tile set.
TEST_F(MapTransformCommand, WallAdjustmentOverAllLayersKeepsToTheTileSet) {
  auto editor = MakeRoom();
  editor->editedMap.layers.at(L"bg").LayerType = kParallaxLayer;
  // Added before the loop below so that it gets the same tile as the other two. It shares "cave"
  // with "main", which is what brings it into the re-tiling; "bg" uses "moss".
  MyMapLayer& third = editor->editedMap.layers[L"third"];
  third.PxaName = L"cave";
  for (auto& [name, layer] : editor->editedMap.layers) layer.Tiles()[MapToolsTransformKey(5, 7)] = MapToolsTransformKey(4, 6);
  SelectLayer(*editor, L"0.main");
  CanvasView& brush = editor->brushWindow.view;
  // The selection is in tile-set cells: column 4, row 6, 2 wide and 3 high. The dialog shows its
  // size and the command re-tiles with it as the block.
  brush.selX = 4, brush.selY = 6, brush.selW = 2, brush.selH = 3;
  std::wstring shownSize;
  responder.ScriptDialog(kWallAdjustDialogId, [&](CDialog& d) {
    auto& w = static_cast<CWallAdjust&>(d);
    shownSize = w.widthEdit.GetWindowText() + L"x" + w.heightEdit.GetWindowText();
    EXPECT_EQ(w.IsDlgButtonChecked(CWallAdjust::kLayerRadio), BST_CHECKED);
    EXPECT_EQ(w.offsetYEdit.GetWindowText(), L"0");
    mfc::ClickButton(*w.GetDlgItem(CWallAdjust::kAllLayersRadio));
    mfc::ClickButton(*w.GetDlgItem(IDOK));
  });
  editor->SendMessage(WM_COMMAND, kCmdWallCorrection);
  EXPECT_EQ(shownSize, L"2x3");
  // Cell (5, 7) picks column 4 + 5 mod 2 = 5 and row 6 + 7 mod 3 = 7, so the tile changes from (4,
  // 6) to (5, 7).
  EXPECT_EQ(editor->editedMap.layers.at(L"main").Tiles().at(MapToolsTransformKey(5, 7)), MapToolsTransformKey(5, 7));
  EXPECT_EQ(third.Tiles().at(MapToolsTransformKey(5, 7)), MapToolsTransformKey(5, 7));
  EXPECT_EQ(editor->editedMap.layers.at(L"bg").Tiles().at(MapToolsTransformKey(5, 7)), MapToolsTransformKey(4, 6));
  EXPECT_TRUE(editor->editedMap.layers.at(L"bg").dataSet.undoOrder.empty());
  // The selected layer's step undoes it.
  editor->SendMessage(WM_COMMAND, kCmdMapUndo);
  EXPECT_EQ(editor->editedMap.layers.at(L"main").Tiles().at(MapToolsTransformKey(5, 7)), MapToolsTransformKey(4, 6));
}

// While the dialog is open a selection made in the brush window shows its size; the selection at
// OK is the one used.
TEST_F(MapTransformCommand, TheBrushWindowShowsItsSelectionInTheOpenDialog) {
  auto editor = MakeRoom();
  SelectLayer(*editor, L"0.main");
  CMapEditorBrush& brush = editor->brushWindow;
  brush.LoadTileSet(L"cave");
  MyMapLayer& main = editor->editedMap.layers.at(L"main");
  // Tile (2, 1) lies inside the block selected below, columns 1 to 3 and rows 0 to 1, so the
  // command will rewrite it.
  main.Tiles()[MapToolsTransformKey(5, 0)] = MapToolsTransformKey(2, 1);
  std::vector<std::wstring> shown;
  responder.ScriptDialog(kWallAdjustDialogId, [&](CDialog& d) {
    auto& w = static_cast<CWallAdjust&>(d);
    shown.push_back(w.widthEdit.GetWindowText() + L"x" + w.heightEdit.GetWindowText());
    // Cells (1, 0) to (3, 1) of the tile set at scale 4.
    mfc::SendMouse(brush, WM_MOUSEMOVE, CPoint(64 + 3, 3));
    mfc::SendMouse(brush, WM_LBUTTONDOWN, CPoint(64 + 3, 3));
    mfc::SendMouse(brush, WM_MOUSEMOVE, CPoint(3 * 64 + 3, 64 + 3));
    mfc::SendMouse(brush, WM_LBUTTONUP, CPoint(3 * 64 + 3, 64 + 3));
    shown.push_back(w.widthEdit.GetWindowText() + L"x" + w.heightEdit.GetWindowText());
    mfc::ClickButton(*w.GetDlgItem(IDOK));
  });
  editor->SendMessage(WM_COMMAND, kCmdWallCorrection);
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"1x1", L"3x2"}));
  // The brush window writes to the dialog's edits through these pointers, so they must be null
  // once the dialog has closed; otherwise a later selection would reach controls that no longer
  // exist.
  EXPECT_EQ(brush.selectionSizeEdits[0], nullptr);
  EXPECT_EQ(brush.selectionSizeEdits[1], nullptr);
  // MapToolsTransformCell (5, 0) with the block (1, 0) 3 x 2: column 1 + 5 % 3, row 0 + 0 % 2.
  EXPECT_EQ(main.Tiles().at(MapToolsTransformKey(5, 0)), MapToolsTransformKey(3, 0));
}

TEST_F(MapTransformCommand, WallAdjustmentOnTheSelectedLayerWithOffsets) {
  auto editor = MakeRoom();
  MyMapLayer& main = editor->editedMap.layers.at(L"main");
  // Tile (5, 6) belongs to the block, but position and offset pick another one, so a change is
  // visible.
  main.Tiles()[MapToolsTransformKey(5, 0)] = MapToolsTransformKey(5, 6);
  SelectLayer(*editor, L"0.main");
  CanvasView& brush = editor->brushWindow.view;
  brush.selX = 4, brush.selY = 6, brush.selW = 2, brush.selH = 3;
  responder.ScriptDialog(kWallAdjustDialogId, [&](CDialog& d) {
    auto& w = static_cast<CWallAdjust&>(d);
    // The empty field is refused with a message and the dialog stays open, so the same script can
    // type a valid offset and press OK again.
    mfc::UserTypeText(w.offsetYEdit, L"");
    mfc::ClickButton(*w.GetDlgItem(IDOK));  // refused: "必须填写y偏移"
    mfc::UserTypeText(w.offsetYEdit, L"-7");
    mfc::ClickButton(*w.GetDlgItem(IDOK));
  });
  editor->SendMessage(WM_COMMAND, kCmdWallCorrection);
  const auto shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, L"必须填写y偏移");
  // Row 0 with the offset -7 gives -7 mod 3 = 2, so row 6 + 2 = 8; column 5 gives 4 + 5 mod 2 = 5.
  EXPECT_EQ(main.Tiles().at(MapToolsTransformKey(5, 0)), MapToolsTransformKey(5, 8));
  EXPECT_EQ(main.Tiles().at(MapToolsTransformKey(0, 1)), MapToolsTransformKey(1, 0));  // not a tile of the block
}

}  // namespace

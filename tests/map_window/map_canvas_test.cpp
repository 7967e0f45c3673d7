// The map canvas's mouse tools on a 40 × 23 map: paint with the brush grid, replace, flood fill,
// rectangle, copy (erase on looping layers) and paste, each one undo step of the selected layer;
// the entity drag in entity mode. Mouse messages go through the canvas's window procedure; the
// view shows 64 window pixels a cell (scale 4, no scroll), so cell (x, y) is under (64x+8, 64y+8).
// Drawing: frames read back from the canvas on a tile set whose 16 x 16 cells have distinct
// colours, at scale 1 (cell (x, y) covers window pixels 16x .. 16x+15).
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "editor/map/entity_flag_dialog.h"
#include "engine/world/game_map.h"
#include "tests/map_window/editor_fixture.h"

namespace {

// Packs a cell into one integer, the row in the high 16 bits and the column in the low 16: Key(3,
// 4) is 4 * 65536 + 3 = 262147. The tests use the same packing for map cells, for the tile-set
// cell stored in them and for attribute keys. The column has to lie in 0 to 65535, because a
// larger or negative one spills into the row bits.
constexpr int32_t Key(int32_t x, int32_t y) { return y << 16 | x; }

// The tiles of a layer as an ordered map, zero values included.
std::map<int32_t, int32_t> Sorted(const MyMapLayer& layer) {
  // Copying into an ordered map makes comparisons and failure output independent of the layer's
  // own iteration order. A stored 0 and an absent cell stay different, which the erase and
  // looping-layer tests depend on.
  return std::map<int32_t, int32_t>(layer.Tiles().begin(), layer.Tiles().end());
}

// Starts each test with a fresh editor, the layer "main" selected and map mode on. Tests set the
// brush, drive the canvas through the mouse helpers and compare the layer's tiles or entities
// through `layer`. That pointer does not follow the editor's selection: a test that selects
// another layer must fetch it again, or it keeps reading "main".
class MapCanvasTest : public MapEditorTest {
 protected:
  void SetUp() override {
    // GoogleTest calls only the most derived SetUp, so the base fixture's preparation has to be
    // invoked here, ahead of Make().
    MapEditorTest::SetUp();
    editor = Make();
    MakeRoomWithTwoLayers(*editor);
    SelectLayer(*editor, L"0.main");
    mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kMapMode));
    layer = editor->GetSelectedLayer();
    // A fatal failure in SetUp keeps the test body from running, so the bodies may dereference
    // `layer` without a check of their own.
    ASSERT_NE(layer, nullptr);
    // The fill tests hard-code this width in their expected cells, so a fixture room of another
    // size should fail here and not there.
    ASSERT_EQ(editor->editedMap.MapW, 40);
    editor->canvas.Redraw(false);  // the view takes the map size
  }

  // Presses the button at index `tool` of kToolIds: 0 paint, 1 replace, 2 fill, 3 rectangle, 4
  // copy, 5 paste. The ASSERT leaves only this helper when it fails; the calling test goes on with
  // the wrong tool.
  void UseTool(int tool) {
    mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kToolIds[tool]));
    ASSERT_EQ(editor->GetPaintTool(), tool);
  }
  // Writes the tile selection straight into the brush window's view, in cells, without a drag
  // there. The handling of a mouse release in that window does not run, so nothing here sizes the
  // canvas's own brush.
  void Brush(int32_t x, int32_t y, int32_t w, int32_t h) {
    CanvasView& brush = editor->brushWindow.view;
    brush.selX = x;
    brush.selY = y;
    brush.selW = w;
    brush.selH = h;
  }
  // Gives a point 8 pixels inside the cell, clear of its edges: cell (5, 5) becomes (328, 328). It
  // holds only at scale 4 without scroll, so the drawing tests go back to scale 4 before they use
  // the mouse helpers.
  static CPoint At(int32_t x, int32_t y) { return CPoint(x * 64 + 8, y * 64 + 8); }
  void Mouse(UINT message, int32_t x, int32_t y) { mfc::SendMouse(editor->canvas, message, At(x, y)); }
  void Move(int32_t x, int32_t y) { Mouse(WM_MOUSEMOVE, x, y); }
  // A left drag through the cells, as the user's: move, press, moves, release.
  void Drag(std::vector<CPoint> cells) {
    // The points are cells, not pixels, and the list must not be empty because front() and back()
    // are read unconditionally.
    Move(cells.front().x, cells.front().y);
    Mouse(WM_LBUTTONDOWN, cells.front().x, cells.front().y);
    // The loop begins with the first cell again, so even a one-cell drag has a move between press
    // and release. For Click the sequence is move, press, move, release, all on the same cell.
    for (const CPoint& cell : cells) Move(cell.x, cell.y);
    Mouse(WM_LBUTTONUP, cells.back().x, cells.back().y);
  }
  void Click(int32_t x, int32_t y) { Drag({CPoint(x, y)}); }
  // Reads the history of whatever `layer` points to, since each layer has its own undo order.
  size_t UndoSteps() const { return layer->dataSet.undoOrder.size(); }
  void Undo() { editor->OnUndoRedo(false); }
  void Redo() { editor->OnUndoRedo(true); }

  // Every tool leaves one undo step that takes the layer back and forward.
  void ExpectOneUndoableStep(const std::map<int32_t, int32_t>& before, size_t stepsBefore) {
    // Has to be taken before the undo, as it is what the redo is compared with. The helper ends
    // with the redo, so the layer is left as the tool made it and the caller can go on from there.
    const auto after = Sorted(*layer);
    EXPECT_EQ(layer->dataSet.undoOrder.size(), stepsBefore + 1);
    // A step left open would let the next edit join it, as consecutive typing does in the entity
    // fields, so a finished tool must have closed its step.
    EXPECT_FALSE(layer->dataSet.stepOpen);
    Undo();
    EXPECT_EQ(Sorted(*layer), before);
    Redo();
    EXPECT_EQ(Sorted(*layer), after);
  }

  std::unique_ptr<CMapEditor> editor;
  // Borrowed from the editor and valid only while `editor` and its map live.
  MyMapLayer* layer = nullptr;
};

// Two stamps of 3 x 2 cells are expected side by side, twelve tiles over columns 5 to 10 and rows
// 5 to 6. The release cell (9, 6) lies inside the second stamp, which shows that the stamp starts
// on the grid and not under the cursor.
TEST_F(MapCanvasTest, APaintDragStampsInWholeBrushStepsFromItsFirstCell) {
  UseTool(0);
  Brush(1, 2, 3, 2);
  Drag({CPoint(5, 5), CPoint(9, 6), CPoint(9, 6)});
  // Stamps at (5, 5) and at (8, 5): 9 - ((9 - 5 mod 3) rem 3) = 8, 6 - ((6 - 5 mod 2) rem 2) = 5.
  std::map<int32_t, int32_t> expected;
  for (int32_t x0 : {5, 8})
    for (int32_t i = 0; i < 2; ++i)
      for (int32_t j = 0; j < 3; ++j) expected[Key(x0 + j, 5 + i)] = Key(1 + j, 2 + i);
  EXPECT_EQ(Sorted(*layer), expected);
  EXPECT_EQ(editor->canvas.view.brushW, 3);
  EXPECT_EQ(editor->canvas.view.brushH, 2);
  EXPECT_FALSE(editor->canvas.painting);
  // The layer starts empty and without history, hence the empty map and the count 0.
  ExpectOneUndoableStep({}, 0);
  EXPECT_FALSE(editor->document.IsSaved());
}

// Covers the negative side of the brush grid, where a plain C++ remainder would be negative and
// snap the wrong way. With the first cell at 4 and hover 2 the offset is -2, and the stamp must
// start at 1, not at 4.
TEST_F(MapCanvasTest, AHoverLeftOfTheFirstCellSnapsToTheBrushGrid) {
  UseTool(0);
  Brush(1, 1, 3, 1);
  // First cell (4, 0): grid columns … -2, 1, 4, 7 …; columns 1 … 3 snap to column 1, column 0
  // to column -2, whose stamp paints only its last cell, column 0, inside the map.
  for (int32_t hover : {0, 2, 3}) {
    SCOPED_TRACE(hover);
    // Clears the tiles behind the undo history's back. That is harmless here because this test
    // never undoes.
    layer->Tiles().clear();
    Drag({CPoint(4, 0), CPoint(hover, 0), CPoint(hover, 0)});
    std::map<int32_t, int32_t> expected;
    // The stamp at column 1 is expected for hover 0 as well, although no mouse message lands in
    // columns 1 to 3. A drag that jumps from column 4 to column 0 must also lay the grid step in
    // between.
    for (int32_t x0 : {4, 1})
      for (int32_t j = 0; j < 3; ++j) expected[Key(x0 + j, 0)] = Key(1 + j, 1);
    if (hover == 0) expected[Key(0, 0)] = Key(3, 1);
    EXPECT_EQ(Sorted(*layer), expected);
  }
}

// Tile-set cell (0, 0) packs to the value 0. Main and parallax layers are expected to drop the
// cell from the map, while a looping layer keeps it as a stored 0. Only a comparison that
// preserves zeros can tell the two apart.
TEST_F(MapCanvasTest, PaintingTileSetCellZeroErasesExceptOnALoopingLayer) {
  struct Case {
    int32_t layerType;
    std::map<int32_t, int32_t> after;
  };
  const Case cases[] = {
      {kMainLayer, {}},
      {kParallaxLayer, {}},
      {kLoopingLayer, {{Key(3, 3), 0}}},
  };
  UseTool(0);
  Brush(0, 0, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layerType);
    // The type is switched on the same layer object, so its undo history grows from case to case.
    // That is why the step count is read anew before each click.
    layer->LayerType = c.layerType;
    layer->Tiles() = {{Key(3, 3), Key(2, 1)}};
    const size_t steps = UndoSteps();
    Click(3, 3);
    EXPECT_EQ(Sorted(*layer), c.after);
    ExpectOneUndoableStep({{Key(3, 3), Key(2, 1)}}, steps);
  }
}

// On an empty layer the fill reaches the whole map, 40 x 23 = 920 cells. The pattern's phase comes
// from the clicked cell, so filling the same area from a neighbouring cell would shift the pattern
// by one.
TEST_F(MapCanvasTest, FillCoversEveryReachableCellWithThePatternAnchoredAtTheClick) {
  UseTool(2);
  Brush(1, 1, 2, 2);
  Click(3, 4);
  // offX = 2 - 3 mod 2 = 1, offY = 2 - 4 mod 2 = 2: cell (x, y) takes brush cell
  // (1 + (x + 1) mod 2, 1 + y mod 2); the clicked cell takes the brush's first cell.
  std::map<int32_t, int32_t> expected;
  for (int32_t y = 0; y < 23; ++y)
    for (int32_t x = 0; x < 40; ++x) expected[Key(x, y)] = Key(1 + (x + 1) % 2, 1 + y % 2);
  // Checks the test's own formula at the clicked cell: (1 + (3 + 1) mod 2, 1 + 4 mod 2) = (1, 1),
  // the brush's first cell.
  EXPECT_EQ(expected[Key(3, 4)], Key(1, 1));
  EXPECT_EQ(Sorted(*layer), expected);
  ExpectOneUndoableStep({}, 0);
}

// The wall leaves columns 0 and 1 reachable from the click, 46 cells. Together with the 23 wall
// cells the layer must hold exactly 69 tiles, so a fill that leaked past the wall or off the left
// edge would show up as extra keys.
TEST_F(MapCanvasTest, FillStopsAtOtherValuesAndAtTheMapEdge) {
  UseTool(2);
  Brush(5, 0, 1, 1);
  std::map<int32_t, int32_t> expected;
  for (int32_t y = 0; y < 23; ++y) {
    layer->Tiles()[Key(2, y)] = Key(7, 7);  // a wall down column 2
    expected[Key(2, y)] = Key(7, 7);
    for (int32_t x = 0; x < 2; ++x) expected[Key(x, y)] = Key(5, 0);
  }
  Click(1, 10);
  EXPECT_EQ(Sorted(*layer), expected);
  // The first cell beyond the wall must be absent, not merely zero.
  EXPECT_EQ(layer->Tiles().count(Key(3, 0)), 0u);
}

// Source and target value are equal here. A flood fill that recognises visited cells only by their
// changed value would never finish, so this case needs its own handling. The undo count is
// deliberately not part of the expectation.
TEST_F(MapCanvasTest, FillingWithTheValueAlreadyThereChangesNothing) {
  UseTool(2);
  Brush(2, 1, 1, 1);
  layer->Tiles() = {{Key(3, 4), Key(2, 1)}, {Key(4, 4), Key(2, 1)}};
  const auto before = Sorted(*layer);
  Click(3, 4);
  EXPECT_EQ(Sorted(*layer), before);
}

// An empty cell counts as value 0, so the click matches the zeros stored at (1, 1) and (30, 20)
// and also writes the clicked cell, which had no entry. Other absent cells stay absent: the result
// has four tiles, not a full map.
TEST_F(MapCanvasTest, ReplaceOnAnEmptyCellChangesEveryStoredZeroAndTheCell) {
  UseTool(1);
  Brush(4, 2, 3, 3);  // the brush's first cell counts
  layer->Tiles() = {{Key(1, 1), 0}, {Key(2, 2), Key(1, 0)}, {Key(30, 20), 0}};
  Click(5, 5);
  const std::map<int32_t, int32_t> expected = {
      {Key(1, 1), Key(4, 2)}, {Key(2, 2), Key(1, 0)}, {Key(30, 20), Key(4, 2)},
      {Key(5, 5), Key(4, 2)}};
  EXPECT_EQ(Sorted(*layer), expected);
  ExpectOneUndoableStep({{Key(1, 1), 0}, {Key(2, 2), Key(1, 0)}, {Key(30, 20), 0}},
                        0);
}

// The press is at the lower right and the release at the upper left, so the corners have to be
// ordered first. The pattern then starts at the upper left cell, not at the pressed one: columns 1
// to 5 take brush columns 3, 4, 3, 4, 3.
TEST_F(MapCanvasTest, TheRectangleToolTilesTheBrushPatternFromItsFirstCell) {
  UseTool(3);
  Brush(3, 0, 2, 1);
  Drag({CPoint(5, 2), CPoint(3, 1), CPoint(1, 1)});  // dragged up and left: cells (1..5, 1..2)
  std::map<int32_t, int32_t> expected;
  for (int32_t y = 1; y <= 2; ++y)
    for (int32_t x = 1; x <= 5; ++x) expected[Key(x, y)] = Key(3 + (x - 1) % 2, 0);
  EXPECT_EQ(Sorted(*layer), expected);
  // The release must end the drag and hide the rectangle, or the next mouse move would keep
  // stretching it.
  EXPECT_FALSE(editor->canvas.view.selecting);
  EXPECT_FALSE(editor->canvas.view.selectionShown);
  ExpectOneUndoableStep({}, 0);
}

// Cell (1, 1) receives brush cell (0, 0), value 0, and is removed; cell (2, 1) receives (1, 0) and
// is overwritten. Erasing is thus decided per cell of the pattern, not for the rectangle as a
// whole.
TEST_F(MapCanvasTest, TheRectangleToolErasesWithTileSetCellZeroOffALoopingLayer) {
  UseTool(3);
  Brush(0, 0, 2, 1);  // pattern (0,0), (1,0)
  layer->Tiles() = {{Key(1, 1), Key(5, 5)}, {Key(2, 1), Key(5, 5)}};
  Drag({CPoint(1, 1), CPoint(2, 1)});
  // The outer parentheses are needed: the preprocessor would otherwise split the braced list at
  // its commas into extra macro arguments.
  EXPECT_EQ(Sorted(*layer), (std::map<int32_t, int32_t>{{Key(2, 1), Key(1, 0)}}));
}

// The copied 2 x 2 area has tiles in its upper row only. The clipboard must remember the full size
// but hold just the two tiles, so that pasting leaves what lies under the empty lower row.
TEST_F(MapCanvasTest, CopyThenPasteStampsTheCopiedTilesOnly) {
  layer->Tiles() = {{Key(2, 2), Key(1, 0)}, {Key(3, 2), Key(2, 0)}, {Key(10, 11), Key(9, 9)}};
  UseTool(4);
  Drag({CPoint(2, 2), CPoint(3, 3)});
  EXPECT_EQ(editor->canvas.clipboardW, 2);
  EXPECT_EQ(editor->canvas.clipboardH, 2);
  // Clipboard keys are relative to the upper left corner of the copied area: map cell (3, 2) less
  // the corner (2, 2) gives Key(1, 0).
  EXPECT_EQ(editor->canvas.tileClipboard,
            (std::unordered_map<int32_t, int32_t>{{Key(0, 0), Key(1, 0)}, {Key(1, 0), Key(2, 0)}}));
  EXPECT_EQ(UndoSteps(), 0u);  // copying changes nothing
  UseTool(5);
  const auto before = Sorted(*layer);
  Click(10, 10);
  auto expected = before;
  expected[Key(10, 10)] = Key(1, 0);
  expected[Key(11, 10)] = Key(2, 0);  // (10, 11) keeps its tile: the clipboard has no cell there
  EXPECT_EQ(Sorted(*layer), expected);
  // For the paste tool the canvas brush takes the width of the clipboard, not that of the brush
  // window's selection.
  EXPECT_EQ(editor->canvas.view.brushW, 2);
  ExpectOneUndoableStep(before, 0);
}

// The rectangle covers columns 2 to 4 and rows 2 to 3, so the tile at (4, 4) lies just outside and
// must survive. The stored 0 at (2, 2) is removed like other tiles, and the undo has to bring it
// back as a stored 0.
TEST_F(MapCanvasTest, CopyOnALoopingLayerErasesAndLeavesAnEmptyClipboardOfItsSize) {
  layer->LayerType = kLoopingLayer;
  layer->Tiles() = {{Key(2, 2), 0}, {Key(3, 2), Key(2, 0)}, {Key(4, 4), Key(1, 1)}};
  UseTool(4);
  Drag({CPoint(2, 2), CPoint(4, 3)});
  EXPECT_EQ(Sorted(*layer), (std::map<int32_t, int32_t>{{Key(4, 4), Key(1, 1)}}));
  EXPECT_TRUE(editor->canvas.tileClipboard.empty());
  EXPECT_EQ(editor->canvas.clipboardW, 3);
  EXPECT_EQ(editor->canvas.clipboardH, 2);
  ExpectOneUndoableStep(
      {{Key(2, 2), 0}, {Key(3, 2), Key(2, 0)}, {Key(4, 4), Key(1, 1)}}, 0);
  // The paste tool then does nothing and opens no step.
  UseTool(5);
  // Sorted and the step count are taken again here because the undo check above has already moved
  // the history back and forth.
  const auto before = Sorted(*layer);
  const size_t steps = UndoSteps();
  Click(10, 10);
  EXPECT_EQ(Sorted(*layer), before);
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_FALSE(layer->dataSet.stepOpen);
}

// Two separate reasons for refusing to paint are tried one after the other. Neither may leave an
// undo step behind, since an empty step would make the next undo appear to do nothing.
TEST_F(MapCanvasTest, NothingIsPaintedOnAHiddenLayerOrInEntityMode) {
  UseTool(0);
  Brush(1, 1, 1, 1);
  layer->Visiable = false;
  Click(2, 2);
  EXPECT_TRUE(layer->Tiles().empty());
  // Visible again, so that the second click can be refused only because of entity mode.
  layer->Visiable = true;
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kEntityMode));
  Click(2, 2);
  EXPECT_TRUE(layer->Tiles().empty());
  EXPECT_EQ(UndoSteps(), 0u);
}

// A key has 16 bits for the column. The brush's third cell would fall in column 65536, and
// Key(65536, 0) equals Key(0, 1), so without a limit the stamp would wrap round and write column 0
// of the next row.
TEST_F(MapCanvasTest, CellsBeyondTheLastKeyColumnAreNotWritten) {
  UseTool(0);
  Brush(1, 1, 3, 1);
  // A map without a width (its columns reach as far as the cell keys do; a given width holds
  // at most the game's 4096 columns).
  editor->editedMap.MapW = 0;
  // Scroll counts map pixels. 65534 * 16 = 1048544 is below 2^24, so a float holds it exactly and
  // the view starts precisely at a cell edge.
  editor->canvas.view.scrollX = 65534.0f * 16;  // the view starts at column 65534
  Click(0, 0);
  EXPECT_EQ(Sorted(*layer), (std::map<int32_t, int32_t>{{Key(65534, 0), Key(1, 1)},
                                                         {Key(65535, 0), Key(2, 1)}}));
}

TEST_F(MapCanvasTest, HoveredCellsAreTheSelectedLayersOwn) {
  SelectLayer(*editor, L"1.bg");
  // Without fetching the layer again, the tile check below would look at "main" and find nothing.
  layer = editor->GetSelectedLayer();
  ASSERT_NE(layer, nullptr);
  layer->OffX = 10.0f;
  UseTool(0);
  Brush(1, 1, 1, 1);
  // Window x 30 is map x 7.5, the layer's x 17.5: its cell 1.
  mfc::SendMouse(editor->canvas, WM_MOUSEMOVE, CPoint(30, 8));
  mfc::SendMouse(editor->canvas, WM_LBUTTONDOWN, CPoint(30, 8));
  mfc::SendMouse(editor->canvas, WM_LBUTTONUP, CPoint(30, 8));
  EXPECT_EQ(Sorted(*layer), (std::map<int32_t, int32_t>{{Key(1, 0), Key(1, 1)}}));
  // The layer's offset must enter only the cell calculation and must not leak into the view's
  // scroll.
  EXPECT_EQ(editor->canvas.view.scrollX, 0.0f);
}

TEST_F(MapCanvasTest, DraggingAnEntityAcrossThreeCellsIsOneUndoStep) {
  layer->Entities()[0] = EntityLoad{};
  layer->Entities()[0].name = L"null";
  layer->Entities()[0].x = 2;
  layer->Entities()[0].y = 2;
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kEntityMode));
  // The counter runs on for the life of the canvas, so only the difference is meaningful.
  const int resets = editor->canvas.previewResets;
  Drag({CPoint(2, 2), CPoint(3, 2), CPoint(4, 2), CPoint(5, 3)});
  EXPECT_EQ(layer->selectedEntity, 0);
  EXPECT_EQ(layer->Entities().at(0).x, 5);
  EXPECT_EQ(layer->Entities().at(0).y, 3);
  // The drag sends five moves, two of them on the starting cell (2, 2). Just the three that change
  // the cell reset the preview, so a move within a cell costs nothing.
  EXPECT_EQ(editor->canvas.previewResets - resets, 3);
  EXPECT_EQ(editor->canvasFlag, 0);
  // Every cell crossed during the drag belongs to the same step, so one undo returns to (2, 2) and
  // not to (4, 2).
  EXPECT_EQ(layer->dataSet.undoOrder.size(), 1u);
  EXPECT_FALSE(layer->dataSet.stepOpen);
  Undo();
  EXPECT_EQ(layer->Entities().at(0).x, 2);
  EXPECT_EQ(layer->Entities().at(0).y, 2);
  Redo();
  EXPECT_EQ(layer->Entities().at(0).x, 5);
  // A click on an empty cell clears the selection; a move then drags nothing.
  Click(9, 9);
  EXPECT_EQ(layer->selectedEntity, -1);
  EXPECT_EQ(layer->Entities().at(0).x, 5);
}

// With several entities in one cell and no selection the click cannot decide by itself, so a menu
// offers each one under the command id 2000 + key. The second case picks a key whose id collides
// with an ordinary command: the choice must then neither select the entity nor run that command.
TEST_F(MapCanvasTest, AClickOnTwoEntitiesWithNoneSelectedOpensThePickMenu) {
  struct Case {
    int32_t keyA, keyB;
    UINT chosen;
    int32_t selected;
  };
  const Case cases[] = {
      {0, 1, 2001, 1},
      {0, 38109, 40109, -1},  // "实体 38109": id 40109, which is also "打开(Ctrl+O)": nothing runs
  };
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kEntityMode));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyB);
    layer->Entities().clear();
    for (int32_t key : {c.keyA, c.keyB}) {
      layer->Entities()[key].name = L"null";
      layer->Entities()[key].x = 4;
      layer->Entities()[key].y = 4;
    }
    layer->selectedEntity = -1;
    responder.popups.clear();
    // The answer has to be queued before the click, because the menu opens and closes while the
    // mouse message is still being handled.
    responder.ScriptPopupMenu(c.chosen);
    Click(4, 4);
    ASSERT_EQ(responder.popups.size(), 1u);
    std::map<UINT, std::wstring> items;
    // Collecting the items by id makes the check independent of the order in which the layer's
    // entities are walked.
    for (const auto& item : responder.popups[0].items) items[item.id] = item.caption;
    EXPECT_EQ(items, (std::map<UINT, std::wstring>{
                         {UINT(2000 + c.keyA), L"实体 " + std::to_wstring(c.keyA) + L" - null"},
                         {UINT(2000 + c.keyB), L"实体 " + std::to_wstring(c.keyB) + L" - null"}}));
    EXPECT_EQ(layer->selectedEntity, c.selected);
    // The button was pressed when the menu came up. The flag must be back at 0, or later moves
    // would drag the chosen entity.
    EXPECT_EQ(editor->canvasFlag, 0);
  }
  EXPECT_TRUE(responder.failures.empty());
}

// A selection that names an entity elsewhere, here key 2 in column 9, takes precedence over the
// two entities under the cursor, so no menu opens. The dragged entity goes to the cursor's cell,
// (6, 5); it does not keep its distance, which would have put it at (11, 5).
TEST_F(MapCanvasTest, AClickOnTwoEntitiesKeepsASelectionMadeAnywhereAndDragsIt) {
  for (int32_t key : {0, 1, 2}) {
    layer->Entities()[key].name = L"null";
    layer->Entities()[key].x = key == 2 ? 9 : 4;
    layer->Entities()[key].y = 4;
  }
  layer->selectedEntity = 2;
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kEntityMode));
  Drag({CPoint(4, 4), CPoint(6, 5)});
  EXPECT_TRUE(responder.popups.empty());
  EXPECT_EQ(layer->selectedEntity, 2);
  EXPECT_EQ(layer->Entities().at(2).x, 6);
  EXPECT_EQ(layer->Entities().at(2).y, 5);
  EXPECT_EQ(layer->Entities().at(0).x, 4);
}

// Writes the map with the editor and reads it with the game's own loader, so the two sides of the
// file format are checked against each other and not each against itself.
TEST_F(MapCanvasTest, APaintedMapIsReadByTheGamesLoaderWithTheSameTilesAndEntities) {
  UseTool(0);
  Brush(1, 0, 2, 1);
  Click(3, 4);
  SelectLayer(*editor, L"1.bg");
  MyMapLayer* bg = editor->GetSelectedLayer();
  ASSERT_NE(bg, nullptr);
  // The click helper assumes that map cells and layer cells coincide, which requires a zero
  // offset.
  bg->OffX = 0;
  Brush(0, 2, 1, 1);
  Click(7, 1);
  for (int32_t key : {0, 1}) {
    // `layer` still refers to "main" although "bg" is now selected in the editor, so the entities
    // go into "main". The check for empty placements in "bg" relies on this.
    EntityLoad& entity = layer->Entities()[key];
    entity.name = L"null";
    entity.x = 10 + key;
    entity.y = 2;
    entity.event = L"e" + std::to_wstring(key);
  }
  editor->SaveMap();
  ASSERT_TRUE(editor->document.IsSaved());
  GameMap map;
  // Loads by the bare room name. The loader also finds layers by name alone, without the number
  // that SelectLayer's captions carry.
  map.Load(L"room");
  const MapLayer* main = map.FindLayer(L"main");
  const MapLayer* back = map.FindLayer(L"bg");
  ASSERT_NE(main, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(main->tileMap, (std::unordered_map<int32_t, int32_t>{{Key(3, 4), Key(1, 0)},
                                                                 {Key(4, 4), Key(2, 0)}}));
  EXPECT_EQ(back->tileMap, (std::unordered_map<int32_t, int32_t>{{Key(7, 1), Key(0, 2)}}));
  // Fatal, because the loop below indexes the placements directly.
  ASSERT_EQ(main->placements.size(), 2u);
  for (int32_t key : {0, 1}) {
    EXPECT_EQ(main->placements[size_t(key)].name, L"null");
    EXPECT_EQ(main->placements[size_t(key)].x, 10 + key);
    EXPECT_EQ(main->placements[size_t(key)].y, 2);
    EXPECT_EQ(main->placements[size_t(key)].event, L"e" + std::to_wstring(key));
  }
  EXPECT_TRUE(back->placements.empty());
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MapCanvasTest, ARightClickInEntityModeSelectsAndShowsTheEntityMenus) {
  layer->Entities()[0].name = L"null";
  layer->Entities()[0].x = 4;
  layer->Entities()[0].y = 4;
  mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kEntityMode));
  // Press and release take pixel points, not cells, so that a test can choose how far the mouse
  // travels while the button is down.
  const auto rightClick = [&](CPoint press, CPoint release) {
    mfc::SendMouse(editor->canvas, WM_MOUSEMOVE, press);
    mfc::SendMouse(editor->canvas, WM_RBUTTONDOWN, press);
    mfc::SendMouse(editor->canvas, WM_MOUSEMOVE, release);
    mfc::SendMouse(editor->canvas, WM_RBUTTONUP, release);
  };
  // Lists the ids in menu order, with 0 at the separators, so the comparisons fix the grouping as
  // well as the commands.
  const auto ids = [&](size_t popup) {
    std::vector<UINT> out;
    for (const auto& item : responder.popups.at(popup).items) out.push_back(item.id);
    return out;
  };
  // No selection: the entity under the cursor is selected, menu 198, no drag.
  responder.ScriptPopupMenu(0);
  // At(4, 4) is (264, 264) and the release point (269, 269), exactly 5 pixels along each axis.
  // That is the largest travel still taken as a click.
  rightClick(At(4, 4), CPoint(4 * 64 + 13, 4 * 64 + 13));
  ASSERT_EQ(responder.popups.size(), 1u);
  EXPECT_EQ(ids(0), (std::vector<UINT>{40217, 40220, 0, 40244, 0, 40231, 0, 40276}));
  EXPECT_EQ(layer->selectedEntity, 0);
  EXPECT_EQ(editor->canvasFlag, 0);
  // The right button must not start a drag: with entity 0 now selected, a plain move has to leave
  // it in column 4.
  Move(6, 6);
  EXPECT_EQ(layer->Entities().at(0).x, 4);
  // On the selected entity: menu 197.
  responder.ScriptPopupMenu(0);
  rightClick(At(4, 4), At(4, 4));
  ASSERT_EQ(responder.popups.size(), 2u);
  EXPECT_EQ(ids(1), (std::vector<UINT>{40217, 40218, 40219, 40220, 0, 40244, 0, 40231, 0, 40276,
                                       40278}));
  // Elsewhere: a click that selects what is there (nothing), without a menu.
  rightClick(At(8, 8), At(8, 8));
  EXPECT_EQ(responder.popups.size(), 2u);
  EXPECT_EQ(layer->selectedEntity, -1);
  // Moved more than 5 pixels: a pan only.
  const float scrollX = editor->canvas.view.scrollX;
  // The release at (272, 264) is 8 pixels to the right, past the limit, so entity 0 under the
  // cursor is neither selected nor offered a menu.
  rightClick(At(4, 4), CPoint(4 * 64 + 16, 4 * 64 + 8));
  EXPECT_EQ(responder.popups.size(), 2u);
  EXPECT_EQ(layer->selectedEntity, -1);
  EXPECT_EQ(editor->canvas.view.scrollX, scrollX - 2.0f);  // 8 window pixels at scale 4
  EXPECT_TRUE(responder.failures.empty());
}

// --- entity editing -----------------------------------------------------------------------------

class EntityEditingTest : public MapCanvasTest {
 protected:
  // Adds entity mode to the state set up by the base fixture; the entity commands and fields then
  // work on "main".
  void SetUp() override {
    MapCanvasTest::SetUp();
    mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kEntityMode));
  }
  // Sends the bare id as a menu choice would, with a zero high word and no control handle.
  void Command(UINT id) { editor->SendMessage(WM_COMMAND, id); }
  // Places "null" entities under the given keys at (key, 1) and makes the next key follow them.
  void Place(std::initializer_list<int32_t> keys) {
    // Writes the entities directly, without undo steps. Each round overwrites nextEntityKey, so
    // the keys have to be given in ascending order; with {2, 0} the next key would be 1 and adding
    // would run into key 2 one entity later.
    for (int32_t key : keys) {
      EntityLoad& entity = layer->Entities()[key];
      entity.name = L"null";
      entity.x = key;
      entity.y = 1;
      layer->nextEntityKey = key + 1;
    }
  }
  std::wstring Text(int id) const { return editor->GetDlgItemText(id); }
  void Type(int id, const std::wstring& text) {
    // `text` is the complete new content of the field, not an addition: typing "o", "on" and "onX"
    // in turn ends with "onX".
    mfc::UserTypeText(*static_cast<CEdit*>(editor->GetDlgItem(id)), text);
  }
  std::vector<int32_t> Keys() const {
    std::vector<int32_t> keys;
    for (const auto& [key, entity] : layer->Entities()) keys.push_back(key);
    // Sorted because the walk over the layer's entities gives no order that a test could rely on.
    std::sort(keys.begin(), keys.end());
    return keys;
  }
};

// New keys come from nextEntityKey, not from the highest key in use. With keys 0 to 3 placed and 3
// deleted, the new entity gets 4; reusing 3 would let it stand in for the deleted one in saved
// references or in the history.
TEST_F(EntityEditingTest, AddingPlacesNullAtTheCursorCellUnderTheNextKeyAndSelectsIt) {
  struct Case {
    std::vector<int32_t> placed;  // keys placed first
    int32_t deleted;              // key deleted before adding (-1: none)
    int32_t cellX, cellY;
    int32_t expectedKey;
  };
  const Case cases[] = {
      {{}, -1, 3, 5, 0},          // a new layer starts at key 0
      {{0, 1, 2, 3}, 3, 7, 2, 4},  // a deleted key is never given again
      {{0, 1}, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedKey);
    layer->Entities().clear();
    layer->nextEntityKey = 0;
    // The entities were replaced directly, so steps recorded by the previous case no longer match
    // the layer's contents.
    layer->dataSet.ClearHistory();
    // Place takes an initializer_list, which a vector cannot be turned into, hence one call per
    // key.
    for (int32_t key : c.placed) Place({key});
    if (c.deleted >= 0) {
      layer->selectedEntity = c.deleted;
      Command(kCmdDeleteEntity);
      EXPECT_EQ(layer->Entities().count(c.deleted), 0u);
      EXPECT_EQ(layer->selectedEntity, -1);
    }
    // Read after the optional deletion, which makes an undo step of its own.
    const size_t steps = UndoSteps();
    const auto before = layer->Entities();
    // The add command carries no position; it uses the cell last hovered on the canvas, so the
    // move has to come first.
    Move(c.cellX, c.cellY);
    Command(kCmdAddEntity);
    ASSERT_EQ(layer->Entities().count(c.expectedKey), 1u);
    const EntityLoad& added = layer->Entities().at(c.expectedKey);
    EntityLoad expected;
    expected.name = L"null";
    expected.x = c.cellX;
    expected.y = c.cellY;
    // Compares the whole record, so the fields not set above must keep their default values.
    EXPECT_EQ(added, expected);
    EXPECT_EQ(layer->selectedEntity, c.expectedKey);
    EXPECT_EQ(layer->nextEntityKey, c.expectedKey + 1);
    EXPECT_EQ(Text(CMapEditor::kInfoGroup), L"信息 - 编辑器id：" + std::to_wstring(c.expectedKey));
    EXPECT_EQ(Text(CMapEditor::kTypeEdit), L"null");
    EXPECT_EQ(Text(CMapEditor::kEventEdit), L"");
    EXPECT_TRUE(editor->GetDlgItem(CMapEditor::kEventEdit)->IsWindowEnabled());
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_FALSE(layer->dataSet.stepOpen);
    Undo();
    EXPECT_EQ(layer->Entities(), before);
    EXPECT_EQ(layer->selectedEntity, c.expectedKey);  // undo keeps the key, which names nothing
    Redo();
    EXPECT_EQ(layer->Entities().at(c.expectedKey), expected);
  }
}

// The member pointers run the same sequence for all six text fields, each tied to the edit control
// that feeds it.
TEST_F(EntityEditingTest, TypingIntoAFieldIsOneUndoStepUntilTheSelectionChanges) {
  struct Case {
    int edit;
    std::wstring EntityLoad::*field;
  };
  const Case cases[] = {
      {CMapEditor::kTypeEdit, &EntityLoad::name}, {CMapEditor::kIdEdit, &EntityLoad::eid},
      {CMapEditor::kEventEdit, &EntityLoad::event}, {CMapEditor::kArgEdit, &EntityLoad::arg},
      {CMapEditor::kArg2Edit, &EntityLoad::arg2},  {CMapEditor::kArg3Edit, &EntityLoad::arg3},
  };
  Place({0, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    // Each case ends with its steps undone but still in the history, so the counts below need a
    // clean start.
    layer->dataSet.ClearHistory();
    layer->selectedEntity = 1;
    // Fills the fields from the entity now selected. Assigning selectedEntity alone does not
    // update the controls.
    editor->ShowEntityInfo();
    const std::wstring old = layer->Entities().at(1).*c.field;
    EXPECT_EQ(Text(c.edit), old);
    // Filling an edit control by program raises change notifications much as typing does. These
    // must not be taken for user input, or merely selecting an entity would create an undo step.
    EXPECT_EQ(UndoSteps(), 0u);  // showing the fields stores nothing
    const int resets = editor->canvas.previewResets;
    for (const wchar_t* typed : {L"o", L"on", L"onX"}) Type(c.edit, typed);
    EXPECT_EQ(layer->Entities().at(1).*c.field, L"onX");
    // Entity 0 shares the layer but is not selected, so it has to keep its placed values.
    EXPECT_EQ(layer->Entities().at(0).*c.field, c.edit == CMapEditor::kTypeEdit ? L"null" : L"");
    EXPECT_EQ(editor->canvas.previewResets - resets, 3);
    EXPECT_EQ(UndoSteps(), 1u);
    // The step stays open so that further typing joins it. That makes the three inputs one step
    // while the preview is still reset for each of them.
    EXPECT_TRUE(layer->dataSet.stepOpen);
    // Selecting again closes the step: the next typing is a second step.
    editor->ShowEntityInfo();
    Type(c.edit, L"onXY");
    EXPECT_EQ(UndoSteps(), 2u);
    Undo();
    EXPECT_EQ(layer->Entities().at(1).*c.field, L"onX");
    Undo();
    // The second undo goes back past "o" and "on" to the value before typing began.
    EXPECT_EQ(layer->Entities().at(1).*c.field, old);
  }
}

// The tree has plugin files at the top level and entity kinds beneath them. Selecting an item
// fires the same notification at both levels, so the handler must tell them apart by the item's
// place in the tree.
TEST_F(EntityEditingTest, AKindChosenInTheTreeIsStoredAsTheTypeNameButAPluginFileIsNot) {
  Place({0});
  layer->selectedEntity = 0;
  editor->ShowEntityInfo();
  CMyTreeCtrl& tree = editor->kindTree;
  const HTREEITEM root = tree.GetRootItem();
  ASSERT_NE(root, nullptr);
  const HTREEITEM first = tree.GetChildItem(root);
  ASSERT_NE(first, nullptr);
  const HTREEITEM second = tree.GetNextSiblingItem(first);
  ASSERT_NE(second, nullptr);
  mfc::UserSelectTreeItem(tree, root);
  EXPECT_EQ(layer->Entities().at(0).name, L"null");
  EXPECT_EQ(UndoSteps(), 0u);
  for (HTREEITEM item : {first, second}) {
    mfc::UserSelectTreeItem(tree, item);
    EXPECT_EQ(layer->Entities().at(0).name, tree.GetItemText(item));
  }
  // Choosing kinds shares the rule for typing: the step remains open while the same entity is
  // selected.
  EXPECT_EQ(UndoSteps(), 1u);  // both choices on one entity: one step
  Undo();
  EXPECT_EQ(layer->Entities().at(0).name, L"null");
}

// After the undo the selected key is 0 but the layer holds no such entity. Looking it up in a way
// that inserts missing keys would bring back an empty entity, so the tests check that the
// container stays empty.
TEST_F(EntityEditingTest, FieldEditsAndCopyDoNothingWithoutAnEntityOfTheSelectedKey) {
  Move(2, 2);
  Command(kCmdAddEntity);
  Undo();  // the key stays selected but names no entity
  ASSERT_EQ(layer->selectedEntity, 0);
  ASSERT_TRUE(layer->Entities().empty());
  const size_t steps = UndoSteps();
  Type(CMapEditor::kEventEdit, L"run");
  Command(kCmdEntityCopy);
  EXPECT_TRUE(layer->Entities().empty());
  EXPECT_EQ(UndoSteps(), steps);
  EXPECT_EQ(editor->entityClipboard, EntityLoad{});
}

// Runs the same sequence through both pairs of copy and paste commands, which must behave alike.
// The clipboard supplies the fields, while the key and the cell are fresh for every paste.
TEST_F(EntityEditingTest, CopyThenPasteTwiceGivesTwoNewKeysAtTheCursorAndKeepsTheSelection) {
  struct Case {
    UINT copy, paste;
  };
  const Case cases[] = {{kCmdCopyEntityMenu, kCmdPasteEntityMenu}, {kCmdEntityCopy, kCmdEntityPaste}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy);
    layer->Entities().clear();
    // Also sets nextEntityKey back to 2, which is why the second case again expects the keys 2 and
    // 3.
    Place({0, 1});
    layer->Entities().at(1).event = L"talk";
    layer->Entities().at(1).arg3 = L"7";
    // A flag and two text fields are set so that a copy carrying only name and position would fail
    // the comparison.
    layer->Entities().at(1).flags[3] = 1;
    layer->selectedEntity = 1;
    editor->ShowEntityInfo();
    Command(c.copy);
    const size_t steps = UndoSteps();
    Move(6, 4);
    Command(c.paste);
    Move(9, 8);
    Command(c.paste);
    EXPECT_EQ(Keys(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(layer->nextEntityKey, 4);
    // Pasting leaves the selection on the copied entity, unlike adding, which selects the new one.
    EXPECT_EQ(layer->selectedEntity, 1);
    EXPECT_EQ(UndoSteps(), steps + 2);
    EntityLoad expected = layer->Entities().at(1);
    for (const auto& [key, x, y] : {std::tuple{2, 6, 4}, std::tuple{3, 9, 8}}) {
      expected.x = x;
      expected.y = y;
      EXPECT_EQ(layer->Entities().at(key), expected) << key;
    }
    // Takes back only the second paste, which shows that the two pastes are separate steps.
    Undo();
    EXPECT_EQ(Keys(), (std::vector<int32_t>{0, 1, 2}));
  }
}

// The clipboard starts as a default EntityLoad. Pasting it must still produce a usable entity,
// named "null" and placed at the cursor's cell, and not fail for lack of a copy.
TEST_F(EntityEditingTest, PastingANeverFilledClipboardInsertsNullWithEmptyFields) {
  Move(5, 3);
  Command(kCmdEntityPaste);
  EntityLoad expected;
  expected.name = L"null";
  expected.x = 5;
  expected.y = 3;
  ASSERT_EQ(Keys(), (std::vector<int32_t>{0}));
  EXPECT_EQ(layer->Entities().at(0), expected);
  EXPECT_EQ(layer->selectedEntity, -1);
  EXPECT_EQ(UndoSteps(), 1u);
  EXPECT_FALSE(layer->dataSet.stepOpen);
}

// Cutting combines copy and delete in one undo step. The clipboard has to be filled before the
// entity is removed, since afterwards there is nothing left to copy.
TEST_F(EntityEditingTest, CutKeepsTheEntityInTheClipboardRemovesItAndSelectsNothing) {
  Place({0, 1, 2});
  layer->Entities().at(2).eid = L"door";
  const EntityLoad cut = layer->Entities().at(2);
  layer->selectedEntity = 2;
  editor->ShowEntityInfo();
  Command(kCmdEntityCut);
  EXPECT_EQ(editor->entityClipboard, cut);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(layer->selectedEntity, -1);
  // The caption loses the key part and the fields are disabled, so nothing can be typed for an
  // entity that is gone.
  EXPECT_EQ(Text(CMapEditor::kInfoGroup), L"信息");
  EXPECT_FALSE(editor->GetDlgItem(CMapEditor::kIdEdit)->IsWindowEnabled());
  EXPECT_EQ(UndoSteps(), 1u);
  EXPECT_FALSE(layer->dataSet.stepOpen);
  // Nothing selected: delete and cut change nothing.
  Command(kCmdDeleteEntity);
  Command(kCmdEntityCut);
  EXPECT_EQ(Keys(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(UndoSteps(), 1u);
  Undo();
  EXPECT_EQ(Keys(), (std::vector<int32_t>{0, 1, 2}));
  // The undo restores the entity under its old key 2, not under a new one.
  EXPECT_EQ(layer->Entities().at(2), cut);
}

// An undo step is made only when OK is pressed and the flags differ. Cancelling after a tick and
// pressing OK without a change both have to leave the history and the preview alone.
TEST_F(EntityEditingTest, TheOptionsButtonStoresChangedFlagsAsOneUndoStepAndResetsThePreview) {
  struct Case {
    bool tick;      // tick "左右面对方向（默认左）" in the dialog
    bool ok;        // end with OK, else Cancel
    bool lr;        // the entity's lr flag afterwards
    size_t steps;   // undo steps afterwards
    int resets;     // preview resets
  } cases[] = {{true, false, false, 0, 0}, {false, true, false, 0, 0}, {true, true, true, 1, 1}};
  Place({0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick * 2 + c.ok);
    layer->Entities().at(0).flags[kFlagLr] = 0;
    layer->Entities().at(0).flags[kFlagTCheck] = 1;
    layer->dataSet.ClearHistory();
    layer->selectedEntity = 0;
    editor->ShowEntityInfo();
    const int resets = editor->canvas.previewResets;
    bool shownChecked = false;
    // The dialog is modal and runs inside the button click below, so its script must be in place
    // beforehand. The lambda reads the initial check mark first, before it changes anything.
    responder.ScriptDialog(kEntityFlagDialogId, [&](CDialog& d) {
      shownChecked = d.IsDlgButtonChecked(1175) == BST_CHECKED;
      if (c.tick) mfc::ClickButton(*d.GetDlgItem(1180));
      mfc::ClickButton(*d.GetDlgItem(c.ok ? IDOK : IDCANCEL));
    });
    mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kFlagsButton));
    EXPECT_TRUE(shownChecked);  // the dialog shows the entity's flags
    EXPECT_EQ(layer->Entities().at(0).flags[kFlagLr] != 0, c.lr);
    // The dialog writes back the whole set of flags, so one that was set and not touched must come
    // through unchanged.
    EXPECT_EQ(layer->Entities().at(0).flags[kFlagTCheck], 1);
    EXPECT_EQ(UndoSteps(), c.steps);
    EXPECT_EQ(editor->canvas.previewResets - resets, c.resets);
    if (c.steps) {
      Undo();
      EXPECT_EQ(layer->Entities().at(0).flags[kFlagLr], 0);
    }
  }
  EXPECT_TRUE(responder.failures.empty());
}

// --- drawing ------------------------------------------------------------------------------------

using Rgba = std::array<uint8_t, 4>;

// The colour of tile-set cell (x, y) of the "tint" picture (4 x 3 cells).
Rgba Tint(int x, int y) {
  // Red grows by 50 a column and green by 90 a row, which makes the twelve cells distinct: Tint(1,
  // 1) is (90, 130, 200, 255). The largest values, 190 and 220, fit a byte, and no tint can be
  // confused with an undrawn pixel.
  return {uint8_t(40 + 50 * x), uint8_t(40 + 90 * y), 200, 255};
}

void WriteTintTileSet() {
  image::DecodedImage picture;
  picture.width = 64;
  picture.height = 48;
  picture.pixels.resize(size_t(64 * 48 * 4));
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const Rgba c = Tint(x / 16, y / 16);
      std::copy(c.begin(), c.end(), picture.pixels.begin() + (y * 64 + x) * 4);
    }
  std::vector<uint8_t> webp;
  // Lossless encoding matters: the drawing tests compare most colours for exact equality.
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the canvas can load the picture.
  std::ofstream(win32::NativePath(L"./data/pxa/tint.webp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
}

// Reads frames back from the canvas and compares pixels. SetUp removes whatever would tint, shift
// or cover the tiles, so that a test turns on only the effect it examines. Tests that paint with
// the mouse have to switch the scale to 4 and back.
class MapCanvasDrawTest : public MapCanvasTest {
 protected:
  void SetUp() override {
    MapCanvasTest::SetUp();
    WriteTintTileSet();
    for (auto& [name, l] : editor->editedMap.layers) {
      l.PxaName = L"tint";
      // White leaves the tile colours unmodulated, so the tints come out as written in the
      // picture.
      l.Color = 0xFFFFFFFFu;
      l.OffX = l.OffY = 0;
    }
    for (int id : {CMapEditor::kBackground, CMapEditor::kTileTypes, CMapEditor::kEntities,
                   CMapEditor::kGrid, CMapEditor::kLighting})
      editor->CheckDlgButton(id, BST_UNCHECKED);
    for (int id : {CMapEditor::kFrontTiles, CMapEditor::kBackTiles})
      editor->CheckDlgButton(id, BST_CHECKED);
    editor->canvas.view.scale = 1.0f;
    // The tests read up to column 31 at scale 1, pixel 511, and up to pixel row 191 at scale 4.
    // Pixel does not check its bounds, so a smaller canvas must stop the test here.
    ASSERT_GE(editor->canvas.renderer.targetWidth, 512u);
    ASSERT_GE(editor->canvas.renderer.targetHeight, 200u);
  }

  MyMapLayer& Background() { return editor->editedMap.layers.at(L"bg"); }
  // Sets an attribute of a tile-set cell of "tint" in the canvas's cache.
  void Attribute(int32_t x, int32_t y, int32_t value) {
    // Edits the cached tile set in place, past its const reference, so the next frame uses the
    // value without an attribute file on disk. Cells without an entry get one.
    const_cast<PxaData&>(editor->canvas.GetTileSet(L"tint")).attributes[Key(x, y)] = value;
  }
  // `step` matters only while the preview plays: without it a playing canvas keeps its last
  // picture, and the frame read back is the old one.
  std::vector<uint8_t> Frame(bool step = false) {
    editor->canvas.Redraw(step);
    return editor->canvas.renderer.ReadFramePixels();
  }
  Rgba Pixel(const std::vector<uint8_t>& frame, int x, int y) const {
    // The frame is stored row by row from the top, four bytes a pixel, with the target's width as
    // row length.
    const size_t i = (size_t(y) * editor->canvas.renderer.targetWidth + size_t(x)) * 4;
    return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
  }
  // The middle of cell (x, y) at scale 1.
  Rgba CellPixel(const std::vector<uint8_t>& frame, int x, int y) const {
    return Pixel(frame, x * 16 + 8, y * 16 + 8);
  }
  static constexpr Rgba kNothing{0, 0, 0, 0};
  // Sets the flag directly, without a timer, so the preview advances only when a test asks for a
  // stepped frame.
  void Play() { editor->previewPlaying = true; }
};

TEST_F(MapCanvasDrawTest, PaintedCellsShowTheirTilesAtTheirWindowPositions) {
  editor->canvas.view.scale = 4.0f;  // the mouse helpers' scale
  UseTool(0);
  Brush(1, 0, 3, 2);
  Click(2, 1);
  editor->canvas.view.scale = 1.0f;
  const auto frame = Frame();
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(CellPixel(frame, 2 + j, 1 + i), Tint(1 + j, i)) << j << i;
  // This and the next two checks probe the cells directly left of, right of and below the stamp,
  // which covers columns 2 to 4 and rows 1 to 2.
  EXPECT_EQ(CellPixel(frame, 1, 1), kNothing);
  EXPECT_EQ(CellPixel(frame, 5, 1), kNothing);
  EXPECT_EQ(CellPixel(frame, 2, 3), kNothing);
}

TEST_F(MapCanvasDrawTest, AHiddenLayerDrawsNothing) {
  layer->Tiles() = {{Key(2, 2), Key(1, 1)}};
  EXPECT_EQ(CellPixel(Frame(), 2, 2), Tint(1, 1));
  layer->Visiable = false;
  EXPECT_EQ(CellPixel(Frame(), 2, 2), kNothing);
}

TEST_F(MapCanvasDrawTest, BackAndFrontTilesFollowTheirOptions) {
  Attribute(2, 0, 1);  // a front attribute; (1, 0) has none: back
  layer->Tiles() = {{Key(1, 1), Key(1, 0)}, {Key(3, 1), Key(2, 0)}};
  struct Case {
    bool back, front;
    Rgba at1, at3;
  };
  // Each option is switched off once while the other stays on, so a pass that obeyed the wrong
  // checkbox would fail.
  const Case cases[] = {{true, true, Tint(1, 0), Tint(2, 0)},
                        {true, false, Tint(1, 0), kNothing},
                        {false, true, kNothing, Tint(2, 0)}};
  for (const Case& c : cases) {
    editor->CheckDlgButton(CMapEditor::kBackTiles, c.back ? BST_CHECKED : BST_UNCHECKED);
    editor->CheckDlgButton(CMapEditor::kFrontTiles, c.front ? BST_CHECKED : BST_UNCHECKED);
    const auto frame = Frame();
    EXPECT_EQ(CellPixel(frame, 1, 1), c.at1) << c.back << c.front;
    EXPECT_EQ(CellPixel(frame, 3, 1), c.at3) << c.back << c.front;
  }
}

TEST_F(MapCanvasDrawTest, AParallaxLayerAppliesItsOffsetsAndWhilePlayingItsFactor) {
  MyMapLayer& bg = Background();
  bg.LayerType = kParallaxLayer;
  bg.OffX = 32;
  bg.Tiles() = {{Key(5, 2), Key(3, 1)}};
  // "main" is drawn over the same area, so it is hidden to leave only the parallax layer's tile in
  // the frame.
  layer->Visiable = false;
  editor->canvas.view.scrollX = 16;
  // f = 2 atan(tan(0.5) / (1 + Far / 16)): 1 for Far 0, 0.53314 for Far 16.
  struct Case {
    float far;
    bool playing;
    int left;  // window x of the tile's left edge
  };
  const Case cases[] = {
      {0, false, 80 - 48},   // scroll 16 + 32
      {16, false, 80 - 48},  // stopped: the factor does not apply
      {0, true, 80 - 48},    // Far 0 moves with the map
      {16, true, 80 - 25},   // floor(48 x 0.53314) = 25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.far << " " << c.playing);
    bg.Far = c.far;
    editor->previewPlaying = c.playing;
    const auto frame = Frame(c.playing);
    EXPECT_EQ(Pixel(frame, c.left, 40), Tint(3, 1));
    EXPECT_EQ(Pixel(frame, c.left + 15, 40), Tint(3, 1));
    // The pixels just outside both edges must be empty. Together with the two inside, this fixes
    // the tile's position to the exact pixel, which the rounding down in the last case needs.
    EXPECT_EQ(Pixel(frame, c.left - 1, 40), kNothing);
    EXPECT_EQ(Pixel(frame, c.left + 16, 40), kNothing);
  }
}

// Covers three states: repeated when another layer is selected, only the stored tiles when the
// layer is selected and stopped so that they can be edited, and repeated with faded copies when it
// is selected and playing.
TEST_F(MapCanvasDrawTest, ALoopingLayerRepeatsItsPatternUnlessStoppedAndSelected) {
  MyMapLayer& bg = Background();
  bg.LayerType = kLoopingLayer;
  bg.LoopH = true;
  bg.Tiles() = {{Key(3, 2), Key(1, 0)}, {Key(4, 2), Key(2, 0)}, {Key(5, 2), Key(3, 0)}};
  layer->Visiable = false;
  // Column c shows pattern column 3 + (c - 3) mod 3.
  const Rgba repeated[] = {Tint(1, 0), Tint(2, 0), Tint(3, 0)};
  auto frame = Frame();  // "main" selected: repeated while stopped too
  for (int c = 0; c < 32; ++c) EXPECT_EQ(CellPixel(frame, c, 2), repeated[c % 3]) << c;
  EXPECT_EQ(CellPixel(frame, 4, 1), kNothing);
  editor->canvas.view.scrollX = 30 * 16;  // the map's last column 39 at window x 144 .. 159
  frame = Frame();
  // Window x 156 is map x 636, column 39, and 39 mod 3 = 0 picks the first pattern tile.
  EXPECT_EQ(Pixel(frame, 156, 40), repeated[0]);
  EXPECT_EQ(Pixel(frame, 162, 40), kNothing);  // beyond the map
  editor->canvas.view.scrollX = 0;
  SelectLayer(*editor, L"1.bg");
  frame = Frame();
  for (int c = 0; c < 8; ++c)
    EXPECT_EQ(CellPixel(frame, c, 2), c >= 3 && c <= 5 ? repeated[c % 3] : kNothing) << c;
  Play();
  frame = Frame(true);
  EXPECT_EQ(CellPixel(frame, 0, 2)[3], 0x80);  // a copy on the selected layer: half alpha
  EXPECT_EQ(CellPixel(frame, 4, 2), Tint(2, 0));
}

TEST_F(MapCanvasDrawTest, AMovingTileSlidesOverTheTilesBelowItWhilePlaying) {
  Attribute(1, 0, 100);
  layer->Tiles() = {{Key(2, 2), Key(1, 0)}};
  // A fixed phase makes the source rectangle predictable: 1 + 1 - 0.25 = 1.75 tiles is 28 pixels,
  // and one tile down is 16.
  editor->previewPhaseA = 0.25f;
  // The renderer insets source rectangles by a hundredth of a pixel.
  const auto expectSource = [&](float left, float top) {
    const DrawRect& source = editor->canvas.renderer.LastQuadSource();
    EXPECT_NEAR(source.left, left, 0.02f);
    EXPECT_NEAR(source.right, left + 16.0f, 0.02f);
    EXPECT_NEAR(source.top, top, 0.02f);
  };
  Frame();
  expectSource(16.0f, 0.0f);  // stopped: its own cell
  Play();
  Frame(true);
  expectSource(28.0f, 16.0f);  // attribute 100: x + 1 - p1, y + 1 = (1.75, 1) tiles
}

// 200 x 201 = 40200 tiles exceed the limit, so the pass stops at 40000. The second half, with
// 39998 tiles left, shows that the counter reports what was really drawn and is started afresh for
// each frame.
TEST_F(MapCanvasDrawTest, ATilePassDrawsAtMost40000Tiles) {
  editor->canvas.view.scale = 1.0f / 16.0f;  // a cell a pixel
  for (int32_t y = 0; y < 201; ++y)
    for (int32_t x = 0; x < 200; ++x) layer->Tiles()[Key(x, y)] = Key(1, 1);
  Frame();
  EXPECT_EQ(editor->canvas.backTileQuads, 40000);
  EXPECT_EQ(editor->canvas.frontTileQuads, 0);
  for (int32_t x = 0; x < 200; ++x) layer->Tiles().erase(Key(x, 200));  // 40000 left
  layer->Tiles().erase(Key(0, 0));
  layer->Tiles().erase(Key(1, 0));
  Frame();
  EXPECT_EQ(editor->canvas.backTileQuads, 39998);
}

// The zone spans map x 0 to 32, that is columns 0 and 1. Each pass has one tile inside in column 1
// and one outside in column 3, so a scissor missing from either pass would be noticed.
TEST_F(MapCanvasDrawTest, TheClipZoneScissorsBothTilePassesWhilePlaying) {
  Attribute(2, 0, 1);  // front
  layer->Tiles() = {{Key(1, 0), Key(1, 0)}, {Key(3, 0), Key(1, 0)},
                    {Key(1, 1), Key(2, 0)}, {Key(3, 1), Key(2, 0)}};
  layer->EnableClipZone = true;
  layer->ClipLeft = 0;
  layer->ClipRight = 32;
  layer->ClipUp = 0;
  layer->ClipDown = 64;
  auto frame = Frame();  // stopped: no clipping
  EXPECT_EQ(CellPixel(frame, 3, 0), Tint(1, 0));
  EXPECT_EQ(CellPixel(frame, 3, 1), Tint(2, 0));
  Play();
  frame = Frame(true);
  EXPECT_EQ(CellPixel(frame, 1, 0), Tint(1, 0));
  EXPECT_EQ(CellPixel(frame, 1, 1), Tint(2, 0));
  EXPECT_EQ(CellPixel(frame, 3, 0), kNothing);
  EXPECT_EQ(CellPixel(frame, 3, 1), kNothing);
}

// The layer is emptied between the frames. The unstepped frame must still show the old tile, and
// only the next stepped one takes up the change.
TEST_F(MapCanvasDrawTest, WhilePlayingOnlyASteppedFrameDraws) {
  layer->Tiles() = {{Key(2, 2), Key(1, 1)}};
  Play();
  auto frame = Frame(true);
  EXPECT_EQ(CellPixel(frame, 2, 2), Tint(1, 1));
  layer->Tiles().clear();
  frame = Frame(false);
  EXPECT_EQ(CellPixel(frame, 2, 2), Tint(1, 1));
  frame = Frame(true);
  EXPECT_EQ(CellPixel(frame, 2, 2), kNothing);
}

// Without lights, a composited layer shows its colour times its day light.
TEST_F(MapCanvasDrawTest, OnlyALayerWithDayLightOtherThanOneIsCompositedAndOnlyWithLighting) {
  struct Case {
    float dayLight;
    bool lighting;
    int composites;
    Rgba pixel;
  } cases[] = {{1.0f, true, 0, Tint(1, 1)},
               {0.5f, false, 0, Tint(1, 1)},
               {0.5f, true, 1, Rgba{45, 65, 100, 255}}};
  Background().Visiable = false;
  layer->Tiles() = {{Key(2, 2), Key(1, 1)}};
  // Chosen apart from the day light: a pixel scaled by this value would come to about (22, 32, 50)
  // and not the expected (45, 65, 100), which is Tint(1, 1) halved.
  layer->LightConst = 0.25f;
  for (const Case& c : cases) {
    layer->DayLight = c.dayLight;
    layer->tinyHSV_H = c.dayLight == 1.0f ? 90.0f : 0.0f;  // a shift a composite would show
    editor->CheckDlgButton(CMapEditor::kLighting, c.lighting ? BST_CHECKED : BST_UNCHECKED);
    const Rgba pixel = CellPixel(Frame(), 2, 2);
    EXPECT_EQ(editor->canvas.lightComposites, c.composites) << c.dayLight << c.lighting;
    // One unit of tolerance allows for rounding when the composite scales the 8-bit colours.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pixel[i], c.pixel[i], 1) << c.dayLight << c.lighting;
  }
}

// Counts pure white pixels in the two cells from (2, 2) to the right, where the label is written.
// The amount depends on the font, so the test only tells none from some. No tint is white, so
// tiles cannot add to the count.
TEST_F(MapCanvasDrawTest, EntityLabelsWriteTheTypeNamesOverTheSelectedLayer) {
  layer->Entities()[0] = EntityLoad{};
  layer->Entities()[0].name = L"null";
  layer->Entities()[0].x = 2;
  layer->Entities()[0].y = 2;
  editor->canvas.view.scale = 4.0f;
  const auto written = [&] {
    const auto frame = Frame();
    int white = 0;
    for (int y = 2 * 64; y < 3 * 64; ++y)
      for (int x = 2 * 64; x < 4 * 64; ++x)
        if (Pixel(frame, x, y) == Rgba{255, 255, 255, 255}) ++white;
    return white;
  };
  editor->CheckDlgButton(CMapEditor::kEntityLabels, BST_UNCHECKED);
  EXPECT_EQ(written(), 0);
  editor->CheckDlgButton(CMapEditor::kEntityLabels, BST_CHECKED);
  EXPECT_GT(written(), 0);
  // The entity is moved to the unselected layer before the last count, so it still exists but its
  // label must not appear.
  Background().Entities() = layer->Entities();
  layer->Entities().clear();
  EXPECT_EQ(written(), 0);  // only the selected layer's
}

// --- brush windows ------------------------------------------------------------------------------

TEST_F(MapEditorTest, TheBrushWindowHasItsOwnCaptionUntilATileSetIsLoaded) {
  // Uses the base fixture on purpose: MapCanvasTest's SetUp selects a layer, while this caption is
  // the one from before a tile set is loaded.
  auto editor = Make();
  EXPECT_EQ(editor->brushWindow.GetWindowText(), L"笔刷窗口");
}

// Neither side is a multiple of 16, 200 / 16 = 12.5 and 100 / 16 = 6.25, so the partly covered
// cells at the right and bottom edges must count as cells too.
TEST_F(MapCanvasTest, TheBrushWindowCutsThePictureIntoCellsRoundingUp) {
  image::DecodedImage picture;
  picture.width = 200;
  picture.height = 100;
  picture.pixels.assign(size_t(200 * 100 * 4), 0xff);
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  std::ofstream(win32::NativePath(L"./data/pxa/wide.webp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
  CMapEditorBrush& brush = editor->brushWindow;
  brush.LoadTileSet(L"wide");
  EXPECT_EQ(brush.view.columns, 13);     // ceil(200 / 16)
  EXPECT_EQ(brush.view.tileCount, 91);   // 13 x ceil(100 / 16)
  EXPECT_EQ(brush.GetWindowText(), L"./data/pxa/wide.webp - (0,0)");
  // The same name again reloads nothing.
  const auto texture = brush.picture.texture;
  brush.LoadTileSet(L"wide");
  // The texture pointer is compared because a reload would normally create a new object even
  // though the picture is the same.
  EXPECT_EQ(brush.picture.texture, texture);
  // The caption follows the hovered cell (scale 4: 64 window pixels a cell).
  mfc::SendMouse(brush, WM_MOUSEMOVE, CPoint(2 * 64 + 3, 1 * 64 + 3));
  EXPECT_EQ(brush.GetWindowText(), L"./data/pxa/wide.webp - (2,1)");
}

// A selection in the brush window always changes the brush rectangle, but the canvas's own brush
// follows only for some tools: paint takes the selection's size, rectangle goes to a single cell,
// and fill or entity mode leave it alone.
TEST_F(MapCanvasTest, ReleasingInTheBrushWindowSizesTheCanvasBrushByTool) {
  CMapEditorBrush& brush = editor->brushWindow;
  brush.LoadTileSet(L"cave");
  struct Case {
    bool entityMode;
    int tool;
    int32_t brushW, brushH;
  };
  const Case cases[] = {{false, 0, 3, 2}, {false, 3, 1, 1}, {false, 2, 7, 7}, {true, 0, 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entityMode << " " << c.tool);
    // Back to map mode first, so that the tool is chosen in the same mode for each case; entity
    // mode is entered afterwards where wanted.
    mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kMapMode));
    UseTool(c.tool);
    if (c.entityMode) mfc::ClickButton(*editor->GetDlgItem(CMapEditor::kEntityMode));
    // 7 x 7 matches neither the selection nor a single cell, so an untouched brush can be
    // recognised.
    editor->canvas.view.brushW = editor->canvas.view.brushH = 7;
    // Cells (1, 0) to (3, 1) at scale 4.
    mfc::SendMouse(brush, WM_MOUSEMOVE, CPoint(64 + 3, 3));
    mfc::SendMouse(brush, WM_LBUTTONDOWN, CPoint(64 + 3, 3));
    mfc::SendMouse(brush, WM_MOUSEMOVE, CPoint(3 * 64 + 3, 64 + 3));
    mfc::SendMouse(brush, WM_LBUTTONUP, CPoint(3 * 64 + 3, 64 + 3));
    EXPECT_EQ(brush.view.selX, 1);
    EXPECT_EQ(brush.view.selW, 3);
    EXPECT_EQ(brush.view.selH, 2);
    EXPECT_EQ(editor->canvas.view.brushW, c.brushW);
    EXPECT_EQ(editor->canvas.view.brushH, c.brushH);
  }
}

// The brush window is a window of its own, so shortcuts typed there have to be passed on for undo
// and redo to reach the map. SendKey's result tells whether an accelerator took the key.
TEST_F(MapCanvasTest, KeysInTheBrushWindowGoToTheCanvasAccelerators) {
  UseTool(0);
  Brush(1, 0, 1, 1);
  Click(3, 4);
  ASSERT_EQ(layer->Tiles().count(Key(3, 4)), 1u);
  PointAt(*editor->GetDlgItem(CMapEditor::kArgEdit));  // the cursor away from the canvas
  EXPECT_TRUE(mfc::SendKey(editor->brushWindow, 'Z', FCONTROL));
  EXPECT_EQ(layer->Tiles().count(Key(3, 4)), 0u);
  EXPECT_TRUE(mfc::SendKey(editor->brushWindow, 'Y', FCONTROL));
  EXPECT_EQ(layer->Tiles().count(Key(3, 4)), 1u);
  EXPECT_FALSE(mfc::SendKey(editor->brushWindow, 'Q', FCONTROL));  // not in the table
  editor->brushWindow.ShowWindow(SW_SHOW);
  // IDCANCEL is the command a dialog receives for Escape. It must only hide the window, since the
  // editor goes on using the same object and its view.
  editor->brushWindow.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_FALSE(editor->brushWindow.IsWindowVisible());  // closing hides
  EXPECT_NE(editor->brushWindow.GetSafeHwnd(), nullptr);  // hidden, not destroyed
}

// The display options "背景" and "地形类型" draw in the brush window too: on a picture whose
// first cell is opaque and whose second is transparent.
TEST_F(MapCanvasDrawTest, TheBackgroundAndTileTypeOptionsApplyToTheBrushWindow) {
  image::DecodedImage picture;
  picture.width = 32;
  picture.height = 16;
  picture.pixels.assign(size_t(32 * 16 * 4), 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const Rgba c = Tint(0, 0);
      std::copy(c.begin(), c.end(), picture.pixels.begin() + (y * 32 + x) * 4);
    }
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  std::ofstream(win32::NativePath(L"./data/pxa/half.webp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
  CMapEditorBrush& brush = editor->brushWindow;
  brush.MoveWindow(0, 0, 200, 120);
  brush.LoadTileSet(L"half");
  // At scale 1 without scroll, window point (8, 8) is the middle of the opaque first cell and (24,
  // 8) the middle of the transparent second one.
  brush.view.scale = 1.0f;
  brush.view.scrollX = brush.view.scrollY = 0.0f;
  brush.view.selX = brush.view.selY = 5;  // the brush rectangle away from the two cells
  // Only the first cell has an attribute. The type mark is therefore expected there, while the
  // second cell stays empty even with the option on.
  brush.attributes = {{Key(0, 0), 1}};
  struct Case {
    bool background, types;
    Rgba transparentCell;
    bool opaqueCellAsPainted;
  } cases[] = {{false, false, Rgba{0, 0, 0, 0}, true},
               {true, false, Rgba{192, 192, 192, 255}, true},
               {false, true, Rgba{0, 0, 0, 0}, false}};
  for (const Case& c : cases) {
    editor->CheckDlgButton(CMapEditor::kBackground, c.background ? BST_CHECKED : BST_UNCHECKED);
    editor->CheckDlgButton(CMapEditor::kTileTypes, c.types ? BST_CHECKED : BST_UNCHECKED);
    brush.Redraw();
    const auto frame = brush.renderer.ReadFramePixels();
    const auto at = [&](int x, int y) {
      const size_t i = (size_t(y) * brush.renderer.targetWidth + size_t(x)) * 4;
      return Rgba{frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    };
    EXPECT_EQ(at(24, 8), c.transparentCell) << c.background << c.types;
    // Tests only whether the opaque cell still has its plain colour, so the look of the mark can
    // change without breaking the test.
    EXPECT_EQ(at(8, 8) == Tint(0, 0), c.opaqueCellAsPainted) << c.background << c.types;
  }
}

// The scale is the smaller of the two ratios: for 64 x 16 it is min(200 / 64, 100 / 16) = 3.125,
// giving 200 x 50 with 25 left above and below. The numbers are exact in binary, so the floats can
// be compared for equality.
TEST(BrushPreviewFit, ABrushIsScaledToFitAndCentred) {
  struct Case {
    float sw, sh;
    float left, right, top, bottom;
  };
  const Case cases[] = {
      {64, 16, 0, 200, 25, 75},        // 4 x 1 cells: 200 x 50 from y 25
      {16, 64, 87.5f, 112.5f, 0, 100},  // 1 x 4 cells: 25 x 100 from x 87.5
      {32, 16, 0, 200, 0, 100},         // the window's own shape fills it
  };
  for (const Case& c : cases) {
    const DrawRect r = CBrushPreview::FitRect(200, 100, c.sw, c.sh);
    EXPECT_EQ(r.left, c.left) << c.sw << "x" << c.sh;
    EXPECT_EQ(r.right, c.right) << c.sw << "x" << c.sh;
    EXPECT_EQ(r.top, c.top) << c.sw << "x" << c.sh;
    EXPECT_EQ(r.bottom, c.bottom) << c.sw << "x" << c.sh;
  }
}

TEST_F(MapCanvasTest, ThePreviewDrawsTheBrushRectangleOfThePicture) {
  editor->brushPreview.LoadTileSet(L"cave");
  editor->brushPreview.MoveWindow(0, 0, 200, 100);
  // Lets the resize reach the preview before it draws; the destination is computed from the
  // window's size.
  mfc::ProcessEvents();
  Brush(1, 0, 4, 1);
  editor->brushPreview.Redraw();
  const DrawRect& source = editor->brushPreview.renderer.LastQuadSource();
  const DrawRect& destination = editor->brushPreview.renderer.LastQuadDestination();
  // Four cells from column 1 are pixels 16 to 80 of the picture. The tolerance covers the
  // renderer's small inset of source rectangles, which the destination does not have.
  EXPECT_NEAR(source.left, 16.0f, 0.02f);
  EXPECT_NEAR(source.right, 80.0f, 0.02f);
  EXPECT_EQ(destination.top, 25.0f);
  EXPECT_EQ(destination.bottom, 75.0f);
}

}  // namespace

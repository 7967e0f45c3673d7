// The canvas view: cells, zoom, scrolling, selection and the pen output of its drawings.
#include <cmath>

#include "editor/shell/canvas_view.h"
#include "tests/editor/editor_fixture.h"

namespace {

// Sets the public fields of a CanvasView directly, calls its methods, and compares the fields or
// the pen vertices left in the renderer. The drawing tests share one headless renderer, and each
// draw replaces the vertices of the one before, so output is read right after the call that made
// it. At the default scale of 4 a 16-pixel tile covers 64 window pixels, which explains most
// expected coordinates. Scroll offsets are in document pixels, mouse points and view sizes in
// window pixels.
struct Line {
  float x1, y1, x2, y2;
  bool operator==(const Line&) const = default;
};

// Takes the vertices two at a time as line ends. The bound i + 1 ignores an odd last vertex and
// gives an empty result for no vertices. Colours are dropped, so tests check those on the vertices
// themselves.
std::vector<Line> LinesOf(const MyDX11Renderer& r) {
  std::vector<Line> lines;
  for (size_t i = 0; i + 1 < r.penVertices.size(); i += 2)
    lines.push_back({r.penVertices[i].x, r.penVertices[i].y, r.penVertices[i + 1].x, r.penVertices[i + 1].y});
  return lines;
}

// Lets a failed comparison print the coordinates of the lines.
std::ostream& operator<<(std::ostream& out, const Line& l) {
  return out << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ")";
}

MyDX11Renderer& Renderer() {
  // The lambda runs on the first call only. The renderer is never deleted, so no destructor runs
  // for it at program exit.
  static MyDX11Renderer* renderer = [] {
    auto* r = new MyDX11Renderer;
    r->InitHeadless(64, 64);
    return r;
  }();
  return *renderer;
}

TEST(CanvasView, DefaultsAfterConstructionAndReset) {
  CanvasView view;
  auto expectDefaults = [](const CanvasView& v) {
    EXPECT_EQ(v.scale, 4.0f);
    EXPECT_EQ(v.scrollX, 0.0f);
    EXPECT_EQ(v.scrollY, 0.0f);
    EXPECT_EQ(v.tileW, 16.0f);
    EXPECT_EQ(v.tileH, 16.0f);
    EXPECT_EQ(v.columns, 16);
    EXPECT_EQ(v.tileCount, 32);
    EXPECT_EQ(v.brushW, 1);
    EXPECT_EQ(v.brushH, 1);
    EXPECT_EQ(v.selX, 0);
    EXPECT_EQ(v.selY, 0);
    EXPECT_EQ(v.selW, 1);
    EXPECT_EQ(v.selH, 1);
    EXPECT_TRUE(v.selectionShown);
    EXPECT_FALSE(v.selecting);
    EXPECT_FALSE(v.panning);
    EXPECT_FALSE(v.selectionUnbounded);
  };
  expectDefaults(view);
  EXPECT_EQ(view.viewW, 0.0f);
  MyDX11Renderer renderer;
  view.renderer = &renderer;
  view.viewW = 320;
  view.viewH = 200;
  // These values differ from the defaults, so the second check passes only if the reset really
  // restores them. The renderer and the view size must survive it.
  view.scale = 0.5f;
  view.scrollX = 7;
  view.columns = 3;
  view.tileCount = 9;
  view.selW = 4;
  view.selecting = view.panning = view.selectionUnbounded = true;
  view.selectionShown = false;
  view.ResetDefaults();
  expectDefaults(view);
  EXPECT_EQ(view.renderer, &renderer);
  EXPECT_EQ(view.viewW, 320.0f);
  EXPECT_EQ(view.viewH, 200.0f);
}

class SmallDocument : public ::testing::Test {
 protected:
  // Ten tiles in four columns leave a last row of two cells (4 + 4 + 2). The document is 256 by
  // 192 window pixels at scale 4, so the 1000-pixel view shows all of it.
  void SetUp() override {
    view.renderer = &Renderer();
    view.columns = 4;
    view.tileCount = 10;
    view.viewW = 1000;
    view.viewH = 1000;
  }
  CanvasView view;
};

TEST_F(SmallDocument, TenCellsInFourColumns) {
  // 10 / 4 rounds up, so the partly filled row counts.
  EXPECT_EQ(view.Rows(), 3);
  constexpr uint32_t A = 0xFF808080u, B = 0xFFC0C0C0u;
  view.DrawCheckerboard(A, B);
  const auto& v = Renderer().penVertices;
  // Each cell takes six vertices. The check is fatal because the lines below index as far as
  // vertex 54.
  ASSERT_EQ(v.size(), 10u * 6u);  // stops after the 10th cell
  // Cell 9 is column 1 of row 2 (odd: B) at window (64, 128); cell 8 column 0 (even: A).
  EXPECT_EQ(v[9 * 6].color, B);
  EXPECT_EQ(v[9 * 6].x, 64.0f);
  EXPECT_EQ(v[9 * 6].y, 128.0f);
  EXPECT_EQ(v[8 * 6].color, A);

  view.DrawGrid(0xFFFF00FFu);
  // The vectors compare element by element, so the drawing order matters too. The line at x = 64
  // from 192 to 128 is expected twice: as the right edge of cell 8 and as the left edge of cell 9.
  const std::vector<Line> expected = {
      {0, 0, 256, 0},     {0, 64, 256, 64},     {0, 128, 256, 128},  // row lines
      {0, 192, 128, 192},                                             // bottom line: 2 cells
      {0, 0, 0, 128},     {0, 192, 0, 128},     {64, 192, 64, 128},   // column 0 and its edges
      {64, 0, 64, 128},   {64, 192, 64, 128},   {128, 192, 128, 128},  // column 1 and its edges
      {128, 0, 128, 128},                                             // column 2: above the last row
      {192, 0, 192, 128},                                             // column 3
      {256, 0, 256, 128},                                             // right edge
  };
  EXPECT_EQ(LinesOf(Renderer()), expected);
}

TEST_F(SmallDocument, AxesThroughOriginOrCentre) {
  view.columns = 16;
  view.tileCount = 32;
  view.viewW = 300;
  view.viewH = 200;
  view.DrawAxes(false);
  // Without centring, the axes cross at the document origin and run the full width and height of
  // the view.
  EXPECT_EQ(LinesOf(Renderer()), (std::vector<Line>{{0, 0, 300, 0}, {0, 0, 0, 200}}));
  EXPECT_EQ(Renderer().penVertices[0].color, 0xFFFF0000u);
  // Centred: y = ((32 / 16) / 2) * 16 = 16, x = (16 / 2) * 16 = 128 document pixels.
  view.scrollX = 10;  // floor(10 * 4) = 40 window pixels to the left
  view.DrawAxes(true);
  // y is 16 * 4 = 64 and x is 128 * 4 - 40 = 472. The vertical line is still emitted although it
  // lies right of the 300-pixel view.
  EXPECT_EQ(LinesOf(Renderer()), (std::vector<Line>{{0, 64, 300, 64}, {472, 0, 472, 200}}));
}

TEST_F(SmallDocument, SelectionAndBrushOutlines) {
  view.selX = 1;
  view.selY = 2;
  view.selW = 2;
  view.selH = 1;
  view.hoverX = 3;
  view.hoverY = 0;
  view.brushW = 2;
  view.DrawSelection();
  const auto& v = Renderer().penVertices;
  // An outline is four lines, so eight vertices: the selection starts at 0, its grown copy at 8
  // and the brush box at 16.
  ASSERT_EQ(v.size(), 24u);  // three outlines
  EXPECT_EQ(v[0].x, 64.0f);
  EXPECT_EQ(v[0].y, 128.0f);
  EXPECT_EQ(v[2].x, 192.0f);  // right edge of the two selected cells
  EXPECT_EQ(v[8].x, 63.0f);   // grown by one pixel
  EXPECT_EQ(v[0].color, 0xFFFFFF00u);
  // The brush follows the hover cell: column 3 starts at 3 * 64 = 192, and its right edge at 320
  // may pass the document's edge at 256.
  EXPECT_EQ(v[16].x, 192.0f);
  EXPECT_EQ(v[18].x, 320.0f);  // the brush box is two cells wide
  EXPECT_EQ(v[16].color, 0xFFFFFFFFu);
  view.selectionShown = false;
  view.DrawSelection();
  // Hiding the selection removes both of its outlines and leaves the eight vertices of the brush
  // box.
  EXPECT_EQ(Renderer().penVertices.size(), 8u);
  // Without a renderer nothing is drawn (and nothing breaks).
  CanvasView bare;
  bare.DrawSelection();
  bare.DrawGrid(1);
  bare.DrawCheckerboard(1, 2);
}

TEST(CanvasView, WheelZoomsAboutTheCursorWithinLimits) {
  CanvasView view;
  EXPECT_TRUE(view.OnMouseWheel(120, CPoint(100, 60)));
  EXPECT_TRUE(view.OnMouseWheel(120, CPoint(100, 60)));
  EXPECT_EQ(view.scale, 16.0f);
  // The document point under the cursor, (25, 15), stays under it.
  EXPECT_FLOAT_EQ(100.0f / view.scale + view.scrollX, 25.0f);
  EXPECT_FLOAT_EQ(60.0f / view.scale + view.scrollY, 15.0f);
  // At scale 16 the cursor is 100 / 16 = 6.25 document pixels from the left edge, and 25 - 6.25 =
  // 18.75.
  EXPECT_FLOAT_EQ(view.scrollX, 18.75f);
  // The result is false although the scale drops from 16 to 8, so false does not mean that the
  // scale stood still.
  EXPECT_FALSE(view.OnMouseWheel(0, CPoint(0, 0)));  // a zero delta halves
  EXPECT_EQ(view.scale, 8.0f);

  const struct {
    short delta;
    int steps;
    float scale;
  } limits[] = {{120, 20, 1024.0f}, {-120, 20, 1.0f / 64.0f}};
  for (const auto& c : limits) {
    CanvasView v;
    int changed = 0;
    // Twenty steps go well past either limit. Steps at the limit return false, so they do not add
    // to the count.
    for (int i = 0; i < c.steps; ++i) changed += v.OnMouseWheel(c.delta, CPoint(37, 91)) ? 1 : 0;
    // Exact comparison works because powers of two are represented exactly in a float.
    EXPECT_EQ(v.scale, c.scale);
    EXPECT_EQ(changed, 8);  // 4 -> 1024 and 4 -> 1/64 are eight doublings or halvings
    EXPECT_TRUE(std::isfinite(v.scrollX));
    EXPECT_TRUE(std::isfinite(v.scrollY));
  }
}

TEST(CanvasView, LineAndPageScrolling) {
  // Line steps land on multiples of the 16-pixel tile: 20 lies in row 1, so down gives 32 and up
  // gives 16. Page steps do not snap, and 10 - 25 is held at 0.
  const struct {
    UINT code;
    float from;
    float viewH;
    float expected;
  } cases[] = {
      {SB_LINEDOWN, 20, 100, 32},  // to the next row
      {SB_LINEUP, 20, 100, 16},    // to the top of the current row
      {SB_LINEUP, 16, 100, 0},
      {SB_LINEUP, 0, 100, 0},
      {SB_LINEDOWN, 0, 100, 16},
      {SB_LINEDOWN, 0, 5000, 0},   // a document shorter than the view
      {SB_PAGEDOWN, 0, 100, 25},   // one view: 100 / 4 document pixels
      {SB_PAGEUP, 10, 100, 0},
      {SB_PAGEDOWN, 0, 5000, 0},
  };
  for (const auto& c : cases) {
    CanvasView view;
    view.tileCount = 160;  // 10 rows of 16: 640 document pixels
    view.scrollY = c.from;
    view.viewH = c.viewH;
    // The result is true even where the position cannot move, as with a line up from 0.
    EXPECT_TRUE(view.OnVScroll(c.code, 0));
    EXPECT_EQ(view.scrollY, c.expected) << "code " << c.code << " from " << c.from;
  }
  CanvasView view;
  EXPECT_TRUE(view.OnHScroll(SB_THUMBTRACK, 130));
  // The thumb position is in window pixels: 130 / 4 = 32.5, with no snapping to a tile.
  EXPECT_EQ(view.scrollX, 32.5f);
  EXPECT_FALSE(view.OnHScroll(SB_ENDSCROLL, 0));
  EXPECT_EQ(view.scrollX, 32.5f);
}

TEST(CanvasView, DragSelectionSpansBothCells) {
  CanvasView view;
  view.tileCount = 160;  // 16 columns, 10 rows
  // The point is 10 window pixels inside the cell's top left corner, which is enough to hit that
  // cell at scale 4 without scrolling.
  auto centre = [](int column, int row) { return CPoint(column * 64 + 10, row * 64 + 10); };
  view.selecting = true;
  view.anchor = centre(5, 3);
  view.UpdateSelection(view.anchor);
  view.OnMouseMove(view.anchor);
  view.UpdateSelection(centre(2, 7));
  view.OnMouseMove(centre(2, 7));
  // The drag ran up and left in columns, from 5 to 2, so the smaller column becomes the origin.
  // Both end cells count: 5 - 2 + 1 = 4 wide and 7 - 3 + 1 = 5 high.
  EXPECT_EQ(view.selX, 2);
  EXPECT_EQ(view.selY, 3);
  EXPECT_EQ(view.selW, 4);
  EXPECT_EQ(view.selH, 5);
  // Once the mouse is outside the document the selection stays as it was …
  view.OnMouseMove(centre(20, 3));
  view.UpdateSelection(centre(20, 3));
  EXPECT_EQ(view.selW, 4);
  // … unless the selection may leave the document.
  view.selectionUnbounded = true;
  view.UpdateSelection(centre(20, 3));
  EXPECT_EQ(view.selX, 5);
  // Columns 5 to 20 make 16, although the document ends at column 15.
  EXPECT_EQ(view.selW, 16);
  // Not selecting: nothing.
  view.selecting = false;
  view.UpdateSelection(centre(0, 0));
  EXPECT_EQ(view.selX, 5);
}

TEST(CanvasView, MouseMoveReportsCellChangesAndPans) {
  CanvasView view;
  EXPECT_FALSE(view.OnMouseMove(CPoint(10, 10)));  // still cell (0, 0)
  EXPECT_TRUE(view.OnMouseMove(CPoint(70, 10)));
  EXPECT_EQ(view.hoverX, 1);
  EXPECT_FALSE(view.OnMouseMove(CPoint(80, 20)));
  // The column is held at 0, and going from 1 to 0 is still reported as a change.
  EXPECT_TRUE(view.OnMouseMove(CPoint(-30, -5)));  // never negative
  EXPECT_EQ(view.hoverX, 0);
  EXPECT_EQ(view.hoverY, 0);
  view.panning = true;
  view.anchor = CPoint(100, 100);
  view.panStartScrollX = 10;
  view.panStartScrollY = 20;
  EXPECT_TRUE(view.OnMouseMove(CPoint(60, 120)));  // panning always redraws
  // Panning works from the stored start, not from the last move: 10 - (60 - 100) / 4 = 20 and 20 -
  // (120 - 100) / 4 = 15.
  EXPECT_EQ(view.scrollX, 20.0f);
  EXPECT_EQ(view.scrollY, 15.0f);
}

TEST(CanvasView, ZoomedOutCheckerboardIsCapped) {
  CanvasView view;
  view.renderer = &Renderer();
  view.columns = 1000;
  view.tileCount = 1000 * 1000;
  // A tile is now a quarter of a window pixel, so all 1000 by 1000 cells fit into 250 by 250
  // pixels. Clipping to the view cannot reduce the count; only the cap does.
  view.scale = 1.0f / 64.0f;
  view.viewW = 1000;
  view.viewH = 1000;
  view.DrawCheckerboard(1, 2);
  EXPECT_EQ(Renderer().penVertices.size(), 40001u * 6u);
}

TEST(CanvasView, VisibleRangeAndScrollBars) {
  RegisterHost();
  CDialog owner(kHostDialogId);
  // The scroll bars belong to the owner window, so it must exist before UpdateScrollBars is
  // called.
  ASSERT_TRUE(owner.Create(kHostDialogId));
  CanvasView view;
  view.owner = &owner;
  view.tileCount = 160;
  view.viewW = 640;
  view.viewH = 360;
  view.scrollX = 40;
  view.scrollY = 24;
  VisibleTileRange range;
  range.view = &view;
  range.Compute();
  // 24 / 16 = 1.5, so the first visible row is row 1, partly scrolled off the top.
  EXPECT_EQ(range.row, 1);
  EXPECT_EQ(range.endRow, 9);      // trunc(360 / 64 + 1.5 + 2)
  EXPECT_EQ(range.endColumn, 14);  // trunc(640 / 64 + 2.5 + 2)
  EXPECT_EQ(range.rowCount, 10);
  EXPECT_EQ(range.rowY, -32.0f);   // 1 * 64 - floor(24 * 4)
  EXPECT_EQ(range.cellW, 64.0f);

  view.UpdateScrollBars();
  SCROLLINFO info;
  owner.GetScrollInfo(SB_VERT, &info);
  // The bar's range and page are in window pixels: 10 rows * scale 4 * 16 = 640.
  EXPECT_EQ(info.nMax, 10 * 4 * 16);
  EXPECT_EQ(info.nPage, 360u);
  owner.GetScrollInfo(SB_HORZ, &info);
  EXPECT_EQ(info.nMax, 256 * 4);
  EXPECT_EQ(info.nPage, 640u);
  view.OnVScroll(SB_LINEDOWN, 0);
  // From 24 the next row starts at 32 document pixels, which is 128 on the bar. OnVScroll moves
  // the bar itself, without another UpdateScrollBars call.
  EXPECT_EQ(owner.GetScrollPos(SB_VERT), 128);
  view.columns = 0;  // no columns: no rows
  view.UpdateScrollBars();
  owner.GetScrollInfo(SB_VERT, &info);
  EXPECT_EQ(info.nMax, 0);
}

}  // namespace

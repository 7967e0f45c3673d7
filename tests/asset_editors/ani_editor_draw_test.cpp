// The animation editor's preview (frames around the entity box, offset drags, hidden layers), its
// background settings, and the timeline's header numbers and scroll ranges.
#include <array>

#include "platform/mfc/user_input.h"
#include "tests/asset_editors/ani_editor_fixture.h"

namespace asset_test {
namespace {

using Px = std::array<uint8_t, 4>;

class AniPreviewTest : public AniEditorTest {
 protected:
  // The preview 640 x 480 at scale 4, centred on its grid.
  CAniEditorDraw& Preview() {
    CAniEditorDraw& preview = Ani().preview;
    mfc::ProcessEvents();  // the editor's own layout first
    preview.MoveWindow(0, 0, 640, 480);
    mfc::ProcessEvents();
    preview.Centre();
    return preview;
  }
  // The window point of a logical point of the preview.
  static CPoint At(const CAniEditorDraw& p, float x, float y) {
    return CPoint(int(x * p.view.scale - p.view.FloorX()), int(y * p.view.scale - p.view.FloorY()));
  }
  static Px Pixel(CAniEditorDraw& p, CPoint at) {
    p.Render();
    return PixelAt(p.renderer.ReadFramePixels(), p.renderer.targetWidth, at.x, at.y);
  }
  // True when a pixel of that colour lies within one pixel of the point.
  static bool ColourNear(CAniEditorDraw& p, CPoint at, Px colour) {
    p.Render();
    const std::vector<uint8_t> frame = p.renderer.ReadFramePixels();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (PixelAt(frame, p.renderer.targetWidth, at.x + dx, at.y + dy) == colour) return true;
    return false;
  }
};

TEST_F(AniPreviewTest, FramesAreDrawnAroundTheEntityBoxAtTheSheetsScale) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditorDraw& preview = Preview();
  EXPECT_EQ(preview.view.scale, 4.0f);
  EXPECT_EQ(preview.EntityX(), 128.0f);
  EXPECT_EQ(preview.EntityY(), 128.0f);
  // The entity box (green) from 120 to 136; with an animation its bounds (16 each way, red).
  const Px green{0, 255, 0, 255}, red{255, 0, 0, 255};
  EXPECT_TRUE(ColourNear(preview, At(preview, 136, 124), green));
  EXPECT_TRUE(ColourNear(preview, At(preview, 120, 124), green));
  EXPECT_TRUE(ColourNear(preview, At(preview, 124, 120), green));
  EXPECT_FALSE(ColourNear(preview, At(preview, 144, 124), red));
  Select(L"walk");
  EXPECT_TRUE(ColourNear(preview, At(preview, 144, 124), red));
  EXPECT_TRUE(ColourNear(preview, At(preview, 124, 112), red));

  // Frame (0, 0) of walk: id 1, offsets 0: its top-left at (120, 120), 16 sheet pixels wide.
  pid.RectOf(1) = MyRect{0, 16, 0, 8, 1.0f};
  preview.Render();
  const DrawRect& drawn = preview.renderer.LastQuadDestination();
  const CPoint topLeft = At(preview, 120, 120);
  EXPECT_EQ(drawn.left, float(topLeft.x));
  EXPECT_EQ(drawn.top, float(topLeft.y));
  EXPECT_EQ(drawn.right - drawn.left, 64.0f);
  EXPECT_EQ(drawn.bottom - drawn.top, 32.0f);
  // At TileW 32 a 32-pixel sprite is 16 logical pixels wide; the offsets move it.
  pid.sheet.TileW = 32;
  pid.RectOf(1) = MyRect{0, 32, 0, 16, 1.0f};
  Layers(L"walk")[0][0] = MyAniFrame{1, 2.5f, -1.0f};
  preview.Render();
  const CPoint moved = At(preview, 122.5f, 119);
  EXPECT_EQ(drawn.left, float(moved.x));
  EXPECT_EQ(drawn.top, float(moved.y));
  EXPECT_EQ(drawn.right - drawn.left, 64.0f);
  EXPECT_EQ(drawn.bottom - drawn.top, 64.0f);
  // 4.5 logical pixels right and down of the sprite's corner lies texel (9, 4): 0.5 logical
  // pixels per sheet pixel across, 1 down (TileH 16).
  EXPECT_EQ(Pixel(preview, At(preview, 122.5f + 4.5f, 119 + 4.5f)), (Px{9, 4, 0, 255}));
  // Beyond the animation's frames nothing is drawn.
  std::vector<MyAniFrame> frames;
  Ani().timeLine.playbackColumn = 4;
  Ani().CollectVisibleFrames(frames);
  EXPECT_TRUE(frames.empty());
}

TEST_F(AniPreviewTest, LayerZeroIsDrawnOnTopAndHiddenLayersNotAtAll) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditorDraw& preview = Preview();
  Select(L"walk");
  pid.RectOf(1) = MyRect{0, 16, 0, 16, 1.0f};    // layer 0, frame 0: texels x 0..15
  pid.RectOf(11) = MyRect{64, 80, 0, 16, 1.0f};  // layer 1, frame 0: texels x 64..79
  Layers(L"walk")[1][0].offy = 0;
  const CPoint centre = At(preview, 128.5f, 128.5f);
  EXPECT_EQ(Pixel(preview, centre)[0], 8);
  AnimationDocument& doc = pid.sheet.animations;
  doc.hiddenLayers = {0};
  EXPECT_EQ(Pixel(preview, centre)[0], 64 + 8);
  doc.hiddenLayers = {0, 1};
  EXPECT_NE(Pixel(preview, centre)[3], 0);  // the checkerboard
  EXPECT_NE(Pixel(preview, centre)[0], 8);
  EXPECT_NE(Pixel(preview, centre)[0], 72);
  // The list runs from the highest layer to layer 0.
  doc.hiddenLayers.clear();
  Ani().timeLine.playbackColumn = 2;
  std::vector<MyAniFrame> frames;
  Ani().CollectVisibleFrames(frames);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(SameFrame(frames[0], 13, 2, 1));
  EXPECT_TRUE(SameFrame(frames[1], 3, 2, 0));
  doc.hiddenLayers = {1, 3};
  Ani().CollectVisibleFrames(frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].id, 3);
  // A press with the timeline selection in a hidden layer starts no drag.
  Click(Ani().timeLine, Cell(0, 1));
  const MyAniLayers before = Layers(L"walk");
  Drag(preview, CPoint(300, 300), CPoint(340, 300));
  EXPECT_FALSE(preview.dragging);
  EXPECT_TRUE(SameLayers(Layers(L"walk"), before));
  EXPECT_EQ(doc.UndoSteps(), 0u);
}

TEST_F(AniPreviewTest, ADragMovesTheSelectedFramesInWholeSheetPixelsAsOneStep) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditorDraw& preview = Preview();
  pid.sheet.TileW = 32;  // one sheet pixel: 0.5 logical pixels across
  pid.sheet.TileH = 8;   // 2 logical pixels down
  Select(L"walk");
  Drag(Ani().timeLine, Cell(1, 0), Cell(2, 1));  // frames 1 and 2 of both layers; playback column 1
  // Window pixels moved at scale 4 -> offset change: floor(-d / 4 / pitch) x -pitch.
  struct Case {
    int dx, dy;
    float offx, offy;
  };
  const Case cases[] = {{1, 0, 0.5f, 0},  {4, 0, 1.0f, 0},   {-3, 0, -0.5f, 0},
                        {-2, 0, -0.5f, 0}, {0, 8, 0, 2.0f},   {0, 9, 0, 4.0f},
                        {0, -1, 0, 0},     {0, -8, 0, -2.0f}, {6, -8, 1.5f, -2.0f}};
  const MyAniLayers start = Layers(L"walk");
  const CPoint press(320, 240);
  size_t steps = 0;
  for (const Case& c : cases) {
    Layers(L"walk") = start;
    Drag(preview, press, CPoint(press.x + c.dx, press.y + c.dy));
    // A drag that moves no frame is no step.
    if (c.offx != 0 || c.offy != 0) ++steps;
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(pid.sheet.animations.StepOpen());
    EXPECT_FALSE(preview.dragging);
    for (size_t l = 0; l < 2; ++l) {
      for (size_t f = 0; f < 4; ++f) {
        const bool moved = f == 1 || f == 2;
        EXPECT_TRUE(SameFrame(Layers(L"walk")[l][f], start[l][f].id, start[l][f].offx + (moved ? c.offx : 0),
                              start[l][f].offy + (moved ? c.offy : 0)))
            << c.dx << "," << c.dy << " at " << l << "," << f;
      }
    }
  }
  // The moves within one drag count from the press: one step for the whole drag.
  Layers(L"walk") = start;
  Move(preview, press);
  mfc::SendMouse(preview, WM_LBUTTONDOWN, press);
  for (int x = 1; x <= 8; ++x) Move(preview, CPoint(press.x + x, press.y));
  mfc::SendMouse(preview, WM_LBUTTONUP, CPoint(press.x + 8, press.y));
  EXPECT_EQ(Steps(), ++steps);
  EXPECT_EQ(Layers(L"walk")[0][1].offx, start[0][1].offx + 2.0f);
  EXPECT_FALSE(Greyed(EditMenu(), kCmdUndo));
  Key('Z', FCONTROL);
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
  // A press and release without moving changes nothing: no step, the redo stays.
  Click(preview, press);
  EXPECT_EQ(Steps(), steps - 1);
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
  EXPECT_FALSE(Greyed(EditMenu(), kCmdRedo));
  // Without an animation or with the playback column beyond it, nothing moves.
  Ani().timeLine.playbackColumn = 4;
  Drag(preview, press, CPoint(press.x + 40, press.y));
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
  Ani().tree.SelectItem(nullptr);
  Drag(preview, press, CPoint(press.x + 40, press.y));
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
}

// Ctrl+Z during a drag ends the drag first: each undo brings back a document the editor had, and
// the moves after it move nothing until the next press.
TEST_F(AniPreviewTest, AnUndoDuringADragEndsTheDragFirst) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditorDraw& preview = Preview();
  Select(L"walk");
  const MyAniLayers start = Layers(L"walk");
  const CPoint press(320, 240);
  // A first step: frame 0 of layer 0 moved 2 logical pixels to the right.
  mfc::input::Click(Ani().timeLine, Cell(0, 0));
  mfc::input::Drag(preview, press, CPoint(press.x + 8, press.y));
  const MyAniLayers moved = Layers(L"walk");
  ASSERT_EQ(moved[0][0].offx, start[0][0].offx + 2.0f);
  // Frames 1 and 2 of both layers dragged, two Ctrl+Z during the drag, then the drag goes on.
  mfc::input::Drag(Ani().timeLine, Cell(1, 0), Cell(2, 1));
  mfc::input::Press(preview, press);
  mfc::input::Move(preview, CPoint(press.x + 8, press.y));
  ASSERT_EQ(Layers(L"walk")[0][1].offx, start[0][1].offx + 2.0f);
  mfc::input::TypeKey(preview, 'Z', FCONTROL);
  EXPECT_FALSE(preview.dragging);
  EXPECT_TRUE(SameLayers(Layers(L"walk"), moved));
  mfc::input::TypeKey(preview, 'Z', FCONTROL);
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
  mfc::input::Move(preview, CPoint(press.x + 16, press.y));
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
  mfc::input::Release(preview, CPoint(press.x + 16, press.y));
  EXPECT_TRUE(SameLayers(Layers(L"walk"), start));
  EXPECT_FALSE(pid.sheet.animations.StepOpen());
  EXPECT_EQ(Steps(), 0u);
}

TEST_F(AniPreviewTest, BackgroundSettingsSizeTheGridAndSetTheSwitches) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditorDraw& preview = Preview();
  CAniEditor& ani = Ani();
  struct Case {
    int field;
    std::wstring text, message;
  };
  const Case cases[] = {
      {1030, L"", L"必须填写网格宽度"}, {1030, L"0", L"网格宽度至少为1"},
      {1031, L"", L"必须填写网格高度"}, {1031, L"0", L"网格高度至少为1"},
      {1094, L"", L"必须填写网格列数"}, {1094, L"0", L"网格列数至少为1"},
      {1033, L"", L"必须填写网格行数"}, {1033, L"0", L"网格行数至少为1"},
      {1033, L"-2", L"网格行数至少为1"},
  };
  for (const Case& c : cases) {
    bool refused = false;
    ScriptOk(CAniEditorDrawGrid::kDialog, [&c](CDialog& d) { d.SetDlgItemText(c.field, c.text); }, &refused);
    Command(ani_ids::kCmdBackground);
    EXPECT_TRUE(refused);
    ExpectBox(c.message, L"填写属性无效");
  }
  EXPECT_EQ(preview.view.tileCount, 256);
  // 8 x 8 cells, 10 x 10 of them: the entity box at (32, 32) - (48, 48), the view centred.
  responder.ScriptDialog(CAniEditorDrawGrid::kDialog, [](CDialog& d) {
    for (int id : {1030, 1031, 1094, 1033}) EXPECT_EQ(d.GetDlgItemText(id), L"16") << id;
    for (int id : {1102, 1103, 1104, 1028}) EXPECT_EQ(d.IsDlgButtonChecked(id), UINT(BST_CHECKED)) << id;
    d.SetDlgItemText(1030, L"8");
    d.SetDlgItemText(1031, L"8");
    d.SetDlgItemText(1094, L"10");
    d.SetDlgItemText(1033, L"10");
    mfc::ClickButton(*d.GetDlgItem(1102));
    mfc::ClickButton(*d.GetDlgItem(1029));
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  Command(ani_ids::kCmdBackground);
  EXPECT_EQ(preview.EntityX(), 40.0f);
  EXPECT_EQ(preview.EntityY(), 40.0f);
  EXPECT_EQ(preview.view.tileCount, 100);
  EXPECT_EQ(preview.view.scrollX, (80.0f - 640.0f / 4) / 2);
  EXPECT_EQ(preview.view.scrollY, (80.0f - 480.0f / 4) / 2);
  EXPECT_FALSE(preview.showCheckerboard);
  EXPECT_FALSE(preview.dark);
  EXPECT_TRUE(preview.showCentreLines);
  EXPECT_FALSE(ani.timeLine.showCheckerboard);
  EXPECT_FALSE(ani.timeLine.dark);
  const Px green{0, 255, 0, 255};
  EXPECT_TRUE(ColourNear(preview, At(preview, 48, 36), green));
  EXPECT_TRUE(ColourNear(preview, At(preview, 32, 36), green));
  // The dialog shows the settings again; the box goes with its switch.
  responder.ScriptDialog(CAniEditorDrawGrid::kDialog, [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(1030), L"8");
    EXPECT_EQ(d.GetDlgItemText(1033), L"10");
    EXPECT_EQ(d.IsDlgButtonChecked(1029), UINT(BST_CHECKED));
    EXPECT_EQ(d.IsDlgButtonChecked(1102), UINT(BST_UNCHECKED));
    mfc::ClickButton(*d.GetDlgItem(1104));
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  Command(ani_ids::kCmdBackground);
  EXPECT_FALSE(preview.showEntityBox);
  EXPECT_FALSE(ColourNear(preview, At(preview, 48, 36), green));
}

TEST_F(AniPreviewTest, TheTimelineNumbersItsHeadersAndScrollsBesideThem) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  CAniEditorTimeLine& line = Ani().timeLine;
  Select(L"walk");
  mfc::ProcessEvents();
  line.MoveWindow(0, 0, 256, 160);
  mfc::ProcessEvents();
  // The bars cover the window less the header cell (32 pixels at scale 2).
  SCROLLINFO info;
  line.GetScrollInfo(SB_HORZ, &info);
  EXPECT_EQ(info.nPage, 224u);
  EXPECT_EQ(info.nMax, 4 * 32);
  line.GetScrollInfo(SB_VERT, &info);
  EXPECT_EQ(info.nPage, 128u);
  EXPECT_EQ(info.nMax, 2 * 32);
  EXPECT_EQ(line.view.viewW, 256.0f);
  // Numbers in white over the grey header cells (dark colours): the frame numbers along the top,
  // the layer numbers down the left; the corner holds none.
  line.Render();
  const std::vector<uint8_t> frame = line.renderer.ReadFramePixels();
  auto whiteIn = [&](int left, int top) {
    for (int y = top + 2; y < top + 30; ++y)
      for (int x = left + 2; x < left + 30; ++x)
        if (PixelAt(frame, line.renderer.targetWidth, x, y) == Px{255, 255, 255, 255}) return true;
    return false;
  };
  EXPECT_TRUE(whiteIn(32, 0));    // frame 0
  EXPECT_TRUE(whiteIn(128, 0));   // frame 3
  EXPECT_TRUE(whiteIn(0, 32));    // layer 0
  EXPECT_TRUE(whiteIn(0, 64));    // layer 1
  EXPECT_FALSE(whiteIn(0, 0));
  EXPECT_FALSE(whiteIn(160, 0));  // no frame 4
  EXPECT_FALSE(whiteIn(0, 96));   // no layer 2
}

// A paint event that Qt sends a renderer-drawn view (shown, resized, uncovered) paints its whole
// client: the view draws at the size it has then, not at the size its last size message told.
TEST_F(AniPreviewTest, EveryRendererViewPaintsItsWholeClientOnAPaintEvent) {
  CPidEditor& pid = OpenSheet();
  LoadAnimations(pid);
  Select(L"walk");
  if (!pid.brushWindow.IsWindowVisible()) pid.SendMessage(WM_COMMAND, kCmdBrushWindow);
  mfc::ProcessEvents();
  struct View {
    const char* name;
    CWnd& window;
    MyDX11Renderer& renderer;
  };
  const View views[] = {{"texture-id brush window", pid.brushWindow, pid.brushWindow.renderer},
                        {"animation preview", Ani().preview, Ani().preview.renderer},
                        {"animation timeline", Ani().timeLine, Ani().timeLine.renderer}};
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    ASSERT_TRUE(v.window.IsWindowVisible());
    CRect rect;
    v.window.GetWindowRect(&rect);
    CPoint topLeft(rect.left, rect.top);
    if (&v.window != &pid.brushWindow) v.window.GetParent()->ScreenToClient(&topLeft);
    // The window grows; its size message is still queued when Qt paints it.
    v.window.MoveWindow(topLeft.x, topLeft.y, rect.Width() + 37, rect.Height() + 23);
    const mfc::input::PaintedPicture painted = mfc::input::PaintClient(v.window);
    CRect client;
    v.window.GetClientRect(&client);
    ASSERT_GE(painted.width, client.Width());  // with its scroll bars
    ASSERT_GE(painted.height, client.Height());
    EXPECT_EQ(v.renderer.targetWidth, uint32_t(client.Width()));
    EXPECT_EQ(v.renderer.targetHeight, uint32_t(client.Height()));
    mfc::ProcessEvents();
  }
}

}  // namespace
}  // namespace asset_test

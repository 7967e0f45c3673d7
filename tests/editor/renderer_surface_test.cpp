// The renderer as the editor's windows use it: one per window, read back after Present.
#include <cstdio>
#include <filesystem>

#include "platform/image/image.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/resources.h"
#include "tests/editor/editor_fixture.h"

namespace {

constexpr UINT kPaneDialogId = 601;
using RendererSurfaceRgba = std::array<uint8_t, 4>;

class Pane : public CDialog {
 public:
  explicit Pane(CWnd* parent) : CDialog(kPaneDialogId, parent) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    renderer.Init(GetSafeHwnd());
    return TRUE;
  }
  MyDX11Renderer renderer;
};

class RendererSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterHost();
    DialogTemplate pane;
    pane.child = true;
    pane.cx = 40;
    pane.cy = 40;
    mfc::RegisterDialogTemplate(kPaneDialogId, pane);
    ASSERT_TRUE(host.Create(kHostDialogId));
  }
  CDialog host{kHostDialogId};
};

TEST_F(RendererSurface, TwoWindowsDrawTheirOwnFramesSideBySide) {
  Pane left(&host), right(&host);
  ASSERT_TRUE(left.Create(kPaneDialogId, &host));
  ASSERT_TRUE(right.Create(kPaneDialogId, &host));
  left.MoveWindow(0, 0, 40, 30);
  right.MoveWindow(40, 0, 40, 30);
  left.renderer.Resize(40, 30, false);
  right.renderer.Resize(40, 30, false);

  // Left: red ground, a blue filled rectangle (2..10, 3..8), a green outline on half pixels.
  left.renderer.Clear({1, 0, 0, 1});
  left.renderer.BeginPenBatch();
  left.renderer.AddPenFilledRect(DrawRect{2, 10, 3, 8, 1.0f}, 0xFFFF0000u);
  left.renderer.FlushPenTriangles();
  left.renderer.BeginPenBatch();
  left.renderer.AddPenRectOutline(DrawRect{20.5f, 30.5f, 10.5f, 20.5f, 1.0f}, 0xFF00FF00u);
  left.renderer.FlushPenLines();
  left.renderer.Present();
  // Right: its own target, white with a yellow half-transparent fill blended over it.
  right.renderer.Clear({0, 0, 1, 1});
  right.renderer.Present();

  const std::vector<uint8_t> a = left.renderer.ReadFramePixels();
  const std::vector<uint8_t> b = right.renderer.ReadFramePixels();
  ASSERT_EQ(a.size(), 40u * 30u * 4u);
  ASSERT_EQ(b.size(), 40u * 30u * 4u);
  // The first bytes are the top-left pixel, in R, G, B, A order.
  EXPECT_EQ(PixelAt(a, 40, 0, 0), (RendererSurfaceRgba{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(b, 40, 0, 0), (RendererSurfaceRgba{0, 0, 255, 255}));
  // The filled rectangle covers the pixels whose centres lie inside it: columns 2..9, rows 3..7.
  const RendererSurfaceRgba blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
  EXPECT_EQ(PixelAt(a, 40, 2, 3), blue);
  EXPECT_EQ(PixelAt(a, 40, 9, 7), blue);
  EXPECT_EQ(PixelAt(a, 40, 1, 3), red);
  EXPECT_EQ(PixelAt(a, 40, 2, 2), red);
  EXPECT_EQ(PixelAt(a, 40, 10, 7), red);
  EXPECT_EQ(PixelAt(a, 40, 2, 8), red);
  // Outline: row 10 (top edge) and column 20 (left edge) are green; the inside is not.
  EXPECT_EQ(PixelAt(a, 40, 25, 10), green);
  EXPECT_EQ(PixelAt(a, 40, 20, 15), green);
  EXPECT_EQ(PixelAt(a, 40, 25, 15), red);
}

TEST_F(RendererSurface, ResizeIgnoresZeroUnchangedAndMinimisedSizes) {
  Pane pane(&host);
  ASSERT_TRUE(pane.Create(kPaneDialogId, &host));
  MyDX11Renderer& r = pane.renderer;
  r.Resize(64, 48, false);
  ASSERT_EQ(r.targetWidth, 64u);
  struct Case {
    uint32_t w, h;
    bool minimised;
    uint32_t expectW, expectH;
  } cases[] = {{0, 10, false, 64, 48}, {10, 0, false, 64, 48}, {64, 48, false, 64, 48},
               {20, 30, true, 64, 48}, {20, 30, false, 20, 30}};
  for (const Case& c : cases) {
    r.Resize(c.w, c.h, c.minimised);
    EXPECT_EQ(r.targetWidth, c.expectW) << c.w << "x" << c.h << " min " << c.minimised;
    EXPECT_EQ(r.targetHeight, c.expectH) << c.w << "x" << c.h << " min " << c.minimised;
  }
  EXPECT_EQ(r.ReadFramePixels().size(), 20u * 30u * 4u);
  MyDX11Renderer unstarted;
  unstarted.Resize(10, 10, false);  // before the start: nothing
  EXPECT_EQ(unstarted.targetWidth, 0u);
}

TEST_F(RendererSurface, SaveTexturePngWritesStraightAlpha) {
  Pane pane(&host);
  ASSERT_TRUE(pane.Create(kPaneDialogId, &host));
  // Premultiplied texels: half-transparent (64, 32, 0) is straight (128, 64, 0); alpha 1/255
  // and 0 give colour 0; opaque texels are unchanged.
  const uint8_t texels[] = {64, 32, 0, 128, 10, 10, 10, 1, 9, 9, 9, 0, 200, 100, 50, 255};
  std::shared_ptr<d3d11::Texture2D> texture;
  ASSERT_TRUE(pane.renderer.CreateTextureFromPixels(&texture, 2, 2, texels));
  const std::string path = "straight_alpha.png";
  std::string error;
  ASSERT_TRUE(pane.renderer.SaveTexturePng(texture, path, &error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(win32::ReadWholeFile(L"straight_alpha.png", bytes));
  image::DecodedImage picture;
  ASSERT_TRUE(image::DecodePicture(bytes.data(), bytes.size(), &picture, &error)) << error;
  ASSERT_EQ(picture.width, 2);
  ASSERT_EQ(picture.height, 2);
  const std::vector<uint8_t> expected = {128, 64, 0, 128, 0, 0, 0, 1, 0, 0, 0, 0, 200, 100, 50, 255};
  EXPECT_EQ(picture.pixels, expected);
  std::filesystem::remove(path);
  // A folder that does not exist: false with a reason, nothing written.
  EXPECT_FALSE(pane.renderer.SaveTexturePng(texture, "no_such_folder/x.png", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists("no_such_folder/x.png"));
}

TEST_F(RendererSurface, OneCharacterTextLeavesItsGlyphAsTheLastQuad) {
  Pane pane(&host);
  ASSERT_TRUE(pane.Create(kPaneDialogId, &host));
  auto font = pane.renderer.OpenFont("editor", 20);
  ASSERT_NE(font, nullptr);
  GlyphCache cache;
  float x = 10, y = 20;
  pane.renderer.DrawText(cache, *font, L"A", -1, x, y, 0xFFFFFFFFu, 2.0f, false);
  ASSERT_EQ(cache.count(uint16_t('A')), 1u);
  const CachedGlyph& glyph = cache.at(uint16_t('A'));
  ASSERT_GT(glyph.width, 0);
  const DrawRect& last = pane.renderer.LastQuadDestination();
  EXPECT_FLOAT_EQ(last.left, 10.0f);
  EXPECT_FLOAT_EQ(last.top, 20.0f);
  EXPECT_FLOAT_EQ(last.right, 10.0f + 2.0f * float(glyph.width));
  EXPECT_FLOAT_EQ(last.bottom, 20.0f + 2.0f * float(glyph.height));
  EXPECT_FLOAT_EQ(x, last.right);
  // The source twin: the whole glyph (less the sampling inset).
  EXPECT_NEAR(pane.renderer.LastQuadSource().right, float(glyph.width), 0.02f);
}

TEST_F(RendererSurface, FittedTextFillsTheLimitingSideAndCentresTheOther) {
  Pane pane(&host);
  ASSERT_TRUE(pane.Create(kPaneDialogId, &host));
  auto font = pane.renderer.OpenFont("editor", 16);
  ASSERT_NE(font, nullptr);
  GlyphCache cache;
  DrawRect size;
  pane.renderer.MeasureText(size, cache, *font, L"AB");
  const float w = size.right, h = size.bottom;
  ASSERT_GT(w, 0);
  // A wide box: the height limits; the last glyph ends at the bottom, the text is centred.
  {
    const DrawRect box{0, 400, 0, 40, 1.0f};
    const float scale = 40.0f / h;
    pane.renderer.DrawTextFitted(cache, *font, L"AB", box, 0xFFFFFFFFu);
    const DrawRect& last = pane.renderer.LastQuadDestination();
    EXPECT_NEAR(last.bottom, 40.0f, 1e-3f);
    EXPECT_NEAR(last.right, 200.0f + w * scale / 2.0f, 1e-3f);
  }
  // A tall box: the width limits; the text ends at the right edge, centred vertically.
  {
    const DrawRect box{0, 40, 0, 400, 1.0f};
    const float scale = 40.0f / w;
    pane.renderer.DrawTextFitted(cache, *font, L"AB", box, 0xFFFFFFFFu);
    const DrawRect& last = pane.renderer.LastQuadDestination();
    EXPECT_NEAR(last.right, 40.0f, 1e-3f);
    EXPECT_NEAR(last.bottom, 200.0f + h * scale / 2.0f, 1e-3f);
  }
}

TEST_F(RendererSurface, LogicalSizeProjectionRows) {
  Pane pane(&host);
  ASSERT_TRUE(pane.Create(kPaneDialogId, &host));
  pane.renderer.SetLogicalSize(640.0f, 360.0f);
  const float expected[16] = {2.0f / 640.0f, 0, 0, 0,  0, -2.0f / 360.0f, 0, 0,
                              0, 0, 1.0f / 20000.0f, 0,  -1.0f, 1.0f, 0.5f, 1.0f};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(pane.renderer.projection[i], expected[i]) << i;
  EXPECT_EQ(pane.renderer.scissorRect[2], 640);
  EXPECT_EQ(pane.renderer.scissorRect[3], 360);
  // A fractional size truncates the scissor rectangle.
  pane.renderer.SetLogicalSize(100.75f, 50.5f);
  EXPECT_EQ(pane.renderer.scissorRect[2], 100);
  EXPECT_EQ(pane.renderer.scissorRect[3], 50);
}

TEST_F(RendererSurface, EmbeddedPicturesAndMissingIds) {
  Pane pane(&host);
  ASSERT_TRUE(pane.Create(kPaneDialogId, &host));
  struct Case {
    uint32_t id, w, h;
  } cases[] = {{229, 32, 18}, {236, 32, 18}, {237, 16, 16}, {238, 256, 256}};
  for (const Case& c : cases) {
    std::shared_ptr<d3d11::Texture2D> texture;
    std::shared_ptr<d3d11::ShaderResourceView> view;
    ASSERT_TRUE(d3d11::Succeeded(pane.renderer.CreateTextureFromWebpResource(c.id, &texture, &view))) << c.id;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(texture->Desc().width, c.w) << c.id;
    EXPECT_EQ(texture->Desc().height, c.h) << c.id;
  }
  // The palette: cell 5 (column 5, row 0) is its own colour, 3-3-2 bits 000 001 01.
  std::shared_ptr<d3d11::Texture2D> palette;
  std::shared_ptr<d3d11::ShaderResourceView> paletteView;
  pane.renderer.CreateTextureFromWebpResource(238, &palette, &paletteView);
  const std::vector<uint8_t> texels = pane.renderer.ReadTexturePixels(palette);
  EXPECT_EQ(PixelAt(texels, 256, 5 * 16 + 1, 1), (RendererSurfaceRgba{0, 36, 85, 255}));
  // An id without a resource, and bytes that do not decode: failure, nothing written.
  static const uint8_t junk[] = {1, 2, 3, 4};
  win32::RegisterResource(L"WEBP", 990, junk, sizeof junk);
  for (uint32_t id : {989u, 990u}) {
    std::shared_ptr<d3d11::Texture2D> texture;
    std::shared_ptr<d3d11::ShaderResourceView> view;
    EXPECT_TRUE(d3d11::Failed(pane.renderer.CreateTextureFromWebpResource(id, &texture, &view)));
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(view, nullptr);
  }
}

TEST_F(RendererSurface, LoadTextureFileWritesNothingOnFailure) {
  Pane pane(&host);
  ASSERT_TRUE(pane.Create(kPaneDialogId, &host));
  win32::MessageBoxCapture capture;
  std::shared_ptr<d3d11::Texture2D> kept;
  ASSERT_TRUE(pane.renderer.CreateTextureFromPixels(&kept, 1, 1, std::array<uint8_t, 4>{}.data()));
  std::shared_ptr<d3d11::Texture2D> texture = kept;
  EXPECT_FALSE(pane.renderer.LoadTextureFile(&texture, "no_such_picture.webp"));
  EXPECT_EQ(texture, kept);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].caption, L"加载纹理no_such_picture.webp失败");
  EXPECT_EQ(capture.Boxes()[0].text, L"无法读取文件no_such_picture.webp");
}

}  // namespace

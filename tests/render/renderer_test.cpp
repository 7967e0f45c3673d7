#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "engine/render/interarea.h"
#include "engine/render/picture_cache.h"
#include "engine/render/shader_compiler.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "render_fixture.h"

using namespace d3d11;

// Colour words carry red in bits 0-7 and alpha in bits 24-31.
constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kWhite = 0xFFFFFFFFu;

TEST_F(RenderTest, PenFillsAndOutlinesLandTopLeftWithColourBytesInOrder) {
  MyDX11Renderer& r = Renderer();
  r.BeginPenBatch();
  r.AddPenFilledRect({0, 4, 0, 4, 1.0f}, kRed);
  r.AddPenFilledRect({10, 30, 10, 20, 1.0f}, 0xFF332211u);
  r.FlushPenTriangles();
  r.BeginPenBatch();
  r.AddPenRectOutline({40.5f, 60.5f, 10.5f, 30.5f, 1.0f}, kGreen);
  r.FlushPenLines();
  auto px = Frame();
  struct Probe { int x, y; Rgba want; } probes[] = {
      {1, 1, {255, 0, 0, 255}},             // the top-left corner is row 0
      {1, int(kHeight) - 2, {0, 0, 0, 0}},  // not the bottom
      {15, 15, {0x11, 0x22, 0x33, 255}},
      {30, 15, {0, 0, 0, 0}},               // right edge excluded
      {50, 10, {0, 255, 0, 255}},           // outline top edge
      {40, 20, {0, 255, 0, 255}},           // outline left edge
      {50, 20, {0, 0, 0, 0}},               // inside the outline
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(Near(PixelAt(px, kWidth, p.x, p.y), p.want, 0)) << p.x << "," << p.y;
}

TEST_F(RenderTest, EmptyFlushesDrawNothing) {
  MyDX11Renderer& r = Renderer();
  const uint64_t before = r.context->Counters().draws;
  r.BeginPenBatch();
  r.FlushPenLines();
  r.FlushPenTriangles();
  r.BeginTexturedBatch(nullptr);
  r.FlushTexturedBatch();
  EXPECT_EQ(r.context->Counters().draws, before);
}

TEST_F(RenderTest, TexturedQuadFromWebpMapsEveryTexelAtDoubleSize) {
  MyDX11Renderer& r = Renderer();
  WriteWebp("pictures/gradient.webp", GradientPicture(8, 4));
  std::shared_ptr<Texture2D> texture;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(r.LoadTexture(&texture, "pictures/gradient.webp", &w, &h));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
  std::shared_ptr<ShaderResourceView> srv;
  ASSERT_TRUE(Succeeded(r.CreateTextureView(texture, &srv)));
  r.BeginTexturedBatch(srv);
  DrawRect dest{80, 96, 40, 48, 1.0f};
  r.AddTexturedQuad(nullptr, &dest, kWhite);
  r.FlushTexturedBatch();
  auto px = Frame();
  auto picture = GradientPicture(8, 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_TRUE(Near(PixelAt(px, kWidth, 80 + x, 40 + y),
                       PixelAt(picture.pixels, 8, x / 2, y / 2), 0))
          << x << "," << y;
  EXPECT_TRUE(Near(PixelAt(px, kWidth, 79, 40), {0, 0, 0, 0}, 0));
}

TEST_F(RenderTest, OtherPictureFormatsLoadThroughTheFallbackPath) {
  MyDX11Renderer& r = Renderer();
  std::vector<uint8_t> png;
  ASSERT_TRUE(image::EncodePng(GradientPicture(6, 3), &png, nullptr));
  WriteBytes("pictures/gradient.png", png);
  std::shared_ptr<Texture2D> texture;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(r.LoadTexture(&texture, "pictures/gradient.png", &w, &h));
  EXPECT_EQ(w, 6);
  EXPECT_EQ(texture->Desc().format, Format::R8G8B8A8_UNORM);
  EXPECT_EQ(r.ReadTexturePixels(texture), GradientPicture(6, 3).pixels);

  win32::MessageBoxCapture capture;
  EXPECT_FALSE(r.LoadTexture(&texture, "pictures/none.webp"));
  EXPECT_FALSE(texture);
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].text, L"无法读取文件pictures/none.webp");
}

TEST_F(RenderTest, RenderersShareTexturesAndKeepTheirOwnTargets) {
  MyDX11Renderer& first = Renderer();
  MyDX11Renderer second;
  second.InitHeadless(32, 16);
  std::shared_ptr<Texture2D> texture;
  auto picture = GradientPicture(4, 4);
  ASSERT_TRUE(first.CreateTextureFromPixels(&texture, 4, 4, picture.pixels.data()));
  std::shared_ptr<ShaderResourceView> srv;
  first.CreateTextureView(texture, &srv);
  second.Clear({0, 0, 0, 1});
  second.BeginTexturedBatch(srv);
  DrawRect dest{0, 4, 0, 4, 1.0f};
  second.AddTexturedQuad(nullptr, &dest, kWhite);
  second.FlushTexturedBatch();
  // The first renderer draws in between; the second keeps its own state.
  first.BeginPenBatch();
  first.AddPenFilledRect({0, 8, 0, 8, 1.0f}, kRed);
  first.FlushPenTriangles();
  second.BeginPenBatch();
  second.AddPenFilledRect({8, 12, 0, 4, 1.0f}, kGreen);
  second.FlushPenTriangles();
  auto px = second.ReadFramePixels();
  ASSERT_EQ(px.size(), 32u * 16 * 4);
  EXPECT_TRUE(Near(PixelAt(px, 32, 3, 3), PixelAt(picture.pixels, 4, 3, 3), 0));
  EXPECT_TRUE(Near(PixelAt(px, 32, 9, 1), {0, 255, 0, 255}, 0));
  EXPECT_TRUE(Near(PixelAt(px, 32, 20, 10), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(Near(PixelAt(Frame(), kWidth, 5, 5), {255, 0, 0, 255}, 0));
}

TEST_F(RenderTest, NullRectanglesCoverWholeTargetWithInsetSource) {
  MyDX11Renderer& r = Renderer();
  std::shared_ptr<Texture2D> texture;
  auto picture = GradientPicture(4, 2);
  ASSERT_TRUE(r.CreateTextureFromPixels(&texture, 4, 2, picture.pixels.data()));
  std::shared_ptr<ShaderResourceView> srv;
  r.CreateTextureView(texture, &srv);
  r.BeginTexturedBatch(srv);
  r.AddTexturedQuad(nullptr, nullptr, kWhite);
  ASSERT_EQ(r.texturedVertices.size(), 6u);
  EXPECT_FLOAT_EQ(r.texturedVertices[0].u, 0.01f / 4);
  EXPECT_FLOAT_EQ(r.texturedVertices[1].u, 3.99f / 4);
  EXPECT_FLOAT_EQ(r.texturedVertices[0].v, 0.01f / 2);
  EXPECT_FLOAT_EQ(r.texturedVertices[2].v, 1.99f / 2);
  EXPECT_FLOAT_EQ(r.lastSourceRect.left, 0.01f);
  EXPECT_FLOAT_EQ(r.lastDestinationRect.right, float(kWidth));
  EXPECT_FLOAT_EQ(r.lastDestinationRect.bottom, float(kHeight));
  r.FlushTexturedBatch();
  auto px = Frame();
  EXPECT_TRUE(Near(PixelAt(px, kWidth, 0, 0), PixelAt(picture.pixels, 4, 0, 0), 0));
  EXPECT_TRUE(Near(PixelAt(px, kWidth, kWidth - 1, kHeight - 1), PixelAt(picture.pixels, 4, 3, 1), 0));

  // Without a texture view, source rectangles are in target pixels.
  r.BeginTexturedBatch(nullptr);
  EXPECT_EQ(r.textureWidth, float(kWidth));
  EXPECT_EQ(r.textureHeight, float(kHeight));
}

TEST_F(RenderTest, RenderTargetCompositesWithPremultipliedBlend) {
  MyDX11Renderer& r = Renderer();
  RenderTarget target;
  r.CreateRenderTarget(8, 8, target, L"overlay");
  ASSERT_TRUE(target.rtv && target.srv);
  r.currentTarget = target.rtv;
  r.Clear({0, 0, 0, 0});
  r.BeginPenBatch();
  r.AddPenFilledRect({0, 8, 0, 8, 1.0f}, 0x800000FFu);  // red at alpha 128, straight blend
  r.FlushPenTriangles();
  r.currentTarget = nullptr;
  EXPECT_TRUE(Near(PixelAt(r.ReadTexturePixels(target.texture), 8, 3, 3), {128, 0, 0, 128}, 1));

  r.BeginPenBatch();
  r.AddPenFilledRect({20, 28, 60, 68, 1.0f}, 0xFFFF0000u);  // opaque blue underneath
  r.FlushPenTriangles();
  r.context->OMSetBlendState(r.premultipliedBlend);
  r.BeginTexturedBatch(target.srv);
  DrawRect dest{20, 28, 60, 68, 1.0f};
  r.AddTexturedQuad(nullptr, &dest, kWhite);
  r.FlushTexturedBatch();
  r.context->OMSetBlendState(r.straightAlphaBlend);
  EXPECT_TRUE(Near(PixelAt(Frame(), kWidth, 24, 64), {128, 0, 127, 255}, 1));

  // Same size and zero sizes leave the record alone.
  auto texture = target.texture;
  r.CreateRenderTarget(8, 8, target, L"overlay");
  r.CreateRenderTarget(0, 8, target, L"overlay");
  r.CreateRenderTarget(8, 0, target, L"overlay");
  EXPECT_EQ(target.texture, texture);
  r.CreateRenderTarget(9, 8, target, L"overlay");
  EXPECT_NE(target.texture, texture);
  EXPECT_EQ(target.width, 9);
}

TEST_F(RenderTest, NewTargetsAreZeroAndClearViewClearsOnlyItsRectangles) {
  MyDX11Renderer& r = Renderer();
  RenderTarget target;
  r.CreateRenderTarget(8, 8, target, L"cleared");
  ASSERT_TRUE(target.rtv);
  for (uint8_t byte : r.ReadTexturePixels(target.texture)) ASSERT_EQ(byte, 0);

  r.context->ClearRenderTargetView(*target.rtv, {1, 1, 1, 1});
  const Rect rects[] = {{2, 3, 5, 6},     // inside
                        {-4, -4, 1, 1},   // cut to the target: pixel (0, 0) only
                        {6, 6, 6, 8},     // empty
                        {9, 0, 12, 8}};   // outside
  r.context->ClearView(*target.rtv, {0, 0, 1, 0}, rects, uint32_t(std::size(rects)));
  const std::vector<uint8_t> px = r.ReadTexturePixels(target.texture);
  struct Case { int x, y; bool cleared; } cases[] = {
      {2, 3, true}, {4, 5, true}, {5, 5, false}, {4, 6, false}, {1, 3, false},
      {0, 0, true}, {1, 0, false}, {0, 1, false}, {6, 6, false}, {7, 7, false}};
  for (const Case& c : cases) {
    const Rgba want = c.cleared ? Rgba{0, 0, 255, 0} : Rgba{255, 255, 255, 255};
    EXPECT_TRUE(Near(PixelAt(px, 8, c.x, c.y), want, 0)) << c.x << "," << c.y;
  }
}

// What batches drew into a watched target: their vertices' box, one pixel wider on each side,
// cut to the target; batches into other targets do not count, and one drawn through another
// vertex shader counts as the whole target.
TEST_F(RenderTest, DrawnBoundsFollowTheBatchesOfTheWatchedTarget) {
  MyDX11Renderer& r = Renderer();
  RenderTarget target;
  r.CreateRenderTarget(int32_t(kWidth), int32_t(kHeight), target, L"watched");
  struct Case {
    const char* what;
    std::vector<DrawRect> pens, quads;
    bool intoWatched;
    std::array<int, 4> want;  // left, top, right, bottom; all 0: empty
  } cases[] = {
      {"pen rectangle", {{10.5f, 20.25f, 30, 40, 1}}, {}, true, {9, 29, 22, 41}},
      {"quad over the bottom-left edge", {}, {{-5, 12, 100, 130, 1}}, true, {0, 99, 13, 120}},
      {"quad left of the target", {}, {{-30, -10, 5, 9, 1}}, true, {0, 0, 0, 0}},
      {"two batches", {{10.5f, 20.25f, 30, 40, 1}}, {{50, 60, 2, 4, 1}}, true, {9, 1, 61, 41}},
      {"into the back buffer", {{10, 20, 30, 40, 1}}, {}, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    DrawnBounds bounds{target.rtv.get()};
    r.currentTarget = c.intoWatched ? target.rtv : nullptr;
    r.drawnBounds = &bounds;
    if (!c.pens.empty()) {
      r.BeginPenBatch();
      for (const DrawRect& d : c.pens) r.AddPenFilledRect(d, kRed);
      r.FlushPenTriangles();
    }
    if (!c.quads.empty()) {
      r.BeginTexturedBatch(nullptr);
      for (const DrawRect& d : c.quads) r.AddTexturedQuad(nullptr, &d, kWhite);
      r.FlushTexturedBatch();
    }
    r.drawnBounds = nullptr;
    r.currentTarget = nullptr;
    const std::array<int, 4> got = bounds.Empty() ? std::array<int, 4>{0, 0, 0, 0}
                                                  : std::array<int, 4>{bounds.left, bounds.top,
                                                                       bounds.right, bounds.bottom};
    EXPECT_EQ(got, c.want) << c.what;
  }

  std::shared_ptr<Shader> other;
  r.CreateVertexShader("./data/shader/sys_tPen.hlsl", &other);
  ASSERT_TRUE(other);
  ASSERT_NE(other, r.defaultTexturedVertexShader);
  DrawnBounds bounds{target.rtv.get()};
  r.currentTarget = target.rtv;
  r.drawnBounds = &bounds;
  r.texturedVertexShader = other;
  r.BeginTexturedBatch(nullptr);
  const DrawRect small{1, 2, 1, 2, 1};
  r.AddTexturedQuad(nullptr, &small, kWhite);
  r.FlushTexturedBatch();
  r.texturedVertexShader = r.defaultTexturedVertexShader;
  r.drawnBounds = nullptr;
  r.currentTarget = nullptr;
  EXPECT_EQ((std::array<int, 4>{bounds.left, bounds.top, bounds.right, bounds.bottom}),
            (std::array<int, 4>{0, 0, int(kWidth), int(kHeight)}));
}

TEST_F(RenderTest, ResizeIgnoresSameAndZeroSizes) {
  MyDX11Renderer& r = Renderer();
  auto view = r.backBufferView;
  r.Resize(kWidth, kHeight);
  r.Resize(0, 10);
  r.Resize(10, 0);
  EXPECT_EQ(r.backBufferView, view);
  r.Resize(64, 32);
  EXPECT_NE(r.backBufferView, view);
  EXPECT_EQ(r.targetWidth, 64u);
  EXPECT_EQ(r.scissorRect[2], 64);
  EXPECT_FLOAT_EQ(r.projection[0], 2.0f / 64);
  EXPECT_FLOAT_EQ(r.projection[5], -2.0f / 32);
  r.Resize(kWidth, kHeight);
  EXPECT_EQ(r.ReadFramePixels().size(), size_t(kWidth) * kHeight * 4);
}

TEST_F(RenderTest, TextDrawsTwoLinesAndMeasures) {
  MyDX11Renderer& r = Renderer();
  auto font = r.OpenFont("DejaVuSans", 16);
  ASSERT_TRUE(font);
  GlyphCache cache;
  float x = 10, y = 20;
  r.DrawText(cache, *font, L"A\nB", -1, x, y, kWhite, 2.0f, false);
  const CachedGlyph& b = cache.at(u'B');
  const CachedGlyph& lf = cache.at(10);
  EXPECT_FLOAT_EQ(x, 10 + 2.0f * b.width);
  EXPECT_FLOAT_EQ(y, 20 + 2.0f * lf.height);
  auto px = Frame();
  int lit = 0;
  for (int yy = 20; yy < 20 + 2 * lf.height && yy < int(kHeight); ++yy)
    for (int xx = 10; xx < 10 + 2 * cache.at(u'A').width; ++xx) lit += PixelAt(px, kWidth, xx, yy)[3] > 128;
  EXPECT_GT(lit, 20);

  DrawRect size;
  r.MeasureText(size, cache, *font, L"\n");
  EXPECT_EQ(size.right, 0.0f);
  EXPECT_EQ(size.bottom, float(lf.height));
  r.MeasureText(size, cache, *font, L"AB\nA");
  EXPECT_EQ(size.right, float(cache.at(u'A').width + b.width));
  EXPECT_EQ(size.bottom, float(cache.at(u'A').height + lf.height));

  float ex = 5, ey = 6;
  r.DrawText(cache, *font, L"", -1, ex, ey, kWhite, 1.0f, true);
  EXPECT_EQ(ex, 5);
  EXPECT_EQ(ey, 6);
}

TEST_F(RenderTest, ChineseTextFindsTheCjkSystemFont) {
  auto font = Renderer().OpenFont("wqy-microhei", 16);
  ASSERT_TRUE(font) << "fonts-wqy-microhei is in the install list";
  GlyphCache cache;
  DrawRect size;
  Renderer().MeasureText(size, cache, *font, L"渲染");
  EXPECT_GT(size.right, 20.0f);
  EXPECT_GT(size.bottom, 10.0f);
}

TEST_F(RenderTest, MissingFontShowsItsBox) {
  win32::MessageBoxCapture capture;
  EXPECT_FALSE(Renderer().OpenFont("NoSuchFontAnywhere", 12));
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].text, L"找不到字体：NoSuchFontAnywhere");
  EXPECT_EQ(capture.Boxes()[0].caption, L"资源缺失");
}

// A font file that exists but does not open (not a font, or at a size the font library refuses)
// is not reported missing: its box names the font and the size, and stderr the file and why.
TEST_F(RenderTest, AFontThatDoesNotOpenAtASizeSaysSo) {
  namespace fs = std::filesystem;
  const fs::path old = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("tazzo_font_" + std::to_string(getpid()));
  fs::create_directories(dir / "data" / "font");
  std::ofstream(dir / "data" / "font" / "broken.ttf") << "not a font";
  fs::current_path(dir);
  struct Case {
    const char* name;
    int size;
    const wchar_t* textStart;
  } cases[] = {
      {"broken", 16, L"字体broken无法以16像素大小打开："},
      {"DejaVuSans", 70000, L"字体DejaVuSans无法以70000像素大小打开："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win32::MessageBoxCapture capture;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Renderer().OpenFont(c.name, c.size));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Boxes()[0].text.rfind(c.textStart, 0), 0u) << win32::WideToUtf8(capture.Boxes()[0].text);
    EXPECT_EQ(capture.Boxes()[0].caption, L"字体打开失败");
    EXPECT_NE(err.find("does not open at size " + std::to_string(c.size)), std::string::npos) << err;
  }
  EXPECT_TRUE(Renderer().OpenFont("DejaVuSans", 256));  // the largest size the box asks for
  fs::current_path(old);
  fs::remove_all(dir);
}

// Holders of the same font file at the same size share one open font; another size is another
// font, and a font that nobody holds any more opens again. A font put into the game's own font
// folder is found before the system's, also while the system's is held.
TEST_F(RenderTest, OpenFontsAreSharedWhileHeld) {
  auto first = Renderer().OpenFont("DejaVuSans", 16);
  auto second = Renderer().OpenFont("DejaVuSans", 16);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  auto larger = Renderer().OpenFont("DejaVuSans", 17);
  ASSERT_TRUE(larger);
  EXPECT_NE(larger, first);
  const int largerHeight = larger->LineHeight();
  EXPECT_GT(largerHeight, first->LineHeight());
  larger.reset();
  auto again = Renderer().OpenFont("DejaVuSans", 17);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->LineHeight(), largerHeight);

  namespace fs = std::filesystem;
  const fs::path old = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("tazzo_font_own_" + std::to_string(getpid()));
  fs::create_directories(dir / "data" / "font");
  fs::copy_file("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                dir / "data" / "font" / "DejaVuSans.ttc");
  fs::current_path(dir);
  auto own = Renderer().OpenFont("DejaVuSans", 16);
  fs::current_path(old);
  fs::remove_all(dir);
  ASSERT_TRUE(own);
  EXPECT_NE(own, first);
}

TEST_F(RenderTest, DownscaleAveragesAndSizes) {
  MyDX11Renderer& r = Renderer();
  // 4 x 2 picture of columns 0, 200, 100, 50 -> 2 x 1 of 100 and 75.
  image::DecodedImage picture;
  picture.width = 4;
  picture.height = 2;
  const uint8_t columns[4] = {0, 200, 100, 50};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) picture.pixels.insert(picture.pixels.end(), {columns[x], 0, 0, 255});
  std::shared_ptr<Texture2D> input, output;
  ASSERT_TRUE(r.CreateTextureFromPixels(&input, 4, 2, picture.pixels.data()));
  // The compute output is also a shader resource; give it one so the downscale can write it.
  DownscaleInterArea(r, &output, input, 0.5f, 0.5f);
  ASSERT_TRUE(output);
  auto px = r.ReadTexturePixels(output);
  EXPECT_TRUE(Near(PixelAt(px, 2, 0, 0), {100, 0, 0, 255}, 1));
  EXPECT_TRUE(Near(PixelAt(px, 2, 1, 0), {75, 0, 0, 255}, 1));

  std::shared_ptr<Texture2D> big;
  image::DecodedImage solid = GradientPicture(100, 75);
  ASSERT_TRUE(r.CreateTextureFromPixels(&big, 100, 75, solid.pixels.data()));
  DownscaleInterArea(r, &output, big, 0.5f, 0.5f);
  EXPECT_EQ(output->Desc().width, 50u);
  EXPECT_EQ(output->Desc().height, 37u);

  for (float bad : {0.0f, -1.0f})
    EXPECT_THROW(DownscaleInterArea(r, &output, big, bad, 0.5f), std::invalid_argument);
  EXPECT_THROW(DownscaleInterArea(r, &output, nullptr, 0.5f, 0.5f), std::invalid_argument);
  EXPECT_THROW(DownscaleInterArea(r, &output, big, 0.001f, 0.5f), std::runtime_error);
}

TEST_F(RenderTest, ScaledTextureFallsBackToFullSizeAndWarnsOnce) {
  MyDX11Renderer& r = Renderer();
  WriteWebp("pictures/scaled.webp", GradientPicture(20, 10));
  win32::MessageBoxCapture capture;
  std::shared_ptr<Texture2D> out;
  ASSERT_TRUE(LoadScaledTexture(r, &out, "pictures/scaled.webp", 0.5f, 0.5f));
  EXPECT_EQ(out->Desc().width, 10u);
  EXPECT_EQ(capture.Count(), 0u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(LoadScaledTexture(r, &out, "pictures/scaled.webp", 0.01f, 0.01f));
    EXPECT_EQ(out->Desc().width, 20u);
  }
  EXPECT_EQ(capture.Count(), 1u);
}

// The screenshot is what the window shows: the back buffer's colours as they are, opaque,
// whatever alpha the frame left in a pixel.
TEST_F(RenderTest, ScreenshotIsTheOpaqueWindowPicture) {
  MyDX11Renderer& r = Renderer();
  fs::path pictures = ScratchFolder() / "Pictures";
  fs::create_directories(pictures);
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  r.Clear({50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 0});
  r.context->OMSetBlendState(nullptr);  // write the pixels as they are
  r.BeginPenBatch();
  r.AddPenFilledRect({0, 10, 0, 10, 1.0f}, 0x80000080u);   // premultiplied half red
  r.AddPenFilledRect({10, 20, 0, 10, 1.0f}, 0x01404040u);  // alpha 1
  r.AddPenFilledRect({20, 30, 0, 10, 1.0f}, 0xFF102030u);  // opaque
  r.FlushPenTriangles();
  r.context->OMSetBlendState(r.straightAlphaBlend);
  // Takes the screenshot asked for and reads the one picture it saved (then gone from the
  // folder); false when there is not exactly one, or it does not decode.
  const auto takeShot = [&](uint32_t width, uint32_t height, image::DecodedImage* shot) {
    r.RequestScreenshot(width, height);
    r.Present();
    EXPECT_EQ(r.screenshotRequested, 0);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(pictures)) files.push_back(e.path());
    if (files.size() != 1u) return false;
    EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                                 std::regex(R"(\d{8}-\d{6}-\d{3}\.png)")));
    std::ifstream in(files[0], std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    in.close();
    fs::remove(files[0]);
    return image::DecodePicture(png.data(), png.size(), shot, nullptr);
  };
  image::DecodedImage shot;
  ASSERT_TRUE(takeShot(0, 0, &shot));
  EXPECT_EQ(shot.width, int32_t(r.targetWidth));
  EXPECT_TRUE(Near(PixelAt(shot.pixels, shot.width, 5, 5), {0x80, 0, 0, 255}, 0));
  EXPECT_TRUE(Near(PixelAt(shot.pixels, shot.width, 15, 5), {0x40, 0x40, 0x40, 255}, 0));
  EXPECT_TRUE(Near(PixelAt(shot.pixels, shot.width, 25, 5), {0x30, 0x20, 0x10, 255}, 0));
  EXPECT_TRUE(Near(PixelAt(shot.pixels, shot.width, 100, 100), {50, 50, 50, 255}, 0));

  // Shown in a window twice the frame's size (the pixel view), the picture is the window's: each
  // pixel the frame's pixel under its centre, so the 10-pixel squares are 20 pixels wide.
  ASSERT_TRUE(takeShot(r.targetWidth * 2, r.targetHeight * 2, &shot));
  EXPECT_EQ(shot.width, int32_t(r.targetWidth * 2));
  EXPECT_EQ(shot.height, int32_t(r.targetHeight * 2));
  struct Probe {
    int x, y;
    Rgba rgba;
  };
  const Probe probes[] = {
      {0, 0, {0x80, 0, 0, 255}},         {19, 19, {0x80, 0, 0, 255}},
      {20, 0, {0x40, 0x40, 0x40, 255}},  {39, 19, {0x40, 0x40, 0x40, 255}},
      {40, 10, {0x30, 0x20, 0x10, 255}}, {59, 19, {0x30, 0x20, 0x10, 255}},
      {60, 10, {50, 50, 50, 255}},       {10, 20, {50, 50, 50, 255}},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(Near(PixelAt(shot.pixels, shot.width, p.x, p.y), p.rgba, 0)) << p.x << "," << p.y;
  }
}

TEST_F(RenderTest, PictureCachesKeyByNameAndFollowTheLanguage) {
  MyDX11Renderer& r = Renderer();
  WriteWebp("data/pxa/rock.webp", GradientPicture(32, 16));
  PictureCache cache;
  const CachedTexture* a = LoadCachedScaledImage(r, L"./data/pxa/%ls.webp", L"rock", cache, 0.5f, 0.5f);
  const CachedTexture* b = LoadCachedScaledImage(r, L"./data/pxa/%ls.webp", L"rock", cache, 0.25f, 0.25f);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->width, 16);

  WriteWebp("data/pid/hero.webp", GradientPicture(8, 8));
  SetPictureLanguage(L"en");
  const CachedTexture* common = GetPidImage(r, L"hero");
  ASSERT_TRUE(common);
  EXPECT_EQ(common->width, 8);
  WriteWebp("data/language/en/pid/hero.webp", GradientPicture(4, 4));
  EXPECT_EQ(GetPidImage(r, L"hero")->width, 8);  // cached until the language is set again
  SetPictureLanguage(L"en");
  EXPECT_EQ(GetPidImage(r, L"hero")->width, 4);
  SetPictureLanguage(L"");
  EXPECT_EQ(GetPidImage(r, L"hero")->width, 8);

  const CachedTexture* builtin = GetBuiltinImage(r);
  ASSERT_TRUE(builtin);
  EXPECT_EQ(builtin->width, 256);
  EXPECT_EQ(GetBuiltinImage(r), builtin);
}

// A picture that is gone, or that does not load, is named in one box for the run: drawing asks
// for it every frame, a picture sits in a plain and a scaled cache and in several owners'
// caches, and caches are emptied on a view refresh or a language change.
TEST_F(RenderTest, APictureGoneOrBrokenIsNamedInOneBoxForTheRun) {
  MyDX11Renderer& r = Renderer();
  WriteBytes("data/pxa/broken.webp", {'R', 'I', 'F', 'F', 1, 2, 3});
  WriteBytes("data/pid/cut.webp", {'R', 'I', 'F', 'F'});
  struct Case {
    const wchar_t* name;
    const wchar_t* path;
    std::function<const CachedTexture*(PictureCache&)> load;
    std::function<const CachedTexture*(PictureCache&)> loadAnother;  // the same file another way
  };
  const Case cases[] = {
      {L"broken", L"./data/pxa/broken.webp",
       [&](PictureCache& c) { return LoadCachedImage(r, L"./data/pxa/%ls.webp", L"broken", c); },
       [&](PictureCache& c) {
         return LoadCachedScaledImage(r, L"./data/pxa/%ls.webp", L"broken", c, 0.5f, 0.5f);
       }},
      {L"gone", L"./data/pxa/gone.webp",
       [&](PictureCache& c) { return LoadCachedImage(r, L"./data/pxa/%ls.webp", L"gone", c); },
       [&](PictureCache& c) {
         return LoadCachedScaledImage(r, L"./data/pxa/%ls.webp", L"gone", c, 0.5f, 0.5f);
       }},
      {L"cut sheet", L"./data/pid/cut.webp", [&](PictureCache&) { return GetPidImage(r, L"cut"); },
       [&](PictureCache&) { return GetScaledPidImage(r, L"cut", 0.5f, 0.5f); }},
      {L"gone sheet", L"./data/pid/nobody.webp",
       [&](PictureCache&) { return GetPidImage(r, L"nobody"); },
       [&](PictureCache&) { return GetScaledPidImage(r, L"nobody", 0.5f, 0.5f); }},
  };
  for (const Case& c : cases) {
    win32::MessageBoxCapture capture;
    PictureCache cache, otherOwner;
    EXPECT_EQ(c.load(cache), nullptr) << c.name;
    ASSERT_EQ(capture.Count(), 1u) << c.name;
    EXPECT_EQ(capture.Boxes()[0].caption, std::wstring(L"加载纹理") + c.path + L"失败");
    EXPECT_EQ(c.load(cache), nullptr) << c.name;  // the next frame
    EXPECT_EQ(c.load(otherOwner), nullptr) << c.name;
    EXPECT_EQ(c.loadAnother(otherOwner), nullptr) << c.name;
    ClearScaledPictureCaches();
    SetPictureLanguage(L"");
    EXPECT_EQ(c.load(cache), nullptr) << c.name;
    EXPECT_EQ(c.loadAnother(otherOwner), nullptr) << c.name;
    EXPECT_EQ(capture.Count(), 1u) << c.name;
  }
  EXPECT_EQ(GlErrorCount(), 0u);
}

// A file that comes, or changes, after it failed is looked at again (a second later), by every
// owner's cache holding the failure; a file that goes again after failing to load is named again.
TEST_F(RenderTest, APictureThatComesOrChangesAfterFailingIsLookedAtAgain) {
  MyDX11Renderer& r = Renderer();
  uint64_t now = 0;
  SetPictureLookClock([&now] { return now += 1000; });  // every look a second after the last
  win32::MessageBoxCapture capture;
  PictureCache cache, scaled;
  auto plain = [&](const wchar_t* name) { return LoadCachedImage(r, L"./data/pxa/%ls.webp", name, cache); };
  auto half = [&](const wchar_t* name) {
    return LoadCachedScaledImage(r, L"./data/pxa/%ls.webp", name, scaled, 0.5f, 0.5f);
  };

  // Added while the program runs: drawn from the next frame on, in both caches.
  EXPECT_EQ(plain(L"late"), nullptr);
  EXPECT_EQ(half(L"late"), nullptr);
  ASSERT_EQ(capture.Count(), 1u);
  WriteWebp("data/pxa/late.webp", GradientPicture(32, 16));
  const CachedTexture* late = plain(L"late");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->width, 32);
  ASSERT_TRUE(half(L"late"));
  EXPECT_EQ(half(L"late")->width, 16);
  EXPECT_EQ(plain(L"late"), late);

  // Broken, then mended: drawn once the file is a picture.
  WriteBytes("data/pxa/mended.webp", {'R', 'I', 'F', 'F', 9});
  EXPECT_EQ(plain(L"mended"), nullptr);
  const size_t afterBroken = capture.Count();
  EXPECT_EQ(plain(L"mended"), nullptr);
  EXPECT_EQ(capture.Count(), afterBroken);
  WriteWebp("data/pxa/mended.webp", GradientPicture(8, 4));
  ASSERT_TRUE(plain(L"mended"));
  EXPECT_EQ(plain(L"mended")->height, 4);

  // Broken, then gone: the change is named once, then the file is left alone again.
  WriteBytes("data/pxa/lost.webp", {'R', 'I', 'F', 'F', 7});
  EXPECT_EQ(plain(L"lost"), nullptr);
  const size_t afterLost = capture.Count();
  fs::remove("data/pxa/lost.webp");
  EXPECT_EQ(plain(L"lost"), nullptr);
  EXPECT_EQ(half(L"lost"), nullptr);
  ASSERT_EQ(capture.Count(), afterLost + 1);
  EXPECT_EQ(capture.Boxes().back().text, L"无法读取文件./data/pxa/lost.webp");
  EXPECT_EQ(plain(L"lost"), nullptr);
  EXPECT_EQ(capture.Count(), afterLost + 1);
  EXPECT_EQ(GlErrorCount(), 0u);
  SetPictureLookClock(nullptr);
}

// Drawing asks for its pictures every update: a cache looks at a failed picture's file (a gone
// one, one that does not load; plain, scaled and a sheet) at most once a second of the look
// clock, not every update. Three seconds of updates (60 a second) look at most 4 times each.
TEST_F(RenderTest, AFailedPictureIsLookedAtAtMostOnceASecond) {
  MyDX11Renderer& r = Renderer();
  WriteBytes("data/pxa/broken.webp", {'R', 'I', 'F', 'F', 1, 2, 3});
  win32::MessageBoxCapture capture;
  uint64_t now = 0;
  SetPictureLookClock([&now] { return now; });
  PictureCache cache, scaled;
  const std::pair<const char*, std::function<const CachedTexture*()>> cases[] = {
      {"gone", [&] { return LoadCachedImage(r, L"./data/pxa/%ls.webp", L"gone", cache); }},
      {"broken", [&] { return LoadCachedImage(r, L"./data/pxa/%ls.webp", L"broken", cache); }},
      {"gone, scaled",
       [&] { return LoadCachedScaledImage(r, L"./data/pxa/%ls.webp", L"gone", scaled, 0.5f, 0.5f); }},
      {"gone sheet", [&] { return GetPidImage(r, L"nobody"); }},
  };
  for (const auto& [what, load] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(load(), nullptr);  // the failure, and its box
    const uint64_t before = PictureFileLooks();
    int looks = 0;  // updates in which the file was looked at
    for (int update = 1; update <= 180; ++update) {
      now += 1000 / 60 + (update % 3 == 0 ? 1 : 0);  // 60 updates a second
      const uint64_t at = PictureFileLooks();
      EXPECT_EQ(load(), nullptr);
      looks += PictureFileLooks() != at;
    }
    EXPECT_GT(PictureFileLooks(), before);  // still looked at: a file that comes is drawn
    EXPECT_LE(looks, 4);
  }
  SetPictureLookClock(nullptr);
}

TEST_F(RenderTest, PixelShaderConstantsRoundUpAndGrow) {
  MyDX11Renderer& r = Renderer();
  const uint8_t bytes[100] = {1, 2, 3};
  r.SetPixelShaderConstants(bytes, 20);
  ASSERT_TRUE(r.pixelShaderConstants);
  EXPECT_EQ(r.pixelShaderConstants->Desc().byteWidth, 64u);
  r.SetPixelShaderConstants(bytes, 100);
  EXPECT_EQ(r.pixelShaderConstants->Desc().byteWidth, 112u);
  EXPECT_EQ(r.pixelShaderConstantsCapacity, 112u);
}

// Without its shader files a renderer cannot start: the process ends with a failure code after
// the boxes (the child process re-runs only this test).
TEST(RendererStart, MissingSystemShaderEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // One name for the parent and the re-run child, so the parent removes what the child used.
  fs::path empty = fs::temp_directory_path() / "tazzo_render_noshader";
  fs::create_directories(empty);
  EXPECT_EXIT(
      {
        fs::current_path(empty);
        MyDX11Renderer renderer;
        renderer.InitHeadless(8, 8);
      },
      ::testing::ExitedWithCode(1), "sys_pen.hlsl");
  fs::remove_all(empty);
}

TEST(RendererStart, CallsBeforeTheStartDoNothing) {
  MyDX11Renderer r;
  EXPECT_FALSE(r.Started());
  r.Resize(10, 10);
  r.Clear({1, 1, 1, 1});
  r.BeginPenBatch();
  r.AddPenFilledRect({0, 1, 0, 1, 1.0f}, kRed);
  r.FlushPenTriangles();
  r.BeginTexturedBatch(nullptr);
  r.AddTexturedQuad(nullptr, nullptr, kWhite);
  r.FlushTexturedBatch();
  RenderTarget target;
  r.CreateRenderTarget(4, 4, target, L"early");
  r.Present();
  EXPECT_FALSE(target.texture);
  EXPECT_EQ(r.targetWidth, 0u);
  EXPECT_TRUE(r.ReadFramePixels().empty());
}

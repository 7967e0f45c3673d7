// The game's path: a renderer started on an SDL window (SDL's offscreen driver in tests), with a
// headless renderer beside it in the same process.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/d3d11/gl_window_copy.h"
#include "render_fixture.h"

// The program's one window, 64 x 36 when made: the process's GL context is made on it and stays
// bound to it, so the tests share it.
SDL_Window* TestWindow() {
  static SDL_Window* window = [] {
    ScratchFolder();
    if (image::StartSdlLibrariesOnce() != image::SdlStartFailure::None) return static_cast<SDL_Window*>(nullptr);
    return SDL_CreateWindow("Quellmoor", 0, 0, 64, 36, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  }();
  return window;
}

TEST(WindowRenderer, DrawsPresentsAndSharesWithHeadlessRenderers) {
  SDL_Window* window = TestWindow();
  ASSERT_TRUE(window) << SDL_GetError();
  SDL_SetWindowSize(window, 64, 36);
  {
    MyDX11Renderer game;
    game.Init(window);
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.targetWidth, 64u);
    EXPECT_EQ(game.targetHeight, 36u);
    game.Clear({0, 0, 1, 1});
    game.BeginPenBatch();
    game.AddPenFilledRect({0, 10, 0, 10, 1.0f}, 0xFF0000FFu);
    game.FlushPenTriangles();
    game.syncInterval = 0;
    game.Present();
    auto px = game.ReadFramePixels();
    EXPECT_TRUE(Near(PixelAt(px, 64, 5, 5), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(PixelAt(px, 64, 30, 30), {0, 0, 255, 255}, 0));

    MyDX11Renderer canvas;  // an editor canvas beside the game
    canvas.InitHeadless(16, 16);
    canvas.Clear({0, 1, 0, 1});
    EXPECT_TRUE(Near(PixelAt(canvas.ReadFramePixels(), 16, 8, 8), {0, 255, 0, 255}, 0));

    SDL_SetWindowSize(window, 128, 72);
    game.Resize(128, 72);
    game.Clear({0, 0, 0, 1});
    game.Present();
    EXPECT_EQ(game.ReadFramePixels().size(), 128u * 72 * 4);
  }
  EXPECT_EQ(d3d11::GlErrorCount(), 0u);
}

// The copy that presents a frame: every window pixel takes the frame texel under its centre,
// scaled to the drawable, with the frame's row 0 at the window's top. Read back from the window's
// framebuffer before any swap; GL counts the window's rows from the bottom.
TEST(WindowRenderer, PresentCopyPutsTheFrameUprightWithNearestTexels) {
  SDL_Window* window = TestWindow();
  ASSERT_TRUE(window) << SDL_GetError();
  {
    MyDX11Renderer game;
    game.Init(window);
    ASSERT_TRUE(game.Started());
    // A 4 x 2 frame: texel (x, y) is (60x + 1, 100y + 1, 9, 255).
    std::vector<uint8_t> texels;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) texels.insert(texels.end(), {uint8_t(60 * x + 1), uint8_t(100 * y + 1), 9, 255});
    d3d11::Texture2DDesc desc;
    desc.width = 4;
    desc.height = 2;
    desc.format = d3d11::Format::R8G8B8A8_UNORM;
    desc.bindFlags = d3d11::kBindShaderResource;
    const d3d11::SubresourceData initial{texels.data(), 16};
    std::shared_ptr<d3d11::Texture2D> frame;
    ASSERT_TRUE(d3d11::Succeeded(game.device->CreateTexture2D(desc, &initial, &frame)));
    struct Case {
      int width, height;
      std::vector<int> columns;  // the frame column each window column shows
      std::vector<int> rows;     // the frame row each window row shows, top row first
    } cases[] = {
        {4, 2, {0, 1, 2, 3}, {0, 1}},
        {8, 4, {0, 0, 1, 1, 2, 2, 3, 3}, {0, 0, 1, 1}},
        // Centres 0.5 .. 5.5 times 4/6: 0.33, 1, 1.67, 2.33, 3, 3.67; rows 0.5 .. 2.5 times 2/3.
        {6, 3, {0, 1, 1, 2, 3, 3}, {0, 1, 1}},
        {3, 1, {0, 2, 3}, {1}},  // centres 0.5, 1.5, 2.5 times 4/3; the row centre 0.5 times 2
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
      ASSERT_TRUE(d3d11::gl::CopyFrameToWindow(frame->GlName(), 4, 2, c.width, c.height));
      std::vector<uint8_t> shown(size_t(c.width) * c.height * 4);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, c.width, c.height, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
      for (int row = 0; row < c.height; ++row)
        for (int column = 0; column < c.width; ++column) {
          const uint8_t* p = &shown[(size_t(c.height - 1 - row) * c.width + column) * 4];
          const int x = c.columns[column], y = c.rows[row];
          EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}),
                    (std::array<int, 4>{60 * x + 1, 100 * y + 1, 9, 255}))
              << "window pixel " << column << ", " << row;
        }
    }
  }
  EXPECT_EQ(d3d11::GlErrorCount(), 0u);
}

// While presents are paced, a frame made exactly as the one the window shows is neither copied
// nor swapped again; any change of what the frame is made from is. Each case changes one input
// of an otherwise unchanged frame.
TEST(WindowRenderer, PacedPresentsCopyOnlyFramesTheWindowDoesNotShow) {
  SDL_Window* window = TestWindow();
  ASSERT_TRUE(window) << SDL_GetError();
  SDL_SetWindowSize(window, 64, 36);
  setenv("TAZZO_PRESENT_PACING", "1", 1);  // paced under the offscreen driver too
  MyDX11Renderer game;
  game.Init(window);
  unsetenv("TAZZO_PRESENT_PACING");
  ASSERT_TRUE(game.Started());
  game.syncInterval = 1;

  const uint8_t texels[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  std::shared_ptr<d3d11::Texture2D> picture;
  ASSERT_TRUE(game.CreateTextureFromPixels(&picture, 2, 2, texels));
  std::shared_ptr<d3d11::ShaderResourceView> pictureView;
  ASSERT_TRUE(d3d11::Succeeded(game.CreateTextureView(picture, &pictureView)));
  RenderTarget layer;
  game.CreateRenderTarget(16, 16, layer, L"layer");
  ASSERT_TRUE(layer.rtv);

  // The frame: pixel-stage constants set, a layer target cleared and drawn into, then the back
  // buffer cleared, a pen rectangle, the picture and the layer drawn over it.
  struct Inputs {
    std::array<float, 4> clear{0, 0, 1, 1};
    uint32_t penColor = 0xFF0000FFu;
    uint32_t layerColor = 0xFF00FF00u;
    int32_t scissorRight = 64;
    uint8_t lastTexel = 9;  // the blue of the picture's last texel
    float constant = 0.25f;  // in the pixel stage's constants
  };
  uint8_t uploaded = 9;
  auto present = [&](const Inputs& in) {
    if (in.lastTexel != uploaded) {
      uint8_t other[4 * 4];
      std::copy(std::begin(texels), std::end(texels), other);
      other[14] = uploaded = in.lastTexel;
      game.context->UpdateSubresource(*picture, other, 8);
    }
    const float constants[4] = {in.constant, 0, 0, 0};
    game.SetPixelShaderConstants(constants, sizeof constants);
    game.currentTarget = layer.rtv;
    game.Clear({0, 0, 0, 0});
    game.BeginPenBatch();
    game.AddPenFilledRect({2, 6, 2, 6, 1.0f}, in.layerColor);
    game.FlushPenTriangles();
    game.currentTarget = nullptr;
    game.Clear(in.clear);
    game.SetScissor(0, 0, in.scissorRight, 36);
    game.BeginPenBatch();
    game.AddPenFilledRect({0, 10, 0, 10, 1.0f}, in.penColor);
    game.FlushPenTriangles();
    const DrawRect pictureAt{20, 28, 4, 12, 1.0f}, layerAt{40, 56, 4, 20, 1.0f};
    game.BeginTexturedBatch(pictureView);
    game.AddTexturedQuad(nullptr, &pictureAt, 0xFFFFFFFFu);
    game.FlushTexturedBatch();
    game.BeginTexturedBatch(layer.srv);
    game.AddTexturedQuad(nullptr, &layerAt, 0xFFFFFFFFu);
    game.FlushTexturedBatch();
    game.ResetScissor();
    game.Present();
  };
  const Inputs base;
  // Presents that end quickly (the offscreen driver's) switch pacing on.
  for (int i = 0; i < 40 && !game.swapChain->PacingPresents(); ++i) present(base);
  ASSERT_TRUE(game.swapChain->PacingPresents());
  present(base);
  const uint64_t shown = game.swapChain->WindowCopies();
  present(base);
  present(base);
  EXPECT_EQ(game.swapChain->WindowCopies(), shown) << "an unchanged frame was copied";

  struct Case {
    const char* what;
    std::function<void(Inputs&)> change;
  } cases[] = {
      {"clear colour", [](Inputs& in) { in.clear = {0, 0.5f, 1, 1}; }},
      {"vertex colour", [](Inputs& in) { in.penColor = 0xFF0000FEu; }},
      {"scissor", [](Inputs& in) { in.scissorRight = 63; }},
      {"a drawn layer", [](Inputs& in) { in.layerColor = 0xFF00FE00u; }},
      {"texels", [](Inputs& in) { in.lastTexel = 8; }},
      {"constants", [](Inputs& in) { in.constant = 0.5f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Inputs changed = base;
    c.change(changed);
    const uint64_t before = game.swapChain->WindowCopies();
    present(changed);
    EXPECT_EQ(game.swapChain->WindowCopies(), before + 1);
    present(changed);
    EXPECT_EQ(game.swapChain->WindowCopies(), before + 1);
    present(base);  // back to the base frame: a change too
    EXPECT_EQ(game.swapChain->WindowCopies(), before + 2);
  }
  // An unchanged frame is shown again once the window is exposed, and after a while anyway.
  uint64_t before = game.swapChain->WindowCopies();
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&exposed);
  SDL_FlushEvent(SDL_WINDOWEVENT);
  present(base);
  EXPECT_EQ(game.swapChain->WindowCopies(), before + 1);
  present(base);
  EXPECT_EQ(game.swapChain->WindowCopies(), before + 1);
  before = game.swapChain->WindowCopies();
  SDL_Delay(Uint32(d3d11::SwapChain::kReshowSeconds * 1000) + 20);
  present(base);
  EXPECT_EQ(game.swapChain->WindowCopies(), before + 1);
  EXPECT_EQ(d3d11::GlErrorCount(), 0u);
}

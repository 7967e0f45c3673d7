// The game's path: a renderer started on an SDL window (SDL's offscreen driver in tests), with a
// headless renderer beside it in the same process.
#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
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

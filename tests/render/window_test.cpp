// The game's path: a renderer started on an SDL window (SDL's offscreen driver in tests), with a
// headless renderer beside it in the same process.
#include <SDL.h>

#include "render_fixture.h"

TEST(WindowRenderer, DrawsPresentsAndSharesWithHeadlessRenderers) {
  ScratchFolder();
  ASSERT_EQ(image::StartSdlLibrariesOnce(), image::SdlStartFailure::None);
  SDL_Window* window = SDL_CreateWindow("Quellmoor", 0, 0, 64, 36, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(window) << SDL_GetError();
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
  SDL_DestroyWindow(window);
}

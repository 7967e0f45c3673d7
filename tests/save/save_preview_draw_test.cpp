// The save-slot previews drawn headless: two map entities registered as the pictures of a slot
// are drawn in the pictures of that slot's save, and in nothing for a slot without a save.
// Runs in the runnable folder (sample maps, sheets and plug-ins).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "engine/render/my_dx11_renderer.h"
#include "engine/resource/entity_dll.h"
#include "entity/framework/engine_service_table.h"
#include "game/save/save_services.h"
#include "game/save/save_slots.h"
#include "game/shell/shell_services.h"
#include "game/stage/my_game.h"
#include "game/stage/service_table.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

constexpr int kScale = 2;

// Pixels of the frame inside the window rectangle that differ between two frames.
int ChangedPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int left, int top,
                  int right, int bottom) {
  const int width = 640 * kScale;
  int changed = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const size_t at = (size_t(y) * width + size_t(x)) * 4;
      if (std::memcmp(&a[at], &b[at], 4) != 0) ++changed;
    }
  }
  return changed;
}

TEST(SavePreviewDraw, SlotPicturesAreDrawnOnThePreviewEntities) {
  const fs::path saves = fs::temp_directory_path() / ("tazzo_previews_" + std::to_string(::getpid()));
  fs::remove_all(saves);
  const std::wstring folder = saves.wstring();
  ASSERT_TRUE(WriteSaveSlot(L"a",
                            "<Room name=\"sample_room\"/><Slot>"
                            "<SlotPlayer1 Slot_png=\"sample\" Slot_spriteIndex=\"walk\"/>"
                            "<SlotPlayer2 Slot_png=\"sample\" Slot_spriteIndex=\"walk\"/></Slot>",
                            folder));

  MyDX11Renderer renderer;
  renderer.InitHeadless(640 * kScale, 360 * kScale);
  LoadEntityPlugins();
  EngineServiceTable table{};
  ClearServiceTable(table);
  FillServiceTable(table);
  InstallShellServices(table);
  InstallSaveServices(table);
  ViewInfo view;
  view.scale = kScale;
  view.width = 640 * kScale;
  view.height = 360 * kScale;
  MyGame game;
  game.Init(&renderer, nullptr, nullptr, &view, table);
  game.StartMapTest(L"sample_room", L"null", 10, 9);
  game.savePreview.folder = folder;
  game.fade.shown = true;  // as a slot screen's stage shows at once
  // Held weakly, as a slot screen holds them: the world owns its entities.
  std::weak_ptr<Entity> first = game.entities.SpawnEntity(L"null", 8, 9, 0, nullptr, nullptr);
  std::weak_ptr<Entity> second = game.entities.SpawnEntity(L"null", 12, 9, 0, nullptr, nullptr);
  game.Update();
  ASSERT_FALSE(first.expired() || second.expired());

  auto frame = [&] {
    renderer.Clear({0.0f, 0.0f, 0.0f, 1.0f});
    game.Draw(1.0f);
    return renderer.ReadFramePixels();
  };
  const std::vector<uint8_t> plain = frame();
  // Around each entity on the screen, in window pixels: two tiles wide and high, over its feet.
  auto tileBox = [&](const Entity& e, int box[4]) {
    box[0] = int((e.x - 16.0f - view.cameraX) * kScale);
    box[1] = int((e.y - 24.0f - view.cameraY) * kScale);
    box[2] = box[0] + 32 * kScale;
    box[3] = box[1] + 32 * kScale;
  };
  int box1[4], box2[4];
  tileBox(*first.lock(), box1);
  tileBox(*second.lock(), box2);
  ASSERT_GE(box1[0], 0);
  ASSERT_LE(box2[2], 640 * kScale);

  const auto add = game.services.AddSavePreview;
  add(game.services.SavePreviewContext, L"a", first, second);
  frame();  // the pictures are applied after this frame's stage
  const std::vector<uint8_t> dressed = frame();
  EXPECT_EQ(first.lock()->sheet, L"sample");
  EXPECT_GT(ChangedPixels(plain, dressed, box1[0], box1[1], box1[2], box1[3]), 0);
  EXPECT_GT(ChangedPixels(plain, dressed, box2[0], box2[1], box2[2], box2[3]), 0);

  // A slot without a save dresses them in nothing: the frame is the plain one again.
  game.services.ResetSavePreviews(game.services.SavePreviewContext);
  add(game.services.SavePreviewContext, L"empty", first, second);
  frame();
  const std::vector<uint8_t> undressed = frame();
  EXPECT_EQ(ChangedPixels(plain, undressed, 0, 0, 640 * kScale, 360 * kScale), 0);
  fs::remove_all(saves);
}

}  // namespace
}  // namespace shell

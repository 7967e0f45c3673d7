// BossLifeBar: the centred bar near the bottom of the window that shows one entity's life as
// stacked lines of `hpPerLine` points each, coloured in a cycle of seven, with the count of lines
// left at its left end and fading damage chunks for every drop of life.
//
// A script binds the bar with SetTarget; GameUI steps it once per HUD update and draws it once
// per HUD draw. Units: life points; the drawing works in window pixels of the game's view
// (scale s, width W, height H): the bar is 384·s wide, 9·s high, centred, its top 20·s above the
// bottom; the fill area starts 48·s right of the bar's left edge and is 336·s wide.
// Failure: a line size below 1 is refused by SetTarget (the bar stays as it was), so nothing
// ever divides by it; a missing sheet draws nothing.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/picture_cache.h"

class Entity;
class MyDX11Renderer;
struct EntityView;

// A drop of life still fading out: the strip between the fill shares of `to` and `from`.
struct BossDamageChunk {
  float from = 0.0f;  // life before the drop
  float to = 0.0f;    // life after it
  int32_t alpha = 255;
};

// What the bar shows for a life L and a line size h (h >= 1).
struct BossBarLines {
  int32_t lines = 1;         // lines left: 1 when L <= 0, else ceil(L / h)
  float fill = 0.0f;         // fill share of the front line
  int32_t backColour = 0;    // colour row of the back line
  float backFill = 0.0f;     // fill share of the back line (1 when more than one line is left)
  int32_t frontColour = 0;   // colour row of the front line
  int32_t count = 0;         // the printed count (0 when L <= 0)
};

class BossLifeBar {
 public:
  static constexpr int kColours = 7;
  static constexpr int32_t kFadeStep = 4;

  // Renderer and the game's view (both outlive the bar); the sheets "bosshpbar" and
  // "bossdmgbar" are looked up in "./data/sys/" at each draw through the bar's own cache.
  void Init(MyDX11Renderer* renderer, const EntityView* view);
  // Binds the bar to `entity` with `linePoints` life points per line. A line size below 1 is
  // refused (false) and the bar stays as it was. The chunks are kept; when the entity is alive
  // the life already accounted for becomes its life.
  bool SetTarget(const std::shared_ptr<Entity>& entity, int32_t linePoints);
  // Unbinds the bar and empties the chunks (the accounted life is kept).
  void Reset();
  void Update();
  void Draw();
  // True while the target refers to an entity that still exists.
  bool Active() const { return !target.expired(); }

  // The fill share of a life value: 0 for v <= 0, else the part of its last line, 1 when full.
  static float Share(float value, int32_t linePoints);
  static BossBarLines Lines(int32_t life, int32_t linePoints);
  // The fill shares a chunk covers, from `first` to `second` (0..1).
  static void ChunkSpan(const BossDamageChunk& chunk, int32_t linePoints, float& first,
                        float& second);

  std::weak_ptr<Entity> target;
  int32_t hpPerLine = 0;
  std::vector<BossDamageChunk> chunks;
  int32_t fadeStep = kFadeStep;
  int32_t trailingLife = 0;
  uint64_t batches = 0;  // textured batches flushed by Draw since construction (benchmarks)

 private:
  void AddChunk(float from, float to);
  void DrawLine(int32_t colour, float fill, bool front, const CachedTexture& sheet);
  void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void ResetScissor();

  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
  PictureCache pictures_;
};

/*
 * Draws an entity's remaining life as stacked lines and lets lost life fade out on top. SetTarget
 * stores a weak reference and the line size; Update compares the entity's life with trailingLife,
 * cuts a drop into chunks and fades them; Draw paints the back line, the front line, the count and
 * then the chunks. Update and Draw lock the target first and do nothing once the entity is gone.
 * Draw also needs the renderer and view from Init.
 */
#include "game/ui/boss_life_bar.h"

#include <cmath>
#include <cstdio>

#include "engine/render/my_dx11_renderer.h"
#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"

namespace {

constexpr const wchar_t* kBossSysPattern = L"./data/sys/%ls.webp";
constexpr uint32_t kBossWhite = 0xffffffffu;

DrawRect BossRect(float left, float top, float width, float height) {
  DrawRect r;
  r.left = left;
  r.right = left + width;
  r.top = top;
  r.bottom = top + height;
  return r;
}

}  // namespace

void BossLifeBar::Init(MyDX11Renderer* renderer, const EntityView* view) {
  renderer_ = renderer;
  view_ = view;
}

bool BossLifeBar::SetTarget(const std::shared_ptr<Entity>& entity, int32_t linePoints) {
  if (linePoints < 1) return false;
  target = entity;
  hpPerLine = linePoints;
  // Without this the first Update would take the gap between the previous target's life and this
  // one's for damage. A null or dead entity leaves the old figure in place.
  if (entity && entity->alive) trailingLife = entity->life;
  return true;
}

void BossLifeBar::Reset() {
  target.reset();
  hpPerLine = 0;
  chunks.clear();
  fadeStep = kFadeStep;
}

void BossLifeBar::AddChunk(float from, float to) {
  if (target.expired()) return;
  chunks.push_back({from, to, 255});
}

void BossLifeBar::Update() {
  const std::shared_ptr<Entity> entity = target.lock();
  if (!entity || hpPerLine < 1) return;
  const int32_t life = entity->life;
  if (life == 0) {
    Reset();
    return;
  }
  if (trailingLife > 0 && life < trailingLife) {
    // Cut the drop at line boundaries, so that every chunk lies within one line.
    const int32_t h = hpPerLine;
    // Each pass cuts at the next line boundary below t. With h = 100 and a fall from 250 to 80 the
    // chunks are 250 to 200, 200 to 100 and 100 to 80; the loop stops at t = 100 because a
    // multiple of h counts as the full top of the line below it.
    int32_t t = trailingLife;
    while (!(t / h == life / h || (t % h == 0 && t - life <= h))) {
      // On a boundary h * (t / h) is t itself and the loop would not advance, so a whole line is
      // taken off.
      const int32_t b = t % h == 0 ? h * (t / h) - h : h * (t / h);
      AddChunk(static_cast<float>(t), static_cast<float>(b));
      t = b;
    }
    AddChunk(static_cast<float>(t), static_cast<float>(life));
    trailingLife = life;
  }
  for (BossDamageChunk& chunk : chunks) {
    // Clamped so that alpha ends at exactly 0. With a step of 4, 255 falls to 3 in 63 updates and
    // to 0 in the 64th, counting the update that made the chunk.
    if (chunk.alpha > 0) chunk.alpha = chunk.alpha > fadeStep ? chunk.alpha - fadeStep : 0;
  }
}

float BossLifeBar::Share(float value, int32_t linePoints) {
  if (value <= 0.0f || linePoints < 1) return 0.0f;
  const float h = static_cast<float>(linePoints);
  // Floating-point remainder: 250 with lines of 100 leaves 50, a share of 0.5. 200 leaves 0, which
  // means a full line and not an empty one, so it becomes 1.
  const float r = value - h * std::floor(value / h);
  return r == 0.0f ? 1.0f : r / h;
}

BossBarLines BossLifeBar::Lines(int32_t life, int32_t linePoints) {
  BossBarLines out;
  if (linePoints < 1) return out;
  if (life > 0) {
    // Rounds up without adding to life, so a large life cannot overflow. Life 250 with lines of
    // 100 gives 3 lines, fill 0.5, front row 2 and back row 1.
    out.lines = life / linePoints + (life % linePoints != 0 ? 1 : 0);
    const int32_t r = life % linePoints;
    out.fill = r == 0 ? 1.0f : static_cast<float>(r) / static_cast<float>(linePoints);
    out.count = out.lines;
  }
  if (out.lines > 1) {
    out.backColour = (out.lines - 2) % kColours;
    out.backFill = 1.0f;
  } else {
    out.backColour = 0;
    out.backFill = out.fill;
  }
  out.frontColour = (out.lines - 1) % kColours;
  return out;
}

void BossLifeBar::ChunkSpan(const BossDamageChunk& chunk, int32_t linePoints, float& first,
                            float& second) {
  first = Share(chunk.to, linePoints);
  second = Share(chunk.from, linePoints);
  // Share gives 1 on a boundary, even where that boundary is the left end of the chunk's line. For
  // 250 to 200 with lines of 100 the shares are 1 and 0.5, so first becomes 0 and the strip covers
  // 0 to 0.5.
  if (first > second) first = 0.0f;
}

void BossLifeBar::SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  renderer_->SetScissor(left, top, right, bottom);
}

void BossLifeBar::ResetScissor() {
  renderer_->ResetScissor();
}

void BossLifeBar::DrawLine(int32_t colour, float fill, bool front, const CachedTexture& sheet) {
  const float s = view_->scale;
  const float left = (view_->width - 384.0f * s) / 2.0f;
  const float top = view_->height - 20.0f * s;
  const int32_t clipTop = static_cast<int32_t>(std::floor(top));
  const int32_t clipBottom = static_cast<int32_t>(std::floor(top + 9.0f * s));
  const float fillLeft = left + 48.0f * s;
  const int32_t clipRight = static_cast<int32_t>(std::floor(fillLeft + 336.0f * s * fill));
  const DrawRect frameSource = BossRect(0.0f, 9.0f * static_cast<float>(colour), 384.0f, 9.0f);
  const DrawRect frameDest = BossRect(left, top, 384.0f * s, 9.0f * s);
  // The seven frames fill texel rows 0 to 62 and the fills follow from 63, so colour 2 has its
  // frame at 18 and its fill at 81.
  const DrawRect fillSource = BossRect(48.0f, 63.0f + 9.0f * static_cast<float>(colour), 336.0f, 9.0f);
  const DrawRect fillDest = BossRect(fillLeft, top, 336.0f * s, 9.0f * s);
  // The front line is clipped before its frame is drawn, so frame and fill both end at clipRight
  // and the back line shows beyond. The back line draws its whole frame first and clips just the
  // fill.
  if (front) {
    SetScissor(static_cast<int32_t>(std::floor(left)), clipTop, clipRight, clipBottom);
  }
  renderer_->BeginTexturedBatch(sheet.srv);
  renderer_->AddTexturedQuad(&frameSource, &frameDest, kBossWhite);
  renderer_->FlushTexturedBatch();
  ++batches;
  if (!front) SetScissor(static_cast<int32_t>(std::floor(fillLeft)), clipTop, clipRight, clipBottom);
  renderer_->BeginTexturedBatch(sheet.srv);
  renderer_->AddTexturedQuad(&fillSource, &fillDest, kBossWhite);
  renderer_->FlushTexturedBatch();
  ++batches;
  ResetScissor();
}

void BossLifeBar::Draw() {
  const std::shared_ptr<Entity> entity = target.lock();
  if (!entity || hpPerLine < 1 || renderer_ == nullptr || view_ == nullptr) return;
  // Made once: a frame allocates nothing.
  static const std::wstring kLifeSheet = L"bosshpbar", kDamageSheet = L"bossdmgbar";
  const CachedTexture* hp = LoadCachedImage(*renderer_, kBossSysPattern, kLifeSheet, pictures_);
  if (hp == nullptr) return;
  const BossBarLines lines = Lines(entity->life, hpPerLine);
  DrawLine(lines.backColour, lines.backFill, false, *hp);
  DrawLine(lines.frontColour, lines.fill, true, *hp);

  const float s = view_->scale;
  const float left = (view_->width - 384.0f * s) / 2.0f;
  const float top = view_->height - 20.0f * s;
  char text[16];
  const int len = std::snprintf(text, sizeof text, "%d", lines.count);
  const float x0 = static_cast<float>(static_cast<int32_t>(left));
  renderer_->BeginTexturedBatch(hp->srv);
  for (int k = 0; k < len; ++k) {
    // Lines gives no negative count, so the text is digits alone; '7' takes the 3-texel column at
    // x = 21.
    const float digit = static_cast<float>(text[k] - '0');
    const DrawRect source = BossRect(3.0f * digit, 75.0f, 3.0f, 5.0f);
    const DrawRect dest = BossRect(x0 + static_cast<float>(36 + 4 * len + 4 * k) * s,
                               view_->height - 17.0f * s, 3.0f * s, 5.0f * s);
    renderer_->AddTexturedQuad(&source, &dest, kBossWhite);
  }
  renderer_->FlushTexturedBatch();
  ++batches;

  const CachedTexture* damage =
      LoadCachedImage(*renderer_, kBossSysPattern, kDamageSheet, pictures_);
  if (damage == nullptr) return;
  for (const BossDamageChunk& chunk : chunks) {
    if (chunk.alpha == 0) continue;
    float a = 0.0f, b = 0.0f;
    ChunkSpan(chunk, hpPerLine, a, b);
    const float clipLeft = std::floor(left + (48.0f + 336.0f * a) * s);
    SetScissor(static_cast<int32_t>(clipLeft), static_cast<int32_t>(std::floor(top)),
               static_cast<int32_t>(std::floor(clipLeft + 336.0f * s * (b - a))),
               static_cast<int32_t>(std::floor(top + 9.0f * s)));
    const DrawRect source = BossRect(0.0f, 0.0f, 336.0f, 9.0f);
    const DrawRect dest = BossRect(left + 48.0f * s, top, 336.0f * s, 9.0f * s);
    // The fade goes into the top byte as alpha; the white below it leaves the sheet's own colours
    // unchanged.
    const uint32_t colour = 0x00ffffffu | (static_cast<uint32_t>(chunk.alpha & 0xff) << 24);
    renderer_->BeginTexturedBatch(damage->srv);
    renderer_->AddTexturedQuad(&source, &dest, colour);
    renderer_->FlushTexturedBatch();
    ++batches;
    ResetScissor();
  }
}

/*
 * Redraws a jittered line between two entities in each update, after moving itself onto the first
 * of them. Scripts set it up in two steps: a command raises a pending flag, and the following call
 * supplies the value. Names arrive through Command and offsets through SetAction, so the two kinds
 * of flag are consumed separately.
 */
#include "entity/framework/scene/bf_magic_thunder.h"

#include "entity/framework/entity_blocks.h"
#include "entity/framework/scene/scene_colors.h"
#include "entity/framework/scene/scene_host.h"
#include "platform/win32/crt_rand.h"

namespace {
constexpr int kBoltSegments = 20;
constexpr float kBoltJitter = 16.0f;
constexpr float kBoltWidth = 2.0f;

float BoltJitter() {
  // The random part runs from -0.5 to 0.49, so the shift lies between -8 and 7.84 px.
  return (static_cast<float>(win32::CrtRand() % 100) / 100.0f - 0.5f) * kBoltJitter;
}
}  // namespace

BF_MagicThunder::BF_MagicThunder() : Entity(kGroupObject) {}

std::shared_ptr<Entity> CreateMagicThunder() { return MakeEntity<BF_MagicThunder>(); }

std::shared_ptr<Entity> BF_MagicThunder::FindTarget(const std::wstring& name) const {
  return FindSceneTarget(*this, name);
}

void BF_MagicThunder::Update() {
  const std::shared_ptr<Entity> source = from.lock();
  const std::shared_ptr<Entity> goal = target.lock();
  if (!source || !goal) return;
  prevX = x;
  prevY = y;
  // The move comes before the end point is worked out, because the bolt points are relative to
  // this position.
  x = source->x;
  y = source->y;

  const float startX = fromDx, startY = fromDy;
  // With the source at x 100, the target at 260 and an offset of 10, the bolt ends at 170.
  const float endX = goal->x - x + targetDx;
  const float endY = goal->y - y + targetDy;
  boltPoints.clear();
  boltPoints.emplace_back(startX, startY);
  // Only the inner points are jittered; the two ends are added outside the loop and stay exactly
  // on their offsets.
  for (int i = 1; i < kBoltSegments; ++i) {
    const float f = static_cast<float>(i);
    float px = startX + (endX - startX) * f / static_cast<float>(kBoltSegments);
    float py = startY + (endY - startY) * f / static_cast<float>(kBoltSegments);
    px += BoltJitter();
    py += BoltJitter();
    boltPoints.emplace_back(px, py);
  }
  boltPoints.emplace_back(endX, endY);

  triangleVertices.clear();
  const uint32_t color = direction != 0 ? kScenePink : kSceneWhite;
  size_t n = 0;
  for (size_t i = 1; i < boltPoints.size(); ++i) {
    // n adds up the vertices written so far, so each segment is placed behind the one before it.
    n += static_cast<size_t>(AddThickLine(triangleVertices, n, boltPoints[i - 1].first,
                                          boltPoints[i - 1].second, color, boltPoints[i].first,
                                          boltPoints[i].second, color, kBoltWidth));
  }
}

void BF_MagicThunder::Command(const std::wstring& name, int value) {
  // A pending name comes before the keywords, so the text after "set_from" is taken as a name even
  // if it reads "set_target".
  if (fromPending) {
    fromPending = 0;
    from = FindTarget(name);
    return;
  }
  if (targetPending) {
    targetPending = 0;
    target = FindTarget(name);
    return;
  }
  if (name == L"set_from") {
    fromPending = 1;
  } else if (name == L"set_target") {
    targetPending = 1;
  } else if (name == L"set_from_dxdy") {
    fromOffsetPending = 1;
  } else if (name == L"set_target_dxdy") {
    targetOffsetPending = 1;
  }
}

void BF_MagicThunder::SetAction(int action, int value) {
  // When both offsets are pending, the first call fills the from offset and the second the target
  // offset, whichever was requested first.
  if (fromOffsetPending) {
    fromOffsetPending = 0;
    fromDx = static_cast<float>(action);
    fromDy = static_cast<float>(value);
  } else if (targetOffsetPending) {
    targetOffsetPending = 0;
    targetDx = static_cast<float>(action);
    targetDy = static_cast<float>(value);
  }
}

/*
 * Runs a healing effect as one follower that spawns two kinds of short-lived children. The
 * follower takes its owner's position plus an offset, sends up a shape when life rises and a line
 * by chance, and ends when its test says so. Each child starts with an upward speed, fades as
 * `action` counts down and removes itself at 0.
 */
#include "entity/framework/pe_life_recover.h"

#include <algorithm>
#include <utility>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kLineRise = 0.390625f;
constexpr float kShapeRise = 0.1953125f;

}  // namespace

PeLifeRecover::PeLifeRecover(const std::shared_ptr<Entity>& ownerEntity, OwnerTest test,
                             float offsetX, float offsetY)
    : Entity(kGroupEffect), dx(offsetX), dy(offsetY), doneTest(std::move(test)) {
  owner = ownerEntity;
  drawLevel = 1;
  lastLife = ownerEntity ? ownerEntity->life : 0;
}

void PeLifeRecover::Update() {
  if (std::shared_ptr<Entity> o = owner.lock()) {
    x = o->x + dx;
    y = o->y + dy;
    prevX = o->prevX + dx;
    prevY = o->prevY + dy;
    // With lastLife at 50, a fall to 30 and a heal to 45 spawn nothing; 51 does.
    if (o->life > lastLife) {
      lastLife = o->life;
      auto shape = MakeEntity<PeLifeRecoverShape>();
      // A spread of 8 gives a remainder of 0 to 16, so an offset of -8 to 8.
      SpawnAt(weakSelf.lock(), shape,
              x + static_cast<float>(win32::CrtRand() % (2 * spread + 1) - spread), y);
    }
  }
  if (win32::CrtRand() % 25 == 0) {
    auto line = MakeEntity<PeLifeRecoverLine>(0.0f, 0.0f);
    const int reach = spread + 4;
    SpawnAt(weakSelf.lock(), line,
            x + static_cast<float>(win32::CrtRand() % (2 * reach + 1) - reach), y);
  }
  // A `done` set before this update ends the effect without asking doneTest again.
  if (done) {
    Remove();
    return;
  }
  done = doneTest && doneTest(owner) ? 1 : 0;
  if (done) Remove();
}

PeLifeRecoverLine::PeLifeRecoverLine(float startX, float startY)
    : ActionEntity(kGroupEffect), x0(startX), y0(startY) {
  action = 60;
  actionLimit = 60;
  maxLength = static_cast<float>(win32::CrtRand() % 13 + 4);
  vy = -kLineRise;
  drawBefore = 1;
}

void PeLifeRecoverLine::Update() {
  lines.Swap();
  if (action > 0) {
    --action;
    if (action == 0) Remove();
  }
  if (length < maxLength) length = std::min(length + kLineRise, maxLength);
  // Halfway, at action 30 of 60, this is 0.5 * 255 * 0.5, cut to 63.
  const int alpha =
      static_cast<int>(alphaScale * 255.0f * static_cast<float>(action) / static_cast<float>(actionLimit));
  const uint32_t color = WhiteWithAlpha(alpha);
  AddLine(lines.current, 0, x0, y0, color, x0, y0 + length, color);
  Entity::Update();
}

void PeLifeRecoverLine::Interpolate(float t) {
  lines.InterpolateInto(lineVertices, t);
  Entity::Interpolate(t);
}

PeLifeRecoverShape::PeLifeRecoverShape() : ActionEntity(kGroupEffect) {
  action = actionLimit = win32::CrtRand() % 31 + 60;
  sheet = L"pe_effect_obj";
  animation = L"life_recover";
  frame = win32::CrtRand() % 2;
  vy = -kShapeRise;
}

void PeLifeRecoverShape::Update() {
  if (action > 0) {
    --action;
    if (action == 0) Remove();
  }
  // Full opacity lasts for the first half: with a limit of 80, fading starts below 40, and 20
  // gives alpha 127.
  const float share =
      std::min(1.0f, static_cast<float>(action) / (static_cast<float>(actionLimit) * 0.5f));
  tintColor = WhiteWithAlpha(static_cast<int>(share * 255.0f));
  Entity::Update();
}

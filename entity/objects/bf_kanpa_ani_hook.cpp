/*
 * Flies a hook on a line from its owner. It falls freely with its sprite turned along the velocity
 * until SetTarget gives it an entity, then sits at a fixed offset from that entity. Update stores
 * the old and new offset to the owner, and Interpolate blends them to draw the line between
 * frames.
 */
#include "entity/objects/bf_kanpa_ani_hook.h"

#include <cmath>
#include <string>
#include <utility>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/pe_smog.h"

BF_KanpaAniHook::BF_KanpaAniHook(const std::shared_ptr<Entity>& ownerEntity)
    : Entity(kGroupObject),
      gravity(0.140625f, 2.498046875f, 0.0703125f, 1.2490234375f, 1.0f) {
  owner = ownerEntity;
  sheet = kBrackenfellSheet;
  animation = L"am_fishhook2_90";
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  load.name = L"fishhook";
  if (ownerEntity) {
    // Setting all three positions alike keeps the first drawn frame from sliding in from
    // elsewhere.
    x = prevX = drawX = ownerEntity->x - 13.0f;
    y = prevY = drawY = ownerEntity->y;
  }
}

void BF_KanpaAniHook::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  gravity.scale = 0.5f;
  vx = 1.875f;
  vy = -2.0f;
  Entity::OnAdded(self);
}

std::wstring BF_KanpaAniHook::SpriteFor(float vxValue, float vyValue) {
  if (vxValue == 0.0f && vyValue == 0.0f) return std::wstring();
  // Adding 360 before fmod makes negative angles positive. The launch velocity 1.875, -2 gives
  // about 313 degrees, which rounds to 315; anything from 337.5 up rounds to 360 and becomes 0.
  const float degrees = std::atan2(vyValue, vxValue) * 57.29578f + 360.0f;
  int angle = static_cast<int>(std::round(std::fmod(degrees, 360.0f) / 45.0f)) * 45;
  if (angle == 360) angle = 0;
  return L"am_fishhook2_" + std::to_wstring(angle);
}

void BF_KanpaAniHook::Update() {
  const std::shared_ptr<Entity> o = owner.lock();
  if (!o) return;  // frozen where it is
  if (const std::shared_ptr<Entity> t = target.lock(); t && t->alive) {
    vx = vy = 0.0f;
    Entity::Update();  // keeps the previous position current
    x = t->x - 29.0f;
    y = t->y - 8.0f;
    drawBefore = 1;
  } else {
    // Drag takes about 1 percent a frame, halving vx in some 70 frames; tiny values snap to 0.
    vx = std::fabs(vx) < 0.001f ? 0.0f : vx / 1.01f;
    gravity.PostStep();
    if (gravity.IsEnabled()) gravity.Step();
    const std::wstring sprite = SpriteFor(vx, vy);
    if (!sprite.empty()) animation = sprite;
    Entity::Update();  // no tile pass: the collision flags are off
  }
  // Must be saved before the new offsets overwrite it.
  previousLineOffsetX = lineOffsetX;
  previousLineOffsetY = lineOffsetY;
  lineOffsetX = o->x - x;
  lineOffsetY = o->y - y;
}

void BF_KanpaAniHook::Interpolate(float t) {
  if (!owner.lock()) return;
  AddThickLine(lineVertices, 0, 0.0f, 0.0f, 0xFFFFFFFFu,
               previousLineOffsetX + (lineOffsetX - previousLineOffsetX) * t + 18.0f,
               previousLineOffsetY + (lineOffsetY - previousLineOffsetY) * t - 6.0f, 0xFFFFFFFFu,
               1.0f);
  drawX = prevX + (x - prevX) * t;
  drawY = prevY + (y - prevY) * t;
}

void BF_KanpaAniHook::SetTarget(std::weak_ptr<Entity> targetEntity) {
  target = std::move(targetEntity);
}

void BF_KanpaAniHook::Vanish() {
  const std::shared_ptr<Entity> o = owner.lock();
  if (!o || !o->alive) return;
  SpawnAt(shared_from_this(), PeSmog::Create(), x, y);
  Remove();
}

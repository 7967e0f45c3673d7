/*
 * Draws a gauge that is tied to its owner: each update checks the owner, copies its position,
 * advances the two fades and rebuilds outline and filling. Both fades multiply into one alpha, so
 * a bar that finishes early fades out from whatever brightness it had reached.
 */
#include "entity/framework/pe_ready_bar.h"

#include <utility>

namespace {

constexpr float kReadyBarFade = 0.05f;
constexpr int kReadyBarFadeSteps = 20;  // 1.0 / 0.05

}  // namespace

PeReadyBar::PeReadyBar(const std::shared_ptr<Entity>& ownerEntity, const float* ratioOfSkill,
                       uint32_t color, float offsetX, float offsetY, DoneTest test,
                       RemovalNotice notice)
    : Entity(kGroupEffect),
      ratio(ratioOfSkill),
      dx(offsetX),
      dy(offsetY),
      doneTest(std::move(test)),
      removalNotice(std::move(notice)) {
  owner = ownerEntity;
  tintColor = color;
  drawLevel = 1;
}

void PeReadyBar::Update() {
  // Holding the owner for the whole update also keeps the memory behind ratio valid until it is
  // read below.
  std::shared_ptr<Entity> o = owner.lock();
  if (!o || !o->alive) {
    Remove();
    return;
  }
  x = o->x + dx;
  y = o->y + dy;
  prevX = o->prevX + dx;
  prevY = o->prevY + dy;
  // Latched: once set, the test is not called again. An empty test never ends the bar.
  if (!done) done = doneTest && doneTest(owner) ? 1 : 0;
  if (fadeIn + kReadyBarFade < 1.0f) fadeIn += kReadyBarFade;
  if (done) {
    fadeOut -= kReadyBarFade;
    // Counted as well: twenty float subtractions of 0.05 stop just above 0.
    if (fadeOut <= 0.0f || ++fadeOutSteps_ >= kReadyBarFadeSteps) {
      if (fadeOut < 0.0f) fadeOut = 0.0f;
      Remove();
    }
  }
  lines.Swap();
  triangles.Swap();
  const float alpha = static_cast<float>(tintColor >> 24) * fadeIn * fadeOut;
  const uint32_t color = (tintColor & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
  // The filling's right edge: ratio 0.25 gives -5, so 5 of the 20 px are filled; a null ratio
  // gives -10, an empty bar.
  const float fill = (ratio ? *ratio : 0.0f) * 20.0f - 10.0f;
  AddRectOutline(lines.current, 0, -10.0f, -1.0f, 10.0f, 2.0f, color, color, color, color);
  AddRect(triangles.current, 0, -10.0f, -1.0f, fill, 2.0f, color, color, color, color);
}

void PeReadyBar::Interpolate(float t) {
  lines.InterpolateInto(lineVertices, t);
  triangles.InterpolateInto(triangleVertices, t);
  Entity::Interpolate(t);
}

void PeReadyBar::Remove() {
  // The alive check keeps a repeated call from sending the notice twice. The flag is still set
  // during the notice, so the notice must not call Remove on this bar.
  if (alive) {
    std::shared_ptr<Entity> o = owner.lock();
    if (o && o->alive && removalNotice) removalNotice(owner);
  }
  alive = 0;
}

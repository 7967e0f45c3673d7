/*
 * Moves the view in steps that ease an unshaken base position toward a goal and add the shake only
 * to the position that is shown. Update tries the focus entity first; when none can be read, the
 * debug lock and then the followed entities decide. Both paths keep one order: save the shown
 * position as the previous one, return to the base, ease, limit, store the new base, shake. Snap
 * repeats that step, so it also uses up quake frames.
 */
#include "engine/world/camera.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/entity.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kCameraTile = 16.0f;
// Snap gives up after this many steps (a quake of more frames than this cannot be outwaited).
constexpr int kCameraSnapStepLimit = 1 << 20;

}  // namespace

void ReadCameraSubject(Entity& e, CameraSubject& out) {
  e.GetPosition(out.x, out.y);
  out.direction = e.direction;
  out.modeWord = e.lookDirection;
  out.isNullType = e.load.name == L"null";
  out.aiOn = e.aiEnabled != 0;
}

bool Camera::Handle::Read(CameraSubject& out) const {
  // The lock keeps the object alive while read_ runs; on failure out stays untouched.
  const std::shared_ptr<void> locked = object_.lock();
  if (!locked || read_ == nullptr) return false;
  read_(locked.get(), out);
  return true;
}

bool Camera::Handle::SameAs(const Handle& other) const {
  return object_.lock().get() == other.object_.lock().get();
}

void Camera::SetTarget(const Handle& entity, float divisor) {
  followed_ = entity;
  if (divisor > 0) divisor_ = divisor;
}

// All three pairs change together: the next Update starts from the base, and drawing shows no
// slide from the old place.
void Camera::SetPosition(float x, float y) {
  x_ = previousX_ = baseX_ = x;
  y_ = previousY_ = baseY_ = y;
}

float Camera::ViewWidth() const {
  const float s = links_.scale ? *links_.scale : 1.0f;
  return (links_.windowWidth ? *links_.windowWidth : 0.0f) / s;
}

float Camera::ViewHeight() const {
  const float s = links_.scale ? *links_.scale : 1.0f;
  return (links_.windowHeight ? *links_.windowHeight : 0.0f) / s;
}

// At scale 2 a window 1280 pixels wide shows 40 tiles, so on a map of 100 tiles x_ ends at (100 -
// 40) * 16 = 960. On a map of 30 tiles x_ becomes -(1280 - 960) * 0.5 / 2 = -80. The centring
// comes last because the clamp to 0 would undo it.
void Camera::Limit() {
  const float s = links_.scale ? *links_.scale : 1.0f;
  const float w = links_.windowWidth ? *links_.windowWidth : 0.0f;
  const float h = links_.windowHeight ? *links_.windowHeight : 0.0f;
  const float mw = static_cast<float>(links_.mapWidth ? *links_.mapWidth : 0);
  const float mh = static_cast<float>(links_.mapHeight ? *links_.mapHeight : 0);
  const float t = kCameraTile;
  // The bottom 8 map pixels of the map stay below the view.
  x_ = std::min(x_, (mw - w / (t * s)) * t);
  y_ = std::min(y_, (mh - h / (s * t)) * t - 8);
  x_ = std::max(x_, 0.0f);
  y_ = std::max(y_, 0.0f);
  if (w > mw * t * s) x_ = -(w - mw * t * s) * 0.5f / s;
  if (h > mh * t * s) y_ = -(h - mh * t * s) * 0.5f / s;
}

// The horizontal offset never recentres: it keeps its side until the entity turns, then crosses
// one pixel per step, 160 steps from 80 to -80 in a view 640 map pixels wide.
void Camera::AdjustLookAhead(const CameraSubject& e, Offsets& o) const {
  const float lx = ViewWidth() / 8;
  const float ly = ViewHeight() / 4;
  if (e.direction != 0 && o.x < lx) {
    o.x += 1;
  } else if (e.direction == 0 && o.x > -lx) {
    o.x -= 1;
  }
  // Looking up or down holds the offset once it reaches its limit (recentring it there would
  // shake the view by a pixel every step).
  if (e.modeWord == -1) {
    if (o.y > -ly) o.y -= 1;
  } else if (e.modeWord == 1) {
    if (o.y < ly) o.y += 1;
  } else {
    if (o.y > 1) o.y -= 1;
    if (o.y < -1) o.y += 1;
  }
}

void Camera::Update() {
  if (UpdateFocus()) return;
  if (Locked()) {
    previousX_ = x_;
    previousY_ = y_;
    return;
  }
  previousX_ = x_;
  previousY_ = y_;
  // Drops the last step's shake, which would otherwise leak into the eased path.
  x_ = baseX_;
  y_ = baseY_;
  CameraSubject f, g;
  if (followed_.Read(f)) {
    const float w = ViewWidth();
    const float h = ViewHeight();
    float goalX, goalY;
    if (second_.Read(g) && !g.isNullType && !g.aiOn) {
      if (lookAhead_) {
        AdjustLookAhead(f, followedOffsets_);
        AdjustLookAhead(g, secondOffsets_);
        goalX = (followedOffsets_.x + secondOffsets_.x) / 2 + (f.x + g.x) / 2 - w / 2;
        goalY = (followedOffsets_.y + secondOffsets_.y) / 2 + (f.y + g.y) / 2 - h / 2;
      } else {
        goalX = (f.x + g.x) / 2 - w / 2;
        goalY = (f.y + g.y) / 2 - h / 2;
      }
    } else if (lookAhead_) {
      AdjustLookAhead(f, followedOffsets_);
      goalX = f.x + followedOffsets_.x - w / 2;
      goalY = f.y + followedOffsets_.y - h / 2;
    } else {
      goalX = f.x - w / 2;
      goalY = f.y - h / 2;
    }
    // An entity at no finite position leaves the camera where it is.
    if (std::isfinite(goalX) && std::isfinite(goalY)) {
      // From 100 toward 260 with divisor 16 the first step adds 10, the next 150 / 16.
      y_ += (goalY - y_) / divisor_;
      x_ += (goalX - x_) / divisor_;
    }
  }
  Limit();
  baseX_ = x_;
  baseY_ = y_;
  ApplyQuake();
}

bool Camera::UpdateFocus() {
  CameraSubject f;
  if (!focus_.Read(f)) return false;
  previousX_ = x_;
  previousY_ = y_;
  // Still true when locked, so that Update does not go on to the followed entity.
  if (Locked()) return true;
  x_ = baseX_;
  y_ = baseY_;
  const float goalX = f.x - ViewWidth() / 2;
  const float goalY = f.y - ViewHeight() / 2;
  if (std::isfinite(goalX) && std::isfinite(goalY)) {
    x_ += (goalX - x_) / divisor_;
    y_ += (goalY - y_) / divisor_;
  }
  Limit();
  baseX_ = x_;
  baseY_ = y_;
  ApplyQuake();
  return true;
}

// The weak counter waits while the strong one runs: 10 strong and 5 weak frames shake for 15
// steps.
void Camera::ApplyQuake() {
  if (strongQuake_ > 0) {
    --strongQuake_;
    x_ += static_cast<float>(win32::CrtRand() % 11 - 5);
    y_ += static_cast<float>(win32::CrtRand() % 7 - 3);
  } else if (weakQuake_ > 0) {
    x_ += static_cast<float>(win32::CrtRand() % 3 - 1);
    y_ += static_cast<float>(win32::CrtRand() % 3 - 1);
    --weakQuake_;
  }
}

float Camera::Snap() {
  const float remembered = divisor_;
  divisor_ = 1;
  float lastX = -1, lastY = -1;
  for (int i = 0; i < kCameraSnapStepLimit; ++i) {
    Update();
    // A NaN never passes the test below, so without this the loop would run to its step limit.
    if (!std::isfinite(x_) || !std::isfinite(y_)) break;
    if (std::fabs(x_ - lastX) < 0.1f && std::fabs(y_ - lastY) < 0.1f) break;
    lastX = x_;
    lastY = y_;
  }
  // A divisor below 1, which SetTarget accepts, would overshoot the goal; it comes back as 1.
  divisor_ = std::max(remembered, 1.0f);
  return x_;
}

void Camera::SetQuake(int frames, bool strong) {
  if (strong) {
    strongQuake_ = frames;
  } else {
    weakQuake_ = frames;
  }
}

void Camera::SetFocus(const Handle& entity, float speed) {
  focus_ = entity;
  focusSpeed_ = speed;
}

void Camera::ReleaseFocus(const Handle& entity) {
  if (entity.SameAs(focus_)) focus_ = Handle();
}

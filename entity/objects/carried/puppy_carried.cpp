/*
 * Keeps the puppy on the back of whichever visible entity has an animation name containing
 * load.arg. Each Update collects the touching entities, steps barking and blinking, drops a holder
 * that no longer shows the text, searches for another and copies its position. A search of the
 * layer's objects that found nothing is remembered in lastSearch_ and repeated only when something
 * relevant has changed. AnimationWatch counts writes of the watched text for this, so each Start
 * needs its Stop, at the latest in the destructor.
 */
#include "entity/objects/carried/puppy_carried.h"

#include <string>

#include "entity/characters/ai/ai_partner.h"
#include "entity/characters/ai/bf_mychar_ai.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/framework_utils.h"
#include "entity/framework/host_services.h"
#include "entity/framework/layer_view.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kBackShift = 4.0f;   // toward the holder's back
constexpr float kRideHeight = 10.0f;
constexpr int kIconLift = -10;

bool Shows(const Entity& e, const std::wstring& text) {
  return !e.hidden && e.animation.find(text) != std::wstring::npos;
}

void SetIconOffset(const std::weak_ptr<Entity>& ref, int offsetY) {
  const std::shared_ptr<Entity> e = LiveEntity(ref);
  // A dead or empty reference gives a null pointer, which the cast passes on as null, so this one
  // test covers both cases.
  if (auto* icon = dynamic_cast<BF_MyCharAi_Icon*>(e.get())) {
    icon->offsetX = 0;
    icon->offsetY = offsetY;
  }
}

}  // namespace

BF_PuppyCarried::BF_PuppyCarried() {
  sheet = L"BF_BrackenfellMod";
  drawBefore = 1;
}

BF_PuppyCarried::~BF_PuppyCarried() {
  SetIconOffset(partnerIcon, 0);
  if (!watchedText_.empty()) AnimationWatch::Stop(watchedText_);
}

void BF_PuppyCarried::Update() {
  CollectTouching(nullptr);
  // Runs before the early returns, so barking and blinking go on without a holder.
  StepBarkAndBlink();

  const EngineServiceTable* s = services;
  // An empty text is found in every name, so without this test any visible entity would pass as
  // the holder.
  if (s == nullptr || s->GetGlobalEntityMap == nullptr || load.arg.empty()) return;
  std::shared_ptr<Entity> carrier = LiveEntity(holder);
  // Putting the puppy down is the holder leaving its carrying pictures (or hiding).
  if (carrier && !Shows(*carrier, load.arg)) {
    holder.reset();
    carrier.reset();
  }
  // Searched in the same update in which the old holder was dropped, so a handover leaves no frame
  // without a carrier.
  if (!carrier) {
    carrier = FindHolder();
    holder = carrier;
    if (!carrier) animation.clear();
  }
  if (!carrier) {
    SetIconOffset(partnerIcon, 0);
    return;
  }
  RideOn(*carrier);
}

void BF_PuppyCarried::StepBarkAndBlink() {
  if (currentAction == 0) {
    currentAction = 1;
    frame = 0;
    stepTimer = 0;
  }
  if (currentAction == 1) {
    // A chance of 1 in 121 per frame starts a blink, which shows picture 1 until the ninth update
    // after it.
    if (win32::CrtRand() % 121 == 10) {
      currentAction = 2;
      blinkTimer = 0;
      frame = 1;
    }
    bool barking = false;
    for (const std::weak_ptr<Entity>& ref : touching) {
      const std::shared_ptr<Entity> e = LiveEntity(ref);
      if (!e || (e->load.name != L"BF_puppybarkmark" && e->load.arg2 != L"realDoor")) continue;
      // Each such entity counts a step: two at once bark twice as fast.
      barking = true;
      if (++stepTimer > 4) {
        stepTimer = 0;
        ++frame;
      }
      // Barking loops through pictures 2, 3 and 4. With one bark mark each lasts 5 frames, so the
      // sound, played only on the step into picture 4, comes every 15 frames.
      if (frame >= 5) frame = 2;
      if (frame == 4 && stepTimer == 0) HostPlaySound(*this, L"BF_105_puppy_bark");
    }
    // Don't stay on the barking picture when the last mark is left behind.
    if (!barking && frame == 4) frame = 2;
  } else if (currentAction == 2 && ++blinkTimer > 8) {
    currentAction = 1;
    frame = 0;
  }
}

std::shared_ptr<Entity> BF_PuppyCarried::FindHolder() {
  // These entities are looked through on every search; the saved result covers only the layer's
  // objects.
  for (const auto& [id, ref] : HostGlobalEntities(*this)) {
    const std::shared_ptr<Entity> e = LiveEntity(ref);
    if (e && e.get() != this && Shows(*e, load.arg)) return e;
  }
  if (entityLayer == nullptr) return nullptr;
  const EntityList& objects = ViewOf(*entityLayer).objects;
  if (NothingNewAmong(objects)) return nullptr;
  // Its own picture may contain a short argument's text: it never carries itself.
  std::vector<std::weak_ptr<Entity>> hidden;
  for (const std::shared_ptr<Entity>& e : objects) {
    if (!e || e.get() == this || e->animation.find(load.arg) == std::wstring::npos) continue;
    if (!e->hidden) {
      // A holder was found, so the saved "nothing there" no longer holds and the next search must
      // look again.
      lastSearch_.layer = nullptr;
      return e;
    }
    // Becoming visible writes no animation name, so these entities have to be remembered and
    // checked one by one.
    hidden.push_back(e);
  }
  lastSearch_.layer = entityLayer;
  lastSearch_.size = objects.size();
  lastSearch_.writes = AnimationWatch::Writes(watchedText_);
  lastSearch_.hidden = std::move(hidden);
  return nullptr;
}

bool BF_PuppyCarried::NothingNewAmong(const EntityList& objects) {
  if (watchedText_ != load.arg) {
    if (!watchedText_.empty()) AnimationWatch::Stop(watchedText_);
    watchedText_ = load.arg;
    AnimationWatch::Start(watchedText_);
    // A result for the old text says nothing about the new one. A null layer can't match, since
    // FindHolder has already ruled out a null entityLayer.
    lastSearch_.layer = nullptr;
  }
  // The last search found no holder. Nothing has come since when the list holds as many
  // entities, no name containing the text has been written, and the hidden ones that showed
  // it are still hidden.
  if (lastSearch_.layer != entityLayer || lastSearch_.size != objects.size() ||
      lastSearch_.writes != AnimationWatch::Writes(watchedText_)) {
    return false;
  }
  for (const std::weak_ptr<Entity>& ref : lastSearch_.hidden) {
    const std::shared_ptr<Entity> e = ref.lock();
    // An entity that has gone also calls for a new search.
    if (!e || !e->hidden) return false;
  }
  return true;
}

void BF_PuppyCarried::RideOn(Entity& carrier) {
  float dx = 0.0f, dy = 0.0f;
  carrier.GetCarryOffset(dx, dy);
  direction = carrier.direction;
  const float back = direction == 0 ? kBackShift : -kBackShift;
  x = carrier.x + back + dx;
  // The previous position comes from the carrier's own, so the puppy is drawn in step with it
  // between frames. A carrier at (100, 50) with direction 0 and no carry offset puts the puppy at
  // (104, 40).
  prevX = carrier.prevX + back + dx;
  y = carrier.y - kRideHeight + dy;
  prevY = carrier.prevY - kRideHeight + dy;
  animation = direction == 0 ? L"ls_puppy_carried_l" : L"ls_puppy_carried_r";
  if (auto* ai = dynamic_cast<BF_MyCharAi*>(LiveEntity(carrier.aiController).get())) {
    // Kept so that the icon can be lowered again once nobody carries the puppy, or when the puppy
    // is destroyed.
    partnerIcon = ai->icon;
    SetIconOffset(partnerIcon, kIconLift);
  }
}

void BF_PuppyBarkMark::SetAction(int, int) {
  if (load.arg.empty()) return;
  numbers.clear();
  ParseIntList(load.arg, numbers);
  // Any other count leaves the box as it was. The order is left, right, top, bottom: 8, 12, 16 and
  // 4 give 8 px left, 12 right, 16 up and 4 down.
  if (numbers.size() != 4) return;
  collision.boxLeft = float(numbers[0]);
  collision.boxRight = float(numbers[1]);
  collision.boxTop = float(numbers[2]);
  collision.boxBottom = float(numbers[3]);
}

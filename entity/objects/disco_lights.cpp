/*
 * Builds lights as separate entities and steers them through weak references. For the ball,
 * SetAction turns the placement argument into ring numbers, OnAdded builds the rings from them,
 * and Update then moves each live spot around a fixed centre. SetAction must therefore run before
 * OnAdded for the argument to shape the rings. The spotlight's cone is made once in OnAdded and is
 * not moved afterwards. Lights are tested for being alive before use, since they can go before
 * their owner does.
 */
#include "entity/objects/disco_lights.h"

#include <cmath>

#include "entity/framework/entity_blocks.h"
#include "entity/framework/framework_utils.h"
#include "entity/framework/host_services.h"
#include "entity/objects/prop_kit.h"

namespace {

constexpr const wchar_t* kLightSheet = L"light";
constexpr float kCentreBelow = 40.0f;
constexpr int kDefaultRings = 5;
constexpr float kDefaultSpacing = 48.0f;
constexpr float kDiscoPi = 3.1415927f;
constexpr float kDiscoRadiansPerDegree = 0.017453292f;

void RemoveIfAlive(const std::weak_ptr<Entity>& weak) {
  if (std::shared_ptr<Entity> e = weak.lock(); e && e->alive) e->Remove();
}

}  // namespace

BF_DiscoBallLight::BF_DiscoBallLight() : Entity(kGroupEffect) {
  isLight = 1;
  sheet = kLightSheet;
  animation = L"r2x2";
  // The ball places it on its ring every frame, however wide the ring, and removes it with
  // itself: a spot that swings beyond the map comes back on the same ring.
  staysOutsideMap = 1;
}

// Empty on purpose: it replaces Entity::Update, so the position the ball writes is the only
// movement a spot gets.
void BF_DiscoBallLight::Update() {}

BF_DiscoBall::BF_DiscoBall() {
  sheet = kPropSheet;
  animation = L"ls_discoball";
}

// Remove may already have run; the alive test and the emptied ring list make the second pass do
// nothing.
BF_DiscoBall::~BF_DiscoBall() {
  ClearRings();
  RemoveIfAlive(centreLight);
}

void BF_DiscoBall::SetAction(int, int newDirection) {
  // Fewer than three numbers change nothing and leave the argument in place, so the defaults
  // apply. A refused argument also stays and is parsed again on the next call; a full list is
  // cleared once read, so later calls only switch the lights.
  if (!load.arg.empty()) {
    argValues.clear();
    if (!ParseIntList(load.arg, argValues)) {
      argRefused = true;
    } else if (argValues.size() >= 3) {
      argRefused = false;
      ringCount = argValues[0];
      ringSpacing = static_cast<float>(argValues[1]);
      spotSpacing = static_cast<float>(argValues[2]);
      load.arg.clear();  // read once
    }
  }
  direction = newDirection;
  frame = newDirection != 0 ? 1 : 0;
}

void BF_DiscoBall::OnAdded(std::weak_ptr<Entity> self) {
  std::shared_ptr<Entity> owner = self.lock();
  centreX = x;
  centreY = y + kCentreBelow;
  const char* note = nullptr;
  if (argRefused) {
    note = "arg is not a list of numbers; default rings";
    BuildRings(owner, kDefaultRings, kDefaultSpacing, kDefaultSpacing);
  } else if (ringCount != -1 || ringSpacing != -1.0f || spotSpacing != -1.0f) {
    // All three values still at -1 mean that no list was taken; one differing value is enough to
    // use them as read.
    note = BuildRings(owner, ringCount, ringSpacing, spotSpacing);
  } else {
    BuildRings(owner, kDefaultRings, kDefaultSpacing, kDefaultSpacing);
  }
  if (note != nullptr) ReportPlacementArg(*this, note);
  // A centre light still alive is kept, so adding the ball again does not double it.
  if (!centreLight.lock() || !centreLight.lock()->alive) {
    auto light = MakeEntity<BF_DiscoBallLight>();
    light->animation = L"r5x5";
    light->x = light->prevX = centreX;
    light->y = light->prevY = centreY;
    centreLight = light;
    HostSpawn(owner, light);
  }
  Entity::OnAdded(std::move(self));
}

void BF_DiscoBall::ClearRings() {
  for (const Ring& ring : rings) {
    for (const std::weak_ptr<Entity>& spot : ring.spots) RemoveIfAlive(spot);
  }
  rings.clear();
}

// Ring k has radius k * spacing and as many spots as fit its circumference at the wanted distance,
// rounded down. The defaults give 6, 12, 18, 25 and 31 spots, 92 in all. Old rings are removed
// first. The note holds one text, so a spot cap replaces a ring cap.
const char* BF_DiscoBall::BuildRings(const std::shared_ptr<Entity>& self, int count,
                                     float spacing, float spotSpacingPx) {
  ClearRings();
  const char* note = nullptr;
  if (count < 0) {
    note = "negative ring count; no rings";
    count = 0;
  } else if (count > kDiscoMaxRings) {
    note = "ring count capped at 64";
    count = kDiscoMaxRings;
  }
  rings.resize(static_cast<size_t>(count));
  int spotsLeft = kDiscoMaxSpots;
  for (int k = 1; k <= count; ++k) {
    Ring& ring = rings[static_cast<size_t>(k - 1)];
    ring.radius = static_cast<float>(k) * spacing;
    // A spot spacing of 0 or less, or a ring of no size, gives a ring without spots.
    int spots = 0;
    if (spotSpacingPx > 0.0f) {
      const float wanted = std::floor(static_cast<float>(k) * spacing * 2.0f * kDiscoPi /
                                      spotSpacingPx);
      if (wanted >= 1.0f) {
        // Compared as floats before the cast, because a huge ring could give a number no int can
        // hold. Inner rings are served first; once the budget is spent, the outer ones stay empty.
        if (wanted > static_cast<float>(spotsLeft)) {
          note = "spots capped at 2048";
          spots = spotsLeft;
        } else {
          spots = static_cast<int>(wanted);
        }
      }
    }
    // Spots nobody would take are not made (the editor's table may lack spawning).
    if (!HostCanSpawn(*this)) spots = 0;
    spotsLeft -= spots;
    ring.spots.reserve(static_cast<size_t>(spots));
    for (int j = 1; j <= spots; ++j) {
      auto spot = MakeEntity<BF_DiscoBallLight>();
      ring.spots.push_back(spot);
      HostSpawn(self, spot);
      // Spreads the spots evenly over the circle: with 6 spots the offsets are 60, 120, up to 360
      // degrees.
      spot->angleOffset = static_cast<float>(j) * 360.0f / static_cast<float>(spots);
    }
  }
  return note;
}

void BF_DiscoBall::Update() {
  const uint8_t off = direction != 0 ? 1 : 0;
  // At the default speed of 0.2 degrees per update, a full turn takes 1800 updates. The tick also
  // counts while the lights are off, so they reappear further round.
  const float turned = static_cast<float>(spinTick) * spinSpeed;
  for (const Ring& ring : rings) {
    for (const std::weak_ptr<Entity>& weak : ring.spots) {
      std::shared_ptr<Entity> spot = weak.lock();
      if (!spot || !spot->alive) continue;
      const float offset = static_cast<BF_DiscoBallLight*>(spot.get())->angleOffset;
      const float angle = (turned + offset) * kDiscoRadiansPerDegree;
      // The old position is saved before the new one is written, giving the drawing both ends of
      // the step.
      spot->prevX = spot->x;
      spot->prevY = spot->y;
      spot->x = std::cos(angle) * ring.radius + centreX;
      spot->y = std::sin(angle) * ring.radius + centreY;
      spot->hidden = off;
    }
  }
  if (std::shared_ptr<Entity> centre = centreLight.lock(); centre && centre->alive) {
    centre->hidden = off;
  }
  ++spinTick;
}

void BF_DiscoBall::Remove() {
  ClearRings();
  RemoveIfAlive(centreLight);
  alive = 0;
}

BF_DiscoSpotlight::BF_DiscoSpotlight() { sheet = kPropSheet; }

BF_DiscoSpotlight::~BF_DiscoSpotlight() { RemoveIfAlive(cone); }

// The direction must be set by now, since the cone's picture is chosen here; a later SetAction
// turns only the lamp.
void BF_DiscoSpotlight::OnAdded(std::weak_ptr<Entity> self) {
  auto light = MakeEntity<Entity>(kGroupEffect);
  light->x = light->prevX = x;
  light->y = light->prevY = y;
  light->isLight = 1;
  light->sheet = kLightSheet;
  light->animation = direction != 0 ? L"spotlight_r" : L"spotlight_l";
  cone = light;
  HostSpawn(self.lock(), light);
  Entity::OnAdded(std::move(self));
}

void BF_DiscoSpotlight::Command(const std::wstring& name, int) {
  if (name == L"hide_bulb") sheet.clear();
}

void BF_DiscoSpotlight::SetAction(int, int newDirection) {
  direction = newDirection;
  animation = newDirection == 0 ? L"ls_disco_spotlight_l" : L"ls_disco_spotlight_r";
}

void BF_DiscoSpotlight::Remove() {
  RemoveIfAlive(cone);
  alive = 0;
}

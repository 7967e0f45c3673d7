/*
 * Runs a solid base plate with a switchable light and a solid head that changes look, lifts itself
 * and blows particles. Commands become SetAction numbers; SetAction picks the picture or the
 * visible layers, and for the head also headMode, which decides what each Update does. OnAdded has
 * to come before the first Update, because it attaches the head's states and records baseY. The
 * particles start from that recorded height, so lifting the head does not move their source.
 */
#include "entity/objects/teleporter_large.h"

#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/objects/prop_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kHeadLayerCount = 12;
constexpr float kOnLift = 64.0f;
constexpr float kSpecialLift = 96.0f;
constexpr float kHotWindRise = -4.0f;
constexpr float kHotWindAbove = 16.0f;
constexpr uint32_t kHotWindColour = 0x68FFu;  // bytes red 255, green 104, blue 0, alpha 0

// PostStep runs even for a disabled state, and before the check, so a state that PostStep switches
// on or off is already treated that way in the same update.
void RunHeadState(EntityState& state) {
  state.PostStep();
  if (state.IsEnabled()) state.Step();
}

}  // namespace

BF_TeleporterLargeBase::BF_TeleporterLargeBase() {
  sheet = kPropSheet;
  animation = L"ls_teleporter_large_base_off";
  drawBefore = 1;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  collision.solid = 1;
  collision.boxLeft = 16.0f;
  collision.boxTop = 0.0f;
  collision.boxRight = 16.0f;
  collision.boxBottom = 8.0f;
}

BF_TeleporterLargeBase::~BF_TeleporterLargeBase() = default;

void BF_TeleporterLargeBase::Command(const std::wstring& name, int value) {
  if (name == L"light_off") {
    SetAction(0, value);
  } else if (name == L"light_on") {
    SetAction(1, value);
  }
}

void BF_TeleporterLargeBase::SetAction(int action, int newDirection) {
  direction = newDirection;
  lightMode = action;
  if (action == 0) {
    animation = L"ls_teleporter_large_base_off";
  } else if (action == 1) {
    animation = L"ls_teleporter_large_base_on";
  }
}

BF_TeleporterLargeHead::BF_TeleporterLargeHead() {
  sheet = kPropSheet;
  animation = L"ls_teleporter_large_head";
  drawBefore = 1;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  collision.solid = 1;
  collision.boxLeft = 16.0f;
  collision.boxTop = 8.0f;
  collision.boxRight = 16.0f;
  collision.boxBottom = 0.0f;
  ShowOnly(-1);
}

BF_TeleporterLargeHead::~BF_TeleporterLargeHead() = default;

void BF_TeleporterLargeHead::OnAdded(std::weak_ptr<Entity> self) {
  // The states are attached first because self is moved away in the last line.
  gravity.Attach(self);
  splash.Attach(self);
  baseY = y;
  Entity::OnAdded(std::move(self));
}

void BF_TeleporterLargeHead::ShowOnly(int firstLayer) {
  hiddenLayers.clear();
  for (int layer = 0; layer < kHeadLayerCount; ++layer) {
    // With firstLayer 4, layers 0 to 3 and 8 to 11 go into the hidden set and 4 to 7 stay visible.
    if (firstLayer < 0 || layer < firstLayer || layer >= firstLayer + 4) hiddenLayers.insert(layer);
  }
}

void BF_TeleporterLargeHead::Command(const std::wstring& name, int value) {
  if (name == L"off") {
    SetAction(0, value);
  } else if (name == L"empty") {
    SetAction(1, value);
  } else if (name == L"on") {
    SetAction(2, value);
  } else if (name == L"special") {
    SetAction(3, value);
  }
}

void BF_TeleporterLargeHead::SetAction(int action, int newDirection) {
  direction = newDirection;
  // The direction wins over the action: "special" with value 1 ends in mode 2, so it lifts 64 px
  // and starts no hum.
  headMode = newDirection != 0 ? 2 : action;
  switch (headMode) {
    case 0:
      ShowOnly(-1);
      break;
    case 1:
      ShowOnly(4);
      break;
    case 2:
      ShowOnly(0);
      // Gravity no longer runs in this mode, so a fall speed left in vy would not be braked by it.
      // The lift is relative to the current y: 200 becomes 136.
      vy = 0.0f;
      y -= kOnLift;
      break;
    case 3:
      ShowOnly(8);
      vy = 0.0f;
      y -= kSpecialLift;
      // A repeated "special" replaces the running hum instead of leaving it unstoppable.
      hum.Start(*this, L"BF_dry");
      break;
    default:
      break;
  }
}

void BF_TeleporterLargeHead::Update() {
  gravity.SetInWater(collision.inWater);
  splash.SetInWater(collision.inWater);
  // Only the off and empty looks fall; in the other modes neither state is stepped.
  if (headMode == 0 || headMode == 1) {
    RunHeadState(gravity);
    RunHeadState(splash);
  } else if (headMode == 3) {
    EmitHotWind();
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

void BF_TeleporterLargeHead::EmitHotWind() {
  if (!HostCanSpawn(*this)) return;  // nobody would take the particle
  auto wind = MakeEntity<BF_TeleporterLargeHeadHotWind>();
  wind->y = baseY - kHotWindAbove;
  const int left = static_cast<int>(collision.boxLeft);
  const int right = static_cast<int>(collision.boxRight);
  // With extents of 16 the remainder is 0 to 32, so the offset is -16 to 16, both ends included.
  wind->x = x + static_cast<float>(win32::CrtRand() % (right + left + 1) - left);
  HostSpawn(weak_from_this().lock(), wind);
}

BF_TeleporterLargeHeadHotWind::BF_TeleporterLargeHeadHotWind() : Entity(kGroupEffect) {
  collision.collidesWithTiles = 1;
  vy = kHotWindRise;
  halfWidth = static_cast<float>(win32::CrtRand() % 4 + 1);
  halfHeight = static_cast<float>(win32::CrtRand() % 13 + 4);
  collision.boxLeft = collision.boxRight = halfWidth;
  collision.boxTop = collision.boxBottom = halfHeight;
}

void BF_TeleporterLargeHeadHotWind::Update() {
  // Intensity 1.0 gives alpha 128, half of full; the mask keeps the value within the top byte of
  // the colour.
  const uint32_t alpha = static_cast<uint32_t>(static_cast<int>(intensity * 128.0f) & 0xFF);
  const uint32_t bottom = (alpha << 24) | kHotWindColour;
  triangleVertices.clear();
  AddRect(triangleVertices, 0, -halfWidth, -halfHeight, halfWidth, halfHeight, kHotWindColour,
          kHotWindColour, bottom, bottom);
  Entity::Update();
  CollideWithMap();
  if (collision.blockedBottom || y + halfHeight < 0.0f) Remove();
}

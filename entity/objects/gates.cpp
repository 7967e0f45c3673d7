#include "entity/objects/gates.h"

#include "entity/framework/entity_blocks.h"
#include "entity/framework/framework_utils.h"
#include "entity/framework/host_services.h"
#include "entity/framework/layer_view.h"
#include "entity/objects/prop_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kOpenedPicture = 12;
constexpr int kRumblePeriod = 8;

SecondsClock g_clock = nullptr;

// The run's own count in place of the calendar's seconds: the run's seed (the one the shuffles
// start from) plus the choosers made before in this process, so that the same game played again
// with the same keys chooses the same doors, and choosers made one after another still start
// the generator anew each.
std::time_t RunSeconds() {
  static uint32_t made = 0;
  return static_cast<std::time_t>(ShuffleStartSeed() + made++);
}

}  // namespace

// ---- Large door ---------------------------------------------------------------------------------

BF_LargeDoor::BF_LargeDoor() {
  sheet = kPropSheet;
  animation = L"ls_largedoor_closed";
  collision.boxLeft = collision.boxRight = 6.0f;
  collision.boxTop = collision.boxBottom = 8.0f;
  drawBefore = 1;
}

void BF_LargeDoor::SetAction(int action, int value) {
  direction = value;
  doorState = action;
  customShader = 0;
  switch (action) {
    case 0:
      animation = L"ls_largedoor_closed";
      break;
    case 1:
      animation = L"ls_largedoor_opening";
      customShader = 1;
      tickCount = 0;
      frame = 0;
      break;
    case 2:
      animation = L"ls_largedoor_opened";
      break;
    default:
      break;
  }
  // A door placed with "lr" or commanded with a value is opened at once.
  if (value != 0) SetAction(2, 0);
}

void BF_LargeDoor::Command(const std::wstring& name, int value) {
  if (name == L"close") {
    SetAction(0, value);
  } else if (name == L"opening") {
    SetAction(1, value);
  } else if (name == L"open") {
    SetAction(2, value);
  }
}

void BF_LargeDoor::Update() {
  if (doorState != 1) return;
  ++tickCount;
  if (tickCount % kRumblePeriod == 0) HostPlaySound(*this, L"BF_026_quake");
  // The host's animation step advances the picture after the update; the door opens in the update
  // that finds the last picture reached.
  if (frame >= kOpenedPicture) SetAction(2, direction);
}

// ---- Chaos door chooser -------------------------------------------------------------------------

void SetChaosDoorClock(SecondsClock clock) { g_clock = clock; }

std::shared_ptr<Entity> BF_ChaosDoor::Create() {
  const std::time_t now = (g_clock != nullptr ? g_clock : RunSeconds)();
  win32::CrtSrand(static_cast<uint32_t>(now));
  return MakeEntity<BF_ChaosDoor>();
}

void BF_ChaosDoor::Update() {
  if (entityLayer != nullptr) {
    // The two event names are read before any placement record is written. Choosers are never
    // candidates (another chooser of the group keeps its own names and runs its own choice), nor
    // are dead objects: so every chooser of a group leaves exactly one real door, its last one.
    const std::wstring realEvent = load.arg2;
    const std::wstring fakeEvent = load.arg3;
    std::vector<Entity*> candidates;
    for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).objects) {
      if (!e || e.get() == this || !e->alive || e->load.arg != load.arg) continue;
      if (dynamic_cast<const BF_ChaosDoor*>(e.get()) != nullptr) continue;
      e->collision.boxTop = 8.0f;
      e->load.event = fakeEvent;
      e->load.arg2 = L"fakeDoor";
      candidates.push_back(e.get());
    }
    if (!candidates.empty()) {
      Entity* real = candidates[size_t(win32::CrtRand()) % candidates.size()];
      real->load.event = realEvent;
      real->load.arg2 = L"realDoor";
    }
  }
  Remove();
}

// ---- Player barrier ------------------------------------------------------------------------------

bool ApplyTileBoxArg(Entity& e, const std::wstring& arg, std::vector<int>& numbers) {
  numbers.clear();
  if (arg.empty()) return false;
  if (!ParseIntList(arg, numbers) || numbers.size() != 4) return false;
  e.collision.boxLeft = float(numbers[0]) * 16.0f;
  e.collision.boxRight = float(numbers[1]) * 16.0f;
  e.collision.boxTop = float(numbers[2]) * 16.0f;
  e.collision.boxBottom = float(numbers[3]) * 16.0f;
  return true;
}

BF_PlayerBarrier::BF_PlayerBarrier() { collision.solidToPlayers = 1; }

void BF_PlayerBarrier::OnAdded(std::weak_ptr<Entity> self) {
  ApplyTileBoxArg(*this, load.arg, extents);
  Entity::OnAdded(std::move(self));
}

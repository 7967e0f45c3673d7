#include "entity/objects/containers.h"

#include <utility>

#include "entity/framework/host_services.h"
#include "entity/objects/prop_kit.h"

namespace {

// Below this a rightward slide on the ground counts as stopped.
constexpr float kSlideRest = 0.001f;

std::shared_ptr<Entity> LiveOf(const std::weak_ptr<Entity>& ref) {
  std::shared_ptr<Entity> e = ref.lock();
  return e && e->alive ? e : nullptr;
}

}  // namespace

// ---- The shared frame ------------------------------------------------------------------------

BF_ContainerBase::BF_ContainerBase(const wchar_t* animationName, float boxLeft, float boxTop,
                                   float boxRight, float boxBottom) {
  sheet = kPropSheet;
  animation = animationName;
  collision.boxLeft = boxLeft;
  collision.boxTop = boxTop;
  collision.boxRight = boxRight;
  collision.boxBottom = boxBottom;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

void BF_ContainerBase::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  Entity::OnAdded(std::move(self));
}

std::shared_ptr<Entity> BF_ContainerBase::MakeOccupant(const std::shared_ptr<Entity>& me,
                                                       const std::wstring& key, float dx,
                                                       float dy) {
  if (!me || key.empty()) return nullptr;
  std::shared_ptr<Entity> e = HostCreateByName(*this, key.c_str());
  if (!e) return nullptr;
  e->SetAction(0, load.Has(kFlagLr) ? 1 : 0);
  // Placed before it is filed, so its first picture is already in the container.
  e->x = e->prevX = e->drawX = x + dx;
  e->y = e->prevY = e->drawY = y + dy;
  HostSpawn(me, e);
  return e;
}

void BF_ContainerBase::Place(Entity& occupant, float dx, float dy) const {
  occupant.x = x + dx;
  occupant.y = y + dy;
  occupant.prevX = prevX + dx;
  occupant.prevY = prevY + dy;
  occupant.vx = 0.0f;
  occupant.vy = 0.0f;
  occupant.drawBefore = 1;
  occupant.collision.blockedBottom = 1;
}

void BF_ContainerBase::Update() {
  RemoveCarrierVelocity();
  if (collision.blockedBottom) vx = vx > kSlideRest ? vx * 0.5f : 0.0f;
  gravity.PostStep();
  if (gravity.IsEnabled()) gravity.Step();
  AddCarrierVelocity();
  // No ClearContacts: a contact of an earlier pass stays until a later pass changes it.
  Entity::Update();
  CollideWithMap();
  PlaceOccupants();
}

// ---- Cage ------------------------------------------------------------------------------------

BF_Cage::BF_Cage() : BF_ContainerBase(L"ls_cage", 8.0f, 16.0f, 24.0f, 8.0f) {}

void BF_Cage::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  // The placement's SetAction (its "lr" flag as direction) came before there was anything to
  // select: the occupants take that flag as their facing, and the scripts start with the first.
  selectedOccupant = 0;
  const std::shared_ptr<Entity> me = self.lock();
  firstOccupant = MakeOccupant(me, load.arg, 0.0f, 0.0f);
  secondOccupant = MakeOccupant(me, load.arg2, kSecondOffset, 0.0f);
  Entity::OnAdded(std::move(self));
}

void BF_Cage::SetAction(int, int newDirection) { selectedOccupant = newDirection; }

void BF_Cage::Command(const std::wstring& name, int value) {
  if (std::shared_ptr<Entity> e = LiveOf(selectedOccupant != 0 ? secondOccupant : firstOccupant)) {
    e->Command(name, value);
  }
}

void BF_Cage::Remove() {
  if (std::shared_ptr<Entity> e = LiveOf(firstOccupant)) e->Remove();
  if (std::shared_ptr<Entity> e = LiveOf(secondOccupant)) e->Remove();
  alive = 0;
}

void BF_Cage::PlaceOccupants() {
  if (std::shared_ptr<Entity> e = LiveOf(firstOccupant)) Place(*e, 0.0f, 0.0f);
  if (std::shared_ptr<Entity> e = LiveOf(secondOccupant)) Place(*e, kSecondOffset, 0.0f);
}

// ---- Fish tank -------------------------------------------------------------------------------

BF_FishTank::BF_FishTank() : BF_ContainerBase(L"ls_fishtank", 8.0f, 8.0f, 66.0f, 8.0f) {}

float BF_FishTank::FishOffsetX(const Entity& fish) {
  return (fish.collision.boxLeft + fish.collision.boxRight) / 2.0f + 4.0f;
}

float BF_FishTank::FishOffsetY(const Entity& fish) {
  return -(fish.collision.boxTop + fish.collision.boxBottom) / 2.0f - 4.0f;
}

void BF_FishTank::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  const std::shared_ptr<Entity> me = self.lock();
  if (me && !load.arg.empty()) {
    // The offset needs the fish's box, which only the made entity knows: made at the tank's
    // position, then moved by its box before it is filed.
    std::shared_ptr<Entity> e = HostCreateByName(*this, load.arg.c_str());
    if (e) {
      const int lr = load.Has(kFlagLr) ? 1 : 0;
      e->SetAction(0, lr);
      const float dx = FishOffsetX(*e), dy = FishOffsetY(*e);
      e->x = e->prevX = e->drawX = x + dx;
      e->y = e->prevY = e->drawY = y + dy;
      HostSpawn(me, e);
      fish = e;
      if (!load.arg2.empty()) e->Command(load.arg2, lr);
      if (!load.arg3.empty()) e->Command(load.arg3, lr);
    }
  }
  Entity::OnAdded(std::move(self));
}

void BF_FishTank::SetAction(int newAction, int newDirection) {
  if (std::shared_ptr<Entity> e = LiveOf(fish)) e->SetAction(newAction, newDirection);
}

void BF_FishTank::Command(const std::wstring& name, int value) {
  std::shared_ptr<Entity> e = LiveOf(fish);
  if (!e) return;
  if (name == L"clear") {
    e->Remove();
    fish.reset();
  } else {
    e->Command(name, value);
  }
}

void BF_FishTank::Remove() {
  if (std::shared_ptr<Entity> e = LiveOf(fish)) e->Remove();
  alive = 0;
}

void BF_FishTank::PlaceOccupants() {
  if (std::shared_ptr<Entity> e = LiveOf(fish)) {
    Place(*e, FishOffsetX(*e), FishOffsetY(*e));
    e->collision.inWater = 1;
  }
}

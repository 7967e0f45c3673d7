#include "entity/framework/entity_blocks.h"
#include "entity/system/system_walker.h"

namespace {

constexpr uint32_t kWalkLeft = 0x4u;
constexpr uint32_t kWalkRight = 0x8u;
constexpr uint32_t kWalkCheck = 0x10u;
constexpr uint32_t kWalkJump = 0x40u;
constexpr float kWalkSpeed = 1.5f;
constexpr float kWalkGravity = 0.25f;
constexpr float kWalkMaxFall = 5.0f;
constexpr float kWalkJumpSpeed = 4.5f;

}  // namespace

WalkerEntity::WalkerEntity() : Entity(kGroupPlayer) {
  sheet = L"sample";
  animation = L"walk";
  life = maxLife = 3;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

void WalkerEntity::Update() {
  const uint32_t pressed = inputBits;
  if ((pressed & kWalkLeft) != 0 && (pressed & kWalkRight) == 0) {
    vx = -kWalkSpeed;
    direction = 0;
  } else if ((pressed & kWalkRight) != 0 && (pressed & kWalkLeft) == 0) {
    vx = kWalkSpeed;
    direction = 1;
  } else {
    vx = 0.0f;
  }
  checkActive = (pressed & kWalkCheck) != 0 ? 1 : 0;
  // The OK that closed an event's wait (OK and jump share a key) does not jump: blocked until the
  // jump key is up, that is neither in the input word nor held for the input reader.
  if (jumpBlocked && (pressed & kWalkJump) == 0 && (heldBits & kWalkJump) == 0) jumpBlocked = 0;
  // A held jump key does not jump again until it is released: the held bit set here lives until
  // the input reader sees the key up (the word alone is clear as soon as the bit is held).
  if ((pressed & kWalkJump) != 0 && (heldBits & kWalkJump) == 0 && !jumpBlocked &&
      collision.blockedBottom) {
    vy = -kWalkJumpSpeed;
    heldBits |= kWalkJump;
  }
  vy = vy + kWalkGravity < kWalkMaxFall ? vy + kWalkGravity : kWalkMaxFall;
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (collision.blockedBottom && vy > 0.0f) vy = 0.0f;
  if (collision.blockedTop && vy < 0.0f) vy = 0.0f;
  animationSpeed = vx != 0.0f ? 1.0f : 0.0f;
}

std::shared_ptr<Entity> CreateWalkerEntity() { return MakeEntity<WalkerEntity>(); }

/*
 * Turns the leader's position and attack key into swimming keys for the form, afresh each frame.
 * Update clears the input word and places the AI and icon before SwimTowardLeader adds keys, then
 * strips ok and cancel. Only jumpCooldown carries over between frames.
 */
#include "entity/characters/ai/bf_myfish_ai.h"

#include <cmath>

#include "entity/characters/ai/ai_partner.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/my_char_entity.h"

namespace {
constexpr uint32_t kHalfOpaqueWhite = 0x80FFFFFFu;
}  // namespace

BF_MyFishAi::BF_MyFishAi() = default;
BF_MyFishAi::~BF_MyFishAi() = default;

std::shared_ptr<MyCharEntity> BF_MyFishAi::Character() const {
  return std::dynamic_pointer_cast<MyCharEntity>(LiveEntity(owner));
}

void BF_MyFishAi::OnAdded(std::weak_ptr<Entity> self) {
  BindAiToCharacter(*this);
  if (alive) SpawnAiIcon(*this, icon, kHalfOpaqueWhite);
  Entity::OnAdded(std::move(self));
}

void BF_MyFishAi::Remove() { RemoveAi(*this, icon); }

bool BF_MyFishAi::FightStep() { return false; }

void BF_MyFishAi::Update() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c) {
    Remove();
    return;
  }
  c->inputBits &= kAiSwitch;
  PlaceAiAbove(*this, *c);
  const EngineServiceTable* s = services;
  const bool isPlayer = s != nullptr && s->GetPlayerIndex != nullptr &&
                        s->GetPlayerIndex(s->GameContext, c) != -1;
  UpdateAiIcon(icon, *c, isPlayer);
  SwimTowardLeader();
  c->inputBits &= ~kAiOkCancel;
}

void BF_MyFishAi::SwimTowardLeader() {
  const std::shared_ptr<MyCharEntity> c = Character();
  if (!c) return;
  std::shared_ptr<Entity> leader = LiveEntity(c->owner);
  if (!leader && services != nullptr && services->GetPlayer1Entity != nullptr) {
    leader = LiveEntity(services->GetPlayer1Entity(services->EntityResContext));
  }
  if (!leader) return;
  c->owner = leader;
  // Attack is copied before the distance test, so it follows the leader even when the form is
  // close enough to rest.
  if (leader->inputBits & kAiAttack) {
    c->inputBits |= kAiAttack;
  } else {
    c->inputBits &= ~kAiAttack;
  }
  if (std::fabs(c->x - leader->x) <= 24.0f && std::fabs(c->y - leader->y) <= 16.0f) return;
  float dx = 0.0f, dy = 0.0f;
  GetPathDirection(leader->x, leader->y, dx, dy);
  // While the way leads up, the cooldown runs 0, 1, 0, 1: a press, then a frame without one, so
  // jump is released between presses. Resting near the leader leaves it unchanged.
  if (jumpCooldown == 0 && dy < 0.0f) {
    jumpCooldown = 1;
    c->inputBits |= kAiJump;
  } else if (jumpCooldown > 0) {
    --jumpCooldown;
  }
  // Sideways directions within 0.1 press nothing, so a nearly vertical path causes no left and
  // right jitter.
  if (dx > 0.1f) {
    c->inputBits |= kAiRight;
  } else if (dx < -0.1f) {
    c->inputBits |= kAiLeft;
  }
}

/*
 * Gives states defaults that change nothing and decide nothing, so a subclass overrides only what
 * it needs. A skill reaches the HUD through its owner: the owner's service table turns the entity
 * into a player index, and the index into the panel whose bar slot is written. Attach has to come
 * first, since without an owner no panel is found and nothing is published.
 */
#include "entity/framework/entity_state.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/player_status_panel.h"

namespace {

constexpr uint32_t kSkillKeyBits[7] = {0x80u,    0x4000u,  0x8000u, 0x10000u,
                                       0x20000u, 0x40000u, 0x80000u};

const std::wstring kEmptyId;

}  // namespace

uint32_t SkillKeyBit(int key) { return key >= 0 && key <= 6 ? kSkillKeyBits[key] : 0u; }

// Compares the whole word, so two key bits together, such as 0x4080, match no key and give -1.
int SkillKeyOfBit(uint32_t bit) {
  for (int key = 0; key <= 6; ++key) {
    if (kSkillKeyBits[key] == bit) return key;
  }
  return -1;
}

bool EntityState::IsEnabled() { return enabled != 0; }
void EntityState::SetEnabled(bool on) { enabled = on ? 1 : 0; }
void EntityState::Idle() {}
void EntityState::Step() {}
void EntityState::SetInWater(uint8_t inWater) {}
bool EntityState::OnStateSwitched(int switchedKind) { return false; }
void EntityState::OnAttached(std::weak_ptr<Entity> newOwner) {}
void EntityState::PostStep() {}
int EntityState::GetKind() { return kind; }

bool EntityState::FilterDamage(std::weak_ptr<Entity> attacker, int& damage, float& angle,
                               bool& flag, int& a, float& b, float& c, int& dealt, bool& taken) {
  return false;
}

bool EntityState::FilterCatch(std::weak_ptr<Entity> catcher, std::shared_ptr<Entity>& result) {
  return false;
}

void EntityState::Attach(std::weak_ptr<Entity> newOwner) {
  // Copied before the parameter is moved from, so an OnAttached override already finds `owner`
  // set.
  owner = newOwner;
  OnAttached(std::move(newOwner));
}

PlayerStatusPanel* EntityState::GetPlayerPanel() {
  // The shared reference keeps the entity, and with it the way to its service table, alive during
  // the calls below.
  const std::shared_ptr<Entity> self = owner.lock();
  if (!self || self->services == nullptr) return nullptr;
  const EngineServiceTable& services = *self->services;
  if (services.GetPlayerIndex == nullptr || services.GetPlayerStatusPanel == nullptr) {
    return nullptr;
  }
  const int index = services.GetPlayerIndex(services.GameContext, self);
  if (index < 0) return nullptr;
  return services.GetPlayerStatusPanel(services.GameUiContext, index);
}

const std::wstring* EntitySkillState::GetSkillId() { return &kEmptyId; }
const std::wstring* EntitySkillState::GetCheckId() { return &kEmptyId; }

void EntitySkillState::PublishSkillSlot() {
  PlayerStatusPanel* panel = GetPlayerPanel();
  if (panel == nullptr || barSlot < 0 || barSlot >= kSkillBarSlots) return;
  const size_t slot = static_cast<size_t>(barSlot);
  panel->skillIcon[slot] = icon;
  // With 4 of 10 steps left the ratio is (10 - 4) / 10 = 0.6; the casts keep the division from
  // truncating to 0.
  panel->skillReady[slot] = cooldownTotal > 0
                               ? static_cast<float>(cooldownTotal - cooldownCount) /
                                     static_cast<float>(cooldownTotal)
                               : 1.0f;
  panel->skillDisabled[slot] = panelFlag != 0;
  const std::wstring* skillId = GetSkillId();
  const std::wstring* checkId = GetCheckId();
  // Assigned in place (a conditional expression would build a temporary copy): publishing every
  // update costs no allocation once the panel holds the ids.
  if (skillId != nullptr) {
    panel->skillId[slot] = *skillId;
  } else {
    panel->skillId[slot].clear();
  }
  if (checkId != nullptr) {
    panel->skillCheckId[slot] = *checkId;
  } else {
    panel->skillCheckId[slot].clear();
  }
}

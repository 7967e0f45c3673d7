#include "entity/characters/skills/santa_skills.h"

#include "entity/characters/skills/gun_blade.h"
#include "entity/characters/skills/santa_blades.h"
#include "entity/framework/engine_service_table.h"

namespace {

const std::wstring kSantaFireballName = L"Fireball";
const std::wstring kSantaGhostFireName = L"GhostFire";
const std::wstring kSantaGhostFireSkillId = L"SantaSkill_GhostFire";
const std::wstring kSantaGhostFireCheckId = L"SantaSkill_GhostFire_Check";

// The trigger shared by both skills: usable, key pressed, cool-down over and the meter covering
// the cost make the skill the one in use and switch to it; then the cool-down counts down.
void TriggerSantaSkill(MyCharEntity& santa, EntitySkillState& skill) {
  if (!skill.unavailable && skill.keyBit != 0 && (santa.inputBits & skill.keyBit) != 0 &&
      skill.cooldownCount == 0 && santa.meter >= skill.meterCost) {
    santa.skillInUse = &skill;
    santa.SwitchState(skill.kind);
  }
  if (skill.cooldownCount > 0) --skill.cooldownCount;
}

}  // namespace

int SantaStrengthOf(int meter) { return meter >= 30 ? 2 : meter >= 10 ? 1 : 0; }

BF_SantaFireball::BF_SantaFireball() : EntitySkillState(StateKind::kSantaFireball) {
  icon = 0;
  meterCost = 0;
  cooldownTotal = 1;
}

const std::wstring* BF_SantaFireball::GetName() { return &kSantaFireballName; }

int BF_SantaFireball::LiveBlades() { return CountLiveShots(blades); }

void BF_SantaFireball::PostStep() {
  const std::shared_ptr<Entity> o = owner.lock();
  auto* santa = dynamic_cast<MyCharEntity*>(o.get());
  if (santa == nullptr) return;
  TriggerSantaSkill(*santa, *this);
  level = SantaStrengthOf(santa->meter);
}

bool BF_SantaFireball::OnStateSwitched(int switchedKind) {
  enabled = 0;
  if (switchedKind != kind) return false;
  const std::shared_ptr<Entity> santa = owner.lock();
  if (!santa) return false;
  // The limit counts live fireballs only, so a fireball destroyed without its removal (its layer
  // cleared) does not block the skill for good. A press over the limit is not latched: a held
  // key fires again as soon as one has gone.
  if (LiveBlades() >= Limit(level)) return false;
  const BF_SantaGhostFire* ghostFire = FindSantaSkill<BF_SantaGhostFire>(santa.get());
  const int bladeLevel = ghostFire != nullptr && !ghostFire->unavailable ? 2 : level;
  std::shared_ptr<BF_SantaFireballBlade> fireball = BF_SantaFireballBlade::Make(santa, bladeLevel);
  SpawnFrom(santa, fireball);
  blades.push_back(fireball);
  santa->heldBits |= keyBit;
  return false;
}

BF_SantaGhostFire::BF_SantaGhostFire() : EntitySkillState(StateKind::kSantaGhostFire) {
  icon = 2;
  meterCost = 0;
  cooldownTotal = 60;
}

const std::wstring* BF_SantaGhostFire::GetName() { return &kSantaGhostFireName; }
const std::wstring* BF_SantaGhostFire::GetSkillId() { return &kSantaGhostFireSkillId; }
const std::wstring* BF_SantaGhostFire::GetCheckId() { return &kSantaGhostFireCheckId; }

void BF_SantaGhostFire::PostStep() {
  const std::shared_ptr<Entity> o = owner.lock();
  auto* santa = dynamic_cast<MyCharEntity*>(o.get());
  if (santa == nullptr) return;
  TriggerSantaSkill(*santa, *this);
  level = SantaStrengthOf(santa->meter);
  PublishSkillSlot();
}

bool BF_SantaGhostFire::OnStateSwitched(int switchedKind) {
  enabled = 0;
  if (switchedKind != kind) return false;
  const std::shared_ptr<Entity> santa = owner.lock();
  if (!santa) return false;
  cooldownCount = cooldownTotal;
  level = SantaStrengthOf(santa->meter);
  // A shot is at least of size 1; only pieces and shrinking reach size 0.
  SpawnFrom(santa, BF_SantaGhostFireBlade::Make(santa, level + 1, 0));
  santa->heldBits |= keyBit;
  return false;
}

/*
 * Runs Jack's skills in two halves: PostStep reads the key and counts the timers, and
 * OnStateSwitched does the work once Jack switches to the skill's kind. TriggerKeyedSkill joins
 * the halves by making that switch. Repeated use is held back by a cool-down, by latching the key
 * in heldBits, or by both. The Bubbler also shares its gauge with a ready bar, and its bubbles
 * report their end through Jack, so neither needs to hold the skill itself.
 */
#include "entity/characters/skills/jack_skills.h"

#include "entity/bosses/jack_shots.h"
#include "entity/characters/bf_jack.h"
#include "entity/characters/skills/gun_blade.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_ready_bar.h"

namespace {

const std::wstring kBubblerName = L"Bubbler";
const std::wstring kCatcherName = L"Catcher";
const std::wstring kCatcherSkillId = L"JackSkill_Catcher";
const std::wstring kCatcherCheckId = L"JackSkill_Catcher_Check";
const std::wstring kLevelResetName = L"LevelReset";

// A Jack who is still held somewhere but no longer alive counts as missing, so callers need just
// one null test.
std::shared_ptr<BF_Jack> JackOf(const std::weak_ptr<Entity>& ref) {
  std::shared_ptr<BF_Jack> jack = std::dynamic_pointer_cast<BF_Jack>(ref.lock());
  return jack && jack->alive ? jack : nullptr;
}

// A bubble's end reaches the Bubbler only through its living owner.
void UnlinkBubble(Entity& owner, const Entity& bubble) {
  if (auto* jack = dynamic_cast<BF_Jack*>(&owner)) ForgetShot(jack->bubbler.bubbles, &bubble);
}

}  // namespace

int JackWeaponStrength(int meter) { return meter >= 30 ? 2 : meter >= 10 ? 1 : 0; }

void TriggerKeyedSkill(EntitySkillState& skill, MyCharEntity& character, int minMeter) {
  // The cool-down is tested before it is counted down: with 1 left a press is still refused, the
  // count then drops to 0, and the next call accepts it.
  if (!skill.unavailable && skill.keyBit != 0 && (character.inputBits & skill.keyBit) != 0 &&
      skill.cooldownCount == 0 && character.meter >= minMeter) {
    character.skillInUse = &skill;
    character.SwitchState(skill.kind);
  }
  if (skill.cooldownCount > 0) --skill.cooldownCount;
}

// ---- Bubbler ----------------------------------------------------------------------------------

BF_JackBubbler::BF_JackBubbler() : EntitySkillState(StateKind::kJackBubbler) {
  icon = 0;
  cooldownTotal = 7;
}

const std::wstring* BF_JackBubbler::GetName() { return &kBubblerName; }

int BF_JackBubbler::LiveBubbles() { return CountLiveShots(bubbles); }

void BF_JackBubbler::PostStep() {
  const std::shared_ptr<BF_Jack> jack = JackOf(owner);
  if (!jack) return;
  TriggerKeyedSkill(*this, *jack, 0);
  strength = JackWeaponStrength(jack->meter);
  // Both values are converted first, so 25 of 100 gives 0.25 and not 0. ammoMax must stay above 0.
  progress = static_cast<float>(ammo) / static_cast<float>(ammoMax);
  if (outOfAmmoTimer > 0) --outOfAmmoTimer;

  // Holding the key pauses the refill without restarting it. After a shot sets the countdown to
  // 16, the 16th update with the key up brings it to 0 and, if reloadTimer is also 0, returns the
  // first unit in that same update. Later units follow every reloadInterval updates; a change of
  // interval takes effect after the unit already being waited for.
  if ((jack->inputBits & keyBit) == 0) {
    if (reloadCountdown > 0) --reloadCountdown;
    if (reloadCountdown == 0) {
      reloadInterval = jack->OwnsCatcher() || strength > 0 ? 2 : 20;
      if (reloadTimer > 0) --reloadTimer;
      if (reloadTimer == 0 && ammo < ammoMax) {
        ++ammo;
        reloadTimer = reloadInterval;
      }
    }
  }

  const std::shared_ptr<Entity> bar = readyBar.lock();
  if (ammo < ammoMax && !(bar && bar->alive)) {
    // The bar reaches the Bubbler only through its living owner, and ends once the owner is gone.
    auto done = [](std::weak_ptr<Entity> ownerRef) {
      const std::shared_ptr<BF_Jack> j = JackOf(ownerRef);
      return !j || j->bubbler.ammo >= j->bubbler.ammoMax;
    };
    auto removed = [](std::weak_ptr<Entity> ownerRef) {
      if (const std::shared_ptr<BF_Jack> j = JackOf(ownerRef)) j->bubbler.readyBar.reset();
    };
    const std::shared_ptr<Entity> self = jack;
    // The bar receives the address of progress, a member that lives inside Jack. That is why its
    // done test also answers true when no living Jack is found.
    auto made = MakeEntity<PeReadyBar>(self, &progress, kReadyBarColor, 0.0f, -16.0f, done,
                                             removed);
    readyBar = made;
    SpawnFrom(self, made);
  }
}

bool BF_JackBubbler::OnStateSwitched(int switchedKind) {
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  const std::shared_ptr<BF_Jack> jack = JackOf(owner);
  if (!jack) return false;
  const bool catcher = jack->OwnsCatcher();
  if (strength == 0 && !catcher && LiveBubbles() >= kMaxLevel0Bubbles) return false;
  enabled = 0;
  if (ammo > 0) {
    --ammo;
    // Every shot restarts the full pause, so steady fire with short gaps gets no refill.
    reloadCountdown = reloadDelay;
    const int level = catcher ? 2 : strength;
    const std::shared_ptr<Entity> self = jack;
    auto bubble = MakeEntity<BF_JackBubblerBlade>(self, keyBit, level);
    // Set before the spawn, so the bubble has its way back to the list from the start.
    bubble->unlink = &UnlinkBubble;
    SpawnFrom(self, bubble);
    bubbles.push_back(bubble);
    // At level 0 the latch demands a new press for each bubble. Higher levels leave the key free,
    // so holding it fires again whenever the cool-down has run out.
    if (level > 0) {
      cooldownCount = cooldownTotal;
    } else {
      jack->heldBits |= keyBit;
    }
  } else if (outOfAmmoTimer == 0) {
    SpawnOutOfAmmo(jack, jack->x, jack->y);
    outOfAmmoTimer = outOfAmmoDelay;
    jack->PlaySound(L"BF_037_gun_click");
  }
  return false;
}

// ---- Catcher ----------------------------------------------------------------------------------

BF_JackCatcher::BF_JackCatcher() : EntitySkillState(StateKind::kJackCatcher) {
  icon = 1;
  cooldownTotal = 60;
}

const std::wstring* BF_JackCatcher::GetName() { return &kCatcherName; }
const std::wstring* BF_JackCatcher::GetSkillId() { return &kCatcherSkillId; }
const std::wstring* BF_JackCatcher::GetCheckId() { return &kCatcherCheckId; }

void BF_JackCatcher::PostStep() {
  const std::shared_ptr<BF_Jack> jack = JackOf(owner);
  if (!jack) return;
  TriggerKeyedSkill(*this, *jack, 0);
  strength = JackWeaponStrength(jack->meter);
  PublishSkillSlot();
}

bool BF_JackCatcher::OnStateSwitched(int switchedKind) {
  enabled = 0;
  if (switchedKind != kind) return false;
  const std::shared_ptr<BF_Jack> jack = JackOf(owner);
  if (!jack) return false;
  cooldownCount = cooldownTotal;
  const std::shared_ptr<Entity> self = jack;
  // Meter 9 gives kind 0, 10 gives kind 1 and 30 gives the bomb. These are the same steps as in
  // JackWeaponStrength but written out separately, so a change to one has to be made in the other.
  if (jack->meter < 30) {
    SpawnFrom(self, MakeEntity<BF_JackCatcherBlade>(self, jack->meter > 9 ? 1 : 0));
  } else {
    SpawnFrom(self, MakeEntity<BF_JackCatcherBomb>(self));
  }
  jack->heldBits |= keyBit;
  return false;
}

// ---- Level reset ------------------------------------------------------------------------------

BF_JackLevelReset::BF_JackLevelReset() : EntitySkillState(StateKind::kJackLevelReset) {
  icon = 3;
  cooldownTotal = 1;
}

const std::wstring* BF_JackLevelReset::GetName() { return &kLevelResetName; }

void BF_JackLevelReset::PostStep() {
  const std::shared_ptr<BF_Jack> jack = JackOf(owner);
  if (!jack) return;
  TriggerKeyedSkill(*this, *jack, 0);
  PublishSkillSlot();
}

bool BF_JackLevelReset::OnStateSwitched(int switchedKind) {
  enabled = 0;
  if (switchedKind != kind) return false;
  const std::shared_ptr<BF_Jack> jack = JackOf(owner);
  if (!jack) return false;
  cooldownCount = cooldownTotal;
  const EngineServiceTable* services = jack->services;
  if (services != nullptr && services->QueueEvent != nullptr) {
    services->QueueEvent(services->EventRunnerContext, L"LevelReset_Skill", L"tSkill");
  }
  // The cool-down of 1 is over almost at once, so it is the latch that keeps a held key from
  // queuing the event again. It is set even when there is no service to queue with.
  jack->heldBits |= keyBit;
  return false;
}

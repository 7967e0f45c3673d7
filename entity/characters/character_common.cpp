#include "entity/characters/character_common.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/player_status_panel.h"

void StepStatesAndCountDown(MyCharEntity& character) {
  for (EntityState* state : character.states) {
    state->PostStep();
    if (state->IsEnabled()) state->Step();
  }
  if (character.actionValue > 0) {
    --character.actionValue;
  } else if (character.action > 0) {
    --character.action;
  }
}

bool DecideHitBeforeDamage(MyCharEntity& character, const std::weak_ptr<Entity>& attacker,
                           int& damage, float& angle, bool& flag, int& a, float& b, float& c,
                           int& dealt, bool& verdict) {
  const EngineServiceTable* services = character.services;
  if (services != nullptr && services->HasQueuedEvents != nullptr &&
      services->HasQueuedEvents(services->EventRunnerContext)) {
    verdict = false;
    return true;
  }
  verdict = true;
  for (EntityState* state : character.states) {
    if (state->FilterDamage(attacker, damage, angle, flag, a, b, c, dealt, verdict)) return true;
  }
  for (EntitySkillState* skill : character.skills) {
    if (skill->FilterDamage(attacker, damage, angle, flag, a, b, c, dealt, verdict)) return true;
  }
  // A filter that leaves no damage (or turns it negative, which would heal) refuses the hit.
  if (damage <= 0) {
    verdict = false;
    return true;
  }
  return false;
}

void DieAndQueueEvent(MyCharEntity& character, const wchar_t* event, const wchar_t* flag) {
  SpawnSmokeBurst(character.shared_from_this(), character.x, character.y, 8);
  character.life = 0;
  character.PublishStatus();
  character.hidden = 1;
  const EngineServiceTable* services = character.services;
  if (services != nullptr && services->QueueEvent != nullptr) {
    if (services->PlaySoundByName != nullptr) services->PlaySoundByName(L"BF_017_quote_die");
    if (services->PauseMusic != nullptr) services->PauseMusic();
    services->QueueEvent(services->EventRunnerContext, event, flag);
  }
}

const wchar_t* CrushDeathEvent(const std::wstring& crushEvent) {
  return crushEvent.empty() ? L"DeathByMovingPlatform" : crushEvent.c_str();
}

void BlinkHudMeter(MyCharEntity& character) {
  const EngineServiceTable* services = character.services;
  if (services == nullptr || services->GetPlayerIndex == nullptr) return;
  const int index = services->GetPlayerIndex(services->GameContext, character.weak_from_this());
  if ((index == 0 || index == 1) && services->GetPlayerStatusPanel != nullptr) {
    if (PlayerStatusPanel* panel =
            services->GetPlayerStatusPanel(services->GameUiContext, index)) {
      panel->meterBlink = 30;
    }
  }
}

void RecoilFromDamage(MyCharEntity& character, EntityStateFlashEffect& flash, int damage,
                      float angle, float knockback, int hurtKind) {
  if (knockback > 0.0f) {
    const float radians = angle * 0.017453292f;
    character.vx = std::cos(radians) * knockback;
    character.vy = std::sin(radians) * knockback - 1.0f;
  }
  flash.counter = 5;
  ShowNumberAbove(character, damage, 1);
  character.SwitchState(hurtKind);
}

void ShowNumberAbove(MyCharEntity& character, int value, int kind) {
  const EngineServiceTable* services = character.services;
  if (services != nullptr && services->DamageNumberContext != nullptr &&
      services->AddDamageNumber != nullptr) {
    services->AddDamageNumber(services->DamageNumberContext, value, character.x,
                              character.y - 16.0f, kind, character.weak_from_this());
  }
}

bool SkillKeyPressed(const Entity& character, const EntitySkillState& skill) {
  return skill.keyBit != 0 && (character.inputBits & skill.keyBit) != 0;
}

void RefuseSkillPress(Entity& character, const EntitySkillState& skill) {
  character.hurtTimer = 30;
  character.inputBits &= ~skill.keyBit;
  character.heldBits |= skill.keyBit;
}

void CollectExpOrHeart(MyCharEntity& character, const std::weak_ptr<Entity>& itemRef) {
  const std::shared_ptr<Entity> item = itemRef.lock();
  if (!item || !item->alive) return;
  const EngineServiceTable* services = character.services;
  auto play = [services](const wchar_t* name) {
    if (services != nullptr && services->PlaySoundByName != nullptr) {
      services->PlaySoundByName(name);
    }
  };
  if (item->load.name == L"BF_exp") {
    BlinkHudMeter(character);
    character.meter = std::min(character.meter + item->exp, character.maxMeter);
    play(L"BF_014_get_xp");
    ShowNumberAbove(character, item->exp, 3);
    item->Remove();
  } else if (item->load.name == L"BF_heart") {
    character.life = std::min(character.life + item->life, character.maxLife);
    play(L"BF_020_health_refill");
    item->Remove();
  }
}

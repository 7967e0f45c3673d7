/*
 * Gives playable characters their common rules as free functions that work on a MyCharEntity and
 * its state objects. States run first and set speeds, then the body moves and collides, so a
 * step's decisions act in that same step. A hit goes through DecideHitBeforeDamage, LoseLifeOrDie
 * and RecoilFromDamage in that order, each using the damage the one before left. Running out of
 * life and falling out of the map both end in DieAndQueueEvent. Where the service table is used
 * directly, the table and the function are tested first, so a missing service only drops its
 * effect.
 */
#include "entity/characters/character_common.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "entity/framework/player_status_panel.h"

void SetStandingBox(EntityCollision& collision) {
  collision.boxLeft = 5.0f;
  collision.boxTop = 6.0f;
  collision.boxRight = 5.0f;
  collision.boxBottom = 8.0f;
}

void PlayCharacterSound(const Entity& character, const wchar_t* name) {
  HostPlaySound(character, name);
}

// PostStep runs even for a disabled state, and IsEnabled is asked only afterwards, so a change
// PostStep makes to it counts in the same step.
void RunStateOnce(EntityState& state) {
  state.PostStep();
  if (state.IsEnabled()) state.Step();
}

void StepScriptedStand(MyCharEntity& character, EntityState& stand, EntityState& gravity) {
  stand.Step();
  // Cleared after the stand step, so any horizontal speed that step sets is dropped before gravity
  // runs.
  character.vx = 0.0f;
  gravity.Step();
}

void StartScriptedWalk(MyCharEntity& character, float speed, uint8_t& skipMoveOnce,
                       EntityState& move, EntityState& gravity) {
  character.vx = character.direction != 0 ? speed : -speed;
  // The flag leaves out only the next Entity::Update; the map collision and the slope still run in
  // that step.
  skipMoveOnce = 1;
  move.Step();
  gravity.Step();
}

void MoveAndCollide(MyCharEntity& character, uint8_t& skipMoveOnce) {
  character.PublishStatus();
  character.ApplyCurrent();
  character.AddCarrierVelocity();
  character.ClearContacts();
  if (skipMoveOnce) {
    skipMoveOnce = 0;
  } else {
    // The qualified call picks the base class's move. A plain virtual call would come back here
    // without end for a character whose own Update uses this function.
    character.Entity::Update();
  }
  character.CollideWithMap();
  character.ApplySlope();
}

void SetLookJumpAnimation(MyCharEntity& character, const wchar_t* const (&jump)[6], int image) {
  // Right is 0 and left is 1: facing left while looking up picks jump[2 + 1], the up left name.
  const int side = character.direction != 0 ? 0 : 1;
  switch (character.lookDirection) {
    case 0: character.animation = jump[side]; break;
    case -1: character.animation = jump[2 + side]; break;
    case 1: character.animation = jump[4 + side]; break;
    default: character.animation.clear(); break;
  }
  character.frame = image;
}

namespace {

// An event runs or a map change waits: what happens to the characters is the event's to say.
bool EventHolds(const Entity& character) {
  // Without a table or the service the answer is false, so hits and deaths go ahead.
  const EngineServiceTable* services = character.services;
  return services != nullptr && services->HasQueuedEvents != nullptr &&
         services->HasQueuedEvents(services->EventRunnerContext);
}

}  // namespace

void StepStatesAndCountDown(MyCharEntity& character) {
  // More than a screen below the map, or at a y that is not a number (which the clamp to the map
  // keeps): nothing brings the character back, so it dies as a character whose life runs out
  // does (the game then starts again).
  const EngineServiceTable* table = character.services;
  // Height stays 0 for a character without life, and both checks below need a positive height, so
  // a dead character does not die again at each step.
  int width = 0, height = 0;
  if (character.life > 0 && character.collision.tileGrid != nullptr && table != nullptr &&
      table->GetMapSize != nullptr) {
    table->GetMapSize(table->MapSizeContext, &width, &height);
  }
  // The negated comparison also catches a y that is not a number, since comparing one gives false.
  // With 20 rows the limit is 320 + 360 = 680: y 680 lives, 681 dies.
  const bool lostBelow =
      height > 0 && !(character.y <= 16.0f * static_cast<float>(height) + kFallDeathDepth);
  // Fallen through an open bottom row: the clamp holds the character on the map's bottom edge,
  // where nothing is under it and no jump starts, so it could only walk along it for good. A
  // floor in the bottom row, or water, keeps it above that line.
  const EntityCollision& c = character.collision;
  // With 20 rows this holds from y 312, where a box reaching 8 px down touches the bottom edge at
  // 320.
  const bool onOpenEdge = height > 0 &&
                          character.y >= 16.0f * static_cast<float>(height) - 8.0f &&
                          character.vy > 0.0f && !c.blockedBottom && !c.inWater;
  // Either death waits while an event runs: a hole's own event may be taking the character
  // elsewhere ("TRA" after a fade), and the map change places it anew.
  if ((lostBelow || onOpenEdge) && !EventHolds(character)) {
    DieAndQueueEvent(character, L"Died", L"tDeath");
    return;
  }
  for (EntityState* state : character.states) {
    state->PostStep();
    if (state->IsEnabled()) state->Step();
  }
  // From actionValue 2 and action 1, three steps give 1 and 1, 0 and 1, then 0 and 0.
  if (character.actionValue > 0) {
    --character.actionValue;
  } else if (character.action > 0) {
    --character.action;
  }
}

bool DecideHitBeforeDamage(MyCharEntity& character, const std::weak_ptr<Entity>& attacker,
                           int& damage, float& angle, bool& flag, int& a, float& b, float& c,
                           int& dealt, bool& verdict) {
  if (EventHolds(character)) {
    verdict = false;
    return true;
  }
  // A filter that returns true without changing the verdict thereby accepts the hit.
  verdict = true;
  for (EntityState* state : character.states) {
    if (state->FilterDamage(attacker, damage, angle, flag, a, b, c, dealt, verdict)) return true;
  }
  // Skills come after the states, so they see damage and angle as the states left them.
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

bool LoseLifeOrDie(MyCharEntity& character, EntityStateInvincible& invincible, int damage,
                   int& dealt, const wchar_t* hurtSound) {
  dealt = damage;
  invincible.AddDamage(damage);
  // Life may drop below zero here; DieAndQueueEvent sets it to 0 before the HUD gets it.
  character.life -= damage;
  if (character.life > 0) {
    PlayCharacterSound(character, hurtSound);
    return true;
  }
  DieAndQueueEvent(character, L"Died", L"tDeath");
  return false;
}

// With borders 10 and 30, going from 30 to 29 or from 10 to 9 counts, but 29 to 10 does not.
bool CrossesLevelDown(int before, int after, const MeterLevels& levels) {
  return (before >= levels.third && after < levels.third) ||
         (before >= levels.second && after < levels.second);
}

// With borders 10 and 30, going from 9 to 10 or from 29 to 30 counts, but 10 to 29 does not.
bool CrossesLevelUp(int before, int after, const MeterLevels& levels) {
  return (before < levels.second && after >= levels.second) ||
         (before >= levels.second && before < levels.third && after >= levels.third);
}

void DieAndQueueEvent(MyCharEntity& character, const wchar_t* event, const wchar_t* flag) {
  SpawnSmokeBurst(character.shared_from_this(), character.x, character.y, 8);
  character.life = 0;
  // Must follow the zeroed life, or the HUD would keep the old value.
  character.PublishStatus();
  character.hidden = 1;
  const EngineServiceTable* services = character.services;
  // The sound and the music pause hang on QueueEvent too: without it only the smoke, the zero life
  // and the hiding remain.
  if (services != nullptr && services->QueueEvent != nullptr) {
    if (services->PlaySoundByName != nullptr) services->PlaySoundByName(L"BF_017_quote_die");
    if (services->PauseMusic != nullptr) services->PauseMusic();
    services->QueueEvent(services->EventRunnerContext, event, flag);
  }
}

// The result may point into crushEvent's own buffer, so it is valid only while that string lives
// unchanged. Do not pass a temporary and keep the pointer.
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
      // Assigned, not added, so quick pick-ups put it back to 30 instead of piling up.
      panel->meterBlink = 30;
    }
  }
}

void RecoilFromDamage(MyCharEntity& character, EntityStateFlashEffect& flash, int damage,
                      float angle, float knockback, int hurtKind) {
  if (knockback > 0.0f) {
    const float radians = angle * 0.017453292f;
    // Replaces the old speed. y grows downward, so angle 90 with knockback 3 gives vy 3 - 1 = 2;
    // the -1 is the hop.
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
  // With the bit gone, SkillKeyPressed is false for this key until the input is set again.
  character.inputBits &= ~skill.keyBit;
  character.heldBits |= skill.keyBit;
}

void CollectExpOrHeart(MyCharEntity& character, const std::weak_ptr<Entity>& itemRef,
                       const MeterLevels* levels) {
  const std::shared_ptr<Entity> item = itemRef.lock();
  // An item can outlive its removal while something still holds it, so the alive test keeps it
  // from being collected twice.
  if (!item || !item->alive) return;
  if (item->load.name == L"BF_exp") {
    BlinkHudMeter(character);
    // Tested before the meter changes, since it needs the old value: meter 8 plus 3 reaches a
    // level at 10.
    if (levels != nullptr &&
        CrossesLevelUp(character.meter, character.meter + item->exp, *levels)) {
      SpawnLevelUp(character.shared_from_this(), character.x, character.y);
    }
    character.meter = std::min(character.meter + item->exp, character.maxMeter);
    PlayCharacterSound(character, L"BF_014_get_xp");
    // Shows the item's full value even when the cap cuts the gain: at 48 of 50, an item of 5 shows
    // 5 and adds 2.
    ShowNumberAbove(character, item->exp, 3);
    item->Remove();
  } else if (item->load.name == L"BF_heart") {
    character.life = std::min(character.life + item->life, character.maxLife);
    PlayCharacterSound(character, L"BF_020_health_refill");
    item->Remove();
  }
}

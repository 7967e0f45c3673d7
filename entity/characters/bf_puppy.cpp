/*
 * Moves the puppy either by its movement states or by a numbered scripted action; scriptAction and
 * group choose between them on each Update. Create makes the object, and OnAdded lists its states
 * and puts it into the standing state. Command turns a word into a number for SetAction, which
 * sets the facing, speed and animation that RunScriptedAction then carries on. A hit that uses up
 * the life takes the same road: TakeDamage issues "lie", so scriptAction leaves 0 and the states
 * stop running.
 */
#include "entity/characters/bf_puppy.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "entity/characters/character_common.h"
#include "entity/characters/follow_chain.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"

namespace {

constexpr wchar_t kPuppySheet[] = L"BF_BrackenfellMod";
constexpr wchar_t kPuppySection[] = L"BF_mychar_puppy";

// The scripted actions, by number.
constexpr int kPuppyScriptNormal = 0;
constexpr int kPuppyScriptWalk = 1;
constexpr int kPuppyScriptStand = 2;
constexpr int kPuppyScriptBark = 3;
constexpr int kPuppyScriptLie = 4;

constexpr int kPuppyBarkUpdates = 8;

// The blink layers of the stand state: the open eyes (1) drawn, the closed ones (0) hidden.
constexpr int kPuppyOpenEyes = 1;
constexpr int kPuppyClosedEyes = 0;

}  // namespace

BF_Puppy::BF_Puppy() : MyCharEntity(kGroupPlayer) {
  sheet = kPuppySheet;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  SetStandingBox(collision);
  life = maxLife = 100;
  meter = 0;
  maxMeter = 5;
  throwItems = 0;
  throwItemsMax = 0;
  throwItemType = 1;
  uiName = L"tolvane";
  saveSection = kPuppySection;
  aiTypeKey = L"BF_puppy_ai";
  invincible.blink = 1;
}

BF_Puppy::~BF_Puppy() = default;

std::shared_ptr<Entity> BF_Puppy::Create() {
  std::shared_ptr<BF_Puppy> puppy = MakeEntity<BF_Puppy>();
  // An object cannot refer to itself before a shared pointer owns it, so weakSelf is filled here
  // and not in the constructor.
  puppy->weakSelf = puppy;
  return puppy;
}

void BF_Puppy::OnAdded(std::weak_ptr<Entity> self) {
  // Listed once: a second entry into a layer must not list the states twice.
  if (states.empty()) {
    for (EntityState* state : std::initializer_list<EntityState*>{
             &flash, &invincible, &gravity, &water, &control, &resist, &jump, &stand, &move,
             &air, &hurt}) {
      AddState(state);
    }
    AddSkill(&bite);
  }
  // The standing state, the dry condition and the bite key are set on each entry into a layer, not
  // just the first. Entity::OnAdded comes last because self is moved into it.
  SwitchState(StateKind::kPuppyStand);
  SetInWater(0);
  AssignSkillKey(&bite, 0);
  bite.unavailable = 0;
  RunStateOnce(stand);
  Entity::OnAdded(std::move(self));
}

void BF_Puppy::PlaySound(const wchar_t* name) {
  PlayCharacterSound(*this, name);
}

void BF_Puppy::Update() {
  Entity::ClampToMap();
  RemoveCarrierVelocity();

  // With scriptAction 0 and a group that is neither the player's nor the object's, neither branch
  // runs and the puppy only gets the common movement below.
  if (scriptAction == 0 && group == kGroupPlayer) {
    StepStatesAndCountDown(*this);
    if (aiEnabled) CheckFollowTarget(*this, true);
  } else if (group == kGroupObject || scriptAction != 0) {
    RunScriptedAction();
  }

  MoveAndCollide(*this, skipMoveOnce);
}

void BF_Puppy::RunScriptedAction() {
  const bool right = direction != 0;
  switch (scriptAction) {
    case kPuppyScriptNormal:
      StepScriptedStand(*this, stand, gravity);
      break;
    case kPuppyScriptWalk:
      gravity.Step();
      break;
    case kPuppyScriptStand:
      vx = 0.0f;
      // A bark sets action to 8 and each update here takes one off, so the eighth one ends the
      // barking.
      if (action > 0) {
        --action;
        // The end of a bark.
        if (action == 0) animation = right ? L"mc_puppy_stand_r" : L"mc_puppy_stand_l";
      }
      gravity.Step();
      break;
    case kPuppyScriptLie:
      // Tested on each update, so a puppy struck down in the air shows the hurt picture until it
      // has a floor under it.
      if (collision.blockedBottom) {
        animation = right ? L"mc_puppy_lie_r" : L"mc_puppy_lie_l";
      } else {
        animation = right ? L"mc_puppy_hurt_r" : L"mc_puppy_hurt_l";
      }
      gravity.Step();
      resist.Step();
      break;
    default:
      break;
  }
}

void BF_Puppy::SetAction(int actionNumber, int value) {
  scriptAction = actionNumber;
  direction = value != 0 ? 1 : 0;
  const bool right = direction != 0;
  switch (actionNumber) {
    case kPuppyScriptNormal:
      inspecting = 0;
      vx = 0.0f;
      return;
    case kPuppyScriptWalk:
      skipMoveOnce = 1;
      animation = right ? L"mc_puppy_move_r" : L"mc_puppy_move_l";
      vx = right ? scriptSpeed : -scriptSpeed;
      break;
    case kPuppyScriptStand:
      vx = vy = 0.0f;
      animation = right ? L"mc_puppy_stand_r" : L"mc_puppy_stand_l";
      break;
    case kPuppyScriptBark:
      action = kPuppyBarkUpdates;
      animation = right ? L"mc_puppy_stand_barking_r" : L"mc_puppy_stand_barking_l";
      PlaySound(L"BF_105_puppy_bark");
      // A bark is a stand whose timer turns the barking back into the standing animation.
      scriptAction = kPuppyScriptStand;
      break;
    case kPuppyScriptLie:
      if (collision.blockedBottom) {
        animation = right ? L"mc_puppy_lie_r" : L"mc_puppy_lie_l";
      } else {
        animation = right ? L"mc_puppy_hurt_r" : L"mc_puppy_hurt_l";
      }
      break;
    default:
      return;
  }
  // Walk, stand, bark and lie come here; "normal" has returned already. A script may cut in during
  // a blink or shortly before a sit, so the eyes are opened and the sit delay starts afresh.
  hiddenLayers.erase(kPuppyOpenEyes);
  hiddenLayers.insert(kPuppyClosedEyes);
  stand.sitCountdown = stand.sitDelay;
}

void BF_Puppy::Command(const std::wstring& name, int value) {
  MyCharEntity::Command(name, value);
  static constexpr const wchar_t* kWords[] = {L"normal", L"walk", L"stand", L"stand_bark",
                                              L"lie"};
  // The place of a word in kWords is its action number, so the list must keep the order of the
  // constants: "stand_bark" is at 3 and calls SetAction(3, value).
  for (int action = 0; action < 5; ++action) {
    if (name == kWords[action]) {
      SetAction(action, value);
      return;
    }
  }
}

void BF_Puppy::GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation,
                                  int& outFrame, std::set<int>& outHiddenLayers) {
  outSheet = kPuppySheet;
  outAnimation = L"mc_puppy_sit_r";
  outFrame = 0;
  outHiddenLayers = hiddenLayers;
}

bool BF_Puppy::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                          int a, float b, float c, int& dealt) {
  // A lying puppy waits for a heart.
  if (life <= 0) return false;
  bool verdict = false;
  if (DecideHitBeforeDamage(*this, attacker, damage, angle, flag, a, b, c, dealt, verdict)) {
    return verdict;
  }
  dealt = damage;
  invincible.AddDamage(damage);
  life -= damage;
  PlaySound(L"BF_puppy_hurt");
  // A life of 3 and a damage of 5 give -2; life is put back to 0 before PublishStatus so that no
  // negative value is there to publish.
  if (life < 1) {
    SpawnSmokeBurst(shared_from_this(), x, y, 8);
    life = 0;
    PublishStatus();
    Command(L"lie", direction);
  }
  RecoilFromDamage(*this, flash, damage, angle, b, StateKind::kPuppyHurt);
  return true;
}

void BF_Puppy::OnCollect(std::weak_ptr<Entity> itemRef) {
  const std::shared_ptr<Entity> item = itemRef.lock();
  if (!item || !item->alive || item->load.name != L"BF_heart") return;
  // A life of 98 and a heart of 5 stop at maxLife, 100. scriptAction is not touched, so a lying
  // puppy stays down until "normal" sets it to 0.
  life = std::min(life + item->life, maxLife);
  PlaySound(L"BF_020_health_refill");
  item->Remove();
}

/*
 * Runs a character body whose states, skills and looks come from a derived class.
 * AddStatesAndSkills registers those parts and makes the body stand; after that Update settles gun
 * layers and crushing, steps either the registered states or one scripted action, and moves the
 * body last. Command turns script words into SetAction calls or flag changes, which the next
 * Update acts on. Damage and collecting share `meter` and test it against the same two borders.
 */
#include "entity/characters/jack_santa_character.h"

#include <algorithm>
#include <utility>

#include "entity/characters/character_common.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/saved_values.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr wchar_t kJackSantaSheet[] = L"BF_BrackenfellMod";
constexpr wchar_t kJackSantaShowGunKey[] = L"showGun";

// The borders of the weapons' strength levels on the meter.
constexpr MeterLevels kStrengthLevels{10, 30};

}  // namespace

bool CrossesLevelDown(int before, int after) {
  // The third argument picks the general overload; without it this function would call itself.
  // With borders 10 and 30, a meter going from 34 to 28 crosses downward, while 28 to 12 crosses
  // nothing.
  return CrossesLevelDown(before, after, kStrengthLevels);
}

bool CrossesLevelUp(int before, int after) {
  return CrossesLevelUp(before, after, kStrengthLevels);
}

// The base is built before the derived class's members, so the references in `parts` are only
// bound here and must not be used yet. `looks` is kept by reference too and has to outlive the
// character.
JackSantaCharacter::JackSantaCharacter(const Parts& parts)
    : MyCharEntity(kGroupPlayer),
      waterState(*parts.water),
      standState(*parts.stand),
      moveState(*parts.move),
      airState(*parts.air),
      looks_(*parts.looks),
      standKind_(parts.standKind),
      hurtKind_(parts.hurtKind) {
  sheet = kJackSantaSheet;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.deadlyTileDamage = 0;
  SetStandingBox(collision);
  meter = 0;
  maxMeter = 50;
  throwItems = 0;
  throwItemsMax = 0;
  throwItemType = 1;
  uiName = L"tolvane";
  invincible.blink = 1;
}

JackSantaCharacter::~JackSantaCharacter() = default;

void JackSantaCharacter::AddStatesAndSkills(std::initializer_list<EntityState*> movement,
                                            std::initializer_list<EntitySkillState*> skillList) {
  // Added once: a second entry into a layer must not list the states twice.
  if (states.empty()) {
    AddState(&flash);
    AddState(&invincible);
    AddState(&gravity);
    for (EntityState* state : movement) AddState(state);
    for (EntitySkillState* skill : skillList) AddSkill(skill);
  }
  // Everything from here on repeats on a later call, even when the lists above were skipped: the
  // body stands again and the first skill gets key 0 back.
  SwitchState(standKind_);
  SetInWater(0);
  if (skillList.size() > 0) {
    EntitySkillState* first = *skillList.begin();
    AssignSkillKey(first, 0);
    first->unavailable = 0;
  }
  RunStateOnce(standState);
  ApplyGunLayers();
}

bool JackSantaCharacter::SkillCommand(const std::wstring&, int) { return false; }

void JackSantaCharacter::PlaySound(const wchar_t* name) {
  PlayCharacterSound(*this, name);
}

void JackSantaCharacter::ApplyGunLayers() {
  // Runs every frame: a layer already in the wanted state is not touched.
  for (int layer : looks_.gunLayers) {
    if (layer < 0) break;
    if (showGun) {
      hiddenLayers.erase(layer);
    } else {
      hiddenLayers.insert(layer);
    }
  }
  if (looks_.gunlessLayer >= 0) {
    if (showGun) {
      hiddenLayers.insert(looks_.gunlessLayer);
    } else {
      hiddenLayers.erase(looks_.gunlessLayer);
    }
  }
}

void JackSantaCharacter::Update() {
  Entity::ClampToMap();
  RemoveCarrierVelocity();
  ApplyGunLayers();
  if (CheckCrushed(&crushEvent)) {
    DieAndQueueEvent(*this, CrushDeathEvent(crushEvent), L"tCrush");
  }

  if (scriptAction == 0 && group == kGroupPlayer) {
    StepStatesAndCountDown(*this);
  } else {
    RunScriptedAction();
  }

  // Only the scripted walk skips a step; an AI controller's follow flag does not.
  MoveAndCollide(*this, skipMoveOnce);
}

// Actions 2 and 3 have no case: SetAction stops the body and sets the pose once, and no gravity is
// stepped while they last. Action 4 clears `vx` on every frame.
void JackSantaCharacter::RunScriptedAction() {
  switch (scriptAction) {
    case 0:
      StepScriptedStand(*this, standState, gravity);
      break;
    case 1:
      moveState.Step();
      gravity.Step();
      break;
    case 4:
      vx = 0.0f;
      gravity.Step();
      waterState.Step();
      break;
    default:
      break;
  }
}

// `value` is the facing, nonzero for right. A number outside 0 to 4 is stored as well, and Update
// then steps neither states nor gravity until another action is set.
void JackSantaCharacter::SetAction(int actionNumber, int value) {
  scriptAction = actionNumber;
  direction = value;
  const bool right = direction != 0;
  switch (actionNumber) {
    case 0:
      inspecting = 0;
      vx = 0.0f;
      break;
    case 1:
      StartScriptedWalk(*this, scriptSpeed, skipMoveOnce, moveState, gravity);
      break;
    case 2:
      vx = 0.0f;
      animation = right ? looks_.backRight : looks_.backLeft;
      break;
    case 3:
      vx = 0.0f;
      animation = right ? looks_.lieRight : looks_.lieLeft;
      break;
    case 4:
      animation = right ? looks_.hurtRight : looks_.hurtLeft;
      break;
    default:
      break;
  }
}

// Each puff starts up to 12 px from `x` and `y` on both axes. The rolls give `vx` of at most
// 341/512, about 0.67, either way and `vy` from -3 to 0, so no puff starts downward.
void JackSantaCharacter::SpawnSmokePuffs() {
  if (services == nullptr || services->SpawnEntity == nullptr) return;
  const std::shared_ptr<Entity> self = shared_from_this();
  for (int i = 0; i < 4; ++i) {
    auto puff = MakeEntity<BF_PeSmoke>();
    puff->x = x + static_cast<float>(win32::CrtRand() % 25 - 12);
    puff->y = y + static_cast<float>(win32::CrtRand() % 25 - 12);
    puff->vx = static_cast<float>(win32::CrtRand() % 683 - 341) / 512.0f;
    puff->vy = static_cast<float>(win32::CrtRand() % 1537 - 1536) / 512.0f;
    puff->prevX = puff->drawX = puff->x;
    puff->prevY = puff->drawY = puff->y;
    services->SpawnEntity(self, puff);
  }
}

void JackSantaCharacter::Command(const std::wstring& name, int value) {
  MyCharEntity::Command(name, value);
  struct Word {
    const wchar_t* word;
    int action;
  };
  static constexpr Word kActionWords[] = {
      {L"normal", 0}, {L"walk", 1}, {L"back", 2}, {L"lie", 3}, {L"hurt", 4}};
  for (const Word& w : kActionWords) {
    if (name == w.word) {
      SetAction(w.action, value);
      return;
    }
  }
  if (name == L"smoke") {
    SpawnSmokePuffs();
  } else if (name == L"show_gun") {
    showGun = 1;
  } else if (name == L"hide_gun") {
    showGun = 0;
  } else {
    // The result is dropped, so a word the derived class does not know either passes without a
    // report.
    SkillCommand(name, value);
  }
}

void JackSantaCharacter::LoadState() {
  MyCharEntity::LoadState();
  if (!HasSavedValueServices(services)) return;
  // The default "0" means hidden, and every nonzero number is folded to 1. Without the services
  // the current flag stays.
  showGun = ReadSavedInt(*services, saveSection, kJackSantaShowGunKey, L"0") != 0 ? 1 : 0;
}

void JackSantaCharacter::SaveState() {
  MyCharEntity::SaveState();
  if (!HasSavedValueServices(services)) return;
  WriteSavedInt(*services, saveSection, kJackSantaShowGunKey, showGun ? 1 : 0);
}

void JackSantaCharacter::GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation,
                                            int& outFrame, std::set<int>& outHiddenLayers) {
  outSheet = kJackSantaSheet;
  outAnimation = looks_.standRight;
  outFrame = 0;
  outHiddenLayers = hiddenLayers;
}

void JackSantaCharacter::GetCarryOffset(float& dx, float& dy) {
  dx = 0.0f;
  const bool airborne = airState.IsEnabled();
  // Walk images 0, 1, 2, 3 give -1, 0, -1, 0, so the carried thing bobs with the steps.
  const bool evenWalkImage = moveState.IsEnabled() && frame % 2 == 0;
  dy = airborne || evenWalkImage ? -1.0f : 0.0f;
}

bool JackSantaCharacter::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                    bool flag, int a, float b, float c, int& dealt) {
  // Unlike the gunners, an AI-driven Jack or Santa is hit like a player.
  bool verdict = false;
  // When this returns true the hit is already decided, and the life, meter and recoil steps below
  // are skipped.
  if (DecideHitBeforeDamage(*this, attacker, damage, angle, flag, a, b, c, dealt, verdict)) {
    return verdict;
  }

  const int cost = 2 * damage;
  // The sign test needs the meter from before the loss and runs only when LoseLifeOrDie returns
  // true. Damage 6 at meter 15 costs 12: going from 15 to 3 passes 10 and shows the sign. At meter
  // 5 the result is -7, which passes no border and is clamped to 0 below.
  if (LoseLifeOrDie(*this, invincible, damage, dealt, L"BF_050_tolvane_squeak") &&
      CrossesLevelDown(meter, meter - cost)) {
    SpawnLevelDown(shared_from_this(), x, y);
  }
  meter = std::max(meter - cost, 0);
  RecoilFromDamage(*this, flash, damage, angle, b, hurtKind_);
  return true;
}

void JackSantaCharacter::OnCollect(std::weak_ptr<Entity> item) {
  CollectExpOrHeart(*this, item, &kStrengthLevels);
}

std::shared_ptr<Entity> JackSantaCharacter::CatchUnlessRefused(
    const std::weak_ptr<Entity>& catcher) {
  // The skills are listed in `states` after the movement states, so one pass asks the states,
  // then the skills.
  std::shared_ptr<Entity> answer;
  // `answer` starts empty, so a state that returns true without filling it hands null back to the
  // caller.
  for (EntityState* state : states) {
    if (state->FilterCatch(catcher, answer)) return answer;
  }
  return shared_from_this();
}

/*
 * Gives three swimming characters one body whose differences come from a traits table, a profile
 * and a list of eight states. Each Update checks for crushing, runs either the listed states or
 * the current scripted action, and then moves the form. Command maps words to the form's own
 * action numbers through the table; SetAction stores the number and sets the starting velocity and
 * picture, and RunScriptedAction looks the number up again on each later update. The action field
 * doubles as the puppy form's bark timer and holds back most picture changes while it runs.
 */
#include "entity/characters/bf_swim_forms.h"

#include <algorithm>
#include <cmath>

#include "entity/characters/character_common.h"
#include "entity/characters/follow_chain.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/global_entity_map.h"
#include "entity/framework/player_status_panel.h"
#include "entity/framework/scene/scene_host.h"

namespace {

constexpr wchar_t kSheet[] = L"BF_BrackenfellMod";
using A = SwimAction;

// The meter's level borders.
constexpr MeterLevels kLevels{10, 30};

// The left name comes first, so direction 0 or 1 is the index. The adjacent literals join into one
// wide string: L"mc_jackfish_" with "swim" gives L"mc_jackfish_swim_l" and L"mc_jackfish_swim_r".
#define NAMES(prefix, suffix) {prefix suffix "_l", prefix suffix "_r"}

// A place in the action list is the number that SetAction takes, so reordering the list changes
// what a number does. Here 5 is kBack, while in the other two forms' lists it is kSwimTarget for
// the puppy and kBack for Santa.
const SwimFormTraits kJackFishTraits = {
    L"BF_mychar_jackfish", 15,
    NAMES(L"mc_jackfish_", "swim"), NAMES(L"mc_jackfish_", "lie"),
    NAMES(L"mc_jackfish_", "back"), NAMES(L"mc_jackfish_", "hurt"), {nullptr, nullptr},
    L"mc_jackfish_stand_r",
    {A::kNormal, A::kFloat, A::kLie, A::kStand, A::kSwim, A::kBack, A::kFloatUp, A::kHurt,
     A::kNone, A::kNone, A::kNone},
    0, 0};

const SwimFormTraits kPuppyFishTraits = {
    L"BF_mychar_puppyfish", 15,
    NAMES(L"mc_puppyfish_", "swim"), NAMES(L"mc_puppyfish_", "lie"),
    NAMES(L"mc_puppyfish_", "back"), NAMES(L"mc_puppyfish_", "hurt"),
    NAMES(L"mc_puppyfish_", "barking"),
    L"mc_puppyfish_stand_r",
    {A::kNormal, A::kFloat, A::kLie, A::kStand, A::kSwim, A::kSwimTarget, A::kBack, A::kFloatUp,
     A::kSwimBack, A::kNone, A::kNone},
    1, 1};

const SwimFormTraits kSantaFishTraits = {
    L"BF_mychar_santafish", 20,
    NAMES(L"mc_santafish_", "swim"), NAMES(L"mc_santafish_", "lie"),
    NAMES(L"mc_santafish_", "back"), NAMES(L"mc_santafish_", "hurt"), {nullptr, nullptr},
    L"mc_santafish_stand_r",
    {A::kNormal, A::kFloat, A::kLie, A::kStand, A::kSwim, A::kBack, A::kFloatUp, A::kSwimTarget,
     A::kSwimBack, A::kHurt, A::kNone},
    1, 0};

#undef NAMES

// The number of close_to_player in each form: one above the form's highest listed action, so
// SetAction stores it without doing anything and the update runs it.
int CloseToPlayerNumber(const SwimFormTraits& t) {
  // The jackfish's last action is at 7, so its number is 8; the puppy form gets 9 and Santa's form
  // 10. Adding an action to a list shifts that form's number.
  int highest = 0;
  for (int i = 0; i < 11; ++i) {
    if (t.actions[i] != A::kNone) highest = i;
  }
  return highest + 1;
}

int NumberOf(const SwimFormTraits& t, SwimAction action) {
  for (int i = 0; i < 11; ++i) {
    if (t.actions[i] == action) return i;
  }
  // No place in the list. Command tests the traits before it asks for "hurt" or the target
  // actions, so it does not pass this on to SetAction.
  return -1;
}

}  // namespace


SwimForm::SwimForm(const Parts& parts)
    : MyCharEntity(kGroupPlayer), traits_(*parts.traits), profile_(*parts.profile),
      skill_(parts.skill) {
  // Only the addresses are copied: the states are members of the derived class and are not
  // constructed yet. traits_ and profile_ are references, so the tables behind them must outlive
  // the form.
  std::copy(std::begin(parts.states), std::end(parts.states), std::begin(parts_));
  sheet = kSheet;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.boxLeft = 5.0f;
  collision.boxTop = 4.0f;
  collision.boxRight = 5.0f;
  collision.boxBottom = 4.0f;
  collision.wholeTileWater = 1;
  uiName = L"fish";
  saveSection = traits_.typeKey;
  life = maxLife = traits_.life;
  meter = 0;
  maxMeter = 50;
  throwItems = 0;
  throwItemsMax = 0;
  throwItemType = 1;
  aiTypeKey = L"BF_myfish_ai";
  invincible.blink = 1;
}

SwimForm::~SwimForm() = default;

SwimAction SwimForm::ActionOf(int number) const {
  // Tested before the range check, because a form that filled all eleven places would have 11 as
  // this number.
  if (number == CloseToPlayerNumber(traits_)) return A::kCloseToPlayer;
  if (number < 0 || number >= 11) return A::kNone;
  return traits_.actions[number];
}

SwimAction SwimForm::CurrentAction() const { return ActionOf(scriptAction); }

void SwimForm::PlaySound(const wchar_t* name) {
  PlayCharacterSound(*this, name);
}

void SwimForm::SwimAnimation() { animation = traits_.swim[direction != 0 ? 1 : 0]; }

void SwimForm::OnAdded(std::weak_ptr<Entity> self) {
  // Listed once: a second entry into a layer must not list the states twice.
  if (states.empty()) {
    AddState(&flash);
    AddState(&invincible);
    AddState(&gravity);
    for (EntityState* state : parts_) AddState(state);
    if (skill_ != nullptr) AddSkill(skill_);
  }
  if (skill_ != nullptr) {
    AssignSkillKey(skill_, 0);
    skill_->unavailable = 0;
  }
  SwitchState(profile_.standKind);
  SetInWater(1);
  // Place 4 is the stand state in the order of Parts::states; RunScriptedAction relies on the same
  // place.
  EntityState* stand = parts_[4];
  RunStateOnce(*stand);
  Entity::OnAdded(self);
}

void SwimForm::Update() {
  Entity::ClampToMap();
  RemoveCarrierVelocity();
  if (CheckCrushed(&crushEvent)) DieAndQueueEvent(*this, CrushDeathEvent(crushEvent), L"tCrush");

  if (scriptAction == 0 && group == kGroupPlayer) {
    StepStatesAndCountDown(*this);
    if (aiEnabled) {
      if (services != nullptr && services->HasQueuedEvents != nullptr &&
          !services->HasQueuedEvents(services->EventRunnerContext)) {
        // Keeps only the highest bit of the top byte, so 0xFFFFFFFF becomes 0x80FFFFFF; repeating
        // it changes nothing more. The scripted branch sets the full value again.
        tintColor &= 0x80FFFFFFu;
      }
      FollowNearestPlayer();
      if (traits_.puppy) CheckFollowTarget(*this, false);
    }
  } else if (group == kGroupObject || scriptAction != 0) {
    tintColor = 0xFFFFFFFFu;
    RunScriptedAction();
  }

  MoveAndCollide(*this, skipMoveOnce);
}

// Copies the facing of the nearest entity that is alive, visible and not driven by AI; it sets no
// velocity. The form skips itself because Update calls this only while its own aiEnabled is set.
void SwimForm::FollowNearestPlayer() {
  if (services == nullptr || services->GetGlobalEntityMap == nullptr) return;
  const GlobalEntityMap* map = services->GetGlobalEntityMap(services->GameContext);
  if (map == nullptr) return;
  std::shared_ptr<Entity> nearest;
  // This is a squared distance, so the reach is about 316 units. An offset of 300 and 100 gives
  // exactly 100000 and is ignored, since the comparison is strict.
  float best = 100000.0f;
  for (const auto& [id, weak] : *map) {
    const std::shared_ptr<Entity> other = weak.lock();
    if (!other || !other->alive || other->hidden || other->aiEnabled) continue;
    if (other->load.name == L"null") continue;
    const float dx = other->x - x;
    const float dy = other->y - y;
    const float squared = dx * dx + dy * dy;
    if (squared < best) {
      best = squared;
      nearest = other;
    }
  }
  if (!nearest) return;
  direction = nearest->direction;
  SwimAnimation();
}

// Sets a velocity of length scriptSpeed towards the point. With offsets 30 and 40 the length is
// 50, so a speed of 1 gives vx 0.6 and vy 0.8.
void SwimForm::SwimTowards(float tx, float ty, bool targetIsSelf) {
  const float dx = tx - x;
  const float dy = ty - y;
  // Close enough (or the form itself): the unit vector would be 0/0.
  if (targetIsSelf || (std::fabs(dx) <= 2.0f && std::fabs(dy) <= 2.0f)) {
    vx = 0.0f;
    vy = 0.0f;
    return;
  }
  const float length = std::sqrt(dx * dx + dy * dy);
  vx = scriptSpeed * (dx / length);
  vy = scriptSpeed * (dy / length);
}

void SwimForm::RunScriptedAction() {
  // Read before the countdown at the end, so the update that takes the timer from 1 to 0 still
  // keeps the barking picture.
  const bool timerIdle = action == 0;
  switch (CurrentAction()) {
    case A::kNormal:
    case A::kStand:
      // While a bark runs, the whole scripted stand step is left out.
      if (traits_.puppy && CurrentAction() == A::kStand && action != 0) break;
      StepScriptedStand(*this, *parts_[4], gravity);
      break;
    case A::kFloat:
      vx = 0.0f;
      // y grows downwards, so this pulls the form back to its target height from either side. The
      // 0.5 that SetAction gives is used up after 32 steps of 0.015625, and the form then swings
      // back up.
      if (y > floatTargetY) {
        vy -= 0.015625f;
      } else if (y < floatTargetY) {
        vy += 0.015625f;
      }
      vy = std::clamp(vy, -256.0f, 256.0f);
      if (!traits_.puppy || timerIdle) SwimAnimation();
      break;
    case A::kLie:
      vx = 0.0f;
      gravity.Step();
      if (!traits_.puppy || timerIdle) animation = traits_.lie[direction != 0 ? 1 : 0];
      break;
    case A::kSwim:
      // The velocity was set once by SetAction; only the picture is renewed here.
      if (timerIdle) SwimAnimation();
      break;
    case A::kCloseToPlayer: {
      std::shared_ptr<Entity> player;
      if (services != nullptr && services->GetEventPlayerEntity != nullptr) {
        player = services->GetEventPlayerEntity(services->GameContext).lock();
      }
      if (player && player->alive) {
        // The course is worked out anew on each update, so the form follows a moving player.
        // Without a living player the last velocity stays.
        SwimTowards(player->x, player->y, player.get() == this);
        animationSpeed = 1.0f;
        // Must come before SwimAnimation, which picks the picture from direction.
        direction = x > player->x ? 0 : 1;
        SwimAnimation();
      }
      break;
    }
    default:
      break;
  }
  if (traits_.puppy && action > 0) --action;
}

void SwimForm::SetAction(int actionNumber, int value) {
  // Stored before the switch, since some actions, such as kCloseToPlayer, have no case here and do
  // all their work in RunScriptedAction.
  scriptAction = actionNumber;
  direction = value;
  const int side = direction != 0 ? 1 : 0;
  const bool timerIdle = action == 0;
  switch (ActionOf(actionNumber)) {
    case A::kNormal:
    case A::kStand:
      vx = 0.0f;
      lookDirection = 0;
      inspecting = 0;
      if (traits_.puppy && timerIdle) SwimAnimation();
      break;
    case A::kFloat:
      floatTargetX = x;
      // The present height becomes the middle of the floating movement, and the downward push
      // below starts it.
      floatTargetY = y;
      vy = 0.5f;
      animationSpeed = 1.0f;
      if (!traits_.puppy || timerIdle) SwimAnimation();
      break;
    case A::kLie:
      if (!traits_.puppy || timerIdle) animation = traits_.lie[side];
      break;
    case A::kSwim:
      skipMoveOnce = 1;
      vx = side ? scriptSpeed : -scriptSpeed;
      vy = 0.0f;
      if (!traits_.targetCommands || timerIdle) SwimAnimation();
      break;
    case A::kBack:
      vx = 0.0f;
      lookDirection = 0;
      animation = traits_.back[side];
      break;
    case A::kFloatUp:
      skipMoveOnce = 1;
      vy = -scriptSpeed;
      SwimAnimation();
      break;
    case A::kHurt:
      vx = 0.0f;
      vy = 0.0f;
      animation = traits_.hurt[side];
      break;
    case A::kSwimTarget: {
      // The course is set once, from where the target is now; it does not follow the target
      // afterwards. A lost or dead target leaves velocity and picture as they were.
      const std::shared_ptr<Entity> t = target.lock();
      if (t && t->alive) {
        SwimTowards(t->x, t->y, t.get() == this);
        SwimAnimation();
      }
      break;
    }
    case A::kSwimBack:
      skipMoveOnce = 1;
      // Swims against the facing: a form that looks right moves left.
      vx = side ? -scriptSpeed : scriptSpeed;
      vy = 0.0f;
      if (timerIdle) SwimAnimation();
      break;
    default:
      break;
  }
}

void SwimForm::SelectTarget(const std::wstring& name) {
  // An unknown name keeps the earlier target.
  if (std::shared_ptr<Entity> found = FindSceneTarget(*this, name)) target = found;
}

void SwimForm::Command(const std::wstring& name, int value) {
  MyCharEntity::Command(name, value);
  // After "set_target" the next command is taken as a target's name, whatever its word, so even
  // "swim" would be looked up and not carried out. The base class has already seen it by then.
  if (targetPending) {
    targetPending = 0;
    SelectTarget(name);
    return;
  }
  auto act = [&](SwimAction a) { SetAction(NumberOf(traits_, a), value); };
  if (name == L"normal") {
    act(A::kNormal);
  } else if (name == L"float") {
    // Starting again would take the present height as the new target and push vy to 0.5, so a
    // repeated "float" would shift the form from its place.
    if (CurrentAction() != A::kFloat) act(A::kFloat);
  } else if (name == L"lie") {
    act(A::kLie);
  } else if (name == L"stand") {
    act(A::kStand);
  } else if (name == L"swim") {
    act(A::kSwim);
  } else if (name == L"look_up") {
    lookDirection = -1;
  } else if (name == L"back") {
    act(A::kBack);
  } else if (name == L"float_up") {
    act(A::kFloatUp);
  } else if (name == L"hurt") {
    if (!traits_.puppy) act(A::kHurt);
  } else if (name == L"close_to_player") {
    SetAction(CloseToPlayerNumber(traits_), value);
  } else if (traits_.targetCommands && name == L"swim_target") {
    act(A::kSwimTarget);
  } else if (traits_.targetCommands && name == L"swim_back") {
    act(A::kSwimBack);
  } else if (traits_.targetCommands && name == L"set_target") {
    targetPending = 1;
  } else if (traits_.puppy && (name == L"bark" || name == L"bark_high")) {
    // scriptAction stays as it is, so a swimming form barks while it swims on. Eight scripted
    // updates count the timer down, and the ninth shows the swim picture again.
    action = 8;
    animation = traits_.barking[direction != 0 ? 1 : 0];
    PlaySound(name == L"bark" ? L"BF_105_puppy_bark" : L"BF_puppy_bark_high");
  }
}

void SwimForm::GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation,
                                  int& outFrame, std::set<int>& outHiddenLayers) {
  outSheet = kSheet;
  outAnimation = traits_.saveSlotPicture;
  outFrame = 0;
  outHiddenLayers = hiddenLayers;
}

bool SwimForm::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                          int a, float b, float c, int& dealt) {
  // A form driven by AI refuses the hit before anything is changed, dealt included.
  if (aiEnabled) return false;
  bool verdict = false;
  if (DecideHitBeforeDamage(*this, attacker, damage, angle, flag, a, b, c, dealt, verdict)) {
    return verdict;
  }

  // Kept unclamped for the level test: a meter of 12 and a damage of 2 give 8, below the border of
  // 10. LoseLifeOrDie must stay first in the condition, as the test stops at the first false part
  // and the puppy form has to lose life too.
  const int lowered = meter - 2 * damage;
  // The puppy form never shows the level-down sign.
  if (LoseLifeOrDie(*this, invincible, damage, dealt, L"BF_050_tolvane_squeak") &&
      !traits_.puppy && CrossesLevelDown(meter, lowered, kLevels)) {
    SpawnLevelDown(shared_from_this(), x, y);
  }
  // A meter of 3 and a damage of 5 give -7, which is stored as 0.
  meter = std::max(lowered, 0);
  RecoilFromDamage(*this, flash, damage, angle, b, profile_.hurtKind);
  return true;
}

void SwimForm::OnCollect(std::weak_ptr<Entity> itemRef) {
  const std::shared_ptr<Entity> item = itemRef.lock();
  if (!item || !item->alive) return;
  if (item->load.name == L"BF_exp") {
    // The blink needs a player index and a panel; without them the experience still counts.
    if (services != nullptr && services->GetPlayerIndex != nullptr) {
      const int index = services->GetPlayerIndex(services->GameContext, weak_from_this());
      if (index >= 0 && services->GetPlayerStatusPanel != nullptr) {
        if (PlayerStatusPanel* panel =
                services->GetPlayerStatusPanel(services->GameUiContext, index)) {
          panel->meterBlink = 30;
        }
      }
    }
    // The level test sees the sum before the cap: 28 and 5 give 33 and pass 30, while 45 and 10
    // give 55 and are stored as 50.
    const int raised = meter + item->exp;
    if (CrossesLevelUp(meter, raised, kLevels)) SpawnLevelUp(shared_from_this(), x, y);
    meter = std::min(raised, maxMeter);
    PlaySound(L"BF_014_get_xp");
    ShowNumberAbove(*this, item->exp, 3);
    item->Remove();
    return;
  }
  // An AI-driven form at full life leaves the heart lying. Experience was dealt with above, so it
  // is still taken.
  if (aiEnabled && life >= maxLife) return;
  if (item->load.name == L"BF_heart") {
    life = std::min(life + item->life, maxLife);
    PlaySound(L"BF_020_health_refill");
    item->Remove();
  }
}

// Defines constructor, destructor and Create for one form, pasting Name into the class, traits and
// profile names. The states must be listed in the order of Parts::states, because the body finds
// stand by its place.
#define TAZZO_SWIM_FORM_BODY(Name, Skill)                                                      \
  BF_##Name::BF_##Name()                                                                   \
      : SwimForm(Parts{&k##Name##Traits, &k##Name##Profile,                                \
                       {&water, &control, &resist, &jump, &stand, &swim, &faceToBack,      \
                        &hurt},                                                            \
                       Skill}) {}                                                          \
  BF_##Name::~BF_##Name() = default;                                                       \
  std::shared_ptr<Entity> BF_##Name::Create() {                                            \
    std::shared_ptr<BF_##Name> made = MakeEntity<BF_##Name>();                       \
    made->weakSelf = made;                                                                 \
    return made;                                                                           \
  }
// Each line uses the bubbleBeam member of its own class, so the same argument names three
// different skill types.
TAZZO_SWIM_FORM_BODY(JackFish, &bubbleBeam)
TAZZO_SWIM_FORM_BODY(PuppyFish, &bubbleBeam)
TAZZO_SWIM_FORM_BODY(SantaFish, &bubbleBeam)
#undef TAZZO_SWIM_FORM_BODY

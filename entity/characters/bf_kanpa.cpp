/*
 * Runs the fisher in two modes that share one body. Each Update clamps Kanpa to the map, sorts the
 * sprite layers and checks for crushing; then either the states step or the scripted action does,
 * and the move with collision comes last. SetAction starts a scripted action once, with its
 * picture, speed and flags, and RunScriptedAction keeps it going through scriptAction. Command
 * turns script words into those actions, and the cut-scene figure reuses all of it under another
 * group.
 */
#include "entity/characters/bf_kanpa.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "entity/characters/character_common.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_smog.h"
#include "entity/framework/saved_values.h"
#include "entity/framework/scene/scene_host.h"
#include "entity/objects/bf_kanpa_ani_hook.h"

namespace {

constexpr wchar_t kSheet[] = L"BF_BrackenfellMod";
constexpr wchar_t kSection[] = L"BF_mychar_kanpa";

// The sprite layers: the rod (two layers), the faces and the poses.
constexpr int kRodLayers[2] = {0, 5};
// Layers 1 and 2 are alternatives, and so are 3 and 4: UpdateLayers shows one of each pair.
constexpr int kNormalFace = 1;
constexpr int kStrainedFace = 2;
constexpr int kNormalPose = 3;
constexpr int kSecondPose = 4;

// The level borders of the meter.
constexpr MeterLevels kLevels{5, 10};

}  // namespace

BF_Kanpa::BF_Kanpa() : MyCharEntity(kGroupPlayer) {
  sheet = kSheet;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.deadlyTileDamage = 0;
  SetStandingBox(collision);
  life = maxLife = 3;
  meter = 0;
  maxMeter = 20;
  uiName = L"tolvane";
  saveSection = kSection;
  throwItemType = 1;
  invincible.blink = 1;
}

BF_Kanpa::~BF_Kanpa() = default;

std::shared_ptr<Entity> BF_Kanpa::Create() {
  std::shared_ptr<BF_Kanpa> kanpa = MakeEntity<BF_Kanpa>();
  kanpa->weakSelf = kanpa;
  return kanpa;
}

// The object group is what makes Update take the scripted branch even at scriptAction 0, so the
// player states are not stepped for this figure.
std::shared_ptr<Entity> BF_KanpaAni::Create() {
  std::shared_ptr<BF_KanpaAni> kanpa = MakeEntity<BF_KanpaAni>();
  kanpa->weakSelf = kanpa;
  kanpa->group = kGroupObject;
  kanpa->life = 0;
  kanpa->sceneActor = 1;
  return kanpa;
}

// Refuses before anything is touched: life, meter and `dealt` keep their values.
bool BF_KanpaAni::TakeDamage(std::weak_ptr<Entity>, int, float, bool, int, float, float, int&) {
  return false;
}

void BF_Kanpa::OnAdded(std::weak_ptr<Entity> self) {
  // Added once: a second entry into a layer must not list the states twice.
  if (states.empty()) {
    for (EntityState* state : std::initializer_list<EntityState*>{
             &flash, &invincible, &gravity, &water, &drown, &control, &resist, &jump, &stand,
             &move, &air, &faceToBack, &hurt}) {
      AddState(state);
    }
    AddSkill(&stepOn);
    AddSkill(&fishing);
    AddSkill(&grapplingHook);
  }
  SwitchState(StateKind::kKanpaStand);
  SetInWater(0);
  // The rod is usable from the start, on key 1. The grappling hook gets no key here; it waits for
  // the word "grappling_hook". This part runs on every entry into a layer, unlike the listing
  // above.
  AssignSkillKey(&fishing, 1);
  fishing.unavailable = 0;
  RunStateOnce(stand);
  UpdateLayers();
  Entity::OnAdded(std::move(self));
}

void BF_Kanpa::PlaySound(const wchar_t* name) {
  PlayCharacterSound(*this, name);
}

void BF_Kanpa::UpdateLayers() {
  // Runs every frame: a layer that stays shown is never inserted and erased again.
  const int pose = moveMode != 0 ? kSecondPose : kNormalPose;
  const int face = faceLayer != 0 ? kStrainedFace : kNormalFace;
  // With moveMode 0, faceLayer 0 and the rod away, layers 1 and 3 show and 0, 2, 4 and 5 are
  // hidden; taking out the rod then leaves just 2 and 4 hidden.
  for (int layer = 0; layer <= 5; ++layer) {
    const bool rod = showFishingRod && (layer == kRodLayers[0] || layer == kRodLayers[1]);
    if (rod || layer == pose || layer == face) {
      hiddenLayers.erase(layer);
    } else {
      hiddenLayers.insert(layer);
    }
  }
  // The countdown drops in the same call that sets it: 24 becomes 23 at once, reaches 0 after 23
  // more calls, and the next drop falls 24 calls after the last. It also runs while sweating is
  // off, so switching off and on again cannot bring a drop early.
  if (sweating && sweatCountdown == 0) {
    SpawnSweat(shared_from_this());
    sweatCountdown = sweatPeriod;
  }
  if (sweatCountdown > 0) --sweatCountdown;
}

void BF_Kanpa::SetJumpAnimation(int image) {
  static constexpr const wchar_t* kJump[6] = {L"mc_kanpa_jump_r",  L"mc_kanpa_jump_l",
                                              L"mc_kanpa_jump_ru", L"mc_kanpa_jump_lu",
                                              L"mc_kanpa_jump_rd", L"mc_kanpa_jump_ld"};
  SetLookJumpAnimation(*this, kJump, image);
}

void BF_Kanpa::DieCrushed() { DieAndQueueEvent(*this, CrushDeathEvent(crushEvent), L"tCrush"); }

void BF_Kanpa::Update() {
  Entity::ClampToMap();
  RemoveCarrierVelocity();
  UpdateLayers();
  if (CheckCrushed(&crushEvent)) DieCrushed();

  // A group other than player or object with scriptAction 0 takes neither branch, yet still goes
  // through MoveAndCollide below.
  if (scriptAction == 0 && group == kGroupPlayer) {
    StepStatesAndCountDown(*this);
  } else if (group == kGroupObject || scriptAction != 0) {
    RunScriptedAction();
  }

  MoveAndCollide(*this, skipMoveOnce);
}

// Actions 2 to 5 have no case here: they live on what SetAction left behind, such as the constant
// vx of a push, and get no further gravity step.
void BF_Kanpa::RunScriptedAction() {
  switch (scriptAction) {
    case 0:
      StepScriptedStand(*this, stand, gravity);
      break;
    case 1:
      move.Step();
      gravity.Step();
      break;
    // Steps the whole state list even though a script is in charge. IsEnabled is asked after
    // PostStep, so a switch made by PostStep counts in the same frame.
    case 6:
      for (EntityState* state : states) {
        state->PostStep();
        if (state->IsEnabled()) state->Step();
      }
      break;
    // The speed is cleared every frame and gravity is not stepped, so these poses hang where they
    // are, even in mid-air.
    case 7:
    case 8:
    case 9:
      vx = vy = 0.0f;
      break;
    case 10:
      RunStateOnce(resist);
      break;
    case 11:
      vx = 0.0f;
      // Each landing starts the next hop, so the cheering goes on until another action is set.
      if (collision.blockedBottom) vy = -2.0f;
      // Stays for the rest of this Kanpa's life: the hops after cheering stay slow.
      gravity.scale = 0.4f;
      gravity.Step();
      break;
    case 12:
      vx = 0.0f;
      gravity.Step();
      break;
    default:
      break;
  }
}

// Below 200 the value becomes the facing, nonzero meaning right, and the action replaces the
// running one. From 200 on, scriptAction and direction stay as they are, so a face or rod switch
// can be made in the middle of a walk.
void BF_Kanpa::SetAction(int actionNumber, int value) {
  if (actionNumber < 200) {
    scriptAction = actionNumber;
    direction = value;
    const bool right = direction != 0;
    switch (actionNumber) {
      case 0:
        inspecting = 0;
        break;
      case 1:
        StartScriptedWalk(*this, scriptSpeed, skipMoveOnce, move, gravity);
        break;
      case 2:
        vx = 0.0f;
        animation = right ? L"mc_kanpa_back_r" : L"mc_kanpa_back_l";
        gravity.Step();
        break;
      case 3:
        vx = vy = 0.0f;
        animation = right ? L"mc_kanpa_sit_r" : L"mc_kanpa_sit_l";
        break;
      // A quarter of the script speed: with scriptSpeed 1 the push moves at 0.25 to the faced
      // side. Sweat, strained face and solidity outlast this action; "end_push" (5) is what takes
      // them all back.
      case 4:
        sweating = 1;
        faceLayer = 1;
        collision.solid = 1;
        skipMoveOnce = 1;
        vx = 0.25f * (right ? scriptSpeed : -scriptSpeed);
        animation = right ? L"mc_kanpa_push_r" : L"mc_kanpa_push_l";
        gravity.Step();
        break;
      case 5:
        sweating = 0;
        faceLayer = 0;
        collision.solid = 0;
        vx = 0.0f;
        animation = right ? L"mc_kanpa_stand_r" : L"mc_kanpa_stand_l";
        break;
      case 6:
        vy = -2.0f;
        // The hop goes backwards: facing left (0) gives vx 1, to the right.
        vx = right ? -1.0f : 1.0f;
        break;
      case 7:
        animation = right ? L"mc_kanpa_lie_r" : L"mc_kanpa_lie_l";
        break;
      case 8:
        animation = right ? L"mc_kanpa_stand_ru" : L"mc_kanpa_stand_lu";
        break;
      case 9:
        // The value does double duty here: it picks the image and has already been stored as the
        // facing.
        animation = L"mc_kanpa_hookani";
        frame = value;
        break;
      case 10: {
        animation = right ? L"mc_kanpa_down_r" : L"mc_kanpa_down_l";
        // Thrown back against the facing: facing right gives vx -4. RunScriptedAction then runs
        // only the resist state on it, without gravity.
        vx = right ? -4.0f : 4.0f;
        PlaySound(L"BF_070_expl_small");
        const std::shared_ptr<Entity> self = shared_from_this();
        SpawnSmog(self, x, y, 135.0f);
        SpawnSmog(self, x, y, 45.0f);
        break;
      }
      case 11:
        animation = right ? L"mc_kanpa_cheer_r" : L"mc_kanpa_cheer_l";
        break;
      case 12:
        animation = right ? L"mc_kanpa_move_r" : L"mc_kanpa_move_l";
        animationSpeed = 0.5f;
        break;
      default:
        break;
    }
    return;
  }
  switch (actionNumber) {
    case 200: showFishingRod = 1; break;
    case 201: showFishingRod = 0; break;
    case 202: frame = 0; break;
    case 203: frame = 1; break;
    case 204: moveMode = 1; break;
    case 205: moveMode = 0; break;
    case 206: sweating = 1; break;
    case 207: sweating = 0; break;
    case 208: faceLayer = 0; break;
    case 209: faceLayer = 1; break;
    default: break;
  }
}

void BF_Kanpa::Command(const std::wstring& name, int value) {
  if (hookTargetPending) {
    // The flag is cleared before the lookup and the word is used up even when the hook is gone. A
    // target called "normal" is thus taken as a name and does not start action 0; the base class
    // does not see it either.
    hookTargetPending = 0;
    const std::shared_ptr<BF_KanpaAniHook> hook =
        std::dynamic_pointer_cast<BF_KanpaAniHook>(aniHook.lock());
    if (hook && hook->alive) hook->SetTarget(FindSceneTarget(*this, name));
    return;
  }
  MyCharEntity::Command(name, value);
  // Words that map to a numbered action, in the order they are compared.
  struct Word {
    const wchar_t* word;
    int action;
  };
  static constexpr Word kActionWords[] = {
      {L"show_sweat", 206}, {L"hide_sweat", 207}, {L"normal_face", 208}, {L"> <_face", 209},
      {L"normal", 0},       {L"back", 2},         {L"sit", 3},           {L"start_push", 4},
      {L"end_push", 5},     {L"MYB", 6},          {L"walk", 1},          {L"lie", 7},
      {L"up_look", 8},      {L"hook_ani", 9},     {L"down", 10},         {L"cheer", 11},
      {L"show_fishing_rod", 200}, {L"hide_fishing_rod", 201}, {L"open_the_eyes", 202},
      {L"close_the_eyes", 203},   {L"credit_walk", 12}};
  // Whole words are compared, so "normal" does not catch "normal_face". The first match ends the
  // command.
  for (const Word& w : kActionWords) {
    if (name != w.word) continue;
    // "MYB" always hops to the right, facing left.
    SetAction(w.action, w.action == 6 ? 0 : value);
    return;
  }
  if (name == L"hook_ani_throw") {
    const std::shared_ptr<Entity> self = shared_from_this();
    std::shared_ptr<BF_KanpaAniHook> hook = MakeEntity<BF_KanpaAniHook>(self);
    // Only a weak link is kept, and it is taken before the pointer is handed over, since the move
    // may leave `hook` empty.
    aniHook = hook;
    if (services != nullptr && services->SpawnEntity != nullptr) {
      services->SpawnEntity(self, std::move(hook));
    }
  } else if (name == L"hook_ani_set_target") {
    hookTargetPending = 1;
  } else if (name == L"hook_finish") {
    const std::shared_ptr<BF_KanpaAniHook> hook =
        std::dynamic_pointer_cast<BF_KanpaAniHook>(aniHook.lock());
    if (hook && hook->alive) hook->Vanish();
    aniHook.reset();
  } else if (name == L"grappling_hook") {
    AssignFreeSkillKey(&grapplingHook);
    grapplingHook.unavailable = 0;
  } else if (name == L"dx") {
    // Shifts the position directly, without going through vx.
    x += static_cast<float>(value);
  } else if (name == L"topdraw") {
    drawLast = value != 0 ? 1 : 0;
  }
}

bool BF_Kanpa::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                          int a, float b, float c, int& dealt) {
  bool verdict = false;
  if (DecideHitBeforeDamage(*this, attacker, damage, angle, flag, a, b, c, dealt, verdict)) {
    return verdict;
  }

  // LoseLifeOrDie stands first in the condition, so life is taken whatever the meter says. The
  // meter is lowered only after the comparison, which needs the old value: 11 with damage 1 falls
  // to 9, from level 3 to 2.
  const int cost = 2 * damage;
  if (LoseLifeOrDie(*this, invincible, damage, dealt, L"BF_050_tolvane_squeak") &&
      CrossesLevelDown(meter, meter - cost, kLevels)) {
    SpawnLevelDown(shared_from_this(), x, y);
  }
  // The meter stops at 0: 3 with damage 2 would give -1.
  meter = std::max(meter - cost, 0);
  RecoilFromDamage(*this, flash, damage, angle, b, StateKind::kKanpaHurt);
  return true;
}

void BF_Kanpa::OnCollect(std::weak_ptr<Entity> item) { CollectExpOrHeart(*this, item, &kLevels); }

void BF_Kanpa::LoadState() {
  MyCharEntity::LoadState();
  // Without the services the fields keep their present values. The keys below must match those in
  // SaveState; a value never saved reads as the default "0".
  if (!HasSavedValueServices(services)) return;
  showFishingRod = ReadSavedInt(*services, kSection, L"showFishingRod", L"0") != 0 ? 1 : 0;
  moveMode = ReadSavedInt(*services, kSection, L"moveMode", L"0");
}

void BF_Kanpa::SaveState() {
  MyCharEntity::SaveState();
  if (!HasSavedValueServices(services)) return;
  WriteSavedInt(*services, kSection, L"showFishingRod", showFishingRod ? 1 : 0);
  WriteSavedInt(*services, kSection, L"moveMode", moveMode);
}

void BF_Kanpa::GetPosition(float& outX, float& outY) {
  // Locking keeps the hook in memory while it is read; `alive` is tested as well because a dead
  // hook may still be held by someone.
  const std::shared_ptr<Entity> hook = fishing.hook.lock();
  if (hook && hook->alive) {
    outX = hook->x;
    outY = hook->y;
    return;
  }
  outX = x;
  outY = y;
}

void BF_Kanpa::GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation,
                                  int& outFrame, std::set<int>& outHiddenLayers) {
  outSheet = kSheet;
  outAnimation = L"mc_kanpa_stand_r";
  outFrame = 0;
  // The current hidden layers are passed on, so the slot picture shows the face, pose and rod of
  // the moment of saving.
  outHiddenLayers = hiddenLayers;
}

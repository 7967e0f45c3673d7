/*
 * Drives King either through his states or through a small chain of scripted actions, and both
 * paths end in the same move with collision. SetAction starts an action and RunScriptedAction
 * continues it every frame; being knocked away advances by itself, from flight (5) to bounce (6)
 * to lying (7), by rewriting scriptAction. Command maps script words onto these numbers, and the
 * collision flags decide when the chain moves on.
 */
#include "entity/characters/bf_king.h"

#include <initializer_list>
#include <utility>

#include "entity/characters/character_common.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_smog.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr wchar_t kSheet[] = L"BF_BrackenfellMod";

}  // namespace

BF_King::BF_King() : MyCharEntity(kGroupPlayer) {
  sheet = kSheet;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.deadlyTileDamage = 0;
  SetStandingBox(collision);
  life = maxLife = 40;
  meter = 0;
  maxMeter = 80;
  uiName = L"king";
  saveSection = L"BF_mychar_king";
  throwItemType = 1;
  invincible.blink = 1;
}

BF_King::~BF_King() = default;

std::shared_ptr<Entity> BF_King::Create() {
  std::shared_ptr<BF_King> king = MakeEntity<BF_King>();
  king->weakSelf = king;
  return king;
}

void BF_King::OnAdded(std::weak_ptr<Entity> self) {
  const std::initializer_list<EntitySkillState*> skillList = {&swordV1, &swordV2, &swordV3,
                                                              &guard, &lifeUp};
  // Added once: a second entry into a layer must not list the states twice.
  if (states.empty()) {
    for (EntityState* state : std::initializer_list<EntityState*>{
             &flash, &invincible, &gravity, &water, &drown, &control, &resist, &jump, &stand,
             &move, &air, &faceToBack, &climb, &hurt}) {
      AddState(state);
    }
    for (EntitySkillState* skill : skillList) AddSkill(skill);
  }
  SwitchState(StateKind::kKingStand);
  SetInWater(0);
  // The order of skillList fixes the keys: swordV1 gets 0 and lifeUp gets 4. Reordering the list
  // would move his skills to other keys. Keys are handed out again on every entry into a layer.
  int key = 0;
  for (EntitySkillState* skill : skillList) {
    AssignSkillKey(skill, key++);
    skill->unavailable = 0;
  }
  RunStateOnce(stand);
  Entity::OnAdded(std::move(self));
}

void BF_King::PlaySound(const wchar_t* name) {
  PlayCharacterSound(*this, name);
}

int BF_King::LiveSwordBlades() { return CountLiveShots(swordBlades); }

void BF_King::SetJumpAnimation(int image) {
  static constexpr const wchar_t* kJump[6] = {L"mc_king_jump_r",  L"mc_king_jump_l",
                                              L"mc_king_jump_ru", L"mc_king_jump_lu",
                                              L"mc_king_jump_rd", L"mc_king_jump_ld"};
  SetLookJumpAnimation(*this, kJump, image);
}

void BF_King::GetCarryOffset(float& dx, float& dy) {
  dx = 0.0f;
  // Example: walking on frame 2 gives dy -1, on frame 3 it gives 0; in the air it is -1 on every
  // frame.
  const bool bobbing = air.IsEnabled() || (move.IsEnabled() && frame % 2 == 0);
  dy = bobbing ? -1.0f : 0.0f;
}

void BF_King::Update() {
  Entity::ClampToMap();
  RemoveCarrierVelocity();
  if (CheckCrushed(&crushEvent)) DieAndQueueEvent(*this, CrushDeathEvent(crushEvent), L"tCrush");

  if (scriptAction == 0 && group == kGroupPlayer) {
    StepStatesAndCountDown(*this);
  } else if (group == kGroupObject || scriptAction != 0) {
    RunScriptedAction();
  }

  MoveAndCollide(*this, skipMoveOnce);
}

// `right` holds the facing from before the switch. Actions 2 and 3 have no case here, so their
// picture and zero vx from SetAction simply stay.
void BF_King::RunScriptedAction() {
  const bool right = direction != 0;
  switch (scriptAction) {
    case 0:
      StepScriptedStand(*this, stand, gravity);
      break;
    case 1:
      // The walk uses the ground state only while he stands on something; off an edge the air
      // state takes over, and gravity acts in both cases.
      if (collision.blockedBottom) {
        move.Step();
      } else {
        air.Step();
      }
      gravity.Step();
      break;
    case 4:
      vx = 0.0f;
      gravity.Step();
      water.Step();
      break;
    case 5: {
      // Flies backwards until the wall behind him, then bounces off it.
      const bool hitWall = right ? collision.blockedLeft != 0 : collision.blockedRight != 0;
      // Facing right he flies left at -3 and watches blockedLeft. At the wall he is turned to face
      // left and gets vx 1, away from the wall, with vy -2 for a small hop. `right` still means
      // the old facing there, so the picture below must read `direction` again.
      vx = right ? -3.0f : 3.0f;
      if (hitWall) {
        direction = right ? 0 : 1;
        scriptAction = 6;
        vy = -2.0f;
        vx = right ? 1.0f : -1.0f;
        PlaySound(L"BF_071_little_crash");
        SpawnSmokeBurst(shared_from_this(), x, y, 4);
      }
      animation = direction != 0 ? L"mc_king_hurt2_r" : L"mc_king_hurt2_l";
      break;
    }
    case 6:
      // On landing this frame still finishes as action 6 with the hurt picture; the lying picture
      // follows in the next update.
      if (collision.blockedBottom) scriptAction = 7;
      resist.Step();
      gravity.Step();
      animation = right ? L"mc_king_hurt2_r" : L"mc_king_hurt2_l";
      break;
    case 7:
      resist.Step();
      gravity.Step();
      animation = right ? L"mc_king_lie_r" : L"mc_king_lie_l";
      break;
    case 200:
      // Reset every frame, which holds the fish on its first image.
      frame = 0;
      resist.Step();
      gravity.Step();
      break;
    default:
      break;
  }
}

void BF_King::SetAction(int actionNumber, int value) {
  if (actionNumber < 200) {
    scriptAction = actionNumber;
    direction = value;
    const bool right = direction != 0;
    switch (actionNumber) {
      case 0:
        inspecting = 0;
        vx = 0.0f;
        break;
      case 1:
        StartScriptedWalk(*this, scriptSpeed, skipMoveOnce, move, gravity);
        break;
      case 2:
        vx = 0.0f;
        animation = right ? L"mc_king_back_r" : L"mc_king_back_l";
        break;
      case 3:
        vx = 0.0f;
        animation = right ? L"mc_king_lie_r" : L"mc_king_lie_l";
        break;
      case 4:
        animation = right ? L"mc_king_hurt_r" : L"mc_king_hurt_l";
        break;
      case 5:
        // The flight starts with the normal box, even if he was a fish before, and 16 px higher
        // up.
        SetStandingBox(collision);
        y -= 16.0f;
        animation = right ? L"mc_king_hurt2_r" : L"mc_king_hurt2_l";
        break;
      default:
        break;
    }
    return;
  }
  // The fish form keeps the current facing, as the value is not read. Its smaller box stays until
  // 201 or action 5 sets the standing box again; "normal" alone would change the action but not
  // the box.
  if (actionNumber == 200) {
    scriptAction = 200;
    collision.boxLeft = 5.0f;
    collision.boxTop = 4.0f;
    collision.boxRight = 5.0f;
    collision.boxBottom = 4.0f;
    animation = direction != 0 ? L"mc_kingfish_stand_r" : L"mc_kingfish_stand_l";
    SpawnSmogBurst(shared_from_this(), x, y, 3);
  } else if (actionNumber == 201) {
    SetStandingBox(collision);
    scriptAction = 0;
    SpawnSmogBurst(shared_from_this(), x, y, 3);
  }
}

void BF_King::SpawnScatteredSmoke() {
  const std::shared_ptr<Entity> self = shared_from_this();
  for (int i = 0; i < 4; ++i) {
    std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
    // Each puff starts up to 12 px from King on both axes. The previous and drawn positions are
    // set along with the real one, so that all three agree from the first frame.
    puff->x = puff->prevX = puff->drawX = x + static_cast<float>(win32::CrtRand() % 25 - 12);
    puff->y = puff->prevY = puff->drawY = y + static_cast<float>(win32::CrtRand() % 25 - 12);
    // Sideways speed lies between about -0.67 and 0.67 (341 / 512); vertical speed runs from -3
    // (-1536 / 512) to 0, so no puff starts downwards.
    puff->vx = static_cast<float>(win32::CrtRand() % 683 - 341) / 512.0f;
    puff->vy = static_cast<float>(win32::CrtRand() % 1537 - 1536) / 512.0f;
    SpawnFrom(self, puff);
  }
}

void BF_King::Command(const std::wstring& name, int value) {
  MyCharEntity::Command(name, value);
  struct Word {
    const wchar_t* word;
    int action;
  };
  static constexpr Word kActionWords[] = {
      {L"normal", 0}, {L"walk", 1}, {L"back", 2}, {L"lie", 3}, {L"hurt", 4},
      {L"smoke", -1}, {L"knocked_away", 5}, {L"transform_fish", 200}, {L"transform_back", 201}};
  for (const Word& w : kActionWords) {
    if (name != w.word) continue;
    // -1 marks the one word that is no action: the smoke leaves scriptAction and facing alone, so
    // it can go with any running action.
    if (w.action < 0) {
      SpawnScatteredSmoke();
    } else {
      SetAction(w.action, value);
    }
    return;
  }
}

bool BF_King::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                         int a, float b, float c, int& dealt) {
  bool verdict = false;
  if (DecideHitBeforeDamage(*this, attacker, damage, angle, flag, a, b, c, dealt, verdict)) {
    return verdict;
  }
  // The result is not used: King loses no meter from a hit, and the recoil follows whether or not
  // this hit took his last life. A hit settled by DecideHitBeforeDamage reaches neither call.
  LoseLifeOrDie(*this, invincible, damage, dealt, L"BF_050_tolvane_squeak");
  RecoilFromDamage(*this, flash, damage, angle, b, StateKind::kKingHurt);
  return true;
}

void BF_King::OnCollect(std::weak_ptr<Entity> item) { CollectExpOrHeart(*this, item); }

void BF_King::GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation,
                                 int& outFrame, std::set<int>& outHiddenLayers) {
  // A fixed standing picture facing right, whatever he is doing when the game is saved; only the
  // hidden layers come from his present state.
  outSheet = kSheet;
  outAnimation = L"mc_king_stand_r";
  outFrame = 0;
  outHiddenLayers = hiddenLayers;
}

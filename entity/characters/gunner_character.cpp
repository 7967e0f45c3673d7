/*
 * Runs a gunner either under player control or as an actor in scripted scenes, using the states
 * and animation names it is given at construction. Update picks one of the two modes, then applies
 * current and carrier, moves, collides and places the air bubble. Command turns words into
 * SetAction numbers: those below 200 are kept in scriptAction and carried on by RunScriptedAction
 * at each update, those from 200 up act at once. Hits and pick-ups are passed to the shared
 * character functions.
 */
#include "entity/characters/gunner_character.h"

#include <algorithm>
#include <cmath>

#include "entity/characters/character_common.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_smog.h"
#include "entity/framework/scene/scene_host.h"
#include "platform/win32/crt_rand.h"

namespace {
constexpr wchar_t kSheet[] = L"BF_BrackenfellMod";
}  // namespace

BF_PeAirTankBubble::BF_PeAirTankBubble() : Entity(kGroupEffect) {
  animation = L"pe_airtankbubble";
}

// The pointers in parts are dereferenced in this list, so those to the states and the names must
// not be null.
GunnerCharacter::GunnerCharacter(const Parts& parts)
    : MyCharEntity(kGroupPlayer),
      waterState(*parts.water),
      controlState(*parts.control),
      jumpState(*parts.jump),
      standState(*parts.stand),
      moveState(*parts.move),
      boosterState(*parts.booster),
      names_(*parts.names),
      standKind_(parts.standKind),
      hurtKind_(parts.hurtKind) {
  sheet = kSheet;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.deadlyTileDamage = 10;
  SetStandingBox(collision);
  aiTypeKey = L"BF_actioncopy_ai";
  invincible.blink = 1;
}

GunnerCharacter::~GunnerCharacter() = default;

void GunnerCharacter::AddStatesAndSkills(std::initializer_list<EntityState*> movement,
                                         std::initializer_list<EntitySkillState*> skillList) {
  // Added once: a second entry into a layer must not list the states twice.
  if (states.empty()) {
    // StepStatesAndCountDown and DecideHitBeforeDamage walk the states in list order, so a state's
    // place decides when it steps and whether its filter is asked before another's.
    AddState(&flash);
    AddState(&invincible);
    AddState(&gravity);
    for (EntityState* state : movement) AddState(state);
    AddState(&teleport);
    for (EntitySkillState* skill : skillList) AddSkill(skill);
  }
  // From here on the code runs at every entry, so a character coming back stands, is out of the
  // water and has its skills available again.
  SwitchState(standKind_);
  SetInWater(0);
  int key = 0;
  for (EntitySkillState* skill : skillList) {
    // Keys follow the list's order: the first skill gets key 0, the second key 1.
    AssignSkillKey(skill, key++);
    skill->unavailable = 0;
  }
}

bool GunnerCharacter::ExtraCommand(const std::wstring&, int) { return false; }

void GunnerCharacter::PlaySound(const wchar_t* name) {
  PlayCharacterSound(*this, name);
}

bool GunnerCharacter::StopBooster() {
  if (!boosterState.boosting) return false;
  boosterState.Stop();
  return true;
}

void GunnerCharacter::UpdateWeaponLayers() {
  // A result outside 2 to 10 matches no layer, so the loop hides all of them.
  const int shown = WeaponLayer();
  // Runs every frame: the shown layer is never inserted and erased again, so a steady set costs
  // no allocation.
  for (int layer = 2; layer <= 10; ++layer) {
    if (layer == shown) {
      hiddenLayers.erase(layer);
    } else {
      hiddenLayers.insert(layer);
    }
  }
}

void GunnerCharacter::SetJumpAnimation(int image) {
  SetLookJumpAnimation(*this, names_.jump, image);
}

void GunnerCharacter::StandAnimation(bool up) {
  const bool right = direction != 0;
  if (up) {
    animation = right ? names_.standRightUp : names_.standLeftUp;
  } else {
    animation = right ? names_.standRight : names_.standLeft;
  }
}

void GunnerCharacter::SwimAnimation() {
  animation = direction != 0 ? names_.swimRight : names_.swimLeft;
}

void GunnerCharacter::Update() {
  Entity::ClampToMap();
  // Taken off so that the states work on the character's own speed; AddCarrierVelocity puts it
  // back before the move.
  RemoveCarrierVelocity();
  UpdateWeaponLayers();
  HandleCrush();

  // Action 0 means player control in the player group but a scripted stand in the object group. In
  // another group, action 0 runs neither branch.
  if (scriptAction == 0 && group == kGroupPlayer) {
    StepStatesAndCountDown(*this);
  } else if (group == kGroupObject || scriptAction != 0) {
    RunScriptedAction();
  }

  // Counts in both modes. A fish form started with value 0 has no countdown and lasts until
  // something else ends it.
  if (fishTimer > 0) {
    --fishTimer;
    if (fishTimer == 0) Command(L"transform_back", direction);
  }
  // Comes after the states, so a half faded character loses the speed they just gave it; the
  // current and the carrier can still move it.
  if (teleport.visibility != 1.0f) {
    vx = 0.0f;
    vy = 0.0f;
    controlState.landingLatch = 0;
  }

  PublishStatus();
  ApplyCurrent();
  AddCarrierVelocity();
  ClearContacts();

  // Closes the step as MoveAndCollide does, with one more reason to leave out the move: a living
  // AI controller with followPosition set.
  bool skipMove = false;
  if (skipMoveOnce) {
    skipMoveOnce = 0;
    skipMove = true;
  } else if (aiEnabled) {
    const std::shared_ptr<Entity> controller = aiController.lock();
    skipMove = controller && controller->alive && controller->followPosition;
  }
  if (!skipMove) Entity::Update();

  CollideWithMap();
  ApplySlope();

  const std::shared_ptr<Entity> bubble = airTankBubble.lock();
  if (bubble && bubble->alive) {
    // Done after collision and slope, so the bubble sits at the final position. Setting the
    // previous position as well leaves it no distance travelled.
    bubble->x = bubble->prevX = x;
    bubble->y = bubble->prevY = y;
  } else if (services != nullptr && services->SpawnEntity != nullptr) {
    std::shared_ptr<BF_PeAirTankBubble> made = MakeEntity<BF_PeAirTankBubble>();
    // This member is a weak reference, so the local shared pointer must keep the bubble alive
    // until SpawnEntity has been called.
    airTankBubble = made;
    services->SpawnEntity(shared_from_this(), made);
  }
}

void GunnerCharacter::RunScriptedAction() {
  const float toward = direction != 0 ? scriptSpeed : -scriptSpeed;
  // Drifts one component by 1/64 toward its target, within -256..256.
  auto drift = [](float& speed, float position, float goal) {
    // Changes the speed, not the position, so the character swings around the goal instead of
    // stopping there. After 64 steps on one side the speed has changed by 1.
    if (position > goal) {
      speed -= 0.015625f;
    } else if (position < goal) {
      speed += 0.015625f;
    }
    speed = std::clamp(speed, -256.0f, 256.0f);
  };
  switch (scriptAction) {
    case 0:
      StepScriptedStand(*this, standState, gravity);
      break;
    case 1:
      // The speed was set once by StartScriptedWalk; unlike action 3, it is not renewed here.
      moveState.Step();
      gravity.Step();
      break;
    case 3:
      vx = toward;
      moveState.Step();
      gravity.Step();
      waterState.Step();
      break;
    case 4:
      vx = 0.0f;
      drift(vy, y, floatTargetY);
      SwimAnimation();
      break;
    case 5:
      vx = toward;
      SwimAnimation();
      break;
    case 6:
      // When the target no longer exists, the last speed and animation stay as they are.
      if (const std::shared_ptr<Entity> t = target.lock()) {
        const float dx = t->x - x;
        const float dy = t->y - y;
        const float squared = dx * dx + dy * dy;
        // Stopping within 12 px also rules out a division by zero. With dx 30, dy 40 and
        // scriptSpeed 2, the length is 50 and the speed becomes 1.2 and 1.6.
        if (squared > 144.0f) {
          const float length = std::sqrt(squared);
          vx = scriptSpeed * (dx / length);
          vy = scriptSpeed * (dy / length);
          direction = x <= t->x ? 1 : 0;
        } else {
          vx = vy = 0.0f;
        }
        SwimAnimation();
      }
      break;
    case 7:
      drift(vy, y, floatTargetY);
      drift(vx, x, floatTargetX);
      SwimAnimation();
      break;
    case 8:
      // Rising uses 0.4 of the acceleration and falling all of it, so the jump climbs longer than
      // it drops. Set before gravity runs below.
      gravity.current = vy < 0.0f ? gravity.acceleration * 0.4f : gravity.acceleration;
      if (collision.blockedBottom && bigJumpLanding) {
        bigJumpLanding = 0;
        vx = vy = 0.0f;
        animationSpeed = 1.0f;
        const std::shared_ptr<Entity> self = shared_from_this();
        SpawnSmog(self, x, y, 135.0f);
        SpawnSmog(self, x, y, 45.0f);
        // Action 201 restores the standing box but leaves scriptAction at 8, so action 0 must
        // follow to end the jump.
        SetAction(201, direction);
        SetAction(0, direction);
      }
      RunStateOnce(gravity);
      break;
    case 9:
      // Looks up only when the target is more than 8 px higher: from y 100, a target at 91 counts
      // and one at 92 does not.
      if (const std::shared_ptr<Entity> t = target.lock()) {
        StandAnimation(t->y < y - 8.0f);
      }
      break;
    // Actions -1 and 2 end here: the pose SetAction chose stays, and neither the states nor
    // gravity step.
    default:
      break;
  }
}

// Below 200, value is the facing, 0 for left. From 200 up its meaning depends on the action: the
// fish form's duration for 200, the vertical look for 204.
void GunnerCharacter::SetAction(int actionNumber, int value) {
  if (actionNumber < 200) {
    scriptAction = actionNumber;
    direction = value;
    const bool right = direction != 0;
    switch (actionNumber) {
      case -1:
      case 0:
        inspecting = 0;
        vx = 0.0f;
        break;
      case 1:
        StartScriptedWalk(*this, scriptSpeed, skipMoveOnce, moveState, gravity);
        break;
      case 2:
        vx = 0.0f;
        animation = right ? names_.backRight : names_.backLeft;
        break;
      case 3:
        vy = -2.0f;
        vx = right ? 1.0f : -1.0f;
        PlaySound(L"BF_fishjump");
        break;
      case 4:
        floatTargetX = x;
        vy = 0.5f;
        animationSpeed = 1.0f;
        // The remainder minus 8 runs from -8 to 8, so the goal lies within 8 px of the present
        // height.
        floatTargetY = y + static_cast<float>(win32::CrtRand() % 17 - 8);
        break;
      case 5:
        vx = right ? scriptSpeed : -scriptSpeed;
        skipMoveOnce = 1;
        vy = 0.0f;
        break;
      case 7:
        // The goal lies 0 to 8 px ahead in the facing: the remainder is 0 to 8, and facing left
        // shifts it to -8 to 0.
        floatTargetX = x + static_cast<float>(right ? win32::CrtRand() % 9
                                                    : win32::CrtRand() % 9 - 8);
        vy = 0.25f;
        floatTargetY = y + static_cast<float>(win32::CrtRand() % 17 - 8);
        vx = right ? 0.25f : -0.25f;
        animationSpeed = 2.0f;
        break;
      case 8:
        // The random part is 256 to 512 over 512, so the jump starts between -6.5 and -7 px per
        // step.
        vy = -6.0f - static_cast<float>(win32::CrtRand() % 257 + 256) / 512.0f;
        vx = 2.0f * (right ? scriptSpeed : -scriptSpeed);
        bigJumpLanding = 1;
        break;
      // Actions 6 and 9 need no set-up, since RunScriptedAction reads the target anew at each
      // step.
      default:
        break;
    }
    return;
  }
  switch (actionNumber) {
    case 200:
      collision.boxLeft = collision.boxRight = 5.0f;
      collision.boxTop = collision.boxBottom = 4.0f;
      collision.wholeTileWater = 1;
      fishForm = 1;
      fishTimer = value;
      SpawnSmogBurst(shared_from_this(), x, y, 3);
      break;
    case 201:
      collision.boxLeft = collision.boxRight = 5.0f;
      collision.boxTop = 6.0f;
      collision.boxBottom = 8.0f;
      collision.wholeTileWater = 0;
      fishForm = 0;
      fishTimer = 0;
      SpawnSmogBurst(shared_from_this(), x, y, 3);
      break;
    case 202:
      hurtTimer = 120;
      teleport.visibility = 1.0f;
      teleport.fadingOut = 1;
      break;
    case 203:
      hurtTimer = 120;
      // Starting at 0 makes Update hold the character still until the visibility is exactly 1
      // again.
      teleport.visibility = 0.0f;
      teleport.fadingOut = 0;
      break;
    case 204: {
      // With -1, no stand step runs afterwards that could replace the pose chosen here.
      scriptAction = -1;
      lookDirection = value;
      StandAnimation(lookDirection == -1);
      break;
    }
    case 205:
      for (int layer = 2; layer <= 10; ++layer) hiddenLayers.insert(layer);
      // UpdateWeaponLayers sets the layers again at the next update from WeaponLayer, so clearing
      // the layers alone would not settle what is shown.
      currentWeapon = nullptr;
      break;
    default:
      break;
  }
}

void GunnerCharacter::SetTargetByName(const std::wstring& name) {
  // An unknown name leaves the earlier target in place.
  if (std::shared_ptr<Entity> found = FindSceneTarget(*this, name)) target = found;
}

void GunnerCharacter::Command(const std::wstring& name, int value) {
  // After set_target the next word is taken as an entity's name whatever it says, so even "walk"
  // is looked up and starts no walk.
  if (targetPending) {
    targetPending = 0;
    SetTargetByName(name);
    return;
  }
  // Asked before the common words, so an override can take over any of them by returning true.
  if (ExtraCommand(name, value)) return;
  if (name == L"normal") {
    SetAction(0, value);
  } else if (name == L"walk") {
    SetAction(1, value);
  } else if (name == L"back") {
    SetAction(2, value);
  } else if (name == L"jump_to_water") {
    SetAction(3, value);
  } else if (name == L"float") {
    // A repeated float only turns the character; a new SetAction would reset the speed and draw
    // another goal height.
    if (scriptAction == 4) {
      direction = value;
    } else {
      SetAction(4, value);
    }
  } else if (name == L"swim") {
    SetAction(5, value);
  } else if (name == L"set_target") {
    targetPending = 1;
  } else if (name == L"swim_target") {
    SetAction(6, value);
  } else if (name == L"float_around") {
    direction = value;
    if (scriptAction != 7) SetAction(7, value);
  } else if (name == L"big_jump") {
    SetAction(8, value);
  } else if (name == L"cheer_target") {
    SetAction(9, value);
  } else if (name == L"transform_fish") {
    SetAction(200, value);
  } else if (name == L"transform_back") {
    SetAction(201, value);
  } else if (name == L"teleport_out") {
    SetAction(202, value);
  } else if (name == L"teleport_in") {
    SetAction(203, value);
  } else if (name == L"set_levelreset_pos") {
    levelResetX = x;
    levelResetY = y;
  } else if (name == L"move_levelreset_pos") {
    x = levelResetX;
    y = levelResetY;
  } else if (name == L"dx") {
    x += static_cast<float>(value);
  } else if (name == L"ud") {
    SetAction(204, value);
  } else if (name == L"hide_weapon") {
    SetAction(205, value);
  }
}

void GunnerCharacter::GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation,
                                  int& outFrame, std::set<int>& outHiddenLayers) {
  outSheet = kSheet;
  outAnimation = names_.standRight;
  outFrame = 0;
  // Passes on the layers hidden now, so the picture shows the same weapon layer as the character.
  outHiddenLayers = hiddenLayers;
}

void GunnerCharacter::Remove() {
  // The bubble is a separate entity that only this character's Update moves, so it would stay
  // behind if not removed here.
  if (const std::shared_ptr<Entity> bubble = airTankBubble.lock()) {
    if (bubble->alive) bubble->Remove();
  }
  alive = 0;
}

bool GunnerCharacter::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                          int a, float b, float c, int& dealt) {
  // An AI-driven character refuses the hit before any filter sees it, so dealt stays untouched.
  if (aiEnabled) return false;
  bool verdict = false;
  if (DecideHitBeforeDamage(*this, attacker, damage, angle, flag, a, b, c, dealt, verdict)) {
    return verdict;
  }

  // The result is ignored: a fatal hit also gets the knockback, the number and the switch of
  // state, after the character has been hidden. The knockback is b, as the filters left it.
  LoseLifeOrDie(*this, invincible, damage, dealt, L"BF_016_quote_hurt");
  RecoilFromDamage(*this, flash, damage, angle, b, hurtKind_);
  return true;
}

void GunnerCharacter::OnCollect(std::weak_ptr<Entity> itemRef) {
  // No levels are passed, so experience fills the meter without ever showing the level-up sign.
  CollectExpOrHeart(*this, itemRef);
}

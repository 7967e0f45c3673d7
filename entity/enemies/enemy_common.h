// What every enemy class shares: the construction defaults, the rows of the shared reactions
// (the damage reaction and contact attack themselves are the framework's, combat_bodies.h, and
// the velocity-keeping map collision the shot kit's, shot_kit.h), attaching the embedded states,
// removing a child with its owner, the beetle's facing, and the small steps the families repeat
// (ground tail, target lock and facing, aim and unit vectors, blinking, the ledge probe, the
// light companion, the creator).
//
// The shared bodies are free functions taking the values that tell the classes apart (a damage
// row, a contact damage), so that classes of any family call the same code. Each enemy class
// derives from Entity, ActionEntity or BF_Fish and owns all of its data.
//
// Units: map pixels, pixels per step (1/60 s), angles in degrees (0 right, 90 down).
// Randomness: the plug-in's own rand() (win32::CrtRand). Thread: game thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "entity/framework/combat_bodies.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/entity_state.h"
#include "entity/framework/shot_kit.h"

// ---- Construction defaults ----------------------------------------------------------------

inline constexpr const wchar_t* kEnemySheet = kBrackenfellSheet;  // every enemy draws from it
inline constexpr int kEnemyRearmFrames = 60;      // contact attack re-arms after a hit
inline constexpr int kEnemyHitMemoryFrames = 60;  // a victim stays remembered this long

// group 2, the enemy sheet, life = maxLife = `life`, `exp`, the hit box (distances from the
// centre), contact re-arm and hit memory 60 frames.
void InitEnemy(Entity& e, int life, int exp, float boxLeft, float boxTop, float boxRight,
               float boxBottom);
// Colour variants: every layer 0 .. layerCount - 1 but `visible` is hidden.
void ShowOnlyLayer(Entity& e, int visible, int layerCount);

// The creator of a registry row: one allocation for the object and its control block.
template <class T>
std::shared_ptr<Entity> MakeEnemy() {
  return MakeEntity<T>();
}

// ---- Damage reactions -------------------------------------------------------------------------

// The rows of EnemyTakeDamage (combat_bodies.h), named after one class that uses each.
namespace EnemyDamageRows {
inline constexpr EnemyDamageRow kCritterPurple{L"BF_071_little_crash", 8, L"BF_051_enemy_hurt"};
inline constexpr EnemyDamageRow kPolishBaby{L"BF_071_little_crash", 16, L"BF_051_enemy_hurt"};
inline constexpr EnemyDamageRow kBee{L"BF_071_little_crash", 8, L"BF_053_enemy_hurt_small"};
inline constexpr EnemyDamageRow kBlackBatHanging{L"BF_070_expl_small", 4, L"BF_055_enemy_squeak2"};
inline constexpr EnemyDamageRow kPignon{L"BF_071_little_crash", 8, L"BF_055_enemy_squeak2", false,
                                        true};
inline constexpr EnemyDamageRow kFuzz{L"BF_070_expl_small", 4, L"BF_021_bubble"};
}  // namespace EnemyDamageRows

// ---- Contact attacks --------------------------------------------------------------------------

// The damages of the shared contact-attack rows, named after one class that uses each.
namespace EnemyAttackRows {
inline constexpr int kFuzz = 1;
inline constexpr int kSandDragonBlade = 2;
inline constexpr int kBuyoBuyo = 3;
inline constexpr int kHoppy = 4;
inline constexpr int kBuyoBuyoBounce = 5;
inline constexpr int kRedDemon = 6;
inline constexpr int kElectricCircle = 10;
}  // namespace EnemyAttackRows

// The contact attack of every row is ContactAttack (combat_bodies.h) with the row's damage.

// ---- Other shared bodies ----------------------------------------------------------------------

// Attaches every embedded state, in the order given (member order), to `self`.
template <class... States>
void AttachStates(const std::weak_ptr<Entity>& self, States&... states) {
  (states.Attach(self), ...);
}

// Runs each state's PostStep and, when it is enabled, its Step, in the order given.
template <class... States>
void StepStates(States&... states) {
  auto one = [](EntityState& s) {
    s.PostStep();
    if (s.IsEnabled()) s.Step();
  };
  (one(states), ...);
}

// An owner's Remove: the child's Remove when it still lives, then the owner's alive := 0.
void RemoveWithChild(Entity& self, const std::weak_ptr<Entity>& child);

// Stores the direction (0 left, 1 right) and sets the animation of that facing.
void SetFacingAnimation(Entity& self, int direction, const wchar_t* left, const wchar_t* right);
// The beetles' SetAction: "ls_beetle_l" / "ls_beetle_r".
void BeetleSetAction(Entity& self, int direction);
// One frame of a beetle's level flight toward its right (`toRight`) or left: the speed grows by
// 0.03125 px per frame that way up to 2.0; vx := the speed, halved while hurt; the wing frame
// steps every second frame (`frameCounter`) and runs 1, 2, 1, 2. True when the wall ahead has
// stopped it: the speed, vx and the frame are then 0 and it faces away from the wall.
bool BeetleFly(Entity& self, float& speed, int& frameCounter, bool toRight);

// ---- Steps the families repeat ----------------------------------------------------------------

// The end of a ground enemy's step: AddCarrierVelocity, ClearContacts, Entity::Update,
// Entity::CollideWithMap, ApplySlope.
void GroundStepTail(Entity& self);

// The nearest global entity (in play a player's character), locked; empty without the service
// or a target.
std::shared_ptr<Entity> LockNearestTarget(const Entity& self);
// direction := 1 when the target's x is not left of the entity's, else 0.
void FaceTarget(Entity& self, const Entity& target);

// The direction of the vector (dx, dy) in degrees, 0 .. 360 (0 right, 90 down); 0 for a zero
// vector.
float AimDegrees(float dx, float dy);
// The unit vector from (x0, y0) towards (x1, y1); (0, 0) when the points coincide.
void UnitVectorTowards(float x0, float y0, float x1, float y1, float& ux, float& uy);
inline constexpr float kRadiansPerDegree = 0.017453292f;

// The game's difficulty (0 easiest), read once when the enemy is added; 0 without one.
int ReadDifficulty(const Entity& self);

// The blink step of the creatures that blink instead of being knocked back: below 1 the enemy
// sheet; otherwise the sheet while (blinkTimer / 2) is odd and "" (not drawn) while it is even,
// and blinkTimer counts down.
void BlinkStep(Entity& self, int& blinkTimer);

// The ledge probe of a walker that must notice a ledge at once (groundGraceFrames 0): with
// hazardProof set (and, when `passThroughSolids`, blockedBySolids cleared) the entity moves by
// (dx, dy) into and along its surface through a second collision pass; true when the surface
// flag (blockedTop for a ceiling walker, else blockedBottom) is then clear or a damaging tile
// was touched, that is when the walker must turn. The position is put back, hazardProof cleared
// (and blockedBySolids set again); the probe's contacts stay until the next pass.
bool LedgeAhead(Entity& self, float dx, float dy, bool ceiling = false,
                bool passThroughSolids = false);

// The light companion: a BF_PeLightFade created and added as the enemy's child, kept by weak
// reference, moved onto the enemy every update and removed with it.
std::weak_ptr<Entity> SpawnLightCompanion(const std::shared_ptr<Entity>& self, bool isLight,
                                          uint32_t tint);
void FollowWithCompanion(const Entity& self, const std::weak_ptr<Entity>& companion);

// ---- Aimed shots ------------------------------------------------------------------------------

// What tells the aimed shots of the sea and sand creatures apart.
struct AimedShotLook {
  float hitBox;                  // box on every side outside the map test (1 px during it)
  const wchar_t* vanishAnimation;
  int removedAtFrame;            // frame of the vanish animation that removes the shot
};

// vanishing := true, the vanish animation from its frame 0.
void StartShotVanish(Entity& shot, bool& vanishing, const AimedShotLook& look);

// One update of an aimed shot whose `flightLeft` counts its frames of flight: ClearContacts,
// Entity::Update, the map test with a 1-px box that keeps the velocity, then the hit box. A
// vanishing shot keeps its vanish animation and is removed at `removedAtFrame`. Otherwise its
// first update (blockedBySolids still set, so the host's first pass pushed it out of a wall)
// clears blockedBySolids and ignores the contacts; in later updates any contact starts the
// vanish, and so does the end of its flight.
void StepAimedShot(Entity& shot, int& flightLeft, bool& vanishing, const AimedShotLook& look);

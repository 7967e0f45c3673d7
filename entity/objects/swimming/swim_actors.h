// The swimming cut-scene actors: Jack, Santa, Sue, Toroko and Chako.
//
// Each walks, stands, sits and looks about on land, turns into a small fish (action 200, with a
// puff of smog) and back (201), and as a fish jumps into water, swims, floats, drifts about a
// point, swims to a named target and leaps out again, landing in its land form. Event scripts
// drive them through Command (a name and an int value) and SetAction (an action number and a
// direction); they raise no events and report no arrival, so scripts wait by time.
//
// One movement model serves all five; each class is that model over its own member table
// (SwimMember): the action numbers of the shared behaviours, its own actions and commands, its
// animation prefixes ("mc_jack_" on land, "mc_jackfish_" as a fish; names end in "_l" facing left
// and "_r" facing right, a stand looking up adds "u"), whether it rides carriers, when it resets
// animationSpeed, its gun layers and whether turning back sets action 0.
//
// The target naming: "set_target" makes the next command's name the target (a global entity of
// that type key, else a main-layer object of that event name); a name that matches nothing keeps
// the target there was. Thread: game thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/objects/actor_kit.h"

// What an action number does.
enum class SwimBehaviour : unsigned char {
  kStand,
  kWalk,
  kBackStop,     // turn the back, vx := 0
  kBackKeep,     // turn the back, velocity kept
  kSit,          // y -= 3 every time
  kLie,
  kWander,       // turns round every wanderPeriod frames, half walk speed
  kSleep,        // sleep marks every 101 frames
  kSleepBed,     // y -= 6, x -= 9 every time
  kRun,          // twice the walk speed, animation twice as fast
  kAccelRun,     // speeds up by 1/32 a frame to 2.0
  kRunMax,       // vx := 2.0 toward the facing, kept
  kJumpToWater,  // vy := -2, vx := 1 toward the facing, "BF_fishjump"
  kFloat,
  kSwim,
  kSwimTarget,
  kFloatAbout,
  kBigJump,
  kCheer,
  kBeHit,
  kLieAfterHit,
  kBePush,
  kGlowstick,
  kAngry,
  kHurtDown,
  kPush,
};

struct SwimActionRow {
  int action;
  SwimBehaviour behaviour;
};

// What a command does besides "SetAction(action, value)".
enum class SwimCommand : unsigned char {
  kAction,          // SetAction(action, value)
  kNormalLevel,     // lookDirection := 0, then SetAction(action, value)
  kTurnOrAction,    // direction := value; in `action` already: only the swim picture turns
  kSetTarget,
  kIgnorePlatform,  // ignoreSolidEntities := value != 0
  kNoGravity,       // vy := 0; gravity enabled while value != 0
  kShowGun,
  kHideGun,
  kDx,              // x += value
  kUd,              // lookDirection := value
  kTopDraw,         // drawLevel := value != 0
  kJump,            // vy := -1.5
  kLookUp,          // lookDirection := -1
  kDrawBefore,      // drawBefore := value == 1
  kHop,             // land form: vy := -3.5; fish form: SetAction(action, value)
  kAngry,           // frame and its timer 0, then SetAction(action, value)
};

struct SwimCommandRow {
  const wchar_t* name;
  SwimCommand op;
  int action;
};

// A member's constants.
struct SwimMember {
  const wchar_t* landPrefix;
  const wchar_t* fishPrefix;
  const SwimActionRow* actions;
  size_t actionCount;
  const SwimCommandRow* commands;
  size_t commandCount;
  bool carried;            // rides carriers (their velocity taken off and added back)
  bool resetSpeedAlways;   // every action below 200 sets animationSpeed 1.0
  bool backToStand;        // turning back sets action 0 (else the action stays 200)
  bool walkLooksUp;        // walk pictures take "u" while looking up
  bool hasResist;          // friction while knocked down
  bool fishGravityIfEnabled;  // the fish form's default step falls only while gravity is on
  // Gun layers (land form only): `hide` hidden, then `gunShown` shown with the gun, else
  // `gunHidden` shown. Count 0: no gun layers.
  int hide[4];
  size_t hideCount;
  int gunShown[4];
  size_t gunShownCount;
  int gunHidden[4];
  size_t gunHiddenCount;
};

// The shared model. Constructed with its member's table; the derived classes add nothing but
// their name and key.
class SwimActor : public Entity {
 public:
  explicit SwimActor(const SwimMember& member);

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  // The behaviour of `action` for this member; false when the member has none.
  bool BehaviourOf(int action, SwimBehaviour& out) const;
  // The action number of `behaviour` for this member; -1 when it has none.
  int ActionOf(SwimBehaviour behaviour) const;
  // Shows and hides the gun layers as showGun says (land form, Jack and Santa only).
  void RefreshGunLayers();

  const SwimMember& member;
  int currentAction = 0;
  float walkSpeed = 1.0f;
  bool skipMoveOnce = false;
  int blinkTimer = 0;
  int wanderTimer = 0;
  int wanderPeriod = 60;
  int sleepTimer = 0;
  bool fishForm = false;
  float floatTargetX = 0.0f;
  float floatTargetY = 0.0f;
  ActorTargetName targetName;  // "set_target" armed
  std::weak_ptr<Entity> target;
  bool bigJumpActive = false;
  EntityStateGravity gravity = MakeActorGravity();
  EntityStateResist resist = MakeActorResist();
  EntityStateSplash splash;
  bool showGun = false;

 private:
  float Sign() const { return direction != 0 ? 1.0f : -1.0f; }
  std::wstring LandName(const wchar_t* pose, bool lookUp = false) const;
  std::wstring FishName(const wchar_t* pose, bool lookUp = false) const;
  void RunBehaviour(SwimBehaviour b);
  void ToFish();
  void ToLand(int dir);
  void StepLand();
  void StepFish();
};

// "BF_jack_animate": the most actions (wander, sleep, run, be hit, be pushed) and gun layers 0, 3.
class BF_JackAni : public SwimActor {
 public:
  BF_JackAni();
  static std::shared_ptr<Entity> Create();
};

// "BF_santa_animate": the glow stick; gun layers 0, 3, 4 (2 without the gun).
class BF_SantaAni : public SwimActor {
 public:
  BF_SantaAni();
  static std::shared_ptr<Entity> Create();
};

// "BF_sue_animate": angry, sleeping on a bed, knocked down (slides to a stop lying).
class BF_SueAni : public SwimActor {
 public:
  BF_SueAni();
  static std::shared_ptr<Entity> Create();
};

// "BF_toroko_animate": the accelerating run, the full-speed run, sleeping on a bed, the hop.
class BF_TorokoAni : public SwimActor {
 public:
  BF_TorokoAni();
  static std::shared_ptr<Entity> Create();
};

// "BF_chako_animate": pushing, looking up, the hop; rides no carrier.
class BF_ChakoAni : public SwimActor {
 public:
  BF_ChakoAni();
  static std::shared_ptr<Entity> Create();
};

// The float behaviours' drift: `value` (a speed) moves 1/64 toward `to` from `from` (a position),
// held within -256..256.
float SwimDrift(float value, float from, float to);

// The member tables (tests read them).
const SwimMember& JackSwimMember();
const SwimMember& SantaSwimMember();
const SwimMember& SueSwimMember();
const SwimMember& TorokoSwimMember();
const SwimMember& ChakoSwimMember();

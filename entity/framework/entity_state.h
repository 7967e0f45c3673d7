// State objects: small behaviours (gravity, friction, invincibility, movement states, skills)
// embedded by value in the entity that owns them and attached to it by a weak reference.
//
// A state is never allocated on its own and never deleted through the base. Owners call, for each
// state in order, PostStep() and then Step() while the state is enabled. Every operation that
// needs the owner locks the weak reference first and does nothing (false, null) when it is gone.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Entity;
struct PlayerStatusPanel;

// Kind ids of the state classes that can be switched to. One table of constants: the ids do not
// depend on the order in which anything is initialised. 2 is reserved: no state carries it, so a
// switch to 2 turns gravity off (see EntityStateGravity). Ids 5 to 190 belong to the playable
// characters' movement states and skills.
namespace StateKind {
inline constexpr int kNone = -1;  // states that are never switched
inline constexpr int kGravity = 1;
inline constexpr int kReserved = 2;
inline constexpr int kResist = 3;
inline constexpr int kSplash = 4;
inline constexpr int kFirstCharacterState = 5;
// Quote's movement states and skills.
inline constexpr int kQuoteGravity = 5;
inline constexpr int kQuoteWater = 6;
inline constexpr int kQuoteControl = 7;
inline constexpr int kQuoteResist = 8;
inline constexpr int kQuoteJump = 9;
inline constexpr int kQuoteStand = 10;
inline constexpr int kQuoteMove = 11;
inline constexpr int kQuoteAir = 12;
inline constexpr int kQuoteFaceToBack = 13;
inline constexpr int kQuoteHurt = 14;
inline constexpr int kQuoteBooster = 15;
inline constexpr int kQuoteTeleport = 16;
inline constexpr int kQuoteFire = 17;
inline constexpr int kQuoteSpur = 18;
inline constexpr int kQuoteSuperMissile = 19;
inline constexpr int kQuoteLock = 20;
// Curly's movement states (her drown state keeps kNone, as Quote's).
inline constexpr int kCurlyWater = 21;
inline constexpr int kCurlyControl = 22;
inline constexpr int kCurlyResist = 23;
inline constexpr int kCurlyJump = 24;
inline constexpr int kCurlyStand = 25;
inline constexpr int kCurlyMove = 26;
inline constexpr int kCurlyAir = 27;
inline constexpr int kCurlyFaceToBack = 28;
inline constexpr int kCurlyHurt = 29;
// King's movement states.
inline constexpr int kKingWater = 30;
inline constexpr int kKingDrown = 31;
inline constexpr int kKingControl = 32;
inline constexpr int kKingResist = 33;
inline constexpr int kKingJump = 34;
inline constexpr int kKingStand = 35;
inline constexpr int kKingMove = 36;
inline constexpr int kKingAir = 37;
inline constexpr int kKingFaceToBack = 38;
inline constexpr int kKingClimb = 39;
inline constexpr int kKingHurt = 40;
// Kanpa's movement states.
inline constexpr int kKanpaWater = 41;
inline constexpr int kKanpaDrown = 42;
inline constexpr int kKanpaControl = 43;
inline constexpr int kKanpaResist = 44;
inline constexpr int kKanpaJump = 45;
inline constexpr int kKanpaStand = 46;
inline constexpr int kKanpaMove = 47;
inline constexpr int kKanpaAir = 48;
inline constexpr int kKanpaFaceToBack = 49;
inline constexpr int kKanpaHurt = 50;
// Jack's movement states.
inline constexpr int kJackWater = 51;
inline constexpr int kJackDrown = 52;
inline constexpr int kJackControl = 53;
inline constexpr int kJackResist = 54;
inline constexpr int kJackJump = 55;
inline constexpr int kJackStand = 56;
inline constexpr int kJackMove = 57;
inline constexpr int kJackAir = 58;
inline constexpr int kJackFaceToBack = 59;
inline constexpr int kJackHurt = 60;
// Santa's movement states.
inline constexpr int kSantaWater = 61;
inline constexpr int kSantaDrown = 62;
inline constexpr int kSantaControl = 63;
inline constexpr int kSantaResist = 64;
inline constexpr int kSantaJump = 65;
inline constexpr int kSantaStand = 66;
inline constexpr int kSantaMove = 67;
inline constexpr int kSantaAir = 68;
inline constexpr int kSantaFaceToBack = 69;
inline constexpr int kSantaHurt = 70;
// Puppy's movement states.
inline constexpr int kPuppyWater = 71;
inline constexpr int kPuppyControl = 72;
inline constexpr int kPuppyResist = 73;
inline constexpr int kPuppyJump = 74;
inline constexpr int kPuppyStand = 75;
inline constexpr int kPuppyMove = 76;
inline constexpr int kPuppyAir = 77;
inline constexpr int kPuppyHurt = 78;
// Curly's booster and skills.
inline constexpr int kCurlyBooster = 79;
inline constexpr int kCurlyFire = 80;
inline constexpr int kCurlyMachineGun = 81;
inline constexpr int kCurlyNemesis = 82;
inline constexpr int kCurlyEnergyShield = 83;
// The swimming forms' exclusive states, one id per class.
inline constexpr int kJackFishStand = 84;
inline constexpr int kJackFishSwim = 85;
inline constexpr int kJackFishFaceToBack = 86;
inline constexpr int kJackFishHurt = 87;
inline constexpr int kPuppyFishStand = 88;
inline constexpr int kPuppyFishSwim = 89;
inline constexpr int kPuppyFishFaceToBack = 90;
inline constexpr int kPuppyFishHurt = 91;
inline constexpr int kSantaFishStand = 92;
inline constexpr int kSantaFishSwim = 93;
inline constexpr int kSantaFishFaceToBack = 94;
inline constexpr int kSantaFishHurt = 95;
// The swimming forms' states that run every frame and are never switched to: one id per role,
// shared by the three forms (a form lists one state of each role).
inline constexpr int kFishWater = 96;
inline constexpr int kFishControl = 97;
inline constexpr int kFishResist = 98;
inline constexpr int kFishJump = 99;
// The swimming forms' bubble beam (a form carries at most one).
inline constexpr int kFishBubbleBeam = 100;
// Kanpa's skills.
inline constexpr int kKanpaStepOn = 110;
inline constexpr int kKanpaFishing = 111;
inline constexpr int kKanpaGrapplingHook = 112;
// Jack's skills.
inline constexpr int kJackBubbler = 120;
inline constexpr int kJackCatcher = 121;
inline constexpr int kJackLevelReset = 122;
// Santa's skills.
inline constexpr int kSantaFireball = 140;
inline constexpr int kSantaGhostFire = 141;
// The Puppy's bite.
inline constexpr int kPuppyBite = 190;
// King's skills.
inline constexpr int kKingSwordV1 = 160;
inline constexpr int kKingSwordV2 = 161;
inline constexpr int kKingSwordV3 = 162;
inline constexpr int kKingGuard = 163;
inline constexpr int kKingLifeUp = 164;
inline constexpr int kLast = 191;
}  // namespace StateKind

class EntityState {
 public:
  // Virtual operations in slot order.
  virtual bool IsEnabled();
  virtual void SetEnabled(bool on);
  virtual void Idle();
  virtual void Step();
  virtual void SetInWater(uint8_t inWater);  // 0 air, 1 water
  // Called on every state of a character that switches to the state of `kind`.
  virtual bool OnStateSwitched(int kind);
  virtual void OnAttached(std::weak_ptr<Entity> owner);
  virtual void PostStep();
  virtual int GetKind();
  // Asked in list order by a character's TakeDamage with `taken` preset to true; true = this
  // state decided the hit (taken holds the verdict) and later states are not asked.
  virtual bool FilterDamage(std::weak_ptr<Entity> attacker, int& damage, float& angle, bool& flag,
                            int& a, float& b, float& c, int& dealt, bool& taken);
  // Asked by the owner's TryCatch; true = decided, `result` holds the answer.
  virtual bool FilterCatch(std::weak_ptr<Entity> catcher, std::shared_ptr<Entity>& result);

  // Stores the owner, then calls OnAttached with it.
  void Attach(std::weak_ptr<Entity> owner);
  // The owner's HUD panel, or null when the owner is gone, has no service table or is no player.
  PlayerStatusPanel* GetPlayerPanel();

  std::weak_ptr<Entity> owner;
  uint8_t enabled = 1;
  int kind = StateKind::kNone;

 protected:
  EntityState() = default;
  explicit EntityState(int kindId) : kind(kindId) {}
  EntityState(const EntityState&) = default;
  EntityState& operator=(const EntityState&) = default;
  ~EntityState() = default;  // embedded by value; never deleted through the base
};

// Input-word bit of skill key 0..6 (0 = attack, 1..6 = skill keys); 0 for any other number.
uint32_t SkillKeyBit(int key);
// The key number of a bit (0..6), or -1 when the bit is no skill key.
int SkillKeyOfBit(uint32_t bit);

class EntitySkillState : public EntityState {
 public:
  // The skill's display name; also its key in saves.
  virtual const std::wstring* GetName() = 0;
  virtual const std::wstring* GetSkillId();  // base: ""
  virtual const std::wstring* GetCheckId();  // base: ""

  // Writes icon, ready ratio, panel flag and ids into the owner's HUD panel at the bar slot.
  // Nothing without a panel or with a bar slot outside 0..5. A cool-down total that is not
  // positive publishes the ratio 1.0 (ready).
  void PublishSkillSlot();

  uint8_t unavailable = 1;   // not usable until the character makes it available; saved as -2
  int meterCost = 0;         // for subclasses
  int cooldownCount = 0;     // steps left
  int cooldownTotal = 0;
  int barSlot = -1;          // 0..5, -1 = not in the bar
  int icon = -1;             // image index
  uint32_t keyBit = 0;       // input-word bit that triggers the skill
  uint8_t fixed = 0;         // keeps its key and slot when keys are reassigned
  uint8_t panelFlag = 0;     // shown in the HUD slot

 protected:
  EntitySkillState() = default;
  explicit EntitySkillState(int kindId) : EntityState(kindId) {}
  EntitySkillState(const EntitySkillState&) = default;
  EntitySkillState& operator=(const EntitySkillState&) = default;
  ~EntitySkillState() = default;
};

// The swimming forms BF_JackFish ("BF_mychar_jackfish"), BF_PuppyFish ("BF_mychar_puppyfish")
// and BF_SantaFish ("BF_mychar_santafish"): playable characters that only swim. An event script
// puts one in a player's place (SWC); each is a type of its own with its own life, meter and
// save section.
//
// The three share one body (SwimForm): in player mode (action 0, group 1) the listed states run
// every frame; otherwise the numbered scripted action moves the form. The meter is an experience
// bar: a hit costs twice the damage, and crossing 10 or 30 shows a level effect (the puppy form
// never shows the level-down). Every service is tested before use. Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "entity/characters/skills/fish_bubble_beam.h"
#include "entity/characters/states/quote_states.h"
#include "entity/characters/states/swim_states.h"
#include "entity/framework/common_states.h"
#include "entity/framework/my_char_entity.h"

// What a scripted action does; each form numbers these its own way.
enum class SwimAction {
  kNormal,
  kFloat,
  kLie,
  kStand,
  kSwim,
  kBack,
  kFloatUp,
  kHurt,
  kSwimTarget,
  kSwimBack,
  kCloseToPlayer,
  kNone,
};

// Everything in which the three forms differ.
struct SwimFormTraits {
  const wchar_t* typeKey;  // also the save section
  int life;
  const wchar_t* swim[2];  // by facing: left, right
  const wchar_t* lie[2];
  const wchar_t* back[2];
  const wchar_t* hurt[2];
  const wchar_t* barking[2];     // the puppy form's bark; null for the others
  const wchar_t* saveSlotPicture;
  SwimAction actions[11];        // by the form's action number
  uint8_t targetCommands;        // "set_target", "swim_target", "swim_back"
  uint8_t puppy;                 // bark commands, no "hurt", no level-down, scripted timer
};

class SwimForm : public MyCharEntity {
 public:
  ~SwimForm() override;
  SwimForm(const SwimForm&) = delete;
  SwimForm& operator=(const SwimForm&) = delete;

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int actionNumber, int value) override;
  void GetSaveSlotPicture(std::wstring& outSheet, std::wstring& outAnimation, int& outFrame,
                          std::set<int>& outHiddenLayers) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;
  void OnCollect(std::weak_ptr<Entity> item) override;

  // The running scripted action, kNone for a number the form does not list.
  SwimAction CurrentAction() const;

  float scriptSpeed = 1.0f;
  uint8_t skipMoveOnce = 0;
  float floatTargetX = 0.0f;
  float floatTargetY = 0.0f;
  uint8_t targetPending = 0;    // the next command's name selects the swim target
  std::weak_ptr<Entity> target;

  EntityStateFlashEffect flash;
  EntityStateInvincible invincible{360};
  BF_QuoteGravity gravity;

  std::wstring crushEvent;

 protected:
  struct Parts {
    const SwimFormTraits* traits;
    const SwimProfile* profile;
    EntityState* states[8];  // water, control, resist, jump, stand, swim, face-to-back, hurt
    EntitySkillState* skill;  // on the attack key from OnAdded on; null for none
  };
  explicit SwimForm(const Parts& parts);

 private:
  SwimAction ActionOf(int number) const;
  void RunScriptedAction();
  void FollowNearestPlayer();
  void SelectTarget(const std::wstring& name);
  void SwimAnimation();
  void SwimTowards(float tx, float ty, bool targetIsSelf);
  void PlaySound(const wchar_t* name);

  const SwimFormTraits& traits_;
  const SwimProfile& profile_;
  EntityState* parts_[8];
  EntitySkillState* skill_;
};

#define TAZZO_SWIM_FORM(Name, ...)                                        \
  class BF_##Name : public SwimForm {                                     \
   public:                                                                \
    BF_##Name();                                                          \
    ~BF_##Name() override;                                                \
    static std::shared_ptr<Entity> Create();                              \
    BF_##Name##Water water;                                               \
    BF_##Name##Control control;                                           \
    BF_##Name##Resist resist;                                             \
    BF_##Name##Jump jump;                                                 \
    BF_##Name##Stand stand;                                               \
    BF_##Name##Swim swim;                                                 \
    BF_##Name##FaceToBack faceToBack;                                     \
    BF_##Name##Hurt hurt;                                                 \
    __VA_ARGS__                                                           \
  }
TAZZO_SWIM_FORM(JackFish, BF_JackFishBubbleBeam bubbleBeam;);
TAZZO_SWIM_FORM(PuppyFish, BF_PuppyFishBubbleBeam bubbleBeam;);
TAZZO_SWIM_FORM(SantaFish, BF_SantaFishBubbleBeam bubbleBeam;);
#undef TAZZO_SWIM_FORM

// BF_Boss_Puu ("BF_boss_puu"): a bubble-blowing boss of 300 life, fought beside Tala with a
// shared group life (BF_Boss_GroupHpBar, found in the main layer on its first update). Its loop
// (fightState): 0 face the nearest player and choose a mouth time of 30 to 70 frames; 1 mouth
// open, a bubble on every odd count (on difficulty 0 each with chance 3 in 11), then three moves;
// 2 choose the next move: a walk (3 in 11) or a jump; 3 walk; 4 jump after a 30-frame wind-up;
// 5 stand 30 frames; 6 back to 0; 7 defeated, for good (also once the group's life is gone). SetAction writes the state (and the
// facing); a state outside 0..7 idles.
//
// Walking or jumping into a player it hits for 10, without knock-back, and swallows the player
// when the player's TryCatch agrees: hidden 120 frames, then spat out at vx 4 ahead and vy -2.5,
// followed by a 60-frame pause; hits on it are refused meanwhile. Any other touch hits for 5 with
// the usual knock-back. Its speed is held within 1.5 (3 on difficulty 0). Thread: game thread
// only.
#pragma once

#include <memory>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"

class BF_Boss_Puu : public BeatenRule<ActionEntity> {
 public:
  static constexpr int kLife = 300;
  static constexpr int kSwallowFrames = 120;
  static constexpr int kSpitPause = 60;  // in `action`
  // States.
  static constexpr int kFace = 0;
  static constexpr int kMouthOpen = 1;
  static constexpr int kChoose = 2;
  static constexpr int kWalk = 3;
  static constexpr int kJump = 4;
  static constexpr int kStand = 5;
  static constexpr int kAgain = 6;
  static constexpr int kDefeated = 7;

  BF_Boss_Puu();
  ~BF_Boss_Puu() override;
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  int fightState = kFace;
  int mouthTimer = 0;
  int hopsLeft = 0;
  int walkTimer = 0;
  int windUp = 0;
  int standTimer = 0;
  int swallowTimer = 0;
  std::weak_ptr<Entity> swallowed;
  std::weak_ptr<Entity> groupLife;
  bool findGroup = true;
  bool easy = false;
  EntityStateResist resist{0.3125f, 0.15625f};

 protected:
  void FightAction(int action, int direction) override;
  bool FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                   float speed, float second, int& dealt) override;

 private:
  void RunState();
  void BlowBubble();
  // Its own life or the group's is gone: the crash, the smoke, life 0, defeated for good.
  void Beaten();
  const wchar_t* Pose(const wchar_t* left, const wchar_t* right) const {
    return direction == 0 ? left : right;
  }
};

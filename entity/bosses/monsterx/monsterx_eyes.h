// MonsterX's eyes. BF_Boss_MonsterXEye is one of the two eyes its body spawns: what the player
// sees and hits in the fight. Until "show" it is not drawn and refuses hits; shown, it passes
// every hit to the body with its own direction as the side (0 left eye, 1 right eye) unless it is
// closed (closed from the end of a closing until the end of the next opening). The body drives
// its pictures with SetAction (the frame) and the commands "close_eyes", "open_eyes" and
// "laser_eyes" (a 156-frame charge ending in the flash animation).
//
// BF_MonsterXEye ("BF_monsterxeye") is the cut scenes' eye prop: "down" and "up" slide it 0.5 px
// a frame, "stop" halts it, "hide" and "show" switch its drawing, "reset_pos" puts it back where it
// was added. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

// Frames of the eye animations.
inline constexpr int kEyeFrameClosed = 0;
inline constexpr int kEyeFrameHalfOpen = 1;
inline constexpr int kEyeFrameOpen = 2;
inline constexpr int kEyeFrameChargeA = 6;
inline constexpr int kEyeFrameChargeB = 7;
inline constexpr int kEyeMoveFrames = 32;   // closing, opening and each of the first charge steps
inline constexpr int kEyeChargeHold = 60;   // the last charge step before the flash

class BF_Boss_MonsterXEye : public ActionEntity {
 public:
  enum EyeState : int { kIdle = 0, kClosing = 1, kCharge1 = 2, kCharge2 = 3, kCharge3 = 4,
                        kCharge4 = 5, kOpening = 6 };

  explicit BF_Boss_MonsterXEye(const std::shared_ptr<Entity>& body);

  void Update() override;
  void Command(const std::wstring& name, int value) override;
  // direction; box 8 inward and 40 outward (left eye: left 8, right 40), top 24, bottom 8;
  // frame := action; the eye animation of that side.
  void SetAction(int action, int direction) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int side,
                  float speed, float second, int& dealt) override;

  int eyeState = kIdle;
  bool shown = false;
  bool closed = false;

 private:
  void UseAnimation(const wchar_t* left, const wchar_t* right, bool animated);
};

class BF_MonsterXEye : public Entity {
 public:
  BF_MonsterXEye() { animationSpeed = 0.0f; }  // the frame is the one SetAction picks
  static std::shared_ptr<Entity> Create();

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int moveState = 0;  // 0 still, 1 sinking, 2 rising
  float homeX = 0.0f, homeY = 0.0f;
};

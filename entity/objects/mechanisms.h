// Props that event scripts stage small scenes with: the bar (opened, shaken, thrown so that it
// crashes down with a quake), the lock (solid until opened, then fading out over 60 frames), the
// cup (eases up 32 px when taken), the poker (collapses in a puff of smoke), the sunstone (slides
// in one of four directions with a rumble, through tiles) and the credits' closing picture
// (rises until "stop"). All group 0. Random draws come from the plug-in's rand().
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

// "BF_bar": direction 0 closed (collides with the map; states 0/1 rest, 10 shake, 20 throw),
// otherwise open (flickering, no collision). "throw" with value 0 throws a closed bar.
class BF_Bar : public Entity {
 public:
  BF_Bar();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int newDirection) override;

  int flickerTimer = 0;
  int barState = 0;
  int barCount = 0;
  float savedX = 0.0f;
};

// "BF_lock": SetAction(0, non-zero) opens it (picture 1, no longer blocking) and fades it out;
// the action counter is the fade timer (60) and the limit its length (60).
class BF_Lock : public ActionEntity {
 public:
  BF_Lock();
  void Update() override;
  void SetAction(int newAction, int newDirection) override;

  uint8_t opening = 0;
};

// "BF_cup": "get" (action 1) sets a target 32 px above where it is and eases toward it.
class BF_Cup : public Entity {
 public:
  BF_Cup();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int newDirection) override;

  int cupMode = 0;
  float targetY = 0.0f;
};

// "BF_poker": "normal", "stacked" picture 0; "collapsed" picture 1 and, on the next update, two
// smoke puffs and "BF_070_expl_small".
class BF_Poker : public Entity {
 public:
  BF_Poker();
  void Update() override;
  void Command(const std::wstring& name, int value) override;

  uint8_t burstPending = 0;
};

// "BF_sunstone": a 32 x 32 solid stone placed by the top-left of its four tiles; "up", "down",
// "left", "right" slide it 0.25 px a frame (each sets one velocity component), "normal" or
// "stop" halt it. While sliding, "BF_026_quake" on every eighth sliding frame of its life and a
// 20-frame camera quake every frame.
class BF_Sunstone : public Entity {
 public:
  BF_Sunstone();
  void OnAdded(std::weak_ptr<Entity> self) override;  // moved 8 px right and down
  void Update() override;
  void Command(const std::wstring& name, int value) override;

  int sunMode = 0;
  int rumbleCount = 0;
  float slideSpeed = 0.25f;
};

// "BF_credit_end": the picture "end" of the sheet "BF_Credit", over the stage, rising 0.46875 px
// a frame until "stop".
class BF_Credit_End : public Entity {
 public:
  BF_Credit_End();
  void Command(const std::wstring& name, int value) override;
};

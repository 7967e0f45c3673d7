// The objects that maps place for cut scenes and event scripts drive (all group 0):
//  - BF_SpeechBubble ("BF_speechbubble"): Command(text, _) makes `text` its animation.
//  - BF_Exclamation ("BF_exclamation"): shown over the stage for 30 updates, then removed.
//  - BF_Quake ("BF_quake"): shakes the camera (service slot 93, 10 frames, not strong) in every
//    update while it exists; nothing where the host lacks the service.
//  - BF_Credit_Line ("BF_credit_line"): a credits line (sheet "BF_Credit") that rises 0.46875 px
//    per update and removes itself in the first update that finds it above y = -32.
//    Command(text, _) names its animation, SetAction(action, _) its frame.
//  - BF_Credit_Ending ("BF_credit_ending"): the closing picture. It waits (SetAction's value),
//    takes the sheet "BF_Ending" in the update its wait runs out, then slides in at 8 px per
//    update, pauses, slides back and removes itself. Commands "set_moveIn", "set_pause",
//    "set_moveOut" set the three counts (defaults 30, 420, 30).
#pragma once

#include <memory>
#include <string>

#include "entity/framework/entity.h"

class BF_SpeechBubble : public Entity {
 public:
  BF_SpeechBubble();
  void Command(const std::wstring& name, int value) override;
};

class BF_Exclamation : public Entity {
 public:
  BF_Exclamation();
  void Update() override;

  int timer = 30;
};

class BF_Quake : public Entity {
 public:
  BF_Quake() = default;
  void Update() override;
};

class BF_Credit_Line : public Entity {
 public:
  BF_Credit_Line();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;
};

class BF_Credit_Ending : public Entity {
 public:
  BF_Credit_Ending();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int value) override;

  int wait = 0;
  int slideIn = 30;
  int pause = 420;
  int slideOut = 30;
};

std::shared_ptr<Entity> CreateSpeechBubble();
std::shared_ptr<Entity> CreateExclamation();
std::shared_ptr<Entity> CreateQuake();
std::shared_ptr<Entity> CreateCreditLine();
std::shared_ptr<Entity> CreateCreditEnding();

// The large teleporter: a solid base plate with an off and an on light, and a head that scripts
// switch between its off, empty, on and special looks. The on and special looks lift the head
// 64 or 96 px at once; in the special look it hums ("BF_dry", looped) and blows one rising
// hot-wind particle per update out of the place where it was added. The teleport itself is the
// map's event script. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/framework/looped_sound.h"

// "BF_teleporter_large_base": a 32-px plate from the position down 8 px, solid to everyone.
class BF_TeleporterLargeBase : public Entity {
 public:
  BF_TeleporterLargeBase();
  ~BF_TeleporterLargeBase() override;
  void Command(const std::wstring& name, int value) override;  // "light_off", "light_on"
  // Stores the direction; action 0 off, 1 on; other actions change only lightMode.
  void SetAction(int action, int newDirection) override;

  int lightMode = 0;
};

// "BF_teleporter_large_head": a 32 x 8 solid strip ending at the position. Its animation has
// three groups of four layers (on 0-3, empty 4-7, special 8-11), all hidden at construction.
class BF_TeleporterLargeHead : public Entity {
 public:
  BF_TeleporterLargeHead();
  ~BF_TeleporterLargeHead() override;  // the hum stops with the head
  void OnAdded(std::weak_ptr<Entity> self) override;  // states attached, baseY := y
  void Update() override;
  // "off", "empty", "on", "special" become SetAction 0 to 3 with the value as direction.
  void Command(const std::wstring& name, int value) override;
  // A direction other than 0 gives the on look whatever the action. On lifts the head 64 px,
  // special 96 px and (re)starts the hum. Unknown actions change only headMode.
  void SetAction(int action, int newDirection) override;

  EntityStateGravity gravity;
  EntityStateSplash splash;
  int headMode = 0;
  float baseY = 0.0f;
  LoopedSound hum;  // the "BF_dry" loop of the special look

 private:
  void ShowOnly(int firstLayer);  // shows layers first..first+3, hides the rest; -1 hides all
  void EmitHotWind();
};

// One rising hot-wind particle (group 3, not registered): an orange rectangle, half transparent
// at the bottom and clear at the top, 2 to 8 px wide and 8 to 32 px tall, rising 4 px per update.
// It ends when its lower edge touches something solid, or once it is wholly above the map's top
// edge (it only rises, so there it can touch nothing and is never seen).
class BF_TeleporterLargeHeadHotWind : public Entity {
 public:
  BF_TeleporterLargeHeadHotWind();  // draws halfWidth, then halfHeight
  void Update() override;

  float halfWidth;
  float halfHeight;
  float intensity = 1.0f;
};

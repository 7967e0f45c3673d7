// The cut-scene arowana: a big fish that scripts make swim, float, drift about a point, swim at
// a named target (straight on through it: it does not stop there), dash with a light trail,
// jump and leap with quake landings, lie fallen, sleep, play dead, wink and teleport out. Its
// face is chosen through animation layers; a dizzy effect floats beside it while shown and goes
// when it goes. Every command also turns it to the command's value (0 left, else right).
// "jump_to_water" and "big_jump" pass through tiles until they come down on ground; the fish never
// leaves the map's sides or bottom. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/framework/teleport_state.h"
#include "entity/objects/actor_kit.h"

// "BF_arowana_animate". Animations "ls_arowana_<pose>_l" / "_r" (swim, stand, fallen, jump,
// playdead); ten layers: the faces 0 to 6, 8 and 9 by faceMode, the ribbon 7.
class BF_ArowanaAni : public Entity {
 public:
  BF_ArowanaAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;
  void Remove() override;

  // Shows the ribbon and face layers and the dizzy effect as the fields say.
  void RefreshLayers();

  int currentAction = 0;
  int faceMode = 0;  // 0 plain, 1 (unused), 2 dizzy, 3 angry, 4 asleep, 5 teleporting
  float walkSpeed = 1.0f;
  float floatTargetX = 0.0f;
  float floatTargetY = 0.0f;
  ActorTargetName targetName;
  std::weak_ptr<Entity> target;
  EntityStateGravity gravity = MakeActorGravity();
  EntityStateSplash splash;
  std::weak_ptr<Entity> dizzy;
  std::weak_ptr<Entity> lightTail;  // the newest trail of "dash"
  bool dizzyShown = false;
  bool landingPending = false;
  bool ribbonShown = false;
  int blinkTimer = 0;
  int sleepTimer = 0;
  BF_QuoteTeleport teleport;

 private:
  float Sign() const { return direction != 0 ? 1.0f : -1.0f; }
  void Pose(const wchar_t* pose);
  void Quake();
  void Gravity();
  void Splash();
  void KeepInMap();
};

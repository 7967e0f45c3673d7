// Objects that make things happen in a room: the skullhead setter that keeps one skullhead in its
// area, the release setter that lets out a scripted number of entities one by one and reports
// when all are gone, the countdown that raises its death event a scripted number of frames later,
// the torch mechanism (a fireplace torch that burns 3 seconds after a hit, or for ever) and the
// torch trigger that starts its event once every torch mechanism of its layer burns at once.
// Death events ("tDeath") are raised by the host when such an object removes itself at life 0.
// All group 0; only the torch mechanism is drawn ("BF_BrackenfellMod"). Random draws from the
// plug-in's rand(). Thread: game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/entity.h"

// "BF_skullhead_setter": its area is 80 px on every side, or "left right top bottom" tiles from
// its arg; an area with a negative extent or without width or height is refused with one line
// on stderr and the 80 px kept. When no entity of type "BF_enemy_skullhead" touches the area and at least 30 frames
// have passed since it made one (at once the first time), it makes a skullhead at its centre
// with eight puffs at random points of the area.
class BF_SkullheadSetter : public Entity {
 public:
  BF_SkullheadSetter();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;

  std::vector<int> extents;
  int respawnTimer = 0;
};

// "BF_setnumnpc": "set_npc_type" makes the next command's name the type key to release;
// "set_npc_num" the number, "set_npc_interval" the frames between releases (the first after
// rand() % (interval + 1), computed wide; a negative interval gives a first delay of 0 and then
// no second release); "start" begins. Each release is created by key at the setter, facing as
// it does, as its child. Once nothing remains to release and every released entity is gone, it
// sets life 0 and removes itself (with none to release that happens at once).
class BF_SetNumNpc : public Entity {
 public:
  BF_SetNumNpc();
  void Update() override;
  void Command(const std::wstring& name, int value) override;

  std::vector<std::weak_ptr<Entity>> released;
  int remaining = 1;
  int spawnTimer = 0;
  int interval = 30;
  std::wstring npcType;
  uint8_t awaitingType = 0;
  uint8_t started = 0;
};

// "BF_countdown": "countdown" N (N >= 1) sets life 0 and removes it N frames later; 0 or less
// does nothing.
class BF_Countdown_Trigger : public Entity {
 public:
  BF_Countdown_Trigger();
  void Update() override;
  void Command(const std::wstring& name, int value) override;

  int countdown = 0;
};

// "BF_torch_mechanism": a torch prop 16 px below it and two fading lights on it (a light and a
// faint wash drawn as a picture), all its children. Facing left it is out until hit, then burns
// for 180 frames (a hit while it burns is refused: it does not extend the time); facing right it
// burns for ever. Removing it removes the torch; the lights stay. Commands are ignored.
class BF_Torch_Mechanism : public Entity {
 public:
  BF_Torch_Mechanism();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void Remove() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int a,
                  float b, float c, int& dealt) override;

  // Its children, filed in the layer, which owns them.
  std::weak_ptr<Entity> torch;
  std::weak_ptr<Entity> glow;
  std::weak_ptr<Entity> haze;
  int burnFrames = 180;
  int burnTimer = 0;

 private:
  void PlaceChildren();
};

// "BF_torch_trigger": in its first update lists the torch mechanisms of its layer; from then on,
// when it has an event name and the event queue exists, it queues its event with "tBoot" the
// first frame in which none of the listed mechanisms still present has run out (burnTimer 0).
// It fires once. A mechanism burning for ever keeps burnTimer 0, so it never fires beside one.
class BF_Torch_Trigger : public Entity {
 public:
  BF_Torch_Trigger() = default;
  void Update() override;

  uint8_t scanPending = 1;
  std::vector<std::weak_ptr<Entity>> mechanisms;
  uint8_t armed = 1;
};

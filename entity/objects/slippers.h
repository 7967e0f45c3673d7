// A cut-scene gag: a pair of slippers lying on the floor, and a slipper flying right at 4 px per
// frame through everything until a script says "hit": then it is knocked up and left at half
// gravity, colliding with the map, lands with a puff of smog and slides to a stop. Neither
// attacks nor takes damage. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// "BF_slippers": picture 1 for a direction other than 0, else 0 (the direction is not stored).
class BF_Slippers : public Entity {
 public:
  BF_Slippers();
  void SetAction(int action, int newDirection) override;
};

// "BF_slippers_atk": mode 0 flying, 1 knocked back, 2 dropped.
class BF_SlippersAtk : public Entity {
 public:
  BF_SlippersAtk();
  void OnAdded(std::weak_ptr<Entity> self) override;  // attaches gravity
  void Update() override;
  void Command(const std::wstring& name, int value) override;  // "hit" = SetAction(1, value)
  void SetAction(int action, int newDirection) override;

  int mode = 0;
  EntityStateGravity gravity;
};

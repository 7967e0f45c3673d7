// BF_MagicThunder ("BF_magicthunder"): a jagged bolt redrawn every update between two entities
// that event scripts name. It sits on the "from" entity; its 21 bolt points run from the from
// offset to the target's position plus the target offset, the 19 inner ones jittered by up to
// 8 px on each axis. Drawn as thick lines of width 2, pink when the direction is not 0, white
// otherwise. While either entity is missing the last bolt stays as it was.
//
// Commands: "set_from", "set_target" (the next command's text is the entity's name, see
// FindSceneTarget; a name not found empties the reference), "set_from_dxdy", "set_target_dxdy"
// (the next SetAction(action, value) sets that offset to (action, value)). SetAction without a
// pending offset changes nothing, the direction included.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entity/framework/entity.h"

class BF_MagicThunder : public Entity {
 public:
  BF_MagicThunder();

  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int value) override;

  // The entity a script names, as the thunder and the magic ball find it.
  std::shared_ptr<Entity> FindTarget(const std::wstring& name) const;

  std::weak_ptr<Entity> from;
  float fromDx = 0.0f, fromDy = 0.0f;
  std::weak_ptr<Entity> target;
  float targetDx = 0.0f, targetDy = 0.0f;
  uint8_t fromPending = 0;
  uint8_t fromOffsetPending = 0;
  uint8_t targetPending = 0;
  uint8_t targetOffsetPending = 0;
  std::vector<std::pair<float, float>> boltPoints;
};

std::shared_ptr<Entity> CreateMagicThunder();

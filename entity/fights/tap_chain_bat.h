// BF_AmChainBat: the chain bat the Tap sends at one player during its rock attack. It flies
// straight at its target (2.15625 px per frame, through solid entities, blocked by tiles); once
// both axes are within 4 px it binds the target: every frame the target's speed is zeroed, it is
// pinned to the bat's x and kept from rising above the bat, while the bat falls and drags it
// toward the strip x 616..624. "release", or the loss of its target, ends the bat with 4 smoke
// puffs and "BF_070_expl_small". The bat never attacks and refuses every hit (shots pass).
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_AmChainBat : public Entity {
 public:
  static constexpr float kSpeed = 2.15625f;
  static constexpr float kReach = 4.0f;
  static constexpr float kStripLeft = 616.0f;
  static constexpr float kStripRight = 624.0f;

  // A bat at (x, y) facing the target (right when x <= the target's x); not yet handed to the host.
  BF_AmChainBat(const std::shared_ptr<Entity>& target, float x, float y);
  // The bat, handed to the host as `parent`'s child; null when nothing was made.
  static std::shared_ptr<BF_AmChainBat> Spawn(const std::shared_ptr<Entity>& parent,
                                              const std::shared_ptr<Entity>& target, float x,
                                              float y);

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;  // "release"

  std::weak_ptr<Entity> bindTarget;
  EntityStateGravity gravity;
  bool bound = false;

 private:
  void Burst();
};

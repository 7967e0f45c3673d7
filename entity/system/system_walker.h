// "sys_walker": the plainest playable character, for sample maps and map tests until the real
// characters exist. It walks left and right (input bits 0x4 and 0x8, 1.5 pixels a step), jumps
// (0x40, only while standing, once per press, not while `jumpBlocked`), falls (0.25 pixels a
// step², at most 5), checks (0x10 sets checkActive while held), and collides with the tile map.
// Drawn with the "walk" animation of the sheet "sample".
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class WalkerEntity : public Entity {
 public:
  WalkerEntity();
  void Update() override;
};

std::shared_ptr<Entity> CreateWalkerEntity();

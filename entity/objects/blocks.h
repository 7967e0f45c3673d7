// Blocks that fall, press down or break: the fall block, the fortress blocks that scripts lower
// and players shoot apart, the press that drops onto what stands below it, and the bubble walls
// (one pops outside open water or when hit, the other only on a script's "break"). Sheet
// "BF_BrackenfellMod"; random draws from the plug-in's rand().
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// "BF_fallblock": 32 x 32 px, shifted onto its four tiles in its first update. Placed with "lr" 1
// it is a solid block that falls (1/8 px per frame per frame, at most 3.5) and lands once with a
// quake and puffs; with "lr" 0 it collides with nothing and falls through the map. "static"
// freezes it where it is, solid.
class BF_FallBlock : public Entity {
 public:
  BF_FallBlock();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  // The direction is not stored: it chooses whether the block is solid and collides.
  void SetAction(int action, int newDirection) override;

  EntityStateSplash splash;
  uint8_t falling = 1;
  uint8_t placePending = 1;
  uint8_t frozen = 0;
};

// "BF_fortblock" (32 x 32, shifted onto its four tiles when added; 2000 life, 1000 on the easier
// difficulty) and "BF_fortblock_small" (16 x 16 on its tile; 500, easier 250). Solid; "press"
// slides it down 0.25 px per frame with a rumble until it lands; "destroy" removes it with puffs;
// shots crack it (picture 0..4 by the life lost) and break it at life 0.
class BF_FortBlock : public Entity {
 public:
  BF_FortBlock();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;

  float pressSpeed = 0.25f;
  int tickCount = 0;
  uint8_t falling = 0;

 protected:
  BF_FortBlock(bool small);

 private:
  bool small_;
};

class BF_FortBlockSmall : public BF_FortBlock {
 public:
  BF_FortBlockSmall() : BF_FortBlock(true) {}
};

// "BF_press": in the enemy list so that its contact attack takes part in the hit exchange; it
// falls whenever nothing holds it, hurting (127) only what is below it while in the air, and
// lands with a quake and puffs when the fall lasted long enough for its second falling picture.
class BF_Press : public Entity {
 public:
  BF_Press();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& kind,
                 float& speed, float& second) override;

  EntityStateSplash splash;
  int pressState = 0;
  int animTick = 0;
};

// "BF_bubblewall": pops (127 damage to itself) on any update where the tile under its centre is
// not open water, and on any hit.
class BF_BubbleWall : public Entity {
 public:
  BF_BubbleWall();
  void Update() override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
};

// True for the tile attributes of open water a bubble wall lives in.
bool IsOpenWaterAttribute(int attribute);

// "BF_bubblewall_unbreakable": spends every shot (accepted, 0 dealt); "break" bursts it.
class BF_BubbleWallUnbreakable : public Entity {
 public:
  BF_BubbleWallUnbreakable();
  void Command(const std::wstring& name, int value) override;
  bool TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag, int kind,
                  float speed, float second, int& dealt) override;
};

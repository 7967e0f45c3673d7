// Pick-ups collected by touch (experience crystals and life hearts) and the drop functions with
// which enemies, bosses and breakable objects leave them behind. Both answer only playable
// characters (group 1) in IsCollectableBy; the collector recognises them by the type key in their
// placement name ("BF_exp", "BF_heart"), reads `exp` or `life` and removes them.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// Crystal sizes: experience, animation and hit-box extent on every side.
enum class CrystalSize { kSmall, kMedium, kLarge };

class BF_Exp : public Entity {
 public:
  BF_Exp();  // a small crystal of experience 1
  static std::shared_ptr<Entity> Create();
  void SetSize(CrystalSize size);

  void OnAdded(std::weak_ptr<Entity> self) override;  // attaches the splash state first
  // Normal fall: launched on the first step (frame, x speed, y speed, spin: four draws), gravity,
  // bounce with "BF_045_xp_bounce", speed limit. Falling variants push sideways instead. Spins
  // through frames 0..5, blinks from age 401 and ends after age 500 at frame 5, tick 2.
  void Update() override;
  void Command(const std::wstring& name, int value) override;  // "unlimit_speed"
  // direction := direction; a non-zero action counts as launched already.
  void SetAction(int action, int newDirection) override;
  bool IsCollectableBy(std::weak_ptr<Entity> toucher) override;

  EntityStateSplash splash;
  int started = 0;
  int spin = 0;  // 0 frames forward, 2 backward
  int tick = 0;
  int age = 0;
  uint8_t fallsLeft = 0;
  uint8_t fallsRight = 0;
  uint8_t speedLimit = 1;
};

class BF_Heart : public Entity {
 public:
  BF_Heart();  // a small heart of life 2
  static std::shared_ptr<Entity> Create();
  void SetLarge(bool isLarge);  // large: life 6

  // Floats where it was made (or falls sideways in the falling variants). While its direction is
  // 0 it alternates two frames, blinks from age 501, shows frame 2 from 548 and ends at 551; with
  // any other direction it stays until collected.
  void Update() override;
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;  // itself
  bool IsCollectableBy(std::weak_ptr<Entity> toucher) override;

  uint8_t large = 0;
  int started = 0;
  int tick = 0;
  int age = 0;
  uint8_t fallsLeft = 0;
  uint8_t fallsRight = 0;
};

// amount % 20 % 5 small, (amount % 20) / 5 medium and amount / 20 large crystals at (x, y),
// small ones first. Nothing for an amount of 0 or less.
void DropExp(const std::shared_ptr<Entity>& source, float x, float y, int amount);
void DropExpFallingLeft(const std::shared_ptr<Entity>& source, float x, float y, int amount);
void DropExpFallingRight(const std::shared_ptr<Entity>& source, float x, float y, int amount);
// One draw: four in five DropExp(amount); otherwise a heart (small up to 6, large from 7).
void DropPickup(const std::shared_ptr<Entity>& source, float x, float y, int amount);
void DropPickupFallingLeft(const std::shared_ptr<Entity>& source, float x, float y, int amount);
void DropPickupFallingRight(const std::shared_ptr<Entity>& source, float x, float y, int amount);

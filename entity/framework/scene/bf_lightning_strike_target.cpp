/*
 * Marks a spot, drops one lightning strike on it and then disappears, all timed by one update
 * counter. The strike is a separate entity with its own warning phase, so it runs on independently
 * of the marker's counter.
 */
#include "entity/framework/scene/bf_lightning_strike_target.h"

#include "entity/framework/entity_blocks.h"
#include "entity/framework/scene/bf_lightning_strike.h"
#include "entity/framework/scene/scene_host.h"

namespace {
constexpr int kStrikeAt = 20;
constexpr int kRemoveAfter = 40;
}  // namespace

BF_LightningStrikeTarget::BF_LightningStrikeTarget() : ActionEntity(kGroupObject) {
  sheet = L"BF_BrackenfellMod";
  animation = L"ls_lightningstrike_target";
}

std::shared_ptr<Entity> CreateLightningStrikeTarget() {
  return MakeEntity<BF_LightningStrikeTarget>();
}

void BF_LightningStrikeTarget::Update() {
  if (state == 0) {
    state = 1;
    PlaySceneSound(*this, L"BF_103_curly_charge_gun");
  }
  if (state != 1) return;
  ++counter;
  // Counter 1 gives frame 1, 2 and 3 give frame 0, 4 and 5 give frame 1 again.
  frame = ((counter / 2) & 1) ^ 1;  // blinks, frame 1 first
  // The test for equality makes this happen once, though the marker lives on for 21 more updates.
  if (counter == kStrikeAt) {
    std::shared_ptr<Entity> strike = BF_LightningStrike::Create();
    // The previous position is set as well, so the strike starts without any apparent movement.
    strike->x = strike->prevX = x;
    strike->y = strike->prevY = y;
    SpawnSceneChild(weakSelf.lock(), strike);
  }
  if (counter > kRemoveAfter) Remove();
}

void SpawnLightningStrikeTarget(const std::shared_ptr<Entity>& source, float x, float y) {
  if (!source) return;
  auto marker = MakeEntity<BF_LightningStrikeTarget>();
  marker->x = marker->prevX = x;
  marker->y = marker->prevY = y;
  SpawnSceneChild(source, marker);
}

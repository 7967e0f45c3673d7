// BF_MyFishAi ("BF_myfish_ai"): the partner AI of the swimming forms. It keeps the form near its
// leader (the form's follow target, else player 1) by swimming along the path-finding direction
// once the leader is more than 24 pixels aside or 16 pixels above or below, presses jump on every
// second frame while the way leads upward, and holds attack exactly while the leader does. Its
// icon is drawn at half opacity and hidden while the form is no player's.
// Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

class MyCharEntity;

class BF_MyFishAi : public Entity {
 public:
  BF_MyFishAi();
  ~BF_MyFishAi() override;

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Remove() override;
  // Kept for the shape all partner AIs share; this AI never fights.
  virtual bool FightStep();

  void SwimTowardLeader();

  std::weak_ptr<Entity> icon;
  int jumpCooldown = 0;  // 1 for the frame after a jump press

 private:
  std::shared_ptr<MyCharEntity> Character() const;
};

// A catchable fish for the fishing tests: exactly what a catcher may rely on of a fish. TryCatch
// answers with the fish (playing "BF_055_enemy_squeak2") unless it is already caught or its catch
// countdown runs; OnReleased frees it and, while its life is above 0, starts the 180-frame
// countdown, which its Update counts down. It takes any positive damage and never dies by itself.
#pragma once

#include <memory>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

class TestFish : public Entity {
 public:
  TestFish() : Entity(kGroupEnemy) {
    life = 30;
    maxLife = 100;
    catchDifficulty = 0.5f;
    collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  }
  void Update() override {
    if (countdown > 0) --countdown;
    Entity::Update();
  }
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity>) override {
    if (caught || countdown > 0) return nullptr;
    if (services != nullptr && services->PlaySoundByName != nullptr) {
      services->PlaySoundByName(L"BF_055_enemy_squeak2");
    }
    caught = true;
    return shared_from_this();
  }
  void OnReleased(std::weak_ptr<Entity>) override {
    caught = false;
    if (life > 0) countdown = 180;
  }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                  int& dealt) override {
    if (damage <= 0) return false;
    life -= damage;
    dealt = damage;
    return true;
  }

  bool caught = false;
  int countdown = 0;
};

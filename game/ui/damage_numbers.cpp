#include "game/ui/damage_numbers.h"

#include <algorithm>

void DamageNumbers::Add(int amount, float x, float y, int kind, std::weak_ptr<Entity> entity) {
  if (amount <= 0 || kind < 0 || kind > 3) return;
  std::vector<DamageNumber>& list = lists[size_t(kind <= 1 ? 0 : kind - 1)];
  if (auto owner = entity.lock()) {
    for (DamageNumber& n : list) {
      if (n.entity.lock() == owner) {
        n.amount += amount;
        n.timer = 0;
        return;
      }
    }
  }
  list.push_back({amount, x, y, 0, std::move(entity)});
}

void DamageNumbers::AddBubble(float x, float y, int a, int b, int c) {
  bubbles.push_back({x, y, x, y, a, b, c});
}

void DamageNumbers::Update() {
  for (auto& list : lists) {
    for (DamageNumber& n : list) ++n.timer;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const DamageNumber& n) { return n.timer >= kDamageNumberSteps; }),
               list.end());
  }
  for (CheckBubble& b : bubbles) {
    b.prevX = b.x;
    b.prevY = b.y;
    --b.a;
  }
  bubbles.erase(std::remove_if(bubbles.begin(), bubbles.end(),
                               [](const CheckBubble& b) { return b.a <= 0; }),
                bubbles.end());
}

void DamageNumbers::Clear() {
  for (auto& list : lists) list.clear();
  bubbles.clear();
}

void DamageNumbers::ServiceAdd(void* numbers, int amount, float x, float y, int kind,
                               std::weak_ptr<Entity> entity) {
  if (numbers == nullptr) return;
  static_cast<DamageNumbers*>(numbers)->Add(amount, x, y, kind, std::move(entity));
}

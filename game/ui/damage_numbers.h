// DamageNumbers: the numbers shown over entities (kinds 0 and 1 share the first list, kinds 2
// and 3 have one each) and the check bubbles of one running game.
// Thread: game thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

class Entity;
class MyDX11Renderer;
struct EntityView;

struct DamageNumber {
  int amount = 0;
  float x = 0.0f, y = 0.0f;
  int timer = 0;  // steps shown so far; the number ends at kDamageNumberSteps
  std::weak_ptr<Entity> entity;
};

struct CheckBubble {
  float x = 0.0f, y = 0.0f, prevX = 0.0f, prevY = 0.0f;
  int a = 0, b = 0, c = 0;
};

inline constexpr int kDamageNumberSteps = 60;

class DamageNumbers {
 public:
  void Init(MyDX11Renderer* renderer, const EntityView* view) {
    renderer_ = renderer;
    view_ = view;
  }
  // Nothing for an amount of 0 or less; a live number of the same entity in the kind's list
  // takes the amount and restarts; otherwise a new number at (x, y). Kinds outside 0..3 are
  // ignored.
  void Add(int amount, float x, float y, int kind, std::weak_ptr<Entity> entity);
  void AddBubble(float x, float y, int a, int b, int c);
  void Update();
  void Draw(float) {}
  void Clear();

  // Service slot 60 with the damage numbers as context word.
  static void ServiceAdd(void* numbers, int amount, float x, float y, int kind,
                         std::weak_ptr<Entity> entity);

  std::array<std::vector<DamageNumber>, 3> lists;
  std::vector<CheckBubble> bubbles;

 private:
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
};

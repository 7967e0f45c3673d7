// DamageNumbers: the small numbers that float above entities when they lose or gain life or
// collect experience, and the check marks that rise above a player whose check found nothing,
// of one running game.
//
// Kinds: 0 damage dealt to non-player entities, 1 damage taken by a player character (both in
// the first list, so they merge), 2 life restored (second list), 3 experience (third list); other
// kinds are ignored. A number stays opaque for 180 steps after its last addition and fades over
// the next 60; while its target lives it follows it, 16 px above the top of its hit box. A mark
// stays 80 steps, then rises 0.2 px a step for 80 more while fading.
// Units: map pixels; steps of 1/60 s. Targets are weak: a number never keeps an entity alive.
// Ownership: the renderer and the view are the game's. Thread: game thread only.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/render/picture_cache.h"
#include "engine/render/renderer_types.h"

class Entity;
class MyDX11Renderer;
struct EntityView;

struct DamageNumber {
  float x = 0.0f, y = 0.0f;          // the point above which the number is centred
  float prevX = 0.0f, prevY = 0.0f;  // position at the start of the step
  int32_t amount = 0;
  int32_t kind = 0;  // 0..3: the list and the colour row
  std::weak_ptr<Entity> target;
  int32_t showReset = 180;
  int32_t show = 180;  // steps left at full opacity
  int32_t fadeReset = 60;
  int32_t fade = 60;  // steps left of the fade-out
};

struct DamageMark {
  float x = 0.0f, y = 0.0f, prevX = 0.0f, prevY = 0.0f;
  int32_t riseStart = 80;  // below this many steps left the mark rises
  int32_t timer = 160;     // steps left
};

// One drawn cell on the sheet "dmgnum" (texels) and its place in the window.
struct DamageQuad {
  DrawRect source;
  DrawRect destination;
  uint32_t color = 0xffffffffu;
};

class DamageNumbers {
 public:
  // Also makes room for a fight's worth of numbers and marks, so the first ones allocate nothing.
  void Init(MyDX11Renderer* renderer, const EntityView* view);
  // Nothing for an amount of 0 or less or a kind outside 0..3. With a live target, the first
  // entry of the kind's list with that target takes the amount and restarts its opaque time;
  // otherwise a new entry at (x, y) is appended.
  void Add(int amount, float x, float y, int kind, std::weak_ptr<Entity> target);
  // A check mark at (x, y) (the player's x and y − 18).
  void AddMark(float x, float y);
  // One world step: follow, count down, drop what has ended.
  void Update();
  // One textured batch on "./data/sys/dmgnum.webp", positions interpolated by `alpha` (0..1).
  void Draw(float alpha);
  // The cells Draw shows: the lists first, second, third, each in order, then the marks.
  void Quads(float alpha, std::vector<DamageQuad>& out) const;
  // The game's reset: every list emptied.
  void Clear();

  // Service slot 60 with the damage numbers as context word (null: nothing is shown).
  static void ServiceAdd(void* numbers, int amount, float x, float y, int kind,
                         std::weak_ptr<Entity> entity);

  std::list<DamageNumber> first;   // kinds 0 and 1
  std::list<DamageNumber> second;  // kind 2
  std::list<DamageNumber> third;   // kind 3
  std::list<DamageMark> marks;

 private:
  std::list<DamageNumber>* ListOfKind(int kind);
  // Nodes of ended entries (their targets let go), reused by the next ones: a fight's numbers
  // come and go without allocating once as many have been shown at a time.
  std::list<DamageNumber> spareNumbers_;
  std::list<DamageMark> spareMarks_;
  MyDX11Renderer* renderer_ = nullptr;
  const EntityView* view_ = nullptr;
  PictureCache sheet_;
  std::vector<DamageQuad> quads_;  // kept between frames to draw without allocating
};

// Invisible emitters that maps place (waterfall, bubbles, fountains, sleep marks) and the
// particles they release. Emitters never remove themselves; they hand every particle to the game
// with themselves as parent, so the particle joins their layer. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/action_entity.h"
#include "entity/framework/entity.h"

// Drops a waterfall drop every period (10) steps. The ActionEntity counter is the timer, its
// limit the period. Group 0 (object).
class BF_PeWaterfallBase : public ActionEntity {
 public:
  BF_PeWaterfallBase();
  void Update() override;
  // "set_style" value: the frame of the drops made from now on. Other names are ignored.
  void Command(const std::wstring& name, int value) override;

  int style = 0;
};

// A waterfall drop: falls 1.59375 px per step; ignores the map for its first 12 steps, then ends
// 10 steps after it first stands on ground or touches water (it does not stop on the floor).
class BF_PeWaterfall : public Entity {
 public:
  BF_PeWaterfall();
  void Update() override;

  uint8_t landed = 0;
  int delay = 12;
  int landingCountdown = 10;
};

// Releases a bubble one step in 201 on average, at a random x (rand % 13 - 6) 7.5 px below it.
class BF_PeBubbleBase : public Entity {
 public:
  BF_PeBubbleBase();
  void Update() override;
};

// A bubble that plays up to its wait frame, waits, then rises ever faster; it ends once it leaves
// the water or the top of the map.
class BF_PeBubble : public Entity {
 public:
  // Draws the wait frame (rand % 4), the delay (rand % 41) and the rising limit, in this order.
  BF_PeBubble();
  void Update() override;
  // Action 1: the rebirth look (sprite layer 0 hidden, layer 1 shown). The direction is not kept.
  void SetAction(int action, int newDirection) override;
  // "rebirth_bubble": the same as action 1. Other names are ignored.
  void Command(const std::wstring& name, int value) override;

  int waitFrame = 0;
  int delay = 0;
  float risingLimit = 0.0f;
};

// Fountains: spray one and two drops alternately in three of every four steps while their
// direction is 0. Drop speeds: x drawn first, then y.
class BF_PeFountain : public Entity {
 public:
  BF_PeFountain();
  void Update() override;

  int tick = 0;
  int phase = 0;
  int count = 0;
};

class BF_PeRebirthFountain : public Entity {
 public:
  BF_PeRebirthFountain();
  void Update() override;

  int tick = 0;
  int phase = 0;
  int count = 0;
};

// Lets a "zzz" rise from its position every 101 steps.
class BF_PeZzzSetter : public Entity {
 public:
  BF_PeZzzSetter();
  void Update() override;
  // The step shared with sleeping characters: counter + 1; past 100 it restarts and a "zzz"
  // rises at the source's position.
  static void StepSleepMarks(Entity& source, int& counter);

  int counter = 0;
};

void SpawnWaterfallDrop(const std::shared_ptr<Entity>& source, float x, float y, int frame);

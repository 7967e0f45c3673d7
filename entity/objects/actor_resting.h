// The resting and working cut-scene actors: Colon, Mahin, Kazuma and Masro. They sit, lie,
// sleep (a sleep mark every 101 frames) or type at a computer (frames written by the actor:
// typing, a short pause, a long pause), on top of the actor kit's walk and blink (actor_kit.h).
// A pose that moves the actor ("lie", "sleep_on_bed", "sit_on_chair", Masro's "sleep") moves it
// again every time it is given. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/objects/actor_kit.h"

// The computer's held frames: phase 1 types (frames 0 and 1 every 3 frames) and may break off
// into a short pause (frame 1, 41 frames) or a long one (frame 2, 81 frames).
struct ActorTyping {
  int typingPhase = 0;
  int typingTimer = 0;
  int pauseTimer = 0;
  // One frame of it; `shiftOnce` moves the actor by (4, 16) when phase 0 starts the typing.
  void Step(Entity& e, bool shiftOnce);
};

// "BF_colon_animate". Commands "normal", "walk", "back", "lie", "sleep_on_bed", "sit",
// "sit_on_chair", "sleep" (actions 0, 1, 2, 3, 7, 5, 6, 8). Lying and sleeping hold it still
// with sleep marks, sitting holds it still and blinks. Actions of 200 and above are ignored.
class BF_ColonAni : public Entity {
 public:
  BF_ColonAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  ActorWalk walk;
  int zzzTimer = 0;
  EntityStateGravity gravity = MakeActorGravity();
};

// "BF_mahin_animate". Commands "normal", "walk", "back", "lie", "sleep", "pluck", "down", "sit",
// "sit_on_chair" (actions 0, 1, 2, 3, 4, 6, 7, 8, 9), "on_table" (6 px up), "cry" (the crying
// picture from frame `value`), "drawBefore". "down" knocks it over: it slides from 4 px a frame,
// slowing by 1/1.1 a frame until it stops exactly. Only standing and walking apply gravity.
class BF_MahinAni : public Entity {
 public:
  BF_MahinAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  ActorWalk walk;
  int zzzTimer = 0;
  EntityStateGravity gravity = MakeActorGravity();
};

// "BF_kazuma_animate". Commands "normal", "walk", "back", "computer", "dance" (actions 0 to 4).
// At the computer it types; dancing keeps its speed. It does not blink.
class BF_KazumaAni : public Entity {
 public:
  BF_KazumaAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  ActorWalk walk;
  ActorTyping typing;
  EntityStateGravity gravity = MakeActorGravity();
  EntityStateResist resist = MakeActorResist();
};

// "BF_masro_animate". Commands "computer" (0: types; the first time it moves (4, 16) once) and
// "sleep" (1: 9 px left and 6 up, sleep marks). No tiles, no gravity; it moves only by its speed.
class BF_MasroAni : public Entity {
 public:
  BF_MasroAni();
  static std::shared_ptr<Entity> Create();
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  ActorTyping typing;  // its pause timer also counts the sleep marks
  int currentAction = 0;
};

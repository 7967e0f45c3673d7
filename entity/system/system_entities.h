// The entity types the game itself needs that no content family builds. They live in their own
// small plug-in, BF_System, beside BF_Entity in the entity folder.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/entity.h"

// "null": stands for no entity. The creation fallback for unknown types; a player slot holding it
// counts as absent. It does nothing at all: no movement, no drawing, no contacts.
class NullEntity : public Entity {
 public:
  // Named for what it is, also when it stands in for a type that no plug-in knows: the game
  // treats a "null" entity as absent.
  NullEntity() { load.name = L"null"; }
  void Update() override {}
};

// "sys_playerindex": attached to a character (as its spawned child) when the character becomes a
// player; its direction word carries the player index, 0 or 1. It shows nothing and leaves its
// layer after its first step.
class PlayerIndexEntity : public Entity {
 public:
  PlayerIndexEntity() : Entity(kGroupEffect) {}
  void Update() override { Remove(); }
  int PlayerIndex() const { return direction; }
};

// "sys_keyboard": a player's keyboard entity. The game's input reader writes the player's input
// word into it every frame; screens and menus read it there. It neither moves nor draws.
class KeyboardEntity : public Entity {
 public:
  void Update() override {}
};

// "pe_splash", "pe_spray", "pe_blade": short one-shot effects created by key (water entry, water
// spray, a blade's hit). Each plays the animation of its key's name from "BF_BrackenfellMod" in
// place and removes itself when its time is up.
class OneShotEffect : public Entity {
 public:
  OneShotEffect(const wchar_t* animationName, int lifeSteps);
  void Update() override;

  int stepsLeft;
};

// Creators of the types above (for the plug-in's creator table).
std::shared_ptr<Entity> CreateNullEntity();
std::shared_ptr<Entity> CreatePlayerIndexEntity();
std::shared_ptr<Entity> CreateKeyboardEntity();
std::shared_ptr<Entity> CreateSplashEffect();
std::shared_ptr<Entity> CreateSprayEffect();
std::shared_ptr<Entity> CreateBladeEffect();

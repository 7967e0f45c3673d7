// The containers: a cage holding up to two occupants side by side and a fish tank holding one
// occupant that counts as being in water. The occupants are ordinary entities of any type key,
// created from the container's placement record ("arg", "arg2") when it is added and filed as
// its children; the container only keeps weak references, tests them before every use, places
// the live ones with itself every frame and hands them the scripts' commands. Both fall and
// slide as loose objects (gravity only, the standard tuning): on the ground a leftward slide
// stops at once and a rightward one halves each frame.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

// The frame both containers share: the fall and slide, then the occupants placed.
class BF_ContainerBase : public Entity {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override;  // attaches gravity
  void Update() override;

  EntityStateGravity gravity;

 protected:
  BF_ContainerBase(const wchar_t* animationName, float boxLeft, float boxTop, float boxRight,
                   float boxBottom);
  // A new occupant of type key `key` (nothing for an empty key or without the creation
  // service; `me` is the container itself), turned by the container's "lr" flag and filed as the container's child at
  // (x + dx, y + dy).
  std::shared_ptr<Entity> MakeOccupant(const std::shared_ptr<Entity>& me, const std::wstring& key,
                                       float dx, float dy);
  // Puts `occupant` at the container's position plus (dx, dy), its previous position the
  // container's previous one plus the same offset (so it is drawn where the container is drawn,
  // at every fraction of the frame), stopped, drawn first and standing.
  void Place(Entity& occupant, float dx, float dy) const;
  virtual void PlaceOccupants() = 0;
};

// "BF_cage" ("ls_cage"): the first occupant at the cage's position, the second 16 px right of
// it. SetAction selects which one (its direction: 0 the first, any other the second) gets the
// following commands; the action itself and the cage's own direction are left alone. The
// placement's own SetAction selects nothing: commands go to the first one until a script
// selects. A command to a missing or dead occupant is dropped. Remove removes both live
// occupants and the cage.
class BF_Cage : public BF_ContainerBase {
 public:
  static constexpr float kSecondOffset = 16.0f;

  BF_Cage();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;
  void Remove() override;

  std::weak_ptr<Entity> firstOccupant;
  std::weak_ptr<Entity> secondOccupant;
  int selectedOccupant = 0;

 protected:
  void PlaceOccupants() override;
};

// "BF_fishtank" ("ls_fishtank"): one occupant, the fish, created from "arg" and sent the
// optional start-up commands "arg2" and "arg3" (each with the tank's "lr" flag as value). It is
// placed by its own box (x = tank x + (left + right) / 2 + 4, y = tank y - (top + bottom) / 2
// - 4) and marked as in water. SetAction and every command but "clear" pass to the live fish
// unchanged; "clear" removes the fish and forgets it, so later commands are dropped.
class BF_FishTank : public BF_ContainerBase {
 public:
  BF_FishTank();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;
  void Remove() override;

  // The fish's offset from the tank by its box.
  static float FishOffsetX(const Entity& fish);
  static float FishOffsetY(const Entity& fish);

  std::weak_ptr<Entity> fish;

 protected:
  void PlaceOccupants() override;
};

// Operation bodies that several projectiles (and the puppy's bite) share unchanged: the contact
// attack that knocks the victim up and away from the way it faces, and the catch that hands the
// catcher the shot's owner instead of the shot. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

// The values of a shot's `GetAttack` with damage `damage`, in the order of Entity::GetAttack:
// knock-back angle 225 degrees when the victim faces right, 315 when it faces left (the angle is
// left as it was when the victim is gone), flag true, attack kind 0, knock-back speed 1.0, second
// value 2.0.
void ProjectileAttack(int damage, const std::weak_ptr<Entity>& victim, int& outDamage,
                      float& angle, bool& flag, int& kind, float& speed, float& second);

// A shot's `TryCatch`: the catcher gets the shot's owner (null when the owner is gone).
std::shared_ptr<Entity> CatchOwnerOf(const Entity& shot);

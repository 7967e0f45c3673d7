// The step of the empty bubble, which the soap bubbles take as their own Update: it sinks,
// bounces off what it touches, faces its way, and bursts when its lifetime runs out.
// Thread: game thread only.
#pragma once

#include "entity/framework/entity.h"

inline constexpr float kBubbleSink = 0.01953125f;  // added to vy every update

// vy += 0.01953125; a blocked left side makes vx positive, right negative, top makes vy
// positive, bottom negative (magnitudes kept); direction := 1 when vx >= 0, else 0; a positive
// `lifetime` counts down and, on reaching 0, the bubble calls its own TakeDamage with itself as
// attacker and damage 1; then ClearContacts, Entity::Update, Entity::CollideWithMap.
void StepPuuBubble(Entity& bubble, int& lifetime);

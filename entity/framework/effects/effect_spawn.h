// The common steps of every spawn and drop function: place a new effect or pick-up and hand it to
// the game through the source's SpawnEntity service with the source as parent, so that it inherits
// the source's service table, map layer, entity layer and tile-collision wiring and joins the
// source's layer at the end of the step.
//
// Every random draw of the effects comes from the plug-in's own rand() (win32::CrtRand); the order
// of the draws is part of the behaviour and is kept as each function's comment states.
// Thread: game thread only.
#pragma once

#include <memory>

class Entity;

// The sprite sheet the effects and pick-ups are drawn from.
inline constexpr const wchar_t* kBrackenfellSheet = L"BF_BrackenfellMod";

// Fixed-point speed unit of the random speeds: 1/512 pixel per step.
inline constexpr float kSpeedUnit = 0.001953125f;
inline constexpr float kEffectRadiansPerDegree = 0.017453292f;

// child's position := (x, y), then the source's SpawnEntity(source, child) (which calls
// Entity::OnAdded). Nothing happens when the source, the child or the service is missing.
void SpawnAt(const std::shared_ptr<Entity>& source, const std::shared_ptr<Entity>& child, float x,
             float y);
// The same without moving the child.
void SpawnChild(const std::shared_ptr<Entity>& source, const std::shared_ptr<Entity>& child);
// Requests a sound through the entity's own service table; nothing without one.
void PlayEntitySound(const Entity& entity, const wchar_t* name);

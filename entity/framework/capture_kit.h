// The capture kit: what every catcher shares when it holds another entity (the catch bubble of
// Jack's catcher shots, the trap cage, the rainbow bubble): the captive's settings saved at the
// capture and written back at the release, the disarming repeated every frame, the catch test,
// and SpawnSpray, the splash a popping bubble leaves.
//
// A captive keeps its own object; the captor only changes its attack, hit memory, re-arm period,
// draw pass and (for the cage) whether it skips the solid-entity pass, and holds it weakly.
// Randomness: the plug-in's rand() (win32::CrtRand). Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/framework/entity.h"

// While a captor holds an entity, no other catcher takes it.
inline constexpr int kHeldCatchImmunity = 2147483647;

// The captive's settings a captor changes, as they were before the capture.
struct CaptiveSettings {
  uint8_t attackArmed = 1;
  int hitMemoryFrames = -1;
  int attackRearmFrames = -1;
  uint8_t drawBefore = 0;
  uint8_t ignoreSolidEntities = 0;
};

// Reads the settings of `captive` that a capture changes.
CaptiveSettings SaveCaptiveSettings(const Entity& captive);

// The hold, repeated every frame: contact attack off, never re-armed, victims remembered for
// good, drawn in the first pass (behind its captor).
void DisarmCaptive(Entity& captive);

// Writes the saved settings back; `withSolids` also restores ignoreSolidEntities (the cage sets
// it while it holds). The catch immunity becomes `immunity`.
void RestoreCaptive(Entity& captive, const CaptiveSettings& saved, bool withSolids, int immunity);

// True when a catcher may take `candidate` now: it exists, is not uncatchable and its catch
// immunity has run out.
bool IsCatchableNow(const Entity* candidate);

// rand() % 5 + 2 entities of type key "pe_spray", each at (x + rand() % 17 - 8,
// y - 8 + rand() % 17 - 8) of `source`, added as its children. Nothing (and no draws) without a
// host that creates and spawns.
void SpawnSpray(Entity& source);

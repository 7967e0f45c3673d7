// The one way entity code calls its host. Every function checks the entity's service table, the
// slot it needs and, for a service that works on a context, that context word; when one of them
// is missing it does nothing and answers neutrally: no entity, an empty map, size 0, channel -1,
// nothing queued, no quake, no flash, no number. The editor's map canvas hands a sparse table,
// and an entity not yet added (placement's SetAction) has none at all; callers need no checks
// of their own.
//
// Ownership: entities are returned as shared pointers locked from the host's weak answers (held
// only for the caller's step); containers handed out stay the host's and are read in place.
// Thread: game thread (or the editor's UI thread) only.
#pragma once

#include <memory>

#include "entity/framework/global_entity_map.h"

class Entity;
struct EntityLayerMap;
struct PathCell;

// ---- Sounds (slots 0-2; no context) -----------------------------------------------------------

// Requests the sound-table sound `name` for this frame.
void HostPlaySound(const Entity& self, const wchar_t* name);
// Starts `name` looping; the channel, or -1 when nothing plays.
int HostPlaySoundLooped(const Entity& self, const wchar_t* name);
// Halts `channel`; nothing for a channel below 0.
void HostStopSoundChannel(const Entity& self, int channel);

// ---- Creation and spawning (slots 61, 62) -----------------------------------------------------

// A new entity of type key `key` from the loaded plug-ins (no position, layer or table yet).
std::shared_ptr<Entity> HostCreateByName(const Entity& self, const wchar_t* key);
// True when the host takes spawned children (callers skip making children nobody would take).
bool HostCanSpawn(const Entity& self);
// Hands `child` to the host with `parent` as parent (it takes the parent's table, map, layer and
// tile wiring; its OnAdded runs at once). False (the child dropped) without the parent, the
// child or the service.
bool HostSpawn(const std::shared_ptr<Entity>& parent, const std::shared_ptr<Entity>& child);

// ---- The entity manager (36-45), the map (48, 49) ---------------------------------------------

std::shared_ptr<Entity> HostPlayer1(const Entity& self);
// Player 2's character (slot 39).
std::shared_ptr<Entity> HostPlayer2(const Entity& self);
// The live-entity table; null without it.
const EntityLayerMap* HostEntityTable(const Entity& self);
bool HostIsPointInView(const Entity& self, float x, float y);
// The path record of the query cell (in 16-px cells) for reaching the target cell in the entity's
// layer; null without the service. Valid until the end of the current update.
const PathCell* HostPathCell(const Entity& self, float targetColumn, float targetRow,
                             float queryColumn, float queryRow);
// True when the straight line between the two cells (16-px cells) is open; false when a tile
// blocks it or without the service (nothing is seen).
bool HostSightIsClear(const Entity& self, float column0, float row0, float column1, float row1);
// The map's size in 16-px tiles; false (both 0) without the service.
bool HostMapSize(const Entity& self, int& widthTiles, int& heightTiles);

// ---- The running game (82-100, 102) -----------------------------------------------------------

// The game's global entities; an empty map (shared, never written) without the service.
const GlobalEntityMap& HostGlobalEntities(const Entity& self);
// The live global entity nearest to (x, y); the visible variant only through open tiles; the
// side variants only on the side `side` (0 left, 1 right).
std::shared_ptr<Entity> HostNearestGlobal(const Entity& self, float x, float y);
std::shared_ptr<Entity> HostNearestVisibleGlobal(const Entity& self, float x, float y);
std::shared_ptr<Entity> HostNearestGlobalOnSide(const Entity& self, float x, float y, int side);
std::shared_ptr<Entity> HostNearestVisibleGlobalOnSide(const Entity& self, float x, float y,
                                                       int side);
// The player whose check started the running event.
std::shared_ptr<Entity> HostEventPlayer(const Entity& self);
// Sets the camera's quake counter (strong: the large shake).
void HostQuake(const Entity& self, int frames, bool strong);
// The game's difficulty (0 the easier setting); `neutral` without the pointer.
int HostDifficulty(const Entity& self, int neutral = 1);
// True when the difficulty pointer is present and reads 0: the `easy` flag of the shots and
// bosses, read once when they are added.
bool HostIsEasy(const Entity& self);

// ---- Events, numbers, flash (59-60, 63-66, 109-110) -------------------------------------------

// Queues event `name` with trigger `trigger`; nothing for an empty name.
void HostQueueEvent(const Entity& self, const wchar_t* name, const wchar_t* trigger);
// Queues event `name` with trigger "tBoot" only where the room's script defines it.
void HostQueueEventIfDefined(const Entity& self, const wchar_t* name);
// Shows `amount` rising from (x, y) for `self`.
void HostDamageNumber(const Entity& self, int amount, float x, float y, int kind = 0);
// Starts a full-screen flash of `frames` frames.
void HostScreenFlash(const Entity& self, int frames);

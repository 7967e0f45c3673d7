// The map canvas's EngineServiceTable: the services the editor's preview entities may call. It
// fills exactly the slots the editor can serve and leaves every other slot null (entity code tests
// a slot before calling it), so preview entities raise no events and find no players, HUD, items,
// camera or saves:
//   0 PlaySoundByName     plays the sound-table file at once on a free channel, without queue or
//                         cool-down; nothing while the sound-silence flag is set (pre-steps)
//   1 PlaySoundLooped, 2 StopSoundChannel   as in the game
//   36 EntityResContext, 48 MapSizeContext  the canvas's entity manager
//   41-45                 the manager's entity table, view, mouse, view test and touch query
//   49 GetMapSize         the edited map's size through the manager
//   61 CreateEntityByName  CreatePreviewEntity (below): an unknown type asks nothing
//   62 SpawnEntity, 80 FindPathCell, 81 IsSightBlocked, 103 DecodeCompressedText
// Thread: the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/engine_service_table.h"

class EntityRes;
class Entity;

// Empties `table` and fills the editor's slots with `manager` as their context word.
void FillEditorServiceTable(EngineServiceTable& table, EntityRes& manager);

// Slot 0 of the editor's table.
void PlayEditorSound(const wchar_t* soundName);

// Told of every sound name slot 0 plays (not while silenced), before the sound table is asked;
// unset: nobody. For tests and traces.
void SetEditorSoundObserver(std::function<void(const std::wstring&)> observer);

// Slot 61 of the editor's table: a new entity of that type from the loaded plug-ins, never empty.
// A type no plug-in knows raises no box (the map editor names the unknown types itself, in one
// box per loaded map and in its caption): it is noted for TakeMissingEntityTypes and "null" is
// made instead. When no plug-in knows "null" either, the program ends with its box, as the game.
std::shared_ptr<Entity> CreatePreviewEntity(const wchar_t* typeName);
// The unknown type names met since the last call, each once, in the order first met.
std::vector<std::wstring> TakeMissingEntityTypes();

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
//   61 CreateEntityByName, 62 SpawnEntity, 80 FindPathCell, 81 IsSightBlocked,
//   103 DecodeCompressedText
// Thread: the user-interface thread.
#pragma once

#include <functional>
#include <string>

#include "entity/framework/engine_service_table.h"

class EntityRes;

// Empties `table` and fills the editor's slots with `manager` as their context word.
void FillEditorServiceTable(EngineServiceTable& table, EntityRes& manager);

// Slot 0 of the editor's table.
void PlayEditorSound(const wchar_t* soundName);

// Told of every sound name slot 0 plays (not while silenced), before the sound table is asked;
// unset: nobody. For tests and traces.
void SetEditorSoundObserver(std::function<void(const std::wstring&)> observer);

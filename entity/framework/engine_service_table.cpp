/*
 * Describes, clears, inspects and fills the table of pointers through which entities call their
 * host. A running game's table starts as a copy of the startup table and then receives that game's
 * context words, so several games can share the same functions while each passes its own objects
 * to them. The descriptive list and the raw slot reader both work by slot number and rely on the
 * layout that the header checks at compile time.
 */
#include "entity/framework/engine_service_table.h"

#include <cstring>

// Each row's first number repeats its position in the array, so a new row must keep both in step.
// The compiler rejects too many rows but fills missing ones with zeros and a null name, and it
// does not compare these names or flags with the table's fields. The 13 rows marked as context
// words are the ones MakeGameServiceTable writes. For example, row 48 is a context word and row 49
// is the function that takes it as its first argument.
const ServiceSlotInfo kServiceSlots[kServiceSlotCount] = {
    {0, "PlaySoundByName", false, true},
    {1, "PlaySoundLooped", false, true},
    {2, "StopSoundChannel", false, true},
    {3, "IsFullscreen", false, false},
    {4, "SetFullscreen", false, false},
    {5, "IsDebugInfoShown", false, false},
    {6, "SetDebugInfoShown", false, false},
    {7, "EnlargeWindow", false, false},
    {8, "ShrinkWindow", false, false},
    {9, "GetMusicVolume", false, false},
    {10, "SetMusicVolume", false, false},
    {11, "GetSoundVolume", false, false},
    {12, "SetSoundVolume", false, false},
    {13, "ReopenGameControllers", false, false},
    {14, "GetKeyName", false, false},
    {15, "GetControllerInputName", false, false},
    {16, "GetControllerName", false, false},
    {17, "ResetKeyboardState", false, false},
    {18, "GetPressedKey", false, false},
    {19, "GetPressedControllerInput", false, false},
    {20, "IsKeyDown", false, false},
    {21, "ResetPlayer1KeyboardBindings", false, false},
    {22, "ResetPlayer1ControllerBindings", false, false},
    {23, "ResetPlayer2KeyboardBindings", false, false},
    {24, "ResetPlayer2ControllerBindings", false, false},
    {25, "GetPlayer1KeyboardBindings", false, false},
    {26, "GetPlayer1ControllerBindings", false, false},
    {27, "GetPlayer2KeyboardBindings", false, false},
    {28, "GetPlayer2ControllerBindings", false, false},
    {29, "GetControllerForPlayer", false, false},
    {30, "IsPlayer1UsingController", false, false},
    {31, "IsPlayer2UsingController", false, false},
    {32, "SetPlayer1UsingController", false, false},
    {33, "SetPlayer2UsingController", false, false},
    {34, "LoadConfig", false, false},
    {35, "SaveConfig", false, false},
    {36, "EntityResContext", true, true},
    {37, "GetPlayer1Entity", false, true},
    {38, "GetPlayer1InputEntity", false, false},
    {39, "GetPlayer2Entity", false, true},
    {40, "GetPlayer2InputEntity", false, false},
    {41, "GetEntityTable", false, true},
    {42, "GetViewInfo", false, false},
    {43, "GetMouseWorldPosition", false, false},
    {44, "IsPointInView", false, true},
    {45, "QueryEntitiesTouching", false, true},
    {46, "LayerLookupContext", true, false},
    {47, "FindMapLayer", false, false},
    {48, "MapSizeContext", true, true},
    {49, "GetMapSize", false, true},
    {50, "StartNewGame", false, false},
    {51, "SelectSaveSlot", false, false},
    {52, "DeleteSaveSlot", false, false},
    {53, "ReadSaveSlotRoom", false, false},
    {54, "ReadSaveSlotDifficulty", false, false},
    {55, "SetSavedValue", false, true},
    {56, "GetSavedValue", false, true},
    {57, "ResumeFromPauseMenu", false, false},
    {58, "QuitToTitle", false, false},
    {59, "DamageNumberContext", true, true},
    {60, "AddDamageNumber", false, true},
    {61, "CreateEntityByName", false, true},
    {62, "SpawnEntity", false, true},
    {63, "EventRunnerContext", true, true},
    {64, "QueueEvent", false, true},
    {65, "IsPlayerInputLocked", false, true},
    {66, "HasQueuedEvents", false, true},
    {67, "GameUiContext", true, true},
    {68, "GetPlayerStatusPanel", false, true},
    {69, "PauseMusic", false, true},
    {70, "TakeScreenshot", false, false},
    {71, "QuitGame", false, false},
    {72, "GetLanguage", false, false},
    {73, "SetLanguage", false, false},
    {74, "ListLanguages", false, false},
    {75, "ReloadLanguageResources", false, false},
    {76, "SetLastPlaySlot", false, false},
    {77, "GetLastPlaySlot", false, false},
    {78, "FlagSetContext", true, true},
    {79, "SkipFlagSetContext", true, false},
    {80, "FindPathCell", false, true},
    {81, "IsSightBlocked", false, true},
    {82, "GameContext", true, true},
    {83, "SetPlayer1Entity", false, false},
    {84, "SetPlayer2Entity", false, false},
    {85, "RegisterGlobalEntity", false, false},
    {86, "FindGlobalEntity", false, false},
    {87, "GetGlobalEntityMap", false, true},
    {88, "GetPlayerIndex", false, true},
    {89, "FindNearestGlobalEntity", false, true},
    {90, "FindNearestGlobalEntityOnSide", false, true},
    {91, "FindNearestVisibleGlobalEntity", false, true},
    {92, "FindNearestVisibleGlobalEntityOnSide", false, true},
    {93, "SetCameraQuake", false, true},
    {94, "SetCameraFocus", false, false},
    {95, "ReleaseCameraFocus", false, false},
    {96, "IsBossLifeBarActive", false, true},
    {97, "GetEventPlayerEntity", false, true},
    {98, "GetItemCount", false, true},
    {99, "AddItem", false, false},
    {100, "RemoveItem", false, false},
    {101, "PlayerCountPointer", true, false},
    {102, "DifficultyPointer", true, true},
    {103, "DecodeCompressedText", false, false},
    {104, "SavePreviewContext", true, false},
    {105, "SetSavePreviewFlag", false, false},
    {106, "ClearSavePreviews", false, false},
    {107, "AddSavePreview", false, false},
    {108, "ResetSavePreviews", false, false},
    {109, "ScreenFlashContext", true, true},
    {110, "StartScreenFlash", false, true},
};

// Value-initialising the aggregate makes every function pointer and context word null, which is
// how callers recognise a service that is not offered.
void ClearServiceTable(EngineServiceTable& table) { table = EngineServiceTable{}; }

// An index outside 0 to 110 gives null, the same answer as an empty slot, so a caller that must
// tell them apart has to check the range itself.
const void* ServiceSlotValue(const EngineServiceTable& table, int index) {
  if (index < 0 || index >= kServiceSlotCount) return nullptr;
  const void* value = nullptr;
  // Copying the bytes avoids reading a function pointer through an unrelated pointer type, so one
  // path serves function slots and context words alike. With 8-byte pointers, index 62 reads from
  // byte 496, the SpawnEntity slot.
  std::memcpy(&value, reinterpret_cast<const char*>(&table) + index * sizeof(void*),
              sizeof(void*));
  return value;
}

// The copy holds bare pointers and takes no ownership, so whatever the words point to must outlive
// every use of the table. A new context word needs a field in ServiceContextWords and an
// assignment here; without the assignment the copy would keep the startup table's value.
void MakeGameServiceTable(EngineServiceTable& copy, const EngineServiceTable& startup,
                          const ServiceContextWords& words) {
  // The whole-table copy has to come first, since it would overwrite any context word already set.
  // A null in words also replaces the startup value.
  copy = startup;
  copy.EntityResContext = words.entityRes;
  // The layer lookup and the map size functions each read their own context slot, so both slots
  // must receive the same map.
  copy.LayerLookupContext = words.gameMap;
  copy.MapSizeContext = words.gameMap;
  copy.DamageNumberContext = words.damageNumbers;
  copy.EventRunnerContext = words.eventRunner;
  copy.GameUiContext = words.gameUi;
  copy.FlagSetContext = words.flagSet;
  copy.SkipFlagSetContext = words.skipFlagSet;
  copy.GameContext = words.game;
  // The count and the difficulty go in as addresses, not values, so readers see later changes
  // without the table being rebuilt.
  copy.PlayerCountPointer = words.playerCount;
  copy.DifficultyPointer = words.difficulty;
  copy.SavePreviewContext = words.savePreview;
  copy.ScreenFlashContext = words.screenFlash;
}

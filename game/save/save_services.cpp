/*
 * Connects the save functions to the engine service table, whose callers pass raw pointers. The
 * slot-file wrappers here stop a null name before it would be turned into a string view, which
 * must not be built from null; the saved-value and preview functions check their own pointers and
 * are installed directly.
 */
#include "game/save/save_services.h"

#include "entity/framework/engine_service_table.h"
#include "game/save/save_slot_preview.h"
#include "game/save/save_slots.h"
#include "game/save/saved_value_store.h"

namespace shell {

namespace {

int DeleteSaveSlotService(const wchar_t* slotName) {
  return slotName != nullptr ? DeleteSaveSlotFile(slotName) : -1;
}

// No status comes back: `out` simply keeps its earlier text when the slot yields no room.
void ReadSaveSlotRoomService(std::wstring* out, const wchar_t* slotName) {
  if (out != nullptr && slotName != nullptr) ReadSaveSlotRoom(*out, slotName);
}

int ReadSaveSlotDifficultyService(const wchar_t* slotName) {
  return slotName != nullptr ? ReadSaveSlotDifficulty(slotName) : -1;
}

}  // namespace

void InstallSaveServices(EngineServiceTable& t) {
  t.DeleteSaveSlot = DeleteSaveSlotService;
  t.ReadSaveSlotRoom = ReadSaveSlotRoomService;
  t.ReadSaveSlotDifficulty = ReadSaveSlotDifficultyService;
  t.SetSavedValue = SetSavedValueService;
  t.GetSavedValue = GetSavedValueService;
  t.SetSavePreviewFlag = SaveSlotPreview::ServiceSetFlag;
  t.ClearSavePreviews = SaveSlotPreview::ServiceClear;
  t.AddSavePreview = SaveSlotPreview::ServiceAdd;
  t.ResetSavePreviews = SaveSlotPreview::ServiceReset;
}

}  // namespace shell

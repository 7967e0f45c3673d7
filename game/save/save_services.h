// The save services of the engine service table: deleting a slot, reading a slot's room and
// difficulty, the saved-value store and the save-slot previews. The previews' context word is set
// by each running game to its own SaveSlotPreview.
// Thread: game thread only.
#pragma once

struct EngineServiceTable;

namespace shell {

void InstallSaveServices(EngineServiceTable& table);

}  // namespace shell

// Saves: a packed save read from a slot as "continue" and the slot list read it; a save that
// reads whole writes back to a text that reads again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/save/save_document.h"
#include "game/save/save_slots.h"
#include "tests/fuzz/fuzz_support.h"

TAZZO_FUZZ_PACKED_INPUTS(32 * 1024)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteScratchFile("data/save/fuzz.sav", data, size);
  fuzz::InScratchFolder([] {
    std::string text, error;
    if (shell::ReadSaveSlot(L"fuzz", text, &error) != shell::SaveReadStatus::Ok) return;
    shell::ReadSaveSlotRecord(L"fuzz");
    std::array<shell::SaveSlotHalf, 2> halves;
    shell::ParseSaveSlot(text, halves);
    int difficulty = 0;
    shell::ParseSaveDifficulty(text, difficulty);
    std::wstring room;
    shell::ParseSaveRoom(text, room);
    shell::SaveDocument doc;
    if (!shell::ParseSaveDocument(text, doc, &error)) return;
    std::string written;
    if (!shell::WriteSaveDocument(doc, written, &error)) return;
    shell::SaveDocument again;
    if (!shell::ParseSaveDocument(written, again, &error)) fuzz::Fail("a written save does not read");
  });
  return 0;
}

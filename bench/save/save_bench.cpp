// Saves: writing and reading a large save document, and the per-frame save-slot preview once its
// slots are cached (no file access).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "entity/framework/entity.h"
#include "game/save/save_document.h"
#include "game/save/save_slot_preview.h"
#include "game/save/save_slots.h"

namespace {

// A late-game save: 60 flags, a full item grid, 40 player-list entities and 300 saved objects.
shell::SaveDocument LargeDocument() {
  // Builds the same document on every call, so runs of the write and parse benchmarks work on
  // equal input.
  shell::SaveDocument doc;
  doc.room = L"Village";
  for (int i = 0; i < 60; ++i) doc.flags.push_back(L"flag" + std::to_wstring(i));
  for (int i = 0; i < 27; ++i) doc.items.push_back({L"BF_Item_" + std::to_wstring(i), i + 1});
  for (int i = 0; i < 40; ++i) {
    shell::SavedGlobalEntity e{L"BF_pet", L"BF_pet_" + std::to_wstring(i), L"", {}};
    // The entity's section is keyed by its own eid, and must be filled before the move below
    // empties e.
    e.sections[e.eid] = {{L"x", L"12.000000"}, {L"y", L"40.000000"}, {L"lr", L"1"}};
    doc.globalEntities.push_back(std::move(e));
  }
  for (int i = 0; i < 300; ++i) {
    // Each key is distinct; a repeated one would overwrite its section and leave fewer than 300.
    doc.entitySections[L"object" + std::to_wstring(i)] = {{L"open", L"1"}, {L"x", L"3.5"}};
  }
  return doc;
}

void BM_WriteSaveDocument(benchmark::State& state) {
  const shell::SaveDocument doc = LargeDocument();
  std::string text;
  for (auto _ : state) {
    shell::WriteSaveDocument(doc, text);
    benchmark::DoNotOptimize(text.data());
  }
  // Uses the length left by the last pass, which fits them all because doc never changes and as
  // long as each write replaces the text.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_WriteSaveDocument);

void BM_ParseSaveDocument(benchmark::State& state) {
  std::string text;
  shell::WriteSaveDocument(LargeDocument(), text);
  for (auto _ : state) {
    // A fresh document per pass keeps earlier results out of the parse; building and destroying it
    // is part of the time.
    shell::SaveDocument doc;
    benchmark::DoNotOptimize(shell::ParseSaveDocument(text, doc));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseSaveDocument);

// A slot screen of 12 slots, 6 with saves, after the first frame has read them.
void BM_PreviewUpdateCached(benchmark::State& state) {
  namespace fs = std::filesystem;
  // The process id keeps benchmark processes running at the same time out of each other's folders.
  const fs::path folder = fs::temp_directory_path() / ("tazzo_bench_saves_" + std::to_string(::getpid()));
  std::string text;
  shell::SaveDocument doc = LargeDocument();
  doc.slot[0].sheet = L"BF_Curly";
  shell::WriteSaveDocument(doc, text);
  // Fills slot0 to slot5 with the same text; slot6 to slot11, added below, have no file here.
  for (int i = 0; i < 6; ++i) shell::WriteSaveSlot(L"slot" + std::to_wstring(i), text, folder.wstring());
  shell::SaveSlotPreview preview;
  preview.folder = folder.wstring();
  std::vector<std::shared_ptr<Entity>> entities;
  for (int i = 0; i < 12; ++i) {
    entities.push_back(std::make_shared<Entity>());
    entities.push_back(std::make_shared<Entity>());
    // Passes the two entities just pushed: for i = 3 the list holds 8, so they are indices 6 and
    // 7. The vector keeps them alive throughout the loop.
    preview.AddEntry(entities[entities.size() - 2], entities.back(), L"slot" + std::to_wstring(i));
  }
  // Without this untimed call the first timed pass would include the file reads.
  preview.Update();
  for (auto _ : state) preview.Update();
  // The library may call this function several times to settle the iteration count, so each call
  // writes its folder and removes it.
  fs::remove_all(folder);
}
BENCHMARK(BM_PreviewUpdateCached);

}  // namespace

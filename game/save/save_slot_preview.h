// The save-slot previews of one running game: a slot screen registers pairs of entities as the
// two player pictures of a slot, and every frame (Update, called from drawing) they are dressed in
// the pictures stored in that slot's save. Slot files are read once and cached until Reset.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "entity/framework/global_entity_map.h"
#include "game/save/save_slots.h"

class Entity;

namespace shell {

class SaveSlotPreview {
 public:
  void AddEntry(std::weak_ptr<Entity> player1, std::weak_ptr<Entity> player2,
                std::wstring slotName);
  // Empties the entries; the cache stays.
  void Clear() { entries_.clear(); }
  // Empties the entries and the cache, so the next frames read the slot files again.
  void Reset();
  void Update();
  void SetFlag(bool on) { flag_ = on ? 1 : 0; }

  size_t EntryCount() const { return entries_.size(); }
  size_t CachedSlotCount() const { return cache_.size(); }
  // Where slot files are read from (tests point it at a folder of their own).
  std::wstring folder = kSaveFolder;

  // Service slots with a SaveSlotPreview as their context word.
  static void ServiceSetFlag(void* preview, bool on);
  static void ServiceClear(void* preview);
  static void ServiceAdd(void* preview, const wchar_t* slotName, std::weak_ptr<Entity> player1,
                         std::weak_ptr<Entity> player2);
  static void ServiceReset(void* preview);

 private:
  struct Entry {
    std::weak_ptr<Entity> player1;
    std::weak_ptr<Entity> player2;
    std::wstring slotName;
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::wstring, SaveSlotRecord, WideStringHash> cache_;
  uint8_t flag_ = 0;
};

}  // namespace shell

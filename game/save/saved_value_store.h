// The process-wide store through which entities keep their own values in a save (service slots
// SetSavedValue / GetSavedValue): section → key → value, all wide text. The game empties it before
// it asks an entity or a group of entities to save or load, and fills it from the save before a
// load; between saves nobody reads it.
// Thread: game thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "entity/framework/global_entity_map.h"
#include "game/save/save_document.h"

namespace shell {

class SavedValueStore {
 public:
  using Values = std::unordered_map<std::wstring, std::wstring, WideStringHash>;
  using Sections = std::unordered_map<std::wstring, Values, WideStringHash>;

  static SavedValueStore& Instance();

  void Clear() { sections_.clear(); }
  // Creates the section when missing; replaces an earlier value of the key.
  void Set(const std::wstring& section, const std::wstring& key, const std::wstring& value);
  // The stored text, or `fallback` itself when the section or the key is missing. The pointer
  // stays valid until the store changes.
  const wchar_t* Get(const std::wstring& section, const std::wstring& key,
                     const wchar_t* fallback) const;

  // The store's content as a save writes it (sections and keys in name order), and back.
  SavedSections Snapshot() const;
  void Fill(const SavedSections& sections);
  bool Empty() const { return sections_.empty(); }

 private:
  Sections sections_;
};

// The service-slot bodies (null section or key: nothing stored, the fallback returned).
void SetSavedValueService(const wchar_t* section, const wchar_t* key, const wchar_t* value);
const wchar_t* GetSavedValueService(const wchar_t* section, const wchar_t* key,
                                    const wchar_t* fallback);

}  // namespace shell

// Save slots: one packed save per slot, "./data/save/<slot name>.sav".
//
// Slot names come from menus and scripts, so a name becomes a path only when it is a plain file
// name: not empty, no "/" or "\", no "..", no control characters, at most kMaxSaveSlotNameBytes
// bytes of UTF-8. A refused name never touches a file; writing and deleting show the save failure
// box for it, the readers treat it as a slot without a file.
// Thread: game thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/save/save_document.h"

class Entity;

namespace shell {

inline constexpr wchar_t kSaveFolder[] = L"./data/save";
inline constexpr size_t kMaxSaveSlotNameBytes = 200;

// Why the name is refused (for messages); empty for a good name.
std::string SaveSlotNameProblem(std::wstring_view slot);
// "<folder>/<slot>.sav", or nothing for a refused name.
std::optional<std::wstring> SaveSlotPath(std::wstring_view slot,
                                         std::wstring_view folder = kSaveFolder);

// Writes a save's XML text into the slot (creating the folder), replacing the old file only once
// the new one is complete. On failure, or for a refused name, shows "保存游戏到本地目录%s失败"
// (caption "文件写入失败") and returns false; play goes on. Temporary files of the slot that an
// earlier save left behind (killed while writing) are removed first.
bool WriteSaveSlot(std::wstring_view slot, std::string_view utf8Xml,
                   std::wstring_view folder = kSaveFolder);

// Removes the complete or partial temporaries "<name>.sav.tmp-XXXXXX" that saves into the folder
// left when the program ended while writing them (the game's start does this for the slots and
// the best-time record); nothing else of the folder is touched, nor a temporary a save writing
// at this moment (in another game) holds.
void RemoveStaleSaveTemporaries(std::wstring_view folder = kSaveFolder);

enum class SaveReadStatus {
  Ok,
  Missing,  // no such file (or a refused name): nothing to load
  Damaged,  // the file exists but does not unpack; `error` says why
};
SaveReadStatus ReadSaveSlot(std::wstring_view slot, std::string& utf8Xml,
                            std::string* error = nullptr, std::wstring_view folder = kSaveFolder);

// Deletes the slot's file; 0 on success, -1 when it could not be deleted or the name is refused.
int DeleteSaveSlotFile(std::wstring_view slot, std::wstring_view folder = kSaveFolder);

// The pictures and panel values of a slot, as the slot list shows them.
struct SaveSlotRecord {
  std::array<SaveSlotHalf, 2> halves;
  bool missing = true;  // no file, unreadable, or no Slot element
};
SaveSlotRecord ReadSaveSlotRecord(std::wstring_view slot, std::wstring_view folder = kSaveFolder);

// The save's difficulty: -1 without a readable file or without an Option element, 0 when Option
// has no difficulty.
int ReadSaveSlotDifficulty(std::wstring_view slot, std::wstring_view folder = kSaveFolder);

// Whether "continue" has something to take from the slot: a save with a difficulty of 0 or more,
// or a file that does not read (its refusal names it). No file, and a readable save the slot list
// reads as none (no Option, a difficulty below 0), hold nothing.
bool SlotHoldsSave(std::wstring_view slot, std::wstring_view folder = kSaveFolder);

// The map file name the save was made in; false without a readable file or Room element.
bool ReadSaveSlotMapName(std::wstring_view slot, std::wstring& mapName,
                         std::wstring_view folder = kSaveFolder);
// The display name of that room: the map is loaded without scripts and its room name taken (the
// MapName when no room name is registered). `out` is unchanged when the save names no room.
void ReadSaveSlotRoom(std::wstring& out, std::wstring_view slot,
                      std::wstring_view folder = kSaveFolder);

// Dresses the two entities in the record's pictures (empty pictures for a missing record).
// Entities that no longer exist are skipped.
void ApplySaveSlotRecord(const std::weak_ptr<Entity>& player1, const std::weak_ptr<Entity>& player2,
                         const SaveSlotRecord& record);

}  // namespace shell

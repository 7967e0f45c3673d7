/*
 * Maps slot names to packed save files and gets values back out of them. Reading, writing and
 * deleting all pass through SaveSlotPath first, so the name rules are kept in one place.
 * ReadSaveSlot unpacks the XML text, and the functions for pictures, difficulty and map name each
 * parse only the element they need from it. Nothing is cached here: each call reads the file anew,
 * and callers that ask every frame must keep the result.
 */
#include "game/save/save_slots.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/resource/packed_data.h"
#include "engine/world/game_map.h"
#include "entity/framework/entity.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace shell {

namespace {

void ShowSaveFailure(std::wstring_view shownPath) {
  win32::ShowMessageBox(win32::FormatWide(L"保存游戏到本地目录%ls失败",
                                          std::wstring(shownPath).c_str()),
                        L"文件写入失败", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

// Text for the message box only. It also serves names SaveSlotPath refused, so the result must not
// be used to open a file.
std::wstring ShownSlotPath(std::wstring_view slot, std::wstring_view folder) {
  return std::wstring(folder) + L"/" + std::wstring(slot) + L".sav";
}

// The slot's save text, or false (missing, refused or damaged) without any message.
bool ReadSlotText(std::wstring_view slot, std::wstring_view folder, std::string& text) {
  return ReadSaveSlot(slot, text, nullptr, folder) == SaveReadStatus::Ok;
}

// Removes the temporaries "<slot>.sav.tmp-XXXXXX" a save left when the program was killed while
// writing it (win32::WriteFileReplacing names them so), of every slot when `slot` is empty;
// nothing else of the folder is touched, nor the temporary of a save being written at this moment
// (by another game in the same folder).
void RemoveStaleSlotTemporaries(std::wstring_view slot, std::wstring_view folder) {
  namespace fs = std::filesystem;
  const std::string marker = ".sav.tmp-";
  const std::string prefix = win32::WideToUtf8(slot) + marker;
  constexpr size_t kUniqueLength = 6;
  std::error_code ec;
  // Errors go to `ec` instead of being thrown: a folder that cannot be listed skips the loop, and
  // an error while advancing ends it, leaving the remaining temporaries for a later call.
  fs::directory_iterator it(fs::path(win32::NativePath(folder)), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The exact length matters as much as the text. For slot "a" the prefix "a.sav.tmp-" has 10
    // characters, so only 16-character names match. Without a slot, the 9-character marker must
    // stand right before the last 6 characters with at least one character ahead of it:
    // "a.sav.tmp-AbC123" has it at position 1 and matches, while "a.sav" is left alone.
    const bool stale =
        slot.empty() ? name.size() > marker.size() + kUniqueLength &&
                           name.compare(name.size() - kUniqueLength - marker.size(), marker.size(),
                                        marker) == 0
                     : name.size() == prefix.size() + kUniqueLength &&
                           name.compare(0, prefix.size(), prefix) == 0;
    if (stale) win32::RemoveUnheldTemporary(win32::Utf8ToWide(it->path().string()));
  }
}

}  // namespace

void RemoveStaleSaveTemporaries(std::wstring_view folder) {
  RemoveStaleSlotTemporaries(L"", folder);
}

std::string SaveSlotNameProblem(std::wstring_view slot) {
  if (slot.empty()) return "the slot name is empty";
  if (slot.find(L"..") != std::wstring_view::npos) return "the slot name contains \"..\"";
  for (wchar_t c : slot) {
    if (c == L'/' || c == L'\\') return "the slot name contains a path separator";
    if (c < 0x20 || c == 0x7F) return "the slot name contains a control character";
  }
  // The limit counts UTF-8 bytes, not characters: 66 characters of three bytes each make 198 and
  // pass, 67 make 201 and are refused.
  if (win32::WideToUtf8(slot).size() > kMaxSaveSlotNameBytes) {
    return "the slot name is longer than " + std::to_string(kMaxSaveSlotNameBytes) + " bytes";
  }
  return std::string();
}

std::optional<std::wstring> SaveSlotPath(std::wstring_view slot, std::wstring_view folder) {
  if (!SaveSlotNameProblem(slot).empty()) return std::nullopt;
  // Paths are built from UTF-8 bytes: the wide constructors convert by the C locale and would
  // throw on any non-ASCII name.
  namespace fs = std::filesystem;
  const std::string fileName = win32::WideToUtf8(slot) + ".sav";
  const fs::path base(win32::NativePath(folder));
  const fs::path file = base / fs::path(fileName);
  // The checks above make this hold; the path itself is the last word.
  if (file.parent_path() != base || file.filename().string() != fileName) return std::nullopt;
  return win32::Utf8ToWide(file.generic_string());
}

bool WriteSaveSlot(std::wstring_view slot, std::string_view utf8Xml, std::wstring_view folder) {
  // The name is checked before the folder is created or swept, so a refused name leaves the disk
  // as it was.
  const std::optional<std::wstring> path = SaveSlotPath(slot, folder);
  if (!path) {
    std::fprintf(stderr, "save refused: %s\n", SaveSlotNameProblem(slot).c_str());
    ShowSaveFailure(ShownSlotPath(slot, folder));
    return false;
  }
  win32::CreateDirectories(folder);
  RemoveStaleSlotTemporaries(slot, folder);
  std::string error;
  if (PackedSaveFile::Write(*path, utf8Xml, &error) == PackedStatus::Ok) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  ShowSaveFailure(*path);
  return false;
}

SaveReadStatus ReadSaveSlot(std::wstring_view slot, std::string& utf8Xml, std::string* error,
                            std::wstring_view folder) {
  const std::optional<std::wstring> path = SaveSlotPath(slot, folder);
  if (!path) {
    // A refused name sets `error` while a file that is not there leaves it untouched, which lets a
    // caller tell the two Missing cases apart.
    if (error != nullptr) *error = SaveSlotNameProblem(slot);
    return SaveReadStatus::Missing;
  }
  std::string message;
  switch (PackedSaveFile::Read(*path, utf8Xml, &message)) {
    case PackedStatus::Ok:
      return SaveReadStatus::Ok;
    case PackedStatus::NotFound:
      return SaveReadStatus::Missing;
    // Every status other than Ok and NotFound counts as damaged, including any added to
    // PackedStatus later.
    default:
      if (error != nullptr) *error = message;
      return SaveReadStatus::Damaged;
  }
}

int DeleteSaveSlotFile(std::wstring_view slot, std::wstring_view folder) {
  const std::optional<std::wstring> path = SaveSlotPath(slot, folder);
  if (!path) {
    std::fprintf(stderr, "delete refused: %s\n", SaveSlotNameProblem(slot).c_str());
    ShowSaveFailure(ShownSlotPath(slot, folder));
    return -1;
  }
  // std::remove also fails when there is no such file, so deleting an empty slot gives -1, but
  // without the message box a refused name gets.
  return std::remove(win32::NativePath(*path).c_str()) == 0 ? 0 : -1;
}

SaveSlotRecord ReadSaveSlotRecord(std::wstring_view slot, std::wstring_view folder) {
  SaveSlotRecord record;
  std::string text;
  if (!ReadSlotText(slot, folder, text)) return record;
  if (!ParseSaveSlot(text, record.halves)) {
    // Resets both halves so that a record marked missing holds default values, whatever the parser
    // did before it gave up.
    record.halves = {};
    return record;
  }
  record.missing = false;
  return record;
}

int ReadSaveSlotDifficulty(std::wstring_view slot, std::wstring_view folder) {
  std::string text;
  int difficulty = 0;
  if (!ReadSlotText(slot, folder, text) || !ParseSaveDifficulty(text, difficulty)) return -1;
  // Returned as saved, so a negative number in the file reaches the caller too; a result of -1
  // alone does not prove that the file is absent.
  return difficulty;
}

bool SlotHoldsSave(std::wstring_view slot, std::wstring_view folder) {
  std::string text;
  switch (ReadSaveSlot(slot, text, nullptr, folder)) {
    case SaveReadStatus::Missing:
      return false;
    case SaveReadStatus::Damaged:
      return true;
    case SaveReadStatus::Ok:
      break;
  }
  int difficulty = 0;
  if (ParseSaveDifficulty(text, difficulty)) return difficulty >= 0;
  // Two cases arrive here: text that is not XML, which counts as held just like a damaged file,
  // and XML without an Option element, which does not.
  return !ParsesAsSaveText(text);
}

bool ReadSaveSlotMapName(std::wstring_view slot, std::wstring& mapName,
                         std::wstring_view folder) {
  std::string text;
  return ReadSlotText(slot, folder, text) && ParseSaveRoom(text, mapName);
}

void ReadSaveSlotRoom(std::wstring& out, std::wstring_view slot, std::wstring_view folder) {
  std::wstring mapName;
  // Returning early spares the map load and keeps the caller's text. Past this point a call costs
  // a full map load, so it is not meant for every frame.
  if (!ReadSaveSlotMapName(slot, mapName, folder)) return;
  // No script context: loading the map for its name runs none of its scripts.
  GameMap map;
  // The tile sets go into a cache that lives only for this call, so nothing loaded for the name
  // lookup stays behind.
  PxaCache tileSets;
  map.SetTileSets(&tileSets);
  map.Load(mapName);
  out = map.GetRoomName();
}

void ApplySaveSlotRecord(const std::weak_ptr<Entity>& player1, const std::weak_ptr<Entity>& player2,
                         const SaveSlotRecord& record) {
  // The order ties each entity to its half: index 0 is player 1 and reads halves[0], index 1 is
  // player 2 and reads halves[1].
  const std::weak_ptr<Entity>* entities[2] = {&player1, &player2};
  for (int i = 0; i < 2; ++i) {
    const std::shared_ptr<Entity> entity = entities[i]->lock();
    if (!entity) continue;
    if (record.missing) {
      // Clearing matters when the entity showed another slot before: otherwise that slot's picture
      // would remain on an empty one.
      entity->sheet.clear();
      entity->animation.clear();
      entity->frame = 0;
      entity->hiddenLayers.clear();
    } else {
      // Only the four picture fields are copied; life, meter, name and icons stay in the record
      // for the panel.
      const SaveSlotHalf& half = record.halves[i];
      entity->sheet = half.sheet;
      entity->animation = half.animation;
      entity->frame = half.frame;
      entity->hiddenLayers = half.hiddenLayers;
    }
  }
}

}  // namespace shell

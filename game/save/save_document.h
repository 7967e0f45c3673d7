// The save document: everything a save of the running game holds, as plain values, and its XML
// text (UTF-8, no declaration, printed indented).
//
// Top-level elements, in this order: Room, Music, Organya, FlagStr, Item, Mission, Option,
// GameVar, GlobalEntity, Entity, Slot. Item ids, mission ids, global entity type names and store
// sections and keys become XML element and attribute names, so writing checks each of them and
// refuses a document that could not be read back. Reading is all-or-nothing: a text that does not
// parse, names no room, or holds a number or boolean that is not one is refused with a message,
// so a caller can validate a save before it changes anything. Missing values read as 0, false or
// empty (except enablePlayer2AISwitch, true when missing).
// Thread: any; no shared state.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Store sections as they are saved: section → key → value. Ordered, so a save is reproducible.
using SavedSections = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

struct SavedItem {
  std::wstring id;
  int count = 0;
};

struct SavedGlobalEntity {
  std::wstring typeName;
  std::wstring eid;       // "PlayerIndex"
  std::wstring globalId;  // "GlobalEntityID"
  SavedSections sections;
};

// One player's half of the save-slot picture and panel values.
struct SaveSlotHalf {
  std::wstring sheet;
  std::wstring animation;
  int frame = 0;
  std::set<int> hiddenLayers;
  int maxLife = 0, life = 0;
  int maxMeter = 0, meter = 0;
  std::wstring name;
  std::array<int, 6> skillIcons{};
  std::vector<int> throwItems;

  bool operator==(const SaveSlotHalf&) const = default;
};

struct SaveDocument {
  std::wstring room;
  std::wstring music;
  bool musicPlaying = false;
  bool hasOrganya = true;  // false when a read save has no Organya element
  std::wstring organya;
  bool organyaPlaying = false;
  std::vector<std::wstring> flags;  // FlagStr texts, then names of a legacy Flag element
  std::vector<SavedItem> items;
  std::vector<std::wstring> missions;
  std::wstring gameName;
  int playerNum = 0;
  int difficulty = 0;
  bool enablePlayer2AISwitch = true;
  std::vector<SavedGlobalEntity> globalEntities;
  SavedSections entitySections;
  bool hasSlot = true;  // false when a read save has no Slot element
  std::array<SaveSlotHalf, 2> slot;
};

// True for a name that XML reads back as an element or attribute name: a letter, "_" or ":" (or
// any non-ASCII character) first, then those, digits, "." and "-".
bool IsXmlName(std::wstring_view name);

// The document's text with its terminating NUL excluded. False (text untouched) with `error`
// naming the first id that is not an XML name.
bool WriteSaveDocument(const SaveDocument& doc, std::string& utf8Xml, std::string* error = nullptr);

// Reads a whole save. False (doc untouched) with `error` set when the text is not XML, has no
// Room element with a name, or holds a malformed number or boolean.
bool ParseSaveDocument(std::string_view utf8Xml, SaveDocument& doc, std::string* error = nullptr);

// The Slot element only, as the slot list reads it: each "SlotPlayer1"/"SlotPlayer2" child read
// in order (a later one overrides), numbers that are not numbers read as 0, a list that stops at
// a bad piece keeps the numbers before it. False when the text does not parse or has no Slot.
bool ParseSaveSlot(std::string_view utf8Xml, std::array<SaveSlotHalf, 2>& halves);

// The "difficulty" of the first Option element (0 when missing); false when the text does not
// parse or has no Option.
bool ParseSaveDifficulty(std::string_view utf8Xml, int& difficulty);
// The "name" of the first Room element; false when the text does not parse or has no Room.
bool ParseSaveRoom(std::string_view utf8Xml, std::wstring& room);
// Whether the text parses as XML at all (up to its first NUL, as every reader takes it).
bool ParsesAsSaveText(std::string_view utf8Xml);

}  // namespace shell

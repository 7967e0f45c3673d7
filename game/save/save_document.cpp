/*
 * Converts a SaveDocument to UTF-8 XML text and back through an in-memory tinyxml2 tree. Writing
 * builds the whole tree while one NameCheck watches the ids that become element or attribute
 * names, and prints it only if all of them passed. Parsing fills a local document and hands it
 * over only if the strict reader met no malformed value. Slot data is read leniently instead, so a
 * bad number there becomes 0 and does not fail the load. The smaller parse functions go through
 * the same text parser, then pick out one piece or just report whether the text parses.
 */
#include "game/save/save_document.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>

#include "engine/resource/text_conversion.h"
#include "platform/win32/text.h"

namespace shell {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

std::string SaveUtf8(std::wstring_view text) { return win32::WideToUtf8(text); }
// tinyxml2 gives null for a missing attribute or text, which becomes an empty string here.
std::wstring SaveWide(const char* text) { return text != nullptr ? win32::Utf8ToWide(text) : L""; }

const char* SaveBoolText(bool value) { return value ? "true" : "false"; }

// Values 3, 7 and 12 give "3,7,12"; an empty container gives an empty string. Works for the hidden
// layers as well as for the throw items.
std::wstring JoinSaveInts(const auto& values) {
  std::wstring out;
  for (int value : values) {
    if (!out.empty()) out += L",";
    out += std::to_wstring(value);
  }
  return out;
}

// Collects the first id that cannot be written as an XML name.
class NameCheck {
 public:
  // The first failure sticks: later calls return false even for a good name and leave the error as
  // it is. Callers can therefore stop early and leave the verdict to one test at the end.
  bool Check(std::wstring_view name, const char* what) {
    if (!ok_ || IsXmlName(name)) return ok_;
    ok_ = false;
    error_ = std::string(what) + " \"" + SaveUtf8(name) + "\" is not a valid XML name";
    return false;
  }
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }

 private:
  bool ok_ = true;
  std::string error_;
};

// A bad name ends the writing midway and leaves the tree incomplete, which does no harm because
// WriteSaveDocument prints nothing once a check has failed.
void WriteSections(XMLDocument& xml, XMLElement* parent, const SavedSections& sections,
                   NameCheck& names) {
  for (const auto& [section, values] : sections) {
    if (!names.Check(section, "saved section")) return;
    XMLElement* element = xml.NewElement(SaveUtf8(section).c_str());
    for (const auto& [key, value] : values) {
      if (!names.Check(key, "saved key")) return;
      element->SetAttribute(SaveUtf8(key).c_str(), SaveUtf8(value).c_str());
    }
    parent->InsertEndChild(element);
  }
}

// A null parent puts the element at the top level of the document. The document owns the element
// in either case.
XMLElement* AddSaveElement(XMLDocument& xml, XMLElement* parent, const char* name) {
  XMLElement* element = xml.NewElement(name);
  if (parent != nullptr) {
    parent->InsertEndChild(element);
  } else {
    xml.InsertEndChild(element);
  }
  return element;
}

void WriteSlotHalf(XMLElement* element, const SaveSlotHalf& half) {
  element->SetAttribute("Slot_png", SaveUtf8(half.sheet).c_str());
  element->SetAttribute("Slot_spriteIndex", SaveUtf8(half.animation).c_str());
  element->SetAttribute("Slot_imageIndex", half.frame);
  element->SetAttribute("Slot_hideLayerList", SaveUtf8(JoinSaveInts(half.hiddenLayers)).c_str());
  element->SetAttribute("Slot_HpMax", half.maxLife);
  element->SetAttribute("Slot_Hp", half.life);
  element->SetAttribute("Slot_MpMax", half.maxMeter);
  element->SetAttribute("Slot_Mp", half.meter);
  element->SetAttribute("Slot_UIName", SaveUtf8(half.name).c_str());
  for (int i = 0; i < 6; ++i) {
    // The names count from 1 while the array counts from 0, so skillIcons[0] is stored as
    // Slot_Sk1. ReadSlotHalves builds the same names.
    const std::string name = "Slot_Sk" + std::to_string(i + 1);
    element->SetAttribute(name.c_str(), half.skillIcons[i]);
  }
  element->SetAttribute("Slot_ThrowItem", SaveUtf8(JoinSaveInts(half.throwItems)).c_str());
}

// Strict readers: a present value must be well-formed, a missing one gives the default.
class StrictReader {
 public:
  // Leading spaces and a plus sign are accepted, so "  +12" gives 12. An empty text, "12 " with
  // its trailing space, "1x" and a number too large for int are recorded as errors and give the
  // fallback, and reading goes on.
  int Int(const XMLElement* element, const char* name, int fallback = 0) {
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    if (text == nullptr) return fallback;
    const char* end = text + std::strlen(text);
    const char* begin = text;
    while (begin < end && *begin == ' ') ++begin;
    // std::from_chars does not accept a plus sign itself.
    if (begin < end && *begin == '+') ++begin;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be used up; ptr short of end means something follows the number.
    if (ec != std::errc() || ptr != end || begin == end) {
      Fail(element, name, text, "a number");
      return fallback;
    }
    return value;
  }
  // The comparison is exact, so "True" is an error. A missing element or attribute gives the
  // fallback without one.
  bool Bool(const XMLElement* element, const char* name, bool fallback = false) {
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    if (text == nullptr) return fallback;
    if (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0) return true;
    if (std::strcmp(text, "false") == 0 || std::strcmp(text, "0") == 0) return false;
    Fail(element, name, text, "true or false");
    return fallback;
  }
  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  void Fail(const XMLElement* element, const char* name, const char* text, const char* wanted) {
    // Keeps the first error. The element can't be null here, as the text being reported came from
    // it.
    if (!error_.empty()) return;
    error_ = std::string(element->Name()) + " attribute " + name + " is \"" + text +
             "\", not " + wanted;
  }
  std::string error_;
};

// A missing element, a missing attribute and an empty value all give an empty string; a caller
// that must tell them apart has to look at the element itself.
std::wstring AttributeText(const XMLElement* element, const char* name) {
  return element != nullptr ? SaveWide(element->Attribute(name)) : L"";
}

// Missing, malformed and unreadable values all give 0. Unlike the readers above, it needs a
// non-null element.
int LenientSaveInt(const XMLElement* element, const char* name) {
  int value = 0;
  return element->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS ? value : 0;
}

SavedSections ReadSections(const XMLElement* parent) {
  SavedSections sections;
  for (const XMLElement* e = parent->FirstChildElement(); e != nullptr;
       e = e->NextSiblingElement()) {
    // Creates the section even if the element has no attributes, so empty sections survive a load.
    // Sibling elements of one name fall into the same section, where a later value replaces an
    // earlier one of the same key.
    auto& values = sections[SaveWide(e->Name())];
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next()) {
      values[SaveWide(a->Name())] = SaveWide(a->Value());
    }
  }
  return sections;
}

// A half with no element is left as it was passed in, so callers hand over fresh halves. In a half
// that is present, a missing number becomes 0. If an element is repeated, the last one decides the
// plain values.
void ReadSlotHalves(const XMLElement* slot, std::array<SaveSlotHalf, 2>& halves) {
  static const char* const kHalfNames[2] = {"SlotPlayer1", "SlotPlayer2"};
  for (int h = 0; h < 2; ++h) {
    SaveSlotHalf& half = halves[h];
    for (const XMLElement* e = slot->FirstChildElement(kHalfNames[h]); e != nullptr;
         e = e->NextSiblingElement(kHalfNames[h])) {
      half.sheet = AttributeText(e, "Slot_png");
      half.animation = AttributeText(e, "Slot_spriteIndex");
      half.frame = LenientSaveInt(e, "Slot_imageIndex");
      std::vector<int> layers;
      ParseCommaIntList(AttributeText(e, "Slot_hideLayerList"), layers);
      // Adds to the set, so repeated elements give the union of their layers, while the throw
      // items below are those of the last element.
      half.hiddenLayers.insert(layers.begin(), layers.end());
      half.maxLife = LenientSaveInt(e, "Slot_HpMax");
      half.life = LenientSaveInt(e, "Slot_Hp");
      half.maxMeter = LenientSaveInt(e, "Slot_MpMax");
      half.meter = LenientSaveInt(e, "Slot_Mp");
      half.name = AttributeText(e, "Slot_UIName");
      for (int i = 0; i < 6; ++i) {
        half.skillIcons[i] = LenientSaveInt(e, ("Slot_Sk" + std::to_string(i + 1)).c_str());
      }
      half.throwItems.clear();
      ParseCommaIntList(AttributeText(e, "Slot_ThrowItem"), half.throwItems);
    }
  }
}

bool ParseSaveText(std::string_view utf8Xml, XMLDocument& xml) {
  // The text ends at its first NUL, as it does in a save's payload.
  const size_t end = utf8Xml.find('\0');
  // Without the cut the parser would be given the bytes after the NUL as part of its length. A
  // text that starts with NUL becomes empty, and tinyxml2 reports an empty document as an error.
  if (end != std::string_view::npos) utf8Xml = utf8Xml.substr(0, end);
  return xml.Parse(utf8Xml.data(), utf8Xml.size()) == tinyxml2::XML_SUCCESS;
}

}  // namespace

// Tells whether a text can stand as an element or attribute name: "item-1" passes, while "1item",
// "my item" and an empty text do not. Text that fails would print as XML that can't be read back
// the same way.
bool IsXmlName(std::wstring_view name) {
  if (name.empty()) return false;
  auto isStart = [](wchar_t c) {
    // Beyond ASCII, letters start at 0xC0, less the multiplication and division signs. Surrogates
    // are refused, so a character stored as a surrogate pair is not allowed in a name, and neither
    // is anything in the 0x2000 to 0x206F punctuation block.
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || c == L':' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0xFFFE && c != 0xFFFF &&
            !(c >= 0xD800 && c <= 0xDFFF) && !(c >= 0x2000 && c <= 0x206F));
  };
  if (!isStart(name[0])) return false;
  for (wchar_t c : name.substr(1)) {
    // Digits, dot, hyphen and the middle dot are allowed from the second character on.
    if (isStart(c) || (c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == 0xB7) continue;
    return false;
  }
  return true;
}

// Leaves `utf8Xml` untouched on failure. `error` may be null, and it is written only on failure.
bool WriteSaveDocument(const SaveDocument& doc, std::string& utf8Xml, std::string* error) {
  XMLDocument xml;
  NameCheck names;

  // The parts become siblings at the top level with no common root. tinyxml2 accepts this, and the
  // parse functions look them up directly under the document, so wrapping them in a root would
  // hide them from the readers.
  XMLElement* room = AddSaveElement(xml, nullptr, "Room");
  room->SetAttribute("name", SaveUtf8(doc.room).c_str());
  XMLElement* music = AddSaveElement(xml, nullptr, "Music");
  music->SetAttribute("name", SaveUtf8(doc.music).c_str());
  music->SetAttribute("playing", SaveBoolText(doc.musicPlaying));
  XMLElement* organya = AddSaveElement(xml, nullptr, "Organya");
  organya->SetAttribute("name", SaveUtf8(doc.organya).c_str());
  organya->SetAttribute("playing", SaveBoolText(doc.organyaPlaying));

  XMLElement* flags = AddSaveElement(xml, nullptr, "FlagStr");
  for (const std::wstring& flag : doc.flags) {
    // A flag is stored as element text, which tinyxml2 escapes, so it needs no name check. Item
    // and mission ids become element names and do need one.
    AddSaveElement(xml, flags, "ID")->SetText(SaveUtf8(flag).c_str());
  }
  XMLElement* items = AddSaveElement(xml, nullptr, "Item");
  for (const SavedItem& item : doc.items) {
    // Leaving the loop is enough, since the failed check makes the function return false further
    // down.
    if (!names.Check(item.id, "item id")) break;
    AddSaveElement(xml, items, SaveUtf8(item.id).c_str())->SetAttribute("num", item.count);
  }
  XMLElement* missions = AddSaveElement(xml, nullptr, "Mission");
  for (const std::wstring& mission : doc.missions) {
    if (!names.Check(mission, "mission id")) break;
    AddSaveElement(xml, missions, SaveUtf8(mission).c_str());
  }
  XMLElement* option = AddSaveElement(xml, nullptr, "Option");
  option->SetAttribute("gameName", SaveUtf8(doc.gameName).c_str());
  option->SetAttribute("playerNum", doc.playerNum);
  option->SetAttribute("difficulty", doc.difficulty);
  AddSaveElement(xml, nullptr, "GameVar")
      ->SetAttribute("enablePlayer2AISwitch", SaveBoolText(doc.enablePlayer2AISwitch));

  XMLElement* globals = AddSaveElement(xml, nullptr, "GlobalEntity");
  for (const SavedGlobalEntity& entity : doc.globalEntities) {
    if (!names.Check(entity.typeName, "entity type name")) break;
    XMLElement* element = xml.NewElement(SaveUtf8(entity.typeName).c_str());
    // Sections become child elements, while the two ids below become attributes of the entity
    // element itself. ReadSections visits only children, so the ids don't turn up among the
    // sections.
    WriteSections(xml, element, entity.sections, names);
    element->SetAttribute("PlayerIndex", SaveUtf8(entity.eid).c_str());
    element->SetAttribute("GlobalEntityID", SaveUtf8(entity.globalId).c_str());
    globals->InsertEndChild(element);
  }
  WriteSections(xml, AddSaveElement(xml, nullptr, "Entity"), doc.entitySections, names);

  XMLElement* slot = AddSaveElement(xml, nullptr, "Slot");
  WriteSlotHalf(AddSaveElement(xml, slot, "SlotPlayer1"), doc.slot[0]);
  WriteSlotHalf(AddSaveElement(xml, slot, "SlotPlayer2"), doc.slot[1]);

  // One test covers all the names above, because NameCheck remembers its first failure.
  if (!names.Ok()) {
    if (error != nullptr) *error = names.Error();
    return false;
  }
  tinyxml2::XMLPrinter printer;
  xml.Print(&printer);
  // CStrSize counts the terminating NUL, so a text of 100 bytes reports 101; without the
  // subtraction the string would end in a NUL.
  utf8Xml.assign(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
  return true;
}

// `out` is left as it was on failure, and `error` may be null. A missing part other than the room
// is not an error: it gives empty lists, empty texts or the fallback values.
bool ParseSaveDocument(std::string_view utf8Xml, SaveDocument& out, std::string* error) {
  auto fail = [error](std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
  };
  XMLDocument xml;
  if (!ParseSaveText(utf8Xml, xml)) return fail(std::string("not a save: ") + xml.ErrorStr());
  const XMLElement* room = xml.FirstChildElement("Room");
  // The name must be there and not be empty. ParseSaveRoom is looser and accepts a room element
  // without a name.
  if (room == nullptr || room->Attribute("name") == nullptr || *room->Attribute("name") == '\0') {
    return fail("the save names no room");
  }
  SaveDocument doc;
  StrictReader read;
  doc.room = AttributeText(room, "name");
  const XMLElement* music = xml.FirstChildElement("Music");
  doc.music = AttributeText(music, "name");
  doc.musicPlaying = read.Bool(music, "playing");
  const XMLElement* organya = xml.FirstChildElement("Organya");
  // Records whether the element was there at all, which an empty name alone would not show.
  doc.hasOrganya = organya != nullptr;
  doc.organya = AttributeText(organya, "name");
  doc.organyaPlaying = read.Bool(organya, "playing");

  // Flags come in two forms: as element names under Flag and as element text under FlagStr. Both
  // are read if present, Flag first, and a flag listed in both is added twice. The writer produces
  // FlagStr.
  if (const XMLElement* legacy = xml.FirstChildElement("Flag")) {
    for (const XMLElement* e = legacy->FirstChildElement(); e; e = e->NextSiblingElement()) {
      doc.flags.push_back(SaveWide(e->Name()));
    }
  }
  if (const XMLElement* flags = xml.FirstChildElement("FlagStr")) {
    for (const XMLElement* e = flags->FirstChildElement(); e; e = e->NextSiblingElement()) {
      // An ID element without text gives an empty flag, as GetText returns null for it.
      doc.flags.push_back(SaveWide(e->GetText()));
    }
  }
  if (const XMLElement* items = xml.FirstChildElement("Item")) {
    for (const XMLElement* e = items->FirstChildElement(); e; e = e->NextSiblingElement()) {
      // An item without "num" is kept with count 0; a malformed "num" fails the whole parse at the
      // end.
      doc.items.push_back({SaveWide(e->Name()), read.Int(e, "num")});
    }
  }
  if (const XMLElement* missions = xml.FirstChildElement("Mission")) {
    for (const XMLElement* e = missions->FirstChildElement(); e; e = e->NextSiblingElement()) {
      doc.missions.push_back(SaveWide(e->Name()));
    }
  }
  const XMLElement* option = xml.FirstChildElement("Option");
  doc.gameName = AttributeText(option, "gameName");
  doc.playerNum = read.Int(option, "playerNum");
  doc.difficulty = read.Int(option, "difficulty");
  // A missing element or attribute counts as true here, whereas the other booleans fall back to
  // false.
  doc.enablePlayer2AISwitch =
      read.Bool(xml.FirstChildElement("GameVar"), "enablePlayer2AISwitch", true);
  if (const XMLElement* globals = xml.FirstChildElement("GlobalEntity")) {
    for (const XMLElement* e = globals->FirstChildElement(); e; e = e->NextSiblingElement()) {
      // The element name is the type name, the two ids come from its attributes and the sections
      // from its children, mirroring the writer.
      doc.globalEntities.push_back(
          {SaveWide(e->Name()), AttributeText(e, "PlayerIndex"), AttributeText(e, "GlobalEntityID"), ReadSections(e)});
    }
  }
  if (const XMLElement* entities = xml.FirstChildElement("Entity")) {
    doc.entitySections = ReadSections(entities);
  }
  const XMLElement* slot = xml.FirstChildElement("Slot");
  doc.hasSlot = slot != nullptr;
  // The halves of the new document are still at their defaults, as ReadSlotHalves expects. Its
  // numbers don't go through the strict reader.
  if (slot != nullptr) ReadSlotHalves(slot, doc.slot);

  // Strict errors are collected along the way and tested once, before the move, so a half-read
  // document never reaches the caller.
  if (!read.Ok()) return fail(read.Error());
  out = std::move(doc);
  return true;
}

bool ParseSaveSlot(std::string_view utf8Xml, std::array<SaveSlotHalf, 2>& halves) {
  XMLDocument xml;
  if (!ParseSaveText(utf8Xml, xml)) return false;
  const XMLElement* slot = xml.FirstChildElement("Slot");
  if (slot == nullptr) return false;
  // Clears what the caller passed in, since a half missing from the text would otherwise keep its
  // old values. Happens only after the slot is found, so a false return leaves the halves alone.
  halves = {};
  ReadSlotHalves(slot, halves);
  return true;
}

// Needs just the Option element. A missing or malformed difficulty gives 0 and still returns true,
// where ParseSaveDocument would refuse the malformed one. On false, `difficulty` is unchanged.
bool ParseSaveDifficulty(std::string_view utf8Xml, int& difficulty) {
  XMLDocument xml;
  if (!ParseSaveText(utf8Xml, xml)) return false;
  const XMLElement* option = xml.FirstChildElement("Option");
  if (option == nullptr) return false;
  difficulty = LenientSaveInt(option, "difficulty");
  return true;
}

// Tests the XML syntax alone: a text that parses but has no room passes here and is still refused
// by ParseSaveDocument.
bool ParsesAsSaveText(std::string_view utf8Xml) {
  XMLDocument xml;
  return ParseSaveText(utf8Xml, xml);
}

bool ParseSaveRoom(std::string_view utf8Xml, std::wstring& room) {
  XMLDocument xml;
  if (!ParseSaveText(utf8Xml, xml)) return false;
  const XMLElement* element = xml.FirstChildElement("Room");
  if (element == nullptr) return false;
  // An element without a name gives an empty room and a true result, so callers that need a real
  // room must test for an empty text.
  room = AttributeText(element, "name");
  return true;
}

}  // namespace shell

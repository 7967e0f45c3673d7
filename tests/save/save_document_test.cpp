// The save document's XML: what is written, what is read back, and what is refused.
#include <gtest/gtest.h>

#include <functional>

#include "game/save/save_document.h"

namespace shell {
namespace {

// Values are chosen to differ from what a missing entry reads as, such as the AI switch set to
// false, so that a field lost on the way shows up. Only the first slot half is filled.
SaveDocument FullDocument() {
  SaveDocument doc;
  doc.room = L"Village";
  doc.music = L"theme";
  doc.musicPlaying = true;
  doc.organya = L"Org-02";
  doc.organyaPlaying = true;
  // Flags are stored as element text, not as element names, so spaces and markup characters are
  // allowed here, unlike in item or mission ids.
  doc.flags = {L"metKing", L"门已开", L"with space & <mark>"};
  doc.items = {{L"Null", 0}, {L"BF_Item_key", 1}, {L"道具", 12}};
  doc.missions = {L"BF_Mission_rescue"};
  doc.gameName = L"NewGame";
  doc.playerNum = 2;
  doc.difficulty = 1;
  doc.enablePlayer2AISwitch = false;
  doc.globalEntities = {
      {L"BF_mychar_curly", L"player1", L"", {{L"player1", {{L"x", L"32"}, {L"y", L"48"}}}}},
      {L"BF_pet", L"BF_pet_0", L"pet", {}}};
  doc.entitySections = {{L"chest1", {{L"open", L"1"}}}, {L"door.a-b", {{L"lr", L"0"}}}};
  doc.slot[0] = {L"BF_Curly", L"walk", 3, {1, 4}, 10, 7, 5, 2, L"Curly", {1, 2, 3, -1, -1, 6},
                 {5, -1}};
  return doc;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// write the caller goes on with whatever the text holds.
std::string Written(const SaveDocument& doc) {
  std::string text, error;
  EXPECT_TRUE(WriteSaveDocument(doc, text, &error)) << error;
  return text;
}

TEST(SaveDocument, WrittenDocumentReadsBackToTheSameText) {
  const std::string first = Written(FullDocument());
  SaveDocument read;
  std::string error;
  ASSERT_TRUE(ParseSaveDocument(first, read, &error)) << error;
  EXPECT_EQ(read.room, L"Village");
  EXPECT_EQ(read.flags, FullDocument().flags);
  ASSERT_EQ(read.items.size(), 3u);
  EXPECT_EQ(read.items[2].id, L"道具");
  EXPECT_EQ(read.items[2].count, 12);
  EXPECT_FALSE(read.enablePlayer2AISwitch);
  EXPECT_EQ(read.globalEntities[0].sections, FullDocument().globalEntities[0].sections);
  EXPECT_EQ(read.slot[0], FullDocument().slot[0]);
  // Writing again and comparing the text covers the fields not checked one by one above. Those
  // checks are still needed: a field that is neither written nor read would leave both texts
  // equal.
  EXPECT_EQ(Written(read), first);
  // Top-level order is part of the format.
  const char* order[] = {"<Room", "<Music", "<Organya", "<FlagStr", "<Item", "<Mission",
                         "<Option", "<GameVar", "<GlobalEntity", "<Entity", "<Slot"};
  // Each search starts just past the previous hit, so an element that comes too early is not found
  // and fails the test. The leading "<" keeps "<Entity" from matching inside "<GlobalEntity".
  size_t at = 0;
  for (const char* element : order) {
    const size_t found = first.find(element, at);
    ASSERT_NE(found, std::string::npos) << element;
    at = found + 1;
  }
}

// Ids become element or attribute names: one that XML cannot read back refuses the save.
TEST(SaveDocument, IdsThatAreNotXmlNamesRefuseTheSave) {
  struct Case {
    const char* what;
    // Breaks exactly one id in an otherwise valid document, so the refusal can only come from that
    // id.
    std::function<void(SaveDocument&)> damage;
  };
  const Case cases[] = {
      {"item id", [](SaveDocument& d) { d.items.push_back({L"1key", 1}); }},
      {"empty item id", [](SaveDocument& d) { d.items.push_back({L"", 1}); }},
      {"mission id", [](SaveDocument& d) { d.missions.push_back(L"two words"); }},
      {"type name", [](SaveDocument& d) { d.globalEntities.push_back({L"a<b", L"", L"", {}}); }},
      {"section", [](SaveDocument& d) { d.entitySections[L"x/y"][L"k"] = L"v"; }},
      {"key", [](SaveDocument& d) { d.entitySections[L"ok"][L"bad key"] = L"v"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveDocument doc = FullDocument();
    c.damage(doc);
    // The marker shows that a refused save leaves the output alone, with no half-written text in
    // it.
    std::string text = "untouched", error;
    EXPECT_FALSE(WriteSaveDocument(doc, text, &error));
    EXPECT_EQ(text, "untouched");
    EXPECT_NE(error.find("not a valid XML name"), std::string::npos) << error;
  }
}

TEST(SaveDocument, DamagedTextsAreRefusedAndLeaveTheDocument) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::string good = Written(FullDocument());
  // Replaces the first occurrence only, so playing="true" changes the Music element, which is
  // written before Organya. The searched text must occur in the good document: otherwise find
  // gives npos and replace throws.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"not XML", "this is no save"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"no room", "<Music name=\"x\" playing=\"true\"/>"},
      {"room without name", replaced("name=\"Village\"", "name=\"\"")},
      {"count not a number", replaced("num=\"12\"", "num=\"twelve\"")},
      {"count with garbage", replaced("num=\"12\"", "num=\"12abc\"")},
      {"difficulty out of range", replaced("difficulty=\"1\"", "difficulty=\"99999999999\"")},
      {"boolean not a boolean", replaced("playing=\"true\"", "playing=\"yes\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveDocument doc;
    // The parser may change the caller's document only when the whole text is accepted; a room
    // already overwritten at the time of the refusal would show here.
    doc.room = L"kept";
    std::string error;
    EXPECT_FALSE(ParseSaveDocument(c.text, doc, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(doc.room, L"kept");
  }
}

TEST(SaveDocument, MissingValuesReadAsDefaultsAndOldFlagsAreTaken) {
  // Holds no Organya, Option or Slot element, and the first item has no num. The older Flag
  // element names its flags by child elements, while FlagStr keeps them as ID texts.
  const std::string text =
      "<Room name=\"Cave\"/><Flag><seen/><open/></Flag><FlagStr><ID>new</ID></FlagStr>"
      "<Item><a/><b num=\"2\"/></Item>";
  SaveDocument doc;
  std::string error;
  ASSERT_TRUE(ParseSaveDocument(text, doc, &error)) << error;
  EXPECT_FALSE(doc.hasOrganya);
  EXPECT_FALSE(doc.musicPlaying);
  EXPECT_TRUE(doc.enablePlayer2AISwitch);
  EXPECT_EQ(doc.difficulty, 0);
  EXPECT_FALSE(doc.hasSlot);
  // Both forms are merged into one list, here with the older flags first.
  EXPECT_EQ(doc.flags, (std::vector<std::wstring>{L"seen", L"open", L"new"}));
  ASSERT_EQ(doc.items.size(), 2u);
  EXPECT_EQ(doc.items[0].count, 0);
  EXPECT_EQ(doc.items[1].count, 2);
}

TEST(SaveDocument, SlotReadingOverridesHalvesAndKeepsListPrefixes) {
  // The same half appears twice, so the second element is read on top of the first. Its frame is
  // not a number, and its layer list has an empty entry in the middle.
  const std::string text =
      "<Slot>"
      "<SlotPlayer1 Slot_png=\"old\" Slot_hideLayerList=\"1,2\" Slot_ThrowItem=\"9\"/>"
      "<SlotPlayer1 Slot_png=\"new\" Slot_imageIndex=\"x\" Slot_hideLayerList=\"3,,4\""
      " Slot_ThrowItem=\"5,6\"/>"
      "</Slot>";
  std::array<SaveSlotHalf, 2> halves;
  ASSERT_TRUE(ParseSaveSlot(text, halves));
  EXPECT_EQ(halves[0].sheet, L"new");
  EXPECT_EQ(halves[0].frame, 0);
  // Layers add up over both elements: 1 and 2 from the first, then 3 from the second, whose list
  // ends at the empty entry, so 4 is dropped.
  EXPECT_EQ(halves[0].hiddenLayers, (std::set<int>{1, 2, 3}));
  // Throw items are replaced rather than added to, so the 9 of the first element is gone.
  EXPECT_EQ(halves[0].throwItems, (std::vector<int>{5, 6}));
  // No element names the second half, so it keeps its defaults.
  EXPECT_EQ(halves[1], SaveSlotHalf{});
  EXPECT_FALSE(ParseSaveSlot("<Room name=\"a\"/>", halves));
}

}  // namespace
}  // namespace shell

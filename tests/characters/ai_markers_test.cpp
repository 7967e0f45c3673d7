// The route markers of the system plug-in: their fields read from the placement record, the
// station links found by event name, and bad fields that leave the marker empty; the registry rows
// of the AIs and the control core.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai_test_host.h"
#include "engine/resource/compressed_text.h"
#include "entity/bosses/bf_boss_controlcore.h"
#include "entity/characters/ai/bf_actioncopy_ai.h"
#include "entity/characters/ai/bf_mychar_ai.h"
#include "entity/characters/ai/bf_myfish_ai.h"
#include "entity/system/ai_markers.h"
#include "entity/system/system_registry.h"
#include "platform/win32/text.h"

namespace {

// Checks how route markers turn the text of a placement record into addresses, key bits, recorded
// words and links, first through the parsers alone and then through whole markers. MakeMarker
// creates a marker by its type key in the system registry, fills the record and only then places
// it on the main layer; it returns null when the type does not make an AiMarkerEntity. Nothing is
// read back until the test calls Update, which parses the fields and looks up stations by event
// name. The last test checks the classes and starting values made by the other registry.
std::shared_ptr<AiMarkerEntity> MakeMarker(AiTestHost& host, const wchar_t* type,
                                           const std::wstring& event, const std::wstring& arg,
                                           const std::wstring& arg2, const std::wstring& arg3) {
  std::shared_ptr<Entity> made;
  SystemEntityRegistry().Create(type, made);
  auto m = std::dynamic_pointer_cast<AiMarkerEntity>(made);
  if (!m) return nullptr;
  m->load.event = event;
  m->load.arg = arg;
  m->load.arg2 = arg2;
  m->load.arg3 = arg3;
  host.Place(host.mainLayer, m, type, 0.0f, 0.0f);
  return m;
}

struct AddressCase {
  const wchar_t* text;
  // No value means the text was rejected; an empty vector means it was accepted and names an
  // address without parts.
  std::optional<std::vector<int>> address;
};

class AiMarkerAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AiMarkerAddress, Parses) {
  EXPECT_EQ(ParseAiAddress(GetParam().text), GetParam().address);
}

// Spaces around a number and a minus sign are accepted. One bad part rejects the whole text: an
// empty part as in "1,,2" or "1,", a wrong separator, or a number too large for an int.
INSTANTIATE_TEST_SUITE_P(
    Table, AiMarkerAddress,
    ::testing::Values(AddressCase{L"1,5,0", std::vector<int>{1, 5, 0}},
                      AddressCase{L" 2 , 0", std::vector<int>{2, 0}},
                      AddressCase{L"", std::vector<int>{}}, AddressCase{L"-1", std::vector<int>{-1}},
                      AddressCase{L"1,,2", std::nullopt}, AddressCase{L"1,", std::nullopt},
                      AddressCase{L"1;2", std::nullopt},
                      AddressCase{L"99999999999", std::nullopt}));

struct KeyCase {
  const wchar_t* text;
  std::optional<uint32_t> bits;
};

class AiMarkerKeyBits : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AiMarkerKeyBits, Parses) { EXPECT_EQ(ParseAiKeyBits(GetParam().text), GetParam().bits); }

// Decimal and hexadecimal are both read, with either case of the prefix. 0xFFFFFFFF is the largest
// value that fits; one more is rejected, not cut to 32 bits. Unlike an address, an empty text is
// an error here.
INSTANTIATE_TEST_SUITE_P(
    Table, AiMarkerKeyBits,
    ::testing::Values(KeyCase{L"64", 64u}, KeyCase{L"0x2000", 0x2000u}, KeyCase{L"0XfF", 0xFFu},
                      KeyCase{L" 0x41 ", 0x41u}, KeyCase{L"0xFFFFFFFF", 0xFFFFFFFFu},
                      KeyCase{L"0x100000000", std::nullopt}, KeyCase{L"", std::nullopt},
                      KeyCase{L"0x", std::nullopt}, KeyCase{L"-1", std::nullopt},
                      KeyCase{L"12a", std::nullopt}));

TEST(AiMarkers, TheSevenTypesAreRegisteredInTheSystemPlugIn) {
  for (const wchar_t* type : {L"ai_station", L"ai_key", L"ai_move_record", L"ai_move_end",
                              L"ai_up_record", L"ai_adjust_up", L"ai_down_record"}) {
    std::shared_ptr<Entity> made;
    SystemEntityRegistry().Create(type, made);
    ASSERT_TRUE(std::dynamic_pointer_cast<AiRouteMarker>(made)) << win32::WideToUtf8(type);
    EXPECT_TRUE(made->sheet.empty());
  }
}

TEST(AiMarkers, FieldsComeFromThePlacementAndLinksByEventName) {
  AiTestHost host;
  // Gives the host's function table the real decoder, so that the text packed below can be
  // unpacked again when the markers update.
  host.table.DecodeCompressedText = [](const wchar_t* text, const uint8_t** bytes,
                                       uint64_t* size) { DecodeCompressedText(text, bytes, size); };
  const std::vector<uint32_t> words = {0x8, 0x48, 0x2000, 0xDEADBEEF};
  const std::wstring packed = EncodeCompressedText(words.data(), words.size() * 4);
  auto a = MakeMarker(host, L"ai_station", L"st_a", L"1,2", L"st_b", L"");
  // The "1" in arg3 sets noPickups, and the empty arg2 leaves the forward link unset. Marker a has
  // it the other way round.
  auto b = MakeMarker(host, L"ai_station", L"st_b", L"1", L"", L"1");
  auto key = MakeMarker(host, L"ai_key", L"", L"0x41", L"", L"");
  auto move = MakeMarker(host, L"ai_move_record", L"", L"st_b", L"", packed);
  // Names a station that does not exist and carries text that gives no words. Both fields must end
  // up empty while the marker itself stays alive.
  auto damaged = MakeMarker(host, L"ai_up_record", L"", L"nowhere", L"", L"AAAA####");
  // Updates run after all markers are placed, because links are looked up by event name: a points
  // forward to st_b, which is created after it.
  for (const auto& m : {a, b, key, move, damaged}) m->Update();
  EXPECT_EQ(a->address, (std::vector<int>{1, 2}));
  EXPECT_EQ(a->noPickups, 0);
  EXPECT_EQ(a->forward.lock(), b);
  EXPECT_EQ(b->noPickups, 1);
  EXPECT_TRUE(b->forward.expired());
  EXPECT_EQ(key->keyBits, 0x41u);
  EXPECT_EQ(move->words, words);
  EXPECT_EQ(move->station.lock(), b);
  EXPECT_TRUE(damaged->words.empty());
  EXPECT_TRUE(damaged->station.expired());
  EXPECT_TRUE(damaged->alive);
}

TEST(AiMarkers, WordsNeedWholeWords) {
  const uint8_t bytes[] = {1, 0, 0, 0, 2, 0, 0, 0x80, 3};
  // Bytes are joined lowest first, so 2, 0, 0, 0x80 becomes 0x80000002.
  EXPECT_EQ(WordsFromBytes(bytes, 8), (std::vector<uint32_t>{1, 0x80000002u}));
  // One byte too many rejects everything; the two complete words before it are not returned.
  EXPECT_EQ(WordsFromBytes(bytes, 9), std::nullopt);
  // No bytes at all is valid and gives an empty list, which differs from the rejected case above.
  EXPECT_EQ(WordsFromBytes(nullptr, 0), std::vector<uint32_t>{});
}

// The registry rows of the AIs and of the control core make their classes.
TEST(AiRegistry, TheAiKeysAndTheControlCoreMakeTheirClasses) {
  // One pointer serves all the rows, so each cast also checks that Create replaced the object of
  // the row before.
  std::shared_ptr<Entity> made;
  BfEntityRegistry().Create(L"BF_mychar_ai", made);
  EXPECT_TRUE(std::dynamic_pointer_cast<BF_MyCharAi>(made));
  BfEntityRegistry().Create(L"BF_myfish_ai", made);
  EXPECT_TRUE(std::dynamic_pointer_cast<BF_MyFishAi>(made));
  BfEntityRegistry().Create(L"BF_actioncopy_ai", made);
  EXPECT_TRUE(std::dynamic_pointer_cast<BF_ActionCopyAi>(made));
  BfEntityRegistry().Create(L"BF_boss_controlcore", made);
  auto core = std::dynamic_pointer_cast<BF_Boss_ControlCore>(made);
  ASSERT_TRUE(core);
  EXPECT_EQ(core->life, 400);
  EXPECT_EQ(core->maxLife, 400);
  EXPECT_TRUE(core->uncatchable);
  EXPECT_EQ(core->group, kGroupObject);
  EXPECT_TRUE(core->sheet.empty());
  // The core comes straight from Create and was neither placed nor updated, so both links must
  // still be empty and both parts closed.
  EXPECT_TRUE(core->honeycomb.expired());
  EXPECT_TRUE(core->demonFlower.expired());
  EXPECT_FALSE(core->honeycombOpen);
  EXPECT_FALSE(core->flowerOpen);
}

}  // namespace

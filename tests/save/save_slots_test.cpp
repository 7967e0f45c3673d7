// Save slots: names to paths, the slot list's readers and the previews.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/resource/packed_data.h"
#include "entity/framework/entity.h"
#include "game/save/save_slot_preview.h"
#include "game/save/save_slots.h"
#include "game/save/saved_value_store.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder on disk and removes it afterwards. Tests pass folder_ to every
// call that writes or deletes, so no file lands in the default save folder.
class SaveSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart, and the removal below clears
    // what an aborted run with the same id left behind.
    root_ = fs::current_path() / ("save_slots_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Only the path is set here; the folder itself is not created. The first successful save
    // creates it, which lets a test check that a refused save leaves no folder.
    folder_ = (root_ / "save").wstring();
  }
  void TearDown() override { fs::remove_all(root_); }

  // The assertion returns from this helper only: a failed write is recorded, but the calling test
  // runs on.
  void WriteSave(const std::wstring& slot, const std::string& xml) {
    ASSERT_TRUE(WriteSaveSlot(slot, xml, folder_));
  }
  // Both arguments go into the attributes unescaped, so they must not hold quotes or other XML
  // markup. Player 2 is left with empty names, the case of a slot without a second character.
  static std::string SlotXml(const char* sheet1, const char* anim1) {
    return std::string("<Room name=\"Cave\"/><Option difficulty=\"2\"/><Slot><SlotPlayer1 "
                       "Slot_png=\"") +
           sheet1 + "\" Slot_spriteIndex=\"" + anim1 +
           "\" Slot_imageIndex=\"3\" Slot_hideLayerList=\"2,5\"/>"
           "<SlotPlayer2 Slot_png=\"\" Slot_spriteIndex=\"\" Slot_imageIndex=\"0\"/></Slot>";
  }

  fs::path root_;
  std::wstring folder_;
};

TEST_F(SaveSlotsTest, SlotNamesBecomePathsOnlyWhenPlain) {
  EXPECT_EQ(SaveSlotPath(L"slot1", L"./data/save"), L"./data/save/slot1.sav");
  EXPECT_EQ(SaveSlotPath(L"存档 1.a", L"./data/save"), L"./data/save/存档 1.a.sav");
  // The length limit counts UTF-8 bytes, not characters: 201 letters and 67 three-byte characters
  // both come to 201 bytes and are refused.
  const std::wstring refused[] = {L"",     L"..",       L"../config", L"a/b",
                                  L"a\\b", L"line\nx",  std::wstring(201, L'a'),
                                  std::wstring(67, L'档')};  // 201 bytes of UTF-8
  for (const std::wstring& name : refused) {
    EXPECT_FALSE(SaveSlotPath(name).has_value()) << name.size();
    EXPECT_FALSE(SaveSlotNameProblem(name).empty());
  }
  EXPECT_TRUE(SaveSlotPath(std::wstring(66, L'档')).has_value());  // 198 bytes
}

TEST_F(SaveSlotsTest, RefusedNamesShowTheFailureBoxAndTouchNoFile) {
  // Collects the boxes for inspection. The write and the delete below each add one, in that order,
  // so the first box is the write's.
  win32::MessageBoxCapture boxes;
  EXPECT_FALSE(WriteSaveSlot(L"../outside", "<Room name=\"x\"/>", folder_));
  EXPECT_EQ(DeleteSaveSlotFile(L"../outside", folder_), -1);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
  EXPECT_NE(boxes.Boxes()[0].text.find(L"保存游戏到本地目录"), std::wstring::npos);
  // Where the name would have led if it were simply joined to the folder: save/../outside.sav.
  EXPECT_FALSE(fs::exists(root_ / "outside.sav"));
  EXPECT_FALSE(fs::exists(root_ / "save"));
}

// A save killed while writing leaves "<slot>.sav.tmp-XXXXXX" beside the slot: the next save of
// that slot removes it, and only it.
TEST_F(SaveSlotsTest, ASaveRemovesTheStaleTemporariesOfItsSlot) {
  WriteSave(L"save1", SlotXml("a", "b"));
  const fs::path save = root_ / "save";
  struct Case {
    const char* name;
    bool removed;
  } cases[] = {
      {"save1.sav.tmp-Ab12yZ", true},  {"save1.sav.tmp-000000", true},
      {"save1.sav.tmp-Ab12y", false},  {"save1.sav.tmp-Ab12yZ7", false},
      {"save2.sav.tmp-Ab12yZ", false}, {"xsave1.sav.tmp-Ab12yZ", false},
      {"save1.sav.bak", false},
  };
  // The decoys differ from a real temporary in one respect each: a suffix of five or seven
  // characters instead of six, another slot, text before the slot name, or another extension. The
  // stream closes at the end of its statement, so no file is still held open when the next save
  // looks.
  for (const Case& c : cases) {
    std::ofstream(save / c.name) << "half a save";
  }
  WriteSave(L"save1", SlotXml("c", "d"));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(save / c.name), !c.removed) << c.name;
  std::string text;
  ASSERT_EQ(ReadSaveSlot(L"save1", text, nullptr, folder_), SaveReadStatus::Ok);
  EXPECT_NE(text.find("Slot_png=\"c\""), std::string::npos);
}

// Another game saving into the same folder at this moment: the start's clean-up (and a save of
// the same slot) passes its temporary by, or that game's rename would fail and its save be lost.
// Once that writer is gone (killed mid-save) its temporary is stale and goes.
TEST_F(SaveSlotsTest, TheCleanUpPassesByTheTemporaryOfASaveBeingWritten) {
  WriteSave(L"save1", SlotXml("old", "a"));
  const fs::path save = root_ / "save";
  // A separate process is needed because the writer has to be killed in the middle of its save
  // while the test lives on.
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // Held between its complete temporary and the rename until it is killed.
    ::setenv("TAZZO_WRITE_PAUSE_MS", "600000", 1);
    // Leaves without returning into the test framework, where the child's TearDown would delete
    // the folder the parent is still using.
    std::_Exit(WriteSaveSlot(L"save1", SlotXml("new", "b"), folder_) ? 0 : 1);
  }
  // Wait for the writer's temporary to hold bytes: it is locked before its first byte.
  auto writtenTemporary = [&save]() -> fs::path {
    // If the folder can't be opened the range is empty and the result is an empty path, which the
    // waiting loop reads as "not yet".
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(save, ec)) {
      const std::string name = entry.path().filename().string();
      // A size above zero matters: since the lock comes before the first byte, a file with bytes
      // in it is already locked.
      if (name.rfind("save1.sav.tmp-", 0) == 0 && fs::file_size(entry.path(), ec) > 0)
        return entry.path();
    }
    return {};
  };
  fs::path temporary;
  int status = 0;
  while ((temporary = writtenTemporary()).empty()) {
    // With WNOHANG the call gives 0 while the child runs. A writer that ended early therefore
    // fails the test instead of leaving this loop spinning forever.
    ASSERT_EQ(::waitpid(writer, &status, WNOHANG), 0) << "the writer ended before its rename";
    std::this_thread::yield();
  }
  RemoveStaleSaveTemporaries(folder_);
  EXPECT_TRUE(fs::exists(temporary)) << "the temporary of a live writer was removed";
  WriteSave(L"save2", SlotXml("other", "c"));
  WriteSave(L"save1", SlotXml("mine", "d"));
  EXPECT_TRUE(fs::exists(temporary)) << "a save of the slot removed a live writer's temporary";
  ASSERT_EQ(::kill(writer, SIGKILL), 0);
  // The kill only sends the signal. Waiting for the child makes sure it has ended and its lock is
  // gone before the next clean-up looks.
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  RemoveStaleSaveTemporaries(folder_);
  EXPECT_FALSE(fs::exists(temporary)) << "the temporary of a killed writer was kept";
  std::string text;
  ASSERT_EQ(ReadSaveSlot(L"save1", text, nullptr, folder_), SaveReadStatus::Ok);
  // The killed writer never reached its rename, so its "new" did not replace the text saved
  // meanwhile.
  EXPECT_NE(text.find("Slot_png=\"mine\""), std::string::npos);
}

TEST_F(SaveSlotsTest, DifficultyAndRoomOfEachKindOfSlot) {
  WriteSave(L"full", SlotXml("a", "b"));
  WriteSave(L"nooption", "<Room name=\"Cave\"/>");
  WriteSave(L"nodifficulty", "<Room name=\"Cave\"/><Option playerNum=\"1\"/>");
  // Written directly, not through WriteSaveSlot, so that the slot exists but its contents are no
  // valid save.
  ASSERT_TRUE(win32::WriteFileReplacing((root_ / "save" / "junk.sav").wstring(), "junk", 4));
  struct Case {
    const wchar_t* slot;
    // -1 when no save can be read or it has no Option element, 0 when the element is there without
    // a difficulty.
    int difficulty;
    const wchar_t* map;  // null: no map name
  };
  const Case cases[] = {{L"full", 2, L"Cave"},     {L"nooption", -1, L"Cave"},
                        {L"nodifficulty", 0, L"Cave"}, {L"absent", -1, nullptr},
                        {L"junk", -1, nullptr},       {L"../full", -1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slot, c.slot + wcslen(c.slot)));
    EXPECT_EQ(ReadSaveSlotDifficulty(c.slot, folder_), c.difficulty);
    // A marker value: when no map name is found, the output must be left as it was.
    std::wstring map = L"unchanged";
    EXPECT_EQ(ReadSaveSlotMapName(c.slot, map, folder_), c.map != nullptr);
    EXPECT_EQ(map, c.map != nullptr ? c.map : L"unchanged");
  }
}

TEST_F(SaveSlotsTest, DamagedFilesReadAsDamagedAndShowAsMissing) {
  const fs::path file = root_ / "save" / "bad.sav";
  WriteSave(L"bad", SlotXml("a", "b"));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(win32::ReadWholeFile(file.wstring(), bytes));
  const std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
  std::vector<uint8_t> hugeLength = bytes;
  // Changes one byte and keeps the file's size, so this damage must be noticed from the contents,
  // unlike the truncated copy.
  hugeLength[7] = 0x7F;
  for (const auto& damaged : {truncated, hugeLength}) {
    ASSERT_TRUE(win32::WriteFileReplacing(file.wstring(), damaged.data(), damaged.size()));
    std::string text, error;
    EXPECT_EQ(ReadSaveSlot(L"bad", text, &error, folder_), SaveReadStatus::Damaged);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(ReadSaveSlotRecord(L"bad", folder_).missing);
  }
  std::string text;
  EXPECT_EQ(ReadSaveSlot(L"none", text, nullptr, folder_), SaveReadStatus::Missing);
}

TEST_F(SaveSlotsTest, PreviewReadsEachSlotOnceAndResetRereads) {
  WriteSave(L"s1", SlotXml("BF_Curly", "walk"));
  auto a1 = std::make_shared<Entity>(), a2 = std::make_shared<Entity>();
  auto b1 = std::make_shared<Entity>(), b2 = std::make_shared<Entity>();
  // Set beforehand so that the check below proves an empty picture is written over the old one,
  // not skipped.
  b2->sheet = L"stale";
  SaveSlotPreview preview;
  preview.folder = folder_;
  SaveSlotPreview::ServiceAdd(&preview, L"s1", a1, a2);
  SaveSlotPreview::ServiceAdd(&preview, L"s1", b1, b2);
  preview.Update();
  // Two entries name the same slot, yet it is read and cached once.
  EXPECT_EQ(preview.CachedSlotCount(), 1u);
  for (const auto& e : {a1, b1}) {
    EXPECT_EQ(e->sheet, L"BF_Curly");
    EXPECT_EQ(e->animation, L"walk");
    EXPECT_EQ(e->frame, 3);
    EXPECT_EQ(e->hiddenLayers, (std::set<int>{2, 5}));
  }
  EXPECT_EQ(b2->sheet, L"");  // player 2 had no character: an empty picture

  // Cached: a changed file shows only after a reset.
  WriteSave(L"s1", SlotXml("Other", "run"));
  preview.Update();
  EXPECT_EQ(a1->sheet, L"BF_Curly");
  EXPECT_EQ(DeleteSaveSlotFile(L"s1", folder_), 0);
  // Drops the entries as well as the cached slots, so the pair has to be added again before the
  // next update.
  SaveSlotPreview::ServiceReset(&preview);
  EXPECT_EQ(preview.EntryCount(), 0u);
  SaveSlotPreview::ServiceAdd(&preview, L"s1", a1, a2);
  b1.reset();  // a destroyed preview entity is skipped
  preview.Update();
  // The slot's file is gone by now, so the picture falls back to empty: frame 3 becomes 0 and
  // hidden layers 2 and 5 are cleared.
  EXPECT_EQ(a1->sheet, L"");
  EXPECT_EQ(a1->frame, 0);
  EXPECT_TRUE(a1->hiddenLayers.empty());
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// The store is one instance shared by the whole process, hence the clearing at both ends of the
// test.
TEST(SavedValueStore, ServicesKeepTextAndHandBackTheDefaultItself) {
  SavedValueStore& store = SavedValueStore::Instance();
  store.Clear();
  const wchar_t* fallback = L"fallback";
  // Compares pointers, not text: the caller must get back the very default it passed in. Stored
  // values are compared by text instead.
  EXPECT_EQ(GetSavedValueService(L"door", L"open", fallback), fallback);
  SetSavedValueService(L"door", L"open", L"1");
  SetSavedValueService(L"door", L"open", L"0");  // replaces
  SetSavedValueService(nullptr, L"x", L"ignored");
  EXPECT_STREQ(GetSavedValueService(L"door", L"open", fallback), L"0");
  EXPECT_EQ(GetSavedValueService(L"door", L"lr", fallback), fallback);
  EXPECT_EQ(GetSavedValueService(nullptr, L"open", fallback), fallback);
  // The snapshot is a copy of its own, so it outlives the Clear below and can refill the store. It
  // also shows that the null section added nothing.
  const SavedSections snapshot = store.Snapshot();
  EXPECT_EQ(snapshot, (SavedSections{{L"door", {{L"open", L"0"}}}}));
  store.Clear();
  store.Fill(snapshot);
  EXPECT_STREQ(GetSavedValueService(L"door", L"open", fallback), L"0");
  store.Clear();
}

}  // namespace
}  // namespace shell

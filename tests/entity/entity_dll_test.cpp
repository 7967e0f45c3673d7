/*
 * Checks how entity plug-ins are loaded and how entities are made by name, first with two
 * in-process fake plug-ins, then with library files from a run folder or a scratch folder. The
 * fixture resets the plug-in table around each test, because the table outlives a single test.
 * Message boxes are caught by a capture object so that their count and text can be compared, while
 * failures that end the process run inside EXPECT_EXIT. The library tests read TAZZO_RUN_DIR, or
 * use data/entity under the current folder, and one test also needs TAZZO_NOEXPORTS_SO.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/resource/entity_dll.h"
#include "entity/framework/entity.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace fs = std::filesystem;

namespace {

// Two fake plug-ins: A knows "shared" and "onlyA"; B knows "shared" and "null".
void CreateInA(const wchar_t* key, std::shared_ptr<Entity>& out) {
  const std::wstring k = key;
  // Clearing first means that an unknown key leaves null, which tells the lookup to go on to the
  // next plug-in.
  out.reset();
  if (k == L"shared" || k == L"onlyA") {
    out = std::make_shared<Entity>();
    // The prefix records which plug-in made the entity, so a test can tell A's "shared" from B's.
    out->load.name = L"A:" + k;
  }
}
void CreateInB(const wchar_t* key, std::shared_ptr<Entity>& out) {
  const std::wstring k = key;
  out.reset();
  if (k == L"shared" || k == L"null") {
    out = std::make_shared<Entity>();
    out->load.name = L"B:" + k;
  }
}
int NoCount() { return 0; }
const wchar_t* NoName(int) { return nullptr; }

std::wstring RunDataFolder() {
  const char* run = std::getenv("TAZZO_RUN_DIR");
  // Callers append file names directly to this path, so the trailing slash has to stay.
  return win32::Utf8ToWide(std::string(run != nullptr ? run : ".") + "/data/entity/");
}

// A scratch folder removed at the end of the test.
struct ScratchFolder {
  // The clock count in the name keeps the folders of separate runs apart.
  explicit ScratchFolder(const char* name)
      : path(fs::temp_directory_path() / (std::string("tazzo_entity_") + name + "_" +
                                          std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchFolder() { fs::remove_all(path); }
  std::wstring Wide() const { return win32::Utf8ToWide(path.string() + "/"); }
  fs::path path;
};

class EntityDllTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEntityPluginTable(); }
  void TearDown() override { ResetEntityPluginTable(); }
};

}  // namespace

TEST_F(EntityDllTest, FirstPluginWinsAndUnknownTypesBecomeNull) {
  AddEntityPlugin(L"a.so", CreateInA, NoCount, NoName);
  AddEntityPlugin(L"b.so", CreateInB, NoCount, NoName);
  win32::MessageBoxCapture boxes;
  EXPECT_EQ(CreateEntityByName(L"shared")->load.name, L"A:shared");
  EXPECT_EQ(CreateEntityByName(L"onlyA")->load.name, L"A:onlyA");
  EXPECT_EQ(boxes.Count(), 0u);
  // Neither fake knows this key, so one warning is shown and the type "null" is made instead. Only
  // B knows "null", hence the name "B:null".
  const auto fallback = CreateEntityByName(L"BF_nothing");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->load.name, L"B:null");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"找不到实体BF_nothing");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"创建实体失败");
  EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Warning);
}

TEST_F(EntityDllTest, WithoutNullTheProcessEndsWithAFailure) {
  AddEntityPlugin(L"a.so", CreateInA, NoCount, NoName);
  // Only A is registered here, so the fallback "null" fails as well. The pattern wants both
  // messages in that order, and the exit code 1.
  EXPECT_EXIT(CreateEntityByName(L"BF_nothing"), ::testing::ExitedWithCode(1),
              "找不到实体BF_nothing.*找不到实体null");
}

TEST_F(EntityDllTest, LoadsTheRealPluginsInNameOrder) {
  win32::MessageBoxCapture boxes;
  LoadEntityPluginsFrom(RunDataFolder());
  const auto plugins = LoadedEntityPlugins();
  ASSERT_EQ(plugins.size(), 2u);
  EXPECT_EQ(plugins[0].first, L"BF_Entity.so");
  EXPECT_EQ(plugins[1].first, L"BF_System.so");
  // The count includes headings: 361 creator entries plus 9 headers in the name list make 370.
  EXPECT_EQ(plugins[0].second->getEntityCount(), 370);
  EXPECT_NE(plugins[0].second->module, nullptr);
  EXPECT_TRUE(CreateEntityByName(L"BF_door"));
  EXPECT_TRUE(CreateEntityByName(L"null"));
  EXPECT_TRUE(CreateEntityByName(L"sys_playerindex"));
  EXPECT_TRUE(CreateEntityByName(L"pe_splash"));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_TRUE(CreateEntityByName(L"bf_door"));  // unknown: the "null" fallback
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(EntityDllTest, FolderCases) {
  {
    // Only folders named like libraries: nothing loads and no box is shown.
    ScratchFolder folder("dirs");
    fs::create_directories(folder.path / "fake.so");
    win32::MessageBoxCapture boxes;
    LoadEntityPluginsFrom(folder.Wide());
    EXPECT_TRUE(LoadedEntityPlugins().empty());
    EXPECT_EQ(boxes.Count(), 0u);
  }
  {
    // A further dot in the name: loaded under its full name.
    ScratchFolder folder("dots");
    // Copying a real library keeps its exports valid, so only the unusual file name is under test.
    fs::copy_file(win32::WideToUtf8(RunDataFolder()) + "BF_System.so", folder.path / "sys.v2.so");
    LoadEntityPluginsFrom(folder.Wide());
    ASSERT_EQ(LoadedEntityPlugins().size(), 1u);
    EXPECT_EQ(LoadedEntityPlugins()[0].first, L"sys.v2.so");
    EXPECT_NE(LoadedEntityPlugins()[0].second->gameCreateEntity, nullptr);
  }
}

TEST_F(EntityDllTest, SetUpFailuresEndTheProcess) {
  EXPECT_EXIT(LoadEntityPluginsFrom(L"/nonexistent/tazzo/entity/"), ::testing::ExitedWithCode(1),
              "加载实体Dll失败");
  ScratchFolder broken("broken");
  // The name fits a library but the content does not, so the failure comes from loading the file,
  // not from finding it.
  std::ofstream(broken.path / "bad.so") << "not a library";
  EXPECT_EXIT(LoadEntityPluginsFrom(broken.Wide()), ::testing::ExitedWithCode(1),
              "载入dll文件失败.*载入.*bad\\.so失败");
  ScratchFolder bare("bare");
  const char* noExports = std::getenv("TAZZO_NOEXPORTS_SO");
  // The path comes from the environment. It must be checked before the copy, since a path cannot
  // be built from a null pointer.
  ASSERT_NE(noExports, nullptr);
  fs::copy_file(noExports, bare.path / "bare.so");
  // This library can be opened but has no GameCreateEntity, so the message names the function as
  // well as the file.
  EXPECT_EXIT(LoadEntityPluginsFrom(bare.Wide()), ::testing::ExitedWithCode(1),
              "载入.*bare\\.so失败.*GameCreateEntity函数失败");
}

TEST_F(EntityDllTest, DebugChecksAskAndInitialiseOnYes) {
  auto entity = std::make_shared<Entity>();
  // Name, sheet and animation fill the three places in the box texts below.
  entity->load.name = L"BF_door";
  entity->sheet = L"BF_BrackenfellMod";
  entity->animation = L"ls_door";
  {
    win32::MessageBoxCapture boxes(win32::MsgAnswer::No);
    CheckEntityInitialized(entity);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"实体BF_door[BF_BrackenfellMod][ls_door]未初始化，\n是否手动初始化？");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"实体未通过初始化检查");
    EXPECT_EQ(boxes.Boxes()[0].buttons, win32::MsgButtons::YesNo);
    // Answering No leaves the entity uninitialised.
    EXPECT_EQ(entity->spawned, 0);
  }
  {
    win32::MessageBoxCapture boxes(win32::MsgAnswer::Yes);
    CheckEntityInitialized(entity);
    EXPECT_EQ(entity->spawned, 1);
    EXPECT_EQ(entity->weakSelf.lock(), entity);
    // The entity is now initialised, so the second check asks nothing and the count stays at 1.
    CheckEntityInitialized(entity);
    EXPECT_EQ(boxes.Count(), 1u);
  }
  {
    win32::MessageBoxCapture boxes(win32::MsgAnswer::No);
    CheckEntityReferences(entity);
    EXPECT_EQ(boxes.Count(), 0u);
    // The local pointer is the one owner the check accepts. This second strong reference raises
    // the count to 2, the number shown in the box.
    const std::shared_ptr<Entity> strongElsewhere = entity;
    CheckEntityReferences(entity);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"实体BF_door[BF_BrackenfellMod][ls_door]在其他地方保存了强引用，数量总共为2个。\n请修改程序！");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"实体未通过强引用数量检查");
  }
}

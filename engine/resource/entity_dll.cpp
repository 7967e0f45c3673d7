/*
 * Binds entity plug-ins into one process-wide table and creates entities by asking them in turn.
 * Loading opens each library found and binds its exports, or ends the process; creation walks the
 * table until one plug-in fills the pointer. Plug-ins must be in the table before the first
 * creation, because with an empty table even the fallback type is unknown and the process ends.
 * Nothing locks the table. The two checks at the end work on a single entity and do not use the
 * table.
 */
#include "engine/resource/entity_dll.h"

#include <cstdio>
#include <cstdlib>

#include "entity/framework/entity.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/posix_library.h"
#include "platform/win32/text.h"

namespace {

constexpr wchar_t kPluginFolder[] = L"./data/entity/";
constexpr wchar_t kPluginExtension[] = L".so";

// The plug-in table: file name -> record, in load order (the order creation asks them in).
std::vector<std::pair<std::wstring, std::unique_ptr<EntityDll>>>& PluginTable() {
  static std::vector<std::pair<std::wstring, std::unique_ptr<EntityDll>>> table;
  return table;
}

// A name already present gets its old record back and keeps its place in the order. Records are
// held by pointer, so the reference stays good when the table grows, until the table is cleared.
EntityDll& RecordFor(const std::wstring& name) {
  auto& table = PluginTable();
  for (auto& entry : table) {
    if (entry.first == name) return *entry.second;
  }
  table.emplace_back(name, std::make_unique<EntityDll>());
  return *table.back().second;
}

// A set-up failure: the box, then the end of the process. A failure is never reported as success.
[[noreturn]] void FailPluginSetup(const std::wstring& text, const std::wstring& caption,
                                  win32::MsgIcon icon) {
  win32::ShowMessageBox(text, caption, win32::MsgButtons::Ok, icon);
  // _Exit runs no destructors or exit handlers and need not flush open streams, so messages
  // already printed are flushed first.
  std::fflush(nullptr);
  std::_Exit(1);
}

// The address is cast to Fn with no check of the signature, so Fn must match what the library
// exports. `path` serves only the message.
template <typename Fn>
Fn BindExport(void* module, const char* name, const std::wstring& path) {
  void* address = win32::FindLibrarySymbol(module, name);
  if (address == nullptr) {
    FailPluginSetup(win32::Utf8ToWide(name) + L"函数失败",
                    win32::FormatWide(L"载入%ls失败", path.c_str()), win32::MsgIcon::Warning);
  }
  return reinterpret_cast<Fn>(address);
}

std::shared_ptr<Entity> AskPlugins(const wchar_t* typeName) {
  std::shared_ptr<Entity> made;
  for (auto& entry : PluginTable()) {
    // AddEntityPlugin accepts a null function, and such a record is passed over.
    if (entry.second->gameCreateEntity == nullptr) continue;
    entry.second->gameCreateEntity(typeName, made);
    if (made) return made;
  }
  return nullptr;
}

void ShowMissingType(const wchar_t* typeName) {
  win32::ShowMessageBox(win32::FormatWide(L"找不到实体%ls", typeName), L"创建实体失败",
                        win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

// Type name, sheet and animation as the check boxes show them.
std::wstring DescribeEntity(const Entity& entity, const wchar_t* format, long count = 0) {
  // `count` is handed over for every format; one with only the three names leaves it unused.
  return win32::FormatWide(format, entity.load.name.c_str(), entity.sheet.c_str(),
                           entity.animation.c_str(), count);
}

}  // namespace

EntityDll::~EntityDll() = default;

void LoadEntityPlugins() { LoadEntityPluginsFrom(kPluginFolder); }

void LoadEntityPluginsFrom(std::wstring_view folder) {
  const std::wstring pattern = std::wstring(L"*") + kPluginExtension;
  const std::vector<std::wstring> files = win32::ListDirectory(folder, pattern, false);
  const std::vector<std::wstring> folders = win32::ListDirectory(folder, pattern, true);
  // A folder whose only matches are sub-folders gets past this test and loads nothing.
  if (files.empty() && folders.empty()) {
    FailPluginSetup(L"加载实体Dll失败", L"", win32::MsgIcon::Error);
  }
  for (const std::wstring& name : files) {
    // The record enters the table before its library is opened. No half-bound record can be used
    // later, since each failure below ends the process.
    EntityDll& record = RecordFor(name);
    // The file's name without its extension, then the extension again: a name with further
    // dots loads under its full name.
    const size_t dot = name.rfind(L'.');
    const std::wstring stem = (dot != std::wstring::npos && dot > 0) ? name.substr(0, dot) : name;
    const std::wstring path = std::wstring(folder) + stem + kPluginExtension;
    std::string error;
    void* module = win32::LoadSharedLibrary(path, &error);
    if (module == nullptr) {
      std::fprintf(stderr, "%s\n", error.c_str());
      FailPluginSetup(win32::FormatWide(L"载入%ls失败", path.c_str()), L"载入dll文件失败",
                      win32::MsgIcon::Warning);
    }
    record.module = module;
    record.gameCreateEntity = BindExport<GameCreateEntityFn>(module, kGameCreateEntityName, path);
    record.getEntityCount = BindExport<GetEntityCountFn>(module, kGetEntityCountName, path);
    record.getEntityName = BindExport<GetEntityNameFn>(module, kGetEntityNameName, path);
  }
}

void AddEntityPlugin(const std::wstring& name, GameCreateEntityFn create, GetEntityCountFn count,
                     GetEntityNameFn entityName) {
  // For a name already in the table only the functions are replaced; its module handle and its
  // place stay.
  EntityDll& record = RecordFor(name);
  record.gameCreateEntity = create;
  record.getEntityCount = count;
  record.getEntityName = entityName;
}

void ResetEntityPluginTable() { PluginTable().clear(); }

// The list is a copy, but its pointers lead to the table's own records and are good only until
// ResetEntityPluginTable.
std::vector<std::pair<std::wstring, const EntityDll*>> LoadedEntityPlugins() {
  std::vector<std::pair<std::wstring, const EntityDll*>> plugins;
  for (const auto& entry : PluginTable()) plugins.emplace_back(entry.first, entry.second.get());
  return plugins;
}

std::shared_ptr<Entity> CreateEntityByName(const wchar_t* typeName) {
  // A null name is looked up as an empty one, so neither the plug-ins nor the warning's format
  // receives a null pointer.
  const wchar_t* name = typeName != nullptr ? typeName : L"";
  if (std::shared_ptr<Entity> made = AskPlugins(name)) return made;
  ShowMissingType(name);
  if (std::shared_ptr<Entity> fallback = AskPlugins(L"null")) return fallback;
  ShowMissingType(L"null");
  std::fflush(nullptr);
  std::_Exit(1);
}

void CheckEntityInitialized(const std::shared_ptr<Entity>& entity) {
  if (!entity || entity->spawned) return;
  const win32::MsgAnswer answer = win32::ShowMessageBox(
      DescribeEntity(*entity, L"实体%ls[%ls][%ls]未初始化，\n是否手动初始化？"),
      L"实体未通过初始化检查", win32::MsgButtons::YesNo, win32::MsgIcon::Warning);
  if (answer == win32::MsgAnswer::Yes) entity->OnAdded(entity);
}

void CheckEntityReferences(const std::shared_ptr<Entity>& entity) {
  if (!entity) return;
  // The reference parameter adds no owner, so an entity held only by the caller counts 1 and
  // passes, and one further holder makes it 2. Taking `entity` by value would add an owner and
  // raise the warning for every entity.
  const long count = entity.use_count();
  if (count < 2) return;
  const win32::MsgAnswer answer = win32::ShowMessageBox(
      DescribeEntity(*entity,
                     L"实体%ls[%ls][%ls]在其他地方保存了强引用，数量总共为%ld个。\n请修改程序！",
                     count),
      L"实体未通过强引用数量检查", win32::MsgButtons::YesNo, win32::MsgIcon::Warning);
  if (answer == win32::MsgAnswer::Yes) entity->OnAdded(entity);
}

// entityprobe: loads the entity plug-ins of a folder as the game does and reports what they
// offer: each library with its type-name list, then the registry checks (case-sensitive keys,
// the lower-case "bf_" keys, the key listed twice, "BF_boss_null", release of a replaced result).
//
// Usage: entityprobe [--brief] [folder]   (folder defaults to "./data/entity/"; --brief leaves
// out the name lists)
// Exit code 0 when every check passes, 1 otherwise; set-up failures end as the game's do.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/resource/entity_dll.h"
#include "entity/framework/entity.h"
#include "platform/win32/text.h"
#include "tools/data_folder.h"

namespace {

int g_failures = 0;

// A failed check only raises g_failures and the run goes on, so one run can list several failures;
// main turns the count into the exit code at its end.
void Check(bool ok, const char* what) {
  std::printf("check %-58s %s\n", what, ok ? "ok" : "FAILED");
  if (!ok) ++g_failures;
}

// The result starts out empty, so a null return means the library made nothing for the key. The
// checks in main rely on this to tell known keys from unknown ones.
std::shared_ptr<Entity> Make(const EntityDll& dll, const wchar_t* key) {
  std::shared_ptr<Entity> out;
  dll.gameCreateEntity(key, out);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool listNames = true;
  std::wstring folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--brief") == 0) {
      listNames = false;
    } else {
      folder = win32::Utf8ToWide(argv[i]);
      // A closing slash is added when it is absent, so "plugins" becomes "plugins/". When several
      // folders are given the last one wins, and an empty argument leaves the default below in
      // force.
      if (!folder.empty() && folder.back() != L'/') folder += L'/';
    }
  }
  if (folder.empty()) {
    folder = L"./data/entity/";
    tool_data::CheckEntityPlugins("entityprobe");
  }
  LoadEntityPluginsFrom(folder);

  const EntityDll* bfEntity = nullptr;
  for (const auto& [name, dll] : LoadedEntityPlugins()) {
    const int count = dll->getEntityCount();
    const wchar_t* first = dll->getEntityName(0);
    // A library with no names makes this index -1, so last, like first, may be null and is tested
    // before it is converted for printing.
    const wchar_t* last = dll->getEntityName(count - 1);
    std::printf("library %s: %d names, first \"%s\", last \"%s\"\n",
                win32::WideToUtf8(name).c_str(), count,
                first != nullptr ? win32::WideToUtf8(first).c_str() : "(none)",
                last != nullptr ? win32::WideToUtf8(last).c_str() : "(none)");
    if (listNames) {
      for (int i = 0; i < count; ++i) {
        std::printf("  %3d %s\n", i, win32::WideToUtf8(dll->getEntityName(i)).c_str());
      }
    }
    // Only the library with exactly this name goes through the checks below; the others are just
    // listed.
    if (name == L"BF_Entity.so") bfEntity = dll;
  }
  if (bfEntity == nullptr) {
    std::printf("BF_Entity.so is not in %s\n", win32::WideToUtf8(folder).c_str());
    return 1;
  }

  const EntityDll& dll = *bfEntity;
  Check(dll.getEntityCount() == 370, "GetEntityCount() is 370");
  Check(std::wcscmp(dll.getEntityName(0), L"-------Ai------") == 0,
        "GetEntityName(0) is \"-------Ai------\"");
  Check(std::wcscmp(dll.getEntityName(369), L"BF_mission_curly") == 0,
        "GetEntityName(369) is \"BF_mission_curly\"");
  Check(dll.getEntityName(370) == nullptr && dll.getEntityName(-1) == nullptr,
        "names outside 0..369 are null");

  // Both objects are held at the same time on purpose: if the first were released before the
  // second was made, the second could land at the same address and look like the same object.
  const auto fuzzA = Make(dll, L"BF_enemy_fuzz");
  const auto fuzzB = Make(dll, L"BF_enemy_fuzz");
  Check(fuzzA && fuzzB && fuzzA != fuzzB, "\"BF_enemy_fuzz\" makes a new object per call");
  Check(!Make(dll, L"bf_enemy_fuzz") && !Make(dll, L"BF_Enemy_Fuzz"),
        "keys are case-sensitive (\"bf_enemy_fuzz\", \"BF_Enemy_Fuzz\")");
  Check(Make(dll, L"bf_am_pawcore") && !Make(dll, L"BF_am_pawcore"),
        "\"bf_am_pawcore\" is found, \"BF_am_pawcore\" is not");
  // Two separate objects are compared by class, not by address, and the test for null comes first
  // because spark is dereferenced.
  const auto spark = Make(dll, L"BF_sparkitem");
  Check(spark && typeid(*spark) == typeid(*Make(dll, L"BF_sparkitem")),
        "\"BF_sparkitem\" (listed twice) is found");
  const auto bossNull = Make(dll, L"BF_boss_null");
  Check(bossNull && bossNull->life == 100 && bossNull->maxLife == 100,
        "\"BF_boss_null\" has life 100 of 100");
  Check(!Make(dll, L"") && !Make(dll, L"null") && !Make(dll, L"-------Ai------"),
        "empty key, \"null\" and a header are unknown to BF_Entity");

  std::shared_ptr<Entity> out;
  dll.gameCreateEntity(L"BF_enemy_fuzz", out);
  // The weak pointer watches the first object without keeping it alive. It expires only if out was
  // the last owner, so a library that kept its own reference would fail this check.
  const std::weak_ptr<Entity> first = out;
  dll.gameCreateEntity(L"BF_door", out);
  Check(first.expired() && out != nullptr, "a replaced result is released");
  // The door made above is still in out here, so a null result proves that the call clears the
  // pointer instead of leaving the old value in place.
  dll.gameCreateEntity(L"no_such_type", out);
  Check(out == nullptr, "an unknown key empties the result");

  std::printf("%s\n", g_failures == 0 ? "all checks passed" : "some checks FAILED");
  return g_failures == 0 ? 0 : 1;
}

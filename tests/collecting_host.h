// The common part of the hosts that entity tests step entities with: a service table whose sound
// service logs the names it is asked to play, the entities the spawn service collected (the
// derived host fills its spawn slot), and the host of the running test as `Host::current` for
// the table's plain-function slots. One host at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

template <class Host>
class CollectingHost {
 public:
  CollectingHost() {
    current = static_cast<Host*>(this);
    ClearServiceTable(table);
    table.PlaySoundByName = [](const wchar_t* name) { current->sounds.push_back(name); };
  }
  ~CollectingHost() { current = nullptr; }
  CollectingHost(const CollectingHost&) = delete;
  CollectingHost& operator=(const CollectingHost&) = delete;

  // Spawned entities whose class is T.
  template <class T>
  std::vector<std::shared_ptr<T>> SpawnedOf() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& e : spawned) {
      if (auto t = std::dynamic_pointer_cast<T>(e)) out.push_back(t);
    }
    return out;
  }

  EngineServiceTable table;
  std::vector<std::shared_ptr<Entity>> spawned;
  std::vector<std::wstring> sounds;

  static inline Host* current = nullptr;
};

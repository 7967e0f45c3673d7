#include "entity/plugin/bf_entity_tables.h"

EntityRegistry& BfEntityRegistry() {
  // Built on first use: loading the library runs no code of ours.
  static EntityRegistry registry(EntityCreatorTable, kEntityCreatorCount);
  return registry;
}

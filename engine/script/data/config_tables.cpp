/*
 * Holds the one settings object, built with its defaults on first use.
 */
#include "engine/script/data/config_tables.h"

ConfigTables& GetConfigTables() {
  static ConfigTables tables;
  return tables;
}

// Entity plug-ins as the game binds them: every shared library "*.so" of the entity folder
// "./data/entity/", loaded in name order and bound by its three exports (see
// entity/framework/entity_exports.h). Creation by type name asks the plug-ins in load order and
// takes the first non-empty result, falling back to the type "null".
//
// Plug-ins are never unloaded: the entities they made need their code until the process ends.
// Fatal set-up errors show their box and end the process with a non-zero exit code.
// Thread: game (or editor UI) thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entity/framework/entity_exports.h"

class Entity;

// One loaded plug-in: its module handle and bound exports. Destroying the record does not unload
// the library.
class EntityDll {
 public:
  virtual ~EntityDll();

  void* module = nullptr;
  GameCreateEntityFn gameCreateEntity = nullptr;
  GetEntityCountFn getEntityCount = nullptr;
  GetEntityNameFn getEntityName = nullptr;
};

// Loads and binds every "*.so" of "./data/entity/" in name order. A missing folder or no match
// ("加载实体Dll失败"), a library that does not load ("载入%s失败" / "载入dll文件失败") or lacks an
// export ("GameCreateEntity函数失败" ... / "载入%s失败") shows its box and ends the process.
// Entries that are folders are skipped.
void LoadEntityPlugins();
// The same for another folder (tests, tools); `folder` ends with "/".
void LoadEntityPluginsFrom(std::wstring_view folder);

// Adds a plug-in record bound to the given functions (hosts that link a plug-in statically, tests).
void AddEntityPlugin(const std::wstring& name, GameCreateEntityFn create, GetEntityCountFn count,
                     GetEntityNameFn entityName);
// Forgets every record (modules stay loaded). Tests only.
void ResetEntityPluginTable();

// The plug-ins in load order, with the file name each was loaded under.
std::vector<std::pair<std::wstring, const EntityDll*>> LoadedEntityPlugins();

// A new entity of `typeName`, never empty. A name no plug-in knows shows the warning
// "找不到实体%s" / "创建实体失败" and creates "null" instead; when no plug-in knows "null" either,
// that box is shown for "null" and the process ends with a non-zero exit code.
// Also the service slot CreateEntityByName.
std::shared_ptr<Entity> CreateEntityByName(const wchar_t* typeName);

// Debug checks run on every stepped entity. Each asks Yes/No and never ends the process; Yes
// calls the entity's OnAdded with a weak reference to itself.
// - not initialised: its spawned flag is clear;
// - strong references: more than one owner holds it (`entity` itself counts as one).
void CheckEntityInitialized(const std::shared_ptr<Entity>& entity);
void CheckEntityReferences(const std::shared_ptr<Entity>& entity);

/*
 * Wires an EntityRes to a small test map and records what it asks of its services. The constructor
 * fills the service table, and the functions placed there answer from, or log into, the current
 * World. Tests add entities, call Step, then inspect the logs and Probe counters.
 */
#include "world_entity_fixture.h"

// Only one World may live at a time, since the service functions find it through this pointer.
World* World::current = nullptr;

namespace {

void FixtureQueueEvent(void*, const wchar_t* name, const wchar_t* trigger) {
  World::current->events.emplace_back(name, trigger);
}
void FixtureGetMapSize(void*, int* w, int* h) {
  *w = World::current->mapW;
  *h = World::current->mapH;
}
void FixturePlaySound(const wchar_t* name) { World::current->sounds.push_back(name); }
std::weak_ptr<Entity> FixturePlayer1(void*) { return World::current->player1; }
std::weak_ptr<Entity> FixturePlayer2(void*) { return World::current->player2; }

}  // namespace

World::World() {
  current = this;
  ClearServiceTable(table);
  table.CreateEntityByName = &World::Create;
  table.SpawnEntity = &EntityRes::ServiceSpawnEntity;
  table.EventRunnerContext = this;
  table.QueueEvent = FixtureQueueEvent;
  table.MapSizeContext = this;
  table.GetMapSize = FixtureGetMapSize;
  table.PlaySoundByName = FixturePlaySound;
  table.EntityResContext = &res;
  table.GetPlayer1Entity = FixturePlayer1;
  table.GetPlayer2Entity = FixturePlayer2;
  table.QueryEntitiesTouching = &EntityRes::ServiceQueryEntitiesTouching;
  table.DifficultyPointer = &difficulty;
  table.FlagSetContext = &flags;
  table.SkipFlagSetContext = &skipFlags;
  res.SetServices(&table);
  res.SetMapSize(&mapW, &mapH);
  res.SetEventPlayer(&eventPlayer);
  main.Name = L"main";
  main.LayerType = kMainLayer;
  main.tileGrid.assign(size_t(mapW) * size_t(mapH), 0);
  main.gridWidth = mapW;
  main.gridHeight = mapH;
}

World::~World() {
  // Runs while current is still set, because the service functions use it without a null check.
  res.Clear();
  current = nullptr;
}

std::shared_ptr<Entity> World::Create(const wchar_t* typeName) {
  const std::wstring name = typeName;
  int group = kGroupObject;
  if (name.rfind(L"enemy", 0) == 0) group = kGroupEnemy;
  if (name.rfind(L"fx", 0) == 0) group = kGroupEffect;
  if (name.rfind(L"player", 0) == 0) group = kGroupPlayer;
  auto probe = std::make_shared<Probe>(group);
  probe->life = 10;
  // Shares ownership, so a test can still inspect a Probe after res lets go of it.
  current->created.push_back(probe);
  return probe;
}

std::shared_ptr<Probe> World::Add(const wchar_t* type, float x, float y) {
  // The unchecked cast relies on Create making nothing but Probe.
  auto e = std::static_pointer_cast<Probe>(res.CreateEntityAt(&main, type, x, y, 0, 0).lock());
  return e;
}

void World::Step() {
  // Built afresh each step, so a test may resize attributes between steps without leaving a stale
  // pointer.
  TileSetLinks links;
  links.attributes = attributes.data();
  links.attributeCount = int(attributes.size());
  links.gridWidth = 16;
  res.AttachTileCollision(main, links);
  res.UpdateLayer(main);
}

std::vector<std::pair<std::wstring, std::wstring>> World::TakeEvents() {
  auto out = std::move(events);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  events.clear();
  return out;
}

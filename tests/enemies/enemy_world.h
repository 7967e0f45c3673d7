// A small stage for enemy tests: one main map layer drawn from a text grid, stepped by the entity
// manager as the game steps it (lists, hit exchange, filing of spawned entities), with targets
// standing in for the players' characters and a service table that records what the enemies ask
// of the game: sounds (with the entity that asked), spawned entities, damage numbers, camera
// quakes, screen flashes and looped sound channels. The first two targets are players 1 and 2
// (also the event player: player 1); the targets are the global entities "player1", "player2",
// ... (the global-map slot is filled by UseGlobalMap). The plug-in's generator is the test
// program's own (win32::CrtSrand seeds it).
//
// Grid characters: '.' empty, '#' solid block, '~' water, '^' damaging tile (5), '!' hurting
// liquid (83). Cells are 16 px;
// an entity placed at (column, row) stands at column * 16 + 8, row * 16 + 8 as a map placement.
// One world at a time (the table's plain-function slots reach it through `current`).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/entity_layer.h"
#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "engine/world/tile_collision.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_load.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/text.h"

// A player stand-in of group 1: stands, or walks to the points of its path one per update; may
// carry a contact attack of six given values; records every hit it takes.
class TestTarget : public Entity {
 public:
  struct Hit {
    int damage;
    float angle;
    bool flag;
    int fourth;
    float strength;
    float sixth;
  };
  struct Attack {
    int damage = 0;  // 0: no attack
    float angle = 0, strength = 0, sixth = 0;
    bool flag = false;
    int fourth = 0;
  };

  TestTarget() : Entity(kGroupPlayer) {
    collision.boxLeft = collision.boxRight = 6.0f;
    collision.boxTop = collision.boxBottom = 8.0f;
  }
  void Update() override {
    prevX = x;
    prevY = y;
    if (const std::shared_ptr<Entity> f = follow.lock()) {
      x = f->x;
      y = f->y;
    } else if (step < path.size()) {
      x = path[step].first;
      y = path[step].second;
      ++step;
    }
  }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool flag, int fourth,
                  float strength, float sixth, int& dealt) override {
    hits.push_back({damage, angle, flag, fourth, strength, sixth});
    dealt = damage;
    return true;
  }
  void GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag, int& fourth,
                 float& strength, float& sixth) override {
    damage = attack.damage;
    angle = attack.angle;
    flag = attack.flag;
    fourth = attack.fourth;
    strength = attack.strength;
    sixth = attack.sixth;
  }

  std::vector<std::pair<float, float>> path;
  std::weak_ptr<Entity> follow;  // when set, stands exactly where that entity is
  size_t step = 0;
  Attack attack;
  std::vector<Hit> hits;
};

class EnemyWorld {
 public:
  struct Sound {
    const Entity* by;
    std::wstring name;
    int frame;
  };
  struct DamageNumber {
    int amount;
    float x, y;
    int kind;
  };
  struct Quake {
    int frames;
    bool strong;
    int frame;
  };
  struct Flash {
    int frames;
    int frame;
  };
  // A looped sound started (channel numbered from 0 as they start) or a channel stopped.
  struct Loop {
    std::wstring name;  // empty for a stop
    int channel;
    int frame;
  };
  struct Spawn {
    std::weak_ptr<Entity> parent;  // weak: a record keeps no owner alive
    std::shared_ptr<Entity> child;
    int frame;
    float x, y, vx, vy;  // the child's when it was spawned
  };

  explicit EnemyWorld(const std::vector<std::string>& rows) {
    current = this;
    height = int(rows.size());
    width = rows.empty() ? 0 : int(rows[0].size());
    layer.LayerType = kMainLayer;
    layer.gridWidth = width;
    layer.tileGrid.assign(size_t(width) * height, 0);
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width && c < int(rows[r].size()); ++c) {
        int attribute = 0;
        switch (rows[r][c]) {
          case '#':
            attribute = 2;
            break;
          case '~':
            attribute = 17;
            break;
          case '^':
            attribute = 65;
            break;
          case '!':
            attribute = 83;
            break;
          default:
            break;
        }
        layer.tileGrid[size_t(r) * width + c] = attribute;
      }
    }
    for (int a = 0; a < kTileAttributeCount; ++a) attributes[a] = a;
    links.attributes = attributes;
    links.attributeCount = kTileAttributeCount;
    links.gridWidth = 16;

    EngineServiceTable& t = table;
    ClearServiceTable(t);
    t.PlaySoundByName = [](const wchar_t* name) {
      current->sounds.push_back({current->res.SteppingEntity(), name, current->frame});
    };
    t.CreateEntityByName = [](const wchar_t* name) {
      std::shared_ptr<Entity> e;
      BfEntityRegistry().Create(name, e);
      if (!e && current->plainForUnknownKeys) {
        e = std::make_shared<Entity>(kGroupEffect);
        e->load.name = name;
      }
      return e;
    };
    t.PlaySoundLooped = [](const wchar_t* name) {
      const int channel = current->nextChannel++;
      current->loops.push_back({name, channel, current->frame});
      return channel;
    };
    t.StopSoundChannel = [](int channel) {
      current->loops.push_back({L"", channel, current->frame});
      return 0;
    };
    t.GetPlayer1Entity = [](void*) -> std::weak_ptr<Entity> { return current->TargetAt(0); };
    t.GetPlayer2Entity = [](void*) -> std::weak_ptr<Entity> { return current->TargetAt(1); };
    t.GetEventPlayerEntity = [](void*) -> std::weak_ptr<Entity> { return current->TargetAt(0); };
    t.ScreenFlashContext = this;
    t.StartScreenFlash = [](void*, int frames) {
      current->flashes.push_back({frames, current->frame});
    };
    t.SpawnEntity = [](std::shared_ptr<Entity> parent, std::shared_ptr<Entity> child) {
      current->spawns.push_back(
          {parent, child, current->frame, child->x, child->y, child->vx, child->vy});
      EntityRes::ServiceSpawnEntity(std::move(parent), std::move(child));
    };
    t.EntityResContext = &res;
    t.GetEntityTable = EntityRes::ServiceGetEntityTable;
    t.IsPointInView = EntityRes::ServiceIsPointInView;
    t.QueryEntitiesTouching = EntityRes::ServiceQueryEntitiesTouching;
    t.MapSizeContext = this;
    t.GetMapSize = [](void*, int* w, int* h) {
      *w = current->width;
      *h = current->height;
    };
    t.DamageNumberContext = this;
    t.AddDamageNumber = [](void*, int amount, float x, float y, int kind, std::weak_ptr<Entity>) {
      current->numbers.push_back({amount, x, y, kind});
    };
    t.GameContext = this;
    t.FindNearestGlobalEntity = [](void*, float x, float y) -> std::weak_ptr<Entity> {
      std::shared_ptr<Entity> best;
      float bestDistance = 0;
      for (const auto& target : current->targets) {
        if (target->hidden || !target->alive) continue;
        const float dx = target->x - x, dy = target->y - y;
        const float d = dx * dx + dy * dy;
        if (!best || d < bestDistance) {
          best = target;
          bestDistance = d;
        }
      }
      return best;
    };
    t.SetCameraQuake = [](void*, int frames, bool strong) {
      current->quakes.push_back({frames, strong, current->frame});
    };
    t.DifficultyPointer = &difficulty;
    t.EventRunnerContext = this;
    t.QueueEvent = [](void*, const wchar_t* name, const wchar_t* trigger) {
      current->events.push_back(std::wstring(name) + L" " + trigger);
    };

    res.SetServices(&table);
    res.SetMapSize(&width, &height);
    res.SetTileCollisionCallback(CollideEntityWithTileMap);
  }
  ~EnemyWorld() {
    res.Clear();
    current = nullptr;
  }
  EnemyWorld(const EnemyWorld&) = delete;
  EnemyWorld& operator=(const EnemyWorld&) = delete;

  // A map placement of `key` at (column, row), facing right when `lr`.
  template <class T = Entity>
  std::shared_ptr<T> Place(const wchar_t* key, int column, int row, bool lr = false) {
    EntityLoad record;
    record.name = key;
    record.x = column;
    record.y = row;
    record.flags[kFlagLr] = lr ? 1 : 0;
    std::shared_ptr<Entity> e =
        res.CreateEntityFromRecord(record, &layer, &res.GetEntityLayer(layer));
    return std::dynamic_pointer_cast<T>(e);
  }

  // A target at (x, y), stepped before the layer as the players are.
  std::shared_ptr<TestTarget> AddTarget(float x, float y, int facing = 1) {
    auto t = std::make_shared<TestTarget>();
    t->x = t->prevX = x;
    t->y = t->prevY = y;
    t->direction = facing;
    t->services = &table;
    t->OnAdded(t);
    targets.push_back(t);
    globals[L"player" + std::to_wstring(targets.size())] = t;
    return t;
  }

  // Fills the global-map slot with the targets' map.
  void UseGlobalMap() {
    table.GetGlobalEntityMap = [](void*) { return &current->globals; };
  }

  // Target i (player i + 1), or null.
  std::shared_ptr<Entity> TargetAt(size_t i) const {
    return i < targets.size() ? targets[i] : nullptr;
  }

  // Takes every target out of the world: out of the quadtree its frames put it in, then out of
  // the list (freed with its last owner), as the game removes a player between frames.
  void RemoveTargets() {
    for (const auto& t : targets) EntityRes::RemoveEntityFromQuadtree(*t);
    targets.clear();
    globals.clear();
  }

  // One frame: the targets (their contact attacks exchanged), then the layer.
  void Step() {
    res.GetEntityLayer(layer);
    for (const auto& t : targets) {
      EntityRes::RemoveEntityFromQuadtree(*t);
      if (!t->alive || t->hidden) continue;
      res.AttachTileLinks(*t, layer, links);
      t->Update();
      res.InsertEntityIntoQuadtree(*t);
    }
    res.AttachTileCollision(layer, links);
    for (const auto& t : targets) {
      if (t->alive && t->attack.damage != 0) res.ExchangeHitsOf(t);
    }
    res.UpdateLayer(layer);
    ++frame;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }

  // Sounds of one name requested by `by` (any entity when null).
  std::vector<int> SoundFrames(const wchar_t* name, const Entity* by = nullptr) const {
    std::vector<int> out;
    for (const auto& s : sounds) {
      if (s.name == name && (!by || s.by == by)) out.push_back(s.frame);
    }
    return out;
  }
  template <class T>
  std::vector<Spawn> SpawnsOf() const {
    std::vector<Spawn> out;
    for (const auto& s : spawns) {
      if (dynamic_cast<T*>(s.child.get())) out.push_back(s);
    }
    return out;
  }
  EntityLayer& Layer() { return res.GetEntityLayer(layer); }

  // Empties every slot that the editor's map canvas does not fill: the canvas offers sound, the
  // entity table, the view, creation, spawning, path finding, sight and recorded input only.
  void UsePreviewTable() {
    EngineServiceTable full = table;
    ClearServiceTable(table);
    table.PlaySoundByName = full.PlaySoundByName;
    table.EntityResContext = full.EntityResContext;
    table.GetEntityTable = full.GetEntityTable;
    table.GetViewInfo = full.GetViewInfo;
    table.IsPointInView = full.IsPointInView;
    table.CreateEntityByName = full.CreateEntityByName;
    table.SpawnEntity = full.SpawnEntity;
    table.FindPathCell = full.FindPathCell;
    table.IsSightBlocked = full.IsSightBlocked;
    table.DecodeCompressedText = full.DecodeCompressedText;
  }

  EngineServiceTable table{};
  EntityRes res;
  MapLayer layer;
  TileSetLinks links;
  int attributes[kTileAttributeCount] = {};
  int32_t width = 0, height = 0;
  int difficulty = 0;
  int frame = 0;  // frames stepped so far (the frame being stepped while inside Step)
  std::vector<std::shared_ptr<TestTarget>> targets;
  std::vector<Sound> sounds;
  std::vector<Spawn> spawns;
  std::vector<DamageNumber> numbers;
  std::vector<Quake> quakes;
  std::vector<std::wstring> events;  // "event trigger"
  std::vector<Flash> flashes;
  std::vector<Loop> loops;
  int nextChannel = 0;
  GlobalEntityMap globals;
  // Creation of a key the BF_Entity registry lacks ("pe_spray" of BF_System) gives a plain
  // group-3 entity under that name instead of nothing.
  bool plainForUnknownKeys = false;

  static inline EnemyWorld* current = nullptr;
};

// The props' test stage: EnemyWorld (tests/enemies/enemy_world.h) with its looped-channel records
// read as started, stopped and running, placements with the record's text fields and flags, the
// gallery map read from its text grid, and the editor canvas's exact service slots.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "entity/framework/entity_load.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"
#include "tests/enemies/enemy_world.h"

// The placement attributes a map's ENT element can carry beyond the type and cell.
struct Placement {
  const wchar_t* key = L"";
  int column = 0;
  int row = 0;
  bool lr = false;
  std::wstring arg;
  std::wstring eid;
  std::wstring event;
  bool simpAni = false;

  Placement& Lr(bool on = true) {
    lr = on;
    return *this;
  }
  Placement& Arg(std::wstring text) {
    arg = std::move(text);
    return *this;
  }
  Placement& Event(std::wstring name) {
    event = std::move(name);
    return *this;
  }
  // "simpAni": the sheet from eid, the animation from event.
  Placement& SimpAni(std::wstring sheet, std::wstring animation) {
    eid = std::move(sheet);
    event = std::move(animation);
    simpAni = true;
    return *this;
  }
};

inline Placement At(const wchar_t* key, int column, int row) {
  Placement p;
  p.key = key;
  p.column = column;
  p.row = row;
  return p;
}

class PropsWorld : public EnemyWorld {
 public:
  explicit PropsWorld(const std::vector<std::string>& rows) : EnemyWorld(rows) {}
  ~PropsWorld() {
    res.Clear();  // entities that stop their loops when destroyed still find the records
  }

  // The looped sounds started, by name in order; the channels stopped; those still running.
  std::vector<std::wstring> LoopsStarted() const {
    std::vector<std::wstring> out;
    for (const Loop& l : loops) {
      if (!l.name.empty()) out.push_back(l.name);
    }
    return out;
  }
  std::vector<int> LoopsStopped() const {
    std::vector<int> out;
    for (const Loop& l : loops) {
      if (l.name.empty()) out.push_back(l.channel);
    }
    return out;
  }
  std::map<int, std::wstring> LoopsRunning() const {
    std::map<int, std::wstring> out;
    for (const Loop& l : loops) {
      if (l.name.empty()) {
        out.erase(l.channel);
      } else {
        out[l.channel] = l.name;
      }
    }
    return out;
  }

  std::shared_ptr<Entity> PlaceRecord(const Placement& p) {
    EntityLoad record;
    record.name = p.key;
    record.x = p.column;
    record.y = p.row;
    record.arg = p.arg;
    record.eid = p.eid;
    record.event = p.event;
    record.flags[kFlagLr] = p.lr ? 1 : 0;
    record.flags[kFlagSimpAni] = p.simpAni ? 1 : 0;
    return res.CreateEntityFromRecord(record, &layer, &res.GetEntityLayer(layer));
  }

  // The editor canvas's slots only (sound, looped sound, entity table, view, touch query, map
  // size, creation, spawning, path finding, sight, recorded input).
  void UseCanvasTable() {
    EngineServiceTable full = table;
    UsePreviewTable();
    table.PlaySoundLooped = full.PlaySoundLooped;
    table.StopSoundChannel = full.StopSoundChannel;
    table.GetMouseWorldPosition = full.GetMouseWorldPosition;
    table.QueryEntitiesTouching = full.QueryEntitiesTouching;
    table.MapSizeContext = full.MapSizeContext;
    table.GetMapSize = full.GetMapSize;
  }

  // Every live entity of the layer's three lists.
  size_t LiveCount() {
    size_t n = 0;
    EntityLayer& l = Layer();
    for (const auto* list : {&l.objects, &l.enemies, &l.effects}) {
      for (const auto& e : *list) n += (e && e->alive) ? 1 : 0;
    }
    return n;
  }
};

// The gallery map's text grid (tests/props/data/props_gallery.grid): its rows and placements.
struct GalleryMap {
  std::vector<std::string> rows;
  std::vector<Placement> placements;
  std::vector<std::wstring> keys;  // storage for the placements' key pointers
};

inline void ReadGallery(GalleryMap& out) {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream in(std::string(root) + "/tests/props/data/props_gallery.grid");
  ASSERT_TRUE(in);
  std::string line;
  bool inGrid = false;
  const std::regex ent(R"(^ent (\S+) (\d+) (\d+) ?(.*)$)");
  const std::regex attribute(R"re((\w+)="([^"]*)")re");
  struct Raw {
    std::string key, attributes;
    int column, row;
  };
  std::vector<Raw> raws;
  while (std::getline(in, line)) {
    std::smatch m;
    if (inGrid) {
      out.rows.push_back(line);
    } else if (line == "grid") {
      inGrid = true;
    } else if (std::regex_match(line, m, ent)) {
      raws.push_back({m[1], m[4], std::stoi(m[2]), std::stoi(m[3])});
    }
  }
  out.keys.reserve(raws.size());
  for (const Raw& raw : raws) {
    out.keys.push_back(win32::Utf8ToWide(raw.key));
    Placement p = At(out.keys.back().c_str(), raw.column, raw.row);
    for (std::sregex_iterator it(raw.attributes.begin(), raw.attributes.end(), attribute), end;
         it != end; ++it) {
      const std::string name = (*it)[1], value = (*it)[2];
      if (name == "lr") p.lr = value == "true";
      if (name == "simpAni") p.simpAni = value == "true";
      if (name == "arg") p.arg = win32::Utf8ToWide(value);
      if (name == "eid") p.eid = win32::Utf8ToWide(value);
      if (name == "event") p.event = win32::Utf8ToWide(value);
    }
    out.placements.push_back(p);
  }
}

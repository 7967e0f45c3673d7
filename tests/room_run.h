// A map test of the real program with its JSON trace read back update by update: `RoomRunFixture`
// starts the program on a tile of a map (scale 1, scripted keys, TAZZO_TRACE=trace.json) and keeps
// the trace's update lines; `TraceUpdate` reads one such line. For the room tests that walk
// through the sample game's doors and watch what the rooms' entities do.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/program_run.h"

namespace program_run {

// A main-layer entity as one update shows it: found, and where it stands.
struct Seen {
  bool found = false;
  double x = 0.0, y = 0.0;
};

// One update line of the trace. The readers look for the first match in the line: an entity's
// numbers are the first of that name after its record's start.
struct TraceUpdate {
  std::string line;

  std::string Map() const { return TextAfter(line, "\"map\": \""); }
  // The update is on exactly that map.
  bool OnMap(const std::string& map) const {
    return line.find("\"map\": \"" + map + "\"") != std::string::npos;
  }

  // Player 1: its position (the first member of the player list) and life (the first slot).
  double PlayerX() const { return NumberAfter(line, "\"x\": ", line.find("\"playerList\": [")); }
  double PlayerY() const { return NumberAfter(line, "\"y\": ", line.find("\"playerList\": [")); }
  double PlayerLife() const { return NumberAfter(line, "\"life\": ", line.find("\"slots\": [")); }

  // The boss bar: its target's event name ("" for none) and line size.
  std::string BossTarget() const { return TextAfter(line, "\"boss\": {\"target\": \""); }
  double BossLine() const { return NumberAfter(line, "\"line\": ", line.find("\"boss\": ")); }

  // The main-layer entity placed with event `event`: found, and a number of its record (NaN when
  // it is missing).
  bool Has(const std::string& event) const {
    return line.find("{\"event\": \"" + event + "\", ") != std::string::npos;
  }
  double EntityNumber(const std::string& event, const std::string& key) const {
    return NumberAfter(line, "\"" + key + "\": ", line.find("{\"event\": \"" + event + "\", "));
  }
  // The main-layer entity of event `event` and type `type` ("" event: the first of that type).
  Seen Entity(const std::string& event, const std::string& type) const {
    Seen s;
    const std::string key = event.empty()
                                ? "\"type\": \"" + type + "\", "
                                : "{\"event\": \"" + event + "\", \"type\": \"" + type + "\", ";
    const size_t at = line.find(key);
    if (at == std::string::npos) return s;
    s.found = true;
    s.x = NumberAfter(line, "\"x\": ", at);
    s.y = NumberAfter(line, "\"y\": ", at);
    return s;
  }
  // Where a main-layer entity's record starts (npos when missing): by its placement event, or by
  // its type and x when it has none; and the y of the record at `at` (NaN for npos).
  size_t At(const std::string& event) const {
    return line.find("{\"event\": \"" + event + "\", ");
  }
  size_t AtTypeX(const std::string& type, int x) const {
    return line.find("\"type\": \"" + type + "\", \"x\": " + std::to_string(x) + ", ");
  }
  double Y(size_t at) const {
    return at == std::string::npos ? std::nan("") : NumberAfter(line, "\"y\": ", at);
  }
  // An unnamed main-layer entity (made by another, not placed) standing at (x, y).
  bool HasUnnamedAt(double x, double y) const {
    const std::string head = "{\"event\": \"\", \"type\": \"\", \"x\": ";
    for (size_t at = line.find(head); at != std::string::npos; at = line.find(head, at + 1)) {
      const double ex = NumberAfter(line, "\"x\": ", at);
      const double ey = NumberAfter(line, "\"y\": ", at);
      if (ex == x && ey == y) return true;
    }
    return false;
  }
  // How many entities of the line have this type.
  size_t Count(const std::string& type) const {
    size_t n = 0;
    for (size_t at = line.find("\"type\": \"" + type + "\""); at != std::string::npos;
         at = line.find("\"type\": \"" + type + "\"", at + 1)) {
      ++n;
    }
    return n;
  }

  // The sound `name` started in this update.
  bool Sounded(const std::string& name) const {
    const size_t at = line.find("\"sounds\": [");
    return at != std::string::npos && line.find("\"" + name + "\"", at) < line.find(']', at);
  }
  // The party holds the global entity `id`.
  bool Global(const std::string& id) const {
    return line.find("{\"id\": \"" + id + "\", ", line.find("\"party\": [")) != std::string::npos;
  }
};

// Runs map tests and keeps what they left: `exitCode_`, `output_`, the whole trace in `trace_` and
// its update lines, in order, in `updates_` (as `Update`: a TraceUpdate, a type made from the
// line's text, or one made empty whose `line` is then set). `environment_`: extra "NAME=value" words for every run.
template <class Update = TraceUpdate>
class RoomRunFixture : public ProgramRunFixture {
 protected:
  void SetUp() override {
    ProgramRunFixture::SetUp();
    if (HasFatalFailure()) return;  // no scratch folder: write nothing into the current one
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
  // A map test with `character` on tile (column, row) of `map`.
  void RunFrom(const std::string& map, int column, int row, const std::string& keys,
               const std::string& character = "BF_mychar_quote") {
    const RunResult r = Run(keys,
                            "MapTest " + map + " " + character + " " + std::to_string(column) +
                                " " + std::to_string(row),
                            "TAZZO_TRACE=trace.json " + environment_);
    exitCode_ = r.exitCode;
    output_ = r.output;
    ReadTrace();
  }
  // Keeps the scratch folder's trace.json in `trace_` and its update lines in `updates_`.
  void ReadTrace() {
    trace_ = ReadFile("trace.json");
    const size_t updatesAt = trace_.find("\"updates\"");
    if (updatesAt == std::string::npos) return;
    std::istringstream in(trace_.substr(updatesAt));
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") == std::string::npos) continue;
      if constexpr (std::is_constructible_v<Update, std::string>) {
        updates_.emplace_back(line);
      } else {
        Update update;
        update.line = line;
        updates_.push_back(std::move(update));
      }
    }
  }
  // The first update on `map` from `from` on (the update count when it never comes).
  size_t FirstOn(const std::string& map, size_t from = 0) const {
    size_t t = from;
    while (t < updates_.size() && updates_[t].Map().find(map) == std::string::npos) ++t;
    return t;
  }

  std::string environment_;
  int exitCode_ = -1;
  std::string output_, trace_;
  std::vector<Update> updates_;
};

}  // namespace program_run

#include "tests/doors.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

namespace doors {

bool Door::operator<(const Door& o) const {
  return std::tie(from, line, event, to, arrival, x, y) <
         std::tie(o.from, o.line, o.event, o.to, o.arrival, o.x, o.y);
}
bool Door::operator==(const Door& o) const {
  return std::tie(from, line, event, to, arrival, x, y) ==
         std::tie(o.from, o.line, o.event, o.to, o.arrival, o.x, o.y);
}

namespace {

// ---- Lua's lexing -------------------------------------------------------------------------

struct Token {
  enum Kind { kName, kString, kOther } kind;
  std::string text;
  int line;
};

std::vector<Token> Tokens(const std::string& s) {
  std::vector<Token> tokens;
  const size_t n = s.size();
  size_t i = 0;
  int line = 1;
  // "\n", "\r", "\n\r" and "\r\n" each end one line.
  auto newline = [&]() {
    const char c = s[i++];
    if (i < n && (s[i] == '\n' || s[i] == '\r') && s[i] != c) ++i;
    ++line;
  };
  auto isNewline = [&](size_t at) { return at < n && (s[at] == '\n' || s[at] == '\r'); };
  // At '[': the level of a long bracket "[==[" opening there, or -1.
  auto longLevel = [&](size_t at) {
    size_t j = at + 1;
    int level = 0;
    while (j < n && s[j] == '=') ++level, ++j;
    return j < n && s[j] == '[' ? level : -1;
  };
  auto skipLong = [&](int level) {
    i += size_t(level) + 2;
    while (i < n) {
      if (s[i] == ']') {
        size_t j = i + 1;
        int closing = 0;
        while (j < n && s[j] == '=') ++closing, ++j;
        if (closing == level && j < n && s[j] == ']') {
          i = j + 1;
          return;
        }
        ++i;
      } else if (isNewline(i)) {
        newline();
      } else {
        ++i;
      }
    }
  };
  // A first line starting with '#' is skipped by the loader.
  if (n > 0 && s[0] == '#') {
    while (i < n && !isNewline(i)) ++i;
  }
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (isNewline(i)) {
      newline();
    } else if (std::isspace(c)) {
      ++i;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      i += 2;
      if (i < n && s[i] == '[' && longLevel(i) >= 0) {
        skipLong(longLevel(i));
      } else {
        while (i < n && !isNewline(i)) ++i;
      }
    } else if (c == '[' && longLevel(i) >= 0) {
      const int at = line;
      skipLong(longLevel(i));
      tokens.push_back({Token::kString, "", at});
    } else if (c == '"' || c == '\'') {
      const int at = line;
      ++i;
      while (i < n && s[i] != char(c) && !isNewline(i)) {
        if (s[i] != '\\') {
          ++i;
          continue;
        }
        ++i;
        if (isNewline(i)) {
          newline();
        } else if (i < n && s[i] == 'z') {
          ++i;
          while (i < n && std::isspace(static_cast<unsigned char>(s[i]))) {
            if (isNewline(i)) newline(); else ++i;
          }
        } else if (i < n) {
          ++i;
        }
      }
      if (i < n && s[i] == char(c)) ++i;
      tokens.push_back({Token::kString, "", at});
    } else if (std::isalpha(c) || c == '_') {
      const size_t from = i;
      while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
      tokens.push_back({Token::kName, s.substr(from, i - from), line});
    } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      while (i < n) {
        const char d = s[i];
        if ((d == '+' || d == '-') && i > 0 &&
            std::string("eEpP").find(s[i - 1]) != std::string::npos) {
          ++i;
        } else if (std::isalnum(static_cast<unsigned char>(d)) || d == '.' || d == '_') {
          ++i;
        } else {
          break;
        }
      }
      tokens.push_back({Token::kOther, "0", line});
    } else {
      // Operators: the ones of several characters that matter here are "..", "..." and "::".
      size_t length = 1;
      if (c == '.' && i + 1 < n && s[i + 1] == '.') length = i + 2 < n && s[i + 2] == '.' ? 3 : 2;
      if (c == ':' && i + 1 < n && s[i + 1] == ':') length = 2;
      tokens.push_back({Token::kOther, s.substr(i, length), line});
      i += length;
    }
  }
  return tokens;
}

// ---- The recording state --------------------------------------------------------------------

constexpr size_t kDecisions = 10;      // the commands' answers a run turns, from its first
constexpr size_t kRunsPerEvent = 256;  // runs of one function at most
constexpr int kStepsPerRun = 200000;   // Lua instructions of one run at most (endless waits)
constexpr int kStepGrain = 1000;

struct Recorder {
  std::string room, event;
  std::vector<bool> answers;
  size_t calls = 0;
  int steps = 0;
  std::string shared;  // the shared script's source ("@path"), whose functions are helpers
  std::vector<std::pair<std::string, Door>> doors;          // source, door
  // A door made through a helper of the shared script: the helper's name as the room's script
  // calls it (how, e.g. "global"), and the room script's lines that called it so.
  std::map<std::string, std::string> helpers;
  std::set<std::pair<std::string, int>> helperCalls;       // room source, line
  std::map<std::pair<std::string, int>, std::string> bad;  // source, line: why not placed
};

const char kRecorderKey = 0;

Recorder& Of(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kRecorderKey);
  auto* r = static_cast<Recorder*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return *r;
}

// Any other command: does nothing; its answer (false or true) is the run's next decision.
int Command(lua_State* L) {
  Recorder& r = Of(L);
  const bool answer = r.calls < r.answers.size() && r.answers[r.calls];
  ++r.calls;
  lua_pushboolean(L, answer);
  return 1;
}

bool NameArg(lua_State* L, int at, std::string* out) {
  const int type = lua_type(L, at);
  if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
  lua_pushvalue(L, at);
  *out = lua_tostring(L, -1);
  lua_pop(L, 1);
  return true;
}

bool WholeArg(lua_State* L, int at, int* out) {
  if (lua_type(L, at) != LUA_TNUMBER) return false;
  int isWhole = 0;
  const lua_Integer value = lua_tointegerx(L, at, &isWhole);
  if (!isWhole || value < INT32_MIN || value > INT32_MAX) return false;
  *out = int(value);
  return true;
}

// TRA(room, event, x, y[, keepAxis, offset]): the map change, recorded.
int Tra(lua_State* L) {
  Recorder& r = Of(L);
  lua_Debug where{};
  std::string source;
  int line = 0;
  if (lua_getstack(L, 1, &where) != 0 && lua_getinfo(L, "Sl", &where) != 0) {
    source = where.source;
    line = where.currentline;
  }
  Door d;
  d.from = r.room;
  d.event = r.event;
  d.line = line;
  const int count = lua_gettop(L);
  std::string why;
  if (count != 4 && count != 6) {
    why = "called with " + std::to_string(count) + " arguments";
  } else if (!NameArg(L, 1, &d.to)) {
    why = std::string("its room is ") + luaL_typename(L, 1);
  } else if (!NameArg(L, 2, &d.arrival)) {
    why = std::string("its event is ") + luaL_typename(L, 2);
  } else if (!WholeArg(L, 3, &d.x) || !WholeArg(L, 4, &d.y)) {
    why = "its tile is not two whole numbers";
  }
  // The room script's call of a shared helper the door was made through, if any.
  std::string helper, how;
  for (int level = 1; !r.shared.empty() && source == r.shared; ++level) {
    lua_Debug frame{};
    if (lua_getstack(L, level, &frame) == 0 || lua_getinfo(L, "Sln", &frame) == 0) break;
    if (r.shared == frame.source) {
      helper = frame.name != nullptr ? frame.name : "?";
      how = frame.namewhat;
      continue;
    }
    if (frame.source[0] == '@' && !helper.empty()) {
      r.helpers[helper] = how;
      if (why.empty()) r.helperCalls.insert({frame.source, frame.currentline});
    }
    break;
  }
  if (why.empty()) {
    r.doors.emplace_back(source, d);
  } else {
    r.bad[{source, line}] = why + (r.event.empty() ? "" : " when run from " + r.event);
  }
  return 0;
}

// _G's __index: a missing global named like a command (three or four capitals and digits) is a
// command that does nothing.
int MissingGlobal(lua_State* L) {
  size_t length = 0;
  const char* name = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : nullptr;
  bool command = name != nullptr && (length == 3 || length == 4) && std::isupper(name[0]);
  for (size_t k = 1; command && k < length; ++k) {
    command = std::isupper(static_cast<unsigned char>(name[k])) ||
              std::isdigit(static_cast<unsigned char>(name[k]));
  }
  if (!command) return 0;
  lua_pushcfunction(L, Command);
  return 1;
}

void Step(lua_State* L, lua_Debug*) {
  Recorder& r = Of(L);
  r.steps += kStepGrain;
  if (r.steps > kStepsPerRun) luaL_error(L, "runs too long");
}

lua_State* NewState(Recorder* r) {
  lua_State* L = luaL_newstate();
  static const luaL_Reg libs[] = {{"_G", luaopen_base},
                                  {LUA_COLIBNAME, luaopen_coroutine},
                                  {LUA_TABLIBNAME, luaopen_table},
                                  {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_MATHLIBNAME, luaopen_math},
                                  {LUA_UTF8LIBNAME, luaopen_utf8}};
  for (const luaL_Reg& lib : libs) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }
  lua_pushlightuserdata(L, r);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kRecorderKey);
  lua_pushcfunction(L, Tra);
  lua_setglobal(L, "TRA");
  lua_pushglobaltable(L);
  lua_newtable(L);
  lua_pushcfunction(L, MissingGlobal);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_pop(L, 1);
  lua_sethook(L, Step, LUA_MASKCOUNT, kStepGrain);
  return L;
}

// Runs the function on top of the stack (popped) with the recorder's answers; false when it
// raised an error.
bool RunTop(lua_State* L, Recorder& r, const std::vector<bool>& answers) {
  r.answers = answers;
  r.calls = 0;
  r.steps = 0;
  return lua_pcall(L, 0, 0, 0) == LUA_OK || (lua_pop(L, 1), false);
}

// Runs `run` once for every way the commands' answers can turn its first kDecisions branches
// (the earliest turned first), at most kRunsPerEvent times.
template <typename RunWith>
void EveryTurn(Recorder& r, RunWith run) {
  std::deque<std::vector<bool>> waiting{{}};
  for (size_t runs = 0; !waiting.empty() && runs < kRunsPerEvent; ++runs) {
    const std::vector<bool> answers = waiting.front();
    waiting.pop_front();
    run(answers);
    const size_t used = std::min(r.calls, kDecisions);
    for (size_t k = answers.size(); k < used; ++k) {
      std::vector<bool> next = answers;
      next.resize(k, false);
      next.push_back(true);
      waiting.push_back(std::move(next));
    }
  }
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Loads and runs the shared script, then `script` (as room `room`), in a fresh state.
lua_State* Loaded(Recorder& r, const std::filesystem::path& global,
                  const std::filesystem::path& script, const std::vector<bool>& answers,
                  std::string* error) {
  lua_State* L = NewState(&r);
  std::vector<std::filesystem::path> chunks;
  if (!global.empty()) chunks.push_back(global);
  chunks.push_back(script);
  for (const std::filesystem::path& chunk : chunks) {
    r.event.clear();
    if (luaL_loadfilex(L, chunk.string().c_str(), "t") != LUA_OK) {
      *error = std::string("does not load: ") + lua_tostring(L, -1);
      lua_pop(L, 1);
      return L;
    }
    if (!RunTop(L, r, chunk == script ? answers : std::vector<bool>{})) {
      if (chunk == global) *error = "the shared script stops before this one runs";
    }
  }
  return L;
}

// The global functions of the state, by name, with their identities.
std::map<std::string, const void*> Functions(lua_State* L) {
  std::map<std::string, const void*> out;
  lua_pushglobaltable(L);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TFUNCTION) {
      out[lua_tostring(L, -2)] = lua_topointer(L, -1);
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return out;
}

// Every door of one script (the shared one when `global` is empty), and its problems.
void ReadScript(const std::string& room, const std::filesystem::path& global,
                const std::filesystem::path& script, Recorder& r,
                std::vector<std::string>* problems) {
  r.room = room;
  std::string error;
  // The script's own run as it loads, for every turn of its branches.
  EveryTurn(r, [&](const std::vector<bool>& answers) {
    std::string ignored;
    lua_close(Loaded(r, global, script, answers, &ignored));
  });
  // Its functions: those it defines or redefines over the shared script's.
  std::map<std::string, const void*> before;
  if (!global.empty()) {
    lua_State* L = Loaded(r, {}, global, {}, &error);
    before = Functions(L);
    lua_close(L);
    error.clear();
  }
  lua_State* L = Loaded(r, global, script, {}, &error);
  if (!error.empty()) problems->push_back(script.filename().string() + ": " + error);
  for (const auto& [found, identity] : Functions(L)) {
    const std::string name = found;  // a lambda below takes it (no structured binding there)
    const auto was = before.find(name);
    if (was != before.end() && was->second == identity) continue;
    r.event = name;
    EveryTurn(r, [&](const std::vector<bool>& answers) {
      lua_getglobal(L, name.c_str());
      RunTop(L, r, answers);
    });
  }
  r.event.clear();
  lua_close(L);
}

// `_G.TRA`: the global itself, reached through the globals' table.
bool GlobalField(const std::vector<Token>& tokens, size_t k) {
  return k >= 2 && tokens[k - 1].text == "." && tokens[k - 2].kind == Token::kName &&
         tokens[k - 2].text == "_G" && (k < 3 || tokens[k - 3].text != ".");
}

// The places where the global TRA is named but not called by that name.
std::vector<int> ValueUses(const std::string& source, const std::string& name = "TRA") {
  const std::vector<Token> tokens = Tokens(source);
  std::vector<int> lines;
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != Token::kName || tokens[k].text != name) continue;
    if (k > 0 && (tokens[k - 1].text == "." || tokens[k - 1].text == ":" ||
                  tokens[k - 1].text == "function" || tokens[k - 1].text == "::" ||
                  tokens[k - 1].text == "goto")) {
      if (!GlobalField(tokens, k)) continue;
    }
    const Token* next = k + 1 < tokens.size() ? &tokens[k + 1] : nullptr;
    if (next != nullptr &&
        (next->kind == Token::kString || next->text == "(" || next->text == "{")) {
      continue;
    }
    lines.push_back(tokens[k].line);
  }
  return lines;
}

}  // namespace

std::vector<int> CallSites(const std::string& source, const std::string& name) {
  const std::vector<Token> tokens = Tokens(source);
  std::vector<int> lines;
  for (size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (tokens[k].kind != Token::kName || tokens[k].text != name) continue;
    if (k > 0 && (tokens[k - 1].text == "." || tokens[k - 1].text == ":" ||
                  tokens[k - 1].text == "function" || tokens[k - 1].text == "::")) {
      if (!GlobalField(tokens, k)) continue;
    }
    const Token& next = tokens[k + 1];
    if (next.kind == Token::kString || next.text == "(" || next.text == "{") {
      lines.push_back(tokens[k].line);
    }
  }
  return lines;
}


Reading Read(const std::filesystem::path& mapFolder, const std::filesystem::path& globalScript) {
  Reading reading;
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(mapFolder)) {
    if (entry.path().extension() == ".lua") scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  Recorder r;
  if (!globalScript.empty()) r.shared = "@" + globalScript.string();
  std::vector<std::filesystem::path> files;
  if (!globalScript.empty()) {
    ReadScript("", {}, globalScript, r, &reading.problems);
    files.push_back(globalScript);
  }
  for (const std::filesystem::path& script : scripts) {
    ReadScript(script.stem().string(), globalScript, script, r, &reading.problems);
    files.push_back(script);
  }
  // Each call site Lua's lexing finds must have been made with a door's arguments (as many
  // different doors on its line as it has sites).
  for (const std::filesystem::path& file : files) {
    const std::string source = "@" + file.string();
    std::map<int, size_t> sites;
    for (int line : CallSites(ReadText(file))) ++sites[line];
    for (const auto& [line, count] : sites) {
      std::set<std::tuple<std::string, std::string, int, int>> made;
      for (const auto& [from, d] : r.doors) {
        if (from == source && d.line == line) made.insert({d.to, d.arrival, d.x, d.y});
      }
      if (made.size() >= count) continue;
      const auto bad = r.bad.find({source, line});
      reading.problems.push_back(
          file.filename().string() + ":" + std::to_string(line) +
          ": a map change (TRA) the door reader could not place: " +
          (bad != r.bad.end() ? bad->second
                              : std::string("no run of the script's functions reached it")));
    }
  }
  // TRA taken as a value (an alias, a table's field, pcall's argument, replaced): the calls made
  // through it have no site the lexing can find, so a door behind it is never known missing.
  for (const std::filesystem::path& file : files) {
    for (int line : ValueUses(ReadText(file))) {
      reading.problems.push_back(file.filename().string() + ":" + std::to_string(line) +
                                 ": TRA is used otherwise than called by its name: the door "
                                 "reader cannot follow the map changes made through it");
    }
  }
  // A helper of the shared script that makes doors is followed like TRA in every room script:
  // each call of it by its global name must have made a door.
  for (const auto& [helper, how] : r.helpers) {
    if (how == "global") continue;
    reading.problems.push_back(globalScript.filename().string() + ": " + helper +
                               " makes map changes but is called as a " +
                               (how.empty() ? std::string("value") : how) +
                               ": the door reader follows the shared script's helpers by their "
                               "global name only");
  }
  for (const std::filesystem::path& file : files) {
    if (file == globalScript) continue;
    const std::string source = "@" + file.string();
    for (const auto& [helper, how] : r.helpers) {
      if (how != "global") continue;
      std::set<int> lines;
      for (int line : CallSites(ReadText(file), helper)) lines.insert(line);
      for (int line : lines) {
        if (r.helperCalls.count({source, line}) != 0) continue;
        reading.problems.push_back(
            file.filename().string() + ":" + std::to_string(line) + ": a map change through " +
            helper + " the door reader could not place: no run of the script's functions made "
            "a door through it");
      }
    }
  }
  for (const auto& [source, d] : r.doors) reading.doors.push_back(d);
  std::sort(reading.doors.begin(), reading.doors.end());
  reading.doors.erase(std::unique(reading.doors.begin(), reading.doors.end()),
                      reading.doors.end());
  return reading;
}

}  // namespace doors

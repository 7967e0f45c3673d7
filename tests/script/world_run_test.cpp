// The real program, headless, on the map "e2e_world": the walker starts on the touch trigger of
// the event "World", which drives the player, event-entity, creation and party commands in
// phases, each run while the world is frozen, and records the commands' answers in flags. The
// JSON trace's slots, global entities, boss bar and main-layer entities are compared with the
// values the commands give. Every entity of the map is a test dummy: its life starts at 1000000
// and counts the numbered actions (thousands, its placement's included) and named commands (ones)
// it received. Tile (c, r) has its centre at (16c + 8, 16r + 8).
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program_run.h"

namespace {

// One JSON object of the trace as its raw field texts ("x" -> "88", "event" -> "\"gate\"").
using Fields = std::map<std::string, std::string>;

// The objects of the list `key` of one trace line (the trace writes flat objects there).
std::vector<Fields> ObjectsOf(const std::string& line, const std::string& key) {
  std::vector<Fields> out;
  size_t at = line.find("\"" + key + "\": [");
  if (at == std::string::npos) return out;
  at += key.size() + 5;
  while (at < line.size() && line[at] != ']') {
    if (line[at] == 'n') {  // null
      out.push_back({});
      at += 4;
    } else if (line[at] == '{') {
      const size_t end = line.find('}', at);
      std::string body = line.substr(at + 1, end - at - 1);
      Fields fields;
      size_t p = 0;
      while ((p = body.find('"', p)) != std::string::npos) {
        const size_t nameEnd = body.find('"', p + 1);
        const std::string name = body.substr(p + 1, nameEnd - p - 1);
        size_t v = nameEnd + 3;
        size_t vEnd = body[v] == '"' ? body.find('"', v + 1) + 1 : body.find(", ", v);
        if (vEnd == std::string::npos) vEnd = body.size();
        fields[name] = body.substr(v, vEnd - v);
        p = vEnd;
      }
      out.push_back(fields);
      at = end + 1;
    } else {
      ++at;
    }
  }
  return out;
}

struct Update {
  std::string line;
  bool Flag(const std::string& name) const {
    const size_t at = line.find("\"flags\": [");
    return at != std::string::npos &&
           line.substr(at, line.find(']', at) - at).find("\"" + name + "\"") != std::string::npos;
  }
  std::vector<Fields> Entities() const { return ObjectsOf(line, "entities"); }
  std::vector<Fields> Party() const { return ObjectsOf(line, "party"); }
  std::vector<Fields> Slots() const { return ObjectsOf(line, "slots"); }
  std::vector<Fields> PlayerList() const { return ObjectsOf(line, "playerList"); }
  // The main-layer entities with that event name, in the trace's order.
  std::vector<Fields> Event(const std::string& name) const {
    std::vector<Fields> out;
    for (const Fields& f : Entities()) {
      if (f.at("event") == "\"" + name + "\"") out.push_back(f);
    }
    return out;
  }
  Fields Global(const std::string& id) const {
    for (const Fields& f : Party()) {
      if (f.at("id") == "\"" + id + "\"") return f;
    }
    return {};
  }
  std::string Boss() const {
    const size_t at = line.find("\"boss\": ");
    return at == std::string::npos ? "" : line.substr(at + 8, line.find('}', at) - at - 7);
  }
  long P2ai() const {
    const size_t at = line.find("\"p2ai\": ");
    return at == std::string::npos ? -1 : std::strtol(line.c_str() + at + 8, nullptr, 10);
  }
};

// "x, y, px, py, lr, level, life, alive, hidden" of an entity record, for one comparison.
std::string State(const Fields& f) {
  if (f.empty()) return "<none>";
  std::string out;
  for (const char* key : {"x", "y", "px", "py", "lr", "level", "life", "alive", "hidden"}) {
    out += (out.empty() ? "" : " ") + (f.count(key) ? f.at(key) : std::string("?"));
  }
  return out;
}

class WorldRun : public program_run::ProgramRunFixture {
 protected:
  void SetUp() override {
    const char* extra = std::getenv("TAZZO_SCRIPT_DATA");
    ASSERT_NE(extra, nullptr);
    extraData_ = extra;
    ProgramRunFixture::SetUp();
    std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  }
};

TEST_F(WorldRun, EveryWorldCommandInOneScriptedEvent) {
  // The phases take a few updates each (one-step waits): all have run long before update 100.
  const program_run::RunResult r =
      Run("clock updates\n100 quit\n", "MapTest e2e_world sys_walker 5 10",
          "TAZZO_TRACE=trace.json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<Update> u;
  {
    std::istringstream in(ReadFile("trace.json"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.find("{\"n\": ") != std::string::npos) u.push_back({line});
    }
  }
  // The updates that ran the phases: the first with each phase's first flag.
  auto phase = [&u](const std::string& flag) {
    for (size_t i = 0; i < u.size(); ++i) {
      if (u[i].Flag(flag)) return i;
    }
    return u.size();
  };
  const size_t p1 = phase("eid_w"), p2 = phase("phase2"), p3 = phase("phase3"),
               p4 = phase("phase4"), p5 = phase("phase5"), p6 = phase("phase6"),
               p7 = phase("phase7");
  ASSERT_LT(p7, u.size()) << r.output;
  ASSERT_TRUE(p1 < p2 && p2 < p3 && p3 < p4 && p4 < p5 && p5 < p6 && p6 < p7);

  // Phase 1 (frozen). Answers: ECJ false for an entity removed in this frame, true for an
  // alive one; EID, WET and TGR of the trigger "World" (eid "w", dry, touched); SNP on a layer
  // the map does not have makes nothing.
  for (const char* flag :
       {"ecj_gone_false", "ecj_12_true", "eid_w", "wet_false", "tgr_tTouch", "snp_nolayer"}) {
    EXPECT_TRUE(u[p1].Flag(flag)) << flag;
  }
  // ANP('12', 3) and ANP('7') (the trigger) add an action; ANP('door', 'open') reaches the
  // hidden door.
  EXPECT_EQ(State(u[p1].Event("12")[0]), "136 168 136 168 0 0 1002000 1 0");
  EXPECT_EQ(State(u[p1].Event("World")[0]), "88 168 88 168 0 0 1002000 1 0");
  EXPECT_EQ(State(u[p1].Event("door")[0]), "152 168 152 168 0 0 1001001 1 1");
  // TNP('lamp', 0): level 1 for both lamps of the main layer; then MNP('lamp', 4, 2, 1) puts
  // both on (72, 40), previous position too, facing right.
  const std::vector<Fields> lamps = u[p1].Event("lamp");
  ASSERT_EQ(lamps.size(), 2u);
  EXPECT_EQ(State(lamps[0]), "72 40 72 40 1 1 1001000 1 0");
  EXPECT_EQ(State(lamps[1]), "72 40 72 40 1 1 1001000 1 0");
  // MNP('gate', 'mark'): onto the mark (18, 5) facing right, previous positions kept; the
  // removed "gone" moves too.
  const std::vector<Fields> gates = u[p1].Event("gate");
  ASSERT_EQ(gates.size(), 2u);
  EXPECT_EQ(State(gates[0]), "296 88 56 152 1 0 1001000 1 0");
  EXPECT_EQ(State(gates[1]), "296 88 104 152 1 0 1001000 1 0");
  EXPECT_EQ(State(u[p1].Event("gone")[0]), "296 88 264 152 1 0 1001000 0 0");
  // BSL('boss') binds one line of the boss's life; BSL('nobody') leaves it.
  EXPECT_EQ(u[p1].Boss(), "{\"target\": \"boss\", \"line\": 1001000}");
  // SNP on tile (5, 3) facing right, action 0 (two actions: the placement's and SNP's), on the
  // main layer; an empty layer name is the same layer.
  EXPECT_EQ(State(u[p1].Event("")[0]), "88 56 88 56 1 0 1002000 1 0");
  EXPECT_EQ(State(u[p1].Event("snp_empty")[0]), "104 56 104 56 1 0 1002000 1 0");
  // SGP waits in the queue: registered, not yet in the player list.
  EXPECT_EQ(State(u[p1].Global("pal")), "248 88 248 88 0 0 1001000 1 1");
  EXPECT_EQ(u[p1].PlayerList().size(), 2u);

  // Phase 2: ATP gives every alive dummy a command; BSL with a line size and no boss empties
  // the bar; CNP replaces both gates of "main" with new dummies (action 2, old facing and
  // event name), leaving the gate of "back"; CNP('a', 'b') hands the setup over once; DNP('npc')
  // deletes both; the template gives the spawned dummy the event "hit", not the SNP-made one.
  EXPECT_EQ(u[p2].Boss(), "{\"target\": null, \"line\": 100}");
  EXPECT_EQ(State(u[p2].Event("12")[0]), "136 168 136 168 0 0 1002001 1 0");
  EXPECT_EQ(State(u[p2].Event("door")[0]), "152 168 152 168 0 0 1001002 1 1");
  const std::vector<Fields> doors = u[p2].Event("gate");
  ASSERT_EQ(doors.size(), 2u);
  for (const Fields& d : doors) EXPECT_EQ(State(d), "296 88 296 88 1 0 1002000 1 0");
  EXPECT_TRUE(u[p2].Event("a").empty());
  EXPECT_EQ(u[p2].Event("b").size(), 2u);
  EXPECT_TRUE(u[p2].Event("npc").empty());
  EXPECT_TRUE(u[p2].Event("gone").empty());
  EXPECT_EQ(State(u[p2].Event("hit")[0]), "296 56 296 56 0 0 1000000 1 0");
  EXPECT_EQ(State(u[p2].Event("snp_late")[0]), "136 56 136 56 0 0 1002000 1 0");
  EXPECT_EQ(State(u[p2].Event("spawner")[0]), "280 56 280 56 0 0 1001002 1 0");

  // Phase 3: SGP then SPL(1, 'curly') makes player 2's character before it joins the list;
  // MOV(3, 5) does not move it yet; AMC does not reach the hidden "pal"; two SGP with one id
  // leave one entity; the global entities keep the order they were made in.
  for (const char* flag : {"glr1_0", "mcn1_dummy", "mci_dummy_1", "mci_x_0"}) {
    EXPECT_TRUE(u[p3].Flag(flag)) << flag;
  }
  const std::vector<Fields> slots3 = u[p3].Slots();
  ASSERT_EQ(slots3.size(), 2u);
  EXPECT_EQ(slots3[1].at("id"), "\"curly\"");
  EXPECT_EQ(State(slots3[1]), "24 24 24 24 0 0 1001000 1 0");
  EXPECT_EQ(State(u[p3].Global("pal")), "56 88 56 88 0 0 1001000 1 1");
  std::vector<std::string> ids;
  for (const Fields& f : u[p3].Party()) ids.push_back(f.at("id"));
  EXPECT_EQ(ids, (std::vector<std::string>{"\"player1\"", "\"player2\"", "\"pal\"",
                                           "\"curly\"", "\"dup\"", "\"zeta\"", "\"alpha\""}));
  // The new ones join the player list at the players' step of that update, the first "dup"
  // (already replaced, at (40, 24)) too; it leaves at their next step, before phase 4.
  auto dummiesIn = [](const Update& update) {
    size_t dummies = 0;
    for (const Fields& f : update.PlayerList()) dummies += f.at("type") == "\"test_dummy\"";
    return dummies;
  };
  EXPECT_EQ(dummiesIn(u[p3]), 6u);  // pal, curly, both dups, zeta, alpha
  EXPECT_EQ(dummiesIn(u[p4]), 5u);  // pal, curly, one dup, zeta, alpha
  EXPECT_EQ(State(u[p3].Global("dup")), "56 24 56 24 0 0 1001000 1 0");
  // BSL('boss', 77) then SPL(0, 'nobody'): an unknown id changes nothing, the HUD included.
  EXPECT_EQ(u[p3].Boss(), "{\"target\": \"boss\", \"line\": 77}");

  // Phase 4 (frozen): MOV(10, 5, 1, 3) keeps each one's offset from row 3's centre (56) at
  // row 5's (88), previous y on the centre; SLR('boss') turns all toward the boss (x 200);
  // TMC(0, 1) draws player 2 over the stage; MLP(5, 1) and LIP(-200, 1); SMC; CGP copies "pal"
  // (position, life) as "pal2"; AGP switches its AI on following "curly"; SPL(2, ...) resets the
  // HUD and changes no slot.
  const std::vector<Fields> slotsBefore = u[p4 - 1].Slots();
  const float walkerY = std::stof(slotsBefore[0].at("y"));
  const std::vector<Fields> slots4 = u[p4].Slots();
  EXPECT_FLOAT_EQ(std::stof(slots4[0].at("y")), 88.0f + (walkerY - 8.0f - 48.0f));
  EXPECT_EQ(slots4[0].at("py"), "88");
  EXPECT_EQ(slots4[0].at("lr"), "1");
  EXPECT_EQ(slots4[0].at("x"), "168");
  EXPECT_EQ(slots4[1].at("id"), "\"curly\"");
  EXPECT_EQ(State(slots4[1]), "168 56 168 88 1 1 999805 1 0");
  EXPECT_EQ(slots4[1].at("maxLife"), "1000005");
  EXPECT_EQ(State(u[p4].Global("pal")), "168 120 168 88 1 0 1001000 1 0");
  EXPECT_EQ(State(u[p4].Global("pal2")), "168 120 168 88 1 0 1001000 1 0");
  EXPECT_EQ(u[p4].Global("pal2").at("ai"), "1");
  EXPECT_EQ(u[p4].Global("pal2").at("follows"), "\"curly\"");
  EXPECT_EQ(u[p4].Boss(), "{\"target\": null, \"line\": 0}");
  EXPECT_NE(r.output.find("[复制指令CGP执行失败] 没有全局实体ID是[nobody]的单位"), std::string::npos);
  EXPECT_NE(r.output.find("[复制指令CGP执行失败] 全局实体ID是[curly]的单位已存在"), std::string::npos);

  // Phase 5: AGP off; SWC(1, ..., true) puts "curly2" in curly's place with the larger
  // maximum life (curly's 1000005) full; P2A(false); POS(true) then MOV(12, 2) (the new
  // character still waits in the queue and stays).
  EXPECT_EQ(u[p5].Global("pal2").at("ai"), "0");
  EXPECT_EQ(u[p5].Global("pal2").at("follows"), "null");
  const std::vector<Fields> slots5 = u[p5].Slots();
  EXPECT_EQ(slots5[1].at("id"), "\"curly2\"");
  EXPECT_EQ(slots5[1].at("x"), "168");
  EXPECT_EQ(slots5[1].at("y"), "56");
  EXPECT_EQ(slots5[1].at("life"), "1000005");
  EXPECT_EQ(slots5[1].at("maxLife"), "1000005");
  EXPECT_TRUE(u[p5].Global("curly").empty());
  EXPECT_EQ(u[p5].P2ai(), 0);
  EXPECT_EQ(u[p5].Global("zeta").at("x"), "200");
  EXPECT_EQ(u[p5].Global("zeta").at("y"), "40");

  // Phase 6: POS() puts every saved global entity back where phase 4 left it; SWC(2, ...)
  // replaces player 2's character and gives player 2 the new one; P2A(0) allows the switch.
  for (const char* id : {"pal", "pal2", "dup", "zeta", "alpha"}) {
    EXPECT_EQ(u[p6].Global(id).at("x"), u[p4].Global(id).at("x")) << id;
    EXPECT_EQ(u[p6].Global(id).at("y"), u[p4].Global(id).at("y")) << id;
  }
  const std::vector<Fields> slots6 = u[p6].Slots();
  EXPECT_EQ(slots6[1].at("id"), "\"curly3\"");
  EXPECT_EQ(slots6[1].at("x"), "168");
  EXPECT_EQ(slots6[1].at("maxLife"), "1000000");
  EXPECT_TRUE(u[p6].Global("curly2").empty());
  EXPECT_EQ(u[p6].P2ai(), 1);

  // Phase 7: SWP exchanges the characters and shows two player-index markers; DGP removes
  // "pal"; P2A() allows the switch.
  const std::vector<Fields> slots7 = u[p7].Slots();
  EXPECT_EQ(slots7[0].at("id"), "\"curly3\"");
  EXPECT_EQ(slots7[1].at("type"), "\"sys_walker\"");
  size_t markers = 0;
  for (const Fields& f : u[p7].Entities()) markers += f.at("type") == "\"sys_playerindex\"";
  EXPECT_EQ(markers, 2u);
  EXPECT_TRUE(u[p7].Global("pal").empty());
  EXPECT_EQ(u[p7].P2ai(), 1);
  EXPECT_TRUE(u.back().Flag("done"));
}

}  // namespace

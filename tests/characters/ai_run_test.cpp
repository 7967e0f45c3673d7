// The partner AIs in the real program, headless: Curly made a global entity by the map's event and
// driven by her copy AI behind Quote (player 1), two copy AIs that follow each other lining up
// behind player 1, and the base AI taking a test partner along a route of markers. Read back from
// the program's JSON trace.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/room_run.h"

namespace {

struct Member {
  std::string type;
  double x = 0.0, y = 0.0;
  uint32_t input = 0;
  uint32_t tint = 0;
};

// One update of the trace: the player list with each member's input word and tint, the queue
// and whom each global entity follows.
struct Update {
  std::string line;
  std::vector<Member> members;

  explicit Update(std::string text) : line(std::move(text)) {
    const size_t list = line.find("\"playerList\": [");
    const size_t end = line.find(']', list);
    for (size_t at = line.find("{\"type\": \"", list); at < end;
         at = line.find("{\"type\": \"", at + 1)) {
      Member m;
      const size_t type = at + 10;
      m.type = line.substr(type, line.find('"', type) - type);
      m.x = std::strtod(line.c_str() + line.find("\"x\": ", at) + 5, nullptr);
      m.y = std::strtod(line.c_str() + line.find("\"y\": ", at) + 5, nullptr);
      members.push_back(m);
    }
    const std::vector<uint32_t> inputs = Numbers("playerInput");
    const std::vector<uint32_t> tints = Numbers("playerTint");
    for (size_t i = 0; i < members.size() && i < inputs.size() && i < tints.size(); ++i) {
      members[i].input = inputs[i];
      members[i].tint = tints[i];
    }
  }
  std::vector<uint32_t> Numbers(const std::string& key) const {
    std::vector<uint32_t> out;
    size_t at = line.find("\"" + key + "\": [");
    if (at == std::string::npos) return out;
    at += key.size() + 5;
    const size_t end = line.find(']', at);
    while (at < end) {
      char* next = nullptr;
      out.push_back(static_cast<uint32_t>(std::strtoul(line.c_str() + at, &next, 10)));
      at = static_cast<size_t>(next - line.c_str());
      while (at < end && (line[at] == ',' || line[at] == ' ')) ++at;
    }
    return out;
  }
  // The first member of that type (null when none).
  const Member* Of(const std::string& type) const {
    for (const Member& m : members) {
      if (m.type == type) return &m;
    }
    return nullptr;
  }
  bool QueueEmpty() const { return line.find("\"queue\": []") != std::string::npos; }
  // The global id that the global entity `id` follows; "-" when it follows nobody or is missing.
  std::string Follows(const std::string& id) const {
    const size_t at = line.find("{\"id\": \"" + id + "\"");
    if (at == std::string::npos) return "-";
    const size_t f = line.find("\"follows\": ", at) + 11;
    if (line.compare(f, 4, "null") == 0) return "-";
    return line.substr(f + 1, line.find('"', f + 1) - f - 1);
  }
};

constexpr char kQuote[] = "BF_mychar_quote";
constexpr char kCurly[] = "BF_mychar_curly";

class AiRun : public program_run::RoomRunFixture<Update> {
 protected:
  void SetUp() override {
    const char* extra = std::getenv("TAZZO_AI_DATA");
    ASSERT_NE(extra, nullptr);
    extraData_ = extra;
    RoomRunFixture::SetUp();
  }
  // A map test with Quote on tile (column, row) of `map`.
  void RunTrace(const std::string& map, const std::string& keys, int column = 3, int row = 10) {
    RunFrom(map, column, row, keys);
  }
};

// Quote walks right, jumps (Z is also ok), presses the first skill key and attack (X is also
// cancel), then walks left. Curly's copy AI starts when the event that made her ends.
TEST_F(AiRun, CurlyGlidesThenRetracesQuote19UpdatesLateWithMaskedKeysAtHalfOpacity) {
  RunTrace("ai_copy",
           "clock updates\n"
           "100 down 79\n140 down 29\n150 up 29\n160 down 4\n166 up 4\n175 up 79\n"
           "185 down 27\n190 up 27\n200 down 80\n240 up 80\n300 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 280u) << output_;
  const std::vector<Update>& u = updates_;

  // The first update of the AI: Curly turns half transparent (no event is queued then).
  size_t t0 = 0;
  while (t0 < u.size() && !(u[t0].Of(kCurly) && (u[t0].Of(kCurly)->tint >> 24) == 0x80)) ++t0;
  ASSERT_LT(t0, 120u) << "the copy AI never ran";
  ASSERT_GT(t0, 1u);
  ASSERT_NE(u[t0 - 1].Of(kCurly), nullptr);
  EXPECT_EQ(u[t0 - 1].Of(kCurly)->tint >> 24, 0xFFu);
  ASSERT_LT(t0 + 19, 100u) << "Quote must stand still until the glide is over";

  // The glide: from where she stood toward Quote's position of the AI's first update, k / 20 of
  // the way in its k-th update.
  const Member start = *u[t0 - 1].Of(kCurly);
  const Member target = *u[t0].Of(kQuote);
  ASSERT_GT(std::fabs(target.x - start.x), 40.0);
  for (size_t k = 1; k <= 19; ++k) {
    const Member& c = *u[t0 + k - 1].Of(kCurly);
    EXPECT_NEAR(c.x, start.x + (target.x - start.x) * double(k) / 20.0, 0.01) << k;
    EXPECT_NEAR(c.y, start.y + (target.y - start.y) * double(k) / 20.0, 0.01) << k;
  }

  // From then on she is Quote 19 updates earlier: position, and keys masked with 0xCF.
  bool sawMovement = false, sawSkill = false, sawOk = false;
  for (size_t t = t0 + 19; t < u.size(); ++t) {
    const Member* c = u[t].Of(kCurly);
    const Member* q = u[t - 19].Of(kQuote);
    ASSERT_TRUE(c && q) << u[t].line;
    ASSERT_EQ(c->x, q->x) << u[t].line;
    ASSERT_EQ(c->y, q->y) << u[t].line;
    ASSERT_EQ(c->input & ~0x2000u, q->input & 0xCFu) << u[t].line;
    if (u[t].QueueEmpty()) {
      ASSERT_EQ(c->tint >> 24, 0x80u) << u[t].line;
    }
    sawMovement = sawMovement || c->x != u[t0].Of(kCurly)->x;
    sawSkill = sawSkill || (q->input & 0x4000u) != 0;
    sawOk = sawOk || (q->input & 0x10u) != 0;
  }
  EXPECT_TRUE(sawMovement);
  EXPECT_TRUE(sawSkill);  // Quote's first skill key was pressed and never reached her
  EXPECT_TRUE(sawOk);
}

// Curly follows the second Quote and it follows her. In the first update of their AIs, the AI
// that steps first breaks the circle: its character's leader is followed by the other, so it takes
// player 1, the first global entity that nobody follows; the other keeps following it. Three
// characters in a chain, from then on.
TEST_F(AiRun, TwoCopiesFollowingEachOtherLineUpBehindPlayer1) {
  RunTrace("ai_chain", "clock updates\n120 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 100u) << output_;
  const std::vector<Update>& u = updates_;
  size_t set = 0;  // the update in which the event closed the circle
  while (set < u.size() && u[set].Follows("curly") != "quote2") ++set;
  ASSERT_LT(set, u.size());
  EXPECT_EQ(u[set].Follows("quote2"), "curly");
  size_t broken = set;
  while (broken < u.size() && u[broken].Follows("curly") == "quote2" &&
         u[broken].Follows("quote2") == "curly") {
    ++broken;
  }
  ASSERT_LT(broken, u.size()) << "the circle was never broken";
  EXPECT_LE(broken, set + 3) << "the AIs start in the update after the event and re-pick at once";
  // Player 1 of a map test has no global id of its own: the trace names it "".
  const bool curlyLeads = u[broken].Follows("curly") == "";
  for (size_t t = broken; t < u.size(); ++t) {
    ASSERT_EQ(u[t].Follows("curly"), curlyLeads ? "" : "quote2") << u[t].line;
    ASSERT_EQ(u[t].Follows("quote2"), curlyLeads ? "curly" : "") << u[t].line;
  }
}

// The base AI on a map with a route: the partner starts on floor A, player 1 stands on a ledge
// beyond a gap and floor B. The route goes through station [1] (floor B) to [1, 0] (the ledge); the
// move record at the gap's edge replays a running jump (25 words right and jump, 30 words right),
// the key marker on floor B adds up to the walk, and the up record at the foot of the ledge
// replays a jump. The partner must never drop into the pit (y 184), must end on the ledge (y 136)
// within 24 px of player 1 (x 424) pressing nothing; its path is compared with the checked-in one.
TEST_F(AiRun, ThePartnerCrossesTheGapAndClimbsTheLedgeAlongTheRoute) {
  RunTrace("ai_route", "clock updates\n400 quit\n", 26, 8);
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_EQ(updates_.size(), 400u) << output_;
  std::string path;
  std::vector<uint32_t> words;
  const Member* last = nullptr;
  for (const Update& u : updates_) {
    const Member* p = u.Of("test_partner");
    if (p == nullptr) continue;
    ASSERT_LE(p->y, 168.0) << u.line;
    char row[96];
    std::snprintf(row, sizeof row, "%.6g %.6g %u\n", p->x, p->y, p->input);
    path += row;
    words.push_back(p->input);
    last = p;
  }
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->y, 136.0);
  EXPECT_LE(std::fabs(last->x - 424.0), 24.0);
  EXPECT_EQ(last->input, 0u);

  // The recorded jump replays word for word, and the key marker's up arrives with right.
  const auto jump = std::find(words.begin(), words.end(), 0x48u);
  ASSERT_NE(jump, words.end());
  ASSERT_GE(words.end() - jump, 56);
  EXPECT_EQ(std::count(jump, jump + 25, 0x48u), 25);
  EXPECT_EQ(jump[25], 0x08u);
  EXPECT_NE(std::find(jump, words.end(), 0x09u), words.end());

  const char* source = std::getenv("TAZZO_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/tests/characters/data/ai_route_path.txt");
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() != path) {
    const std::string actual = std::string(std::getenv("TAZZO_AI_DATA")) + "/../ai_route_path.txt";
    std::ofstream(actual) << path;
    FAIL() << "the path differs from tests/characters/data/ai_route_path.txt; this run's: " << actual;
  }
}

// Player 1's words as Record mode took them on "ai_route" from (3, 10) (scripted keys below; the
// recording ran from the first key to Escape), put into an up record under the partner's start on
// "ai_retrace": the partner, starting from the same point, retraces player 1's path frame for frame.
// The AI queues the words in a frame in which it presses nothing; it writes each word after the
// partner's step, so the partner acts on it in the next update.
TEST_F(AiRun, RecordedWordsMakeThePartnerRetracePlayer1sPath) {
  constexpr size_t kWords = 170;
  RunTrace("ai_route",
           "clock updates\n10 down 79\n60 down 29\n85 up 29\n140 up 79\n150 down 80\n"
           "170 up 80\n260 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  const std::vector<Update> player = updates_;
  size_t u1 = 0;
  while (u1 < player.size() && !(player[u1].Of(kQuote) && player[u1].Of(kQuote)->input != 0)) ++u1;
  ASSERT_LE(u1 + kWords, player.size());

  updates_.clear();
  RunTrace("ai_retrace", "clock updates\n300 quit\n", 26, 8);
  ASSERT_EQ(exitCode_, 0) << output_;
  const std::vector<Update>& partner = updates_;
  size_t v1 = 0;
  while (v1 < partner.size() &&
         !(partner[v1].Of("test_partner") && partner[v1].Of("test_partner")->input != 0)) {
    ++v1;
  }
  ASSERT_LE(v1 + 1 + kWords, partner.size());
  ASSERT_EQ(partner[v1].Of("test_partner")->x, 56.0);
  ASSERT_EQ(partner[v1].Of("test_partner")->y, 168.0);

  bool jumped = false;
  for (size_t i = 0; i < kWords; ++i) {
    const Member& q = *player[u1 + i].Of(kQuote);
    const Member& word = *partner[v1 + i].Of("test_partner");
    const Member& p = *partner[v1 + 1 + i].Of("test_partner");
    ASSERT_EQ(word.input, q.input & ~0x30u) << i;  // ok and cancel never reach the partner
    ASSERT_EQ(p.x, q.x) << i;
    ASSERT_EQ(p.y, q.y) << i;
    jumped = jumped || p.y < 160.0;
  }
  EXPECT_TRUE(jumped);
}

}  // namespace

// The real program on the sample data, headless, with scripted keys and its JSON trace: Quote goes
// through the enemy room's right-end door into the party room, where King, the puppy, Jack and
// Santa stand and Curly joins as a partner that retraces Quote's moves; the spot at the party
// room's left end leads back.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "tests/room_run.h"

namespace {

struct Placed {
  bool found = false;
  std::string type;
  double x = 0.0, y = 0.0;
  int alive = -1, hidden = -1, ai = -1;
};

struct Member {
  std::string type;
  double x = 0.0, y = 0.0;
  uint32_t tint = 0;
};

using program_run::NumberAfter;
using program_run::TextAfter;

// One update line of the trace, with the party room's own readers: the party's entries and the
// player list's members.
struct Update : program_run::TraceUpdate {
  bool QueueEmpty() const { return line.find("\"queue\": []") != std::string::npos; }

  // The global entity `id` of the party.
  Placed GlobalEntity(const std::string& id) const {
    Placed p;
    const size_t party = line.find("\"party\": [");
    const size_t at = line.find("{\"id\": \"" + id + "\", ", party);
    if (party == std::string::npos || at == std::string::npos) return p;
    p.found = true;
    p.type = TextAfter(line, "\"type\": \"", at);
    p.x = NumberAfter(line, "\"x\": ", at);
    p.y = NumberAfter(line, "\"y\": ", at);
    p.alive = static_cast<int>(NumberAfter(line, "\"alive\": ", at));
    p.hidden = static_cast<int>(NumberAfter(line, "\"hidden\": ", at));
    p.ai = static_cast<int>(NumberAfter(line, "\"ai\": ", at));
    return p;
  }

  // The player list's members with their tints.
  std::vector<Member> Members() const {
    std::vector<Member> members;
    const size_t list = line.find("\"playerList\": [");
    const size_t end = line.find(']', list);
    for (size_t at = line.find("{\"type\": \"", list); at < end;
         at = line.find("{\"type\": \"", at + 1)) {
      Member m;
      m.type = TextAfter(line, "{\"type\": \"", at);
      m.x = NumberAfter(line, "\"x\": ", at);
      m.y = NumberAfter(line, "\"y\": ", at);
      members.push_back(m);
    }
    size_t at = line.find("\"playerTint\": [");
    if (at != std::string::npos) {
      at += 15;
      for (Member& m : members) {
        char* next = nullptr;
        m.tint = static_cast<uint32_t>(std::strtoul(line.c_str() + at, &next, 10));
        at = static_cast<size_t>(next - line.c_str());
        while (line[at] == ',' || line[at] == ' ') ++at;
      }
    }
    return members;
  }
  bool HasMember(const std::string& type) const {
    for (const Member& m : Members()) {
      if (m.type == type) return true;
    }
    return false;
  }
  Member Of(const std::string& type) const {
    for (const Member& m : Members()) {
      if (m.type == type) return m;
    }
    return {};
  }

  // Curly's entry of the party: present, her AI switch, and the global id she follows ("-" for
  // nobody).
  bool CurlyInParty() const { return line.find("{\"id\": \"curly\", ") != std::string::npos; }
  int CurlyAi() const {
    return static_cast<int>(NumberAfter(line, "\"ai\": ", line.find("{\"id\": \"curly\", ")));
  }
  std::string CurlyFollows() const {
    const size_t at = line.find("\"follows\": ", line.find("{\"id\": \"curly\", "));
    if (at == std::string::npos || line.compare(at + 11, 4, "null") == 0) return "-";
    return TextAfter(line, "\"follows\": \"", at);
  }
};

constexpr char kQuote[] = "BF_mychar_quote";
constexpr char kCurly[] = "BF_mychar_curly";

class PartyRoomRun : public program_run::RoomRunFixture<Update> {
 protected:
  void SetUp() override {
    RoomRunFixture::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(dir_ / "shots");
    environment_ = "XDG_PICTURES_DIR='" + (dir_ / "shots").string() + "'";
  }
  // A map test with Quote on tile (column, 9) of the enemy room; F2 saves screenshots to "shots".
  void RunFromEnemyRoom(const std::string& keys, int column) {
    RunFrom("enemy_room", column, 9, keys);
  }
  // The first update on the party room (the update count when it never comes).
  size_t FirstPartyRoomUpdate() const { return FirstOn("party_room"); }

  // The one screenshot of the run (empty when there is none or it does not decode).
  image::DecodedImage Screenshot() const {
    image::DecodedImage shot;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "shots")) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), {});
      std::string error;
      if (!image::DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &shot,
                                &error)) {
        ADD_FAILURE() << error;
      }
    }
    return shot;
  }
};

// Tiles are 16 px; an entity stands on the centre of its tile: column c is at x 16 c + 8, and row
// 9 (on the floor of rows 10 and 11) at y 152.
// In the window (640 x 360 at scale 1) the 640 x 192 map is centred: map y + 84. Each guest faces
// left and shows the first picture of its standing animation ("mc_<name>_stand_l"; the puppy,
// new and alone, sits at once and keeps image 0 of "mc_puppy_sit_l"), a 16 x 16 cell centred on
// its position, drawn as a figure whose body, round the cell's middle, has the character's own
// colour in the sample picture of "BF_BrackenfellMod" (both of the puppy's layers, closed and
// open eyes, are the whole dog): King 4868c8, the puppy b07840, Jack 8858c8 and Santa d04080 (the
// gun layer that is the only one of Jack's and Santa's animations).
struct Guest {
  const char* id;
  const char* type;
  int column;
  uint32_t colour;
};
constexpr Guest kGuests[] = {
    {"king", "BF_mychar_king", 12, 0x4868c8},
    {"puppy", "BF_mychar_puppy", 18, 0xb07840},
    {"jack", "BF_mychar_jack", 25, 0x8858c8},
    {"santa", "BF_mychar_santa", 32, 0xd04080},
};

// Keys (scancodes): right 79, left 80, down 81 (examine), F2 59 (screenshot).
// Quote starts on the enemy room's door (column 78), where the room's light switch fades the map
// test's dark room in (by update 20), and examines it: the screen fades out, the
// arrival event puts him on tile (2, 9) of the party room, the four characters on the floor and
// Curly at tile (5, 9), and fades in. Quote stands until her glide is over, walks right, then
// turns back left.
TEST_F(PartyRoomRun, TheDoorLeadsToTheGuestsAndCurlyRetracesQuote19UpdatesLate) {
  RunFromEnemyRoom(
      "clock updates\n"
      "25 down 81\n28 up 81\n"    // examine the door, the enemy room lit
      "90 down 59\n91 up 59\n"    // the screenshot, the party room faded in
      "120 down 79\n180 up 79\n"  // walk right
      "190 down 80\n220 up 80\n"  // and back left
      "280 quit\n",
      78);
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 270u) << output_;
  const std::vector<Update>& u = updates_;
  EXPECT_NE(trace_.find("\"event\": \"ToPartyRoom\", \"trigger\": \"tCheck\""), std::string::npos);

  const size_t entered = FirstPartyRoomUpdate();
  ASSERT_LT(entered, 60u) << "the door never led to the party room";
  EXPECT_NE(u[entered - 1].Map().find("enemy_room"), std::string::npos) << u[entered - 1].line;
  ASSERT_TRUE(u[entered].HasMember(kQuote)) << u[entered].line;
  EXPECT_EQ(u[entered].Of(kQuote).x, 16.0 * 2 + 8) << u[entered].line;
  EXPECT_EQ(u[entered].Of(kQuote).y, 152.0) << u[entered].line;

  // The guests: global entities from the arrival on, where the event puts them, shown, with no
  // AI, and standing there while Quote walks about (they are nobody's players, so his keys never
  // move them).
  for (size_t t = entered; t < u.size(); ++t) {
    ASSERT_NE(u[t].Map().find("party_room"), std::string::npos) << u[t].line;
    for (const Guest& g : kGuests) {
      const Placed p = u[t].GlobalEntity(g.id);
      ASSERT_TRUE(p.found) << g.id << ": " << u[t].line;
      ASSERT_EQ(p.type, g.type) << u[t].line;
      ASSERT_EQ(p.alive, 1) << g.id << ": " << u[t].line;
      ASSERT_EQ(p.hidden, 0) << g.id << ": " << u[t].line;
      ASSERT_EQ(p.ai, 0) << g.id << ": " << u[t].line;
      ASSERT_EQ(p.x, 16.0 * g.column + 8) << g.id << ": " << u[t].line;
      ASSERT_EQ(p.y, 152.0) << g.id << ": " << u[t].line;
      ASSERT_TRUE(u[t].HasMember(g.type)) << g.id << " is not in the player list: " << u[t].line;
    }
  }

  // The guests can be seen: each one's picture in the middle of its place on the screen (Jack and
  // Santa only with their guns shown, the only layer their pictures have).
  const image::DecodedImage shot = Screenshot();
  ASSERT_EQ(shot.width, 640) << output_;
  ASSERT_EQ(shot.height, 360);
  for (const Guest& g : kGuests) {
    const int x = 16 * g.column + 8, y = 152 + 84;
    const uint8_t* p = &shot.pixels[(size_t(y) * 640 + size_t(x)) * 4];
    const uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    EXPECT_EQ(rgb, g.colour) << g.id << std::hex << " shows " << rgb;
  }

  // The arrival made Curly a global entity with her AI on, following player 1.
  size_t joined = entered;
  while (joined < u.size() && !u[joined].CurlyInParty()) ++joined;
  ASSERT_LT(joined, entered + 5) << u[entered].line;
  const std::string player1Id = TextAfter(u[joined].line, "\"slots\": [{\"id\": \"");
  EXPECT_EQ(u[joined].CurlyAi(), 1) << u[joined].line;
  EXPECT_EQ(u[joined].CurlyFollows(), player1Id) << u[joined].line;
  ASSERT_TRUE(u[joined].HasMember(kCurly)) << u[joined].line;
  EXPECT_EQ(u[joined].Of(kCurly).x, 16.0 * 5 + 8) << u[joined].line;

  // The first update of her copy AI turns her half transparent (no event is queued then).
  size_t t0 = joined;
  while (t0 < u.size() && (u[t0].Of(kCurly).tint >> 24) != 0x80) ++t0;
  ASSERT_LT(t0, 120u - 19) << "the copy AI must start, and glide, while Quote stands";
  // The glide: from her tile toward Quote's position, k / 20 of the way in its k-th update.
  const Member start = u[t0 - 1].Of(kCurly);
  const Member target = u[t0].Of(kQuote);
  for (size_t k = 1; k <= 19; ++k) {
    const Member c = u[t0 + k - 1].Of(kCurly);
    EXPECT_NEAR(c.x, start.x + (target.x - start.x) * double(k) / 20.0, 0.01) << k;
  }
  // Then she is where Quote was 19 updates earlier, through his walk right and back.
  bool followedRight = false, followedBack = false;
  double farthest = 0.0;
  for (size_t t = t0 + 19; t < u.size(); ++t) {
    const Member c = u[t].Of(kCurly);
    const Member q = u[t - 19].Of(kQuote);
    ASSERT_EQ(c.x, q.x) << u[t].line;
    ASSERT_EQ(c.y, q.y) << u[t].line;
    if (u[t].QueueEmpty()) {
      ASSERT_EQ(c.tint >> 24, 0x80u) << u[t].line;
    }
    followedRight = followedRight || c.x > target.x + 48.0;
    if (c.x > farthest) farthest = c.x;
    followedBack = followedBack || (farthest > target.x + 48.0 && c.x < farthest - 16.0);
  }
  EXPECT_TRUE(followedRight);
  EXPECT_TRUE(followedBack);
}

// The spot at the party room's left end leads back to the enemy room's door (tile (78, 9)): the
// guests stay behind, Curly, Quote's partner, comes along. Through the door again, the guests are
// back in their places, each once, and Curly joins no second time: she is still the one who came
// along, arriving with Quote rather than on her tile (5, 9), her AI on.
TEST_F(PartyRoomRun, TheLeftEndLeadsBackAndTheDoorInAgain) {
  RunFromEnemyRoom(
      "clock updates\n"
      "25 down 81\n28 up 81\n"    // into the party room (once the light switch lit the enemy
                                  // room), on tile (2, 9)
      "60 down 80\n72 up 80\n"    // left onto the spot at column 1
      "80 down 81\n83 up 81\n"    // examine it
      "120 down 81\n123 up 81\n"  // the door again
      "180 quit\n",
      78);
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 170u) << output_;
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstPartyRoomUpdate();
  ASSERT_LT(entered, 60u);
  EXPECT_NE(trace_.find("\"event\": \"ToEnemyRoom\", \"trigger\": \"tCheck\""), std::string::npos);
  size_t back = entered;
  while (back < u.size() && u[back].Map().find("enemy_room") == std::string::npos) ++back;
  ASSERT_LT(back, u.size()) << "the spot never led back";
  EXPECT_EQ(u[back].Of(kQuote).x, 16.0 * 78 + 8) << u[back].line;
  EXPECT_EQ(u[back].Of(kQuote).y, 152.0) << u[back].line;
  EXPECT_TRUE(u[back].CurlyInParty()) << u[back].line;
  EXPECT_TRUE(u[back].HasMember(kCurly)) << u[back].line;
  for (const Guest& g : kGuests) {
    EXPECT_FALSE(u[back].GlobalEntity(g.id).found) << g.id << ": " << u[back].line;
    EXPECT_FALSE(u[back].HasMember(g.type)) << g.id << ": " << u[back].line;
  }

  size_t again = back;
  while (again < u.size() && u[again].Map().find("party_room") == std::string::npos) ++again;
  ASSERT_LT(again, u.size()) << "the door never led in again";
  const Update& last = u.back();
  ASSERT_NE(last.Map().find("party_room"), std::string::npos) << last.line;
  for (const Guest& g : kGuests) {
    const Placed p = last.GlobalEntity(g.id);
    ASSERT_TRUE(p.found) << g.id << ": " << last.line;
    EXPECT_EQ(p.x, 16.0 * g.column + 8) << g.id << ": " << last.line;
    EXPECT_EQ(p.hidden, 0) << g.id << ": " << last.line;
  }
  for (const char* type :
       {kCurly, "BF_mychar_king", "BF_mychar_puppy", "BF_mychar_jack", "BF_mychar_santa"}) {
    size_t count = 0;
    for (const Member& m : last.Members()) count += m.type == type ? 1 : 0;
    EXPECT_EQ(count, 1u) << type << ": " << last.line;
  }
  EXPECT_EQ(u[again].Of(kCurly).x, u[again].Of(kQuote).x) << u[again].line;
  EXPECT_EQ(last.CurlyAi(), 1) << last.line;
}

}  // namespace

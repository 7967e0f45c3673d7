// The run's JSON trace streamed to disk: the same bytes as a trace held in memory, its records on
// disk while the run goes on, and its side file gone once the trace is written.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/script/event_runner.h"
#include "game/shell/game_trace.h"
#include "tests/game/game_fixture.h"

namespace {

using game_test::GameFixture;

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TraceTest : public GameFixture {
 protected:
  // The same run into both traces: updates in two loops, a queued event, a sound.
  void Record(GameTrace& a, GameTrace& b, int from, int to) {
    for (int i = from; i < to; ++i) {
      const char* loop = i < 50 ? "Title" : "Game";
      if (i == 3) {
        for (GameTrace* t : {&a, &b}) t->RecordQueued(*game, QueuedEvent{L"Begin", L"tBoot"}, loop);
      }
      if (i == 7) {
        for (GameTrace* t : {&a, &b}) t->RecordSound(L"YNJ");
      }
      player->x = float(i);
      for (GameTrace* t : {&a, &b}) t->RecordUpdate(*game, loop);
    }
  }
  std::shared_ptr<Entity> player;
};

TEST_F(TraceTest, AStreamedTraceHasTheBytesOfOneHeldInMemory) {
  struct Case {
    const char* name;
    int updates;
  } cases[] = {{"no update", 0}, {"one update", 1}, {"a longer run", 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->playerList.clear();
    player = AddPlayer(L"hero", 0, 0);
    GameTrace held, streamed;
    const std::filesystem::path path = dir_ / (std::string("trace_") + std::to_string(c.updates) + ".json");
    std::string error;
    // Records made before the stream opened go to the side file first.
    Record(held, streamed, 0, c.updates / 2);
    ASSERT_TRUE(streamed.Stream(path.wstring(), &error)) << error;
    Record(held, streamed, c.updates / 2, c.updates);
    const std::filesystem::path side = path.string() + ".updates";
    ASSERT_TRUE(std::filesystem::exists(side));
    if (c.updates == 400) {
      // The records are on disk while the run goes on (all but the stream's buffer).
      EXPECT_GT(std::filesystem::file_size(side), held.Json().size() / 2);
    }
    ASSERT_TRUE(streamed.Write(path.wstring(), &error)) << error;
    EXPECT_EQ(Slurp(path), held.Json());
    EXPECT_FALSE(std::filesystem::exists(side));
    // Written once: a second shutdown leaves the file as it is.
    ASSERT_TRUE(streamed.Write(path.wstring(), &error)) << error;
    EXPECT_EQ(Slurp(path), held.Json());
  }
}

TEST_F(TraceTest, ATraceWhoseSideFileCannotBeMadeStaysInMemory) {
  player = AddPlayer(L"hero", 0, 0);
  GameTrace held, trace;
  const std::filesystem::path path = dir_ / "missing_folder" / "trace.json";
  std::string error;
  EXPECT_FALSE(trace.Stream(path.wstring(), &error));
  EXPECT_NE(error.find("missing_folder/trace.json.updates"), std::string::npos) << error;
  Record(held, trace, 0, 5);
  EXPECT_EQ(trace.Json(), held.Json());
  // Written where it can be.
  const std::filesystem::path there = dir_ / "trace.json";
  ASSERT_TRUE(trace.Write(there.wstring(), &error)) << error;
  EXPECT_EQ(Slurp(there), held.Json());
}

}  // namespace

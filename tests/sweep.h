// Sweeps: tests that generate every member of a class of cases from the data and the code and
// check one invariant on each. Their seed and member count come from here, so that CI runs a
// fixed, bounded set and a longer run takes more members with another seed:
//   TAZZO_SWEEP_SEED=S    the seed (default: the sweep's own fixed seed)
//   TAZZO_SWEEP_COUNT=N   the number of members (default: the sweep's CI count; in the sanitizer
//                         build, which sets TAZZO_SANITIZER_BUILD, its smaller count)
//   TAZZO_SWEEP_MEMBER=M  only the member named M (as a failure names it)
// A failure names the member, the seed and the update (`Member`), so that it can be replayed alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sweep {

inline bool SanitizerBuild() { return std::getenv("TAZZO_SANITIZER_BUILD") != nullptr; }

inline uint32_t Seed(uint32_t fixed) {
  const char* text = std::getenv("TAZZO_SWEEP_SEED");
  return text != nullptr && *text != '\0' ? static_cast<uint32_t>(std::strtoul(text, nullptr, 0))
                                          : fixed;
}

// The members to run: TAZZO_SWEEP_COUNT when given, else `ci` (`sanitizer` in the sanitizer
// build). A sweep that runs every member it generates passes the count of them as both.
inline size_t Count(size_t ci, size_t sanitizer) {
  const char* text = std::getenv("TAZZO_SWEEP_COUNT");
  if (text != nullptr && *text != '\0') return static_cast<size_t>(std::strtoull(text, nullptr, 0));
  return SanitizerBuild() ? sanitizer : ci;
}

// The one member to run alone, by the name a failure prints (TAZZO_SWEEP_MEMBER=<name>); empty:
// every member. A replayed member takes the seed's inputs for it, as in the whole run.
inline std::string Only() {
  const char* text = std::getenv("TAZZO_SWEEP_MEMBER");
  return text != nullptr ? text : "";
}

// False when TAZZO_SWEEP_MEMBER names another member than `name`: a failure's member replayed alone.
inline bool Only(const std::string& name) {
  const std::string only = Only();
  return only.empty() || name == only;
}

// "member <name>, seed <s>" for a failure message; the caller adds the update.
inline std::string Member(const std::string& name, uint32_t seed) {
  return "member " + name + ", seed " + std::to_string(seed);
}

// One run of a sweep. Every member it generates passes through `Take` (run it, or not when another
// member is replayed alone) and, when it turns out to have nothing to check (not reachable, not
// there at its stage), `Skip` with the reason; a failing member is told with `Failed`. At the end
// (`Finish`, or the destructor) the run prints its counts, names every skipped and failing member,
// and fails when
//   - TAZZO_SWEEP_MEMBER names no member the sweep generated (a replay of nothing is no pass),
//   - the member replayed alone was skipped (nothing was checked),
//   - no member at all was checked.
// A skipped member is never counted as passed.
class Run {
 public:
  explicit Run(std::string sweep) : sweep_(std::move(sweep)), only_(Only()) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run() { Finish(); }

  // True when the member `name` is to run now.
  bool Take(const std::string& name) {
    if (!only_.empty() && name != only_) return false;
    auto [it, fresh] = state_.emplace(name, State{});
    if (fresh) order_.push_back(name);
    return true;
  }
  // The member `name` (taken or not) is not checked, for `why`; named and counted apart.
  void Skip(const std::string& name, const std::string& why) {
    if (!only_.empty() && name != only_) return;
    auto [it, fresh] = state_.emplace(name, State{});
    if (fresh) order_.push_back(name);
    it->second.skipped = true;
    it->second.why = why;
  }
  // The member `name` failed its invariant (the sweep's own expectation says how).
  void Failed(const std::string& name) {
    auto [it, fresh] = state_.emplace(name, State{});
    if (fresh) order_.push_back(name);
    it->second.failed = true;
  }

  // Watches the member `name` while it runs: when the test gains a failure before the watch
  // ends (its scope left, by an ASSERT's return as well), the member is marked failed.
  class Watch {
   public:
    Watch(Run* run, std::string name)
        : run_(run), name_(std::move(name)), from_(Parts()) {}
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    ~Watch() {
      const ::testing::TestResult* result = Result();
      if (result == nullptr) return;
      for (int part = from_; part < result->total_part_count(); ++part) {
        if (result->GetTestPartResult(part).failed()) {
          run_->Failed(name_);
          return;
        }
      }
    }

   private:
    static const ::testing::TestResult* Result() {
      const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
      return info != nullptr ? info->result() : nullptr;
    }
    static int Parts() {
      const ::testing::TestResult* result = Result();
      return result != nullptr ? result->total_part_count() : 0;
    }
    Run* run_;
    std::string name_;
    int from_;
  };
  // Takes the member `name` and watches it (as `Watch`) for as long as the returned watch lives;
  // null when the member is not to run now.
  std::unique_ptr<Watch> TakeWatched(const std::string& name) {
    return Take(name) ? std::make_unique<Watch>(this, name) : nullptr;
  }

  size_t Checked() const {
    size_t n = 0;
    for (const auto& [name, state] : state_) n += state.skipped ? 0 : 1;
    return n;
  }
  size_t Skipped() const { return state_.size() - Checked(); }

  void Finish() {
    if (finished_) return;
    finished_ = true;
    size_t failed = 0;
    for (const auto& [name, state] : state_) failed += state.failed && !state.skipped ? 1 : 0;
    std::printf("sweep %s: %zu members checked (%zu passed, %zu failed), %zu skipped\n",
                sweep_.c_str(), Checked(), Checked() - failed, failed, Skipped());
    for (const std::string& name : order_) {
      const State& state = state_.at(name);
      if (state.skipped) std::printf("  skipped: %s (%s)\n", name.c_str(), state.why.c_str());
    }
    for (const std::string& name : order_) {
      const State& state = state_.at(name);
      if (state.failed && !state.skipped) std::printf("  failed: %s\n", name.c_str());
    }
    std::fflush(stdout);
    if (!only_.empty()) {
      const auto it = state_.find(only_);
      if (it == state_.end()) {
        ADD_FAILURE() << "TAZZO_SWEEP_MEMBER=\"" << only_ << "\" names no member of the sweep "
                      << sweep_ << ": nothing was replayed";
      } else if (it->second.skipped) {
        ADD_FAILURE() << "member " << only_ << " of the sweep " << sweep_
                      << " was replayed alone but skipped (" << it->second.why
                      << "): nothing was checked";
      }
    } else if (Checked() == 0) {
      ADD_FAILURE() << "the sweep " << sweep_ << " checked no member (" << Skipped()
                    << " skipped)";
    }
  }

 private:
  struct State {
    bool skipped = false;
    bool failed = false;
    std::string why;
  };
  std::string sweep_;
  std::string only_;
  std::map<std::string, State> state_;
  std::vector<std::string> order_;
  bool finished_ = false;
};

}  // namespace sweep

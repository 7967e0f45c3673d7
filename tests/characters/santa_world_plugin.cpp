// santa_world: the BF_Entity registry plus two test kinds for the world harness's Santa runs.
//   santa_dummy    an enemy of life 100 that takes any positive damage and never dies (a hit
//                  that deals nothing is refused)
//   santa_command  stands in for the scripts: in its update number arg2 (1 when empty) it gives
//                  the global entity "player1" the ';'-separated words of arg: "meter=N" sets
//                  the meter, any other word is a command with the facing as value; then it
//                  removes itself. Placed entities are stepped after the players.
#include <memory>
#include <string>

#include "entity/framework/entity_exports.h"
#include "tests/test_plugin_kinds.h"

namespace {

class SantaCommand : public Entity {
 public:
  void Update() override {
    ++updates;
    const int at = load.arg2.empty() ? 1 : std::stoi(load.arg2);
    if (updates != at) return;
    if (std::shared_ptr<Entity> santa = GlobalPlayer1(*this)) {
      ForEachWord(load.arg, [&santa](const std::wstring& word) {
        if (word.rfind(L"meter=", 0) == 0) {
          santa->meter = std::stoi(word.substr(6));
        } else if (!word.empty()) {
          santa->Command(word, santa->direction);
        }
      });
    }
    Remove();
  }
  int updates = 0;
};

constexpr TestKind kKinds[] = {
    {L"santa_dummy", MakeTestKind<TestDummyEnemy>},
    {L"santa_command", MakeTestKind<SantaCommand>},
};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  CreateTestKind(kKinds, typeKey, out);
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kKinds)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return TestKindName(kKinds, index); }

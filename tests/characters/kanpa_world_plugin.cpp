// kanpa_world: the BF_Entity registry plus three test kinds for the world harness's Kanpa runs.
//   test_fish    the catchable fish of test_fish.h (life 30, maximum 100, resistance 0.5); arg
//                "weak" makes it life 10, maximum 10
//   test_dummy   an enemy of life 100 that takes any positive damage and never dies; with a
//                number as arg its touch deals that damage
//   kanpa_probe  shows, as its animation after every update, the enabled state kinds of the
//                global entity "player1" ("kinds 41 43 ..."), its shake timer and meter
//                ("shake 29 meter 5"),
//                then, while its fishing hook has a
//                bite bar, "bar <windowStart> <windowEnd> <cursor>" (%.6g); "none" without such
//                a character. Placed entities are stepped after the players and before the
//                enemies, so it shows the bar as the frame's press finds it.
//   kanpa_command  stands in for the scripts: in its update number arg2 (1 when empty) it gives
//                "player1" the ';'-separated words of arg: "#N" is the numbered action N with
//                the facing, "meter=N" and "life=N" set the meter and the life, any other word
//                is a command with the
//                facing as value; then it removes itself.
#include <cstdio>
#include <memory>
#include <string>

#include "entity/characters/bf_kanpa.h"
#include "entity/framework/entity_exports.h"
#include "test_fish.h"
#include "tests/test_plugin_kinds.h"

namespace {

class WorldFish : public TestFish {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override {
    if (load.arg == L"weak") life = maxLife = 10;
    Entity::OnAdded(std::move(self));
  }
};

class KanpaProbe : public Entity {
 public:
  void Update() override {
    const std::shared_ptr<BF_Kanpa> kanpa = GlobalPlayer1<BF_Kanpa>(*this);
    if (!kanpa) {
      animation = L"none";
      return;
    }
    std::wstring text = EnabledKinds(*kanpa);
    text += L" shake " + std::to_wstring(kanpa->hurtTimer) + L" meter " +
            std::to_wstring(kanpa->meter);
    auto hook = std::dynamic_pointer_cast<BF_KanpaFishingBlade>(kanpa->fishing.hook.lock());
    auto bar = hook ? std::dynamic_pointer_cast<BF_KanpaFishingBladeHitbox>(hook->biteBar.lock())
                    : nullptr;
    if (bar && bar->alive) {
      wchar_t buffer[96];
      std::swprintf(buffer, std::size(buffer), L" bar %.6g %.6g %.6g", bar->windowStart,
                    bar->windowEnd, bar->cursor);
      text += buffer;
    }
    animation = text;
  }
};

class KanpaCommand : public Entity {
 public:
  void Update() override {
    ++updates;
    const int at = load.arg2.empty() ? 1 : std::stoi(load.arg2);
    if (updates != at) return;
    if (std::shared_ptr<BF_Kanpa> kanpa = GlobalPlayer1<BF_Kanpa>(*this)) {
      ForEachWord(load.arg, [&kanpa](const std::wstring& word) {
        if (word.rfind(L"#", 0) == 0) {
          kanpa->SetAction(std::stoi(word.substr(1)), kanpa->direction);
        } else if (word.rfind(L"meter=", 0) == 0) {
          kanpa->meter = std::stoi(word.substr(6));
        } else if (word.rfind(L"life=", 0) == 0) {
          kanpa->life = std::stoi(word.substr(5));
        } else if (!word.empty()) {
          kanpa->Command(word, kanpa->direction);
        }
      });
    }
    Remove();
  }
  int updates = 0;
};

constexpr TestKind kKinds[] = {
    {L"test_fish", MakeTestKind<WorldFish>},
    {L"test_dummy", MakeTestKind<TestTouchDummy>},
    {L"kanpa_probe", MakeTestKind<KanpaProbe>},
    {L"kanpa_command", MakeTestKind<KanpaCommand>},
};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  CreateTestKind(kKinds, typeKey, out);
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kKinds)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return TestKindName(kKinds, index); }

// jack_world: the BF_Entity registry plus three test kinds for the world harness's Jack runs.
//   jack_dummy    an enemy of life 100 that takes any positive damage and never dies; with a
//                 number as arg its touch deals that damage
//   jack_probe    shows, as its animation after every update, the enabled state kinds of the
//                 global entity "player1" ("kinds 5 51 ..."), then its meter, life, the Bubbler's
//                 ammunition and live bubbles ("meter 0 life 15 ammo 100 bubbles 0"); for Jack's
//                 swimming form the enabled kinds, then its beams flying and whether its charge
//                 lives ("beams 1 charge 0"); "none" without either. Placed entities are stepped after the players, so it shows the
//                 frame just stepped.
//   jack_command  stands in for the scripts: in its update number arg2 (1 when empty) it gives
//                 "player1" the ';'-separated words of arg: "meter=N", "life=N" and "ammo=N" set
//                 the meter, the life and the Bubbler's ammunition, "ai=N" the AI flag, any
//                 other word is a command with the facing as value; then it removes itself.
// The crusher of the crush run comes from the script tests' plug-in.
#include <memory>
#include <string>

#include "entity/characters/bf_jack.h"
#include "entity/characters/bf_swim_forms.h"
#include "entity/framework/entity_exports.h"
#include "tests/test_plugin_kinds.h"

namespace {

class JackProbe : public Entity {
 public:
  void Update() override {
    if (const std::shared_ptr<BF_JackFish> form = GlobalPlayer1<BF_JackFish>(*this)) {
      animation = EnabledKinds(*form) + L" beams " +
                  std::to_wstring(form->bubbleBeam.LiveBeams()) + L" charge " +
                  (form->bubbleBeam.ChargeAlive() ? L"1" : L"0");
      return;
    }
    const std::shared_ptr<BF_Jack> jack = GlobalPlayer1<BF_Jack>(*this);
    if (!jack) {
      animation = L"none";
      return;
    }
    std::wstring text = EnabledKinds(*jack);
    text += L" meter " + std::to_wstring(jack->meter) + L" life " + std::to_wstring(jack->life) +
            L" ammo " + std::to_wstring(jack->bubbler.ammo) + L" bubbles " +
            std::to_wstring(jack->bubbler.LiveBubbles());
    animation = text;
  }
};

class JackCommand : public Entity {
 public:
  void Update() override {
    ++updates;
    const int at = load.arg2.empty() ? 1 : std::stoi(load.arg2);
    if (updates != at) return;
    if (std::shared_ptr<BF_Jack> jack = GlobalPlayer1<BF_Jack>(*this)) {
      ForEachWord(load.arg, [&jack](const std::wstring& word) {
        if (word.rfind(L"meter=", 0) == 0) {
          jack->meter = std::stoi(word.substr(6));
        } else if (word.rfind(L"life=", 0) == 0) {
          jack->life = std::stoi(word.substr(5));
        } else if (word.rfind(L"ammo=", 0) == 0) {
          jack->bubbler.ammo = std::stoi(word.substr(5));
        } else if (word.rfind(L"ai=", 0) == 0) {
          jack->aiEnabled = std::stoi(word.substr(3)) != 0 ? 1 : 0;
        } else if (!word.empty()) {
          jack->Command(word, jack->direction);
        }
      });
    }
    Remove();
  }
  int updates = 0;
};

constexpr TestKind kKinds[] = {
    {L"jack_dummy", MakeTestKind<TestTouchDummy>},
    {L"jack_probe", MakeTestKind<JackProbe>},
    {L"jack_command", MakeTestKind<JackCommand>},
};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  CreateTestKind(kKinds, typeKey, out);
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kKinds)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return TestKindName(kKinds, index); }

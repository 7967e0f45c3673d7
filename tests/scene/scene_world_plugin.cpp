// scene_world: the BF_Entity registry plus a script stand-in for the world harness's scene runs.
// Event scripts do not run in the harness, so a placed "scene_cue" plays their part:
//   eid   the event name of the entity it drives (searched as scripts name entities)
//   arg   its cue list: "update:verb[:text[:value]]" items separated by blanks, where update is
//         the cue's own 1-based update count and verb is one of
//           command  Command(text, value) on the target
//           action   SetAction(text as a number, value)
//           catch    TryCatch on the target; the cue's animation becomes "caught" or "refused"
//           release  OnReleased on the target; the cue's animation becomes "released"
// A cue whose target is a BF_GiantMagicBall shows the ball's radius as its own y after every
// update, so that traces carry it. A cue without a target shows, as its animation, the colour
// frames of the fireworks bombs and sparks in its layer ("bombs 7 sparks 7": every distinct spark frame once). Cues are placed
// after their targets (stepped after them).
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "engine/world/entity_layer.h"
#include "entity/framework/scene/bf_giant_magic_ball.h"
#include "entity/framework/scene/bf_pe_fireworks_bomb.h"
#include "entity/framework/scene/scene_host.h"
#include "entity/plugin/bf_entity_tables.h"

namespace {

struct Cue {
  int update = 0;
  std::wstring verb, text;
  int value = 0;
};

std::vector<Cue> ParseCues(const std::wstring& list) {
  std::vector<Cue> cues;
  std::wistringstream words(list);
  std::wstring word;
  while (words >> word) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t colon; (colon = word.find(L':', start)) != std::wstring::npos; start = colon + 1) {
      parts.push_back(word.substr(start, colon - start));
    }
    parts.push_back(word.substr(start));
    Cue cue;
    cue.update = std::stoi(parts[0]);
    cue.verb = parts.size() > 1 ? parts[1] : L"";
    cue.text = parts.size() > 2 ? parts[2] : L"";
    cue.value = parts.size() > 3 ? std::stoi(parts[3]) : 0;
    cues.push_back(cue);
  }
  return cues;
}

class SceneCue : public Entity {
 public:
  void Update() override {
    if (!parsed_) {
      cues_ = ParseCues(load.arg);
      parsed_ = true;
    }
    ++updates_;
    const std::shared_ptr<Entity> target = FindSceneTarget(*this, load.eid);
    for (const Cue& cue : cues_) {
      if (cue.update != updates_ || !target) continue;
      if (cue.verb == L"command") {
        target->Command(cue.text, cue.value);
      } else if (cue.verb == L"action") {
        target->SetAction(std::stoi(cue.text), cue.value);
      } else if (cue.verb == L"catch") {
        animation = target->TryCatch(weakSelf) ? L"caught" : L"refused";
      } else if (cue.verb == L"release") {
        target->OnReleased(weakSelf);
        animation = L"released";
      }
    }
    if (auto* ball = dynamic_cast<BF_GiantMagicBall*>(target.get())) y = ball->radius;
    if (load.eid.empty()) ShowFireworksFrames();
  }

  void ShowFireworksFrames() {
    if (entityLayer == nullptr) return;
    std::wstring bombs, sparks;
    for (const std::shared_ptr<Entity>& e : entityLayer->effects) {
      if (dynamic_cast<BF_PeFireworksBomb*>(e.get())) bombs += L" " + std::to_wstring(e->frame);
      if (dynamic_cast<BF_PeFireworksSpark*>(e.get())) {
        // One entry per distinct frame: every spark of a bomb shows the bomb's colour.
        const std::wstring f = L" " + std::to_wstring(e->frame);
        if (sparks.find(f) == std::wstring::npos) sparks += f;
      }
    }
    animation = L"bombs" + bombs + L" sparks" + sparks;
  }

 private:
  bool parsed_ = false;
  int updates_ = 0;
  std::vector<Cue> cues_;
};

constexpr const wchar_t* kNames[] = {L"null", L"scene_cue"};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = nullptr;
  if (typeKey == nullptr) return;
  const std::wstring key = typeKey;
  if (key == L"null") {
    out = std::make_shared<Entity>();
  } else if (key == L"scene_cue") {
    out = std::make_shared<SceneCue>();
  } else {
    BfEntityRegistry().Create(typeKey, out);
  }
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}

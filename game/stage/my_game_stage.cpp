// Stage starts: a stage of "./data/setting.xml", or the map test of the command line.
#include "game/input/input_word.h"
#include "game/stage/my_game.h"
#include "game/stage/stage_settings.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

// Removes the entity a player slot holds and puts a new one of `type` there.
std::shared_ptr<Entity> ReplacePlayerSlot(std::weak_ptr<Entity>& slot,
                                          const std::shared_ptr<Entity>& created) {
  if (auto old = slot.lock()) old->Remove();
  slot = created;
  return created;
}

void ConsumeOk(Entity& e) {
  e.inputBits &= ~shell::kOkBit;
  e.heldBits |= shell::kOkBit;
}

}  // namespace

bool MyGame::StartStage(std::wstring_view name, StageMap stageMap, bool reportFailure) {
  StageSettings s;
  std::string error;
  const StageReadResult read = ReadStageSettings(kSettingFileName, name, &s, &error);
  if (read != StageReadResult::Ok) {
    if (!reportFailure) return false;
    const StageFailureBox box = DescribeStageFailure(read, name, error);
    win32::ShowMessageBox(box.text, box.caption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
    return false;
  }
  // The map is read before anything of the running game goes, so that a stage that needs it can
  // leave the game as it was.
  MapFile staged;
  const bool mapRead = ReadMap(s.map, staged, s.startEvent ? s.event : std::wstring());
  if (!mapRead && stageMap == StageMap::Required) return false;
  stageName = std::wstring(name);
  Reset();
  if (mapRead) {
    TakeMap(s.map, std::move(staged));
  } else {
    AfterMapLoad();
  }
  if (s.startEvent) events.QueueEvent(s.event, L"tBoot");
  fade.shown = s.fadeLight;

  SetUpStagePlayers(s);
  PrepareBoxForPlay();
  StepWorld();
  return true;
}

void MyGame::SetUpStagePlayers(const StageSettings& s) {
  std::weak_ptr<Entity>* characters[2] = {&player1, &player2};
  std::weak_ptr<Entity>* keyboards[2] = {&player1Input, &player2Input};
  std::shared_ptr<Entity> made[4];  // character 1, keyboard 1, character 2, keyboard 2
  for (int i = 0; i < 2; ++i) {
    const StagePlayerSettings& p = s.players[i];
    auto character = ReplacePlayerSlot(*characters[i], CreateByName(p.character));
    globalEntities.insert_or_assign(p.globalId, character);
    if (character) character->globalId = p.globalId;
    auto keys = ReplacePlayerSlot(*keyboards[i], CreateByName(p.keyboard));
    // Player 1's keyboard entity keeps its place; player 2's stands with player 2.
    if (character) {
      character->x = character->prevX = character->drawX = float(p.x * 16 + 8);
      character->y = character->prevY = character->drawY = float(p.y * 16 + 8);
      character->direction = p.lr;
      character->hidden = p.hide ? 1 : 0;
    }
    if (keys) {
      if (i == 1) {
        keys->x = keys->prevX = keys->drawX = float(p.x * 16 + 8);
        keys->y = keys->prevY = keys->drawY = float(p.y * 16 + 8);
        keys->direction = p.lr;
      }
      keys->hidden = 0;
    }
    made[i * 2] = character;
    made[i * 2 + 1] = keys;
  }
  for (const auto& e : {made[0], made[1], made[2], made[3]}) {
    if (!e) continue;
    e->services = &services;
    e->OnAdded(e);
  }
  camera.SetTarget(player1, Camera::kDefaultDivisor);
  if (playerCount != nullptr && *playerCount == 2) camera.SetSecondTarget(player2);
  camera.Snap();
  for (const auto& e : {made[0], made[2], made[1], made[3]}) {
    if (e) playerList.push_back(e);
  }
  for (const auto& e : playerList) ConsumeOk(*e);
}

void MyGame::HoldKeysDown(const shell::GameConfig& config) {
  constexpr uint32_t kEveryAction = (uint32_t{1} << shell::kActionCount) - 1;
  PollInput(config);
  const std::array<Entity*, 4> players = {player1.lock().get(), player1Input.lock().get(),
                                          player2.lock().get(), player2Input.lock().get()};
  for (size_t i = 0; i < players.size(); ++i) {
    Entity* e = players[i];
    heldSinceStart[i] = 0;
    if (e == nullptr) continue;
    e->heldBits |= e->inputBits & kEveryAction;
    e->inputBits &= ~kEveryAction;
    heldSinceStart[i] = e->heldBits & kEveryAction;
  }
}

bool MyGame::StartMapTest(std::wstring_view mapName, std::wstring_view type, int x, int y) {
  MapFile staged;
  if (!ReadMap(std::wstring(mapName), staged)) return false;
  stageName = L"MapTest";
  Reset();
  TakeMap(std::wstring(mapName), std::move(staged));
  SetUpMapTestPlayers(type, x, y);
  // A start tile outside the map or in rock would drop the character out of the room or bury it
  // there: it starts on the nearest clear spot instead, and player 2's stand-in with it.
  if (const auto p1 = player1.lock(); p1 && !ClearSpotFor(*p1, p1->x, p1->y) && PlaceClear(*p1)) {
    if (const auto p2 = player2.lock()) {
      p2->x = p2->prevX = p2->drawX = p1->x;
      p2->y = p2->prevY = p2->drawY = p1->y;
    }
    camera.Snap();
  }
  PrepareBoxForPlay();
  if (!recordMode) {
    StepWorld();
    return true;
  }
  // Recording: no enemy of the main layer is created.
  for (MapLayer& layer : map.Layers()) {
    if (layer.LayerType != kMainLayer) continue;
    for (EntityLoad& record : layer.placements) {
      if (IsEnemyTypeName(record.name)) record.name = L"null";
    }
    break;
  }
  return true;
}

void MyGame::SetUpMapTestPlayers(std::wstring_view type, int x, int y) {
  auto p1 = ReplacePlayerSlot(player1, CreateByName(std::wstring(type)));
  auto p2 = ReplacePlayerSlot(player2, CreateByName(L"null"));
  for (const auto& e : {p1, p2}) {
    if (!e) continue;
    e->x = e->prevX = e->drawX = float(x * 16 + 8);
    e->y = e->prevY = e->drawY = float(y * 16 + 8);
  }
  if (p1) {
    p1->direction = 0;
    p1->hidden = 0;
    p1->services = &services;
  }
  // Player 2 is a "null" stand-in: services and HUD treat it as absent; it still calls through
  // this instance's table like every entity of the instance.
  if (p2) p2->services = &services;
  camera.SetTarget(player1, Camera::kDefaultDivisor);
  if (playerCount != nullptr) *playerCount = 1;
  camera.Snap();
  if (p1) ConsumeOk(*p1);
  if (p2) ConsumeOk(*p2);
  if (p1) {
    playerList.push_back(p1);
    globalEntities.insert_or_assign(L"player1", p1);
  }
  if (p2) {
    playerList.push_back(p2);
    globalEntities.insert_or_assign(L"player2", p2);
  }
  if (p1) p1->OnAdded(p1);
  if (p2) p2->OnAdded(p2);
}

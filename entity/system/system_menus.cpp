#include "entity/system/system_menus.h"

#include <string>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"

namespace {

// Input-word bits the menus use.
constexpr uint32_t kMenuUp = 0x1u;
constexpr uint32_t kMenuDown = 0x2u;
constexpr uint32_t kMenuOk = 0x10u;
constexpr uint32_t kMenuCancel = 0x20u;
constexpr uint32_t kMenuJump = 0x40u;
constexpr uint32_t kMenuKey = 0x100u;
constexpr float kMenuLineHeight = 16.0f;
constexpr uint32_t kMenuArrowColor = 0xFFFFFFFFu;

std::wstring OrDefault(const std::wstring& text, const wchar_t* fallback) {
  return text.empty() ? std::wstring(fallback) : text;
}

}  // namespace

MenuEntity::MenuEntity(int lineCount) : lines(lineCount) {}

std::vector<std::shared_ptr<Entity>> MenuEntity::InputSources() {
  std::vector<std::shared_ptr<Entity>> sources;
  if (services != nullptr) {
    const EngineServiceTable& s = *services;
    if (s.GetPlayer1InputEntity != nullptr) {
      auto source = s.GetPlayer1InputEntity(s.EntityResContext).lock();
      if (source) sources.push_back(source);
    }
    if (s.GetPlayer1Entity != nullptr) {
      auto source = s.GetPlayer1Entity(s.EntityResContext).lock();
      if (source && (sources.empty() || source != sources.front())) sources.push_back(source);
    }
  }
  if (sources.empty()) sources.push_back(shared_from_this());
  return sources;
}

void MenuEntity::PlaySound(const wchar_t* name) {
  if (services != nullptr && services->PlaySoundByName != nullptr) services->PlaySoundByName(name);
}

void MenuEntity::Update() {
  prevX = x;
  prevY = y;
  // A held bit does not count until its key is released; the consumer marks what it used. The
  // keyboard and a controller are one player: a key and a button pressed together act once.
  constexpr uint32_t kTaken = kMenuUp | kMenuDown | kMenuOk | kMenuCancel | kMenuJump | kMenuKey;
  uint32_t pressed = 0;
  for (const std::shared_ptr<Entity>& source : InputSources()) {
    const uint32_t own = source->inputBits & ~source->heldBits;
    source->heldBits |= own & kTaken;
    pressed |= own;
  }
  if (pressed & kMenuUp) selection = (selection + lines - 1) % lines;
  if (pressed & kMenuDown) selection = (selection + 1) % lines;
  if (pressed & (kMenuOk | kMenuJump)) {
    PlaySound(L"MenuOk");
    Choose(selection);
  } else if (pressed & (kMenuCancel | kMenuKey)) {
    Back();
  }
}

void MenuEntity::Interpolate(float t) {
  Entity::Interpolate(t);
  // A small arrow left of the chosen line.
  const float top = kMenuLineHeight * static_cast<float>(selection) - 4.0f;
  triangleVertices.clear();
  triangleVertices.push_back({-12.0f, top, kMenuArrowColor});
  triangleVertices.push_back({-4.0f, top + 4.0f, kMenuArrowColor});
  triangleVertices.push_back({-12.0f, top + 8.0f, kMenuArrowColor});
}

void TitleMenuEntity::Choose(int line) {
  if (services == nullptr) return;
  const EngineServiceTable& s = *services;
  const std::wstring slot = OrDefault(load.arg2, L"save1");
  switch (line) {
    case 0:
      if (s.StartNewGame != nullptr) {
        s.StartNewGame(OrDefault(load.arg, L"NewGameStage").c_str(), 1, 0);
      }
      if (s.SelectSaveSlot != nullptr) s.SelectSaveSlot(slot.c_str());
      break;
    case 1:
      // The host decides what the slot holds: nothing to continue, or a save it takes or refuses
      // with a box naming the file (a save that does not read is no "nothing").
      if (s.SelectSaveSlot != nullptr) s.SelectSaveSlot(slot.c_str());
      break;
    default:
      if (s.QuitGame != nullptr) s.QuitGame();
      break;
  }
}

void PauseMenuEntity::Choose(int line) {
  if (services == nullptr) return;
  if (line == 0) {
    Back();
  } else if (services->QuitToTitle != nullptr) {
    services->QuitToTitle(1);
  }
}

void PauseMenuEntity::Back() {
  if (services != nullptr && services->ResumeFromPauseMenu != nullptr) {
    services->ResumeFromPauseMenu(1);
  }
}

std::shared_ptr<Entity> CreateTitleMenuEntity() { return MakeEntity<TitleMenuEntity>(); }
std::shared_ptr<Entity> CreatePauseMenuEntity() { return MakeEntity<PauseMenuEntity>(); }

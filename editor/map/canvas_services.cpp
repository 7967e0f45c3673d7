/*
 * Fills the table through which preview entities reach the editor's sound, plug-in and entity
 * manager services. Small static functions adapt engine calls to the signatures of the slots. Two
 * things are kept between calls, in function-local statics: the sound observer and the list of
 * type names that no plug-in could make. CreatePreviewEntity adds to that list and
 * TakeMissingEntityTypes empties it.
 */
#include "editor/map/canvas_services.h"

#include <algorithm>

#include "engine/audio/sound_effects.h"
#include "engine/audio/sound_tables.h"
#include "engine/resource/compressed_text.h"
#include "engine/resource/entity_dll.h"
#include "engine/world/entity_res.h"
#include "engine/world/nav_grid.h"
#include "platform/audio/audio_backend.h"

namespace {

std::function<void(const std::wstring&)>& SoundObserver() {
  static std::function<void(const std::wstring&)> observer;
  return observer;
}

int PlayLooped(const wchar_t* name) { return PlaySoundLooped(name ? name : L""); }

int StopChannel(int channel) {
  StopSoundChannel(channel);
  return 0;
}

// Either output pointer may be null. For a null text the outputs still become null and 0, so a
// caller does not read stale values.
void DecodeText(const wchar_t* text, const uint8_t** bytes, uint64_t* size) {
  const uint8_t* data = nullptr;
  uint64_t length = 0;
  if (text) DecodeCompressedText(text, &data, &length);
  if (bytes) *bytes = data;
  if (size) *size = length;
}

std::vector<std::wstring>& MissingTypes() {
  static std::vector<std::wstring> names;
  return names;
}

// Plug-ins are asked in the order of LoadedEntityPlugins and the first to fill `made` wins; one
// without the creation function is skipped.
std::shared_ptr<Entity> AskPlugins(const wchar_t* typeName) {
  std::shared_ptr<Entity> made;
  for (const auto& [file, plugin] : LoadedEntityPlugins()) {
    if (!plugin->gameCreateEntity) continue;
    plugin->gameCreateEntity(typeName, made);
    if (made) return made;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Entity> CreatePreviewEntity(const wchar_t* typeName) {
  const wchar_t* name = typeName ? typeName : L"";
  if (std::shared_ptr<Entity> made = AskPlugins(name)) return made;
  std::vector<std::wstring>& missing = MissingTypes();
  // The search keeps a name from being listed twice when many entities share an unknown type.
  if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.emplace_back(name);
  if (std::shared_ptr<Entity> fallback = AskPlugins(L"null")) return fallback;
  return ::CreateEntityByName(L"null");
}

std::vector<std::wstring> TakeMissingEntityTypes() {
  std::vector<std::wstring> names;
  // Swapping hands the list over and empties the shared one in one step.
  names.swap(MissingTypes());
  return names;
}

void SetEditorSoundObserver(std::function<void(const std::wstring&)> observer) {
  SoundObserver() = std::move(observer);
}

void PlayEditorSound(const wchar_t* soundName) {
  if (!soundName || SoundSilence()) return;
  const std::wstring name = soundName;
  // The observer also hears names the sound table lacks.
  if (SoundObserver()) SoundObserver()(name);
  const auto found = SoundTable().find(name);
  if (found == SoundTable().end()) return;
  if (audio_backend::Chunk* chunk = GetSoundChunk(found->second))
    audio_backend::PlayChunk(chunk, 0);
}

void FillEditorServiceTable(EngineServiceTable& t, EntityRes& manager) {
  // Must come first: it clears whatever the table held. The manager's address is stored below, so
  // it has to outlive the table's use.
  t = EngineServiceTable{};
  t.PlaySoundByName = PlayEditorSound;
  t.PlaySoundLooped = PlayLooped;
  t.StopSoundChannel = StopChannel;
  t.EntityResContext = &manager;
  t.GetEntityTable = EntityRes::ServiceGetEntityTable;
  t.GetViewInfo = EntityRes::ServiceGetViewInfo;
  t.GetMouseWorldPosition = EntityRes::ServiceGetMouseWorldPosition;
  t.IsPointInView = EntityRes::ServiceIsPointInView;
  t.QueryEntitiesTouching = EntityRes::ServiceQueryEntitiesTouching;
  t.MapSizeContext = &manager;
  t.GetMapSize = EntityRes::ServiceGetMapSize;
  t.CreateEntityByName = CreatePreviewEntity;
  t.SpawnEntity = EntityRes::ServiceSpawnEntity;
  t.FindPathCell = ::FindPathCell;
  t.IsSightBlocked = ::IsSightBlocked;
  t.DecodeCompressedText = DecodeText;
}

#include "editor/map/canvas_services.h"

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

void DecodeText(const wchar_t* text, const uint8_t** bytes, uint64_t* size) {
  const uint8_t* data = nullptr;
  uint64_t length = 0;
  if (text) DecodeCompressedText(text, &data, &length);
  if (bytes) *bytes = data;
  if (size) *size = length;
}

}  // namespace

void SetEditorSoundObserver(std::function<void(const std::wstring&)> observer) {
  SoundObserver() = std::move(observer);
}

void PlayEditorSound(const wchar_t* soundName) {
  if (!soundName || SoundSilence()) return;
  const std::wstring name = soundName;
  if (SoundObserver()) SoundObserver()(name);
  const auto found = SoundTable().find(name);
  if (found == SoundTable().end()) return;
  if (audio_backend::Chunk* chunk = GetSoundChunk(found->second))
    audio_backend::PlayChunk(chunk, 0);
}

void FillEditorServiceTable(EngineServiceTable& t, EntityRes& manager) {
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
  t.CreateEntityByName = ::CreateEntityByName;
  t.SpawnEntity = EntityRes::ServiceSpawnEntity;
  t.FindPathCell = ::FindPathCell;
  t.IsSightBlocked = ::IsSightBlocked;
  t.DecodeCompressedText = DecodeText;
}

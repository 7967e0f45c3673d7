#include "entity/framework/looped_sound.h"

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

LoopedSound::~LoopedSound() { Stop(); }

void LoopedSound::Start(const Entity& owner, const wchar_t* name) {
  Stop();
  const EngineServiceTable* s = owner.services;
  if (s == nullptr || s->PlaySoundLooped == nullptr) return;
  const int channel = s->PlaySoundLooped(name);
  if (channel < 0) return;
  channel_ = channel;
  services_ = s;
}

void LoopedSound::Stop() {
  if (channel_ != -1 && services_ != nullptr && services_->StopSoundChannel != nullptr) {
    services_->StopSoundChannel(channel_);
  }
  channel_ = -1;
  services_ = nullptr;
}

/*
 * Keeps the mixer channel and the entity that started it as a pair, set together by Start and
 * cleared together by Stop.
 */
#include "entity/framework/looped_sound.h"

#include "entity/framework/entity.h"
#include "entity/framework/host_services.h"

LoopedSound::~LoopedSound() { Stop(); }

void LoopedSound::Start(const Entity& owner, const wchar_t* name) {
  Stop();
  const int channel = HostPlaySoundLooped(owner, name);
  if (channel < 0) return;
  channel_ = channel;
  owner_ = &owner;
}

void LoopedSound::Stop() {
  if (channel_ >= 0 && owner_ != nullptr) HostStopSoundChannel(*owner_, channel_);
  channel_ = -1;
  owner_ = nullptr;
}

// The own output device over SDL's audio API.
#include <SDL.h>

#include "platform/audio/audio_backend.h"

namespace audio_backend {
namespace {

// 0 means no open device; SDL never hands it out as a valid id.
SDL_AudioDeviceID g_ownDevice = 0;
// Read on the audio thread, so it is written only while no device is running: before opening,
// after a failed open or after closing.
OwnDeviceCallback g_ownCallback = nullptr;

// A stereo float frame takes 8 bytes, so 8192 bytes make 1024 frames. Without a callback the
// buffer must still be filled, here with silence.
void SDLCALL OwnDeviceTrampoline(void*, Uint8* stream, int bytes) {
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  if (g_ownCallback != nullptr) {
    g_ownCallback(reinterpret_cast<float*>(stream), frames);
  } else {
    SDL_memset(stream, 0, static_cast<size_t>(bytes));
  }
}

}  // namespace

OwnDeviceResult OpenOwnDevice(int wantedRate, int bufferFrames, OwnDeviceCallback callback) {
  OwnDeviceResult result;
  if (g_ownDevice != 0) CloseOwnDevice();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    result.error = std::string("'SDL_InitSubSystem(SDL_INIT_AUDIO)' failed: ") + SDL_GetError();
    return result;
  }
  SDL_AudioSpec want{};
  want.freq = wantedRate;
  want.format = AUDIO_F32LSB;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = OwnDeviceTrampoline;
  SDL_AudioSpec have{};
  g_ownCallback = callback;
  // Only the rate may differ from the request; SDL converts the rest, which keeps the trampoline's
  // 8 bytes a frame true.
  g_ownDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (g_ownDevice == 0) {
    g_ownCallback = nullptr;
    result.error = std::string("'SDL_OpenAudioDevice' failed: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return result;
  }
  result.ok = true;
  result.rate = have.freq;
  SDL_PauseAudioDevice(g_ownDevice, 0);
  return result;
}

void CloseOwnDevice() {
  if (g_ownDevice == 0) return;
  // Closing ends the callbacks, so the pointer can be cleared afterwards. SDL counts subsystem
  // starts, so quitting here leaves the sound mixer's audio running.
  SDL_CloseAudioDevice(g_ownDevice);
  g_ownDevice = 0;
  g_ownCallback = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool OwnDeviceOpen() { return g_ownDevice != 0; }

void LockOwnDevice() {
  if (g_ownDevice != 0) SDL_LockAudioDevice(g_ownDevice);
}

void UnlockOwnDevice() {
  if (g_ownDevice != 0) SDL_UnlockAudioDevice(g_ownDevice);
}

}  // namespace audio_backend

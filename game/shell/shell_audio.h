// What the shell's loops and event pump do to sound: pause and resume all of it for an inactive
// window, stop the tracker for the pause menu, pause music at the end of a screen, the per-pump
// fade step and sound-request flush, named sound effects and the two volumes.
// Thread: game thread only.
#pragma once

#include <string_view>

namespace shell {

class ShellAudio {
 public:
  virtual ~ShellAudio() = default;
  // Window minimised, unfocused or dragged; ResumeAll undoes exactly that.
  virtual void PauseAll() = 0;
  virtual void ResumeAll() = 0;
  // The tracker stops (position remembered) while the pause menu runs; after it the tracker
  // continues, or, while the window is inactive, when the window is active again.
  virtual void StopMusicForMenu() = 0;
  virtual void ResumeMusicAfterMenu(bool windowInactive) = 0;
  // End of the intro or the title: streamed music paused, the tracker song paused and remembered
  // as the previous song.
  virtual void PauseMusicForScreenChange() = 0;
  // End of a game pass: streamed music paused when it plays.
  virtual void PauseStreamedMusic() = 0;
  // Once per event pump, after the queue is empty.
  virtual void Pump() = 0;
  virtual void PlaySound(std::wstring_view soundName) = 0;
  // Sound-effect master volume 0..128; music volume 0..1 for streamed music, and with
  // `tracker` also as the own mixer's master volume.
  virtual int SoundVolume() = 0;
  virtual void SetSoundVolume(int volume) = 0;
  virtual void SetMusicVolume(float volume, bool tracker) = 0;
  // Last step of the shutdown: releases the tracker, samples and chunks and closes the outputs.
  virtual void Shutdown() = 0;
};

// The game's sound (engine/audio).
class EngineAudio final : public ShellAudio {
 public:
  // Start-up opens the effect and music mixer first and, after the font and face tables, the
  // own device with the tracker's wave table. Failures are reported and play goes on without
  // that part.
  void OpenMixer();
  void OpenTracker();

  void PauseAll() override;
  void ResumeAll() override;
  void StopMusicForMenu() override;
  void ResumeMusicAfterMenu(bool windowInactive) override;
  void PauseMusicForScreenChange() override;
  void PauseStreamedMusic() override;
  void Pump() override;
  void PlaySound(std::wstring_view soundName) override;
  int SoundVolume() override;
  void SetSoundVolume(int volume) override;
  void SetMusicVolume(float volume, bool tracker) override;
  void Shutdown() override;
};

}  // namespace shell

// Streamed music: a piece "./data/music/%s.ogg" (else ".flac") plays once; when it ends, its loop
// part "./data/music/%s_loop.ogg" (else "_loop.flac"), or without one the piece itself, repeats
// for ever. The player remembers what played before a switch or a pause so that scripts can
// return to it.
//
// Thread: game thread, except OnFinished, SDL_mixer's music-finished hook on SDL's audio thread.
// The hook only reads atomics and marks the continuation due; the next event pump (Pump) starts
// the continuation that Play prepared. So the hook never loads, allocates or touches the cache.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/audio/audio_backend.h"

class MusicPlayer {
 public:
  // Makes the player the process's one player (the hook reaches it through a process pointer).
  MusicPlayer();
  virtual ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Starts, resumes or restarts streamed music, fading in over `fadeSeconds` (0: at once).
  void Play(const std::wstring& name, float fadeSeconds);
  // Pauses and remembers the current piece as the previous one; returns the in-loop-part flag.
  uint8_t Pause();
  // The cached piece, loaded on first use (".ogg", else ".flac"); null when neither loads.
  audio_backend::Music* GetMusic(const std::wstring& name);
  // The cached loop part "%s_loop"; null (and looked for again next time) when no file exists.
  audio_backend::Music* GetLoopMusic(const std::wstring& name);
  // SDL_mixer's music-finished hook (audio thread).
  static void OnFinished();
  // Game thread, once per event pump: starts the continuation when the piece has ended.
  void Pump();

  // Script pause: at once as Pause, or fading out over `fadeSeconds`, remembering the piece, its
  // position and loop-part flag; the end of the fade starts nothing.
  void PauseWithFade(float fadeSeconds);
  // Script resume: a paused piece continues; otherwise the remembered piece plays again from its
  // remembered position, in its loop part when that was playing.
  void ResumeRemembered(float fadeSeconds);

  // Script-level returns to the previous piece: makes `name` current with its loop-part flag and
  // prepares its continuation; plays its loop part for ever when `inLoopPart`, else the piece
  // once (fading in over `fadeSeconds`).
  void PlayAsCurrent(const std::wstring& name, bool inLoopPart, float fadeSeconds);

  float volume() const { return volume_; }
  void SetVolume(float volume);  // 0..1; applies to the playing piece at once
  const std::wstring& current() const { return current_; }
  bool inLoopPart() const { return inLoopPart_.load(); }
  const std::wstring& previous() const { return previous_; }
  bool previousInLoopPart() const { return previousInLoopPart_; }
  bool paused() const { return paused_.load(); }
  void SetPaused(bool paused) { paused_.store(paused); }
  double previousPosition() const { return previousPosition_; }
  // Position of the current piece (or its loop part while that plays), in seconds.
  double CurrentPosition();
  // Remembers the current piece as the previous one at its position (script pause with fade).
  void RememberCurrentAsPrevious();

 private:
  void StartPiece(const std::wstring& name, float fadeSeconds);
  void PrepareContinuation(const std::wstring& name);

  float volume_ = 1.0f;
  std::unordered_map<std::wstring, audio_backend::MusicPtr> cache_;
  std::wstring current_;
  std::atomic<bool> inLoopPart_{false};
  std::wstring previous_;
  bool previousInLoopPart_ = false;
  std::atomic<bool> paused_{false};
  double previousPosition_ = 0.0;
  // The continuation prepared for the current piece: its loop part, or the piece itself.
  audio_backend::Music* continuation_ = nullptr;
  bool continuationIsLoopPart_ = false;
  // Bumped by every start; the hook tags its mark with it, so a mark left by an earlier piece
  // never restarts a newer one.
  std::atomic<uint32_t> generation_{0};
  std::atomic<uint32_t> finishedGeneration_{UINT32_MAX};
};

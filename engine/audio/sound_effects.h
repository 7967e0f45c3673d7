// Sound effects on SDL_mixer's 64 channels: the sound-effect cache (".pxt" synthesised first,
// then ".wav"), the once-per-frame request queue with its cool-down, looped sounds, and the
// message box's tracked sound.
//
// Preparation: StartSoundPreparation makes the cache's entries for every file of the sound table
// and builds their chunks on one background thread at low priority. A file the game thread needs
// before the thread reached it is built on the game thread; so is one the thread is building at
// that moment (the game thread never waits for it, and that file is built twice). Every play of
// a file gets the same chunk.
//
// Requests: PlaySoundByName collects file names during a frame; FlushSoundQueue (once per event
// pump) plays each once. A file played at one flush is refused by the requests made before each
// of the next four flushes and accepted again before the fifth.
// Thread: game thread, except the channel-finished hook (SDL's audio thread), which only writes
// atomics, and the preparation's thread, which only builds the chunks of the entries it claimed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/audio/pxt_synth.h"
#include "platform/audio/audio_backend.h"

// SDL_mixer chunk of a synthesised sound; null when no used channel has samples or the mixer is
// closed.
audio_backend::ChunkPtr BuildPxtChunk(const PxtChannel channels[4], int usedCount);

// The chunk of a sound file name: cached; else "./data/wav/%s.pxt", else "./data/wav/%s.wav";
// the result is entered, null included, so a missing sound is looked for once.
audio_backend::Chunk* GetSoundChunk(const std::wstring& file);
// Stops the preparation, then frees every cached chunk (shutdown; the mixer must still be open).
void ReleaseSoundChunks();

// Starts the preparation of every distinct file of the sound table (call once the table is
// filled). The entries are made on the calling thread, so the cache does not grow while the
// table's sounds play; the request and cool-down slots get room for every file as well. A
// preparation still running is stopped first. Nothing happens while the mixer is closed.
void StartSoundPreparation();
// Stops the preparation and joins its thread; a chunk being built is finished first, the files
// not reached are built on their first use. Nothing happens when none runs.
void StopSoundPreparation();
// Waits until the preparation has gone through every file, then joins its thread.
void FinishSoundPreparation();

// Queues a request (ignored while the silence flag is set, for names the sound table lacks, and
// for files in their cool-down).
void PlaySoundByName(std::wstring_view soundName);
// Plays each requested file once on a free channel, then counts the cool-downs down.
void FlushSoundQueue();
// Requests made while set are dropped (the silent pre-steps of a map layer).
void SetSoundSilence(bool silent);
bool SoundSilence();
// Told of every request made while not silenced, by sound name, before the table and cool-down
// decide (headless traces). Unset: nobody.
void SetSoundRequestObserver(std::function<void(const std::wstring&)> observer);
// Forgets pending requests and cool-downs.
void ClearSoundRequests();

// Plays the sound looping for ever on a free channel; the channel, or -1 when the name is not in
// the table, the sound does not load, or no channel is free. No cool-down applies.
int32_t PlaySoundLooped(const std::wstring& soundName);
// Halts a channel; negative channels (what PlaySoundLooped gives on failure) are ignored.
void StopSoundChannel(int32_t channel);

// The message box's typing sound: starts a sound once and tracks whether it still plays, safely
// against the channel-finished hook (installed once by InstallChannelFinishedHook).
// Returns the channel, or -1 when nothing started.
int32_t PlayTrackedSound(const std::wstring& soundName);
// Loads the chunk of a sound name into the cache without playing it (a sound wanted later
// without a pause in that frame); false when the name is not in the table or nothing loads.
bool PrepareSound(const std::wstring& soundName);
bool TrackedSoundPlaying();
void InstallChannelFinishedHook();

struct SoundEffectCounters {
  uint64_t played = 0;      // chunks started by flushes
  uint64_t requests = 0;    // requests accepted into a flush
  uint64_t refused = 0;     // requests refused by the cool-down
  uint64_t prepared = 0;    // chunks built by the preparation's thread (missing ones included)
  uint64_t built = 0;       // chunks built on the game thread (missing ones included)
  uint64_t builtTwice = 0;  // of `built`, files the preparation's thread was building as well
};
SoundEffectCounters GetSoundEffectCounters();

// The game's sound as a whole: start-up and shutdown in the order the program needs, the one call
// of the event pump, and the pause of all sound while the window is inactive.
// Thread: game thread.
#pragma once

class MusicPlayer;

// SDL_mixer at 44100 Hz, 16-bit stereo, 1024-frame buffers, 64 channels; makes the music player
// and installs the channel-finished hook. False with a message on stderr when it fails (sound
// effects and streamed music then do nothing).
bool OpenSoundSystem();
// The own device and the tracker's wave table. False when either fails (no tracker music).
bool OpenTrackerMusic();
// Stops the sound preparation; releases the tracker, the drum samples, the chunks and the music;
// then closes both outputs.
void ShutdownSoundSystem();

// The process's music player (null before OpenSoundSystem).
MusicPlayer* GetMusicPlayer();

// The music volume setting (0..1): the music player's volume (streamed music at volume x 128)
// and the own mixer's master volume (tracker music, from each sound's next volume setting).
void ApplyMusicVolume(float volume);
// The master volume of every effect channel (0..128).
void SetSoundMasterVolume(int volume);
int SoundMasterVolume();

// The script commands' streamed-music pause and resume on the process's player (nothing before
// OpenSoundSystem).
void PauseMusicFade(float fadeSeconds);
void ResumeMusic(float fadeSeconds);

// Once per event pump, after the event queue is empty: one step of the tracker's fade, the sound
// requests of the frame, and the continuation of streamed music that ended.
void PumpAudio();

// Window minimised, unfocused or being dragged: pauses every effect channel, the streamed music
// and the tracker. ResumeAllSound continues exactly what PauseAllSound stopped. Both may be
// called repeatedly.
void PauseAllSound();
void ResumeAllSound();

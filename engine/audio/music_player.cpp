#include "engine/audio/music_player.h"

#include <cstring>
#include <vector>

#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/saturating.h"
#include "platform/win32/text.h"

namespace {
std::atomic<MusicPlayer*> g_musicPlayer{nullptr};

int MusicVolumeOf(float volume) {
  return win32::ClampedInt(double(volume) * 128.0, 0, 128, 0);
}

// A fade's length in milliseconds: 0 for no fade (not above 0, or not a number); a length
// beyond the int range holds at its end, so a huge fade is merely endless.
int FadeMilliseconds(float seconds) {
  if (!(seconds > 0.0f)) return 0;
  return win32::ClampedInt(double(seconds) * 1000.0, 0, win32::kIntMax, 0);
}

std::string MusicPath(const std::wstring& name, const wchar_t* suffix) {
  return win32::WideToUtf8(win32::FormatWide(L"./data/music/%ls%ls", name.c_str(), suffix));
}

bool Readable(const std::string& path) {
  FILE* file = win32::OpenFile(win32::Utf8ToWide(path), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// A music file the data names that does not play: one box naming it (each name is loaded once
// for the run, so once a file), then the game goes on without it.
void NameMusicFault(const std::string& path, bool there) {
  const std::wstring wide = win32::Utf8ToWide(path);
  win32::ShowMessageBox(there ? win32::FormatWide(L"%ls不是可用的音乐文件", wide.c_str())
                              : win32::FormatWide(L"无法读取文件%ls", wide.c_str()),
                        win32::FormatWide(L"加载音乐%ls失败", wide.c_str()),
                        win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

// The file of `path` loaded; a file that is there but does not decode is named (without an open
// mixer nothing decodes, and that is no fault of the file).
// An Ogg stream's last page carries the end-of-stream flag. The decoder opens a file by its
// first pages and would play one cut short up to the cut, then stop as if it had ended.
bool OggCutShort(const std::string& path) {
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".ogg") != 0) return false;
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(win32::Utf8ToWide(path), bytes, nullptr, 64u << 20)) return false;
  for (size_t at = bytes.size() >= 27 ? bytes.size() - 27 + 1 : 0; at-- > 0;) {
    if (std::memcmp(bytes.data() + at, "OggS", 4) == 0) return (bytes[at + 5] & 0x04) == 0;
  }
  return false;
}

// A FLAC stream says in its STREAMINFO how many samples it holds and, with a fixed block size,
// each frame's header carries its number: a file whose last frame is not the stream's last was
// cut short (the decoder would play it up to the cut). A stream of variable blocks, or of an
// unknown length, is taken as whole.
bool FlacCutShort(const std::string& path) {
  if (path.size() < 5 || path.compare(path.size() - 5, 5, ".flac") != 0) return false;
  std::vector<uint8_t> b;
  if (!win32::ReadWholeFile(win32::Utf8ToWide(path), b, nullptr, 256u << 20)) return false;
  // "fLaC", then the first metadata block, STREAMINFO (type 0, 34 bytes).
  if (b.size() < 42 || std::memcmp(b.data(), "fLaC", 4) != 0 || (b[4] & 0x7f) != 0) return false;
  const uint8_t* info = b.data() + 8;
  const uint32_t minBlock = uint32_t(info[0]) << 8 | info[1];
  const uint32_t maxBlock = uint32_t(info[2]) << 8 | info[3];
  const uint64_t samples = uint64_t(info[13] & 0x0f) << 32 | uint64_t(info[14]) << 24 |
                           uint64_t(info[15]) << 16 | uint64_t(info[16]) << 8 | info[17];
  if (minBlock != maxBlock || minBlock == 0 || samples == 0) return false;
  const uint64_t frames = (samples + maxBlock - 1) / maxBlock;
  const auto crc8 = [](const uint8_t* p, size_t n) {
    uint8_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
      crc ^= p[i];
      for (int k = 0; k < 8; ++k) crc = uint8_t(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
  };
  // The last frame header from the end: sync 0xfff8 (fixed blocks), its number (UTF-8 coded),
  // the extra block size and rate bytes its codes ask for, and a CRC-8 that holds.
  for (size_t at = b.size() >= 6 ? b.size() - 6 : 0; at-- > 42;) {
    if (b[at] != 0xff || b[at + 1] != 0xf8) continue;
    const uint8_t blockCode = b[at + 2] >> 4, rateCode = b[at + 2] & 0x0f;
    if (blockCode == 0 || rateCode == 15) continue;
    size_t n = at + 4;
    uint64_t number = b[n];
    int more = 0;
    if (number >= 0xc0) {
      more = number >= 0xfe ? 6 : number >= 0xfc ? 5 : number >= 0xf8 ? 4 : number >= 0xf0 ? 3
                                                                        : number >= 0xe0 ? 2 : 1;
      number &= 0x3f >> more;
    } else if (number >= 0x80) {
      continue;
    }
    ++n;
    bool coded = true;
    for (int k = 0; k < more; ++k, ++n) {
      if (n >= b.size() || (b[n] & 0xc0) != 0x80) coded = false;
      if (coded) number = number << 6 | (b[n] & 0x3f);
    }
    if (!coded) continue;
    n += blockCode == 6 ? 1 : blockCode == 7 ? 2 : 0;
    n += rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14) ? 2 : 0;
    if (n >= b.size() || crc8(b.data() + at, n - at) != b[n]) continue;
    return number + 1 < frames;
  }
  return false;
}

audio_backend::MusicPtr LoadNamingFaults(const std::string& path) {
  win32::NoteFileRead(win32::Utf8ToWide(path));
  audio_backend::MusicPtr music = audio_backend::LoadMusic(path);
  if (music && (OggCutShort(path) || FlacCutShort(path))) music.reset();
  if (!music && audio_backend::SoundMixerOpen() && Readable(path)) NameMusicFault(path, true);
  return music;
}
}  // namespace

MusicPlayer::MusicPlayer() { g_musicPlayer.store(this); }

MusicPlayer::~MusicPlayer() {
  MusicPlayer* self = this;
  if (g_musicPlayer.compare_exchange_strong(self, nullptr)) {
    audio_backend::SetMusicFinishedHook(nullptr);
    audio_backend::HaltMusic();
  }
  cache_.clear();
}

void MusicPlayer::Play(const std::wstring& name, float fadeSeconds) {
  paused_.store(false);
  if (name == current_) {
    if (audio_backend::MusicPaused()) {
      audio_backend::ResumeMusic();
    } else if (!audio_backend::MusicPlaying()) {
      StartPiece(name, fadeSeconds);
    }
    return;
  }
  previousPosition_ = CurrentPosition();
  previous_ = current_;
  previousInLoopPart_ = inLoopPart_.load();
  current_ = name;
  inLoopPart_.store(false);
  StartPiece(name, fadeSeconds);
}

void MusicPlayer::StartPiece(const std::wstring& name, float fadeSeconds) {
  generation_.fetch_add(1);
  inLoopPart_.store(false);
  const int fadeMs = FadeMilliseconds(fadeSeconds);
  audio_backend::Music* music = GetMusic(name);
  // A piece that does not load plays nothing: the old piece must not go on under the new name.
  if (music == nullptr) audio_backend::HaltMusic();
  audio_backend::PlayMusic(music, 1, fadeMs);
  audio_backend::SetMusicVolume(MusicVolumeOf(volume_));
  audio_backend::SetMusicFinishedHook(&MusicPlayer::OnFinished);
  PrepareContinuation(name);
}

void MusicPlayer::PrepareContinuation(const std::wstring& name) {
  audio_backend::Music* loop = GetLoopMusic(name);
  continuationIsLoopPart_ = loop != nullptr;
  continuation_ = loop != nullptr ? loop : GetMusic(name);
}

void MusicPlayer::PlayAsCurrent(const std::wstring& name, bool inLoopPart, float fadeSeconds) {
  const int fadeMs = FadeMilliseconds(fadeSeconds);
  current_ = name;
  generation_.fetch_add(1);
  PrepareContinuation(name);
  if (inLoopPart && continuationIsLoopPart_) {
    inLoopPart_.store(true);
    audio_backend::PlayMusic(continuation_, -1, fadeMs);
  } else {
    inLoopPart_.store(false);
    audio_backend::Music* music = GetMusic(name);
    if (music == nullptr) audio_backend::HaltMusic();
    audio_backend::PlayMusic(music, 1, fadeMs);
  }
  audio_backend::SetMusicVolume(MusicVolumeOf(volume_));
  audio_backend::SetMusicFinishedHook(&MusicPlayer::OnFinished);
}

uint8_t MusicPlayer::Pause() {
  audio_backend::PauseMusic();
  paused_.store(true);
  RememberCurrentAsPrevious();
  return inLoopPart_.load() ? 1 : 0;
}

void MusicPlayer::RememberCurrentAsPrevious() {
  previousPosition_ = CurrentPosition();
  previous_ = current_;
  previousInLoopPart_ = inLoopPart_.load();
}

double MusicPlayer::CurrentPosition() {
  if (current_.empty()) return 0.0;
  audio_backend::Music* music = inLoopPart_.load() ? GetLoopMusic(current_) : GetMusic(current_);
  return audio_backend::MusicPosition(music);
}

audio_backend::Music* MusicPlayer::GetMusic(const std::wstring& name) {
  if (const auto it = cache_.find(name); it != cache_.end()) return it->second.get();
  if (!name.empty() && !win32::IsBareName(name)) {
    // A piece is a file of the music folder: a name with a folder in it opens nothing.
    if (audio_backend::SoundMixerOpen()) NameMusicFault(MusicPath(name, L".ogg"), false);
    cache_.emplace(name, nullptr);
    return nullptr;
  }
  // The piece is ".ogg" or ".flac": one of them gone is no fault while the other plays.
  const std::string ogg = MusicPath(name, L".ogg");
  const std::string flac = MusicPath(name, L".flac");
  audio_backend::MusicPtr music = LoadNamingFaults(ogg);
  if (!music) music = LoadNamingFaults(flac);
  if (!music && !name.empty() && audio_backend::SoundMixerOpen() && !Readable(ogg) &&
      !Readable(flac)) {
    NameMusicFault(ogg, false);
  }
  audio_backend::Music* result = music.get();
  cache_.emplace(name, std::move(music));
  return result;
}

audio_backend::Music* MusicPlayer::GetLoopMusic(const std::wstring& name) {
  const std::wstring key = name + L"_loop";
  if (const auto it = cache_.find(key); it != cache_.end()) return it->second.get();
  if (!win32::IsBareName(name)) return nullptr;
  std::string path = MusicPath(key, L".ogg");
  if (!Readable(path)) {
    path = MusicPath(key, L".flac");
    if (!Readable(path)) return nullptr;
  }
  audio_backend::MusicPtr music = LoadNamingFaults(path);
  audio_backend::Music* result = music.get();
  cache_.emplace(key, std::move(music));
  return result;
}

void MusicPlayer::OnFinished() {
  MusicPlayer* player = g_musicPlayer.load();
  if (player == nullptr || player->paused_.load()) return;
  player->finishedGeneration_.store(player->generation_.load());
}

void MusicPlayer::Pump() {
  const uint32_t finished = finishedGeneration_.exchange(UINT32_MAX);
  if (finished != generation_.load() || paused_.load()) return;
  // A newer start that began meanwhile owns the music slot.
  if (audio_backend::MusicPlaying()) return;
  if (continuationIsLoopPart_) inLoopPart_.store(true);
  audio_backend::PlayMusic(continuation_, -1, 0);
  audio_backend::SetMusicVolume(MusicVolumeOf(volume_));
}

void MusicPlayer::SetVolume(float volume) {
  volume_ = volume;
  audio_backend::SetMusicVolume(MusicVolumeOf(volume_));
}

void MusicPlayer::PauseWithFade(float fadeSeconds) {
  if (!(fadeSeconds > 0.0f)) {
    Pause();
    return;
  }
  RememberCurrentAsPrevious();
  paused_.store(true);  // the end of the fade must not start the loop part
  audio_backend::FadeOutMusic(FadeMilliseconds(fadeSeconds));
}

void MusicPlayer::ResumeRemembered(float fadeSeconds) {
  paused_.store(false);
  if (audio_backend::MusicPaused()) {
    audio_backend::ResumeMusic();
    return;
  }
  PlayAsCurrent(previous_, previousInLoopPart_, fadeSeconds);
  audio_backend::SetMusicPosition(previousPosition_);
}

// Sprite sheets: "./data/pid/<name>.pid" (packed UTF-16 XML; a language's own copy in
// "./data/language/<lang>/pid/") with their texture-id rectangles and named animations.
// PidCache loads each once per name (one cache per running game); emptied on a language change.
// Thread: the game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

struct MyRect {
  float left = 0, right = 0, top = 0, bottom = 0;  // image pixels
  float depth = 1.0f;
};

struct PidFrame {
  int32_t id = 0;  // texture id; 0 draws nothing
  float offx = 0, offy = 0;  // map pixels added to the entity's position
};

struct PidAnimation {
  bool Loop = false;
  int32_t Speed = 0;  // steps per frame; 0 or less never advances
  int32_t Texture_Up = 16, Texture_Down = 16, Texture_Left = 16, Texture_Right = 16;
  std::vector<std::vector<PidFrame>> layers;  // drawn from the last to the first
  // Frames of the animation: those of its first layer.
  size_t FrameCount() const { return layers.empty() ? 0 : layers.front().size(); }
};

struct PidData {
  static constexpr int32_t kDefaultTileSize = 16;
  int32_t TileW = kDefaultTileSize;  // image pixels per 16 map pixels (never below 1)
  int32_t TileH = kDefaultTileSize;
  bool InterArea = false;
  std::unordered_map<int32_t, MyRect> rects;
  std::unordered_map<std::wstring, PidAnimation> animations;

  // False, with the parser's line and error in `error`, for a text that is not XML; the sheet then
  // stays as it was.
  bool ParseXml(const std::wstring& text, std::string* error = nullptr);
  // Reads `first` and its following siblings; nested Animation elements become animations of
  // the sheet under their own names (the first of a name in document order wins).
  static void ParseAnimations(std::unordered_map<std::wstring, PidAnimation>& animations,
                              const tinyxml2::XMLElement* first);
};

class PidCache {
 public:
  // The sheet of the name, read on first use; valid until the cache is emptied.
  PidData& Get(const std::wstring& name);
  // Reads the language copy when a language is set and it exists, else "./data/pid/<name>.pid";
  // when neither opens, the box "pid文件%s无法载入或丢失" / "载入资源错误" and the defaults stay;
  // a file that does not unpack or whose text is not XML gives "pid文件%s已损坏：<why>" (same
  // caption) and the defaults stay. Such a file is named once a run, whichever cache of the
  // process reads it again, until it reads.
  void ReadFile(PidData& data, const std::wstring& name) const;
  // Sets the language folder name (empty: none) and empties the cache.
  void SetLanguage(const std::wstring& language);
  void Clear() { entries_.clear(); }
  size_t Size() const { return entries_.size(); }

 private:
  std::wstring language_;
  std::unordered_map<std::wstring, PidData> entries_;
};

// One step of an entity's animation: with Speed > 0 and frames present, when the frame timer has
// reached Speed it restarts and the frame index advances (wrapping when looping, else holding on
// the last frame); then the timer grows by `animationSpeed`.
void StepAnimationFrame(const PidAnimation& animation, int32_t& frameIndex, float& frameTimer,
                        float animationSpeed);

// The animation `animationName` of a sheet, or null. When the sheet has animations but not this
// one, the first time in the process asks "%s没有动画%s\n要继续运行嘛？" (caption "资源错误",
// Yes/No); No ends the process (non-zero exit). Then the name is emptied, so the entity draws no
// sprite until something names an animation again. Empty names and sheets without animations
// give null without a question.
const PidAnimation* FindAnimationOrAsk(const std::wstring& sheetName, const PidData& sheet,
                                       std::wstring& animationName);

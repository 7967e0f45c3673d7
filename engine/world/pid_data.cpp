/*
 * Turns packed sprite sheet files into PidData records and keeps one record per sheet name.
 * PidCache::Get calls ReadFile on a miss; ReadFile picks the path, unpacks the text and hands it
 * to ParseXml, which in turn calls ParseAnimations. StepAnimationFrame and FindAnimationOrAsk then
 * work on the loaded animations. Two pieces of state belong to the whole process and not to a
 * cache: the list of sheets already reported and the flag for the missing animation question.
 */
#include "engine/world/pid_data.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "engine/resource/packed_data.h"
#include "engine/resource/resource_errors.h"
#include "engine/resource/xml_error.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/numbers.h"
#include "platform/win32/text.h"

namespace {

// An absent attribute and an empty one both give an empty string.
std::wstring TextAttribute(const tinyxml2::XMLElement* e, const char* name) {
  const char* value = e->Attribute(name);
  return value ? win32::Utf8ToWide(value) : std::wstring();
}

// One flag for all sheets and names: after a Yes, later missing animations are dropped silently
// until the process ends.
bool g_missingAnimationAsked = false;

// Sheets named in a box as gone or damaged, for the whole run: every game of the process (the
// title's, the play's, the pause menu's) keeps a cache of its own and empties it on a language
// reload or a view change, and each reads the file again; a file that still does not read is not
// named again. One that reads again leaves the list (an editor may mend it meanwhile).
std::unordered_set<std::wstring>& NamedSheets() {
  static std::unordered_set<std::wstring> named;
  return named;
}

}  // namespace

namespace {

// tinyxml2's float attribute reading ("%f", 0 when absent or not a number), in the "C" locale.
float FloatAttribute(const tinyxml2::XMLElement* e, const char* name) {
  float value = 0;
  const char* text = e->Attribute(name);
  return text != nullptr && win32::ReadFloatPrefix(text, value) ? value : 0.0f;
}

}  // namespace

// Parsing finishes before the first field is written, which is what keeps the sheet untouched on
// failure. TileSet, Pid and Ani are looked up side by side at the top level and each may be
// absent, so XML with none of them still succeeds and changes nothing.
bool PidData::ParseXml(const std::wstring& text, std::string* error) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(win32::WideToUtf8(text).c_str()) != tinyxml2::XML_SUCCESS) {
    if (error != nullptr) *error = XmlErrorText(doc.ErrorLineNum(), doc.ErrorName());
    return false;
  }
  if (const tinyxml2::XMLElement* tileSet = doc.FirstChildElement("TileSet")) {
    TileW = tileSet->IntAttribute("TileW", 0);
    TileH = tileSet->IntAttribute("TileH", 0);
    InterArea = tileSet->BoolAttribute("InterArea", false);
    // Rectangles are scaled by 16 / TileW when drawn: an absent size takes the default.
    if (TileW < 1) TileW = kDefaultTileSize;
    if (TileH < 1) TileH = kDefaultTileSize;
  }
  if (const tinyxml2::XMLElement* pid = doc.FirstChildElement("Pid")) {
    for (const tinyxml2::XMLElement* r = pid->FirstChildElement("Rect"); r;
         r = r->NextSiblingElement("Rect")) {
      MyRect rect;
      rect.left = FloatAttribute(r, "left");
      rect.right = FloatAttribute(r, "right");
      rect.top = FloatAttribute(r, "top");
      rect.bottom = FloatAttribute(r, "bottom");
      // A repeated id keeps its last rectangle, while a repeated animation name keeps its first. A
      // Rect without an id lands under 0.
      rects[r->IntAttribute("id", 0)] = rect;
    }
  }
  if (const tinyxml2::XMLElement* ani = doc.FirstChildElement("Ani"))
    ParseAnimations(animations, ani->FirstChildElement());
  return true;
}

void PidData::ParseAnimations(std::unordered_map<std::wstring, PidAnimation>& animations,
                              const tinyxml2::XMLElement* first) {
  for (const tinyxml2::XMLElement* e = first; e; e = e->NextSiblingElement()) {
    // Elements of another name are skipped together with everything nested in them.
    if (std::string_view(e->Name()) != "Animation") continue;
    PidAnimation animation;
    animation.Loop = e->BoolAttribute("Loop", false);
    animation.Speed = e->IntAttribute("Speed", 0);
    animation.Texture_Left = e->IntAttribute("Texture_Left", 16);
    animation.Texture_Right = e->IntAttribute("Texture_Right", 16);
    animation.Texture_Up = e->IntAttribute("Texture_Up", 16);
    animation.Texture_Down = e->IntAttribute("Texture_Down", 16);
    for (const tinyxml2::XMLElement* layer = e->FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer")) {
      std::vector<PidFrame> frames;
      for (const tinyxml2::XMLElement* f = layer->FirstChildElement("Frame"); f;
           f = f->NextSiblingElement("Frame"))
        frames.push_back({f->IntAttribute("id", 0), FloatAttribute(f, "offx"),
                          FloatAttribute(f, "offy")});
      animation.layers.push_back(std::move(frames));
    }
    // Storing before descending lets an outer animation win over a nested one of the same name,
    // since emplace leaves an existing entry alone.
    animations.emplace(TextAttribute(e, "Name"), std::move(animation));
    ParseAnimations(animations, e->FirstChildElement());
  }
}

void PidCache::ReadFile(PidData& data, const std::wstring& name) const {
  std::wstring path;
  if (!win32::IsBareName(name)) {
    // A sheet is a file of the picture folder: a name with a folder in it opens nothing.
    path = L"./data/pid/" + name + L".pid";
    // The set is keyed by path, so a language copy and the common file of one sheet are reported
    // separately. A failed insert means the path was already named.
    if (!NamedSheets().insert(path).second) return;
    win32::ShowMessageBox(win32::FormatWide(L"pid文件%ls无法载入或丢失", path.c_str()),
                          kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
    return;
  }
  if (!language_.empty()) {
    std::wstring localised = L"./data/language/" + language_ + L"/pid/" + name + L".pid";
    // Only a missing language copy falls back to the common file; one that exists but is damaged
    // is reported and not replaced.
    if (win32::FileExists(localised)) path = localised;
  }
  if (path.empty()) path = L"./data/pid/" + name + L".pid";
  std::wstring xml;
  std::string error;
  switch (PackedXmlFile::Read(path, xml, &error)) {
    case PackedStatus::Ok:
      if (data.ParseXml(xml, &error)) {
        // Forgetting the path lets a later failure of the same file be reported again.
        NamedSheets().erase(path);
        return;
      }
      break;
    case PackedStatus::NotFound:
      if (!NamedSheets().insert(path).second) return;
      win32::ShowMessageBox(win32::FormatWide(L"pid文件%ls无法载入或丢失", path.c_str()),
                            kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
      return;
    default:
      break;
  }
  // Reached both when unpacking fails and when ParseXml refuses the text; in the second case error
  // holds the parser's line and error name.
  if (!NamedSheets().insert(path).second) return;
  win32::ShowMessageBox(
      win32::FormatWide(L"pid文件%ls已损坏：%ls", path.c_str(), win32::Utf8ToWide(error).c_str()),
      kResourceErrorCaption, win32::MsgButtons::Ok, win32::MsgIcon::Error);
}

// A sheet that failed to read is stored too, with its defaults, so the disk is not tried again
// until the cache is emptied. Adding other sheets does not move this one, because unordered_map
// keeps references to its elements valid on insertion.
PidData& PidCache::Get(const std::wstring& name) {
  auto it = entries_.find(name);
  if (it != entries_.end()) return it->second;
  PidData data;
  ReadFile(data, name);
  return entries_.emplace(name, std::move(data)).first->second;
}

// Entries go even when the language is unchanged, so references from Get must not be held across
// this call.
void PidCache::SetLanguage(const std::wstring& language) {
  language_ = language;
  entries_.clear();
}

// With Speed 3 and animationSpeed 1 the timer goes 0, 1, 2, 3; the fourth call resets it, advances
// the frame and leaves it at 1, so later advances come every third call. One call advances at most
// one frame, and any excess over Speed is discarded.
void StepAnimationFrame(const PidAnimation& animation, int32_t& frameIndex, float& frameTimer,
                        float animationSpeed) {
  const int32_t frames = int32_t(animation.FrameCount());
  if (frames == 0 || animation.Speed <= 0) return;
  if (frameTimer >= float(animation.Speed)) {
    frameTimer = 0;
    if (animation.Loop || frameIndex < frames - 1) ++frameIndex;
    // Also pulls in an index left over from a longer animation: with 4 frames, index 7 becomes 0
    // when looping and 3 when not, but only once the timer fires.
    if (frameIndex >= frames) frameIndex = animation.Loop ? 0 : frames - 1;
  }
  frameTimer += animationSpeed;
}

// The result points into the sheet's own map and lives no longer than that entry.
const PidAnimation* FindAnimationOrAsk(const std::wstring& sheetName, const PidData& sheet,
                                       std::wstring& animationName) {
  if (sheetName.empty() || animationName.empty() || sheet.animations.empty()) return nullptr;
  auto it = sheet.animations.find(animationName);
  if (it != sheet.animations.end()) return &it->second;
  if (!g_missingAnimationAsked) {
    win32::MsgAnswer answer = win32::ShowMessageBox(
        win32::FormatWide(L"%ls没有动画%ls\n要继续运行嘛？", sheetName.c_str(), animationName.c_str()),
        L"资源错误", win32::MsgButtons::YesNo, win32::MsgIcon::Warning);
    if (answer == win32::MsgAnswer::No) {
      // _Exit runs no destructors or exit handlers and need not write out buffered streams, so
      // they are flushed first.
      std::fflush(nullptr);
      std::_Exit(1);
    }
    g_missingAnimationAsked = true;
  }
  // This changes the caller's string, so its next call returns at the empty name check above.
  animationName.clear();
  return nullptr;
}

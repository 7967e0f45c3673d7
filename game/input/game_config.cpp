#include "game/input/game_config.h"
#include "game/input/keyboard_state.h"

#include <tinyxml2.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resource/xml_error.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/numbers.h"
#include "platform/win32/text.h"

namespace shell {
namespace {

// Per action: attribute of the keyboard element, child of the controller element, player 1 and
// player 2 default keys, the fallback key, and the default controller binding.
struct ActionConfigRow {
  const char* keyAttribute;
  const char* controllerChild;
  int32_t player1Key;
  int32_t player2Key;
  int32_t fallbackKey;
  ControllerBinding controller;
};

constexpr ActionConfigRow kActionRows[kActionCount] = {
    {"up", "Up", 82, 96, 82, {kBindAxis, 1, 0}},
    {"down", "Down", 81, 93, 81, {kBindAxis, 1, 0}},
    {"left", "Left", 80, 92, 80, {kBindAxis, 0, 0}},
    {"right", "Right", 79, 94, 79, {kBindAxis, 0, 0}},
    {"ok", "Ok", 29, 14, 29, {kBindButton, 2, 0}},
    {"cancel", "Cancel", 27, 15, 27, {kBindButton, 0, 0}},
    {"jump", "Jump", 29, 14, 29, {kBindButton, 0, 0}},
    {"atk", "Atk", 27, 15, 27, {kBindButton, 2, 0}},
    {"menu", "Menu", 41, 41, 41, {kBindButton, 4, 0}},
    {"inventory", "Inventory", 20, 37, 20, {kBindButton, 6, 0}},
    {"map", "Map", 26, 38, 26, {kBindButton, 12, 0}},
    {"pagePrev", "PagePrev", 6, 51, 4, {kBindButton, 13, 0}},
    {"pageNext", "PageNext", 25, 52, 22, {kBindButton, 14, 0}},
    {"switchMc", "SwitchMc", 225, 13, 225, {kBindButton, 11, 0}},
    {"sk1", "Sk1", 4, 12, 4, {kBindButton, 1, 0}},
    {"sk2", "Sk2", 22, 18, 22, {kBindButton, 3, 0}},
    {"sk3", "Sk3", 7, 19, 7, {kBindButton, 9, 0}},
    {"sk4", "Sk4", 9, 47, 9, {kBindButton, 10, 0}},
    {"sk5", "Sk5", 10, 48, 10, {kBindAxis, 4, 0}},
    {"sk6", "Sk6", 11, 49, 11, {kBindAxis, 5, 0}},
};

constexpr const char* kKeyboardElements[2] = {"Player1_Keyboard", "Player2_Keyboard"};
constexpr const char* kControllerElements[2] = {"Player1_Joystick", "Player2_Joystick"};
constexpr const char kBindTypeAttribute[] = "SDL_GameControllerBindType";
constexpr const char kBindIndexAttribute[] = "button";
constexpr const wchar_t kDefaultLanguage[] = L"en-us";

KeyboardBindings KeysFromColumn(int32_t ActionConfigRow::*column) {
  KeyboardBindings keys{};
  for (int i = 0; i < kActionCount; ++i) keys.keys[i] = kActionRows[i].*column;
  return keys;
}

int MasterVolume(const ConfigHooks& hooks) { return hooks.masterVolume ? hooks.masterVolume() : 128; }

// One line on stderr for a setting the file gives out of its range, which then takes its
// default: once per process and line, as the file is read again at every reset (the first few
// hundred lines are remembered; a file edited that often is reported each time after them).
void ReportSetting(const std::string& line) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> lock(mutex);
  if (reported.count(line) != 0) return;
  if (reported.size() < 256) reported.insert(line);
  std::fprintf(stderr, "config.xml: %s\n", line.c_str());
}

// An integer attribute that must lie in [low, high]: the attribute when it does, else
// `fallback` (also for a missing attribute, silently, and for one that is no integer or out of
// range, with its line).
int RangedInt(const tinyxml2::XMLElement* element, const char* name, int low, int high,
              int fallback) {
  const char* text = element->Attribute(name);
  if (text == nullptr) return fallback;
  int value = 0;
  if (element->QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS || value < low ||
      value > high) {
    ReportSetting(std::string(element->Name()) + " " + name + "=\"" + text +
                  "\" is not an integer in " + std::to_string(low) + ".." + std::to_string(high) +
                  ": using " + std::to_string(fallback));
    return fallback;
  }
  return value;
}

// A boolean attribute: "true" or "false" (and what tinyxml2 reads as such); anything else gives
// `fallback` with its line.
bool CheckedBool(const tinyxml2::XMLElement* element, const char* name, bool fallback) {
  const char* text = element->Attribute(name);
  if (text == nullptr) return fallback;
  bool value = fallback;
  if (element->QueryBoolAttribute(name, &value) != tinyxml2::XML_SUCCESS) {
    ReportSetting(std::string(element->Name()) + " " + name + "=\"" + text +
                  "\" is not a boolean: using " + (fallback ? "true" : "false"));
    return fallback;
  }
  return value;
}

constexpr int kIntMaxSetting = std::numeric_limits<int>::max();

// A volume step 0..10: held at the nearest end when the file says more or less, as the settings
// services keep it, with its line; 10 when missing or no integer.
int VolumeStep(const tinyxml2::XMLElement* audio, const char* name) {
  const char* text = audio->Attribute(name);
  if (text == nullptr) return 10;
  int value = 10;
  if (audio->QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS) {
    ReportSetting(std::string("Audio ") + name + "=\"" + text + "\" is no integer: using 10");
    return 10;
  }
  if (value < 0 || value > 10) {
    const int held = std::clamp(value, 0, 10);
    ReportSetting(std::string("Audio ") + name + "=\"" + text + "\" is outside 0..10: using " +
                  std::to_string(held));
    return held;
  }
  return value;
}

enum class ConfigFile { Missing, Unreadable, Read };

// True when a top-level element of the document is one that the settings file holds: another
// program's XML file of that name is no settings file, and is not written over.
bool HoldsSettings(const tinyxml2::XMLDocument& doc) {
  for (const tinyxml2::XMLElement* e = doc.FirstChildElement(); e != nullptr;
       e = e->NextSiblingElement()) {
    for (const char* name : {kKeyboardElements[0], kKeyboardElements[1], kControllerElements[0],
                             kControllerElements[1], "Display", "Audio", "Option"}) {
      if (std::strcmp(e->Name(), name) == 0) return true;
    }
  }
  return false;
}

// Reads and parses the file. Missing: no file (a first start); Unreadable: a file that cannot be
// read, is not XML (cut, zeroed, garbled) or is XML without any settings element, with the
// reason in `why` and, when it was read, a hash of its bytes in `content`.
ConfigFile ReadDocument(std::wstring_view path, tinyxml2::XMLDocument& doc, std::string* why,
                        size_t* content = nullptr) {
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(path, bytes, why)) {
    return win32::FileExists(path) ? ConfigFile::Unreadable : ConfigFile::Missing;
  }
  bytes.push_back(0);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1);
  const bool parsed = doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
  if (!parsed || !HoldsSettings(doc)) {
    *why = parsed ? "no settings element (Player1_Keyboard, Player2_Keyboard, Player1_Joystick, "
                    "Player2_Joystick, Display, Audio, Option) at its top level"
                  : XmlErrorText(doc.ErrorLineNum(), doc.ErrorName());
    if (content != nullptr) *content = std::hash<std::string_view>()(text);
    doc.Clear();
    return ConfigFile::Unreadable;
  }
  return ConfigFile::Read;
}

// The box of a file that cannot be read: once per process and content of the file, as the file is
// read again at every reset.
void ReportUnreadable(std::wstring_view path, const std::string& why, size_t content) {
  static std::mutex mutex;
  static std::set<std::pair<std::wstring, size_t>> reported;
  const std::wstring text =
      win32::FormatWide(L"文件%ls无法读取：%ls\n本次运行使用默认按键，不会改写该文件",
                        std::wstring(path).c_str(), win32::Utf8ToWide(why).c_str());
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!reported.emplace(text, content).second) return;
  }
  std::fprintf(stderr, "config.xml: %s: %s: the default keys for this run\n",
               win32::NativePath(path).c_str(), why.c_str());
  win32::ShowMessageBox(text, L"按键读取失败", win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

void ReadKeyboard(const tinyxml2::XMLElement* element, KeyboardBindings& keys) {
  if (element == nullptr) return;
  for (int i = 0; i < kActionCount; ++i) {
    keys.keys[i] = RangedInt(element, kActionRows[i].keyAttribute, 0, kKeyCount - 1,
                             kActionRows[i].fallbackKey);
  }
}

void ReadController(const tinyxml2::XMLElement* element, ControllerBindings& record) {
  if (element == nullptr) return;
  for (int i = 0; i < kActionCount; ++i) {
    const tinyxml2::XMLElement* child = element->FirstChildElement(kActionRows[i].controllerChild);
    if (child == nullptr) continue;
    ControllerBinding& b = record.bindings[i];
    b.kind = child->IntAttribute(kBindTypeAttribute, 0);
    b.index = child->IntAttribute(kBindIndexAttribute, 0);
    b.spare = 0;
  }
}

}  // namespace

GameConfig::GameConfig()
    : player1Keys(Player1DefaultKeys()),
      player2Keys(Player1DefaultKeys()),
      player1Controller(DefaultControllerBindings()),
      player2Controller(DefaultControllerBindings()) {}

GameConfig& TheGameConfig() {
  static GameConfig config;
  return config;
}

KeyboardBindings Player1DefaultKeys() { return KeysFromColumn(&ActionConfigRow::player1Key); }
KeyboardBindings Player2DefaultKeys() { return KeysFromColumn(&ActionConfigRow::player2Key); }
KeyboardBindings FallbackKeys() { return KeysFromColumn(&ActionConfigRow::fallbackKey); }

ControllerBindings DefaultControllerBindings() {
  ControllerBindings record{};
  record.handle = nullptr;
  for (int i = 0; i < kActionCount; ++i) record.bindings[i] = kActionRows[i].controller;
  return record;
}

void ResetPlayer1KeyboardBindings(GameConfig& config) { config.player1Keys = Player1DefaultKeys(); }
void ResetPlayer2KeyboardBindings(GameConfig& config) { config.player2Keys = Player2DefaultKeys(); }

static void ResetControllerKeepingHandle(ControllerBindings& record) {
  void* handle = record.handle;
  record = DefaultControllerBindings();
  record.handle = handle;
}

void ResetPlayer1ControllerBindings(GameConfig& config) {
  ResetControllerKeepingHandle(config.player1Controller);
}
void ResetPlayer2ControllerBindings(GameConfig& config) {
  ResetControllerKeepingHandle(config.player2Controller);
}

void LoadConfig(GameConfig& config, const ConfigHooks& hooks, std::wstring_view path,
                std::wstring_view dataRoot) {
  config.language = SystemLocaleName();
  tinyxml2::XMLDocument doc;
  std::string why;
  size_t content = 0;
  const ConfigFile file = ReadDocument(path, doc, &why, &content);
  if (file == ConfigFile::Unreadable) ReportUnreadable(path, why, content);
  if (file != ConfigFile::Read) {
    ResetPlayer1KeyboardBindings(config);
    ResetPlayer2KeyboardBindings(config);
    ResetPlayer1ControllerBindings(config);
    ResetPlayer2ControllerBindings(config);
    return;
  }
  ReadKeyboard(doc.FirstChildElement(kKeyboardElements[0]), config.player1Keys);
  ReadKeyboard(doc.FirstChildElement(kKeyboardElements[1]), config.player2Keys);
  ReadController(doc.FirstChildElement(kControllerElements[0]), config.player1Controller);
  ReadController(doc.FirstChildElement(kControllerElements[1]), config.player2Controller);

  if (const tinyxml2::XMLElement* display = doc.FirstChildElement("Display")) {
    config.showdebug = CheckedBool(display, "showdebug", false) ? 1 : 0;
  }
  if (const tinyxml2::XMLElement* audio = doc.FirstChildElement("Audio")) {
    // Both are steps 0..10, as the settings services keep them; a hand-edited file may say more.
    const int music = VolumeStep(audio, "musicvolume");
    config.musicVolume = static_cast<float>(music) / 10.0f;
    if (hooks.applyMusicVolume) hooks.applyMusicVolume(config.musicVolume);
    const int sound = VolumeStep(audio, "soundvolume");
    if (hooks.setMasterVolume) hooks.setMasterVolume(static_cast<int>(static_cast<float>(sound) * 12.8f));
  }
  if (const tinyxml2::XMLElement* option = doc.FirstChildElement("Option")) {
    if (const char* language = option->Attribute("language")) {
      config.language = win32::Utf8ToWide(language);
      // Checked before the reload hands the name to the loaders, which build paths from it.
      if (!IsPlainFolderName(config.language)) {
        ReportSetting(std::string("Option language=\"") + language +
                      "\" is not a plain folder name: using en-us");
        config.language = kDefaultLanguage;
      }
    }
    if (hooks.reloadLanguageResources) hooks.reloadLanguageResources();
    config.lastPlaySlotPage = RangedInt(option, "lastPlaySlotPage", 0, kIntMaxSetting, 0);
    config.lastPlaySlotIndex = RangedInt(option, "lastPlaySlotIndex", 0, kIntMaxSetting, 0);
  }
  // The folder is looked up under the same data root every loader uses, and only as a plain
  // name: a language text must not lead the loaders out of the data folder.
  std::wstring folder(dataRoot);
  folder += L"language/";
  folder += config.language;
  if (!IsPlainFolderName(config.language) || !win32::DirectoryExists(folder)) {
    config.language = kDefaultLanguage;
  }
}

std::string FormatConfig(const GameConfig& config, const ConfigHooks& hooks) {
  tinyxml2::XMLDocument doc;
  const KeyboardBindings* keys[2] = {&config.player1Keys, &config.player2Keys};
  for (int p = 0; p < 2; ++p) {
    tinyxml2::XMLElement* e = doc.NewElement(kKeyboardElements[p]);
    for (int i = 0; i < kActionCount; ++i) e->SetAttribute(kActionRows[i].keyAttribute, keys[p]->keys[i]);
    doc.InsertEndChild(e);
  }
  const ControllerBindings* pads[2] = {&config.player1Controller, &config.player2Controller};
  for (int p = 0; p < 2; ++p) {
    tinyxml2::XMLElement* e = doc.NewElement(kControllerElements[p]);
    for (int i = 0; i < kActionCount; ++i) {
      tinyxml2::XMLElement* child = doc.NewElement(kActionRows[i].controllerChild);
      child->SetAttribute(kBindTypeAttribute, pads[p]->bindings[i].kind);
      child->SetAttribute(kBindIndexAttribute, pads[p]->bindings[i].index);
      e->InsertEndChild(child);
    }
    doc.InsertEndChild(e);
  }
  tinyxml2::XMLElement* display = doc.NewElement("Display");
  display->SetAttribute("fullscreen", config.fullscreen != 0);
  display->SetAttribute("scale",
                        win32::GeneralText(hooks.viewScale ? hooks.viewScale() : 1.0f, 8).c_str());
  display->SetAttribute("showdebug", config.showdebug != 0);
  doc.InsertEndChild(display);
  tinyxml2::XMLElement* audio = doc.NewElement("Audio");
  audio->SetAttribute("musicvolume", static_cast<int>(config.musicVolume * 10.0f));
  audio->SetAttribute("soundvolume",
                      static_cast<int>(std::lround(static_cast<double>(MasterVolume(hooks)) / 12.8)));
  doc.InsertEndChild(audio);
  tinyxml2::XMLElement* option = doc.NewElement("Option");
  if (!config.language.empty()) option->SetAttribute("language", win32::WideToUtf8(config.language).c_str());
  option->SetAttribute("lastPlaySlotPage", config.lastPlaySlotPage);
  option->SetAttribute("lastPlaySlotIndex", config.lastPlaySlotIndex);
  doc.InsertEndChild(option);

  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

bool SaveConfig(const GameConfig& config, const ConfigHooks& hooks, std::wstring_view path) {
  const std::string text = FormatConfig(config, hooks);
  std::string error;
  tinyxml2::XMLDocument old;
  size_t content = 0;
  if (ReadDocument(path, old, &error, &content) == ConfigFile::Unreadable) {
    // Keeping the user's file is a choice, not a failure: the read's box (shown once for this
    // content, here too when the file was damaged after the last read) says that this run leaves
    // it as it is.
    std::fprintf(stderr, "config.xml: %s: not written over, it cannot be read: %s\n",
                 win32::NativePath(path).c_str(), error.c_str());
    ReportUnreadable(path, error, content);
    return false;
  }
  if (win32::WriteFileReplacing(path, text.data(), text.size(), &error)) return true;
  std::fprintf(stderr, "config.xml: %s\n", error.c_str());
  // Every scale step saves: the box comes once a run for each reason (and content of a file that
  // cannot be read), the line every time.
  static std::mutex mutex;
  static std::set<std::pair<std::string, size_t>> shown;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!shown.emplace(error, content).second) return false;
  }
  win32::ShowMessageBox(L"文件config.xml无法写入", L"按键保存失败", win32::MsgButtons::Ok,
                        win32::MsgIcon::Warning);
  return false;
}

StartupDisplay ReadStartupDisplay(std::wstring_view path, float scaleDefault) {
  StartupDisplay out;
  tinyxml2::XMLDocument doc;
  std::string why;
  if (ReadDocument(path, doc, &why) != ConfigFile::Read) return out;
  if (const tinyxml2::XMLElement* display = doc.FirstChildElement("Display")) {
    out.found = true;
    out.fullscreen = CheckedBool(display, "fullscreen", false);
    float scale = scaleDefault;
    if (const char* text = display->Attribute("scale")) {
      // A scale that is no number, or whose window is no window or far beyond any display,
      // takes the default: the window must open whatever the file says.
      if (!win32::ReadFloatPrefix(text, scale) || !std::isfinite(scale) || scale < 1.0f ||
          scale >= float(kMaxWindowScale + 1)) {
        ReportSetting(std::string("Display scale=\"") + text + "\" is not a window scale in 1.." +
                      std::to_string(kMaxWindowScale) + ": using " +
                      win32::GeneralText(scaleDefault, 8));
        scale = scaleDefault;
      }
    }
    out.scale = static_cast<int>(std::clamp(scale, 1.0f, float(kMaxWindowScale)));
  }
  if (const tinyxml2::XMLElement* option = doc.FirstChildElement("Option")) {
    if (const char* language = option->Attribute("language")) {
      out.language = win32::Utf8ToWide(language);
      out.hasLanguage = IsPlainFolderName(out.language);
      if (!out.hasLanguage) out.language.clear();
    }
  }
  return out;
}

int ScaleFromDpi(float dpi) {
  const int scale = static_cast<int>(std::lround(static_cast<double>(dpi) * 2.0 / 100.0));
  return scale < 1 ? 1 : scale;
}

std::wstring SystemLocaleName() {
  const char* names[] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
  for (const char* name : names) {
    if (name == nullptr) continue;
    std::wstring out;
    for (const char* p = name; *p != '\0' && *p != '.' && *p != '@'; ++p) {
      const char c = *p == '_' ? '-' : *p;
      out.push_back(static_cast<wchar_t>(std::tolower(static_cast<unsigned char>(c))));
    }
    // "C" and "POSIX" name no language.
    if (!out.empty() && out != L"c" && out != L"posix") return out;
  }
  return kDefaultLanguage;
}

bool IsPlainFolderName(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name) {
    if (c == L'/' || c == L'\\' || c == L'\0' || c == L':') return false;
  }
  return true;
}

}  // namespace shell

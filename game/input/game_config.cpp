#include "game/input/game_config.h"
#include "game/input/keyboard_state.h"

#include <tinyxml2.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <vector>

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

// Parses the file; false when it does not open. A text that does not parse leaves `doc` without
// elements, which every later lookup treats as absent.
bool ReadDocument(std::wstring_view path, tinyxml2::XMLDocument& doc) {
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(path, bytes)) return false;
  bytes.push_back(0);
  if (doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1) !=
      tinyxml2::XML_SUCCESS) {
    doc.Clear();
  }
  return true;
}

void ReadKeyboard(const tinyxml2::XMLElement* element, KeyboardBindings& keys) {
  if (element == nullptr) return;
  for (int i = 0; i < kActionCount; ++i) {
    int value = kActionRows[i].fallbackKey;
    if (element->QueryIntAttribute(kActionRows[i].keyAttribute, &value) != tinyxml2::XML_SUCCESS ||
        value < 0 || value >= kKeyCount) {
      value = kActionRows[i].fallbackKey;
    }
    keys.keys[i] = value;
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
  if (!ReadDocument(path, doc)) {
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
    config.showdebug = display->BoolAttribute("showdebug", false) ? 1 : 0;
  }
  if (const tinyxml2::XMLElement* audio = doc.FirstChildElement("Audio")) {
    // Both are steps 0..10, as the settings services keep them; a hand-edited file may say more.
    const int music = std::clamp(audio->IntAttribute("musicvolume", 10), 0, 10);
    config.musicVolume = static_cast<float>(music) / 10.0f;
    if (hooks.applyMusicVolume) hooks.applyMusicVolume(config.musicVolume);
    const int sound = std::clamp(audio->IntAttribute("soundvolume", 10), 0, 10);
    if (hooks.setMasterVolume) hooks.setMasterVolume(static_cast<int>(static_cast<float>(sound) * 12.8f));
  }
  if (const tinyxml2::XMLElement* option = doc.FirstChildElement("Option")) {
    if (const char* language = option->Attribute("language")) {
      config.language = win32::Utf8ToWide(language);
      // Checked before the reload hands the name to the loaders, which build paths from it.
      if (!IsPlainFolderName(config.language)) config.language = kDefaultLanguage;
    }
    if (hooks.reloadLanguageResources) hooks.reloadLanguageResources();
    config.lastPlaySlotPage = option->IntAttribute("lastPlaySlotPage", 0);
    config.lastPlaySlotIndex = option->IntAttribute("lastPlaySlotIndex", 0);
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
  if (win32::WriteFileReplacing(path, text.data(), text.size(), &error)) return true;
  std::fprintf(stderr, "config.xml: %s\n", error.c_str());
  win32::ShowMessageBox(L"文件config.xml无法写入", L"按键保存失败", win32::MsgButtons::Ok,
                        win32::MsgIcon::Warning);
  return false;
}

StartupDisplay ReadStartupDisplay(std::wstring_view path, float scaleDefault) {
  StartupDisplay out;
  tinyxml2::XMLDocument doc;
  if (!ReadDocument(path, doc)) return out;
  if (const tinyxml2::XMLElement* display = doc.FirstChildElement("Display")) {
    out.found = true;
    out.fullscreen = display->BoolAttribute("fullscreen", false);
    float scale = scaleDefault;
    if (const char* text = display->Attribute("scale")) win32::ReadFloatPrefix(text, scale);
    // A scale that is not a finite number or below 1 cannot make a window: keep 1.
    out.scale = (std::isfinite(scale) && scale >= 1.0f && scale < 1000.0f) ? static_cast<int>(scale) : 1;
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

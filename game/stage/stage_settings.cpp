/*
 * Turns a settings file into StageSettings records and answers questions about its stages. File
 * bytes come from win32::ReadWholeFile, TextOf views them as text, and tinyxml2 parses that view.
 * ParseStageSettings looks up a single stage; ReadStageSettings, the check for a list of stages
 * and the play checks build on it, while the plain file check and the keyboard check parse the
 * document themselves. No result is kept between calls, so a question that needs the file reads it
 * again.
 */
#include "game/stage/stage_settings.h"

#include <tinyxml2.h>

#include <vector>

#include "engine/resource/xml_error.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

std::wstring TextAttribute(const tinyxml2::XMLElement& e, const std::string& name) {
  const char* value = e.Attribute(name.c_str());
  return value != nullptr ? win32::Utf8ToWide(value) : std::wstring();
}

// The default also covers a value tinyxml2 cannot read as a bool, so bad text counts as false
// without an error.
bool BoolAttribute(const tinyxml2::XMLElement& e, const std::string& name) {
  return e.BoolAttribute(name.c_str(), false);
}

int IntAttribute(const tinyxml2::XMLElement& e, const std::string& name) {
  return e.IntAttribute(name.c_str(), 0);
}

// tinyxml2 copies the text while parsing, so doc stays usable after the buffer behind text is
// gone. Empty text is a parse error too, which makes a zero-length file FileDamaged.
bool ParseDocument(std::string_view text, tinyxml2::XMLDocument& doc, std::string* error) {
  if (doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) return true;
  if (error != nullptr) *error = XmlErrorText(doc.ErrorLineNum(), doc.ErrorName());
  return false;
}

// The view borrows the vector's memory: bytes must outlive it and keep its size while the view is
// in use.
std::string_view TextOf(const std::vector<uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

StageReadResult ParseStageSettings(std::string_view text, std::wstring_view stage,
                                   StageSettings* out, std::string* error) {
  tinyxml2::XMLDocument doc;
  if (!ParseDocument(text, doc, error)) return StageReadResult::FileDamaged;
  // Element names are UTF-8 in the document, so the wide name is converted once and compared byte
  // for byte, case included.
  const std::string name = win32::WideToUtf8(std::wstring(stage));
  const tinyxml2::XMLElement* e = doc.FirstChildElement();
  while (e != nullptr && name != e->Name()) e = e->NextSiblingElement();
  if (e == nullptr) return StageReadResult::StageMissing;
  // Filled locally and moved out at the end, so a damaged file or a missing stage leaves *out
  // untouched.
  StageSettings s;
  s.map = TextAttribute(*e, "map");
  s.startEvent = BoolAttribute(*e, "startEvent");
  s.event = TextAttribute(*e, "event");
  s.fadeLight = BoolAttribute(*e, "fadeLight");
  for (int i = 0; i < 2; ++i) {
    // Attribute names count players from 1 and the array from 0: i = 0 reads player1_x into
    // players[0].x.
    const std::string n = std::to_string(i + 1);
    StagePlayerSettings& p = s.players[i];
    p.character = TextAttribute(*e, "mychar_player" + n);
    p.globalId = TextAttribute(*e, "mychar_player" + n + "_globalEntityID");
    p.keyboard = TextAttribute(*e, "mychar_player" + n + "_keyboard");
    p.x = IntAttribute(*e, "player" + n + "_x");
    p.y = IntAttribute(*e, "player" + n + "_y");
    p.lr = IntAttribute(*e, "player" + n + "_lr");
    p.hide = BoolAttribute(*e, "player" + n + "_hide");
  }
  if (out != nullptr) *out = std::move(s);
  return StageReadResult::Ok;
}

StageReadResult ReadStageSettings(std::wstring_view path, std::wstring_view stage,
                                  StageSettings* out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(path, bytes, error)) return StageReadResult::FileUnreadable;
  return ParseStageSettings(TextOf(bytes), stage, out, error);
}

StageReadResult CheckStageSettingsFile(std::wstring_view path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(path, bytes, error)) return StageReadResult::FileUnreadable;
  tinyxml2::XMLDocument doc;
  return ParseDocument(TextOf(bytes), doc, error) ? StageReadResult::Ok
                                                   : StageReadResult::FileDamaged;
}

StageReadResult CheckStageSettingsFile(std::wstring_view path,
                                       const std::vector<std::wstring>& stages,
                                       std::wstring* missing, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(path, bytes, error)) return StageReadResult::FileUnreadable;
  for (const std::wstring& stage : stages) {
    // The file is read once but parsed anew for each stage; the null out makes this a pure
    // presence check.
    const StageReadResult read = ParseStageSettings(TextOf(bytes), stage, nullptr, error);
    if (read == StageReadResult::StageMissing && missing != nullptr) *missing = stage;
    if (read != StageReadResult::Ok) return read;
  }
  return StageReadResult::Ok;
}

bool IsSystemStage(std::wstring_view stage) {
  for (const wchar_t* system : kSystemStages) {
    if (stage == system) return true;
  }
  return false;
}

bool IsPlayRoom(std::wstring_view path, std::wstring_view map) {
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(path, bytes, nullptr)) return true;
  for (const wchar_t* system : kSystemStages) {
    StageSettings s;
    // StageMissing matches neither test below, so the loop goes on: a settings file need not hold
    // every system stage.
    const StageReadResult read = ParseStageSettings(TextOf(bytes), system, &s);
    if (read == StageReadResult::FileDamaged) return true;
    if (read == StageReadResult::Ok && s.map == map) return false;
  }
  return true;
}

bool IsPlayStage(std::wstring_view path, std::wstring_view stage) {
  // Tested before the file is touched, so a system stage is refused even when the settings cannot
  // be read.
  if (IsSystemStage(stage)) return false;
  const StageReadResult read = ReadStageSettings(path, stage, nullptr);
  return read == StageReadResult::Ok || read == StageReadResult::FileUnreadable ||
         read == StageReadResult::FileDamaged;
}

namespace {

// Whether some stage of the settings `path` gives `attribute` the value `value` (never an empty
// one, nor when the settings cannot be read).
bool SomeStageGives(std::wstring_view path, const char* attribute, std::wstring_view value) {
  std::vector<uint8_t> bytes;
  tinyxml2::XMLDocument doc;
  // Empty is ruled out first because TextAttribute gives an empty string for an absent attribute,
  // and a stage lacking it would then match.
  if (value.empty() || !win32::ReadWholeFile(path, bytes, nullptr) ||
      !ParseDocument(TextOf(bytes), doc, nullptr)) {
    return false;
  }
  for (const tinyxml2::XMLElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (TextAttribute(*e, attribute) == value) return true;
  }
  return false;
}

}  // namespace

bool IsKeyboardKind(std::wstring_view path, std::wstring_view type) {
  return SomeStageGives(path, "mychar_player1_keyboard", type) ||
         SomeStageGives(path, "mychar_player2_keyboard", type);
}

StageFailureBox DescribeStageFailure(StageReadResult result, std::wstring_view stage,
                                     const std::string& error) {
  switch (result) {
    case StageReadResult::FileDamaged:
    case StageReadResult::FileUnreadable:
      // With no reason to show, the break leads to the general text after the switch instead of a
      // message that ends in a colon.
      if (error.empty()) break;
      return {L"无法读取setting.xml文件：" + win32::Utf8ToWide(error), L"载入配置文件失败"};
    case StageReadResult::StageMissing:
      // %ls needs a terminated string, which a string_view does not promise, hence the copy; the
      // temporary lives until FormatWide has returned.
      return {win32::FormatWide(L"配置文件找不到%ls元素", std::wstring(stage).c_str()),
              L"读取配置文件设置失败"};
    case StageReadResult::Ok:
      break;
  }
  return {L"无法读取setting.xml文件", L"载入配置文件失败"};
}

#include "game/stage/stage_settings.h"

#include <tinyxml2.h>

#include <vector>

#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

std::wstring TextAttribute(const tinyxml2::XMLElement& e, const std::string& name) {
  const char* value = e.Attribute(name.c_str());
  return value != nullptr ? win32::Utf8ToWide(value) : std::wstring();
}

bool BoolAttribute(const tinyxml2::XMLElement& e, const std::string& name) {
  return e.BoolAttribute(name.c_str(), false);
}

int IntAttribute(const tinyxml2::XMLElement& e, const std::string& name) {
  return e.IntAttribute(name.c_str(), 0);
}

}  // namespace

StageReadResult ParseStageSettings(std::string_view text, std::wstring_view stage,
                                   StageSettings* out) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    return StageReadResult::StageMissing;
  }
  const std::string name = win32::WideToUtf8(std::wstring(stage));
  const tinyxml2::XMLElement* e = doc.FirstChildElement();
  while (e != nullptr && name != e->Name()) e = e->NextSiblingElement();
  if (e == nullptr) return StageReadResult::StageMissing;
  StageSettings s;
  s.map = TextAttribute(*e, "map");
  s.startEvent = BoolAttribute(*e, "startEvent");
  s.event = TextAttribute(*e, "event");
  s.fadeLight = BoolAttribute(*e, "fadeLight");
  for (int i = 0; i < 2; ++i) {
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
                                  StageSettings* out) {
  std::vector<uint8_t> bytes;
  if (!win32::ReadWholeFile(path, bytes)) return StageReadResult::FileUnreadable;
  return ParseStageSettings(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), stage, out);
}

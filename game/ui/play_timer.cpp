/*
 * Turns one step count into a clock's digits, lays out its cells for one textured batch, and keeps
 * the best count in an XML save file. `count` is the state everything else derives from: whatever
 * changes it must refresh the digits through SetDigits, since the layout reads the digits and
 * takes only the blinking cell from `count`. Loading a record replaces the running count, so
 * saving sets its own aside before comparing.
 */
#include "game/ui/play_timer.h"

#include <tinyxml2.h>

#include <algorithm>
#include <string>

#include "engine/render/my_dx11_renderer.h"
#include "engine/resource/save_file.h"
#include "engine/world/entity_res.h"

// Works in whole tenths, each division rounding down; the 64-bit product keeps 10 * count from
// overflowing. Count 4000: a = 666 tenths, b = 66 seconds, m = 1, shown as 1 minute, 6 seconds, 6
// tenths.
void PlayTimer::SetDigits() {
  const int32_t a = int32_t(10 * int64_t(count) / 60);
  const int32_t b = a / 10;
  const int32_t m = b / 60;
  tenths = a - 10 * b;
  seconds = b - 60 * m;
  minutes = m;
}

void PlayTimer::Count() {
  SetDigits();
  ++count;
}

void PlayTimer::Reset() {
  count = minutes = seconds = tenths = 0;
  visible = false;
  stopped = true;
}

// Pausing keeps the count and its digits; starting always begins again from zero, so this call
// cannot resume a paused count.
void PlayTimer::SetRunning(bool show, bool start) {
  if (start) {
    count = 0;
    SetDigits();
  }
  visible = show;
  stopped = !start;
}

void PlayTimer::Quads(bool centred, std::vector<TimerQuad>& out) const {
  out.clear();
  if (!visible) return;
  EntityView fallback;
  const EntityView& v = view_ != nullptr ? *view_ : fallback;
  const float s = v.scale, side = 8.0f * s, top = 16.0f * s;
  // `g` is the left edge of the separator after the minutes; every other cell is placed relative
  // to it. A window 640 wide at scale 2 gives 512, or 304 when centred.
  const float g = centred ? (v.width - 16.0f * s) / 2.0f : v.width - 64.0f * s;
  auto add = [&](float sx, float sy, float left) {
    out.push_back({{sx, sx + 8.0f, sy, sy + 8.0f, 1.0f}, {left, left + side, top, top + side, 1.0f}});
  };
  auto digit = [&](int d, float left) { add(8.0f * float(d), 56.0f, left); };
  const std::string m = std::to_string(minutes);
  const float n = float(m.size());
  // Minutes grow to the left, their last digit ending at `g`: "12" starts at g - 16 * s and g - 8
  // * s.
  for (size_t k = 0; k < m.size(); ++k) digit(m[k] - '0', g + 8.0f * float(k) * s - 8.0f * n * s);
  add(64.0f, 0.0f, g);
  const int sec = std::clamp(seconds, 0, 99);
  digit(sec / 10, g + 5.0f * s);
  digit(sec % 10, g + 13.0f * s);
  add(72.0f, 0.0f, g + 21.0f * s);
  digit(std::clamp(tenths, 0, 9), g + 26.0f * s);
  // Alternates between two pictures every 30 steps, half a second each.
  add(count % 60 >= 30 ? 56.0f : 48.0f, 0.0f, g - 32.0f * s);
}

void PlayTimer::Draw(bool centred) {
  if (renderer_ == nullptr || !visible) return;
  static const std::wstring kDigitSheet = L"dmgnum";  // made once: a frame allocates nothing
  const CachedTexture* sheet =
      LoadCachedImage(*renderer_, L"./data/sys/%ls.webp", kDigitSheet, sheet_);
  if (sheet == nullptr) return;
  Quads(centred, quads_);
  renderer_->BeginTexturedBatch(sheet->srv);
  for (const TimerQuad& q : quads_) renderer_->AddTexturedQuad(&q.source, &q.destination, 0xffffffffu);
  renderer_->FlushTexturedBatch();
}

bool PlayTimer::LoadBestTime() {
  std::string text;
  if (!ReadSaveFileText(kRecordPath, text)) return false;
  tinyxml2::XMLDocument document;
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return false;
  const tinyxml2::XMLElement* record = document.FirstChildElement("BossRush");
  if (record == nullptr) return false;
  int value = 0;
  if (record->QueryIntAttribute("NikumaruCounter", &value) != tinyxml2::XML_SUCCESS) value = 0;
  count = value;
  SetDigits();
  return true;
}

bool PlayTimer::SaveBestTime() {
  // LoadBestTime overwrites `count`, so the new result is taken first. With 3600 against a stored
  // 4000, the load leaves 4000 and the next lines put 3600 back before writing.
  const int32_t current = count;
  if (LoadBestTime() && current >= count) return false;  // the stored best stays shown
  count = current;
  SetDigits();
  tinyxml2::XMLDocument document;
  tinyxml2::XMLElement* record = document.NewElement("BossRush");
  record->SetAttribute("NikumaruCounter", current);
  document.InsertEndChild(record);
  tinyxml2::XMLPrinter printer(nullptr, false);
  document.Print(&printer);
  // CStrSize counts the terminating zero, which must not go into the file.
  return WriteSaveFileText(kRecordPath, std::string_view(printer.CStr(), size_t(printer.CStrSize() - 1)));
}

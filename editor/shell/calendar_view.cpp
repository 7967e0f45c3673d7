// The main window's year calendar: twelve month panels, the diary marks, the background picture,
// the day cells that double-clicks open, the pictures' loading, and the scrolling of a client
// area smaller than the calendar.
#include <algorithm>
#include <optional>

#include "editor/shell/calendar_background.h"
#include "editor/shell/diary.h"
#include "editor/shell/editor_clock.h"
#include "editor/shell/main_editor.h"
#include "platform/win32/text.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGrey = 0xFF808080u;
// The alpha byte is 0x80, so a mark tints what is behind it instead of hiding it.
constexpr uint32_t kMarkColour = 0x80FF8000u;
// Monday first, in the order of Weekday's results 0 to 6, so each day number stands under its
// header.
constexpr const wchar_t* kWeekdayHeaders[] = {L"一", L"二", L"三", L"四", L"五", L"六", L"日"};

}  // namespace

// An invalid month has 0 days, which keeps the table index in range. The century rule makes 1900 a
// year of 28 February days and 2000 one of 29.
int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Gives 0 for Monday to 6 for Sunday, the column DrawMonth places the day in. For 2024-1-1 the
// month becomes 13 and the year 2023, and the sum 1 + 26 + 8 + 2023 + 505 - 20 + 5 = 2548 is
// divisible by 7: a Monday.
int32_t Weekday(int32_t year, int32_t month, int32_t day) {
  // January and February count as months 13 and 14 of the previous year.
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  const int32_t w =
      (day + 2 * month + 3 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400) % 7;
  // The remainder takes the sign of the sum, which is negative for years far enough below zero.
  return w < 0 ? w + 7 : w;
}

// Month and day are not padded: 5 March 2024 is "2024-3-5". RefreshDiaryMarks looks diaries up by
// this exact text, so another spelling would find no row.
std::wstring DiaryKey(int32_t year, int32_t month, int32_t day) {
  return win32::FormatWide(L"%d-%d-%d", year, month, day);
}

// The cells belong to one year, so they are emptied and made again by DrawMonth while rebuildFlag
// is set. The flag is cleared here as well because DrawCalendar returns before clearing it when
// the renderer has not started.
void CMainEditor::ShowYear(int32_t year) {
  shownYear = year;
  rebuildFlag = true;
  dayCells.clear();
  DrawCalendar();
  rebuildFlag = false;
}

void CMainEditor::RefreshDiaryMarks() {
  if (repositoryPath.empty()) {
    for (DayCell& cell : dayCells) cell.diaryMark = false;
    calendarRowCount = 0;
    return;
  }
  // A failed read is named once, and the caption says the count is not known rather than 0,
  // because a lock or a failing disk kept them from being read. The days from the failed one on
  // show no mark: none is left from the repository shown before.
  std::wstring reason;
  std::optional<int32_t> count;
  bool read = true;
  for (DayCell& cell : dayCells) {
    const std::optional<std::wstring> diary =
        read ? TryReadRepositoryValue(RepoTable::Calendar, RepoColumn::Date, DiaryKey(shownYear, cell.month, cell.day),
                                      RepoColumn::Diary, &reason)
             : std::nullopt;
    // Once a read fails, `read` stays false for the rest of the loop: the remaining cells skip the
    // repository and lose their marks, and `reason` keeps the first failure.
    read = diary.has_value();
    cell.diaryMark = diary && !diary->empty();
  }
  if (read) count = TryCountRepositoryRows(RepoTable::Calendar, &reason);
  // -1 stands for a count that is not known, apart from a true 0. The rows are not counted at all
  // after a failed diary read.
  calendarRowCount = count.value_or(-1);
  if (!count) ReportReadFailure(reason, L"日历上的日记标记和已制作天数没有读出");
}

void CMainEditor::DrawDiaryMarks() {
  renderer.BeginPenBatch();
  // Cell rectangles are kept in calendar coordinates, so scrolling only changes what is subtracted
  // here and the cells need no rebuilding.
  const float sx = float(calendarScrollX), sy = float(calendarScrollY);
  for (const DayCell& cell : dayCells) {
    if (!cell.diaryMark) continue;
    const DrawRect& r = cell.rect;
    renderer.AddPenFilledRect(DrawRect{r.left - sx, r.right - sx, r.top - sy, r.bottom - sy, r.depth},
                              kMarkColour);
  }
  renderer.FlushPenTriangles();
}

void CMainEditor::DrawMonths() {
  // Panels are 300 wide on a pitch of 310, four to a row: r = 1, c = 2 is month 7, at 630, 320
  // before scrolling.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      DrawMonth(float(10 + 310 * c - calendarScrollX), float(10 + 310 * r - calendarScrollY), shownYear,
                4 * r + c + 1);
}

// Paints a whole frame from back to front: background, marks, day numbers, frames, then Present.
// It reads no repository data unless rebuildFlag is set, so scrolling and slider moves stay cheap.
void CMainEditor::DrawCalendar() {
  if (!renderer.Started()) return;
  const bool background = BackgroundLoaded();
  if (background) {
    renderer.Clear({1.0f, 1.0f, 1.0f, 0.0f});
  } else {
    const float grey = 192.0f / 255.0f;
    renderer.Clear({grey, grey, grey, 0.0f});
  }
  if (renderer.depthView) renderer.context->ClearDepthStencilView(*renderer.depthView, 1.0f);

  if (background) {
    const bool preview = PreviewLoaded();
    // View, texture and opacity are chosen by the same test, so that the size measured below
    // belongs to the picture drawn.
    const auto& view = preview ? previewView : backgroundView;
    const auto& texture = preview ? previewTexture : backgroundTexture;
    const uint8_t alpha = preview ? previewAlpha : backgroundAlpha;
    const float W = float(renderer.targetWidth), H = float(renderer.targetHeight);
    const float w = float(texture->Desc().width), h = float(texture->Desc().height);
    DrawRect destination{0, 0, 0, 0, 1.0f};
    // The picture covers the whole target with its proportions kept, and what overhangs is cut off
    // evenly on both sides. `g` is its height when fitted to the width. A 1000 x 500 picture on
    // 1251 x 942 gives g = 625.5, too low, so it is fitted to the height: e = 1884, running from
    // -316.5 to 1567.5.
    const float g = W / w * h;
    if (g > H) {
      destination.left = 0;
      destination.right = W;
      destination.top = -(g - H) / 2;
      destination.bottom = destination.top + g;
    } else {
      const float e = H / h * w;
      destination.left = -(e - W) / 2;
      destination.right = destination.left + e;
      destination.top = 0;
      destination.bottom = H;
    }
    renderer.BeginTexturedBatch(view);
    // White with the opacity in the top byte: an opacity of 128 gives 0x80FFFFFF.
    renderer.AddTexturedQuad(nullptr, &destination, (uint32_t(alpha) << 24) + 0xFFFFFFu);
    renderer.FlushTexturedBatch();
  }

  DrawDiaryMarks();
  DrawMonths();
  // On a rebuild the first DrawMonths has just made the cells, so only now can the diaries be
  // looked up and the marks drawn. The marks land on top of the numbers, so the months are drawn
  // once more over them. The flag must be cleared before that, or each day would be added to
  // dayCells a second time.
  if (rebuildFlag) {
    RefreshDiaryMarks();
    DrawDiaryMarks();
    rebuildFlag = false;
    DrawMonths();
  }

  renderer.BeginPenBatch();
  static constexpr float kLeft[] = {10, 320, 630, 940};
  for (int r = 0; r < 3; ++r) {
    for (float left : kLeft) {
      const float top = float(10 + 310 * r - calendarScrollY), x = left - float(calendarScrollX);
      renderer.AddPenRectOutline(DrawRect{x, x + 300, top, top + 300, 1.0f}, kBlack);
    }
  }
  renderer.FlushPenLines();
  renderer.Present();
}

void CMainEditor::DrawMonth(float x, float y, int32_t year, int32_t month) {
  // Without the calendar font only the marks and frames are drawn, and no day cells are made.
  if (!calendarFont) return;
  const image::Font& font = *calendarFont;
  // Read afresh for each panel, so days turn from grey to black as the date advances, at the next
  // redraw.
  const editor_clock::LocalDate today = editor_clock::Today();
  const float tx = x + 10;
  float cx = tx, cy = y;
  renderer.DrawText(glyphCache, font, win32::FormatWide(L"%d年%d月\n\n", year, month), tx, cx, cy,
                    kBlack, 1.0f, false);
  for (int i = 0; i < 7; ++i) {
    if (i > 0) cx += 14;
    renderer.DrawText(glyphCache, font, kWeekdayHeaders[i], tx, cx, cy, kBlack, 1.0f, false);
  }
  // The first line of days has a fixed place under the panel's top, wherever the headers left
  // `cy`.
  cy = y + 116;
  const int32_t days = DaysInMonth(year, month);
  for (int32_t d = 1; d <= days; ++d) {
    const int32_t w = Weekday(year, month, d);
    cx = tx + float(42 * w);
    // Compares year, then month, then day, so a day counts as later only when the first part that
    // differs is greater. Today itself is black.
    const bool later = year != today.year    ? year > today.year
                       : month != today.month ? month > today.month
                                              : d > today.day;
    const uint32_t colour = later ? kGrey : kBlack;
    const std::wstring number = win32::FormatWide(L"%d", d);
    // When rebuilding, the first digit is drawn alone so that the quad it leaves behind gives the
    // cell its place; the other digit follows as a separate text.
    if (rebuildFlag) {
      renderer.DrawText(glyphCache, font, number.substr(0, 1), tx, cx, cy, colour, 1.0f, false);
      const DrawRect& glyph = renderer.LastQuadDestination();
      DayCell cell;
      const float sx = float(calendarScrollX), sy = float(calendarScrollY);
      // Adding the scroll offset back turns window positions into calendar ones, as DrawDiaryMarks
      // and OnLButtonDblClk expect. The 17 added on the right makes room for a second digit, so
      // one-digit and two-digit days get cells of like width.
      cell.rect = DrawRect{glyph.left - 2 + sx, glyph.right + 17 + sx, glyph.top + 10 + sy,
                           glyph.bottom - 6 + sy, glyph.depth};
      cell.month = month;
      cell.day = d;
      dayCells.push_back(cell);
      if (number.size() > 1)
        renderer.DrawText(glyphCache, font, number.substr(1), tx, cx, cy, colour, 1.0f, false);
    } else {
      renderer.DrawText(glyphCache, font, number, tx, cx, cy, colour, 1.0f, false);
    }
    // Sunday ends a line. The step comes after the day is placed, so a month that starts on a
    // Sunday has day 1 alone on its first line.
    if (w == 6) cy += 28;
  }
}

void CMainEditor::OnLButtonDblClk(UINT, CPoint point) {
  // The click is moved into calendar coordinates, where the cells' rectangles are kept.
  const float x = float(point.x + calendarScrollX), y = float(point.y + calendarScrollY);
  // The dialogs may not change the cells, but a copy keeps the loop safe whatever they do.
  const std::vector<DayCell> cells = dayCells;
  for (const DayCell& cell : cells) {
    if (cell.rect.left <= x && x < cell.rect.right && cell.rect.top <= y && y < cell.rect.bottom) {
      CDiary diary(this, shownYear, cell.month, cell.day);
      diary.DoModal();
      // The diary may have been changed in the dialog. The marks are read again before the
      // caption, since the same call updates the row count. No redraw is asked for here.
      RefreshDiaryMarks();
      UpdateCaption();
    }
  }
}

// --- pictures ----------------------------------------------------------------------------------------

void CMainEditor::LoadPicture(const std::wstring& path, std::shared_ptr<d3d11::Texture2D>* texture,
                              std::shared_ptr<d3d11::ShaderResourceView>* view) {
  // Both results are emptied first and filled only when texture and view exist, so the caller gets
  // a matching pair or nothing, and a failed load never leaves the earlier picture in place.
  view->reset();
  texture->reset();
  std::shared_ptr<d3d11::Texture2D> loaded;
  std::shared_ptr<d3d11::ShaderResourceView> loadedView;
  if (!renderer.device || !renderer.LoadTextureFile(&loaded, win32::WideToUtf8(path))) return;
  if (d3d11::Failed(renderer.CreateTextureView(loaded, &loadedView))) return;
  *texture = std::move(loaded);
  *view = std::move(loadedView);
}

void CMainEditor::DropBackground() {
  backgroundView.reset();
  backgroundTexture.reset();
}

void CMainEditor::DropPreview() {
  previewView.reset();
  previewTexture.reset();
}

void CMainEditor::LoadBackgroundFromOptions() {
  DropBackground();
  backgroundAlpha = 255;
  // A choice that cannot be read is named, not shown as none; an opacity that is none is named
  // and shown as 255, and the background dialog asks before it stores over it.
  std::wstring reason;
  const std::optional<std::wstring> name = TryReadRepositoryValue(
      RepoTable::Option, RepoColumn::Field, L"calendar_bk_filename", RepoColumn::Value, &reason);
  // As in the dialog, an empty `alpha` covers a failure of either read, so `name` may be
  // dereferenced after the check below.
  const std::optional<std::wstring> alpha =
      name ? TryReadRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_alpha",
                                    RepoColumn::Value, &reason)
           : std::nullopt;
  if (!alpha) {
    ReportReadFailure(reason, L"日历背景没有显示");
    return;
  }
  // An empty name means no picture was chosen: nothing is loaded or reported, and the opacity
  // stays 255.
  if (name->empty()) return;
  LoadPicture(L"./data/png/" + *name, &backgroundTexture, &backgroundView);
  Unreadable failure;
  if (!ParseStoredOpacity(*alpha, &backgroundAlpha, &failure)) {
    failure.file = repositoryPath;
    ShowUnreadable(failure, kKeptUntilAsked);
  }
}

// --- scrolling ---------------------------------------------------------------------------------------

namespace {

constexpr int kCalendarWidth = 1251, kCalendarHeight = 942;  // the client area the calendar fills
constexpr int kCalendarLine = 28;                            // a line of day numbers

}  // namespace

void CMainEditor::UpdateCalendarScrollBars(int cx, int cy) {
  // Clamped before the bars are set, because a window that has grown may leave less to scroll: at
  // a width of 1000 the offset can be at most 251, and from 1251 up it is 0.
  calendarScrollX = std::clamp(calendarScrollX, 0, std::max(0, kCalendarWidth - cx));
  calendarScrollY = std::clamp(calendarScrollY, 0, std::max(0, kCalendarHeight - cy));
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // A scroll bar's maximum is inclusive, hence the -1. With a page of 1000 the system lets the
  // thumb reach 1250 - 999 = 251, the same limit as the clamp above.
  info.nMax = kCalendarWidth - 1;
  info.nPage = UINT(std::max(cx, 0));
  info.nPos = calendarScrollX;
  SetScrollInfo(SB_HORZ, &info, TRUE);
  info.nMax = kCalendarHeight - 1;
  info.nPage = UINT(std::max(cy, 0));
  info.nPos = calendarScrollY;
  SetScrollInfo(SB_VERT, &info, TRUE);
}

// Returns true only when the calendar moved and was redrawn. The horizontal bar's line and page
// codes have the same values as the vertical ones, so one switch serves both.
bool CMainEditor::ScrollCalendar(int bar, UINT code, UINT position) {
  CRect client;
  GetClientRect(&client);
  const bool vertical = bar == SB_VERT;
  const int page = vertical ? client.Height() : client.Width();
  const int limit = std::max(0, (vertical ? kCalendarHeight : kCalendarWidth) - page);
  int32_t& scroll = vertical ? calendarScrollY : calendarScrollX;
  int next = scroll;
  switch (code) {
    case SB_LINEUP: next -= kCalendarLine; break;
    case SB_LINEDOWN: next += kCalendarLine; break;
    case SB_PAGEUP: next -= page; break;
    case SB_PAGEDOWN: next += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: next = int(position); break;
    // Other codes, such as the end of a scroll, change nothing.
    default: return false;
  }
  next = std::clamp(next, 0, limit);
  SetScrollPos(bar, next, TRUE);
  // At either end the position does not change, so the full redraw is saved.
  if (next == scroll) return false;
  scroll = next;
  DrawCalendar();
  return true;
}

void CMainEditor::OnVScroll(UINT code, UINT position, CWnd*) { ScrollCalendar(SB_VERT, code, position); }

void CMainEditor::OnHScroll(UINT code, UINT position, CWnd*) { ScrollCalendar(SB_HORZ, code, position); }

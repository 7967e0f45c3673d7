// CWnd over a Qt widget: messages, geometry, timers, scroll bars and frames.
#include <QApplication>
#include <QCoreApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include "platform/mfc/qt_widgets.h"
#include "platform/image/image.h"
#include "platform/win32/message_box.h"
#include "platform/win32/resources.h"

namespace mfc::detail {

// Implements CWnd on top of a Qt widget, with WindowPrivate holding the widget, frame, timers and
// scroll state. Sent messages run WindowProc at once, while posted ones wait in Qt's event queue
// as a MessageEvent until the window's Receiver sends them on. WindowProc tries the registered
// handlers first and then the On... methods, whose base versions mostly end in Default, which runs
// the Qt action that Dispatch stored. Bind has to link a widget to its CWnd before the window does
// anything visible; without a widget, the geometry and text methods do nothing or return empty
// values.
QEvent::Type MessageEvent::Kind() {
  static const QEvent::Type kind = QEvent::Type(QEvent::registerEventType());
  return kind;
}

// The type check must come before the static_cast, because Qt also delivers its own events to this
// object.
bool Receiver::event(QEvent* e) {
  if (e->type() != MessageEvent::Kind()) return QObject::event(e);
  auto* m = static_cast<MessageEvent*>(e);
  owner_->SendMessage(m->message, m->wParam, m->lParam);
  return true;
}

namespace {

// A usual desktop frame: a title bar with one-line caption and thin borders. Larger reported
// margins win; a smaller real frame only leaves a few pixels of the screen unused.
constexpr int kEstimatedTitleBar = 36;
constexpr int kEstimatedBorder = 4;

// Empty unless a caller fills it through TestWorkArea; GetWorkArea then returns it instead of the
// screen's area.
std::optional<CRect> g_testWorkArea;

}  // namespace

std::optional<CRect>& TestWorkArea() { return g_testWorkArea; }

// Gives the space the window system's frame takes around a top-level widget. Embedded and
// frameless widgets, popups, tooltips and splash screens have none.
QMargins FrameMargins(const QWidget* window) {
  if (!window || !window->isWindow() || (window->windowFlags() & Qt::FramelessWindowHint))
    return QMargins();
  const Qt::WindowType type = window->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return QMargins();
  const QWindow* handle = window->windowHandle();
  // Before the window is shown no real margins are asked for, so the estimates below apply alone.
  const QMargins reported = handle && window->isVisible() ? handle->frameMargins() : QMargins();
  // Each side takes the larger value: a window not yet shown gets 4, 36, 4, 4; a reported top of
  // 28 still gives 36, while 44 gives 44.
  return QMargins(std::max(reported.left(), kEstimatedBorder), std::max(reported.top(), kEstimatedTitleBar),
                  std::max(reported.right(), kEstimatedBorder),
                  std::max(reported.bottom(), kEstimatedBorder));
}

// A client area at (100, 100) of 300 x 200 with margins 4, 36, 4, 4 gives a frame at (96, 64) of
// 308 x 240.
QRect FrameRect(const QWidget* window) { return window->geometry().marginsAdded(FrameMargins(window)); }

WindowPrivate::WindowPrivate(CWnd* o) : owner(o), receiver(std::make_unique<Receiver>(o)) {}

WindowPrivate::~WindowPrivate() {
  // Timers go first so that none can fire into a window being taken down.
  timers.clear();
  // The link is cut before the deletion below, so events Qt raises while the widget goes away find
  // no owner.
  if (widget) SetOwner(widget, nullptr);
  if (frame) SetOwner(frame, nullptr);
  // A widget that is not owned is left alone here and keeps existing without an owner.
  if (ownsWidget) {
    // A top-level dialog owns its frame (which holds the client); a child its client.
    if (frame) delete frame.data();
    else if (widget) delete widget.data();
  }
}

namespace {
// OwnerOf and SetOwner must share this key; it is the only link from a widget back to its CWnd.
const char kOwnerProperty[] = "mfcOwner";
}

// A widget that was never bound has no such property, and the empty QVariant yields a null
// pointer, so callers must test the result.
CWnd* OwnerOf(const QObject* widget) {
  if (!widget) return nullptr;
  return static_cast<CWnd*>(widget->property(kOwnerProperty).value<void*>());
}

// The pointer is stored as void*, so it has to be converted from a CWnd* and read back as one; the
// parameter type ensures that for derived windows too. A null owner detaches the widget, but the
// widget itself must not be null.
void SetOwner(QObject* widget, CWnd* owner) {
  widget->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(owner)));
}

// Links a widget and its CWnd in both directions and records parent, id, kind and style. It
// replaces an earlier owner in the widget's property without telling that owner, and it leaves
// ownsWidget untouched.
void WindowPrivate::Bind(CWnd* wnd, QWidget* w, CWnd* parent, int id, ControlKind kind,
                         DWORD style) {
  WindowPrivate* d = wnd->d_.get();
  d->widget = w;
  d->kind = kind;
  d->style = style;
  wnd->parent_ = parent;
  wnd->controlId_ = id;
  SetOwner(w, wnd);
  // Without tracking Qt reports moves only while a button is held, and WM_MOUSEMOVE is expected at
  // other times too.
  w->setMouseTracking(true);
  // In a scroll area the pointer is over the viewport, which therefore needs tracking of its own.
  // It gets no owner, as the scroll area itself is the control.
  if (auto* view = qobject_cast<QAbstractScrollArea*>(w)) {
    SetOwner(view->viewport(), nullptr);
    view->viewport()->setMouseTracking(true);
  }
}

// Sends a message with Qt's own handling of the event parked as the default action. A handler that
// does not call Default thereby suppresses Qt's reaction.
LRESULT WindowPrivate::Dispatch(CWnd* wnd, UINT message, WPARAM w, LPARAM l,
                                std::function<void()> fallback) {
  WindowPrivate* d = wnd->d_.get();
  // A handler can cause another Dispatch on the same window, so the outer action is kept aside and
  // put back once the inner message is done.
  std::function<void()> saved = std::move(d->defaultAction);
  d->defaultAction = std::move(fallback);
  LRESULT result = wnd->SendMessage(message, w, l);
  d->defaultAction = std::move(saved);
  return result;
}

// Tells the parent about a control's event, with the id in the low word and the code in the high
// word. Controls without a parent stay silent.
void WindowPrivate::NotifyCommand(CWnd* control, WORD code) {
  if (!control || !control->GetParent()) return;
  // While codeChange is above zero only EN_CHANGE gets through; the other notices are held back.
  if (control->d_->codeChange > 0 && code != EN_CHANGE) return;
  control->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(control->GetDlgCtrlID()), code),
                                    LPARAM(control));
}

// Fills in the sender and its id, while the caller sets the code. The header may live on the
// caller's stack because the message is sent, not posted.
void WindowPrivate::NotifyParent(CWnd* control, NMHDR* header) {
  if (!control || !control->GetParent()) return;
  header->hwndFrom = control->GetSafeHwnd();
  header->idFrom = UINT_PTR(control->GetDlgCtrlID());
  control->GetParent()->SendMessage(WM_NOTIFY, WPARAM(control->GetDlgCtrlID()), LPARAM(header));
}

// Returned by reference so that all users share one counter; mfc::OpenModalRuns reads it.
int& ModalDepth() {
  static int depth = 0;
  return depth;
}

QString ToQ(const std::wstring& text) { return QString::fromStdWString(text); }
std::wstring FromQ(const QString& text) { return text.toStdWString(); }

int CompareFolded(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive);
}

// Searches circularly from the item after startAfter, ignoring case, and visits each item at most
// once. With 5 items and startAfter 3 the order is 4, 0, 1, 2, 3, so the starting item is tried
// last. Returns the index, or -1 for no match or an empty list.
int FindFolded(int count, int startAfter, const QString& wanted, bool exact,
               const std::function<QString(int)>& textAt) {
  if (count <= 0) return -1;
  // An index outside the list starts at 0; the last index gives start == count, which the modulo
  // below wraps to 0.
  int start = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
  for (int n = 0; n < count; ++n) {
    const int i = (start + n) % count;
    const QString text = textAt(i);
    const bool hit = exact ? text.compare(wanted, Qt::CaseInsensitive) == 0
                           : text.startsWith(wanted, Qt::CaseInsensitive);
    if (hit) return i;
  }
  return -1;
}

QFont DialogFont(const std::wstring& fontName, int pointSize) {
  // The templates' Windows UI font is replaced by the CJK font installed here.
  QString family = fontName == L"微软雅黑" || fontName.empty() ? QStringLiteral("WenQuanYi Micro Hei")
                                                              : ToQ(fontName);
  QFont font(family);
  // A size of zero or less falls back to 9 points.
  font.setPointSize(pointSize > 0 ? pointSize : 9);
  return font;
}

// Computes the average letter width and the line height that dialog units are measured in. The 52
// letters are divided by 26 and then halved with rounding: a width of 390 gives 15, then (15 + 1)
// / 2 = 8. Both results are at least 1, and both pointers must be valid.
void DialogBaseUnits(const std::wstring& fontName, int pointSize, int* baseX, int* baseY) {
  QFontMetrics metrics(DialogFont(fontName, pointSize));
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  *baseX = std::max(1, (width / 26 + 1) / 2);
  *baseY = std::max(1, metrics.height());
}

// Returns 0 for keys without a mapping, which callers take as a sign to leave the key to Qt.
UINT VirtualKeyFromQt(int key) {
  // Qt and Windows both use the ASCII codes of capitals and digits here, so the value passes
  // unchanged.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return UINT(key);
  // Function keys are consecutive in both sets: F5 is four past F1 on either side.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + UINT(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // Both characters give one virtual key, as they share a key on a US keyboard.
    case Qt::Key_Plus:
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    default: return 0;
  }
}

// Not a full inverse of VirtualKeyFromQt: VK_RETURN gives Key_Return and never Key_Enter,
// VK_OEM_PLUS gives Key_Equal, and Shift, Control and Alt give 0 here.
int QtKeyFromVirtualKey(UINT vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return int(vk);
  // The upper bound is exclusive, so F24, at VK_F1 + 23, is the last one accepted.
  if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + int(vk - VK_F1);
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_OEM_PLUS: return Qt::Key_Equal;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    case VK_OEM_COMMA: return Qt::Key_Comma;
    case VK_OEM_PERIOD: return Qt::Key_Period;
    default: return 0;
  }
}

namespace {

// Scroll-bar actions as the codes a window's OnVScroll / OnHScroll take.
int ScrollCode(int action) {
  // The vertical names serve both directions, since SB_LINELEFT and its companions have the same
  // values. Actions without a code give -1.
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return int(SB_LINEUP);
    case QAbstractSlider::SliderSingleStepAdd: return int(SB_LINEDOWN);
    case QAbstractSlider::SliderPageStepSub: return int(SB_PAGEUP);
    case QAbstractSlider::SliderPageStepAdd: return int(SB_PAGEDOWN);
    // Jumps to either end count as thumb moves, because the slider position already holds the
    // target when the action is reported.
    case QAbstractSlider::SliderMove:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum: return int(SB_THUMBTRACK);
    default: return -1;
  }
}

}  // namespace

// The bars lie on top of the widget, so their thickness is taken off: 400 x 300 with a 16-pixel
// vertical bar leaves 384 x 300.
QSize WindowPrivate::ClientSize(const CWnd* wnd) {
  const WindowPrivate* d = wnd->d_.get();
  if (!d->widget) return QSize(0, 0);
  QSize size = d->widget->size();
  // isHidden is used rather than isVisible because a bar wanted in a window not yet shown is not
  // visible but must count already.
  if (d->vertBar && !d->vertBar->isHidden()) size.rwidth() -= d->vertBar->width();
  if (d->horzBar && !d->horzBar->isHidden()) size.rheight() -= d->horzBar->height();
  return QSize(std::max(0, size.width()), std::max(0, size.height()));
}

// Puts the bars at the right and bottom edges. When both are present each stops short of the
// other: in 400 x 300 with 16-pixel bars the vertical one is 284 high, the horizontal one 384
// wide, and the corner stays free.
void WindowPrivate::LayoutScrollBars(CWnd* wnd) {
  WindowPrivate* d = wnd->d_.get();
  if (!d->widget) return;
  const QSize full = d->widget->size();
  const bool vert = d->vertBar && !d->vertBar->isHidden();
  const bool horz = d->horzBar && !d->horzBar->isHidden();
  if (vert) {
    const int w = d->vertBar->sizeHint().width();
    d->vertBar->setGeometry(full.width() - w, 0, w, full.height() - (horz ? d->horzBar->sizeHint().height() : 0));
    // Keeps the bar above child controls that reach into the edge.
    d->vertBar->raise();
  }
  if (horz) {
    const int h = d->horzBar->sizeHint().height();
    d->horzBar->setGeometry(0, full.height() - h, full.width() - (vert ? d->vertBar->sizeHint().width() : 0), h);
    d->horzBar->raise();
  }
}

// Brings the Qt scroll bar in line with the stored ScrollState, creating it on first need and
// hiding it when there is nothing to scroll. The setters for range, position and scroll info all
// end here, so ScrollState stays the source and the bar only mirrors it.
void WindowPrivate::SyncScrollBar(CWnd* wnd, int bar) {
  WindowPrivate* d = wnd->d_.get();
  // Only windows drawn by the editor (dialogs and their frames) carry their own bars.
  if (!d->widget || !dynamic_cast<ClientWidget*>(d->widget.data())) return;
  const ScrollState& state = bar == SB_VERT ? d->vert : d->horz;
  QPointer<QScrollBar>& slot = bar == SB_VERT ? d->vertBar : d->horzBar;
  const int page = int(state.page);
  // The maximum is inclusive and a page covers several positions: range 0 to 99 with page 20 stops
  // at 80. With page 100 the result is 0, equal to the minimum, and the bar is not wanted.
  const int top = std::max(state.min, page > 0 ? state.max - page + 1 : state.max);
  const bool wanted = top > state.min;
  if (!slot && !wanted) return;
  if (!slot) {
    auto* made = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, d->widget);
    // Starting hidden makes the first setVisible count as a change below, which triggers the
    // layout.
    made->hide();
    slot = made;
    QObject::connect(made, &QAbstractSlider::actionTriggered, made, [wnd, made, bar](int action) {
      const int code = ScrollCode(action);
      if (code < 0) return;
      WindowPrivate* owner = wnd->d_.get();
      // The full position is saved before sending, as the message's high word holds only 16 bits
      // and WindowProc reads track instead.
      const int thumb = made->sliderPosition();
      (bar == SB_VERT ? owner->vert : owner->horz).track = thumb;
      wnd->SendMessage(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(thumb)), 0);
      // The window decides where the thumb goes (through SetScrollPos), not the bar.
      made->setSliderPosition((bar == SB_VERT ? owner->vert : owner->horz).pos);
    });
  }
  QScrollBar* widget = slot;
  // Stops the setters from emitting range and value signals for changes made by code.
  const QSignalBlocker quiet(widget);
  widget->setRange(state.min, top);
  widget->setPageStep(std::max(1, page));
  widget->setValue(state.pos);
  const bool wasHidden = widget->isHidden();
  widget->setVisible(wanted);
  // True exactly when the visibility flips: hidden and now wanted, or shown and no longer wanted.
  if (wasHidden == wanted) {
    // The client changed size: lay out and tell the window.
    LayoutScrollBars(wnd);
    const QSize size = ClientSize(wnd);
    // Posted, so a size handler that sets the scroll range again does not run inside this call.
    wnd->PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(size.width()), WORD(size.height())));
  }
}

// Lets the owner draw through WM_PAINT and then copies the stored frame to the screen. If the
// handler delivers no new frame, the previous one is shown again.
void ClientWidget::paintEvent(QPaintEvent*) {
  CWnd* owner = OwnerOf(this);
  WindowPrivate* d = WindowPrivate::Of(owner);
  // Only windows whose size was asked for through GetClientSize need the early size message; a
  // minimized window is skipped.
  if (d && d->drawnByRenderer && !window()->isMinimized()) {
    // The size message of a resize is posted; a paint that comes first (the window shown, resized
    // or uncovered by the window system) would draw a frame of the old size and leave the rest
    // of the client unpainted. The window hears of its size first, as the size message is sent
    // before any paint on Windows.
    const QSize size = WindowPrivate::ClientSize(owner);
    // WindowProc records the size on each WM_SIZE that is not a minimize, so the message sent here
    // makes the two equal and the next paint does not repeat it.
    if (size != d->reportedSize)
      owner->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(size.width()), WORD(size.height())));
  }
  if (d) {
    // While this is set, ShowFrame stores its picture without requesting an update; otherwise
    // every paint would cause another.
    d->painting = true;
    owner->SendMessage(WM_PAINT);
    d->painting = false;
  }
  if (d && !d->frameImage.isNull()) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), d->frameImage);
  }
}

// Keys without a virtual key, or on a widget without an owner, take Qt's handling; the rest go to
// the owner, and the lambda runs if it calls Default.
void ClientWidget::keyPressEvent(QKeyEvent* e) {
  CWnd* owner = OwnerOf(this);
  const UINT vk = VirtualKeyFromQt(e->key());
  if (!owner || vk == 0) return QWidget::keyPressEvent(e);
  WindowPrivate::Dispatch(owner, WM_KEYDOWN, vk, 1, [this, e] {
    // A dialog's own keys: Escape cancels, Enter presses the default button.
    CWnd* o = OwnerOf(this);
    auto* dialog = dynamic_cast<CDialog*>(o);
    // A child dialog (a picture button, a canvas) leaves Escape and Enter to its window.
    WindowPrivate* d = WindowPrivate::Of(o);
    if (d && d->childDialog && o->GetParent()) {
      // An ignored key event travels on to the parent widget, which is how the enclosing window
      // gets it.
      e->ignore();
      return;
    }
    if (dialog && e->key() == Qt::Key_Escape) {
      dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return;
    }
    if (dialog && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
      // IDOK stands unless a button marked as default has an owner; then that control's id is
      // sent, as if it had been clicked.
      int id = IDOK;
      for (QPushButton* button : findChildren<QPushButton*>())
        if (button->isDefault())
          if (CWnd* b = OwnerOf(button)) id = b->GetDlgCtrlID();
      dialog->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), 0);
      return;
    }
    e->ignore();
  });
}

}  // namespace mfc::detail

int mfc::OpenModalRuns() { return detail::ModalDepth(); }

using mfc::detail::WindowPrivate;

// Handlers registered at run time, one table per kind of lookup. Registering the same key again in
// one of the maps replaces the earlier handler.
struct CWnd::MessageMap {
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> messages;
  std::map<std::pair<UINT, WORD>, std::function<void()>> commands;  // (id, code)
  // First id, last id (both inclusive) and handler. Ranges may overlap, and the one registered
  // first wins.
  std::vector<std::tuple<UINT, UINT, std::function<void(UINT)>>> ranges;
  std::map<std::pair<UINT, UINT>, std::function<void(NMHDR*, LRESULT*)>> notifies;
};

CWnd::CWnd() : d_(std::make_unique<WindowPrivate>(this)), map_(std::make_unique<MessageMap>()) {}

CWnd::~CWnd() { mfc::detail::ForgetClosedOnStop(this); }

// The handle is the CWnd itself, so FromHandle needs no table. It is null until a widget is bound
// and again after DestroyWindow.
HWND CWnd::GetSafeHwnd() const {
  return d_->widget ? const_cast<CWnd*>(this) : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) { return dynamic_cast<CWnd*>(hwnd); }

QWidget* CWnd::GetWidget() const { return d_->widget.data(); }

// The search goes through all levels of Qt children, so controls inside layout containers are
// found too. The parent test keeps out equal ids that belong to a nested dialog.
CWnd* CWnd::GetDlgItem(int id) const {
  if (!d_->widget) return nullptr;
  for (QWidget* child : d_->widget->findChildren<QWidget*>()) {
    CWnd* owner = mfc::detail::OwnerOf(child);
    if (owner && owner != this && owner->GetParent() == this && owner->controlId_ == id)
      return owner;
  }
  return nullptr;
}

// Moves an existing control's widget from the CWnd that holds it to this one, keeping its kind and
// style. Returns TRUE if this object already holds the control and FALSE if there is no such
// control.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* current = parent ? parent->GetDlgItem(int(id)) : nullptr;
  if (!current || current == this) return current == this;
  WindowPrivate* from = current->d_.get();
  QWidget* widget = from->widget;
  WindowPrivate::Bind(this, widget, parent, int(id), from->kind, from->style);
  // The old CWnd must let go, or its destructor would clear the owner just set on the widget.
  from->widget = nullptr;
  return TRUE;
}

// The widget type decides what the text means: content, label, group title or, for anything else,
// the title of the frame or window. The button case covers push, check and radio buttons.
void CWnd::SetWindowText(const std::wstring& text) {
  QWidget* w = d_->widget;
  if (!w) return;
  const QString q = mfc::detail::ToQ(text);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(q);
  else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(q);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(q);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(q);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(q);
  else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // A combo box without an edit field ignores the text; its selection does not change.
    if (c->isEditable()) c->setEditText(q);
  } else {
    (d_->frame ? d_->frame.data() : w)->setWindowTitle(q);
  }
}

std::wstring CWnd::GetWindowText() const {
  QWidget* w = d_->widget;
  if (!w) return L"";
  QString q;
  if (auto* e = qobject_cast<QLineEdit*>(w)) q = e->text();
  else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) q = t->toPlainText();
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) q = b->text();
  else if (auto* l = qobject_cast<QLabel*>(w)) q = l->text();
  else if (auto* g = qobject_cast<QGroupBox*>(w)) q = g->title();
  else if (auto* c = qobject_cast<QComboBox*>(w)) q = c->currentText();
  else q = (d_->frame ? d_->frame.data() : w)->windowTitle();
  return mfc::detail::FromQ(q);
}

// The height is that of one line in the widget's font, whatever the text. Without a widget both
// values keep CSize's defaults.
CSize CWnd::GetTextExtent(const std::wstring& text) const {
  CSize size;
  if (QWidget* w = d_->widget) {
    const QFontMetrics metrics = w->fontMetrics();
    size.cx = metrics.horizontalAdvance(mfc::detail::ToQ(text));
    size.cy = metrics.height();
  }
  return size;
}

void CWnd::GetClientRect(CRect* rect) const {
  if (!rect) return;
  const QSize size = WindowPrivate::ClientSize(this);
  *rect = CRect(0, 0, size.width(), size.height());
}

void CWnd::GetWindowRect(CRect* rect) const {
  if (!rect) return;
  *rect = CRect{};
  QWidget* w = d_->frame ? d_->frame.data() : d_->widget.data();
  if (!w) return;
  // Edges are computed from width and height because QRect::right() is one less than left + width,
  // while a CRect's right edge is exclusive.
  const QRect r = w->isWindow() ? mfc::detail::FrameRect(w) : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  *rect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// Top-level windows take screen coordinates including the frame; children are placed relative to
// their parent widget. Negative sizes become 0.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  QWidget* w = d_->frame ? d_->frame.data() : d_->widget.data();
  if (!w) return;
  if (w->isWindow()) {
    // A top-level window's rectangle includes its frame: the widget gets the rest, placed inside.
    const QMargins m = mfc::detail::FrameMargins(w);
    // With margins 4, 36, 4, 4 a request for (0, 0) and 800 x 600 sets the client geometry to (4,
    // 36) and 792 x 560.
    w->setGeometry(x + m.left(), y + m.top(), std::max(0, width - m.left() - m.right()),
                   std::max(0, height - m.top() - m.bottom()));
  } else {
    w->move(x, y);
    w->resize(std::max(0, width), std::max(0, height));
  }
  // The client area (below a menu bar) takes its new size now, not at the next layout pass, so
  // GetClientRect right after a move gives the size the window will have.
  if (w->isWindow() && w->layout()) w->layout()->activate();
  if (repaint) w->update();
}

// Leaves the point untouched when there is no widget.
void CWnd::ClientToScreen(CPoint* point) const {
  if (!point || !d_->widget) return;
  const QPoint p = d_->widget->mapToGlobal(QPoint(point->x, point->y));
  *point = CPoint(p.x(), p.y());
}

void CWnd::ScreenToClient(CPoint* point) const {
  if (!point || !d_->widget) return;
  const QPoint p = d_->widget->mapFromGlobal(QPoint(point->x, point->y));
  *point = CPoint(p.x(), p.y());
}

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL CWnd::ShowWindow(int command) {
  QWidget* w = d_->frame ? d_->frame.data() : d_->widget.data();
  if (!w) return FALSE;
  const BOOL wasVisible = w->isVisible();
  const bool show = command != SW_HIDE;
  // Sent ahead of the change, and only if the visibility will really change.
  if (bool(wasVisible) != show) SendMessage(WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (!show) {
    w->hide();
  } else if (command == SW_SHOWMINIMIZED) {
    w->showMinimized();
  } else {
    w->show();
    if (w->isWindow()) w->raise();
  }
  if (show && !d_->shownOnce) {
    // Set before the notices go out, so a handler that shows the window again does not trigger
    // them twice.
    d_->shownOnce = true;
    if (dynamic_cast<CDialog*>(this)) {
      WindowPrivate::SendShowNotices(this);
      if (d_->focusFirstStop && !d_->childDialog) WindowPrivate::FocusFirstTabStop(this);
    }
  }
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  QWidget* w = d_->frame ? d_->frame.data() : d_->widget.data();
  return w && w->isVisible();
}

BOOL CWnd::IsIconic() const {
  QWidget* w = d_->frame ? d_->frame.data() : d_->widget.data();
  return w && w->isMinimized();
}

void CWnd::EnableWindow(BOOL enable) {
  if (d_->widget) d_->widget->setEnabled(enable);
}

BOOL CWnd::IsWindowEnabled() const { return d_->widget && d_->widget->isEnabled(); }

void CWnd::SetFocus() {
  if (d_->widget) d_->widget->setFocus();
}

// Asks which widget holds the focus within its window, so the answer can be true while that window
// is not the active one.
bool CWnd::HasFocus() const {
  QWidget* w = d_->widget;
  return w && w->window()->focusWidget() == w;
}

// Only schedules a paint, and Qt merges several requests into one; UpdateWindow paints before it
// returns.
void CWnd::Invalidate(BOOL) {
  if (d_->widget) d_->widget->update();
}

void CWnd::UpdateWindow() {
  if (d_->widget) d_->widget->repaint();
}

// Ends the widget but not the CWnd object. An owned widget is deleted, through its frame if it has
// one, while a borrowed one only loses its owner.
void CWnd::DestroyWindow() {
  d_->timers.clear();
  if (d_->ownsWidget) {
    if (d_->frame) delete d_->frame.data();
    else if (d_->widget) delete d_->widget.data();
  } else if (d_->widget) {
    mfc::detail::SetOwner(d_->widget, nullptr);
  }
  // With these cleared, later calls take their no-widget paths and the destructor has nothing left
  // to delete.
  d_->widget = nullptr;
  d_->frame = nullptr;
  d_->ownsWidget = false;
}

UINT CWnd::GetDpi() const {
  QWidget* w = d_->widget;
  QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  // Adding 0.5 rounds to the nearest value, so 95.6 becomes 96; without any screen 96 is assumed.
  return screen ? UINT(screen->logicalDotsPerInch() + 0.5) : 96u;
}

CRect CWnd::GetWorkArea() const {
  if (mfc::detail::TestWorkArea()) return *mfc::detail::TestWorkArea();
  QWidget* w = d_->frame ? d_->frame.data() : d_->widget.data();
  QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return CRect{};
  // The available geometry leaves out space reserved by the desktop, such as a task bar.
  const QRect area = screen->availableGeometry();
  return CRect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowProc(message, wParam, lParam);
}

// Qt takes ownership of the event and drops it if the receiver is destroyed first, so a posted
// message cannot reach a deleted window. Anything lParam points to must stay valid until delivery.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  QCoreApplication::postEvent(d_->receiver.get(),
                              new mfc::detail::MessageEvent(message, wParam, lParam));
  return TRUE;
}

// The timer repeats until KillTimer, DestroyWindow or the end of the window. Setting an id already
// in use replaces and destroys the old timer.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT milliseconds) {
  auto timer = std::make_unique<QTimer>();
  // An interval of 0 would make Qt fire on every pass of the event loop, so 1 ms is the least.
  timer->setInterval(int(std::max<UINT>(milliseconds, 1)));
  QObject::connect(timer.get(), &QTimer::timeout, d_->receiver.get(),
                   [this, id] { SendMessage(WM_TIMER, id, 0); });
  timer->start();
  d_->timers[id] = std::move(timer);
  return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return d_->timers.erase(id) > 0; }

bool CWnd::HasTimer(UINT_PTR id) const { return d_->timers.count(id) > 0; }

// Changes only the fields named in fMask and keeps the others, then updates the bar.
BOOL CWnd::SetScrollInfo(int bar, const SCROLLINFO* info, BOOL) {
  if (!info) return FALSE;
  mfc::detail::ScrollState& state = bar == SB_VERT ? d_->vert : d_->horz;
  if (info->fMask & SIF_RANGE) {
    state.min = info->nMin;
    state.max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) state.page = info->nPage;
  if (info->fMask & SIF_POS) state.pos = info->nPos;
  WindowPrivate::SyncScrollBar(this, bar);
  return TRUE;
}

// Fills every field whatever the mask says; the mask is merely copied into fMask.
BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const {
  if (!info) return FALSE;
  const mfc::detail::ScrollState& state = bar == SB_VERT ? d_->vert : d_->horz;
  info->fMask = mask;
  info->nMin = state.min;
  info->nMax = state.max;
  info->nPage = state.page;
  info->nPos = state.pos;
  info->nTrackPos = state.track;
  return TRUE;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL) {
  mfc::detail::ScrollState& state = bar == SB_VERT ? d_->vert : d_->horz;
  state.min = minPos;
  state.max = maxPos;
  WindowPrivate::SyncScrollBar(this, bar);
}

// Returns the previous position. The new one is stored as given; only the Qt bar limits it to its
// range.
int CWnd::SetScrollPos(int bar, int pos, BOOL) {
  mfc::detail::ScrollState& state = bar == SB_VERT ? d_->vert : d_->horz;
  const int old = state.pos;
  state.pos = pos;
  WindowPrivate::SyncScrollBar(this, bar);
  return old;
}

int CWnd::GetScrollPos(int bar) const { return bar == SB_VERT ? d_->vert.pos : d_->horz.pos; }

int CWnd::MessageBox(const std::wstring& text, const std::wstring& caption, UINT type) {
  win32::MsgButtons buttons = win32::MsgButtons::Ok;
  // The low four bits choose the buttons and the next four the icon: MB_YESNO | MB_ICONQUESTION is
  // 0x24, split into 4 and 0x20. Unlisted values give a lone OK button or no icon.
  switch (type & 0xF) {
    case MB_OKCANCEL: buttons = win32::MsgButtons::OkCancel; break;
    case MB_YESNOCANCEL: buttons = win32::MsgButtons::YesNoCancel; break;
    case MB_YESNO: buttons = win32::MsgButtons::YesNo; break;
    default: break;
  }
  win32::MsgIcon icon = win32::MsgIcon::None;
  switch (type & 0xF0) {
    case MB_ICONERROR: icon = win32::MsgIcon::Error; break;
    case MB_ICONQUESTION: icon = win32::MsgIcon::Question; break;
    case MB_ICONWARNING: icon = win32::MsgIcon::Warning; break;
    case MB_ICONINFORMATION: icon = win32::MsgIcon::Information; break;
    default: break;
  }
  // The box is about the window it belongs to: that window comes to the front while it asks, and
  // the box is shown over it.
  QWidget* widget = GetWidget();
  QWidget* top = widget ? widget->window() : nullptr;
  // For a control, the box belongs to the top-level window around it; if that has no CWnd, this
  // one is used.
  CWnd* about = top ? mfc::detail::OwnerOf(top) : nullptr;
  if (!about) about = this;
  if (top && top->isVisible()) {
    top->raise();
    if (QApplication::activeWindow() != top) {
      top->activateWindow();
      QApplication::setActiveWindow(top);
    }
  }
  switch (win32::ShowMessageBoxOver(about, text, caption, buttons, icon)) {
    case win32::MsgAnswer::Ok: return IDOK;
    case win32::MsgAnswer::Cancel: return IDCANCEL;
    case win32::MsgAnswer::Yes: return IDYES;
    case win32::MsgAnswer::No: return IDNO;
  }
  return IDCANCEL;
}

BOOL CWnd::SetIcon(UINT id) {
  QWidget* w = d_->frame ? d_->frame.data() : d_->widget.data();
  const win32::ResourceBytes bytes = win32::FindResourceBytes(L"ICON", id);
  image::DecodedImage picture;
  // The tests run left to right, so nothing is decoded without a window or when the resource is
  // missing.
  if (!w || !bytes.data || !image::DecodeWebpFirstFrame(bytes.data, bytes.size, &picture)) return FALSE;
  const QImage image(picture.pixels.data(), picture.width, picture.height, picture.width * 4,
                     QImage::Format_RGBA8888);
  // QImage only wraps the decoded pixels, which go away with picture, so the icon is made from a
  // copy.
  w->setWindowIcon(QIcon(QPixmap::fromImage(image.copy())));
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Unlike GetClientRect, this call has a side effect: from now on paintEvent sends WM_SIZE ahead of
// a paint whenever the size differs from the last one reported.
void CWnd::GetClientSize(uint32_t* width, uint32_t* height) const {
  d_->drawnByRenderer = true;  // asked by the renderer that binds to the window
  const QSize size = WindowPrivate::ClientSize(this);
  if (width) *width = uint32_t(std::max(0, size.width()));
  if (height) *height = uint32_t(std::max(0, size.height()));
}

// Expects tightly packed rows of four bytes per pixel. An empty frame is ignored and the last
// picture stays.
void CWnd::ShowFrame(const uint8_t* rgba, uint32_t width, uint32_t height) {
  if (!rgba || width == 0 || height == 0) return;
  QImage image(rgba, int(width), int(height), int(width) * 4, QImage::Format_RGBA8888);
  // The copy lets the caller reuse its buffer as soon as this returns.
  d_->frameImage = image.copy();
  if (d_->widget && !d_->painting) d_->widget->update();
}

// A handler set here takes the message entirely: WindowProc returns its result and the matching
// On... method is not called.
void CWnd::MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
  map_->messages[message] = std::move(handler);
}

// Code 0 is both a menu command and BN_CLICKED, so one registration serves a menu item and a
// button with the same id.
void CWnd::MapCommand(UINT id, std::function<void()> handler) {
  map_->commands[{id, WORD(0)}] = std::move(handler);
}

void CWnd::MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
  map_->ranges.emplace_back(first, last, std::move(handler));
}

// Shares its table with MapCommand, so code 0 here replaces a command handler of that id.
void CWnd::MapControlNotify(UINT id, WORD code, std::function<void()> handler) {
  map_->commands[{id, code}] = std::move(handler);
}

void CWnd::MapNotify(UINT id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler) {
  map_->notifies[{id, code}] = std::move(handler);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before any handler is looked up, so it holds even when WM_SIZE is mapped; paintEvent
  // compares against it.
  if (message == WM_SIZE && wParam != SIZE_MINIMIZED)
    d_->reportedSize = QSize(LOWORD(lParam), HIWORD(lParam));
  auto mapped = map_->messages.find(message);
  if (mapped != map_->messages.end()) return mapped->second(wParam, lParam);
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (message) {
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
      LRESULT result = 0;
      OnNotify(wParam, lParam, &result);
      return result;
    }
    case WM_SIZE: OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_TIMER: OnTimer(UINT_PTR(wParam)); return 0;
    case WM_SHOWWINDOW: OnShowWindow(BOOL(wParam), UINT(lParam)); return 0;
    // The lParam is a pointer to the rectangle, which lets the handler change it in place.
    case WM_MOVING: OnMoving(UINT(wParam), reinterpret_cast<CRect*>(lParam)); return TRUE;
    case WM_CLOSE: OnClose(); return 0;
    // The low 16 bits are the repeat count and the rest the flags.
    case WM_KEYDOWN: OnKeyDown(UINT(wParam), UINT(lParam & 0xFFFF), UINT(lParam >> 16)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), point); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wParam), point); return 0;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), point); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(wParam), point); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(UINT(wParam), point); return 0;
    case WM_RBUTTONUP: OnRButtonUp(UINT(wParam), point); return 0;
    case WM_MOUSEWHEEL:
      return OnMouseWheel(UINT(LOWORD(wParam)), GET_WHEEL_DELTA_WPARAM(wParam), point);
    // Thumb positions come from the bar itself: the message's 16 bits would cut large ranges.
    case WM_VSCROLL: OnVScroll(UINT(LOWORD(wParam)), UINT(d_->vert.track), nullptr); return 0;
    case WM_HSCROLL: OnHScroll(UINT(LOWORD(wParam)), UINT(d_->horz.track), nullptr); return 0;
    default: return Default();
  }
}

// Looks for an exact (id, code) handler first, then for a range. Returns TRUE once one has run,
// and FALSE if nobody took the command.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // Accelerators (code 1 with no control) are commands as menus are.
  const WORD code = (HIWORD(wParam) == 1 && lParam == 0) ? WORD(0) : HIWORD(wParam);
  auto it = map_->commands.find({id, code});
  if (it != map_->commands.end()) {
    it->second();
    return TRUE;
  }
  // Ranges apply to menu, accelerator and click commands only, not to other control notices.
  if (code == 0) {
    for (auto& [first, last, handler] : map_->ranges) {
      if (id >= first && id <= last) {
        handler(id);
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  auto it = map_->notifies.find({UINT(header->idFrom), header->code});
  if (it == map_->notifies.end()) return FALSE;
  LRESULT local = 0;
  // A caller may pass no result pointer; the handler still gets a valid place to write to.
  it->second(header, result ? result : &local);
  return TRUE;
}

// Runs the action parked by Dispatch, if there is one, and returns 0. A handler may call it at the
// point where Qt's reaction should happen, before or after its own work.
LRESULT CWnd::Default() {
  if (d_->defaultAction) {
    // Taken out before it runs, so a second Default in the same handler, or one reached from
    // within the action, does not run it again.
    std::function<void()> action = std::move(d_->defaultAction);
    d_->defaultAction = nullptr;
    action();
  }
  return 0;
}

void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnMoving(UINT, CRect*) { Default(); }
void CWnd::OnClose() {
  // A dialog's close box is its Cancel.
  if (dynamic_cast<CDialog*>(this)) SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  else Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
  Default();
  return FALSE;
}
// The scroll bars use SendMessage rather than Dispatch, so these two messages bring no Qt action
// of their own for Default to run.
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }

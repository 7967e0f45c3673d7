// The user's input for tests through Qt's test module, and the drawn geometry of controls.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include "platform/mfc/qt_private.h"
#include "platform/mfc/user_input.h"

namespace mfc::input {

namespace {

// The user's input goes to the active window: a click or a key there first makes the window
// active, as the window system does, so focus changes reach the controls.
void Activate(QWidget* widget) {
  QWidget* window = widget ? widget->window() : nullptr;
  // A hidden window is left alone, since waiting for it to become active would only run into the
  // timeout.
  if (!window || QApplication::activeWindow() == window || !window->isVisible()) return;
  window->activateWindow();
  // activateWindow only asks the window system, so this waits up to 2000 ms for the answer before
  // input is sent.
  const bool active = QTest::qWaitForWindowActive(window, 2000);
  // The window system may have activated it while the widgets' active window stays another
  // (a modal run): the application takes it as active as well.
  if (!active || QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
}

// Mouse events of item views and text areas are taken by their item area.
QWidget* MouseTarget(CWnd& window) {
  QWidget* widget = window.GetWidget();
  Activate(widget);
  // Points passed by callers are therefore relative to the viewport for such widgets, not to their
  // outer frame.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
  return widget;
}

Qt::MouseButton QtButton(Button button) {
  // Everything but kRight counts as the left button.
  return button == Button::kRight ? Qt::RightButton : Qt::LeftButton;
}

Qt::KeyboardModifiers QtMods(BYTE mods) {
  Qt::KeyboardModifiers out;
  if (mods & FSHIFT) out |= Qt::ShiftModifier;
  if (mods & FCONTROL) out |= Qt::ControlModifier;
  if (mods & FALT) out |= Qt::AltModifier;
  return out;
}

QPoint Q(CPoint p) { return QPoint(p.x, p.y); }

void KeyClick(QWidget* widget, UINT virtualKey, BYTE mods) {
  const int key = detail::QtKeyFromVirtualKey(virtualKey);
  // A virtual key with no Qt counterpart maps to 0 and is dropped silently.
  if (!widget || key == 0) return;
  Activate(widget);
  QTest::keyClick(widget, Qt::Key(key), QtMods(mods));
}

// The caption as drawn: mnemonic marks removed; the widest of its lines.
int CaptionWidth(const QWidget* widget, QString text) {
  // Doubled marks stand for a real ampersand, so they are parked as \x01 while single marks are
  // removed: "Save && &Close" is measured as "Save & Close".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
  return widest;
}

}  // namespace

void Press(CWnd& window, CPoint point, Button button, BYTE mods) {
  if (QWidget* target = MouseTarget(window)) QTest::mousePress(target, QtButton(button), QtMods(mods), Q(point));
}

void Release(CWnd& window, CPoint point, Button button, BYTE mods) {
  if (QWidget* target = MouseTarget(window))
    QTest::mouseRelease(target, QtButton(button), QtMods(mods), Q(point));
}

void Move(CWnd& window, CPoint point) {
  QWidget* target = MouseTarget(window);
  if (!target) return;
  // QTest moves only the cursor while no button is held; a hovering move is an event too.
  QMouseEvent move(QEvent::MouseMove, Q(point), target->mapToGlobal(Q(point)), Qt::NoButton,
                   QTestPrivate::qtestMouseButtons, Qt::NoModifier);
  // Marks the hand-built event as coming from the window system. Its button state is the one QTest
  // tracks, so a move after Press arrives as a drag and one without it as hovering.
  QSpontaneKeyEvent::setSpontaneous(&move);
  // Delivered at once, so handlers have run when Move returns.
  qApp->notify(target, &move);
}

void Click(CWnd& window, CPoint point, Button button, BYTE mods) {
  if (QWidget* target = MouseTarget(window)) QTest::mouseClick(target, QtButton(button), QtMods(mods), Q(point));
}

void DoubleClick(CWnd& window, CPoint point) {
  // A handler of the first click may destroy the widget; the guarded pointer then turns null and
  // the remaining events are skipped.
  QPointer<QWidget> target = MouseTarget(window);
  if (!target) return;
  // As the system delivers one: press, release, double-click, release.
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, Q(point));
  if (target) QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, Q(point));
  if (target) QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, Q(point));
}

void Drag(CWnd& window, CPoint from, CPoint to, int steps) {
  // The pointer arrives before the button goes down, so the control sees a hover at the start
  // point first.
  Move(window, from);
  Press(window, from);
  // At least one step, which also avoids dividing by zero. From x 0 to 10 in 4 steps the moves go
  // to 2, 5, 7 and 10; the last one always lands exactly on `to`.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i)
    Move(window, CPoint(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
  Release(window, to);
}

void ClickCenter(CWnd& control) {
  QWidget* target = MouseTarget(control);
  if (!target) return;
  // Taken from the same target Click will use, so the point fits the viewport of a scroll area
  // too. A 100 by 20 target gives (49, 9).
  const QPoint centre = target->rect().center();
  Click(control, CPoint(centre.x(), centre.y()));
}

void TypeKey(CWnd& control, UINT virtualKey, BYTE mods) { KeyClick(control.GetWidget(), virtualKey, mods); }

void TypeText(CWnd& control, const std::wstring& text) {
  QWidget* widget = control.GetWidget();
  if (!widget) return;
  Activate(widget);
  // Goes to this control's own widget, whether or not it has the focus; TypeTextAtFocus follows
  // the focus instead.
  QTest::keyClicks(widget, detail::ToQ(text));
}

namespace {

QWidget* FocusWidget(CWnd& window) {
  QWidget* widget = window.GetWidget();
  // Qt remembers the focus widget per window, so this also answers for a window that is not
  // active.
  return widget ? widget->window()->focusWidget() : nullptr;
}

}  // namespace

void CloseFromWindowSystem(CWnd& window) {
  QWidget* widget = window.GetWidget();
  if (!widget) return;
  QCloseEvent close;
  // Sent to the top-level window rather than the client widget, since that is what a title bar's
  // close button addresses. The handlers have run when this returns.
  QApplication::sendEvent(widget->window(), &close);
}

bool ClickShownBoxButton(int answer, CRect* frame) {
  QMessageBox::StandardButton button = QMessageBox::NoButton;
  switch (answer) {
    case IDOK: button = QMessageBox::Ok; break;
    case IDCANCEL: button = QMessageBox::Cancel; break;
    case IDYES: button = QMessageBox::Yes; break;
    case IDNO: button = QMessageBox::No; break;
    default: return false;
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    // A visible box without the wanted button is passed over, so another open box can still
    // answer.
    if (!box || !box->isVisible() || !box->button(button)) continue;
    // Read before the click, which may close and destroy the box. When no box matches, `frame` is
    // left untouched.
    if (frame) {
      const QRect r = box->frameGeometry();
      *frame = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
    QTest::mouseClick(box->button(button), Qt::LeftButton);
    return true;
  }
  return false;
}

CWnd* ActiveWindow() {
  QWidget* active = QApplication::activeWindow();
  // Also null when the active Qt window belongs to no CWnd.
  return active ? mfc::detail::OwnerOf(active) : nullptr;
}

std::vector<CWnd*> OwnedWindows(CWnd& owner) {
  std::vector<CWnd*> owned;
  QWidget* widget = owner.GetWidget();
  if (!widget) return owned;
  QWidget* frame = widget->window();
  // Qt keeps an owned top-level window as a direct child of its owner's window, so the search need
  // not go deeper.
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isWindow()) continue;
    CWnd* window = detail::OwnerOf(child);
    // The frame itself may report to another CWnd, so the MFC parent is checked as well as Qt's.
    if (window && window != &owner && window->GetParent() == &owner) owned.push_back(window);
  }
  return owned;
}

CWnd* FocusedControl(CWnd& window) {
  // Focus may sit on an inner widget that has no CWnd, such as a control's edit field, so the walk
  // goes up to the first one that has. Reaching `window` itself means no control has the focus.
  for (QWidget* w = FocusWidget(window); w; w = w->parentWidget())
    if (CWnd* owner = detail::OwnerOf(w)) return owner == &window ? nullptr : owner;
  return nullptr;
}

bool TypeKeyAtFocus(CWnd& window, UINT virtualKey, BYTE mods) {
  QWidget* focus = FocusWidget(window);
  if (!focus) return false;
  KeyClick(focus, virtualKey, mods);
  // True says that some widget had the focus, not that the key had an effect.
  return true;
}

bool TypeTextAtFocus(CWnd& window, const std::wstring& text) {
  QWidget* focus = FocusWidget(window);
  if (!focus) return false;
  Activate(focus);
  QTest::keyClicks(focus, detail::ToQ(text));
  return true;
}

namespace {

// Every command item of the window's menu bar, each menu opened first (so its items show the
// menu's state now).
std::vector<QAction*> OpenedMenuBarActions(CWnd& window) {
  std::vector<QAction*> out;
  QWidget* widget = window.GetWidget();
  if (!widget) return out;
  QWidget* frame = widget->window();
  for (QMenuBar* bar : frame->findChildren<QMenuBar*>()) {
    if (bar->window() != frame) continue;  // the bar of an owned window
    const QList<QAction*> top = bar->actions();
    std::vector<QAction*> pending(top.begin(), top.end());
    // The list grows while it is walked, and inserting can move its storage, hence an index
    // instead of iterators. Items of the top menus come first, then those of their submenus.
    for (size_t i = 0; i < pending.size(); ++i) {
      QAction* action = pending[i];
      if (QMenu* menu = action->menu()) {
        // A greyed submenu cannot be opened by a user, so everything below it is left out.
        if (!action->isEnabled()) continue;
        emit menu->aboutToShow();  // filled as on opening: the items' states as they are now
        const QList<QAction*> items = menu->actions();
        pending.insert(pending.end(), items.begin(), items.end());
        continue;
      }
      // The command id is the action's data, set by FillQtMenu; an action without data is not
      // reported.
      if (!action->isSeparator() && action->data().isValid()) out.push_back(action);
    }
  }
  return out;
}

}  // namespace

std::vector<MenuBarItem> MenuBarItems(CWnd& window) {
  std::vector<MenuBarItem> out;
  // Ids and captions are copied out because the next refill of a menu deletes these actions.
  for (QAction* action : OpenedMenuBarActions(window))
    out.push_back({action->data().toUInt(), action->text().toStdWString(), action->isEnabled()});
  return out;
}

bool ChooseMenuBarItem(CWnd& window, UINT command) {
  for (QAction* action : OpenedMenuBarActions(window)) {
    if (action->data().toUInt() != command) continue;
    // The first item with the command decides: if it is greyed, no later one is tried.
    if (!action->isEnabled()) return false;
    // Comes before the trigger, so the command's handler finds its window active as after a real
    // click.
    Activate(window.GetWidget());
    // Runs the connected lambda, which sends WM_COMMAND before this returns. The action may be
    // gone afterwards.
    action->trigger();
    return true;
  }
  return false;
}

PaintedPicture PaintClient(CWnd& window) {
  PaintedPicture out;
  QWidget* widget = window.GetWidget();
  if (!widget) return out;
  // This format has a fixed byte order of red, green, blue, alpha on each platform. The size is in
  // device pixels, so a client 100 wide gives 200 at a scale of 2.
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGBA8888);
  out.width = image.width();
  out.height = image.height();
  out.rgba.reserve(size_t(out.width) * size_t(out.height) * 4);
  for (int y = 0; y < out.height; ++y) {
    // Copied row by row, so the result is tightly packed whatever the image's own row stride: 10
    // by 5 pixels make 200 bytes.
    const uint8_t* row = image.constScanLine(y);
    out.rgba.insert(out.rgba.end(), row, row + size_t(out.width) * 4);
  }
  return out;
}

std::vector<ControlGeometry> DescribeControls(CWnd& dialog) {
  std::vector<ControlGeometry> out;
  QWidget* client = dialog.GetWidget();
  if (!client) return out;
  for (QWidget* widget : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    CWnd* owner = detail::OwnerOf(widget);
    // Skips Qt's helper widgets and those whose CWnd has another parent.
    if (!owner || owner->GetParent() != &dialog) continue;
    ControlGeometry g;
    g.id = owner->GetDlgCtrlID();
    g.kind = detail::WindowPrivate::Of(owner)->kind;
    g.caption = owner->GetWindowText();
    const QRect r = widget->geometry();
    // Width and height are added because QRect::right() is one less than the edge CRect wants:
    // left 10 and width 50 give 60, not 59.
    g.rect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    // Asks whether the control would show if the dialog did, so the answer holds before the dialog
    // is shown.
    g.visible = widget->isVisibleTo(client);
    QStyle* style = widget->style();
    // A caption is cut off when captionNeeds exceeds captionRoom. Kinds not handled below keep the
    // values ControlGeometry starts with.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      g.captionNeeds = CaptionWidth(widget, label->text());
      g.captionRoom = label->contentsRect().width();
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      g.captionNeeds = CaptionWidth(widget, check->text());
      // The indicator and its gap take room from the text: a width of 100 with 16 and 4 leaves 80.
      g.captionRoom = widget->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) -
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
      g.captionNeeds = CaptionWidth(widget, radio->text());
      g.captionRoom = widget->width() -
                      style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget) -
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      g.captionNeeds = CaptionWidth(widget, button->text());
      // The frame counts on both sides: width 75 with a frame of 2 leaves 71.
      g.captionRoom = widget->width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      g.captionNeeds = CaptionWidth(widget, group->title());
      g.captionRoom = widget->width();
    }
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace mfc::input

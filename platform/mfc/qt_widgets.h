// Inside the window layer: Qt widgets that turn their input into the owning CWnd's messages.
// Each input event becomes a message through WindowProc; the widget's own Qt handling of the
// event is what CWnd::Default runs.
#pragma once

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTreeWidget>
#include <QWheelEvent>
#include <type_traits>

#include "platform/mfc/qt_private.h"

namespace mfc::detail {

// Turns Qt input events into Windows-style messages for the CWnd bound to a widget. The handlers
// look up the owner with OwnerOf, pack buttons, modifiers and position as Windows does, and hand
// Dispatch a lambda holding the base class's own handling. That lambda runs only if the owner's
// handler reaches Default; with no owner or no matching message the base handler runs directly.
// Focus loss and resizing go the other way round: Qt's handling runs first and the owner hears
// afterwards.
inline UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  UINT flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (mods & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (mods & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// The int16_t step keeps the sign of points left of or above the widget: x = -5 is packed as
// 0xFFFB, which GET_X_LPARAM reads back as -5.
inline LPARAM PointParam(QPoint p) { return MAKELPARAM(WORD(int16_t(p.x())), WORD(int16_t(p.y()))); }

// A message handler may destroy the widget, so the mouse and key overrides capture a QPointer and
// call Base only while it is still set. Capturing the raw event pointer is fine because Dispatch
// finishes before the override returns.
template <class Base>
class Routed : public Base {
 public:
  using Base::Base;

 protected:
  // Item views select on a right press; list boxes and trees of the editor do not.
  static constexpr bool kIsItemView = std::is_base_of_v<QAbstractItemView, Base>;
  static constexpr bool kIsTree = std::is_base_of_v<QTreeWidget, Base>;
  // Limits the EN_KILLFOCUS notice to text fields; other controls lose the focus without telling
  // their parent.
  static constexpr bool kIsEdit =
      std::is_base_of_v<QLineEdit, Base> || std::is_base_of_v<QPlainTextEdit, Base>;

  // A tree's own left press, as the system's tree control handles it: on an item's expand
  // button (it toggles the item) and on its label (it selects the item and may begin a
  // double-click that toggles it). Elsewhere on a row the press only takes the focus.
  bool TreeTakesPress(QPoint p) const {
    // For other bases this branch is discarded at compile time, so they need no itemAt or
    // visualItemRect, and every press counts as taken.
    if constexpr (kIsTree) {
      QTreeWidgetItem* item = this->itemAt(p);
      if (!item) return false;
      const QRect content = this->visualItemRect(item);  // after the indentation
      // With content starting at x = 40 and an indentation of 20, x from 20 to 39 is the expand
      // button, and it counts only if the item has children; x = 10 is refused.
      if (p.x() < content.left())
        return p.x() >= content.left() - this->indentation() && item->childCount() > 0;
      const int margin = this->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
      // Content at 40, text 50 wide and a margin of 3 give 40 + 50 + 6 = 96; a 16-pixel icon adds
      // 16 + 3, so the label then ends before x = 115.
      int labelRight = content.left() + this->fontMetrics().horizontalAdvance(item->text(0)) + 2 * margin;
      if (!item->icon(0).isNull()) labelRight += this->iconSize().width() + margin;
      return p.x() < labelRight;
    }
    return true;
  }

  // Edit fields tell their parent when the user leaves them (EN_KILLFOCUS).
  void focusOutEvent(QFocusEvent* e) override {
    Base::focusOutEvent(e);
    if constexpr (kIsEdit) {
      if (CWnd* owner = OwnerOf(this)) WindowPrivate::NotifyCommand(owner, EN_KILLFOCUS);
    }
  }

  void mousePressEvent(QMouseEvent* e) override {
    CWnd* owner = OwnerOf(this);
    // Other buttons give 0 and stay with Qt, as they have no message here.
    UINT message = e->button() == Qt::LeftButton    ? WM_LBUTTONDOWN
                   : e->button() == Qt::RightButton ? WM_RBUTTONDOWN
                                                    : 0;
    if (!owner || !message) return Base::mousePressEvent(e);
    QPointer<QWidget> alive(this);
    WindowPrivate::Dispatch(owner, message, MouseKeyFlags(e->buttons(), e->modifiers()),
                            PointParam(e->position().toPoint()), [this, e, message, alive] {
                              if (!alive) return;
                              // The right press takes the focus but skips Base, so the current
                              // selection stays as it was.
                              if (kIsItemView && message == WM_RBUTTONDOWN) {
                                this->setFocus();
                                return;
                              }
                              if constexpr (kIsTree) {
                                if (!TreeTakesPress(e->position().toPoint())) {
                                  this->setFocus();
                                  return;
                                }
                              }
                              Base::mousePressEvent(e);
                            });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    CWnd* owner = OwnerOf(this);
    UINT message = e->button() == Qt::LeftButton    ? WM_LBUTTONUP
                   : e->button() == Qt::RightButton ? WM_RBUTTONUP
                                                    : 0;
    if (!owner || !message) return Base::mouseReleaseEvent(e);
    QPointer<QWidget> alive(this);
    WindowPrivate::Dispatch(owner, message, MouseKeyFlags(e->buttons(), e->modifiers()),
                            PointParam(e->position().toPoint()), [this, e, alive] {
                              if (alive) Base::mouseReleaseEvent(e);
                            });
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    CWnd* owner = OwnerOf(this);
    // Only the left button has a double-click message; the others keep Qt's handling.
    if (!owner || e->button() != Qt::LeftButton) return Base::mouseDoubleClickEvent(e);
    QPointer<QWidget> alive(this);
    WindowPrivate::Dispatch(owner, WM_LBUTTONDBLCLK, MouseKeyFlags(e->buttons(), e->modifiers()),
                            PointParam(e->position().toPoint()), [this, e, alive] {
                              if (alive) Base::mouseDoubleClickEvent(e);
                            });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    CWnd* owner = OwnerOf(this);
    if (!owner) return Base::mouseMoveEvent(e);
    QPointer<QWidget> alive(this);
    WindowPrivate::Dispatch(owner, WM_MOUSEMOVE, MouseKeyFlags(e->buttons(), e->modifiers()),
                            PointParam(e->position().toPoint()), [this, e, alive] {
                              if (alive) Base::mouseMoveEvent(e);
                            });
  }
  void wheelEvent(QWheelEvent* e) override {
    CWnd* owner = OwnerOf(this);
    // A purely horizontal wheel movement has a vertical delta of 0 and goes straight to Qt.
    const int delta = e->angleDelta().y();
    if (!owner || delta == 0) return Base::wheelEvent(e);
    QPointer<QWidget> alive(this);
    // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, which are
    // relative to the widget.
    const QPoint screen = e->globalPosition().toPoint();
    // Key flags go in the low word and the signed delta in the high word: a notch of -120 is
    // stored as 0xFF88.
    WindowPrivate::Dispatch(owner, WM_MOUSEWHEEL,
                            MAKEWPARAM(WORD(MouseKeyFlags(e->buttons(), e->modifiers())),
                                       WORD(int16_t(delta))),
                            PointParam(screen), [this, e, alive] {
                              if (alive) Base::wheelEvent(e);
                            });
  }
  void keyPressEvent(QKeyEvent* e) override {
    CWnd* owner = OwnerOf(this);
    const UINT vk = VirtualKeyFromQt(e->key());
    if (!owner || vk == 0) return Base::keyPressEvent(e);
    QPointer<QWidget> alive(this);
    // The lParam of 1 reaches OnKeyDown as a repeat count of 1 with no flags.
    WindowPrivate::Dispatch(owner, WM_KEYDOWN, vk, 1, [this, e, alive] {
      if (alive) Base::keyPressEvent(e);
    });
  }
  void resizeEvent(QResizeEvent* e) override {
    Base::resizeEvent(e);
    if (CWnd* owner = OwnerOf(this)) {
      // The bars must be placed before ClientSize is read, since it subtracts their current
      // widths. The message is posted, so the handler runs after Qt's resize is over.
      WindowPrivate::LayoutScrollBars(owner);
      const QSize s = WindowPrivate::ClientSize(owner);
      owner->PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(s.width()), WORD(s.height())));
    }
  }
};

// The client area of dialogs and drawing windows: shows the last frame handed to ShowFrame.
class ClientWidget : public Routed<QWidget> {
 public:
  using Routed<QWidget>::Routed;

 protected:
  void paintEvent(QPaintEvent* e) override;
  // Replaces Routed's version: its fallback handles Escape and Enter for dialogs instead of
  // calling QWidget.
  void keyPressEvent(QKeyEvent* e) override;
};

using LineEdit = Routed<QLineEdit>;
using TextEdit = Routed<QPlainTextEdit>;
using PushButton = Routed<QPushButton>;
using CheckBox = Routed<QCheckBox>;
using RadioButton = Routed<QRadioButton>;
using Label = Routed<QLabel>;
using GroupBox = Routed<QGroupBox>;
using ListWidget = Routed<QListWidget>;
using ComboBox = Routed<QComboBox>;
using TreeWidget = Routed<QTreeWidget>;
using Slider = Routed<QSlider>;

}  // namespace mfc::detail

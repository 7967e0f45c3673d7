// CDialog: windows made from registered templates, modal runs and the controls' notifications.
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QMenuBar>
#include <QVBoxLayout>

#include "platform/mfc/automation.h"
#include "platform/mfc/qt_widgets.h"

namespace mfc::detail {

namespace {

// The window of a top-level dialog: a menu bar (hidden while there is no menu) over the client.
class FrameWidget : public QWidget {
 public:
  explicit FrameWidget(QWidget* parent) : QWidget(parent, Qt::Window | Qt::Dialog) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (CWnd* owner = OwnerOf(this)) owner->SendMessage(WM_CLOSE);
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    CWnd* owner = OwnerOf(this);
    if (!owner) return;
    if (isMinimized()) {
      owner->PostMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    } else if (QWidget* client = owner->GetWidget()) {
      owner->PostMessage(WM_SIZE, isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         MAKELPARAM(WORD(client->width()), WORD(client->height())));
    }
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    CWnd* owner = OwnerOf(this);
    if (!owner || !isVisible()) return;
    const QRect g = FrameRect(this);
    CRect rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    owner->SendMessage(WM_MOVING, 0, LPARAM(&rect));
  }
};

CWnd* MakeDefaultControl(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit: return new CEdit;
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: return new CButton;
    case ControlKind::ListBox: return new CListBox;
    case ControlKind::ComboBox: return new CComboBox;
    case ControlKind::Tree: return new CTreeCtrl;
    case ControlKind::Slider: return new CSliderCtrl;
    default: return new CStatic;
  }
}

QWidget* MakeControlWidget(const ControlTemplate& c, QWidget* parent) {
  const QString caption = ToQ(c.caption);
  switch (c.kind) {
    case ControlKind::Static: return new Label(caption, parent);
    case ControlKind::Edit: {
      if (c.style & ES_MULTILINE) {
        auto* edit = new TextEdit(parent);
        edit->setReadOnly(c.style & ES_READONLY);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                         [edit] { WindowPrivate::NotifyCommand(OwnerOf(edit), EN_CHANGE); });
        return edit;
      }
      auto* edit = new LineEdit(parent);
      edit->setReadOnly(c.style & ES_READONLY);
      QObject::connect(edit, &QLineEdit::textChanged, edit,
                       [edit] { WindowPrivate::NotifyCommand(OwnerOf(edit), EN_CHANGE); });
      return edit;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
      auto* button = new PushButton(caption, parent);
      button->setAutoDefault(false);
      button->setDefault(c.kind == ControlKind::DefPushButton);
      QObject::connect(button, &QPushButton::clicked, button,
                       [button] { WindowPrivate::NotifyCommand(OwnerOf(button), BN_CLICKED); });
      return button;
    }
    case ControlKind::CheckBox: {
      auto* box = new CheckBox(caption, parent);
      QObject::connect(box, &QCheckBox::clicked, box,
                       [box] { WindowPrivate::NotifyCommand(OwnerOf(box), BN_CLICKED); });
      return box;
    }
    case ControlKind::RadioButton: {
      auto* radio = new RadioButton(caption, parent);
      QObject::connect(radio, &QRadioButton::clicked, radio, [radio] {
        // An automatic radio button: the clicked one is checked, the rest of its group cleared.
        if (QButtonGroup* group = radio->group()) {
          for (QAbstractButton* other : group->buttons()) other->setChecked(other == radio);
        }
        WindowPrivate::NotifyCommand(OwnerOf(radio), BN_CLICKED);
      });
      return radio;
    }
    case ControlKind::GroupBox: return new GroupBox(caption, parent);
    case ControlKind::ListBox: {
      auto* list = new ListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setProperty("mfcSorted", bool(c.style & LBS_SORT));
      // The selection, not the current row: a click moves the current row before it selects,
      // a key selects before it moves the current row, and GetCurSel reads the selection.
      QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                       [list] { WindowPrivate::NotifyCommand(OwnerOf(list), LBN_SELCHANGE); });
      QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                       [list] { WindowPrivate::NotifyCommand(OwnerOf(list), LBN_DBLCLK); });
      return list;
    }
    case ControlKind::ComboBox: {
      auto* combo = new ComboBox(parent);
      combo->setEditable((c.style & 0x3) == CBS_DROPDOWN);
      combo->setProperty("mfcSorted", bool(c.style & CBS_SORT));
      QObject::connect(combo, &QComboBox::activated, combo,
                       [combo] { WindowPrivate::NotifyCommand(OwnerOf(combo), CBN_SELCHANGE); });
      if (combo->isEditable())
        QObject::connect(combo, &QComboBox::editTextChanged, combo, [combo] {
          WindowPrivate::NotifyCommand(OwnerOf(combo), CBN_EDITCHANGE);
        });
      return combo;
    }
    case ControlKind::Tree: {
      auto* tree = new TreeWidget(parent);
      tree->setHeaderHidden(true);
      tree->setColumnCount(1);
      tree->setSelectionMode(QAbstractItemView::SingleSelection);
      // The selected item is the current item while it is selected (GetSelectedItem): Qt can make
      // an item current without selecting it (the view taking the focus) and select the current
      // item later (a click on it). The notice follows that item, whichever signal moved it.
      const auto selectionMoved = [tree](QTreeWidgetItem* before) {
        QTreeWidgetItem* current = tree->currentItem();
        QTreeWidgetItem* now = current && current->isSelected() ? current : nullptr;
        const quintptr last = tree->property("mfcSelectedItem").value<quintptr>();
        tree->setProperty("mfcSelectedItem", QVariant::fromValue(quintptr(now)));
        CWnd* owner = OwnerOf(tree);
        WindowPrivate* d = WindowPrivate::Of(owner);
        if (!d || d->codeChange > 0 || last == quintptr(now)) return;
        NMTREEVIEW notice;
        notice.hdr.code = TVN_SELCHANGED;
        notice.itemOld.hItem = reinterpret_cast<HTREEITEM>(before);
        notice.itemNew.hItem = reinterpret_cast<HTREEITEM>(now);
        if (before) notice.itemOld.lParam = LPARAM(before->data(0, Qt::UserRole).toULongLong());
        if (now) notice.itemNew.lParam = LPARAM(now->data(0, Qt::UserRole).toULongLong());
        WindowPrivate::NotifyParent(owner, &notice.hdr);
      };
      QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                       [selectionMoved](QTreeWidgetItem*, QTreeWidgetItem* before) {
                         selectionMoved(before);
                       });
      QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree,
                       [selectionMoved] { selectionMoved(nullptr); });
      return tree;
    }
    case ControlKind::Slider: {
      auto* slider = new Slider((c.style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
      QObject::connect(slider, &QSlider::valueChanged, slider, [slider] {
        NMCUSTOMDRAW notice;
        notice.hdr.code = NM_CUSTOMDRAW;
        WindowPrivate::NotifyParent(OwnerOf(slider), &notice.hdr);
      });
      return slider;
    }
    case ControlKind::Frame: return new ClientWidget(parent);
  }
  return new Label(caption, parent);
}

}  // namespace

void WindowPrivate::FocusFirstTabStop(CWnd* dialog) {
  QWidget* client = dialog->GetWidget();
  if (!client) return;
  // The dialog's controls in tab order: the chain from the client's next focus widget.
  for (QWidget* w = client->nextInFocusChain(); w && w != client; w = w->nextInFocusChain()) {
    if (!client->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (!w->isEnabled() || !w->isVisibleTo(client)) continue;
    w->setFocus(Qt::TabFocusReason);
    return;
  }
}

void WindowPrivate::SendShowNotices(CWnd* dialog) {
  QWidget* client = dialog->GetWidget();
  if (!client) return;
  for (QSlider* slider : client->findChildren<QSlider*>()) {
    CWnd* owner = OwnerOf(slider);
    if (!owner || owner->GetParent() != dialog) continue;
    NMCUSTOMDRAW notice;
    notice.hdr.code = NM_CUSTOMDRAW;
    NotifyParent(owner, &notice.hdr);
  }
}

}  // namespace mfc::detail

using mfc::detail::WindowPrivate;

CDialog::CDialog(UINT templateId, CWnd* parent) : templateId_(templateId), requestedParent_(parent) {}

CDialog::~CDialog() {
  // Controls first: they point into the dialog's widgets, and the widgets (which still send
  // focus changes while the window goes) no longer point at them.
  for (auto& [id, control] : ownedControls_) {
    if (control->d_->widget) mfc::detail::SetOwner(control->d_->widget, nullptr);
    control->d_->widget = nullptr;
  }
  ownedControls_.clear();
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  const DialogTemplate* tpl = mfc::FindDialogTemplate(templateId);
  if (!tpl || d_->widget) return FALSE;
  templateId_ = templateId;
  if (parent) requestedParent_ = parent;
  QWidget* parentWidget = requestedParent_ ? requestedParent_->GetWidget() : nullptr;

  int baseX = 1, baseY = 1;
  mfc::detail::DialogBaseUnits(tpl->fontName, tpl->pointSize, &baseX, &baseY);
  auto toX = [baseX](int units) { return units * baseX / 4; };
  auto toY = [baseY](int units) { return units * baseY / 8; };

  QWidget* client = nullptr;
  if (tpl->child) {
    client = new mfc::detail::ClientWidget(parentWidget);
    client->resize(toX(tpl->cx), toY(tpl->cy));
    client->hide();
  } else {
    auto* frame = new mfc::detail::FrameWidget(parentWidget ? parentWidget->window() : nullptr);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(frame);
    bar->setNativeMenuBar(false);
    bar->hide();
    layout->addWidget(bar);
    client = new mfc::detail::ClientWidget(frame);
    client->setMinimumSize(tpl->resizable ? QSize(1, 1) : QSize(toX(tpl->cx), toY(tpl->cy)));
    layout->addWidget(client, 1);
    frame->setWindowTitle(mfc::detail::ToQ(tpl->caption));
    frame->resize(toX(tpl->cx), toY(tpl->cy));
    client->resize(toX(tpl->cx), toY(tpl->cy));
    frame->setFont(mfc::detail::DialogFont(tpl->fontName, tpl->pointSize));
    d_->frame = frame;
    d_->menuBar = bar;
    mfc::detail::SetOwner(frame, this);
  }
  client->setFont(mfc::detail::DialogFont(tpl->fontName, tpl->pointSize));
  client->setFocusPolicy(Qt::StrongFocus);
  d_->ownsWidget = true;
  d_->childDialog = tpl->child;
  WindowPrivate::Bind(this, client, requestedParent_, 0, ControlKind::Frame, 0);
  if (tpl->child) controlId_ = int(templateId);

  // Radio buttons that follow one another in the template form one group: a click checks one
  // of them and clears only the others of its run, not every radio button of the dialog.
  QButtonGroup* radioRun = nullptr;
  QWidget* previousStop = nullptr;
  for (const ControlTemplate& c : tpl->controls) {
    QWidget* widget = mfc::detail::MakeControlWidget(c, client);
    if (c.kind == ControlKind::RadioButton) {
      if (!radioRun) {
        // Not exclusive, so that code may clear every button of the group as CheckDlgButton can.
        radioRun = new QButtonGroup(client);
        radioRun->setExclusive(false);
      }
      radioRun->addButton(static_cast<QAbstractButton*>(widget));
    } else {
      radioRun = nullptr;
    }
    // A combo box's template height includes its drop-down list; closed it is one line high.
    // Corners map to pixels (as the system maps a template rectangle), so controls that share an
    // edge in dialog units share it in pixels.
    const int height =
        c.kind == ControlKind::ComboBox ? widget->sizeHint().height() : toY(c.y + c.cy) - toY(c.y);
    widget->setGeometry(toX(c.x), toY(c.y), toX(c.x + c.cx) - toX(c.x), height);
    if (c.style & WS_DISABLED) widget->setEnabled(false);
    // Tab visits the tab stops in template order; a click still focuses the other controls.
    if (widget->focusPolicy() != Qt::NoFocus) {
      if (c.style & WS_TABSTOP) {
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previousStop) QWidget::setTabOrder(previousStop, widget);
        previousStop = widget;
      } else {
        widget->setFocusPolicy(Qt::ClickFocus);
      }
    }
    std::unique_ptr<CWnd> control(mfc::detail::MakeDefaultControl(c.kind));
    WindowPrivate::Bind(control.get(), widget, this, c.id, c.kind, c.style);
    ownedControls_.emplace(c.id, std::move(control));
  }
  // Tab cycles through the controls: the dialog's own area takes the focus only by a click.
  if (previousStop) client->setFocusPolicy(Qt::ClickFocus);
  d_->focusFirstStop = OnInitDialog() != FALSE;
  return TRUE;
}

intptr_t CDialog::DoModal() {
  if (mfc::TestResponder* responder = mfc::TestResponder::Current()) {
    std::function<void(CDialog&)> script;
    if (!responder->TakeDialogScript(templateId_, &script)) {
      responder->Fail("DoModal of dialog " + std::to_string(templateId_) + " has no script");
      return -1;
    }
    if (!Create(templateId_, requestedParent_)) {
      responder->Fail("dialog " + std::to_string(templateId_) + " has no template");
      return -1;
    }
    modalRunning_ = true;
    modalResult_ = -1;
    ++mfc::detail::ModalDepth();
    ShowWindow(SW_SHOW);
    script(*this);
    --mfc::detail::ModalDepth();
    if (modalRunning_) {
      responder->Fail("the script of dialog " + std::to_string(templateId_) + " did not end it");
      EndDialog(-1);
    }
    DestroyWindow();
    return modalResult_;
  }
  if (!Create(templateId_, requestedParent_)) return -1;
  QEventLoop loop;
  modalRunning_ = true;
  modalResult_ = -1;
  d_->quitModal = [&loop] { loop.quit(); };
  // The first modal run is the program's loop: the windows it owns stay usable.
  if (mfc::detail::ModalDepth() > 0 && d_->frame) d_->frame->setWindowModality(Qt::ApplicationModal);
  ++mfc::detail::ModalDepth();
  ShowWindow(SW_SHOW);
  if (modalRunning_) loop.exec();
  --mfc::detail::ModalDepth();
  d_->quitModal = nullptr;
  DestroyWindow();
  return modalResult_;
}

void CDialog::EndDialog(int result) {
  modalResult_ = result;
  const bool wasRunning = modalRunning_;
  modalRunning_ = false;
  ShowWindow(SW_HIDE);
  if (wasRunning && d_->quitModal) d_->quitModal();
}

void CDialog::SetDlgItemText(int id, const std::wstring& text) {
  if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::wstring CDialog::GetDlgItemText(int id) const {
  CWnd* item = GetDlgItem(id);
  return item ? item->GetWindowText() : L"";
}

void CDialog::CheckDlgButton(int id, UINT check) {
  if (auto* button = dynamic_cast<CButton*>(GetDlgItem(id))) button->SetCheck(int(check));
}

UINT CDialog::IsDlgButtonChecked(int id) const {
  auto* button = dynamic_cast<CButton*>(GetDlgItem(id));
  return button ? UINT(button->GetCheck()) : 0;
}

CRect CDialog::MapDialogRect(const CRect& units) const {
  const DialogTemplate* tpl = mfc::FindDialogTemplate(templateId_);
  int baseX = 1, baseY = 1;
  mfc::detail::DialogBaseUnits(tpl ? tpl->fontName : L"", tpl ? tpl->pointSize : 9, &baseX, &baseY);
  return CRect(units.left * baseX / 4, units.top * baseY / 8, units.right * baseX / 4,
               units.bottom * baseY / 8);
}

BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  const UINT id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED && id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  // What a child dialog does not handle belongs to its parent (menus and buttons of its owner).
  if (d_->childDialog && GetParent()) return BOOL(GetParent()->SendMessage(WM_COMMAND, wParam, lParam));
  return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CWnd::WindowProc(message, wParam, lParam);
}

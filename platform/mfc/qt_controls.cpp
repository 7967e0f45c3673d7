// The standard controls over their Qt widgets. Changes made by code send no selection notices.
#include "platform/mfc/qt_widgets.h"

using mfc::detail::FromQ;
using mfc::detail::ToQ;
using mfc::detail::WindowPrivate;

namespace {

// Marks a change made by code for the duration of a call.
class CodeChange {
 public:
  // A null result from Of is accepted, and both ends then do nothing. The mark is a counter rather
  // than a flag, so when marked calls nest it stays above zero until the outermost one returns.
  explicit CodeChange(CWnd* wnd) : d_(WindowPrivate::Of(wnd)) {
    if (d_) ++d_->codeChange;
  }
  // Runs on every way out of the marking method, early returns included, so the count cannot stay
  // raised. It uses the pointer taken at construction, so the window's private state must outlive
  // the call.
  ~CodeChange() {
    if (d_) --d_->codeChange;
  }

 private:
  WindowPrivate* d_;
};

// These casts give null when the window has no widget or one of another kind. Callers test for
// that and answer with their error value.
QListWidget* ListOf(const CWnd* wnd) { return qobject_cast<QListWidget*>(wnd->GetWidget()); }
QComboBox* ComboOf(const CWnd* wnd) { return qobject_cast<QComboBox*>(wnd->GetWidget()); }
QTreeWidget* TreeOf(const CWnd* wnd) { return qobject_cast<QTreeWidget*>(wnd->GetWidget()); }
QSlider* SliderOf(const CWnd* wnd) { return qobject_cast<QSlider*>(wnd->GetWidget()); }

// A tree handle is the item's own address, with no table behind it. It is good only as long as the
// item lives, and the TVI_ constants must be sorted out before this cast.
QTreeWidgetItem* ItemOf(HTREEITEM item) { return reinterpret_cast<QTreeWidgetItem*>(item); }
HTREEITEM HandleOf(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }

// These constants are commands or positions, not addresses of items, so passing one to ItemOf and
// using the result would read memory that is no item.
bool IsSpecial(HTREEITEM item) {
  return item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST || item == TVI_SORT;
}

// Where a sorted list takes a new text: after every text that does not order after it.
template <class TextAt>
int SortedPosition(int count, const QString& text, TextAt textAt) {
  // Binary search over the half-open range low..high; the texts must already be in CompareFolded
  // order. With a, b, b, c and a new b: mid 2 is b, so low becomes 3; mid 3 is c, so high becomes
  // 3; the answer is 3, behind the equal texts. An empty list gives 0.
  int low = 0, high = count;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (mfc::detail::CompareFolded(textAt(mid), text) <= 0) low = mid + 1;
    else high = mid;
  }
  return low;
}

}  // namespace

// --- buttons and edits --------------------------------------------------------------------------

int CButton::GetCheck() const {
  auto* button = qobject_cast<QAbstractButton*>(GetWidget());
  return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Any value but BST_CHECKED clears the button. The controls' BN_CLICKED handlers hang on Qt's
// clicked signal, which setChecked does not emit. Clearing the rest of a radio group happens in
// that handler too, so checking a radio button here leaves the others of its run as they are.
void CButton::SetCheck(int check) {
  if (auto* button = qobject_cast<QAbstractButton*>(GetWidget())) {
    CodeChange change(this);
    button->setChecked(check == BST_CHECKED);
  }
}

// On failure the caller's size is left untouched.
BOOL CButton::GetIdealSize(CSize* size) const {
  auto* button = qobject_cast<QAbstractButton*>(GetWidget());
  if (!button || !size) return FALSE;
  const QSize hint = button->sizeHint();
  size->cx = hint.width();
  size->cy = hint.height();
  return TRUE;
}

// An edit control is a line edit or, with ES_MULTILINE, a plain text edit, two unrelated Qt
// classes. Both are tried and at most one cast succeeds.
void CEdit::SetReadOnly(BOOL readOnly) {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) line->setReadOnly(readOnly);
  if (auto* text = qobject_cast<QPlainTextEdit*>(GetWidget())) text->setReadOnly(readOnly);
}

// --- list box -----------------------------------------------------------------------------------

bool CListBox::IsSorted() const {
  // The property is set from LBS_SORT when the widget is made. Order comes only from where
  // AddString puts a text.
  QListWidget* list = ListOf(this);
  return list && list->property("mfcSorted").toBool();
}

// Returns the row the text landed on. In a sorted list that need not be the last one, so callers
// that attach data must use this result.
int CListBox::AddString(const std::wstring& text) {
  QListWidget* list = ListOf(this);
  if (!list) return LB_ERR;
  CodeChange change(this);
  const QString q = ToQ(text);
  int row = list->count();
  if (IsSorted()) row = SortedPosition(list->count(), q, [list](int i) { return list->item(i)->text(); });
  list->insertItem(row, q);
  return row;
}

// A negative index appends, as does one equal to the count. The sort property is not consulted: a
// text put out of order here breaks the order that the search in AddString relies on.
int CListBox::InsertString(int index, const std::wstring& text) {
  QListWidget* list = ListOf(this);
  if (!list || index > list->count()) return LB_ERR;
  CodeChange change(this);
  const int row = index < 0 ? list->count() : index;
  list->insertItem(row, ToQ(text));
  return row;
}

int CListBox::DeleteString(int index) {
  QListWidget* list = ListOf(this);
  if (!list || index < 0 || index >= list->count()) return LB_ERR;
  CodeChange change(this);
  // takeItem removes the row and hands its ownership to the caller, so the item has to be deleted
  // here. The result is the number of rows left: deleting one of three returns 2.
  delete list->takeItem(index);
  return list->count();
}

void CListBox::ResetContent() {
  if (QListWidget* list = ListOf(this)) {
    CodeChange change(this);
    list->clear();
  }
}

int CListBox::GetCount() const {
  QListWidget* list = ListOf(this);
  return list ? list->count() : 0;
}

// Returns the length of the text, so 0 means an empty row and not a failure. On LB_ERR the
// caller's string is left unchanged.
int CListBox::GetText(int index, std::wstring& text) const {
  QListWidget* list = ListOf(this);
  if (!list || index < 0 || index >= list->count()) return LB_ERR;
  text = FromQ(list->item(index)->text());
  return int(text.size());
}

std::wstring CListBox::GetTextAt(int index) const {
  std::wstring text;
  // The result can be ignored because GetText does not touch the string when it fails: a bad index
  // gives the empty string.
  GetText(index, text);
  return text;
}

int CListBox::GetCurSel() const {
  QListWidget* list = ListOf(this);
  if (!list) return LB_ERR;
  // The selected item (one at most): the one the user clicked or moved to by key, also while
  // its selection is being notified and the current row has not caught up.
  const QModelIndexList selected = list->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? LB_ERR : selected.first().row();
}

int CListBox::SetCurSel(int index) {
  QListWidget* list = ListOf(this);
  if (!list) return LB_ERR;
  CodeChange change(this);
  // Every index out of range clears the selection, but the results differ: a negative one is a
  // request to clear and returns 0, one past the end returns LB_ERR.
  if (index < 0 || index >= list->count()) {
    // Both steps are needed, since the current row and the selection are separate states in Qt and
    // GetCurSel reads the selection.
    list->setCurrentRow(-1);
    list->clearSelection();
    return index < 0 ? 0 : LB_ERR;
  }
  list->setCurrentRow(index);
  list->scrollToItem(list->item(index));
  return index;
}

int CListBox::FindString(int startAfter, const std::wstring& prefix) const {
  QListWidget* list = ListOf(this);
  if (!list) return LB_ERR;
  // The false asks for a match on the beginning of the text; FindStringExact passes true for the
  // whole text.
  return mfc::detail::FindFolded(list->count(), startAfter, ToQ(prefix), false,
                                 [list](int i) { return list->item(i)->text(); });
}

int CListBox::FindStringExact(int startAfter, const std::wstring& text) const {
  QListWidget* list = ListOf(this);
  if (!list) return LB_ERR;
  return mfc::detail::FindFolded(list->count(), startAfter, ToQ(text), true,
                                 [list](int i) { return list->item(i)->text(); });
}

int CListBox::SetItemData(int index, uintptr_t data) {
  QListWidget* list = ListOf(this);
  if (!list || index < 0 || index >= list->count()) return LB_ERR;
  // The value is kept as a 64-bit number under Qt::UserRole, and GetItemData must read the same
  // role and type.
  list->item(index)->setData(Qt::UserRole, QVariant::fromValue(qulonglong(data)));
  return 0;
}

uintptr_t CListBox::GetItemData(int index) const {
  QListWidget* list = ListOf(this);
  if (!list || index < 0 || index >= list->count()) return uintptr_t(LB_ERR);
  // A row that was never given data holds an invalid variant, which converts to 0.
  return uintptr_t(list->item(index)->data(Qt::UserRole).toULongLong());
}

int CListBox::GetItemRect(int index, CRect* rect) const {
  QListWidget* list = ListOf(this);
  if (!list || !rect || index < 0 || index >= list->count()) return LB_ERR;
  // QRect::right() is the last pixel inside, while a CRect's right edge lies one past it, so the
  // corners are built from width and height. Left 10 and width 50 give right 60, where r.right()
  // would give 59.
  const QRect r = list->visualItemRect(list->item(index));
  *rect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
  return 0;
}

// --- combo box ----------------------------------------------------------------------------------

int CComboBox::AddString(const std::wstring& text) {
  QComboBox* combo = ComboOf(this);
  if (!combo) return CB_ERR;
  CodeChange change(this);
  const QString q = ToQ(text);
  int row = combo->count();
  if (combo->property("mfcSorted").toBool())
    row = SortedPosition(combo->count(), q, [combo](int i) { return combo->itemText(i); });
  // Text and choice are noted before the insertion because Qt makes the first entry added to an
  // empty combo box current, which also overwrites the edit field.
  const QString keep = combo->currentText();
  const bool noneChosen = combo->currentIndex() < 0;
  combo->insertItem(row, q);
  // Adding an entry chooses nothing: a list without a choice keeps having none.
  if (noneChosen) combo->setCurrentIndex(-1);
  // Must come after the index is restored: setting the index to -1 clears the edit field, and what
  // the user typed would be lost.
  if (combo->isEditable()) combo->setEditText(keep);
  return row;
}

int CComboBox::InsertString(int index, const std::wstring& text) {
  QComboBox* combo = ComboOf(this);
  if (!combo || index > combo->count()) return CB_ERR;
  CodeChange change(this);
  const int row = index < 0 ? combo->count() : index;
  // The same save and restore as in AddString, in the same order.
  const bool noneChosen = combo->currentIndex() < 0;
  const QString keep = combo->currentText();
  combo->insertItem(row, ToQ(text));
  if (noneChosen) combo->setCurrentIndex(-1);
  if (combo->isEditable()) combo->setEditText(keep);
  return row;
}

int CComboBox::DeleteString(int index) {
  QComboBox* combo = ComboOf(this);
  if (!combo || index < 0 || index >= combo->count()) return CB_ERR;
  CodeChange change(this);
  combo->removeItem(index);
  return combo->count();
}

void CComboBox::ResetContent() {
  if (QComboBox* combo = ComboOf(this)) {
    CodeChange change(this);
    combo->clear();
  }
}

int CComboBox::GetCount() const {
  QComboBox* combo = ComboOf(this);
  return combo ? combo->count() : 0;
}

// Unlike CListBox::GetText, this always assigns the string: a bad index empties it.
void CComboBox::GetLBText(int index, std::wstring& text) const {
  QComboBox* combo = ComboOf(this);
  text = combo && index >= 0 && index < combo->count() ? FromQ(combo->itemText(index)) : L"";
}

int CComboBox::GetCurSel() const {
  QComboBox* combo = ComboOf(this);
  // Qt's own value for no choice is -1, the same as CB_ERR, so it passes through unchanged.
  return combo ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  QComboBox* combo = ComboOf(this);
  if (!combo) return CB_ERR;
  CodeChange change(this);
  // Clearing with -1 also returns CB_ERR, so that result does not by itself mean the call had no
  // effect.
  if (index < 0 || index >= combo->count()) {
    combo->setCurrentIndex(-1);
    return CB_ERR;
  }
  combo->setCurrentIndex(index);
  return index;
}

int CComboBox::FindString(int startAfter, const std::wstring& prefix) const {
  QComboBox* combo = ComboOf(this);
  if (!combo) return CB_ERR;
  return mfc::detail::FindFolded(combo->count(), startAfter, ToQ(prefix), false,
                                 [combo](int i) { return combo->itemText(i); });
}

int CComboBox::FindStringExact(int startAfter, const std::wstring& text) const {
  QComboBox* combo = ComboOf(this);
  if (!combo) return CB_ERR;
  return mfc::detail::FindFolded(combo->count(), startAfter, ToQ(text), true,
                                 [combo](int i) { return combo->itemText(i); });
}

int CComboBox::SetItemData(int index, uintptr_t data) {
  QComboBox* combo = ComboOf(this);
  if (!combo || index < 0 || index >= combo->count()) return CB_ERR;
  // No role is named, so Qt::UserRole applies by default, both here and in GetItemData.
  combo->setItemData(index, QVariant::fromValue(qulonglong(data)));
  return 0;
}

uintptr_t CComboBox::GetItemData(int index) const {
  QComboBox* combo = ComboOf(this);
  if (!combo || index < 0 || index >= combo->count()) return uintptr_t(CB_ERR);
  return uintptr_t(combo->itemData(index).toULongLong());
}

// --- tree ---------------------------------------------------------------------------------------

HTREEITEM CTreeCtrl::InsertItem(const std::wstring& text, HTREEITEM parent, HTREEITEM after) {
  QTreeWidget* tree = TreeOf(this);
  if (!tree) return nullptr;
  CodeChange change(this);
  QTreeWidgetItem* parentItem =
      (parent == nullptr || parent == TVI_ROOT) ? tree->invisibleRootItem() : ItemOf(parent);
  auto* item = new QTreeWidgetItem(QStringList(ToQ(text)));
  // Appending is the default. It stays in force for a null handle, for TVI_LAST and for an item
  // that is not a child of this parent.
  int position = parentItem->childCount();
  if (after == TVI_FIRST) {
    position = 0;
  } else if (after == TVI_SORT) {
    // Compares only with the direct children of this parent, which must already be in order.
    position = SortedPosition(parentItem->childCount(), item->text(0),
                              [parentItem](int i) { return parentItem->child(i)->text(0); });
  } else if (after && !IsSpecial(after)) {
    const int index = parentItem->indexOfChild(ItemOf(after));
    if (index >= 0) position = index + 1;
  }
  parentItem->insertChild(position, item);
  return HandleOf(item);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
  QTreeWidget* tree = TreeOf(this);
  // TVI_ROOT stands for the whole tree and empties it; null and the other constants delete
  // nothing.
  if (!tree || !item || IsSpecial(item)) return item == TVI_ROOT ? DeleteAllItems() : FALSE;
  CodeChange change(this);
  // Deleting a QTreeWidgetItem takes it out of its tree and deletes its children as well, so the
  // handles of the whole branch end here.
  delete ItemOf(item);
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  QTreeWidget* tree = TreeOf(this);
  if (!tree) return FALSE;
  CodeChange change(this);
  tree->clear();
  return TRUE;
}

std::wstring CTreeCtrl::GetItemText(HTREEITEM item) const {
  return item && !IsSpecial(item) ? FromQ(ItemOf(item)->text(0)) : L"";
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const std::wstring& text) {
  if (!item || IsSpecial(item)) return FALSE;
  ItemOf(item)->setText(0, ToQ(text));
  return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, uintptr_t data) {
  if (!item || IsSpecial(item)) return FALSE;
  // The selection handler made with the widget reads this same role to fill lParam in
  // TVN_SELCHANGED, so the role must stay the same in both places.
  ItemOf(item)->setData(0, Qt::UserRole, QVariant::fromValue(qulonglong(data)));
  return TRUE;
}

uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
  if (!item || IsSpecial(item)) return 0;
  return uintptr_t(ItemOf(item)->data(0, Qt::UserRole).toULongLong());
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
  QTreeWidget* tree = TreeOf(this);
  if (!tree) return nullptr;
  QTreeWidgetItem* item = tree->currentItem();
  // The selection handler applies the same test of current and selected; the two must stay alike,
  // or the notices would disagree with this answer.
  return item && item->isSelected() ? HandleOf(item) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  QTreeWidget* tree = TreeOf(this);
  if (!tree) return FALSE;
  CodeChange change(this);
  if (!item || IsSpecial(item)) {
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    return TRUE;
  }
  tree->setCurrentItem(ItemOf(item));
  return TRUE;
}

// The same steps as SelectItem but without the CodeChange mark, so the tree's selection handler
// sends TVN_SELCHANGED as for a click. Selecting the item that is already selected sends nothing,
// since the handler compares it with the last one.
BOOL CTreeCtrl::SelectItemAsUser(HTREEITEM item) {
  QTreeWidget* tree = TreeOf(this);
  if (!tree) return FALSE;
  if (!item || IsSpecial(item)) {
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    return TRUE;
  }
  tree->setCurrentItem(ItemOf(item));
  return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  QTreeWidget* tree = TreeOf(this);
  return tree && tree->topLevelItemCount() > 0 ? HandleOf(tree->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  QTreeWidget* tree = TreeOf(this);
  if (!tree) return nullptr;
  // Null and TVI_ROOT both mean the invisible root, so the answer is then the first top-level
  // item.
  QTreeWidgetItem* parent = (!item || item == TVI_ROOT) ? tree->invisibleRootItem() : ItemOf(item);
  return parent->childCount() > 0 ? HandleOf(parent->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  QTreeWidget* tree = TreeOf(this);
  if (!tree || !item || IsSpecial(item)) return nullptr;
  QTreeWidgetItem* self = ItemOf(item);
  // Qt reports no parent for a top-level item, so its siblings are looked up under the invisible
  // root.
  QTreeWidgetItem* parent = self->parent() ? self->parent() : tree->invisibleRootItem();
  const int index = parent->indexOfChild(self);
  return index >= 0 && index + 1 < parent->childCount() ? HandleOf(parent->child(index + 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
  if (!item || IsSpecial(item)) return nullptr;
  // A top-level item gives null, not TVI_ROOT.
  return HandleOf(ItemOf(item)->parent());
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  if (!item || IsSpecial(item)) return FALSE;
  return ItemOf(item)->childCount() > 0;
}

UINT CTreeCtrl::GetCount() const {
  QTreeWidget* tree = TreeOf(this);
  if (!tree) return 0;
  UINT count = 0;
  // Walks the whole tree at every depth, including items under collapsed parents, so the cost
  // grows with its size.
  for (QTreeWidgetItemIterator it(tree); *it; ++it) ++count;
  return count;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  if (!item || IsSpecial(item)) return FALSE;
  ItemOf(item)->setExpanded(code == TVE_EXPAND);
  return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
  QTreeWidget* tree = TreeOf(this);
  if (!tree || !item || IsSpecial(item)) return FALSE;
  tree->scrollToItem(ItemOf(item));
  return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, CRect* rect, BOOL textOnly) const {
  QTreeWidget* tree = TreeOf(this);
  if (!tree || !rect || !item || IsSpecial(item)) return FALSE;
  QTreeWidgetItem* self = ItemOf(item);
  QRect r = tree->visualItemRect(self);
  // An item that is not laid out, such as one under a collapsed parent, has no valid rectangle;
  // the caller's rect then stays unchanged.
  if (!r.isValid()) return FALSE;
  if (textOnly) {
    // The label: the text with the view's focus margin on each side, after any icon.
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    int left = r.left();
    if (!self->icon(0).isNull()) left += tree->iconSize().width() + margin;
    // With left 20, a margin of 3 and a text 50 wide, the label spans 20 to 76. An icon 16 wide
    // first moves left to 39, and the label spans 39 to 95.
    const int width = tree->fontMetrics().horizontalAdvance(self->text(0)) + 2 * margin;
    r = QRect(left, r.top(), width, r.height());
  }
  *rect = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
  return TRUE;
}

// The point is in the coordinates of the tree's viewport, like the rectangles of GetItemRect. The
// flags pointer may be null. Where no row lies at that height the result is null with
// TVHT_NOWHERE.
HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
  QTreeWidget* tree = TreeOf(this);
  UINT where = TVHT_NOWHERE;
  HTREEITEM hit = nullptr;
  if (tree) {
    if (QTreeWidgetItem* item = tree->itemAt(QPoint(point.x, point.y))) {
      hit = HandleOf(item);
      CRect row, label;
      GetItemRect(hit, &row, FALSE);
      // The order of the tests below matters. With a row from 20 and a label from 39 to 95, x 25
      // misses the label and counts as icon, 50 is on the label and 100 is to the right.
      GetItemRect(hit, &label, TRUE);
      if (point.x < row.left) where = TVHT_ONITEMINDENT;
      else if (label.PtInRect(point)) where = TVHT_ONITEMLABEL;
      else if (point.x < label.left) where = TVHT_ONITEMICON;
      else where = TVHT_ONITEMRIGHT;
    } else {
      // Left of the first column the row still belongs to an item (its indentation).
      if (QTreeWidgetItem* item = tree->itemAt(QPoint(tree->viewport()->width() - 1, point.y))) {
        // The item came from a second probe at the last pixel column of the viewport, at the same
        // height.
        hit = HandleOf(item);
        where = TVHT_ONITEMINDENT;
      }
    }
  }
  if (flags) *flags = where;
  return hit;
}

// --- slider -------------------------------------------------------------------------------------

void CSliderCtrl::SetRange(int minPos, int maxPos, BOOL) {
  // Qt pulls the position into the new range: at 80, a range of 0 to 50 moves it to 50. Such a
  // move raises valueChanged, whose handler issues NM_CUSTOMDRAW.
  if (QSlider* slider = SliderOf(this)) slider->setRange(minPos, maxPos);
}

int CSliderCtrl::GetRangeMin() const {
  QSlider* slider = SliderOf(this);
  return slider ? slider->minimum() : 0;
}

int CSliderCtrl::GetRangeMax() const {
  QSlider* slider = SliderOf(this);
  return slider ? slider->maximum() : 0;
}

void CSliderCtrl::SetPos(int pos) {
  // Qt limits the position to the range, so 120 in a range of 0 to 100 becomes 100. Setting the
  // present position again raises no valueChanged.
  if (QSlider* slider = SliderOf(this)) slider->setValue(pos);
}

int CSliderCtrl::GetPos() const {
  QSlider* slider = SliderOf(this);
  return slider ? slider->value() : 0;
}

void CSliderCtrl::SetPageSize(int size) {
  // The page step is the distance for the Page Up and Page Down keys, the single step set by
  // SetLineSize the one for the arrow keys.
  if (QSlider* slider = SliderOf(this)) slider->setPageStep(size);
}

void CSliderCtrl::SetLineSize(int size) {
  if (QSlider* slider = SliderOf(this)) slider->setSingleStep(size);
}

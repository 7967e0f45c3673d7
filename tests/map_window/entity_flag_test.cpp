/*
 * Runs a check box dialog for the load flags of an entity, then the function that stores changed
 * flags in a map layer. The first test scripts the modal dialog, since DoModal returns only after
 * the script has clicked a closing button, and checks both ways out. The second calls the storing
 * function directly and checks when an undo step appears and how much one step restores.
 */
#include <gtest/gtest.h>

#include <array>

#include "editor/map/entity_flag_dialog.h"
#include "platform/mfc/automation.h"
#include "tests/mfc/qt_environment.h"

namespace {

using Flags = std::array<bool, kEntityLoadFlagCount>;

// Writes through Entities() directly, which records no undo step, so undoOrder starts empty for
// the test that counts steps.
MyMapLayer LayerWithEntity(const Flags& flags) {
  MyMapLayer layer;
  EntityLoad entity;
  entity.name = L"door";
  for (size_t i = 0; i < flags.size(); ++i) entity.flags[i] = flags[i];
  layer.Entities()[0] = entity;
  return layer;
}

}  // namespace

TEST(EntityFlagDialog, ShowsAndReturnsTheFlagsInOrder) {
  RegisterEntityFlagTemplate();
  Flags given = {};
  given[kFlagTCheck] = given[kFlagD1Hide] = given[kFlagLr] = true;

  struct Case {
    bool confirm;
    Flags expected;
  };
  Flags toggled = given;
  toggled[kFlagSimpAni] = true;
  toggled[kFlagTCheck] = false;
  const Case cases[] = {{true, toggled}, {false, given}};
  for (const Case& c : cases) {
    mfc::TestResponder responder;
    responder.onFailure = [](const std::string& what) { ADD_FAILURE() << "unscripted: " << what; };
    Flags shown = {};
    responder.ScriptDialog(kEntityFlagDialogId, [&](CDialog& d) {
      EXPECT_EQ(d.GetWindowText(), L"实体选项设置");
      // Read before the clicks below, so it holds what the dialog showed for the flags it was
      // given.
      for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = d.IsDlgButtonChecked(CEntityFlag::kCheckIds[i]) == BST_CHECKED;
      mfc::ClickButton(*d.GetDlgItem(CEntityFlag::kCheckIds[kFlagSimpAni]));
      mfc::ClickButton(*d.GetDlgItem(CEntityFlag::kCheckIds[kFlagTCheck]));
      mfc::ClickButton(*d.GetDlgItem(c.confirm ? IDOK : IDCANCEL));
    });
    CEntityFlag dialog;
    dialog.flags = given;
    EXPECT_EQ(dialog.DoModal(), c.confirm ? IDOK : IDCANCEL);
    EXPECT_EQ(shown, given);
    // Cancel has to leave the member as given although two boxes were already toggled.
    EXPECT_EQ(dialog.flags, c.expected);
  }
}

TEST(EntityFlagDialog, OnlyAChangeTakesOneUndoStep) {
  Flags before = {};
  before[kFlagSave] = true;
  MyMapLayer layer = LayerWithEntity(before);
  EntityLoad other;
  other.name = L"lamp";
  other.x = 4;
  layer.Entities()[1] = other;

  EXPECT_FALSE(ApplyEntityFlags(layer, 0, before));
  EXPECT_FALSE(ApplyEntityFlags(layer, 7, before));  // no such entity
  EXPECT_TRUE(layer.dataSet.undoOrder.empty());

  Flags after = before;
  after[kFlagSimpAni] = true;
  EXPECT_TRUE(ApplyEntityFlags(layer, 0, after));
  EXPECT_EQ(layer.dataSet.undoOrder.size(), 1u);
  EXPECT_EQ(layer.Entities().at(0).flags[kFlagSimpAni], 1);
  EXPECT_EQ(layer.Entities().at(0).flags[kFlagSave], 1);
  EXPECT_FALSE(layer.dataSet.stepOpen);

  layer.Entities().erase(1);  // a later edit of the same part is undone with the flags' step
  layer.dataSet.Undo();
  // The undo goes back to the state before the flags were applied, so the lamp erased afterwards
  // returns too. ASSERT stops here if it does not, as at(1) would throw.
  ASSERT_EQ(layer.Entities().size(), 2u);
  EXPECT_EQ(layer.Entities().at(0).flags[kFlagSimpAni], 0);
  EXPECT_EQ(layer.Entities().at(0).flags[kFlagSave], 1);
  EXPECT_EQ(layer.Entities().at(1).x, 4);
}

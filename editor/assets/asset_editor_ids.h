// Resource numbers and commands of the texture-id editor, the terrain-group editor and the
// windows they own (dialogs, menus and the one accelerator table share no number space).
#pragma once

#include "platform/mfc/mfc_types.h"

namespace asset_ids {

// Dialogs.
constexpr UINT kPidEditorDialog = 145, kPidDrawDialog = 149, kPidGridDialog = 152,
               kPidBrushDialog = 154, kAniEditorDialog = 158, kPidBrushGridDialog = 161,
               kPxaEditorDialog = 171, kPxaDrawDialog = 172, kPxaGridDialog = 173,
               kPxaBrushDialog = 174, kAniUsingDialog = 223;
// Menus.
constexpr UINT kPidItemMenu = 148, kPidEmptyMenu = 149, kPidEditorMenu = 151, kPidBrushMenu = 156,
               kPxaItemMenu = 168, kPxaEmptyMenu = 169, kPxaEditorMenu = 170, kPidDrawMenu = 222;
constexpr UINT kAcceleratorTable = 158;
// Icons.
constexpr UINT kPidEditorIcon = 147, kPxaEditorIcon = 181;

// Commands.
constexpr UINT kCmdAniEditor = 40083, kCmdEditIds = 40090, kCmdEditPicture = 40091,
               kCmdOpenFolder = 40093, kCmdRefreshList = 40096, kCmdOpen = 40109, kCmdSave = 40110,
               kCmdClose = 40111, kCmdUndo = 40112, kCmdRedo = 40113, kCmdCheckerboard = 40114,
               kCmdGrid = 40115, kCmdGridSettings = 40116, kCmdShowIds = 40117,
               kCmdResetLayout = 40120, kCmdCopy = 40129, kCmdPaste = 40130, kCmdCut = 40131,
               kCmdBrushWindow = 40140, kCmdBrushSettings = 40142, kCmdDelete = 40166,
               kCmdEditTerrain = 40170, kCmdNextFrame = 40232, kCmdPrevFrame = 40233,
               kCmdLanguage = 40241, kCmdAnimationsUsingId = 40274;

// Controls.
constexpr int kPictureList = 1090, kPidListGroup = 1091, kPidGridGroup = 1092,
              kPxaListGroup = 1105, kPxaEditGroup = 1107, kAniUsingList = 1213;

}  // namespace asset_ids

// The asset editors in the editor program: registers every resource of the texture-id and
// terrain-group editors and the windows they own, and installs their makers in the main window
// (SetEditorWindowFactory). Call once before the main window is made.
// Thread: the user-interface thread.
#pragma once

void RegisterAssetEditorResources();
void InstallAssetEditors();

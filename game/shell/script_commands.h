// The script commands ("tsc") wired to this process's shell, as the game program wires them
// before its game starts: installed, and their save, restart and return to the title pointed at
// the shell's services. Inline so that the shell library itself does not link the script
// commands; a program that calls it links game_script and game_shell.
#pragma once

#include <utility>

#include "game/script/tsc_library.h"
#include "game/shell/shell_services.h"

namespace shell {

inline void InstallScriptCommands() {
  InstallTscLibrary();
  ShellRequests requests;
  requests.saveGame = services::SaveMainGame;
  requests.restart = services::RequestRestart;
  requests.backToTitle = services::RequestBackToTitle;
  SetShellRequests(std::move(requests));
}

}  // namespace shell

// The game program's entry. The program lives in the shell library, so this object refers to
// no data of the C runtime directly and the program exports no symbols. The script commands
// (game/script) act on the running game and know no shell: the entry installs them, and points
// their save, restart and return to the title at the process's shell, before the game starts.
#include <utility>

#include "game/script/tsc_library.h"
#include "game/shell/game_main.h"
#include "game/shell/shell_services.h"

int main(int argc, char** argv) {
  InstallTscLibrary();
  ShellRequests requests;
  requests.saveGame = shell::services::SaveMainGame;
  requests.restart = shell::services::RequestRestart;
  requests.backToTitle = shell::services::RequestBackToTitle;
  SetShellRequests(std::move(requests));
  return shell::GameMain(argc, argv);
}

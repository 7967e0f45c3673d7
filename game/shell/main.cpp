// The game program's entry. The program lives in the shell library, so this object refers to
// no data of the C runtime directly and the program exports no symbols. The script commands
// (game/script) act on the running game and know no shell: the entry installs them, and points
// their save, restart and return to the title at the process's shell, before the game starts.
#include "game/shell/game_main.h"
#include "game/shell/script_commands.h"

int main(int argc, char** argv) {
  shell::InstallScriptCommands();
  return shell::GameMain(argc, argv);
}

// The game program's entry. The program lives in the shell library, so this object refers to
// no data of the C runtime directly and the program exports no symbols. The script commands lie
// above the shell: the entry installs them before the game starts.
#include "engine/script/commands/tsc_library.h"
#include "game/shell/game_main.h"

int main(int argc, char** argv) {
  InstallTscLibrary();
  return shell::GameMain(argc, argv);
}

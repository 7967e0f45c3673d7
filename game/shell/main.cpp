// The game program's entry. The program lives in the shell library, so this object refers to
// no data of the C runtime directly and the program exports no symbols.
#include "game/shell/game_main.h"

int main(int argc, char** argv) { return shell::GameMain(argc, argv); }

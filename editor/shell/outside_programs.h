// Outside programs of the editor: the game, the desktop's opener, pyftsubset, Aseprite.
//
// RunCommandLine starts a program with an argument vector and returns at once (no shell: nothing
// in an argument is interpreted); the child runs with the editor's environment and working
// folder and is reaped in the background. A program that does not start is ignored (one line on
// stderr). Command lines in the Windows forms the editor's windows build are first mapped:
//   "explorer \"P\"" and "explorer P"  -> xdg-open P
//   "explorer /select,P"               -> xdg-open <folder of P> (the opener cannot select)
//   "tazzo.exe W1 W2 …"                -> <program folder>/tazzo (else "tazzo" on PATH), each
//                                         blank-separated word one argument
//   "PROGRAM W1 W2 …"                  -> PROGRAM from PATH, the words as arguments
// Tests install a recorder that receives every start instead of the system.
// Thread: the user-interface thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct OutsideCommand {
  std::wstring program;
  std::vector<std::wstring> arguments;
  bool operator==(const OutsideCommand&) const = default;
};

// The program and arguments a command line stands for (program empty for a blank line).
OutsideCommand TranslateCommandLine(const std::wstring& commandLine);

void RunCommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);
void RunCommandLine(const std::wstring& commandLine);
// Runs and waits; the exit code, or -1 when the program did not start or did not exit normally.
int RunCommandLineAndWait(const std::wstring& program, const std::vector<std::wstring>& arguments);

using CommandRecorder =
    std::function<void(const std::wstring& program, const std::vector<std::wstring>& arguments)>;
// Installs a recorder (empty: start programs again); returns the previous one.
CommandRecorder SetCommandRecorder(CommandRecorder recorder);

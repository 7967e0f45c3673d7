/*
 * Turns the editor's Windows-style command lines into a program with an argument vector and starts
 * it, either detached or waited for. TranslateCommandLine does the mapping with the text helpers,
 * and the one-string RunCommandLine hands its result to the two-argument form. Both starting
 * functions consult one process-wide recorder first: while one is installed, it receives the call
 * and no process is started.
 */
#include "editor/shell/outside_programs.h"

#include <cwctype>

#include "platform/win32/files.h"
#include "platform/win32/process.h"

namespace {

// An empty recorder tests false, which is what sends a start to the system.
CommandRecorder& Recorder() {
  static CommandRecorder recorder;
  return recorder;
}

std::wstring Trim(const std::wstring& s) {
  size_t begin = 0, end = s.size();
  while (begin < end && s[begin] == L' ') ++begin;
  while (end > begin && s[end - 1] == L' ') --end;
  return s.substr(begin, end - begin);
}

std::wstring Unquote(std::wstring s) {
  s = Trim(s);
  // The size check keeps a lone quote from counting as both the opening and the closing one.
  if (s.size() >= 2 && s.front() == L'"' && s.back() == L'"') s = s.substr(1, s.size() - 2);
  return s;
}

std::wstring Slashes(std::wstring s) {
  for (wchar_t& c : s)
    if (c == L'\\') c = L'/';
  return s;
}

bool StartsWithNoCase(const std::wstring& s, const std::wstring& prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::towlower(wint_t(s[i])) != std::towlower(wint_t(prefix[i]))) return false;
  return true;
}

// Quotes do not group words here: a quoted name with one blank in it becomes two words.
std::vector<std::wstring> SplitWords(const std::wstring& line) {
  std::vector<std::wstring> words;
  std::wstring word;
  for (wchar_t c : line) {
    if (c == L' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

OutsideCommand TranslateCommandLine(const std::wstring& commandLine) {
  const std::wstring line = Trim(commandLine);
  OutsideCommand command;
  // Tested before the plain form, whose prefix would match this line too. The prefix is 17
  // characters long; "explorer /select,C:\a\b.png" leaves "C:/a/b.png", and the folder "C:/a" is
  // opened.
  if (StartsWithNoCase(line, L"explorer /select,")) {
    const std::wstring path = Slashes(Unquote(line.substr(17)));
    const size_t slash = path.find_last_of(L'/');
    command.program = L"xdg-open";
    command.arguments = {slash == std::wstring::npos ? std::wstring(L".")
                                                     : slash == 0 ? std::wstring(L"/") : path.substr(0, slash)};
    return command;
  }
  if (StartsWithNoCase(line, L"explorer ")) {
    command.program = L"xdg-open";
    // The whole rest is one argument, so blanks in a path survive.
    command.arguments = {Slashes(Unquote(line.substr(9)))};
    return command;
  }
  std::vector<std::wstring> words = SplitWords(line);
  if (words.empty()) return command;
  const std::wstring first = Slashes(words.front());
  const size_t slash = first.find_last_of(L'/');
  const std::wstring name = slash == std::wstring::npos ? first : first.substr(slash + 1);
  // Prefix plus length 9 amounts to equality without regard to case.
  if (StartsWithNoCase(name, L"tazzo.exe") && name.size() == 9) {
    const std::wstring beside = win32::ExecutableFolder() + L"tazzo";
    command.program = win32::FileExists(beside) ? beside : L"tazzo";
  } else {
    command.program = first;
  }
  command.arguments.assign(words.begin() + 1, words.end());
  return command;
}

void RunCommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  if (program.empty()) return;
  if (Recorder()) {
    Recorder()(program, arguments);
    return;
  }
  win32::SpawnDetached(program, arguments);  // a start failure is reported on stderr and ignored
}

void RunCommandLine(const std::wstring& commandLine) {
  const OutsideCommand command = TranslateCommandLine(commandLine);
  RunCommandLine(command.program, command.arguments);
}

int RunCommandLineAndWait(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  if (program.empty()) return -1;
  if (Recorder()) {
    Recorder()(program, arguments);
    // A recorded run counts as a success.
    return 0;
  }
  return win32::SpawnAndWait(program, arguments);
}

CommandRecorder SetCommandRecorder(CommandRecorder recorder) {
  CommandRecorder previous = std::move(Recorder());
  Recorder() = std::move(recorder);
  return previous;
}

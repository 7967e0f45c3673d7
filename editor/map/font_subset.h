// The font subset: every character the game's Lua scripts use, with 21 seed characters (tab,
// line feed, space and common full-width punctuation), is written to "used_chars.txt", and
// `pyftsubset` is started once per font of "fontRes" (".ttf", ".ttc", ".otf" in any case) to
// write "<stem>_subset<ext>" into "./data/font/". Everything is taken in the working folder, the
// data root's parent. The tool's runs are not waited for and their outcome is not observed. The
// command names, in one box, the scripts that are not UTF-8 and those that do not read, with the
// reason (their characters are left out), and stops with a box at a "used_chars.txt" it cannot
// write, a missing "fontRes" or an output folder it cannot make.
//
// Characters are UTF-16 code units: tab, line feed, U+0020 .. U+D7FF and U+E000 .. U+FFFF are
// kept; other control codes (carriage return included) and surrogates, so characters beyond
// U+FFFF, are not.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using CharacterSet = std::set<char16_t>;

// The 21 seed code units.
CharacterSet SeedCharacters();
// UTF-16 text of UTF-8 bytes; bytes that are not valid UTF-8 (overlong forms, encoded
// surrogates, values beyond U+10FFFF, cut sequences) give an empty text.
std::u16string Utf8ToWideStrict(const std::vector<uint8_t>& bytes);
// Adds the kept code units of every ".lua" file (extension exactly so) under `folder`, walked
// recursively; an error while walking stops the walk, keeping what was collected. A file that
// is not UTF-8 adds nothing and its path goes to `notUtf8` (when given); one that does not read
// adds nothing and its path with the system's reason ("<path>: <reason>") goes to `unread`.
void CollectScriptCharacters(const std::wstring& folder, CharacterSet& set,
                             std::vector<std::wstring>* notUtf8 = nullptr,
                             std::vector<std::wstring>* unread = nullptr);
// Writes the set in ascending order as UTF-8 to `path`, replacing an older file; nothing is
// written for an empty set. False, with the system's reason in `why`, when the file cannot be
// written.
bool WriteUsedCharacters(const CharacterSet& set, const std::wstring& path, std::string* why = nullptr);
// The tool's argument vectors for the fonts of `fontFolder`, output into `outputFolder`, reading
// `usedCharsPath`; files of other extensions and folders are skipped.
std::vector<std::vector<std::wstring>> FontSubsetCommands(const std::wstring& fontFolder,
                                                          const std::wstring& usedCharsPath,
                                                          const std::wstring& outputFolder);

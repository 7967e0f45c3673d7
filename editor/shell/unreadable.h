// What the editor read and could not make sense of: a document file that does not unpack or
// parse, a repository value whose XML does not parse. Every such read passes through here, so
// that it is named once to the user (file, what, why) and nothing is written over it until the
// user says so: the holder keeps the Unreadable and asks AskReplaceUnreadable before its write.
// Thread: the user-interface thread (boxes go through the one message-box service).
#pragma once

#include <tinyxml2.h>

#include <string>
#include <string_view>

struct Unreadable {
  std::wstring file;  // the file it was read from (a document, the repository)
  std::wstring what;  // what did not read, as a sentence part after the file ("找不到Pid元素")
  std::wstring why;   // the reader's reason ("无法解压", the parser's error and line)
  bool Any() const { return !file.empty() || !what.empty(); }
};

// Parses a wide text as XML (UTF-8, tinyxml2's rules). An empty text parses and holds nothing.
// False when it does not parse, with `why` saying where and what for the user
// ("XML第3行：…").
bool ParseXmlChecked(tinyxml2::XMLDocument& doc, const std::wstring& text, std::wstring* why);

// Names the failure in a box: "文件<file><what>\n<why>\n<consequence>" (empty parts left out),
// with the caption and the warning icon.
void ShowUnreadable(const Unreadable& failure, std::wstring_view consequence,
                    std::wstring_view caption = L"文件读取失败");
// Before a write that would replace what did not read: "文件<file><what>\n<why>\n保存将用编辑器中
// 的内容替换它，文件中原有的内容都会丢失\n要替换吗？" (Yes/No, warning, caption "替换无法读取的
// 内容"). True on Yes.
bool AskReplaceUnreadable(const Unreadable& failure);
// The consequence the boxes of unreadable values give: nothing is written over them unasked.
inline constexpr wchar_t kKeptUntilAsked[] = L"这些内容没有读出，保存前会先询问是否替换";

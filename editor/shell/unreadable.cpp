/*
 * Turns a failed read into wording for the user: ParseXmlChecked fills in the reason, and both
 * boxes build their opening text with Describe, so the warning and the question name a failure
 * alike.
 */
#include "editor/shell/unreadable.h"

#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

std::wstring Describe(const Unreadable& failure) {
  std::wstring text = L"文件" + failure.file + failure.what;
  if (!failure.why.empty()) text += L"\n" + failure.why;
  return text;
}

}  // namespace

bool ParseXmlChecked(tinyxml2::XMLDocument& doc, const std::wstring& text, std::wstring* why) {
  const std::string utf8 = win32::WideToUtf8(text);
  const tinyxml2::XMLError result = doc.Parse(utf8.c_str(), utf8.size());
  // tinyxml2 reports an empty text as an error, but a blank value counts here as a document with
  // no elements.
  if (result == tinyxml2::XML_SUCCESS || result == tinyxml2::XML_ERROR_EMPTY_DOCUMENT) return true;
  if (why) {
    *why = win32::FormatWide(L"XML第%d行：%ls", doc.ErrorLineNum(),
                             win32::Utf8ToWide(doc.ErrorName()).c_str());
  }
  // Clear also resets the error, so its line and name are read before this.
  doc.Clear();
  return false;
}

void ShowUnreadable(const Unreadable& failure, std::wstring_view consequence, std::wstring_view caption) {
  std::wstring text = Describe(failure);
  if (!consequence.empty()) text += L"\n" + std::wstring(consequence);
  win32::ShowMessageBox(text, caption, win32::MsgButtons::Ok, win32::MsgIcon::Warning);
}

bool AskReplaceUnreadable(const Unreadable& failure) {
  const std::wstring text =
      Describe(failure) + L"\n保存将用编辑器中的内容替换它，文件中原有的内容都会丢失\n要替换吗？";
  return win32::ShowMessageBox(text, L"替换无法读取的内容", win32::MsgButtons::YesNo,
                               win32::MsgIcon::Warning) == win32::MsgAnswer::Yes;
}

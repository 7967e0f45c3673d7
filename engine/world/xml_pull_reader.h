// A pull reader over XML text that accepts and reads exactly what tinyxml2 (the library every
// other XML file of the system goes through) accepts and reads with its default settings, without
// building a tree: elements come one at a time with their attributes, in document order.
//
// The rules kept, so that a file means the same here as everywhere else:
// - the text ends at its first NUL byte; leading blanks and one UTF-8 byte-order mark are skipped;
// - blanks are space, tab, LF, VT, FF and CR; names start with a letter, '_', ':' or any byte
//   >= 128 and go on with those, digits, '.' and '-';
// - "<?...?>" only at the top level before any other node; "<!--...-->", "<![CDATA[...]]>",
//   "<!...>" and text anywhere, text only when a '<' follows it;
// - an attribute appears once per tag; values are quoted with ' or " and may hold '<';
// - a closing tag may carry attributes, "</a/>" is an empty element "a", and a closing tag at
//   the top level ends the text (what follows is not read);
// - an element open at nesting level 99 (the top level is 1) is too deep;
// - values are decoded when asked for: CR LF, LF CR and a lone CR become LF; "&amp;", "&lt;",
//   "&gt;", "&quot;", "&apos;", "&#N;" and "&#xN;" are replaced, other '&' stay, exactly as
//   tinyxml2 does it in place (a numeric reference to 0 ends the value).
// Any other text is an error; the reader then stops and says what and on which line.
//
// The text is changed in place (values are decoded into it) and must outlive the reader.
// Thread: any; no shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XmlPullReader {
 public:
  enum class Event { StartElement, EndElement, Done, Error };

  // `text` is NUL-terminated and writable.
  explicit XmlPullReader(char* text);

  // The next element event. After StartElement of an element that is not self-closing, its
  // content follows and then its EndElement; a self-closing element has no EndElement.
  Event Next();

  // Of the last StartElement/EndElement.
  std::string_view Name() const { return name_; }
  int Depth() const { return depth_; }  // 1 for a top-level element
  bool SelfClosing() const { return selfClosing_; }

  // Attributes of the last StartElement, in text order.
  size_t AttributeCount() const { return attrs_.size(); }
  std::string_view AttributeName(size_t i) const { return attrs_[i].name; }
  // The decoded value (NUL-terminated); valid until the text is destroyed.
  const char* AttributeValue(size_t i);

  // After Error: what was wrong and where.
  const std::string& ErrorText() const { return error_; }

 private:
  struct Attr {
    std::string_view name;
    char* value;  // raw until decoded
    char* end;    // the closing quote
    bool decoded;
    bool plain;   // holds nothing that decoding changes ('&', CR, LF)
  };
  Event Fail(const char* at, const char* what);
  // Reads a start or closing tag at `p` (just after '<').
  Event ReadTag(char* p);

  char* const begin_;
  char* p_;
  bool finished_ = false;
  bool topLevelNode_ = false;  // a node other than a declaration was read at the top level
  std::vector<std::string_view> open_;  // names of the open elements
  std::vector<Attr> attrs_;
  std::string_view name_;
  int depth_ = 0;
  bool selfClosing_ = false;
  std::string error_;
};

// Name comparison for the short names of markup (cheaper than a library call per name).
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Numbers and flags as tinyxml2's attribute queries read a value: "%d" (or "%x" after an
// optional blank run and "0x"/"0X"), "%llu"/"%llx" for the unsigned 64-bit form, and for flags a
// number (non-zero is true) or true/True/TRUE/false/False/FALSE. False when the value does not
// read; the output is then untouched.
bool XmlValueToInt(const char* value, int32_t& out);
bool XmlValueToUnsigned64(const char* value, uint64_t& out);
bool XmlValueToBool(const char* value, bool& out);

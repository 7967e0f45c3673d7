#include "engine/world/xml_pull_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Character classes, one table lookup per byte (names and blanks are most of the markup).
enum : uint8_t { kBlank = 1, kNameStart = 2, kNameChar = 4, kValueSpecial = 8 };
struct CharClasses {
  uint8_t of[256] = {};
  constexpr CharClasses() {
    for (int c = 0; c < 256; ++c) {
      const bool start = c >= 128 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         c == ':' || c == '_';
      const bool name = start || (c >= '0' && c <= '9') || c == '.' || c == '-';
      const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
      // Bytes that end a raw value's scan: a NUL, the quotes, and what decoding changes.
      const bool special = c == '\0' || c == '"' || c == '\'' || c == '&' || c == '\r' || c == '\n';
      of[c] = uint8_t((blank ? kBlank : 0) | (start ? kNameStart : 0) | (name ? kNameChar : 0) |
                      (special ? kValueSpecial : 0));
    }
  }
};
constexpr CharClasses kClasses;

bool Is(char c, uint8_t cls) { return (kClasses.of[static_cast<unsigned char>(c)] & cls) != 0; }

bool IsBlank(char c) { return Is(c, kBlank); }

char* SkipBlanks(char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

bool IsNameStart(unsigned char c) { return (kClasses.of[c] & kNameStart) != 0; }

bool IsNameChar(unsigned char c) { return (kClasses.of[c] & kNameChar) != 0; }

// True when `p` starts with `prefix` (the text's NUL ends a comparison early).
bool StartsWith(const char* p, const char* prefix) {
  for (; *prefix != '\0'; ++p, ++prefix) {
    if (*p != *prefix) return false;
  }
  return true;
}

// Writes `ucs` as UTF-8 (up to four bytes, code points up to 0x1FFFFF; nothing above).
int EncodeUtf8(unsigned long ucs, char* out) {
  int length = 0;
  if (ucs < 0x80) length = 1;
  else if (ucs < 0x800) length = 2;
  else if (ucs < 0x10000) length = 3;
  else if (ucs < 0x200000) length = 4;
  else return 0;
  static const unsigned char kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
  for (int k = length - 1; k > 0; --k) {
    out[k] = static_cast<char>((ucs | 0x80) & 0xBF);
    ucs >>= 6;
  }
  out[0] = static_cast<char>(ucs | kFirstByteMark[length]);
  return length;
}

// A numeric reference at `p` ("&#..."): the position after it and its bytes in `out`, or null
// when it is not one (the '&' then stays). The digits are read backwards from the ';' up to the
// '#' or 'x', with 32-bit place values, so that every text decodes as elsewhere in the system.
char* ReadCharacterRef(char* p, char* out, int& length) {
  length = 0;
  if (p[2] == '\0') return p + 1;
  unsigned long ucs = 0;
  unsigned mult = 1;
  const bool hex = p[2] == 'x';
  char* q = hex ? p + 3 : p + 2;
  if (*q == '\0') return nullptr;
  q = std::strchr(q, ';');
  if (q == nullptr) return nullptr;
  char* const semicolon = q;
  for (--q; *q != (hex ? 'x' : '#'); --q) {
    unsigned digit = 0;
    if (*q >= '0' && *q <= '9') digit = unsigned(*q - '0');
    else if (hex && *q >= 'a' && *q <= 'f') digit = unsigned(*q - 'a' + 10);
    else if (hex && *q >= 'A' && *q <= 'F') digit = unsigned(*q - 'A' + 10);
    else return nullptr;
    ucs += mult * digit;
    mult *= hex ? 16 : 10;
  }
  length = EncodeUtf8(ucs, out);
  return semicolon + 1;
}

struct NamedEntity {
  const char* pattern;
  size_t length;
  char value;
};
constexpr NamedEntity kEntities[] = {
    {"quot", 4, '"'}, {"amp", 3, '&'}, {"apos", 4, '\''}, {"lt", 2, '<'}, {"gt", 2, '>'}};

// Decodes [p, end) in place and ends it with a NUL. The write position only trails the read
// position, and an '&' that starts no reference advances both without writing, as the files have
// always been read (after an earlier shortening, the byte already at the write position stays).
void DecodeValue(char* p, char* end) {
  *end = '\0';
  char* q = p;
  while (p < end) {
    const char c = *p;
    if (c == '\r' || c == '\n') {
      p += p[1] == (c == '\r' ? '\n' : '\r') ? 2 : 1;
      *q++ = '\n';
    } else if (c == '&') {
      if (p[1] == '#') {
        char buf[10] = {};
        int length = 0;
        char* const after = ReadCharacterRef(p, buf, length);
        if (after == nullptr) {
          *q++ = *p++;
        } else {
          p = after;
          std::memcpy(q, buf, size_t(length));
          q += length;
        }
      } else {
        bool found = false;
        for (const NamedEntity& e : kEntities) {
          if (std::strncmp(p + 1, e.pattern, e.length) == 0 && p[e.length + 1] == ';') {
            *q++ = e.value;
            p += e.length + 2;
            found = true;
            break;
          }
        }
        if (!found) {
          ++p;
          ++q;
        }
      }
    } else {
      *q++ = *p++;
    }
  }
  *q = '\0';
}

// The leading blank run and "0x"/"0X" that select the hexadecimal form.
bool HasHexPrefix(const char* p) {
  while (IsBlank(*p)) ++p;
  return p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

}  // namespace

XmlPullReader::XmlPullReader(char* text) : begin_(text), p_(text) {
  p_ = SkipBlanks(p_);
  if (StartsWith(p_, "\xEF\xBB\xBF")) p_ += 3;
  if (*p_ == '\0') {
    Fail(p_, "no element");
  }
}

XmlPullReader::Event XmlPullReader::Fail(const char* at, const char* what) {
  const long line = 1 + std::count(static_cast<const char*>(begin_), at, '\n');
  error_ = "line " + std::to_string(line) + ": " + what;
  finished_ = true;
  attrs_.clear();
  return Event::Error;
}

XmlPullReader::Event XmlPullReader::Next() {
  if (finished_) return error_.empty() ? Event::Done : Event::Error;
  for (;;) {
    char* p = SkipBlanks(p_);
    if (*p == '\0') {
      if (!open_.empty()) return Fail(p, "an element is not closed");
      finished_ = true;
      return Event::Done;
    }
    const bool topLevel = open_.empty();
    if (StartsWith(p, "<?")) {
      if (!topLevel || topLevelNode_) return Fail(p, "a declaration after other content");
      char* const end = std::strstr(p + 2, "?>");
      if (end == nullptr) return Fail(p, "a declaration is not closed");
      p_ = end + 2;
      continue;
    }
    if (topLevel) topLevelNode_ = true;
    if (StartsWith(p, "<!--")) {
      char* const end = std::strstr(p + 4, "-->");
      if (end == nullptr) return Fail(p, "a comment is not closed");
      p_ = end + 3;
    } else if (StartsWith(p, "<![CDATA[")) {
      char* const end = std::strstr(p + 9, "]]>");
      if (end == nullptr) return Fail(p, "a CDATA section is not closed");
      p_ = end + 3;
    } else if (StartsWith(p, "<!")) {
      char* const end = std::strchr(p + 2, '>');
      if (end == nullptr) return Fail(p, "a <! section is not closed");
      p_ = end + 1;
    } else if (*p == '<') {
      return ReadTag(p + 1);
    } else {
      // Text: it must be followed by a tag.
      char* const end = std::strchr(p, '<');
      if (end == nullptr || end[1] == '\0') return Fail(p, "text at the end");
      p_ = end;
    }
  }
}

XmlPullReader::Event XmlPullReader::ReadTag(char* p) {
  char* const tagStart = p - 1;
  p = SkipBlanks(p);
  const bool closing = *p == '/';
  if (closing) ++p;
  if (!IsNameStart(static_cast<unsigned char>(*p))) return Fail(tagStart, "a tag without a name");
  char* const nameStart = p;
  while (IsNameChar(static_cast<unsigned char>(*p))) ++p;
  const std::string_view name(nameStart, size_t(p - nameStart));

  attrs_.clear();
  bool selfClosing = false;
  for (;;) {
    p = SkipBlanks(p);
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\0') return Fail(tagStart, "a tag is not closed");
    if (IsNameStart(c)) {
      char* const attrStart = p;
      while (IsNameChar(static_cast<unsigned char>(*p))) ++p;
      const std::string_view attrName(attrStart, size_t(p - attrStart));
      p = SkipBlanks(p);
      if (*p != '=') return Fail(attrStart, "an attribute without '='");
      p = SkipBlanks(p + 1);
      if (*p != '"' && *p != '\'') return Fail(attrStart, "an attribute value without quotes");
      char* const value = p + 1;
      char* end = value;
      // One pass finds the closing quote and whether the value needs decoding at all.
      bool plain = true;
      for (;;) {
        while (!Is(*end, kValueSpecial)) ++end;
        if (*end == *p || *end == '\0') break;
        if (*end == '&' || *end == '\r' || *end == '\n') plain = false;
        ++end;
      }
      if (*end == '\0') return Fail(attrStart, "an attribute value is not closed");
      for (const Attr& a : attrs_) {
        // Names of one tag mostly differ in their last letter ("pxmX", "pxmY"): that is looked
        // at first.
        if (a.name.size() == attrName.size() && a.name.back() == attrName.back() &&
            SameName(a.name, attrName)) {
          return Fail(attrStart, "an attribute given twice");
        }
      }
      attrs_.push_back(Attr{attrName, value, end, false, plain});
      p = end + 1;
    } else if (c == '>') {
      ++p;
      break;
    } else if (c == '/' && p[1] == '>') {
      p += 2;
      selfClosing = true;
      break;
    } else {
      return Fail(p, "unexpected text in a tag");
    }
  }
  p_ = p;
  if (closing && !selfClosing) {
    if (open_.empty()) {
      // A closing tag at the top level ends the text.
      finished_ = true;
      attrs_.clear();
      return Event::Done;
    }
    if (!SameName(open_.back(), name)) return Fail(tagStart, "a closing tag of another element");
    depth_ = int(open_.size());
    name_ = name;
    open_.pop_back();
    attrs_.clear();
    return Event::EndElement;
  }
  name_ = name;
  selfClosing_ = selfClosing;
  depth_ = int(open_.size()) + 1;
  if (!selfClosing) {
    if (*p == '\0') return Fail(tagStart, "an element is not closed");
    if (depth_ >= 99) return Fail(tagStart, "elements nested too deep");
    open_.push_back(name);
  }
  return Event::StartElement;
}

const char* XmlPullReader::AttributeValue(size_t i) {
  Attr& a = attrs_[i];
  if (!a.decoded) {
    // Plain values (the usual case) need only their end marked.
    if (a.plain) *a.end = '\0';
    else DecodeValue(a.value, a.end);
    a.decoded = true;
  }
  return a.value;
}

bool XmlValueToInt(const char* value, int32_t& out) {
  const char* p = value;
  const bool negative = *p == '-';
  if (negative) ++p;
  int32_t v = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 9; ++p, ++digits) v = v * 10 + (*p - '0');
  if (digits > 0 && *p == '\0') {
    out = negative ? -v : v;
    return true;
  }
  if (HasHexPrefix(value)) {
    unsigned u = 0;
    if (std::sscanf(value, "%x", &u) != 1) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  int read = 0;
  if (std::sscanf(value, "%d", &read) != 1) return false;
  out = read;
  return true;
}

bool XmlValueToUnsigned64(const char* value, uint64_t& out) {
  unsigned long long read = 0;
  if (std::sscanf(value, HasHexPrefix(value) ? "%llx" : "%llu", &read) != 1) return false;
  out = read;
  return true;
}

bool XmlValueToBool(const char* value, bool& out) {
  int32_t number = 0;
  if (XmlValueToInt(value, number)) {
    out = number != 0;
    return true;
  }
  for (const char* t : {"true", "True", "TRUE"}) {
    if (std::strcmp(value, t) == 0) {
      out = true;
      return true;
    }
  }
  for (const char* f : {"false", "False", "FALSE"}) {
    if (std::strcmp(value, f) == 0) {
      out = false;
      return true;
    }
  }
  return false;
}

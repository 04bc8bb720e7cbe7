/*
 * Converts text between UTF-8, code points and CP932. decodeUtf8 and encodeUtf8 do their own bit
 * arithmetic, while both Shift_JIS functions go through convert, which runs iconv. Input that
 * cannot be converted gives nullopt, except in encodeUtf8, which encodes whatever values it is
 * handed.
 */
#include "Text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace velmora::problems::text {

std::optional<std::u32string> decodeUtf8(std::string_view s, std::size_t* bad) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  auto fail = [&] {
    // i stays on the lead byte until its whole sequence is accepted, so bad gives the start of the
    // sequence, not the byte inside it that failed.
    if (bad) *bad = i;
    return std::nullopt;
  };
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // 0xC0 and 0xC1 could only begin overlong forms, so starting at 0xC2 spares two-byte
      // sequences the check below.
      n = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return fail();
    }
    if (i + static_cast<std::size_t>(n) >= s.size() && n > 0) return fail();
    for (int k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) return fail();
      // Each continuation byte adds six bits: E3 81 82 gives 0x3, then 0xC1, then 0x3042.
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return fail();
    out.push_back(cp);
    i += static_cast<std::size_t>(n) + 1;
  }
  return out;
}

std::string encodeUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

std::optional<std::string> convert(const char* to, const char* from, std::string_view s, std::size_t* bad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::vector<char> buf(4096);
  char* in = const_cast<char*>(s.data());
  std::size_t inLeft = s.size();
  bool ok = true;
  while (inLeft > 0) {
    char* o = buf.data();
    std::size_t oLeft = buf.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf.data(), buf.size() - oLeft);
    // E2BIG only means that buf is full. iconv has already advanced in and inLeft, so the next
    // pass carries on with the buffer free again.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  if (!ok) {
    // iconv stops at the start of the sequence it rejects, so the bytes consumed so far are its
    // offset.
    if (bad) *bad = s.size() - inLeft;
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<std::string> shiftJisToUtf8(std::string_view s, std::size_t* bad) {
  return convert("UTF-8", "CP932", s, bad);
}

std::optional<std::string> utf8ToShiftJis(std::string_view s) { return convert("CP932", "UTF-8", s, nullptr); }

}  // namespace velmora::problems::text

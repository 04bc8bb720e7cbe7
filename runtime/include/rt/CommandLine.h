#pragma once
// Helpers for the command lines of the tools: numbers taken whole and checked
// against their range, and text quoted so that a terminal shows it as it is.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace rt::cli {

// The length of the UTF-8 sequence starting at s[i] when it is a valid one
// for a character that is not a control character, else 0.
inline std::size_t printableUtf8Length(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  std::size_t len = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  char32_t cp = lead & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (cp <= 0x9F) return 0;  // C1 controls: a terminal would act on them
  return len;
}

// `s` as a terminal can show it: printable ASCII and whole printable UTF-8
// characters as they are, a backslash doubled, every other byte (NUL, control
// characters, DEL, bytes that are not UTF-8) as \xHH.
inline std::string printable(std::string_view s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t len = c >= 0x80 ? printableUtf8Length(s, i) : 0) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
    }
  }
  return out;
}

// The character (a whole UTF-8 sequence where there is one) at s[i], printable.
inline std::string printableCharAt(std::string_view s, std::size_t i) {
  if (i >= s.size()) return {};
  const std::size_t len = static_cast<unsigned char>(s[i]) >= 0x80 ? printableUtf8Length(s, i) : 0;
  return printable(s.substr(i, len ? len : 1));
}

// A decimal whole number that is the whole of `s`, within [lo, hi]. No sign
// unless lo is negative, no spaces, no other text.
template <class Int>
std::optional<Int> parseWhole(std::string_view s, Int lo, Int hi) {
  if (s.empty() || s.front() == '+' || (s.front() == '-' && lo >= 0)) return std::nullopt;
  Int v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

// A finite decimal number that is the whole of `s`, within [lo, hi].
inline std::optional<double> parseNumber(std::string_view s, double lo, double hi) {
  if (s.empty() || s.front() == '+') return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
  return v;
}

}  // namespace rt::cli

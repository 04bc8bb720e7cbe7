/*
 * Percent-encodes text byte by byte, so a multi-byte UTF-8 character becomes several %XX groups.
 */
#include "rt/Services.h"

namespace rt {

std::string percentEncode(const std::string& text, const std::string& keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Three output characters per byte is the worst case, so the string never regrows.
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    const bool alnum = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
    // Non-ASCII bytes are encoded even if `keep` contains them.
    if (alnum || (b < 0x80 && keep.find(ch) != std::string::npos)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  return out;
}

}  // namespace rt

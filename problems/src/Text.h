#pragma once
// UTF-8 and Shift_JIS text for the readers and writers.

#include <optional>
#include <string>
#include <string_view>

namespace velmora::problems::text {

// The code points of valid UTF-8; nullopt (bad set to the byte offset) otherwise.
std::optional<std::u32string> decodeUtf8(std::string_view s, std::size_t* bad = nullptr);
std::string encodeUtf8(std::u32string_view s);
// Shift_JIS (the Windows form, CP932) to UTF-8 and back; nullopt (bad set to the byte offset) on
// bytes or characters outside it.
std::optional<std::string> shiftJisToUtf8(std::string_view s, std::size_t* bad = nullptr);
std::optional<std::string> utf8ToShiftJis(std::string_view s);

}  // namespace velmora::problems::text

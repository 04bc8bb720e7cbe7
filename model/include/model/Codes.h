#pragma once
// Reading and writing the digits of piece codes ("xybn") and move codes
// ("xyxyn"). Codes are plain digit texts; a character that is missing or not a
// digit reads as -1 here, so a short or empty code never matches a digit.

#include <string>
#include <vector>

namespace velmora::code {

// Digit at position i (0-based) as a number, or -1 when absent / not a digit.
int digit(const std::string& code, std::size_t i);

// Character at position i as a one-character text, or "" when absent.
std::string charAt(const std::string& code, std::size_t i);

// The square key of a code: its first two characters (fewer if shorter).
std::string squareKey(const std::string& code);

// The two digits of a square joined as decimal texts. A number outside 0..9
// (10, -1) gives a longer text that equals no square key.
std::string square(int x, int y);
std::string square(const std::string& x, const std::string& y);

// Piece code accessors by digit.
inline int fileOf(const std::string& xybn) { return digit(xybn, 0); }
inline int rankOf(const std::string& xybn) { return digit(xybn, 1); }
inline int sideOf(const std::string& xybn) { return digit(xybn, 2); }
inline int promotionOf(const std::string& xybn) { return digit(xybn, 3); }
inline bool isInHand(const std::string& xybn) { return fileOf(xybn) == 0; }
inline bool isSente(const std::string& xybn) { return sideOf(xybn) == 0; }
inline bool isGote(const std::string& xybn) { return sideOf(xybn) == 1; }
inline bool isPromoted(const std::string& xybn) { return promotionOf(xybn) == 2; }

// Hand slot of a kind: 1..5 for pawn..gold, rook 7, bishop 6 (others: the kind).
int komadaiSlot(int komaKindNumber);

}  // namespace velmora::code

namespace velmora {

// Splits at every separator, keeping empty elements: "a_b_" gives
// {"a", "b", ""} and "" gives {""}.
std::vector<std::string> splitKeepEmpty(const std::string& text, char sep);

}  // namespace velmora

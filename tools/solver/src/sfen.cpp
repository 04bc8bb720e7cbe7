/*
 * Every parse here ends in an empty optional, with the reason written only when the SFEN caller
 * passed an error pointer, and every conversion to text gives an empty string. The free SFEN
 * functions forward to the Position members.
 */
#include "tsume/tsume.h"

namespace tsume {
std::optional<Position> Position::fromSfen(std::string_view, std::string* error) {
  if (error) *error = "not implemented";
  return std::nullopt;
}
std::optional<Position> Position::fromSfenGeneral(std::string_view, std::string* error) {
  if (error) *error = "not implemented";
  return std::nullopt;
}
std::string Position::toSfen() const { return {}; }
std::optional<Position> fromSfen(std::string_view s, std::string* e) { return Position::fromSfen(s, e); }
std::string toSfen(const Position& p) { return p.toSfen(); }
std::string toUsi(Move) { return {}; }
std::optional<Move> fromUsi(const Position&, std::string_view) { return std::nullopt; }
}  // namespace tsume

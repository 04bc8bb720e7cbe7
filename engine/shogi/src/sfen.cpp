// SFEN and USI text forms.
#include <cctype>
#include <string>
#include <vector>

#include "rt/CommandLine.h"
#include "shogi/shogi.h"
#include "shogi/tables.h"

namespace shogi {

using namespace detail;

namespace {

// Turns position and move text into Position and Move values and back. Both readers split the text
// into fields, let parseBoard fill the squares and parseHand the hands, then total the hand key
// once the hands are final. fromSfen reads mating problems and works out the defender's hand from
// the leftover pieces, while fromSfenGeneral keeps both hands as written. Failures come back as an
// empty optional, with a message if the caller passed a string for it. Move text is matched
// against the position's legal moves before a Move is returned.
const char kLetters[] = " PLNSGBRK";  // index by PieceType Pawn..King

// Ignores case, so callers derive the colour from the original letter themselves. The unsigned
// char cast is needed because toupper is undefined for negative char values, which non-ASCII bytes
// can produce.
PieceType letterType(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'P':
      return Pawn;
    case 'L':
      return Lance;
    case 'N':
      return Knight;
    case 'S':
      return Silver;
    case 'G':
      return Gold;
    case 'B':
      return Bishop;
    case 'R':
      return Rook;
    case 'K':
      return King;
    default:
      return NoPieceType;
  }
}

// The returned views point into the caller's text, so that text must outlive them. Runs of
// whitespace count as one separator.
std::vector<std::string_view> splitFields(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    size_t j = i;
    while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
    // Trailing whitespace leaves j equal to i at the end of the text; without this test it would
    // add an empty field and upset the field count.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// The constant false lets a parser store its message and leave in one return statement. A null
// error just drops the message.
bool fail(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
  return false;
}

// The table covers unpromoted kinds up to King, so a promoted type would index past its end.
// Callers pass base kinds.
const char* kindName(PieceType t) {
  static const char* names[] = {"", "pawn", "lance", "knight", "silver", "gold", "bishop", "rook", "king"};
  return names[t];
}

}  // namespace

// Pieces are placed while the text is scanned, so a failure leaves the position partly filled and
// the caller must discard it.
bool Position::parseBoard(std::string_view field, std::string* error) {
  std::vector<std::string_view> ranks;
  size_t start = 0;
  // Running one step past the last character closes the final rank, which has no '/' after it. A
  // trailing '/' therefore yields an extra empty rank and fails the count below.
  for (size_t i = 0; i <= field.size(); ++i)
    if (i == field.size() || field[i] == '/') {
      ranks.push_back(field.substr(start, i - start));
      start = i + 1;
    }
  if (ranks.size() != 9) return fail(error, "board has " + std::to_string(ranks.size()) + " ranks, expected 9");
  for (int r = 1; r <= 9; ++r) {
    std::string_view row = ranks[r - 1];
    int file = 9;  // SFEN lists each rank from file 9 down to file 1
    bool plus = false;
    for (size_t k = 0; k < row.size(); ++k) {
      const char ch = row[k];
      if (ch >= '1' && ch <= '9') {
        if (plus) return fail(error, "'+' before a digit in rank " + std::to_string(r));
        // file is the next square to fill. For "1r5b1" it goes 9, 8, 7, 2, 1, 0, and ending at
        // exactly 0 means nine squares were described.
        file -= ch - '0';
        if (file < 0) break;
        continue;
      }
      if (ch == '+') {
        if (plus) return fail(error, "double '+' in rank " + std::to_string(r));
        plus = true;
        continue;
      }
      PieceType t = letterType(ch);
      if (t == NoPieceType)
        return fail(error, "bad piece letter '" + rt::cli::printableCharAt(row, k) + "' in rank " + std::to_string(r));
      // All nine squares are already used. The -1 makes the file check after the loop fail, and
      // stopping here keeps place from getting a file below 1.
      if (file < 1) {
        file = -1;
        break;
      }
      if (plus) {
        if (!canPromote(t))
          return fail(error, std::string("'+") + ch + "' in rank " + std::to_string(r) + ": that piece cannot promote");
        t = promoted(t);
      }
      Color c = std::isupper(static_cast<unsigned char>(ch)) ? Black : White;
      // A nonzero king_ entry means that colour's king is already on the board, so this test has
      // to come before place.
      if (t == King && king_[c]) return fail(error, std::string("two ") + (c == Black ? "black" : "white") + " kings");
      place(squareIndex(file, r), makeCode(t, c));
      --file;
      plus = false;
    }
    if (plus) return fail(error, "'+' at the end of rank " + std::to_string(r));
    // Recounted from the text because the scan may have stopped early: "99" breaks off with file
    // at -9, yet the message should say 18 squares.
    if (file != 0) {
      // Count the squares the rank described, for the message.
      int count = 0;
      for (char ch : row) {
        if (ch >= '1' && ch <= '9')
          count += ch - '0';
        else if (ch != '+')
          ++count;
      }
      return fail(error, "rank " + std::to_string(r) + " has " + std::to_string(count) + " squares, expected 9");
    }
  }
  return true;
}

namespace {

// Adds to the hand passed in, so repeated letters accumulate: "PP" equals "2P". On failure the
// hand may already hold the pieces read so far.
bool parseHand(std::string_view field, bool allowWhite, std::array<std::array<uint8_t, kHandKinds>, 2>& hand,
               std::string* error) {
  if (field == "-") return true;
  // -1 means no count is pending, which tells a bare letter (one piece) from a counted one and
  // exposes a count left dangling at the end.
  int count = -1;
  for (size_t i = 0; i < field.size(); ++i) {
    char ch = field[i];
    if (ch >= '0' && ch <= '9') {
      if (ch == '0') return fail(error, "bad hand syntax: a count may not start with 0");
      // The whole run of digits, so that the message quotes the count as written.
      size_t end = i;
      while (end < field.size() && field[end] >= '0' && field[end] <= '9') ++end;
      const std::string_view digits = field.substr(i, end - i);
      // The length test comes first so that stoi never sees a number too long for an int, which
      // would make it throw.
      if (digits.size() > 2 || std::stoi(std::string(digits)) > 18)
        return fail(error, "bad hand syntax: count " + std::string(digits) + " too large (at most 18)");
      count = std::stoi(std::string(digits));
      // Stops on the last digit because the loop's own increment follows: in "10P" the next
      // character read is 'P'.
      i = end - 1;
      continue;
    }
    PieceType t = letterType(ch);
    if (t == NoPieceType) return fail(error, "bad piece letter '" + rt::cli::printableCharAt(field, i) + "' in hand");
    if (t == King) return fail(error, "a king cannot be in hand");
    Color c = std::isupper(static_cast<unsigned char>(ch)) ? Black : White;
    if (c == White && !allowWhite)
      return fail(error, std::string("white piece '") + ch +
                             "' in hand: the defender's hand is implied (every piece not on the board "
                             "or in the attacker's hand)");
    int n = count < 0 ? 1 : count;
    // Limits one side's hand alone. fromSfen compares the board and hand together with the same
    // totals.
    if (hand[c][t] + n > kTotal[t]) return fail(error, std::string("too many ") + kindName(t) + "s in hand");
    hand[c][t] = uint8_t(hand[c][t] + n);
    count = -1;
  }
  if (count >= 0) return fail(error, "bad hand syntax: a count without a piece letter");
  return true;
}

}  // namespace

// Returns an empty string when nothing is wrong. The check test at the end concerns White's king,
// so fromSfen makes sure that king exists before calling this.
std::string Position::placementError() const {
  for (int c = 0; c < 2; ++c)
    for (int fl = 1; fl <= 9; ++fl) {
      int pawns = 0;
      for (int r = 1; r <= 9; ++r) {
        int idx = squareIndex(fl, r);
        uint8_t code = board_[idx];
        if (code == kEmpty || colorOf(code) != c) continue;
        PieceType t = typeOf(code);
        if (t == Pawn) ++pawns;
        // Ranks are counted from the far edge as each side sees it, so one test serves both
        // colours. A white knight on rank 8 gets rel 2 and could never move.
        int rel = c == Black ? r : 10 - r;
        if (((t == Pawn || t == Lance) && rel == 1) || (t == Knight && rel <= 2)) {
          return std::string(c == Black ? "black " : "white ") + kindName(t) + " on " + std::to_string(fl) +
                 std::to_string(r) + " can never move";
        }
      }
      // Promoted pawns have a type of their own and are not counted, so a pawn and a promoted pawn
      // may share a file.
      if (pawns > 1) {
        return std::string("two ") + (c == Black ? "black" : "white") + " pawns on file " + std::to_string(fl);
      }
    }
  if (inCheck(White)) return "the defender's king is already in check with the attacker to move";
  return "";
}

std::optional<Position> Position::fromSfen(std::string_view sfen, std::string* error) {
  std::vector<std::string_view> f = splitFields(sfen);
  if (f.size() > 0 && f[0] == "sfen") f.erase(f.begin());
  if (f.size() < 3 || f.size() > 4) {
    fail(error, "expected 3 or 4 fields (board, side to move, hand[, move number]), found " + std::to_string(f.size()));
    return std::nullopt;
  }
  Position p;
  p.tsume_ = true;
  if (!p.parseBoard(f[0], error)) return std::nullopt;
  if (f[1] != "b") {
    fail(error, "side to move must be 'b' (the attacker), found '" + rt::cli::printable(f[1]) + "'");
    return std::nullopt;
  }
  // The defender's hand is implied; a written one is accepted when it says the same.
  if (!parseHand(f[2], true, p.hand_, error)) return std::nullopt;
  // Copied now because the loop below overwrites White's hand with the computed remainder.
  std::array<uint8_t, kHandKinds> written = p.hand_[White];
  bool whiteWritten = false;
  for (int t = Pawn; t <= Rook; ++t) whiteWritten = whiteWritten || written[t];
  if (f.size() == 4) {
    for (char ch : f[3])
      if (!std::isdigit(static_cast<unsigned char>(ch))) {
        fail(error, "move number '" + rt::cli::printable(f[3]) + "' is not a number");
        return std::nullopt;
      }
  }
  if (p.king_[Black]) {
    fail(error, "the attacker has no king in a mating problem");
    return std::nullopt;
  }
  if (!p.king_[White]) {
    fail(error, "no defender king (k) on the board");
    return std::nullopt;
  }
  // Count every kind; the remainder goes to the defender's hand.
  int used[kHandKinds] = {};
  for (int r = 1; r <= 9; ++r)
    for (int fl = 1; fl <= 9; ++fl) {
      uint8_t c = p.board_[squareIndex(fl, r)];
      if (c == kEmpty) continue;
      // A promoted piece uses up one of its base kind, so "+P" counts as a pawn.
      PieceType t = unpromoted(typeOf(c));
      if (t != King) ++used[t];
    }
  for (int t = Pawn; t <= Rook; ++t) {
    int n = used[t] + p.hand_[Black][t];
    if (n > kTotal[t]) {
      fail(error, std::string("too many ") + kindName(PieceType(t)) + "s: " + std::to_string(n) +
                      " on the board and in hand, at most " + std::to_string(kTotal[t]));
      return std::nullopt;
    }
    // The check above keeps this from going negative. With 18 pawns in a set, 5 on the board and 2
    // in the attacker's hand leave 11 for the defender.
    p.hand_[White][t] = uint8_t(kTotal[t] - n);
  }
  // A hand that names any white piece must match the remainder in full; naming none leaves it
  // implied.
  if (whiteWritten && written != p.hand_[White]) {
    std::string expect;
    for (int t = Rook; t >= Pawn; --t) {
      if (!p.hand_[White][t]) continue;
      if (p.hand_[White][t] > 1) expect += std::to_string(p.hand_[White][t]);
      expect += char(std::tolower(static_cast<unsigned char>(kLetters[t])));
    }
    fail(error, "the defender's hand in the SFEN does not match the pieces left over (expected '" +
                    (expect.empty() ? std::string("-") : expect) + "')");
    return std::nullopt;
  }
  const Tables& tb = tables();
  // Each piece in hand adds its unit once, so the key depends on the counts. It has to follow the
  // loop that settles White's hand.
  p.handKey_ = 0;
  for (int c = 0; c < 2; ++c)
    for (int t = Pawn; t <= Rook; ++t) p.handKey_ += tb.handUnit[c][t] * p.hand_[c][t];
  if (std::string why = p.placementError(); !why.empty()) {
    fail(error, why);
    return std::nullopt;
  }
  return p;
}

// Takes either side to move and does not fill in White's hand, run placementError or require
// kings.
std::optional<Position> Position::fromSfenGeneral(std::string_view sfen, std::string* error) {
  std::vector<std::string_view> f = splitFields(sfen);
  if (f.size() > 0 && f[0] == "sfen") f.erase(f.begin());
  if (f.size() < 3 || f.size() > 4) {
    fail(error, "expected 3 or 4 fields, found " + std::to_string(f.size()));
    return std::nullopt;
  }
  Position p;
  p.tsume_ = false;
  if (!p.parseBoard(f[0], error)) return std::nullopt;
  if (f[1] != "b" && f[1] != "w") {
    fail(error, "side to move must be 'b' or 'w'");
    return std::nullopt;
  }
  if (!parseHand(f[2], true, p.hand_, error)) return std::nullopt;
  const Tables& tb = tables();
  p.handKey_ = 0;
  for (int c = 0; c < 2; ++c)
    for (int t = Pawn; t <= Rook; ++t) p.handKey_ += tb.handUnit[c][t] * p.hand_[c][t];
  if (f[1] == "w") {
    p.side_ = White;
    p.boardKey_ ^= tb.sideKey;
  }
  return p;
}

// Mating problems leave out the defender's hand, since fromSfen can recompute it from the other
// pieces.
std::string Position::toSfen() const { return sfenText(!tsume_); }

std::string Position::sfenText(bool defenderHand) const {
  std::string s;
  for (int r = 1; r <= 9; ++r) {
    int empty = 0;
    for (int f = 9; f >= 1; --f) {
      uint8_t c = board_[squareIndex(f, r)];
      if (c == kEmpty) {
        ++empty;
        continue;
      }
      // A run never exceeds nine squares, so one digit is enough. It is flushed before each piece
      // and again at the end of the rank.
      if (empty) s += char('0' + empty);
      empty = 0;
      PieceType t = typeOf(c);
      if (t >= ProPawn) {
        s += '+';
        t = unpromoted(t);
      }
      char ch = kLetters[t];
      s += colorOf(c) == Black ? ch : char(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (empty) s += char('0' + empty);
    if (r < 9) s += '/';
  }
  s += side_ == Black ? " b " : " w ";
  std::string h;
  const PieceType order[] = {Rook, Bishop, Gold, Silver, Knight, Lance, Pawn};
  for (int c = 0; c < 2; ++c) {
    if (c == White && !defenderHand) break;
    for (PieceType t : order) {
      int n = hand_[c][t];
      if (!n) continue;
      if (n > 1) h += std::to_string(n);
      char ch = kLetters[t];
      h += c == Black ? ch : char(std::tolower(static_cast<unsigned char>(ch)));
    }
  }
  s += h.empty() ? "-" : h;
  // The readers do not store a move number, so a fixed 1 is written.
  s += " 1";
  return s;
}

std::optional<Position> fromSfen(std::string_view s, std::string* e) { return Position::fromSfen(s, e); }
std::string toSfen(const Position& p) { return p.toSfen(); }

// Files are digits and ranks are letters from 'a', so file 7, rank 7 becomes "7g". A drop puts '*'
// after the piece letter, as in "P*5e", and a promotion ends in '+'.
std::string toUsi(Move m) {
  std::string s;
  Square to = m.to();
  if (m.isDrop()) {
    s += kLetters[m.dropped()];
    s += '*';
  } else {
    Square from = m.from();
    s += char('0' + from.file);
    s += char('a' + from.rank - 1);
  }
  s += char('0' + to.file);
  s += char('a' + to.rank - 1);
  if (m.promote()) s += '+';
  return s;
}

// Gives a move only if it is legal in p; malformed text and illegal moves both return nullopt.
std::optional<Move> fromUsi(const Position& p, std::string_view u) {
  auto sq = [](char f, char r) -> std::optional<Square> {
    if (f < '1' || f > '9' || r < 'a' || r > 'i') return std::nullopt;
    return Square{f - '0', r - 'a' + 1};
  };
  Move m;
  if (u.size() == 4 && u[1] == '*') {
    PieceType t = letterType(u[0]);
    auto to = sq(u[2], u[3]);
    // Drop letters must be upper case for either side, since the mover's colour comes from the
    // position.
    if (t == NoPieceType || t == King || !std::isupper(static_cast<unsigned char>(u[0])) || !to) return std::nullopt;
    m = Move::drop(t, *to);
  } else if (u.size() == 4 || (u.size() == 5 && u[4] == '+')) {
    auto from = sq(u[0], u[1]);
    auto to = sq(u[2], u[3]);
    if (!from || !to) return std::nullopt;
    m = Move::boardMove(*from, *to, u.size() == 5);
  } else {
    return std::nullopt;
  }
  MoveList legal;
  p.generateLegal(legal);
  for (Move x : legal)
    if (x == m) return m;
  return std::nullopt;
}

}  // namespace shogi

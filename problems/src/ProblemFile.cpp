/*
 * Turns the bytes of a mating problem into a start position and, when the file has moves, its
 * solution. readProblem checks size and encoding, converts to UTF-8 and picks a reader by content:
 * a lone SFEN line first, then CSA, then KIF for the rest. The KIF and CSA readers gather a
 * Diagram that finish turns into a checked position, while SFEN goes through Position::fromSfen;
 * solution moves in all three are played through playMove. Refusals are thrown as Fail and caught
 * in readProblem, so its caller sees nullopt and a ReadError.
 */
#include "problems/ProblemFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "Text.h"

namespace velmora::problems {

using shogi::Color;
using shogi::Move;
using shogi::Piece;
using shogi::PieceType;
using shogi::Position;
using shogi::Square;

const char* formatName(Format f) {
  switch (f) {
    case Format::Kif:
      return "KIF";
    case Format::Csa:
      return "CSA";
    case Format::Sfen:
      return "SFEN";
  }
  return "";
}

std::string ReadError::text() const { return line > 0 ? "line " + std::to_string(line) + ": " + reason : reason; }

namespace {

// The pieces of the forty other than the kings, by hand kind.
constexpr std::array<int, shogi::kHandKinds> kTotal = {0, 18, 4, 4, 4, 4, 2, 2};

// Thrown by the readers and copied into a ReadError by readProblem. Lines count from 1; 0 means no
// single line is to blame.
struct Fail {
  int line;
  std::string reason;
};

std::string lower(std::string s) {
  // std::tolower is undefined for negative values, so the char goes through unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string extensionOf(const std::string& name) {
  const auto dot = name.find_last_of('.');
  const auto slash = name.find_last_of('/');
  // A dot before the last slash belongs to a directory: "set.1/mate" has no extension, while
  // "set.1/A.KIF" gives "kif".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return lower(name.substr(dot + 1));
}

// A piece of the input, shown in a message: printable ASCII and letters kept, at most 24.
std::string quoted(std::u32string_view s) {
  std::u32string out;
  for (char32_t c : s) {
    if (out.size() >= 24) {
      out += U"…";
      break;
    }
    out += (c < 0x20 || c == 0x7F) ? U'?' : c;
  }
  return "'" + text::encodeUtf8(out) + "'";
}

std::vector<std::u32string> splitLines(const std::u32string& t) {
  std::vector<std::u32string> lines;
  std::u32string cur;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // LF, CR and CRLF each end one line. Without the skip below, CRLF would count twice and the
    // line numbers in messages would be wrong.
    if (t[i] == U'\n' || t[i] == U'\r') {
      lines.push_back(cur);
      cur.clear();
      if (t[i] == U'\r' && i + 1 < t.size() && t[i + 1] == U'\n') ++i;
    } else {
      cur += t[i];
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::u32string trim(std::u32string_view s) {
  // The ideographic space and a stray byte order mark count as space too.
  auto space = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\uFEFF'; };
  std::size_t b = 0, e = s.size();
  while (b < e && space(s[b])) ++b;
  while (e > b && space(s[e - 1])) --e;
  return std::u32string(s.substr(b, e - b));
}

bool startsWith(std::u32string_view s, std::u32string_view p) { return s.substr(0, p.size()) == p; }

// --- Building the position ---------------------------------------------------------------------

struct Diagram {
  Position pos;
  // Filled by the reader; finish copies it into pos as Black's hand.
  std::array<int, shogi::kHandKinds> attackerHand{};
  std::optional<std::array<int, shogi::kHandKinds>> defenderHand;  // as written
  bool defenderToMove = false;
};

// Gives Black the written hand and White every piece left of the forty, then holds the defender's
// hand as written against that remainder. Returns a copy, so moves played on the result leave
// d.pos alone.
Position finish(Diagram& d, int line, bool& widened) {
  for (int t = shogi::Pawn; t <= shogi::Rook; ++t) d.pos.setHandCount(shogi::Black, PieceType(t), d.attackerHand[t]);
  if (!d.pos.fillDefenderHand())
    throw Fail{line, "more pieces of a kind on the board and in the attacker's hand than a set of forty has"};
  widened = false;
  if (d.defenderHand) {
    for (int t = shogi::Pawn; t <= shogi::Rook; ++t) {
      const int left = d.pos.handCount(shogi::White, PieceType(t));
      // With 10 pawns left over, a written 11 is refused; a written 3 is accepted, but the
      // position keeps all 10 and widened tells the caller so.
      if ((*d.defenderHand)[t] > left)
        throw Fail{
            line, "the hands hold more " + std::string(shogi::japaneseName(PieceType(t))) + " than a set of forty has"};
      if ((*d.defenderHand)[t] != left) widened = true;
    }
  }
  if (d.defenderToMove) throw Fail{line, "the defender is to move; a mating problem starts with the attacker"};
  // Asked last, once both hands are set, so that it judges the complete position.
  if (std::string why = d.pos.problemError(); !why.empty()) throw Fail{line, why};
  return d.pos;
}

// --- KIF ---------------------------------------------------------------------------------------

std::optional<PieceType> kifPiece(char32_t c) {
  switch (c) {
    case U'歩':
      return shogi::Pawn;
    case U'香':
      return shogi::Lance;
    case U'桂':
      return shogi::Knight;
    case U'銀':
      return shogi::Silver;
    case U'金':
      return shogi::Gold;
    case U'角':
      return shogi::Bishop;
    case U'飛':
      return shogi::Rook;
    case U'玉':
    case U'王':
      return shogi::King;
    case U'と':
      return shogi::ProPawn;
    // 杏, 圭 and 全 are one-character forms of the promoted lance, knight and silver; two-character
    // forms such as 成銀 are put together in kifMove.
    case U'杏':
      return shogi::ProLance;
    case U'圭':
      return shogi::ProKnight;
    case U'全':
      return shogi::ProSilver;
    case U'馬':
      return shogi::Horse;
    case U'龍':
    case U'竜':
      return shogi::Dragon;
    default:
      return std::nullopt;
  }
}

int kanjiDigit(char32_t c) {
  static const std::u32string digits = U"一二三四五六七八九";
  const auto i = digits.find(c);
  // 0 means "not a digit", so callers also use the result as a test.
  return i == std::u32string::npos ? 0 : static_cast<int>(i) + 1;
}

// Takes full-width, ASCII and kanji digits alike, since one KIF move may mix them: ２三銀成(34).
// Anything else gives 0, which the callers' check of Square::valid turns down.
int digitOf(char32_t c) {
  if (c >= U'１' && c <= U'９') return static_cast<int>(c - U'１') + 1;
  if (c >= U'1' && c <= U'9') return static_cast<int>(c - U'1') + 1;
  return kanjiDigit(c);
}

// "十八", "十", "三": the count of a hand piece; 0 when s is not a count.
int kanjiCount(std::u32string_view s) {
  // A piece with no count after it stands for one.
  if (s.empty()) return 1;
  int n = 0;
  std::size_t i = 0;
  // 十八 starts at 10 and adds 8; 二十 takes the next branch and gives 20 with nothing left to add.
  if (s[0] == U'十') {
    n = 10;
    i = 1;
  } else if (s.size() >= 2 && s[1] == U'十' && kanjiDigit(s[0])) {
    n = kanjiDigit(s[0]) * 10;
    i = 2;
  }
  if (i < s.size()) {
    // At most one digit may follow the tens, so 三四 is no count.
    if (i + 1 != s.size() || !kanjiDigit(s[i])) return 0;
    n += kanjiDigit(s[i]);
  }
  return n;
}

// "飛　角　金四　歩十八", "なし", "残り全部": the counts, nullopt for "all the rest".
std::optional<std::array<int, shogi::kHandKinds>> kifHand(std::u32string_view s, int line) {
  std::array<int, shogi::kHandKinds> hand{};
  const std::u32string t = trim(s);
  // An all-zero hand means "holds nothing", which must stay distinct from the nullopt for "all the
  // rest".
  if (t.empty() || t == U"なし") return hand;
  if (t.find(U"残り") != std::u32string::npos || t.find(U"全部") != std::u32string::npos) return std::nullopt;
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] == U' ' || t[i] == U'\u3000' || t[i] == U'、' || t[i] == U',') {
      ++i;
      continue;
    }
    auto p = kifPiece(t[i]);
    // unpromoted changes a promoted piece such as と, so this test refuses those along with the
    // king.
    if (!p || *p == shogi::King || shogi::unpromoted(*p) != *p)
      throw Fail{line, "a bad piece in hand " + quoted(t.substr(i, 1))};
    // In 歩十八, j stops three characters past i and 十八 goes to kanjiCount.
    std::size_t j = i + 1;
    while (j < t.size() && (kanjiDigit(t[j]) || t[j] == U'十')) ++j;
    const int n = kanjiCount(std::u32string_view(t).substr(i + 1, j - i - 1));
    if (n <= 0) throw Fail{line, "a bad count in hand " + quoted(t.substr(i, j - i))};
    // Counts add up when a kind is named twice, so the limit is checked after each addition.
    hand[*p] += n;
    if (hand[*p] > kTotal[*p])
      throw Fail{line, "more " + std::string(shogi::japaneseName(*p)) + " in hand than a set of forty has"};
    i = j;
  }
  return hand;
}

// One row of the diagram: "|v香v桂・・ ...|一".
void kifRow(std::u32string_view row, int rank, int line, Diagram& d) {
  // The search skips the opening bar. Text after the closing one, such as the rank's kanji, is not
  // read: the rank comes from the caller's count of rows.
  const auto close = row.find(U'|', 1);
  if (close == std::u32string::npos) throw Fail{line, "a board row without its closing '|'"};
  const std::u32string_view cells = row.substr(1, close - 1);
  std::size_t i = 0;
  // A row runs from file 9 down to file 1, so file must be exactly 0 at its end.
  int file = 9;
  while (i < cells.size()) {
    if (file < 1) throw Fail{line, "more than nine squares in a row"};
    Color color = shogi::Black;
    char32_t c = cells[i];
    // A mark before the piece tells its side: 'v' for White, a space, '^' or '+' for Black. The
    // mark may be missing, in which case the piece is Black's.
    if (c == U'v' || c == U'V') {
      color = shogi::White;
      if (++i >= cells.size()) throw Fail{line, "a row ends inside a square"};
      c = cells[i];
    } else if (c == U' ' || c == U'^' || c == U'+') {
      if (++i >= cells.size()) throw Fail{line, "a row ends inside a square"};
      c = cells[i];
    }
    if (c != U'・' && c != U'　' && c != U' ') {
      auto p = kifPiece(c);
      if (!p) throw Fail{line, "a bad piece " + quoted(std::u32string(1, c))};
      d.pos.put(Square{file, rank}, Piece{*p, color});
    } else if (color == shogi::White) {
      throw Fail{line, "a 'v' on an empty square"};
    }
    ++i;
    --file;
  }
  if (file != 0) throw Fail{line, "a board row of " + std::to_string(9 - file) + " squares, not nine"};
}

// A KIF move's square and piece: "２三銀成(34)", "同　玉(22)", "３二金打".
struct KifMove {
  Square to;
  // Set for 同, which names no square; readKif then fills in `to` from the move before.
  bool same = false;
  PieceType piece = shogi::NoPieceType;
  bool promote = false, drop = false;
  // Has meaning only when drop is false.
  Square from;
};

// Reads destination, piece, suffix and origin from left to right: ２三銀成(34) gives to 2-3, Silver,
// promote, from 3-4. Text after the origin, such as a clock time, is ignored. Legality is left to
// playMove.
std::optional<KifMove> kifMove(std::u32string_view s) {
  KifMove m;
  std::size_t i = 0;
  if (s.substr(0, 1) == U"同") {
    m.same = true;
    i = 1;
    while (i < s.size() && (s[i] == U'　' || s[i] == U' ')) ++i;
  } else {
    if (s.size() < 3) return std::nullopt;
    m.to = {digitOf(s[0]), digitOf(s[1])};
    if (!m.to.valid()) return std::nullopt;
    i = 2;
  }
  if (i >= s.size()) return std::nullopt;
  // 成 before a piece names one that is already promoted, as in 成銀; 成 after it, handled below, is
  // the act of promoting. A piece that promoted leaves unchanged, such as gold, is refused here.
  if (s[i] == U'成' && i + 1 < s.size()) {
    auto base = kifPiece(s[i + 1]);
    if (!base || shogi::promoted(*base) == *base) return std::nullopt;
    m.piece = shogi::promoted(*base);
    i += 2;
  } else {
    auto p = kifPiece(s[i]);
    if (!p) return std::nullopt;
    m.piece = *p;
    ++i;
  }
  // Sets no flag, since promote is already false, but must be stepped over for the origin's
  // parenthesis to be found at i.
  if (s.substr(i, 2) == U"不成") {
    i += 2;
  } else if (s.substr(i, 1) == U"成") {
    m.promote = true;
    ++i;
  } else if (s.substr(i, 1) == U"打") {
    m.drop = true;
    ++i;
  }
  if (i < s.size() && s[i] == U'(') {
    // The bound covers both digits and the closing parenthesis before they are read.
    if (i + 3 >= s.size() || s[i + 3] != U')') return std::nullopt;
    m.from = {digitOf(s[i + 1]), digitOf(s[i + 2])};
    if (!m.from.valid()) return std::nullopt;
  } else {
    // A move without an origin is a drop, whether or not 打 is written.
    m.drop = true;
  }
  return m;
}

// Plays a file's move given in any form on `pos`; the legal move, or a refusal.
Move playMove(Position& pos, const std::optional<Move>& m, int line, std::u32string_view shown) {
  // The position changes only once the move has proved legal. The message quotes the file's own
  // text.
  if (!m || !pos.isLegal(*m)) throw Fail{line, "the move " + quoted(shown) + " is not a legal move here"};
  pos.apply(*m);
  return *m;
}

// Closing words carry a move number like moves do, so readKif tests for them before it calls
// kifMove. Matching by prefix allows a time after the word.
bool kifMoveEnds(std::u32string_view s) {
  for (const char32_t* w : {U"投了", U"詰み", U"中断", U"不詰", U"持将棋", U"千日手", U"切れ負け", U"反則", U"入玉"})
    if (startsWith(s, w)) return true;
  return false;
}

// Makes one pass over the lines. Headers and board collect in d; the first numbered line turns d
// into play, which then advances with each move, while the start position is built from d at the
// end. The board must come before the first move.
Problem readKif(const std::vector<std::u32string>& lines) {
  Problem out;
  Diagram d;
  std::optional<std::array<int, shogi::kHandKinds>> attackerHand;
  bool attackerHandSeen = false, defenderHandSeen = false;
  int rows = 0, boardLine = 0, lastLine = 0;
  bool inBoard = false, boardDone = false, inMoves = false, ended = false;
  Position play;
  Square prevTo;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int line = static_cast<int>(n) + 1;
    const std::u32string l = trim(lines[n]);
    lastLine = line;
    if (l.empty() || l[0] == U'#' || l[0] == U'*' || l[0] == U'&') continue;
    if (inBoard) {
      if (l[0] == U'+') {
        if (rows < 9) throw Fail{line, "the board ends after " + std::to_string(rows) + " ranks, not nine"};
        inBoard = false;
        boardDone = true;
        continue;
      }
      if (l[0] != U'|') throw Fail{line, "the board ends after " + std::to_string(rows) + " ranks, not nine"};
      if (rows >= 9) throw Fail{line, "a tenth rank on the board"};
      // rows goes up before the call, so the first row is rank 1.
      kifRow(l, ++rows, line, d);
      continue;
    }
    if (l[0] == U'+' && l.find(U"---") != std::u32string::npos) {
      if (boardDone) throw Fail{line, "a second board diagram"};
      inBoard = true;
      boardLine = line;
      continue;
    }
    if (l[0] == U'|') throw Fail{line, "a board row outside the board's frame"};
    // The key counts only with a colon, full-width or ASCII, right behind it. An empty value comes
    // back as an empty string rather than nullopt, so a blank hand header still counts as a hand.
    auto headerValue = [&](std::u32string_view key) -> std::optional<std::u32string> {
      if (!startsWith(l, key)) return std::nullopt;
      std::u32string rest = l.substr(key.size());
      if (!rest.empty() && (rest[0] == U'：' || rest[0] == U':')) return trim(rest.substr(1));
      return std::nullopt;
    };
    if (auto v = headerValue(U"後手の持駒"); v || (v = headerValue(U"上手の持駒"))) {
      // "All the rest" comes back as nullopt, and finish then compares nothing.
      d.defenderHand = kifHand(*v, line);
      defenderHandSeen = true;
      continue;
    }
    if (auto v = headerValue(U"先手の持駒"); v || (v = headerValue(U"下手の持駒"))) {
      attackerHand = kifHand(*v, line);
      // The defender's hand is worked out from the attacker's, so only the defender's may be given
      // as "the rest".
      if (!attackerHand) throw Fail{line, "the attacker's hand must be written out"};
      d.attackerHand = *attackerHand;
      attackerHandSeen = true;
      continue;
    }
    if (auto v = headerValue(U"表題"); v || (v = headerValue(U"タイトル")) || (v = headerValue(U"作品名"))) {
      out.title = text::encodeUtf8(*v);
      continue;
    }
    if (startsWith(l, U"後手番") || startsWith(l, U"上手番")) {
      d.defenderToMove = true;
      continue;
    }
    if (startsWith(l, U"先手番") || startsWith(l, U"下手番") || startsWith(l, U"まで") || startsWith(l, U"変化")) {
      if (startsWith(l, U"変化")) ended = true;  // variations follow: the main line is read
      continue;
    }
    if (startsWith(l, U"手数")) {
      inMoves = true;
      continue;
    }
    if (l[0] >= U'0' && l[0] <= U'9') {
      if (!boardDone) throw Fail{line, "moves before the board diagram"};
      if (ended) continue;
      if (!inMoves && out.solution.empty() && play.ply() == 0) inMoves = true;
      // The first numbered line fixes the position. Once a move is stored the condition fails, so
      // later lines do not put play back to the start.
      if (out.solution.empty() && play.ply() == 0) {
        bool widened = false;
        play = finish(d, boardLine, widened);
        out.defenderHandWidened = widened;
      }
      std::size_t i = 0;
      while (i < l.size() && l[i] >= U'0' && l[i] <= U'9') ++i;
      // Only the text after the move number is used; the number is not compared with the count of
      // moves.
      const std::u32string body = trim(std::u32string_view(l).substr(i));
      if (kifMoveEnds(body)) {
        ended = true;
        continue;
      }
      auto km = kifMove(body);
      if (!km) throw Fail{line, "a move that cannot be read " + quoted(body)};
      if (km->same) {
        if (!prevTo.valid()) throw Fail{line, "同 with no move before it"};
        km->to = prevTo;
      }
      std::optional<Move> m;
      if (km->drop) {
        if (shogi::unpromoted(km->piece) != km->piece || km->piece == shogi::King)
          throw Fail{line, "a drop of a piece that cannot be dropped " + quoted(body)};
        m = Move::drop(km->piece, km->to);
      } else {
        m = Move::boardMove(km->from, km->to, km->promote);
      }
      out.solution.push_back(playMove(play, m, line, body));
      // A 同 on the next move refers to this square.
      prevTo = km->to;
      continue;
    }
    // Other header lines ("開始日時：", "手合割：平手", "作者：" ...) say nothing of the position.
  }
  if (inBoard) throw Fail{lastLine, "the board ends after " + std::to_string(rows) + " ranks, not nine"};
  if (!boardDone) throw Fail{0, "no board diagram (a KIF problem needs its position drawn)"};
  (void)attackerHandSeen;
  (void)defenderHandSeen;
  bool widened = false;
  // Built from d again, because play has moved on through the solution or, in a file without
  // moves, was never set.
  out.start = finish(d, boardLine, widened);
  out.defenderHandWidened = widened;
  out.format = Format::Kif;
  return out;
}

// --- CSA ---------------------------------------------------------------------------------------

std::optional<PieceType> csaPiece(std::string_view s) {
  // The last six are promoted pieces with codes of their own, so a code tells the state of the
  // piece and not just its kind.
  static const std::array<std::pair<const char*, PieceType>, 14> names = {{{"FU", shogi::Pawn},
                                                                           {"KY", shogi::Lance},
                                                                           {"KE", shogi::Knight},
                                                                           {"GI", shogi::Silver},
                                                                           {"KI", shogi::Gold},
                                                                           {"KA", shogi::Bishop},
                                                                           {"HI", shogi::Rook},
                                                                           {"OU", shogi::King},
                                                                           {"TO", shogi::ProPawn},
                                                                           {"NY", shogi::ProLance},
                                                                           {"NK", shogi::ProKnight},
                                                                           {"NG", shogi::ProSilver},
                                                                           {"UM", shogi::Horse},
                                                                           {"RY", shogi::Dragon}}};
  for (const auto& [n, t] : names)
    if (s == n) return t;
  return std::nullopt;
}

// Widens byte by byte, without decoding UTF-8, so that CSA and SFEN text can be passed to quoted
// and playMove.
std::u32string wide(std::string_view s) {
  std::u32string out;
  for (char c : s) out += static_cast<char32_t>(static_cast<unsigned char>(c));
  return out;
}

// Reads statements in order, the position before the moves. The first move or '%' statement calls
// startPlay, which checks the position and sets up play; each move is then played on it, and the
// start position is built from d at the end.
Problem readCsa(const std::vector<std::string>& lines) {
  Problem out;
  Diagram d;
  std::array<int, shogi::kHandKinds> defender{};
  bool defenderAll = false, defenderWritten = false, boardSeen = false, sideSeen = false;
  int rowsSeen = 0, boardLine = 0;
  std::optional<Position> play;
  auto startPlay = [&](int line) {
    // Called for each move, but acts only once; otherwise the moves already played would be lost.
    if (play) return;
    if (!boardSeen) throw Fail{line, "moves before the position"};
    // With 00AL the defender's hand stays unset, so finish hands over the remainder without
    // comparing.
    if (defenderWritten && !defenderAll) d.defenderHand = defender;
    bool widened = false;
    play = finish(d, boardLine, widened);
    out.defenderHandWidened = widened;
  };
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int line = static_cast<int>(n) + 1;
    std::string all = lines[n];
    if (!all.empty() && all.back() == '\r') all.pop_back();
    // Several statements may share a line, separated by commas.
    std::stringstream parts(all);
    std::string l;
    while (std::getline(parts, l, ',')) {
      while (!l.empty() && (l.back() == ' ' || l.back() == '\t')) l.pop_back();
      // Passes over comments, version, player names, game information and times, which do not
      // affect the position.
      if (l.empty() || l[0] == '\'' || l[0] == 'V' || l[0] == 'N' || l[0] == '$' || l[0] == 'T') continue;
      if (l[0] == '%') {
        // Run even with no moves before it, so that the position is checked at this point.
        startPlay(line);
        break;
      }
      if (l == "PI" || l.rfind("PI", 0) == 0)
        throw Fail{line, "the starting position of a whole game (PI), not a mating problem"};
      if (l[0] == 'P' && l.size() >= 2 && l[1] >= '0' && l[1] <= '9') {
        const int rank = l[1] - '0';
        if (l.size() >= 3 && l[2] >= '0' && l[2] <= '9') throw Fail{line, "a tenth rank on the board"};
        if (rank == 0) throw Fail{line, "a rank 0 on the board"};
        // Ranks must come in sequence, which refuses a repeated rank as well as a missing one.
        if (rank != rowsSeen + 1) throw Fail{line, "the board's ranks are not in order 1 to 9"};
        // The trim above also takes this space off each row that ends in an empty square, so such
        // rows arrive here one character short.
        if (l.size() == 2 + 26) l += ' ';  // the last square's trailing space, trimmed by an editor
        if (l.size() != 2 + 27) throw Fail{line, "a board row of " + std::to_string(l.size()) + " characters, not 29"};
        for (int i = 0; i < 9; ++i) {
          // Each square takes three characters, from file 9 down: i = 2 reads the characters at 8
          // to 10 and stands for file 7.
          const std::string cell = l.substr(2 + 3 * static_cast<std::size_t>(i), 3);
          if (cell == " * ") continue;
          auto p = csaPiece(cell.substr(1));
          if ((cell[0] != '+' && cell[0] != '-') || !p) throw Fail{line, "a bad piece " + quoted(wide(cell))};
          d.pos.put(Square{9 - i, rank}, Piece{*p, cell[0] == '+' ? shogi::Black : shogi::White});
        }
        rowsSeen = rank;
        if (rank == 9) boardSeen = true;
        if (boardLine == 0) boardLine = line;
        continue;
      }
      if ((l.rfind("P+", 0) == 0 || l.rfind("P-", 0) == 0)) {
        const bool black = l[1] == '+';
        // After the mark come entries of four characters, square then piece: P+00KI00KI has 8 and
        // gives Black two golds in hand.
        if ((l.size() - 2) % 4 != 0) throw Fail{line, "a piece list of the wrong length " + quoted(wide(l))};
        for (std::size_t i = 2; i < l.size(); i += 4) {
          const std::string sq = l.substr(i, 2), name = l.substr(i + 2, 2);
          if (sq == "00" && name == "AL") {
            if (black) throw Fail{line, "00AL gives the attacker every remaining piece"};
            // Both flags are set; defenderAll then overrides any counts written for the defender.
            defenderAll = defenderWritten = true;
            continue;
          }
          auto p = csaPiece(name);
          if (!p || sq[0] < '0' || sq[0] > '9' || sq[1] < '0' || sq[1] > '9')
            throw Fail{line, "a bad piece " + quoted(wide(l.substr(i, 4)))};
          if (sq == "00") {
            if (*p == shogi::King || shogi::unpromoted(*p) != *p)
              throw Fail{line, "a bad piece in hand " + quoted(wide(l.substr(i, 4)))};
            int& count = black ? d.attackerHand[*p] : defender[*p];
            // count refers to the hand itself, so the increment is kept; a third rook is refused
            // here.
            if (++count > kTotal[*p])
              throw Fail{line, "more " + std::string(shogi::japaneseName(*p)) + " in hand than a set of forty has"};
            if (!black) defenderWritten = true;
          } else {
            const Square s{sq[0] - '0', sq[1] - '0'};
            // The digits passed the check above, but a square such as 05 has no file.
            if (!s.valid()) throw Fail{line, "a square off the board " + quoted(wide(sq))};
            d.pos.put(s, Piece{*p, black ? shogi::Black : shogi::White});
            boardSeen = true;
            if (boardLine == 0) boardLine = line;
          }
        }
        continue;
      }
      if (l == "+" || l == "-") {
        d.defenderToMove = l == "-";
        sideSeen = true;
        if (!boardSeen) boardSeen = true;
        if (boardLine == 0) boardLine = line;
        continue;
      }
      if ((l[0] == '+' || l[0] == '-') && l.size() == 7) {
        startPlay(line);
        auto p = csaPiece(l.substr(5, 2));
        // +7776FU moves from 7-7 to 7-6; an origin of 00 is a drop.
        const int ff = l[1] - '0', fr = l[2] - '0', tf = l[3] - '0', tr = l[4] - '0';
        std::optional<Move> m;
        if (p && ff == 0 && fr == 0) {
          m = Move::drop(*p, Square{tf, tr});
        } else if (p) {
          const Piece before = play->pieceAt(Square{ff, fr});
          // CSA names the piece as it stands after the move, so promotion has to be worked out
          // from the piece on the origin square: a pawn there and TO in the move promotes, TO on
          // both does not. The first test is needed for pieces that promoted returns unchanged,
          // such as gold.
          m = Move::boardMove(Square{ff, fr}, Square{tf, tr}, before.type != *p && shogi::promoted(before.type) == *p);
        }
        if (m && !m->to().valid()) m.reset();
        out.solution.push_back(playMove(*play, m, line, wide(l)));
        continue;
      }
      throw Fail{line, "a line that is not CSA " + quoted(wide(l))};
    }
  }
  // Zero rows is allowed, because piece lists can give the board instead.
  if (rowsSeen > 0 && rowsSeen < 9)
    throw Fail{static_cast<int>(lines.size()), "the board ends after " + std::to_string(rowsSeen) + " ranks, not nine"};
  if (!boardSeen) throw Fail{0, "no position in the file"};
  (void)sideSeen;
  // Repeated from startPlay, which never runs in a file that gives only a position.
  if (defenderWritten && !defenderAll) d.defenderHand = defender;
  bool widened = false;
  out.start = finish(d, boardLine, widened);
  out.defenderHandWidened = widened;
  out.format = Format::Csa;
  return out;
}

// --- SFEN --------------------------------------------------------------------------------------

Problem readSfen(const std::string& body, int line) {
  std::istringstream in(body);
  std::vector<std::string> f;
  for (std::string w; in >> w;) f.push_back(w);
  std::size_t i = 0;
  // Accepts "position sfen ...", "sfen ..." and a bare board.
  if (i < f.size() && f[i] == "position") ++i;
  if (i < f.size() && f[i] == "startpos") throw Fail{line, "the starting position of a whole game, not a problem"};
  if (i < f.size() && f[i] == "sfen") ++i;
  if (f.size() - i < 3) throw Fail{line, "an SFEN needs a board, a side to move and a hand"};
  std::string board = f[i], side = f[i + 1], hand = f[i + 2];
  i += 3;
  std::string moveNo;
  // The move number may be left out; the next word is taken for it unless it is "moves".
  if (i < f.size() && f[i] != "moves") moveNo = f[i++];
  // The defender's pieces in hand are implied; written ones are checked against what is left.
  std::string attacker;
  std::array<int, shogi::kHandKinds> defender{};
  bool defenderWritten = false;
  if (hand != "-") {
    int count = 0;
    for (char c : hand) {
      if (c >= '0' && c <= '9') {
        // "18p" builds 1, then 18. Checking after every digit also keeps a long number from
        // overflowing.
        count = count * 10 + (c - '0');
        if (count > 18) throw Fail{line, "a hand count over 18"};
        continue;
      }
      if (std::islower(static_cast<unsigned char>(c))) {
        auto t = csaPiece("");
        static const std::string kinds = "plnsgbr";
        const auto k = kinds.find(c);
        if (k == std::string::npos) throw Fail{line, "a bad piece in hand '" + std::string(1, c) + "'"};
        (void)t;
        // kinds follows the order of the hand array, whose index 0 is unused: for "2p", k is 0 and
        // defender[1] grows by 2. No count means one.
        defender[k + 1] += count ? count : 1;
        defenderWritten = true;
      } else {
        // The attacker's pieces keep their counts and go on to fromSfen, which receives a hand
        // without the defender's letters.
        if (count) attacker += std::to_string(count);
        attacker += c;
      }
      count = 0;
    }
  }
  // If only the defender's pieces were written, the attacker's hand becomes the SFEN sign for
  // none.
  if (attacker.empty()) attacker = "-";
  if (side == "w") throw Fail{line, "the defender is to move; a mating problem starts with the attacker"};
  std::string error;
  auto pos = Position::fromSfen(board + " " + side + " " + attacker + (moveNo.empty() ? "" : " " + moveNo), &error);
  if (!pos) throw Fail{line, error};
  Problem out;
  out.format = Format::Sfen;
  for (int t = shogi::Pawn; t <= shogi::Rook && defenderWritten; ++t) {
    const int left = pos->handCount(shogi::White, PieceType(t));
    if (defender[t] > left)
      throw Fail{line,
                 "the hands hold more " + std::string(shogi::japaneseName(PieceType(t))) + " than a set of forty has"};
    // Fewer pieces written than remain is accepted, as in finish, and reported through the flag.
    if (defender[t] != left) out.defenderHandWidened = true;
  }
  out.start = *pos;
  if (i < f.size() && f[i] == "moves") {
    // Moves are played on a copy, so the start position stays as read.
    Position play = *pos;
    for (++i; i < f.size(); ++i) {
      // Each move is read against the position reached so far, so reading and playing must
      // alternate.
      auto m = shogi::fromUsi(play, f[i]);
      out.solution.push_back(playMove(play, m, line, wide(f[i])));
    }
  } else if (i < f.size()) {
    throw Fail{line, "words after the SFEN " + quoted(wide(f[i]))};
  }
  return out;
}

// The one SFEN line of a text, if the text is one (blank and '#' lines aside).
std::optional<std::pair<std::string, int>> sfenLine(const std::vector<std::string>& lines) {
  std::optional<std::pair<std::string, int>> found;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string l = lines[n];
    if (!l.empty() && l.back() == '\r') l.pop_back();
    const auto b = l.find_first_not_of(" \t");
    if (b == std::string::npos || l[b] == '#') continue;
    // A second line with content means the text is not a lone SFEN, and readProblem goes on to CSA
    // and KIF.
    if (found) return std::nullopt;
    l = l.substr(b);
    const bool prefixed = l.rfind("position ", 0) == 0 || l.rfind("sfen ", 0) == 0;
    const std::string first = l.substr(0, l.find(' '));
    // Nine ranks are joined by eight slashes. Without a prefix, this is what tells a board from
    // any other single line.
    if (!prefixed && std::count(first.begin(), first.end(), '/') != 8) return std::nullopt;
    found = std::make_pair(l, static_cast<int>(n) + 1);
  }
  return found;
}

// Splits at LF only and leaves a CR on the line; sfenLine and readCsa drop it, and KIF text is
// split afresh by splitLines.
std::vector<std::string> byteLines(std::string_view s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Counts the line breaks before offset, so an offset in the third line gives 3. The clamp allows
// an offset past the end.
int lineAt(std::string_view s, std::size_t offset) {
  return 1 + static_cast<int>(
                 std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(std::min(offset, s.size())), '\n'));
}

// One board row or piece list anywhere is enough; text without one is left to the KIF reader.
bool looksCsa(const std::vector<std::string>& lines) {
  for (const auto& l : lines)
    if (l.size() >= 2 && l[0] == 'P' && ((l[1] >= '0' && l[1] <= '9') || l[1] == 'I' || l[1] == '+' || l[1] == '-'))
      return true;
  return false;
}

}  // namespace

std::optional<Problem> readProblem(std::string_view bytes, const std::string& name, ReadError* error) {
  try {
    if (bytes.size() > kMaxFileBytes)
      throw Fail{0,
                 "the file is larger than " + std::to_string(kMaxFileBytes >> 10) + " KiB; a problem is a few lines"};
    // Checked before decoding, because NUL is valid UTF-8 and would pass.
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
      throw Fail{lineAt(bytes, nul), "a binary file (a NUL byte), not a problem text"};
    const std::string ext = extensionOf(name);
    std::string utf8;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      // The offset of a bad byte is counted in the shortened view, the same one lineAt gets. The
      // mark holds no line break, so the line number stays right.
      bytes.remove_prefix(3);
      std::size_t bad = 0;
      if (!text::decodeUtf8(bytes, &bad)) throw Fail{lineAt(bytes, bad), "not UTF-8, though the file begins as UTF-8"};
      utf8 = std::string(bytes);
    } else if (std::size_t bad = 0; text::decodeUtf8(bytes, &bad)) {
      utf8 = std::string(bytes);
    } else if (ext == "kifu") {
      // The extension matters only here, where it rules out the attempt at Shift_JIS.
      throw Fail{lineAt(bytes, bad), "not UTF-8 (a .kifu is UTF-8)"};
    } else {
      // Tried only after UTF-8 has failed.
      std::size_t badSjis = 0;
      auto sjis = text::shiftJisToUtf8(bytes, &badSjis);
      if (!sjis) throw Fail{lineAt(bytes, badSjis), "an unknown encoding (neither UTF-8 nor Shift_JIS)"};
      utf8 = *sjis;
    }
    const auto lines = byteLines(utf8);
    bool blank = true;
    for (const auto& l : lines)
      if (l.find_first_not_of(" \t\r") != std::string::npos) blank = false;
    if (blank) throw Fail{0, "an empty file"};
    // The strictest test comes first; KIF has no test of its own and takes what the others leave,
    // so its errors also cover unknown text.
    if (auto s = sfenLine(lines)) return readSfen(s->first, s->second);
    if (looksCsa(lines)) return readCsa(lines);
    return readKif(splitLines(*text::decodeUtf8(utf8)));
  } catch (const Fail& f) {
    if (error) *error = ReadError{f.line, f.reason};
    return std::nullopt;
  }
}

std::optional<Problem> readProblemFile(const std::string& path, ReadError* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = ReadError{0, "cannot be opened"};
    return std::nullopt;
  }
  f.seekg(0, std::ios::end);
  const auto size = f.tellg();
  // tellg gives -1 when the stream cannot report a position.
  if (size < 0) {
    if (error) *error = ReadError{0, "cannot be read"};
    return std::nullopt;
  }
  if (static_cast<std::size_t>(size) > kMaxFileBytes) {
    if (error)
      *error = ReadError{
          0, "the file is larger than " + std::to_string(kMaxFileBytes >> 10) + " KiB; a problem is a few lines"};
    return std::nullopt;
  }
  f.seekg(0);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  f.read(bytes.data(), size);
  // A read that comes up short sets the fail state, so a file that shrank meanwhile is refused.
  if (!f) {
    if (error) *error = ReadError{0, "cannot be read"};
    return std::nullopt;
  }
  return readProblem(bytes, path, error);
}

// Looks at the name alone, in any letter case; the format itself is later chosen by content.
bool isProblemFileName(const std::string& name) {
  const std::string e = extensionOf(name);
  return e == "kif" || e == "kifu" || e == "csa" || e == "sfen";
}

std::string problemKey(const Position& start) {
  // FNV-1a of the SFEN: short, the same on every machine, and a plain file name.
  std::uint64_t h = 1469598103934665603ULL;
  // Unsigned overflow wraps, so the result is well defined. Changing a constant or the order of
  // the two operations would change the keys.
  for (unsigned char c : start.toSfen()) h = (h ^ c) * 1099511628211ULL;
  static const char* hex = "0123456789abcdef";
  std::string key = "p";
  // Takes four bits at a time from the top and keeps leading zeros, so a key is always "p" and 16
  // digits.
  for (int i = 60; i >= 0; i -= 4) key += hex[(h >> i) & 0xF];
  return key;
}

}  // namespace velmora::problems

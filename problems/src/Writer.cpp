// Our own KIF and CSA writers.
#include <array>

#include "Text.h"
#include "problems/ProblemFile.h"

namespace velmora::problems {

using shogi::Move;
using shogi::Piece;
using shogi::PieceType;
using shogi::Position;
using shogi::Square;

namespace {

// Indexed by the numeric value of PieceType, so the table must keep the enum's order. writeKif
// also looks up the type of empty squares here, which is what the dot is for.
const char* kifBoardName(PieceType t) {
  static const std::array<const char*, shogi::kPieceTypeCount> names = {"・", "歩", "香", "桂", "銀", "金", "角", "飛",
                                                                        "玉", "と", "杏", "圭", "全", "馬", "龍"};
  return names[static_cast<std::size_t>(t)];
}

const char* csaName(PieceType t) {
  static const std::array<const char*, shogi::kPieceTypeCount> names = {"",   "FU", "KY", "KE", "GI", "KI", "KA", "HI",
                                                                        "OU", "TO", "NY", "NK", "NG", "UM", "RY"};
  return names[static_cast<std::size_t>(t)];
}

const char* kanji(int n) {
  static const std::array<const char*, 10> d = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  return d[static_cast<std::size_t>(n)];
}

// The full-width digits share their first two UTF-8 bytes and differ in the third: 7 gives EF BC
// 97, "７". Holds for 0 to 9 only.
std::string fullWidth(int n) { return std::string("\xEF\xBC") + static_cast<char>(0x90 + n); }

// Lists the hand from rook down to pawn, which relies on those enum values being consecutive. An
// empty hand reads "なし".
std::string kifHand(const Position& p, shogi::Color c) {
  std::string out;
  for (int t = shogi::Rook; t >= shogi::Pawn; --t) {
    const int n = p.handCount(c, PieceType(t));
    if (n == 0) continue;
    if (!out.empty()) out += "　";
    out += kifBoardName(PieceType(t));
    if (n >= 10) out += "十";
    // A single piece gets no number and a round ten no unit: 1 pawn is "歩", 2 are "歩二", 10 are
    // "歩十", 18 are "歩十八".
    if (n > 1 && n % 10) out += kanji(n % 10);
  }
  return out.empty() ? "なし" : out;
}

}  // namespace

std::string writeKif(const Position& start, const std::vector<Move>& solution, const std::string& title) {
  std::string out = "# ---- Velmora ----\n";
  if (!title.empty()) out += "表題：" + title + "\n";
  out += "後手の持駒：" + kifHand(start, shogi::White) + "\n";
  out += "  ９ ８ ７ ６ ５ ４ ３ ２ １\n+---------------------------+\n";
  for (int r = 1; r <= 9; ++r) {
    out += "|";
    for (int f = 9; f >= 1; --f) {
      const Piece pc = start.pieceAt(Square{f, r});
      out += pc.empty() ? " " : (pc.color == shogi::White ? "v" : " ");
      out += kifBoardName(pc.type);
    }
    out += std::string("|") + kanji(r) + "\n";
  }
  out += "+---------------------------+\n";
  out += "先手の持駒：" + kifHand(start, shogi::Black) + "\n";
  // Without a solution the text ends after the diagram, with no move header or closing line.
  if (solution.empty()) return out;
  out += "手数----指手---------消費時間--\n";
  // Moves are replayed on a copy because each line needs the board as it stood before that move:
  // the piece is looked up on its from square, so apply must come last in the loop.
  Position p = start;
  Square prev;
  for (std::size_t i = 0; i < solution.size(); ++i) {
    const Move m = solution[i];
    std::string no = std::to_string(i + 1);
    out += std::string(4 - std::min<std::size_t>(4, no.size()), ' ') + no + " ";
    // A move to the square the previous move went to is written "同" instead of its coordinates.
    out += m.to() == prev ? std::string("同　") : fullWidth(m.to().file) + kanji(m.to().rank);
    if (m.isDrop()) {
      out += std::string(shogi::japaneseName(m.dropped())) + "打";
    } else {
      out += shogi::japaneseName(p.pieceAt(m.from()).type);
      // "不成" is written only where promotion was possible and declined; other moves get no suffix.
      if (m.promote())
        out += "成";
      else if (p.mayPromote(m))
        out += "不成";
      out += "(" + std::to_string(m.from().file) + std::to_string(m.from().rank) + ")";
    }
    out += "\n";
    prev = m.to();
    p.apply(m);
  }
  out += "まで" + std::to_string(solution.size()) + "手で詰み\n";
  return out;
}

// Gives nullopt when a character, for example one in the title, does not exist in CP932.
std::optional<std::string> toShiftJis(const std::string& utf8) { return text::utf8ToShiftJis(utf8); }

std::string writeCsa(const Position& start, const std::vector<Move>& solution, const std::string& title) {
  std::string out = "V2.2\n";
  if (!title.empty()) out += "$EVENT:" + title + "\n";
  for (int r = 1; r <= 9; ++r) {
    out += "P" + std::to_string(r);
    for (int f = 9; f >= 1; --f) {
      const Piece pc = start.pieceAt(Square{f, r});
      out += pc.empty() ? std::string(" * ") : std::string(pc.color == shogi::Black ? "+" : "-") + csaName(pc.type);
    }
    out += "\n";
  }
  out += "P+";
  for (int t = shogi::Rook; t >= shogi::Pawn; --t)
    for (int n = 0; n < start.handCount(shogi::Black, PieceType(t)); ++n)
      out += std::string("00") + csaName(PieceType(t));
  // "AL" gives White every piece not yet placed, so White's hand is never listed; this line must
  // therefore follow the board and Black's hand. The lone "+" says Black moves first.
  out += "\nP-00AL\n+\n";
  Position p = start;
  for (std::size_t i = 0; i < solution.size(); ++i) {
    const Move m = solution[i];
    // Sides alternate from Black, so even indexes are Black's moves.
    out += i % 2 == 0 ? "+" : "-";
    if (m.isDrop()) {
      out += "00" + std::to_string(m.to().file) + std::to_string(m.to().rank) + csaName(m.dropped());
    } else {
      const PieceType t = p.pieceAt(m.from()).type;
      // CSA names the piece as it stands after the move, unlike the KIF lines above: a bishop
      // promoting from 88 to 22 gives "8822UM".
      out += std::to_string(m.from().file) + std::to_string(m.from().rank) + std::to_string(m.to().file) +
             std::to_string(m.to().rank) + csaName(m.promote() ? shogi::promoted(t) : t);
    }
    out += "\n";
    p.apply(m);
  }
  if (!solution.empty()) out += "%TSUMI\n";
  return out;
}

}  // namespace velmora::problems

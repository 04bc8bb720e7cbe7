/*
 * Picks a varied set of works out of one or more pool folders and writes them as a numbered,
 * titled and graded collection. arrange() parses and replays the pool files into candidates,
 * scores them, sorts them, and then takes them greedily per length, turning away any that
 * nearDuplicate() finds too close to one already taken. The chosen works are put in order of
 * length and difficulty, which fixes their numbers, and title() names them in that order because a
 * name once used is barred to later works. The selection holds pointers into the candidate list,
 * so that list must not grow or be reordered once choosing begins.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "composer/Composer.h"
#include "composer/WorkFile.h"

namespace velmora::composer {

namespace fs = std::filesystem;

namespace {

// One pool file with what is derived from it: start and main come from replaying its first line,
// and shape and the feature sets serve only the duplicate test. Quality decides which works of
// equal length are preferred, while difficulty orders the chosen ones and sets their level.
struct Candidate {
  WorkSource w;
  Position start;
  std::vector<Move> main;
  std::vector<std::string> shape;
  std::set<std::string> features, mirrored, absolute;
  double quality = 0;
  double difficulty = 0;
  std::string file;
};

// Turns a USI line into moves by playing each one, since a token is parsed against the position it
// is played from. The attacker moves first and the sides alternate. An empty line counts as a
// failure, so the helpers that read main.front() and main.back() can rely on at least one move.
bool replay(const Position& start, const std::string& usiLine, std::vector<Move>& out) {
  Position p = start;
  std::istringstream in(usiLine);
  std::string t;
  int i = 0;
  while (in >> t) {
    Move m;
    if (!p.parseUsi(t, m)) return false;
    out.push_back(m);
    p.play(m, i++ % 2 ? kDefender : kAttacker);
  }
  return !out.empty();
}

bool hasTheme(const WorkSource& w, const char* t) { return w.themes.find(t) != std::string::npos; }

bool isSuffix(const std::vector<std::string>& shortV, const std::vector<std::string>& longV) {
  // Without this check the subtraction below would step before the beginning of longV.
  if (shortV.size() > longV.size()) return false;
  return std::equal(shortV.begin(), shortV.end(), longV.end() - std::ptrdiff_t(shortV.size()));
}

// Tells whether two works would feel alike, by their moves first and their starting diagrams
// after. Any single test that matches is enough.
bool nearDuplicate(const Candidate& a, const Candidate& b) {
  // x is the shorter shape and y the longer, so taking as many elements from y as x has stays in
  // range. On equal lengths both lines pick consistently, x from a and y from b.
  const auto& x = a.shape.size() <= b.shape.size() ? a.shape : b.shape;
  const auto& y = a.shape.size() <= b.shape.size() ? b.shape : a.shape;
  // One work is then just the ending of the other.
  if (isSuffix(x, y)) return true;
  // The same opening for five plies or more reads as the same work.
  std::size_t n = std::min<std::size_t>(x.size(), 5);
  if (x.size() >= 5 && std::equal(x.begin(), x.begin() + std::ptrdiff_t(n), y.begin())) return true;
  // A run of five plies played alike (relative to the king) is the same idea twice.
  {
    std::size_t best = 0;
    std::vector<std::size_t> prev(y.size() + 1, 0), cur(y.size() + 1, 0);
    for (std::size_t i = 1; i <= x.size(); ++i) {
      for (std::size_t j = 1; j <= y.size(); ++j) {
        // Length of the common run ending at these two plies: it extends the run ending one ply
        // earlier in both, or drops to 0 on a mismatch.
        cur[j] = x[i - 1] == y[j - 1] ? prev[j - 1] + 1 : 0;
        best = std::max(best, cur[j]);
      }
      // Only the previous row is needed. The old values left in cur do no harm, as each entry from
      // 1 on is overwritten in the next pass and entry 0 stays 0.
      std::swap(prev, cur);
    }
    if (best >= 5) return true;
  }
  // The same closing: seven plies, or five in the longer works.
  for (std::size_t k : {std::size_t(7), std::size_t(5)}) {
    if (x.size() < (k == 7 ? 9u : 11u)) continue;
    std::vector<std::string> tx(x.end() - std::ptrdiff_t(k), x.end()), ty(y.end() - std::ptrdiff_t(k), y.end());
    if (tx == ty) return true;
  }
  // Nearly the same starting position around the king.
  std::size_t common = 0;
  for (const auto& f : a.features) common += b.features.count(f);
  // Shared features are counted once, so this is the size of the union and the similarity is
  // shared over union. With 6 features each and 4 shared, that is 4 / 8 = 0.5, which already
  // counts as a duplicate.
  std::size_t all = a.features.size() + b.features.size() - common;
  std::size_t commonM = 0;
  // Reflecting one side is enough, because a matches b's mirror image exactly when b matches a's.
  for (const auto& f : a.mirrored) commonM += b.features.count(f);
  std::size_t allM = a.mirrored.size() + b.features.size() - commonM;
  double sim = std::max(all ? double(common) / double(all) : 0.0, allM ? double(commonM) / double(allM) : 0.0);
  // The same pieces on the same squares read as the same diagram, wherever the king stands.
  std::size_t commonA = 0;
  for (const auto& f : a.absolute) commonA += b.absolute.count(f);
  std::size_t allA = a.absolute.size() + b.absolute.size() - commonA;
  if (allA) sim = std::max(sim, double(commonA) / double(allA));
  return sim >= 0.5;
}

// Pieces relative to the king (and the attacker's hand), for comparing positions.
void positionFeatures(Candidate& c) {
  const Position& p = c.start;
  // The second pass negates the file offset, giving the left-right mirror image; ranks are not
  // mirrored because the attacker's direction matters. The absolute set is filled in the first
  // pass only.
  for (int sign : {1, -1}) {
    std::set<std::string>& out = sign == 1 ? c.features : c.mirrored;
    for (int s = 0; s < 81; ++s) {
      std::uint8_t x = p.board[s];
      if (!x || kindOf(x) == kKing) continue;
      char f[32];
      // The cell value holds the side as well as the kind: an attacking gold two ranks below the
      // king gives "5@0,2", a defending one "21@0,2".
      std::snprintf(f, sizeof f, "%d@%d,%d", int(x), sign * (fileOf(s) - fileOf(p.ksq)), rankOf(s) - rankOf(p.ksq));
      out.insert(f);
      if (sign == 1) {
        std::snprintf(f, sizeof f, "%d:%d", int(x), s);
        c.absolute.insert(f);
      }
    }
    for (int k = 1; k <= 7; ++k)
      for (int n = 0; n < p.hand[kAttacker][k]; ++n) {
        char f[16];
        // Numbering the copies keeps them apart in a set: two golds in hand give "h5#0" and
        // "h5#1", so a second gold still counts when positions are compared.
        std::snprintf(f, sizeof f, "h%d#%d", k, n);
        out.insert(f);
        if (sign == 1) c.absolute.insert(f);
      }
  }
}

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so "と金" is 2 although it
// takes 6 bytes.
int utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The kinds the defender takes from the attacker along the main line.
std::vector<int> sacrificed(const Candidate& c) {
  std::vector<int> out;
  Position p = c.start;
  for (std::size_t i = 0; i < c.main.size(); ++i) {
    int side = i % 2 ? kDefender : kAttacker;
    // The square has to be read before the move is played, which overwrites it. A promoted piece
    // is recorded under its promoted kind.
    if (side == kDefender && p.board[c.main[i].to]) out.push_back(kindOf(p.board[c.main[i].to]));
    p.play(c.main[i], side);
  }
  return out;
}

// The kind of the mating piece before its last move, so one that promotes to mate is reported
// unpromoted; matePattern() uses the promoted kind instead.
int finalKind(const Candidate& c) {
  Position p = c.start;
  for (std::size_t i = 0; i + 1 < c.main.size(); ++i) {
    p.play(c.main[i], i % 2 ? kDefender : kAttacker);
  }
  const Move& m = c.main.back();
  // A drop has from = 81, one past the board, so isDrop() must be tested before the board is read.
  return m.isDrop() ? m.drop : kindOf(p.board[m.from]);
}

int firstKind(const Candidate& c) {
  const Move& m = c.main.front();
  return m.isDrop() ? m.drop : kindOf(c.start.board[m.from]);
}

std::string titleName(int kind) { return kind == kProPawn ? "と金" : kindName(kind); }

// The kind that declined a promotion it could take, or 0.
int nonPromoted(const Candidate& c) {
  Position p = c.start;
  for (std::size_t i = 0; i < c.main.size(); ++i) {
    const Move& m = c.main[i];
    int side = i % 2 ? kDefender : kAttacker;
    if (side == kAttacker && !m.isDrop() && !m.promo) {
      int k = kindOf(p.board[m.from]);
      // A pawn or lance on rank 1, or a knight on rank 1 or 2, could never move again, so
      // promotion is forced there and staying unpromoted is no choice to name a work after.
      bool deadIfNot = ((k == kPawn || k == kLance) && rankOf(m.to) == 1) || (k == kKnight && rankOf(m.to) <= 2);
      if (canPromote(k) && !deadIfNot && (rankOf(m.from) <= 3 || rankOf(m.to) <= 3)) return k;
    }
    p.play(m, side);
  }
  return 0;
}

// A name for the shape of the mate: the piece and where it lands next to the king.
std::string matePattern(const Candidate& c) {
  Position p = c.start;
  for (std::size_t i = 0; i + 1 < c.main.size(); ++i) {
    p.play(c.main[i], i % 2 ? kDefender : kAttacker);
  }
  const Move& m = c.main.back();
  int k = m.isDrop() ? m.drop : kindOf(p.board[m.from]);
  if (m.promo) k = promoted(k);
  // Offsets from the king to the mating piece. The attacker plays toward rank 1, so dr = 1 is the
  // square in front of the king: a gold on 5b against a king on 5a gives df = 0, dr = 1.
  int df = fileOf(m.to) - fileOf(p.ksq), dr = rankOf(m.to) - rankOf(p.ksq);
  bool dropped = m.isDrop();
  if (k == kGold && df == 0 && dr == 1) return dropped ? "頭金の詰み" : "頭金で仕留める";
  if (k == kGold && df == 0 && dr == -1) return "尻金の詰み";
  if (k == kSilver && std::abs(df) == 1 && dr == 0) return "腹銀の詰み";
  if (k == kGold && std::abs(df) == 1 && dr == 0) return "腹金の詰み";
  if (k == kKnight) return "桂の一撃";
  if (k == kDragon && (std::abs(df) + std::abs(dr) == 1)) return "龍の一間詰め";
  if (k == kHorse) return "馬の利きで詰み";
  if (k == kLance) return "香の串刺し";
  return "";
}

// Collects possible names with the most telling features first, and returns the first of fitting
// length that is not in `used`, adding it there. The order of the push_backs is therefore the
// order of preference.
std::string title(const Candidate& c, std::set<std::string>& used) {
  std::vector<std::string> options;
  std::string pattern = matePattern(c);
  auto sac = sacrificed(c);
  std::string first = titleName(firstKind(c));
  std::string last = titleName(finalKind(c));
  bool firstDrop = c.main.front().isDrop();
  if (int k = nonPromoted(c)) {
    std::string n = titleName(k);
    options.push_back(n + "不成の妙");
    options.push_back("不成の" + n);
    options.push_back("成らずの" + n);
  }
  if (sac.size() >= 3) {
    options.push_back("連続捨て駒");
    options.push_back("捨て駒の連打");
    options.push_back(titleName(sac[0]) + "から捨て駒の嵐");
  }
  if (!sac.empty()) {
    std::string x = titleName(sac[0]);
    if (sac[0] == kPawn && c.main.front().isDrop()) options.push_back("焦点の歩");
    options.push_back(x + "の捨て駒");
    for (const char* shape : {"頭金", "尻金", "腹銀", "腹金"})
      if (pattern.rfind(shape, 0) == 0) options.push_back(x + "捨てから" + shape);
    options.push_back(x + "捨ての妙");
    options.push_back("捨て" + x + "の一手");
    options.push_back(x + "を捨てて");
    if (sac.size() >= 2 && sac[1] != sac[0]) options.push_back(x + "と" + titleName(sac[1]) + "の捨て駒");
    options.push_back(x + "を捧げて");
  }
  if (hasTheme(c.w, "discovered")) {
    options.push_back("開き王手");
    options.push_back("開き王手の筋");
    options.push_back(first + "の開き王手");
  }
  if (hasTheme(c.w, "interposition")) {
    options.push_back("合駒の攻防");
    options.push_back("合駒を読む");
    options.push_back("合駒を越えて");
  }
  if (hasTheme(c.w, "king-chase")) {
    options.push_back("玉を追って");
    options.push_back("逃げる玉を追う");
    options.push_back(first + "で追う");
    options.push_back("追い詰めて" + last);
  }
  if (firstDrop) {
    options.push_back(first + "打ちから");
    options.push_back("初手" + first + "打ち");
    options.push_back(first + "打ちの一手");
  } else {
    options.push_back(first + "の活用");
    options.push_back("初手" + first + "の王手");
    options.push_back(first + "が動いて");
  }
  if (!pattern.empty()) options.push_back(pattern);
  options.push_back("最後は" + last);
  options.push_back(last + "で仕留める");
  options.push_back(last + "で締める");
  if (first != last) options.push_back(first + "と" + last + "の連携");
  for (const auto& o : options) {
    int n = utf8Length(o);
    if (n < 3 || n > 15 || used.count(o)) continue;
    used.insert(o);
    return o;
  }
  // When the plain names are all taken, numbered forms are tried, going through all the numerals
  // for one option before moving to the next.
  static const char* nums[] = {"二", "三", "四", "五", "六", "七", "八", "九", "十"};
  for (const auto& o : options)
    for (const char* k : nums) {
      std::string t = o + "・" + k;
      int n = utf8Length(t);
      if (n < 3 || n > 15 || used.count(t)) continue;
      used.insert(t);
      return t;
    }
  // Each call adds exactly one name to `used`, so this number differs from one fallback to the
  // next.
  std::string t = "詰将棋" + std::to_string(used.size() + 1);
  used.insert(t);
  return t;
}

}  // namespace

int arrange(const ArrangeOptions& opt) {
  std::vector<Candidate> all;
  std::vector<fs::path> files;
  {
    // The added colon ends the last folder like the others, so the loop needs no special case for
    // it; empty and missing folders are skipped.
    std::string dirs = opt.poolDir + ":";
    for (std::size_t a = 0, b; (b = dirs.find(':', a)) != std::string::npos; a = b + 1) {
      std::string d = dirs.substr(a, b - a);
      if (d.empty() || !fs::exists(d)) continue;
      for (auto& ent : fs::directory_iterator(d)) files.push_back(ent.path());
    }
    // Directory iteration has no set order. Sorting makes the result repeatable, since the stable
    // sort below leaves ties in this order.
    std::sort(files.begin(), files.end());
  }
  for (const fs::path& path : files) {
    if (path.extension() != ".work") continue;
    Candidate c;
    std::string text;
    if (!readFile(path.string(), text) || !parseWork(text, c.w)) continue;
    if (!c.start.fromSfen(c.w.sfen) || !replay(c.start, c.w.lines[0], c.main)) continue;
    if (c.w.progressCnt < 5 || c.w.progressCnt > 25 || c.w.lines.size() > 7) continue;
    c.shape = lineShape(c.start, c.main);
    positionFeatures(c);
    c.file = path.filename().string();
    double q = 0;
    if (hasTheme(c.w, "sacrifice")) q += 3;
    if (hasTheme(c.w, "non-promotion")) q += 3;
    if (hasTheme(c.w, "discovered")) q += 1.5;
    if (hasTheme(c.w, "interposition")) q += 2;
    if (hasTheme(c.w, "king-chase")) q += 1;
    // Fewer pieces and fewer listed lines score higher. A work with a sacrifice and an
    // interposition, 8 pieces, 2 lines and a wrong-move entry gets 3 + 2 - 3.2 - 1 + 0.5 = 1.3, if
    // its first move captures nothing.
    q -= 0.4 * c.start.pieceCount();
    q -= 1.0 * double(c.w.lines.size() - 1);
    if (c.start.board[c.main.front().to]) q -= 1.5;  // a first move that captures is too easy to find
    if (!c.w.wrong.empty()) q += 0.5;
    c.quality = q;
    // Ten times the solver nodes adds 0.7, about a third of what two more plies add. The floor of
    // 10 keeps the logarithm defined when the count is 0.
    c.difficulty = c.w.progressCnt + 0.7 * std::log10(double(std::max<std::uint64_t>(c.w.nodes, 10)));
    all.push_back(std::move(c));
  }
  // Longest first within the long bucket; best quality first elsewhere.
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    if (a.w.progressCnt != b.w.progressCnt) return a.w.progressCnt > b.w.progressCnt;
    return a.quality > b.quality;
  });
  // Targets per length: 5, 7, 9, 11 and the long ones (13+).
  std::map<int, int> target = {{5, 12}, {7, 10}, {9, 9}, {11, 8}, {13, 11}};
  auto bucket = [](int L) { return L >= 13 ? 13 : L; };
  std::vector<Candidate*> chosen;
  // Takes up to `want` works from one length bucket in sorted order, and returns how many it got.
  // Works already chosen are passed over, so a bucket can be visited again to fill gaps.
  auto take = [&](int b, int want) {
    int got = 0;
    for (auto& c : all) {
      if (got >= want || int(chosen.size()) >= opt.total) break;
      if (bucket(c.w.progressCnt) != b) continue;
      if (std::find(chosen.begin(), chosen.end(), &c) != chosen.end()) continue;
      bool dup = false;
      for (auto* o : chosen) dup |= nearDuplicate(*o, c);
      if (dup) continue;
      chosen.push_back(&c);
      ++got;
    }
    return got;
  };
  int shortfall = 0;
  for (int b : {13, 11, 9, 7, 5}) {
    // What a bucket cannot supply is asked of the next shorter one. If the long works yield 8 of
    // 11, the 11-ply bucket is asked for 8 + 3 = 11; if it gives 9, then 2 carry over to the 9-ply
    // works.
    int got = take(b, target[b] + shortfall);
    shortfall = target[b] + shortfall - got;
  }
  // Fill any gap from whatever is left, longest first.
  for (int b : {13, 11, 9, 7, 5})
    if (int(chosen.size()) < opt.total) take(b, opt.total - int(chosen.size()));
  std::stable_sort(chosen.begin(), chosen.end(), [](const Candidate* a, const Candidate* b) {
    if (a->w.progressCnt != b->w.progressCnt) return a->w.progressCnt < b->w.progressCnt;
    return a->difficulty < b->difficulty;
  });
  // Level: the measured difficulty (length, then solver effort) spread over 1 to 10.
  double lo = 1e9, hi = -1e9;
  for (auto* c : chosen) lo = std::min(lo, c->difficulty), hi = std::max(hi, c->difficulty);
  fs::create_directories(opt.worksDir);
  std::set<std::string> used;
  int level = 1;
  int id = 0;
  for (auto* c : chosen) {
    ++id;
    WorkSource w = c->w;
    w.id = id;
    w.title = title(*c, used);
    // Maps the range from lo to hi onto 1 to 10: with lo 6 and hi 26, a difficulty of 16 gives 1 +
    // lround(4.5) = 6. When all difficulties are equal the division would be by zero, so the level
    // is 1.
    int l = hi > lo ? 1 + int(std::lround(9.0 * (c->difficulty - lo) / (hi - lo))) : 1;
    // Works are ordered by length first, so a longer one may measure easier than the one before
    // it. The running maximum keeps levels from falling as the numbers rise.
    level = std::max(level, std::clamp(l, 1, 10));
    w.level = level;
    w.seed += " (" + c->file + ")";
    char name[32];
    std::snprintf(name, sizeof name, "w%02d.work", id);
    writeFileAtomic((fs::path(opt.worksDir) / name).string(), formatWork(w));
  }
  // Clears higher-numbered works left by an earlier, larger run, up to w99; removing a file that
  // does not exist is not an error.
  for (int i = id + 1; i <= 99; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "w%02d.work", i);
    fs::remove(fs::path(opt.worksDir) / name);
  }
  return id;
}

}  // namespace velmora::composer

#include "problems/Compile.h"

#include <algorithm>

#include "composer/Checker.h"
#include "composer/WorkFile.h"
#include "contentgen/Analyzer.h"
#include "contentgen/Proof.h"
#include "problems/CheckJudgement.h"
#include "tsume/tsume.h"

namespace velmora::problems {

using shogi::Move;
using shogi::Position;

namespace {

std::vector<std::string> codes(const std::vector<Move>& line) {
  std::vector<std::string> out;
  out.reserve(line.size());
  for (Move m : line) out.push_back(shogi::moveCode(m));
  return out;
}

// Clears the thread's watch however the compile ends.
struct Watched {
  explicit Watched(CompileWatch* w) {
    if (w) tsume::setThreadWatch(&w->stop, &w->nodes);
  }
  ~Watched() { tsume::setThreadWatch(nullptr, nullptr); }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;
};

bool stopped(const CompileWatch* w) { return w && w->stop.load(); }

// The main line and, at each of its attacker plies, every other check that still mates within the
// plies left, each with the solver's defence and mate after it.
std::vector<std::vector<Move>> answerLines(const Position& start, const std::vector<Move>& main,
                                           const CompileOptions& o, bool& cut, CompileWatch* w) {
  std::vector<std::vector<Move>> lines = {main};
  tsume::SolveOptions so;
  so.nodeLimit = o.nodeLimit;
  const int length = static_cast<int>(main.size());
  Position pos = start;
  // The last plies first: alternatives there end the line, so no later ply can mix lines up.
  std::vector<std::vector<Move>> found;
  for (int i = 0; i < length; i += 2) {
    shogi::MoveList checks;
    pos.generateChecks(checks);
    for (Move c : checks) {
      if (c == main[static_cast<std::size_t>(i)] || stopped(w)) continue;
      Position after = pos;
      after.apply(c);
      const int left = length - i - 1;
      // A check that mates before the last ply is left to the board's own question.
      const CheckJudgement j = judgeAfterCheck(after, left, so);
      if (j.verdict != CheckVerdict::Mate || (left > 0 && j.line.empty())) continue;
      std::vector<Move> line(main.begin(), main.begin() + i);
      line.push_back(c);
      line.insert(line.end(), j.line.begin(), j.line.end());
      found.push_back(std::move(line));
    }
    pos.apply(main[static_cast<std::size_t>(i)]);
    if (i + 1 < length) pos.apply(main[static_cast<std::size_t>(i) + 1]);
  }
  // Last-ply alternatives are kept before earlier ones when there are too many.
  std::stable_sort(found.begin(), found.end(),
                   [&](const auto& a, const auto& b) { return a.size() == main.size() && b.size() != main.size(); });
  for (auto& l : found) {
    if (lines.size() >= o.maxLines) {
      cut = true;
      break;
    }
    lines.push_back(std::move(l));
  }
  // The app reads the lines longest first; the main line stays first among the longest.
  std::stable_sort(lines.begin() + 1, lines.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return lines;
}

// The two wrong first checks the panel explains, in the works source's own form.
std::vector<works::WrongMove> wrongChecks(const Position& start, const std::vector<std::vector<Move>>& lines,
                                          int length, std::uint64_t nodeLimit) {
  composer::Verdict v;
  v.lines = lines;
  v.length = length;
  v.wrong = composer::wrongFirstChecks(start, lines, length, nodeLimit);
  std::vector<works::WrongMove> out;
  for (const std::string& text : composer::fromVerdict(start, v, "").wrong) {
    works::WrongMove w;
    if (works::parseWrongMove(text, w)) out.push_back(std::move(w));
  }
  return out;
}

contentgen::SourceWork sourceOf(const Problem& p, const std::string& title,
                                const std::vector<std::vector<Move>>& lines) {
  contentgen::SourceWork src;
  src.file = title;
  src.title = title;
  src.level = 1;
  src.start = p.start;
  src.sfen = p.start.toSfen();
  std::size_t shortest = lines.front().size();
  for (const auto& l : lines) {
    src.lines.push_back(codes(l));
    shortest = std::min(shortest, l.size());
  }
  src.progressCnt = static_cast<int>(shortest);
  src.answer = contentgen::answerText(src.lines);
  return src;
}

// Whether `line` is a main line by the conventions: every defender reply among the longest, the
// mate exactly `length` plies long.
bool soundMainLine(const Position& start, const std::vector<Move>& line, int length, const tsume::SolveOptions& so) {
  if (static_cast<int>(line.size()) != length || length % 2 == 0) return false;
  Position pos = start;
  for (int i = 0; i < length; ++i) {
    const Move m = line[static_cast<std::size_t>(i)];
    if (!pos.isLegal(m)) return false;
    if (i % 2 == 1) {
      const tsume::RepliesResult r = tsume::defenderReplies(pos, so);
      if (r.status != tsume::Status::Mate || r.length != length - i) return false;
      if (std::none_of(r.best.begin(), r.best.end(), [&](const tsume::Reply& b) { return b.move == m; })) return false;
    }
    pos.apply(m);
  }
  return pos.inCheck(shogi::White) && !pos.hasEvasion();
}

void compareSolution(const Problem& p, Compiled& c) {
  if (p.solution.empty()) return;
  const auto& f = p.solution;
  if (f == c.mainLine) {
    c.solutionNote = "ファイルの手順と一致。";
    return;
  }
  if (static_cast<int>(f.size()) != c.length) {
    c.solutionAgrees = false;
    c.solutionNote =
        "ファイルの手順は" + std::to_string(f.size()) + "手、最短の詰みは" + std::to_string(c.length) + "手。";
    return;
  }
  std::size_t k = 0;
  while (k < f.size() && f[k] == c.mainLine[k]) ++k;
  const bool attackerDiffers = k % 2 == 0;
  c.solutionNote = "ファイルの手順は" + std::to_string(k + 1) + "手目で" + (attackerDiffers ? "攻め方" : "玉方") +
                   "の手が解答の手順と違う。";
  c.solutionAgrees = false;
}

}  // namespace

Compiled compileProblem(const Problem& problem, const std::string& title, const CompileOptions& o,
                        CompileWatch* watch) {
  Watched watched(watch);
  Compiled c;
  tsume::SolveOptions so;
  so.nodeLimit = o.nodeLimit;
  if (watch) watch->stage = 0;
  const tsume::SolveResult r = tsume::solve(problem.start, so);
  if (stopped(watch)) {
    c.outcome = Outcome::Cancelled;
    return c;
  }
  if (r.status == tsume::Status::NoMate) {
    c.outcome = Outcome::NoMate;
    return c;
  }
  if (r.status != tsume::Status::Mate || !r.lengthExact || r.mainLine.empty()) {
    c.outcome = Outcome::NodeLimit;
    return c;
  }
  c.length = r.length;
  c.mainLine = r.mainLine;
  // A file's own solution that is a main line by the conventions is the one played (another
  // defence of the same length, say); the solver's stands in for any other.
  if (!problem.solution.empty() && problem.solution != r.mainLine &&
      soundMainLine(problem.start, problem.solution, r.length, so))
    c.mainLine = problem.solution;
  if (watch) watch->stage = 1;
  const auto lines = answerLines(problem.start, c.mainLine, o, c.linesCut, watch);
  if (stopped(watch)) {
    c.outcome = Outcome::Cancelled;
    return c;
  }
  if (watch) watch->stage = 2;
  auto analyzer = contentgen::makeTsumeAnalyzer(o.nodeLimit);
  std::string error;
  contentgen::SourceWork src = sourceOf(problem, title, lines);
  src.wrong = wrongChecks(problem.start, lines, c.length, o.nodeLimit);
  if (!contentgen::buildWorkTables(src, *analyzer, c.tables, &error)) {
    c.outcome = stopped(watch) ? Outcome::Cancelled : Outcome::Failed;
    c.message = error;
    return c;
  }
  // Every road through the alternatives must be sound. Where one is not, the main line and the
  // alternatives that end the line at once are kept, and each other alternative only where the
  // roads stay sound with it (in their order, so a line's place in the matching is kept).
  contentgen::ProofStats stats;
  if (lines.size() > 1 && !contentgen::proveAppRoads(c.tables, *analyzer, stats).empty()) {
    const auto wrong = src.wrong;
    auto tablesOf = [&](const std::vector<bool>& keep, contentgen::WorkTables& out, bool texts) {
      std::vector<std::vector<Move>> kept;
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (keep[i]) kept.push_back(lines[i]);
      src = sourceOf(problem, title, kept);
      src.wrong = wrong;
      return contentgen::buildWorkTables(src, *analyzer, out, &error, texts);
    };
    std::vector<bool> keep(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
      keep[i] = i == 0 || std::equal(lines[i].begin(), lines[i].end() - 1, c.mainLine.begin());
    for (std::size_t i = 1; i < lines.size() && !stopped(watch); ++i) {
      if (keep[i]) continue;
      keep[i] = true;
      contentgen::WorkTables trial;
      if (!tablesOf(keep, trial, false) || !contentgen::proveAppRoads(trial, *analyzer, stats).empty()) {
        keep[i] = false;
        c.linesCut = true;
      }
    }
    if (!tablesOf(keep, c.tables, true)) {
      c.outcome = stopped(watch) ? Outcome::Cancelled : Outcome::Failed;
      c.message = error;
      return c;
    }
  }
  if (stopped(watch)) {
    c.outcome = Outcome::Cancelled;
    return c;
  }
  // The title bar shows the length of the mate, whatever the shortest alternative.
  c.tables.work.progressCnt = c.length;
  c.lines = std::count(c.tables.work.answer.begin(), c.tables.work.answer.end(), '@') + 1;
  compareSolution(problem, c);
  c.outcome = Outcome::Playable;
  return c;
}

std::string outcomeText(const Compiled& c, const CompileOptions& o) {
  switch (c.outcome) {
    case Outcome::Playable:
      return "";
    case Outcome::NoMate:
      return "詰みません (no mate)";
    case Outcome::NodeLimit:
      return "not proven within " + std::to_string(o.nodeLimit) + " nodes";
    case Outcome::Cancelled:
      return "中止しました (cancelled)";
    case Outcome::Failed:
      return "cannot be played: " + c.message;
  }
  return "";
}

}  // namespace velmora::problems

// bench_problems [--open] [--memory] [--judge]: (1) the time from a KIF file's bytes to a playable board (read,
// proof, lines, commentary) for every work of the fifty as a Shift_JIS KIF and for the 3-ply
// problems left after the first two plies of the 5-ply works, summed up per ply length; (2) the
// app's resident memory before and after a collection of 500 KIF files is opened in the window
// (offscreen); (3) the time of the board's question on one check off the compiled lines, for every
// check along the main lines. One thread does the proving, as in the app.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "problems/CheckJudgement.h"
#include "problems/Compile.h"
#include "problems/ProblemFile.h"
#include "rt/Stage.h"
#include "shell/Velmora.h"
#include "vqt/OwnProblems.h"
#include "vqt/Services.h"
#include "vqt/StageWidget.h"
#include "works/WorkFile.h"

namespace problems = velmora::problems;

namespace {

// One problem to time: `plies` is the mate length the compile must find, and the key under which
// its times are grouped.
struct Sample {
  std::string kif;  // Shift_JIS bytes
  int plies;
};

// Works that cannot be read, parsed or turned into moves are skipped without a message, so the
// problem counts in the tables can fall below the expected total.
std::vector<Sample> samples() {
  std::vector<Sample> out;
  for (int id = 1; id <= 50; ++id) {
    char name[16];
    std::snprintf(name, sizeof name, "/w%02d.work", id);
    std::string text;
    velmora::works::Work w;
    if (!velmora::works::readFile(std::string(WORKS_DIR) + name, text) || !velmora::works::parseWork(text, w)) continue;
    problems::ReadError err;
    auto p = problems::readProblem(w.sfen, "", &err);
    // `p` is tested first because the main line is decoded from its start position; a failed read
    // gives nullopt and the work is skipped below.
    auto codes = p ? velmora::works::lineCodes(p->start, w.lines.at(0)) : std::nullopt;
    if (!codes) continue;
    std::vector<shogi::Move> line;
    for (const auto& c : *codes) line.push_back(*shogi::fromMoveCode(c));
    out.push_back({*problems::toShiftJis(problems::writeKif(p->start, line, w.title)), w.progressCnt});
    // A 5-ply work gives a second sample: moves 0 and 1 (attack and reply) are played on a copy of
    // the start, and moves 2 to 4 remain as a 3-ply line with the attacker to move again.
    if (w.progressCnt == 5) {
      shogi::Position after = p->start;
      after.apply(line[0]);
      after.apply(line[1]);
      std::vector<shogi::Move> rest(line.begin() + 2, line.end());
      out.push_back({*problems::toShiftJis(problems::writeKif(after, rest, "三手")), 3});
    }
  }
  return out;
}

void benchOpen() {
  std::map<int, std::vector<double>> byLength;
  for (const Sample& s : samples()) {
    // The samples are already built by now, so writing the KIF text and converting it to Shift_JIS
    // stay out of the measured time.
    const auto t0 = std::chrono::steady_clock::now();
    problems::ReadError err;
    auto p = problems::readProblem(s.kif, "x.kif", &err);
    if (!p) continue;
    const problems::Compiled c = problems::compileProblem(*p, "x", {}, nullptr);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Checked after the clock is read; a problem that is not playable at its expected length is
    // reported and left out of the figures.
    if (c.outcome != problems::Outcome::Playable || c.length != s.plies) {
      std::printf("unexpected outcome for a %d-ply problem\n", s.plies);
      continue;
    }
    byLength[s.plies].push_back(ms);
  }
  std::printf("open to playable (read + proof + lines + commentary), ms\n");
  std::printf("| plies | problems | median | max |\n|---|---|---|---|\n");
  for (auto& [plies, ms] : byLength) {
    // Sorting puts the median at size/2, the upper middle for an even count (index 2 of 4), and
    // the maximum last. A list exists only once a time was pushed, so it is never empty here.
    std::sort(ms.begin(), ms.end());
    std::printf("| %d | %zu | %.1f | %.1f |\n", plies, ms.size(), ms[ms.size() / 2], ms.back());
  }
}

// Every check at every attacker ply of each work's main line, judged as the board asks it of a
// check its lines do not hold: mate within the plies left?
void benchJudge() {
  std::map<int, std::vector<double>> byLength;
  // Indexed by the verdict's integer value; the summary line reads slots 0, 1 and 2 as mate, no
  // mate and undecided, so the enum must keep that order.
  int verdicts[3] = {0, 0, 0};
  for (const Sample& s : samples()) {
    problems::ReadError err;
    auto p = problems::readProblem(s.kif, "w.kif", &err);
    if (!p || p->solution.empty()) continue;
    shogi::Position pos = p->start;
    std::vector<std::string> played;
    // Even indexes are the attacker's moves, so `pos` has the attacker to move at the top of each
    // pass.
    for (std::size_t ply = 0; ply < p->solution.size(); ply += 2) {
      shogi::MoveList checks;
      pos.generateChecks(checks);
      for (shogi::Move c : checks) {
        std::vector<std::string> q = played;
        q.push_back(shogi::moveCode(c));
        const auto t0 = std::chrono::steady_clock::now();
        // The judge gets the start and the moves played, not `pos`. The check itself uses one ply:
        // in a 5-ply problem at ply 2, 5 - 2 - 1 = 2 plies are left.
        const problems::CheckJudgement j = problems::judgeCheck(p->start, q, s.plies - static_cast<int>(ply) - 1,
                                                                problems::CompileOptions{}.judgeNodeLimit);
        byLength[s.plies].push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ++verdicts[static_cast<int>(j.verdict)];
      }
      // Advances by the main line's check and its reply. The bound on `k` matters at the end: with
      // 5 moves, ply 4 has no reply to play.
      for (std::size_t k = ply; k < ply + 2 && k < p->solution.size(); ++k) {
        played.push_back(shogi::moveCode(p->solution[k]));
        pos.apply(p->solution[k]);
      }
    }
  }
  std::printf("one check judged (mate within the plies left, then the reply and the mate), ms\n");
  std::printf("| plies | checks | median | max |\n|---|---|---|---|\n");
  for (auto& [plies, ms] : byLength) {
    std::sort(ms.begin(), ms.end());
    std::printf("| %d | %zu | %.2f | %.1f |\n", plies, ms.size(), ms[ms.size() / 2], ms.back());
  }
  std::printf("mate %d, no mate %d, undecided %d\n", verdicts[0], verdicts[1], verdicts[2]);
}

long rssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  // substr(6) drops "VmRSS:"; stol then skips the blanks and stops before the unit. The result is
  // 0 if the line is not found.
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

void benchMemory(int argc, char** argv) {
  // The platform and the XDG folders must be set before QApplication and the services exist; the
  // temporary folders keep the run away from the user's own saved data.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", (data.path() + "/data").toUtf8());
  qputenv("XDG_CONFIG_HOME", (data.path() + "/config").toUtf8());
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("pellucane"));
  QCoreApplication::setApplicationName(QStringLiteral("velmora"));
  const std::vector<Sample> all = samples();
  QTemporaryDir dir;
  qint64 bytes = 0;
  for (int i = 0; i < 500; ++i) {
    QFile f(dir.path() + QStringLiteral("/p%1.kif").arg(i, 3, 10, QLatin1Char('0')));
    f.open(QIODevice::WriteOnly);
    // The samples repeat in turn to fill 500 files, so many have equal content; `all` must not be
    // empty for the modulo.
    const std::string& k = all[static_cast<std::size_t>(i) % all.size()].kif;
    bytes += f.write(k.data(), static_cast<qint64>(k.size()));
  }
  vqt::StageWidget widget;
  vqt::QtServices qt(&widget);
  rt::Services services = qt.services();
  velmora::Velmora v(services);
  rt::Stage stage(&v);
  widget.setStage(&stage);
  v.start(stage);
  widget.show();
  vqt::OwnProblems own(widget, v, *services.stores);
  // Lets pending start-up and paint events run first, so their memory counts in the "before"
  // figure.
  QCoreApplication::processEvents();
  const long before = rssKb();
  const auto t0 = std::chrono::steady_clock::now();
  own.openPaths({dir.path()}, false);
  QCoreApplication::processEvents();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  const long after = rssKb();
  std::printf(
      "collection of %d files, %.1f KiB on disk: RSS %ld KiB before, %ld KiB after (+%ld KiB), listed in %.0f ms\n",
      own.count(), static_cast<double>(bytes) / 1024.0, before, after, after - before, ms);
  // `stage` is declared after `widget` and so destroyed before it; detaching keeps the widget from
  // holding a dangling pointer.
  widget.setStage(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  bool open = false, memory = false, judge = false;
  for (int i = 1; i < argc; ++i) {
    open |= std::string(argv[i]) == "--open";
    memory |= std::string(argv[i]) == "--memory";
    judge |= std::string(argv[i]) == "--judge";
  }
  if (!open && !memory && !judge) open = memory = judge = true;
  // The memory run comes last and shares the process, so heap kept from the earlier benches may be
  // part of its "before" figure.
  if (open) benchOpen();
  if (judge) benchJudge();
  if (memory) benchMemory(argc, argv);
  return 0;
}

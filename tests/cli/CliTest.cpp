// velmora-tsume and velmora-render given bad and good command lines: every
// refusal exits non-zero with a message that quotes the refused text as a
// terminal can show it; every good line is taken.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "content/WorkData.h"

namespace {

struct Outcome {
  // Stays -1 when the program does not start, crashes or is stopped for running too long, so it
  // matches none of the exit codes expected below.
  int rc = -1;
  std::string out, err;
};

// Runs one program to its end, feeding it the input and collecting both output streams. Failure to
// start or to finish is reported through the Outcome, so the caller's own checks fail with the
// command line at hand.
Outcome run(const char* exe, const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  p.start(QString::fromUtf8(exe), args);
  Outcome r;
  if (!p.waitForStarted(10000)) return r;
  p.write(input);
  // Ends the program's standard input; one that reads to the end of its input would otherwise wait
  // until the time limit.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) {
    p.kill();
    // Waits for the killed process to be gone before the QProcess is destroyed.
    p.waitForFinished(5000);
    r.err = "<still running after 60 s>";
    return r;
  }
  // The exit code means something only after a normal exit, so a crash is mapped to -1.
  r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

// Decodes the arguments as UTF-8, so the bytes EF BC 95 become one full-width character and not
// three.
QStringList args(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* a : list) out << QString::fromUtf8(a);
  return out;
}

// A mate in one: gold dropped on 5b, guarded by the pawn on 5c.
const QByteArray kMateInOne = "4k4/9/4P4/9/9/9/9/9/9 b G 1\n";

}  // namespace

TEST(TsumeCommandLine, BadNumbersAndOptionsAreRefusedWithTheirText) {
  struct Case {
    QStringList args;
    std::string quoted;  // what the message must hold
  };
  // The long numbers sit around the 64-bit limit: 18446744073709551616 is 2^64, one too many, and
  // -18446744073709551615 would turn into 1 if a parser accepted the sign and wrapped. The control
  // characters are expected back as visible escapes, while the full-width digit is quoted as it
  // is.
  const std::vector<Case> cases = {
      {args({"--nodes", "-1"}), "not '-1'"},
      {args({"--nodes", "-18446744073709551615"}), "not '-18446744073709551615'"},
      {args({"--nodes", "18446744073709551616"}), "not '18446744073709551616'"},
      {args({"--nodes", "99999999999999999999999"}), "not '99999999999999999999999'"},
      {args({"--nodes", "0"}), "not '0'"},
      {args({"--nodes", "+5"}), "not '+5'"},
      {args({"--nodes", " 5"}), "not ' 5'"},
      {args({"--nodes", "5 "}), "not '5 '"},
      {args({"--nodes", "12x"}), "not '12x'"},
      {args({"--nodes", "1e6"}), "not '1e6'"},
      {args({"--nodes", ""}), "not ''"},
      {args({"--nodes", "\xef\xbc\x95"}), "not '\xef\xbc\x95'"},  // a full-width 5
      {args({"--nodes", "5\x1b[2J"}), "not '5\\x1B[2J'"},
      {args({"--nodes"}), "--nodes needs a number"},
      {args({"--bogus\x07"}), "unknown option '--bogus\\x07'"},
  };
  for (const Case& c : cases) {
    // The input is a position that can be solved, so an option wrongly accepted would show up as
    // output.
    const Outcome r = run(TSUME_EXE, c.args, kMateInOne);
    const std::string shown = c.args.join(' ').toStdString();
    EXPECT_EQ(r.rc, 2) << shown;
    EXPECT_NE(r.err.find(c.quoted), std::string::npos) << shown << "\n" << r.err;
    EXPECT_EQ(r.out, "") << shown << ": nothing solved";
  }
}

TEST(TsumeCommandLine, BadPositionsAreReportedWholeAndPrintable) {
  struct Case {
    QByteArray line;
    std::string message;
  };
  // The NUL inside the hand needs the length given by sizeof, less the terminator, because a plain
  // literal would end there. Some literals are split in two because a hex escape takes every hex
  // digit that follows: "\xab4" would be read as one escape.
  const std::vector<Case> cases = {
      {"4k4/9/4P4/9/9/9/9/9/9 b 999999999999G 1", "bad hand syntax: count 999999999999 too large (at most 18)"},
      {"4k4/9/4P4/9/9/9/9/9/9 b 19G 1", "bad hand syntax: count 19 too large (at most 18)"},
      {QByteArray("4k4/9/4P4/9/9/9/9/9/9 b G\0G 1", sizeof "4k4/9/4P4/9/9/9/9/9/9 b G\0G 1" - 1),
       "bad piece letter '\\x00' in hand"},
      {"4k4/9/4P4/9/9/9/9/9/4\xef\xbc\xab"
       "4 b G 1",
       "bad piece letter '\xef\xbc\xab' in rank 9"},
      {"4k4/9/4P4/9/9/9/9/9/4\xff"
       "4 b G 1",
       "bad piece letter '\\xFF' in rank 9"},
      {"4k4/9/4P4/9/9/9/9/9/9 w\x1b G 1", "side to move must be 'b' (the attacker), found 'w\\x1B'"},
      {"4k4/9/4P4/9/9/9/9/9/9 b G 1\xe2\x80\xae", "move number '1\xe2\x80\xae' is not a number"},
  };
  for (const Case& c : cases) {
    // With no options the position comes in on standard input, and the line break is added here so
    // that the cases hold the bare text.
    const Outcome r = run(TSUME_EXE, {}, c.line + "\n");
    // A bad position gives 1, where a bad command line gives 2.
    EXPECT_EQ(r.rc, 1) << c.message;
    // Compared whole, so text before or after the message fails too; the error is expected on
    // standard output, not standard error.
    EXPECT_EQ(r.out, "line 1: error: " + c.message + "\n");
  }
}

TEST(TsumeCommandLine, GoodLimitsAreTaken) {
  // The last value is 2^64 - 1, the largest that fits in 64 unsigned bits.
  for (const char* n : {"1000", "1", "18446744073709551615"}) {
    const Outcome r = run(TSUME_EXE, args({"--nodes", n}), kMateInOne);
    EXPECT_EQ(r.rc, 0) << n << r.err;
    // With a limit of one node only the line's label is required, not a mate.
    EXPECT_NE(r.out.find(n == std::string("1") ? "line 1:" : "mate in 1"), std::string::npos) << n << r.out;
  }
}

TEST(RenderCommandLine, BadValuesAreRefusedAndNothingIsWritten) {
  QTemporaryDir dir;
  const QString out = dir.filePath("shot.png");
  std::string brokenCsv = velmora::WorkData::work[0].position;
  // Changes the third digit of the first four-digit code, leaving the length and the separators as
  // they were, so only the value can be the reason for refusal.
  brokenCsv[2] = '7';  // side 7
  struct Case {
    QStringList args;
    std::string message;
  };
  // Where a limit is known, the value just past it is tried: 1000001 ticks, tap x 481, crop height
  // 811, works 0 and 51. Adding "0011_" to a valid position makes one code too many. A case that
  // quotes the full message pins the wording for its option, and the shorter ones check only the
  // refused text.
  const std::vector<Case> cases = {
      {args({"--app", "--ticks", "99999999999"}), "--ticks takes a whole number from 0 to 1000000, not '99999999999'"},
      {args({"--app", "--ticks", "-1"}), "not '-1'"},
      {args({"--app", "--ticks", "1.5"}), "not '1.5'"},
      {args({"--app", "--ticks", "1000001"}), "not '1000001'"},
      {args({"--sample", "--scale", "1e-300"}), "--scale takes a number from 0.1 to 8, not '1e-300'"},
      {args({"--sample", "--scale", "0"}), "not '0'"},
      {args({"--sample", "--scale", "9"}), "not '9'"},
      {args({"--sample", "--scale", "inf"}), "not 'inf'"},
      {args({"--sample", "--scale", "nan"}), "not 'nan'"},
      {args({"--sample", "--scale", "2x"}), "not '2x'"},
      {args({"--csv", "garbage"}), "--csv takes 39 piece codes (four digits each) joined by '_', not 'garbage'"},
      {QStringList({"--csv", QString::fromStdString(brokenCsv)}), "--csv takes"},
      {QStringList({"--csv", QString::fromStdString(velmora::WorkData::work[0].position + "0011_")}), "--csv takes"},
      {args({"--app", "--tap", "1,2x"}), "--tap takes x,y on the stage (0 to 480, 0 to 810), not '1,2x'"},
      {args({"--app", "--tap", "1,2,3"}), "not '1,2,3'"},
      {args({"--app", "--tap", "481,2"}), "not '481,2'"},
      {args({"--app", "--tap", "nan,2"}), "not 'nan,2'"},
      {args({"--app", "--tap", "5"}), "not '5'"},
      {args({"--sample", "--crop", "0,0,0,10"}),
       "--crop takes x,y,w,h of a part of the stage (480 by 810), not '0,0,0,10'"},
      {args({"--sample", "--crop", "0,0,480,811"}), "not '0,0,480,811'"},
      {args({"--work", "0"}), "--work takes a work number from 1 to 50, not '0'"},
      {args({"--work", "51"}), "not '51'"},
      {args({"--work", "5x"}), "not '5x'"},
      {args({"--work", "\xef\xbc\x95"}), "not '\xef\xbc\x95'"},
      {args({"--app", "--frob\x1b"}), "unknown option '--frob\\x1B'"},
      {args({"--app", "--out", "never.png", "--ticks"}), "usage:"},
      {args({"--app", "--sample"}), "usage:"},
  };
  for (const Case& c : cases) {
    QStringList a = c.args;
    // A case with its own --out keeps it, because there the missing value of the last option is
    // what is tested.
    if (!a.contains("--out")) a << "--out" << out;
    const Outcome r = run(RENDER_EXE, a);
    const std::string shown = c.args.join(' ').toStdString();
    EXPECT_EQ(r.rc, 2) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    // The same path serves all the cases, so a file written by any of them would fail this check
    // from then on.
    EXPECT_FALSE(QFile::exists(out)) << shown;
  }
  // The command line itself is good here, so the failure to write gives 1 and not 2; the control
  // character in the path must still be shown as an escape.
  const Outcome unwritable = run(RENDER_EXE, args({"--sample", "--out", "/nonexistent/dir/\x01.png"}));
  EXPECT_EQ(unwritable.rc, 1);
  EXPECT_NE(unwritable.err.find("cannot write '/nonexistent/dir/\\x01.png'"), std::string::npos) << unwritable.err;
}

TEST(RenderCommandLine, GoodValuesAreTaken) {
  QTemporaryDir dir;
  // These sit on the limits where they can: taps at both corners of the stage, zero ticks, scale
  // 0.1, work 50 and a crop of the whole stage. Fractions in a crop are taken as well.
  std::vector<QStringList> good = {
      args({"--app", "--tap", "240,700", "--ticks", "18", "--tap", "0,0", "--tap", "480,810", "--ticks", "0"}),
      args({"--sample", "--scale", "0.1"}),
      args({"--work", "50", "--scale", "0.5", "--crop", "0,0,480,810"}),
      args({"--sample", "--crop", "10.5,20,100,50.25"}),
  };
  // The positions of the works themselves, first, middle and last.
  for (std::size_t w : {0u, 24u, 49u})
    good.push_back(
        QStringList({"--csv", QString::fromStdString(velmora::WorkData::work[w].position), "--scale", "0.25"}));
  int n = 0;
  for (const QStringList& a : good) {
    // A new name for each run, so the existence check cannot be met by an earlier picture.
    const QString out = dir.filePath(QStringLiteral("good%1.png").arg(n++));
    const Outcome r = run(RENDER_EXE, QStringList(a) << "--out" << out);
    EXPECT_EQ(r.rc, 0) << a.join(' ').toStdString() << "\n" << r.err;
    EXPECT_TRUE(QFile::exists(out)) << a.join(' ').toStdString();
  }
}

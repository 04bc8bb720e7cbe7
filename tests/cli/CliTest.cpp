// The tools given bad and good command lines: every refusal exits non-zero
// with a message that quotes the refused text as a terminal can show it;
// every good line is taken.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "content/WorkData.h"

namespace {

// rc stays -1 when the tool could not start, crashed or ran out of time. The tests expect 0, 1 or
// 2, so each of these fails the exit code check.
struct Outcome {
  int rc = -1;
  std::string out, err;
};

// Runs one tool to its end and collects what it did. The call blocks, for up to 10 s on the start
// and 60 s on the run. An empty workDir leaves the tool in the test's own directory.
Outcome run(const char* exe, const QStringList& args, const QByteArray& input = {}, const QString& workDir = {}) {
  QProcess p;
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  p.start(QString::fromUtf8(exe), args);
  Outcome r;
  if (!p.waitForStarted(10000)) return r;
  p.write(input);
  // The tool sees end of input once the written bytes are through. A tool that reads standard
  // input to its end would otherwise wait until the time limit.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) {
    // The second wait lets the killed process be collected before p is destroyed. What it had
    // printed is dropped, and err carries a marker that shows up in the failure text.
    p.kill();
    p.waitForFinished(5000);
    r.err = "<still running after 60 s>";
    return r;
  }
  // An exit code means something only after a normal exit, so a crash is mapped to -1 and cannot
  // pass for a refusal.
  r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

// Takes UTF-8 literals, so the three bytes "\xef\xbc\x95" become one character of the argument.
// Each literal ends at its first NUL, so an argument made here cannot hold one.
QStringList args(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* a : list) out << QString::fromUtf8(a);
  return out;
}

// A mate in one: gold dropped on 5b, guarded by the pawn on 5c.
const QByteArray kMateInOne = "4k4/9/4P4/9/9/9/9/9/9 b G 1\n";

}  // namespace

// Every line here must end with code 2, the message on the error stream and nothing on the output.
// The input holds a solvable position, so an empty output shows that the refusal came before any
// solving.
TEST(TsumeCommandLine, BadNumbersAndOptionsAreRefusedWithTheirText) {
  struct Case {
    QStringList args;
    std::string quoted;  // what the message must hold
  };
  // The big numbers sit around the 64-bit range: 18446744073709551616 is 2^64, one too many. A
  // C-style unsigned parse would wrap '-1' to the largest value and '-18446744073709551615' to 1,
  // so the sign itself has to be refused. A control byte is quoted as a backslash, x and two
  // upper-case hex digits, while the full-width digit is quoted unchanged.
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
    const Outcome r = run(TSUME_EXE, c.args, kMateInOne);
    const std::string shown = c.args.join(' ').toStdString();
    EXPECT_EQ(r.rc, 2) << shown;
    EXPECT_NE(r.err.find(c.quoted), std::string::npos) << shown << "\n" << r.err;
    EXPECT_EQ(r.out, "") << shown << ": nothing solved";
  }
}

// A bad position is a fault of the input, not of the command line: the exit code is 1 and the
// report goes to the output under its line number.
TEST(TsumeCommandLine, BadPositionsAreReportedWholeAndPrintable) {
  struct Case {
    // Bytes rather than a QString, since the cases include a NUL and a byte that is not valid
    // UTF-8.
    QByteArray line;
    std::string message;
  };
  // The NUL case passes its length, because a QByteArray made from a bare literal would end at the
  // NUL; the -1 leaves out the terminator that sizeof counts. The literals split before "4 b G 1"
  // keep the digit 4 out of the hex escape, which would otherwise take it in as a further hex
  // digit.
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
    const Outcome r = run(TSUME_EXE, {}, c.line + "\n");
    EXPECT_EQ(r.rc, 1) << c.message;
    // The whole output is compared, so a cut message, a raw control byte or an extra line fails as
    // well.
    EXPECT_EQ(r.out, "line 1: error: " + c.message + "\n");
  }
}

// The largest value taken is 2^64 - 1, the neighbour of the 2^64 refused above.
TEST(TsumeCommandLine, GoodLimitsAreTaken) {
  for (const char* n : {"1000", "1", "18446744073709551615"}) {
    const Outcome r = run(TSUME_EXE, args({"--nodes", n}), kMateInOne);
    EXPECT_EQ(r.rc, 0) << n << r.err;
    EXPECT_NE(r.out.find(n == std::string("1") ? "line 1:" : "mate in 1"), std::string::npos) << n << r.out;
  }
}

TEST(TsumeCommandLine, AnUnshortenedLengthSaysWhy) {
  // Mate in 9; the proof alone finds a mate in 11.
  const QByteArray nine = "9/3+B2p1k/9/5N3/7P1/9/9/9/9 b RGS 1\n";
  // said begins with the two-space indent and ends with the newline, so nothing may follow the
  // reason on that line.
  struct Case {
    QStringList args;
    QByteArray position;
    std::string said;
  };
  // The same position gives 11 or 9 depending on whether the shortening runs to its end: --fast
  // skips it, 150 nodes cut it off, and no option leaves the exact 9. With both options given, the
  // reason named is --fast. Even a mate in 1 is reported as "at most" under --fast.
  const std::vector<Case> cases = {
      {args({"--fast"}), kMateInOne, "  mate in at most 1 (--fast: the mate is proved, its length not shortened)\n"},
      {args({"--fast"}), nine, "  mate in at most 11 (--fast: the mate is proved, its length not shortened)\n"},
      {args({"--nodes", "150"}), nine, "  mate in at most 11 (node limit reached before the exact length)\n"},
      {args({"--fast", "--nodes", "150"}), nine,
       "  mate in at most 11 (--fast: the mate is proved, its length not shortened)\n"},
      {{}, nine, "  mate in 9\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = run(TSUME_EXE, c.args, c.position);
    const std::string shown = c.args.join(' ').toStdString() + " " + c.position.toStdString();
    EXPECT_EQ(r.rc, 0) << shown << r.err;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << shown << r.out;
  }
}

TEST(ComposeCommandLine, BadFoldersAndValuesAreRefusedWithTheirText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("a-file");
  {
    // The inner block closes the file at its end, so its bytes are on disk before a tool looks at
    // it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a folder\n");
  }
  // A works folder that a refused arrangement must leave as it is.
  const QString works = dir.filePath("works");
  // The refused --arrange lines with a bad pool name this folder as --out, so a tool that wrote or
  // cleared before checking its pools would do it here.
  ASSERT_TRUE(QDir().mkpath(works));
  ASSERT_TRUE(QFile::copy(WORKS_DIR "/w01.work", works + "/w01.work"));
  ASSERT_TRUE(QDir().mkpath(dir.filePath("empty")));
  const std::string f = file.toStdString();
  struct Case {
    QStringList args;
    int rc;
    std::string message;
  };
  // Code 1 is for a folder the system will not make, code 2 for a line refused as given. /proc is
  // used because ordinary folders cannot be created there. In the "no-pool" case the colon joins
  // two folders, and one missing folder is enough to refuse the line although the other is good.
  // The numbers include values just past a limit, such as 257 threads where 256 is the most.
  const std::vector<Case> cases = {
      {args({"--out", "/proc/nope", "--count", "1"}), 1,
       "cannot make the --out folder '/proc/nope': No such file or directory"},
      {QStringList({"--out", file, "--count", "1"}), 2, "--out '" + f + "' is not a folder"},
      {QStringList({"--arrange", file, "--out", works}), 2, "--arrange '" + f + "' is not a folder"},
      {QStringList({"--arrange", dir.filePath("no-pool") + ":" + works, "--out", works}), 2,
       "--arrange '" + dir.filePath("no-pool").toStdString() + "' is not there"},
      {QStringList({"--arrange", works, "--out", file}), 2, "--out '" + f + "' is not a folder"},
      {QStringList({"--arrange", dir.filePath("empty"), "--out", works}), 2,
       "--arrange '" + dir.filePath("empty").toStdString() + "' holds no .work files"},
      {QStringList({"--refresh", file}), 2, "--refresh '" + f + "' is not a folder"},
      {QStringList({"--extend", file, "--out", works}), 2, "--extend '" + f + "' is not a folder"},
      {args({"--check", ""}), 2, "--check takes an SFEN, not ''"},
      {args({"--arrange", ""}), 2, "--arrange takes folders of .work files, not ''"},
      {args({"--refresh", ""}), 2, "--refresh takes a folder of .work files, not ''"},
      {args({"--out", ""}), 2, "--out takes a folder, not ''"},
      {args({"--seed", "12x"}), 2, "--seed takes a whole number, not '12x'"},
      {args({"--seed", "99999999999999999999"}), 2, "not '99999999999999999999'"},
      {args({"--count", "0"}), 2, "--count takes a whole number from 1 to 1000000, not '0'"},
      {args({"--threads", "257"}), 2, "--threads takes a whole number from 1 to 256, not '257'"},
      {args({"--target-length", "26"}), 2, "not '26'"},
      {args({"--max-length", "\x1b[2J"}), 2, "--max-length takes a whole number from 1 to 31, not '\\x1B[2J'"},
      {args({"--bogus\x07", "1"}), 2, "unknown option '--bogus\\x07'"},
      {args({"--count", "1", "--out"}), 2, "--out needs a value"},
  };
  for (const Case& c : cases) {
    // The tool works inside the temporary folder, so a relative "pool" made by a run that got past
    // its checks would appear there, where the loop looks for it.
    const Outcome r = run(COMPOSE_EXE, c.args, {}, dir.path());
    const std::string shown = c.args.join(' ').toStdString();
    EXPECT_EQ(r.rc, c.rc) << shown << "\n" << r.err;
    // rfind with position 0 can match only at the very start, so this is a prefix test: no other
    // text may come before the tool's name.
    EXPECT_EQ(r.err.rfind("velmora-compose: ", 0), 0u) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pool"))) << shown << ": composing started";
    EXPECT_TRUE(QFileInfo::exists(works + "/w01.work")) << shown;
  }
}

TEST(ComposeCommandLine, GoodFoldersAreTaken) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder to make, two levels deep; a second of composing may find nothing.
  const QString out = dir.filePath("new/pool");
  const Outcome composed =
      run(COMPOSE_EXE, QStringList({"--out", out, "--count", "1", "--seconds", "1"}), {}, dir.path());
  // Both codes pass because finding nothing in one second is a fair result. The next check, that
  // the tool's message prefix is absent, is what tells this apart from a refusal with code 1.
  EXPECT_TRUE(composed.rc == 0 || composed.rc == 1) << composed.err;
  EXPECT_EQ(composed.err.find("velmora-compose:"), std::string::npos) << composed.err;
  EXPECT_TRUE(QFileInfo(out).isDir());
  // The built-in works as the pool, with a pool that is an empty string
  // between the colons, into a folder that is there already.
  const Outcome arranged =
      run(COMPOSE_EXE, QStringList({"--arrange", QString(WORKS_DIR) + "::" + out, "--out", out}), {}, dir.path());
  // The folder made by the first run is both a pool and the target here, so this also covers
  // reading from and writing to one folder.
  EXPECT_EQ(arranged.rc, 0) << arranged.err;
  EXPECT_NE(arranged.err.find("arranged 50 works"), std::string::npos) << arranged.err;
  EXPECT_TRUE(QFileInfo::exists(out + "/w50.work"));
  const Outcome checked = run(COMPOSE_EXE, args({"--check", "4k4/9/4P4/9/9/9/9/9/9 b G 1"}));
  EXPECT_EQ(checked.rc, 0) << checked.err;
  EXPECT_NE(checked.out.find("verdict: accepted"), std::string::npos) << checked.out;
}

// The generator writes the fifty works' tables only from titles that are
// text: a NUL would cut a title short in the generated C++.
TEST(ContentGenCommandLine, TitlesWithControlCharactersAreRefusedAndNothingIsWritten) {
  // The generator gets a copy of all the works in which only the first title is changed, so the
  // refusal can be traced to that title.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString works = dir.filePath("works");
  ASSERT_TRUE(QDir().mkpath(works));
  for (const QString& name : QDir(WORKS_DIR).entryList({"w*.work"}, QDir::Files))
    ASSERT_TRUE(QFile::copy(QString(WORKS_DIR) + "/" + name, works + "/" + name));
  QFile w01(works + "/w01.work");
  ASSERT_TRUE(w01.open(QIODevice::ReadOnly));
  const QByteArray original = w01.readAll();
  w01.close();
  // The pattern "\ntitle: " is 8 bytes long, so at is where the title starts. If it is not found,
  // indexOf gives -1 and at becomes 7, which the next check catches.
  const qsizetype at = original.indexOf("\ntitle: ") + 8;
  ASSERT_GT(at, 8);
  const QByteArray title = original.mid(at, original.indexOf('\n', at) - at);
  const QString out = dir.filePath("WorkData.cpp");
  struct Case {
    QByteArray insert;
    std::string shown;
  };
  // The NUL is built by count, since a QByteArray made from the literal "\0" would be empty and
  // nothing would be inserted.
  for (const Case& c : std::vector<Case>{{QByteArray(1, '\0'), "\\x00"}, {"\x1b[2J", "\\x1B[2J"}, {"\x7f", "\\x7F"}}) {
    QByteArray text = original;
    // The offset counts bytes: kana and kanji take three each in UTF-8, and a smaller step would
    // split the character and make the text invalid for another reason.
    text.insert(at + 3, c.insert);  // after the title's first character
    ASSERT_TRUE(w01.open(QIODevice::WriteOnly | QIODevice::Truncate));
    w01.write(text);
    // Closing flushes the new text, which the generator must find on disk when it starts in the
    // next step.
    w01.close();
    const Outcome r = run(CONTENT_GEN_EXE, QStringList({works, out}));
    EXPECT_EQ(r.rc, 1) << c.shown << "\n" << r.err;
    // The expected quote is the title with the escape at the same byte offset as the insertion, so
    // the parts before and after the control character must both appear.
    const std::string quoted = title.left(3).toStdString() + c.shown + title.mid(3).toStdString();
    EXPECT_NE(r.err.find("work 1: title '" + quoted + "' holds a character that is not text"), std::string::npos)
        << r.err;
    EXPECT_FALSE(QFileInfo::exists(out)) << c.shown;
  }
  // The works as they are make the tables, the title whole.
  ASSERT_TRUE(w01.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The same file with its first text back must pass, which shows that the inserted character
  // alone caused the refusals.
  w01.write(original);
  w01.close();
  const Outcome r = run(CONTENT_GEN_EXE, QStringList({works, out}));
  EXPECT_EQ(r.rc, 0) << r.err;
  QFile generated(out);
  ASSERT_TRUE(generated.open(QIODevice::ReadOnly));
  // The match runs from the opening brace and quote to the closing quote and comma, so a title cut
  // short or changed would not be found.
  EXPECT_TRUE(generated.readAll().contains("{\"" + title + "\","));
}

TEST(RenderCommandLine, BadValuesAreRefusedAndNothingIsWritten) {
  QTemporaryDir dir;
  const QString out = dir.filePath("shot.png");
  std::string brokenCsv = velmora::WorkData::work[0].position;
  // Index 2 is the third digit of the first four-digit code. The list keeps its length and form,
  // so only a check of the digit's value can refuse it.
  brokenCsv[2] = '7';  // side 7
  struct Case {
    QStringList args;
    std::string message;
  };
  // "nan" needs care in a range check: it compares false with both limits, so a test for "too
  // small or too large" would let it through. Appending "0011_" to a good position gives one code
  // too many. --page also comes before --description, since its range depends on the work and can
  // be checked only when both are known. The page limits are read from the works' own tables, so
  // the messages follow the content.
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
      {args({"--description", "0"}), "--description takes a work number from 1 to 50, not '0'"},
      {args({"--description", "51"}), "not '51'"},
      {args({"--description", "1x"}), "not '1x'"},
      {args({"--description", "1", "--page", "99"}), "--page takes a page of work 1's commentary, from 1 to " +
                                                         std::to_string(velmora::WorkData::descriptionCsv[0].size()) +
                                                         ", not '99'"},
      {args({"--page", "999999999999", "--description", "50"}),
       "--page takes a page of work 50's commentary, from 1 to " +
           std::to_string(velmora::WorkData::descriptionCsv[49].size()) + ", not '999999999999'"},
      {args({"--description", "1", "--page", "0"}), "not '0'"},
      {args({"--description", "1", "--page", "-1"}), "not '-1'"},
      {args({"--page", "2"}), "--page goes with --description"},
      {args({"--app", "--frob\x1b"}), "unknown option '--frob\\x1B'"},
      {args({"--app", "--out", "never.png", "--ticks"}), "usage:"},
      {args({"--app", "--sample"}), "usage:"},
  };
  for (const Case& c : cases) {
    QStringList a = c.args;
    // The case that ends in a bare --ticks brings its own --out. Appended here, "--out" would
    // follow --ticks and could be taken as its value.
    if (!a.contains("--out")) a << "--out" << out;
    const Outcome r = run(RENDER_EXE, a);
    const std::string shown = c.args.join(' ').toStdString();
    EXPECT_EQ(r.rc, 2) << shown << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    EXPECT_FALSE(QFile::exists(out)) << shown;
  }
  // This line is well formed and fails only at the write, hence code 1 instead of 2. The path in
  // the message is escaped just as a refused argument is.
  const Outcome unwritable = run(RENDER_EXE, args({"--sample", "--out", "/nonexistent/dir/\x01.png"}));
  EXPECT_EQ(unwritable.rc, 1);
  EXPECT_NE(unwritable.err.find("cannot write '/nonexistent/dir/\\x01.png'"), std::string::npos) << unwritable.err;
}

TEST(RenderCommandLine, GoodValuesAreTaken) {
  QTemporaryDir dir;
  // The limits themselves are taken: taps on the corners 0,0 and 480,810, zero ticks, scale 0.1, a
  // crop of the full stage and the last page of work 50. Taps and ticks may be repeated and mixed
  // on one line.
  std::vector<QStringList> good = {
      args({"--app", "--tap", "240,700", "--ticks", "18", "--tap", "0,0", "--tap", "480,810", "--ticks", "0"}),
      args({"--sample", "--scale", "0.1"}),
      args({"--work", "50", "--scale", "0.5", "--crop", "0,0,480,810"}),
      args({"--sample", "--crop", "10.5,20,100,50.25"}),
      args({"--description", "1", "--page", "1"}),
      QStringList({"--page", QString::number(velmora::WorkData::descriptionCsv[49].size()), "--description", "50"}),
  };
  // The positions of the works themselves, first, middle and last.
  for (std::size_t w : {0u, 24u, 49u})
    good.push_back(
        QStringList({"--csv", QString::fromStdString(velmora::WorkData::work[w].position), "--scale", "0.25"}));
  int n = 0;
  for (const QStringList& a : good) {
    // Each run gets a file name of its own, so a picture left by an earlier run cannot satisfy the
    // check below.
    const QString out = dir.filePath(QStringLiteral("good%1.png").arg(n++));
    // The list is copied first because << appends in place and a is const.
    const Outcome r = run(RENDER_EXE, QStringList(a) << "--out" << out);
    EXPECT_EQ(r.rc, 0) << a.join(' ').toStdString() << "\n" << r.err;
    EXPECT_TRUE(QFile::exists(out)) << a.join(' ').toStdString();
  }
}

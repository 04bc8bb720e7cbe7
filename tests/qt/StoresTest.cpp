// Local stores on real files under a temporary XDG_DATA_HOME.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "vqt/Services.h"

namespace {

// Runs the local stores and the settings reader on real files, in a temporary directory that SetUp
// makes the data home and TearDown takes out of the environment again. Most checks write through
// one store object and read through a new one, so the answer has to come from the disk. Others put
// damaged bytes, links, FIFOs or files made by QSettings at the path fileFor gives, then look at
// what a read returns and what a write leaves there. QSettings serves as the reference for the
// file format, in both directions.
class Stores : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    old = qgetenv("XDG_DATA_HOME");
    // Has to happen before a test body builds a store without a folder argument, since that
    // store's default folder must resolve under tmp.
    qputenv("XDG_DATA_HOME", tmp.path().toUtf8());
  }
  void TearDown() override {
    // A null array means the variable was not set at all, which differs from set but empty, so the
    // two cases are restored differently.
    if (old.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", old);
  }
  // GoogleTest builds a new fixture object for each test, so no test sees files of another. The
  // directory goes with the object, after TearDown.
  QTemporaryDir tmp;
  QByteArray old;
};

// The inner block ends the writer's life before the second store is built. "cnt" is written twice
// with another store's write in between, so 13 must replace 12 and not stand beside it. An absent
// key in an existing store and an absent store both read as nullopt.
TEST_F(Stores, WrittenValuesReadBackInAFreshInstanceUnderTheDataFolder) {
  {
    vqt::QtLocalStores s;
    EXPECT_TRUE(s.folder().startsWith(tmp.path())) << s.folder().toStdString();
    EXPECT_FALSE(s.read("solved", "cnt").has_value()) << "never written";
    EXPECT_FALSE(QFileInfo::exists(s.fileFor("solved"))) << "reading creates nothing";
    s.write("solved", "cnt", "12");
    s.write("key", "session", "a=b; c\r\nd 日本");
    s.write("solved", "cnt", "13");
  }
  vqt::QtLocalStores fresh;
  EXPECT_EQ(fresh.read("solved", "cnt"), std::optional<std::string>("13"));
  EXPECT_EQ(fresh.read("key", "session"), std::optional<std::string>("a=b; c\r\nd 日本"));
  EXPECT_FALSE(fresh.read("solved", "other").has_value());
  EXPECT_FALSE(fresh.read("nothing", "cnt").has_value());
  EXPECT_TRUE(QFileInfo::exists(fresh.fileFor("solved")));
}

TEST_F(Stores, DamagedFilesReadAsAbsentAndLaterWritesRecover) {
  vqt::QtLocalStores s;
  // This first write creates the folder and the file whose path the cases then overwrite.
  s.write("miss", "cnt", "4");
  const QString path = s.fileFor("miss");
  struct Damage {
    const char* name;
    QByteArray bytes;
  };
  // Several of these are well-formed to QSettings but are not text: unquoted commas make a string
  // list, and the @ByteArray and @Variant prefixes make other types. A read has to treat them as
  // absent and not convert them.
  const std::vector<Damage> cases = {
      {"binary noise", QByteArray::fromHex("00fffe0102676172626167650000")},
      {"invalid UTF-8 value", QByteArray("[General]\ncnt=\xff\xfe\xfd\n")},
      {"list instead of text", QByteArray("[General]\ncnt=a, b, c\n")},
      {"byte array value", QByteArray("[General]\ncnt=@ByteArray(\\0\\x1)\n")},
      {"empty file", QByteArray()},
      {"truncated", QByteArray("[Gen")},
      {"unclosed section", QByteArray("[General\ncnt=1\n")},
      {"unknown variant", QByteArray("[General]\ncnt=@Variant(\\0\\0\\0\\x7f)\n")},
  };
  for (const auto& c : cases) {
    QFile f(path);
    // Truncate wipes the "5" that the previous case saved, so no round can pass on old contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    vqt::QtLocalStores reader;
    EXPECT_FALSE(reader.read("miss", "cnt").has_value()) << c.name;
    // The instance that just met the damage does the writing, so recovery needs no new store
    // object. The next line reads through a third one to prove the value reached the disk.
    reader.write("miss", "cnt", "5");
    EXPECT_EQ(vqt::QtLocalStores().read("miss", "cnt"), std::optional<std::string>("5")) << c.name;
  }
}

TEST_F(Stores, StoreNamesNeverReachOutsideTheFolder) {
  vqt::QtLocalStores s;
  for (const std::string name : {"../escape", "a/b", "..", ".", "/etc/passwd", "x\\y"}) {
    const QString file = s.fileFor(name);
    ASSERT_FALSE(file.isEmpty()) << name;
    // absolutePath is the directory that holds the file, so equality means the file lies directly
    // in the folder, neither above it nor in a subfolder.
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(s.folder()).absolutePath()) << name;
    s.write(name, "p", "v");
    EXPECT_EQ(s.read(name, "p"), std::optional<std::string>("v")) << name;
  }
  // If a slash became %2F while a literal percent sign stayed as it is, both names would end up at
  // the same file.
  EXPECT_NE(s.fileFor("a/b"), s.fileFor("a%2Fb")) << "distinct names, distinct files";
  // An empty name has no file: the write below is dropped without an error and the read finds
  // nothing.
  EXPECT_TRUE(s.fileFor("").isEmpty());
  s.write("", "p", "v");
  EXPECT_FALSE(s.read("", "p").has_value());
  // Nothing was written next to the data folder.
  EXPECT_FALSE(QFileInfo::exists(QDir(s.folder()).filePath("../escape.ini")));
}

}  // namespace

namespace {

// Returns a marker when the file can't be opened, so that a missing file doesn't compare equal to
// an empty one.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Values a store may hold, with every kind of character QSettings escapes.
const std::vector<std::string> kValues = {
    "12",
    "0",
    "1",
    "",
    "aB3dE5gH7jK9mN1pQ3sT",
    "a=b; c\r\nd 日本",
    " lead",
    "trail ",
    "@at",
    "@@x",
    "q\"uo\\te",
    "a, b",
    "\x01"
    "1x",
    "tab\tx",
    "a;b",
    "\x7f",
    "\xc2\x80x",
    "é",
    "x\x1f"
    "f",
    "[x]",
    "#hash",
    ";semi",
    "\xf0\x9f\x80\x84 tile",
    "  ",
    "\"quoted\"",
    "@String(x)",
    "back\\",
};

}  // namespace

TEST_F(Stores, FilesAreThoseQSettingsWritesAndReadsByteForByte) {
  vqt::QtLocalStores s;
  // QFile::copy creates no directories, and the first copy into the folder comes before the first
  // write through the store.
  QDir().mkpath(s.folder());
  int checks = 0;
  for (const std::string& v : kValues) {
    const QString ref = tmp.path() + QStringLiteral("/ref%1.ini").arg(checks);
    const QString value = QString::fromStdString(v);
    {
      QSettings q(ref, QSettings::IniFormat);
      q.setValue("answer_count", value);
      q.sync();
    }
    // Progress saved by the QSettings code of earlier versions reads back ...
    QFile::remove(s.fileFor("old"));
    // QFile::copy refuses to overwrite, which is why the previous round's "old" file is removed
    // first.
    ASSERT_TRUE(QFile::copy(ref, s.fileFor("old")));
    EXPECT_EQ(vqt::QtLocalStores().read("old", "answer_count"), std::optional<std::string>(v)) << v;
    // ... and what is written now is the same file, which QSettings reads.
    s.write("new", "answer_count", v);
    EXPECT_EQ(fileBytes(s.fileFor("new")), fileBytes(ref)) << v;
    // A path of its own for each check: QSettings answers from its cache of a
    // path while the file there has the same size and time stamp.
    const QString check = tmp.path() + QStringLiteral("/check%1.ini").arg(checks++);
    ASSERT_TRUE(QFile::copy(s.fileFor("new"), check));
    const QVariant back = QSettings(check, QSettings::IniFormat).value("answer_count");
    // The type is checked besides the text because a value such as "a, b" written without quotes
    // would come back as a list.
    EXPECT_EQ(back.typeId(), QMetaType::QString) << v;
    EXPECT_EQ(back.toString(), value) << v;
  }
  // A file QSettings keeps several keys and groups in: the other keys survive a write.
  {
    // The block destroys this QSettings, which flushes its keys to disk before the store adds its
    // own key to the same file.
    QSettings q(s.fileFor("many"), QSettings::IniFormat);
    q.setValue("a", "1");
    q.setValue("grp/b", "x, y");
    q.setValue("z", "@ByteArray(raw)");
  }
  s.write("many", "m", "7");
  QSettings q(s.fileFor("many"), QSettings::IniFormat);
  EXPECT_EQ(q.value("a").toString(), "1");
  EXPECT_EQ(q.value("grp/b").toString(), "x, y");
  EXPECT_EQ(q.value("z").toString(), "@ByteArray(raw)");
  EXPECT_EQ(q.value("m").toString(), "7");
  // QSettings doubles a leading @ when it saves a string, so this value is text that merely looks
  // like a byte array and must be read as text.
  EXPECT_EQ(vqt::QtLocalStores().read("many", "z"), std::optional<std::string>("@ByteArray(raw)"));
}

TEST_F(Stores, HandEditsReadAsQSettingsReadsThem) {
  vqt::QtLocalStores s;
  QDir().mkpath(s.folder());
  struct Case {
    const char* name;
    QByteArray bytes;
    std::optional<std::string> expected;
    bool stricter = false;  // damage QSettings reads past, and we do not
  };
  // In the escape case \x41 is A, and \102 is octal for 1*64 + 2 = 66, which is B; the C is
  // literal. The NUL case passes its length, 10 + 5 + 1 + 2 = 18 bytes, because a plain C string
  // would end at the NUL. Its literal is split so that the 2 isn't taken into the octal escape.
  const std::vector<Case> cases = {
      {"no section", "cnt=12\n", "12"},
      {"CRLF", "[General]\r\ncnt=12\r\n", "12"},
      {"spaces around", "[General]\n  cnt  =   12  \n", "12"},
      {"comment after", "[General]\ncnt=12 ; solved\n", "12"},
      {"comment lines", "; saved\n[General]\n;cnt=1\ncnt=2\n", "2"},
      {"byte-order mark", "\xEF\xBB\xBF[General]\ncnt=3\n", "3"},
      {"last key wins", "[General]\ncnt=3\ncnt=4\n", "4"},
      {"other group only", "[Other]\ncnt=5\n", std::nullopt},
      {"group named General", "[%General]\ncnt=5\n", std::nullopt},
      {"back to the top", "[Other]\ncnt=5\n\n[General]\ncnt=6\n", "6"},
      {"octal and hex", "[General]\ncnt=\\x41\\102C\n", "ABC"},
      {"unterminated quote", "[General]\ncnt=\"12\n", std::nullopt, true},
      {"NUL byte",
       QByteArray("[General]\ncnt=1\0"
                  "2\n",
                  18),
       std::nullopt, true},
  };
  for (const auto& c : cases) {
    QFile f(s.fileFor("hand"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    EXPECT_EQ(vqt::QtLocalStores().read("hand", "cnt"), c.expected) << c.name;
    // The same answer as QSettings gives (on a path of its own, past its cache).
    const QString copy = tmp.path() + "/hand-" + QString::fromLatin1(c.name).replace(' ', '-') + ".ini";
    ASSERT_TRUE(QFile::copy(s.fileFor("hand"), copy));
    const QVariant q = QSettings(copy, QSettings::IniFormat).value("cnt");
    // A missing key gives an invalid QVariant and a list gives another type; both become nullopt,
    // so the result compares directly with what the store returns.
    const std::optional<std::string> qs =
        q.typeId() == QMetaType::QString ? std::optional<std::string>(q.toString().toStdString()) : std::nullopt;
    if (c.stricter)
      EXPECT_NE(qs, c.expected) << c.name << ": QSettings takes it";
    else
      EXPECT_EQ(qs, c.expected) << c.name;
  }
}

TEST_F(Stores, LeftoversOfInterruptedWritesGoAtStartAndNothingElse) {
  const QString folder = tmp.path() + "/left";
  QDir().mkpath(folder + "/kept.ini.abc123");  // a directory is never a leftover
  // The QFile closes at the end of the lambda, so the bytes are on disk when it returns. A failed
  // ASSERT leaves only the lambda, not the test.
  auto touch = [&](const QString& name, const QByteArray& bytes = {}) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  touch("trevallo_velmora4_answer_count.ini", "[General]\nanswer_count=9\n");
  // What a SIGKILL inside a write left: a temporary file half written; and
  // what one inside an earlier version's QSettings sync left: an empty lock,
  // the lock of its removal.
  const QStringList leftovers = {
      "trevallo_velmora4_answer_count.ini.lock", "trevallo_velmora4_answer_count.ini.lock.rmlock",
      "trevallo_velmora4_answer_count.ini.velmora-tmp.Xy12Zq", "trevallo_velmora4_miss_count1.ini.velmora-tmp.Ab3dEf"};
  for (const QString& name : leftovers) touch(name, name.endsWith("Zq") ? "[General]\nansw" : "");
  // Opening a FIFO for reading blocks until a writer appears, so a cleanup that opened this lock
  // to inspect it would hang. It has to be removed by name alone.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/other%2Fname.ini.lock").constData(), 0600), 0);
  // The user's own files, some in the shape of another program's temporary
  // file ("<name>.ini." and six letters or digits), are never ours to remove.
  const QStringList kept = {"notes.txt",
                            "kept.ini.bak",
                            "kept.ini.lockx",
                            "x.ini.abc12",
                            "velmora.ini",
                            "trevallo_velmora4_answer_count.ini.backup",
                            "mynotes.ini.old123",
                            "trevallo_velmora4_answer_count.ini.Xy12Zq",
                            "x.ini.velmora-tmp.abc12",
                            "x.ini.velmora-tmp.abc1234"};
  // The near misses fix the pattern's edges: a leftover has the velmora-tmp part and exactly six
  // characters after it, as in Xy12Zq, while abc12 has five and abc1234 has seven.
  for (const QString& name : kept) touch(name, "keep");

  QElapsedTimer t;
  t.start();
  vqt::QtLocalStores s(folder);
  s.write("trevallo_velmora4_answer_count", "answer_count", "10");
  // The limit spans both the construction and the write, with the stale lock files in place when
  // the store is built.
  EXPECT_LT(t.elapsed(), 100) << "no lock is waited for";
  for (const QString& name : leftovers) EXPECT_FALSE(QFileInfo::exists(folder + "/" + name)) << name.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder + "/other%2Fname.ini.lock"));
  for (const QString& name : kept) EXPECT_TRUE(QFileInfo::exists(folder + "/" + name)) << name.toStdString();
  EXPECT_TRUE(QFileInfo(folder + "/kept.ini.abc123").isDir());
  EXPECT_EQ(vqt::QtLocalStores(folder).read("trevallo_velmora4_answer_count", "answer_count"),
            std::optional<std::string>("10"));
}

TEST_F(Stores, AStoreReplacedByASymlinkReadsAsNeverSavedAndTheLinkIsNotWrittenThrough) {
  vqt::QtLocalStores s(tmp.path() + "/data");
  s.write("count", "answer_count", "3");
  const QString store = s.fileFor("count");
  // A valid store file elsewhere, reached by a link in the store's place,
  // and a link to a link.
  const QString elsewhere = tmp.path() + "/elsewhere.ini";
  QByteArray valid = "[General]\nanswer_count=7\n";
  {
    QFile f(elsewhere);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(valid);
  }
  const QString hop = tmp.path() + "/hop.ini";
  ASSERT_TRUE(QFile::link(elsewhere, hop));
  for (const QString& target : {elsewhere, hop}) {
    // Removes the entry itself, never a link's target. It is needed in both rounds, since
    // QFile::link fails when the name is taken and the first round ends with a regular file there.
    QFile::remove(store);
    ASSERT_TRUE(QFile::link(target, store));
    ASSERT_TRUE(QFileInfo(store).isSymLink());
    // The target holds a valid 7, so a read that followed the link would return 7 instead of
    // nothing.
    EXPECT_FALSE(vqt::QtLocalStores(s.folder()).read("count", "answer_count").has_value()) << target.toStdString();
    // A later write replaces the link by a file of ours and leaves its target
    // as it was.
    vqt::QtLocalStores writer(s.folder());
    writer.write("count", "answer_count", "8");
    EXPECT_FALSE(QFileInfo(store).isSymLink());
    EXPECT_EQ(vqt::QtLocalStores(s.folder()).read("count", "answer_count"), std::optional<std::string>("8"));
    EXPECT_EQ(fileBytes(elsewhere), valid);
  }
}

TEST_F(Stores, ASettingsFileThatIsNoRegularFileReadsAsUnset) {
  const QString file = tmp.path() + "/velmora.ini";
  // Keeps a value inherited from the environment out of the reads below.
  qunsetenv("VELMORA_COLLECTION_HOST");
  {
    QSettings q(file, QSettings::IniFormat);
    q.setValue("collection_host", "127.0.0.1:9");
  }
  // Shows that the value is found while the file is regular, so the empty answers below come from
  // the kind of file and not from a wrong key or path.
  EXPECT_EQ(vqt::QtSettings(file).value("collection_host"), "127.0.0.1:9");
  QFile::remove(file);
  ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(vqt::QtSettings(file).value("collection_host"), "") << "a FIFO";
  QFile::remove(file);
  // Reading /dev/zero never reaches an end, so a reader that followed this link and read to the
  // end of the file would not return.
  ASSERT_TRUE(QFile::link("/dev/zero", file));
  EXPECT_EQ(vqt::QtSettings(file).value("collection_host"), "") << "a symlink to /dev/zero";
  EXPECT_LT(t.elapsed(), 1000);
}

// Local stores on real files under a temporary XDG_DATA_HOME.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "vqt/Services.h"

namespace {

class Stores : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", tmp.path().toUtf8());
  }
  void TearDown() override {
    if (old.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", old);
  }
  QTemporaryDir tmp;
  QByteArray old;
};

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
  s.write("miss", "cnt", "4");
  const QString path = s.fileFor("miss");
  struct Damage {
    const char* name;
    QByteArray bytes;
  };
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
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    vqt::QtLocalStores reader;
    EXPECT_FALSE(reader.read("miss", "cnt").has_value()) << c.name;
    reader.write("miss", "cnt", "5");
    EXPECT_EQ(vqt::QtLocalStores().read("miss", "cnt"), std::optional<std::string>("5")) << c.name;
  }
}

TEST_F(Stores, StoreNamesNeverReachOutsideTheFolder) {
  vqt::QtLocalStores s;
  for (const std::string name : {"../escape", "a/b", "..", ".", "/etc/passwd", "x\\y"}) {
    const QString file = s.fileFor(name);
    ASSERT_FALSE(file.isEmpty()) << name;
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(s.folder()).absolutePath()) << name;
    s.write(name, "p", "v");
    EXPECT_EQ(s.read(name, "p"), std::optional<std::string>("v")) << name;
  }
  EXPECT_NE(s.fileFor("a/b"), s.fileFor("a%2Fb")) << "distinct names, distinct files";
  EXPECT_TRUE(s.fileFor("").isEmpty());
  s.write("", "p", "v");
  EXPECT_FALSE(s.read("", "p").has_value());
  // Nothing was written next to the data folder.
  EXPECT_FALSE(QFileInfo::exists(QDir(s.folder()).filePath("../escape.ini")));
}

}  // namespace

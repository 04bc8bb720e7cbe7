// The app started on damaged data folders: each store file replaced by
// something that is not a store (garbage, NUL bytes, nothing, 200 MB, a
// directory, a FIFO, a symlink to /dev/zero or to a valid file), and folders that cannot be
// written or are not folders. The window opens and the clock runs, the
// damaged value reads "0", the others keep their saved values, and a later
// write of the damaged one lands quickly.

#include <sys/stat.h>
#include <unistd.h>

#include "AppFixture.h"
#include "progress/SavedProgress.h"

using namespace apptest;

namespace {

struct Saved {
  std::string count, miss, flag, key;
};
Saved readAll(velmora::SavedProgress& saved) {
  return {saved.getAnswerCountFromSo(), saved.getMissCountFromSo(), saved.getGraduationFlgFromSo(),
          saved.getSessionKeyFromSo()};
}
const Saved kGood{"12", "3", "1", "abcdefghij0123456789"};

bool writeBytesTo(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

struct AppDamaged : AppTest {};

TEST_F(AppDamaged, TheAppStartsAndOnlyTheDamagedValueReadsZero) {
  const std::vector<std::string> stores = {kCountStore, kMissStore, kFlagStore, kKeyStore};
  enum Target { OneFile, Folder };
  struct Case {
    const char* name;
    Target target;
    std::function<bool(const QString& path)> damage;  // the file's or the folder's path
  };
  auto writeBytes = [](const QByteArray& bytes) {
    return [bytes](const QString& path) { return writeBytesTo(path, bytes); };
  };
  const std::vector<Case> cases = {
      {"garbage", OneFile, writeBytes(QByteArray::fromHex("8badf00ddeadbeef00ff13370a5b5d3d"))},
      {"NUL bytes", OneFile,
       writeBytes(QByteArray("[General]\nanswer_count=1\0\0\0"
                             "2\n",
                             29))},
      {"empty file", OneFile, writeBytes(QByteArray())},
      {"200 MB file", OneFile,
       [](const QString& path) {
         QFile f(path);
         return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("[General]\n") == 10 &&
                f.resize(200LL << 20);  // sparse
       }},
      {"directory", OneFile, [](const QString& path) { return QFile::remove(path) && QDir().mkpath(path + "/sub"); }},
      {"FIFO", OneFile,
       [](const QString& path) {
         return QFile::remove(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
       }},
      {"symlink to /dev/zero", OneFile,
       [](const QString& path) { return QFile::remove(path) && QFile::link("/dev/zero", path); }},
      {"read-only folder", Folder,
       [](const QString& path) { return QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner); }},
      // Ninth, so that it stands in the answer count's place: a link to a
      // valid file is no store of ours either.
      {"symlink to saved file", OneFile,
       [](const QString& path) {
         const QString elsewhere = QFileInfo(path).absolutePath() + "/../linked-store.ini";
         return writeBytesTo(elsewhere,
                             "[General]\nanswer_count=7\nmiss_count=7\ngraduation_flg=0\n"
                             "sessionKey=zzzzzzzzzz0123456789\n") &&
                QFile::remove(path) && QFile::link(elsewhere, path);
       }},
      {"file for the folder", Folder,
       [](const QString& path) { return QDir(path).removeRecursively() && writeBytesTo(path, "not a folder"); }},
  };
  int caseNo = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t damaged = static_cast<std::size_t>(caseNo++) % stores.size();
    QDir(dataFolder()).removeRecursively();
    {
      vqt::QtLocalStores seed(dataFolder());
      seed.write(kCountStore, "answer_count", kGood.count);
      seed.write(kMissStore, "miss_count", kGood.miss);
      seed.write(kFlagStore, "graduation_flg", kGood.flag);
      seed.write(kKeyStore, "sessionKey", kGood.key);
    }
    const QString target =
        c.target == Folder ? dataFolder() : vqt::QtLocalStores(dataFolder()).fileFor(stores[damaged]);
    ASSERT_TRUE(c.damage(target));

    QElapsedTimer t;
    t.start();
    WindowApp app(false);
    ASSERT_TRUE(spinUntil([&] { return app.widget.isVisible() && app.stage->ticks() >= 9; }, 10000))
        << "the window did not open with a running clock";
    const double startMs = static_cast<double>(t.elapsed());

    Saved expect = kGood;
    std::string* values[] = {&expect.count, &expect.miss, &expect.flag, &expect.key};
    if (c.target == OneFile) *values[damaged] = "0";
    if (std::string(c.name) == "file for the folder") expect = {"0", "0", "0", "0"};
    velmora::SavedProgress& saved = app.v->savedProgress();
    const Saved got = readAll(saved);
    EXPECT_EQ(got.count, expect.count);
    EXPECT_EQ(got.miss, expect.miss);
    EXPECT_EQ(got.flag, expect.flag);
    EXPECT_EQ(got.key, expect.key);
    // The top menu counts what the store holds.
    const int shown =
        (app.v->progressMc()->unit2()->currentFrame() - 2) * 10 + app.v->progressMc()->unit1()->currentFrame() - 2;
    EXPECT_EQ(shown, std::stoi(expect.count));

    app.shot(QStringLiteral("damaged-data-%1").arg(caseNo));
    // Saving again never waits (a lock left behind would hold it for seconds; the bound leaves room for a
    // loaded sanitizer build).
    t.restart();
    saved.changeAnswerCountFromSo(13);
    saved.setMissCountFromSo(4);
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_EQ(saved.getAnswerCountFromSo(), "13");
    EXPECT_EQ(saved.getMissCountFromSo(), "4");
    // On disk too, unless a directory stands in the way (root writes even
    // into a read-only folder).
    const bool blocked = std::string(c.name) == "file for the folder" ||
                         (std::string(c.name) == "directory" && stores[damaged] == kCountStore);
    if (!blocked) {
      vqt::QtLocalStores fresh(dataFolder());
      if (geteuid() == 0 || c.target == OneFile) {
        EXPECT_EQ(fresh.read(kCountStore, "answer_count"), std::optional<std::string>("13"));
        EXPECT_EQ(fresh.read(kMissStore, "miss_count"), std::optional<std::string>("4"));
      }
    }
    std::printf("%-22s store %-34s window and clock after %4.0f ms\n", c.name,
                c.target == Folder ? "(the folder)" : stores[damaged].c_str(), startMs);
    QFile::setPermissions(dataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(dataFolder());
  }
}

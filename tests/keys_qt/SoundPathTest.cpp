// The sounds through a real audio path: the app's Qt sound on a PulseAudio
// server the test started, recorded from its null sink's monitor with parec.
// Each cue the game asks for must be heard at its moment, and nothing while
// the switch is off.

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <sstream>

#include "KeyScenario.h"
#include "rt/testing/Doubles.h"
#include "shell/SoundSwitch.h"
#include "solving/Explanation.h"
#include "solving/WorkSource.h"

namespace keysqt {
namespace {

constexpr int kRate = 22050;

// Passes every cue on to the real sound and notes when it was asked for.
struct TimedSound : rt::Sound {
  explicit TimedSound(vqt::QtSound& s) : real(s) {
    real.onDeviceKnown = [this] {
      if (onDeviceKnown) onDeviceKnown();
    };
    clock.start();
  }
  void play(rt::SoundCue cue) override {
    asked.push_back({cue, clock.elapsed(), heard});
    real.play(cue);
  }
  void setVolume(double v) override {
    heard = v > 0;
    real.setVolume(v);
  }
  std::optional<bool> hasDevice() const override { return real.hasDevice(); }
  struct Asked {
    rt::SoundCue cue;
    qint64 ms;
    bool on;
  };
  vqt::QtSound& real;
  QElapsedTimer clock;
  std::vector<Asked> asked;
  bool heard = true;
};

// Loudness of each 10 ms of the recording, in dB below full scale.
std::vector<double> levels(const QByteArray& pcm) {
  const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
  const qsizetype n = pcm.size() / 2, frame = kRate / 100;
  std::vector<double> out;
  for (qsizetype i = 0; i + frame <= n; i += frame) {
    double sum = 0;
    for (qsizetype j = 0; j < frame; ++j) sum += double(s[i + j]) * s[i + j];
    const double rms = std::sqrt(sum / frame) / 32768.0;
    out.push_back(rms > 0 ? 20 * std::log10(rms) : -120);
  }
  return out;
}

struct Burst {
  int start, end;  // in 10 ms frames
};

std::vector<Burst> bursts(const std::vector<double>& db, double threshold) {
  std::vector<Burst> out;
  for (int i = 0; i < static_cast<int>(db.size()); ++i) {
    if (db[static_cast<std::size_t>(i)] < threshold) continue;
    // A gap under 80 ms belongs to the same sound (the two blips of a refusal).
    if (!out.empty() && i - out.back().end <= 8)
      out.back().end = i;
    else
      out.push_back({i, i});
  }
  return out;
}

// A work and a wrong checking first move that its content explains or animates.
std::pair<int, std::string> knownWrongCheck(const velmora::WorkSource& works) {
  for (int w = 2; w <= 50; ++w)
    for (const std::string& m : works.content(w).missAnswerCsv)
      if (m.size() == 5) return {w, m};
  return {0, ""};
}

TEST(SoundPath, MovesACaptureTheMateAndAWrongCheckAreHeardAndNothingWhileOff) {
  QTemporaryDir stores;
  rt::testing::TestServices t;
  vqt::QtLocalStores disk(stores.path());
  vqt::QtLog log;
  vqt::QtSound qtSound(nullptr, &log, QStringLiteral(SOUND_MODULE));
  TimedSound sound(qtSound);
  rt::Services s = t.services();
  s.stores = &disk;
  s.sound = &sound;
  auto v = std::make_unique<velmora::Velmora>(s);
  rt::Stage stage(v.get());
  v->start(stage);
  QTimer clock;
  QObject::connect(&clock, &QTimer::timeout, [&] { stage.tick(); });
  clock.start(1000 / rt::kFps);
  ASSERT_TRUE(spinUntil([&] { return qtSound.hasDevice().has_value(); }, 10000)) << "the audio system never answered";
  ASSERT_TRUE(*qtSound.hasDevice()) << "no output on the test's PulseAudio server";
  EXPECT_EQ(v->soundSwitchMc()->level(), 2) << "a device, never set: the middle volume";
  v->soundSwitchMc()->setLevel(3);

  QProcess parec;
  QByteArray pcm;
  QObject::connect(&parec, &QProcess::readyReadStandardOutput, [&] { pcm += parec.readAllStandardOutput(); });
  parec.start(QStringLiteral("parec"),
              {QStringLiteral("-d"), QStringLiteral("velmora_null.monitor"), QStringLiteral("--raw"),
               QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=1"),
               QStringLiteral("--latency-msec=10")});
  ASSERT_TRUE(parec.waitForStarted(5000));
  ASSERT_TRUE(spinUntil([&] { return pcm.size() > kRate; }, 10000)) << "parec recorded nothing";
  // The recording's clock: its first sample is this long before the first bytes' arrival.
  const qint64 recordStart = sound.clock.elapsed() - qint64(pcm.size() / 2) * 1000 / kRate;
  spinFor(300);

  const auto send = [&](const std::string& keys) {
    for (char c : keys) stage.keyDown(rt::Key::Other, std::string(1, c));
    stage.keyDown(rt::Key::Enter);
  };
  velmora::AnswerMgr& am = v->shogibanMc()->answerMgr;
  stage.keyDown(rt::Key::Enter);  // work 1
  ASSERT_TRUE(v->shogibanMc()->komaLocationFlg);
  for (const char* move : {"8483", "8281+", "7382"}) {
    send(move);
    ASSERT_TRUE(spinUntil([&] { return am.tebanFlg || v->workBtnMc()->currentFrame() >= 3; }, 5000)) << move;
    spinFor(500);  // the reply's sound and the next move's apart
  }
  ASSERT_TRUE(spinUntil([&] { return v->workBtnMc()->currentFrame() >= 3; }, 5000));
  spinFor(1200);  // the end of the solved fanfare

  // A wrong check, in a work (replayed from the list) whose content knows that wrong move.
  stage.keyDown(rt::Key::Back);
  const auto [missWork, missMove] = knownWrongCheck(*velmora::builtInWorks());
  ASSERT_GT(missWork, 0);
  v->onBtnWorkUnit(missWork);
  send(velmora::typed::fromMoveCode(missMove, false));
  ASSERT_FALSE(am.tebanFlg) << missMove;
  spinFor(900);
  if (v->unCollectDesMc()->currentFrame() >= 2) v->unCollectDesMc()->onRetry();
  ASSERT_TRUE(spinUntil([&] { return am.tebanFlg; }, 5000));

  // The switch off: the same wrong move and a right one make no sound.
  v->soundSwitchMc()->setLevel(0);
  ASSERT_EQ(v->soundSwitchMc()->level(), 0);
  const qint64 offFrom = sound.clock.elapsed();
  send(velmora::typed::fromMoveCode(missMove, false));
  spinFor(900);
  if (v->unCollectDesMc()->currentFrame() >= 2) v->unCollectDesMc()->onRetry();
  ASSERT_TRUE(spinUntil([&] { return am.tebanFlg; }, 5000));
  send(velmora::typed::fromMoveCode(am.answerHand.at(0).at(0), false));
  ASSERT_TRUE(spinUntil([&] { return am.tebanFlg || v->workBtnMc()->currentFrame() >= 3; }, 5000));
  spinFor(600);
  const qint64 offTo = sound.clock.elapsed();
  parec.terminate();
  parec.waitForFinished(5000);
  pcm += parec.readAllStandardOutput();

  using Cue = rt::SoundCue;
  std::vector<TimedSound::Asked> heard;
  for (const auto& a : sound.asked)
    if (a.on) heard.push_back(a);
  ASSERT_EQ(heard.size(), 7u);
  EXPECT_EQ(heard[0].cue, Cue::Move);
  EXPECT_EQ(heard[3].cue, Cue::Capture);
  EXPECT_EQ(heard[4].cue, Cue::Mate);
  EXPECT_EQ(heard[5].cue, Cue::Solved);
  EXPECT_EQ(heard[6].cue, Cue::WrongCheck);
  EXPECT_EQ(sound.asked.size(), 7u) << "nothing is asked for while off";

  const std::vector<double> db = levels(pcm);
  const std::vector<Burst> found = bursts(db, -50);
  std::ostringstream heardAt;
  for (const Burst& b : found) heardAt << " " << b.start * 10 << "-" << b.end * 10 << "ms";
  for (const auto& a : heard) heardAt << " asked@" << a.ms - recordStart;
  const std::string seen = heardAt.str();
  ASSERT_EQ(found.size(), heard.size()) << "sounds in the recording:" << seen;
  // The recording's start is known to within the pipe's buffering; the first
  // sound pins it, and every other one must start where its cue was asked for.
  const qint64 shift = found[0].start * 10 - (heard[0].ms - recordStart);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    const qint64 expected = heard[i].ms - recordStart + shift;
    EXPECT_NEAR(double(found[i].start * 10), double(expected), 150) << "sound " << i << ";" << seen;
    double peak = -120;
    for (int f = found[i].start; f <= found[i].end; ++f) peak = std::max(peak, db[static_cast<std::size_t>(f)]);
    std::printf("sound %zu (cue %d): asked at %lld ms, heard %d-%d ms, peak %.1f dBFS\n", i, int(heard[i].cue),
                static_cast<long long>(heard[i].ms - recordStart + shift), found[i].start * 10, found[i].end * 10,
                peak);
  }
  // Silence while off: not a sample above -90 dBFS.
  double loudest = -120;
  for (qint64 ms = offFrom - recordStart + shift + 50; ms < offTo - recordStart + shift; ms += 10)
    if (const auto f = static_cast<std::size_t>(ms / 10); f < db.size()) loudest = std::max(loudest, db[f]);
  EXPECT_LT(loudest, -90) << "heard while the switch was off";
  std::printf("switch off for %lld ms: loudest 10 ms %.1f dBFS\n", static_cast<long long>(offTo - offFrom), loudest);
  clock.stop();
}

}  // namespace
}  // namespace keysqt

#include "vqt/Sound.h"

#include <QAudioDevice>
#include <QEvent>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <array>

namespace vqt {

// Lives on the audio thread: the effects, one per cue, made there and played there.
class SoundPlayer : public QObject {
 public:
  explicit SoundPlayer(QtSound* owner) : owner_(owner) {}

  void load() {
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    const bool device = !outputs.isEmpty();
    QString problem;
    if (device) {
      for (int i = 0; i < rt::kSoundCueCount; ++i) {
        auto* effect = new QSoundEffect(this);
        effect->setSource(QUrl(QtSound::sourceOf(static_cast<rt::SoundCue>(i))));
        connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
          if (effect->status() == QSoundEffect::Error)
            tell(false, "sound: " + effect->source().toString() + " cannot be played; the app stays silent");
          // An effect's first play opens its stream, and the server drops what
          // arrives before the stream runs: played once unheard as soon as it is
          // loaded, its first real play is heard from the start.
          if (effect->status() == QSoundEffect::Ready && !effect->property("primed").toBool()) {
            effect->setProperty("primed", true);
            effect->setMuted(true);
            effect->play();
          }
        });
        effects_[static_cast<std::size_t>(i)] = effect;
      }
    } else {
      problem = "sound: no audio output device; the app stays silent";
    }
    QPointer<QtSound> owner = owner_;
    QMetaObject::invokeMethod(
        owner_,
        [owner, device, problem] {
          if (owner) owner->onLoaded(device, problem);
        },
        Qt::QueuedConnection);
  }

  void play(int cue, double volume) {
    QSoundEffect* effect = effects_[static_cast<std::size_t>(cue)];
    if (!effect || effect->status() == QSoundEffect::Error) return;
    effect->setVolume(static_cast<float>(volume));
    // A cue heard again before it ended starts over (so does an unheard first play).
    if (effect->isPlaying()) effect->stop();
    effect->setMuted(false);
    effect->play();
  }

 private:
  void tell(bool device, const QString& problem) {
    QPointer<QtSound> owner = owner_;
    QMetaObject::invokeMethod(
        owner_,
        [owner, device, problem] {
          if (owner) owner->onLoaded(device, problem);
        },
        Qt::QueuedConnection);
  }

  QtSound* owner_;
  std::array<QSoundEffect*, rt::kSoundCueCount> effects_{};
};

QtSound::QtSound(QWidget* host, rt::Log* log) : host_(host), log_(log) {
  if (host)
    host->installEventFilter(this);
  else
    start();
}

QtSound::~QtSound() {
  if (!thread_) return;
  if (player_) QMetaObject::invokeMethod(player_, &QObject::deleteLater, Qt::QueuedConnection);
  thread_->quit();
  // An audio server that hangs must not keep the app from quitting: the thread
  // is then left to the end of the process.
  if (thread_->wait(3000)) delete thread_;
}

bool QtSound::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Paint && watched == host_) {
    watched->removeEventFilter(this);
    // On the turn of the event loop after the first frame is on screen.
    QTimer::singleShot(0, this, [this] { start(); });
  }
  return false;
}

void QtSound::start() {
  if (thread_) return;
  thread_ = new QThread;
  thread_->setObjectName(QStringLiteral("velmora-sound"));
  player_ = new SoundPlayer(this);
  player_->moveToThread(thread_);
  thread_->start(QThread::LowPriority);
  SoundPlayer* player = player_;
  QMetaObject::invokeMethod(
      player_, [player] { player->load(); }, Qt::QueuedConnection);
}

void QtSound::onLoaded(bool device, const QString& problem) {
  if (!problem.isEmpty()) report(problem);
  const bool known = device_.has_value();
  device_ = device;
  if (!known && onDeviceKnown) onDeviceKnown();
}

void QtSound::report(const QString& problem) {
  // One line, however often the audio system fails.
  if (reported_) return;
  reported_ = true;
  if (log_) log_->trace(problem.toStdString());
}

void QtSound::setVolume(double volume) { volume_ = volume < 0 ? 0 : volume > 1 ? 1 : volume; }

void QtSound::play(rt::SoundCue cue) {
  if (!player_ || !device_.value_or(false) || volume_ <= 0) return;
  ++posted_;
  SoundPlayer* player = player_;
  const int c = static_cast<int>(cue);
  const double v = volume_;
  QMetaObject::invokeMethod(
      player_, [player, c, v] { player->play(c, v); }, Qt::QueuedConnection);
}

QString QtSound::sourceOf(rt::SoundCue cue) {
  static const char* const names[rt::kSoundCueCount] = {"move",      "capture", "drop",   "prompt",   "wrong_check",
                                                        "not_check", "mate",    "solved", "page_turn"};
  return QStringLiteral("qrc:/sounds/%1.wav").arg(QString::fromLatin1(names[static_cast<int>(cue)]));
}

}  // namespace vqt

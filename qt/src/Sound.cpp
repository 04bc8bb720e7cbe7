#include "vqt/Sound.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>

#include "vqt/Extensions.h"
#include "vqt/SoundBackend.h"

namespace vqt {

QtSound::QtSound(QWidget* host, rt::Log* log, QString module) : host_(host), log_(log), module_(std::move(module)) {
  if (host)
    host->installEventFilter(this);
  else
    start();
}

QtSound::~QtSound() {
  if (!thread_) return;
  // The backend and the worker go on the audio thread as it ends (see start()).
  thread_->quit();
  // An audio server that hangs must not keep the app from quitting: the thread
  // is then left to the end of the process.
  if (thread_->wait(3000)) delete thread_;
}

QString QtSound::moduleFile() {
  return QDir::cleanPath(QtNativeExtensions::extensionsFolder() + QStringLiteral("/../velmora-sound.so"));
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
  worker_ = new QObject;
  worker_->moveToThread(thread_);
  std::shared_ptr<SoundBackend*> made = backend_;
  QObject* worker = worker_;
  // Runs on the audio thread itself, after its last event, however it was ended.
  connect(
      thread_, &QThread::finished, thread_,
      [made, worker] {
        delete *made;
        *made = nullptr;
        delete worker;
      },
      Qt::DirectConnection);
  thread_->start(QThread::LowPriority);
  const QString file = module_.isEmpty() ? moduleFile() : module_;
  QPointer<QtSound> self = this;
  // Everything below runs on the audio thread; answers come back queued.
  auto tell = [self](bool device, const std::string& problem) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, device, problem] {
          if (self) self->onLoaded(device, QString::fromStdString(problem));
        },
        Qt::QueuedConnection);
  };
  std::shared_ptr<SoundBackend*> slot = backend_;
  QMetaObject::invokeMethod(
      worker_,
      [file, tell, slot] {
        QLibrary lib(file);
        auto create = reinterpret_cast<VelmoraSoundCreate>(lib.resolve(VELMORA_SOUND_CREATE));
        if (!create) {
          tell(false, "sound: no sound module (" + lib.errorString().toStdString() + "); the app stays silent");
          return;
        }
        SoundBackend* backend = create();
        *slot = backend;
        const bool device = backend->load([tell](const std::string& problem) { tell(false, problem); });
        tell(device, "");
      },
      Qt::QueuedConnection);
}

void QtSound::onLoaded(bool device, const QString& problem) {
  if (!problem.isEmpty()) report(problem);
  const bool known = device_.has_value();
  // A problem after the device was found (a sound that cannot play) silences the app.
  device_ = device && (!known || *device_);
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
  if (!worker_ || !device_.value_or(false) || volume_ <= 0) return;
  std::shared_ptr<SoundBackend*> slot = backend_;
  const int c = static_cast<int>(cue);
  const double v = volume_;
  QMetaObject::invokeMethod(
      worker_,
      [slot, c, v] {
        if (*slot) (*slot)->play(c, v);
      },
      Qt::QueuedConnection);
}

}  // namespace vqt

#pragma once
// The app's sounds. Everything that touches the audio system runs on a thread
// of its own, so neither loading the sounds nor a slow or broken audio server
// can hold up the frame clock: play() only posts the cue. The sound module
// (Qt Multimedia, vqt/SoundBackend.h) is loaded on that thread after the host
// widget's first paint (or at once, with no host), so start-up paints as fast
// as without sound.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QWidget>
#include <memory>
#include <optional>

#include "rt/Services.h"

namespace vqt {

class SoundBackend;

class QtSound : public QObject, public rt::Sound {
  Q_OBJECT
 public:
  // `host` null: the audio system is looked at right away. `log` may be null.
  // `module` empty: the app's own sound module (moduleFile()).
  explicit QtSound(QWidget* host = nullptr, rt::Log* log = nullptr, QString module = {});
  ~QtSound() override;

  void play(rt::SoundCue cue) override;
  void setVolume(double volume) override;
  std::optional<bool> hasDevice() const override { return device_; }
  // Where the app's sound module lies: beside the extensions folder, so in the
  // build tree beside the app and, installed, in <libdir>/velmora/.
  static QString moduleFile();
  // Use this module instead (before the audio system is looked at): for tests
  // that run from another folder.
  void setModule(QString file) { module_ = std::move(file); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void start();
  void onLoaded(bool device, const QString& problem);
  void report(const QString& problem);

  QPointer<QWidget> host_;
  rt::Log* log_;
  QString module_;
  QThread* thread_ = nullptr;
  QObject* worker_ = nullptr;  // lives on the audio thread
  // Made, used and deleted on the audio thread only; shared with the work posted there.
  std::shared_ptr<SoundBackend*> backend_ = std::make_shared<SoundBackend*>(nullptr);
  std::optional<bool> device_;
  double volume_ = 1;
  bool reported_ = false;
};

}  // namespace vqt

#pragma once
// The app's sounds through Qt Multimedia. Everything that touches the audio
// system runs on a thread of its own, so neither loading the sounds nor a slow or
// broken audio server can hold up the frame clock: play() only posts the cue.
// The audio system is first looked at after the host widget's first paint (or
// at once, with no host), so start-up paints as fast as without sound.

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <optional>

#include "rt/Services.h"

namespace vqt {

class SoundPlayer;

class QtSound : public QObject, public rt::Sound {
  Q_OBJECT
 public:
  // `host` null: the audio system is looked at right away. `log` may be null.
  explicit QtSound(QWidget* host = nullptr, rt::Log* log = nullptr);
  ~QtSound() override;
  void setLog(rt::Log* log) { log_ = log; }

  void play(rt::SoundCue cue) override;
  void setVolume(double volume) override;
  std::optional<bool> hasDevice() const override { return device_; }
  // Cues posted to the audio thread so far (for tests and diagnostics).
  int posted() const { return posted_; }
  // The resource path of a cue's sound.
  static QString sourceOf(rt::SoundCue cue);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  friend class SoundPlayer;
  void start();
  void onLoaded(bool device, const QString& problem);
  void report(const QString& problem);

  QPointer<QWidget> host_;
  rt::Log* log_;
  QThread* thread_ = nullptr;
  SoundPlayer* player_ = nullptr;
  std::optional<bool> device_;
  double volume_ = 1;
  bool reported_ = false;
  int posted_ = 0;
};

}  // namespace vqt

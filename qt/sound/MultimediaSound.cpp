// The sound module: Qt Multimedia's QSoundEffect, one per cue, over the WAV
// files built into this module (synthesised by make-sounds.sh at build time).

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QVariant>
#include <array>

#include "rt/Services.h"
#include "vqt/SoundBackend.h"

namespace {

const char* const kNames[rt::kSoundCueCount] = {"move",      "capture", "drop",   "prompt",   "wrong_check",
                                                "not_check", "mate",    "solved", "page_turn"};

class MultimediaSound : public QObject, public vqt::SoundBackend {
 public:
  bool load(std::function<void(const std::string&)> report) override {
    report_ = std::move(report);
    if (QMediaDevices::audioOutputs().isEmpty()) {
      report_("sound: no audio output device; the app stays silent");
      return false;
    }
    for (int i = 0; i < rt::kSoundCueCount; ++i) {
      auto* effect = new QSoundEffect(this);
      connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
        if (effect->status() == QSoundEffect::Error)
          report_("sound: " + effect->source().toString().toStdString() + " cannot be played; the app stays silent");
        // An effect's first play opens its stream, and the server drops what
        // arrives before the stream runs: played once unheard as soon as it is
        // loaded, its first real play is heard from the start.
        if (effect->status() == QSoundEffect::Ready && !effect->property("primed").toBool()) {
          effect->setProperty("primed", true);
          effect->setMuted(true);
          effect->play();
        }
      });
      effect->setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(QString::fromLatin1(kNames[i]))));
      effects_[static_cast<std::size_t>(i)] = effect;
    }
    return true;
  }

  void play(int cue, double volume) override {
    if (cue < 0 || cue >= rt::kSoundCueCount) return;
    QSoundEffect* effect = effects_[static_cast<std::size_t>(cue)];
    if (!effect || effect->status() == QSoundEffect::Error) return;
    effect->setVolume(static_cast<float>(volume));
    // A cue heard again before it ended starts over (so does an unheard first play).
    if (effect->isPlaying()) effect->stop();
    effect->setMuted(false);
    effect->play();
  }

 private:
  std::function<void(const std::string&)> report_;
  std::array<QSoundEffect*, rt::kSoundCueCount> effects_{};
};

}  // namespace

extern "C" Q_DECL_EXPORT vqt::SoundBackend* velmora_sound_create() {
  // The resources live in this module; a static module's would need this too.
  return new MultimediaSound;
}

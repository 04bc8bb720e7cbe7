// Work 1 from the top menu to its commentary by Qt key events alone, in the
// window on the offscreen platform.

#include <QTest>

#include "KeyScenario.h"
#include "rt/testing/Doubles.h"

namespace keysqt {
namespace {

// Looks up a key name by linear scan. Single characters, "plus" and "equal" never get here,
// because the sender in the first test types them as characters; a name outside the table gives
// Key_unknown.
Qt::Key qtKey(const QString& name) {
  static const std::pair<const char*, Qt::Key> names[] = {
      {"Return", Qt::Key_Return}, {"Tab", Qt::Key_Tab},       {"Left", Qt::Key_Left},
      {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
      {"End", Qt::Key_End},       {"Home", Qt::Key_Home},     {"Next", Qt::Key_PageDown},
      {"Prior", Qt::Key_PageUp},  {"Escape", Qt::Key_Escape}, {"BackSpace", Qt::Key_Backspace}};
  for (const auto& [n, k] : names)
    if (name == QLatin1String(n)) return k;
  return Qt::Key_unknown;
}

TEST(KeysOffscreen, WorkOneToItsCommentaryByKeyEvents) {
  WindowApp app;
  const KeySender send = [&](const QStringList& keys) {
    for (const QString& k : keys) {
      if (k.size() == 1)
        QTest::keyClick(&app.widget, k.at(0).toLatin1());
      else if (k == QLatin1String("plus"))
        QTest::keyClick(&app.widget, '+');
      else if (k == QLatin1String("equal"))
        QTest::keyClick(&app.widget, '=');
      else
        QTest::keyClick(&app.widget, qtKey(k));
    }
  };
  playWorkOneByKeys(app, send, QStringLiteral("offscreen"));
}

TEST(KeysOffscreen, TabIsTheStagesAndTextFromAnInputMethodIsTyped) {
  WindowApp app;
  ASSERT_TRUE(spinUntil([&] { return app.widget.paintCount() > 0; }, 5000));
  QTest::keyClick(&app.widget, Qt::Key_Tab);
  // Qt gives focus only within an active window, so the check on the widget's focus counts only
  // when the window is active.
  EXPECT_TRUE(app.widget.hasFocus() || !app.widget.isActiveWindow());
  EXPECT_EQ(app.v->keyPlay().focus()->name(), "btn_rule_mc") << "Tab moved the stage's focus, not Qt's";
  QTest::keyClick(&app.widget, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(app.v->keyPlay().focus()->name(), "btn_answer_mc");
  QTest::keyClick(&app.widget, Qt::Key_Return);
  // The Return above presses the focused btn_answer_mc; the pieces must be laid out before text
  // can count as a move.
  ASSERT_TRUE(spinUntil([&] { return app.v->shogibanMc()->komaLocationFlg; }, 5000));
  QInputMethodEvent im;
  im.setCommitString(QStringLiteral("８４"));
  QCoreApplication::sendEvent(&app.widget, &im);
  // Committed text is judged as a whole: two full-width digits are no complete move, so nothing
  // stays in the buffer and the note says so. The same digits sent as key presses do stay, as the
  // next test shows.
  EXPECT_EQ(app.v->keyPlay().typed(), "");
  EXPECT_NE(app.v->keyPlay().note().find("指し手の形ではありません"), std::string::npos);
}

TEST(SoundOffscreen, WithoutAModuleOrADeviceTheAppIsSilentAndSaysSoOnce) {
  // This test binary points the audio system at a server that is not there.
  for (const QString& module : {QStringLiteral("/nonexistent/velmora-sound.so"), QStringLiteral(SOUND_MODULE)}) {
    // Declared before the sound that holds its address, so it outlives it.
    rt::testing::RecordingLog log;
    vqt::QtSound sound(nullptr, &log, module);
    int told = 0;
    sound.onDeviceKnown = [&] { ++told; };
    // hasDevice() is empty until the audio system has answered; only then does false mean that
    // there is no device.
    ASSERT_TRUE(spinUntil([&] { return sound.hasDevice().has_value(); }, 10000)) << module.toStdString();
    EXPECT_FALSE(*sound.hasDevice());
    EXPECT_EQ(told, 1);
    for (int i = 0; i < 5; ++i) sound.play(rt::SoundCue::Move);
    // Lets work queued by the five cues run, so a line logged late would still be counted below.
    spinFor(100);
    EXPECT_EQ(log.lines.size(), 1u) << module.toStdString();
    EXPECT_TRUE(log.contains("stays silent")) << module.toStdString();
  }
  // And the game goes on: the switch says off, the next work opens, keys type.
  WindowApp app;
  ASSERT_TRUE(spinUntil([&] { return app.qt.sound.hasDevice().has_value(); }, 10000));
  EXPECT_EQ(app.v->soundSwitchMc()->level(), 0);
  QTest::keyClick(&app.widget, Qt::Key_Return);
  EXPECT_TRUE(app.v->shogibanMc()->komaLocationFlg);
  QTest::keyClick(&app.widget, '8');
  QTest::keyClick(&app.widget, '4');
  // Half of a four-digit move such as 8483, so it waits in the buffer.
  EXPECT_EQ(app.v->keyPlay().typed(), "84");
}

}  // namespace
}  // namespace keysqt

// Work 1 from the top menu to its commentary in a real window under an X
// server, by key presses that xdotool sends through the server.

#include <QProcess>

#include "KeyScenario.h"

namespace keysqt {
namespace {

// Runs xdotool with `args` to its end while the app's event loop keeps running.
bool xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  if (!p.waitForStarted(5000)) return false;
  spinUntil([&] { return p.state() == QProcess::NotRunning; }, 10000);
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(1000);
    return false;
  }
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(KeysX11, WorkOneToItsCommentaryByXdotool) {
  WindowApp app;
  ASSERT_TRUE(spinUntil([&] { return app.widget.isVisible() && app.widget.paintCount() > 0; }, 10000));
  const QString window = QString::number(app.widget.winId());
  ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
  ASSERT_TRUE(spinUntil([&] { return app.widget.hasFocus(); }, 5000)) << "the window never took the X focus";
  const KeySender send = [&](const QStringList& keys) {
    ASSERT_TRUE(xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys))
        << keys.join(' ').toStdString();
  };
  playWorkOneByKeys(app, send, QStringLiteral("x11"));
}

}  // namespace
}  // namespace keysqt

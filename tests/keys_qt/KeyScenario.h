#pragma once
// The app in its window, played from the top menu to work 1's commentary by
// key presses alone. Who presses the keys is the caller's: Qt's key events on
// the offscreen platform, or xdotool through a real X server.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "../common/QtSpin.h"
#include "../common/StageShot.h"
#include "../common/WindowedApp.h"
#include "commentary/DescriptionMc.h"
#include "model/AnswerRules.h"
#include "model/KomaMc.h"
#include "model/MainBoard.h"
#include "model/TypedMove.h"
#include "rt/Stage.h"
#include "shell/KeyPlay.h"
#include "shell/SoundSwitch.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"
#include "solving/Controls.h"
#include "solving/ShogibanMc.h"
#include "vqt/Art.h"
#include "vqt/Services.h"
#include "vqt/StageWidget.h"

namespace keysqt {

using velmora::testing::spinUntil;

inline void spinFor(int ms) {
  spinUntil([] { return false; }, ms);
}

// The app as main() builds it: the widget, the Qt services, the main screen.
struct WindowApp : velmora::testing::WindowedApp {
  WindowApp() {
    qt.sound.setModule(QStringLiteral(SOUND_MODULE));
    open(QSize(480, 810));
  }
  // The stage as the window paints it, saved under `name` in the shots folder.
  QImage shot(const QString& name) const { return velmora::testing::stageShot(*v, name); }
};

// Presses keys by their X names: "Return", "Tab", "Right", "End", "8", "plus".
using KeySender = std::function<void(const QStringList& keys)>;

inline QStringList keyNamesOf(const std::string& typed) {
  QStringList out;
  for (char c : typed)
    out << (c == '+' ? QStringLiteral("plus") : c == '=' ? QStringLiteral("equal") : QString(QChar(c)));
  return out;
}

// Plays the scenario; screenshots are saved as <prefix>-*.png.
inline void playWorkOneByKeys(WindowApp& app, const KeySender& send, const QString& prefix) {
  velmora::Velmora& v = *app.v;
  velmora::ShogibanMc& board = *v.shogibanMc();
  velmora::AnswerMgr& am = board.answerMgr;
  ASSERT_TRUE(spinUntil([&] { return app.widget.paintCount() > 0; }, 5000));
  ASSERT_EQ(v.keyPlay().focus(), static_cast<rt::Clip*>(v.btnAnswerMc()));
  send({"Down", "Up"});
  ASSERT_TRUE(spinUntil([&] { return v.keyPlay().focusMc()->visible(); }, 5000));
  ASSERT_EQ(v.keyPlay().focus(), static_cast<rt::Clip*>(v.btnAnswerMc()));
  app.shot(prefix + "-top-menu-focus");

  send({"Return"});
  ASSERT_TRUE(spinUntil([&] { return board.currentFrame() == 2 && board.komaLocationFlg; }, 5000));
  // The cursor onto the horse on 8四, then a typed move that is refused.
  send({"Left", "Left", "Left", "Up"});
  ASSERT_TRUE(spinUntil([&] { return v.keyPlay().cursorFile() == 8 && v.keyPlay().cursorRank() == 4; }, 5000));
  send({"9", "9", "Return"});
  ASSERT_TRUE(spinUntil([&] { return !v.keyPlay().note().empty(); }, 5000));
  spinFor(100);
  app.shot(prefix + "-board-cursor-and-refusal");
  send({"BackSpace", "BackSpace"});
  ASSERT_TRUE(spinUntil([&] { return v.keyPlay().typed().empty(); }, 5000));

  for (int guard = 0; guard < 10 && v.workBtnMc()->currentFrame() < 3; ++guard) {
    const std::size_t line = am.nowAnsKind > 0 ? static_cast<std::size_t>(am.nowAnsKind - 1) : 0;
    const std::string move = am.answerHand.at(line).at(static_cast<std::size_t>(am.progress));
    bool may = false;
    if (move[0] != '0')
      if (const velmora::KomaMc* k = v.mainBoard().getKoma(move[0] - '0', move[1] - '0'))
        may = velmora::AnswerRules::isKomanari(k->xybn, k->komaKindNumber, move[3] - '0');
    const int before = am.progress;
    send(keyNamesOf(velmora::typed::fromMoveCode(move, may)) << QStringLiteral("Return"));
    ASSERT_TRUE(spinUntil([&] { return am.progress > before; }, 5000)) << move;
    ASSERT_EQ(am.ansInfo, move);
    // The reply, or the solve, after its 20 ticks.
    ASSERT_TRUE(spinUntil([&] { return am.tebanFlg || v.workBtnMc()->currentFrame() >= 3; }, 5000)) << move;
  }
  ASSERT_TRUE(spinUntil([&] { return v.workBtnMc()->currentFrame() >= 3; }, 5000));
  EXPECT_EQ(QString::fromStdString(vqt::QtLocalStores(app.qt.stores.folder())
                                       .read("trevallo_velmora4_answer_count", "answer_count")
                                       .value_or("")),
            QStringLiteral("1"));

  send({"Tab", "Tab"});
  ASSERT_TRUE(
      spinUntil([&] { return v.keyPlay().focus() && v.keyPlay().focus()->name() == "btn_description_mc"; }, 5000));
  app.shot(prefix + "-solved-focus");
  send({"Return"});
  velmora::DescriptionMc& d = *v.descriptionMc();
  ASSERT_TRUE(spinUntil([&] { return d.isShown(); }, 5000));
  send({"Right", "Right"});
  ASSERT_TRUE(spinUntil([&] { return d.page == 3; }, 5000));
  send({"End"});
  ASSERT_TRUE(spinUntil([&] { return d.page == d.pageCount(); }, 5000));
  app.shot(prefix + "-commentary-last-page");
  send({"Home", "Next"});
  ASSERT_TRUE(spinUntil([&] { return d.page == 2; }, 5000));
  send({"Escape"});
  ASSERT_TRUE(spinUntil([&] { return v.btnAnswerMc()->x() < 480 && !d.isShown(); }, 5000));
}

}  // namespace keysqt

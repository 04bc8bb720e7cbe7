// A player's own problem files in the real window (Xvfb, mouse clicks): opened, proven in the
// worker, solved by clicks against the solver's defence, and marked in the collection after a
// restart; a long proof cancelled while the clock keeps its rate; a refused file told why.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "Player.h"
#include "commentary/DescriptionMc.h"
#include "model/MainBoard.h"
#include "model/VelmoraConst.h"
#include "problems/ProblemFile.h"
#include "progress/WorklistMc.h"
#include "shell/TopMenu.h"
#include "solving/AnswerMgr.h"
#include "solving/Controls.h"
#include "solving/Explanation.h"
#include "solving/ResultClips.h"
#include "solving/ShogibanMc.h"
#include "vqt/OwnProblems.h"
#include "works/WorkFile.h"

using namespace apptest;
namespace problems = velmora::problems;

namespace {

struct OwnProblemsWindow : AppTest {
  // The length is passed separately, so Shift_JIS bytes go out unchanged. The file closes when `f`
  // goes out of scope, before the caller gets the path.
  QString writeFile(const QString& name, const std::string& bytes) {
    const QString path = dir.path() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }
  // Work `id` of the fifty as a Shift_JIS KIF with its solution.
  std::string workKif(int id, std::vector<std::string>* mainCodes) {
    char name[16];
    std::snprintf(name, sizeof name, "/w%02d.work", id);
    std::string text;
    EXPECT_TRUE(velmora::works::readFile(std::string(WORKS_DIR) + name, text));
    velmora::works::Work w;
    EXPECT_TRUE(velmora::works::parseWork(text, w));
    problems::ReadError err;
    auto p = problems::readProblem(w.sfen, "", &err);
    EXPECT_TRUE(p);
    // The work file's line becomes move codes from the start position, then each code becomes a
    // move, because writeKif takes moves. A caller that wants the codes passes `mainCodes`; null
    // skips them.
    auto codes = velmora::works::lineCodes(p->start, w.lines.at(0));
    EXPECT_TRUE(codes);
    std::vector<shogi::Move> line;
    for (const auto& c : *codes) line.push_back(*shogi::fromMoveCode(c));
    if (mainCodes) *mainCodes = *codes;
    return *problems::toShiftJis(problems::writeKif(p->start, line, "自作の練習"));
  }
  QImage shotWindow(WindowApp& app, const QString& name) { return app.shot(name); }
};

// Looks the button up by its Qt object name at any depth below the panel; null when no child has
// that name.
QPushButton* button(vqt::OwnProblems& own, const char* name) {
  return own.panel()->findChild<QPushButton*>(QString::fromLatin1(name));
}

}  // namespace

// Two windows in turn, each in its own block: the first is destroyed before the second is built,
// so the marks checked at the end have to come from storage and not from memory.
TEST_F(OwnProblemsWindow, AKifOnTheCommandLineIsSolvedByClicksAndStaysSolvedAfterARestart) {
  std::vector<std::string> main;
  const QString file = writeFile("first.kif", workKif(1, &main));
  {
    WindowApp app(false);
    WindowDriver d(app);
    velmora::Velmora& v = *app.v;
    vqt::OwnProblems own(app.widget, v, app.qt.stores);
    own.openPaths({file});
    // openPaths only starts the proof. The problem reaches the board later, while spinUntil runs
    // the event loop, so the checks of the title and the length have to wait for this.
    ASSERT_TRUE(spinUntil([&] { return v.isOwnWork(); }, 30000)) << own.statusText().toStdString();
    EXPECT_FALSE(own.panelShown());
    EXPECT_EQ(v.shogibanMc()->titleTxt()->text(), "自作の練習");
    EXPECT_EQ(v.shogibanMc()->progressCntTxt()->text(), velmora::tsumeLengthText(5));
    // A condition that is never true makes this a plain wait: the event loop runs for 200 ms, so
    // the window can repaint before the picture is taken.
    spinUntil([] { return false; }, 200);
    app.shot("own_01_board");

    // A check that does not mate: a miss, its explanation from the solver's refutation, no
    // report; closing the panel restarts the problem.
    velmora::AnswerMgr& a = v.shogibanMc()->answerMgr;
    ASSERT_EQ(tapMove(v, d, "73830"), "");
    velmora::UnCollectDescriptionMc& panel = *v.unCollectDesMc();
    EXPECT_GE(panel.currentFrame(), 2);
    EXPECT_EQ(panel.descriptionTxt()->text(), v.shogibanMc()->missHintCsv.at(0));
    // The comparison above would also hold if both texts were still the placeholder, so the
    // placeholder is ruled out separately.
    EXPECT_NE(panel.descriptionTxt()->text(), "(ミス解説)");
    spinUntil([] { return false; }, 300);
    app.shot("own_01b_explanation");
    d.tap(centre(*panel.btnClose()));
    ASSERT_TRUE(d.runUntil([&] { return a.tebanFlg; }, 40));
    EXPECT_EQ(own.entry(0).misses, 1);

    ASSERT_EQ(playLine(v, d, 0), "");
    EXPECT_TRUE(own.entry(0).solved);
    spinUntil([] { return false; }, 300);
    app.shot("own_02_solved");
    EXPECT_TRUE(collector.requests().empty()) << "no wrong-check report for a player's problem";
    EXPECT_EQ(app.stored(kCountStore, "answer_count"), "") << "the built-in count is untouched";

    // The commentary of the problem, from the board's tables: a page per ply and the start.
    d.tap(centre(*v.workBtnMc()->btnDescription()));
    spinUntil([] { return false; }, 200);
    EXPECT_GE(v.descriptionMc()->currentFrame(), 2);
    EXPECT_EQ(v.descriptionMc()->descriptionData.size(), 6u);
    app.shot("own_02b_commentary");
    v.descriptionMc()->onDescriptionClose();

    // The next-work button leads back into the collection.
    d.tap(centre(*v.workBtnMc()->btnNextWork()));
    ASSERT_TRUE(spinUntil([&] { return own.panelShown(); }, 3000));
  }
  // Moved elsewhere, the same problem keeps its marks.
  QDir().mkpath(dir.path() + "/moved");
  // Both the folder and the file name change, so marks kept by path would be lost here. The rename
  // does not create folders, hence the mkpath before it.
  ASSERT_TRUE(QFile::rename(file, dir.path() + "/moved/renamed.kif"));
  {
    WindowApp app(false);
    vqt::OwnProblems own(app.widget, *app.v, app.qt.stores);
    own.openPaths({dir.path() + "/moved"}, false);
    ASSERT_EQ(own.count(), 1);
    EXPECT_TRUE(own.entry(0).solved);
    EXPECT_EQ(own.entry(0).misses, 1);
    EXPECT_GT(own.entry(0).bestMs, 0);
    auto* list = own.panel()->findChild<QListWidget*>(QStringLiteral("own_problems_list"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("✔ 自作の練習  5手詰")))
        << list->item(0)->text().toStdString();
    spinUntil([] { return false; }, 200);
    app.shot("own_03_collection_after_restart");
  }
}

TEST_F(OwnProblemsWindow, CancelDuringALongProofKeepsTheBoardAndTheClock) {
  // Two rooks and two bishops against a king in the open: a proof far beyond a few seconds.
  const QString file = writeFile("long.sfen", "9/9/9/9/4k4/9/9/9/9 b 2R2B 1\n");
  WindowApp app(false);
  velmora::Velmora& v = *app.v;
  vqt::OwnProblems own(app.widget, v, app.qt.stores);
  const std::string before = v.mainBoard().getNowCsv();
  own.openPaths({file});
  ASSERT_TRUE(own.proving());
  const auto t0 = app.stage->ticks();
  QElapsedTimer since;
  since.start();
  spinUntil([] { return false; }, 3000);
  // Ticks per second: 54 ticks in 3000 ms give 54 * 1000 / 3000 = 18.0. The margin of 1.0 lets
  // through about 51 to 57 ticks in that time.
  const double rate = static_cast<double>(app.stage->ticks() - t0) * 1000.0 / static_cast<double>(since.elapsed());
  EXPECT_NEAR(rate, 18.0, 1.0) << "the clock while the worker proves";
  // If the proof had ended within the three seconds, the rate above would have been measured
  // beside an idle worker.
  EXPECT_TRUE(own.proving());
  EXPECT_TRUE(own.statusText().contains(QStringLiteral("局面"))) << own.statusText().toStdString();
  app.shot("own_04_proving");

  QElapsedTimer stop;
  stop.start();
  // The click is handled before mouseClick returns, so the stopwatch covers the whole cancel and
  // the checks below need no further wait.
  QTest::mouseClick(button(own, "own_problems_cancel"), Qt::LeftButton);
  EXPECT_FALSE(own.proving());
  EXPECT_LT(stop.elapsed(), 1000);
  EXPECT_TRUE(own.statusText().startsWith(QStringLiteral("中止しました"))) << own.statusText().toStdString();
  EXPECT_FALSE(v.isOwnWork());
  EXPECT_EQ(v.mainBoard().getNowCsv(), before);
  // Still responsive: the clock runs on and the back button leads to the top menu.
  const auto t1 = app.stage->ticks();
  spinUntil([] { return false; }, 500);
  // Half a second at 18 ticks a second is about 9 ticks; asking for more than 5 leaves room for a
  // slow machine.
  EXPECT_GT(app.stage->ticks(), t1 + 5);
  QTest::mouseClick(button(own, "own_problems_back"), Qt::LeftButton);
  EXPECT_FALSE(own.panelShown());
  EXPECT_EQ(v.btnAnswerMc()->x(), velmora::VelmoraConst::TOP_BTN_X);
}

TEST_F(OwnProblemsWindow, TheWorkListLeadsInAndAnUnreadableFileIsToldWhy) {
  WindowApp app(false);
  WindowDriver d(app);
  velmora::Velmora& v = *app.v;
  vqt::OwnProblems own(app.widget, v, app.qt.stores);
  d.tap(centre(*v.btnWorkListMc()));
  rt::Clip* way = v.worklistMc()->find("btn_own_problems_mc");
  ASSERT_NE(way, nullptr);
  spinUntil([] { return false; }, 200);
  app.shot("own_05_work_list_button");
  d.tap(centre(*way));
  ASSERT_TRUE(own.panelShown());

  const QString bad = writeFile("bad.kif",
                                "表題：壊れた盤\n  ９ ８ ７ ６ ５ ４ ３ ２ １\n+---------------------------+\n"
                                "|・・・・・・・・v玉|一\n|・・・・象・・・・|二\n");
  own.openPaths({bad});
  EXPECT_FALSE(own.proving());
  EXPECT_FALSE(v.isOwnWork());
  ASSERT_EQ(own.count(), 1);
  EXPECT_EQ(own.entry(0).error.toStdString(), "line 5: a bad piece '象'");
  EXPECT_TRUE(own.statusText().contains(QStringLiteral("line 5"))) << own.statusText().toStdString();
  spinUntil([] { return false; }, 200);
  app.shot("own_06_refused_file");
}

TEST_F(OwnProblemsWindow, APastedSfenAndADroppedFileArePlayed) {
  WindowApp app(false);
  velmora::Velmora& v = *app.v;
  vqt::OwnProblems own(app.widget, v, app.qt.stores);
  // Shortcuts belong to the active window.
  app.widget.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&app.widget));
  // Mate in one: the gold dropped on 1b is guarded by the pawn on 1c and covers 2a and 2b, so the
  // king on 1a has nowhere to go. The move after `moves` is the solution that came with the
  // position; the note checked below says that it agrees.
  QGuiApplication::clipboard()->setText(QStringLiteral("position sfen 8k/9/8P/9/9/9/9/9/9 b G 1 moves G*1b"));
  QTest::keyClick(&app.widget, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(own.count(), 1);
  ASSERT_TRUE(spinUntil([&] { return v.isOwnWork(); }, 20000)) << own.statusText().toStdString();
  EXPECT_EQ(v.shogibanMc()->progressCntTxt()->text(), velmora::tsumeLengthText(1));
  EXPECT_EQ(own.entry(0).note.toStdString(), "ファイルの手順と一致。");

  // A file dropped on the window joins the collection and goes on the board in turn.
  const QString file = writeFile("dropped.csa", "P-11OU\nP+13FU00KI\n+\n");
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(file)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers the event before it returns and takes no ownership, so the events and
  // `mime` can live on the stack.
  QCoreApplication::sendEvent(&app.widget, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&app.widget, &drop);
  ASSERT_EQ(own.count(), 2);
  EXPECT_EQ(own.entry(1).path, QFileInfo(file).absoluteFilePath());
  EXPECT_TRUE(own.proving() || v.isOwnWork());
}

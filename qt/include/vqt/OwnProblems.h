#pragma once
// The player's own problems in the window: a collection of files (or pastes) shown over the stage,
// each proven and compiled by a worker thread before it goes on the board, with its solved mark,
// time and misses kept in the local stores under the key of its position.

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "problems/CheckJudgement.h"
#include "problems/Compile.h"
#include "problems/ProblemFile.h"
#include "rt/Services.h"
#include "shell/OwnWork.h"
#include "solving/CheckJudge.h"

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace velmora {
class Velmora;
}

namespace vqt {

class StageWidget;

class OwnProblems : public QObject, public velmora::OwnWorkHost, public velmora::CheckJudge {
  Q_OBJECT
 public:
  // What is kept of one problem of the collection.
  struct Entry {
    QString path;   // "" for a paste
    QString title;  // the file's own title, else its name
    std::optional<velmora::problems::Problem> problem;
    QString error;  // why it cannot be read or played; "" while it can
    std::string key;
    bool solved = false;
    qint64 bestMs = 0;
    int misses = 0;
    int length = 0;  // once proven
    QString note;    // how the file's own solution compares
  };

  // The stores hold the marks; the widget gets the keys (Ctrl+O, Ctrl+V), the drops and the panel.
  OwnProblems(StageWidget& widget, velmora::Velmora& main, rt::LocalStores& stores,
              velmora::problems::CompileOptions options = {});
  ~OwnProblems() override;

  // Adds files and folders (a folder: its problem files by name, not its subfolders) and shows the
  // collection; the first new problem that can be read is proven and played.
  void openPaths(const QStringList& paths, bool playFirst = true);
  // A pasted SFEN or KIF text, added and played.
  void openText(const QString& text);
  void showPanel();
  void hidePanel();
  bool panelShown() const;
  // Proves the problem of a row in the worker; a playable one then goes on the board.
  void play(int row);
  // Stops the proof under way, at once; nothing else changes.
  void cancelProof();
  bool proving() const { return job_ != nullptr; }
  int count() const { return static_cast<int>(entries_.size()); }
  const Entry& entry(int row) const { return entries_.at(static_cast<std::size_t>(row)); }
  QWidget* panel() const { return panel_; }
  QString statusText() const;
  // Ctrl+O: the file dialog.
  void openDialog();

  // OwnWorkHost
  void ownWorkSolved() override;
  void ownWorkMissed(int missCount) override;
  void ownWorkNext() override;
  void ownWorkLeft() override;
  velmora::CheckJudge* ownWorkJudge() override { return this; }

  // CheckJudge: the solver in a worker thread, on the problem on the board.
  void ask(const std::vector<std::string>& played, int pliesLeft) override;
  Verdict poll(std::vector<std::string>& line) override;
  void cancel() override;
  // The node limit the last question was given (0 before any).
  std::uint64_t judgeLimit() const { return judge_ ? judge_->lastLimit() : 0; }

 signals:
  // A proof ended: on the board when playable, else the row shows why.
  void proofFinished(int row, bool playable);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Job;
  void add(Entry e);
  void loadMarks(Entry& e);
  void saveMarks(const Entry& e);
  void refresh();
  void pollProof();
  void finishJob();

  StageWidget& widget_;
  velmora::Velmora& main_;
  rt::LocalStores& stores_;
  velmora::problems::CompileOptions options_;
  std::vector<Entry> entries_;
  std::unique_ptr<Job> job_;
  std::vector<std::unique_ptr<Job>> stopping_;             // cancelled, not yet ended
  std::unique_ptr<velmora::problems::CheckWorker> judge_;  // on the problem on the board
  QTimer poll_;
  int playing_ = -1;  // the row on the board
  int baseMisses_ = 0;
  QElapsedTimer playTime_;
  QWidget* panel_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* playBtn_ = nullptr;
  QPushButton* cancelBtn_ = nullptr;
};

}  // namespace vqt

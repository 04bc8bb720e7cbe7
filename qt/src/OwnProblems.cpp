/*
 * Lists the user's own shogi mate problems, read from files, drops or pasted text, and turns a
 * chosen one into a playable work. A row passes from an entry to a background job that proves and
 * compiles it, and a 100 ms timer on the window's thread watches that job until it ends. A
 * playable result goes to the main program, which reports solves, misses and leaving back here and
 * asks about checks the answer lines do not hold. At most one job is current; cancelled ones wait
 * in stopping_ until their threads can be joined. Marks are stored under a key made from the start
 * position.
 */
#include "vqt/OwnProblems.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <atomic>

#include "shell/Velmora.h"
#include "solving/WorkSource.h"
#include "vqt/StageWidget.h"

namespace vqt {

namespace problems = velmora::problems;

namespace {

// Each problem's marks: one store, one value "solved,best ms,misses,length".
std::string storeOf(const std::string& key) { return "own_" + key; }
constexpr const char* kMarks = "marks";
// The panel covers the stage above the banner strip.
const QRectF kPanelRect(0, 0, 480, 710);

velmora::WorkContent contentOf(const velmora::contentgen::WorkTables& t) {
  velmora::WorkContent c;
  c.record = t.work;
  c.missAnswerCsv = t.missAnswerCsv;
  c.missHintCsv = t.missHintCsv;
  c.missArrowCsv = t.missArrowCsv;
  c.descriptionCsv = t.descriptionCsv;
  c.descriptionData = t.descriptionData;
  c.descriptionSelection = t.descriptionSelection;
  return c;
}

// Whole seconds, cut rather than rounded, with the seconds padded to two digits: 65900 ms gives 65
// s and so "1:05".
QString minutes(qint64 ms) {
  const qint64 s = ms / 1000;
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// One proof run, shared by the window's thread and its worker. The worker writes result and only
// then sets done, so result may be read once done is seen; watch carries progress out and the stop
// request in. The worker holds a plain pointer to this object, so it must stay alive until the
// thread is joined.
struct OwnProblems::Job {
  int row = 0;
  problems::Problem problem;
  std::string title;
  problems::CompileWatch watch;
  std::atomic<bool> done{false};
  problems::Compiled result;
  QElapsedTimer since;
  std::thread thread;
};

OwnProblems::OwnProblems(StageWidget& widget, velmora::Velmora& main, rt::LocalStores& stores,
                         problems::CompileOptions options)
    : widget_(widget), main_(main), stores_(stores), options_(options) {
  panel_ = new QWidget(&widget);
  panel_->setObjectName(QStringLiteral("own_problems_panel"));
  panel_->setAutoFillBackground(true);
  // Qt's choice of a Japanese face depends on the locale: name the families.
  QFont face(QStringLiteral("IPAGothic"));
  face.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  panel_->setFont(face);
  panel_->setStyleSheet(QStringLiteral(
      "#own_problems_panel { background: #f3e6c8; } QLabel { color: #3b2a14; } "
      "QListWidget { background: #fffaf0; color: #3b2a14; border: 1px solid #b08a50; } "
      "QPushButton { background: #fffaf0; color: #3b2a14; border: 1px solid #b08a50; border-radius: 6px; "
      "padding: 6px 10px; }"));
  auto* box = new QVBoxLayout(panel_);
  auto* title = new QLabel(QStringLiteral("自分の問題"), panel_);
  QFont f = title->font();
  f.setPointSizeF(f.pointSizeF() * 1.6);
  f.setBold(true);
  title->setFont(f);
  title->setAlignment(Qt::AlignCenter);
  box->addWidget(title);
  auto* hint = new QLabel(
      QStringLiteral("KIF・KIFU・CSA・SFEN のファイルを開く (Ctrl+O)、ここへドロップ、または貼り付け (Ctrl+V)"),
      panel_);
  hint->setWordWrap(true);
  box->addWidget(hint);
  list_ = new QListWidget(panel_);
  list_->setObjectName(QStringLiteral("own_problems_list"));
  list_->setWordWrap(true);
  box->addWidget(list_, 1);
  status_ = new QLabel(panel_);
  status_->setObjectName(QStringLiteral("own_problems_status"));
  status_->setWordWrap(true);
  box->addWidget(status_);
  auto* row = new QHBoxLayout;
  auto* openBtn = new QPushButton(QStringLiteral("開く…"), panel_);
  playBtn_ = new QPushButton(QStringLiteral("解く"), panel_);
  cancelBtn_ = new QPushButton(QStringLiteral("中止"), panel_);
  auto* backBtn = new QPushButton(QStringLiteral("メニューへ"), panel_);
  playBtn_->setObjectName(QStringLiteral("own_problems_play"));
  cancelBtn_->setObjectName(QStringLiteral("own_problems_cancel"));
  backBtn->setObjectName(QStringLiteral("own_problems_back"));
  for (QPushButton* b : {openBtn, playBtn_, cancelBtn_, backBtn}) row->addWidget(b);
  box->addLayout(row);
  connect(openBtn, &QPushButton::clicked, this, &OwnProblems::openDialog);
  connect(playBtn_, &QPushButton::clicked, this, [this] { play(list_->currentRow()); });
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* it) { play(list_->row(it)); });
  connect(cancelBtn_, &QPushButton::clicked, this, &OwnProblems::cancelProof);
  connect(backBtn, &QPushButton::clicked, this, [this] {
    cancelProof();
    hidePanel();
    main_.onBtnTopBack();
  });
  panel_->hide();
  widget_.placeChild(panel_, kPanelRect);

  // Ctrl+O and Ctrl+V are the window's, whatever screen is shown.
  auto* open = new QShortcut(QKeySequence::Open, &widget_);
  connect(open, &QShortcut::activated, this, &OwnProblems::openDialog);
  auto* paste = new QShortcut(QKeySequence::Paste, &widget_);
  connect(paste, &QShortcut::activated, this, [this] { openText(QGuiApplication::clipboard()->text()); });
  // Drops arrive at the stage widget, so this object filters its events and handles them in
  // eventFilter().
  widget_.setAcceptDrops(true);
  widget_.installEventFilter(this);

  main_.setOwnProblemsOpener([this] { showPanel(); });
  // The timer is only set up here; play() starts it, and it stops itself once no job is current or
  // stopping.
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, &OwnProblems::pollProof);
  refresh();
}

// The opener captures this object, so it is cleared first. cancelProof() then moves a running job
// into stopping_ with its stop flag set, and the joins wait for the workers: destroying a
// std::thread that is still joinable would end the program.
OwnProblems::~OwnProblems() {
  main_.setOwnProblemsOpener(nullptr);
  cancelProof();
  judge_.reset();
  for (auto& job : stopping_) job->thread.join();
}

bool OwnProblems::panelShown() const { return panel_->isVisible(); }

void OwnProblems::showPanel() {
  refresh();
  panel_->show();
  panel_->raise();
}

void OwnProblems::hidePanel() { panel_->hide(); }

// A value of "1,83000,2,7" reads as solved, best time 83 s, two misses, seven plies. Fewer than
// three fields leave the entry as it was, and the fourth is optional.
void OwnProblems::loadMarks(Entry& e) {
  const auto v = stores_.read(storeOf(e.key), kMarks);
  if (!v) return;
  const QStringList parts = QString::fromStdString(*v).split(QLatin1Char(','));
  if (parts.size() < 3) return;
  e.solved = parts[0] == QLatin1String("1");
  e.bestMs = parts[1].toLongLong();
  e.misses = parts[2].toInt();
  if (parts.size() > 3) e.length = parts[3].toInt();
}

void OwnProblems::saveMarks(const Entry& e) {
  const std::string v = std::string(e.solved ? "1" : "0") + "," + std::to_string(e.bestMs) + "," +
                        std::to_string(e.misses) + "," + std::to_string(e.length);
  stores_.write(storeOf(e.key), kMarks, v);
}

// The key comes from the start position alone, so the same position under another file name or
// title picks up the same marks. An entry that could not be read has no key and loads none.
void OwnProblems::add(Entry e) {
  if (e.problem) {
    e.key = problems::problemKey(e.problem->start);
    loadMarks(e);
  }
  entries_.push_back(std::move(e));
}

// A folder gives its own files with a problem file's name, in name order, without descending into
// subfolders; a file named directly is tried whatever its name. A file that cannot be read still
// gets a row, which shows its error.
void OwnProblems::openPaths(const QStringList& paths, bool playFirst) {
  // Rows from here on are the ones this call adds, so playFirst does not pick an entry that was
  // listed before.
  const int first = count();
  for (const QString& path : paths) {
    QFileInfo info(path);
    QStringList files;
    if (info.isDir()) {
      QDir dir(path);
      for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name))
        if (problems::isProblemFileName(f.fileName().toStdString())) files << f.absoluteFilePath();
    } else {
      files << info.absoluteFilePath();
    }
    for (const QString& file : files) {
      // A path already listed is skipped without being read again.
      const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == file; });
      if (known) continue;
      Entry e;
      e.path = file;
      e.title = QFileInfo(file).completeBaseName();
      problems::ReadError err;
      e.problem = problems::readProblemFile(QFile::encodeName(file).toStdString(), &err);
      if (!e.problem)
        e.error = QString::fromStdString(err.text());
      else if (!e.problem->title.empty())
        e.title = QString::fromStdString(e.problem->title);
      add(std::move(e));
    }
  }
  showPanel();
  // The first new entry without an error is played. If every new one failed, the last one's error
  // is shown; if nothing new was added, the status stays as it is.
  if (!playFirst) return;
  for (int i = first; i < count(); ++i)
    if (entries_[static_cast<std::size_t>(i)].error.isEmpty()) {
      play(i);
      return;
    }
  if (first < count()) status_->setText(QStringLiteral("読めません: ") + entries_.back().error);
}

// Unlike files, pasted text is not checked against the list: pasting the same problem twice gives
// two rows, though both share one set of marks.
void OwnProblems::openText(const QString& text) {
  if (text.trimmed().isEmpty()) return;
  Entry e;
  e.title = QStringLiteral("貼り付けた問題");
  problems::ReadError err;
  const QByteArray bytes = text.toUtf8();
  e.problem =
      problems::readProblem(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), "", &err);
  const bool ok = e.problem.has_value();
  if (!ok)
    e.error = QString::fromStdString(err.text());
  else if (!e.problem->title.empty())
    e.title = QString::fromStdString(e.problem->title);
  add(std::move(e));
  showPanel();
  if (ok)
    play(count() - 1);
  else
    status_->setText(QStringLiteral("読めません: ") + entries_.back().error);
}

void OwnProblems::openDialog() {
  const QStringList files = QFileDialog::getOpenFileNames(
      &widget_, QStringLiteral("問題を開く"), QString(),
      QStringLiteral("詰将棋 (*.kif *.kifu *.csa *.sfen *.KIF *.KIFU *.CSA);;すべてのファイル (*)"));
  if (!files.isEmpty()) openPaths(files);
}

bool OwnProblems::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &widget_ && event->type() == QEvent::DragEnter) {
    auto* e = static_cast<QDragEnterEvent*>(event);
    if (e->mimeData()->hasUrls() || e->mimeData()->hasText()) e->acceptProposedAction();
    return true;
  }
  if (watched == &widget_ && event->type() == QEvent::Drop) {
    auto* e = static_cast<QDropEvent*>(event);
    QStringList paths;
    for (const QUrl& u : e->mimeData()->urls())
      if (u.isLocalFile()) paths << u.toLocalFile();
    // Local files win over text when a drop carries both. Text is used only when no URL is a local
    // file.
    if (!paths.isEmpty())
      openPaths(paths);
    else if (e->mimeData()->hasText())
      openText(e->mimeData()->text());
    e->acceptProposedAction();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// Starts the proof of a row, and does nothing while another job is current. Each play compiles the
// problem anew. Only an unreadable entry is refused here, so a row whose earlier proof failed can
// be tried again.
void OwnProblems::play(int row) {
  if (row < 0 || row >= count() || job_) return;
  Entry& e = entries_[static_cast<std::size_t>(row)];
  if (!e.problem) {
    status_->setText(QStringLiteral("読めません: ") + e.error);
    return;
  }
  job_ = std::make_unique<Job>();
  job_->row = row;
  // The worker gets its own copies of the problem and title, because entries_ may grow and move
  // its elements while the proof runs.
  job_->problem = *e.problem;
  job_->title = e.title.toStdString();
  job_->since.start();
  Job* job = job_.get();
  const problems::CompileOptions options = options_;
  job_->thread = std::thread([job, options] {
    job->result = problems::compileProblem(job->problem, job->title, options, &job->watch);
    job->done = true;
  });
  list_->setCurrentRow(row);
  showPanel();
  // This first poll shows progress and sets the buttons without waiting for a tick. Should the job
  // already be done, finishJob() runs here and the timer started next stops itself on its first
  // tick.
  pollProof();
  poll_.start();
}

void OwnProblems::cancelProof() {
  if (!job_) return;
  // The solver's searches look at the flag every 1024 nodes and end at once; the worker is joined
  // by pollProof() once it has, so the window never waits for it.
  job_->watch.stop = true;
  const int row = job_->row;
  // Moving the pointer leaves the Job at the same address, so the worker's pointer stays good. It
  // also empties job_, which lets refresh() reset the buttons and lets a new proof start while the
  // old worker winds down.
  stopping_.push_back(std::move(job_));
  status_->setText(QStringLiteral("中止しました: ") + entries_[static_cast<std::size_t>(row)].title);
  refresh();
  emit proofFinished(row, false);
}

QString OwnProblems::statusText() const { return status_->text(); }

// Runs on each timer tick. Cancelled workers are joined only after done is set, so the join has
// next to nothing to wait for; their results are dropped.
void OwnProblems::pollProof() {
  for (auto it = stopping_.begin(); it != stopping_.end();) {
    if ((*it)->done) {
      (*it)->thread.join();
      it = stopping_.erase(it);
    } else {
      ++it;
    }
  }
  if (!job_) {
    if (stopping_.empty()) poll_.stop();
    return;
  }
  if (job_->done) {
    finishJob();
    return;
  }
  static const char* stages[] = {"詰みを証明中", "正解手順を整理中", "解説を作成中"};
  // The clamp keeps the worker's stage number inside the three labels above.
  const int stage = std::clamp(job_->watch.stage.load(), 0, 2);
  status_->setText(QStringLiteral("%1… %2 局面, %3 秒")
                       .arg(QString::fromUtf8(stages[stage]))
                       .arg(job_->watch.nodes.load())
                       .arg(static_cast<double>(job_->since.elapsed()) / 1000.0, 0, 'f', 1));
  cancelBtn_->setEnabled(true);
  playBtn_->setEnabled(false);
}

void OwnProblems::finishJob() {
  job_->thread.join();
  if (stopping_.empty()) poll_.stop();
  // job_ must be empty before refresh(), which leaves the buttons alone while a job is current,
  // and before the signal, so that a receiver may start another proof.
  std::unique_ptr<Job> job = std::move(job_);
  Entry& e = entries_[static_cast<std::size_t>(job->row)];
  const problems::Compiled& r = job->result;
  const bool playable = r.outcome == problems::Outcome::Playable;
  if (playable) {
    e.length = r.length;
    e.note = QString::fromStdString(r.solutionNote);
    e.error.clear();
    status_->setText(e.note);
    playing_ = job->row;
    // Misses of earlier plays, kept as the base that ownWorkMissed() adds the running count to.
    baseMisses_ = e.misses;
    refresh();
    hidePanel();
    // The judge for this start position has to exist before the work begins, since the game may
    // call ask() and poll() as soon as it plays.
    judge_ = std::make_unique<problems::CheckWorker>(job->problem.start, options_.judgeNodeLimit);
    main_.playOwnWork(contentOf(r.tables), this, job->row + 1);
    // Timing starts after the work is handed over, so the proof does not count towards the best
    // time.
    playTime_.start();
  } else {
    e.error = QString::fromStdString(problems::outcomeText(r, options_));
    status_->setText(e.title + QStringLiteral(": ") + e.error);
    refresh();
  }
  emit proofFinished(job->row, playable);
}

// Rebuilds every row from entries_. Clearing the list loses the selection, so the row is noted
// first and restored; entries are only appended, so the number still means the same problem.
void OwnProblems::refresh() {
  const int current = list_->currentRow();
  list_->clear();
  for (const Entry& e : entries_) {
    QString text = (e.solved ? QStringLiteral("✔ ") : QStringLiteral("・ ")) + e.title;
    if (e.length > 0) text += QStringLiteral("  %1手詰").arg(e.length);
    if (e.solved) text += QStringLiteral("  %1").arg(minutes(e.bestMs));
    if (e.misses > 0) text += QStringLiteral("  ミス%1").arg(e.misses);
    if (!e.error.isEmpty()) text += QStringLiteral("\n  ✖ ") + e.error;
    if (!e.note.isEmpty()) text += QStringLiteral("\n  ") + e.note;
    list_->addItem(text);
  }
  if (current >= 0 && current < list_->count()) list_->setCurrentRow(current);
  if (!job_) {
    cancelBtn_->setEnabled(false);
    playBtn_->setEnabled(count() > 0);
  }
}

void OwnProblems::ownWorkSolved() {
  if (playing_ < 0 || playing_ >= count()) return;
  Entry& e = entries_[static_cast<std::size_t>(playing_)];
  const qint64 ms = playTime_.elapsed();
  // bestMs counts only once the entry is solved. A first solve in 90 s stores 90000, a later one
  // in 75 s lowers it to 75000, and one in 80 s leaves it there.
  e.bestMs = e.solved ? std::min(e.bestMs, ms) : ms;
  e.solved = true;
  saveMarks(e);
}

void OwnProblems::ownWorkMissed(int missCount) {
  if (playing_ < 0 || playing_ >= count()) return;
  Entry& e = entries_[static_cast<std::size_t>(playing_)];
  // missCount is the total for this play, not an increment: with a base of 3, counts of 1 and then
  // 2 give 4 and then 5.
  e.misses = baseMisses_ + missCount;
  saveMarks(e);
}

void OwnProblems::ownWorkNext() {
  cancel();
  // The next row is worked out before playing_ is reset. A next entry with an error is not skipped
  // over; the panel is shown instead.
  const int next = playing_ + 1;
  playing_ = -1;
  main_.unDisplayAll();
  if (next < count() && entries_[static_cast<std::size_t>(next)].error.isEmpty())
    play(next);
  else
    showPanel();
}

void OwnProblems::ownWorkLeft() {
  cancel();
  playing_ = -1;
  refresh();
}

// --- Checks the answer lines do not hold -----------------------------------------------------

void OwnProblems::ask(const std::vector<std::string>& played, int pliesLeft) {
  if (judge_) judge_->ask(played, pliesLeft);
}

// Does not block. Pending means the judge is still at work and should be asked again; Undecided
// covers no judge, no question in hand, or a search without a verdict. The line is replaced only
// for Mate, with the mating moves as move codes.
velmora::CheckJudge::Verdict OwnProblems::poll(std::vector<std::string>& line) {
  if (!judge_) return Verdict::Undecided;
  const std::optional<problems::CheckJudgement> j = judge_->take();
  if (!j) return judge_->busy() ? Verdict::Pending : Verdict::Undecided;
  switch (j->verdict) {
    case problems::CheckVerdict::Mate:
      line.clear();
      for (const shogi::Move m : j->line) line.push_back(shogi::moveCode(m));
      return Verdict::Mate;
    case problems::CheckVerdict::NoMate:
      return Verdict::NoMate;
    case problems::CheckVerdict::Undecided:
      break;
  }
  return Verdict::Undecided;
}

// Stops the judge's question, not a proof; cancelProof() does that. Before the first playable
// problem there is no judge, and the call does nothing.
void OwnProblems::cancel() {
  if (judge_) judge_->cancel();
}

}  // namespace vqt

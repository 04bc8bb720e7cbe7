// The rules and author pages as a player reads them (laid out with the real
// fonts, drawn, held against the app's own movement rules) and the links out
// of the app through the real Qt opener.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "RulePages.h"
#include "model/KomaMc.h"
#include "model/VelmoraUtil.h"
#include "progress/SavedProgress.h"
#include "rt/testing/Doubles.h"
#include "shell/Layout.h"
#include "shell/Screens.h"
#include "shell/TopMenu.h"
#include "shell/Velmora.h"
#include "vqt/Art.h"
#include "vqt/Services.h"

using namespace velmora;
namespace rp = vqt::rulepages;

namespace {

struct App {
  rt::testing::TestServices t;
  rt::Services s = t.services();
  std::vector<QUrl> opened;
  vqt::QtLinkOpener opener{[this](const QUrl& u) { opened.push_back(u); }};
  std::unique_ptr<Velmora> v;
  std::unique_ptr<rt::Stage> stage;

  explicit App(bool graduated = false) {
    if (graduated) t.stores.preload("trevallo_velmora4_graduation_flg", "graduation_flg", "1");
  }
  ~App() {
    stage.reset();
    v.reset();
  }
  void launch() {
    s.links = &opener;
    v = std::make_unique<Velmora>(s);
    stage = std::make_unique<rt::Stage>(v.get());
    v->start(*stage);
  }
  void tap(const rt::Clip& c) {
    const rt::Point at = rt::testing::centreOnStage(c);
    rt::testing::tap(*stage, at.x, at.y);
  }
  QImage shot(const QString& name) {
    QImage img(480, 810, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    vqt::paintStage(p, *v, QRectF(0, 0, 480, 810));
    p.end();
    QDir().mkpath(SHOTS_DIR);
    img.save(QString(SHOTS_DIR) + "/" + name + ".png");
    return img;
  }
};

QRectF placeOf(const std::string& path) {
  const Place* p = findPlace(path);
  EXPECT_NE(p, nullptr) << path;
  return p ? QRectF(p->x + p->box.x, p->y + p->box.y, p->box.w, p->box.h) : QRectF();
}

// The review panel as it stands after the last work: over the board, the top menu away.
void openReviewPanel(Velmora& v) {
  v.unDisplayTopMenu();
  v.reviewMc()->gotoAndStop(2);
}

std::string describe(const rp::Page& page, const rp::TextRun& run) {
  return "frame " + std::to_string(page.frame) + ": " + run.text.left(16).toStdString();
}

}  // namespace

TEST(RulesPages, EveryFrameOfTheScreenHasItsPage) {
  EXPECT_EQ(rp::pageFor(1), nullptr);
  EXPECT_EQ(rp::pageFor(RuleMc::kFrames + 1), nullptr);
  EXPECT_EQ(rp::pages().size(), static_cast<std::size_t>(RuleMc::kFrames - 1));
  for (int f = 2; f <= RuleMc::kFrames; ++f) {
    const rp::Page* page = rp::pageFor(f);
    ASSERT_NE(page, nullptr) << f;
    EXPECT_FALSE(page->items.empty()) << f;
  }
  // The "2 / 3" of a page agrees with the section the screen pages through.
  for (const RuleMc::Section& s : RuleMc::kSections)
    for (int f = s.first; f <= s.last; ++f) {
      EXPECT_EQ(rp::pageFor(f)->index, f - s.first + 1) << f;
      EXPECT_EQ(rp::pageFor(f)->count, s.last - s.first + 1) << f;
    }
}

TEST(RulesPages, EveryTextFitsItsPageAtAReadableSize) {
  // The paper ends above the page buttons and the banner strip.
  for (const char* b : {"rule_mc/btn_rule_page_back_mc", "rule_mc/btn_rule_back_mc", "rule_mc/btn_rule_next",
                        "rule_mc/btn_back_for_menu_mc"})
    EXPECT_LE(rp::kPanel.bottom(), placeOf(b).top()) << b;
  for (const rp::Page& page : rp::pages()) {
    const rp::PageLayout layout = rp::layoutPage(page);
    EXPECT_LE(layout.bottom, rp::kBody.bottom()) << "frame " << page.frame << " runs out of its page";
    std::vector<QRectF> boxes;
    for (const rp::PlacedItem& it : layout.items) {
      for (const rp::TextRun& run : it.runs) {
        EXPECT_GE(run.font.pixelSize(), rp::kMinTextPx) << describe(page, run);
        EXPECT_LE(run.widest, run.box.width() + 0.5) << describe(page, run);
        EXPECT_GT(run.box.height(), 0) << describe(page, run);
        EXPECT_TRUE(rp::kBody.adjusted(-0.5, -0.5, 0.5, 0.5).contains(run.box)) << describe(page, run);
        boxes.push_back(run.box);
      }
      for (const QRectF& pic : it.pictures) {
        EXPECT_TRUE(rp::kBody.contains(pic)) << "frame " << page.frame;
        boxes.push_back(pic);
      }
    }
    // Texts and pictures never lie over one another.
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(boxes[i].adjusted(0.5, 0.5, -0.5, -0.5).intersects(boxes[j]))
            << "frame " << page.frame << " boxes " << i << " and " << j;
  }
  // The menu's line stands above its three section buttons.
  EXPECT_LE(rp::layoutPage(*rp::pageFor(2)).bottom, placeOf("rule_mc/btn_rule_shogi_mc").top());
}

TEST(RulesPages, AuthorTextsFitAboveTheBlogButton) {
  const std::vector<rp::TextRun> runs = rp::authorTexts();
  ASSERT_FALSE(runs.empty());
  EXPECT_LE(rp::authorBody().bottom(), placeOf("author_mc/btn_link_ameblo_mc").top());
  for (const rp::TextRun& run : runs) {
    EXPECT_GE(run.font.pixelSize(), rp::kMinTextPx);
    EXPECT_LE(run.widest, run.box.width() + 0.5);
    EXPECT_TRUE(rp::authorBody().contains(run.box)) << run.text.toStdString();
  }
}

TEST(RulesPages, PiecePicturesShowExactlyTheMovesTheAppAllows) {
  // Each picture is held against the board's own movement rules: the piece on
  // 5五 of an empty board, the attacker's, facing rank 1 (the top row).
  int pictures = 0;
  for (const rp::Page& page : rp::pages())
    for (const rp::Item& item : page.items)
      for (const rp::PieceDiagram& d : item.diagrams) {
        ++pictures;
        const int kind = d.komaFrame % 10;
        const bool promoted = d.komaFrame > 10;
        int number = 0;
        for (int n = 1; n <= 39 && !number; ++n)
          if (VelmoraUtil::getKomaKindFromKomaNumber(n) == kind) number = n;
        ASSERT_NE(number, 0) << d.caption;
        KomaMc koma("km" + std::to_string(number));
        koma.xybn = std::string("550") + (promoted ? "2" : "1");
        ASSERT_EQ(std::string(d.grid).size(), 25u) << d.caption;
        for (int r = 0; r < 5; ++r)
          for (int c = 0; c < 5; ++c) {
            const char mark = d.grid[r * 5 + c];
            const int file = 7 - c, rank = 3 + r;  // file 1 is on the right
            if (r == 2 && c == 2) {
              EXPECT_EQ(mark, 'P') << d.caption;
              continue;
            }
            EXPECT_EQ(koma.isMovable(file, rank), mark == 'o' || mark == '*')
                << d.caption << " at " << file << rank << " shows '" << mark << "'";
            if (mark != '*') continue;
            // A line runs on to the edge of the board.
            const int df = (file > 5) - (file < 5), dr = (rank > 5) - (rank < 5);
            for (int f = file + df, k = rank + dr; f >= 1 && f <= 9 && k >= 1 && k <= 9; f += df, k += dr)
              EXPECT_TRUE(koma.isMovable(f, k)) << d.caption << " line through " << file << rank << " to " << f << k;
          }
      }
  // Every kind and every promoted form has its picture.
  EXPECT_EQ(pictures, 14);
  // What the pieces pages say of dead ends: no drop of a pawn or a lance on
  // rank 1, nor of a knight on ranks 1 and 2; anywhere else a drop is allowed.
  struct DeadEnd {
    int number;  // km1 a pawn, km19 a lance, km23 a knight
    int lastDeadRank;
  };
  for (const DeadEnd& d : {DeadEnd{1, 1}, DeadEnd{19, 1}, DeadEnd{23, 2}}) {
    KomaMc inHand("km" + std::to_string(d.number));
    inHand.xybn = "0001";
    for (int rank = 1; rank <= 9; ++rank)
      EXPECT_EQ(inHand.isMovable(5, rank), rank > d.lastDeadRank) << d.number << " " << rank;
  }
}

TEST(RulesPages, EveryRulesPageAndTheAuthorPageAreDrawn) {
  App app;
  app.launch();
  Velmora& v = *app.v;
  for (int f = 2; f <= RuleMc::kFrames; ++f) {
    v.onBtnTopBack();
    v.onBtnRule();
    v.ruleMc()->gotoAndStop(f);
    const QImage img = app.shot(QStringLiteral("rules_frame_%1").arg(f, 2, 10, QChar('0')));
    // Ink on the paper where the layout puts the first text, and only paper
    // under the last item.
    const rp::PageLayout layout = rp::layoutPage(*rp::pageFor(f));
    const QRectF first = layout.items.front().runs.front().box;
    int ink = 0, below = 0;
    for (int y = static_cast<int>(first.top()); y < static_cast<int>(first.bottom()); ++y)
      for (int x = static_cast<int>(first.left()); x < static_cast<int>(first.right()); ++x)
        ink += qGray(img.pixel(x, y)) < 110;
    for (int y = static_cast<int>(layout.bottom) + 2; y < static_cast<int>(rp::kPanel.bottom()) - 6; ++y)
      for (int x = 40; x < 440; ++x) below += qGray(img.pixel(x, y)) < 110;
    EXPECT_GT(ink, 40) << f;
    if (f != 2) {
      EXPECT_EQ(below, 0) << f;  // on the menu its buttons stand there
    }
  }
  v.onBtnTopBack();
  v.onBtnAuthor();
  const QImage img = app.shot("author_page");
  int ink = 0;
  for (int y = 214; y < 300; ++y)
    for (int x = 46; x < 434; ++x) ink += qGray(img.pixel(x, y)) < 110;
  EXPECT_GT(ink, 200);
}

// The share link as the tweet page wants it: the text's UTF-8 escaped, only
// letters, digits and @ - _ . * + / kept as they are, one raw space.
const char* const kShareLink =
    "https://tweet.example.test/intent/tweet?related=trevallo&source=tweetbutton&text="
    "%E3%83%B4%E3%82%A1%E3%83%B3%E3%83%88%E3%83%AC%E3%83%AB%E3%81%AE%E8%A9%B0%E5%B0%86%E6%A3%8B"
    "No.1%E3%82%92%E5%8D%92%E6%A5%AD%E3%81%97%E3%81%BE%E3%81%97%E3%81%9F%E3%80%82"
    "%5B%E4%B8%89%E6%AE%B5%E4%BB%A5%E4%B8%8A%E8%AA%8D%E5%AE%9A%5D"
    " %23shogi+http%3A%2F%2Fintro.example.test%2Fgames%2Fintroductions%2Findex%2F7";

TEST(Links, ShareLinkLeavesThroughTheQtOpenerAsABrowserSendsIt) {
  App app(true);
  app.t.settings.set("tweet_host", "tweet.example.test");
  app.t.settings.set("intro_host", "intro.example.test");
  app.launch();
  const std::string link = app.v->twitterMc()->shareLink();
  EXPECT_EQ(link, kShareLink);
  // Qt's own encoder with the same rule gives the same text.
  const QByteArray text = QUrl::toPercentEncoding(QString::fromStdString(app.v->twitterMc()->tweetStr), "@*+/", "~");
  EXPECT_NE(link.find("&text=" + text.toStdString() + " %23shogi+"), std::string::npos);
  // The one raw space is what a strict parse refuses.
  EXPECT_FALSE(QUrl(QString::fromStdString(link), QUrl::StrictMode).isValid());

  app.tap(*app.v->twitterMc());
  ASSERT_EQ(app.opened.size(), 1u);
  std::string sent = kShareLink;
  sent.replace(sent.find(' '), 1, "%20");
  EXPECT_EQ(app.opened[0].toEncoded().toStdString(), sent);
  // What the tweet page reads from it, form-decoded: the text, one space, the hashtag and the address.
  QByteArray query = app.opened[0].query(QUrl::FullyEncoded).toLatin1();
  query = query.mid(query.indexOf("text=") + 5).replace('+', ' ');
  EXPECT_EQ(QUrl::fromPercentEncoding(query).toStdString(),
            app.v->twitterMc()->tweetStr + " #shogi http://intro.example.test/games/introductions/index/7");
}

TEST(Links, MakerPagesAndBlogLeaveThroughTheQtOpener) {
  App app(true);
  app.t.settings.set("maker_host", "maker.example.test:8080");
  app.t.settings.set("link_vantrel", "https://blog.example.test/vantrel/");
  app.launch();
  app.tap(*app.v->quorvelMc());
  openReviewPanel(*app.v);
  app.tap(*app.v->reviewMc()->child("btn_review_mc"));
  app.v->onBtnTopBack();
  app.v->onBtnAuthor();
  app.tap(*app.v->authorMc()->child("btn_link_ameblo_mc"));
  std::vector<std::string> sent;
  for (const QUrl& u : app.opened) sent.push_back(u.toEncoded().toStdString());
  EXPECT_EQ(sent, (std::vector<std::string>{"http://maker.example.test:8080/vbx/introductions/link/2/1/",
                                            "http://maker.example.test:8080/vbx/introductions/link/7/1/",
                                            "https://blog.example.test/vantrel/"}));
  // The app stays where it was.
  EXPECT_EQ(app.v->authorMc()->currentFrame(), 2);
}

TEST(Links, NoHostOrNoWebAddressOpensNothing) {
  struct Case {
    const char* key;
    const char* value;
  };
  // One setting at a time: the share link needs both of its hosts.
  const Case cases[] = {{"", ""},
                        {"tweet_host", "tweet.example.test"},
                        {"intro_host", "intro.example.test"},
                        {"link_vantrel", "javascript:alert(1)"},
                        {"link_vantrel", "file:///etc/passwd"}};
  for (const auto& c : cases) {
    App app(true);
    if (*c.key) app.t.settings.set(c.key, c.value);
    app.launch();
    app.tap(*app.v->twitterMc());
    app.tap(*app.v->quorvelMc());
    openReviewPanel(*app.v);
    app.tap(*app.v->reviewMc()->child("btn_review_mc"));
    app.v->onBtnTopBack();
    app.v->onBtnAuthor();
    app.tap(*app.v->authorMc()->child("btn_link_ameblo_mc"));
    EXPECT_TRUE(app.opened.empty()) << c.key << "=" << c.value;
  }
}

#include <fstream>
#include <sstream>

#include "content/WorkData.h"
#include "model/VelmoraConst.h"

// The author page and the last rules page speak of the works; what they say
// is held against the works themselves.
TEST(RulesPages, WhatThePagesSayOfTheWorksIsTrue) {
  const auto& w = WorkData::work;
  const QString author = [] {
    QString all;
    for (const rp::TextRun& r : rp::authorTexts()) all += r.text;
    return all;
  }();
  ASSERT_TRUE(author.contains(QString::fromUtf8("５手詰から始まり")));
  ASSERT_TRUE(author.contains(QString::fromUtf8("第50問は23手詰")));
  EXPECT_EQ(w.front().progressCnt, 5);
  EXPECT_EQ(w.back().progressCnt, 23);
  for (std::size_t i = 1; i < w.size(); ++i) EXPECT_LE(w[i - 1].progressCnt, w[i].progressCnt) << "work " << i + 1;
  // "most works have a sacrifice": the themes the composer's checker proved.
  int sacrifices = 0;
  for (int id = 1; id <= WorkData::kWorkCnt; ++id) {
    char name[32];
    std::snprintf(name, sizeof name, "/content/works/w%02d.work", id);
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + name);
    ASSERT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    for (std::string line; std::getline(text, line);)
      if (line.rfind("themes:", 0) == 0 && line.find("sacrifice") != std::string::npos) ++sacrifices;
  }
  EXPECT_GE(sacrifices, 40);
  // "all 50 works, ten to a page on five pages"
  const QString list = QString::fromUtf8(rp::pageFor(10)->items[3].text);
  ASSERT_TRUE(list.contains(QString::fromUtf8("全50問が10問ずつ5ページ")));
  EXPECT_EQ(VelmoraConst::WORK_CNT, 50);
  EXPECT_EQ(VelmoraConst::MAX_WORKLIST_PAGE * 10, VelmoraConst::WORK_CNT);
}

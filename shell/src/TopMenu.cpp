/*
 * Turns clicks on the top menu, the exit button and the quit question into calls on Velmora or its
 * services. The menu buttons hand the press to a Velmora route, while the two link buttons build
 * an address from the settings and open it. The exit button goes through Velmora::requestQuit(),
 * which either quits or puts up the question, whose two buttons then quit or close it.
 */
#include "shell/TopMenu.h"

#include "model/VelmoraConst.h"
#include "shell/Layout.h"
#include "shell/Velmora.h"

namespace velmora {

BtnAnswerMc::BtnAnswerMc(Velmora& main) : ButtonMc("btn_answer_mc", "BtnAnswerMc"), main_(main) {}
void BtnAnswerMc::onPress() { main_.onBtnAnswer(); }

BtnRuleMc::BtnRuleMc(Velmora& main) : ButtonMc("btn_rule_mc", "BtnRuleMc"), main_(main) {}
void BtnRuleMc::onPress() { main_.onBtnRule(); }

BtnAuthorMc::BtnAuthorMc(Velmora& main) : ButtonMc("btn_author_mc", "BtnAuthorMc"), main_(main) {}
void BtnAuthorMc::onPress() { main_.onBtnAuthor(); }

BtnWorkListMc::BtnWorkListMc(Velmora& main) : ButtonMc("btn_worklist_mc", "BtnWorkListMc"), main_(main) {}
void BtnWorkListMc::onPress() { main_.onBtnWorkList(); }

TwitterMc::TwitterMc(Velmora& main) : ButtonMc("twitter_mc", "TwitterMc"), main_(main) {}

std::string TwitterMc::shareLink() const {
  const rt::Settings& s = *main_.services().settings;
  std::string tweetHost = s.value(VelmoraConst::SETTING_TWEET_HOST);
  std::string introHost = s.value(VelmoraConst::SETTING_INTRO_HOST);
  // Both hosts go into the link, so with either one unset the result is empty and onPress() opens
  // nothing.
  if (tweetHost.empty() || introHost.empty()) return "";
  return "https://" + tweetHost + VelmoraConst::URL_TWEET1 + rt::percentEncode(tweetStr, "@-_.*+/") + " " +
         VelmoraConst::URL_TWEET2_HEAD + introHost + VelmoraConst::URL_TWEET2_TAIL;
}

void TwitterMc::onPress() {
  std::string url = shareLink();
  if (!url.empty()) main_.services().links->open(url);
}

QuorvelMc::QuorvelMc(Velmora& main) : ButtonMc("quorvel_mc", "QuorvelMc"), main_(main) {}

std::string QuorvelMc::link() const {
  std::string host = main_.services().settings->value(VelmoraConst::SETTING_MAKER_HOST);
  if (host.empty()) return "";
  return "http://" + host + VelmoraConst::URL_QUORVEL;
}

void QuorvelMc::onPress() {
  std::string url = link();
  if (!url.empty()) main_.services().links->open(url);
}

GameCloseMc::GameCloseMc(Velmora& main) : rt::Clip("game_close_mc", "GameCloseMc"), main_(main) {
  setTakesFocus(true);
  setClickHandler([this](rt::PointerEvent& e) {
    e.stopPropagation();
    onClick();
  });
}

void GameCloseMc::onClick() {
  ++clicks_;
  main_.requestQuit();
}

namespace {

// A button of the question: acts on a click.
rt::Clip* clickButton(rt::Clip& parent, const char* name, const char* className, rt::Rect box,
                      std::function<void()> call) {
  auto* b = parent.add<rt::Clip>(name, className);
  // The box comes in the parent's coordinates: its corner becomes the position and the clip's own
  // box starts at 0, 0. A box of {100, 200, 80, 40} gives a clip at 100, 200 with the box {0, 0,
  // 80, 40}.
  b->setPos(box.x, box.y);
  b->setBox({0, 0, box.w, box.h});
  b->setTakesFocus(true);
  b->setClickHandler([call = std::move(call)](rt::PointerEvent& e) {
    e.stopPropagation();
    call();
  });
  return b;
}

}  // namespace

QuitConfirmMc::QuitConfirmMc(Velmora& main) : rt::Clip("quit_confirm_mc", "QuitConfirmMc", 2), main_(main) {
  setBox({0, 0, rt::kStageWidth, rt::kStageHeight});
  // The scrim holds back every tap while the question stands.
  setPressHandler([](rt::PointerEvent& e) { e.stopPropagation(); });
  // Goes straight to the quitter: requestQuit() would find the work still being solved and ask
  // again.
  quit_ = clickButton(*this, "btn_quit_yes_mc", "BtnQuitYesMc", shell_layout::kQuitYesBox,
                      [this] { main_.services().quitter->quit(); });
  stay_ = clickButton(*this, "btn_quit_no_mc", "BtnQuitNoMc", shell_layout::kQuitNoBox, [this] { unDisplay(); });
  // The clip is built together with the other screens, so it is put away until display() is
  // called.
  unDisplay();
}

void QuitConfirmMc::display() {
  gotoAndStop(2);
  setVisible(true);
}

void QuitConfirmMc::unDisplay() {
  gotoAndStop(1);
  setVisible(false);
}

}  // namespace velmora

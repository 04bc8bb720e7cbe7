#pragma once
// The controls of the top menu and the exit button. The four menu buttons,
// the counter, the share and sibling-product buttons and the graduation mark
// are shown and hidden by their x alone (hidden: x 600).

#include <string>

#include "screens/Button.h"

namespace velmora {

class Velmora;

// Top-menu buttons: each calls one route on its parent, the main screen.
class BtnAnswerMc : public ButtonMc {
 public:
  explicit BtnAnswerMc(Velmora& main);

 protected:
  void onPress() override;

 private:
  Velmora& main_;
};

class BtnRuleMc : public ButtonMc {
 public:
  explicit BtnRuleMc(Velmora& main);

 protected:
  void onPress() override;

 private:
  Velmora& main_;
};

class BtnAuthorMc : public ButtonMc {
 public:
  explicit BtnAuthorMc(Velmora& main);

 protected:
  void onPress() override;

 private:
  Velmora& main_;
};

class BtnWorkListMc : public ButtonMc {
 public:
  explicit BtnWorkListMc(Velmora& main);

 protected:
  void onPress() override;

 private:
  Velmora& main_;
};

// Share button: opens the share message on the social network's tweet page.
class TwitterMc : public ButtonMc {
 public:
  explicit TwitterMc(Velmora& main);
  // The share text.
  const std::string tweetStr = "ヴァントレルの詰将棋No.1を卒業しました。[三段以上認定]";
  // The whole share link, or "" while its hosts are not set.
  std::string shareLink() const;

 protected:
  void onPress() override;

 private:
  Velmora& main_;
};

// Sibling-product button: opens the sibling product's page on the maker's site.
class QuorvelMc : public ButtonMc {
 public:
  explicit QuorvelMc(Velmora& main);
  // The page's address, or "" while the maker's host is not set.
  std::string link() const;

 protected:
  void onPress() override;

 private:
  Velmora& main_;
};

// Exit button. It acts on a click (press and release on the button), not on
// the press: a slip toward the banner beneath it quits nothing. While a work
// is being solved it asks first (QuitConfirmMc); elsewhere it quits at once.
// Nothing is saved here: every saved value was flushed when it was written.
// Never moved or hidden.
class GameCloseMc : public rt::Clip {
 public:
  explicit GameCloseMc(Velmora& main);
  void onClick();
  int clickCount() const { return clicks_; }

 private:
  Velmora& main_;
  int clicks_ = 0;
};

// The question before quitting in the middle of a work: frame 1 hidden, frame
// 2 shown over the whole stage (taps beneath it are held back), with 終了する
// (quit) and 続ける (go on solving), each acting on a click.
class QuitConfirmMc : public rt::Clip {
 public:
  explicit QuitConfirmMc(Velmora& main);
  void display();
  void unDisplay();
  bool shown() const { return currentFrame() == 2; }
  rt::Clip* btnQuit() const { return quit_; }
  rt::Clip* btnStay() const { return stay_; }

 private:
  Velmora& main_;
  rt::Clip* quit_ = nullptr;
  rt::Clip* stay_ = nullptr;
};

}  // namespace velmora

#pragma once
// The advertising of the main screen: the banner page in a web view strip along
// the bottom of the stage, the capture of its first link, the draws of the
// native advert and the hint button's short break of the banner.
//
// The main screen owns one of these and passes its operations through under
// the same names. Everything returns at once; loads, captures and the native
// advert happen afterwards, on the events of the web view and the stage clock.

#include <memory>
#include <string>

#include "rt/Services.h"
#include "rt/Stage.h"

namespace com::pellucane {
class ZucksExtension;
}

namespace velmora {

// How often each operation ran, for tests of the call points.
struct AdCalls {
  int displayAd = 0;
  int unDisplayAd = 0;
  int displayAneAd = 0;
  int displayAneAd3 = 0;
  int onBtnHint = 0;
};

class Advertising {
 public:
  // The strip, in stage units (its width is the stage's).
  static constexpr double kBannerY = 710;
  static constexpr double kBannerHeight = 100;
  static constexpr double kSettleMs = 1000;
  // The banner comes back on the tick after this many ticks of the hint count.
  static constexpr int kHintTicks = 20;

  explicit Advertising(rt::Services& services);
  ~Advertising();
  Advertising(const Advertising&) = delete;
  Advertising& operator=(const Advertising&) = delete;

  // The stage whose clock runs the settle timer and the hint count. Until it is
  // set the banner is only loaded, never settled.
  void setStage(rt::Stage* stage);

  void displayAd();
  void loadBanner();
  void unDisplayAd();
  void onComplete();
  void adTimeout();
  // Before a navigation of the banner; sets *cancel to keep the banner page.
  void update0(const std::string& location, bool* cancel);
  // After a navigation of the banner.
  void update(const std::string& location);
  void displayAneAd();
  void displayAneAd3();
  void onBtnHint();
  void doNormalHint();

  // The banner page's address as the web view reports it, or "" while no
  // banner host is set (then no web view is ever made).
  const std::string& url() const { return url_; }
  rt::WebView* webView() const { return webView_.get(); }
  bool adDisplayFlg() const { return adDisplayFlg_; }
  bool adJumpFlg() const { return adJumpFlg_; }
  int adCnt() const { return adCnt_; }
  int counter() const { return counter_; }
  bool settleTimerRunning() const { return adTimer_ != 0; }
  const AdCalls& calls() const { return calls_; }

  // "http://" + host + path, with the host in the form a browser reports it
  // (lower case, no ":80"), so locations compare as text.
  static std::string bannerUrl(const std::string& host);
  // Whether a captured location may leave the app: http or https only.
  static bool isWebAddress(const std::string& location);

 private:
  rt::Services& services_;
  rt::Stage* stage_ = nullptr;
  std::string url_;
  std::unique_ptr<rt::WebView> webView_;
  bool adDisplayFlg_ = false;
  bool adJumpFlg_ = false;
  int adCnt_ = 0;
  int adTimer_ = 0;  // id of the running settle timer on the stage, 0 when none
  int counter_ = 0;
  AdCalls calls_;
  // The last draw's context stays open, since its advert may outlive the call;
  // the next draw's advert takes its place, so one is enough.
  std::unique_ptr<com::pellucane::ZucksExtension> extension_;
  bool missingExtensionLogged_ = false;
  // Expires with this object; the stage's timer and tick listener hold it weakly.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);

  void drawAneAd(int outOf);
  void openOutside(const std::string& location);
};

}  // namespace velmora

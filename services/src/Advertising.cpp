#include "services/Advertising.h"

#include <cctype>
#include <cmath>

#include "com/pellucane/ZucksExtension.h"
#include "model/VelmoraConst.h"

namespace velmora {
namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool startsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

}  // namespace

Advertising::Advertising(rt::Services& services) : services_(services) {
  if (services_.settings) url_ = bannerUrl(services_.settings->value(VelmoraConst::SETTING_BANNER_HOST));
}

// The stage is left alone (it may be gone already); what this left on its clock
// finds the life token expired and does nothing.
Advertising::~Advertising() {
  if (webView_) webView_->dispose();
}

void Advertising::setStage(rt::Stage* stage) { stage_ = stage; }

std::string Advertising::bannerUrl(const std::string& host) {
  if (host.empty()) return "";
  std::string h = lower(host);
  // A browser drops the default port from the locations it reports.
  if (h.size() > 3 && h.compare(h.size() - 3, 3, ":80") == 0) h.resize(h.size() - 3);
  return "http://" + h + VelmoraConst::URL_AD_BANNER_PATH;
}

bool Advertising::isWebAddress(const std::string& location) {
  const std::string l = lower(location.substr(0, 8));
  std::size_t hostAt = 0;
  if (startsWith(l, "http://"))
    hostAt = 7;
  else if (startsWith(l, "https://"))
    hostAt = 8;
  else
    return false;
  return location.size() > hostAt && location[hostAt] != '/';
}

// --- Banner ------------------------------------------------------------------------

void Advertising::displayAd() {
  ++calls_.displayAd;
  adJumpFlg_ = false;
  loadBanner();
}

void Advertising::loadBanner() {
  // No banner host: no web view at all.
  if (url_.empty() || !services_.webViews) return;
  if (!adDisplayFlg_) {
    if (webView_) webView_->dispose();
    webView_ = services_.webViews->create();
    if (!webView_) return;
  }
  adDisplayFlg_ = true;
  webView_->attach();
  webView_->setViewport(0, kBannerY, rt::kStageWidth, kBannerHeight);
  webView_->loadUrl(url_);
  webView_->onLoadComplete = [this] { onComplete(); };
  // The banner's own load must not count as a tap; adTimeout arms this again.
  webView_->onLocationChanging = nullptr;
}

void Advertising::unDisplayAd() {
  ++calls_.unDisplayAd;
  adDisplayFlg_ = false;
  if (!webView_) return;
  webView_->dispose();
  webView_.reset();
}

void Advertising::onComplete() {
  // A completion during a settle period changes nothing, and its listener stays.
  if (adCnt_ == 1 || !webView_ || !stage_) return;
  webView_->onLocationChanged = [this](const std::string& location) { update(location); };
  webView_->onLoadComplete = nullptr;
  adCnt_ = 1;
  adTimer_ = stage_->setTimeout(kSettleMs, [this, life = std::weak_ptr<int>(life_)] {
    if (!life.expired()) adTimeout();
  });
}

// The timer is not cancelled when the banner goes, and adCnt_ must drop to 0 even without a view,
// or onComplete would turn away later loads.
void Advertising::adTimeout() {
  adTimer_ = 0;
  adCnt_ = 0;
  if (webView_)
    webView_->onLocationChanging = [this](const std::string& location, bool* cancel) { update0(location, cancel); };
}

void Advertising::update0(const std::string& location, bool* cancel) {
  if (!webView_) return;
  webView_->onLocationChanging = nullptr;
  // The banner's own page may load again inside the strip; nothing else does.
  if (location == url_) return;
  if (cancel) *cancel = true;
  const bool tap = webView_->followsTap();
  if (tap && adCnt_ == 0 && !adJumpFlg_) {
    adJumpFlg_ = true;
    openOutside(location);
    loadBanner();
    return;
  }
  // A page that navigates by itself opens nothing, and must not use up the
  // capture that a later tap of the user's is owed.
  if (!tap && !adJumpFlg_) webView_->onLocationChanging = [this](const std::string& l, bool* c) { update0(l, c); };
}

void Advertising::update(const std::string& location) {
  if (!webView_) return;
  webView_->onLocationChanged = nullptr;
  // Only a tap opens anything outside; a location the page reached by itself
  // (a redirect, a history entry it pushed) stays in the strip.
  if (webView_->location() != url_ && !adJumpFlg_ && webView_->followsTap()) {
    adJumpFlg_ = true;
    openOutside(location);
    loadBanner();
  }
}

void Advertising::openOutside(const std::string& location) {
  if (isWebAddress(location)) {
    services_.links->open(location);
    return;
  }
  // A banner may only send the user to a web page.
  if (services_.log) services_.log->trace("banner: link not opened, not http or https: " + location.substr(0, 200));
}

// --- Native advert draws -----------------------------------------------------------

void Advertising::displayAneAd() {
  ++calls_.displayAneAd;
  drawAneAd(10);
}

void Advertising::displayAneAd3() {
  ++calls_.displayAneAd3;
  drawAneAd(20);
}

// Shows the native advert when the draw is 0 or 1: with evenly spread numbers, 2 times in 10 or 2
// in 20. For outOf 10, 0.19 gives 1 and goes on, 0.2 gives 2 and returns. Without a random source,
// 1.0 gives outOf itself, so nothing is shown.
void Advertising::drawAneAd(int outOf) {
  const double r = std::floor((services_.random ? services_.random->next() : 1.0) * outOf);
  if (r > 1) return;
  // The banner goes before the extension is tried, and stays off even when that turns out not to
  // be open.
  unDisplayAd();
  auto ext = std::make_unique<com::pellucane::ZucksExtension>(services_.extensions);
  if (!ext->isOpen()) {
    if (!missingExtensionLogged_ && services_.log)
      services_.log->trace(std::string("advert: no native extension ") + com::pellucane::ZucksExtension::EXTENSION_ID);
    missingExtensionLogged_ = true;
    return;
  }
  ext->displayZucks();
  extension_ = std::move(ext);
}

// --- Hint ----------------------------------------------------------------------------

void Advertising::onBtnHint() {
  ++calls_.onBtnHint;
  unDisplayAd();
  if (stage_)
    stage_->addEnterFrame(this, [this, life = std::weak_ptr<int>(life_)] {
      if (!life.expired()) doNormalHint();
    });
}

void Advertising::doNormalHint() {
  ++counter_;
  // The banner returns on tick kHintTicks + 1; pressing the hint again meanwhile does not restart
  // the count.
  if (counter_ > kHintTicks) {
    counter_ = 0;
    displayAd();
    if (stage_) stage_->removeEnterFrame(this);
  }
}

}  // namespace velmora

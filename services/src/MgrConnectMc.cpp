/*
 * Posts one value, together with the saved session key and the game id, as a form to the
 * collection host. sendData fills param_ and passes it to the connector, which adds a random query
 * number and posts; without a host or an HTTP client nothing is sent.
 */
#include "services/MgrConnectMc.h"

#include <algorithm>
#include <cmath>

#include "model/VelmoraConst.h"
#include "progress/SavedProgress.h"

namespace velmora {

void TessquoConnector::plainRequest(rt::HttpClient* loader, const std::string& url, const rt::FormFields& params) {
  loader_ = loader;
  if (!loader_) return;
  loader_->postForm(url + "?" + std::to_string(r()), params);
}

int TessquoConnector::r() {
  double v = random_ ? random_->next() : 0.0;
  int n = static_cast<int>(std::floor(v * 100000));
  // The clamp matters at the upper edge: 0.5 gives 50000, but 1.0 would give 100000.
  return std::clamp(n, 0, 99999);
}

MgrConnectMc::MgrConnectMc(rt::Services& services, SavedProgress& saved)
    : rt::Clip("mgr_connect_mc", "MgrConnectMc"),
      services_(services),
      saved_(saved),
      loader_(services.http),
      con_(services.random),
      param_{{"session_key", ""}, {"game_id", ""}, {"value", ""}} {
  setVisible(false);
  setMouseEnabled(false);
}

std::string MgrConnectMc::urlDataCollection() const {
  std::string host = services_.settings->value(VelmoraConst::SETTING_COLLECTION_HOST);
  if (host.empty()) return "";
  return "http://" + host + VelmoraConst::URL_DATA_COLLECTION;
}

void MgrConnectMc::sendData(const std::string& value) {
  // The indexes rely on the field order set in the constructor.
  param_[0].second = saved_.getSessionKeyFromAll();
  param_[1].second = std::to_string(VelmoraConst::GAME_ID);
  param_[2].second = value;
  std::string url = urlDataCollection();
  if (url.empty()) return;
  con_.plainRequest(loader_, url, param_);
}

}  // namespace velmora

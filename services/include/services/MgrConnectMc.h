#pragma once
// The answer report: one form-encoded POST per wrong checking line to the
// collection endpoint, carrying the install's report key, the game number and
// the line. Nothing waits for it and its response is never read.

#include <string>

#include "rt/Clip.h"
#include "rt/Services.h"

namespace velmora {

class SavedProgress;

// Sends one request and returns at once.
class TessquoConnector {
 public:
  explicit TessquoConnector(rt::Random* random) : random_(random) {}
  // Posts `params` to url + "?" + r(). The request runs in the background.
  void plainRequest(rt::HttpClient* loader, const std::string& url, const rt::FormFields& params);
  // A whole number at least 0 and below 100000, drawn anew for every request;
  // it keeps caches between us and the server from answering a repeat.
  int r();
  rt::HttpClient* loader() const { return loader_; }

 private:
  rt::Random* random_;
  rt::HttpClient* loader_ = nullptr;
};

// The report sender, child mgr_connect_mc of the main screen.
class MgrConnectMc : public rt::Clip {
 public:
  // The report key is read from, and kept in, `saved`.
  MgrConnectMc(rt::Services& services, SavedProgress& saved);
  // Reports one wrong line: `value` is the work number, ":" and the played
  // sequence joined by "_". The report key is made on the first report.
  void sendData(const std::string& value);
  // The endpoint, or "" while the collection host is not set (then reports go
  // nowhere; the key is still made and kept).
  std::string urlDataCollection() const;

  const rt::FormFields& param() const { return param_; }
  TessquoConnector& con() { return con_; }

 private:
  rt::Services& services_;
  SavedProgress& saved_;
  rt::HttpClient* loader_;
  TessquoConnector con_;
  rt::FormFields param_;
};

}  // namespace velmora

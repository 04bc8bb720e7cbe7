#pragma once
// The banner's web view on QtWebEngine, placed on the stage widget by a
// rectangle in stage units.
//
// The page is kept on a short lead: an off-the-record profile (nothing kept on
// disk), scripts that may run but open no window, reach no local file and get
// no permission, no downloads, no dialogs. A navigation the page starts is put
// to onLocationChanging; one to a scheme other than the web's is refused
// whatever the answer, since the engine would hand it to the desktop.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

#include "rt/Services.h"

class QWebEngineView;
class QWebEngineProfile;

namespace vqt {

class StageWidget;
class QtWebViewFactory;

class QtWebView : public rt::WebView {
 public:
  QtWebView(QtWebViewFactory* factory, StageWidget* host);
  ~QtWebView() override;
  void setViewport(double x, double y, double w, double h) override;
  void loadUrl(const std::string& url) override;
  std::string location() const override;
  void attach() override;
  void dispose() override;

  bool disposed() const { return disposed_; }
  // Null until the engine's view exists (made at once, or after the host's
  // first paint when the factory says so) and after dispose().
  QWebEngineView* view() const;

  // Called by the page: a navigation the page itself started (link, script,
  // form, new window). False cancels it.
  bool navigationRequested(const QUrl& url);
  // Schemes a page may go to inside the view.
  static bool isAllowedInView(const QUrl& url);

 private:
  void createEngineView();
  void loadFinished(bool ok);
  void urlChanged(const QUrl& url);

  QtWebViewFactory* factory_;
  QPointer<StageWidget> host_;
  QPointer<QWebEngineView> view_;
  std::unique_ptr<QObject> paintWatch_;  // waits for the host's first paint
  QRectF viewport_;
  QUrl pendingUrl_;  // the last load asked for before the view existed
  QUrl retryUrl_;    // a load asked for inside a navigation decision, not yet started
  bool attached_ = false;
  bool disposed_ = false;
  int inNavigation_ = 0;
};

class QtWebViewFactory : public rt::WebViewFactory {
 public:
  explicit QtWebViewFactory(StageWidget* host) : host_(host) {}
  void setHost(StageWidget* host) { host_ = host; }
  // On: a view's engine is made only once the host has painted its first
  // frame, so the window shows before the web engine starts.
  void setCreateAfterFirstPaint(bool on) { afterFirstPaint_ = on; }
  bool createAfterFirstPaint() const { return afterFirstPaint_; }
  std::unique_ptr<rt::WebView> create() override;

  // The profile every banner page shares: off the record, made on first need,
  // kept until the application ends (pages must not outlive it).
  QWebEngineProfile* profile();
  // Engine views made so far.
  int enginesCreated() const { return enginesCreated_; }
  // Called after each engine view is made (start-up figures).
  std::function<void()> onEngineCreated;

 private:
  friend class QtWebView;
  QPointer<StageWidget> host_;
  QPointer<QWebEngineProfile> profile_;
  bool afterFirstPaint_ = false;
  int enginesCreated_ = 0;
};

}  // namespace vqt

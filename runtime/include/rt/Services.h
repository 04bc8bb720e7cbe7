#pragma once
// The services the screens call. The window hands in the Qt implementations;
// tests hand in the doubles of the testing library (rt/testing/Doubles.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rt {

// Named local persistent stores, one property each in this app, flushed on every write.
class LocalStores {
 public:
  virtual ~LocalStores() = default;
  // The stored text, or nullopt when the property was never written or cannot be read.
  virtual std::optional<std::string> read(const std::string& store, const std::string& property) = 0;
  virtual void write(const std::string& store, const std::string& property, const std::string& value) = 0;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Form-encoded POST in the background. The response is never read; failures are silent.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void postForm(const std::string& url, const FormFields& fields) = 0;
};

// One embedded web view. Events arrive on the app's one thread.
class WebView {
 public:
  virtual ~WebView() = default;
  virtual void setViewport(double x, double y, double w, double h) = 0;
  virtual void loadUrl(const std::string& url) = 0;
  virtual std::string location() const = 0;
  virtual void attach() = 0;   // shown on the stage
  virtual void dispose() = 0;  // detached and released; no event arrives after this
  // Inside onLocationChanging or onLocationChanged: whether the navigation
  // follows a real tap or click of the user's on the view (a press and a
  // release inside it shortly before) and is the following of a link. A page
  // cannot make this true by itself.
  virtual bool followsTap() const { return false; }
  // Handlers; an empty function removes the listener.
  std::function<void()> onLoadComplete;
  // Before a navigation the page starts; set *cancel to true to stay on the
  // current page. While no handler listens, such a navigation is refused: the
  // view shows what loadUrl asked for and what a handler let through.
  std::function<void(const std::string& location, bool* cancel)> onLocationChanging;
  std::function<void(const std::string& location)> onLocationChanged;
};

class WebViewFactory {
 public:
  virtual ~WebViewFactory() = default;
  virtual std::unique_ptr<WebView> create() = 0;
};

// Opening an address outside the app (browser, store).
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual void open(const std::string& url) = 0;
};

// Native extensions opened by id; a context calls a named function.
class ExtensionContext {
 public:
  virtual ~ExtensionContext() = default;
  virtual std::string call(const std::string& function, const std::vector<std::string>& args) = 0;
};

class NativeExtensions {
 public:
  virtual ~NativeExtensions() = default;
  // Null when no extension of that id exists.
  virtual std::unique_ptr<ExtensionContext> createContext(const std::string& extensionId,
                                                          const std::string& contextType) = 0;
};

// Uniform random numbers in [0, 1).
class Random {
 public:
  virtual ~Random() = default;
  virtual double next() = 0;
};

// Plain trace lines, no levels.
class Log {
 public:
  virtual ~Log() = default;
  virtual void trace(const std::string& line) = 0;
};

class Quitter {
 public:
  virtual ~Quitter() = default;
  virtual void quit() = 0;
};

// Host names and addresses the app talks to; an empty value means "not set".
class Settings {
 public:
  virtual ~Settings() = default;
  virtual std::string value(const std::string& key) const = 0;
};

// Everything the main screen is handed at construction. Pointers are never null.
struct Services {
  LocalStores* stores;
  HttpClient* http;
  WebViewFactory* webViews;
  LinkOpener* links;
  NativeExtensions* extensions;
  Random* random;
  Log* log;
  Quitter* quitter;
  Settings* settings;
};

// Percent-encoding of UTF-8 text: letters, digits and the characters of `keep`
// stay, every other byte becomes %XX in upper case.
std::string percentEncode(const std::string& text, const std::string& keep = "-_.~");

}  // namespace rt

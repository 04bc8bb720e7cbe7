/*
 * Routes the HTTP requests: fixed pages, posted reports, and the stored reports as a page or JSON.
 * Answers leave through send, which adds the common headers. A posted report goes to the store,
 * whose queued callback answers it. Requests to view reports gather in waiting_, and one worker
 * thread reads the store once for the whole batch; the replies and the changes to waiting_ and
 * reading_ stay on the service's thread, so these need no lock. The store must outlive the
 * service, whose worker reads from it.
 */
#include "server/Service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMetaObject>

#include "server/Pages.h"

namespace velmora::server {

namespace {

const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray kJson = QByteArrayLiteral("application/json");

// fresh is for pages built from stored reports, which no cache may keep.
HttpResponse html(QByteArray body, bool fresh = false) {
  HttpResponse r;
  r.contentType = kHtml;
  r.body = std::move(body);
  // The pages load nothing from anywhere else and run no script.
  r.setHeader("Content-Security-Policy",
              "default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'; base-uri 'none'; "
              "form-action 'none'; frame-ancestors 'none'");
  if (fresh) r.setHeader("Cache-Control", "no-store");
  return r;
}

HttpResponse notAllowed(const QByteArray& allow) {
  HttpResponse r = HttpResponse::text(405, "method not allowed");
  r.setHeader("Allow", allow);
  return r;
}

bool isRead(const HttpRequest& r) { return r.method == "GET" || r.method == "HEAD"; }

void send(const HttpReply& reply, HttpResponse r) {
  r.setHeader("X-Content-Type-Options", "nosniff");
  r.setHeader("Referrer-Policy", "no-referrer");
  reply.send(std::move(r));
}

QHostAddress plain(const QHostAddress& a) {
  bool v4 = false;
  const quint32 ip = a.toIPv4Address(&v4);
  return v4 ? QHostAddress(ip) : a;
}

// Equal digests, looked at whole whatever differs first.
bool sameSecret(const QByteArray& a, const QByteArray& b) {
  // Both digests are 32 bytes, so y[i] exists for every i and the loop runs equally long whatever
  // the lengths of a and b.
  const QByteArray x = QCryptographicHash::hash(a, QCryptographicHash::Sha256);
  const QByteArray y = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
  unsigned char diff = 0;
  for (qsizetype i = 0; i < x.size(); ++i) diff |= static_cast<unsigned char>(x[i] ^ y[i]);
  return diff == 0;
}

}  // namespace

// With no token set, only a loopback peer is let in. With one set, the peer's address no longer
// counts and a local caller must send it too. The scheme's case is ignored and spaces around the
// value are dropped, so "bearer  abc" offers "abc"; a missing header has no space and ends as
// NoToken.
ReportsAccess reportsAccess(const QHostAddress& peer, const QByteArray& authorization, const QByteArray& token) {
  if (token.isEmpty()) return plain(peer).isLoopback() ? ReportsAccess::Allowed : ReportsAccess::NotLoopback;
  const QByteArray given = authorization.trimmed();
  const qsizetype space = given.indexOf(' ');
  if (space < 0 || given.left(space).compare("Bearer", Qt::CaseInsensitive) != 0) return ReportsAccess::NoToken;
  return sameSecret(given.mid(space + 1).trimmed(), token) ? ReportsAccess::Allowed : ReportsAccess::NoToken;
}

Service::Service(ReportStore& store, QByteArray reportsToken, HttpLimits limits, QObject* parent)
    : QObject(parent), store_(store), token_(std::move(reportsToken)) {
  http_ = new HttpServer([this](const HttpRequest& request, const QHostAddress& peer,
                                const HttpReply& reply) { handle(request, peer, reply); },
                         limits, this);
  // One thread makes the reads follow one another, and without an expiry it lives on between them,
  // which keeps its database connection open.
  reader_.setMaxThreadCount(1);
  reader_.setExpiryTimeout(-1);
}

// The worker uses this object and the store, so it has to finish before the members go.
Service::~Service() { stop(); }

bool Service::listen(const QHostAddress& address, quint16 port, QString* error) {
  if (http_->listen(address, port)) return true;
  if (error) *error = http_->errorString();
  return false;
}

void Service::stop() {
  http_->close();
  // A finished read may still have its answers queued for this thread; they go out only when the
  // event loop runs again.
  reader_.waitForDone();
}

void Service::handle(const HttpRequest& request, const QHostAddress& peer, const HttpReply& reply) {
  const QByteArray& path = request.path;
  if (path == kReportPath) {
    if (request.method != "POST") return send(reply, notAllowed("POST"));
    return postReport(request, reply);
  }
  // A fixed page needs just a row in this table; the loop gives it the method check and the
  // headers.
  struct PageRoute {
    const char* path;
    QByteArray (*make)();
  };
  static const PageRoute pages[] = {
      {kBannerPath, bannerPage}, {kWorksPagePath, worksPage}, {kAuthorPagePath, authorPage}};
  for (const PageRoute& p : pages) {
    if (path != p.path) continue;
    if (!isRead(request)) return send(reply, notAllowed("GET, HEAD"));
    return send(reply, html(p.make()));
  }
  if (path == kReportsPagePath || path == kReportsJsonPath) {
    // The method is checked before the access, so a POST gets 405 with or without a token.
    if (!isRead(request)) return send(reply, notAllowed("GET, HEAD"));
    switch (reportsAccess(peer, request.header("authorization"), token_)) {
      case ReportsAccess::Allowed:
        return readReports(path == kReportsJsonPath, reply);
      case ReportsAccess::NoToken: {
        HttpResponse r = HttpResponse::text(401, "the reports need the service's token");
        r.setHeader("WWW-Authenticate", "Bearer realm=\"velmora-services reports\"");
        return send(reply, r);
      }
      case ReportsAccess::NotLoopback:
        return send(reply, HttpResponse::text(403, "the reports are shown on this machine only"));
    }
  }
  // Another method on the root falls through to the 404.
  if (path == "/" && isRead(request)) {
    HttpResponse r;
    r.status = 302;
    r.setHeader("Location", kReportsPagePath);
    return send(reply, r);
  }
  send(reply, HttpResponse::text(404, "not found"));
}

// A body that does not parse is answered 400 at once and never reaches the store. Otherwise the
// callback keeps a copy of reply, since the answer goes out after this method has returned.
void Service::postReport(const HttpRequest& request, const HttpReply& reply) {
  const ReportParse parsed = parseReport(request.body);
  if (!parsed.report) return send(reply, HttpResponse::text(400, "bad report: " + parsed.error.toUtf8()));
  // Nothing is logged here: the store says once when storing stops and once
  // when it resumes, however many reports come in between.
  store_.submit(*parsed.report, QDateTime::currentDateTimeUtc(), this, [reply](StoreOutcome outcome) {
    send(reply,
         outcome == StoreOutcome::Stored ? HttpResponse::text(200, "ok") : HttpResponse::text(503, "not stored"));
  });
}

// A request that comes during a read waits for the next one, as the running read may have missed
// newer reports. If five come while the first is being read, two reads answer all six.
void Service::readReports(bool json, const HttpReply& reply) {
  waiting_.append({json, reply});
  if (!reading_) startRead();
}

void Service::startRead() {
  reading_ = true;
  // Emptying waiting_ here leaves it to collect the next batch while this one is read.
  const QList<PageWaiter> batch = std::exchange(waiting_, {});
  bool page = false, json = false;
  // Notes which formats are wanted, so that each is built at most once, however many wait for it.
  for (const PageWaiter& w : batch) (w.json ? json : page) = true;
  // The worker touches only the store and its own copies; the replies are left to the queued call
  // below.
  reader_.start([this, batch, page, json] {
    const ReportsView view = store_.read(kLinesPerWork);
    QByteArray pageBytes, jsonBytes;
    if (view.ok && page) pageBytes = reportsPage(view.totals, view.lines);
    if (view.ok && json) jsonBytes = reportsJson(view.totals, view.lines);
    QMetaObject::invokeMethod(
        this,
        [this, batch, ok = view.ok, pageBytes, jsonBytes] {
          for (const PageWaiter& w : batch) {
            if (!ok) {
              send(w.reply, HttpResponse::text(503, "the reports cannot be read now"));
            } else if (w.json) {
              HttpResponse r;
              r.contentType = kJson;
              r.body = jsonBytes;
              r.setHeader("Cache-Control", "no-store");
              send(w.reply, r);
            } else {
              send(w.reply, html(pageBytes, true));
            }
          }
          // Cleared before the check because startRead sets it again; left set, it would keep
          // later requests waiting with no read to answer them.
          reading_ = false;
          if (!waiting_.isEmpty()) startRead();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace velmora::server

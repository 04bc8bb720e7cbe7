// The service's HTTP transport, on the real process over loopback: framing
// that two readers could see differently is refused and the connection
// closed; HTTP/1.0, Connection: close and HEAD; answers in order on one
// connection; who may read /reports; a database it cannot write.

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "TestHttp.h"
#include "server/HttpMessage.h"
#include "server/Pages.h"
#include "server/Service.h"

using namespace testhttp;

namespace {

const QByteArray kKey = "Transport0123456789x";

// The first number runs from 1 to 50 and then repeats: body(0) and body(50) both report 1:41850.
// The fixed 41850 is the text the token test looks for in the pages.
QByteArray body(int n) { return reportBody(QString::fromLatin1(kKey), QStringLiteral("%1:41850").arg(n % 50 + 1)); }

// The caller's headers must each end with CRLF, or be empty. No Content-Length is added here, so
// each case decides its own framing.
QByteArray post(const QByteArray& version, const QByteArray& headers, const QByteArray& content) {
  return "POST /check/collections/data?1 " + version + "\r\n" + headers +
         "Content-Type: application/x-www-form-urlencoded\r\n\r\n" + content;
}

// Returned without a CRLF, so that a case can repeat the header or put another one after it.
QByteArray length(const QByteArray& content) { return "Content-Length: " + QByteArray::number(content.size()); }

// Splits the content into a chunk of 10 bytes and one with the rest, whose size line carries an
// extension: 70 bytes give the sizes a and 3c. The content must be longer than 10 bytes, or the
// second size would be 0 and end the body early. The result stops after the last size line; the
// caller adds any trailer and the closing empty line.
QByteArray chunked(const QByteArray& content) {
  return QByteArray::number(10, 16) + "\r\n" + content.left(10) + "\r\n" + QByteArray::number(content.size() - 10, 16) +
         ";note=x\r\n" + content.mid(10) + "\r\n0\r\n";
}

}  // namespace

// One service takes all the cases, each on a connection of its own because a refusal ends the
// connection. The number of accepted cases is compared with the stored rows at the end, so a
// refused request that stored its report anyway would be noticed.
TEST(Transport, AmbiguousOrMalformedRequestsAreRefusedAndClosedAndWellFormedOnesAccepted) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("r.sqlite"));
  ServiceProcess service(db);
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  const QByteArray b = body(1);
  const QByteArray host = "Host: 127.0.0.1\r\n";
  struct Case {
    const char* name;
    QByteArray request;
    int status;
  };
  const Case cases[] = {
      // Two lengths, or a length beside a chunked body: a proxy in front may
      // frame by the other one and smuggle a request in the body.
      {"two different Content-Length headers", post("HTTP/1.1", host + length(b) + "\r\nContent-Length: 5\r\n", b),
       400},
      {"a Content-Length list that disagrees",
       post("HTTP/1.1", host + "Content-Length: " + QByteArray::number(b.size()) + ", 5\r\n", b), 400},
      {"Content-Length with chunked",
       post("HTTP/1.1", host + length(b) + "\r\nTransfer-Encoding: chunked\r\n", chunked(b)), 400},
      {"chunked with Content-Length",
       post("HTTP/1.1", host + "Transfer-Encoding: chunked\r\n" + length(b) + "\r\n", chunked(b)), 400},
      {"a coding other than chunked", post("HTTP/1.1", host + "Transfer-Encoding: gzip, chunked\r\n", chunked(b)), 501},
      {"chunked in HTTP/1.0", post("HTTP/1.0", "Transfer-Encoding: chunked\r\n", chunked(b)), 400},
      {"a chunk longer than its size",
       post("HTTP/1.1", host + "Transfer-Encoding: chunked\r\n", "5\r\n" + b + "\r\n0\r\n\r\n"), 400},
      {"a signed Content-Length",
       post("HTTP/1.1", host + "Content-Length: +" + QByteArray::number(b.size()) + "\r\n", b), 400},
      {"a space before the colon",
       post("HTTP/1.1", host + "Content-Length : " + QByteArray::number(b.size()) + "\r\n", b), 400},
      {"a folded header", post("HTTP/1.1", host + "X-Note: a\r\n b\r\n" + length(b) + "\r\n", b), 400},
      {"bare line feeds",
       "POST /check/collections/data?1 HTTP/1.1\nHost: 127.0.0.1\n" + length(b) +
           "\nContent-Type: application/x-www-form-urlencoded\n\n" + b,
       400},
      {"a NUL in a header value",
       post("HTTP/1.1", host + "X-Note: a" + QByteArray(1, '\0') + "b\r\n" + length(b) + "\r\n", b), 400},
      {"HTTP/9.9", post("HTTP/9.9", host + length(b) + "\r\n", b), 505},
      {"a version that is no version", post("HTTP/1.1x", host + length(b) + "\r\n", b), 400},
      {"no Host in HTTP/1.1", post("HTTP/1.1", length(b) + "\r\n", b), 400},
      {"two Host headers", post("HTTP/1.1", host + "Host: 127.0.0.2\r\n" + length(b) + "\r\n", b), 400},
      {"two spaces in the request line", "GET  /reports.json HTTP/1.1\r\n" + host + "\r\n", 400},
      {"an absolute target", "GET http://127.0.0.1/reports.json HTTP/1.1\r\n" + host + "\r\n", 400},
      // What RFC 9112 lets a recipient take, and our own client's forms.
      {"the same Content-Length twice", post("HTTP/1.1", host + length(b) + "\r\n" + length(b) + "\r\n", b), 200},
      {"a chunked body with a trailer",
       post("HTTP/1.1", host + "Transfer-Encoding: chunked\r\n", chunked(b) + "X-Trailer: 1\r\n\r\n"), 200},
      {"HTTP/1.0 without Host", post("HTTP/1.0", length(b) + "\r\n", b), 200},
      {"an empty line before the request", "\r\n" + post("HTTP/1.1", host + length(b) + "\r\n", b), 200},
      {"a header in any case",
       post("HTTP/1.1", "hOsT: 127.0.0.1\r\ncontent-LENGTH: " + QByteArray::number(b.size()) + "\r\n", b), 200},
  };
  int accepted = 0;
  for (const Case& c : cases) {
    Connection conn(service.port());
    ASSERT_TRUE(conn.isOpen());
    // The result is not checked: a service may answer and close before it has taken all the bytes,
    // and the status read next decides the case.
    conn.send(c.request);
    const Reply r = conn.read(5000);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.head.toStdString() << "\n" << r.body.toStdString();
    if (c.status == 200) {
      ++accepted;
    } else {
      // Nothing after a request that cannot be framed is read: the
      // connection ends with the answer.
      EXPECT_TRUE(r.head.contains("Connection: close")) << c.name;
      EXPECT_TRUE(conn.closedByPeer(5000)) << c.name;
    }
  }
  // A body over the bound is refused from its Content-Length, before it comes.
  {
    Connection conn(service.port());
    // Only the headers are sent, and the 70000 bytes never follow. A service that waited for them
    // would let read() run out of time and leave the status at 0.
    conn.send(post("HTTP/1.1", host + "Content-Length: 70000\r\n", {}));
    EXPECT_EQ(conn.read(5000).status, 400);
    EXPECT_TRUE(conn.closedByPeer(5000));
  }
  // Stopping comes first, so the rows are counted in a database that the service has let go of.
  // The 0 also checks that SIGTERM leads to a normal exit.
  EXPECT_EQ(service.stop(), 0);
  // The accepted cases all carry the same body, so equal reports must each be stored as a row of
  // their own.
  EXPECT_EQ(storedReports(db), accepted);
}

TEST(Transport, ConnectionCloseAndHttp10CloseAfterTheAnswerAndKeepAliveKeepsIt) {
  QTemporaryDir dir;
  ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  struct Case {
    const char* name;
    QByteArray version;
    QByteArray headers;
    bool staysOpen;
    QByteArray connectionHeader;  // what the answer says, if anything
  };
  // HTTP/1.1 stays open and HTTP/1.0 closes unless the Connection header says otherwise. "Close"
  // and "Keep-Alive" are written with capitals here to check that case doesn't matter, and one
  // case hides the close in a list.
  const Case cases[] = {
      {"HTTP/1.1", "HTTP/1.1", "Host: x\r\n", true, {}},
      {"HTTP/1.1, Connection: close", "HTTP/1.1", "Host: x\r\nConnection: close\r\n", false, "close"},
      {"HTTP/1.1, a list with close", "HTTP/1.1", "Host: x\r\nConnection: keep-alive, Close\r\n", false, "close"},
      {"HTTP/1.0", "HTTP/1.0", {}, false, "close"},
      {"HTTP/1.0, Connection: keep-alive", "HTTP/1.0", "Connection: Keep-Alive\r\n", true, "keep-alive"},
  };
  for (const Case& c : cases) {
    // Both methods are tried, as a report and a page may be answered along different paths and
    // each has to follow the same rule.
    for (const QByteArray method : {"GET", "POST"}) {
      Connection conn(service.port());
      const QByteArray request = method == "GET" ? "GET /trelkan/pages/works " + c.version + "\r\n" + c.headers + "\r\n"
                                                 : post(c.version, c.headers + length(body(2)) + "\r\n", body(2));
      conn.send(request);
      const Reply r = conn.read(5000);
      ASSERT_EQ(r.status, 200) << c.name << ' ' << method.constData();
      // With no expected header the answer's Connection line is left unchecked, since staying open
      // is the default in HTTP/1.1 and need not be announced.
      if (!c.connectionHeader.isEmpty()) {
        EXPECT_TRUE(r.head.contains("Connection: " + c.connectionHeader)) << c.name << "\n" << r.head.toStdString();
      }
      // A closing case is finished here, because the second request below needs an open
      // connection.
      if (!c.staysOpen) {
        EXPECT_TRUE(conn.closedByPeer(5000)) << c.name << ' ' << method.constData();
        continue;
      }
      // That a connection stays open can be shown only by waiting: 300 ms without an end of stream
      // counts as kept, and the second request then proves that it is still served.
      EXPECT_FALSE(conn.closedByPeer(300)) << c.name << ' ' << method.constData();
      conn.send(request);
      EXPECT_EQ(conn.read(5000).status, 200) << c.name << ": the second request on the connection";
    }
  }
}

TEST(Transport, HeadIsAnsweredLikeGetWithoutABodyAndPipelinedAnswersKeepTheirOrder) {
  QTemporaryDir dir;
  ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  // A stored report gives the pages a row to show before they are compared.
  ASSERT_EQ(testhttp::post(service.port(), body(3)).status, 200);
  for (const char* path : {velmora::server::kBannerPath, velmora::server::kWorksPagePath,
                           velmora::server::kAuthorPagePath, "/reports", "/reports.json"}) {
    Connection conn(service.port());
    // HEAD then GET in one write: the GET's answer must start right after
    // the HEAD's headers, so the HEAD carried no body.
    const QByteArray p(path);
    conn.send("HEAD " + p + " HTTP/1.1\r\nHost: x\r\n\r\nGET " + p + " HTTP/1.1\r\nHost: x\r\n\r\n");
    // The flag makes read() expect no body. Had the service sent one, its bytes would stand in
    // front of the next answer, which would then not begin with "HTTP/1.1 " and would come back
    // with status 0.
    const Reply head = conn.read(5000, true);
    const Reply get = conn.read(5000);
    ASSERT_EQ(head.status, 200) << path;
    ASSERT_EQ(get.status, 200) << path;
    // The header blocks are compared as a whole, so HEAD has to state the same length and type as
    // GET.
    EXPECT_EQ(head.head, get.head) << path;
    EXPECT_TRUE(head.head.contains("Content-Length: " + QByteArray::number(get.body.size()))) << path;
    // With an empty page the checks above would hold even for a service that treats HEAD exactly
    // like GET.
    EXPECT_GT(get.body.size(), 0) << path;
  }
  // The report route takes POST only; HEAD is refused like GET.
  {
    Connection conn(service.port());
    conn.send("HEAD /check/collections/data HTTP/1.1\r\nHost: x\r\n\r\n");
    // A refusal of HEAD has no body either; without the flag read() would wait for the bytes its
    // Content-Length promises.
    const Reply r = conn.read(5000, true);
    EXPECT_EQ(r.status, 405);
    EXPECT_TRUE(r.head.contains("Allow: POST"));
  }
  // Reports answered once stored, a page read on another thread, a refusal
  // answered at once: on one connection they still come back in order.
  Connection conn(service.port());
  QByteArray batch;
  // Each turn adds a good report, a page and a bad report, so 18 requests are sent before any
  // answer is read. The body "a=b" matches its length of 3, so the request is framed correctly and
  // only its content is refused.
  for (int i = 0; i < 6; ++i) {
    batch += post("HTTP/1.1", "Host: x\r\n" + length(body(i)) + "\r\n", body(i));
    batch += "GET /reports.json HTTP/1.1\r\nHost: x\r\n\r\n";
    batch += post("HTTP/1.1", "Host: x\r\nContent-Length: 3\r\n", "a=b");
  }
  conn.send(batch);
  qint64 lastReports = 0;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(conn.read(5000).status, 200) << i;
    const Reply json = conn.read(5000);
    ASSERT_EQ(json.status, 200) << i;
    EXPECT_TRUE(json.head.contains("Content-Type: application/json"));
    // The page read after a stored report counts it.
    const qint64 reports = json.body.count("\"reports\":");
    // Each turn reports a different first number, so the entries in the JSON may grow or stay but
    // must not become fewer from one page to the next.
    EXPECT_GE(reports, lastReports);
    lastReports = reports;
    const Reply bad = conn.read(5000);
    EXPECT_EQ(bad.status, 400) << i;
    EXPECT_TRUE(bad.body.startsWith("bad report:")) << bad.body.toStdString();
  }
  // A bad report is not a framing error, so even after six refusals the connection must still be
  // open.
  EXPECT_FALSE(conn.closedByPeer(200));
}

// The rule is tested twice: reportsAccess() is called directly with peer addresses that a loopback
// client cannot have, then the real process is asked with a token file in place.
TEST(Transport, ReportsAreShownOnlyToTheTokenWhenOneIsSetAndElseOnlyToLoopback) {
  using velmora::server::ReportsAccess;
  using velmora::server::reportsAccess;
  const QByteArray token = "s3cret-Token_42";
  struct Case {
    const char* peer;
    QByteArray authorization;
    QByteArray token;
    ReportsAccess access;
  };
  // With no token set the peer's address decides, and a token sent by the client changes nothing.
  // With one set the address no longer counts, so loopback without the header is turned away. The
  // scheme may be in any case and blanks around the token are ignored, but one character less or
  // more fails.
  const Case cases[] = {
      {"127.0.0.1", {}, {}, ReportsAccess::Allowed},
      {"127.8.9.10", {}, {}, ReportsAccess::Allowed},
      {"::1", {}, {}, ReportsAccess::Allowed},
      {"::ffff:127.0.0.1", {}, {}, ReportsAccess::Allowed},
      {"192.0.2.7", {}, {}, ReportsAccess::NotLoopback},
      {"::ffff:192.0.2.7", {}, {}, ReportsAccess::NotLoopback},
      {"2001:db8::1", "Bearer " + token, {}, ReportsAccess::NotLoopback},
      {"192.0.2.7", "Bearer " + token, token, ReportsAccess::Allowed},
      {"192.0.2.7", "bearer   " + token + " ", token, ReportsAccess::Allowed},
      {"127.0.0.1", {}, token, ReportsAccess::NoToken},
      {"127.0.0.1", token, token, ReportsAccess::NoToken},
      {"127.0.0.1", "Basic " + token, token, ReportsAccess::NoToken},
      {"127.0.0.1", "Bearer " + token.chopped(1), token, ReportsAccess::NoToken},
      {"127.0.0.1", "Bearer " + token + "x", token, ReportsAccess::NoToken},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reportsAccess(QHostAddress(QString::fromLatin1(c.peer)), c.authorization, c.token), c.access)
        << c.peer << ' ' << c.authorization.constData();

  QTemporaryDir dir;
  const QString tokenFile = dir.filePath(QStringLiteral("token"));
  {
    QFile f(tokenFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The token ends with a newline, as in a file saved by an editor. If the service kept it as
    // part of the token, the correct header below would get 401.
    f.write(token + "\n");
  }
  ServiceProcess service(dir.filePath(QStringLiteral("r.sqlite")));
  // Must come before start(), which reads the extra arguments when it builds the command line.
  service.setExtraArguments({QStringLiteral("--reports-token-file"), tokenFile});
  ASSERT_TRUE(service.start()) << service.output().toStdString();
  ASSERT_EQ(testhttp::post(service.port(), body(4)).status, 200);  // intake needs no token
  // The banner stays open without the token, so the setting covers the report pages and not the
  // whole service.
  EXPECT_EQ(get(service.port(), velmora::server::kBannerPath).status, 200);
  for (const char* path : {"/reports", "/reports.json"}) {
    const QByteArray p(path);
    struct Ask {
      QByteArray authorization;
      int status;
    };
    for (const Ask& a : {Ask{{}, 401}, Ask{"Bearer wrong", 401}, Ask{"Bearer " + token, 200}}) {
      Connection conn(service.port());
      conn.send("GET " + p + " HTTP/1.1\r\nHost: x\r\n" +
                (a.authorization.isEmpty() ? QByteArray() : "Authorization: " + a.authorization + "\r\n") + "\r\n");
      const Reply r = conn.read(5000);
      EXPECT_EQ(r.status, a.status) << path << ' ' << a.authorization.constData();
      if (a.status == 401) {
        EXPECT_TRUE(r.head.contains("WWW-Authenticate: Bearer")) << r.head.toStdString();
        // A refusal must not show the report stored above. The granted request finds the same
        // number in the page, which proves that this search would have found it.
        EXPECT_FALSE(r.body.contains("41850"));
      } else {
        EXPECT_TRUE(r.body.contains("41850")) << path;
      }
    }
  }
  service.stop();

  // A token file with no token is refused, not taken as "no token".
  QFile(tokenFile).resize(0);
  ServiceProcess empty(dir.filePath(QStringLiteral("r.sqlite")));
  empty.setExtraArguments({QStringLiteral("--reports-token-file"), tokenFile});
  QString errors;
  // The service has to exit by itself with 2; one that came up after all would be killed after 10
  // seconds and give -1.
  EXPECT_EQ(empty.refusedStart(&errors), 2);
  EXPECT_TRUE(errors.contains(QStringLiteral("no token"))) << errors.toStdString();
}

TEST(Transport, ADatabaseTheServiceCannotWriteIsRefusedAtStartWithTheReason) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("r.sqlite"));
  {
    // The first run leaves a valid database with a row in it and closes it, so the second run can
    // fail only for want of write access and not over a missing or foreign file.
    ServiceProcess first(db);
    ASSERT_TRUE(first.start()) << first.output().toStdString();
    ASSERT_EQ(testhttp::post(first.port(), body(5)).status, 200);
    ASSERT_EQ(first.stop(), 0);
  }
  // Takes write permission from everyone, the owner included, which is enough when the tests don't
  // run as root.
  ASSERT_EQ(::chmod(QFile::encodeName(db).constData(), 0444), 0);
  ServiceProcess service(db);
  // Root writes through file modes: the service then runs without the
  // power to (none of the capabilities that pass over them, at exec too).
  if (::geteuid() == 0) {
    // QTemporaryDir opens its folder to the owner only. Without this, a child running as nobody
    // would fail to reach the file at all, which is a different error from the one tested.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);  // for nobody
    // This runs in the child between fork and exec, so it keeps to system calls and _exit and uses
    // no Qt objects or test macros. Exit code 99 tells the parent that the setup failed, not the
    // service.
    service.setChildSetup([] {
      for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        // Dropping from the bounding set matters because exec would otherwise give root the
        // capability back. In the fallback the group changes first, since after setuid the process
        // may no longer change it.
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) == 0) continue;
        // Not allowed to drop them: be nobody instead.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        // No capset is needed on this path: leaving user 0 for good clears the effective and
        // permitted sets.
        return;
      }
      __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
      // Version 3 spreads the capability bits over two 32-bit entries, so the kernel fills an
      // array of two; a single struct would be overrun.
      __user_cap_data_struct data[2]{};
      if (::syscall(SYS_capget, &header, data) != 0) ::_exit(99);
      // The bounding set doesn't touch what the process holds now, so the bits are cleared in each
      // set. The inheritable one counts too, because a root process gets those back at exec.
      // Capability n is bit n % 32 of entry n / 32, so CAP_FOWNER, number 3, is bit 3 of data[0].
      for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        for (__u32* set : {&data[cap / 32].effective, &data[cap / 32].permitted, &data[cap / 32].inheritable})
          *set &= ~(1u << (cap % 32));
      if (::syscall(SYS_capset, &header, data) != 0) ::_exit(99);
    });
  }
  QString errors;
  const int code = service.refusedStart(&errors);
  // Any code but 0 passes here, even the -1 of a service that had to be killed, so the checks on
  // the output below make sure that it refused and why.
  EXPECT_NE(code, 0) << service.output().toStdString();
  EXPECT_NE(code, 99) << "could not give up the capabilities";
  EXPECT_FALSE(service.output().contains(QStringLiteral("listening"))) << service.output().toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("cannot write"))) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("not writable"))) << errors.toStdString();
  // "readonly" is SQLite's own wording, so the database's reason has to appear beside the
  // service's text.
  EXPECT_TRUE(errors.contains(QStringLiteral("readonly"))) << errors.toStdString();
}

// Drives RequestReader directly, because over a socket the kernel and not the test decides how the
// bytes are grouped.
TEST(Transport, ARequestReadsTheSameHoweverItsBytesAreCut) {
  using velmora::server::HttpRequest;
  using velmora::server::HttpResponse;
  using velmora::server::RequestReader;
  const QByteArray b = body(6);
  // Three requests back to back: a length, a chunked body with a trailer, none.
  const QByteArray stream = post("HTTP/1.1", "Host: x\r\n" + length(b) + "\r\n", b) +
                            post("HTTP/1.1", "Host: x\r\nTransfer-Encoding: chunked\r\n", chunked(b) + "T: 1\r\n\r\n") +
                            "\r\nHEAD /reports HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
  // Feeds the stream in pieces of one size and takes out the finished requests after each. next()
  // is called until it gives no further request, as one piece may complete several: with the whole
  // stream as one piece, all three come from a single append.
  auto readAll = [&](qsizetype piece) {
    RequestReader reader;
    QList<HttpRequest> out;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
      // The last piece is shorter when the size doesn't divide the stream evenly; sliced() must
      // not be asked for bytes past the end.
      reader.append(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)));
      HttpRequest r;
      HttpResponse refusal;
      RequestReader::Result result;
      while ((result = reader.next(&r, &refusal)) == RequestReader::Result::Request) out.append(r);
      if (result == RequestReader::Result::Refused)
        ADD_FAILURE() << "refused at " << at << ": " << refusal.body.toStdString();
    }
    return out;
  };
  // Pieces of one byte put a cut at every position, also inside a CRLF, a chunk size and the
  // trailer. The larger sizes mix cuts with whole lines, and the last has no cut at all.
  for (qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(64), stream.size()}) {
    const QList<HttpRequest> got = readAll(piece);
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(got.size(), 3) << "pieces of " << piece;
    EXPECT_EQ(got[0].body, b);
    EXPECT_EQ(got[1].body, b);
    // An empty line stands before this request in the stream; it has to be skipped and not taken
    // for a request line.
    EXPECT_EQ(got[2].method, "HEAD");
    EXPECT_EQ(got[2].path, "/reports");
    EXPECT_EQ(got[2].minorVersion, 0);
    // HTTP/1.0 closes by default, so true here can come only from the request's keep-alive header.
    EXPECT_TRUE(got[2].keepAlive);
  }
}

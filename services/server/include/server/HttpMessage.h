#pragma once
// HTTP/1.1 messages as the service reads and writes them. The reader is
// strict where a lenient one would let two parties see different requests in
// the same bytes (two lengths, a length beside a chunked body, folded or
// spaced header names, bare line feeds): such a request is refused and its
// connection closed, since nothing after it can be framed with confidence.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

namespace velmora::server {

// Requests on one connection may hold at most this many bytes between two
// answers: the largest report body with room for its headers.
inline constexpr qint64 kMaxRequestBytes = 64 * 1024;

struct HttpRequest {
  QByteArray method;  // as sent: "GET", "HEAD", "POST"...
  QByteArray target;  // origin form, "/path?query"
  QByteArray path;    // the target up to "?"
  int minorVersion = 1;
  QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case, values trimmed
  QByteArray body;
  // After this request's answer the connection stays open.
  bool keepAlive = true;

  // The first value of a header (name in lower case), or a null array.
  QByteArray header(QByteArrayView name) const;
};

struct HttpResponse {
  int status = 200;
  QByteArray contentType;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;

  static HttpResponse text(int status, const QByteArray& line);
  void setHeader(const QByteArray& name, const QByteArray& value);
  // The bytes on the wire. A HEAD answer carries the length of the body it
  // leaves out; `keepAlive` false adds "Connection: close", and an HTTP/1.0
  // caller that asked to keep the connection is told "keep-alive".
  QByteArray serialize(bool headRequest, bool keepAlive, int minorVersion) const;
};

QByteArray reasonPhrase(int status);

// Cuts requests out of the bytes of one connection, in order.
class RequestReader {
 public:
  enum class Result { NeedMore, Request, Refused };

  void append(QByteArrayView bytes) { buffer_.append(bytes); }
  qsizetype buffered() const { return buffer_.size(); }
  // Takes the next whole request off the buffer. Refused: `refusal` is the
  // answer to send; the connection is closed after it.
  Result next(HttpRequest* request, HttpResponse* refusal);

 private:
  QByteArray buffer_;
};

}  // namespace velmora::server

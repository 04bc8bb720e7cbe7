/*
 * Turns the bytes of a connection into requests, and answers into bytes. RequestReader::next works
 * at the front of its buffer: it finds the end of the head, checks the request line, then the
 * headers, then decides from them how the body is framed. A request leaves the buffer only when
 * all of it has arrived; until then each call parses again from its first byte, so no half-parsed
 * state is kept between calls. The helpers pass views into that buffer, which hold only while it
 * is unchanged.
 */
#include "server/HttpMessage.h"

#include <optional>

namespace velmora::server {

namespace {

// The characters HTTP allows in methods and header names. Space, tab and colon are not among them,
// which next() relies on to reject spaced names.
bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

bool isToken(QByteArrayView s) {
  if (s.isEmpty()) return false;
  for (char c : s)
    if (!isTokenChar(c)) return false;
  return true;
}

// Field values may hold tabs and any byte from 0x20 up but DEL.
bool isFieldValue(QByteArrayView s) {
  for (char c : s) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the test below, so they
    // are compared unsigned.
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7f) return false;
  }
  return true;
}

QByteArrayView trimOws(QByteArrayView s) {
  while (!s.isEmpty() && (s.front() == ' ' || s.front() == '\t')) s = s.sliced(1);
  while (!s.isEmpty() && (s.back() == ' ' || s.back() == '\t')) s.chop(1);
  return s;
}

// A line feed not after a carriage return, or a carriage return not before a
// line feed, anywhere in `s`.
bool hasBareLineEnd(QByteArrayView s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return true;
    // A carriage return as the last byte passes, since its line feed may still be on the way. If
    // it ends a complete head, the version or header value check refuses it.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] != '\n') return true;
  }
  return false;
}

std::optional<qint64> decimal(QByteArrayView s) {
  // Fifteen digits stay below 10^15, so neither the sum here nor adding a body offset later can
  // overflow. Signs and spaces are refused; leading zeros are not.
  if (s.isEmpty() || s.size() > 15) return std::nullopt;
  qint64 n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<qint64> hex(QByteArrayView s) {
  // Eight digits reach at most 4294967295, well inside qint64. "1a" gives 1 * 16 + 10 = 26.
  if (s.isEmpty() || s.size() > 8) return std::nullopt;
  qint64 n = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    n = n * 16 + d;
  }
  return n;
}

QList<QByteArrayView> commaList(QByteArrayView value) {
  QList<QByteArrayView> out;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= value.size(); ++i) {
    // The extra pass at the end closes the last piece. An empty value therefore gives one empty
    // element, not an empty list, so an empty Content-Length is still seen and refused.
    if (i == value.size() || value[i] == ',') {
      out.append(trimOws(value.sliced(start, i - start)));
      start = i + 1;
    }
  }
  return out;
}

const QByteArray kTooLarge = "bad report: request over " + QByteArray::number(kMaxRequestBytes / 1024) + " KiB";

}  // namespace

QByteArray HttpRequest::header(QByteArrayView name) const {
  // Exact comparison is enough because next() stores the names in lower case.
  for (const auto& [n, v] : headers)
    if (n == name) return v;
  return {};
}

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Status";
  }
}

HttpResponse HttpResponse::text(int status, const QByteArray& line) {
  HttpResponse r;
  r.status = status;
  r.contentType = "text/plain; charset=utf-8";
  r.body = line + '\n';
  return r;
}

// Replaces an existing value whatever the letter case of its name, so a field set twice is sent
// once, with the later value.
void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
      h.second = value;
      return;
    }
  }
  headers.append({name, value});
}

QByteArray HttpResponse::serialize(bool headRequest, bool keepAlive, int minorVersion) const {
  QByteArray out;
  // Only a size hint for the status line and headers; longer ones make the array grow.
  out.reserve(160 + body.size());
  out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
  if (!contentType.isEmpty()) out += "Content-Type: " + contentType + "\r\n";
  out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  if (!keepAlive) {
    out += "Connection: close\r\n";
  } else if (minorVersion == 0) {
    out += "Connection: keep-alive\r\n";
  }
  out += "\r\n";
  if (!headRequest) out += body;
  return out;
}

// Call again after Request, as more requests may be waiting in the buffer, and after NeedMore once
// bytes were appended. `request` is written only on Request, `refusal` only on Refused.
RequestReader::Result RequestReader::next(HttpRequest* request, HttpResponse* refusal) {
  auto refuse = [&](int status, const QByteArray& why) {
    *refusal = HttpResponse::text(status, why);
    // Views into the buffer are stale after this, so whoever calls refuse must return at once.
    buffer_.clear();
    return Result::Refused;
  };
  // Empty lines before a request are skipped, as after a body some clients
  // send one more line end.
  qsizetype start = 0;
  while (buffer_.size() - start >= 2 && buffer_[start] == '\r' && buffer_[start + 1] == '\n') start += 2;
  // Done before the search below, or two leading line ends would be taken for the end of an empty
  // head.
  if (start > 0) buffer_.remove(0, start);
  if (buffer_.isEmpty()) return Result::NeedMore;

  const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
  const QByteArrayView head = QByteArrayView(buffer_).first(headEnd < 0 ? buffer_.size() : headEnd);
  // Checked even while the head is incomplete, so a sender using bare line feeds is answered now
  // instead of waiting for an end that never matches.
  if (hasBareLineEnd(head)) return refuse(400, "bad request: a line ends without CR LF");
  if (headEnd < 0) {
    if (buffer_.size() > kMaxRequestBytes) return refuse(400, kTooLarge);
    return Result::NeedMore;
  }

  HttpRequest r;
  QList<QByteArrayView> lines;
  for (qsizetype from = 0;;) {
    const qsizetype eol = head.indexOf(QByteArrayView("\r\n"), from);
    // The head was cut before its final CR LF, so the last line runs to the end of the view.
    lines.append(head.sliced(from, (eol < 0 ? head.size() : eol) - from));
    if (eol < 0) break;
    from = eol + 2;
  }

  // The request line: exactly three parts, one space apart.
  const QByteArrayView requestLine = lines.front();
  const qsizetype sp1 = requestLine.indexOf(' ');
  // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 6 - 3 - 1 = 2 bytes from
  // 4.
  const qsizetype sp2 = sp1 < 0 ? -1 : requestLine.indexOf(' ', sp1 + 1);
  if (sp1 < 0 || sp2 < 0 || requestLine.indexOf(' ', sp2 + 1) >= 0)
    return refuse(400, "bad request: not a request line");
  const QByteArrayView method = requestLine.first(sp1);
  const QByteArrayView target = requestLine.sliced(sp1 + 1, sp2 - sp1 - 1);
  const QByteArrayView version = requestLine.sliced(sp2 + 1);
  if (!isToken(method)) return refuse(400, "bad request: not a method");
  if (target.isEmpty() || target.front() != '/') return refuse(400, "bad request: not a path");
  for (char c : target)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
      return refuse(400, "bad request: not a path");
  if (version == "HTTP/1.1") {
    r.minorVersion = 1;
  } else if (version == "HTTP/1.0") {
    r.minorVersion = 0;
  } else if (version.size() == 8 && version.startsWith("HTTP/") && version[6] == '.' && version[5] >= '0' &&
             version[5] <= '9' && version[7] >= '0' && version[7] <= '9') {
    // A well-formed but unsupported version such as "HTTP/2.0" gets 505; a malformed one such as
    // "HTTP/2" gets 400.
    return refuse(505, "HTTP/1.1 and HTTP/1.0 only");
  } else {
    return refuse(400, "bad request: not an HTTP version");
  }
  // Copied, because the views die when the request is removed from the buffer.
  r.method = method.toByteArray();
  r.target = target.toByteArray();
  const qsizetype q = r.target.indexOf('?');
  r.path = q < 0 ? r.target : r.target.left(q);

  int hosts = 0;
  bool chunked = false;
  bool askedClose = false, askedKeepAlive = false;
  // Collected over repeated lines and comma lists alike, so "5, 5" in one header is judged like
  // two headers of 5.
  QList<QByteArrayView> lengths;
  QList<QByteArrayView> codings;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArrayView line = lines[i];
    // A line starting with white space would continue the one before it
    // (the obsolete folding), which readers disagree on.
    const qsizetype colon = line.indexOf(':');
    // The name must touch its colon: "Host : x" fails on the space, and a line without a colon
    // gives -1.
    if (colon <= 0 || !isToken(line.first(colon))) return refuse(400, "bad request: not a header line");
    const QByteArrayView value = trimOws(line.sliced(colon + 1));
    if (!isFieldValue(value)) return refuse(400, "bad request: a header value holds a control character");
    const QByteArray name = line.first(colon).toByteArray().toLower();
    if (name == "host") {
      ++hosts;
    } else if (name == "content-length") {
      lengths.append(commaList(value));
    } else if (name == "transfer-encoding") {
      codings.append(commaList(value));
    } else if (name == "connection") {
      for (QByteArrayView option : commaList(value)) {
        if (option.compare("close", Qt::CaseInsensitive) == 0) askedClose = true;
        if (option.compare("keep-alive", Qt::CaseInsensitive) == 0) askedKeepAlive = true;
      }
    }
    r.headers.append({name, value.toByteArray()});
  }
  // HTTP/1.0 may leave Host out, but even there two are refused.
  if (hosts > 1 || (r.minorVersion == 1 && hosts == 0)) return refuse(400, "bad request: one Host header is required");

  // Stays 0 when neither framing header is present: the request then has no body.
  qint64 length = 0;
  if (!codings.isEmpty()) {
    if (!lengths.isEmpty()) return refuse(400, "bad request: Content-Length with Transfer-Encoding");
    if (r.minorVersion == 0) return refuse(400, "bad request: Transfer-Encoding in HTTP/1.0");
    // "gzip, chunked" makes two codings and is refused as well.
    if (codings.size() != 1 || codings.front().compare("chunked", Qt::CaseInsensitive) != 0)
      return refuse(501, "only the chunked transfer coding is understood");
    chunked = true;
  } else if (!lengths.isEmpty()) {
    const std::optional<qint64> first = decimal(lengths.front());
    if (!first) return refuse(400, "bad request: not a Content-Length");
    for (QByteArrayView l : lengths)
      if (decimal(l) != first) return refuse(400, "bad request: conflicting Content-Length headers");
    length = *first;
  }

  // HTTP/1.0 closes unless asked not to; "close" wins over everything.
  r.keepAlive = !askedClose && (r.minorVersion == 1 || askedKeepAlive);

  const qsizetype bodyStart = headEnd + 4;
  qsizetype consumed = 0;
  if (!chunked) {
    // Judged on the announced length, before the body arrives, and counted with the head: a body
    // starting at byte 200 may hold 65336 bytes.
    if (bodyStart + length > kMaxRequestBytes) return refuse(400, kTooLarge);
    if (buffer_.size() < bodyStart + length) return Result::NeedMore;
    r.body = buffer_.mid(bodyStart, length);
    consumed = bodyStart + length;
  } else {
    qsizetype at = bodyStart;
    // Chunk sizes and trailers are lines: takes the one at `at` into `line` and moves `at` past
    // it, or says in `stop` why not (not all here yet, or it ends without CR LF).
    Result stop = Result::NeedMore;
    // On false the caller must return `stop` straight away, since a refusal has already emptied
    // the buffer.
    auto takeLine = [&](QByteArrayView& line) {
      const qsizetype eol = buffer_.indexOf("\r\n", at);
      line = QByteArrayView(buffer_).sliced(at, (eol < 0 ? buffer_.size() : eol) - at);
      if (hasBareLineEnd(line)) {
        stop = refuse(400, "bad request: a line ends without CR LF");
        return false;
      }
      if (eol < 0) {
        stop = buffer_.size() > kMaxRequestBytes ? refuse(400, kTooLarge) : Result::NeedMore;
        return false;
      }
      at = eol + 2;
      return true;
    };
    // "3", "abc", "2", "de", "0" and an empty line, each ended by CR LF, give the body "abcde" and
    // use up 20 bytes.
    for (;;) {
      QByteArrayView sizeLine;
      if (!takeLine(sizeLine)) return stop;
      const qsizetype semi = sizeLine.indexOf(';');
      // An extension after ";" is ignored, though its bytes are still checked. A space before the
      // ";" is no hex digit and is refused.
      const std::optional<qint64> size = hex(semi < 0 ? sizeLine : sizeLine.first(semi));
      if (!size || !isFieldValue(sizeLine)) return refuse(400, "bad request: not a chunk size");
      if (*size == 0) break;
      // `at` counts the size lines too, so many tiny chunks reach the limit sooner than their data
      // alone would. The 2 is the CR LF closing the chunk.
      if (at + *size + 2 > kMaxRequestBytes) return refuse(400, kTooLarge);
      // The chunks joined so far are dropped with `r` and decoded again on the next call.
      if (buffer_.size() < at + *size + 2) return Result::NeedMore;
      if (buffer_[at + *size] != '\r' || buffer_[at + *size + 1] != '\n')
        return refuse(400, "bad request: a chunk is longer than its size");
      r.body.append(QByteArrayView(buffer_).sliced(at, *size));
      at += *size + 2;
    }
    // Trailer fields are read and dropped, up to the empty line.
    for (;;) {
      QByteArrayView rest;
      if (!takeLine(rest)) return stop;
      if (rest.isEmpty()) break;
      const qsizetype colon = rest.indexOf(':');
      // Trailers never join r.headers, so they cannot change the Host or framing already settled.
      if (colon <= 0 || !isToken(rest.first(colon)) || !isFieldValue(rest.sliced(colon + 1)))
        return refuse(400, "bad request: not a trailer line");
    }
    consumed = at;
  }
  // Bytes past this request stay, as the start of the next pipelined one.
  buffer_.remove(0, consumed);
  *request = std::move(r);
  return Result::Request;
}

}  // namespace velmora::server

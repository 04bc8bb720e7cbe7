// The local stores: one small INI file per store, in the layout QSettings
// reads and writes, so progress saved by earlier versions carries over. Each
// write replaces the whole file by write-and-rename, with no lock file that a
// killed process could leave behind; reads open regular files only and never
// more than a few kilobytes of them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <cerrno>

#include "vqt/Services.h"

namespace vqt {
namespace ini {

// One INI file: its sections in order, each key with its value as written.
// The top level ("[General]") has an empty name.
struct Section {
  QString name;
  std::vector<std::pair<QString, QByteArray>> entries;
};
struct File {
  std::vector<Section> sections;
  const QByteArray* find(const QString& key) const;
  void set(const QString& key, const QByteArray& raw);
};

namespace {

bool isKeyChar(char16_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strict UTF-8: nullopt for bytes that are not.
std::optional<QString> utf8(QByteArrayView bytes) {
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = decode(bytes);
  if (decode.hasError()) return std::nullopt;
  return s;
}

}  // namespace

QByteArray escapedKey(const QString& key) {
  static const char hex[] = "0123456789ABCDEF";
  QByteArray out;
  for (QChar qc : key) {
    const char16_t c = qc.unicode();
    if (isKeyChar(c)) {
      out += static_cast<char>(c);
    } else if (c <= 0xFF) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += "%U";
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 15];
    }
  }
  return out;
}

std::optional<QString> unescapedKey(QByteArrayView raw) {
  QString key;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '%') {
      int digits = 2;
      if (i + 1 < raw.size() && raw[i + 1] == 'U') {
        digits = 4;
        ++i;
      }
      if (i + digits >= raw.size()) return std::nullopt;
      char16_t v = 0;
      for (int d = 1; d <= digits; ++d) {
        const int h = hexValue(raw[i + d]);
        if (h < 0) return std::nullopt;
        v = static_cast<char16_t>(v * 16 + h);
      }
      key += QChar(v);
      i += digits;
    } else if (c == '\\') {
      key += QLatin1Char('/');
    } else {
      auto text = utf8(raw.sliced(i, 1));
      if (!text) return std::nullopt;
      key += *text;
    }
  }
  return key;
}

// As QSettings writes a text value: a leading '@' doubled, control characters,
// quotes and backslashes escaped, the whole quoted when it holds ';', ',' or
// '=' or starts or ends with a space; everything else as UTF-8.
QByteArray escapedValue(const QString& value) {
  const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
  QByteArray out;
  bool needsQuotes = false;
  bool escapeNextIfHex = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == ';' || c == ',' || c == '=') needsQuotes = true;
    if (escapeNextIfHex && hexValue(c < 0x80 ? static_cast<char>(c) : 'x') >= 0) {
      out += "\\x" + QByteArray::number(c, 16);
      continue;
    }
    escapeNextIfHex = false;
    switch (c) {
      case 0:
        out += "\\0";
        escapeNextIfHex = true;
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      case '"':
      case '\\':
        out += '\\';
        out += static_cast<char>(c);
        break;
      default:
        if (c <= 0x1F) {
          out += "\\x" + QByteArray::number(c, 16);
          escapeNextIfHex = true;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
          out += QStringView(text).sliced(i, 2).toUtf8();
          ++i;
        } else {
          out += QString(QChar(c)).toUtf8();
        }
    }
  }
  if (needsQuotes || (!out.isEmpty() && (out.front() == ' ' || out.back() == ' '))) out = '"' + out + '"';
  return out;
}

// The text a value line holds, as QSettings would read it; nullopt for a list,
// a typed value (byte array, variant, rectangle ...) or bytes that are not UTF-8.
std::optional<QString> unescapedValue(QByteArrayView raw) {
  QString out;
  QByteArray run;      // plain bytes not yet decoded
  qsizetype keep = 0;  // bytes of `run` up to its last one that is not an unquoted space
  auto flush = [&](qsizetype bytes) -> bool {
    run.truncate(bytes);
    auto text = utf8(run);
    run.clear();
    keep = 0;
    if (!text) return false;
    out += *text;
    return true;
  };
  qsizetype i = 0;
  while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
  bool inQuotes = false;
  for (; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '"') {
      if (!flush(run.size())) return std::nullopt;
      inQuotes = !inQuotes;
      continue;
    }
    if (!inQuotes && c == ';') break;                // a comment
    if (!inQuotes && c == ',') return std::nullopt;  // a list, not one text
    if (c != '\\') {
      run += c;
      if (inQuotes || (c != ' ' && c != '\t')) keep = run.size();
      continue;
    }
    if (!flush(run.size()) || ++i >= raw.size()) return std::nullopt;
    const char e = raw[i];
    switch (e) {
      case 'a':
        out += QChar('\a');
        break;
      case 'b':
        out += QChar('\b');
        break;
      case 'f':
        out += QChar('\f');
        break;
      case 'n':
        out += QChar('\n');
        break;
      case 'r':
        out += QChar('\r');
        break;
      case 't':
        out += QChar('\t');
        break;
      case 'v':
        out += QChar('\v');
        break;
      case '"':
      case '\'':
      case '\\':
      case '?':
        out += QChar(e);
        break;
      case 'x': {
        char32_t v = 0;
        while (i + 1 < raw.size() && hexValue(raw[i + 1]) >= 0) v = v * 16 + static_cast<char32_t>(hexValue(raw[++i]));
        out += QChar(static_cast<char16_t>(v));
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          char32_t v = static_cast<char32_t>(e - '0');
          while (i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7')
            v = v * 8 + static_cast<char32_t>(raw[++i] - '0');
          out += QChar(static_cast<char16_t>(v));
        }
        // Any other escape stands for nothing.
    }
  }
  if (inQuotes || !flush(keep)) return std::nullopt;
  if (out.startsWith(QLatin1String("@@"))) return out.mid(1);
  if (out.startsWith(QLatin1String("@String(")) && out.endsWith(QLatin1Char(')'))) return out.mid(8, out.size() - 9);
  for (const char* typed : {"@ByteArray(", "@Variant(", "@Rect(", "@Size(", "@Point(", "@DateTime("})
    if (out.startsWith(QLatin1String(typed)) && out.endsWith(QLatin1Char(')'))) return std::nullopt;
  return out;
}

std::optional<File> parse(QByteArrayView bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
  if (bytes.contains('\0') || !utf8(bytes)) return std::nullopt;
  File file;
  std::size_t section = 0;  // 1 + the index of the section being read, 0 before any
  for (QByteArrayView line : QByteArray::fromRawData(bytes.data(), bytes.size()).split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    line = line.trimmed();
    if (line.isEmpty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return std::nullopt;
      const QByteArrayView raw = line.sliced(1, line.size() - 2).trimmed();
      // "[General]" is the top level; a group really named General is "[%General]".
      auto name = raw == "%General" ? std::optional<QString>(QStringLiteral("General")) : unescapedKey(raw);
      if (!name) return std::nullopt;
      const bool general = raw == "General";
      file.sections.push_back({general ? QString() : *name, {}});
      section = file.sections.size();
      continue;
    }
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;  // QSettings skips such lines too
    auto key = unescapedKey(line.first(eq).trimmed());
    if (!key || key->isEmpty()) continue;
    if (!section) {
      file.sections.push_back({QString(), {}});
      section = file.sections.size();
    }
    file.sections[section - 1].entries.push_back({*key, line.sliced(eq + 1).trimmed().toByteArray()});
  }
  return file;
}

QByteArray serialize(const File& file) {
  QByteArray out;
  for (const Section& s : file.sections) {
    if (s.entries.empty()) continue;
    if (!out.isEmpty()) out += '\n';
    out += '[';
    out += s.name.isEmpty()                     ? QByteArray("General")
           : s.name == QLatin1String("General") ? QByteArray("%General")
                                                : escapedKey(s.name);
    out += "]\n";
    for (const auto& [key, raw] : s.entries) out += escapedKey(key) + '=' + raw + '\n';
  }
  return out;
}

const QByteArray* File::find(const QString& key) const {
  const QByteArray* found = nullptr;
  for (const Section& s : sections)
    if (s.name.isEmpty())
      for (const auto& [k, raw] : s.entries)
        if (k == key) found = &raw;  // the last one counts, as in QSettings
  return found;
}

void File::set(const QString& key, const QByteArray& raw) {
  Section* general = nullptr;
  for (Section& s : sections) {
    if (!s.name.isEmpty()) continue;
    if (!general) general = &s;
    std::erase_if(s.entries, [&](const auto& e) { return e.first == key; });
  }
  if (!general) {
    sections.insert(sections.begin(), Section{QString(), {}});
    general = &sections.front();
  }
  general->entries.push_back({key, raw});
  std::stable_sort(general->entries.begin(), general->entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace ini

namespace {

enum class FileRead { Absent, Damaged, Read };

// A write's temporary file is "<store>.ini" + this + six random letters or
// digits: a name no user file and no other program's file takes, so that the
// clean-up at start removes ours and nothing else.
constexpr char kTempInfix[] = ".velmora-tmp.";

// The bytes of `path` if it is a regular file of at most `cap` bytes. A FIFO,
// a device, a directory or a symlink in its place is never opened (a FIFO
// would block, a link may lead anywhere), and a file that is too large is not
// read.
FileRead readRegularFile(const QString& path, qint64 cap, QByteArray* bytes) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st;
  if (::lstat(name.constData(), &st) != 0) return errno == ENOENT ? FileRead::Absent : FileRead::Damaged;
  if (!S_ISREG(st.st_mode) || st.st_size > cap) return FileRead::Damaged;
  // Non-blocking and not through a link, in case the entry was swapped for a
  // FIFO or a symlink since the lstat.
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return FileRead::Damaged;
  FileRead result = FileRead::Read;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = FileRead::Damaged;
  } else {
    // One byte more than the file holds, to see it grow.
    const qint64 room = std::min<qint64>(st.st_size, cap) + 1;
    bytes->resize(room);
    qint64 got = 0;
    while (got < room) {
      const ssize_t n = ::read(fd, bytes->data() + got, static_cast<size_t>(room - got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = FileRead::Damaged;
        break;
      }
      if (n == 0) break;
      got += n;
    }
    if (got == room) result = FileRead::Damaged;  // written to since the stat: not one of ours
    bytes->resize(result == FileRead::Read ? got : 0);
  }
  ::close(fd);
  return result;
}

bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// Writes a temporary file next to `path`, flushes it to disk and renames it
// over `path`: a reader sees the old file or the new one, never a part. The
// rename replaces whatever entry stands there (a symlink is replaced, not
// followed) except a directory.
bool replaceFile(const QString& path, const QByteArray& bytes) {
  QByteArray temp = QFile::encodeName(path) + kTempInfix + "XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
  if (!ok) ::unlink(temp.constData());
  return ok;
}

}  // namespace

QtLocalStores::QtLocalStores(QString folder) : folder_(std::move(folder)) {
  if (folder_.isEmpty()) folder_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  removeLeftovers();
}

QString QtLocalStores::fileFor(const std::string& store) const {
  if (store.empty() || folder_.isEmpty()) return {};
  QString name;
  for (unsigned char c : store) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
      name += QChar(c);
    else
      name += QStringLiteral("%%1").arg(c, 2, 16, QChar('0')).toUpper();
  }
  return folder_ + QStringLiteral("/") + name + QStringLiteral(".ini");
}

int QtLocalStores::removeLeftovers() {
  // Temporary files of an interrupted write and the lock files earlier
  // versions took. "<store>.ini.XXXXXX" is not taken: a user's backup such as
  // "notes.ini.old123" has that shape too.
  static const QRegularExpression leftover(
      QStringLiteral("^[A-Za-z0-9_%-]+\\.ini(\\.lock|\\.lock\\.rmlock|%1[A-Za-z0-9]{6})$")
          .arg(QRegularExpression::escape(QLatin1String(kTempInfix))));
  if (folder_.isEmpty()) return 0;
  int removed = 0;
  const QDir dir(folder_);
  for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
    if (!leftover.match(name).hasMatch()) continue;
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(path.constData()) == 0) ++removed;
  }
  return removed;
}

std::optional<std::string> QtLocalStores::read(const std::string& store, const std::string& property) {
  const QString path = fileFor(store);
  if (path.isEmpty() || property.empty()) return std::nullopt;
  if (auto it = written_.find({store, property}); it != written_.end()) return it->second;
  QByteArray bytes;
  if (readRegularFile(path, kMaxFileBytes, &bytes) != FileRead::Read) return std::nullopt;
  const auto file = ini::parse(bytes);
  if (!file) return std::nullopt;
  const QByteArray* raw = file->find(QString::fromStdString(property));
  if (!raw) return std::nullopt;
  const auto text = ini::unescapedValue(*raw);
  if (!text) return std::nullopt;
  return text->toStdString();
}

void QtLocalStores::write(const std::string& store, const std::string& property, const std::string& value) {
  const QString path = fileFor(store);
  if (path.isEmpty() || property.empty()) return;
  const QString text = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
  // What this run wrote is what it reads, even when the disk refuses the file.
  written_[{store, property}] = text.toStdString();
  QDir().mkpath(folder_);
  QByteArray bytes;
  std::optional<ini::File> file;
  if (readRegularFile(path, kMaxFileBytes, &bytes) == FileRead::Read) file = ini::parse(bytes);
  // A damaged file is replaced by one that holds only the new value.
  if (!file) file.emplace();
  file->set(QString::fromStdString(property), ini::escapedValue(text));
  replaceFile(path, ini::serialize(*file));
}

}  // namespace vqt

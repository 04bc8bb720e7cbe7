#include "progress/SavedProgress.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "model/VelmoraConst.h"

namespace velmora::VelmoraUtil {
namespace {

rt::LocalStores* gStores = nullptr;
rt::Random* gRandom = nullptr;

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A count as saved: decimal digits small enough to be a count. Leading zeros
// are dropped so that the text reads as the number it holds.
std::optional<std::string> asCount(const std::string& s) {
  if (!allDigits(s)) return std::nullopt;
  std::size_t first = s.find_first_not_of('0');
  std::string digits = first == std::string::npos ? "0" : s.substr(first);
  if (digits.size() > 9) return std::nullopt;
  return digits;
}

bool isSessionKey(const std::string& s) {
  if (s.size() != static_cast<std::size_t>(kSessionKeyLength)) return false;
  const std::string chars = kSessionKeyChars;
  return std::all_of(s.begin(), s.end(), [&](char c) { return chars.find(c) != std::string::npos; });
}

std::optional<std::string> readRaw(const std::string& store, const std::string& property) {
  if (!gStores) return std::nullopt;
  return gStores->read(store, property);
}

void writeRaw(const std::string& store, const std::string& property, const std::string& value) {
  if (gStores) gStores->write(store, property, value);
}

std::string readCount(const char* store, const char* property) {
  auto v = readRaw(store, property);
  if (!v) return "0";
  return asCount(*v).value_or("0");
}

double uniform() {
  if (gRandom) return gRandom->next();
  static std::mt19937_64 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace

void setLocalStores(rt::LocalStores* stores) { gStores = stores; }
rt::LocalStores* localStores() { return gStores; }
void setRandom(rt::Random* random) { gRandom = random; }
rt::Random* randomSource() { return gRandom; }

std::string sessionKeyStoreName() {
  return "trevallo_velmora4_sessionkey" + std::to_string(VelmoraConst::SO_VERSION);
}

std::string getSessionKeyFromAll() {
  std::string key = getSessionKeyFromSo();
  if (key != "0") return key;
  key = AneConnector::getSessionKey();
  if (key != "0") return key;
  return makeSessionKey();
}

std::string getSessionKeyFromSo() {
  auto v = readRaw(sessionKeyStoreName(), kSessionKeyProperty);
  if (!v || !isSessionKey(*v)) return "0";
  return *v;
}

void setSessionKeyFromSo(const std::string& sessionKey) {
  writeRaw(sessionKeyStoreName(), kSessionKeyProperty, sessionKey);
}

void setSessionKeyFromAll(const std::string& sessionKey) {
  setSessionKeyFromSo(sessionKey);
  AneConnector::setSessionKey(sessionKey);
}

std::string makeSessionKey() {
  const std::string chars = kSessionKeyChars;
  const int n = static_cast<int>(chars.size());
  std::string key;
  key.reserve(kSessionKeyLength);
  for (int i = 0; i < kSessionKeyLength; ++i) {
    int idx = static_cast<int>(std::floor(uniform() * n));
    key += chars[static_cast<std::size_t>(std::clamp(idx, 0, n - 1))];
  }
  setSessionKeyFromAll(key);
  return key;
}

std::string getAnswerCountFromAll() {
  std::string v = getAnswerCountFromSo();
  if (v != "0") return v;
  return AneConnector::getAnswerCount();
}

void setAnswerCountFromAll(int answerCount) {
  changeAnswerCountFromSo(answerCount);
  AneConnector::setAnswerCount(std::to_string(answerCount));
}

std::string getAnswerCountFromSo() { return readCount(kAnswerCountStore, kAnswerCountProperty); }

void changeAnswerCountFromSo(int answerCount) {
  writeRaw(kAnswerCountStore, kAnswerCountProperty, std::to_string(answerCount));
}

std::string getGraduationFlgFromAll() {
  std::string v = getGraduationFlgFromSo();
  if (v != "0") return v;
  return AneConnector::getGraduationFlg();
}

void setGraduationFlgFromAll(const std::string& graduationFlg) {
  setGraduationFlgFromSo(graduationFlg);
  AneConnector::setGraduationFlg(graduationFlg);
}

std::string getGraduationFlgFromSo() {
  // The flag is only ever written as "1"; anything else is no flag.
  auto v = readRaw(kGraduationFlgStore, kGraduationFlgProperty);
  return (v && *v == "1") ? "1" : "0";
}

void setGraduationFlgFromSo(const std::string& graduationFlg) {
  writeRaw(kGraduationFlgStore, kGraduationFlgProperty, graduationFlg);
}

std::string getMissCountFromSo() { return readCount(kMissCountStore, kMissCountProperty); }

void setMissCountFromSo(int missCount) {
  writeRaw(kMissCountStore, kMissCountProperty, std::to_string(missCount));
}

int savedNumber(const std::string& text) {
  auto c = asCount(text);
  return c ? std::stoi(*c) : 0;
}

}  // namespace velmora::VelmoraUtil

/*
 * Reads and writes the saved progress as text in the local stores, treating what comes back as
 * untrusted. Counts pass through readCount and asCount, and the report key and graduation flag
 * have checks of their own, so a missing or damaged value reads as "0". The FromAll getters try
 * the local store first and turn to AneConnector only on "0"; the FromAll setters write to both.
 * For the report key a last step draws a new one and stores it.
 */
#include "progress/SavedProgress.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "model/VelmoraConst.h"

namespace velmora {
using namespace VelmoraUtil;
namespace {

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A count as saved: decimal digits small enough to be a count. Leading zeros
// are dropped so that the text reads as the number it holds.
std::optional<std::string> asCount(const std::string& s) {
  // The digit check also turns away signs, spaces and empty text, so "-1" is no count.
  if (!allDigits(s)) return std::nullopt;
  std::size_t first = s.find_first_not_of('0');
  std::string digits = first == std::string::npos ? "0" : s.substr(first);
  // Nine digits at most keeps the value within an int, so std::stoi in savedNumber cannot
  // overflow. Zeros are dropped before this test: "0000000012" passes as "12".
  if (digits.size() > 9) return std::nullopt;
  return digits;
}

}  // namespace

bool VelmoraUtil::isSessionKey(const std::string& s) {
  if (s.size() != static_cast<std::size_t>(kSessionKeyLength)) return false;
  const std::string chars = kSessionKeyChars;
  return std::all_of(s.begin(), s.end(), [&](char c) { return chars.find(c) != std::string::npos; });
}

std::string VelmoraUtil::sessionKeyStoreName() {
  // The version is part of the store name, so changing SO_VERSION makes keys saved under the old
  // name unread and a new one is drawn.
  return "trevallo_velmora4_sessionkey" + std::to_string(VelmoraConst::SO_VERSION);
}

int VelmoraUtil::savedNumber(const std::string& text) {
  auto c = asCount(text);
  return c ? std::stoi(*c) : 0;
}

SavedProgress::SavedProgress(rt::LocalStores& stores, rt::Random* random) : stores_(stores), random_(random) {}

std::string SavedProgress::readCount(const char* store, const char* property) {
  auto v = stores_.read(store, property);
  if (!v) return "0";
  return asCount(*v).value_or("0");
}

double SavedProgress::uniform() {
  if (random_) return random_->next();
  // The generator is seeded on first use and then kept, so later draws continue one sequence.
  if (!engine_) engine_.emplace(std::random_device{}());
  return std::uniform_real_distribution<double>(0.0, 1.0)(*engine_);
}

// "0" can stand for "no key" because a real key has kSessionKeyLength characters. makeSessionKey
// saves what it draws, so later calls find the same key as long as the store keeps it.
std::string SavedProgress::getSessionKeyFromAll() {
  std::string key = getSessionKeyFromSo();
  if (key != "0") return key;
  key = AneConnector::getSessionKey();
  if (key != "0") return key;
  return makeSessionKey();
}

std::string SavedProgress::getSessionKeyFromSo() {
  auto v = stores_.read(sessionKeyStoreName(), kSessionKeyProperty);
  if (!v || !isSessionKey(*v)) return "0";
  return *v;
}

// The key is not checked here; one that fails isSessionKey would read back as "0" and be replaced
// by getSessionKeyFromAll.
void SavedProgress::setSessionKeyFromSo(const std::string& sessionKey) {
  stores_.write(sessionKeyStoreName(), kSessionKeyProperty, sessionKey);
}

void SavedProgress::setSessionKeyFromAll(const std::string& sessionKey) {
  setSessionKeyFromSo(sessionKey);
  AneConnector::setSessionKey(sessionKey);
}

std::string SavedProgress::makeSessionKey() {
  const std::string chars = kSessionKeyChars;
  const int n = static_cast<int>(chars.size());
  std::string key;
  key.reserve(kSessionKeyLength);
  for (int i = 0; i < kSessionKeyLength; ++i) {
    int idx = static_cast<int>(std::floor(uniform() * n));
    // A draw of 0.5 gives index 31, "F". The clamp covers a source that returns exactly 1.0, which
    // would otherwise index one past the last character.
    key += chars[static_cast<std::size_t>(std::clamp(idx, 0, n - 1))];
  }
  setSessionKeyFromAll(key);
  return key;
}

std::string SavedProgress::getAnswerCountFromAll() {
  std::string v = getAnswerCountFromSo();
  if (v != "0") return v;
  return AneConnector::getAnswerCount();
}

void SavedProgress::setAnswerCountFromAll(int answerCount) {
  changeAnswerCountFromSo(answerCount);
  AneConnector::setAnswerCount(std::to_string(answerCount));
}

std::string SavedProgress::getAnswerCountFromSo() { return readCount(kAnswerCountStore, kAnswerCountProperty); }

// Overwrites the stored count even with a lower one; callers decide whether it may fall.
void SavedProgress::changeAnswerCountFromSo(int answerCount) {
  stores_.write(kAnswerCountStore, kAnswerCountProperty, std::to_string(answerCount));
}

std::string SavedProgress::getGraduationFlgFromAll() {
  std::string v = getGraduationFlgFromSo();
  if (v != "0") return v;
  return AneConnector::getGraduationFlg();
}

void SavedProgress::setGraduationFlgFromAll(const std::string& graduationFlg) {
  setGraduationFlgFromSo(graduationFlg);
  AneConnector::setGraduationFlg(graduationFlg);
}

std::string SavedProgress::getGraduationFlgFromSo() {
  // The flag is only ever written as "1"; anything else is no flag.
  auto v = stores_.read(kGraduationFlgStore, kGraduationFlgProperty);
  return (v && *v == "1") ? "1" : "0";
}

void SavedProgress::setGraduationFlgFromSo(const std::string& graduationFlg) {
  stores_.write(kGraduationFlgStore, kGraduationFlgProperty, graduationFlg);
}

std::string SavedProgress::getMissCountFromSo() { return readCount(kMissCountStore, kMissCountProperty); }

void SavedProgress::setMissCountFromSo(int missCount) {
  stores_.write(kMissCountStore, kMissCountProperty, std::to_string(missCount));
}

namespace {

std::string workRecordStore(int workId) { return VelmoraUtil::kWorkRecordStorePrefix + std::to_string(workId); }

}  // namespace

int VelmoraUtil::workRecordCode(int misses, bool hinted) {
  // The cap keeps the largest code at 200002, well inside the nine digits asCount accepts.
  const int m = std::clamp(misses, 0, 100000);
  return 1 + 2 * m + (hinted ? 1 : 0);
}

std::string VelmoraUtil::workRecordMark(const std::string& stored) {
  const int code = savedNumber(stored);
  if (code <= 0) return "";
  if (code == 1) return "◎";
  if (code == 2) return "○";
  // Undoes workRecordCode; integer division drops the hint. Three misses are stored as 7, or 8
  // with a hint, and both show "×3".
  return "×" + std::to_string((code - 1) / 2);
}

std::string SavedProgress::getWorkRecordFromSo(int workId) {
  return readCount(workRecordStore(workId).c_str(), kWorkRecordProperty);
}

void SavedProgress::saveWorkRecord(int workId, int misses, bool hinted) {
  // Work numbers outside 1 to WORK_CNT are ignored, so no store is created for them.
  if (workId < 1 || workId > VelmoraConst::WORK_CNT) return;
  const int code = workRecordCode(misses, hinted);
  const int stored = savedNumber(getWorkRecordFromSo(workId));
  // Smaller codes are better: over a stored 3 (one miss), a 2 is written but a 4 is not. The test
  // for stored > 0 is needed because 0 means no record and would otherwise block the first save.
  if (stored > 0 && stored <= code) return;
  stores_.write(workRecordStore(workId), kWorkRecordProperty, std::to_string(code));
}

}  // namespace velmora

#pragma once
// The saved progress: four values, each one property of a named local store,
// flushed on every write. Every read returns text; a value never written, or
// one that cannot be read as what it should be (damaged or hand-edited),
// reads as "0".

#include <optional>
#include <random>
#include <string>

#include "rt/Services.h"

namespace velmora {

// The secondary store. It holds nothing: every get answers "0", every set is ignored.
class AneConnector {
 public:
  static std::string getSessionKey() { return "0"; }
  static std::string getAnswerCount() { return "0"; }
  static std::string getGraduationFlg() { return "0"; }
  static void setSessionKey(const std::string&) {}
  static void setAnswerCount(const std::string&) {}
  static void setGraduationFlg(const std::string&) {}
};

namespace VelmoraUtil {

// Store and property names; values saved by earlier runs are read back under them.
std::string sessionKeyStoreName();
inline constexpr const char* kSessionKeyProperty = "sessionKey";
inline constexpr const char* kAnswerCountStore = "trevallo_velmora4_answer_count";
inline constexpr const char* kAnswerCountProperty = "answer_count";
inline constexpr const char* kMissCountStore = "trevallo_velmora4_miss_count1";
inline constexpr const char* kMissCountProperty = "miss_count";
inline constexpr const char* kGraduationFlgStore = "trevallo_velmora4_graduation_flg";
inline constexpr const char* kGraduationFlgProperty = "graduation_flg";
// The best solve of each work: one store per work, its number appended
// ("trevallo_velmora4_work_record12"), holding workRecordCode of that solve.
inline constexpr const char* kWorkRecordStorePrefix = "trevallo_velmora4_work_record";
inline constexpr const char* kWorkRecordProperty = "work_record";

// A solve as one number, smaller for a better one: 1 without a miss or a
// hint, 2 with a hint and no miss, then 1 + 2 x misses (+1 with a hint).
int workRecordCode(int misses, bool hinted);
// What the work list shows for a stored record: "◎" without a miss or a hint,
// "○" with a hint and no miss, "×" and the misses otherwise; "" when unsolved.
std::string workRecordMark(const std::string& stored);

// The 62 characters a report key is drawn from, and its length.
inline constexpr const char* kSessionKeyChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr int kSessionKeyLength = 20;
// A text of exactly that many of those characters.
bool isSessionKey(const std::string& s);

// A saved text taken as a number: the value of its decimal digits, 0 for
// anything else. Saved reads only ever answer digits, so this never fails.
int savedNumber(const std::string& text);

}  // namespace VelmoraUtil

// The saved values of one main screen, over the stores it was handed. Report
// keys are drawn from `random`, or from a generator seeded by the system when
// none is given.
class SavedProgress {
 public:
  explicit SavedProgress(rt::LocalStores& stores, rt::Random* random = nullptr);

  // Report key.
  std::string getSessionKeyFromAll();
  std::string getSessionKeyFromSo();
  void setSessionKeyFromSo(const std::string& sessionKey);
  void setSessionKeyFromAll(const std::string& sessionKey);
  std::string makeSessionKey();

  // Solved count.
  std::string getAnswerCountFromAll();
  void setAnswerCountFromAll(int answerCount);
  std::string getAnswerCountFromSo();
  void changeAnswerCountFromSo(int answerCount);

  // Graduation flag.
  std::string getGraduationFlgFromAll();
  void setGraduationFlgFromAll(const std::string& graduationFlg);
  std::string getGraduationFlgFromSo();
  void setGraduationFlgFromSo(const std::string& graduationFlg);

  // Miss count.
  std::string getMissCountFromSo();
  void setMissCountFromSo(int missCount);
  // The best solve of work `workId` (1..50): its workRecordCode, "0" for none.
  std::string getWorkRecordFromSo(int workId);
  // Keeps the better of the stored record and this solve.
  void saveWorkRecord(int workId, int misses, bool hinted);

 private:
  std::string readCount(const char* store, const char* property);
  double uniform();

  rt::LocalStores& stores_;
  rt::Random* random_;
  std::optional<std::mt19937_64> engine_;  // only when no random source is given
};

}  // namespace velmora

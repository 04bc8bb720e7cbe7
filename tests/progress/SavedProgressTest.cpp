/*
 * Checks how SavedProgress keeps the answer count, the miss count, the graduation flag, the
 * session key and the record of a work, as text under a store name and a property name. Values are
 * written through a setter or planted raw in a memory store, then read back through a getter,
 * where text of the wrong form must come out as "0". The session key differs: one getter only
 * reads it, the other makes and saves a new key when no well-formed one is stored. The round trip
 * is repeated on real files, with new objects standing for a restart.
 */
#include <gtest/gtest.h>

#include <set>

#include "FileStores.h"
#include "progress/SavedProgress.h"
#include "rt/testing/Doubles.h"

using namespace velmora;
namespace VU = velmora::VelmoraUtil;

namespace {

const std::string kKeyStore = "trevallo_velmora4_sessionkey8";

// `saved` is built from the other two, so it is declared last: members are built in this order and
// destroyed in reverse. The fixed seed makes the drawn keys the same in each run.
struct StoreFixture : ::testing::Test {
  rt::testing::MemoryStores stores;
  rt::testing::SeededRandom random{42};
  SavedProgress saved{stores, &random};
};

bool isKey(const std::string& k) {
  if (k.size() != 20) return false;
  for (char c : k)
    if (std::string(VU::kSessionKeyChars).find(c) == std::string::npos) return false;
  return true;
}

}  // namespace

TEST_F(StoreFixture, FreshInstallReadsZeroEverywhereAndWritesNothing) {
  EXPECT_EQ(saved.getAnswerCountFromAll(), "0");
  EXPECT_EQ(saved.getAnswerCountFromSo(), "0");
  EXPECT_EQ(saved.getGraduationFlgFromAll(), "0");
  EXPECT_EQ(saved.getGraduationFlgFromSo(), "0");
  EXPECT_EQ(saved.getMissCountFromSo(), "0");
  // Only getSessionKeyFromSo fits here: getSessionKeyFromAll would make a key and save it, and the
  // check for no writes would fail.
  EXPECT_EQ(saved.getSessionKeyFromSo(), "0");
  EXPECT_TRUE(stores.writes.empty());
}

TEST_F(StoreFixture, EachValueLivesUnderItsOwnStoreAndProperty) {
  saved.setAnswerCountFromAll(12);
  saved.setMissCountFromSo(3);
  saved.setGraduationFlgFromAll("1");
  saved.setSessionKeyFromAll("abcdefghijABCDEFGHIJ");
  EXPECT_EQ(stores.value("trevallo_velmora4_answer_count", "answer_count"), "12");
  EXPECT_EQ(stores.value("trevallo_velmora4_miss_count1", "miss_count"), "3");
  EXPECT_EQ(stores.value("trevallo_velmora4_graduation_flg", "graduation_flg"), "1");
  EXPECT_EQ(stores.value(kKeyStore, "sessionKey"), "abcdefghijABCDEFGHIJ");
  // One write per value: each set is one flushed write, no batching.
  EXPECT_EQ(stores.writes.size(), 4u);
  EXPECT_EQ(saved.getAnswerCountFromAll(), "12");
  EXPECT_EQ(saved.getMissCountFromSo(), "3");
  EXPECT_EQ(saved.getGraduationFlgFromAll(), "1");
  EXPECT_EQ(saved.getSessionKeyFromAll(), "abcdefghijABCDEFGHIJ");
}

// Values left by an earlier run (or edited by hand) that cannot be what they
// should be read as "0", like an absent one.
TEST_F(StoreFixture, DamagedValuesReadAsZero) {
  struct Case {
    const char* name;
    std::string store, property, stored, expected;
  };
  const std::string ac = "trevallo_velmora4_answer_count", mc = "trevallo_velmora4_miss_count1",
                    gf = "trevallo_velmora4_graduation_flg";
  std::vector<Case> cases = {
      {"count as text", ac, "answer_count", "twelve", "0"},
      {"negative count", ac, "answer_count", "-3", "0"},
      {"count with trailing junk", ac, "answer_count", "12x", "0"},
      {"fractional count", ac, "answer_count", "1.5", "0"},
      {"empty count", ac, "answer_count", "", "0"},
      {"count too long for a number", ac, "answer_count", "123456789012345678901", "0"},
      {"count with leading zeros", ac, "answer_count", "012", "12"},
      {"plain count", ac, "answer_count", "49", "49"},
      {"miss count with spaces", mc, "miss_count", " 7", "0"},
      {"plain miss count", mc, "miss_count", "7", "7"},
      {"flag other than 1", gf, "graduation_flg", "2", "0"},
      {"flag as word", gf, "graduation_flg", "true", "0"},
      {"flag 1", gf, "graduation_flg", "1", "1"},
      {"key too short", kKeyStore, "sessionKey", "abc", "0"},
      {"key with a foreign character", kKeyStore, "sessionKey", "abcdefghij!BCDEFGHIJ", "0"},
      {"key of the right form", kKeyStore, "sessionKey", "abcdefghij0BCDEFGHIJ", "abcdefghij0BCDEFGHIJ"},
  };
  for (const auto& c : cases) {
    stores.values.clear();
    stores.preload(c.store, c.property, c.stored);
    // The store name picks the getter. For the key it has to be the one that only reads, since the
    // other would replace a damaged key and the "0" would not show.
    std::string got = c.store == ac   ? saved.getAnswerCountFromAll()
                      : c.store == mc ? saved.getMissCountFromSo()
                      : c.store == gf ? saved.getGraduationFlgFromAll()
                                      : saved.getSessionKeyFromSo();
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(VU::savedNumber(got), c.expected == "0" ? 0 : VU::savedNumber(c.expected)) << c.name;
  }
}

TEST_F(StoreFixture, UnreadableStoreReadsZero) {
  // With 30 stored first, the "0" below can only come from the failed read and not from an absent
  // value.
  saved.setAnswerCountFromAll(30);
  stores.failReads = true;
  EXPECT_EQ(saved.getAnswerCountFromAll(), "0");
}

TEST_F(StoreFixture, SessionKeyIsMadeOnceAndKept) {
  std::string first = saved.getSessionKeyFromAll();
  EXPECT_TRUE(isKey(first)) << first;
  EXPECT_EQ(stores.value(kKeyStore, "sessionKey"), first);
  EXPECT_EQ(saved.getSessionKeyFromAll(), first);
  EXPECT_EQ(saved.getSessionKeyFromAll(), first);
  EXPECT_EQ(stores.writes.size(), 1u);
}

TEST_F(StoreFixture, DamagedSessionKeyIsReplacedByANewOne) {
  stores.preload(kKeyStore, "sessionKey", "not a key");
  std::string key = saved.getSessionKeyFromAll();
  EXPECT_TRUE(isKey(key)) << key;
  EXPECT_EQ(saved.getSessionKeyFromSo(), key);
}

TEST_F(StoreFixture, KeyCharactersCoverTheWholeAlphabetAtBothEnds) {
  // The lowest and the highest draws map to the first and the last character.
  random.script({0.0, 0.9999999999, 0.5});
  // The expected places follow from the draw times 62, rounded down: 0.0 gives 0, 0.9999999999
  // gives 61 and 0.5 gives 31.
  std::string key = saved.makeSessionKey();
  EXPECT_EQ(key[0], 'a');
  EXPECT_EQ(key[1], '9');
  EXPECT_EQ(key[2], std::string(VU::kSessionKeyChars)[31]);
  // Many keys from a seeded source use every one of the 62 characters.
  std::set<char> seen;
  // 200 keys of 20 characters are 4000 draws, about 64 for each of the 62 characters, so a missing
  // one points to a character that cannot be drawn.
  for (int i = 0; i < 200; ++i)
    for (char c : saved.makeSessionKey()) seen.insert(c);
  EXPECT_EQ(seen.size(), 62u);
}

TEST(SavedProgressWithoutRandom, KeysStillComeOutWellFormed) {
  rt::testing::MemoryStores stores;
  SavedProgress saved(stores);
  EXPECT_TRUE(isKey(saved.makeSessionKey()));
  // With no random source given, two keys in a row still have to differ, so a fixed fallback key
  // would fail here.
  EXPECT_NE(saved.makeSessionKey(), saved.makeSessionKey());
}

TEST(SavedProgressOnDisk, ValuesSurviveARestart) {
  testutil::TempDir dir;
  std::string key;
  {
    testutil::FileStores stores(dir.path());
    rt::testing::SeededRandom random(7);
    SavedProgress saved(stores, &random);
    key = saved.getSessionKeyFromAll();
    saved.setAnswerCountFromAll(12);
    saved.setMissCountFromSo(4);
    saved.setGraduationFlgFromAll("1");
  }
  {
    testutil::FileStores stores(dir.path());  // the next run
    // The seed differs from the first run's 7: a key made anew would come out different, so the
    // equal key below must have been read from the disk.
    rt::testing::SeededRandom random(99);
    SavedProgress saved(stores, &random);
    EXPECT_EQ(saved.getSessionKeyFromAll(), key);
    EXPECT_EQ(saved.getAnswerCountFromAll(), "12");
    EXPECT_EQ(saved.getMissCountFromSo(), "4");
    EXPECT_EQ(saved.getGraduationFlgFromAll(), "1");
    EXPECT_TRUE(std::filesystem::exists(stores.file("trevallo_velmora4_sessionkey8")));
    // A damaged file on disk reads as nothing saved, and the next write repairs it.
    stores.overwrite("trevallo_velmora4_answer_count", std::string("\x01\xff garbage", 10));
    // The garbage has no tab, so FileStores skips the line and finds no property. The next write
    // starts from that empty map and replaces the whole file, which is the repair.
    EXPECT_EQ(saved.getAnswerCountFromAll(), "0");
    saved.setAnswerCountFromAll(13);
    EXPECT_EQ(saved.getAnswerCountFromAll(), "13");
  }
}

TEST_F(StoreFixture, EachWorkKeepsItsBestSolveInAStoreOfItsOwn) {
  EXPECT_EQ(saved.getWorkRecordFromSo(7), "0");
  EXPECT_EQ(VU::workRecordMark("0"), "") << "unsolved: no mark";
  saved.saveWorkRecord(7, 2, true);
  // Two misses with a hint are stored as 6; the solves below give 2 for no miss with a hint and 1
  // for no miss without one. The smaller number is the better solve, and "0" is left for a work
  // not yet solved.
  EXPECT_EQ(stores.read("trevallo_velmora4_work_record7", "work_record").value_or(""), "6");
  // A worse solve leaves the record; a better one replaces it; others keep theirs.
  saved.saveWorkRecord(7, 3, false);
  EXPECT_EQ(saved.getWorkRecordFromSo(7), "6");
  saved.saveWorkRecord(7, 0, true);
  EXPECT_EQ(saved.getWorkRecordFromSo(7), "2");
  saved.saveWorkRecord(7, 0, false);
  EXPECT_EQ(saved.getWorkRecordFromSo(7), "1");
  saved.saveWorkRecord(7, 0, true);
  EXPECT_EQ(saved.getWorkRecordFromSo(7), "1");
  EXPECT_EQ(saved.getWorkRecordFromSo(8), "0");
  // Out-of-range works write nothing.
  const std::size_t writes = stores.writes.size();
  // Works run from 1 to 50, so 0 and 51 are the nearest numbers outside on either side.
  saved.saveWorkRecord(0, 0, false);
  saved.saveWorkRecord(51, 0, false);
  EXPECT_EQ(stores.writes.size(), writes);
}

// The mark is made from the stored code as text. After a miss the hint no longer shows: one miss
// gives ×1 with or without it.
TEST(WorkRecordMark, CleanWithAHintOrTheMisses) {
  const struct {
    int misses;
    bool hinted;
    const char* mark;
  } cases[] = {{0, false, "◎"}, {0, true, "○"}, {1, false, "×1"}, {1, true, "×1"}, {12, false, "×12"}};
  for (const auto& c : cases)
    EXPECT_EQ(VU::workRecordMark(std::to_string(VU::workRecordCode(c.misses, c.hinted))), c.mark)
        << c.misses << " " << c.hinted;
  EXPECT_EQ(VU::workRecordMark("x"), "") << "a damaged record shows nothing";
}

#pragma once
// The built-in content: seven constant tables, fifty entries each, entry of a
// work at index workId - 1. Generated from content/works/ (see content/README.md).

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// A work record, fields by index: 0 title, 1 position CSV, 2 answer text,
// 3 progressCnt, 4 level, 5 arrayFlg (optional; absent means not set).
struct WorkRecord {
  std::string title;
  std::string position;
  std::string answer;
  int progressCnt = 0;
  int level = 0;
  std::optional<int> arrayFlg;
};

class WorkData {
 public:
  static constexpr int kWorkCnt = 50;
  using PerWork = std::vector<std::string>;

  static const std::array<WorkRecord, kWorkCnt> work;
  static const std::array<PerWork, kWorkCnt> descriptionCsv;
  static const std::array<PerWork, kWorkCnt> descriptionData;
  static const std::array<PerWork, kWorkCnt> descriptionSelection;
  static const std::array<PerWork, kWorkCnt> missAnswerCsv;  // two slots
  static const std::array<PerWork, kWorkCnt> missArrowCsv;   // two slots
  static const std::array<PerWork, kWorkCnt> missHintCsv;    // two slots
};

}  // namespace velmora

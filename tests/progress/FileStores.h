#pragma once
// A file-backed store for tests: one file per store in a folder, one
// "property<TAB>value" line per property, rewritten through a temporary file
// and a rename on every write. A new object on the same folder is a restart.

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "rt/Services.h"

namespace testutil {

class FileStores : public rt::LocalStores {
 public:
  explicit FileStores(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
  }

  std::optional<std::string> read(const std::string& store, const std::string& property) override {
    auto all = load(store);
    auto it = all.find(property);
    if (it == all.end()) return std::nullopt;
    return it->second;
  }

  void write(const std::string& store, const std::string& property, const std::string& value) override {
    auto all = load(store);
    all[property] = value;
    auto tmp = file(store).string() + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      for (auto& [k, v] : all) out << k << '\t' << v << '\n';
      out.flush();
    }
    std::filesystem::rename(tmp, file(store));
  }

  std::filesystem::path file(const std::string& store) const { return folder_ / store; }
  const std::filesystem::path& folder() const { return folder_; }

  // Writes raw file content, as a hand edit or a damaged file would leave it.
  void overwrite(const std::string& store, const std::string& content) {
    std::ofstream out(file(store), std::ios::binary | std::ios::trunc);
    out << content;
  }

 private:
  std::filesystem::path folder_;

  std::map<std::string, std::string> load(const std::string& store) const {
    std::map<std::string, std::string> all;
    std::ifstream in(file(store), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      auto tab = line.find('\t');
      if (tab == std::string::npos) continue;
      all[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return all;
  }
};

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ =
        std::filesystem::temp_directory_path() / ("velmora-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testutil

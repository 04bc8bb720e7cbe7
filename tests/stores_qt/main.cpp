// The tests, or with "--writer <folder>" the child that the crash test kills.
#include <gtest/gtest.h>

#include <cstring>

int runWriter(const char* folder);

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--writer") == 0) return runWriter(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

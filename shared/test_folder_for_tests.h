// For tests that work on the system's own files: a fresh folder of their own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

/// An empty folder in the system's temporary folder, named `prefix` and the
/// running test's name; whatever an earlier run left there is removed first.
inline std::filesystem::path fresh_test_folder(std::string_view prefix) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / (std::string(prefix) + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

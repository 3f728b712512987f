#pragma once
// What the parser keeps about one environment (or implicit table) while it reads it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MTEnvProperties {
  explicit MTEnvProperties(std::optional<std::u16string> name) : envName(std::move(name)) {}

  bool ended = false;                    // the matching "\end" has been read
  std::optional<std::u16string> envName;  // absent for an implicit table
  std::optional<std::u16string> argument;  // such as the column specification of "array"
  std::int64_t numRows = 0;              // index of the row being read
  std::vector<std::int64_t> hLines;      // entry r: "\hline" commands read before row r
};

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Learning/RecordJSON.hpp"

namespace zelvora {

// The password rules the account service publishes: a band of allowed lengths and two strength
// thresholds, always normalised (8 ≤ min ≤ 128, 64 ≤ max ≤ 1024, min ≤ max; a threshold is 0 for
// "off" or lies within the band). Lengths count UTF-16 code units.
class NativeAccountPasswordPolicy {
public:
  struct Requirement {
    std::string id;
    std::string label;
    friend bool operator==(const Requirement&, const Requirement&) = default;
  };

  struct Assessment {
    bool valid = false;
    // 0 (empty) to 5 (very strong).
    int level = 0;
    std::string label;
    // Requirement id → whether it holds.
    std::map<std::string, bool> rules;
    friend bool operator==(const Assessment&, const Assessment&) = default;
  };

  static constexpr auto errorMessage = "Password does not meet the signup requirements.";

  // Absent values are those the service did not give; out-of-band values fall back.
  NativeAccountPasswordPolicy(std::optional<std::int64_t> passwordMinLength = std::nullopt,
                              std::optional<std::int64_t> passwordMaxLength = std::nullopt,
                              std::optional<std::int64_t> passwordStrongLength = std::nullopt,
                              std::optional<std::int64_t> passwordVeryStrongLength = std::nullopt);

  // The four members are optional; a present one that is not a JSON integer fails the read.
  static NativeAccountPasswordPolicy readJSON(const RecordJSON::ObjectReader& reader);

  std::int64_t minLength() const { return minLength_; }
  std::int64_t maxLength() const { return maxLength_; }
  std::int64_t strongLength() const { return strongLength_; }
  std::int64_t veryStrongLength() const { return veryStrongLength_; }

  // The six requirements in the order they are shown.
  std::vector<Requirement> requirements() const;
  // Grades a password given as UTF-8.
  Assessment evaluate(const std::string& password) const;

  friend bool operator==(const NativeAccountPasswordPolicy&, const NativeAccountPasswordPolicy&) = default;

private:
  std::int64_t minLength_;
  std::int64_t maxLength_;
  std::int64_t strongLength_;
  std::int64_t veryStrongLength_;
};

} // namespace zelvora

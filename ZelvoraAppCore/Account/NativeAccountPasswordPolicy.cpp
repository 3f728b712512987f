/*
 * Turns the published numbers into a consistent policy once, in the constructor, and grades
 * passwords against it. The order there matters: the length band is settled first, the strong
 * threshold is fitted into it, and the very strong threshold is fitted above that. Grading then
 * relies on those results without checking them again.
 */
#include "Account/NativeAccountPasswordPolicy.hpp"

#include <algorithm>

#include <QList>
#include <QString>

namespace zelvora {

namespace {

constexpr std::int64_t defaultMinLength = 10;
constexpr std::int64_t defaultMaxLength = 128;
constexpr std::int64_t defaultStrongLength = 14;
constexpr std::int64_t defaultVeryStrongLength = 18;
constexpr std::int64_t thresholdCeiling = 1024;

bool within(std::int64_t value, std::int64_t low, std::int64_t high) { return low <= value && value <= high; }

bool isASCIILetterOrDigit(char32_t scalar) {
  return (scalar >= U'A' && scalar <= U'Z') || (scalar >= U'a' && scalar <= U'z') || (scalar >= U'0' && scalar <= U'9');
}

} // namespace

NativeAccountPasswordPolicy::NativeAccountPasswordPolicy(std::optional<std::int64_t> passwordMinLength,
                                                         std::optional<std::int64_t> passwordMaxLength,
                                                         std::optional<std::int64_t> passwordStrongLength,
                                                         std::optional<std::int64_t> passwordVeryStrongLength) {
  // Each limit falls back by itself: a minimum of 7 or 129 becomes 10 and leaves the maximum
  // alone.
  minLength_ = passwordMinLength && within(*passwordMinLength, 8, 128) ? *passwordMinLength : defaultMinLength;
  const bool tookMax = passwordMaxLength && within(*passwordMaxLength, 64, 1024);
  maxLength_ = tookMax ? *passwordMaxLength : defaultMaxLength;
  // Only an accepted maximum can lie below the minimum, as the default of 128 is also the highest
  // minimum. Given 100 and 64, both are dropped for 10 and 128.
  if (tookMax && minLength_ > maxLength_) {
    minLength_ = defaultMinLength;
    maxLength_ = defaultMaxLength;
  }

  std::int64_t strong = defaultStrongLength;
  if (passwordStrongLength && within(*passwordStrongLength, 0, thresholdCeiling)) strong = *passwordStrongLength;
  // Applies to the default too: with a minimum of 16 and no strong length given, 14 lies below the
  // band and the threshold is switched off.
  if (strong != 0 && !within(strong, minLength_, maxLength_)) strong = 0;
  strongLength_ = strong;

  // Very strong must not start below strong, or below the minimum when strong is off.
  const std::int64_t floor = strongLength_ != 0 ? strongLength_ : minLength_;
  if (passwordVeryStrongLength && within(*passwordVeryStrongLength, 0, thresholdCeiling)) {
    const std::int64_t given = *passwordVeryStrongLength;
    // A given value that does not fit switches the threshold off instead of bringing back the
    // default: with strong at 14, a given 12 becomes 0.
    veryStrongLength_ = given == 0 || within(given, floor, maxLength_) ? given : 0;
  } else {
    // The upper end needs no test, since maxLength_ is at least 64. With strong at 20, the default
    // 18 would lie below it and is dropped.
    veryStrongLength_ = floor <= defaultVeryStrongLength ? defaultVeryStrongLength : 0;
  }
}

NativeAccountPasswordPolicy NativeAccountPasswordPolicy::readJSON(const RecordJSON::ObjectReader& reader) {
  // Read into locals because C++ does not fix the order in which arguments are evaluated; this way
  // the members are read in the written order.
  const auto minimum = reader.optional<std::int64_t>("passwordMinLength");
  const auto maximum = reader.optional<std::int64_t>("passwordMaxLength");
  const auto strong = reader.optional<std::int64_t>("passwordStrongLength");
  const auto veryStrong = reader.optional<std::int64_t>("passwordVeryStrongLength");
  return NativeAccountPasswordPolicy(minimum, maximum, strong, veryStrong);
}

std::vector<NativeAccountPasswordPolicy::Requirement> NativeAccountPasswordPolicy::requirements() const {
  // The ids must match the keys that evaluate() fills in, as they link a label to its result.
  return {
      {"length", std::to_string(minLength_) + "\u2013" + std::to_string(maxLength_) + " characters"},
      {"uppercase", "At least one uppercase letter"},
      {"number", "At least one number"},
      {"symbol", "At least one symbol (spaces do not count)"},
      {"allowedCharacters", "Only standard characters, \u00A3, and \u20AC"},
      {"spacing", "No leading, trailing, or consecutive spaces"},
  };
}

NativeAccountPasswordPolicy::Assessment NativeAccountPasswordPolicy::evaluate(const std::string& password) const {
  const QString text = QString::fromStdString(password);
  // Counts UTF-16 units, whereas the character rules below look at whole code points: an emoji
  // outside the basic plane adds 2 here but is one scalar.
  const auto length = static_cast<std::int64_t>(text.size());
  const QList<uint> scalars = text.toUcs4();
  const auto any = [&](auto predicate) { return std::ranges::any_of(scalars, predicate); };

  std::map<std::string, bool> rules;
  rules["length"] = within(length, minLength_, maxLength_);
  rules["uppercase"] = any([](char32_t s) { return s >= U'A' && s <= U'Z'; });
  rules["number"] = any([](char32_t s) { return s >= U'0' && s <= U'9'; });
  // The pound and euro signs count as symbols. So does "é", though allowedCharacters then rejects
  // it.
  rules["symbol"] = any([](char32_t s) { return !isASCIILetterOrDigit(s) && s != U' '; });
  rules["allowedCharacters"] = std::ranges::all_of(
      scalars, [](char32_t s) { return (s >= 0x20 && s <= 0x7E) || s == 0xA3 || s == 0x20AC; });
  // An empty password passes this rule and allowedCharacters; it is the length rule that fails it.
  rules["spacing"] = !text.startsWith(u' ') && !text.endsWith(u' ') && !text.contains(u"  ");

  Assessment assessment;
  assessment.valid = std::ranges::all_of(rules, [](const auto& rule) { return rule.second; });
  if (!assessment.valid) {
    // With the default limits "abc" gets 1, and "abcdefghijk", long enough but without an
    // uppercase letter, gets 2. Too long a password also gets 2.
    assessment.level = password.empty() ? 0 : length < minLength_ ? 1 : 2;
  } else {
    // A threshold of 0 means off and has to be excluded first, as any length would reach it. By
    // default a valid password of 12 units gets 3, one of 14 gets 4 and one of 18 gets 5.
    assessment.level = strongLength_ >= 1 && length >= strongLength_ ? 4 : 3;
    if (veryStrongLength_ >= 1 && length >= veryStrongLength_) assessment.level = 5;
  }
  static constexpr const char* labels[] = {"", "Weak", "Fair", "Good", "Strong", "Very strong"};
  assessment.label = labels[assessment.level];
  assessment.rules = std::move(rules);
  return assessment;
}

} // namespace zelvora

#pragma once
// JSON values of the performance report: numbers written in full precision (reading back to the
// same double), integers as integers. A number that is not finite cannot be written and throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Chain/ChainValue.hpp"

namespace NativePerformanceJSON {

// Throws std::invalid_argument for a number that is not finite.
ChainValue number(double value);
ChainValue integer(std::int64_t value);
ChainValue text(std::string value);

// Readers of a member of an object; a missing member or one of another kind throws
// std::invalid_argument. The optional readers answer nothing for a missing member.
const ChainObject& object(const ChainValue& value);
double numberMember(const ChainObject& object, std::string_view key);
std::optional<double> optionalNumberMember(const ChainObject& object, std::string_view key);
std::int64_t integerMember(const ChainObject& object, std::string_view key);
bool booleanMember(const ChainObject& object, std::string_view key);
std::string textMember(const ChainObject& object, std::string_view key);
const ChainValue::Array& arrayMember(const ChainObject& object, std::string_view key);
const ChainValue& member(const ChainObject& object, std::string_view key);

}  // namespace NativePerformanceJSON

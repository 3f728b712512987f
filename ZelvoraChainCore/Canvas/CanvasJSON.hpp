#pragma once
// The JSON form of the canvas geometry records. Writing keeps the order in which members are
// added (the records' field order) and leaves absent optionals out; reading is strict about
// required members and their kinds and reads a missing or null optional as absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Chain/ChainPoint.hpp"
#include "Chain/ChainValue.hpp"

namespace CanvasJSON {

// Appends compact JSON text. A number that is not finite throws ChainGraphError
// "Invalid JSON number.".
void writeNumber(std::string& out, double value);
void writeString(std::string& out, std::string_view text);
void writePoint(std::string& out, const ChainPoint& point);
void writeBounds(std::string& out, const ChainBounds& bounds);
void writeNumbers(std::string& out, const std::vector<double>& values);
void writePolygons(std::string& out, const std::vector<std::vector<ChainPoint>>& polygons);

// One object written member by member: `key` writes the separator and the key, the caller then
// appends the value.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  std::string& key(std::string_view name);
  void number(std::string_view name, double value) { writeNumber(key(name), value); }
  void integer(std::string_view name, std::int64_t value) { key(name) += std::to_string(value); }
  void string(std::string_view name, std::string_view text) { writeString(key(name), text); }
  void boolean(std::string_view name, bool value) { key(name) += value ? "true" : "false"; }
  void close() { out_ += '}'; }

 private:
  std::string& out_;
  bool first_ = true;
};

// The members of one object being decoded; every failure throws ChainJSONDecodingError naming
// the record and the member.
class ObjectReader {
 public:
  ObjectReader(const ChainValue& value, std::string_view record);

  const ChainValue& value(std::string_view name) const;
  // Absent when the member is missing or null.
  const ChainValue* optionalValue(std::string_view name) const;

  double number(std::string_view name) const;
  std::optional<double> optionalNumber(std::string_view name) const;
  std::int64_t integer(std::string_view name) const;
  std::optional<std::int64_t> optionalInteger(std::string_view name) const;
  std::string string(std::string_view name) const;
  std::optional<std::string> optionalString(std::string_view name) const;
  bool boolean(std::string_view name) const;
  std::optional<bool> optionalBoolean(std::string_view name) const;
  const ChainValue::Array& array(std::string_view name) const;
  const ChainValue::Array* optionalArray(std::string_view name) const;

  [[noreturn]] void fail(std::string_view name) const;

 private:
  const ChainObject* members_;
  std::string record_;
};

// Plain values standing alone (array elements); `record` names the place in errors.
double number(const ChainValue& value, std::string_view record);
ChainPoint point(const ChainValue& value, std::string_view record);
ChainBounds bounds(const ChainValue& value, std::string_view record);
std::vector<double> numbers(const ChainValue::Array& values, std::string_view record);
std::vector<ChainPoint> points(const ChainValue& value, std::string_view record);
std::vector<std::vector<ChainPoint>> polygons(const ChainValue::Array& values, std::string_view record);

}  // namespace CanvasJSON

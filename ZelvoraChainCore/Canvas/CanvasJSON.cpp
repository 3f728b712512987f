/*
 * Turns canvas geometry into JSON text and decoded JSON values back into geometry. The write
 * functions append to one caller-owned string, with ObjectWriter placing braces, commas and keys
 * around them. Reading goes through ObjectReader, whose typed getters share one lookup and one
 * failure path, and the free functions for points, bounds and lists are built on it.
 */
#include "Canvas/CanvasJSON.hpp"

#include <cmath>

namespace CanvasJSON {

// The check runs before anything is appended here, but text written earlier, such as the member's
// key, stays in out when this throws. A caller that catches the error holds an incomplete
// document.
void writeNumber(std::string& out, double value) {
  if (!std::isfinite(value)) throw ChainGraphError("Invalid JSON number.");
  out += ChainValue::numberText(value);
}

// Member names pass through here as well as values, so both are written by the same string writer.
void writeString(std::string& out, std::string_view text) {
  ChainJSONWriter writer(true);
  ChainValue::string(std::string(text)).writeJSON(writer);
  out += writer.bytes;
}

void writePoint(std::string& out, const ChainPoint& point) {
  ObjectWriter object(out);
  object.number("x", point.x);
  object.number("y", point.y);
  object.close();
}

void writeBounds(std::string& out, const ChainBounds& bounds) {
  ObjectWriter object(out);
  object.number("minX", bounds.minX);
  object.number("minY", bounds.minY);
  object.number("maxX", bounds.maxX);
  object.number("maxY", bounds.maxY);
  object.close();
}

void writeNumbers(std::string& out, const std::vector<double>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    writeNumber(out, values[i]);
  }
  out += ']';
}

// No polygons give [], while one polygon without points gives [[]].
void writePolygons(std::string& out, const std::vector<std::vector<ChainPoint>>& polygons) {
  out += '[';
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    if (i > 0) out += ',';
    out += '[';
    for (std::size_t j = 0; j < polygons[i].size(); ++j) {
      if (j > 0) out += ',';
      writePoint(out, polygons[i][j]);
    }
    out += ']';
  }
  out += ']';
}

// Returns the output string so that the caller can append the value straight after the colon.
// Exactly one value must follow each key, and close must be called at the end, since no destructor
// adds the brace.
std::string& ObjectWriter::key(std::string_view name) {
  if (!first_) out_ += ',';
  first_ = false;
  writeString(out_, name);
  out_ += ':';
  return out_;
}

// The record name is copied, but the members are held by pointer, so the decoded value has to
// outlive the reader.
ObjectReader::ObjectReader(const ChainValue& value, std::string_view record)
    : members_(value.objectValue()), record_(record) {
  if (members_ == nullptr) throw ChainJSONDecodingError("The " + record_ + " is not a JSON object.");
}

// Being noreturn, this lets the getters dereference their result right after the check that calls
// it.
void ObjectReader::fail(std::string_view name) const {
  throw ChainJSONDecodingError("The " + record_ + " member \"" + std::string(name) + "\" is missing or invalid.");
}

const ChainValue& ObjectReader::value(std::string_view name) const {
  const ChainValue* found = members_->find(name);
  if (found == nullptr) fail(name);
  return *found;
}

// Merges a missing member and an explicit null into nullptr; the optional getters then fail only
// on a present value of the wrong kind.
const ChainValue* ObjectReader::optionalValue(std::string_view name) const {
  const ChainValue* found = members_->find(name);
  return found == nullptr || found->kind() == ChainValue::Kind::null ? nullptr : found;
}

namespace {

// The kind is tested first, so a string such as "12" is not taken as a number.
std::optional<double> readNumber(const ChainValue& value) {
  if (value.kind() != ChainValue::Kind::number) return std::nullopt;
  return value.doubleValue();
}

}  // namespace

// A null member is found by the lookup but is not of number kind, so it fails here instead of
// counting as absent.
double ObjectReader::number(std::string_view name) const {
  const auto x = readNumber(value(name));
  if (!x) fail(name);
  return *x;
}

std::optional<double> ObjectReader::optionalNumber(std::string_view name) const {
  const ChainValue* found = optionalValue(name);
  if (found == nullptr) return std::nullopt;
  const auto x = readNumber(*found);
  if (!x) fail(name);
  return x;
}

// The member fails when intValue yields nothing, even if it is a JSON number.
std::int64_t ObjectReader::integer(std::string_view name) const {
  const auto n = value(name).intValue();
  if (!n) fail(name);
  return *n;
}

std::optional<std::int64_t> ObjectReader::optionalInteger(std::string_view name) const {
  const ChainValue* found = optionalValue(name);
  if (found == nullptr) return std::nullopt;
  const auto n = found->intValue();
  if (!n) fail(name);
  return n;
}

std::string ObjectReader::string(std::string_view name) const {
  const std::string* text = value(name).stringValue();
  if (text == nullptr) fail(name);
  return *text;
}

std::optional<std::string> ObjectReader::optionalString(std::string_view name) const {
  const ChainValue* found = optionalValue(name);
  if (found == nullptr) return std::nullopt;
  if (found->stringValue() == nullptr) fail(name);
  return *found->stringValue();
}

bool ObjectReader::boolean(std::string_view name) const {
  const auto flag = value(name).boolValue();
  if (!flag) fail(name);
  return *flag;
}

std::optional<bool> ObjectReader::optionalBoolean(std::string_view name) const {
  const ChainValue* found = optionalValue(name);
  if (found == nullptr) return std::nullopt;
  const auto flag = found->boolValue();
  if (!flag) fail(name);
  return flag;
}

const ChainValue::Array& ObjectReader::array(std::string_view name) const {
  const ChainValue::Array* elements = value(name).arrayValue();
  if (elements == nullptr) fail(name);
  return *elements;
}

// nullptr means the member is absent; a present but empty list still gives a pointer, so callers
// can tell the two apart.
const ChainValue::Array* ObjectReader::optionalArray(std::string_view name) const {
  const ChainValue* found = optionalValue(name);
  if (found == nullptr) return nullptr;
  if (found->arrayValue() == nullptr) fail(name);
  return found->arrayValue();
}

double number(const ChainValue& value, std::string_view record) {
  const auto x = readNumber(value);
  if (!x) throw ChainJSONDecodingError("The " + std::string(record) + " holds a value that is not a number.");
  return *x;
}

ChainPoint point(const ChainValue& value, std::string_view record) {
  const ObjectReader members(value, record);
  // Braced initialisers run left to right, so a point lacking both members is reported for x.
  return {members.number("x"), members.number("y")};
}

ChainBounds bounds(const ChainValue& value, std::string_view record) {
  const ObjectReader members(value, record);
  return {members.number("minX"), members.number("minY"), members.number("maxX"), members.number("maxY")};
}

std::vector<double> numbers(const ChainValue::Array& values, std::string_view record) {
  std::vector<double> result;
  for (const ChainValue& v : values) result.push_back(number(v, record));
  return result;
}

// The same record name is handed down to every element, so an error names the list's place but not
// the index of the bad point.
std::vector<ChainPoint> points(const ChainValue& value, std::string_view record) {
  const ChainValue::Array* elements = value.arrayValue();
  if (elements == nullptr) throw ChainJSONDecodingError("The " + std::string(record) + " is not a list of points.");
  std::vector<ChainPoint> result;
  for (const ChainValue& p : *elements) result.push_back(point(p, record));
  return result;
}

std::vector<std::vector<ChainPoint>> polygons(const ChainValue::Array& values, std::string_view record) {
  std::vector<std::vector<ChainPoint>> result;
  for (const ChainValue& polygon : values) result.push_back(points(polygon, record));
  return result;
}

}  // namespace CanvasJSON

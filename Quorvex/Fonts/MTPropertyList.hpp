#pragma once
// A property-list value as the engine's MATH tables are stored: strings, integers, reals,
// booleans, arrays and dictionaries, read from the XML form.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class MTPropertyList {
 public:
  using Array = std::vector<MTPropertyList>;
  using Dictionary = std::map<std::string, MTPropertyList>;

  MTPropertyList() = default;
  template <class T>
  MTPropertyList(T value) : value_(std::move(value)) {}  // NOLINT: a property list converts from its values

  // The file's top-level value; absent when the file is missing or not a well-formed XML
  // property list.
  static std::optional<MTPropertyList> read(const std::filesystem::path& path);
  static std::optional<MTPropertyList> parse(std::string_view xml);

  const std::string* string() const { return std::get_if<std::string>(&value_); }
  const Array* array() const { return std::get_if<Array>(&value_); }
  const Dictionary* dictionary() const { return std::get_if<Dictionary>(&value_); }
  Dictionary* dictionary() { return std::get_if<Dictionary>(&value_); }
  // The member of a dictionary, or null.
  const MTPropertyList* member(const std::string& key) const;
  // Numbers (and booleans) as an integer, truncating reals; absent for other values.
  std::optional<std::int64_t> integerValue() const;
  // Numbers (and booleans) as a double; absent for other values.
  std::optional<double> doubleValue() const;
  // True only for the boolean true.
  bool isTrue() const;

 private:
  std::variant<std::monostate, std::string, std::int64_t, double, bool, Array, Dictionary> value_;
};

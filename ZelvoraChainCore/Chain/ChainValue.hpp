#pragma once
// The JSON value of the chain model. A number keeps the exact literal text it was read with
// (1.50, 1E5 and -0 stay as they are), so a value read and written again is unchanged digit for
// digit. Texts compare under Unicode canonical equivalence; object keys that are canonically
// equivalent are one key. Writing is compact with keys in ascending order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Chain/ChainGraphError.hpp"

class ChainValue;

// Members of a JSON object, kept ordered by the code points of each key's canonical (NFC) form.
class ChainObject {
 public:
  struct Member;

  ChainObject();
  ChainObject(const ChainObject&);
  ChainObject(ChainObject&&) noexcept;
  ChainObject& operator=(const ChainObject&);
  ChainObject& operator=(ChainObject&&) noexcept;
  ~ChainObject();

  // Inserts or replaces; a replaced member keeps the key text it was first stored with.
  void set(std::string key, ChainValue value);
  const ChainValue* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Removes the member and gives its value, or nothing when there is none.
  std::optional<ChainValue> take(std::string_view key);
  bool erase(std::string_view key);
  // Removes the member; gives its text when it was a string.
  std::optional<std::string> takeString(std::string_view key);

  std::size_t size() const;
  bool empty() const;
  // Members in ascending canonical key order.
  const std::vector<Member>& members() const { return members_; }

  friend bool operator==(const ChainObject& a, const ChainObject& b);

 private:
  std::vector<Member>::iterator lowerBound(const std::string& canonicalKey);
  std::vector<Member> members_;
};

class ChainJSONWriter {
 public:
  explicit ChainJSONWriter(bool escapesSlashes) : escapesSlashes(escapesSlashes) {}
  bool escapesSlashes;
  std::string bytes;
};

class ChainValue {
 public:
  enum class Kind { boolean, number, string, array, object, null };
  using Array = std::vector<ChainValue>;
  using Object = ChainObject;

  // Nesting deeper than this is refused by the reader with "Invalid JSON.".
  static constexpr int maxNestingDepth = 512;

  ChainValue() = default;  // null
  static ChainValue boolean(bool value);
  // Any text may be stored; the writer checks it.
  static ChainValue number(std::string literal);
  static ChainValue string(std::string text);
  static ChainValue array(Array elements);
  static ChainValue object(Object members);
  static ChainValue null() { return ChainValue(); }

  Kind kind() const { return static_cast<Kind>(storage_.index()); }

  std::optional<bool> boolValue() const;
  const std::string* numberLiteral() const;
  const std::string* stringValue() const;
  const Array* arrayValue() const;
  const Object* objectValue() const;
  // A number whose text is an optional sign and decimal digits that fit in 64 bits.
  std::optional<std::int64_t> intValue() const;
  // A number whose whole text converts with the C locale ("1e400" gives infinity).
  std::optional<double> doubleValue() const;

  // Reads the whole text. Throws ChainGraphError "Invalid JSON." or ChainJSONDecodingError for a
  // malformed string token.
  static ChainValue parse(std::string_view text);

  // Appends the compact form. A number literal that is not JSON throws "Invalid JSON.", one that is
  // JSON of another kind "Invalid JSON number."; bytes already appended stay.
  void writeJSON(ChainJSONWriter& writer) const;
  std::string jsonText(bool escapesSlashes) const;

  // The text the model writes for a coordinate or count: "0" for zeros, exact digits for
  // integral values below 1e21, else the shortest round-trip text (0.1, 1e-05, 1e+21).
  static std::string numberText(double x);

  // A preset parameter as text: "undefined" for a missing member, "null", "true"/"false", a number
  // through numberText (its literal when it does not read), a string unchanged, array elements
  // joined with "," (null as empty), "[object Object]".
  static std::string parameterText(const ChainValue* value);

  // The texts of the string members of an array, in order; members of other kinds are skipped.
  static std::vector<std::string> stringElements(const Array& elements);

  friend bool operator==(const ChainValue& a, const ChainValue& b);

 private:
  struct Number {
    std::string literal;
  };
  // Index order matches Kind.
  std::variant<bool, Number, std::string, Array, Object, std::monostate> storage_{std::monostate{}};
};

struct ChainObject::Member {
  std::string canonicalKey;  // NFC form, the order and identity of the key
  std::string key;           // as first stored
  ChainValue value;
};

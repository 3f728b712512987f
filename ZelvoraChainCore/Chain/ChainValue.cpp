/*
 * Holds JSON values in memory, reads them from text, compares them and writes them back with
 * number literals untouched. ChainValue::parse runs a recursive-descent Reader over the bytes;
 * string tokens are unescaped by decodeStringToken and object members go in through
 * ChainObject::set. writeJSON walks the resulting tree and appends to the writer's byte buffer.
 * ChainObject keeps its member list sorted by canonical key without duplicates, and lookup,
 * equality and output order all rest on that. Numbers become integers or doubles only on request,
 * from their stored text.
 */
#include "Chain/ChainValue.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Text/CLocaleNumber.hpp"
#include "Text/JSONGrammar.hpp"
#include "Text/UnicodeText.hpp"
#include "Text/Utf8.hpp"

// ---- ChainObject ----

ChainObject::ChainObject() = default;
// The special members are defaulted in this file because Member is still incomplete where the
// header declares ChainObject, and copying or destroying the vector needs the whole type.
ChainObject::ChainObject(const ChainObject&) = default;
ChainObject::ChainObject(ChainObject&&) noexcept = default;
ChainObject& ChainObject::operator=(const ChainObject&) = default;
ChainObject& ChainObject::operator=(ChainObject&&) noexcept = default;
ChainObject::~ChainObject() = default;

// Binary search, so members_ must be sorted and the argument must already be in NFC form. Strings
// compare by unsigned bytes, which for UTF-8 is the same as code point order.
std::vector<ChainObject::Member>::iterator ChainObject::lowerBound(const std::string& canonicalKey) {
  return std::lower_bound(members_.begin(), members_.end(), canonicalKey,
                          [](const Member& m, const std::string& k) { return m.canonicalKey < k; });
}

void ChainObject::set(std::string key, ChainValue value) {
  // Computed first, because key is moved from when a new member is inserted.
  std::string canonicalKey = UnicodeText::nfc(key);
  const auto at = lowerBound(canonicalKey);
  if (at != members_.end() && at->canonicalKey == canonicalKey) {
    // On a duplicate only the value changes: setting "é" as one code point and then as "e" plus a
    // combining accent leaves one member with the first spelling and the second value.
    at->value = std::move(value);
    return;
  }
  // Inserting at the lower bound keeps the list sorted. Later members shift, so pointers obtained
  // from find must not be kept across this call.
  members_.insert(at, Member{std::move(canonicalKey), std::move(key), std::move(value)});
}

// The result points into members_ and is valid only until the object is next changed.
const ChainValue* ChainObject::find(std::string_view key) const {
  const std::string canonicalKey = UnicodeText::nfc(key);
  // The cast only reaches the non-const lowerBound, which changes nothing itself.
  const auto at = const_cast<ChainObject*>(this)->lowerBound(canonicalKey);
  if (at == members_.end() || at->canonicalKey != canonicalKey) return nullptr;
  return &at->value;
}

std::optional<ChainValue> ChainObject::take(std::string_view key) {
  const std::string canonicalKey = UnicodeText::nfc(key);
  const auto at = lowerBound(canonicalKey);
  if (at == members_.end() || at->canonicalKey != canonicalKey) return std::nullopt;
  // Moved out before the erase, which destroys or overwrites this slot.
  ChainValue value = std::move(at->value);
  members_.erase(at);
  return value;
}

// The member is removed even when it is not a string, so an empty result can mean either a missing
// member or one of another kind.
std::optional<std::string> ChainObject::takeString(std::string_view key) {
  auto value = take(key);
  if (!value || value->stringValue() == nullptr) return std::nullopt;
  return *value->stringValue();
}

bool ChainObject::erase(std::string_view key) { return take(key).has_value(); }
std::size_t ChainObject::size() const { return members_.size(); }
bool ChainObject::empty() const { return members_.empty(); }

// Both lists are sorted and free of duplicates, so comparing position by position is enough. The
// order of insertion and the original key spelling play no part.
bool operator==(const ChainObject& a, const ChainObject& b) {
  if (a.members_.size() != b.members_.size()) return false;
  for (std::size_t i = 0; i < a.members_.size(); ++i) {
    if (a.members_[i].canonicalKey != b.members_[i].canonicalKey) return false;
    if (!(a.members_[i].value == b.members_[i].value)) return false;
  }
  return true;
}

// ---- construction and accessors ----

ChainValue ChainValue::boolean(bool value) {
  ChainValue v;
  v.storage_ = value;
  return v;
}
ChainValue ChainValue::number(std::string literal) {
  ChainValue v;
  // The wrapper makes the literal a separate variant alternative, so the number 12 and the string
  // "12" stay different kinds although both hold text.
  v.storage_ = Number{std::move(literal)};
  return v;
}
ChainValue ChainValue::string(std::string text) {
  ChainValue v;
  v.storage_ = std::move(text);
  return v;
}
ChainValue ChainValue::array(Array elements) {
  ChainValue v;
  v.storage_ = std::move(elements);
  return v;
}
ChainValue ChainValue::object(Object members) {
  ChainValue v;
  v.storage_ = std::move(members);
  return v;
}

std::optional<bool> ChainValue::boolValue() const {
  if (const bool* b = std::get_if<bool>(&storage_)) return *b;
  return std::nullopt;
}
const std::string* ChainValue::numberLiteral() const {
  const Number* n = std::get_if<Number>(&storage_);
  return n ? &n->literal : nullptr;
}
const std::string* ChainValue::stringValue() const { return std::get_if<std::string>(&storage_); }
const ChainValue::Array* ChainValue::arrayValue() const { return std::get_if<Array>(&storage_); }
const ChainValue::Object* ChainValue::objectValue() const { return std::get_if<Object>(&storage_); }

// Works on the text alone: "-0" gives 0 and "+5" gives 5, but "1.0" and "1e3" give nothing even
// though their values are whole.
std::optional<std::int64_t> ChainValue::intValue() const {
  const std::string* text = numberLiteral();
  if (text == nullptr || text->empty()) return std::nullopt;
  std::string_view digits = *text;
  const bool negative = digits[0] == '-';
  // std::from_chars does not accept a leading plus, so either sign is removed here and only the
  // minus is put back below.
  if (digits[0] == '+' || digits[0] == '-') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  // Read with the sign so that the smallest 64-bit integer fits.
  const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
  std::int64_t value = 0;
  const auto result = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
  // Digits beyond the 64-bit range end here, for example 9223372036854775808, one more than the
  // largest value.
  if (result.ec != std::errc() || result.ptr != signedDigits.data() + signedDigits.size()) return std::nullopt;
  return value;
}

std::optional<double> ChainValue::doubleValue() const {
  const std::string* text = numberLiteral();
  if (text == nullptr) return std::nullopt;
  return CLocaleNumber::parseDouble(*text);
}

bool operator==(const ChainValue& a, const ChainValue& b) {
  // With equal indexes established, the std::get calls below cannot throw.
  if (a.storage_.index() != b.storage_.index()) return false;
  switch (a.kind()) {
    case ChainValue::Kind::boolean: return std::get<bool>(a.storage_) == std::get<bool>(b.storage_);
    case ChainValue::Kind::number:
      // Numbers are equal by text, not by amount: 1.0 and 1.00 differ, as do 1E5 and 100000.
      return UnicodeText::canonicallyEqual(std::get<ChainValue::Number>(a.storage_).literal,
                                           std::get<ChainValue::Number>(b.storage_).literal);
    case ChainValue::Kind::string:
      return UnicodeText::canonicallyEqual(std::get<std::string>(a.storage_), std::get<std::string>(b.storage_));
    case ChainValue::Kind::array: return std::get<ChainValue::Array>(a.storage_) == std::get<ChainValue::Array>(b.storage_);
    case ChainValue::Kind::object: return std::get<ChainObject>(a.storage_) == std::get<ChainObject>(b.storage_);
    case ChainValue::Kind::null: return true;
  }
  return false;
}

// ---- reading ----

namespace {

[[noreturn]] void invalidJSON() { throw ChainGraphError("Invalid JSON."); }

using JSONGrammar::isWhitespace;

// Faults inside a string token have their own exception type and name the reason; faults of
// structure go through invalidJSON.
[[noreturn]] void badString(const char* why) { throw ChainJSONDecodingError(std::string("Invalid JSON string: ") + why + "."); }

// Decodes one whole string token (both quotes included) by RFC 8259.
std::string decodeStringToken(std::string_view token) {
  std::string out;
  out.reserve(token.size());
  // The token must have both quotes, so at least two bytes; readString passes nothing shorter.
  const std::string_view body = token.substr(1, token.size() - 2);
  // Reads four hex digits at i and leaves i after them. Callers keep i within the body length, so
  // the subtraction below cannot wrap.
  const auto readUnit = [&](std::size_t& i) -> unsigned {
    if (body.size() - i < 4) badString("short \\u escape");
    unsigned unit = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = JSONGrammar::hexDigitValue(static_cast<unsigned char>(body[i++]));
      if (h < 0) badString("bad \\u escape");
      unit = unit * 16 + static_cast<unsigned>(h);
    }
    return unit;
  };
  for (std::size_t i = 0; i < body.size();) {
    const unsigned char c = static_cast<unsigned char>(body[i]);
    // Only bytes below 0x20 are refused; those of multi-byte characters are copied one at a time.
    if (c < 0x20) badString("unescaped control character");
    if (c != '\\') {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if (i + 1 >= body.size()) badString("bad escape");
    const char e = body[i + 1];
    i += 2;
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        const unsigned unit = readUnit(i);
        // A low surrogate may only follow a high one, so meeting it first is an error.
        if (unit >= 0xDC00 && unit <= 0xDFFF) badString("unpaired surrogate");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          if (i + 1 >= body.size() || body[i] != '\\' || body[i + 1] != 'u') badString("unpaired surrogate");
          i += 2;
          const unsigned low = readUnit(i);
          if (low < 0xDC00 || low > 0xDFFF) badString("unpaired surrogate");
          Utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
          Utf8::append(out, unit);
        }
        break;
      }
      default: badString("bad escape");
    }
  }
  return out;
}

// The methods share the cursor index_: each value reader starts at the first byte of its token and
// leaves the cursor just after the last one. The bytes are only viewed, so the text must outlive
// the reader.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t index() const { return index_; }
  bool atEnd() const { return index_ >= bytes_.size(); }

  void skipWhitespace() {
    while (!atEnd() && isWhitespace(peek())) ++index_;
  }

  // depth is the number of containers around the value. The outermost array or object is entered
  // with 1, so 512 nested levels are read and the 513th is refused, which bounds the recursion.
  ChainValue readValue(int depth) {
    skipWhitespace();
    if (atEnd()) invalidJSON();
    switch (peek()) {
      case '"': return ChainValue::string(readString());
      case '[': return readArray(depth + 1);
      case '{': return readObject(depth + 1);
      case 't': return readWord("true", ChainValue::boolean(true));
      case 'f': return readWord("false", ChainValue::boolean(false));
      case 'n': return readWord("null", ChainValue::null());
      default: return readNumber();
    }
  }

 private:
  // Needs a byte at the cursor; callers check atEnd first.
  unsigned char peek() const { return static_cast<unsigned char>(bytes_[index_]); }

  ChainValue readWord(std::string_view word, ChainValue value) {
    // Near the end of the text substr gives a shorter piece, which compares unequal, so "tru" is
    // refused.
    if (bytes_.substr(index_, word.size()) != word) invalidJSON();
    index_ += word.size();
    return value;
  }

  ChainValue readArray(int depth) {
    if (depth > ChainValue::maxNestingDepth) invalidJSON();
    ++index_;
    ChainValue::Array elements;
    skipWhitespace();
    // The empty array is settled before the loop. After a comma a value is therefore required, and
    // "[1,]" fails because "]" cannot start one.
    if (!atEnd() && peek() == ']') {
      ++index_;
      return ChainValue::array(std::move(elements));
    }
    while (true) {
      elements.push_back(readValue(depth));
      skipWhitespace();
      if (atEnd()) invalidJSON();
      if (peek() == ',') {
        ++index_;
      } else if (peek() == ']') {
        ++index_;
        return ChainValue::array(std::move(elements));
      } else {
        invalidJSON();
      }
    }
  }

  ChainValue readObject(int depth) {
    if (depth > ChainValue::maxNestingDepth) invalidJSON();
    ++index_;
    ChainObject members;
    skipWhitespace();
    if (!atEnd() && peek() == '}') {
      ++index_;
      return ChainValue::object(std::move(members));
    }
    while (true) {
      skipWhitespace();
      // This also refuses a trailing comma, since "}" is not a quote.
      if (atEnd() || peek() != '"') invalidJSON();
      std::string key = readString();
      skipWhitespace();
      if (atEnd() || peek() != ':') invalidJSON();
      ++index_;
      // A repeated key replaces the earlier value: {"a":1,"a":2} yields 2 for "a".
      members.set(std::move(key), readValue(depth));
      skipWhitespace();
      if (atEnd()) invalidJSON();
      if (peek() == ',') {
        ++index_;
      } else if (peek() == '}') {
        ++index_;
        return ChainValue::object(std::move(members));
      } else {
        invalidJSON();
      }
    }
  }

  // Finds the closing quote first and decodes afterwards, so an unterminated string is reported as
  // invalid JSON even when it also holds a bad escape.
  std::string readString() {
    const std::size_t start = index_;
    std::size_t i = index_ + 1;
    while (true) {
      if (i >= bytes_.size()) invalidJSON();
      const char c = bytes_[i];
      if (c == '\\') {
        // Skipping the escaped byte too keeps \" from ending the string. A backslash at the very
        // end moves i past the text, and the bound check then refuses it.
        i += 2;
      } else if (c == '"') {
        break;
      } else {
        ++i;
      }
    }
    index_ = i + 1;
    return decodeStringToken(bytes_.substr(start, index_ - start));
  }

  bool digit() const { return !atEnd() && peek() >= '0' && peek() <= '9'; }

  ChainValue readNumber() {
    const std::size_t start = index_;
    if (!atEnd() && peek() == '-') ++index_;
    if (!digit()) invalidJSON();
    // A leading zero stands alone: for "012" the literal is "0", and the remaining digits are
    // refused by whoever called.
    if (peek() == '0') {
      ++index_;
    } else {
      while (digit()) ++index_;
    }
    if (!atEnd() && peek() == '.') {
      ++index_;
      if (!digit()) invalidJSON();
      while (digit()) ++index_;
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
      ++index_;
      if (!atEnd() && (peek() == '+' || peek() == '-')) ++index_;
      if (!digit()) invalidJSON();
      while (digit()) ++index_;
    }
    // The slice is stored unconverted, which is how 1.50 keeps its last zero.
    return ChainValue::number(std::string(bytes_.substr(start, index_ - start)));
  }

  std::string_view bytes_;
  std::size_t index_ = 0;
};

// The number grammar, with optional JSON whitespace around the literal.
bool isWritableNumberLiteral(std::string_view t) {
  while (!t.empty() && isWhitespace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && isWhitespace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return JSONGrammar::isNumberLiteral(t);
}

// Lets writeEscaped copy plain text in one step. A slash counts here even when the writer leaves
// slashes alone; the slower path then emits it unchanged.
bool needsEscaping(std::string_view text) {
  for (char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == '"' || b == '\\' || b == '/') return true;
  }
  return false;
}

void writeEscaped(std::string& out, std::string_view text, bool escapesSlashes) {
  out += '"';
  if (!needsEscaping(text)) {
    out += text;
  } else {
    static constexpr char hex[] = "0123456789abcdef";
    for (char c : text) {
      const unsigned char b = static_cast<unsigned char>(c);
      switch (b) {
        case 0x08: out += "\\b"; break;
        case 0x09: out += "\\t"; break;
        case 0x0A: out += "\\n"; break;
        case 0x0C: out += "\\f"; break;
        case 0x0D: out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += escapesSlashes ? "\\/" : "/"; break;
        default:
          if (b < 0x20) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
          } else {
            out += c;
          }
      }
    }
  }
  out += '"';
}

}  // namespace

ChainValue ChainValue::parse(std::string_view text) {
  Reader reader(text);
  ChainValue value = reader.readValue(0);
  reader.skipWhitespace();
  // Only whitespace may follow the value, so "1 2" is refused.
  if (!reader.atEnd()) invalidJSON();
  return value;
}

// ---- writing ----

void ChainValue::writeJSON(ChainJSONWriter& writer) const {
  std::string& out = writer.bytes;
  switch (kind()) {
    case Kind::boolean: out += std::get<bool>(storage_) ? "true" : "false"; return;
    case Kind::null: out += "null"; return;
    case Kind::string: writeEscaped(out, std::get<std::string>(storage_), writer.escapesSlashes); return;
    case Kind::number: {
      const std::string& literal = std::get<Number>(storage_).literal;
      if (!isWritableNumberLiteral(literal)) {
        // The literal is read as JSON just to choose the error: "01" leaves a digit over and is
        // invalid JSON, while "true" reads as a boolean and gets the number message.
        Reader reader(literal);
        const ChainValue read = reader.readValue(0);
        reader.skipWhitespace();
        if (!reader.atEnd()) invalidJSON();
        if (read.kind() != Kind::number) throw ChainGraphError("Invalid JSON number.");
      }
      // Appended as stored, including any whitespace the check allowed around it.
      out += literal;
      return;
    }
    case Kind::array: {
      out += '[';
      bool first = true;
      for (const ChainValue& element : std::get<Array>(storage_)) {
        if (!first) out += ',';
        first = false;
        element.writeJSON(writer);
      }
      out += ']';
      return;
    }
    case Kind::object: {
      out += '{';
      bool first = true;
      // The list is already in canonical key order, so no sorting is needed; the text written is
      // the key as first stored.
      for (const ChainObject::Member& member : std::get<Object>(storage_).members()) {
        if (!first) out += ',';
        first = false;
        writeEscaped(out, member.key, writer.escapesSlashes);
        out += ':';
        member.value.writeJSON(writer);
      }
      out += '}';
      return;
    }
  }
}

std::string ChainValue::jsonText(bool escapesSlashes) const {
  ChainJSONWriter writer(escapesSlashes);
  writeJSON(writer);
  // bytes is a member rather than a local variable, so without std::move the return would copy it.
  return std::move(writer.bytes);
}

std::string ChainValue::numberText(double x) {
  // Also catches negative zero, which would otherwise print as "-0".
  if (x == 0) return "0";
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  char buffer[400];
  // Whole values below 1e21 are written in full, so 1e20 becomes a 1 and twenty zeros.
  if (std::fabs(x) < 1e21 && std::floor(x) == x) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 0);
    return std::string(buffer, r.ptr);
  }
  const double magnitude = std::fabs(x);
  // What arrives here has a fraction or is at least 1e21. Fractional doubles are all below 2^54,
  // so the upper limit sends just the huge whole values to the exponent form; the lower one keeps
  // 0.0001 plain and turns 0.00001 into 1e-05.
  const bool plain = magnitude >= 0.0001 && magnitude <= 18014398509481984.0;  // 2^54
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, x,
                               plain ? std::chars_format::fixed : std::chars_format::scientific);
  return std::string(buffer, r.ptr);
}

std::string ChainValue::parameterText(const ChainValue* value) {
  if (!value) return "undefined";
  switch (value->kind()) {
    case Kind::null: return "null";
    case Kind::boolean: return *value->boolValue() ? "true" : "false";
    case Kind::number: {
      const std::string& literal = *value->numberLiteral();
      // Going through a double normalises the spelling: 1.50 becomes "1.5" and 1E5 becomes
      // "100000".
      const auto read = CLocaleNumber::parseDouble(literal);
      return read ? numberText(*read) : literal;
    }
    case Kind::string: return *value->stringValue();
    case Kind::object: return "[object Object]";
    case Kind::array: {
      std::string text;
      bool first = true;
      for (const ChainValue& element : *value->arrayValue()) {
        if (!first) text += ',';
        first = false;
        // Nested arrays flatten through the recursion, and a null still keeps its comma:
        // [1,[2,null],3] gives "1,2,,3".
        if (element.kind() != Kind::null) text += parameterText(&element);
      }
      return text;
    }
  }
  return "undefined";
}

std::vector<std::string> ChainValue::stringElements(const Array& elements) {
  std::vector<std::string> texts;
  // Skipping means positions in the result need not match those in the array: ["a",1,"b"] gives
  // "a" and "b".
  for (const ChainValue& element : elements)
    if (const std::string* text = element.stringValue()) texts.push_back(*text);
  return texts;
}

/*
 * Parses one JSON document into a small tree and writes the tree back as compact text. Reader
 * works by recursive descent over a single cursor, and its output passes once through write.
 * Numbers are turned into their final text by numberText while they are read, so writing only
 * copies them. Strings are held as UTF-16 units, which lets half of a surrogate pair survive until
 * it is escaped again. Repeated keys are merged while reading, but the order of members is settled
 * only when an object is written.
 */
#include "Export/ChainJavaScriptJSON.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "Text/CLocaleNumber.hpp"
#include "Text/JSONGrammar.hpp"
#include "Text/Utf8.hpp"

namespace ChainJavaScriptJSON {

namespace {

using Units = std::u16string;

// Declared early because the two container aliases name it before it is complete; Value then holds
// them through pointers.
struct Value;
using Array = std::vector<Value>;
using Members = std::vector<std::pair<Units, Value>>;

// A number or one of true, false and null, already in its output text, so write copies it without
// quoting or checking.
struct Atom {
  std::string text;
};

// The alternatives are atom, string, array and object. The unique pointers make a Value move-only,
// which is why the reader moves values into their containers.
struct Value {
  std::variant<Atom, Units, std::unique_ptr<Array>, std::unique_ptr<Members>> storage;
};

using JSONGrammar::isWhitespace;

using Utf8::appendUTF16;

// Each read function starts on the first character of its construct and leaves index_ just past
// the last one. The reader keeps only a view, so the text must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // Whitespace may follow the value but nothing else may: "1 2" throws at the 2.
  Value document() {
    Value value = readValue(0);
    skipWhitespace();
    if (index_ != bytes_.size()) throw InvalidJSON();
    return value;
  }

 private:
  // Callers check atEnd first. The unsigned cast keeps bytes from 0x80 up from looking like
  // control characters in readString.
  unsigned char peek() const { return static_cast<unsigned char>(bytes_[index_]); }
  bool atEnd() const { return index_ >= bytes_.size(); }
  void skipWhitespace() {
    while (!atEnd() && isWhitespace(peek())) ++index_;
  }

  // depth is the number of arrays and objects already open. The 512th nested container is met at
  // depth 511 and accepted; the 513th is met at depth 512 and throws before any further recursion.
  Value readValue(int depth) {
    skipWhitespace();
    if (atEnd()) throw InvalidJSON();
    const unsigned char c = peek();
    if (c == '"') return Value{readString()};
    if (c == '[' || c == '{') {
      if (depth >= maxNestingDepth) throw InvalidJSON();
      return c == '[' ? readArray(depth + 1) : readObject(depth + 1);
    }
    return readToken();
  }

  Value readArray(int depth) {
    ++index_;
    auto elements = std::make_unique<Array>();
    // The empty array is handled before the loop because the loop demands a value first; in "[1,]"
    // the bracket after the comma is therefore read as an empty token, not as the end.
    skipWhitespace();
    if (!atEnd() && peek() == ']') {
      ++index_;
      return Value{std::move(elements)};
    }
    while (true) {
      elements->push_back(readValue(depth));
      skipWhitespace();
      if (atEnd()) throw InvalidJSON();
      if (peek() == ',') {
        ++index_;
      } else if (peek() == ']') {
        ++index_;
        return Value{std::move(elements)};
      } else {
        throw InvalidJSON();
      }
    }
  }

  Value readObject(int depth) {
    ++index_;
    auto members = std::make_unique<Members>();
    skipWhitespace();
    if (!atEnd() && peek() == '}') {
      ++index_;
      return Value{std::move(members)};
    }
    while (true) {
      skipWhitespace();
      if (atEnd() || peek() != '"') throw InvalidJSON();
      Units key = readString();
      skipWhitespace();
      if (atEnd() || peek() != ':') throw InvalidJSON();
      ++index_;
      Value value = readValue(depth);
      bool replaced = false;
      for (auto& member : *members) {
        if (member.first == key) {
          member.second = std::move(value);
          replaced = true;
          break;
        }
      }
      if (!replaced) members->emplace_back(std::move(key), std::move(value));
      skipWhitespace();
      if (atEnd()) throw InvalidJSON();
      if (peek() == ',') {
        ++index_;
      } else if (peek() == '}') {
        ++index_;
        return Value{std::move(members)};
      } else {
        throw InvalidJSON();
      }
    }
  }

  Units readString() {
    ++index_;
    Units units;
    std::size_t runStart = index_;
    // Copies the unescaped run up to index_, so it has to run before the cursor moves past a quote
    // or backslash.
    const auto flush = [&] { appendUTF16(units, bytes_.substr(runStart, index_ - runStart)); };
    while (true) {
      if (atEnd()) throw InvalidJSON();
      const unsigned char c = peek();
      if (c < 0x20) throw InvalidJSON();
      if (c == '"') {
        flush();
        ++index_;
        return units;
      }
      if (c != '\\') {
        ++index_;
        continue;
      }
      flush();
      ++index_;
      if (atEnd()) throw InvalidJSON();
      const unsigned char e = peek();
      ++index_;
      switch (e) {
        case '"': units.push_back(0x22); break;
        case '\\': units.push_back(0x5C); break;
        case '/': units.push_back(0x2F); break;
        case 'b': units.push_back(0x08); break;
        case 'f': units.push_back(0x0C); break;
        case 'n': units.push_back(0x0A); break;
        case 'r': units.push_back(0x0D); break;
        case 't': units.push_back(0x09); break;
        case 'u': {
          // Checked before the loop because peek does no bounds check of its own.
          if (bytes_.size() - index_ < 4) throw InvalidJSON();
          unsigned unit = 0;
          for (int k = 0; k < 4; ++k) {
            const int h = JSONGrammar::hexDigitValue(peek());
            if (h < 0) throw InvalidJSON();
            unit = unit * 16 + static_cast<unsigned>(h);
            ++index_;
          }
          units.push_back(static_cast<char16_t>(unit));
          break;
        }
        default: throw InvalidJSON();
      }
      runStart = index_;
    }
  }

  // Takes everything up to a delimiter and judges it whole, so "truex" is refused instead of being
  // read as true.
  Value readToken() {
    const std::size_t start = index_;
    while (!atEnd()) {
      const unsigned char c = peek();
      if (isWhitespace(c) || c == ',' || c == ']' || c == '}') break;
      ++index_;
    }
    const std::string_view token = bytes_.substr(start, index_ - start);
    if (token == "true" || token == "false" || token == "null") return Value{Atom{std::string(token)}};
    if (!JSONGrammar::isNumberLiteral(token)) throw InvalidJSON();
    const auto value = CLocaleNumber::parseDouble(token);
    if (!value) throw InvalidJSON();
    // Infinity has no JSON form, so 1e400 becomes null; 1.0 becomes 1 and -0 becomes 0.
    return Value{Atom{std::isinf(*value) ? std::string("null") : numberText(*value)}};
  }

  std::string_view bytes_;
  std::size_t index_ = 0;
};

// The key as an array index, when it is one (canonical decimal text of at most 4294967294).
std::optional<std::uint32_t> arrayIndex(const Units& key) {
  // Ten digits are enough for the largest index and keep the sum far inside 64 bits.
  if (key.empty() || key.size() > 10) return std::nullopt;
  // "0" is an index, but "01" is an ordinary name.
  if (key.size() > 1 && key[0] == u'0') return std::nullopt;
  std::uint64_t value = 0;
  for (char16_t c : key) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - u'0');
  }
  if (value > 4294967294ull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

void appendHexEscape(std::string& out, unsigned unit) {
  static constexpr char hex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
}

void writeQuoted(std::string& out, const Units& units) {
  out += '"';
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    switch (u) {
      case 0x08: out += "\\b"; continue;
      case 0x09: out += "\\t"; continue;
      case 0x0A: out += "\\n"; continue;
      case 0x0C: out += "\\f"; continue;
      case 0x0D: out += "\\r"; continue;
      case 0x22: out += "\\\""; continue;
      case 0x5C: out += "\\\\"; continue;
      default: break;
    }
    if (u < 0x20) {
      appendHexEscape(out, u);
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        // Joins a pair into one code point: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        Utf8::append(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
        ++i;
      } else {
        // UTF-8 cannot encode a lone surrogate, so it goes out as an escape.
        appendHexEscape(out, u);
      }
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      appendHexEscape(out, u);
    } else {
      Utf8::append(out, u);
    }
  }
  out += '"';
}

void write(std::string& out, const Value& value) {
  if (const auto* atom = std::get_if<Atom>(&value.storage)) {
    out += atom->text;
  } else if (const auto* units = std::get_if<Units>(&value.storage)) {
    writeQuoted(out, *units);
  } else if (const auto* array = std::get_if<std::unique_ptr<Array>>(&value.storage)) {
    out += '[';
    bool first = true;
    for (const Value& element : **array) {
      if (!first) out += ',';
      first = false;
      write(out, element);
    }
    out += ']';
  } else {
    const Members& members = *std::get<std::unique_ptr<Members>>(value.storage);
    // These point into members, which stays unchanged while it is being written.
    std::vector<std::pair<std::uint32_t, const std::pair<Units, Value>*>> indexed;
    std::vector<const std::pair<Units, Value>*> named;
    for (const auto& member : members) {
      if (const auto index = arrayIndex(member.first))
        indexed.emplace_back(*index, &member);
      else
        named.push_back(&member);
    }
    // No two indexes are equal, since equal keys were merged and each index has one spelling. Keys
    // "b", "10", "2" come out as "2", "10", "b".
    std::sort(indexed.begin(), indexed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const std::pair<Units, Value>*> ordered;
    for (const auto& entry : indexed) ordered.push_back(entry.second);
    ordered.insert(ordered.end(), named.begin(), named.end());
    out += '{';
    bool first = true;
    for (const auto* member : ordered) {
      if (!first) out += ',';
      first = false;
      writeQuoted(out, member->first);
      out += ':';
      write(out, member->second);
    }
    out += '}';
  }
}

}  // namespace

std::string normalize(std::string_view text) {
  const Value value = Reader(text).document();
  std::string out;
  write(out, value);
  return out;
}

std::string numberText(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  // True for negative zero as well, so no sign is written.
  if (x == 0) return "0";
  const CLocaleNumber::ShortestDecimal d = CLocaleNumber::shortestDecimal(x);
  const std::string& digits = d.digits;
  const int k = static_cast<int>(digits.size());
  // n is the place of the decimal point counted from the first digit: 123.45 has digits 12345 and
  // n = 3.
  const int n = d.exponent + 1;
  std::string text = x < 0 ? "-" : "";
  // 1e21 has n = 22 and 1e-7 has n = -6, so both take the exponent form; 0.000001 has n = -5 and
  // is written out.
  if (n > 21 || n < -5) {
    text += digits[0];
    if (k >= 2) text += "." + digits.substr(1);
    text += 'e';
    // Only the plus is added here, because to_string supplies a minus itself.
    if (n - 1 >= 0) text += '+';
    text += std::to_string(n - 1);
  } else if (n <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  } else if (n < k) {
    text += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
  } else {
    // Pads whole numbers: 1200 has digits 12 and n = 4, so two zeros follow.
    text += digits + std::string(static_cast<std::size_t>(n - k), '0');
  }
  return text;
}

}  // namespace ChainJavaScriptJSON

/*
 * Writes canonical values as JSON text through a fixed buffer into a C stream. The methods for
 * values share a stack of open lists, from which item decides on commas and close_field on the
 * bracket that ends a field pair. Starts and ends must be balanced, and in an object each field
 * call is followed by one value. Text stays in the buffer until it fills up or flush is called;
 * the destructor writes nothing, so a caller must finish with flush.
 */
#include "compatibility/canonical_text.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

namespace cv = Canonical_value;

// 65536 bytes; put sends a single text of this size or more past the buffer.
constexpr std::size_t buffer_size = std::size_t{1} << 16;

// Whether rapidjson's writer escapes the byte: a control byte, a quote or a backslash.
bool escaped(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// The first byte of the text that is escaped, or its length.
std::size_t first_escaped(std::string_view text) {
  constexpr std::size_t block = 32;
  std::size_t at = 0;
  // Without a branch a byte, so that a block is checked in a few vector steps.
  for (; at + block <= text.size(); at += block) {
    unsigned char found = 0;
    for (std::size_t i = at; i < at + block; ++i) found |= static_cast<unsigned char>(escaped(static_cast<unsigned char>(text[i])));
    // The byte loop below finds the exact place inside the block and also covers a tail shorter
    // than 32 bytes. With a quote at 40 in a text of 70, the first block passes, the second stops
    // at 32, and the byte loop walks on to 40.
    if (found) break;
  }
  while (at < text.size() && !escaped(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

}  // namespace

Canonical_text::Canonical_text(std::FILE* out) : out_(out), buffer_(buffer_size) {}

// Hands the bytes to the C stream without flushing that stream. A short write throws before the
// count is reset.
void Canonical_text::flush() {
  if (used_ != 0 && std::fwrite(buffer_.data(), 1, used_, out_) != used_) {
    throw std::runtime_error(std::string("cannot write to standard output: ") + std::strerror(errno));
  }
  used_ = 0;
}

void Canonical_text::put(std::string_view text) {
  if (text.size() > buffer_.size() - used_) {
    flush();
    // The flush has emptied the buffer, so writing straight out keeps the bytes in order.
    if (text.size() >= buffer_.size()) {
      if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) {
        throw std::runtime_error(std::string("cannot write to standard output: ") + std::strerror(errno));
      }
      return;
    }
  }
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

void Canonical_text::put(char c) {
  if (used_ == buffer_.size()) flush();
  buffer_[used_++] = c;
}

void Canonical_text::raw(std::string_view text) { put(text); }

// Copies runs of plain bytes whole and stops at those that need an escape. The loop ends with a
// run that reaches the end, or when the last byte was an escaped one.
void Canonical_text::quoted(std::string_view text) {
  put('"');
  while (!text.empty()) {
    const std::size_t plain = first_escaped(text);
    put(text.substr(0, plain));
    if (plain == text.size()) break;
    const auto c = static_cast<unsigned char>(text[plain]);
    text.remove_prefix(plain + 1);
    switch (c) {
      case '"': put("\\\""); break;
      case '\\': put("\\\\"); break;
      case '\b': put("\\b"); break;
      case '\t': put("\\t"); break;
      case '\n': put("\\n"); break;
      case '\f': put("\\f"); break;
      case '\r': put("\\r"); break;
      default: {
        constexpr char hex[] = "0123456789ABCDEF";
        // The byte is below 0x20 here, so two leading zeros are fixed: 0x1F ends in 1F.
        const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        put(std::string_view(escape, sizeof escape));
      }
    }
  }
  put('"');
}

// Writes bare digits; the callers put the quotes around them. A value that fits a long is
// formatted on the stack, where 24 bytes hold even the 20 characters of the smallest 64-bit
// number.
void Canonical_text::integer(const mpz_class& z) {
  if (mpz_fits_slong_p(z.get_mpz_t())) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, mpz_get_si(z.get_mpz_t())).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    return;
  }
  // Room for the digits, a sign and the terminator that mpz_get_str adds. The digit count may be
  // one too high, so the real length is measured afterwards, and the next text overwrites the
  // terminator.
  const std::size_t room = mpz_sizeinbase(z.get_mpz_t(), 10) + 2;
  if (room > buffer_.size() - used_) flush();
  if (room <= buffer_.size() - used_) {
    mpz_get_str(buffer_.data() + used_, 10, z.get_mpz_t());
    used_ += std::strlen(buffer_.data() + used_);
    return;
  }
  // Too long even for the empty buffer, so it is built as a string first.
  put(z.get_str());
}

// Must run once per value, directly or through the method that a value is handed to; a second call
// would add a stray comma. A value outside any list gets none.
void Canonical_text::item() {
  if (open_.empty()) return;
  level& top = open_.back();
  if (top.in_field) return;  // the field's value, after its name
  if (!top.empty) put(',');
  top.empty = false;
}

// The bracket is held back until the next field or the object's end, since the value may be nested
// or streamed and nothing else tells when it is finished.
void Canonical_text::close_field() {
  if (!open_.empty() && open_.back().in_field) {
    put(']');
    open_.back().in_field = false;
  }
}

void Canonical_text::start_object() {
  // Runs before the push, so that the comma is counted in the enclosing list.
  item();
  put(R"({"$type":"object","fields":[)");
  open_.push_back({});
}

void Canonical_text::field(std::string_view name) {
  // Closing the old pair first lets item see the object as a plain list again, so a second field
  // starts with a closing bracket, a comma and an opening bracket.
  close_field();
  item();
  put('[');
  quoted(name);
  put(',');
  open_.back().in_field = true;
}

void Canonical_text::end_object() {
  // Has to come before the pop, while the level that knows about the open pair is still on the
  // stack.
  close_field();
  open_.pop_back();
  put("]}");
}

void Canonical_text::start_array() {
  item();
  put(R"({"$type":"array","items":[)");
  open_.push_back({});
}

void Canonical_text::end_array() {
  open_.pop_back();
  put("]}");
}

void Canonical_text::string(std::string_view text) {
  item();
  put(R"({"$type":"string","value":)");
  quoted(text);
  put('}');
}

void Canonical_text::rational(const mpz_class& numerator, const mpz_class& denominator) {
  item();
  put(R"({"$type":"rational","numerator":")");
  integer(numerator);
  put(R"(","denominator":")");
  integer(denominator);
  put("\"}");
}

void Canonical_text::boolean(bool value) {
  item();
  put(value ? R"({"$type":"boolean","value":true})" : R"({"$type":"boolean","value":false})");
}

void Canonical_text::value(const cv::t& v) {
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, cv::Null>) {
          item();
          put(R"({"$type":"null"})");
        } else if constexpr (std::is_same_v<C, cv::Undefined>) {
          item();
          put(R"({"$type":"undefined"})");
        } else if constexpr (std::is_same_v<C, cv::Boolean>) {
          boolean(c.value);
        } else if constexpr (std::is_same_v<C, cv::String>) {
          string(c.value);
        } else if constexpr (std::is_same_v<C, cv::Number>) {
          item();
          put(R"({"$type":"number","value":)");
          quoted(cv::number_text(c.value));
          put('}');
        } else if constexpr (std::is_same_v<C, cv::Bigint>) {
          item();
          put(R"({"$type":"bigint","value":")");
          integer(c.value);
          put("\"}");
        } else if constexpr (std::is_same_v<C, cv::Rational>) {
          rational(c.value.num(), c.value.den());
        } else if constexpr (std::is_same_v<C, cv::Rational_with_coprime_proof>) {
          item();
          put(R"({"$type":"rational-with-coprime-proof","numerator":)");
          quoted(c.numerator());
          put(R"(,"denominator":)");
          quoted(c.denominator());
          put(R"(,"coprimeInverse":)");
          quoted(c.coprime_inverse());
          put('}');
        } else if constexpr (std::is_same_v<C, cv::Array>) {
          start_array();
          for (const cv::t& x : c.items) value(x);
          end_array();
        } else if constexpr (std::is_same_v<C, cv::Object>) {
          start_object();
          for (const auto& [name, x] : c.fields) {
            field(name);
            value(x);
          }
          end_object();
        } else if constexpr (std::is_same_v<C, Graph_argument>) {
          // No call to item here, because the expanded value makes its own.
          value(c.expanded());
        } else {
          static_assert(std::is_same_v<C, Streamed_value>);
          // The source calls back into this same object, so its parts land at the current place
          // with the right commas; it must close whatever it opens.
          c.emit(*this);
        }
      },
      v.v);
}

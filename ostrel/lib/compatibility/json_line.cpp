#include "compatibility/json_line.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "compatibility/canonical_text.hpp"

namespace Json_line {

namespace {

[[noreturn]] void write_failed() {
  throw std::runtime_error(std::string("cannot write to standard output: ") + std::strerror(errno));
}

void write_out(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) write_failed();
}

// Whether the writer would escape a byte of the text: a quote, a backslash or a control byte.
bool needs_escape(const char* text, std::size_t length) {
  constexpr std::size_t block = 64;
  for (std::size_t at = 0; at < length; at += block) {
    const std::size_t end = std::min(length, at + block);
    // Without a branch per byte, so that the compiler checks a block in a few vector steps.
    unsigned char found = 0;
    for (std::size_t i = at; i < end; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      found |= static_cast<unsigned char>((c < 0x20) | (c == '"') | (c == '\\'));
    }
    if (found) return true;
  }
  return false;
}

// Writes the document with `value` writing the text of its last value, a null, when given.
template <class Value>
void write_line(const Json_text::value& document, bool with_value, const Value& value) {
  Json_text::text_buffer text;
  Json_text::writer out(text);
  document.Accept(out);
  std::string_view head(text.GetString(), text.GetSize());
  std::string_view tail = "\n";
  if (with_value) {
    // The document's last member is an object whose last member is the null to replace.
    constexpr std::string_view slot = "null}}";
    if (!head.ends_with(slot)) throw std::logic_error("the document has no final null in an object to write a value in");
    head.remove_suffix(slot.size());
    tail = "}}\n";
  }
  write_out(head);
  if (with_value) {
    value();
    if (std::ferror(stdout)) write_failed();
  }
  write_out(tail);
  if (std::fflush(stdout) != 0) write_failed();
}

}  // namespace

void output_stream::append(std::string_view bytes) {
  if (bytes.size() <= static_cast<std::size_t>(end_ - at_)) {
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
    return;
  }
  Flush();
  if (bytes.size() < static_cast<std::size_t>(end_ - buffer_) / 2) return append(bytes);
  write_out(bytes);
}

void output_stream::Flush() {
  write_out(std::string_view(buffer_, static_cast<std::size_t>(at_ - buffer_)));
  at_ = buffer_;
}

bool writer::String(const char* text, rapidjson::SizeType length, bool copy) {
  if (needs_escape(text, length)) return Writer::String(text, length, copy);
  Prefix(rapidjson::kStringType);
  os_->Put('"');
  os_->append(std::string_view(text, length));
  os_->Put('"');
  return EndValue(true);
}

void writer::unescaped_string(const std::function<void(const std::function<void(std::string_view)>&)>& pieces) {
  Prefix(rapidjson::kStringType);
  os_->Put('"');
  os_->Flush();
  pieces([](std::string_view piece) { write_out(piece); });
  os_->Put('"');
  EndValue(true);
}

void write(const Json_text::value& document, const Canonical_value::t* value) {
  write_line(document, value != nullptr, [value] {
    Canonical_text text(stdout);
    text.value(*value);
    text.flush();
  });
}

void write(const Json_text::value& document, const std::function<void(writer&)>& value) {
  write_line(document, static_cast<bool>(value), [&value] {
    char buffer[1 << 16];
    output_stream stream(buffer, sizeof buffer);
    writer encoded(stream);
    value(encoded);
    stream.Flush();
  });
}

}  // namespace Json_line

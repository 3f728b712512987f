#pragma once
// Canonical values written as JSON text straight into a file's buffer, byte for byte as
// rapidjson's writer writes their events (`Canonical_value::write`): compact, the same escapes,
// UTF-8 passed through. Each value's fixed parts go out as whole pieces, so that a large answer
// costs about its bytes; a streamed value's source writes through it as it describes itself.

#include <gmpxx.h>

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

#include "compatibility/canonical_value.hpp"
#include "compatibility/streamed_value.hpp"

class Canonical_text final : public Streamed_value::emitter {
 public:
  // Writes to `out` (a failed write throws std::runtime_error); `flush` hands over what is held.
  explicit Canonical_text(std::FILE* out);
  Canonical_text(const Canonical_text&) = delete;
  Canonical_text& operator=(const Canonical_text&) = delete;
  ~Canonical_text() = default;

  void flush();
  // Text written as it stands, outside any value.
  void raw(std::string_view text);

  void value(const Canonical_value::t& v) override;
  void start_object() override;
  void field(std::string_view name) override;
  void end_object() override;
  void start_array() override;
  void end_array() override;
  void string(std::string_view text) override;
  void rational(const mpz_class& numerator, const mpz_class& denominator) override;
  void boolean(bool value) override;

 private:
  struct level {
    bool empty = true;     // nothing written in it yet
    bool in_field = false;  // an Object's field pair is open
  };

  void put(std::string_view text);
  void put(char c);
  // A JSON string: quoted, escaped as rapidjson escapes.
  void quoted(std::string_view text);
  void integer(const mpz_class& z);
  // Before a value: the comma that parts it from the one before it in the open list.
  void item();
  void close_field();

  std::FILE* out_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::vector<level> open_;
};

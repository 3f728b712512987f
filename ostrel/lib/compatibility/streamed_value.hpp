#pragma once
// A large result written as it is made: an answer that lists every state of a large chain is
// handed out as the source that describes it, so that it exists as the text of its response
// line and never as canonical values beside it. It stands for the canonical value its source
// describes, and any other use of it (a document, a comparison) is the use of that value
// (`expanded`). Copies share the source.

#include <gmpxx.h>

#include <memory>
#include <string_view>

namespace Canonical_value {
struct t;
}

class Streamed_value {
 public:
  // Receives a canonical value as its shapes: an Object's fields, each its name before its
  // value, and an Array's items, between the start and the end of each; scalars whole.
  class emitter {
   public:
    virtual void start_object() = 0;
    virtual void field(std::string_view name) = 0;
    virtual void end_object() = 0;
    virtual void start_array() = 0;
    virtual void end_array() = 0;
    virtual void string(std::string_view text) = 0;
    // A Rational in lowest terms, its denominator positive.
    virtual void rational(const mpz_class& numerator, const mpz_class& denominator) = 0;
    virtual void boolean(bool value) = 0;
    virtual void value(const Canonical_value::t& v) = 0;

   protected:
    ~emitter() = default;
  };

  // Describes the value to an emitter, the same each time.
  class source {
   public:
    virtual ~source() = default;
    virtual void emit(emitter& out) const = 0;
  };

  explicit Streamed_value(std::shared_ptr<const source> made) : source_(std::move(made)) {}
  void emit(emitter& out) const { source_->emit(out); }
  // The canonical value it stands for.
  Canonical_value::t expanded() const;

 private:
  std::shared_ptr<const source> source_;
};

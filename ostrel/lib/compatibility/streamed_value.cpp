/*
 * Turns a streamed result back into an ordinary canonical value. `expanded` runs the source
 * against a builder that keeps the open Arrays and Objects on a stack: a start pushes a level, an
 * end pops it and puts it into the level below, and a value put with nothing open becomes the
 * root.
 */
#include "compatibility/streamed_value.hpp"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compatibility/canonical_value.hpp"

namespace {

namespace cv = Canonical_value;

// Makes the canonical value of the shapes it receives: each open Array or Object on a stack,
// each finished value put into the one below it.
class builder final : public Streamed_value::emitter {
 public:
  cv::t take() {
    if (!open_.empty() || !done_) throw std::logic_error("a streamed value's source left it unfinished");
    return std::move(root_);
  }

  void start_object() override { open_.push_back({cv::Object{}, {}}); }
  void field(std::string_view name) override {
    if (open_.empty() || !open_.back().value.is<cv::Object>()) throw std::logic_error("a field outside an object");
    open_.back().name = std::string(name);
  }
  void end_object() override { close(); }
  void start_array() override { open_.push_back({cv::Array{}, {}}); }
  void end_array() override { close(); }
  void string(std::string_view text) override { put(cv::string(text)); }
  void rational(const mpz_class& numerator, const mpz_class& denominator) override {
    // mpq_class does not reduce a fraction made from two integers, so this rests on the emitter's
    // rule of lowest terms and a positive denominator.
    put(cv::rational(Exact_rational::t::of_canonical(mpq_class(numerator, denominator))));
  }
  void boolean(bool value) override { put(cv::Boolean{value}); }
  void value(const cv::t& v) override { put(v); }

 private:
  struct level {
    cv::t value;
    std::string name;  // an Object's next field
  };

  void close() {
    if (open_.empty()) throw std::logic_error("a streamed value's source closed more than it opened");
    cv::t finished = std::move(open_.back().value);
    open_.pop_back();
    put(std::move(finished));
  }
  void put(cv::t v) {
    if (open_.empty()) {
      root_ = std::move(v);
      done_ = true;
    } else if (auto* array = std::get_if<cv::Array>(&open_.back().value.v)) {
      array->items.push_back(std::move(v));
    } else {
      // The pending name is used up here, which is why `field` has to come before each value of an
      // Object.
      std::get<cv::Object>(open_.back().value.v).fields.emplace_back(std::move(open_.back().name), std::move(v));
    }
  }

  std::vector<level> open_;
  cv::t root_;
  bool done_ = false;
};

}  // namespace

Canonical_value::t Streamed_value::expanded() const {
  builder made;
  source_->emit(made);
  return made.take();
}

/*
 * Turns short literal texts into exact rationals, rows and square matrices, and prints rows and
 * matrices back as bracketed text. Parsing goes through q, and printing a matrix reuses the row
 * form.
 */
#pragma once
// Short spellings of exact rationals and matrices for tests: q("1/3"), mat({{"1/2","1/2"},{"0","1"}}).

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/exact_matrix.hpp"
#include "foundation/exact_rational.hpp"

namespace test_support {

inline Exact_rational::t q(const std::string& text) {
  mpq_class v(text);
  // The mpq_class string constructor keeps 2/4 as written, so the reduction to 1/2 must happen
  // before of_canonical takes the value.
  v.canonicalize();
  return Exact_rational::t::of_canonical(v);
}

inline Exact_matrix::row vec(std::initializer_list<const char*> texts) {
  Exact_matrix::row r;
  for (const char* x : texts) r.push_back(q(x));
  return r;
}

inline Exact_matrix::rows rows(std::initializer_list<std::initializer_list<const char*>> texts) {
  Exact_matrix::rows out;
  for (auto r : texts) out.push_back(vec(r));
  return out;
}

inline Exact_matrix::t mat(std::initializer_list<std::initializer_list<const char*>> texts) {
  // The texts must form a square, as the result is unwrapped on the spot.
  return Exact_matrix::of_square_array(rows(texts)).value();
}

inline std::string text(const Exact_matrix::row& r) {
  std::string s = "[";
  for (std::size_t i = 0; i < r.size(); ++i) s += (i ? ", " : "") + Exact_rational::to_weight_text(r[i]);
  return s + "]";
}

inline std::string text(const Exact_matrix::t& m) {
  std::string s = "[";
  for (std::size_t i = 0; i < m.order(); ++i) s += (i ? ", " : "") + text(Exact_matrix::to_array_copy(m)[i]);
  return s + "]";
}

}  // namespace test_support

/*
 * Turns the arguments into an exact square system, hands it to the backend solver and encodes the
 * outcome as an object with a `status`. Arguments are checked in order, matrix, right side,
 * options, checkpoint, and the first bad one raises a TypeError before any solving starts. While
 * the solver runs, its checkpoints go back to the caller through the attached callback, if there
 * is one.
 */
#include "compatibility/linear_system_compat.hpp"

#include "compatibility/compat_dispatch.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/matrix_compat.hpp"
#include "foundation/exact_backend.hpp"

namespace Linear_system_compat {

using Canonical_value::t;


const t& argument(const arguments& args, std::size_t position) { return Compat_dispatch::argument(args, position); }

Exact_linear_system::matrix matrix(const t& v) {
  auto rows = v.as<Canonical_value::Array>();
  if (!rows || rows->items.empty()) Compat_error::raise_type("Coefficient matrix must be a nonempty square array.");
  const char* entries = "Coefficient matrix must be square and contain valid rational entries.";
  // The row count sets the size that every row must match: [[1, 2], [3]] gives n = 2 and is
  // refused at its second row, which has one item.
  std::size_t n = rows->items.size();
  Exact_linear_system::matrix out;
  out.reserve(n);
  for (const t& row : rows->items) {
    auto items = row.as<Canonical_value::Array>();
    if (!items || items->items.size() != n) Compat_error::raise_type(entries);
    out.push_back(Matrix_compat::rational_entries(items->items, entries));
  }
  return out;
}

// `n` is the order of the matrix already read, so the matrix has to be converted first.
Exact_linear_system::vector right_side(const t& v, std::size_t n) {
  const char* message = "Right side must match the matrix size and contain valid rational entries.";
  auto items = v.as<Canonical_value::Array>();
  if (!items || items->items.size() != n) Compat_error::raise_type(message);
  return Matrix_compat::rational_entries(items->items, message);
}

t checkpoint_value(const Exact_linear_system::checkpoint& c) {
  auto count = [](auto x) { return Canonical_value::number_of(static_cast<double>(x)); };
  Canonical_value::Object o;
  o.fields.emplace_back("phase", Canonical_value::string(c.phase));
  o.fields.emplace_back("size", count(c.size));
  o.fields.emplace_back("completedPivots", count(c.completed_pivots));
  // Without a pivot column the field is present and null, whereas a missing status leaves its
  // field out altogether.
  o.fields.emplace_back("pivotColumn", c.pivot_column ? count(*c.pivot_column) : t(Canonical_value::Null{}));
  if (c.status) o.fields.emplace_back("status", Canonical_value::string(*c.status));
  o.fields.emplace_back("maxNumeratorBits", count(c.max_numerator_bits));
  o.fields.emplace_back("maxDenominatorBits", count(c.max_denominator_bits));
  return o;
}

t invoke(Callback_runtime::t& runtime, const arguments& args) {
  Exact_linear_system::matrix a = matrix(argument(args, 0));
  Exact_linear_system::vector b = right_side(argument(args, 1), a.size());
  // Options may be left out, but an explicit null is refused.
  const t& options = argument(args, 2);
  if (!options.is<Canonical_value::Undefined>() && !options.is<Canonical_value::Object>())
    Compat_error::raise_type("Linear-system options must be an object.");

  Exact_linear_system::checkpoint_callback checkpoint;
  if (auto found = Callback_runtime::find(runtime, 2, {"checkpoint"})) {
    Callback_runtime::callback f = *found;
    // The callback is captured by value because `found` ends with this block, before the solver
    // makes its first call.
    checkpoint = [f](const Exact_linear_system::checkpoint& c) { f({checkpoint_value(c)}); };
  } else if (const t* given = Canonical_value::object_field("checkpoint", options)) {
    // With no callback attached, a `checkpoint` field may only be null or undefined; anything else
    // was meant as a function and is not one.
    if (!given->is<Canonical_value::Null>() && !given->is<Canonical_value::Undefined>())
      Compat_error::raise_type("Linear-system checkpoint must be a function.");
  }

  // `checkpoint` is an empty function here when the caller gave none.
  auto result = Exact_backend::solve_linear_system(checkpoint, a, b);
  Canonical_value::Object o;
  if (auto* u = std::get_if<Exact_linear_system::unique>(&result)) {
    o.fields.emplace_back("status", Canonical_value::string("unique"));
    o.fields.emplace_back("solution", Matrix_compat::array_of_rationals(u->solution));
  } else {
    bool none = std::holds_alternative<Exact_linear_system::inconsistent>(result);
    o.fields.emplace_back("status", Canonical_value::string(none ? "inconsistent" : "underdetermined"));
  }
  return o;
}

}  // namespace Linear_system_compat

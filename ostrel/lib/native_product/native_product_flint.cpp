/*
 * Turns exact matrix operations into one line of space-separated fields for the kernel and parses
 * the line that comes back. An operation first declines operands it cannot send, then runs inside
 * `guarded`, which makes an ordinary failure an empty answer, so the caller can compute the value
 * itself. Evolve, power and mix collect their fields in a vector, while both solves write straight
 * into the request text. A response is read once, front to back, through a cursor: status,
 * progress section, then values. The call counter and the checkpoint outlive a single operation.
 */
#include "native_product/native_product_flint.hpp"

#include <charconv>
#include <string_view>
#include <cmath>

#include "foundation/exact_size_limit.hpp"
#include "foundation/invalid_argument.hpp"
#include "native_product/native_kernel.hpp"

namespace Native_product_flint {

namespace {

// Raised as the last step before an answer is returned, once every value wanted has been read, so
// a declined or malformed response leaves it unchanged. Nothing here resets it: the worker takes a
// difference to count the calls of one line.
std::uint64_t calls = 0;

// Starts as a function that does nothing, so the kernel gets something callable even if
// `set_checkpoint` was not used. As a local static it is built at first use, whatever the order in
// which other globals are set up.
std::function<void()>& checkpoint_slot() {
  static std::function<void()> checkpoint = [] {};
  return checkpoint;
}

// 2^64 - 1, written as text and built once.
const mpz_class& max_native_ulong() {
  static const mpz_class value("18446744073709551615");
  return value;
}

void append(std::vector<std::string>& to, std::vector<std::string> more) {
  for (auto& s : more) to.push_back(std::move(s));
}

// Runs one accelerated operation: failures decline, except a progress callback's own error
// and the size bound, which end the caller's computation.
template <class T, class F>
std::optional<T> guarded(F&& body) {
  try {
    return body();
  } catch (const Progress_callback_error& e) {
    // Unwraps what `request_text` wrapped, so the caller sees the callback's own exception with
    // its original type.
    std::rethrow_exception(e.error);
  } catch (const Exact_size_limit::exceeded&) {
    // Has to stand before the catch-all, which would otherwise turn the size bound into an
    // ordinary decline.
    throw;
  } catch (...) {
    return std::nullopt;
  }
}

// Asks the kernel for a comparison at time t and returns its result, -1, 0 or 1. A `start` of -1
// is what `mixing_factory` sends when its caller names no start.
std::optional<int> mix_comparison(const Exact_matrix::rows& p, const std::vector<Exact_rational::t>& target,
                                  const Exact_rational::t& epsilon, long start, const mpz_class& t,
                                  const Exact_matrix::progress_callback& progress) {
  if (!fits_native_ulong(t)) return std::nullopt;
  return guarded<int>([&]() -> std::optional<int> {
    std::vector<std::string> fields{"mix", std::to_string(p.size()), t.get_str(), std::to_string(start),
                                    progress ? "1" : "0"};
    append(fields, matrix_fields(p));
    append(fields, array_fields(target));
    append(fields, rational_fields(epsilon));
    auto [c, status] = request(progress, fields);
    if (status != "ok") return std::nullopt;
    // With no callback given, this only moves the cursor past the fractions, which stand before
    // the result. Live reports go through the function built in `request_text`, so nothing is
    // reported twice.
    emit_progress({}, c);
    long r = next_int(c);
    // A value outside the three expected ones declines; the check also makes the narrowing to int
    // below lossless.
    if (r < -1 || r > 1) return std::nullopt;
    ++calls;
    return static_cast<int>(r);
  });
}

}  // namespace

void install() {
  Exact_backend::register_backend({evolve_vector, solve_linear_system, power_matrix, solve_sparse_system});
  Mixing::register_generic_accelerator(mixing_factory);
}

std::uint64_t call_count() { return calls; }

void set_checkpoint(std::function<void()> checkpoint) { checkpoint_slot() = std::move(checkpoint); }

// The range is closed at both ends: 0 and 2^64 - 1 fit, while -1 and 2^64 do not.
bool fits_native_ulong(const mpz_class& z) { return sgn(z) >= 0 && z <= max_native_ulong(); }

// Trims the ends first, so the closing line feed never sticks to the last token. For "ok  3" with
// two spaces, the piece between them is empty and dropped, giving "ok" and "3"; the start then
// passes the end of the text and the loop stops.
std::vector<std::string> tokens(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r\n");
  std::size_t last = text.find_last_not_of(" \t\r\n");
  std::vector<std::string> out;
  if (first == std::string::npos) return out;
  std::string_view trimmed(text.data() + first, last - first + 1);
  std::size_t start = 0;
  while (start <= trimmed.size()) {
    std::size_t space = trimmed.find(' ', start);
    if (space == std::string_view::npos) space = trimmed.size();
    if (space > start) out.emplace_back(trimmed.substr(start, space - start));
    start = space + 1;
  }
  return out;
}

response_cursor cursor(std::vector<std::string> tokens) { return {std::move(tokens), 0}; }

// A token already read is left moved-from in the vector, so the position must not be set back to
// read it again.
std::string next(response_cursor& c) {
  if (c.position >= c.tokens.size()) throw Invalid_argument("native FLINT response ended early");
  // Each token is read once: hand it over rather than copy it.
  return std::move(c.tokens[c.position++]);
}

namespace {

template <class Number>
Number parse_number(const std::string& token) {
  Number value{};
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // from_chars stops without an error at the first character it cannot use, so the end is checked
  // too: "12x" would otherwise pass as 12. A number out of the type's range comes back as an
  // error.
  if (error != std::errc() || end != token.data() + token.size())
    throw Invalid_argument("native FLINT response has a malformed number: " + token);
  return value;
}

}  // namespace

long next_int(response_cursor& c) { return parse_number<long>(next(c)); }

double next_float(response_cursor& c) { return parse_number<double>(next(c)); }

Exact_rational::t rational(response_cursor& c) {
  mpz_class num, den;
  // The || fixes the order of the two reads: the numerator's token is taken before the
  // denominator's.
  if (num.set_str(next(c), 10) != 0 || den.set_str(next(c), 10) != 0)
    throw Invalid_argument("native FLINT response has a malformed integer");
  return Exact_rational::make_exn(num, den);
}

// Needed even when the fractions are not wanted, because the values of the response stand behind
// them. With a count of 0 only the count itself is consumed.
void emit_progress(const Exact_matrix::progress_callback& progress, response_cursor& c) {
  long count = next_int(c);
  for (long i = 0; i < count; ++i) {
    double value = next_float(c);
    if (progress) progress(value);
  }
}

std::vector<std::string> rational_fields(const Exact_rational::t& q) {
  return {q.num().get_str(), q.den().get_str()};
}

std::vector<std::string> array_fields(std::span<const Exact_rational::t> v) {
  std::vector<std::string> out;
  out.reserve(2 * v.size());
  for (const auto& q : v) append(out, rational_fields(q));
  return out;
}

// Row by row, two fields for each entry: the rows {1/2, 1/2} and {0, 1} become 1 2 1 2 0 1 1 1.
// The text carries no row marks, so the reader depends on the order sent ahead of it.
std::vector<std::string> matrix_fields(const Exact_matrix::rows& p) {
  std::vector<std::string> out;
  for (const auto& row : p) append(out, array_fields(row));
  return out;
}

namespace {

// Sends one request text, already joined, and reads the status.
std::pair<response_cursor, std::string> request_text(const Exact_matrix::progress_callback& progress,
                                                     std::string text) {
  // Holds `progress` by reference, which is enough because the kernel runs on this thread and is
  // done before this function returns.
  native_kernel_report report = [&progress](double x) {
    if (!progress) return;
    try {
      progress(x);
    } catch (...) {
      // The wrapper type lets `guarded` tell the callback's failure, which must reach the caller,
      // from the kernel's own, which declines.
      throw Progress_callback_error{std::current_exception()};
    }
  };
  response_cursor c = cursor(tokens(native_kernel_request(std::move(text), report, checkpoint_slot())));
  std::string status = next(c);
  if (status == "error") {
    std::string reason = next(c);
    if (reason == "size_limit_exceeded") throw Exact_size_limit::exceeded();
    throw Invalid_argument("native FLINT rejected request: " + reason);
  }
  return {std::move(c), std::move(status)};
}

// Appends " numerator denominator" of the value, as `rational_fields` gives them.
void append_rational(std::string& text, const Exact_rational::t& q) {
  // Numerator first, then denominator, each with a leading space, so 3/4 adds " 3 4" and calls can
  // follow one another without separators.
  for (const mpz_class* z : {&q.num(), &q.den()}) {
    if (mpz_fits_slong_p(z->get_mpz_t())) {  // most are: written from a machine word
      // The longest 64-bit value, the most negative one, takes 20 characters; to_chars writes no
      // zero byte.
      char digits[24];
      const char* end = std::to_chars(digits, digits + sizeof digits, mpz_get_si(z->get_mpz_t())).ptr;
      text += ' ';
      text.append(digits, static_cast<std::size_t>(end - digits));
      continue;
    }
    // mpz_sizeinbase leaves out the sign and may be one digit too high in base 10. The two extra
    // bytes hold a minus sign and the zero byte mpz_get_str writes; the last resize cuts the text
    // back to its real length.
    const std::size_t at = text.size() + 1;
    text.resize(at + mpz_sizeinbase(z->get_mpz_t(), 10) + 2);
    text[at - 1] = ' ';
    mpz_get_str(text.data() + at, 10, z->get_mpz_t());
    text.resize(at + std::char_traits<char>::length(text.data() + at));
  }
}

// Appends " numerator denominator" of each value, as `array_fields` gives them.
void append_rationals(std::string& text, std::span<const Exact_rational::t> values) {
  for (const auto& q : values) append_rational(text, q);
}

// Sends a solve request already written and reads the solution of its n unknowns.
std::optional<Exact_backend::vector> solve_request(std::string text, std::size_t n) {
  auto [c, status] = request_text({}, std::move(text));
  // Read before the status is tested, since a "none 0" response carries the count as well.
  emit_progress({}, c);
  if (status != "ok") return std::nullopt;
  Exact_backend::vector out;
  out.reserve(n);
  for (std::size_t j = 0; j < n; ++j) out.push_back(rational(c));
  ++calls;
  return out;
}

}  // namespace

std::pair<response_cursor, std::string> request(const Exact_matrix::progress_callback& progress,
                                                const std::vector<std::string>& fields) {
  std::string text;
  for (const auto& f : fields) {
    if (!text.empty()) text += ' ';
    text += f;
  }
  return request_text(progress, std::move(text));
}

std::optional<Exact_backend::vector> evolve_vector(std::span<const Exact_rational::t> v, const Exact_matrix::t& p,
                                                   const mpz_class& k) {
  if (!fits_native_ulong(k)) return std::nullopt;
  return guarded<Exact_backend::vector>([&]() -> std::optional<Exact_backend::vector> {
    std::size_t n = p.order();
    std::vector<std::string> fields{"evolve", std::to_string(n), k.get_str()};
    append(fields, matrix_fields(Exact_matrix::to_array_copy(p)));
    append(fields, array_fields(v));
    auto [c, status] = request({}, fields);
    if (status != "ok") return std::nullopt;
    emit_progress({}, c);
    Exact_backend::vector out;
    out.reserve(n);
    for (std::size_t j = 0; j < n; ++j) out.push_back(rational(c));
    ++calls;
    return out;
  });
}

std::optional<Exact_backend::vector> solve_linear_system(const Exact_linear_system::matrix& a,
                                                         std::span<const Exact_rational::t> b) {
  std::size_t n = a.size();
  if (n == 0 || b.size() != n) return std::nullopt;
  // The request states only n, so the kernel has to find exactly n * n + n rationals after it: for
  // n = 2 that is six, or twelve fields. A ragged system is declined before anything is written.
  for (const auto& row : a)
    if (row.size() != n) return std::nullopt;
  return guarded<Exact_backend::vector>([&]() -> std::optional<Exact_backend::vector> {
    // The fields of a large system are written straight into the request text.
    std::string text = "solve " + std::to_string(n);
    for (const auto& row : a) append_rationals(text, row);
    append_rationals(text, b);
    return solve_request(std::move(text), n);
  });
}

std::optional<Exact_backend::vector> solve_sparse_system(Exact_matrix::t a, std::span<const Exact_rational::t> b) {
  const std::size_t n = a.order();
  if (n == 0 || b.size() != n) return std::nullopt;
  return guarded<Exact_backend::vector>([&]() -> std::optional<Exact_backend::vector> {
    // The same request as for the dense rows: every zero written as "0 1".
    std::string text = "solve " + std::to_string(n);
    // `column` is the next column to write. With n = 4 and a single entry 5 in column 2, the row
    // becomes " 0 1 0 1 5 1 0 1": two zeros before the entry, one after it. This needs the nonzero
    // entries in ascending column order.
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t column = 0;
      for (const auto& e : a.nonzeros(i)) {
        for (; column < e.column; ++column) text += " 0 1";
        append_rational(text, *e.value);
        ++column;
      }
      for (; column < n; ++column) text += " 0 1";
    }
    append_rationals(text, b);
    a = Exact_matrix::t();  // the text holds the system while the kernel solves it
    return solve_request(std::move(text), n);
  });
}

std::optional<Exact_backend::proven_matrix> power_matrix(const Exact_matrix::t& p, const mpz_class& k,
                                                         const Exact_matrix::progress_callback& progress) {
  if (!fits_native_ulong(k) || p.order() >= native_power_order_limit) return std::nullopt;
  return guarded<Exact_backend::proven_matrix>([&]() -> std::optional<Exact_backend::proven_matrix> {
    std::size_t n = p.order();
    std::vector<std::string> fields{"power", std::to_string(n), k.get_str(), progress ? "1" : "0"};
    append(fields, matrix_fields(Exact_matrix::to_array_copy(p)));
    auto [c, status] = request(progress, fields);
    if (status != "ok") return std::nullopt;
    emit_progress({}, c);
    // The entries' texts are taken row by row as they come, moved out of the response without
    // being parsed or checked here.
    Exact_backend::proven_matrix out(n, std::vector<Exact_backend::proven_entry>(n));
    for (auto& row : out)
      for (auto& entry : row)
        for (auto& text : entry) text = next(c);
    ++calls;
    return out;
  });
}

std::optional<Mixing::accelerator> mixing_factory(const Exact_matrix::rows& p,
                                                  const std::vector<Exact_rational::t>& target,
                                                  const Exact_rational::t& epsilon) {
  if (target.size() != p.size()) return std::nullopt;
  // The functions capture by value, so the accelerator has its own matrix, target and epsilon and
  // can outlive the arguments. Each call writes and sends the whole request anew.
  return Mixing::accelerator{
      [=](const mpz_class& t, const Exact_matrix::progress_callback& progress) {
        return mix_comparison(p, target, epsilon, -1, t, progress);
      },
      [=](const mpz_class& t, std::size_t start, const Exact_matrix::progress_callback& progress) {
        return mix_comparison(p, target, epsilon, static_cast<long>(start), t, progress);
      },
      [] {}};
}

}  // namespace Native_product_flint

/*
 * Answers a text request for exact rational matrix work with FLINT: powers of a matrix, a vector
 * advanced by repeated multiplication, a linear solve, or a distance compared with a threshold. A
 * request is split into tokens, a verb reads its operands and then drops the text, and the answer
 * is written as one line. Apart from the solve, matrices are held as integer numerators over one
 * shared denominator, so products run on integers and are reduced afterwards. Exceptions from the
 * caller's callbacks are parked while a request unwinds and rethrown once its state is gone. One
 * request runs at a time, guarded by a flag that callbacks would find set.
 */
#include "native_product/native_kernel.hpp"

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/exact_size_limit.hpp"
#include "foundation/invalid_argument.hpp"

namespace {

// ---- Owning handles for FLINT values, so that every exit path frees them.

struct integer {
  // The constructor leaves the value at zero, which the running maximum in `mix` relies on.
  // Copying is deleted because a bitwise copy of an fmpz_t would have two owners clear the same
  // number.
  fmpz_t v;
  integer() { fmpz_init(v); }
  ~integer() { fmpz_clear(v); }
  integer(const integer&) = delete;
  integer& operator=(const integer&) = delete;
};

struct integer_matrix {
  fmpz_mat_t m;
  integer_matrix(slong rows, slong cols) { fmpz_mat_init(m, rows, cols); }
  ~integer_matrix() { fmpz_mat_clear(m); }
  integer_matrix(const integer_matrix&) = delete;
  integer_matrix& operator=(const integer_matrix&) = delete;
  slong rows() const { return fmpz_mat_nrows(m); }
  slong cols() const { return fmpz_mat_ncols(m); }
  // A const matrix still hands out writable entries: constness covers the handle, not the numbers.
  fmpz* at(slong i, slong j) const { return fmpz_mat_entry(m, i, j); }
};

struct rational_matrix {
  fmpq_mat_t m;
  rational_matrix(slong rows, slong cols) { fmpq_mat_init(m, rows, cols); }
  ~rational_matrix() { fmpq_mat_clear(m); }
  rational_matrix(const rational_matrix&) = delete;
  rational_matrix& operator=(const rational_matrix&) = delete;
};

// M / D with D > 0.
struct common_form {
  integer_matrix numerators;
  integer denominator;
  // A fresh FLINT integer is zero, so the denominator is set to one here to keep D > 0 from the
  // start.
  common_form(slong rows, slong cols) : numerators(rows, cols) { fmpz_one(denominator.v); }
};

// Writes " <decimal>" straight into `out`'s buffer.
void append_integer(std::string& out, const fmpz_t value) {
  std::size_t at = out.size() + 1;
  // fmpz_sizeinbase does not count the sign, and in base 10 it may be one too high, so this is an
  // upper bound; the last resize cuts the string back to the length actually written.
  std::size_t room = fmpz_sizeinbase(value, 10) + 2;  // digits (maybe one too many), sign, NUL
  // Growing to at least twice the capacity keeps a long run of appends from reallocating for each
  // number.
  if (out.capacity() < at + room) out.reserve(std::max(2 * out.capacity(), at + room));
  out.resize(at + room);
  out[at - 1] = ' ';
  fmpz_get_str(out.data() + at, 10, value);
  out.resize(at + std::char_traits<char>::length(out.data() + at));
}

// Divides M and D by gcd(content(M), D).
void normalize(common_form& f) {
  // For numerators 2, 4 over 6 the content is 2 and gcd(2, 6) = 2, leaving 1, 2 over 3. A zero
  // matrix has content 0 and gcd(0, D) = D, so its denominator becomes 1.
  integer g;
  fmpz_mat_content(g.v, f.numerators.m);
  fmpz_gcd(g.v, g.v, f.denominator.v);
  if (fmpz_is_zero(g.v)) fmpz_set(g.v, f.denominator.v);
  if (fmpz_is_one(g.v)) return;
  fmpz_mat_scalar_divexact_fmpz(f.numerators.m, f.numerators.m, g.v);
  fmpz_divexact(f.denominator.v, f.denominator.v, g.v);
}

// Largest bit length among the numerators and the denominator. fmpz_mat_max_bits returns a
// negative count when some entry is negative, hence the change of sign.
std::uint64_t max_bits(const common_form& f) {
  slong bits = fmpz_mat_max_bits(f.numerators.m);
  std::uint64_t magnitude = static_cast<std::uint64_t>(bits < 0 ? -bits : bits);
  return std::max<std::uint64_t>(magnitude, fmpz_bits(f.denominator.v));
}

// Thrown only when `pending_` holds a callback's exception, so whatever text a verb returns after
// it is discarded in favour of that exception.
struct stopped {};
// Thrown for malformed or missing operands; `answer` turns it into the rejection line.
struct rejected {};

// One request's state: its tokens, the functions of the caller and a pending error.
class kernel {
 public:
  // Both callbacks are kept by reference and must outlive the kernel.
  kernel(const native_kernel_report& report, const native_kernel_checkpoint& checkpoint)
      : report_(report), checkpoint_(checkpoint) {}

  std::string answer(std::string text) {
    // The text is moved into the member before tokenizing because `text_` and the tokens from
    // `next` are views into it. A size-limit exception is not caught here and passes on to
    // native_kernel_request.
    request_ = std::move(text);
    tokenize(request_);
    try {
      std::string verb(next());
      if (verb == "power") return power();
      if (verb == "evolve") return evolve();
      if (verb == "solve") return solve();
      if (verb == "mix") return mix();
      return rejection;
    } catch (const rejected&) {
      return rejection;
    } catch (const stopped&) {
      return rejection;
    }
  }

  std::exception_ptr pending() const { return pending_; }

 private:
  static constexpr const char* rejection = "error malformed_or_rejected_request\n";

  // The request's tokens are read one after another from its text; their number is counted
  // first, so that a verb knows whether all it needs is there.
  std::string request_;
  // The unread rest of `request_`; `next` shortens it from the front.
  std::string_view text_;
  std::size_t token_count_ = 0;
  std::size_t position_ = 0;
  const native_kernel_report& report_;
  const native_kernel_checkpoint& checkpoint_;
  std::exception_ptr pending_;

  bool progress_on_ = false;
  bool counting_ = false;
  std::uint64_t done_ = 0, total_ = 1;
  long last_percent_ = 0;

  // ---- Reading

  static bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  void tokenize(std::string_view text) {
    text_ = text;
    for (std::size_t i = 0; i < text.size();) {
      while (i < text.size() && space(text[i])) ++i;
      if (i == text.size()) break;
      ++token_count_;
      while (i < text.size() && !space(text[i])) ++i;
    }
  }

  std::string_view next() {
    // This check also guarantees that a token is found below, so the returned view is never empty.
    // The view is valid only until `done_reading`.
    if (position_ >= token_count_) throw rejected{};
    ++position_;
    std::size_t start = 0;
    while (start < text_.size() && space(text_[start])) ++start;
    std::size_t end = start;
    while (end < text_.size() && !space(text_[end])) ++end;
    const std::string_view token = text_.substr(start, end - start);
    text_.remove_prefix(end);
    return token;
  }

  std::size_t remaining() const { return token_count_ - position_; }

  // Once a verb has read its operands, the request's text goes (tokens after them are ignored).
  void done_reading() {
    // The view is emptied before its storage goes, and the count is set to the position so that a
    // later `next` rejects instead of reading on. Swapping with an empty string releases the
    // memory, which clear() need not do, before the heavy arithmetic starts.
    text_ = {};
    token_count_ = position_;
    std::string().swap(request_);
  }

  long next_long() {
    std::string token(next());
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(token.c_str(), &end, 10);
    // The whole token must be consumed, so "12x" is rejected, as is a number outside the range of
    // long.
    if (end != token.c_str() + token.size() || errno == ERANGE) throw rejected{};
    return value;
  }

  unsigned long next_ulong() {
    std::string token(next());
    // strtoul accepts a minus sign and wraps the value around, so signs are refused before it is
    // called.
    if (token.empty() || token[0] == '-' || token[0] == '+') throw rejected{};
    errno = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(token.c_str(), &end, 10);
    if (end != token.c_str() + token.size() || errno == ERANGE) throw rejected{};
    return value;
  }

  // n ≥ 1, and enough tokens left for `per_cell`·n² + `per_row`·n more.
  slong next_dimension(std::size_t per_cell, std::size_t per_row) {
    long n = next_long();
    if (n < 1) throw rejected{};
    std::size_t size = static_cast<std::size_t>(n);
    // Checked before a verb allocates its n×n matrices, so a short request cannot ask for huge
    // ones. With n = 2 and both factors 2, at least 2·4 + 2·2 = 12 tokens must remain. The first
    // comparison bounds n by the token count before it is squared.
    if (size > remaining() || size * size * per_cell + size * per_row > remaining()) throw rejected{};
    return n;
  }

  void next_integer(fmpz_t out) {
    const std::string_view token = next();
    // Most numbers fit a machine word: read there, they take the value fmpz_set_str gives them.
    long word = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), word);
    if (error == std::errc() && end == token.data() + token.size()) {
      fmpz_set_si(out, word);
      return;
    }
    // Reached by numbers too large for a long and by forms from_chars does not take; text that is
    // no decimal integer is rejected here.
    if (fmpz_set_str(out, std::string(token).c_str(), 10) != 0) throw rejected{};
  }

  void next_rational(fmpz_t num, fmpz_t den) {
    next_integer(num);
    next_integer(den);
    // Denominators must be positive; the sign comparisons and the divisions by a common
    // denominator depend on it.
    if (fmpz_sgn(den) <= 0) throw rejected{};
  }

  // Reads `count` rationals into one common-denominator row-major block of `f`.
  void read_common(common_form& f, bool reduce) {
    slong rows = f.numerators.rows(), cols = f.numerators.cols();
    // The denominators are kept until the least common multiple of all of them is known. 1/2 and
    // 1/3 give D = 6, scales 3 and 2, and numerators 3 and 2. The vector is sized once, since its
    // elements can be neither copied nor moved.
    std::vector<integer> dens(static_cast<std::size_t>(rows * cols));
    fmpz_one(f.denominator.v);
    for (slong i = 0; i < rows; ++i)
      for (slong j = 0; j < cols; ++j) {
        integer& d = dens[static_cast<std::size_t>(i * cols + j)];
        next_rational(f.numerators.at(i, j), d.v);
        fmpz_lcm(f.denominator.v, f.denominator.v, d.v);
      }
    integer scale;
    for (slong i = 0; i < rows; ++i)
      for (slong j = 0; j < cols; ++j) {
        fmpz_divexact(scale.v, f.denominator.v, dens[static_cast<std::size_t>(i * cols + j)].v);
        fmpz_mul(f.numerators.at(i, j), f.numerators.at(i, j), scale.v);
      }
    if (reduce) normalize(f);
  }

  // ---- Checkpoints and progress

  void consult() {
    // An exception stored earlier by `report` stops the work here, at the next checkpoint, without
    // calling the checkpoint again.
    if (pending_) throw stopped{};
    try {
      if (checkpoint_) checkpoint_();
    } catch (...) {
      pending_ = std::current_exception();
      throw stopped{};
    }
  }

  void report(double fraction) {
    if (!progress_on_ || pending_) return;
    try {
      if (report_) report_(fraction);
    } catch (...) {
      // Stored but not thrown, so a report never interrupts the arithmetic midway; if no
      // checkpoint follows, native_kernel_request still rethrows it.
      pending_ = std::current_exception();
    }
  }

  // Units are counted only for e ≥ 1; e = 0 reports just 0 and 1.
  void start_progress(bool on, slong n, unsigned long e) {
    progress_on_ = on;
    counting_ = e != 0;
    done_ = 0;
    last_percent_ = 0;
    if (e == 0) {
      total_ = 1;
    } else {
      std::uint64_t bits = 64 - static_cast<std::uint64_t>(__builtin_clzl(e));
      std::uint64_t ones = static_cast<std::uint64_t>(__builtin_popcountl(e));
      // Matches what the verbs spend: 4n after reading, 3n for each of the bits − 1 squarings and
      // ones − 1 multiplications, and n at the end. For e = 5 (three bits, two ones) that is 4 + 6
      // + 3 + 1 = 14 per n, and the formula gives 9 + 3 + 2 = 14.
      total_ = static_cast<std::uint64_t>(n) * (3 * bits + 3 * (ones - 1) + 2);
      if (total_ == 0) total_ = 1;
    }
    report(0.0);
  }

  void spend(std::uint64_t units) {
    // `evolve` never starts progress, so its products pass through here without counting or
    // reporting.
    if (!counting_) return;
    // Units are counted singly so that a large batch still reports each change of the whole
    // percentage it passes through.
    for (std::uint64_t u = 0; u < units; ++u) {
      ++done_;
      double f = static_cast<double>(done_) / static_cast<double>(total_);
      long percent = static_cast<long>(std::floor(100.0 * f));
      if (percent != last_percent_) {
        last_percent_ = percent;
        report(std::min(f, 1.0));
      }
    }
  }

  // ---- Arithmetic

  // out := a·b, normalised; progress n units after the integer product, 2n after the rest.
  void product(common_form& out, const common_form& a, const common_form& b, slong n) {
    consult();
    // The bound on the entry size is checked before multiplying, so an oversized product ends the
    // request before it is computed.
    Exact_size_limit::check(
        static_cast<std::uint64_t>(a.numerators.rows()), static_cast<std::uint64_t>(b.numerators.cols()),
        Exact_size_limit::product_entry_bits(max_bits(a), max_bits(b), static_cast<std::uint64_t>(n)));
    fmpz_mat_mul(out.numerators.m, a.numerators.m, b.numerators.m);
    spend(static_cast<std::uint64_t>(n));
    consult();
    fmpz_mul(out.denominator.v, a.denominator.v, b.denominator.v);
    normalize(out);
    spend(2 * static_cast<std::uint64_t>(n));
  }

  void copy(common_form& to, const common_form& from) {
    fmpz_mat_set(to.numerators.m, from.numerators.m);
    fmpz_set(to.denominator.v, from.denominator.v);
  }

  // P^k from the lowest bit, P already in `base`; the result lands in `result`.
  void raise(common_form& result, common_form& base, unsigned long k, slong n) {
    // `base` is overwritten with successive squares, so the caller loses P. For k = 5 the result
    // starts as P, the base becomes P² and then P⁴, and the result is multiplied by P⁴.
    if (k == 0) {
      fmpz_mat_one(result.numerators.m);
      fmpz_one(result.denominator.v);
      return;
    }
    common_form scratch(n, n);
    bool have_result = false;
    for (unsigned long rest = k;;) {
      consult();
      if (rest & 1UL) {
        if (have_result) {
          product(scratch, result, base, n);
          copy(result, scratch);
        } else {
          copy(result, base);
          have_result = true;
        }
      }
      rest >>= 1;
      // Leaving before the squaring avoids one last square that no bit would use, and it would be
      // the largest.
      if (rest == 0) break;
      product(scratch, base, base, n);
      copy(base, scratch);
    }
  }

  // ---- Verbs

  std::string power() {
    slong n = next_dimension(2, 0);
    unsigned long k = next_ulong();
    bool progress = next_long() != 0;
    common_form p(n, n);
    read_common(p, true);
    done_reading();
    start_progress(progress, n, k);
    spend(4 * static_cast<std::uint64_t>(n));
    common_form r(n, n);
    raise(r, p, k, n);
    spend(static_cast<std::uint64_t>(n));
    // Each entry is three numbers of at most the largest numerator's or the denominator's
    // digits, each written with a space and maybe a sign: the response is reserved at that
    // bound once, and every number is written into a scratch buffer and appended from there.
    const std::size_t digits = static_cast<std::size_t>(max_bits(r) * 30103 / 100000) + 2;
    std::string out = "ok 0";
    out.reserve(static_cast<std::size_t>(n * n) * 3 * (digits + 2) + 8);
    std::vector<char> scratch(digits + 2);
    const auto put = [&](const fmpz_t value) {
      fmpz_get_str(scratch.data(), 10, value);
      out += ' ';
      out.append(scratch.data());
    };
    integer g, a, b, num, den;
    for (slong i = 0; i < n; ++i)
      for (slong j = 0; j < n; ++j) {
        consult();
        // With a·N + b·D = g, dividing by g gives the entry in lowest terms, and `a` inverts the
        // reduced numerator modulo the reduced denominator. A zero entry has g = D and is written
        // as 0 over 1.
        fmpz_xgcd(g.v, a.v, b.v, r.numerators.at(i, j), r.denominator.v);
        fmpz_divexact(num.v, r.numerators.at(i, j), g.v);
        fmpz_divexact(den.v, r.denominator.v, g.v);
        put(num.v);
        put(den.v);
        put(a.v);
      }
    out += '\n';
    report(1.0);
    return out;
  }

  std::string evolve() {
    slong n = next_dimension(2, 2);
    unsigned long k = next_ulong();
    common_form s(n, n);
    read_common(s, true);
    common_form x(1, n);
    read_common(x, true);
    done_reading();
    common_form scratch_vector(1, n), scratch(n, n);
    // Computes x·S^k by applying the needed squares of S to the row vector, never forming S^k
    // itself. Taking the bits lowest first is valid because powers of S commute.
    for (unsigned long rest = k; rest != 0;) {
      consult();
      if (rest & 1UL) {
        product(scratch_vector, x, s, n);
        copy(x, scratch_vector);
        consult();
      }
      rest >>= 1;
      if (rest == 0) break;
      product(scratch, s, s, n);
      copy(s, scratch);
    }
    std::string out = "ok 0";
    // Every entry is written over the shared denominator, not in its own lowest terms: with k = 0,
    // the vector 1/2, 1/3 comes out as 3 6 2 6.
    for (slong j = 0; j < n; ++j) {
      append_integer(out, x.numerators.at(0, j));
      append_integer(out, x.denominator.v);
    }
    return out + "\n";
  }

  std::string solve() {
    slong n = next_dimension(2, 2);
    rational_matrix a(n, n), b(n, 1), x(n, 1);
    for (slong i = 0; i < n; ++i)
      for (slong j = 0; j < n; ++j) {
        next_rational(fmpq_mat_entry_num(a.m, i, j), fmpq_mat_entry_den(a.m, i, j));
        // FLINT's rational functions expect entries in lowest terms, which the request need not
        // supply.
        fmpq_canonicalise(fmpq_mat_entry(a.m, i, j));
      }
    for (slong i = 0; i < n; ++i) {
      next_rational(fmpq_mat_entry_num(b.m, i, 0), fmpq_mat_entry_den(b.m, i, 0));
      fmpq_canonicalise(fmpq_mat_entry(b.m, i, 0));
    }
    done_reading();
    const std::string none = "none 0\n";
    try {
      consult();
      // Returns zero for a singular matrix. Checkpoints are consulted only before and after this
      // call, so a stop cannot take effect during it.
      if (!fmpq_mat_solve(x.m, a.m, b.m)) return none;
      consult();
    } catch (const stopped&) {
      return none;
    }
    std::string out = "ok 0";
    for (slong i = 0; i < n; ++i) {
      append_integer(out, fmpq_mat_entry_num(x.m, i, 0));
      append_integer(out, fmpq_mat_entry_den(x.m, i, 0));
    }
    return out + "\n";
  }

  std::string mix() {
    slong n = next_dimension(2, 2);
    unsigned long t = next_ulong();
    long start = next_long();
    bool progress = next_long() != 0;
    // `next_dimension` ran before t, the start and the progress flag were read, so the exact need
    // is checked again: matrix, vector and threshold, 14 tokens for n = 2.
    if (remaining() < static_cast<std::size_t>(2 * n * n + 2 * n + 2)) throw rejected{};
    common_form p(n, n);
    read_common(p, true);
    common_form pi(1, n);
    // Left unreduced: a common factor of these numerators and V scales both sides of the final
    // comparison equally.
    read_common(pi, false);
    integer e_num, e_den;
    next_rational(e_num.v, e_den.v);
    done_reading();
    if (start >= n) throw rejected{};

    start_progress(progress, n, t);
    spend(4 * static_cast<std::uint64_t>(n));
    common_form r(n, n);
    raise(r, p, t, n);

    integer best, sum, term, scaled;
    const fmpz* v = pi.denominator.v;
    const fmpz* d = r.denominator.v;
    for (slong i = 0; i < n; ++i) {
      // A negative start takes the maximum over all rows; otherwise only that row counts. Progress
      // is spent for skipped rows too, so the total stays right.
      if (start < 0 || i == start) {
        consult();
        fmpz_zero(sum.v);
        for (slong j = 0; j < n; ++j) {
          // Each term is |N_ij/D − π_j/V| multiplied by D·V, which keeps the sum in integers.
          fmpz_mul(term.v, r.numerators.at(i, j), v);
          fmpz_mul(scaled.v, pi.numerators.at(0, j), d);
          fmpz_sub(term.v, term.v, scaled.v);
          fmpz_abs(term.v, term.v);
          fmpz_add(sum.v, sum.v, term.v);
        }
        if (fmpz_cmp(sum.v, best.v) > 0) fmpz_set(best.v, sum.v);
      }
      spend(1);
    }
    // sign(best·e_den − e_num·2·D·V)
    integer left, right;
    // Half the row sum over D·V is compared with the threshold by cross-multiplying, which keeps
    // the order because all denominators are positive. Row (1, 0) against (1/2, 1/2) has D = 1, V
    // = 2 and sum 2, a distance of 1/2; with threshold 1/2 both sides are 4 and the sign is 0.
    fmpz_mul(left.v, best.v, e_den.v);
    fmpz_mul(right.v, e_num.v, d);
    fmpz_mul(right.v, right.v, v);
    fmpz_mul_ui(right.v, right.v, 2);
    int sign = fmpz_cmp(left.v, right.v);
    // fmpz_cmp promises only the sign of its result, so it is brought to −1, 0 or 1 before being
    // printed.
    sign = (sign > 0) - (sign < 0);
    report(1.0);
    return "ok 0 " + std::to_string(sign) + "\n";
  }
};

// Set for the length of a request, so a callback that issues another one is refused.
bool busy_flag = false;

}  // namespace

std::string native_kernel_request(std::string request, const native_kernel_report& report,
                                  const native_kernel_checkpoint& checkpoint) {
  if (busy_flag) throw Invalid_argument("Native FLINT primitive cannot be reentered");
  busy_flag = true;
  struct release {
    // Clears the flag on every way out, including the rethrow below; it is created only after the
    // busy check, so a refused call leaves the running request's flag alone.
    ~release() { busy_flag = false; }
  } clear_busy;
  std::string response;
  std::exception_ptr pending;
  {
    kernel k(report, checkpoint);
    try {
      response = k.answer(std::move(request));
    } catch (const Exact_size_limit::exceeded&) {
      response = "error size_limit_exceeded\n";
    }
    // Copied out so that the exception outlives the kernel, whose buffers are freed before the
    // rethrow.
    pending = k.pending();
  }
  if (pending) std::rethrow_exception(pending);
  return response;
}

std::string native_kernel_version() { return flint_version; }

bool native_kernel_busy() { return busy_flag; }

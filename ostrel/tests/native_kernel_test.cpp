/*
 * Sends text requests straight to the native FLINT kernel and checks the text it answers. A
 * request is a verb, a size and further integers separated by white space, with rationals as
 * numerator and denominator; progress and checkpoint callbacks may go with it. Malformed or
 * oversized requests come back as an error line, whereas an exception thrown in a callback reaches
 * the caller. The kernel serves one request at a time, so its busy state has to be released after
 * a failure too.
 */
#include "native_product/native_kernel.hpp"

#include <gtest/gtest.h>

#include <gmpxx.h>

#include <sstream>
#include <stdexcept>

#include "foundation/invalid_argument.hpp"

namespace native_kernel_test {
namespace {

std::string ask(const std::string& text, const native_kernel_report& report = {},
                const native_kernel_checkpoint& checkpoint = {}) {
  return native_kernel_request(text, report, checkpoint);
}

std::vector<std::string> split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

TEST(NativeKernel, AnswersTheFourVerbs) {
  // Size 2, one step, four matrix entries, then the start vector (1, 0): one step gives 1/2, 1/2.
  // The next request takes no steps and still reduces 2/4 to 1/2.
  EXPECT_EQ(ask("evolve 2 1 1 2 1 2 0 1 1 1 1 1 0 1"), "ok 0 1 2 1 2\n");
  EXPECT_EQ(ask("evolve 2 0 1 2 1 2 0 1 1 1 2 4 2 4"), "ok 0 1 2 1 2\n");
  EXPECT_EQ(ask("solve 2 1 1 1 1 1 1 1 1 1 1 2 1"), "none 0\n");
  EXPECT_EQ(ask("solve 2 2 1 1 1 1 1 3 1 3 1 5 1"), "ok 0 4 5 7 5\n");
  // Numbers past a machine word, leading zeros and negative zero read as FLINT reads them.
  EXPECT_EQ(ask("solve 1 36893488147419103232 1 73786976294838206464 0001"), "ok 0 2 1\n");
  EXPECT_EQ(ask("solve 1 -3 1 -0 7"), "ok 0 0 1\n");
  // After size and step count, -1 asks for the worst starting state and 1 for state 1. The answer
  // is the sign of distance minus bound: one step from state 0 leaves distance 1/2 to (0, 1),
  // above 1/4, hence 1.
  EXPECT_EQ(ask("mix 2 1 -1 0 1 2 1 2 0 1 1 1 0 1 1 1 1 4"), "ok 0 1\n");
  EXPECT_EQ(ask("mix 2 1 1 0 1 2 1 2 0 1 1 1 0 1 1 1 1 4"), "ok 0 -1\n");  // row 1 is already (0, 1)
  EXPECT_EQ(ask("mix 2 3 -1 0 1 2 1 2 0 1 1 1 0 1 1 1 1 16"), "ok 0 1\n");  // d(3) = 1/8 > 1/16
  EXPECT_EQ(ask("mix 2 3 -1 0 1 2 1 2 0 1 1 1 0 1 1 1 1 8"), "ok 0 0\n");

  auto power = split(ask("power 2 3 0 1 2 1 2 0 1 1 1"));
  ASSERT_EQ(power.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(power.begin(), power.begin() + 2), (std::vector<std::string>{"ok", "0"}));
  // (numerator, denominator, inverse) for 1/8, 7/8, 0, 1.
  EXPECT_EQ(std::vector<std::string>(power.begin() + 2, power.begin() + 4), (std::vector<std::string>{"1", "8"}));
  EXPECT_EQ(power[4], "1");
  EXPECT_EQ(std::vector<std::string>(power.begin() + 5, power.begin() + 7), (std::vector<std::string>{"7", "8"}));
  EXPECT_EQ(mpz_class(mpz_class(power[5]) * mpz_class(power[7]) % 8), 1);
  EXPECT_EQ(std::vector<std::string>(power.begin() + 8, power.end()),
            (std::vector<std::string>{"0", "1", "0", "1", "1", "1"}));
  EXPECT_EQ(ask("power 2 0 0 1 3 2 3 1 2 1 2"), "ok 0 1 1 1 0 1 0 0 1 0 1 1 1\n");
}

TEST(NativeKernel, RejectsMalformedRequests) {
  // Denominators have to be positive, also past a machine word; a chain of two has no start state
  // 2; a plus sign, a lone minus or trailing letters spoil a number.
  for (const char* text : {"power 0 1 0", "invert 1 1 1", "", "power 2 3 0 1 2 1 2 0 1 1", "power 1 2 0 1 0",
                           "power 1 2 0 1 -3", "power x 2 0 1 1", "power 1 2x 0 1 1", "evolve 1 -1 1 1 1 1",
                           "solve 1 1 1", "mix 2 1 2 0 1 2 1 2 0 1 1 1 0 1 1 1 1 4", "solve 1000000 1 1",
                           "solve 1 +1 1 1 1", "solve 1 1x 1 1 1", "solve 1 1 - 1 1", "solve 1 1 1 1 -1",
                           "solve 1 1 1 1 -18446744073709551616"}) {
    EXPECT_EQ(ask(text), "error malformed_or_rejected_request\n") << text;
  }
  // Tokens past the last one needed are ignored; any run of white space separates tokens.
  EXPECT_EQ(ask("evolve\t2 1\n1 2 1 2 0 1 1 1   1 1 0 1 extra"), "ok 0 1 2 1 2\n");
}

TEST(NativeKernel, ReportsProgress) {
  std::vector<double> seen;
  auto record = [&](double x) { seen.push_back(x); };
  // The third number of a power request switches progress on. With 0 there, as in the last request
  // of this test, the callback is not called although it is given.
  ask("power 2 0 1 1 2 1 2 0 1 1 1", record);
  EXPECT_EQ(seen, (std::vector<double>{0.0, 1.0}));
  seen.clear();
  ask("power 2 1000 1 1 3 2 3 1 2 1 2", record);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0.0);
  EXPECT_EQ(seen.back(), 1.0);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
  seen.clear();
  ask("power 2 1000 0 1 3 2 3 1 2 1 2", record);
  EXPECT_TRUE(seen.empty());
}

TEST(NativeKernel, CallbackErrorsPropagateAfterCleanUp) {
  auto failing = [](double x) { if (x > 0.2) throw std::runtime_error("cancelled"); };
  EXPECT_THROW(ask("power 2 1000 1 1 3 2 3 1 2 1 2", failing), std::runtime_error);
  // A failed callback must release the kernel, or the next request would be refused as a reentry.
  EXPECT_FALSE(native_kernel_busy());
  EXPECT_EQ(ask("evolve 2 1 1 2 1 2 0 1 1 1 1 1 0 1"), "ok 0 1 2 1 2\n");

  int consulted = 0;
  // Throws at exactly the second consultation, so both verbs have to ask at least twice and the
  // count is reset between them.
  auto stop = [&] { if (++consulted == 2) throw std::runtime_error("stop"); };
  EXPECT_THROW(ask("solve 1 2 1 4 1", {}, stop), std::runtime_error);
  consulted = 0;
  EXPECT_THROW(ask("power 2 7 0 1 3 2 3 1 2 1 2", {}, stop), std::runtime_error);

  // A nested request from inside a checkpoint is refused, and the refusal surfaces.
  auto nested = [] { native_kernel_request("solve 1 1 1 1 1", {}, {}); };
  try {
    ask("power 2 3 0 1 2 1 2 0 1 1 1", {}, nested);
    FAIL();
  } catch (const Invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Native FLINT primitive cannot be reentered");
  }
  EXPECT_FALSE(native_kernel_busy());
}

TEST(NativeKernel, RefusesRunawaySizes) {
  // Entries in thirds and halves grow with the exponent and hit the limit. The swap matrix keeps
  // its entries at 0 and 1, so the same exponent, 2^64 - 1, is answered; being odd, it gives the
  // swap again.
  EXPECT_EQ(ask("power 2 18446744073709551615 0 1 3 2 3 1 2 1 2"), "error size_limit_exceeded\n");
  EXPECT_EQ(ask("power 2 18446744073709551615 0 0 1 1 1 1 1 0 1"), "ok 0 0 1 0 1 1 1 1 1 1 0 1 0\n");
}

TEST(NativeKernel, ReportsTheLinkedFlintVersion) {
  std::string version = native_kernel_version();
  EXPECT_FALSE(version.empty());
  EXPECT_NE(version.find('.'), std::string::npos);
}

}  // namespace
}  // namespace native_kernel_test

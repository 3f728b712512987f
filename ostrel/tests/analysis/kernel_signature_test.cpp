/*
 * Checks, byte for byte, the text that identifies a chain's exact kernel. Each field is written as
 * its byte length, a colon, the bytes and a semicolon. A fixed first token is followed by the
 * state count and the ids, then by each row as a successor count and, for each successor, its
 * index, numerator and denominator. Zero entries are left out of a row.
 */
#include "analysis/kernel_signature.hpp"

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace kernel_signature_test {
namespace {

using namespace fixtures;

const std::string id_token = "23:zelvora-exact-kernel/v1;";

TEST(KernelSignature, Tokens) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    Rows p;
    std::string expected;
  };
  // The é case counts two UTF-8 bytes for one character, and the wide case uses 2^70, whose 22
  // digits would not fit a 64-bit integer.
  const Case cases[] = {
      {"two states", ids({"a", "b"}), rows({{"1/2", "1/2"}, {"1", "0"}}),
       id_token + "1:2;1:a;1:b;" + "1:2;1:0;1:1;1:2;1:1;1:1;1:2;" + "1:1;1:0;1:1;1:1;"},
      {"one state", ids({"x"}), rows({{"1"}}), id_token + "1:1;1:x;" + "1:1;1:0;1:1;1:1;"},
      {"bytes, not characters", ids({"\u00e9"}), rows({{"1"}}),
       id_token + "1:1;2:\u00e9;" + "1:1;1:0;1:1;1:1;"},
      {"self loop between successors", ids({"p", "q", "r"}),
       rows({{"0", "0", "1"}, {"1/3", "1/3", "1/3"}, {"0", "0", "1"}}),
       id_token + "1:3;1:p;1:q;1:r;" + "1:1;1:2;1:1;1:1;" +
           "1:3;1:0;1:1;1:3;1:1;1:1;1:3;1:2;1:1;1:3;" + "1:1;1:2;1:1;1:1;"},
      {"wide integers in full", ids({"a", "b"}),
       rows({{"1180591620717411303423/1180591620717411303424", "1/1180591620717411303424"}, {"0", "1"}}),
       id_token + "1:2;1:a;1:b;" + "1:2;1:0;22:1180591620717411303423;22:1180591620717411303424;" +
           "1:1;1:1;22:1180591620717411303424;" + "1:1;1:1;1:1;1:1;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Structural_certificate::kernel_signature(chain(c.ids, c.p)), c.expected) << c.name;
  }
}

TEST(KernelSignature, DistinguishesOrderAndWeights) {
  auto base = Structural_certificate::kernel_signature(chain(ids({"a", "b"}), rows({{"1/2", "1/2"}, {"1", "0"}})));
  // The same chain with its states listed the other way round: the signature depends on state
  // order, so it has to differ.
  auto reordered = Structural_certificate::kernel_signature(chain(ids({"b", "a"}), rows({{"0", "1"}, {"1/2", "1/2"}})));
  auto reweighted = Structural_certificate::kernel_signature(chain(ids({"a", "b"}), rows({{"1/3", "2/3"}, {"1", "0"}})));
  EXPECT_NE(base, reordered);
  EXPECT_NE(base, reweighted);
  // Here q reduces 2/4 to 1/2 before the chain is built.
  EXPECT_EQ(base, Structural_certificate::kernel_signature(chain(ids({"a", "b"}), rows({{"2/4", "1/2"}, {"1", "0"}}))));
}

}  // namespace
}  // namespace kernel_signature_test

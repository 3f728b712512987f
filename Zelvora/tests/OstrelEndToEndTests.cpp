// Drives the real chain engine through the client and the calculation transport.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "Engine/EngineClientError.hpp"
#include "Engine/MacCalculationEngineTransport.hpp"
#include "Engine/OstrelClient.hpp"
#include "Tools/ChainMatrixController.hpp"
#include "Workspace/ChainWorkspaceSource.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"
#include "support/EventLoop.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::ostrel_end_to_end_tests {
namespace {

// Every test here needs the built Ostrel program. Without ZELVORA_BIN or the program itself the
// tests are skipped, not failed.
class OstrelEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    const char* bin = std::getenv("ZELVORA_BIN");
    if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
    executable_ = helperExecutableURL(bin, "Ostrel");
    if (!std::filesystem::exists(executable_)) GTEST_SKIP() << executable_ << " is not built";
  }

  // Makes a new client with its own transport on each call. A temporary one lives to the end of
  // the statement, so it outlasts the waitFor around its task.
  OstrelClient client() const {
    return OstrelClient(std::make_shared<MacCalculationEngineTransport>(NativeEngineTransport(executable_)));
  }

  std::filesystem::path executable_;
};

// Numerator and denominator travel as strings, in an object tagged with $type.
EngineJSON rational(const char* numerator, const char* denominator) {
  return EngineJSON(EngineJSON::Object{{"$type", EngineJSON("rational")},
                                       {"numerator", EngineJSON(numerator)},
                                       {"denominator", EngineJSON(denominator)}});
}

// 1/3 + 1/6 = 3/6, and the engine answers in lowest terms, 1/2. The envelope carries the request's
// own id back.
TEST_F(OstrelEndToEnd, AddsTwoRationals) {
  const OstrelResponse response = testing::waitFor(
      client().execute("weights.addRational", {rational("1", "3"), rational("1", "6")}, "end-to-end-1"));
  EXPECT_EQ(*response.value.member("numerator"), EngineJSON("1"));
  EXPECT_EQ(*response.value.member("denominator"), EngineJSON("2"));
  EXPECT_EQ(*response.envelope().member("requestId"), EngineJSON("end-to-end-1"));
}

// Only one of the two summands is sent. The refusal must arrive as an EngineFailure inside the
// EngineClientError, which is checked for null before its engine name is read.
TEST_F(OstrelEndToEnd, ReportsTheEnginesRejection) {
  try {
    testing::waitFor(client().execute("weights.addRational", {rational("1", "3")}, "end-to-end-2"));
    FAIL() << "expected the engine to reject a missing argument";
  } catch (const EngineClientError& error) {
    ASSERT_NE(error.as<EngineClientError::EngineFailure>(), nullptr) << error.what();
    EXPECT_EQ(error.as<EngineClientError::EngineFailure>()->engine, "Chain");
  }
}

TEST_F(OstrelEndToEnd, ValidationMetadata) {
  const EngineJSON document = testing::waitFor(client().validationMetadata());
  EXPECT_EQ(*document.member("protocol"), EngineJSON("zelvora-chain-diff/v1"));
  EXPECT_EQ(*document.member("status"), EngineJSON("ok"));
}

// The chain gives P with rows 1/2, 1/2 and 0, 1. Staying at A for five steps has probability
// (1/2)^5 = 1/32, which leaves 31/32 for B. A fingerprint separates entries by commas and rows by
// semicolons, and writes whole numbers with denominator 1.
TEST_F(OstrelEndToEnd, TheMatrixControllerLoadsPAndItsFifthPower) {
  const auto width = [](const std::vector<std::string>&, double) -> std::optional<double> { return 10.0; };
  ChainWorkspaceSource source(width);
  const ::ChainCanvasSnapshot chain =
      source.parseSnapshot("directed\ncartesian\nnode A 0 0\nnode B 1 0\nedge A A 1/2\nedge A B 1/2\nedge B B 1",
                           {"fraction", "show", std::nullopt, false});
  const auto controller = std::make_shared<ChainMatrixController>(std::make_shared<ChainWorkspaceTools>(width));
  const OstrelClient engine = client();
  testing::waitFor(controller->loadTransitionMatrix(chain, engine));
  ASSERT_EQ(*controller->error(), "");
  EXPECT_EQ(controller->fingerprint(), "1/2,1/2;0/1,1/1");

  controller->setExponentText("5");
  controller->calculate(engine);
  // calculate() returns before the power is known, so the event loop has to turn until the flag
  // falls; only then are the error and the matrix read.
  ASSERT_TRUE(testing::spinUntil([&] { return !*controller->isCalculating(); }));
  ASSERT_EQ(*controller->error(), "");
  EXPECT_EQ(*controller->displayedExponent(), 5);
  EXPECT_EQ(ChainMatrixController::matrixFingerprint(**controller->displayedMatrix()), "1/32,31/32;0/1,1/1");
}

} // namespace
} // namespace zelvora::ostrel_end_to_end_tests

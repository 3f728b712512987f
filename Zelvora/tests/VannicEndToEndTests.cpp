// Drives the real graph engine through the client and the calculation transport.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "Engine/EngineClientError.hpp"
#include "Engine/MacCalculationEngineTransport.hpp"
#include "Engine/VannicClient.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::vannic_end_to_end_tests {
namespace {

// Each test sends its request through a transport made for the real Vannic program.
class VannicEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    const char* bin = std::getenv("ZELVORA_BIN");
    if (bin == nullptr) GTEST_SKIP() << "ZELVORA_BIN is not set; ctest sets it to the build's program folder";
    executable_ = helperExecutableURL(bin, "Vannic");
    // A skip in SetUp keeps the test body from running, so the bodies can use the transport
    // without a null check.
    if (!std::filesystem::exists(executable_)) GTEST_SKIP() << executable_ << " is not built";
    transport_ = std::make_shared<MacCalculationEngineTransport>(NativeEngineTransport(executable_));
  }

  std::filesystem::path executable_;
  std::shared_ptr<MacCalculationEngineTransport> transport_;
};

// The single edge leads from a to b with no way back, so each node is a component of its own and
// the count is 2. Ignoring direction would give 1.
TEST_F(VannicEndToEnd, AnalyzesTheGraphsProperties) {
  const EngineJSON graph = EngineJSON::decode(R"({"mode":"directed","nodes":[{"id":"a","name":"a"},{"id":"b","name":"b"}],
      "edges":[{"id":"e1","from":"a","to":"b","weight":"1"}]})");
  const EngineJSON value =
      testing::waitFor(VannicClient(transport_).execute("properties.analyze", {{"graph", graph}}, "graphs-1"));
  EXPECT_EQ(*value.member("directed"), EngineJSON(true));
  EXPECT_EQ(*value.member("components"), EngineJSON(2));
}

// A rejection by the engine must arrive as an EngineFailure that carries the engine's name and its
// error code.
TEST_F(VannicEndToEnd, ReportsTheEnginesRejection) {
  try {
    testing::waitFor(VannicClient(transport_).execute("properties.analyze",
                                                      {{"graph", EngineJSON::decode(R"({"mode":"x"})")}}, "graphs-2"));
    FAIL() << "expected the engine to reject the graph";
  } catch (const EngineClientError& error) {
    const auto* failure = error.as<EngineClientError::EngineFailure>();
    // The pointer is null for an error of another kind, so this stops the test before it is
    // dereferenced.
    ASSERT_NE(failure, nullptr) << error.what();
    EXPECT_EQ(failure->engine, "Graphs");
    EXPECT_EQ(*failure->detail.member("code"), EngineJSON("invalid_request"));
  }
}

// Asks the transport directly, without a VannicClient, for the document in which the engine states
// its protocol.
TEST_F(VannicEndToEnd, CapabilityLineOnTheGraphsChannel) {
  const EngineJSON document = testing::waitFor(transport_->metadata(EngineChannel::graphs, {}));
  EXPECT_EQ(*document.member("protocol"), EngineJSON("zelvora-graphs-worker/v3"));
  EXPECT_EQ(*document.member("kind"), EngineJSON("capabilities"));
}

} // namespace
} // namespace zelvora::vannic_end_to_end_tests

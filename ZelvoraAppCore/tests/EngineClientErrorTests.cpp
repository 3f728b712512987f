/*
 * Pins the wording of engine errors and the text form of the engine channels. Each error is paired
 * with the full sentence it must give, and description() and what() have to agree on it. Channels
 * must survive a trip to text and back, and near misses must not be accepted.
 */
#include "Engine/EngineChannel.hpp"
#include "Engine/EngineClientError.hpp"

#include <gtest/gtest.h>

namespace zelvora::engine_client_error_tests {
namespace {

TEST(EngineClientError, DescriptionsAreTheUserVisibleTexts) {
  struct Case {
    EngineClientError error;
    std::string description;
  };
  // Detail text is appended untouched: an empty one leaves the colon and space at the end, and
  // "boom\n" keeps its newline. An engine failure prints its JSON with type tags, so 1 shows as
  // integer(1) and 2.5 as decimal(2.5).
  const Case cases[] = {
      {EngineClientError::missingHelper("/opt/Zelvora/Ostrel"),
       "Engine helper is missing or not executable: /opt/Zelvora/Ostrel"},
      {EngineClientError::processFailed(2, ""), "Engine helper exited with status 2: "},
      {EngineClientError::processFailed(-1, "boom\n"), "Engine helper exited with status -1: boom\n"},
      {EngineClientError::transport("Cannot configure input pipe: 9"),
       "Engine transport failed: Cannot configure input pipe: 9"},
      {EngineClientError::invalidResponse("Chain outcome is missing."),
       "Invalid engine response: Chain outcome is missing."},
      {EngineClientError::unsupportedOperation("x"), "Engine operation is unsupported: x"},
      {EngineClientError::engineFailure("Graphs", EngineJSON::decode(R"({"code":"bad","message":"No \"x\"","n":[1,2.5,null,true]})")),
       R"(Graphs rejected the request: object(["code": string("bad"), "message": string("No \"x\""), "n": array([integer(1), decimal(2.5), null, bool(true)])]))"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.description(), c.description);
    EXPECT_STREQ(c.error.what(), c.description.c_str());
  }
}

TEST(EngineChannel, ReadsExactlyItsFourTexts) {
  for (auto channel : {EngineChannel::compatibility, EngineChannel::worker, EngineChannel::simulation,
                       EngineChannel::graphs})
    EXPECT_EQ(engineChannelFromText(textValue(channel)), channel);
  EXPECT_EQ(textValue(EngineChannel::graphs), "graphs");
  // Matching is exact, so a capital letter, a dropped letter or a leading space gives nullopt.
  for (const char* text : {"Graphs", "", "graph", " worker"}) EXPECT_EQ(engineChannelFromText(text), std::nullopt) << text;
}

} // namespace
} // namespace zelvora::engine_client_error_tests

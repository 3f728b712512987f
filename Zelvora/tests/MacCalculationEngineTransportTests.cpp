/*
 * Runs the Mac transport against small shell scripts that take the engine program's place, so both
 * ends of an exchange can be checked. A script echoes the arguments and lines it was given as its
 * JSON answer, and the test compares that answer, or the failure text, with what it expects. The
 * first test covers requests refused before a program starts, and the rest cover runs that do
 * start one: ordinary requests, metadata, a progress message where none is accepted, and a
 * cancellation halfway through.
 */
#include "Engine/MacCalculationEngineTransport.hpp"

#include <stop_token>

#include <gtest/gtest.h>

#include "Engine/EngineClientError.hpp"
#include "FakeHelpers.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::mac_calculation_engine_transport_tests {
namespace {

using testing::FakeHelpers;
using testing::failureOf;

EngineJSON json(const char* text) { return EngineJSON::decode(text); }


// Records that it started, then answers with its arguments and the request line it read.
constexpr auto recordingHelper = R"sh(touch "$DIR/started"
read -r line
printf '{"args":"%s","request":%s}\n' "$*" "${line:-null}")sh";

TEST(MacCalculationEngineTransport, RefusesWhatItCannotHonourBeforeStarting) {
  FakeHelpers helpers;
  MacCalculationEngineTransport transport(NativeEngineTransport(helpers.write("engine", recordingHelper)));
  const EngineJSON planarity = json(R"({"operation":"planarity.boyer-myrvold","requestId":"p"})");
  const EngineJSON other = json(R"({"operation":"properties.analyze","requestId":"p"})");
  const std::string uninterruptible = "Engine operation is unsupported: Mac calculation requests retain process cancellation.";
  const std::string noPrefix =
      "Engine operation is unsupported: This Mac calculation has no committed-prefix cancellation contract.";
  const std::string simulation = "Engine operation is unsupported: Simulation requires its stateful Mac session transport.";
  struct Case {
    EngineChannel channel;
    EngineJSON request;
    EngineCancellation cancellation;
    std::string failure;
  };
  // The first three rows fix the order of the refusals. The simulation channel is also refused for
  // its cancellation mode, and that answer comes before the one about the channel itself. The
  // later rows show that a committed prefix needs both the graphs channel and the exact operation
  // name: planarity on the worker channel, another operation on graphs, and the same name in other
  // letter case are all refused.
  const Case cases[] = {
      {EngineChannel::simulation, other, EngineCancellation::uninterruptible, uninterruptible},
      {EngineChannel::simulation, planarity, EngineCancellation::returnCommittedPrefix, noPrefix},
      {EngineChannel::simulation, other, EngineCancellation::discardResult, simulation},
      {EngineChannel::worker, planarity, EngineCancellation::returnCommittedPrefix, noPrefix},
      {EngineChannel::graphs, other, EngineCancellation::returnCommittedPrefix, noPrefix},
      {EngineChannel::graphs, json(R"({"operation":"Planarity.Boyer-Myrvold"})"), EngineCancellation::returnCommittedPrefix, noPrefix},
      {EngineChannel::graphs, planarity, EngineCancellation::uninterruptible, uninterruptible},
      // Encoded where the program runs, a request with no JSON text still starts nothing.
      {EngineChannel::worker, EngineJSON(EngineJSON::Object{{"operation", EngineJSON(std::string("\xff"))}}),
       EngineCancellation::discardResult, "A string is not valid UTF-8."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(failureOf(transport.send(c.channel, c.request, c.cancellation, nullptr, {})), c.failure)
        << textValue(c.channel) << " " << c.request.encode();
  for (auto channel : {EngineChannel::worker, EngineChannel::simulation})
    EXPECT_EQ(failureOf(transport.metadata(channel, {})),
              "Engine operation is unsupported: The Mac helper has no metadata entry point for this channel.");
  // The script's first command creates this file. All the sends and metadata calls above share one
  // script, so this single check covers them together.
  EXPECT_FALSE(helpers.exists("started"));
}

TEST(MacCalculationEngineTransport, StartsTheProgramWithTheChannelsArguments) {
  FakeHelpers helpers;
  MacCalculationEngineTransport transport(NativeEngineTransport(helpers.write("engine", recordingHelper)));
  // The text holds a line break once decoded. The script reads a single line, so the request comes
  // back equal only if the break is still escaped when it is written.
  const EngineJSON request = json(R"({"kind":"execute","requestId":"r","text":"a\nb"})");
  struct Case {
    EngineChannel channel;
    const char* arguments;
  };
  for (const Case c : {Case{EngineChannel::worker, "--worker"}, Case{EngineChannel::graphs, "--worker"},
                       Case{EngineChannel::compatibility, ""}}) {
    const EngineJSON response =
        testing::waitFor(transport.send(c.channel, request, EngineCancellation::discardResult, nullptr, {}));
    EXPECT_EQ(*response.member("args"), EngineJSON(c.arguments));
    EXPECT_EQ(*response.member("request"), request);
  }
  for (auto channel : {EngineChannel::compatibility, EngineChannel::graphs}) {
    // The metadata run writes nothing and closes standard input at once.
    const EngineJSON document = testing::waitFor(transport.metadata(channel, {}));
    // With standard input at its end, `read` leaves `line` empty and `${line:-null}` prints null.
    // A request sent by mistake would show up here.
    EXPECT_EQ(document, json(R"({"args":"--validate","request":null})"));
  }
}

TEST(MacCalculationEngineTransport, CompatibilityChannelNeverPassesProgressOn) {
  FakeHelpers helpers;
  MacCalculationEngineTransport transport(NativeEngineTransport(
      helpers.write("engine", R"(cat > /dev/null; printf '{"kind":"progress","progress":1}\n{"kind":"response"}\n')")));
  int calls = 0;
  // The script prints a valid response after the progress message, yet the send must fail on the
  // first message and leave the callback uncalled.
  EXPECT_EQ(failureOf(transport.send(EngineChannel::compatibility, json("{}"), EngineCancellation::discardResult,
                                     [&](const EngineJSON&) { ++calls; }, {})),
            "Invalid engine response: Unexpected progress message.");
  EXPECT_EQ(calls, 0);
}

TEST(MacCalculationEngineTransport, CancelledPlanarityRunSendsTheCancelLine) {
  FakeHelpers helpers;
  // Reports one obstruction, waits for the cancel line and answers with it.
  MacCalculationEngineTransport transport(NativeEngineTransport(helpers.write("vannic", R"sh(
    read -r request
    printf '{"kind":"progress","value":1}\n'
    read -r cancel
    printf '{"kind":"response","cancel":%s}\n' "$cancel")sh")));
  struct Case {
    const char* request;
    const char* cancelLine;
  };
  // The cancel line repeats the request's protocol, id and operation and changes the kind. The
  // second request has no protocol or id, and they are sent as null instead of being left out.
  const Case cases[] = {
      {R"({"protocol":"zelvora-graphs-worker/v3","kind":"request","requestId":"p1","operation":"planarity.boyer-myrvold"})",
       R"({"protocol":"zelvora-graphs-worker/v3","kind":"cancel","requestId":"p1","operation":"planarity.boyer-myrvold"})"},
      {R"({"kind":"request","operation":"planarity.boyer-myrvold"})",
       R"({"protocol":null,"kind":"cancel","requestId":null,"operation":"planarity.boyer-myrvold"})"},
  };
  for (const auto& c : cases) {
    // A stop request cannot be withdrawn, so every case needs its own source.
    std::stop_source source;
    const EngineJSON response = testing::waitFor(
        transport.send(EngineChannel::graphs, json(c.request), EngineCancellation::returnCommittedPrefix,
                       [&](const EngineJSON&) { source.request_stop(); }, source.get_token()));
    EXPECT_EQ(*response.member("cancel"), json(c.cancelLine)) << c.request;
  }
}

} // namespace
} // namespace zelvora::mac_calculation_engine_transport_tests

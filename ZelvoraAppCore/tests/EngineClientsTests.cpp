/*
 * Drives the three engine clients against scripted transports and sessions, with no real engine
 * process. A test stores a response, and sometimes progress lines, in the script, runs a call to
 * completion, then checks the result or error text and the request the script recorded. The
 * response's protocol, kind, request ID and operation must match the call before its outcome is
 * looked at, and a bad progress line fails a call whose final response is good. The envelopes look
 * alike but differ in protocol name, outcome kinds and the member that carries progress, so a
 * response written for one client does not suit another.
 */
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <qcoro/qcorotask.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Engine/EngineClientError.hpp"
#include "Engine/EngineFailureText.hpp"
#include "Engine/OstrelClient.hpp"
#include "Engine/SimulationEngineClient.hpp"
#include "Engine/VannicClient.hpp"
#include "FakeEngines.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::engine_clients_tests {
namespace {

using testing::ScriptedSession;
using testing::ScriptedTransport;

EngineJSON json(const char* text) { return EngineJSON::decode(text); }

// Runs the call and returns the description of the error it throws, or "" when it succeeds.
template <typename Call> std::string failureOf(Call call) {
  try {
    // Making the call and waiting for it both happen inside the try, so an error thrown at either
    // point is turned into text.
    testing::waitFor(call());
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

// The %s is filled in by withOutcome with raw JSON. The identity members are fixed, so calls that
// use this response must ask for "r1" and "weights.parseWeight" to get past the identity check.
constexpr auto chainResponse = R"({"protocol":"zelvora-chain-worker/v1","kind":"response","requestId":"r1",
  "operation":"weights.parseWeight","outcome":%s,"backendCalls":[]})";

std::string withOutcome(const char* pattern, const char* outcome) {
  std::string text = pattern;
  // Replaces the first %s and no other; the 2 is its length. A pattern without one makes find
  // return npos, and replace then throws std::out_of_range.
  text.replace(text.find("%s"), 2, outcome);
  return text;
}

TEST(OstrelClient, BuildsTheWorkerEnvelope) {
  auto transport = std::make_shared<ScriptedTransport>();
  transport->script.response = json(withOutcome(chainResponse, R"({"kind":"returned","value":{"$type":"null"}})").c_str());
  OstrelClient client(transport);
  // Runs the same call without and with a handler, because the request's progress flag has to
  // follow whether the caller gave one.
  for (bool withProgress : {false, true}) {
    EngineProgressHandler handler;
    if (withProgress) handler = [](const EngineJSON&) {};
    const OstrelResponse response =
        testing::waitFor(client.execute("weights.parseWeight", {json(R"({"$type":"string","value":"1/2"})")}, "r1", handler));
    // JSON values are compared rather than text, so the line breaks in the expected literal do not
    // matter.
    EXPECT_EQ(transport->script.request,
              json((std::string(R"({"protocol":"zelvora-chain-worker/v1","kind":"execute","requestId":"r1",
                  "operation":"weights.parseWeight","arguments":[{"$type":"string","value":"1/2"}],"progress":)") +
                    (withProgress ? "true}" : "false}")).c_str()));
    EXPECT_EQ(transport->script.channel, EngineChannel::worker);
    EXPECT_EQ(transport->script.cancellation, EngineCancellation::discardResult);
    // True in both rounds, even when the caller's handler is empty: the client hands over one of
    // its own so that it can check progress lines nobody listens to.
    EXPECT_TRUE(transport->script.progressHandlerGiven);
    EXPECT_EQ(response.value, json(R"({"$type":"null"})"));
    // envelope() has to give back the full response, value included, although value and rest are
    // stored apart.
    EXPECT_EQ(response.envelope(), transport->script.response);
    // The value is moved out of the response, not held twice.
    EXPECT_TRUE(response.rest.member("outcome")->member("value")->isNull());
  }
}

TEST(OstrelClient, ChecksIdentityAndOutcome) {
  struct Case {
    std::string response;
    std::string failure;
  };
  // The rows expecting this text carry an empty outcome or none. An empty outcome would be refused
  // too, so getting the identity text shows that identity is checked first.
  const std::string identity = "Invalid engine response: Chain worker response identity does not match the request.";
  const std::string notResult = "Invalid engine response: Chain outcome is not a returned value or engine error.";
  // A valid outcome is "returned" with a value, or "failed" or "threw" with an error. The kind
  // alone is not enough: "returned" without a value and "threw" without an error both give
  // notResult. "completed", which the graphs client accepts, is refused here even with a value.
  const Case cases[] = {
      {withOutcome(chainResponse, R"({"kind":"returned","value":{"$type":"rational-with-coprime-proof","numerator":"1","denominator":"2","coprimeInverse":"1"}})"), ""},
      {R"([1])", identity},
      {R"({"protocol":"zelvora-chain-worker/v1","kind":"response","requestId":1,"operation":"weights.parseWeight","outcome":{}})", identity},
      {R"({"protocol":"zelvora-chain-worker/v1","kind":"progress","requestId":"r1","operation":"weights.parseWeight","outcome":{}})", identity},
      {R"({"protocol":"zelvora-chain-diff/v1","kind":"response","requestId":"r1","operation":"weights.parseWeight","outcome":{}})", identity},
      {R"({"protocol":"zelvora-chain-worker/v1","kind":"response","requestId":"r1","operation":"other","outcome":{}})", identity},
      {R"({"protocol":"zelvora-chain-worker/v1","kind":"response","requestId":"r1","operation":"weights.parseWeight"})",
       "Invalid engine response: Chain outcome is missing."},
      {withOutcome(chainResponse, R"("returned")"), notResult},
      {withOutcome(chainResponse, R"({"kind":"returned"})"), notResult},
      {withOutcome(chainResponse, R"({"kind":"threw"})"), notResult},
      {withOutcome(chainResponse, R"({"kind":"completed","value":1})"), notResult},
      {withOutcome(chainResponse, R"({"kind":"failed","error":{"code":"bad","message":"m"}})"),
       R"(Chain rejected the request: object(["code": string("bad"), "message": string("m")]))"},
      {withOutcome(chainResponse, R"({"kind":"threw","error":{"kind":"error","name":"RangeError"}})"),
       R"(Chain rejected the request: object(["kind": string("error"), "name": string("RangeError")]))"},
  };
  for (const auto& c : cases) {
    // Each row gets a fresh transport and client, so nothing recorded for one row can leak into
    // the next.
    auto transport = std::make_shared<ScriptedTransport>();
    transport->script.response = json(c.response.c_str());
    OstrelClient client(transport);
    EXPECT_EQ(failureOf([&] { return client.execute("weights.parseWeight", {}, "r1"); }), c.failure) << c.response;
  }
}

TEST(EngineFailureText, APersonReadsTheEnginesOwnSentenceAndTheLogTheWholeDocument) {
  const std::string refused = "Exact computation is too large: its matrix entries would exceed 8 MiB.";
  struct Case {
    const char* detail;
    std::string shown;
  };
  // A message that is text, a number or a boolean is shown bare, so 7 becomes "7". With a null,
  // object or absent message, or a detail that is no object, the person gets the full description
  // instead.
  const Case cases[] = {
      {R"({"constructorName":"RangeError","kind":"error","message":"Exact computation is too large: its matrix entries would exceed 8 MiB.","name":"RangeError","ownFields":[]})",
       refused},
      {R"({"code":"c","message":7})", "7"},
      {R"({"code":"c","message":false})", "false"},
      {R"({"code":"c","message":null})", R"(Chain rejected the request: object(["code": string("c"), "message": null]))"},
      {R"({"code":"c","message":{"text":"m"}})", R"(Chain rejected the request: object(["code": string("c"), "message": object(["text": string("m")])]))"},
      {R"({"kind":"error","name":"RangeError"})", R"(Chain rejected the request: object(["kind": string("error"), "name": string("RangeError")]))"},
      {R"("refused")", R"(Chain rejected the request: string("refused"))"},
  };
  for (const Case& c : cases) {
    const EngineClientError error = EngineClientError::engineFailure("Chain", EngineJSON::decode(c.detail));
    EXPECT_EQ(EngineFailureText::forPerson(error), c.shown) << c.detail;
    // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
    // test. The log text keeps the prefix and the document even where the person sees just the
    // message.
    EXPECT_EQ(error.description().rfind("Chain rejected the request: ", 0), 0u) << c.detail;
  }
  // Failures that are no engine's refusal are told as they describe themselves.
  const EngineClientError transport = EngineClientError::transport("pipe closed");
  EXPECT_EQ(EngineFailureText::forPerson(transport), "Engine transport failed: pipe closed");
}

TEST(OstrelClient, EngineFailureCarriesTheErrorDocument) {
  auto transport = std::make_shared<ScriptedTransport>();
  transport->script.response = json(withOutcome(chainResponse, R"({"kind":"failed","error":{"code":"c","message":"m"}})").c_str());
  OstrelClient client(transport);
  try {
    testing::waitFor(client.execute("weights.parseWeight", {}, "r1"));
    // Reached when the call returns normally; without it a client that swallowed the failure would
    // pass the test.
    FAIL() << "expected an engine failure";
  } catch (const EngineClientError& error) {
    // Compares the error itself, not its text: the channel name and the decoded document have to
    // survive as data.
    EXPECT_EQ(error, EngineClientError::engineFailure("Chain", json(R"({"code":"c","message":"m"})")));
  }
}

TEST(OstrelClient, ChecksEveryProgressLineAndPassesItsPayload) {
  const std::string invalid = "Invalid engine response: Chain progress identity or payload is invalid.";
  struct Case {
    const char* line;
    bool withHandler;
    std::string failure;
  };
  // Rows without a handler still expect the failure for a wrong request ID or operation, so
  // checking does not depend on someone listening. A line with the right identity but no progress
  // member fails as well.
  const Case cases[] = {
      {R"({"protocol":"zelvora-chain-worker/v1","kind":"progress","requestId":"r1","operation":"weights.parseWeight","progress":{"done":1}})", true, ""},
      {R"({"protocol":"zelvora-chain-worker/v1","kind":"progress","requestId":"r2","operation":"weights.parseWeight","progress":1})", true, invalid},
      {R"({"protocol":"zelvora-chain-worker/v1","kind":"progress","requestId":"r2","operation":"weights.parseWeight","progress":1})", false, invalid},
      {R"({"protocol":"zelvora-chain-worker/v1","kind":"progress","requestId":"r1","operation":"weights.parseWeight"})", true, invalid},
      {R"({"protocol":"zelvora-chain-worker/v1","kind":"progress","requestId":"r1","operation":"x","progress":1})", false, invalid},
  };
  for (const auto& c : cases) {
    auto transport = std::make_shared<ScriptedTransport>();
    transport->script.progressLines = {json(c.line)};
    // The final response is good in each row, so any failure must come from the progress line.
    transport->script.response = json(withOutcome(chainResponse, R"({"kind":"returned","value":1})").c_str());
    std::vector<EngineJSON> seen;
    EngineProgressHandler handler;
    // Left empty when the row has no handler. The lambda captures seen by reference, so seen has
    // to outlive the call.
    if (c.withHandler) handler = [&](const EngineJSON& progress) { seen.push_back(progress); };
    OstrelClient client(transport);
    EXPECT_EQ(failureOf([&] { return client.execute("weights.parseWeight", {}, "r1", handler); }), c.failure) << c.line;
    if (c.failure.empty() && c.withHandler) {
      // The handler receives the content of the progress member, not the whole line with its
      // identity.
      EXPECT_EQ(seen, std::vector<EngineJSON>{json(R"({"done":1})")});
    }
  }
}

TEST(OstrelClient, CompatibilityAndValidation) {
  auto transport = std::make_shared<ScriptedTransport>();
  OstrelClient client(transport);
  // The compatibility protocol has no kind member in the request or the response, and its request
  // has no progress flag either.
  transport->script.response = json(R"({"protocol":"zelvora-chain-diff/v1","requestId":"c1","operation":"op","outcome":{"kind":"returned","value":2}})");
  const OstrelResponse response = testing::waitFor(client.executeCompatibility("op", {EngineJSON(1)}, "c1"));
  EXPECT_EQ(response.value, EngineJSON(2));
  EXPECT_EQ(transport->script.request, json(R"({"protocol":"zelvora-chain-diff/v1","requestId":"c1","operation":"op","arguments":[1]})"));
  EXPECT_EQ(transport->script.channel, EngineChannel::compatibility);
  // Unlike execute, this call passes no handler to the transport.
  EXPECT_FALSE(transport->script.progressHandlerGiven);

  // The response answers "c2" while the call below asks as "c1", so its valid outcome must not be
  // used.
  transport->script.response = json(R"({"protocol":"zelvora-chain-diff/v1","requestId":"c2","operation":"op","outcome":{"kind":"returned","value":2}})");
  EXPECT_EQ(failureOf([&] { return client.executeCompatibility("op", {}, "c1"); }),
            "Invalid engine response: Chain protocol, request ID, or operation does not match the request.");

  transport->script.response = json(R"({"protocol":"zelvora-chain-diff/v1","status":"ok","flint":"3"})");
  // Success returns the whole metadata document, extra members included, and not one value picked
  // out of it.
  EXPECT_EQ(testing::waitFor(client.validationMetadata()), transport->script.response);
  EXPECT_EQ(transport->script.channel, EngineChannel::compatibility);
  // A status other than "ok", a missing protocol and a document that is no object end in the same
  // error.
  for (const char* document : {R"({"protocol":"zelvora-chain-diff/v1","status":"failed"})", R"({"status":"ok"})", "[]"}) {
    transport->script.response = json(document);
    EXPECT_EQ(failureOf([&] { return client.validationMetadata(); }),
              "Invalid engine response: Chain validation metadata does not match the supported protocol.")
        << document;
  }
}

// Has two placeholders: first the operation inside quotes, then the outcome as raw JSON.
constexpr auto graphsResponse = R"({"protocol":"zelvora-graphs-worker/v3","kind":"response","requestId":"g1",
  "operation":"%s","outcome":%s})";

std::string graphs(const char* operation, const char* outcome) {
  std::string text = withOutcome(graphsResponse, operation);
  // The first call has used up the operation's %s, so this one finds the outcome's. An operation
  // that itself contained %s would catch the outcome instead.
  return withOutcome(text.c_str(), outcome);
}

TEST(VannicClient, CompletesTheEnvelopeAndChoosesCancellation) {
  struct Case {
    const char* operation;
    EngineCancellation cancellation;
  };
  // The cancellation mode depends on the exact operation name: the same name with capital letters
  // gets discardResult, like an unrelated operation.
  const Case cases[] = {{"planarity.boyer-myrvold", EngineCancellation::returnCommittedPrefix},
                        {"Planarity.Boyer-Myrvold", EngineCancellation::discardResult},
                        {"properties.analyze", EngineCancellation::discardResult}};
  for (const auto& c : cases) {
    auto transport = std::make_shared<ScriptedTransport>();
    transport->script.response = json(graphs(c.operation, R"({"kind":"completed","value":{"n":3}})").c_str());
    VannicClient client(transport);
    // Tries to set kind and protocol from the payload. The client's own values must win, while
    // graph, which is not an envelope member, passes through.
    EngineJSON::Object payload{{"kind", EngineJSON("execute")}, {"protocol", EngineJSON("x")}, {"graph", EngineJSON(1)}};
    EXPECT_EQ(testing::waitFor(client.execute(c.operation, payload, "g1")), json(R"({"n":3})"));
    // The request kind is "request" here, where the chain and simulation workers are sent
    // "execute".
    EngineJSON::Object expected{{"protocol", EngineJSON("zelvora-graphs-worker/v3")}, {"kind", EngineJSON("request")},
                                {"requestId", EngineJSON("g1")}, {"operation", EngineJSON(c.operation)},
                                {"graph", EngineJSON(1)}};
    EXPECT_EQ(transport->script.request, EngineJSON(expected));
    EXPECT_EQ(transport->script.cancellation, c.cancellation) << c.operation;
    EXPECT_EQ(transport->script.channel, EngineChannel::graphs);
  }
}

TEST(VannicClient, ChecksIdentityOutcomeAndProgress) {
  const std::string notCompleted = "Invalid engine response: Graphs outcome is not a completed value or engine error.";
  const std::string identity = "Invalid engine response: Graphs protocol, request ID, or operation does not match the request.";
  const std::string progressInvalid = "Invalid engine response: Graphs progress identity or payload is invalid.";
  // Graphs progress carries its payload in value. The last row puts it in progress, as the chain
  // worker does, and is refused.
  const char* goodProgress = R"({"protocol":"zelvora-graphs-worker/v3","kind":"progress","requestId":"g1","operation":"op","value":1})";
  struct Case {
    std::string response;
    const char* progress;
    std::string failure;
  };
  // A null value still counts as completed, because the member is present. "returned" is not
  // accepted here, and "failed" needs an error, which may be any JSON such as the plain text "no".
  const Case cases[] = {
      {graphs("op", R"({"kind":"completed","value":null})"), goodProgress, ""},
      {graphs("op", R"({"kind":"returned","value":1})"), nullptr, notCompleted},
      {graphs("op", R"({"kind":"failed"})"), nullptr, notCompleted},
      {graphs("op", R"({"kind":"failed","error":"no"})"), nullptr, R"(Graphs rejected the request: string("no"))"},
      {graphs("other", R"({"kind":"completed","value":1})"), nullptr, identity},
      {R"({"protocol":"zelvora-graphs-worker/v3","kind":"response","requestId":"g1","operation":"op"})", nullptr,
       "Invalid engine response: Graphs outcome is missing."},
      {graphs("op", R"({"kind":"completed","value":1})"),
       R"({"protocol":"zelvora-graphs-worker/v3","kind":"progress","requestId":"g1","operation":"op","progress":1})",
       progressInvalid},
  };
  for (const auto& c : cases) {
    auto transport = std::make_shared<ScriptedTransport>();
    transport->script.response = json(c.response.c_str());
    // A null progress pointer means the row sends no progress line at all.
    if (c.progress != nullptr) transport->script.progressLines = {json(c.progress)};
    std::vector<EngineJSON> seen;
    VannicClient client(transport);
    EXPECT_EQ(failureOf([&] {
                return client.execute("op", {}, "g1", [&](const EngineJSON& value) { seen.push_back(value); });
              }),
              c.failure)
        << c.response;
    if (c.failure.empty()) {
      // The 1 comes from the progress line; the row's final value is null, so the two cannot be
      // mixed up.
      EXPECT_EQ(seen, std::vector<EngineJSON>{EngineJSON(1)});
    }
  }
}

// Calls using this response must ask for "s1" and "simulation.advance", or they fail the identity
// check.
constexpr auto simulationResponse = R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response",
  "requestId":"s1","operation":"simulation.advance","outcome":%s})";

TEST(SimulationEngineClient, ReadsValueCancellationAndSteps) {
  struct Case {
    const char* extra;
    bool cancelled;
    std::optional<std::int64_t> steps;
  };
  // cancelled needs a real JSON true; the text "true" and the number 1 read as false.
  // completedSteps needs a whole number: 12.0 gives 12, while 1.5, "12" and null leave it empty. A
  // wrong type here does not fail the call.
  const Case cases[] = {
      {R"("cancelled":true,"completedSteps":12)", true, 12},
      {R"("completedSteps":12.0)", false, 12},
      {R"("cancelled":"true","completedSteps":"12")", false, std::nullopt},
      {R"("cancelled":1,"completedSteps":null)", false, std::nullopt},
      {R"("completedSteps":1.5)", false, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string text = withOutcome(simulationResponse, R"({"kind":"returned","value":{"$type":"null"}})");
    // The last brace closes the envelope, so the extra members land beside outcome and not inside
    // it: a text ending in }} becomes one ending in },"completedSteps":1.5}. The rows have no
    // leading comma, so it is added here.
    text.insert(text.rfind('}'), std::string(",") + c.extra);
    auto session = std::make_shared<ScriptedSession>();
    session->script.response = json(text.c_str());
    SimulationEngineClient client(session);
    const auto response = testing::waitFor(client.execute("simulation.advance", {EngineJSON(3)}, "s1"));
    EXPECT_EQ(response.value, json(R"({"$type":"null"})"));
    EXPECT_EQ(response.cancelled, c.cancelled) << c.extra;
    EXPECT_EQ(response.completedSteps, c.steps) << c.extra;
    // No handler is given, so progress is false.
    EXPECT_EQ(session->script.request,
              json(R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"execute","requestId":"s1",
                  "operation":"simulation.advance","arguments":[3],"progress":false})"));
  }
}

TEST(SimulationEngineClient, ChecksIdentityOutcomeAndProgress) {
  const std::string identity = "Invalid engine response: Simulation protocol, request ID, or operation does not match the request.";
  const std::string progressMismatch =
      "Invalid engine response: Simulation protocol, request ID, or operation does not match a progress request.";
  const std::string noValue = "Invalid engine response: Simulation did not return a value.";
  const char* goodProgress =
      R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"progress","requestId":"s1","operation":"simulation.advance","value":5})";
  struct Case {
    std::string response;
    const char* progress;
    std::string failure;
  };
  // "failed" without an error is still an engine failure here, with the whole outcome as its
  // detail, where the chain and graphs clients call it an invalid response. Other outcomes without
  // a usable value, such as the bare 7 or "completed", give noValue.
  const Case cases[] = {
      {withOutcome(simulationResponse, R"({"kind":"returned","value":1})"), goodProgress, ""},
      {withOutcome(simulationResponse, R"({"kind":"completed","value":1})"), nullptr, noValue},
      {withOutcome(simulationResponse, R"({"kind":"returned"})"), nullptr, noValue},
      {withOutcome(simulationResponse, R"(7)"), nullptr, noValue},
      {withOutcome(simulationResponse, R"({"kind":"failed"})"), nullptr,
       R"(Simulation rejected the request: object(["kind": string("failed")]))"},
      {withOutcome(simulationResponse, R"({"kind":"threw","error":{"name":"TypeError"}})"), nullptr,
       R"(Simulation rejected the request: object(["name": string("TypeError")]))"},
      {R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":"s1","operation":"simulation.advance"})",
       nullptr, "Invalid engine response: Simulation outcome is missing."},
      {R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"progress","requestId":"s1","operation":"simulation.advance","outcome":{}})",
       nullptr, identity},
      {withOutcome(simulationResponse, R"({"kind":"returned","value":1})"),
       R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"response","requestId":"s1","operation":"simulation.advance","value":5})",
       progressMismatch},
      {withOutcome(simulationResponse, R"({"kind":"returned","value":1})"),
       R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"progress","requestId":"s1","operation":"simulation.advance"})",
       progressMismatch},
  };
  for (const auto& c : cases) {
    auto session = std::make_shared<ScriptedSession>();
    session->script.response = json(c.response.c_str());
    // A progress line of kind "response", or one without a value, fails with progressMismatch
    // although the final response is good.
    if (c.progress != nullptr) session->script.progressLines = {json(c.progress)};
    SimulationEngineClient client(session);
    // Without a handler, progress frames are still checked, then dropped.
    EXPECT_EQ(failureOf([&] { return client.execute("simulation.advance", {}, "s1"); }), c.failure) << c.response;
  }
}

TEST(SimulationEngineClient, CloseClosesTheSession) {
  auto session = std::make_shared<ScriptedSession>();
  SimulationEngineClient client(session);
  testing::waitFor(client.close());
  // Closing the client must reach the session exactly once.
  EXPECT_EQ(session->closeCount, 1);
}

} // namespace
} // namespace zelvora::engine_clients_tests

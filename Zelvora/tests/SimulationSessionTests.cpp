/*
 * Runs the simulation client against shell scripts that play the engine, and checks how one
 * long-lived process serves its requests. A test writes a script named Tembry into a FakeHelpers
 * folder, builds a client over that folder and sends requests, which the script reads as one JSON
 * line each. The prelude at the head of a script notes its start and process ID in files in the
 * same folder, so tests can count launches and watch for the exit. Failures are compared as whole
 * texts, so rewording a message breaks these tests.
 */
#include "Engine/SimulationSession.hpp"

#include <cerrno>
#include <csignal>
#include <stop_token>

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.hpp"
#include "Engine/EngineClientError.hpp"
#include "FakeHelpers.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::simulation_session_tests {
namespace {

using testing::FakeHelpers;
using testing::failureOf;

// Expected values are parsed too, so spacing and line breaks in a literal do not matter to a
// comparison.
EngineJSON json(const char* text) { return EngineJSON::decode(text); }

// Shell functions for fake simulation engines: field NAME LINE prints a string member of a
// request line; respond ID OPERATION VALUE [EXTRA] prints a response frame.
constexpr auto prelude = R"sh(
echo started >> "$DIR/starts"
echo $$ > "$DIR/pid.partial" && mv "$DIR/pid.partial" "$DIR/pid"
P='"protocol":"zelvora-chain-simulation-worker/v1"'
field() { printf '%s' "$2" | sed "s/.*\"$1\":\"\([^\"]*\)\".*/\1/"; }
respond() { printf '{%s,"kind":"response","requestId":"%s","operation":"%s","outcome":{"kind":"returned","value":%s}%s}\n' "$P" "$1" "$2" "$3" "$4"; }
)sh";

// GoogleTest builds a new fixture for each test, so the helper folder and its start count are not
// carried from one test to the next.
class SimulationSessionTest : public ::testing::Test {
protected:
  // A client over a session of a fake engine made of the prelude and body.
  std::shared_ptr<SimulationEngineClient> clientFor(const std::string& body) {
    // The prelude must come first, since the bodies call its field and respond functions.
    helpers.write("Tembry", std::string(prelude) + body);
    return makeSimulationEngineClient(helpers.folder());
  }

  // Each launch appends one line, so the number of newlines is the number of launches: two
  // launches leave two lines and give 2.
  int starts() const {
    const std::string text = helpers.read("starts");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  // Waits until the fake engine's process has been reaped by the session.
  bool waitUntilReaped() const {
    if (!helpers.waitFor("pid")) return false;
    // The script writes the ID under another name and then renames it, so once the file exists it
    // holds the whole number.
    const pid_t pid = std::stoi(helpers.read("pid"));
    // 2000 rounds with a 5 ms sleep allow at least 10 seconds before giving up.
    for (int i = 0; i < 2000; ++i) {
      // Signal 0 delivers nothing and only tests whether the process exists. An exited child that
      // nobody has waited for still exists, so ESRCH means it was reaped as well.
      if (::kill(pid, 0) == -1 && errno == ESRCH) return true;
      // This thread is busy in the loop, so events posted to it run only if they are processed
      // here.
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  FakeHelpers helpers;
};


// The engine answers one request, writes to its error stream and exits. Later requests must report
// that exit instead of launching a second process.
TEST_F(SimulationSessionTest, NeverRestartsAfterTheEngineExits) {
  auto client = clientFor(R"sh(
read -r line
respond "$(field requestId "$line")" "$(field operation "$line")" '{"$type":"string","value":"first"}'
echo "engine stopped" >&2
exit 0)sh");
  const auto first = testing::waitFor(client->execute("simulation.create", {}, "a"));
  EXPECT_EQ(first.value, json(R"({"$type":"string","value":"first"})"));
  // Waiting for the exit first keeps request b from racing with it.
  ASSERT_TRUE(waitUntilReaped());
  for (const char* id : {"b", "c"}) {
    try {
      testing::waitFor(client->execute("simulation.create", {}, id));
      FAIL() << "a request after the exit must fail";
    } catch (const EngineClientError& error) {
      // Exit status 0 still counts as a failure here, and the text carries what the engine wrote
      // to its error stream, with the newline that echo adds.
      EXPECT_EQ(error, EngineClientError::processFailed(0, "engine stopped\n"));
    }
  }
  EXPECT_EQ(starts(), 1);
}

// The script answers the second request before the first, so pairing responses by arrival would
// swap the two values.
TEST_F(SimulationSessionTest, MatchesResponsesByRequestId) {
  auto client = clientFor(R"sh(
read -r first
read -r second
respond "$(field requestId "$second")" "$(field operation "$second")" '"second"'
respond "$(field requestId "$first")" "$(field operation "$first")" '"first"' ',"cancelled":false,"completedSteps":7'
cat > /dev/null)sh");
  // Both requests go out before either is awaited: the script answers nothing until it has read
  // two lines, so waiting on the first alone would never finish.
  auto a = client->execute("simulation.create", {}, "a");
  auto b = client->execute("simulation.advance", {EngineJSON(3)}, "b");
  const auto responseA = testing::waitFor(std::move(a));
  const auto responseB = testing::waitFor(std::move(b));
  EXPECT_EQ(responseA.value, EngineJSON("first"));
  EXPECT_EQ(responseA.completedSteps, 7);
  EXPECT_EQ(responseB.value, EngineJSON("second"));
  // A response without completedSteps gives no value, which stays distinct from zero steps.
  EXPECT_EQ(responseB.completedSteps, std::nullopt);
  EXPECT_EQ(starts(), 1);
}

TEST_F(SimulationSessionTest, CancellingAnAdvanceSendsOneCancelFrame) {
  // Reports a step, then answers with the next line it reads (the cancel frame) as the value.
  auto client = clientFor(R"sh(
read -r line
id=$(field requestId "$line"); op=$(field operation "$line")
printf '{%s,"kind":"progress","requestId":"%s","operation":"%s","value":1}\n' "$P" "$id" "$op"
read -r cancel
respond "$id" "$op" "$cancel" ',"cancelled":true,"completedSteps":1'
read -r next
respond "$(field requestId "$next")" "$(field operation "$next")" "$next"
cat > /dev/null)sh");
  std::stop_source source;
  // The stop is requested from the progress callback, so it surely arrives while the engine is
  // working on this request.
  const auto advance = testing::waitFor(client->execute(
      "simulation.advanceEdgeIndices", {}, "adv", [&](const EngineJSON&) { source.request_stop(); },
      source.get_token()));
  // A cancelled advance does not throw: it ends with the engine's own response, including the one
  // step completed.
  EXPECT_TRUE(advance.cancelled);
  EXPECT_EQ(advance.completedSteps, 1);
  EXPECT_EQ(advance.value, json(R"({"protocol":"zelvora-chain-simulation-worker/v1","kind":"cancel",
                                   "requestId":"adv","operation":"simulation.advanceEdgeIndices"})"));
  // Cancelling a create writes nothing: the next line the engine reads is the next request.
  const auto next = testing::waitFor(client->execute("simulation.create", {}, "next"));
  // A second cancel frame would have been read and echoed in place of this request, and would show
  // the ID adv.
  EXPECT_EQ(*next.value.member("requestId"), EngineJSON("next"));
}

TEST_F(SimulationSessionTest, CancellingOtherOperationsWritesNothing) {
  auto client = clientFor(R"sh(
read -r line
id=$(field requestId "$line"); op=$(field operation "$line")
printf '{%s,"kind":"progress","requestId":"%s","operation":"%s","value":1}\n' "$P" "$id" "$op"
sleep 0.2
respond "$id" "$op" 1
read -r next
respond "$(field requestId "$next")" "$(field operation "$next")" "$next"
cat > /dev/null)sh");
  std::stop_source source;
  // After its progress line the script sleeps 0.2 s before answering, which leaves time for an
  // unwanted cancel frame to be written while the request is still pending.
  const auto create = testing::waitFor(client->execute(
      "simulation.create", {}, "c", [&](const EngineJSON&) { source.request_stop(); }, source.get_token()));
  // The stop request does not change the outcome: the create still delivers its value.
  EXPECT_EQ(create.value, EngineJSON(1));
  const auto next = testing::waitFor(client->execute("simulation.create", {}, "next"));
  EXPECT_EQ(*next.value.member("requestId"), EngineJSON("next"));
}

// One bad line from the engine fails both pending requests and a later one with the same text.
TEST_F(SimulationSessionTest, ProtocolViolationsEndTheSessionForEveryRequest) {
  const std::string mismatch =
      "Invalid engine response: Simulation protocol, request ID, or operation does not match a pending request.";
  struct Case {
    const char* name;
    const char* answer;
    std::string failure;
  };
  // The answers are shell fragments that use id and op, taken from the first request. The
  // unterminated row exits by itself, so its output ends with an unfinished line.
  const Case cases[] = {
      {"wrongOperation", R"(respond "$id" "simulation.other" 1)", mismatch},
      {"unknownRequest", R"(respond "zzz" "$op" 1)", mismatch},
      {"progressWithoutValue",
       R"(printf '{%s,"kind":"progress","requestId":"%s","operation":"%s"}\n' "$P" "$id" "$op")",
       "Invalid engine response: Unknown simulation frame kind."},
      {"emptyLine", R"(printf '\n')", "The document is empty. (at byte 0)"},
      {"unterminated", R"(printf '{"x":1}'; exit 0)",
       "Invalid engine response: Simulation response ended without a newline."},
  };
  for (const auto& c : cases) {
    // Each row gets its own folder and client, because the session of the row before has already
    // ended.
    FakeHelpers own;
    // The script reads both requests before it answers, so both are pending when the bad line
    // arrives. The closing cat keeps the process running, so the failure comes from the line and
    // not from an exit.
    own.write("Tembry", std::string(prelude) + "read -r line\nread -r other\nid=$(field requestId \"$line\"); op=$(field operation \"$line\")\n" +
                            c.answer + "\ncat > /dev/null");
    auto client = makeSimulationEngineClient(own.folder());
    auto a = client->execute("simulation.create", {}, "a");
    auto b = client->execute("simulation.create", {}, "b");
    EXPECT_EQ(failureOf(std::move(a)), c.failure) << c.name;
    EXPECT_EQ(failureOf(std::move(b)), c.failure) << c.name;
    EXPECT_EQ(failureOf(client->execute("simulation.create", {}, "later")), c.failure) << c.name;
  }
}

TEST_F(SimulationSessionTest, CloseFailsOutstandingRequestsAndWaitsForTheExit) {
  auto client = clientFor("cat > /dev/null");
  auto pending = client->execute("simulation.create", {}, "a");
  // Closing before the process runs would not exercise the wait for its exit.
  ASSERT_TRUE(helpers.waitFor("pid"));
  testing::waitFor(client->close());
  const pid_t pid = std::stoi(helpers.read("pid"));
  // Checked once without polling: the process must already be gone when close completes.
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(failureOf(std::move(pending)), "Engine transport failed: Simulation session is closed.");
  EXPECT_EQ(failureOf(client->execute("simulation.create", {}, "b")),
            "Engine transport failed: Simulation session is closed.");
  // Closing a second time must complete too, rather than wait for an exit that has already
  // happened.
  testing::waitFor(client->close());
}

// The process is launched by the first request, not with the client, and a request after closing
// does not launch it either.
TEST_F(SimulationSessionTest, CloseBeforeAnyRequestStartsNothing) {
  auto client = clientFor("cat > /dev/null");
  testing::waitFor(client->close());
  EXPECT_EQ(failureOf(client->execute("simulation.create", {}, "a")),
            "Engine transport failed: Simulation session is closed.");
  EXPECT_FALSE(helpers.exists("starts"));
}

// These requests fail before anything is launched, and the session stays usable afterwards.
TEST_F(SimulationSessionTest, RequestsThatAreRefusedAlone) {
  auto client = clientFor(R"sh(
while read -r line; do respond "$(field requestId "$line")" "$(field operation "$line")" 1; done)sh");
  EXPECT_EQ(failureOf(client->execute("simulation.create", {}, "")),
            "Engine transport failed: Simulation requires an operation and nonempty request ID.");
  auto session = client->session();
  // Sent to the session directly, because the request needs a number where execute is given the
  // operation's name.
  try {
    testing::waitFor(session->request(json(R"({"requestId":"x","operation":1})"), nullptr, {}));
    FAIL() << "an operation that is not a string must be refused";
  } catch (const EngineClientError& error) {
    EXPECT_EQ(error.description(), "Engine transport failed: Simulation requires an operation and nonempty request ID.");
  }
  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_THROW(testing::waitFor(client->execute("simulation.create", {}, "a", nullptr, stopped.get_token())),
               CancellationError);
  EXPECT_FALSE(helpers.exists("starts"));
  // The ID of the request cancelled above can be used again, and this is the request that starts
  // the engine.
  EXPECT_EQ(testing::waitFor(client->execute("simulation.create", {}, "a")).value, EngineJSON(1));
  EXPECT_EQ(starts(), 1);
}

// The script reads exactly two lines. Had the refused duplicate been written, it would have taken
// the place of the request other, which would then get no answer.
TEST_F(SimulationSessionTest, DuplicatePendingIdIsRefused) {
  auto client = clientFor(R"sh(
read -r line
read -r next
respond "$(field requestId "$line")" "$(field operation "$line")" '"first"'
respond "$(field requestId "$next")" "$(field operation "$next")" '"next"'
cat > /dev/null)sh");
  auto first = client->execute("simulation.create", {}, "same");
  EXPECT_EQ(failureOf(client->execute("simulation.create", {}, "same")),
            "Engine transport failed: Duplicate pending simulation request ID: same");
  auto next = client->execute("simulation.create", {}, "other");
  EXPECT_EQ(testing::waitFor(std::move(first)).value, EngineJSON("first"));
  EXPECT_EQ(testing::waitFor(std::move(next)).value, EngineJSON("next"));
}

// No script exists at first, so the launch fails. That failure is not kept: once the script is
// written, the same client launches it.
TEST_F(SimulationSessionTest, MissingHelperFailsOnlyThatRequest) {
  auto client = makeSimulationEngineClient(helpers.folder());
  EXPECT_EQ(failureOf(client->execute("simulation.create", {}, "a")),
            "Engine helper is missing or not executable: " + helpers.path("Tembry").string());
  helpers.write("Tembry", std::string(prelude) +
                              R"sh(while read -r line; do respond "$(field requestId "$line")" "$(field operation "$line")" 2; done)sh");
  EXPECT_EQ(testing::waitFor(client->execute("simulation.create", {}, "b")).value, EngineJSON(2));
}

} // namespace
} // namespace zelvora::simulation_session_tests

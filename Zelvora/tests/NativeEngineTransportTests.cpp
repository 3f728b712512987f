/*
 * Runs short shell scripts as helper processes and checks what NativeEngineTransport::execute
 * makes of their output, exit status and error stream. FakeHelpers writes the scripts into a
 * folder that they reach as $DIR, and files touched there let the test and the scripts wait for
 * each other. execute gets the arguments, the input text, an optional cancel line, a progress
 * handler and a stop token. Its task is then waited for, either directly to get the response or an
 * exception, or through outcomeOf, which turns both into one string. The cancellation tests depend
 * on order: they wait for a sign from the helper before they request the stop.
 */
#include "Engine/NativeEngineTransport.hpp"

#include <cerrno>
#include <csignal>
#include <stop_token>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Concurrency/CancellationError.hpp"
#include "Engine/EngineClientError.hpp"
#include "FakeHelpers.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/WaitFor.hpp"

namespace zelvora::native_engine_transport_tests {
namespace {

using testing::FakeHelpers;
using testing::waitForFile;

EngineJSON json(const char* text) { return EngineJSON::decode(text); }

// The description of what the run throws, or the encoded response.
std::string outcomeOf(QCoro::Task<EngineJSON>&& task) {
  // Failures get the prefix "error: " so that one expected string per case can stand for a
  // response or for an exception. Something thrown that does not derive from std::exception still
  // escapes to the test.
  try {
    return testing::waitFor(std::move(task)).encode();
  } catch (const std::exception& error) {
    return std::string("error: ") + error.what();
  }
}

// An empty handler is not the same as none: with this one a progress line is accepted and dropped,
// with nullptr the same line ends the run with "Unexpected progress message."
const EngineProgressHandler ignoreProgress = [](const EngineJSON&) {};

TEST(NativeEngineTransport, ReportsEachFailureWithItsText) {
  FakeHelpers helpers;
  struct Case {
    const char* name;
    std::string script;
    bool withProgress;
    std::string expected;
  };
  // Blank lines are skipped, yet a line holding just a carriage return counts as an empty
  // document. A signal is worded like an exit, so kill -9 gives "status 9", with nothing after the
  // colon because the error stream stayed empty. In protocolBeatsStatus the bad line is reported
  // although the helper also exits with 4. The raw strings leave \n for the shell's printf to turn
  // into a line end.
  const Case cases[] = {
      {"answers", R"(printf '\n{"kind":"response","n":1}\n\n')", false, R"({"kind":"response","n":1})"},
      {"lastLineUnterminated", R"(printf '{"kind":"progress"}\n{"n":2}')", true, R"({"n":2})"},
      {"exitStatus", R"(printf '{"n":1}\n'; echo "bad weight" >&2; echo "second line" >&2; exit 3)", false,
       "error: Engine helper exited with status 3: bad weight\nsecond line\n"},
      {"killed", R"(kill -9 $$)", false, "error: Engine helper exited with status 9: "},
      {"twoResponses", R"(printf '{"n":1}\n{"n":1}\n'; exec sleep 5)", false,
       "error: Invalid engine response: Received output after the final response."},
      {"progressAfterResponse", R"(printf '{"n":1}\n{"kind":"progress"}\n')", true,
       "error: Invalid engine response: Received output after the final response."},
      {"unexpectedProgress", R"(printf '{"kind":"progress","progress":1}\n{"n":1}\n')", false,
       "error: Invalid engine response: Unexpected progress message."},
      {"undecodable", R"(printf 'not json\n{"n":1}\n')", false,
       "error: Invalid engine response: Cannot decode JSON: Invalid value. (at byte 1)"},
      {"carriageReturn", R"(printf '\r\n{"n":1}\n')", false,
       "error: Invalid engine response: Cannot decode JSON: The document is empty. (at byte 1)"},
      {"silent", "exit 0", false, "error: Invalid engine response: Helper exited without a response."},
      {"protocolBeatsStatus", R"(printf '[oops\n'; exit 4)", false,
       "error: Invalid engine response: Cannot decode JSON: Invalid value. (at byte 1)"},
  };
  for (const auto& c : cases) {
    // Scripts are named after their case, so no case overwrites the script of another.
    NativeEngineTransport transport(helpers.write(c.name, c.script));
    EXPECT_EQ(outcomeOf(transport.execute({}, "", std::nullopt, c.withProgress ? ignoreProgress : nullptr, {})),
              c.expected)
        << c.name;
  }
}

TEST(NativeEngineTransport, MissingOrNotExecutableHelper) {
  FakeHelpers helpers;
  // This file exists but cannot be executed, so checking for existence alone would not give the
  // expected refusal.
  helpers.touch("plain");
  for (const std::string name : {"absent", "plain"}) {
    NativeEngineTransport transport(helpers.path(name));
    EXPECT_EQ(outcomeOf(transport.execute({"--worker"}, "{}\n", std::nullopt, nullptr, {})),
              "error: Engine helper is missing or not executable: " + helpers.path(name).string());
  }
  // A folder normally carries the execute permission too, as the right to enter it, so the refusal
  // has to look at the kind of file as well.
  NativeEngineTransport folder(helpers.folder());
  EXPECT_EQ(outcomeOf(folder.execute({}, "", std::nullopt, nullptr, {})),
            "error: Engine helper is missing or not executable: " + helpers.folder().string());
}

TEST(NativeEngineTransport, WritesInputPassesArgumentsAndProgress) {
  FakeHelpers helpers;
  // Reads the whole of standard input, so a large request must be written in full and closed.
  NativeEngineTransport transport(helpers.write("echo", R"(
    printf '{"kind":"progress","step":1}\n'
    n=$(wc -c)
    printf '{"kind":"progress","step":2}\n'
    printf '{"args":"%s","bytes":%s}\n' "$*" "$n")"));
  // 3 * 1024 * 1024 is the 3145728 expected back in "bytes". That is far more than a pipe holds,
  // so the write has to go on while the helper reads, and wc -c prints its count only once the
  // input is closed.
  const std::string input(3 * 1024 * 1024, 'x');
  std::vector<EngineJSON> progress;
  const EngineJSON response = testing::waitFor(transport.execute(
      {"--worker", "two words"}, input, std::nullopt, [&](const EngineJSON& line) { progress.push_back(line); }, {}));
  EXPECT_EQ(response, json(R"({"args":"--worker two words","bytes":3145728})"));
  // Step 1 is printed before the helper reads its input and step 2 after it, so the list also
  // checks that progress arrives in order.
  EXPECT_EQ(progress, (std::vector<EngineJSON>{json(R"({"kind":"progress","step":1})"),
                                               json(R"({"kind":"progress","step":2})")}));
}

TEST(NativeEngineTransport, LongLinesArriveWhole) {
  FakeHelpers helpers;
  NativeEngineTransport transport(
      helpers.write("long", R"(printf '{"s":"'; head -c 100000 /dev/zero | tr '\0' 'a'; printf '"}\n')"));
  // The 100000 letters exceed the usual 64 KiB of a Linux pipe, and the script prints the line in
  // three pieces, so the transport has to join several reads before it decodes.
  const EngineJSON response = testing::waitFor(transport.execute({}, "", std::nullopt, nullptr, {}));
  EXPECT_EQ(response, EngineJSON(EngineJSON::Object{{"s", EngineJSON(std::string(100000, 'a'))}}));
}

TEST(NativeEngineTransport, ProgressCallbackErrorEndsTheRequest) {
  FakeHelpers helpers;
  NativeEngineTransport transport(
      helpers.write("progress", R"(printf '{"kind":"progress"}\n'; exec sleep 5)"));
  int calls = 0;
  // The helper sleeps on after its progress line and never answers, so the expected text can come
  // only from this exception passing through the transport to the caller.
  const auto failing = [&](const EngineJSON&) {
    ++calls;
    throw EngineClientError::invalidResponse("stop here");
  };
  EXPECT_EQ(outcomeOf(transport.execute({}, "", std::nullopt, failing, {})),
            "error: Invalid engine response: stop here");
  EXPECT_EQ(calls, 1);
}

TEST(NativeEngineTransport, NoDescriptorLeaksIntoTheHelper) {
  FakeHelpers helpers;
  // Plain pipe() does not set close-on-exec, so both ends would show up in the helper's list if
  // the transport let them through.
  int leaky[2];
  ASSERT_EQ(::pipe(leaky), 0);  // deliberately inheritable
  // The helper reads its input first: one that exits before the write lands breaks the pipe.
  NativeEngineTransport transport(
      helpers.write("fds", R"sh(cat > /dev/null; printf '{"fds":"%s"}\n' "$(ls /proc/self/fd | tr '\n' ' ')")sh"));
  // Both ends must stay open until the response is in, or there would be nothing to leak. In the
  // script tr turns each line end into a space, hence the space after the 3 in the expected "0 1 2
  // 3 ".
  const EngineJSON response = testing::waitFor(transport.execute({}, "{}\n", std::nullopt, nullptr, {}));
  ::close(leaky[0]);
  ::close(leaky[1]);
  // ls sees its three standard streams and the folder it lists, nothing else.
  EXPECT_EQ(response, json(R"({"fds":"0 1 2 3 "})"));
}

TEST(NativeEngineTransport, TwoSlowHelpersRunAtOnce) {
  FakeHelpers helpers;
  // Each one finishes only after the other one has started.
  NativeEngineTransport first(helpers.write("first", "touch \"$DIR/first-started\"\n" + waitForFile("second-started") +
                                                        "\n[ -e \"$DIR/second-started\" ] || exit 1\n"
                                                        "printf '{\"who\":\"first\"}\\n'"));
  // The mirror image of the first script. The test for the file after the wait turns a wait that
  // ended without it into exit status 1, so a helper run alone fails instead of answering.
  NativeEngineTransport second(helpers.write("second", "touch \"$DIR/second-started\"\n" + waitForFile("first-started") +
                                                          "\n[ -e \"$DIR/first-started\" ] || exit 1\n"
                                                          "printf '{\"who\":\"second\"}\\n'"));
  // Both tasks are created before either is waited for. Waiting for the first before creating the
  // second would leave it without "second-started".
  auto firstTask = first.execute({}, "", std::nullopt, nullptr, {});
  auto secondTask = second.execute({}, "", std::nullopt, nullptr, {});
  EXPECT_EQ(testing::waitFor(std::move(firstTask)), json(R"({"who":"first"})"));
  EXPECT_EQ(testing::waitFor(std::move(secondTask)), json(R"({"who":"second"})"));
}

TEST(NativeEngineTransport, CancellingOneRequestTerminatesOnlyItsHelper) {
  FakeHelpers helpers;
  // The script writes its process id to a .tmp file and renames it, so the .pid file appears with
  // its content complete and the test cannot read half a number. $$ is the shell that runs the
  // script, and the shell stays alive while it waits for "release".
  const auto slow = [&](const std::string& name) {
    return NativeEngineTransport(helpers.write(
        name, "echo $$ > \"$DIR/" + name + ".pid.tmp\"; mv \"$DIR/" + name + ".pid.tmp\" \"$DIR/" + name + ".pid\"\n" +
                  waitForFile("release") + "\nprintf '{\"who\":\"" + name + "\"}\\n'"));
  };
  // Both are written before either starts (see FakeHelpers::write).
  const NativeEngineTransport a = slow("a");
  const NativeEngineTransport b = slow("b");
  std::stop_source cancelA;
  auto taskA = a.execute({}, "", std::nullopt, nullptr, cancelA.get_token());
  auto taskB = b.execute({}, "", std::nullopt, nullptr, {});
  // Both pid files must be there before the stop, which proves that both helpers are running and
  // makes the ids readable.
  ASSERT_TRUE(helpers.waitFor("a.pid"));
  ASSERT_TRUE(helpers.waitFor("b.pid"));
  const pid_t pidA = std::stoi(helpers.read("a.pid"));
  const pid_t pidB = std::stoi(helpers.read("b.pid"));

  cancelA.request_stop();
  EXPECT_THROW(testing::waitFor(std::move(taskA)), CancellationError);
  // The run resumes its caller only after the helper has exited and been reaped.
  EXPECT_EQ(::kill(pidA, 0), -1);
  // Signal 0 sends nothing and just asks whether the process exists. A helper that had exited but
  // was not yet reaped would still be found, so ESRCH shows that it is gone completely.
  EXPECT_EQ(errno, ESRCH);
  EXPECT_EQ(::kill(pidB, 0), 0);

  // Helper b is still waiting for this file, so its answer shows that the stop of a did not
  // disturb it.
  helpers.touch("release");
  EXPECT_EQ(testing::waitFor(std::move(taskB)), json(R"({"who":"b"})"));
}

TEST(NativeEngineTransport, AlreadyCancelledRequestStartsNothing) {
  FakeHelpers helpers;
  NativeEngineTransport transport(helpers.write("marker", R"(touch "$DIR/started"; printf '{}\n')"));
  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_THROW(testing::waitFor(transport.execute({}, "", std::nullopt, nullptr, stopped.get_token())),
               CancellationError);
  // With a cancel line a running request may still return a response, but one that is stopped
  // before it starts throws all the same.
  std::optional<std::string> message = std::string("{\"kind\":\"cancel\"}\n");
  EXPECT_THROW(testing::waitFor(transport.execute({}, "", message, nullptr, stopped.get_token())), CancellationError);
  // Checked after both calls, so neither of them ran the script.
  EXPECT_FALSE(helpers.exists("started"));
}

TEST(NativeEngineTransport, CancelLineReturnsTheCommittedPrefix) {
  FakeHelpers helpers;
  // Answers the request with one progress line, waits for the cancel line, reports once more
  // (dropped, since the request is cancelled) and answers with what it read.
  NativeEngineTransport transport(helpers.write("planarity", R"(
    read request
    printf '{"kind":"progress","found":1}\n'
    read cancel
    printf '{"kind":"progress","found":2}\n'
    rest=$(cat)
    printf '{"kind":"response","cancel":%s,"rest":"%s"}\n' "$cancel" "$rest")"));
  std::stop_source source;
  std::vector<EngineJSON> progress;
  const EngineJSON response = testing::waitFor(transport.execute(
      {"--worker"}, "{\"kind\":\"request\"}\n", std::string("{\"kind\":\"cancel\"}\n"),
      [&](const EngineJSON& line) {
        // The stop is requested from inside the handler, while the first progress line is being
        // delivered. This fixes the order: the helper is by then waiting for the cancel line, and
        // "found":2 can only come after the stop.
        progress.push_back(line);
        source.request_stop();
      },
      source.get_token()));
  // The cancel line comes back as the nested object. The empty "rest" shows that nothing followed
  // it and that the input was closed, since cat would otherwise not return.
  EXPECT_EQ(response, json(R"({"kind":"response","cancel":{"kind":"cancel"},"rest":""})"));
  EXPECT_EQ(progress, std::vector<EngineJSON>{json(R"({"kind":"progress","found":1})")});
}

TEST(NativeEngineTransport, CancellingAfterTheResponseChangesNothing) {
  FakeHelpers helpers;
  // Answers, then writes more to its error stream than a pipe holds: that write ends only once
  // the run has read on past the answer (both streams are read in one loop), so the answer is
  // in hand when "answered" appears, however slowly the helper started.
  NativeEngineTransport transport(helpers.write(
      "late", "printf '{\"n\":1}\\n'\nhead -c 4000000 /dev/zero >&2\ntouch \"$DIR/answered\"\n" +
                  waitForFile("release") + "\nexit 0"));
  std::stop_source source;
  auto task = transport.execute({}, "", std::nullopt, nullptr, source.get_token());
  ASSERT_TRUE(helpers.waitFor("answered"));
  // The helper is still waiting for "release" here, so the stop reaches a live run that already
  // has its answer. The result must be that answer and not a CancellationError.
  source.request_stop();
  helpers.touch("release");
  EXPECT_EQ(testing::waitFor(std::move(task)), json(R"({"n":1})"));
}

TEST(NativeEngineTransport, HelperThatIgnoresItsInputReportsTheWriteFailure) {
  FakeHelpers helpers;
  NativeEngineTransport transport(helpers.write("deaf", R"(printf '{"n":1}\n'; exit 0)"));
  // 4 MiB do not fit into the pipe, so the write is still under way when the helper exits. The
  // failed write is reported although the helper printed a valid response and exited with 0.
  // "Broken pipe" is the system's text for EPIPE, so SIGPIPE must not end the test process first.
  const std::string input(4 * 1024 * 1024, 'x');
  EXPECT_EQ(outcomeOf(transport.execute({}, input, std::nullopt, nullptr, {})),
            "error: Engine transport failed: Broken pipe");
}

TEST(HelperExecutableURL, NamesTheProgramInTheHelpersFolder) {
  EXPECT_EQ(helperExecutableURL("/opt/zelvora/bin", "Ostrel"), std::filesystem::path("/opt/zelvora/bin/Ostrel"));
  // Without a folder argument the function picks the folder itself, so only the last part of the
  // path is compared.
  EXPECT_EQ(helperExecutableURL("Vannic").filename(), "Vannic");
}

} // namespace
} // namespace zelvora::native_engine_transport_tests

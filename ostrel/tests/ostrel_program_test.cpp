// Runs the real Ostrel program: command line, worker and oracle protocols, line by line.

#include <gtest/gtest.h>

#include <flint/flint.h>

#include "support.hpp"

namespace ostrel_program_test {
namespace {

using namespace test_support;

// Ends in a line feed because the tests compare the whole of standard error with it.
const std::string usage = "Usage: Ostrel [--validate|--list-operations|--worker|--worker-capabilities]\n";
// A bare member without braces or commas, so that it can be spliced into requests, answers and
// object literals alike.
const std::string worker = R"("protocol":"zelvora-chain-worker/v1")";
const std::string half = R"({"$type":"rational","numerator":"1","denominator":"2"})";

// The rest must be one or more complete members with no leading comma, since the comma before it
// is written here.
std::string request(const std::string& rest) { return "{" + worker + R"(,"kind":"execute",)" + rest + "}"; }

// The id and operation are pasted as raw JSON, so a caller passes either null or a string with its
// quotes. The code and message get their quotes here and are not escaped, so neither may hold a
// quote or a backslash.
std::string failed(const std::string& id, const std::string& op, const std::string& code, const std::string& message) {
  return R"({"backendCalls":0,)" + worker + R"(,"kind":"response","requestId":)" + id + R"(,"operation":)" + op +
         R"(,"outcome":{"kind":"failed","error":{"code":")" + code + R"(","message":")" + message + R"("}}})";
}

// An option must match exactly and stand alone: another case, a second option, an extra word or an
// attached value gives the usage text on standard error, status 2 and nothing on standard output.
TEST(OstrelProgram, CommandLine) {
  for (const char* args : {"--x", "--worker --worker", "--WORKER", "--validate extra", "-worker", "--validate=1"}) {
    auto r = run_program("Ostrel", args, "");
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.err, usage) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  // Without an option the program speaks the oracle protocol, where empty input holds no line to
  // answer, so it ends normally in silence.
  auto empty = run_program("Ostrel", "", "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
}

TEST(OstrelProgram, DocumentsNeverReadInput) {
  // Input that would be answered if it were read.
  const std::string input = "not json\n";
  auto validate = run_program("Ostrel", "--validate", input);
  EXPECT_EQ(validate.status, 0);
  // The operation count here is 55, not the 57 names in the worker's capabilities below, so the
  // two numbers have to be kept apart when operations are added.
  EXPECT_EQ(validate.out,
            R"({"backend":"native-flint","flintVersion":")" + std::string(flint_version) +
                R"(","backendCalls":0,"protocol":"zelvora-chain-diff/v1","status":"ok","implementationStage":9,"operationCount":55})"
                "\n");
  auto capabilities = run_program("Ostrel", "--worker-capabilities", input);
  auto lines_out = lines(capabilities.out);
  // Stops the test here if there is no line, because the parse below indexes the first one.
  ASSERT_EQ(lines_out.size(), 1u);
  Json_text::document doc;
  // The parser returns an error when it fails, so an empty result means that the document can be
  // read.
  ASSERT_FALSE(Json_text::parse(lines_out[0], doc).has_value());
  ASSERT_EQ(doc["operations"].Size(), 57u);
  // Together with the size of 57, indexes 0 and 56 pin both ends of the published order, not just
  // the presence of the names.
  EXPECT_STREQ(doc["operations"][0].GetString(), "analysis.aggregateStartingDistributionValues");
  EXPECT_STREQ(doc["operations"][56].GetString(), "archetypes.recognizeChainArchetypes");
  // 89 is the length of the expected prefix, which breaks off inside the operations key. A stage
  // number of two digits would make it 90, so both must change together.
  EXPECT_EQ(lines_out[0].substr(0, 89),
            R"({"protocol":"zelvora-chain-worker/v1","kind":"capabilities","implementationStage":9,"oper)");
  // The searched text begins with the last operation name, which also proves that the progress
  // list follows the operations directly and that these members close the document.
  EXPECT_NE(lines_out[0].find(
                R"("archetypes.recognizeChainArchetypes"],"progressOperations":["analysis.analyzeConductance","analysis.powerRationalMatrix","analysis.analyzeMixingTime"],"transport":"canonical-json","requestCancellation":false,"cancellation":"terminate-worker"})"),
            std::string::npos);
  auto list = run_program("Ostrel", "--list-operations", input);
  EXPECT_EQ(lines(list.out).size(), 1u);
  // These two operations must stay out of this list, though the first of them is among the
  // worker's progress operations above.
  EXPECT_EQ(list.out.find("analyzeConductance"), std::string::npos);
  EXPECT_EQ(list.out.find("buildStructuralProfile"), std::string::npos);
  EXPECT_NE(list.out.find(R"("MarkovChainArchetypes.recognizeChainArchetypes"]})"), std::string::npos);
}

// The checks run in a fixed order and the first failure answers: JSON, object, protocol, kind,
// requestId, operation, known name, arguments array, then decoding of the arguments. So a cancel
// request without an operation is refused for its kind, and weights.x without arguments for its
// name. Once the line parses as an object, a nonempty string id or operation is echoed even in a
// failure, and an empty or missing one becomes null. Of two requestId members the first counts.
TEST(OstrelProgram, WorkerEnvelopeFailures) {
  // The line carries no line feed. The case with a zero byte gives its length of 4 explicitly,
  // since a string built from the bare literal would end at that byte and lose the x.
  struct Case { std::string line, expected; };
  const std::string c3 = R"(,"kind":"execute")";
  std::vector<Case> cases = {
      {"", failed("null", "null", "invalid_json",
                  "Invalid JSON request: JSON parse error at offset 0: The document is empty.")},
      {"   ", failed("null", "null", "invalid_json",
                     "Invalid JSON request: JSON parse error at offset 3: The document is empty.")},
      {"{} {}", failed("null", "null", "invalid_json",
                       "Invalid JSON request: JSON parse error at offset 3: The document root must not be followed "
                       "by other values.")},
      {"[]", failed("null", "null", "invalid_request", "Worker request must be an object.")},
      {std::string("[]\0x", 4), failed("null", "null", "invalid_json",
                                         "Invalid JSON request: JSON parse error at offset 2: Invalid zero byte.")},
      {R"({"requestId":"r1","operation":"x"})",
       failed(R"("r1")", R"("x")", "unsupported_protocol", "Worker request protocol must be zelvora-chain-worker/v1.")},
      {"{" + worker + R"(,"kind":"cancel","requestId":"r1"})",
       failed(R"("r1")", "null", "invalid_request_kind", "Worker request kind must be execute.")},
      {request(R"("requestId":"","operation":"x")"),
       failed("null", R"("x")", "invalid_request_id", "Worker requestId must be a nonempty string.")},
      {request(R"("requestId":7,"operation":"x")"),
       failed("null", R"("x")", "invalid_request_id", "Worker requestId must be a nonempty string.")},
      {request(R"("requestId":"r","operation":"")"),
       failed(R"("r")", "null", "invalid_operation", "Worker operation must be a nonempty string.")},
      {request(R"("requestId":"r","operation":"weights.AddRational","arguments":[])"),
       failed(R"("r")", R"("weights.AddRational")", "unknown_operation",
              "Unknown worker operation: weights.AddRational")},
      {request(R"("requestId":"r","operation":"weights.addRational")"),
       failed(R"("r")", R"("weights.addRational")", "invalid_arguments",
              "Worker arguments must be an array of canonical values.")},
      {request(R"("requestId":"r","operation":"weights.addRational","arguments":{})"),
       failed(R"("r")", R"("weights.addRational")", "invalid_arguments",
              "Worker arguments must be an array of canonical values.")},
      {request(R"("requestId":"r","operation":"weights.parseWeight","arguments":[{"$type":"number","value":"1.50"}])"),
       failed(R"("r")", R"("weights.parseWeight")", "invalid_arguments", "Invalid canonical number: 1.50")},
      {request(R"("requestId":"r","requestId":"second","operation":"weights.x")"),
       failed(R"("r")", R"("weights.x")", "unknown_operation", "Unknown worker operation: weights.x")},
      {request(R"("requestId":"r","operation":"analysis.analyzeChain","arguments":[])"),
       R"({"backendCalls":0,)" + worker +
           R"(,"kind":"response","requestId":"r","operation":"analysis.analyzeChain","outcome":{"kind":"returned",)"
           R"("value":{"$type":"object","fields":[["ok",{"$type":"boolean","value":false}],)"
           R"(["status",{"$type":"string","value":"failed"}],["error",{"$type":"string","value":"invalid_chain"}],)"
           R"(["message",{"$type":"string","value":"Analyses can only run on an exact stochastic chain."}]]}}})"},
  };
  // One process gets the whole table, so each later answer also shows that the failures before it
  // did not end the worker. The analyzeChain case counts as returned: its invalid_chain error is
  // data inside the value, not a failed outcome.
  std::string input, expected;
  for (const auto& c : cases) {
    input += c.line + "\n";
    expected += c.expected + "\n";
  }
  auto r = run_program("Ostrel", "--worker", input);
  // Refused requests do not affect the exit status, which stays 0 when the input simply ends.
  EXPECT_EQ(r.status, 0);
  auto got = lines(r.out), want = lines(expected);
  // The sizes must agree before the loop, which uses one index for the answers, the expected lines
  // and the cases.
  ASSERT_EQ(got.size(), want.size()) << r.out;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << cases[i].line;
}

TEST(OstrelProgram, ClosedOutputIsFatal) {
  // The reader is gone before the answer is written: the write fails and the process ends, for
  // a failed outcome as for a returned value, which is written as it is encoded.
  const char* bin = std::getenv("ZELVORA_BIN");
  // Without the environment variable the program is looked for relative to the current directory,
  // so the test must then start where build/bin exists.
  std::string dir = bin ? bin : "build/bin";
  const std::string returned = request(R"("requestId":"r","operation":"weights.rationalEqualsOne","arguments":[)" + half + "]");
  for (const std::string& line : {std::string("[]"), returned}) {
    std::string quoted;
    for (char c : line) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
    // The sleep gives true time to exit, so the pipe has no reader when the answer comes.
    // PIPESTATUS[1] is the status of Ostrel, the second command of the pipeline, and must be saved
    // at once because the next command replaces it. It is a bash feature, hence the explicit bash
    // under popen. Standard error goes through a file, named by the shell's process id, and is
    // printed after the pipeline has ended.
    std::string command = "bash -c '(sleep 0.3; echo \"" + quoted + "\") | \"" + dir +
                          "/Ostrel\" --worker 2>/tmp/ostrel-pipe-err.$$ | true; status=${PIPESTATUS[1]}; "
                          "cat /tmp/ostrel-pipe-err.$$; rm -f /tmp/ostrel-pipe-err.$$; exit $status'";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[512] = {};
    std::string err;
    while (std::fgets(buffer, sizeof buffer, p)) err += buffer;
    // pclose waits for the shell and returns a wait status, from which the exit code has to be
    // extracted. The shell ends with the saved status of Ostrel, so the 2 below is the program's
    // own.
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 2) << line;
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test
    // that leaves the system's reason after the message open.
    EXPECT_EQ(err.rfind("Ostrel: fatal error: cannot write to standard output", 0), 0u) << line << ": " << err;
  }
}

TEST(OstrelProgram, BackendCallsCountPerLine) {
  std::string line = request(R"("requestId":"r","operation":"weights.rationalEqualsOne","arguments":[)" + half + "]");
  auto r = run_program("Ostrel", "--worker", line + "\n" + line + "\n");
  auto got = lines(r.out);
  ASSERT_EQ(got.size(), 2u);
  // The count is the first member of an answer, so a prefix test reads it without parsing. The
  // comma after the 0 shows that the number ends there.
  for (const auto& l : got) EXPECT_EQ(l.rfind(R"({"backendCalls":0,)", 0), 0u) << l;
}

// Input is read in chunks: a line far longer than one, lines that end inside one, an empty
// line, a line longer than the pieces a long line is gathered from and a last line without a
// line feed are each answered once, in order.
TEST(OstrelProgram, LinesOfEveryLengthAreAnsweredInOrder) {
  // The padding goes between the opening bracket and the argument, where JSON allows spaces, so it
  // changes the length of the line but not its answer.
  auto line = [](const std::string& id, const std::string& padding) {
    return request(R"("requestId":")" + id + R"(","operation":"weights.rationalEqualsOne","arguments":[)" + padding +
                   half + "]");
  };
  auto answer = [](const std::string& id) {
    return R"({"backendCalls":0,)" + worker + R"(,"kind":"response","requestId":")" + id +
           R"(","operation":"weights.rationalEqualsOne","outcome":{"kind":"returned","value":{"$type":"boolean","value":false}}})";
  };
  // The lines come in the order a, b, c, empty, e, d, with paddings of 300000 bytes for b, 140 MiB
  // for e and 70000 bytes for d, which has no line feed. The empty line is answered too, which
  // makes six answers and puts its error at index 3.
  const std::string input = line("a", "") + "\n" + line("b", std::string(300000, ' ')) + "\n" + line("c", "") + "\n\n" +
                            line("e", std::string(std::size_t{140} << 20, ' ')) + "\n" + line("d", std::string(70000, ' '));
  auto got = lines(run_program("Ostrel", "--worker", input).out);
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0], answer("a"));
  EXPECT_EQ(got[1], answer("b"));
  EXPECT_EQ(got[2], answer("c"));
  EXPECT_EQ(got[3], failed("null", "null", "invalid_json",
                           "Invalid JSON request: JSON parse error at offset 0: The document is empty."));
  EXPECT_EQ(got[4], answer("e"));
  EXPECT_EQ(got[5], answer("d"));
}

// A line nesting deeper than 1000 levels is refused where it passes the bound, its argument's
// nesting counted from the line's own two levels; a canonical value within it meets its own bound,
// and the next line is answered.
TEST(OstrelProgram, WorkerDeepNestingIsRefused) {
  // Gives balanced brackets, so the depth is the one thing that can be refused while parsing:
  // nested(2) is [[]].
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const auto parse_weight = [](const std::string& argument) {
    return request(R"("requestId":"r","operation":"weights.parseWeight","arguments":[)" + argument + "]");
  };
  // With no argument the request ends in the two characters that close the array and the object.
  // Its size less 2 is therefore the offset at which an argument's first character will stand.
  const std::size_t argument_at = parse_weight("").size() - 2;
  // Opens two levels of JSON nesting, the tagged object and its items array, for one level of
  // canonical nesting.
  const std::string level = R"({"$type":"array","items":[)";
  const auto canonical = [&](int levels) {
    std::string out;
    for (int i = 0; i < levels; ++i) out += level;
    out += R"({"$type":"null"})";
    for (int i = 0; i < levels; ++i) out += "]}";
    return out;
  };
  // The parse stops at the bound, before any member can be read, so id and operation are null
  // here, unlike in the answers for a line that parses.
  const auto refused = [](std::size_t offset) {
    return failed("null", "null", "invalid_json",
                  "Invalid JSON request: JSON parse error at offset " + std::to_string(offset) +
                      ": Nesting deeper than 1000 levels.");
  };
  const auto invalid = [](const std::string& message) {
    return failed(R"("r")", R"("weights.parseWeight")", "invalid_arguments", message);
  };
  struct row { std::string line, expected; };
  // The request's object and arguments array are levels 1 and 2, so bracket n is level n + 2. 998
  // brackets reach level 1000 and pass, and the 999th, at argument_at + 998, is refused; 2000
  // brackets fail at the same offset. canonical(300) needs 2 + 600 + 1 = 603 levels, which the
  // parser accepts, so the canonical limit of 256 answers instead. In canonical(600), object k is
  // level 2k + 1, and 499 whole prefixes stand before object 500.
  const std::vector<row> rows = {
      {parse_weight(nested(997)), invalid("Canonical values must be tagged objects.")},
      {parse_weight(nested(998)), invalid("Canonical values must be tagged objects.")},
      {parse_weight(nested(999)), refused(argument_at + 998)},
      {parse_weight(nested(2000)), refused(argument_at + 998)},
      {parse_weight(canonical(300)), invalid("Canonical values must not nest deeper than 256 levels.")},
      // Each canonical array is two levels: the 500th one's object is the line's 1001st level.
      {parse_weight(canonical(600)), refused(argument_at + 499 * level.size())},
      {parse_weight(R"({"$type":"string","value":"1/2"})"),
       R"({"backendCalls":0,)" + worker +
           R"(,"kind":"response","requestId":"r","operation":"weights.parseWeight","outcome":{"kind":"returned","value":{"$type":"object","fields":[["ok",{"$type":"boolean","value":true}],["rational",{"$type":"rational","numerator":"1","denominator":"2"}],["normalized",{"$type":"string","value":"1/2"}]]}}})"},
  };
  std::string input;
  for (const row& r : rows) input += r.line + "\n";
  auto got = lines(run_program("Ostrel", "--worker", input).out);
  ASSERT_EQ(got.size(), rows.size());
  // Cuts the line shown on failure to 200 characters, since some rows run to thousands.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(got[i], rows[i].expected) << rows[i].line.substr(0, 200);
}

// Separates an operation that returns from one that throws; both differ from the failed outcome of
// a request that never reaches its operation. A wrong argument count is a TypeError that names the
// operation as ChainWeights.addRational, while the response keeps the worker's name. analyzeChain
// is not among the progress operations, so progress set to true is a RangeError.
TEST(OstrelProgram, WorkerOutcomes) {
  auto returned = [](const std::string& op, const std::string& value) {
    return R"({"backendCalls":0,)" + worker + R"(,"kind":"response","requestId":"r","operation":")" + op +
           R"(","outcome":{"kind":"returned","value":)" + value + "}}";
  };
  // One name fills both constructorName and name, and ownFields is fixed as empty, so this fits
  // errors without fields of their own.
  auto threw = [](const std::string& op, const std::string& name, const std::string& message) {
    return R"({"backendCalls":0,)" + worker + R"(,"kind":"response","requestId":"r","operation":")" + op +
           R"(","outcome":{"kind":"threw","error":{"kind":"error","constructorName":")" + name + R"(","name":")" +
           name + R"(","message":")" + message + R"(","ownFields":[]}}})";
  };
  struct Case { std::string line, expected; };
  std::vector<Case> cases = {
      {request(R"("requestId":"r","operation":"weights.addRational","arguments":[)" + half + "," + half + "]"),
       returned("weights.addRational", R"({"$type":"rational","numerator":"1","denominator":"1"})")},
      {request(R"("requestId":"r","operation":"weights.addRational","arguments":[)" + half + "]"),
       threw("weights.addRational", "TypeError", "ChainWeights.addRational received the wrong number of arguments.")},
      {request(R"("requestId":"r","operation":"analysis.analyzeChain","arguments":[],"progress":true)"),
       threw("analysis.analyzeChain", "RangeError",
             "Worker operation does not support progress: analysis.analyzeChain")},
      // Progress given as anything but JSON true is no progress request.
      {request(R"("requestId":"r","operation":"weights.formatWeightLabel","progress":"true","arguments":[{"$type":"number","value":"0.125"}])"),
       returned("weights.formatWeightLabel", R"({"$type":"string","value":"0.13"})")},
      {request(R"("requestId":"r","operation":"analysis.compareStateNames","progress":1,"arguments":[])"),
       returned("analysis.compareStateNames", R"({"$type":"number","value":"0"})")},
  };
  std::string input;
  for (const auto& c : cases) input += c.line + "\n";
  input.pop_back();  // the last line needs no line feed
  auto r = run_program("Ostrel", "--worker", input);
  auto got = lines(r.out);
  ASSERT_EQ(got.size(), cases.size()) << r.out;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].expected) << cases[i].line;
}

// Unlike the worker, the oracle reports a bad request as a thrown error, and each answer ends with
// the traces of the scripted callbacks. It also echoes an empty requestId as it stands, where the
// worker gives null.
TEST(OstrelProgram, OracleProtocol) {
  const std::string oracle = R"("protocol":"zelvora-chain-diff/v1")";
  auto line = [&](const std::string& rest) { return "{" + oracle + "," + rest + "}"; };
  auto answer = [&](const std::string& id, const std::string& op, const std::string& outcome, const std::string& traces) {
    return R"({"backendCalls":0,)" + oracle + R"(,"requestId":)" + id + R"(,"operation":)" + op + R"(,"outcome":)" +
           outcome + R"(,"traces":)" + traces + "}";
  };
  // The own fields are passed as raw JSON, for errors that carry a code or a token. Like the
  // message, they are pasted in unescaped.
  auto error = [](const std::string& name, const std::string& message, const std::string& own = "[]") {
    return R"({"kind":"threw","error":{"kind":"error","constructorName":")" + name + R"(","name":")" + name +
           R"(","message":")" + message + R"(","ownFields":)" + own + "}}";
  };
  // The 1 by 1 matrix holding 1, whose powers are all itself, so the same text serves as argument
  // and as expected result.
  const std::string one_by_one =
      R"({"$type":"array","items":[{"$type":"array","items":[{"$type":"rational","numerator":"1","denominator":"1"}]}]})";
  struct Case { std::string line, expected; };
  // In the nesting case 80 characters precede the brackets and the object is level 1, so the
  // 1000th bracket is level 1001, at offset 80 + 999 = 1079. Scripts without an id are called
  // callback-1, callback-2 by position, and are traced even if the operation is unknown. A
  // throwing script without throwAtEvent stops at its first event, which is recorded first, and
  // its token defaults to its id. makeRational turns 2 and -4 into -1/2, reduced and with the sign
  // on the numerator.
  std::vector<Case> cases = {
      {"", answer("null", "null",
                  error("SyntaxError", "JSON parse error at offset 0: The document is empty."), "[]")},
      {line(R"("requestId":"a","operation":"b","arguments":)" + std::string(1100, '[') + std::string(1100, ']')),
       answer("null", "null", error("SyntaxError", "JSON parse error at offset 1079: Nesting deeper than 1000 levels."), "[]")},
      {R"({"protocol":"zelvora-chain-worker/v1","requestId":"a","operation":"b"})",
       answer(R"("a")", R"("b")", error("TypeError", "Oracle request protocol must be zelvora-chain-diff/v1."), "[]")},
      {line(R"("requestId":"","operation":"b")"),
       answer(R"("")", R"("b")", error("TypeError", "Oracle requestId must be a nonempty string."), "[]")},
      {line(R"("requestId":"a","operation":"b","arguments":{})"),
       answer(R"("a")", R"("b")", error("TypeError", "Oracle arguments must be an array of canonical values."), "[]")},
      {line(R"("requestId":"a","operation":"b","arguments":[],"callbacks":null)"),
       answer(R"("a")", R"("b")", error("TypeError", "Oracle callbacks must be an array when present."), "[]")},
      {line(R"("requestId":"a","operation":"ChainWeights.nope","arguments":[],"callbacks":[{"mode":"collect","target":{"argumentIndex":0}},{"mode":"throw","target":{"argumentIndex":1,"propertyPath":["x"]}}])"),
       answer(R"("a")", R"("ChainWeights.nope")",
              error("UnsupportedOperationError",
                    "Ostrel implementation stage 9 does not implement the operation ChainWeights.nope",
                    R"([["code",{"$type":"string","value":"UNSUPPORTED_OPERATION"}]])"),
              R"([{"id":"callback-1","events":[]},{"id":"callback-2","events":[]}])")},
      // Scripted callbacks in the place of the matrix power's progress callback.
      {line(R"("requestId":"a","operation":"MarkovChainAnalysis.powerRationalMatrix","arguments":[)" + one_by_one +
            R"(,{"$type":"number","value":"3"}],"callbacks":[{"id":"p","mode":"throw","target":{"argumentIndex":2}}])"),
       answer(R"("a")", R"("MarkovChainAnalysis.powerRationalMatrix")",
              error("ScriptedCallbackError", "Scripted callback cancellation: p",
                    R"([["code",{"$type":"string","value":"ORACLE_SCRIPTED_CALLBACK"}],["token",{"$type":"string","value":"p"}]])"),
              R"([{"id":"p","events":[{"index":1,"arguments":[{"$type":"number","value":"0"}]}]}])")},
      {line(R"("requestId":"a","operation":"MarkovChainAnalysis.powerRationalMatrix","arguments":[)" + one_by_one +
            R"(,{"$type":"number","value":"0"}],"callbacks":[{"mode":"collect","target":{"argumentIndex":2}}])"),
       answer(R"("a")", R"("MarkovChainAnalysis.powerRationalMatrix")",
              R"({"kind":"returned","value":)" + one_by_one + "}",
              R"([{"id":"callback-1","events":[{"index":1,"arguments":[{"$type":"number","value":"0"}]},)"
              R"({"index":2,"arguments":[{"$type":"number","value":"1"}]}]}])")},
      {line(R"("requestId":"a","operation":"ChainWeights.makeRational","arguments":[{"$type":"number","value":"2"},{"$type":"number","value":"-4"}])"),
       answer(R"("a")", R"("ChainWeights.makeRational")",
              R"({"kind":"returned","value":{"$type":"rational","numerator":"-1","denominator":"2"}})", "[]")},
  };
  std::string input;
  for (const auto& c : cases) input += c.line + "\n";
  auto r = run_program("Ostrel", "", input);
  EXPECT_EQ(r.status, 0);
  auto got = lines(r.out);
  ASSERT_EQ(got.size(), cases.size()) << r.out;
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].expected) << cases[i].line;
}

// Operation b does not exist, yet the script's TypeError is the answer, so scripts are checked
// before the operation is looked up. 4611686018427387904 is 2^62: it fits a signed 64-bit integer
// but exceeds the largest safe integer, 2^53 - 1. An argumentIndex of 1.0 is refused although its
// value is whole, and throwAtEvent is checked in collect mode too. The paths ["a.b"] and ["a","b"]
// count as one target.
TEST(OstrelProgram, OracleCallbackScriptErrors) {
  struct Case { const char* callbacks; const char* message; };
  for (auto c : {
           Case{R"([5])", "Callback scripts must be objects."},
           Case{R"([{"id":"","mode":"collect","target":{"argumentIndex":0}}])", "Callback script id must be a nonempty string."},
           Case{R"([{"id":3,"mode":"collect","target":{"argumentIndex":0}}])", "Callback script id must be a nonempty string."},
           Case{R"([{"mode":"record","target":{"argumentIndex":0}}])", "Callback script mode must be collect or throw."},
           Case{R"([{"target":{"argumentIndex":0}}])", "Callback script mode must be collect or throw."},
           Case{R"([{"mode":"throw","throwAtEvent":0,"target":{"argumentIndex":0}}])", "throwAtEvent must be a positive safe integer."},
           Case{R"([{"mode":"throw","throwAtEvent":-1,"target":{"argumentIndex":0}}])", "throwAtEvent must be a positive safe integer."},
           Case{R"([{"mode":"throw","throwAtEvent":2.5,"target":{"argumentIndex":0}}])", "throwAtEvent must be a positive safe integer."},
           Case{R"([{"mode":"collect","throwAtEvent":"3","target":{"argumentIndex":0}}])", "throwAtEvent must be a positive safe integer."},
           Case{R"([{"mode":"throw","throwAtEvent":4611686018427387904,"target":{"argumentIndex":0}}])", "throwAtEvent must be a positive safe integer."},
           Case{R"([{"mode":"collect","target":{"argumentIndex":4611686018427387904}}])", "Callback target requires a nonnegative argumentIndex."},
           Case{R"([{"mode":"collect","token":5,"target":{"argumentIndex":0}}])", "Callback token must be a string."},
           Case{R"([{"mode":"collect"}])", "Callback target requires a nonnegative argumentIndex."},
           Case{R"([{"mode":"collect","target":{"argumentIndex":-1}}])", "Callback target requires a nonnegative argumentIndex."},
           Case{R"([{"mode":"collect","target":{"argumentIndex":1.0}}])", "Callback target requires a nonnegative argumentIndex."},
           Case{R"([{"mode":"collect","target":{"argumentIndex":0,"propertyPath":[1]}}])", "Callback target requires a nonnegative argumentIndex."},
           Case{R"([{"mode":"collect","target":{"argumentIndex":2,"propertyPath":["checkpoint"]}},{"mode":"throw","target":{"argumentIndex":2,"propertyPath":["checkpoint"]}}])",
                "Only one callback script may target a field."},
           Case{R"([{"mode":"collect","target":{"argumentIndex":0,"propertyPath":["a.b"]}},{"mode":"collect","target":{"argumentIndex":0,"propertyPath":["a","b"]}}])",
                "Only one callback script may target a field."},
       }) {
    std::string line = R"({"protocol":"zelvora-chain-diff/v1","requestId":"a","operation":"b","arguments":[],"callbacks":)" +
                       std::string(c.callbacks) + "}";
    // Each script gets a process of its own, with the request as a last line that has no line
    // feed.
    auto r = run_program("Ostrel", "", line);
    // Looks for the error inside the answer instead of comparing all of it. The closing quote
    // makes sure that the message ends where expected.
    EXPECT_NE(r.out.find(R"("name":"TypeError","message":")" + std::string(c.message) + "\""), std::string::npos)
        << c.callbacks << "\n" << r.out;
  }
}

}  // namespace
}  // namespace ostrel_program_test

/*
 * Drives the experiment store by operation names with JSON arguments, and compares its answers as
 * well as the exact bytes of the one history file behind it. A small fixture owns a temporary
 * folder with a store over it, so each history starts empty, and it can also read or overwrite the
 * file behind the store's back. Cohorts have to be filed before runs can be appended to them, so
 * most tests put one first. The later tests let a second store, an edit in place or other
 * processes change the same file between writes.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Simulation/SimulationExperimentStore.hpp"
#include "Simulation/SimulationExperimentStoreError.hpp"
#include "support/ChildProcessRole.hpp"
#include "support/PrintEngineJSON.hpp"

namespace zelvora::simulation_experiment_store_tests {
namespace {

namespace fs = std::filesystem;
using Case = SimulationExperimentStoreError::Case;

EngineJSON json(const std::string& text) { return EngineJSON::decode(text); }

// A store over a fresh temporary folder, with the helpers to look at its file.
class ExperimentFolder {
public:
  // A subfolder that does not exist at first, so the store has to create it.
  fs::path folder() const { return fs::path(directory_.path().toStdString()) / "storage"; }
  fs::path file() const { return folder() / "SimulationExperiments.json"; }

  std::string contents() const {
    std::ifstream stream(file(), std::ios::binary);
    std::stringstream buffer;
    buffer << stream.rdbuf();
    return buffer.str();
  }
  // A test may write before the store has done anything, so the folder is created here if it is
  // missing.
  void write(const std::string& text) const {
    fs::create_directories(folder());
    // The existing file is truncated and filled in place, not replaced by a new one. The stream is
    // a temporary and closes at the end of the statement, so the text is on file before the next
    // operation reads it.
    std::ofstream(file(), std::ios::binary) << text;
  }
  // A set, because a directory lists its entries in no particular order.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder())) names.insert(item.path().filename().string());
    return names;
  }

  // Taking the result waits for the operation to end and throws here if it failed, so calls
  // through this helper run strictly one after another.
  EngineJSON perform(const std::string& operation, const std::string& arguments) {
    return store_.perform(operation, json(arguments)).result();
  }
  // Only the store's own errors are returned; an exception of another type escapes and fails the
  // test.
  std::optional<SimulationExperimentStoreError> failure(const std::string& operation, const EngineJSON& arguments) {
    try {
      store_.perform(operation, arguments).result();
    } catch (const SimulationExperimentStoreError& error) {
      return error;
    }
    return std::nullopt;
  }

private:
  // The order of these two members matters: the store's initialiser asks for the folder, so the
  // directory must exist first. They are destroyed in reverse, so the store is gone before its
  // folder is removed.
  QTemporaryDir directory_;
  SimulationExperimentStore store_{folder()};
};

// The sequence 9 and the theory are there to be ignored: a newly filed cohort starts at 1 with no
// theory, whatever the caller sends.
constexpr auto cohortA = R"({"cohort":{"key":"A","graphSignature":"G","nextSequence":9,"theory":"kept?"}})";

// The extra text must begin with a comma, and its members land beside the run, not inside it.
EngineJSON runArguments(const std::string& id, const std::string& extra = "") {
  return json(R"({"cohortKey":"A","run":{"id":")" + id + R"(","cohortKey":"A"})" + extra + "}");
}

TEST(SimulationExperimentStore, ReadingWithoutAFileCreatesOnlyTheFolderAndTheLock) {
  ExperimentFolder history;
  // An unknown cohort reads as null, not as an error, and asking for it creates no history file.
  EXPECT_EQ(history.perform("getCohort", R"({"key":"A"})"), EngineJSON());
  EXPECT_EQ(history.files(), (std::set<std::string>{".SimulationExperiments.lock"}));
  struct stat info {};
  ASSERT_EQ(::stat((history.folder() / ".SimulationExperiments.lock").c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Deleting a session that does not exist succeeds and still writes the file, which shows what an
  // empty history looks like: all five members, sorted by name.
  history.perform("deleteSession", R"({"cohortKey":"A"})");
  EXPECT_EQ(history.contents(), R"({"activeSessions":{},"cohorts":{},"runs":{},"sessions":{},"version":1})");
  ASSERT_EQ(::stat(history.file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SimulationExperimentStore, AFileItCannotReadFailsEveryOperationAndStaysAsItWas) {
  // Complete in every part except for its version, so the message has to name the version and not
  // a missing member.
  const std::string version2 = R"({"version":2,"cohorts":{},"runs":{},"sessions":{},"activeSessions":{}})";
  // Each file breaks one rule: a collection is missing, the version is not an integer, or a record
  // contradicts its place. The cohort filed under A calls itself B, the run carries sequence 0
  // although numbering starts at 1, and the session and the pointer do not name their cohort.
  const struct {
    std::string file;
    std::string message;
  } files[] = {
      {version2, "The file uses an unsupported experiment version."},
      {"not json", "The file is not valid experiment history."},
      {R"({"version":1,"cohorts":{},"runs":{},"sessions":{}})", "The file is not valid experiment history."},
      {R"({"version":1.5,"cohorts":{},"runs":{},"sessions":{},"activeSessions":{}})", "The file is not valid experiment history."},
      {R"({"version":1,"cohorts":{"A":{"key":"B","nextSequence":1}},"runs":{},"sessions":{},"activeSessions":{}})",
       "A cohort record is invalid."},
      {R"({"version":1,"cohorts":{},"runs":{"r":{"id":"r","cohortKey":"A","sequence":0}},"sessions":{},"activeSessions":{}})",
       "A completed run record is invalid."},
      {R"({"version":1,"cohorts":{},"runs":{},"sessions":{"A":{}},"activeSessions":{}})", "A session record is invalid."},
      {R"({"version":1,"cohorts":{},"runs":{},"sessions":{},"activeSessions":{"G":{"graphSignature":"G"}}})",
       "An active session pointer is invalid."},
  };
  // The list includes clearAll and an unknown name on purpose. Both report the unreadable file, so
  // the history is read before the operation is looked at, and clearing cannot wipe a file that
  // the store does not understand.
  const char* operations[][2] = {
      {"getCohort", R"({"key":"A"})"}, {"putCohort", cohortA}, {"putTheory", R"({"cohortKey":"A"})"},
      {"appendRun", R"({"cohortKey":"A","run":{"id":"r","cohortKey":"A"}})"}, {"listRuns", R"({"cohortKey":"A"})"},
      {"putSession", R"({"session":{"cohortKey":"A"}})"}, {"getSession", R"({"cohortKey":"A"})"},
      {"deleteSession", R"({"cohortKey":"A"})"}, {"getLastSessionForGraph", R"({"graphSignature":"G"})"},
      {"clearCohort", R"({"cohortKey":"A"})"}, {"clearAll", "{}"}, {"noSuchOperation", "{}"},
  };
  for (const auto& file : files) {
    ExperimentFolder history;
    history.write(file.file);
    for (const auto& [operation, arguments] : operations) {
      const auto failure = history.failure(operation, json(arguments));
      ASSERT_TRUE(failure.has_value()) << operation;
      EXPECT_EQ(failure->errorCase(), Case::corruptStore) << operation;
      EXPECT_EQ(failure->localizedDescription(), "Experiment history could not be read. " + file.message) << operation;
    }
    // Compared after all the operations have run, so a single write among them would show.
    EXPECT_EQ(history.contents(), file.file);
  }
}

TEST(SimulationExperimentStore, AHistoryOfFortyMebibytesReadsListsAppendsAndClears) {
  // Nothing bounds the history: runs are removed only when their cohort or everything is cleared.
  ExperimentFolder history;
  EngineJSON::Object runs;
  // One mebibyte per run, so that forty runs exceed 40 MiB together with their other members.
  const std::string samples(1 << 20, '0');
  constexpr int count = 40;
  for (int sequence = 1; sequence <= count; ++sequence) {
    const std::string id = "r" + std::to_string(sequence);
    runs.emplace(id, EngineJSON::Object{{"id", EngineJSON(id)}, {"cohortKey", EngineJSON("A")},
                                        {"sequence", EngineJSON(std::int64_t{sequence})}, {"samples", EngineJSON(samples)}});
  }
  // The cohort must continue after its highest run: with runs 1 to 40 the next sequence is 41.
  const EngineJSON cohort(EngineJSON::Object{{"key", EngineJSON("A")}, {"graphSignature", EngineJSON("G")},
                                             {"nextSequence", EngineJSON(std::int64_t{count + 1})}, {"theory", EngineJSON()}});
  history.write(EngineJSON(EngineJSON::Object{{"version", EngineJSON(std::int64_t{1})},
                                              {"cohorts", EngineJSON(EngineJSON::Object{{"A", cohort}})},
                                              {"runs", EngineJSON(std::move(runs))},
                                              {"sessions", EngineJSON(EngineJSON::Object{})},
                                              {"activeSessions", EngineJSON(EngineJSON::Object{})}})
                    .encode());
  // Makes sure that the file really has the size the test is about.
  ASSERT_GT(fs::file_size(history.file()), 40u << 20);

  EXPECT_EQ(history.perform("getCohort", R"({"key":"A"})"), cohort);
  const EngineJSON listed = history.perform("listRuns", R"({"cohortKey":"A"})");
  ASSERT_EQ(listed.arrayPayload()->size(), std::size_t{count});
  // Runs are listed from the newest to the oldest by sequence. By id as text, r9 would come before
  // r40.
  EXPECT_EQ(*listed.arrayPayload()->front().member("id")->stringPayload(), "r40");
  EXPECT_EQ(*listed.arrayPayload()->back().member("samples")->stringPayload(), samples);
  // The appended run takes the number 41 that the cohort held ready, and the new file still
  // contains everything that was there before.
  EXPECT_EQ(history.perform("appendRun", runArguments("new").encode()).member("sequence")->integerValue(), count + 1);
  const std::string appended = history.contents();
  EXPECT_GT(appended.size(), std::size_t{40} << 20);
  EXPECT_NE(appended.find(R"("new":{"cohortKey":"A","id":"new","sequence":41})"), std::string::npos);
  EXPECT_EQ(history.perform("clearAll", "{}"), EngineJSON(true));
  EXPECT_EQ(history.contents(), R"({"activeSessions":{},"cohorts":{},"runs":{},"sessions":{},"version":1})");
}

TEST(SimulationExperimentStore, RefusesMalformedRequestsBeforeChangingAnything) {
  // Arguments of the wrong shape are invalid requests, while a run id that is already taken is a
  // storage failure and a cohort never filed has an error of its own. The key that putCohort
  // misses is the one inside the cohort object.
  const struct {
    const char* operation;
    EngineJSON arguments;
    SimulationExperimentStoreError expected;
  } cases[] = {
      {"getCohort", json("[]"), SimulationExperimentStoreError::invalidRequest("Repository arguments must be an object.")},
      {"renameCohort", json("{}"), SimulationExperimentStoreError::invalidRequest("Unknown repository operation: renameCohort.")},
      {"getCohort", json(R"({"key":1})"), SimulationExperimentStoreError::invalidRequest("A string key is required.")},
      {"putCohort", json(R"({"cohort":{}})"), SimulationExperimentStoreError::invalidRequest("A string key is required.")},
      {"appendRun", json(R"({"cohortKey":"A"})"), SimulationExperimentStoreError::invalidRequest("An object run is required.")},
      {"appendRun", runArguments("r", R"(,"completedSession":[])"),
       SimulationExperimentStoreError::invalidRequest("The completed session must be an object.")},
      {"appendRun", runArguments("old"), SimulationExperimentStoreError::storageFailed("A run with that ID already exists.")},
      {"appendRun", json(R"({"cohortKey":"B","run":{"id":"r","cohortKey":"B"}})"), SimulationExperimentStoreError::unknownCohort()},
  };
  // The history is filled first, so a refused request has something it could damage, and the run
  // "old" exists for the duplicate case.
  ExperimentFolder history;
  history.perform("putCohort", cohortA);
  history.perform("appendRun", R"({"cohortKey":"A","run":{"id":"old","cohortKey":"A"}})");
  const std::string before = history.contents();
  for (const auto& c : cases) {
    EXPECT_EQ(history.failure(c.operation, c.arguments), c.expected) << c.operation << " " << c.arguments.encode();
    // The bytes are compared after each refusal, which also keeps the cases independent of their
    // order.
    EXPECT_EQ(history.contents(), before) << c.operation;
  }
  EXPECT_EQ(SimulationExperimentStoreError::unknownCohort().localizedDescription(), "Experiment cohort not found.");
}

TEST(SimulationExperimentStore, CohortsAndRunsNumberedInAppendOrder) {
  ExperimentFolder history;
  const EngineJSON stored = history.perform("putCohort", cohortA);
  EXPECT_EQ(stored, json(R"({"key":"A","graphSignature":"G","nextSequence":1,"theory":null})"));
  const std::string afterFirst = history.contents();
  // Filing a cohort under a key already in use returns the stored record and ignores the new
  // signature. Callers can therefore put a cohort again without resetting its numbering.
  EXPECT_EQ(history.perform("putCohort", R"({"cohort":{"key":"A","graphSignature":"other"}})"), stored);
  EXPECT_EQ(history.contents(), afterFirst);

  // Each append takes the cohort's current number and moves it on by one, so three runs get 1, 2
  // and 3 and leave 4 for the next.
  for (const char* id : {"r1", "r2", "r3"}) history.perform("appendRun", runArguments(id).encode());
  EXPECT_EQ(history.perform("getCohort", R"({"key":"A"})").member("nextSequence")->integerValue(), 4);
  std::string order;
  const EngineJSON runs = history.perform("listRuns", R"({"cohortKey":"A"})");
  for (const EngineJSON& run : *runs.arrayPayload())
    order += *run.member("id")->stringPayload() + "=" + std::to_string(*run.member("sequence")->integerValue()) + " ";
  EXPECT_EQ(order, "r3=3 r2=2 r1=1 ");

  EXPECT_EQ(history.perform("putTheory", R"({"cohortKey":"A","theory":{"mean":"1/2"}})").member("theory")->encode(),
            R"({"mean":"1/2"})");
  // An unknown cohort gives null here, whereas appending a run to one is an error.
  EXPECT_EQ(history.perform("putTheory", R"({"cohortKey":"none"})"), EngineJSON());
  // Clearing a cohort takes its runs along; since it was the only one, the history is empty again.
  history.perform("clearCohort", R"({"cohortKey":"A"})");
  EXPECT_EQ(history.contents(), R"({"activeSessions":{},"cohorts":{},"runs":{},"sessions":{},"version":1})");
}

TEST(SimulationExperimentStore, SessionsAndTheLastSessionOfAGraph) {
  ExperimentFolder history;
  history.perform("putCohort", cohortA);
  // Both cohorts belong to the graph G, so the two sessions compete for being its last one.
  history.perform("putCohort", R"({"cohort":{"key":"B","graphSignature":"G"}})");
  history.perform("putSession", R"({"session":{"cohortKey":"B","graphSignature":"G","updatedAt":"2025-01-01"}})");
  // Appending a run can store the completed session in the same operation. That session is dated
  // 2024, earlier than B's, so its being found next shows that the pointer decides and not the
  // time.
  const EngineJSON completed = history.perform(
      "appendRun", runArguments("r", R"(,"completedSession":{"cohortKey":"A","graphSignature":"G","updatedAt":"2024"})").encode());
  EXPECT_EQ(*completed.member("sequence"), EngineJSON(1));

  // The pointer names the session stored last, with its completed run.
  const EngineJSON last = history.perform("getLastSessionForGraph", R"({"graphSignature":"G"})");
  EXPECT_EQ(*last.member("session")->member("cohortKey"), EngineJSON("A"));
  // The session was sent without its run; the store added the stored run, complete with its
  // sequence.
  EXPECT_EQ(*last.member("session")->member("completedRun"), completed);
  EXPECT_EQ(*last.member("cohort")->member("key"), EngineJSON("A"));

  // Removing it leaves the graph without a session, though B's is still stored.
  history.perform("deleteSession", R"({"cohortKey":"A"})");
  EXPECT_EQ(history.perform("getLastSessionForGraph", R"({"graphSignature":"G"})"), EngineJSON());
  EXPECT_EQ(history.perform("getSession", R"({"cohortKey":"B"})").member("updatedAt")->encode(), R"("2025-01-01")");

  // Without pointers the latest time wins: updatedAt, else startedAt.
  ExperimentFolder search;
  // Written by hand, since storing a session through the store would set a pointer. A has 2024-05
  // and B, lacking an update time, counts with its start 2024-06, so B wins. C is later than both,
  // but its cohort belongs to another graph.
  search.write(R"({"version":1,"activeSessions":{},"runs":{},"extra":true,
    "cohorts":{"A":{"key":"A","graphSignature":"G","nextSequence":1},"B":{"key":"B","graphSignature":"G","nextSequence":1},
               "C":{"key":"C","graphSignature":"H","nextSequence":1}},
    "sessions":{"A":{"cohortKey":"A","updatedAt":"2024-05"},"B":{"cohortKey":"B","startedAt":"2024-06"},
                "C":{"cohortKey":"C","updatedAt":"2030"}}})");
  EXPECT_EQ(*search.perform("getLastSessionForGraph", R"({"graphSignature":"G"})").member("session")->member("cohortKey"),
            EngineJSON("B"));
  // The unknown member "extra" did not stop the file from being read, and it is gone after the
  // next write.
  search.perform("clearAll", "{}");
  EXPECT_EQ(search.contents(), R"({"activeSessions":{},"cohorts":{},"runs":{},"sessions":{},"version":1})");
}

TEST(SimulationExperimentStore, EachWriteIsTheWholeHistoryAsReadAfterWhoeverChangedTheFileBefore) {
  // One store writes checkpoints while another store of the folder (another window or process)
  // and a hand in place change the file between them.
  ExperimentFolder history;
  // It shares nothing with the first store but the folder, so changes can only pass between the
  // two through the file.
  SimulationExperimentStore other(history.folder());
  const auto byOther = [&](const std::string& operation, const std::string& arguments) {
    // Waiting here completes the other store's change before the first store's next write begins.
    other.perform(operation, json(arguments)).waitForFinished();
  };
  const auto session = [](const std::string& step) {
    // The step appears both as the cursor and in the update time, so every checkpoint differs from
    // the one before.
    return R"({"session":{"cohortKey":"A","graphSignature":"G","cursorStep":)" + step + R"(,"updatedAt":"t)" + step + R"("}})";
  };
  history.perform("putCohort", cohortA);
  const struct {
    const char* step;
    // Changes the file just before the checkpoint is written. The counts given with each step are
    // the runs expected afterwards, and they stay at 1 once the other store has appended its run.
    std::function<void()> before;
    std::string cursorStep;
    std::size_t runs;
  } steps[] = {
      {"a first checkpoint", [] {}, "1", 0},
      {"the next one", [] {}, "2", 0},
      {"after a run appended by the other store",
       [&] { byOther("appendRun", runArguments("r1", R"(,"completedSession":{"cohortKey":"A","graphSignature":"G"})").encode()); },
       "3", 1},
      {"after the other store's own checkpoint", [&] { byOther("putSession", session("70")); }, "4", 1},
      {"after a cohort the other store added", [&] { byOther("putCohort", R"({"cohort":{"key":"B","graphSignature":"H"}})"); }, "5", 1},
      {"after the file was rewritten in place with as many bytes",
       [&] {
         // The signature of cohort B is changed from H to J directly in the text. The letter
         // stands 18 characters after the start of the match, behind the quoted name (16), the
         // colon and the opening quote. The length stays the same, so the file's size does not
         // reveal the edit.
         std::string text = history.contents();
         const auto at = text.find(R"("graphSignature":"H")");
         ASSERT_NE(at, std::string::npos);
         text[at + 18] = 'J';
         history.write(text);
       },
       "6", 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.before();
    // This write has to build on what the file holds now. Had the store relied on what it wrote
    // last, the change just made would be lost.
    const EngineJSON written = history.perform("putSession", session(step.cursorStep));
    const std::string bytes = history.contents();
    // The compact form of the whole history, keys sorted, with every change made before.
    EXPECT_EQ(bytes, json(bytes).encode());
    const EngineJSON file = json(bytes);
    ASSERT_NE(file.member("sessions")->member("A"), nullptr);
    // The returned session is the stored one, and it replaces the other store's checkpoint with
    // cursor 70.
    EXPECT_EQ(*file.member("sessions")->member("A"), written);
    EXPECT_EQ(file.member("runs")->objectPayload()->size(), step.runs);
    EXPECT_EQ(history.perform("listRuns", R"({"cohortKey":"A"})").arrayPayload()->size(), step.runs);
  }
  // The last checkpoint was written after the edit by hand, so J must be both what the store
  // answers and what the file still says.
  EXPECT_EQ(history.perform("getCohort", R"({"key":"B"})").member("graphSignature")->encode(), R"("J")");
  EXPECT_NE(history.contents().find(R"("graphSignature":"J")"), std::string::npos);
  // The graph's pointer moves with the session stored last, and back.
  for (const std::string cohort : {"B", "A"}) {
    history.perform("putSession", R"({"session":{"cohortKey":")" + cohort + R"(","graphSignature":"G"}})");
    EXPECT_EQ(*json(history.contents()).member("activeSessions")->member("G")->member("cohortKey"), EngineJSON(cohort));
  }

  // A file broken between two writes is reported, and read again once mended.
  const std::string good = history.contents();
  // Padded with spaces to the length of the good text, since "not json" has 8 characters; again
  // the size alone does not give the change away.
  history.write("not json" + std::string(good.size() - 8, ' '));
  const auto failure = history.failure("putSession", json(session("7")));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->errorCase(), Case::corruptStore);
  // Once the good text is back the same store goes on working, so the failure leaves nothing
  // behind that would block later writes.
  history.write(good);
  history.perform("putSession", session("8"));
  EXPECT_EQ(history.perform("getSession", R"({"cohortKey":"A"})").member("cursorStep")->encode(), "8");
}

// Checkpoints of sessions whose key and graph signature are long texts (a chain's whole kernel,
// with quotes, backslashes, control and non-ASCII letters): each write is the compact encoding of
// the whole history, as one made anew, however the long texts of the writes before came and went.
TEST(SimulationExperimentStore, CheckpointsOfLongTextsWriteWhatAFreshEncodingWrites) {
  ExperimentFolder history;
  std::string kernel;
  // Four hundred pieces with characters that need escaping and some that are longer than one byte.
  // The hex escape ends at the brace, which is not a hex digit.
  for (int i = 0; i < 400; ++i) kernel += "{\"edgeId\":\"e" + std::to_string(i) + "\",\\ /\t\u00e9\u2014\x01}";
  // The key is itself JSON text around the kernel, so its quotes and backslashes are escaped a
  // second time when the key is written to the file.
  const std::string key = EngineJSON(EngineJSON::Object{{"graphSignature", EngineJSON(kernel)}}).encode();
  const auto session = [&](const std::string& cohort, const std::string& signature, int step) {
    // The kernel appears in the key, the signature and the seed series, so one session holds the
    // same long text several times in different surroundings.
    return EngineJSON(EngineJSON::Object{{"session", EngineJSON(EngineJSON::Object{
        {"cohortKey", EngineJSON(cohort)}, {"graphSignature", EngineJSON(signature)},
        {"cursorStep", EngineJSON(EngineJSON::Object{{"$type", EngineJSON("number")}, {"value", EngineJSON(std::to_string(step))}})},
        {"seedSeries", EngineJSON(EngineJSON::Array{EngineJSON(kernel), EngineJSON(step)})}})}});
  };
  // The second session's texts differ from the first's by a single character at the end, so
  // telling them apart takes the whole text. Removing the first session and bringing it back makes
  // its texts leave the history and return.
  const struct {
    const char* step;
    std::string operation;
    EngineJSON arguments;
    std::size_t sessions;
  } steps[] = {
      {"a first checkpoint", "putSession", session(key, kernel, 1), 1},
      {"the next one", "putSession", session(key, kernel, 2), 1},
      {"a second session of another kernel", "putSession", session(key + "2", kernel + "2", 0), 2},
      {"the first again", "putSession", session(key, kernel, 3), 2},
      {"the first removed", "deleteSession", EngineJSON(EngineJSON::Object{{"cohortKey", EngineJSON(key)}}), 1},
      {"the first back", "putSession", session(key, kernel, 4), 2},
  };
  // Both cohorts are filed before the sessions that name them; the suffixes match those used in
  // the steps.
  for (const char* suffix : {"", "2"}) {
    const EngineJSON cohort(EngineJSON::Object{{"cohort", EngineJSON(EngineJSON::Object{
        {"key", EngineJSON(key + suffix)}, {"graphSignature", EngineJSON(kernel + suffix)}})}});
    ASSERT_FALSE(history.failure("putCohort", cohort).has_value());
  }
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    ASSERT_FALSE(history.failure(step.operation, step.arguments).has_value());
    const std::string bytes = history.contents();
    // Decoding the file and encoding it afresh must give the same bytes, so a wrongly escaped or
    // outdated piece of text would show here.
    EXPECT_EQ(bytes, json(bytes).encode());
    EXPECT_EQ(json(bytes).member("sessions")->objectPayload()->size(), step.sessions);
    // A deletion has no session among its arguments, so there is nothing to compare after it.
    if (step.operation == "putSession") {
      const EngineJSON& written = *step.arguments.member("session");
      EXPECT_EQ(*json(bytes).member("sessions")->member(*written.member("cohortKey")->stringPayload()), written);
    }
  }
}

// What each child process of the next test does; its arguments are the folder, a prefix for the
// run ids and the number of runs. It is registered at namespace scope, outside any test, so the
// role is known by name before a test asks for it.
const testing::RegisterChildRole appendRuns("append-experiment-runs", [](const QStringList& arguments) {
  SimulationExperimentStore store(fs::path(arguments.at(0).toStdString()));
  for (int i = 0; i < arguments.at(2).toInt(); ++i) {
    // The prefix keeps the ids of the two processes apart; otherwise the second append of an id
    // would be refused as a duplicate.
    const std::string id = arguments.at(1).toStdString() + std::to_string(i);
    try {
      // Each append is finished before the next begins, so within one process the runs are in
      // order and only the other process competes.
      store.perform("appendRun", json(R"({"cohortKey":"A","run":{"id":")" + id + R"(","cohortKey":"A"}})")).waitForFinished();
    } catch (const std::exception& error) {
      qWarning("append failed: %s", error.what());
      // The exit code carries the failure to the parent, which checks for 0.
      return 1;
    }
  }
  return 0;
});

TEST(SimulationExperimentStore, TwoProcessesAppendingAtOnceKeepEveryRun) {
  ExperimentFolder history;
  // The cohort must be in the file before the children start, as appending to an unknown cohort
  // fails.
  history.perform("putCohort", cohortA);
  const QString folder = QString::fromStdString(history.folder().string());
  constexpr int count = 15;
  // Both children are started before either is waited for, so their appends can overlap.
  auto first = testing::startChildRole("append-experiment-runs", {folder, "first-", QString::number(count)});
  auto second = testing::startChildRole("append-experiment-runs", {folder, "second-", QString::number(count)});
  for (auto* process : {first.get(), second.get()}) {
    // The limit is in milliseconds, two minutes for each process, so a blocked child fails the
    // test instead of hanging it.
    ASSERT_TRUE(process->waitForFinished(120'000));
    EXPECT_EQ(process->exitCode(), 0);
  }
  const EngineJSON runs = history.perform("listRuns", R"({"cohortKey":"A"})");
  // A set keeps one copy of each number, so a lost run or a number given twice makes it smaller
  // than 30. With numbers from 1, thirty different ones and a highest of 30 mean that none was
  // skipped.
  std::set<std::int64_t> sequences;
  for (const EngineJSON& run : *runs.arrayPayload()) sequences.insert(*run.member("sequence")->integerValue());
  EXPECT_EQ(sequences.size(), 2u * count);
  EXPECT_EQ(*sequences.rbegin(), 2 * count);
}

} // namespace
} // namespace zelvora::simulation_experiment_store_tests

/*
 * Checks how simulation runs become the records that experiments file, and how those records are
 * read back. Configured runs over one small chain are normalised and keyed into cohorts, a cohort
 * and a session together give a restore plan, and a cohort with its runs gives a summary. Stored
 * records use tagged values such as {"$type":"number"}, so many cases set a tagged form against a
 * plain one. Failures are compared as text, where an empty text means that the call went through.
 * Helpers build complete records, and each case then changes just what it is about.
 */
#include "Simulation/SimulationExperimentRecords.hpp"

#include <gtest/gtest.h>

#include "Engine/ChainCanonicalCodec.hpp"
#include "Simulation/NativeSimulationConfigurationBuilder.hpp"
#include "Simulation/NativeSimulationError.hpp"
#include "Simulation/SimulationCanonicalValues.hpp"
#include "support/PrintEngineJSON.hpp"
#include "support/SimulationTestSupport.hpp"

namespace zelvora::simulation_experiment_records_tests {
namespace {

using namespace simulation_test;

using Builder = NativeSimulationConfigurationBuilder;

// State a moves to b with weight 1, and b goes back or stays with 1/2 each, so the outgoing
// weights of both states sum to 1. Tests that need a different graph copy this one and edit the
// copy.
const EngineJSON chain = json(R"({"nodes":[{"id":"a","x":3},{"id":"b"}],"edges":[
  {"id":"e1","from":"a","to":"b","weight":"1"},{"id":"e2","from":"b","to":"a","weight":"1/2"},
  {"id":"e3","from":"b","to":"b","weight":"1/2"}]})");

// The kind of the specification decides the end condition, whatever kind the input's own end
// condition names: the splitting case arrives marked as hitting and leaves as splitting. Members
// that the kind has no use for, such as the targets of a return, are dropped.
TEST(SimulationExperimentRecords, NormalisesRunSpecifications) {
  // State sets lose entries that are not text, keep duplicates and are sorted as text: s10, s2,
  // s1, 7, s1 becomes s1, s1, s10, s2. Only the exact mode "state" gives a single start state;
  // "State" or no mode gives a distribution, empty if none was supplied. A missing state id
  // becomes the text "undefined", a rational without parts becomes 0/1, and the entry 5 turns into
  // a placeholder that sorts last.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"kind":"return","endCondition":{"targetStateIds":["a"]},"start":{"mode":"state","stateId":"a"}})",
       R"({"kind":"return","start":{"mode":"state","stateId":"a"},"endCondition":{"kind":"return"}})"},
      {R"({"kind":"splitting","endCondition":{"kind":"hitting","setAStateIds":["s10","s2","s1",7,"s1"]},"start":{"mode":"state"}})",
       R"({"kind":"splitting","start":{"mode":"state","stateId":"undefined"},"endCondition":{"kind":"splitting","setAStateIds":["s1","s1","s10","s2"],"setBStateIds":[]}})"},
      {R"({"kind":"cover","start":{"mode":"State","distribution":[{"stateId":"b"}]}})",
       R"({"kind":"cover","start":{"mode":"distribution","distribution":[{"stateId":"b","probability":{"$type":"undefined"}}]},"endCondition":{"kind":"cover"}})"},
      {R"({"kind":"cover","start":{"mode":"State"}})",
       R"({"kind":"cover","start":{"mode":"distribution","distribution":[]},"endCondition":{"kind":"cover"}})"},
      {R"({"kind":"unconditioned","start":{"distribution":[{"stateId":"b","probability":{"$type":"rational","numerator":"1","denominator":"2"}},
          {"stateId":"B","probability":{"$type":"rational"}},{"stateId":"a"},5]}})",
       R"({"kind":"unconditioned","start":{"mode":"distribution","distribution":[
          {"stateId":"a","probability":{"$type":"undefined"}},
          {"stateId":"b","probability":{"numerator":{"$type":"bigint","value":"1"},"denominator":{"$type":"bigint","value":"2"}}},
          {"stateId":"B","probability":{"numerator":{"$type":"bigint","value":"0"},"denominator":{"$type":"bigint","value":"1"}}},
          {"stateId":"undefined","probability":{"$type":"undefined"}}]},
          "endCondition":{"kind":"unconditioned"}})"},
  };
  for (const auto& [specification, normalised] : cases) {
    const EngineJSON result = cohortSpecification(json(specification));
    EXPECT_EQ(result, json(normalised)) << specification;
    // Equality of objects cannot see the order of the distribution, so compare its state ids too.
    const auto order = [](const EngineJSON& normalisedSpecification) {
      // Ids are joined in their encoded form, so the quotes keep neighbouring ids apart.
      std::string ids;
      // A start with a single state has no distribution; both sides then give an empty text and
      // compare equal.
      if (const EngineJSON* distribution = normalisedSpecification.member("start")->member("distribution"))
        for (const EngineJSON& entry : *distribution->arrayPayload()) ids += entry.member("stateId")->encode();
      return ids;
    };
    EXPECT_EQ(order(result), order(json(normalised))) << specification;
  }
  // The kind is matched with its case, so "Hitting" is refused. A missing kind, an array and null
  // end in the same error, which shows that input of the wrong shape is reported like an unknown
  // kind.
  for (const char* invalid : {R"({"kind":"Hitting"})", R"({"start":{}})", "[]", "null"})
    EXPECT_EQ(failure([&] { cohortSpecification(json(invalid)); }),
              "TypeError: Experiment cohorts require a supported run specification.")
        << invalid;
}

TEST(SimulationExperimentRecords, RewritesValuesForRecordsAndKeys) {
  // The outer fields come out as a, b, c although the text starts with b, yet numerator stands
  // before denominator, which is not alphabetical. Comparing encoded text pins that order down.
  // Numbers and strings gain a tag, while the value already tagged as a bigint passes through
  // unchanged.
  EXPECT_EQ(canonicalizedValue(json(R"({"b":[1,"x"],"a":{"denominator":2,"numerator":1},"c":{"$type":"bigint","value":"5"}})")).encode(),
            R"({"$type":"object","fields":[["a",{"$type":"object","fields":[["numerator",{"$type":"number","value":"1"}],)"
            R"(["denominator",{"$type":"number","value":"2"}]]}],["b",{"$type":"array","items":[{"$type":"number","value":"1"},)"
            R"({"$type":"string","value":"x"}]}],["c",{"$type":"bigint","value":"5"}]]})");
  // A bigint without a value counts as 0. The rational is left alone here and is split by the next
  // function; the two steps together give the shape of a probability in a cohort key, such as
  // {"$bigint":"2"} for a denominator.
  EXPECT_EQ(bigintKeyForm(json(R"([{"$type":"bigint","value":"7"},{"x":{"$type":"bigint"}},{"$type":"rational"}])")),
            json(R"([{"$bigint":"7"},{"x":{"$bigint":"0"}},{"$type":"rational"}])"));
  EXPECT_EQ(rationalComponentsForm(json(R"({"p":[{"$type":"rational","numerator":"1","denominator":"3"}]})")),
            json(R"({"p":[{"numerator":{"$type":"bigint","value":"1"},"denominator":{"$type":"bigint","value":"3"}}]})"));
  // A missing entry yields the same placeholder as an entry that is not an object, so callers need
  // not filter first.
  EXPECT_EQ(normalizedDistributionEntry(nullptr), json(R"({"stateId":"undefined","probability":{"$type":"undefined"}})"));
  // The en_US collation: case and accents matter less than letters.
  const auto precedes = [](const char* a, const char* b) {
    // The entries carry nothing but a state id, so the result rests on the id alone.
    return distributionEntryPrecedes(json(std::string(R"({"stateId":")") + a + "\"}"), json(std::string(R"({"stateId":")") + b + "\"}"));
  };
  // By bytes "B" (0x42) would come before "a" (0x61) and the accented letter after "f"; the
  // collation puts both where a reader expects them. Case only breaks ties, with lower case first.
  // Equal ids must give false in both directions, since a sort needs a strict order. An id that is
  // not text still has a place, here before the letters.
  EXPECT_TRUE(precedes("a", "B"));
  EXPECT_TRUE(precedes("\xC3\xA9", "f"));
  EXPECT_TRUE(precedes("a", "A"));
  EXPECT_FALSE(precedes("b", "b"));
  EXPECT_TRUE(distributionEntryPrecedes(json(R"({"stateId":5})"), json(R"({"stateId":"a"})")));
}

TEST(SimulationExperimentRecords, FilesConfiguredRunsUnderCohorts) {
  const Builder builder;
  using Condition = NativeSimulationEndCondition;
  // The start state goes in twice, once to configure the run and once to describe it in the
  // record, and the two must agree. No distribution is passed, so without a start state the
  // builder supplies one.
  const auto record = [&](const char* seed, const std::optional<Condition>& condition, const std::optional<std::string>& start,
                          const EngineJSON& graph) {
    return Builder::cohortRecord(graph, builder.configuration(graph, std::nullopt, seed, start), condition, start);
  };
  const EngineJSON first = record("1", Condition::hitting({"b"}), "a", chain);
  // The key is spelled out in full because records are looked up by this exact text; another
  // member order or spacing would no longer find a stored cohort. It holds the graph signature,
  // the generator and the normalised specification with sorted members, but not the seed.
  EXPECT_EQ(first.member("key")->stringValue(),
            R"({"graphSignature":)" + EngineJSON(Builder::kernelSignature(chain)).encode() +
                R"(,"rngAlgorithm":"splitmix64-v1","runSpecification":{"endCondition":{"kind":"hitting","targetStateIds":["b"]},"kind":"hitting","start":{"mode":"state","stateId":"a"}}})");
  EXPECT_EQ(*first.member("graphSignature"), EngineJSON(Builder::kernelSignature(chain)));
  EXPECT_EQ(*first.member("graphSnapshot"), ChainCanonicalCodec::encode(chain, false));
  EXPECT_EQ(*first.member("rngAlgorithm"), canonicalString("splitmix64-v1"));
  // The record keeps the specification in tagged form, unlike the plain text inside the key, so it
  // has to be decoded before the comparison.
  EXPECT_EQ(ChainCanonicalCodec::decode(*first.member("runSpecification")), cohortSpecification(json(
      R"({"kind":"hitting","start":{"mode":"state","stateId":"a"},"endCondition":{"targetStateIds":["b"]}})")));

  // Changing x from 3 to 40 and the seed from 1 to 0x99 leaves the key as it was: neither takes
  // part in it, so such runs share a cohort. A different target state, with the same graph and
  // seed, gives another key.
  EngineJSON moved = chain;
  (*(*moved.objectPayload())["nodes"].arrayPayload())[0] = json(R"({"id":"a","x":40})");
  EXPECT_EQ(*record("0x99", Condition::hitting({"b"}), "a", moved).member("key"), *first.member("key"));
  EXPECT_NE(*record("1", Condition::hitting({"a"}), "a", chain).member("key"), *first.member("key"));

  // With neither a condition nor a start the run is unconditioned and starts uniformly, 1/2 for
  // each of the two states. Just the entry of a is searched for, which is enough to show the short
  // bigint form and the sorted members.
  const EngineJSON uniform = record("5", std::nullopt, std::nullopt, chain);
  EXPECT_NE(uniform.member("key")->stringPayload()->find(
                R"("runSpecification":{"endCondition":{"kind":"unconditioned"},"kind":"unconditioned","start":{"distribution":[)"
                R"({"probability":{"denominator":{"$bigint":"2"},"numerator":{"$bigint":"1"}},"stateId":"a"},)"),
            std::string::npos)
      << *uniform.member("key")->stringPayload();
}

// A stored cohort and session for the chain above, with members replaced as given.
struct Saved {
  // Both stay in stored form, as restorePlan decodes them itself.
  EngineJSON cohort;
  EngineJSON session;
};

// The arguments are the inside of a JSON object without its braces, for example "cohortKey":null.
// A member named there replaces the default or is added; an empty text changes nothing.
Saved saved(const std::string& sessionMembers = "", const std::string& cohortMembers = "") {
  const Builder builder;
  EngineJSON cohort = Builder::cohortRecord(chain, builder.configuration(chain, std::nullopt, "1", "a"),
                                            NativeSimulationEndCondition::splitting({"a"}, {"b"}), "a");
  (*cohort.objectPayload())["nextSequence"] = 3;
  (*cohort.objectPayload())["theory"] = EngineJSON();
  // Replacements in the cohort come before the session is built, so the session copies the key and
  // signature of the changed cohort. A mismatch between the two has to be made through the
  // session's members.
  const EngineJSON extra = json("{" + cohortMembers + "}");
  for (const auto& [name, value] : *extra.objectPayload()) (*cohort.objectPayload())[name] = value;

  // The seed is 2^64 - 1, the largest that fits, and the cursor 3 lies within the head 7. The
  // completed run has a seed and cohort key of its own, so a plan that took them from the wrong
  // place would show.
  EngineJSON session = json(R"({"cohortKey":)" + cohort.member("key")->encode() + R"(,"graphSignature":)" +
                            cohort.member("graphSignature")->encode() + R"(,
    "seed":{"$type":"string","value":"18446744073709551615"},"seedSeries":null,"initialStateId":{"$type":"string","value":"a"},
    "status":{"$type":"string","value":"completed"},"startedAt":"2026-12-17T10:00:00.000Z","updatedAt":"2026-12-17T10:01:00.000Z",
    "cursorStep":{"$type":"number","value":"3"},"timelineHead":{"$type":"number","value":"7"},
    "playbackPhase":{"$type":"string","value":"paused"},
    "completedRun":{"id":"R1","cohortKey":"k","sequence":1,"seed":{"$type":"string","value":"9"},
      "result":{"$type":"object","fields":[["kind",{"$type":"string","value":"splitting"}],["step",{"$type":"number","value":"5"}],
                ["stateId",{"$type":"string","value":"b"}],["outcome",{"$type":"string","value":"b"}]]},
      "completedAt":{"$type":"string","value":"2026-12-17T10:00:30.000Z"}}})");
  const EngineJSON replaced = json("{" + sessionMembers + "}");
  for (const auto& [name, value] : *replaced.objectPayload()) (*session.objectPayload())[name] = value;
  return {cohort, session};
}

TEST(SimulationExperimentRecords, PlansTheRestoreOfCheckpoints) {
  const Saved good = saved();
  const NativeSimulationRestorePlan plan = Builder::restorePlan(chain, good.cohort, good.session);
  // The seed comes from the session, not from the completed run, whose seed is 9. The end
  // condition with its two sets is rebuilt from the cohort's specification, and since that starts
  // in a single state the plan has no distribution.
  EXPECT_EQ(plan.seed, "18446744073709551615");
  EXPECT_EQ(plan.stateID, "a");
  EXPECT_EQ(plan.distribution, std::nullopt);
  EXPECT_EQ(plan.condition, NativeSimulationEndCondition::splitting({"a"}, {"b"}));
  EXPECT_EQ(plan.cursorStep, 3);
  EXPECT_EQ(plan.timelineHead, 7);
  EXPECT_EQ(plan.status, "completed");
  EXPECT_EQ(plan.initialStateID, "a");
  // The outcome to expect is the completed run's result with its tags removed; its step 5 is
  // independent of the cursor at 3.
  EXPECT_EQ(plan.expectedResult, json(R"({"kind":"splitting","step":5,"stateId":"b","outcome":"b"})"));

  const std::string invalid = "TypeError: The saved experiment checkpoint is invalid.";
  struct Case {
    const char* name;
    Saved records;
    // Empty for records that must be accepted.
    std::string message;
  };
  // Accepted and refused values stand side by side at each limit: a head of 2^26 = 67108864 passes
  // and one more fails, far below 2^53 - 1, the last integer a double holds without gaps. The
  // cursor must lie between 0 and the head, so 8 against 7 fails. A null signature in the session
  // is tolerated, a different one is not. Seed and specification errors keep their own messages
  // instead of the general one.
  const Case cases[] = {
      {"keys differ", saved(R"("cohortKey":"other")"), invalid},
      {"no session key", saved(R"("cohortKey":null)"), invalid},
      {"session signature differs", saved(R"("graphSignature":"x")"), invalid},
      {"session signature null", saved(R"("graphSignature":null)"), ""},
      {"other generator", saved("", R"("rngAlgorithm":{"$type":"string","value":"xorshift"})"), invalid},
      {"head 2^53", saved(R"("timelineHead":{"$type":"number","value":"9007199254740992"})"), invalid},
      {"head 2^53 - 1, beyond any real session", saved(R"("timelineHead":{"$type":"number","value":"9007199254740991"})"), invalid},
      {"head 2^26", saved(R"("timelineHead":{"$type":"number","value":"67108864"})"), ""},
      {"head 2^26 + 1", saved(R"("timelineHead":{"$type":"number","value":"67108865"})"), invalid},
      {"head not integral", saved(R"("timelineHead":{"$type":"number","value":"7.5"})"), invalid},
      {"cursor beyond head", saved(R"("cursorStep":{"$type":"number","value":"8"})"), invalid},
      {"cursor negative", saved(R"("cursorStep":{"$type":"number","value":"-1"})"), invalid},
      {"completing", saved(R"("status":{"$type":"string","value":"completing"})"), invalid},
      {"continued", saved(R"("status":{"$type":"string","value":"continued"})"), ""},
      {"seed 2^64", saved(R"("seed":{"$type":"string","value":"18446744073709551616"})"),
       "RangeError: Experiment seeds must be unsigned 64-bit integers."},
      {"seed object", saved(R"("seed":{"$type":"object","fields":[]})"), "SyntaxError: Failed to parse String to BigInt"},
      {"unsupported specification", saved("", R"("runSpecification":{"$type":"object","fields":[]})"),
       "TypeError: Experiment cohorts require a supported run specification."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(failure([&] { Builder::restorePlan(chain, c.records.cohort, c.records.session); }), c.message) << c.name;

  // The weights 1/3 and 2/3 still sum to 1, so the edited graph is a proper chain and is refused
  // only because its signature no longer matches the saved one.
  EngineJSON edited = chain;
  (*(*edited.objectPayload())["edges"].arrayPayload())[1] = json(R"({"id":"e2","from":"b","to":"a","weight":"1/3"})");
  (*(*edited.objectPayload())["edges"].arrayPayload())[2] = json(R"({"id":"e3","from":"b","to":"b","weight":"2/3"})");
  EXPECT_EQ(failure([&] { Builder::restorePlan(edited, good.cohort, good.session); }), invalid);
  // A session that is not an object fails while it is decoded, before the checks above, so the
  // message has no TypeError prefix.
  EXPECT_EQ(failure([&] { Builder::restorePlan(chain, good.cohort, json("[]")); }), "The saved experiment checkpoint is invalid.");
}

TEST(SimulationExperimentRecords, DecodesStoredRecords) {
  const Saved records = saved();
  const EngineJSON session = decodedExperimentRecord(records.session, "session");
  // Tagged members lose their tag, while members stored raw, such as the start time or a null seed
  // series, come through unchanged. The completed run is a record within the record and is decoded
  // by the same rules.
  EXPECT_EQ(*session.member("seed"), EngineJSON("18446744073709551615"));
  EXPECT_EQ(*session.member("startedAt"), EngineJSON("2026-12-17T10:00:00.000Z"));
  EXPECT_EQ(*session.member("seedSeries"), EngineJSON());
  EXPECT_EQ(*session.member("completedRun"),
            json(R"({"id":"R1","cohortKey":"k","sequence":1,"seed":"9","completedAt":"2026-12-17T10:00:30.000Z",
                     "result":{"kind":"splitting","step":5,"stateId":"b","outcome":"b"}})"));
  // Null stands for a record that does not exist and stays null; other values that are not objects
  // are errors.
  EXPECT_EQ(decodedExperimentRecord(EngineJSON(), "run"), EngineJSON());
  EXPECT_EQ(failure([&] { decodedExperimentRecord(EngineJSON("x"), "run"); }), "The saved experiment checkpoint is invalid.");
  // A raw member of another kind is decoded like any other member.
  EXPECT_THROW(decodedExperimentRecord(json(R"({"key":"k"})"), "run"), ChainSourceError);
}

// The seed is inserted as ready JSON, already tagged, while the result is given plain and encoded
// here. A nullptr leaves the member out, which differs from the text "null" that writes a null
// member.
EngineJSON run(const char* seed, const char* result) {
  std::string text = R"({"id":"r","cohortKey":"k","sequence":2)";
  if (seed != nullptr) text += std::string(R"(,"seed":)") + seed;
  if (result != nullptr) text += std::string(R"(,"result":)") + canonical(result).encode();
  return json(text + "}");
}

TEST(SimulationExperimentRecords, SummarisesExperimentHistories) {
  const auto cohortOf = [](const char* kind) {
    return json(std::string(R"({"key":"k","runSpecification":)") + canonical(std::string(R"({"kind":")") + kind + "\"}").encode() + "}");
  };
  // The first two runs share seed 5, the third gives its seed as a bigint, and the last has no
  // result, so it does not count as completed.
  const EngineJSON::Array hits{run(R"({"$type":"string","value":"5"})", R"({"kind":"hitting","step":3,"stateId":"b"})"),
                               run(R"({"$type":"string","value":"5"})", R"({"kind":"hitting","step":8,"stateId":""})"),
                               run(R"({"$type":"bigint","value":"7"})", R"({"kind":"hitting","step":4})"),
                               run(R"({"$type":"string","value":"9"})", nullptr)};
  const NativeSimulationExperimentHistory history = Builder::experimentHistory(cohortOf("hitting"), hits);
  // Three runs completed, but a repeated seed adds no sample, so the step 8 is left out: (3 + 4) /
  // 2 = 3.5.
  EXPECT_EQ(history.summary, json(R"({"runCount":3,"sampleCount":2,"kind":"hitting","metric":"mean_stopping_time",
                                      "totalStoppingTime":7,"meanStoppingTime":3.5})"));
  // Reports keep the positions of the runs, so the unfinished one holds its place as null. An
  // empty terminal state also becomes null, and seeds are reported as decimal text whichever tag
  // they had.
  ASSERT_EQ(history.reports.size(), 4u);
  EXPECT_EQ(history.reports[0], json(R"({"runId":"r","sequence":2,"cohortKey":"k","seed":"5","kind":"hitting","stoppingTime":3,
                                         "terminalStateId":"b","outcome":null})"));
  EXPECT_EQ(*history.reports[1].member("terminalStateId"), EngineJSON());
  EXPECT_EQ(*history.reports[2].member("seed"), EngineJSON("7"));
  EXPECT_EQ(history.reports[3], EngineJSON());
  EXPECT_EQ(history.runs, hits);
  EXPECT_EQ(history.cohort, cohortOf("hitting"));

  // Without samples the total is 0 and the mean null, which avoids a division by zero.
  EXPECT_EQ(Builder::experimentHistory(cohortOf("escape"), {}).summary,
            json(R"({"runCount":0,"sampleCount":0,"kind":"escape","metric":"mean_stopping_time","totalStoppingTime":0,"meanStoppingTime":null})"));
  // Without a cohort the runs are still counted, but no kind is known and so no metric can be
  // chosen. An unconditioned cohort has a kind, but no metric either.
  EXPECT_EQ(Builder::experimentHistory(std::nullopt, hits).summary, json(R"({"runCount":3,"sampleCount":2,"metric":null})"));
  EXPECT_EQ(Builder::experimentHistory(cohortOf("unconditioned"), {}).summary,
            json(R"({"runCount":0,"sampleCount":0,"kind":"unconditioned","metric":null})"));

  // A splitting result without an outcome counts as neither, so the three counts add up to the
  // samples: 2 + 1 + 1 = 4, giving 0.5, 0.25 and 0.25.
  const EngineJSON::Array splits{run(R"({"$type":"string","value":"1"})", R"({"kind":"splitting","step":1,"outcome":"a"})"),
                                 run(R"({"$type":"string","value":"2"})", R"({"kind":"splitting","step":1,"outcome":"a"})"),
                                 run(R"({"$type":"string","value":"3"})", R"({"kind":"splitting","step":1,"outcome":"b"})"),
                                 run(R"({"$type":"string","value":"4"})", R"({"kind":"splitting","step":1})")};
  EXPECT_EQ(Builder::experimentHistory(cohortOf("splitting"), splits).summary,
            json(R"({"runCount":4,"sampleCount":4,"kind":"splitting","counts":{"a":2,"b":1,"neither":1},
                     "proportions":{"a":0.5,"b":0.25,"neither":0.25}})"));
  EXPECT_EQ(*Builder::experimentHistory(cohortOf("splitting"), {}).summary.member("proportions"),
            json(R"({"a":null,"b":null,"neither":null})"));

  // A completed run without seed is a sample of its own, but its report cannot read the seed.
  EXPECT_EQ(failure([&] { Builder::experimentHistory(std::nullopt, {run(nullptr, R"({"kind":"cover","step":2})")}); }),
            "SyntaxError: Failed to parse String to BigInt");
  // A seed written as null fails just like a missing one.
  EXPECT_EQ(failure([&] { Builder::experimentHistory(std::nullopt, {run("null", R"({"kind":"cover","step":2})")}); }),
            "SyntaxError: Failed to parse String to BigInt");
  // The text -1 does parse as an integer, so it gets past the syntax check and fails on the range.
  EXPECT_EQ(failure([&] {
              Builder::experimentHistory(std::nullopt, {run(R"({"$type":"string","value":"-1"})", R"({"kind":"cover","step":2})")});
            }),
            "RangeError: Experiment seeds must be unsigned 64-bit integers.");
}

} // namespace
} // namespace zelvora::simulation_experiment_records_tests

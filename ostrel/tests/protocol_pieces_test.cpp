// The pieces under both protocols: error documents, safe integers, callback runtimes, the
// dispatcher table.

#include <gtest/gtest.h>

#include <set>

#include "compatibility/callback_runtime.hpp"
#include "compatibility/compat_dispatch.hpp"
#include "compatibility/compat_error.hpp"
#include "compatibility/compat_safe_integer.hpp"
#include "support.hpp"
#include "worker/worker_api.hpp"

namespace protocol_pieces_test {
namespace {

using namespace test_support;

// The JSON value is built with the allocator of d, so d has to live until the text has been
// printed.
std::string document(const Compat_error::record& r) {
  Json_text::document d;
  return Json_text::print(Compat_error::to_json(r, d.GetAllocator()));
}

// Takes a plain function pointer, so the lambdas passed to it cannot capture anything. An error of
// another type passes through to the test.
Compat_error::record raised(void (*raise)()) {
  try {
    raise();
  } catch (const Compat_error::Raised& e) {
    return e.error;
  }
  // Reached when nothing was raised: the empty record then fails the comparison of the documents.
  return {};
}

TEST(CompatError, Documents) {
  EXPECT_EQ(document(raised([] { Compat_error::raise_type("m"); })),
            R"({"kind":"error","constructorName":"TypeError","name":"TypeError","message":"m","ownFields":[]})");
  EXPECT_EQ(document(raised([] { Compat_error::raise_scripted_callback("t"); })),
            R"({"kind":"error","constructorName":"ScriptedCallbackError","name":"ScriptedCallbackError",)"
            R"("message":"Scripted callback cancellation: t","ownFields":[["code",{"$type":"string","value":)"
            R"("ORACLE_SCRIPTED_CALLBACK"}],["token",{"$type":"string","value":"t"}]]})");
  // Absent names are written as null, and the members stay in place.
  EXPECT_EQ(document({std::nullopt, std::nullopt, "x", {}}),
            R"({"kind":"error","constructorName":null,"name":null,"message":"x","ownFields":[]})");
}

// 9007199254740991 is 2^53 - 1, the last value the bounded form accepts; one more passes in the
// unbounded form alone. Fractions, negatives, NaN and infinity fail in both, and so do a 5 held as
// another kind of number or as a string, since neither is converted.
TEST(CompatSafeInteger, Bounds) {
  struct Case { t value; bool bounded, unbounded; };
  for (const auto& c : std::vector<Case>{
           {Num("0"), true, true}, {Num("-0"), true, true}, {Num("9007199254740991"), true, true},
           {Num("9007199254740992"), false, true}, {Num("1.5"), false, false}, {Num("-1"), false, false},
           {Num("NaN"), false, false}, {Num("Infinity"), false, false}, {Z("5"), false, false}, {S("5"), false, false},
       }) {
    EXPECT_EQ(Compat_safe_integer::nonnegative(c.value).has_value(), c.bounded) << show(c.value);
    EXPECT_EQ(Compat_safe_integer::nonnegative_integer(c.value).has_value(), c.unbounded) << show(c.value);
  }
  // Negative zero is accepted and keeps its sign when turned back into a value, although its
  // integer is a plain 0.
  EXPECT_EQ(show(Compat_safe_integer::to_value(*Compat_safe_integer::nonnegative(Num("-0")))), "#-0");
  EXPECT_EQ(Compat_safe_integer::nonnegative(Num("-0"))->integer, 0);
  EXPECT_EQ(Compat_safe_integer::to_int(Compat_safe_integer::of_int(42)), 42);
}

std::string traces(const Callback_runtime::t& runtime) {
  Json_text::document d;
  return Json_text::print(Callback_runtime::traces_to_json(runtime, d.GetAllocator()));
}

// A script is given as id, argument index, property path and an optional cancellation, here at
// event 2 with the token stop. So the first call of t returns null and the second raises, but only
// after its event is recorded, as the trace shows. Events are numbered from 1 within each script,
// and idle, which is never called, still appears with an empty list.
TEST(CallbackRuntime, ScriptsRecordAndCancel) {
  auto runtime = Callback_runtime::create({
      {"c", 0, {}, std::nullopt},
      {"t", 2, {"checkpoint"}, Callback_runtime::cancellation{2, "stop"}},
      {"idle", 5, {}, std::nullopt},
  });
  auto collect = Callback_runtime::find(runtime, 0, {});
  ASSERT_TRUE(collect);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE((*collect)({Num(std::to_string(i))}).is<Canonical_value::Null>());
  auto cancel = Callback_runtime::find(runtime, 2, {"checkpoint"});
  ASSERT_TRUE(cancel);
  EXPECT_TRUE((*cancel)({}).is<Canonical_value::Null>());
  try {
    (*cancel)({S("second")});
    FAIL();
  } catch (const Compat_error::Raised& e) {
    EXPECT_EQ(e.error.message, "Scripted callback cancellation: stop");
  }
  // Index and path must both match: the script at index 2 is not found without its checkpoint
  // path, and index 1 has no script.
  EXPECT_FALSE(Callback_runtime::find(runtime, 2, {}));
  EXPECT_FALSE(Callback_runtime::find(runtime, 1, {}));
  EXPECT_EQ(traces(runtime),
            R"([{"id":"c","events":[{"index":1,"arguments":[{"$type":"number","value":"1"}]},)"
            R"({"index":2,"arguments":[{"$type":"number","value":"2"}]},)"
            R"({"index":3,"arguments":[{"$type":"number","value":"3"}]}]},)"
            R"({"id":"t","events":[{"index":1,"arguments":[]},{"index":2,"arguments":[{"$type":"string","value":"second"}]}]},)"
            R"({"id":"idle","events":[]}])");
}

// When a script and a host callback share a target, the script takes the call and the host is not
// run. Without a script the host answers.
TEST(CallbackRuntime, ScriptedCallbackWinsOverHost) {
  int host_calls = 0;
  auto runtime = Callback_runtime::create_with_callback({{"s", 1, {"onProgress"}, std::nullopt}}, 1, {"onProgress"},
                                                        [&](const std::vector<t>&) -> t {
                                                          ++host_calls;
                                                          return N();
                                                        });
  (*Callback_runtime::find(runtime, 1, {"onProgress"}))({});
  EXPECT_EQ(host_calls, 0);
  // The same counter goes on from 0, so the 1 below comes from this runtime's single call.
  auto host_only = Callback_runtime::create_with_callback({}, 2, {}, [&](const std::vector<t>&) -> t {
    ++host_calls;
    return N();
  });
  (*Callback_runtime::find(host_only, 2, {}))({});
  EXPECT_EQ(host_calls, 1);
  // A call to the host callback is not recorded, so the trace holds no entry for it.
  EXPECT_EQ(traces(host_only), "[]");
}

// The dispatcher's families must hold 57 names with no name in two places, and each worker row
// must point to one of them. Adding an operation therefore means changing both tables and the
// counts here.
TEST(CompatDispatch, TablesAgree) {
  std::set<std::string_view> dispatched;
  // Counts each name listed, while the set keeps a repeated one once, so a duplicate cannot hide
  // behind the total.
  std::size_t count = 0;
  for (const auto& family : Compat_dispatch::families()) {
    for (auto name : family.members) {
      EXPECT_TRUE(dispatched.insert(name).second) << name;
      ++count;
    }
  }
  EXPECT_EQ(Compat_dispatch::families().size(), 18u);
  EXPECT_EQ(count, 57u);
  ASSERT_EQ(Worker_api::operations().size(), 57u);
  std::set<std::string_view> worker_names;
  for (const auto& row : Worker_api::operations()) {
    // A worker row whose target is in no family would publish an operation that the dispatcher
    // does not list.
    EXPECT_TRUE(dispatched.count(row.compatibility)) << row.compatibility;
    EXPECT_TRUE(worker_names.insert(row.worker).second) << row.worker;
  }
}

}  // namespace
}  // namespace protocol_pieces_test

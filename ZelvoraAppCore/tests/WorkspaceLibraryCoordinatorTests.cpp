/*
 * Drives a library coordinator whose loads stay open until the test answers them, so overlapping,
 * failing and outdated loads can be played in a chosen order. The fixture wires the coordinator to
 * a recorder that keeps a promise for each load, and the tests read the published state between
 * steps. The later tests cover the protected save, where one caller waits until another part of
 * the program resolves it, the save is refused, or the coordinator is destroyed. Those tests
 * depend on event loop turns, which waitFor and settle provide.
 */
#include "Library/WorkspaceLibraryCoordinator.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include "Concurrency/FutureFinished.hpp"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/WaitFor.hpp"

namespace zelvora::workspace_library_coordinator_tests {
namespace {

// Dates are plain text in year-month-day order, so comparing them as text also orders them in
// time.
struct Item {
  std::string id;
  std::string name;
  std::string createdAt;
  std::string updatedAt;
  friend bool operator==(const Item&, const Item&) = default;
};

using Coordinator = WorkspaceLibraryCoordinator<Item, std::string, std::string>;
using Kind = Coordinator::Kind;

// Every load waits until the test answers it.
struct HeldLoads {
  // The promise is shared because it cannot be copied and both the suspended load and the test
  // need it: the test completes it through this list.
  struct Call {
    std::string source;
    std::shared_ptr<QPromise<std::vector<Item>>> promise;
  };
  std::vector<Call> calls;

  // A static function with its arguments taken by value keeps them in the coroutine's frame. A
  // capturing lambda written as a coroutine would read its captures from the closure, which may be
  // gone after the first suspension.
  static QCoro::Task<std::vector<Item>> load(HeldLoads* loads, std::string source) {
    auto promise = std::make_shared<QPromise<std::vector<Item>>>();
    promise->start();
    QFuture<std::vector<Item>> future = promise->future();
    // The call is recorded before the coroutine suspends, so a test sees it as soon as the load
    // has been requested.
    loads->calls.push_back({std::move(source), promise});
    auto finished = FutureFinished(std::move(future));
    co_return co_await finished;
  }
  // The index is the order in which loads were requested, starting at 0. The at() call throws if
  // that load was never requested, and finish() is what lets the waiting coroutine continue.
  void answer(std::size_t i, std::vector<Item> items) {
    calls.at(i).promise->addResult(std::move(items));
    calls[i].promise->finish();
  }
  // The exception text is what the coordinator later publishes as its message.
  void fail(std::size_t i, const std::string& text) {
    calls.at(i).promise->setException(std::make_exception_ptr(std::runtime_error(text)));
    calls[i].promise->finish();
  }
};

// Gives queued continuations several turns of the event loop. The number of turns is fixed, so a
// wait that is meant to stay open does not hang the test.
void settle() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

std::vector<std::string> names(const std::vector<Item>& items) {
  std::vector<std::string> result;
  for (const Item& item : items) result.push_back(item.name);
  return result;
}

struct WorkspaceLibraryCoordinatorTest : ::testing::Test {
  // Declared before the coordinator because the load callback points into it: members are
  // destroyed in reverse order, so the coordinator goes first.
  HeldLoads loads;
  std::shared_ptr<Coordinator> coordinator = make();

  std::shared_ptr<Coordinator> make() {
    return std::make_shared<Coordinator>(
        "local", "edited", std::vector<std::string>{"local", "samples"}, [](const std::string&) { return false; },
        [this](const std::string& source) { return HeldLoads::load(&loads, source); },
        [](const Item& item) {
          // Makes the preview of a single entry fail, so a test can check that the others are
          // still drawn.
          if (item.name == "Broken") throw std::runtime_error("no drawing");
          return "drawing of " + item.name;
        },
        [](const Item& item) { return item.name; }, [](const Item& item) { return item.createdAt; },
        [](const Item& item) { return item.updatedAt; });
  }
};

TEST_F(WorkspaceLibraryCoordinatorTest, VisibleEntriesFilterByTrimmedNameAndSortStably) {
  coordinator->entries() = std::vector<Item>{{"1", "Banana", "2025-01-02", "2025-03-01"},
                                             {"2", "Random walk", "2025-01-03", "2025-03-02"},
                                             {"3", "apple", "2025-01-01", "2025-03-02"},
                                             {"4", "éclair", "2025-01-04", "2025-02-01"},
                                             {"5", "Echo", "2025-01-05", "2025-01-01"}};
  // Random walk and apple share an edit date, which tests the stability of the sort. Queries lose
  // surrounding whitespace, including line breaks, and ignore case. The query "E" finds apple and
  // Echo but not éclair, which has no plain e, while the alphabetical sort still places éclair
  // right after Echo and not behind the last ASCII letter.
  struct Case {
    std::string query;
    std::string sort;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      {" \n\t ", "edited", {"Random walk", "apple", "Banana", "éclair", "Echo"}}, // equal dates keep the loaded order
      {"  Walk \n", "edited", {"Random walk"}},
      {"E", "edited", {"apple", "Echo"}}, // no diacritic folding in the search
      {"", "az", {"apple", "Banana", "Echo", "éclair", "Random walk"}},
      {"", "za", {"Random walk", "éclair", "Echo", "Banana", "apple"}},
      {"", "newest", {"Echo", "éclair", "Random walk", "Banana", "apple"}},
      {"", "oldest", {"apple", "Banana", "Random walk", "éclair", "Echo"}},
  };
  for (const Case& test : cases) {
    coordinator->searchQuery() = test.query;
    coordinator->sortDirection() = test.sort;
    EXPECT_EQ(names(coordinator->visibleEntries()), test.expected) << "'" << test.query << "' " << test.sort;
  }
}

TEST_F(WorkspaceLibraryCoordinatorTest, RefreshPublishesTheEntriesAndThePreviewsThatCouldBeDrawn) {
  coordinator->showMessage("Earlier.", true);
  // The call runs up to its first suspension before it returns, so the sheet is visible, the
  // refresh is marked and the load is requested without any event loop turn.
  auto opening = coordinator->openLibrary();
  EXPECT_TRUE(*coordinator->isLibraryVisible());
  EXPECT_TRUE(*coordinator->isRefreshing());
  ASSERT_EQ(loads.calls.size(), 1u);
  EXPECT_EQ(loads.calls[0].source, "local");
  loads.answer(0, {{"a", "Walk", "", ""}, {"b", "Broken", "", ""}});
  testing::waitFor(std::move(opening));
  EXPECT_EQ(names(*coordinator->entries()), (std::vector<std::string>{"Walk", "Broken"}));
  // The entry whose drawing threw stays in the list and merely has no preview.
  EXPECT_EQ(*coordinator->previews(), (std::map<std::string, std::string>{{"a", "drawing of Walk"}}));
  EXPECT_FALSE(*coordinator->isRefreshing());
  EXPECT_EQ(*coordinator->message(), "Earlier."); // a successful load keeps the message
}

TEST_F(WorkspaceLibraryCoordinatorTest, OnlyTheLatestLoadPublishes) {
  auto first = coordinator->refresh();
  auto second = coordinator->selectSource("samples");
  ASSERT_EQ(loads.calls.size(), 2u);
  EXPECT_EQ(loads.calls[1].source, "samples");
  // The older load ends first, but a newer one has started, so its entries are dropped. The
  // refreshing flag also stays set, because it now belongs to the newer load.
  loads.answer(0, {{"a", "Local chain", "", ""}});
  testing::waitFor(std::move(first));
  EXPECT_TRUE(coordinator->entries()->empty());
  EXPECT_TRUE(*coordinator->isRefreshing());
  loads.answer(1, {{"s", "Sample", "", ""}});
  testing::waitFor(std::move(second));
  EXPECT_EQ(names(*coordinator->entries()), std::vector<std::string>{"Sample"});
  EXPECT_FALSE(*coordinator->isRefreshing());

  // A failure that ends after a newer load leaves that load's state and the message alone.
  auto failing = coordinator->refresh();
  auto newer = coordinator->refresh();
  // Loads 2 and 3 are the two refreshes above. The newer one is answered first, so the failure of
  // load 2 arrives late.
  loads.answer(3, {{"t", "Newer", "", ""}});
  testing::waitFor(std::move(newer));
  loads.fail(2, "Disk gone.");
  testing::waitFor(std::move(failing));
  EXPECT_EQ(names(*coordinator->entries()), std::vector<std::string>{"Newer"});
  EXPECT_EQ(*coordinator->message(), "");

  // With no newer load in the way, a failure does publish: it clears the entries and previews left
  // by "Newer" and shows its text as an error.
  auto failed = coordinator->refresh();
  loads.fail(4, "Disk gone.");
  testing::waitFor(std::move(failed));
  EXPECT_TRUE(coordinator->entries()->empty());
  EXPECT_TRUE(coordinator->previews()->empty());
  EXPECT_EQ(*coordinator->message(), "Disk gone.");
  EXPECT_TRUE(*coordinator->messageIsError());
  EXPECT_FALSE(*coordinator->isRefreshing());
}

TEST_F(WorkspaceLibraryCoordinatorTest, ASourceChangedDuringALoadOnlyEndsTheRefreshing) {
  auto loading = coordinator->refresh();
  // Writing the property directly starts no load, unlike selectSource. Load 0 is still the latest
  // but its source no longer matches, so its entries are dropped. It must end the refreshing
  // itself, as no later load would.
  coordinator->selectedSource() = "samples";
  loads.answer(0, {{"a", "Walk", "", ""}});
  testing::waitFor(std::move(loading));
  EXPECT_TRUE(coordinator->entries()->empty());
  EXPECT_FALSE(*coordinator->isRefreshing());
}

TEST_F(WorkspaceLibraryCoordinatorTest, BusyOwnersKeepTheSheetAndTheSource) {
  // A source outside the configured list is ignored: the selection stays and nothing is loaded.
  testing::waitFor(coordinator->selectSource("elsewhere"));
  EXPECT_EQ(*coordinator->selectedSource(), "local");
  EXPECT_TRUE(loads.calls.empty());

  coordinator->isLibraryVisible() = true;
  coordinator->isBusy() = true;
  // While busy, closing the sheet and changing the source both do nothing. They are not queued
  // either: after busy ends, the sheet closes only on a new call.
  coordinator->closeLibrary();
  testing::waitFor(coordinator->selectSource("samples"));
  EXPECT_TRUE(*coordinator->isLibraryVisible());
  EXPECT_EQ(*coordinator->selectedSource(), "local");
  EXPECT_TRUE(loads.calls.empty());

  coordinator->isBusy() = false;
  coordinator->closeLibrary();
  EXPECT_FALSE(*coordinator->isLibraryVisible());
}

TEST_F(WorkspaceLibraryCoordinatorTest, AnEmptySourceLoadsNothing) {
  auto empty = std::make_shared<Coordinator>(
      "none", "edited", std::vector<std::string>{"none"}, [](const std::string& source) { return source == "none"; },
      [this](const std::string& source) { return HeldLoads::load(&loads, source); }, [](const Item&) { return std::string(); },
      [](const Item& item) { return item.name; }, [](const Item& item) { return item.createdAt; },
      [](const Item& item) { return item.updatedAt; });
  // Entries are filled in first so that the test can see them cleared. The wait ends although no
  // load is answered, which shows that none was needed.
  empty->entries() = std::vector<Item>{{"a", "Walk", "", ""}};
  testing::waitFor(empty->openLibrary());
  EXPECT_TRUE(loads.calls.empty());
  EXPECT_TRUE(empty->entries()->empty());
  EXPECT_FALSE(*empty->isRefreshing());
}

TEST_F(WorkspaceLibraryCoordinatorTest, ProtectedSaveAnswersBusyOrBlockedWithoutWaiting) {
  int begun = 0;
  // Counts its calls and then allows the save; the comma expression returns true. The count must
  // stay 0 below, because a busy coordinator answers before it runs the begin step.
  const auto begin = [&begun] { return ++begun, true; };

  coordinator->saveSession() = Coordinator::SaveSession{"sheet", "copy", "drawing", "Save Chain", false};
  EXPECT_EQ(testing::waitFor(coordinator->awaitProtectedSave(begin)).kind, Kind::busy);
  coordinator->saveSession() = std::nullopt;
  coordinator->isBusy() = true;
  EXPECT_EQ(testing::waitFor(coordinator->awaitProtectedSave(begin)).kind, Kind::busy);
  coordinator->isBusy() = false;
  EXPECT_EQ(begun, 0);

  // A begin step that returns false blocks the save and leaves nothing pending, so a later request
  // is not answered as busy on its account.
  EXPECT_EQ(testing::waitFor(coordinator->awaitProtectedSave([] { return false; })).kind, Kind::blocked);
  EXPECT_FALSE(coordinator->hasPendingProtectedSave());
}

TEST_F(WorkspaceLibraryCoordinatorTest, ProtectedSaveWaitsForOneResolutionDeliveredLater) {
  // If this early resolution were remembered, the wait started below would end at once as
  // discarded.
  coordinator->resolveProtectedSave(Kind::discarded); // nothing pending: not kept
  std::optional<Coordinator::ProtectedSaveResult> result;
  // The lambda captures nothing because its closure ends with this statement while the coroutine
  // lives on. The coordinator and the result are passed as parameters, which stay in the
  // coroutine's frame.
  auto waiting = [](std::shared_ptr<Coordinator> coordinator, std::optional<Coordinator::ProtectedSaveResult>& result) -> QCoro::Task<void> {
    std::function<bool()> begin = [] { return true; };
    auto waiting = coordinator->awaitProtectedSave(std::move(begin));
    result = co_await std::move(waiting);
  }(coordinator, result);
  settle();
  EXPECT_FALSE(result);
  EXPECT_TRUE(coordinator->hasPendingProtectedSave());

  // A second request leaves the first undisturbed.
  EXPECT_EQ(testing::waitFor(coordinator->awaitProtectedSave([] { return true; })).kind, Kind::busy);

  coordinator->resolveProtectedSave(Coordinator::ProtectedSaveResult::saved({"e", "Walk", "", ""}));
  EXPECT_FALSE(result); // delivered on a later turn, not inside the resolution
  EXPECT_FALSE(coordinator->hasPendingProtectedSave());
  // The first resolution already ended the pending save, so this one finds nothing to resolve and
  // cannot replace the saved result, although that result has not been delivered yet.
  coordinator->resolveProtectedSave(Kind::superseded);
  testing::waitFor(std::move(waiting));
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, Coordinator::ProtectedSaveResult::saved({"e", "Walk", "", ""}));
}

TEST_F(WorkspaceLibraryCoordinatorTest, ADestroyedCoordinatorCancelsThePendingWait) {
  // The begin step may hold the coordinator; the wait does not keep it.
  const std::weak_ptr<Coordinator> weak = coordinator;
  // The callback owns a reference to the coordinator. It has to be released once the begin step
  // has run, or the coordinator would outlive the reset below.
  auto waiting = coordinator->awaitProtectedSave([held = coordinator] { return held != nullptr; });
  coordinator.reset();
  ASSERT_TRUE(weak.expired());
  // Destruction answers the wait with a result of its own, so a caller is not left suspended for
  // good.
  EXPECT_EQ(testing::waitFor(std::move(waiting)).kind, Kind::cancelled);
}

TEST_F(WorkspaceLibraryCoordinatorTest, SaveNameAndMessageSettersClearTheirCompanions) {
  coordinator->saveMessage() = "Name taken.";
  coordinator->saveMessageIsError() = true;
  std::vector<std::string> heard;
  // Subscribing delivers the current text at once, so the first entry heard is the old message and
  // the second is the clearing.
  const Subscription subscription = coordinator->saveMessage().subscribe([&](const std::string& text) { heard.push_back(text); });
  coordinator->updateSaveName(" Walk ");
  // The name is kept as typed, spaces included, so editing is not disturbed by trimming.
  EXPECT_EQ(*coordinator->saveName(), " Walk ");
  EXPECT_EQ(heard, (std::vector<std::string>{"Name taken.", ""}));
  EXPECT_FALSE(*coordinator->saveMessageIsError());
}

} // namespace
} // namespace zelvora::workspace_library_coordinator_tests

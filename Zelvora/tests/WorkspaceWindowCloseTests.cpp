// Window close and quit: the close delegate that refuses the first request and closes once its
// participant agrees, the quit coordinator that asks every window in turn, and the bridge that puts
// the delegate on its window and takes it off.
#include <QCloseEvent>
#include <QFuture>
#include <QPromise>
#include <QWidget>
#include "Concurrency/FutureFinished.hpp"

#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/EventLoop.hpp"
#include "Window/WorkspaceQuitCoordinator.hpp"
#include "Window/WorkspaceWindowCloseBridge.hpp"
#include "Window/WorkspaceWindowCloseDelegate.hpp"

namespace workspace_window_close_tests {
namespace {

using zelvora::testing::spinUntil;
using Reply = WorkspaceQuitCoordinator::TerminateReply;

// Answers as told: agrees or refuses, with an approval current as long as `current` holds, after
// the gate opens when one is set. Remembers the last-window flag of every question.
struct ScriptedParticipant : WorkspaceCloseParticipant {
  bool agrees = true;
  std::shared_ptr<bool> current = std::make_shared<bool>(true);
  std::shared_ptr<QPromise<void>> gate;
  std::vector<bool> asked;

  void hold() {
    gate = std::make_shared<QPromise<void>>();
    gate->start();
  }
  void open() {
    gate->finish();
  }

  QCoro::Task<std::optional<WorkspaceCloseApproval>> closeApproval(QWidget*, bool isLastWindow) override {
    asked.push_back(isLastWindow);
    if (gate) {
      QFuture<void> opened = gate->future();
      auto finished = zelvora::FutureFinished(std::move(opened));
      co_await finished;
    }
    if (!agrees) co_return std::nullopt;
    co_return WorkspaceCloseApproval{[current = current] { return *current; }};
  }
};

// A top-level window whose own close handling may keep it open.
struct Window : QWidget {
  bool keepsOpen = false;
  void closeEvent(QCloseEvent* event) override {
    if (keepsOpen) event->ignore();
  }
};

struct WindowClose : testing::Test {
  struct Entry {
    std::shared_ptr<ScriptedParticipant> participant = std::make_shared<ScriptedParticipant>();
    std::unique_ptr<Window> window = std::make_unique<Window>();
    WorkspaceWindowCloseBridge* bridge = nullptr;
  };
  std::deque<Entry> entries;  // references stay valid as windows open
  int terminations = 0;

  Entry& open() {
    Entry& entry = entries.emplace_back();
    entry.bridge = new WorkspaceWindowCloseBridge(entry.participant, entry.window.get());
    entry.window->resize(200, 100);
    entry.window->show();
    return entry;
  }
  // What the application does when asked to quit; counts the quits let through.
  Reply quit() {
    const Reply reply = WorkspaceQuitCoordinator::shared().shouldTerminate([this] { quit(); });
    if (reply == Reply::now) ++terminations;
    return reply;
  }
  // Lets the loop run a little where nothing may happen: a request that must stay refused.
  static void settle() { spinUntil([] { return false; }, 50); }
  // Waits until `entry`'s participant was asked `count` times and, unless it is held, its close
  // request came to its end.
  static bool asked(const Entry& entry, std::size_t count = 1) {
    return spinUntil([&] {
      return entry.participant->asked.size() >= count && (entry.participant->gate || !entry.bridge->closeDelegate().isClosing());
    }, 5000);
  }
};

TEST_F(WindowClose, TheOnlyWindowIsAskedAsTheLastAndClosesOnceItAgrees) {
  Entry& entry = open();
  EXPECT_EQ(WorkspaceQuitCoordinator::shared().liveDelegates().size(), 1u);
  EXPECT_FALSE(entry.window->close()) << "the first request is refused while the participant is asked";
  ASSERT_TRUE(spinUntil([&] { return !entry.window->isVisible(); }, 5000));
  EXPECT_EQ(entry.participant->asked, std::vector<bool>{true});
  EXPECT_TRUE(WorkspaceQuitCoordinator::shared().liveDelegates().empty());
}

TEST_F(WindowClose, AWindowStaysOpenUnlessItsApprovalIsCurrentAndItsOwnHandlingAgrees) {
  struct Case {
    const char* name;
    bool agrees;
    bool current;
    bool keepsOpen;
    bool closes;
  };
  for (const Case& test : {Case{"agrees", true, true, false, true}, Case{"refuses", false, true, false, false},
                           Case{"stale approval", true, false, false, false}, Case{"window keeps itself open", true, true, true, false}}) {
    Entry& entry = open();
    entry.participant->agrees = test.agrees;
    *entry.participant->current = test.current;
    entry.window->keepsOpen = test.keepsOpen;
    entry.window->close();
    ASSERT_TRUE(asked(entry)) << test.name;
    EXPECT_EQ(!entry.window->isVisible(), test.closes) << test.name;
    EXPECT_EQ(entry.participant->asked.size(), 1u) << test.name;
    entry.window.reset();
  }
}

TEST_F(WindowClose, ASecondRequestWhileTheQuestionIsOpenIsIgnored) {
  Entry& entry = open();
  entry.participant->hold();
  entry.window->close();
  ASSERT_TRUE(asked(entry));
  entry.window->close();
  settle();
  EXPECT_TRUE(entry.window->isVisible());
  entry.participant->open();
  ASSERT_TRUE(spinUntil([&] { return !entry.window->isVisible(); }, 5000));
  EXPECT_EQ(entry.participant->asked.size(), 1u);
}

TEST_F(WindowClose, RemovingTheBridgeGivesTheWindowItsOwnCloseBack) {
  Entry& entry = open();
  delete entry.bridge;
  EXPECT_TRUE(WorkspaceQuitCoordinator::shared().liveDelegates().empty());
  EXPECT_TRUE(entry.window->close());
  EXPECT_TRUE(entry.participant->asked.empty());
}

TEST_F(WindowClose, TheDelegateFollowsItsBridgeWhenAnAncestorIsPlacedInAnotherWindow) {
  auto participant = std::make_shared<ScriptedParticipant>();
  Window first;
  Window second;
  auto* root = new QWidget;
  auto* holder = new QWidget(root);
  auto* bridge = new WorkspaceWindowCloseBridge(participant, holder);
  root->setParent(&first);
  EXPECT_EQ(bridge->closeDelegate().window(), &first);
  root->setParent(&second);
  EXPECT_EQ(bridge->closeDelegate().window(), &second);
  EXPECT_TRUE(first.close()) << "the first window has its own close back";
  root->setParent(nullptr);
  EXPECT_EQ(bridge->closeDelegate().window(), root) << "a root of its own is its window";
  delete root;
  EXPECT_TRUE(WorkspaceQuitCoordinator::shared().liveDelegates().empty());
}

TEST_F(WindowClose, WindowsWithoutABridgeAreNotCounted) {
  QWidget plain;
  plain.show();
  Entry& entry = open();
  entry.window->close();
  ASSERT_TRUE(spinUntil([&] { return !entry.window->isVisible(); }, 5000));
  EXPECT_EQ(entry.participant->asked, std::vector<bool>{true});
}

TEST_F(WindowClose, QuittingWithNoWindowQuitsAtOnce) {
  EXPECT_EQ(quit(), Reply::now);
  EXPECT_EQ(terminations, 1);
}

TEST_F(WindowClose, AQuitAsksEveryWindowInTurnAsNotTheLastAndQuitsOnceAllAgreed) {
  Entry& first = open();
  Entry& second = open();
  first.participant->hold();
  EXPECT_EQ(quit(), Reply::cancel);
  ASSERT_TRUE(asked(first));
  EXPECT_EQ(first.participant->asked, std::vector<bool>{false});
  EXPECT_TRUE(second.participant->asked.empty()) << "one window at a time";

  // While the review runs, quit and close requests are refused and nobody is asked twice.
  EXPECT_EQ(quit(), Reply::cancel);
  second.window->close();
  settle();
  EXPECT_TRUE(second.window->isVisible());
  EXPECT_TRUE(second.participant->asked.empty());

  first.participant->open();
  ASSERT_TRUE(spinUntil([&] { return terminations == 1; }, 5000));
  EXPECT_EQ(second.participant->asked, std::vector<bool>{false});
  EXPECT_FALSE(WorkspaceQuitCoordinator::shared().isReviewingQuit());
  EXPECT_FALSE(WorkspaceQuitCoordinator::shared().approvedQuit()) << "the approval is used by the next request";
}

TEST_F(WindowClose, ARefusalKeepsTheApplicationAndTheNextQuitStartsOver) {
  Entry& first = open();
  Entry& second = open();
  second.participant->agrees = false;
  quit();
  ASSERT_TRUE(spinUntil([&] { return !WorkspaceQuitCoordinator::shared().isReviewingQuit(); }, 5000));
  EXPECT_EQ(terminations, 0);
  EXPECT_EQ(first.participant->asked.size(), 1u);
  EXPECT_EQ(second.participant->asked.size(), 1u);

  second.participant->agrees = true;
  quit();
  ASSERT_TRUE(spinUntil([&] { return terminations == 1; }, 5000));
  EXPECT_EQ(first.participant->asked.size(), 2u) << "the approvals of the refused quit were dropped";
}

TEST_F(WindowClose, AnApprovalThatWentStaleDuringTheQuitIsAskedForAgain) {
  Entry& first = open();
  Entry& second = open();
  second.participant->hold();
  quit();
  ASSERT_TRUE(spinUntil([&] { return second.participant->asked.size() == 1; }, 5000));
  *first.participant->current = false;  // the user changed the first window meanwhile
  first.participant->current = std::make_shared<bool>(true);
  second.participant->open();
  ASSERT_TRUE(spinUntil([&] { return terminations == 1; }, 5000));
  EXPECT_EQ(first.participant->asked.size(), 2u);
}

TEST_F(WindowClose, ACloseAndAQuitOfTheSameWindowShareOneQuestion) {
  Entry& entry = open();
  entry.participant->hold();
  entry.window->close();
  ASSERT_TRUE(asked(entry));
  EXPECT_EQ(quit(), Reply::cancel);
  entry.participant->open();
  ASSERT_TRUE(spinUntil([&] { return terminations == 1; }, 5000));
  EXPECT_FALSE(entry.window->isVisible());
  EXPECT_EQ(entry.participant->asked, std::vector<bool>{true});
}

}  // namespace
}  // namespace workspace_window_close_tests

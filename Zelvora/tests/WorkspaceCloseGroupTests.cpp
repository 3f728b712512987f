// The close group of a window: participants asked in order, the walk repeated after every answer,
// and the group's approval current only while every participant's is.
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "Shell/WorkspaceCloseGroup.hpp"
#include "support/WaitFor.hpp"

namespace workspace_close_group_tests {
namespace {

// A participant that agrees (or refuses) and whose approval lasts while its version does not move.
struct Workspace : WorkspaceCloseParticipant {
  std::string name;
  std::vector<std::string>* log;
  bool refuses = false;
  int version = 0;
  std::function<void()> whileAsked;
  std::optional<bool> lastWindow;
  // Whether it would show something when asked; always, unless told.
  std::function<bool()> mayShow;

  Workspace(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
  QCoro::Task<std::optional<WorkspaceCloseApproval>> closeApproval(QWidget* window, bool isLastWindow) override {
    log->push_back("ask " + name);
    lastWindow = isLastWindow;
    if (window != nullptr && window->focusWidget() != nullptr && window->focusWidget()->hasFocus()) log->push_back("focus kept");
    if (whileAsked) std::exchange(whileAsked, nullptr)();
    if (refuses) co_return std::nullopt;
    const int seen = version;
    co_return WorkspaceCloseApproval{[this, seen] { return version == seen; }};
  }
  bool mayShowWhenAsked(bool) const override { return !mayShow || mayShow(); }
};

struct CloseGroup : testing::Test {
  std::vector<std::string> log;
  std::shared_ptr<Workspace> chain = std::make_shared<Workspace>("chain", &log);
  std::shared_ptr<Workspace> graphs = std::make_shared<Workspace>("graphs", &log);
  std::vector<std::shared_ptr<Workspace>> listed{chain, graphs};
  std::shared_ptr<WorkspaceCloseGroup> group = WorkspaceCloseGroup::make([this] {
    std::vector<WorkspaceCloseGroup::Participant> participants;
    for (const auto& workspace : listed) {
      participants.push_back({workspace, [this, name = workspace->name] { log.push_back("activate " + name); }});
    }
    return participants;
  });

  std::optional<WorkspaceCloseApproval> ask(QWidget* window = nullptr, bool isLastWindow = false) {
    return zelvora::testing::waitFor(group->closeApproval(window, isLastWindow));
  }
};

TEST_F(CloseGroup, AsksInOrderAndAgreesWhileEveryApprovalIsCurrent) {
  const auto approval = ask(nullptr, true);
  ASSERT_TRUE(approval);
  EXPECT_EQ(log, (std::vector<std::string>{"activate chain", "ask chain", "activate graphs", "ask graphs"}));
  EXPECT_EQ(graphs->lastWindow, true);
  EXPECT_TRUE(approval->isCurrent());
  graphs->version = 1;
  EXPECT_FALSE(approval->isCurrent());
  graphs->version = 0;
  auto later = std::make_shared<Workspace>("later", &log);
  listed.push_back(later);  // a participant added after the agreement has no approval
  EXPECT_FALSE(approval->isCurrent());
  listed.pop_back();
  group.reset();
  EXPECT_FALSE(approval->isCurrent());
}

TEST_F(CloseGroup, ReAsksAParticipantALaterOneChanged) {
  graphs->whileAsked = [this] { ++chain->version; };
  const auto approval = ask();
  ASSERT_TRUE(approval);
  EXPECT_EQ(log, (std::vector<std::string>{"activate chain", "ask chain", "activate graphs", "ask graphs", "activate chain",
                                           "ask chain"}));
  EXPECT_TRUE(approval->isCurrent());
}

TEST_F(CloseGroup, ARefusalStopsTheWalk) {
  chain->refuses = true;
  EXPECT_FALSE(ask());
  EXPECT_EQ(log, (std::vector<std::string>{"activate chain", "ask chain"}));
}

TEST_F(CloseGroup, AnEmptyGroupAgreesAtOnceAndTheWindowLosesItsFocus) {
  QWidget window;
  auto* field = new QLineEdit(&window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  listed = {chain};
  ASSERT_TRUE(ask(&window));
  EXPECT_EQ(log, (std::vector<std::string>{"activate chain", "ask chain"}));
  EXPECT_FALSE(field->hasFocus());
  listed.clear();
  log.clear();
  const auto empty = ask();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(empty->isCurrent());
}

TEST_F(CloseGroup, OnlyAParticipantThatMayShowSomethingIsBroughtToTheFront) {
  // The window shows graphs, which asks; the chain workspace behind it has nothing to ask.
  bool chainHasQuestion = false;
  chain->mayShow = [&] { return chainHasQuestion; };
  listed = {graphs, chain};
  ASSERT_TRUE(ask());
  EXPECT_EQ(log, (std::vector<std::string>{"activate graphs", "ask graphs", "ask chain"}));

  // An edit the window's focus commits before the question gives it one: it comes to the front
  // after the commit and before it is asked.
  QWidget window;
  auto* field = new QLineEdit(&window);
  QObject::connect(field, &QLineEdit::editingFinished, [&] {
    log.push_back("committed");
    chainHasQuestion = true;
  });
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  QTest::keyClicks(field, "x");
  listed = {chain};
  log.clear();
  ASSERT_TRUE(ask(&window));
  EXPECT_EQ(log, (std::vector<std::string>{"committed", "activate chain", "ask chain"}));
}

}  // namespace
}  // namespace workspace_close_group_tests

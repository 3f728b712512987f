// The continuation offer view over a stand-in coordinate controller: the live offer wins over the
// one a fading layer keeps, no offer shows nothing, and the two choices reach the controller.
#include "Library/WorkspaceLibraryHost.hpp"
#include "Library/ZelvoraLibrarySheetContinuation.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Observation/Published.hpp"

namespace zelvora_library_sheet_continuation_tests {
namespace {

// The defaulted comparison is needed by the offer below, whose own defaulted comparison would be
// deleted without it.
struct Entry {
  std::string id;
  std::string name;
  friend bool operator==(const Entry&, const Entry&) = default;
};

// A coordinate controller's offer and its two answers.
struct OfferController {
  struct ContinuationOffer {
    std::string key;
    Entry entry;
    ChainCanvasSnapshot preview;
    std::string savedAt;
    friend bool operator==(const ContinuationOffer&, const ContinuationOffer&) = default;
  };
  // Declared before the offer, whose initializer binds to it, and mutable because the const
  // accessor hands it out for subscribing.
  mutable zelvora::ObjectWillChangePublisher willChange;
  zelvora::Published<std::optional<ContinuationOffer>> offer{willChange};
  std::vector<std::string> answers;

  zelvora::ObjectWillChangePublisher& objectWillChange() const { return willChange; }
  const zelvora::Published<std::optional<ContinuationOffer>>& continuationOffer() const { return offer; }
  // Declining withdraws the live offer, which leaves the view with the retained one on its next
  // refresh.
  void declineContinuationOffer() {
    answers.push_back("decline");
    offer = std::nullopt;
  }
};

struct TestTwin {
  using Controller = OfferController;
  static constexpr const char* previewLog = "%s";
  static inline const QString reassurance = "Your chain is saved either way.";
  // Records the choice but leaves the offer in place, so the test can press the second button on
  // the same panel after the first.
  static void accept(Controller& controller) { controller.answers.push_back("accept"); }
};

OfferController::ContinuationOffer offer(std::string name) { return {"polar", {"id-" + name, name}, {}, "2025-03-04T14:05:09Z"}; }

TEST(ZelvoraLibrarySheetContinuationTest, ShowsTheLiveOfferElseTheRetainedOneAndAnswersTheController) {
  auto controller = std::make_shared<OfferController>();
  // With neither a live nor a retained offer there is no panel at all, rather than an empty one.
  ZelvoraLibrarySheetContinuation<TestTwin, WorkspaceLibraryHost> none(controller, NativeChainCanvasStyle::light(), std::nullopt);
  EXPECT_EQ(none.panel(), nullptr);

  ZelvoraLibrarySheetContinuation<TestTwin, WorkspaceLibraryHost> view(controller, NativeChainCanvasStyle::light(), offer("Old"));
  ASSERT_NE(view.panel(), nullptr);
  EXPECT_EQ(view.panel()->titleLabel()->text(), "Continue working on Old?");
  EXPECT_EQ(view.panel()->reassuranceLabel()->text(), "Your chain is saved either way.");

  // From here both offers exist, "New" live and "Old" retained, and the title shows which one
  // wins. refreshNow() applies the change at once, without waiting for the notification to be
  // delivered.
  controller->offer = offer("New");
  view.refreshNow();
  EXPECT_EQ(view.panel()->titleLabel()->text(), "Continue working on New?");
  QTest::mouseClick(static_cast<QAbstractButton*>(view.panel()->reopenButton()), Qt::LeftButton);
  QTest::mouseClick(static_cast<QAbstractButton*>(view.panel()->startFreshButton()), Qt::LeftButton);
  // The order matters as well as the content: each button must reach its own controller action,
  // once.
  EXPECT_EQ(controller->answers, (std::vector<std::string>{"accept", "decline"}));
  // The live offer is gone; the retained one shows while the layer fades.
  view.refreshNow();
  EXPECT_EQ(view.panel()->titleLabel()->text(), "Continue working on Old?");
}

}  // namespace
}  // namespace zelvora_library_sheet_continuation_tests

#include "Kit/ZelvoraWorkspaceRetainedModal.hpp"
#include "support/ManualFrameClock.hpp"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using Phase = ZelvoraWorkspaceModalPresence::Phase;
using Modal = ZelvoraWorkspaceRetainedModal<QString>;

struct RetainedModalTest : testing::Test {
  std::shared_ptr<ManualFrameClock> clock = std::make_shared<ManualFrameClock>();
  std::shared_ptr<ZelvoraWorkspaceModalPresence> presence = ZelvoraWorkspaceModalPresence::create(clock);
  QWidget window;
  Modal* modal = new Modal(presence, true, [](const QString& value) { return new QLabel(value); }, &window, clock);

  QString shownText() const {
    auto* label = modal->content() == nullptr ? nullptr : modal->content()->findChild<QLabel*>();
    return label == nullptr ? QString() : label->text();
  }
};

TEST_F(RetainedModalTest, FadesInAndKeepsTheLastValueWhileFadingOut) {
  window.show();
  modal->setModal("Export", "export");
  EXPECT_EQ(*presence->phase, Phase::mounting);
  EXPECT_EQ(shownText(), "Export");
  EXPECT_EQ(modal->contentOpacity(), 0);
  clock->frame();  // the one frame before the entrance
  EXPECT_EQ(*presence->phase, Phase::entering);
  clock->now += 0.09;
  EXPECT_GT(modal->contentOpacity(), 0);
  EXPECT_LT(modal->contentOpacity(), 1);
  clock->now += 0.1;
  clock->finishAnimation();
  EXPECT_EQ(*presence->phase, Phase::shown);
  EXPECT_EQ(modal->contentOpacity(), 1);
  EXPECT_TRUE(modal->content()->isEnabled());

  // The owner closes it: the last value stays, fading, disabled and deaf to the pointer.
  modal->setModal(std::nullopt, std::nullopt);
  EXPECT_EQ(*presence->phase, Phase::exiting);
  EXPECT_EQ(shownText(), "Export");
  EXPECT_FALSE(modal->content()->isEnabled());
  EXPECT_TRUE(modal->content()->testAttribute(Qt::WA_TransparentForMouseEvents));
  clock->now += 0.09;
  EXPECT_LT(modal->contentOpacity(), 1);
  clock->now += 0.1;
  clock->finishAnimation();
  EXPECT_EQ(*presence->phase, Phase::settling);
  clock->frame();
  clock->frame();
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_EQ(modal->content(), nullptr);
  EXPECT_FALSE(modal->retained().has_value());
}

TEST_F(RetainedModalTest, AHandoffClosesAtOnceAndLeavingTheScreenUnmounts) {
  modal->setModal("Library", "library");
  EXPECT_EQ(*presence->phase, Phase::hidden);  // nothing until the view is first shown
  window.show();
  EXPECT_EQ(*presence->phase, Phase::mounting);
  modal->setModal(std::nullopt, std::nullopt, true);
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_EQ(modal->content(), nullptr);

  modal->setModal("Library", "library");
  EXPECT_EQ(shownText(), "Library");
  modal->setModal("Library, renamed", "library");  // same modal, new value: no new life cycle
  EXPECT_EQ(*presence->phase, Phase::mounting);
  EXPECT_EQ(shownText(), "Library, renamed");
  delete modal;
  EXPECT_EQ(*presence->phase, Phase::hidden);
  EXPECT_EQ(presence->anchor(), nullptr);
}

}  // namespace

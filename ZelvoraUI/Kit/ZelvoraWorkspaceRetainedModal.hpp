#pragma once
// Shows a modal's content for the owner's current value, and keeps showing the last value, faded,
// disabled and deaf to the pointer, while the presence fades it out after the owner has closed it;
// once the presence unmounts, the value is forgotten. A change of the owner's modal identity
// presents or dismisses; closing for a handoff dismisses at once.

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceModalPresence.hpp"
#include "Kit/ZelvoraWorkspaceModalPresenceClock.hpp"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

template <std::equality_comparable Value>
class ZelvoraWorkspaceRetainedModal : public QWidget {
 public:
  using Content = std::function<QWidget*(const Value&)>;

  ZelvoraWorkspaceRetainedModal(std::shared_ptr<ZelvoraWorkspaceModalPresence> presence, bool animated, Content content,
                                QWidget* parent = nullptr,
                                std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard())
      : QWidget(parent),
        presence_(std::move(presence)),
        animated_(animated),
        content_(std::move(content)),
        ticker_(std::move(clock), [this] { applyOpacity(); }, [this](double now) { return opacity_.isRunning(now); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mountedSubscription_ = presence_->isMounted.subscribe([this](bool mounted) {
      mounted_ = mounted;
      if (!mounted) retained_.reset();
      refresh();
    });
    phaseSubscription_ = presence_->phase.subscribe([this](ZelvoraWorkspaceModalPresence::Phase phase) {
      exiting_ = phase == ZelvoraWorkspaceModalPresence::Phase::exiting || phase == ZelvoraWorkspaceModalPresence::Phase::settling;
      applyInteraction();
    });
    opacitySubscription_ = presence_->opacity.subscribe([this](double opacity) { followOpacity(opacity); });
  }

  ~ZelvoraWorkspaceRetainedModal() override {
    mountedSubscription_ = {};
    phaseSubscription_ = {};
    opacitySubscription_ = {};
    presence_->detach();
  }

  // The owner's modal now: its value and identity, none when it is closed. `dismissForHandoff`
  // says a closing modal's content goes to another view, so it goes at once.
  void setModal(std::optional<Value> value, std::optional<QString> id, bool dismissForHandoff = false) {
    const bool idChanged = id != id_;
    value_ = std::move(value);
    id_ = std::move(id);
    dismissForHandoff_ = dismissForHandoff;
    if (idChanged && appeared_) followIdentity();
    refresh();
  }

  QWidget* content() const { return shown_; }
  const std::optional<Value>& retained() const { return retained_; }
  double contentOpacity() const { return opacity_.value(ticker_.now()); }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    followIdentity();
    refresh();
  }

 private:
  void followIdentity() {
    if (id_ && value_) {
      retained_ = value_;
      presence_->present(animated_, ZelvoraReducedMotion::enabled());
    } else {
      presence_->dismiss(dismissForHandoff_);
    }
  }

  // Entrances and exits ease the content's opacity; every other change of it is quiet.
  void followOpacity(double opacity) {
    using Phase = ZelvoraWorkspaceModalPresence::Phase;
    const Phase phase = *presence_->phase;
    if (phase == Phase::entering && opacity == 1) {
      const bool reduced = presence_->reducedMotion();
      opacity_.animateTo(1, ticker_.now(),
                         reduced ? ZelvoraWorkspaceModalPresence::reducedFadeSeconds : ZelvoraWorkspaceModalPresence::fadeSeconds,
                         ZelvoraReducedMotion::easeCurve());
      ticker_.run();
    } else if (phase == Phase::exiting && opacity == 0) {
      opacity_.animateTo(0, ticker_.now(), ZelvoraWorkspaceModalPresence::fadeSeconds, ZelvoraReducedMotion::easeCurve());
      ticker_.run();
    } else {
      opacity_.jumpTo(opacity);
    }
    applyOpacity();
  }

  void refresh() {
    const std::optional<Value>& wanted = value_ ? value_ : retained_;
    const bool shows = mounted_ && wanted.has_value();
    if (shown_ != nullptr && (!shows || shownValue_ != wanted)) {
      // Letting go of the clock may unmount the presence, which comes back here: forget first.
      QWidget* old = shown_;
      shown_ = nullptr;
      shownValue_.reset();
      delete old;
    }
    if (shows && shown_ == nullptr) {
      shownValue_ = wanted;
      shown_ = new QWidget;
      auto* stack = new QVBoxLayout(shown_);
      stack->setContentsMargins(0, 0, 0, 0);
      // The clock behind the content tells the presence when the modal is in a shown window.
      new ZelvoraWorkspaceModalPresenceClock(presence_, shown_);
      stack->addWidget(content_(*wanted), 0, Qt::AlignCenter);
      layout()->addWidget(shown_);
      if (isVisible()) shown_->show();
      applyOpacity();
      applyInteraction();
    }
  }

  void applyOpacity() {
    if (shown_ == nullptr) return;
    // Drawn as one group at the presence's opacity.
    auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(shown_->graphicsEffect());
    if (effect == nullptr) {
      effect = new QGraphicsOpacityEffect;
      shown_->setGraphicsEffect(effect);
    }
    effect->setOpacity(contentOpacity());
  }

  void applyInteraction() {
    if (shown_ == nullptr) return;
    shown_->setEnabled(!exiting_);
    shown_->setAttribute(Qt::WA_TransparentForMouseEvents, exiting_);
  }

  std::shared_ptr<ZelvoraWorkspaceModalPresence> presence_;
  bool animated_;
  Content content_;
  std::optional<Value> value_;
  std::optional<QString> id_;
  bool dismissForHandoff_ = false;
  std::optional<Value> retained_;
  std::optional<Value> shownValue_;
  QPointer<QWidget> shown_;
  bool appeared_ = false;
  bool mounted_ = false;
  bool exiting_ = false;
  ZelvoraAnimatedValue opacity_;
  ZelvoraAnimationTicker ticker_;
  zelvora::Subscription mountedSubscription_;
  zelvora::Subscription phaseSubscription_;
  zelvora::Subscription opacitySubscription_;
};

#pragma once
// Shows a modal's content for the owner's current value, and keeps showing the last value, faded,
// disabled and deaf to the pointer, while the presence fades it out after the owner has closed it;
// once the presence unmounts, the value is forgotten. A change of the owner's modal identity
// presents or dismisses; closing for a handoff dismisses at once. A new value under the same
// identity goes into the content already shown, so the view keeps its focus, caret and scroll.

#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceModalFade.hpp"
#include "Kit/ZelvoraWorkspaceModalPresence.hpp"
#include "Kit/ZelvoraWorkspaceModalPresenceClock.hpp"

#include <QGraphicsOpacityEffect>
#include <QHideEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

template <std::equality_comparable Value, std::derived_from<QWidget> Content = QWidget>
class ZelvoraWorkspaceRetainedModal : public QWidget {
 public:
  // Builds the content for a value when the modal mounts.
  using Build = std::function<Content*(const Value&)>;
  // Shows a new value in the content already built.
  using Update = std::function<void(Content&, const Value&)>;

  ZelvoraWorkspaceRetainedModal(std::shared_ptr<ZelvoraWorkspaceModalPresence> presence, bool animated, Build build,
                                Update update, QWidget* parent = nullptr,
                                std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard())
      : QWidget(parent),
        presence_(std::move(presence)),
        animated_(animated),
        build_(std::move(build)),
        update_(std::move(update)),
        fade_(std::in_place, presence_, std::move(clock), [this] { applyOpacity(); }) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Tells the presence when the modal is in a shown window. It belongs to the modal, not to the
    // content, so that replacing or removing the content never lets go of the presence's anchor.
    new ZelvoraWorkspaceModalPresenceClock(presence_, this);
    mountedSubscription_ = presence_->isMounted.subscribe([this](bool mounted) {
      mounted_ = mounted;
      if (!mounted) retained_.reset();
      refresh();
    });
    phaseSubscription_ = presence_->phase.subscribe([this](ZelvoraWorkspaceModalPresence::Phase phase) {
      exiting_ = phase == ZelvoraWorkspaceModalPresence::Phase::exiting || phase == ZelvoraWorkspaceModalPresence::Phase::settling;
      applyInteraction();
    });
  }

  ~ZelvoraWorkspaceRetainedModal() override {
    mountedSubscription_ = {};
    phaseSubscription_ = {};
    fade_.reset();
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

  Content* content() const { return shown_; }
  const std::optional<Value>& retained() const { return retained_; }
  double contentOpacity() const { return fade_ ? fade_->value() : 0; }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    followIdentity();
    refresh();
  }

  void hideEvent(QHideEvent* event) override {
    QWidget::hideEvent(event);
    // A minimised window keeps its modal. Hidden itself, or with its window, the modal has left
    // the screen: it goes at once (a hidden view has no fade to show), and showing it again
    // presents the owner's modal afresh.
    if (event->spontaneous()) return;
    appeared_ = false;
    presence_->detach();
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

  void refresh() {
    // While mounted, the value on screen is the one to keep through the exit.
    if (mounted_ && value_) retained_ = value_;
    const std::optional<Value>& wanted = value_ ? value_ : retained_;
    if (!mounted_ || !wanted) {
      removeContent();
      return;
    }
    if (shown_ == nullptr) {
      buildContent(*wanted);
    } else if (shownValue_ != wanted) {
      update_(*shown_, *wanted);
    }
    shownValue_ = wanted;
  }

  void buildContent(const Value& value) {
    removeContent();
    frame_ = new QWidget;
    auto* stack = new QVBoxLayout(frame_);
    stack->setContentsMargins(0, 0, 0, 0);
    shown_ = build_(value);
    stack->addWidget(shown_, 0, Qt::AlignCenter);
    layout()->addWidget(frame_);
    if (isVisible()) frame_->show();
    applyOpacity();
    applyInteraction();
  }

  void removeContent() {
    // Forget first: the content's own teardown may reach back here.
    QWidget* old = frame_;
    frame_ = nullptr;
    shown_ = nullptr;
    shownValue_.reset();
    delete old;
  }

  void applyOpacity() {
    if (frame_ == nullptr) return;
    // Drawn as one group at the presence's opacity.
    auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(frame_->graphicsEffect());
    if (effect == nullptr) {
      effect = new QGraphicsOpacityEffect;
      frame_->setGraphicsEffect(effect);
    }
    const double opacity = contentOpacity();
    effect->setOpacity(opacity);
    // Fully shown, the content draws as it is, so effects of its own (a blur) are not nested in this one.
    effect->setEnabled(opacity < 1);
  }

  void applyInteraction() {
    if (frame_ == nullptr) return;
    frame_->setEnabled(!exiting_);
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents, exiting_);
  }

  std::shared_ptr<ZelvoraWorkspaceModalPresence> presence_;
  bool animated_;
  Build build_;
  Update update_;
  std::optional<Value> value_;
  std::optional<QString> id_;
  bool dismissForHandoff_ = false;
  std::optional<Value> retained_;
  std::optional<Value> shownValue_;
  // The group that fades and is disabled as one, and the content inside it.
  QPointer<QWidget> frame_;
  QPointer<Content> shown_;
  bool appeared_ = false;
  bool mounted_ = false;
  bool exiting_ = false;
  // Entrances and exits ease the content's opacity; every other change of it is quiet.
  std::optional<ZelvoraWorkspaceModalFade> fade_;
  zelvora::Subscription mountedSubscription_;
  zelvora::Subscription phaseSubscription_;
};

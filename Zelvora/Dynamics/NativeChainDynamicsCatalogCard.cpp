/*
 * Assembles a catalogue card from an optional illustration and formula, a name and an optional
 * badge, and paints its background, border and focus ring itself. Whether the card is live is
 * settled at construction and governs its action, enabled state, focus policy, accessible name and
 * badge. Hover, ring visibility and background come in through setters that return early when
 * nothing changed. The name is fitted anew on each resize, since its font size depends on the
 * card's width.
 */
#include "Dynamics/NativeChainDynamicsCatalogCard.hpp"

#include <QFocusEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Calculate/WorkspaceFeatureCatalogCardSize.hpp"
#include "CardTransitions/WorkspaceCardMorphEnvironment.hpp"
#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspaceHoverObserver.hpp"
#include "Dynamics/NativeDynamicsCatalogIllustration.hpp"
#include "DynamicsViews/ChainDynamicsCatalogMath.hpp"
#include "Dynamics/NativeChainDynamicsCatalogStyle.hpp"
#include "Kit/ZelvoraElidedText.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Kit/ZelvoraFocusRing.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr double nameSize = 17.28;

QFont nameFont(double size) {
  QFont font = ZelvoraPalette::font(size, QFont::DemiBold);
  // Letter spacing scales with the size, so a shrunken name keeps its proportions: -0.2592 at
  // 17.28 points, about -0.156 at the smallest size of 10.368.
  font.setLetterSpacing(QFont::AbsoluteSpacing, -0.2592 * size / nameSize);
  return font;
}

}  // namespace

// Both the section and the card itself have to be live; a live card in a section that is not live
// stays closed.
bool NativeChainDynamicsCatalogCard::isLive(const zelvora::ChainDynamicsCard& card) {
  return card.sectionIsLive && card.status == "live";
}

// For a card that is not live, `onOpen` is dropped and the base button gets an empty action.
// `preview` may be empty, and then illustration_ and formula_ stay null, so users of their
// accessors have to check.
NativeChainDynamicsCatalogCard::NativeChainDynamicsCatalogCard(const zelvora::ChainDynamicsCard& card,
                                                               const std::optional<zelvora::ChainDynamicsPreview>& preview,
                                                               const NativeChainCanvasStyle& style, bool reducedMotion,
                                                               std::function<void()> onOpen, std::function<void(bool)> onHover,
                                                               QWidget* parent)
    : WorkspacePrimitiveButton(std::nullopt, isLive(card) ? std::move(onOpen) : std::function<void()>{}, QBoxLayout::TopToBottom,
                               parent),
      key_(card.cardKey),
      live_(isLive(card)),
      nameText_(QString::fromStdString(card.name)),
      background_(style.background),
      reducedMotion_(reducedMotion),
      content_(new QWidget) {
  WorkspaceButtonCursorModifier::apply(*this, WorkspaceDisabledButtonCursor::arrow);
  setEnabled(live_);
  setFocusPolicy(live_ ? Qt::StrongFocus : Qt::NoFocus);
  // The ring is drawn in paintEvent(), under the catalogue's control.
  ZelvoraFocusRing::setDrawsOwnFocus(this);
  setAccessibleName(live_ ? QStringLiteral("Open ") + nameText_ : nameText_ + QStringLiteral(", coming soon"));
  WorkspaceCardMorphEnvironment::setCardID(content_, key_);

  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(17, 9, 17, 17);
  column->setSpacing(0);
  if (preview) {
    auto* group = new QWidget(content_);
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(24, 4, 24, 0);
    stack->setSpacing(0);
    illustration_ = new NativeDynamicsCatalogIllustration(*preview, style, false, reducedMotion, group);
    illustration_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stack->addWidget(illustration_, 1);
    if (preview->equation) {
      ZelvoraMathDisplay::Configuration configuration;
      // The catalogue's own form of the equation is preferred; the preview's text is the fallback
      // when there is none.
      configuration.latex = ChainDynamicsCatalogMath::equation(*preview).value_or(*preview->equation);
      configuration.fontSize = ChainDynamicsCatalogMath::equationFontSize;
      configuration.katexScale = ChainDynamicsCatalogMath::equationKatexScale;
      configuration.foreground = ChainDynamicsCatalogMath::equationForeground;
      formula_ = new ZelvoraMathDisplay(std::move(configuration), group);
      // The pointer passes through the formula, so a press on it reaches the card's button.
      formula_->setAttribute(Qt::WA_TransparentForMouseEvents);
      formula_->setMinimumHeight(19);
      formula_->setToolTip(preview->question ? QString::fromStdString(preview->question->text) : QString());
      formula_->setAccessibleName(QString::fromStdString(preview->question ? preview->question->label : *preview->equation));
      stack->addSpacing(4);
      stack->addWidget(formula_, 0, Qt::AlignHCenter);
    }
    column->addWidget(group, 1);
    column->addSpacing(4);
  } else {
    column->addStretch(1);
  }
  name_ = new QLabel(content_);
  name_->setTextFormat(Qt::PlainText);
  name_->setAlignment(Qt::AlignCenter);
  zelvoraSetInk(name_, ZelvoraPalette::ink());
  column->addWidget(name_);
  // Without a preview this second stretch balances the one above the name and centres it
  // vertically; with a preview the illustration group takes the spare height instead.
  if (!preview) column->addStretch(1);
  addLabel(content_);
  // Index 0 is content_, which takes the full height of the button's label layout.
  labelLayout().setStretch(0, 1);

  if (!live_) {
    badge_ = new QLabel(QStringLiteral("COMING SOON"), this);
    QFont font = ZelvoraPalette::monoFont(10.88, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8704);
    badge_->setFont(font);
    zelvoraSetInk(badge_, ZelvoraPalette::muted());
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The badge is in no layout, so it has to be sized by hand, after its font is set, and stays
    // at a fixed place over the content.
    badge_->adjustSize();
    badge_->move(16, 12);
  }
  WorkspaceHoverObserver::observe(*this, std::move(onHover));
  // The name is fitted to the card's width once it has one (every widget hears of its size before
  // it is first shown); fitted to the default width here, it would take a font size never shown.
}

void NativeChainDynamicsCatalogCard::setCardSize(QSizeF size) { WorkspaceFeatureCatalogCardSize::set(content_, size); }

void NativeChainDynamicsCatalogCard::setHovered(bool hovered, bool reducedMotion) {
  // Each new configuration registers the previews again and notifies the morph: only on a change.
  if (hovered == hovered_ && reducedMotion == reducedMotion_) return;
  hovered_ = hovered;
  reducedMotion_ = reducedMotion;
  if (illustration_ != nullptr) illustration_->refresh(hovered, reducedMotion);
}

void NativeChainDynamicsCatalogCard::setFocusRingVisible(bool visible) {
  if (focusRingVisible_ == visible) return;
  focusRingVisible_ = visible;
  update();
}

// This repaints the card's own fill; nothing is passed on to illustration_.
void NativeChainDynamicsCatalogCard::setBackground(const CanvasColor& background) {
  if (background_ == background) return;
  background_ = background;
  update();
}

void NativeChainDynamicsCatalogCard::fitName() {
  // 34 is the sum of the content's left and right margins of 17. A 194 wide card leaves 160 for
  // the name; a name 200 wide at full size first gets 17.28 * 160 / 200 = 13.824, rounded down to
  // 13.75.
  const double available = std::max(0, width() - 34);
  const double smallest = nameSize * 0.6;
  // Shrunk sizes are whole quarter points, so the cards' names and widths share a few fonts instead
  // of matching and shaping one at every size.
  const auto quarterPointAtMost = [smallest](double wanted) { return std::max(smallest, std::floor(wanted * 4) / 4); };
  double size = nameSize;
  const double natural = QFontMetricsF(nameFont(nameSize)).horizontalAdvance(nameText_);
  if (natural > available && natural > 0) {
    size = quarterPointAtMost(nameSize * available / natural);
    // Hinted advances do not shrink in proportion to the size: a name scaled to the width can still
    // be a pixel or two too wide, and would lose its last letters. Step down until it fits.
    for (int step = 0; step < 8 && size > smallest; ++step) {
      const double advance = QFontMetricsF(nameFont(size)).horizontalAdvance(nameText_);
      if (advance <= available) break;
      // Each step drops at least a quarter point, even when the ratio asks for less. At 13.75 with
      // an advance of 161 for 160 available, the ratio gives about 13.66, but 13.5 is used. The
      // smallest size is the floor and ends the loop.
      size = quarterPointAtMost(std::min(size * available / advance, size - 0.25));
    }
  }
  const QFont font = nameFont(size);
  name_->setFont(font);
  // A name still too wide at the smallest size is elided here. The full text stays in nameText_,
  // so a later, wider size can show it whole again.
  name_->setText(ZelvoraElidedText::right(font, nameText_, available));
}

void NativeChainDynamicsCatalogCard::resizeEvent(QResizeEvent* event) {
  WorkspacePrimitiveButton::resizeEvent(event);
  fitName();
}

void NativeChainDynamicsCatalogCard::focusInEvent(QFocusEvent* event) {
  WorkspacePrimitiveButton::focusInEvent(event);
  // The ring depends on hasFocus(), so gaining or losing the focus needs a repaint.
  update();
  // Focus gained by a click or from code sends no signal, so the catalogue can tell keyboard
  // travel from the pointer.
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) emit reachedByTab();
}

void NativeChainDynamicsCatalogCard::focusOutEvent(QFocusEvent* event) {
  WorkspacePrimitiveButton::focusOutEvent(event);
  update();
}

void NativeChainDynamicsCatalogCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  painter.fillPath(outline, NativeChainDynamicsCatalogStyle::displayColor(background_));
  painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
  painter.drawPath(outline);
  if (focusRingVisible_ && hasFocus()) {
    QPainterPath ring;
    // A pen 3 wide centred 1.5 inside the edge covers the outermost 3 units, so the ring is not
    // clipped and lies over the border.
    ring.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    painter.setPen(QPen(ZelvoraPalette::accentTranslucent().resolve(this), 3));
    painter.drawPath(ring);
  }
}

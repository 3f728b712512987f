/*
 * Shows prepared cards on pages and moves between the pages with a spring. The arrow keys, the
 * wheel and the rail buttons only change paging_; its notification has redraw_ run apply(), which
 * clamps the page, starts or retargets the move and restyles cards and rail. While a move runs,
 * the clock link calls place(), which sets geometry from position() and leaves styles alone.
 * build() must come before both, and with an error in the prepared data it makes a message in
 * place of pages, rail and marker.
 */
#include "Calculate/GraphsCalculateCatalog.hpp"

#include "Builders/WorkspacePageWheelBridge.hpp"
#include "Calculate/GraphsCalculateCatalogGeometry.hpp"
#include "Calculate/GraphsCalculatePreviewView.hpp"
#include "Calculate/WorkspaceFeatureCatalogCardSize.hpp"
#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceKeyboardEvent.hpp"
#include "Shell/WorkspaceKeyboardBridge.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using zelvora::GraphsCalculateCatalogCard;

namespace {

constexpr double springOmega = 18;  // sqrt(stiffness / mass)
constexpr std::uint16_t downArrow = 125;
constexpr std::uint16_t upArrow = 126;

// A label inked in the appearance it is shown in: the cards are made before the catalogue is placed
// in its screen, and the theme may change while it is open.
QLabel* textLabel(const QString& text, const QFont& font, double tracking, const ZelvoraAppearanceColor& colour) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  QFont spaced = font;
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
  label->setFont(spaced);
  zelvoraSetInk(label, colour);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

const ZelvoraAppearanceColor white{Qt::white, Qt::white};

QColor toColor(const CanvasColor& colour) {
  return QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue), float(colour.alpha));
}

}  // namespace

// One card: drawing, order line and title on the card's ground, the badge over its corner.
class GraphsCalculateCatalog::CardView : public QWidget {
 public:
  // Keeps its own copy of the card but only the pointer to the snapshots, which configure() reads
  // again on each pass, so that vector must outlive the view. Null means there is no drawing.
  CardView(GraphsCalculateCatalog& owner, const GraphsCalculateCatalogCard& card,
           const std::vector<ChainCanvasSnapshot>* snapshots)
      : owner_(owner), card_(card), snapshots_(snapshots) {
    setAccessibleName(QString::fromStdString(card.name) + ", coming soon");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(17, 9, 17, 17);
    stack->setSpacing(0);
    if (snapshots_ != nullptr) {
      preview_ = new GraphsCalculatePreviewView(owner.clock_);
      auto* padded = new QWidget;
      auto* padding = new QVBoxLayout(padded);
      padding->setContentsMargins(4, 4, 4, 0);
      padding->addWidget(preview_);
      stack->addWidget(padded, 1);
    } else {
      stack->addStretch(1);
    }
    if (card.order) {
      QString line;
      for (const auto& name : *card.order) line += (line.isEmpty() ? "" : "  →  ") + QString::fromStdString(name);
      auto* order = textLabel(line, ZelvoraPalette::monoFont(12), 0, ZelvoraPalette::nsSecondaryInk());
      order->setAlignment(Qt::AlignCenter);
      order->setContentsMargins(0, 0, 0, 8);
      stack->addWidget(order);
    }
    title_ = textLabel(QString::fromStdString(card.name), ZelvoraPalette::font(17.28, QFont::DemiBold), -0.2592,
                       ZelvoraPalette::ink());
    title_->setAlignment(Qt::AlignCenter);
    title_->setContentsMargins(0, 4, 0, 0);
    stack->addWidget(title_);
    badge_ = textLabel("COMING SOON", ZelvoraPalette::monoFont(10.88, QFont::DemiBold), 0.8704,
                       ZelvoraPalette::muted());
    // The badge stays out of the layout, so it takes no height from the drawing and must be sized
    // by hand; parented last, it lies above the other children.
    badge_->setParent(this);
    badge_->adjustSize();
    badge_->move(16, 12);
  }

  GraphsCalculatePreviewView* preview() const { return preview_; }
  const GraphsCalculateCatalogCard& card() const { return card_; }

  void configure(const NativeChainCanvasStyle& style, bool reducedMotion, bool hovered, QSizeF cardSize) {
    style_ = style;
    // Runs any pending layout now, so the preview already has its geometry when it is configured
    // below.
    layout()->activate();
    WorkspaceFeatureCatalogCardSize::set(this, cardSize);
    if (preview_ != nullptr) {
      preview_->configure(card_, *snapshots_, style, reducedMotion, hovered, cardSize, devicePixelRatioF());
    }
    fitTitle();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    QColor ground = toColor(style_.background);
    ground.setAlphaF(1);
    painter.fillPath(shape, ground);
    painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
    // Half a point in on each side, the 1-point pen stays inside the widget, and a radius of 6 -
    // 0.5 = 5.5 keeps the line parallel to the filled edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
  }
  void enterEvent(QEnterEvent* event) override {
    QWidget::enterEvent(event);
    owner_.hover(card_.key, true);
  }
  void leaveEvent(QEvent* event) override {
    QWidget::leaveEvent(event);
    owner_.hover(card_.key, false);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    fitTitle();
  }

 private:
  // One line, shrinking to no less than 0.6 of its size.
  void fitTitle() {
    // Starts from the full size each time, so repeated fits do not shrink the title further and it
    // grows back when the card widens.
    QFont font = ZelvoraPalette::font(17.28, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.2592);
    // 34 is the layout's left and right margins, 17 each.
    const double available = std::max(width() - 34.0, 0.0);
    const double natural = QFontMetricsF(font).horizontalAdvance(title_->text());
    if (natural > available && natural > 0) {
      // A title 250 wide in 200 is set at 0.8 of its size; one 400 wide would need 0.5, stays at
      // 0.6 and is wider than its room.
      font.setPointSizeF(font.pointSizeF() * std::max(available / natural, 0.6));
    }
    title_->setFont(font);
  }

  GraphsCalculateCatalog& owner_;
  GraphsCalculateCatalogCard card_;
  const std::vector<ChainCanvasSnapshot>* snapshots_;
  NativeChainCanvasStyle style_ = NativeChainCanvasStyle::light();
  GraphsCalculatePreviewView* preview_ = nullptr;
  QLabel* title_;
  QLabel* badge_;
};

// The closed form of a critically damped spring released at rest: it nears `to` without
// overshooting. From 0 to 1 with elapsed 0.1, omega times elapsed is 1.8, the decay 2.8 *
// exp(-1.8) = 0.46 and the result 0.54.
double GraphsCalculateCatalog::springPosition(double from, double to, double elapsed) {
  if (elapsed <= 0) return from;
  const double decay = (1 + springOmega * elapsed) * std::exp(-springOmega * elapsed);
  return to + (from - to) * decay;
}

// Only the inks are replaced, with one near-black or near-white grey; the other colours, the
// background that CardView paints included, stay as the stock style has them.
NativeChainCanvasStyle GraphsCalculateCatalog::previewStyle(bool dark) {
  NativeChainCanvasStyle style = dark ? NativeChainCanvasStyle::dark() : NativeChainCanvasStyle::light();
  const double grey = (dark ? 235.0 : 5.0) / 255.0;
  const CanvasColor ink{grey, grey, grey, 1};
  style.graph = ink;
  style.text = ink;
  style.annotationText = ink;
  style.targetRing = ink;
  return style;
}

GraphsCalculateCatalog::GraphsCalculateCatalog(std::function<void()> onClose, WorkspaceFeatureCatalogPageState& paging,
                                               const zelvora::GraphsCalculateCatalogCache& prepared,
                                               std::shared_ptr<ZelvoraFrameClock> clock, QWidget* parent)
    : QWidget(parent),
      onClose_(std::move(onClose)),
      paging_(paging),
      prepared_(prepared),
      clock_(std::move(clock)),
      redraw_(this, [this] { apply(); }) {
  setAccessibleName("Calculate");
  setFocusPolicy(Qt::StrongFocus);
  // Starting at rest on the stored page lets the first apply() open there without a move; an index
  // out of range is still clamped there and moves to the nearest page.
  from_ = to_ = *paging_.index;
  build();
  changes_ = paging_.objectWillChange.add([this] { redraw_.schedule(); });
  workspaceModalEscape(this, [this] { onClose_(); });
  apply();
}

GraphsCalculateCatalog::~GraphsCalculateCatalog() = default;

void GraphsCalculateCatalog::build() {
  keys_ = new WorkspaceKeyboardBridge(
      [this](const QKeyEvent& event) {
        const auto code = ZelvoraWorkspaceKeyboardEvent::from(event).keyCode;
        if (code == downArrow) changePage(1);
        else if (code == upArrow) changePage(-1);
        else return false;
        return true;
      },
      [](const QKeyEvent&) { return false; }, this);
  keys_->setGeometry(0, 0, 0, 0);
  wheel_ = new WorkspacePageWheelBridge({isEnabled(), true, [this](int delta) { changePage(delta); }}, this);
  if (prepared_.error) {
    error_ = textLabel(QString::fromStdString(*prepared_.error), ZelvoraPalette::font(16), 0, white);
    error_->setParent(this);
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
  } else {
    rail_ = new QWidget(this);
    auto* railStack = new QVBoxLayout(rail_);
    railStack->setContentsMargins(0, 0, 0, 0);
    railStack->setSpacing(14);
    // The rail takes its layout's size, so it follows when apply() changes the margins of the
    // names.
    railStack->setSizeConstraint(QLayout::SetFixedSize);
    for (std::size_t index = 0; index < prepared_.pages.size(); ++index) {
      const auto& page = prepared_.pages[index];
      auto* pageView = new QWidget(this);
      // pages_, cards_ and railButtons_ grow together and share the page index, which apply() and
      // place() rely on.
      pages_.push_back(pageView);
      cards_.emplace_back();
      for (const auto& card : page.cards) {
        const auto found = prepared_.snapshots.find(card.key);
        auto* view = new CardView(*this, card, found == prepared_.snapshots.end() ? nullptr : &found->second);
        view->setParent(pageView);
        cards_.back().push_back(view);
      }
      auto* button = WorkspacePlainButtonStyle{}.makeBody([this, index] { paging_.index = int(index); });
      auto* name = textLabel(QString::fromStdString(page.name).toUpper(), ZelvoraPalette::monoFont(11.52, QFont::Bold),
                             0.9216, white);
      name->setFixedHeight(int(std::ceil(13.824)));
      button->addLabel(name);
      button->setAccessibleName(QString::fromStdString(page.name));
      button->setCheckable(true);
      railStack->addWidget(button, 0, Qt::AlignLeft);
      railButtons_.push_back(button);
    }
    // Each page fills the whole catalogue: the rail lies above them, or they take its clicks.
    rail_->raise();
    marker_ = textLabel(QStringLiteral("→"), ZelvoraPalette::monoFont(11.52, QFont::Bold), 0, white);
    marker_->setParent(this);
    marker_->setFixedHeight(int(std::ceil(13.824)));
    marker_->adjustSize();
  }
  close_ = new WorkspaceModalCloseButton("Close Calculate", QColor(Qt::white), [this] { onClose_(); }, this);
}

QWidget& GraphsCalculateCatalog::marker() const { return *marker_; }

double GraphsCalculateCatalog::position() const {
  if (!link_) return to_;
  return springPosition(from_, to_, clock_->mediaTime() - start_);
}

void GraphsCalculateCatalog::changePage(int delta) {
  paging_.changePage(delta, int(prepared_.pages.size()));
}

void GraphsCalculateCatalog::apply() {
  const int pageCount = int(prepared_.pages.size());
  // Without pages the clamp is skipped, since std::clamp with an upper bound of -1 below its lower
  // bound of 0 is undefined. With three pages a stored index of 7 becomes 2.
  const int index = pageCount == 0 ? 0 : std::clamp(*paging_.index, 0, pageCount - 1);
  // to_ is the page last aimed at, so a pass caused by hover, theme or size leaves a running move
  // as it is.
  if (index != to_) {
    const double now = clock_->mediaTime();
    if (ZelvoraReducedMotion::enabled()) {
      link_.reset();
      from_ = to_ = index;
    } else {
      // Read before to_ and start_ change, so a move interrupted at 0.54 goes on from 0.54; its
      // speed is not kept, as each curve starts at rest.
      from_ = position();
      to_ = index;
      start_ = now;
      // A running link is reused: its callback reads from_, to_ and start_ on each tick and so
      // picks up the new target.
      if (!link_) {
        link_ = clock_->startLink([this](double mediaTime) {
          // Dropping the link first makes position() return to_ itself, so the last place() lands
          // exactly on the page. A one-page move gets there after about 0.65 on the clock.
          if (std::abs(springPosition(from_, to_, mediaTime - start_) - to_) < 1e-4) link_.reset();
          place();
        });
      }
    }
  }
  // Cards stand at their size before their drawings are laid out for it.
  place();
  const bool dark = zelvoraIsDarkAppearance(this);
  const auto style = previewStyle(dark);
  const GraphsCalculateCatalogGeometry geometry(size());
  for (std::size_t page = 0; page < pages_.size(); ++page) {
    const bool current = int(page) == index;
    // The pages share the catalogue's area, so without this a page out of view could take the
    // clicks and hover meant for the current one.
    pages_[page]->setAttribute(Qt::WA_TransparentForMouseEvents, !current);
    for (auto* card : cards_[page]) {
      card->configure(style, ZelvoraReducedMotion::enabled(), hoveredCard_ == card->card().key, geometry.cardSize());
    }
  }
  for (std::size_t page = 0; page < railButtons_.size(); ++page) {
    auto* button = static_cast<WorkspacePrimitiveButton*>(railButtons_[page]);
    const bool current = int(page) == index;
    button->setChecked(current);
    auto* name = button->findChild<QLabel*>();
    name->setStyleSheet(current ? QStringLiteral("color: rgb(255, 255, 255)") : QStringLiteral("color: rgb(214, 214, 209)"));
    button->labelLayout().setContentsMargins(current ? 6 : 0, 0, 18, 0);
    button->updateGeometry();
  }
  // Passes on the current enabled state. The bridge starts a fresh gesture only when that changes,
  // so repeated passes do not lose the travel of a swipe under way.
  wheel_->update({isEnabled(), true, [this](int delta) { changePage(delta); }});
}

void GraphsCalculateCatalog::place() {
  const QRectF bounds = rect();
  wheel_->setGeometry(rect());
  if (error_ != nullptr) error_->setGeometry(rect());
  const GraphsCalculateCatalogGeometry geometry(size());
  if (rail_ != nullptr) {
    std::vector<QWidget*> subviews(pages_.begin(), pages_.end());
    subviews.push_back(rail_);
    subviews.push_back(marker_);
    geometry.paging(position(), int(pages_.size())).placeSubviews(bounds, subviews);
    for (std::size_t page = 0; page < pages_.size(); ++page) {
      const int count = int(cards_[page].size());
      const QSizeF frame = geometry.pageFrameSize(count);
      const QPointF centre = geometry.pageCentre();
      // The top left corner of the card grid centred on the page: a 600 by 300 frame around (500,
      // 400) starts at (200, 250).
      const QPointF origin(centre.x() - frame.width() / 2, centre.y() - frame.height() / 2);
      for (int k = 0; k < count; ++k) {
        const QPointF cardCentre = origin + geometry.cardCentre(k, count);
        const QSizeF size = geometry.cardSize();
        cards_[page][k]->setGeometry(QRectF(cardCentre.x() - size.width() / 2, cardCentre.y() - size.height() / 2,
                                            size.width(), size.height())
                                         .toRect());
      }
    }
  }
  close_->adjustSize();
  close_->move(width() - 24 - close_->width(), 24);
  close_->raise();
}

void GraphsCalculateCatalog::hover(const std::string& key, bool inside) {
  if (inside) {
    hoveredCard_ = key;
  } else if (hoveredCard_ == key) {
    // Only the card still marked may clear the mark: if the pointer's entry into B is reported
    // before its exit from A, the late exit leaves B hovered.
    hoveredCard_.reset();
  }
  redraw_.schedule();
}

QWidget* GraphsCalculateCatalog::card(std::string_view key) const {
  for (const auto& page : cards_)
    for (auto* card : page)
      if (card->card().key == key) return card;
  return nullptr;
}

// Null for an unknown key and also for a card without a drawing.
GraphsCalculatePreviewView* GraphsCalculateCatalog::preview(std::string_view key) const {
  for (const auto& page : cards_)
    for (auto* card : page)
      if (card->card().key == key) return card->preview();
  return nullptr;
}

void GraphsCalculateCatalog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A full pass, not just place(): the card size comes from the catalogue's size, and the previews
  // are configured for it.
  apply();
}

void GraphsCalculateCatalog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    onClose_();
    return;
  }
  QWidget::keyPressEvent(event);
}

void GraphsCalculateCatalog::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The enabled state decides whether the wheel bridge is open, and a palette change may mean
  // another appearance; apply() reads both anew.
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) redraw_.schedule();
}

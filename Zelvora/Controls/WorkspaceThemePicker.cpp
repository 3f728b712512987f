/*
 * Builds a launcher button and a fading strip of theme chips, both driven by two bindings that the
 * caller supplies. A press writes a binding first and then calls refresh(), which reads the
 * bindings back, starts the opacity animation and recolours the chips. While the animation runs,
 * the ticker calls follow(), which copies the current opacity into the strip's graphics effect and
 * decides whether the strip is shown. The chips display what setLook() last gave them.
 */
#include "Controls/WorkspaceThemePicker.hpp"

#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspaceCanvasButtonStyle.hpp"
#include "Controls/WorkspaceOutsidePointerDown.hpp"
#include "Controls/WorkspacePrimitiveButton.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceCanvasButton.hpp"
#include "Kit/ZelvoraFocusRing.hpp"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double fadeSeconds = 0.22;
// Reduced motion keeps the same animation path and shortens it to a millisecond, so the strip
// seems to switch at once.
constexpr double reducedFadeSeconds = 0.001;

// One theme chip: a 72 by 30 capsule in its theme's colours, outlined in accent when selected.
class ThemeChip : public WorkspacePrimitiveButton {
 public:
  ThemeChip(const QString& option, std::function<void()> action)
      : WorkspacePrimitiveButton(std::nullopt, std::move(action)), option_(option) {
    WorkspaceButtonCursorModifier::apply(*this, WorkspaceDisabledButtonCursor::pointer);
    setFixedSize(72, 30);
    ZelvoraFocusRing::setCornerRadius(this, ZelvoraFocusRing::capsule);
    labelLayout().setSpacing(3);
    labelLayout().addStretch(1);
    // The other chips leave icon_ null, which is why setLook() tests it.
    if (option == QStringLiteral("system")) {
      icon_ = new WorkspaceAssetIcon(QStringLiteral("darkmode"));
      icon_->setFixedSize(12, 12);
      addLabel(icon_, Qt::AlignVCenter);
    }
    text_ = new QLabel(option.left(1).toUpper() + option.mid(1));
    text_->setFont(ZelvoraPalette::font(12.48));
    addLabel(text_, Qt::AlignVCenter);
    labelLayout().addStretch(1);
    setAccessibleName(text_->text());
  }

  // `dark` is the look this chip previews, `appearanceIsDark` the one around it. They can differ:
  // in a dark appearance the "light" chip gets false and true.
  void setLook(bool dark, bool selected, bool appearanceIsDark) {
    dark_ = dark;
    selected_ = selected;
    appearanceIsDark_ = appearanceIsDark;
    const QColor ink = selected ? ZelvoraPalette::ink().resolve(appearanceIsDark) : (dark ? QColor(235, 235, 235) : QColor(5, 5, 5));
    QPalette colours = text_->palette();
    // Inside a button a label draws in the button's text role.
    colours.setColor(QPalette::WindowText, ink);
    colours.setColor(QPalette::ButtonText, ink);
    text_->setPalette(colours);
    if (icon_ != nullptr) icon_->setForeground(ink);
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, dark_ ? QColor(18, 18, 18) : QColor(255, 255, 255));
    QColor border = dark_ ? QColor(214, 214, 214, 46) : QColor(5, 5, 5);
    if (selected_) border = ZelvoraPalette::accent().resolve(appearanceIsDark_);
    QPainterPath edge;
    // A pen 1 wide straddles its path, so the path sits half a unit inside; on the edge itself the
    // outer half of the line would be clipped. The 72 by 30 chip gets a 71 by 29 outline with a
    // corner radius of 14.5.
    const QRectF inside = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    edge.addRoundedRect(inside, inside.height() / 2, inside.height() / 2);
    painter.setPen(QPen(border, 1));
    painter.drawPath(edge);
  }

 private:
  QString option_;
  WorkspaceAssetIcon* icon_ = nullptr;
  QLabel* text_;
  bool dark_ = false;
  bool selected_ = false;
  bool appearanceIsDark_ = false;
};

}  // namespace

bool WorkspaceThemePicker::darkLook(const QString& option, bool appearanceIsDark) {
  if (option == QStringLiteral("dark")) return true;
  return option == QStringLiteral("system") && appearanceIsDark;
}

// ticker_ is declared after opacity_ and so destroyed first, while the value its callbacks read
// still exists.
WorkspaceThemePicker::WorkspaceThemePicker(ZelvoraTextBinding preference, ZelvoraBinding<bool> isVisible, QWidget* parent,
                                           std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent),
      preference_(std::move(preference)),
      isVisible_(std::move(isVisible)),
      ticker_(clock, [this] { follow(); }, [this](double now) { return opacity_.isRunning(now); }) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* icon = new WorkspaceAssetIcon(QStringLiteral("darkmode"));
  icon->setFixedSize(18, 18);
  launcher_ = WorkspaceCanvasButtonStyle{42, 34, false, false}.makeBody(
      QString(),
      [this] {
        isVisible_.set(!isVisible_.get());
        refresh();
      },
      icon, nullptr, std::move(clock));
  launcher_->setAccessibleName(QStringLiteral("Choose color theme"));
  row->addWidget(launcher_, 0, Qt::AlignVCenter);

  strip_ = new QWidget;
  auto* chips = new QHBoxLayout(strip_);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(6);
  for (std::size_t index = 0; index < options.size(); ++index) {
    const QString option = QString::fromLatin1(options[index]);
    chips_[index] = new ThemeChip(option, [this, option] {
      preference_.set(option);
      isVisible_.set(false);
      refresh();
    });
    chips->addWidget(chips_[index], 0, Qt::AlignVCenter);
  }
  fade_ = new QGraphicsOpacityEffect(strip_);
  strip_->setGraphicsEffect(fade_);
  row->addWidget(strip_, 0, Qt::AlignVCenter);
  row->addStretch(1);

  // A press while the strip is closed returns early, so it neither writes the binding nor restarts
  // the fade.
  WorkspaceOutsidePointerDown::watch(*this, [this] {
    if (!isVisible_.get()) return;
    isVisible_.set(false);
    refresh();
  });
  const bool visible = isVisible_.get();
  // The starting opacity is set without a fade, so a strip that begins open is already at 1 when
  // refresh() animates it to 1. refresh() comes last because it uses the chips, the effect and the
  // strip.
  opacity_.jumpTo(visible ? 1 : 0);
  refresh();
}

double WorkspaceThemePicker::stripOpacity() const { return opacity_.value(ticker_.now()); }

void WorkspaceThemePicker::refresh() {
  const bool visible = isVisible_.get();
  const double seconds = ZelvoraReducedMotion::enabled() ? reducedFadeSeconds : fadeSeconds;
  opacity_.animateTo(visible ? 1 : 0, ticker_.now(), seconds, ZelvoraReducedMotion::easeCurve());
  // The ticker's running test asks opacity_, so the target is set before the ticker starts.
  ticker_.run();
  const bool appearanceIsDark = zelvoraIsDarkAppearance(this);
  const QString chosen = preference_.get();
  for (std::size_t index = 0; index < options.size(); ++index) {
    const QString option = QString::fromLatin1(options[index]);
    // The cast holds because the constructor fills chips_ with ThemeChip objects; the header knows
    // just their base class.
    static_cast<ThemeChip*>(chips_[index])->setLook(darkLook(option, appearanceIsDark), option == chosen, appearanceIsDark);
  }
  follow();
}

void WorkspaceThemePicker::follow() {
  const double opacity = stripOpacity();
  fade_->setOpacity(opacity);
  // Graphics effects do not nest: at full opacity the fade would draw the strip straight onto the
  // device being painted, and a chip moved by its pixel phase (an effect of its own) would start a
  // second painter there and be left out. So the fade works only while the strip is see-through.
  fade_->setEnabled(opacity < 1);
  // While closing, the binding is already false but the strip stays until its opacity reaches 0;
  // while opening, the binding shows it even though the opacity starts at 0.
  strip_->setVisible(isVisible_.get() || opacity > 0);
}

void WorkspaceThemePicker::changeEvent(QEvent* event) {
  // The chips hold resolved colours, so a palette change has to resolve them again. setLook()
  // changes the labels' palettes and not this widget's, so this does not call itself.
  if (event->type() == QEvent::PaletteChange) refresh();
  QWidget::changeEvent(event);
}

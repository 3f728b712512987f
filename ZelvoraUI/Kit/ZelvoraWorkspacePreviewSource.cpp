/*
 * Shows a source text between a title row and the Copy and Apply buttons. Both public constructors
 * end in the private one, which takes a binding and an editable flag; fixed text becomes a
 * constant binding. Edits go through the binding as they are typed, and the owner's changes come
 * back through refresh. Whether the source can be applied is told separately, through setCanApply,
 * which switches the button at once and animates its look.
 */
#include "Kit/ZelvoraWorkspacePreviewSource.hpp"

#include "Kit/ZelvoraAnimatedValue.hpp"
#include "Kit/ZelvoraAnimationTicker.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceEditorFocus.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"
#include "Kit/ZelvoraWorkspaceRule.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double applySeconds = 0.22;
// With Apply fully shown, the title sits 12 points left of its resting place and the arrow covers
// 24 to 39 points right of the label's centre (31.5 plus or minus half of 15).
constexpr double titleShift = 12;
constexpr double arrowShift = 31.5;
constexpr double arrowSize = 15;

// The rounded outline laid over the source text.
class SourceOutline final : public QWidget {
 public:
  // The outline covers the whole text area, so without this it would take the clicks meant for the
  // text.
  explicit SourceOutline(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ZelvoraPalette::strongBorder().resolve(this), 1));
    // The half-point inset keeps the 1-point stroke inside the widget: at a width of 100 the sides
    // cover 0 to 1 and 99 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }
};

// The source text's area: surface behind, the text clipped to the area, the outline over it.
class SourceArea final : public QWidget {
 public:
  explicit SourceArea(QTextEdit* text) : outline_(new SourceOutline(this)) {
    setFixedHeight(int(std::ceil(ZelvoraWorkspaceToolPanelMetrics::editorHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    // Adding the text to the layout makes it a child newer than the outline, which would put it on
    // top.
    outline_->raise();
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ZelvoraPalette::surface().resolve(this)); }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The outline is not in the layout, so it has to follow the size by hand.
    outline_->setGeometry(rect());
    outline_->raise();
  }

 private:
  SourceOutline* outline_;
};

// Five points between the lines of the text; blocks typed later inherit it.
void spaceLines(QTextEdit& text) {
  QTextBlockFormat spacing;
  // LineDistanceHeight adds the 5 points to a line's own height instead of replacing it.
  spacing.setLineHeight(5, QTextBlockFormat::LineDistanceHeight);
  QTextCursor cursor(text.document());
  cursor.select(QTextCursor::Document);
  // Merging changes the line height alone and keeps the blocks' other format settings.
  cursor.mergeBlockFormat(spacing);
}

}  // namespace

// "Apply" with an arrow that slides in beside it while the source can be applied.
class ZelvoraWorkspacePreviewSource::ApplyButton final : public ZelvoraWorkspaceButton {
 public:
  ApplyButton(bool canApply, std::shared_ptr<ZelvoraFrameClock> clock)
      : ZelvoraWorkspaceButton("Apply", true, nullptr, clock),
        progress_(canApply ? 1 : 0),
        ticker_(clock, [this] { update(); }, [this](double now) { return progress_.isRunning(now); }) {
    // The title sits on its snapped line box, like "Copy" beside it.
    setTypography(true);
    setEnabled(canApply);
  }

  void setCanApply(bool canApply) {
    // The button is enabled or disabled at once; while the arrow is still fading out, it already
    // takes no clicks.
    setEnabled(canApply);
    const double target = canApply ? 1 : 0;
    if (ZelvoraReducedMotion::enabled()) {
      // This path does not start the ticker, so it has to ask for the repaint itself.
      progress_.jumpTo(target);
      update();
      return;
    }
    // The animation is set up before the ticker runs, because the ticker's check asks progress_
    // whether it is still moving.
    progress_.animateTo(target, ticker_.now(), applySeconds, ZelvoraReducedMotion::easeCurve());
    ticker_.run();
  }
  double progress() const { return progress_.value(ticker_.now()); }

 protected:
  void paintLabel(QPainter& painter, const QRectF& label, const ZelvoraWorkspaceButtonFace& face) override {
    // Read once, so that title and arrow show the same moment: at 0.5 the title is 6 points to the
    // left and the arrow at half opacity.
    const double shown = progress();
    painter.save();
    painter.translate(-titleShift * shown, 0);
    ZelvoraWorkspaceButton::paintLabel(painter, label, face);
    // Undoes the title's shift, so the arrow is placed from the unmoved label.
    painter.restore();
    const auto& table = ZelvoraWorkspaceAssetIcon::iconTable();
    const auto arrow = table.find("arrow");
    // Without an "arrow" icon in the table the title still shifts and nothing is drawn beside it.
    if (shown <= 0 || arrow == table.end()) return;
    painter.save();
    // Multiplied with the opacity already set: half progress on a painter at 0.5 draws at 0.25.
    painter.setOpacity(painter.opacity() * shown);
    // The arrow's place does not depend on progress; only its opacity does.
    const QPointF centre = label.center() + QPointF(arrowShift, 0);
    arrow->second.draw(painter, QRectF(centre.x() - arrowSize / 2, centre.y() - arrowSize / 2, arrowSize, arrowSize), face.text);
    painter.restore();
  }

 private:
  // Declared before the ticker, whose callbacks read it: members are destroyed in reverse order,
  // so the ticker goes first.
  ZelvoraAnimatedValue progress_;
  ZelvoraAnimationTicker ticker_;
};

ZelvoraWorkspacePreviewSource::ZelvoraWorkspacePreviewSource(ZelvoraTextBinding text, std::function<void()> onCopy,
                                                             std::function<void()> onApply, bool canApply,
                                                             std::function<void()> onHelp, QWidget* parent,
                                                             std::shared_ptr<ZelvoraFrameClock> clock)
    : ZelvoraWorkspacePreviewSource(std::move(text), true, std::move(onCopy), std::move(onApply), canApply, std::move(onHelp),
                                    parent, std::move(clock)) {}

ZelvoraWorkspacePreviewSource::ZelvoraWorkspacePreviewSource(const QString& text, std::function<void()> onCopy,
                                                             std::function<void()> onApply, bool canApply, QWidget* parent,
                                                             std::shared_ptr<ZelvoraFrameClock> clock)
    : ZelvoraWorkspacePreviewSource(ZelvoraTextBinding::constant(text), false, std::move(onCopy), std::move(onApply),
                                    canApply, {}, parent, std::move(clock)) {}

ZelvoraWorkspacePreviewSource::ZelvoraWorkspacePreviewSource(ZelvoraTextBinding text, bool editable,
                                                             std::function<void()> onCopy, std::function<void()> onApply,
                                                             bool canApply, std::function<void()> onHelp, QWidget* parent,
                                                             std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent),
      text_(std::move(text)),
      editable_(editable),
      canApply_(canApply),
      copyButton_(new ZelvoraWorkspaceButton("Copy", false)),
      applyButton_(new ApplyButton(canApply, std::move(clock))) {
  copyButton_->setTypography(true);
  connect(copyButton_, &QAbstractButton::clicked, this, [onCopy = std::move(onCopy)] {
    if (onCopy) onCopy();
  });
  // A disabled button emits no click, so setCanApply(false) also keeps onApply from running.
  connect(applyButton_, &QAbstractButton::clicked, this, [onApply = std::move(onApply)] {
    if (onApply) onApply();
  });
  auto* actions = new QHBoxLayout;
  actions->setContentsMargins(0, 0, 0, 0);
  actions->setSpacing(10);
  actions->addWidget(copyButton_, 0, Qt::AlignVCenter);
  actions->addWidget(applyButton_, 0, Qt::AlignVCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  layout->addWidget(new ZelvoraWorkspaceRule(Qt::Horizontal));
  // This and buildTextArea also set members, among them the textArea_ that refresh uses without a
  // null check.
  layout->addWidget(buildTitleRow(std::move(onHelp)));
  layout->addWidget(buildTextArea());
  layout->addLayout(actions);
}

QWidget* ZelvoraWorkspacePreviewSource::buildTitleRow(std::function<void()> onHelp) {
  infoIcon_ = new ZelvoraWorkspaceAssetIcon("info");
  infoIcon_->setFixedSize(16, 16);
  infoIcon_->setForeground(ZelvoraPalette::muted().light);  // the same in both appearances
  QWidget* info = infoIcon_;
  // Without a help callback the bare icon goes into the row. The click handler needs no check of
  // its own, as it is connected only when there is a callback.
  if (onHelp) {
    auto* button = new ZelvoraWorkspacePlainButton;
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName("Source documentation");
    button->addLabel(infoIcon_);
    connect(button, &QAbstractButton::clicked, this, [onHelp = std::move(onHelp)] { onHelp(); });
    helpButton_ = button;
    info = button;
  }
  auto* row = new QWidget;
  row->setFixedHeight(int(std::ceil(18.5)));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(7);
  layout->addWidget(new ZelvoraWorkspaceSectionLabel("Text Input"), 0, Qt::AlignVCenter);
  layout->addWidget(info, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return row;
}

QWidget* ZelvoraWorkspacePreviewSource::buildTextArea() {
  textArea_ = new QTextEdit;
  textArea_->setAcceptRichText(false);
  textArea_->setFrameShape(QFrame::NoFrame);
  textArea_->setLineWrapMode(QTextEdit::WidgetWidth);
  textArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  textArea_->viewport()->setAutoFillBackground(false);
  textArea_->setFont(ZelvoraPalette::monoFont(14.4));
  textArea_->document()->setDocumentMargin(12);
  // Filled before the handler below is connected, so the first text is not written back to the
  // binding.
  textArea_->setPlainText(text_.get());
  if (editable_) {
    textArea_->setAccessibleName("Chain source");
    ZelvoraWorkspaceEditorFocus::install(textArea_);
    connect(textArea_, &QTextEdit::textChanged, this, [this] {
      const QString value = textArea_->toPlainText();
      // textChanged also fires for format changes, such as spaceLines makes, and for the text set
      // by refresh. Comparing first keeps these from writing an unchanged value.
      if (value != text_.get()) text_.set(value);
    });
  } else {
    textArea_->setReadOnly(true);
    // setReadOnly picks interaction flags of its own that still allow selecting with the mouse, so
    // they are cleared after it.
    textArea_->setTextInteractionFlags(Qt::NoTextInteraction);
    textArea_->setFocusPolicy(Qt::NoFocus);
  }
  // Must follow setPlainText, which replaces the blocks that carry the spacing.
  spaceLines(*textArea_);
  return new SourceArea(textArea_);
}

void ZelvoraWorkspacePreviewSource::setCanApply(bool canApply) {
  canApply_ = canApply;
  applyButton_->setCanApply(canApply);
}

void ZelvoraWorkspacePreviewSource::refresh() {
  const QString value = text_.get();
  // Setting the text again would reset the cursor and the undo history, so equal text is left
  // alone; this covers a refresh that follows the user's own edit.
  if (textArea_->toPlainText() == value) return;
  textArea_->setPlainText(value);
  spaceLines(*textArea_);
}

// Defined here because turning the pointer into its base type needs the full ApplyButton class.
ZelvoraWorkspaceButton* ZelvoraWorkspacePreviewSource::applyButton() const { return applyButton_; }
// The same product paintLabel shifts by: 0 at rest, 3 at a progress of 0.25, 12 at the end.
double ZelvoraWorkspacePreviewSource::applyTitleShift() const { return titleShift * applyButton_->progress(); }
double ZelvoraWorkspacePreviewSource::applyArrowOpacity() const { return applyButton_->progress(); }

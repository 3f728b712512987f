/*
 * Lays out a section that edits one document's text and passes each read and write of it through
 * the functions of a Source, whose lambdas hold the document weakly. refresh() is where the
 * document reaches the widgets: it sets the editor's bindings, the Apply button's state and slide,
 * and the status line. Nothing here subscribes to the document, so a change made elsewhere shows
 * at the next refresh() call. copy() and apply() raise statusNews_ and answering_ around their own
 * refresh(), which reads both to decide what is announced and what the owner is told.
 */
#include "ChainWorkspace/NativeChainSourceSection.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "Controls/WorkspaceAssetIcon.hpp"
#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspaceButtonStyle.hpp"
#include "Controls/WorkspacePixelPhase.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Controls/WorkspaceSourceTextView.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraUndrawableScripts.hpp"
#include "Kit/ZelvoraReducedMotion.hpp"
#include "Kit/ZelvoraStatusElement.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"
#include "Kit/ZelvoraWorkspaceTextLineBox.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>
#include <utility>

using zelvora::ChainWorkspaceDocument;

namespace {

// The line under the buttons ("Copied.", an Apply's error) reads as a status element.
class StatusLine : public QLabel, public ZelvoraStatusElement {
 public:
  // isHidden() is true for a line that was itself hidden and stays false when just a parent is out
  // of sight, so the message remains readable until refresh() hides the line.
  QString statusMessage() const override { return isHidden() ? QString() : text(); }
};

constexpr double applySize = 15.04;
constexpr double applyShift = 12;
// At full slide the arrow's centre lies 31.5 points right of the button's centre, so with its 15
// points it covers 24 to 39 points from there, while the title's middle lies 12 points to the
// left.
constexpr double arrowShift = 31.5;
constexpr double arrowSize = 15;
constexpr double slideSeconds = 0.22;

// The primary Apply button, its label drawn by the section: "Apply" moved left by `slide` × 12
// points and the arrow 31.5 points right of the centre at `slide` opacity.
class ApplyButton : public ZelvoraWorkspaceButton {
 public:
  ApplyButton(std::function<double()> slide, std::shared_ptr<ZelvoraFrameClock> clock)
      : ZelvoraWorkspaceButton("Apply", true, nullptr, std::move(clock)), slide_(std::move(slide)) {
    setFont(ZelvoraPalette::font(applySize, QFont::DemiBold));
    WorkspaceButtonCursorModifier::apply(*this, WorkspaceDisabledButtonCursor::notAllowed);
    WorkspacePixelPhase::track(*this);
  }

 protected:
  void paintLabel(QPainter& painter, const QRectF& label, const ZelvoraWorkspaceButtonFace& face) override {
    const double slide = slide_();
    painter.setPen(face.text);
    painter.setFont(font());
    const double width = QFontMetricsF(font()).horizontalAdvance(text());
    const double baseline =
        ZelvoraWorkspaceTextLineBox::measure("Helvetica", applySize, applySize, QFont::DemiBold, devicePixelRatioF()).baseline;
    const QPointF centre = QRectF(rect()).center();
    painter.drawText(QPointF(centre.x() - width / 2 - applyShift * slide, centre.y() - applySize / 2 + baseline), text());
    if (slide <= 0) return;
    const auto image = WorkspaceAssetIcon::image(WorkspaceAssetIcon::svgPath(WorkspaceAssetIcon::nativeResourcesFolder(), "arrow"),
                                                 std::nullopt);
    if (!image) return;
    const double scale = devicePixelRatioF();
    QImage tinted(QSize(int(std::ceil(arrowSize * scale)), int(std::ceil(arrowSize * scale))), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
      QPainter icon(&tinted);
      image->render(&icon);
      // SourceIn keeps the alpha already in the image and replaces its colour, so the fill turns
      // the icon's shape into the button's current text colour.
      icon.setCompositionMode(QPainter::CompositionMode_SourceIn);
      icon.fillRect(tinted.rect(), face.text);
    }
    tinted.setDevicePixelRatio(scale);
    painter.save();
    painter.setOpacity(painter.opacity() * slide);
    painter.drawImage(QPointF(centre.x() + arrowShift - arrowSize / 2, centre.y() - arrowSize / 2), tinted);
    painter.restore();
    (void)label;
  }

 private:
  std::function<double()> slide_;
};

}  // namespace

// The editor inside a 1-point margin, clipped to continuous 6-point corners and outlined in the
// accent colour while the editor has the keyboard focus, the strong border colour otherwise.
class NativeChainSourceSection::EditorBox : public QWidget {
 public:
  // The 1-point margin leaves the outline visible around the editor, which would otherwise cover
  // it. The height rounds to 154, so the editor gets 152.
  explicit EditorBox(WorkspaceSourceTextView* editor) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(editor);
    // The tool panel width of the kit.
    setFixedHeight(int(std::round(153.968)));
  }
  void setFocused(bool focused) {
    focused_ = focused;
    update();
  }
  QColor outline() const { return (focused_ ? ZelvoraPalette::accent() : ZelvoraPalette::strongBorder()).resolve(this); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    // The mask cuts the child editor too, which a rounded drawing in paintEvent() could not do. It
    // depends on the size, so it is made again on each resize.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // A 1-point pen straddles its path, so the path is moved half a point inwards and its radius
    // cut from 6 to 5.5; the stroke then stays inside the box.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
    painter.setPen(QPen(this->outline(), 1));
    painter.drawPath(outline);
  }

 private:
  bool focused_ = false;
};

NativeChainSourceSection::Source NativeChainSourceSection::chainSource(std::weak_ptr<ChainWorkspaceDocument> document) {
  return sourceOf(std::move(document), &ChainWorkspaceDocument::setEditorText, &ChainWorkspaceDocument::discardEditorText,
                  &ChainWorkspaceDocument::applyEditorText, QStringLiteral("Chain generator DSL documentation"));
}

NativeChainSourceSection::NativeChainSourceSection(std::weak_ptr<ChainWorkspaceDocument> document, Callbacks callbacks, QWidget* parent,
                                                   std::shared_ptr<ZelvoraFrameClock> clock)
    : NativeChainSourceSection(chainSource(std::move(document)), std::move(callbacks), parent, std::move(clock)) {}

// The clock is copied rather than moved, because the ticker and both buttons take it as well. The
// ticker's callback uses apply_, which is not set until the body runs, so the ticker must not be
// started before then.
NativeChainSourceSection::NativeChainSourceSection(Source source, Callbacks callbacks, QWidget* parent,
                                                   std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent),
      source_(std::move(source)),
      callbacks_(std::move(callbacks)),
      clock_(clock),
      ticker_(clock, [this] { apply_->update(); }, [this](double now) { return slide_.isRunning(now); }) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* rule = new QWidget;
  rule->setFixedHeight(1);
  rule->setAutoFillBackground(true);
  ZelvoraAppearanceRoles::set(*rule, QPalette::Window, ZelvoraPalette::border());
  workspaceSwitchItem(rule, "source-rule", WorkspaceSwitchInk::rule);
  column->addWidget(rule);

  // The caption stands on a 13-point box 1 point above the bottom of an 18.5-point frame.
  auto* caption = new QWidget;
  caption->setFixedHeight(int(std::ceil(18.5)));
  auto* title = new ZelvoraWorkspaceSectionLabel("Text Input", caption);
  title->adjustSize();
  // The frame rounds up to 19 points, so a 13-point title starts at 19 - 1 - 13 = 5.
  title->move(0, caption->height() - 1 - title->height());
  workspaceSwitchItem(title, "source-title", WorkspaceSwitchInk::steady);
  // The button is made only when the owner gave the action at construction; otherwise help_ stays
  // null, and helpButton() with it.
  if (callbacks_.onOpenDSLDocumentation) {
    WorkspacePrimitiveButton* help = WorkspacePlainButtonStyle{}.makeBody([this] {
      if (callbacks_.onOpenDSLDocumentation) callbacks_.onOpenDSLDocumentation();
    });
    help->setParent(caption);
    auto* icon = new WorkspaceAssetIcon("info");
    icon->setFixedSize(16, 16);
    icon->setForeground(ZelvoraPalette::muted().resolve(this));
    help->addLabel(icon);
    help->setAccessibleName(source_.documentationAccessibility);
    help->adjustSize();
    // Over the caption's trailing edge, 22 points right and 1.3 down.
    help->move(int(std::round(title->x() + title->width() - help->width() + 22)),
               int(std::round(title->y() + (title->height() - help->height()) / 2.0 + 1.3)));
    workspaceSwitchItem(help, "source-help", WorkspaceSwitchInk::steady);
    help_ = help;
  }
  column->addWidget(caption);

  editor_ = new WorkspaceSourceTextView;
  editorBox_ = new EditorBox(editor_);
  workspaceSwitchItem(editorBox_, "source-editor", WorkspaceSwitchInk::content);
  column->addWidget(editorBox_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  copy_ = WorkspaceButtonStyle{false, true}.makeBody("Copy", [this] { copy(); }, nullptr, clock);
  workspaceSwitchItem(copy_, "source-copy", WorkspaceSwitchInk::steady);
  buttons->addWidget(copy_, 0, Qt::AlignVCenter);
  auto* applyButton = new ApplyButton([this] { return applySlide(); }, clock);
  connect(applyButton, &QAbstractButton::clicked, this, [this] { apply(); });
  apply_ = applyButton;
  // Room for the shifted title and the arrow beside it.
  apply_->setMinimumWidth(int(std::ceil(apply_->sizeHint().width() + 2 * arrowShift - 2 * 16 + arrowSize)));
  workspaceSwitchItem(apply_, "source-apply", WorkspaceSwitchInk::content);
  buttons->addWidget(apply_, 0, Qt::AlignVCenter);
  buttons->addStretch(1);
  column->addLayout(buttons);

  status_ = new StatusLine;
  status_->setFont(ZelvoraPalette::font(13.76));
  status_->setWordWrap(true);
  column->addWidget(status_);

  refresh();
}

double NativeChainSourceSection::applySlide() const { return slide_.value(clock_->mediaTime()); }

void NativeChainSourceSection::copy() {
  if (!source_.isAlive()) return;
  // Unapplied edits are dropped here, before the clipboard is tried, so they are gone whether or
  // not the clipboard takes the text.
  const std::string text = source_.refreshEditorText();
  QClipboard* clipboard = QGuiApplication::clipboard();
  bool accepted = false;
  if (clipboard != nullptr) {
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text));
    // The clipboard is read back because setText() reports no failure. If it holds something else,
    // the message says just that the text was refreshed, which is true either way.
    accepted = clipboard->text() == QString::fromStdString(text);
  }
  copyMessage_ = accepted ? QStringLiteral("Copied.") : QStringLiteral("Text refreshed.");
  statusNews_ = true;
  answering_ = true;
  refresh();
  answering_ = false;
}

void NativeChainSourceSection::apply() {
  // An earlier "Copied." would otherwise show again after an Apply that leaves the document's
  // message empty.
  copyMessage_.clear();
  statusNews_ = true;
  answering_ = true;
  if (callbacks_.onApply) {
    callbacks_.onApply();
  } else {
    source_.applyEditorText();
  }
  refresh();
  answering_ = false;
}

void NativeChainSourceSection::refresh() {
  if (!source_.isAlive()) return;
  editor_->apply({{[editorText = source_.editorText] { return QString::fromStdString(editorText()); },
                   [setEditorText = source_.setEditorText](const QString& text) { setEditorText(text.toStdString()); }},
                  [this] { apply(); },
                  [this](bool focused) {
                    editorFocused_ = focused;
                    editorBox_->setFocused(focused);
                  }});

  const bool unapplied = source_.hasUnappliedText();
  apply_->setEnabled(unapplied);
  const double target = unapplied ? 1 : 0;
  // The first state is taken at once, so a section opened over unapplied text starts with the
  // arrow in place; reduced motion skips the 0.22-second slide in the same way.
  if (!slideKnown_ || ZelvoraReducedMotion::enabled()) {
    slide_.jumpTo(target);
    slideKnown_ = true;
  } else {
    slide_.animateTo(target, clock_->mediaTime(), slideSeconds, ZelvoraReducedMotion::easeCurve());
    ticker_.run();
  }
  apply_->update();

  const std::string message = source_.message();
  // The document's message takes precedence; Copy's shows while the document has none.
  const QString shown = message.empty() ? copyMessage_ : QString::fromStdString(message);
  // This and the announce test below compare with what the label shows now, so both must come
  // before setVisible() and setText() change it.
  const bool news = !shown.isEmpty() && (status_->isHidden() || status_->text() != shown);
  // A new text is announced as the label takes it; the same text shown again (Copy twice, or after
  // it was hidden) is announced here.
  const bool again = std::exchange(statusNews_, false);
  // A second Copy in a row finds "Copied." already in the label: news is false, again is true, and
  // it is announced here. After a first Copy the label still has other text, so this stays false.
  const bool announce = !shown.isEmpty() && (news || again) && status_->text() == shown;
  status_->setVisible(!shown.isEmpty());
  // A message quoting a token of the text may quote characters no font draws.
  if (const QFont font = ZelvoraUndrawableScripts::fontFor(status_->font(), shown); font != status_->font()) status_->setFont(font);
  status_->setText(shown);
  if (announce) ZelvoraStatusElement::announce(*status_);
  ZelvoraAppearanceRoles::set(*status_, QPalette::WindowText, source_.hasError() ? ZelvoraPalette::accent() : ZelvoraPalette::success());
  // The owner is called last, with the line already updated, and for news only: a repeated
  // "Copied." does not call it.
  if (news && callbacks_.onStatusShown) callbacks_.onStatusShown(answering_);
}

// Defined here because the header only declares EditorBox; the conversion to QWidget needs the
// complete class.
QWidget* NativeChainSourceSection::editorBox() const { return editorBox_; }

QColor NativeChainSourceSection::editorOutline() const { return editorBox_->outline(); }

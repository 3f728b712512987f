/*
 * Builds the export sheet from Qt widgets and keeps it in step with the shared controller. What
 * the user does goes to the controller's setters, and refresh() copies the published values back
 * into the widgets, so the widgets hold no choice of their own. The first showing, and later a
 * switch between light and dark, asks the controller for a new preparation. Hover and focus events
 * seen by the event filter decide whether the TikZ preamble popover is up. An export runs as a
 * task that does not depend on the sheet: it reports success first and closes the sheet second.
 */
#include "Library/WorkspaceExportView.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

#include "Kit/ZelvoraSelectField.hpp"
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "Kit/ZelvoraAccessibleComboBox.hpp"
#include "Kit/ZelvoraCheckBoxOutline.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"
#include "Library/WorkspaceExportSwatchColor.hpp"
#include "View/CanvasSceneView.hpp"

using Format = WorkspaceExportController::Format;

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// An icon of the workspace set in a frame of its own, centred in a larger one.
QWidget* framedIcon(const QString& name, QSizeF icon, QSizeF frame, const ZelvoraAppearanceColor& color, QWidget** iconOut = nullptr) {
  auto* holder = new QWidget;
  holder->setFixedSize(frame.toSize());
  auto* glyph = new ZelvoraWorkspaceAssetIcon(name, holder);
  glyph->setFixedSize(icon.toSize());
  // The offset is rounded to whole pixels: a 15-point glyph in a 34-point frame leaves 9.5 on each
  // side and is placed at 10.
  glyph->move(QPoint(int(std::round((frame.width() - icon.width()) / 2)), int(std::round((frame.height() - icon.height()) / 2))));
  zelvoraSetInk(glyph, color);
  // The caller gets the glyph and not its holder, since that is the widget to turn when an icon
  // has to rotate, as the "Advanced" chevron does.
  if (iconOut != nullptr) *iconOut = glyph;
  return holder;
}

QLabel* textLabel(const QString& text, const QFont& font) {
  auto* label = new QLabel(text);
  label->setFont(font);
  return label;
}

// The unkept export task: the sheet may be gone when the export answers, its callbacks still run.
QCoro::Task<void> finishExport(QCoro::Task<bool> exporting, std::function<void()> onComplete, std::function<void()> onClose) {
  // The task and both callbacks are taken by value, so they live in the coroutine's own frame
  // across this wait.
  const bool exported = co_await std::move(exporting);
  // A cancelled, refused or failed export leaves the sheet open, with the controller's message to
  // read.
  if (!exported) co_return;
  if (onComplete) onComplete();
  if (onClose) onClose();
}

// The colour field: plain bold text over a 1-point underline, its own prompt while empty.
class ColorTextField : public QLineEdit {
 public:
  ColorTextField() {
    setFrame(false);
    setFont(ZelvoraPalette::font(17.28, QFont::Bold));
    // The right margin keeps typed text out from under the clear button, which lies over the end
    // of the field; the prompt below stops 18 points short for the same reason.
    setTextMargins(0, 0, 18, 0);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
    setAutoFillBackground(false);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLineEdit::paintEvent(event);
    // The prompt is painted by hand because QLineEdit draws its placeholder in the field's own
    // font, and this one is smaller and lighter than the typed text.
    if (!text().isEmpty()) return;
    QPainter painter(this);
    painter.setFont(ZelvoraPalette::font(14.4, QFont::Medium));
    painter.setPen(ZelvoraPalette::muted().resolve(this));
    painter.drawText(rect().adjusted(2, 0, -18, 0), Qt::AlignLeft | Qt::AlignVCenter, "Type any color, or #hex");
  }
};

// The swatch: a circle of the resolved colour, clear when there is none, in a strong outline.
class ColorSwatch : public QWidget {
 public:
  ColorSwatch() { setFixedSize(18, 16); }
  void setColor(QColor color) {
    // Every refresh of the sheet sets the colour again, so an equal one is dropped before it costs
    // a repaint.
    if (color == color_) return;
    color_ = color;
    update();
  }
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(1, 0, 16, 16);
    painter.setBrush(color_);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(circle);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ZelvoraPalette::strongBorder().resolve(this), 1));
    painter.drawEllipse(circle);
  }

 private:
  QColor color_ = Qt::transparent;
};

}  // namespace

// One line of the colour section: a caption, the text field with its clear button, and the swatch.
// Edits by the user leave through edit_, and present() brings back what the controller made of
// them. The underline and the clear button belong to field_, the plain widget around the text
// field, and are drawn and placed through its events.
class WorkspaceExportView::ColorRow : public QWidget {
 public:
  ColorRow(const QString& label, const QString& accessibility, const WorkspaceExportButtonStyle& plain,
           std::function<void(const QString&)> edit)
      : edit_(std::move(edit)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* caption = textLabel(label, ZelvoraPalette::font(17.28));
    caption->setFixedWidth(126);
    row->addWidget(caption);

    field_ = new QWidget;
    field_->setMinimumHeight(24);
    auto* fieldLayout = new QHBoxLayout(field_);
    // The bottom margin of 1 keeps the text field off the row of pixels where the event filter
    // draws the underline.
    fieldLayout->setContentsMargins(0, 0, 0, 1);
    text_ = new ColorTextField;
    text_->setAccessibleName(accessibility);
    fieldLayout->addWidget(text_);
    // textEdited is sent for the user's edits and not for setText(), so the text written by
    // present() does not come back to the controller as a new edit.
    QObject::connect(text_, &QLineEdit::textEdited, [this](const QString& text) { edit_(text); });
    field_->installEventFilter(this);
    row->addWidget(field_, 1);

    clear_ = plain.make({"", framedIcon("cross2", {14, 14}, {16, 20}, ZelvoraPalette::accent()), [this] {
                           // setText() sends no textEdited, so the controller has to be told of
                           // the empty text by the call that follows.
                           text_->setText(QString());
                           edit_(QString());
                         }});
    // The button is in no layout, because it overlaps the text field; placeClear() gives it its
    // geometry.
    clear_->setParent(field_);
    clear_->setAccessibleName("Clear " + accessibility.toLower());
    clear_->hide();

    swatch_ = new ColorSwatch;
    swatch_->setAccessibleName(QString());
    row->addWidget(swatch_);
  }

  void present(const std::string& text, bool valid, const std::optional<std::string>& resolved) {
    const QString shown = qt(text);
    // setText() moves the cursor to the end and clears the undo history, so it is called only when
    // the controller's text differs, as after a cut to 32 characters. The cursor then returns to
    // its place, limited to the new length: after a 33rd letter typed at the end it goes from 33
    // to 32.
    if (text_->text() != shown) {
      const int cursor = text_->cursorPosition();
      text_->setText(shown);
      text_->setCursorPosition(std::min(cursor, int(shown.size())));
    }
    // A text of spaces alone counts as empty here, and the button stays hidden.
    clear_->setVisible(!shown.trimmed().isEmpty());
    placeClear();
    static_cast<ColorSwatch*>(swatch_)->setColor(workspaceExportSwatchColor(valid, resolved));
  }

  QWidget* field() const { return text_; }
  QAbstractButton* clear() const { return clear_; }
  QWidget* swatch() const { return swatch_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field_ && event->type() == QEvent::Resize) placeClear();
    // The underline is painted while field_ handles its own paint event. Returning false lets that
    // event go on, and a plain QWidget draws nothing over the line.
    if (watched == field_ && event->type() == QEvent::Paint) {
      QPainter painter(field_);
      painter.fillRect(QRectF(0, field_->height() - 1, field_->width(), 1), ZelvoraPalette::strongBorder().resolve(field_));
    }
    return false;
  }

 private:
  void placeClear() {
    const QSize size = clear_->sizeHint();
    clear_->setGeometry(field_->width() - size.width(), (field_->height() - size.height()) / 2, size.width(), size.height());
    clear_->raise();
  }

  std::function<void(const QString&)> edit_;
  QWidget* field_;
  QLineEdit* text_;
  QAbstractButton* clear_;
  QWidget* swatch_;
};

// The 16:7 preview box: the surface, the drawing fitted to its own proportions inside 6 points of
// padding, and a 1-point outline.
class WorkspaceExportView::PreviewBox : public QWidget {
 public:
  PreviewBox() {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName("Export preview");
    view_ = new CanvasSceneView(this);
    view_->hide();
  }

  CanvasSceneView* view() const { return view_; }
  void setRatio(double ratio) {
    ratio_ = ratio;
    place();
  }
  // Applies a scene's JSON text; a text that does not decode, or a scene the view refuses, leaves
  // the view as it was.
  void apply(const std::optional<std::string>& scene) {
    // Without a scene the view is hidden but keeps its last content; with one it is shown even if
    // the text is then refused.
    view_->setVisible(scene.has_value());
    if (!scene) return;
    try {
      view_->updateSceneData(*scene, false);
    } catch (...) {
    }
    place();
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return int(std::round(width / previewBoxRatio)); }
  // The 48 are the sheet's left and right margins of 24 each, so the hint is the width the box
  // gets in the sheet's column.
  QSize sizeHint() const override { return {int(sheetWidth - 48), heightForWidth(int(sheetWidth - 48))}; }

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ZelvoraPalette::surface().resolve(this));
  }

 private:
  void place() {
    const QRectF space = QRectF(rect()).adjusted(6, 6, -6, -6);
    // A ratio that is zero, negative, infinite or not a number cannot be fitted, so the view
    // simply takes the padded space, as it does when no space is left.
    if (!(ratio_ > 0) || !std::isfinite(ratio_) || space.isEmpty()) {
      view_->setGeometry(space.toRect());
      return;
    }
    // The full width is tried first and the full height taken if that is too tall. In a space of
    // 600 by 250, a ratio of 3 gives 600 by 200, while a ratio of 2 would need a height of 300 and
    // becomes 500 by 250.
    QSizeF fitted(space.width(), space.width() / ratio_);
    if (fitted.height() > space.height()) fitted = QSizeF(space.height() * ratio_, space.height());
    const QRectF frame(space.center().x() - fitted.width() / 2, space.center().y() - fitted.height() / 2, fitted.width(),
                       fitted.height());
    view_->setViewFrame(frame);
  }

  CanvasSceneView* view_;
  double ratio_ = 1;
};

namespace {

// The outline of the preview box, drawn above the drawing.
class PreviewOutline : public QWidget {
 public:
  explicit PreviewOutline(QWidget* box) : QWidget(box) {
    // The outline covers the whole box, so without this it would take the mouse events meant for
    // the drawing below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // No layout manages the outline, so it follows the box's size through its resize events.
    box->installEventFilter(this);
    setGeometry(box->rect());
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      setGeometry(parentWidget()->rect());
      raise();
    }
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
    // The inset of half a point puts the 1-point line wholly inside the widget, where its outer
    // half would otherwise be cut off.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
};

}  // namespace

// The TikZ preamble, in Menlo 12 on a bordered surface hanging from the info button by its arrow.
// The text can be selected and copied; the arrow fills the gap to the button, so the pointer
// passes from the button into the popover without leaving both.
class WorkspaceExportView::Popover : public QWidget {
 public:
  static constexpr int arrowHeight = 6;

  explicit Popover(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // The extra space at the top is the strip the arrow is painted in, above the body.
    layout->setContentsMargins(14, 14 + arrowHeight, 14, 14);
    text_ = new QLabel;
    text_->setFont(ZelvoraPalette::monoFont(12));
    text_->setWordWrap(true);
    // This leaves 392 points for the text, so that with both side margins of 14 the popover is at
    // most 420 wide.
    text_->setMaximumWidth(420 - 28);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(text_);
  }
  void setText(const QString& text) {
    text_->setText(text);
    // The popover is in no layout of the sheet, so it has to take its new size itself.
    adjustSize();
  }
  QString text() const { return text_->text(); }
  QLabel* label() const { return text_; }
  // Where the arrow's tip points, in the popover's points from its left.
  void setArrowX(double x) {
    arrowX_ = x;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, arrowHeight + 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(body, 8, 8);
    // The arrow's base must stay clear of the rounded corners: with a radius of 8 and a half base
    // of 6, the tip is never left of 14.5.
    const double tip = std::clamp(arrowX_, body.left() + 8 + arrowHeight, body.right() - 8 - arrowHeight);
    QPainterPath arrow;
    // The base lies 1 point inside the body so that the two shapes overlap and unite into one
    // outline, with no line between arrow and body.
    arrow.moveTo(tip - arrowHeight, body.top() + 1);
    arrow.lineTo(tip, 0.5);
    arrow.lineTo(tip + arrowHeight, body.top() + 1);
    arrow.closeSubpath();
    outline = outline.united(arrow);
    painter.fillPath(outline, ZelvoraPalette::surface().resolve(this));
    painter.setPen(QPen(ZelvoraPalette::border().resolve(this), 1));
    painter.drawPath(outline);
  }

 private:
  QLabel* text_;
  double arrowX_ = 0;
};

// Supplies the standard button styles and leaves all the building to the constructor below.
WorkspaceExportView::WorkspaceExportView(std::shared_ptr<WorkspaceExportController> controller, std::function<void()> onClose,
                                         std::function<void()> onComplete, ExportActionHost exportActionHost, QWidget* parent)
    : WorkspaceExportView(std::move(controller), std::move(onClose), std::move(onComplete), WorkspaceExportButtonStyle::plain(),
                          WorkspaceExportButtonStyle::workspace(true), std::move(exportActionHost), parent) {}

WorkspaceExportView::WorkspaceExportView(std::shared_ptr<WorkspaceExportController> controller, std::function<void()> onClose,
                                         std::function<void()> onComplete, WorkspaceExportButtonStyle plainButtonStyle,
                                         WorkspaceExportButtonStyle primaryButtonStyle, ExportActionHost exportActionHost,
                                         QWidget* parent)
    : QWidget(parent),
      controller_(std::move(controller)),
      onClose_(std::move(onClose)),
      onComplete_(std::move(onComplete)),
      plainStyle_(std::move(plainButtonStyle)),
      primaryStyle_(std::move(primaryButtonStyle)),
      exportActionHost_(std::move(exportActionHost)) {
  setFixedWidth(int(sheetWidth));
  setFont(ZelvoraPalette::font(16));
  zelvoraSetInk(this, ZelvoraPalette::ink());
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(24, 24, 24, 24);
  stack->setSpacing(12);
  // The layout holds the sheet at its size hint, so the sheet grows and shrinks as the colour
  // section and the message come and go.
  stack->setSizeConstraint(QLayout::SetFixedSize);
  stack->addWidget(makeHeader());

  previewBox_ = new PreviewBox;
  preview_ = previewBox_->view();
  // The box owns the outline as its child. It is created after the scene view and is therefore
  // stacked above it.
  new PreviewOutline(previewBox_);
  stack->addWidget(previewBox_);

  auto* options = new QVBoxLayout;
  options->setSpacing(10);
  options->addWidget(makeFormatSection());
  options->addWidget(new ZelvoraWorkspaceSectionLabel("Options"));
  metadataToggle_ = new QCheckBox("Include metadata");
  zelvoraCheckBoxOutline(*metadataToggle_);
  QObject::connect(metadataToggle_, &QCheckBox::clicked, [this](bool on) { controller_->setIncludeMetadata(on); });
  options->addWidget(metadataToggle_);
  options->addWidget(makeAdvancedButton());
  options->addWidget(makeColorSection());
  message_ = new QLabel;
  message_->setFont(ZelvoraPalette::font(13.76));
  message_->setWordWrap(true);
  message_->hide();
  options->addWidget(message_);
  exportSlot_ = new QVBoxLayout;
  exportSlot_->setContentsMargins(0, 0, 0, 0);
  options->addLayout(exportSlot_);
  stack->addLayout(options);

  // A child of the sheet outside its layout, so the popover can lie over the other rows without
  // moving them.
  popover_ = new Popover(this);
  popover_->hide();
  popover_->installEventFilter(this);
  // The label is watched as well, since the keyboard focus lands in its text and not on the
  // popover around it.
  popover_->label()->installEventFilter(this);

  willChange_ = controller_->objectWillChange().add([this] { redraw_.schedule(); });
  // This first refresh also creates the export button, through rebuildExportAction(); until then
  // exportSlot_ is empty.
  refresh();
}

WorkspaceExportView::~WorkspaceExportView() {
  // The controller is shared and may outlive the sheet, and the subscription captures the sheet,
  // so it is dropped before anything is torn down.
  willChange_ = {};
  if (popover_ != nullptr) {
    // A popover on its way out is no longer one to follow.
    popover_->removeEventFilter(this);
    popover_->label()->removeEventFilter(this);
  }
  // Deleted here while the sheet's members still exist; left to QWidget's destructor, the popover
  // would go after them.
  delete popover_;
}

QWidget* WorkspaceExportView::makeHeader() {
  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  QFont titleFont = ZelvoraPalette::font(20.8, QFont::Bold);
  titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.52);
  row->addWidget(textLabel("Export", titleFont), 0, Qt::AlignTop);
  row->addStretch(1);
  closeButton_ = plainStyle_.make({"", framedIcon("cross", {15, 15}, {34, 34}, ZelvoraPalette::muted()), [this] {
                                     if (onClose_) onClose_();
                                   }});
  closeButton_->setAccessibleName("Close export options");
  row->addWidget(closeButton_, 0, Qt::AlignTop);
  return header;
}

QWidget* WorkspaceExportView::makeFormatSection() {
  auto* section = new QWidget;
  auto* column = new QVBoxLayout(section);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(5);
  auto* labelRow = new QHBoxLayout;
  labelRow->setSpacing(8);
  labelRow->addWidget(new ZelvoraWorkspaceSectionLabel("Export format"), 0, Qt::AlignVCenter);
  // The button has no action of its own: hovering over it or focusing it opens the popover,
  // through the event filter.
  preambleButton_ = plainStyle_.make({"", framedIcon("info", {18, 18}, {18, 18}, ZelvoraPalette::nsSecondaryInk()), {}});
  preambleButton_->setAccessibleName("TikZ preamble requirements");
  preambleButton_->installEventFilter(this);
  labelRow->addWidget(preambleButton_, 0, Qt::AlignVCenter);
  labelRow->addStretch(1);
  column->addLayout(labelRow);

  ZelvoraAccessibleComboBox::install();
  formatMenu_ = new ZelvoraSelectField;
  formatMenu_->setAccessibleName("Export format");
  formatMenu_->setMinimumHeight(34);
  formatMenu_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Each entry carries its format's number as data, so reading and selecting an entry do not
  // depend on its position in the menu.
  for (Format format : WorkspaceExportController::allFormats)
    formatMenu_->addItem(qt(std::string(WorkspaceExportController::title(format))), int(format));
  // activated is sent for a choice by the user and not for setCurrentIndex(), so refresh() can
  // select an entry without setting the format again.
  QObject::connect(formatMenu_, &QComboBox::activated,
                   [this](int index) { controller_->setFormat(Format(formatMenu_->itemData(index).toInt())); });
  column->addWidget(formatMenu_);
  return section;
}

QWidget* WorkspaceExportView::makeAdvancedButton() {
  auto* label = new QWidget;
  label->setMinimumHeight(34);
  auto* row = new QHBoxLayout(label);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(textLabel("Advanced", ZelvoraPalette::font(16, QFont::Bold)));
  row->addStretch(1);
  QWidget* icon = nullptr;
  row->addWidget(framedIcon("chevron2", {12, 8}, {12, 8}, ZelvoraPalette::ink(), &icon));
  // The cast holds because framedIcon() hands out the ZelvoraWorkspaceAssetIcon it created.
  chevron_ = static_cast<ZelvoraWorkspaceAssetIcon*>(icon);
  advancedButton_ = plainStyle_.make({"Advanced", label, [this] { controller_->setAdvanced(!*controller_->advanced()); }});
  advancedButton_->setAccessibleName("Advanced");
  advancedButton_->installEventFilter(this);
  return advancedButton_;
}

QWidget* WorkspaceExportView::makeColorSection() {
  colorSection_ = new QWidget;
  auto* column = new QVBoxLayout(colorSection_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  graphRow_ = new ColorRow("Graph color:", "Graph color", plainStyle_,
                           [this](const QString& text) { controller_->setGraphColorText(text.toStdString()); });
  backgroundRow_ = new ColorRow("Background:", "Background color", plainStyle_,
                                [this](const QString& text) { controller_->setBackgroundColorText(text.toStdString()); });
  column->addWidget(graphRow_);
  column->addWidget(backgroundRow_);
  transparentToggle_ = new QCheckBox("Transparent background");
  zelvoraCheckBoxOutline(*transparentToggle_);
  // Installed once and owned by the check box; refresh() casts graphicsEffect() back to this type
  // to dim the box for JPEG, so another kind of effect here would break it.
  transparentToggle_->setGraphicsEffect(new QGraphicsOpacityEffect);
  QObject::connect(transparentToggle_, &QCheckBox::clicked, [this](bool on) { controller_->setTransparent(on); });
  column->addWidget(transparentToggle_);
  colorSection_->hide();
  return colorSection_;
}

QWidget* WorkspaceExportView::preamblePopover() const { return popover_; }
QWidget* WorkspaceExportView::previewBox() const { return previewBox_; }

// In these three accessors row 0 is the graph colour and any other number the background.
QWidget* WorkspaceExportView::colorField(int row) const { return (row == 0 ? graphRow_ : backgroundRow_)->field(); }
QAbstractButton* WorkspaceExportView::clearButton(int row) const { return (row == 0 ? graphRow_ : backgroundRow_)->clear(); }
QWidget* WorkspaceExportView::swatch(int row) const { return (row == 0 ? graphRow_ : backgroundRow_)->swatch(); }

// Puts the right export button in its slot. It is rebuilt only when the format changes to or from
// TikZ, so a button that has the focus survives other refreshes.
void WorkspaceExportView::rebuildExportAction(bool tikz) {
  if (exportIsCopy_ == tikz) return;
  exportIsCopy_ = tikz;
  // Only the hosted widget is deleted, so an exportActionHost_ must return the button itself or a
  // widget that owns it.
  delete exportHosted_;
  exportButton_ = primaryStyle_.make({tikz ? "Copy to clipboard" : "Export", nullptr, [this] { startExport(); }});
  exportHosted_ = exportActionHost_ ? exportActionHost_(exportButton_) : exportButton_;
  exportSlot_->addWidget(exportHosted_);
}

void WorkspaceExportView::startExport() {
  // Noted before the export starts, because a button that gets disabled loses the focus. refresh()
  // gives it back once isExporting is false.
  exportRegainsFocus_ = exportButton_->hasFocus();
  // A finished export closes the sheet: only a sheet that stays open takes the keyboard back.
  const QPointer<WorkspaceExportView> self(this);
  // The callback is copied and the sheet held weakly, so it can run after the sheet is gone.
  const auto onComplete = [self, complete = onComplete_] {
    if (self) self->exportRegainsFocus_ = false;
    if (complete) complete();
  };
  finishExport(controller_->runExport(), onComplete, onClose_);
}

void WorkspaceExportView::refreshNow() { redraw_.runNow(); }

// Copies the controller's whole state into the widgets and can be run at any time. It sends
// nothing back, because the widgets' connections answer to the user's actions and not to these
// calls.
void WorkspaceExportView::refresh() {
  const WorkspaceExportController& c = *controller_;
  const Format format = *c.format();
  {
    const QSignalBlocker blocker(formatMenu_);
    formatMenu_->setCurrentIndex(formatMenu_->findData(int(format)));
  }
  preambleButton_->setVisible(format == Format::tikz);
  metadataToggle_->setChecked(*c.includeMetadata());
  metadataToggle_->setEnabled(format == Format::svg);

  const bool advanced = *c.advanced();
  chevron_->setRotation(advanced ? 0 : -90);
  advancedButton_->setAccessibleDescription(advanced ? "Expanded" : "Collapsed");
  colorSection_->setVisible(advanced);
  const auto& preparation = *c.preparation();
  // Without a preparation there is no resolved colour and the swatch stays clear. The argument is
  // evaluated before this test, which is why the callers check the preparation too.
  const auto resolved = [&](const std::string& color) -> std::optional<std::string> {
    if (!preparation) return std::nullopt;
    return color;
  };
  graphRow_->present(*c.graphColorText(), preparation && preparation->colors.validGraph,
                  resolved(preparation ? preparation->colors.graphColor : std::string()));
  backgroundRow_->present(*c.backgroundColorText(), preparation && preparation->colors.validBackground,
                       resolved(preparation ? preparation->colors.backgroundColor : std::string()));
  transparentToggle_->setChecked(*c.transparent());
  transparentToggle_->setEnabled(format != Format::jpeg);
  static_cast<QGraphicsOpacityEffect*>(transparentToggle_->graphicsEffect())->setOpacity(format == Format::jpeg ? 0.45 : 1);

  const std::string& message = *c.message();
  message_->setVisible(!message.empty());
  message_->setText(qt(message));
  zelvoraSetInk(message_, *c.messageIsError() ? ZelvoraPalette::accent() : ZelvoraPalette::success());

  rebuildExportAction(format == Format::tikz);
  // Comes after rebuildExportAction(), which may have replaced the button, and before the focus is
  // returned, since a disabled widget cannot take it.
  exportButton_->setEnabled(c.canExport());
  if (exportRegainsFocus_ && !*c.isExporting()) {
    exportRegainsFocus_ = false;
    exportButton_->setFocus(Qt::OtherFocusReason);
  }

  previewBox_->setRatio(*c.previewAspectRatio());
  // The scene is decoded again only when its text has changed. The text is recorded even if the
  // view refuses it, so a bad scene is not retried on each refresh.
  if (*c.previewSceneData() != shownScene_) {
    shownScene_ = *c.previewSceneData();
    previewBox_->apply(shownScene_);
  }
  popover_->setText(qt(*c.preamble()));
  // A new text can change the popover's size, and with it how far left it must move.
  if (showsPreamble_) placePopover();
  update();
}

// Shows or hides the popover at once, whatever holds it. On hiding, the button's holds stay set,
// as the button remains visible and will report its own leave and focus loss.
void WorkspaceExportView::setShowsPreamble(bool shows) {
  showsPreamble_ = shows;
  // What held a popover that goes is over: a hidden popover hears no leave or focus loss.
  if (!shows) preambleHolds_ &= ~(popoverHovered | popoverFocused);
  if (popover_ == nullptr) return;
  if (shows) placePopover();
  popover_->setVisible(shows);
}

// Each reason to keep the popover up is one bit of preambleHolds_. When the pointer goes from the
// button to the popover, the leave clears buttonHovered and the enter sets popoverHovered before
// the delayed check runs, so the popover stays.
void WorkspaceExportView::holdPreamble(int hold, bool held) {
  preambleHolds_ = held ? preambleHolds_ | hold : preambleHolds_ & ~hold;
  if (held) {
    if (!showsPreamble_) setShowsPreamble(true);
    return;
  }
  // Let go on the next turn, once the pointer or the focus has arrived where it went: from the
  // button into the popover (or back) it is held all along.
  QTimer::singleShot(0, this, [this] {
    // The holds are read when the timer fires, not when it was set, so of several pending checks
    // the first to find none left hides the popover and the rest do nothing.
    if (preambleHolds_ == 0 && showsPreamble_) setShowsPreamble(false);
  });
}

void WorkspaceExportView::placePopover() {
  if (popover_ == nullptr) return;
  popover_->adjustSize();
  // Hanging from the button's bottom edge, its text in line with the button, moved left as far as
  // it takes to stay inside the sheet.
  const QPoint below = preambleButton_->mapTo(this, QPoint(0, preambleButton_->height()));
  // In a sheet 500 wide, a 420-wide popover for a button at 130 would start at 116 but is moved to
  // 80; with a button 18 wide the arrow then points at 59. The inner max keeps the upper limit
  // from falling below 0 when the popover is wider than the sheet.
  const int left = std::clamp(below.x() - 14, 0, std::max(0, width() - popover_->width()));
  popover_->move(left, below.y());
  popover_->setArrowX(below.x() + preambleButton_->width() / 2.0 - left);
  popover_->raise();
}

void WorkspaceExportView::exit() {
  setShowsPreamble(false);
  // The owner may destroy the sheet in this call, so it comes last.
  if (onClose_) onClose_();
}

void WorkspaceExportView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ZelvoraPalette::surface().resolve(this));
  // The hairline under "Advanced".
  const QRect advanced = advancedButton_->geometry().translated(advancedButton_->parentWidget()->mapTo(this, QPoint()));
  // QRect::bottom() is the last row inside the rectangle: for a button at 200 with a height of 34
  // the line lies on row 233.
  painter.fillRect(QRectF(advanced.left(), advanced.bottom(), advanced.width(), 1), ZelvoraPalette::border().resolve(this));
}

void WorkspaceExportView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // The popover up is what Escape closes first; once it is down, the sheet.
    if (showsPreamble_) {
      // Returning without the base call leaves the event accepted, so the same Escape does not
      // travel on to a parent widget.
      setShowsPreamble(false);
      return;
    }
    exit();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WorkspaceExportView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later showings keep the existing preparation; only the first one starts it.
  if (appeared_) return;
  appeared_ = true;
  // Recorded before preparing, as the appearance that changeEvent() compares with. Until then
  // dark_ is empty and palette changes are ignored.
  dark_ = zelvoraIsDarkAppearance(this);
  controller_->prepare();
}

void WorkspaceExportView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::PaletteChange || !dark_) return;
  const bool dark = zelvoraIsDarkAppearance(this);
  // Palettes change for other reasons too, and only a switch between light and dark is worth a new
  // preparation.
  if (dark == *dark_) return;
  dark_ = dark;
  controller_->prepare();
}

// Watches the info button, the popover with its label, and the "Advanced" button. It returns false
// throughout, so the widgets still handle their events themselves.
bool WorkspaceExportView::eventFilter(QObject* watched, QEvent* event) {
  // The popover is presented while the pointer is over the button or the popover, or the keyboard
  // focus is on the button or in the popover's text.
  const bool onButton = watched == preambleButton_;
  const bool onPopover = popover_ != nullptr && (watched == popover_ || watched == popover_->label());
  if (onButton || onPopover) {
    const int hovered = onButton ? buttonHovered : popoverHovered;
    const int focused = onButton ? buttonFocused : popoverFocused;
    switch (event->type()) {
      case QEvent::Enter:
        // Hover is taken from the popover and not from its label: moving onto a child sends the
        // parent no leave, so the label's events would add nothing.
        if (onButton || watched == popover_) holdPreamble(hovered, true);
        break;
      case QEvent::Leave:
        if (onButton || watched == popover_) holdPreamble(hovered, false);
        break;
      case QEvent::FocusIn:
        if (onButton || watched != popover_) holdPreamble(focused, true);
        break;
      case QEvent::FocusOut:
        if (onButton || watched != popover_) holdPreamble(focused, false);
        break;
      default: break;
    }
  }
  // The sheet itself paints the hairline under this button, so it must repaint when the layout
  // moves the button.
  if (watched == advancedButton_ && event->type() == QEvent::Move) update();
  return false;
}

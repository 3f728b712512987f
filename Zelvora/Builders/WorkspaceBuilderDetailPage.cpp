/*
 * Stacks a form, an error line, a button and an optional summary inside a scroll area, and keeps
 * the controls in step with the caller's data. The constructor makes the empty form, the row
 * methods return blocks for the caller to place in it, and finish adds what goes below them. Each
 * slider or typeset field is stored under its parameter key with the closure that makes its
 * fields, so update can call the closure again and push fresh values. The controls are held as
 * plain pointers into the widget tree, usable only while the guarded root is alive.
 */
#include "Builders/WorkspaceBuilderDetailPage.hpp"

#include "ChainPanels/ZelvoraBuilderMathFont.hpp"
#include "ChainPanels/ZelvoraBuilderParameterLabel.hpp"
#include "Controls/WorkspaceButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceToolPanel.hpp"
#include "Learning/LearningLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Plain text format shows characters such as angle brackets as they are instead of reading them as
// markup. The ink is resolved through the reader because the new label has no parent yet.
QLabel* paragraph(double size, const ZelvoraAppearanceColor& colour, const QWidget* reader) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(ZelvoraPalette::font(size));
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, colour.resolve(zelvoraIsDarkAppearance(reader)));
  label->setPalette(colours);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// "Rows" with the variable "m" gives "Rows (m)". Both places are filled by one arg call, so a "%2"
// inside the title would not be replaced by the variable.
QString titled(const QString& title, const std::optional<QString>& variable) {
  return variable ? QStringLiteral("%1 (%2)").arg(title, *variable) : title;
}

}  // namespace

WorkspaceBuilderDetailPage::WorkspaceBuilderDetailPage(const QWidget* reader) : reader_(reader) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setFont(ZelvoraPalette::font(16));
  stack_ = new QVBoxLayout(content);
  // The sheet's bottom padding lies inside the scrolling: a page a few points taller than its
  // place (the stand-in fonts' lines are taller) scrolls into the padding instead of cutting its
  // summary's last line at the sheet's edge.
  stack_->setContentsMargins(5, 0, 5, int(ZelvoraWorkspaceToolPanelMetrics::padding));
  stack_->setSpacing(16);
  form_ = new QVBoxLayout;
  form_->setSpacing(14);
  // This stretch and the equal one finish adds after the button share the spare height, which
  // centres the rows between them.
  form_->addStretch(1);
  // The form takes all the height left over, which pushes the summary to the bottom of a short
  // page.
  stack_->addLayout(form_, 1);
  scroll->setWidget(content);
  // setWidget turns background filling on for the widget it is given, so it has to be turned off
  // after that call, not before.
  content->setAutoFillBackground(false);
  root_ = scroll;
}

// Call it once, after the rows are in the form: a row added later would land below the closing
// stretch. The error line stays blank until update gives it a text, and an empty summary adds no
// label, so summaryLine stays null.
void WorkspaceBuilderDetailPage::finish(const QString& summary, std::function<void()> generate,
                                        std::shared_ptr<ZelvoraFrameClock> clock) {
  message_ = paragraph(13.76, ZelvoraPalette::accent(), reader_);
  form_->addWidget(message_);
  generate_ = WorkspaceButtonStyle{.primary = true, .typography = true}.makeBody(QStringLiteral("Generate"),
                                                                                 std::move(generate), nullptr,
                                                                                 std::move(clock));
  form_->addWidget(generate_, 0, Qt::AlignHCenter);
  form_->addStretch(1);
  if (!summary.isEmpty()) {
    auto* line = new LearningLabel(summary, ZelvoraPalette::font(13.12), ZelvoraPalette::muted());
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->setSpacedText(summary, 6.56);
    summary_ = line;
    stack_->addWidget(summary_);
  }
}

QWidget* WorkspaceBuilderDetailPage::captionedColumn(QWidget* caption, Qt::Alignment alignment) {
  auto* block = new QWidget;
  auto* stack = new QVBoxLayout(block);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(7);
  stack->addWidget(caption, 0, alignment);
  return block;
}

// The cast is unchecked: the block must come from captionedColumn, which gives it a QVBoxLayout.
QVBoxLayout& WorkspaceBuilderDetailPage::column(QWidget& block) { return *static_cast<QVBoxLayout*>(block.layout()); }

QWidget* WorkspaceBuilderDetailPage::captioned(QWidget* caption, QWidget* slider, QWidget* input) {
  QWidget* block = captionedColumn(caption, Qt::AlignLeft);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  // The slider takes whatever width the input and the 16-point gap leave.
  row->addWidget(slider, 1);
  row->addWidget(input, 0, Qt::AlignVCenter);
  column(*block).addLayout(row);
  return block;
}

QWidget* WorkspaceBuilderDetailPage::dimensionRow(const QString& title, const std::optional<QString>& variable,
                                                  std::string key, SliderFields slider,
                                                  WorkspaceBuilderDimensionInput::Fields input) {
  input.title = titled(title, variable);
  auto* sliderView = new WorkspaceBuilderNumericSlider(slider());
  auto* inputView = new WorkspaceBuilderDimensionInput(std::move(input));
  // The key is copied here because the next line moves it. emplace keeps an existing entry, so
  // keys must be unique within a page, or the second row's controls would be left out of update.
  dimensions_.emplace(key, inputView);
  sliders_.emplace(std::move(key), SliderRow{sliderView, std::move(slider)});
  return captioned(new ZelvoraBuilderParameterLabel(title, variable, true, 16), sliderView, inputView);
}

QWidget* WorkspaceBuilderDetailPage::probabilityRow(const QString& title, const QString& variable, std::string key,
                                                    SliderFields slider, MathFields input) {
  // update replaces the whole set of fields with a newly made one, so the title is put on inside
  // the closure; set only once, it would be lost at the first update.
  MathFields fields = [input = std::move(input), title = titled(title, variable)] {
    WorkspaceBuilderMathInput::Fields made = input();
    made.title = title;
    return made;
  };
  auto* sliderView = new WorkspaceBuilderNumericSlider(slider());
  auto* inputView = new WorkspaceBuilderMathInput(fields());
  math_.emplace(key, MathRow{inputView, std::move(fields)});
  sliders_.emplace(std::move(key), SliderRow{sliderView, std::move(slider)});
  return captioned(new ZelvoraBuilderParameterLabel(title, variable, false, 13.76), sliderView, inputView);
}

void WorkspaceBuilderDetailPage::update(const std::optional<std::string>& message) {
  // Once the root is destroyed the stored control pointers dangle, so nothing below may run.
  if (!isOpen()) return;
  for (const auto& [key, row] : sliders_) row.slider->update(row.fields());
  for (const auto& [key, input] : dimensions_) input->update();
  for (const auto& [key, row] : math_) row.input->update(row.fields());
  for (const auto& updater : updaters_) updater();
  // The error line exists only after finish; before that, an update still reaches the rows.
  if (message_ == nullptr) return;
  message_->setText(message ? QString::fromStdString(*message) : QString());
  // A line is always reserved: an empty one is that tall, no taller than the font's own line.
  message_->setMinimumHeight(int(std::ceil(message ? 19.952 : 17.2)));
  // With a message the minimum is ceil(19.952) = 20 and the height may grow as the text wraps;
  // without one, minimum and maximum are both ceil(17.2) = 18.
  message_->setMaximumHeight(message ? QWIDGETSIZE_MAX : int(std::ceil(17.2)));
}

// Gives null for an unknown key. The map's transparent comparison lets the string_view be looked
// up without building a string.
WorkspaceBuilderNumericSlider* WorkspaceBuilderDetailPage::slider(std::string_view key) const {
  const auto found = sliders_.find(key);
  return found == sliders_.end() ? nullptr : found->second.slider;
}

WorkspaceBuilderDimensionInput* WorkspaceBuilderDetailPage::dimensionInput(std::string_view key) const {
  const auto found = dimensions_.find(key);
  return found == dimensions_.end() ? nullptr : found->second;
}

WorkspaceBuilderMathInput* WorkspaceBuilderDetailPage::mathInput(std::string_view key) const {
  const auto found = math_.find(key);
  return found == math_.end() ? nullptr : found->second.input;
}

QWidget* WorkspaceBuilderDetailPage::liveLabel() {
  auto* label = new QWidget;
  auto* row = new QHBoxLayout(label);
  row->setContentsMargins(0, 0, 0, 0);
  // With no layout spacing, the gaps between words come from the spaces inside the outer two
  // texts.
  row->setSpacing(0);
  row->addWidget(new QLabel(QStringLiteral("Add live ")));
  auto* p = new QLabel(QStringLiteral("p"));
  p->setFont(ZelvoraBuilderMathFont::mathItalic(16));
  row->addWidget(p);
  row->addWidget(new QLabel(QStringLiteral(" slider")));
  return label;
}

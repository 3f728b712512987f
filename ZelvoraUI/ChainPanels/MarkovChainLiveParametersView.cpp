/*
 * Shows one editable row per parameter and sends changes out through callbacks without applying
 * them to its own list. New values come in through setParameters, which reuses rows by name,
 * refreshes each with updateRow and then checks the header. Drafts, drags and focus are kept by
 * name as well, and the first two decide what updateRow may overwrite. A callback may lead
 * straight back into setParameters, so handlers settle their own state before calling out, and
 * discarded rows and sliders are deleted on a later turn.
 */
#include "ChainPanels/MarkovChainLiveParametersView.hpp"

#include "Kit/ZelvoraAppearanceRoles.hpp"
#include "ChainPanels/ChainPanelText.hpp"
#include "ChainPanels/ZelvoraBuilderMathFont.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceAssetIcon.hpp"
#include "Kit/ZelvoraWorkspacePlainButton.hpp"
#include "Kit/ZelvoraWorkspaceSectionLabel.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"

#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

// Parameter names pass through here to become the keys of the drafts, the drags and the rows, so
// every lookup must use the converted form.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// A filled 1-point rule in the border colour, as wide as the panel.
class Hairline : public QWidget {
 public:
  Hairline() {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ZelvoraPalette::border().resolve(this));
  }
};

}  // namespace

MarkovChainLiveParametersView::MarkovChainLiveParametersView(
    std::vector<Parameter> parameters, std::function<void(const QString&, const QString&)> onValue,
    std::function<void(const QString&)> onReset, std::function<void(bool)> onInteraction, bool initiallyExpanded,
    std::int64_t expandRequest, ZelvoraLiveParameterControls controls, Formula formula, Slider slider, QWidget* parent)
    : QWidget(parent),
      onValue_(std::move(onValue)),
      onReset_(std::move(onReset)),
      onInteraction_(std::move(onInteraction)),
      initiallyExpanded_(initiallyExpanded),
      expandRequest_(expandRequest),
      controls_(std::move(controls)),
      formula_(std::move(formula)),
      slider_(std::move(slider)) {
  outer_ = new QVBoxLayout(this);
  // The panel reaches 2 points into what follows it.
  outer_->setContentsMargins(0, 0, 0, -2);
  outer_->setSpacing(17);
  outer_->addWidget(new Hairline);
  auto* column = new QWidget;
  auto* columnLayout = new QVBoxLayout(column);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  columnLayout->setSpacing(0);
  header_ = new QWidget;
  // Installed here and left empty; rebuildHeader fills it through header_->layout().
  QBoxLayout* headerLayout = ChainPanelText::column(header_, 0);
  columnLayout->addWidget(header_);
  rows_ = new QWidget;
  rowsLayout_ = new QVBoxLayout(rows_);
  rowsLayout_->setContentsMargins(0, 7, 0, 7);
  rowsLayout_->setSpacing(9);
  columnLayout->addWidget(rows_);
  outer_->addWidget(column);
  (void)headerLayout;
  // Has to follow the creation of the header and the rows layout, since it fills both.
  setParameters(std::move(parameters));
  // The panel starts collapsed whatever initiallyExpanded says; the first showEvent applies that
  // choice.
  setExpanded(false);
}

// 0.3333 becomes "0.33". updateRow also compares values in this form, so the number of decimals
// decides which values count as equal there.
QString MarkovChainLiveParametersView::sliderText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return QString::fromLatin1(text);
}

std::optional<QString> MarkovChainLiveParametersView::randomGraphFormula(const std::vector<Parameter>& parameters) {
  for (const Parameter& parameter : parameters)
    if (parameter.presentation && parameter.presentation->kind == "random-graph")
      return "G(n = " + QString::number(parameter.presentation->nodeCount) + ", p)";
  return std::nullopt;
}

void MarkovChainLiveParametersView::rebuildHeader() {
  // The header shows the title and formula alone: new values (each refresh of the workspace sets
  // them) keep it.
  const std::optional<QString> graphFormula = randomGraphFormula(parameters_);
  // The outer test lets the first call through even when there is no formula, so the plain title
  // gets built once too.
  if (headerFormula_ && *headerFormula_ == graphFormula) return;
  headerFormula_ = graphFormula;
  QLayout* layout = header_->layout();
  // From here until both are assigned again below, headerButton_ and chevron_ are stale, so
  // setExpanded must not run in between.
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  auto* button = new ZelvoraWorkspacePlainButton;
  button->labelLayout().setSpacing(6);
  auto* titleGroup = new QWidget;
  // Lets a click on the title or the formula reach the button underneath.
  titleGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
  QBoxLayout* titleRow = ChainPanelText::row(titleGroup, 10);
  titleRow->addWidget(new ZelvoraWorkspaceSectionLabel(graphFormula ? "Random Graph" : "Live Parameters"), 0, Qt::AlignBottom);
  if (graphFormula) {
    QWidget* formula = formula_(*graphFormula, 14.4, ZelvoraMathForeground::secondary);
    formula->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(formula, 0, Qt::AlignBottom);
  }
  button->addLabel(titleGroup, Qt::AlignVCenter);
  button->labelLayout().addStretch(1);
  chevron_ = new ZelvoraWorkspaceAssetIcon("chevron2");
  chevron_->setFixedSize(12, 8);
  chevron_->setForeground(ZelvoraPalette::muted().light);
  button->addLabel(chevron_, Qt::AlignVCenter);
  QObject::connect(button, &QAbstractButton::clicked, this, [this] { setExpanded(!expanded_); });
  headerButton_ = button;
  layout->addWidget(ZelvoraLiveButtonStyle{controls_, false}(button));
  // Changes no state: it gives the new chevron and button the rotation and accessible name of the
  // present one.
  setExpanded(expanded_);
}

// Builds the row's widgets without a slider or a value; updateRow must follow to supply both. The
// handlers capture the parameter's name and look up the row or parameter when they run, because
// rows are copied from map to map and the parameter list is replaced as a whole.
MarkovChainLiveParametersView::Row MarkovChainLiveParametersView::makeRow(const Parameter& parameter) {
  const QString name = qt(parameter.name);
  Row row;
  row.view = new QWidget;
  QBoxLayout* layout = ChainPanelText::row(row.view, 9);

  QWidget* symbol = formula_(name, 16, ZelvoraMathForeground::primary);
  symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* symbolFrame = new QWidget;
  symbolFrame->setFixedWidth(18);
  QBoxLayout* symbolLayout = ChainPanelText::row(symbolFrame, 0);
  symbolLayout->addWidget(symbol, 0, Qt::AlignCenter);
  layout->addWidget(symbolFrame, 0, Qt::AlignVCenter);

  row.sliderHolder = new QWidget;
  row.sliderHolder->setFixedHeight(14);
  ChainPanelText::row(row.sliderHolder, 0);
  // The name sits on the holder, which outlives the sliders that updateRow swaps in and out.
  row.sliderHolder->setAccessibleName("Live value for parameter " + name);
  layout->addWidget(row.sliderHolder, 1, Qt::AlignVCenter);

  auto* fieldAndReset = new QWidget;
  QBoxLayout* trailing = ChainPanelText::row(fieldAndReset, 9);
  row.field = new QLineEdit;
  row.field->setFrame(false);
  row.field->setPlaceholderText(QString());
  row.field->setFont(ZelvoraBuilderMathFont::mainRegular(15.2));
  zelvoraSetInk(row.field, ZelvoraPalette::secondaryInk());
  ZelvoraAppearanceRoles::set(*row.field, QPalette::Text, ZelvoraPalette::secondaryInk());
  QPalette palette = row.field->palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  row.field->setPalette(palette);
  row.field->setAlignment(Qt::AlignRight);
  // Room for five and a quarter digits: a digit 8 points wide gives 42.
  row.field->setFixedWidth(int(std::lround(5.25 * ZelvoraBuilderMathFont::digitAdvance(15.2).width())));
  row.field->setAccessibleName("Editable live value for parameter " + name);
  // eventFilter turns this field's focus changes into setFocusedParameter calls.
  row.field->installEventFilter(this);
  // textEdited reports typing but not setText, so the texts that updateRow puts in do not become
  // drafts.
  QObject::connect(row.field, &QLineEdit::textEdited, this, [this, name](const QString& text) { drafts_[name] = text; });
  // The draft is committed first and is gone afterwards, so giving up the focus below finds
  // nothing left to commit and the value goes out once. The field is looked up afresh because the
  // commit may have led to a new list without this parameter.
  const auto submit = [this, name] {
    commitDraft(name);
    setFocusedParameter(std::nullopt);
    if (QLineEdit* edit = field(name); edit != nullptr && edit->hasFocus()) edit->clearFocus();
  };
  QObject::connect(row.field, &QLineEdit::returnPressed, this, submit);
  trailing->addWidget(ZelvoraLiveFieldExit{controls_, submit}(row.field), 0, Qt::AlignBottom);

  auto* reset = new ZelvoraWorkspacePlainButton;
  ZelvoraWorkspaceTextLineModifier resetStyle;
  resetStyle.size = 12.8;
  resetStyle.weight = QFont::Bold;
  resetStyle.lineHeight = 14.08;
  resetStyle.minimumHeight = 14.08;
  auto* resetLabel = new ZelvoraWorkspaceTextLine("Reset", resetStyle);
  reset->addLabel(resetLabel);
  QObject::connect(reset, &QAbstractButton::clicked, this, [this, name] {
    // The draft has to go before onReset_ runs; otherwise the updateRow that follows the
    // application's answer would go on showing it.
    drafts_.erase(name);
    if (QLineEdit* edit = field(name)) {
      if (const Parameter* current = this->parameter(name)) edit->setText(qt(current->expression));
    }
    if (onReset_) onReset_(name);
  });
  row.reset = reset;
  row.resetLabel = resetLabel;
  trailing->addWidget(ZelvoraLiveButtonStyle{controls_, true}(reset), 0, Qt::AlignBottom);
  layout->addWidget(fieldAndReset, 0, Qt::AlignVCenter);
  // NaN equals nothing, itself included, so the first updateRow sees a new value and makes the
  // slider.
  row.sliderValue = std::nan("");
  return row;
}

void MarkovChainLiveParametersView::updateRow(Row& row, const Parameter& parameter) {
  const QString name = qt(parameter.name);
  // The host's slider takes its value only when it is made, so a new value means a new slider.
  // The slider keeps its place while it is dragged (a new one would end the drag) and when the
  // value is the one it reported itself; it may be the very widget whose report led here, so the
  // old one goes on a later turn.
  const bool standsThere = row.reported && sliderText(*row.reported) == sliderText(parameter.numeric);
  // Recording the value as shown makes the next test skip the replacement.
  if (!(row.sliderValue == parameter.numeric) && standsThere) row.sliderValue = parameter.numeric;
  if (!(row.sliderValue == parameter.numeric) && !sliding_.contains(name)) {
    if (row.slider != nullptr) {
      row.sliderHolder->layout()->removeWidget(row.slider);
      row.slider->hide();
      row.slider->deleteLater();
    }
    QWidget* slider = slider_(
        parameter.numeric,
        [this, name](double value) {
          // Recorded before onValue_ is called, since that call may come back through
          // setParameters to updateRow, which reads it.
          if (const auto reporting = rowsByName_.find(name); reporting != rowsByName_.end()) reporting->second.reported = value;
          if (onValue_) onValue_(name, sliderText(value));
        },
        [this, name](bool editing) { sliderEditing(name, editing); });
    // The decorated widget is what gets kept, as it is the one placed in the holder and later
    // removed from it.
    row.slider = ZelvoraLiveSliderDecoration{controls_}(slider);
    row.sliderHolder->layout()->addWidget(row.slider);
    // An old report must not vouch for a new slider. Say 0.30 was reported and the application
    // then set 0.50: if it later returned to 0.30, the old report would match and the slider would
    // stay at 0.50.
    row.reported.reset();
    row.sliderValue = parameter.numeric;
  }
  // A draft stays on show whatever the application supplies meanwhile.
  const auto draft = drafts_.find(name);
  const QString shown = draft != drafts_.end() ? draft->second : qt(parameter.expression);
  // Setting even the same text would move the cursor to the end, which would disturb someone
  // typing in the middle.
  if (row.field->text() != shown) row.field->setText(shown);
  row.reset->setEnabled(!parameter.resetDisabled);
  static_cast<ZelvoraWorkspaceTextLine*>(row.resetLabel)
      ->setColor(parameter.resetDisabled ? ZelvoraPalette::muted() : ZelvoraPalette::accent());
}

void MarkovChainLiveParametersView::setParameters(std::vector<Parameter> parameters) {
  // Replaced before any row goes: hiding a row may take the focus from its field, and
  // setFocusedParameter then finds the parameter gone and commits nothing.
  parameters_ = std::move(parameters);
  // With no parameters the panel shows nothing at all.
  if (parameters_.empty() != hiddenForEmpty_) {
    hiddenForEmpty_ = parameters_.empty();
    // Its own showing and hiding leave what the owner wants alone (the owner never hid it when it
    // came empty, so it shows once parameters arrive).
    QWidget::setVisible(wantsVisible_ && !hiddenForEmpty_);
  }
  std::map<QString, Row> kept;
  for (const Parameter& parameter : parameters_) {
    const QString name = qt(parameter.name);
    // For a repeated name the first entry supplies the row's values, just as parameter() returns
    // the first match.
    if (kept.contains(name)) continue;
    const auto existing = rowsByName_.find(name);
    Row row = existing != rowsByName_.end() ? existing->second : makeRow(parameter);
    // Reused rows leave the old map, so what remains in it after the loop is the rows whose names
    // are gone.
    if (existing != rowsByName_.end()) rowsByName_.erase(existing);
    updateRow(row, parameter);
    kept.emplace(name, row);
  }
  // A row may go while one of its controls is reporting: it is deleted on a later turn.
  for (auto& [name, row] : rowsByName_) {
    row.view->hide();
    row.view->deleteLater();
    // Otherwise a later parameter of the same name would count as being dragged and get no slider.
    // Its draft is kept, and shows again if the name returns.
    sliding_.erase(name);
  }
  rowsByName_ = std::move(kept);
  // The rows in list order.
  for (const Parameter& parameter : parameters_) {
    QWidget* view = rowsByName_.at(qt(parameter.name)).view;
    // Taking a view out and adding it again moves it to the end, so one pass puts the layout in
    // order without making new widgets.
    rowsLayout_->removeWidget(view);
    rowsLayout_->addWidget(view);
  }
  rebuildHeader();
}

// show() and hide() come through this virtual too, so the owner's wish is recorded even while an
// empty list keeps the panel hidden.
void MarkovChainLiveParametersView::setVisible(bool visible) {
  wantsVisible_ = visible;
  QWidget::setVisible(visible && !parameters_.empty());
}

void MarkovChainLiveParametersView::setExpandRequest(std::int64_t request) {
  // Any different number counts, not just a higher one. The number passed to the constructor is
  // only the starting point and expands nothing.
  if (request == expandRequest_) return;
  expandRequest_ = request;
  setExpanded(true);
}

void MarkovChainLiveParametersView::setExpanded(bool expanded) {
  expanded_ = expanded;
  rows_->setVisible(expanded);
  // The gap between header and rows belongs to the column around them, so it is closed on
  // collapse, or 12 points would remain under the header. The cast relies on the constructor
  // giving that column a QVBoxLayout.
  static_cast<QBoxLayout*>(header_->parentWidget()->layout())->setSpacing(expanded ? 12 : 0);
  if (chevron_ != nullptr) chevron_->setRotation(expanded ? 0 : -90);
  if (headerButton_ != nullptr)
    headerButton_->setAccessibleName(expanded ? "Collapse live parameters" : "Expand live parameters");
}

void MarkovChainLiveParametersView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing applies the initial state; after that, hiding and showing the panel
  // keeps what the user chose.
  if (shownOnce_) return;
  shownOnce_ = true;
  setExpanded(initiallyExpanded_);
}

// The drag mark changes before anything is called, since updateRow leaves a marked slider alone.
// If a drag reports 0.80 and the application holds 0.50, the slider stays under the pointer until
// release and is then replaced by one at 0.50.
void MarkovChainLiveParametersView::sliderEditing(const QString& name, bool editing) {
  if (editing) sliding_.insert(name);
  else sliding_.erase(name);
  if (onInteraction_) onInteraction_(editing);
  // At the end of a drag the row takes the value the application holds now.
  const auto row = rowsByName_.find(name);
  const Parameter* current = parameter(name);
  if (!editing && row != rowsByName_.end() && current != nullptr) updateRow(row->second, *current);
}

void MarkovChainLiveParametersView::commitDraft(const QString& name) {
  const auto draft = drafts_.find(name);
  if (draft == drafts_.end()) return;
  // The text is copied and the draft erased before the callback, so a refresh started by onValue_
  // shows the application's expression instead of the draft. Without a draft nothing is sent,
  // which makes repeated commits harmless.
  const QString text = draft->second;
  drafts_.erase(draft);
  if (onValue_) onValue_(name, text);
}

void MarkovChainLiveParametersView::setFocusedParameter(std::optional<QString> name) {
  if (name == focusedParameter_) return;
  // The new focus is stored before the commit, so code reached through onValue_ already sees it.
  // Going from one field straight to another commits the first one's draft.
  const std::optional<QString> previous = std::exchange(focusedParameter_, std::move(name));
  // Leaving a field commits its draft, unless its parameter is gone.
  if (previous && parameter(*previous) != nullptr) commitDraft(*previous);
}

// The pointer leads into parameters_ and holds only until the next setParameters.
const MarkovChainLiveParametersView::Parameter* MarkovChainLiveParametersView::parameter(const QString& name) const {
  for (const Parameter& parameter : parameters_)
    if (qt(parameter.name) == name) return &parameter;
  return nullptr;
}

QLineEdit* MarkovChainLiveParametersView::field(const QString& name) const {
  const auto row = rowsByName_.find(name);
  return row != rowsByName_.end() ? row->second.field : nullptr;
}

QAbstractButton* MarkovChainLiveParametersView::resetButton(const QString& name) const {
  const auto row = rowsByName_.find(name);
  return row != rowsByName_.end() ? row->second.reset : nullptr;
}

bool MarkovChainLiveParametersView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    for (const auto& [name, row] : rowsByName_)
      if (row.field == watched) {
        if (event->type() == QEvent::FocusIn) setFocusedParameter(name);
        else if (focusedParameter_ == name) setFocusedParameter(std::nullopt);
      }
  }
  // The filter only observes; the field still receives the focus event itself.
  return QWidget::eventFilter(watched, event);
}

/*
 * Builds the input form of one card, whose key is read at construction, and brings it in line with
 * the controller on each refresh(). Edits and presses go the other way, through callbacks that
 * hold the controller weakly. Nothing here subscribes to the controller, so its changes show only
 * after a refresh() call, except that the steps field reads its stored text back at once. Each
 * state row replaces its own widgets when its form changes, and an event filter on the two number
 * fields reports their focus to the controller's history.
 */
#include "Dynamics/NativeChainDynamicsInputs.hpp"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

#include "Canvas/NativeChainStateLabelEntryView.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Dynamics/NativeChainDynamicsCatalogStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Shell/NativeResources.hpp"

using zelvora::ChainDynamicsController;
using Selection = ChainDynamicsController::Selection;

namespace {

// build() tests the second list only inside the branch for the first, so a card that offers the
// starting distribution has to appear in both.
constexpr std::array startCards{"splitting", "hitting-time", "n-step", "return-time", "escape-time", "cover-time"};
constexpr std::array distributionCards{"hitting-time", "escape-time", "cover-time"};

// The key is a std::string, so each comparison is by content and not by pointer.
template <std::size_t N> bool among(const std::array<const char*, N>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Plain text keeps a state name containing characters such as "<" from being read as markup. The
// label has no parent yet; it gets one when it is placed.
QLabel* text(const QString& title, const QFont& font, const ZelvoraAppearanceColor& color) {
  auto* label = new QLabel(title);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  zelvoraSetInk(label, color);
  return label;
}

ZelvoraMathDisplay* formula(const std::string& latex, double fontSize) {
  ZelvoraMathDisplay::Configuration configuration;
  configuration.latex = latex;
  configuration.fontSize = fontSize;
  configuration.katexScale = 1.21;
  return new ZelvoraMathDisplay(std::move(configuration));
}

QHBoxLayout* lineOf(QWidget* owner, int spacing) {
  auto* line = new QHBoxLayout(owner);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(spacing);
  return line;
}

// The start comes from the card's stored inputs, the sets from the inputs the controller currently
// displays. An unset start gives an empty list, which the rows treat like an empty set.
std::vector<std::string> idsOf(Selection role, const zelvora::ChainDynamicsInputs& stored, const zelvora::ChainDynamicsInputs& shown) {
  switch (role) {
    case Selection::start:
      return stored.startStateID ? std::vector<std::string>{*stored.startStateID} : std::vector<std::string>{};
    case Selection::target:
      return shown.targetStateIDs;
    case Selection::setA:
      return shown.setAStateIDs;
    case Selection::setB:
      return shown.setBStateIDs;
    case Selection::escapeSet:
      return shown.escapeSetStateIDs;
  }
  return {};
}

// A field on the surface colour inside a 1-point outline with corners of radius 2: the accent
// while it has the focus (when asked), the ink otherwise.
class BoxedField : public QLineEdit {
 public:
  explicit BoxedField(bool accentWhenFocused) : accentWhenFocused_(accentWhenFocused) {
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_MacShowFocusRect, false);
  }

 protected:
  // Colours are resolved at each paint, so a changed appearance is picked up without a separate
  // notification. The palette is set only when it differs, because setting it schedules another
  // paint and doing so every time would keep the field repainting.
  void paintEvent(QPaintEvent* event) override {
    QPalette surface = palette();
    surface.setColor(QPalette::Base, ZelvoraPalette::surface().resolve(this));
    surface.setColor(QPalette::Text, ZelvoraPalette::ink().resolve(this));
    if (surface != palette()) setPalette(surface);
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-point inset keeps the whole 1-point stroke inside the widget: on a 36-point wide
    // field the path runs from 0.5 to 35.5 and the stroke covers 0 to 36.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.setPen(QPen((accentWhenFocused_ && hasFocus() ? ZelvoraPalette::accent() : ZelvoraPalette::ink()).resolve(this), 1));
    painter.drawPath(box);
  }
  // The outline colour depends on the focus, so both focus handlers ask for a repaint of the whole
  // field.
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    update();
  }

 private:
  bool accentWhenFocused_;
};

// The ring laid over the tolerance field while it has the focus; takes no clicks.
class FocusRing : public QWidget {
 public:
  explicit FocusRing(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ZelvoraPalette::accentTranslucent().resolve(this), 2));
    // The inset is half the pen's width. eventFilter() lays this widget 3 points outside the field
    // on each side, so the stroke takes the outer 2 points and leaves a gap of 1 before the field.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
  }
};

// The n-step card's state chip: the chosen state's name on the surface colour in an ink outline.
class Chip : public QWidget {
 public:
  // The chip lies inside a button, so it lets mouse events through for the button to receive.
  Chip() { setAttribute(Qt::WA_TransparentForMouseEvents); }
  // The width follows the name, so the layout has to be told that the size hint changed as well as
  // the chip being repainted.
  void setName(const QString& name) {
    name_ = name;
    updateGeometry();
    update();
  }
  // At least 36 points wide, with 4 points on each side of a name. An advance of 40 gives 48; an
  // advance of 25.3 gives 33.3, rounded up to 34 and then raised to 36. An empty name gives 36.
  QSize sizeHint() const override {
    const double inset = name_.isEmpty() ? 0 : 4;
    const double width = QFontMetricsF(ZelvoraPalette::timesFont(16)).horizontalAdvance(name_) + 2 * inset;
    return {std::max(36, static_cast<int>(std::ceil(width))), 28};
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.fillPath(box, ZelvoraPalette::surface().resolve(this));
    painter.setPen(QPen(ZelvoraPalette::ink().resolve(this), 1));
    painter.drawPath(box);
    painter.setFont(ZelvoraPalette::timesFont(16));
    painter.drawText(rect(), Qt::AlignCenter, name_);
  }

 private:
  QString name_;
};

}  // namespace

// One state role's row: idle (its label and states, a button that starts picking), picking (in
// the accent colour, with the label editor), or the n-step card's starting-state formula with its
// chip. The form is rebuilt only when it changes, so the label editor keeps its focus while the
// states picked so far change beside it.
class NativeChainDynamicsInputs::StateRow : public QWidget {
 public:
  enum class Form { idle, picking, nStepChip, nStepPicking };

  // Makes no widgets: the accessors for the button, names and editor return null until the first
  // refresh() has built a form.
  StateRow(NativeChainDynamicsInputs& inputs, Selection role, QString label)
      : QWidget(&inputs), inputs_(inputs), role_(role), label_(std::move(label)) {}

  Selection role() const { return role_; }
  Form form() const { return form_; }
  QWidget* button() const { return button_; }
  QLabel* names() const { return names_; }
  NativeChainStateLabelEntryView* editor() const { return editor_; }

  // Picks the form, rebuilds if it differs from the current one, then fills in the texts. The
  // n-step forms apply to the start role alone; in every other case only `active` decides between
  // idle and picking.
  void refresh(const std::vector<std::string>& ids, bool active, bool nStep, bool enabled) {
    const Form form = nStep && role_ == Selection::start ? (active ? Form::nStepPicking : Form::nStepChip)
                                                         : (active ? Form::picking : Form::idle);
    // The flag forces the first build, since the initial value of form_ is already idle and an
    // idle row would otherwise stay empty.
    if (!built_ || form != form_) build(form);
    const QString namesText = QString::fromStdString(inputs_.controller_->stateNamesText(ids));
    switch (form_) {
      case Form::idle:
        names_->setText(ids.empty() ? QStringLiteral("_") : namesText);
        // The button is named by its caption; the states chosen, shown beside it, are read after.
        button_->setAccessibleDescription(ids.empty() ? QStringLiteral("none") : namesText);
        break;
      case Form::picking:
        names_->setText(namesText);
        // Names stand beside the editor only for a set that already has members. A start row, or a
        // set still empty, shows the editor alone.
        names_->setVisible(role_ != Selection::start && !ids.empty());
        break;
      case Form::nStepChip:
        chip_->setName(ids.empty() ? QString() : namesText);
        button_->setAccessibleName(ids.empty() ? QStringLiteral("No starting state selected") : namesText);
        break;
      case Form::nStepPicking:
        break;
    }
    // The bounds are asked for again on each refresh, so an open editor follows a change in the
    // area it may use. The pointer is null in the two forms without an editor.
    if (editor_ != nullptr) editor_->setContainerBounds(inputs_.containerBounds_());
    setContentsMargins(0, nStep ? 0 : 6, 0, nStep ? 0 : 6);
    // The row is not raised while it picks: the label editor's list of matching states lies over
    // the rows below from the window, and a raised row would come last in Tab's walk, which
    // follows the order of the rows.
    setEnabled(enabled);
  }

 private:
  // Deletion is deferred so that a widget whose own handler led to the rebuild can finish running.
  // The cached pointers are nulled at once, because the old widgets no longer belong to the row.
  // The layout goes immediately, as a widget accepts a new layout only when it has none.
  void clear() {
    for (QObject* child : children())
      if (auto* widget = qobject_cast<QWidget*>(child)) widget->deleteLater();
    delete layout();
    button_ = nullptr;
    names_ = nullptr;
    editor_ = nullptr;
    chip_ = nullptr;
  }

  // The callback copies the role and holds the controller weakly, so it refers neither to the row
  // nor keeps the controller alive; after the controller is gone a press does nothing.
  std::function<void()> begin() const {
    const std::weak_ptr<ChainDynamicsController> weak = inputs_.controller_;
    return [weak, role = role_] {
      if (const auto controller = weak.lock()) controller->beginSelection(role);
    };
  }

  // Every role shares the controller's one label entry and the history field name "state-label".
  // The field is set while the editor has the focus and cleared when it loses it.
  NativeChainStateLabelEntryView* makeEditor() {
    const std::weak_ptr<ChainDynamicsController> weak = inputs_.controller_;
    return new NativeChainStateLabelEntryView(
        inputs_.controller_->stateLabelEntry(), inputs_.style_, inputs_.containerBounds_(),
        [weak] {
          if (const auto controller = weak.lock()) controller->commitStateLabelEntry();
        },
        [weak](const std::string& id) {
          if (const auto controller = weak.lock()) controller->enterStateLabel(id);
        },
        [weak](bool focused) {
          const auto controller = weak.lock();
          if (!controller) return;
          if (focused) controller->setHistoryField(std::string("state-label"));
          else controller->clearHistoryField();
        });
  }

  // Makes the widgets of a form with empty texts; refresh() fills them straight afterwards, so
  // this is not meant to be called on its own.
  void build(Form form) {
    // The label editor goes with the form it belongs to; the keyboard it held moves on to the
    // card's number of steps, or back to the role's button, rather than to no control at all.
    const bool editorHadFocus = editor_ != nullptr && editor_->isAncestorOf(QApplication::focusWidget());
    // The focus had to be read before this call, which nulls editor_ and schedules the editor for
    // deletion.
    clear();
    built_ = true;
    form_ = form;
    // Rows are first built from refresh(), after the card's steps field has been made, so the
    // pointer is set on the n-step card.
    if (editorHadFocus && form == Form::nStepChip && inputs_.steps_ != nullptr) inputs_.steps_->setFocus(Qt::OtherFocusReason);
    const WorkspacePlainButtonStyle plain{WorkspaceDisabledButtonCursor::pointer};
    auto* line = lineOf(this, 8);
    line->addStretch(1);
    switch (form) {
      case Form::idle: {
        // Caption and names are both labels of one button, so a press on either starts picking.
        auto* button = plain.makeBody(begin());
        button->labelLayout().setSpacing(8);
        button->addLabel(text(label_ + QStringLiteral(":"), ZelvoraPalette::font(17), ZelvoraPalette::ink()), Qt::AlignVCenter);
        names_ = text(QString(), ZelvoraPalette::font(17, QFont::Bold), ZelvoraPalette::ink());
        names_->setWordWrap(true);
        names_->setAlignment(Qt::AlignCenter);
        // Wrapped names may take three lines at most: a line spacing of 20.4 gives 61.2, rounded
        // up to 62.
        names_->setMaximumHeight(static_cast<int>(std::ceil(QFontMetricsF(names_->font()).lineSpacing() * 3)));
        button->addLabel(names_, Qt::AlignVCenter);
        button->setAccessibleName(label_);
        button_ = button;
        line->addWidget(button);
        // A child added to a visible parent stays hidden until the event loop shows it, so it is
        // shown here first in order to take the focus at once.
        if (editorHadFocus) {
          button->show();
          button->setFocus(Qt::OtherFocusReason);
        }
        break;
      }
      case Form::picking: {
        const QColor accent = NativeChainDynamicsCatalogStyle::displayColor(inputs_.style_.accent);
        // Both halves of the pair hold the canvas style's accent, so the ink is the same whichever
        // one is resolved.
        const ZelvoraAppearanceColor accentInk{accent, accent};
        auto* button = plain.makeTextButton(label_ + QStringLiteral(":"), begin());
        QLabel* caption = WorkspacePlainButtonStyle::textLabel(*button);
        caption->setFont(ZelvoraPalette::font(17));
        zelvoraSetInk(caption, accentInk);
        button_ = button;
        line->addWidget(button);
        names_ = text(QString(), ZelvoraPalette::font(17, QFont::Bold), accentInk);
        line->addWidget(names_);
        editor_ = makeEditor();
        line->addWidget(editor_);
        break;
      }
      case Form::nStepChip:
      case Form::nStepPicking: {
        // The formula is a button of its own in both n-step forms, but button() returns the chip's
        // button, and null while the label editor takes the chip's place.
        auto* start = plain.makeBody(begin());
        ZelvoraMathDisplay* caption = formula("\\text{Starting state: } X_0 =", 16);
        start->addLabel(caption, Qt::AlignVCenter);
        start->setAccessibleName(QStringLiteral("Starting state"));
        line->addWidget(start);
        if (form == Form::nStepPicking) {
          editor_ = makeEditor();
          line->addWidget(editor_);
        } else {
          auto* chipButton = plain.makeBody(begin());
          chip_ = new Chip;
          chipButton->addLabel(chip_);
          button_ = chipButton;
          line->addWidget(chipButton);
        }
        break;
      }
    }
    line->addStretch(1);
  }

  NativeChainDynamicsInputs& inputs_;
  Selection role_;
  QString label_;
  bool built_ = false;
  Form form_ = Form::idle;
  QWidget* button_ = nullptr;
  QLabel* names_ = nullptr;
  NativeChainStateLabelEntryView* editor_ = nullptr;
  Chip* chip_ = nullptr;
};

// The key is read from controller_, not from the parameter, which has been moved from by then;
// this works because controller_ is declared before cardKey_. The controller must not be null. The
// key stays fixed, so another card needs a new widget. With no card selected it is empty, and no
// rows are made.
NativeChainDynamicsInputs::NativeChainDynamicsInputs(std::shared_ptr<ChainDynamicsController> controller, NativeChainCanvasStyle style,
                                                     std::function<QRectF()> containerBounds, QWidget* parent)
    : QWidget(parent),
      controller_(std::move(controller)),
      style_(std::move(style)),
      containerBounds_(std::move(containerBounds)),
      cardKey_(controller_->selectedCardKey().value().value_or("")),
      column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(18);
  build();
  // The rows have no content until this first refresh, which also hides the parts that do not
  // apply yet.
  refresh();
}

NativeChainDynamicsInputs::~NativeChainDynamicsInputs() = default;

// The mixing card is named separately because it has a tolerance row but no start section.
bool NativeChainDynamicsInputs::hasSections(const std::string& cardKey) {
  return among(startCards, cardKey) || cardKey == "mixing";
}

QFont NativeChainDynamicsInputs::toleranceFieldFont() {
  // The file is registered with Qt's font database on the first call only. A failed load is
  // remembered too, so the fallback family then stays for the whole run. Qt's application object
  // has to exist before that call.
  static const QString family = [] {
    const std::filesystem::path file = nativeResourcesURL(NativeBundle::main()) / "vendor" / "katex" / "fonts" / "KaTeX_Main-Regular.ttf";
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QStringLiteral("Nimbus Roman") : families.first();
  }();
  // Only the family is replaced; the size and other attributes remain those of the 16-point Times
  // font.
  QFont font = ZelvoraPalette::timesFont(16);
  font.setFamily(family);
  return font;
}

QFont NativeChainDynamicsInputs::toleranceLabelFont() {
  QFont font = toleranceFieldFont();
  font.setPointSizeF(font.pointSizeF() * 1.21);
  return font;
}

double NativeChainDynamicsInputs::toleranceFieldWidth() {
  static const double width = 8 * QFontMetricsF(toleranceFieldFont()).horizontalAdvance(QStringLiteral("0"));
  return width;
}

// Null when the card has no such role: on the splitting card, asking for the target finds nothing.
NativeChainDynamicsInputs::StateRow* NativeChainDynamicsInputs::row(Selection role) const {
  for (StateRow* candidate : rows_)
    if (candidate->role() == role) return candidate;
  return nullptr;
}

// Runs once, from the constructor, and adds the sections in the order they appear. Qt's parents
// own the widgets; rows_ and the other pointers only refer to them, and a pointer for a section
// the card lacks stays null, which refresh() checks.
void NativeChainDynamicsInputs::build() {
  const std::weak_ptr<ChainDynamicsController> weak = controller_;
  const WorkspacePlainButtonStyle plain{WorkspaceDisabledButtonCursor::pointer};
  if (among(startCards, cardKey_)) {
    auto* section = new QWidget(this);
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    auto* start = new StateRow(*this, Selection::start, QStringLiteral("Start"));
    // The row's constructor puts it under the whole form; here it moves into the start section,
    // while its reference to the form stays valid.
    start->setParent(section);
    rows_.push_back(start);
    stack->addWidget(start);
    if (among(distributionCards, cardKey_)) {
      distributionButtons_ = new QWidget(section);
      auto* line = lineOf(distributionButtons_, 16);
      line->addStretch(1);
      const WorkspacePlainButtonStyle arrow{WorkspaceDisabledButtonCursor::arrow};
      // These two buttons only record the choice. The formula's visibility and the start row's
      // enabled state follow from it in refresh().
      useDistribution_ = arrow.makeTextButton(QStringLiteral("Use μ₀"), [weak] {
        if (const auto controller = weak.lock()) controller->setUseStartingDistribution(true);
      });
      useState_ = arrow.makeTextButton(QStringLiteral("Use state"), [weak] {
        if (const auto controller = weak.lock()) controller->setUseStartingDistribution(false);
      });
      for (WorkspacePrimitiveButton* button : {useDistribution_, useState_}) {
        WorkspacePlainButtonStyle::textLabel(*button)->setFont(ZelvoraPalette::font(13));
        line->addWidget(button);
      }
      line->addStretch(1);
      stack->addWidget(distributionButtons_);
      distributionFormula_ = formula("\\mu_0", 22);
      distributionFormula_->setParent(section);
      stack->addWidget(distributionFormula_, 0, Qt::AlignHCenter);
    }
    column_->addWidget(section);
  }
  // Further roles go directly into the column, each as a row of its own. A card such as
  // "return-time" matches none of the tests below and keeps just its start row.
  const auto addRole = [&](Selection role, const char* label) {
    auto* roleRow = new StateRow(*this, role, QString::fromUtf8(label));
    rows_.push_back(roleRow);
    column_->addWidget(roleRow);
  };
  if (cardKey_ == "hitting-time") addRole(Selection::target, "Target A");
  if (cardKey_ == "splitting") {
    addRole(Selection::setA, "A");
    addRole(Selection::setB, "B");
  }
  if (cardKey_ == "escape-time") addRole(Selection::escapeSet, "S");

  // Made for every card, even one without a set role; refresh() keeps it hidden unless a set is
  // being picked.
  selectionActions_ = new QWidget(this);
  auto* actions = lineOf(selectionActions_, 18);
  actions->addStretch(1);
  auto* done = plain.makeTextButton(QStringLiteral("Done"), [weak] {
    if (const auto controller = weak.lock()) controller->finishSelection();
  });
  auto* cancel = plain.makeTextButton(QStringLiteral("Cancel"), [weak] {
    if (const auto controller = weak.lock()) controller->clearActiveSelection();
  });
  for (WorkspacePrimitiveButton* button : {done, cancel}) {
    WorkspacePlainButtonStyle::textLabel(*button)->setFont(ZelvoraPalette::font(14, QFont::Bold));
    actions->addWidget(button);
  }
  actions->addStretch(1);
  column_->addWidget(selectionActions_);

  if (cardKey_ == "n-step") column_->addWidget(makeStepsRow());
  if (cardKey_ == "mixing") column_->addWidget(makeToleranceRow());
}

QWidget* NativeChainDynamicsInputs::makeStepsRow() {
  auto* holder = new QWidget(this);
  auto* line = lineOf(holder, 6);
  line->addStretch(1);
  line->addWidget(formula("\\text{Number of steps: } n =", 16), 0, Qt::AlignVCenter);
  steps_ = new BoxedField(true);
  steps_->setFont(ZelvoraPalette::timesFont(16));
  steps_->setFixedSize(36, 28);
  steps_->setAccessibleName(QStringLiteral("Number of steps"));
  const std::weak_ptr<ChainDynamicsController> weak = controller_;
  // textEdited fires for the user's typing and not for setText(), so writing the stored text back
  // below does not call this handler again.
  connect(steps_, &QLineEdit::textEdited, this, [this, weak](const QString& typed) {
    const auto controller = weak.lock();
    if (!controller) return;
    controller->setStepsText(typed.toStdString());
    // A refused text leaves the stored one, which the field shows again at once.
    const QString stored = QString::fromStdString(controller->selectedCardState().inputs.stepsText);
    if (stored != typed) {
      // The cursor is kept within the restored text: if "12a" is typed with the cursor at 3 and
      // "12" stays stored, it lands at min(3, 2) = 2.
      const int cursor = std::min(steps_->cursorPosition(), static_cast<int>(stored.size()));
      steps_->setText(stored);
      steps_->setCursorPosition(cursor);
    }
  });
  connect(steps_, &QLineEdit::returnPressed, this, [weak] {
    if (const auto controller = weak.lock()) controller->toggleSelectedCalculation();
  });
  steps_->installEventFilter(this);
  line->addWidget(steps_, 0, Qt::AlignVCenter);
  line->addStretch(1);
  return holder;
}

QWidget* NativeChainDynamicsInputs::makeToleranceRow() {
  auto* holder = new QWidget(this);
  auto* line = lineOf(holder, 8);
  line->addStretch(1);
  auto* caption = new QWidget(holder);
  auto* captionLine = lineOf(caption, 0);
  captionLine->addWidget(text(QStringLiteral("Tolerance: "), toleranceLabelFont(), ZelvoraPalette::ink()), 0, Qt::AlignVCenter);
  captionLine->addWidget(formula("\\varepsilon =", 16), 0, Qt::AlignVCenter);
  line->addWidget(caption, 0, Qt::AlignVCenter);
  tolerance_ = new BoxedField(false);
  tolerance_->setFont(toleranceFieldFont());
  tolerance_->setTextMargins(6, 0, 6, 0);
  // The 6-point text margins on both sides come out of this width: with a digit advance of 8 the
  // field is 64 wide and leaves at most 52 for the text.
  tolerance_->setFixedSize(static_cast<int>(std::ceil(toleranceFieldWidth())), 28);
  tolerance_->setAccessibleName(QStringLiteral("Mixing tolerance epsilon"));
  zelvoraSetInk(tolerance_, ZelvoraPalette::ink());
  const std::weak_ptr<ChainDynamicsController> weak = controller_;
  connect(tolerance_, &QLineEdit::textEdited, this, [weak](const QString& typed) {
    if (const auto controller = weak.lock()) controller->setEpsilonText(typed.toStdString());
  });
  connect(tolerance_, &QLineEdit::returnPressed, this, [weak] {
    if (const auto controller = weak.lock()) controller->toggleSelectedCalculation();
  });
  tolerance_->installEventFilter(this);
  line->addWidget(tolerance_, 0, Qt::AlignVCenter);
  line->addStretch(1);
  // The ring is a child of the same holder as the field but not part of its layout, so
  // eventFilter() has to place it. It starts hidden, as the field has no focus yet.
  toleranceRing_ = new FocusRing(holder);
  toleranceRing_->hide();
  return holder;
}

// Only observes the two number fields: the event always goes on to the base class, so the fields
// handle their focus and geometry as usual.
bool NativeChainDynamicsInputs::eventFilter(QObject* watched, QEvent* event) {
  const bool in = event->type() == QEvent::FocusIn;
  const bool out = event->type() == QEvent::FocusOut;
  if ((in || out) && (watched == steps_ || watched == tolerance_)) {
    // A start state typed but not yet submitted is taken when the user moves on to the steps.
    if (in && controller_->activeSelection().value() == Selection::start && !controller_->stateLabelEntry().query()->empty())
      controller_->commitStateLabelEntry();
    // This comes after any pending start state has been committed, so the field named last is the
    // one being entered. Leaving the field clears the name again.
    if (in) controller_->setHistoryField(std::string(watched == steps_ ? "n-step.steps" : "mixing.epsilon"));
    else controller_->clearHistoryField();
    if (watched == tolerance_) {
      // Field and ring share the holder's coordinates. A field at (100, 4) of 64 × 28 gives a ring
      // at (97, 1) of 70 × 34.
      toleranceRing_->setGeometry(tolerance_->geometry().adjusted(-3, -3, 3, 3));
      toleranceRing_->setVisible(in);
      toleranceRing_->raise();
    }
  }
  // The layout can move the field while it holds the focus, so the ring is placed again without
  // waiting for a focus change.
  if (watched == tolerance_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    toleranceRing_->setGeometry(tolerance_->geometry().adjusted(-3, -3, 3, 3));
  return QWidget::eventFilter(watched, event);
}

// Copies the controller's present values into the widgets. It may run at any time, also while the
// user is typing, so fields are written only where their text differs.
void NativeChainDynamicsInputs::refresh() {
  const ChainDynamicsController::CardState state = controller_->selectedCardState();
  const zelvora::ChainDynamicsInputs shown = controller_->displayedInputs();
  const std::optional<Selection> active = controller_->activeSelection().value();
  const bool nStep = cardKey_ == "n-step";
  for (StateRow* stateRow : rows_) {
    const bool isActive = active && ChainDynamicsController::rawValue(*active) == ChainDynamicsController::rawValue(stateRow->role());
    // While the starting distribution is in use, only the start row is disabled; a running
    // calculation disables every row.
    const bool blocked = stateRow->role() == Selection::start && state.inputs.useStartingDistribution;
    stateRow->refresh(idsOf(stateRow->role(), state.inputs, shown), isActive, nStep, !state.isRunning && !blocked);
  }
  if (useDistribution_ != nullptr) {
    const std::optional<bool> allowed = controller_->selectedCardReadiness().canUseDistribution;
    // An unknown readiness counts as allowed, but a stored distribution is still needed: unknown
    // with one stored enables the button, false with one stored disables it, and none stored
    // disables it in any case.
    useDistribution_->setEnabled(allowed.value_or(true) && state.inputs.startingDistribution.has_value());
    distributionFormula_->setVisible(state.inputs.useStartingDistribution);
  }
  // Picking the start shows no Done or Cancel; these belong to the roles that collect a set.
  selectionActions_->setVisible(active && *active != Selection::start);
  // setText() moves the cursor to the end and drops the selection and undo history, so an
  // unchanged text is left alone.
  if (steps_ != nullptr && steps_->text().toStdString() != state.inputs.stepsText)
    steps_->setText(QString::fromStdString(state.inputs.stepsText));
  if (tolerance_ != nullptr) {
    if (tolerance_->text().toStdString() != state.inputs.epsilonText) tolerance_->setText(QString::fromStdString(state.inputs.epsilonText));
    tolerance_->setEnabled(!state.isRunning);
  }
}

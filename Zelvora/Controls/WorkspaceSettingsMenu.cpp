/*
 * Shows a settings snapshot as a panel and turns the user's input into callbacks, without changing
 * the snapshot itself. setSettings() brings a new snapshot; build() remakes the choice rows and
 * their arrangement when one of the settings they depend on changed, and refresh() then pushes the
 * current values into the pieces that persist. The typed angle count takes its own path: the
 * field's bindings lead to typed() and setAngularFocused(), which update angle_ and
 * angularFocused_ and refresh again. The persistent pieces are created once in the constructor and
 * moved from one arrangement to the next.
 */
#include "Controls/WorkspaceSettingsMenu.hpp"

#include "Controls/WorkspaceButtonCursorModifier.hpp"
#include "Controls/WorkspaceCanvasMenuHeader.hpp"
#include "Controls/WorkspaceCanvasMenuSurface.hpp"
#include "Controls/WorkspaceCanvasSliderControl.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Controls/WorkspaceSettingsAngleField.hpp"
#include "Controls/WorkspaceUnderlinedField.hpp"
#include "Kit/ZelvoraFocusRing.hpp"
#include "Kit/ZelvoraWorkspaceOptionRow.hpp"
#include "Kit/ZelvoraWorkspaceSettingsContent.hpp"
#include "Math/ZelvoraMathDisplay.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

// The first string of each pair is the key handed to the callback, the second the title on the
// button.
const ZelvoraWorkspaceOptionRow::Options axisOptions{{QStringLiteral("right"), QStringLiteral("Right")},
                                                     {QStringLiteral("up"), QStringLiteral("Up")}};
const ZelvoraWorkspaceOptionRow::Options onOffOptions{{QStringLiteral("on"), QStringLiteral("On")},
                                                      {QStringLiteral("off"), QStringLiteral("Off")}};

ZelvoraMathDisplay::Configuration formula(std::string latex, ZelvoraMathForeground foreground) {
  ZelvoraMathDisplay::Configuration configuration;
  configuration.latex = std::move(latex);
  configuration.fontSize = 15.2;
  configuration.foreground = foreground;
  return configuration;
}

// Two decimals match the slider's step of 0.01: 0.5 reads "0.50", so the text keeps its length
// over the range 0 to 1.
std::string curveText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A fixed frame holding one widget, placed by `alignment`.
QWidget* framed(QWidget* content, QSize size, Qt::Alignment alignment) {
  auto* frame = new QWidget;
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content, 0, alignment);
  // A width of 0 means only the height is fixed: the equation's frame (0, 20) may grow sideways,
  // while the curve value's (32, 19) cannot.
  if (size.width() > 0) {
    frame->setFixedSize(size);
  } else {
    frame->setFixedHeight(size.height());
  }
  return frame;
}

}  // namespace

WorkspaceSettingsMenu::WorkspaceSettingsMenu(WorkspaceCanvasSettings settings, Callbacks callbacks,
                                             WorkspaceAngularIntervalDraft angle, QWidget* parent,
                                             std::shared_ptr<ZelvoraFrameClock> clock)
    : QWidget(parent), settings_(std::move(settings)), callbacks_(std::move(callbacks)), angle_(std::move(angle)) {
  header_ = new WorkspaceCanvasMenuHeader(QStringLiteral("Graph Settings"), [this] {
    if (callbacks_.onClose) callbacks_.onClose();
  });

  // When first shown the field holds the current count; it takes the focus one turn later.
  angle_.text = QString::number(settings_.angularDivisions);
  angleField_ = new WorkspaceSettingsAngleField;
  angleField_->setFixedSize(34, 20);
  angleInput_ = new WorkspaceUnderlinedField(angleField_, 1);
  angleInput_->setFixedSize(34, 21);
  angleInput_->setAccessibleName(QStringLiteral("Angle intervals"));

  // Starts empty; the refresh() at the end of the constructor sets the formula or hides it.
  equation_ = new ZelvoraMathDisplay(formula({}, ZelvoraMathForeground::muted));
  equationFrame_ = framed(equation_, QSize(0, 20), Qt::AlignVCenter | Qt::AlignLeft);

  slider_ = new WorkspaceCanvasSliderControl(nullptr, std::move(clock));
  slider_->setFixedHeight(14);
  slider_->setAccessibleName(QStringLiteral("Edge curvature"));
  WorkspaceButtonCursorModifier::apply(*slider_, WorkspaceDisabledButtonCursor::pointer);

  curveValue_ = new ZelvoraMathDisplay(formula(curveText(settings_.curveStrength), ZelvoraMathForeground::secondary));
  curveValueFrame_ = framed(curveValue_, QSize(32, 19), Qt::AlignVCenter | Qt::AlignRight);

  // host_ and its layout stay for the panel's life, so build() can swap content_ inside them
  // without touching the surface around it.
  host_ = new QWidget;
  hostLayout_ = new QVBoxLayout(host_);
  hostLayout_->setContentsMargins(0, 0, 0, 0);
  auto* surface = new WorkspaceCanvasMenuSurface(host_, std::nullopt);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(surface);
  // Ties the panel's size to its layout's size hint, so it follows when build() brings a taller or
  // shorter arrangement.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  build();
  refresh();
  // This only changes the state; the refresh() it causes lets the field queue its own focus. With
  // the panel as context, nothing runs if it is destroyed first.
  QTimer::singleShot(0, this, [this] { setAngularFocused(true); });
}

ZelvoraWorkspaceOptionRow* WorkspaceSettingsMenu::choice(const QString& label, bool axis, const QString& selected,
                                                         const std::function<void(const QString&)>& action) {
  // Two rows choose between the same words: a listener hears each choice with its row
  // ("Auto-fit: On").
  QString row = label.trimmed();
  // The colon goes because the accessible name adds its own; "Auto-fit:" would otherwise give
  // "Auto-fit:: On".
  if (row.endsWith(u':')) row.chop(1);
  // Action and row are captured by copy, since the buttons outlive this call and its locals.
  const auto button = [action, row](const QString& key, const QString& title) -> QWidget* {
    QWidget* made = WorkspacePlainButtonStyle{WorkspaceDisabledButtonCursor::pointer}.makeTextButton(title, [action, key] {
      if (action) action(key);
    });
    made->setAccessibleName(row + QStringLiteral(": ") + title);
    return made;
  };
  return new ZelvoraWorkspaceOptionRow(label, axis ? axisOptions : onOffOptions, selected, button,
                                       ZelvoraWorkspaceOptionRow::settingsChoice());
}

void WorkspaceSettingsMenu::build() {
  // The choice that has the keyboard (the option just chosen) is made again with the rest: the
  // keyboard goes to its new self, in the same row and place, rather than nowhere.
  struct Place {
    std::size_t row, index;
    const QWidget* choice;
  };
  std::optional<Place> focused;
  // Reads the members at each call: the old rows until choice() replaces them below, the new ones
  // afterwards. The same row and index can therefore find a choice before and after the rebuild.
  const auto rows = [this] { return std::array<ZelvoraWorkspaceOptionRow*, 3>{polarChoice_, frameChoice_, autoFitChoice_}; };
  for (std::size_t row = 0; content_ != nullptr && row < rows().size() && !focused; ++row) {
    // The polar row is null while the layout is not polar.
    if (rows()[row] == nullptr) continue;
    const std::vector<QWidget*>& choices = rows()[row]->choices();
    for (std::size_t index = 0; index < choices.size() && !focused; ++index)
      if (choices[index]->hasFocus()) focused = Place{row, index, choices[index]};
  }
  // Any other piece that has it keeps it. Hidden with the keyboard while it moves, it would pass it
  // on along the Tab order, out of the panel (to the theme picker, its ring showing).
  QPointer<QWidget> focusedPiece;
  if (QWidget* piece = QApplication::focusWidget(); !focused && piece != nullptr && isAncestorOf(piece)) {
    focusedPiece = piece;
    // For the angle field this is an ordinary loss of focus: it runs setAngularFocused(false), and
    // the setFocus() further down reports true again. Both call refresh() from within build(), so
    // the persistent pieces must be usable at either point.
    piece->clearFocus();
  }
  // The persistent pieces leave the old arrangement before it goes (later: a choice button of it
  // may be the one being clicked).
  for (QWidget* kept : {static_cast<QWidget*>(header_), static_cast<QWidget*>(angleInput_), equationFrame_,
                        static_cast<QWidget*>(slider_), curveValueFrame_}) {
    // Deleting a widget deletes its children, so a piece left inside the old arrangement would go
    // with it.
    kept->setParent(this);
    kept->hide();
  }
  QWidget* leaving = std::exchange(content_, nullptr);
  polarChoice_ = choice(QStringLiteral("Zero-angle axis:"), true, settings_.polarAxis, callbacks_.onPolarAxisChange);
  frameChoice_ = choice(QStringLiteral("Canvas frame:"), false, settings_.canvasFrame, callbacks_.onCanvasFrameChange);
  autoFitChoice_ = choice(QStringLiteral("Auto-fit:"), false, settings_.autoFit, callbacks_.onAutoFitChange);
  ZelvoraWorkspaceSettingsContent::Parts parts{header_, angleInput_, equationFrame_, polarChoice_,
                                               slider_, curveValueFrame_, frameChoice_, autoFitChoice_};
  // Cleared only after parts has taken the pointer. Outside a polar layout polarChoice() then
  // returns null and the focus lookup below skips the row.
  if (!settings_.isPolar) polarChoice_ = nullptr;
  content_ = new ZelvoraWorkspaceSettingsContent(settings_.isPolar, parts, WorkspaceCanvasMenuSurface::contentWidth);
  hostLayout_->addWidget(content_);
  // The layout would show a new child only on a later turn, but a hidden widget cannot take the
  // focus given below.
  content_->show();
  for (QWidget* kept : {static_cast<QWidget*>(header_), static_cast<QWidget*>(angleInput_), equationFrame_,
                        static_cast<QWidget*>(slider_), curveValueFrame_}) {
    // Showing a parent does not undo an explicit hide(), so each piece has to be shown itself.
    kept->show();
  }
  slider_->setMinimumWidth(60);
  // The new row may be absent, as the axis row is once the layout stops being polar, so both row
  // and index are checked before use.
  if (focused && rows()[focused->row] != nullptr && focused->index < rows()[focused->row]->choices().size()) {
    QWidget* again = rows()[focused->row]->choices()[focused->index];
    // The old choice still exists here because its arrangement is released only afterwards; the
    // ring is passed on before the focus moves.
    ZelvoraFocusRing::passRing(focused->choice, again);
    again->setFocus(Qt::OtherFocusReason);
  } else if (focusedPiece != nullptr) {
    focusedPiece->setFocus(Qt::OtherFocusReason);
  }
  if (leaving != nullptr) {
    hostLayout_->removeWidget(leaving);
    // Deletion waits for the event loop, so the old arrangement is hidden now to keep it from
    // showing beside the new one.
    leaving->hide();
    leaving->deleteLater();
  }
}

void WorkspaceSettingsMenu::setSettings(const WorkspaceCanvasSettings& settings) {
  const WorkspaceCanvasSettings old = settings_;
  // Stored before anything else, because build() and refresh() read settings_ rather than the
  // argument.
  settings_ = settings;
  // While the field has the focus the user's text stays.
  if (settings.angularDivisions != old.angularDivisions && !angularFocused_) {
    angle_.text = QString::number(settings.angularDivisions);
  }
  // Only these four settings need new rows. A changed count or curve strength is handled by
  // refresh() alone, so a snapshot arriving during a slider drag does not move the slider to a new
  // arrangement.
  if (settings.isPolar != old.isPolar || settings.polarAxis != old.polarAxis || settings.canvasFrame != old.canvasFrame ||
      settings.autoFit != old.autoFit) {
    build();
  }
  refresh();
}

void WorkspaceSettingsMenu::refresh() {
  WorkspaceSettingsAngleInput input;
  // The bindings read angle_ when called, not when made, so the field sees what typed() left there
  // right after a keystroke.
  input.text = {[this] { return angle_.text; }, [this](const QString& text) { typed(text); }};
  input.focused = {[this] { return angularFocused_; }, [this](bool focused) { setAngularFocused(focused); }};
  // Return ends the editing pass: the next accepted count starts a new one.
  input.onSubmit = [this] { angle_.editing = false; };
  angleField_->apply(input);
  angleInput_->setFocused(angularFocused_);

  const auto latex = WorkspaceAngularIntervalDraft::equationLatex(angle_.text);
  // The formula is replaced only for a usable count; otherwise the old one stays in place, hidden.
  equation_->setVisible(latex.has_value());
  if (latex) equation_->setConfiguration(formula(latex->toStdString(), ZelvoraMathForeground::muted));

  WorkspaceCanvasSlider slider;
  slider.value = settings_.curveStrength;
  // The value is only reported. settings_ and the number beside the slider change when the owner
  // answers with setSettings().
  slider.onChange = [this](double value) {
    if (callbacks_.onCurveStrengthChange) callbacks_.onCurveStrengthChange(value);
  };
  slider.minimum = 0;
  slider.maximum = 1;
  slider.step = 0.01;
  slider.style = ZelvoraWorkspaceSliderStyle::standard();
  slider.onEditingChanged = [this](bool editing) {
    if (callbacks_.onCurveEditingChange) callbacks_.onCurveEditingChange(editing);
  };
  slider.coalescesContinuousChanges = true;
  slider.showsValue = true;
  slider_->apply(slider);
  curveValue_->setConfiguration(formula(curveText(settings_.curveStrength), ZelvoraMathForeground::secondary));
}

void WorkspaceSettingsMenu::typed(const QString& text) {
  const auto edit = angle_.applyText(text, settings_.angularDivisions);
  // Refreshing first means a listener that answers with setSettings() finds the field and equation
  // already in step with the draft.
  refresh();
  if (edit && callbacks_.onAngularDivisionsChange) callbacks_.onAngularDivisionsChange(edit->value, edit->isFirstEdit);
}

void WorkspaceSettingsMenu::setAngularFocused(bool focused) {
  // Ends the loop between state and widget: refresh() may move the focus, the field reports that
  // back here, and the repeated value stops. For that, angularFocused_ has to be set before
  // refresh() runs.
  if (focused == angularFocused_) return;
  angularFocused_ = focused;
  if (!focused) {
    // Leaving the field ends the pass and puts back the current count over an unusable text.
    angle_.editing = false;
    if (!WorkspaceAngularIntervalDraft::parseDivisions(angle_.text)) angle_.text = QString::number(settings_.angularDivisions);
  }
  refresh();
}

void WorkspaceSettingsMenu::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (callbacks_.onClose) callbacks_.onClose();
    // Escape counts as handled even without an onClose callback; other keys go to QWidget, which
    // lets them travel on to the parent.
    return;
  }
  QWidget::keyPressEvent(event);
}

/*
 * Builds the block as a vertical stack of an identity line, an optional button row and an optional
 * rule, and keeps it in step with the caller's fields. New fields either rebuild the stack or,
 * when just the typed name can differ, update the existing name field. Typing flows out through
 * the name binding, and followName brings the bound value back in. Button clicks read the stored
 * fields at that moment, so a replaced callback takes effect without a rebuild.
 */
#include "Library/WorkspaceLibraryControls.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "Controls/WorkspaceButtonStyle.hpp"
#include "Kit/ZelvoraPalette.hpp"
#include "Kit/ZelvoraWorkspaceTextLine.hpp"
#include "Shell/WorkspaceModalFocusRegistry.hpp"
#include "Shell/WorkspaceSwitchLiveInk.hpp"

namespace {

const ZelvoraWorkspaceTextLineModifier textLine{16, QFont::Normal, 24, std::nullopt, "Helvetica"};

ZelvoraWorkspaceTextLine* line(const QString& text) { return new ZelvoraWorkspaceTextLine(text, textLine); }

// The name field over a 1-point line: the accent while the field has focus, the strong border
// otherwise.
class NameUnderline : public QWidget {
 public:
  explicit NameUnderline(QLineEdit* field) : field_(field) {
    auto* layout = new QVBoxLayout(this);
    // The 1-point bottom margin keeps the field off the row where the line is painted.
    layout->setContentsMargins(0, 0, 0, 1);
    layout->addWidget(field);
    field->installEventFilter(this);
  }

 protected:
  // Returning false lets the field still handle its own focus event. The update is only queued, so
  // the paint runs later and reads the focus state as it is then.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const auto& color = field_->hasFocus() ? ZelvoraPalette::accent() : ZelvoraPalette::strongBorder();
    painter.fillRect(QRectF(0, height() - 1, width(), 1), color.resolve(this));
  }

 private:
  QLineEdit* field_;
};

class Hairline : public QWidget {
 public:
  Hairline() { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ZelvoraPalette::border().resolve(this));
  }
};

}  // namespace

WorkspaceLibraryControls::WorkspaceLibraryControls(Fields fields, QWidget* parent) : QWidget(parent), fields_(std::move(fields)) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(10);
  build();
}

// Compares what the block shows before the new fields replace the old. Callbacks are compared only
// by presence, since std::function has no equality between two functions. For example, a save
// title going from "Save" to "Update" rebuilds the block, while a different onSave under the same
// title does not. The accessible name is left out of the comparison, so it is set separately on a
// kept field.
void WorkspaceLibraryControls::setFields(Fields fields) {
  const bool sameShape = fields.editingName.has_value() == fields_.editingName.has_value() &&
                         fields.basedOnName.isEmpty() == fields_.basedOnName.isEmpty() &&
                         bool(fields.onSave) == bool(fields_.onSave) && bool(fields.onLibrary) == bool(fields_.onLibrary) &&
                         fields.showsSeparator == fields_.showsSeparator && fields.editingName == fields_.editingName &&
                         fields.editingIsDirty == fields_.editingIsDirty && fields.basedOnName == fields_.basedOnName &&
                         fields.saveTitle == fields_.saveTitle;
  fields_ = std::move(fields);
  if (!sameShape) {
    build();
    return;
  }
  // Only the typed name may differ: the field stays, with its focus.
  followName();
  if (nameField_ != nullptr) nameField_->setAccessibleName(fields_.nameAccessibility);
}

// Sets the text only when it differs, because setText moves the caret to the end. When the binding
// returns what was just typed, the field is left alone. Does nothing on the "Editing:" and "Based
// on:" lines, which have no name field.
void WorkspaceLibraryControls::followName() {
  if (nameField_ == nullptr) return;
  const QString name = fields_.name.get ? fields_.name.get() : QString();
  if (nameField_->text() != name) nameField_->setText(name);
}

void WorkspaceLibraryControls::build() {
  auto* stack = static_cast<QVBoxLayout*>(layout());
  // takeAt hands over the layout item but not its widget, so both are deleted. Deleting the widget
  // also deletes its children, such as the name field inside the identity line.
  while (QLayoutItem* item = stack->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // These parts are optional, so their pointers are cleared before rebuilding; otherwise an
  // accessor or followName could reach a deleted widget.
  entryName_ = nullptr;
  nameField_ = nullptr;
  underline_ = nullptr;
  save_ = library_ = separator_ = nullptr;

  identity_ = new QWidget;
  // The fixed height is the same for all three forms of the line, so changing between them does
  // not move the buttons below.
  identity_->setFixedHeight(24);
  auto* row = new QHBoxLayout(identity_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  const auto labelled = [&](const QString& label, const QString& name, bool italic) {
    auto* caption = line(label);
    caption->setColor(ZelvoraPalette::accent());
    row->addWidget(caption);
    auto* entry = line(name);
    if (italic) {
      QFont font = entry->font();
      font.setItalic(true);
      entry->setFont(font);
    }
    entryName_ = entry;
    row->addWidget(entry);
  };
  // An entry being edited wins over a based-on name: with "A" and "B" both set, the line reads
  // "Editing:" and "A". The name field appears only when neither applies.
  if (fields_.editingName) {
    labelled("Editing:", *fields_.editingName, fields_.editingIsDirty);
  } else if (!fields_.basedOnName.isEmpty()) {
    labelled("Based on:", fields_.basedOnName, false);
  } else {
    row->addWidget(new QLabel("Name:"), 0, Qt::AlignBaseline);
    nameField_ = new QLineEdit;
    nameField_->setFrame(false);
    QPalette colors = nameField_->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    nameField_->setPalette(colors);
    nameField_->setAccessibleName(fields_.nameAccessibility);
    nameField_->setText(fields_.name.get ? fields_.name.get() : QString());
    // textEdited fires for the user's edits but not for setText, so followName does not write back
    // into the binding.
    QObject::connect(nameField_, &QLineEdit::textEdited, [this](const QString& text) {
      if (fields_.name.set) fields_.name.set(text);
    });
    underline_ = new NameUnderline(nameField_);
    row->addWidget(underline_, 0, Qt::AlignBaseline);
  }
  row->addStretch(1);
  workspaceSwitchItem(identity_, "library-identity", WorkspaceSwitchInk::content);
  stack->addWidget(identity_);

  if (fields_.onSave || fields_.onLibrary) {
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 8);
    buttonRow->setSpacing(10);
    if (fields_.onSave) {
      save_ = WorkspaceButtonStyle{true, true}.makeBody(fields_.saveTitle,
                                                        [this] { openModal("library-save", "save", fields_.onSave); });
      // The launcher name matches the opener that openModal passes for this button, here "save"
      // and below "library"; the two must change together.
      workspaceModalLauncher(save_, "save");
      workspaceSwitchItem(save_, "library-save", WorkspaceSwitchInk::content);
      buttonRow->addWidget(save_);
    }
    if (fields_.onLibrary) {
      library_ = WorkspaceButtonStyle{false, true}.makeBody("Open Library",
                                                            [this] { openModal("library", "library", fields_.onLibrary); });
      workspaceModalLauncher(library_, "library");
      workspaceSwitchItem(library_, "library-open", WorkspaceSwitchInk::steady);
      buttonRow->addWidget(library_);
    }
    stack->addWidget(buttons);
  }
  if (fields_.showsSeparator) {
    separator_ = new Hairline;
    workspaceSwitchItem(separator_, "analysis-rule", WorkspaceSwitchInk::rule);
    stack->addWidget(separator_);
  }
}

// Begins the focus session before the action runs, so it already exists when the action opens the
// modal. Without a registry the action still runs, and an empty action is skipped.
void WorkspaceLibraryControls::openModal(const QString& modalID, const QString& openerID, const std::function<void()>& action) {
  if (auto* registry = WorkspaceModalFocusRegistry::environmentValue(this)) registry->beginSession(modalID, openerID);
  // The action may rebuild the block; it runs from a copy.
  const std::function<void()> run = action;
  if (run) run();
}

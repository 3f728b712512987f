/*
 * Both public constructors end in the private one, which builds the row from a binding and an
 * editable flag; a plain name is wrapped as a constant binding. Typing goes from the field to the
 * binding at once, but a change made by the owner reaches the field only through refresh.
 */
#include "Kit/ZelvoraWorkspacePreviewLibraryControls.hpp"

#include "Kit/ZelvoraWorkspaceButton.hpp"
#include "Kit/ZelvoraWorkspaceEditorFocus.hpp"
#include "Kit/ZelvoraWorkspaceRule.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A field without a bezel, underlined by a 1-point border line laid over its bottom edge.
class UnderlinedField final : public QLineEdit {
 public:
  // The line is a child of the field, so it is drawn over it and destroyed with it.
  UnderlinedField() : underline_(new ZelvoraWorkspaceRule(Qt::Horizontal, this)) {
    setFrame(false);
    QPalette palette = this->palette();
    // A transparent base lets the background behind the field show in place of the style's fill.
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLineEdit::resizeEvent(event);
    // No layout manages the line, so each resize has to place it: in a field 20 high it sits at y
    // 19.
    underline_->setGeometry(0, height() - 1, width(), 1);
  }

 private:
  ZelvoraWorkspaceRule* underline_;
};

}  // namespace

ZelvoraWorkspacePreviewLibraryControls::ZelvoraWorkspacePreviewLibraryControls(
    ZelvoraTextBinding name, const QString& nameAccessibility, const QString& saveTitle, std::function<void()> onSave,
    std::function<void()> onLibrary, QWidget* parent)
    : ZelvoraWorkspacePreviewLibraryControls(std::move(name), true, nameAccessibility, saveTitle, std::move(onSave),
                                             std::move(onLibrary), parent) {}

ZelvoraWorkspacePreviewLibraryControls::ZelvoraWorkspacePreviewLibraryControls(
    const QString& name, const QString& nameAccessibility, const QString& saveTitle, std::function<void()> onSave,
    std::function<void()> onLibrary, QWidget* parent)
    : ZelvoraWorkspacePreviewLibraryControls(ZelvoraTextBinding::constant(name), false, nameAccessibility, saveTitle,
                                             std::move(onSave), std::move(onLibrary), parent) {}

ZelvoraWorkspacePreviewLibraryControls::ZelvoraWorkspacePreviewLibraryControls(
    ZelvoraTextBinding name, bool editable, const QString& nameAccessibility, const QString& saveTitle,
    std::function<void()> onSave, std::function<void()> onLibrary, QWidget* parent)
    : QWidget(parent),
      name_(std::move(name)),
      editable_(editable),
      nameField_(new UnderlinedField),
      saveButton_(new ZelvoraWorkspaceButton(saveTitle, true)),
      libraryButton_(new ZelvoraWorkspaceButton("Open Library", false)) {
  nameField_->setText(name_.get());
  nameField_->setPlaceholderText(QString());
  nameField_->setAccessibleName(nameAccessibility);
  // A fixed name is shown, never edited: no clicks reach the field and it takes no typing.
  nameField_->setAttribute(Qt::WA_TransparentForMouseEvents, !editable_);
  // Blocking the mouse still leaves the keyboard as a way in, so a fixed name needs read-only too.
  nameField_->setReadOnly(!editable_);
  ZelvoraWorkspaceEditorFocus::install(nameField_);
  // textEdited fires for the user's edits but not for setText, so refresh does not write the value
  // back through the binding.
  connect(nameField_, &QLineEdit::textEdited, this, [this](const QString& text) { name_.set(text); });

  auto* nameRow = new QHBoxLayout;
  nameRow->setContentsMargins(0, 0, 0, 0);
  nameRow->setSpacing(8);
  nameRow->addWidget(new QLabel("Name:"), 0, Qt::AlignVCenter);
  nameRow->addWidget(nameField_, 1, Qt::AlignVCenter);
  // The fixed height needs a widget to hold it, since a layout has no such setting.
  auto* nameRowFrame = new QWidget;
  nameRowFrame->setLayout(nameRow);
  nameRowFrame->setFixedHeight(23);

  saveButton_->setTypography(true);
  libraryButton_->setTypography(true);
  connect(saveButton_, &QAbstractButton::clicked, this, [onSave = std::move(onSave)] {
    // An empty callback would throw when called; here the click does nothing instead.
    if (onSave) onSave();
  });
  connect(libraryButton_, &QAbstractButton::clicked, this, [onLibrary = std::move(onLibrary)] {
    if (onLibrary) onLibrary();
  });
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(10);
  buttonRow->addWidget(saveButton_, 0, Qt::AlignVCenter);
  buttonRow->addWidget(libraryButton_, 0, Qt::AlignVCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(nameRowFrame);
  layout->addLayout(buttonRow);
}

void ZelvoraWorkspacePreviewLibraryControls::refresh() {
  const QString value = name_.get();
  // setText moves the cursor to the end and clears the undo history, so an equal value is skipped.
  // This lets the owner call refresh after each keystroke without disturbing the typing.
  if (nameField_->text() != value) nameField_->setText(value);
}

#pragma once
// The block of a workspace screen that ties the drawing to the library: a line saying which entry
// the drawing is ("Editing:", italic while it has unsaved changes; "Based on:"), or asking for a
// name; the Save and Open Library buttons; and an optional hairline under the block. The buttons
// begin a focus session with the screen's modal focus registry (when there is one) for the modal
// they open, then run the caller's action. Every element is a switch item, so the block morphs in
// place when the window switches workspaces.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "Kit/ZelvoraBinding.hpp"

class QLineEdit;

class WorkspaceLibraryControls : public QWidget {
 public:
  struct Fields {
    std::optional<QString> editingName;
    bool editingIsDirty = false;
    QString basedOnName;
    ZelvoraBinding<QString> name;
    QString nameAccessibility;
    QString saveTitle;
    std::function<void()> onSave;
    std::function<void()> onLibrary;
    bool showsSeparator = false;
  };

  explicit WorkspaceLibraryControls(Fields fields, QWidget* parent = nullptr);

  // The caller's new values; the name field keeps its focus and caret.
  void setFields(Fields fields);
  const Fields& fields() const { return fields_; }
  // The name field shows the bound name again (after an undo or a load), keeping its focus.
  void followName();

  QWidget* identityLine() const { return identity_; }
  // The entry's name on the "Editing:" or "Based on:" line; none on the name line.
  QWidget* entryName() const { return entryName_; }
  QLineEdit* nameField() const { return nameField_; }
  QWidget* nameUnderline() const { return underline_; }
  QWidget* saveButton() const { return save_; }
  QWidget* libraryButton() const { return library_; }
  QWidget* separator() const { return separator_; }

 private:
  void build();
  void openModal(const QString& modalID, const QString& openerID, const std::function<void()>& action);

  Fields fields_;
  QWidget* identity_ = nullptr;
  QWidget* entryName_ = nullptr;
  QLineEdit* nameField_ = nullptr;
  QWidget* underline_ = nullptr;
  QWidget* save_ = nullptr;
  QWidget* library_ = nullptr;
  QWidget* separator_ = nullptr;
};

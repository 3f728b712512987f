#pragma once
// The sidebar's library row: a "Name:" field over a save button and "Open Library". Built from a
// binding, the field writes every edit through it at once; built from a plain name, the field
// shows that name and takes neither clicks nor edits.

#include "Kit/ZelvoraTextBinding.hpp"

#include <QWidget>

#include <functional>

class QLineEdit;
class ZelvoraWorkspaceButton;

class ZelvoraWorkspacePreviewLibraryControls : public QWidget {
 public:
  ZelvoraWorkspacePreviewLibraryControls(ZelvoraTextBinding name, const QString& nameAccessibility, const QString& saveTitle,
                                         std::function<void()> onSave, std::function<void()> onLibrary,
                                         QWidget* parent = nullptr);
  ZelvoraWorkspacePreviewLibraryControls(const QString& name, const QString& nameAccessibility, const QString& saveTitle,
                                         std::function<void()> onSave, std::function<void()> onLibrary,
                                         QWidget* parent = nullptr);

  bool editable() const { return editable_; }
  // Shows the binding's current value (the owner changed it).
  void refresh();

  QLineEdit* nameField() const { return nameField_; }
  ZelvoraWorkspaceButton* saveButton() const { return saveButton_; }
  ZelvoraWorkspaceButton* libraryButton() const { return libraryButton_; }

 private:
  ZelvoraWorkspacePreviewLibraryControls(ZelvoraTextBinding name, bool editable, const QString& nameAccessibility,
                                         const QString& saveTitle, std::function<void()> onSave,
                                         std::function<void()> onLibrary, QWidget* parent);

  ZelvoraTextBinding name_;
  bool editable_;
  QLineEdit* nameField_;
  ZelvoraWorkspaceButton* saveButton_;
  ZelvoraWorkspaceButton* libraryButton_;
};

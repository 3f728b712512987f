#pragma once
// The form that saves the current chain or graph under a name: the presentation's header (whose
// close control cancels), a preview that takes no pointer input, the name field (focused as soon
// as the form is shown, with a translucent accent ring while focused), a status line, and Save
// with, when allowed, Discard. Save stays disabled while the name is blank or an operation runs.
// `setFields` shows the builder's new values in the widgets already made, so the field keeps its
// focus and caret.

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <functional>

#include "Kit/ZelvoraBinding.hpp"
#include "Library/ZelvoraLibraryPresentation.hpp"

class QLabel;

class ZelvoraLibrarySave : public QWidget {
 public:
  struct Fields {
    QString title;
    QString placeholder;
    QString nameAccessibility;
    ZelvoraBinding<QString> name;
    QString message;
    bool messageIsError = false;
    bool isBusy = false;
    bool allowsDiscard = false;
    std::function<void()> onCancel;
    std::function<void()> onDiscard;
    std::function<void()> onSave;
    std::function<QWidget*()> preview;
  };

  ZelvoraLibrarySave(Fields fields, ZelvoraLibraryPresentation presentation, QWidget* parent = nullptr);

  void setFields(Fields fields);
  const Fields& fields() const { return fields_; }
  bool nameFocused() const;

  QWidget* header() const { return header_; }
  QWidget* previewArea() const;
  QLineEdit* nameField() const { return name_; }
  QLabel* messageLine() const { return message_; }
  // None while Discard is not allowed.
  QWidget* discardButton() const { return discard_; }
  QWidget* saveButton() const { return save_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class NameField;

  void apply(const Fields* previous);

  Fields fields_;
  ZelvoraLibraryPresentation presentation_;
  class QVBoxLayout* stack_ = nullptr;
  class QHBoxLayout* buttons_ = nullptr;
  QWidget* header_ = nullptr;
  class ZelvoraLibraryPreviewFrame* previewArea_ = nullptr;
  NameField* field_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLabel* message_ = nullptr;
  QWidget* discard_ = nullptr;
  QWidget* save_ = nullptr;
};

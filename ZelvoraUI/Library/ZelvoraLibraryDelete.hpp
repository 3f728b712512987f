#pragma once
// The confirmation before an entry is deleted: the question as a title line, the explanation, and
// Confirm and Cancel at the trailing edge. Confirm is enabled only while it may be pressed and no
// operation runs.

#include <QString>
#include <QWidget>

#include <functional>

#include "Library/ZelvoraLibraryPresentation.hpp"

class QLabel;
class ZelvoraWorkspaceTextLine;

class ZelvoraLibraryDelete : public QWidget {
 public:
  struct Fields {
    QString title;
    QString message;
    bool isBusy = false;
    bool canConfirm = true;
    std::function<void()> onConfirm;
    std::function<void()> onCancel;
  };

  ZelvoraLibraryDelete(Fields fields, ZelvoraLibraryPresentation presentation, QWidget* parent = nullptr);

  void setFields(Fields fields);
  const Fields& fields() const { return fields_; }

  ZelvoraWorkspaceTextLine* titleLine() const { return title_; }
  QLabel* messageLabel() const { return message_; }
  QWidget* confirmButton() const { return confirm_; }
  QWidget* cancelButton() const { return cancel_; }

 private:
  void apply();

  Fields fields_;
  ZelvoraWorkspaceTextLine* title_ = nullptr;
  QLabel* message_ = nullptr;
  QWidget* confirm_ = nullptr;
  QWidget* cancel_ = nullptr;
};

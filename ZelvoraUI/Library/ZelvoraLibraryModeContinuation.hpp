#pragma once
// The offer to continue earlier saved work: "Continue working on" its name, a preview that takes
// no pointer input, when it was saved (in the user's locale and time zone), a reassuring sentence,
// and "Start from scratch" beside "Reopen" and the name, which takes keyboard focus as soon as the
// panel is shown. Escape, where the presentation binds it, starts from scratch.

#include <QString>
#include <QWidget>

#include <functional>

#include "Library/ZelvoraLibraryPresentation.hpp"

class QLabel;

class ZelvoraLibraryModeContinuation : public QWidget {
 public:
  struct Fields {
    QString name;
    // An internet date-time text.
    QString savedAt;
    QString reassurance;
    std::function<void()> onStartFresh;
    std::function<void()> onReopen;
    std::function<QWidget*()> preview;
  };

  ZelvoraLibraryModeContinuation(Fields fields, ZelvoraLibraryPresentation presentation, QWidget* parent = nullptr);

  const Fields& fields() const { return fields_; }
  bool reopenFocused() const;

  QLabel* titleLabel() const { return title_; }
  QWidget* previewArea() const { return previewArea_; }
  QLabel* savedLine() const { return saved_; }
  QLabel* reassuranceLabel() const { return reassurance_; }
  QWidget* startFreshButton() const { return startFresh_; }
  QWidget* reopenButton() const { return reopen_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Fields fields_;
  QLabel* title_ = nullptr;
  QWidget* previewArea_ = nullptr;
  QLabel* saved_ = nullptr;
  QLabel* reassurance_ = nullptr;
  QWidget* startFresh_ = nullptr;
  QWidget* reopen_ = nullptr;
};

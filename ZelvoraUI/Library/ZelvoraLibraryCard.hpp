#pragma once
// One tile of a library grid, 204 points high: the entry's preview, which opens the entry when
// clicked and shows a dark wash with the open title while hovered or focused, above the entry's
// name and, unless the entry is read-only, a small delete button. Both controls are made by the
// presentation's button factory and registered as modal openers under "library-edit-" and
// "library-delete-" followed by the entry's id.

#include <QString>
#include <QWidget>

#include <functional>

#include "Library/ZelvoraLibraryPresentation.hpp"

class ZelvoraLibraryCard : public QWidget {
 public:
  static constexpr double cardHeight = 204;

  struct Fields {
    QString id;
    QString name;
    QString openTitle;
    QString openAccessibility;
    bool readOnly = false;
    std::function<QWidget*()> preview;
    std::function<void()> onEdit;
    std::function<void()> onDelete;
  };

  ZelvoraLibraryCard(Fields fields, ZelvoraLibraryPresentation presentation, QWidget* parent = nullptr);

  const Fields& fields() const { return fields_; }
  bool hovered() const { return hovered_; }
  bool previewFocused() const { return previewFocused_; }
  // The open wash shows while the preview is hovered or its control focused.
  bool showsWash() const { return hovered_ || previewFocused_; }

  // The preview button (as the button factory made it) and the delete button (none when read-only).
  QWidget* previewButton() const { return previewButton_; }
  QWidget* deleteButton() const { return deleteButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PreviewStack;

  void setHovered(bool hovered);
  void setPreviewFocused(bool focused);

  Fields fields_;
  bool hovered_ = false;
  bool previewFocused_ = false;
  PreviewStack* stack_ = nullptr;
  QWidget* previewButton_ = nullptr;
  QWidget* deleteButton_ = nullptr;
  QWidget* outline_ = nullptr;
};

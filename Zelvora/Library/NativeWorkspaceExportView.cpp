/*
 * Supplies the button looks that the export sheet's base class takes at construction, along with
 * an action wrapper that returns its button unchanged. Both looks turn a button configuration into
 * a new button, and both take over the configuration's label widget, so a caller must not use that
 * label afterwards.
 */
#include "Library/NativeWorkspaceExportView.hpp"

#include <QLabel>

#include "Controls/WorkspaceButtonStyle.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"

NativeWorkspaceExportView::NativeWorkspaceExportView(std::shared_ptr<WorkspaceExportController> controller,
                                                     std::function<void()> onClose, std::function<void()> onComplete,
                                                     QWidget* parent)
    : WorkspaceExportView(std::move(controller), std::move(onClose), std::move(onComplete), plainButtonStyle(), primaryButtonStyle(),
                          [](QWidget* button) { return button; }, parent) {}

WorkspaceExportButtonStyle NativeWorkspaceExportView::plainButtonStyle() {
  return {[](const ZelvoraButtonConfiguration& configuration) -> QAbstractButton* {
    const WorkspacePlainButtonStyle style{WorkspaceDisabledButtonCursor::pointer};
    WorkspacePrimitiveButton* button = style.makeBody(configuration.trigger);
    QWidget* label = configuration.label;
    if (label == nullptr) {
      // Plain text keeps markup characters in a title visible: "<b>A</b>" shows as typed instead
      // of as a bold A.
      auto* text = new QLabel(configuration.title);
      text->setTextFormat(Qt::PlainText);
      label = text;
    }
    button->addLabel(label);
    button->setAccessibleName(configuration.title);
    return button;
  }};
}

// Disposes of the label instead of placing it; deleting a null label does nothing.
WorkspaceExportButtonStyle NativeWorkspaceExportView::primaryButtonStyle() {
  return {[](const ZelvoraButtonConfiguration& configuration) -> QAbstractButton* {
    // The primary button shows its title; a label widget is not shown.
    delete configuration.label;
    return WorkspaceButtonStyle{true, true}.makeBody(configuration.title, configuration.trigger);
  }};
}

#pragma once
// The export sheet of both workspaces, 450 points wide: the format, a preview of the drawing as it
// will be exported, the format's options and custom colours, the controller's message and the
// export button. Everything it shows and does belongs to the controller; the sheet prepares it
// again when it comes on screen and when the appearance changes, and ends only through `onClose`
// (the close button, Escape once the TikZ preamble's popover is down, or a finished export, after
// `onComplete`). It redraws on a queued turn after the controller announces a change, keeping its
// widgets (and their focus).

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Library/WorkspaceExportButtonStyle.hpp"
#include "Library/WorkspaceExportController.hpp"
#include "Observation/Subscription.hpp"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;
class CanvasSceneView;
class ZelvoraWorkspaceAssetIcon;

class WorkspaceExportView : public QWidget {
 public:
  static constexpr double sheetWidth = 450;
  // The preview box's width to height.
  static constexpr double previewBoxRatio = 16.0 / 7.0;

  // Receives the finished export button and answers what the sheet shows in its place.
  using ExportActionHost = std::function<QWidget*(QWidget* button)>;

  WorkspaceExportView(std::shared_ptr<WorkspaceExportController> controller, std::function<void()> onClose,
                      std::function<void()> onComplete, WorkspaceExportButtonStyle plainButtonStyle,
                      WorkspaceExportButtonStyle primaryButtonStyle, ExportActionHost exportActionHost,
                      QWidget* parent = nullptr);
  // With the default plain and workspace button looks.
  WorkspaceExportView(std::shared_ptr<WorkspaceExportController> controller, std::function<void()> onClose,
                      std::function<void()> onComplete, ExportActionHost exportActionHost, QWidget* parent = nullptr);
  ~WorkspaceExportView() override;

  bool showsPreamble() const { return showsPreamble_; }

  // The controls, for their hosts and tests.
  QAbstractButton* closeButton() const { return closeButton_; }
  QComboBox* formatMenu() const { return formatMenu_; }
  QAbstractButton* preambleButton() const { return preambleButton_; }
  QWidget* preamblePopover() const;
  QCheckBox* metadataToggle() const { return metadataToggle_; }
  QAbstractButton* advancedButton() const { return advancedButton_; }
  ZelvoraWorkspaceAssetIcon* advancedChevron() const { return chevron_; }
  QWidget* colorSection() const { return colorSection_; }
  QCheckBox* transparentToggle() const { return transparentToggle_; }
  QLabel* messageLabel() const { return message_; }
  QAbstractButton* exportButton() const { return exportButton_; }
  QWidget* previewBox() const;
  CanvasSceneView* preview() const { return preview_; }
  // A colour row's parts: 0 the graph colour, 1 the background.
  QWidget* colorField(int row) const;
  QAbstractButton* clearButton(int row) const;
  QWidget* swatch(int row) const;

  // Brings the sheet to the controller's state now, as the queued turn would.
  void refreshNow();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class ColorRow;
  class PreviewBox;
  class Popover;

  QWidget* makeHeader();
  QWidget* makeFormatSection();
  QWidget* makeAdvancedButton();
  QWidget* makeColorSection();
  void rebuildExportAction(bool tikz);
  void refresh();
  void setShowsPreamble(bool shows);
  // Takes or lets go of one of the holds that keep the preamble presented.
  void holdPreamble(int hold, bool held);
  void placePopover();
  void exit();
  void startExport();

  std::shared_ptr<WorkspaceExportController> controller_;
  std::function<void()> onClose_;
  std::function<void()> onComplete_;
  WorkspaceExportButtonStyle plainStyle_;
  WorkspaceExportButtonStyle primaryStyle_;
  ExportActionHost exportActionHost_;

  bool showsPreamble_ = false;
  enum PreambleHold { buttonHovered = 1, buttonFocused = 2, popoverHovered = 4, popoverFocused = 8 };
  int preambleHolds_ = 0;
  bool appeared_ = false;
  std::optional<bool> dark_;
  std::optional<std::string> shownScene_;
  std::optional<bool> exportIsCopy_;
  // Export had the keyboard when the running export began: disabled meanwhile, it has it back
  // when the export leaves the sheet open (an error, a cancelled save dialog).
  bool exportRegainsFocus_ = false;

  QAbstractButton* closeButton_ = nullptr;
  QComboBox* formatMenu_ = nullptr;
  QAbstractButton* preambleButton_ = nullptr;
  QCheckBox* metadataToggle_ = nullptr;
  QAbstractButton* advancedButton_ = nullptr;
  ZelvoraWorkspaceAssetIcon* chevron_ = nullptr;
  QWidget* colorSection_ = nullptr;
  ColorRow* graphRow_ = nullptr;
  ColorRow* backgroundRow_ = nullptr;
  QCheckBox* transparentToggle_ = nullptr;
  QLabel* message_ = nullptr;
  QVBoxLayout* exportSlot_ = nullptr;
  QAbstractButton* exportButton_ = nullptr;
  QPointer<QWidget> exportHosted_;
  PreviewBox* previewBox_ = nullptr;
  CanvasSceneView* preview_ = nullptr;
  QPointer<Popover> popover_;

  zelvora::Subscription willChange_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
};

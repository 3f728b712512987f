#pragma once
// The "Graph Settings" panel of a workspace canvas: angle intervals (typed, with the equation of
// the resulting angle), the zero-angle axis of a polar layout, edge curvature, canvas frame and
// auto-fit. It owns no settings: it shows the snapshot it is given and reports each change through
// that setting's callback. Only the typed angle count has editing state of its own.

#include "Controls/WorkspaceCanvasSettings.hpp"
#include "Kit/WorkspaceAngularIntervalDraft.hpp"
#include "Kit/ZelvoraFrameClock.hpp"

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;
class WorkspaceCanvasMenuHeader;
class WorkspaceCanvasSliderControl;
class WorkspaceSettingsAngleField;
class WorkspaceUnderlinedField;
class ZelvoraMathDisplay;
class ZelvoraWorkspaceOptionRow;

class WorkspaceSettingsMenu : public QWidget {
 public:
  struct Callbacks {
    std::function<void(std::int64_t count, bool isFirstEdit)> onAngularDivisionsChange;
    std::function<void(const QString&)> onPolarAxisChange;
    std::function<void(double)> onCurveStrengthChange;
    std::function<void(bool)> onCurveEditingChange;
    std::function<void(const QString&)> onCanvasFrameChange;
    std::function<void(const QString&)> onAutoFitChange;
    std::function<void()> onClose;
  };

  WorkspaceSettingsMenu(WorkspaceCanvasSettings settings, Callbacks callbacks,
                        WorkspaceAngularIntervalDraft angle = {}, QWidget* parent = nullptr,
                        std::shared_ptr<ZelvoraFrameClock> clock = ZelvoraFrameClock::standard());

  // A new snapshot from the workspace.
  void setSettings(const WorkspaceCanvasSettings& settings);
  const WorkspaceCanvasSettings& settings() const { return settings_; }
  const WorkspaceAngularIntervalDraft& angle() const { return angle_; }
  bool angularFocused() const { return angularFocused_; }

  WorkspaceCanvasMenuHeader& header() const { return *header_; }
  WorkspaceSettingsAngleField& angleField() const { return *angleField_; }
  WorkspaceUnderlinedField& angleInput() const { return *angleInput_; }
  // The equation of the typed count; hidden while the text is not a valid count.
  ZelvoraMathDisplay& angleEquation() const { return *equation_; }
  WorkspaceCanvasSliderControl& curveSlider() const { return *slider_; }
  ZelvoraMathDisplay& curveValue() const { return *curveValue_; }
  ZelvoraWorkspaceOptionRow* polarChoice() const { return polarChoice_; }
  ZelvoraWorkspaceOptionRow* frameChoice() const { return frameChoice_; }
  ZelvoraWorkspaceOptionRow* autoFitChoice() const { return autoFitChoice_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build();
  void refresh();
  void typed(const QString& text);
  void setAngularFocused(bool focused);
  // The persistent pieces are kept; the choice rows and the arrangement are made anew.
  ZelvoraWorkspaceOptionRow* choice(const QString& label, bool axis, const QString& selected,
                                    const std::function<void(const QString&)>& action);

  WorkspaceCanvasSettings settings_;
  Callbacks callbacks_;
  WorkspaceAngularIntervalDraft angle_;
  bool angularFocused_ = false;
  WorkspaceCanvasMenuHeader* header_;
  WorkspaceSettingsAngleField* angleField_;
  WorkspaceUnderlinedField* angleInput_;
  QWidget* equationFrame_;
  ZelvoraMathDisplay* equation_;
  WorkspaceCanvasSliderControl* slider_;
  QWidget* curveValueFrame_;
  ZelvoraMathDisplay* curveValue_;
  QWidget* host_;
  QVBoxLayout* hostLayout_;
  QWidget* content_ = nullptr;
  ZelvoraWorkspaceOptionRow* polarChoice_ = nullptr;
  ZelvoraWorkspaceOptionRow* frameChoice_ = nullptr;
  ZelvoraWorkspaceOptionRow* autoFitChoice_ = nullptr;
};

#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qcoro/qcorotask.h>

#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Observation/Subscription.hpp"
#include "Simulation/NativeSimulationControl.hpp"
#include "Simulation/NativeSimulationEndCondition.hpp"
#include "NativeSimulationViewModel.hpp"
#include "Simulator/ChainSimulatorStagePlatform.hpp"
#include "Simulator/ZelvoraSimulationPanelLayout.hpp"

class ZelvoraWorkspaceTextLine;

namespace zelvora {

class ChainWorkspaceDocument;
class ZelvoraSimulationStageLayout;
class ZelvoraSimulationDistributionGrid;
class ZelvoraSimulationTimeline;

// The simulator screen: the chain with its walker, the transport row and timeline under it, the
// side panel and the close button; or, while the chain cannot be simulated, a message and a way
// back. It keeps no state of its own: it shows the view model, the controller and the model's
// values, and takes every control from the platform record.
class ChainSimulatorStageView : public QWidget {
public:
  // The model's values the stage shows.
  struct Inputs {
    std::optional<std::string> startStateID;
    bool usesDistribution = false;
    bool distributionAvailable = false;
    bool matrixInvalid = false;
    bool canvasHidden = false;
    double chromeOpacity = 1;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };

  struct Actions {
    std::function<QCoro::Task<void>(std::optional<NativeSimulationEndCondition> condition, bool usesDistribution,
                                    std::optional<std::string> startStateID)>
        configure;
    std::function<void()> close;
    std::function<void(NativeSimulationConditionKind)> configureCondition;
  };

  static constexpr double transportHeight = 98;
  static constexpr double speedSelectWidth = 120;
  static constexpr double transportButtonSize = 34;

  ChainSimulatorStageView(std::shared_ptr<NativeSimulationViewModel> viewModel,
                          std::shared_ptr<NativeSimulationControl> simulation,
                          std::shared_ptr<ChainWorkspaceDocument> document, Inputs inputs,
                          ChainSimulatorStagePlatform platform, Actions actions, QWidget* parent = nullptr);
  ~ChainSimulatorStageView() override;

  const Inputs& inputs() const { return inputs_; }
  void setInputs(Inputs inputs);

  // The stage's key handler: space plays or pauses, the arrows step; anything else, and any key
  // with Command, Control or Option, is left to the window.
  bool handleKey(const ZelvoraWorkspaceKeyboardEvent& event);
  // The start select's keys.
  void changeStart(const std::string& key);
  void changeCondition(NativeSimulationConditionKind kind);

  // The stage's pieces, null while the unavailable content shows (and the other way round).
  ZelvoraSimulationStageLayout* stage() const { return stage_; }
  ZelvoraSimulationPanelLayout* panel() const { return panel_; }
  ZelvoraSimulationTimeline* timeline() const { return timeline_; }
  QWidget* canvas() const { return canvas_; }
  ZelvoraSimulationUnavailableContent* unavailable() const { return unavailable_; }

  // Runs the pending refresh now.
  void refreshNow() { refresh_.runNow(); }
  // Taken off the screen to be deleted later: the stage follows the view model and the controller
  // no more.
  void stopFollowing();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  using Section = ZelvoraSimulationPanelLayout::Section;

  void build();
  void refresh();
  void refreshTransport();
  void refreshSection(Section section);
  QWidget* makeSection(Section section);
  QWidget* familySection();
  QWidget* startSection();
  QWidget* currentSection();
  QWidget* distributionsSection();
  QWidget* actionsSection();
  QWidget* statusSection();
  QWidget* conditionSection();
  QWidget* statisticsSection();
  // What a section shows: it is built again only when this changes.
  std::string sectionKey(Section section) const;
  // The texts of a section that shows only texts, in the order its builder lays them out, and
  // what else decides its widgets: while that stays, new texts are set in place (a walk changes
  // the current state, the observed distribution and the statistics at every step). Nothing for
  // the other sections.
  struct SectionTexts {
    std::string shape;
    std::vector<std::string> texts;
    friend bool operator==(const SectionTexts&, const SectionTexts&) = default;
  };
  // What a built section shows: its key, or its texts for a section of texts.
  struct ShownSection {
    std::string key;
    std::optional<SectionTexts> content;
  };
  std::optional<SectionTexts> sectionTexts(Section section) const;
  ZelvoraWorkspaceTextLine* shownLine(Section section, ZelvoraWorkspaceTextLine* line);
  std::string transportKey() const;
  // The state the walker stands on, or the controller's current one.
  std::string walkerState() const;
  // The document's state names, made once for a refresh, whose sections read them several times.
  const std::map<std::string, std::string, std::less<>>& stateNames() const;
  ::NativeChainCanvasPresentation canvasPresentation();
  double timelineMaximum() const;
  void applyOpacity();
  void runConfigure(std::optional<NativeSimulationEndCondition> condition, bool usesDistribution,
                    std::optional<std::string> startStateID, std::function<void()> onSuccess);
  void reportReady(QWidget* view);

  std::shared_ptr<NativeSimulationViewModel> viewModel_;
  std::shared_ptr<NativeSimulationControl> simulation_;
  std::shared_ptr<ChainWorkspaceDocument> document_;
  Inputs inputs_;
  ChainSimulatorStagePlatform platform_;
  Actions actions_;

  QWidget* content_ = nullptr;
  ZelvoraSimulationStageLayout* stage_ = nullptr;
  ZelvoraSimulationPanelLayout* panel_ = nullptr;
  ZelvoraSimulationTimeline* timeline_ = nullptr;
  QWidget* canvas_ = nullptr;
  QWidget* timelineSlider_ = nullptr;
  QWidget* transportRow_ = nullptr;
  ZelvoraSimulationUnavailableContent* unavailable_ = nullptr;
  std::optional<bool> builtInvalid_;
  std::map<Section, ShownSection> shownSections_;
  mutable std::optional<std::map<std::string, std::string, std::less<>>> stateNames_;
  // The text lines of each texts-only section, in build order.
  std::map<Section, std::vector<ZelvoraWorkspaceTextLine*>> sectionLines_;
  // The distributions section's table, whose cells are that section's first texts.
  ZelvoraSimulationDistributionGrid* distributionGrid_ = nullptr;
  std::string transportKey_;
  // The seed as the field last reported it: the field is only rebuilt for a seed set elsewhere.
  std::optional<std::string> fieldSeed_;
  bool readyReported_ = false;
  // Whether the canvas has been shown since it was made: hidden again for the closing hand-off, it
  // keeps its scene as it is.
  bool canvasShown_ = false;
  bool following_ = true;

  ZelvoraCoalescedTurn refresh_{this, [this] { refresh(); }};
  Subscription viewModelChanges_;
  Subscription simulationChanges_;
  // Lets a configure finishing after the stage went apply nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace zelvora

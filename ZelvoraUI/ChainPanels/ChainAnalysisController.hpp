#pragma once
// The model behind the chain analysis panel: the chain it shows, the structural analysis of that
// chain from the chain engine (run through a dynamics domain of its own), and which states the
// user points at in the panel, from which it builds the canvas emphasis. Every run belongs to a
// generation; an outcome is applied only while its generation is the current one, and a
// cancellation never becomes error text. A run holds the controller only between its waits, so
// releasing the controller ends its work without effect. Make it with make(); GUI thread only.

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "ChainDrawing/NativeChainCanvasPresentation.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Engine/EngineJSON.hpp"
#include "Engine/OstrelClient.hpp"
#include "Observation/Published.hpp"
#include "Workspace/ChainAnalysisData.hpp"

#include <QUuid>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class ChainAnalysisController : public std::enable_shared_from_this<ChainAnalysisController> {
 public:
  // What the panel points at: a state ("state:" + id) or a communicating class ("class:" + index).
  struct Target {
    std::string key;
    std::vector<std::string> stateIDs;

    static Target forState(const std::string& stateID);
    static Target forClass(const zelvora::ChainAnalysisData::Class& chainClass);
    friend bool operator==(const Target&, const Target&) = default;
  };

  // A controller over a dynamics domain of its own that talks to the engine through `client`.
  static std::shared_ptr<ChainAnalysisController> make(zelvora::OstrelClient client);
  static std::shared_ptr<ChainAnalysisController> make(std::shared_ptr<zelvora::ChainDynamicsDomain> domain);
  ChainAnalysisController(const ChainAnalysisController&) = delete;
  ChainAnalysisController& operator=(const ChainAnalysisController&) = delete;

  zelvora::ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  const zelvora::Published<std::optional<ChainCanvasSnapshot>>& graph() const { return graph_; }
  const zelvora::Published<std::optional<zelvora::ChainAnalysisData>>& analysis() const { return analysis_; }
  const zelvora::Published<bool>& available() const { return available_; }
  const zelvora::Published<bool>& isLoading() const { return isLoading_; }
  const zelvora::Published<std::string>& stateOrder() const { return stateOrder_; }
  const zelvora::Published<std::optional<Target>>& pinned() const { return pinned_; }
  const zelvora::Published<std::optional<Target>>& hovered() const { return hovered_; }
  const zelvora::Published<std::optional<Target>>& focused() const { return focused_; }
  const zelvora::Published<std::optional<std::string>>& error() const { return error_; }
  // The key just unpinned, not emphasised until the pointer or focus leaves it; empty for none.
  const std::string& suppressedKey() const { return suppressedKey_; }
  const std::optional<zelvora::EngineJSON>& result() const { return result_; }
  const std::string& signature() const { return signature_; }
  const QUuid& generation() const { return generation_; }
  bool hasTask() const { return task_.has_value(); }
  zelvora::ChainDynamicsDomain& domain() const { return *domain_; }

  // Shows the snapshot; analyses it again when its analysis signature changed or nothing is held
  // or on its way.
  void refresh(const ChainCanvasSnapshot& snapshot);
  // "default" or "az"; rebuilds the held result in the new order without asking the engine.
  void setStateOrder(const std::string& order);
  void togglePin(const Target& target);
  void hover(const Target& target, bool entered);
  void focus(const std::optional<Target>& target, const std::optional<std::string>& losingKey);
  void clearTargets();
  // The first of hovered, focused and pinned that is not suppressed.
  std::optional<Target> activeTarget() const;
  // The analysis canvas: no grid or edge labels; states outside the active target dimmed.
  NativeChainCanvasPresentation canvasPresentation() const;
  std::string stateName(const std::string& stateID) const;
  std::string stateNames(const std::vector<std::string>& stateIDs) const;
  // Ends the running analysis and starts a new generation; keeps what is shown and held.
  void cancelAnalysis();
  // cancelAnalysis, then the domain's calculations and retained profile go too.
  void shutdown();

 private:
  explicit ChainAnalysisController(std::shared_ptr<zelvora::ChainDynamicsDomain> domain);
  static QCoro::Task<> run(std::weak_ptr<ChainAnalysisController> weak, QUuid generation, ChainCanvasSnapshot snapshot,
                           std::stop_token stopToken);
  void endRun(const std::exception_ptr& failure);

  mutable zelvora::ObjectWillChangePublisher objectWillChange_;
  zelvora::Published<std::optional<ChainCanvasSnapshot>> graph_{objectWillChange_};
  zelvora::Published<std::optional<zelvora::ChainAnalysisData>> analysis_{objectWillChange_};
  zelvora::Published<bool> available_{objectWillChange_, false};
  zelvora::Published<bool> isLoading_{objectWillChange_, false};
  zelvora::Published<std::string> stateOrder_{objectWillChange_, "default"};
  zelvora::Published<std::optional<Target>> pinned_{objectWillChange_};
  zelvora::Published<std::optional<Target>> hovered_{objectWillChange_};
  zelvora::Published<std::optional<Target>> focused_{objectWillChange_};
  zelvora::Published<std::optional<std::string>> error_{objectWillChange_};

  std::string suppressedKey_;
  std::shared_ptr<zelvora::ChainDynamicsDomain> domain_;
  std::optional<zelvora::EngineJSON> result_;
  std::string signature_;
  // The running analysis; stopping it cancels the engine request.
  std::optional<std::stop_source> task_;
  QUuid generation_ = QUuid::createUuid();
};

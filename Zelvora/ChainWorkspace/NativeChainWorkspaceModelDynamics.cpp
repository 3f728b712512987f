// The window's dynamics calculator: building it, opening it on its own or on the card the simulator
// asks for, and the way back to the simulator.

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>

#include "ChainWorkspace/NativeChainWorkspaceModel.hpp"
#include "Concurrency/CancellationError.hpp"
#include "Dynamics/ChainDynamicsCatalogPreparation.hpp"
#include "Dynamics/ChainDynamicsController.hpp"
#include "Dynamics/ChainDynamicsDomain.hpp"
#include "Engine/ChainSourceError.hpp"
#include "Engine/MacCalculationEngineTransport.hpp"
#include "Engine/NativeEngineTransport.hpp"
#include "Kit/ZelvoraFrameClock.hpp"
#include "Shell/NativeExportBridge.hpp"
#include "Simulation/NativeSimulationController.hpp"

using namespace zelvora;

namespace {

// The calculator card of each condition kind the simulator asks for.
std::optional<std::string> cardKey(NativeSimulationConditionKind kind) {
  // Kinds with a card return from the switch; `none` leaves it and yields nullopt. A new kind
  // needs its own case here, because openPendingDynamicsCard dereferences the result for
  // everything except `none`.
  switch (kind) {
  case NativeSimulationConditionKind::hitting: return "hitting-time";
  case NativeSimulationConditionKind::escape: return "escape-time";
  case NativeSimulationConditionKind::return_: return "return-time";
  case NativeSimulationConditionKind::cover: return "cover-time";
  case NativeSimulationConditionKind::splitting: return "splitting";
  case NativeSimulationConditionKind::none: break;
  }
  return std::nullopt;
}

std::vector<std::string> sorted(const NativeSimulationEndCondition::StateSet& states) { return {states.begin(), states.end()}; }


} // namespace

// Wires a calculator from its parts: the helper process's transport, the export bridge, the
// clipboard and the prepared cards. It stores nothing on the model; prepareDynamics does that.
std::shared_ptr<ChainDynamicsController> NativeChainWorkspaceModel::makeDynamicsController(const NativeBundle& bundle) {
  auto transport = std::make_shared<MacCalculationEngineTransport>(NativeEngineTransport(helperExecutableURL(bundle.bundleURL, "Ostrel")));
  std::shared_ptr<ChainDynamicsDomain> domain = ChainDynamicsDomain::make(OstrelClient(transport));
  // Shared because the export callback below keeps its own reference, which holds the bridge for
  // as long as the controller keeps the callback.
  auto bridge = std::make_shared<NativeExportBridge>(bundle);
  ChainDynamicsPreparedCatalog prepared = ChainDynamicsCatalogPreparation::prepare();
  return ChainDynamicsController::make(
      std::move(domain),
      [bridge](EngineJSON request) { return NativeExportBridge::dispatchOnMainActor(bridge, std::move(request)); },
      [](const std::string& text) {
        // Where there is no clipboard the text is dropped without an error.
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
      },
      std::move(prepared.cards), std::move(prepared.previews), ZelvoraFrameClock::standard());
}

// Without a document there is nowhere to show the error, so it is dropped.
void NativeChainWorkspaceModel::reportDynamicsError(const std::exception_ptr& error) {
  if (*document_) reportOnDocument(error);
}

// Builds the calculator on first use and hands back the same one afterwards, brought up to date
// with the present chain. Throws when there is no document, so callers wrap it and choose where
// the error appears.
std::shared_ptr<ChainDynamicsController> NativeChainWorkspaceModel::prepareDynamics() {
  if (!*document_) throw ChainSourceError("The Chain graph is unavailable.");
  std::shared_ptr<ChainDynamicsController> controller = *dynamics_;
  if (!controller) {
    // Stored before the sync, so if syncing throws, the next call reuses this controller instead
    // of building another.
    controller = makeDynamicsController(environment_.bundle);
    dynamics_ = controller;
  }
  syncDynamics(*controller);
  dynamicsDocument_ = derivedDocument(false);
  return controller;
}

// Opens the calculator on its own, with no card chosen. Errors go to the document, unlike
// openPendingDynamicsCard, which shows them in the simulator.
void NativeChainWorkspaceModel::openDynamics() {
  // An error kept from an earlier preparation is shown again, and no new attempt is made.
  if (dynamicsPreparationError_) {
    reportDynamicsError(dynamicsPreparationError_);
    return;
  }
  std::shared_ptr<ChainDynamicsController> controller;
  try {
    controller = prepareDynamics();
  } catch (...) {
    reportDynamicsError(std::current_exception());
    return;
  }
  controller->setSelectedCard(std::nullopt);
  // Closing must not lead to the simulator when the calculator was opened from here, so a flag
  // left by an earlier visit is cleared.
  dynamicsReturnsToSimulator_ = false;
  dynamicsVisible_ = true;
}

void NativeChainWorkspaceModel::openPendingDynamicsCard() {
  // Ruling out `none` here is what makes the dereference of cardKey below valid.
  if (!pendingDynamicsKind_ || *pendingDynamicsKind_ == NativeSimulationConditionKind::none) return;
  const NativeSimulationConditionKind kind = *pendingDynamicsKind_;
  const std::string key = *cardKey(kind);
  // The request is used up before anything can fail, so a failed opening is not tried again by the
  // next call.
  pendingDynamicsKind_.reset();
  if (dynamicsPreparationError_) {
    simulatorError_ = errorDescription(dynamicsPreparationError_);
    return;
  }
  std::shared_ptr<ChainDynamicsController> controller;
  try {
    controller = prepareDynamics();
  } catch (...) {
    simulatorError_ = errorDescription(std::current_exception());
    return;
  }
  openDynamicsCard(*controller, key, kind);
}

// Fills the card's inputs in layers, later ones winning: the simulator's draft or the card's
// stored inputs, then the simulator's start, then the state sets of its present condition. With
// neither draft nor stored inputs the defaults are the base.
void NativeChainWorkspaceModel::openDynamicsCard(ChainDynamicsController& controller, const std::string& key, NativeSimulationConditionKind kind) {
  ChainDynamicsInputs inputs;
  if (*simulatorConditionDraft_) {
    inputs = **simulatorConditionDraft_;
  } else if (const auto stored = controller.states()->find(key); stored != controller.states()->end()) {
    inputs = stored->second.inputs;
  }
  // The start always comes from the simulator, whatever the draft or the stored inputs held.
  inputs.startStateID = *simulatorStartID_;
  inputs.useStartingDistribution = *simulatorUsesDistribution_;
  // A condition of another kind is ignored. If a splitting card is asked for while the simulator
  // holds a hitting condition, sets A and B stay as the draft or stored inputs had them.
  if (const auto& condition = simulation_->condition(); condition && condition->kind() == rawValue(kind)) {
    if (const auto* hitting = std::get_if<NativeSimulationEndCondition::Hitting>(&condition->value()))
      inputs.targetStateIDs = sorted(hitting->targets);
    else if (const auto* escape = std::get_if<NativeSimulationEndCondition::Escape>(&condition->value()))
      inputs.escapeSetStateIDs = sorted(escape->escapeSet);
    else if (const auto* splitting = std::get_if<NativeSimulationEndCondition::Splitting>(&condition->value())) {
      inputs.setAStateIDs = sorted(splitting->setA);
      inputs.setBStateIDs = sorted(splitting->setB);
    }
  }
  controller.openCard(key, inputs);
  dynamicsReturnsToSimulator_ = true;
  dynamicsVisible_ = true;
}

// Hides the calculator, resets its calculations and, if the simulator had asked for it, goes back
// there.
void NativeChainWorkspaceModel::closeDynamics() {
  if (const auto& dynamics = *dynamics_) dynamics->resetCalculations();
  dynamicsVisible_ = false;
  if (!dynamicsReturnsToSimulator_) return;
  // Cleared before the simulator opens, so one request leads back once.
  dynamicsReturnsToSimulator_ = false;
  openSimulator(false);
}

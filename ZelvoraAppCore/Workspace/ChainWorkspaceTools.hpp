#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QSizeF>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Chain/ChainRepairRow.hpp"
#include "Engine/EngineJSON.hpp"
#include "Library/ChainLibraryEntry.hpp"
#include "Tools/ChainMatrixPresentation.hpp"
#include "Tools/ChainStartingDraft.hpp"
#include "Tools/ChainStartingMass.hpp"
#include "Tools/ChainZeroEdgeGroup.hpp"
#include "Workspace/ChainMatrixWeight.hpp"
#include "Workspace/ChainPreparedLibraryEntry.hpp"
#include "Workspace/ChainWorkspaceCoreAdapter.hpp"
#include "Workspace/ChainWorkspaceViewPreferencesSnapshot.hpp"
#include "Workspace/WorkspaceViewColor.hpp"

namespace zelvora {

// The computations behind the chain workspace's tool panels: probability repair, zero-probability
// edges, the starting distribution, the transition-matrix sheet, the library's save and open
// paths, coordinate settings and a few display conversions. It keeps no document state: chains
// arrive as snapshots or graph JSON texts and are read through an adapter of its own (not the
// source's). Only the last matrix presentation is remembered. Every operation may be overridden;
// errors pass to the caller unchanged and a failing operation changes nothing. Main thread only.
class ChainWorkspaceTools {
public:
  using MeasureTextWidth = ChainWorkspaceCoreAdapter::MeasureTextWidth;

  explicit ChainWorkspaceTools(MeasureTextWidth measureTextWidth);
  virtual ~ChainWorkspaceTools() = default;
  ChainWorkspaceTools(const ChainWorkspaceTools&) = delete;
  ChainWorkspaceTools& operator=(const ChainWorkspaceTools&) = delete;

  virtual ChainWorkspaceCoreAdapter& native() { return *native_; }
  virtual void setNative(std::shared_ptr<ChainWorkspaceCoreAdapter> native) { native_ = std::move(native); }
  // Counted by whoever uses the tools; no operation here changes it.
  virtual std::int64_t operationCount() const { return operationCount_; }
  virtual void setOperationCount(std::int64_t count) { operationCount_ = count; }

  // kind "uniform" or "self-loop"; skipNodesWithoutOutgoingEdges leaves such listed nodes alone.
  // Throws, naming the states, when a listed state does not sum to one afterwards.
  virtual ::ChainCanvasSnapshot applyProbabilityRepair(const ::ChainCanvasSnapshot& snapshot, const std::vector<std::string>& nodeIDs,
                                                       const std::string& kind, bool skipNodesWithoutOutgoingEdges);
  virtual ChainRepairRow probabilityRepairRow(const ::ChainCanvasSnapshot& snapshot, const std::string& nodeID);
  virtual std::vector<ChainZeroEdgeGroup> zeroEdgeGroups(const ::ChainCanvasSnapshot& snapshot);
  virtual ::ChainCanvasSnapshot removeZeroProbabilityEdges(const ::ChainCanvasSnapshot& snapshot, const std::vector<std::string>& edgeIDs);

  // masses: the editor's draft; parameterValues: live-parameter name -> current value.
  virtual ChainStartingDraft startingDraft(const ::ChainCanvasSnapshot& snapshot, const std::optional<std::vector<ChainStartingMass>>& masses,
                                           const std::optional<EngineJSON>& parameterValues);
  virtual bool startingDistributionReady(const ::ChainCanvasSnapshot& snapshot,
                                         const std::optional<std::vector<ChainStartingMass>>& masses,
                                         const std::optional<EngineJSON>& parameterValues);
  virtual ChainStartingDraft updateStartingMass(const ::ChainCanvasSnapshot& snapshot,
                                                const std::optional<std::vector<ChainStartingMass>>& masses, const std::string& stateID,
                                                const std::string& text, const std::optional<EngineJSON>& parameterValues);
  virtual std::vector<ChainStartingMass> validateStartingMasses(const ::ChainCanvasSnapshot& snapshot,
                                                                const std::optional<std::vector<ChainStartingMass>>& masses,
                                                                const std::optional<EngineJSON>& parameterValues);

  // The typeset matrix, kept while the same request repeats (compared exactly, graph text included;
  // the matrix by identity first, which the controller's shared matrices make the usual case).
  // A repeated request is answered with the kept presentation itself, which its callers share.
  virtual std::shared_ptr<const ChainMatrixPresentation> matrixPresentation(const ::ChainCanvasSnapshot& snapshot,
                                                                            const std::shared_ptr<const EngineJSON>& matrix,
                                                                            const std::string& display, const std::string& order,
                                                                            std::int64_t steps);
  // What a typeset matrix is made from: the graph's text, the matrix (shared with the caller, not
  // copied), the display, the order and the steps.
  struct MatrixKey {
    std::string json;
    std::shared_ptr<const EngineJSON> matrix;
    std::string display;
    std::string order;
    std::int64_t steps = 0;
    // Compared as matrixPresentation compares a repeated request.
    bool sameRequest(const MatrixKey& other) const;
  };
  // The kept presentation when it is for the key; nothing is made.
  std::shared_ptr<const ChainMatrixPresentation> keptMatrixPresentation(const MatrixKey& key) const;
  // What matrixPresentation makes for the key, as work for any thread (the graph is read here, now);
  // keepMatrixPresentation then keeps what the work made as matrixPresentation keeps its own.
  virtual std::function<std::shared_ptr<const ChainMatrixPresentation>()> matrixPresentationWork(const MatrixKey& key);
  void keepMatrixPresentation(MatrixKey key, std::shared_ptr<const ChainMatrixPresentation> presentation);
  // Lets go of the kept matrix (the panel that showed it has left the screen): a large chain's
  // is tens of megabytes, and it is made again from the controller's matrix when asked for.
  void forgetMatrixPresentation() { matrixCache_.reset(); }
  // What the panel measured of a typeset matrix: its state-order line and its equation.
  struct MatrixExtent {
    QSizeF stateOrder;
    QSizeF equation;
    friend bool operator==(const MatrixExtent&, const MatrixExtent&) = default;
  };
  // The extent of the last matrix shown, kept after its presentation is let go, so a panel opened
  // again for the same request takes its size before the matrix is typeset again. It holds neither
  // the matrix (known by identity only) nor the graph's text (known by its hash).
  std::optional<MatrixExtent> keptMatrixExtent(const MatrixKey& key) const;
  void keepMatrixExtent(const MatrixKey& key, MatrixExtent extent);
  // One exact weight typeset; display "fraction" selects fractions, the names head the cell.
  virtual ChainMatrixWeight matrixWeight(const std::string& numerator, const std::string& denominator, const std::string& display,
                                         const std::optional<std::string>& sourceName, const std::optional<std::string>& targetName,
                                         std::int64_t steps);
  virtual std::string escapeLaTeXText(const std::string& text);

  // The chain graph as one canonical engine argument.
  virtual EngineJSON graphArgument(const ::ChainCanvasSnapshot& snapshot);
  // [the canonical matrix, the canonical step count]; throws "Worker matrix must be square." for
  // a matrix or row that is not an array.
  virtual std::vector<EngineJSON> powerMatrixArguments(const EngineJSON& matrix, std::int64_t steps);
  // The exact square matrix of an engine result as rows of {numerator, denominator}; nested for
  // a result that holds the matrix under "matrix".
  virtual EngineJSON workerMatrixRows(const EngineJSON& result, bool nested);
  // How many rows the undecoded result holds (0 when it holds no rows): what reading it will cost.
  static std::size_t workerMatrixRowCount(const EngineJSON& result, bool nested);
  virtual EngineJSON startingDistributionArgument(const std::vector<ChainStartingMass>& masses);
  // Nothing when no masses are stored; else the validated canonical distribution.
  virtual std::optional<EngineJSON> commitStartingDistribution(const ::ChainCanvasSnapshot& snapshot,
                                                               const std::optional<std::vector<ChainStartingMass>>& masses,
                                                               const std::optional<EngineJSON>& parameterValues);

  // The live coupling to save with the chain, keyed to the chain's text; nothing when it no
  // longer fits.
  virtual std::optional<EngineJSON> libraryCoupling(const ::ChainCanvasSnapshot& snapshot, const std::optional<EngineJSON>& coupling);
  virtual ChainPreparedLibraryEntry prepareLibraryEntry(const ChainLibraryEntry& entry, const std::string& selfLoopDisplay);
  virtual bool differsFromLibraryEntry(const ::ChainCanvasSnapshot& snapshot, const std::optional<EngineJSON>& coupling,
                                       const ChainLibraryEntry& entry);
  virtual ::ChainCanvasSnapshot snapshotShowingSelfLoops(const ::ChainCanvasSnapshot& snapshot);

  // Never fails.
  virtual ChainWorkspaceViewPreferencesSnapshot viewPreferencesSnapshot(const std::optional<std::string>& text);
  virtual WorkspaceViewColor viewColor(const std::string& text);
  // 0.55 for a value that is not finite, else limited to 0 to 1.
  virtual double normalizedCurveStrength(double value);
  // "show", "dim" or "hide" (trimmed, any case); anything else "show".
  virtual std::string normalizedSelfLoopDisplay(const std::string& text);
  // Nothing for a blank or unreadable text; throws EngineJSON::DecodingError "Angular divisions
  // do not fit an Int." for a count beyond the 64-bit range.
  virtual std::optional<std::int64_t> parsedAngularDivisions(const std::string& text);

  // Graph JSON texts in, graph JSON texts out.
  virtual std::string changingAngularDivisions(const std::string& graphJSON, std::int64_t angularDivisionsPreference,
                                               std::int64_t divisions, const std::string& polarAxisPreference);
  virtual std::string changingPolarAxis(const std::string& graphJSON, const std::string& polarAxis);
  virtual std::string settingGrid(const std::string& graphJSON, const std::string& grid, std::int64_t angularDivisions);
  // {"angularDivisions"} and "graphCoupling" when the coupling still fits the graph.
  virtual std::string libraryDocumentJSON(const std::string& graphJSON, std::int64_t angularDivisionsPreference,
                                          const std::optional<EngineJSON>& coupling);
  // The contrast ratio of two "#rrggbb" colours, in either order; NaN for a shorter text.
  virtual double contrastRatio(const std::string& colorA, const std::string& colorB);

private:
  struct MatrixEntry {
    MatrixKey key;
    std::shared_ptr<const ChainMatrixPresentation> presentation;
  };

  ::ChainCanvasSnapshot resnapshot(const ::ChainGraph& changed, const ::ChainGraph& original, const ::ChainCanvasSnapshot& snapshot);

  std::shared_ptr<ChainWorkspaceCoreAdapter> native_;
  struct ExtentEntry {
    std::size_t json = 0;
    std::weak_ptr<const EngineJSON> matrix;
    bool hasMatrix = false;
    std::string display;
    std::string order;
    std::int64_t steps = 0;
    MatrixExtent extent;
    bool matches(const MatrixKey& key) const;
  };

  std::optional<MatrixEntry> matrixCache_;
  std::optional<ExtentEntry> extentCache_;
  std::int64_t operationCount_ = 0;
};

} // namespace zelvora

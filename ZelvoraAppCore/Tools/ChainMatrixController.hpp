#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <QThreadPool>
#include <QTimer>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Engine/EngineJSON.hpp"
#include "Engine/OstrelClient.hpp"
#include "Observation/Published.hpp"

namespace zelvora {

class ChainWorkspaceTools;

// The state behind the transition-matrix panel: the exact transition matrix P of the shown chain,
// the power P^n for the typed exponent (1 to 999) computed by the chain engine with progress, the
// eight most recently used powers of the current P, and the panel's display choices and error.
// Only the newest load (loadRevision) and the newest calculation (generation) apply their answers.
// Make it with std::make_shared: a running power request keeps it alive, the delayed progress
// indicator does not. Main thread only; engine progress arriving on another thread is posted here.
// A matrix is held once and shared, never copied: the displayed matrix is P itself or a cached
// power, and P reloaded unchanged is the one already held (a 196-state P is about 12 MB).
// The matrices held are of the graph whose load last answered. While a load of another graph is
// under way they are kept, but not shown and not raised to powers: they may be another chain's.
class ChainMatrixController : public std::enable_shared_from_this<ChainMatrixController> {
public:
  using RandomUUID = std::function<QUuid()>;
  // An immutable matrix, shared by the fields, the cache and the panel's presentation.
  using Matrix = std::shared_ptr<const EngineJSON>;
  static constexpr std::size_t cacheLimit = 8;

  explicit ChainMatrixController(std::shared_ptr<ChainWorkspaceTools> tools, RandomUUID randomUUID = &QUuid::createUuid);
  ~ChainMatrixController();
  ChainMatrixController(const ChainMatrixController&) = delete;
  ChainMatrixController& operator=(const ChainMatrixController&) = delete;

  ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  // "decimal" or "fraction"; the panel's own, stored only.
  Published<std::string>& probabilityDisplay() { return probabilityDisplay_; }
  // "default" or "az"; the panel's own, stored only.
  Published<std::string>& stateOrder() { return stateOrder_; }
  const Published<std::string>& exponentText() const { return exponentText_; }
  const Published<bool>& isCalculating() const { return isCalculating_; }
  const Published<double>& progress() const { return progress_; }
  const Published<bool>& progressVisible() const { return progressVisible_; }
  const Published<std::string>& error() const { return error_; }
  const Published<std::int64_t>& displayedExponent() const { return displayedExponent_; }
  const Published<Matrix>& displayedMatrix() const { return displayedMatrix_; }
  const Published<Matrix>& baseMatrix() const { return baseMatrix_; }
  const std::string& fingerprint() const { return fingerprint_; }
  std::int64_t generation() const { return generation_; }
  std::int64_t loadRevision() const { return loadRevision_; }
  // The cached powers' keys, least recently used first.
  std::vector<std::string> cacheKeys() const;

  // Digits only, without a leading zero before another digit; anything else is ignored.
  void setExponentText(const std::string& text);
  // The typed exponent when it is 1 to 999.
  std::optional<std::int64_t> requestedExponent() const;
  bool needsCalculation() const;
  bool canCalculate() const;
  // The matrix to present, or nothing while the graph last asked for has no P yet, or when no
  // power of the current P is shown. A typed exponent that is not one (empty, 0 or above 999) and
  // a calculation under way leave the power shown before, as a new valid exponent does until it is
  // calculated.
  // The displayed matrix itself, not a copy (a large chain's is tens of megabytes).
  const Matrix& visibleMatrix() const;

  // Loads P of the chain; a later load supersedes this one.
  QCoro::Task<> loadTransitionMatrix(::ChainCanvasSnapshot graph, OstrelClient engine);
  // Shows the requested power from P, the cache or a new engine request; returns at once.
  void calculate(const OstrelClient& engine);
  // Drops the running load's answer and ends the running calculation.
  void cancel();

  // "1/2,1/2;0/1,1/1" for rows (1/2, 1/2) and (0/1, 1/1). Throws ChainSourceError for a value
  // that is not a square matrix of exact rationals.
  static std::string matrixFingerprint(const EngineJSON& matrix);
  // A progress frame's payload as a fraction; 0 for anything unreadable.
  static double progressValue(const EngineJSON& payload);
  // Where a large matrix is read, presented and typeset off the main thread: two threads, kept
  // while the application runs, so that each matrix reuses the allocator arenas the ones before
  // it grew and freed (on threads of the shared pool each would grow an arena of its own). Two,
  // so that the placeholders' typesetting, which cannot stop part way, does not hold up reading
  // and typesetting the matrix that supersedes it. The application waits for the work under way
  // as it ends. Main thread only.
  static QThreadPool& matrixWork();
  static constexpr int matrixWorkThreads = 2;

private:
  // Whether the matrices held are of the graph last asked for.
  bool holdsRequestedGraph() const { return matrixGraph_ == requestedGraph_; }
  void finishCalculation();
  void show(Matrix matrix, std::int64_t exponent, std::string fingerprint);
  std::string requestID(std::string_view prefix) const;
  // The answer's rows and their fingerprint; a large answer is read on the pool.
  static QCoro::Task<std::pair<Matrix, std::string>> readMatrix(std::shared_ptr<ChainWorkspaceTools> tools, EngineJSON value,
                                                                bool nested);
  static QCoro::Task<> runPower(std::shared_ptr<ChainMatrixController> self, OstrelClient engine, Matrix base, std::int64_t exponent,
                                std::int64_t generation, std::string fingerprint, std::string key, std::stop_token stopToken);

  mutable ObjectWillChangePublisher objectWillChange_;
  Published<std::string> probabilityDisplay_{objectWillChange_, "decimal"};
  Published<std::string> stateOrder_{objectWillChange_, "default"};
  Published<std::string> exponentText_{objectWillChange_, "1"};
  Published<bool> isCalculating_{objectWillChange_, false};
  Published<double> progress_{objectWillChange_, 0.0};
  Published<bool> progressVisible_{objectWillChange_, false};
  Published<std::string> error_{objectWillChange_, ""};
  Published<std::int64_t> displayedExponent_{objectWillChange_, 1};
  Published<Matrix> displayedMatrix_{objectWillChange_};
  Published<Matrix> baseMatrix_{objectWillChange_};
  std::string fingerprint_;
  std::string displayedFingerprint_;
  // The graph text of the newest load, and that of the load whose P is held.
  std::string requestedGraph_;
  std::string matrixGraph_;
  std::vector<std::pair<std::string, Matrix>> cache_;
  std::optional<std::stop_source> calculation_;
  // Reveals the progress indicator; holds the controller weakly.
  std::unique_ptr<QTimer> progressDelay_;
  std::stop_source lifetime_;
  std::int64_t generation_ = 0;
  std::int64_t loadRevision_ = 0;
  std::shared_ptr<ChainWorkspaceTools> tools_;
  RandomUUID randomUUID_;
};

} // namespace zelvora

#pragma once
// The transition-matrix tool: the power P^n of the chain's transition matrix, typeset, with the
// states' display order above it; the probability display and state order choices, the exponent
// typed as a superscript of P, and the calculation with its progress. The matrix, its powers and
// their cache are the matrix controller's; the panel presents what it publishes, on a queued turn
// after each announced change, and forwards the user's actions. Buttons, formulas, the close
// control, the escape key and the pasteboard come from the host's factories. It floats as a tool
// panel or fills a sheet.

#include "Canvas/ChainCanvasSnapshot.hpp"
#include "Kit/ZelvoraCoalescedTurn.hpp"
#include "Engine/OstrelClient.hpp"
#include "Observation/Subscription.hpp"
#include "Tools/ChainMatrixController.hpp"
#include "Tools/ChainMatrixPresentation.hpp"
#include "Tools/NativeMathPresentation.hpp"
#include "Workspace/ChainWorkspaceTools.hpp"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

class QLabel;
class ZelvoraMathPreparedBatch;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QTimer;
class QVBoxLayout;

// One formula for the host to typeset.
struct ChainMatrixFormula {
  // Empty when the structured form below carries the formula.
  QString latex;
  bool displayMode = false;
  double fontSize = 0;
  // Shared with the panel's presentation, which may be tens of megabytes for a large chain.
  std::shared_ptr<const zelvora::NativeMathPresentation> nativePresentation;
  std::function<void(const QString& exact)> onExactCopy;
  // The matrix's rows and columns named by their states, in order, for a listener; empty for the
  // other formulas.
  QStringList stateNames;
};

struct ChainMatrixPanelPlatform {
  enum class Presentation { floatingPanel, sheet };
  Presentation presentation = Presentation::floatingPanel;
  std::function<QWidget*(const ChainMatrixFormula&)> formula;
  std::function<QWidget*(QWidget* label, std::function<void()> action)> button;
  std::function<QWidget*(std::function<void()> action)> closeButton;
  // Wraps the panel so that the escape key runs the action; returns what takes its place.
  std::function<QWidget*(QWidget* content, std::function<void()> action)> escape;
  // Writes the text to the pasteboard; whether that worked.
  std::function<bool(const QString&)> copyExact;
  // Optional: typesets the formulas in the dark or the light appearance, called on a thread of the
  // pool (with it, the panel makes its presentation there too); set on an ancestor of the views
  // `formula` then makes for them, the batch spares those views their typesetting. Without it,
  // the presentation is made and `formula` typesets each formula on the main thread.
  std::function<std::shared_ptr<ZelvoraMathPreparedBatch>(const std::vector<ChainMatrixFormula>& formulas, bool dark,
                                                          std::stop_token stopToken)>
      prepare;
};

class MarkovChainMatrixPanel : public QWidget {
 public:
  static constexpr double matrixFontSize = 20.24;
  // How long a panel opening on a chain whose matrix loads waits before it makes its placeholder.
  static constexpr int placeholderDelayMs = 750;

  // What the size rules measure of the panel's parts.
  struct Measured {
    QSizeF stateOrder;
    QSizeF equation;
    QSizeF settings;
    QSizeF calculate;
    double chromeHeight = 0;
    double footerHeight = 0;
    bool footerShown = false;
    bool hasPresentation = false;
  };
  // The panel's size and the matrix area's height in the space offered.
  struct Frame {
    QSizeF panel;
    double matrixHeight = 0;
  };

  MarkovChainMatrixPanel(ChainCanvasSnapshot graph, std::shared_ptr<zelvora::ChainWorkspaceTools> tools, zelvora::OstrelClient engine,
                         std::shared_ptr<zelvora::ChainMatrixController> calculation, ChainMatrixPanelPlatform platform,
                         std::optional<QSizeF> maximumSheetSize, std::function<void()> onClose, QWidget* parent = nullptr);
  ~MarkovChainMatrixPanel() override;

  // The sheet's width: the wider of the matrix band and the controls band, padded on both sides,
  // then held to the largest width when one is given.
  static double sheetWidth(std::optional<double> largestWidth, double stateOrderWidth, double equationWidth, double settingsWidth,
                           double calculateWidth);
  static QSizeF sheetSize(const Measured& measured, std::optional<QSizeF> maximumSheetSize);
  static Frame frame(ChainMatrixPanelPlatform::Presentation presentation, QSizeF offered, std::size_t nodeCount,
                     const Measured& measured, std::optional<QSizeF> maximumSheetSize);

  // A new chain: a changed graph text starts a new load.
  void setGraph(ChainCanvasSnapshot graph);
  // The sheet's ideal size; none when floating.
  QSize sizeHint() const override;

  const Measured& measured() const { return measured_; }
  const Frame& currentFrame() const { return frame_; }
  const QString& copyMessage() const { return copyMessage_; }
  // The presentation shown; one being typeset shows once it is ready.
  const std::shared_ptr<const zelvora::ChainMatrixPresentation>& presentation() const { return presentation_; }
  bool isPreparing() const { return preparing_ != nullptr; }
  // The matrix the presentation shown was made for, when it was made on the pool; none for the
  // placeholder shown while the chain's matrix loads.
  std::shared_ptr<const zelvora::EngineJSON> shownMatrix() const { return shownKey_ ? shownKey_->matrix : nullptr; }
  // Whether a refresh is queued for a later turn.
  bool refreshPending() const { return redraw_.isPending(); }
  const std::shared_ptr<zelvora::ChainMatrixController>& calculation() const { return calculation_; }
  QWidget* card() const { return card_; }
  QWidget* calculateButton() const { return calculateButton_; }
  QLineEdit* exponentField() const { return exponentField_; }
  QWidget* exponentUnderline() const { return underline_; }
  QWidget* footer() const { return footer_; }
  QWidget* matrixView() const { return matrixView_; }
  QWidget* settingsRow() const { return settingsHolder_; }
  // Closes as the close control and the escape key do.
  void close();
  // Presents what the controller holds now, as the queued turn would.
  void refreshNow();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void buildSettings();
  // The state order, P, the relation and the matrix, whose exact values copy through the action
  // and whose rows and columns are the states named; made on any thread.
  static std::vector<ChainMatrixFormula> formulas(const std::shared_ptr<const zelvora::ChainMatrixPresentation>& presentation,
                                                  std::function<void(const QString&)> onExactCopy, QStringList stateNames = {});
  std::function<void(const QString&)> copyAction();
  // Makes the presentation for the key, unless it is given, and typesets it, on the pool.
  void prepare(zelvora::ChainWorkspaceTools::MatrixKey key, std::shared_ptr<const zelvora::ChainMatrixPresentation> presentation);
  void stopPreparing();
  // `failure`, the sentence the footer says when a matrix there cannot be presented.
  void present(std::shared_ptr<const zelvora::ChainMatrixPresentation> presentation, std::vector<ChainMatrixFormula> formula,
               const std::shared_ptr<ZelvoraMathPreparedBatch>& batch, QString failure = {});
  void buildMatrix(std::vector<ChainMatrixFormula> formula, const std::shared_ptr<ZelvoraMathPreparedBatch>& batch);
  void buildFooter();
  void updateExponent();
  void measure();
  // Whether the panel waits for its first matrix to be typeset, with none shown meanwhile.
  bool awaitingMatrix() const;
  // The least the matrix formula measures at the chain's size: every cell at least a digit.
  QSizeF leastMatrixSize();
  void place();
  void load();
  void copied(const QString& exact);

  ChainCanvasSnapshot graph_;
  std::shared_ptr<zelvora::ChainWorkspaceTools> tools_;
  zelvora::OstrelClient engine_;
  std::shared_ptr<zelvora::ChainMatrixController> calculation_;
  ChainMatrixPanelPlatform platform_;
  std::optional<QSizeF> maximumSheetSize_;
  std::function<void()> onClose_;

  QString copyMessage_;
  QString presentationFailure_;
  Measured measured_;
  Frame frame_;
  std::shared_ptr<const zelvora::ChainMatrixPresentation> presentation_;
  bool presentationBuilt_ = false;
  // What the presentation being made is for, and what stops it and tells its answer from older ones.
  std::shared_ptr<const zelvora::ChainWorkspaceTools::MatrixKey> preparing_;
  // What the matrix shown was made for, when it was made on the pool.
  std::shared_ptr<const zelvora::ChainWorkspaceTools::MatrixKey> shownKey_;
  std::stop_source preparation_;
  QTimer* placeholderWait_ = nullptr;
  bool placeholderWaited_ = false;
  std::uint64_t preparations_ = 0;
  // The extent measured when the matrix wanted was last shown, and the least matrix at a count of states.
  std::optional<zelvora::ChainWorkspaceTools::MatrixExtent> keptExtent_;
  std::optional<std::pair<std::size_t, QSizeF>> leastMatrix_;
  std::string settingsKey_;
  // The exponent field was being typed in as its matrix was made anew: it is scrolled into sight at
  // the next placing.
  bool revealExponent_ = false;
  // Set for a matrix newly shown: placed, the area scrolls its equation into sight.
  bool revealMatrix_ = false;
  std::string loadedGraph_;
  ZelvoraCoalescedTurn redraw_{this, [this] { refresh(); }};
  zelvora::Subscription willChange_;

  QWidget* escapeWrapper_ = nullptr;
  QWidget* card_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* head_ = nullptr;
  QWidget* settingsHolder_ = nullptr;
  QWidget* settings_ = nullptr;
  QWidget* calculateGroup_ = nullptr;
  QWidget* calculateButton_ = nullptr;
  QProgressBar* indicator_ = nullptr;
  QScrollArea* matrixArea_ = nullptr;
  QWidget* stateOrderView_ = nullptr;
  QWidget* equationView_ = nullptr;
  // The formulas of the equation: the letter P, the relation and the matrix.
  QWidget* letterView_ = nullptr;
  QWidget* relationView_ = nullptr;
  QWidget* matrixView_ = nullptr;
  QLineEdit* exponentField_ = nullptr;
  QWidget* underline_ = nullptr;
  QWidget* exponentGroup_ = nullptr;
  QWidget* footer_ = nullptr;
  QWidget* closeControl_ = nullptr;
};

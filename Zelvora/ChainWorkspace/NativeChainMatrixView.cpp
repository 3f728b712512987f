#include "ChainWorkspace/NativeChainMatrixView.hpp"

#include <QClipboard>
#include <QGuiApplication>

#include <future>
#include <system_error>
#include <utility>

#include "Controls/WorkspaceModalCloseButton.hpp"
#include "Controls/WorkspacePlainButtonStyle.hpp"
#include "Kit/ZelvoraExitCommand.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Math/ZelvoraMathPreparedBatch.hpp"
#include "Math/ZelvoraMathPreparedFormula.hpp"
#include "Math/ZelvoraMathSpeech.hpp"
#include "Shell/WorkspaceModalEscapeRegistry.hpp"

using zelvora::ChainMatrixController;
using zelvora::ChainWorkspaceTools;

NativeChainMatrixView::NativeChainMatrixView(ChainCanvasSnapshot graph, std::shared_ptr<ChainWorkspaceTools> tools,
                                             zelvora::OstrelClient engine, std::function<void()> onClose,
                                             std::shared_ptr<ChainMatrixController> calculation, QWidget* parent)
    : MarkovChainMatrixPanel(std::move(graph), tools, std::move(engine),
                             calculation ? std::move(calculation) : std::make_shared<ChainMatrixController>(tools), platform(),
                             std::nullopt, std::move(onClose), parent) {}

namespace {

ZelvoraMathDisplay::Configuration configuration(const ChainMatrixFormula& formula) {
  ZelvoraMathDisplay::Configuration configuration;
  // A native presentation is typeset from its own LaTeX; the marked-up one (tens of megabytes for
  // a large chain) is not kept beside it.
  if (!formula.nativePresentation) configuration.latex = formula.latex.toStdString();
  configuration.displayMode = formula.displayMode;
  configuration.fontSize = formula.fontSize;
  configuration.nativePresentation = formula.nativePresentation;
  configuration.rowNames = configuration.columnNames = formula.stateNames;
  if (formula.onExactCopy)
    configuration.onExactCopy = [copy = formula.onExactCopy](const std::string& exact) { copy(QString::fromStdString(exact)); };
  return configuration;
}

}  // namespace

ChainMatrixPanelPlatform NativeChainMatrixView::platform() {
  ChainMatrixPanelPlatform platform;
  platform.presentation = ChainMatrixPanelPlatform::Presentation::floatingPanel;
  platform.formula = [](const ChainMatrixFormula& formula) -> QWidget* { return new ZelvoraMathDisplay(configuration(formula)); };
  platform.prepare = [](const std::vector<ChainMatrixFormula>& formulas, bool dark, std::stop_token stopToken) {
    std::vector<ZelvoraMathDisplayMetrics::Request> requests;
    for (const ChainMatrixFormula& formula : formulas) requests.push_back(ZelvoraMathDisplay::key(configuration(formula), dark));
    // Work done beside the matrix's typesetting, on a thread of its own where one can be started.
    const auto beside = []<typename Work>(Work work) {
      try {
        return std::async(std::launch::async, std::move(work));
      } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(work));
      }
    };
    // The matrix in words, tens of milliseconds for a large one, is made beside its typesetting
    // rather than on the main thread as its label comes on screen; so are the formulas around the
    // matrix, whose row of state names alone takes about ten milliseconds at two hundred states.
    std::vector<std::pair<std::size_t, std::future<QString>>> words;
    std::vector<ZelvoraMathDisplayMetrics::Request> matrices, around;
    for (std::size_t index = 0; index < formulas.size(); ++index) {
      if (formulas[index].stateNames.isEmpty()) {
        around.push_back(requests[index]);
        continue;
      }
      matrices.push_back(requests[index]);
      words.emplace_back(index, beside([latex = requests[index].latex, names = formulas[index].stateNames] {
                           return ZelvoraMathSpeech::spoken(latex, names, names);
                         }));
    }
    auto aroundBatch = beside([around = std::move(around), stopToken] { return ZelvoraMathPreparedBatch::build(around, {}, stopToken); });
    auto batch = ZelvoraMathPreparedBatch::build(matrices, {}, std::move(stopToken));
    // The matrices' entries found among themselves by equality: a large matrix's key takes
    // milliseconds to hash.
    for (auto& [index, said] : words)
      for (const auto& [request, entry] : batch->entries())
        if (request == requests[index]) entry->keepSpoken(formulas[index].stateNames, formulas[index].stateNames, said.get());
    batch->add(*aroundBatch.get());
    return batch;
  };
  platform.button = [](QWidget* label, std::function<void()> action) -> QWidget* {
    WorkspacePrimitiveButton* button = WorkspacePlainButtonStyle{WorkspaceDisabledButtonCursor::arrow}.makeBody(std::move(action));
    button->addLabel(label);
    return button;
  };
  platform.closeButton = [](std::function<void()> action) -> QWidget* {
    return new WorkspaceModalCloseButton(QString::fromLatin1(closeLabel), std::nullopt, std::move(action));
  };
  platform.escape = [](QWidget* content, std::function<void()> action) -> QWidget* {
    auto* exit = new ZelvoraExitCommand(content, action);
    workspaceModalEscape(exit, std::move(action));
    return exit;
  };
  platform.copyExact = copyExact;
  return platform;
}

bool NativeChainMatrixView::copyExact(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->clear();
  clipboard->setText(text);
  return clipboard->text() == text;
}

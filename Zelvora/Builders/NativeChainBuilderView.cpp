/*
 * Lays out the parameter page of each chain family and keeps its controls in step with one draft.
 * Field and slider edits write to the draft and go through valuesChanged, which normalizes the
 * jumps before reporting the change; jump buttons change the selection and call formChanged
 * directly. Page updaters then carry the draft back to the controls, remaking the boundary select
 * and the jump buttons when their contents differ. Previews are built from the draft through the
 * session, whereas catalogue pictures use fixed parameters. Extras holds the open page's special
 * controls and is replaced whenever fields runs.
 */
#include "Builders/NativeChainBuilderView.hpp"

#include "Builders/NativeChainBuilderJumpFace.hpp"
#include "Builders/WorkspaceBuilderLiveToggle.hpp"
#include "Builders/WorkspaceBuilderTextField.hpp"
#include "Chain/ChainCoupling.hpp"
#include "Chain/ChainGraphError.hpp"
#include "ChainPanels/ZelvoraBuilderJumpLayout.hpp"
#include "ChainPanels/ZelvoraBuilderMathFont.hpp"
#include "Controls/WorkspaceSelect.hpp"
#include "Engine/ChainValueConversion.hpp"
#include "Kit/ZelvoraWorkspaceHeading.hpp"
#include "Math/ZelvoraMathDisplay.hpp"
#include "Tools/SystemRandomUnit.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include <map>
#include <set>

using zelvora::ChainBuilderFormDraft;
using zelvora::ChainBuilderKind;
using zelvora::ChainWorkspaceBuiltGraph;

namespace {

QLabel* plainLabel(const QString& text, const QFont& font) {
  auto* label = new QLabel(text);
  // Fixes the format, since a QLabel otherwise guesses whether its text is rich text.
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  return label;
}

}  // namespace

// The open page's controls of a family's own, kept current with the draft.
struct NativeChainBuilderView::Extras {
  // The transparent comparator lets patternField search with a string_view without making a
  // string.
  std::map<std::string, WorkspaceBuilderTextField*, std::less<>> patterns;
  QVBoxLayout* boundaryStack = nullptr;
  // Stays null until the updater set by boundaryRow first runs, and is replaced whenever the
  // stored choice changes.
  WorkspaceSelect<std::string>* boundary = nullptr;
  WorkspaceBuilderLiveToggle* lazy = nullptr;
  WorkspaceBuilderLiveToggle* live = nullptr;
  QWidget* holding = nullptr;
  QWidget* jumpGrid = nullptr;
  // The options and selection the present buttons were made from; showJumps compares the draft
  // with both to decide whether to remake them.
  std::vector<std::int64_t> shownJumps;
  std::set<std::int64_t> shownSelection;
  std::vector<WorkspacePrimitiveButton*> jumps;
};

NativeChainBuilderView::NativeChainBuilderView(Host host, std::shared_ptr<ZelvoraFrameClock> clock,
                                               WorkspaceBuilderRandomPreviewCycle::Random random, QWidget* parent)
    : WorkspaceBuilderScreen(std::move(host), std::move(clock), std::move(random), parent) {
  // Runs once the draft and other members exist and the overrides of this class can be reached,
  // which is not yet so in the base constructor.
  install();
}

// Defined here, after Extras is complete, because destroying the object that extras_ owns needs
// the full type.
NativeChainBuilderView::~NativeChainBuilderView() = default;

// Converts the family's catalogue parameters to engine JSON and builds with new random draws. It
// reads neither the draft nor the session, so what the user has typed cannot alter the catalogue
// picture.
ChainWorkspaceBuiltGraph NativeChainBuilderView::prepareCatalogPreview(Kind kind, const Prepare& build) {
  const zelvora::EngineJSON parameters =
      zelvora::engineJSONFromChainValue(ChainValue::object(kind.catalogParameters()));
  const std::function<double()> fresh = &zelvora::systemRandomUnit;
  return build(std::string(kind.rawValue()), parameters, fresh);
}

// The session goes along with the draft, and a failure in onPrepare is not caught here.
ChainWorkspaceBuiltGraph NativeChainBuilderView::build(Kind kind) {
  return draft_.buildPreview(kind, state_.session, host().onPrepare);
}

// Returns the key dimensionRow gives the family's first size field: the raw value, a dot and the
// parameter key. The two must agree for the focus to land. Families not named in the switch start
// with "n", so a new family whose first field has another key needs its own case.
std::optional<QString> NativeChainBuilderView::firstField(Kind kind) const {
  std::string_view key = "n";
  switch (kind.kind()) {
    // The coin page begins with pattern fields, which are made without a focus key, so there is
    // nothing to name.
    case ChainBuilderKind::coin: return std::nullopt;
    case ChainBuilderKind::bipartite: key = "left"; break;
    case ChainBuilderKind::grid: key = "rows"; break;
    case ChainBuilderKind::star: key = "leaves"; break;
    default: break;
  }
  return text(kind.rawValue()) + "." + text(key);
}

std::vector<WorkspaceBuilderPreviewCandidate> NativeChainBuilderView::candidates(
    const ChainWorkspaceBuiltGraph& graph) const {
  std::vector<WorkspaceBuilderPreviewCandidate> candidates;
  // No coupling is an ordinary case and gives an empty list.
  if (!graph.graphCoupling) return candidates;
  // The loop stands inside the try so that a failure at any point ends in the same empty list, not
  // in a partial one. Only ChainGraphError is handled; another exception would leave this method.
  try {
    const ChainCoupling coupling = ChainCoupling::fromJSON(zelvora::chainValueFromEngineJSON(*graph.graphCoupling));
    for (const auto& candidate : coupling.candidates) {
      // Both directions share one threshold, so the forward and the reverse edge appear together.
      candidates.push_back({candidate.threshold, {candidate.forwardID, candidate.reverseID}});
    }
  } catch (const ChainGraphError&) {
    // A coupling that does not read animates nothing.
    candidates.clear();
  }
  return candidates;
}

// ---- The families' forms ----------------------------------------------------------------------

void NativeChainBuilderView::fields(Kind kind, WorkspaceBuilderDetailPage& page) {
  // Must come before the rows are made, because patternRow, boundaryRow and jumpSection write into
  // this object. Starting afresh also clears the controls of the family shown before.
  extras_ = std::make_unique<Extras>();
  QVBoxLayout& form = page.form();
  switch (kind.kind()) {
    case ChainBuilderKind::coin:
      form.addWidget(patternRow(page, "patternA", QStringLiteral("Pattern A"), QStringLiteral("ex: HHH")));
      form.addWidget(patternRow(page, "patternB", QStringLiteral("Pattern B"), QStringLiteral("ex: THH")));
      form.addWidget(probabilityRow(page, kind, "p", QStringLiteral("Heads probability"), QStringLiteral("p")));
      break;
    case ChainBuilderKind::hypercube: {
      form.addWidget(dimensionRow(page, kind, "n", QStringLiteral("Dimension"), QStringLiteral("n")));
      QWidget* holding = probabilityRow(page, kind, "h", QStringLiteral("Holding probability"), QStringLiteral("h"));
      extras_->holding = holding;
      form.addWidget(holding);
      extras_->lazy = toggle(page, draft_, &ChainBuilderFormDraft::lazy, new QLabel(QStringLiteral("Lazy")));
      form.addWidget(extras_->lazy);
      // Holding counts only for the lazy walk, so its row is enabled and drawn at full strength
      // just while the toggle is on. The row stays on the page when disabled, and its text stays
      // in the draft.
      page.addUpdater([this, holding] {
        holding->setEnabled(draft_.lazy);
        workspaceDisabledAppearance(*holding, draft_.lazy, 0.5, 1);
      });
      break;
    }
    case ChainBuilderKind::random:
      form.addWidget(dimensionRow(page, kind, "n", QStringLiteral("Nodes"), QStringLiteral("n")));
      form.addWidget(probabilityRow(page, kind, "p", QStringLiteral("Edge probability"), QStringLiteral("p")));
      extras_->live = toggle(page, draft_, &ChainBuilderFormDraft::randomLive, WorkspaceBuilderDetailPage::liveLabel());
      form.addWidget(extras_->live);
      break;
    case ChainBuilderKind::complete:
      form.addWidget(dimensionRow(page, kind, "n", QStringLiteral("Nodes"), QStringLiteral("n")));
      break;
    case ChainBuilderKind::path:
      form.addWidget(dimensionRow(page, kind, "n", QStringLiteral("Nodes"), QStringLiteral("n")));
      form.addWidget(probabilityRow(page, kind, "p", QStringLiteral("Right-step probability"), QStringLiteral("p")));
      form.addWidget(boundaryRow(page));
      break;
    case ChainBuilderKind::bipartite:
      form.addWidget(dimensionRow(page, kind, "left", QStringLiteral("Left side"), QStringLiteral("m")));
      form.addWidget(dimensionRow(page, kind, "right", QStringLiteral("Right side"), QStringLiteral("n")));
      break;
    case ChainBuilderKind::grid:
      form.addWidget(dimensionRow(page, kind, "rows", QStringLiteral("Rows"), std::nullopt));
      form.addWidget(dimensionRow(page, kind, "columns", QStringLiteral("Columns"), std::nullopt));
      extras_->live = toggle(page, draft_, &ChainBuilderFormDraft::gridLive, WorkspaceBuilderDetailPage::liveLabel());
      form.addWidget(extras_->live);
      break;
    case ChainBuilderKind::star:
      form.addWidget(dimensionRow(page, kind, "leaves", QStringLiteral("Leaves"), std::nullopt));
      break;
    case ChainBuilderKind::cycle:
      form.addWidget(dimensionRow(page, kind, "n", QStringLiteral("Nodes"), QStringLiteral("n")));
      form.addWidget(probabilityRow(page, kind, "p", QStringLiteral("Clockwise probability"), QStringLiteral("p")));
      form.addWidget(probabilityRow(page, kind, "h", QStringLiteral("Holding probability"), QStringLiteral("h")));
      // Clockwise and holding probabilities are entered above; the formula shows what remains for
      // the counterclockwise step.
      form.addWidget(formula(), 0, Qt::AlignHCenter);
      break;
    case ChainBuilderKind::circulant:
      form.addWidget(dimensionRow(page, kind, "n", QStringLiteral("Nodes"), QStringLiteral("n")));
      form.addWidget(jumpSection(page));
      break;
  }
}

// Every text and slider edit ends here, whatever the family. The jumps are normalized first so
// that whatever formChanged sets off sees them in step with the new values.
void NativeChainBuilderView::valuesChanged() {
  draft_.normalizeJumps();
  formChanged();
}

QWidget* NativeChainBuilderView::dimensionRow(WorkspaceBuilderDetailPage& page, Kind kind, std::string_view key,
                                              const QString& title, std::optional<QString> variable) {
  // An owned copy for the callbacks, which run long after the caller's view may be gone.
  const std::string name(key);
  return page.dimensionRow(title, variable, name, [this, kind, name] { return sliderFields(kind, name, false); },
                           {{},
                            {[this, kind, name] { return QString::fromStdString(draft_.text(kind, name)); },
                             [this, kind, name](const QString& edited) {
                               // Stores the text as typed. The last argument is false here and for
                               // the other rows; pattern fields alone pass true.
                               draft_.setText(edited.toStdString(), kind, name, false);
                               valuesChanged();
                             }},
                            64,
                            focusBinding(),
                            text(kind.rawValue()) + "." + text(name),
                            [this, kind] { generate(kind); }});
}

WorkspaceBuilderNumericSlider::Fields NativeChainBuilderView::sliderFields(Kind kind, const std::string& key,
                                                                         bool probability) {
  // A probability runs from 0 to 1. Sizes use one range for the whole family, so a grid's rows and
  // columns share their bounds.
  const ChainBuilderKind::SizeRange range = probability ? ChainBuilderKind::SizeRange{0, 1} : kind.sizeRange();
  // The position is parsed from the draft's text at each call, so typing in the field also moves
  // the slider.
  return {ChainBuilderFormDraft::parsedNumber(draft_.text(kind, key), probability, range.lower, range.upper),
          range.lower,
          range.upper,
          probability ? 0.01 : 1.0,
          probability ? 56.0 : 14.0,
          !probability,
          text(key),
          [this, kind, key, probability](double value) {
            // The slider writes to the same draft entry as the text field, so the two cannot hold
            // different values.
            draft_.setNumber(value, kind, key, probability);
            valuesChanged();
          }};
}

QWidget* NativeChainBuilderView::probabilityRow(WorkspaceBuilderDetailPage& page, Kind kind, std::string_view key,
                                                const QString& title, const QString& variable) {
  const std::string name(key);
  // The row receives this as a function and can ask for the fields again. The captures are copies,
  // so it stays usable after this method returns.
  const auto input = [this, kind, name] {
    return WorkspaceBuilderMathInput::Fields{
        {},
        {[this, kind, name] { return QString::fromStdString(draft_.text(kind, name)).toStdU16String(); },
         [this, kind, name](const std::u16string& edited) {
           const std::string latex = QString::fromStdU16String(edited).toStdString();
           // Guards against an echo: when the input reports the text the draft already holds,
           // nothing is stored and no rebuild is started.
           if (latex == draft_.text(kind, name)) return;
           draft_.setText(latex, kind, name, false);
           valuesChanged();
         }},
        64,
        [this, kind] { generate(kind); },
        ZelvoraMathForeground::primary};
  };
  return page.probabilityRow(title, variable, name, [this, kind, name] { return sliderFields(kind, name, true); },
                             input);
}

QWidget* NativeChainBuilderView::patternRow(WorkspaceBuilderDetailPage& page, std::string_view key,
                                            const QString& title, const QString& placeholder) {
  const Kind kind = ChainBuilderKind::coin;
  const std::string name(key);
  auto* field = new WorkspaceBuilderTextField({title,
                                               placeholder,
                                               {[this, kind, name] { return QString::fromStdString(draft_.text(kind, name)); },
                                                [this, kind, name](const QString& edited) {
                                                  // The draft may refuse part of an edit, so the
                                                  // stored text is compared before and after instead
                                                  // of trusting the typed text. If "HHT" is stored and
                                                  // an added character is refused, both readings are
                                                  // "HHT" and no change is reported.
                                                  const std::string before = draft_.text(kind, name);
                                                  draft_.setText(edited.toStdString(), kind, name, true);
                                                  if (draft_.text(kind, name) != before) {
                                                    valuesChanged();
                                                  } else {
                                                    // A refused character: the field shows the stored text again.
                                                    updatePage();
                                                  }
                                                }},
                                               [this, kind] { generate(kind); }});
  // Kept by key so that patternField can find the two fields apart.
  extras_->patterns.emplace(name, field);
  page.addUpdater([field] { field->update(); });
  return field;
}

QWidget* NativeChainBuilderView::boundaryRow(WorkspaceBuilderDetailPage& page) {
  QLabel* caption = plainLabel(QStringLiteral("At the endpoints"), ZelvoraPalette::font(13.76));
  zelvoraSetInk(caption, ZelvoraPalette::nsSecondaryInk());
  QWidget* block = WorkspaceBuilderDetailPage::captionedColumn(caption, Qt::AlignLeft);
  // The updater needs this column later to place each newly made select.
  extras_->boundaryStack = &WorkspaceBuilderDetailPage::column(*block);
  // The select shows the selection it is made with: a new choice makes it again.
  page.addUpdater([this] {
    const std::string selection = draft_.text(ChainBuilderKind::path, "boundary");
    if (extras_->boundary != nullptr) {
      // Leaves the select alone when an unrelated edit, such as a new node count, runs the
      // updater.
      if (extras_->boundary->selection() == selection) return;
      // The new choice may have come from this very select, whose callback could still be running.
      // Deletion therefore waits for the event loop, and hiding keeps the old select from showing
      // beside its successor meanwhile.
      extras_->boundary->hide();
      extras_->boundary->deleteLater();
    }
    extras_->boundary = new WorkspaceSelect<std::string>(
        selection,
        {{"bounce", QStringLiteral("Always move inward")}, {"stay", QStringLiteral("Replace outward moves with a self-loop")}},
        QStringLiteral("At the endpoints"), WorkspaceSelectAppearance::field(), [this](const std::string& chosen) {
          // Choosing "stay" over "bounce" stores "stay"; at the next update the selections differ
          // and a select showing "stay" replaces this one.
          draft_.setText(chosen, ChainBuilderKind::path, "boundary", false);
          valuesChanged();
        });
    extras_->boundaryStack->addWidget(extras_->boundary, 0, Qt::AlignLeft);
  });
  return block;
}

QWidget* NativeChainBuilderView::jumpSection(WorkspaceBuilderDetailPage& page) {
  QWidget* block = WorkspaceBuilderDetailPage::captionedColumn(
      plainLabel(QStringLiteral("Jump distances"), ZelvoraBuilderMathFont::mainRegular(16)), Qt::AlignHCenter);
  extras_->jumpGrid = new QWidget;
  // The pointer is not kept; showJumps gets the layout back from the grid.
  new ZelvoraBuilderJumpLayout(extras_->jumpGrid);
  WorkspaceBuilderDetailPage::column(*block).addWidget(extras_->jumpGrid);
  // The grid starts empty and receives its buttons when the updater runs.
  page.addUpdater([this] { showJumps(); });
  return block;
}

// Remakes the jump buttons when the offered distances or the selected ones differ from those last
// shown. Comparing the options alone would miss a click, since a face cannot change its selection:
// going from {1} to {1, 2} needs a new button for 2.
void NativeChainBuilderView::showJumps() {
  const std::vector<std::int64_t> offered = draft_.jumpOptions();
  if (offered == extras_->shownJumps && draft_.jumps == extras_->shownSelection) return;
  extras_->shownJumps = offered;
  extras_->shownSelection = draft_.jumps;
  QLayout* layout = extras_->jumpGrid->layout();
  for (WorkspacePrimitiveButton* button : extras_->jumps) {
    // Taken out at once, as deletion comes later and the old button would otherwise hold a place
    // among the new ones.
    layout->removeWidget(button);
    // A button may be the one being clicked.
    button->hide();
    button->deleteLater();
  }
  // These pointers are about to dangle, so they go before the new buttons are added.
  extras_->jumps.clear();
  for (const std::int64_t distance : offered) {
    auto* button = NativeChainBuilderJumpFace::makeButton(int(distance), draft_.jumps.contains(distance), [this, distance] {
      // erase returns how many elements it removed, so one call both tests and clears. With {1, 3}
      // selected, clicking 3 leaves {1}; clicking 2 erases nothing and inserts it, giving {1, 2,
      // 3}.
      if (!draft_.jumps.erase(distance)) draft_.jumps.insert(distance);
      formChanged();
    });
    layout->addWidget(button);
    extras_->jumps.push_back(button);
  }
}

QWidget* NativeChainBuilderView::formula() {
  ZelvoraMathDisplay::Configuration configuration;
  configuration.latex = "p_{\\mathrm{ccw}} = 1 - p - h";
  configuration.fontSize = 13.76;
  configuration.katexScale = 1.21;
  configuration.foreground = ZelvoraMathForeground::secondary;
  return new ZelvoraMathDisplay(std::move(configuration));
}

// Null without an open page, for a family other than the coin, and for an unknown key.
WorkspaceBuilderTextField* NativeChainBuilderView::patternField(std::string_view key) const {
  if (extras() == nullptr) return nullptr;
  const auto found = extras_->patterns.find(key);
  return found == extras_->patterns.end() ? nullptr : found->second;
}
// Set on the path page alone. Callers should not keep the pointer, since a new choice replaces the
// select.
WorkspaceSelectField* NativeChainBuilderView::boundarySelect() const {
  return extras() ? extras_->boundary : nullptr;
}
WorkspaceBuilderLiveToggle* NativeChainBuilderView::lazyToggle() const { return extras() ? extras_->lazy : nullptr; }
// Set for the random and grid families only.
WorkspaceBuilderLiveToggle* NativeChainBuilderView::liveToggle() const { return extras() ? extras_->live : nullptr; }
// Names the hypercube's row; the cycle page has a holding row too, but does not record it, so the
// result there is null.
QWidget* NativeChainBuilderView::holdingBlock() const { return extras() ? extras_->holding : nullptr; }
// Returns a copy of the list, yet its buttons last only until showJumps remakes them.
std::vector<WorkspacePrimitiveButton*> NativeChainBuilderView::jumpButtons() const {
  return extras() ? extras_->jumps : std::vector<WorkspacePrimitiveButton*>{};
}

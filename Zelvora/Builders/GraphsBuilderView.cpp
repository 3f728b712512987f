/*
 * Builds the parameter page of each graph family and connects its controls to the one form.
 * Controls read their values through callbacks; an edit writes to the form and then calls
 * formChanged, while submitting a field calls generate. Building goes from the form through its
 * session to the host's onPrepare. The pointers in extras_ belong to the page laid out last, so
 * fields resets them first and the accessors give them out only while a page is open.
 */
#include "Builders/GraphsBuilderView.hpp"

#include "Builders/WorkspaceBuilderLiveToggle.hpp"
#include "Kit/ZelvoraWorkspaceHeading.hpp"

#include <QHBoxLayout>
#include <QLabel>

GraphsBuilderView::GraphsBuilderView(Host host, std::shared_ptr<ZelvoraFrameClock> clock,
                                     WorkspaceBuilderRandomPreviewCycle::Random random, QWidget* parent)
    : WorkspaceBuilderScreen(std::move(host), std::move(clock), std::move(random), parent) {
  // Called in this body because form_ exists by now and virtual calls reach this class's
  // overrides; during the base constructor neither would hold.
  install();
}

// Goes through the form's session, so an unchanged form gets the cached build; what onPrepare
// throws passes through.
zelvora::GraphsPreparedBuilder GraphsBuilderView::build(GraphsBuilderKind kind) {
  return form_.preparedBuilder(kind, host().onPrepare);
}

std::optional<QString> GraphsBuilderView::firstField(GraphsBuilderKind kind) const {
  // This must equal the key integerField gives the same field, or the focus would match no field.
  // For the grid both are "grid.rows".
  return QString::fromStdString(GraphsBuilderForm::formKey(kind, kind.parameterKeys().front()));
}

std::vector<WorkspaceBuilderPreviewCandidate> GraphsBuilderView::candidates(
    const zelvora::GraphsPreparedBuilder& graph) const {
  std::vector<WorkspaceBuilderPreviewCandidate> candidates;
  // A graph without a coupling yields an empty list. Each candidate here carries its forward ID
  // alone.
  if (graph.coupling) {
    for (const auto& candidate : graph.coupling->candidates) candidates.push_back({candidate.threshold, {candidate.forwardID}});
  }
  return candidates;
}

void GraphsBuilderView::fields(GraphsBuilderKind kind, WorkspaceBuilderDetailPage& page) {
  // Clears the previous page's pointers before any control is made. Without this, going from
  // bipartite to complete would leave includeAllEdges pointing at the old page's toggle.
  extras_ = {};
  QVBoxLayout& form = page.form();
  switch (kind.kind()) {
    case GraphsBuilderKind::complete:
      form.addWidget(integerField(page, kind, "n", "Nodes", "n"));
      break;
    case GraphsBuilderKind::grid:
      form.addWidget(integerField(page, kind, "rows", "Rows", std::nullopt));
      form.addWidget(integerField(page, kind, "columns", "Columns", std::nullopt));
      extras_.live = toggle(page, form_, &GraphsBuilderForm::gridLive, WorkspaceBuilderDetailPage::liveLabel());
      form.addWidget(extras_.live);
      break;
    case GraphsBuilderKind::random:
      form.addWidget(integerField(page, kind, "n", "Nodes", "n"));
      form.addWidget(probabilityField(page, kind));
      extras_.live = toggle(page, form_, &GraphsBuilderForm::randomLive, WorkspaceBuilderDetailPage::liveLabel());
      form.addWidget(extras_.live);
      break;
    case GraphsBuilderKind::bipartite: {
      auto* sides = new QWidget;
      auto* row = new QHBoxLayout(sides);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(22);
      row->addWidget(integerField(page, kind, "left", "Left side", "m"));
      row->addWidget(integerField(page, kind, "right", "Right side", "n"));
      form.addWidget(sides);
      extras_.includeAllEdges =
          toggle(page, form_, &GraphsBuilderForm::includeAllEdges, new QLabel(QStringLiteral("Include all edges")));
      form.addWidget(extras_.includeAllEdges);
      form.addWidget(probabilityField(page, kind));
      extras_.live = toggle(page, form_, &GraphsBuilderForm::bipartiteLive, WorkspaceBuilderDetailPage::liveLabel());
      form.addWidget(extras_.live);
      // The updater captures this page's block itself rather than reading extras_, which a later
      // call of fields overwrites.
      QWidget* block = extras_.probabilityBlock;
      page.addUpdater([this, block] {
        // The probability matters only when edges are sampled, so the block is enabled exactly
        // while "Include all edges" is off. Being an updater, this follows the toggle after the
        // page is built.
        block->setEnabled(!form_.includeAllEdges);
        workspaceDisabledAppearance(*block, !form_.includeAllEdges, 0.5, 1);
      });
      break;
    }
    case GraphsBuilderKind::hypercube:
      form.addWidget(integerField(page, kind, "dimension", "Dimension", "n"));
      break;
  }
}

QWidget* GraphsBuilderView::integerField(WorkspaceBuilderDetailPage& page, GraphsBuilderKind kind,
                                         std::string_view key, const QString& title, std::optional<QString> variable) {
  // The callbacks below outlive this call, so they capture an owned string instead of the view
  // passed in.
  const std::string name(key);
  return page.dimensionRow(title, variable, name, [this, kind, name] { return sliderFields(kind, name); },
                           {{},
                            {[this, kind, name] { return QString::fromStdString(form_.text(kind, name)); },
                             [this, kind, name](const QString& edited) {
                               // The text is stored as typed, even when it is no valid number;
                               // validValue then gives the slider no position.
                               form_.setText(kind, name, edited.toStdString());
                               formChanged();
                             }},
                            64,
                            focusBinding(),
                            QString::fromStdString(GraphsBuilderForm::formKey(kind, key)),
                            [this, kind] { generate(kind); }});
}

QWidget* GraphsBuilderView::probabilityField(WorkspaceBuilderDetailPage& page, GraphsBuilderKind kind) {
  // Recorded before returning because the bipartite page reads the pointer back for its updater.
  extras_.probabilityBlock =
      page.probabilityRow(QStringLiteral("Edge probability"), QStringLiteral("p"), "p",
                          [this, kind] { return sliderFields(kind, "p"); }, [this, kind] { return probabilityFields(kind); });
  return extras_.probabilityBlock;
}

WorkspaceBuilderNumericSlider::Fields GraphsBuilderView::sliderFields(GraphsBuilderKind kind, std::string_view key) {
  // The key "p" alone selects the probability scale, 0 to 1 in steps of 0.01. Other keys run from
  // 1 to the family's maximum in steps of 1, so "rows" spans 1 to 50.
  const bool probability = key == "p";
  return {form_.validValue(kind, key),
          probability ? 0.0 : 1.0,
          probability ? 1.0 : double(kind.maximum()),
          probability ? 0.01 : 1.0,
          probability ? 56.0 : 14.0,
          !probability,
          text(key),
          [this, kind, key = std::string(key)](double value) {
            // The form turns the number into text first, so that formChanged finds the new value:
            // 0.25 is stored as "0.25" for a probability.
            form_.setSliderValue(kind, key, value);
            formChanged();
          }};
}

WorkspaceBuilderMathInput::Fields GraphsBuilderView::probabilityFields(GraphsBuilderKind kind) {
  // The bipartite probability reads muted until the user sets it.
  const bool muted = kind == GraphsBuilderKind::bipartite && form_.bipartiteProbabilityPristine;
  return {{},
          {[this, kind] { return QString::fromStdString(form_.text(kind, "p")).toStdU16String(); },
           [this, kind](const std::u16string& edited) {
             std::string latex = QString::fromStdU16String(edited).toStdString();
             // An input that reports the stored text back is not an edit; returning here avoids
             // both the write and a needless formChanged.
             if (latex == form_.text(kind, "p")) return;
             form_.setText(kind, "p", std::move(latex));
             formChanged();
           }},
          64,
          [this, kind] { generate(kind); },
          muted ? ZelvoraMathForeground::muted : ZelvoraMathForeground::primary};
}

// The page is checked first because extras_ keeps its pointers after a page closes. With a page
// open the result is still null for a family without this control, as for the complete graph.
QWidget* GraphsBuilderView::probabilityBlock() const { return extras() ? extras()->probabilityBlock : nullptr; }
WorkspaceBuilderLiveToggle* GraphsBuilderView::liveToggle() const { return extras() ? extras()->live : nullptr; }
WorkspaceBuilderLiveToggle* GraphsBuilderView::includeAllEdgesToggle() const {
  return extras() ? extras()->includeAllEdges : nullptr;
}

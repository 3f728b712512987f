#pragma once
// The n-step card's results: the row of choices "State Order: Default / A-Z" and "Display:
// Fraction / Decimal", and the distribution after n steps as a bracketed row vector of at most
// nine entries a line (fewer where the widest value leaves room for fewer in the view's width),
// with underlines in place of the values while there is no result. It keeps no values: it reads
// the selected card and the document's chain when told to refresh, and every press is a
// controller call.

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChainDynamicsController.hpp"
#include "Workspace/ChainWorkspaceDocument.hpp"

class NativeDynamicsVectorRow;
class QVBoxLayout;
class WorkspacePrimitiveButton;

class NativeDynamicsVectorView : public QWidget {
 public:
  NativeDynamicsVectorView(std::shared_ptr<zelvora::ChainDynamicsController> controller,
                           std::shared_ptr<zelvora::ChainWorkspaceDocument> document, QWidget* parent = nullptr);

  void refresh();

  QWidget* optionsRow() const { return options_; }
  // The choice buttons: "Default", "A-Z", "Fraction", "Decimal".
  WorkspacePrimitiveButton* choice(const QString& title) const;
  const std::vector<NativeDynamicsVectorRow*>& rows() const { return rows_; }

 private:
  void buildOptions();
  void styleChoice(WorkspacePrimitiveButton* button, bool chosen);
  void buildRows();
  double availableWidth() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:

  std::shared_ptr<zelvora::ChainDynamicsController> controller_;
  std::shared_ptr<zelvora::ChainWorkspaceDocument> document_;
  QVBoxLayout* column_;
  QWidget* options_ = nullptr;
  std::vector<WorkspacePrimitiveButton*> choices_;
  QWidget* vector_ = nullptr;
  std::vector<NativeDynamicsVectorRow*> rows_;
  // What the lines were made for: their columns and the widest value.
  std::size_t builtColumns_ = 0;
  double builtWidest_ = 0;
  // What the lines show: the result's values, or a blank for each of the chain's states.
  struct Shown {
    std::optional<std::vector<zelvora::ChainDynamicsResult::Row>> rows;
    std::size_t blanks = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  Shown shown() const;
  std::optional<Shown> builtShown_;
};

#pragma once
// A short run of inline content nodes set as one flowing paragraph in muted Helvetica: plain,
// bold, italic and underlined text with inline formulas whose baselines sit on the text's
// baseline. It wraps to its width like ordinary text, centred or from the leading edge, on a line
// pitch of `lineHeight` × the point size (never closer than the font's own lines).

#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QWidget>

#include "ChainDynamicsInlineImages.hpp"
#include "Learning/ReferenceContentNode.hpp"

class ChainDynamicsExplanationView : public QWidget {
 public:
  // One piece of the paragraph as laid out: a word with its trailing spaces, or a formula.
  struct Piece {
    std::string text;
    QFont font;
    const ChainDynamicsInlineImages::Fragment* formula = nullptr;
    QRectF frame;
    double baselineY = 0;
  };

  ChainDynamicsExplanationView(std::vector<zelvora::ReferenceContentNode> nodes, bool centered, double pointSize,
                               double lineHeight, QWidget* parent = nullptr);

  // The paragraph's text, formulas left out.
  std::string plainText() const;
  // As laid out for the current width.
  const std::vector<Piece>& pieces() const;
  int lineCount() const;
  // The extra space between lines: max(point size × line height − the font's line height, 0).
  double lineSpacing() const;
  const ChainDynamicsInlineImages& images() const { return *images_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Atom {
    std::string text;
    QFont font;
    std::string latex;
    bool isFormula = false;
  };

  void collect(const zelvora::ReferenceContentNode& node, const QFont& font, std::vector<Atom>& atoms) const;
  // Lays the pieces out for the width; returns the paragraph's height.
  double layOut(double width);

  std::vector<zelvora::ReferenceContentNode> nodes_;
  bool centered_;
  double pointSize_;
  double lineHeight_;
  std::unique_ptr<ChainDynamicsInlineImages> images_ = std::make_unique<ChainDynamicsInlineImages>();
  std::vector<Piece> pieces_;
  int lineCount_ = 0;
  double laidOutWidth_ = -1;
  double laidOutHeight_ = 0;
};

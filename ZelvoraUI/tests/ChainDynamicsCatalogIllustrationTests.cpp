// Catalogue illustrations: the arrangement of a card's variants, the eigenvalue strip and the
// graph preview's registration for card morphs.
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include "CardTransitions/ChainDynamicsPreviewSurface.hpp"
#include "CardTransitions/WorkspaceCardMorphEnvironment.hpp"
#include "CardTransitions/WorkspaceCardMorphRegistry.hpp"
#include "ChainDrawing/NativeChainCanvasStyle.hpp"
#include "Dynamics/ChainDynamicsCatalogPreparation.hpp"
#include "DynamicsViews/ChainDynamicsCatalogIllustration.hpp"
#include "DynamicsViews/ChainDynamicsGraphPreview.hpp"
#include "DynamicsViews/ChainDynamicsSpectrum.hpp"
#include "Kit/ZelvoraPalette.hpp"

namespace chain_dynamics_catalog_illustration_tests {
namespace {

using zelvora::ChainDynamicsPreview;

// Stands in for the real graph and formula views and notes each formula asked for. The function
// from math() keeps a pointer to this object, so a Factories must outlive every use of it.
struct Factories {
  std::vector<std::string> formulas;
  // The variant is ignored and the index kept as the object name. The widget is made without a
  // parent, so whoever calls the factory has to take it over.
  ChainDynamicsCatalogIllustration::GraphFactory graph = [](const ChainDynamicsPreview::Variant&, int index) {
    auto* view = new QWidget;
    view->setObjectName(QString::number(index));
    return view;
  };
  ChainDynamicsCatalogIllustration::MathFactory math() {
    return [this](const std::string& latex, double size, double scale) {
      // One string per request, as latex@size/scale. std::to_string writes six decimals, so size
      // 12 at scale 1 reads "@12.000000/1.000000".
      formulas.push_back(latex + "@" + std::to_string(size) + "/" + std::to_string(scale));
      auto* view = new QLabel(QString::fromStdString(latex));
      return view;
    };
  }
};

ChainDynamicsPreview withVariants(int count) {
  ChainDynamicsPreview preview;
  // The variants are default-made and carry no label until a test gives them one.
  preview.variants.resize(static_cast<std::size_t>(count));
  return preview;
}

TEST(ChainDynamicsCatalogIllustration, ArrangesVariantsByCountAndComparison) {
  Factories factories;
  // A spectrum alone draws nothing: without a variant there is neither a graph nor a strip.
  ChainDynamicsPreview none = withVariants(0);
  none.spectrum = ChainDynamicsPreview::Spectrum{{1}, 1};
  ChainDynamicsCatalogIllustration empty(none, factories.graph, factories.math());
  EXPECT_TRUE(empty.graphs().empty());
  EXPECT_EQ(empty.spectrum(), nullptr);

  ChainDynamicsPreview single = withVariants(1);
  single.spectrum = ChainDynamicsPreview::Spectrum{{1, -0.5}, -0.5};
  // A lone variant's label is not typeset. The record below therefore holds only the strip's
  // \lambda_2.
  single.variants[0].labelTex = "unused";
  ChainDynamicsCatalogIllustration one(single, factories.graph, factories.math());
  one.resize(220, 200);
  one.show();
  ASSERT_EQ(one.graphs().size(), 1u);
  ASSERT_NE(one.spectrum(), nullptr);
  EXPECT_EQ(one.spectrum()->height(), 40);
  EXPECT_EQ(factories.formulas, std::vector<std::string>{"\\lambda_2@12.000000/1.000000"});

  // The record grows across illustrations made from the same factories, so it is emptied before
  // the next one is checked.
  factories.formulas.clear();
  // Three variants, but the arrow form shows two graphs with the arrow between them. Only the
  // second variant has a label, so one formula is requested.
  ChainDynamicsPreview compared = withVariants(3);
  compared.comparisonArrow = true;
  compared.variants[1].labelTex = "t";
  ChainDynamicsCatalogIllustration arrow(compared, factories.graph, factories.math());
  arrow.resize(400, 200);
  arrow.show();
  EXPECT_EQ(arrow.graphs().size(), 2u);
  ASSERT_NE(arrow.arrow(), nullptr);
  EXPECT_EQ(arrow.arrow()->width(), 24);
  EXPECT_EQ(factories.formulas, std::vector<std::string>{"t@12.800000/1.210000"});
  // Both graphs stay level: the unlabelled variant keeps an empty label row.
  EXPECT_EQ(arrow.graphs()[0]->geometry().height(), arrow.graphs()[1]->geometry().height());

  compared.comparisonArrow = false;
  compared.comparisonTex = "a < b";
  ChainDynamicsCatalogIllustration row(compared, factories.graph, factories.math());
  row.resize(400, 200);
  row.show();
  ASSERT_EQ(row.graphs().size(), 3u);
  // The graphs sit inside columns, so the gap is measured between their parents: the second's left
  // edge less the first's right edge, 12 points.
  const QWidget* first = row.graphs()[0]->parentWidget();
  const QWidget* second = row.graphs()[1]->parentWidget();
  EXPECT_EQ(second->x() - first->x() - first->width(), 12);
}

TEST(ChainDynamicsSpectrum, PlacesEigenvaluesOnTheScaledStrip) {
  Factories factories;
  // The eigenvalue 1 is given twice on purpose, so that the second dot has to be raised above the
  // first.
  ChainDynamicsSpectrum strip(ChainDynamicsPreview::Spectrum{{1, 1, -0.5}, -0.5}, factories.math());
  strip.resize(440, 40);
  // The strip is wider than its drawing at scale 1, and the drawing is centred: x = 15 lands on
  // 125, a shift of 110, which is (440 - 220) / 2.
  EXPECT_EQ(strip.scale(), 1);
  EXPECT_EQ(strip.viewPoint({15, 25}), QPointF(125, 25));
  // Both values fit 110 + 95 * eigenvalue: 110 - 47.5 = 62.5 and 110 + 95 = 205.
  EXPECT_EQ(ChainDynamicsSpectrum::designX(-0.5), 62.5);
  EXPECT_EQ(ChainDynamicsSpectrum::designX(1), 205);

  strip.setAutoFillBackground(true);
  // A plain white ground makes an unpainted point compare equal to white, whatever the system's
  // own window colour is.
  QPalette palette = strip.palette();
  palette.setColor(QPalette::Window, Qt::white);
  strip.setPalette(palette);
  const QImage image = strip.grab().toImage();
  // The grabbed image is in device pixels while viewPoint() answers in widget points, so each
  // sampled point is multiplied by the ratio.
  const double ratio = image.devicePixelRatio();
  const auto at = [&](QPointF point) { return image.pixelColor((point * ratio).toPoint()); };
  const QColor accent = ZelvoraPalette::accent().resolve(false);
  // x = 150 lies between the dots at 62.5 and 205, so what is sampled is the accent stretch and
  // neither dot.
  EXPECT_EQ(at(strip.viewPoint({150, 25})), accent);
  const QColor ink = ZelvoraPalette::ink().resolve(false);
  // Two dots at 1, the second 7 units higher; one at −0.5.
  EXPECT_EQ(at(strip.viewPoint({205, 18})), ink);
  // Seven units above the single eigenvalue nothing is drawn, which shows that dots are raised
  // only for repeated values.
  EXPECT_EQ(at(strip.viewPoint({62.5, 18})), Qt::white);
  EXPECT_EQ(at(strip.viewPoint({62.5, 25})), ink);
}

TEST(ChainDynamicsGraphPreview, RegistersItsSurfaceUnderTheCardsIDOnly) {
  const auto catalog = zelvora::ChainDynamicsCatalogPreparation::prepare();
  const ChainDynamicsPreview::Variant variant = catalog.previews.at("kemeny").variants.at(0);

  QWidget catalogue;
  WorkspaceCardMorphRegistry registry;
  registry.setRoot(&catalogue);
  WorkspaceCardMorphEnvironment::setRegistry(&catalogue, &registry);
  int notifications = 0;
  registry.setOnGeometryChange([&] { ++notifications; });

  // No widget above this preview has a card ID, so although the registry is in reach there is
  // nothing to register it under.
  auto* anonymous = new ChainDynamicsGraphPreview({variant, NativeChainCanvasStyle::light(), false, true, std::nullopt, 0},
                                                  &catalogue);
  anonymous->resize(120, 90);
  catalogue.resize(300, 200);
  catalogue.show();
  EXPECT_EQ(registry.source("kemeny"), std::nullopt);

  auto* card = new QWidget(&catalogue);
  // The ID is put on the card before the preview is made as its child, so the preview can find it
  // from the start.
  WorkspaceCardMorphEnvironment::setCardID(card, "kemeny");
  auto* preview = new ChainDynamicsGraphPreview({variant, NativeChainCanvasStyle::light(), false, true, QSizeF(120, 90), 0},
                                                card);
  card->setGeometry(0, 0, 120, 90);
  preview->resize(120, 90);
  card->show();
  registry.registerCard("kemeny", card, std::nullopt);
  preview->updateSurface();
  // Either outcome will do: the notice may still be waiting for the event loop or may already have
  // been delivered.
  EXPECT_TRUE(registry.geometryNotificationScheduled() || notifications > 0);
  // The surface paints the variant's states, which become the card's morph nodes. Both previews
  // asked in one turn, and they are laid out one per turn.
  const auto painted = [&] {
    // A source can exist before it has nodes, so both are asked for: the card may be known while
    // its surface has not been painted yet.
    const auto source = registry.source("kemeny");
    return source && !source->nodes.empty();
  };
  // Each turn runs the pending events and then forces a paint through grab(). The limit of four
  // ends the loop if nodes never appear, and the checks below then fail.
  for (int turn = 0; turn < 4 && !painted(); ++turn) {
    QCoreApplication::processEvents();
    catalogue.grab();
  }
  const auto source = registry.source("kemeny");
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->nodes.size(), variant.snapshot.nodes.size());
  // The registry does not keep the preview alive, nor the preview the registry.
  delete preview;
  // Only the absence of an exception is checked, not what the registry answers once the preview is
  // gone. Deleting a child also takes it off its parent, so the card does not delete it again.
  EXPECT_NO_THROW(registry.source("kemeny"));
}

}  // namespace
}  // namespace chain_dynamics_catalog_illustration_tests

// The document wrapper the workspace views observe: which document changes reach them.
#include <gtest/gtest.h>

#include "Graphs/GraphsDocument.hpp"
#include "Shell/WorkspaceDocumentContent.hpp"
#include "support/GraphsDocumentFixtures.hpp"

namespace workspace_document_content_tests {
namespace {

using zelvora::GraphsDocument;

struct GraphsContent : testing::Test {
  std::shared_ptr<GraphsDocument> document =
      std::make_shared<GraphsDocument>(zelvora::test::graphsSource(), GraphsDocument::starter, false);
  std::unique_ptr<WorkspaceDocumentContent<GraphsDocument>> content =
      std::make_unique<WorkspaceDocumentContent<GraphsDocument>>(document);
  int changes = 0;
  zelvora::Subscription observing = content->objectWillChange().add([this] { ++changes; });
};

TEST_F(GraphsContent, AViewportOnlyChangeSendsNothing) {
  EXPECT_EQ(changes, 0);  // making the wrapper sent nothing
  document->setViewport(ChainBounds{-5, -5, 5, 5});
  document->setViewport(ChainBounds{-9, -9, 9, 9});
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(&content->document(), document.get());
  // Nor after another change, with the viewport moved back and forth.
  document->editName("Path");
  document->setViewport(ChainBounds{-2, -2, 2, 2});
  document->setViewport(ChainBounds{-9, -9, 9, 9});
  EXPECT_EQ(changes, 1);
}

TEST_F(GraphsContent, EveryOtherAssignmentSendsAChange) {
  document->editName("Path");
  EXPECT_EQ(changes, 1);  // the state changed
  const int before = changes;
  document->notify("Saved.", false);
  const int once = changes - before;
  document->notify("Saved.", false);
  EXPECT_GT(once, 0);
  EXPECT_EQ(changes - before, 2 * once);  // an equal message is sent again
  const int beforeFit = changes;
  document->requestFit();
  EXPECT_EQ(changes - beforeFit, 1);
}

TEST_F(GraphsContent, AReleasedWrapperHearsNoMore) {
  content.reset();
  document->editName("Cycle");
  document->requestFit();
  EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace workspace_document_content_tests

#pragma once
// The observable wrapper through which the workspace views watch a workspace document. It merges a
// fixed set of the document's published fields into its own change publisher: each field's value
// at subscription is dropped (making a wrapper sends nothing), the state is compared with its
// viewport blanked and equal states are dropped (panning and zooming never make the views
// recompute), and every other field sends a change on every assignment, synchronously. The wrapper
// holds the document; its subscriptions end with it. Main thread only.

#include <memory>
#include <vector>

#include "Observation/ObserverList.hpp"
#include "Observation/Subscription.hpp"

namespace zelvora {
class ChainWorkspaceDocument;
class GraphsDocument;
}  // namespace zelvora

template <typename Document>
class WorkspaceDocumentContent {
 public:
  // Over the chain or the graphs document.
  explicit WorkspaceDocumentContent(std::shared_ptr<Document> document);
  WorkspaceDocumentContent(const WorkspaceDocumentContent&) = delete;
  WorkspaceDocumentContent& operator=(const WorkspaceDocumentContent&) = delete;

  zelvora::ObjectWillChangePublisher& objectWillChange() const { return objectWillChange_; }
  Document& document() const { return *document_; }
  const std::shared_ptr<Document>& documentPointer() const { return document_; }

 private:
  mutable zelvora::ObjectWillChangePublisher objectWillChange_;
  std::shared_ptr<Document> document_;
  std::vector<zelvora::Subscription> observation_;
};

extern template class WorkspaceDocumentContent<zelvora::ChainWorkspaceDocument>;
extern template class WorkspaceDocumentContent<zelvora::GraphsDocument>;

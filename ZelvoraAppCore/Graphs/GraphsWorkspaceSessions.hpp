#pragma once

#include <memory>

namespace zelvora {

class GraphsDocument;

// The process's open graphs documents, held weakly and told apart by identity, so that only the
// first window to open restores the workspace draft. A document leaves when its window goes
// away or when it is released; once every earlier window has closed, the next one is first
// again. Main thread only.
namespace GraphsWorkspaceSessions {

// True when this call registered the only open document; false when the document was there
// already or another one is open.
bool registerDocument(const std::shared_ptr<GraphsDocument>& document);
// Nothing happens for a document that is not registered.
void unregisterDocument(const GraphsDocument& document);

} // namespace GraphsWorkspaceSessions

} // namespace zelvora

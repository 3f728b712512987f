#pragma once
// The graph-value provider the chain canvas host gives its renderer: the graph of a graph JSON
// text as one value, through the chain document's cached lookup. It holds the document weakly
// and answers nothing once the document is gone.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Engine/EngineJSON.hpp"

namespace zelvora {
class ChainWorkspaceDocument;
}

using CanvasGraphValueProvider = std::function<std::optional<zelvora::EngineJSON>(const std::string& json)>;

CanvasGraphValueProvider canvasGraphValueProvider(const std::weak_ptr<zelvora::ChainWorkspaceDocument>& document);

#pragma once
// A group of edges of a builder's preview that appear and vanish together, and its threshold.

#include <string>
#include <vector>

struct WorkspaceBuilderPreviewCandidate {
  double threshold = 0;
  std::vector<std::string> edgeIDs;
  friend bool operator==(const WorkspaceBuilderPreviewCandidate&, const WorkspaceBuilderPreviewCandidate&) = default;
};

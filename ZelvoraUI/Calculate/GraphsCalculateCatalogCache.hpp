#pragma once
// The graphs workspace's prepared algorithm catalogue: the pages and every card's drawings, read
// once when the cache is made, or the reason they could not be read (then there are none).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Calculate/GraphsCalculateCatalogPreparation.hpp"

namespace zelvora {

class GraphsCalculateCatalogCache {
 public:
  GraphsCalculateCatalogCache();
  // From the documents given; for checks of the failure paths.
  GraphsCalculateCatalogCache(std::string_view catalogJSON, std::string_view scenesJSON);

  std::vector<GraphsCalculateCatalogPage> pages;
  GraphsCalculateCatalogPreparation::Snapshots snapshots;
  std::optional<std::string> error;

 private:
  void fill(const std::function<GraphsCalculateCatalogPreparation::Prepared()>& prepare);
};

}  // namespace zelvora

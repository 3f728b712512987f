#include "analysis/archetypes.hpp"

#include <algorithm>
#include <deque>

namespace Archetypes {

namespace {

void push_code_point(std::vector<std::uint16_t>& units, std::uint32_t c) {
  if (c <= 0xFFFF) {
    units.push_back(static_cast<std::uint16_t>(c));
    return;
  }
  std::uint32_t v = c - 0x10000;
  units.push_back(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
  units.push_back(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
}

}  // namespace

std::vector<std::uint16_t> utf16_units(std::string_view id) {
  std::vector<std::uint16_t> units;
  units.reserve(id.size());
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(id[k])); };
  while (i < id.size()) {
    std::uint32_t b = byte(i);
    std::size_t left = id.size() - i - 1;
    if (b < 0x80) {
      push_code_point(units, b);
      i += 1;
    } else if ((b & 0xE0) == 0xC0 && left >= 1) {
      push_code_point(units, ((b & 0x1F) << 6) | (byte(i + 1) & 0x3F));
      i += 2;
    } else if ((b & 0xF0) == 0xE0 && left >= 2) {
      push_code_point(units, ((b & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F));
      i += 3;
    } else if ((b & 0xF8) == 0xF0 && left >= 3) {
      push_code_point(units, ((b & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) |
                                 ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F));
      i += 4;
    } else {
      push_code_point(units, b);
      i += 1;
    }
  }
  return units;
}

int compare_state_id(std::string_view a, std::string_view b) {
  auto ua = utf16_units(a);
  auto ub = utf16_units(b);
  auto c = std::lexicographical_compare_three_way(ua.begin(), ua.end(), ub.begin(), ub.end());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<int> sorted_indices(const std::vector<std::string>& ids, std::vector<int> indices) {
  std::vector<std::vector<std::uint16_t>> units(ids.size());
  std::vector<bool> decoded(ids.size(), false);
  for (int i : indices) {
    if (!decoded[i]) {
      units[i] = utf16_units(ids[i]);
      decoded[i] = true;
    }
  }
  std::stable_sort(indices.begin(), indices.end(),
                   [&](int x, int y) { return units[x] < units[y]; });
  return indices;
}

Adjacency positive_adjacency(const Rows& rows, bool keep_self_loops) {
  Adjacency a(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      if (i == j && !keep_self_loops) continue;
      if (Exact_rational::sign(rows[i][j]) > 0) a[i].push_back(static_cast<int>(j));
    }
  }
  return a;
}

Adjacency weak_adjacency(const Adjacency& a) {
  std::vector<std::vector<bool>> joined(a.size(), std::vector<bool>(a.size(), false));
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int j : a[i]) {
      if (static_cast<std::size_t>(j) == i) continue;
      joined[i][j] = true;
      joined[j][i] = true;
    }
  }
  Adjacency w(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < a.size(); ++j) {
      if (joined[i][j]) w[i].push_back(static_cast<int>(j));
    }
  }
  return w;
}

bool support_symmetric(const Adjacency& a) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int j : a[i]) {
      if (!std::binary_search(a[j].begin(), a[j].end(), static_cast<int>(i))) return false;
    }
  }
  return true;
}

std::vector<int> bfs(const Adjacency& a, int source) {
  std::vector<int> distance(a.size(), -1);
  std::deque<int> queue{source};
  distance[source] = 0;
  while (!queue.empty()) {
    int v = queue.front();
    queue.pop_front();
    for (int w : a[v]) {
      if (distance[w] < 0) {
        distance[w] = distance[v] + 1;
        queue.push_back(w);
      }
    }
  }
  return distance;
}

bool connected(const Adjacency& a) {
  if (a.empty()) return false;
  auto distance = bfs(a, 0);
  return std::none_of(distance.begin(), distance.end(), [](int d) { return d < 0; });
}

int edge_count(const Adjacency& a) {
  std::size_t total = 0;
  for (const auto& list : a) total += list.size();
  return static_cast<int>(total / 2);
}

bool is_absorbing(const Rows& rows, int i) {
  const auto& row = rows[i];
  for (std::size_t j = 0; j < row.size(); ++j) {
    bool expected_one = static_cast<int>(j) == i;
    if (expected_one ? !Exact_rational::is_one(row[j]) : !Exact_rational::is_zero(row[j])) {
      return false;
    }
  }
  return true;
}

}  // namespace Archetypes

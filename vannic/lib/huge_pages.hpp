#pragma once
// Large arrays read at random (the graph's lists, a run's records by vertex, a trace kept in
// memory) backed by 2 MiB pages where the system gives them on request: with 4 KiB pages, past
// a few megabytes nearly every scattered read also misses the processor's cache of address
// translations and waits for a walk of the page tables.

#include <cstddef>
#include <vector>

namespace Vannic::Huge_pages {

// Asks for 2 MiB pages over the whole ones inside [data, data + bytes). Memory not yet written
// then takes them as it is first touched; where the system refuses, it keeps small pages.
void advise(const void* data, std::size_t bytes);

// Gives `v` room for at least `n` elements, asking 2 MiB pages for the room it allocates.
template <class T>
void reserve(std::vector<T>& v, std::size_t n) {
  if (v.capacity() >= n) return;
  v.reserve(n);
  advise(v.data(), v.capacity() * sizeof(T));
}

}  // namespace Vannic::Huge_pages

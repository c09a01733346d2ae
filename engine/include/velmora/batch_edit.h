#pragma once

#include <deque>
#include <utility>
#include <vector>

namespace Velmora {

/**
 * \brief Takes many elements out of a sequence, or puts many in, in one pass
 * over it instead of one shift per element.
 *
 * Positions are ascending and valid (the callers check them first).
 */
namespace BatchEdit {

/** Takes out the elements at ascending positions; returns them in that order. */
template <typename T, typename Allocator>
std::vector<T> take(std::deque<T, Allocator>& list, const std::vector<int>& positions) {
  std::vector<T> taken;
  taken.reserve(positions.size());
  std::deque<T, Allocator> kept;
  size_t next = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (next < positions.size() && static_cast<size_t>(positions[next]) == i) {
      taken.push_back(std::move(list[i]));
      ++next;
    } else {
      kept.push_back(std::move(list[i]));
    }
  }
  list = std::move(kept);
  return taken;
}

/**
 * \brief Puts elements at ascending positions, each position being the
 * element's place once all of them are in.
 */
template <typename T, typename Allocator>
void put(std::deque<T, Allocator>& list, std::vector<std::pair<int, T>>&& items) {
  std::deque<T, Allocator> result;
  size_t next_item = 0;
  size_t next_old = 0;
  const size_t total = list.size() + items.size();
  for (size_t i = 0; i < total; ++i) {
    if (next_item < items.size() && static_cast<size_t>(items[next_item].first) == i) {
      result.push_back(std::move(items[next_item].second));
      ++next_item;
    } else {
      result.push_back(std::move(list[next_old]));
      ++next_old;
    }
  }
  list = std::move(result);
}

/**
 * \brief Calls run(k, first, end) for each run [first, end) of the positions
 * 0 to count - 1 whose key(i) is the same k (the places of one layer, in a
 * list sorted by layer).
 */
template <typename Key, typename Run>
void for_each_run(size_t count, Key key, Run run) {
  for (size_t first = 0; first < count;) {
    const auto value = key(first);
    size_t end = first + 1;
    while (end < count && key(end) == value) {
      ++end;
    }
    run(value, first, end);
    first = end;
  }
}

}  // namespace BatchEdit

}  // namespace Velmora

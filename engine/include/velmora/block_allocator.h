#pragma once

#include <cstddef>
#include <new>

namespace Velmora {

namespace BlockMemory {

/** Pieces up to this size come from the blocks; bigger ones from the heap. */
constexpr size_t max_piece_size = 4096;

/**
 * \brief Memory for a piece of a container (a node of a deque): taken from
 * blocks of 2 MiB that the kernel may back with huge pages, so that filling
 * the memory of a hundred thousand records costs a few page faults instead of
 * one for every four kilobytes. Freed pieces are kept for the next ones of the
 * same size; the blocks stay with the process. Thread-safe.
 */
void* allocate(size_t size);
void deallocate(void* piece, size_t size) noexcept;

}  // namespace BlockMemory

/** A standard allocator over BlockMemory, for the big containers of the data files. */
template <typename T>
class BlockAllocator {
public:
  using value_type = T;

  BlockAllocator() noexcept = default;
  template <typename U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (count > max_piece_size / sizeof(T)) {
      return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    return static_cast<T*>(BlockMemory::allocate(count * sizeof(T)));
  }

  void deallocate(T* piece, size_t count) noexcept {
    if (count > max_piece_size / sizeof(T)) {
      ::operator delete(piece);
      return;
    }
    BlockMemory::deallocate(piece, count * sizeof(T));
  }

  template <typename U>
  bool operator==(const BlockAllocator<U>&) const noexcept { return true; }
  template <typename U>
  bool operator!=(const BlockAllocator<U>&) const noexcept { return false; }

private:
  static constexpr size_t max_piece_size = BlockMemory::max_piece_size;
};

}  // namespace Velmora

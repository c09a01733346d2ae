#include "velmora/block_allocator.h"

#include <cstdint>
#include <mutex>
#include <sys/mman.h>

namespace Velmora {
namespace BlockMemory {

namespace {

constexpr size_t block_size = 2u * 1024u * 1024u;
constexpr size_t granule = 16;
constexpr size_t num_sizes = max_piece_size / granule + 1;

struct FreePiece {
  FreePiece* next;
};

struct Pool {
  std::mutex mutex;
  FreePiece* free_pieces[num_sizes] = {};
  char* next = nullptr;  // What is left of the last block.
  char* end = nullptr;
};

Pool& pool() {
  // Never destroyed: pieces may be freed by destructors of static objects.
  static Pool* const instance = new Pool();
  return *instance;
}

size_t rounded(size_t size) {
  return (size + granule - 1) / granule * granule;
}

/** A new block aligned on its size, as a huge page must be; null when the system has none. */
char* new_block() {
  void* area = ::mmap(nullptr, 2 * block_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) {
    return nullptr;
  }
  char* const start = static_cast<char*>(area);
  const uintptr_t mask = uintptr_t{ block_size } - 1;
  char* const aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + mask) & ~mask);
  if (aligned > start) {
    ::munmap(start, static_cast<size_t>(aligned - start));
  }
  char* const area_end = start + 2 * block_size;
  if (aligned + block_size < area_end) {
    ::munmap(aligned + block_size, static_cast<size_t>(area_end - (aligned + block_size)));
  }
#ifdef MADV_HUGEPAGE
  (void) ::madvise(aligned, block_size, MADV_HUGEPAGE);
#endif
  return aligned;
}

}  // namespace

void* allocate(size_t size) {
  size = rounded(size == 0 ? 1 : size);
  Pool& memory = pool();
  {
    std::lock_guard<std::mutex> lock(memory.mutex);
    FreePiece*& free_piece = memory.free_pieces[size / granule];
    if (free_piece != nullptr) {
      FreePiece* const piece = free_piece;
      free_piece = piece->next;
      return piece;
    }
    if (static_cast<size_t>(memory.end - memory.next) < size) {
      // The rest of the old block is lost: less than one piece.
      char* const block = new_block();
      if (block == nullptr) {
        throw std::bad_alloc();
      }
      memory.next = block;
      memory.end = block + block_size;
    }
    void* const piece = memory.next;
    memory.next += size;
    return piece;
  }
}

void deallocate(void* piece, size_t size) noexcept {
  if (piece == nullptr) {
    return;
  }
  size = rounded(size == 0 ? 1 : size);
  Pool& memory = pool();
  std::lock_guard<std::mutex> lock(memory.mutex);
  FreePiece* const free_piece = static_cast<FreePiece*>(piece);
  free_piece->next = memory.free_pieces[size / granule];
  memory.free_pieces[size / granule] = free_piece;
}

}  // namespace BlockMemory
}  // namespace Velmora

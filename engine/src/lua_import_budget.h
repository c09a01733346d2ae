#pragma once

#include "velmora/lua_importer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

extern "C" {
#include <lua.h>
}

namespace Velmora {

// Bytes allocated by Lua, or copied by the entries, between two looks at the clock.
constexpr uint64_t lua_clock_check_interval = 16 * 1024 * 1024;
constexpr size_t lua_charge_clock_check_interval = 1024 * 1024;

extern const char* const lua_out_of_memory_message;
extern const char* const lua_out_of_time_message;

/**
 * \brief What reading one file may still use. The Lua state's allocator and
 * instruction hook count into it, and so do the entries, through LuaTable,
 * and the literal reader for what it holds of the entry being read.
 */
struct LuaImportBudget {
  size_t memory_used = 0;  // Lua's live memory plus every byte the entries copied.
  size_t charged = 0;      // Every byte the entries copied.
  size_t memory_limit = 0;
  uint64_t allocated = 0;  // Every byte Lua allocated, freed since or not.
  uint64_t allocation_limit = 0;
  uint64_t next_clock_check = lua_clock_check_interval;
  size_t next_charge_clock_check = lua_charge_clock_check_interval;
  uint64_t instructions = 0;
  uint64_t instruction_limit = 0;
  std::chrono::steady_clock::time_point deadline;
  bool out_of_time = false;
  // The allocator the state came with, which does the work once allocate()
  // has counted. LuaJIT's own keeps the state's objects in memory of their
  // own: among the blocks the entries keep, the C heap would get slower for
  // both sides as the file's garbage is freed.
  lua_Alloc state_allocate = nullptr;
  void* state_allocator_data = nullptr;

  /** Sets the bounds of a file of that size, the deadline counting from now. */
  void start(size_t buffer_size);

  void charge(size_t bytes) {
    // memory_used never passes memory_limit: no overflow here.
    if (bytes > memory_limit - memory_used) {
      throw LuaDataException(lua_out_of_memory_message);
    }
    memory_used += bytes;
    charged += bytes;
    // One call of an entry may copy a lot: the instruction hook alone would
    // look at the clock too seldom.
    if (charged >= next_charge_clock_check) {
      if (past_deadline()) {
        out_of_time = true;
        throw LuaDataException(lua_out_of_time_message);
      }
      next_charge_clock_check = charged + lua_charge_clock_check_interval;
    }
  }

  bool past_deadline() const {
    return std::chrono::steady_clock::now() > deadline;
  }

  static void* allocate(void* ud, void* pointer, size_t old_size, size_t new_size);

  static LuaImportBudget* of(lua_State* l) {
    void* ud = nullptr;
    return lua_getallocf(l, &ud) == &allocate ? static_cast<LuaImportBudget*>(ud) : nullptr;
  }
};

}  // namespace Velmora

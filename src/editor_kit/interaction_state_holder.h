#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace VelmoraEditor {

/**
 * \brief The current interaction state of a view, kept alive while one of
 * its own handlers runs.
 *
 * A state often ends itself from inside one of its handlers (a release that
 * returns to the idle state), and some handlers run nested event loops (a
 * drag, a modal menu) during which another event may switch the state. The
 * holder therefore never deletes a state while any handler that it started
 * is still on the stack: a replaced state is kept aside and deleted when the
 * outermost handler returns. A handler that has switched the state may still
 * read its own members, but must not act as the current state any more
 * (is_current() tells).
 *
 * State is the view's own state class, derived from InteractionState.
 */
template <typename State>
class InteractionStateHolder {
public:
  InteractionStateHolder() = default;
  InteractionStateHolder(const InteractionStateHolder&) = delete;
  InteractionStateHolder& operator=(const InteractionStateHolder&) = delete;

  /** The current state, or null. */
  State* get() const { return current.get(); }

  bool is_current(const State& state) const { return current.get() == &state; }

  /**
   * \brief Stops the current state, makes the new one current (null for
   * none), then starts it.
   */
  void set(std::unique_ptr<State> state) {
    const Running running(*this);
    if (current != nullptr) {
      current->stop();
    }
    std::unique_ptr<State> old = std::exchange(current, std::move(state));
    if (old != nullptr) {
      retired.push_back(std::move(old));
    }
    if (current != nullptr) {
      State& started = *current;
      started.start();
    }
  }

  /** Calls the handler with the current state, if there is one. */
  template <typename Handler>
  void handle(Handler&& handler) {
    if (current == nullptr) {
      return;
    }
    const Running running(*this);
    State& state = *current;
    handler(state);
  }

private:
  /** Marks a handler as running while it lives. */
  class Running {
  public:
    explicit Running(InteractionStateHolder& holder) : holder(holder) { ++holder.depth; }
    ~Running() {
      if (--holder.depth == 0) {
        std::vector<std::unique_ptr<State>> states = std::move(holder.retired);
        holder.retired.clear();
      }
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

  private:
    InteractionStateHolder& holder;
  };

  std::unique_ptr<State> current;
  std::vector<std::unique_ptr<State>> retired;
  int depth = 0;
};

}  // namespace VelmoraEditor

// A tiny signal: the rules announce a change, the views connected to it hear of it. Slots run in
// the order they were connected; a slot may connect or disconnect others while it runs.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace quintaro {

template <typename... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;

  // Returns the id Disconnect takes; ids are never reused.
  int Connect(Slot slot) {
    slots_.push_back({++last_id_, std::move(slot)});
    return last_id_;
  }
  void Disconnect(int id) {
    std::erase_if(slots_, [id](const Entry& entry) { return entry.id == id; });
  }
  bool connected() const { return !slots_.empty(); }

  void operator()(Args... args) const {
    // A copy: a slot may rebuild the view that connected the others.
    const std::vector<Entry> slots = slots_;
    for (const Entry& entry : slots) entry.slot(args...);
  }

 private:
  struct Entry {
    int id;
    Slot slot;
  };
  std::vector<Entry> slots_;
  int last_id_ = 0;
};

}  // namespace quintaro

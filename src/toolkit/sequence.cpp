// Sequencer: stores coroutine frames with the time their current wait ends.
#include "toolkit/sequence.h"

#include <algorithm>

namespace toolkit {

namespace {
// Waits are compared against accumulated frame time; allow for the rounding of summed floats.
constexpr double kDueSlack = 1e-9;
}  // namespace

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

void Wait::await_suspend(Sequence::Handle handle) const {
  handle.promise().sequencer->Schedule(handle, seconds);
}

Sequencer::~Sequencer() {
  for (auto& entry : entries_) entry.handle.destroy();
}

SequenceId Sequencer::Start(Sequence sequence) {
  Sequence::Handle handle = sequence.Release();
  if (!handle) return 0;
  const SequenceId id = next_id_++;
  handle.promise().sequencer = this;
  handle.promise().id = id;
  entries_.push_back(Entry{id, handle, now_, false, false});
  Resume(entries_.back());
  Collect();
  return IsRunning(id) ? id : 0;
}

void Sequencer::Schedule(Sequence::Handle handle, double seconds) {
  const SequenceId id = handle.promise().id;
  for (auto& entry : entries_) {
    if (entry.id == id) {
      entry.due = now_ + seconds;
      entry.waiting = true;
      return;
    }
  }
}

void Sequencer::Resume(Entry& entry) {
  // Resuming may start new sequences (push_back invalidates references), so work on a copy of
  // the handle and look the entry up again afterwards.
  // Not const: LLVM 14's coroutine_handle::resume and destroy are non-const members.
  Sequence::Handle handle = entry.handle;
  entry.waiting = false;
  ++resuming_;
  handle.resume();
  --resuming_;
}

void Sequencer::ResumeDue() {
  // The ids are taken first: resuming may start sequences and grow entries_. The list is a
  // member so a frame allocates nothing.
  due_.clear();
  for (const auto& entry : entries_) {
    if (!entry.cancelled && entry.waiting && entry.due <= now_ + kDueSlack)
      due_.push_back(entry.id);
  }
  for (SequenceId id : due_) {
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it != entries_.end() && !it->cancelled && it->waiting) Resume(*it);
  }
  Collect();
}

void Sequencer::Cancel(SequenceId id) {
  for (auto& entry : entries_) {
    if (entry.id == id) entry.cancelled = true;
  }
  Collect();
}

void Sequencer::CancelAll() {
  for (auto& entry : entries_) entry.cancelled = true;
  Collect();
}

bool Sequencer::IsRunning(SequenceId id) const {
  return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) {
    return e.id == id && !e.cancelled && !e.handle.done();
  });
}

std::size_t Sequencer::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const Entry& e) { return !e.cancelled && !e.handle.done(); }));
}

void Sequencer::Collect() {
  if (resuming_ > 0) return;  // a frame being resumed must not be destroyed under itself
  std::erase_if(entries_, [](const Entry& e) {
    if (!e.cancelled && !e.handle.done()) return false;
    Sequence::Handle handle = e.handle;
    handle.destroy();
    return true;
  });
}

}  // namespace toolkit

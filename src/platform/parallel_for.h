#pragma once
// Runs work(0) .. work(count - 1), each once, on the caller's thread and up to `threads` - 1 more,
// and returns when all have run: for the start-up's many small independent jobs (reading the
// asset files). A browser build has no threads: there the caller runs them all. `work` must not
// throw and must be safe to call from several threads at once.

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "platform/threads.h"

namespace platform {

template <class Work>
void parallelFor(std::size_t count, unsigned threads, const Work& work) {
  if (!kThreads) threads = 1;
  std::atomic<std::size_t> next{0};
  const auto drain = [&] {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads && t < count; ++t) helpers.emplace_back(drain);
  drain();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace platform

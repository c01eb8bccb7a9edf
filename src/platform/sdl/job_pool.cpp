#include "platform/sdl/job_pool.h"

#include <algorithm>
#include <utility>

namespace sdl::detail {

JobPool::~JobPool() {
  wait();
}

void JobPool::submit(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  ++unfinished_;
  const std::size_t most = std::max(1u, std::thread::hardware_concurrency());
  if (threads_.size() < most) {
    threads_.emplace_back([this] { work(); });
  }
  wake_.notify_one();
}

void JobPool::wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return unfinished_ == 0; });
  stopping_ = true;
  wake_.notify_all();
  lock.unlock();
  for (std::thread& thread : threads_) thread.join();
  lock.lock();
  threads_.clear();
  stopping_ = false;
}

void JobPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
    if (--unfinished_ == 0) idle_.notify_all();
  }
}

}  // namespace sdl::detail

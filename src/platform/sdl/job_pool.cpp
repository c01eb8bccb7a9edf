/*
 * Runs queued jobs on worker threads, or inside runSome and wait on a build without threads. Jobs
 * submitted before the first runSome or wait only queue up; that call starts the workers.
 * unfinished_ counts queued and running jobs alike, and mutex_ guards it together with the queue.
 */
#include "platform/sdl/job_pool.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace sdl::detail {

using platform::kThreads;

// A program that ends early (a quit on the first frame) does not wait for work it will never use.
JobPool::~JobPool() {
  {
    std::lock_guard lock(mutex_);
    unfinished_ -= jobs_.size();
    jobs_.clear();
  }
  wait();
}

void JobPool::submit(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  ++unfinished_;
  if (started_) startWorkers();
  wake_.notify_one();
}

// A thread a queued job, up to one a core.
void JobPool::startWorkers() {
  started_ = true;
  // Needs mutex_ held. hardware_concurrency may return 0, hence the floor of 1; on 8 cores with 3
  // unfinished jobs, 3 threads are started.
  const std::size_t most = std::max(1u, std::thread::hardware_concurrency());
  while (kThreads && threads_.size() < std::min(most, unfinished_)) threads_.emplace_back([this] { work(); });
  wake_.notify_all();
}

bool JobPool::runSome(double budgetMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(budgetMs));
  std::unique_lock lock(mutex_);
  if (kThreads && !started_) startWorkers();
  while (!kThreads && !jobs_.empty() && Clock::now() < end) {
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
    --unfinished_;
  }
  return unfinished_ == 0;
}

void JobPool::wait() {
  // Comes before the lock, since runSome takes the same mutex itself.
  if (!kThreads) runSome(1e12);
  std::unique_lock lock(mutex_);
  startWorkers();
  idle_.wait(lock, [this] { return unfinished_ == 0; });
  stopping_ = true;
  wake_.notify_all();
  // Workers need the mutex to wake and return, so joining while holding it would deadlock.
  lock.unlock();
  for (std::thread& thread : threads_) thread.join();
  lock.lock();
  threads_.clear();
  stopping_ = false;
  started_ = false;
}

void JobPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Being awake with an empty queue can only mean stopping_.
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

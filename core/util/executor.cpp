/*
 * A fixed pool of threads, each running loop, takes jobs from one queue in the order they were
 * posted. post drops jobs after stop. The destructor stops the pool and joins the threads, and
 * each thread exits only when the queue is empty, so jobs already queued still run.
 */
#include "core/util/executor.h"

namespace velmora {

Executor::Executor(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

Executor::~Executor() {
  stop();
  for (auto& t : threads_) t.join();
}

void Executor::post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> l(lock_);
    // A job posted after stop is dropped without notice.
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void Executor::stop() {
  {
    std::lock_guard<std::mutex> l(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
}

void Executor::loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> l(lock_);
      wake_.wait(l, [this] { return stopping_ || !jobs_.empty(); });
      // This returns only when stopping and the queue is empty, so stop lets the queued jobs run
      // first.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The job runs outside the lock, so other threads can post and take jobs while it runs.
    job();
  }
}

}  // namespace velmora

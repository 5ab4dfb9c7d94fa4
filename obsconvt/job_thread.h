// A thread that does jobs of one kind one at a time, in the order handed over.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

/// Runs `work` on a thread of its own for each job handed over, one at a
/// time: while it works on one, the caller prepares the next. The job handed
/// over and the one given back trade places, so that their memory is used
/// again. `work` must not throw.
template <typename Job>
class JobThread {
 public:
  /// Throws std::system_error when no thread can be had.
  explicit JobThread(std::function<void(Job&)> work)
      : work_(std::move(work)), thread_([this] { run(); }) {}
  /// Finishes the job at hand, then ends the thread.
  ~JobThread() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  /// Waits until the job at hand is done; what it did is then seen here.
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
  }
  /// Waits until the job at hand is done, then takes `job`, which becomes
  /// that finished job.
  void hand_over(Job& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    std::swap(job, job_);
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return busy_ || stopping_; });
      if (!busy_) return;
      lock.unlock();
      work_(job_);
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }

  std::function<void(Job&)> work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Job job_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything above is made
};

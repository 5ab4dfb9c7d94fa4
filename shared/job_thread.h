// Jobs of one kind done one at a time in the order given, on a thread of
// their own when there is one.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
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

/// Does jobs in the order given: from the first full one on, on a JobThread
/// when `secondThread` is set and a thread can be had, else here. The first
/// job that throws ends the doing: no job after it is done, and its failure
/// is thrown by the next run() or by finish().
template <typename Job>
class OrderedJobs {
 public:
  OrderedJobs(std::function<void(const Job&)> work, bool secondThread)
      : work_(std::move(work)), secondThread_(secondThread) {}

  /// Does `job` or hands it over, then empties it for the next.
  void run(Job& job) {
    if (secondThread_ && !thread_) {
      try {
        thread_ = std::make_unique<JobThread<Job>>([this](Job& handed) { attempt(handed); });
      } catch (const std::system_error&) {
        secondThread_ = false;  // no thread to be had: the jobs are done here
      }
    }
    if (thread_) {
      thread_->wait();  // idle: failure_ stays as it is until the next hand-over
      if (failure_) std::rethrow_exception(failure_);
      thread_->hand_over(job);
    } else {
      attempt(job);
      if (failure_) std::rethrow_exception(failure_);
    }
    job.clear();
  }
  /// Does `last` here once the thread is idle, and empties it; throws the
  /// first failure.
  void finish(Job& last) {
    if (thread_) thread_->wait();
    attempt(last);
    last.clear();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void attempt(const Job& job) {
    if (failure_) return;
    try {
      work_(job);
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  std::function<void(const Job&)> work_;
  std::exception_ptr failure_;  // read by the caller only while the thread is idle
  bool secondThread_;
  std::unique_ptr<JobThread<Job>> thread_;  // last: it uses all the rest
};

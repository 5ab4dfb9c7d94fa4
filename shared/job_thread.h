// Jobs of one kind done one at a time in the order given, on a thread of
// their own when there is one, or several at once on threads of their own and
// given back in the order given.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

/// Does jobs on up to `threads` threads of their own, several at once, and
/// gives them back done in the order they were handed over; with no thread
/// to be had (or none asked for) each job is done here as it is handed over.
/// The threads start with the first job handed over. Jobs given back are
/// handed out again by take(), so that their memory is used again. `work`
/// must not throw.
template <typename Job>
class ParallelJobs {
 public:
  ParallelJobs(std::function<void(Job&)> work, unsigned threads)
      : work_(std::move(work)), wanted_(threads) {}
  /// Finishes the jobs at hand, then ends the threads; jobs not begun are
  /// dropped.
  ~ParallelJobs() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  ParallelJobs(const ParallelJobs&) = delete;
  ParallelJobs& operator=(const ParallelJobs&) = delete;

  /// A job to fill: one given back before, or a new one.
  std::unique_ptr<Job> take() {
    if (spare_.empty()) return std::make_unique<Job>();
    std::unique_ptr<Job> job = std::move(spare_.back());
    spare_.pop_back();
    return job;
  }
  /// Hands `job` over to be done.
  void hand_over(std::unique_ptr<Job> job) {
    if (wanted_ > 0) start();
    if (threads_.empty()) {
      work_(*job);
      pending_.push_back(Pending{std::move(job), true, true});
      return;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      pending_.push_back(Pending{std::move(job), false, false});
    }
    queued_.notify_one();
  }
  /// The number of jobs handed over and not given back yet.
  std::size_t pending() const { return pending_.size(); }
  /// Waits until the oldest job handed over is done and gives it back; only
  /// when pending() is not 0.
  std::unique_ptr<Job> oldest_done() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_.front().done; });
    std::unique_ptr<Job> job = std::move(pending_.front().job);
    pending_.pop_front();
    return job;
  }
  /// Keeps a job given back for take().
  void give_back(std::unique_ptr<Job> job) { spare_.push_back(std::move(job)); }

 private:
  struct Pending {
    std::unique_ptr<Job> job;
    bool begun;
    bool done;
  };

  void start() {
    try {
      for (; wanted_ > 0; --wanted_) threads_.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
      // The threads there are do the jobs; with none, they are done here.
      wanted_ = 0;
    }
  }

  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      Pending* next = nullptr;
      queued_.wait(lock, [&] {
        if (stopping_) return true;
        for (Pending& pending : pending_) {
          if (!pending.begun) {
            next = &pending;
            return true;
          }
        }
        return false;
      });
      if (!next) return;
      // The entry stays where it is until it is done and given back: a deque
      // keeps its other entries in place when one is added or taken off.
      next->begun = true;
      Job& job = *next->job;
      lock.unlock();
      work_(job);
      lock.lock();
      next->done = true;
      done_.notify_all();
    }
  }

  std::function<void(Job&)> work_;
  unsigned wanted_;  // threads still to start
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable done_;
  std::deque<Pending> pending_;  // in the order handed over
  std::vector<std::unique_ptr<Job>> spare_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;  // last: they start once everything above is made
};

// Writing the lines of decoded observations, on a second thread when there is
// one, with every file getting what writing them one by one gives.
#include "observation_writer.h"

#include <system_error>
#include <utility>

ObservationWriter::ObservationWriter(const ObservatoryTable& observatories, OutputChannel& tmp,
                                     OutputChannel& residuals, std::size_t batchSize,
                                     bool secondThread)
    : tmp_(tmp),
      residuals_(residuals),
      lines_(observatories),
      batchSize_(batchSize == 0 ? 1 : batchSize),
      secondThread_(secondThread) {
  filling_.reserve(batchSize_);
}

ObservationWriter::~ObservationWriter() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ObservationWriter::add_optical(const OpticalRecord& record, double quality) {
  filling_.push_back(Optical{record, quality});
  if (filling_.size() == batchSize_) hand_over();
}

void ObservationWriter::add_radar(const RadarRecord& record) {
  filling_.push_back(record);
  if (filling_.size() == batchSize_) hand_over();
}

void ObservationWriter::finish() {
  if (thread_.joinable()) {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_until_idle(lock);
  }
  throw_failure();
  // The last batch is written here, once the thread is idle: a short run
  // needs no thread at all.
  write(filling_);
  filling_.clear();
  throw_failure();
}

void ObservationWriter::hand_over() {
  if (secondThread_ && !thread_.joinable()) {
    try {
      thread_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
      secondThread_ = false;  // no thread to be had: the batches are written here
    }
  }
  if (!thread_.joinable()) {
    write(filling_);
    filling_.clear();
    throw_failure();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  wait_until_idle(lock);
  throw_failure();
  std::swap(filling_, writing_);
  busy_ = true;
  lock.unlock();
  changed_.notify_all();
  filling_.clear();
}

void ObservationWriter::wait_until_idle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !busy_; });
}

void ObservationWriter::throw_failure() const {
  if (failure_) std::rethrow_exception(failure_);
}

// On the thread: each batch handed over is written, until the writer stops.
void ObservationWriter::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (!busy_) return;
    lock.unlock();
    write(writing_);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

void ObservationWriter::write(const Batch& batch) {
  if (failure_) return;
  try {
    for (const Observation& observation : batch) {
      if (const Optical* optical = std::get_if<Optical>(&observation)) {
        lines_.write_optical(optical->record, optical->quality, tmp_, residuals_);
      } else {
        lines_.write_radar(std::get<RadarRecord>(observation), tmp_);
      }
    }
  } catch (...) {
    failure_ = std::current_exception();
  }
}

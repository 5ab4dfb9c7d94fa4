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

ObservationWriter::~ObservationWriter() = default;

void ObservationWriter::add_optical(const OpticalRecord& record, double quality) {
  filling_.push_back(Optical{record, quality});
  if (filling_.size() == batchSize_) hand_over();
}

void ObservationWriter::add_radar(const RadarRecord& record) {
  filling_.push_back(record);
  if (filling_.size() == batchSize_) hand_over();
}

void ObservationWriter::finish() {
  if (thread_) thread_->wait();
  // The last batch is written here, once the thread is idle: a short run
  // needs no thread at all.
  write(filling_);
  filling_.clear();
  if (failure_) std::rethrow_exception(failure_);
}

void ObservationWriter::hand_over() {
  if (secondThread_ && !thread_) {
    try {
      thread_ = std::make_unique<JobThread<Batch>>([this](Batch& batch) { write(batch); });
    } catch (const std::system_error&) {
      secondThread_ = false;  // no thread to be had: the batches are written here
    }
  }
  if (thread_) {
    thread_->wait();  // idle: failure_ stays as it is until the next hand-over
    if (failure_) std::rethrow_exception(failure_);
    thread_->hand_over(filling_);
  } else {
    write(filling_);
    if (failure_) std::rethrow_exception(failure_);
  }
  filling_.clear();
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

// Writing the lines of decoded observations, on a second thread when there is
// one, with every file getting what writing them one by one gives.
#include "observation_writer.h"

ObservationWriter::ObservationWriter(const ObservatoryTable& observatories, OutputChannel& tmp,
                                     OutputChannel& residuals, std::size_t batchSize,
                                     bool secondThread)
    : tmp_(tmp),
      residuals_(residuals),
      lines_(observatories),
      batchSize_(batchSize == 0 ? 1 : batchSize),
      jobs_([this](const Batch& batch) { write(batch); }, secondThread) {
  filling_.reserve(batchSize_);
}

ObservationWriter::~ObservationWriter() = default;

void ObservationWriter::add_optical(const OpticalRecord& record, double quality) {
  filling_.push_back(Optical{record, quality});
  if (filling_.size() == batchSize_) jobs_.run(filling_);
}

void ObservationWriter::add_radar(const RadarRecord& record) {
  filling_.push_back(record);
  if (filling_.size() == batchSize_) jobs_.run(filling_);
}

// The last batch is written here, once the thread is idle: a short run needs
// no thread at all.
void ObservationWriter::finish() { jobs_.finish(filling_); }

void ObservationWriter::write(const Batch& batch) {
  for (const Observation& observation : batch) {
    if (const Optical* optical = std::get_if<Optical>(&observation)) {
      lines_.write_optical(optical->record, optical->quality, tmp_, residuals_);
    } else {
      lines_.write_radar(std::get<RadarRecord>(observation), tmp_);
    }
  }
}

// Writing the .POS and .ST lines of decoded state vectors, on a second thread
// when there is one.
#include "state_writer.h"

StateWriter::StateWriter(OutputChannel& posFile, OutputChannel& stFile, std::string_view baseName,
                         std::size_t batchSize, bool secondThread)
    : posFile_(posFile),
      stFile_(stFile),
      baseName_(baseName),
      batchSize_(batchSize == 0 ? 1 : batchSize),
      jobs_([this](const Batch& batch) { write(batch); }, secondThread) {
  filling_.reserve(batchSize_);
}

void StateWriter::add(const StateRecord& record) {
  filling_.push_back(record);
  if (filling_.size() == batchSize_) jobs_.run(filling_);
}

// The last batch is written here, once the thread is idle: a short run needs
// no thread at all.
void StateWriter::finish() { jobs_.finish(filling_); }

void StateWriter::write(const Batch& batch) {
  for (const StateRecord& record : batch) {
    write_pos_line(posFile_, record);
    if (firstRecord_) write_start_state(stFile_, record, baseName_);
    firstRecord_ = false;
  }
}

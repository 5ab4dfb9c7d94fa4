// Converting TrackStar lines to the .POS and .ST files in blocks, several
// blocks at once on threads of their own when there are processors for them.
#include "state_converter.h"

#include <algorithm>
#include <cstring>

#include "picture_mask.h"

namespace {

// A month no line gives: the month of a line that names none, in a block
// decoded before the line before it is known.
constexpr double NO_MONTH = -1;

// Decodes the lines of `block`, the first taking `month` when it names none,
// and makes their .POS lines, up to the first line that fails or, with
// NO_MONTH, takes the month from before.
void make(StateBlock& block, double month, std::string_view lineEnd) {
  block.records.clear();
  // The .POS lines are made where they go, in room made ahead: as many bytes
  // as the lines, more than their usual .POS lines take, and more when a
  // line might not find a whole FixedLine's room.
  std::string& pos = block.posLines;
  pos.resize(std::max(block.lines.size(), FixedLine::CAPACITY));
  std::size_t made = 0;
  block.posSizes.clear();
  block.shortLines.clear();
  block.failure = nullptr;
  block.needsMonthBefore = false;
  StateRecord record;
  record.month = month;
  constexpr auto WHOLE = static_cast<std::size_t>(trackstar::LINE_COLUMNS);
  const char* at = block.lines.data();
  const char* const end = at + block.lines.size();
  for (std::uint32_t index = 0; at < end; ++index) {
    if (pos.size() - made < FixedLine::CAPACITY) pos.resize(2 * pos.size());
    // A line in TrackStar's own forms is converted at once, the velocities
    // taken for the first record alone. Such a line ends right after its
    // last field: where a CR stands there, the bytes before it are a line
    // when they are one in those forms, as none of them is a CR.
    char* const out = pos.data() + made;
    if (static_cast<std::size_t>(end - at) > WHOLE && at[WHOLE] == '\r' &&
        convert_usual_line(std::string_view(at, WHOLE), record, index == 0, out)) {
      at += WHOLE + 2;
      std::copy(lineEnd.begin(), lineEnd.end(), out + USUAL_POS_LINE);
      block.records.push_back(record);
      block.posSizes.push_back(static_cast<std::uint16_t>(USUAL_POS_LINE + lineEnd.size()));
      made += USUAL_POS_LINE + lineEnd.size();
      continue;
    }
    // Any other line ends at its only CR.
    const auto* const cr =
        static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
    const std::string_view line(at, static_cast<std::size_t>(cr - at));
    at = cr + 2;
    if (line.size() < WHOLE) block.shortLines.push_back(index);
    try {
      decode_line(line, record);
    } catch (...) {
      block.failure = std::current_exception();
      break;
    }
    if (record.month == NO_MONTH) {
      block.needsMonthBefore = true;
      break;
    }
    block.records.push_back(record);
    FixedLine fixed;
    if (make_pos_line(record, lineEnd, fixed)) {
      std::copy(fixed.view().begin(), fixed.view().end(), out);
      block.posSizes.push_back(static_cast<std::uint16_t>(fixed.size()));
      made += fixed.size();
    } else {
      block.posSizes.push_back(0);
    }
  }
  pos.resize(made);
}

}  // namespace

unsigned StateConverter::default_threads() {
  const unsigned processors = platform::usable_processors();
  return processors > 1 ? std::min(processors, 8u) : 0;
}

StateConverter::StateConverter(OutputChannel& posFile, OutputChannel& stFile,
                               std::string_view baseName, unsigned threads, std::size_t blockBytes)
    : posFile_(posFile),
      stFile_(stFile),
      baseName_(baseName),
      blockBytes_(std::max<std::size_t>(blockBytes, 1)),
      lineEnd_(posFile.line_end()),
      mostPending_(2 * std::size_t{threads}),
      jobs_([this](StateBlock& block) { make(block, NO_MONTH, lineEnd_); }, threads) {
  filling_ = jobs_.take();
}

void StateConverter::add_lines(std::string_view lines) {
  if (failure_) std::rethrow_exception(failure_);
  filling_->lines.append(lines);
  if (filling_->lines.size() >= blockBytes_) hand_over();
}

void StateConverter::add_line(std::string_view line) {
  if (failure_) std::rethrow_exception(failure_);
  filling_->lines.append(line);
  filling_->lines.append("\r\n");
  if (filling_->lines.size() >= blockBytes_) hand_over();
}

void StateConverter::finish() {
  if (failure_) std::rethrow_exception(failure_);
  if (!handedOver_) {
    // A run shorter than a block is converted here, starting no thread.
    make(*filling_, carriedMonth_, lineEnd_);
    filling_->lines.clear();
    try {
      write(*filling_);
    } catch (...) {
      failure_ = std::current_exception();
      throw;
    }
    return;
  }
  if (!filling_->lines.empty()) hand_over();
  while (jobs_.pending() > 0) write_done();
}

// Hands the block filled over, and writes the blocks done while too many
// wait (all of them when they are done here).
void StateConverter::hand_over() {
  handedOver_ = true;
  jobs_.hand_over(std::move(filling_));
  filling_ = jobs_.take();
  filling_->lines.clear();
  while (jobs_.pending() > mostPending_) write_done();
}

void StateConverter::write_done() {
  std::unique_ptr<StateBlock> block = jobs_.oldest_done();
  try {
    write(*block);
  } catch (...) {
    failure_ = std::current_exception();
    jobs_.give_back(std::move(block));
    throw;
  }
  jobs_.give_back(std::move(block));
}

// The lines of a block in order: the .POS lines that the file only keeps in
// one piece for each run of them, as write_pos_line would put them one by one
// (a run stops before the line whose bytes the file would pass on), every
// other line by its statement; the .ST file after the first record.
void StateConverter::write(StateBlock& block) {
  if (block.needsMonthBefore) make(block, carriedMonth_, lineEnd_);
  const std::string_view made = block.posLines;
  std::size_t runStart = 0;
  std::size_t runBytes = 0;
  std::size_t room = 0;  // what the file takes quietly from the run's start
  auto writeRun = [&] {
    if (runBytes > 0) posFile_.write_lines(made.substr(runStart, runBytes));
    runStart += runBytes;
    runBytes = 0;
  };
  for (std::size_t i = 0; i < block.records.size(); ++i) {
    const StateRecord& record = block.records[i];
    const std::size_t size = block.posSizes[i];
    if (size != 0 && !firstRecord_) {
      if (runBytes == 0) room = posFile_.quiet_room();
      if (runBytes + size <= room) {
        runBytes += size;
        continue;
      }
    }
    writeRun();
    if (firstRecord_) {
      write_pos_line(posFile_, record);
      write_start_state(stFile_, record, baseName_);
      firstRecord_ = false;
    } else {
      write_pos_statement(posFile_, record);
    }
    runStart += size;
  }
  writeRun();
  for (const std::uint32_t index : block.shortLines) shortLines_.add(linesDone_ + index + 1);
  linesDone_ += static_cast<long long>(block.records.size());
  if (!block.records.empty()) carriedMonth_ = block.records.back().month;
  if (block.failure) std::rethrow_exception(block.failure);
}

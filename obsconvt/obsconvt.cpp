// OBSCONVT: the table search, the dialogue and the order of the run's steps.
#include "obsconvt.h"

#include <cstdint>
#include <string_view>

#include "console.h"
#include "date_sort.h"
#include "export_layout.h"
#include "file_kind.h"
#include "files.h"
#include "observation_records.h"
#include "observation_writer.h"
#include "platform.h"
#include "pos_file.h"
#include "table_dir.h"
#include "text.h"

namespace {

enum class Section { OPTICAL, RADAR };

constexpr std::string_view RESIDUALS_FILE = "MILRESID.DAT";
constexpr std::int32_t FIRST_OBSERVATION_NUMBER = 3;  // the first line gets 4
constexpr std::string_view END_OF_HEADER = "END_OF_HEADER";
constexpr int TITLE_LINES = 2;  // at most this many column titles after END_OF_HEADER

// The four answers that decide a run.
struct Answers {
  std::string inputName;
  std::string baseName;
  bool discardPoor = true;
  TimeScale scale = TimeScale::TT;
};

// Writes the prompt, waits for one of the two letters and shows it.
// The end of the input is reported at the question's place.
char answer_by_key(std::string_view prompt, char first, char second,
                   CodePlace where = CodePlace::here()) {
  OutputChannel& screen = console();
  screen.write_text(prompt, Ending::CONTINUE);
  const char letter = await_letter(first, second, where);
  screen.write_text(std::string(1, letter), Ending::END_LINE);
  return letter;
}

// The dialogue's four questions.
Answers ask_questions() {
  Answers answers;
  answers.inputName = ask("Input DataFile ");
  answers.baseName = ask("Output .POS File ");
  answers.discardPoor = answer_by_key("Discard poor observations ? (Y or N)  ", 'Y', 'N') == 'Y';
  console().write_text("", Ending::END_LINE);
  answers.scale = answer_by_key("Time as TT (T) or UT (U) ?  ", 'T', 'U') == 'T' ? TimeScale::TT
                                                                                 : TimeScale::UT;
  return answers;
}

// The same answers from the command line's options and operands.
Answers given_answers(const CommandLine& command) {
  Answers answers;
  answers.inputName = command.operands[0];
  answers.baseName = command.operands[1];
  answers.discardPoor = command.choice(0, 0) == 0;
  answers.scale = command.choice(1, 0) == 0 ? TimeScale::TT : TimeScale::UT;
  return answers;
}

bool begins_with(std::string_view line, std::string_view start) {
  return equal(left(line, static_cast<int>(start.size())), start);
}

// What the header of an observation file says about the lines after it.
struct Header {
  const OpticalLayout* layout = &CLASSIC_OPTICAL;
  bool lineWaiting = false;  // the first line after the header has been read
};

// The column titles after END_OF_HEADER: the lines that begin with "!", at
// most two. They are read without testing for the end of the file, as header
// lines; the first line that is not a title is left in `line`.
Header read_titles(InputFile& input, std::string& line) {
  Header header;
  std::string titles[TITLE_LINES];
  for (std::string& title : titles) {
    input.read_line(line);
    if (!begins_with(line, "!")) {
      header.lineWaiting = true;
      break;
    }
    title = line;
  }
  header.layout = &optical_layout(titles[0], titles[1]);
  return header;
}

// The header: up to the END_OF_HEADER line and its titles when that line is
// among the first 7, else the first 7 lines, read without testing for the end
// of the file. Without END_OF_HEADER the lines are read in the classic layout.
Header read_header(InputFile& input, std::string& line) {
  for (int i = 0; i < HEADER_LINES; ++i) {
    input.read_line(line);
    if (begins_with(line, END_OF_HEADER)) return read_titles(input, line);
  }
  return Header{};
}

// The kinds of file OBSCONVT reads: an export, and a file that shows no
// kind of its own, read as an export without END_OF_HEADER. Every other kind
// is refused, before any output file is created or emptied.
void accept_kind(InputFile& input, const std::string& inputName) {
  const FileKind kind = file_kind(input);
  switch (kind) {
    case FileKind::OBSERVATION_EXPORT:
    case FileKind::OTHER:
    case FileKind::EMPTY:
      return;
    default:
      refuse_file("obsconvt", inputName, kind, kind_description(FileKind::OBSERVATION_EXPORT));
  }
}

// Decodes one optical observation, rejects it when poor and hands it to the
// writer.
void convert_optical(std::string_view line, const OpticalLayout& layout,
                     std::int32_t& observationNumber, const ConversionSettings& settings,
                     ObservationWriter& writer, ResidualSums& sums) {
  OpticalRecord record = decode_optical(line, observationNumber, settings.scale, *settings.offsets,
                                        *settings.observatories, layout);
  const double quality = quality_figure(record);
  reject_if_poor(record, quality, settings.discardPoor);
  writer.add_optical(record, quality);
  sums.add(record);
}

// The lines after the header, decoded here and written by `writer`.
ResidualSums convert_lines(InputFile& input, const Header& header, std::string& line,
                           const ConversionSettings& settings, ObservationWriter& writer) {
  bool lineWaiting = header.lineWaiting;
  const RadarLayout* radarLayout = &CLASSIC_RADAR;
  std::int32_t observationNumber = FIRST_OBSERVATION_NUMBER;
  ResidualSums sums;
  Section section = Section::OPTICAL;
  while (lineWaiting || !input.at_end()) {
    if (!lineWaiting) input.read_line(line);
    lineWaiting = false;
    if (begins_with(line, "!")) {
      // The radar section: a "!" line and one more line of column titles,
      // which name the layout of the radar lines.
      section = Section::RADAR;
      std::string secondTitle;
      input.read_line(secondTitle);
      radarLayout = &radar_layout(line, secondTitle);
      input.read_line(line);
    }
    if (section == Section::OPTICAL) {
      // An observer's position belongs to the observation before it.
      if (is_observer_position(line, *header.layout)) continue;
      convert_optical(line, *header.layout, observationNumber, settings, writer, sums);
    } else {
      writer.add_radar(
          decode_radar(line, *settings.offsets, *settings.observatories, *radarLayout));
    }
  }
  return sums;
}

}  // namespace

const CommandLineSyntax OBSCONVT_COMMAND_LINE = {
    "obsconvt",
    {{"--discard", "--keep"}, {"--tt", "--ut"}},
    {"INPUT", "BASE"},
    "Converts the observation export INPUT into BASE.POS, sorted by time, and\n"
    "MILRESID.DAT in the current directory, and prints the RMS of the residuals.\n"
    "Without arguments it asks for all of this instead.\n"
    "\n"
    "  --discard   mark poor observations as rejected (the default)\n"
    "  --keep      keep every observation\n"
    "  --tt        times in Terrestrial Time (the default)\n"
    "  --ut        times in Universal Time\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The reference tables are found as in the dialogue: in ../CFG/ from a directory\n"
    "ending in USERDATA, or in the current directory when OBSCODES.DIS is there.\n"};

ResidualSums convert_observations(InputFile& input, OutputChannel& tmp, OutputChannel& residuals,
                                  const ConversionSettings& settings) {
  std::string line;
  const Header header = read_header(input, line);
  ObservationWriter writer(*settings.observatories, tmp, residuals, settings.writerBatch);
  ResidualSums sums;
  try {
    sums = convert_lines(input, header, line, settings, writer);
  } catch (...) {
    // The observations before the failing line are written first; a failed
    // write among them came first and is the one reported.
    writer.finish();
    throw;
  }
  writer.finish();
  return sums;
}

void run_obsconvt(Channels& files, const CommandLine& command) {
  run_obsconvt(files, command, ParallelSizes{});
}

void run_obsconvt(Channels& files, const CommandLine& command, const ParallelSizes& sizes) {
  const TableDir tableDir = find_table_dir(files.system());
  ObservatoryTable observatories;
  observatories.load(open_table(files, 1, tableDir, OBSCODES_FILE));
  files.close_all();

  const Answers answers = command.dialogue ? ask_questions() : given_answers(command);
  const std::string& inputName = answers.inputName;
  const std::string& baseName = answers.baseName;
  const std::string tempName = baseName + ".TMP";
  const std::string sortedName = baseName + ".TP2";
  ConversionSettings settings;
  settings.discardPoor = answers.discardPoor;
  settings.scale = answers.scale;
  settings.writerBatch = sizes.writerBatch;

  TimeScaleTable offsets;
  if (settings.scale == TimeScale::TT) {
    offsets.load(open_table(files, 1, tableDir, LEAPSECS_FILE), TT_MINUS_TAI_SECONDS);
  } else {
    offsets.load(open_table(files, 1, tableDir, DUT1_FILE), 0);
  }
  files.close_all();
  settings.observatories = &observatories;
  settings.offsets = &offsets;

  // The input is read once: its kind is told from the very bytes the
  // conversion then reads, from a pipe as from a regular file.
  InputFile& input = files.open_input(1, inputName);
  accept_kind(input, inputName);
  // No output may be the input, a table or another output, under any name:
  // refused before the first of them is created or emptied.
  const std::string posName = baseName + ".POS";
  files.check_outputs({tempName, std::string(RESIDUALS_FILE), sortedName, posName});
  OutputChannel& tmp = files.open_output(2, tempName);
  OutputChannel& residuals = files.open_output(3, std::string(RESIDUALS_FILE));
  const ResidualSums sums = convert_observations(input, tmp, residuals, settings);
  files.close_all();

  // Each file is opened in its own statement: the order of the opens decides
  // which files exist when one of them fails.
  InputFile& unsorted = files.open_input(1, tempName);
  OutputChannel& sorted = files.open_output(2, sortedName);
  sort_by_date(unsorted, sorted, sizes.sortHalf, sizes.sortBlock);
  files.close_all();

  InputFile& sortedInput = files.open_input(2, sortedName);
  OutputChannel& pos = files.open_output(3, posName);
  write_pos_file(sortedInput, pos, baseName, settings.scale);
  files.close_all();

  console().write_text("", Ending::END_LINE);
  write_report(console(), sums);

  files.delete_file(tempName);
  files.delete_file(sortedName);
}

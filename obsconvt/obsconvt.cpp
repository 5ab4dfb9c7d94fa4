// OBSCONVT: the table search, the dialogue and the order of the run's steps.
#include "obsconvt.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console.h"
#include "date_sort.h"
#include "export_layout.h"
#include "file_kind.h"
#include "files.h"
#include "foreign_observations.h"
#include "observation_records.h"
#include "observation_writer.h"
#include "platform.h"
#include "pos_file.h"
#include "run_error.h"
#include "table_dir.h"
#include "text.h"
#include "warnings.h"

namespace {

enum class Section { OPTICAL, RADAR };

constexpr std::string_view RESIDUALS_FILE = "MILRESID.DAT";
constexpr std::int32_t FIRST_OBSERVATION_NUMBER = 3;  // the first line gets 4
constexpr std::string_view END_OF_HEADER = "END_OF_HEADER";
constexpr int TITLE_LINES = 2;  // at most this many column titles after END_OF_HEADER

// The four answers that decide a run, and where the residual listing goes.
struct Answers {
  std::string inputName;
  std::string baseName;
  bool discardPoor = true;
  TimeScale scale = TimeScale::TT;
  std::string residualsName{RESIDUALS_FILE};
  bool strict = false;  // a warning makes the exit status WARNING_STATUS
};

// The kinds of file OBSCONVT reads: an export, a file that shows no kind of
// its own, read as an export without END_OF_HEADER, and the MPC's and JPL's
// observation files. Every other kind is refused, before any output file is
// created or emptied.
constexpr FileKind READ_KINDS[] = {FileKind::OBSERVATION_EXPORT, FileKind::OTHER, FileKind::EMPTY,
                                   FileKind::MPC_80_COLUMN,      FileKind::ADES,  FileKind::JSON};

// The option groups of the command line, by place.
constexpr std::size_t DISCARD_GROUP = 0, TIME_SCALE_GROUP = 1, STRICT_GROUP = 2;

// Writes the prompt, waits for one of the two letters and shows it.
// The end of the input is reported at the question's place.
char answer_by_key(Console& console, std::string_view prompt, char first, char second,
                   CodePlace where = CodePlace::here()) {
  OutputChannel& screen = console.out();
  screen.write_text(prompt, Ending::CONTINUE);
  const char letter = console.await_letter(first, second, where);
  screen.write_text(std::string(1, letter), Ending::END_LINE);
  return letter;
}

// The dialogue's four questions.
Answers ask_questions(Console& console) {
  Answers answers;
  answers.inputName = console.ask("Input DataFile ");
  answers.baseName = console.ask("Output .POS File ");
  answers.discardPoor =
      answer_by_key(console, "Discard poor observations ? (Y or N)  ", 'Y', 'N') == 'Y';
  console.out().write_text("", Ending::END_LINE);
  answers.scale = answer_by_key(console, "Time as TT (T) or UT (U) ?  ", 'T', 'U') == 'T'
                      ? TimeScale::TT
                      : TimeScale::UT;
  return answers;
}

// The same answers from the command line's options and operands.
Answers given_answers(const CommandLine& command) {
  Answers answers;
  answers.inputName = command.operands[0];
  answers.baseName = command.operands[1];
  answers.discardPoor = command.choice(DISCARD_GROUP, 0) == 0;
  answers.scale = command.choice(TIME_SCALE_GROUP, 0) == 0 ? TimeScale::TT : TimeScale::UT;
  answers.strict = command.choice(STRICT_GROUP, -1) == 0;
  if (command.values[0]) answers.residualsName = *command.values[0];
  return answers;
}

// The lines of an observation file, read one at a time, each with its number
// in the file and whether it ended with a line end.
class ExportLines {
 public:
  explicit ExportLines(InputFile& input) : input_(input) {}
  bool at_end() { return input_.at_end(); }
  // The next line into `line`, whether the file has one or not: at its end
  // RunError 62, reported at `where`.
  void read(std::string& line, CodePlace where = CodePlace::here()) {
    input_.read_line(line, where);
    ++number_;
    ended_ = input_.line_ended();
  }
  long long number() const { return number_; }  // of the line last read, 1 for the first
  bool ended() const { return ended_; }         // the line last read ended with a line end

 private:
  InputFile& input_;
  long long number_ = 0;
  bool ended_ = true;
};

// What the header of an observation file says about the lines after it.
struct Header {
  const OpticalLayout* layout = &CLASSIC_OPTICAL;
  bool lineWaiting = false;  // the first line after the header has been read
};

// The column titles after END_OF_HEADER: the lines that begin with "!", at
// most two, as far as the file has lines (one that ends before them holds no
// observations); the first line that is not a title is left in `line`.
Header read_titles(ExportLines& lines, std::string& line) {
  Header header;
  std::string titles[TITLE_LINES];
  for (std::string& title : titles) {
    if (lines.at_end()) break;
    lines.read(line);
    if (!line.starts_with("!")) {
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
Header read_header(ExportLines& lines, std::string& line) {
  for (int i = 0; i < HEADER_LINES; ++i) {
    lines.read(line);
    if (line.starts_with(END_OF_HEADER)) return read_titles(lines, line);
  }
  return Header{};
}

// The pass over the lines after the header: each is decoded here, judged,
// counted among the troubles, and written by `writer`.
class ObservationPass {
 public:
  ObservationPass(ExportLines& lines, const ConversionSettings& settings, ObservationWriter& writer)
      : lines_(lines), settings_(settings), writer_(writer) {}

  Conversion run(const Header& header, std::string& line) {
    bool lineWaiting = header.lineWaiting;
    const RadarLayout* radarLayout = &CLASSIC_RADAR;
    Section section = Section::OPTICAL;
    while (lineWaiting || !lines_.at_end()) {
      if (!lineWaiting) lines_.read(line);
      lineWaiting = false;
      if (line.starts_with("!")) {
        // The radar section: a "!" line and one more line of column titles,
        // which name the layout of the radar lines.
        section = Section::RADAR;
        std::string secondTitle;
        lines_.read(secondTitle);
        radarLayout = &radar_layout(line, secondTitle);
        lines_.read(line);
      }
      if (section == Section::OPTICAL) {
        lineWaiting = optical(line, *header.layout);
      } else {
        radar(line, *radarLayout);
      }
    }
    return std::move(result_);
  }

 private:
  // Handles an optical line. True when it leaves the line after it in
  // `line`, read ahead for a position that was not there.
  bool optical(std::string& line, const OpticalLayout& layout) {
    // An observer's position belongs to the observation before it, which
    // has taken it; one after any other line is skipped too.
    if (is_observer_position(line, layout)) return false;
    const bool whole = check_length(line, last_column(layout.code), layout.columns);
    OpticalRecord record = decode_optical(line, observationNumber_, settings_.scale,
                                          *settings_.offsets, *settings_.observatories, layout);
    std::string unknownCode;
    if (!record.codeInTable) unknownCode = text_at(line, layout.code);
    if (record.observer == Observer::SPACECRAFT) {
      result_.troubles.spacecraft.add(text_at(line, layout.code));
    }
    bool lineWaiting = false;
    if (record.observer == Observer::ROVING) lineWaiting = take_position(record, line, layout);
    // A spacecraft has its own warning: no entry could place it; a short
    // line has a code cut short, and a warning of its own too.
    if (!record.codeInTable && !record.ownSite && record.observer != Observer::SPACECRAFT &&
        whole) {
      ++result_.troubles.unknownCodeObservations;
      result_.troubles.unknownCodes.add(unknownCode);
    }
    const double quality = quality_figure(record);
    reject_if_poor(record, quality, settings_.discardPoor);
    writer_.add_optical(record, quality);
    result_.sums.add(record);
    return lineWaiting;
  }

  // A roving observer's place, from its position line right after it. A
  // line of another kind is left in `line` (true); without a readable
  // position the observation keeps its code's site and is counted.
  bool take_position(OpticalRecord& record, std::string& line, const OpticalLayout& layout) {
    bool lineWaiting = false;
    if (!lines_.at_end()) {
      lines_.read(next_);
      // The titles of the radar section have an "s" in the technique column.
      if (!next_.starts_with("!") && is_observer_position(next_, layout)) {
        if (!lines_.ended() && static_cast<int>(next_.size()) < last_column(layout.height)) {
          throw_cut_short(next_, last_column(layout.positionCode));
        }
        if (const std::optional<SiteConstants> site = roving_site(next_, layout)) {
          record.ownSite = true;
          record.site = *site;
        }
      } else {
        line.swap(next_);
        lineWaiting = true;
      }
    }
    if (!record.ownSite) ++result_.troubles.rovingWithoutPosition;
    return lineWaiting;
  }

  void radar(const std::string& line, const RadarLayout& layout) {
    const bool whole = check_length(line, last_column(layout.receiver), layout.columns);
    writer_.add_radar(decode_radar(line, *settings_.offsets, *settings_.observatories, layout));
    if (!whole) return;
    const std::string_view receiver = radar_station_code(line, layout.receiver, layout.stations);
    const std::string_view transmitter =
        radar_station_code(line, layout.transmitter, layout.stations);
    const bool receiverUnknown = settings_.observatories->find_code(receiver) < 0;
    const bool transmitterUnknown =
        settings_.observatories->find_code(transmitter) < 0 && !equal(transmitter, receiver);
    if (receiverUnknown) result_.troubles.unknownCodes.add(receiver);
    if (transmitterUnknown) result_.troubles.unknownCodes.add(transmitter);
    if (receiverUnknown || transmitterUnknown) ++result_.troubles.unknownCodeObservations;
  }

  // False for a line that ends before `lastColumn`, the end of the last
  // field its kind needs: with a line end after it a short line, counted and
  // read as it stands; without one the file was cut short there, and the run
  // ends.
  bool check_length(std::string_view line, int lastColumn, int wholeLength) {
    if (static_cast<int>(line.size()) >= lastColumn) return true;
    if (!lines_.ended()) throw_cut_short(line, wholeLength);
    result_.troubles.shortLines.add(lines_.number());
    return false;
  }

  [[noreturn]] void throw_cut_short(std::string_view line, int wholeLength,
                                    CodePlace where = CodePlace::here()) {
    throw RunError(INPUT_PAST_END,
                   cut_short(settings_.inputName, lines_.number(), line.size(), wholeLength),
                   where);
  }

  ExportLines& lines_;
  const ConversionSettings& settings_;
  ObservationWriter& writer_;
  std::int32_t observationNumber_ = FIRST_OBSERVATION_NUMBER;
  std::string next_;  // the line read ahead after a roving observation
  Conversion result_;
};

}  // namespace

const CommandLineSyntax OBSCONVT_COMMAND_LINE = {
    "obsconvt",
    {{"--discard", "--keep"}, {"--tt", "--ut"}, {STRICT_OPTION}},
    {"INPUT", "BASE"},
    "Converts the observation export INPUT into BASE.POS, sorted by time, and the\n"
    "residual listing MILRESID.DAT in the current directory, and prints the RMS of\n"
    "the residuals. INPUT may also be the Minor Planet Center's 80-column or ADES\n"
    "(PSV, XML) observations or JPL's radar astrometry (JSON). Without arguments it\n"
    "asks for all of this instead.\n"
    "\n"
    "  --discard   mark poor observations as rejected (the default)\n"
    "  --keep      keep every observation\n"
    "  --tt        times in Terrestrial Time (the default)\n"
    "  --ut        times in Universal Time\n"
    "  --strict    end with exit status 1 when the run gave a warning (the files\n"
    "              are written all the same)\n"
    "  --residuals FILE  write the residual listing to FILE instead of MILRESID.DAT,\n"
    "                    so that runs side by side in one directory keep one each\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The reference tables OBSCODES.DIS, LEAPSECS.DAT and DUT1.DAT are read from the\n"
    "first of these places that applies, as in the dialogue:\n" +
        table_places_help() +
        "\n"
        "After the report, standard error gets one line for each kind of observation\n"
        "that the .POS file cannot place right: from spacecraft, from codes not in\n"
        "OBSCODES.DIS, from roving observers without a position, on short lines.\n"
        "\n" +
        CONVERTER_EXIT_STATUSES,
    {{"--residuals", "FILE"}}};

Conversion convert_observations(InputFile& input, OutputChannel& tmp, OutputChannel& residuals,
                                const ConversionSettings& settings) {
  std::string line;
  ExportLines lines(input);
  const Header header = read_header(lines, line);
  ObservationWriter writer(*settings.observatories, tmp, residuals, settings.writerBatch);
  Conversion conversion;
  try {
    conversion = ObservationPass(lines, settings, writer).run(header, line);
  } catch (...) {
    // The observations before the failing line are written first; a failed
    // write among them came first and is the one reported.
    writer.finish();
    throw;
  }
  writer.finish();
  return conversion;
}

int run_obsconvt(Channels& files, Console& console, const CommandLine& command) {
  return run_obsconvt(files, console, command, ParallelSizes{});
}

int run_obsconvt(Channels& files, Console& console, const CommandLine& command,
                 const ParallelSizes& sizes) {
  const TableDir tableDir = find_table_dir(files.system());
  ObservatoryTable observatories;
  observatories.load(open_table(files, 1, tableDir, OBSCODES_FILE));
  files.close_all();

  const Answers answers = command.dialogue ? ask_questions(console) : given_answers(command);
  const std::string& inputName = answers.inputName;
  const std::string& baseName = answers.baseName;
  const std::string tempName = baseName + ".TMP";
  const std::string sortedName = baseName + ".TP2";
  ConversionSettings settings;
  settings.discardPoor = answers.discardPoor;
  settings.scale = answers.scale;
  settings.writerBatch = sizes.writerBatch;
  settings.inputName = inputName;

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
  const FileKind kind =
      accept_kind("obsconvt", input, inputName, READ_KINDS, FileKind::OBSERVATION_EXPORT);
  // The MPC's and JPL's files are read whole before anything is written: one
  // that cannot be read is refused with nothing emptied.
  std::optional<ForeignFile> foreign;
  if (is_foreign_kind(kind)) foreign = read_foreign_file(input, kind, inputName);
  // No output may be the input, a table or another output, under any name:
  // refused before the first of them is created or emptied.
  const std::string posName = baseName + ".POS";
  files.check_outputs({tempName, answers.residualsName, sortedName, posName});
  OutputChannel& tmp = files.open_output(2, tempName);
  OutputChannel& residuals = files.open_output(3, answers.residualsName);
  const Conversion conversion =
      foreign ? convert_foreign_observations(*foreign, tmp, residuals, settings)
              : convert_observations(input, tmp, residuals, settings);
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

  console.out().write_text("", Ending::END_LINE);
  write_report(console.out(), conversion.sums);
  Warnings warnings("obsconvt");
  add_warnings(warnings, conversion.troubles, settings.discardPoor,
               tableDir.prefix + std::string(OBSCODES_FILE),
               observatories.entry(observatories.default_entry()));
  warnings.write();

  files.delete_file(tempName);
  files.delete_file(sortedName);
  return warnings.exit_status(answers.strict);
}

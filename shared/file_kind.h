// Telling the kinds of observation and ephemeris file apart by what they
// hold, so that a converter can pick the reader of a file or refuse it
// before it writes anything.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "input_file.h"

/// The kinds of file the converters are given.
enum class FileKind {
  EMPTY,               // no bytes at all
  OTHER,               // none of the kinds below
  OBSERVATION_EXPORT,  // an END_OF_HEADER line among the first 7
  TRACKSTAR,           // a first line that reads as a TrackStar record
  ADES,                // PSV (a "# version" line or a keyword line), or XML
  JSON,                // a first character "{" or "["
  HORIZONS_TABLE,      // a line "$$SOE"
  MPC_80_COLUMN,       // 80-column observation lines, after an MPC header or none
  BINARY,              // mostly NUL or other control bytes: no text at all
};

/// How many of a file's first bytes tell its kind.
constexpr std::size_t KIND_HEAD_BYTES = 64 * 1024;

/// What the first bytes of a file, `head` (at most KIND_HEAD_BYTES of them;
/// nothing after a 0x1A counts), hold. Lines end as InputFile ends them. A
/// byte-order mark, and blank lines before the first line tested, do not
/// count. In this order:
/// - EMPTY for no bytes; BINARY when more than one byte in ten is NUL or
///   another control byte than tab, CR, LF and form feed;
/// - the first line that is not blank: ADES for "<" (XML) or "#" and
///   "version" (PSV, blanks allowed before and between), JSON for "{" or "[";
/// - HORIZONS_TABLE for a line that begins with "$$SOE", wherever it stands;
/// - OBSERVATION_EXPORT for a line that begins with END_OF_HEADER among the
///   first 7 lines;
/// - ADES for a PSV keyword line (names of letters and digits, each beginning
///   with a lower-case letter, joined by "|") as the first line that is not
///   blank and begins with neither "#" nor "!" (PSV context lines);
/// - MPC_80_COLUMN for an 80-column observation line ("YYYY MM DD." in
///   columns 16 to 26) among the first 7 lines after the MPC header lines
///   (COD, CON, OBS, MEA, TEL, NET, BND, COM, NUM, ACK, AC2) and blank ones;
/// - TRACKSTAR when the first line that is not blank is a TrackStar record: a
///   year, a month name (in any case), a day, hh:mm:ss and six numbers,
///   separated by blanks;
/// - OTHER for anything else (a file of blank lines too).
FileKind file_kind(std::string_view head);

/// The kind of `file` from its first KIND_HEAD_BYTES bytes, which stay to be
/// read: the reading that follows gets the very bytes looked at, from a pipe
/// as from a regular file.
FileKind file_kind(InputFile& file);

/// The kind as the refusal names it, e.g. "an ADES file".
std::string_view kind_description(FileKind kind);

/// Refuses the file `name`: writes "<program>: '<name>' is <its kind>, not
/// <expected>" as one line on standard error, then throws RunError 54 (Bad
/// file mode).
[[noreturn]] void refuse_file(std::string_view program, std::string_view name, FileKind kind,
                              std::string_view expected);

/// The kind of `file`, named `name` (file_kind), when it is one of the kinds
/// `program` reads, `accepted`; any other kind is refused as not `expected`
/// (refuse_file: RunError 54).
FileKind accept_kind(std::string_view program, InputFile& file, std::string_view name,
                     std::span<const FileKind> accepted, FileKind expected);

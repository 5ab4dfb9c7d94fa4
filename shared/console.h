// The console: its writer, typed answers and single keys.
#pragma once

#include <string>
#include <string_view>

#include "output.h"

/// The console's writer: standard output, 80 columns.
OutputChannel& console();

/// Whether what the console's writer writes must reach standard output. The
/// dialogue goes on when nobody reads its console (the text is dropped); a
/// batch run's report and a program's --help text are its results, so there
/// a write that cannot be done throws RunError (61 for a full disk, 75
/// otherwise) at the statement that writes it. Off at the start.
void set_console_output_required(bool required);

/// Shows `prompt`, "?" and a blank and returns the typed answer as one text
/// item: leading blanks skipped, a text in double quotes, or the text up to a
/// comma with trailing blanks removed. Anything after the item brings "Redo
/// from start" and the question again. Throws RunError 62 when the input ends,
/// reported at `where`. At most 255 characters of a typed line count; the
/// rest is discarded.
std::string ask(std::string_view prompt, CodePlace where = CodePlace::here());

/// One key press without waiting and without echo: the empty text when none
/// is waiting, its character, or two characters holding a 0x00 for a key
/// without one. Throws RunError 62, reported at `where`, when piped input has
/// ended.
std::string read_key(CodePlace where = CodePlace::here());

/// Polls keys until one of two letters is pressed, in either case, ignoring
/// every other key; returns the letter as a capital. Does not spin while no
/// key is waiting. After a stop (Ctrl-Z) the question's line is shown again.
/// The end of the input is RunError 62, reported at `where`.
char await_letter(char first, char second, CodePlace where = CodePlace::here());

/// The wait after a run-time error report on a terminal: after a short pause
/// the keys pressed meanwhile are discarded, then one key (or the end of the
/// input) ends the wait and the line.
void pause_for_key();

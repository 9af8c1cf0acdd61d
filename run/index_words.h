// What `--index` says: a program's run ended, the answer's lattice, and the texts of its JSON.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "cells/lattice_choice.h"
#include "run/program_runs.h"

namespace indexprep {

/// `text` as a JSON string, quoted, with its quotes, backslashes and control characters
/// escaped.
std::string json_string(std::string_view text);

/// "12.3 s".
std::string seconds_said(std::chrono::milliseconds elapsed);

/// How a program's run ended, as its line says it ("ran 1.2 s", "ended at its time limit (60
/// s)"); `seconds` is the time limit.
std::string ending_said(const ProgramResult& result, int seconds);

/// The answer's lattice: its system and symbol, the conventional cell with each refined
/// parameter's esd in the last place written, the volume, the zero (or the displacement), M20,
/// the lines indexed, and the programs that found it.
std::string answer_said(const CheckedLattice& row, bool displacement);

}  // namespace indexprep

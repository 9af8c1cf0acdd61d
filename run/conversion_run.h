// The whole program as the user meets it: the dialogue on one peak file, or a batch run that
// converts each named peak file in turn without asking anything. Both go through one
// conversion, so a batch run writes the files the dialogue writes for the same answers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/padded_text.h"
#include "cells/candidate_cell.h"
#include "cells/lattice_choice.h"
#include "cells/lattice_ranking.h"
#include "cells/two_phases.h"
#include "indexing/dicvol_file_reader.h"
#include "indexing/file_title.h"
#include "indexing/indexing_settings.h"
#include "indexing/program_adapters.h"
#include "patterns/pattern.h"
#include "peaks/export_reader.h"
#include "peaks/field_parser.h"
#include "peaks/peak_list_reader.h"
#include "peaks/peak_table.h"
#include "records/console_dialogue.h"
#include "run/batch_plan.h"
#include "run/command_line.h"
#include "run/run_settings.h"
#include "search/peak_search.h"

namespace indexprep {

/// What a cell check took from the DICVOL file the conversion wrote beside the peak file.
struct ConversionRecall {
  std::string file;  ///< the file, where it is this peak file's; empty otherwise
  std::optional<DicvolFileContent> content;  ///< what it holds
  bool wavelength = false;   ///< its wavelength taken: no -w or --anode, and another than read
  bool lines = false;        ///< its lines taken: no option set them, and those read are others
  bool other_lines = false;  ///< its lines no zero takes those read to: not taken
  /// The wavelength taken from the search's line of a found peak list (`file` the list), where
  /// no DICVOL file of the conversion gives one.
  bool searched_radiation = false;
};

/// The cells the cell check read from the listings.
struct ListingCells {
  std::vector<CandidateCell> candidates;
  /// The most lines a DICVOL91 listing echoes as given it.
  std::size_t dicvol_lines = 0;
};

/// An indexing program found where the user has it.
struct FoundProgram {
  const ProgramAdapter* adapter = nullptr;
  std::string path;
};

/// What a cell check found: its ranking where it checked any candidate, and how.
struct CellCheck {
  std::uint32_t status = 1;  ///< the check's status as a run of its own
  std::optional<Ranking> ranking;
  bool displacement = false;  ///< the rows' offsets are displacements in mm
  double zero_error = 0;      ///< the zero the lines were checked at, degrees 2θ
  std::size_t lines = 0;      ///< the lines checked
  std::string kept;           ///< the table kept beside the peak file
};

class ConversionRun {
 public:
  ConversionRun(platform::System& system, ConsoleDialogue& console, const CommandLine& command_line)
      : system_(system), console_(console), command_line_(command_line) {}

  /// The dialogue: greets, asks for the peak file, the shift and the columns that no option
  /// gave, reads and echoes the peaks, pauses, writes the TREOR, ITO and DICVOL files (and the
  /// McMaille file on request) and pauses again. Ends the process: with status 0 on every path
  /// of its own, with a report's status when the console fails.
  ///
  /// A batch run: converts each peak file in turn, telling one line per converted file on
  /// standard output and each problem on standard error; ends with status 0 when every file
  /// gave files with peaks, 1 otherwise.
  [[noreturn]] void run();

 private:
  enum class Outcome { converted, no_peaks, failed };

  [[noreturn]] void run_dialogue();
  [[noreturn]] void run_batch();
  /// The cell check: reads the peaks as a batch conversion would, writes no input file,
  /// checks the cells of the listings named and of those found beside the peak file, and
  /// prints the ranked table (or JSON); status 1 when no candidate could be checked.
  [[noreturn]] void run_cell_check();
  /// --index: each file converted, the programs found run on it, their cells checked and the
  /// ladder climbed where the check finds no answer; status 0 where every file has an answer,
  /// 1 otherwise.
  [[noreturn]] void run_index();
  /// The programs found by their option, their variable or their names on PATH; each one
  /// not found said once.
  std::vector<FoundProgram> find_indexing_programs();
  /// One file indexed; true where an answer came.
  bool index_file(const std::string& name, const std::vector<FoundProgram>& found);
  /// The end of one file's indexing: the best rows and the answer, or JSON; true where the
  /// first row answers the lines.
  bool tell_index_answer(const std::string& shown, const std::string& rung, int tried,
                         const CellCheck& check, const std::string& programs_json);
  /// A line of `--index` about the programs and the rungs: on standard output, or on
  /// standard error where the output is JSON.
  void say_index_line(const std::string& line);
  /// The cell check as `run_cell_check` makes it, its table and first row's picture kept
  /// beside the peak file; where `shown`, its table (or JSON) written as that run writes it.
  CellCheck check_cells(bool shown);
  /// The peaks of the cell check read as the conversion read them, with the wavelength, lines,
  /// zero and shift `recall`ed from its files into `settings`: the lines as checked, or nothing
  /// where the peaks cannot be read (told). `export_reading` says whether they were read as an
  /// export.
  std::optional<ObservedLines> read_checked_lines(IndexingSettings& settings,
                                                  ConversionRecall& recall, bool& export_reading);
  /// The cell check's table of `check` (or its JSON) on standard output, with what was
  /// `recall`ed and the `picture` drawn.
  void tell_checked_table(const CellCheck& check, const ConversionRecall& recall,
                          const ObservedLines& lines, const std::string& picture);
  /// The check's advice on the first row of `ranking` told (a zero, fewer lines, two phases,
  /// no answer), the `recalled` options the conversion was given; the two phases found, where
  /// two lattices together answer the lines.
  std::optional<TwoPhases> tell_check_advice(const ObservedLines& lines, const Ranking& ranking,
                                             const OffsetModel& model,
                                             const IndexingSettings& settings,
                                             const std::vector<std::string>& recalled,
                                             const ListingCells& listings, const std::string& kept);
  /// The table of `ranking` (and of `phases`), with `what` was checked, kept as `kept` beside
  /// the peak file, never over a file this run read, and the first row's `picture` drawn;
  /// false, told, where the table could not be kept.
  bool keep_checked_table(const std::string& kept, const Ranking& ranking,
                          const std::optional<TwoPhases>& phases, const ObservedLines& lines,
                          const IndexingSettings& settings, const std::string& what,
                          const std::vector<std::string>& listings_read, std::string& picture);
  /// The listings named, then those our files lead to beside the peak file, read into
  /// `listings`, their names into `listings_read`; true where a named one could not be used.
  bool read_listings(const ObservedLines& lines, ListingCells& listings,
                     std::vector<std::string>& listings_read);
  /// The listing `name` read into `cells`; false, told, when it cannot be.
  /// `observed` and `wavelength` are the lines as checked: a listing of other lines, or of
  /// lines at another wavelength, is told and left out.
  bool read_listing(const std::string& name, const std::vector<double>& observed, double wavelength,
                    ListingCells& cells);
  /// The conversion's `<base>dic`, where the conversion of this peak file wrote it, and its
  /// wavelength taken into `settings` unless -w or --anode gave one (where there is none of
  /// this peak file's, or it states no wavelength a run takes, `searched_radiation`): read
  /// before the peaks, whose d-spacings become angles at the wavelength checked at.
  ConversionRecall recall_wavelength(IndexingSettings& settings);
  /// Where no option said --export and the conversion's DICVOL file is none of a plain
  /// reading's: the DICVOL file an export's conversion names by the peak file's stem, recalled
  /// into `recall` and `settings` as `recall_wavelength` does, the base name then the stem's;
  /// true, told, where it names this peak file, which is then read as the conversion read it.
  bool recall_export(ConversionRecall& recall, IndexingSettings& settings);
  /// The wavelength the search's line of a found peak list records, into `settings`, where no
  /// -w or --anode was given and it is another than `settings`' (`recall_wavelength` without
  /// the DICVOL file).
  ConversionRecall searched_radiation(IndexingSettings& settings);
  /// The lines of `recall`'s file taken into `lines`, its shift and the zero that takes the
  /// lines read to them into `settings`, where those read here are others and no zero, shift,
  /// radius, columns or line cap was given; left where no zero takes the one to the other.
  void recall_lines(ConversionRecall& recall, ObservedLines& lines, IndexingSettings& settings);
  /// Where `step` converts the peak file `name`, true; otherwise false, its reason told (and
  /// `all_converted` cleared where it is a failure).
  bool takes_step(const std::string& name, const BatchStep& step, bool& all_converted);
  /// A batch conversion of the peak file `name`.
  Outcome convert_named(const std::string& name);
  /// Reads the peak file `settings_.input_name` and writes the output files; in the dialogue
  /// with the echo, the pause and the progress lines, ending the run at a file error.
  Outcome convert(bool dialogue);
  void ask_for_input_name();
  void unquote_typed_name();
  void derive_base_name();
  void ask_for_columns();
  /// An export's column question: the columns found shown, and those the names choose
  /// offered; the plain question where the file offers none.
  void ask_for_export_columns();
  /// What a reading of the export asks for, from the options and the replies.
  ExportRequest export_request(const IndexingSettings& settings, bool dialogue) const;
  void take_columns_option();
  /// The peak file's name as a summary or problem line shows it.
  std::string shown_input_name() const;
  void tell_problem(std::string_view problem);
  /// Reads an export into the peak table with the run's settings, the file's own wavelength
  /// taken into `settings` where it states one; `detail` then says what was taken. False
  /// after a problem, told (and in the dialogue the run ended).
  bool read_export_peaks(bool dialogue, IndexingSettings& settings, std::string& detail);
  /// Reads a plain peak list, the run's own way; `detail` counts the header lines an export
  /// habit skipped.
  bool read_plain_peaks(bool dialogue, const IndexingSettings& settings, std::string& detail);
  /// Writes the program files of `table_` (TREOR, ITO, DICVOL, and McMaille's and Conograph's
  /// on request), each titled with `title_name`, appending to `written` the names written; in
  /// the dialogue with each file's title echoed. False after a problem, told (and in the
  /// dialogue the run ended).
  bool write_peak_files(bool dialogue, IndexingSettings settings, std::string_view title_name,
                        std::string& written);
  /// Conograph's folder, created where missing, and its three files; false after a problem,
  /// told (and in the dialogue the run ended) as for any output.
  bool write_conograph_folder(const std::string& folder, const FileTitle& title,
                              const IndexingSettings& settings, bool dialogue);
  [[noreturn]] void end_with_file_error();
  /// The files a conversion of a peak list with this base name writes, in order.
  std::vector<std::string> peak_outputs(const std::string& base) const;
  /// True when `name` is to be read as a measured pattern: with --pattern, or where its
  /// content is one of the instruments' formats. A file that cannot be read is none.
  bool takes_pattern(std::string_view name);
  /// True, told, where the peak file about to be read as a plain list holds a measured
  /// pattern's points (2θ at a constant step) in another column than the 2θ read: its lines
  /// would be no peaks (an esd, an intensity taken for 2θ, or a short first row).
  bool pattern_read_as_peaks();
  /// The files a measured pattern with this base name gives, in order.
  std::vector<std::string> pattern_outputs(const std::string& base) const;
  /// Why one of the outputs of a pattern with this base name cannot be written (a link, a
  /// folder, a file at the name of Conograph's folder); nothing where all may be.
  std::optional<std::string> unwritable_pattern_output(const std::string& base) const;
  /// Reads the measured pattern `settings_.input_name`, says what it holds and writes what was
  /// asked of it; its own wavelength taken into `settings` unless -w or --anode gave one.
  Outcome convert_pattern(bool dialogue, IndexingSettings& settings);
  /// Where the peak file is a list the search wrote and its pattern lies beside it, the
  /// pattern's picture again with `first`'s calculated lines under it; the picture's name, or
  /// nothing where there is no such pattern or it cannot be written.
  std::string write_indexed_picture(const CheckedLattice& first, double wavelength,
                                    double zero_error);
  /// A pattern's problem: in the dialogue shown (where `shown`) and the run ended at the file
  /// error; in a batch run told, the file failed.
  Outcome pattern_refused(bool dialogue, const std::string& problem, bool shown);
  /// Where nothing states `pattern`'s radiation (no wavelength in the file or beside it, no -w,
  /// --anode or --kalpha1-only) and its lines' doublets show a tube's anode: that anode's Kα1
  /// put in `settings` and its Kα2 in `anode_alpha2`, as --anode puts them, and what the run
  /// says of it; "" and nothing changed otherwise. `pattern` holds its points' σ.
  std::string recognised_radiation(const Pattern& pattern, IndexingSettings& settings,
                                   double& anode_alpha2) const;
  /// The search as the options ask it: threshold, smoothing, tails and range.
  SearchSettings pattern_search_settings() const;
  /// Searches `pattern`'s peaks, writes them as `<stem>.pks` and, from that list read back,
  /// the program files; `said` and `written` hold what the run says and wrote so far.
  Outcome convert_found_peaks(bool dialogue, const Pattern& pattern,
                              const IndexingSettings& settings, std::string said,
                              std::string written);
  /// A batch run's pattern that gave no peak: says so with `said` and what was `written`
  /// before the search (the columns), and writes nothing more.
  Outcome pattern_without_peaks(const Pattern& pattern, const std::string& said,
                                const std::string& written);
  /// " a.tre a.ito a.dic": the files a conversion of this peak file writes, as a summary
  /// names them.
  std::string output_names_said() const;

  platform::System& system_;
  ConsoleDialogue& console_;
  /// The problems of a conversion or a check made only to decide the next step go unsaid.
  bool hushed_ = false;
  /// Where a batch conversion's summary line goes: with `--index --json` standard error, so
  /// that standard output holds the JSON alone.
  platform::ConsoleStream summary_stream_ = platform::ConsoleStream::output;
  const CommandLine& command_line_;
  RunSettings settings_;
  bool pattern_file_ = false;  ///< the file being converted is a measured pattern
  PeakTable table_;
  FieldValues values_;
  LongText line_;
  int peaks_read_ = 0;  ///< the peaks a reading took before it kept the 256 of lowest angle
};

}  // namespace indexprep

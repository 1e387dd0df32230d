// The rows of the translator programs.
#include "frame/sequence/program_row.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace {

using enum Translator_program;

// The refused lines are printf formats. run_translator passes the program identifier and then the
// version, so each needs exactly two %s in that order.
constexpr const char* REFUSED = "Program code %s version %s\n";
// Differs from REFUSED only by the blank before the newline. The NX to GCO row uses it, and
// merging the two would change that program's progress file.
constexpr const char* REFUSED_BLANK = "Program code %s version %s \n";
// Has two blanks before "version"; both rows with the older confirm form use it.
constexpr const char* REFUSED_TWO = "Program code %s  version %s\n";

// The array size must match the number of rows: with too few, the rest would be zero-filled
// entries with null strings. Designated initializers have to follow the field order of
// Program_row, and a field left out silently becomes false, null or the first enumerator. A null
// third label ends the banner early and also means that Run::title returns an empty title.
// write_result_is_exit changes the exit code: if the write leg returns 7, GCO to NX exits with 7,
// unless the leg reports a refusal, while CATIA V4 to NX exits with EXIT_WRITE_ERRORS.
const std::array<Program_row, 7> rows = {{
    {.program = catia4_to_nx, .identity = PROGRAM_CATIA4_TO_NX, .name = "cvfil_re100",
     .read_leg = 1,
     .source = "CATIA", .source_suffix = "", .target = "Unigraphics NX", .target_suffix = "10.0",
     .labels = {"CATIA Model", "Unigraphics Part", nullptr},
     .read_section = "CATIA V4", .write_section = "GCO",
     .quiet_hides_banner = false, .quiet_hides_read_section = false,
     .quiet_hides_write_section = true, .quiet_hides_listing = false,
     .write_section_when_empty = false,
     .completion_line = "CATIA->UG returning completion code %d\n",
     .completion_when = Completion_when::always, .refused_line = REFUSED,
     .confirm_form = Confirm_form::current, .write_kind = Write_kind::leg,
     .prepared_arguments = false, .fcp_mode_name = false, .assembly_script = false,
     .write_result_is_exit = false, .list_failed_read = false,
     .pmi_pass = false, .pmi_hides_linked = false},
    {.program = catia4_to_gco, .identity = PROGRAM_CATIA4_TO_GCO, .name = "cvfil_gcv",
     .read_leg = 1,
     .source = "CATIA", .source_suffix = "", .target = "GCO", .target_suffix = "",
     .labels = {"CATIA Model", "GCO   File", nullptr},
     .read_section = "CATIA V4", .write_section = "GCO",
     .quiet_hides_banner = true, .quiet_hides_read_section = false,
     .quiet_hides_write_section = true, .quiet_hides_listing = true,
     .write_section_when_empty = false,
     .completion_line = "CATIA->GCV returning completion code %d\n",
     .completion_when = Completion_when::always, .refused_line = REFUSED_TWO,
     .confirm_form = Confirm_form::older, .write_kind = Write_kind::gco_file,
     .prepared_arguments = false, .fcp_mode_name = true, .assembly_script = false,
     .write_result_is_exit = false, .list_failed_read = false,
     .pmi_pass = false, .pmi_hides_linked = false},
    {.program = gco_to_nx, .identity = PROGRAM_GCO_TO_NX, .name = "gcv_re100",
     .read_leg = 10,
     .source = "GCO", .source_suffix = "", .target = "Unigraphics NX", .target_suffix = "10.0",
     .labels = {"GCO File", "Unigraphics Part", nullptr},
     .read_section = "GCO", .write_section = "UG",
     .quiet_hides_banner = true, .quiet_hides_read_section = true,
     .quiet_hides_write_section = false, .quiet_hides_listing = false,
     .write_section_when_empty = false,
     .completion_line = "GCO->UG returning completion code %d\n",
     .completion_when = Completion_when::footer_switch, .refused_line = REFUSED,
     .confirm_form = Confirm_form::current, .write_kind = Write_kind::leg,
     .prepared_arguments = true, .fcp_mode_name = false, .assembly_script = false,
     .write_result_is_exit = true, .list_failed_read = true,
     .pmi_pass = true, .pmi_hides_linked = false},
    {.program = nx_to_catia4, .identity = PROGRAM_NX_TO_CATIA4, .name = "re100_cvdat",
     .read_leg = 5,
     .source = "Unigraphics NX", .source_suffix = "10.0", .target = "CATIA", .target_suffix = "",
     .labels = {"Unigraphics Part", "CATIA Model", "CATIA Title"},
     .read_section = "UG", .write_section = "CATIA V4",
     .quiet_hides_banner = false, .quiet_hides_read_section = false,
     .quiet_hides_write_section = true, .quiet_hides_listing = false,
     .write_section_when_empty = true,
     .completion_line = "UG->CATIA returning completion code %d\n",
     .completion_when = Completion_when::always, .refused_line = REFUSED,
     .confirm_form = Confirm_form::current, .write_kind = Write_kind::leg,
     .prepared_arguments = false, .fcp_mode_name = false, .assembly_script = false,
     .write_result_is_exit = false, .list_failed_read = true,
     .pmi_pass = false, .pmi_hides_linked = false},
    {.program = gco_to_catia4, .identity = PROGRAM_GCO_TO_CATIA4, .name = "gcv_cvdat",
     .read_leg = 10,
     .source = "GCO", .source_suffix = "", .target = "CATIA", .target_suffix = "",
     .labels = {"GCO   File", "CATIA Dsname", "CATIA Title"},
     .read_section = "GCO", .write_section = "CATIA V4",
     .quiet_hides_banner = true, .quiet_hides_read_section = false,
     .quiet_hides_write_section = true, .quiet_hides_listing = false,
     .write_section_when_empty = false,
     .completion_line = "GCV->CATIA returning completion code %d\n",
     .completion_when = Completion_when::always, .refused_line = REFUSED_TWO,
     .confirm_form = Confirm_form::older, .write_kind = Write_kind::leg,
     .prepared_arguments = false, .fcp_mode_name = false, .assembly_script = false,
     .write_result_is_exit = false, .list_failed_read = true,
     .pmi_pass = false, .pmi_hides_linked = false},
    {.program = nx_to_gco, .identity = PROGRAM_NX_TO_GCO, .name = "re100_gcv",
     .read_leg = 5,
     .source = "Unigraphics NX", .source_suffix = "10.0", .target = "GCO", .target_suffix = "",
     .labels = {"Unigraphics Part", "GCO File", nullptr},
     .read_section = "UG", .write_section = "GCO",
     .quiet_hides_banner = true, .quiet_hides_read_section = false,
     .quiet_hides_write_section = true, .quiet_hides_listing = true,
     .write_section_when_empty = false,
     .completion_line = "UG->GCV returning completion code %d\n",
     .completion_when = Completion_when::footer_switch, .refused_line = REFUSED_BLANK,
     .confirm_form = Confirm_form::current, .write_kind = Write_kind::gco_file,
     .prepared_arguments = true, .fcp_mode_name = false, .assembly_script = true,
     .write_result_is_exit = false, .list_failed_read = false,
     .pmi_pass = true, .pmi_hides_linked = true},
    {.program = gco_to_parasolid, .identity = PROGRAM_GCO_TO_PARASOLID, .name = "gcoxt27",
     .read_leg = 10,
     .source = "GCO", .source_suffix = "", .target = "Parasolid", .target_suffix = " 27.0",
     .labels = {"GCO File", "Parasolid File", nullptr},
     .read_section = "GCO", .write_section = "PS",
     .quiet_hides_banner = false, .quiet_hides_read_section = false,
     .quiet_hides_write_section = true, .quiet_hides_listing = false,
     .write_section_when_empty = false,
     .completion_line = "GCO->PS returning completion code %d\n",
     .completion_when = Completion_when::always, .refused_line = REFUSED,
     .confirm_form = Confirm_form::current, .write_kind = Write_kind::leg,
     .prepared_arguments = false, .fcp_mode_name = false, .assembly_script = false,
     .write_result_is_exit = true, .list_failed_read = false,
     .pmi_pass = false, .pmi_hides_linked = false},
}};

}  // namespace

// Returns a pointer into the constant table, valid as long as the process runs. A caller that
// wants other values has to change a copy. Each program kind stands in one row only, so the order
// of the rows does not matter here.
const Program_row* find_program_row(Translator_program program) {
  for (const Program_row& r : rows)
    if (r.program == program) return &r;
  return nullptr;
}

// For callers that count on a row being there: a kind without one throws std::invalid_argument,
// where find_program_row would return null.
const Program_row& program_row(Translator_program program) {
  const Program_row* r = find_program_row(program);
  if (!r) throw std::invalid_argument("no run sequence row for this program");
  return *r;
}

// Tests the end of the name, so a path or a prefix before "cat_gvp_pre" is accepted. parse applies
// it to argv[0], and only for a row with fcp_mode_name set.
bool runs_in_fcp_mode(const char* name) {
  // Run::arg(0) is null when the run was given no arguments at all.
  if (!name) return false;
  std::string_view n(name);
  const auto dot = n.find_last_of('.');
  // A dot starts an extension only when it comes after the last separator, and both slash kinds
  // count as one. In "/opt/v1.2/cat_gvp_pre" the dot is at 7 and the last slash at 9, so nothing
  // is cut. In "cat_gvp_pre.exe" the dot at 11 is cut off with what follows.
  const auto slash = n.find_last_of("/\\");
  if (dot != std::string_view::npos && (slash == std::string_view::npos || slash < dot))
    n = n.substr(0, dot);
  constexpr std::string_view fcp = "cat_gvp_pre";
  // The size test protects the subtraction: a 9-character name such as "gcv_re100" is shorter than
  // the 11 characters wanted, and the wrapped position would make substr throw.
  return n.size() >= fcp.size() && n.substr(n.size() - fcp.size()) == fcp;
}

// Gives null for a null name, an unknown name and a known program without a row alike, so a caller
// cannot tell these cases apart.
const Program_row* program_row_of_name(const char* name) {
  Translator_program program{};
  // The FCP name is tested before the deliverable lookup, because the table lists this program
  // only as "cvfil_gcv". The row returned is the ordinary one; FCP mode itself is switched on
  // later, when parse tests argv[0] again.
  if (runs_in_fcp_mode(name)) return find_program_row(catia4_to_gco);
  // The null test has to stand before the lookup. program is used only after the lookup has
  // succeeded.
  if (!name || !program_of_deliverable(name, program)) return nullptr;
  return find_program_row(program);
}

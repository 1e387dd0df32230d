#include "nx/writer/drafting/look/dimension_probes_ug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nx/writer/services/uf_services.h"
#include "nx/writer/services/write_settings.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

struct Prefs {
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {};
  char diameter[27] = {};
};

int ask(tag_t tag, Prefs& p) {
  const int status = tag == NULL_TAG ? UF_DRF_ask_preferences(p.mpi, p.mpr, p.radius, p.diameter)
                                     : UF_DRF_ask_object_preferences(tag, p.mpi, p.mpr, p.radius, p.diameter);
  if (status != 0)
    report_uf_error(tag == NULL_TAG ? "UF_DRF_ask_preferences" : "UF_DRF_ask_object_preferences", status);
  return status;
}

int put(tag_t tag, const Prefs& p) {
  const int status = tag == NULL_TAG ? UF_DRF_set_preferences(p.mpi, p.mpr, p.radius, p.diameter)
                                     : UF_DRF_set_object_preferences(tag, p.mpi, p.mpr, p.radius, p.diameter);
  if (status != 0)
    report_uf_error(tag == NULL_TAG ? "UF_DRF_set_preferences" : "UF_DRF_set_object_preferences", status);
  return status;
}

constexpr int kExtensionLineDisplay = 2;   // mpi
constexpr int kRadiusToArcCentre = 38;     // mpi
constexpr int kTextAngle = 3;              // mpr
constexpr int kNoExtensionLines = 4;

const char* const mpi_names[DRAFTING_MPI_LISTED] = {
    "Text/Arrow Placement",                     // 0
    "Leader Orientation",
    "Extension Line Display",
    "Dimension Value Decimal Places",
    "Tolerance Value Decimal Places",
    "Common Fraction Denominator",
    "Tolerance Type",
    "Text Entry Mode",
    "Appended Text Site",
    "Text Orientation",
    "Horizontal Text Justification",            // 10
    "Dimension Text Placement",
    "Tolerance Site",
    "Linear Units",
    "Fraction Type",
    "Angular Units",
    "Decimal Point",
    "Radius Symbol",
    "Diameter Symbol",
    "Dual Method",
    "Dual Linear Units",                        // 20
    "Dual Fraction Type",
    "Dual Dimension Value Decimal Places",
    "Dual Tolerance Value Decimal Places",
    "Dual Common Fraction Denominator",
    "Dual Decimal Point",
    "Dual Tolerance Site",
    "Dual Angular Units",
    "Line Width",
    "Arrowhead 1 Type",
    "Entity Site",                              // 30
    "Leading Zeros",
    "Arrow Display",
    "GD&T Composite Frame",
    "Radius Symbol Placement",
    "Diameter Symbol Placement",
    "Narrow Dimension Display",
    "Arrowhead 2 Type",
    "Radius Dimension Display- To Arc Centre",
    "Filled Arrowhead Control",
    "Vertical Text Justification",              // 40
    "Extension Line 1 Colour",
    "Extension Line 1 Font",
    "Extension Line 1 Density",
    "Extension Line 2 Colour",
    "Extension Line 2 Font",
    "Extension Line 2 Density",
    "Arrow Line 1 Colour",
    "Arrow Line 1 Font",
    "Arrow Line 1 Density",
    "Arrow Line 2 Colour",                      // 50
    "Arrow Line 2 Font",
    "Arrow Line 2 Density",
    "Arrow Head 1 Colour",
    "Arrow Head 1 Font",
    "Arrow Head 1 Density",
    "Arrow Head 2 Colour",
    "Arrow Head 2 Font",
    "Arrow Head 2 Density",
    "Centreline Colour",
    "Centreline Font",                          // 60
    "Centreline Density",
    "Cross-hatch Colour",
    "Cross-hatch Font",
    "Cross-hatch Density",
    "Border Colour",
    "Border Font",
    "Border Density",
    "Symbol Colour",
    "Symbol Font",
    "Symbol Density",                           // 70
    "ID Symbol Colour",
    "ID Symbol Font",
    "ID Symbol Density",
    "Datum Symbol Style",
    "Surface Finish Standard",
    "Weld Symbol Standard",
    "Chamfer Dimension Style",
    "Dimension Text Colour",
    "Dimension Text Character Font",
    "Dimension Text Density",                   // 80
    "Tolerance Text Colour",
    "Tolerance Text Character Font",
    "Tolerance Text Density",
    "Appended Text Colour",
    "Appended Text Character Font",
    "Appended Text Density",
    "Drafting Aid Text Colour",
    "Drafting Aid Text Character Font",
    "Drafting Aid Text Density",
    "Suppress Trailing Zeros",                  // 90
    "Line Between Arrows",
    "Dual Suppress Trailing Zeros",
    "Ordinate Text Orientation",
    "Angular Dimension Move",
};

const char* const mpr_names[DRAFTING_MPR_LISTED] = {
    "Leader Line Angle",                        // 0
    "Upper Tolerance",
    "Lower Tolerance",
    "Text Angle (Degrees)",
    "Arrow Line Extension",
    "Arrow Size",
    "Text to Dim Line Distance",
    "Extension Line Gap",
    "Extension Line Extension",
    "Stubb Size",
    "Dimension Line Gap",                       // 10
    "Text Space Factor",
    "Angular Upper Tolerance",
    "Angular Lower Tolerance",
    "Dual Upper Tolerance",
    "Dual Lower Tolerance",
    "Centre Mark Size",
    "Centre Mark Gap",
    "Centre Mark Extension",
    "Cross-hatch Distance",
    "Cross-hatch Angle",                        // 20
    "Border Width",
    "Symbol Size",
    "ID Symbol Size",
    "Upper Tolerance - Metric",
    "Lower Tolerance - Metric",
    "Oblique Extension Line Angle",
    "Arrowhead Included Angle",
    "Dot Arrowhead Diameter",
    "Arrowhead Length",
    "Datum Target Size",                        // 30
    "Chamfer Leader Distance",
    "Dimension Text Size",
    "Dimension Text Aspect Ratio",
    "Dimension Text Gap Factor",
    "Dimension Text Line Spacing",
    "Tolerance Text Size",
    "Tolerance Text Aspect Ratio",
    "Tolerance Text Gap Factor",
    "Tolerance Text Line Spacing",
    "Appended Text Size",                       // 40
    "Appended Text Aspect Ratio",
    "Appended Text Gap Factor",
    "Appended Text Line Spacing",
    "Drafting Aid Text Size",
    "Drafting Aid Text Aspect Ratio",
    "Drafting Aid Text Gap Factor",
    "Drafting Aid Text Line Spacing",
    "Dimension Line Extension",
    "Line Between Arrows Gap",
    "Surface Finish Size",                      // 50
    "Weld Symbol Size",
};

// Value names of a coded entry: a table of (code, name), or a colour.
struct Code_name {
  int code;
  const char* name;
};
struct Code_table {
  const Code_name* rows;
  int count;
};
template <int N>
constexpr Code_table table_of(const Code_name (&rows)[N]) {
  return {rows, N};
}

const Code_name placement[] = {{2, "Manual,Arrows In"}, {3, "Manual,Arrows Out"}};
const Code_name leader[] = {{1, "Leader From Left"}, {2, "Leader From Right"}};
const Code_name extension[] = {{1, "Display Both"}, {2, "Display First"}, {3, "Display second"},
                               {4, "No Extension Lines"}};
const Code_name tolerance[] = {{1, "No Tolerance"},         {2, "Limit,1 Line"},         {3, "Limit,2 Lines"},
                               {4, "Bilateral,1 Line"},     {5, "Bilateral,2 lines"},    {6, "Unilateral,Above"},
                               {7, "Unilateral,Below"},     {8, "Basic"},                {9, "Reference"},
                               {10, "Limit,Larger First"},  {11, "Limit,Larger Below"}};
const Code_name entry_mode[] = {{1, "Only Automatic Text"}, {2, "Automatic Text,Appended"}};
const Code_name orientation[] = {{1, "Horizontal"}, {2, "Aligned"}, {3, "Over Dimension Line"}, {4, "By Angle"},
                                 {5, "Perpendicular"}};
const Code_name justification[] = {{1, "Left"}, {2, "Centre"}, {3, "Right"}};
const Code_name site[] = {{1, "Below"}, {2, "After"}, {3, "Above"}};
const Code_name units[] = {{1, "Millimetres"}, {3, "Inches"}};
const Code_name fraction[] = {{1, "Decimal"}, {2, "2/3 Size"}, {3, "3/4 Size"}, {4, "Full Size Common Fractions"}};
const Code_name angular[] = {{1, "Fractional Degrees"}, {2, "Whole Degrees"}, {3, "Degrees,Minutes"},
                             {4, "Degrees,Minutes,Seconds"}};
const Code_name point[] = {{1, "Period"}, {2, "Comma"}};
const Code_name dual[] = {{1, "Below"}, {2, "After"}, {3, "Above"}, {4, "Before"}, {5, "Non-dual"}};
const Code_name width[] = {{1, "Normal"}, {2, "Heavy"}, {3, "Thin"}};
const Code_name arrowhead[] = {{1, "Closed"}, {2, "Open"},  {3, "Arch Cross"}, {4, "Dot"},
                               {5, "Origin Sym"}, {6, "None"}, {7, "Triangle"}};
const Code_name entity_site[] = {{1, "Top Left"},    {2, "Top Centre"},    {3, "Top Right"},
                                 {4, "Mid Left"},    {5, "Mid Centre"},    {6, "Mid Right"},
                                 {7, "Bottom Left"}, {8, "Bottom Centre"}, {9, "Bottom Right"}};
const Code_name arrows[] = {{1, "Display Both"}, {2, "Display Only First"}, {3, "Display Only Second"}};
const Code_name display[] = {{1, "Display"}};
const Code_name yes_no[] = {{1, "Yes"}, {2, "No"}};
const Code_name top[] = {{1, "Top"}};
const Code_name line_font[] = {{1, "Solid"},  {2, "Dashed"},      {3, "Phantom"},      {4, "Centre Line"},
                               {5, "Dotted"}, {6, "Long Dashed"}, {7, "Dotted Dashed"}};

enum class Kind { none, codes, colour };
struct Value_names {
  Kind kind;
  Code_table table;
};

Value_names value_names_of(int entry) {
  const auto codes = [](Code_table t) { return Value_names{Kind::codes, t}; };
  switch (entry) {
    case 0: return codes(table_of(placement));
    case 1: return codes(table_of(leader));
    case 2: return codes(table_of(extension));
    case 6: return codes(table_of(tolerance));
    case 7: return codes(table_of(entry_mode));
    case 9: return codes(table_of(orientation));
    case 10: return codes(table_of(justification));
    case 12: return codes(table_of(site));
    case 13: case 20: return codes(table_of(units));
    case 14: case 21: return codes(table_of(fraction));
    case 15: return codes(table_of(angular));
    case 16: return codes(table_of(point));
    case 19: return codes(table_of(dual));
    case 28: return codes(table_of(width));
    case 29: case 37: return codes(table_of(arrowhead));
    case 30: return codes(table_of(entity_site));
    case 32: return codes(table_of(arrows));
    case 33: return codes(table_of(display));
    case 38: case 39: return codes(table_of(yes_no));
    case 40: return codes(table_of(top));
    default: break;
  }
  // The line groups (colour, font, density from 41 to 58) and the text
  // groups (colour, font, density from 78 to 89).
  if (entry >= 41 && entry <= 58) {
    const int k = (entry - 41) % 3;
    return k == 0 ? Value_names{Kind::colour, {}} : k == 1 ? codes(table_of(line_font)) : codes(table_of(width));
  }
  if (entry >= 78 && entry <= 89) {
    const int k = (entry - 78) % 3;
    if (k == 0) return {Kind::colour, {}};
    if (k == 2) return codes(table_of(width));
  }
  return {Kind::none, {}};
}

}  // namespace

const char* drafting_mpi_name(int entry) {
  return entry >= 0 && entry < DRAFTING_MPI_LISTED ? mpi_names[entry] : nullptr;
}
const char* drafting_mpr_name(int entry) {
  return entry >= 0 && entry < DRAFTING_MPR_LISTED ? mpr_names[entry] : nullptr;
}

int count_appended_texts(const DIMENSION2* dim) {
  int n = 0;
  for (int i = 0; dim && i < dim->ntext; ++i) {
    const int t = dim->text[i] ? dim->text[i]->text_type : -1;
    if ((t >= 4 && t <= 7) || t == 9 || t == 10) ++n;
  }
  return n;
}

int count_graphic_frames(const DIMENSION2* dim) {
  int n = 0;
  for (int i = 0; dim && i < dim->ntext; ++i) {
    const Gco_char_block2* text = dim->text[i];
    if (!text) continue;
    if (text->frame && text->frame->type == -1) ++n;
    for (int s = 0; s < text->nstxt; ++s)
      if (text->stxt[s] && text->stxt[s]->frame && text->stxt[s]->frame->type == -1) ++n;
  }
  return n;
}

int apply_radius_to_centre_pref(tag_t tag, int value) {
  Prefs p;
  if (ask(tag, p) != 0) return -1;
  if (tag == NULL_TAG) {
    if (nx_write_debug() && put(tag, p) != 0) return -1;
    return p.mpi[kRadiusToArcCentre];
  }
  if ((value == 1 || value == 2) && p.mpi[kRadiusToArcCentre] != value) {
    p.mpi[kRadiusToArcCentre] = value;
    if (put(tag, p) != 0) return -1;
    if (ask(tag, p) != 0) return -1;
  }
  return p.mpi[kRadiusToArcCentre];
}

int ask_text_angle_pref(tag_t tag, double* angle) {
  Prefs p;
  if (ask(tag, p) != 0) return -1;
  *angle = p.mpr[kTextAngle];
  if (nx_write_debug()) {
    if (tag == NULL_TAG) log_debug("<DIM_INFO> - Text angle setting before dim create = %f\n", *angle);
    else log_debug("<DIM_INFO> - Text angle setting of created dim = %f\n", *angle);
  }
  return 0;
}

int regenerate_dim_preferences(tag_t tag) {
  Prefs p;
  if (ask(tag, p) != 0) return -1;
  if (put(tag, p) != 0) {
    log_error("Error in regenerating drafting parameters for dimension %d\n", static_cast<int>(tag));
    run_error_flag = 1;
    return -1;
  }
  return 0;
}

int reapply_label_preferences(tag_t tag) {
  Prefs p;
  if (ask(tag, p) != 0) return -1;
  if (nx_write_debug()) log_debug("<DIM_INFO> - Leader line from L/R = %d\n", p.mpi[1]);
  return put(tag, p) == 0 ? 0 : -1;
}

int toggle_extension_line_display(tag_t tag) {
  Prefs p;
  if (ask(tag, p) != 0) return -1;
  if (tag == NULL_TAG) return 0;
  const int shown = p.mpi[kExtensionLineDisplay];
  if (nx_write_debug()) log_debug("<DIM_INFO> - Extension line display = %d\n", shown);
  if (shown < kNoExtensionLines) {
    p.mpi[kExtensionLineDisplay] = kNoExtensionLines;
    if (put(tag, p) != 0) return -1;
    p.mpi[kExtensionLineDisplay] = shown;
    if (put(tag, p) != 0) return -1;
  }
  return 0;
}

int print_drafting_parameters(int dim_id, tag_t tag, int to_screen) {
  Prefs p;
  if (ask(tag, p) != 0) {
    log_error("Error in getting default drafting parameters for dimension %d\n", dim_id);
    run_error_flag = 1;
    return -1;
  }
  // Each line (names from the palette being data) on the screen or the
  // info channel.
  std::string line;
  const auto emit = [&line, to_screen] {
    if (to_screen == 1) log_screen("%s\n", line.c_str());
    else log_info("%s\n", line.c_str());
  };
  char buffer[160];
  for (int i = 0; i < DRAFTING_MPI_LISTED; ++i) {
    std::snprintf(buffer, sizeof buffer, "MPI[%2d] %-40s = %3d", i + 1, mpi_names[i], p.mpi[i]);
    line = buffer;
    const Value_names names = value_names_of(i);
    if (names.kind == Kind::colour) {
      char* name = nullptr;
      double rgb[3] = {};
      const bool known = UF_DISP_ask_color(p.mpi[i], UF_DISP_rgb_model, &name, rgb) == 0 && name;
      line += " - ";
      line += known ? name : "Invalid Colour";
      UF_free(name);
    } else if (names.kind == Kind::codes) {
      const char* label = nullptr;
      for (int r = 0; r < names.table.count; ++r)
        if (names.table.rows[r].code == p.mpi[i]) label = names.table.rows[r].name;
      line += label ? std::string(" - ") + label : std::string(" - Error - value out of range");
    }
    emit();
  }
  for (int i = 0; i < DRAFTING_MPR_LISTED; ++i) {
    std::snprintf(buffer, sizeof buffer, "MPR[%2d] %-40s = %g", i + 1, mpr_names[i], p.mpr[i]);
    line = buffer;
    emit();
  }
  return 0;
}

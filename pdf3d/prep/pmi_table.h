#pragma once
// The inspection table of the model's PMI: one HTML table with a row per
// named DIMENSION2 (name, kind, nominal value, tolerance and four
// reference texts), at most 14 rows, kept as lines in model.pmi_table for
// the document writer; and the texts of one PMI that the table and the
// PMI writer use.

#include <string>
#include <vector>

#include "pdf3d/prep/gco_model.h"

// The table into model.pmi_table: the number of rows written.
int extract_pmi_info_table(GcoModel& model);
// "Linear", "Diameter" ... by dim_type, "Unknown !" for another.
const char* pmi_type_name(const GcoModel& model, int id);
// "%g" of the first nominal value, or "-".
std::string pmi_value_text(const GcoModel& model, int id);
// "L +U", "L", "+U" of the first tolerances (the dual ones without them),
// or "-".
std::string pmi_tolerance_text(const GcoModel& model, int id);
// Sub-text k of each UTF-8 text as HTML numeric references, the texts
// joined by " \n"; "-" when empty.
std::string pmi_reference_text(const GcoModel& model, int id, int k);
// The text runs of a semantic (not stroked) dimension for the PMI writer:
// per run its text, font, style flags (1 plain, 5 slanted, 2 added for a
// density of 2), colour, line spacing, height and width.  A sub-text on a
// later line than the one counted is preceded by a blank separator run.
struct Semantic_text_runs {
  std::vector<std::string> texts, fonts;
  std::vector<short> flags, colours;
  std::vector<float> spacings, heights, widths;
};
void get_semantic_dim2_text(const GcoModel& model, int id, Semantic_text_runs& runs);
// The integer at the start of the SEMANTIC_PMI attribute's values, or -1.
int get_semantic_pmi_value(const GcoModel& model, int id);

#pragma once
// The PMI builders sample of the NX readers' tests, kept as
// tests/data/nxopen/pmi/builders.prt: one object per PMI builder kind on
// the faces of a cylinder (side, top, bottom).  Smart PMI objects of the
// seventeen attribute kinds, named as in nx_pmi_builder_rows (each with
// its texts, values and builder values), a label "BUILDER_LABEL", a
// feature control frame's symbol "BUILDER_FCF" (against datum A), datum
// A's symbol "BUILDER_DATUM", the symbol "BUILDER_TARGET" of a
// rectangular target of datum B, a custom symbol "BUILDER_CUSTOM" (a
// user-defined symbol of three strokes: two joined, one apart) and a line
// weld's label "BUILDER_WELD".  Every object has the lettering colour (1.0, 0.5,
// 0.0), text size 3.5, tolerance precision 3 and ID symbol size 6; its
// leaders are those of its row.
#include <string>
#include <vector>

// What one object of the sample is and answers.
struct Nx_pmi_builder_row {
  const char* name;
  int type;  // the product attribute type (UF_PD_...), -1 for a drafting object
  std::vector<std::string> texts;
  int arrowhead;   // its first leader's
  int terminator;
  double stub_size;
  int stub_side;
  int jogs;        // jog count of its first leader, at (1, 2, 3), (4, 5, 6), ...
};
const std::vector<Nx_pmi_builder_row>& nx_pmi_builder_rows();

// The first leader of every object points at the cylinder's side, its
// arrow at (5, 0, 10 + row index); the last row's object has a second
// leader, arrowhead 21, pointing at nothing, arrow at (0, 0, 0).
constexpr int nx_pmi_builder_second_arrowhead = 21;

// Values of kinds.
constexpr int nx_pmi_builder_integer = 42;
constexpr double nx_pmi_builder_number = 12.5;
constexpr const char* nx_pmi_builder_string = "ANODISED";
constexpr const char* nx_pmi_builder_url = "https://example.com/spec";
// The surface finish: standard, finish, E text, tolerance type,
// tolerances.
constexpr int nx_pmi_builder_sf_standard = 1, nx_pmi_builder_sf_finish = 3, nx_pmi_builder_sf_tolerance_type = 2;
constexpr const char* nx_pmi_builder_sf_e = "3.2";
constexpr double nx_pmi_builder_sf_tolerance = 0.1, nx_pmi_builder_sf_lower = -0.05;
// The coordinate note: decimal places 0, X and I toggled on, prefix "X="
// for X, tracking point (1, 2, 3).
constexpr const char* nx_pmi_builder_cn_prefix_x = "X=";

// The custom symbol's anchor and its length and height; the weld label's
// origin.
constexpr double nx_pmi_builder_custom_anchor[3] = {40, 40, 0};
constexpr double nx_pmi_builder_custom_size[2] = {10, 5};
constexpr double nx_pmi_builder_weld_origin[3] = {-30, 30, 0};

// Builds builders.prt in the folder (which must exist) and saves it: 0, or
// the first failing status.  The part is closed afterwards.
int nx_make_pmi_builders_sample(const std::string& folder);

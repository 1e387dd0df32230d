#pragma once
// The values the PMI builders answer (nx_pmi_builder_values.cpp).  Not
// for callers.

#include <string>
#include <vector>

#include "platform/nxopen/api/uf_pmi_builders.h"
#include "platform/nxopen/core/nx_state.h"

struct Nx_pmi_leader {
  int object = 0;  // store tag, 0 for none
  double point[3] = {0, 0, 0};
  double stub_size = 0;
  int stub_side = 0, arrowhead = 0, terminator = 0;
  std::vector<double> jogs;  // 3 per jog
};

struct Nx_pmi_builder_values {
  double text_color[3] = {0, 0, 0};
  double text_size = 3.5;
  int tolerance_precision = 2;
  double id_symbol_size = 5;
  std::vector<Nx_pmi_leader> leaders;
  int sf_standard = 0, sf_finish = 0, sf_tolerance_type = 0;
  double sf_tolerance = 0, sf_lower_tolerance = 0;
  std::string sf_e;
  int cn_decimal_place = 2;
  bool cn_toggles[UF_PMI_COORD_COUNT] = {true, true, true, false, false, false, false, false};
  std::string cn_prefixes[UF_PMI_COORD_COUNT], cn_suffixes[UF_PMI_COORD_COUNT];
  double cn_tracking_point[3] = {0, 0, 0};
  bool dt_draw_x = false;
};

// The values of an object of the part (its record, else the defaults with
// a smart PMI object's own leaders).
Nx_pmi_builder_values nx_pmi_builder_values_of(const Nx_part& part, int local);
// The values checked: 0 or UF_ERR_BAD_VALUE.
int nx_check_pmi_builder_values(const Nx_pmi_builder_values& values);
// The object's record made or replaced with the values: 0 or the status.
int nx_put_pmi_builder_values(Nx_part& part, int local, const Nx_pmi_builder_values& values);
// Whether the kind takes builder values.
bool nx_pmi_builder_kind(int kind);

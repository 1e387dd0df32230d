#pragma once
// The translator programs as the command line sees them.  Programs built for
// several NX or Parasolid versions share one kind: they accept the same
// keywords, print the same option table and read the same mask file.

#include <string_view>

enum class Translator_program {
  catia4_to_nx,      // cvfil_re100, cvfil_ze90
  catia4_to_gco,     // cvfil_gcv
  gco_to_nx,         // gcv_re100, gcv_ze90, gcv_di85
  gco_to_parasolid,  // gcoxt27, gcoxt26, gcoxt24
  gco_to_jt,         // gcv_jt80
  nx_to_catia4,      // re100_cvdat, ze90_cvdat, di85_cvdat
  gco_to_catia4,     // gcv_cvdat
  nx_to_gco,         // re100_gcv, ze90_gcv, di85_gcv
  catia5_to_nx,      // cv5_re100, cv5_ze90, cv5_di85
  catia5_to_gco,     // cv5_gcv
  nx_to_catia5,      // re100_cv5, ze90_cv5, di85_cv5
  gco_to_catia5,     // gcv_cv5
  gco_to_3dpdf,      // gcv_3dpdf
};
constexpr int PROGRAM_COUNT = 13;

// One bit per program, for tables that hold rows of several programs.
constexpr unsigned program_bit(Translator_program p) { return 1u << static_cast<int>(p); }

// The program kind of a deliverable, from its name with or without a
// directory and an extension ("/opt/vx/bin/cvfil_re100" is catia4_to_nx).
// Returns false for a name that is no translator of the suite.
bool program_of_deliverable(std::string_view name, Translator_program& program);

// The name of the first deliverable of a kind ("cvfil_re100" ...).
const char* program_deliverable(Translator_program program);

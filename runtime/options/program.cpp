// The deliverables of the suite and the program kind each one is.
#include "runtime/options/program.h"

namespace {
struct Deliverable {
  const char* name;
  Program program;
};

// The first row of each kind names it in program_deliverable.
constexpr Deliverable deliverables[] = {
    {"cvfil_re100", Program::catia4_to_nx},    {"cvfil_ze90", Program::catia4_to_nx},
    {"cvfil_gcv", Program::catia4_to_gco},     {"gcv_re100", Program::gco_to_nx},
    {"gcv_ze90", Program::gco_to_nx},          {"gcv_di85", Program::gco_to_nx},
    {"gcoxt27", Program::gco_to_parasolid},    {"gcoxt26", Program::gco_to_parasolid},
    {"gcoxt24", Program::gco_to_parasolid},    {"gcv_jt80", Program::gco_to_jt},
    {"re100_cvdat", Program::nx_to_catia4},    {"ze90_cvdat", Program::nx_to_catia4},
    {"di85_cvdat", Program::nx_to_catia4},     {"gcv_cvdat", Program::gco_to_catia4},
    {"re100_gcv", Program::nx_to_gco},         {"ze90_gcv", Program::nx_to_gco},
    {"di85_gcv", Program::nx_to_gco},          {"cv5_re100", Program::catia5_to_nx},
    {"cv5_ze90", Program::catia5_to_nx},       {"cv5_di85", Program::catia5_to_nx},
    {"cv5_gcv", Program::catia5_to_gco},       {"re100_cv5", Program::nx_to_catia5},
    {"ze90_cv5", Program::nx_to_catia5},       {"di85_cv5", Program::nx_to_catia5},
    {"gcv_cv5", Program::gco_to_catia5},
};
}  // namespace

bool program_of_deliverable(std::string_view name, Program& program) {
  if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  if (auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  for (const Deliverable& d : deliverables) {
    if (name == d.name) {
      program = d.program;
      return true;
    }
  }
  return false;
}

const char* program_deliverable(Program program) {
  for (const Deliverable& d : deliverables)
    if (d.program == program) return d.name;
  return "";
}

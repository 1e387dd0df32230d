// The deliverables of the suite and the program kind each one is.
#include "runtime/options/program.h"

namespace {
struct Deliverable {
  const char* name;
  Translator_program program;
};

// The first row of each kind names it in program_deliverable.
constexpr Deliverable deliverables[] = {
    {"cvfil_re100", Translator_program::catia4_to_nx},
    {"cvfil_ze90", Translator_program::catia4_to_nx},
    {"cvfil_gcv", Translator_program::catia4_to_gco},
    {"gcv_re100", Translator_program::gco_to_nx},
    {"gcv_ze90", Translator_program::gco_to_nx},
    {"gcv_di85", Translator_program::gco_to_nx},
    {"gcoxt27", Translator_program::gco_to_parasolid},
    {"gcoxt26", Translator_program::gco_to_parasolid},
    {"gcoxt24", Translator_program::gco_to_parasolid},
    {"gcv_jt80", Translator_program::gco_to_jt},
    {"re100_cvdat", Translator_program::nx_to_catia4},
    {"ze90_cvdat", Translator_program::nx_to_catia4},
    {"di85_cvdat", Translator_program::nx_to_catia4},
    {"gcv_cvdat", Translator_program::gco_to_catia4},
    {"re100_gcv", Translator_program::nx_to_gco},
    {"ze90_gcv", Translator_program::nx_to_gco},
    {"di85_gcv", Translator_program::nx_to_gco},
    {"cv5_re100", Translator_program::catia5_to_nx},
    {"cv5_ze90", Translator_program::catia5_to_nx},
    {"cv5_di85", Translator_program::catia5_to_nx},
    {"cv5_gcv", Translator_program::catia5_to_gco},
    {"re100_cv5", Translator_program::nx_to_catia5},
    {"ze90_cv5", Translator_program::nx_to_catia5},
    {"di85_cv5", Translator_program::nx_to_catia5},
    {"gcv_cv5", Translator_program::gco_to_catia5},
    {"gcv_3dpdf", Translator_program::gco_to_3dpdf},
};
}  // namespace

bool program_of_deliverable(std::string_view name, Translator_program& program) {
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

const char* program_deliverable(Translator_program program) {
  for (const Deliverable& d : deliverables)
    if (d.program == program) return d.name;
  return "";
}

/*
 * Keeps the surface check's tolerance and file in two file-local variables, handed out by
 * reference so callers assign them directly.
 */
#include "catia4/reader/brep/brep_state.h"

namespace {
double g_facet_tol = -1;
std::FILE* g_check_file = nullptr;
}  // namespace

double& catia4_facet_tol() { return g_facet_tol; }
std::FILE*& catia4_check_file() { return g_check_file; }

void reset_brep_read_state() {
  g_facet_tol = -1;
  if (g_check_file) std::fclose(g_check_file);
  g_check_file = nullptr;
}

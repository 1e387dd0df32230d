#include "catia4/reader/brep/brep_state.h"

namespace {
int g_item_start = 0;
double g_facet_tol = -1;
std::FILE* g_check_file = nullptr;
}  // namespace

int& catia4_item_start() { return g_item_start; }
double& catia4_facet_tol() { return g_facet_tol; }
std::FILE*& catia4_check_file() { return g_check_file; }

void reset_brep_read_state() {
  g_item_start = 0;
  g_facet_tol = -1;
  if (g_check_file) std::fclose(g_check_file);
  g_check_file = nullptr;
}

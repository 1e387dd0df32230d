/*
 * Zeroes the three outputs and reports -1, which makes read_close_primitive stop.
 */
#include "catia4/reader/solids/split_surface_lookup_pending.h"

void read_split_surface_node(int model, int solid, int node, int& element, int& nu, int& nv, int& error) {
  (void)model;
  (void)solid;
  (void)node;
  element = nu = nv = 0;
  error = -1;
}

/*
 * Resolves an import node of a solid's history to a volume element, makes room in the block and
 * has the volume read into it as a primitive.
 */
#include "catia4/decode/solids/import_primitive.h"

#include "catia4/decode/solids/local_solids.h"
#include "catia4/decode/solids/volume_primitives.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/reader_state.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

void import_volume_node(int model, int node, int& volume, int& error) {
  (void)model;
  volume = 0;
  error = -1;
  int other = 0, step = 0, kind = 0;
  const int local = find_local_solid(node, other, step, kind);
  if (local <= 0) return;
  // Ids count from 1 in steps of 8 bytes: local solid 3 is read at byte 16.
  const int entry = read_data_pointer(8 * (local - 1));
  if (entry < 0) return;
  const int pointed = read_index_record_pointer(entry, 3);
  if (pointed <= 0) return;
  const int data = read_index_pointer_full(pointed);
  if (data < 0) return;
  // The same step backwards: byte 16 gives 16 / 8 + 1 = 3.
  volume = data / 8 + 1;
  error = 0;
}

void read_import_primitive(int model, int solid, int node, const double trasfc[12], const double traspa[12],
                           int transform_flag, std::vector<int>& gco_ids, GCO_block_struct& block, int& ngco,
                           int& node_gco_id, int& error) {
  int volume = 0;
  import_volume_node(model, node, volume, error);
  if (error != 0) return;
  const int more = get_element_word_limit();
  if (debug_at(21)) log_debug("<FEAT>: increasing gco_block by %d for primitive - solid %d\n", more, solid);
  if (more > 0 && !reserve_gco_slots(&block, ngco, more)) {
    error = 1998;
    return;
  }
  create_volume_primitive(model, solid, volume, trasfc, traspa, transform_flag, gco_ids, block, ngco, error);
  // ngco has moved past what was made, so the slot before it is the PRIMSOL; on failure the id
  // keeps its old value.
  if (error == 0) node_gco_id = ngco - 1;
}

void set_invalid_id(int a, int b, int& value) {
  (void)a;
  (void)b;
  value = -1;
}

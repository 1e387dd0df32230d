/*
 * Reads a ditto node of a solid history and settles which slot stands for it. read_macro_primitive
 * notes where the new slots begin, lets the reader's ditto callback fill them, then either takes
 * the last slot made or, with exploded dittos, hands the new range to unite_macro_solids. That
 * function chains the range's CSG solids into one CSGSOL in a further slot. All results travel
 * through block, with ngco as the next free slot.
 */
#include "catia4/decode/solids/macro_primitive.h"

#include "catia4/decode/workspace_reads.h"
#include "gco/model/entity_header.h"
#include "gco/records/analytic_solids.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

int unite_macro_solids(GCO_block_struct& block, int first, int& ngco) {
  std::vector<int> solids;
  for (int s = first; s < ngco; ++s) {
    const HEntity_definition& slot = block.gco_data[s];
    if (slot.header && slot.he_id > 0 && slot.header->entity_type == GCO_CSGSOL) solids.push_back(s);
  }
  if (block.num_ents < ngco) block.num_ents = ngco;
  if (solids.empty()) return -1;
  for (int s : solids) block.gco_data[s].header->usage = 'g';
  if (solids.size() == 1) return solids[0];
  // Step 0 unites the first two solids, each later step the result so far
  // with the next solid.
  const int k = static_cast<int>(solids.size());
  // Each step is three ints: the operation, then two operands. A positive operand is a slot and -t
  // is the result of step t - 1, so solids in slots 5, 7 and 9 give {1, 5, 7} and {1, -1, 9}.
  std::vector<int> ops(static_cast<size_t>(3 * (k - 1)));
  std::vector<int> status(static_cast<size_t>(k - 1), 1);
  for (int t = 0; t < k - 1; ++t) {
    ops[static_cast<size_t>(3 * t)] = 1;
    ops[static_cast<size_t>(3 * t + 1)] = t == 0 ? solids[0] : -t;
    ops[static_cast<size_t>(3 * t + 2)] = solids[static_cast<size_t>(t + 1)];
  }
  while (ngco >= block.n_alloc)
    if (increase_gco_block(&block, 1) != 0) {
      log_error("Error in memory allocation for macro read - insufficient memory\n");
      return -1;
    }
  CSGSOL* csol = create_csol(2800, k - 1, reinterpret_cast<const int(*)[3]>(ops.data()), status.data());
  ENTITY_HEADER* header = create_entity_header(600, GCO_CSGSOL, block.gco_data[solids[0]].header->layer_number,
                                               'm', 'y', 'y', 'g');
  // One of the two creations may have succeeded alone, so both releases run. ngco has not moved
  // yet, so no half-filled slot is counted.
  if (csol == nullptr || header == nullptr) {
    free_csol(&csol);
    free_entity_header(&header);
    log_error("Error in memory allocation for macro read - insufficient memory\n");
    return -1;
  }
  HEntity_definition& slot = block.gco_data[ngco];
  slot.header = header;
  slot.entity = csol;
  slot.he_id = block.gco_data[solids[0]].he_id;
  slot.tg_id = 0;
  const int id = ngco++;
  block.num_ents = ngco;
  return id;
}

void read_macro_primitive(int model, int node, int solid, int workspace, std::vector<int>& gco_ids,
                          GCO_block_struct& block, int& ngco, int& node_gco_id, int& error) {
  (void)solid;
  const bool debug = run_settings.debug_level == 21;
  if (debug) log_debug("<FEAT> : macro start \n");
  const Workspace_reader& reader = workspace_reader();
  if (reader.read_space_ditto == nullptr || reader.dittos_exploded == nullptr) {
    log_error("Error: macro catia id %d read outside a model read\n", node);
    error = -1;
    return;
  }
  // Must be taken before the ditto read advances ngco; the range first .. ngco - 1 is what gets
  // united.
  const int first = ngco;
  const int r = reader.read_space_ditto(model, node, workspace, gco_ids, block, ngco);
  error = 0;
  if (r != 0) {
    // The ditto read's failure is the node's; a ditto that made nothing
    // gives the node no entity.
    error = r == 1 ? -1 : r;
  } else if (reader.dittos_exploded()) {
    const int id = unite_macro_solids(block, first, ngco);
    if (id < 0) {
      log_error("Error: macro catia id %d brings no csg solid\n", node);
      error = -1;
    } else {
      node_gco_id = id;
    }
  } else {
    // Unexploded, the node is the last slot the read filled.
    node_gco_id = ngco - 1;
  }
  if (debug) log_debug("<FEAT> : macro complete \n");
}

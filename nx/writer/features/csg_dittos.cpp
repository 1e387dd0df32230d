/*
 * Rewrites transform operations inside CSG solids so that each one acts on a ditto. The operand of
 * the transform, either an entity or a whole subtree of operations, goes into a new CSG solid, a
 * detail holds that solid, a ditto places the detail, and the transform then refers to the ditto.
 * Operands are coded by sign: a positive value is an entity id, while a negative value -k means
 * operation k - 1 of the same solid. Moving a subtree therefore means renumbering the references
 * in both solids.
 */
#include "nx/writer/features/csg_dittos.h"

#include <climits>

#include "gco/model/entity_header.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/utilities.h"

void mark_csg_subtree(const CSGSOL& csg, int operation, std::vector<int>& marks) {
  // The mark doubles as a visited flag, so an operation reached by two routes is walked once. The
  // vector must have an entry for each operation.
  if (operation < 0 || operation >= csg.noper || marks[static_cast<std::size_t>(operation)]) return;
  marks[static_cast<std::size_t>(operation)] = 1;
  for (int k = 1; k <= 2; ++k) {
    const int operand = csg.oper[operation][k];
    // An operation refers only to those before it.
    if (operand < 0 && operand != INT_MIN && -operand - 1 < operation) mark_csg_subtree(csg, -operand - 1, marks);
  }
}

namespace {

constexpr int transform_code = 30;

// Appends a slot of the type with the record: its id, or -1.
int append_slot(GCO_block_struct& block, int type, int layer, void* record) {
  // There is no room check here; csg_transforms_to_dittos makes sure of free slots beforehand.
  const int id = block.num_ents;
  HEntity_definition& s = block.gco_data[id];
  s = HEntity_definition{0, -1, create_entity_header(600, type, layer, 'm', 'y', 'y', 'g'), nullptr, nullptr, record};
  ++block.num_ents;
  return id;
}

}  // namespace

int csg_transforms_to_dittos(GCO_block_struct& block) {
  const bool diags = run_settings.nx_writer.feat_diags != 0;
  if (diags) {
    log_debug("<FEAT> : Begin CSG search for transforms\n");
    log_time_stamp();
  }
  // Fixed before the loop so that appended solids are not scanned: a transform moved into one
  // already has its ditto and would be wrapped again.
  const int scanned = block.num_ents;
  for (int id = 0; id < scanned; ++id) {
    HEntity_definition* slot = &block.gco_data[id];
    if (slot->he_id < 0 || !slot->header || slot->header->entity_type != GCO_CSGSOL || !slot->entity) continue;
    if (diags) {
      log_debug("<FEAT> : CSG found - checking for transforms\n");
      print_csol(&block, id);
    }
    bool changed = false;
    for (int t = 0; t < static_cast<CSGSOL*>(block.gco_data[id].entity)->noper; ++t) {
      CSGSOL* csg = static_cast<CSGSOL*>(block.gco_data[id].entity);
      if (csg->oper[t][0] != transform_code || csg->oper[t][2] <= 0) continue;
      if (diags) log_debug("<FEAT> : Transform found - change to ditto\n");
      // Each transform takes three slots. If the block cannot grow, transforms already changed
      // stay changed.
      if (block.n_alloc < block.num_ents + 100) {
        const int grown = increase_gco_block(&block, 500);
        if (grown != 0) {
          log_error("ERROR : unable to extend storage - no memory\n");
          return grown;
        }
        csg = static_cast<CSGSOL*>(block.gco_data[id].entity);
      }
      const int operand = csg->oper[t][1];
      std::vector<std::array<int, 3>> made;
      std::vector<int> made_status;
      if (operand > 0) {
        made.push_back({0, operand, 0});
        made_status.push_back(1);
      } else if (operand < 0 && operand != INT_MIN) {
        std::vector<int> marks(static_cast<std::size_t>(csg->noper), 0);
        mark_csg_subtree(*csg, -operand - 1, marks);
        // The transform itself stays in the old solid.
        marks[static_cast<std::size_t>(t)] = 0;
        std::vector<int> number(static_cast<std::size_t>(csg->noper), 0);
        int in_new = 0, in_old = 0;
        // Numbers start at 1 within the list an operation ends up in. With operations 0 and 1
        // moved and 2 and 3 kept, they are 1, 2, 1, 2.
        for (int j = 0; j < csg->noper; ++j) number[static_cast<std::size_t>(j)] = marks[static_cast<std::size_t>(j)] ? ++in_new : ++in_old;
        auto renumber = [&](int value) {
          return value < 0 && -value - 1 < csg->noper ? -number[static_cast<std::size_t>(-value - 1)] : value;
        };
        int kept = 0;
        int new_t = t;
        for (int j = 0; j < csg->noper; ++j) {
          std::array<int, 3> op = {csg->oper[j][0], renumber(csg->oper[j][1]), renumber(csg->oper[j][2])};
          if (marks[static_cast<std::size_t>(j)]) {
            made.push_back(op);
            continue;
          }
          if (j == t) new_t = kept;
          // Compacting in place works because kept never exceeds j, so no unread operation is
          // overwritten.
          for (int k = 0; k < 3; ++k) csg->oper[kept][k] = op[static_cast<std::size_t>(k)];
          csg->oper_status[kept] = csg->oper_status[j];
          ++kept;
        }
        for (int k = 0; k < in_new; ++k) made_status.push_back(number[static_cast<std::size_t>(k)]);
        csg->noper = kept;
        // The transform may have moved down, from 3 to 1 in the example, and the loop must go on
        // from its new place to miss nothing.
        t = new_t;
      } else {
        continue;
      }
      const int n = block.num_ents;
      CSGSOL* solid = create_csol(2800, static_cast<int>(made.size()), reinterpret_cast<const int(*)[3]>(made.data()),
                                  made_status.data());
      append_slot(block, GCO_CSGSOL, 1, solid);
      const int member = n;
      append_slot(block, GCO_DETAIL, 0, create_detail(2700, 1, &member));
      // The ditto adds no movement; the transform keeps its own reference in the third value.
      const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
      append_slot(block, GCO_DITTO, 0, create_ditto(2710, n + 1, 1.0, identity));
      csg = static_cast<CSGSOL*>(block.gco_data[id].entity);
      csg->oper[t][1] = n + 2;
      changed = true;
      if (diags) {
        log_debug("<FEAT> : Transform changed - ditto %d detail %d new CSG %d \n", n + 2, n + 1, n);
        print_csol(&block, n);
      }
    }
    if (changed && diags) {
      log_debug("<FEAT> : After CSG change to ditto\n");
      print_csol(&block, id);
    }
  }
  if (diags) {
    log_debug("<FEAT> : After CSG search for transforms\n");
    log_time_stamp();
  }
  return 0;
}

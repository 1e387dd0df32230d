/*
 * Turns a solid's operation history into block entities, either as one CSGSOL over its primitives
 * or as a tree of DETAIL and DITTO entities. A step is an operation and two operands: a positive
 * operand is a node, 0 is none, and -(k + 1) is the result of step k counted from 0.
 * read_csg_history replaces the nodes by block slots, stores the steps and then lets
 * merge_nested_csg splice in operands that are CSGSOLs themselves. The feature nodes, the solid
 * tree and the current history step are shared state outside the functions, so they have to be
 * released or reset before the next solid.
 */
#include "catia4/decode/solids/csg_history.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>

#include "catia4/decode/element_decode.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/solids/csg_primitive.h"
#include "catia4/decode/solids/feature_nodes.h"
#include "catia4/decode/solids/feature_split.h"
#include "catia4/decode/solids/history_tree.h"
#include "catia4/decode/solids/isolated_solids.h"
#include "catia4/decode/solids/local_solids.h"
#include "catia4/decode/solids/primitive_nodes.h"
#include "catia4/file/element_record.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/reader_state.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/structure.h"
#include "runtime/core/feature_audit.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

// The body record of one solid in the feature audit file, when one is open:
// the time since `start`, the history length and the steps read, failed and
// unsupported.
struct Body_audit {
  // A start of 0 goes with a closed audit file, in which case write returns before using it.
  int solid;
  std::time_t start;
  void write(int steps, const std::vector<int>& status) const {
    if (!feature_audit_file_open()) return;
    int read = 0, failed = 0, unsupported = 0;
    for (int s : status) {
      if (s == 0) ++read;
      else if (s == -1) ++failed;
      else if (s == -2) ++unsupported;
    }
    const int seconds = static_cast<int>(std::difftime(std::time(nullptr), start));
    write_body_record(0, catia_model_path(), solid, seconds, steps, read, failed, unsupported, 0);
  }
};

using Step = std::array<int, 3>;

// The operations whose operands may be primitive nodes.
bool takes_primitives(int op) {
  // Code 0 is a step that only holds a primitive. The codes from 100 up are not accepted here, so
  // they must have been reduced first: 103 passes only after it has become 3.
  return (op >= 0 && op <= 6) || (op >= 11 && op <= 14) || op == 18 || op == 19 || op == 20 || op == 28 ||
         op == 30;
}

// Frees the entities of slots from..to-1 and forgets the elements that were
// mapped to them.
void discard_entities(GCO_block_struct& block, std::vector<int>& gco_ids, int from, int to) {
  // The range is half open and cut at the allocated size, so slots that were never filled may lie
  // in it. Resetting the slot keeps a later pass from freeing the same pointers again.
  for (int s = from; s < to && s < block.n_alloc; ++s) {
    HEntity_definition& slot = block.gco_data[s];
    if (slot.entity) free_entity_data(block.gco_data, s);
    if (slot.header) free_entity_header(&slot.header);
    if (slot.attributes) free_attributes(&slot.attributes);
    if (slot.relations) free_relations(&slot.relations);
    slot = HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr};
  }
  // Without this an element would still point to a slot that is now empty or is soon used for
  // something else.
  for (size_t i = 1; i < gco_ids.size(); ++i)
    if (gco_ids[i] >= from && gco_ids[i] < to) gco_ids[i] = -1;
}

// False for 0 and for negative ids, so an operand can be tested as it stands, whether it is empty,
// a reference to a step or a slot.
bool is_csgsol(const GCO_block_struct& block, int id) {
  return id > 0 && id < block.num_ents && block.gco_data[id].header != nullptr &&
         block.gco_data[id].header->entity_type == GCO_CSGSOL && block.gco_data[id].entity != nullptr;
}

// Reads the steps of a solid's history into `items`.  False when there is
// nothing more to do: a history that cannot be read (logged; with `report`
// also an entity error that fails the read), no history (the solid then read
// as an isolated solid when those are asked for), or isolated solids only.
bool read_history_items(int model, int solid, bool report, std::vector<int>& gco_ids, GCO_block_struct& block,
                        int& count, std::vector<Item_triple>& items, int* history_length = nullptr) {
  // The result is false in any case; `report` only decides whether the failure also counts against
  // the whole read.
  const auto unreadable = [&] {
    log_error("ERROR  : in reading solid history - catia id %d\n", solid);
    if (report) {
      log_catia_entity_error(model, solid, 17);
      set_read_error_flag();
    }
    return false;
  };
  int length = 0, error = 0;
  read_element_item_count(solid, length, error);
  if (debug_at(21)) log_debug("<FEAT> : csol %d  lhistory %d\n", solid, length);
  if (error != 0) return unreadable();
  // Set before the isolated-solid mask can end the call, so the audit gets the true length even
  // when the steps are not read.
  if (history_length) *history_length = length > 0 ? length : 0;
  if (length <= 0) {
    if (entity_masks.classes[MASK_ISOL] != 0) {
      // The block's own count is brought in line before the call and again after it, because the
      // isolated reader advances `count`.
      block.num_ents = count;
      if (RD_isol_CATIA(model, solid, block, gco_ids, count) != 0) set_read_error_flag();
      block.num_ents = count;
    }
    return false;
  }
  // With this mask value a solid that has a history is passed over, while one without a history
  // was already read above.
  if (entity_masks.classes[MASK_ISOL] == 2) return false;
  items.assign(static_cast<size_t>(length), Item_triple{});
  const int elements[2] = {solid, 0};
  read_element_item_list(elements, length, items.data(), error);
  // Steps read with an error cannot be trusted: the solid is reported like
  // an unreadable history.
  if (error != 0) return unreadable();
  return true;
}

}  // namespace

const char* csg_operation_name(int code) {
  // 104 and 108 both become 4, and 105 and 109 both become 5. 107 is not reduced, and 100 becomes
  // 0, which has no name, so both end as Unknown.
  if (code >= 100 && code <= 106) code -= 100;
  else if (code == 108) code = 4;
  else if (code == 109) code = 5;
  switch (code) {
    case 1: return "Union";
    case 2: return "Intersect";
    case 3: return "Subtract";
    case 4: return "Split+ve";
    case 5: return "Split-ve";
    case 6: return "Assembly";
    case 11: return "Fillet";
    case 12: return "Draft";
    case 13: return "Chamfer";
    case 14: return "Shell";
    case 18: return "Sew+ve";
    case 19: return "Sew-ve";
    case 20: return "Until";
    case 21: case 22: return "";
    case 28: return "Thick";
    case 30: return "Transform";
    case 32: return "Limit trim";
    default: return "Unknown";
  }
}

int merge_nested_csg(int gco_id, GCO_block_struct& block) {
  if (!is_csgsol(block, gco_id)) return 0;
  CSGSOL* solid = static_cast<CSGSOL*>(block.gco_data[gco_id].entity);
  // All work is done on copies and the stored record is replaced only at the end, so any failure
  // on the way leaves the history as it was.
  std::vector<Step> ops;
  std::vector<int> flags;
  std::vector<int> merged;
  try {
    for (int i = 0; i < solid->noper; ++i) {
      ops.push_back(Step{solid->oper[i][0], solid->oper[i][1], solid->oper[i][2]});
      flags.push_back(solid->oper_status ? solid->oper_status[i] : 0);
    }
    std::set<int> seen{gco_id};
    for (size_t k = 0; k < ops.size(); ++k) {
      // Operands are expanded only in the boolean steps; a CSGSOL under a fillet or a shell, for
      // example, stays a reference.
      if (ops[k][0] < 1 || ops[k][0] > 6) continue;
      for (int which = 1; which <= 2; ++which) {
        const int operand = ops[k][static_cast<size_t>(which)];
        if (!is_csgsol(block, operand)) continue;
        // A history that reaches itself again would splice without end.
        if (!seen.insert(operand).second) {
          log_error("Error: csg solid %d is nested in itself - not merged\n", operand);
          for (int id : merged) block.gco_data[id].header->usage = 'n';
          return -1;
        }
        const CSGSOL* nested = static_cast<const CSGSOL*>(block.gco_data[operand].entity);
        // A history that just holds one primitive needs no new step: its operand takes the place
        // of the CSGSOL and no reference moves.
        if (nested->noper == 1 && nested->oper[0][0] == 0) {
          ops[k][static_cast<size_t>(which)] = nested->oper[0][1];
        } else {
          const int c = nested->noper;
          // Example with k = 0: the steps (1, 5, 6) and (3, -1, 9), where slot 6 holds (1, 7, 8)
          // and (2, -1, 10), become (1, 7, 8), (2, -1, 10), (1, 5, -2) and (3, -3, 9). The number
          // of steps grows by c = 2.
          const int kk = static_cast<int>(k);
          std::vector<Step> next(ops.begin(), ops.begin() + kk);
          std::vector<int> next_flags(flags.begin(), flags.begin() + kk);
          for (int i = 0; i < c; ++i) {
            Step s{nested->oper[i][0], nested->oper[i][1], nested->oper[i][2]};
            // The nested history counts from its own first step, which now stands at position kk,
            // so its references move by kk. Slots and zeros keep their value.
            for (int j = 1; j <= 2; ++j)
              if (s[static_cast<size_t>(j)] < 0) s[static_cast<size_t>(j)] -= kk;
            next.push_back(s);
            next_flags.push_back(nested->oper_status ? nested->oper_status[i] : 0);
          }
          for (size_t i = k; i < ops.size(); ++i) {
            Step s = ops[i];
            // Only references to step k or a later one move, since c steps now stand before them;
            // -kk and above name steps that kept their place.
            for (int j = 1; j <= 2; ++j)
              if (s[static_cast<size_t>(j)] < -kk) s[static_cast<size_t>(j)] -= c;
            next.push_back(s);
            next_flags.push_back(flags[i]);
          }
          // The using step now stands at k + c, and its operand names the last inserted step,
          // whose result is that of the nested history.
          next[k + static_cast<size_t>(c)][static_cast<size_t>(which)] = -(kk + c);
          ops.swap(next);
          flags.swap(next_flags);
        }
        // The nested CSGSOL stays in the block and only changes its usage; `merged` remembers it
        // so that a failure can set the usage to 'n' again.
        block.gco_data[operand].header->usage = 'g';
        merged.push_back(operand);
        // Step k is looked at again: it may now be an inserted step.
        --k;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    for (int id : merged) block.gco_data[id].header->usage = 'n';
    log_error("Error: no memory merging csg solid %d\n", gco_id);
    return -1;
  }
  if (merged.empty()) return 0;
  const int n = static_cast<int>(ops.size());
  std::vector<int> triples(static_cast<size_t>(3 * n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < 3; ++j) triples[static_cast<size_t>(3 * i + j)] = ops[static_cast<size_t>(i)][static_cast<size_t>(j)];
  // The new record takes over the brep list of the old one, so it is made while the old one still
  // exists. If it cannot be made, the old record stays in its slot.
  CSGSOL* record = create_csol(CREATE_CSOL_FULL, n, reinterpret_cast<const int(*)[3]>(triples.data()), flags.data(),
                               solid->nbreps, solid->brep_ids);
  if (record == nullptr) {
    for (int id : merged) block.gco_data[id].header->usage = 'n';
    return -1;
  }
  free_csol(&solid);
  block.gco_data[gco_id].entity = record;
  return 0;
}

int read_csg_history(int model, int solid, int layer, int macro_context, int macro_ditto,
                     std::vector<int>& gco_ids, GCO_block_struct& block, int& count) {
  // This is the count that each discard below goes back to.
  const int before = count;
  const Body_audit audit{solid, feature_audit_file_open() ? std::time(nullptr) : 0};
  std::vector<Item_triple> items;
  int history_length = 0;
  if (!read_history_items(model, solid, true, gco_ids, block, count, items, &history_length)) {
    audit.write(history_length, {});
    return 0;
  }
  const int length = static_cast<int>(items.size());
  // The slot is taken before any primitive is read, so the CSGSOL has a lower id than its
  // primitives. It stays without header and entity until all steps have succeeded.
  if (!reserve_gco_slots(&block, count, 1)) {
    log_error("Error: GCO block cannot grow for csg solid %d\n", solid);
    set_read_error_flag();
    return -1;
  }
  const int reserved = count++;
  block.num_ents = count;
  std::vector<Step> steps(static_cast<size_t>(length));
  std::vector<int> status(static_cast<size_t>(length), 0);
  for (int i = 0; i < length; ++i)
    steps[static_cast<size_t>(i)] = Step{items[static_cast<size_t>(i)].operation, items[static_cast<size_t>(i)].operand1,
                                         items[static_cast<size_t>(i)].operand2};
  const bool smart = run_settings.smart != 0;
  // Released here before the first step is read, and again on each way out from this point on.
  free_feature_nodes();
  // The tree's link per history position (3k the step's result, 3k + 1 and
  // 3k + 2 its operands), kept while the primitives are read: empty when no
  // tree was read.
  std::vector<int> tree_links;
  if (smart) {
    int* links = nullptr;
    int current = 1, tree_error = 0;
    read_solide_tree(model, solid, links, current, tree_error);
    if (links != nullptr && tree_error == 0) {
      const Solide_tree_entry* tree = find_solide_tree(get_current_element_address());
      // The size test is what allows the indexes 3i + 1 and 3i + 2 in the step loop without a
      // further check.
      if (tree != nullptr && tree->step_links.size() >= static_cast<size_t>(3 * length)) tree_links = tree->step_links;
    }
    // A history that is out of date or not smart only raises the warning flag; the steps are read
    // all the same.
    if (current == 0) {
      run_read_warning_flag = 1;
      log_debug("<FEAT> : Warning solid %d history not updated\n", solid);
    } else if (tree_error == 2001) {
      run_read_warning_flag = 1;
      log_debug("<FEAT> : Warning solid %d is not a smart solid\n", solid);
    }
    if (debug_at(21)) print_solide_tree(model, solid, length, items.data(), links);
  }

  // Limit trims are removed before any node is read. With step -2 as (32, 7, 8) and step -3 as
  // (21, -1, -2), step -3 becomes (1, -1, 7): the trim's first operand goes straight into the
  // union and its second is dropped.
  if (smart) {
    bool cleared = false;
    for (int i = 0; i < length; ++i) {
      Step& trim = steps[static_cast<size_t>(i)];
      if (trim[0] != 32) continue;
      for (int j = i + 1; j < length; ++j) {
        Step& use = steps[static_cast<size_t>(j)];
        if (use[0] != 21 && use[0] != 22) continue;
        const int ref = -(i + 1);
        if (use[1] != ref && use[2] != ref) continue;
        (use[1] == ref ? use[1] : use[2]) = trim[1];
        if (use[0] == 21) {
          use[0] = 1;
          if (debug_at(21)) log_debug("<FEAT> : Warning Unable to process union limit trim converting to union\n");
        } else {
          use[0] = 3;
          if (debug_at(21))
            log_debug("<FEAT> : Warning Unable to process subtract limit trim converting to subtraction\n");
        }
        // Only the first step that uses the trim is rewritten.
        break;
      }
      // The step is emptied but keeps its position, because removing it would shift the negative
      // references of the steps after it.
      trim = Step{0, 0, 0};
      cleared = true;
    }
    if (cleared && debug_at(21)) {
      std::vector<Item_triple> now(static_cast<size_t>(length));
      for (int i = 0; i < length; ++i)
        now[static_cast<size_t>(i)] = Item_triple{steps[static_cast<size_t>(i)][0], steps[static_cast<size_t>(i)][1],
                                                  steps[static_cast<size_t>(i)][2]};
      print_solide_tree(model, solid, length, now.data(), nullptr);
    }
  }


  // The type reported for a rejected solid when no primitive was read at all.
  int last_type = 17;
  for (int i = 0; i < length; ++i) {
    Step& step = steps[static_cast<size_t>(i)];
    if (debug_at(21)) {
      log_debug("<FEAT> : History step -%d ", i + 1);
      log_continue("%-12s", csg_operation_name(step[0]));
      log_continue("%4d %4d %4d\n", step[0], step[1], step[2]);
    }
    // Done before the operands are looked at, because takes_primitives and the tests for 4, 5 and
    // 20 below know only the reduced codes.
    if (smart) {
      if (step[0] >= 101 && step[0] <= 106) step[0] -= 100;
      else if (step[0] == 108) step[0] = 4;
      else if (step[0] == 109) step[0] = 5;
    }
    for (int which = 1; which <= 2; ++which) {
      int& operand = step[static_cast<size_t>(which)];
      // References to earlier steps need no change, since step i here becomes step i of the
      // CSGSOL.
      if (operand <= 0) continue;
      if (debug_at(21)) {
        char ident[128] = {};
        int ident_length = 0, ident_error = 0;
        zero_two_outputs(model, solid, operand, ident_length, ident, ident_error);
        if (ident_length > 0) log_debug("<FEAT> : prim %d ident %s\n", operand, ident);
        else log_debug("<FEAT> : prim %d no ident\n", operand);
      }
      if (!takes_primitives(step[0])) {
        log_error("ERROR  : Unsupported csg operation form %d %s\n", step[0], csg_operation_name(step[0]));
        // The loop goes on to the later steps, so one run logs all the unsupported operations; the
        // solid is discarded after it.
        status[static_cast<size_t>(i)] = -2;
        set_read_error_flag();
        continue;
      }
      // `operand` is a reference into the step and is overwritten with the slot id, so the node
      // number is kept for later use.
      const int node = operand;
      const int made_from = count;
      int type = 0;
      // For code 20 the reader is handed the step's first operand: still the node itself on the
      // first pass, but on the second pass the slot already made from it, or a reference to an
      // earlier step.
      int gco_id = step[0] == 20 ? step[1] : 0;
      block.num_ents = count;
      // Tells the code below this call which step and operand is being read, along with the
      // opposite operand. That one is still as the history gave it on the first pass and already
      // converted on the second.
      set_history_step(i, which, step[static_cast<size_t>(3 - which)]);
      const int rc =
          read_csg_primitive(model, solid, node, macro_context, macro_ditto, gco_ids, block, count, type, gco_id);
      block.num_ents = count;
      if (rc != 0) {
        step[0] = 0;
        status[static_cast<size_t>(i)] = -1;
        operand = 0;
        set_read_error_flag();
        log_error("ERROR  : CSG solid primitive not read\n");
        // The step is lost; its other operand is not read.
        break;
      }
      last_type = type;
      operand = gco_id;
      // Ties the slot to the node it was read from, also when the reader gave back an id other
      // than that of a new entity.
      if (step[0] == 20 && which == 1 && gco_id > 0) block.gco_data[gco_id].he_id = node;
      // One primitive may append several entities, so the whole range since made_from is marked,
      // not just gco_id.
      for (int s = made_from; s < count; ++s)
        if (block.gco_data[s].header) block.gco_data[s].header->usage = 'g';
      // A negative split whose first operand is of type 1, the split plane of node_type_name, is
      // stored as a positive split.
      if (step[0] == 5 && which == 1 && type == 1) step[0] = 4;
      if (debug_at(21)) log_debug("<FEAT> : prim ier %d  ngco %d\n", rc, count);
    }
    // This only writes a debug line; the step and its status stay as they are.
    if (!tree_links.empty() && tree_links[static_cast<size_t>(3 * i + 1)] == 0 &&
        tree_links[static_cast<size_t>(3 * i + 2)] == 0)
      log_debug("<FEAT> : Unable to get local solid for\n");
  }

  // The step is reset so that reads after this loop are not taken for operands of the last step.
  set_history_step(-1, 0);
  int failed = 0;
  for (int s : status)
    if (s != 0) ++failed;

  // A lone step without an operand, or a lone split with nothing in its second operand, gives no
  // solid. A history of one limit trim ends here in smart mode, since it was emptied to (0, 0, 0)
  // above. The entities are dropped and the error flag is set, but the result is 0.
  if (length == 1 && failed == 0) {
    const Step& only = steps[0];
    const bool split = only[0] == 4 && only[2] == 0;
    if ((only[0] == 0 && only[1] == 0) || split) {
      log_error("ERROR  : in csg solid read - entity %d\n", solid);
      discard_entities(block, gco_ids, before, count);
      count = before;
      block.num_ents = count;
      log_catia_entity_error(model, solid, split ? 17 : last_type);
      set_read_error_flag();
      free_feature_nodes();
      free_solide_tree();
      audit.write(length, status);
      return 0;
    }
  }

  if (failed == 0) {
    // The reference is taken only now, because the reads above can grow the block and an earlier
    // reference might then point into old storage.
    HEntity_definition& slot = block.gco_data[reserved];
    slot.header = create_entity_header(600, GCO_CSGSOL, layer, 'm', 'y', 'y', 'n');
    std::vector<int> triples(static_cast<size_t>(3 * length));
    for (int i = 0; i < length; ++i)
      for (int j = 0; j < 3; ++j)
        triples[static_cast<size_t>(3 * i + j)] = steps[static_cast<size_t>(i)][static_cast<size_t>(j)];
    slot.entity = create_csol(CREATE_CSOL_FULL, length, reinterpret_cast<const int(*)[3]>(triples.data()),
                              status.data());
    slot.he_id = solid;
    if (slot.entity == nullptr || slot.header == nullptr) {
      log_error("Error: no memory for csg solid %d\n", solid);
      // `before` equals `reserved`, so the half-filled slot is released together with the
      // primitives.
      discard_entities(block, gco_ids, before, count);
      count = before;
      block.num_ents = count;
      set_read_error_flag();
      free_feature_nodes();
      free_solide_tree();
      audit.write(length, status);
      return -1;
    }
    log_processed_entity(model, solid, layer, "csg solid", reserved);
    if (solid > 0 && solid < static_cast<int>(gco_ids.size())) gco_ids[static_cast<size_t>(solid)] = reserved;
    block.num_ents = count;
    // Merging comes first because it renumbers the steps. The fillet and chamfer split follows
    // only on success and runs before the feature nodes are released, and the thickness split runs
    // before the tree is.
    if (merge_nested_csg(reserved, block) == 0) split_fillet_chamfer_operations(block, reserved);
    free_feature_nodes();
    split_thickness_operations(model, block, reserved);
    free_solide_tree();
    audit.write(length, status);
    // Taken back from the block so that entities added by the split passes are counted too.
    count = block.num_ents;
    return 0;
  }

  // At least one step failed or was unsupported. A CSGSOL with holes in its history is not kept,
  // so the primitives that were read go as well.
  free_feature_nodes();
  free_solide_tree();
  audit.write(length, status);
  log_catia_entity_error(model, solid, 17);
  discard_entities(block, gco_ids, before, count);
  count = before;
  block.num_ents = count;
  return -1;
}

namespace {

// These names appear only in the tags of the DITTO tree; a node that could not be read has type -1
// and is tagged unknown.
const char* node_type_name(int type) {
  switch (type) {
    case 0: return "isolate";
    case 1: return "split_plane";
    case 3: return "skin";
    case 9: return "cuboid";
    case 16: return "sphere";
    case 17: return "cylinder";
    case 18: return "cone";
    case 19: return "torus";
    case 23: return "sweep";
    case 24: return "prism";
    case 25: return "pyramid";
    case 26: return "fillet";
    case 27: return "draft";
    case 28: return "chamfer";
    case 29: return "shell";
    case 31: return "until";
    case 32: return "pipe";
    case 33: return "thickness";
    case 35: return "transform";
    case 36: return "import";
    case 40: return "vase";
    case 44: return "limit trim";
    case 48: return "volume";
    case 49: return "polyhedral_surface_face";
    case 50: return "planar face";
    case 51: return "offset";
    case 52: return "project";
    case 53: return "close";
    case 100: return "macro";
    default: return "unknown";
  }
}

// A DETAIL of the members and a DITTO of it (identity, scale 1) at the end
// of the block; the DITTO's gco id, or -1 when there is no room.
int add_detail_and_ditto(GCO_block_struct& block, int& count, const std::vector<int>& members, int he_id,
                         const std::string& name) {
  // Both slots are reserved at once, so a DETAIL is never left without its DITTO and nothing is
  // added when there is no room.
  if (!reserve_gco_slots(&block, count, 2)) return -1;
  // The nine values of an identity matrix followed by three zeros.
  static const double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  HEntity_definition& d = block.gco_data[count];
  d.header = create_entity_header(600, GCO_DETAIL, 0, 'm', 'y', 'y', 'g');
  d.entity = create_detail(2700, static_cast<int>(members.size()), members.empty() ? nullptr : members.data());
  d.he_id = he_id;
  if (!name.empty()) add_tag_attribute(block.gco_data, count, name.c_str());
  const int detail = count++;
  HEntity_definition& t = block.gco_data[count];
  t.header = create_entity_header(600, GCO_DITTO, 0, 'm', 'y', 'y', 'n');
  t.entity = create_ditto(2710, detail, 1.0, kIdentity);
  t.he_id = he_id;
  const int ditto = count++;
  block.num_ents = count;
  // A member is now held by the DETAIL, so its usage changes from 'n' to 'g'. At the end only
  // dittos that no later step refers to still have 'n'.
  for (int m : members)
    if (m > 0 && m < count && block.gco_data[m].header) block.gco_data[m].header->usage = 'g';
  return ditto;
}

}  // namespace

int read_csg_history_as_dittos(int model, int solid, std::vector<int>& gco_ids, GCO_block_struct& block, int& count) {
  const int before = count;
  std::vector<Item_triple> items;
  // With `report` false an unreadable history is only logged here, and the result is still 0.
  if (!read_history_items(model, solid, false, gco_ids, block, count, items)) return 0;
  const int length = static_cast<int>(items.size());
  char text[512];
  int text_length = 0, status = 0;
  read_element_text(model, solid, text_length, text, sizeof text, status);
  // The buffer is used only when a length came back, since it is not initialised.
  std::string ident(text_length > 0 ? text : "");
  while (!ident.empty() && ident.back() == ' ') ident.pop_back();
  // The ditto of each finished step; a later step that refers to -(k + 1) finds it at k.
  std::vector<int> result(static_cast<size_t>(length), 0);
  int last_type = 17;
  for (int i = 0; i < length; ++i) {
    Step step{items[static_cast<size_t>(i)].operation, items[static_cast<size_t>(i)].operand1,
              items[static_cast<size_t>(i)].operand2};
    // Unlike in read_csg_history, the codes are reduced whatever the smart setting is.
    if (step[0] >= 101 && step[0] <= 106) step[0] -= 100;
    else if (step[0] == 108) step[0] = 4;
    else if (step[0] == 109) step[0] = 5;
    if (debug_at(21)) {
      log_debug("<FEAT> : History step -%d ", i + 1);
      log_continue("%-12s", csg_operation_name(step[0]));
      log_continue("%4d %4d %4d\n", step[0], step[1], step[2]);
    }
    std::vector<int> members;
    for (int which = 1; which <= 2; ++which) {
      int& operand = step[static_cast<size_t>(which)];
      if (operand < 0) {
        // Only an earlier step can be referred to.
        const int k = -operand - 1;
        operand = k < i ? result[static_cast<size_t>(k)] : 0;
      } else if (operand > 0) {
        int type = -1, colour = 0, node_error = 0;
        double t1[12], t2[12];
        read_solide_node(model, solid, operand, type, colour, t1, t2, node_error);
        // A node that cannot be read still gets its place in the tree, under the name unknown.
        if (node_error != 0) type = -1;
        last_type = type;
        char name[64];
        std::snprintf(name, sizeof name, "%s %d", node_type_name(type), operand);
        // The DETAIL stays empty: it stands for the node by name and carries no geometry. A node
        // used by two operands gets a pair for each.
        const int ditto = add_detail_and_ditto(block, count, {}, operand, name);
        if (ditto < 0) break;
        operand = ditto;
      }
      if (operand != 0) members.push_back(operand);
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s %d", csg_operation_name(step[0]), i + 1);
    // In a history of three steps the first may be tagged "Union 1", while the last carries the
    // solid's identifier followed by 3.
    const std::string tag = i == length - 1 ? ident + " " + std::to_string(i + 1) : std::string(name);
    if (debug_at(21)) log_debug("<FEAT> : hist %s %4d %4d %4d\n", tag.c_str(), step[0], step[1], step[2]);
    const int ditto = add_detail_and_ditto(block, count, members, solid, tag);
    if (ditto < 0) {
      log_error("Error: GCO block cannot grow for csg solid %d\n", solid);
      set_read_error_flag();
      break;
    }
    result[static_cast<size_t>(i)] = ditto;
  }
  if (length == 1) {
    // The test looks at the codes as they were read, because the reduced step is local to the
    // loop; that is why 108 is listed beside 4.
    const Item_triple& only = items[0];
    const bool split = (only.operation == 4 || only.operation == 108) && only.operand2 == 0;
    if ((only.operation == 0 && only.operand1 == 0) || split) {
      log_error("ERROR  : in csg solid read - entity %d\n", solid);
      discard_entities(block, gco_ids, before, count);
      count = before;
      block.num_ents = count;
      log_catia_entity_error(model, solid, split ? 17 : last_type);
      set_read_error_flag();
    }
  }
  return 0;
}

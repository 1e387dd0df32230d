/*
 * Walks the children of a mechanical body in tree order, hands the shaping features to their
 * readers and folds the entities they give into one list of CSG records. add_to_history builds
 * that list one step behind the features, since a record needs two operands. A boolean calls back
 * into the walk with a history of its own and then splices that into the caller's. Block, context
 * and arguments are shared through the recursion, so operand entities land in the same block. At
 * the top the finished records become a CSGSOL, and a non-zero status climbs through the nested
 * calls to read_smart_body_CATIA5, which takes the new entities back.
 */
#include "catia5/read/features/feature_tree.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/features/body_reader.h"
#include "catia5/read/features/feature_readers.h"
#include "catia5/read/features/feature_trace.h"
#include "catia5/read/geometry/geometry_services.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/analytic_solids.h"
#include "platform/caa/features/caa_boolean.h"
#include "platform/caa/features/caa_feature_reading.h"
#include "platform/caa/features/caa_holes.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

namespace {

enum : int { arg_debug = 0, arg_extra_checks = 57, arg_read_utf8 = 107 };
constexpr int trace_bit = 8192;
// One byte per channel, red highest: 200 * 65536 + 200 * 256 + 220 = 13158620.
constexpr unsigned default_colour = 13158620;  // red 200, green 200, blue 220

// The pointer is passed on, not copied, so the string has to outlive its use in the log call.
const char* text(const CATUnicodeString& s) { return s.ConvertToChar(); }
bool is(const CATUnicodeString& s, const char* word) { return s == CATUnicodeString(word); }

// Empty when the object has no CATIAlias, so the trace can print the result without a test.
CATUnicodeString alias_of(CATBaseUnknown* object) {
  CATVar<CATIAlias> alias{CATBaseUnknown_var(object)};
  return alias ? alias->GetAlias() : CATUnicodeString();
}

// Enlarges and never shrinks, keeping records and flags long enough for the same index. The
// vectors may be longer than count, so count and not size() tells how many steps there are.
void grow(Csg_history& h, std::size_t size) {
  if (h.records.size() < size) h.records.resize(size, {0, 0, 0});
  if (h.flags.size() < size) h.flags.resize(size, 0);
}

// A body in the body (or a geometrical set): the part's list of bodies
// holds it, and it is read on its own; it is no step of this history.
bool is_body(CATISpecObject* child) {
  return child->IsSubTypeOf(CATUnicodeString("MechanicalTool")) == 1 ||
         child->IsSubTypeOf(CATUnicodeString("GSMTool")) == 1;
}

// Compares exact type names. A boolean of another type name falls through to shapes_the_solid and
// ends the walk as unread.
bool is_boolean(const CATUnicodeString& type) {
  return is(type, "Assemble") || is(type, "Add") || is(type, "Remove") || is(type, "Intersect");
}

// Whether a record of the history names an entity.
bool names_an_entity(const Csg_history& h) {
  // Looking for operands above 0 is enough: a negative one only points at another record.
  for (int k = 0; k < h.count; ++k)
    if (h.records[static_cast<std::size_t>(k)][1] > 0 || h.records[static_cast<std::size_t>(k)][2] > 0) return true;
  return false;
}

// A feature that shapes the solid but has no reader here: every shape
// feature, boolean and solid copy not in the table.
bool shapes_the_solid(CATISpecObject* child) {
  return child->IsSubTypeOf(CATUnicodeString("ShapeFeature")) == 1 ||
         child->IsSubTypeOf(CATUnicodeString("BooleanOperation")) == 1 ||
         child->IsSubTypeOf(CATUnicodeString("Solid")) == 1;
}

// The history after a feature that made entity e (0: none) with code c,
// the new operand first when f, the instanced id p of a pattern.
void add_to_history(Csg_history& h, int e, int c, bool f, int p) {
  // Each call may write slot n - 1 and then count one further, so room for n + 1 records is made
  // first.
  grow(h, static_cast<std::size_t>(h.count) + 1);
  const int n = h.count;
  // The first feature has nothing to be joined to: its entity waits alone in record 0 with code 0.
  // With gco id 12 the record is {0, 12, 0}. A sketch that comes first leaves {0, 0, 0}, which
  // counts as well.
  if (n == 0) {
    h.records[0] = {0, e, 0};
    h.flags[0] = 1;
    h.count = 1;
  } else if (n == 1) {
    // The second feature completes record 0 instead of opening another. A pocket 13 after pad 12
    // turns {0, 12, 0} into {3, 12, 13}; with f set the two operands change places. Count goes to
    // 2, though one record is complete.
    auto& r = h.records[0];
    r[0] = e > 0 ? c : 0;
    if (f) {
      r[2] = r[1];
      r[1] = e;
    } else {
      r[2] = e;
    }
    h.flags[0] = 1;
    // From here on count is one more than the number of complete records, which the walk corrects
    // at its end.
    h.count = 2;
  } else if (e != 0) {
    // The result so far is that of operation n - 1. A pad 14 at n = 2 gives {1, -1, 14}, with f
    // set {1, 14, -1}. A pattern that names its instanced entity p uses p in place of that result.
    // With e = 0 nothing is written, so a later sketch leaves no step.
    h.records[n - 1] = p != 0 ? std::array<int, 3>{c, p, e}
                              : (f ? std::array<int, 3>{c, e, -(n - 1)} : std::array<int, 3>{c, -(n - 1), e});
    h.flags[n - 1] = 1;
    h.count = n + 1;
  }
}

}  // namespace


int RD_feature_tree_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context, int level,
                           CATBaseUnknown* descendants, CATISpecObject* part, int nested, Csg_history& history,
                           GCO_block_struct* block) {
  const int debug = args.get_read_arg(arg_debug), utf8 = args.get_read_arg(arg_read_utf8);
  const bool trace = (debug & trace_bit) != 0;
  // One set of lists per walk, shared by the feature readers called from it; a nested boolean walk
  // starts its own. The guard below frees it on each of the many early returns.
  id_bucket_lists tags;
  init_id_bucket_lists(&tags);
  VXC_Update_Gco_block(1000, block);
  struct Tags_freed {
    id_bucket_lists* t;
    ~Tags_freed() { free_id_bucket_lists(t); }
  } freed{&tags};
  CATVar<CATINavigateObject> navigate{CATBaseUnknown_var(descendants)};
  // A body that cannot be navigated counts as read and leaves the history as it came in.
  if (!navigate) return FEATURE_TREE_READ;
  if (trace)
    if (CATListValCATUnicodeString* names = navigate->GetIdentificators()) {
      for (int i = 1; i <= names->Size(); ++i) log_info("CINFO:  %d %s\n", i, text((*names)[i]));
      delete names;
    }
  // The list is owned here: the guard deletes it on every way out of the loop, including the
  // unread returns.
  CATListValCATBaseUnknown_var* children = navigate->GetChildren();
  if (!children) return FEATURE_TREE_READ;
  struct Children_freed {
    CATListValCATBaseUnknown_var* c;
    ~Children_freed() { delete c; }
  } children_freed{children};
  if (trace) {
    log_info("CINFO: Level %d : Number of Children %d\n", level, children->Size());
    if (progress) std::fflush(progress);
  }
  // Room for one record per child on top of those present. A boolean can bring in more, so
  // add_to_history and RD_boolean_CATIA5 grow the vectors again themselves.
  grow(history, static_cast<std::size_t>(children->Size() + history.count));
  int bodies = 0;  // bodies in the body, read on their own
  // CATIA lists count from 1, hence the bounds.
  for (int i = 1; i <= children->Size(); ++i) {
    if (trace) log_info("=CSG %s\n", std::string(105, '=').c_str());
    CATISpecObject_var child((*children)[i]);
    if (!child) continue;
    int show = 1;
    unsigned layer = 1023, colour = default_colour, second_colour = 0, opacity = 256;
    // A knowledge parameter of the body is never shown (it has no visual
    // properties to ask for) and no feature of the history: it is passed.
    if (CATICkeParm_var parameter{CATBaseUnknown_var(child)}) continue;
    rd_vis_properties_CATIA5(progress, debug, child.get(), show, layer, colour, second_colour, opacity,
                             args.get_read_arg(arg_extra_checks), 0);
    // Fetched before the type is examined, because the warnings, the tag and the step line further
    // down all use them.
    const CATUnicodeString type = child->GetType(), alias = alias_of(child.get()), user_id = child->GetName(),
                           display_name = child->GetDisplayName();
    if (trace) {
      log_info("CINFO: ======================================= Child %d.%d ", level, i);
      log_info("CINFO:  User Id %s Alias %s\n", text(user_id), text(alias));
      print_csg_node(progress, child.get());
    }
    if (is_body(child.get())) {
      ++bodies;
      continue;
    }
    CATVar<CATIMechanicalProperties> properties{CATBaseUnknown_var(child)};
    if (!properties) continue;
    // An inactive feature adds no record, so the next active one joins directly to the result
    // before it.
    if (properties->IsInactive()) {
      if (trace) log_info("CINFO: InActive\n");
      continue;
    }
    // Set afresh for each child. A code left at 0 marks a child that owes no entity, such as a
    // sketch, and lets it pass the check after the branches.
    int entity = 0, code = 0, instanced = 0;
    bool new_first = false;
    const CATBaseUnknown_var as(child);
    if (is(type, "Pad") || is(type, "Pocket")) {
      // Adding features take code 1 and removing ones 3, the same codes that Add and Remove take
      // among the booleans.
      code = is(type, "Pad") ? 1 : 3;
      if (CATVar<CATIPrism> prism(as); prism)
        RD_prism_CATIA5(progress, args, context, prism.get(), part, &tags, block, &entity);
    } else if (is(type, "Shaft") || is(type, "Groove")) {
      code = is(type, "Shaft") ? 1 : 3;
      if (CATVar<CATIRevol> revol(as); revol)
        RD_revolve_CATIA5(progress, args, context, revol.get(), part, &tags, block, &entity);
    } else if (is(type, "Rib") || is(type, "Slot")) {
      code = is(type, "Rib") ? 1 : 3;
      if (CATVar<CATISweep> sweep(as); sweep)
        RD_rib_CATIA5(progress, args, context, sweep.get(), part, &tags, block, &entity);
    } else if (is(type, "Hole")) {
      code = 100;
      if (CATVar<CATINewHole> hole(as); hole) {
        if (trace) print_csg_hole(progress, hole.get(), part);
        RD_hole_CATIA5(progress, args, context, hole.get(), part, block, &entity);
      }
    } else if (is(type, "Split")) {
      if (CATVar<CATISuSplit> split(as); split) {
        if (trace) print_csg_split(progress, split.get(), part);
        const CATISpecObject_var element = split->GetSplittingElement();
        int side = 0, solid = 0, errors = 0;
        split->GetSide(side);
        VXC_Catia5_groups groups;
        const int id = element ? RD_body_CATIA5(progress, args, context.selection_sets, context.cache, 1, 1, layer,
                                                opacity, Catia5_face_colours{}, block, context.factory, element.get(),
                                                nullptr, nullptr, nullptr, nullptr, &solid, -1, groups,
                                                CATUnicodeString(), &errors)
                               : -1;
        // The id must lie inside the block and have a header before its usage is changed. The
        // splitting body then goes in as first operand, so splitting result -1 with body 20 on
        // side 0 gives {4, 20, -1}.
        if (id > 0 && id < block->num_ents && block->gco_data[id].header) {
          block->gco_data[id].header->usage = 'g';
          entity = id;
          new_first = true;
          code = side == 0 ? 4 : 5;
        }
      }
    } else if (is(type, "Mirror")) {
      code = 30;
      if (CATVar<CATIMirror> mirror(as); mirror)
        RD_mirror_CATIA5(progress, args, context, mirror.get(), part, block, &entity);
    } else if (is_boolean(type)) {
      code = is(type, "Remove") ? 3 : is(type, "Intersect") ? 2 : 1;
      if (CATVar<CATIPrtBooleanOperation> operation(as); operation) {
        // The count before the call shows afterwards whether the operand body was merged, which
        // decides the operand order of a subtraction.
        const int before = history.count;
        const int status = RD_boolean_CATIA5(progress, args, context, level, part, operation.get(), nested,
                                             children->Size(), history, &entity, block);
        // Passes an unread kind inside the operand body straight up; the entities made so far stay
        // in the block until the outermost caller removes them.
        if (status != FEATURE_TREE_READ) return status;
        // The caller's result goes first in a subtraction: with the operand
        // body's records merged the entity stands for the caller's result;
        // an operand body of one entity (not merged) is that entity, which
        // goes second.
        new_first = code == 3 && history.count != before;
      }
    } else if (is(type, "EdgeFillet")) {
      code = 11;
      if (CATVar<CATIEdgeFillet> fillet(as); fillet) {
        if (trace) print_csg_fillet(progress, fillet.get());
        RD_fillet_CATIA5(progress, args, context, fillet.get(), part, &tags, block, &entity);
      }
    } else if (is(type, "CircPattern") || is(type, "RectPattern")) {
      code = 107;
      // Both interfaces are asked for and both pointers handed over, so the pattern reader gets
      // null for the one the feature lacks. It also gets the history, and may set instanced.
      CATVar<CATICircPatt> circular(as);
      CATVar<CATIRectPatt> rectangular(as);
      if (trace && circular) print_csg_circ_pattern(progress, circular.get(), part);
      if (trace && rectangular) print_csg_rect_pattern(progress, rectangular.get(), part);
      if (circular || rectangular)
        RD_pattern_CATIA5(progress, args, context, circular.get(), rectangular.get(), part, history, block, &entity,
                          &instanced);
    } else if (is(type, "PRTSketch") || is(type, "Sketch")) {
      if (trace)
        if (CATVar<CATISketch> sketch(as); sketch) print_sketch_support_status(progress, sketch.get());
    } else if (shapes_the_solid(child.get())) {
      // Nothing here reads it: the body is read as its B-rep instead.
      log_warning("Warn: Feature %s of type %s has no feature reader: the body is read as its B-rep\n",
                  text(display_name), text(type));
      return FEATURE_TREE_UNREAD_KIND;
    }
    // A feature of a kind read here that its reader could not make into an
    // entity would drop out of the history: the body is read as its B-rep.
    if (code != 0 && !is_boolean(type) && entity == 0) {
      log_warning("Warn: Feature %s of type %s could not be read: the body is read as its B-rep\n",
                  text(display_name), text(type));
      return FEATURE_TREE_UNREAD_KIND;
    }
    if (trace) print_csg_descendants(progress, level + 1, child.get(), part);
    // A merged boolean can return a negative operand such as -2, which is no slot of the block and
    // must not be used as an index.
    if (entity >= 1 && entity < block->num_ents) {
      if (char* t = VXC_add_gco_data_tag(utf8, block->gco_data, entity, display_name); t && utf8) std::free(t);
      if (colour > 0) add_colour_attribute(block->gco_data, entity, 100, static_cast<int>(colour));
    }
    add_to_history(history, entity, code, new_first, instanced);
    // The record just completed is at count - 2, except after the first feature, when the lone
    // record 0 is shown. A child that added nothing shows the previous step again.
    const int shown = history.count == 1 ? 0 : history.count - 2;
    const auto& r = history.records[shown];
    log_info("CINFO: Step %d : Oper %d %s %d %d for %s User Id %s Alias %s\n", history.count, r[0],
             feature_tree_operation_name(r[0]), r[1], r[2], text(type), text(user_id), text(alias));
  }
  // Drops the step still open: pad, pocket and pad leave count at 3 with two complete records. A
  // single feature keeps count 1 and its record {0, e, 0}.
  if (history.count >= 2) --history.count;
  // A body that holds only bodies of its own (the main body the others
  // were made in) has no solid of its own to record.
  if (nested == 0 && bodies > 0 && !names_an_entity(history)) return FEATURE_TREE_READ;
  // A nested walk ends without an entity of its own; its records go back to RD_boolean_CATIA5
  // through history.
  if (nested == 0) {
    if (trace)
      for (int k = 0; k < history.count; ++k)
        log_info("CINFO: Hist %d : %d %d %d\n", k, history.records[k][0], history.records[k][1],
                 history.records[k][2]);
    VXC_Update_Gco_block(1, block);
    // The slot has to exist before it is written. num_ents is raised only after header and entity
    // are in place, so the solid's id lies above those of its operands.
    if (!block->gco_data || block->num_ents >= block->n_alloc) return FEATURE_TREE_READ;
    const int id = block->num_ents;
    HEntity_definition& slot = block->gco_data[id];
    slot = HEntity_definition{};
    slot.header = create_entity_header(600, GCO_CSGSOL, 0, 'm', 'y', 'y', 'n');
    slot.he_id = 0;
    slot.tg_id = -1;
    // At least one row is allocated, so a body without any step still has an array to pass.
    std::unique_ptr<int[][3]> operations(new int[history.count > 0 ? history.count : 1][3]);
    for (int k = 0; k < history.count; ++k)
      for (int j = 0; j < 3; ++j) operations[k][j] = history.records[k][j];
    slot.entity = create_csol(CREATE_CSOL_FULL, history.count, operations.get(), history.flags.data(), 0, nullptr);
    VXC_Increment_Gco_block_num_ents(block);
    print_csol(block, id);
  }
  return FEATURE_TREE_READ;
}

int RD_boolean_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context, int level,
                      CATISpecObject* part, CATIPrtBooleanOperation* operation, int, int children,
                      Csg_history& history, int* result, GCO_block_struct* block) {
  *result = 0;
  const bool trace = (args.get_read_arg(arg_debug) & trace_bit) != 0;
  if (trace) print_csg_boolean(progress, operation, part);
  CATISpecObject* body = nullptr;
  operation->GetBody(body);
  // The handle takes the raw pointer over at once, so none of the returns below has to release it.
  const CATISpecObject_var operand = CATISpecObject_var::adopt(body);
  // Tested only; the walk itself navigates through another interface.
  CATVar<CATIDescendants> below{CATBaseUnknown_var(operand)};
  if (!operand || !below) return FEATURE_TREE_READ;
  // The operand body numbers its operations from 1 in a history of its own. Its entities go to the
  // common block, so gco ids stay valid in the merge and only negative operands need shifting.
  Csg_history tool;
  const int status = RD_feature_tree_CATIA5(progress, args, context, level, operand.get(), part, 1, tool, block);
  if (status != FEATURE_TREE_READ) return status;
  const int m = tool.count;
  if (m == 0) return FEATURE_TREE_READ;
  if (tool.records[0][2] < 1) {
    *result = tool.records[0][1];
    return FEATURE_TREE_READ;
  }
  // A reference to the caller's count: the additions below change it directly, so the operand for
  // the caller's result is worked out before them.
  int& n = history.count;
  if (trace) {
    for (int k = 0; k < n; ++k)
      log_info("CINFO: Hist %d : %d %d %d\n", k, history.records[k][0], history.records[k][1], history.records[k][2]);
    for (int k = 0; k < m; ++k)
      log_info("CINFO: Tool %d : %d %d %d\n", k, tool.records[k][0], tool.records[k][1], tool.records[k][2]);
  }
  *result = n >= 2 ? -(n - 1) : n == 1 ? history.records[0][1] : 0;
  grow(history, static_cast<std::size_t>(n + m + children));
  // The tool's records start in the caller's open slot n - 1. With n = 3 and m = 2 they fill slots
  // 2 and 3, a tool operand -1 becomes -3, count becomes 5 and *result is -2. For a Remove,
  // add_to_history then writes {3, -2, -4} in slot 4.
  if (n >= 2) {
    for (int k = 0; k < m; ++k) {
      auto r = tool.records[k];
      // The result of operation k of the operand body becomes the result
      // of operation k + n - 1; an empty operand stays empty: the operand
      // body is a solid of its own, not yet joined to the caller's.
      for (int j = 1; j <= 2; ++j)
        if (r[j] < 0) r[j] -= n - 1;
      history.records[n - 1 + k] = r;
      history.flags[n - 1 + k] = 1;
    }
    n += m;
  } else {
    // With at most one entity before it, the tool's numbering already fits and is copied
    // unshifted. That overwrites record 0, whose entity lives on in *result: entity 12 and m = 2
    // lead to {3, 12, -2} for a Remove.
    for (int k = 0; k < m; ++k) {
      history.records[k] = tool.records[k];
      history.flags[k] = 1;
    }
    // Both cases end at m + 1, the count of a history with m complete records and one open.
    // Starting from 0, that open step has to be added here.
    n += m + (n == 0 ? 1 : 0);
  }
  if (trace)
    for (int k = 0; k < n; ++k)
      log_info("CINFO: Hist %d : %d %d %d\n", k, history.records[k][0], history.records[k][1], history.records[k][2]);
  return FEATURE_TREE_READ;
}

int read_smart_body_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context,
                           CATISpecObject* body, CATISpecObject* part, GCO_block_struct* block) {
  // Taken before the walk, since entities are appended: if it is 40 and the walk stops after
  // making 40 to 42, the block is cut back to 40.
  const int first = block->num_ents;
  Csg_history history;
  const int status = RD_feature_tree_CATIA5(progress, args, context, 0, body, part, 0, history, block);
  if (status != FEATURE_TREE_READ) {
    take_back_slots(block, nullptr, first);
  }
  return status;
}

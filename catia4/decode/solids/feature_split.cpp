/*
 * Rewrites a CSGSOL history so that a fillet, chamfer or thickness primitive holding several
 * values becomes a chain of primitives with one value each. Both split functions load the steps
 * and status flags into vectors, copy the primitive to the end of the block once per further
 * value, give each piece its own edges or faces, insert matching steps and store the history once
 * at the end. Step k is referred to as -(k + 1) and a primitive by its positive gco id, so an
 * insertion renumbers the references behind it. Fillet and chamfer values come from feature nodes,
 * which must exist beforehand; thickness offsets are read from the model element.
 */
#include "catia4/decode/solids/feature_split.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "catia4/decode/solids/feature_nodes.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

using Step = std::array<int, 3>;

// Six decimals, so 2.5 becomes 2.500000: the value text that goes into fillet and chamfer records.
// snprintf cuts the text at 63 characters.
std::string text_f(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%f", v);
  return b;
}

// Sixteen significant digits for thickness offsets, so a small value such as 0.00000012 keeps
// digits that six decimals would drop.
std::string text_g(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.16g", v);
  return b;
}

// Null unless the slot holds a PRIMSOL of exactly this type with its primitive present. Callers
// cast the primitive to PFILL, PCHMF or PTHCK on the strength of this test, so the type must match
// the cast. Id 0 is refused like the negative ones.
PRIMSOL* primsol_at(GCO_block_struct& block, int id, int prim_type) {
  if (id <= 0 || id >= block.num_ents) return nullptr;
  HEntity_definition& s = block.gco_data[id];
  if (s.header == nullptr || s.header->entity_type != GCO_PRIMSOL || s.entity == nullptr) return nullptr;
  PRIMSOL* p = static_cast<PRIMSOL*>(s.entity);
  return p->prim_type == prim_type && p->primitive != nullptr ? p : nullptr;
}

// Appends to ops and flags, which the callers pass in empty, and keeps both the same length. A
// slot that is not a CSGSOL gives false, which the split functions treat as nothing to do, not as
// an error. Steps without a status array get status 0.
bool load_steps(const GCO_block_struct& block, int g, std::vector<Step>& ops, std::vector<int>& flags) {
  if (g <= 0 || g >= block.num_ents || block.gco_data[g].header == nullptr ||
      block.gco_data[g].header->entity_type != GCO_CSGSOL || block.gco_data[g].entity == nullptr)
    return false;
  const CSGSOL* c = static_cast<const CSGSOL*>(block.gco_data[g].entity);
  for (int i = 0; i < c->noper; ++i) {
    ops.push_back(Step{c->oper[i][0], c->oper[i][1], c->oper[i][2]});
    flags.push_back(c->oper_status ? c->oper_status[i] : 0);
  }
  return true;
}

// The slot must already have passed load_steps, as nothing is checked again here. Returns 0, or -1
// with the old record still in place.
int store_steps(GCO_block_struct& block, int g, const std::vector<Step>& ops, const std::vector<int>& flags) {
  CSGSOL* old = static_cast<CSGSOL*>(block.gco_data[g].entity);
  const int n = static_cast<int>(ops.size());
  std::vector<int> triples(static_cast<size_t>(3 * n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < 3; ++j) triples[static_cast<size_t>(3 * i + j)] = ops[static_cast<size_t>(i)][static_cast<size_t>(j)];
  // The flat array is viewed as rows of three. The new record is built before the old one is
  // freed, because it takes the brep ids from the old one.
  CSGSOL* record = create_csol(CREATE_CSOL_FULL, n, reinterpret_cast<const int(*)[3]>(triples.data()), flags.data(),
                               old->nbreps, old->brep_ids);
  if (record == nullptr) return -1;
  free_csol(&old);
  block.gco_data[g].entity = record;
  return 0;
}

// After step a: one step per further portion, each applying the next copy
// to the result of the step before it; later references to step a's result
// move to the last new step.
void insert_steps(std::vector<Step>& ops, std::vector<int>& flags, size_t a, int op, const std::vector<int>& copies) {
  // With a = 1 and two copies, ref is -2: later operands -2 and -3 become -4 and -5, while -1
  // stays. The new steps read {op, -2, copy 0} and {op, -3, copy 1}, and their own results are -3
  // and -4.
  const int extra = static_cast<int>(copies.size());
  if (extra == 0) return;
  if (debug_at(21)) log_debug("<FEAT> : Adding %d new lines of history\n", extra);
  const int ref = -(static_cast<int>(a) + 1);
  // The shift has to come before the insertion; afterwards it would also hit the operands of the
  // new steps, which are already final.
  for (size_t i = a + 1; i < ops.size(); ++i)
    for (int j = 1; j <= 2; ++j)
      if (ops[i][static_cast<size_t>(j)] <= ref) ops[i][static_cast<size_t>(j)] -= extra;
  for (int q = 0; q < extra; ++q) {
    ops.insert(ops.begin() + static_cast<long>(a) + 1 + q, Step{op, ref - q, copies[static_cast<size_t>(q)]});
    // Kept in step with ops, since store_steps hands both arrays over with one common count.
    flags.insert(flags.begin() + static_cast<long>(a) + 1 + q, 1);
  }
}

// A copy of the PRIMSOL `id` at the end of the block: its gco id, or -1.
int copy_primitive(GCO_block_struct& block, int id) {
  if (!reserve_gco_slots(&block, block.num_ents, 1)) return -1;
  const int slot = block.num_ents;
  if (copy_gco_data_entity(block.gco_data, id, block.gco_data, slot) != 0) return -1;
  // Counted only once the copy has succeeded. Until then primsol_at refuses the new id, so
  // set_feature and keep depend on this increment.
  ++block.num_ents;
  return slot;
}

// Takes over everything from f except the edge and face lists, and passes null for an empty list.
// The caller frees the result.
FEATURE_INFO* info_with(const FEATURE_INFO* f, const std::vector<int>& edges, int nfaces, const int* faces,
                        const int* face_data) {
  return create_feature_info(GCO_PSOL_MODE, f->flag, static_cast<int>(edges.size()), edges.empty() ? nullptr : edges.data(),
                             nfaces, nfaces > 0 ? faces : nullptr, nfaces > 0 ? face_data : nullptr, f->location,
                             f->x_dir, f->y_dir, f->nextra1, f->extra1, f->nextra2, f->extra2);
}

// For a fillet b and c stay 0, so equality rests on the radius alone.
struct Value {
  double a = 0, b = 0, c = 0;  // radius, or offset 1, offset 2, angle
  // Exact comparison without tolerance: 2.0 and 2.000001 end up in different portions.
  bool operator==(const Value& o) const { return a == o.a && b == o.b && c == o.c; }
};

// The kind follows from the numbers: (2, 2, 45) gives 1 because equal offsets win over the angle,
// (2, 3, 30) gives 3, and (2, 3, 0) gives 2.
int chamfer_kind(const Value& v) {
  if (v.a == v.b) return 1;
  return v.c > 0 ? 3 : 2;
}

// Gives the PRIMSOL its value and its edge list (with faces when given).
bool set_feature(GCO_block_struct& block, int id, bool fillet, const Value& v, const std::vector<int>& edges,
                 const std::vector<int>& faces) {
  PRIMSOL* p = primsol_at(block, id, fillet ? PSOL_FILLET : PSOL_CHAMFER);
  if (p == nullptr) return false;
  const FEATURE_INFO* f = fillet ? static_cast<PFILL*>(p->primitive)->finfo : static_cast<PCHMF*>(p->primitive)->finfo;
  FEATURE_INFO empty{};
  // A primitive without feature info is treated as one whose fields are all zero or null.
  if (f == nullptr) f = &empty;
  const std::vector<int> data(faces.size(), 0);
  FEATURE_INFO* info = info_with(f, edges, static_cast<int>(faces.size()), faces.data(), data.data());
  if (info == nullptr) return false;
  if (fillet) {
    const std::string t = text_f(v.a);
    PFILL* record = create_pfill(GCO_PSOL_MODE, info, v.a, t.c_str());
    free_feature_info(&info);
    if (record == nullptr) return false;
    // The old record goes only after the new one exists: f points to its feature info, and on
    // failure the primitive keeps what it had.
    PFILL* old = static_cast<PFILL*>(p->primitive);
    free_pfill(&old);
    p->primitive = record;
  } else {
    const std::string t1 = text_f(v.a), t2 = text_f(v.b), t3 = text_f(v.c);
    PCHMF* record =
        create_pchmf(GCO_PSOL_MODE, info, chamfer_kind(v), v.a, t1.c_str(), v.b, t2.c_str(), v.c, t3.c_str());
    free_feature_info(&info);
    if (record == nullptr) return false;
    PCHMF* old = static_cast<PCHMF*>(p->primitive);
    free_pchmf(&old);
    p->primitive = record;
  }
  return true;
}

void log_value(bool fillet, int id, const Value& v) {
  if (!debug_at(21)) return;
  if (fillet) log_debug("<FEAT> : Fillet %d Radius %f \n", id, v.a);
  else log_debug("<FEAT> : Chamfer %d Offset1 %f Offset2 %f Offset Angle %f \n", id, v.a, v.b, v.c);
}

}  // namespace

// Compares both end vertices of the two edges, so their directions do not matter. The caller keeps
// the used array across calls, which is how a chain moves forward without returning to an edge it
// already took.
int find_adjacent_edge(const GCO_block_struct& block, int edge, int count, const int* candidates, bool* used) {
  auto edge_at = [&](int id) -> const EDGE* {
    if (id <= 0 || id >= block.num_ents) return nullptr;
    const HEntity_definition& s = block.gco_data[id];
    if (s.header == nullptr || s.header->entity_type != GCO_EDGE || s.entity == nullptr) return nullptr;
    return static_cast<const EDGE*>(s.entity);
  };
  const EDGE* e = edge_at(edge);
  if (e == nullptr) return -1;
  for (int i = 0; i < count; ++i) {
    if (used[i]) continue;
    const EDGE* c = edge_at(candidates[i]);
    // A candidate that is not a readable EDGE is passed over and stays unused.
    if (c == nullptr) continue;
    bool shares = false;
    // Vertex ids of 0 or less never match, otherwise two edges without vertices would count as
    // neighbours.
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        if (e->vertid[a] > 0 && e->vertid[a] == c->vertid[b]) shares = true;
    if (shares) {
      used[i] = true;
      return i;
    }
  }
  return -1;
}

// For each suitable step it sorts the picked edges by value, cuts them into portions of equal
// value, lets every portion collect its chained edges, and writes the portions to the original
// primitive and its copies.
int split_fillet_chamfer_operations(GCO_block_struct& block, int gco_id) {
  std::vector<Step> ops;
  std::vector<int> flags;
  if (!load_steps(block, gco_id, ops, flags)) return 0;
  int result = 0;
  bool changed = false;
  // The size is read anew each round because insert_steps makes ops longer.
  for (size_t a = 0; a < ops.size(); ++a) {
    const int op = ops[a][0];
    if (op != 11 && op != 13) continue;
    const bool fillet = op == 11;
    const int prim = ops[a][2];
    if (debug_at(21)) log_debug(fillet ? "<FEAT> : Post Processing Fillet %d \n" : "<FEAT> : Post Processing Chamfer %d \n", prim);
    // A missing node ends the whole run, whereas a feature that merely does not fit the conditions
    // below is skipped and left as it was.
    const feature_node* node = find_feature_node(prim);
    if (node == nullptr) {
      result = -1;
      break;
    }
    bool plain = true;
    // Only a node whose numbers are all 1 is split, so that value k belongs to edge k.
    for (int v : node->numbers)
      if (v != 1) plain = false;
    if (!plain) continue;
    const int n = node->count;
    PRIMSOL* p = primsol_at(block, prim, fillet ? PSOL_FILLET : PSOL_CHAMFER);
    if (p == nullptr || n < 1) continue;
    const FEATURE_INFO* f = fillet ? static_cast<PFILL*>(p->primitive)->finfo : static_cast<PCHMF*>(p->primitive)->finfo;
    // The first n edges must exist, as they are picked by index further down.
    if (f == nullptr || f->nedges < n) continue;
    std::vector<Value> values(static_cast<size_t>(n));
    bool complete = true;
    for (int k = 0; k < n; ++k) {
      const size_t i = static_cast<size_t>(k);
      if (fillet) {
        if (i < node->radii.size()) values[i].a = node->radii[i];
        else complete = false;
      } else if (i < node->first_values.size() && i < node->second_values.size() && i < node->angles.size()) {
        values[i] = Value{node->first_values[i], node->second_values[i], node->angles[i]};
      } else {
        complete = false;
      }
    }
    if (!complete) continue;
    if (debug_at(21)) {
      if (fillet) {
        log_debug("<FEAT> : Fillet radius values are different and match no. of edges\n");
        log_debug("<FEAT> : Fillet will be divided into separate operations\n");
      } else {
        log_debug("<FEAT> : Chamfer offset values are different and match no. of edges\n");
        log_debug("<FEAT> : Chamfer will be divided into separate operations\n");
      }
    }
    std::vector<int> order(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) order[static_cast<size_t>(k)] = k;
    // Largest radius or first offset first. Radii 2, 5, 2 give the order 1, 0, 2, hence the
    // portions {1} and {0, 2}: the original primitive gets radius 5 and one copy gets radius 2.
    for (size_t i = 0; i < order.size(); ++i)
      for (size_t j = i + 1; j < order.size(); ++j)
        if (values[static_cast<size_t>(order[j])].a > values[static_cast<size_t>(order[i])].a) std::swap(order[i], order[j]);
    if (!fillet) {
      // Within each run of equal first offsets the chamfers are ordered by second offset, also
      // descending, so that equal pairs come to lie side by side.
      for (size_t s = 0; s < order.size();) {
        size_t e = s + 1;
        while (e < order.size() && values[static_cast<size_t>(order[e])].a == values[static_cast<size_t>(order[s])].a) ++e;
        for (size_t i = s; i < e; ++i)
          for (size_t j = i + 1; j < e; ++j)
            if (values[static_cast<size_t>(order[j])].b > values[static_cast<size_t>(order[i])].b) std::swap(order[i], order[j]);
        s = e;
      }
    }
    // Portions: runs of equal values in the sorted order.
    std::vector<std::vector<int>> portions;
    std::vector<int> ids;
    for (size_t i = 0; i < order.size(); ++i) {
      const Value& v = values[static_cast<size_t>(order[i])];
      if (i == 0 || !(v == values[static_cast<size_t>(order[i - 1])])) {
        portions.emplace_back();
        // The first portion reuses the original primitive; -1 marks the ones that still need a
        // copy.
        ids.push_back(i == 0 ? prim : -1);
      }
      portions.back().push_back(order[i]);
    }
    // The edges as read: the first n are picked, the others chain.
    const std::vector<int> edge_list(f->edge_ids, f->edge_ids + f->nedges);
    // Faces are carried along only when they run parallel to the edges, one for each; otherwise
    // the new records get no faces.
    const bool has_faces = f->nfaces == f->nedges && f->face_ids != nullptr;
    const std::vector<int> face_list = has_faces ? std::vector<int>(f->face_ids, f->face_ids + f->nfaces) : std::vector<int>();
    const int ncand = f->nedges - n;
    std::vector<int> cand(edge_list.begin() + n, edge_list.end());
    // A plain array because find_adjacent_edge needs a bool pointer, which std::vector<bool>
    // cannot give. The trailing () sets every entry to false.
    std::unique_ptr<bool[]> used_store(new bool[static_cast<size_t>(ncand > 0 ? ncand : 1)]());
    bool* used = used_store.get();
    bool failed = false;
    // All copies are made before set_feature touches the original, so each starts from the
    // unchanged primitive.
    for (size_t q = 1; q < ids.size(); ++q) {
      ids[q] = copy_primitive(block, prim);
      if (ids[q] < 0) {
        log_error("Error: no memory splitting feature %d\n", prim);
        failed = true;
        break;
      }
    }
    if (failed) {
      result = -1;
      break;
    }
    for (size_t q = 0; q < portions.size(); ++q) {
      std::vector<int> edges, faces;
      for (int k : portions[q]) {
        const int picked = edge_list[static_cast<size_t>(k)];
        edges.push_back(picked);
        if (has_faces) faces.push_back(face_list[static_cast<size_t>(k)]);
        if (debug_at(21)) {
          if (has_faces) log_debug("<FEAT> : Picked Edge %d (face %d) added to portion %d \n", picked, faces.back(), static_cast<int>(q));
          else log_debug("<FEAT> : Picked Edge %d added to portion %d \n", picked, static_cast<int>(q));
        }
        // A chain can leave the picked edge at both ends. The first pass follows one side until no
        // neighbour is left, the second starts again from the picked edge for the other side. On a
        // closed loop the first pass takes everything and the second finds nothing.
        for (int pass = 0; pass < 2; ++pass) {
          int last = picked;
          // The used marks are shared by all portions, so a chained edge goes to the first portion
          // that reaches it, and portions with larger values choose first.
          for (int j; (j = find_adjacent_edge(block, last, ncand, cand.data(), used)) >= 0;) {
            last = cand[static_cast<size_t>(j)];
            edges.push_back(last);
            // Candidate j sits at n + j in the lists as read: with n = 2, candidate 1 is entry 3.
            if (has_faces) faces.push_back(face_list[static_cast<size_t>(n + j)]);
            if (debug_at(21)) {
              if (has_faces) log_debug("<FEAT> : Tangential Edge %d (face %d) added to portion %d \n", last, faces.back(), static_cast<int>(q));
              else log_debug("<FEAT> : Tangential Edge %d added to portion %d \n", last, static_cast<int>(q));
            }
          }
        }
      }
      const Value& v = values[static_cast<size_t>(portions[q].front())];
      if (!set_feature(block, ids[q], fillet, v, edges, faces)) {
        log_error("Error: no memory splitting feature %d\n", prim);
        result = -1;
        failed = true;
        break;
      }
      log_value(fillet, ids[q], v);
    }
    if (failed) break;
    if (debug_at(21))
      for (int j = 0; j < ncand; ++j)
        if (!used[j]) log_debug("<FEAT> : Unattached Edge %d being ignored \n", cand[static_cast<size_t>(j)]);
    // With a single portion this is empty: no step is added, but the primitive has still been
    // rewritten with its chained edges next to the picked ones.
    std::vector<int> copies(ids.begin() + 1, ids.end());
    insert_steps(ops, flags, a, op, copies);
    // Steps over the inserted steps, which would otherwise be taken for features to split.
    a += copies.size();
    changed = true;
  }
  // Also reached after a failure: features split earlier in the loop have already lost edges to
  // their copies, so their new steps must still be stored.
  if (changed && store_steps(block, gco_id, ops, flags) != 0) return -1;
  return result;
}

int split_thickness_operations(int model, GCO_block_struct& block, int gco_id) {
  std::vector<Step> ops;
  std::vector<int> flags;
  if (!load_steps(block, gco_id, ops, flags)) return 0;
  int result = 0;
  bool changed = false;
  for (size_t a = 0; a < ops.size(); ++a) {
    if (ops[a][0] != 28) continue;
    const int prim = ops[a][2];
    PRIMSOL* p = primsol_at(block, prim, PSOL_THICKNESS);
    if (p == nullptr) continue;
    // The readers want the number of the model element, not the gco id of the slot.
    const int element = block.gco_data[prim].he_id;
    int n = 0, error = 0;
    girsec(model, element, n, error);
    if (error != 0) {
      log_error("ERROR  : %d (girsec) - reading thickness %d\n", error, element);
      result = error;
      break;
    }
    if (debug_at(21)) log_debug("<FEAT> : Thickness %d nbcst = %d \n", prim, n);
    if (n < 1) continue;
    std::vector<double> offsets(static_cast<size_t>(n));
    std::vector<int> stacks(static_cast<size_t>(n));
    int propagation = 0;
    girseg(model, element, n, propagation, offsets.data(), stacks.data(), error);
    if (error != 0) {
      log_error("ERROR  : %d (girseg) - reading thickness constraints\n", error);
      result = error;
      break;
    }
    if (debug_at(21)) {
      log_debug("<FEAT> : Thickness %d : propag %d : Offsets : ", prim, propagation);
      for (double o : offsets) log_continue("%f ", o);
      log_continue("\n");
    }
    if (n < 2) continue;
    // Offsets in order of first appearance, compared exactly. The first one stays with the
    // original primitive.
    std::vector<double> distinct;
    for (double o : offsets) {
      bool known = false;
      for (double d : distinct)
        if (d == o) known = true;
      if (!known) distinct.push_back(o);
    }
    if (distinct.size() < 2) continue;
    // Constraint i stands for face i of the primitive's face list.
    const FEATURE_INFO* f = static_cast<PTHCK*>(p->primitive)->finfo;
    FEATURE_INFO empty{};
    if (f == nullptr) f = &empty;
    // Reduces a primitive to the faces that have the given offset. With offsets 1, 2, 1 and four
    // faces, the original keeps faces 0, 2 and 3, all at offset 1, and the copy keeps face 1 at
    // offset 2. The edge list stays whole in each piece.
    auto keep = [&](int id, double offset, bool first) -> bool {
      PRIMSOL* target = primsol_at(block, id, PSOL_THICKNESS);
      if (target == nullptr) return false;
      const FEATURE_INFO* tf = static_cast<PTHCK*>(target->primitive)->finfo;
      if (tf == nullptr) tf = &empty;
      std::vector<int> faces, data;
      std::vector<double> values;
      for (int i = 0; i < tf->nfaces; ++i) {
        // Faces beyond the constraints stay with the first primitive.
        const bool match = i < n ? offsets[static_cast<size_t>(i)] == offset : first;
        if (!match) continue;
        faces.push_back(tf->face_ids[i]);
        data.push_back(tf->face_data ? tf->face_data[i] : 0);
        values.push_back(i < n ? offsets[static_cast<size_t>(i)] : offset);
      }
      std::vector<std::string> texts;
      for (double v : values) texts.push_back(text_g(v));
      std::vector<const char*> exprs;
      // The pointers refer into texts, so texts must be complete before this loop and outlive
      // create_pthck.
      for (const std::string& t : texts) exprs.push_back(t.c_str());
      const std::vector<int> edges(tf->edge_ids, tf->edge_ids + tf->nedges);
      FEATURE_INFO* info = info_with(tf, edges, static_cast<int>(faces.size()), faces.data(), data.data());
      if (info == nullptr) return false;
      PTHCK* record = create_pthck(GCO_PSOL_MODE, info, values.empty() ? nullptr : values.data(),
                                   exprs.empty() ? nullptr : exprs.data());
      free_feature_info(&info);
      if (record == nullptr) return false;
      PTHCK* old = static_cast<PTHCK*>(target->primitive);
      free_pthck(&old);
      target->primitive = record;
      return true;
    };
    std::vector<int> copies;
    bool failed = false;
    // Each copy is made from the original and then cut down, so the original must still have its
    // full face list here.
    for (size_t d = 1; d < distinct.size() && !failed; ++d) {
      const int copy = copy_primitive(block, prim);
      failed = copy < 0 || !keep(copy, distinct[d], false);
      if (!failed) {
        copies.push_back(copy);
        if (debug_at(21)) log_debug("<FEAT> : Thickness %d Offset %f \n", copy, distinct[d]);
      }
    }
    // Last on purpose: trimming the original earlier would leave later copies without their faces.
    if (!failed) failed = !keep(prim, distinct[0], true);
    if (failed) {
      log_error("Error: no memory splitting thickness %d\n", prim);
      result = -1;
      break;
    }
    insert_steps(ops, flags, a, 28, copies);
    a += copies.size();
    changed = true;
  }
  // As with fillets, splits finished before an error are still stored; a failure to store replaces
  // the reader's error with -1.
  if (changed && store_steps(block, gco_id, ops, flags) != 0) return -1;
  return result;
}

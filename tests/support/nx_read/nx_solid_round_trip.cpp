// The solid measures of the NX round trips (see nx_solid_round_trip.h).
#include "tests/support/nx_read/nx_solid_round_trip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "gco/model/attributes.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/primitive_layout.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"

namespace nxsolid {

namespace {

// Attribute code of the MPROPS item, which mprops_of reads as five doubles: volume, area, then the
// three centre coordinates.
constexpr int kMpropsCode = 80001;

// The filter of measure's second pass: a kind not listed here reaches neither the solids nor the
// body counts. Details and dittos are counted apart, in the first pass.
bool is_solid_kind(int kind) {
  switch (kind) {
    case GCO_BREPSOL:
    case GCO_OPENSOL:
    case GCO_FCETSOL:
    case GCO_FCETSOL2:
    case GCO_PRIMSOL:
    case GCO_CSGSOL: return true;
    default: return false;
  }
}

// Gives null for an id outside the block and for a slot without header or entity, so one test of
// the result lets a caller follow both pointers.
const HEntity_definition* slot_at(const GCO_block_struct& block, int id) {
  if (id < 0 || id >= block.num_ents) return nullptr;
  const HEntity_definition& s = block.gco_data[id];
  return s.header && s.entity ? &s : nullptr;
}

// Returns 0 when there is no entity, so an id taken from a record can be compared with a GCO type
// directly, without a range check first.
int kind_at(const GCO_block_struct& block, int id) {
  const HEntity_definition* s = slot_at(block, id);
  return s ? gco_dispatch_type(s->header->entity_type) : 0;
}

// Reads the record at a byte offset, unchecked: T must be the type really stored there. The result
// is a reference into the record itself, so its address also serves as the start of an array, as
// the vec3, axes9 and matrix12 cases of primitive_numbers use it.
template <class T>
const T& field(const void* record, std::size_t at) {
  return *reinterpret_cast<const T*>(static_cast<const char*>(record) + at);
}

void add(std::vector<double>& out, const double* values, int n) {
  for (int k = 0; k < n; ++k) out.push_back(values[k]);
}

// A missing feature info adds nothing instead of zeros, so a node with one and a node without
// differ in how many numbers they hold, and compare reports that.
void finfo_numbers(const FEATURE_INFO* f, std::vector<double>& out) {
  if (!f) return;
  out.push_back(f->nedges);
  out.push_back(f->nfaces);
  add(out, f->location, 3);
  add(out, f->x_dir, 3);
  add(out, f->y_dir, 3);
}

// Each count goes in ahead of what it counts, so the same curve values split differently over
// solids and domains give a different list. For example, domains of 2 and 3 curves give 2 v v 3 v
// v v, but domains of 3 and 2 give 3 v v v 2 v v.
void contour_numbers(const CONT_DEF* c, std::vector<double>& out) {
  if (!c) return;
  out.push_back(c->ncsols);
  for (int i = 0; i < c->ncsols; ++i) {
    const CONT_SOL* s = c->csols[i];
    // -1 stands for a null entry, which keeps it apart from an entry that is there but has a count
    // of 0.
    out.push_back(s ? s->ndoms : -1);
    for (int j = 0; s && j < s->ndoms; ++j) {
      const CONT_DOM* d = s->doms[j];
      out.push_back(d ? d->ncurves : -1);
      if (d && d->values) add(out, d->values, d->ncurves);
    }
  }
  add(out, c->plane_axes, 9);
}

// A prism swept along -d from l1 to l2 is the prism swept along d from
// -l2 to -l1 (its end frames swapped): the numbers are those of the form
// whose direction's largest component is positive.
void prism_numbers(const PLSWP& p, std::vector<double>& out) {
  finfo_numbers(p.finfo, out);
  contour_numbers(p.contour, out);
  // The comparison below is strict, so of components equal in size the first one decides the sign.
  int largest = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(p.direction[i]) > std::fabs(p.direction[largest])) largest = i;
  // Example: direction (0, 0, -1) with limits 2 and 5 gives direction (0, 0, 1) with limits -5 and
  // -2, the same numbers as the prism given that way round.
  const bool turn = p.direction[largest] < 0;
  const double sign = turn ? -1 : 1;
  // Adding 0.0 turns the -0.0 that a negated zero gives into 0.0, so messages do not show "-0" for
  // it. The limits below do the same.
  for (double d : p.direction) out.push_back(sign * d + 0.0);
  out.push_back(p.limit_flag);
  out.push_back(turn ? -p.limit2 + 0.0 : p.limit1);
  out.push_back(turn ? -p.limit1 + 0.0 : p.limit2);
  // The frames and offsets belong to the ends, so they change places together with the limits.
  // Swapping only some of them would describe another solid.
  add(out, turn ? p.frame2 : p.frame1, 9);
  add(out, turn ? p.frame1 : p.frame2, 9);
  out.push_back(turn ? p.offset2 : p.offset1);
  out.push_back(turn ? p.offset1 : p.offset2);
  out.push_back(p.taper_angle);
  out.push_back(p.end_flag);
}

// The numbers of a primitive record, field by field in record order.
void primitive_numbers(const Primitive_desc& desc, const void* record, std::vector<double>& out) {
  if (!record) return;
  // Kept for the face_values case, whose array carries no length of its own: its length is this
  // info's nfaces. The finfo field must therefore come before face_values in the description, or
  // the offsets are left out.
  const FEATURE_INFO* finfo = nullptr;
  for (const Pfield_def& f : desc.fields) {
    switch (f.kind) {
      case Pfield::finfo:
        finfo = field<FEATURE_INFO*>(record, f.at);
        finfo_numbers(finfo, out);
        break;
      case Pfield::integer:
      case Pfield::int_pair: out.push_back(field<int>(record, f.at)); break;
      case Pfield::real:
      case Pfield::pair: out.push_back(field<double>(record, f.at)); break;
      case Pfield::vec3:
      case Pfield::unit_vec3: add(out, &field<double>(record, f.at), 3); break;
      case Pfield::axes9: add(out, &field<double>(record, f.at), 9); break;
      case Pfield::matrix12: add(out, &field<double>(record, f.at), 12); break;
      case Pfield::texts3: break;
      // Of these lists only the int at the field's offset is taken. Their elements do not enter
      // the comparison.
      case Pfield::int_list:
      case Pfield::thick_list:
      case Pfield::edge_list: out.push_back(field<int>(record, f.at)); break;
      case Pfield::contour: contour_numbers(field<CONT_DEF*>(record, f.at), out); break;
      case Pfield::face_values: {
        const double* offsets = field<double*>(record, f.at);
        if (offsets && finfo) add(out, offsets, finfo->nfaces);
        break;
      }
    }
  }
}

// The label carries what must match exactly and the numbers what may differ within the tolerance.
// Any entity other than a PRIMSOL is described by its kind alone.
Csg_node entity_node(const GCO_block_struct& block, int id) {
  const int kind = kind_at(block, id);
  Csg_node node;
  node.label = kind ? gco_type_name(kind) : "no entity";
  if (kind != GCO_PRIMSOL) return node;
  const PRIMSOL* p = static_cast<const PRIMSOL*>(block.gco_data[id].entity);
  node.label += " " + std::to_string(p->prim_type);
  if (p->prim_type == PSOL_VOLUME || p->prim_type == PSOL_ISOL) {
    // The solid referred to is named by its kind, not its gco id, because ids need not be the same
    // in the two blocks being compared.
    node.label += std::string(" of ") + (kind_at(block, p->solid_id) ? gco_type_name(kind_at(block, p->solid_id)) : "none");
  } else if (p->prim_type == PSOL_PLANE) {
    if (const PLANE* plane = static_cast<const PLANE*>(p->primitive))
      node.numbers = {plane->a, plane->b, plane->c, plane->d};
  } else if (p->prim_type == PSOL_PRISM && p->primitive) {
    // Tested before the general table so that a prism gets its normal form. A prism without a
    // record falls through to primitive_numbers, which adds nothing for null.
    prism_numbers(*static_cast<const PLSWP*>(p->primitive), node.numbers);
  } else if (const Primitive_desc* desc = primitive_desc_of(p->prim_type)) {
    primitive_numbers(*desc, p->primitive, node.numbers);
  }
  return node;
}

// The nodes of operation k (0-based) and its operands, depth first.
void operation_nodes(const GCO_block_struct& block, const CSGSOL& csg, int k, int depth, std::vector<Csg_node>& out) {
  // A chain of different operations is at most noper long, so a greater depth means the references
  // run in a loop. The node added here ends the recursion and shows up in the comparison.
  if (k < 0 || k >= csg.noper || depth > csg.noper) {
    out.push_back({"bad operation reference", {}});
    return;
  }
  // A NULL operation of one operand is that operand.
  const bool alone = csg.oper[k][0] == 0 && (csg.oper[k][1] == 0) != (csg.oper[k][2] == 0);
  // An operation standing for its single operand gets no node, so a tree with such wrappers and
  // one without them give the same list.
  if (!alone) out.push_back({"operation " + std::to_string(csg.oper[k][0]), {}});
  for (int side = 1; side <= 2; ++side) {
    const int operand = csg.oper[k][side];
    if (alone && operand == 0) continue;
    // A negative operand names an operation counted from 1, so -1 is index 0, and a positive one
    // is a gco id. Example: operations (1, 5, 6) and (2, -1, 7), started at the last, give
    // operation 2, operation 1, entity 5, entity 6, entity 7.
    if (operand < 0)
      operation_nodes(block, csg, -operand - 1, depth + 1, out);
    else if (operand == 0)
      out.push_back({"none", {}});
    else
      out.push_back(entity_node(block, operand));
  }
}

// Takes the first text item of code 1001 that has a value. An empty result means no name, and
// pairs then matches the solid by order.
std::string tag_text(const HEntity_definition& s) {
  const ATTRIBUTES* a = s.attributes;
  for (int k = 0; a && k < a->count; ++k)
    if (a->items[k].code == 1001 && a->items[k].value_type == 't' && a->items[k].nvalues > 0 && a->items[k].values &&
        a->items[k].values[0].t)
      return a->items[k].values[0].t;
  return "";
}

// Fills values only when it returns true. An item of the right code but another type, or with
// fewer than five values, is passed over and the search goes on.
bool mprops_of(const HEntity_definition& s, double values[5]) {
  const ATTRIBUTES* a = s.attributes;
  for (int k = 0; a && k < a->count; ++k) {
    const ATTRIBUTE_ITEM& item = a->items[k];
    if (item.code != kMpropsCode || item.value_type != 'd' || item.nvalues < 5 || !item.values) continue;
    for (int i = 0; i < 5; ++i) values[i] = item.values[i].d;
    return true;
  }
  return false;
}

// Edges and vertices are collected in sets because neighbouring faces share them: the six faces of
// a box use 24 edges, which are 12 distinct ones with 8 vertices.
void brep_counts(const GCO_block_struct& block, const BREPSOL& b, Solid& s) {
  s.shells = b.nshells;
  std::set<int> edges, vertices;
  // The ids of all shells lie one after another in faceid, so the sum of the per-shell face counts
  // is the length to walk. The edge uses of a face's domains are walked in the same way.
  const int n = sum_counts(b.nfaces, b.nshells);
  for (int k = 0; k < n; ++k) {
    if (kind_at(block, b.faceid[k]) != GCO_FACE) continue;
    ++s.faces;
    const FACE* f = static_cast<const FACE*>(block.gco_data[b.faceid[k]].entity);
    const int uses = sum_counts(f->nedges, f->ndom);
    for (int u = 0; u < uses; ++u) {
      const int e = f->edgeptr[u];
      // A negative entry whose positive value is a vertex stands for a vertex used by the face
      // without an edge. It counts as a vertex only.
      if (e < 0 && kind_at(block, -e) == GCO_VERTEX) vertices.insert(-e);
      if (e <= 0 || kind_at(block, e) != GCO_EDGE) continue;
      edges.insert(e);
      const EDGE* edge = static_cast<const EDGE*>(block.gco_data[e].entity);
      for (int v : edge->vertid)
        if (kind_at(block, v) == GCO_VERTEX) vertices.insert(v);
    }
  }
  s.edges = static_cast<int>(edges.size());
  s.vertices = static_cast<int>(vertices.size());
}

// The caller chooses the scale: with relative 1e-6 and scale 100, values up to 1e-4 apart are
// equal. A NaN on either side makes the test false, so it is reported as a difference.
bool near(double a, double b, double scale, double relative) {
  return std::fabs(a - b) <= relative * std::max(scale, 1e-300);
}

std::string numbers_text(const std::vector<double>& v) {
  std::string out;
  char buffer[32];
  for (double x : v) {
    std::snprintf(buffer, sizeof buffer, " %.10g", x);
    out += buffer;
  }
  return out;
}

// The solids of both sides paired: by their name where it is given once on
// each side, the others in order.
std::vector<std::pair<std::size_t, std::size_t>> pairs(const std::vector<Solid>& a, const std::vector<Solid>& b) {
  // An empty name never counts as given once, even when just one solid is unnamed.
  auto once = [](const std::vector<Solid>& v, const std::string& name) {
    return !name.empty() && std::count_if(v.begin(), v.end(), [&](const Solid& s) { return s.name == name; }) == 1;
  };
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::vector<bool> used_a(a.size()), used_b(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Example: names A, B, B against B, A, B. A is unique on both sides and pairs 0 with 1; the
    // repeated B is left to the pass by order, which pairs 1 with 0 and 2 with 2.
    if (!once(a, a[i].name) || !once(b, a[i].name)) continue;
    for (std::size_t j = 0; j < b.size(); ++j)
      if (b[j].name == a[i].name) {
        out.emplace_back(i, j);
        used_a[i] = used_b[j] = true;
      }
  }
  for (std::size_t i = 0, j = 0; i < a.size(); ++i) {
    if (used_a[i]) continue;
    while (j < b.size() && used_b[j]) ++j;
    // Solids left over on either side stay unpaired. compare notices them only through its counts
    // per kind.
    if (j == b.size()) break;
    out.emplace_back(i, j);
    used_b[j] = true;
  }
  // Back in the order of the first side, so differences are reported by rising solid index and not
  // with the named pairs first.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

Measures measure(const GCO_block_struct& block) {
  Measures m;
  // The members of details count as solids of their own.
  std::set<int> members;
  // Runs to its end before any solid is taken, because a member may have a lower gco id than the
  // detail that lists it.
  for (int id = 0; id < block.num_ents; ++id) {
    const HEntity_definition* slot = slot_at(block, id);
    if (!slot || slot->he_id < 0) continue;
    const int kind = gco_dispatch_type(slot->header->entity_type);
    if (kind == GCO_DETAIL || kind == GCO_DITTO) ++m.structure[kind];
    if (kind != GCO_DETAIL) continue;
    const DETAIL* d = static_cast<const DETAIL*>(slot->entity);
    // A negative count is treated as 0; otherwise the end of the range would lie before its
    // beginning.
    members.insert(d->member_ids, d->member_ids + std::max(d->num_ents, 0));
  }
  for (int id = 0; id < block.num_ents; ++id) {
    const HEntity_definition* slot = slot_at(block, id);
    if (!slot || slot->he_id < 0 || (slot->header->usage == 'g' && !members.count(id))) continue;
    const int kind = gco_dispatch_type(slot->header->entity_type);
    if (!is_solid_kind(kind)) continue;
    Solid s;
    s.kind = kind;
    s.gco_id = id;
    s.member = members.count(id) != 0;
    s.usage = slot->header->usage;
    s.name = tag_text(*slot);
    if (kind == GCO_BREPSOL || kind == GCO_OPENSOL) brep_counts(block, *static_cast<const BREPSOL*>(slot->entity), s);
    double values[5];
    if (mprops_of(*slot, values)) {
      s.measured = true;
      s.volume = values[0];
      s.area = values[1];
      for (int i = 0; i < 3; ++i) s.centre[i] = values[2 + i];
    }
    if (kind == GCO_CSGSOL) {
      const CSGSOL* csg = static_cast<const CSGSOL*>(slot->entity);
      // The last operation is the root of the tree. A CSG solid without operations keeps an empty
      // tree.
      if (csg->noper > 0) operation_nodes(block, *csg, csg->noper - 1, 0, s.tree);
    }
    ++m.bodies[kind];
    m.faces += s.faces;
    m.edges += s.edges;
    m.vertices += s.vertices;
    m.solids.push_back(std::move(s));
  }
  return m;
}

// An empty result means no difference within the rules. Counts over the whole block are compared
// first, then the paired solids one by one.
std::vector<std::string> compare(const Measures& expected, const Measures& got, const Rules& rules) {
  std::vector<std::string> out;
  auto kinds = [](const std::map<int, int>& counts) {
    std::string text;
    for (const auto& [kind, n] : counts) text += " " + std::to_string(n) + " " + gco_type_name(kind);
    return text;
  };
  if (rules.details_may_grow) {
    // Every solid of usage 'n' stays one, more may come in details.
    auto own = [](const Measures& m) {
      // A kind enters the map only once it has a solid, so comparing the maps never sets a zero
      // count against a missing kind.
      std::map<int, int> n;
      for (const Solid& s : m.solids)
        if (s.usage == 'n') ++n[s.kind];
      return n;
    };
    const std::map<int, int> a = own(expected), b = own(got);
    if (a != b) out.push_back("solids of usage 'n':" + kinds(a) + " became" + kinds(b));
    // Extra solids are accepted, fewer are not: one BREPSOL that became one of usage 'n' and two
    // in details passes, while a kind with a smaller total is reported.
    for (const auto& [kind, n] : expected.bodies)
      if (got.bodies.count(kind) == 0 || got.bodies.at(kind) < n)
        out.push_back("solids:" + kinds(expected.bodies) + " became" + kinds(got.bodies));
  } else {
    if (expected.bodies != got.bodies) out.push_back("solids:" + kinds(expected.bodies) + " became" + kinds(got.bodies));
    if (expected.structure != got.structure)
      out.push_back("structure:" + kinds(expected.structure) + " became" + kinds(got.structure));
  }
  for (const auto& [ia, ib] : pairs(expected.solids, got.solids)) {
    const Solid& a = expected.solids[ia];
    const Solid& b = got.solids[ib];
    const std::string which = "solid " + std::to_string(ia) + " (gco id " + std::to_string(a.gco_id) + " -> " +
                              std::to_string(b.gco_id) + " '" + a.name + "'): ";
    if (a.kind != b.kind) {
      out.push_back(which + gco_type_name(a.kind) + " became " + gco_type_name(b.kind));
      // Counts, masses and trees of different kinds would only repeat the same finding.
      continue;
    }
    if (!rules.topology_may_change &&
        (a.shells != b.shells || a.faces != b.faces || a.edges != b.edges || a.vertices != b.vertices)) {
      char text[160];
      std::snprintf(text, sizeof text, "shells/faces/edges/vertices %d/%d/%d/%d became %d/%d/%d/%d", a.shells,
                    a.faces, a.edges, a.vertices, b.shells, b.faces, b.edges, b.vertices);
      out.push_back(which + text);
    }
    // Members are exempt on either side. The text says "no" when just the second side lacks the
    // values and "no expected" whenever the first side does.
    if (rules.mass_required && !a.member && !b.member && (!a.measured || !b.measured))
      out.push_back(which + (a.measured ? "no" : "no expected") + " mass properties");
    if (rules.mass && a.measured && b.measured) {
      // The centre needs a length from the solid's size, as its own coordinates may be near 0.
      // With area 600 the length is about 24.5, so at 1e-6 a coordinate may move by about 2.4e-5.
      const double length = std::sqrt(std::max(std::fabs(a.area), std::fabs(b.area)));
      bool same = near(a.volume, b.volume, std::max(std::fabs(a.volume), std::fabs(b.volume)), rules.relative) &&
                  near(a.area, b.area, std::max(std::fabs(a.area), std::fabs(b.area)), rules.relative);
      for (int i = 0; i < 3 && rules.centre; ++i) same = same && near(a.centre[i], b.centre[i], length, rules.relative);
      if (!same) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "volume %.12g area %.12g centre (%.9g %.9g %.9g) became volume %.12g area %.12g centre "
                      "(%.9g %.9g %.9g)",
                      a.volume, a.area, a.centre[0], a.centre[1], a.centre[2], b.volume, b.area, b.centre[0],
                      b.centre[1], b.centre[2]);
        out.push_back(which + text);
      }
    }
    if (!rules.trees || a.kind != GCO_CSGSOL) continue;
    // Only the nodes both trees have are compared here; a different length gets its own text after
    // the loop.
    const std::size_t nodes = std::min(a.tree.size(), b.tree.size());
    for (std::size_t j = 0; j < nodes; ++j) {
      const Csg_node& x = a.tree[j];
      const Csg_node& y = b.tree[j];
      // The equal number counts tested here are also what keeps the index into y.numbers in range
      // below.
      bool same = x.label == y.label && (!rules.tree_numbers || x.numbers.size() == y.numbers.size());
      // One tolerance serves the whole node, from the largest expected number and at least 1:
      // beside a length of 1000, a 0 that became 0.0005 still passes at 1e-6, as the limit is
      // 0.001.
      double size = 0;
      for (double v : x.numbers) size = std::max(size, std::fabs(v));
      for (std::size_t i = 0; same && rules.tree_numbers && i < x.numbers.size(); ++i)
        same = near(x.numbers[i], y.numbers[i], std::max(size, 1.0), rules.relative);
      if (!same) {
        out.push_back(which + "node " + std::to_string(j) + " " + x.label + numbers_text(x.numbers) + " became " +
                      y.label + numbers_text(y.numbers));
        // Only the first differing node is reported, since a changed operation shifts the nodes
        // after it and each would look different.
        break;
      }
    }
    if (a.tree.size() != b.tree.size())
      out.push_back(which + std::to_string(a.tree.size()) + " tree nodes became " + std::to_string(b.tree.size()));
  }
  return out;
}

std::string describe(const Measures& m) {
  std::string out;
  char line[256];
  for (const Solid& s : m.solids) {
    std::snprintf(line, sizeof line, "%d %s '%s' %d/%d/%d/%d", s.gco_id, gco_type_name(s.kind), s.name.c_str(),
                  s.shells, s.faces, s.edges, s.vertices);
    out += line;
    if (s.measured) {
      std::snprintf(line, sizeof line, " volume %.12g area %.12g centre (%.9g %.9g %.9g)", s.volume, s.area,
                    s.centre[0], s.centre[1], s.centre[2]);
      out += line;
    }
    // Nodes are listed in the order compare numbers them, so "node 3" in a difference is the
    // fourth line under its solid.
    for (const Csg_node& node : s.tree) out += "\n    " + node.label + numbers_text(node.numbers);
    out += '\n';
  }
  return out;
}

}  // namespace nxsolid

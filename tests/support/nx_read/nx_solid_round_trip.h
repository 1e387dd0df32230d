#pragma once
// The solid measures of the GCO -> NX -> GCO round trips: what a block holds
// of solids and what the kernel measured of them, and the comparison of two
// such measures (the block written and the block read back, or the reads of
// two trips).
//
//   const nxsolid::Measures first = nxsolid::measure(*read_block);
//   for (const std::string& d : nxsolid::compare(first, second)) ADD_FAILURE() << d;
//
// measure counts the details and dittos of the block and takes its solids
// (BREPSOL, OPENSOL, FCETSOL, FCETSOL2, PRIMSOL and CSGSOL that stand alone,
// usage other than 'g', or are members of a detail) in gco id order:
// the kind, the TAG text, for a B-rep or open solid its shells and its
// faces, edges and vertices (distinct edges and vertices its faces use);
// the MPROPS item when the solid has one (volume, surface area, centre of
// gravity: the NX read gives it every solid it reads with "mprops", the
// kernel's mass properties of the NX body); and for a CSG solid its tree,
// node by node from the last operation down: each operation's code and its
// two operands (a NULL operation of one operand stands for that operand),
// an operand the result of an earlier operation (its node follows),
// nothing, or an entity: its kind and, for a primitive solid, the
// primitive type and the numbers of its primitive record (lengths, angles,
// points, directions, counts; not the gco ids and texts it holds; a prism
// in the form whose direction's largest component is positive, as a prism
// swept the other way between its limits negated and swapped is the same).
//
// compare pairs the solids of both sides (by their names where a name is
// given to one solid on each side, the others in order) and reports, one text
// each: a different count of solids of a kind or of details or dittos, a
// different kind, different topology counts (unless the rules allow it),
// mass properties that differ
// by more than the relative tolerance (the volume and area relative to
// their size, the centre relative to the square root of the area; checked
// where both sides carry MPROPS, and required on both when the rules say
// so), and CSG trees that differ in a node (its label, or a number beyond
// the tolerance relative to its size).

#include <map>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"

namespace nxsolid {

// One node of a CSG tree: "operation 3", "PRIMSOL 2", "none", "PSURFACE"
// ...; the numbers of a primitive.
struct Csg_node {
  std::string label;
  std::vector<double> numbers;
};

struct Solid {
  int kind = 0;  // the GCO type code
  int gco_id = -1;
  std::string name;
  bool member = false;  // a member of a detail
  char usage = 'n';     // the header's usage
  int shells = 0, faces = 0, edges = 0, vertices = 0;
  bool measured = false;  // an MPROPS item was found
  double volume = 0, area = 0, centre[3] = {0, 0, 0};
  std::vector<Csg_node> tree;  // CSG solids only
};

struct Measures {
  std::map<int, int> bodies;     // stand-alone solids and detail members per kind
  std::map<int, int> structure;  // DETAIL and DITTO entities
  int faces = 0, edges = 0, vertices = 0;
  std::vector<Solid> solids;
};

struct Rules {
  double relative = 1e-6;
  // The faces, edges and vertices may differ (a trip through NX splits
  // closed faces at their seams and B-surface faces at their full knots);
  // only the solids' kinds, mass properties and trees are compared.
  bool topology_may_change = false;
  // Solids in details and the details and dittos may be added (with
  // "smart" the solid a Transform moves is written as a part of its own
  // and brought in as linked, mirrored or scaled bodies; the read makes
  // the source of each linked body the CSG solid of a detail of its own and
  // wraps each solid of a part with links in a detail): the solids of
  // usage 'n' are compared alone, and no solid is lost.
  bool details_may_grow = false;
  // The mass properties are compared where both sides carry them; every
  // stand-alone solid of both sides must carry them when required (the
  // read gives a detail's solids none but its first).
  bool mass = true;
  bool mass_required = false;
  // The centre of gravity with them (a sample's closed-form centre may be
  // coarser than its volume and area).
  bool centre = true;
  bool trees = true;
  // The numbers of the tree's primitives are compared too; without, only
  // the structure (operations, operand kinds, primitive types): a read
  // takes a contour's plane and frame from the NX sketch, not as given.
  bool tree_numbers = true;
};

Measures measure(const GCO_block_struct& block);
std::vector<std::string> compare(const Measures& expected, const Measures& got, const Rules& rules = {});

// The measures as text, a line per solid (for failure messages).
std::string describe(const Measures& m);

}  // namespace nxsolid

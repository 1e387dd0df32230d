#pragma once
// Solid histories for the CATIA V4 model-file builder: history node elements
// with their placement and kind-14 records laid out by byte offset, solids
// with their kind-11 history lists and pointer lists, smart solids with the
// ring of their local solids, and the contour support records of contour
// nodes (prism, pyramid, pipe, vase, sweep).
#include <array>
#include <string>
#include <vector>

#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

// A payload laid out by byte offset (from the first byte after the
// sub-record header); the gaps are zeros.
class Laid_payload {
 public:
  Laid_payload& f64(int offset, double v);
  Laid_payload& f64s(int offset, std::initializer_list<double> v);
  Laid_payload& u16(int offset, unsigned v);
  // Zeros up to this many bytes at least.
  Laid_payload& size(int bytes);
  Payload payload() const;

 private:
  struct Item {
    int offset;
    bool real;
    double d;
    unsigned u;
  };
  std::vector<Item> items_;
  int size_ = 0;
};

// The contour support of a node of the given code (4 prism, 6 pyramid,
// 8 pipe, 10 vase, 24 sweep) added to a laid-out record: the contour plane
// a x + b y + c z + d = 0 (codes 4, 6, 10), the closed flag (8, 10) and the
// edge counts, one per loop (code 4; the others take the first).
void add_contour_support(Laid_payload& record, int code, const double plane[4], const std::vector<int>& edges,
                         int flag = 1);

// A composite curve (type byte 12, out of every walk) of the given member
// handles, in order: its kind-2 member count, and the member walk through
// word 11 from the composite's entry to each member and back.  A member
// that is itself a composite keeps its own walk, so it can only come last.
int add_composite_curve(Model_builder& m, const std::vector<int>& members, const std::string& id = "*CCV");

// A history node element (type byte 17, subtype the node code): its kind-2
// placement (the 12 reals of trasfc by columns; identity when empty and
// `placement` is set) and its kind-14 record.  Returns the handle.
int add_history_node(Model_builder& m, int code, const Payload& record, bool placement = true,
                     const std::vector<double>& trasfc = {}, int layer = 0);

// The kind-14 record of a node that stands on a surface-like element
// (offset, close): the grid counts nu and nv as the halves of word 6 and,
// for an offset, the two distances as model reals in words 8-9 and 10-11.
Payload surface_node_record(int nu, int nv, double first = 0, double second = 0);

// The kind-11 list of halves (the length half is added).
Payload history_list(const std::vector<int>& halves);

// A solid (type 232) with a history list whose operand positions 1, 2, ...
// name the given element handles.  When `local_histories` is not empty the
// solid is a smart solid: pointer 1 names the last local solid (an entry of
// type 254, subtype 2), pointer 2 a ring head (an entry without record)
// whose ring runs through the local solids in order and back to it; each
// local solid carries its own history list, whose operand positions refer to
// the solid's pointer list.  Returns the solid's handle; the local solids
// follow it at handle + 2, + 3, ...
int add_history_solid(Model_builder& m, const std::vector<int>& halves, const std::vector<int>& operands,
                      const std::vector<std::vector<int>>& local_histories = {});

// An operator half of a history list.
constexpr int op_half(int code) { return 0x8000 + code; }

// CSG solids as the model read walks them.  A node element of type byte 255
// (a history primitive, which the walk passes over) of the node code: its
// identifier, the kind-2 placement (twelve reals by columns) and the kind-14
// record whose payload words from 8 on are `values` (words 2 to 7 zero).
Element history_node(int code, const std::string& id, const std::vector<double>& values,
                     const std::vector<double>& placement = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
// The values of a cuboid node: centre and three edge vectors.
std::vector<double> cuboid_values(const std::vector<double>& centre, const std::vector<double>& edges9);
// The values of a cylinder node: radius and the two axis end points.
std::vector<double> cylinder_values(double radius, const std::vector<double>& p1, const std::vector<double>& p2);

// A CSG solid (type byte 17, a solid element of the walk) with the
// identifier, layer and colour: its history halves (the length half is
// added) and the node handles that operands 1, 2 ... designate.
Element csg_solid(const std::string& id, const std::vector<int>& halves, const std::vector<int>& nodes, int layer = 4,
                  int colour = 3);

// A contour node of a history (type byte 255, passed over by the walk):
// its identifier, an identity placement, the record and its curves.
Element contour_node(int code, const std::string& id, const Laid_payload& record, const std::vector<int>& curves);
// The line element from a to b.
int add_segment(Model_builder& m, const std::vector<double>& a, const std::vector<double>& b);
// Line elements a-b-c-... between the points, in order.
std::vector<int> add_polyline(Model_builder& m, const std::vector<std::vector<double>>& points);

// Relimited edges and local solids.  A pointer that counts in the entry's
// pointer list but names nothing of the test (the model element's entry),
// for pointer places that the readers pass over.
inline Link filler_link() { return Link{0, -1, 1}; }
// A 32-bit value laid out as two halves.
void lay_s32(Laid_payload& record, int offset, int value);
// A relimited edge (type 36, subtype 0) of the 40-byte layout (word at
// byte 2 is 4) or the 56-byte one (6), `word2` overriding that word when
// >= 0; pointer 2 names the primitive.
int add_relimited_edge(Model_builder& m, int bytes, int designation_type, int position, int primitive,
                       int word2 = -1);
// A face (type 5) whose pointer 3 names its base surface.
int add_face(Model_builder& m, int base_surface);
// A plane element (type 4) to stand as a base surface.
int add_plane_surface(Model_builder& m);
// A local-solid part (type byte 254, subtype 0): pointers 1 and 2 fillers,
// then the faces; its kind-2 face record lists groups of (position,
// ordinals within the faces, from 1).
struct Face_group {
  int position;
  std::vector<int> ordinals;
};
int add_local_solid_part(Model_builder& m, const std::vector<int>& faces, const std::vector<Face_group>& groups);
// The kind-206 position remap of a primitive: (type, position, remapped).
Payload position_remap(const std::vector<std::array<int, 3>>& entries);
// The kind-224 pick record: entries of (pick kind, pick number).
Payload pick_record(const std::vector<std::array<int, 2>>& entries);

}  // namespace c4test

#pragma once
// Volumes, skins and SKDs of CATIA V4 model files for the tests of the B-rep
// readers, on the faces of the face builder: a volume element (type 7)
// referencing its faces in order, with its shell record (kind 59: the shell
// count, the faces per shell, then one orientation byte per face) and its
// orientation record (kind 2: the same counts, then two faces a 16-bit
// word); a skin element (type 13) referencing its faces, with signed face
// reals (kind 31) or orientation bytes (kind 59) or neither; an SKD element
// (type 35) referencing its skins.
#include <string>
#include <vector>

#include "tests/support/catia4/catia4_face_builder.h"

namespace c4test {

// The elements of one cube of plane faces.
struct Cube_faces {
  std::vector<int> faces;  // -z, +z, -y, +y, -x, +x
  std::vector<int> lines;  // the twelve edge curves
};

struct Volume_spec {
  std::vector<int> shells;       // faces per shell; empty: one shell of all faces
  std::vector<int> orientation;  // one flag per face, 1 kept, 0 reversed; empty: all 1
  bool shell_record = true;      // kind 59
  bool orientation_record = true;  // kind 2
  std::string id = "*VOL1";
};

enum class Skin_signs { reals, bytes, none };

class Volume_builder {
 public:
  explicit Volume_builder(Model_builder& model) : m_(model), f_(model) {}
  Face_builder& faces() { return f_; }

  // A cube from `origin` of side `size`: six plane faces whose planes face
  // outwards, four straight edges each; neighbouring faces' edges lie on
  // one line.
  Cube_faces add_cube(const std::vector<double>& origin, double size, const std::string& id = "*FAC");
  // A square sheet of side `size` in the plane z = `z`, normal +z.
  int add_square(double size, double z = 0, const std::string& id = "*FAC");

  // A cylinder of radius about 1 (each half a cubic) about the z axis from
  // z = 0 to z = 2 as two half faces on surface elements of their own: the
  // front (y >= 0, its normal outward) and the back (its normal inward);
  // the seams at x = 1 and x = -1 each lie on one line shared by both faces,
  // the boundary arcs on curves of their own.  With caps also the end faces
  // on planes of normal +z (outward at the top only).  Faces: front, back,
  // then bottom and top.
  std::vector<int> add_split_cylinder(bool caps);

  int add_volume(const std::vector<int>& faces, const Volume_spec& spec = {});
  // With the mass properties the model keeps for it (kind 13): volume,
  // centre of gravity x, y, z, six moments, area.
  int add_volume(const std::vector<int>& faces, const Volume_spec& spec, const std::vector<double>& mass);
  // A skin of the faces: `signs` are the face reals of kind 31 (their
  // magnitudes times `factor` give the offsets), or the bytes 1 / 0 of kind
  // 59 for positive / negative.
  // A skin of an SKD is an element of type 253, subtype 52; `shown` false
  // makes it no-show.
  int add_skin(const std::vector<int>& faces, Skin_signs kind, const std::vector<double>& signs = {},
               int factor = 1, const std::string& id = "*SKI1", bool skd_member = false, bool shown = true);
  int add_skd(const std::vector<int>& skins, const std::string& id = "*SKD1");
  // A SOLIDE solid (type 17) whose evaluated bodies are the given face
  // sets: each body an element of type 254, subtype 0, referencing its
  // faces; the solid's link element (type 254, subtype 1) lists the solid
  // and its bodies.  `transparent` gives the solid the display flag (kind
  // 173) that marks it transparent.
  int add_solide(const std::vector<std::vector<int>>& bodies, const std::string& id = "*SOL1",
                 bool transparent = false);
  // The evaluated bodies of a SOLIDE for an existing solid element: the
  // link element (type 254, subtype 1) listing the solid and one body
  // element per face set.  Returns the link's handle, which the solid names
  // in its first or second pointer.
  int add_solide_bodies(int solid, const std::vector<std::vector<int>>& bodies, const std::string& id);

 private:
  Model_builder& m_;
  Face_builder f_;
};

// The shipped sample tests/data/catia4/solids.model: a cube volume of side
// 2 from (4, 0, 0); the capped split-cylinder volume; three lone faces on
// surfaces of one cubic u patch by three linear v patches:
// - "*RIBBON", over the last two v patches: the first v patch is one curve
//   (its rows of poles coincide: a collapsed end span that the reader's
//   degeneracy fix trims off);
// - "*CORNER", over the last two v patches: only the u = 0 boundary of the
//   first v patch shrinks to a point (a collapsed corner, marked and kept),
//   where the face's u = 0 side ends;
// - "*PINCH", the corner's surface moved by 2 in x, its face over all three
//   v patches: its u = 0 side runs through the collapsed stretch (an edge
//   element without a curve there), so that the partial-degeneracy repair
//   cuts the face at the stretch's end;
// then the skin "*HOLED" of one face on a bicubic patch over [0, 4] x
// [-9, -5] with a square hole (u, v from 0.35 to 0.65), its edges without
// curves of their own; the isolated solid "*TETRA", one tetrahedron of side
// 1.5 at (8, 0, 0); the pipe of add_pipe_model (diameter 0.5); the volume
// "*SHELLS" of three cubes of side 2 from (0, 10, 0), 4 apart, one shell
// each; and the isolated solid "*FRAME",
// a square frame of side 3 and height 1 at (12, 0, 0) with a square hole
// of side 1 through it (its top and bottom facets holed).
Model_builder solids_sample(Form form = Form::aix);

}  // namespace c4test

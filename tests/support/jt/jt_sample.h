#pragma once
// The JT layer's sample tree and its export, for jt_sample and the tests:
//
//   sample (assembly, id 0; CAD_SOURCE, JT_PROP_MEASUREMENT_UNITS)
//     bracket (assembly, id 10, moved by 10 along x)
//       bolt (part, id 11, moved by 5 along y; a late-loaded MATERIAL_NAME,
//             a hidden SUBNODE, an integer, a real and a date)
//       plate (part, id 12; coloured red by an override material on the root)
//     bracket (instance of the assembly, id 20, scaled by 2 and moved by 40 along y)
//     base (part, id 30; a material of its own with a late-loaded GUMID)
//
// and the shapes sample, one part "shapes" (id 40, in metres, as are the
// kernel's values) holding one set of each kind at level 0:
//   a tri-strip set (vertex normals, a colour per facet: a strip of one
//     triangle and one of four),
//   a line-strip set (a colour per primitive, dashed, width 2),
//   a point set (a colour per point),
//   a polygon set (a normal per facet, a colour per vertex: a unit square),
//   a cylinder set of one cylinder (radius 0.5, height 2) and one frustum
//     (radii 1 and 0.5, height 1), coloured,
// and the kernel cube of side 2 as a kernel body;
//
// and the B-rep sample, an assembly "brep" (id 50, in metres) holding the
// part "xt_cube" (id 51), the kernel cube of side 2 as its kernel body, and
// the part "jt_cylinder" (id 60), a JT B-rep built face by face: a cylinder
// of radius 1 from z 0 to 2, its side (CAD id 61) on a rational surface of
// degrees 2 by 1 and its ends (62, 63) on planes trimmed by its circles
// (edges 71, 72; the seam 73);
//
// and the PMI sample, an assembly "pmi" (id 90, in metres; on layer 11, the
// root of the default filter "bracket" of layers 10 and 11) holding the part
// "bracket" (id 91, on layer 10, the cylinder's B-rep, volume and mass, a
// note as its text property MATERIAL_NOTE)
// with its PMI: a generic dimension (id 1, two polylines and a triangle,
// decorated by ten setters),
// a generic note (2), a coordinate system (3), the view set "SavedViews"
// with the model view "Front" (5), whose members are the section (6) and
// the dimension, the design group "Front" (7) of the faces 61 and 62, and
// two associations; its motion "open" turns the part in three frames.

#include <string>

#include "platform/jt/jtk_pmi.h"

class JtkAssembly;
class JtkPart;

// Builds the tree in the open session: its root, or null.
JtkAssembly* jt_sample_tree();
// The structure word of jt_sample ("per_part", "full_shatter",
// "monolithic", "custom") as its option, or 0.
int jt_structure_option(const std::string& word);
// Starts a session, builds the sample and exports it into the folder with
// the structure (as <dir>/sample.jt): Jtk_OK or the failing code.
int jt_write_sample(const std::string& dir, int structure);

// Builds the shapes sample in the open session (the kernel's session
// started afresh): the part, or null.
JtkPart* jt_shapes_part();
// Starts a session, builds the shapes sample and exports it into the
// folder as <dir>/shapes.jt: Jtk_OK or the failing code.
int jt_write_shapes(const std::string& dir);

// Builds the B-rep sample in the open session (the kernel's session
// started afresh): its root, or null.
JtkAssembly* jt_brep_tree();
// Starts a session, builds the B-rep sample and exports it into the folder
// as <dir>/brep.jt: Jtk_OK or the failing code.
int jt_write_brep(const std::string& dir);

// The PMI sample's dimension record: two polylines (3 and 2 vertices), a
// triangle and two colour properties, of type 130 "Generic Dim".
PMIAttrGeneric jt_sample_dimension_record();
// Builds the PMI sample in the open session (the kernel's session started
// afresh): its root, or null.
JtkAssembly* jt_pmi_tree();
// Starts a session, builds the PMI sample and exports it into the folder
// as <dir>/pmi.jt with its motion as <dir>/pmi.open.motion: Jtk_OK or the
// failing code.
int jt_write_pmi(const std::string& dir);

#pragma once
// One GCO entity that stands for a solid-modelling operand: a primitive
// solid (PRIMSOL) by its primitive type through the table of feature
// writers, a surface or plane (PSURFACE, PLANE) as a wireframe element
// (a sphere too, "Sphere": the splitting element of a split by a sphere),
// an open solid (OPENSOL) as its one bare surface when it has one shell of
// one face ("Skin"), else through the open-B-rep writer.  A plane
// half-space (type 10) becomes a plane of its origin and two directions.
// A DITTO ("Primitive macro") of a detail goes the macro path
// (primitive_macro.h): its detail written as a part of its own through the
// targets' detail part writer, instantiated and moved onto the ditto.
//
// With an axis-system factory (a primitive written on its own) a created
// feature is finished: its alias (the entity's TAG, else its gco id),
// its display attributes, one more update ("Error: While updating Prim :
// %s\n" for a CATError, "Error: While updating Prim : the update
// failed\n" for a negative result; either sets the error flag to 1, as the
// primitive then has no solid) and, under "print_info", its creation
// line.
#include <cstdio>
#include <string>

#include "gco/model/gco_block.h"
#include "catia5/write/brep/face_writer.h"
#include "catia5/write/geometry/wireframe.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"

class CATIDatumFactory;
class CATIGSMFactory;
class CATIMechanicalRootFactory;
class CATIMf3DAxisSystemFactory;
class CATIPrtFactory;
class CATIPrtPart;
class CATISketchFactory;
class catia5_write_args;
struct Detail_part_writer;

struct Primitive_solid_targets {
  CATIPrtPart* part = nullptr;
  CATIMechanicalRootFactory* roots = nullptr;
  CATBaseUnknown* parameters = nullptr;  // the part's feature container
  CATIDatumFactory* datums = nullptr;
  CATGeoFactory_var geometry;
  CATIPrtFactory* part_factory = nullptr;
  CATISketchFactory* sketches = nullptr;
  CATISpecObject* part_object = nullptr;
  CATIDescendants* descendants = nullptr;  // the open body's, for new wireframe
  CATISpecObject_var open_body;
  CATIGSMFactory* gsm = nullptr;
  CATISpecObject_var body;  // the body the primitive goes in
  CATIMf3DAxisSystemFactory* axis_systems = nullptr;  // null: no finishing
  const Detail_part_writer* detail_parts = nullptr;  // the macro path's (primitive_macro.h); null: none
};

// The entity at the gco id; `operation` is handed to the primitive
// writers (1 adds material).  The created feature in `result`, the kind's
// label in `label` (left as it was for a kind without one).  The error
// flag is set by the wireframe and open-B-rep writers, and to 1 when the
// finishing update fails.  The status word of the primitive writer in
// *status when given.
void wr_primitive_solid_CATIA5(std::FILE* progress, catia5_write_args& options, int operation, int gco_id,
                               GCO_block_struct* block, const Primitive_solid_targets& targets,
                               CATISpecObject_var& result, std::string& label, int* error_flag,
                               int* status = nullptr);

// The targets of the wireframe and face writers the operands' elements
// are written with (into the open body).
Wire_targets wire_targets(const Primitive_solid_targets& targets);
Face_targets face_targets(const Primitive_solid_targets& targets);

// The label of a primitive of the type (for the slot kind the slot
// record's kind), or null where the kind has none.
const char* primitive_label(int primitive_type, int slot_kind = 0);

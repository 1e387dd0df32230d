// NX wireframe, simple surfaces, tracelines and datum planes into GCO
// records.
#include "nx/read/geometry/curve_readers.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/eval/pcurve_trim.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/feature_services.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Reads NX points, curves, simple surfaces, tracelines and datum planes into GCO records. A
// typical reader asks NX for the data, scales the lengths, builds the record and stores it in the
// slot only on success. Readers that are given a slot leave the header and the count to their
// caller. The traceline and datum plane readers work on the block itself and must go through
// open_slot, the record and finish_slot in that order. The scale is taken from nx_read_state at
// each use, so it must be set before a reader runs.
double part_scale() { return nx_read_state.part_scale; }

// The failure line of an NX enquiry: the run status 1 and -1.
int enquiry_failed(const char* format, int status) {
  const std::string text = uf_fail_text(status, "Unable to obtain UF error message");
  // The format must hold a %d and then a %s, as the status and the text are passed in that order.
  log_error(format, status, text.c_str());
  run_status = 1;
  return -1;
}

// The NX matrix values stored transposed: the rows X, Y, Z become columns.
void transposed(const double m[9], double orient[9]) {
  // With X = (0, 1, 0) in m[0..2], the 1 at m[1] lands in orient[3]. The arrays must be distinct,
  // because m is still read while orient is being written.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) orient[3 * i + j] = m[3 * j + i];
}

// An absolute point in the frame of the matrix (rows X, Y, Z).
void in_frame(const double m[9], const double p[3], double out[3]) {
  // Each result is the dot product of the point with one axis row. For X = (0, 1, 0), Y = (-1, 0,
  // 0), Z = (0, 0, 1) the point (2, 3, 0) gives (3, -2, 0). `out` must not be `p`, which later
  // rows still need.
  for (int i = 0; i < 3; ++i) out[i] = m[3 * i] * p[0] + m[3 * i + 1] * p[1] + m[3 * i + 2] * p[2];
}

// The slot *num_ents ready for a record: 0, or -1 when the block cannot
// grow.
int open_slot(GCO_block_struct* block, int num_ents) {
  if (num_ents < block->n_alloc) return 0;
  // The index is tested again after growing, so one that still lies outside the block is a
  // failure. Callers index gco_data afresh after this call and carry no slot address across a
  // growth.
  return increase_gco_block(block, 16) == 0 && num_ents < block->n_alloc ? 0 : -1;
}

// Header, source id and count of an entity whose record is in slot
// *num_ents: 0, or -1 (the record freed) when the header cannot be made.
int finish_slot(GCO_block_struct* block, int* num_ents, int type, int layer, bool blanked, tag_t tag) {
  HEntity_definition& slot = block->gco_data[*num_ents];
  // The blanked state is turned round here: a blanked object gets 'n', a visible one 'y'.
  slot.header = create_entity_header(600, type, layer, 'm', 'y', blanked ? 'n' : 'y', 'n');
  if (!slot.header) {
    free_entity_data(block->gco_data, *num_ents);
    return -1;
  }
  slot.he_id = static_cast<int>(tag);
  // The count moves on only when header and id are in place, so a failed entity is not counted.
  // The block's own count is only ever raised here.
  ++*num_ents;
  if (block->num_ents < *num_ents) block->num_ents = *num_ents;
  return 0;
}

// Frees whatever slot index holds (record, header, attributes) and leaves
// it empty.
void empty_slot(GCO_block_struct* block, int index) {
  HEntity_definition& slot = block->gco_data[index];
  // The record goes first, while the header made with its type is still there. Each pointer is
  // tested, so a half-filled slot can be passed in.
  if (slot.entity) free_entity_data(block->gco_data, index);
  if (slot.header) free_entity_header(&slot.header);
  if (slot.attributes) free_attributes(&slot.attributes);
  if (slot.relations) free_relations(&slot.relations);
  slot.he_id = -1;
  slot.tg_id = -1;
}

// Writes to standard output, flushes at once and leaves the run status alone; the catching routine
// decides its own result.
void write_exception(const char* routine, tag_t tag, const NXOpen::NXException& e) {
  std::printf("ERROR : Exception thown in '%s' for tag %d Message : %s Code : %d\n", routine, static_cast<int>(tag),
              e.askErrorText().c_str(), e.ErrorCode());
  std::fflush(stdout);
}

}  // namespace

int make_gco_point(const double xyz[3], POINT** record) {
  *record = create_point(POINT_MODE_ADDRESS, xyz);
  return *record ? 0 : -1;
}

// The string is a single item of six coordinates, start before end. STRING_ITEM_END closes the
// item list and must stay last.
int make_gco_line(const double start[3], const double end[3], STRING** record) {
  const double six[6] = {start[0], start[1], start[2], end[0], end[1], end[2]};
  *record = create_string(STRING_ITEM_LINE_ADDRESS, six, STRING_ITEM_END);
  return *record ? 0 : -1;
}

int make_gco_arc(double start_angle, double end_angle, const double centre[3], double radius,
                 const double matrix[9], CONIC** record) {
  // Centre and radius must arrive already scaled. The vertex is the centre taken through in_frame
  // with the matrix as NX gives it, while the record's orientation is the transpose; the angles
  // pass through unchanged.
  double orient[9], vertex[3];
  transposed(matrix, orient);
  in_frame(matrix, centre, vertex);
  *record = create_conic(CONIC_MODE_ARC, vertex, radius, start_angle, end_angle, orient);
  return *record ? 0 : -1;
}

int make_gco_conic(const UF_CURVE_conic_t& conic, int form_code, const double matrix[9], CONIC** record) {
  *record = nullptr;
  double orient[9], vertex[3];
  transposed(matrix, orient);
  in_frame(matrix, conic.center, vertex);
  switch (form_code) {
    case UF_conic_ellipse_subtype:
      *record = create_conic(CONIC_MODE_ELLIPSE, vertex, conic.rotation_angle, conic.k1, conic.k2, conic.start_param,
                             conic.end_param, orient);
      break;
    // A parabola has one size value, handed over as four times k1: a scaled k1 of 2.5 goes in as
    // 10.
    case UF_conic_parabola_subtype:
      *record = create_conic(CONIC_MODE_PARABOLA, vertex, conic.rotation_angle, 4 * conic.k1, conic.start_param,
                             conic.end_param, orient);
      break;
    // atan(sinh(t)) turns the hyperbolic parameter into the angle a with tan a = sinh t and 1 /
    // cos a = cosh t. For t = 1 this is atan(1.1752), about 0.866 radians; the result stays
    // between -pi/2 and pi/2.
    case UF_conic_hyperbola_subtype:
      *record = create_conic(CONIC_MODE_HYPERBOLA, vertex, conic.rotation_angle, conic.k1, conic.k2,
                             std::atan(std::sinh(conic.start_param)), std::atan(std::sinh(conic.end_param)), orient);
      break;
    // An unknown form gives -1 with *record still null from the top of the function.
    default: return -1;
  }
  return *record ? 0 : -1;
}

// The point, line, arc and conic readers share one pattern: a failed enquiry goes through
// enquiry_failed, which logs it and sets the run status, while a record that cannot be made just
// gives -1.
int dr_ug_point(tag_t tag, HEntity_definition* slot) {
  double p[3];
  const int status = UF_CURVE_ask_point_data(tag, p);
  if (status != 0) return enquiry_failed("Error %d asking point data - %s \n", status);
  for (double& v : p) v *= part_scale();
  POINT* point = nullptr;
  if (make_gco_point(p, &point) != 0) return -1;
  slot->entity = point;
  return 0;
}

int dr_ug_line(tag_t tag, HEntity_definition* slot) {
  UF_CURVE_line_t line{};
  const int status = UF_CURVE_ask_line_data(tag, &line);
  if (status != 0) return enquiry_failed("Error %d asking line data - %s \n", status);
  for (int k = 0; k < 3; ++k) {
    line.start_point[k] *= part_scale();
    line.end_point[k] *= part_scale();
  }
  STRING* string = nullptr;
  if (make_gco_line(line.start_point, line.end_point, &string) != 0) return -1;
  slot->entity = string;
  return 0;
}

int dr_ug_arc(tag_t tag, HEntity_definition* slot) {
  UF_CURVE_arc_t arc{};
  int status = UF_CURVE_ask_arc_data(tag, &arc);
  if (status != 0) return enquiry_failed("Error %d asking arc data - %s \n", status);
  double m[9];
  // The arc data holds only the tag of its matrix, so the values need this second enquiry before
  // the arc can be built.
  status = UF_CSYS_ask_matrix_values(arc.matrix_tag, m);
  if (status != 0) return enquiry_failed("Error %d asking matrix data - %s \n", status);
  for (double& v : arc.arc_center) v *= part_scale();
  CONIC* conic = nullptr;
  // The radius is a length and is scaled like the centre; the angles are not. At scale 25.4 a
  // radius of 2 becomes 50.8.
  if (make_gco_arc(arc.start_angle, arc.end_angle, arc.arc_center, arc.radius * part_scale(), m, &conic) != 0)
    return -1;
  slot->entity = conic;
  return 0;
}

int dr_ug_conic(tag_t tag, HEntity_definition* slot) {
  UF_CURVE_conic_t conic{};
  int status = UF_CURVE_ask_conic_data(tag, &conic);
  if (status != 0) return enquiry_failed("Error %d asking conic data - %s \n", status);
  tag_t matrix = NULL_TAG;
  status = UF_CSYS_ask_matrix_of_object(tag, &matrix);
  if (status != 0) return enquiry_failed("Error %d asking matrix of object - %s \n", status);
  double m[9];
  status = UF_CSYS_ask_matrix_values(matrix, m);
  if (status != 0) return enquiry_failed("Error %d asking matrix values - %s \n", status);
  int type = 0, subtype = 0, layer = 0, shown = 0, colour = 0, font = 0, width = 0;
  // Only the subtype is used afterwards: it selects the conic form in make_gco_conic and decides
  // whether the parameters are scaled.
  check_entity_displayable(tag, &type, &subtype, &layer, &shown, &colour, &font, &width);
  const double s = part_scale();
  for (double& v : conic.center) v *= s;
  conic.k1 *= s;
  conic.k2 *= s;
  // A parabola's parameters are scaled as lengths, so 2 becomes 50.8 at scale 25.4. Those of the
  // other forms keep their values; the hyperbola's, for one, go into sinh.
  if (subtype == UF_conic_parabola_subtype) {
    conic.start_param *= s;
    conic.end_param *= s;
  }
  CONIC* record = nullptr;
  if (make_gco_conic(conic, subtype, m, &record) != 0) return -1;
  slot->entity = record;
  return 0;
}

int dr_ug_bcurve(int poles, int order, double start, double end, const double* knots, const double* pole_values,
                 PCURVE** record) {
  *record = nullptr;
  // Results are -2 for unusable arguments or a curve that cannot be created, -1 for lack of memory
  // and -3 for a failed trim. *record stays null in all these cases.
  if (poles < 1 || order < 1 || !knots || !pole_values) return -2;
  std::vector<double> relative;
  try {
    relative.resize(static_cast<std::size_t>(poles) * 4);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // The origin is only an offset, subtracted from each pole below and handed over with them, so it
  // need not be divided by the first weight.
  const double origin[3] = {pole_values[0], pole_values[1], pole_values[2]};
  const double w0 = pole_values[3];
  short rational = 0;
  for (int i = 0; i < poles; ++i) {
    const double* p = pole_values + 4 * i;
    // Poles arrive multiplied by their weights, which must not be zero. With a first pole (10, 0,
    // 0, 1), the pole (24, 0, 0, 2) gives x = 24 / 2 - 10 = 2 and weight 2 / 1 = 2.
    for (int k = 0; k < 3; ++k) relative[4 * i + k] = p[k] / p[3] - origin[k];
    relative[4 * i + 3] = p[3] / w0;
    // The curve is rational only if some weight differs from the first. Weights that are all 2
    // become all 1 and leave it non-rational.
    if (p[3] != w0) rational = 1;
  }
  // The record's knots start at knots + 1, so the range is compared with the second and the last
  // but one NX knot. For order 4 and 4 poles with knots 0 0 0 0 1 1 1 1 these are knots[1] = 0 and
  // knots[6] = 1: a range of 0 to 1 needs no trim, 0 to 0.5 does.
  const short trim = start != knots[1] || end != knots[order + poles - 2] ? 1 : 0;
  const double extents[2] = {start, end};
  PCURVE* curve = create_pcurve(PCURVE_MODE_NURBS, static_cast<short>(order - 1), static_cast<short>(poles),
                                relative.data(), knots + 1, origin, trim, extents, static_cast<short>(0), rational,
                                static_cast<short>(0), static_cast<short>(0), static_cast<short>(0));
  if (!curve) return -2;
  // The curve is created over its full knot range and then cut to the extents. *record is set only
  // after this, so the caller does not see an untrimmed curve.
  if (trim && trim_pcurve(&curve) != 0) {
    free_pcurve(&curve);
    return -3;
  }
  *record = curve;
  return 0;
}

int dr_ug_spline(tag_t tag, HEntity_definition* slot) {
  int poles = 0, order = 0;
  double* knots = nullptr;
  double* values = nullptr;
  double range[2] = {0, 0};
  const int status = UF_MODL_ask_spline(tag, &poles, &order, &knots, &values, range);
  if (status != 0) {
    log_error("Error (%d) reading spline data for ent id %d\n", status, static_cast<int>(tag));
    run_status = 1;
    return -1;
  }
  const double s = part_scale();
  // Only x, y and z are scaled, not the weight. As they are divided by the weight later, the scale
  // carries through: (24, 0, 0, 2) at scale 10 gives 240 / 2 = 120, ten times 12.
  for (int i = 0; i < poles; ++i)
    for (int k = 0; k < 3; ++k) values[4 * i + k] *= s;
  PCURVE* curve = nullptr;
  const int made = dr_ug_bcurve(poles, order, range[0], range[1], knots, values, &curve);
  // NX allocated both arrays, so they go back through UF_free, before the result is tested so that
  // a failed curve does not leak them.
  UF_free(knots);
  UF_free(values);
  if (made != 0) return -1;
  slot->entity = curve;
  return 0;
}

int dr_ug_surface(tag_t tag, HEntity_definition* slot, int* gco_kind, const char** kind_name, int* nx_type) {
  int type = 0, subtype = 0;
  report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(tag, &type, &subtype));
  *nx_type = type;
  // The NX type has been passed back already, so the caller has it for an unsupported surface too;
  // kind and name are then left unset. For a supported type they are set before the read and stay
  // valid if it fails.
  if (type == UF_bsurface_type) {
    *gco_kind = GCO_PSURFACE;
    *kind_name = "bsurface";
    return dr_ug_bsurface(tag, slot);
  }
  if (type == UF_plane_type) {
    *gco_kind = GCO_PLANE;
    *kind_name = "plane";
    return dr_ug_plane(tag, slot);
  }
  log_error("Error - unsupported surface type %d\n", type);
  return -1;
}

int dr_ug_bsurface(tag_t tag, HEntity_definition* slot) {
  // Two steps: uc5451 gives the lengths of both knot arrays and the number of poles, then uc5452
  // fills buffers of that size. Sizes of 8, 8 and 16 mean 8, 8 and 64 doubles, four for each pole.
  int sizes[3] = {0, 0, 0};
  if (report_uf_error("uc5451", uc5451(tag, sizes)) != 0) return -1;
  std::vector<double> knots_u, knots_v, poles;
  try {
    // At least one element is kept so that data() points to real storage even for a size of zero.
    knots_u.resize(static_cast<std::size_t>(std::max(sizes[0], 1)));
    knots_v.resize(static_cast<std::size_t>(std::max(sizes[1], 1)));
    poles.resize(static_cast<std::size_t>(std::max(sizes[2], 1)) * 4);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  int orders[2] = {0, 0}, counts[2] = {0, 0};
  if (report_uf_error("uc5452", uc5452(tag, orders, counts, knots_u.data(), knots_v.data(), poles.data())) != 0)
    return -1;
  PSURFACE* surface = nullptr;
  if (create_psurface_from_poles(counts[0], counts[1], orders[0], orders[1], 0, 0, knots_u.data(), knots_v.data(),
                                 poles.data(), &surface) != 0)
    return -1;
  slot->entity = surface;
  return 0;
}

int dr_ug_plane(tag_t tag, HEntity_definition* slot) {
  double origin[3], normal[3];
  if (report_uf_error("UF_MODL_ask_plane", UF_MODL_ask_plane(tag, origin, normal)) != 0) return -1;
  // Only the origin is scaled; the normal is a direction.
  for (double& v : origin) v *= part_scale();
  PLANE* plane = nullptr;
  if (create_plane_record(origin, normal, &plane) != 0) return -1;
  slot->entity = plane;
  return 0;
}

int get_traceline_data(tag_t tag, GCO_block_struct* block, int* num_ents) {
  // Starts as failure and becomes 0 only after the last step, so an unsupported shape, a full
  // block or an exception all end as -1.
  int result = -1;
  const int index = *num_ents;
  bool filled = false;
  try {
    auto* traceline = dynamic_cast<NXOpen::TraceLine*>(NXOpen::NXObjectManager::Get(tag));
    // A non-zero code makes this throw, so a null traceline does not get past this line.
    if (!traceline) NXOpen::NXException::AssertErrorCode(UF_ERR_WRONG_CLASS);
    NXOpen::NXObject* shape = traceline->Shape();
    int type = 0, subtype = 0;
    // Without a shape the type stays 0 and the traceline is reported as unsupported.
    if (shape) UF_OBJ_ask_type_and_subtype(shape->Tag(), &type, &subtype);
    if (type != UF_spline_type) {
      log_debug("INFO : Traceline is type %d - unsupported\n", type);
    } else if (open_slot(block, index) == 0) {
      // Set before the spline is read, so whatever fails from here on, including the display
      // enquiries that may throw, goes through the clean-up at the end.
      filled = true;
      if (dr_ug_spline(shape->Tag(), &block->gco_data[index]) == 0) {
        // The display values of the traceline go into the entity's header
        // and colour.
        const bool blanked = traceline->IsBlanked();
        const int colour = traceline->Color();
        const int layer = traceline->Layer();
        // The entity carries the tag of the traceline, not that of the spline giving its shape.
        if (finish_slot(block, num_ents, GCO_PCURVE, layer, blanked, tag) == 0) {
          const int rgb = dr_ug_colour(colour);
          if (rgb >= 0) add_colour_attribute(block->gco_data, index, 100, rgb);
          char name[40];
          std::snprintf(name, sizeof name, "TRACE_LINE_%d", static_cast<int>(tag));
          add_tag_attribute(block->gco_data, index, name);
          result = 0;
        }
      }
    }
  } catch (const NXOpen::NXException& e) {
    write_exception("get_traceline_data", tag, e);
    result = -1;
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for TraceLine Tag %d\n", static_cast<int>(tag));
    std::fflush(stdout);
    result = -1;
  }
  if (result != 0 && filled) {
    // Nothing half made stays behind: the slot is emptied and not counted.
    // Before its header is written the slot's record is the spline's.
    if (!block->gco_data[index].header && block->gco_data[index].entity) {
      auto* curve = static_cast<PCURVE*>(block->gco_data[index].entity);
      free_pcurve(&curve);
      // Cleared so that empty_slot does not free the same record a second time.
      block->gco_data[index].entity = nullptr;
    }
    empty_slot(block, index);
    *num_ents = index;
    // finish_slot may already have counted the entity before a later step threw. With index 7 the
    // count would be 8 and goes back to 7.
    if (block->num_ents > index) block->num_ents = index;
  }
  log_debug("\n");
  return result;
}

int get_datum_plane_data(tag_t tag, GCO_block_struct* block, int* num_ents) {
  try {
    auto* datum = dynamic_cast<NXOpen::DatumPlane*>(NXOpen::NXObjectManager::Get(tag));
    if (!datum) NXOpen::NXException::AssertErrorCode(UF_ERR_WRONG_CLASS);
    // All display and geometry values are asked before the block is touched, so an exception here
    // leaves no half-made slot.
    const int colour = datum->Color();
    const int layer = datum->Layer();
    const NXOpen::Vector3d n = datum->Normal();
    const NXOpen::Point3d o = datum->Origin();
    const bool blanked = datum->IsBlanked();
    const double s = part_scale();
    const double origin[3] = {o.X * s, o.Y * s, o.Z * s}, normal[3] = {n.X, n.Y, n.Z};
    const int index = *num_ents;
    PLANE* plane = nullptr;
    if (open_slot(block, index) != 0 || create_plane_record(origin, normal, &plane) != 0) {
      log_error("Error : reading datum plane (tag %d)\n", static_cast<int>(tag));
      return -1;
    }
    block->gco_data[index].entity = plane;
    // This moves *num_ents on, so the first border line goes into the slot after the plane.
    if (finish_slot(block, num_ents, GCO_PLANE, layer, blanked, tag) != 0) {
      log_error("Error : reading datum plane (tag %d)\n", static_cast<int>(tag));
      return -1;
    }
    const Nx_reader_settings& nx = run_settings.nx_reader;
    // The border needs both settings. Its failures only end the loop: the plane and the lines
    // already made stay, and the result is still 0.
    if (nx.pmi_read == 1 && nx.datum_plane_border) {
      NXOpen::Point3d c[4];
      datum->GetCornerPoints(&c[0], &c[1], &c[2], &c[3]);
      const int rgb = dr_ug_colour(colour);
      for (int k = 0; k < 4; ++k) {
        const NXOpen::Point3d& a = c[k];
        // The modulo closes the outline: k = 3 joins the fourth corner to the first.
        const NXOpen::Point3d& b = c[(k + 1) % 4];
        const double p[3] = {a.X * s, a.Y * s, a.Z * s}, q[3] = {b.X * s, b.Y * s, b.Z * s};
        // Kept because finish_slot advances *num_ents, while the colour and the name below belong
        // to this line.
        const int line = *num_ents;
        STRING* string = nullptr;
        if (open_slot(block, line) != 0 || make_gco_line(p, q, &string) != 0) {
          log_error("Error creating line %d for datum plane cornerpoints\n", k + 1);
          break;
        }
        block->gco_data[line].entity = string;
        if (finish_slot(block, num_ents, GCO_STRING, layer, blanked, tag) != 0) {
          log_error("Error creating line %d for datum plane cornerpoints\n", k + 1);
          break;
        }
        if (rgb >= 0) add_colour_attribute(block->gco_data, line, 100, rgb);
        char name[48];
        // The plane and its lines share the datum's tag as source id; the suffix 1 to 4 tells the
        // lines apart.
        std::snprintf(name, sizeof name, "LINE_DATUM%d_%d", static_cast<int>(tag), k + 1);
        add_tag_attribute(block->gco_data, line, name);
      }
    }
  } catch (const NXOpen::NXException& e) {
    write_exception("get_datum_plane_data", tag, e);
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for Datum Plane Tag %d\n", static_cast<int>(tag));
    std::fflush(stdout);
  }
  return 0;
}

// The layer argument is ignored here and in dr_ug_datum_plane: the entities get the layer of the
// NX object itself.
int dr_ug_traceline(tag_t tag, int /*layer*/, GCO_block_struct* block, int* num_ents) {
  return get_traceline_data(tag, block, num_ents);
}

int dr_ug_datum_plane(tag_t tag, int /*layer*/, GCO_block_struct* block, int* num_ents) {
  return get_datum_plane_data(tag, block, num_ents);
}

int dr_ug_curve(int type, tag_t tag, HEntity_definition* slot, int* kind, const char** name) {
  // Kind and name are set before the reader runs, so they are valid even when it returns -1. A
  // type not handled here gives -2 and leaves both untouched, which lets the caller tell it from a
  // failed read.
  switch (type) {
    case UF_point_type: *kind = GCO_POINT, *name = "point"; return dr_ug_point(tag, slot);
    case UF_line_type: *kind = GCO_STRING, *name = "line"; return dr_ug_line(tag, slot);
    case UF_circle_type: *kind = GCO_CONIC, *name = "circle"; return dr_ug_arc(tag, slot);
    case UF_conic_type: *kind = GCO_CONIC, *name = "conic"; return dr_ug_conic(tag, slot);
    case UF_spline_type: *kind = GCO_PCURVE, *name = "b-curve"; return dr_ug_spline(tag, slot);
    default: return -2;
  }
}

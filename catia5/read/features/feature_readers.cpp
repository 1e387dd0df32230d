#include "catia5/read/features/feature_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/brep/faces.h"
#include "catia5/read/features/feature_trace.h"
#include "catia5/read/geometry/edge_curves.h"
#include "catia5/read/geometry/geometry_services.h"
#include "catia5/read/geometry/surface_readers.h"
#include "gco/model/entity_header.h"
#include "gco/records/brep_topology.h"
#include "gco/records/features.h"
#include "platform/caa/features/caa_feature_reading.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_holes.h"
#include "platform/caa/features/caa_sketch.h"
#include "runtime/core/progress.h"

namespace {

enum : int { arg_debug = 0, arg_keep_curves = 1, arg_print_info = 23, arg_sweep_end_face = 42 };
constexpr int trace_bit = 8192;

bool is(const CATUnicodeString& s, const char* word) { return s == CATUnicodeString(word); }

std::string format(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// A new PRIMSOL of the type holding the primitive, in slot num_ents: its
// gco id, or 0 (the primitive freed through the PRIMSOL) when the block
// cannot grow.
int put_primitive(GCO_block_struct* block, int prim_type, void* primitive) {
  if (!primitive) return 0;
  VXC_Update_Gco_block(1, block);
  PRIMSOL* record = create_psol(GCO_PSOL_MODE, prim_type);
  if (!record) return 0;
  record->primitive = primitive;
  if (!block->gco_data || block->num_ents >= block->n_alloc) {
    free_psol(&record);
    return 0;
  }
  const int id = block->num_ents;
  HEntity_definition& slot = block->gco_data[id];
  slot = HEntity_definition{};
  slot.entity = record;
  slot.header = create_entity_header(600, GCO_PRIMSOL, 0, 'm', 'y', 'y', 'g');
  slot.he_id = 0;
  slot.tg_id = -1;
  VXC_Increment_Gco_block_num_ents(block);
  return id;
}


// The curve of an edge between its ends (swapped when the edge runs
// against its curve): its gco id, or -1.
int read_edge_curve(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context,
                    const CATEdge& edge, id_bucket_lists* tags, GCO_block_struct* block, CATCell* first = nullptr,
                    CATCell* last = nullptr) {
  CATOrientation orientation = CATOrientationUnknown;
  edge.GetCurveOrientation(orientation);
  double s = 0, e = 0;
  CATCell v0, v1;
  if (FAILED(edge.GetVerticesParams(s, e))) return -1;
  edge.GetVertices(v0, v1);
  CATCrvParam start(s), end(e);
  if (orientation == CATOrientationNegative) {
    std::swap(start, end);
    std::swap(v0, v1);
  }
  if (first) *first = v0;
  if (last) *last = v1;
  CATCurve* curve = edge.GetCurve();
  if (!curve) return -1;
  const int before = block->num_ents;
  int status = 0;
  const int id = rd_edge_curve_CATIA5(progress, args, context.selection_sets, context.cache, context.factory, 0, -1,
                                      args.get_read_arg(arg_keep_curves) ? 1 : 0, curve, 'g', start, end, tags, block,
                                      nullptr, nullptr, &status);
  if (id < 0 || status != 0) {
    take_back_slots(block, tags, before);
    return -1;
  }
  return id;
}

// The contour definition of a profile read (one contour solid of one
// domain per contour).
CONT_DEF* contour_of(const Profile_read& p) {
  std::vector<CONT_SOL*> solids;
  std::size_t at = 0;
  for (int c = 0; c < p.contours; ++c) {
    const int n = p.counts[c];
    std::vector<double> values(n, 0.0);
    std::vector<const char*> texts(n, "0.0");
    CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, n, p.ids.data() + at, values.data(), texts.data());
    at += n;
    solids.push_back(create_cont_sol(GCO_PSOL_MODE, 1, &dom, p.closed[c]));
    free_cont_dom(&dom);
  }
  CONT_DEF* def = create_cont_def(GCO_PSOL_MODE, static_cast<int>(solids.size()), solids.data(), p.plane);
  for (CONT_SOL*& s : solids) free_cont_sol(&s);
  return def;
}


// The matter side of the face in the shells of the body, or unknown.
int face_side(CATBody* body, const CATCell& face) {
  std::vector<CATDomain> lumps;
  if (!body || FAILED(CATGetBodyDomains(*body, lumps))) return CATSideUnknown;
  for (const CATDomain& lump : lumps)
    for (int v = 1; v <= lump.GetNbVolumes(); ++v) {
      CATVolume volume;
      if (FAILED(lump.GetVolume(v, volume))) continue;
      for (int s = 1; s <= volume.GetNbDomains(); ++s) {
        CATDomain shell;
        if (FAILED(volume.GetDomain(s, shell))) continue;
        for (int j = 1; j <= shell.GetNbCellUses(); ++j) {
          CATCell cell;
          CATOrientation o = CATOrientationUnknown;
          if (SUCCEEDED(shell.GetCellUse(j, cell, o)) && cell.GetPersistentTag() == face.GetPersistentTag())
            return shell.GetCellSide(j);
        }
      }
    }
  return CATSideUnknown;
}

// With "sweep_end_face": the sweep's one top face read as a face, whose
// loops' edge curves replace the profile's curves (the face and its edges
// marked he_id -111).  The contour count and closed flags stay the
// profile's, so the face is taken only when it has as many loops as the
// profile has contours; otherwise what it read is taken back.
void end_face_profile(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context,
                      CATISweep* sweep, id_bucket_lists* tags, GCO_block_struct* block, Profile_read& profile) {
  const CATBaseUnknown_var as(sweep);
  CATVar<CATIMfGeometryAccess> access(as);
  CATListValCATBaseUnknown_var tops;
  if (!access || access->GetBReps(MfKeyTop, tops) != 1) return;
  CATISpecObject_var selecting;
  CATVar<CATIFeaturize> featurize(tops[1]);
  if (!featurize || FAILED(featurize->Featurize(selecting))) return;
  CATVar<CATIMfBRep> brep{CATBaseUnknown_var(selecting)};
  CATCell cell;
  if (!brep || FAILED(brep->GetCell(cell)) || cell.GetDimension() != 2) return;
  CATVar<CATIGeometricalElement> element(as);
  const std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  const int side = face_side(body.get(), cell);
  const int before = block->num_ents;
  CATFace face(cell);
  int status = 0;
  if (rd_surface_CATIA5(progress, args, context.selection_sets, context.cache, 0, context.factory, &face, 'g', tags,
                        block, &status) < 0) {
    take_back_slots(block, tags, before);
    return;
  }
  const Catia5_face_colours colours;
  int non_manifold = 0;
  status = 0;
  const int id = RD_face_CATIA5(progress, 1, context.selection_sets, context.cache, args, 13158620, 13158620, colours,
                                0, 256, context.factory, element.get(), 0, CATUnicodeString(), side, nullptr, &face,
                                'g', tags, block, &non_manifold, &status);
  const FACE* read = id > 0 ? static_cast<const FACE*>(block->gco_data[id].entity) : nullptr;
  if (!read || read->ndom != profile.contours) {
    take_back_slots(block, tags, before);
    return;
  }
  std::vector<int> counts, ids;
  for (int d = 0, at = 0; d < read->ndom; ++d) {
    counts.push_back(read->nedges[d]);
    for (int k = 0; k < read->nedges[d]; ++k, ++at) {
      const int edge = read->edgeptr[at];
      if (edge <= 0) continue;
      ids.push_back(static_cast<const EDGE*>(block->gco_data[edge].entity)->curvid);
      block->gco_data[edge].he_id = -111;
    }
  }
  block->gco_data[id].he_id = -111;
  profile.counts = counts;
  profile.ids = ids;
}

}  // namespace

void RD_profile_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context,
                       CATISpecObject* profile, CATISpecObject*, id_bucket_lists* tags, GCO_block_struct* block,
                       Profile_read& out) {
  const bool trace = (args.get_read_arg(arg_debug) & trace_bit) != 0;
  out = Profile_read{};
  log_info("PROF :  ");
  if (trace) print_csg_node(progress, profile);
  CATVar<CATIPrtProfile> reading{CATBaseUnknown_var(profile)};
  if (!reading) return;
  const int elements = reading->GetElementCount(), contours = reading->GetContourCount();
  if (trace) {
    log_info("PROF : No Profile Elements %d\n", elements);
    log_info("PROF : Contour Count       %d\n", contours);
    CATListValCATBaseUnknown_var children;
    if (CATVar<CATIDescendants> below{CATBaseUnknown_var(profile)}; below) below->GetDirectChildren(nullptr, children);
    for (int i = 1; i < elements && i <= children.Size(); ++i) {
      log_info("PROF : Element %d : ", i);
      print_csg_node(progress, CATISpecObject_var(children[i]).get());
    }
    log_info("PROF : Spec Plane : ");
    print_csg_node(progress, profile);
  }
  CATMathPlane plane;
  if (SUCCEEDED(reading->GetPlane(plane))) {
    plane.GetOrigin().GetCoord(out.plane);
    plane.GetFirstDirection().GetCoord(out.plane + 3);
    plane.GetSecondDirection().GetCoord(out.plane + 6);
    out.has_plane = true;
    if (trace) print_plane_lines("PROF : ", plane);
  } else if (trace) {
    log_info("PROF : NULL\n");
  }
  if (trace) {
    log_info("PROF : Ref Support : ");
    if (const CATISpecObject_var support = reading->GetSupport(); support) print_csg_node(progress, support.get());
    else log_info("PROF : NULL\n");
  }
  for (int k = 1; k <= contours; ++k) {
    CATDomain wire;
    if (FAILED(reading->GetContour(k, wire))) continue;
    const int closed = wire.IsClosed() ? 1 : 0;
    if (closed != 1) log_info("PROF : The associated profile is not closed\n");
    log_info("PROF : The associated profile has %d curves\n", wire.GetNbCellUses());
    int read = 0;
    for (int m = 1; m <= wire.GetNbCellUses(); ++m) {
      if (trace) log_info("PROF : Curve %d : ", m);
      CATCell cell;
      CATOrientation use = CATOrientationUnknown;
      if (FAILED(wire.GetCellUse(m, cell, use))) continue;
      const int id = read_edge_curve(progress, args, context, CATEdge(cell), tags, block);
      if (id < 0) continue;
      out.ids.push_back(id);
      ++read;
    }
    if (read > 0) {
      out.counts.push_back(read);
      out.closed.push_back(closed);
      ++out.contours;
    }
  }
}

void RD_prism_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context, CATIPrism* prism,
                     CATISpecObject* part, id_bucket_lists* tags, GCO_block_struct* block, int* result) {
  *result = 0;
  if (!prism) return;
  const bool trace = (args.get_read_arg(arg_debug) & trace_bit) != 0;
  const CATISpecObject_var sketch = prism->GetSketch();
  Profile_read profile;
  RD_profile_CATIA5(progress, args, context, sketch.get(), part, tags, block, profile);
  int start_type = 0, end_type = 0;
  double start = 0, end = 0;
  prism->GetLimit(2, start_type, start);
  prism->GetLimit(1, end_type, end);
  CATMathVector direction(0, 0, 1);
  prism->GetDirection(direction);
  if (trace) {
    print_csg_node(progress, sketch.get());
    if (CATVar<CATISketch> s{CATBaseUnknown_var(sketch)}; s) print_sketch_support_status(progress, s.get());
    // Reversed: a pad's direction against its sketch's normal, a pocket's
    // along it.  The layer's prisms have no symmetric limits and no inner
    // side, and each is the outer shape of its profile.
    double o[3], h[3] = {1, 0, 0}, v[3] = {0, 1, 0}, along = 0;
    if (CATVar<CATISketch> s{CATBaseUnknown_var(sketch)}; s) s->GetAbsolutePosition(o, h, v);
    const double n[3] = {h[1] * v[2] - h[2] * v[1], h[2] * v[0] - h[0] * v[2], h[0] * v[1] - h[1] * v[0]};
    for (int k = 0; k < 3; ++k) along += n[k] * (k == 0 ? direction.GetX() : k == 1 ? direction.GetY() : direction.GetZ());
    const bool pocket = CATVar<CATIPocket>(CATBaseUnknown_var(prism)) ? true : false;
    const bool reversed = pocket ? along > 0 : along < 0;
    log_info("PRISM: Sym   %d Inner side %d Direction is %s reversed and is %s Outer Shape\n", 0, 0,
             reversed ? "" : "not", "");
    // Each limit's type, then its limiting element.
    auto limit_line = [&](const CATISpecObject_var& limit, int type, double offset) {
      static const char* const kinds[] = {"Upto Next\n", "Upto Last\n", "Upto Plane\n", "Upto Surface\n",
                                          "UpThru Next\n"};
      if (type == 0) log_info("Offset %g\n", offset);
      else if (type >= 1 && type <= 5) log_info(own_text, kinds[type - 1]);
      else log_info("\n");
      if (CATVar<CATIPrtSimpleLimit> simple{CATBaseUnknown_var(limit)}; simple)
        print_csg_node(progress, simple->GetInit().get());
    };
    const CATISpecObject_var start_limit = prism->GetStartLimit(), end_limit = prism->GetEndLimit();
    log_info("PRISM: Start Type %d ", start_type);
    limit_line(start_limit, start_type, start);
    log_info("PRISM: End   Type %d ", end_type);
    limit_line(end_limit, end_type, end);
    if (CATVar<CATIPrtSimpleLimit> simple{CATBaseUnknown_var(end_limit)}; simple) {
      int extent = 0, kind = -1;
      simple->GetExtentType(extent);
      log_info("PRISM: End Limit Extent type %d\n", extent);
      print_csg_node(progress, simple->GetInit().get());
      simple->GetLimitType(kind);
      static const char* const kinds[] = {"Offset from profile\n", "Until\n", "Next along axis\n",
                                          "Last Along axis\n", "Thru next along axis\n"};
      log_info("PRISM: End Limit type %d ", kind);
      log_info(own_text, kind >= 0 && kind <= 4 ? kinds[kind] : "\n");
    }
  }
  const double u = -start, w = end;
  const std::string u_text = format("%g", u), w_text = format("%g", w);
  double d[3];
  direction.GetCoord(d);
  double frame1[9], frame2[9];
  for (int k = 0; k < 9; ++k) frame1[k] = frame2[k] = profile.plane[k];
  for (int k = 0; k < 3; ++k) {
    frame1[k] += u * d[k];
    frame2[k] += w * d[k];
  }
  FEATURE_INFO* info = create_feature_info(0);
  CONT_DEF* contour = contour_of(profile);
  PLSWP* sweep = create_plswp(GCO_PSOL_MODE, info, contour, d, 1, u, u_text.c_str(), w, w_text.c_str(), frame1, frame2,
                              0.0, "0.0", 0.0, "0.0", 0.0, "0.0", 0);
  free_cont_def(&contour);
  free_feature_info(&info);
  *result = put_primitive(block, PSOL_PRISM, sweep);
}

void RD_revolve_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context,
                       CATIRevol* revol, CATISpecObject* part, id_bucket_lists* tags, GCO_block_struct* block,
                       int* result) {
  *result = 0;
  if (!revol) return;
  const bool trace = (args.get_read_arg(arg_debug) & trace_bit) != 0;
  double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  const CATISpecObject_var sketch = revol->GetSketch();
  double o[3] = {0, 0, 0}, h[3] = {1, 0, 0}, v[3] = {0, 1, 0};
  bool have_axes = false;
  if (CATVar<CATISketch> s{CATBaseUnknown_var(sketch)}; s && SUCCEEDED(s->GetAbsolutePosition(o, h, v))) {
    have_axes = true;
    if (trace) {
      log_info("REVOL: Axis data origin %g, %g, %g\n", o[0], o[1], o[2]);
      log_info("REVOL: Axis data H axis %g, %g, %g\n", h[0], h[1], h[2]);
      log_info("REVOL: Axis data V axis %g, %g, %g\n", v[0], v[1], v[2]);
    }
  }
  Profile_read profile;
  RD_profile_CATIA5(progress, args, context, sketch.get(), part, tags, block, profile);
  if (!have_axes)
    for (int k = 0; k < 3; ++k) o[k] = profile.plane[k], h[k] = profile.plane[3 + k], v[k] = profile.plane[6 + k];
  // The sketch's axis line.
  CATListValCATBaseUnknown_var children;
  if (CATVar<CATIDescendants> below{CATBaseUnknown_var(sketch)}; below) below->GetDirectChildren("Axis2D", children);
  if (trace) log_info("REVOL: Number of Children %d\n", children.Size());
  for (int i = 1; i <= children.Size(); ++i) {
    CATVar<CATI2DLine> line(children[i]);
    double p[2], d[2];
    if (!line || FAILED(line->GetLineData(p, d))) continue;
    if (trace) print_csg_node(progress, CATISpecObject_var(children[i]).get());
    for (int k = 0; k < 3; ++k) {
      origin[k] = o[k] + p[0] * h[k] + p[1] * v[k];
      axis[k] = d[0] * h[k] + d[1] * v[k];
    }
    break;
  }
  // The revolution axis element, when set: a point-to-point line of the
  // shape-design factory from its two points, any other straight element
  // by its own line (the feature turns about it whatever it is).
  if (const CATISpecObject_var element = revol->GetRevolutionAxis(); element) {
    if (trace) print_csg_node(progress, element.get());
    const CATBaseUnknown_var as(element);
    CATMathPoint at;
    CATMathVector along;
    const CATVar<CATIPrtAxis1> axis1(as);
    const bool straight = axis1 && SUCCEEDED(axis1->GetAxis(at, along));
    if (straight && trace) log_info("REVOL: Axis Direction %g, %g, %g\n", along.GetX(), along.GetY(), along.GetZ());
    bool from_points = false;
    int line_type = -1;
    if (CATVar<CATIGSMLine> line(as); line && is(element->GetType(), "GSMLine") &&
                                      SUCCEEDED(line->GetLineType(line_type))) {
      if (trace) {
        log_info("REVOL: Line type %d\n", line_type);
        print_csg_node(progress, element.get());
      }
      CATISpecObject_var start, end;
      if (CATVar<CATIGSMLinePtPt> points(as); line_type == 0 && points && SUCCEEDED(points->GetPoints(start, end))) {
        if (trace) log_info("REVOL: Axis Line PtPt\n");
        double a[3] = {origin[0], origin[1], origin[2]};
        double b[3] = {origin[0] + axis[0], origin[1] + axis[1], origin[2] + axis[2]};
        RD_point_coord_CATIA5(progress, args.get_read_arg(arg_debug), start.get(), a);
        RD_point_coord_CATIA5(progress, args.get_read_arg(arg_debug), end.get(), b);
        for (int k = 0; k < 3; ++k) origin[k] = a[k], axis[k] = b[k] - a[k];
        from_points = true;
      }
    }
    if (!from_points && straight) {
      at.GetCoord(origin);
      along.GetCoord(axis);
    }
  }
  double first = 0, second = 0;
  revol->GetAngles(first, second);
  log_info("REVOL: Start Angle %g\n", first);
  log_info("REVOL: End Angle   %g\n", second);
  if (trace) log_info("CSG Revol\n");
  const double to_radians = std::atan(1.0) / 45.0;
  const std::string first_text = format("%.16g", first), second_text = format("%.16g", second);
  FEATURE_INFO* info = create_feature_info(0);
  CONT_DEF* contour = contour_of(profile);
  PRSWP* sweep = create_prswp(GCO_PSOL_MODE, info, contour, origin, axis, to_radians * first, first_text.c_str(),
                              to_radians * second, second_text.c_str(), 0.0, "0.0", 0.0, "0.0");
  free_cont_def(&contour);
  free_feature_info(&info);
  *result = put_primitive(block, PSOL_VASE, sweep);
}

void RD_rib_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context, CATISweep* sweep,
                   CATISpecObject* part, id_bucket_lists* tags, GCO_block_struct* block, int* result) {
  *result = 0;
  if (!sweep) return;
  Profile_read profile;
  RD_profile_CATIA5(progress, args, context, sweep->GetSketch().get(), part, tags, block, profile);
  const CATISpecObject_var guide = sweep->GetCenterCurve();
  print_csg_node(progress, guide.get());
  std::vector<int> guides;
  std::vector<CATEdge> edges;
  if (CATVar<CATIPrtCenterCurve> centre{CATBaseUnknown_var(sweep)}; centre) centre->GetEdges(edges);
  log_info("RIB  :  : nbMfRedges %d\n", static_cast<int>(edges.size()));
  for (std::size_t j = 0; j < edges.size(); ++j) {
    log_info("RIB  : Curve %d : ", static_cast<int>(j + 1));
    if (CATCurve* curve = edges[j].GetCurve()) print_curve_summary(progress, 1, 0, curve, 0);
    const int id = read_edge_curve(progress, args, context, edges[j], tags, block);
    if (id >= 0) guides.push_back(id);
  }
  if (args.get_read_arg(arg_sweep_end_face) == 1)
    end_face_profile(progress, args, context, sweep, tags, block, profile);
  if (guides.empty()) return;
  FEATURE_INFO* info = create_feature_info(0);
  CONT_DEF* contour = contour_of(profile);
  PSWGD* record = create_pswgd(GCO_PSOL_MODE, info, contour, 0.0, "0.0", 0.0, "0.0", 0.0, "0.0",
                               static_cast<int>(guides.size()), guides.data(), -1, -1);
  free_cont_def(&contour);
  free_feature_info(&info);
  *result = put_primitive(block, PSOL_SWEEP_GUIDE, record);
}

void RD_fillet_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context& context,
                      CATIEdgeFillet* fillet, CATISpecObject*, id_bucket_lists* tags, GCO_block_struct* block,
                      int* result) {
  *result = 0;
  if (!fillet) return;
  const int debug = args.get_read_arg(arg_debug), print_info = args.get_read_arg(arg_print_info);
  const bool trace = (debug & trace_bit) != 0;
  double radius = 0;
  fillet->GetRadius(radius);
  if (fillet->GetRadiusType() == 1) {
    // A variable fillet keeps its largest radius: the record holds one.
    std::vector<double> radii;
    int law = 0;
    fillet->GetRadii(radii, law);
    if (trace) {
      log_info("FILLE: Variable Fillet ");
      log_info(law == 1 ? "FILLE: linear\n" : "FILLE: cubic\n");
    }
    if (!radii.empty()) radius = *std::max_element(radii.begin(), radii.end());
    const CATISpecObject_var named{CATBaseUnknown_var(fillet)};
    log_warning("Warn: Variable fillet %s is read with its largest radius %g\n",
                named ? named->GetDisplayName().ConvertToChar() : "", radius);
  } else if (trace) {
    log_info("FILLE: Constant Fillet Radius %g\n", radius);
  }
  int propagation = -1;
  fillet->GetPropagation(propagation);
  if (trace) {
    log_info("FILLE: Fillet Propagation ");
    if (propagation == 0) log_info("FILLE: tangency");
    else if (propagation == 1) log_info("FILLE: minimal");
    else if (propagation == 2) log_info("FILLE: intersect");
    log_info("FILLE: \n");
  }
  CATListValCATBaseUnknown_var objects;
  fillet->GetObjects(objects);
  log_info("FILLE: The associated edges has %d curves\n", objects.Size());
  std::vector<int> edge_ids;
  edge_ids.reserve(objects.Size());
  for (int j = 1; j <= objects.Size(); ++j) {
    log_info("FILLE: Fillet Object %d : ", j);
    CATISpecObject_var object(objects[j]);
    if (!object) {
      log_info("FILLE: \n");
      continue;
    }
    print_csg_node(progress, object.get());
    const CATUnicodeString type = object->GetType();
    if (is(type, "CATIMfRsur")) {
      log_info("FILLE:  : MfRsur\n");
      continue;
    }
    if (!is(type, "FeatureREDGE") && !is(type, "BRepEdge")) continue;
    std::vector<CATEdge> edges;
    if (CATVar<CATIMfRedge> redge{CATBaseUnknown_var(object)}; redge) redge->GetEdges(edges);
    log_info("FILLE:  : nbMfRedges %d\n", static_cast<int>(edges.size()));
    for (std::size_t k = 0; k < edges.size(); ++k) {
      // The edge's slot comes first, before its curve and vertices.
      VXC_Update_Gco_block(1, block);
      if (!block->gco_data || block->num_ents >= block->n_alloc) break;
      const int slot = block->num_ents;
      block->gco_data[slot] = HEntity_definition{};
      VXC_Increment_Gco_block_num_ents(block);
      log_info("RIB  : Curve %d : ", static_cast<int>(k + 1));
      if (CATCurve* curve = edges[k].GetCurve()) print_curve_summary(progress, 1, 0, curve, 0);
      CATCell v0, v1;
      const int curve_id = read_edge_curve(progress, args, context, edges[k], tags, block, &v0, &v1);
      int status = 0;
      const int first = curve_id > 0 ? RD_vertex_CATIA5(progress, debug, print_info, 0, slot, &v0, 'g', tags, block,
                                                        &status)
                                     : -1;
      const int last = first > 0 ? RD_vertex_CATIA5(progress, debug, print_info, 0, slot, &v1, 'g', tags, block,
                                                    &status)
                                 : -1;
      if (curve_id <= 0 || first <= 0 || last <= 0 || status != 0) {
        // The reserved slot is given back with whatever was read after it.
        take_back_slots(block, tags, slot);
        continue;
      }
      const int faces[2] = {-1, -1}, vertices[2] = {first, last};
      HEntity_definition& d = block->gco_data[slot];
      d.entity = create_edge(2200, curve_id, 1, faces, vertices);
      d.header = create_entity_header(600, GCO_EDGE, 0, 'm', 'y', 'y', 'g');
      d.he_id = static_cast<int>(edges[k].GetPersistentTag());
      d.tg_id = -1;
      edge_ids.push_back(slot);
    }
  }
  const double none[3] = {0, 0, 0};
  const int* ids = edge_ids.empty() ? nullptr : edge_ids.data();
  FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, static_cast<int>(edge_ids.size()), ids, 0, nullptr,
                                           nullptr, none, none, none);
  const std::string radius_text = format("%.16g", radius);
  PFILL* record = create_pfill(GCO_PSOL_MODE, info, radius, radius_text.c_str());
  free_feature_info(&info);
  *result = put_primitive(block, PSOL_FILLET, record);
}

void RD_hole_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context&, CATINewHole* hole,
                    CATISpecObject*, GCO_block_struct* block, int* result) {
  *result = 0;
  if (!hole) return;
  const bool trace = (args.get_read_arg(arg_debug) & trace_bit) != 0;
  int anchor = 0, bottom = 0, type = -1;
  hole->GetAnchorType(anchor);
  hole->GetBottomType(bottom);
  hole->GetHoleType(type);
  const CATISpecObject_var limit = hole->GetBottomLimit();
  print_csg_node(progress, limit.get());
  double bottom_angle = 0, depth = 0, diameter = 0;
  if (bottom == 1 && limit)
    if (CATVar<CATIHoleLimit> l{CATBaseUnknown_var(limit)}; l) l->GetBottomAngle(bottom_angle);
  if (CATVar<CATIPrtLimit> l{CATBaseUnknown_var(limit)}; l) l->GetValue(depth);
  hole->GetDiameter(diameter);
  // The kind, and the top (or counterdrill) diameter, counterbore diameter,
  // counterbore (or counterdrill) depth and angle of the kind.
  int kind = 0;
  double top = 0, bore = 0, bore_depth = 0, angle = 0;
  const double half_radians = CATDegreeToRadian * 0.5;
  const CATBaseUnknown_var as(hole);
  switch (type) {
    case 0:
      kind = 1;
      break;
    case 1:
      kind = 2;
      if (CATVar<CATITaperedHole> t(as); t && SUCCEEDED(t->GetTaperAngle(angle)))
        top = std::tan(angle * half_radians) * (depth * 2.0) + diameter;
      break;
    case 2:
      kind = 3;
      if (CATVar<CATICounterBoredHole> c(as); c) c->GetCounterbore(bore, bore_depth);
      break;
    case 3:
      kind = 2;
      if (CATVar<CATICounterSunkHole> c(as); c && SUCCEEDED(c->GetCountersink(angle, bore_depth)))
        top = std::tan(angle * half_radians) * (bore_depth * 2.0) + diameter;
      break;
    case 4:
      kind = 4;
      if (CATVar<CATICounterDrilledHole> c(as); c && SUCCEEDED(c->GetCounterdrill(angle, top, bore_depth)))
        bore = top;
      break;
    default:
      break;
  }
  CATMathPoint origin(0, 0, 0);
  CATMathVector direction(1, 0, 0);
  hole->GetOrigin(origin);
  hole->GetDirection(direction);
  double o[3], d[3];
  origin.GetCoord(o);
  direction.GetCoord(d);
  int threaded = 0;
  double thread_depth = 0, thread_diameter = 0, pitch = 0;
  hole->GetThread(threaded, thread_depth, thread_diameter, pitch);
  log_info("HOLE : Threaded %d\n", threaded);
  if (trace) {
    log_info("HOLE : Bottom type %d", bottom);
    if (bottom == 0) log_info(" Flat\n");
    else if (bottom == 1) log_info(" V Angle %g\n", bottom_angle);
    else log_info(" Unknown\n");
    log_info("HOLE : Offset %g Diameter %g \n", depth, diameter);
    log_info("HOLE :  Point     %g, %g, %g\n", o[0], o[1], o[2]);
    log_info("HOLE :  Direction %g, %g, %g\n", d[0], d[1], d[2]);
    log_info("HOLE : Anchor type %d\n", anchor);
    log_info("HOLE : Hole type %d ", type);
    switch (type) {
      case 0: log_info("Simple\n"); break;
      case 1: log_info("Tapered\nHOLE : Taper angle %g diameter %g\n", angle, top); break;
      case 2: log_info("Counterbored\nHOLE : CounterBore diameter %g depth %g\n", bore, bore_depth); break;
      case 3:
        log_info("Countersunk\nHOLE : Countersunk angle %g depth %g diameter %g\n", angle, bore_depth, top);
        break;
      case 4:
        log_info("Counterdrilled\nHOLE : Counterdrilled angle %g depth %g diameter %g\n", angle, bore_depth, top);
        break;
      default: log_info("Unknown\n"); break;
    }
    if (threaded) {
      log_info("HOLE : Thread Depth %g\n", thread_depth);
      log_info("HOLE : Thread diameter %g\n", thread_diameter);
      log_info("HOLE : Thread pitch %g\n", pitch);
    }
  }
  const double none[3] = {0, 0, 0};
  FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, o, d, none);
  auto t = [](double v) { return format("%g", v); };
  PHOLE* record = create_phole(GCO_PSOL_MODE, info, kind, diameter, t(diameter).c_str(), depth, t(depth).c_str(),
                               bottom_angle, t(bottom_angle).c_str(), 0, top, t(top).c_str(), bore, t(bore).c_str(),
                               bore_depth, t(bore_depth).c_str(), angle, t(angle).c_str());
  free_feature_info(&info);
  *result = put_primitive(block, PSOL_HOLE, record);
}

void RD_pattern_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context&,
                       CATICircPatt* circular, CATIRectPatt* rectangular, CATISpecObject*, const Csg_history& history,
                       GCO_block_struct* block, int* result, int* instanced) {
  *result = 0;
  *instanced = 0;
  const bool trace = (args.get_read_arg(arg_debug) & trace_bit) != 0;
  CATISpecObject_var object;
  double location[3] = {0, 0, 0}, first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
  int angular = 0, n1 = 0, n2 = 0;
  double angular_spacing = 0, s1 = 0, s2 = 0;
  // A line's start and direction, or a plane's origin and normal.
  auto axis_of = [&](const CATISpecObject_var& element, double at[3], double along[3]) {
    CATMathPoint p;
    CATMathVector d;
    const bool planar_element = element && element->IsSubTypeOf(CATUnicodeString("GSMPlane")) == 1;
    CATVar<CATIPrtAxis1> line{CATBaseUnknown_var(element)};
    if (!planar_element && line && SUCCEEDED(line->GetAxis(p, d))) {
      p.GetCoord(at);
      d.GetCoord(along);
      if (trace) {
        log_info("INST : Origin %g, %g, %g\n", at[0], at[1], at[2]);
        log_info("INST : Direction %g, %g, %g\n", along[0], along[1], along[2]);
      }
      return;
    }
    CATMathPlane plane;
    if (CATVar<CATIPrtPlane1> planar{CATBaseUnknown_var(element)}; planar && SUCCEEDED(planar->GetPlane(plane))) {
      if (trace) print_plane_lines("INST : ", plane);
      plane.GetOrigin().GetCoord(at);
      double u[3], v[3];
      plane.GetFirstDirection().GetCoord(u);
      plane.GetSecondDirection().GetCoord(v);
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (l > 0) {
        for (int k = 0; k < 3; ++k) along[k] = n[k] / l;
      } else {
        along[0] = 1, along[1] = 0, along[2] = 0;
      }
    }
  };
  if (circular) {
    object = circular->GetPatternedFeature();
    axis_of(circular->GetAxis(), location, first);
    int flag = 0, radial = 0;
    double radial_spacing = 0;
    circular->GetFlag(flag);
    circular->GetCounts(radial, angular);
    circular->GetSpacings(radial_spacing, angular_spacing);
    if (trace)
      log_info("INST : Sence %d, Nrad %d, Naxis %d, Srad %g, Saxis %g, Nr %d, Na %d\n", flag, radial, angular,
               radial_spacing, angular_spacing, radial, angular);
  } else if (rectangular) {
    object = rectangular->GetPatternedFeature();
    // The two directions go into the record's two direction vectors.
    double unused[3];
    axis_of(rectangular->GetDirection(1), unused, first);
    axis_of(rectangular->GetDirection(2), unused, second);
    int f1 = 0, f2 = 0;
    rectangular->GetDirectionFlags(f1, f2);
    rectangular->GetCounts(n1, n2);
    rectangular->GetSpacings(s1, s2);
    if (trace)
      log_info("INST : Sence %d %d, Nrad %d, Naxis %d, Srad %g, Saxis %g, Nr %d, Na %d, Angle\n", f1, f2, n1, n2,
               s1, s2, n1, n2);
  }
  if (!object) return;
  print_csg_node(progress, object.get());
  const CATUnicodeString display_name = object->GetDisplayName();
  for (int r = 0; r + 1 < history.count && !*instanced; ++r)
    for (int k = 1; k <= 2 && !*instanced; ++k) {
      const int id = history.records[r][k];
      CATUnicodeString tag;
      if (id > 0 && VXC_get_gco_data_tag(block->gco_data, id, tag) == 0 && tag == display_name) *instanced = id;
    }
  auto count_text = [](int n) { return std::to_string(n); };
  FEATURE_INFO* info = create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, location, first, second);
  const int kind = circular ? 2 : 1;
  PINST* record = create_pinst(GCO_PSOL_MODE, info, kind, angular, count_text(angular).c_str(), n1,
                               count_text(n1).c_str(), n2, count_text(n2).c_str(), 0.0, "0", angular_spacing,
                               format("%g", angular_spacing).c_str(), s1, format("%g", s1).c_str(), s2,
                               format("%g", s2).c_str());
  free_feature_info(&info);
  *result = put_primitive(block, PSOL_INSTANCE, record);
}

void RD_mirror_CATIA5(std::FILE* progress, catia5_read_args& args, const Feature_read_context&, CATIMirror* mirror,
                      CATISpecObject*, GCO_block_struct* block, int* result) {
  *result = 0;
  if (!mirror) return;
  const bool trace = (args.get_read_arg(arg_debug) & trace_bit) != 0;
  const CATISpecObject_var element = mirror->GetMirroringElement();
  if (trace) print_csg_node(progress, element.get());
  CATVar<CATIPrtPlane1> planar{CATBaseUnknown_var(element)};
  CATMathPlane plane;
  if (!planar || FAILED(planar->GetPlane(plane))) return;
  if (trace) print_plane_lines("MIRR : ", plane);
  double matrix[12] = {0};
  plane.GetOrigin().GetCoord(matrix);
  plane.GetFirstDirection().GetCoord(matrix + 3);
  plane.GetSecondDirection().GetCoord(matrix + 6);
  FEATURE_INFO* info = create_feature_info(0);
  PTRANSF* record = create_ptransf(GCO_PSOL_MODE, info, 4, 1, "1", 1.0, "1", matrix);
  free_feature_info(&info);
  *result = put_primitive(block, PSOL_TRANSFORM, record);
}

void RD_point_coord_CATIA5(std::FILE*, int debug, CATBaseUnknown* point, double out[3]) {
  const CATBaseUnknown_var as(point);
  int type = -1;
  if (CATVar<CATIGSMPoint> gsm(as); !gsm || FAILED(gsm->GetPointType(type)) || type != 0) return;
  CATICkeParm_var x, y, z;
  if (CATVar<CATIGSMPointCoord> coord(as); coord && SUCCEEDED(coord->GetCoordinates(x, y, z)) && x && y && z) {
    if (debug & trace_bit) {
      log_info("CSG Coord\n");
      for (const CATICkeParm_var& p : {x, y, z}) print_spec_parameter(nullptr, CATBaseUnknown_var(p));
    }
    out[0] = x->Value(), out[1] = y->Value(), out[2] = z->Value();
    return;
  }
  // A point made at its coordinates keeps no parameters: its position.
  CATVar<CATIGeometricalElement> element(as);
  const std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
  std::vector<CATCell> vertices;
  CATMathPoint p;
  if (!body || FAILED(body->GetAllCells(vertices, 0)) || vertices.empty() || FAILED(vertices[0].GetPoint(p))) return;
  p.GetCoord(out);
}

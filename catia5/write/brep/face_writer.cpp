// The face writer of the CATIA V5 write leg.
#include "catia5/write/brep/face_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/write/brep/brep_slots.h"
#include "catia5/write/brep/edge_pcurves.h"
#include "catia5/write/brep/face_preparation.h"
#include "catia5/write/brep/natural_limits.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/validation/brep_validation.h"
#include "gco/records/brep_topology.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_curve_distance.h"
#include "platform/caa/geometry/caa_topology.h"
#include "runtime/core/progress.h"

namespace {

// Builds the skin body of one GCO face and, unless the caller wants the bare body, a datum feature
// for it in the part. In mode 1 wr_faces_CATIA5 first has process_face_CATIA5 fill the slots and
// the created-geometry list; Face_run::collect then reads the loops' P-curves back through those
// positions, and the skin operator takes the outer loop before the inner ones. A nonzero *status
// at the end sends the face to fall_back, which puts the surface and edge wires in a set for
// failed faces. Slots, list and the part's current feature carry over from face to face.
constexpr int project_slot = 34;          // 0 with "project"
constexpr int trim_face_surf_slot = 39;   // on by default
constexpr int check_face_area_slot = 84;  // "check_face_area"
constexpr int hide_failed_slot = 131;     // "hide_failed_geometry" 1 (the default), "show_failed_geometry" 0
constexpr int surf_check_slot = 78;       // "surf_check"


void flush(std::FILE* progress) {
  if (progress) std::fflush(progress);
}

// Positions count from 1, so 3 reads element 2. A null list, 0, a negative mark or a position past
// the end gives null, which the callers treat as not made.
CATICGMObject* list_object(const Created_geometry_list* list, int position) {
  return list && position >= 1 && position <= static_cast<int>(list->size())
             ? (*list)[static_cast<std::size_t>(position - 1)]
             : nullptr;
}

CATMathPoint point_at(CATCurve* curve, double t) {
  CATMathPoint p;
  curve->EvalPoint(CATCrvParam(t), p);
  return p;
}

std::string number_suffix(int display_number) {
  return display_number != 0 ? " (" + std::to_string(display_number) + ")" : "";
}

// The face's data tag, or "Face <number>".
std::string face_alias(GCO_block_struct* block, int face_id, int display_number) {
  CATUnicodeString tag;
  // A zero result means a tag was found. Without one the display number is used, and the slot id
  // when that is 0: number 0 and id 42 give "Face 42".
  if (VXC_get_gco_data_tag(block->gco_data, face_id, tag) == 0) return tag.ConvertToChar();
  return "Face " + std::to_string(display_number != 0 ? display_number : face_id);
}

void set_alias(const CATISpecObject_var& feature, const std::string& alias) {
  if (CATVar<CATIAlias> a{CATBaseUnknown_var(feature.get())}) a->SetAlias(CATUnicodeString(alias.c_str()));
}

std::string alias_of(const CATISpecObject_var& feature) {
  CATVar<CATIAlias> a{CATBaseUnknown_var(feature.get())};
  return a ? std::string(a->GetAlias().ConvertToChar()) : std::string();
}

void deactivate(int print_info, const CATISpecObject_var& feature) {
  CATVar<CATIMechanicalProperties> properties{CATBaseUnknown_var(feature.get())};
  if (!properties) return;
  if (print_info) {
    const std::string alias = alias_of(feature);
    if (alias.empty())
      log_info("Info: Deactivating\n");
    else
      log_info("Info: Deactivating %s\n", alias.c_str());
  }
  properties->InActivate();
}

// The feature brought up to date; an error is logged with the text given
// and the feature deactivated.
void update_or_deactivate(int print_info, const CATISpecObject_var& feature, const char* format) {
  // A nonzero result from Update is raised as an error, so both kinds of failure meet in one
  // catch. The text is taken there, and logging and deactivation follow once the error frame is
  // closed. `format` must hold exactly one %s.
  std::string message;
  try {
    CATXHContext frame;
    if (feature->Update() != 0) caa_raise(E_FAIL, "CATISpecObject::Update", "the update failed");
    return;
  } catch (CATError* error) {
    message = caa_error_message(error);
  }
  log_error(format, message.c_str());
  deactivate(print_info, feature);
}

CATBody* run_skin(CATTopSkin* op) {
  // The operator is deleted on return whatever happened, while the body lives on in the factory. A
  // null operator gives a null body.
  std::unique_ptr<CATTopSkin> owned(op);
  return owned && SUCCEEDED(owned->Run()) ? owned->GetResult() : nullptr;
}

// No loop is given, so the surface's own limits bound the skin. Both the area check and fall_back
// use it.
CATBody* whole_surface_skin(CATGeoFactory* factory, CATSurface* surface) {
  CATSurLimits limits;
  surface->GetLimits(limits);
  CATTopData data;
  return run_skin(CATCreateTopSkin(factory, &data, surface, &limits));
}

double area_of(CATBody* body) {
  CATTopData data;
  // The object is freed through Release, hence the deleter of its own. A result of -1 means no
  // measurement, a value no real area can take.
  std::unique_ptr<CATDynMassProperties3D, void (*)(CATDynMassProperties3D*)> m(
      CATDynCreateMassProperties3D(&data, body), [](CATDynMassProperties3D* p) {
        if (p) p->Release();
      });
  return m ? m->GetWetArea() : -1;
}

// One loop's P-curves as the skin takes them.
struct Loop_curves {
  // The vectors run in step, one index for one use. A use whose P-curve is lacking has no entry,
  // so they can be shorter than the loop's nedges.
  std::vector<CATPCurve*> curves;
  std::vector<CATCrvLimits> limits;
  std::vector<int> orientations;
  std::vector<int> edges;
  std::vector<CATMathPoint> starts, ends;
};

// The signed area in (u, v) of the loop as it runs.
double uv_area(const Loop_curves& l) {
  return caa_pcurve_loop_area(static_cast<int>(l.curves.size()), l.curves.data(), l.limits.data(),
                              l.orientations.data());
}

// The loop run the other way round.
void reverse_loop(Loop_curves& l) {
  // Order and signs change together: orientations 1, 1, -1 become 1, -1, -1. The edges, starts and
  // ends keep the old order, as they serve the gap checks in collect, which are over by now.
  std::reverse(l.curves.begin(), l.curves.end());
  std::reverse(l.limits.begin(), l.limits.end());
  std::reverse(l.orientations.begin(), l.orientations.end());
  for (int& o : l.orientations) o = -o;
}

// The writer's state for one face.
struct Face_run {
  // wr_faces_CATIA5 fills this struct by position, so a field added or moved here must be matched
  // in that initializer.
  std::FILE* progress;
  catia5_write_args& options;
  int debug, print_info;
  int face_id;
  GCO_block_struct* block;
  FACE* face;
  Created_geometry_list* list;
  int* status;
  // Starts at the smallest tolerance face_gap_tolerance returns, so smaller gaps leave no trace.
  // The gap checks raise it, and fall_back takes the join's tolerance from it.
  double largest_gap = 0.001;
  std::vector<CATPCurve*> collected;  // every P-curve taken, for the fallback
  CATGeoFactory* factory = nullptr;

  // Where two curves of the outer loop meet, and how near they come when
  // they meet at one point or none.
  void log_meeting(CATCurve* a, CATCurve* b, int ia, int ib, bool closing) {
    // The intersection and the distance are for the log alone; neither changes the loop. Two or
    // more meeting points end the report early, because the curves plainly touch.
    std::unique_ptr<CATIntersectionCrvCrv> meet(CATCreateIntersection(factory, a, b));
    if (!meet) return;
    const int points = meet->GetNumberOfPoints(), curves = meet->GetNumberOfCurves();
    if (closing)
      log_info("Info: Intersection iedge == face->nedges[idom] - 1 points %d curves %d\n", points, curves);
    else
      log_info("Info: Intersection points %d curves %d\n", points, curves);
    if (points > 1) return;
    std::unique_ptr<CATDistanceMinCrvCrv> near(CATCreateDistanceMin(factory, a, b));
    if (near && SUCCEEDED(near->Run())) log_info("Info: Minimum distance Crv %d Crv %d %g\n", ia, ib, near->GetDistance());
  }

  // The loop's P-curves, from the flat use index `first`; `check` runs the
  // gap checks between consecutive curves and the closing one.
  Loop_curves collect(int loop, int first, bool check, bool outer) {
    Loop_curves l;
    const int count = face->nedges[loop];
    for (int k = 0; k < count; ++k) {
      const int flat = first + k;
      const int edge_id = face->edgeptr[flat];
      if (edge_id <= 0) continue;
      auto* edge = brep_record<EDGE>(block, edge_id);
      if (!edge) continue;
      // With the project slot at 0 the uses all run forward along their P-curves; otherwise the
      // face's own direction entry decides.
      const int orientation = options.get_write_arg(project_slot) == 0 ? 1 : face->direction[flat];
      const int side = edge_use_side(face_id, face, edge, flat);
      if (side < 0) log_error("Error: Face not referenced from edge\n");
      const int position = side >= 0 ? pcurve_ref(edge)[side] : 0;
      CATICGMObject* object = position > 0 ? list_object(list, position) : nullptr;
      // A use without a P-curve fails the face, but the walk goes on so that the remaining
      // P-curves still reach `collected`, from which fall_back shows or removes them.
      if (!object || !object->IsATypeOf(CATPCurveType)) {
        *status = 1;
        continue;
      }
      auto* pcurve = static_cast<CATPCurve*>(object);
      CATCrvLimits limits;
      pcurve->GetLimits(limits);
      if (debug & 4) log_info("Info: Curve limits start %g end %g\n", limits.GetLow(), limits.GetHigh());
      const CATMathPoint start = point_at(pcurve, limits.GetLow()), end = point_at(pcurve, limits.GetHigh());
      const int at = static_cast<int>(l.curves.size());
      l.curves.push_back(pcurve);
      l.limits.push_back(limits);
      l.orientations.push_back(orientation);
      l.edges.push_back(edge_id);
      l.starts.push_back(start);
      l.ends.push_back(end);
      collected.push_back(pcurve);
      if (at > 0 && check && outer) log_meeting(l.curves[at - 1], pcurve, at - 1, at, false);
      if (at > 0 && check) {
        // The addresses point into the vector so that the check can correct an orientation in
        // place. Nothing is pushed during the call, so they stay valid.
        check_edge_loop_gap(progress, debug, print_info, edge_id, count, at, &l.orientations[at - 1],
                            &l.orientations[at], l.starts[at - 1], l.ends[at - 1], start, end, &largest_gap);
      } else if (debug & 4) {
        if (outer)
          log_info("Info: Curve %d dir %d start %14.7g, %14.7g, %14.7g end %14.7g, %14.7g, %14.7g\n", edge_id,
                   orientation, start.GetX(), start.GetY(), start.GetZ(), end.GetX(), end.GetY(), end.GetZ());
        else
          log_info("Info: Curve %d start %14.7g, %14.7g, %14.7g end %14.7g, %14.7g, %14.7g\n", orientation,
                   start.GetX(), start.GetY(), start.GetZ(), end.GetX(), end.GetY(), end.GetZ());
      }
      if (k == count - 1 && at > 0 && check) {
        // The closing joint: only the first curve's orientation may change.
        if (outer) log_meeting(pcurve, l.curves[0], at, 0, true);
        // Position 0 keeps the check from changing the last curve, which its own joint has already
        // settled. This joint is tested when the loop's last use is reached with a P-curve; a last
        // use that was passed over leaves it untested.
        int first_orientation = l.orientations[0];
        check_edge_loop_gap(progress, debug, print_info, edge_id, count, 0, &l.orientations[at], &first_orientation,
                            start, end, l.starts[0], l.ends[0], &largest_gap);
        l.orientations[0] = first_orientation;
      }
    }
    return l;
  }
};

// The geometrical set of the failed faces, made the in-work object.
void enter_failed_set(Face_run& r, const Face_targets& t, const std::string& name, CATVar<CATIDescendants>& failed_set,
                      CATISpecObject_var& feature) {
  // One set serves all the failed faces: the first makes it and later ones just make it current
  // again, which works as long as the caller passes the same failed_set each time.
  if (failed_set) {
    if (t.part) t.part->SetCurrentFeature(CATISpecObject_var(CATBaseUnknown_var(failed_set.get())));
    return;
  }
  const CATISpecObject_var in_work = t.part ? t.part->GetCurrentFeature() : CATISpecObject_var();
  if (!in_work) {
    log_error("Error: Cannot locate current tool body\n");
    return;
  }
  CATISpecObject_var set;
  if (!t.roots) return;
  // The slot picks the kind of container, a PRT tool at 0 and a geometrical set otherwise. Both
  // are made under the object that was in work on entry.
  if (r.options.get_write_arg(write_slot::geometric_set) == 0) {
    set = t.roots->CreatePRTTool(CATUnicodeString(""), in_work);
  } else if (FAILED(t.roots->CreateGeometricalSet(CATUnicodeString(""), in_work, set))) {
    set = CATISpecObject_var();
  }
  if (!set) return;
  set_alias(set, "Failed " + name);
  feature = set;
  if (r.options.get_write_arg(write_slot::face_colour) == 1)
    wr_display_attributes_CATIA5(r.progress, r.options, set.get(), r.block, r.face_id);
  if (t.part) t.part->SetCurrentFeature(set);
  failed_set = CATVar<CATIDescendants>{CATBaseUnknown_var(set.get())};
}

// The fallback: the whole surface and the edges as wires in the failed
// set, the outer edges joined; the split of the surface by the join.
CATBody* fall_back(Face_run& r, const Face_targets& t, int display_number, const std::string& name,
                   CATVar<CATIDescendants>& failed_set, CATISpecObject_var& feature, CATSurface* surface) {
  // Steps depend on one another here: the P-curves are dealt with first, then the failed set is
  // made current so that the new features go there, and the surface is made before the wires. The
  // status is cleared in between and from then on tells how the fallback itself went.
  CATGeoFactory* factory = t.geometry.get();
  const int colour = r.options.get_write_arg(write_slot::face_colour);
  const bool geometric_sets = r.options.get_write_arg(write_slot::geometric_set) != 0;
  for (CATPCurve* pcurve : r.collected) {
    // With this debug bit the P-curves are kept and shown as wires; without it they are removed
    // from the factory.
    if (r.debug & 1024) {
      CATCrvLimits limits;
      pcurve->GetLimits(limits);
      const int plus = 1;
      CATCurve* as_curve = pcurve;
      CATTopData data;
      std::unique_ptr<CATTopWire> op(CATCreateTopWire(factory, &data, 1, &as_curve, &limits, &plus));
      CATISpecObject_var datum;
      if (op && SUCCEEDED(op->Run()) && t.datums &&
          SUCCEEDED(t.datums->InstanciateDatum(op->GetResult(), "GSMCurve", datum)) && datum)
        update_or_deactivate(r.print_info, datum, "Error: While updating wire body : %s\n");
    } else {
      // A P-curve the skin's body is built on stays (the factory refuses).
      try {
        CATXHContext frame;
        factory->Remove(pcurve);
      } catch (CATError* error) {
        error->Release();
      }
    }
  }
  // Some of these pointers may now refer to removed curves, so the list must not be used again.
  r.collected.clear();
  enter_failed_set(r, t, name, failed_set, feature);
  *r.status = 0;
  CATISpecObject_var surface_feature;
  if (surface) {
    CATBody* whole = whole_surface_skin(factory, surface);
    if (!whole) {
      // Nothing of the face is kept: a scratch container the face was
      // prepared in is closed (a part's own container refuses, keeping
      // what the other faces made).
      CATCloseCGMContainer(factory);
      return nullptr;
    }
    if (t.datums && SUCCEEDED(t.datums->InstanciateDatum(whole, "GSMSurface", surface_feature)) && surface_feature) {
      if (colour == 1) wr_display_attributes_CATIA5(r.progress, r.options, surface_feature.get(), r.block, r.face_id);
      update_or_deactivate(r.print_info, surface_feature, "Error: While updating wire body : %s\n");
      if (r.print_info)
        log_created_geometry(r.progress, r.options, r.block, "Surface", static_cast<int>(whole->GetPersistentTag()),
                             r.face->surfid);
      set_alias(surface_feature, face_alias(r.block, r.face_id, display_number));
      feature = surface_feature;
    }
  }
  // The edges' 3D curves as wires; the outer loop's are joined.
  std::vector<CATISpecObject_var> outer;
  for (int d = 0, flat = 0; d < r.face->ndom; ++d) {
    for (int k = 0; k < r.face->nedges[d]; ++k, ++flat) {
      const int edge_id = r.face->edgeptr[flat];
      if (edge_id <= 0) continue;
      HEntity_definition& slot = r.block->gco_data[edge_id];
      const auto* edge = brep_record<EDGE>(r.block, edge_id);
      const int curve_id = edge ? edge->curvid : 0;
      // A positive tg_id is a list position and a negative one the tag of a wire already made. An
      // edge shared with an earlier failed face is therefore not turned into a second wire.
      if (slot.tg_id <= 0) {
        if (r.print_info) log_created_geometry(r.progress, r.options, r.block, "reuse of curve", -slot.tg_id, curve_id);
        continue;
      }
      CATICGMObject* object = list_object(r.list, slot.tg_id);
      if (!object || !object->IsATypeOf(CATCurveType) || *r.status != 0) continue;
      CATCurve* curve = static_cast<CATCurve*>(object);
      CATCrvLimits limits;
      curve->GetLimits(limits);
      const int plus = 1;
      CATTopData data;
      std::unique_ptr<CATTopWire> op(CATCreateTopWire(factory, &data, 1, &curve, &limits, &plus));
      CATBody* wire = op && SUCCEEDED(op->Run()) ? op->GetResult() : nullptr;
      CATISpecObject_var datum;
      if (!wire || !t.datums || FAILED(t.datums->InstanciateDatum(wire, "GSMCurve", datum)) || !datum) continue;
      if (colour == 1) wr_display_attributes_CATIA5(r.progress, r.options, datum.get(), r.block, edge_id);
      update_or_deactivate(r.print_info, datum, "Error: While updating wire body : %s\n");
      char edge_name[32];
      std::snprintf(edge_name, sizeof edge_name, "Edge  %-d", edge_id);
      set_alias(datum, edge_name);
      if (d == 0) outer.push_back(datum);
      if (r.print_info) {
        const std::string alias = alias_of(datum);
        log_created_geometry(r.progress, r.options, r.block, alias.empty() ? "Edge" : alias.c_str(),
                             static_cast<int>(wire->GetPersistentTag()), curve_id);
      }
      // Negating the tag marks the edge as done: a wire of tag 412 leaves -412, and the next
      // failed face using the edge logs the reuse of curve 412.
      slot.tg_id = -static_cast<int>(wire->GetPersistentTag());
    }
  }
  CATBody* split = nullptr;
  // The join needs a wire made in this call for each use of the outer loop. An edge reused from
  // another face, or a seam used twice, leaves the count short and the join is not tried.
  if (static_cast<int>(outer.size()) == r.face->nedges[0]) {
    const double gap = face_gap_tolerance(r.largest_gap, r.print_info);
    CATICkeParm_var length;
    // At the floor of 0.001 the length stays null and the join is created without a tolerance of
    // its own.
    if (gap > 0.001) {
      CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(t.parameters)};
      if (parameters) length = parameters->CreateLength(CATUnicodeString("length"), gap);
    }
    CATListValCATBaseUnknown_var elements;
    for (const CATISpecObject_var& f : outer) elements.Append(CATBaseUnknown_var(f.get()));
    const CATISpecObject_var join = t.gsm ? t.gsm->CreateAssemble(elements, length) : CATISpecObject_var();
    if (!join) {
      log_create_error(r.progress, r.block, "GSM Assemble", r.face_id);
      *r.status = 5;
    } else {
      // The joined wires are hidden one by one, since the join now shows the same curves.
      if (geometric_sets)
        for (const CATISpecObject_var& f : outer) wr_show_mode_CATIA5(r.progress, f.get(), r.debug, 0);
      if (failed_set) failed_set->Append(join);
      feature = join;
      if (r.print_info) log_info("Info: Created %s\n", alias_of(join).c_str());
      wr_layer_CATIA5(r.progress, r.options, join.get(), r.block, r.face_id);
      // The layer's shape design has no split of a surface by a wire.
      log_create_error(r.progress, r.block, "GSM Split", r.face_id);
      *r.status = 5;
    }
  }
  // enter_failed_set has normally left the failed set in work, so this hides the whole set when
  // the hide option is on.
  const CATISpecObject_var in_work = t.part ? t.part->GetCurrentFeature() : CATISpecObject_var();
  if (in_work && geometric_sets && r.options.get_write_arg(hide_failed_slot))
    wr_show_mode_CATIA5(r.progress, in_work.get(), r.debug, 0);
  return split;
}

// The loops of the skin's face: the outer one first, the inner ones after.
void log_loops(std::FILE* progress, CATBody* body) {
  // Looks at the first face of the body alone, and gives up without a message when the cells or
  // loops cannot be read.
  std::vector<CATCell> faces;
  if (FAILED(body->GetAllCells(faces, 2)) || faces.empty()) return;
  std::vector<CATDomain> loops;
  if (FAILED(CATFaceTopo(faces[0]).GetLoops(loops))) return;
  log_info("Debug: Face tag %d has %d edge loops\n", static_cast<int>(faces[0].GetPersistentTag()),
           static_cast<int>(loops.size()));
  flush(progress);
  for (std::size_t i = 0; i < loops.size(); ++i) {
    // The first loop must be marked outer and the later ones inner; a loop whose mark does not
    // match its place is left out of the log.
    const bool in_place = i == 0 ? loops[i].GetLocation() == CATLocationOuter : loops[i].GetLocation() == CATLocationInner;
    if (!in_place) continue;
    std::vector<unsigned int> edges;
    for (int k = 1; k <= loops[i].GetNbCellUses(); ++k) {
      CATCell cell;
      CATOrientation use = CATOrientationUnknown;
      // Tags already seen are dropped, so the log tells uses from distinct edges: a cylinder side
      // bounded by two circles and a seam has 4 uses but 3 edges.
      if (SUCCEEDED(loops[i].GetCellUse(k, cell, use)) &&
          std::find(edges.begin(), edges.end(), cell.GetPersistentTag()) == edges.end())
        edges.push_back(cell.GetPersistentTag());
    }
    log_info("Debug: Face edge loop %d tag %d has %d %d edges\n", static_cast<int>(i),
             static_cast<int>(loops[i].GetPersistentTag()), loops[i].GetNbCellUses(), static_cast<int>(edges.size()));
    flush(progress);
  }
}

}  // namespace

void rewind_progress(std::FILE* progress, long at) {
  // The cut is made on the shared progress stream alone. A negative offset, which ftell gives on
  // failure, leaves the log as it is.
  if (!progress || at < 0 || progress != progress_stream()) return;
  // Buffered text has to reach the file before the cut, or it could be written after it.
  std::fflush(progress);
  // If the file cannot be shortened, the position goes back to the end so that new messages do not
  // overwrite old ones.
  if (std::fseek(progress, at, SEEK_SET) == 0 && ftruncate(fileno(progress), at) != 0) std::fseek(progress, 0, SEEK_END);
}

void check_edge_loop_gap(std::FILE*, int debug, int print_info, int edge_id, int loop_edges, int position,
                         int* previous_orientation, int* current_orientation, const CATMathPoint& previous_start,
                         const CATMathPoint& previous_end, const CATMathPoint& current_start,
                         const CATMathPoint& current_end, double* largest_gap) {
  // Tests one joint of a loop. The two orientations choose which ends ought to meet, a gap there
  // is logged and remembered, and an orientation is corrected when a different pair of ends does
  // meet.
  const double threshold = 0.001 * catia5_write_unit_scale();
  const int p = *previous_orientation, c = *current_orientation;
  // startstart, endstart (current start to previous end), startend, endend.
  const double distances[4] = {current_start.DistanceTo(previous_start), current_start.DistanceTo(previous_end),
                               current_end.DistanceTo(previous_start), current_end.DistanceTo(previous_end)};
  // A forward curve leaves from its end and a reversed one from its start. For 1 then 1 the
  // current start must meet the previous end, index 1; for 1 then -1 the two ends must meet, index
  // 3.
  const int applies = p == -1 && c == 1 ? 0 : p == 1 && c == 1 ? 1 : p == -1 && c == -1 ? 2 : 3;
  // In the log * marks the distance that applies and # the same distance when it is over the
  // threshold; the other three stay blank.
  char marks[4] = {' ', ' ', ' ', ' '};
  marks[applies] = '*';
  bool gap = false;
  if (distances[applies] > threshold) {
    marks[applies] = '#';
    gap = true;
    // Recorded whether or not a message follows, since fall_back needs the figure even when
    // nothing is printed.
    if (distances[applies] > *largest_gap) *largest_gap = distances[applies];
  }
  // Loops of one or two edges stay quiet unless debug bit 4 is set, and their orientations are not
  // corrected below either.
  if (gap && (loop_edges > 2 || (debug & 4))) {
    if (loop_edges > 2) log_warning("Warn: Found gap in edge curves\n");
    if (print_info) {
      log_info("Info: Edge gco id %d dir %d start %14.7g, %14.7g, %14.7g end %14.7g, %14.7g, %14.7g\n", edge_id, c,
               current_start.GetX(), current_start.GetY(), current_start.GetZ(), current_end.GetX(),
               current_end.GetY(), current_end.GetZ());
      log_info("Info: startstart %14.7g%c%c%c endstart %14.7g%c%c%c startend %14.7g%c%c%c endend %14.7g%c%c%c\n",
               distances[0], marks[0], marks[0], marks[0], distances[1], marks[1], marks[1], marks[1], distances[2],
               marks[2], marks[2], marks[2], distances[3], marks[3], marks[3], marks[3]);
    }
  }
  // A joint that meets as oriented is kept: two curves sharing both ends
  // (the halves of a circle split at a seam) match at the other end too.
  if (loop_edges <= 2 || distances[applies] <= 1e-5) return;
  int want_p = 0, want_c = 0;
  // The pairs are tried with both curves forward first, so that reading wins when several pairs
  // touch. If the orientations are 1 and 1 but the two ends are what coincide, the current curve
  // becomes -1.
  if (distances[1] <= 1e-5)
    want_p = 1, want_c = 1;
  else if (distances[0] <= 1e-5)
    want_p = -1, want_c = 1;
  else if (distances[3] <= 1e-5)
    want_p = 1, want_c = -1;
  else if (distances[2] <= 1e-5)
    want_p = -1, want_c = -1;
  else
    return;
  if (want_p != p) {
    log_error("Error: previous edge orientation inconsistency\n");
    // The previous curve may be changed at the first joint alone. Further on it has been fixed by
    // the joint before, and turning it would open that one.
    if (position == 1) *previous_orientation = want_p;
  }
  if (want_c != c) {
    log_error("Error: edge orientation inconsistency\n");
    *current_orientation = want_c;
  }
}

// Keeps the result between 0.001 and 0.1 mm; a gap in between is rounded up to a slightly larger
// round figure, so the tolerance covers the gap that was measured.
double face_gap_tolerance(double largest_gap, int print_info) {
  double g = largest_gap < 0.001 ? 0.001 : largest_gap;
  if (g > 0.001 && g < 0.1) {
    if (print_info) log_info("Info: Using tolerance 0.001mm > gap > 0.1mm\n");
    // Adding 1 before the cut to an integer rounds up. For 0.0234, log10 less 1 is about -2.63, so
    // e is -2 and s is 0.01; 2.34 + 1 is cut to 3 and the tolerance becomes 0.03.
    const int e = static_cast<int>(std::log10(g) - 1);
    double s = 1;
    for (int i = 0; i < (e < 0 ? -e : e); ++i) s *= 10;
    if (e < 0) s = 1 / s;
    g = static_cast<int>(g / s + 1) * s;
  } else if (g >= 0.1) {
    // A wider gap is not followed: 0.5 still gives 0.1, so the join may be left with an opening.
    log_warning("Warn: Max gap > 0.1mm\n");
    g = 0.1;
  }
  if (print_info) log_info("Info: Using gap tolerance %gmm\n", g);
  return g;
}

// Outside mode 1 the face must already have been through process_face_CATIA5 with the same list,
// because the positions in its slots are read as they stand. Without a surface the caller's own
// `body` is handed back.
CATBody* wr_faces_CATIA5(std::FILE* progress, catia5_write_args& options, int mode, int face_id, int display_number,
                         GCO_block_struct* block, const Face_targets& t, const std::string& name,
                         CATVar<CATIDescendants>& failed_set, CATISpecObject_var& feature, CATBody*& body,
                         int* surface_check, CATSurface*& surface, Created_geometry_list* list, int* status) {
  const int debug = options.get_write_arg(write_slot::debug);
  const int print_info = options.get_write_arg(write_slot::print_info);
  // Remembered so that the messages of a face that succeeds can be cut from the log again.
  const long start_of_face = progress ? std::ftell(progress) : -1;
  // A face without loops on a whole torus is bounded by its seams.  One on
  // a whole sphere is not: its seam from pole to pole and back encloses no
  // area in the layer's loop, whichever side each use takes.
  if (const FACE* bare = brep_slot_type(block, face_id) == GCO_FACE ? brep_record<FACE>(block, face_id) : nullptr;
      bare && brep_slot_type(block, bare->surfid) == GCO_TORUS)
    bound_face_by_natural_limits(block, face_id);
  FACE* face = brep_slot_type(block, face_id) == GCO_FACE ? brep_record<FACE>(block, face_id) : nullptr;
  // A single edge is accepted when it closes on itself, such as a full circle, and a loop of two
  // uses needs both ids set. A face refused here gets no fallback.
  if (!face || face->ndom < 1 || (face->nedges[0] == 1 && !outer_loop_is_one_closed_edge(block, face)) ||
      (face->nedges[0] == 2 && (face->edgeptr[0] == 0 || face->edgeptr[1] == 0))) {
    log_error("Error: Face gco id %d not acceptably defined\n", face_id);
    return nullptr;
  }
  // An earlier face's fallback leaves the failed set in work, so the open body is made current
  // again before anything is created.
  if (t.part && t.open_body) t.part->SetCurrentFeature(t.open_body);
  if (print_info) log_info("Info: Create face gco id %d%s\n", face_id, number_suffix(display_number).c_str());
  // Positions left in these slots by earlier work may belong to another list, so they are cleared
  // for the surface, edges, curves and vertices, and the P-curve positions of both sides go back
  // to -1.
  if (mode == 1) {
    auto clear = [&](int id) {
      if (id > 0 && id < block->num_ents) block->gco_data[id].tg_id = 0;
    };
    clear(face->surfid);
    int total = 0;
    for (int d = 0; d < face->ndom; ++d) total += face->nedges[d];
    for (int k = 0; k < total; ++k) {
      auto* edge = face->edgeptr[k] > 0 ? brep_record<EDGE>(block, face->edgeptr[k]) : nullptr;
      if (!edge) continue;
      clear(face->edgeptr[k]);
      clear(edge->curvid);
      clear(edge->vertid[0]);
      clear(edge->vertid[1]);
      for (int i = 0; i < 2; ++i) pcurve_ref(edge)[i] = aux_ref(edge)[i] = -1;
    }
    int prepared = 0;
    process_face_CATIA5(progress, options, 0, face_id, block, const_cast<CATGeoFactory_var&>(t.geometry),
                        t.geometry_container, t.descendants, t.gsm, list, &prepared);
    // This 1 lasts only if no surface was made. With a surface the status is cleared below, and
    // collect finds any P-curve that is missing.
    if (prepared != 0) *status = 1;
    face = brep_record<FACE>(block, face_id);
    if (!face) return body;
  }
  // A surface handed in by the caller takes precedence; otherwise it is looked up through the face
  // slot's position and must really be a surface.
  if (!surface) {
    CATICGMObject* object = list_object(list, block->gco_data[face_id].tg_id);
    surface = object && object->IsATypeOf(CATSurfaceType) ? static_cast<CATSurface*>(object) : nullptr;
  }
  if (!surface) return body;
  *status = 0;
  CATGeoFactory* factory = t.geometry.get();
  Face_run r{progress, options, debug, print_info, face_id, block, face, list, status, 0.001, {}, factory};
  // The outer loop is checked only when its messages are printed.
  Loop_curves outer = r.collect(0, 0, print_info != 0, true);
  // The skin lies to the left of its outer loop: the loops are handed over
  // running anticlockwise about the face's side of its surface (dirn), as
  // the GCO loops may run either way round in (u, v).
  const bool turn = *status == 0 && !outer.curves.empty() && uv_area(outer) * face->dirn < 0;
  // The product of area and side decides: an area of -3.2 with dirn 1 is turned, with dirn -1 it
  // is kept. The inner loops follow the same flag rather than their own area, so they keep their
  // sense relative to the outer one.
  if (turn) reverse_loop(outer);
  if (*status == 0 && !outer.curves.empty()) {
    try {
      CATXHContext frame;
      CATTopData data;
      std::unique_ptr<CATTopSkin> skin(CATCreateTopSkin(factory, &data, surface, static_cast<int>(outer.curves.size()),
                                                        outer.curves.data(), outer.limits.data(),
                                                        outer.orientations.data()));
      if (face->ndom > 1 && !(debug & 2048)) {
        // `first` is the flat index where a loop starts, and it must be advanced by the present
        // loop's count before d moves on. Counts 4, 1, 2 give loop 1 at 4 and loop 2 at 5.
        for (int d = 1, first = face->nedges[0]; d < face->ndom; first += face->nedges[d], ++d) {
          if (debug & 4) log_info("Info: Face domain %d nedges %d\n", d, face->nedges[d]);
          Loop_curves inner = r.collect(d, first, true, false);
          // Once a P-curve is missing, neither this loop nor a later one is added, yet collect
          // still runs on them to gather their P-curves for fall_back.
          if (*status != 0 || inner.curves.empty()) continue;
          if (turn) reverse_loop(inner);
          try {
            CATXHContext inner_frame;
            if (FAILED(skin->AddInternalDomain(static_cast<int>(inner.curves.size()), inner.curves.data(),
                                               inner.limits.data(), inner.orientations.data())))
              caa_raise(E_INVALIDARG, "CATTopSkin::AddInternalDomain", "the loop is not on the skin's surface");
          } catch (CATError* error) {
            // An inner loop the skin refuses is logged and left out. The status does not change,
            // and the remaining loops are still tried.
            log_error("Error: While adding internal domain %d face %d%s : %s\n", d, face_id,
                      number_suffix(display_number).c_str(), caa_error_message(error).c_str());
          }
        }
      }
      body = skin && SUCCEEDED(skin->Run()) ? skin->GetResult() : nullptr;
      skin.reset();
      if (!body) *status = 1;
      if (body && (debug & 4)) log_loops(progress, body);
      // The area check of a one-loop face on a trimmed surface.
      const bool check_area = (VXC_get_integer_attribute(block->gco_data, face->surfid, "PSSURFTYPE") == 4007 ||
                               options.get_write_arg(check_face_area_slot)) &&
                              options.get_write_arg(trim_face_surf_slot) && face->ndom == 1;
      if (body && check_area) {
        CATBody* whole = whole_surface_skin(factory, surface);
        if (!whole) {
          *status = 1;
        } else {
          const double trimmed = area_of(body);
          // A trimmed face cannot cover more than its surface, and the factor 1.2 allows for error
          // in the measurement. With a whole area of 100, 119 keeps the trimmed body and 130
          // replaces it; a failed measurement, below 0, replaces it too. The body not chosen is
          // removed from the factory.
          if (trimmed < 0 || trimmed > 1.2 * area_of(whole)) {
            factory->Remove(body);
            body = whole;
          } else {
            factory->Remove(whole);
          }
        }
      }
      // With both options on, the caller assembles the bodies itself, so no datum is made and
      // `feature` is left alone.
      const bool for_caller = options.get_write_arg(write_slot::assemble) && options.get_write_arg(write_slot::faces);
      if (body && !for_caller) {
        // The face has its body by now, so its messages are dropped from the log before the line
        // about the created face is written. Debug bit 1 keeps them.
        if (print_info && !(debug & 1)) rewind_progress(progress, start_of_face);
        // Cleared first, so that a failure to make the datum does not leave the feature of another
        // face in the caller's hands.
        feature = CATISpecObject_var();
        try {
          CATXHContext datum_frame;
          if (!t.datums || FAILED(t.datums->InstanciateDatum(body, "GSMSurface", feature)) || !feature)
            caa_raise(E_FAIL, "CATIDatumFactory::InstanciateDatum", "no datum of the face's body");
        } catch (CATError* error) {
          feature = CATISpecObject_var();
          log_error("Error: While updating face : %s\n", caa_error_message(error).c_str());
        }
        if (feature) {
          if (options.get_write_arg(write_slot::face_colour) == 1)
            wr_display_attributes_CATIA5(progress, options, feature.get(), block, face_id);
          const std::string shown = feature->GetDisplayName().ConvertToChar();
          const std::string alias = face_alias(block, face_id, display_number);
          set_alias(feature, alias);
          VXC_add_text_attribute(progress, 0, block->gco_data, face->surfid, "DISPLAY_NAME",
                                 (shown + ":" + alias).c_str());
        }
        if (print_info)
          log_created_entity(progress, options, block, "Face", feature.get(), static_cast<int>(body->GetPersistentTag()),
                             face_id);
        if (options.get_write_arg(write_slot::mprops)) {
          CATDynMassProperties3D* m = CATDynCreateMassProperties3D(&data, body);
          if (m) {
            const CATMathPoint g = m->GetCenterOfGravity();
            log_info("Info: Area   %g: COG    %g, %g, %g\n", m->GetWetArea(), g.GetX(), g.GetY(), g.GetZ());
            m->Release();
          }
          if (print_info) flush(progress);
        }
      }
      // The written face against the check points stored on the GCO face;
      // a check the layer cannot run fails the face's check, not the face.
      if (body && options.get_write_arg(surf_check_slot)) {
        int passed = 0;
        try {
          CATXHContext check_frame;
          // The datum holds the body it was made of (or its copy): its face.
          CATVar<CATIGeometricalElement> element{CATBaseUnknown_var(feature.get())};
          std::unique_ptr<CATBody> held(element ? element->GetBodyResult() : nullptr);
          // The datum's own body is preferred, since that is what stays in the part, and the
          // skin's body is used when there is none. `held` must outlive the check because it owns
          // that body.
          CATBody* checked = held ? held.get() : body;
          std::vector<CATCell> cells;
          if (SUCCEEDED(checked->GetAllCells(cells, 2)) && !cells.empty()) {
            CATFace written(cells[0]);
            CATSurface* own = written.GetSurface();
            passed = verify_face_check_points(progress, options, factory, checked, &written, own ? own : surface,
                                              block->gco_data, face_id, t.descendants, t.gsm);
          }
        } catch (CATError* error) {
          log_warning("Warn: Surface check of face gco id %d not run : %s\n", face_id,
                      caa_error_message(error).c_str());
        }
        // Stored as 0 or 1. A body without faces and a check stopped by a CAA error both count as
        // not passed, while the face's own status stays unchanged.
        if (surface_check) *surface_check = passed != 0 ? 1 : 0;
      }
      // Comes last, after the attributes are set and the check has run. A failed update
      // deactivates the feature, but the body is still returned.
      if (body && !for_caller && feature)
        update_or_deactivate(print_info, feature, "Error: While updating face : %s\n");
    } catch (CATError* error) {
      const std::string message = caa_error_message(error);
      log_create_warning(progress, block, "Open Face", face_id);
      log_info("       %s\n", message.c_str());
      *status = 4;
    }
  }
  if (*status == 0) return body;
  // Reached after a missing P-curve, a failed skin or a CAA error. If a body exists all the same
  // it is the one returned, although the surface and wires have also gone into the failed set.
  CATBody* split = fall_back(r, t, display_number, name, failed_set, feature, surface);
  return body ? body : split;
}

// The pipes of round space reservations (reservation_builders.h).
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "catia5/reservations/reservation_block.h"
#include "catia5/reservations/reservation_builders.h"
#include "gco/model/block_copy.h"
#include "gco/model/entity_header.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/facets/pipe_brep.h"
#include "geometry/primitives/brep_validity.h"
#include "platform/caa/features/caa_arrangement.h"

namespace {

// Centre strings shorter than this leave the run.
constexpr double small_string = 0.001;

// What one segment gives: its centre string and, at a bend, its arc.
struct Segment_curves {
  // The end points are the turn-limited ones where the segment has them, otherwise those of the
  // limited centre line. Both curves are handed over to a block by the caller, and a null pointer
  // means there is nothing to add.
  double start[3] = {}, end[3] = {};
  STRING* string = nullptr;
  PCURVE* bend = nullptr;
};

// The centre string and bend arc of a segment; failures written.
void segment_curves(const Reservation_settings& s, double outer, CATIArrSegment& segment, Segment_curves& out,
                    int& result) {
  // Without a centre line there is nothing to build, so this failure leaves at once. A failed
  // string further down only sets the result, and the bend is still tried. The result is set to 1
  // on failure and never reset here, so one bad segment marks the whole run.
  double a[3], b[3], length = 0;
  if (FAILED(segment.GetLimitedCenterLine(a, b, length))) {
    reservation_print(s, "Error: Failed to read Pipe segment centre line\n");
    result = 1;
    return;
  }
  // The turn data count only when this call succeeds; a segment without them is an ordinary
  // straight piece and no error.
  CATArrTurnData turn;
  double ta[3], tb[3], tlength = 0;
  const bool turned = SUCCEEDED(segment.GetTurnLimitedCenterLine(ta, tb, tlength, turn));
  for (int k = 0; k < 3; ++k) {
    out.start[k] = turned ? ta[k] : a[k];
    out.end[k] = turned ? tb[k] : b[k];
  }
  if (s.debug & 2)
    reservation_print(s, "Line segment radius %g %g, %g, %g  %g, %g, %g\n", outer, out.start[0], out.start[1],
                     out.start[2], out.end[0], out.end[1], out.end[2]);
  out.string = create_string(STRING_ITEM_LINE, out.start[0], out.start[1], out.start[2], out.end[0], out.end[1],
                             out.end[2], STRING_ITEM_END);
  if (!out.string) {
    reservation_print(s, "Error: Failed to create Pipe primitive centre line from %g, %g, %g to %g, %g, %g\n",
                     out.start[0], out.start[1], out.start[2], out.end[0], out.end[1], out.end[2]);
    result = 1;
  }
  // A bend at the second node: an arc about the second arc point from the
  // end of the turn-limited line towards the node.
  if (segment.IsEndNode(2) || !turned || turn.radius[1] <= 0) return;
  // u points from the arc centre to the end of the straight part, v from there on to the node, so
  // together they span the plane of the bend. With the line ending at (9, 0, 0), the node at (10,
  // 0, 0) and the arc centre at (9, 1, 0), u is (0, -1, 0) and v is (1, 0, 0).
  double u[3], v[3], local[3], orient[3][3];
  for (int k = 0; k < 3; ++k) {
    u[k] = tb[k] - turn.arc_point[1][k];
    v[k] = b[k] - tb[k];
  }
  if (s.debug & 2) {
    reservation_print(s, "Arc segment radius %g start %g end %g point %g, %g, %g\n", outer, turn.start_angle[1],
                     turn.end_angle[1], turn.arc_point[1][0], turn.arc_point[1][1], turn.arc_point[1][2]);
    reservation_print(s, "Arc radius %g uvec %g, %g, %g   vvec %g, %g, %g\n", outer, u[0], u[1], u[2], v[0], v[1],
                     v[2]);
  }
  CONIC* arc = nullptr;
  if (make_axis_system(turn.arc_point[1], u, v, local, orient) == 0)
    arc = create_conic(CONIC_MODE_ARC, local, turn.radius[1], turn.start_angle[1], turn.end_angle[1], &orient[0][0]);
  if (!arc) {
    reservation_print(s, "Error: Failed to create arc for Pipe bend\n");
    result = 1;
    return;
  }
  // A bend that turns nothing gives no pcurve, and nothing is added.
  if (arc_to_pcurve_tol(arc, s.pipe_tolerance, &out.bend) != 0) out.bend = nullptr;
  // The conic was needed just to derive the pcurve, which is what goes on to the caller.
  free_conic(&arc);
}

// A pipe primitive along the curves, or null.
PRIMSOL* pipe_primitive(int count, const int* curves, double inner, double outer, double tolerance) {
  // The radii go into the record both as numbers and as texts; 16 significant digits fit well
  // within 40 characters.
  char outer_text[40], inner_text[40];
  std::snprintf(outer_text, sizeof outer_text, "%.16g", outer);
  std::snprintf(inner_text, sizeof inner_text, "%.16g", inner);
  PRIMSOL* psol = create_psol(2600, 7);
  if (!psol) return nullptr;
  FEATURE_INFO* finfo = create_feature_info(0);
  psol->primitive = create_ppipe(2600, finfo, count, curves, outer, outer_text, inner, inner_text, tolerance);
  free_feature_info(&finfo);
  if (!psol->primitive) free_psol(&psol);
  return psol;
}

// The distance between the first and last point of the first section. For the two-point lines
// built here that is the length; a string with more points would give its chord.
double string_length(const STRING* s) {
  const GCO_XYZ& a = s->sections[0].points[0];
  const GCO_XYZ& b = s->sections[0].points[s->sections[0].npoints - 1];
  return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// Sets pole k of the pcurve to the model-space point (poles are held
// relative to the curve's origin).
void set_pole(PCURVE* c, int k, const GCO_XYZ& p) {
  // With the origin at (100, 0, 0), the model point (101, 0, 0) is stored as (1, 0, 0).
  c->poles[k][0] = p.x - c->origin[0];
  c->poles[k][1] = p.y - c->origin[1];
  c->poles[k][2] = p.z - c->origin[2];
}

// Short strings handed to their neighbours and left out of the run's
// curve list (slots of `temp`).
void remove_small_strings(const Reservation_settings& s, GCO_block_struct& temp, std::vector<int>& ids) {
  // A lone curve has no neighbour to take over its end point, so it stays whatever its length.
  if (ids.size() < 2) return;
  // The survivors are collected apart, so ids keeps its order during the loop and k + 1 is still
  // the next curve of the run, while kept.back() is the last one that stayed.
  std::vector<int> kept;
  auto type = [&](std::size_t k) { return temp.gco_data[ids[k]].header->entity_type; };
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (type(k) != GCO_STRING) {
      kept.push_back(ids[k]);
      continue;
    }
    STRING* small = static_cast<STRING*>(temp.gco_data[ids[k]].entity);
    const double length = string_length(small);
    // A string of exactly the limit stays.
    if (length >= small_string) {
      kept.push_back(ids[k]);
      continue;
    }
    reservation_print(s, "Info: Pipe center curve contains small string %g\n", length);
    // The end points are copied out before a neighbour is changed. The neighbour is stretched over
    // the gap, so the centre line stays connected once the short string is left out.
    const GCO_XYZ first = small->sections[0].points[0];
    const GCO_XYZ last = small->sections[0].points[small->sections[0].npoints - 1];
    const bool has_next = k + 1 < ids.size(), has_previous = !kept.empty();
    if (k == 0 && has_next && type(k + 1) == GCO_PCURVE) {
      // A following pcurve is changed just when the short string opens the run; further on, the
      // curve kept before it is stretched instead.
      set_pole(static_cast<PCURVE*>(temp.gco_data[ids[k + 1]].entity), 0, first);
      reservation_print(s, "Info: Pipe adjusted control point at start of following center pcurve\n");
    } else if (has_next && type(k + 1) == GCO_STRING) {
      // The lengthened neighbour is measured again in its own turn. Two collinear strings of
      // 0.0006 thus become one of 0.0012, which is kept.
      static_cast<STRING*>(temp.gco_data[ids[k + 1]].entity)->sections[0].points[0] = first;
      reservation_print(s, "Info: Pipe adjust start point at start of following center line\n");
    } else if (has_previous && temp.gco_data[kept.back()].header->entity_type == GCO_STRING) {
      // No string follows, so the curve kept last is extended to the far end of the short one.
      STRING* before = static_cast<STRING*>(temp.gco_data[kept.back()].entity);
      before->sections[0].points[before->sections[0].npoints - 1] = last;
      reservation_print(s, "Info: Pipe adjust end point at start of preceeding center line\n");
    } else if (has_previous && temp.gco_data[kept.back()].header->entity_type == GCO_PCURVE) {
      PCURVE* before = static_cast<PCURVE*>(temp.gco_data[kept.back()].entity);
      set_pole(before, before->npoints - 1, last);
      reservation_print(s, "Info: Pipe adjusted control point at end of preceeding center pcurve\n");
    } else {
      // Nothing has been kept so far and no string follows. Two collinear strings of 0.0003 as a
      // whole run end here: the second grows to 0.0006, is still short and has no neighbour left.
      // Keeping it also means the list never becomes empty.
      reservation_print(s, "Warn: Unable to remove small line center curve\n");
      kept.push_back(ids[k]);
    }
  }
  // The strings left out still sit in their slots of temp and are freed together with it.
  ids = kept;
}

// The primitive mode: every curve its own pipe in the block.
void segment_pipe(const Reservation_settings& s, int type, void* curve, double inner, double outer,
                  GCO_block_struct* block, int& result) {
  // The curve goes in first because the pipe refers to it by its gco id. From here on the block
  // owns the curve, or it has been freed when the id is negative.
  const int c = reservation_add_entity(block, type, curve, 'g');
  if (c < 0) {
    result = 1;
    return;
  }
  PRIMSOL* psol = pipe_primitive(1, &c, inner, outer, s.pipe_tolerance);
  if (!psol || reservation_add_entity(block, GCO_PRIMSOL, psol, 'n') < 0) {
    reservation_print(s, "Error: Failed to create Pipe primitive\n");
    result = 1;
  }
}

}  // namespace

// Below mode 3 the curves and pipes go straight into the caller's block, one pipe per curve. From
// mode 3 on, all curves are gathered in a block of their own, made into a single pipe and
// converted, and just the finished B-rep reaches the caller's block. Colour and opacity are used
// in that second case alone.
int create_reservation_pipes(const Reservation_settings& s, unsigned int colour, unsigned int opacity,
                             double inner, double outer, CATIArrSegmentsString* string, GCO_block_struct* block) {
  // The list is deleted here once the segments have been read; delete accepts the null pointer of
  // a failed call.
  CATListValCATBaseUnknown_var* list = nullptr;
  if (!string || !block || FAILED(string->ListSegments(list)) || !list || list->Size() == 0) {
    delete list;
    reservation_print(s, "Error: Segment has no sections\n");
    return 1;
  }
  int result = 0;
  const bool run = s.mode >= 3;
  // The run's centre curves, slots of a block of their own from 1.
  GCO_block_struct temp{};
  std::vector<int> ids;
  // A segment gives at most two curves. For 3 segments that makes 8 slots: the unused slot 0, up
  // to six curves and the pipe primitive.
  if (run && increase_gco_block(&temp, 2 * list->Size() + 2) != 0) return 1;
  if (run) temp.num_ents = 1;
  // The list counts from 1. An element that is not a segment is passed over without changing the
  // result.
  for (int i = 1; i <= list->Size(); ++i) {
    CATVar<CATIArrSegment> segment{(*list)[i]};
    if (!segment) continue;
    Segment_curves curves;
    segment_curves(s, outer, *segment.get(), curves, result);
    // The string comes before the bend because the bend starts where the straight part ends; ids
    // must hold the curves in the order of the path.
    for (auto [type, curve] : {std::pair<int, void*>{GCO_STRING, curves.string}, {GCO_PCURVE, curves.bend}}) {
      if (!curve) continue;
      if (!run) {
        segment_pipe(s, type, curve, inner, outer, block, result);
        continue;
      }
      const int id = reservation_add_entity(&temp, type, curve, 'g');
      if (id >= 0) ids.push_back(id);
      else result = 1;
    }
  }
  delete list;
  if (!run) return result;

  // Counted before short strings are dropped, so the messages give the number of curves made,
  // which can be higher than the number in the pipe.
  const int count = static_cast<int>(ids.size());
  remove_small_strings(s, temp, ids);
  PRIMSOL* psol = ids.empty() ? nullptr : pipe_primitive(static_cast<int>(ids.size()), ids.data(), inner, outer,
                                                         s.pipe_tolerance);
  // Once added, the primitive belongs to temp, and freeing temp releases it with the curves.
  const int primitive = psol ? reservation_add_entity(&temp, GCO_PRIMSOL, psol, 'n') : -1;
  if (primitive < 0) {
    reservation_print(s, "Error: Failed to create primitive for Pipe Run Outer Radius %g %d sections\n", outer,
                     count);
    free_gco_block(&temp);
    return 1;
  }
  // The B-rep is built in a block of its own, so a failed build or check leaves the caller's block
  // as it was.
  GCO_block_struct out{};
  int slots = 0;
  if (create_pipe_brep(&temp, primitive, &out, &slots) != 0) {
    reservation_print(s, "Error: Failed to construct Pipe Run Outer Radius %g %d sections\n", outer, count);
    result = 1;
  } else {
    // Taken before the copy, so that the info line can give the range of new entities and their
    // number.
    const int first = block->num_ents;
    if (reservation_take_brep(s, &out, colour, opacity, block) != 0) {
      reservation_print(s, "Error: Failed to convert primitive for Pipe Run Outer Radius %g %d sections\n",
                       outer, count);
      result = 1;
    } else {
      reservation_info(s, "Info: Created Pipe Run Outer Radius %g %d sections %d %d %d\n", outer, count, first,
                       block->num_ents, block->num_ents - first);
    }
  }
  // What the caller needs has been copied into its block by now, so both work blocks go, after
  // success and failure alike.
  free_gco_block(&out);
  free_gco_block(&temp);
  return result;
}

// Pipes and guided sweeps along datum curves, and vases.
#include "catia5/write/features/sweep_features.h"

#include <memory>
#include <numbers>
#include <vector>

#include "catia5/options/write_args.h"
#include "catia5/write/features/feature_elements.h"
#include "catia5/write/features/feature_vectors.h"
#include "catia5/write/features/sketch_elements.h"
#include "catia5/write/geometry/curve_creation.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/eval/curve_eval.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_sketch.h"
#include "platform/caa/geometry/caa_builder.h"
#include "runtime/core/progress.h"

namespace {

constexpr double pi = std::numbers::pi;
constexpr double radian_to_degree = 180 / pi;
using feature_elements::arc;

// The handle is queried for the alias interface before use, so a feature without one gives an
// empty string and log lines can be built without a null check.
std::string alias_of(const CATISpecObject_var& feature) {
  CATVar<CATIAlias> alias{CATBaseUnknown_var(feature.get())};
  return alias ? alias->GetAlias().ConvertToChar() : std::string();
}

// The datum curve of the guide curve's one wire, updated; null when the
// curve cannot be converted or the wire or datum cannot be made.
CATISpecObject_var guide_datum(std::FILE* progress, const catia5_write_args& options, int id,
                               GCO_block_struct* block, const Feature_factories& f) {
  // Ids run from 1 to num_ents - 1: with num_ents 5, ids 1 to 4 pass and 0 or 5 give a null
  // handle. Callers need only test the returned handle.
  if (!block || !f.datums || !f.geometry || id <= 0 || id >= block->num_ents) return CATISpecObject_var();
  CATGeoFactory_var factory = f.geometry;
  int tag = 0, status = 0;
  // The conversion reads the options and changes none of them.
  CATCurve* curve = convert_curve_to_canonical(progress, const_cast<catia5_write_args&>(options), id, block, factory,
                                               nullptr, &tag, &status);
  // Both results are tested, since the conversion reports through the status as well as the
  // pointer. The tag is only there to satisfy the call.
  if (!curve || status != 0) return CATISpecObject_var();
  // The limits are read from the curve itself, so the wire covers the whole of it, and orientation
  // 1 keeps its own direction.
  CATCrvLimits limits;
  curve->GetLimits(limits);
  CATTopData data;
  const int orientation = 1;
  CATBody* wire = nullptr;
  {
    // The inner block deletes the topology operator as soon as its result is taken. A null
    // operator or a failed run leaves the wire null, which the next test catches.
    std::unique_ptr<CATTopWire> op(CATCreateTopWire(factory.get(), &data, 1, &curve, &limits, &orientation));
    if (op && SUCCEEDED(op->Run())) wire = op->GetResult();
  }
  if (!wire) return CATISpecObject_var();
  if (wire->is_built()) wire->Completed(nullptr, "", 0);
  CATISpecObject_var datum;
  if (FAILED(f.datums->InstanciateDatum(wire, "GSMCurve", datum)) || !datum) return CATISpecObject_var();
  // An error thrown by this update is released and goes no further: the datum is still returned,
  // and the feature built on it has an update of its own.
  try {
    CATXHContext frame;
    datum->Update();
  } catch (CATError* error) {
    if (error) error->Release();
  }
  return datum;
}

// The join of the datum curves as the guide, the datum curves hidden;
// null when the join cannot be made.
CATISpecObject_var joined_guide(std::FILE* progress, const catia5_write_args& options,
                                const std::vector<CATISpecObject_var>& datums, const Feature_factories& f) {
  if (!f.gsm) return CATISpecObject_var();
  CATListValCATBaseUnknown_var list;
  // The curves are listed in the order of the guide ids, less those for which no datum could be
  // made.
  for (const CATISpecObject_var& d : datums) list.Append(CATBaseUnknown_var(d.get()));
  CATISpecObject_var join;
  try {
    CATXHContext frame;
    join = f.gsm->CreateAssemble(list, CATICkeParm_var());
  } catch (CATError* error) {
    if (error) error->Release();
  }
  if (!join) return join;
  // A join whose curves do not meet end to end is no guide.
  int joined = -1;
  // The value starts at -1, so an update that throws and one that returns a failure are both taken
  // as "does not join".
  try {
    CATXHContext frame;
    joined = join->Update();
  } catch (CATError* error) {
    if (error) error->Release();
  }
  if (joined < 0) return CATISpecObject_var();
  const int debug = options.get_write_arg(write_slot::debug);
  // Hiding waits until the join has been computed. When it fails the datum curves keep their
  // display, which matters to the pipe, as it falls back on the last of them.
  for (const CATISpecObject_var& d : datums) wr_show_mode_CATIA5(progress, d.get(), debug, 0);
  if (f.construction) f.construction->Append(join);
  log_info("Info: Created %s\n", alias_of(join).c_str());
  return join;
}

// The rib (slot under SUBTRACT) of the profile along the guide; the guide
// hidden once it is computed.
CATISpecObject_var sweep(std::FILE* progress, const catia5_write_args& options, int operation,
                         const CATISpecObject_var& profile, const CATISpecObject_var& guide,
                         const Feature_factories& f, const Update_lines& lines) {
  // A missing factory, profile or guide gives a null handle without a message, so callers can pass
  // on what they have.
  if (!f.part || !profile || !guide) return CATISpecObject_var();
  // The sweep takes the profile's result: the sketch is computed first
  // (a failure shows in the sweep's own update).
  try {
    CATXHContext frame;
    profile->Update();
  } catch (CATError* error) {
    if (error) error->Release();
  }
  const CATISpecObject_var made = csg_removes(operation) ? f.part->CreateSlot(profile, guide)
                                                          : f.part->CreateRib(profile, guide);
  // Only an update above 0 hides the guide. The feature is returned in either case: a handle that
  // is not null means the feature was made, not that it was computed.
  if (update_feature_guarded(made, lines) > 0)
    wr_show_mode_CATIA5(progress, guide.get(), options.get_write_arg(write_slot::debug), 0);
  return made;
}

// Shared by both ways of sweeping a pipe. The last field is false here and true for the vase,
// whose feature is deactivated when its update fails.
const Update_lines pipe_lines{"Error: While updating pipe prism : %s\n", "Info: Created pipe prism primitive %s\n",
                              false};

// The frame of a contour definition: origin (model units) and its axes.
void contour_frame(const CONT_DEF& contour, sketch_def& s) {
  // The nine numbers of plane_axes are the origin (0 to 2), the first axis (3 to 5) and the second
  // (6 to 8). The origin is not scaled here: callers apply the unit factor once they have finished
  // with model units.
  for (int i = 0; i < 3; ++i) {
    s.origin[i] = contour.plane_axes[i];
    s.first_axis[i] = contour.plane_axes[3 + i];
    s.second_axis[i] = contour.plane_axes[6 + i];
  }
}

}  // namespace

// Builds the profile frame from the guide's start point and tangent. It appends to the elements
// already in the sketch definition, so callers pass a fresh one.
bool pipe_profile_sketch(const PPIPE& pipe, GCO_block_struct* block, int guide_id, sketch_def& s) {
  const double params[2] = {0, 1};
  double out[12];
  // Two parameters, each with a point and one derivative of three numbers, fill the 12 values.
  // Only the first six are used: the point at parameter 0, then its tangent.
  if (!block || eval_curve_points(block, guide_id, 2, params, 1, out) != 0) return false;
  const double k = feature_unit_factor();
  const double* start = out;
  const double* tangent = out + 3;
  // The helper vector is Y when the tangent's y component is below 0.1 in size, otherwise Z. For
  // tangent (1,0,0) it is (0,1,0), which gives v = (0,0,1) and h = (0,-1,0), both square to the
  // tangent.
  const double q[3] = {0, std::fabs(tangent[1]) < 0.1 ? 1.0 : 0.0, std::fabs(tangent[1]) < 0.1 ? 0.0 : 1.0};
  double v[3], h[3];
  feature_vectors::cross(tangent, q, v);
  feature_elements::unit_in_place(v);
  feature_vectors::cross(tangent, v, h);
  feature_elements::unit_in_place(h);
  for (int i = 0; i < 3; ++i) {
    // Only lengths take the unit factor, here the origin and below the radii; the axes stay unit
    // vectors. With a factor of 10, an outer radius of 2.5 becomes 25.
    s.origin[i] = k * start[i];
    s.first_axis[i] = h[i];
    s.second_axis[i] = v[i];
  }
  s.axis_line.reset();
  s.elements.push_back(arc(0, 0, k * pipe.outer_radius, 0, 2 * pi, 1));
  if (pipe.inner_radius > 0) s.elements.push_back(arc(0, 0, k * pipe.inner_radius, 0, 2 * pi, 2));
  return true;
}

// Each pass builds a profile, gets its guide and sweeps. The handle returned is that of the last
// feature made: three separate pipes leave three features but return the third. A pass without a
// profile sets the status to 1 and the others still run, so status 1 can come with a valid handle.
CATISpecObject_var wr_pipe_prism_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                        const PRIMSOL& primitive, GCO_block_struct* block,
                                        const Feature_factories& factories, int& status) {
  status = 0;
  CATISpecObject_var result;
  const auto* pipe = static_cast<const PPIPE*>(primitive.primitive);
  if (!pipe) return result;
  if (pipe->ncurves < 1 || !pipe->curve_ids) {
    log_error("Error: Pipe has no guide curve: no pipe is made\n");
    return result;
  }
  const bool single = options.get_write_arg(write_slot::pipe_segments) != 0;
  // With three guide curves, separate pipes take three passes, each using curve j for both profile
  // and guide. The joined form takes one pass, with the profile at the start of curve 0.
  const int passes = single ? pipe->ncurves : 1;
  for (int j = 0; j < passes; ++j) {
    sketch_def s;
    const CATISpecObject_var profile =
        pipe_profile_sketch(*pipe, block, pipe->curve_ids[j], s)
            ? feature_elements::make_sketch(progress, options, s, factories)
            : CATISpecObject_var();
    if (!profile) {
      status = 1;
      // The sketch elements are released by hand on this path too, because the continue skips the
      // call at the end of the loop.
      free_sketch_elements(s);
      continue;
    }
    if (single) {
      if (CATISpecObject_var datum = guide_datum(progress, options, pipe->curve_ids[j], block, factories))
        if (CATISpecObject_var made = sweep(progress, options, operation, profile, datum, factories, pipe_lines))
          result = made;
    } else {
      std::vector<CATISpecObject_var> datums;
      for (int i = 0; i < pipe->ncurves; ++i)
        if (CATISpecObject_var datum = guide_datum(progress, options, pipe->curve_ids[i], block, factories))
          datums.push_back(datum);
      CATISpecObject_var guide;
      // The choice goes by the datums made, not by ncurves: if only one of three curves converts,
      // it is swept directly without a join.
      if (datums.size() == 1) {
        guide = datums.front();
        if (options.get_write_arg(write_slot::debug) & 0x40) log_info("Info: Created %s\n", alias_of(guide).c_str());
      } else if (datums.size() > 1) {
        guide = joined_guide(progress, options, datums, factories);
        if (!guide) {
          // Swept along its last guide curve alone, the pipe leaves the
          // others out: it says so.
          log_warning("Warn: The guide curves of the pipe do not join: it is swept along the last one\n");
          guide = datums.back();
        }
      }
      if (guide)
        if (CATISpecObject_var made = sweep(progress, options, operation, profile, guide, factories, pipe_lines))
          result = made;
    }
    free_sketch_elements(s);
  }
  return result;
}

// Runs in the order contour, sketch, guides, sweep, and stops at the first step that yields
// nothing. Unlike the pipe, it does not fall back on a single curve when the join fails.
CATISpecObject_var wr_sweep_prism_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                         const PRIMSOL& primitive, GCO_block_struct* block,
                                         const Feature_factories& factories, int& status) {
  status = 0;
  const auto* r = static_cast<const PSWGD*>(primitive.primitive);
  if (!r || !r->contour || !block) return CATISpecObject_var();
  sketch_def s;
  contour_frame(*r->contour, s);
  if (const int converted = contour_to_sketch_elements(progress, options, *r->contour, block->gco_data,
                                                       block->num_ents, s);
      converted != 0) {
    // The converter's own code is passed on as the status, while a sketch that cannot be made
    // gives 1.
    status = converted;
    free_sketch_elements(s);
    return CATISpecObject_var();
  }
  // Scaled only now, because the contour conversion above is handed the origin in model units.
  for (double& o : s.origin) o *= feature_unit_factor();
  const CATISpecObject_var profile = feature_elements::make_sketch(progress, options, s, factories);
  free_sketch_elements(s);
  if (!profile) {
    status = 1;
    return profile;
  }
  std::vector<CATISpecObject_var> datums;
  // A null id array ends the loop at once, whatever nguides says.
  for (int i = 0; i < r->nguides && r->guide_ids; ++i)
    if (CATISpecObject_var datum = guide_datum(progress, options, r->guide_ids[i], block, factories))
      datums.push_back(datum);
  CATISpecObject_var guide;
  if (datums.size() == 1) {
    guide = datums.front();
    if (options.get_write_arg(write_slot::debug) & 0x40) log_info("Info: Created %s\n", alias_of(guide).c_str());
  } else if (datums.size() > 1) {
    guide = joined_guide(progress, options, datums, factories);
    if (!guide) log_error("Error: The guide curves of the sweep do not join: no sweep is made\n");
  }
  if (!guide) return CATISpecObject_var();
  return sweep(progress, options, operation, profile, guide, factories,
               {"Error: While updating sweep prism instance : %s\n", "Info: Created sweep prism primitive %s\n",
                false});
}

// The second angle is measured the opposite way from the first, hence its sign. A start of pi/6
// and an end of pi/2 give 90 and -30, whose sum, 60 degrees, is the extent turned.
void vase_angles(double start, double end, double& first, double& second) {
  first = end * radian_to_degree;
  second = -(start * radian_to_degree);
}

CATISpecObject_var wr_vase_CATIA5(std::FILE* progress, const catia5_write_args& options, int operation,
                                  const PRIMSOL& primitive, GCO_block_struct* block,
                                  const Feature_factories& factories, int& status) {
  status = 0;
  const auto* r = static_cast<const PRSWP*>(primitive.primitive);
  if (!r || !r->contour || !block) return CATISpecObject_var();
  const double k = feature_unit_factor();
  sketch_def s;
  contour_frame(*r->contour, s);
  double from[3], to[3];
  // Two points of the axis, one axis_dir apart, are taken relative to the contour origin. Both
  // terms must still be in model units, so this has to come before the origin is scaled.
  for (int i = 0; i < 3; ++i) {
    from[i] = r->axis_point[i] - s.origin[i];
    to[i] = r->axis_point[i] + r->axis_dir[i] - s.origin[i];
  }
  using feature_vectors::dot;
  // The dot products turn the points into sketch coordinates. With origin (10,0,0), axes X and Z,
  // axis point (12,0,5), direction (0,0,1) and factor 1, the line runs from (2,5) to (2,6).
  s.axis_line = sketch_axis_line{{k * dot(from, s.first_axis), k * dot(from, s.second_axis)},
                                 {k * dot(to, s.first_axis), k * dot(to, s.second_axis)}};
  if (const int converted = contour_to_sketch_elements(progress, options, *r->contour, block->gco_data,
                                                       block->num_ents, s);
      converted != 0) {
    status = converted;
    free_sketch_elements(s);
    return CATISpecObject_var();
  }
  for (double& o : s.origin) o *= k;
  const CATISpecObject_var sketch = feature_elements::make_sketch(progress, options, s, factories);
  free_sketch_elements(s);
  if (!sketch) {
    status = 1;
    return sketch;
  }
  if (!factories.part) return CATISpecObject_var();
  const CATISpecObject_var made =
      csg_removes(operation) ? factories.part->CreateGroove(sketch) : factories.part->CreateShaft(sketch);
  double first = 0, second = 0;
  vase_angles(r->angle1, r->angle2, first, second);
  // The angles are set before the update, so the feature is computed with them.
  feature_elements::set_turn_angles(made, first, second);
  update_feature_guarded(made, {"Error: While updating vase instance : %s\n", "Info: Created vase primitive %s\n", true});
  return made;
}

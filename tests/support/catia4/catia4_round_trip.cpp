/*
 * Checks that a block of entities survives a write to a CATIA V4 model file and a read back. A
 * caller takes the expectations from the block first, then writes and reads it, then compares,
 * since the write may alter the block and fills in the tg_id values that pair written slots with
 * read elements. Geometry is reduced to flat lists of doubles, three to a point, so that one
 * tolerance check serves different entity kinds; curves are instead compared by the distance
 * between their shapes. Differences come back as lines of text, and an empty list means the round
 * trip held. The writer's options travel through the global run settings, which are saved before a
 * write and put back after it.
 */
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/catia4/catia4_read_fixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "catia4/decode/masks.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/read/model_read.h"
#include "catia4/write/preparation/block_preparation.h"
#include "catia4/write/leg/write_leg.h"
#include "gco/model/attributes.h"
#include "gco/records/comp_crv_cst.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "gco/records/text_hatch.h"
#include "geometry/convert/curve_to_pcurve.h"
#include "geometry/eval/conic_eval.h"
#include "geometry/eval/pcurve_eval.h"
#include "geometry/eval/psurface_eval.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace c4rt {

namespace {
// Samples of a curve over its range (parameters 0 to 1).
constexpr int kCurveSamples = 101;
// Steps of the sample grid of a surface over each range.
constexpr int kSurfaceSamples = 8;

// Decides which slots get an expectation. A member of a detail or group must have usage 'g' and
// any other slot usage 'n', so a slot whose usage disagrees with its membership is passed over.
// The checks on sections and texts also protect later code: entity_samples indexes the last
// section of a string, and last_text_line takes text[0] of a dimension.
bool written_kind(const HEntity_definition& s, bool member = false) {
  if (s.he_id < 0 || s.header == nullptr || s.entity == nullptr) return false;
  if (s.header->realm != 'm' || s.header->usage != (member ? 'g' : 'n')) return false;
  switch (s.header->entity_type) {
    case GCO_POINT: case GCO_CONIC: case GCO_PLANE: case GCO_ESPACE: case GCO_TEXT: case GCO_PCURVE: case GCO_PSURFACE: return true;
    case GCO_CST: return true;
    case GCO_STRING: {
      const auto* str = static_cast<const STRING*>(s.entity);
      for (int k = 0; k < str->nsections; ++k)
        if (str->sections[k].npoints < 2) return false;
      return str->nsections > 0;
    }
    case GCO_DIMENSION2: return static_cast<const DIMENSION2*>(s.entity)->ntext == 1;
    default: return false;
  }
}

// The polyline test comes first because such an entity still has the type GCO_STRING: a string of
// 5 points is looked up as a GCO_PCURVE, one of 2 points as a GCO_STRING.
int read_type(const Expectation& e) {
  if (e.polyline) return GCO_PCURVE;
  return e.type == GCO_TEXT ? GCO_DIMENSION2 : e.type;
}

// Evaluates at t = i / 100 for i from 0 to 100, so both ends are included and the result holds 303
// values. A failed evaluation gives an empty vector, which compare reports as a difference.
std::vector<double> pcurve_samples(PCURVE* curve) {
  std::vector<double> t(kCurveSamples);
  for (int i = 0; i < kCurveSamples; ++i) t[static_cast<std::size_t>(i)] = static_cast<double>(i) / (kCurveSamples - 1);
  std::vector<double> v(3 * t.size(), 0.0);
  if (eval_pcurve(curve, kCurveSamples, t.data(), 1, v.data()) != 0) v.clear();
  return v;
}

// The written polyline (the string's last section) as a degree-1 curve.
PCURVE* polyline_curve(const HEntity_definition& s) {
  // The temporary string borrows the section of the entity and owns nothing, so it must not be
  // freed. The curve made from it is new and belongs to the caller; null means the conversion
  // failed.
  const auto* str = static_cast<const STRING*>(s.entity);
  STRING last{};
  last.record_type = str->record_type;
  last.nsections = 1;
  last.sections = &str->sections[str->nsections - 1];
  PCURVE* curve = nullptr;
  return string_to_pcurve(&last, &curve) == 0 ? curve : nullptr;
}

// One value at a time: GCC 12 warns falsely of an overflow (-Wstringop-overflow)
// when the three are inserted as a range into a vector that may be empty.
void push(std::vector<double>& v, const double p[3]) {
  for (int k = 0; k < 3; ++k) v.push_back(p[k]);
}

// The model position of a text's last line, and its characters.
bool last_text_line(const HEntity_definition& s, double position[3], std::vector<int>& chars) {
  // Both text kinds are first reduced to the same few values, so that a written GCO_TEXT and the
  // GCO_DIMENSION2 read back from it go through the same arithmetic. False means there are no
  // lines, and then neither output has been set.
  double origin[3], orient[3][3], h = 0, spacing = 0, angle = 0;
  const Gco_char_string* line = nullptr;
  int n = 0;
  if (s.header->entity_type == GCO_TEXT) {
    const auto* t = static_cast<const Gco_char_block*>(s.entity);
    n = t->nlines;
    if (n < 1) return false;
    line = &t->string[n - 1];
    origin[0] = t->origin.x, origin[1] = t->origin.y, origin[2] = t->origin.z;
    std::memcpy(orient, t->orient, sizeof orient);
    h = t->params.height, spacing = t->params.line_spacing, angle = t->params.base_angle;
  } else {
    const Gco_char_block2* t = static_cast<const DIMENSION2*>(s.entity)->text[0];
    n = t->nstxt;
    if (n < 1) return false;
    line = t->stxt[n - 1]->string;
    origin[0] = t->origin.x, origin[1] = t->origin.y, origin[2] = t->origin.z;
    std::memcpy(orient, t->orient, sizeof orient);
    h = t->stxt[0]->params.height, spacing = t->stxt[0]->params.line_spacing, angle = t->params.base_angle;
  }
  // The direction from one line to the next, a quarter turn clockwise from the baseline: a base
  // angle of 0 gives (0, -1, 0), straight down in the text's own axes.
  const double local[3] = {std::sin(angle), -std::cos(angle), 0};
  double d[3];
  for (int r = 0; r < 3; ++r) {
    // The origin is given in the text's own axes, so it is turned by the orientation matrix as the
    // line direction is.
    position[r] = orient[r][0] * origin[0] + orient[r][1] * origin[1] + orient[r][2] * origin[2];
    d[r] = orient[r][0] * local[0] + orient[r][1] * local[1] + orient[r][2] * local[2];
  }
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // The last of n lines lies n - 1 steps below the origin: 3 lines of height 2 and line spacing
  // 1.5 move it by 2 * 2 * 1.5 = 6. Dividing by the length keeps a scaled orientation from
  // stretching the step, and a zero direction leaves the position at the origin.
  if (n > 1 && l > 0)
    for (int r = 0; r < 3; ++r) position[r] += d[r] / l * (n - 1) * h * spacing;
  chars.clear();
  if (line && line->gco_chars) chars.assign(line->gco_chars, line->gco_chars + line->nchars);
  return true;
}

// The result of last_text_line can be ignored here, because a text without lines leaves the fresh
// vector empty.
std::vector<int> text_chars(const HEntity_definition& s) {
  double p[3];
  std::vector<int> chars;
  last_text_line(s, p, chars);
  return chars;
}

// Only the sign is used, to tell a right-handed axis system from a mirrored one.
double determinant(const double m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

std::string upper(std::string t) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

std::string trimmed(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// A failed lookup gives an empty string, the same as an empty TAG.
std::string tag_of(HEntity_definition* slots, int id) {
  char buffer[512] = {};
  if (copy_tag_attribute_text(slots, id, buffer, sizeof buffer) != 0) return "";
  return buffer;
}

// The start of the counted identifier expected when no TAG was set. The empty default matches any
// TAG, because the callers test with rfind(prefix, 0) == 0.
const char* prefix_of(int type) {
  switch (type) {
    case GCO_POINT: return "*PT";
    case GCO_STRING: return "*LN";
    case GCO_CONIC: case GCO_PCURVE: return "*CRV";
    case GCO_PSURFACE: return "*SUR";
    case GCO_PLANE: return "*PLN";
    case GCO_CST: return "*CST";
    default: return "";
  }
}

// Reversal swaps the order of the points but keeps x, y and z within each. Lists of different
// length never match, while two empty ones do.
bool close(const std::vector<double>& a, const std::vector<double>& b, double tolerance, bool reversed) {
  if (a.size() != b.size()) return false;
  const std::size_t n = a.size() / 3;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = reversed ? n - 1 - i : i;
    for (int k = 0; k < 3; ++k) {
      const double x = a[3 * i + k], y = b[3 * j + k];
      // The allowed gap grows with the expected value: at x = 99 and a tolerance of 1e-12 it is
      // 1e-10. The negated comparison makes a NaN on either side count as a difference.
      if (!(std::fabs(x - y) <= tolerance * (1 + std::fabs(x)))) return false;
    }
  }
  return true;
}

// The distance of a point from a curve: the nearest of dense samples over
// its whole range, refined by a narrowing search about it.
double distance_to_curve(PCURVE* c, const double* p) {
  constexpr int kDense = 2001;
  // Returns the squared distance, which is enough for finding the nearest point; the root is taken
  // once at the end. A failed evaluation counts as very far, so it can't pass for a match.
  auto at = [&](double t) {
    double q[3];
    if (eval_pcurve(c, 1, &t, 1, q) != 0) return 1e300;
    return (q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]);
  };
  int best = 0;
  double best_d = 1e300;
  // The dense pass, in steps of 0.0005, finds the right neighbourhood first, since the narrowing
  // search alone could settle in a wrong local minimum of a winding curve.
  for (int i = 0; i < kDense; ++i) {
    const double d = at(static_cast<double>(i) / (kDense - 1));
    if (d < best_d) best_d = d, best = i;
  }
  // The bracket reaches one step to either side of the best sample, cut to the range 0 to 1: best
  // = 0 gives 0 to 0.0005.
  double lo = std::max(0.0, (best - 1.0) / (kDense - 1)), hi = std::min(1.0, (best + 1.0) / (kDense - 1));
  // Each pass keeps two thirds of the bracket, so 100 passes shrink it beyond the resolution of a
  // double.
  for (int k = 0; k < 100; ++k) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (at(a) < at(b)) hi = b;
    else lo = a;
  }
  // Taking the smaller of the two keeps the refinement from ever giving a worse answer than the
  // dense pass.
  return std::sqrt(std::min(best_d, at(0.5 * (lo + hi))));
}

}  // namespace

// One-sided: it tells how far the samples stray from the other curve, not whether they cover it.
// An empty list gives 0, so callers must check for missing samples themselves.
double curve_deviation(const std::vector<double>& samples, PCURVE* other) {
  double worst = 0;
  for (std::size_t i = 0; i + 3 <= samples.size(); i += 3) worst = std::max(worst, distance_to_curve(other, &samples[i]));
  return worst;
}

bool shown_as_read(const HEntity_definition& s) {
  if (s.header && s.header->visible == 'n') return false;
  const ATTRIBUTES* a = s.attributes;
  for (int i = 0; a && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    // The count is tested before values[5] is read, as a row may be shorter. One matching row is
    // enough to make the entity hidden.
    if (item.code == 2 && item.value_type == 'i' && item.nvalues >= 6 && item.values[0].i == -1 &&
        item.values[5].i == 0)
      return false;
  }
  return true;
}

std::vector<double> entity_samples(const HEntity_definition& s) {
  std::vector<double> v;
  if (s.header == nullptr || s.entity == nullptr) return v;
  switch (s.header->entity_type) {
    case GCO_POINT: {
      const auto* p = static_cast<const POINT*>(s.entity);
      const double xyz[3] = {p->x, p->y, p->z};
      push(v, xyz);
      break;
    }
    case GCO_STRING: {
      const auto* str = static_cast<const STRING*>(s.entity);
      // Only the last section is sampled, in line with polyline_curve and the polyline test in
      // expectations.
      const STRING_SECTION& last = str->sections[str->nsections - 1];
      for (int i = 0; i < last.npoints; ++i) {
        const double xyz[3] = {last.points[i].x, last.points[i].y, last.points[i].z};
        push(v, xyz);
      }
      break;
    }
    case GCO_CONIC: {
      // Both ends and three points between them, so that a changed trim or a changed bulge shows
      // up, not just moved ends.
      const double fractions[5] = {0, 0.25, 0.5, 0.75, 1};
      double out[15];
      if (eval_conic(static_cast<const CONIC*>(s.entity), 5, fractions, 1, out) == 0) v.assign(out, out + 15);
      break;
    }
    case GCO_PCURVE:
      v = pcurve_samples(static_cast<PCURVE*>(s.entity));
      break;
    case GCO_PSURFACE: {
      // A grid of points at fractions of both ranges.
      auto* ps = static_cast<PSURFACE*>(s.entity);
      // Without knots the range counts the spans: 4 columns of degree 3 run from 0 to 1. With
      // knots it runs from the first to the last, and the vector holds ncols + degree_u - 1 of
      // them, so in the same case the last has index 5.
      double u0 = 0, u1 = ps->ncols - ps->degree_u, v0 = 0, v1 = ps->nrows - ps->degree_v;
      if (ps->form == 'n' && ps->uknots && ps->vknots) {
        u0 = ps->uknots[0], u1 = ps->uknots[ps->ncols + ps->degree_u - 2];
        v0 = ps->vknots[0], v1 = ps->vknots[ps->nrows + ps->degree_v - 2];
      }
      std::vector<double> uv;
      // Both loops include their last step, which gives 9 by 9 = 81 parameter pairs and 243
      // values.
      for (int i = 0; i <= kSurfaceSamples; ++i)
        for (int j = 0; j <= kSurfaceSamples; ++j) {
          uv.push_back(u0 + (u1 - u0) * i / kSurfaceSamples);
          uv.push_back(v0 + (v1 - v0) * j / kSurfaceSamples);
        }
      v.assign(uv.size() / 2 * 3, 0.0);
      if (eval_psurface_point(ps, static_cast<int>(uv.size() / 2), uv.data(), v.data()) != 0) v.clear();
      break;
    }
    case GCO_PLANE: {
      const auto* p = static_cast<const PLANE*>(s.entity);
      push(v, p->org);
      // The tips of both axes are taken as points, so that a change in the direction or the length
      // of an axis moves a sample.
      for (const double* axis : {p->uvec, p->vvec}) {
        const double q[3] = {p->org[0] + axis[0], p->org[1] + axis[1], p->org[2] + axis[2]};
        push(v, q);
      }
      break;
    }
    case GCO_ESPACE: {
      const auto* e = static_cast<const ESPACE*>(s.entity);
      push(v, e->offset);
      // Two rows of the mapping are sampled. The third is left out, and compare checks the sign of
      // the determinant in its place.
      for (int r = 0; r < 2; ++r) {
        const double q[3] = {e->offset[0] + e->mapping[r][0], e->offset[1] + e->mapping[r][1],
                             e->offset[2] + e->mapping[r][2]};
        push(v, q);
      }
      break;
    }
    case GCO_CST: {
      // Per point: the point, each vector, then (value, lock, code); last
      // (inverse direction, point count, 0).
      const auto* c = static_cast<const CST*>(s.entity);
      // The vectors take up a varying number of triples, so a lost vector or point usually shows
      // as a list of another length. The integer codes are stored as doubles to go through the
      // same comparison.
      for (int k = 0; k < c->num_points; ++k) {
        const CST_PT_BLK& b = c->cst_pt_blk[k];
        push(v, b.cst_pt);
        int vectors = 0, scalars = 0;
        cst_constraint_counts(b.constraints, &vectors, &scalars);
        for (int i = 0; i < vectors && b.cst_vec; ++i) {
          const double q[3] = {b.cst_vec[i].i, b.cst_vec[i].j, b.cst_vec[i].k};
          push(v, q);
        }
        const double codes[3] = {scalars > 0 && b.cst_crv ? *b.cst_crv : 0.0, static_cast<double>(b.pt_lock_con),
                                 static_cast<double>(b.constraints)};
        push(v, codes);
      }
      const double tail[3] = {static_cast<double>(c->inv_dir), static_cast<double>(c->num_points), 0};
      push(v, tail);
      break;
    }
    case GCO_TEXT:
    case GCO_DIMENSION2: {
      double p[3];
      std::vector<int> chars;
      // Only the position is sampled; compare checks the characters separately with text_chars.
      if (last_text_line(s, p, chars)) push(v, p);
      break;
    }
    default:
      break;
  }
  return v;
}

std::vector<Expectation> expectations(const GCO_block_struct& block, const Options& options) {
  std::vector<Expectation> list;
  // The members of the model's details and groups, written into their
  // workspaces.
  std::vector<bool> member(static_cast<std::size_t>(block.num_ents), false);
  // This needs a pass of its own, because a member may stand before its detail or group in the
  // block, and written_kind has to know about it by then.
  for (int i = 0; i < block.num_ents; ++i) {
    const HEntity_definition& s = block.gco_data[i];
    if (s.header == nullptr || s.entity == nullptr || s.header->realm != 'm') continue;
    if (s.header->entity_type != GCO_DETAIL && s.header->entity_type != GCO_GROUP) continue;
    const auto* d = static_cast<const DETAIL*>(s.entity);
    for (int k = 0; k < d->num_ents; ++k)
      if (d->member_ids[k] >= 0 && d->member_ids[k] < block.num_ents) member[static_cast<std::size_t>(d->member_ids[k])] = true;
  }
  for (int i = 0; i < block.num_ents; ++i) {
    HEntity_definition& s = block.gco_data[i];
    if (!written_kind(s, member[static_cast<std::size_t>(i)])) continue;
    Expectation e;
    e.slot = i;
    e.type = s.header->entity_type;
    const int layer = s.header->layer_number;
    // Layers 0 to 254 are kept and anything else becomes 254: 300 gives 254, and so does -1.
    e.layer = layer >= 0 && layer <= 254 ? layer : 254;
    e.shown = shown_as_read(s);
    if (options.tag_names) e.tag = trimmed(upper(tag_of(block.gco_data, i)));
    // Taken now, from the block as it stands before the write. For curves and polylines compare
    // samples the written slot again and does not use these.
    e.samples = entity_samples(s);
    if (e.type == GCO_PCURVE || e.type == GCO_PSURFACE) e.shape_tolerance = options.shape_tolerance;
    e.unordered = e.type == GCO_STRING;
    if (e.type == GCO_STRING) {
      const auto* str = static_cast<const STRING*>(s.entity);
      // Two points make a line, which is read back as a string; three or more make a polyline,
      // which is read back as a curve and therefore compared by shape.
      e.polyline = str->sections[str->nsections - 1].npoints > 2;
      if (e.polyline) e.shape_tolerance = options.shape_tolerance;
    }
    if (e.type == GCO_ESPACE) e.handedness = determinant(static_cast<const ESPACE*>(s.entity)->mapping) < 0 ? -1 : 1;
    list.push_back(e);
  }
  return list;
}

int write_and_read(GCO_block_struct& block, const std::string& path, const Options& options, GCO_block_struct& read,
                   const std::string& title) {
  Catia4_writer_settings& w = run_settings.catia4_writer;
  // A full copy, while w is a reference to the live settings, so assigning the copy to w later
  // undoes all the changes made through it.
  const Catia4_writer_settings saved = w;
  w.mvs = options.mvs ? 1 : 0;
  w.use_tag = options.tag_names ? 1 : 0;
  w.colour_table = options.override_colour ? 1 : 0;
  w.startpart = options.start_model;
  w.nurbs = options.nurbs ? 1 : 0;
  w.surfopt = options.surfopt != 0 ? 1 : 0;
  w.surfopt_tol = options.surfopt != 0 ? options.surfopt : -1;
  w.surface.shading_toggles = options.shade_surf ? 1 : 0;
  w.create_edge_curves = options.create_edge_curves ? 1 : 0;
  // The elements of this write alone pair the entities.
  for (int i = 0; i < block.num_ents; ++i) block.gco_data[i].tg_id = -1;
  // Kept separately because the draft selection lies outside the writer settings and restoring w
  // would not bring it back.
  const int drafts = run_settings.draft_selection;
  if (options.drafts) {
    run_settings.draft_selection = 2;
    w.draw_lines = options.draw_2d_lines ? 2 : 1;
    w.draw_symbols = options.draw_symbols;
  }
  // The switch outlives the call, so it is set back right after the write; otherwise later writes
  // would go without preparation too.
  set_preparation_skipped(!options.prepared);
  const int result = write_catia_model(path.c_str(), title.c_str(), block);
  set_preparation_skipped(false);
  run_settings.draft_selection = drafts;
  w = saved;
  // A failed read hides the write's own result: -100 is returned whatever the write gave.
  return read_back(path, read, options.drafts) != 0 ? -100 : result;
}

int read_back(const std::string& path, GCO_block_struct& read, bool drafts) {
  // The old contents of `read` are overwritten, not freed, so a caller that reuses a block must
  // free it first.
  read = GCO_block_struct{nullptr, 0, 0, 1};
  // The model read as cvfil_gcv reads it, hidden elements included.
  reset_entity_masks(Translator_program::catia4_to_gco);
  // The resets come before the masks set below, which they would otherwise wipe out.
  reset_catia4_masks();
  entity_masks.noshow = 1;
  // The rational elements (NCU and NSU).
  entity_masks.classes[MASK_CURVE] |= MASK_BIT_NURBS;
  entity_masks.classes[MASK_SURFACE] |= MASK_BIT_NURBS;
  // The solids without history (the facetted solids the writer writes).
  entity_masks.classes[MASK_ISOL] = 1;
  run_settings.catia4_reader.model = 1;
  if (drafts) catia4_masks.draft_setting = 2;
  const int rc = c4test::read_model_file(path, read);
  // Returns to the AIX number form, so that reading an MVS model does not affect what runs next.
  set_model_form_mvs(0);
  reset_entity_masks();
  return rc;
}

std::vector<std::string> compare(const std::vector<Expectation>& expected, const GCO_block_struct& written,
                                 const GCO_block_struct& read, double tolerance) {
  std::vector<std::string> out;
  char line[512];
  // `what` is a string of its own, so callers may pass the shared buffer `line` as the message: it
  // is copied before the slot prefix is written over it.
  auto note = [&](const Expectation& e, const std::string& what) {
    std::snprintf(line, sizeof line, "slot %d (%s): ", e.slot, gco_type_name(e.type));
    out.push_back(line + what);
  };
  for (const Expectation& e : expected) {
    const int element = written.gco_data[e.slot].tg_id;
    if (element <= 0) {
      note(e, "not written (tg_id " + std::to_string(element) + ")");
      continue;
    }
    const int want = read_type(e);
    int r = -1;
    // The type must match as well as the element number, and the first slot that satisfies both is
    // taken.
    for (int i = 0; i < read.num_ents && r < 0; ++i) {
      const HEntity_definition& s = read.gco_data[i];
      if (s.he_id == element && s.header && s.header->entity_type == want) r = i;
    }
    if (r < 0) {
      note(e, "element " + std::to_string(element) + " not read back as " + gco_type_name(want));
      continue;
    }
    HEntity_definition& s = read.gco_data[r];
    if (e.type != GCO_ESPACE) {
      if (s.header->layer_number != e.layer)
        note(e, "layer " + std::to_string(s.header->layer_number) + " != " + std::to_string(e.layer));
      if (shown_as_read(s) != e.shown) note(e, e.shown ? "read back hidden" : "read back shown");
      if (e.type != GCO_TEXT && e.type != GCO_DIMENSION2) {
        const std::string tag = tag_of(read.gco_data, r);
        // A set TAG must match exactly, while an empty one only asks for the right start. The
        // prefix follows the type read back, so an untagged polyline is expected as "*CRV..." and
        // not "*LN...".
        if (!e.tag.empty() ? tag != e.tag : tag.rfind(prefix_of(want), 0) != 0)
          note(e, "TAG '" + tag + "' != '" + (e.tag.empty() ? std::string(prefix_of(want)) + "..." : e.tag) + "'");
      }
      if (e.colour >= 0) {
        int system = 0, value = 0;
        const ATTRIBUTE_ITEM* item = nullptr;
        const ATTRIBUTES* a = s.attributes;
        // Takes the first attribute row with code 1002. If there is none, system stays 0 and the
        // colour is reported as different.
        for (int i = 0; a && i < a->count && !item; ++i)
          if (a->items[i].code == 1002) item = &a->items[i];
        if (item && item->nvalues >= 2) system = item->values[0].i, value = item->values[1].i;
        if (system != 100 || value != e.colour) {
          std::snprintf(line, sizeof line, "COLOUR %d %06X != 100 %06X", system, value, e.colour);
          note(e, line);
        }
      }
    } else {
      const double det = determinant(static_cast<const ESPACE*>(s.entity)->mapping);
      if ((det < 0 ? -1 : 1) != e.handedness) note(e, "handedness changed");
    }
    if (e.type == GCO_TEXT || e.type == GCO_DIMENSION2) {
      // Both sides are cut down to their last line, so earlier lines of a longer text are not
      // compared here.
      const std::vector<int> a = text_chars(written.gco_data[e.slot]);
      const std::vector<int> b = text_chars(s);
      if (a != b) note(e, "text characters differ");
    }
    if (e.type == GCO_PCURVE || e.polyline) {
      // The model keeps the curve's shape, not its parameters: every sample
      // of each curve lies on the other.  The write keeps a trim range
      // within the curve (and stores it back), so the written curve is
      // sampled as it stands after the write.
      // A polyline is sampled as its degree-1 curve.
      PCURVE* polyline = e.polyline ? polyline_curve(written.gco_data[e.slot]) : nullptr;
      PCURVE* sent_curve = e.polyline ? polyline : static_cast<PCURVE*>(written.gco_data[e.slot].entity);
      const std::vector<double> got = entity_samples(s);
      const std::vector<double> sent = sent_curve ? pcurve_samples(sent_curve) : std::vector<double>{};
      // Both directions are needed: a line from 0 to 5 lies wholly on one from 0 to 10, deviation
      // 0, but the longer one strays from the shorter by 5.
      const double there = sent.empty() ? 0 : curve_deviation(sent, static_cast<PCURVE*>(s.entity));
      const double back = sent.empty() || got.empty() ? 0 : curve_deviation(got, sent_curve);
      // Only the curve converted from a polyline is owned here; the curve of a GCO_PCURVE slot
      // still belongs to the written block. It is freed last, as both measurements may use it.
      if (polyline) free_pcurve(&polyline);
      // Missing samples count as a difference, although both distances are then printed as 0.
      if (sent.empty() || got.empty() || !(there <= e.shape_tolerance && back <= e.shape_tolerance)) {
        std::snprintf(line, sizeof line, "curve shapes differ: %g written to read, %g read to written (tolerance %g)",
                      there, back, e.shape_tolerance);
        note(e, line);
      }
      continue;
    }
    const std::vector<double> got = entity_samples(s);
    // A surface's numbers pass through other bases (relative tolerance).
    const double tol = e.type == GCO_PSURFACE ? std::max(tolerance, e.shape_tolerance) : tolerance;
    if (!close(e.samples, got, tol, false) && !(e.unordered && close(e.samples, got, tol, true))) {
      std::string what = "samples differ:";
      // Runs to the length of the longer list and prints 0 for values the shorter one lacks.
      for (std::size_t i = 0; i < std::max(e.samples.size(), got.size()); ++i) {
        std::snprintf(line, sizeof line, " %.17g/%.17g", i < e.samples.size() ? e.samples[i] : 0.0,
                      i < got.size() ? got[i] : 0.0);
        what += line;
      }
      note(e, what);
    }
  }
  return out;
}

namespace {

// Gives the first slot with this element number and type, or -1.
int read_slot_of(const GCO_block_struct& read, int he_id, int type) {
  for (int i = 0; i < read.num_ents; ++i) {
    const HEntity_definition& s = read.gco_data[i];
    if (s.he_id == he_id && s.header && s.header->entity_type == type) return i;
  }
  return -1;
}

}  // namespace

// A missing DITTO or DETAIL ends the check of that expectation, since nothing further can be
// looked up. Other differences are noted and the check goes on, so one expectation can yield
// several lines.
std::vector<std::string> compare_structure(const std::vector<Structure_expectation>& expected,
                                           const GCO_block_struct& written, const GCO_block_struct& read,
                                           double tolerance) {
  std::vector<std::string> out;
  char line[512];
  for (const Structure_expectation& e : expected) {
    auto note = [&](const std::string& what) {
      std::snprintf(line, sizeof line, "slot %d (%s): ", e.slot, gco_type_name(written.gco_data[e.slot].header->entity_type));
      out.push_back(line + what);
    };
    const int element = written.gco_data[e.slot].tg_id;
    const int r = element > 0 ? read_slot_of(read, element, GCO_DITTO) : -1;
    if (r < 0) {
      note("no DITTO read back from element " + std::to_string(element));
      continue;
    }
    const DITTO* got = static_cast<const DITTO*>(read.gco_data[r].entity);
    if (!(std::fabs(got->scale - e.scale) <= tolerance * (1 + e.scale)))
      note("scale " + std::to_string(got->scale) + " != " + std::to_string(e.scale));
    for (int k = 0; k < 12; ++k)
      if (!(std::fabs(got->transform[k] - e.transform[k]) <= tolerance * (1 + std::fabs(e.transform[k])))) {
        std::snprintf(line, sizeof line, "transform[%d] %.17g != %.17g", k, got->transform[k], e.transform[k]);
        note(line);
      }
    const std::string tag = tag_of(read.gco_data, r);
    if (e.ditto_tag.empty() ? tag.rfind("*DIT", 0) != 0 : tag != e.ditto_tag)
      note("ditto TAG '" + tag + "' != '" + (e.ditto_tag.empty() ? "*DIT..." : e.ditto_tag) + "'");
    const int d = got->detail_id;
    // The index is checked before the slot is looked at, since the detail_id comes from the model
    // just read.
    if (d < 0 || d >= read.num_ents || read.gco_data[d].header == nullptr ||
        read.gco_data[d].header->entity_type != GCO_DETAIL) {
      note("the DITTO places no DETAIL");
      continue;
    }
    const std::string detail_tag = tag_of(read.gco_data, d);
    if (e.detail_tag.empty() ? detail_tag.rfind("DET", 0) != 0 : detail_tag != e.detail_tag)
      note("detail TAG '" + detail_tag + "' != '" + (e.detail_tag.empty() ? "DET..." : e.detail_tag) + "'");
    // The members, in order: each written member's element is the read
    // member's.
    const auto* members = static_cast<const DETAIL*>(read.gco_data[d].entity);
    std::vector<int> read_elements, written_elements;
    for (int k = 0; k < members->num_ents; ++k) read_elements.push_back(read.gco_data[members->member_ids[k]].he_id);
    for (int m : e.members) written_elements.push_back(written.gco_data[m].tg_id);
    // Sorting both lists makes the comparison ignore order: elements 7, 5 match 5, 7. Repeated
    // elements still count, so 5, 5, 7 does not match 5, 7.
    std::sort(read_elements.begin(), read_elements.end());
    std::sort(written_elements.begin(), written_elements.end());
    if (read_elements != written_elements) {
      std::string what = "members read back as elements";
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of
      // " " + std::to_string(x).
      for (int x : read_elements) what.append(" ").append(std::to_string(x));
      what += ", written as";
      for (int x : written_elements) what.append(" ").append(std::to_string(x));
      note(what);
    }
  }
  return out;
}

}  // namespace c4rt

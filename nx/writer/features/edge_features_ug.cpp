// Edge and face features of a CSG history (see edge_features_ug.h).
#include "nx/writer/features/edge_features_ug.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "nx/writer/services/feature_expressions.h"
#include "nx/writer/features/feature_faces_ug.h"
#include "nx/writer/features/placement_faces_ug.h"
#include "nx/writer/features/reference_edges_ug.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/core/solid_summary.h"

namespace {

// Used to turn the chamfer angle, which the record holds in degrees, into radians for std::tan.
constexpr double kPi = 3.14159265358979323846;

bool feat_diags() { return run_settings.nx_writer.feat_diags != 0; }

// An expression string of a field (get_feature_expression), owned here.
std::string expression_text(const char* expression, double value) {
  // The text is heap memory that the caller must release with free, so it is copied into a string
  // first. A null result becomes an empty string.
  char* text = get_feature_expression(expression, value);
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

// Looks up the primitive record in slot `id`, or gives null. The prim_type test is what makes the
// cast from the untyped primitive pointer valid, so each caller must pass the type constant that
// belongs to Record. A record without finfo is refused too, which lets callers read r->finfo
// without a test of their own.
template <typename Record>
Record* record_of(GCO_block_struct* block, int id, int type) {
  // Slot 0 is never a feature here, as operand 0 means none, so valid ids run from 1 to num_ents -
  // 1.
  if (id <= 0 || id >= block->num_ents) return nullptr;
  const HEntity_definition& s = block->gco_data[id];
  if (!s.header || !s.entity || gco_dispatch_type(s.header->entity_type) != GCO_PRIMSOL) return nullptr;
  PRIMSOL* p = static_cast<PRIMSOL*>(s.entity);
  if (p->prim_type != type || !p->primitive) return nullptr;
  Record* r = static_cast<Record*>(p->primitive);
  return r->finfo ? r : nullptr;
}

// The counters of one kind of edge feature in the solid's summary row.
struct Counters {
  // Each pointer leads into a summary row owned by the caller, or into a local spare row when
  // there is none, so the counters must not outlive that row.
  int* ok;
  int* failed;
  int* problem;
};

// "<FEAT> : <Kind> feature %d name %s created on solid %d\n" for a
// feature made.
void log_made(const char* kind, tag_t f, tag_t body) {
  // The name is allocated by NX and goes back through UF_free. Without a feature or a name nothing
  // is logged, and the creation status is not touched.
  char* name = nullptr;
  if (f == NULL_TAG || UF_MODL_ask_feat_name(f, &name) != 0 || !name) return;
  log_debug("<FEAT> : %s feature %d name %s created on solid %d\n", kind, static_cast<int>(f), name,
            static_cast<int>(body));
  UF_free(name);
}

// Makes one blend on the list's edges: the NX status, the feature in *made.
using Blend_maker = std::function<int(const Feature_edges& edges, tag_t* made)>;

// The blend of every body: the whole edge set first, then ribbon by
// ribbon.  Returns the status; made counts the blends, selected the edges.
int blend_bodies(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies, const Blend_maker& make,
                 Counters counters, tag_t* feature, int& made, int& selected) {
  // The length of the record's edge list bounds the ribbon loop below, where `start` is a position
  // in that list.
  const int references = static_cast<int>(feature_edge_ids(block, feature_id).size());
  int status = 0;
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    Feature_edges all;
    find_feature_edges(block, feature_id, bodies[b], 0, 0, nullptr, all);
    // Summed over all bodies, because the edges of one feature may be spread over them: 3 found on
    // one body and 2 on another cover a list of 5.
    selected += all.count;
    if (all.count == 0) {
      log_warning("WARNING : Edges for blend feature %d on solid %d not obtained\n", feature_id, static_cast<int>(b));
      status = -1;
      continue;
    }
    if (feat_diags()) log_debug("<FEAT> : 1st Attempt to blend (with %d edges) \n", all.count);
    tag_t f = NULL_TAG;
    int s = make(all, &f);
    // The NX list is released before the result is looked at, as both outcomes are done with it.
    // Only all.count is read afterwards, and that is a plain number.
    report_uf_error("Failure to delete to blend edge list", UF_MODL_delete_list(&all.list));
    if (s == 0) {
      log_made("Blend", f, bodies[b]);
      if (f != NULL_TAG) *feature = f;
      ++made;
      status = 0;
      continue;
    }
    // report_uf_error hands the status back, so this failure stands as the result if no ribbon
    // below replaces it.
    status = report_uf_error("1st Attempt to blend body failed", s);
    // Declared inside the body loop, so a refused ribbon marks only the body it belongs to.
    int failed_ribbon = 0;
    if (feat_diags()) log_debug("<FEAT> : Attempting to blend with separate ribbons\n");
    // There is no increment here: find_feature_edges moves `start` past the entries it has used,
    // and each pass takes up where the last one ended.
    for (int start = 0; start < references;) {
      const int before = start;
      Feature_edges ribbon;
      find_feature_edges(block, feature_id, bodies[b], 0, 1, &start, ribbon);
      // Guarantees progress. If the search leaves `start` at 2, it becomes 3; without this the
      // loop would never end.
      if (start <= before) start = before + 1;  // an entry that is no edge
      // Happens when the feature is a single ribbon: 4 edges in the whole set and 4 in the ribbon
      // would only repeat the refused call. The failure is counted here, and the status of the
      // first attempt stays.
      if (ribbon.count == all.count) {
        // The whole set again: not tried a second time.
        UF_MODL_delete_list(&ribbon.list);
        ++*counters.failed;
        continue;
      }
      if (ribbon.count == 0) continue;
      if (feat_diags()) log_debug("<FEAT> : 2nd Attempt to blend (with %d edges) \n", ribbon.count);
      f = NULL_TAG;
      s = report_uf_error("Failure to blend body", make(ribbon, &f));
      UF_MODL_delete_list(&ribbon.list);
      if (s == 0) {
        log_made("Blend", f, bodies[b]);
        if (f != NULL_TAG) *feature = f;
        ++made;
      } else {
        // A ribbon refused is a blend not made: counted, and its status
        // kept (a later ribbon made does not make the fillet whole).
        ++*counters.failed;
        failed_ribbon = s;
      }
      // With ribbon results 0, 5, 0 the status runs 0, 5, 5, so the last success does not hide the
      // refusal before it.
      status = failed_ribbon != 0 ? failed_ribbon : s;
    }
  }
  return status;
}

// The summary lines and mismatch warnings; true on a mismatch.
bool edge_summary(GCO_block_struct* block, int feature_id, int selected) {
  // Compares the edges found with the edges the record names. The warnings appear whatever the
  // diagnostics setting, and the caller uses the result to file the features made under `problem`
  // instead of `ok`.
  const int references = static_cast<int>(feature_edge_ids(block, feature_id).size());
  if (feat_diags()) {
    log_debug("<FEAT> : No. of parent edges in input part = %d\n", references);
    log_debug("<FEAT> : No. of edges selected for feature = %d\n", selected);
  }
  if (selected >= references) return false;
  log_warning("WARNING : Mismatch in the number of edges selected for feature \n");
  log_warning("WARNING : This may cause a modelling error - check output part \n");
  return true;
}

// Counters and status at the end of a blend or chamfer: nothing made
// counts one failure (once: a whole set already refused again counts).
int finish_edge_feature(int status, int made, bool mismatch, int failed_before, Counters counters) {
  // An empty body list arrives here with status 0 and nothing made, and leaves as -1 with one
  // failure counted. If blends were made, a nonzero status from a refused ribbon is passed on
  // unchanged, so a feature can add to both the made and the failed counters.
  if (made == 0) {
    if (*counters.failed == failed_before) ++*counters.failed;
    if (status == 0) status = -1;
  } else {
    *(mismatch ? counters.problem : counters.ok) += made;
  }
  return status;
}

// Gives the user something visible in the part where the feature is missing, so that it can be
// added by hand on the right edges.
void file_reference_edges(GCO_block_struct* block, int feature_id) {
  log_debug("<FEAT> : Reference edges will be filed as red curves\n");
  create_feature_edge_curves(block, feature_id);
}

// A blend feature on every body, with its summary and counters; on a
// failure the debug line (`failure` of the feature id and the radius text)
// and the reference curves.
int blend_feature(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies, Csg_solid_result* summary,
                  const Blend_maker& make, const char* failure, const std::string& radius, tag_t* feature) {
  // Stands in for a missing summary, so that the code below can count without testing for null
  // each time.
  Csg_solid_result spare{};
  Csg_solid_result* row = summary ? summary : &spare;
  const Counters counters{&row->fillets_ok, &row->fillets_failed, &row->fillets_problem};
  // Must be read before blend_bodies runs: finish_edge_feature compares it with the later value to
  // see whether the failure has already been counted.
  const int failed_before = *counters.failed;
  int made = 0, selected = 0;
  int status = blend_bodies(block, feature_id, bodies, make, counters, feature, made, selected);
  const bool mismatch = edge_summary(block, feature_id, selected);
  status = finish_edge_feature(status, made, mismatch, failed_before, counters);
  if (status != 0) {
    // `failure` is used as the format itself, so it must hold one %d followed by one %s, in that
    // order.
    log_debug(failure, feature_id, radius.c_str());
    file_reference_edges(block, feature_id);
  }
  return status;
}

// The faces of a face feature on the body (find_feature_faces): 0 with the
// list, else the status (-1 for no list) after the message of the feature.
int face_feature_faces(GCO_block_struct* block, int feature_id, tag_t body, const char* message, uf_list_p_t* faces) {
  // On success the caller owns the list in *faces and must delete it. On failure a partial list is
  // deleted here, so the caller can return at once. `message` is a format with a single %d for the
  // feature id.
  int mismatch = 0;
  const int found = find_feature_faces(block, feature_id, body, &mismatch, faces);
  if (found == 0 && *faces) return 0;
  if (*faces) UF_MODL_delete_list(faces);
  log_error(message, feature_id);
  // A search that reports 0 but gives no list is still a failure, and becomes -1 so that the
  // caller does not take it for success.
  return found != 0 ? found : -1;
}

// The right-hand side of an expression text: after '=', cut before "//".
std::string right_side(const std::string& text) {
  // "a=30//x" gives "30", and a text without '=' is kept from its start. The result can then be
  // placed inside a larger formula, where a name or a comment would break the syntax.
  std::string s = text.substr(text.find('=') == std::string::npos ? 0 : text.find('=') + 1);
  const std::size_t comment = s.find("//");
  if (comment != std::string::npos) s.erase(comment);
  return s;
}

// Writes a number so that NX can read it in an expression: 45.0 becomes "45". Sixteen significant
// digits with sign, point and exponent fit well within the 40 characters.
std::string number_text(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.16g", value);
  return text;
}

}  // namespace

int create_blend_ug(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies,
                    Csg_solid_result* summary, tag_t* feature) {
  *feature = NULL_TAG;
  const PFILL* r = record_of<PFILL>(block, feature_id, PSOL_FILLET);
  if (!r) return -1;
  const std::string radius = expression_text(r->radius_expr, r->radius);
  // The radius text is made once and shared by the whole-set attempt and the ribbon attempts. It
  // is captured by reference, which holds because blend_feature calls the maker only before it
  // returns.
  const Blend_maker make = [&radius](const Feature_edges& edges, tag_t* f) {
    return UF_MODL_create_blend(radius.c_str(), edges.list, 0, 0, 0, 0.0, f);
  };
  return blend_feature(block, feature_id, bodies, summary, make, "<FEAT> : Failure to create blend %d radius %s\n",
                       radius, feature);
}

int create_edge_blend_ug(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies,
                         Csg_solid_result* summary, tag_t* feature) {
  *feature = NULL_TAG;
  const PVFLL* r = record_of<PVFLL>(block, feature_id, PSOL_VARIABLE_FILLET);
  if (!r) return -1;
  bool cliff = false;
  // Checks the constraint types before anything is created in NX. A missing entry counts as type 0
  // and ends the check. Types 1, 2 and 4 go on, and a single type 4 sets the cliff option for the
  // whole feature: types 1, 4, 2 give cliff = true.
  for (int k = 0; k < r->nedges && r->edges; ++k) {
    const int type = r->edges[k] ? r->edges[k]->constraint_type : 0;
    if (type == 0) break;
    if (type == 3) {
      log_error("ERROR : Face-Face Fillet not currently supported in UG \n");
      return -1;
    }
    if (type == 5) {
      log_error("ERROR : Tri-Tangent Fillet not currently supported in UG \n");
      return -1;
    }
    if (type != 1 && type != 2 && type != 4) {
      log_error("ERROR : Unknown (Type %d) Fillet not currently supported in UG \n", type);
      return -1;
    }
    cliff = cliff || type == 4;
  }
  // The maker below falls back on entry nedges - 1, so at least one entry must exist.
  if (r->nedges < 1 || !r->edges) return -1;
  // The radius texts of every fillet edge's points, made once.
  std::vector<std::vector<std::string>> radii(static_cast<std::size_t>(r->nedges));
  // Runs parallel to `radii`: entry i of both belongs to the same point, as missing points are
  // skipped in both. The copy is taken before any edge lookup, since the lookups alter the
  // positions in the record.
  std::vector<std::vector<double>> positions(radii.size());
  std::string first_radius;
  for (int k = 0; k < r->nedges; ++k) {
    const FILLET_EDGE* e = r->edges[k];
    for (int p = 0; e && p < e->npoints && e->points; ++p) {
      const FILLET_POINT* q = e->points[p];
      if (!q) continue;
      radii[static_cast<std::size_t>(k)].push_back(expression_text(q->radius_expr, q->radius));
      positions[static_cast<std::size_t>(k)].push_back(q->parameter);
      if (first_radius.empty()) first_radius = radii[static_cast<std::size_t>(k)].back();
    }
  }
  // Called once for the whole set and again for each ribbon tried, so it builds its point and edge
  // arrays afresh from `radii` and `positions`. NX gets raw pointers into these vectors and
  // strings, which must all stay in place until the create call returns.
  const Blend_maker make = [&](const Feature_edges& edges, tag_t* f) {
    // The n-th NX edge with the n-th fillet edge (the last one for edges
    // beyond the record's list).
    std::vector<std::vector<UF_MODL_blend_point_t>> points(static_cast<std::size_t>(edges.count));
    std::vector<UF_MODL_blend_edge_t> described(static_cast<std::size_t>(edges.count));
    for (int n = 0; n < edges.count; ++n) {
      tag_t edge = NULL_TAG;
      if (int s = report_uf_error("Failure to ask edge list item", UF_MODL_ask_list_item(edges.list, n, &edge)))
        return s;
      // With 3 fillet edges and 5 NX edges, n = 3 and n = 4 both use entry 2.
      const std::size_t k = static_cast<std::size_t>(n < r->nedges ? n : r->nedges - 1);
      // The positions run along the GCO edge: on an NX edge running the
      // other way they are taken from its end (and in the other order).
      const bool reversed = static_cast<std::size_t>(n) < edges.orientation.size() && edges.orientation[n] < 0;
      std::vector<UF_MODL_blend_point_t>& p = points[static_cast<std::size_t>(n)];
      const std::size_t m = radii[k].size();
      for (std::size_t i = 0; i < m; ++i) {
        // For positions 0, 0.3, 1 with radii a, b, c, a reversed edge gets c at 0, b at 0.7 and a
        // at 1, so the positions still rise along the NX edge. A single point is placed at 0 in
        // either direction.
        const std::size_t j = reversed ? m - 1 - i : i;
        p.push_back({radii[k][j].c_str(), m == 1 ? 0.0 : reversed ? 1 - positions[k][j] : positions[k][j]});
      }
      // The pointer is taken only once the points of this edge are complete, because a later
      // push_back could move them.
      described[static_cast<std::size_t>(n)] = {edge, nullptr, static_cast<int>(p.size()), p.data()};
    }
    UF_MODL_edge_blend_data_t data{r->option1, r->blend_tolerance, cliff, edges.count, described.data()};
    return UF_MODL_create_edge_blend(&data, f);
  };
  const int status =
      blend_feature(block, feature_id, bodies, summary, make,
                    "<FEAT> : Failure to create variable blend %d radius[0] %s\n", first_radius, feature);
  // The edge lookups turn the record's positions on reversed edges at each
  // call: the record keeps those it was read with.
  for (int k = 0; k < r->nedges; ++k) {
    // `i` advances only on points that exist, matching the way `positions` was filled: with points
    // p0, missing, p2, the saved entries 0 and 1 go back to p0 and p2.
    const FILLET_EDGE* e = r->edges[k];
    for (int q = 0, i = 0; e && q < e->npoints && e->points; ++q)
      if (e->points[q]) e->points[q]->parameter = positions[static_cast<std::size_t>(k)][static_cast<std::size_t>(i++)];
  }
  return status;
}

int create_fillet_ug(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies,
                     Csg_solid_result* summary, tag_t* feature) {
  *feature = NULL_TAG;
  // The record type alone decides which maker is used. Each maker looks the record up again, so it
  // can also be called directly.
  if (record_of<PFILL>(block, feature_id, PSOL_FILLET))
    return create_blend_ug(block, feature_id, bodies, summary, feature);
  if (record_of<PVFLL>(block, feature_id, PSOL_VARIABLE_FILLET))
    return create_edge_blend_ug(block, feature_id, bodies, summary, feature);
  log_error("ERROR : Fillet operation has invalid primitive type\n");
  return -1;
}

int create_chamfer_ug(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies,
                      Csg_solid_result* summary, tag_t* feature) {
  *feature = NULL_TAG;
  PCHMF* r = record_of<PCHMF>(block, feature_id, PSOL_CHAMFER);
  if (!r) return -1;
  // Any chamfer type other than 2 or 3 is handled as 1. Type 2 works with two offsets, type 3 with
  // one offset and an angle.
  const int subtype = r->chamfer_type == 2 ? 2 : r->chamfer_type == 3 ? 3 : 1;
  Csg_solid_result spare{};
  Csg_solid_result* row = summary ? summary : &spare;
  const Counters counters{&row->chamfers_ok, &row->chamfers_failed, &row->chamfers_problem};
  const int references = static_cast<int>(feature_edge_ids(block, feature_id).size());
  // Only a chamfer with unequal sides can lie the wrong way round. At 30 degrees it is checked; at
  // 44.95 the two sides are so close that turning it would change almost nothing.
  const bool check = subtype == 2 || (subtype == 3 && (r->angle < 44.9 || r->angle > 45.1));
  int made = 0, selected = 0;
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    // Unlike the blends, each ribbon gets its own chamfer from the start, because the side to
    // measure from may differ from one ribbon to the next.
    for (int start = 0; start < references;) {
      const int before = start;
      Feature_edges ribbon;
      find_feature_edges(block, feature_id, bodies[b], 0, 1, &start, ribbon);
      if (start <= before) start = before + 1;
      selected += ribbon.count;
      if (ribbon.count == 0) continue;
      // Made again for each ribbon, since an inversion below overwrites these texts and must not
      // carry over to the next ribbon.
      std::string offset1 = expression_text(r->offset1_expr, r->offset1);
      std::string offset2 = subtype == 3 ? "0" : expression_text(r->offset2_expr, r->offset2);
      std::string angle = subtype == 3 ? expression_text(r->angle_expr, r->angle) : "0";
      // Captures the texts by reference, so that a second call after the inversion uses the
      // changed offsets and angle.
      const auto chamfer = [&](tag_t* f) {
        *f = NULL_TAG;
        return report_uf_error(
            "Failure to chamfer body",
            UF_MODL_create_chamfer(subtype, offset1.c_str(), offset2.c_str(), angle.c_str(), ribbon.list, f));
      };
      tag_t f = NULL_TAG;
      int s = chamfer(&f);
      if (check) {
        // Starts negative, so a chamfer that NX refused is also tried the other way round, not
        // just one found to be flipped.
        int flip = -1;
        if (s == 0 && f != NULL_TAG) {
          // The check receives the slot and no tag, so the new feature must be entered in the slot
          // first. The range passed is the ribbon's own part of the edge list: before = 2 and
          // start = 5 give 3 entries from position 2.
          block->gco_data[feature_id].tg_id = static_cast<int>(f);
          check_feature_face_flip(block, feature_id, before, start - before, &flip);
        }
        if (flip < 0) {
          // Stays 0 when there is nothing to delete, so that the second attempt also runs after a
          // refused first one.
          int deleted = 0;
          if (f != NULL_TAG)
            deleted = report_uf_error("Failure to delete chamfer feature before invert", UF_OBJ_delete_object(f));
          if (subtype == 2) {
            std::swap(offset1, offset2);
          } else {
            const std::string record_angle = r->angle_expr && *r->angle_expr ? r->angle_expr : number_text(r->angle);
            const std::string record_offset =
                r->offset1_expr && *r->offset1_expr ? r->offset1_expr : number_text(r->offset1);
            // Describes the same chamfer from the other face: the angle becomes its complement and
            // the offset the length of the other side. Offset 10 at 30 degrees turns into
            // "90-(30)", value 60, and "10/tan(90-(30))", value about 5.77, which equals 10 times
            // tan 30. The formulas keep the record's expressions, and the numbers passed along are
            // their values. The NX text works in degrees; std::tan needs radians.
            const std::string rhs = right_side(record_angle);
            std::string turned = "90-(";
            turned += rhs;
            turned += ")";
            std::string over = record_offset;
            over += "/tan(90-(";
            over += rhs;
            over += "))";
            angle = expression_text(turned.c_str(), 90 - r->angle);
            offset1 = expression_text(over.c_str(), r->offset1 / std::tan((90 - r->angle) * kPi / 180));
          }
          // The edges must be free of the first chamfer before the second is made. If the deletion
          // failed, the first feature stays as it is.
          if (deleted == 0) s = chamfer(&f);
        }
      }
      // Released only now, because both attempts use the same list.
      UF_MODL_delete_list(&ribbon.list);
      if (s == 0 && f != NULL_TAG) {
        log_made("Chamfer", f, bodies[b]);
        *feature = f;
        ++made;
      }
    }
  }
  const bool mismatch = edge_summary(block, feature_id, selected);
  // One failure is counted for the whole feature, however many ribbons were refused. If at least
  // one chamfer was made the result is 0.
  if (made == 0) {
    ++*counters.failed;
    log_debug("<FEAT> : Failure to create chamfer %d offset1 %s offset2 %s offset_angle %s\n", feature_id,
              r->offset1_expr ? r->offset1_expr : "", r->offset2_expr ? r->offset2_expr : "",
              r->angle_expr ? r->angle_expr : "");
    file_reference_edges(block, feature_id);
    return -1;
  }
  *(mismatch ? counters.problem : counters.ok) += made;
  return 0;
}

int create_face_taper_ug(GCO_block_struct* block, int feature_id, const std::vector<tag_t>& bodies, tag_t* feature) {
  *feature = NULL_TAG;
  const PDRFT* r = record_of<PDRFT>(block, feature_id, PSOL_DRAFT);
  if (!r) return -1;
  int selection = 0;
  std::vector<uf_list_p_t> lists;
  // Faces are selected for all bodies in one call, which fills one list for each body: lists[b]
  // goes with bodies[b]. If it fails, the lists already filled are still deleted here.
  if (select_feature_faces(block, block->num_ents, feature_id, static_cast<int>(bodies.size()), bodies.data(),
                           &selection, lists) != 0) {
    for (uf_list_p_t& l : lists) UF_MODL_delete_list(&l);
    log_error("Error - faces for taper feature %d not obtained\n", feature_id);
    return -1;
  }
  const std::string angle = expression_text(r->angle_expr, r->angle);
  int status = 0;
  bool made = false;
  for (std::size_t b = 0; b < lists.size(); ++b) {
    // Remains 0 if the count cannot be read, so such a body is passed over like one without faces.
    int n = 0;
    report_uf_error("Failure to ask body face count", UF_MODL_ask_list_count(lists[b], &n));
    if (n > 0) {
      tag_t f = NULL_TAG;
      int s = UF_MODL_create_face_taper(r->finfo->location, r->finfo->x_dir, angle.c_str(), lists[b], &f);
      report_uf_error("Failure to delete to taper face list", UF_MODL_delete_list(&lists[b]));
      // A zero status without a feature counts as a failure, so *feature is only set to a real
      // tag.
      if (s == 0 && f == NULL_TAG) s = -1;
      if (s != 0) {
        status = report_uf_error("Failure to taper body", s);
        continue;
      }
      log_made("Taper", f, bodies[b]);
      *feature = f;
      made = true;
    } else {
      UF_MODL_delete_list(&lists[b]);
    }
  }
  // A body without faces is no error as long as another one was tapered. A failure on any body is
  // returned even if others succeeded, and nothing made at all gives -1.
  return status == 0 && !made ? -1 : status;
}

int create_hollow_ug(GCO_block_struct* block, int feature_id, tag_t body, tag_t* feature) {
  *feature = NULL_TAG;
  const PSHLL* r = record_of<PSHLL>(block, feature_id, PSOL_SHELL);
  if (!r) return -1;
  uf_list_p_t faces = nullptr;
  if (int found =
          face_feature_faces(block, feature_id, body, "ERROR : faces for hollow feature %d not obtained\n", &faces))
    return found;
  // Only the first thickness is used. A second one raises the run's error flag, but the hollow is
  // still made.
  if (r->thickness2 != 0) {
    log_error("ERROR : Outside thickness ignored for feature %d\n", feature_id);
    run_error_flag = 1;
  }
  // The thickness is passed to NX with its sign reversed: 2 becomes -2, both in the expression and
  // in its value.
  char* thickness = create_multiplied_expression(r->thickness1_expr, r->thickness1, -1);
  int status = -1;
  if (thickness) {
    // Only the expression is removed here. The text itself is still needed for the create call and
    // is released after it.
    delete_feature_expression(thickness);
    status = report_uf_error("Failure to hollow body", UF_MODL_create_hollow(thickness, faces, feature));
    UF_free(thickness);
  }
  report_uf_error("Failure to delete to hollow face list", UF_MODL_delete_list(&faces));
  return status;
}

int create_face_offset_ug(GCO_block_struct* block, int feature_id, tag_t body, tag_t* feature) {
  *feature = NULL_TAG;
  const PTHCK* r = record_of<PTHCK>(block, feature_id, PSOL_THICKNESS);
  if (!r) return -1;
  uf_list_p_t faces = nullptr;
  if (int found = face_feature_faces(block, feature_id, body, "Error - faces for offset face feature %d not obtained\n",
                                     &faces))
    return found;
  // The first thickness of the list (a record without one gives nothing).
  int status = -1;
  // Guards the reading of offsets[0]. The expression list is optional, and without it the text is
  // made from the number alone. Without a thickness the status stays -1, and the face list is
  // still deleted below.
  if (r->finfo->nfaces > 0 && r->offsets) {
    const std::string distance = expression_text(r->offset_exprs ? r->offset_exprs[0] : nullptr, r->offsets[0]);
    status = report_uf_error("Failure to offset faces", UF_MODL_create_face_offset(distance.c_str(), faces, feature));
  }
  report_uf_error("Failure to delete to offset face list", UF_MODL_delete_list(&faces));
  return status;
}

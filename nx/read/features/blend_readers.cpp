// NX's blends, face blends and chamfers as fillet and chamfer primitives.
#include "nx/read/features/blend_readers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "geometry/primitives/geometric_utilities.h"
#include "model_ops/transform.h"
#include "nx/read/features/feature_references.h"
#include "nx/read/features/feature_suppression.h"
#include "nx/read/features/primitive_readers.h"
#include "nx/read/services/feature_services.h"
#include "nx/read/services/handed_out.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_read_sweeps.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/os/os_env.h"
#include "runtime/core/progress.h"

namespace {

// Stands in for a null text where strlen or a %s format would otherwise get a null pointer.
const char* text_or_empty(const char* t) { return t ? t : ""; }

// True when the feature may be suppressed while its parents are read. It also implies that feat is
// not null, so code behind it may index feat[pos].
bool rolling(const FEAT_STRUC* feat) { return !face_feature_mode && feat; }

// -99 when the body cannot go on without the feature (it has children),
// else -2: the feature is not processed.
int give_up(const FEAT_STRUC* feat, int pos) {
  // Without a feature table, or in face feature mode, children are not looked at and the answer is
  // -2.
  if (!face_feature_mode && feat && feat[pos].num_childs > 0) return -99;
  return -2;
}

// The feature's references: parent tags and texts handed out by NX.
struct References {
  // Both arrays belong to this object and are released together; copying is deleted so that two
  // objects cannot free the same arrays.
  tag_t* tags = nullptr;
  char** names = nullptr;
  int count = 0;
  References() = default;
  References(const References&) = delete;
  References& operator=(const References&) = delete;
  ~References() { release(); }
  void release() {
    // The string array is freed by its length, so count has to keep its value until after this
    // call.
    if (names) UF_free_string_array(count, names);
    UF_free(tags);
    tags = nullptr;
    names = nullptr;
    count = 0;
  }
  // 0 or the NX status (reported).
  int ask(tag_t feature) {
    // Frees the result of an earlier query first, which lets one object be asked repeatedly
    // without leaking.
    release();
    const int s = UF_MODL_ask_references_of_features(&feature, 1, &tags, &names, &count);
    if (s) {
      report_uf_error("Failure to ask references_of_features", s);
      count = 0;
    }
    return s;
  }
  int cls(int k) const { return parse_feature_parent_string(names ? names[k] : ""); }
};

// The feature's expressions.
struct Expressions {
  tag_t* tags = nullptr;
  int count = 0;
  Expressions() = default;
  Expressions(const Expressions&) = delete;
  Expressions& operator=(const Expressions&) = delete;
  ~Expressions() { UF_free(tags); }
  // After a failed query count is 0, so cross_check finds no expression in range and leaves the
  // parameter's own text in place. The chamfer reader passes false for report, and its failures go
  // unreported.
  void ask(tag_t feature, bool report) {
    if (int s = UF_MODL_ask_exps_of_feature(feature, &count, &tags)) {
      if (report) report_uf_error("Failure to ask expressions of feature", s);
      count = 0;
    }
    if (nx_read_debug()) log_debug("<FEAT> -   num_exps = %d\n", count);
  }
};

// Compares expression k with the number evaluated from the parameter's
// text; the expression's text then replaces the parameter's.  which names
// the expression in the failure reports ("0", "1" or "" for the variable
// radii), what the parameter in the lines.
void cross_check(const Expressions& exps, int k, double evaluated, const char* which, const char* what,
                 Nx_text& text) {
  // Callers pass fixed or running indexes without checking how many expressions the feature has.
  // Index 1 with a single expression ends here, and the parameter keeps the text it came with.
  if (k < 0 || k >= exps.count) return;
  char string_call[64], value_call[64];
  if (*which) {
    std::snprintf(string_call, sizeof string_call, "Failure to ask expression %s string", which);
    std::snprintf(value_call, sizeof value_call, "Failure to ask expression %s value", which);
  } else {
    std::snprintf(string_call, sizeof string_call, "%s", "Failure to ask expression string");
    std::snprintf(value_call, sizeof value_call, "%s", "Failure to ask expression value");
  }
  char* string = nullptr;
  double value = 0;
  if (int s = UF_MODL_ask_exp_tag_string(exps.tags[k], &string)) report_uf_error(string_call, s);
  if (int s = UF_MODL_ask_exp_tag_value(exps.tags[k], &value)) report_uf_error(value_call, s);
  // A difference is only logged; the caller goes on with the evaluated number. With 5.0 evaluated,
  // an expression value of 5.000001 passes and 5.001 is reported as an error.
  if (std::fabs(value - evaluated) > 1e-5)
    log_error("<ERROR> -     exp[%d] (%s) string = %s value = %f != %f \n", k, what, text_or_empty(string), value,
              evaluated);
  else if (nx_read_debug())
    log_debug("<FEAT> -     exp[%d] (%s) string = %s value = %f\n", k, what, text_or_empty(string), evaluated);
  if (string) text.take(string);
}

// How the readers write the roll-forward lines.
enum class Forward_lines { edge, face_blend, chamfer };

// Brings back the feature the roll-back suppressed; the list is deleted.
void roll_forward(FEAT_STRUC* feat, int pos, uf_list_p_t* list, Forward_lines lines) {
  // A null list means there is nothing to undo, so callers can come here without knowing whether
  // the roll-back took place.
  if (!*list) return;
  if (feat[pos].suppressed == 1) {
    if (nx_read_debug()) {
      if (lines == Forward_lines::edge) {
        log_debug("\n");
        log_debug("\n");
        log_debug("<FEAT> -  Unsuppressing previously suppressed features \n");
      } else if (lines == Forward_lines::face_blend) {
        log_debug("<FEAT> : Unsuppressing previously suppressed features \n");
      } else {
        log_debug("<FEAT> - Unsuppressing previously suppressed features \n");
      }
    }
    const int s = UF_MODL_unsuppress_feature(*list);
    if (s) report_uf_error("Failure to unsuppress feature ", s);
    // The flag is cleared only once NX reports success, so a feature that could not be brought
    // back keeps the value 1. The list is deleted in either case.
    if (s == 0) {
      feat[pos].suppressed = 0;
    } else if (lines == Forward_lines::face_blend) {
      log_error("ERROR : Failure unsuppressing feature %d\n", pos);
    } else if (lines == Forward_lines::chamfer) {
      log_debug("<FEAT> - ERROR failure unsuppressing feature %d\n", pos);
    } else {
      log_debug("<FEAT> - ERROR - failure unsuppressing feature %d\n", pos);
    }
  }
  UF_MODL_delete_list(list);
  *list = nullptr;
}

// Puts the primitive into the slot at *next_id (the block grown when
// full) with its header and the feature as its source id; the record's
// gco_id becomes that slot first.  0, or -1 when the slot cannot be made
// (the primitive freed).
int place_primitive(int prim_type, void* primitive, tag_t tag, int layer, int pos, FEAT_STRUC* feat,
                    GCO_block_struct* block, int* next_id) {
  if (!primitive) return -1;
  // Asks for the shortfall plus 16 spare slots: with 100 allocated and next id 105, that is 21.
  // The result is not looked at here because the test below compares the id with n_alloc again.
  if (*next_id >= block->n_alloc) increase_gco_block(block, *next_id - block->n_alloc + 16);
  PRIMSOL* psol = create_psol(2600, prim_type);
  if (psol) psol->primitive = primitive;
  if (!psol || *next_id >= block->n_alloc) {
    // Freed as a slot of its own would be.
    HEntity_definition loose{};
    loose.entity = psol;
    loose.header = create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'g');
    if (psol) free_entity_data(&loose, 0);
    free_entity_header(&loose.header);
    return -1;
  }
  // put_primitive_slot gets next_id by address, so the slot number is noted before the call. The
  // chamfer reader later uses this gco_id to find the primitive of a mirrored chamfer's source.
  if (!face_feature_mode && feat) feat[pos].gco_id = *next_id;
  put_primitive_slot(block, next_id, psol, layer, tag);
  return 0;
}

// The feature information of the edges and faces (and their role codes,
// null for none) the treatment acts on.
FEATURE_INFO* info_of(const std::vector<int>& edges, const std::vector<int>& faces, const int* roles = nullptr) {
  const double zero[3] = {0, 0, 0};
  // One zero per face, so that the role array has the same length as the face array when the
  // caller has no roles. The caller owns the returned record and frees it once the primitive has
  // been built.
  std::vector<int> no_roles(faces.size(), 0);
  return create_feature_info(GCO_PSOL_MODE, 0, static_cast<int>(edges.size()), edges.data(),
                             static_cast<int>(faces.size()), faces.data(), roles ? roles : no_roles.data(), zero,
                             zero, zero);
}

// An edge read through the kernel: its EDGE's gco id, or -1 when it could
// not be read.
int read_edge(tag_t edge, GCO_block_struct* block, int* next_id) {
  // Every failure comes out as -1, including a status of -99. rd_blend_feature has to tell -99
  // apart, so it calls read_ref_edge_ps directly for its parents. A result other than -1 is
  // greater than 0, which is why callers may test for either sign.
  int id = 0;
  if (edge == NULL_TAG) return -1;
  if (read_ref_edge_ps(edge, block, next_id, &id) != 0 || id <= 0) return -1;
  return id;
}

void no_edge_lines() {
  log_debug("\n");
  log_debug("<FEAT> - Error - unable to get any edge details for blend\n");
  log_debug("\n");
  log_debug("<FEAT> - Error - blend will NOT be processed\n\n");
}

// The feature's edges and faces as NX lists them now, logged; the lists
// are deleted.
void log_feature_edges_and_faces(tag_t tag) {
  // The counts stay 0 when NX gives no list. rd_blend_feature calls this after the roll-forward,
  // so the numbers describe the restored feature and not the suppressed one.
  uf_list_p_t edges = nullptr, faces = nullptr;
  int n_edges = 0, n_faces = 0;
  if (UF_MODL_ask_feat_edges(tag, &edges) == 0) UF_MODL_ask_list_count(edges, &n_edges);
  if (UF_MODL_ask_feat_faces(tag, &faces) == 0) UF_MODL_ask_list_count(faces, &n_faces);
  if (nx_read_debug()) {
    log_debug("<FEAT> -   No of Edges in Feature = %d tags:\n", n_edges);
    log_debug("<FEAT> - \n");
    log_debug("<FEAT> -   No of Faces in Feature = %d tags:\n", n_faces);
  }
  if (edges) UF_MODL_delete_list(&edges);
  if (faces) UF_MODL_delete_list(&faces);
}

// Writes the number with 16 significant digits, 2.5 giving "2.5", into memory from
// UF_allocate_memory, the same allocator used for the other texts that an Nx_text holds here. The
// longest such text has 23 characters or so and fits the buffer. Returns null when the allocation
// fails.
char* value_text(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.16g", value);
  int error = 0;
  char* out = static_cast<char*>(UF_allocate_memory(std::strlen(buffer) + 1, &error));
  if (out) std::memcpy(out, buffer, std::strlen(buffer) + 1);
  return out;
}

// A fillet edge in the making.
struct Edge_draft {
  // 0 while undecided, 4 with a cliff edge, 2 with radius points of its own, which takes
  // precedence over 4. Edges still at 0 after the loop get 1 or 2, depending on whether any edge
  // read has points.
  int kind = 0;
  int edge_id = -1;
  int cliff_id = -1;
  double first = 0, second = 0;
  Nx_text first_text, second_text;
  struct Point {
    double radius = 0;
    Nx_text text;
    double parameter = 0;
  };
  // Holds at least one point once the draft is finished: an edge without points of its own gets
  // one with the blend's default radius.
  std::vector<Point> points;
};

// The face at face_id copied with its surface, edges and vertices to the
// next gco ids and mirrored: the copy's gco id, or -1 when nothing was
// copied.
int copy_mirrored_face(GCO_block_struct* block, int face_id, const double transform[12], int* next_id) {
  // The inclusive range of ids that make up the face and what it depends on. The copies are
  // appended at *next_id in the same ascending order, and the face itself is expected to come
  // last.
  int low = 0, high = 0;
  get_entity_id_range(block, face_id, &low, &high);
  if (nx_read_debug()) log_debug("<FEAT> - Chamfer parent face %d - gco range (%d - %d)\n", face_id, low, high);
  Gco_transform t;
  // The twelve numbers are four rows of three, so transform[7] goes to t[2][1] and transform[9] to
  // [11] fill the last row.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) t[r][c] = transform[3 * r + c];
  const int first_copy = *next_id;
  int last_copy = -1;
  for (int id = low; id <= high; ++id) {
    // Growing may move gco_data, so the reference to the target slot is taken after this step and
    // anew in each pass.
    if (*next_id >= block->n_alloc && increase_gco_block(block, *next_id - block->n_alloc + 16) != 0) break;
    HEntity_definition& to = block->gco_data[*next_id];
    if (!block->gco_data[id].header || copy_gco_data_entity(block->gco_data, id, block->gco_data, *next_id) != 0) {
      log_debug("<FEAT> - Error copying ent (gco id %d) for mirrored chamfer\n", id);
      // Whatever a failed copy left in the target slot is freed and the slot reset. *next_id has
      // not moved yet, so the next entity goes into the same slot.
      free_entity_data(block->gco_data, *next_id);
      free_entity_header(&to.header);
      free_attributes(&to.attributes);
      free_relations(&to.relations);
      to = HEntity_definition{};
      continue;
    }
    // The copy gives up the source id it inherited, so that it is not taken for the entity it was
    // copied from.
    to.he_id = 0;
    ++*next_id;
    // The entity count is raised before the transform, which is handed the block and the new id.
    if (block->num_ents < *next_id) block->num_ents = *next_id;
    transform_entity_scaled(block, *next_id - 1, t);
    last_copy = *next_id - 1;
  }
  // The result is the id of the last copy, so it has to be a face. This also covers an empty range
  // and a copy that failed from the start.
  if (last_copy < 0 || !block->gco_data[last_copy].header ||
      block->gco_data[last_copy].header->entity_type != GCO_FACE)
    return -1;
  // The copies refer to one another: every id within the copied range
  // moves with it.  An edge's use by a face outside the range (the
  // source face's neighbour, which was not copied) is dropped: the
  // neighbour does not use the copy.
  const int offset = first_copy - low;
  // With low 40, high 47 and the first copy at 120 the offset is 80: id 45 becomes 125, and id 50,
  // outside the range, becomes -1.
  auto moved = [&](int id) { return id >= low && id <= high ? id + offset : -1; };
  FACE* face = static_cast<FACE*>(block->gco_data[last_copy].entity);
  if (face->surfid > 0) face->surfid = moved(face->surfid);
  int uses = 0;
  // edgeptr is one flat array over all loops of the face, so its length is the sum of the edge
  // counts per loop.
  for (int d = 0; d < face->ndom; ++d) uses += face->nedges[d];
  for (int u = 0; u < uses; ++u) {
    int& use = face->edgeptr[u];
    if (use > 0) {
      // A use is a signed edge id and 0 marks one without an edge in the range. The sign is kept:
      // with an offset of 80, 45 becomes 125 and -45 becomes -125.
      use = moved(use) > 0 ? moved(use) : 0;
      if (use <= 0) continue;
      HEntity_definition& slot = block->gco_data[use];
      if (!slot.header || slot.header->entity_type != GCO_EDGE || !slot.entity) continue;
      EDGE* e = static_cast<EDGE*>(slot.entity);
      if (e->curvid > 0) e->curvid = moved(e->curvid) > 0 ? moved(e->curvid) : 0;
      int kept = 0;
      // The faces that remain are packed to the front. Writing in place works because kept never
      // runs ahead of k. With range 40 to 47 and offset 80, faces {30, 47} become {127, -1} and
      // nface becomes 1.
      for (int k = 0; k < e->nface && k < 2; ++k)
        if (e->faceid[k] >= 0 && moved(e->faceid[k]) >= 0) e->faceid[kept++] = moved(e->faceid[k]);
      for (int k = kept; k < 2; ++k) e->faceid[k] = -1;
      e->nface = kept;
      for (int& v : e->vertid)
        if (v >= 0) v = moved(v);
    } else if (use < 0) {
      use = moved(-use) > 0 ? -moved(-use) : 0;
    }
  }
  return last_copy;
}

}  // namespace

// Builds one variable fillet from the blend's edges: NX data first, then roll-back, reading of
// edges and radii, roll-forward, and finally the records. Returns 0 when each edge was read, -1
// when an edge was dropped even though the primitive was made, -1 too when it could not be placed,
// the give_up code when nothing can be built, or the NX status when the references cannot be
// asked.
int rd_edge_blend_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                          int* next_id) {
  (void)count;
  UF_MODL_edge_blend_info_t data{};
  if (int s = UF_MODL_ask_edge_blend(tag, &data)) {
    report_uf_error("Error calling UF_MODL_ask_edge_blend", s);
    log_debug("<FEAT> - Error obtaining BLEND parameters for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos);
  }
  // Declared only after the query has succeeded; from here on each return frees the NX data, the
  // early ones included.
  struct Release {
    UF_MODL_edge_blend_info_t* d;
    ~Release() { UF_MODL_free_edge_blend(d); }
  } release{&data};
  uf_list_p_t list = nullptr;
  // A blend replaces the edges it rounds, so they can be read only while the feature is
  // suppressed. Edge and cliff edge reads therefore have to stay between this line and the
  // roll-forward.
  if (rolling(feat)) suppress_current_feature(feat, pos, &list);
  const double default_radius = eval_feature_expression(data.radius);
  Expressions exps;
  exps.ask(tag, true);
  Nx_text default_text;
  {
    // data.radius is freed with data, so the default text gets a copy of its own that cross_check
    // may replace with the expression's text.
    int error = 0;
    const std::size_t n = std::strlen(text_or_empty(data.radius)) + 1;
    default_text.text = static_cast<char*>(UF_allocate_memory(n, &error));
    if (default_text.text) std::memcpy(default_text.text, text_or_empty(data.radius), n);
  }
  cross_check(exps, 0, default_radius, "0", "default radius", default_text);

  References refs;
  if (int s = refs.ask(tag)) return s;  // left rolled back for the driver's restore
  std::vector<tag_t> parent_edges;
  for (int k = 0; k < refs.count; ++k) {
    const int c = refs.cls(k);
    // These parents are the second source for an edge whose tag in the blend data cannot be read.
    // They are matched by position, not by tag.
    if (c == 3 || c == 18) parent_edges.push_back(refs.tags[k]);
  }
  if (nx_read_debug()) {
    log_debug("<FEAT> - num_blend_edges = %d\n", data.number_of_edges);
    log_debug("<FEAT> - num_ref_parents = %d\n", refs.count);
  }
  if (static_cast<int>(parent_edges.size()) != data.number_of_edges)
    log_debug("<FEAT> - WARNING - mismatch on blend edges = %d : %d\n", data.number_of_edges,
              static_cast<int>(parent_edges.size()));

  std::vector<Edge_draft> drafts;
  std::vector<int> edge_ids;
  // Expression 0 has been used for the default radius, so the variable radii start at 1.
  int dropped = 0, total_points = 0, next_exp = 1;
  for (int j = 0; j < data.number_of_edges; ++j) {
    UF_MODL_blend_edge_data_t& element = data.edges[j];
    Edge_draft d;
    if (face_feature_mode) {
      if (nx_read_debug()) log_debug("<FEAT> - %d : ignoring edge %d from blend_data\n", j, static_cast<int>(element.edge));
      // In this mode the draft is kept without an edge, so the primitive still gets its radii; an
      // unreadable edge in the other mode drops its draft.
      d.edge_id = -1;
    } else {
      if (nx_read_debug()) log_debug("<FEAT> - %d : accessing edge %d from blend_data\n", j, static_cast<int>(element.edge));
      d.edge_id = read_edge(element.edge, block, next_id);
      // The bound matters because the two lists may differ in length, which has only been logged
      // above. With 4 blend edges and 3 parents, edge 3 has no substitute and is dropped.
      if (d.edge_id < 0 && j < static_cast<int>(parent_edges.size())) {
        element.edge = parent_edges[static_cast<std::size_t>(j)];
        if (nx_read_debug()) log_debug("<FEAT> - %d : accessing edge %d from parent_refs\n", j, static_cast<int>(element.edge));
        d.edge_id = read_edge(element.edge, block, next_id);
      }
      if (d.edge_id < 0) {
        ++dropped;
        continue;
      }
    }
    edge_ids.push_back(d.edge_id);
    if (!face_feature_mode && element.cliff_edge != NULL_TAG) {
      if (nx_read_debug())
        log_debug("<FEAT> - %d : accessing cliff edge %d from blend_data\n", j, static_cast<int>(element.cliff_edge));
      int cliff = 0;
      read_ref_edge_ps(element.cliff_edge, block, next_id, &cliff);
      // The status is not needed, because cliff stays 0 when no edge was read and the draft then
      // goes on without a cliff edge.
      d.cliff_id = cliff > 0 ? cliff : -1;
    }
    if (d.cliff_id >= 0) d.kind = 4;
    if (data.setbacks) {
      d.first = eval_feature_expression(element.first_setback);
      d.second = eval_feature_expression(element.second_setback);
    }
    // Made from the number and not copied from NX, so an edge without setbacks carries the text
    // "0" to match its value.
    d.first_text.text = value_text(d.first);
    d.second_text.text = value_text(d.second);
    total_points += element.number_of_points;
    // An edge of constant radius still needs a point to carry that radius. It gets a single one at
    // parameter 0, with its own copy of the default text, since each point frees its text by
    // itself.
    if (element.number_of_points == 0) {
      Edge_draft::Point p;
      p.radius = default_radius;
      p.parameter = 0;
      int error = 0;
      const std::size_t n = std::strlen(text_or_empty(default_text.text)) + 1;
      p.text.text = static_cast<char*>(UF_allocate_memory(n, &error));
      if (p.text.text) std::memcpy(p.text.text, text_or_empty(default_text.text), n);
      d.points.push_back(std::move(p));
    }
    for (int q = 0; q < element.number_of_points; ++q) {
      d.kind = 2;
      Edge_draft::Point p;
      p.radius = eval_feature_expression(element.points[q].radius);
      p.parameter = element.points[q].parameter;
      // The point's own text unless an expression is left for it.
      p.text.take(element.points[q].radius);
      // The string now belongs to the point. Clearing the pointer keeps UF_MODL_free_edge_blend
      // from freeing it a second time.
      element.points[q].radius = nullptr;
      // The index runs on across edges: if the first edge has 2 points and the second 1, they are
      // compared with expressions 1, 2 and 3.
      cross_check(exps, next_exp++, p.radius, "", "variable radius", p.text);
      d.points.push_back(std::move(p));
    }
    if (nx_read_debug())
      for (std::size_t q = 0; q < d.points.size(); ++q)
        log_debug("<FEAT> : Var Blend : Edge %d : Point %d : Radius %s Value %f : Parameter %f\n",
                  static_cast<int>(drafts.size()), static_cast<int>(q), text_or_empty(d.points[q].text.text),
                  d.points[q].radius, d.points[q].parameter);
    // The move empties d, so the log lines that read its points come before it. Until then
    // drafts.size() is the index this draft will have.
    drafts.push_back(std::move(d));
  }
  // Needs the total over the edges and so cannot be done in the loop above. If one edge has 3
  // points and another none, the second becomes kind 2 as well; without any points in the blend it
  // becomes 1.
  for (Edge_draft& d : drafts)
    if (d.kind == 0) d.kind = total_points == 0 ? 1 : 2;
  // The last edge has been read, so the feature comes back before the test for an empty result can
  // return.
  if (rolling(feat)) roll_forward(feat, pos, &list, Forward_lines::edge);
  if (drafts.empty()) {
    no_edge_lines();
    return give_up(feat, pos);
  }
  if (nx_read_debug()) log_debug("<FEAT> -    creating fillet prim at gco id %d\n", *next_id);
  std::vector<FILLET_EDGE*> edges;
  for (const Edge_draft& d : drafts) {
    std::vector<FILLET_POINT*> points;
    // The texts are passed as plain pointers into the drafts, which therefore have to outlive
    // these calls.
    for (const Edge_draft::Point& p : d.points)
      points.push_back(create_fillet_point(GCO_PSOL_MODE, p.radius, p.text.text, p.parameter, 0, 0.0));
    edges.push_back(create_fillet_edge(GCO_PSOL_MODE, d.kind, d.edge_id, d.cliff_id, d.first, d.first_text.text,
                                       d.second, d.second_text.text, static_cast<int>(points.size()),
                                       points.data()));
    // The points are released as soon as their edge has been built, and likewise the edges and the
    // feature information after the PVFLL below. Later code must not use them.
    for (FILLET_POINT*& p : points) free_fillet_point(&p);
  }
  FEATURE_INFO* info = info_of(edge_ids, {});
  PVFLL* record = create_pvfll(GCO_PSOL_MODE, info, data.variable ? 1 : 0, data.setbacks ? 1 : 0,
                               data.smooth_overflow ? 1 : 0, data.cliff_overflow ? 1 : 0,
                               data.notch_overflow ? 1 : 0, data.tolerance, static_cast<int>(edges.size()),
                               edges.data());
  free_feature_info(&info);
  for (FILLET_EDGE*& e : edges) free_fillet_edge(&e);
  if (place_primitive(PSOL_VARIABLE_FILLET, record, tag, layer, pos, feat, block, next_id) != 0) return -1;
  // The primitive is in place by now. rd_blend_by_kind recognises this case by looking for it, and
  // does not take -1 as a sign that nothing was made.
  return dropped > 0 ? -1 : 0;
}

// Builds a fillet with one radius for its whole edge list. Edges are collected only when the
// feature can be rolled back; otherwise the primitive is made with an empty edge list and that is
// not an error.
int rd_blend_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                     int* next_id) {
  (void)count;
  Nx_text radius_text;
  if (int s = UF_MODL_ask_blend_parms(tag, 1, &radius_text.text)) {
    report_uf_error("Error calling UF_MODL_ask_blend_parms", s);
    log_debug("<FEAT> - Error obtaining BLEND parameters for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos);
  }
  const double radius = eval_feature_expression(radius_text.text);
  if (nx_read_debug()) log_debug("<FEAT> -   Blend Radius = %s Value %f\n", text_or_empty(radius_text.text), radius);
  Expressions exps;
  exps.ask(tag, true);
  cross_check(exps, 0, radius, "0", "radius", radius_text);

  std::vector<int> edge_ids;
  if (rolling(feat)) {
    uf_list_p_t list = nullptr;
    suppress_current_feature(feat, pos, &list);
    References refs;
    // The status is ignored on purpose of the flow below: a failure leaves no parents, the edge
    // list stays empty, and the function gives up after the roll-forward.
    refs.ask(tag);
    if (nx_read_debug()) log_debug("<FEAT> - num_ref_parents = %d\n", refs.count);
    bool container = false;
    // The first parent answering -99 ends the loop. Edges gathered before it stay in the list, and
    // those of the blend data are appended to them.
    for (int k = 0; k < refs.count && !container; ++k) {
      const int c = refs.cls(k);
      if (c != 3 && c != 18) continue;
      int id = 0;
      const int r = read_ref_edge_ps(refs.tags[k], block, next_id, &id);
      if (r == 0 && id > 0) edge_ids.push_back(id);
      else if (r == -99) container = true;
    }
    if (container) {
      // A smart container: the blend's own edges stand for it.
      UF_MODL_edge_blend_info_t data{};
      // Still inside the roll-back, as the edges listed here have to be read from the body before
      // the blend.
      if (int s = UF_MODL_ask_edge_blend(tag, &data)) {
        report_uf_error("Error calling UF_MODL_ask_edge_blend", s);
      } else {
        if (nx_read_debug()) log_debug("<FEAT> - there are %d blend edges\n", data.number_of_edges);
        for (int j = 0; j < data.number_of_edges; ++j) {
          const int id = read_edge(data.edges[j].edge, block, next_id);
          if (id > 0) edge_ids.push_back(id);
        }
        // Called only on the branch where the query succeeded and data was filled in.
        UF_MODL_free_edge_blend(&data);
      }
      if (nx_read_debug())
        for (int k = 0; k < refs.count; ++k) {
          int n_rules = 0, n_edges = 0;
          int* types = nullptr;
          UF_SC_input_data_t* rules = nullptr;
          tag_t* edges = nullptr;
          if (int s = UF_MODL_ask_smart_wireframe_container(refs.tags[k], &n_rules, &types, &rules, &n_edges,
                                                            &edges)) {
            report_uf_error("Error calling UF_MODL_ask_smart_wireframe_container", s);
            continue;
          }
          log_debug("<FEAT> - %d rules returned from container\n", n_rules);
          log_debug("<FEAT> - %d edges returned from container\n", n_edges);
          for (int e = 0; e < n_edges; ++e) log_debug("<FEAT> - edge %d, tag %d\n", e + 1, static_cast<int>(edges[e]));
          UF_free(types);
          UF_free(rules);
          UF_free(edges);
        }
    }
    if (nx_read_debug()) log_debug("<FEAT> -   No of parent Edges stored = %d\n", static_cast<int>(edge_ids.size()));
    // Comes before the test for an empty edge list, so the feature is no longer held back by this
    // reader's list when it gives up.
    roll_forward(feat, pos, &list, Forward_lines::edge);
    log_feature_edges_and_faces(tag);
    if (edge_ids.empty()) {
      no_edge_lines();
      return give_up(feat, pos);
    }
  }
  if (nx_read_debug()) log_debug("<FEAT> -    creating fillet prim at gco id %d\n", *next_id);
  FEATURE_INFO* info = info_of(edge_ids, {});
  PFILL* record = create_pfill(GCO_PSOL_MODE, info, radius, radius_text.text);
  free_feature_info(&info);
  return place_primitive(PSOL_FILLET, record, tag, layer, pos, feat, block, next_id) == 0 ? 0 : -1;
}

// Builds a fillet with one radius from faces instead of edges. The faces come from the feature's
// references, each with a role code that tells the primitive how the face was found. Without
// roll-back the face list stays empty and is accepted.
int rd_face_blend_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                          int* next_id, int capacity) {
  (void)count;
  UF_MODL_face_blend_data_t data{};
  if (int s = UF_MODL_ask_blend_face_data(tag, &data)) {
    report_uf_error("Error calling UF_MODL_ask_blend_face_data", s);
    log_error("ERROR : obtaining FACE_BLEND parameters for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos);
  }
  // The face arrays of the blend data are not used, so they are freed at once. The radius string
  // is kept and passes to radius_text, which releases it.
  UF_free(data.first_faces);
  UF_free(data.second_faces);
  Nx_text radius_text;
  radius_text.text = data.radius;
  const double radius = eval_feature_expression(radius_text.text);
  if (nx_read_debug()) log_debug("<FEAT> : Face Blend Radius = %s Value %f \n", text_or_empty(radius_text.text), radius);
  Expressions exps;
  exps.ask(tag, true);
  // For a face blend the radius is compared with expression 1, unlike the edge blends, which use
  // expression 0.
  cross_check(exps, 1, radius, "1", "radius", radius_text);

  std::vector<int> face_ids, roles;
  if (rolling(feat)) {
    uf_list_p_t list = nullptr;
    suppress_current_feature(feat, pos, &list);
    References refs;
    refs.ask(tag);
    if (nx_read_debug()) log_debug("<FEAT> : No. of parents = %d\n", refs.count);
    // Smart face containers give way to their faces.
    std::vector<tag_t> container_tags;
    std::vector<std::string> container_names;
    int n_container = 0;
    bool container = false;
    // Each parent is tried without stopping at the first container, so the faces of several
    // containers add up in the two vectors.
    for (int k = 0; k < refs.count; ++k)
      if (add_container_faces(refs.tags[k], &n_container, container_tags, container_names) == -99) container = true;
    std::vector<tag_t> tags(refs.tags, refs.tags + refs.count);
    std::vector<std::string> names;
    for (int k = 0; k < refs.count; ++k) names.push_back(text_or_empty(refs.names[k]));
    if (container) {
      // One container is enough to replace the whole parent list. The faces share one name so that
      // they pass through the same class test as ordinary parents.
      tags = container_tags;
      names.assign(tags.size(), "Face_ref");
      if (nx_read_debug()) {
        log_debug("<FEAT> : No. of parents (after container processing) = %d\n", static_cast<int>(tags.size()));
        for (std::size_t k = 0; k < tags.size(); ++k)
          log_debug("<FEAT> : parent %d, Tag %d, type '%s'\n", static_cast<int>(k), static_cast<int>(tags[k]),
                    names[k].c_str());
      }
    }
    std::vector<char*> name_ptrs;
    // These pointers lead into the strings of names, which must not be resized or reassigned until
    // the reading loop is over.
    for (std::string& n : names) name_ptrs.push_back(n.data());
    int n_faces = 0, which = 0;
    for (std::size_t k = 0; k < tags.size(); ++k) {
      if (parse_feature_parent_string(names[k].c_str()) != 14) continue;
      // Counts the parents of class 14 from 1 and not the positions in the list: with classes 14,
      // 3, 14 the third parent is asked for as number 2.
      ++which;
      int id = 0, found = 0;
      read_ref_face_ps(block, next_id, capacity, static_cast<int>(tags.size()), name_ptrs.data(), tags.data(), 14,
                       which, &n_faces, &id, &found);
      if (found && id > 0) {
        face_ids.push_back(id);
        // Pushed together with the face id, so both vectors keep the same length and order that
        // info_of relies on.
        roles.push_back(found);
      }
    }
    if (nx_read_debug()) log_debug("<FEAT> : No. of parent faces = %d\n", static_cast<int>(face_ids.size()));
    roll_forward(feat, pos, &list, Forward_lines::face_blend);
  }
  if (face_ids.empty() && rolling(feat)) {
    log_error("ERROR : Unable to get any face details for face blend\n");
    log_error("ERROR : Blend will NOT be processed\n");
    return give_up(feat, pos);
  }
  if (nx_read_debug()) log_debug("<FEAT> : Creating fillet prim at gco id %d\n", *next_id);
  FEATURE_INFO* info = info_of({}, face_ids, roles.data());
  PFILL* record = create_pfill(GCO_PSOL_MODE, info, radius, radius_text.text);
  free_feature_info(&info);
  return place_primitive(PSOL_FILLET, record, tag, layer, pos, feat, block, next_id) == 0 ? 0 : -1;
}

// Collects the chamfer's edges from the rolled-back body and its faces from the restored one, then
// builds the primitive from both. Missing edges make it give up after a roll-back; missing faces
// do not, though a mirrored chamfer first tries to borrow one from its source.
int rd_chamfer_feature(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                       int* next_id, int capacity) {
  int subtype = 0;
  Nx_text t1, t2, t3;
  if (UF_MODL_ask_chamfer_parms(tag, 1, &subtype, &t1.text, &t2.text, &t3.text) != 0) {
    log_debug("<FEAT> - Error obtaining CHAMFER parameters for entity %d\n", static_cast<int>(tag));
    return give_up(feat, pos);
  }
  if (nx_read_debug() && subtype != 0) {
    log_debug("<FEAT> -   Chamfer Sub_type = %d\n", subtype);
    log_debug("<FEAT> -   Chamfer Offset1 = %s\n", text_or_empty(t1.text));
    log_debug("<FEAT> -   Chamfer Offset2 = %s\n", text_or_empty(t2.text));
    log_debug("<FEAT> -   Chamfer Theta = %s\n", text_or_empty(t3.text));
  }
  const double off1 = eval_feature_expression(t1.text);
  const double off2 = eval_feature_expression(t2.text);
  const double angle = eval_feature_expression(t3.text);
  Expressions exps;
  exps.ask(tag, false);
  cross_check(exps, 0, off1, "0", "offset 1", t1);
  // Which parameter expression 1 stands for depends on the subtype. Subtype 3 with offset 2 and
  // angle 30 compares expression 0 with 2 and expression 1 with 30; for subtypes other than 2 and
  // 3 just the first offset is compared.
  if (subtype == 2) cross_check(exps, 1, off2, "1", "offset 2", t2);
  if (subtype == 3) cross_check(exps, 1, angle, "1", "offset angle", t3);
  if (nx_read_debug()) log_debug("<FEAT> -   off1 = %f, off2 = %f, off_angle = %f\n", off1, off2, angle);

  std::vector<int> edge_ids, face_ids;
  if (rolling(feat)) {
    uf_list_p_t list = nullptr;
    suppress_current_feature(feat, pos, &list);
    References refs;
    refs.ask(tag);
    if (nx_read_debug()) log_debug("<FEAT> -   num_ref_parents = %d\n", refs.count);
    for (int k = 0; k < refs.count; ++k) {
      const int c = refs.cls(k);
      // The direct edge class is 4 here, where the blend readers accept 3; class 18 is taken by
      // both.
      if (c != 4 && c != 18) continue;
      const int id = read_edge(refs.tags[k], block, next_id);
      if (id > 0) edge_ids.push_back(id);
    }
    roll_forward(feat, pos, &list, Forward_lines::chamfer);
  }
  {
    uf_list_p_t edges = nullptr;
    int n = 0;
    if (UF_MODL_ask_feat_edges(tag, &edges) == 0) UF_MODL_ask_list_count(edges, &n);
    if (nx_read_debug()) {
      log_debug("<FEAT> -   No of Edges in Feature = %d tags:", n);
      for (int k = 0; k < n; ++k) {
        tag_t e = NULL_TAG;
        UF_MODL_ask_list_item(edges, k, &e);
        log_continue(" %d", static_cast<int>(e));
      }
      log_continue("\n");
    }
    if (edges) UF_MODL_delete_list(&edges);
  }
  {
    uf_list_p_t faces = nullptr;
    int n = 0;
    if (UF_MODL_ask_feat_faces(tag, &faces) == 0) UF_MODL_ask_list_count(faces, &n);
    if (nx_read_debug()) log_debug("<FEAT> -   No of Faces in Feature = %d tags:\n", n);
    for (int k = 0; k < n; ++k) {
      tag_t f = NULL_TAG;
      UF_MODL_ask_list_item(faces, k, &f);
      if (nx_read_debug()) log_debug("<FEAT> - Face tag %d\n", static_cast<int>(f));
      int id = 0;
      // The chamfer's faces exist only while the feature is active, so they are read after the
      // roll-forward. A face that cannot be read is left out.
      if (read_feature_face_ps(&f, block, next_id, capacity, &id, -1) == 0 && id > 0) face_ids.push_back(id);
    }
    if (nx_read_debug()) log_debug("\n");
    if (faces) UF_MODL_delete_list(&faces);
  }
  // A mirrored copy whose faces are gone takes its source's face, mirrored.
  if (face_ids.empty() && rolling(feat)) {
    tag_t source = NULL_TAG;
    const tag_t set = find_mirror_set_of_child(tag, &source);
    if (set != NULL_TAG) {
      double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
      int plane_id = -1;
      ask_mirror_transform(set, source, transform, &plane_id, block, *next_id);
      // A plane id still at -1 means that no mirror plane was obtained, and the search for the
      // source is skipped.
      const int k = plane_id != -1 ? find_feat_by_tag(source, feat, count) : -1;
      // The source's gco_id was set by place_primitive, so this works only if the source was read
      // earlier. Id 0 and ids beyond the block's entities are rejected next.
      const int prim = k >= 0 ? feat[k].gco_id : -1;
      const HEntity_definition* slot = prim > 0 && prim < block->num_ents ? &block->gco_data[prim] : nullptr;
      const PRIMSOL* psol = slot && slot->header && slot->header->entity_type == GCO_PRIMSOL
                                ? static_cast<const PRIMSOL*>(slot->entity)
                                : nullptr;
      // The record is an untyped pointer, so the cast to PCHMF is made only after the slot has
      // proved to be a primitive of chamfer type.
      const FEATURE_INFO* source_info =
          psol && psol->prim_type == PSOL_CHAMFER && psol->primitive
              ? static_cast<const PCHMF*>(psol->primitive)->finfo
              : nullptr;
      // Only a source with exactly one face is used, as a single face is copied.
      if (source_info && source_info->nfaces == 1 && source_info->face_ids) {
        const int copy = copy_mirrored_face(block, source_info->face_ids[0], transform, next_id);
        if (copy > 0) face_ids.assign(1, copy);
      }
    }
  }
  if (edge_ids.empty() && rolling(feat)) {
    log_debug("\n");
    log_debug("<FEAT> - Error - unable to get edge details for chamfer\n");
    return give_up(feat, pos);
  }
  if (nx_read_debug()) log_debug("<FEAT> -    creating chamfer prim at gco id %d\n", *next_id);
  FEATURE_INFO* info = info_of(edge_ids, face_ids);
  PCHMF* record = create_pchmf(GCO_PSOL_MODE, info, subtype, off1, t1.text, off2, t2.text, angle, t3.text);
  free_feature_info(&info);
  return place_primitive(PSOL_CHAMFER, record, tag, layer, pos, feat, block, next_id) == 0 ? 0 : -1;
}

// Chooses between the two edge blend readers. Without the environment variable the constant radius
// reader runs alone; with it the variable one runs first and the other is the fallback.
int rd_blend_by_kind(tag_t tag, int layer, int pos, FEAT_STRUC* feat, int count, GCO_block_struct* block,
                     int* next_id) {
  if (!os_getenv("VX_UG_VAR_BLEND")) return rd_blend_feature(tag, layer, pos, feat, count, block, next_id);
  const int before = *next_id;
  const int result = rd_edge_blend_feature(tag, layer, pos, feat, count, block, next_id);
  // The blend reader only when the edge blend made no primitive: a blend
  // made without one of its edges is not made twice.
  bool made = false;
  // Edges read on the way take slots too, so each new slot is checked for both type and tag. If
  // next id went from 200 to 206, slots 200 to 205 are searched.
  for (int id = before; id < *next_id && !made; ++id)
    made = block->gco_data[id].header && block->gco_data[id].header->entity_type == GCO_PRIMSOL &&
           block->gco_data[id].he_id == static_cast<int>(tag);
  if (result == 0 || made) return result;
  return rd_blend_feature(tag, layer, pos, feat, count, block, next_id);
}

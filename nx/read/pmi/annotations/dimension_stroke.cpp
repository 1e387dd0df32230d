#include "nx/read/pmi/annotations/dimension_stroke.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "math/conic_axes.h"
#include "math/rotation_angles.h"
#include "math/vectors.h"
#include "nx/read/pmi/annotations/aligned_origin.h"
#include "nx/read/pmi/annotations/dimension_semantic.h"
#include "nx/read/pmi/annotations/reorient.h"
#include "nx/read/pmi/graphics/arrows.h"
#include "nx/read/pmi/graphics/dimension_brackets.h"
#include "nx/read/pmi/records/associativity.h"
#include "nx/read/pmi/records/dim2_styles.h"
#include "nx/read/pmi/records/pmi_exceptions.h"
#include "nx/read/pmi/records/view_orients.h"
#include "nx/read/pmi/text/text_codes.h"
#include "nx/read/pmi/text/text_graphics.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/entity_properties.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/text_capture.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_drafting_render.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "pmi/prep/gdt_records.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_views.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int unicode_attr_code = 201002023;

bool debugging() { return nx_read_state.vxl_debug != 0; }
bool diags() { return run_settings.nx_reader.rddim_diags != 0; }

// "(" in front of a line that lacks it, or ")" behind; the line has five
// bytes to spare.
void bracket_line(char* line, bool front) {
  const std::size_t n = std::strlen(line);
  if (front) {
    if (std::strchr(line, '(')) return;
    std::memmove(line + 1, line, n + 1);
    line[0] = '(';
  } else {
    if (std::strchr(line, ')')) return;
    line[n] = ')';
    line[n + 1] = '\0';
  }
}

// The key of a text item: DIM for values, FCF or TXT for appended texts,
// DIM for any other first text, else none.
const char* key_of(const UF_DRF_draft_aid_text_info_t& item, bool first) {
  switch (item.text_type) {
    case 1:
    case 2: return "DIM";
    case 6:
    case 7: {
      const char* line = item.num_lines > 0 && item.text && item.text[0] ? item.text[0] : "";
      return std::strstr(line, "<&90>") ? "FCF" : "TXT";
    }
    default: return first ? "DIM" : nullptr;
  }
}

bool passes(double start, double end, double angle) {
  const double two_pi = 8 * std::atan(1.0);
  double s = std::fmod(start, two_pi), e = std::fmod(end, two_pi), a = std::fmod(angle, two_pi);
  if (s < 0) s += two_pi;
  if (e < 0) e += two_pi;
  if (a < 0) a += two_pi;
  return s <= e ? a >= s && a <= e : a >= s || a <= e;
}

double captured_width(const pen_data* d) {
  double low = 1e6, high = -1e6;
  for (int k = 0; k < d->line.num; ++k) {
    low = std::fmin(low, d->line.loc[k][0]);
    high = std::fmax(high, d->line.loc[k][0]);
  }
  for (int k = 0; k < d->arc.num; ++k) {
    const double cx = d->arc.centre[k][0], r = d->arc.radius[k];
    for (const double angle : {d->arc.start[k], d->arc.end[k]}) {
      low = std::fmin(low, cx + r * std::cos(angle));
      high = std::fmax(high, cx + r * std::cos(angle));
    }
    if (passes(d->arc.start[k], d->arc.end[k], 0)) high = std::fmax(high, cx + r);
    if (passes(d->arc.start[k], d->arc.end[k], 4 * std::atan(1.0))) low = std::fmin(low, cx - r);
  }
  return high - low;
}

void log_rows(const double m[9]) {
  for (int r = 0; r < 3; ++r) log_debug("%f %f %f \n", m[3 * r], m[3 * r + 1], m[3 * r + 2]);
}

void log_extents(const char* heading, const double b[8]) {
  log_debug("%s", heading);
  log_debug(" (%f %f)                         (%f %f)\n", b[4], b[5], b[6], b[7]);
  log_debug("     +-------------------------+\n");
  log_debug("     |                         |\n");
  log_debug("     +-------------------------+\n");
  log_debug(" (%f %f)                         (%f %f)\n\n", b[0], b[1], b[2], b[3]);
}

void transpose3(const double m[9], double t[9]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[3 * c + r] = m[3 * r + c];
}

// The first view among the dimension's whose orientation differs (-1
// none), each such view logged.
int first_differing_view(const PMI_view_struct* views, int count) {
  int chosen = -1, differing = 0;
  for (int k = 0; k < count; ++k) {
    if (views[k].state != 0) continue;
    ++differing;
    log_info("INFO : annotation orient differs in view (%d of %d) tag %d '%s' \n", k + 1, count,
             static_cast<int>(views[k].view_tag), views[k].view_name);
    if (chosen < 0) chosen = k;
  }
  if (differing >= 2) {
    log_info("INFO : PMI orient does not match view orient\n");
    log_info("        but PMI is displayed in %d views [NOT YET FULLY SUPPORTED]\n", differing);
    log_info("  -- The PMI will be reoriented to that of the FIRST view only\n");
  }
  return chosen;
}

}  // namespace

int Annotation_matrix_hold::turn_to(const double view_matrix[9]) {
  if (view_ != NULL_TAG) return 0;
  tag_t made = NULL_TAG;
  int status = report_uf_error("UF_CSYS_create_matrix", UF_CSYS_create_matrix(view_matrix, &made));
  if (status != 0) return status;
  view_ = made;
  status = report_uf_error("UF_CSYS_edit_matrix_of_object", UF_CSYS_edit_matrix_of_object(annotation_, view_));
  if (status != 0) release();
  return status;
}

int Annotation_matrix_hold::apply() const {
  if (view_ == NULL_TAG) return 0;
  return report_uf_error("UF_CSYS_edit_matrix_of_object", UF_CSYS_edit_matrix_of_object(annotation_, view_));
}

int Annotation_matrix_hold::restore_initial() const {
  if (view_ == NULL_TAG) return 0;
  return report_uf_error("UF_CSYS_edit_matrix_of_object", UF_CSYS_edit_matrix_of_object(annotation_, initial_));
}

void Annotation_matrix_hold::release() {
  if (view_ == NULL_TAG) return;
  log_debug("INFO : Reset dim2 orient\n");
  report_uf_error("UF_CSYS_edit_matrix_of_object", UF_CSYS_edit_matrix_of_object(annotation_, initial_));
  report_uf_error("UF_OBJ_delete_object", UF_OBJ_delete_object(view_));
  view_ = NULL_TAG;
}

int check_dim_reference_type(tag_t tag, int* flag) {
  if (!flag) return 0;
  try {
    auto* dimension = dynamic_cast<NXOpen::Annotations::Dimension*>(NXOpen::NXObjectManager::Get(tag));
    if (dimension) {
      *flag = dimension->ReferenceDimensionFlag() ? 1 : 0;
      if (dimension->ToleranceType() == 13) *flag = 1;
    }
  } catch (const NXOpen::NXException& e) {
    report_pmi_exception("check_dim_reference_type", tag, e);
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for PMI Tag %d\n", static_cast<int>(tag));
  }
  return 0;
}

void sort_desc_with_index(double* values, int* indices, int count) {
  for (int pass = 0; pass < count - 1; ++pass) {
    bool swapped = false;
    for (int k = 0; k < count - 1 - pass; ++k) {
      if (values[k + 1] > values[k]) {
        std::swap(values[k], values[k + 1]);
        std::swap(indices[k], indices[k + 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

int prepare_dimension_reorientation(tag_t tag, const double matrix[9], double base_angle, GCO_block_struct* block,
                                    int slot, Annotation_matrix_hold* hold, Dimension_view_turn* turn) {
  if (!matrix || !hold || !turn) return 0;
  *turn = Dimension_view_turn{};
  double M[9], Mt[9];
  std::memcpy(M, matrix, sizeof M);
  transpose3(M, Mt);
  if (debugging()) {
    double origin[3] = {0, 0, 0}, angles[3];
    UF_DRF_ask_origin(tag, origin);
    log_debug("INFO : Annot origin - (orig) (%f %f %f)\n", origin[0], origin[1], origin[2]);
    log_debug("INFO : ann (tag %d) matrix :\n", static_cast<int>(tag));
    log_rows(M);
    matrix_to_rotation_angles(M, angles);
    log_debug("INFO : Annot matrix rot angles = %f %f %f\n", angles[0], angles[1], angles[2]);
    matrix_to_rotation_angles(Mt, angles);
    log_debug("INFO : Annot matrix (inv) rot angles = %f %f %f\n", angles[0], angles[1], angles[2]);
  }
  PMI_view_struct* views = nullptr;
  int count = 0;
  if (check_pmi_orient_in_views(tag, M, &views, &count) != 0 || count == 0) {
    free_pmi_views(&views);
    return 0;
  }
  const int chosen = first_differing_view(views, count);
  if (chosen < 0) {
    free_pmi_views(&views);
    return 0;
  }
  // A dimension placed by offset from another annotation says where it lies.
  tag_t offset = NULL_TAG;
  int found = 0;
  double aligned_box[8];
  if (check_pmi_aligned_origin(tag, &offset, &found, aligned_box) == 0) {
    log_debug("INFO : PMI tag %d is positioned ", static_cast<int>(tag));
    log_continue(found == 1 ? "below " : "above ");
    log_continue(" Assoc PMI tag %d, with dim_extents :-\n", static_cast<int>(offset));
    log_extents(" Dim_extents\n", aligned_box);
  }
  double v[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) v[r][c] = views[chosen].matrix[3 * r + c];
  if (debugging()) {
    log_debug("vMatrix before normalise\n");
    log_rows(views[chosen].matrix);
  }
  free_pmi_views(&views);
  char work[UF_OBJ_NAME_LEN + 1] = "";
  if (uc6448(work) != 0) work[0] = '\0';
  if (debugging()) {
    tag_t named = NULL_TAG, current = NULL_TAG;
    UF_VIEW_ask_tag_of_view_name(work, &named);
    UF_VIEW_ask_work_view(&current);
    log_debug("INFO : Current work view = '%s'\n", work);
  }
  orthonormalise_conic_axes(v);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) turn->V[3 * r + c] = v[r][c];
  transpose3(turn->V, turn->Vt);
  if (debugging()) {
    log_debug("vMatrix after normalise\n");
    log_rows(turn->V);
  }
  double axis[3];
  for (int i = 0; i < 3; ++i) axis[i] = vector_angle(M + 3 * i, turn->V + 3 * i);
  if (debugging()) {
    double am[3], av[3];
    matrix_to_rotation_angles(M, am);
    matrix_to_rotation_angles(turn->V, av);
    log_debug("INFO : Ann-View Vector angle diff (X Y Z) = %f %f %f\n", axis[0], axis[1], axis[2]);
    log_debug("INFO : Ann-View Rot angle diff (X Y Z) = %f %f %f\n", am[0] - av[0], am[1] - av[1], am[2] - av[2]);
  }
  const double pi = 4 * std::atan(1.0);
  turn->turned_about_x = axis[0] > 0.001 ? 1 : 0;
  turn->flipped_in_y = std::fabs(axis[1] - pi) < 0.001 ? 1 : 0;
  if (!turn->flipped_in_y) axis[1] = 0;

  double corner[3] = {0, 0, 0}, length = 0, height = 0;
  if (report_uf_error("UF_DRF_ask_annotation_text_box", UF_DRF_ask_annotation_text_box(tag, corner, &length, &height)) ==
      0) {
    double c[3], in_view[3];
    mat3_mul_point(M, corner, c);
    mat3_mul_point(turn->V, corner, in_view);
    if (debugging()) {
      log_debug("INFO : Text box corner pt - (2D ann) (%f %f %f)\n", c[0], c[1], c[2]);
      log_debug("INFO : Text box corner pt - (2D view) (%f %f %f)\n", in_view[0], in_view[1], in_view[2]);
    }
    const double vec[2] = {std::cos(axis[0]) * length, std::cos(axis[1]) * -height};
    const double x1 = turn->turned_about_x ? c[0] - vec[0] : c[0] + vec[0];
    const double y1 = turn->flipped_in_y ? c[1] - vec[1] : c[1] + vec[1];
    double box[8] = {c[0], c[1], x1, c[1], c[0], y1, x1, y1};
    if (debugging()) log_extents(" Dim_extents (vec applied)\n", box);
    for (int k = 0; k < 4; ++k) {
      const double p[3] = {box[2 * k], box[2 * k + 1], c[2]};
      double q[3];
      apply_two_matrices(Mt, turn->V, p, q);
      box[2 * k] = q[0], box[2 * k + 1] = q[1];
      if (k == 0) turn->box_z = q[2];
    }
    if (debugging()) log_extents(" Dim_extents (re-oriented in View Matrix)\n", box);
    if (base_angle < 0.001) {
      double lx = 1e10, ly = 1e10, hx = -1e10, hy = -1e10;
      for (int k = 0; k < 4; ++k) {
        lx = std::fmin(lx, box[2 * k]), hx = std::fmax(hx, box[2 * k]);
        ly = std::fmin(ly, box[2 * k + 1]), hy = std::fmax(hy, box[2 * k + 1]);
      }
      const double ordered[8] = {lx, ly, hx, ly, lx, hy, hx, hy};
      std::memcpy(box, ordered, sizeof box);
      if (debugging()) log_extents(" Dim_extents (re-ordered)\n", box);
    }
    std::memcpy(turn->extents, box, sizeof box);
    turn->extents_known = 1;
    if (block) put_dim_extents_attr(block, slot, box);
  }
  if (debugging()) {
    log_debug("INFO : Original Annotation Matrix <===> View Matrix\n");
    for (int r = 0; r < 3; ++r)
      log_debug("%f %f %f             %f %f %f\n", M[3 * r], M[3 * r + 1], M[3 * r + 2], turn->V[3 * r],
                turn->V[3 * r + 1], turn->V[3 * r + 2]);
    double origin[3] = {0, 0, 0}, q[3];
    UF_DRF_ask_origin(tag, origin);
    apply_two_matrices(M, turn->Vt, origin, q);
    log_debug(" Org (orig) (%f %f %f) (view applied) (%f %f %f)\n", origin[0], origin[1], origin[2], q[0], q[1], q[2]);
  }
  // The view's matrix object, tried on the annotation once; the annotation
  // is read in its own orientation until its graphics are in.
  if (hold->turn_to(turn->V) != 0) return 0;
  if (debugging()) {
    double at[3] = {0, 0, 0}, now[9];
    tag_t m = NULL_TAG;
    UF_DRF_ask_origin(tag, at);
    if (UF_CSYS_ask_matrix_of_object(tag, &m) == 0 && UF_CSYS_ask_matrix_values(m, now) == 0) {
      log_debug("INFO : Dim (Tag %d) re-oriented\n", static_cast<int>(tag));
      log_debug(" Org (%f %f %f)\nMatrix\n", at[0], at[1], at[2]);
      log_rows(now);
    }
  }
  hold->restore_initial();
  turn->active = 1;
  return 1;
}

void lay_out_reoriented_texts(UF_DRF_draft_aid_text_info_t* items, int count, const double corner[3],
                              double text_height, const Dimension_view_turn& turn, double first_text_z, double base_y,
                              int* order,
                              const std::function<void(const UF_DRF_draft_aid_text_info_t*, int)>& before_y_adjust) {
  if (!items || count <= 0 || !corner || !order) return;
  const double h = text_height;
  const auto n = static_cast<std::size_t>(count);
  std::vector<double> offset(n), y(n), ys(n);
  std::vector<int> by_y(n), line(n, 1);
  for (std::size_t k = 0; k < n; ++k) {
    offset[k] = std::fabs(items[k].origin[0] - corner[0]);
    y[k] = ys[k] = items[k].origin[1];
    by_y[k] = static_cast<int>(k);
  }
  sort_desc_with_index(ys.data(), by_y.data(), count);
  // Reading order: texts on one line (y within half a text height) left
  // to right.
  std::vector<int> in_x = by_y;
  for (std::size_t pass = 0; pass < n; ++pass)
    for (std::size_t k = 0; k + 1 < n; ++k) {
      const int a = in_x[k], b = in_x[k + 1];
      if (std::fabs(y[a] - y[b]) < h / 2 && items[b].origin[0] < items[a].origin[0]) std::swap(in_x[k], in_x[k + 1]);
    }
  // Line numbers down the y order.
  for (std::size_t k = 1; k < n; ++k) {
    const int above = by_y[k - 1], here = by_y[k];
    line[here] = line[above] + (y[above] - y[here] >= h / 2 ? 1 : 0);
  }
  std::vector<int> on_line(n, 0);
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t j = 0; j < n; ++j)
      if (line[j] == line[k]) ++on_line[k];
  double x_min = 1e10, y_max = -1e10;
  for (int c = 0; c < 4; ++c) {
    x_min = std::fmin(x_min, turn.extents[2 * c]);
    y_max = std::fmax(y_max, turn.extents[2 * c + 1]);
  }
  // The reference text and each text's height from it, before the layout.
  int reference = -1;
  for (int t : {5, 1})
    for (std::size_t k = 0; k < n && reference < 0; ++k)
      if (items[k].text_type == t) reference = static_cast<int>(k);
  const bool adjusted = count >= 2 && reference >= 0;
  std::vector<double> adjust(n, 0);
  if (adjusted) {
    log_debug("INFO : Y adj = :-\n");
    for (std::size_t k = 0; k < n; ++k) {
      adjust[k] = static_cast<int>(k) == reference ? base_y : base_y + y[static_cast<std::size_t>(reference)] - y[k];
    }
  }
  log_debug("INFO : Nun Text = %d\n", count);
  double along = 0;
  int previous_line = -1;
  for (std::size_t i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(in_x[i]);
    UF_DRF_draft_aid_text_info_t& item = items[k];
    const double before[3] = {item.origin[0], item.origin[1], item.origin[2]};
    double used = 0;
    if (i == 0 || line[k] != previous_line) {
      used = offset[k];
      along = 0;
    }
    item.origin[0] = x_min + used + along;
    if (on_line[k] > 1) along += h + item.length + used;
    item.origin[1] = y_max - ((line[k] - 1) * item.height * 0.5 + line[k] * item.height);
    item.origin[2] = turn.box_z + first_text_z;
    previous_line = line[k];
    order[i] = static_cast<int>(k);
    log_debug("INFO : text %d (line %d), org (%f %f %f) => (%f %f %f)\n", static_cast<int>(k), line[k], before[0],
              before[1], before[2], item.origin[0], item.origin[1], item.origin[2]);
  }
  if (before_y_adjust) before_y_adjust(items, count);
  if (adjusted) {
    const double reference_y = items[reference].origin[1];
    for (std::size_t k = 0; k < n; ++k) {
      const double before[3] = {items[k].origin[0], items[k].origin[1], items[k].origin[2]};
      items[k].origin[1] = reference_y - adjust[k];
      log_debug("INFO : Orig (%f %f %f) => (after y_adj) text %d (%d), org (%f %f %f)\n", before[0], before[1],
                before[2], static_cast<int>(k), items[k].text_type, items[k].origin[0], items[k].origin[1],
                items[k].origin[2]);
    }
  }
}

namespace {

// The shift routines' view of laid-out text items.
std::vector<UF_DRF_dim_text_t> as_dim_texts(const UF_DRF_draft_aid_text_info_t* items, int count) {
  std::vector<UF_DRF_dim_text_t> texts(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    UF_DRF_dim_text_t& t = texts[static_cast<std::size_t>(k)];
    const UF_DRF_draft_aid_text_info_t& item = items[k];
    t = UF_DRF_dim_text_t{};
    t.text_type = item.text_type;
    t.text_font = item.text_font;
    t.text_size = item.size;
    std::memcpy(t.text_origin, item.origin, sizeof t.text_origin);
    t.text_length = item.length;
    t.text_height = item.height;
  }
  return texts;
}

}  // namespace

void lay_out_turned_dimension_texts(DIMENSION2* dim2, UF_DRF_draft_aid_text_info_t* items, int count,
                                    const double corner[3], double text_height, double box_length, double box_height,
                                    const Dimension_view_turn& turn, double first_text_z, int* order) {
  if (!dim2 || !items || count <= 0 || !corner || !order) return;
  bool appended = false;
  int dual = -1;
  for (int k = 0; k < count; ++k) {
    appended = appended || items[k].text_type == 6 || items[k].text_type == 7;
    if (items[k].text_type == 2 && dual < 0) dual = k;
  }
  // The marks NX drew about the texts, looked for when the view turns them.
  int nbasic = 0, nbrackets = 0;
  int *basic = nullptr, *brackets = nullptr;
  bool has_basic = false, has_brackets = false;
  if (turn.turned_about_x || turn.flipped_in_y) {
    has_brackets = find_dual_bracket_graphics(dim2, &nbrackets, &brackets) == 1;
    has_basic = find_basic_tol_graphics(dim2, &nbasic, &basic) == 1;
  }
  double base_y = 0;
  if (has_basic && appended && dual < 0) {
    double box[8];
    if (get_basic_tol_box(dim2, nbasic, basic, box) == 0) base_y = (box[5] - box[1]) - text_height / 1.33;
  }
  const auto shift_box = [&](const UF_DRF_draft_aid_text_info_t* laid, int n) {
    if (!has_basic || !appended) return;
    const std::vector<UF_DRF_dim_text_t> texts = as_dim_texts(laid, n);
    shift_basic_tol_box(dim2, texts.data(), n, box_length, box_height, nbasic, basic);
  };
  lay_out_reoriented_texts(items, count, corner, text_height, turn, first_text_z, base_y, order, shift_box);
  if (dual >= 0 && has_brackets && nbrackets == 6) {
    const std::vector<UF_DRF_dim_text_t> texts = as_dim_texts(items, count);
    shift_dual_brackets(dim2, turn.turned_about_x, turn.flipped_in_y, texts.data(), dual, nbrackets, brackets);
  }
  gco_free(basic);
  gco_free(brackets);
}

int RD_dimension_stroke_UG(tag_t tag, int subtype, GCO_block_struct* block, int* index) {
  return read_dimension_stroke(tag, subtype, block, index, -1);
}

int read_dimension_stroke(tag_t tag, int subtype, GCO_block_struct* block, int* index, int display_instance_given) {
  if (!block || !index || *index < 0 || *index >= block->n_alloc) return 1;
  const int at = *index;
  const tag_t part = UF_PART_ask_display_part();
  const bool pmi_attr = run_settings.pmi_attr != 0;
  if (pmi_attr) {
    log_debug("\nINFO : processing tag %d (sub_type %d) in RD_dimension_stroke_UG\n", static_cast<int>(tag), subtype);
    char* existing = nullptr;
    if (get_attribute_201002023_text(block->gco_data, at, &existing) == 0 && existing) {
      log_info("INFO : Dim has unicode attr '%s'\n", existing);
      gco_free(existing);
    }
  }
  logical reference_type = false;
  if (report_uf_error("UF_DRF_ask_dim_reference_type", UF_DRF_ask_dim_reference_type(tag, &reference_type)) == 0)
    log_debug("INFO : dim is %s", reference_type ? "a reference type\n" : "NOT a reference type\n");
  int reference = 0;
  check_dim_reference_type(tag, &reference);
  log_debug("INFO : Dim is %s", reference ? "a referenceDiameter type\n" : "NOT a referenceDiameter type\n");

  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  report_uf_error("calling UF_DRF_ask_object_preferences",
                  UF_DRF_ask_object_preferences(tag, mpi, mpr, radius, diameter));
  const double base_angle = mpr[3] * std::atan(1.0) / 45.0;
  log_debug("INFO : base_angle = %f, text_height = %f, line_space_fac = %f\n", base_angle, mpr[32], mpr[45]);
  if (debugging()) log_debug("INFO : Dim tag %d, subtype %d\n", static_cast<int>(tag), subtype);

  logical display_instance = display_instance_given == 1;
  if (display_instance_given >= 0) {
    log_debug("INFO : Dim tag %d is %sa display instance\n", static_cast<int>(tag), display_instance ? "" : "NOT ");
  } else if (UF_DRF_is_pmi_display_instance(tag, &display_instance) != 0) {
    display_instance = false;
  } else {
    log_debug("INFO : Dim tag %d is %sa display instance\n", static_cast<int>(tag), display_instance ? "" : "NOT ");
  }

  double origin[3] = {0, 0, 0};
  report_uf_error("UF_DRF_ask_origin", UF_DRF_ask_origin(tag, origin));
  log_debug("INFO : Annot origin - (orig) (%f %f %f)\n", origin[0], origin[1], origin[2]);
  // The annotation's matrix (rows X, Y and the normal; the identity when
  // NX gives none); its matrix object is asked only where the annotation
  // may be turned into its view.
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double placed[3] = {0, 0, 0};
  ask_dim2_placement(tag, placed, matrix);
  const bool may_turn = run_settings.nx_reader.orient_pmi_in_view == 1 && display_instance;
  tag_t initial_matrix = NULL_TAG;
  if (may_turn) {
    double values[9];
    if (report_uf_error("UF_CSYS_ask_matrix_of_object", UF_CSYS_ask_matrix_of_object(tag, &initial_matrix)) == 0 &&
        report_uf_error("UF_CSYS_ask_matrix_values", UF_CSYS_ask_matrix_values(initial_matrix, values)) == 0)
      std::memcpy(matrix, values, sizeof matrix);
  }
  log_debug("INFO : ann (tag %d) matrix :\n", static_cast<int>(tag));
  for (int r = 0; r < 3; ++r) log_debug("   %f %f %f\n", matrix[3 * r], matrix[3 * r + 1], matrix[3 * r + 2]);
  double transposed[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) transposed[3 * c + r] = matrix[3 * r + c];

  double corner[3] = {0, 0, 0}, box_length = 0, box_height = 0;
  // The text box in the annotation's plane (bottom-left, bottom-right,
  // top-left, top-right): the extents of a dimension read in its own plane.
  double text_box[8] = {};
  bool text_box_known = false;
  if (UF_DRF_ask_annotation_text_box(tag, corner, &box_length, &box_height) == 0) {
    log_debug("INFO : Text box corner pt - (orig) (%f %f %f), box length = %f, box_height = %f\n", corner[0], corner[1],
              corner[2], box_length, box_height);
    const double x = matrix[0] * corner[0] + matrix[1] * corner[1] + matrix[2] * corner[2];
    const double y = matrix[3] * corner[0] + matrix[4] * corner[1] + matrix[5] * corner[2];
    log_debug("Text box corner pt - in  2D space = (%f %f)\n", x, y);
    const double box[8] = {x, y - box_height, x + box_length, y - box_height, x, y, x + box_length, y};
    std::memcpy(text_box, box, sizeof box);
    text_box_known = true;
  }

  // The annotation turned into its view keeps its initial matrix to come
  // back to on every return below.
  Annotation_matrix_hold hold(tag, initial_matrix);
  Dimension_view_turn turn;
  if (may_turn && initial_matrix != NULL_TAG)
    prepare_dimension_reorientation(tag, matrix, base_angle, block, at, &hold, &turn);
  const bool reoriented = turn.active == 1 && hold.turned();

  UF_DRF_dim_info_t* info = nullptr;
  const int status = UF_DRF_ask_dim_info(tag, &info);
  if (status != 0) {
    log_error("Error %d asking dimension information for tag %d\n", status, static_cast<int>(tag));
    return status;
  }
  const int nx_subtype = info->dim_subtype;
  UF_DRF_free_dimension(&info);

  DIMENSION2* dim2 = create_dimension2(0);
  if (!dim2) return 1;
  dim2->record_type = 37;
  dim2->dim_type = 24;
  dim2->sub_type = 99;
  int dim_type = 24, semantic = -1;
  if (!dim_type_of_nx_subtype(nx_subtype, &dim_type, &semantic)) {
    log_error("Error - Dimension Cannot set type/subtype for tag %d\n", static_cast<int>(tag));
    set_read_error_flag();
    dim_type = 24;
    semantic = -1;
  }
  dim2->dim_type = dim_type;
  dim2->picture_number = 100 * dim_type + semantic;

  dr_ug_dim2_placement(tag, dim2);
  const int first_graphic = dim2->ngraphics;
  const int lines_mask[4] = {1, 1, 0, 0};
  double value = 0;
  dr_ug_dim2_ann_data(tag, 2, dim2, lines_mask, mpi, mpr, &value);
  dr_ug_dim2_arrows(tag, dim2, mpi, mpr);
  if (reoriented) {
    if (dim2->ngraphics > first_graphic)
      reorient_dim2_graphics(dim2, first_graphic, dim2->ngraphics, transposed, turn.V);
    hold.apply();
    if (dim2->ntext > 0) {
      for (int k = 0; k < dim2->ntext; ++k) free_dimension2_text(&dim2->text[k]);
      gco_free(dim2->text);
      dim2->text = nullptr;
      dim2->ntext = 0;
    }
    dr_ug_dim2_placement(tag, dim2);
  }
  int first_dimension = -1, first_extension = -1;
  set_dim2_graphics_styles(dim2, mpi, &first_dimension, &first_extension);

  int count = 0;
  UF_DRF_draft_aid_text_info_t* items = nullptr;
  if (UF_DRF_ask_draft_aid_text_info(tag, &count, &items) != 0) {
    log_error("Error - Unable to read text info from dim (tag %d, subtype %d) for rendering\n", static_cast<int>(tag),
              subtype);
    free_dimension2(&dim2);
    return 1;
  }
  if (count <= 0) {
    log_error("Error - No text info read from dim (tag %d, subtype = %d) for rendering\n", static_cast<int>(tag),
              subtype);
    log_info("please check output - continuing with graphic data (lines/arrows/etc)\n");
  } else {
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) order[static_cast<std::size_t>(k)] = k;
    if (reoriented && turn.extents_known) {
      // Laid out in the view from their places in the annotation's plane.
      const double corner_2d[3] = {matrix[0] * corner[0] + matrix[1] * corner[1] + matrix[2] * corner[2],
                                   matrix[3] * corner[0] + matrix[4] * corner[1] + matrix[5] * corner[2], 0};
      const double first_z = dim2->ntext > 0 && dim2->text[0] ? dim2->text[0]->origin.z : 0;
      lay_out_turned_dimension_texts(dim2, items, count, corner_2d, mpr[32], box_length, box_height, turn, first_z,
                                     order.data());
    }
    auto y_of = [&](int k) { return items[k].origin[1]; };
    auto x_of = [&](int k) { return items[k].origin[0]; };
    if (pmi_attr && count >= 2 && !reoriented) {
      for (int k = 0; k < count; ++k)
        log_debug("INFO : text %d, org (%f %f %f), orgAbs (%f %f %f) '%s'\n", k, items[k].origin[0], items[k].origin[1],
                  items[k].origin[2], items[k].origin[0] + origin[0], items[k].origin[1] + origin[1],
                  items[k].origin[2] + origin[2], items[k].num_lines > 0 && items[k].text ? items[k].text[0] : "");
      for (int pass = 0; pass < count; ++pass)
        for (std::size_t k = 0; k + 1 < order.size(); ++k)
          if (y_of(order[k + 1]) > y_of(order[k])) {
            log_debug("INFO : Re-ordering text in y-order\n");
            std::swap(order[k], order[k + 1]);
          }
      for (int pass = 0; pass < count; ++pass)
        for (std::size_t k = 0; k + 1 < order.size(); ++k)
          if (std::fabs(y_of(order[k + 1]) - y_of(order[k])) < 1e-5 && x_of(order[k + 1]) < x_of(order[k])) {
            log_debug("INFO : Re-ordering text in x-order\n");
            std::swap(order[k], order[k + 1]);
          }
    }
    // The keys of the texts in processing order; only a text that starts a
    // new run of keys keeps one.
    std::vector<const char*> keys(static_cast<std::size_t>(count), nullptr);
    if (pmi_attr) {
      const char* in_force = nullptr;
      for (int k = 0; k < count; ++k) {
        const char* key = key_of(items[order[static_cast<std::size_t>(k)]], k == 0);
        if (key && in_force && std::strcmp(key, in_force) == 0) key = nullptr;
        if (key) in_force = key;
        keys[static_cast<std::size_t>(k)] = key;
      }
    }
    pen_data* pen = create_pen_data();
    if (!pen) {
      UF_DRF_free_text(count, &items);
      free_dimension2(&dim2);
      return 1;
    }
    std::string unicode;
    double previous_y = 0;
    for (int k = 0; k < count; ++k) {
      const int t = order[static_cast<std::size_t>(k)];
      const UF_DRF_draft_aid_text_info_t& item = items[t];
      if (debugging()) log_debug("INFO :   Text %d, num_lines of text = %d\n", t, item.num_lines);
      char** lines = copy_text_item_lines(item, item.num_lines, 5);
      if (!lines) continue;
      for (int l = 0; l < item.num_lines; ++l) {
        if (reference && item.text_type == 5) bracket_line(lines[l], true);
        if (reference && item.text_type == 1) bracket_line(lines[l], false);
        if (debugging()) log_debug("INFO :    Line %d, text = '%s'\n", l, lines[l]);
      }
      if (pmi_attr) {
        char* literal = nullptr;
        nx_text_to_literal(lines, item.num_lines, nullptr, t, count, &literal);
        const char* key = keys[static_cast<std::size_t>(k)];
        if (k == 0) {
          unicode = std::string(key ? key : "DIM") + "\\w";
        } else if (key) {
          unicode += "\\x";
          if (std::fabs(item.origin[1] - previous_y) > 1e-5) unicode += "\\n";
          unicode += key;
          unicode += "\\w";
        } else {
          unicode += " ";
        }
        if (literal) unicode += literal;
        std::free(literal);
      }
      previous_y = item.origin[1];
      if (nx_read_state.vxl_debug >= 6) log_debug("INFO : Start render info >>>>\n");
      report_uf_error("UF_DRF_render_text",
                      UF_DRF_render_text(part, tag, item.num_lines, lines, &item, &render_callbacks, pen));
      if (nx_read_state.vxl_debug >= 6) log_debug("INFO : End render info >>>>\n");
      if (std::getenv("VX_TEXT_SIZE_DEBUG")) {
        const char* first = item.num_lines > 0 ? lines[0] : "";
        log_info("### %s Numchars %d height %f aspect_ratio %f gap %f size %f width %f\n", first,
                 static_cast<int>(std::strlen(first)), item.size, mpr[45], mpr[46], item.size, captured_width(pen));
      }
      UF_free_string_array(item.num_lines, lines);
    }
    UF_DRF_free_text(count, &items);
    if (nx_read_state.vxl_debug >= 6) log_pen_data(pen);
    if (pen->line.num == 0 && pen->arc.num == 0) {
      free_pen_data(&pen);
      free_dimension2(&dim2);
      log_error("No render info returned\n");
      if (pmi_attr) free_attributes(&block->gco_data[at].attributes);
      return 1;
    }
    pen_data_to_dim2_graphics(dim2, pen, 78, mpi);
    free_pen_data(&pen);
    if (pmi_attr) {
      drop_attribute_code(block->gco_data[at], unicode_attr_code);
      add_gco_text_attribute(block->gco_data, at, unicode_attr_code, "PMI_POLYLINE_UNICODE", unicode.c_str());
    }
  }
  UF_DRF_free_text(0, &items);

  if (run_settings.nx_reader.pmi_pcurves == 1) check_annotation_component_data(tag, dim2, at, block, index);
  dr_ug_dim2_associativity(tag, dim2);
  // Turned into its view, the dimension has the extents of the view's
  // box already.
  if (!reoriented && text_box_known) put_dim_extents_attr(block, at, text_box);
  block->gco_data[at].entity = dim2;
  if (diags()) print_dimension2(dim2);
  return 0;
}

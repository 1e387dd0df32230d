// A PMI turned into the model view that shows it.
#include "nx/read/pmi/annotations/reorient.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gco/model/gco_alloc.h"
#include "math/conic_axes.h"
#include "math/rotation_angles.h"
#include "math/vectors.h"
#include "nx/read/pmi/annotations/aligned_origin.h"
#include "nx/read/pmi/records/view_orients.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/text_capture.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read_annotations.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "pmi/prep/gdt_records.h"
#include "runtime/core/progress.h"

namespace {

// Works out how a PMI must be turned to lie in the view that shows it, and applies that turn to
// its dim2. prepare_pmi_reorientation fills a Pmi_reorientation with the object's matrix M, the
// view's matrix V, their transposes, the text box and the shifts; the other functions work from
// that state. A point in the object's plane goes through Mt into absolute space and through V into
// the view. Apart from a trial while preparing, the NX object is turned only from
// reorient_annotation_graphics until restore_pmi_orientation, which must follow to give back its
// matrix and delete the temporary one.
constexpr double pi = 3.14159265358979323846;

bool debugging() { return nx_read_state.vxl_debug != 0; }

// For an orthonormal matrix this is also the inverse, which is how Mt and Vt are used. m and t
// must be different arrays, as t is written while m is still being read.
void transpose(const double m[9], double t[9]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[3 * c + r] = m[3 * r + c];
}

void log_rows(const double m[9], const char* format) {
  for (int r = 0; r < 3; ++r) log_debug(format, m[3 * r], m[3 * r + 1], m[3 * r + 2]);
}

// The corners are pairs in the order lower left, lower right, upper left, upper right; the drawing
// prints the last two on top.
void log_box(const char* heading, const double b[8]) {
  if (!debugging()) return;
  log_debug("%s", heading);
  log_debug(" (%f %f)                         (%f %f)\n", b[4], b[5], b[6], b[7]);
  log_debug("     +-------------------------+\n");
  log_debug("     |                         |\n");
  log_debug("     +-------------------------+\n");
  log_debug(" (%f %f)                         (%f %f)\n\n", b[0], b[1], b[2], b[3]);
}

// An angle snapped to 0, pi/2, pi, 3pi/2 or 2pi (with its sign) within 1e-4.
double snap_angle(double a) {
  // The size is compared without its sign and the sign is put back: 1.57085 becomes pi/2 and
  // -3.14155 becomes -pi, while 1.58 is returned unchanged.
  const double m = std::fabs(a);
  const double targets[5] = {0, pi / 2, pi, 1.5 * pi, 2 * pi};
  for (double t : targets)
    if (std::fabs(m - t) < 1e-4) return a < 0 ? -t : t;
  return a;
}

// The angle (0 to 2pi) of the direction (x, y) by its quadrant.
double quadrant_angle(double x, double y, int* quadrant) {
  // No direction at all, as when the turned vector points straight out of the plane, gives 0
  // instead of dividing 0 by 0.
  if (x == 0 && y == 0) {
    *quadrant = 1;
    return 0;
  }
  // For x = 0 the quotient is infinite and the arc tangent pi/2, so straight up gives pi/2 and
  // straight down, which falls to quadrant 4, gives 3pi/2. As other examples, (-1,1) gives 3pi/4
  // and (1,-1) gives 7pi/4.
  const double a = std::fabs(std::atan(y / x));
  if (x >= 0 && y >= 0) return *quadrant = 1, a;
  if (x < 0 && y >= 0) return *quadrant = 2, pi - a;
  if (x < 0 && y < 0) return *quadrant = 3, pi + a;
  return *quadrant = 4, 2 * pi - a;
}

// The direction of angle t taken by A then B, as an angle.
double turned_angle(const double A[9], const double B[9], double t, int* quadrant, double out[3]) {
  // A direction is turned, not a point, so the centre of the arc or symbol plays no part. out
  // keeps the turned vector, whose z is ignored, for the caller's log.
  const double d[3] = {std::cos(t), std::sin(t), 0};
  apply_two_matrices(A, B, d, out);
  return quadrant_angle(out[0], out[1], quadrant);
}

// Whether A then B mirrors the plane (the X and Y directions turn the
// other way round).
bool mirrors(const double A[9], const double B[9]) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  double tx[3], ty[3];
  apply_two_matrices(A, B, x, tx);
  apply_two_matrices(A, B, y, ty);
  // The sign of the cross product tells the sense of the turned axes. A half turn about X takes Y
  // to (0,-1), which gives -1 and so a mirror; a half turn about Z gives +1. A plane seen edge-on
  // gives 0 and counts as not mirrored.
  return tx[0] * ty[1] - tx[1] * ty[0] < 0;
}

bool has_first_text(const DIMENSION2* dim2) { return dim2 && dim2->ntext > 0 && dim2->text && dim2->text[0]; }

}  // namespace

// State 0 marks a view whose orientation differs. The first such view is chosen and keeps its 0;
// later ones are set to 2. States 1, 0, 0 return index 1 and become 1, 0, 2. Without a differing
// view the answer is -1.
int choose_reorientation_view(PMI_view_struct* views, int count) {
  int chosen = -1, differing = 0;
  for (int i = 0; i < count; ++i) {
    if (views[i].state != 0) continue;
    ++differing;
    log_info("INFO : annotation orient differs in view (%d of %d) tag %d '%s' \n", i + 1, count,
             static_cast<int>(views[i].view_tag), views[i].view_name);
    if (chosen < 0) chosen = i;
    else views[i].state = 2;
  }
  if (differing >= 2 && debugging()) {
    log_debug("INFO : PMI orient does not match view orient\n");
    log_debug("        but PMI is displayed in %d views [NOT YET FULLY SUPPORTED]\n", differing);
    log_debug("  -- The PMI will be reoriented to that of the FIRST view (%d) only\n", chosen + 1);
  }
  return chosen;
}

namespace {

// The text box taken into the view (steps of the box, the aligned PMI and
// the text shift); false when NX gives no box.
bool view_text_box(tag_t tag, double measured, Pmi_reorientation* s, const double axis[3]) {
  double corner[3], length = 0, height = 0;
  if (report_uf_error("calling UF_DRF_ask_annotation_text_box",
                      UF_DRF_ask_annotation_text_box(tag, corner, &length, &height)) != 0)
    return false;
  if (debugging())
    log_debug("INFO : Text box corner pt - (orig) (%f %f %f), box_length = %f, box_height = %f\n", corner[0],
              corner[1], corner[2], length, height);
  double c[3];
  // From here the corner is in the object's own plane, where the box can be laid out along X and
  // Y.
  mat3_mul_point(s->M, corner, c);
  // The measured width of the text is preferred; the box length from NX serves only when none was
  // measured.
  const double l = measured > 0 ? measured : length;
  const double cx = std::cos(axis[0]), cy = std::cos(axis[1]);
  if (debugging()) {
    double in_view[3];
    mat3_mul_point(s->V, corner, in_view);
    log_debug("INFO : vec = %f %f %f\n", cx * l, -s->text_size * cy, s->origin[2]);
    log_debug("INFO : Text box corner pt - (2D ann) (%f %f %f)\n", c[0], c[1], c[2]);
    log_debug("INFO : Text box corner pt - (2D view) (%f %f %f)\n", in_view[0], in_view[1], in_view[2]);
  }
  // For opposed axes the cosine is -1 and the minus sign cancels it, so the box still runs right
  // and down from its corner. With corner (10,5), length 8 and text size 2, both parallel and
  // opposed axes give x1 = 18 and y1 = 3.
  const double x0 = c[0], x1 = s->xflip ? c[0] - cx * l : c[0] + cx * l;
  const double y0 = c[1], y1 = s->yflip ? c[1] + s->text_size * cy : c[1] - s->text_size * cy;
  double box[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
  s->extents_known = 1;
  log_box(" Dim_extents (vec applied)\n", box);
  for (int k = 0; k < 4; ++k) {
    const double p[3] = {box[2 * k], box[2 * k + 1], c[2]};
    double q[3];
    // Mt lifts the corner out of the object's plane into absolute space and V brings it into the
    // view. c[2] goes along because depth matters once the two planes are tilted.
    apply_two_matrices(s->Mt, s->V, p, q);
    box[2 * k] = q[0], box[2 * k + 1] = q[1];
  }
  log_box(" Dim_extents (re-oriented in View Matrix)\n", box);
  // A turn can swap left with right or top with bottom, so the corners are sorted back into the
  // order lower left, lower right, upper left, upper right that the alignment below indexes.
  // Slanted text is left alone: its corners form no upright box, and sorting would replace them
  // with an enclosing one.
  if (s->text_angle < 0.001) {
    const double xs[4] = {box[0], box[2], box[4], box[6]}, ys[4] = {box[1], box[3], box[5], box[7]};
    const double lx = *std::min_element(xs, xs + 4), hx = *std::max_element(xs, xs + 4);
    const double ly = *std::min_element(ys, ys + 4), hy = *std::max_element(ys, ys + 4);
    const double ordered[8] = {lx, ly, hx, ly, lx, hy, hx, hy};
    std::copy(ordered, ordered + 8, box);
    log_box(" Dim_extents (re-ordered)\n", box);
  }
  if (debugging()) {
    const double p[3] = {box[0], box[1], s->depth};
    double q[3];
    mat3_mul_point(s->Vt, p, q);
    log_debug("INFO : Text box corner pt - (re-oriented View-inv) (%f %f %f)\n", q[0], q[1], q[2]);
    mat3_mul_point(s->V, p, q);
    log_debug("INFO : Text box corner pt - (re-oriented View) (%f %f %f)\n", q[0], q[1], q[2]);
    mat3_mul_point(s->Mt, p, q);
    log_debug("INFO : Text box corner pt - (re-oriented Ann-inv) (%f %f %f)\n", q[0], q[1], q[2]);
    mat3_mul_point(s->M, p, q);
    log_debug("INFO : Text box corner pt - (re-oriented Ann) (%f %f %f)\n", q[0], q[1], q[2]);
  }
  double e = 0;
  // found = 1 means that this PMI sits below the other one; only then is its box fitted to the
  // other's extents.
  if (s->aligned && s->aligned_to.found == 1) {
    const double* a = s->aligned_to.extents;
    s->stack_height = height;
    const double top = box[5];
    // a[1] is the lower edge of the other PMI, so a higher top means overlap. The box moves to
    // half a text size below that edge. With a[1] = 20, text size 2, height 6 and top 25, the new
    // top is 19, the new bottom 13 and y_shift 12, measured from the old top to the new bottom.
    if (top > a[1]) {
      const double new_top = a[1] - 0.5 * s->text_size, new_bottom = new_top - height;
      s->y_shift = top - new_bottom;
      box[1] = box[3] = new_bottom;
      box[5] = box[7] = new_top;
      if (debugging()) {
        char heading[80];
        std::snprintf(heading, sizeof heading, " Dim_extents (after Y-shift (%f)\n", s->y_shift);
        log_box(heading, box);
      }
      s->stack_height = new_top - new_bottom;
    }
    // The left edges are lined up: 12.5 against 10 moves each x back by 2.5. A difference of up to
    // 0.1 is ignored and e returns to 0, so that it does not enter the shift below.
    e = box[0] - a[0];
    if (std::fabs(e) > 0.1) {
      for (int k = 0; k < 4; ++k) box[2 * k] -= e;
      if (debugging()) {
        char heading[80];
        std::snprintf(heading, sizeof heading, " Dim_extents (after X-shift (%f)\n", e);
        log_box(heading, box);
      }
    } else {
      e = 0;
    }
  }
  std::copy(box, box + 8, s->extents);
  // Seen the other way round, the text would start at its far end, so the origin moves back by the
  // text length, and vertically by the text size. With length 8, text size 2, both axes opposed
  // and no alignment, the shift is (-8, -2). An axis that is not flipped gets no shift.
  const double hx = axis[0] > 0.001 ? std::fabs(cx * l) + e : e;
  double hy = s->y_shift;
  if (axis[1] > 0.001) hy = (hy + s->text_size) * cy;
  s->shift[0] = s->xflip ? -std::fabs(hx) : 0;
  s->shift[1] = s->yflip ? -std::fabs(hy) : 0;
  if (debugging()) {
    const double v[3] = {hx, hy, 0};
    double w[3];
    apply_two_matrices(s->Mt, s->V, v, w);
    log_debug(" Box vec (orig) (%f %f %f) re-oriented to (%f %f %f)\n", v[0], v[1], v[2], w[0], w[1], w[2]);
    log_debug(" Angle between vectors = %f\n", vector_angle(v, w));
  }
  return true;
}

}  // namespace

void apply_two_matrices(const double A[9], const double B[9], const double in[3], double out[3]) {
  // The point is worked on in a copy, so in and out may be the same array. A null matrix is
  // skipped.
  double p[3] = {in[0], in[1], in[2]};
  if (A) mat3_mul_point(A, p, p);
  if (B) mat3_mul_point(B, p, p);
  out[0] = p[0], out[1] = p[1], out[2] = p[2];
}

// The result is inactive and holds no matrix objects, so restore_pmi_orientation does nothing with
// it. Matrix tags still held in the state are forgotten, not deleted.
void init_pmi_reorientation(Pmi_reorientation* state) {
  if (!state) return;
  *state = Pmi_reorientation{};
  state->new_matrix = state->own_matrix = NULL_TAG;
}

int prepare_pmi_reorientation(tag_t tag, int subtype, int display_instance, double text_size, double text_angle,
                              const Pmi_aligned_annotation* aligned, GCO_block_struct* block, int slot,
                              Pmi_reorientation* s) {
  if (!s) return -1;
  // The state is reset before any test, so each early return below leaves it inactive. The result
  // is -1 without a state, 0 when nothing is to be turned and 1 when the state is active.
  init_pmi_reorientation(s);
  if (!display_instance || !((subtype >= 1 && subtype <= 4) || subtype == 10)) return 0;
  s->text_size = text_size;
  s->text_angle = text_angle;
  logical suppressed = false;
  if (report_uf_error("UF_DRF_ask_suppress_view_update", UF_DRF_ask_suppress_view_update(&suppressed)) == 0 &&
      debugging())
    log_debug("UF_DRF_ask_suppress_view_update returns %d\n", suppressed ? 1 : 0);
  // The object's origin and own matrix.
  UF_DRF_ask_origin(tag, s->origin);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // M starts as the identity, so the matrix products stay usable if the queries fail; own_matrix
  // is set only when both succeed.
  std::memcpy(s->M, identity, sizeof identity);
  tag_t own = NULL_TAG;
  if (UF_CSYS_ask_matrix_of_object(tag, &own) == 0 && own != NULL_TAG && UF_CSYS_ask_matrix_values(own, s->M) == 0)
    s->own_matrix = own;
  transpose(s->M, s->Mt);
  double o[3];
  mat3_mul_point(s->M, s->origin, o);
  // The z in the object's own frame is the distance of its plane from the origin. Later steps add
  // it to 2D corners that carry no z.
  s->depth = o[2];
  if (debugging()) {
    log_debug("INFO : Annot origin - (orig) (%f %f %f)\n", s->origin[0], s->origin[1], s->origin[2]);
    log_debug("INFO : ann (tag %d) matrix :\n", static_cast<int>(tag));
    log_rows(s->M, "%f %f %f\n");
    double angles[3];
    matrix_to_rotation_angles(s->M, angles);
    log_debug("INFO : Annot matrix rot angles = %f %f %f\n", angles[0], angles[1], angles[2]);
    matrix_to_rotation_angles(s->Mt, angles);
    log_debug("INFO : Annot matrix (inv) rot angles = %f %f %f\n", angles[0], angles[1], angles[2]);
  }
  // An object without a matrix of its own could not be given it back once
  // turned: it keeps its orientation.
  if (s->own_matrix == NULL_TAG) {
    if (debugging()) log_debug("INFO : ann (tag %d) has no matrix of its own - not re-oriented\n", static_cast<int>(tag));
    return 0;
  }
  PMI_view_struct* views = nullptr;
  int count = 0;
  if (check_pmi_orient_in_views(tag, s->M, &views, &count) != 0 || count == 0) {
    free_pmi_views(&views);
    return 0;
  }
  const int chosen = choose_reorientation_view(views, count);
  if (chosen < 0) {
    free_pmi_views(&views);
    return 0;
  }
  // From here the result is 1, even if the view's matrix object cannot be made later; the graphics
  // can still be turned with M and V alone.
  s->active = 1;
  s->extents_known = 0;
  double width = 0, height = 0;
  // Stays 0 when no text size can be had, which makes view_text_box use the length from NX.
  double measured = 0;
  if (get_draft_aid_text_size(tag, &width, &height) == 0) {
    measured = width;
    if (debugging()) log_debug("IFO : Text line 0 length = %f, height = %f\n", width, height);
  }
  // The annotation it is placed by offset from, when the caller gave none.
  Pmi_aligned_annotation asked{};
  tag_t aligned_tag = tag;
  if (!aligned && check_pmi_aligned_origin(tag, &aligned_tag, &asked.found, asked.extents) == 0) aligned = &asked;
  if (aligned) {
    s->aligned = 1;
    // Copied by value, because aligned may point to the local asked, which ends with this
    // function.
    s->aligned_to = *aligned;
    if (debugging()) {
      log_debug("INFO : PMI tag %d is positioned ", static_cast<int>(tag));
      log_debug(aligned->found == 1 ? "below " : "above ");
      log_debug(" assoc PMI tag %d, with dim_extents :-\n", static_cast<int>(aligned_tag));
      log_box(" Dim_extents\n", aligned->extents);
    }
  }
  // The view's matrix, orthonormal.
  double v[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) v[r][c] = views[chosen].matrix[3 * r + c];
  if (debugging()) {
    log_debug("vMatrix before normalise\n");
    log_rows(views[chosen].matrix, "%f %f %f \n");
  }
  // The transpose of V serves as its inverse, which holds only for axes of unit length at right
  // angles.
  orthonormalise_conic_axes(v);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) s->V[3 * r + c] = v[r][c];
  transpose(s->V, s->Vt);
  if (debugging()) {
    log_debug("vMatrix after normalise\n");
    log_rows(s->V, "%f %f %f \n");
    char work[UF_OBJ_NAME_LEN + 1] = "";
    if (uc6448(work) != 0) work[0] = '\0';
    log_debug("INFO : Current work view = '%s'\n", work);
    log_debug("vMatrix\n");
    log_rows(s->V, "%f %f %f \n");
    log_debug("vMatrix Inv\n");
    log_rows(s->Vt, "%f %f %f \n");
    double angles[3];
    matrix_to_rotation_angles(s->V, angles);
    log_debug("INFO : View matrix rot angles = %f %f %f\n", angles[0], angles[1], angles[2]);
    matrix_to_rotation_angles(s->Vt, angles);
    log_debug("INFO : View matrix (inv) rot angles = %f %f %f\n", angles[0], angles[1], angles[2]);
  }
  // V has been copied out, so the views are no longer needed; chosen must not index them after
  // this.
  free_pmi_views(&views);
  double axis[3];
  // The rows of M and V are their axes, so these are the angles between the two X, the two Y and
  // the two Z axes.
  for (int i = 0; i < 3; ++i) axis[i] = vector_angle(s->M + 3 * i, s->V + 3 * i);
  if (debugging()) {
    double am[3], av[3];
    matrix_to_rotation_angles(s->M, am);
    matrix_to_rotation_angles(s->V, av);
    log_debug("INFO : Ann-View Vector angle diff (X Y Z) = %f %f %f\n", axis[0], axis[1], axis[2]);
    log_debug("INFO : Ann-View Rot angle diff (X Y Z) = %f %f %f\n", am[0] - av[0], am[1] - av[1], am[2] - av[2]);
  }
  // The two tests differ: xflip is set by any angle between the X axes above 0.001, yflip only
  // when the Y axes are opposed. A half turn about Z sets both, one about X only yflip, one about
  // Y only xflip.
  s->xflip = axis[0] > 0.001 ? 1 : 0;
  s->yflip = std::fabs(axis[1] - pi) <= 0.001 ? 1 : 0;
  if (debugging()) log_debug("INFO : xflip = %d, yflip = %d\n", s->xflip, s->yflip);
  if (view_text_box(tag, measured, s, axis)) {
    if (block) put_dim_extents_attr(block, slot, s->extents);
  } else {
    // Without a box the shifts and the known extents are cleared, so that text origins are turned
    // but not moved.
    s->shift[0] = s->shift[1] = 0;
    s->extents_known = 0;
  }
  if (debugging()) {
    log_debug("INFO : Original Annotation Matrix <===> View Matrix\n");
    for (int r = 0; r < 3; ++r)
      log_debug("%f %f %f             %f %f %f\n", s->M[3 * r], s->M[3 * r + 1], s->M[3 * r + 2], s->V[3 * r],
                s->V[3 * r + 1], s->V[3 * r + 2]);
    double q[3];
    apply_two_matrices(s->M, s->Vt, s->origin, q);
    log_debug(" Org (orig) (%f %f %f) (view applied) (%f %f %f)\n", s->origin[0], s->origin[1], s->origin[2], q[0],
              q[1], q[2]);
  }
  // The matrix object of the view's orientation.
  if (report_uf_error("UF_CSYS_create_matrix", UF_CSYS_create_matrix(s->V, &s->new_matrix)) != 0) {
    s->new_matrix = NULL_TAG;
    // Without a matrix object the NX object cannot be turned; reorient_annotation_graphics then
    // turns the graphics and leaves the texts as they are.
    return 1;
  }
  // This is a trial: if the object takes the matrix, its own is put back at once, so that it can
  // still be read in its old orientation until reorient_annotation_graphics turns it.
  if (report_uf_error("UF_CSYS_edit_matrix_of_object", UF_CSYS_edit_matrix_of_object(tag, s->new_matrix)) == 0) {
    if (debugging()) {
      double at[3] = {0, 0, 0}, now[9];
      tag_t m = NULL_TAG;
      UF_DRF_ask_origin(tag, at);
      if (UF_CSYS_ask_matrix_of_object(tag, &m) == 0 && UF_CSYS_ask_matrix_values(m, now) == 0) {
        log_debug("INFO : ann (tag %d) matrix :\n", static_cast<int>(tag));
        log_debug("INFO : Dim (Tag %d) re-oriented\n", static_cast<int>(tag));
        log_debug(" Org (%f %f %f)\nMatrix\n", at[0], at[1], at[2]);
        log_rows(now, "%f %f %f \n");
      }
    }
    report_uf_error("UF_CSYS_edit_matrix_of_object", UF_CSYS_edit_matrix_of_object(tag, s->own_matrix));
  } else {
    // The object never took the new matrix: it is not needed later.
    report_uf_error("UF_OBJ_delete_object", UF_OBJ_delete_object(s->new_matrix));
    s->new_matrix = NULL_TAG;
  }
  return 1;
}

int reorient_dim2_graphics(DIMENSION2* dim2, int first, int end, const double A[9], const double B[9]) {
  if (!has_first_text(dim2)) {
    log_error("ERROR: Can't reorient dim2 graphics - no text (origin)\n");
    return -1;
  }
  if (dim2->ngraphics == 0) {
    log_error("ERROR: Can't reorient dim2 graphics - ngraphics = 0\n");
    return -1;
  }
  // The range runs from first up to but not including end; an empty range is accepted and changes
  // nothing.
  if (first < 0 || end < first || dim2->ngraphics < first || dim2->ngraphics < end) {
    log_error("ERROR: Can't reorient dim2 graphics - mis-match in ngraphics\n");
    return -1;
  }
  // The items are flat and carry no z. They borrow the depth of the first text, which is why a
  // dim2 without text is refused.
  const double z = dim2->text[0]->origin.z;
  const bool mirrored = mirrors(A, B);
  for (int g = first; g < end; ++g) {
    Gco_dim_graphics* item = dim2->graphics[g];
    if (!item) continue;
    if (item->sub_type == 0) {
      Gco_line2d& l = item->dim_graphics.dim_line;
      for (Gco_xy* p : {&l.start, &l.end}) {
        const double in[3] = {p->x, p->y, z};
        double out[3];
        apply_two_matrices(A, B, in, out);
        p->x = out[0], p->y = out[1];
      }
    } else if (item->sub_type == 1) {
      Gco_arc2d& a = item->dim_graphics.dim_arc;
      const double start = snap_angle(a.start_angle), stop = snap_angle(a.end_angle);
      // The sweep is taken from the snapped angles and carried over whole, so the arc keeps its
      // extent whatever the turn.
      const double sweep = stop - start;
      if (debugging())
        log_debug("INFO : (igra=%d) Diff between end and start angles = %f - %f = %f\n", g, stop, start, sweep);
      const double centre[3] = {a.origin.x, a.origin.y, z};
      double moved[3];
      apply_two_matrices(A, B, centre, moved);
      a.origin.x = moved[0], a.origin.y = moved[1];
      // The start's direction gives the new start; a mirroring turn runs the
      // arc the other way round, so that the end's direction starts it.
      int quadrant = 0;
      double out[3];
      // Example: an arc from 0 to pi/2 under a half turn about X. The old end direction (0,1)
      // becomes (0,-1), so the new start is 3pi/2 and the new end 2pi: the same quarter, now below
      // the X axis.
      const double from = mirrored ? stop : start;
      const double new_start = turned_angle(A, B, from, &quadrant, out);
      if (debugging()) {
        log_debug("INFO : start angle pt (%f %f %f) transformed to (%f %f %f)\n", std::cos(from), std::sin(from), 0.0,
                  out[0], out[1], out[2]);
        log_debug("INFO : old start angle (%f) - new start angle (%f)\n", start, new_start);
        log_debug("INFO :  final new start angle = %f (quad = %d)\n", new_start, quadrant);
      }
      a.start_angle = new_start;
      // The end is not brought back under 2pi, so an arc that crosses angle 0 keeps an end greater
      // than its start.
      a.end_angle = new_start + sweep;
      if (debugging()) {
        log_debug("INFO : old end angle (%f) - new end angle (%f)\n", stop, a.end_angle);
        log_debug("INFO :  final new end angle = %f (quad = %d)\n", a.end_angle, quadrant);
      }
    } else {
      // Such an item stays as it was and the loop goes on; the result is still 0, so only the log
      // shows it.
      log_error("Error : unsupported graphics subtype (%d) for reorientation\n", item->sub_type);
    }
  }
  return 0;
}

int reorient_dim2_symbols(DIMENSION2* dim2, int first, int end, const double A[9], const double B[9]) {
  if (!has_first_text(dim2)) {
    log_error("ERROR: Can't reorient dim2 graphics - no text (origin)\n");
    return -1;
  }
  if (dim2->nsymbols == 0) {
    log_error("ERROR: Can't reorient dim2 symbols - nsymbols = 0\n");
    return -1;
  }
  if (first < 0 || end < first || dim2->nsymbols < first || dim2->nsymbols < end) {
    log_error("ERROR: Can't reorient dim2 symbols - mis-match in ngraphics\n");
    return -1;
  }
  const double z = dim2->text[0]->origin.z;
  for (int k = first; k < end; ++k) {
    Gco_dim2_term_symbol* s = dim2->term_symbols[k];
    if (!s) continue;
    const double in[3] = {s->position.x, s->position.y, z};
    double out[3];
    apply_two_matrices(A, B, in, out);
    s->position.x = out[0], s->position.y = out[1];
    // Symbols of the other types have their position turned but keep their angle.
    if (s->type != 1 && s->type != 13) continue;
    // Symbol angles are in degrees, unlike those of arcs, and are converted on the way in and out.
    // Under a half turn about X, 90 becomes 270.
    const double old = s->angle * pi / 180.0;
    int quadrant = 0;
    double d[3];
    const double turned = turned_angle(A, B, old, &quadrant, d);
    if (debugging()) {
      log_debug("INFO : symbol angle pt (%f %f %f) transformed to (%f %f %f)\n", std::cos(old), std::sin(old), 0.0,
                d[0], d[1], d[2]);
      log_debug("INFO : old symbol angle %f (%f) - new start angle (%f)\n", s->angle, old, turned);
      log_debug("INFO :  final new start angle = %f (%f) (quad = %d)\n", turned * 180.0 / pi, turned, quadrant);
    }
    s->angle = turned * 180.0 / pi;
  }
  return 0;
}

int reorient_annotation_graphics(tag_t tag, DIMENSION2* dim2, int first_graphic, Pmi_reorientation* s) {
  if (!s || !s->active || !dim2) return -1;
  int result = 0;
  // This must come before the texts are freed below, because the turn takes its depth from the
  // first text. Graphics before first_graphic are not touched.
  if (dim2->ngraphics > first_graphic && reorient_dim2_graphics(dim2, first_graphic, dim2->ngraphics, s->Mt, s->V) != 0)
    result = -1;
  if (s->new_matrix == NULL_TAG) return result;
  if (report_uf_error("UF_CSYS_edit_matrix_of_object", UF_CSYS_edit_matrix_of_object(tag, s->new_matrix)) != 0)
    return -1;
  // Marks the object as turned, which tells restore_pmi_orientation that the new matrix is still
  // in use.
  s->edited = 1;
  // The texts were read in the old orientation. They are dropped and the list emptied before the
  // placement reads them anew from the turned object.
  for (int k = 0; k < dim2->ntext; ++k) free_dimension2_text(&dim2->text[k]);
  gco_free_and_null(dim2->text);
  dim2->ntext = 0;
  if (dr_ug_dim2_placement(tag, dim2) != 0) result = -1;
  return result;
}

int reorient_text_origins(const Pmi_reorientation* s, UF_DRF_draft_aid_text_info_t* texts, int count) {
  if (!s || !s->active) return -1;
  int total = 0;
  for (int k = 0; texts && k < count; ++k) total += texts[k].num_lines;
  double increment = 0;
  // The lines need spreading only when the text was moved below another PMI and has at least two
  // lines; otherwise the increment stays 0.
  if (std::fabs(s->y_shift) > 0.001 && total >= 2) {
    increment = s->stack_height / total;
    if (debugging()) log_debug("INFO : Tot nlines = %d, shiftYincr = %f\n", total, increment);
  }
  int before = 0;
  for (int k = 0; texts && k < count; ++k) {
    double* o = texts[k].origin;
    double abs_point[3];
    // The origin is in the object's plane, so it goes through absolute space into the view. Only x
    // and y are written back; o[2] keeps its old value.
    mat3_mul_point(s->Mt, o, abs_point);
    if (debugging()) {
      log_debug("INFO : (Original) text %d, org (%f %f %f), type = %d\n", k, o[0], o[1], o[2], texts[k].text_type);
      log_debug("INFO : (Orig) text %d, orgAbs (%f %f %f)\n", k, abs_point[0], abs_point[1], abs_point[2]);
    }
    double in_view[3];
    mat3_mul_point(s->V, abs_point, in_view);
    o[0] = in_view[0] + s->shift[0];
    o[1] = in_view[1] + s->shift[1];
    // Aligned text starts at the left edge of the box already fitted to the other PMI, which
    // replaces the x just computed.
    if (s->aligned && s->extents_known) o[0] = s->extents[0];
    if (debugging()) log_debug("INFO : (after) text %d, org (%f %f %f)\n", k, o[0], o[1], o[2]);
    // The first text is raised most and the last line not at all. Three texts of one line in a
    // stack of height 6 have an increment of 2 and rise by 4, 2 and 0.
    if (std::fabs(increment) > 0.001 && total > 1) o[1] += (total - before - 1) * increment;
    if (debugging()) {
      double back[3];
      mat3_mul_point(s->Vt, o, back);
      log_debug("INFO : (After) text %d, orgAbs (%f %f %f)\n", k, back[0], back[1], back[2]);
    }
    before += texts[k].num_lines;
  }
  return 0;
}

// The corners keep their order and are not sorted, so after a flip the first pair need not be the
// lower left. in and out may be the same array, as each pair is copied before it is written.
void reorient_extents_box(const Pmi_reorientation* s, const double in[8], double out[8]) {
  for (int k = 0; k < 4; ++k) {
    const double p[3] = {in[2 * k], in[2 * k + 1], s->depth};
    double q[3];
    apply_two_matrices(s->Mt, s->V, p, q);
    out[2 * k] = q[0], out[2 * k + 1] = q[1];
  }
}

// The own matrix goes back first and the view's matrix object is deleted after it, since a turned
// object still refers to that one. If the first step fails while the object is turned, edited
// stays set and the matrix object is kept. The result is the first error met, and 0 for an
// inactive state.
int restore_pmi_orientation(tag_t tag, Pmi_reorientation* s) {
  if (!s || !s->active) return 0;
  int result = 0;
  if (debugging()) log_debug("INFO : Reset dim2 orient\n");
  if (s->own_matrix != NULL_TAG) {
    result = report_uf_error("UF_CSYS_edit_matrix_of_object", UF_CSYS_edit_matrix_of_object(tag, s->own_matrix));
    if (result == 0) s->edited = 0;
  }
  if (s->new_matrix != NULL_TAG && !s->edited) {
    // The object has its own matrix back: the view's matrix object goes.
    const int deleted = report_uf_error("UF_OBJ_delete_object", UF_OBJ_delete_object(s->new_matrix));
    if (deleted == 0) s->new_matrix = NULL_TAG;
    else if (result == 0) result = deleted;
  }
  return result;
}

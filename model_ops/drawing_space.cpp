// Moving annotations from view space into drawing space: the view and
// drawing of an annotation, the view-to-drawing mapping, and the rules for
// the points, angles and sizes of texts, dimensions and cross-hatchings.
// Moving the content of a drawing to a new sheet origin, and fitting views
// and drawings to their content.  Also the restoring of group member marks
// after a group transformation.
#include "model_ops/drawing_space.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model_ops/extents.h"
#include "model_ops/transform.h"
#include "gco/records/drawing_records.h"
#include "gco/records/structure.h"
#include "math/vectors.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

const double kPi = 4.0 * std::atan(1.0);

// The rotation of the move in progress, for add_rotation_degrees.
double move_rotation = 0.0;

// Names GCO_UNKNOWN as the type for a missing slot content, so the type comparisons in this code
// simply fail for such a slot.
int slot_type(const HEntity_definition& slot) {
  return gco_slot_type(&slot, Slot_type_rules{.missing = GCO_UNKNOWN});
}

// The texts of one annotation kind.
struct Move_words {
  // The texts are passed to the log as they stand, except for moving, which is a format that takes
  // the annotation's he_id and the drawing id, in that order.
  const char* view_missing;
  const char* drawing_missing;
  const char* moving;  // debug line
};

const Move_words kText = {"Error locating text view \n", "Error in finding drawing for text\n",
                          "          Moving text (he_id %d) to drawing id (%d)\n"};
const Move_words kDimension = {"Error locating dimension view \n",
                               "Error in finding drawing for dimension\n",
                               "          Moving dim2 (he_id %d) to drawing id (%d)\n"};
const Move_words kHatch = {"Error locating cross hatch view \n",
                           "Error in finding drawing for cross hatch\n",
                           "          Moving xhatch (he_id %d) to drawing id (%d)\n"};

// The view-to-drawing mapping of one move.
struct Mapping {
  // The scale factors in x and y, the rotation in radians and the shift. They are applied in that
  // order: a point is scaled, then turned, then shifted.
  double sx, sy, a, tx, ty;

  void point(double& x, double& y) const {
    const double c = std::cos(a), s = std::sin(a);
    // Both results are computed before x and y are overwritten, since each needs both inputs. With
    // scales of 2, a quarter turn and a shift of (10, 20), the point (3, 1) becomes (10 - 2, 20 +
    // 6) = (8, 26).
    const double nx = tx + c * sx * x - s * sy * y;
    const double ny = ty + s * sx * x + c * sy * y;
    x = nx;
    y = ny;
  }
  void point(Gco_xy& p) const { point(p.x, p.y); }

  // The rule for the angle of a TEXT entity.
  double text_angle(double angle) const {
    // Angles here are in radians, and one full turn at most is taken off. A text that would end up
    // within 0.01 of a half turn is set to 0, and one near three quarters to a quarter turn: 90
    // degrees turned by 90 gives 0. Other directions, such as 200 degrees, are kept.
    double turned = angle + a;
    if (turned > 2.0 * kPi) turned -= 2.0 * kPi;
    if (std::fabs(turned - kPi) < 0.01) return 0.0;
    if (std::fabs(turned - 1.5 * kPi) < 0.01) return 0.5 * kPi;
    return turned;
  }
  // The texts of a dimension turn only with a rotation.
  double dimension_text_angle(double angle) const { return a != 0.0 ? text_angle(angle) : angle; }

  void line(Gco_line2d& l) const {
    point(l.start);
    point(l.end);
  }
  // The angles are in radians like the rotation, so they are added directly and not wrapped. The
  // radius takes the x scale alone, as an arc has just one radius.
  void arc(Gco_arc2d& arc) const {
    point(arc.origin);
    arc.start_angle += a;
    arc.end_angle += a;
    arc.radius *= sx;
  }
};

// Finds the annotation's view and drawing, sets up the mapping and moves
// the header into drawing space.  1 when the geometry is to be mapped, 0
// when the annotation is not in view space, -1 when its view is missing.
int begin_move(HEntity_definition* slots, int count, int index, bool same_scale,
               const Move_words& words, Mapping& map, int* drawing_number) {
  // The header is read without a test, so callers must have passed usable_slot first. Since a
  // successful move changes the realm to 'd', a second call returns 0 here and the geometry is not
  // mapped twice.
  ENTITY_HEADER* header = slots[index].header;
  if (header->realm != 'v') return 0;
  const VIEW* view = nullptr;
  int view_slot = -1;
  // Views are matched by their number, which is what realm_id holds for an annotation in view
  // space. The first match wins.
  for (int i = 0; i < count && !view; ++i) {
    if (slot_type(slots[i]) != GCO_VIEW || !slots[i].entity) continue;
    const VIEW* v = static_cast<const VIEW*>(slots[i].entity);
    if (v->number == header->realm_id) {
      view = v;
      view_slot = i;
    }
  }
  if (!view) {
    log_error(own_text, words.view_missing);
    return -1;
  }
  map.sx = view->scale.x;
  // Texts ask for the same scale in both directions; dimensions and cross-hatchings use the view's
  // separate x and y scales.
  map.sy = same_scale ? view->scale.x : view->scale.y;
  // Only a draw_data of 1 makes the view's own angle and shift usable. Otherwise the annotation is
  // placed without rotation at the view's model_origin, and a warning names the slot of the view.
  if (view->draw_data == 1) {
    map.a = view->draw_angle;
    map.tx = view->draw_tr[0];
    map.ty = view->draw_tr[1];
  } else {
    log_warning("Warning - No draw_data for view (gco id %d)\n", view_slot);
    if (std::getenv("VXL_DEBUG")) {
      log_debug(words.moving, slots[index].he_id, view->drawing_id);
      log_debug("          - assuming zero draw angle and view model_origin\n");
    }
    map.a = 0.0;
    map.tx = view->model_origin.x;
    map.ty = view->model_origin.y;
  }
  // The view refers to its drawing by he_id, while annotations refer to it by number, hence the
  // second lookup. If no drawing is found, the error is logged but the move goes on, with -1 as
  // the drawing number.
  int number = -1;
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    if (slots[i].he_id != view->drawing_id || slot_type(slots[i]) != GCO_DRAWING ||
        !slots[i].entity)
      continue;
    number = static_cast<const DRAWING*>(slots[i].entity)->number;
    found = true;
  }
  if (!found) log_error(own_text, words.drawing_missing);
  // From here on the header claims drawing space although the coordinates are still those of the
  // view. A caller that gets 1 must therefore map all geometry before anything else reads the
  // entity.
  header->realm = 'd';
  header->realm_id = number;
  *drawing_number = number;
  // Set on the successful path only. add_rotation_degrees reads it for angles held in degrees, and
  // the calling function puts it back to 0 when its geometry is done, so one move must finish
  // before another starts.
  move_rotation = map.a;
  return 1;
}

// The origin takes the full mapping in x and y, and its z is left as it is. dimension_rule selects
// the angle rule, which makes a difference only when the move has no rotation.
void move_text_block(Gco_char_block* text, const Mapping& map, bool dimension_rule) {
  if (!text) return;
  map.point(text->origin.x, text->origin.y);
  text->params.base_angle = dimension_rule ? map.dimension_text_angle(text->params.base_angle)
                                           : map.text_angle(text->params.base_angle);
}

// The graphics items shared by DIMENSION2 and X_HATCH; references to other
// entities stay and are reported with the words of the record.
void move_graphics(Gco_dim_graphics** graphics, int count, const Mapping& map,
                   const char* const reference_warnings[3]) {
  for (int i = 0; graphics && i < count; ++i) {
    Gco_dim_graphics* item = graphics[i];
    if (!item) continue;
    switch (item->sub_type) {
      case 0:
        map.line(item->dim_graphics.dim_line);
        break;
      case 1:
        map.arc(item->dim_graphics.dim_arc);
        break;
      case 2:
      case 3:
      case 4:
        // The sub_types 2, 3 and 4 select warnings 0, 1 and 2, so the callers' arrays must keep
        // the order conic, pcurve, fsol. The item itself is not changed.
        log_warning(own_text, reference_warnings[item->sub_type - 2]);
        break;
      default:
        break;
    }
  }
}

void move_dimension(DIMENSION* d, const Mapping& map) {
  // Each of the five lists is walked as a fixed number of places for each value. Missing lists and
  // empty places are skipped, and a dimension without values has none of them read.
  const int per_value = d->nvals > 0 ? DIMENSION_TEXTS_PER_VALUE * d->nvals : 0;
  Gco_char_block** lists[] = {d->value_text, d->upper_tol_text, d->lower_tol_text, d->prefix,
                              d->suffix};
  for (Gco_char_block** list : lists)
    for (int k = 0; list && k < per_value; ++k) move_text_block(list[k], map, true);
  for (int k = 0; d->text && k < DIMENSION_FURTHER_TEXTS; ++k)
    move_text_block(d->text[k], map, true);
  // These two angles are in degrees, unlike the arc angles below, which are in radians and take
  // map.a directly. The call depends on begin_move having stored the rotation.
  add_rotation_degrees(&d->dim_angle);
  add_rotation_degrees(&d->proj_angle);
  for (int i = 0; d->dimline && i < d->ndimline; ++i) {
    if (!d->dimline[i]) continue;
    map.point(d->dimline[i]->start);
    map.point(d->dimline[i]->end);
  }
  for (int i = 0; d->extline && i < d->nextline; ++i) {
    if (!d->extline[i]) continue;
    map.point(d->extline[i]->start);
    map.point(d->extline[i]->end);
  }
  for (int i = 0; d->dimarc && i < d->ndimarc; ++i) {
    Gco_dim_arc* arc = d->dimarc[i];
    if (!arc) continue;
    map.point(arc->origin);
    arc->start_angle += map.a;
    arc->end_angle += map.a;
    arc->radius *= map.sx;
  }
}

void move_dimension2(DIMENSION2* d, const Mapping& map) {
  for (int t = 0; d->text && t < d->ntext; ++t) {
    Gco_char_block2* text = d->text[t];
    if (!text) continue;
    map.point(text->origin.x, text->origin.y);
    const double angle = map.dimension_text_angle(text->params.base_angle);
    // A text already marked 2 keeps its angle, though its origin is still mapped. Setting the mark
    // afterwards for all texts keeps angle and mark in step: every text that was turned here is
    // now marked 2.
    if (text->orientation_relative_to != 2) text->params.base_angle = angle;
    text->orientation_relative_to = 2;
    // The sub-texts hold origins of their own in the same coordinates as the block, so each is
    // mapped like any other point, not shifted along with the block.
    for (int s = 0; text->stxt && s < text->nstxt; ++s)
      if (text->stxt[s]) map.point(text->stxt[s]->origin);
  }
  add_rotation_degrees(&d->dim_angle);
  add_rotation_degrees(&d->proj_angle);
  static const char* const warnings[3] = {"Warning dim2 conic not moved to drawing\n",
                                          "Warning dim2 pcurve not moved to drawing\n",
                                          "Warning dim2 fsol not moved to drawing\n"};
  move_graphics(d->graphics, d->ngraphics, map, warnings);
  for (int i = 0; d->term_symbols && i < d->nsymbols; ++i) {
    Gco_dim2_term_symbol* symbol = d->term_symbols[i];
    if (!symbol) continue;
    // A symbol's position is a point and takes the whole mapping; its angle, in degrees, takes
    // just the rotation, and its length and diameter just the x scale.
    map.point(symbol->position);
    add_rotation_degrees(&symbol->angle);
    symbol->length *= map.sx;
    symbol->diam *= map.sx;
  }
}

bool usable_slot(HEntity_definition* slots, int count, int index) {
  // The tests run left to right, so the slot is read only when the index is in range. Passing it
  // is what allows the functions below to use the header.
  return slots && index >= 0 && index < count && slots[index].header;
}

}  // namespace

void add_rotation_degrees(double* angle) {
  if (!angle) return;
  *angle += move_rotation * 180.0 / kPi;
  // Takes off one full turn at most: 350 plus a rotation of 30 gives 380 and then 20. Exactly 360
  // stays, and negative angles are not raised. Outside a move the rotation is 0, so nothing is
  // added.
  if (*angle > 360.0) *angle -= 360.0;
}

int move_text_to_drawing(HEntity_definition* slots, int count, int index) {
  if (!usable_slot(slots, count, index) || slot_type(slots[index]) != GCO_TEXT ||
      !slots[index].entity) {
    log_error("Error GCO object is not a text \n");
    return -1;
  }
  Mapping map{};
  int number = -1;
  const int begun = begin_move(slots, count, index, true, kText, map, &number);
  // 0 means the text was not in view space and is left alone; -1 means its view is missing. In
  // both cases the header is unchanged and no rotation was stored, so there is nothing to undo.
  if (begun <= 0) return begun;
  move_text_block(static_cast<Gco_char_block*>(slots[index].entity), map, false);
  move_rotation = 0.0;
  return 0;
}

int move_dim2_to_drawing(HEntity_definition* slots, int count, int index) {
  // An unusable slot is turned into GCO_UNKNOWN first, so the test below stops before it would
  // read the entity of a slot that does not exist.
  const int type = usable_slot(slots, count, index) ? slot_type(slots[index]) : GCO_UNKNOWN;
  if ((type != GCO_DIMENSION && type != GCO_DIMENSION2) || !slots[index].entity) {
    log_error("Error in finding drawing for dimension\n");
    return -1;
  }
  Mapping map{};
  int number = -1;
  const int begun = begin_move(slots, count, index, false, kDimension, map, &number);
  if (begun <= 0) return begun;
  if (type == GCO_DIMENSION) {
    DIMENSION* d = static_cast<DIMENSION*>(slots[index].entity);
    // The record repeats the drawing number that begin_move wrote to the header, so both must
    // change together. It is -1 when the drawing was not found.
    d->picture_number = number;
    move_dimension(d, map);
  } else {
    DIMENSION2* d = static_cast<DIMENSION2*>(slots[index].entity);
    d->picture_number = number;
    move_dimension2(d, map);
  }
  move_rotation = 0.0;
  return 0;
}

int move_xhatch_to_drawing(HEntity_definition* slots, int count, int index) {
  if (!usable_slot(slots, count, index) || slot_type(slots[index]) != GCO_X_HATCH ||
      !slots[index].entity) {
    log_error("Error GCO object is not a cross hatch \n");
    return -1;
  }
  Mapping map{};
  int number = -1;
  const int begun = begin_move(slots, count, index, false, kHatch, map, &number);
  if (begun <= 0) return begun;
  X_HATCH* hatch = static_cast<X_HATCH*>(slots[index].entity);
  static const char* const warnings[3] = {"Warning cross hatch conic not moved to drawing\n",
                                          "Warning cross hatch pcurve not moved to drawing\n",
                                          "Warning cross hatch fsol not moved to drawing\n"};
  // Two separate stores of geometry: the graphics items may be lines, arcs or references, while
  // the entries of lines are plain segments. Both need the mapping, and the stored rotation is
  // cleared after them.
  move_graphics(hatch->graphics, hatch->ngraphics, map, warnings);
  for (int i = 0; hatch->lines && i < hatch->nlines; ++i)
    if (hatch->lines[i]) map.line(*hatch->lines[i]);
  move_rotation = 0.0;
  return 0;
}

namespace {

// The box from -1 to 1 on all three axes is the mark that remove_empty_views reads as "no
// entities". It is compared exactly, without a tolerance.
bool empty_box(const double box[6]) {
  return box[0] == -1.0 && box[1] == -1.0 && box[2] == -1.0 && box[3] == 1.0 && box[4] == 1.0 &&
         box[5] == 1.0;
}

// The bounds in the drawing of a box of model or view entities seen in a
// view: its centre carried by model_to_draw, the half diagonal around it,
// scaled by scale.x and moved by model_origin.
Gco_extents2d view_bounds(const VIEW& view, const double box[6]) {
  const double centre[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
  const double diagonal[3] = {box[3] - box[0], box[4] - box[1], box[5] - box[2]};
  // A sphere around the box encloses it however the view turns it, so the corners need not be
  // carried over one by one; the bounds may come out wider than the content. For the box (0, 0, 0)
  // to (2, 4, 4) the diagonal is 6 and r is 3. With no turn, scale 0.5 and origin (10, 10), x runs
  // from 9 to 12.
  const double r = vector_length(diagonal) / 2;
  double p[3];
  mat3_mul_point(&view.model_to_draw[0][0], centre, p);
  const double s = view.scale.x;
  return {{(p[0] - r) * s + view.model_origin.x, (p[1] - r) * s + view.model_origin.y},
          {(p[0] + r) * s + view.model_origin.x, (p[1] + r) * s + view.model_origin.y}};
}

void widen(Gco_extents2d& box, const Gco_extents2d& other) {
  box.min_extent.x = std::min(box.min_extent.x, other.min_extent.x);
  box.min_extent.y = std::min(box.min_extent.y, other.min_extent.y);
  box.max_extent.x = std::max(box.max_extent.x, other.max_extent.x);
  box.max_extent.y = std::max(box.max_extent.y, other.max_extent.y);
}

bool counts(const HEntity_definition& slot) {
  // Leaves out slots taken out of use by a negative he_id, and entities marked 'g', the mark that
  // restore_group_member_marks gives to group members.
  return slot.header && slot.he_id >= 0 && slot.header->usage != 'g';
}

}  // namespace

int reset_drawing_origin(GCO_block_struct* block, double origin_x, double origin_y) {
  if (!block || !block->gco_data) return 0;
  HEntity_definition* slots = block->gco_data;
  for (int d = 0; d < block->num_ents; ++d) {
    if (!slots[d].header || !slots[d].entity || slots[d].he_id < 0 ||
        slot_type(slots[d]) != GCO_DRAWING)
      continue;
    DRAWING* drawing = static_cast<DRAWING*>(slots[d].entity);
    Gco_extents2d& sheet = drawing->extents;
    // A drawing whose lower corner already lies at the wanted origin within 1e-6 is skipped, so
    // its entities are not shifted by rounding residues.
    if (std::fabs(sheet.min_extent.x - origin_x) <= 1e-6 &&
        std::fabs(sheet.min_extent.y - origin_y) <= 1e-6)
      continue;
    // The way from the present lower corner to the wanted one: a corner at (5, 3) and an origin of
    // (0, 0) give (-5, -3). One shift serves the whole drawing, so its parts keep their positions
    // relative to each other.
    const double tx = origin_x - sheet.min_extent.x;
    const double ty = origin_y - sheet.min_extent.y;
    const Gco_transform shift = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {tx, ty, 0}};
    for (int k = 0; k < block->num_ents; ++k) {
      HEntity_definition& slot = slots[k];
      if (slot.he_id < 0 || !slot.header) continue;
      const ENTITY_HEADER& header = *slot.header;
      const bool in_space = header.realm == 'd' && header.realm_id == drawing->number;
      const int type = slot_type(slot);
      if (type == GCO_VIEW && slot.entity) {
        VIEW* view = static_cast<VIEW*>(slot.entity);
        // A view belongs to the drawing when it names the drawing's he_id or when its header
        // places it in the drawing's space; one of the two is enough.
        if (view->drawing_id != slots[d].he_id && !in_space) continue;
        view->extents.min_extent.x += tx;
        view->extents.min_extent.y += ty;
        view->extents.max_extent.x += tx;
        view->extents.max_extent.y += ty;
        // Moving the extents and the model origin is enough for the view. Entities in model or
        // view space keep their own coordinates, as the in_space test below passes them over.
        view->model_origin.x += tx;
        view->model_origin.y += ty;
        continue;
      }
      if (!in_space || !slot.entity || type == GCO_DETAIL || type == GCO_DRAWING) continue;
      if (transform_entity_scaled(block, k, shift) != 0) {
        log_error(
            "Error in transformation for id %d (type %d) to reset drawing origin (dwg id %d)\n", k,
            type, d);
        // A failed entity does not stop the others. The failure is visible in the log and in this
        // flag, since the function returns 0 in any case.
        run_error_flag = 1;
      }
    }
    sheet.max_extent.x -= sheet.min_extent.x;
    sheet.max_extent.y -= sheet.min_extent.y;
    sheet.min_extent = {0.0, 0.0};
  }
  return 0;
}

void remove_empty_views(HEntity_definition* slots, int count) {
  if (!slots || count <= 0) return;
  // A block built around the caller's slots, so that the extents function can be used. It owns
  // nothing, and what is changed through it is changed in the caller's slots.
  GCO_block_struct block{slots, count, count, 0};
  double model[6];
  // The model's box is computed once for all views; the box of a view's own entities is computed
  // per view below.
  gco_block_extents(&block, count, 'm', 0, model);
  const bool model_empty = empty_box(model);
  // Scaled by the unit setting: units of 2 give a limit of 5000. A setting of 0 or below counts as
  // 1, which avoids the division by 0.
  const double limit = 10000.0 / (run_settings.units > 0.0 ? run_settings.units : 1.0);

  std::vector<int> undetermined;
  for (int v = 0; v < count; ++v) {
    if (!counts(slots[v]) || slot_type(slots[v]) != GCO_VIEW || !slots[v].entity) continue;
    VIEW* view = static_cast<VIEW*>(slots[v].entity);
    Gco_extents2d& ext = view->extents;
    // A view whose lower corner lies below the limit and whose upper corner lies above it, in x
    // and in y, is taken to have no real boundary. This is kept before the extents are cut down,
    // because the later steps still need to know it.
    const bool unbounded = ext.min_extent.x < limit && ext.min_extent.y < limit &&
                           ext.max_extent.x > limit && ext.max_extent.y > limit;
    bool shows_model = false;
    for (int k = 0; !model_empty && !shows_model && k < count; ++k) {
      const HEntity_definition& slot = slots[k];
      const int type = slot_type(slot);
      // One visible model entity is enough, and the loop stops there. counts comes first, since it
      // tests the header that the realm test reads. Entities erased in this view do not make it
      // show the model.
      shows_model = counts(slot) && slot.header->realm == 'm' && type != GCO_DRAWING &&
                    type != GCO_VIEW && !is_ent_erased_in_view(slots[v].attributes, k);
    }
    double own[6];
    gco_block_extents(&block, count, 'v', view->number, own);
    const bool has_own = !empty_box(own);
    if (!shows_model && !has_own) {
      // An empty view with a real boundary is kept unchanged; only one that is both empty and
      // without a usable boundary is dropped.
      if (!unbounded) continue;
      // The negative he_id is what removes the view: the slot stays in place, and the drawing loop
      // below no longer finds the view under its old id and strikes it from view_ids.
      slots[v].he_id = -1;
      log_warning("Warning - View %d - %s removed from drawing\n", v, view->name ? view->name : "");
      log_warning("          as it contains no model or view entities\n");
      log_warning("          and its boundaries cannot be determined.\n");
      continue;
    }
    Gco_extents2d content = shows_model ? view_bounds(*view, model) : view_bounds(*view, own);
    if (shows_model && has_own) widen(content, view_bounds(*view, own));
    // The extents become the overlap with the content, so at this point a view can shrink but not
    // grow. Extents from 0 to 200 and content from -10 to 120 leave 0 to 120.
    ext.min_extent.x = std::max(ext.min_extent.x, content.min_extent.x);
    ext.min_extent.y = std::max(ext.min_extent.y, content.min_extent.y);
    ext.max_extent.x = std::min(ext.max_extent.x, content.max_extent.x);
    ext.max_extent.y = std::min(ext.max_extent.y, content.max_extent.y);
    if (unbounded) undetermined.push_back(v);
  }
  for (int v : undetermined) {
    Gco_extents2d& ext = static_cast<VIEW*>(slots[v].entity)->extents;
    // Width and height are taken before the corners move, so both sides get the same margin: a
    // width of 100 grows by 5 on each side to 110. Views with a real boundary get no margin.
    const double w = ext.max_extent.x - ext.min_extent.x;
    const double h = ext.max_extent.y - ext.min_extent.y;
    ext.min_extent.x -= 0.05 * w;
    ext.max_extent.x += 0.05 * w;
    ext.min_extent.y -= 0.05 * h;
    ext.max_extent.y += 0.05 * h;
  }

  for (int d = 0; d < count; ++d) {
    if (slots[d].he_id < 0 || slot_type(slots[d]) != GCO_DRAWING || !slots[d].entity) continue;
    DRAWING* drawing = static_cast<DRAWING*>(slots[d].entity);
    Gco_extents2d box{{1000.0, 1000.0}, {-1000.0, -1000.0}};
    int kept = 0;
    // Runs after the views have their final extents, as the drawing's box is built from them. The
    // list is compacted in place: kept does not pass i, so ids not yet read are not overwritten.
    for (int i = 0; drawing->view_ids && i < drawing->view_count; ++i) {
      const int he_id = drawing->view_ids[i];
      const VIEW* found = nullptr;
      for (int k = 0; !found && k < count; ++k) {
        if (slots[k].he_id != he_id || slot_type(slots[k]) != GCO_VIEW || !slots[k].entity)
          continue;
        const VIEW* view = static_cast<const VIEW*>(slots[k].entity);
        // The view must name this drawing in return. An id whose view belongs to another drawing
        // is dropped from the list just like one that no longer exists.
        if (view->drawing_id == slots[d].he_id) found = view;
      }
      if (!found) {
        log_warning("Warning - View he_id %d removed from drawing\n", he_id);
        continue;
      }
      widen(box, found->extents);
      drawing->view_ids[kept++] = he_id;
    }
    // Without an id list nothing was counted, so the stored number is left as it was.
    drawing->view_count = drawing->view_ids ? kept : drawing->view_count;
    double own[6];
    gco_block_extents(&block, count, 'd', drawing->number, own);
    widen(box, {{own[0], own[1]}, {own[3], own[4]}});
    drawing->extents = box;
  }
}

int restore_group_member_marks(HEntity_definition* slots, int index) {
  if (!slots || index < 0 || !slots[index].header || slot_type(slots[index]) != GCO_GROUP)
    return -1;
  // The entity of a GROUP slot is read as a DETAIL record, which supplies the member list. A group
  // without an entity or a list restores nothing and still returns 0.
  const DETAIL* group = static_cast<const DETAIL*>(slots[index].entity);
  for (int m = 0; group && group->member_ids && m < group->num_ents; ++m) {
    const int member = group->member_ids[m];
    // Only members marked 't' are changed. A nested group with another mark is skipped together
    // with its members, even if some of those still carry 't'.
    if (member < 0 || !slots[member].header || slots[member].header->usage != 't') continue;
    // Marked back first, so that a group met again inside itself stops here.
    slots[member].header->usage = 'g';
    if (slot_type(slots[member]) == GCO_GROUP) restore_group_member_marks(slots, member);
  }
  return 0;
}

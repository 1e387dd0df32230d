// Moving annotations from view space into drawing space: the view and
// drawing of an annotation, the view-to-drawing mapping, and the rules for
// the points, angles and sizes of texts, dimensions and cross-hatchings.
// Also the restoring of group member marks after a group transformation.
#include "gco/drawing/drawing_space.h"

#include <cmath>
#include <cstdlib>

#include "gco/records/drawing_records.h"
#include "gco/records/structure.h"
#include "runtime/core/progress.h"

namespace {

const double kPi = 4.0 * std::atan(1.0);

// The rotation of the move in progress, for add_rotation_degrees.
double move_rotation = 0.0;

// A slot without a header counts as GCO_UNKNOWN, so the searches below pass over it without a test
// of their own.
int slot_type(const HEntity_definition& slot) {
  return slot.header ? gco_dispatch_type(slot.header->entity_type) : GCO_UNKNOWN;
}

// The texts of one annotation kind.
struct Move_words {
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
  // Scales, the rotation in radians and the shift. They are applied in that order: scale along the
  // view axes, then turn, then shift.
  double sx, sy, a, tx, ty;

  void point(double& x, double& y) const {
    const double c = std::cos(a), s = std::sin(a);
    // Both results are computed before either is stored, because x and y are references and each
    // result needs both old values. With sx = sy = 2, a = pi/2 and a shift of (10, 0), the point
    // (3, 1) scales to (6, 2), turns to (-2, 6) and lands on (8, 6).
    const double nx = tx + c * sx * x - s * sy * y;
    const double ny = ty + s * sx * x + c * sy * y;
    x = nx;
    y = ny;
  }
  void point(Gco_xy& p) const { point(p.x, p.y); }

  // The rule for the angle of a TEXT entity.
  double text_angle(double angle) const {
    // The sum is reduced by one full turn at most. A result within 0.01 of pi becomes 0, and one
    // within 0.01 of 1.5 pi becomes pi/2, so these texts are not left upside down or reading
    // downwards. For example, pi/2 in a view turned by pi gives 1.5 pi and is stored as pi/2.
    // Other directions keep their angle.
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
  // Both angles get the same turn, so the sweep is unchanged; they are not reduced to one turn.
  // The record has a single radius, which takes the x scale even when sy differs.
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
  ENTITY_HEADER* header = slots[index].header;
  // This test also keeps an annotation from being mapped twice: a completed move sets the realm to
  // 'd', so a second call stops here with 0.
  if (header->realm != 'v') return 0;
  const VIEW* view = nullptr;
  int view_slot = -1;
  for (int i = 0; i < count && !view; ++i) {
    if (slot_type(slots[i]) != GCO_VIEW || !slots[i].entity) continue;
    const VIEW* v = static_cast<const VIEW*>(slots[i].entity);
    // The view is matched by its own number, not by slot index or he_id, and the first match wins.
    // The drawing further down is matched by he_id instead.
    if (v->number == header->realm_id) {
      view = v;
      view_slot = i;
    }
  }
  if (!view) {
    log_error("%s", words.view_missing);
    return -1;
  }
  map.sx = view->scale.x;
  // Texts are mapped with the x scale on both axes; dimensions and cross-hatchings use the view's
  // separate y scale.
  map.sy = same_scale ? view->scale.x : view->scale.y;
  if (view->draw_data == 1) {
    map.a = view->draw_angle;
    map.tx = view->draw_tr[0];
    map.ty = view->draw_tr[1];
  } else {
    // Without draw data the view's scales still apply; just the angle and the shift are replaced,
    // by zero and the view's model origin.
    log_warning("Warning - No draw_data for view (gco id %d)\n", view_slot);
    if (std::getenv("VXL_DEBUG")) {
      log_debug(words.moving, slots[index].he_id, view->drawing_id);
      log_debug("          - assuming zero draw angle and view model_origin\n");
    }
    map.a = 0.0;
    map.tx = view->model_origin.x;
    map.ty = view->model_origin.y;
  }
  int number = -1;
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    if (slots[i].he_id != view->drawing_id || slot_type(slots[i]) != GCO_DRAWING ||
        !slots[i].entity)
      continue;
    number = static_cast<const DRAWING*>(slots[i].entity)->number;
    found = true;
  }
  // A missing drawing is logged but does not stop the move. The header then gets realm 'd' with
  // realm_id -1, the result is still 1, and the caller maps the geometry.
  if (!found) log_error("%s", words.drawing_missing);
  header->realm = 'd';
  header->realm_id = number;
  *drawing_number = number;
  // Shared with add_rotation_degrees, which takes no mapping. It is set just on the path that
  // returns 1, so the callers' early returns need no reset, while a finished move must put it back
  // to 0 or later calls would keep turning angles. Being one variable for the file, it allows one
  // move at a time.
  move_rotation = map.a;
  return 1;
}

// The two rules differ when the view is not rotated: with a = 0, a base angle of pi stays pi under
// the dimension rule but becomes 0 under the text rule.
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
    // sub_type tells which member of dim_graphics is in use, so it must be tested before the
    // geometry is touched.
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
        // Sub types 2, 3 and 4 pick entries 0, 1 and 2, so each caller must list its warnings in
        // the order conic, pcurve, fsol.
        log_warning("%s", reference_warnings[item->sub_type - 2]);
        break;
      default:
        break;
    }
  }
}

void move_dimension(DIMENSION* d, const Mapping& map) {
  // The five lists hold a fixed number of texts for each value, and a negative value count is
  // taken as none. The further texts in `text` have a fixed count that does not depend on nvals.
  const int per_value = d->nvals > 0 ? DIMENSION_TEXTS_PER_VALUE * d->nvals : 0;
  Gco_char_block** lists[] = {d->value_text, d->upper_tol_text, d->lower_tol_text, d->prefix,
                              d->suffix};
  for (Gco_char_block** list : lists)
    for (int k = 0; list && k < per_value; ++k) move_text_block(list[k], map, true);
  for (int k = 0; d->text && k < DIMENSION_FURTHER_TEXTS; ++k)
    move_text_block(d->text[k], map, true);
  // These two angles are in degrees and go through add_rotation_degrees, whereas the arc angles
  // below are in radians and take map.a directly. Mixing the two would turn the dimension wrongly.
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
    // A text whose orientation_relative_to is already 2 keeps its base angle, though its position
    // is mapped; any other text gets the turned angle. The test must come before the next line,
    // which sets the value to 2 for both cases.
    if (text->orientation_relative_to != 2) text->params.base_angle = angle;
    text->orientation_relative_to = 2;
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
    map.point(symbol->position);
    add_rotation_degrees(&symbol->angle);
    // Lengths carry no direction, so they are scaled by sx alone and take no part in the rotation
    // or the shift.
    symbol->length *= map.sx;
    symbol->diam *= map.sx;
  }
}

bool usable_slot(HEntity_definition* slots, int count, int index) {
  return slots && index >= 0 && index < count && slots[index].header;
}

}  // namespace

void add_rotation_degrees(double* angle) {
  if (!angle) return;
  *angle += move_rotation * 180.0 / kPi;
  // One turn at most is taken off: 350 plus 30 gives 380 and is stored as 20. Exactly 360 stays
  // 360, and negative angles are not raised.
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
  // Passes on 0 for a text that is not in view space, which callers see as success, and -1 for a
  // missing view. In both cases the text is unchanged.
  if (begun <= 0) return begun;
  move_text_block(static_cast<Gco_char_block*>(slots[index].entity), map, false);
  move_rotation = 0.0;
  return 0;
}

int move_dim2_to_drawing(HEntity_definition* slots, int count, int index) {
  // The slot is checked before its type is read; an unusable slot becomes GCO_UNKNOWN, so the test
  // below fails before it reaches slots[index].entity.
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
    // Takes the drawing's number, the same value begin_move put in the header's realm_id, or -1
    // when no drawing was found.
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
  move_graphics(hatch->graphics, hatch->ngraphics, map, warnings);
  // The hatch lines are held apart from the graphics items, so both lists have to be mapped.
  for (int i = 0; hatch->lines && i < hatch->nlines; ++i)
    if (hatch->lines[i]) map.line(*hatch->lines[i]);
  move_rotation = 0.0;
  return 0;
}

int restore_group_member_marks(HEntity_definition* slots, int index) {
  if (!slots || index < 0 || !slots[index].header || slot_type(slots[index]) != GCO_GROUP)
    return -1;
  const DETAIL* group = static_cast<const DETAIL*>(slots[index].entity);
  for (int m = 0; group && group->member_ids && m < group->num_ents; ++m) {
    const int member = group->member_ids[m];
    // Members with another mark are skipped whole: a nested group that is not marked 't' is not
    // entered, so its own members keep their marks. Member ids must lie inside the slot table, as
    // no count is passed here.
    if (member < 0 || !slots[member].header || slots[member].header->usage != 't') continue;
    // Marked back first, so that a group met again inside itself stops here.
    slots[member].header->usage = 'g';
    if (slot_type(slots[member]) == GCO_GROUP) restore_group_member_marks(slots, member);
  }
  return 0;
}

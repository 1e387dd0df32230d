/*
 * Finds the bracket and box lines among a dim2's graphics by their type number, measures the
 * rectangle they span and slides them as one group beside a text item; separately, it turns
 * annotation line components that leave the text plane into pcurve entities. The finders produce a
 * list of indices, and the measuring and shifting functions check that list again before following
 * it, so it must be used while the graphics array keeps its order. Box and brackets share the same
 * helpers and differ in role number, line count and offsets. The component pass fills block slots
 * first and adds the graphics that refer to them afterwards.
 */
#include "nx/read/pmi/graphics/dimension_brackets.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "nx/read/geometry/curve_readers.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/read/pmi/records/pcurve_entities.h"
#include "nx/read/pmi/records/pmi_exceptions.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "runtime/core/progress.h"

namespace {

// Both values are matched against the type of a graphics item. lines_valid also picks its messages
// by role, and reports whatever is not basic_tol_role as a dual bracket.
constexpr int dual_bracket_role = 7;
constexpr int basic_tol_role = 8;

// The lines of one role, collected from the last graphic to the first; the
// list grows by `step` entries at a time.
int find_role_lines(const DIMENSION2* dim2, int role, int step, int* count, int** list) {
  *count = 0;
  *list = nullptr;
  // The outputs are cleared before this test, so a refused dim2 still leaves the caller with count
  // 0 and a null list.
  if (!dim2 || dim2->ngraphics <= 0 || !dim2->graphics) {
    log_error("ERROR: Can't reorient dim2 graphics - ngraphics = 0\n");
    return -1;
  }
  int capacity = 0;
  // Matches at 2, 5 and 9 are stored as 9, 5, 2.
  for (int k = dim2->ngraphics - 1; k >= 0; --k) {
    const Gco_dim_graphics* g = dim2->graphics[k];
    if (!g || g->type != role || g->sub_type != 0) continue;
    // Room is added only when the list is full: with step 4 the fifth match raises the capacity
    // from 4 to 8.
    if (*count == capacity) {
      const bool first = capacity == 0;
      capacity += step;
      auto* grown = static_cast<int*>(first ? gco_malloc(sizeof(int) * static_cast<std::size_t>(capacity))
                                            : gco_realloc(*list, sizeof(int) * static_cast<std::size_t>(capacity)));
      if (!grown) {
        log_error(first ? "ERROR - malloc fail (dual bracket)\n" : "ERROR - realloc fail (dual bracket)\n");
        // *list still holds the previous block here, because grown is stored only after the check;
        // this releases what was collected so far.
        gco_free(*list);
        *list = nullptr;
        *count = 0;
        return -1;
      }
      *list = grown;
    }
    (*list)[(*count)++] = k;
  }
  return *count > 0 ? 1 : 0;
}

// The shared checks of the box and bracket steps.
bool lines_valid(const DIMENSION2* dim2, int role, int expected, int count, const int* list) {
  const bool box = role == basic_tol_role;
  if (count != expected || !list) {
    log_error(box ? "ERROR: Unexpected dim2 basic tol graphics (%d - 4 expected)\n"
                  : "ERROR: Unexpected dim2 dual bracket graphics (%d - 6 expected)\n",
              count);
    return false;
  }
  // A missing dim2 or graphics array counts as zero graphics, so the next test refuses it and the
  // loop below can index the array.
  const int ngraphics = dim2 && dim2->graphics ? dim2->ngraphics : 0;
  if (ngraphics < expected) {
    log_error(box ? "ERROR: Can't reorient dim2 basic tol graphics - ngraphics = %d\n"
                  : "ERROR: Can't reorient dim2 dual bracket graphics - ngraphics = %d\n",
              ngraphics);
    return false;
  }
  // The range test comes before the index is used. Role and sub-type are tested again because the
  // graphics may have changed since the list was built; sub-type 0 is the line form, for which
  // bounds_of and move_lines read dim_line.
  for (int k = 0; k < count; ++k) {
    const int index = list[k];
    if (index < 0 || index >= ngraphics) {
      log_error("ERROR: graphics index referenced (%d) is > ngraphics (%d)\n", index, ngraphics);
      return false;
    }
    const Gco_dim_graphics* g = dim2->graphics[index];
    if (!g || g->type != role || g->sub_type != 0) {
      log_error("ERROR: invalid graphics type (%d) at index %d\n", g ? g->type : -1, index);
      return false;
    }
  }
  return true;
}

// The smallest and greatest x and y over both ends of the listed lines and
// the graphics that give them.
struct Line_bounds {
  // The limits start inverted, so the first point replaces all four of them; without lines they
  // stay inverted and the indices stay -1.
  double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
  int ixmin = -1, ixmax = -1, iymin = -1, iymax = -1;
};

// Neither indices nor pointers are tested here, so lines_valid must have accepted the list. The
// comparisons are strict: on a tie the line that comes first in the list keeps the index.
Line_bounds bounds_of(const DIMENSION2* dim2, int count, const int* list) {
  Line_bounds b;
  for (int k = 0; k < count; ++k) {
    const Gco_line2d& line = dim2->graphics[list[k]]->dim_graphics.dim_line;
    for (const Gco_xy& p : {line.start, line.end}) {
      if (p.x < b.xmin) b.xmin = p.x, b.ixmin = list[k];
      if (p.x > b.xmax) b.xmax = p.x, b.ixmax = list[k];
      if (p.y < b.ymin) b.ymin = p.y, b.iymin = list[k];
      if (p.y > b.ymax) b.ymax = p.y, b.iymax = list[k];
    }
  }
  return b;
}

// Both ends get the same offset, which keeps lengths and directions. Each index must be listed
// once, as a repeated line would be moved twice.
void move_lines(DIMENSION2* dim2, int count, const int* list, double dx, double dy) {
  for (int k = 0; k < count; ++k) {
    Gco_line2d& line = dim2->graphics[list[k]]->dim_graphics.dim_line;
    line.start.x += dx;
    line.end.x += dx;
    line.start.y += dy;
    line.end.y += dy;
  }
}

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// The step equals the six lines that shift_dual_brackets demands, so a complete set fits the first
// allocation.
int find_dual_bracket_graphics(const DIMENSION2* dim2, int* count, int** list) {
  return find_role_lines(dim2, dual_bracket_role, 6, count, list);
}

// Any number of lines is returned with 1; it is get_basic_tol_box and shift_basic_tol_box that
// refuse a count other than four.
int find_basic_tol_graphics(const DIMENSION2* dim2, int* count, int** list) {
  return find_role_lines(dim2, basic_tol_role, 4, count, list);
}

// The corners come from the extremes of all line ends, so the order and direction of the lines do
// not matter. Lines spanning x 0 to 10 and y 0 to 5 give 0,0, 10,0, 0,5, 10,5. The array is
// written only on success.
int get_basic_tol_box(const DIMENSION2* dim2, int count, const int* list, double corners[8]) {
  if (!lines_valid(dim2, basic_tol_role, 4, count, list)) return -1;
  log_debug("INFO : basic tol graphics at : \n");
  log_debug("     : %d %d  %d %d\n", list[0], list[1], list[2], list[3]);
  const Line_bounds b = bounds_of(dim2, count, list);
  log_debug("INFO : length = %f, xmin (%d) xmax (%d) = (%f %f), ymin (%d) ymax (%d) = (%f %f)\n", b.xmax - b.xmin,
            b.ixmin, b.ixmax, b.xmin, b.xmax, b.iymin, b.iymax, b.ymin, b.ymax);
  const double c[8] = {b.xmin, b.ymin, b.xmax, b.ymin, b.xmin, b.ymax, b.xmax, b.ymax};
  for (int k = 0; k < 8; ++k) corners[k] = c[k];
  return 0;
}

int shift_basic_tol_box(DIMENSION2* dim2, const UF_DRF_dim_text_t* texts, int ntexts, double box_length,
                        double box_height, int count, const int* list) {
  // The last prefix text, else the last value text, else the last dual
  // value text.
  int reference = -1;
  // Types are tried in order of preference, and the inner loop runs to the end so that the last
  // match wins: types 1, 5, 1, 5 give index 3, and types 1, 2, 1 give index 2. Null texts leave
  // the reference at -1.
  for (const int wanted : {5, 1, 2}) {
    for (int k = 0; texts && k < ntexts; ++k)
      if (texts[k].text_type == wanted) reference = k;
    if (reference >= 0) break;
  }
  if (reference < 0) {
    log_error("ERROR: No suitable text to reposition basic tol lines against\n");
    return -1;
  }
  if (!lines_valid(dim2, basic_tol_role, 4, count, list)) return -1;
  const UF_DRF_dim_text_t& text = texts[reference];
  const Line_bounds b = bounds_of(dim2, count, list);
  log_debug(
      "INFO : Text org (%f %f %f), length = %f, xmin (%d) xmax (%d) = (%f %f), ymin (%d) ymax (%d) = (%f %f)\n",
      text.text_origin[0], text.text_origin[1], text.text_origin[2], text.text_length, b.ixmin, b.ixmax, b.xmin,
      b.xmax, b.iymin, b.iymax, b.ymin, b.ymax);
  const double h = text.text_height;
  // With a box length of 30 and a text height of 4, lines that span 26 or more stay where they are
  // in x.
  if (b.xmax - b.xmin >= box_length - h) {
    log_debug("INFO : No basic tol line x-shifting required\n");
  } else {
    // One text height is kept as margin: with the text origin at x 50, xmin 20 and h 4, dx is 30
    // and the lines move by 26, which puts xmin at 46.
    const double dx = std::fabs(text.text_origin[0] - b.xmin);
    if (dx > h) move_lines(dim2, count, list, dx - h, 0);
  }
  if (b.ymax - b.ymin >= box_height - 1.5 * h) {
    log_debug("INFO : No basic tol line y-shifting required\n");
  } else {
    // No margin is kept in y: with the text origin at y 10 and ymin 30, the lines move by -20 and
    // ymin lands on the text origin.
    const double dy = std::fabs(text.text_origin[1] - b.ymin);
    if (dy > h) move_lines(dim2, count, list, 0, -dy);
  }
  return 0;
}

int shift_dual_brackets(DIMENSION2* dim2, int shift_x, int shift_y, const UF_DRF_dim_text_t* texts, int dual_index,
                        int count, const int* list) {
  if (!lines_valid(dim2, dual_bracket_role, 6, count, list)) return -1;
  // The number of texts is not passed in, so the caller must make sure that dual_index lies inside
  // the array.
  if (!texts || dual_index < 0) {
    log_error("ERROR: No suitable text to reposition basic tol lines against\n");
    return -1;
  }
  log_debug("INFO : dual brackets graphics at :-\n");
  log_debug("     : %d %d %d  %d %d %d\n", list[0], list[1], list[2], list[3], list[4], list[5]);
  Line_bounds b = bounds_of(dim2, count, list);
  // The limits of an axis that is not to be moved are blanked for the log line; the flags are
  // tested again before each move, so the zeros never cause a shift.
  if (!shift_x) b.xmin = b.xmax = 0, b.ixmin = b.ixmax = -1;
  if (!shift_y) b.ymin = b.ymax = 0, b.iymin = b.iymax = -1;
  const UF_DRF_dim_text_t& text = texts[dual_index];
  log_debug("INFO : Text org (%f %f %f), length = %f, xmin (%d) xmax (%d) = (%f %f),ymin (%d) ymax (%d) = (%f %f)\n",
            text.text_origin[0], text.text_origin[1], text.text_origin[2], text.text_length, b.ixmin, b.ixmax, b.xmin,
            b.xmax, b.iymin, b.iymax, b.ymin, b.ymax);
  const double h = text.text_height;
  const double dx = std::fabs(text.text_origin[0] - b.xmin);
  // Half a text height is left before the text: origin 50, xmin 20 and h 4 give a move of 28 and
  // an xmin of 48.
  if (shift_x && dx > h) move_lines(dim2, count, list, dx - h / 2, 0);
  const double dy = std::fabs(text.text_origin[1] - b.ymin);
  // The brackets end 0.3 text heights below the text origin: origin 10, ymin 30 and h 4 give a
  // move of -21.2 and a ymin of 8.8.
  if (shift_y && dy > h) move_lines(dim2, count, list, 0, -(dy + 0.3 * h));
  return 0;
}

int check_annotation_component_data(tag_t tag, DIMENSION2* dim2, int dim2_slot, GCO_block_struct* block,
                                    int* counter) {
  if (!dim2 || dim2->ntext < 1 || !dim2->text || !dim2->text[0] || dim2->text[0]->nstxt < 1 ||
      !dim2->text[0]->stxt || !dim2->text[0]->stxt[0])
    return -1;
  if (!block || !counter) return -1;
  const Gco_char_block2& text = *dim2->text[0];
  // The plane: through the text's origin (in the world), normal the third
  // axis of its orientation (the columns of orient are the axes).
  const double local[3] = {text.origin.x, text.origin.y, text.origin.z};
  // With axes (0,1,0), (0,0,1) and (1,0,0) as the columns of orient, a local origin (2,3,4)
  // becomes the point (4,2,3) with normal (1,0,0).
  double point[3], normal[3];
  for (int r = 0; r < 3; ++r) {
    point[r] = text.orient[r][0] * local[0] + text.orient[r][1] * local[1] + text.orient[r][2] * local[2];
    normal[r] = text.orient[r][2];
  }
  const double length = std::sqrt(dot3(normal, normal));
  // An orientation left at zero has no normal, and the division below would fail on it.
  if (length < 1e-12) return -1;
  // With a unit normal the dot products below are distances from the plane, which the 0.1 limit
  // relies on.
  for (double& v : normal) v /= length;
  const int colour = text.stxt[0]->params.colour;
  int result = 0;
  std::vector<int> added;
  try {
    NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
    auto* annotation = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(tag));
    if (!part || !annotation) return 0;
    NXOpen::Annotations::ComponentData* data = part->Annotations()->CreateComponentData(annotation);
    const std::vector<NXOpen::Annotations::LineComponent*> lines = data->GetLineComponents();
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const NXOpen::Annotations::LineComponent* line = lines[k];
      if (!line) continue;
      const NXOpen::Point3d s = line->StartPoint(), e = line->EndPoint();
      log_debug("INFO : LineComp %d start (%f %f %f) End (%f %f %f)\n", static_cast<int>(k), s.X, s.Y, s.Z, e.X, e.Y,
                e.Z);
      const double start[3] = {s.X, s.Y, s.Z}, end[3] = {e.X, e.Y, e.Z};
      const double direction[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
      // A line along the plane has no crossing with it: skipped.
      if (std::fabs(dot3(direction, normal)) < 1e-12) continue;
      const double from_start[3] = {start[0] - point[0], start[1] - point[1], start[2] - point[2]};
      const double from_end[3] = {end[0] - point[0], end[1] - point[1], end[2] - point[2]};
      // For the plane z = 0, a line from z 0 to z 5 is kept because its end is off, while one from
      // z -0.05 to z 0.05 is dropped.
      const bool start_off = std::fabs(dot3(from_start, normal)) > 0.1;
      const bool end_off = std::fabs(dot3(from_end, normal)) > 0.1;
      if (!start_off && !end_off) continue;
      log_debug(start_off ? "INFO : LineComp Start point is not in plane of PMI\n"
                          : "INFO : LineComp End point is not in plane of PMI\n");
      // The next slot, the block grown when it is full.
      const int at = *counter + 1;
      // The counter advances only once the line exists, so a failed component leaves its slot
      // number to the next one.
      STRING* string = nullptr;
      if (!reserve_gco_slots(block, at, 1) || make_gco_line(start, end, &string) != 0) {
        log_error("Error creating line for dim2 lineComp %d\n", static_cast<int>(k));
        result = -1;
        continue;
      }
      *counter = at;
      // The array is fetched after the reservation, since growing the block may have moved it.
      HEntity_definition* slots = block->gco_data;
      slots[at].entity = string;
      slots[at].he_id = static_cast<int>(tag);
      slots[at].header = create_entity_header(600, GCO_STRING, 0, 'm', 'y', 'y', 'g');
      if (colour >= 0) add_colour_attribute(slots, at, 100, colour);
      convert_to_pcurve(slots, at);
      added.push_back(at);
      result = 0;
    }
  } catch (const NXOpen::NXException& e) {
    // An exception ends the collecting but not the function: slots already listed in added still
    // get their graphics below.
    report_pmi_exception("check_annotation_component_data", tag, e);
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for Annotation ComponentData PMI Tag %d\n", static_cast<int>(tag));
  }
  if (added.empty()) return result;
  for (const int id : added) {
    Gco_dim_graphics* g = append_dim2_graphic(dim2, -1, 3, "check_annotation_component_data");
    if (!g) {
      result = -1;
      break;
    }
    g->dim_graphics.dim_pcurve = id;
    g->colour = colour;
    if (block->gco_data[id].header) block->gco_data[id].header->usage = 'g';
  }
  // The dim2 is stored only when a component was added; a slot number outside the block, such as
  // -1, skips this.
  if (dim2_slot >= 0 && dim2_slot < block->n_alloc) block->gco_data[dim2_slot].entity = dim2;
  return result;
}

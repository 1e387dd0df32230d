// The stroked form of a 3D annotation: the entry, which prepares the
// rendered DIMENSION2 with its plane, the frame's row tables and the
// roughness fields and finishes it after the walk (leaders and dimension
// lines, the frame's inner leaders, the origin shift), and the walk of the
// representation tree with its matrices.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catia5/annotation_wrappers/fdt_accessors.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/annotations/fdt_text.h"
#include "catia5/read/annotations/fdt_wrappers.h"
#include "catia5/read/annotations/stroked_rep.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "gco/records/point_conic_string.h"
#include "platform/caa/annotations/caa_tps_dimension.h"
#include "platform/caa/annotations/caa_tps_drafting.h"
#include "platform/caa/annotations/caa_tps_gdt.h"
#include "platform/caa/annotations/caa_tps_noa.h"
#include "platform/caa/annotations/caa_tps_text.h"
#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "runtime/core/progress.h"

namespace {

// Slots of the read arguments. The entry copies those it needs into walk.options once, so the
// recursion tests plain fields and does not go back to args.
enum : int {
  arg_debug = 0,
  arg_print_info = 23,
  arg_utf8 = 107,
  arg_read_stroked = 108,
  arg_fill_arrows = 141,
  arg_fill_text = 142,
  arg_use_gdi = 168,
};

// Only presence counts: a variable set to 0 or to an empty string still switches its behaviour on.
bool env(const char* name) { return std::getenv(name) != nullptr; }

// Null when the record has no text item yet, so callers must test the result before writing
// through it.
Gco_char_block2* first_text(const DIMENSION2* record) {
  return record && record->ntext > 0 && record->text ? record->text[0] : nullptr;
}

// The frame of a 3D matrix in the text item: its orientation, and the
// translation expressed in it as the text's origin.
void axis_system_of(const CATMathVector& x, const CATMathVector& y, const CATMathPoint& t, Gco_char_block2* text) {
  double p[3] = {t.GetX(), t.GetY(), t.GetZ()}, xa[3] = {x.GetX(), x.GetY(), x.GetZ()},
         ya[3] = {y.GetX(), y.GetY(), y.GetZ()}, local[3] = {0, 0, 0};
  double orient[3][3];
  // A nonzero result leaves the text's orientation and origin exactly as they were, so an earlier
  // placement survives axes that make no system.
  if (make_axis_system(p, xa, ya, local, orient) != 0) return;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) text->orient[r][c] = orient[r][c];
  text->origin = {local[0], local[1], local[2]};
}

void trace_matrix(const CATMathVector& x, const CATMathVector& y, const CATMathVector& z, const CATMathPoint& t) {
  log_info("X %g, %g, %g\n", x.GetX(), x.GetY(), x.GetZ());
  log_info("Y %g, %g, %g\n", y.GetX(), y.GetY(), y.GetZ());
  log_info("Z %g, %g, %g\n", z.GetX(), z.GetY(), z.GetZ());
  log_info("Tra %g, %g, %g\n", t.GetX(), t.GetY(), t.GetZ());
}

// Projects the translation on one axis. The axis is not normalised here, so an axis of length 2
// doubles the result.
double dot(const CATMathPoint& t, const CATMathVector& a) {
  return t.GetX() * a.GetX() + t.GetY() * a.GetY() + t.GetZ() * a.GetZ();
}

// The angle of a 2D frame's first axis (normalised axes), π added for a
// frame turned over.
double bag_angle(const CATMathVector2Df& u, const CATMathVector2Df& v) {
  // The arctangent is used only while u.x is clearly positive, which avoids a division by zero.
  // Otherwise the arcsine decides, clamped because a float normalisation can leave u.y a hair
  // outside -1 to 1, where asin gives NaN.
  double angle = u.x > 1e-5f ? std::atan(u.y / u.x) : std::asin(std::max(-1.0f, std::min(1.0f, u.y)));
  // A half turn has u = (-1, 0) and v = (0, -1): asin(0) gives 0, both tests hold, and the result
  // is π. A quarter turn, u = (0, 1) and v = (-1, 0), fails the first test and stays π/2.
  if (u.y < 1e-5f && v.y < -1e-7f) angle += CATPI;
  return angle;
}

void trace_2d(const char* what, const CAT3x3Matrix& m) {
  CATMathVector2Df u, v;
  CATMathPoint2Df t;
  m.GetComponents(u, v, t);
  // Widened to double before multiplying. A negative value in the trace tells that the frame is
  // mirrored.
  const double det = static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x;
  const double scale = u.Norm();
  CATMathVector2Df nu = u, nv = v;
  nu.Normalize();
  nv.Normalize();
  log_info("%s", what);
  log_info("U %g, %g\n", u.x, u.y);
  log_info("V %g, %g\n", v.x, v.y);
  log_info("Tra %g, %g\n", t.x, t.y);
  log_info("Det %g ", det);
  log_info("Angle %g ", bag_angle(nu, nv));
  log_info("Scale %g\n", scale);
}

// The 2D form of a 3D matrix: its x and y axes' and translation's x and y.
CAT3x3Matrix planar(const CAT4x4Matrix& m) {
  CATMathVector x, y, z;
  CATMathPoint t;
  m.GetComponents(x, y, z, t);
  // The z parts are dropped, so a plane tilted in space gives axes shorter than the 3D ones.
  return CAT3x3Matrix(CATMathVector2Df(static_cast<float>(x.GetX()), static_cast<float>(x.GetY())),
                      CATMathVector2Df(static_cast<float>(y.GetX()), static_cast<float>(y.GetY())),
                      CATMathPoint2Df(static_cast<float>(t.GetX()), static_cast<float>(t.GetY())));
}

// Every point of the items from `from` on (line ends, arc centres, the
// vertices of facetted solids) through the map; with `placing`, arcs
// turned by `turn` and scaled by `scale`, an arc starting a turn round
// brought back by one.
template <class Map>
void move_items(Stroked_walk& walk, int from, Map map, bool placing, double turn, double scale) {
  // Starting at `from` lets a bag move just the items its own children appended. Null slots and
  // items of other sub types pass through untouched.
  DIMENSION2* record = walk.record;
  GCO_block_struct* block = walk.block;
  for (int g = from; g < record->ngraphics; ++g) {
    Gco_dim_graphics* item = record->graphics[g];
    if (!item) continue;
    if (item->sub_type == 0) {
      map(item->dim_graphics.dim_line.start.x, item->dim_graphics.dim_line.start.y);
      map(item->dim_graphics.dim_line.end.x, item->dim_graphics.dim_line.end.y);
    } else if (item->sub_type == 1) {
      Gco_arc2d& a = item->dim_graphics.dim_arc;
      // A pure shift changes neither angles nor radius, so turn and scale are ignored on this
      // path.
      if (!placing) {
        map(a.origin.x, a.origin.y);
        continue;
      }
      if (walk.options.trace())
        log_info("Arc[%d] scaling %g Radius %g, Start %g, End %g\n", g, scale, a.radius, a.start_angle, a.end_angle);
      map(a.origin.x, a.origin.y);
      a.start_angle += turn;
      a.end_angle += turn;
      // Only a start landing on the full turn is brought back, and the end goes with it so the
      // sweep is kept: an arc from 3π/2 to 2π turned by π/2 becomes 2π to 5π/2, then 0 to π/2.
      if (std::fabs(a.start_angle - 2 * CATPI) < 1e-5) {
        a.start_angle -= 2 * CATPI;
        a.end_angle -= 2 * CATPI;
      }
      a.radius *= scale;
      if (walk.options.trace())
        log_info("Arc[%d] scaling %g Radius %g, Start %g, End %g\n", g, scale, a.radius, a.start_angle, a.end_angle);
    } else if (item->sub_type == 4) {
      // The item holds just an index into the block's entities. The index, the header and the
      // entity type must all hold before the cast, because the points are changed in place in the
      // block, not in the record.
      const int id = item->dim_graphics.dim_fsol;
      if (id < 0 || id >= block->num_ents || !block->gco_data[id].header ||
          block->gco_data[id].header->entity_type != GCO_FCETSOL)
        continue;
      auto* solid = static_cast<FCETSOL*>(block->gco_data[id].entity);
      for (int p = 0; solid && p < solid->npts; ++p) map(solid->points[p][0], solid->points[p][1]);
    }
  }
}

// Whether the rep is a custom rep whose first primitive is a geometric text.
bool starts_with_text(const CATRep* rep) {
  if (!rep || !rep->IsAKindOf("CAT2DCustomRep")) return false;
  const auto* custom = static_cast<const CAT2DCustomRep*>(rep);
  // An empty custom rep has no primitive 0, so the size is tested first and such a rep answers
  // false.
  const CATGraphicPrimitive* first = custom->GetGPSize() > 0 ? custom->GetGP(0) : nullptr;
  return first && first->IsAKindOf("CAT2DGeometricTextGP");
}

const char* value_type_word(int t) {
  static const char* const words[] = {"NoValueType ", "Diameter ", "Radius ", "Spherical "};
  // A value outside the table falls back to the first word. The words end in a blank because the
  // trace line is put together from several calls.
  return t >= 0 && t <= 3 ? words[t] : words[0];
}
const char* modifier_word(int m) {
  static const char* const words[] = {"NoModifier ", "Max ", "Min ", "Proj ", "Free ", "TFU ", "Tangent "};
  return m >= 0 && m <= 6 ? words[m] : words[0];
}

}  // namespace

void stroked_gdt_tables(void* annotation, bool trace, Stroked_gdt& gdt) {
  char* upper = nullptr;
  char* lower = nullptr;
  const int texts = VXC_read_fdt_gdt_upper_and_lower_text(annotation, 1, upper, lower);
  if (upper && *upper) {
    // Lines are newlines plus one, so "A\nB" counts 2. Zero therefore means there is no upper
    // text, which shifts the child numbering below.
    gdt.above_lines = 1;
    for (const char* c = upper; *c; ++c)
      if (*c == '\n') ++gdt.above_lines;
    if (trace) log_info("Debug: Above Text\n");
  }
  const bool below = lower && *lower;
  if (below) {
    // A provisional number that stands when the annotation offers no frame interface and the
    // function returns early. With a frame it is replaced at the end, once the cells have been
    // counted.
    gdt.below_child = 1;
    if (trace) log_info("Debug: Below Text\n");
  }
  // Both strings are released here because the reader hands them over through its out parameters;
  // only the counts taken from them are kept.
  std::free(upper);
  std::free(lower);
  CATVar<CATIDrwGDT> frame = fdt_as<CATIDrwGDT>(annotation);
  if (!frame) return;
  gdt.rows = VXC_read_fdt_gdt_row_number(annotation);
  // A negative count would turn into a huge size in the assigns below.
  if (gdt.rows < 0) gdt.rows = 0;
  if (trace) log_info("Debug: %d Rows\n", gdt.rows);
  const std::size_t rows = static_cast<std::size_t>(gdt.rows);
  gdt.row_boxes.assign(rows, 0);
  gdt.row_symbol.assign(rows, 0);
  gdt.row_has_value.assign(rows, 0);
  int all_boxes = 0;
  for (int r = 1; r <= gdt.rows; ++r) {
    // The interface counts rows from 1, the tables from 0.
    const std::size_t at = static_cast<std::size_t>(r - 1);
    int symbol = 0, value_type = 0, modifier = 0;
    CATUnicodeString modifier_text;
    frame->GetToleranceType(r, symbol);
    gdt.row_symbol[at] = symbol;
    gdt.row_boxes[at] = VXC_read_fdt_gdt_reference_number(annotation, r);
    // The reader can give a negative reference count; the absolute value keeps the table size
    // below from shrinking, while the sign stays in row_boxes for the next loop.
    all_boxes += std::abs(gdt.row_boxes[at]);
    // The value type is the cell's leading symbol, the modifier its
    // trailing one, the modifier text the cell's text.
    frame->GetToleranceParts(r, value_type, modifier_text, modifier);
    gdt.row_has_value[at] = value_type != 0 || !modifier_text.IsNull() || modifier != 0 ? 1 : 0;
    if (trace) {
      log_info("Debug: Row %d %d boxes Symbol ", r - 1, gdt.row_boxes[at]);
      log_info("%d ", symbol);
      log_info("Value ");
      log_info("%s", value_type_word(value_type));
      log_info(" %s Modifier ", modifier_text.utf8().c_str());
      log_info("%s\n", modifier_word(modifier));
    }
  }
  // Larger than one entry per row: the slot after the last row takes the lower text's child, and
  // the rest stay 0. A zero cannot be mistaken for a cell, as cells start at child 3 or later.
  gdt.row_first_child.assign(static_cast<std::size_t>(all_boxes + 2 * gdt.rows + texts), 0);
  int t = 0, b = 0;
  // Child number of the first row's first cell; an upper text takes one child ahead of the cells.
  // With no upper text and two rows of one value and two filled references each, the rows start at
  // children 3 and 6, and a lower text is child 9.
  const int first = gdt.above_lines ? 4 : 3;
  for (int r = 0; r < gdt.rows; ++r) {
    const std::size_t at = static_cast<std::size_t>(r);
    if (at < gdt.row_first_child.size()) gdt.row_first_child[at] = first + t;
    // A row with a negative reference count adds at most its value cell to the child numbering and
    // nothing to the box total.
    if (gdt.row_boxes[at] < 0) {
      t += gdt.row_has_value[at];
      continue;
    }
    for (int box = 1; box <= gdt.row_boxes[at]; ++box) {
      CATUnicodeString text;
      int code = 0;
      // Only a reference with a text or a code takes up a child. A row with neither value nor
      // filled reference adds nothing, so the next row gets the same first child;
      // Stroked_cell_offsets::offset relies on spotting that equality.
      if (SUCCEEDED(frame->GetReferenceParts(r + 1, box, text, code)) && (!text.IsNull() || code != 0)) ++t;
    }
    t += gdt.row_has_value[at];
    // Boxes are counted apart from children: the symbol counts here but not in t, and so do
    // references without content. A row with a symbol, a value and two references gives 4.
    b += (gdt.row_symbol[at] != 0 ? 1 : 0) + gdt.row_has_value[at] + gdt.row_boxes[at];
  }
  gdt.boxes = b;
  if (below) {
    // Equals `first` plus the children counted, so the lower text comes directly after the last
    // cell.
    gdt.below_child = (gdt.above_lines ? 1 : 0) + t + 3;
    if (rows < gdt.row_first_child.size()) gdt.row_first_child[rows] = gdt.below_child;
    if (trace) log_info("Debug: Below text child %d rows %d boxes %d \n", gdt.below_child, gdt.rows, gdt.boxes);
  }
}

namespace {

// Every leader line of a frame lying inside the frame's box goes.
void drop_inner_leaders(DIMENSION2* record) {
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  bool any = false;
  for (int g = 0; g < record->ngraphics; ++g) {
    const Gco_dim_graphics* item = record->graphics[g];
    // The box is measured from lines of type 4 alone; the leaders, type 2, must not widen the box
    // they are tested against.
    if (!item || item->type != 4 || item->sub_type != 0) continue;
    any = true;
    for (const Gco_xy& p : {item->dim_graphics.dim_line.start, item->dim_graphics.dim_line.end}) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  }
  if (!any) return;
  // The margin makes a leader running exactly along the frame's border count as inside, since the
  // test itself is strict.
  x0 -= 1e-5, x1 += 1e-5, y0 -= 1e-5, y1 += 1e-5;
  auto inside = [&](const Gco_xy& p) { return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1; };
  int kept = 0;
  for (int g = 0; g < record->ngraphics; ++g) {
    Gco_dim_graphics* item = record->graphics[g];
    // Both ends must lie inside. A leader with one end out at the geometry is kept.
    if (item && item->type == 2 && item->sub_type == 0 && inside(item->dim_graphics.dim_line.start) &&
        inside(item->dim_graphics.dim_line.end)) {
      free_dim_graphics(&record->graphics[g]);
      continue;
    }
    // Compacts in place and keeps the order: with items 0 to 3 and item 1 freed, items 2 and 3
    // move to slots 1 and 2 and the count becomes 3. Null slots are carried along.
    record->graphics[kept++] = item;
  }
  record->ngraphics = kept;
}

// Every item and the extents box moved by (ox, oy).
void shift_origin(Stroked_walk& walk, double extents[8], double ox, double oy) {
  move_items(
      walk, 0,
      [&](double& x, double& y) {
        x += ox;
        y += oy;
      },
      false, 0.0, 1.0);
  // The extents are four corners stored as x, y pairs; they move with the items so that both stay
  // in one coordinate system.
  for (int c = 0; c < 4; ++c) {
    extents[2 * c] += ox;
    extents[2 * c + 1] += oy;
  }
}

void trace_extents(int step, const double e[8]) {
  log_info("Dim Extents %d %g,%g %g,%g %g,%g %g,%g\n", step, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7]);
}

}  // namespace

// ---------------------------------------------------------------- the frame's cells

int Stroked_cell_offsets::symbol(int r) const {
  return r >= 0 && r < static_cast<int>(gdt_.row_symbol.size()) ? gdt_.row_symbol[static_cast<std::size_t>(r)] : 0;
}

// Returns -1 outside the table, which no child number equals, so offset() can ask for the row
// before the first or after the last without its own range test.
int Stroked_cell_offsets::first_child(int r) const {
  return r >= 0 && r < static_cast<int>(gdt_.row_first_child.size())
             ? gdt_.row_first_child[static_cast<std::size_t>(r)]
             : -1;
}

// Gives the x at which child c is placed, normally the middle between two neighbouring entries of
// cell_x. It advances the row and entry counters as it goes, so it must be called once per child
// in walking order, followed by after(). Children ahead of the cells get the previous offset back.
float Stroked_cell_offsets::offset(int c, float previous, const Stroked_cells& cells) {
  const std::vector<float>& x = cells.cell_x;
  // Entries not yet present read as 0, so indexes past the end need no test below.
  auto cell = [&](int at) { return at >= 0 && at < static_cast<int>(x.size()) ? x[static_cast<std::size_t>(at)] : 0.0f; };
  auto mean = [&](int a, int b) { return (cell(a) + cell(b)) / 2; };
  float result = previous;
  if (!gdt_.row_first_child.empty() && (c > 3 || (c == 3 && gdt_.above_lines == 0))) {
    if (c == gdt_.below_child) {
      result = 0;
    } else {
      // The current row and the one before share first child c but differ in symbol: each nonzero
      // symbol of the two moves m_ on by one entry.
      if (first_child(r_) == c && k_ > 0 && first_child(r_ - 1) == c && symbol(r_ - 1) != symbol(r_)) {
        if (symbol(r_ - 1) != 0) ++m_;
        if (symbol(r_) != 0) ++m_;
      }
      bool continued = false;
      // Child c opens the next row. The net step of m_ is 0 for equal symbols, 2 for two different
      // nonzero ones, and 1 when just one is zero, with one more if that zero is followed by a
      // symbol from the second advance on.
      if (first_child(r_ + 1) == c) {
        const int s0 = symbol(r_), s1 = symbol(r_ + 1);
        ++m_;
        if (s0 != s1 && s0 != 0 && s1 != 0) ++m_;
        ++k_;
        if (k_ > 1 && s0 != s1 && s0 == 0 && s1 != 0) ++m_;
        ++r_;
        if (s0 == s1) --m_;
      }
      // The new row has the same symbol as the row before it.
      if (first_child(r_) == c && k_ > 0 && symbol(r_ - 1) == symbol(r_)) {
        continued = true;
        if (!x.empty()) {
          if (m_ < 1)
            result = mean(m_, m_ + 1);
          else if (cell(m_ + 1) > 0)
            result = (cell(m_ + 1) + cell(m_ + first_child(r_ - 1) - first_child(r_))) / 2;
          else
            result = mean(m_, m_ + 1);
        } else {
          result = q_ + 1;
        }
      }
      // With entries 0, 10, 30 and m_ at 1 the cell is placed at 20.
      if (!continued) result = x.empty() ? 0.0f : mean(m_, m_ + 1);
    }
  } else if (c == gdt_.below_child) {
    result = 0;
  }
  // Runs after the result is fixed and for children ahead of the cells too, so a leading row
  // without a value is already passed when the first cell comes. The last row is not skipped,
  // which keeps r_ a valid index.
  if (!gdt_.row_has_value.empty())
    while (r_ < gdt_.rows - 1 && gdt_.row_has_value[static_cast<std::size_t>(r_)] == 0) ++r_, ++k_;
  return result;
}

void Stroked_cell_offsets::after(int c, const Stroked_cells& cells) {
  // Kept from child 1 because offset() falls back on it when a continued row finds cell_x empty.
  if (c == 1 && cells.cell_x.size() > 1) q_ = cells.cell_x[1];
  if (c > 3 || (c == 3 && gdt_.above_lines == 0)) ++m_;
}

// ---------------------------------------------------------------- the walk

void RD_graphic_rep_CATIA5(Stroked_walk& walk, Stroked_level level, const CATRep* rep) {
  if (!rep) return;
  const bool trace = walk.options.trace();
  DIMENSION2* record = walk.record;
  if (trace) {
    for (const char* name : {"CATInterfereSurface", "CAT3DPlanarFaceGP", "CAT3DSimpleSphereRep", "CAT3DAxisRep",
                             "CAT3DCuboidRep", "CAT3DGeomRep", "CAT3DRep", "CAT3DBagRep", "CAT3DBagRep",
                             "CAT2DTo3DRep"})
      if (rep->IsAKindOf(name)) log_info("%s ", name);
    log_info("\n");
  }
  const bool bag3d = rep->IsAKindOf("CAT3DBagRep") != 0;
  const bool bag2d = rep->IsAKindOf("CAT2DBagRep") != 0;
  const CAT4x4Matrix* matrix3 = bag3d ? static_cast<const CAT3DBagRep*>(rep)->GetMatrix() : nullptr;
  const CAT3x3Matrix* matrix2 = bag2d ? static_cast<const CAT2DBagRep*>(rep)->GetMatrix() : nullptr;
  CATMathVector X, Y, Z;
  CATMathPoint T;
  if (matrix3) {
    matrix3->GetComponents(X, Y, Z, T);
    if (trace) {
      trace_matrix(X, Y, Z, T);
      log_info("Tra * oX, oY, oZ %g, %g, %g\n", dot(T, X), dot(T, Y), dot(T, Z));
    }
    if (Gco_char_block2* text = first_text(record)) {
      // Only an orientation that is still all zero is filled, so the frame set by the entry or by
      // an outer bag wins over matrices found deeper down.
      bool empty = true;
      for (auto& row : text->orient)
        for (double o : row)
          if (std::fabs(o) >= 1e-5) empty = false;
      if (empty) axis_system_of(X, Y, T, text);
    }
    // Either the entry's decision or one of the variables turns the shift on, and the ignore
    // variable overrides them all. The shifts of nested bags add up in u and v.
    if ((walk.global_position || env("VX_CATIA5_FTA_GLOBAL_POS") || env("VX_CATIAV5_FTA_GLOBAL_POS")) &&
        !env("VX_CATIA5_FTA_IGNORE_PARALLEL")) {
      level.u += static_cast<float>(dot(T, X));
      level.v += static_cast<float>(dot(T, Y));
    }
  }
  if (bag2d) {
    if (matrix2) {
      // Parent times own matrix, in that order, so the product carries this bag's coordinates up
      // through all the 2D placements above it.
      level.accumulated = level.accumulated * *matrix2;
      CATMathVector2Df u, v;
      CATMathPoint2Df t;
      level.accumulated.GetComponents(u, v, t);
      u.Normalize();
      v.Normalize();
      // Each 2D bag with a matrix overwrites the angle, so the last one visited decides.
      if (walk.type_name == "NOA" && !env("VX_CATIA5_SET_DIM_ANGLE")) record->dim_angle = bag_angle(u, v);
      if (trace) {
        trace_2d("", level.accumulated);
        trace_2d("", *matrix2);
        log_info("UV %g, %g\n", level.u, level.v);
      }
    } else if (trace) {
      log_info("NO MATRIX\n");
    }
  }
  if (rep->IsAKindOf("CAT2DTo3DRep") && matrix3) {
    // Its plane's own axes as a 2D placement.
    level.accumulated = level.accumulated * planar(*matrix3);
    if (trace) trace_2d("", level.accumulated);
  }
  if (rep->IsAKindOf("CAT2DRep")) {
    // Taken before the custom rep is stroked, so stroke_custom_rep gets the box of this very rep;
    // children inherit it until they set their own.
    const CAT2DBoundingBox box = static_cast<const CAT2DRep*>(rep)->GetBoundingElement();
    CATMathPoint2Df centre;
    box.GetCenter(centre);
    level.centre[0] = centre.x, level.centre[1] = centre.y;
    box.GetParameters(level.rep_box[0], level.rep_box[1], level.rep_box[2], level.rep_box[3]);
    if (trace) {
      log_info("CAT2DRep CAT2DBoundingBox %s %d\n", box.IsEmpty() ? "Invalid" : "Valid", level.depth);
      log_info("%g, %g %g %g %g %g\n", centre.x, centre.y, level.rep_box[0], level.rep_box[1], level.rep_box[2],
               level.rep_box[3]);
    }
  }
  if (rep->IsAKindOf("CAT2DCustomRep")) stroke_custom_rep(walk, level, static_cast<const CAT2DCustomRep&>(*rep));
  if (trace) log_info("CAT3DBoundingGP CATGraphicPrimitive inheritence %u \n", rep->GetInheritanceMode());
  if (!bag3d && !bag2d) return;
  const CATRepList* children = rep->GetChildren();
  int n = children ? static_cast<int>(children->size()) : 0;
  if (trace) log_info("DEBUG: Depth %d # Children %d\n", level.depth, n);
  // Cuts the list at depth 1 only; deeper bags keep all their children.
  if (level.depth == 1 && walk.first_child_only && n > 1) n = 1;
  // The children are then walked last to first. c remains the true index, so it still agrees with
  // the child numbers in the row tables. The n > 1 test guards the access to child 1.
  const bool reversed = record->dim_type == 10 && n > 1 && starts_with_text((*children)[1]);
  const bool frame = record->dim_type == 10 && walk.gdt;
  // One set of cells is shared by all children of this bag through parent_cells. offset() reads it
  // before each child is walked, so the children cannot be taken in another order or in parallel.
  Stroked_cells cells;
  Stroked_gdt none;
  Stroked_cell_offsets offsets(frame ? *walk.gdt : none);
  // Marks where the children's items begin, so that the placement below leaves alone what earlier
  // siblings of this bag have drawn.
  const int before = record->ngraphics;
  float offset = level.cell_offset;
  for (int o = 0; o < n; ++o) {
    const int c = reversed ? n - 1 - o : o;
    if (trace) log_info("DEBUG: BagRep %d.%d\n", level.depth, c);
    if (walk.macro)
      walk.macro->open_set(level.depth + 1, level.depth,
                           "BagRep " + std::to_string(level.depth) + "." + std::to_string(c));
    Stroked_level child = level;
    child.child = c;
    child.parent_count = n;
    child.depth = level.depth + 1;
    child.parent_cells = &cells;
    if (frame) {
      offset = offsets.offset(c, offset, cells);
      // Read after offset(), which may have moved on to another row for this child.
      child.row = offsets.row();
    }
    child.cell_offset = offset;
    RD_graphic_rep_CATIA5(walk, child, (*children)[static_cast<std::size_t>(c)]);
    if (frame) offsets.after(c, cells);
  }
  // The children's items placed by this bag.
  if (matrix3 && record->dim_type == 10 && env("VX_CATIA5_GDT_SHIFT")) {
    const double dx = dot(T, X), dy = dot(T, Y);
    const double scale = X.Norm();
    move_items(
        walk, before,
        [&](double& x, double& y) {
          x += dx;
          y += dy;
        },
        true, 0.0, scale);
  }
  // Uses the bag's own matrix and not the accumulated one, because the outer bags apply theirs
  // when their own loops end. A point x = 1 under an inner shift of 5 and an outer scale of 2
  // becomes 6, then 12; the accumulated matrix would apply the outer scale twice.
  if (matrix2) {
    CATMathVector2Df u, v;
    CATMathPoint2Df t;
    matrix2->GetComponents(u, v, t);
    const double scale = u.Norm();
    // Copies are normalised for the angle, while the map below needs u and v with their scale.
    CATMathVector2Df nu = u, nv = v;
    nu.Normalize();
    nv.Normalize();
    if (trace) {
      log_info("DEBUG: BagRep %d\n", level.depth);
      trace_2d("", *matrix2);
    }
    move_items(
        walk, before,
        [&](double& x, double& y) {
          // Both old values are needed for y after x is overwritten. With u = (0, 1), v = (-1, 0)
          // and t = (5, 0), the point (4, 3) goes to (2, 4).
          const double px = x, py = y;
          x = u.x * px + v.x * py + t.x;
          y = u.y * px + v.y * py + t.y;
        },
        true, bag_angle(nu, nv), scale);
  }
}

// ---------------------------------------------------------------- the entry

int RD_annotation_rep_CATIA5(std::FILE* progress, catia5_read_args& args, void* annotation, double* extents,
                             GCO_block_struct* block, DIMENSION2* record, int, int& colour, int first_child,
                             const char* type_text, int global_position) {
  if (Fdt_rep_stand_in stand_in = fdt_rep_stand_in()) return stand_in(annotation, record, extents, colour);
  if (!annotation || !record || !block || !extents) return -1;
  Stroked_walk walk;
  walk.progress = progress;
  walk.args = &args;
  walk.options.debug = args.get_read_arg(arg_debug);
  walk.options.print_info = args.get_read_arg(arg_print_info);
  walk.options.read_stroked = args.get_read_arg(arg_read_stroked);
  walk.options.fill_arrows = args.get_read_arg(arg_fill_arrows);
  walk.options.fill_text = args.get_read_arg(arg_fill_text);
  walk.options.use_gdi = args.get_read_arg(arg_use_gdi);
  walk.block = block;
  walk.record = record;
  walk.first_child_only = first_child;
  walk.type_name = type_text ? type_text : "Unknown";
  if (CATVar<CATIAlias> alias = fdt_as<CATIAlias>(annotation); alias) walk.alias = alias->GetAlias().utf8();
  const bool trace = walk.options.trace();
  // An annotation with leaders is placed in the model, unless it has none
  // or is a flag note.
  walk.global_position = global_position;
  if (walk.global_position) {
    if (CATVar<CATIDrwEltWithLeader> leaders = fdt_as<CATIDrwEltWithLeader>(annotation); leaders) {
      // An annotation without the leader interface does not get here and keeps the caller's
      // setting.
      int count = 0;
      leaders->GetNbLeader(count);
      if (count == 0 || walk.type_name == "Flag Note") walk.global_position = 0;
    }
  }
  bool ditto = false;
  if (CATVar<CATITPSNoaRep> noa = fdt_as<CATITPSNoaRep>(annotation); noa) {
    if (trace) {
      CATBoolean associative = 0;
      if (CATVar<CATITPSNoaDetail> detail = fdt_as<CATITPSNoaDetail>(annotation); detail)
        detail->GetAssociativity(associative);
      log_debug("Debug: NOA Assoc %s\n", associative ? "TRUE" : "FALSE");
    }
    int kind = 0;
    noa->GetRepType(kind);
    if (trace) {
      static const char* const kinds[] = {"Undefined", "Text", "Ditto", "Ditto On Geometry"};
      if (kind >= 0 && kind <= 3) log_debug("Debug: NOA Rep Type %s\n", kinds[kind]);
    }
    // Clearing the colour opens the foreground lookup below, and the flag later makes the text
    // take this colour instead of supplying one.
    if (kind == 2) {
      colour = 0;
      ditto = true;
    }
  }
  // Declared at function level because the walk holds only a pointer to it; the same goes for the
  // roughness fields.
  Stroked_gdt gdt;
  if (record->dim_type == 10) {
    stroked_gdt_tables(annotation, trace, gdt);
    walk.gdt = &gdt;
  }
  std::vector<std::string> fields;
  if (record->dim_type == 14) {
    CATVar<CATITPSRoughness> roughness = fdt_as<CATITPSRoughness>(annotation);
    for (int f = 1; f <= 7; ++f) {
      CATUnicodeString text;
      // A field that cannot be read is stored as an empty string, so field f is at index f - 1
      // whatever is missing.
      fields.push_back(roughness && SUCCEEDED(roughness->GetField(f, text)) ? text.utf8() : std::string());
      if (trace) log_info("Debug: Roughness Field %d - %s\n", f, fields.back().c_str());
    }
    walk.fields = &fields;
  }
  CATVar<CATI3DGeoVisu> visu = fdt_as<CATI3DGeoVisu>(annotation);
  const CATRep* rep = visu ? visu->GiveRep() : nullptr;
  // Left before the record or the extents are written, so the caller gets both back as they were.
  if (!rep) {
    // Nothing to stroke: the annotation is named unless its semantic form
    // stands for it.
    log_info("Info: 3D annotation %s shows no graphic representation\n", walk.alias.c_str());
    fdt_step_missing();
    return -1;
  }
  const std::uint64_t word = rep->GetGraphicAttributeSet().GetWord();
  // The attributes are packed in one 64-bit word; the colour type is the byte from bit 24, so 0xFD
  // there gives the 253 tested below.
  const int colour_type = static_cast<int>((word >> 24) & 0xFF);
  if (trace)
    log_info("type %d priority %d colour type %d red %d green %d blue %d alpha %d ", static_cast<int>((word >> 4) & 3),
             static_cast<int>((word >> 8) & 0xF), colour_type, static_cast<int>((word >> 56) & 0xFF),
             static_cast<int>((word >> 48) & 0xFF), static_cast<int>((word >> 40) & 0xFF),
             static_cast<int>((word >> 32) & 0xFF));
  // A nonzero colour from the caller is kept. Otherwise the looked-up parts are packed as red,
  // green, blue: 255, 128, 0 gives 16744448.
  if (colour == 0 && colour_type == 253) {
    int red = 0, green = 0, blue = 0;
    if (SUCCEEDED(CATColorMap().GetColor(253, red, green, blue))) {
      const int packed = (red << 16) + (green << 8) + blue;
      if (packed != -1) colour = packed;
      if (trace) log_info("colour foreground %d ", packed);
    }
  }
  if (trace) log_info("\n");
  record->record_type = 37;
  // Done after the tests for 10 and 14, so a record that came in with -1 gets neither frame tables
  // nor roughness fields.
  if (record->dim_type == -1) record->dim_type = 9;
  record->sub_type = 99;
  VXC_RD_annotation_extents_wrapper(annotation, extents);
  if (trace) trace_extents(8, extents);
  // A single blank gives the record a text item even when nothing but lines is drawn; it carries
  // the plane, the origin, the angle and the colour.
  Gco_char_block2* text = create_dimension2_text(0);
  Gco_dim2_stxt* blank = fdt_utf8_stxt(" ", 1);
  if (!text || !blank || !fdt_append_stxt(text, blank) || !fdt_append_text(record, text)) {
    // The blank is freed by itself only while the text does not hold it yet; after a successful
    // append it goes with the text, and freeing it here as well would release it twice.
    if (text && (text->nstxt == 0 || text->stxt[0] != blank)) free_dimension2_stxt(&blank);
    free_dimension2_text(&text);
    return -1;
  }
  text->nlines = 1;
  blank->origin_in_use = 1;
  blank->params.colour = colour;
  blank->params.height = 1.0;
  double ax = 0, ay = 0, angle = 0;
  VXC_RD_annotation_data_wrapper(annotation, &ax, &ay, &angle);
  catia5_read_args* options = &args;
  VXC_RD_CATIA5_FDT_annotation_plane_wrapper(progress, options, annotation, text);
  if (trace) trace_extents(9, extents);
  // Comes after the plane wrapper, so the root bag's matrix has the last word on orientation and
  // origin. If its axes make no system, the earlier values stay.
  if (rep->IsAKindOf("CAT3DBagRep")) {
    if (const CAT4x4Matrix* m = static_cast<const CAT3DBagRep*>(rep)->GetMatrix()) {
      CATMathVector x, y, z;
      CATMathPoint t;
      m->GetComponents(x, y, z, t);
      if (trace) {
        trace_matrix(x, y, z, t);
        log_info("%g %g %g\n", dot(t, x), dot(t, y), dot(t, z));
        log_info("%g %g %g\n", dot(t, x), dot(t, y), dot(t, z));
      }
      axis_system_of(x, y, t, text);
    }
  }
  if (angle != 0) {
    text->text_orientation = 3;
    // The angle arrives in degrees and is stored in radians: 90 becomes about 1.571.
    text->params.base_angle = angle * CATPI / 180;
  }
  VXC_RD_CATIA5_FDT_text_properties_wrapper(progress, options, annotation, record, text);
  // Except for a ditto, the colour found with the text properties goes back to the caller through
  // the reference. This must be settled before walk.colour is set, which the walk draws with.
  if (text->nstxt > 0 && text->stxt[0]) {
    if (ditto)
      text->stxt[0]->params.colour = colour;
    else
      colour = text->stxt[0]->params.colour;
  }
  walk.colour = colour;
  walk.horiz_just = text->params.horiz_just;
  Stroked_macro macro;
  if (trace) {
    macro.begin();
    walk.macro = &macro;
  }
  RD_graphic_rep_CATIA5(walk, Stroked_level(), rep);
  // Named by the entity's gco id: the next slot once the walk's facetted
  // solids are in.
  macro.finish(block->num_ents);
  walk.macro = nullptr;
  // The dimension lines or the leaders classify what was drawn.
  if (walk.type_name == "Dimension" || walk.type_name == "Linear") {
    CATVar<CATIDrwDimDimension> dimension = fdt_as<CATIDrwDimDimension>(annotation);
    CATBaseUnknown_var value;
    if (dimension && SUCCEEDED(dimension->GetValue(value)) && value) {
      const int reference = VXC_read_fdt_dimension_value_get_orientation_reference(&value);
      const int orientation = VXC_read_fdt_dimension_value_get_orientation(&value);
      const double value_angle = VXC_read_fdt_dimension_value_get_angle(&value);
      // The centre is the mean of the four corners and `across` runs from the second corner to the
      // first: corners (0,0), (10,0), (10,4), (0,4) give (5, 2) and (-10, 0).
      double centre[3] = {(extents[0] + extents[2] + extents[4] + extents[6]) / 4,
                          (extents[1] + extents[3] + extents[5] + extents[7]) / 4, 0};
      double across[3] = {extents[0] - extents[2], extents[1] - extents[3], 0};
      VXC_RD_CATIA5_FDT_dimension_line_wrapper(progress, args, annotation, reference, orientation, value_angle, centre,
                                               across, record, 1);
    }
  } else {
    fdt_leader_lines_in_text(progress, options, 14, annotation, text, record, 1);
  }
  // Has to follow the leader step above, since it looks for lines already marked as leaders.
  if (record->dim_type == 10 && record->ngraphics > 0) drop_inner_leaders(record);
  if (trace) {
    trace_extents(10, extents);
    print_dimension2(record);
  }
  if (!env("VX_UG_SHIFT")) {
    // The origin is saved before it is cleared, then added to every item and to the extents: with
    // origin (3, 4) a line end at (1, 1) moves to (4, 5). The picture stays in place while the
    // text's origin becomes zero in x and y; its z is kept.
    const double ox = text->origin.x, oy = text->origin.y;
    text->origin.x = 0;
    text->origin.y = 0;
    shift_origin(walk, extents, ox, oy);
  }
  // Set last so that the blank follows the text's final origin, whether or not the shift took
  // place.
  blank->origin = {text->origin.x, text->origin.y};
  if (trace) print_dimension2(record);
  return 0;
}

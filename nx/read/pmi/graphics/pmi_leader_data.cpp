// The leaders of NX PMI objects into the dim2 of the object: the three
// readers of a builder's LeaderData (PMI attributes and drafting aids, line
// welds, datum targets) and the builder of the leader graphics they share,
// 2D in the dim2's plane or, off that plane under pmi_pcurves, as 3D
// pcurve entities.
#include "nx/read/pmi/graphics/pmi_leader_data.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/drawing/terminator_symbols.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "geometry/convert/plane_recognition.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "math/conic_axes.h"
#include "math/vectors.h"
#include "nx/read/geometry/curve_readers.h"
#include "nx/read/pmi/graphics/ann_segments.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_pmi_builders.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

using NXOpen::Annotations::LeaderData;

// Used for the radian to degree conversion of the arrowhead angle and for the full-circle test of
// a datum target's ring.
constexpr double kPi = 3.14159265358979323846;
// The record_type value that slot_dim2 requires before a slot's entity is used as a DIMENSION2.
constexpr int kDimensionRecord = 37;

// Leader kinds.
constexpr int kPlain = 0, kAllAround = 1, kFlag = 3, kPlainNoStub = 4, kDatum = 5;
// dim_type values that change where a leader ends.
constexpr int kDatumTarget = 12, kBalloon = 13, kRoughness = 14, kWeld = 15;

// The frame of a dim2: O (its first text's orient; the identity without a
// text) and the text's origin (in the frame).
struct Frame {
  // The columns are the frame's axes in model space, so times(o, p) takes a frame point to the
  // model and times_transposed(o, p) takes a model point to the frame. The third column is the
  // normal of the dim2's plane.
  double o[3][3];
  // In frame coordinates, not model ones: origin[2] is the height of the dim2's plane along its
  // normal, and the model point is o times origin.
  double origin[3];
};

// Guards the code that reads the first string's params (colour and height); without such a string
// no leader can be styled or sized.
bool has_first_stxt(const DIMENSION2* dim2) {
  return dim2 && dim2->ntext > 0 && dim2->text && dim2->text[0] && dim2->text[0]->nstxt > 0 &&
         dim2->text[0]->stxt && dim2->text[0]->stxt[0];
}

// The weaker test, enough for orient and origin, which belong to the text itself and not to its
// strings.
bool has_text(const DIMENSION2* dim2) { return dim2 && dim2->ntext > 0 && dim2->text && dim2->text[0]; }

// Works for a null dim2 too, since has_text rejects it. The value-initialised Frame leaves the
// origin at zero when there is no text.
Frame frame_of(const DIMENSION2* dim2) {
  Frame f{};
  if (has_text(dim2)) {
    const Gco_char_block2& t = *dim2->text[0];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) f.o[r][c] = t.orient[r][c];
    f.origin[0] = t.origin.x;
    f.origin[1] = t.origin.y;
    f.origin[2] = t.origin.z;
  } else {
    for (int k = 0; k < 3; ++k) f.o[k][k] = 1;
  }
  return f;
}

// m times p, and m transposed times p.
void times(const double m[3][3], const double p[3], double out[3]) {
  // The product is collected in r first, so that p and out may be the same array.
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2];
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}
void times_transposed(const double m[3][3], const double p[3], double out[3]) {
  // Undoes times() only while the columns of m are orthonormal, because only then is the transpose
  // the inverse.
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[0][i] * p[0] + m[1][i] * p[1] + m[2][i] * p[2];
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

// The dim2 of block slot id: null when the slot holds no dim2.
DIMENSION2* slot_dim2(const GCO_block_struct* block, int id) {
  // Bounds are checked against n_alloc, the allocated slots, before gco_data is indexed.
  if (!block || !block->gco_data || id < 0 || id >= block->n_alloc) return nullptr;
  auto* record = static_cast<DIMENSION2*>(block->gco_data[id].entity);
  if (!record || record->record_type != kDimensionRecord) return nullptr;
  return record;
}

// NULL_TAG stands for a slot that cannot be read. The readers accept only values above 0 as a tag,
// so they then go on without object preferences.
int slot_he_id(const GCO_block_struct* block, int id) {
  if (!block || !block->gco_data || id < 0 || id >= block->n_alloc) return NULL_TAG;
  return block->gco_data[id].he_id;
}

// The arrow size (real preference 5) and the drafting aid text size (real
// preference 44) of the object; -1.0 each when they cannot be read.
struct Sizes {
  double arrow = -1.0;
  double aid_text = -1.0;
};
// A failed query is reported but does not stop the leader: the -1.0 sizes pass through to
// add_leader_symbol, which takes half the text height for a size that is not positive.
Sizes object_sizes(tag_t tag) {
  Sizes sizes;
  // The four arrays have the lengths that UF_DRF_ask_object_preferences fills; shorter ones would
  // be overrun.
  int mpi[100] = {};
  double mpr[70] = {};
  char radius[27] = {}, diameter[27] = {};
  if (report_uf_error("UF_DRF_ask_object_preferences", UF_DRF_ask_object_preferences(tag, mpi, mpr, radius,
                                                                                     diameter)) == 0) {
    sizes.arrow = mpr[5];
    sizes.aid_text = mpr[44];
  }
  return sizes;
}

// The arrowhead: its word and the terminator symbol's type and sub_type.
struct Arrowhead {
  const char* word;
  int type, sub_type;
};
// The NX arrowhead value is the index into the table, so the order of the rows matters. Value 8,
// for instance, gives NoArrow with type 0, which the builder takes as a leader without a symbol.
Arrowhead arrowhead_of(int value, bool cross_is_7) {
  static const Arrowhead table[] = {
      {"ClosedArrow", 1, 2},          {"ClosedSolidArrow", 1, 2},   {"OpenArrow", 1, 1},
      {"FilledArrow", 1, 3},          {"ClosedDoubleArrow", 13, 2}, {"ClosedDoubleSolidArrow", 13, 2},
      {"OpenDoubleArrow", 13, 1},     {"FilledDoubleArrow", 13, 3}, {"NoArrow", 0, 0},
      {"OriginSymbolArrow", 1, 1},    {"CrossArrow", 2, 0},         {"IntegralArrow", 14, 1},
      {"DotArrow", 1, 1},             {"FilledDot", 3, 3},          {"Square", 9, 1},
      {"FilledSquare", 9, 3},         {"UnfilledDatumArrow", 5, 1}, {"FilledDatumArrow", 5, 3},
      {"TopOpenArrow", 11, 1},        {"BottomOpenArrow", 12, 1},   {"TopFilledArrow", 11, 3},
      {"BottomFilledArrow", 12, 3},
  };
  // A value outside the table still gets an arrowhead, type 1 and sub_type 1 like OpenArrow, and
  // is logged as "?".
  if (value < 0 || value >= static_cast<int>(sizeof(table) / sizeof(table[0]))) return {"?", 1, 1};
  Arrowhead a = table[value];
  // Row 10 is CrossArrow. The weld reader asks for type 7 in place of the table's 2; the static
  // table itself is not changed, as a is a copy.
  if (value == 10 && cross_is_7) a.type = 7;
  return a;
}

// The leader kind of an NX terminator type, with its word.  reader 1 the
// PMI reader, 2 the weld reader, 3 the datum target reader.
struct Kind {
  const char* word;
  int kind;
};
// The same value can mean different kinds: 2 is PlainNoStub only for a datum target, and 4 is a
// datum leader only for reader 1, so that reader 3 gets the plain kind for it. Unknown values also
// fall back to plain.
Kind kind_of(int value, int reader, int dim_type) {
  if (value == 0) return {"Plain", kPlain};
  if (value == 1) return {reader == 2 ? "Around" : "AllAround", kAllAround};
  // The weld reader knows values 0 and 1 alone, so this must come before the tests of 2, 3 and 4.
  if (reader == 2) return {"?", kPlain};
  if (value == 2) return dim_type == kDatumTarget ? Kind{"PlainNoStub", kPlainNoStub} : Kind{"Plain", kPlain};
  if (value == 3) return {"FlagType", kFlag};
  if (value == 4 && reader == 1) return {"DatumType", kDatum};
  return {"?", kPlain};
}

// Finishes the log line that the callers begin with the stub size. A side other than 0 or 1 adds
// just the line end.
void log_stub_side(int side) {
  if (side == 0) log_debug(" from LEFT");
  if (side == 1) log_debug(" from RIGHT");
  log_debug("\n");
}

// The flag rule: the base moves onto the box edge that the arrow touches.
void apply_flag_rule(const double box[8], double ax, double ay, double base[3]) {
  // The box holds x, y corner pairs: 0 and 2 are the left and right x, 1 and 5 the bottom and top
  // y. The first match wins and changes one coordinate: with left x 20, an arrow at x 20.004 sets
  // base x to 20 and leaves y alone. With no match the base stays as the caller chose it.
  if (std::fabs(ax - box[0]) < 0.01) {
    base[0] = box[0];
  } else if (std::fabs(ax - box[2]) < 0.01) {
    base[0] = box[2];
  } else if (std::fabs(ay - box[1]) < 0.01) {
    base[1] = box[1];
  } else if (std::fabs(ay - box[5]) < 0.01) {
    base[1] = box[5];
  } else {
    log_debug("INFO : Leader flag type but unable to determine orientation\n");
  }
}

// The jog points of the leader (three reals each): empty when there are
// none or their count does not match.
std::vector<double> read_jogs(LeaderData* data) {
  // Points are returned as read, in model space; the builder takes them into the dim2's frame. The
  // size is a multiple of three, which is why the callers divide it by 3.
  std::vector<double> jogs;
  NXOpen::SelectDisplayableObjectList* list = data->Jogs();
  const int size = list ? list->Size() : 0;
  if (size <= 0) return jogs;
  const std::vector<NXOpen::SelectObject*> items = list->GetSelectObjectArray();
  // On a mismatch the jogs are dropped as a whole, and the leader is drawn straight from the arrow
  // to its end.
  if (static_cast<int>(items.size()) != size) {
    log_error("ERROR: leader jog count error (%d %d)\n", size, static_cast<int>(items.size()));
    return jogs;
  }
  for (NXOpen::SelectObject* item : items) {
    NXOpen::TaggedObject* object = nullptr;
    NXOpen::View* view = nullptr;
    NXOpen::Point3d p{0, 0, 0};
    if (item) item->GetValue(&object, &view, &p);
    log_debug("INFO : jog pt (%f %f %f)\n", p.X, p.Y, p.Z);
    jogs.push_back(p.X);
    jogs.push_back(p.Y);
    jogs.push_back(p.Z);
  }
  return jogs;
}

// Called from the readers' handlers, so an NX failure costs one leader and is not passed on to the
// caller.
void report_exception(const char* routine, const void* leader, const NXOpen::NXException& e) {
  std::printf("ERROR : Exception thown in '%s' for tag %p Message : %s Code : %d\n", routine, leader, e.what(),
              e.ErrorCode());
  // AssertErrorCode may itself throw. This runs inside a handler, whose sibling catch clauses
  // would not catch a new exception, so it is swallowed here.
  try {
    NXOpen::NXException::AssertErrorCode(e.ErrorCode());
  } catch (const NXOpen::NXException&) {
  }
}

// What the three readers read first: the arrow point and the leader's
// stub, arrowhead, side and terminator type.
struct Leader_values {
  // In model space; the readers convert a copy to choose a side, and hand this one unchanged to
  // the builder.
  double arrow[3];
  // The object the leader points at, which may be null; get_pmi_leader_data2 uses it for a log
  // line only.
  NXOpen::TaggedObject* attached;
  double stub_size;
  // Raw NX values: arrowhead is the index for arrowhead_of, terminator the input of kind_of, and
  // stub_side is 0 for left and 1 for right.
  int arrowhead, stub_side, terminator;
};
// Has no handler of its own: an NXException from any of these calls goes to the try block of the
// reader, which then adds no leader.
Leader_values read_leader_values(LeaderData* data) {
  Leader_values v{};
  NXOpen::View* view = nullptr;
  NXOpen::Point3d p{0, 0, 0};
  data->Leader()->GetValue(&v.attached, &view, &p);
  v.arrow[0] = p.X;
  v.arrow[1] = p.Y;
  v.arrow[2] = p.Z;
  log_debug("INFO : Arrow location %f %f %f\n", p.X, p.Y, p.Z);
  v.stub_size = data->StubSize();
  v.arrowhead = data->Arrowhead();
  v.stub_side = data->StubSide();
  v.terminator = data->TerminatorType();
  return v;
}

// ---------------------------------------------------------------------------
// The builder's pieces.

// A graphics item in the leader's style.
Gco_dim_graphics* leader_item(DIMENSION2* dim2, int type, int sub_type, int colour) {
  // The result can be null, so the geometry must be filled in only after a test, as the callers
  // here do.
  Gco_dim_graphics* g = append_dim2_graphic(dim2, type, sub_type, "add_pmi_leader_graphics");
  if (g) g->colour = colour;
  return g;
}

// Coordinates are in the dim2's frame. The start point matters for the first segment, because
// add_leader_symbol puts the arrowhead at the start of the line.
Gco_dim_graphics* leader_line(DIMENSION2* dim2, double x0, double y0, double x1, double y1, int colour) {
  Gco_dim_graphics* g = leader_item(dim2, 2, 0, colour);
  if (g) g->dim_graphics.dim_line = {{x0, y0}, {x1, y1}};
  return g;
}

// The terminator symbol at the start of graphics item `graphic` (a line),
// appended to the dim2 and listed by the item.  Its index, or -1 without
// memory.
int add_leader_symbol(DIMENSION2* dim2, int graphic, int type, int sub_type, double arrow_size) {
  Gco_dim_graphics* item = dim2->graphics[graphic];
  // Taken before the append, when the count is still the index that the new symbol will get.
  const int index = dim2->nsymbols;
  Gco_dim2_term_symbol* symbol = append_dim2_term_symbol(dim2, graphic, "add_pmi_leader_graphics");
  if (!symbol) return -1;
  const Gco_line2d& line = item->dim_graphics.dim_line;
  // The direction runs from the line's end towards the arrow, is made non-negative and then turned
  // by half a circle, which gives 180 up to 540 with no wrap. For an arrow at (0, 0) and an end at
  // (0, 10), atan2 gives -90, which becomes 270 and then 450.
  double angle = std::atan2(line.start.y - line.end.y, line.start.x - line.end.x) * 180.0 / kPi;
  if (angle < 0) angle += 360.0;
  angle += 180.0;
  // Needs a first string whenever arrow_size is not positive. With a text height of 3.5 and the
  // size -1.0 of an unread preference, the arrowhead is 1.75 long.
  const double length = arrow_size > 0 ? arrow_size : dim2->text[0]->stxt[0]->params.height / 2.0;
  symbol->type = type;
  symbol->sub_type = sub_type;
  // The back link to the line, by index into the dim2's graphics, so the items before it must not
  // be removed or reordered afterwards.
  symbol->assoc_graphics = graphic;
  symbol->location = 1;
  symbol->visible = 'y';
  symbol->length = length;
  symbol->diam = length;
  symbol->angle = angle;
  symbol->symbol_in = 0;
  symbol->colour = item->colour;
  symbol->int_colour = item->colour;
  symbol->line_font = 1;
  symbol->line_density = 1;
  symbol->line_width = -1.0;
  symbol->position = {line.start.x, line.start.y};
  // The symbol is stored by its type and measures only, without strokes of its own.
  symbol->ngraphics = 0;
  symbol->graphics = nullptr;
  return index;
}

// The pcurve as the entity of the next slot after *id (the block grown as
// needed), a model-space PCURVE of usage 'g' on the layer with the PMI
// object's tag: its gco id, or -1 (the pcurve freed, nothing changed) when
// the block cannot grow or the header cannot be made.
int store_pcurve(PCURVE* pcurve, int layer, int pmi_tag, GCO_block_struct* block, int* id) {
  // *id is advanced only at the end, so a failure leaves the caller's current slot as it was.
  const int at = *id + 1;
  ENTITY_HEADER* header = nullptr;
  // The header is made only once the slot is reserved, so a failed reservation leaves no header to
  // release.
  if (!reserve_gco_slots(block, at, 1) ||
      !(header = create_entity_header(600, GCO_PCURVE, layer, 'm', 'y', 'y', 'g'))) {
    log_error("ERROR: no room for PMI leader pcurve (gco id %d)\n", at);
    // Ownership passes to this function in either case: the pcurve ends in the slot or is freed
    // here, and the caller must not free it after a -1.
    free_pcurve(&pcurve);
    return -1;
  }
  // The reference is taken after the reservation, because growing the block may move gco_data.
  HEntity_definition& slot = block->gco_data[at];
  slot.entity = pcurve;
  slot.header = header;
  slot.he_id = pmi_tag;
  *id = at;
  return at;
}

// The arrowhead of a 3D leader as pcurves: the symbol built on a
// temporary dim2 in the leader's plane frame U, stroked, and each stroke
// made a pcurve of layer 1 referenced by a symbol item of the dim2.
void add_3d_arrowhead(DIMENSION2* dim2, const double u[3][3], const double arrow[3], const double w[3],
                      int symbol_type, int symbol_sub_type, double arrow_size, int colour, int pmi_tag,
                      GCO_block_struct* block, int* id) {
  // Nothing is returned from here: when a step fails, the leader line already made stays and some
  // or all of the arrowhead is missing.
  DIMENSION2* tmp = create_dimension2(0);
  if (!tmp) {
    print_gco_error(GCO_NO_MEMORY, "add_pmi_leader_graphics");
    return;
  }
  tmp->dim_type = dim2->dim_type;
  double p[3], wl[3];
  // The arrow and W both lie in the plane that U was built from, so their third coordinates agree
  // in this frame and p[2] serves as the height of the whole symbol.
  times_transposed(u, arrow, p);
  times_transposed(u, w, wl);
  // The text array is built by hand with one entry, and ntext is set only when the copy succeeds,
  // so has_first_stxt below covers each failure. The text is needed because add_leader_symbol may
  // take the arrowhead's length from its height.
  tmp->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
  if (tmp->text) {
    tmp->text[0] = copy_dim2_text(dim2->text[0]);
    if (tmp->text[0]) tmp->ntext = 1;
  }
  if (has_first_stxt(tmp)) {
    Gco_char_block2& t = *tmp->text[0];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) t.orient[r][c] = u[r][c];
    t.origin = {0, 0, p[2]};
    // On the empty temporary dim2 this line becomes graphics item 0 and its arrowhead symbol 0,
    // which are the indices used in the next calls. The line only gives the symbol its place and
    // angle.
    if (leader_line(tmp, p[0], p[1], wl[0], wl[1], colour) &&
        add_leader_symbol(tmp, 0, symbol_type, symbol_sub_type, arrow_size) >= 0) {
      int igra = tmp->ngraphics;
      stroke_dim2_symbol(tmp, &igra, tmp, 0);
    }
    const double z = p[2];
    double rows[9];  // U transposed: the rows are the frame's axes
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) rows[3 * r + c] = u[c][r];
    // Only items of type 3 are converted. The helper line has type 2 and is passed over, as the
    // real leader already has its own pcurve.
    for (int k = 0; k < tmp->ngraphics; ++k) {
      const Gco_dim_graphics* g = tmp->graphics[k];
      if (!g || g->type != 3) continue;
      PCURVE* pcurve = nullptr;
      if (g->sub_type == 1) {
        const Gco_arc2d& arc = g->dim_graphics.dim_arc;
        // The stroke is flat, so the plane's height is put back before U takes the centre to model
        // space.
        const double local[3] = {arc.origin.x, arc.origin.y, z};
        double centre[3];
        times(u, local, centre);
        CONIC* conic = nullptr;
        if (make_gco_arc(arc.start_angle, arc.end_angle, centre, arc.radius, rows, &conic) == 0) {
          if (conic_to_pcurve(conic, &pcurve) != 0) pcurve = nullptr;
        }
        // The conic is an intermediate form and is released whether or not the conversion worked.
        free_conic(&conic);
      } else if (g->sub_type == 0) {
        const Gco_line2d& line = g->dim_graphics.dim_line;
        const double s0[3] = {line.start.x, line.start.y, z}, e0[3] = {line.end.x, line.end.y, z};
        double s[3], e[3];
        times(u, s0, s);
        times(u, e0, e);
        log_debug("INFO : Symbol 3D pcurve ends (%f %f %f) (%f %f %f)\n", s[0], s[1], s[2], e[0], e[1], e[2]);
        if (line_to_pcurve(s, e, &pcurve) != 0) pcurve = nullptr;
      } else {
        log_debug("INFO : Unsupported graphics type '%d' for Pcurve conversion\n", g->sub_type);
        continue;
      }
      // A stroke that could not be converted is skipped and the others still go in.
      if (!pcurve) continue;
      const int at = store_pcurve(pcurve, 1, pmi_tag, block, id);
      if (at < 0) continue;
      // The pcurve is stored before its item is made, because the item refers to it by the gco id
      // that store_pcurve returns.
      Gco_dim_graphics* item = leader_item(dim2, 3, 3, colour);
      if (item) item->dim_graphics.dim_pcurve = at;
    }
  }
  log_debug("INFO : Free tmp dim2\n");
  // Also releases the copied text; the pcurves were built separately and now belong to the block.
  free_dimension2(&tmp);
  log_debug("INFO : After Free tmp dim2\n");
}

// The leader from the arrow to W as a pcurve of layer 0, with its
// arrowhead: false (nothing made) when the plane or the pcurve cannot be
// made, and the caller draws the 2D leader instead.
bool add_3d_leader(DIMENSION2* dim2, const double arrow[3], const double w[3], const double h[3], int symbol_type,
                   int symbol_sub_type, double arrow_size, int colour, int pmi_tag, GCO_block_struct* block,
                   int* id) {
  PLANE* plane = nullptr;
  // If the arrow, W and H lie on one line they fix no plane; a failure here has changed nothing
  // yet, so the 2D fallback starts clean.
  if (plane_from_three_points(arrow, w, h, &plane) != 0 || !plane) return false;
  double u[3][3];
  double cross[3];
  // The third axis is the cross product of the other two, which makes the frame right-handed.
  vector_cross(plane->uvec, plane->vvec, cross);
  for (int r = 0; r < 3; ++r) {
    u[r][0] = plane->uvec[r];
    u[r][1] = plane->vvec[r];
    u[r][2] = cross[r];
  }
  free_plane(&plane);
  // The arrowhead code uses the transpose of U as its inverse, which holds only for unit axes at
  // right angles.
  orthonormalise_conic_axes(u);
  PCURVE* pcurve = nullptr;
  if (line_to_pcurve(arrow, w, &pcurve) != 0 || !pcurve) return false;
  // The graphics item first, so that a full dim2 leaves no slot behind.
  Gco_dim_graphics* item = leader_item(dim2, 2, 3, colour);
  if (!item) {
    free_pcurve(&pcurve);
    return false;
  }
  // Layer 0 sets the leader line apart from the strokes of its arrowhead, which go to layer 1.
  const int at = store_pcurve(pcurve, 0, pmi_tag, block, id);
  if (at < 0) {
    // Takes back the item appended above, which is still the last one. The pcurve was already
    // freed by store_pcurve.
    free_dim_graphics(&dim2->graphics[--dim2->ngraphics]);
    return false;
  }
  item->dim_graphics.dim_pcurve = at;
  if (symbol_type != 0)
    add_3d_arrowhead(dim2, u, arrow, w, symbol_type, symbol_sub_type, arrow_size, colour, pmi_tag, block, id);
  // True even when the arrowhead is incomplete; false would make the caller draw the leader a
  // second time in 2D.
  return true;
}

}  // namespace

// Draws the chain arrow, jogs, leader end E, then the stub and the all-around circle. The arrow
// and the jogs come in model space, but base is already in the dim2's frame. Only the first
// segment can become a 3D pcurve; the later ones are drawn in the plane.
int add_pmi_leader_graphics(DIMENSION2* dim2, const double arrow[3], const double base[3], int njogs,
                            const double* jogs, int kind, double stub_size, int stub_side, int symbol_type,
                            int symbol_sub_type, double arrow_size, GCO_block_struct* block, int* id,
                            tag_t pmi_tag) {
  // The one case that returns -1. Later failures only leave single items out, and the result is
  // still 0.
  if (!has_first_stxt(dim2) || !arrow || !base) return -1;
  if (njogs < 0 || !jogs) njogs = 0;
  // Kept because store_pcurve moves *id on, while the dim2's tag and slot are those current on
  // entry.
  const int entry = id ? *id : -1;
  const Frame f = frame_of(dim2);
  const int colour = dim2->text[0]->stxt[0]->params.colour;

  // Off the plane of the PMI: through O times the text origin, normal the
  // third column of O.
  bool off_plane = false;
  {
    // The arrow is projected along the normal onto the plane through q, and its distance from the
    // foot decides. With the plane at height 5, an arrow at height 5.05 counts as in the plane,
    // one at 5.3 as off it.
    double q[3], n[3] = {f.o[0][2], f.o[1][2], f.o[2][2]}, foot[3];
    times(f.o, f.origin, q);
    if (intersect_line_plane(arrow, n, q, n, foot) == 0) {
      const double d[3] = {arrow[0] - foot[0], arrow[1] - foot[1], arrow[2] - foot[2]};
      const double dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      if (dist > 0.1) {
        off_plane = true;
        log_debug("INFO : Arrow point is not in plane of PMI (dist = %f)\n", dist);
      }
    }
  }
  double a[3];
  // The third coordinate is not used further, so a 2D leader for an arrow off the plane is drawn
  // to its projection.
  times_transposed(f.o, arrow, a);
  const double ax = a[0], ay = a[1];

  // The stub: the leader's end E and the stub's far end X.
  if (kind == kPlainNoStub || kind == kDatum) stub_size = 0;
  const bool stub = stub_size > 0.001;
  double ex = base[0], ey = base[1], sx = base[0];
  if (stub) {
    const double s = stub_side == 0 ? -stub_size : stub_size;
    // With base x 100 and a left stub of 4, s is -4. A roughness leader ends at 92 and its stub
    // runs back to 100; a weld leader ends at 100 and its stub runs to 104; any other ends at 96
    // with the stub back to 100. The weld reader has already moved the base by the stub, hence the
    // opposite sign.
    if (dim2->dim_type == kRoughness) ex = base[0] + 2 * s;
    else if (dim2->dim_type == kWeld) sx = base[0] - s;
    else ex = base[0] + s;
  }

  // A datum target's leader ends on its circle, on the arrow's side.
  if (kind == kPlainNoStub && dim2->dim_type == kDatumTarget) {
    const Gco_dim_graphics* circle = nullptr;
    for (int k = 0; k < dim2->ngraphics; ++k) {
      const Gco_dim_graphics* g = dim2->graphics[k];
      if (!g || g->sub_type != 1) continue;
      const Gco_arc2d& arc = g->dim_graphics.dim_arc;
      // Only closed circles count. An all-around circle added below sweeps 6.28, about 0.003 short
      // of a full turn, and so is not taken for the target's ring.
      if (std::fabs(std::fabs(arc.end_angle - arc.start_angle) - 2 * kPi) > 0.0001) continue;
      // The largest circle wins, so smaller circles inside the target are ignored.
      if (!circle || arc.radius > circle->dim_graphics.dim_arc.radius) circle = g;
    }
    if (circle) {
      const Gco_arc2d& arc = circle->dim_graphics.dim_arc;
      const double cx = arc.origin.x, cy = arc.origin.y, r = arc.radius;
      // The angle is worked out in the first quadrant and mirrored back by the side the arrow is
      // on. For centre (10, 10), radius 5 and arrow (4, 18), dx is 6 and dy 8, so the offsets are
      // 3 and 4 and the leader ends at (7, 14).
      const double dx = std::fabs(ax - cx), dy = std::fabs(ay - cy);
      const double t = std::atan2(dy, dx);
      const double x_adj = r * std::cos(t), y_adj = r * std::sin(t);
      log_debug("INFO : leader angle = %f, len = %f, xAdj = %f, yAdj = %f\n", t, dx / std::cos(t), x_adj, y_adj);
      ex = ax >= cx ? cx + x_adj : cx - x_adj;
      ey = ay >= cy ? cy + y_adj : cy - y_adj;
    }
  }

  // The jogs in the dim2's frame.
  std::vector<double> jx(static_cast<std::size_t>(njogs)), jy(static_cast<std::size_t>(njogs));
  for (int j = 0; j < njogs; ++j) {
    double l[3];
    times_transposed(f.o, jogs + 3 * j, l);
    jx[static_cast<std::size_t>(j)] = l[0];
    jy[static_cast<std::size_t>(j)] = l[1];
  }

  bool made_3d = false;
  // The 3D form needs a block and an id to store its pcurves in, besides the setting; otherwise
  // the leader stays 2D.
  if (off_plane && run_settings.nx_reader.pmi_pcurves == 1 && block && id) {
    // Without a tag from the caller, the pcurves take the tag of the slot that was current on
    // entry.
    const int tag = pmi_tag != NULL_TAG ? static_cast<int>(pmi_tag) : slot_he_id(block, entry);
    // W is the far end of the first segment, the first jog or E, put at the height of the dim2's
    // plane.
    const double wl[3] = {njogs > 0 ? jx[0] : ex, njogs > 0 ? jy[0] : ey, f.origin[2]};
    // H lies one unit from W along the frame's x axis, so the plane of the 3D leader contains that
    // axis as well as the arrow.
    const double hl[3] = {wl[0] + 1, wl[1], wl[2]};
    double w[3], h[3];
    times(f.o, wl, w);
    times(f.o, hl, h);
    made_3d = add_3d_leader(dim2, arrow, w, h, symbol_type, symbol_sub_type, arrow_size, colour, tag, block, id);
  }
  if (!made_3d) {
    const double x1 = njogs > 0 ? jx[0] : ex, y1 = njogs > 0 ? jy[0] : ey;
    // The line just appended is the last item, hence ngraphics - 1. The symbol is tried only when
    // the line exists, since it reads the line's end points.
    if (leader_line(dim2, ax, ay, x1, y1, colour) && symbol_type != 0)
      add_leader_symbol(dim2, dim2->ngraphics - 1, symbol_type, symbol_sub_type, arrow_size);
  }
  for (int j = 0; j < njogs; ++j) {
    const std::size_t k = static_cast<std::size_t>(j);
    // Each jog is joined to the next and the last one to E: two jogs give arrow to jog 0, jog 0 to
    // jog 1 and jog 1 to E.
    const double x1 = j + 1 < njogs ? jx[k + 1] : ex, y1 = j + 1 < njogs ? jy[k + 1] : ey;
    leader_line(dim2, jx[k], jy[k], x1, y1, colour);
  }
  // ey still equals base[1] here, as only the kind without a stub moves it, so the stub is
  // horizontal in the frame.
  if (stub) leader_line(dim2, ex, ey, sx, base[1], colour);
  if (kind == kAllAround) {
    Gco_dim_graphics* g = leader_item(dim2, 2, 1, colour);
    // Centred on the leader's end with a third of the text height as radius: a height of 3 gives
    // radius 1.
    if (g) g->dim_graphics.dim_arc = {{ex, ey}, dim2->text[0]->stxt[0]->params.height / 3.0, 0.0, 6.28};
  }
  // The slot current on entry holds the dim2 (unless it holds another
  // record).
  if (block && block->gco_data && entry >= 0 && entry < block->n_alloc) {
    HEntity_definition& slot = block->gco_data[entry];
    if (!slot.entity) slot.entity = dim2;
  }
  return 0;
}

// Finds the dim2 in slot *id, picks a base point on the edge of its box and lets
// add_pmi_leader_graphics draw. The result is 0 in each case, including failures, so callers
// cannot tell from it whether a leader was added.
int get_pmi_leader_data(LeaderData* leader, GCO_block_struct* block, int* id) {
  log_debug("INFO : in get_pmi_leader_data()\n");
  if (!leader || !id) return 0;
  DIMENSION2* dim2 = slot_dim2(block, *id);
  if (!dim2) return 0;
  try {
    const int he_id = slot_he_id(block, *id);
    const tag_t tag = he_id > 0 ? static_cast<tag_t>(he_id) : NULL_TAG;
    const double arrow_size = tag != NULL_TAG ? object_sizes(tag).arrow : -1.0;
    const Frame f = frame_of(dim2);
    double box[8] = {};
    // Without box values the base stays at the text's origin, and neither the side check nor the
    // flag and datum rules apply.
    const bool extents = block->gco_data[*id].attributes && get_pmi_plane_values(block->gco_data[*id].attributes, box) == 1;
    double base[3] = {f.origin[0], f.origin[1], f.origin[2]};
    double cx = 0;
    if (extents) {
      cx = (box[0] + box[2]) / 2;
      // A roughness symbol keeps its text origin as base on either side; the others start at the
      // middle of the left edge.
      if (dim2->dim_type != kRoughness) {
        base[0] = box[0];
        base[1] = (box[7] + box[1]) / 2;
      }
    }
    const Leader_values v = read_leader_values(leader);
    double a[3];
    times_transposed(f.o, v.arrow, a);
    int side = v.stub_side;
    // With check_stub set, the arrow's position overrides the side NX gives. For a box from x 0 to
    // 20 the middle is 10, so an arrow at x 15 with a left stub is switched to the right and the
    // base moves to x 20.
    if (extents && run_settings.nx_reader.check_stub == 1) {
      if (a[0] > cx) {
        if (v.stub_side == 0)
          log_debug("INFO : StubSide is LEFT but arrow pt to the right of origin - switch to RIGHT\n");
        side = 1;
      } else {
        if (v.stub_side == 1)
          log_debug("INFO : StubSide is RIGHT but arrow pt to the left of origin - switch to LEFT\n");
        side = 0;
      }
    }
    if (side == 1 && extents) {
      if (dim2->dim_type != kRoughness) {
        base[0] = box[2];
        base[1] = (box[5] + box[3]) / 2;
      }
      base[2] = f.origin[2];
    }
    log_debug("INFO : Stub size = %f ", v.stub_size);
    log_stub_side(side);
    const Kind k = kind_of(v.terminator, 1, dim2->dim_type);
    log_debug("INFO : Leader Type = %d (%s)\n", v.terminator, k.word);
    // Runs after the side is settled, because it replaces one coordinate of the base chosen there.
    if (extents && k.kind == kFlag) apply_flag_rule(box, a[0], a[1], base);
    // Left and right are tested before below and above, so an arrow beyond a corner goes to a side
    // edge. For a box of 20 by 6 at the origin, an arrow at (10, -5) gives the base (10, 0), the
    // middle of the bottom edge.
    if (extents && k.kind == kDatum) {
      const double ax = a[0], ay = a[1];
      if (box[0] > ax) {
        base[0] = box[0];
        base[1] = (box[5] + box[1]) / 2;
      } else if (ax > box[2]) {
        base[0] = box[2];
        base[1] = (box[3] + box[7]) / 2;
      } else if (box[1] > ay) {
        base[0] = (box[0] + box[2]) / 2;
        base[1] = box[1];
      } else if (ay > box[5]) {
        base[0] = (box[6] + box[4]) / 2;
        base[1] = box[5];
      } else {
        log_debug("INFO : Leader datum type but unable to determine orientation\n");
      }
    }
    const Arrowhead head = arrowhead_of(v.arrowhead, false);
    log_debug("INFO : Arrow Type = %d (%s)\n", v.arrowhead, head.word);
    const std::vector<double> jogs = read_jogs(leader);
    // The arrow and the jogs go in as model points, the base in the frame, as the builder expects.
    add_pmi_leader_graphics(dim2, v.arrow, base, static_cast<int>(jogs.size() / 3), jogs.data(), k.kind, v.stub_size,
                            side, head.type, head.sub_type, arrow_size, block, id, tag);
  } catch (const NXOpen::NXException& e) {
    report_exception("get_pmi_leader_data", leader, e);
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for PMI leader \n");
  }
  return 0;
}

// Unlike the other two readers it is given the dim2, the tag and a model-space origin, and does
// not look into the block for them. It also keeps the stub side as NX states it.
int get_pmi_leader_data2(LeaderData* leader, DIMENSION2* dim2, tag_t tag, const double origin[3],
                         GCO_block_struct* block, int* id) {
  log_debug("INFO : in get_pmi_leader_data2()\n");
  if (!leader || !dim2 || !origin) return 0;
  try {
    const Frame f = frame_of(dim2);
    double local[3];
    // The origin is turned into the frame first, because the box and the base are in frame
    // coordinates.
    times_transposed(f.o, origin, local);
    double base[3] = {local[0], local[1], local[2]};
    double box[8] = {};
    if (get_ann_text_box(tag, dim2, box) == 0) {
      if (dim2->dim_type == kRoughness) {
        base[0] = f.origin[0];
        base[1] = f.origin[1];
        base[2] = f.origin[2];
      } else if (dim2->dim_type != kWeld) {
        base[0] = box[0];
        base[1] = (box[7] + box[1]) / 2;
        base[2] = f.origin[2];
      }
    }
    const Leader_values v = read_leader_values(leader);
    if (v.attached && v.attached->Tag() != NULL_TAG) {
      int type = 0, subtype = 0;
      if (UF_OBJ_ask_type_and_subtype(v.attached->Tag(), &type, &subtype) == 0)
        log_debug("INFO : Leader is attached to object tag %d (type %d, stype %d)\n",
                  static_cast<int>(v.attached->Tag()), type, subtype);
    }
    // Moves the base outwards by the stub. For a weld, base x 104 and a left stub of 4 give 100,
    // and the builder then draws the stub from 100 back to 104.
    if (v.stub_size > 0.0001) {
      if (v.stub_side == 0) base[0] -= v.stub_size;
      if (v.stub_side == 1) base[0] += v.stub_size;
    }
    log_debug("INFO : Stub size = %f ", v.stub_size);
    log_stub_side(v.stub_side);
    const Kind k = kind_of(v.terminator, 2, dim2->dim_type);
    log_debug("INFO : Leader Type = %d (%s)\n", v.terminator, k.word);
    // The true asks for the weld form of the cross, type 7.
    const Arrowhead head = arrowhead_of(v.arrowhead, true);
    log_debug("INFO : Arrow Type = %d (%s)\n", v.arrowhead, head.word);
    const double arrow_size = object_sizes(tag).arrow;
    const std::vector<double> jogs = read_jogs(leader);
    add_pmi_leader_graphics(dim2, v.arrow, base, static_cast<int>(jogs.size() / 3), jogs.data(), k.kind, v.stub_size,
                            v.stub_side, head.type, head.sub_type, arrow_size, block, id, tag);
  } catch (const NXOpen::NXException& e) {
    report_exception("get_pmi_leader_data2", leader, e);
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for PMI Leader2 \n");
  }
  return 0;
}

// Differs from get_pmi_leader_data in three ways: the box may come from the target's own circle,
// the stub is lengthened by the id symbol's size, and a missing arrowhead can be drawn as a cross.
int get_pmi_datum_target_leader_data(LeaderData* leader, GCO_block_struct* block, int* id, bool draw_x,
                                     double id_symbol_size) {
  log_debug("INFO : in get_pmi_datum_target_leader_data()\n");
  if (!leader || !id) return 0;
  DIMENSION2* dim2 = slot_dim2(block, *id);
  if (!dim2) return 0;
  try {
    const int he_id = slot_he_id(block, *id);
    const tag_t tag = he_id > 0 ? static_cast<tag_t>(he_id) : NULL_TAG;
    const Sizes sizes = tag != NULL_TAG ? object_sizes(tag) : Sizes{};
    const Frame f = frame_of(dim2);
    double box[8] = {};
    bool have_box = false;
    if ((dim2->dim_type == kDatumTarget || dim2->dim_type == kBalloon) && has_first_stxt(dim2)) {
      const double height = dim2->text[0]->stxt[0]->params.height;
      // Searched from the last item back, so the circle added latest wins. The radius must exceed
      // the text height, which leaves out small circles.
      for (int k = dim2->ngraphics - 1; k >= 0 && !have_box; --k) {
        const Gco_dim_graphics* g = dim2->graphics[k];
        if (!g || g->type != 12 || g->sub_type != 1 || !(g->dim_graphics.dim_arc.radius > height)) continue;
        const double cx = g->dim_graphics.dim_arc.origin.x, cy = g->dim_graphics.dim_arc.origin.y;
        const double r = g->dim_graphics.dim_arc.radius;
        // The square around the circle in the corner layout used for the box. Centre (10, 10) and
        // radius 5 give 5 and 15 as left and right x, and the base starts at (5, 10), the middle
        // of the left edge.
        const double square[8] = {cx - r, cy - r, cx + r, cy - r, cx - r, cy + r, cx + r, cy + r};
        for (int i = 0; i < 8; ++i) box[i] = square[i];
        have_box = true;
      }
    }
    // The stored plane values are used only when no circle was found.
    if (!have_box)
      have_box = block->gco_data[*id].attributes && get_pmi_plane_values(block->gco_data[*id].attributes, box) == 1;
    double base[3] = {f.origin[0], f.origin[1], f.origin[2]};
    if (have_box && dim2->dim_type != kRoughness) {
      base[0] = box[0];
      base[1] = (box[7] + box[1]) / 2;
    }
    const Leader_values v = read_leader_values(leader);
    double a[3];
    times_transposed(f.o, v.arrow, a);
    double stub_size = v.stub_size;
    log_debug("INFO : Stub size = %f ", stub_size);
    int side = v.stub_side;
    // The side is set from the arrow here whatever check_stub says. Without a box, NX's own side
    // stands.
    if (have_box) {
      if (a[0] > box[0]) {
        if (v.stub_side == 0)
          log_debug("INFO : StubSide is LEFT but arrow pt to the right of origin - switch to RIGHT\n");
        side = 1;
        if (dim2->dim_type != kRoughness) {
          base[0] = box[2];
          base[1] = (box[5] + box[3]) / 2;
          base[2] = f.origin[2];
        }
      } else {
        if (v.stub_side == 1)
          log_debug("INFO : StubSide is RIGHT but arrow pt to the left of origin - switch to LEFT\n");
        side = 0;
      }
    }
    log_stub_side(side);
    const Kind k = kind_of(v.terminator, 3, dim2->dim_type);
    log_debug("INFO : Leader Type = %d (%s)\n", v.terminator, k.word);
    if (have_box && k.kind == kFlag) apply_flag_rule(box, a[0], a[1], base);
    // A quarter of the id symbol's size is added: a stub of 3 and a size of 10 give 5.5. The kind
    // without a stub is left out, as the builder sets its stub to 0.
    if (k.kind != kPlainNoStub) {
      stub_size += id_symbol_size / 4;
      log_debug("INFO : Stub size (adj) = %f ", stub_size);
    }
    Arrowhead head = arrowhead_of(v.arrowhead, false);
    double arrow_size = sizes.arrow;
    // Value 8 is NoArrow, which would leave the leader bare. With draw_x it becomes a cross of
    // type 2, sized by the drafting aid text and not by the arrow preference.
    if (v.arrowhead == 8 && draw_x) {
      head = {"X-Arrow", 2, 0};
      arrow_size = sizes.aid_text;
    }
    log_debug("INFO : Arrow Type = %d (%s)\n", v.arrowhead, head.word);
    const std::vector<double> jogs = read_jogs(leader);
    add_pmi_leader_graphics(dim2, v.arrow, base, static_cast<int>(jogs.size() / 3), jogs.data(), k.kind, stub_size,
                            side, head.type, head.sub_type, arrow_size, block, id, tag);
  } catch (const NXOpen::NXException& e) {
    report_exception("get_pmi_leader_data3", leader, e);
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for PMI Leader3 \n");
  }
  return 0;
}

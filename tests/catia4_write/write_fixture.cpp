/*
 * Builds GCO entities in a Test_block for the CATIA V4 writer tests and resets the reader, writer
 * and run state those tests share. Most makers reshape plain vectors into the flat arrays or
 * structures a create_ function expects, add the result to the block, and pass the new slot
 * through finish, which applies the Look and returns the slot number. Later makers take these
 * numbers, so members or a detail must be added before the group or ditto that refers to them.
 * Further helpers lay out a display standards record byte by byte, open an empty model and read
 * words back from the model being written.
 */
#include "tests/catia4_write/write_fixture.h"

#include <cmath>
#include <cstring>

#include "catia4/decode/masks.h"
#include "catia4/file/ebcdic.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "catia4/write/records/colours.h"
#include "catia4/write/session/model_session.h"
#include "catia4/write/records/start_model.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/model/attributes.h"
#include "gco/records/comp_crv_cst.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "gco/records/text_hatch.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

// The base fixture comes up first, then the resets run. They repeat what TearDown does, so a test
// starts from the same state even if earlier code in the process left a model read, a start part
// or masks behind.
void Catia4_write_test::SetUp() {
  Gcv_test::SetUp();
  finish_model_read(nullptr);
  set_model_form_mvs(0);
  close_start_part();
  reset_writer_state();
  reset_catia4_masks();
  // The outcome boxes of the writes stay off the screen.
  progress_switches.screen_print = 0;
}

// The base fixture goes down last, so the resets still run under the environment it set up.
void Catia4_write_test::TearDown() {
  close_start_part();
  reset_writer_state();
  finish_model_read(nullptr);
  set_model_form_mvs(0);
  reset_catia4_masks();
  Gcv_test::TearDown();
}

namespace c4w {

namespace {

// Last step of nearly every maker. It writes layer and visibility in all cases, but adds a TAG
// only for a non-empty string and a COLOUR only for a system of 0 or more, so the default Look
// adds no attribute. Returning the id lets makers end in a single return statement.
int finish(Test_block& b, int id, const Look& look) {
  HEntity_definition& s = b[id];
  s.header->layer_number = look.layer;
  s.header->visible = look.hidden ? 'n' : 'y';
  if (!look.tag.empty()) add_tag_attribute(b.slots(), id, look.tag.c_str());
  if (look.colour_system >= 0) add_colour_attribute(b.slots(), id, look.colour_system, look.colour_value);
  return id;
}

// Right-handed product: the x axis (1,0,0) with the y axis (0,1,0) gives (0,0,1). Swapping the
// arguments flips the normal of planes and conics.
Vec3 cross(const Vec3& a, const Vec3& c) {
  return {a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2], a[0] * c[1] - a[1] * c[0]};
}

// Widens each character to an int, the element type of the gco_chars arrays.
std::vector<int> codes(const std::string& line) { return std::vector<int>(line.begin(), line.end()); }

}  // namespace

// Like the three makers after it, this changes one trait of a default Look. For a hidden entity on
// layer 5, set the second trait on the returned value.
Look on_layer(int layer) {
  Look l;
  l.layer = layer;
  return l;
}
Look hidden() {
  Look l;
  l.hidden = true;
  return l;
}
Look tagged(const std::string& tag) {
  Look l;
  l.tag = tag;
  return l;
}
Look coloured(int system, int value) {
  Look l;
  l.colour_system = system;
  l.colour_value = value;
  return l;
}

int add_point(Test_block& b, const Vec3& p, const Look& look) {
  return finish(b, b.add(GCO_POINT, create_point(POINT_MODE_VALUES, p[0], p[1], p[2])), look);
}

// The line is a STRING with a single line item; STRING_ITEM_END closes the item list.
int add_line(Test_block& b, const Vec3& a, const Vec3& e, const Look& look) {
  return finish(b, b.add(GCO_STRING, create_string(STRING_ITEM_LINE, a[0], a[1], a[2], e[0], e[1], e[2], STRING_ITEM_END)),
                look);
}

int add_string(Test_block& b, const std::vector<std::vector<Vec3>>& sections, const Look& look) {
  std::vector<std::vector<double>> xyz;
  for (const std::vector<Vec3>& section : sections) {
    // The reference is used only within this pass, so xyz may reallocate on the next one. The
    // section arrays are handed over by address below, once xyz has stopped growing.
    std::vector<double>& v = xyz.emplace_back();
    for (const Vec3& p : section) v.insert(v.end(), p.begin(), p.end());
  }
  STRING* s = nullptr;
  if (sections.size() == 1)
    s = create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(sections[0].size()), xyz[0].data(), STRING_ITEM_END);
  else if (sections.size() == 2)
    s = create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(sections[0].size()), xyz[0].data(),
                      STRING_ITEM_POINTS_ADDRESS, static_cast<int>(sections[1].size()), xyz[1].data(), STRING_ITEM_END);
  return finish(b, b.add(GCO_STRING, s), look);
}

// The arc takes major as its radius and ignores theta and minor; the parabola ignores minor. A
// form other than 'a', 'e' or 'h' gives a parabola.
int add_conic(Test_block& b, char form, const Vec3& centre, const Vec3& x, const Vec3& y, double theta,
              double major, double minor, double start, double end, const Look& look) {
  const Vec3 z = cross(x, y);
  // The axes are the columns here, so the matrix takes local coordinates to model ones. The dot
  // products below apply its transpose, which is the inverse only while x and y are perpendicular
  // unit vectors. With x = (0,1,0) and y = (-1,0,0), z is (0,0,1) and the centre (5,2,0) becomes
  // the local (2,-5,0).
  const double orient[9] = {x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2]};
  // The local centre: the model centre in the conic's axes.
  const double local[3] = {centre[0] * x[0] + centre[1] * x[1] + centre[2] * x[2],
                           centre[0] * y[0] + centre[1] * y[1] + centre[2] * y[2],
                           centre[0] * z[0] + centre[1] * z[1] + centre[2] * z[2]};
  CONIC* c = nullptr;
  switch (form) {
    case 'a': c = create_conic(CONIC_MODE_ARC, local, major, start, end, orient); break;
    case 'e': c = create_conic(CONIC_MODE_ELLIPSE, local, theta, major, minor, start, end, orient); break;
    case 'h': c = create_conic(CONIC_MODE_HYPERBOLA, local, theta, major, minor, start, end, orient); break;
    default: c = create_conic(CONIC_MODE_PARABOLA, local, theta, major, start, end, orient); break;
  }
  return finish(b, b.add(GCO_CONIC, c), look);
}

int add_plane(Test_block& b, const Vec3& o, const Vec3& u, const Vec3& v, const Look& look) {
  const Vec3 n = cross(u, v);
  // Chosen so that n·p + d = 0 for points p on the plane. With o = (0,0,5) and u, v along x and y,
  // n is (0,0,1) and d is -5. The normal is not scaled, so it has unit length only when u and v
  // are perpendicular unit vectors.
  const double d = -(n[0] * o[0] + n[1] * o[1] + n[2] * o[2]);
  return finish(b, b.add(GCO_PLANE, create_plane(PLANE_MODE_VALUES, n[0], n[1], n[2], d, o.data(), u.data(), v.data())),
                look);
}

// Poles are flattened to four doubles each, weight last. Only form 'n' reads the knots and the
// rational flag; the other forms drop them.
int add_pcurve(Test_block& b, char form, int degree, const std::vector<std::array<double, 4>>& poles,
               const std::vector<double>& knots, bool rational, double trim0, double trim1, const Look& look) {
  std::vector<double> flat;
  for (const auto& p : poles) flat.insert(flat.end(), p.begin(), p.end());
  const short d = static_cast<short>(degree), n = static_cast<short>(poles.size());
  PCURVE* c = nullptr;
  if (form == 'n') {
    const double origin[3] = {0, 0, 0};
    // For this form the trim goes in through the constructor, with a flag of 1 only when trim0 <
    // trim1. The default 0, 0 therefore means untrimmed.
    const double extents[2] = {trim0, trim1};
    c = create_pcurve(PCURVE_MODE_NURBS, d, n, flat.data(), knots.data(), origin,
                      static_cast<short>(trim0 < trim1 ? 1 : 0), extents, static_cast<short>(0),
                      static_cast<short>(rational ? 1 : 0), static_cast<short>(0), static_cast<short>(0),
                      static_cast<short>(0));
  } else {
    c = create_pcurve(form == 'z' ? PCURVE_MODE_BEZIER : PCURVE_MODE_BSPLINE, d, n, flat.data());
    // The Bezier and B-spline modes are given no trim arguments, so the flag and extents are set
    // on the finished curve, if there is one.
    if (c != nullptr && trim0 < trim1) {
      c->trim_flag = 1;
      c->extents[0] = trim0;
      c->extents[1] = trim1;
    }
  }
  return finish(b, b.add(GCO_PCURVE, c), look);
}

int add_psurface(Test_block& b, char form, int degree_u, int degree_v,
                 const std::vector<std::vector<std::array<double, 4>>>& rows, const std::vector<double>& uknots,
                 const std::vector<double>& vknots, const Look& look, bool rational) {
  std::vector<double> flat;
  for (const auto& row : rows)
    for (const auto& p : row) flat.insert(flat.end(), p.begin(), p.end());
  const short du = static_cast<short>(degree_u), dv = static_cast<short>(degree_v);
  // The pole count along u comes from the first row, so there must be at least one row and all
  // rows need the same length. Two rows of four poles give nc = 4, nr = 2 and 32 doubles in flat.
  const short nc = static_cast<short>(rows.front().size()), nr = static_cast<short>(rows.size());
  PSURFACE* s = nullptr;
  if (form == 'n') {
    const double origin[3] = {0, 0, 0};
    const short zero = 0;
    const short flag = rational ? 1 : 0;
    s = create_psurface(PSURFACE_MODE_NURBS, du, dv, nc, nr, flat.data(), 0.0, uknots.data(), vknots.data(), origin,
                        zero, zero, flag, zero, zero, zero, zero);
  } else {
    s = create_psurface(form == 'z' ? PSURFACE_MODE_BEZIER : PSURFACE_MODE_BSPLINE, du, dv, nc, nr, flat.data(), 0.0);
  }
  return finish(b, b.add(GCO_PSURFACE, s), look);
}

int add_axis(Test_block& b, const char* name, const Vec3& o, const Vec3& x, const Vec3& y, const Vec3& z,
             const Look& look) {
  // The axes are rows here, unlike the conic's matrix, where they are columns.
  const double m[9] = {x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
  return finish(b, b.add(GCO_ESPACE, create_espace(ESPACE_MODE_VALUES, name, o[0], o[1], o[2], 1.0, 1.0, 1.0, m)),
                look);
}

// Codes and values travel in two parallel lists. The values have no fixed stride: each point
// contributes its coordinates, then as many vectors as its code calls for, then possibly the curve
// value.
int add_cst(Test_block& b, const std::vector<Cst_point>& points, int inverse, const Look& look) {
  std::vector<CST_CODE_PAIR> codes;
  std::vector<double> values;
  for (const Cst_point& p : points) {
    codes.push_back(CST_CODE_PAIR{static_cast<int16_t>(p.lock), p.code});
    values.insert(values.end(), p.p.begin(), p.p.end());
    int vectors = 0, scalars = 0;
    // The code decides how much is read from the point, not the size of its vectors list, which
    // must hold at least that many. A code asking for two vectors and a scalar adds 3 + 6 + 1 = 10
    // values.
    cst_constraint_counts(p.code, &vectors, &scalars);
    for (int i = 0; i < vectors; ++i) values.insert(values.end(), p.vectors[static_cast<std::size_t>(i)].begin(),
                                                    p.vectors[static_cast<std::size_t>(i)].end());
    if (scalars > 0) values.push_back(p.curve);
  }
  CST* cst = create_cst(CST_MODE_VALUES, static_cast<int>(points.size()), inverse, codes.data(), values.data());
  return finish(b, b.add(GCO_CST, cst), look);
}

namespace {

// Shared by details and groups, which differ in mode, type and their own usage. Members must
// already be in the block, since their headers are changed here. The usage of the new slot is set
// after it has been added.
int add_grouping(Test_block& b, int mode, int type, char usage, const std::vector<int>& members, const Look& look) {
  for (int m : members) b[m].header->usage = 'g';
  const int id = finish(b, b.add(type, create_detail(mode, static_cast<int>(members.size()), members.data())), look);
  b[id].header->usage = usage;
  return id;
}

}  // namespace

int add_detail(Test_block& b, const std::vector<int>& members, const Look& look) {
  return add_grouping(b, 2700, GCO_DETAIL, 'g', members, look);
}

int add_group(Test_block& b, const std::vector<int>& members, const Look& look) {
  return add_grouping(b, 2701, GCO_GROUP, 'n', members, look);
}

int add_ditto(Test_block& b, int detail, double scale, const std::array<Vec3, 3>& axes, const Vec3& translation,
              const Look& look) {
  // Nine axis components by rows, then the translation: component 2 of the y axis image lands in
  // t[5], and the z translation in t[11].
  double t[12];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[3 * r + c] = axes[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  for (int c = 0; c < 3; ++c) t[9 + c] = translation[static_cast<std::size_t>(c)];
  return finish(b, b.add(GCO_DITTO, create_ditto(2710, detail, scale, t)), look);
}

// Builds the structure by hand from the inside out: characters into a sub-text, sub-texts into the
// text block, the block into the dimension, which is then added with he_id in its slot spec.
int add_dimension_text(Test_block& b, const std::vector<std::string>& lines, const Vec3& origin, double height,
                       double spacing, double angle, const std::array<Vec3, 3>& columns, int he_id,
                       const Look& look) {
  DIMENSION2* d = create_dimension2(-1);
  d->dim_type = 9;
  Gco_char_block2* text = create_dimension2_text(0);
  text->nlines = static_cast<int>(lines.size());
  text->nstxt = static_cast<int>(lines.size());
  text->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(lines.size(), sizeof(Gco_dim2_stxt*)));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Gco_dim2_stxt* s = create_dimension2_stxt(0);
    // Line numbers count from 1, while the stxt array counts from 0.
    s->nline = static_cast<int>(i) + 1;
    s->params.height = height;
    s->params.width = height;
    s->params.line_spacing = spacing;
    const std::vector<int> c = codes(lines[i]);
    s->string->nchars = static_cast<int>(c.size());
    // One extra zeroed int follows the characters, so an empty line still gets an array. The copy
    // is skipped for it because the data pointer of an empty vector may be null.
    s->string->gco_chars = static_cast<int*>(gco_calloc(c.size() + 1, sizeof(int)));
    if (!c.empty()) std::memcpy(s->string->gco_chars, c.data(), c.size() * sizeof(int));
    text->stxt[i] = s;
  }
  text->params.base_angle = angle;
  text->params.justification = 'l';
  // Transposes the input: columns[k] holds one whole direction, and orient keeps it as column k.
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) text->orient[r][k] = columns[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)];
  // The origin in the text's own axes.
  for (int k = 0; k < 3; ++k) {
    // Projects the origin on each direction. With base (0,1,0), up (-1,0,0) and normal (0,0,1),
    // the model origin (5,2,0) is stored as (2,-5,0).
    const Vec3& c = columns[static_cast<std::size_t>(k)];
    (&text->origin.x)[k] = origin[0] * c[0] + origin[1] * c[1] + origin[2] * c[2];
  }
  d->ntext = 1;
  d->text = static_cast<Gco_char_block2**>(gco_calloc(1, sizeof(Gco_char_block2*)));
  d->text[0] = text;
  Slot_spec spec;
  spec.he_id = he_id;
  return finish(b, b.add(GCO_DIMENSION2, d, spec), look);
}

int add_text(Test_block& b, const std::vector<std::string>& lines, const Vec3& origin, double height, double spacing,
             const Look& look) {
  // The origin goes in as model coordinates, with no projection as in add_dimension_text. The
  // lines are attached afterwards, one Gco_char_string each.
  Gco_char_block* t = create_text(TEXT_MODE_VALUES, 0, origin[0], origin[1], origin[2], 'l', 'b', 'y', 'n', height, 1.0,
                                  0.0, height, 0.0, spacing, 0.0, 0, "");
  t->nlines = static_cast<int>(lines.size());
  t->string = static_cast<Gco_char_string*>(gco_calloc(lines.size(), sizeof(Gco_char_string)));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<int> c = codes(lines[i]);
    t->string[i].nchars = static_cast<int>(c.size());
    t->string[i].gco_chars = static_cast<int*>(gco_calloc(c.size() + 1, sizeof(int)));
    if (!c.empty()) std::memcpy(t->string[i].gco_chars, c.data(), c.size() * sizeof(int));
  }
  return finish(b, b.add(GCO_TEXT, t), look);
}

// Does not go through finish, so only the usage is set here and layer and visibility stay as the
// block made them.
void add_design(Test_block& b, double units) {
  const int id = b.add(GCO_DESIGN, create_design(900, "TEST", 6, 0, 0, units));
  b[id].header->usage = 'n';
}

namespace {

void put_name(std::vector<unsigned char>& r, const std::string& name, bool mvs) {
  std::string t = name;
  // Names fill exactly 8 bytes: shorter ones are padded with blanks and longer ones cut. Padding
  // comes before the conversion, so the blanks become EBCDIC blanks too.
  t.resize(8, ' ');
  std::vector<unsigned char> b(t.begin(), t.end());
  if (mvs) ebcdic_ascii_convert(b.data(), 8, ASCII_TO_EBCDIC);
  r.insert(r.end(), b.begin(), b.end());
}
void put_word(std::vector<unsigned char>& r, uint32_t v) {
  r.resize(r.size() + 4);
  put_be32(r.data() + r.size() - 4, v);
}

}  // namespace

// Works in two passes. The first sorts the option values into byte, word and real tables while
// building the list of names that index them; the second joins header, tables and list into the
// sub-record. Lengths are counted in units of 8 bytes. One standard with one byte option gives a
// 28-byte list, a sub-record of 72 + 8 + 28 = 108 bytes padded to 112 (length 14), and a whole
// record of 16 + 16 + 112 = 144 bytes (length 18).
std::vector<unsigned char> standards_record(const std::vector<Standard>& standards, bool mvs) {
  std::vector<unsigned char> bytes;
  std::vector<uint32_t> words;
  std::vector<double> reals;
  std::vector<unsigned char> list;
  for (const Standard& s : standards) {
    put_name(list, s.name, mvs);
    put_word(list, static_cast<uint32_t>(s.subs.size()));
    for (const Sub_option& o : s.subs) {
      put_name(list, o.name, mvs);
      uint32_t index = 0;
      if (o.table == 'b') {
        bytes.push_back(static_cast<unsigned char>(o.value));
        // Taken after the push, so indices start at 1 and run separately for each table: options
        // of kinds 'b', 'w', 'b' get 1, 1 and 2.
        index = static_cast<uint32_t>(bytes.size());
      } else if (o.table == 'w') {
        words.push_back(static_cast<uint32_t>(o.value));
        index = static_cast<uint32_t>(words.size());
      } else {
        reals.push_back(o.value);
        index = static_cast<uint32_t>(reals.size());
      }
      put_word(list, index);
      put_word(list, 0);
    }
  }
  // The counts go in at fixed offsets of the 72-byte header before anything is appended; its first
  // 8 bytes stay zero until the final length is known.
  std::vector<unsigned char> sub(72, 0);
  put_be32(sub.data() + 36, static_cast<uint32_t>(standards.size()));
  put_be32(sub.data() + 40, static_cast<uint32_t>(words.size()));
  put_be32(sub.data() + 44, static_cast<uint32_t>(bytes.size()));
  put_be32(sub.data() + 60, static_cast<uint32_t>(reals.size()));
  sub.insert(sub.end(), bytes.begin(), bytes.end());
  // Rounds up to a multiple of 8 so the reals start on an 8-byte boundary: 72 + 3 bytes become 80.
  // An exact multiple is left alone.
  sub.resize((sub.size() + 7) / 8 * 8, 0);
  for (double v : reals) {
    unsigned char b[8];
    put_output_double(b, v, mvs ? 1 : 0);
    sub.insert(sub.end(), b, b + 8);
  }
  // The write order, bytes, reals, words, list, is the layout itself. An odd number of words
  // leaves the list starting 4 bytes off an 8-byte boundary, and the padding after it restores the
  // multiple of 8 that the length needs.
  for (uint32_t w : words) put_word(sub, w);
  sub.insert(sub.end(), list.begin(), list.end());
  sub.resize((sub.size() + 7) / 8 * 8, 0);
  std::vector<unsigned char> r(16, 0);
  put_be16(r.data() + 10, 2);
  std::vector<unsigned char> first(16, 0);
  put_be16(first.data(), 1);
  put_be16(first.data() + 2, 1);
  put_be32(first.data() + 4, 2);
  r.insert(r.end(), first.begin(), first.end());
  put_be16(sub.data(), 2);
  put_be16(sub.data() + 2, 10384);
  put_be32(sub.data() + 4, static_cast<uint32_t>(sub.size() / 8));
  r.insert(r.end(), sub.begin(), sub.end());
  // Written last because the length covers the header and both sub-records.
  put_be32(r.data() + 4, static_cast<uint32_t>(r.size() / 8));
  return r;
}


// Each position is split into a whole segment and a fraction: 2.25 gives 2 and 0.25. Since floor
// rounds down, the fraction stays in [0, 1) even for a negative position: -0.25 gives -1 and 0.75.
void add_display_row(Test_block& b, int id, int view, double start, double end, int font, int thickness) {
  GCO_VALUE cells[8];
  std::memset(cells, 0, sizeof cells);
  cells[0].i = view;
  cells[1].i = static_cast<int>(std::floor(start));
  cells[2].d = start - std::floor(start);
  cells[3].i = static_cast<int>(std::floor(end));
  cells[4].d = end - std::floor(end);
  cells[5].i = font;
  cells[6].i = thickness;
  cells[7].i = -1;
  ATTRIBUTE_ITEM item{};
  item.class_ = 'k';
  item.code = 2;
  std::strcpy(item.name, "ENT VIS ATTR");
  item.value_type = 'i';
  item.nvalues = 8;
  item.values = cells;
  // An entity made without tag or colour may have no attribute list yet, so one is created before
  // the row is added.
  if (b[id].attributes == nullptr) b[id].attributes = create_attributes(0);
  // A fatal gtest assertion needs a function returning void, which is why no status comes back. On
  // failure it leaves this helper only; the calling test carries on.
  ASSERT_NE(modify_attributes(&b[id].attributes, 'e', &item), nullptr);
}

bool open_empty_model(const std::string& path, const char* title, bool mvs) {
  // The reset must come before the form is set, or it could undo it. The form is then stored in
  // both the writer state and the run settings, so the two agree before the file is allocated.
  reset_writer_state();
  writer_state().mvs_output = mvs ? 1 : 0;
  run_settings.catia4_writer.mvs = mvs ? 1 : 0;
  // A non-zero result means failure; the function then returns before any block or model is set
  // up.
  if (allocate_model_file("MODEL   ", path.c_str()) != 0) return false;
  // This block serves only the extents computation and ends with the function; the opened model
  // starts without entities from it.
  Test_block b;
  add_design(b);
  double box[6];
  compute_model_extents(*b.block(), b.count(), box);
  reset_colour_table();
  return open_model(title) == 0;
}

uint32_t entry_word(uint32_t position, int at) {
  uint32_t w = 0;
  // Positions count from 1 in units of two words, and words count from 1 as well. Position 3 at
  // byte 4 reads word 2 * 3 - 1 + 1 = 6. The division drops the remainder, so bytes 4 to 7 name
  // the same word. The read's status is not checked; w starts at 0 for a read that stores nothing.
  read_model_word(STREAM_ENTRY, 2 * static_cast<int>(position) - 1 + at / 4, w);
  return w;
}

uint32_t entry_of(int data_position) {
  uint32_t w = 0;
  read_model_word(STREAM_DATA, 2 * data_position - 1, w);
  // The entry position sits in the low 24 bits of the element's first word, so the top byte is
  // masked off: 0x0200001A gives 26.
  return w & 0xFFFFFF;
}

}  // namespace c4w

/*
 * Turns the section table of a CATIA V4 pipe into GCO slots: centre-line curves, PRIMSOL pipe
 * primitives on them, and a DETAIL of the primitives with a DITTO that places it. Both readers
 * first split the data into section headers and geometry offsets, then read each centre line, with
 * bends rewritten as arcs on the way. read_pipe makes one primitive per section, while
 * read_pipe_group gathers sections by group, links curves whose ends meet and makes one primitive
 * per chain. The shared state is the block and its next free slot ngco, which the callers advance
 * only once a slot is filled.
 */
#include "catia4/decode/geometry/pipes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/element_decode.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/structure_slots.h"
#include "catia4/decode/user_attributes.h"
#include "catia4/file/input_kind.h"
#include "catia4/file/numbers.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/eval/curve_eval.h"
#include "geometry/eval/reverse.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Assembles a big-endian word from four bytes, so the result does not depend on the host's byte
// order or on alignment. The position counts bytes, not doublewords; the bytes 00 00 01 02 give
// 258.
int word_at(const double* data, int byte) {
  unsigned char b[4];
  std::memcpy(b, reinterpret_cast<const unsigned char*>(data) + byte, 4);
  return static_cast<int>((static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                          (static_cast<uint32_t>(b[2]) << 8) | b[3]);
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Normalises v in place. The tolerance is compared with the squared length, so 1e-10 refuses
// vectors shorter than 1e-5. The negated comparison also refuses a NaN, and a refused vector is
// left as it was.
bool unit(double v[3], double tolerance) {
  const double l2 = dot(v, v);
  if (!(l2 >= tolerance)) return false;
  const double l = std::sqrt(l2);
  for (int i = 0; i < 3; ++i) v[i] /= l;
  return true;
}

// a x b normalised; false when shorter than the tolerance.
bool cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
  // The length is tested here, so unit gets no tolerance of its own. For unit inputs this length
  // is the sine of their angle, which means nearly parallel vectors are refused.
  return std::sqrt(dot(out, out)) >= 1e-6 && unit(out, 0);
}

// Makes sure that slots ngco to ngco + more - 1 exist: with 8 allocated, ngco 7 and more 2 it asks
// for one. Growing may move the slot array, so take references to slots only after this call.
bool room(GCO_block_struct& block, int ngco, int more) {
  while (ngco + more > block.n_alloc)
    if (increase_gco_block(&block, ngco + more - block.n_alloc) != 0) {
      log_error("Error in memory allocation for pipe read - insufficient memory\n");
      return false;
    }
  return true;
}

// The reader type of a section, its geometry rewritten for a bend: the
// type, or 0 when the section cannot be read (its message written).
int section_reader_type(const Pipe_section& s, std::vector<double>& geometry, int k, int count) {
  switch (s.type) {
    case 1: return 2;
    case 2: return 103;
    case 3: return 3;
    case 4:
      // pipe_bend_to_arc reads 12 values and writes 15 over them, so the record is widened first.
      // The test on s.length rather than on the widened size keeps the zero padding from being
      // read as input.
      if (geometry.size() < 15) geometry.resize(15, 0.0);
      if (static_cast<int>(geometry.size()) >= 15 && s.length >= 12 && pipe_bend_to_arc(geometry.data()) == 0)
        return 20;
      log_error("Error: processing segment %d of pipe with %d sections\n", k, count);
      return 0;
    default:
      log_error("Error: processing segment %d of pipe with %d sections - type unrecognised\n", k, count);
      return 0;
  }
}

// The centre line of a section into slot ngco (not advanced): 0, 1 the
// section is skipped (counted as failed), -1 the curve could not be read.
int read_centre_line(const double* data, const Pipe_section& s, int element, int layer, int k, int count,
                     GCO_block_struct& block, int ngco) {
  // The caller must have checked that offset and length lie within the data. Working on a copy
  // lets a bend be rewritten while the pipe's own data stays unchanged.
  std::vector<double> geometry(data + s.offset, data + s.offset + s.length);
  const int type = section_reader_type(s, geometry, k, count);
  if (type == 0) {
    // The section is given up but not the pipe: the flag records the error, and the caller counts
    // the failure and reuses the same slot for the next section.
    set_read_error_flag();
    return 1;
  }
  HEntity_definition& slot = block.gco_data[ngco];
  if (dr_cat_ent(0, element, geometry.data(), static_cast<int>(geometry.size()), type, 0, layer, 'g', &slot) != 0)
    return -1;
  slot.he_id = 1;
  slot.tg_id = 0;
  return 0;
}

// A PRIMSOL pipe primitive on the curves into slot ngco (not advanced);
// false when it cannot be made.
bool make_pipe_primitive(GCO_block_struct& block, int ngco, const std::vector<int>& curves, double radius,
                         int layer, int element) {
  // The radius goes into the pipe both as a number and as text, here with up to 15 significant
  // digits, so 12.7 is written as 12.7.
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", radius);
  FEATURE_INFO* info = create_feature_info(0);
  PPIPE* pipe = create_ppipe(2600, info, static_cast<int>(curves.size()), curves.data(), radius, text, 0.0, "0.0",
                             0.001);
  free_feature_info(&info);
  PRIMSOL* psol = create_psol(2600, 7);
  ENTITY_HEADER* header = create_entity_header(600, GCO_PRIMSOL, layer, 'm', 'y', 'y', 'n');
  if (pipe == nullptr || psol == nullptr || header == nullptr) {
    // The slot has not been written yet, so a failure only has to release whichever of the three
    // objects were made.
    free_ppipe(&pipe);
    free_psol(&psol);
    free_entity_header(&header);
    log_error("Error in memory allocation for pipe read - insufficient memory\n");
    return false;
  }
  // From here the PRIMSOL holds the pipe, and the slot holds the PRIMSOL and its header, so
  // nothing is freed on success.
  psol->primitive = pipe;
  HEntity_definition& slot = block.gco_data[ngco];
  slot.header = header;
  slot.entity = psol;
  // The primitive carries the CATIA element id, unlike its centre line, whose he_id is 1.
  slot.he_id = element;
  slot.tg_id = 0;
  return true;
}

void add_colour(int model, int colour, HEntity_definition* slots, int slot) {
  // get_cat_colour works on this copy, and what it leaves there is the value stored as the
  // attribute.
  int packed = colour;
  get_cat_colour(model, packed);
  add_colour_attribute(slots, slot, 100, packed);
}

void log_segment(int model, int segment, int layer, int number, int slot) {
  char label[48];
  std::snprintf(label, sizeof label, "pipe segment %d", number);
  log_processed_entity(model, segment, layer, label, slot);
}

// The pipeline DETAIL of the primitives and its DITTO after it, from slot
// ngco on (advanced by the slots made).
void make_pipeline(GCO_block_struct& block, int& ngco, const std::vector<int>& primitives, int element, int layer,
                   const std::string& name, bool named, const std::string& ditto_tag, const char* info_line) {
  // The readers count slots in ngco, but append_structure_slot gets only the block, so the count
  // is handed over in num_ents and taken back at the end. An early return leaves ngco as it was.
  block.num_ents = ngco;
  DETAIL* detail = create_detail(2700, static_cast<int>(primitives.size()), primitives.data());
  if (detail == nullptr) {
    log_error("Error in memory allocation for pipe read - insufficient memory\n");
    return;
  }
  const int d = append_structure_slot(block, GCO_DETAIL, detail, 'g', "pipe");
  if (d < 0) return;
  block.gco_data[d].header->layer_number = layer;
  block.gco_data[d].he_id = element;
  // The primitives are now content of the detail and take the usage that the detail itself was
  // given.
  for (int p : primitives) block.gco_data[p].header->usage = 'g';
  if (named) add_tag_attribute(block.gco_data, d, name.c_str());
  if (run_settings.debug_level != 0) log_debug("DEBUG: Created pipeline detail %d\n", d);
  log_info(info_line, d, name.c_str());
  // Three unit axes and a zero translation: with the scale of 1.0 the ditto shows the detail
  // exactly where its primitives were built.
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  DITTO* ditto = create_ditto(2710, d, 1.0, identity);
  // A ditto that cannot be made is not reported to the caller; the detail remains and is still
  // counted in ngco.
  const int t = ditto ? append_structure_slot(block, GCO_DITTO, ditto, 'n', "pipe") : -1;
  if (t >= 0) {
    block.gco_data[t].header->layer_number = layer;
    block.gco_data[t].he_id = element;
    if (named || !ditto_tag.empty()) add_tag_attribute(block.gco_data, t, ditto_tag.c_str());
  }
  ngco = block.num_ents;
}

}  // namespace

bool read_pipe_sections(const double* data, int n, std::vector<Pipe_section>& sections) {
  sections.clear();
  if (data == nullptr || n < 1) return false;
  const int count = word_at(data, 0);
  // Every header takes four doublewords after the first.
  if (count < 1 || count > (n - 1) / 4) return false;
  // Geometry follows the count doubleword and the headers. With 2 sections the headers start at
  // bytes 8 and 40, and the first geometry at doubleword 9.
  int offset = 1 + 4 * count;
  for (int k = 0; k < count; ++k) {
    const int at = 8 + 32 * k;
    Pipe_section s{};
    s.type = word_at(data, at);
    s.colour = word_at(data, at + 4);
    s.length = word_at(data, at + 8);
    s.segment = word_at(data, at + 12);
    s.group = word_at(data, at + 16);
    s.layer = word_at(data, at + 20);
    s.diameter = file_real_to_native(reinterpret_cast<const unsigned char*>(data) + at + 24);
    // With n = 20 and 2 sections, a first length of 30 at offset 9 makes the next offset 21. It
    // stays at n + 1 for the rest of the table, so the test offset > n - length made by the
    // readers refuses those sections too.
    s.offset = offset;
    // Lengths beyond the data leave the offsets of later sections past the
    // end; the readers test each block before using it.
    offset = s.length >= 0 && offset <= n - s.length ? offset + s.length : n + 1;
    sections.push_back(s);
  }
  return true;
}

// Rewrites a bend (start point, vector, end point, vector, 3 values each) in place as an arc of 15
// values. The centre is the point that lies both on the line through the start at right angles to
// the tangent t and on the perpendicular bisector of the chord. Returns -1 with the record
// unchanged when the vectors do not define such an arc.
int pipe_bend_to_arc(double* record) {
  double p0[3], t[3], p2[3], v[3], d[3];
  for (int i = 0; i < 3; ++i) {
    p0[i] = file_real_to_native(record + i);
    // The stored vector is negated to give the tangent t used below; the sign decides on which way
    // round the arc is measured.
    t[i] = -file_real_to_native(record + 3 + i);
    p2[i] = file_real_to_native(record + 6 + i);
    v[i] = file_real_to_native(record + 9 + i);
    d[i] = p2[i] - p0[i];
  }
  if (!unit(t, 1e-10) || !unit(v, 1e-10) || !unit(d, 1e-10)) return -1;
  // The second vector serves only for these checks and does not enter the arc. Equal directions
  // mean that the path does not turn, so there is no bend to compute.
  if (std::fabs(1 - dot(t, v)) < 1e-6) return -1;
  double s[3], nv[3], m[3];
  // s is the normal of the bend's plane, nv lies in that plane at right angles to t, and m at
  // right angles to the chord. A chord parallel to t fails at the first product.
  if (!cross(t, d, s) || !cross(t, s, nv) || !cross(s, d, m)) return -1;
  const double g = dot(t, m);
  // g is the divisor in the formula for b, so it must not be close to zero.
  if (std::fabs(g) < 1e-6) return -1;
  double h[3];
  for (int i = 0; i < 3; ++i) h[i] = (p2[i] - p0[i]) / 2;
  const double vh = dot(nv, h);
  double a = dot(t, h);
  // Measured from the start, the centre is b * nv and also h + k * m. The product with t gives k =
  // -a / g, and the product with nv then gives b. For start (0,0,0), t (1,0,0) and end (1,1,0), nv
  // is (0,-1,0), b is -1 and the centre is (0,1,0).
  const double b = vh - dot(m, nv) * a / g;
  double c[3];
  for (int i = 0; i < 3; ++i) c[i] = p0[i] + b * nv[i];
  // A chord at right angles to t is a half circle; clearing the rounding noise makes its angle
  // exactly 180.
  if (std::fabs(a) < 1e-10) a = 0;
  // The end point seen from the centre has the components 2a along t and 2vh - b along nv, and the
  // start lies at angle 0 on nv. In the example above this is atan2(1, 0), or 90 degrees. The
  // factor 45 / atan(1) converts radians to degrees.
  double angle = (45 / std::atan(1.0)) * std::atan2(2 * a, 2 * vh - b);
  if (angle < 0) angle += 360;
  double out[15];
  // The first nine values are interleaved by coordinate: x of centre, nv and t, then y, then z.
  // The centre follows again, then radius, start angle 0 and end angle.
  for (int i = 0; i < 3; ++i) {
    out[3 * i] = c[i];
    out[3 * i + 1] = nv[i];
    out[3 * i + 2] = t[i];
    out[9 + i] = c[i];
  }
  out[12] = std::fabs(b);
  out[13] = 0;
  out[14] = angle;
  // The result goes back in the file's number form, because the curve reader gets the record as if
  // it came straight from the model.
  for (int i = 0; i < 15; ++i) {
    unsigned char bytes[8];
    native_to_file_real(out[i], bytes);
    std::memcpy(record + i, bytes, 8);
  }
  return 0;
}

namespace {

// The sections of a pipe's data, status 0; false, with the error logged and
// status -1, when the data does not hold them.
bool sections_or_error(const double* data, int n, int element, std::vector<Pipe_section>& sections,
                       int& status) {
  status = 0;
  if (read_pipe_sections(data, n, sections)) return true;
  log_error("Error: pipe data of catia id %d does not hold its sections\n", element);
  status = -1;
  return false;
}

}  // namespace

int read_pipe(int model, const double* data, int n, int element, int layer, int colour, GCO_block_struct& block,
              int& ngco, int& status) {
  std::vector<Pipe_section> sections;
  if (!sections_or_error(data, n, element, sections, status)) return -1;
  const int count = static_cast<int>(sections.size());
  const Catia4_reader_settings& r = run_settings.catia4_reader;
  bool read = false;
  const std::string ident = trimmed_element_text(model, element, &read);
  if (read) log_read("pipe line catia id %d ident %s\n", element, ident.c_str());
  // Names of fewer than two characters count as no name, and the primitives then get no tag.
  const bool named = ident.size() >= 2;
  int failures = 0;
  std::vector<int> primitives;
  for (int k = 1; k <= count; ++k) {
    const Pipe_section& s = sections[static_cast<size_t>(k - 1)];
    int section_colour = s.colour;
    if (colour > 0) {
      log_info("Colour %d %d\n", s.colour, colour);
      section_colour = colour;
    }
    // The setting puts everything on the pipe's own layer; otherwise each section keeps the layer
    // from its header.
    const int section_layer = r.pipeline_layer ? layer : s.layer;
    if (s.length < 0 || s.offset > n - s.length) {
      status = -1;
      return -1;
    }
    // One slot for the centre line and one for the primitive. After a skipped section neither has
    // been used.
    if (!room(block, ngco, 2)) {
      status = -1;
      return -1;
    }
    const int rc = read_centre_line(data, s, element, section_layer, k, count, block, ngco);
    if (rc == 1) {
      ++failures;
      continue;
    }
    if (rc != 0) {
      status = -1;
      return -1;
    }
    // The curve's slot is now taken, and the primitive that refers to it by this number goes into
    // the next one.
    const int curve = ngco++;
    if (!make_pipe_primitive(block, ngco, {curve}, s.diameter / 2, section_layer, element)) {
      status = -1;
      return -1;
    }
    const int prim = ngco;
    // The element's attributes go on the primitive only when it stands for the whole pipe.
    if (count == 1) add_model_attribute_values(element, block.gco_data, prim);
    add_colour(model, section_colour, block.gco_data, prim);
    if (named) {
      std::string name = ident;
      if (s.segment != element) {
        bool seg_read = false;
        const std::string seg = trimmed_element_text(model, s.segment, &seg_read);
        // For pipe P1 and segment S3 the tag is S3 when pipelines are made, since the detail
        // carries P1, and otherwise P1 S3. The PIPELINE text attribute below keeps the pipe's name
        // in both cases.
        if (!seg.empty()) name = r.pipelines > 0 ? seg : ident + " " + seg;
      }
      if (s.group != 0) {
        bool group_read = false;
        const std::string group = trimmed_element_text(model, s.group, &group_read);
        if (group_read)
          log_read("pipe segment %d %s associated to pipe group %d %s\n", s.segment, name.c_str(), s.group,
                   group.c_str());
      }
      add_tag_attribute(block.gco_data, prim, name.c_str());
      if (s.segment != element) add_gco_text_attribute(block.gco_data, prim, 21104, "PIPELINE", ident.c_str());
    }
    log_segment(model, s.segment, section_layer, k, prim);
    primitives.push_back(prim);
    ++ngco;
  }
  // A pipe with a single section gets no detail. With several, the detail is made from the
  // primitives that could be read, even if some sections failed.
  if (r.pipelines > 0 && count > 1 && !primitives.empty() && room(block, ngco, 2)) {
    make_pipeline(block, ngco, primitives, element, layer, ident, named, named ? ident : std::string(),
                  "Add pipeline detail id %d %s\n");
    log_info("   containing %d entities\n", static_cast<int>(primitives.size()));
    log_info("\n");
  }
  // Failed sections are reported only now, so the slots made from the others stay in the block
  // although the result is -1.
  if (failures > 0) {
    status = -1;
    return -1;
  }
  return 0;
}

namespace {

struct Link_entry {
  int curve;  // slot of the centre line
  // A number here is an index into the table plus 1, not a slot. Links are entered on both sides:
  // if segment 1 names segment 2, segment 2 names segment 1.
  int start = 0, end = 0;  // 1-based segment touching this end, 0 none
  bool used = false;
  int links() const { return (start != 0) + (end != 0); }
};

double distance(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(dot(d, d));
}

// Links the segments whose ends meet within the tolerance.  Each end keeps
// the first segment found for it.
void link_segments(GCO_block_struct& block, std::vector<Link_entry>& t, double tol) {
  const size_t count = t.size();
  std::vector<double> ends(count * 6, 0.0);
  std::vector<bool> good(count, false);
  const double params[2] = {0.0, 1.0};
  // Each curve is evaluated at parameters 0 and 1, giving six values: start point, then end point.
  // A curve that cannot be evaluated gets no links and later forms a chain of its own.
  for (size_t i = 0; i < count; ++i)
    good[i] = eval_gco_curve(&block, t[i].curve, 2, params, 1, &ends[i * 6]) == 0;
  for (size_t v = 0; v < count; ++v) {
    if (!good[v]) continue;
    const double* sv = &ends[v * 6];
    const double* ev = sv + 3;
    // Starting at v + 1 visits each pair once and never links a segment to itself. An end that
    // already has a partner is not offered again, so where three ends meet, one stays unlinked.
    for (size_t w = v + 1; w < count; ++w) {
      if (t[v].start != 0 && t[v].end != 0) break;
      if (!good[w]) continue;
      const double* sw = &ends[w * 6];
      const double* ew = sw + 3;
      const int vi = static_cast<int>(v) + 1, wi = static_cast<int>(w) + 1;
      if (t[v].start == 0) {
        if (t[w].start == 0 && distance(sv, sw) < tol) {
          t[v].start = wi;
          t[w].start = vi;
        } else if (t[w].end == 0 && distance(sv, ew) < tol) {
          t[v].start = wi;
          t[w].end = vi;
        }
      }
      if (t[v].end == 0) {
        if (t[w].start == 0 && distance(ev, sw) < tol) {
          t[v].end = wi;
          t[w].start = vi;
        } else if (t[w].end == 0 && distance(ev, ew) < tol) {
          t[v].end = wi;
          t[w].end = vi;
        }
      }
    }
  }
  if (run_settings.debug_level == 30)
    for (size_t i = 0; i < count; ++i)
      log_screen("segment %d curve %d start %g %g %g end %g %g %g links %d %d\n", static_cast<int>(i) + 1, t[i].curve,
                 ends[i * 6], ends[i * 6 + 1], ends[i * 6 + 2], ends[i * 6 + 3], ends[i * 6 + 4], ends[i * 6 + 5],
                 t[i].start, t[i].end);
}

// The chains of the linked segments, each a list of curve slots in order
// (reversed curves turned in the block).  A chain starts at the first
// unused segment with one link, else (a ring, or a segment touching no
// other) at the first unused one.
std::vector<std::vector<int>> chain_segments(GCO_block_struct& block, std::vector<Link_entry>& t, double tol) {
  std::vector<std::vector<int>> chains;
  const int count = static_cast<int>(t.size());
  int placed = 0;
  while (placed < count) {
    int first = -1;
    // Starting at an open end lets the walk cover the whole run; starting in the middle would
    // split it in two.
    for (int i = 0; i < count && first < 0; ++i)
      if (!t[static_cast<size_t>(i)].used && t[static_cast<size_t>(i)].links() == 1) first = i;
    for (int i = 0; i < count && first < 0; ++i)
      if (!t[static_cast<size_t>(i)].used) first = i;
    Link_entry& f = t[static_cast<size_t>(first)];
    std::vector<int> chain;
    int exit = f.end;
    // The walk leaves through the end of the first curve, so a curve linked only at its start is
    // turned round first.
    if (f.start != 0 && f.end == 0) {
      reverse_curve(&block.gco_data[f.curve]);
      exit = f.start;
    }
    f.used = true;
    chain.push_back(f.curve);
    ++placed;
    int current = first + 1;
    while (exit != 0 && placed < count) {
      Link_entry& w = t[static_cast<size_t>(exit - 1)];
      if (w.used) break;
      // Suppose the ends of 1 and 2 touch and the starts of 2 and 3 touch. From 1 the walk reaches
      // 2, whose start names 3 and not 1, so 2 is turned and left towards 3. The start of 3 names
      // 2, so 3 stays as it is, giving the chain 1, 2, 3.
      int next = w.end;
      if (w.start != current) {
        reverse_curve(&block.gco_data[w.curve]);
        next = w.start;
      }
      w.used = true;
      chain.push_back(w.curve);
      ++placed;
      current = exit;
      exit = next;
    }
    // Segments are still unplaced after this chain, so the group falls into more than one piece
    // and gets a primitive for each.
    if (placed < count) log_warning("Warn: Gap found in segment center curves > %g\n", tol);
    chains.push_back(std::move(chain));
  }
  return chains;
}

}  // namespace

int read_pipe_group(int model, const double* data, int n, int element, int layer, int colour,
                    GCO_block_struct& block, int& ngco, int& status) {
  std::vector<Pipe_section> sections;
  if (!sections_or_error(data, n, element, sections, status)) return -1;
  const int count = static_cast<int>(sections.size());
  const Catia4_reader_settings& r = run_settings.catia4_reader;
  // The groups in order of first appearance; an ungrouped section is a
  // group of its own (keyed by its section, -1 - k).
  std::vector<int> groups;
  for (int k = 0; k < count; ++k) {
    const int g = sections[static_cast<size_t>(k)].group;
    if (g == 0) groups.push_back(-1 - k);
    else {
      bool seen = false;
      for (int h : groups) seen = seen || h == g;
      if (!seen) groups.push_back(g);
    }
  }
  const double units = catia_model_units();
  // The tolerance is 0.001 divided by the model units, so units of 2 give 0.0005; a value of zero
  // or less counts as 1.
  const double tol = 0.001 / (units > 0 ? units : 1.0);
  int failures = 0;
  for (int g : groups) {
    const bool ungrouped = g < 0;
    // The key gives back the section's index: key -3 belongs to section 2, since -1 + 3 = 2. Such
    // a section is named after its own segment, a group after the group element.
    const int named_by = ungrouped ? sections[static_cast<size_t>(-1 - g)].segment : g;
    int members = 0;
    for (const Pipe_section& s : sections) members += ungrouped ? 0 : (s.group == g);
    if (ungrouped) members = 1;
    bool read = false;
    const std::string ident = trimmed_element_text(model, named_by, &read);
    if (read) log_info("pipe group catia id %d ident %s has %d entities\n", named_by, ident.c_str(), members);
    const bool named = ident.size() >= 2;
    std::vector<Link_entry> table;
    double radius = 0;
    int group_colour = 0, last_layer = layer, last_segment = named_by, last_number = 0;
    for (int k = 0; k < count; ++k) {
      const Pipe_section& s = sections[static_cast<size_t>(k)];
      if (ungrouped ? k != -1 - g : s.group != g) continue;
      if (s.length < 0 || s.offset > n - s.length) {
        status = -1;
        return -1;
      }
      // last_number is set for every member visited, so only the first member fixes colour and
      // radius, even if its curve then cannot be read.
      if (table.empty() && last_number == 0) {
        group_colour = s.colour;
        if (colour > 0) {
          log_info("Colour %d %d\n", s.colour, colour);
          group_colour = colour;
        }
        radius = s.diameter * 0.5;
      } else if (std::fabs(radius - s.diameter * 0.5) > 1e-5) {
        // Only a warning: after a first diameter of 10, a member of diameter 12 is still built
        // with radius 5.
        log_warning("Warning: pipe group catia id %d segment radius %g differs from radius %g\n", named_by,
                    s.diameter * 0.5, radius);
      }
      const int section_layer = r.pipeline_layer ? layer : s.layer;
      // These keep the values of the last member visited; the group's primitives take its layer,
      // and their log lines its segment and number.
      last_layer = section_layer;
      last_segment = s.segment;
      last_number = k + 1;
      if (!room(block, ngco, 1)) {
        status = -1;
        return -1;
      }
      const int rc = read_centre_line(data, s, element, section_layer, k + 1, count, block, ngco);
      if (rc == 1) {
        ++failures;
        continue;
      }
      if (rc != 0) {
        status = -1;
        return rc;
      }
      HEntity_definition& slot = block.gco_data[ngco];
      bool seg_read = false;
      const std::string seg = trimmed_element_text(model, s.segment, &seg_read);
      if (!seg.empty()) {
        log_info("pipe group catia id %d %s has segment %d %s \n", named_by, ident.c_str(), s.segment, seg.c_str());
        add_tag_attribute(block.gco_data, ngco, seg.c_str());
      }
      // Conics are replaced by a fitted PCURVE within 0.001. If the fit fails, the conic stays in
      // the slot.
      if (slot.header->entity_type == GCO_CONIC) {
        PCURVE* fitted = nullptr;
        if (fit_conic_pcurve(static_cast<const CONIC*>(slot.entity), 0.001, &fitted) == 0 && fitted) {
          // The old conic is released before its pointer is overwritten, and the header's type
          // must change together with the entity.
          free_entity_data(block.gco_data, ngco);
          slot.entity = fitted;
          slot.header->entity_type = GCO_PCURVE;
        }
      }
      Link_entry e;
      e.curve = ngco++;
      table.push_back(e);
    }
    // No centre line of this group could be read, so there is nothing to build; the failures are
    // already counted.
    if (table.empty()) continue;
    std::vector<std::vector<int>> chains;
    if (table.size() == 1) chains.push_back({table[0].curve});
    else {
      // The centre lines are evaluated through the block.
      if (block.num_ents < ngco) block.num_ents = ngco;
      // Linking has to come first, as the chains are built from its table and their curves may be
      // turned in the block.
      link_segments(block, table, tol);
      chains = chain_segments(block, table, tol);
    }
    std::vector<int> primitives;
    for (size_t c = 0; c < chains.size(); ++c) {
      // Room for this primitive and, after the last chain, for the detail and the ditto that
      // make_pipeline appends.
      if (!room(block, ngco, 3)) {
        status = -1;
        return -1;
      }
      if (!make_pipe_primitive(block, ngco, chains[c], radius, last_layer, element)) {
        status = -1;
        return -1;
      }
      add_colour(model, group_colour, block.gco_data, ngco);
      if (named) {
        std::string tag = ident;
        // The first chain takes the plain name and later ones a number: G1, G1_1, G1_2.
        if (c > 0) {
          char suffix[32];
          std::snprintf(suffix, sizeof suffix, "_%-d", static_cast<int>(c));
          tag += suffix;
        }
        add_tag_attribute(block.gco_data, ngco, tag.c_str());
      }
      log_segment(model, last_segment, last_layer, last_number, ngco);
      if (run_settings.debug_level == 30) {
        log_screen("Ordered list of curve ids\n");
        log_screen("scurve %d mcurve %d\n", chains[c].front(), chains[c].back());
        for (int id : chains[c]) log_screen("%d\n", id);
      }
      primitives.push_back(ngco++);
    }
    // Unlike read_pipe, this makes a detail even for a single primitive and whatever the pipelines
    // setting. The name is passed for the ditto in any case, so a one-character name tags the
    // ditto but not the detail.
    make_pipeline(block, ngco, primitives, element, layer, ident, named, ident, "Add pipegroup detail id %d %s\n");
  }
  // All groups are built before a skipped section turns the result into -1.
  if (failures > 0) {
    status = -1;
    return -1;
  }
  return 0;
}

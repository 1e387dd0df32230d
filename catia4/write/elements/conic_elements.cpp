/*
 * Writes a circle, ellipse, parabola or hyperbola as a supporting plane followed by one or two
 * pairs of container and geometry element. write_conic leads the way: it computes and encodes the
 * seven values, writes the plane, takes the view ranges out of the writer state and lets
 * write_container_copies call back for the geometry of each pair. Order matters, since entries
 * refer to each other by position: the plane must exist before a geometry links to it, and a
 * geometry entry must directly follow its container. The view ranges are shifted along with the
 * conic's angles before they are taken.
 */
#include "catia4/write/elements/conic_elements.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "catia4/write/elements/element_layer.h"
#include "catia4/write/records/element_records.h"
#include "catia4/write/records/write_numbers.h"
#include "catia4/write/records/writer_state.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/progress.h"

// Empties the list in the writer state, so the ranges go into one element and a second call
// returns nothing. The limits are turned big-endian here; code that still computes with them, as
// reduce_turns and fit_view_ranges do, must run before.
std::vector<unsigned char> take_curve_view_ranges() {
  Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> views;
  views.swap(s.curve_visibility_ranges);
  for (std::size_t at = 0; at + 32 <= views.size(); at += 32) {
    double range[2];
    std::memcpy(range, views.data() + at + 16, 16);
    swap_doubles_be(range, 2, views.data() + at + 16);
  }
  return views;
}

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kDegrees = 180 / std::numbers::pi;

// Start and end reduced by whole turns when the start lies outside one
// turn (the view ranges move with them).
void reduce_turns(double& start, double& end) {
  // The bound is just above two pi, so a start of exactly one turn is left alone here.
  if (!(start > 6.283186 || start < 0)) return;
  const double q = start / kTurn;
  // The added fraction makes negative starts round down to the next turn: -90 degrees is -0.25
  // turns, becomes -1.24999999, is cut to -1, and the start ends at 270 degrees. A start of
  // exactly -1 turn also gives -1 and ends at 0.
  const double turns = std::trunc(start < 0 ? q - 0.99999999 : q);
  start -= turns * kTurn;
  end -= turns * kTurn;
  Catia4_writer_state& s = writer_state();
  for (std::size_t at = 0; at + 32 <= s.curve_visibility_ranges.size(); at += 32) {
    double range[2];
    std::memcpy(range, s.curve_visibility_ranges.data() + at + 16, 16);
    // A range of 0 to 0 stands for the whole curve and must not be moved, or it would turn into a
    // real limit.
    if (std::fabs(range[0]) > 1e-6 || std::fabs(range[1]) > 1e-6) {
      range[0] -= turns * kTurn;
      range[1] -= turns * kTurn;
      std::memcpy(s.curve_visibility_ranges.data() + at + 16, range, 16);
    }
  }
}

// The view ranges kept within the conic's own range (values 5 and 6).
void fit_view_ranges(char type, const double values[7], double circle_shift) {
  Catia4_writer_state& s = writer_state();
  for (std::size_t at = 0; at + 32 <= s.curve_visibility_ranges.size(); at += 32) {
    double r[2];
    std::memcpy(r, s.curve_visibility_ranges.data() + at + 16, 16);
    const double s0 = r[0], e0 = r[1];
    // Circle ranges follow the whole turns that values_of took off; entries of 0 to 0 fail the
    // test and keep their meaning.
    if (type == 'a' && (r[0] > 0 || r[1] > 0)) {
      r[0] -= circle_shift;
      r[1] -= circle_shift;
    } else if (type == 'e' && (r[0] > 0 || r[1] > 0)) {
      // Ellipse ranges are cut to the conic's own start and end.
      if (r[0] < values[5]) r[0] = values[5];
      if (r[1] > values[6]) r[1] = values[6];
    }
    // Tested on the limits as they were before the changes above, so whole-curve entries are not
    // snapped. Other limits within 1e-4 of the conic's ends take the exact end value.
    if (s0 < e0 && (std::fabs(s0) > 1e-5 || std::fabs(e0) > 1e-5)) {
      if (std::fabs(r[0] - values[5]) < 1e-4) r[0] = values[5];
      if (std::fabs(r[1] - values[6]) < 1e-4) r[1] = values[6];
    }
    std::memcpy(s.curve_visibility_ranges.data() + at + 16, r, 16);
  }
}

// The values of the conic and how a circle's range was shifted.
void values_of(const CONIC& c, double v[7], double& circle_shift) {
  circle_shift = 0;
  // Values 1 and 2 stay zero for all four forms; value 0 is the eccentricity, zero for a circle.
  for (int i = 0; i < 7; ++i) v[i] = 0;
  double start = c.start_angle, end = c.end_angle;
  switch (c.type) {
    case 'a': {
      reduce_turns(start, end);
      double start_degrees = start * kDegrees;
      if (std::fabs(start_degrees) < 1e-7) start_degrees = 0;
      // Whole turns left in the start: an arc from 360 to 450 degrees gives f = 1 and is written
      // as 0 to 90 degrees, and the shift of one turn is handed back for the view ranges.
      const double f = std::floor(start_degrees / 360);
      circle_shift = f * kTurn;
      v[3] = c.hmajor;
      v[5] = (start_degrees / 360 - f) * kTurn;
      v[6] = (end * kDegrees / 360 - f) * kTurn;
      break;
    }
    case 'e': {
      double major = c.hmajor, minor = c.hminor, theta = c.theta;
      if (minor > major) {
        // The longer axis is the local y axis: it becomes the major axis,
        // turned a quarter turn back, and the parameters a quarter turn on.
        std::swap(major, minor);
        theta -= kPi / 2;
        start += kPi / 2;
        end += kPi / 2;
      }
      if (minor == major) {
        // Equal axes read back as a circle, whose rotation is its range.
        start += theta;
        end += theta;
        theta = 0;
      }
      // Comes after the quarter turn and the rotation were added, since these can push the start
      // outside one turn.
      reduce_turns(start, end);
      // Radii 5 and 3 give sqrt(1 - 9 / 25) = 0.8. The swap above keeps the root's argument from
      // going negative.
      v[0] = std::sqrt(1 - (minor * minor) / (major * major));
      v[3] = major;
      v[4] = theta;
      v[5] = start;
      v[6] = end;
      break;
    }
    case 'p':
      v[0] = 1;
      v[3] = c.hmajor;
      v[4] = c.theta;
      // The parameter is divided by hmajor, which must not be zero: a start of 4 with hmajor 2 is
      // written as 2.
      v[5] = start / c.hmajor;
      v[6] = end / c.hmajor;
      break;
    case 'h': {
      const double t = c.hminor / c.hmajor;
      // hmajor 3 and hminor 4 give t = 4 / 3 and an eccentricity of 5 / 3.
      v[0] = std::sqrt(t * t + 1);
      v[3] = c.hmajor;
      v[4] = c.theta;
      // Converts an angle whose tangent gives the height into the hyperbolic parameter whose sinh
      // gives the same height: 45 degrees has tangent 1 and becomes about 0.8814. The angle must
      // stay inside a quarter turn either way.
      v[5] = std::asinh(std::tan(start));
      v[6] = std::asinh(std::tan(end));
      break;
    }
    default:
      break;
  }
}

// The values of a conic of the form in the output form and, once they are
// held, its "*CRV" identifier; the view ranges fitted to the values.
int build_values(char form, const CONIC& conic, double values[7], unsigned char encoded[56],
                 std::vector<unsigned char>& identifier) {
  Catia4_writer_state& s = writer_state();
  CONIC c = conic;
  // The requested form overrides the type stored in the conic, so the values always match the
  // entry written later.
  c.type = form;
  double shift = 0;
  values_of(c, values, shift);
  fit_view_ranges(form, values, shift);
  const int rc = put_output_doubles(encoded, values, 7, s.mvs_output);
  if (rc != 0) return rc;
  // Asked for last, so a conic whose values cannot be encoded takes no identifier.
  identifier = next_element_identifier("*CRV", s.counters.curves);
  return 0;
}

// The geometry entry's link to the supporting plane: the plane's entry
// position (from its record) and its linked-by count raised.
int link_to_plane(int plane_data, uint32_t& link) {
  // Needs the plane's record and entry already written, as it reads both back. It runs once for
  // each geometry element, so a conic written in two copies raises the plane's count twice. The
  // return codes tell the steps apart: 962 reading the record, 952 reading the count, 965 writing
  // it.
  uint32_t position = 0;
  if (read_model_word(STREAM_DATA, 2 * plane_data - 1, position) != 0) return 962;
  // The position fills the low 24 bits and the link kind 0x18 the top byte; the same mask is
  // needed again to find the plane's entry.
  link = (0x18u << 24) | (position & 0x00FFFFFFu);
  const int word = 2 * static_cast<int>(position & 0x00FFFFFFu) + 7;
  uint32_t counts = 0;
  if (read_model_word(STREAM_ENTRY, word, counts) != 0) return 952;
  if (write_model_word(STREAM_ENTRY, word, counts + 1) != 0) return 965;
  return 0;
}

// The geometry entry of a conic (64 bytes) with the attribute and colour
// bytes of its form.
std::vector<unsigned char> conic_entry(int record_units, int container, uint32_t plane_link, bool circle,
                                       unsigned char attribute, unsigned char colour) {
  const Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> ge = begin_entry(8, 248, circle ? 3 : 0, record_units);
  ge[12] = attribute;
  ge[13] = colour;
  ge[14] = 2;
  put_be16(ge, 32, 5);
  // Words 40 and 44 both point back to the container, words 48 and 52 to this entry itself. The
  // writer's current entry position is taken as its own, so the entry must be built just before it
  // is written.
  put_be32(ge, 40, (0x7Au << 24) | static_cast<uint32_t>(container));
  put_be32(ge, 44, (0x7Au << 24) | static_cast<uint32_t>(container));
  put_be32(ge, 48, (0x7Cu << 24) | static_cast<uint32_t>(s.entry_position));
  put_be32(ge, 52, (0x7Cu << 24) | static_cast<uint32_t>(s.entry_position));
  put_be32(ge, 56, plane_link);
  return ge;
}

// The values record of a conic geometry element: the 7 values, then the
// view ranges when there are any.
std::vector<unsigned char> conic_data_record(unsigned kind_word, const unsigned char encoded[56],
                                             const std::vector<unsigned char>& views) {
  Element_record g = begin_record(kind_word);
  add_sub_record(g, 2, encoded, 56);
  // Without ranges sub-record 44 is left out altogether rather than written empty.
  if (!views.empty()) add_sub_record(g, 44, views);
  finish_record(g);
  // A member of a local is not moved on return by itself; the explicit move avoids copying the
  // bytes.
  return std::move(g.bytes);
}

// The element sequence of a conic of the form: its values and identifier,
// the supporting plane, then the container and the geometry element in the
// free pass and their copies in the solid pass.
int write_conic(char form, const CONIC& conic, int positions[2]) {
  Catia4_writer_state& s = writer_state();
  positions[0] = positions[1] = 0;
  double plane[9], values[7];
  unsigned char encoded[56];
  std::vector<unsigned char> identifier;
  conic_plane_matrix(conic, plane);
  int rc = 0;
  switch (form) {
    case 'a': rc = build_circle_values(conic, values, encoded, identifier); break;
    case 'e': rc = build_ellipse_values(conic, values, encoded, identifier); break;
    case 'p': rc = build_parabola_values(conic, values, encoded, identifier); break;
    default: rc = build_hyperbola_values(conic, values, encoded, identifier); break;
  }
  if (rc != 0) return rc;
  int plane_data = 0;
  rc = write_conic_plane(plane, plane_data);
  if (rc != 0) return rc;
  // Taken once the values are built, because build_values still shifts the ranges in native byte
  // order.
  const std::vector<unsigned char> views = take_curve_view_ranges();
  const std::vector<unsigned char> no_views;
  return write_container_copies(
      identifier,
      [&](int copy, int pass, int container) {
        // The ranges go with the first geometry record.
        const std::vector<unsigned char>& ranges = copy == 0 ? views : no_views;
        const std::vector<unsigned char> g = form == 'a' ? build_circle_data_record(encoded, ranges, pass)
                                                         : build_conic_data_record(encoded, ranges, pass);
        uint32_t link = 0;
        // Must come before the entry is built, which stores the link.
        int result = link_to_plane(plane_data, link);
        if (result != 0) return result;
        const int units = static_cast<int>(g.size() / 8);
        const std::vector<unsigned char> ge = form == 'a'   ? build_circle_entry(units, container, link, pass)
                                              : form == 'e' ? build_ellipse_entry(units, container, link, pass)
                                                            : build_conic_entry(units, container, link, pass);
        // Chain list 1 takes the elements of pass 0 and list 4 the others. The entry is chained at
        // the position it is about to get, so this comes before the write.
        result = append_to_chain_list(pass == 0 ? 1 : 4, s.entry_position);
        if (result == 0) result = write_record_and_entry(g, ge);
        return result;
      },
      positions);
}

}  // namespace

int write_container_copies(const std::vector<unsigned char>& identifier,
                           const std::function<int(int copy, int pass, int container)>& geometry,
                           int positions[2]) {
  Catia4_writer_state& s = writer_state();
  positions[0] = positions[1] = 0;
  int modes[2];
  element_copy_passes(modes);
  for (int copy = 0; copy < 2; ++copy) {
    // A negative mode means that this copy is not wanted; its position stays 0.
    if (modes[copy] < 0) continue;
    const int pass = modes[copy];
    const int saved_show = s.element_show;
    // While a solid mode is on, the container of the first copy is built as not shown. The flag is
    // put back right after, so the geometry entry is built with the caller's setting.
    if (copy == 0 && s.solid_mode >= 1) s.element_show = 0;
    // The identifier goes with pass 0 alone; a container of the other pass carries none.
    const std::vector<unsigned char> record = build_container_record(pass == 0 ? &identifier : nullptr);
    const std::vector<unsigned char> entry = build_container_entry(static_cast<int>(record.size() / 8), pass);
    s.element_show = saved_show;
    // Kept before the write, since the geometry element has to point back to this entry.
    const int container = s.entry_position;
    positions[copy] = s.data_position;
    int rc = append_to_chain_list(pass == 0 ? 1 : 4, s.entry_position);
    if (rc == 0) rc = write_record_and_entry(record, entry);
    // The container entry already names the position right behind itself as its geometry, so the
    // callback must write its entry next, with nothing in between.
    if (rc == 0) rc = geometry(copy, pass, container);
    // Stops at the first error; what was written before stays, and positions may already hold the
    // failed container's place.
    if (rc != 0) return rc;
  }
  return 0;
}

namespace {

// A conic's elements, the container hidden when asked.
int write_and_hide(char form, const CONIC& conic, bool hidden, int& element, const char* warning) {
  int positions[2] = {0, 0};
  int rc = 0;
  switch (form) {
    case 'a': rc = write_gco_circle(conic, positions); break;
    case 'e': rc = write_gco_ellipse(conic, positions); break;
    case 'p': rc = write_gco_parabola(conic, positions); break;
    default: rc = write_gco_hyperbola(conic, positions); break;
  }
  // The first copy's container, handed out even on failure; the element is valid only when the
  // result is 0.
  element = positions[0];
  if (rc != 0) return rc;
  if (hidden) {
    // A conic that was written but could not be hidden still returns the error code, after a
    // warning.
    rc = set_element_show_state(element, 0);
    if (rc != 0) log_warning(own_text, warning);
  }
  return rc;
}

}  // namespace

void conic_plane_matrix(const CONIC& c, double plane[9]) {
  // Reads the vertex as three doubles in a row, so x, y and z must stay adjacent in the record.
  const double* v = &c.vertex.x;
  for (int r = 0; r < 3; ++r) {
    // Each row holds one coordinate of the origin, the first axis and the second axis; the origin
    // is the vertex turned by the orientation. No rotation and vertex (1, 2, 3) give the rows 1 1
    // 0, 2 0 1 and 3 0 0.
    plane[3 * r] = c.orient[r][0] * v[0] + c.orient[r][1] * v[1] + c.orient[r][2] * v[2];
    plane[3 * r + 1] = c.orient[r][0];
    plane[3 * r + 2] = c.orient[r][1];
  }
}

int build_circle_values(const CONIC& conic, double values[7], unsigned char encoded[56],
                        std::vector<unsigned char>& identifier) {
  return build_values('a', conic, values, encoded, identifier);
}
int build_ellipse_values(const CONIC& conic, double values[7], unsigned char encoded[56],
                         std::vector<unsigned char>& identifier) {
  return build_values('e', conic, values, encoded, identifier);
}
int build_parabola_values(const CONIC& conic, double values[7], unsigned char encoded[56],
                          std::vector<unsigned char>& identifier) {
  return build_values('p', conic, values, encoded, identifier);
}
int build_hyperbola_values(const CONIC& conic, double values[7], unsigned char encoded[56],
                           std::vector<unsigned char>& identifier) {
  return build_values('h', conic, values, encoded, identifier);
}

std::vector<unsigned char> build_circle_data_record(const unsigned char encoded[56],
                                                    const std::vector<unsigned char>& views, int) {
  return conic_data_record(1, encoded, views);
}

std::vector<unsigned char> build_conic_data_record(const unsigned char encoded[56],
                                                   const std::vector<unsigned char>& views, int pass) {
  // Unlike a circle, whose record has kind word 1 in both passes, the other conics change it with
  // the pass.
  return conic_data_record(pass == 0 ? 0x8001 : 2, encoded, views);
}

std::vector<unsigned char> build_circle_entry(int record_units, int container, uint32_t plane_link, int pass) {
  return conic_entry(record_units, container, plane_link, true, 0x67, pass == 0 ? 0 : 0x7F);
}

std::vector<unsigned char> build_ellipse_entry(int record_units, int container, uint32_t plane_link, int pass) {
  const Catia4_writer_state& s = writer_state();
  if (pass == 0)
    return conic_entry(record_units, container, plane_link, false, entry_visibility_byte(), entry_colour_byte());
  // Shown and pickable give 1 + 68 + 34 = 103, the 0x67 that circles use as a constant; pickable
  // but not shown gives 35.
  return conic_entry(record_units, container, plane_link, false,
                     static_cast<unsigned char>(1 + 68 * (s.element_show ? 1 : 0) + 34 * (s.element_pick ? 1 : 0)), 0x7D);
}

std::vector<unsigned char> build_conic_entry(int record_units, int container, uint32_t plane_link, int pass) {
  return conic_entry(record_units, container, plane_link, false, 0x67, pass == 0 ? 0 : 0x7F);
}

std::vector<unsigned char> build_values_record(const unsigned char* values, int units) {
  Element_record r = begin_record(1);
  // The length is given in units of 8 bytes: the 9 plane values make 72 bytes.
  add_sub_record(r, 2, values, 8 * static_cast<std::size_t>(units));
  finish_record(r);
  return std::move(r.bytes);
}

int write_conic_plane(const double plane[9], int& data_position) {
  Catia4_writer_state& s = writer_state();
  unsigned char values[72];
  const int rc = put_output_doubles(values, plane, 9, s.mvs_output);
  // Nothing has been written or chained yet, so a plane that cannot be encoded leaves the model as
  // it was.
  if (rc != 0) return rc;
  const std::vector<unsigned char> record = build_values_record(values, 9);
  std::vector<unsigned char> entry = begin_entry(5, 4, 24, static_cast<int>(record.size() / 8));
  entry[10] = static_cast<unsigned char>(s.element_layer);
  entry[12] = 0x01;
  entry[14] = 2;
  if (append_to_chain_list(0, s.entry_position) != 0) return 2003;
  // Read before the write, because this is where the record will start; link_to_plane uses it to
  // find the plane again.
  data_position = s.data_position;
  int w = write_data_record(record);
  // The offset shows which write failed: code 2 comes back as 3002 from the data record and as
  // 4002 from the entry.
  if (w != 0) return 3000 + w;
  w = write_element_entry(entry);
  if (w != 0) return 4000 + w;
  return 0;
}

std::vector<unsigned char> build_container_record(const std::vector<unsigned char>* identifier) {
  Element_record r = begin_record(1);
  // A null or empty identifier leaves a container record without sub-record 1.
  if (identifier != nullptr && !identifier->empty()) add_sub_record(r, 1, *identifier);
  finish_record(r);
  return std::move(r.bytes);
}

std::vector<unsigned char> build_container_entry(int record_units, int pass) {
  const Catia4_writer_state& s = writer_state();
  std::vector<unsigned char> e = begin_entry(6, 3, 0, record_units);
  e[10] = static_cast<unsigned char>(s.element_layer);
  if (pass == 0) {
    e[12] = entry_visibility_byte();
    e[13] = entry_colour_byte();
  } else {
    e[12] = static_cast<unsigned char>(1 + 68 * (s.element_show ? 1 : 0) + 34 * (s.element_pick ? 1 : 0));
    e[13] = 125;
  }
  e[14] = static_cast<unsigned char>(s.display.thickness);
  // The low four bits of the curve type go in the upper half of the byte: type 3 gives 0x30.
  e[15] = static_cast<unsigned char>((s.display.curve_type & 0x0F) << 4);
  put_be16(e, 32, 2);
  // A container entry takes 6 units of 8 bytes, so its own position plus 6 is the entry written
  // next, the geometry element. Both words hold that position, which makes it the first and the
  // last.
  put_be32(e, 40, (0x7Au << 24) | static_cast<uint32_t>(s.entry_position + 6));
  put_be32(e, 44, (0x7Au << 24) | static_cast<uint32_t>(s.entry_position + 6));
  return e;
}

int write_gco_circle(const CONIC& conic, int positions[2]) {
  const int rc = write_conic('a', conic, positions);
  if (rc != 0) std::printf("circle error %d\n", rc);
  return rc;
}
int write_gco_ellipse(const CONIC& conic, int positions[2]) { return write_conic('e', conic, positions); }
int write_gco_parabola(const CONIC& conic, int positions[2]) { return write_conic('p', conic, positions); }
int write_gco_hyperbola(const CONIC& conic, int positions[2]) { return write_conic('h', conic, positions); }

int wr_arc_catia(const CONIC& conic, bool hidden, int& element) {
  return write_and_hide('a', conic, hidden, element, "Warning failed to noshow arc\n");
}
int wr_ellipse_catia(const CONIC& conic, bool hidden, int& element) {
  return write_and_hide('e', conic, hidden, element, "Warning failed to noshow ellipse\n");
}
int wr_parabola_catia(const CONIC& conic, bool hidden, int& element) {
  return write_and_hide('p', conic, hidden, element, "Warning failed to noshow parabola\n");
}
int wr_hyperbola_catia(const CONIC& conic, bool hidden, int& element) {
  return write_and_hide('h', conic, hidden, element, "Warning failed to noshow hyperbola\n");
}

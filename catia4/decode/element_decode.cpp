#include "catia4/decode/element_decode.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catia4/decode/geometry/constraint_elements.h"
#include "catia4/decode/geometry/curve_elements.h"
#include "catia4/decode/masks.h"
#include "catia4/decode/solids/facet_solids.h"
#include "catia4/decode/user_attributes.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_record.h"
#include "catia4/file/element_size.h"
#include "catia4/file/numbers.h"
#include "catia4/file/reader_state.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/records/comp_crv_cst.h"
#include "gco/records/facet_solids.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr double kDegree = 3.1415926536 / 180.0;
// Attribute code of the partial-degeneracy mark of a surface.
constexpr int kPdegenCode = 200108;

double d(const double* data, int k) { return file_real_to_native(data + k); }

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool normalise(double v[3]) {
  const double l = std::sqrt(dot(v, v));
  if (!(l > 0)) return false;
  for (int i = 0; i < 3; ++i) v[i] /= l;
  return true;
}

// Frame of the 3D elements: origin (d0, d3, d6), X (d1, d4, d7), Y (d2, d5,
// d8).
void frame(const double* data, double o[3], double x[3], double y[3]) {
  for (int i = 0; i < 3; ++i) {
    o[i] = d(data, 3 * i);
    x[i] = d(data, 3 * i + 1);
    y[i] = d(data, 3 * i + 2);
  }
}

// Orientation and local centre of a 3D conic whose model centre is c:
// false for short or degenerate axes.
bool conic_frame(const double* data, const double c[3], double local[3], double orient[3][3]) {
  double o[3], x[3], y[3];
  frame(data, o, x, y);
  if (dot(x, x) < 1e-4 || dot(y, y) < 1e-4) return false;
  normalise(x);
  normalise(y);
  double p[3] = {c[0], c[1], c[2]};
  return make_axis_system(p, x, y, local, orient) == 0;
}

int store(void* made, void** record) {
  if (made == nullptr) return -1;
  *record = made;
  return 0;
}

int conic_3d(int mode, const double local[3], double orient[3][3], double theta, double major, double minor,
             double start, double end, void** record) {
  CONIC* c = nullptr;
  switch (mode) {
    case CONIC_MODE_ARC: c = create_conic(mode, local, major, start, end, &orient[0][0]); break;
    case CONIC_MODE_PARABOLA: c = create_conic(mode, local, theta, major, start, end, &orient[0][0]); break;
    default: c = create_conic(mode, local, theta, major, minor, start, end, &orient[0][0]); break;
  }
  return store(c, record);
}

CONIC* draw_conic(char type, double x, double y, double theta, double major, double minor, double start,
                  double end) {
  const double vertex[3] = {x, y, 0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  CONIC* c = nullptr;
  switch (type) {
    case 'a': c = create_conic(CONIC_MODE_ARC, vertex, major, start, end, identity); break;
    case 'e': c = create_conic(CONIC_MODE_ELLIPSE, vertex, theta, major, minor, start, end, identity); break;
    case 'h': c = create_conic(CONIC_MODE_HYPERBOLA, vertex, theta, major, minor, start, end, identity); break;
    default: c = create_conic(CONIC_MODE_PARABOLA, vertex, theta, major, start, end, identity); break;
  }
  if (c) {
    // The drafting conics keep theta and hminor as given, also for arcs.
    c->theta = theta;
    c->hminor = minor;
  }
  return c;
}

// Centre of the conics of the general form: O + g X + h Y, X and Y as
// stored.
bool general_frame(const double* data, int n, double local[3], double orient[3][3]) {
  if (n < 16) return false;
  double o[3], x[3], y[3];
  frame(data, o, x, y);
  const double g = d(data, 10), h = d(data, 11);
  double c[3];
  for (int i = 0; i < 3; ++i) c[i] = o[i] + g * x[i] + h * y[i];
  if (dot(x, x) < 1e-4 || dot(y, y) < 1e-4) return false;
  normalise(x);
  normalise(y);
  return make_axis_system(c, x, y, local, orient) == 0;
}

}  // namespace

double atan_sinh(double t) { return 2.0 * std::atan(std::tanh(t / 2.0)); }

int read_point_data(const double* data, int n, void** record) {
  if (n < 3) return -1;
  const double p[3] = {d(data, 0), d(data, 1), d(data, 2)};
  return store(create_point(POINT_MODE_ADDRESS, p), record);
}

int read_line_data(const double* data, int n, void** record) {
  if (n < 8) return -1;
  const double t0 = d(data, 0), t1 = d(data, 1);
  double pts[6];
  for (int i = 0; i < 3; ++i) {
    const double dir = d(data, 2 + i), p = d(data, 5 + i);
    pts[i] = p + t0 * dir;
    pts[3 + i] = p + t1 * dir;
  }
  return store(create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END), record);
}

int read_plane_data(const double* data, int n, void** record) {
  if (n < 9) {
    log_error("Error: Insufficient data for plane %d\n", n * 8);
    return -1;
  }
  double o[3], u[3], v[3];
  frame(data, o, u, v);
  if (dot(u, u) < 1e-4 || dot(v, v) < 1e-4) {
    log_info("Plane data invalid vector definition\n");
    log_info("Plane origin  %f %f %f\n", o[0], o[1], o[2]);
    log_info("Plane vectors %f %f %f\n", u[0], u[1], u[2]);
    log_info("              %f %f %f\n", v[0], v[1], v[2]);
    return -1;
  }
  normalise(u);
  normalise(v);
  const double nv[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double dd = -dot(o, nv);
  return store(create_plane(PLANE_MODE_VALUES, nv[0], nv[1], nv[2], dd, o, u, v), record);
}

int dr_cat_arc(const double* data, int n, void** record) {
  if (n < 15) return -1;
  if (run_settings.debug_level == 4)
    for (int i = 0; i < 15; ++i) {
      double raw;
      std::memcpy(&raw, data + i, sizeof raw);
      log_debug("Debug: in dr_cat_arc xmat[%d] = %f\n", i, raw);
    }
  const double c[3] = {d(data, 9), d(data, 10), d(data, 11)};
  double local[3], orient[3][3];
  if (!conic_frame(data, c, local, orient)) return -1;
  return conic_3d(CONIC_MODE_ARC, local, orient, 0, d(data, 12), 0, d(data, 13) * kDegree, d(data, 14) * kDegree,
                  record);
}

int read_ellipse_data(const double* data, int n, void** record) {
  if (n < 17) return -1;
  const double c[3] = {d(data, 9), d(data, 10), d(data, 11)};
  double local[3], orient[3][3];
  if (!conic_frame(data, c, local, orient)) return -1;
  return conic_3d(CONIC_MODE_ELLIPSE, local, orient, d(data, 14) * kDegree, d(data, 12), d(data, 13),
                  d(data, 15) * kDegree, d(data, 16) * kDegree, record);
}

int read_parabola_data(const double* data, int n, void** record) {
  if (n < 16) return -1;
  const double c[3] = {d(data, 9), d(data, 10), d(data, 11)};
  double local[3], orient[3][3];
  if (!conic_frame(data, c, local, orient)) return -1;
  const double p = d(data, 12);
  return conic_3d(CONIC_MODE_PARABOLA, local, orient, d(data, 13) * kDegree, p, 0, -(d(data, 15) * p),
                  -(d(data, 14) * p), record);
}

int read_hyperbola_data(const double* data, int n, void** record) {
  if (n < 17) return -1;
  const double c[3] = {d(data, 9), d(data, 10), d(data, 11)};
  double local[3], orient[3][3];
  if (!conic_frame(data, c, local, orient)) return -1;
  const double a = d(data, 12);
  const double b = a * std::tan(d(data, 13) * kDegree);
  return conic_3d(CONIC_MODE_HYPERBOLA, local, orient, d(data, 14) * kDegree, a, b, atan_sinh(d(data, 15)),
                  atan_sinh(d(data, 16)), record);
}

int decode_circle_element(const double* data, int n, void** record) {
  double local[3], orient[3][3];
  if (!general_frame(data, n, local, orient)) return -1;
  return conic_3d(CONIC_MODE_ARC, local, orient, 0, d(data, 12), 0, d(data, 14), d(data, 15), record);
}

int decode_ellipse_element(const double* data, int n, void** record) {
  double local[3], orient[3][3];
  if (!general_frame(data, n, local, orient)) return -1;
  const double e = d(data, 9), a = d(data, 12);
  return conic_3d(CONIC_MODE_ELLIPSE, local, orient, d(data, 13), a, std::sqrt(a * a * (1 - e * e)), d(data, 14),
                  d(data, 15), record);
}

int decode_parabola_element(const double* data, int n, void** record) {
  double local[3], orient[3][3];
  if (!general_frame(data, n, local, orient)) return -1;
  const double p = d(data, 12);
  return conic_3d(CONIC_MODE_PARABOLA, local, orient, d(data, 13), p, 0, p * d(data, 14), p * d(data, 15), record);
}

int decode_hyperbola_element(const double* data, int n, void** record) {
  double local[3], orient[3][3];
  if (!general_frame(data, n, local, orient)) return -1;
  const double e = d(data, 9), a = d(data, 12);
  return conic_3d(CONIC_MODE_HYPERBOLA, local, orient, d(data, 13), a, std::sqrt(e * e - 1) * std::fabs(a),
                  atan_sinh(d(data, 14)), atan_sinh(d(data, 15)), record);
}

int read_general_conic(const double* data, int n, void** record) {
  if (n < 16) return -1;
  const double e = d(data, 9);
  if (e == 0) return decode_circle_element(data, n, record);
  if (e > 0 && e < 1) return decode_ellipse_element(data, n, record);
  if (e == 1) return decode_parabola_element(data, n, record);
  if (e > 1) return decode_hyperbola_element(data, n, record);
  return -1;
}

int read_draw_point(const double* data, int n, void** record) {
  if (n < 2) return -1;
  const double p[3] = {d(data, 0), d(data, 1), 0};
  return store(create_point(POINT_MODE_ADDRESS, p), record);
}

int read_draw_line(const double* data, int n, void** record) {
  if (n < 5) return -1;
  const double nx = d(data, 0), ny = d(data, 1), dist = d(data, 2);
  const double bx = dist * nx, by = dist * ny;
  const double t0 = d(data, 3), t1 = d(data, 4);
  const double pts[6] = {bx + t0 * ny, by - t0 * nx, 0, bx + t1 * ny, by - t1 * nx, 0};
  return store(create_string(STRING_ITEM_LINE_ADDRESS, pts, STRING_ITEM_END), record);
}

int read_draw_circle(const double* data, int n, void** record) {
  if (n < 5) return -1;
  return store(draw_conic('a', d(data, 0), d(data, 1), 0, d(data, 2), 0, d(data, 3), d(data, 4)), record);
}

int read_draw_ellipse(const double* data, int n, void** record) {
  if (n < 7) return -1;
  const double e = d(data, 0), a = d(data, 3);
  return store(draw_conic('e', d(data, 1), d(data, 2), d(data, 4), a, std::sqrt(a * a * (1 - e * e)), d(data, 5),
                          d(data, 6)),
               record);
}

int read_draw_parabola(const double* data, int n, void** record) {
  if (n < 6) return -1;
  const double p = d(data, 2);
  return store(draw_conic('p', d(data, 0), d(data, 1), d(data, 3), p, 0, d(data, 5) * p, d(data, 4) * p), record);
}

int read_draw_hyperbola(const double* data, int n, void** record) {
  if (n < 7) return -1;
  const double e = d(data, 0), a = d(data, 3);
  return store(draw_conic('h', d(data, 1), d(data, 2), d(data, 4), a, std::sqrt(e * e - 1) * a,
                          atan_sinh(d(data, 5)), atan_sinh(d(data, 6))),
               record);
}

namespace {
struct Decoder_row {
  int type;
  int (*decode)(const double*, int, void**);
  int gco_type;
  const char* message;
};
constexpr Decoder_row kRows[] = {
    {1, read_point_data, GCO_POINT, "Error: in reading point data\n"},
    {2, read_line_data, GCO_STRING, "Error: in reading line data\n"},
    {202, read_line_data, GCO_STRING, "Error: in reading line data\n"},
    {-24, read_line_data, GCO_STRING, "Error: in reading line data\n"},
    {4, read_plane_data, GCO_PLANE, "Error: in reading plane data\n"},
    {20, dr_cat_arc, GCO_CONIC, "Error: in reading circle data\n"},
    {21, read_ellipse_data, GCO_CONIC, "Error: in reading ellipse data\n"},
    {22, read_parabola_data, GCO_CONIC, "Error: in reading parabola data\n"},
    {23, read_hyperbola_data, GCO_CONIC, "Error: in reading hyperbola data\n"},
    {80, read_draw_point, GCO_POINT, "Error: in reading draw point data\n"},
    {81, read_draw_line, GCO_STRING, "Error: in reading draw line data\n"},
    {82, read_draw_circle, GCO_CONIC, "Error: in reading draw circle data\n"},
    {182, read_draw_circle, GCO_CONIC, "Error: in reading draw circle data\n"},
    {86, read_draw_ellipse, GCO_CONIC, "Error: in reading draw ellipse data\n"},
    {186, read_draw_ellipse, GCO_CONIC, "Error: in reading draw ellipse data\n"},
    {87, read_draw_parabola, GCO_CONIC, "Error: in reading parabola data\n"},
    {187, read_draw_parabola, GCO_CONIC, "Error: in reading parabola data\n"},
    {88, read_draw_hyperbola, GCO_CONIC, "Error: in reading hyperbola data\n"},
    {188, read_draw_hyperbola, GCO_CONIC, "Error: in reading hyperbola data\n"},
    {103, read_general_conic, GCO_CONIC, "Error: in reading conic data\n"},
    {204, read_general_conic, GCO_CONIC, "Error: in reading conic data\n"},
    {89, dr_cat_dcrv, GCO_PCURVE, "Error: in reading draw curve data\n"},
    {14, read_constraint_data, GCO_CST, "Error: in reading constraint data\n"},
    // A face edge: an EDGE header over its (u, v) PCURVE, read for its face.
    {12, read_edge_data, GCO_EDGE, "Error: in reading edge data\n"},
};

// Decoders that read the element's associated data besides its geometry.
struct Element_decoder_row {
  int type;
  int (*decode)(int, int, const double*, int, void**);
  int gco_type;
  const char* message;
};
int read_point_loop_solid(int model, int, const double* data, int n, void** record) {
  return read_fsol_data(model, data, n, record);
}
int read_edge_loop_solid(int model, int, const double* data, int n, void** record) {
  return read_edge_loop_fsol_data(model, data, n, record);
}
constexpr Element_decoder_row kElementRows[] = {
    {3, read_curve_data, GCO_PCURVE, "Error: in reading curve data\n"},
    {203, read_curve_data, GCO_PCURVE, "Error: in reading curve data\n"},
    {5, read_surface_data, GCO_PSURFACE, "Error: in reading surface data\n"},
    {17, read_point_loop_solid, GCO_FCETSOL, "Error: in reading fsol data\n"},
    {117, read_edge_loop_solid, GCO_FCETSOL, "Error: in reading fsol data\n"},
    {217, read_edge_loop_solid, GCO_FCETSOL, "Error: in reading fsol data\n"},
};

const Element_decoder_row* element_row_of(int type) {
  for (const Element_decoder_row& r : kElementRows)
    if (r.type == type) return &r;
  return nullptr;
}

const Decoder_row* row_of(int type) {
  for (const Decoder_row& r : kRows)
    if (r.type == type) return &r;
  return nullptr;
}

void free_record(int gco_type, void** record) {
  switch (gco_type) {
    case GCO_POINT: free_point(reinterpret_cast<POINT**>(record)); break;
    case GCO_STRING: free_string(reinterpret_cast<STRING**>(record)); break;
    case GCO_CONIC: free_conic(reinterpret_cast<CONIC**>(record)); break;
    case GCO_PCURVE:
    case GCO_EDGE:  // an edge's record is its parameter-plane PCURVE
      free_pcurve(reinterpret_cast<PCURVE**>(record));
      break;
    case GCO_PSURFACE: free_psurface(reinterpret_cast<PSURFACE**>(record)); break;
    case GCO_FCETSOL: free_fsol(reinterpret_cast<FCETSOL**>(record)); break;
    case GCO_CST: free_cst(reinterpret_cast<CST**>(record)); break;
    default: gco_free(*record); *record = nullptr; break;
  }
}
}  // namespace

bool dr_cat_ent_reads(int type) { return row_of(type) != nullptr || element_row_of(type) != nullptr; }

int dr_cat_ent(int model, int element, const double* data, int n, int type, int subtype, int layer, char usage,
               HEntity_definition* slot) {
  if (type == 6) {
    log_error("Error: cannot read CATIA face via dr_cat_ent\n");
    return -1;
  }
  const Decoder_row* row = row_of(type);
  const Element_decoder_row* element_row = element_row_of(type);
  if (row == nullptr && element_row == nullptr) return -1;
  const int gco_type = row != nullptr ? row->gco_type : element_row->gco_type;
  const char* message = row != nullptr ? row->message : element_row->message;
  void* record = nullptr;
  // A curve or surface of subtype 1 is read from its polynomial data alone,
  // whatever B-spline block it carries.
  const bool plain = subtype == 1 && (type == 3 || type == 203 || type == 5);
  const int decoded = row != nullptr ? row->decode(data, n, &record)
                                     : element_row->decode(plain ? 0 : model, element, data, n, &record);
  if (decoded < 0 || record == nullptr) {
    log_error(own_text, message);
    return -1;
  }
  ENTITY_HEADER* header = create_entity_header(600, gco_type, layer, 'm', 'y', 'y', usage);
  if (header == nullptr) {
    free_record(gco_type, &record);
    log_error(own_text, message);
    return -1;
  }
  if (gco_type == GCO_PSURFACE) {
    // The partial-degeneracy code found by the decoder becomes a lasting
    // mark on the slot; the record's field goes back to 0.
    PSURFACE* surface = static_cast<PSURFACE*>(record);
    if (surface->pdegen == 5 || surface->pdegen == 6) {
      int position = 0;
      const int code = surface->pdegen;
      if (find_attribute_index(slot, 0, kPdegenCode, &position) != 0 &&
          add_gco_int_attribute(slot, 0, kPdegenCode, "PDEGEN", 1, &code) != 0) {
        free_entity_header(&header);
        free_record(gco_type, &record);
        log_error(own_text, message);
        return -1;
      }
      surface->pdegen = 0;
    }
  }
  slot->header = header;
  slot->entity = record;
  add_model_attribute_values(element, slot, 0);
  return 0;
}

void dr_cat_data(int model, int element, int& size, double* buffer, int& status) {
  const int capacity = size;
  status = 0;
  size = 0;
  int error = 0;
  cirsiz(model, element, size, error);
  if (error != 0) {
    status = error;
    return;
  }
  if (capacity < size) {
    status = -1;
    return;
  }
  int bytes = 0;
  decode_element_record(model, element, [&] {
    int type = 0, stype = 0, zero = 0, e = 0;
    cirtps(model, element, type, stype, zero, e);
    return type;
  }(), reinterpret_cast<unsigned char*>(buffer), capacity * 8, bytes, error);
  status = error;
}

int read_element_data(int model, int element, int size, double** buffer, int* capacity) {
  if (*capacity < size) {
    *capacity = size;
    delete[] *buffer;
    *buffer = new double[static_cast<size_t>(size)];
  }
  int n = *capacity;
  int status = 0;
  dr_cat_data(model, element, n, *buffer, status);
  return status;
}

namespace {

// The element error line written last, and how many identical lines came
// after it without being written.
struct Repeated_error {
  std::string line;
  int repeats = 0;
};
Repeated_error g_repeated_error;

}  // namespace

void end_catia_entity_errors() {
  if (g_repeated_error.repeats > 0)
    log_error("%s (repeated %d times)\n", g_repeated_error.line.c_str(), g_repeated_error.repeats);
  g_repeated_error = Repeated_error{};
}

void log_catia_entity_error(int model, int element, int type) {
  char text[512];
  int length = 0, status = 0;
  read_element_text(model, element, length, text, sizeof text, status);
  char line[600];
  if (length > 0) std::snprintf(line, sizeof line, "Error: for catia id %d ident %s", element, text);
  else std::snprintf(line, sizeof line, "Error: for catia id %d type %d", element, type);
  // A run of identical lines is written once, and its count when it ends.
  if (!g_repeated_error.line.empty() && g_repeated_error.line == line) {
    ++g_repeated_error.repeats;
    return;
  }
  end_catia_entity_errors();
  log_error("%s\n", line);
  g_repeated_error.line = line;
}

void log_processed_entity(int model, int element, int layer, const char* label, int gco_id) {
  // With the read log off, or no file to write it to, the line is not made
  // (the element's text not read): the channel only notes that it wrote
  // nothing, before it would look at its arguments.
  if (progress_switches.read_ents == 0 || progress_stream() == nullptr) {
    log_read("%s", "");
    return;
  }
  char text[512];
  int length = 0, status = 0;
  read_element_text(model, element, length, text, sizeof text, status);
  std::string line;
  char buf[1024];
  if (length > 0) {
    std::string id(text);
    while (id.size() > 6 && id.back() == ' ') id.pop_back();
    std::snprintf(buf, sizeof buf, "%s catia id %d ident %s layer %d processed", label, element, id.c_str(), layer);
  } else {
    std::snprintf(buf, sizeof buf, "%s catia id %d layer %d processed", label, element, layer);
  }
  line = buf;
  if (gco_id >= 0) log_read("%s - gco id %d\n", line.c_str(), gco_id);
  else log_read("%s \n", line.c_str());
}

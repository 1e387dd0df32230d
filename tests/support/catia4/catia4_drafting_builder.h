#pragma once
// Drafting content of CATIA V4 model files for the tests of the drafting
// reader: drafts (sheets) with their views, background planes and their
// geometry in the master work space's plane record, and the data of draw
// elements, in either model form.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/catia4/catia4_model_builder.h"

namespace c4test {

// A view of a sheet as its kind-6 record stores it.
struct View_spec {
  std::string name = "*VU";
  int plane = 1;          // background plane number (entry bytes 6-7)
  double angle = 0;       // degrees, stored as cosine and sine
  double scale = 1;
  double tx = 0, ty = 0;  // translation on the sheet
  double clip[4] = {-100, 100, 100, -100};  // c0 to c3
  int show = 0;           // first record byte: shows the 3D geometry
  // Layer filter (kind 21) when `filter` is set: the layers it hides.
  std::vector<int> filter_layers;
  bool filter = false;
  bool record = true;     // false: no view record (unreadable view)
};

// A sheet and the handles of its views, chained draft -> views -> draft.
struct Draft {
  int handle = -1;
  std::vector<int> views;
};

// A draft header (type 0, subtype 161) with its name.
Draft add_draft(Model_builder& b, const std::string& name);
// A view element on the draft; its handle.
int add_view(Model_builder& b, Draft& draft, const View_spec& view);
// A view of the whole sheet on the plane: scale 1, no 3D geometry, its clip
// enclosing views of the default clip.  A run with VXC_DEV set merges the
// draft's drawing with it, so that the plane becomes the drawing's own.
View_spec sheet_view(int plane);

// A background plane element (type 83, subtype 128) numbered `number` in
// the master work space's group.
int add_background_plane(Model_builder& b, int number);

// One plane's geometry for the master work space's plane record.
struct Plane_geometry {
  std::array<double, 3> origin{0, 0, 0}, axis1{1, 0, 0}, axis2{0, 1, 0};
};
// The plane record's values for planes 1 to n (set_workspace_planes).
std::vector<double> plane_record_values(const std::vector<Plane_geometry>& planes);

// Element data as the reader's data copy holds it: the payload encoded in
// the model's form, as doublewords.
std::vector<double> element_words(const Payload& payload, Form form);

// A draw arrow's data: x, y, angle, length, symbol scale and the two flags
// (follows the view scale, keeps its start).
Payload arrow_data(double x, double y, double angle, double length, double scale, int follows_view = 0,
                   int keeps_start = 0);
// An area's data: its polygons (x, y vertices) and the hatch code.
Payload area_data(const std::vector<std::vector<std::array<double, 2>>>& polygons, int hatch_code);

// A draw arrow element (type 100) of the subtype on the plane, in the
// master work space's group; an area element (type 102).
int add_arrow(Model_builder& b, int plane, int subtype, const Payload& data);
int add_area(Model_builder& b, int plane, const Payload& data);

// A grid's data: origin, the two angles and steps, k0 to k3, s0 and s1.
Payload grid_data(double x, double y, double angle1, double angle2, double step1, double step2, int k0, int k1,
                  int k2, int k3, int s0 = 0, int s1 = 0);
// A point grid (type 85) or line grid (92) element on the plane.
int add_grid(Model_builder& b, int type, int plane, const Payload& data);

// A workspace: a group head (type 0) whose ring holds a background plane
// numbered `plane` and the members added after it.
struct Workspace {
  int head = -1;
  std::vector<int> members;
};
Workspace add_workspace(Model_builder& b, int plane);
// Adds the element to the workspace's ring; its handle.
int add_to_workspace(Model_builder& b, Workspace& w, Element e);
// A draw point (type 80) on the plane; not chained.
Element draw_point(double x, double y, int plane);
// A draw ditto (type 90) on the plane placing the workspace: x, y, angle
// (radians) and scale in kind 2; not chained.
Element draw_ditto(int plane, const Workspace& w, double x, double y, double angle, double scale);

// A version 3 text element's record.
struct Text_record_spec {
  struct Piece {
    int line;
    std::string chars;
  };
  std::vector<Piece> pieces;
  double x = 0, y = 0, angle = 0;  // radians
  int standard = 0;
  int anchor = 1;
  double line_gap = 0;
  double box_o = 0, box_d = 0;  // note box values at 32 and 36
  std::vector<std::array<double, 2>> left, right;  // leader (angle, length) pairs
  int font = 1;
  double spacing = 0.5, slant = 0, height = 2, width = 1;
};
std::vector<unsigned char> text_record_bytes(const Text_record_spec& t, Form form);
// A text element (type 99) of the subtype (0 note, 1 text, 2 to 5 other
// kinds) on the plane, in the master work space's group.
int add_text(Model_builder& b, int plane, int subtype, const Text_record_spec& t);

// A record written byte by byte (dimension graphic records), reals in the
// model's short form.
class Short_record {
 public:
  explicit Short_record(Form form, size_t size = 128) : form_(form), b_(size, 0) {}
  Short_record& byte(size_t at, unsigned v) {
    b_[at] = static_cast<unsigned char>(v);
    return *this;
  }
  Short_record& u16(size_t at, int v) {
    b_[at] = static_cast<unsigned char>((v >> 8) & 0xFF);
    b_[at + 1] = static_cast<unsigned char>(v & 0xFF);
    return *this;
  }
  Short_record& real(size_t at, double v) {
    std::vector<unsigned char> r;
    if (form_ == Form::mvs) {
      r = ibm_short_bytes(v);
    } else {
      const float f = static_cast<float>(v);
      uint32_t u;
      std::memcpy(&u, &f, 4);
      r = {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
           static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    }
    std::copy(r.begin(), r.end(), b_.begin() + static_cast<long>(at));
    return *this;
  }
  Short_record& text(size_t at, const std::string& s) {
    b_[at] = static_cast<unsigned char>(s.size());
    const std::vector<unsigned char> c =
        form_ == Form::mvs ? ebcdic_bytes(s) : std::vector<unsigned char>(s.begin(), s.end());
    std::copy(c.begin(), c.end(), b_.begin() + static_cast<long>(at + 1));
    return *this;
  }
  const unsigned char* data() const { return b_.data(); }
  int size() const { return static_cast<int>(b_.size()); }

 private:
  Form form_;
  std::vector<unsigned char> b_;
};

// A symbol definition: its name and sub-elements (type code, subtype,
// colour index, data in the model's form as doublewords).
struct Symbol_part {
  int type;
  int subtype = 0;
  int colour = 0;
  Payload data;
};
int add_symbol_definition(Model_builder& b, const std::string& name, const std::vector<Symbol_part>& parts);
// A draw symbol occurrence (type 95) on the plane in the master work
// space's group: x, y, angle, scale and the sub-elements it leaves out.
int add_symbol(Model_builder& b, int plane, int definition, double x, double y, double angle, double scale,
               const std::vector<int>& suppressed = {});

// The model's drafting standard record (reader type -54, subtype 1, on IRA
// chain 0): terminator code (byte 15: 2 circle, 3 slash, else arrowhead),
// overshoot, arrowhead half-angle and length, character heights and widths
// of the four size classes, circle size and the decimal mark byte 42.
struct Drafting_standard {
  int terminator = 1;
  double overshoot = 1, half_angle = 0.25, arrow = 3;
  double heights[4] = {3.5, 5, 2.5, 7}, widths[4] = {2.5, 3.5, 1.8, 5};
  double circle = 1;
  int decimal = 0;
  std::string fonts = "DSUSDSFCDSJPDSUK";  // the four text font names (byte 80)
};
int add_drafting_standard(Model_builder& b, const Drafting_standard& s);
// A version 3 dimension element (type 91) of the subtype holding the record.
int add_dimension(Model_builder& b, int plane, int subtype, const Short_record& record);

// A distance dimension's record (subtype 17): one free text, values 20 and
// 12 along the angle from (x, y), three extension lines in two witness
// slots, tolerances +0.5 / -0.25, precision 6.
Short_record distance_record(Form form, double x = 0, double y = 0, double angle = 0);

// An angle dimension's record (subtype 64) about (cx, cy): start angle and
// span in radians, radius 10, one value, precision in degrees.
Short_record angle_record(Form form, double cx, double cy, double start, double span);

// A radius or diameter dimension's record: centre (2, 3), direction 0, one
// value, the overhang, side sign +1; byte 4 the standard flag (1 ANSI).
Short_record radius_record(Form form, double value, double overhang, int ansi = 0);

// The drafting sample: planes 2 and 3 placed in model space; draft SHEET1
// with a view of plane 2 (angle 90, scale 2, at (10, 20), showing the 3D
// geometry) and a view of plane 3 (scale 0.5); draft SHEET2 with one view of
// plane 3; a draw arrow on plane 2 and one on plane 5, which has no view;
// an area on plane 3; a line grid of 6 lines on plane 3; a note of two
// lines with one leader on plane 2; the drafting standard record and a
// distance dimension, an angle dimension (1.5 radians about (4, 8)) and a
// radius dimension (subtype 85) on plane 2; a point; a draw point at (2, 3)
// on plane 2 and one on plane 5 (a background plane without view); a draw
// ditto on plane 3 at (10, 0), angle
// pi/2, scale 2 of a workspace holding a draw point (0.5, 0.25) and a
// nested ditto at (1, 0), angle pi/6, scale 1.5 of a workspace holding a
// draw point (1, 0); a symbol MARK of one draw point (1, 0) placed on plane
// 2 at (4, 4).
Model_builder drafting_sample(Form form);

// Two drafts, SHEET1 and SHEET2, each with one view of plane 1; with
// `listed_twice` the Index block lists SHEET1's header a second time after
// SHEET2: an entry of its own whose data pointer is SHEET1's record and
// whose group holds SHEET1's view.
Model_builder two_drafts(Form form, bool listed_twice);

}  // namespace c4test

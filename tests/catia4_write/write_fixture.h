#pragma once
// Fixture of the CATIA V4 writer tests: the run state, the reader and the
// writer reset around each test (no start model open, the AIX form), and
// makers of the GCO entities the writer writes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "tests/support/block_builder.h"
#include "tests/support/test_env.h"

class Catia4_write_test : public Gcv_test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

namespace c4w {

using Vec3 = std::array<double, 3>;

// The display of a made entity.
struct Look {
  int layer = 0;
  bool hidden = false;     // visible 'n'
  std::string tag;         // TAG attribute, none when empty
  int colour_system = -1;  // COLOUR attribute (system, value); none when -1
  int colour_value = 0;
};

// Looks of one kind.
Look on_layer(int layer);
Look hidden();
Look tagged(const std::string& tag);
Look coloured(int system, int value);

// Each adds one model entity to the block and returns its slot.
int add_point(Test_block& b, const Vec3& p, const Look& look = {});
int add_line(Test_block& b, const Vec3& a, const Vec3& e, const Look& look = {});
// A STRING of one or two sections of points (lines of two, polylines of
// more).
int add_string(Test_block& b, const std::vector<std::vector<Vec3>>& sections, const Look& look = {});
// A conic of form 'a', 'e', 'h' or 'p' about `centre` in the plane of the
// unit axes x and y (z their cross product).
int add_conic(Test_block& b, char form, const Vec3& centre, const Vec3& x, const Vec3& y, double theta,
              double major, double minor, double start, double end, const Look& look = {});
int add_plane(Test_block& b, const Vec3& o, const Vec3& u, const Vec3& v, const Look& look = {});
// An axis system: its name, origin and the three rows of its mapping.
int add_axis(Test_block& b, const char* name, const Vec3& o, const Vec3& x, const Vec3& y, const Vec3& z,
             const Look& look = {});
// A DIMENSION2 model text of one text block, its lines as sub-texts, with
// the height, line spacing and base angle (radians) and the orientation
// whose columns are the text's base, up and normal directions.
int add_dimension_text(Test_block& b, const std::vector<std::string>& lines, const Vec3& origin, double height,
                       double spacing, double angle, const std::array<Vec3, 3>& columns, int he_id,
                       const Look& look = {});
// A TEXT of lines at a model origin, unrotated.
int add_text(Test_block& b, const std::vector<std::string>& lines, const Vec3& origin, double height, double spacing,
             const Look& look = {});

// A PCURVE of a form ('z' Bezier, 's' uniform B-spline, 'n' with the
// knots given: poles + degree - 1 values) through the poles (x, y, z,
// weight), its rational flag set when asked; trimmed to [trim0, trim1]
// when trim0 < trim1.
int add_pcurve(Test_block& b, char form, int degree, const std::vector<std::array<double, 4>>& poles,
               const std::vector<double>& knots = {}, bool rational = false, double trim0 = 0, double trim1 = 0,
               const Look& look = {});

// A PSURFACE of form 'z', 's' or 'n' (knots given: poles + degree - 1
// values in each direction) of rows of poles (x, y, z, weight) along u;
// `rational` sets its rational flag (form 'n').
int add_psurface(Test_block& b, char form, int degree_u, int degree_v,
                 const std::vector<std::vector<std::array<double, 4>>>& rows, const std::vector<double>& uknots = {},
                 const std::vector<double>& vknots = {}, const Look& look = {}, bool rational = false);

// One point of a constraint: the point, its lock and constraint codes,
// the vectors and the curve value the code asks for.
struct Cst_point {
  Vec3 p;
  int lock = 0;
  int code = 0;
  std::vector<Vec3> vectors = {};
  double curve = 0;
};
// A CST of the points with the inverse-direction switch.
int add_cst(Test_block& b, const std::vector<Cst_point>& points, int inverse = 0, const Look& look = {});

// A DETAIL (usage 'g', as a model read makes it) of the members, whose
// usage becomes 'g'; named by the look's TAG.
int add_detail(Test_block& b, const std::vector<int>& members, const Look& look = {});
// A GROUP (usage 'n') of the members, whose usage becomes 'g'.
int add_group(Test_block& b, const std::vector<int>& members, const Look& look = {});
// A DITTO of a detail slot: scale, the images of the x, y and z axes (by
// rows) and the translation.
int add_ditto(Test_block& b, int detail, double scale, const std::array<Vec3, 3>& axes, const Vec3& translation,
              const Look& look = {});

// A data record of display standards: each standard's name and its
// sub-options (name, table 'b' byte, 'w' word or 'r' real, value), in the
// standards sub-record (10384) after one sub-record of kind 1; reals and
// names in the form of `mvs`.
struct Sub_option {
  std::string name;
  char table;
  double value;
};
struct Standard {
  std::string name;
  std::vector<Sub_option> subs;
};
std::vector<unsigned char> standards_record(const std::vector<Standard>& standards, bool mvs);

// The DESIGN of slot 0, as a read leg makes it (units 1).
void add_design(Test_block& b, double units = 1.0);

// A new model opened for writing at `path` in the AIX or MVS form, titled
// `title`, after a fresh writer state, the extents of a block holding a
// DESIGN alone and the colour table reset: true when it is open.
bool open_empty_model(const std::string& path, const char* title, bool mvs);

// A display row (ENT VIS ATTR) of an entity: in view `view` (-1 all), from
// segment position `start` to `end`, with a font (0: invisible there) and a
// thickness (-1: the entity's own).
void add_display_row(Test_block& b, int id, int view, double start, double end, int font, int thickness = -1);

// In the model being written: the word of the entry at an entry position
// at byte `at`, and the entry position of the element at a data position.
uint32_t entry_word(uint32_t position, int at);
uint32_t entry_of(int data_position);

}  // namespace c4w

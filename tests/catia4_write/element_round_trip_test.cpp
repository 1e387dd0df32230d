// Models read, written by the CATIA V4 writer and read again, one row per
// element kind: the second read gives every entity of the first read back
// field for field (element ids aside), paired by the element each was
// written to.  Models of a text in a turned frame with its own font, size,
// thickness and colour come from the tests' model-file builder; the others
// from blocks the writer writes first.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "catia4/decode/colours_axes.h"
#include "catia4/decode/faces/face_steps.h"
#include "catia4/decode/masks.h"
#include "catia4/file/numbers.h"
#include "catia4/write/leg/write_leg.h"
#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "gco/records/facet_solids.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"
#include "tests/catia4_write/grid_faces.h"
#include "tests/catia4_write/write_fixture.h"
#include "tests/support/catia4/catia4_model_builder.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_round_trip.h"
#include "tests/support/catia4/catia4_wireframe_builder.h"
#include "tests/support/record_compare.h"

namespace {

using c4w::Vec3;
constexpr double kPi = std::numbers::pi;

// A facetted cube of side s, its six facets coloured by `colours` (colour
// numbers of the table, or NEW_FACET_COLOUR for none).
int add_coloured_cube(Test_block& b, double s, const std::vector<int>& colours) {
  const double p[8][3] = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}, {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}};
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  const double normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
  FCETSOL* f = create_fsol(CREATE_FSOL_FULL, 8, 6);
  for (int i = 0; i < 8; ++i)
    for (int d = 0; d < 3; ++d) f->points[i][d] = p[i][d];
  for (int k = 0; k < 6; ++k) {
    Facet& facet = f->facets[k];
    for (int d = 0; d < 3; ++d) facet.normal[d] = normals[k][d];
    facet.ndom = 1;
    facet.loops = static_cast<int*>(gco_malloc(5 * sizeof(int)));
    facet.loops[0] = 4;
    for (int i = 0; i < 4; ++i) facet.loops[1 + i] = quads[k][i];
    facet.colour = colours[static_cast<std::size_t>(k)];
  }
  const int slot = b.add(GCO_FCETSOL, f);
  add_colour_attribute(b.block()->gco_data, slot, 1, 3);
  return slot;
}

// Rows of poles of an nu x nv net over a wavy sheet, weights from 1 up.
std::vector<std::vector<std::array<double, 4>>> net(int nu, int nv, bool rational) {
  std::vector<std::vector<std::array<double, 4>>> rows;
  for (int v = 0; v < nv; ++v) {
    std::vector<std::array<double, 4>> row;
    for (int u = 0; u < nu; ++u)
      row.push_back({u * 10.0, v * 6.0 + u, std::sin(u + 0.7 * v) * 3, rational ? 1 + 0.25 * ((u * v) % 3) : 1.0});
    rows.push_back(row);
  }
  return rows;
}

// The grid surface of the grid faces as a rational surface: the same
// square, its inner poles weighted.
int add_rational_grid_surface(Test_block& b) {
  std::vector<std::vector<std::array<double, 4>>> rows;
  for (int j = 0; j < 5; ++j) {
    std::vector<std::array<double, 4>> row;
    for (int i = 0; i < 5; ++i) row.push_back({10.0 * i, 10.0 * j, 0, 1 + 0.5 * ((i + j) % 2)});
    rows.push_back(row);
  }
  const int id = c4w::add_psurface(b, 'n', 1, 1, rows, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {}, true);
  b[id].header->usage = 's';
  return id;
}

// The packed RGB that the model read gives a colour number of the default
// table.
int default_rgb(int index) {
  double r = 0, g = 0, bl = 0;
  default_colour_rgb(index, r, g, bl);
  return (static_cast<int>(r * 255) * 256 + static_cast<int>(g * 255)) * 256 + static_cast<int>(bl * 255);
}

struct Row {
  const char* name;
  std::function<void(Test_block&)> build;
  std::function<void(c4rt::Options&)> options = nullptr;
  double model_dimension = 0;  // "mdim" for both writes; 0 the default
};

std::vector<Row> rows() {
  std::vector<Row> r;
  r.push_back({"arc within the model space", [](Test_block& b) {
                 c4w::add_conic(b, 'a', {5, 6, 7}, {1, 0, 0}, {0, 0.6, 0.8}, 0, 12.5, 0, 0.25, 2.5);
               }});
  r.push_back({"ellipse within the model space", [](Test_block& b) {
                 c4w::add_conic(b, 'e', {-40, 2, 3}, {0, 1, 0}, {0, 0, 1}, 0.3, 20, 10, 0.2, 2.5);
               }});
  r.push_back({"arc beyond the default model space, its model space given", [](Test_block& b) {
                 c4w::add_conic(b, 'a', {25000, -30000, 100}, {1, 0, 0}, {0, 1, 0}, 0, 400, 0, 0.5, 3);
               }, nullptr, 100000});
  r.push_back({"strings of several sections", [](Test_block& b) {
                 c4w::add_string(b, {{{0, 0, 0}, {5, 0, 0}}, {{5, 0, 0}, {5, 5, 0}}});
                 c4w::add_string(b, {{{1, 1, 1}, {4, 2, 1}}, {{4, 2, 1}, {-2, 6, 7}}}, c4w::hidden());
               }});
  r.push_back({"uniform B-spline curve on a layer", [](Test_block& b) {
                 c4w::add_pcurve(b, 's', 3,
                                 {{{0, 0, 0, 1}}, {{10, 5, 0, 1}}, {{20, -5, 2, 1}}, {{30, 8, 4, 1}}, {{40, 0, 1, 1}}},
                                 {}, false, 0, 0, c4w::on_layer(17));
               }});
  r.push_back({"plane and axis system", [](Test_block& b) {
                 c4w::add_plane(b, {1, 2, 3}, {0.6, 0.8, 0}, {0, 0, 1});
                 c4w::add_axis(b, "FRAME", {10, 20, 30}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
               }});
  r.push_back({"NURBS surface of 4 u poles by 6 v poles, nurbs on", [](Test_block& b) {
                 c4w::add_psurface(b, 'n', 2, 3, net(4, 6, true), {0, 0, 1, 2, 2}, {0, 0, 0, 1, 2, 3, 3, 3}, {}, true);
               }, [](c4rt::Options& o) { o.nurbs = true; }});
  r.push_back({"polynomial surface of 7 u poles by 4 v poles", [](Test_block& b) {
                 c4w::add_psurface(b, 'n', 3, 3, net(7, 4, false), {0, 0, 0, 1, 2, 3, 4, 4, 4}, {0, 0, 0, 1, 1, 1});
               }});
  r.push_back({"two free faces sharing an edge", [](Test_block& b) {
                 const int surface = c4w::add_grid_surface(b);
                 c4w::add_grid_faces(b, surface, {c4w::box_face(0, 0, 1, 1), c4w::box_face(1, 0, 2, 1)});
               }});
  r.push_back({"two free faces sharing an edge, edge curves as elements", [](Test_block& b) {
                 const int surface = c4w::add_grid_surface(b);
                 c4w::add_grid_faces(b, surface, {c4w::box_face(0, 0, 1, 1), c4w::box_face(1, 0, 2, 1)});
               }, [](c4rt::Options& o) { o.create_edge_curves = true; }});
  r.push_back({"free faces on a rational surface, nurbs on", [](Test_block& b) {
                 const int surface = add_rational_grid_surface(b);
                 c4w::add_grid_faces(b, surface, {c4w::box_face(0, 0, 2, 1), c4w::box_face(2, 0, 4, 3)});
               }, [](c4rt::Options& o) { o.nurbs = true; }});
  r.push_back({"facetted solid with facet colours", [](Test_block& b) {
                 add_coloured_cube(b, 10, {2, 4, NEW_FACET_COLOUR, 5, 2, 7});
               }});
  r.push_back({"constraint", [](Test_block& b) {
                 c4w::add_cst(b, {{{0, 0, 0}, 0, 0}, {{5, 1, -2}, 1, 10, {{0, 0.6, 0.8}}}});
               }});
  return r;
}

// The pairs of entities of two reads of models written one from the other:
// each slot of `first` the writer wrote (its tg_id an element) with the
// slot of `second` read from that element.  `unpaired` lists the written
// kinds whose element gave nothing.
std::vector<std::pair<int, int>> pairs(const GCO_block_struct& first, const GCO_block_struct& second,
                                       std::vector<std::string>& unpaired) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < first.num_ents; ++i) {
    const HEntity_definition& a = first.gco_data[i];
    if (a.header == nullptr || a.entity == nullptr || a.tg_id <= 0 || a.header->entity_type == GCO_DESIGN) continue;
    int found = -1;
    for (int j = 0; j < second.num_ents && found < 0; ++j) {
      const HEntity_definition& b = second.gco_data[j];
      if (b.header != nullptr && b.he_id == a.tg_id && b.header->entity_type == a.header->entity_type) found = j;
    }
    if (found < 0) unpaired.push_back(std::string(gco_type_name(a.header->entity_type)) + " " + std::to_string(i));
    else out.emplace_back(i, found);
  }
  return out;
}

// Field by field, element ids (and the ids that name other slots) aside.
std::string differences(const GCO_block_struct& first, const GCO_block_struct& second, int a, int b) {
  const HEntity_definition& x = first.gco_data[a];
  const HEntity_definition& y = second.gco_data[b];
  Differences d;
  d.set_tolerance(1e-9);
  d.set_place(std::string(gco_type_name(x.header->entity_type)) + " " + std::to_string(a) + " ");
  d.number("layer", x.header->layer_number, y.header->layer_number);
  d.number("visible", x.header->visible, y.header->visible);
  d.number("usage", x.header->usage, y.header->usage);
  int sa = 0, va = 0, sb = 0, vb = 0;
  const int ca = get_colour_attribute(first.gco_data, a, &sa, &va);
  const int cb = get_colour_attribute(second.gco_data, b, &sb, &vb);
  d.number("has colour", ca, cb);
  if (ca == 0 && cb == 0 && sa == 100 && sb == 100) d.number("colour", va, vb);
  switch (x.header->entity_type) {
    case GCO_FACE: {
      // The ids of the surface, the edges and the solid are slots of each
      // read; the loops' counts, senses and (u, v) curves are compared.
      const FACE& f = *static_cast<const FACE*>(x.entity);
      const FACE& g = *static_cast<const FACE*>(y.entity);
      d.number("ndom", f.ndom, g.ndom);
      d.ints("nedges", f.nedges, g.nedges, f.ndom == g.ndom ? f.ndom : 0);
      d.number("dirn", f.dirn, g.dirn);
      int uses = 0;
      for (int l = 0; f.ndom == g.ndom && l < f.ndom; ++l) uses += f.nedges[l];
      for (int u = 0; d.empty() && u < uses; ++u) {
        d.number("direction", f.direction[u], g.direction[u]);
        if (d.both("edgecurve", f.edgecurve[u], g.edgecurve[u])) {
          PCURVE p = *f.edgecurve[u], q = *g.edgecurve[u];
          p.edge_srf_id_lo = q.edge_srf_id_lo = p.edge_crv_id_lo = q.edge_crv_id_lo = 0;
          p.edge_srf_id_hi = q.edge_srf_id_hi = p.edge_crv_id_hi = q.edge_crv_id_hi = 0;
          compare_records(GCO_PCURVE, &p, &q, d);
        }
      }
      break;
    }
    case GCO_EDGE: {
      const EDGE& e = *static_cast<const EDGE*>(x.entity);
      const EDGE& f = *static_cast<const EDGE*>(y.entity);
      d.number("nface", e.nface, f.nface);
      break;
    }
    default:
      compare_records(x.header->entity_type, x.entity, y.entity, d);
  }
  return d.joined();
}

// The loops of a facetted solid each begin at their smallest point index:
// a loop read from its edges may start at another of its points.
void start_loops_at_their_least_point(GCO_block_struct& b) {
  for (int i = 0; i < b.num_ents; ++i) {
    HEntity_definition& s = b.gco_data[i];
    if (s.header == nullptr || s.entity == nullptr || s.header->entity_type != GCO_FCETSOL) continue;
    FCETSOL& f = *static_cast<FCETSOL*>(s.entity);
    for (int k = 0; k < f.nfac; ++k) {
      int* loop = f.facets[k].loops;
      for (int l = 0; loop != nullptr && l < std::abs(f.facets[k].ndom); ++l) {
        const int n = *loop;
        std::rotate(loop + 1, std::min_element(loop + 1, loop + 1 + n), loop + 1 + n);
        loop += 1 + n;
      }
    }
  }
}

// The first model (at `first_path`, read into `first`) written and read
// again; the differences of every pair (the first model read afresh, as
// the write maps the colours of the block it writes) and the entities
// that did not come back.
std::string round_trip(GCO_block_struct& first, const std::string& first_path, const c4rt::Options& options,
                       const std::string& path, int& pairs_made, int& second_count) {
  GCO_block_struct second{nullptr, 0, 0, 1};
  const int rc = c4rt::write_and_read(first, path, options, second);
  GCO_block_struct reference{nullptr, 0, 0, 1};
  std::string text;
  if (rc != 0) text += "write and read: " + std::to_string(rc) + "\n";
  if (c4rt::read_back(first_path, reference) != 0 || reference.num_ents != first.num_ents) text += "first model read again\n";
  for (int i = 0; i < first.num_ents && i < reference.num_ents; ++i) reference.gco_data[i].tg_id = first.gco_data[i].tg_id;
  start_loops_at_their_least_point(reference);
  start_loops_at_their_least_point(second);
  std::vector<std::string> unpaired;
  const std::vector<std::pair<int, int>> p = pairs(reference, second, unpaired);
  for (const std::string& u : unpaired) text += "not read back: " + u + "\n";
  for (const auto& [a, b] : p) {
    const std::string d = differences(reference, second, a, b);
    if (!d.empty()) text += d + "\n";
  }
  pairs_made = static_cast<int>(p.size());
  second_count = second.num_ents;
  free_gco_block(&reference);
  free_gco_block(&second);
  return text;
}

class Element_round_trip_test : public Catia4_write_test, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    run_settings.catia4_writer.mdim = 0;
    run_settings.catia4_writer.mdim_value = 0;
    run_settings.catia4_reader.facet_colour = 0;
    Catia4_write_test::TearDown();
  }
};

TEST_P(Element_round_trip_test, EveryKindComesBackFieldForField) {
  open_progress();
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    Test_block b;
    c4w::add_design(b);
    row.build(b);
    c4rt::Options options;
    options.mvs = GetParam();
    if (row.options) row.options(options);
    run_settings.catia4_writer.mdim = row.model_dimension > 0 ? 1 : 0;
    run_settings.catia4_writer.mdim_value = row.model_dimension;
    run_settings.catia4_reader.facet_colour = 1;
    GCO_block_struct first{nullptr, 0, 0, 1};
    ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("first.model"), options, first), 0) << progress_text();
    int made = 0, count = 0;
    const std::string text = round_trip(first, temp_path("first.model"), options, temp_path("second.model"), made, count);
    EXPECT_EQ(text, "");
    EXPECT_GT(made, 0);
    // Nothing more comes back than was read.
    EXPECT_EQ(count, first.num_ents);
    EXPECT_EQ(last_write_counts().not_written, 0);
    free_gco_block(&first);
  }
}

// A model of 3D texts of their own fonts, sizes, thicknesses and colours in
// turned frames, as another writer makes them: read, written and read
// again, each text keeps every parameter the read gave it.
TEST_P(Element_round_trip_test, ThreeDimensionalTextsKeepEveryParameter) {
  const c4test::Form form = GetParam() ? c4test::Form::mvs : c4test::Form::aix;
  c4test::Model_builder m(form, "TEXTS");
  c4test::Text_attributes turned;
  turned.colour = 7;
  turned.size = 19;
  turned.thickness = 2;
  turned.font = "DSDC    ";
  turned.base = {std::cos(kPi / 6), std::sin(kPi / 6), 0};
  turned.up = {-std::sin(kPi / 6) * std::cos(0.4), std::cos(kPi / 6) * std::cos(0.4), std::sin(0.4)};
  c4test::add_text_point(m, {12, -3, 40}, "TURNED FRAME", 30, &turned, false, "T ONE");
  c4test::Text_attributes centred = turned;
  centred.colour = 4;
  centred.size = 5;
  centred.thickness = 3;
  centred.centred = true;
  centred.fixed = true;
  centred.italic = true;
  centred.font = "CHR_DSFT";
  c4test::add_text_point(m, {-7, 8, 9}, "CENTRED", 0, &centred, false, "T TWO");
  const std::string path = temp_path("texts.model");
  ASSERT_TRUE(c4test::write_file(path, c4test::File_builder().add(m).build()));
  GCO_block_struct first{nullptr, 0, 0, 1};
  ASSERT_EQ(c4rt::read_back(path, first), 0);
  set_model_form_mvs(0);
  int texts = 0;
  for (int i = 0; i < first.num_ents; ++i)
    if (first.gco_data[i].header && first.gco_data[i].header->entity_type == GCO_DIMENSION2) ++texts;
  ASSERT_EQ(texts, 2);
  c4rt::Options options;
  options.mvs = GetParam();
  int made = 0, count = 0;
  const std::string text = round_trip(first, path, options, temp_path("again.model"), made, count);
  EXPECT_EQ(text, "");
  EXPECT_GE(made, 2);
  EXPECT_EQ(count, first.num_ents);
  free_gco_block(&first);
}

// A conic beyond the model space of the write goes out as the curve
// element of its shape, and the run counts nothing unwritten.
TEST_P(Element_round_trip_test, AConicBeyondTheModelSpaceComesBackAsItsCurve) {
  open_progress();
  for (const Vec3 centre : {Vec3{25000, 10, 0}, Vec3{0, -12000, 5}}) {
    Test_block b;
    c4w::add_design(b);
    const int slot = c4w::add_conic(b, 'a', centre, {1, 0, 0}, {0, 1, 0}, 0, 300, 0, 0.5, 2.75);
    c4rt::Options options;
    options.mvs = GetParam();
    GCO_block_struct read{nullptr, 0, 0, 1};
    ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("beyond.model"), options, read), 0) << progress_text();
    EXPECT_EQ(last_write_counts().not_written, 0);
    EXPECT_NE(progress_text().find("Warn: Found conic on invalid plane converting to pcurve\n"), std::string::npos);
    int curve = -1;
    for (int i = 0; i < read.num_ents; ++i)
      if (read.gco_data[i].he_id == b[slot].tg_id && read.gco_data[i].header) curve = i;
    ASSERT_GE(curve, 0);
    ASSERT_EQ(read.gco_data[curve].header->entity_type, GCO_PCURVE);
    const std::vector<double> samples = c4rt::entity_samples(b[slot]);
    EXPECT_LT(c4rt::curve_deviation(samples, static_cast<PCURVE*>(read.gco_data[curve].entity)), 1e-3);
    free_gco_block(&read);
  }
}

// Facet colours as the model read gives them with "facet_colour": each
// shell of a coloured facet and the uncoloured ones after it takes that
// facet's colour, the later facets marked as its second colour; without
// the option none.
TEST_P(Element_round_trip_test, FacetColoursReadBackShellByShell) {
  for (const bool read_colours : {true, false}) {
    SCOPED_TRACE(read_colours);
    Test_block b;
    c4w::add_design(b);
    const int slot = add_coloured_cube(b, 10, {2, 4, NEW_FACET_COLOUR, 5, 2, 7});
    run_settings.catia4_reader.facet_colour = read_colours ? 1 : 0;
    c4rt::Options options;
    options.mvs = GetParam();
    GCO_block_struct read{nullptr, 0, 0, 1};
    ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("facets.model"), options, read), 0) << progress_text();
    const FCETSOL* f = nullptr;
    for (int i = 0; i < read.num_ents; ++i)
      if (read.gco_data[i].he_id == b[slot].tg_id && read.gco_data[i].header &&
          read.gco_data[i].header->entity_type == GCO_FCETSOL)
        f = static_cast<const FCETSOL*>(read.gco_data[i].entity);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->nfac, 6);
    const int second = 0x2000000;
    const std::vector<int> expected =
        read_colours ? std::vector<int>{default_rgb(2), default_rgb(4), default_rgb(4) + second, default_rgb(5),
                                        default_rgb(2), default_rgb(7)}
                     : std::vector<int>(6, NEW_FACET_COLOUR);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(f->facets[k].colour, expected[static_cast<std::size_t>(k)]) << k;
    free_gco_block(&read);
  }
}

// A free face's surface of usage 'n' is written once, with the face (the
// face writes the surface it lies on).
TEST_P(Element_round_trip_test, AFreeFacesOwnSurfaceIsWrittenOnce) {
  open_progress();
  Test_block b;
  c4w::add_design(b);
  const int surface = c4w::add_grid_surface(b);
  b[surface].header->usage = 'n';
  c4w::add_grid_faces(b, surface, {c4w::box_face(0, 0, 2, 1)});
  c4rt::Options options;
  options.mvs = GetParam();
  GCO_block_struct read{nullptr, 0, 0, 1};
  ASSERT_EQ(c4rt::write_and_read(*b.block(), temp_path("once.model"), options, read), 0) << progress_text();
  int surfaces = 0;
  for (int i = 0; i < read.num_ents; ++i)
    if (read.gco_data[i].header && read.gco_data[i].header->entity_type == GCO_PSURFACE) ++surfaces;
  EXPECT_EQ(surfaces, 1);
  EXPECT_NE(progress_text().find("     Surfaces  - 1\n"), std::string::npos) << progress_text();
  free_gco_block(&read);
}

// Two free faces sharing an edge: each is read as its own open solid of one
// face, and the file joins their edge uses, the edge element of each face
// linked to the other's; with edge curves as elements both uses lie on one
// curve element.
TEST_P(Element_round_trip_test, TwoFreeFacesShareTheirEdge) {
  open_progress();
  for (const bool curves_as_elements : {false, true}) {
    SCOPED_TRACE(curves_as_elements ? "edge curves as elements" : "edge curves in the edges");
    Test_block b;
    c4w::add_design(b);
    const int surface = c4w::add_grid_surface(b);
    c4w::add_grid_faces(b, surface, {c4w::box_face(0, 0, 1, 1), c4w::box_face(1, 0, 2, 1)});
    c4rt::Options options;
    options.mvs = GetParam();
    options.create_edge_curves = curves_as_elements;
    const std::string path = temp_path("shared.model");
    GCO_block_struct read{nullptr, 0, 0, 1};
    ASSERT_EQ(c4rt::write_and_read(*b.block(), path, options, read), 0) << progress_text();
    int solids = 0;
    std::vector<int> edges;
    for (int i = 0; i < read.num_ents; ++i) {
      const HEntity_definition& s = read.gco_data[i];
      if (s.header == nullptr || s.entity == nullptr) continue;
      if (s.header->entity_type == GCO_OPENSOL) {
        ++solids;
        EXPECT_EQ(static_cast<const BREPSOL*>(s.entity)->nfaces[0], 1);
      }
      if (s.header->entity_type == GCO_EDGE) edges.push_back(i);
    }
    EXPECT_EQ(solids, 2);
    ASSERT_EQ(edges.size(), 8u);
    // The edge uses whose element's ring leads to another edge element.
    std::vector<std::pair<int, int>> joined;  // read slot, the other's element
    char title[81] = {};
    ASSERT_EQ(open_catia_model(title, path.c_str(), nullptr, 0), 0);
    for (int e : edges) {
      const int element = read.gco_data[e].he_id;
      int previous = 0;
      for (int step = 0; step < 10; ++step) {
        int next = 0, next_is_edge = 0, at_end = 0, status = 0;
        cisedg(1, element, previous, next, next_is_edge, at_end, status);
        EXPECT_EQ(status, 0);
        if (status != 0 || at_end != 0) break;
        if (next_is_edge != 0 && next != element) {
          joined.emplace_back(e, next);
          break;
        }
        previous = next;
      }
    }
    finish_model_read(path.c_str());
    ASSERT_EQ(joined.size(), 2u);
    const auto& [a, to_b] = joined[0];
    const auto& [other, to_a] = joined[1];
    EXPECT_EQ(to_b, read.gco_data[other].he_id);
    EXPECT_EQ(to_a, read.gco_data[a].he_id);
    const auto* ea = static_cast<const EDGE*>(read.gco_data[a].entity);
    const auto* eb = static_cast<const EDGE*>(read.gco_data[other].entity);
    EXPECT_NE(ea->faceid[0], eb->faceid[0]);
    // The curve elements the edges' curves were read from.
    std::vector<int> curves;
    for (int e : edges) {
      const int c = static_cast<const EDGE*>(read.gco_data[e].entity)->curvid;
      ASSERT_TRUE(c > 0 && c < read.num_ents && read.gco_data[c].header != nullptr);
      curves.push_back(read.gco_data[c].he_id);
    }
    if (curves_as_elements) {
      EXPECT_EQ(read.gco_data[ea->curvid].he_id, read.gco_data[eb->curvid].he_id);
      std::sort(curves.begin(), curves.end());
      EXPECT_EQ(std::unique(curves.begin(), curves.end()) - curves.begin(), 7);
    }
    free_gco_block(&read);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Element_round_trip_test, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Mvs" : "Aix"; });

}  // namespace

// GCO faces written as CATIA V5 surface datums and read back through the
// read entry (planes of either side, an inner loop), the faces refused,
// the joints a loop's curves are measured at and the orientations they
// correct, the fallback's gap tolerance and failed-geometry set, and the
// FACE row of the entity driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/entry/read_entry.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/write/brep/edge_pcurves.h"
#include "catia5/write/brep/face_writer.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/leg/entity_driver.h"
#include "gco/access/attribute_access.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/curves/degenerate_side_domains.h"
#include "geometry/convert/primitive_brep.h"
#include "geometry/eval/conic_to_pcurve.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "geometry/surface/surface_trim.h"
#include "platform/caa/features/caa_geometry_access.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "runtime/core/progress.h"
#include "tests/support/stdout_capture.h"

namespace {


class Face_writer : public Write_part_test {
 protected:
  void SetUp() override {
    Write_part_test::SetUp();
    open_body_ = new_set("Faces");
    descendants_ = CATVar<CATIDescendants>{CATBaseUnknown_var(open_body_.get())};
  }
  void TearDown() override {
    free_gco_block(&read_);
    feature_ = CATISpecObject_var();
    failed_ = CATVar<CATIDescendants>();
    descendants_ = CATVar<CATIDescendants>();
    open_body_ = CATISpecObject_var();
    Write_part_test::TearDown();
  }
  Face_targets targets() { return face_targets(open_body_, descendants_.get()); }
  CATBody* write(Test_block& block, int face_id, int* status, std::FILE* progress = nullptr) {
    CATSurface* surface = nullptr;
    int check = -1;
    body_ = nullptr;
    feature_ = CATISpecObject_var();
    list_.clear();
    return wr_faces_CATIA5(progress, options_, 1, face_id, 0, block.block(), targets(), "Face " + std::to_string(face_id),
                           failed_, feature_, body_, &check, surface, &list_, status);
  }
  // The part read back through the read entry into read_.
  void read_back() { read_part_back(&read_, "faces.CATPart"); }
  std::vector<int> read_of_type(int type) {
    std::vector<int> ids;
    for (int id = 0; id < read_.num_ents; ++id)
      if (read_.gco_data[id].header && read_.gco_data[id].header->entity_type == type) ids.push_back(id);
    return ids;
  }
  // A face's normal as its plane and side give it.
  static std::array<double, 3> face_normal(GCO_block_struct* block, int face_id) {
    const auto* face = static_cast<FACE*>(block->gco_data[face_id].entity);
    const auto* p = static_cast<PLANE*>(block->gco_data[face->surfid].entity);
    const double* u = p->uvec;
    const double* v = p->vvec;
    return {face->dirn * (u[1] * v[2] - u[2] * v[1]), face->dirn * (u[2] * v[0] - u[0] * v[2]),
            face->dirn * (u[0] * v[1] - u[1] * v[0])};
  }
  // The corners of the face's outer loop as it runs, from its lowest one.
  static std::vector<std::array<double, 3>> loop_corners(GCO_block_struct* block, int face_id) {
    const auto* face = static_cast<FACE*>(block->gco_data[face_id].entity);
    std::vector<std::array<double, 3>> corners;
    for (int k = 0; k < face->nedges[0]; ++k) {
      const auto* e = static_cast<EDGE*>(block->gco_data[face->edgeptr[k]].entity);
      const auto* v = static_cast<VERTEX*>(block->gco_data[face->direction[k] > 0 ? e->vertid[0] : e->vertid[1]].entity);
      corners.push_back({std::round(v->org[0] * 1e6) / 1e6, std::round(v->org[1] * 1e6) / 1e6,
                         std::round(v->org[2] * 1e6) / 1e6});
    }
    std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
    return corners;
  }

  void written_and_read_back(int dirn);
  void face_read_back_whole(int face_id, Test_block& block);
  void circle_cap_read_back_whole(bool nurbs);
  void drafted_wall_faces_out(bool from_top);

  CATISpecObject_var open_body_;
  CATVar<CATIDescendants> descendants_, failed_;
  CATISpecObject_var feature_;
  CATBody* body_ = nullptr;
  Created_geometry_list list_;
  GCO_block_struct read_{};
};

// A square face of the side given is one surface datum named after it;
// the read leg gives back its plane's side and its loop's corners in order.
void Face_writer::written_and_read_back(int dirn) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids sheet = add_square_sheet(block, 10.0);
  const int face_id = sheet.faces[0];
  // The loop runs anticlockwise in (u, v) either way, as the read legs
  // make it.
  static_cast<FACE*>(block[face_id].entity)->dirn = dirn;
  const std::array<double, 3> normal = face_normal(block.block(), face_id);
  const auto corners = loop_corners(block.block(), face_id);
  int status = -1;
  CATBody* body = write(block, face_id, &status);
  ASSERT_NE(body, nullptr) << progress_text();
  EXPECT_EQ(status, 0) << progress_text();
  ASSERT_TRUE(feature_);
  EXPECT_EQ(alias(feature_), "Face " + std::to_string(face_id));
  EXPECT_EQ(features_under(open_body_, "GSMSurface").size(), 1u);
  char* shown = VXC_get_text_attribute(block.slots(), sheet.surfaces[0], "DISPLAY_NAME");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(std::string(shown), "Surface.1:Face " + std::to_string(face_id));
  std::free(shown);
  // Consecutive curves of the outer loop meet at one point each.
  const std::string said = progress_text();
  EXPECT_NE(said.find("Info: Intersection points 1 curves 0\nInfo: Minimum distance Crv 0 Crv 1 0\n"),
            std::string::npos) << said;
  EXPECT_NE(said.find("Info: Intersection iedge == face->nedges[idom] - 1 points 1 curves 0\n"
                      "Info: Minimum distance Crv 3 Crv 0 0\n"),
            std::string::npos) << said;
  read_back();
  const std::vector<int> faces = read_of_type(GCO_FACE);
  ASSERT_EQ(faces.size(), 1u) << progress_text();
  EXPECT_EQ(face_normal(&read_, faces[0]), normal);
  EXPECT_EQ(loop_corners(&read_, faces[0]), corners);
}

TEST_F(Face_writer, a_face_along_its_surface_reads_back_with_its_normal_and_loop) { written_and_read_back(1); }
TEST_F(Face_writer, a_face_against_its_surface_reads_back_with_its_normal_and_loop) { written_and_read_back(-1); }

// Once the face's datum is made, what was written for the face on the
// progress file gives way to what follows, unless debug bit 1 keeps it.
TEST_F(Face_writer, a_written_faces_messages_give_way_to_its_creation_line) {
  for (const int debug : {0, 1}) {
    SCOPED_TRACE(debug);
    options_.set_write_arg(write_slot::debug, debug);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids sheet = add_square_sheet(block, 10.0);
    log_info("Info: before the face\n");
    const std::size_t before = progress_text().size();
    int status = -1;
    ASSERT_NE(write(block, sheet.faces[0], &status, progress_stream()), nullptr);
    const std::string said = progress_text();
    const std::string created = "Info: Created Face tag ";
    ASSERT_GE(said.size(), before);
    EXPECT_EQ(said.substr(before).find("Info: Processing Face gco id") != std::string::npos, debug == 1) << said;
    EXPECT_NE(said.find(created, before), std::string::npos) << said;
    EXPECT_EQ(said.substr(before - 22, 22), "Info: before the face\n");
  }
}

class Face_loop_gaps : public Gcv_test {
 protected:
  void SetUp() override {
    Gcv_test::SetUp();
    open_progress();
    reset_catia5_write_run_values();
  }
};

// The top of a holed block keeps its hole as an inner loop.
TEST_F(Face_writer, an_inner_loop_reads_back_as_the_faces_second_loop) {
  options_.set_write_arg(write_slot::debug, 4);
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids holed = add_holed_block_brep(block, 20, 10, 5, 10, 5, 2);
  const int top = holed.faces[2];
  int status = -1;
  ASSERT_NE(write(block, top, &status), nullptr) << progress_text();
  EXPECT_EQ(status, 0) << progress_text();
  read_back();
  const std::vector<int> faces = read_of_type(GCO_FACE);
  ASSERT_EQ(faces.size(), 1u) << progress_text();
  const auto* face = static_cast<FACE*>(read_.gco_data[faces[0]].entity);
  ASSERT_EQ(face->ndom, 2);
  EXPECT_EQ(face->nedges[0], 4);
  EXPECT_EQ(face->nedges[1], 2);
  EXPECT_NE(progress_text().find(" has 2 edge loops\n"), std::string::npos);
  EXPECT_NE(progress_text().find("Debug: Face edge loop 1 tag "), std::string::npos);
  EXPECT_EQ(face_normal(&read_, faces[0]), face_normal(block.block(), top));
}

TEST_F(Face_writer, faces_not_acceptably_defined_are_refused) {
  struct Case {
    const char* name;
    int uses;
    bool no_edge;
  };
  // A plane has no natural limits to bound a face without loops by.
  for (const Case& c : {Case{"one use", 1, false}, Case{"two uses, one without edge", 2, true},
                        Case{"no loop on a plane", 0, false}}) {
    SCOPED_TRACE(c.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const Brep_fixture_ids sheet = add_square_sheet(block, 10.0);
    auto* face = static_cast<FACE*>(block[sheet.faces[0]].entity);
    const int entities = block.block()->num_ents;
    face->nedges[0] = c.uses;
    if (c.uses == 0) face->ndom = 0;
    if (c.no_edge) face->edgeptr[1] = 0;
    int status = 7;
    const std::size_t before = progress_text().size();
    EXPECT_EQ(write(block, sheet.faces[0], &status), nullptr);
    EXPECT_EQ(status, 7);
    EXPECT_NE(progress_text().find("Error: Face gco id " + std::to_string(sheet.faces[0]) + " not acceptably defined\n",
                                   before),
              std::string::npos);
    EXPECT_TRUE(features_under(open_body_, "GSMSurface").empty());
    EXPECT_EQ(block.block()->num_ents, entities);
    face->ndom = 1;
    face->nedges[0] = 4;
    face->edgeptr[1] = sheet.edges[1];
  }
}

// Under "assemble" and "faces" the skin is left for the caller: a body
// and no datum.
TEST_F(Face_writer, assembled_faces_leave_their_body_to_the_caller) {
  options_.set_write_arg(write_slot::assemble, 1);
  options_.set_write_arg(write_slot::faces, 1);
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids sheet = add_square_sheet(block, 10.0);
  int status = -1;
  CATBody* body = write(block, sheet.faces[0], &status);
  EXPECT_NE(body, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(feature_);
  EXPECT_TRUE(features_under(open_body_, "GSMSurface").empty());
}

// A face on a cylinder gets its P-curves by projection; the one the read
// leg gives back has the same side (its normal at a vertex-free point of
// the written face) and as many uses.
TEST_F(Face_writer, a_cylinder_face_reads_back_with_its_uses) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids holed = add_holed_block_brep(block, 20, 10, 5, 10, 5, 2);
  face_read_back_whole(holed.faces[0], block);
}

// The face written without a fallback and read back as one face of one
// loop with all its uses.
void Face_writer::face_read_back_whole(int face_id, Test_block& block) {
  int status = -1;
  ASSERT_NE(write(block, face_id, &status), nullptr) << progress_text();
  EXPECT_EQ(status, 0) << progress_text();
  EXPECT_FALSE(failed_) << progress_text();
  const auto* written = static_cast<FACE*>(block[face_id].entity);
  read_back();
  const std::vector<int> faces = read_of_type(GCO_FACE);
  ASSERT_EQ(faces.size(), 1u) << progress_text();
  const auto* face = static_cast<FACE*>(read_.gco_data[faces[0]].entity);
  ASSERT_EQ(face->ndom, 1);
  EXPECT_EQ(face->nedges[0], written->nedges[0]);
}

// A drafted wall alone, on a cone of negative angle or on the same cone
// about its reversed axis: read back as one face of its four uses facing
// where it faced, out of the half frustum it bounds (its normal at the
// middle of its height at angle 0, the surface's own by the side).
void Face_writer::drafted_wall_faces_out(bool from_top) {
  Test_block block;
  block.add(GCO_DESIGN);
  const double top = 2 - 5 * std::tan(5 * std::numbers::pi / 180);
  const Brep_fixture_ids frustum = add_half_frustum_brep(block, 2, top, 5, from_top);
  face_read_back_whole(frustum.faces[0], block);
  const std::vector<int> faces = read_of_type(GCO_FACE);
  ASSERT_EQ(faces.size(), 1u);
  const auto* face = static_cast<FACE*>(read_.gco_data[faces[0]].entity);
  const double middle[3] = {(2 + top) / 2, 0, 2.5};
  double eval[9], uv[2] = {0, 0}, normal[3];
  ASSERT_EQ(surface_point_to_uv(middle, &read_, face->surfid, 1e-6, 0, 0, eval, uv), 0);
  ASSERT_EQ(eval_surface_normal(&read_, face->surfid, uv, normal), 0);
  EXPECT_GT(face->dirn * normal[0], 0.99) << progress_text();
}

TEST_F(Face_writer, a_drafted_wall_on_a_cone_of_negative_angle_reads_back_facing_out) {
  drafted_wall_faces_out(false);
}
TEST_F(Face_writer, a_drafted_wall_on_a_cone_of_positive_angle_reads_back_facing_out) {
  drafted_wall_faces_out(true);
}

// A face whose outer loop is one closed edge (the cap on top of a capped
// cylinder, its circle as a conic or as the closed NURBS curve a read
// gives back) is written and read back with its one use; a loop of one
// edge that does not close stays refused (above).
void Face_writer::circle_cap_read_back_whole(bool nurbs) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids cylinder = add_capped_cylinder_brep(block);
  const int top = cylinder.faces[1];
  if (nurbs) {
    const int edge_id = static_cast<FACE*>(block[top].entity)->edgeptr[0];
    HEntity_definition& curve = block[static_cast<EDGE*>(block[edge_id].entity)->curvid];
    PCURVE* pcurve = nullptr;
    ASSERT_EQ(conic_to_pcurve(static_cast<CONIC*>(curve.entity), &pcurve), 0);
    auto* conic = static_cast<CONIC*>(curve.entity);
    free_conic(&conic);
    curve.entity = pcurve;
    curve.header->entity_type = GCO_PCURVE;
  }
  face_read_back_whole(top, block);
}

TEST_F(Face_writer, a_face_bounded_by_one_full_circle_reads_back_whole) { circle_cap_read_back_whole(false); }
TEST_F(Face_writer, a_face_bounded_by_one_closed_nurbs_circle_reads_back_whole) {
  circle_cap_read_back_whole(true);
}

// A closed surface's face uses its seam edges twice, once on each side of
// the seam: each use is written on its own P-curve.
TEST_F(Face_writer, a_cylinder_side_using_its_seam_twice_reads_back_whole) {
  Test_block block;
  block.add(GCO_DESIGN);
  face_read_back_whole(add_capped_cylinder_brep(block).faces[0], block);
}

TEST_F(Face_writer, a_torus_using_both_seams_twice_reads_back_whole) {
  Test_block block;
  block.add(GCO_DESIGN);
  face_read_back_whole(add_torus_brep(block).faces[0], block);
}

// A whole torus without loops (as CATIA V5 bodies give it) is bounded by
// its seams: read back as one face of one loop on a torus, of the torus's
// whole area.  A whole sphere without loops alone stays refused: both
// sides of its seam would get the one P-curve (a solid of it is written
// whole, by the closed B-rep writer).
TEST_F(Face_writer, a_whole_torus_without_loops_reads_back_whole) {
  constexpr double pi = 3.14159265358979323846;
  options_.set_write_arg(write_slot::mprops, 1);
  Test_block block;
  block.add(GCO_DESIGN);
  const int face_id = add_loopless_torus_brep(block, 5.0, 1.5).faces[0];
  int status = -1;
  ASSERT_NE(write(block, face_id, &status), nullptr) << progress_text();
  EXPECT_EQ(status, 0) << progress_text();
  EXPECT_FALSE(failed_) << progress_text();
  double area = 0;
  ASSERT_EQ(std::sscanf(progress_text().c_str() + progress_text().find("Info: Area "), "Info: Area %lf", &area), 1)
      << progress_text();
  EXPECT_NEAR(area, 4 * pi * pi * 5 * 1.5, 1e-5 * 4 * pi * pi * 5 * 1.5);  // printed to 6 digits
  read_back();
  const std::vector<int> faces = read_of_type(GCO_FACE);
  ASSERT_EQ(faces.size(), 1u) << progress_text();
  const auto* face = static_cast<FACE*>(read_.gco_data[faces[0]].entity);
  EXPECT_EQ(face->ndom, 1);
  EXPECT_EQ(read_.gco_data[face->surfid].header->entity_type, GCO_TORUS);
}

// A face bounded by its seam alone, whose other sides collapse (a whole
// sphere, a spindle torus), is read back as two edges along the seam
// there and back: the read lays the return a period over, so that the
// face's (u, v) loop holds the whole period.
TEST_F(Face_writer, a_face_bounded_by_its_seam_alone_reads_back_round_the_period) {
  constexpr double pi = 3.14159265358979323846;
  const double c[3] = {0.5, -1, 2}, x[3] = {0, 1, 0}, z[3] = {0.6, 0, 0.8};
  struct Case {
    const char* name;
    int type;
    void* (*make)(const double*, const double*, const double*);
  };
  const Case cases[] = {
      {"sphere", GCO_SPHERE,
       [](const double* o, const double* a, const double* n) -> void* {
         return create_sphere(CREATE_SPHERE_FULL, 1.5, o, a, n);
       }},
      {"spindle torus", GCO_TORUS,
       [](const double* o, const double* a, const double* n) -> void* {
         return create_torus(CREATE_TORUS_FULL, 1.0, 2.0, o, a, n);
       }},
  };
  std::size_t written = 0;  // the part keeps the faces of the cases before
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Test_block block;
    block.add(GCO_DESIGN);
    const int surface = block.add(k.type, k.make(c, x, z));
    int solid = 0, next = block.count();
    ASSERT_EQ(surface_to_brep_solid(block.block(), surface, &solid, &next), 0);
    const int face_id = static_cast<const BREPSOL*>(block[solid].entity)->faceid[0];
    int status = -1;
    ASSERT_NE(write(block, face_id, &status), nullptr) << progress_text();
    EXPECT_EQ(status, 0) << progress_text();
    free_gco_block(&read_);
    read_back();
    const std::vector<int> faces = read_of_type(GCO_FACE);
    ASSERT_EQ(faces.size(), ++written) << progress_text();
    const auto* face = static_cast<FACE*>(read_.gco_data[faces.back()].entity);
    ASSERT_EQ(face->ndom, 1);
    double box[4] = {0, 0, 0, 0}, area = 0;
    ASSERT_EQ(uv_box_of_face_curves(face, box), 0);
    EXPECT_NEAR(box[3] - box[1], 2 * pi, 1e-6);
    ASSERT_EQ(domain_signed_area(face, 0, &area), 0);
    EXPECT_GT(std::fabs(area), 1.0);
  }
}

TEST_F(Face_writer, a_whole_sphere_without_loops_alone_is_refused) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int face_id = add_loopless_sphere_brep(block, 3.0).faces[0];
  const int entities = block.block()->num_ents;
  int status = 7;
  EXPECT_EQ(write(block, face_id, &status), nullptr);
  EXPECT_EQ(status, 7);
  EXPECT_NE(progress_text().find("Error: Face gco id " + std::to_string(face_id) + " not acceptably defined\n"),
            std::string::npos);
  EXPECT_EQ(block.block()->num_ents, entities);
}

// A face whose P-curves cannot be made is kept as its whole surface and
// its edges in the set "Failed <name>", the outer edges joined.
TEST_F(Face_writer, a_face_without_pcurves_falls_back_to_its_surface_and_edges) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids holed = add_holed_block_brep(block, 20, 10, 5, 10, 5, 2);
  const int half = holed.faces[0];  // on the hole's cylinder
  int status = -1;
  options_.set_write_arg(34, 0);  // "project": no curve is projected onto the cylinder
  EXPECT_EQ(write(block, half, &status), nullptr);
  EXPECT_EQ(status, 5) << progress_text();
  ASSERT_TRUE(failed_);
  const CATISpecObject_var set{CATBaseUnknown_var(failed_.get())};
  EXPECT_EQ(alias(set), "Failed Face " + std::to_string(half));
  const std::vector<CATISpecObject_var> surfaces = features_under(set, "GSMSurface");
  ASSERT_EQ(surfaces.size(), 1u);
  EXPECT_EQ(alias(surfaces[0]), "Face " + std::to_string(half));
  const auto* face = static_cast<FACE*>(block[half].entity);
  const std::vector<CATISpecObject_var> wires = features_under(set, "GSMCurve");
  ASSERT_EQ(static_cast<int>(wires.size()), face->nedges[0]);
  EXPECT_EQ(alias(wires[0]), "Edge  " + std::to_string(face->edgeptr[0]));
  EXPECT_EQ(features_under(set, "GSMAssemble").size(), 1u);
  for (int k = 0; k < face->nedges[0]; ++k) EXPECT_LT(block[face->edgeptr[k]].tg_id, 0);
  EXPECT_NE(progress_text().find("Error: Creating GSM Split gco id " + std::to_string(half)), std::string::npos);
}

TEST_F(Face_loop_gaps, joints_are_measured_and_orientations_corrected) {
  struct Case {
    const char* name;
    int edges, position, p, c;
    CATMathPoint current_start, current_end;
    int want_p, want_c;
    double gap;
    const char* message;
  };
  // The previous curve runs from (0, 0, 0) to (10, 0, 0); a joint the
  // orientations miss is a gap as well, before they are corrected.
  const Case cases[] = {
      {"joined", 4, 1, 1, 1, {10, 0, 0}, {10, 10, 0}, 1, 1, 0.001, nullptr},
      {"a gap of 0.05", 4, 2, 1, 1, {10.05, 0, 0}, {10, 10, 0}, 1, 1, 0.05, "Warn: Found gap in edge curves\n"},
      {"a gap of 0.05 in two edges", 2, 1, 1, 1, {10.05, 0, 0}, {10, 10, 0}, 1, 1, 0.05, nullptr},
      {"second curve from the first's start", 4, 1, 1, 1, {0, 0, 0}, {0, 10, 0}, -1, 1, 10,
       "Error: previous edge orientation inconsistency\n"},
      {"third curve from the second's start", 4, 2, 1, 1, {0, 0, 0}, {0, 10, 0}, 1, 1, 10,
       "Error: previous edge orientation inconsistency\n"},
      {"current curve ending at the previous end", 4, 2, 1, 1, {10, 10, 0}, {10, 0, 0}, 1, -1, 10,
       "Error: edge orientation inconsistency\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = progress_text().size();
    int p = c.p, o = c.c;
    double gap = 0.001;
    check_edge_loop_gap(nullptr, 0, 1, 7, c.edges, c.position, &p, &o, CATMathPoint(0, 0, 0), CATMathPoint(10, 0, 0),
                        c.current_start, c.current_end, &gap);
    EXPECT_EQ(p, c.want_p);
    EXPECT_EQ(o, c.want_c);
    EXPECT_NEAR(gap, c.gap, 1e-12);
    const std::string said = progress_text().substr(before);
    if (c.message)
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
    else
      EXPECT_EQ(said.find("Warn"), std::string::npos) << said;
  }
}

TEST_F(Face_loop_gaps, the_largest_gap_sets_the_joins_tolerance) {
  struct Case {
    double gap, tolerance;
    bool warned;
  };
  for (const Case& c : {Case{0.0234, 0.03, false}, Case{0.0021, 0.003, false}, Case{0.05, 0.06, false},
                        Case{0.001, 0.001, false}, Case{0.0005, 0.001, false}, Case{0.3, 0.1, true}}) {
    SCOPED_TRACE(c.gap);
    const std::size_t before = progress_text().size();
    EXPECT_NEAR(face_gap_tolerance(c.gap, 1), c.tolerance, 1e-12);
    const std::string said = progress_text().substr(before);
    EXPECT_EQ(said.find("Warn: Max gap > 0.1mm\n") != std::string::npos, c.warned) << said;
    char line[64];
    std::snprintf(line, sizeof line, "Info: Using gap tolerance %gmm\n", c.tolerance);
    EXPECT_NE(said.find(line), std::string::npos) << said;
  }
}

}  // namespace

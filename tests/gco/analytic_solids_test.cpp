// CYLINDER, CONE, SPHERE, TORUS and CSGSOL records: modes, the orthonormal
// axis system, copies, frees and dumps.
#include "gco/records/topology.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gco/model/gco_alloc.h"
#include "gco/records/curves.h"
#include "gco/records/features.h"
#include "tests/support/block_builder.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/test_env.h"

namespace {
// Checks the analytic solids through one table: made() creates a record of a given kind, copies it
// into static storage, frees it and returns a view that the tests compare with the table's values.
// Copies, frees and dumps are then called directly, as made() does not cover them. CSGSOL tests
// follow, and History_block supplies a block of operands for the history listing. Error reports
// are read from captured standard output, whereas dumps and listings are read from the progress
// text, which a test opens before printing.
class AnalyticSolidTest : public Gcv_test {};

const double CENTRE[3] = {1.0, 2.0, 3.0};
// Length 2, so a result of length 1 shows that the vector was normalised.
const double VEC_Z2[3] = {0.0, 0.0, 2.0};
// At 45 degrees to VEC_Z2 and of length sqrt(2): neither a unit vector nor perpendicular to the
// axis, so the full mode has to correct it.
const double REF_XZ[3] = {1.0, 0.0, 1.0};
const double ZERO[3] = {0.0, 0.0, 0.0};

// The four types seen through one view: their mode constants, create and
// free, so that a table can run over them.
struct Kind {
  // Selects the branch in made() and, put after "create_", gives the function name expected in
  // error reports, such as create_cone.
  const char* name;
  int full_mode;
  int centre_mode;
  int record_type;
  double first_default;
  // The cone's angle or the torus's minor radius. Cylinder and sphere have no second number; their
  // view holds a fixed 0.
  double second_default;
};
const Kind KINDS[] = {
    {"cylinder", CREATE_CYLINDER_FULL, CREATE_CYLINDER_CENTRE, 31, 1.0, 0.0},
    {"cone", CREATE_CONE_FULL, CREATE_CONE_CENTRE, 32, 1.0, std::numbers::pi / 4},
    {"sphere", CREATE_SPHERE_FULL, CREATE_SPHERE_CENTRE, 33, 1.0, 0.0},
    {"torus", CREATE_TORUS_FULL, CREATE_TORUS_CENTRE, 34, 1.0, 0.1},
};

// Values common to every analytic record.
struct View {
  int record_type;
  double first;
  double second;
  // The three vectors point into the static records of made(), so a later call that fills the same
  // record changes what an earlier view shows.
  const double* point;
  const double* ref;
  const double* vector;
};

// Creates the record of a kind, takes a view of it and frees it.
View made(const Kind& kind, int mode, const double* point, const double* ref,
          const double* vector, bool* made_one) {
  // When the create yields null, this empty view is returned with null pointers, so a caller must
  // look at made_one before it reads a vector.
  View view{};
  *made_one = false;
  // Static, because the returned view points into these records after the function has ended.
  // Cylinder and sphere share cyl.
  static CYLINDER cyl;
  static CONE cone;
  static TORUS torus;
  // A std::string, so that == compares the text and not the addresses of two literals.
  const std::string n = kind.name;
  if (n == "cylinder" || n == "sphere") {
    CYLINDER* r = n == "cylinder" ? create_cylinder(mode, 2.5, point, ref, vector)
                                  : create_sphere(mode, 2.5, point, ref, vector);
    if (!r) return view;
    // The values are taken before the free on the next line; after it, r no longer leads to a
    // record.
    cyl = *r;
    // A sphere has the same record structure as a cylinder but its own create and free, so the
    // free is chosen by the name, as the create was.
    n == "cylinder" ? free_cylinder(&r) : free_sphere(&r);
    view = {cyl.record_type, cyl.radius, 0.0, cyl.centre_point, cyl.ref_axis, cyl.centre_vector};
  } else if (n == "cone") {
    CONE* r = create_cone(mode, 2.5, 0.5, point, ref, vector);
    if (!r) return view;
    cone = *r;
    free_cone(&r);
    view = {cone.record_type, cone.radius, cone.angle, cone.centre_point, cone.ref_axis,
            cone.centre_vector};
  } else {
    // Reached by any name not matched above, so a new kind in the table would be made as a torus
    // unless it gets a branch of its own.
    TORUS* r = create_torus(mode, 2.5, 0.5, point, ref, vector);
    if (!r) return view;
    torus = *r;
    free_torus(&r);
    view = {torus.record_type, torus.major_radius, torus.minor_radius, torus.centre_point,
            torus.ref_axis, torus.centre_vector};
  }
  *made_one = true;
  return view;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The tolerance is some four to five times the double epsilon of 2.2e-16, which leaves room for
// the rounding of a normalisation and little else.
void expect_vec(const double* v, double x, double y, double z) {
  EXPECT_NEAR(v[0], x, 1e-15);
  EXPECT_NEAR(v[1], y, 1e-15);
  EXPECT_NEAR(v[2], z, 1e-15);
}
}  // namespace

TEST_F(AnalyticSolidTest, DefaultModeGivesTheStandardAxes) {
  for (const Kind& kind : KINDS) {
    SCOPED_TRACE(kind.name);
    bool ok = false;
    // Values unlike the defaults are passed on purpose: the result shows that mode -1 ignores
    // them.
    const View v = made(kind, -1, CENTRE, REF_XZ, VEC_Z2, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(v.record_type, kind.record_type);
    EXPECT_EQ(v.first, kind.first_default);
    EXPECT_EQ(v.second, kind.second_default);
    expect_vec(v.point, 0, 0, 0);
    expect_vec(v.vector, 0, 0, 1);
    expect_vec(v.ref, 1, 0, 0);
  }
}

TEST_F(AnalyticSolidTest, CentreModeTakesNumbersAndPointOnly) {
  for (const Kind& kind : KINDS) {
    SCOPED_TRACE(kind.name);
    bool ok = false;
    // The axes passed here are neither unit nor perpendicular, yet the standard ones come back, so
    // this mode does not read them.
    const View v = made(kind, kind.centre_mode, CENTRE, REF_XZ, VEC_Z2, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(v.first, 2.5);
    expect_vec(v.point, 1, 2, 3);
    expect_vec(v.vector, 0, 0, 1);
    expect_vec(v.ref, 1, 0, 0);
  }
}

TEST_F(AnalyticSolidTest, FullModeMakesTheAxesOrthonormal) {
  const double r = 1 / std::sqrt(2.0);
  for (const Kind& kind : KINDS) {
    SCOPED_TRACE(kind.name);
    bool ok = false;
    const View v = made(kind, kind.full_mode, CENTRE, REF_XZ, VEC_Z2, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(v.first, 2.5);
    expect_vec(v.point, 1, 2, 3);
    EXPECT_NEAR(dot(v.ref, v.ref), 1.0, 1e-15);
    EXPECT_NEAR(dot(v.vector, v.vector), 1.0, 1e-15);
    EXPECT_NEAR(dot(v.ref, v.vector), 0.0, 1e-15);
    // The axis (0,0,2) becomes (0,0,1). Taking its share out of the reference (1,0,1) leaves
    // (1,0,0), already of length 1.
    if (kind.record_type == 31 || kind.record_type == 32) {  // the axis is kept
      expect_vec(v.vector, 0, 0, 1);
      expect_vec(v.ref, 1, 0, 0);
    } else {  // the reference axis is kept
      // Here the reference (1,0,1) becomes (r,0,r) with r about 0.707. The vector (0,0,1) less its
      // share along it, r times (r,0,r), is (-0.5,0,0.5), which normalises to (-r,0,r).
      expect_vec(v.ref, r, 0, r);
      expect_vec(v.vector, -r, 0, r);
    }
  }
}

TEST_F(AnalyticSolidTest, FullModeWithDegenerateAxesGivesNullSilently) {
  struct Axes {
    const char* what;
    const double* ref;
    const double* vector;
  };
  // Each pair leaves an axis without a direction: a zero vector cannot be normalised, and of two
  // parallel vectors nothing remains once the common part is removed.
  const Axes cases[] = {{"parallel", VEC_Z2, VEC_Z2}, {"zero vector", REF_XZ, ZERO},
                        {"zero reference", ZERO, VEC_Z2}};
  for (const Kind& kind : KINDS) {
    for (const Axes& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + " " + c.what);
      // A new capture for each case, so the text compared belongs to that case alone.
      Stdout_capture out;
      bool ok = true;
      made(kind, kind.full_mode, CENTRE, c.ref, c.vector, &ok);
      EXPECT_FALSE(ok);
      // Null comes back without a report here, in contrast to an unknown mode, which reports and
      // still gives a record.
      EXPECT_EQ(out.text(), "");
    }
  }
}

TEST_F(AnalyticSolidTest, OtherModesReportAndGiveABareRecord) {
  // None of these is -1 or a centre or full mode of a kind in the table.
  const int modes[] = {0, 1, -2, 3001};
  for (const Kind& kind : KINDS) {
    for (int mode : modes) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(mode));
      Stdout_capture out;
      bool ok = false;
      const View v = made(kind, mode, CENTRE, REF_XZ, VEC_Z2, &ok);
      ASSERT_TRUE(ok);
      // Code 2 with the name of the create, for instance create_torus for the torus.
      EXPECT_EQ(out.text(), gco_error_report(2, ("create_" + std::string(kind.name)).c_str()));
      EXPECT_EQ(v.record_type, kind.record_type);
      // The bare record has its type set but zeros instead of the defaults: radius 0, not 1, and a
      // zero axis.
      EXPECT_EQ(v.first, 0.0);
      expect_vec(v.vector, 0, 0, 0);
    }
  }
}

TEST_F(AnalyticSolidTest, ModeIsComparedAsSixteenBits) {
  // Adding 65536, which is 2 to the power 16, leaves the low sixteen bits as they were, so the
  // mode still matches.
  CYLINDER* c = create_cylinder(CREATE_CYLINDER_FULL + 65536, 3.0, CENTRE, REF_XZ, VEC_Z2);
  ASSERT_NE(c, nullptr);
  // An unmatched mode would have left the radius at 0.
  EXPECT_EQ(c->radius, 3.0);
  expect_vec(c->ref_axis, 1, 0, 0);
  free_cylinder(&c);
}

TEST_F(AnalyticSolidTest, CopiesAndFreesReportMissingRecords) {
  TORUS* t = create_torus(CREATE_TORUS_FULL, 5.0, 1.0, CENTRE, REF_XZ, VEC_Z2);
  TORUS* tc = copy_torus(&t);
  ASSERT_NE(tc, nullptr);
  EXPECT_EQ(tc->major_radius, 5.0);
  EXPECT_EQ(tc->minor_radius, 1.0);
  // the copy is made orthonormal again, to the last bit or so
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(tc->ref_axis[i], t->ref_axis[i], 1e-15);
  free_torus(&tc);
  free_torus(&t);

  // The capture begins after the valid copies and frees, so it holds the reports on missing
  // records alone.
  Stdout_capture out;
  CYLINDER* none = nullptr;
  CONE* no_cone = nullptr;
  TORUS* no_torus = nullptr;
  EXPECT_EQ(copy_cylinder(&none), nullptr);
  EXPECT_EQ(copy_sphere(&none), nullptr);
  EXPECT_EQ(copy_cone(&no_cone), nullptr);
  EXPECT_EQ(copy_torus(&no_torus), nullptr);
  free_cylinder(&none);
  free_sphere(&none);
  free_cone(&no_cone);
  // Passes no pointer at all, where the calls above pass the address of a null pointer; both give
  // the same report.
  free_torus(nullptr);
  // The reports are joined into one text, so their order must follow the order of the calls.
  EXPECT_EQ(out.text(), gco_error_report(1, "copy_cylinder") + gco_error_report(1, "copy_sphere") +
                            gco_error_report(1, "copy_cone") + gco_error_report(1, "copy_torus") +
                            gco_error_report(1, "free_cylinder") +
                            gco_error_report(1, "free_sphere") + gco_error_report(1, "free_cone") +
                            gco_error_report(1, "free_torus"));
}

TEST_F(AnalyticSolidTest, CopyOfADegenerateRecordFails) {
  CYLINDER* c = create_cylinder(-1);
  // The default reference is (1,0,0). These two changes make it (0,0,1), equal to the axis, so the
  // copy cannot make the axes orthonormal again.
  c->ref_axis[0] = 0;
  c->ref_axis[2] = 1;  // now along the axis
  Stdout_capture out;
  EXPECT_EQ(copy_cylinder(&c), nullptr);
  // Code 1, the same as for a missing record, although the create is silent about such axes.
  EXPECT_EQ(out.text(), gco_error_report(1, "copy_cylinder"));
  free_cylinder(&c);
}

TEST_F(AnalyticSolidTest, FailedAllocationReportsNoMemory) {
  Stdout_capture out;
  // Zero allocations are let through, so the first one inside create_cone fails.
  gco_alloc_fail_after(0);
  EXPECT_EQ(create_cone(-1), nullptr);
  EXPECT_EQ(out.text(), gco_error_report(6, "create_cone"));
}

TEST_F(AnalyticSolidTest, DumpsWriteTheirExactLines) {
  open_progress();
  CYLINDER* c = create_cylinder(CREATE_CYLINDER_CENTRE, 2.5, CENTRE);
  SPHERE* s = create_sphere(-1);
  CONE* k = create_cone(-1);
  TORUS* t = create_torus(-1);
  print_cylinder(c);
  print_sphere(s);
  print_cone(k);
  print_torus(t);
  // The four dumps are compared as one text, so their order matters. Numbers appear with six
  // decimals: the default cone angle pi/4 as 0.785398.
  EXPECT_EQ(progress_text(),
            "----------- GCO CYLINDER OBJECT STRUCTURE -------\n"
            "   radius 2.500000\n"
            "Centre line point  1.000000 2.000000 3.000000 \n"
            "Centre line vector  0.000000 0.000000 1.000000 \n"
            "Reference axis      1.000000 0.000000 0.000000 \n"
            "----- CYLINDER-------- END ---------------------------\n"
            "----------- GCO SPHERE   OBJECT STRUCTURE -------\n"
            "   radius 1.000000\n"
            "Centre line point  0.000000 0.000000 0.000000 \n"
            "Centre line vector  0.000000 0.000000 1.000000 \n"
            "Reference axis      1.000000 0.000000 0.000000 \n"
            "----- SPHERE   ------- END ---------------------------\n"
            "----------- GCO CONE OBJECT STRUCTURE -----------\n"
            "   radius 1.000000   cone angle 0.785398\n"
            "Centre line point  0.000000 0.000000 0.000000 \n"
            "Centre line vector  0.000000 0.000000 1.000000 \n"
            "Reference axis      1.000000 0.000000 0.000000 \n"
            "----- CONE ----------- END ---------------------------\n"
            "----------- GCO TORUS    OBJECT STRUCTURE -------\n"
            "   major radius 1.000000   minor radius 0.100000\n"
            "Centre line point  0.000000 0.000000 0.000000 \n"
            "Centre line vector  0.000000 0.000000 1.000000 \n"
            "Reference axis      1.000000 0.000000 0.000000 \n"
            "----- TORUS    ------- END ---------------------------\n");
  free_cylinder(&c);
  free_sphere(&s);
  free_cone(&k);
  free_torus(&t);
}

// ---------------------------------------------------------------- CSGSOL

TEST_F(AnalyticSolidTest, CsolFullModeCopiesTheHistory) {
  // Each row is an operation code followed by two operands; the counts 2 and 1 passed to the
  // create must match these arrays.
  const int oper[2][3] = {{1, 12, 15}, {3, -1, 20}};
  const int status[2] = {0, -2};
  const int breps[1] = {40};
  CSGSOL* c = create_csol(CREATE_CSOL_FULL, 2, oper, status, 1, breps);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->record_type, GCO_CSGSOL);
  ASSERT_EQ(c->noper, 2);
  EXPECT_EQ(c->oper[1][0], 3);
  EXPECT_EQ(c->oper[1][1], -1);
  EXPECT_EQ(c->oper[1][2], 20);
  EXPECT_EQ(c->oper_status[1], -2);
  ASSERT_EQ(c->nbreps, 1);
  EXPECT_EQ(c->brep_ids[0], 40);

  CSGSOL* copy = copy_csol(&c);
  ASSERT_NE(copy, nullptr);
  // The copy needs its own array of operations, since both records are freed below.
  EXPECT_NE(copy->oper, c->oper);
  EXPECT_EQ(copy->oper[0][2], 15);
  EXPECT_EQ(copy->brep_ids[0], 40);
  free_csol(&copy);
  free_csol(&c);
  EXPECT_EQ(c, nullptr);
}

TEST_F(AnalyticSolidTest, CsolWithoutBrepsOrOperations) {
  const int oper[1][3] = {{0, 12, 0}};
  const int status[1] = {0};
  // A null array is accepted when its count is 0, for the breps here and for the operations in the
  // empty record below.
  CSGSOL* c = create_csol(CREATE_CSOL_FULL, 1, oper, status, 0, nullptr);
  ASSERT_NE(c, nullptr);
  CSGSOL* copy = copy_csol(&c);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->nbreps, 0);
  EXPECT_EQ(copy->brep_ids, nullptr);
  free_csol(&copy);
  free_csol(&c);

  CSGSOL* empty = create_csol(CREATE_CSOL_FULL, 0, nullptr, nullptr, 0, nullptr);
  ASSERT_NE(empty, nullptr);
  copy = copy_csol(&empty);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->noper, 0);
  EXPECT_EQ(copy->oper, nullptr);  // copied as an empty record
  free_csol(&copy);
  free_csol(&empty);
}

TEST_F(AnalyticSolidTest, CsolModesAndMissingArrays) {
  const int oper[1][3] = {{1, 2, 3}};
  struct Case {
    // Taken as a signed 16-bit value, 65535 is -1, so that case behaves like the default mode and
    // reports nothing.
    int mode;
    // In full mode a negative count gives code 2 and null; outside it the count is ignored and the
    // record stays empty.
    int noper;
    // When false, both arrays are null; with one operation in full mode that gives code 7 and no
    // record.
    bool with_arrays;
    // The array of brep ids passed below is null in every case, so a count of 2 gives code 7 even
    // with no operations.
    int nbreps;
    int code;      // 0: no report
    bool is_null;  // the create yields null
    bool full = false;  // the history is taken
  };
  // The mode is compared as a 16-bit value.
  const Case cases[] = {
      {0, 1, true, 0, 0, false},     {-1, 1, true, 0, 0, false},
      {2801, 1, true, 0, 2, false},  {-2, 1, true, 0, 2, false},
      {2800, 1, false, 0, 7, true},  {2800, 0, true, 2, 7, true},
      {2800, -1, true, 0, 2, true},  {65535, 1, true, 0, 0, false},
      {CREATE_CSOL_FULL + 65536, 1, true, 0, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Stdout_capture out;
    const int status[1] = {0};
    CSGSOL* made = create_csol(c.mode, c.noper, c.with_arrays ? oper : nullptr,
                               c.with_arrays ? status : nullptr, c.nbreps, nullptr);
    EXPECT_EQ(out.text(), c.code ? gco_error_report(c.code, "create_csol") : "");
    EXPECT_EQ(made == nullptr, c.is_null);
    if (made) {
      EXPECT_EQ(made->record_type, GCO_CSGSOL);
      EXPECT_EQ(made->noper, c.full ? c.noper : 0);
    }
    // The output has been compared by now, so a report from freeing a null record could not upset
    // the check.
    free_csol(&made);
  }
}

// ------------------------------------------------------ history listing

namespace {
// A block whose operands are entities of every kind the listing names.
struct History_block {
  Test_block block;
  // Slot numbers as add returns them. The listing prints them, so the expected texts depend on the
  // order of the adds in the constructor: psurface is 1, vertex is 11.
  int psurface, plane, face, sheet, linked, sphere, volume, planar_prim, cylinder, ditto, vertex;
  History_block() {
    // Takes slot 0, so the operands start at 1.
    block.add(GCO_DESIGN);
    psurface = block.add(GCO_PSURFACE, create_psurface(-1));
    plane = block.add(GCO_PLANE, create_plane(-1));
    face = block.add(GCO_FACE, create_face(0));
    // These two arrays are the sole difference between the next two solids: the one made with 1 is
    // listed as a trimmed surface, the one made with 2 as linked surfaces.
    const int one[1] = {1}, two[1] = {2}, faces[2] = {3, 3};
    sheet = block.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, one, faces));
    linked = block.add(GCO_OPENSOL, create_bsolid(CREATE_BSOLID_FULL, 1, 1, two, faces));
    sphere = block.add(GCO_PRIMSOL, create_psol(2600, 1));
    PRIMSOL* vol = create_psol(2600, 14);
    // The listing shows this number for a volume instead of its slot: 77, not 7.
    vol->solid_id = 77;
    volume = block.add(GCO_PRIMSOL, vol);
    // A primitive for which the listing has no name, so it appears as unknown.
    planar_prim = block.add(GCO_PRIMSOL, create_psol(2600, 10));
    cylinder = block.add(GCO_CYLINDER, create_cylinder(-1));
    // Added without a record; the listing still names it as a macro.
    ditto = block.add(GCO_DITTO);
    vertex = block.add(GCO_VERTEX, create_vertex(0));
  }
  int add_history(std::initializer_list<std::array<int, 3>> ops, std::initializer_list<int> breps) {
    std::vector<std::array<int, 3>> oper(ops);
    // One zero status for each operation, since create_csol reads as many as there are operations.
    std::vector<int> status(oper.size(), 0), ids(breps);
    // The vectors end with this call, so the record must hold copies of its own. The cast presents
    // the rows, which lie one after another, as the int[3] rows the create takes.
    return block.add(GCO_CSGSOL,
                     create_csol(CREATE_CSOL_FULL, static_cast<int>(oper.size()),
                                 reinterpret_cast<const int(*)[3]>(oper.data()), status.data(),
                                 static_cast<int>(ids.size()), ids.data()));
  }
};
}  // namespace

TEST_F(AnalyticSolidTest, HistoryListingNamesEveryOperand) {
  open_progress();
  History_block h;
  // An operand of -1 refers to the result of operation 1. Subtract and split name their second
  // operand first: {4, sheet, linked} reads as splitting 5 using 4. Code 55 is listed as Unknown,
  // and 999, which is no slot of the block, as an unknown entity.
  const int csol = h.add_history({{1, h.psurface, h.plane},
                                  {3, -1, h.face},
                                  {4, h.sheet, h.linked},
                                  {20, h.sphere, 0},
                                  {107, h.volume, h.planar_prim},
                                  {55, h.cylinder, h.ditto},
                                  {0, h.vertex, 999}},
                                 {40, 41});
  print_csol(h.block.block(), csol);
  EXPECT_EQ(progress_text(),
            "----------- CSG Solid history definition -----------\n"
            "There are 7 operations\n"
            "Oper 1   Union gco id 1 surface with gco id 2 plane\n"
            "Oper 2   Subtract gco id 3 face from result of operation 1\n"
            "Oper 3   Split gco id 5 linked surfaces using gco id 4 trimmed surface\n"
            "Oper 4   Until gco id 6 sphere  \n"
            "Oper 5   Instance gco id 77 volume using gco id 8 unknown\n"
            "Oper 6   Unknown gco id 9 cylinder and  gco id 10 macro\n"
            "Oper 7   Null gco id 11 unknown  gco id 999 unknown\n"
            "----------- CSG Solid history end ------------------\n \n"
            "Number of corresponding BREP solids : 2 : IDS : 40 41 \n");
}

TEST_F(AnalyticSolidTest, HistoryOfOnePrimitive) {
  open_progress();
  History_block h;
  // A single operation with code 0 and one operand is listed as a single primitive, without an
  // operation number.
  const int single = h.add_history({{0, h.cylinder, 0}}, {});
  // One operation with two operands gets its numbered line, but not the line with the count that
  // seven operations get.
  const int subtract = h.add_history({{3, h.cylinder, h.sphere}}, {});
  print_csol(h.block.block(), single);
  print_csol(h.block.block(), subtract);
  // A slot of another type gives one error line in the progress text and no listing.
  print_csol(h.block.block(), h.cylinder);
  EXPECT_EQ(progress_text(),
            "----------- CSG Solid history definition -----------\n"
            "Single primitive gco id 9 cylinder\n"
            "----------- CSG Solid history end ------------------\n \n"
            "Number of corresponding BREP solids : 0 : IDS : \n"
            "----------- CSG Solid history definition -----------\n"
            "Oper 1   Subtract gco id 6 sphere from gco id 9 cylinder\n"
            "----------- CSG Solid history end ------------------\n \n"
            "Number of corresponding BREP solids : 0 : IDS : \n"
            "Error - entity is not a CSG solid\n");
}

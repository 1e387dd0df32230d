// Kernel surfaces read into GCO surfaces, directly and through the face
// conversion: each GCO surface against the kernel's at a grid of points,
// its kind kept, periodic B-surfaces opened, the fallbacks of the kernel's
// failure codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/gco_block.h"
#include "gco/records/psurface_plane.h"
#include "geometry/surface/surface_boxes.h"
#include "geometry/surface/surface_dispatch.h"
#include "geometry/surface/surface_inversion.h"
#include "nx/read/geometry/ps_surfaces.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_face_surfaces.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_primitives.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace {

namespace kb = kernel_bodies;

// Reads pile up in block_ and next_ counts them, so a test that reads several surfaces finds a new
// one in the slot next_ named before the call.
class NxReadSurfacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kernel_session_start(KERNEL_STANDALONE);
    // The settings are kept whole because tests also change prepsol and trim_face_surfs; TearDown
    // puts everything back for the next test.
    saved_ = run_settings;
    // Kernel lengths are multiplied by 1000 on reading, so a radius of 0.03 becomes 30 in the GCO
    // record. The factor 1000 passed to deviation and normal_agrees must match this.
    run_settings.scale = 1000;
  }
  void TearDown() override {
    free_gco_block(&block_);
    // Disarms faults a test leaves set, either because it ends with them armed or because a failed
    // ASSERT returned early. Without this the next test's kernel calls would fail.
    kernel_faults_off();
    run_settings = saved_;
  }
  GCO_block_struct block_{nullptr, 0, 0, -1};
  int next_ = 0;
  Run_settings saved_;
};

using Vec = std::array<double, 3>;

// A kernel failure is recorded as a test failure but does not stop the caller, which then goes on
// with whatever p holds, zeros at the start.
Vec kernel_point(int surface, double u, double v) {
  Vec p{};
  int ifail = -1;
  ENPOPS(&surface, &u, &v, p.data(), &ifail);
  EXPECT_EQ(ifail, 0);
  return p;
}

// The largest distance (part units) of the kernel surface's points over
// the box (scaled by f) from the GCO surface of the slot.
double deviation(GCO_block_struct* block, int id, int surface, const double box[4], double f, int samples = 10) {
  double worst = 0;
  for (int i = 0; i < samples; ++i)
    for (int j = 0; j < samples; ++j) {
      // Samples lie at the middle of their cells: with 10 samples over 0..1 they are 0.05, 0.15 up
      // to 0.95. The edges of the box, where seams and poles tend to lie, are not touched.
      const double u = box[0] + (box[1] - box[0]) * (i + 0.5) / samples;
      const double v = box[2] + (box[3] - box[2]) * (j + 0.5) / samples;
      const Vec k = kernel_point(surface, u, v);
      const double p[3] = {k[0] * f, k[1] * f, k[2] * f};
      double eval[9], uv[2] = {0, 0}, q[3];
      // The point is inverted on the GCO surface and evaluated there again, so the two surfaces
      // may have different parameters. A point that can't be inverted or evaluated gives 1e300,
      // which fails any tolerance a test compares with.
      if (surface_point_to_uv(p, block, id, 1e-12, 0, 1, eval, uv) != 0) return 1e300;
      if (eval_gco_surface(block, id, 1, uv, q) != 0) return 1e300;
      worst = std::max(worst, std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]));
    }
  return worst;
}

// Declared ahead because normal_agrees needs it before its definition. The default argument stands
// here and must not be repeated at the definition.
int surface_of(int face, int* sense = nullptr);

int kind_of(int surface);

// The kernel face's normal at a point of its surface's parameters.
Vec face_normal(int surface, int sense, double u, double v) {
  // Central differences over a small parameter step. They are not divided by 2h and the product
  // below is not normalised, since normal_agrees uses nothing but the sign of a dot product.
  const double h = 1e-6;
  const Vec a = kernel_point(surface, u + h, v), b = kernel_point(surface, u - h, v);
  const Vec c = kernel_point(surface, u, v + h), d = kernel_point(surface, u, v - h);
  const Vec du = {a[0] - b[0], a[1] - b[1], a[2] - b[2]}, dv = {c[0] - d[0], c[1] - d[1], c[2] - d[2]};
  // A spun surface's normal is dv x du in its own parameters.
  const double s = (sense == 1 ? 1 : -1) * (kind_of(surface) == KERNEL_SURFACE_SPUN ? -1 : 1);
  return {s * (du[1] * dv[2] - du[2] * dv[1]), s * (du[2] * dv[0] - du[0] * dv[2]), s * (du[0] * dv[1] - du[1] * dv[0])};
}

// Whether the GCO surface's normal agrees with the face's at the kernel
// parameters (u, v).
bool normal_agrees(GCO_block_struct* block, int id, int face, double u, double v, double f, int direction) {
  int sense = 0;
  const int surface = surface_of(face, &sense);
  const Vec k = kernel_point(surface, u, v);
  const double p[3] = {k[0] * f, k[1] * f, k[2] * f};
  double eval[9], uv[2] = {0, 0}, n[3];
  // The GCO parameters of the point are found by inversion, since (u, v) belong to the kernel
  // surface and need not mean the same place on the GCO one.
  if (surface_point_to_uv(p, block, id, 1e-12, 0, 1, eval, uv) != 0) return false;
  if (eval_surface_normal(block, id, uv, n) != 0) return false;
  const Vec m = face_normal(surface, sense, u, v);
  // A direction of -1 flips the GCO normal before the comparison. The test is strict, so a zero or
  // perpendicular normal counts as disagreement.
  return direction * (n[0] * m[0] + n[1] * m[1] + n[2] * m[2]) > 0;
}

int type_of(const GCO_block_struct& b, int id) { return b.gco_data[id].header->entity_type; }

// The sense is written only when asked for; face_normal takes 1 as the face running along its
// surface and anything else as against it.
int surface_of(int face, int* sense) {
  int surface = 0, s = 0, ifail = -1;
  IDSOFF(&face, &surface, &s, &ifail);
  EXPECT_EQ(ifail, 0);
  if (sense) *sense = s;
  return surface;
}

// ENENTY has room for three type codes and the third is the one compared with the KERNEL_SURFACE
// codes. The array starts at zero, so an entity with fewer types gives 0.
int kind_of(int surface) {
  int n = 0, types[3] = {0, 0, 0}, ifail = -1;
  const int three = 3;
  ENENTY(&surface, &three, &n, types, &ifail);
  return types[2];
}

// The kernel hands back a list and its length; the members are then copied out, counting from 1.
// With no faces the list is not read and the vector stays empty.
std::vector<int> faces_of(int body) {
  int list = 0, count = 0, ifail = -1;
  const int face_class = KERNEL_CLASS_FACE;
  IDCOEN(&body, &face_class, &list, &count, &ifail);
  std::vector<int> faces(count > 0 ? count : 0);
  const int one = 1;
  if (count > 0) GTTGLI(&list, &one, &count, faces.data(), &ifail);
  return faces;
}

// Takes the first match in the kernel's order, which is enough as the callers look for a curved
// kind or accept any patch. Returns 0 when the body has no such face.
int face_of_kind(int body, int kind) {
  for (int face : faces_of(body))
    if (kind_of(surface_of(face)) == kind) return face;
  return 0;
}

// The base lies off the origin, so a lost or unscaled offset would show up as deviation. Scaled by
// 1000 the radius is 30 and the height 50.
int solid_cylinder() {
  const double base[3] = {0.01, 0.02, 0}, axis[3] = {0, 0, 1}, radius = 0.03, height = 0.05;
  int body = 0, ifail = -1;
  CRCYSO(base, axis, &radius, &height, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

// The radius falls from 0.04 to 0.01 over a height of 0.06, a slope of 0.5. The axis is y, unlike
// the cylinder's z, so the records are tried with different axes.
int solid_cone() {
  const double base[3] = {0, 0, 0}, axis[3] = {0, 1, 0}, r0 = 0.04, r1 = 0.01, height = 0.06;
  int body = 0, ifail = -1;
  CRCOSO(base, axis, &r0, &r1, &height, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

// ASphereBandReachesItsPoles has the scaled values written in, centre (100, 0, 0) and radius 20,
// and must change along with these numbers.
int solid_sphere() {
  const double centre[3] = {0.1, 0, 0}, radius = 0.02;
  int body = 0, ifail = -1;
  CRSPSO(centre, &radius, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

int solid_torus() {
  const double centre[3] = {0, 0, 0.1}, axis[3] = {1, 0, 0}, major = 0.05, minor = 0.01;
  int body = 0, ifail = -1;
  CRTOSO(centre, axis, &major, &minor, &body, &ifail);
  EXPECT_EQ(ifail, 0);
  return body;
}

// A B-surface of 3 x 3 control points, order 3 both ways, rational when
// asked (the middle weight 2).
int bsurface(bool rational) {
  // A rational surface carries a fourth real, the weight, with each pole, so the dimension passed
  // to the kernel and the stride of the pole array change together.
  const int dimension = rational ? 4 : 3, order = 3, n = 3, zero = 0;
  std::vector<double> poles;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // The heights alternate: 0 at the corners and the middle, 0.002 at the middles of the sides.
      // The surface is therefore not flat, and i runs fastest in the pole array.
      poles.insert(poles.end(), {0.01 * i, 0.01 * j, 0.002 * ((i + j) % 2)});
      if (rational) poles.push_back(i == 1 && j == 1 ? 2.0 : 1.0);
    }
  // Three poles of order 3 need 3 + 3 = 6 knots. Full end multiplicity leaves a single span from 0
  // to 1, the box the tests compare over in both directions.
  const std::vector<double> knots = {0, 0, 0, 1, 1, 1};
  int surface = 0, form = 0, ifail = -1;
  CRBSPS(&dimension, &order, &order, &n, &n, poles.data(), knots.data(), knots.data(), &zero, &form, &surface, &ifail);
  EXPECT_EQ(ifail, 0);
  return surface;
}

TEST(NxReadReference, TheReferenceDirectionTakesTheSmallestComponent) {
  const double r = 1 / std::sqrt(2.0);
  // The expected vector zeroes the chosen component and swaps the other two with one sign changed,
  // which makes it perpendicular: (0.6, 0, 0.8) gives (0.8, 0, -0.6), and 0.48 - 0.48 = 0. In
  // these cases the zeroed component is already 0, so the results have unit length.
  struct Case {
    double axis[3];
    double reference[3];
  };
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}},             // x and y tie: x; |z| is not smaller
      {{r, r, 0}, {r, -r, 0}},            // x and y tie: x; |z| smaller: (y, -x, 0)
      {{0.6, 0.0, 0.8}, {0.8, 0, -0.6}},  // y smallest: (z, 0, -x)
      {{1, 0, 0}, {0, 0, -1}},            // y taken; |z| ties, not smaller
  };
  for (const Case& c : cases) {
    double out[3];
    ps_reference_direction(c.axis, out);
    for (int m = 0; m < 3; ++m) EXPECT_NEAR(out[m], c.reference[m], 1e-15) << c.axis[0] << " " << m;
  }
}

TEST_F(NxReadSurfacesTest, EveryKernelKindReadsInItsOwnKind) {
  struct Case {
    const char* what;
    // A function rather than a ready surface, so the kernel call is made inside the loop, where a
    // failure is reported under the name of its case.
    std::function<int()> make;  // the surface
    int type;
    double box[4];  // kernel parameters compared
  };
  const double pi = 3.14159265358979323846;
  const Case cases[] = {
      {"plane", [] {
         const double o[3] = {0.01, 0.02, 0.03}, n[3] = {0, 0.6, 0.8};
         int s = 0, ifail = -1;
         CRPLSU(o, n, &s, &ifail);
         return s;
       },
       GCO_PLANE, {-0.1, 0.1, -0.1, 0.1}},
      {"cylinder", [] { return surface_of(face_of_kind(solid_cylinder(), KERNEL_SURFACE_CYLINDER)); }, GCO_CYLINDER,
       {0, 2 * pi, 0, 0.05}},
      {"cone", [] { return surface_of(face_of_kind(solid_cone(), KERNEL_SURFACE_CONE)); }, GCO_CONE,
       {0, 2 * pi, 0.001, 0.05}},
      {"sphere", [] { return surface_of(face_of_kind(solid_sphere(), KERNEL_SURFACE_SPHERE)); }, GCO_SPHERE,
       {0, 2 * pi, -1.4, 1.4}},
      {"torus", [] { return surface_of(face_of_kind(solid_torus(), KERNEL_SURFACE_TORUS)); }, GCO_TORUS,
       {0, 2 * pi, 0, 2 * pi}},
      {"B-surface", [] { return bsurface(false); }, GCO_PSURFACE, {0, 1, 0, 1}},
      {"rational B-surface", [] { return bsurface(true); }, GCO_PSURFACE, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int surface = c.make();
    // The cases share one block, so the new record's slot is the count before the read, and the
    // count must grow by exactly one.
    const int before = next_;
    int sense = -1;
    ASSERT_EQ(rd_surface(surface, &block_, &next_, &sense), 0);
    ASSERT_EQ(next_, before + 1);
    EXPECT_EQ(type_of(block_, before), c.type);
    int id = 0, ifail = -1;
    // The record keeps the kernel's identifier for the surface, asked for here, and not the tag
    // that rd_surface was given.
    OUIDEN(&surface, &id, &ifail);
    EXPECT_EQ(block_.gco_data[before].he_id, id);
    // The tolerance is tight because the records take over the kernel's own definition, with no
    // fitting between: 1e-9 in units where the cylinder's radius is 30.
    EXPECT_LE(deviation(&block_, before, surface, c.box, 1000), 1e-9);
  }
}

// A spun surface has no reading of its own through rd_surface. The face conversion does accept it,
// by way of a B-surface, as FacesBecomeTheirKernelBsurfaces shows with the same ring.
TEST_F(NxReadSurfacesTest, AnUnsupportedKindIsRefusedAndNotCounted) {
  const kb::Made ring = kb::half_ring(0.02, 0.004, 1.5);
  ASSERT_TRUE(ring.ok());
  const int spun = surface_of(face_of_kind(ring.body, KERNEL_SURFACE_SPUN));
  int sense = 0;
  EXPECT_EQ(rd_surface(spun, &block_, &next_, &sense), -1);
  EXPECT_EQ(next_, 0);
}

// The "PSSURFTYPE" value of a slot, or -1.
int surface_type_attribute(const GCO_block_struct& b, int id) {
  // Both the code and the name must match. A slot without attributes gives -1 as well, so the
  // caller's comparison fails instead of reading through a null pointer.
  const ATTRIBUTES* a = b.gco_data[id].attributes;
  if (!a) return -1;
  for (int k = 0; k < a->count; ++k)
    if (a->items[k].code == 445610 && std::strcmp(a->items[k].name, "PSSURFTYPE") == 0)
      return a->items[k].values[0].i;
  return -1;
}

TEST_F(NxReadSurfacesTest, FacesBecomeTheirKernelBsurfaces) {
  struct Case {
    const char* what;
    std::function<int()> make;
    int kind;
    // The tolerance is in kernel lengths and is scaled before it is compared: 1e-6 becomes 1e-3 in
    // part units, with one per cent of slack.
    double tolerance;
  };
  const Case cases[] = {
      {"cylinder", solid_cylinder, KERNEL_SURFACE_CYLINDER, 1e-6},
      {"cone", solid_cone, KERNEL_SURFACE_CONE, 1e-6},
      {"sphere", solid_sphere, KERNEL_SURFACE_SPHERE, 1e-6},
      {"torus", solid_torus, KERNEL_SURFACE_TORUS, 1e-6},
      {"swung", [] { return kb::half_ring(0.02, 0.004, 1.5).body; }, KERNEL_SURFACE_SPUN, 1e-6},
      {"patches", [] { return kb::patch_sheet(2, 2, 0.1).body; }, KERNEL_SURFACE_BSURFACE, 1e-6},
  };
  for (int trim : {1, 0})
  for (int prepsol : {1, 0})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (prepsol ? "" : " noprep") + (trim ? "" : " over the surface's box"));
      run_settings.nx_reader.prepsol = prepsol;
      run_settings.trim_face_surfs = trim;
      // A new body is made in each pass, so no pass sees a face that an earlier read has already
      // worked on.
      const int face = face_of_kind(c.make(), c.kind);
      ASSERT_NE(face, 0);
      const int before = next_;
      int direction = 0;
      ASSERT_EQ(rd_face_surface(face, c.kind, &block_, &next_, &direction), 0);
      ASSERT_EQ(next_, before + 1);
      double uvbox[4];
      ASSERT_EQ(PK_FACE_find_uvbox(face, uvbox), 0);
      // PK_FACE_find_uvbox gives u low, v low, u high, v high, while deviation wants the two u
      // values first, so the middle entries change places.
      const double box[4] = {uvbox[0], uvbox[2], uvbox[1], uvbox[3]};
      // The range test needs the kernel's codes from cylinder to torus to be consecutive, and the
      // type check below needs the GCO types in the same order. Swung and B-surface faces lie
      // outside the range, so they become PSURFACEs even without preparation.
      const bool direct = !prepsol && c.kind >= KERNEL_SURFACE_CYLINDER && c.kind <= KERNEL_SURFACE_TORUS;
      if (direct) {
        // The analytic surface itself, its own kind, exact; its normal
        // points towards its axis, so the solid's face runs against it.
        EXPECT_EQ(type_of(block_, before), GCO_CYLINDER + (c.kind - KERNEL_SURFACE_CYLINDER));
        EXPECT_EQ(block_.gco_data[before].header->usage, 'n');
        EXPECT_LE(deviation(&block_, before, surface_of(face), box, 1000), 1e-9);
        EXPECT_EQ(direction, -1);
        continue;
      }
      EXPECT_EQ(direction, 1);
      ASSERT_EQ(type_of(block_, before), GCO_PSURFACE);
      // The usage letter differs by route: 'g' on a converted surface, 'n' on an analytic record
      // read directly.
      EXPECT_EQ(block_.gco_data[before].header->usage, 'g');
      // The record's own type is now PSURFACE whatever the face was, so the kernel's kind survives
      // in the attribute alone.
      EXPECT_EQ(surface_type_attribute(block_, before), c.kind);
      EXPECT_LE(deviation(&block_, before, surface_of(face), box, 1000), c.tolerance * 1000 * 1.01);
      // The normal is compared at a point inside the box but off its middle lines, 0.6 of the way
      // along u and 0.55 along v.
      EXPECT_TRUE(normal_agrees(&block_, before, face, 0.4 * box[0] + 0.6 * box[1],
                                0.45 * box[2] + 0.55 * box[3], 1000, direction));
    }
}

TEST_F(NxReadSurfacesTest, PlaneAndAnalyticFacesFollowTheFace) {
  // A block's plane faces, and a negated cylinder read without
  // preparation: the GCO normal times the face direction along the face.
  const kb::Made block = kb::cube(0.1);
  ASSERT_TRUE(block.ok());
  for (int face : block.faces) {
    const int before = next_;
    int direction = 0;
    ASSERT_EQ(rd_face_surface(face, KERNEL_SURFACE_PLANE, &block_, &next_, &direction), 0);
    ASSERT_EQ(type_of(block_, before), GCO_PLANE);
    // A plane has one normal everywhere, so the parameters need not lie within the face's bounds.
    EXPECT_TRUE(normal_agrees(&block_, before, face, 0.01, 0.02, 1000, direction));
  }
  // A face of each analytic kind and the same face negated, read with and
  // without preparation: a PSURFACE, or the analytic record itself (whose
  // own normal points towards its axis or centre), and a face direction
  // that gives the face's normal either way.
  struct Case {
    const char* what;
    std::function<int()> make;
    int kind;
    // The points must lie within the faces, since a PSURFACE may cover no more than the face does.
    // The cylinder's v of 0.02, for instance, is inside its height of 0.05.
    double u, v;  // kernel parameters of a point of the face
  };
  const Case cases[] = {
      {"cylinder", solid_cylinder, KERNEL_SURFACE_CYLINDER, 1.0, 0.02},
      {"cone", solid_cone, KERNEL_SURFACE_CONE, 1.0, 0.004},
      {"sphere", solid_sphere, KERNEL_SURFACE_SPHERE, 1.0, 0.3},
      {"torus", solid_torus, KERNEL_SURFACE_TORUS, 1.0, 0.5},
  };
  for (const Case& c : cases) {
    const int body = c.make();
    const int face = face_of_kind(body, c.kind);
    ASSERT_NE(face, 0) << c.what;
    // The order matters: NEGENT turns the body in place, so the unturned reads have to come first.
    // The face tag found before stays in use afterwards.
    for (int negated : {0, 1}) {
      if (negated) {
        int ifail = -1;
        NEGENT(&body, &ifail);
        ASSERT_EQ(ifail, 0);
      }
      for (int prepsol : {0, 1}) {
        SCOPED_TRACE(std::string(c.what) + (negated ? " negated" : "") + (prepsol ? "" : " noprep"));
        run_settings.nx_reader.prepsol = prepsol;
        const int before = next_;
        int direction = 0;
        ASSERT_EQ(rd_face_surface(face, c.kind, &block_, &next_, &direction), 0);
        EXPECT_EQ(type_of(block_, before), prepsol ? GCO_PSURFACE : GCO_CYLINDER + (c.kind - KERNEL_SURFACE_CYLINDER));
        EXPECT_TRUE(normal_agrees(&block_, before, face, c.u, c.v, 1000, direction));
      }
    }
  }
}

TEST_F(NxReadSurfacesTest, ARecordThatCannotBeMadeIsNotCounted) {
  // A zero axis: -1 without a record; a plane normal along its u vector:
  // no v vector.
  const double point[3] = {0, 0, 0}, zero[3] = {0, 0, 0};
  // The read is refused because of the zero axis, not the radius, which is a usable 0.01. The
  // count must stay where it was, so the next read takes the same slot.
  EXPECT_EQ(rd_cylinder(0, point, zero, 0.01, &block_, &next_), -1);
  EXPECT_EQ(next_, 0);
  const double o[3] = {0, 0, 0}, n[3] = {0, 0, 1};
  int plane = 0, ifail = -1;
  CRPLSU(o, n, &plane, &ifail);
  ASSERT_EQ(ifail, 0);
  double u[2], v[2];
  ENSUPA(&plane, u, v, &ifail);
  // Two points at the same v, a quarter of the u range apart: for a range of 0 to 4, um is 2 and
  // uq is 3. Their difference runs along the plane's u vector whatever the kernel chose for it.
  const double um = (u[0] + u[1]) / 2, vm = (v[0] + v[1]) / 2, uq = 0.75 * u[1] + 0.25 * u[0];
  const Vec p1 = kernel_point(plane, um, vm), p2 = kernel_point(plane, uq, vm);
  const double along[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  EXPECT_EQ(rd_plane(plane, o, along, &block_, &next_), -1);
  EXPECT_EQ(next_, 0);
}

TEST_F(NxReadSurfacesTest, PeriodicBsurfacesOpenWithMorePolesAndKnots) {
  const int face = face_of_kind(solid_torus(), KERNEL_SURFACE_TORUS);
  const double t = 1e-6;
  int d = 0, ou = 0, ov = 0, nu = 0, nv = 0, cp = 0, uk = 0, vk = 0, pr = 0, ifail = -1;
  // The kernel is asked for the same B-surface separately to learn its pole counts and orders
  // before opening, which the read record is then measured against.
  OUBSFA(&face, &t, &d, &ou, &ov, &nu, &nv, &cp, &uk, &vk, &pr, &ifail);
  ASSERT_EQ(ifail, 0);
  int direction = 0;
  ASSERT_EQ(rd_face_surface(face, KERNEL_SURFACE_TORUS, &block_, &next_, &direction), 0);
  const PSURFACE* ps = static_cast<const PSURFACE*>(block_.gco_data[0].entity);
  // Opened by the degree each way (then clamped to the period by the
  // parameter trim, which may drop a pole again).
  EXPECT_GE(ps->ncols, nu);
  EXPECT_GE(ps->nrows, nv);
  // An order above 1 means a degree of at least 1, so opening has at least one pole to add in each
  // direction.
  EXPECT_GT(ou, 1);
  EXPECT_GT(ov, 1);
  EXPECT_EQ(ps->uclosed, 1);
  EXPECT_EQ(ps->vclosed, 1);
  const double pi = 3.14159265358979323846;
  const double box[4] = {0, 2 * pi, 0, 2 * pi};
  // The fit tolerance of 1e-6 in kernel lengths is 1e-3 after scaling. The box covers the full
  // period both ways, so the stretch across each seam is compared too.
  EXPECT_LE(deviation(&block_, 0, surface_of(face), box, 1000), 1e-3 * 1.01);
}

TEST_F(NxReadSurfacesTest, OpeningAPeriodicRowContinuesItsKnotsByAPeriod) {
  // One row of four poles, degree 2, knots 0..4 (period 4).
  std::vector<double> poles(4 * 6, 0.0), knots(4 + 1 + 4, 0.0);
  // Poles are four reals apart and just the first real is set, to 1, 2, 3 and 4. The arrays are
  // opened in place, so they are already sized for the result: 4 + 2 poles and 5 + 2 * 2 knots.
  for (int i = 0; i < 4; ++i) poles[4 * i] = i + 1;
  for (int i = 0; i <= 4; ++i) knots[i] = i;
  int per_row = 4;
  open_periodic_bsurface_u(poles.data(), knots.data(), 1, &per_row, 2);
  EXPECT_EQ(per_row, 6);
  // The first two poles, as many as the degree, are repeated after the last one.
  EXPECT_EQ(poles[4 * 4], 1);
  EXPECT_EQ(poles[4 * 5], 2);
  // The five given knots move up by two places. Those before them are 2 - 4 = -2 and 3 - 4 = -1,
  // those after are 1 + 4 = 5 and 2 + 4 = 6.
  const std::vector<double> expected = {-2, -1, 0, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(knots, expected);
  int rows = 1;
  std::vector<double> column(4 * 3, 0.0), v(2 + 2, 0.0);
  column[0] = 7;
  // The first two values are the knots of a period of 1, the other two are room for the result. At
  // degree 1 one knot is added at each end: 0 - 1 = -1 and 1 + 1 = 2.
  v = {0, 1, 0, 0};
  open_periodic_bsurface_v(column.data(), v.data(), &rows, 1, 1);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(column[4], 7);
  EXPECT_EQ(v, (std::vector<double>{-1, 0, 1, 2}));
}

TEST_F(NxReadSurfacesTest, WithoutPreparationAnalyticFacesReadDirectly) {
  run_settings.nx_reader.prepsol = 0;
  const int body = solid_cylinder();
  const int face = face_of_kind(body, KERNEL_SURFACE_CYLINDER);
  int direction = 0;
  ASSERT_EQ(rd_face_surface(face, KERNEL_SURFACE_CYLINDER, &block_, &next_, &direction), 0);
  EXPECT_EQ(type_of(block_, 0), GCO_CYLINDER);
  // The solid's face points away from the axis, the record's normal
  // towards it.
  EXPECT_EQ(direction, -1);
  int ifail = -1;
  // Turning the body reverses the face but leaves the record's normal towards the axis, so the
  // second read of the same face must report the opposite direction.
  NEGENT(&body, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(rd_face_surface(face, KERNEL_SURFACE_CYLINDER, &block_, &next_, &direction), 0);
  EXPECT_EQ(direction, 1);
}

TEST_F(NxReadSurfacesTest, KernelCodesChooseTheFallback) {
  const int cylinder = face_of_kind(solid_cylinder(), KERNEL_SURFACE_CYLINDER);
  // 914 from both the face and its box: the face's own surface.
  kernel_fault_set("OUBSFA", 1, KERNEL_INVALID_SURFACE);
  // The number is which call of that function fails, counted from when the faults are set up. Both
  // functions have to fail here, or the box would still yield a B-surface.
  kernel_fault_set("OUBSSU", 1, KERNEL_INVALID_SURFACE);
  int direction = 0;
  ASSERT_EQ(rd_face_surface(cylinder, KERNEL_SURFACE_CYLINDER, &block_, &next_, &direction), 0);
  EXPECT_EQ(type_of(block_, 0), GCO_CYLINDER);
  EXPECT_EQ(direction, -1);
  // The faults are cleared between cases because the next one numbers its calls from 1 again.
  kernel_faults_off();
  // 993 on an analytic face, again after the unbounded surface's box:
  // read directly.
  kernel_fault_set("OUBSFA", 1, KERNEL_NO_BSPLINE);
  kernel_fault_set("OUBSFA", 2, KERNEL_NO_BSPLINE);
  ASSERT_EQ(rd_face_surface(cylinder, KERNEL_SURFACE_CYLINDER, &block_, &next_, &direction), 0);
  EXPECT_EQ(type_of(block_, 1), GCO_CYLINDER);
  kernel_faults_off();
  // 993 on a swung face: the surface's box, then retries, the second
  // succeeding.
  const int swung = face_of_kind(kb::half_ring(0.02, 0.004, 1.5).body, KERNEL_SURFACE_SPUN);
  kernel_fault_set("OUBSFA", 1, KERNEL_NO_BSPLINE);
  kernel_fault_set("OUBSSU", 1, KERNEL_NO_BSPLINE);
  // In order: the face fails, its surface's box fails, the first retry fails as the second OUBSFA
  // call, and the third call, which has no fault, succeeds.
  kernel_fault_set("OUBSFA", 2, KERNEL_NO_BSPLINE);
  ASSERT_EQ(rd_face_surface(swung, KERNEL_SURFACE_SPUN, &block_, &next_, &direction), 0);
  EXPECT_EQ(type_of(block_, 2), GCO_PSURFACE);
  kernel_faults_off();
  // Every retry refused: the read fails and nothing is counted.
  for (int call = 1; call <= 3; ++call) kernel_fault_set("OUBSFA", call, KERNEL_NO_BSPLINE);
  kernel_fault_set("OUBSSU", 1, KERNEL_NO_BSPLINE);
  EXPECT_EQ(rd_face_surface(swung, KERNEL_SURFACE_SPUN, &block_, &next_, &direction), -1);
  // Slots 0 to 2 came from the three reads above; the refused one must leave the count at 3, so
  // that the next read lands in slot 3.
  EXPECT_EQ(next_, 3);
  kernel_faults_off();
  // Another code: the face's parameter box.
  kernel_fault_set("OUBSFA", 1, KERNEL_EVALUATION_FAILED);
  ASSERT_EQ(rd_face_surface(swung, KERNEL_SURFACE_SPUN, &block_, &next_, &direction), 0);
  EXPECT_EQ(type_of(block_, 3), GCO_PSURFACE);
}

}  // namespace

namespace {

TEST_F(NxReadSurfacesTest, ASphereBandReachesItsPoles) {
  // The band of a sphere between latitudes -1.5 and 1.5 as a kernel
  // B-surface with u along the meridians (the kernel's lists turned), read,
  // then extended to the poles.
  const int sphere = surface_of(face_of_kind(solid_sphere(), KERNEL_SURFACE_SPHERE));
  // OUBSSU takes the box as u low, v low, u high, v high, not in deviation's order. At latitude
  // 1.5 the band ends at a height of 20 * sin(1.5), about 19.95, so the later check for 20 within
  // 1e-3 holds only if the surface was extended.
  const double box[4] = {0.0, -1.5, 6.283185307179586, 1.5}, t = 1e-7;
  int d = 0, ou = 0, ov = 0, nu = 0, nv = 0, cp = 0, uk = 0, vk = 0, pr = 0, ifail = -1;
  OUBSSU(&sphere, box, &t, &d, &ou, &ov, &nu, &nv, &cp, &uk, &vk, &pr, &ifail);
  ASSERT_EQ(ifail, 0);
  auto reals = [](int list) {
    int count = 0, f = -1;
    COLIST(&list, &count, &f);
    std::vector<double> v(count);
    const int one = 1;
    GTRLLI(&list, &one, &count, v.data(), &f);
    return v;
  };
  const std::vector<double> poles = reals(cp), u = reals(uk), v = reals(vk);
  // Exchanges the two directions of the pole net. With nu = 3 and nv = 2, the pole i = 2, j = 0
  // moves from place 2 to place 4. The orders, counts and knots passed to CRBSPS below are
  // exchanged to match.
  std::vector<double> turned(poles.size());
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i)
      for (int k = 0; k < d; ++k)
        turned[(static_cast<std::size_t>(i) * nv + j) * d + k] = poles[(static_cast<std::size_t>(j) * nu + i) * d + k];
  const int zero = 0;
  int band = 0, form = 0;
  CRBSPS(&d, &ov, &ou, &nv, &nu, turned.data(), v.data(), u.data(), &zero, &form, &band, &ifail);
  ASSERT_EQ(ifail, 0);
  int sense = 0;
  ASSERT_EQ(rd_surface(band, &block_, &next_, &sense), 0);
  PSURFACE* ps = static_cast<PSURFACE*>(block_.gco_data[0].entity);
  ASSERT_EQ(fix_sphere_psurface_poles(ps), 0);
  // The sphere's poles (scaled): centre (100, 0, 0), radius 20.
  double lowest = 1e300, highest = -1e300;
  // Eleven samples each way include both ends of the extents, unlike deviation's cell middles,
  // because the poles lie exactly on the ends of u.
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      double extents[4];
      // The extents come as u low, v low, u high, v high, hence the pairs 0 with 2 and 1 with 3
      // below.
      get_psurface_extents(ps, extents);
      const double uv[2] = {extents[0] + (extents[2] - extents[0]) * i / 10,
                            extents[1] + (extents[3] - extents[1]) * j / 10};
      double q[3];
      ASSERT_EQ(eval_gco_surface(&block_, 0, 1, uv, q), 0);
      EXPECT_NEAR(std::hypot(q[0] - 100, q[1], q[2]), 20, 1e-3);
      lowest = std::min(lowest, q[2]);
      highest = std::max(highest, q[2]);
    }
  EXPECT_NEAR(lowest, -20, 1e-3);
  EXPECT_NEAR(highest, 20, 1e-3);
  // The sides at the poles collapsed: each of the first and last column's
  // poles the same point.
  for (int column : {0, ps->ncols - 1})
    for (int r = 1; r < ps->nrows; ++r)
      for (int m = 0; m < 3; ++m) EXPECT_EQ(ps->rows[r][column][m], ps->rows[0][column][m]) << column << " " << r;
}

}  // namespace

namespace {

// The progress lines written while the call runs (info and error
// channels on).
std::string captured(const std::function<void()>& call) {
  std::FILE* file = std::tmpfile();
  // The switches and the stream are global, so both are put back before the text is read and later
  // tests write where they did before.
  const Progress_switches saved = progress_switches;
  progress_switches.info = 1;
  progress_switches.errors = 1;
  std::FILE* previous = replace_progress_stream(file);
  call();
  replace_progress_stream(previous);
  progress_switches = saved;
  std::fflush(file);
  // The text is read back through the same temporary file, which is removed when it is closed.
  std::rewind(file);
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, file)) text += buffer;
  std::fclose(file);
  return text;
}

TEST_F(NxReadSurfacesTest, RetriesRunAtLargerTolerancesAndEndWithTheBox) {
  const int swung = face_of_kind(kb::half_ring(0.02, 0.004, 1.5).body, KERNEL_SURFACE_SPUN);
  // The first attempt and both retries use OUBSFA, so three failing calls use up the fallbacks
  // together with the failing box of the surface.
  for (int call = 1; call <= 3; ++call) kernel_fault_set("OUBSFA", call, KERNEL_NO_BSPLINE);
  kernel_fault_set("OUBSSU", 1, KERNEL_NO_BSPLINE);
  int direction = 0, result = 0;
  const std::string text =
      captured([&] { result = rd_face_surface(swung, KERNEL_SURFACE_SPUN, &block_, &next_, &direction); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(next_, 0);
  // The retries are told apart by the tolerance they print, 1e-5 and then 5e-5 in six decimals.
  // Lines that end in coordinates or an identifier are matched by their beginning alone.
  for (const char* line : {"Error 993 calling OUBSFA\n", "Parasolid can't make a bspline surface for swung surface\n",
                           "Trying again with tolerance of 0.000010\n", "Trying again with tolerance of 0.000050\n",
                           "Parasolid still can't make a bspline surface for the surface\n",
                           "BOX Surrounding this surface is :- \n", "BOX Corner 1 : X = ", "BOX Centre   : X = ",
                           "Error 993 in read of surface for face id "})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The conversion failed but the box of the surface could still be found, so the report must hold
  // its corners and not this message.
  EXPECT_EQ(text.find("Error getting box coordinates"), std::string::npos) << text;
}

}  // namespace

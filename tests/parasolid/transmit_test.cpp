// Transmit files: the round trip of every kind of body and an assembly
// through the file interface (the same bytes again, counts, check tokens,
// mass properties and geometry alike), the checker of the published form,
// the codes of the file interface's statuses, KABORT inside a write, the
// receive refusals and the transmit statistics; the writer's nodes whatever
// it is told of the tags, record ends, the written form of reals and the
// node arenas.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory_resource>
#include <random>
#include <string>
#include <vector>

#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/api/kernel_check.h"
#include "platform/parasolid/api/kernel_face_box.h"
#include "platform/parasolid/api/kernel_faces.h"
#include "platform/parasolid/api/kernel_scribing.h"
#include "platform/parasolid/api/kernel_sewing.h"
#include "platform/parasolid/api/kernel_solids.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/api/kernel_xt.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_occt.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/store/store.h"
#include "tests/parasolid/file_session_fixture.h"
#include "tests/parasolid/kernel_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/kernel/memory_frustrum.h"
#include "tests/support/kernel/transmit_checker.h"

namespace mf = memory_frustrum;
namespace kb = kernel_bodies;

namespace {

class TransmitTest : public KernelFileSessionTest {};

int transmit(int part, const std::string& key, Kernel_transmit_options options = {}) {
  return PK_PART_transmit(1, &part, key.c_str(), &options);
}

int receive(const std::string& key, int* part, std::string* reason = nullptr) {
  int n = 0;
  int* parts = nullptr;
  const int code = PK_PART_receive(key.c_str(), &n, &parts, reason);
  if (code != 0) return code;
  EXPECT_EQ(n, 1);
  *part = parts[0];
  EXPECT_EQ(PK_MEMORY_free(parts), 0);
  return 0;
}

std::vector<int> tags_of(int entity, int entity_class) { return kt::parts_of(entity, entity_class); }

using kt::tag_list;

// A face of CRTSFA on the SP-curve rectangle (kernel_fixture.h).
int rectangle_face(int surface, double u0, double u1, double v0, double v1, double tolerance = 1e-6,
                   bool whole = false) {
  return kt::sp_rectangle_face(surface, u0, u1, v0, v1, tolerance, whole);
}

// The same for the square [a, b]^2.
int square_face(int surface, double a, double b, double tolerance = 1e-6, bool whole = false) {
  return rectangle_face(surface, a, b, a, b, tolerance, whole);
}

int attach(int entity, const std::string& definition_name, const std::vector<double>& reals, const std::string& text) {
  int definition = 0, ifail = -1;
  const int length = static_cast<int>(definition_name.size());
  ENDFNM(&length, definition_name.data(), &definition, &ifail);
  EXPECT_NE(definition, 0) << definition_name;
  const int zero = 0, n_reals = static_cast<int>(reals.size()), n_chars = static_cast<int>(text.size());
  CREATT(&entity, &definition, &zero, nullptr, &n_reals, reals.data(), &n_chars, text.data(), &zero, nullptr, &ifail);
  return ifail;
}

struct Fixture {
  const char* what;
  std::function<int()> make;
};

int made(const kb::Made& m) {
  EXPECT_TRUE(m.ok()) << m.error;
  return m.body;
}

const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> table = {
      {"cube", [] { return made(kb::cube(0.02)); }},
      {"cylinder", [] { return made(kb::cylinder(0.05, 0.1)); }},
      {"torus", [] { return made(kb::torus(0.3, 0.1)); }},
      {"patch sheet", [] { return made(kb::patch_sheet(2, 3, 0.1)); }},
      {"polygon sheet", [] { return made(kb::polygon_sheet({{0, 0, 0}, {0.1, 0, 0}, {0.05, 0.08, 0}})); }},
      {"wire", [] { return made(kb::wire({0, 0, 0}, {0.1, 0.2, 0})); }},
      {"polyline", [] { return made(kb::polyline({{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0.1}})); }},
      {"face on a plane", [] { return square_face(kt::plane({0, 0, 0}, {0, 0, 1}), 0, 0.05); }},
      {"face on a cylinder",
       [] {
         const double p[3] = {0, 0, 0}, a[3] = {0, 0, 1}, r = 0.1;
         int s = 0, ifail = -1;
         CRCYSU(p, a, &r, &s, &ifail);
         return square_face(s, 0.1, 0.6);
       }},
      {"face on a cone",
       [] {
         const double p[3] = {0, 0, 0}, a[3] = {0, 0, 1}, r = 0.1, angle = 0.3;
         int s = 0, ifail = -1;
         CRCOSU(p, a, &r, &angle, &s, &ifail);
         return square_face(s, 0.05, 0.1);
       }},
      {"face on a spun surface",
       [] {
         const int line = kt::line({0.2, 0, 0}, {0.3, 0, 1});
         const double p[3] = {0, 0, 0}, a[3] = {0, 0, 1}, angle = 6.283185307179586;
         int s = 0, ifail = -1;
         CRSIPS(&line, p, a, &angle, &s, &ifail);
         // Its normal is dv x du: the loop runs down v to go round it
         // anticlockwise.
         return rectangle_face(s, 0.05, 0.1, 0.1, 0.05);
       }},
      {"face on a rational B-surface",
       [] {
         const double w = std::sqrt(0.5);
         const int s = kt::bsurface(4, 3, 2, 3, 2,
                                    {0, 0, 0, 1, 0.1 * w, 0, 0.1 * w, w, 0.1, 0, 0.1, 1,
                                     0, 0, 0.1, 1, 0.1 * w, 0, 0.1 * w, w, 0.1, 0, 0.2, 1},
                                    {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1});
         return square_face(s, 0.2, 0.8);
       }},
      {"swept solid",
       [] {
         const int body = made(kb::polygon_sheet({{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}, {0, 0.1, 0}}));
         const double v[3] = {0.01, 0.02, 0.1};
         int swept = 0, ifail = -1;
         SWEENT(&body, v, &swept, &ifail);
         EXPECT_EQ(ifail, 0);
         return body;
       }},
      {"swept tolerant face",
       [] {
         const int body = square_face(kt::plane({0, 0, 0}, {0, 0, 1}), 0, 0.05);
         const double v[3] = {0, 0, 0.03};
         int swept = 0, ifail = -1;
         SWEENT(&body, v, &swept, &ifail);
         EXPECT_EQ(ifail, 0);
         return body;
       }},
      {"swung solid",
       [] {
         const int body = made(kb::polygon_sheet({{0.1, 0, 0}, {0.2, 0, 0}, {0.25, 0, 0.1}, {0.1, 0, 0.1}}));
         const double p[3] = {0, 0, 0}, a[3] = {0, 0, 1}, angle = 1.5;
         int swept = 0, ifail = -1;
         SWIENT(&body, p, a, &angle, &swept, &ifail);
         EXPECT_EQ(ifail, 0);
         return body;
       }},
      {"sewn tolerant solid",
       [] {
         std::vector<int> bodies;
         for (const kb::Made& m : kb::cube_sheets(0.1, 2e-6)) bodies.push_back(made(m));
         Kernel_sew_options options;
         int n_sewn = 0, n_unsewn = 0, n_problems = 0;
         int *sewn = nullptr, *unsewn = nullptr;
         Kernel_sew_problem* problems = nullptr;
         EXPECT_EQ(PK_BODY_sew_bodies(6, bodies.data(), 1e-5, &options, &n_sewn, &sewn, &n_unsewn, &unsewn,
                                      &n_problems, &problems),
                   0);
         EXPECT_EQ(n_sewn, 1);
         const int body = n_sewn == 1 ? sewn[0] : 0;
         PK_MEMORY_free(sewn);
         PK_MEMORY_free(unsewn);
         PK_MEMORY_free(problems);
         return body;
       }},
      {"minimum body",
       [] {
         int body = 0, ifail = -1;
         CRMINO(&body, &ifail);
         EXPECT_EQ(ifail, 0);
         const int vertex = tags_of(body, KERNEL_CLASS_VERTEX).at(0);
         const int point = kt::point({0.1, 0.2, 0.3}), zero = 0;
         ATTGEO(&vertex, &point, &zero, &ifail);
         EXPECT_EQ(ifail, 0);
         return body;
       }},
      // Mirrored, the edge runs against its piece of the circle.
      {"mirrored arc wire",
       [] {
         const int circle = kt::circle({0.1, 0, 0}, {0, 0, 1}, 0.05);
         const double start = 0.2, end = 1.9;
         int piece = 0, body = 0, state = 0, ifail = -1;
         CRTRCU(&circle, &start, &end, &piece, &ifail);
         EXPECT_EQ(ifail, 0);
         const int zero = 0;
         CRBYGE(&piece, &zero, nullptr, &state, &body, &ifail);
         EXPECT_EQ(ifail, 0);
         const double mirror[16] = {-1, 0, 0, 0.01, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         int transform = 0;
         CRETFM(mirror, &transform, &ifail);
         APPTRA(&body, &transform, &ifail);
         EXPECT_EQ(ifail, 0);
         return body;
       }},
      {"named and coloured cube",
       [] {
         const int body = made(kb::cube(0.03));
         EXPECT_EQ(attach(body, "SDL/TYSA_NAME", {}, "bracket 1"), 0);
         for (int face : tags_of(body, KERNEL_CLASS_FACE)) EXPECT_EQ(attach(face, "SDL/TYSA_COLOUR", {1, 0.5, 0}, ""), 0);
         const int user = kt::definition("XT_ENTITY_ID", {KERNEL_CLASS_EDGE}, {KERNEL_FIELD_INTEGER, KERNEL_FIELD_INTEGER});
         const int edge = tags_of(body, KERNEL_CLASS_EDGE).at(2), two = 2, ids[2] = {17, 4}, zero = 0;
         int ifail = -1;
         CREATT(&edge, &user, &two, ids, &zero, nullptr, &zero, nullptr, &zero, nullptr, &ifail);
         EXPECT_EQ(ifail, 0);
         return body;
       }},
      {"two-level assembly",
       [] {
         const int assembly_class = 5051, instance_type = 5071;
         int top = 0, sub = 0, ifail = -1;
         CREASS(&assembly_class, &top, &ifail);
         CREASS(&assembly_class, &sub, &ifail);
         const int cube = made(kb::cube(0.02)), cylinder = made(kb::cylinder(0.02, 0.05));
         const double x[3] = {1, 0, 0}, z[3] = {0, 0, 1}, origin[3] = {0, 0, 0}, distance = 0.3, angle = 0.5;
         int move = 0, turn = 0, i1 = 0, i2 = 0, i3 = 0, i4 = 0;
         CRETRA(x, &distance, &move, &ifail);
         CREROT(origin, z, &angle, &turn, &ifail);
         const int none = 0;
         CREINS(&sub, &cylinder, &turn, &instance_type, &i1, &ifail);
         CREINS(&top, &sub, &move, &instance_type, &i2, &ifail);
         CREINS(&top, &cube, &none, &instance_type, &i3, &ifail);
         CREINS(&top, &cube, &move, &instance_type, &i4, &ifail);
         EXPECT_EQ(ifail, 0);
         EXPECT_EQ(attach(i3, "SDL/TYSA_NAME", {}, "left"), 0);
         EXPECT_EQ(attach(top, "SDL/TYSA_NAME", {}, "top"), 0);
         for (int face : tags_of(cylinder, KERNEL_CLASS_FACE)) EXPECT_EQ(attach(face, "SDL/TYSA_COLOUR", {0, 0, 1}, ""), 0);
         return top;
       }},
  };
  return table;
}

std::string data_of(const std::string& key) { return mf::data_of(key + ".xmt_txt"); }

// The records of a file's data as one (line ends carry nothing).
std::string one_record(const std::string& data) {
  std::string joined;
  for (char ch : data)
    if (ch != '\n') joined += ch;
  return joined;
}

bool is_assembly(int part) {
  const int max = 3;
  int n = 0, types[3] = {}, ifail = -1;
  ENENTY(&part, &max, &n, types, &ifail);
  return types[1] == KERNEL_CLASS_ASSEMBLY;
}

// The curves of a body's edges and fins, in order (0 for none).
std::vector<int> curves_of(int body) {
  std::vector<int> curves;
  for (int entity_class : {KERNEL_CLASS_EDGE, KERNEL_CLASS_FIN})
    for (int e : tags_of(body, entity_class)) {
      int curve = 0, ifail = -1;
      IDCOFE(&e, &curve, &ifail);
      curves.push_back(ifail == 0 ? curve : 0);
    }
  return curves;
}

// The largest distance between two curves at the same share of their
// ranges, the second taken forwards or backwards.
double curves_apart(int a, int b, bool backwards) {
  double ra[2], rb[2];
  int ifail = -1;
  ENCUPA(&a, ra, &ifail);
  EXPECT_EQ(ifail, 0);
  ENCUPA(&b, rb, &ifail);
  EXPECT_EQ(ifail, 0);
  double worst = 0;
  for (double s : {0.0, 0.3, 1.0}) {
    const double ta = ra[0] + s * (ra[1] - ra[0]), tb = backwards ? rb[1] - s * (rb[1] - rb[0]) : rb[0] + s * (rb[1] - rb[0]);
    worst = std::max(worst, kt::distance(kt::curve_point(a, ta), kt::curve_point(b, tb)));
  }
  return worst;
}

void expect_alike(int original, int received) {
  if (is_assembly(original)) {
    const std::vector<int> a = tags_of(original, KERNEL_CLASS_INSTANCE), b = tags_of(received, KERNEL_CLASS_INSTANCE);
    ASSERT_EQ(a.size(), b.size());
    const std::vector<int> ba = tags_of(original, KERNEL_CLASS_BODY), bb = tags_of(received, KERNEL_CLASS_BODY);
    ASSERT_EQ(ba.size(), bb.size());
    for (std::size_t i = 0; i < ba.size(); ++i) expect_alike(ba[i], bb[i]);
    return;
  }
  for (int c : {KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE, KERNEL_CLASS_LOOP, KERNEL_CLASS_FIN, KERNEL_CLASS_EDGE,
                KERNEL_CLASS_VERTEX, KERNEL_CLASS_SURFACE, KERNEL_CLASS_POINT})
    EXPECT_EQ(tags_of(original, c).size(), tags_of(received, c).size()) << c;
  const kb::Check a = kb::check(original), b = kb::check(received);
  EXPECT_EQ(a.error, b.error);
  EXPECT_EQ(a.tokens, b.tokens);
  int kind = 0, ifail = -1;
  ENBYTY(&original, &kind, &ifail);
  if (kind == KERNEL_BODY_SOLID || kind == KERNEL_BODY_SHEET) {
    const int one = 1, option = KERNEL_MASS_AREA_VOLUME;
    const double accuracy = 1 - 1e-9;
    double values[2][2] = {};
    int bodies[2] = {original, received};
    for (int k = 0; k < 2; ++k) {
      int area = 0, volume = 0, centre = 0, inertia = 0;
      MASSPR(&one, &bodies[k], &option, &accuracy, &area, &volume, &centre, &inertia, &ifail);
      ASSERT_EQ(ifail, 0);
      values[k][0] = kt::reals_of(area).at(0);
      values[k][1] = kind == KERNEL_BODY_SOLID ? kt::reals_of(volume).at(0) : 0;
    }
    EXPECT_NEAR(values[0][0], values[1][0], 1e-12 * std::fabs(values[0][0]));
    EXPECT_NEAR(values[0][1], values[1][1], 1e-12 * std::fabs(values[0][1]));
  }
  // The same curves, each at the same parameters; a piece an edge ran
  // against comes back running the edge's way, and an edge written
  // tolerant without its curve (its fins keep theirs).
  const std::vector<int> ca = curves_of(original), cb = curves_of(received);
  ASSERT_EQ(ca.size(), cb.size());
  // tolerant without its curve (the fins, which gave the edge's curve,
  // then give their SP curves, checked against the published form).
  const std::size_t n_edges = tags_of(original, KERNEL_CLASS_EDGE).size();
  bool made_tolerant = false;
  for (std::size_t i = 0; i < ca.size(); ++i) {
    if (ca[i] == 0 || cb[i] == 0) {
      EXPECT_TRUE(i < n_edges && cb[i] == 0) << "curve " << i;
      made_tolerant = true;
      continue;
    }
    double range[2];
    ENCUPA(&ca[i], range, &ifail);
    ASSERT_EQ(ifail, 0);
    double received_range[2];
    ENCUPA(&cb[i], received_range, &ifail);
    ASSERT_EQ(ifail, 0);
    const bool same = range[0] == received_range[0] && range[1] == received_range[1];
    const bool reversed = std::fabs((range[1] - range[0]) - (received_range[1] - received_range[0])) <= 1e-12;
    if (!same && !reversed && made_tolerant && i >= n_edges) continue;
    EXPECT_LT(curves_apart(ca[i], cb[i], !same), 1e-12) << "curve " << i;
  }
  const std::vector<int> sa = tags_of(original, KERNEL_CLASS_SURFACE), sb = tags_of(received, KERNEL_CLASS_SURFACE);
  ASSERT_EQ(sa.size(), sb.size());
  for (std::size_t i = 0; i < sa.size(); ++i) {
    double u[2], v[2];
    ENSUPA(&sa[i], u, v, &ifail);
    ASSERT_EQ(ifail, 0);
    // A cone whose radius grows along its axis comes back with the axis
    // reversed (the file's cones point away from the half in use): u and
    // v run the other way.
    const int max = 3;
    int n = 0, types[3] = {};
    ENENTY(&sa[i], &max, &n, types, &ifail);
    const double u0 = u[0] + 0.3 * (u[1] - u[0]), v0 = v[0] + 0.6 * (v[1] - v[0]);
    const bool turned = types[2] == KERNEL_SURFACE_CONE &&
                        kt::distance(kt::surface_point(sa[i], u0, v0), kt::surface_point(sb[i], u0, v0)) > 1e-9;
    for (double s : {0.1, 0.5, 0.9}) {
      const double pu = u[0] + s * (u[1] - u[0]), pv = v[0] + (1 - s) * (v[1] - v[0]);
      EXPECT_LT(kt::distance(kt::surface_point(sa[i], pu, pv),
                             kt::surface_point(sb[i], turned ? -pu : pu, turned ? -pv : pv)),
                1e-12)
          << "surface " << i;
    }
  }
}

}  // namespace

// Each fixture: written, checked against the published form, read back
// into a part like it, written again to the same bytes.
TEST_F(TransmitTest, RoundTripGivesTheSameBytesAndAPartAlike) {
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.what);
    const int part = f.make();
    ASSERT_NE(part, 0);
    ASSERT_EQ(transmit(part, "out/First"), 0);
    const std::string file = mf::files()["out/First.xmt_txt"];
    EXPECT_EQ(transmit_checker::check(file), std::vector<std::string>{});
    int received = 0;
    std::string reason;
    ASSERT_EQ(receive("out/First", &received, &reason), 0) << reason;
    ASSERT_NE(received, part);
    ASSERT_EQ(transmit(received, "out/Second"), 0);
    EXPECT_EQ(data_of("out/First"), data_of("out/Second"));
    expect_alike(part, received);
  }
}

TEST_F(TransmitTest, FileOpensAsGuiseFourTextWithTheSchemaAndClosesKept) {
  const int part = made(kb::cube(0.01));
  ASSERT_EQ(transmit(part, "dir/Part"), 0);
  const std::vector<mf::Call> opened = mf::calls_of("ffopwr");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].guise, KERNEL_GUISE_TRANSMIT);
  EXPECT_EQ(opened[0].text, "dir/Part.xmt_txt");
  const std::string& file = mf::files()["dir/Part.xmt_txt"];
  EXPECT_EQ(file.find("**PART2;\nSCH=SCH_1200000_12006;\nUSFLD_SIZE=0;\n"), 0u);
  const std::vector<mf::Call> closed = mf::calls_of("ffclos");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].action, 1);
  for (const mf::Call& w : mf::calls_of("ffwrit")) {
    EXPECT_LE(w.text.size(), 81u);
    EXPECT_EQ(w.text.back(), '\n');
  }
  int made_bytes = 0, deleted = 0, ifail = -1;
  const int made_code = KERNEL_STATISTIC_TRANSMIT_MADE, deleted_code = KERNEL_STATISTIC_TRANSMIT_DELETED;
  OUSTAT(&made_code, &made_bytes, &ifail);
  ASSERT_EQ(ifail, 0);
  OUSTAT(&deleted_code, &deleted, &ifail);
  EXPECT_EQ(made_bytes, static_cast<int>(data_of("dir/Part").size()));
  EXPECT_EQ(deleted, made_bytes);
  const int other = 13203;
  OUSTAT(&other, &deleted, &ifail);
  EXPECT_EQ(ifail, KERNEL_NOT_OFFERED);
}

// Each failure of the file interface, the code the transmit gives and the
// close's action (0: no close).
TEST_F(TransmitTest, InterfaceStatusesGiveTheCallersCodes) {
  struct Case {
    const char* slot;
    int status, code, action;
  };
  const Case cases[] = {{"ffopwr", 1, KERNEL_TRANSMIT_BAD_NAME, 0},  {"ffopwr", 2, KERNEL_TRANSMIT_OPEN_FAILED, 0},
                        {"ffopwr", 3, KERNEL_TRANSMIT_OPEN_FAILED, 0}, {"ffopwr", 10, KERNEL_TRANSMIT_OPEN_FAILED, 0},
                        {"ffopwr", 99, KERNEL_TRANSMIT_OPEN_FAILED, 0}, {"ffwrit", 12, KERNEL_TRANSMIT_WRITE_FAILED, 2},
                        {"ffclos", 14, KERNEL_TRANSMIT_WRITE_FAILED, 1}};
  const int part = made(kb::cube(0.01));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slot) + " " + std::to_string(c.status));
    const std::size_t closes = mf::calls_of("ffclos").size();
    mf::fail(c.slot, 1, c.status);
    EXPECT_EQ(transmit(part, "bad/Part"), c.code);
    const std::vector<mf::Call> closed = mf::calls_of("ffclos");
    ASSERT_EQ(closed.size(), closes + (c.action != 0 ? 1 : 0));
    if (c.action != 0) {
      EXPECT_EQ(closed.back().action, c.action);
    }
    if (c.action == 2) {
      EXPECT_EQ(mf::files().count("bad/Part.xmt_txt"), 0u);
    }
  }
}

TEST_F(TransmitTest, RefusalsBeforeOpening) {
  const int part = made(kb::cube(0.01));
  Kernel_transmit_options old_version, other_format, other_options, ours, later;
  old_version.transmit_version = 119;
  other_format.transmit_format = 18221;
  other_options.version = 2;
  ours.transmit_version = KERNEL_VERSION;
  later.transmit_version = 240;
  EXPECT_EQ(transmit(part, "v", old_version), KERNEL_TRANSMIT_OLD_VERSION);
  EXPECT_EQ(transmit(part, "v", other_format), KERNEL_NOT_OFFERED);
  EXPECT_EQ(transmit(part, "v", other_options), KERNEL_ARRAY_SIZE);
  const int parts[2] = {part, part};
  Kernel_transmit_options options;
  EXPECT_EQ(PK_PART_transmit(2, parts, "v", &options), KERNEL_TRANSMIT_NOT_VALID);
  const int point = kt::point({0, 0, 0});
  EXPECT_EQ(transmit(point, "v"), KERNEL_WRONG_CLASS);
  EXPECT_TRUE(mf::calls_of("ffopwr").empty());
  EXPECT_EQ(transmit(part, "v", ours), 0);
  EXPECT_EQ(transmit(part, "w", later), 0);
  EXPECT_EQ(data_of("v"), data_of("w"));
  // A real that overflows when the weight is multiplied in is never written.
  const int curve = kt::bcurve(4, 2, {400, 0, 0, 1e307, 0, 0, 0, 1}, {0, 0, 1, 1});
  const kb::Made wire = kb::wire({0, 0, 0}, {400, 0, 0});
  ASSERT_TRUE(wire.ok());
  int ifail = -1;
  DETGEO(&wire.edges[0], &ifail);
  const int sense = 1;
  ATTGEO(&wire.edges[0], &curve, &sense, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(transmit(wire.body, "inf"), KERNEL_TRANSMIT_NOT_VALID);
  EXPECT_EQ(mf::files().count("inf.xmt_txt"), 0u);
}

TEST_F(TransmitTest, AbortInsideAWriteClosesWithDeletionAndFails) {
  const int part = made(kb::cube(0.01));
  int writes = 0;
  mf::on_write([&writes] {
    if (++writes == 3) {
      const int level = 2;
      int ifail = -1;
      KABORT(&level, &ifail);
    }
  });
  EXPECT_EQ(transmit(part, "abort/Part"), KERNEL_ABORTED);
  mf::on_write(nullptr);
  const std::vector<mf::Call> closed = mf::calls_of("ffclos");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].action, 2);
  EXPECT_EQ(mf::files().count("abort/Part.xmt_txt"), 0u);
  EXPECT_EQ(transmit(part, "abort/Part"), 0);
}

// A file written again holds the second write alone, and one written
// again and deleted is gone.
TEST_F(TransmitTest, AFileWrittenAgainHoldsTheSecondWriteAlone) {
  const int small = made(kb::cube(0.01)), large = made(kb::cylinder(0.02, 0.05));
  ASSERT_EQ(transmit(small, "again/Part"), 0);
  const std::string first = data_of("again/Part");
  ASSERT_EQ(transmit(large, "again/Part"), 0);
  ASSERT_EQ(transmit(small, "again/Part"), 0);
  EXPECT_EQ(data_of("again/Part"), first);
  ASSERT_EQ(transmit(large, "again/Part"), 0);
  ASSERT_EQ(transmit(large, "other/Part"), 0);
  EXPECT_NE(data_of("other/Part"), first);
  EXPECT_EQ(data_of("again/Part"), data_of("other/Part"));
  int writes = 0;
  mf::on_write([&writes] {
    if (++writes == 2) {
      const int level = 2;
      int ifail = -1;
      KABORT(&level, &ifail);
    }
  });
  EXPECT_EQ(transmit(small, "again/Part"), KERNEL_ABORTED);
  mf::on_write(nullptr);
  EXPECT_EQ(mf::files().count("again/Part.xmt_txt"), 0u);
}

// Files the reader refuses, each with nothing made and with its reason: a
// fault of the text's form at the character where it was met (shown for
// those whose place the change tells), a node in another form than the
// writer's by the check that writes the part made again.
TEST_F(TransmitTest, ReceiveRefusesWhatTheWriterDoesNotWrite) {
  const int part = made(kb::cube(0.01));
  ASSERT_EQ(transmit(part, "good"), 0);
  const std::string good = mf::files()["good.xmt_txt"];
  const std::size_t data = good.find('\n', good.find("**END_OF_HEADER")) + 1;
  struct Case {
    const char* what;
    std::function<std::string(std::string)> change;
    const char* reason;
    // Where the fault lies: the place of `mark` in the changed data plus
    // `past` (no mark: the place is not checked).
    const char* mark = nullptr;
    std::size_t past = 0;
  };
  auto replace = [](std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  };
  const char* const rewritten = "nodes in a form this kernel does not write";
  const Case cases[] = {
      {"another schema", [&](std::string s) { return replace(s, "SCH_1200000_12006", "SCH_1200000_12007"); },
       "another schema"},
      {"cut short", [&](std::string s) { return s.substr(0, s.size() / 2); }, "an integer expected"},
      {"no terminator", [&](std::string s) { return s.substr(0, s.rfind("1 0")); }, "an integer expected"},
      {"an unknown node type", [&](std::string s) { return replace(s, "V13 3 2 ", "V99 3 2 "); }, "node type 99"},
      {"a bad index", [&](std::string s) { return replace(s, "V13 3 2 ", "V13 -3 2 "); }, "a bad or repeated index",
       "V13 -3 2 ", 7},
      {"a repeated index", [&](std::string s) { return replace(s, "V13 3 2 ", "V13 1 2 "); }, "a bad or repeated index",
       "V13 1 2 ", 6},
      {"a bad value", [&](std::string s) { return replace(s, " 1e-08 ", " x "); }, "a real expected", " x ", 1},
      {"a bad logical", [&](std::string s) { return replace(s, "+0 0 ", "X0 0 "); }, rewritten},
      {"a bad pointer", [&](std::string s) { return replace(s, "V13 3 2 0 1 0 6 ", "V13 3 2 0 1 0 4000 "); },
       "a missing face"},
      {"a null pointer", [&](std::string s) { return replace(s, "V13 3 2 0 1 0 6 ", "V13 3 2 0 1 0 ?"); }, rewritten},
      {"a pointer of ten digits", [&](std::string s) { return replace(s, "V13 3 2 0 1 0 6 ", "V13 3 2 0 1 0 4294967302 "); },
       "an integer out of range", "4294967302 ", 11},
      {"an index of 19 digits", [&](std::string s) { return replace(s, "V13 3 2 ", "V13 1234567890123456789 2 "); },
       "a bad or repeated index", "V13 1234567890123456789 2 ", 24},
      {"an index of 20 digits", [&](std::string s) { return replace(s, "V13 3 2 ", "V13 12345678901234567890 2 "); },
       "an integer expected", "12345678901234567890 ", 0},
      {"a bad length", [&](std::string s) { return s + "83 99999999 500 1 "; }, "a terminator without index 0"},
      {"two spaces", [&](std::string s) { return replace(s, " 0 0 ", " 0  0 "); }, "an integer expected", " 0  0 ", 3},
      {"no space after a number", [&](std::string s) { return replace(s, " 0 0 ", " 0x0 "); }, "a space expected",
       " 0x0 ", 2},
      {"text after the end", [&](std::string s) { return s + "12\n"; }, "a terminator without index 0"},
      // Values the writer gives in another form, or not at all.
      {"a leading zero", [&](std::string s) { return replace(s, "V13 3 2 ", "V13 3 02 "); }, rewritten},
      {"minus zero in an integer field", [&](std::string s) { return replace(s, "V13 3 2 0 1 ", "V13 3 2 -0 1 "); },
       rewritten},
      {"a real in a longer form", [&](std::string s) { return replace(s, " 1e-08 ", " 1.0e-08 "); }, rewritten},
      {"another node id", [&](std::string s) { return replace(s, "V13 3 2 ", "V13 3 9 "); }, rewritten},
  };
  // The data as one record (newlines carry nothing), changed.
  const std::string joined = one_record(good.substr(data));
  mf::files()["one.xmt_txt"] = good.substr(0, data) + joined + "\n";
  int one = 0;
  EXPECT_EQ(receive("one", &one), 0);
  const std::size_t objects = kernel_save_text().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string changed = c.change(joined);
    ASSERT_NE(changed, joined);
    mf::files()["bad.xmt_txt"] = good.substr(0, data) + changed + "\n";
    int received = 0;
    std::string reason;
    EXPECT_EQ(receive("bad", &received, &reason), KERNEL_TRANSMIT_NOT_VALID);
    const std::size_t place = reason.find(" at character ");
    EXPECT_EQ(reason.substr(0, place), c.reason) << reason;
    if (c.mark) {
      ASSERT_NE(changed.find(c.mark), std::string::npos);
      EXPECT_EQ(reason.substr(place == std::string::npos ? reason.size() : place + 14),
                std::to_string(changed.find(c.mark) + c.past))
          << reason;
    }
    EXPECT_EQ(kernel_save_text().size(), objects);
  }
  int received = 0;
  EXPECT_EQ(receive("absent", &received), KERNEL_TRANSMIT_OPEN_FAILED);
  EXPECT_EQ(receive("good", &received), 0);
}

// Values read are taken as they came when the writer gives them back in
// the same form: a plane's point moved, and a coordinate of minus zero.
TEST_F(TransmitTest, ReceiveTakesValuesTheWriterGivesBackAlike) {
  const int part = made(kb::cube(0.01));
  ASSERT_EQ(transmit(part, "good"), 0);
  const std::string good = mf::files()["good.xmt_txt"];
  const std::size_t data = good.find('\n', good.find("**END_OF_HEADER")) + 1;
  const std::string joined = one_record(good.substr(data));
  const std::string plane = "+0 0 0 0 0 -1 1 0 0 ";
  ASSERT_NE(joined.find(plane), std::string::npos);
  struct Case {
    const char* what;
    const char* plane;
  };
  const Case cases[] = {
      {"a point moved", "+0 0 0.001 0 0 -1 1 0 0 "},
      {"minus zero", "+0 0 -0 0 0 -1 1 0 0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string changed = joined;
    changed.replace(changed.find(plane), plane.size(), c.plane);
    mf::files()["changed.xmt_txt"] = good.substr(0, data) + changed + "\n";
    int received = 0;
    std::string reason;
    ASSERT_EQ(receive("changed", &received, &reason), 0) << reason;
    ASSERT_EQ(transmit(received, "again"), 0);
    EXPECT_EQ(one_record(data_of("again")), changed);
  }
}

namespace {

// A bicubic B-surface over [0, 0.1]^2 with a bump in the middle.
int bumped_bsurface() {
  std::vector<double> poles;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const bool inner = i > 0 && i < 3 && j > 0 && j < 3;
      poles.insert(poles.end(), {0.1 * i / 3, 0.1 * j / 3, inner ? 0.02 : 0.0});
    }
  return kt::bsurface(3, 4, 4, 4, 4, poles, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1});
}

// The file received as "first" in the session and written again as
// "second" to the same bytes: the part received (0 when it was not).
int received_again(const std::string& file) {
  mf::files()["first.xmt_txt"] = file;
  int received = 0;
  std::string reason;
  EXPECT_EQ(receive("first", &received, &reason), 0) << reason;
  if (received == 0) return 0;
  EXPECT_EQ(transmit(received, "second"), 0);
  EXPECT_EQ(data_of("first"), data_of("second"));
  return data_of("first") == data_of("second") ? received : 0;
}

int swept(int sheet, double height) {
  const double v[3] = {0, 0, height};
  int solid = 0, ifail = -1;
  SWEENT(&sheet, v, &solid, &ifail);
  EXPECT_EQ(ifail, 0);
  return sheet;
}

}  // namespace

// Bodies of B-surfaces and of fins on pieces of SP curves, written and
// received in a fresh session (the tags there run with the file's
// indices): written again to the same bytes, checked without fault, with
// the counts and volume of the part written.
TEST_F(TransmitTest, BSurfaceBodiesComeBackInAFreshSession) {
  const Fixture cases[] = {
      {"B-surface sheet", [] { return square_face(bumped_bsurface(), 0.1, 0.9); }},
      {"B-surface sheet on whole pieces", [] { return square_face(bumped_bsurface(), 0.1, 0.9, 1e-6, true); }},
      {"plane sheet on whole pieces", [] { return square_face(kt::plane({0, 0, 0}, {0, 0, 1}), 0, 0.05, 1e-6, true); }},
      {"swept tolerant face", [] { return swept(square_face(kt::plane({0, 0, 0}, {0, 0, 1}), 0, 0.05), 0.03); }},
  };
  for (const Fixture& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const int part = c.make();
    ASSERT_NE(part, 0);
    ASSERT_EQ(transmit(part, "first"), 0);
    int kind = 0, ifail = -1;
    ENBYTY(&part, &kind, &ifail);
    const double volume = kind == KERNEL_BODY_SOLID ? kt::volume_of(part) : 0;
    std::vector<std::size_t> counts;
    for (int k : {KERNEL_CLASS_FACE, KERNEL_CLASS_EDGE, KERNEL_CLASS_VERTEX}) counts.push_back(tags_of(part, k).size());
    const std::string file = mf::files()["first.xmt_txt"];
    // A fresh session, and the file alone in it.
    SetUp();
    const int received = received_again(file);
    ASSERT_NE(received, 0);
    const kb::Check check = kb::check(received);
    EXPECT_EQ(check.error, "");
    EXPECT_EQ(check.tokens, std::vector<int>{});
    std::vector<std::size_t> again;
    for (int k : {KERNEL_CLASS_FACE, KERNEL_CLASS_EDGE, KERNEL_CLASS_VERTEX}) again.push_back(tags_of(received, k).size());
    EXPECT_EQ(again, counts);
    if (kind == KERNEL_BODY_SOLID) {
      EXPECT_NEAR(kt::volume_of(received), volume, 1e-9 * volume);
    }
  }
}

// The area of a body by MASSPR at a relative accuracy of 1e-9.
using kt::area_of;

// A sheet of one face on the spun surface of the outer half of a circle of
// radius r about (R, 0, 0) in the xz plane, swung about the z axis by the
// angle: the face bounded by SP curves along the piece's whole range and
// the angle's.  *area is the surface's closed form, the integral of its
// distance from the axis along the arc times the angle.
int spun_sheet(double R, double r, double angle, double* area) {
  const double pi = 3.14159265358979323846;
  const int circle = kt::circle({R, 0, 0}, {0, -1, 0}, r);
  const double ends[6] = {R, 0, -r, R, 0, r};
  const int two = 2;
  int piece = 0, spun = 0, ifail = -1;
  CRCUPC(&circle, ends, &two, &piece, &ifail);
  EXPECT_EQ(ifail, 0);
  double range[2] = {0, 0};
  ENCUPA(&piece, range, &ifail);
  const double t0 = range[0], t1 = range[1];
  // The circle's frame: x(t) = R + r (cos t * a + sin t * b).
  const double a = (kt::curve_point(circle, 0)[0] - R) / r, b = (kt::curve_point(circle, pi / 2)[0] - R) / r;
  EXPECT_GT(kt::curve_point(piece, 0.5 * (t0 + t1))[0], R);
  *area = angle * r * (R * (t1 - t0) + r * (a * (std::sin(t1) - std::sin(t0)) - b * (std::cos(t1) - std::cos(t0))));
  const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  CRSIPS(&piece, origin, up, &angle, &spun, &ifail);
  EXPECT_EQ(ifail, 0);
  // The loop runs anticlockwise about the surface's normal: down the
  // angle at the piece's start first.
  return rectangle_face(spun, t0, t1, angle, 0);
}

namespace {
std::vector<Xt_node> nodes_of(int part);
std::vector<const Xt_node*> of_type(const std::vector<Xt_node>& nodes, int type);
}  // namespace

// Surfaces spun from pieces of curves go as spun surfaces over B-curves of
// the pieces (the file's generators are whole curves): the outer half of a
// ring's tube spun from a piece of a circle; that piece with an edge on it
// too (the edge keeps the piece, the surface has a B-curve of its own);
// the piece of an SP curve along the same arc (its 3D B-curve), and the
// whole SP curve as the generator (held as that piece); a sheet on
// the surface of a circle's piece bounded by SP curves (the B-curve runs
// over the piece's parameters, which the SP curves hold).  The checker
// finds each file in form, the body comes back clean with the closed form
// of its volume (Pappus: the half disc's area times its centroid's path)
// or area, and written again gives the same bytes.
TEST_F(TransmitTest, SpunPiecesGoAsSpunBCurves) {
  const double R = 0.02, r = 0.004, pi = 3.14159265358979323846;
  struct Case {
    const char* what;
    double angle;
    bool sheet;
    kb::Ring_generator generator;
  };
  const Case cases[] = {
      {"circle piece, 1.5", 1.5, false, kb::Ring_generator::circle_piece},
      {"circle piece, 4.0", 4.0, false, kb::Ring_generator::circle_piece},
      {"piece an edge runs along, 1.5", 1.5, false, kb::Ring_generator::edge_piece},
      {"piece an edge runs along, 4.0", 4.0, false, kb::Ring_generator::edge_piece},
      {"piece of an SP curve, 1.5", 1.5, false, kb::Ring_generator::spcurve_piece},
      {"piece of an SP curve, 4.0", 4.0, false, kb::Ring_generator::spcurve_piece},
      {"whole SP curve, 1.5", 1.5, false, kb::Ring_generator::spcurve},
      {"whole SP curve, 4.0", 4.0, false, kb::Ring_generator::spcurve},
      {"circle piece under SP curves, 1.5", 1.5, true, kb::Ring_generator::circle_piece},
      {"circle piece under SP curves, 4.0", 4.0, true, kb::Ring_generator::circle_piece},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    int body = 0;
    double expected = 0;
    if (c.sheet) {
      body = spun_sheet(R, r, c.angle, &expected);
    } else {
      const kb::Made ring = kb::half_ring(R, r, c.angle, c.generator);
      ASSERT_TRUE(ring.ok()) << ring.error;
      body = ring.body;
      expected = c.angle * (pi * r * r / 2) * (R + 4 * r / (3 * pi));
      // The kernel measures the body as made (an SP curve's piece through
      // its B-curve).
      EXPECT_NEAR(kt::volume_of(body), expected, 1e-8 * expected);
    }
    ASSERT_NE(body, 0);
    if (!c.sheet) {
      // The outer face's normal in the file's terms points away from the
      // axis: the natural normal of the spun surface is the profile's
      // direction (here its chord's, a half circle's) crossed with the
      // swing, turned when the face's and the surface's senses differ.
      const Xt_arena arena;
      const std::vector<Xt_node> nodes = nodes_of(body);
      std::map<int, const Xt_node*> by_index;
      for (const Xt_node& n : nodes) by_index[n.index] = &n;
      int spun_faces = 0;
      for (const Xt_node* face : of_type(nodes, XT_FACE)) {
        const Xt_node& surface = *by_index.at(static_cast<int>(face->values[7].number));
        if (surface.type != XT_SPUN_SURF) continue;
        ++spun_faces;
        const Xt_node& bcurve = *by_index.at(static_cast<int>(surface.values[7].number));
        ASSERT_EQ(bcurve.type, XT_B_CURVE);
        const Xt_node& nurbs = *by_index.at(static_cast<int>(bcurve.values[7].number));
        const Xt_node& poles = *by_index.at(static_cast<int>(nurbs.values[9].number));
        const int n = static_cast<int>(nurbs.values[1].number), dim = static_cast<int>(nurbs.values[2].number);
        auto pole = [&](int i) {
          const double w = dim == 4 ? poles.values[static_cast<std::size_t>(i * dim + 3)].number : 1.0;
          return kt::Vec{poles.values[static_cast<std::size_t>(i * dim)].number / w,
                         poles.values[static_cast<std::size_t>(i * dim + 1)].number / w,
                         poles.values[static_cast<std::size_t>(i * dim + 2)].number / w};
        };
        const kt::Vec first = pole(0), last = pole(n - 1), chord = kt::minus(last, first);
        const kt::Vec base = {surface.values[8].number, surface.values[9].number, surface.values[10].number};
        const kt::Vec axis = {surface.values[11].number, surface.values[12].number, surface.values[13].number};
        kt::Vec out = kt::minus({(first[0] + last[0]) / 2, (first[1] + last[1]) / 2, (first[2] + last[2]) / 2}, base);
        const double along = kt::dot(out, axis);
        for (int k = 0; k < 3; ++k) out[k] -= along * axis[k];
        const double same = face->values[8].character() == surface.values[6].character() ? 1 : -1;
        EXPECT_GT(same * kt::dot(kt::cross(chord, kt::cross(axis, out)), out), 0);
      }
      EXPECT_EQ(spun_faces, 1);
    }
    ASSERT_EQ(transmit(body, "ring"), 0);
    const std::string file = mf::files()["ring.xmt_txt"];
    EXPECT_EQ(transmit_checker::check(file), std::vector<std::string>{});
    int received = 0;
    std::string reason;
    ASSERT_EQ(receive("ring", &received, &reason), 0) << reason;
    const kb::Check check = kb::check(received);
    EXPECT_EQ(check.error, "");
    EXPECT_EQ(check.tokens, std::vector<int>{});
    // The measure's own accuracy is about 1e-9 of the volume.
    const double measured = c.sheet ? area_of(received) : kt::volume_of(received);
    EXPECT_NEAR(measured, expected, 1e-8 * expected);
    EXPECT_EQ(tags_of(received, KERNEL_CLASS_FACE).size(), c.sheet ? 1u : 4u);
    // The spun surface's generator is a B-curve no edge runs along; an edge
    // on the piece keeps a piece.
    const Store& store = kernel_session().store;
    std::vector<int> generators, edge_curves;
    for (int face : tags_of(received, KERNEL_CLASS_FACE)) {
      const Store_object* surface = store_find(store, store_find(store, face)->properties[KF_SURFACE].ints[0]);
      if (surface->type == KT_SPUN) generators.push_back(surface->properties[0].ints[0]);
    }
    ASSERT_EQ(generators.size(), 1u);
    EXPECT_EQ(store_find(store, generators[0])->type, KT_BCURVE);
    bool piece_kept = false;
    for (int edge : tags_of(received, KERNEL_CLASS_EDGE)) {
      const int curve = store_find(store, edge)->properties[KE_CURVE].ints[0];
      EXPECT_NE(curve, generators[0]);
      const Store_object* o = store_find(store, curve);
      if (o && o->type == KT_TRIMMED && store_find(store, o->properties[0].ints[0])->type == KT_CIRCLE) piece_kept = true;
    }
    EXPECT_EQ(piece_kept, c.generator == kb::Ring_generator::edge_piece);
    ASSERT_EQ(transmit(received, "again"), 0);
    EXPECT_EQ(data_of("ring"), data_of("again"));
  }
}

// A B-surface sheet bounded by SP curves received in sessions whose tags
// start further on, one more each time: the node numbering of the file
// written again never depends on the tags (the same bytes each time).
TEST_F(TransmitTest, SessionTagsDoNotChangeTheBytesWrittenAgain) {
  const int part = square_face(bumped_bsurface(), 0.1, 0.9);
  ASSERT_EQ(transmit(part, "first"), 0);
  const std::string file = mf::files()["first.xmt_txt"];
  for (int extra = 0; extra < 120; ++extra) {
    SCOPED_TRACE(extra);
    SetUp();
    for (int k = 0; k < extra; ++k) kt::point({0, 0, static_cast<double>(k)});
    ASSERT_NE(received_again(file), 0);
  }
}

// The reader's check of a real's form agrees with writing its value again
// in the shortest form, over texts of many forms: short decimals, random
// values and bit patterns as written, and those with a zero added,
// dropped or put in front, an exponent spelt out, or a sign.
TEST(TransmitRealFormTest, AgreesWithTheValueWrittenAgain) {
  std::vector<std::string> texts = {"0",     "-0",     "0.5",   "-0.5",   "0.0001", "0.001",  "0.01", "10",
                                    "1e+05", "100000", "10000", "0.50",   "00",     "01",     "1.",   "1.0",
                                    "-0.0",  "0.1",    "1e-05", "123.45", "-1000",  "5e-324", "1e3",
                                    "4.9e-324", "2.2250738585072014e-308", "2.225073858507201e-308",
                                    "1e-03", "1.2e-04", "1.2e-05", "1e+04", "1.5e+05", "1e+16", "1e+100",
                                    "1e+308", "1e+00", "1e-00", "1.5e+00", "1e+005", "1e+5", "1E+05",
                                    "1.10e+05", "-1.5e-200", "1.e+05", "1e-100", "1e-010"};
  std::mt19937_64 rng(85);
  auto shortest = [](double x) {
    char b[32];
    const auto w = std::to_chars(b, b + sizeof b, x);
    return std::string(b, w.ptr);
  };
  for (int i = 0; i < 40000; ++i) {
    double x = 0;
    switch (i % 4) {
      case 3: {  // a short mantissa over the whole range of exponents
        std::string text = std::to_string(1 + rng() % 9);
        const int digits = static_cast<int>(rng() % 17);
        if (digits > 0) text += '.';
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + rng() % 10);
        text += "e" + std::to_string(static_cast<int>(rng() % 640) - 330);
        std::from_chars(text.data(), text.data() + text.size(), x);
        if (!std::isfinite(x)) continue;
        break;
      }
      case 0: {  // a short decimal
        const long long digits = static_cast<long long>(rng() % 1000000000000000ull) >> (rng() % 50);
        x = static_cast<double>(digits) / std::pow(10.0, static_cast<double>(rng() % 22));
        break;
      }
      case 1: x = std::ldexp(static_cast<double>(rng() >> 11) / 9007199254740992.0, static_cast<int>(rng() % 80) - 40); break;
      default: {
        const std::uint64_t bits = rng();
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) continue;
      }
    }
    if (rng() % 2) x = -x;
    const std::string t = shortest(x);
    texts.push_back(t);
    texts.push_back(t + "0");
    texts.push_back(t.find('.') == std::string::npos ? t + ".0" : t.substr(0, t.size() - 1));
    texts.push_back(t[0] == '-' ? "-0" + t.substr(1) : "0" + t);
  }
  int checked = 0;
  for (const std::string& text : texts) {
    double x = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(x)) continue;
    ++checked;
    EXPECT_EQ(xt_shortest_real(text.data(), text.size(), x), shortest(x) == text) << text;
  }
  EXPECT_GT(checked, 100000);
}

// Two nodes read the same where each field does as the text form writes
// it: an integer by its whole part, a real to the bit (0 and -0 differ),
// a null as a null; a NaN real that is no null is never the same, not
// even as itself.
TEST_F(TransmitTest, NodesAreTheSameTextFieldByField) {
  const Xt_arena arena;
  const std::vector<Xt_node> nodes = nodes_of(made(kb::cube(0.01)));
  const Xt_node* point = nullptr;
  for (const Xt_node& n : nodes)
    if (n.type == XT_POINT) point = &n;
  ASSERT_NE(point, nullptr);
  // The value index of the first field of each kind in the point's layout.
  std::map<char, std::size_t> first;
  std::size_t at = 0;
  for (const char* f = xt_layout(XT_POINT); *f && *f != '*'; at += *f == 'v' ? 3 : 1, ++f) first.emplace(*f, at);
  ASSERT_TRUE(first.count('d') && first.count('v'));
  const std::size_t integer = first['d'], real = first['v'];
  const double nan = std::nan("");
  struct Case {
    const char* what;
    std::function<void(Xt_node&, Xt_node&)> change;
    bool same;
  };
  const Case cases[] = {
      {"a copy", [](Xt_node&, Xt_node&) {}, true},
      {"a real changed", [&](Xt_node&, Xt_node& b) { b.values[real + 1] = xt_number(b.values[real + 1].number + 1); }, false},
      {"an integer changed", [&](Xt_node&, Xt_node& b) { b.values[integer] = xt_number(b.values[integer].number + 1); },
       false},
      {"an integer and its fraction", [&](Xt_node& a, Xt_node& b) {
         a.values[integer] = xt_number(7);
         b.values[integer] = xt_number(7.25);
       }, true},
      {"an integer 0 and -0", [&](Xt_node& a, Xt_node& b) {
         a.values[integer] = xt_number(0);
         b.values[integer] = xt_number(-0.0);
       }, true},
      {"a real 0 and -0", [&](Xt_node& a, Xt_node& b) {
         a.values[real] = xt_number(0);
         b.values[real] = xt_number(-0.0);
       }, false},
      {"a null vector in both", [&](Xt_node& a, Xt_node& b) {
         for (int k = 0; k < 3; ++k) a.values[real + k] = b.values[real + k] = xt_null();
       }, true},
      {"a null integer in both", [&](Xt_node& a, Xt_node& b) { a.values[integer] = b.values[integer] = xt_null(); },
       true},
      {"a null and a number", [&](Xt_node& a, Xt_node&) { a.values[integer] = xt_null(); }, false},
      {"a NaN real in both", [&](Xt_node& a, Xt_node& b) { a.values[real + 2] = b.values[real + 2] = xt_number(nan); },
       false},
      {"another index", [&](Xt_node&, Xt_node& b) { ++b.index; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Xt_node a = *point, b = *point;
    c.change(a, b);
    EXPECT_EQ(xt_same_text(a, b), c.same);
    EXPECT_EQ(xt_same_text(b, a), c.same);
  }
}

// The writer's nodes are the same whatever it is told of the tags of the
// part's entities: tables by tag from any first tag, with or without the
// objects under them handed in.
TEST_F(TransmitTest, WriterNodesAlikeWhateverItIsToldOfTheTags) {
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.what);
    SetUp();
    const int part = f.make();
    ASSERT_NE(part, 0);
    std::string reference;
    ASSERT_EQ(kernel_transmit_text(part, &reference), 0);
    const Store& store = kernel_session().store;
    const int next = static_cast<int>(store.next_tag);
    for (int first : {1, next / 3, next / 2, part, next - 1, next, next + 10}) {
      std::vector<const Store_object*> objects;
      for (int t = first; t < next; ++t) objects.push_back(store_find(store, t));
      for (bool given : {false, true}) {
        SCOPED_TRACE(testing::Message() << "first tag " << first << (given ? ", objects given" : ""));
        const Xt_arena arena;
        std::vector<Xt_node> nodes;
        ASSERT_EQ(kernel_transmit_nodes(part, &nodes, true, first, given ? &objects : nullptr), 0);
        std::string text = xt_prefix();
        for (const Xt_node& n : nodes) xt_emit(n, text);
        text += "1 0 ";
        EXPECT_EQ(text, reference);
      }
      std::string told;
      ASSERT_EQ(kernel_transmit_text(part, &told, first), 0);
      EXPECT_EQ(told, reference);
    }
  }
}

// The records of a file may end in carriage returns and spaces, in any
// mix: the part received is the one of the plain file.
TEST_F(TransmitTest, ReceiveDropsCarriageReturnsAndSpacesAtRecordEnds) {
  const int part = made(kb::cube(0.01));
  ASSERT_EQ(transmit(part, "good"), 0);
  const std::string good = mf::files()["good.xmt_txt"];
  const std::size_t data = good.find('\n', good.find("**END_OF_HEADER")) + 1;
  const char* endings[] = {"\r\n", " \n", " \r \n", "\r\r  \n"};
  for (const char* ending : endings) {
    SCOPED_TRACE(testing::PrintToString(std::string(ending)));
    std::string changed = good.substr(0, data);
    for (std::size_t at = data; at < good.size(); ++at) {
      if (good[at] == '\n') changed += ending;
      else changed += good[at];
    }
    mf::files()["changed.xmt_txt"] = changed;
    int received = 0;
    std::string reason;
    ASSERT_EQ(receive("changed", &received, &reason), 0) << reason;
    ASSERT_EQ(transmit(received, "again"), 0);
    EXPECT_EQ(data_of("again"), data_of("good"));
  }
}

// Arenas one inside another, and arenas larger than the block kept from
// the last one, keep every value they hold.
TEST(TransmitArenaTest, NestedAndGrowingArenasKeepTheirValues) {
  std::pmr::memory_resource* const before = std::pmr::get_default_resource();
  for (std::size_t size : {std::size_t{1000}, std::size_t{2} << 20, std::size_t{3} << 20, std::size_t{1000}}) {
    SCOPED_TRACE(size);
    const Xt_arena outer;
    std::pmr::vector<int> a(size, 7);
    {
      const Xt_arena inner;
      std::pmr::vector<int> b(size, 9);
      EXPECT_EQ(std::count(b.begin(), b.end(), 9), static_cast<long>(size));
    }
    std::pmr::vector<int> c(size, 5);
    EXPECT_EQ(std::count(a.begin(), a.end(), 7), static_cast<long>(size));
    EXPECT_EQ(std::count(c.begin(), c.end(), 5), static_cast<long>(size));
  }
  EXPECT_EQ(std::pmr::get_default_resource(), before);
}

namespace {

// The nodes of a part as the writer gives them, and the nodes of a type.
std::vector<Xt_node> nodes_of(int part) {
  std::vector<Xt_node> nodes;
  EXPECT_EQ(kernel_transmit_nodes(part, &nodes), 0);
  return nodes;
}

std::vector<const Xt_node*> of_type(const std::vector<Xt_node>& nodes, int type) {
  std::vector<const Xt_node*> found;
  for (const Xt_node& n : nodes)
    if (n.type == type) found.push_back(&n);
  return found;
}

// The text of nodes as the writer writes it.
std::string text_of(const std::vector<Xt_node>& nodes) {
  std::string text = xt_prefix();
  for (const Xt_node& n : nodes) xt_emit(n, text);
  return text + "1 0 ";
}

}  // namespace

// The writers of large parts run on a thread of the kernel's own: a child
// made by fork after its parent wrote one (the thread is the parent's
// alone) writes the same text, and within its time.
TEST_F(TransmitTest, AChildMadeByForkWritesAsItsParent) {
  const int cube = made(kb::patch_sheet(60, 60, 1.0));  // some 40,000 tags
  std::string text;
  ASSERT_EQ(kernel_transmit_text(cube, &text), 0);
  const pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    alarm(20);
    std::vector<Xt_node> nodes;
    const Xt_arena arena;
    const bool same = kernel_transmit_nodes(cube, &nodes) == 0 && text_of(nodes) == text;
    _exit(same ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

// A B-curve is closed when its first and last control points (held
// unweighted) are one point, whatever their weights: the same point with
// weights 1 and 2 is closed, two points whose coordinates over their
// weights agree are not.
TEST_F(TransmitTest, BCurveClosedFlagComparesTheEndPointsThemselves) {
  struct Case {
    const char* what;
    std::vector<double> last;  // x y z w of the last control point
    char closed;
  };
  const std::vector<Case> cases = {{"one point, weights 1 and 2", {0, 0, 0.1, 2}, 'T'},
                                   {"points whose ratios agree", {0, 0, 0.2, 2}, 'F'},
                                   {"points apart", {0.05, 0, 0.1, 1}, 'F'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> poles = {0, 0, 0.1, 1, 0.1, 0, 0, 1, 0.1, 0.1, 0, 1};
    poles.insert(poles.end(), c.last.begin(), c.last.end());
    const int curve = kt::bcurve(4, 3, poles, {0, 0, 0, 0.5, 1, 1, 1});
    const int zero = 0;
    int state = 0, body = 0, ifail = -1;
    CRBYGE(&curve, &zero, nullptr, &state, &body, &ifail);
    ASSERT_EQ(ifail, 0);
    const Xt_arena arena;
    const std::vector<Xt_node> nodes = nodes_of(body);
    const std::vector<const Xt_node*> nurbs = of_type(nodes, XT_NURBS_CURVE);
    ASSERT_EQ(nurbs.size(), 1u);
    EXPECT_EQ(nurbs[0]->values[6].character(), c.closed);
  }
}

// Each instance's transform carries the format's flags of its matrix
// (translation 1, rotation 2, reflection 8): a pure move is a translation
// alone.  A file whose flags do not fit the matrix is refused.
TEST_F(TransmitTest, InstanceTransformsCarryTheFlagsOfTheirMatrices) {
  const int assembly_class = 5051, instance_type = 5071;
  int top = 0, ifail = -1;
  CREASS(&assembly_class, &top, &ifail);
  const int cube = made(kb::cube(0.02));
  const double x[3] = {1, 0, 0}, z[3] = {0, 0, 1}, origin[3] = {0, 0, 0}, aside[3] = {0.1, 0, 0};
  const double distance = 0.3, angle = 0.5;
  const double mirror[16] = {-1, 0, 0, 0.01, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  int move = 0, turn = 0, turn_aside = 0, reflect = 0;
  CRETRA(x, &distance, &move, &ifail);
  CREROT(origin, z, &angle, &turn, &ifail);
  CREROT(aside, z, &angle, &turn_aside, &ifail);
  CRETFM(mirror, &reflect, &ifail);
  ASSERT_EQ(ifail, 0);
  const std::vector<std::pair<int, int>> placed = {{move, 1}, {turn, 2}, {turn_aside, 3}, {reflect, 11}};
  for (const auto& [transform, flags] : placed) {
    int instance = 0;
    CREINS(&top, &cube, &transform, &instance_type, &instance, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  const Xt_arena arena;
  std::vector<Xt_node> nodes = nodes_of(top);
  const std::vector<const Xt_node*> transforms = of_type(nodes, XT_TRANSFORM);
  ASSERT_EQ(transforms.size(), placed.size());
  for (std::size_t k = 0; k < placed.size(); ++k) EXPECT_EQ(transforms[k]->values[17].number, placed[k].second) << k;
  ASSERT_EQ(transmit(top, "out/Placed"), 0);
  EXPECT_EQ(transmit_checker::check(mf::files()["out/Placed.xmt_txt"]), std::vector<std::string>{});
  int part = 0;
  std::string reason;
  ASSERT_EQ(kernel_receive_text(text_of(nodes), &part, &reason), 0) << reason;
  for (Xt_node& n : nodes)
    if (n.type == XT_TRANSFORM && n.values[17].number == 1) n.values[17].number = 3;
  EXPECT_EQ(kernel_receive_text(text_of(nodes), &part, &reason), KERNEL_TRANSMIT_NOT_VALID);
  EXPECT_NE(reason.find("flags"), std::string::npos) << reason;
}

// An instance's transform whose values' squares overflow is refused with
// nothing made, whether its rows are of one length or not: the lengths
// compared would be no number.  A factor whose square is finite is read.
TEST_F(TransmitTest, InstanceTransformsOfOverflowingSquaresAreRefused) {
  const int assembly_class = 5051, instance_type = 5071;
  int top = 0, ifail = -1, move = 0, instance = 0;
  CREASS(&assembly_class, &top, &ifail);
  const int cube = made(kb::cube(0.02));
  const double x[3] = {1, 0, 0}, distance = 0.3;
  CRETRA(x, &distance, &move, &ifail);
  CREINS(&top, &cube, &move, &instance_type, &instance, &ifail);
  ASSERT_EQ(ifail, 0);
  const Xt_arena arena;
  const std::vector<Xt_node> nodes = nodes_of(top);
  struct Case {
    double factor;
    bool skewed, refused;  // skewed: the first row doubled across
  };
  for (const Case& c : {Case{1e200, false, true}, Case{1e200, true, true}, Case{1e300, false, true},
                        Case{1e150, false, false}}) {
    SCOPED_TRACE(std::to_string(c.factor) + (c.skewed ? " skewed" : ""));
    std::vector<Xt_node> changed = nodes;
    int transforms = 0;
    for (Xt_node& n : changed)
      if (n.type == XT_TRANSFORM) {
        ASSERT_EQ(n.values[4].number, 1);  // the rows of the 3 x 3 part, then the translation
        for (const int at : {4, 8, 12}) n.values[at] = xt_number(c.factor);
        if (c.skewed) n.values[5] = xt_number(c.factor);
        double values[12];
        for (int i = 0; i < 12; ++i) values[i] = n.values[4 + i].number;
        n.values[17] = xt_number(xt_transform_flags(values));
        ++transforms;
      }
    ASSERT_EQ(transforms, 1);
    const std::string before = kernel_save_text();
    int part = 0;
    std::string reason;
    const int code = kernel_receive_text(text_of(changed), &part, &reason);
    if (c.refused) {
      EXPECT_EQ(code, KERNEL_TRANSMIT_NOT_VALID);
      EXPECT_NE(reason.find("transform"), std::string::npos) << reason;
      EXPECT_EQ(part, 0);
      EXPECT_EQ(kernel_save_text(), before);
    } else {
      EXPECT_EQ(code, 0) << reason;
    }
  }
}

// A part transmitted again with no object of the session changed gives the
// text it gave; once an object changes (the body moved, a point made aside)
// the text is the part's as it stands.
TEST_F(TransmitTest, ATextTransmittedAgainIsThePartsAsItStands) {
  const int cube = made(kb::cube(0.02));
  std::string first, again, moved, aside;
  ASSERT_EQ(kernel_transmit_text(cube, &first), 0);
  ASSERT_EQ(kernel_transmit_text(cube, &again), 0);
  EXPECT_EQ(again, first);
  const double x[3] = {1, 0, 0}, distance = 0.3;
  int move = 0, ifail = -1;
  CRETRA(x, &distance, &move, &ifail);
  ASSERT_EQ(ifail, 0);
  APPTRA(&cube, &move, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(kernel_transmit_text(cube, &moved), 0);
  EXPECT_NE(moved, first);
  {
    const Xt_arena arena;
    EXPECT_EQ(moved, text_of(nodes_of(cube)));
  }
  kt::point({0, 0, 1});
  ASSERT_EQ(kernel_transmit_text(cube, &aside), 0);
  EXPECT_EQ(aside, moved);
}

// A body's text is kept past its placing in an assembly (CREINS changes
// only the assembly and makes the instance, which a body's text does not
// hold): the text again is the body's as it stands; the assembly's text
// then holds the new instance, and a body given an attribute after its
// placing has a text of its own again.
TEST_F(TransmitTest, ABodysTextIsKeptPastItsPlacingInAnAssembly) {
  const int assembly_class = 5051, instance_type = 5071, none = 0;
  int top = 0, first_instance = 0, second_instance = 0, ifail = -1;
  CREASS(&assembly_class, &top, &ifail);
  ASSERT_EQ(ifail, 0);
  const int cube = made(kb::cube(0.02));
  CREINS(&top, &cube, &none, &instance_type, &first_instance, &ifail);
  ASSERT_EQ(ifail, 0);
  std::string body_before, assembly_before;
  ASSERT_EQ(kernel_transmit_text(cube, &body_before), 0);
  ASSERT_EQ(kernel_transmit_text(top, &assembly_before), 0);
  CREINS(&top, &cube, &none, &instance_type, &second_instance, &ifail);
  ASSERT_EQ(ifail, 0);
  std::string body_after, assembly_after, named;
  ASSERT_EQ(kernel_transmit_text(cube, &body_after), 0);
  ASSERT_EQ(kernel_transmit_text(top, &assembly_after), 0);
  {
    const Xt_arena arena;
    EXPECT_EQ(body_after, text_of(nodes_of(cube)));
    EXPECT_EQ(assembly_after, text_of(nodes_of(top)));
  }
  EXPECT_EQ(body_after, body_before);
  EXPECT_NE(assembly_after, assembly_before);
  CREINS(&top, &cube, &none, &instance_type, &second_instance, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(attach(cube, "SDL/TYSA_NAME", {}, "named"), 0);
  ASSERT_EQ(kernel_transmit_text(cube, &named), 0);
  EXPECT_NE(named, body_before);
  const Xt_arena arena;
  EXPECT_EQ(named, text_of(nodes_of(cube)));
}

// The actions of attribute definitions of each class 1 to 7 are those of
// the format's table: on rotate, scale, translate, reflect, split, merge,
// transfer and change, 0 do nothing, 1 delete, 2 transform, 3 propagate,
// 5 keep equal, 6 combine.
TEST_F(TransmitTest, AttributeDefinitionsCarryTheFormatsActionsOfTheirClass) {
  const std::map<int, std::vector<int>> table = {
      {1, {0, 0, 0, 0, 3, 5, 0, 0}}, {2, {0, 1, 0, 0, 1, 1, 1, 1}}, {3, {1, 1, 1, 1, 1, 1, 1, 1}},
      {4, {2, 2, 2, 2, 3, 5, 0, 0}}, {5, {2, 2, 2, 2, 1, 1, 1, 1}}, {6, {0, 0, 0, 0, 3, 6, 0, 0}},
      {7, {2, 2, 2, 2, 3, 6, 0, 0}}};
  const int body = made(kb::cube(0.02));
  for (const auto& [attribute_class, actions] : table) {
    const std::string name = "CLASS_" + std::to_string(attribute_class);
    const int lists[3] = {kt::int_list({5801}), kt::int_list({KERNEL_CLASS_BODY}), kt::int_list({KERNEL_FIELD_INTEGER})};
    const int handlers[3] = {14203, 14201, 14202};
    const int length = static_cast<int>(name.size());
    int definition = 0, ifail = -1;
    CRATDF(&length, name.data(), &attribute_class, handlers, lists, &definition, &ifail);
    ASSERT_EQ(ifail, 0);
    const int one = 1, zero = 0, value = attribute_class;
    CREATT(&body, &definition, &one, &value, &zero, nullptr, &zero, nullptr, &zero, nullptr, &ifail);
    ASSERT_EQ(ifail, 0);
  }
  const Xt_arena arena;
  const std::vector<Xt_node> nodes = nodes_of(body);
  std::map<int, const Xt_node*> by_index;
  for (const Xt_node& n : nodes) by_index[n.index] = &n;
  int seen = 0;
  for (const Xt_node* d : of_type(nodes, XT_ATTRIB_DEF)) {
    const std::string& name = by_index.at(static_cast<int>(d->values[1].number))->text;
    if (name.rfind("CLASS_", 0) != 0) continue;
    const int attribute_class = std::stoi(name.substr(6));
    std::vector<int> written;
    for (int k = 3; k < 11; ++k) written.push_back(static_cast<int>(d->values[static_cast<std::size_t>(k)].number));
    EXPECT_EQ(written, table.at(attribute_class)) << name;
    ++seen;
  }
  EXPECT_EQ(seen, 7);
}

namespace {

// A cube of 0.02 whose top face's plane is moved up by `lift`, the edges
// around it given the tolerance: the body and those edges.
int lifted_cube(double lift, double tolerance, std::vector<int>* edges) {
  const int body = made(kb::cube(0.02));
  for (int face : tags_of(body, KERNEL_CLASS_FACE)) {
    double box[6];
    int ifail = -1;
    ENBXFA(&face, box, &ifail);
    EXPECT_EQ(ifail, 0);
    if (std::fabs(box[2] - 0.02) > 1e-12 || std::fabs(box[5] - 0.02) > 1e-12) continue;
    int surface = 0, sense = 0;
    IDSOFF(&face, &surface, &sense, &ifail);
    EXPECT_EQ(ifail, 0);
    const kt::Vec p = kt::surface_point(surface, 0, 0), pu = kt::surface_point(surface, 1, 0),
                  pv = kt::surface_point(surface, 0, 1);
    const kt::Vec n = kt::cross(kt::minus(pu, p), kt::minus(pv, p));
    const double length = std::sqrt(kt::dot(n, n));
    const kt::Vec unit = {n[0] / length, n[1] / length, n[2] / length};
    const int lifted = kt::plane({p[0], p[1], p[2] + lift}, unit);
    DETGEO(&face, &ifail);
    EXPECT_EQ(ifail, 0);
    ATTGEO(&face, &lifted, &sense, &ifail);
    EXPECT_EQ(ifail, 0);
    *edges = tags_of(face, KERNEL_CLASS_EDGE);
    for (int edge : *edges) {
      int replacing = 0;
      SETLEN(&edge, &tolerance, &replacing, &ifail);
      EXPECT_EQ(ifail, 0);
    }
  }
  return body;
}

}  // namespace

// An edge with a tolerance is written exact when its curve lies on its
// faces to the kernel's accuracy; where it does not, tolerant in the
// file's form: no curve, an SP curve on each fin (made from the edge's
// curve), which the reader takes back as the edge's geometry.
TEST_F(TransmitTest, EdgesAreTolerantOnlyWhereTheirFacesNeedIt) {
  struct Case {
    const char* what;
    double lift;
    bool tolerant;
  };
  for (const Case& c : {Case{"exact faces", 0, false}, Case{"a face moved 3e-7", 3e-7, true}}) {
    SCOPED_TRACE(c.what);
    std::vector<int> edges;
    const int body = lifted_cube(c.lift, 1e-5, &edges);
    ASSERT_EQ(edges.size(), 4u);
    ASSERT_EQ(transmit(body, "out/Lifted"), 0);
    const std::string file = mf::files()["out/Lifted.xmt_txt"];
    EXPECT_EQ(transmit_checker::check(file), std::vector<std::string>{});
    const Xt_arena arena;
    const std::vector<Xt_node> nodes = nodes_of(body);
    int tolerant = 0;
    for (const Xt_node* e : of_type(nodes, XT_EDGE)) tolerant += e->values[2].null() ? 0 : 1;
    EXPECT_EQ(tolerant, c.tolerant ? 4 : 0);
    EXPECT_EQ(of_type(nodes, XT_SP_CURVE).size(), c.tolerant ? 8u : 0u);
    int received = 0;
    std::string reason;
    ASSERT_EQ(receive("out/Lifted", &received, &reason), 0) << reason;
    ASSERT_EQ(transmit(received, "out/Again"), 0);
    EXPECT_EQ(data_of("out/Lifted"), data_of("out/Again"));
    EXPECT_EQ(kb::check(received).tokens, kb::check(body).tokens);
    // The four tolerant edges come back without curves of their own.
    int with_curves = 0;
    for (int edge : tags_of(received, KERNEL_CLASS_EDGE)) {
      int curve = 0, ifail = -1;
      IDCOFE(&edge, &curve, &ifail);
      with_curves += ifail == 0 && curve != 0 ? 1 : 0;
    }
    EXPECT_EQ(with_curves, c.tolerant ? 8 : 12);
  }
}

// The projections the writer keeps for the faces' surfaces (a plane's
// sides projected along their lines) give every point the distance one
// projection gives it, to the bit: points over the plane, beyond each side
// and corner of its box and far outside it; and the SP curve of a tolerant
// fin made through them is the record, deviation and failure made
// without them.
TEST_F(TransmitTest, KeptProjectionsGiveTheDistancesOfOneProjection) {
  const Store& store = kernel_session().store;
  const int surfaces[] = {kt::plane({0.1, 0.2, 0.3}, {0, 0, 1}), kt::plane({0, 0, 0}, {0.6, 0, 0.8}),
                          kt::plane({-0.2, 0.1, 0}, {1, 2, 2})};
  Kernel_surface_ranges ranges;
  ASSERT_EQ(kernel_surface_ranges(store, surfaces[0], &ranges), 0);
  const double far = std::max({std::fabs(ranges.u[0]), std::fabs(ranges.u[1]), std::fabs(ranges.v[0]),
                               std::fabs(ranges.v[1])});
  std::vector<double> points;
  for (double x : {-3 * far, -far, -0.5, 0.0, 0.25, far, 3 * far})
    for (double y : {-2 * far, -0.3, 0.0, 0.7, 1.5 * far})
      for (double z : {-1.0, 0.0, 2e-6, 4.0}) points.insert(points.end(), {x, y, z});
  const int n = static_cast<int>(points.size() / 3);
  Occt_surface_projections kept(store);
  for (int round = 0; round < 2; ++round)
    for (int surface : surfaces) {
      std::vector<double> distances(static_cast<std::size_t>(n), -1);
      ASSERT_EQ(kept.distances(surface, n, points.data(), distances.data()), 0);
      for (int i = 0; i < n; ++i) {
        double u = 0, v = 0, distance = -2;
        ASSERT_EQ(occt_surface_parameters(store, surface, &points[3 * static_cast<std::size_t>(i)], &u, &v, &distance), 0);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(distances[static_cast<std::size_t>(i)]), std::bit_cast<std::uint64_t>(distance))
            << "surface " << surface << " point " << i << ": " << distances[static_cast<std::size_t>(i)] << " for " << distance;
      }
    }
  struct Case {
    const char* what;
    kt::Vec root, direction;
  };
  for (const Case& c : {Case{"a line on the plane", {0, 0.3, 0.3}, {1, 0.5, 0}},
                        Case{"a line a hair above it", {0, 0.3, 0.3 + 2e-6}, {1, 0.5, 0}},
                        Case{"a line leaving it past the tolerance at one end", {0, 0.3, 0.3}, {1, 0.5, 4e-5}},
                        Case{"a line rising off it", {0, 0.3, 0.3}, {1, 0.5, 0.1}}}) {
    SCOPED_TRACE(c.what);
    const int line = kt::line(c.root, c.direction);
    for (bool along : {true, false}) {
      Store_object alone, through;
      double alone_deviation = -1, through_deviation = -1;
      const int code = occt_spcurve_of_curve(store, surfaces[0], line, -0.2, 0.4, 1e-5, along, &alone, &alone_deviation);
      EXPECT_EQ(occt_spcurve_of_curve(store, kept, surfaces[0], line, -0.2, 0.4, 1e-5, along, &through, &through_deviation),
                code);
      if (code != 0) continue;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(through_deviation), std::bit_cast<std::uint64_t>(alone_deviation));
      ASSERT_EQ(through.properties.size(), alone.properties.size());
      for (std::size_t k = 0; k < alone.properties.size(); ++k) {
        EXPECT_EQ(through.properties[k].ints, alone.properties[k].ints);
        EXPECT_EQ(through.properties[k].reals, alone.properties[k].reals);
      }
    }
  }
}

// A tolerant fin whose SP curve runs against its edge over the whole of
// it (each edge of a face turned to run the other way, its fins with it
// and their curves not) is written as a piece in the edge's direction of
// its SP curve taken backwards; the reader takes the SP curve itself
// back, against the edge.
TEST_F(TransmitTest, TolerantFinsAgainstTheirEdgesComeBackAlike) {
  const int body = square_face(kt::plane({0, 0, 0}, {0, 0, 1}), 0, 0.05);
  Store& store = kernel_session().store;
  for (int edge : tags_of(body, KERNEL_CLASS_EDGE)) {
    Store_object e = *store_find(store, edge);
    std::reverse(e.properties[KE_VERTICES].ints.begin(), e.properties[KE_VERTICES].ints.end());
    store_replace(store, edge, std::move(e));
  }
  for (int fin : tags_of(body, KERNEL_CLASS_FIN)) {
    Store_object f = *store_find(store, fin);
    f.properties[KN_SENSE].ints[0] = -f.properties[KN_SENSE].ints[0];
    store_replace(store, fin, std::move(f));
  }
  ASSERT_EQ(kb::check(body).error, kb::check(square_face(kt::plane({0, 0, 0}, {0, 0, 1}), 0, 0.05)).error);
  const Xt_arena arena;
  const std::vector<Xt_node> nodes = nodes_of(body);
  std::map<int, const Xt_node*> by_index;
  for (const Xt_node& n : nodes) by_index[n.index] = &n;
  int against = 0;
  for (const Xt_node* fin : of_type(nodes, XT_FIN)) {
    const int curve = static_cast<int>(fin->values[7].number);
    if (curve == 0) continue;
    const Xt_node& piece = *by_index.at(curve);
    ASSERT_EQ(piece.type, XT_TRIMMED_CURVE);
    const Xt_node& sp = *by_index.at(static_cast<int>(piece.values[7].number));
    if (sp.values[6].character() == '-') ++against;
  }
  EXPECT_EQ(against, 4);
  ASSERT_EQ(transmit(body, "out/Turned"), 0);
  EXPECT_EQ(transmit_checker::check(mf::files()["out/Turned.xmt_txt"]), std::vector<std::string>{});
  int received = 0;
  std::string reason;
  ASSERT_EQ(receive("out/Turned", &received, &reason), 0) << reason;
  ASSERT_EQ(transmit(received, "out/Again"), 0);
  EXPECT_EQ(data_of("out/Turned"), data_of("out/Again"));
  expect_alike(body, received);
}

// The reader holds files to the format's rules on tolerant edges and
// pieces: each change to nodes the writer gave is refused with its reason.
TEST_F(TransmitTest, ReceiveRefusesEdgesAndPiecesAgainstTheFormatsRules) {
  const int cube = made(kb::cube(0.01));
  const int face = square_face(kt::plane({0, 0, 0}, {0, 0, 1}), 0, 0.05);
  const int arc = [] {
    const int circle = kt::circle({0.1, 0, 0}, {0, 0, 1}, 0.05);
    const double start = 0.2, end = 1.9;
    int piece = 0, body = 0, state = 0, ifail = -1;
    CRTRCU(&circle, &start, &end, &piece, &ifail);
    const int zero = 0;
    CRBYGE(&piece, &zero, nullptr, &state, &body, &ifail);
    EXPECT_EQ(ifail, 0);
    return body;
  }();
  struct Case {
    const char* what;
    int part;
    std::function<bool(std::vector<Xt_node>&)> change;  // false when nothing could be changed
    const char* reason;
  };
  auto first = [](std::vector<Xt_node>& nodes, int type) -> Xt_node* {
    for (Xt_node& n : nodes)
      if (n.type == type) return &n;
    return nullptr;
  };
  const std::vector<Case> cases = {
      {"a trimmed curve of sense -", arc,
       [&](std::vector<Xt_node>& nodes) {
         Xt_node* t = first(nodes, XT_TRIMMED_CURVE);
         if (t) t->values[6] = xt_character('-');
         return t != nullptr;
       },
       "sense -"},
      {"an edge with a tolerance and a curve", cube,
       [&](std::vector<Xt_node>& nodes) {
         Xt_node* e = first(nodes, XT_EDGE);
         if (e) e->values[2] = xt_number(1e-5);
         return e != nullptr;
       },
       "a tolerant edge with a curve"},
      {"a fin of a tolerant edge without its SP curve", face,
       [&](std::vector<Xt_node>& nodes) {
         for (Xt_node& n : nodes)
           if (n.type == XT_FIN && n.values[7].number != 0) {
             n.values[7] = xt_number(0);
             return true;
           }
         return false;
       },
       "without an SP curve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Xt_arena arena;
    std::vector<Xt_node> nodes = nodes_of(c.part);
    int part = 0;
    std::string reason;
    ASSERT_EQ(kernel_receive_text(text_of(nodes), &part, &reason), 0) << reason;
    ASSERT_TRUE(c.change(nodes));
    EXPECT_EQ(kernel_receive_text(text_of(nodes), &part, &reason), KERNEL_TRANSMIT_NOT_VALID);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

// A vertex of a cube given a tolerance: written exact while it lies on
// its edges' lines; moved off them by 3e-7, it stays tolerant and each of
// its three exact edges runs along a trimmed piece of its line, ends on the
// line by the vertex.  The file keeps the format's rules, reads back and is
// written again alike; the reader refuses such an edge along its plain
// line, and reads a vertex that lies on such lines as exact.
TEST_F(TransmitTest, ExactEdgesAtTolerantVerticesRunAlongTrimmedCurves) {
  for (const double off : {0.0, 3e-7}) {
    SCOPED_TRACE(off);
    const int body = made(kb::cube(0.02));
    const int vertex = tags_of(body, KERNEL_CLASS_VERTEX).front();
    int point = 0, replacing = 0, ifail = -1;
    const double tolerance = 1e-5;
    SETLEN(&vertex, &tolerance, &replacing, &ifail);
    ASSERT_EQ(ifail, 0);
    IDPOFV(&vertex, &point, &ifail);
    ASSERT_EQ(ifail, 0);
    Store& store = kernel_session().store;
    Store_object moved = *store_find(store, point);
    for (double& c : moved.properties[0].reals) c += off;
    store_replace(store, point, std::move(moved));
    const Xt_arena arena;
    std::vector<Xt_node> nodes = nodes_of(body);
    std::map<int, Xt_node*> by_index;
    for (Xt_node& n : nodes) by_index[n.index] = &n;
    int tolerant_vertices = 0, trimmed_edges = 0;
    for (const Xt_node* v : of_type(nodes, XT_VERTEX)) tolerant_vertices += v->values[6].null() ? 0 : 1;
    Xt_node* trimmed_edge = nullptr;
    for (const Xt_node* e : of_type(nodes, XT_EDGE)) {
      Xt_node& curve = *by_index.at(static_cast<int>(e->values[6].number));
      if (curve.type != XT_TRIMMED_CURVE) continue;
      EXPECT_EQ(by_index.at(static_cast<int>(curve.values[7].number))->type, XT_LINE);
      ++trimmed_edges;
      trimmed_edge = by_index.at(e->index);
    }
    EXPECT_EQ(tolerant_vertices, off > 0 ? 1 : 0);
    EXPECT_EQ(trimmed_edges, off > 0 ? 3 : 0);
    ASSERT_EQ(transmit(body, "out/Vertex"), 0);
    EXPECT_EQ(transmit_checker::check(mf::files()["out/Vertex.xmt_txt"]), std::vector<std::string>{});
    int received = 0;
    std::string reason;
    ASSERT_EQ(receive("out/Vertex", &received, &reason), 0) << reason;
    ASSERT_EQ(transmit(received, "out/Again"), 0);
    EXPECT_EQ(data_of("out/Vertex"), data_of("out/Again"));
    EXPECT_EQ(kb::check(received).tokens, kb::check(body).tokens);
    if (!trimmed_edge) {
      // An older writer's form, the vertex on the lines still given its
      // tolerance, reads back with the vertex exact.
      for (Xt_node& v : nodes)
        if (v.type == XT_VERTEX) v.values[6] = xt_number(tolerance);
      ASSERT_EQ(kernel_receive_text(text_of(nodes), &received, &reason), 0) << reason;
      double read = 0;
      for (int v : tags_of(received, KERNEL_CLASS_VERTEX)) {
        double t = 0;
        OUTLEN(&v, &t, &ifail);
        read = std::max(read, t);
      }
      EXPECT_LT(read, tolerance);
      continue;
    }
    // The edge along the piece's line itself.
    trimmed_edge->values[6] = by_index.at(static_cast<int>(trimmed_edge->values[6].number))->values[7];
    EXPECT_EQ(kernel_receive_text(text_of(nodes), &received, &reason), KERNEL_TRANSMIT_NOT_VALID);
    EXPECT_NE(reason.find("an exact edge at a tolerant vertex without a trimmed curve"), std::string::npos) << reason;
    // The checker finds it too: the file's header over the changed records.
    const std::string file = mf::files()["out/Vertex.xmt_txt"];
    const std::size_t data = file.find('\n', file.find("**END_OF_HEADER")) + 1;
    const std::vector<std::string> faults = transmit_checker::check(file.substr(0, data) + xt_records(text_of(nodes)));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("at a tolerant vertex without a trimmed curve"), std::string::npos) << faults[0];
  }
}

// Faces on one surface are chained in the file through their next and
// previous fields on it (fields 9 and 10 of a face): a strip of squares on
// one plane, more faces than most surfaces carry, gives one chain through
// them all, and the file read back is written again alike.
TEST_F(TransmitTest, FacesOnOneSurfaceAreChainedThroughThemAll) {
  for (int squares : {3, 5}) {
    SCOPED_TRACE(squares);
    std::vector<kb::Point> points;
    for (int i = 0; i <= squares; ++i) {
      points.push_back({0.01 * i, 0, 0});
      points.push_back({0.01 * i, 0.01, 0});
    }
    std::vector<std::vector<int>> faces;
    std::vector<int> bare;
    std::vector<int> outline;  // clockwise: the rubber face the sheet is pierced at
    for (int i = 0; i < squares; ++i) {
      faces.push_back({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
      bare.push_back(i);
    }
    for (int i = 0; i <= squares; ++i) outline.push_back(2 * i + 1);
    for (int i = squares; i >= 0; --i) outline.push_back(2 * i);
    faces.push_back(outline);
    bare.push_back(squares);
    kb::Made strip = kb::polyhedron(points, faces, KERNEL_CREATE_SHEET, bare);
    ASSERT_TRUE(strip.ok()) << strip.error;
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
    int plane = 0, ifail = -1;
    CRPLSU(origin, normal, &plane, &ifail);
    ASSERT_EQ(ifail, 0);
    int rubber = strip.faces.back();
    strip.faces.pop_back();
    for (int face : strip.faces) {
      int f = face, sense = 1;
      ATTGEO(&f, &plane, &sense, &ifail);
      ASSERT_EQ(ifail, 0);
    }
    PIERCE(&rubber, &ifail);
    ASSERT_EQ(ifail, 0);
    const Xt_arena arena;
    const std::vector<Xt_node> nodes = nodes_of(strip.body);
    const std::vector<const Xt_node*> face_nodes = of_type(nodes, XT_FACE);
    ASSERT_EQ(face_nodes.size(), static_cast<std::size_t>(squares));
    std::map<int, const Xt_node*> by_index;
    for (const Xt_node* f : face_nodes) {
      EXPECT_EQ(f->values[7].number, face_nodes.front()->values[7].number);
      by_index[f->index] = f;
    }
    // From the face without a previous one on the surface, along the next
    // ones: each face once, each one's previous the face before it.
    std::vector<int> heads;
    for (const Xt_node* f : face_nodes)
      if (f->values[10].number == 0) heads.push_back(f->index);
    ASSERT_EQ(heads.size(), 1u);
    std::vector<int> visited;
    int previous = 0;
    for (int at = heads[0]; at != 0 && visited.size() <= face_nodes.size();) {
      ASSERT_EQ(by_index.count(at), 1u) << at;
      const Xt_node* f = by_index[at];
      EXPECT_EQ(f->values[10].number, previous);
      visited.push_back(at);
      previous = at;
      at = static_cast<int>(f->values[9].number);
    }
    EXPECT_EQ(visited.size(), face_nodes.size());
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(std::unique(visited.begin(), visited.end()), visited.end());
    ASSERT_EQ(transmit(strip.body, "out/Strip"), 0);
    int received = 0;
    std::string reason;
    ASSERT_EQ(receive("out/Strip", &received, &reason), 0) << reason;
    ASSERT_EQ(transmit(received, "out/Again"), 0);
    EXPECT_EQ(data_of("out/Strip"), data_of("out/Again"));
  }
}

TEST_F(TransmitTest, ABodyMissingARecordItRefersToIsNotValidToTransmit) {
  const int body = made(kb::cube(0.01));
  ASSERT_NE(body, 0);
  std::vector<Xt_node> nodes;
  ASSERT_EQ(kernel_transmit_nodes(body, &nodes), 0);
  // One face loses its surface record behind the kernel's back.
  Store& store = kernel_session().store;
  const std::vector<int> faces = tags_of(body, KERNEL_CLASS_FACE);
  ASSERT_FALSE(faces.empty());
  const int face = faces.front();
  store_erase(store, store_find(store, face)->properties[KF_SURFACE].ints[0]);
  nodes.clear();
  EXPECT_EQ(kernel_transmit_nodes(body, &nodes), KERNEL_TRANSMIT_NOT_VALID);
  std::string text;
  EXPECT_EQ(kernel_transmit_text(body, &text), KERNEL_TRANSMIT_NOT_VALID);
}

// The receive of a text the session's own transmit just wrote, with no
// record changed since, makes the part without the read-back check; every
// other text is checked: the same text once anything changed, a text that
// differs from the transmit's (refused when only the check sees its fault),
// a text that went through a file, and any text of kernel_receive_text
// (each text here one the check has not found in the writer's form before:
// see the test after this one).
// A part's kept text handed out again (no record changed since it was
// made) is the receipt's text from then on, whatever was transmitted in
// between; the text of the part transmitted before it is no longer the
// receipt's.
TEST_F(TransmitTest, AKeptTextTransmittedAgainIsTheReceiptsText) {
  const int first = made(kb::cube(0.02)), second = made(kb::cube(0.03));
  const long long& checks = kernel_session().receive_checks;
  std::string a, b, again;
  ASSERT_EQ(kernel_transmit_text(first, &a), 0);
  ASSERT_EQ(kernel_transmit_text(second, &b), 0);
  ASSERT_EQ(kernel_transmit_text(first, &again), 0);
  EXPECT_EQ(again, a);
  ASSERT_EQ(kernel_transmit_text(first, &again), 0);
  EXPECT_EQ(again, a);
  ASSERT_TRUE(kernel_session().receipt.text);
  EXPECT_EQ(*kernel_session().receipt.text, a);
  const long long before = checks;
  int part = 0;
  std::string reason;
  ASSERT_EQ(kernel_receive_own_text(a, &part, &reason), 0) << reason;
  EXPECT_EQ(checks, before);
  // The receive changed the records: the second's text, transmitted
  // afresh, is the receipt's; then the first's again, kept anew.
  ASSERT_EQ(kernel_transmit_text(second, &again), 0);
  EXPECT_EQ(again, b);
  ASSERT_EQ(kernel_transmit_text(first, &again), 0);
  ASSERT_EQ(kernel_transmit_text(second, &again), 0);
  ASSERT_EQ(kernel_transmit_text(first, &again), 0);
  ASSERT_TRUE(kernel_session().receipt.text);
  EXPECT_EQ(*kernel_session().receipt.text, a);
  ASSERT_EQ(kernel_receive_own_text(b, &part, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 1);
}

TEST_F(TransmitTest, OnlyTheSessionsOwnTextOfUnchangedRecordsIsReceivedUnchecked) {
  const int cube = made(kb::cube(0.02));
  const long long& checks = kernel_session().receive_checks;
  std::string text, reason;
  ASSERT_EQ(kernel_transmit_text(cube, &text), 0);
  const long long before = checks;
  int part = 0;
  ASSERT_EQ(kernel_receive_own_text(text, &part, &reason), 0) << reason;
  EXPECT_EQ(checks, before);
  EXPECT_EQ(text_of(nodes_of(part)), text);
  // The receive changed the records: the receipt no longer holds.
  ASSERT_EQ(kernel_receive_own_text(text, &part, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 1);
  // A record changed between the transmit and the receive (of another
  // cube: the first's text is held checked by now).
  ASSERT_EQ(kernel_transmit_text(made(kb::cube(0.015)), &text), 0);
  made(kb::cube(0.01));
  ASSERT_EQ(kernel_receive_own_text(text, &part, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 2);
  // The plain receive checks the transmit's own text too.
  const int other = made(kb::cube(0.03));
  ASSERT_EQ(kernel_transmit_text(other, &text), 0);
  ASSERT_EQ(kernel_receive_text(text, &part, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 3);
  // A text other than the transmit's, just after it: a node's id out of
  // the writer's sequence, which nothing but the check finds.
  std::vector<Xt_node> nodes = nodes_of(cube);
  ASSERT_EQ(kernel_transmit_text(cube, &text), 0);
  ASSERT_EQ(text_of(nodes), text);
  Xt_node* face = nullptr;
  for (Xt_node& n : nodes)
    if (n.type == XT_FACE) face = &n;
  ASSERT_NE(face, nullptr);
  face->values[0].number += 1000;
  reason.clear();
  EXPECT_EQ(kernel_receive_own_text(text_of(nodes), &part, &reason), KERNEL_TRANSMIT_NOT_VALID);
  EXPECT_NE(reason.find("form this kernel does not write"), std::string::npos) << reason;
  EXPECT_EQ(checks, before + 4);
  // Through a file: the text written to it is checked when it comes back.
  ASSERT_EQ(transmit(made(kb::cube(0.04)), "out/Own"), 0);
  ASSERT_EQ(receive("out/Own", &part, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 5);
}

// A text the read-back check found in the writer's form is received again
// without the check while no record of the session changes (records only
// added, as every receive adds them), and gives the same part; once a
// record changed or was erased, one whose part is all its own records
// too; one whose part links to a record before it, another session, a
// text differing by a byte or one the check refused is checked again.
// A held text's part made again without its receive (its records all its
// own) is the part the receive makes: the same records, one for one, under
// tags as many further on as the first receive took, linking to one
// another alike; and so is one received again in full (a part that links
// to an attribute definition made before it).
TEST_F(TransmitTest, AHeldTextsPartIsMadeAgainAsItsReceiveMakesIt) {
  std::vector<Fixture> cases = fixtures();
  cases.push_back({"cube with an attribute", [] {
                     const int body = made(kb::cube(0.03));
                     EXPECT_EQ(attach(body, "SDL/TYSA_NAME", {}, "block"), 0);
                     return body;
                   }});
  for (const Fixture& f : cases) {
    const int body = f.make();
    std::string text, reason;
    ASSERT_EQ(kernel_transmit_text(body, &text), 0) << f.what;
    const Store& store = kernel_session().store;
    const long long first_from = store.next_tag;
    int first = 0, second = 0;
    ASSERT_EQ(kernel_receive_text(text, &first, &reason), 0) << f.what << ": " << reason;
    const long long second_from = store.next_tag;
    const long long checks = kernel_session().receive_checks;
    ASSERT_EQ(kernel_receive_text(text, &second, &reason), 0) << f.what << ": " << reason;
    EXPECT_EQ(kernel_session().receive_checks, checks) << f.what;
    const long long shift = second_from - first_from;
    EXPECT_EQ(store.next_tag - second_from, shift) << f.what;
    EXPECT_EQ(second, first + shift) << f.what;
    for (long long t = first_from; t < second_from; ++t) {
      const Store_object* a = store_find(store, static_cast<int>(t));
      const Store_object* b = store_find(store, static_cast<int>(t + shift));
      ASSERT_EQ(a == nullptr, b == nullptr) << f.what << " tag " << t;
      if (!a) continue;
      EXPECT_EQ(a->type, b->type) << f.what;
      ASSERT_EQ(a->properties.size(), b->properties.size()) << f.what;
      for (std::size_t k = 0; k < a->properties.size(); ++k) {
        const Store_property &pa = a->properties[k], &pb = b->properties[k];
        EXPECT_EQ(pa.kind, pb.kind) << f.what;
        EXPECT_EQ(pa.reals, pb.reals) << f.what;
        EXPECT_EQ(pa.text, pb.text) << f.what;
        std::vector<int> expected = pa.ints;
        if (pa.kind == Store_kind::links)
          for (int& linked : expected)
            if (linked >= first_from && linked < second_from) linked = static_cast<int>(linked + shift);
        EXPECT_EQ(pb.ints, expected) << f.what << " tag " << t << " property " << k;
      }
      EXPECT_EQ(store_users(store, static_cast<int>(t)).size(), store_users(store, static_cast<int>(t + shift)).size())
          << f.what;
    }
    EXPECT_EQ(text_of(nodes_of(second)), text) << f.what;
  }
}

TEST_F(TransmitTest, ATextFoundInTheWritersFormIsNotCheckedAgainWhileNoRecordChanges) {
  const int cube = made(kb::cube(0.02));
  const long long& checks = kernel_session().receive_checks;
  std::string text, reason;
  ASSERT_EQ(kernel_transmit_text(cube, &text), 0);
  int first = 0, second = 0, third = 0;
  const long long before = checks;
  ASSERT_EQ(kernel_receive_text(text, &first, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 1);
  ASSERT_EQ(kernel_receive_text(text, &second, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 1);
  EXPECT_NE(second, first);
  EXPECT_EQ(text_of(nodes_of(second)), text);
  // Through the own text's receive too (its receipt is stale by now).
  ASSERT_EQ(kernel_receive_own_text(text, &third, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 1);
  EXPECT_EQ(text_of(nodes_of(third)), text);
  // A byte more (the terminator's trailing blank doubled) is another text.
  reason.clear();
  EXPECT_EQ(kernel_receive_text(text + " ", &third, &reason), KERNEL_TRANSMIT_NOT_VALID);
  EXPECT_EQ(checks, before + 1);  // refused by the parse, before any check
  // A record erased: the cube's part is all its own records, made of the
  // text alone, and made again in full it is so again: not checked, the
  // same text back.
  int ifail = 0;
  DELENT(&second, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(kernel_receive_text(text, &second, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 1);
  EXPECT_EQ(text_of(nodes_of(second)), text);
  ASSERT_EQ(kernel_receive_text(text, &third, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 1);
  EXPECT_EQ(text_of(nodes_of(third)), text);
  // A part that links out of itself (to the attribute definition the
  // session holds) is checked again once a record changed.
  const int named = made(kb::cube(0.03));
  ASSERT_EQ(attach(named, "SDL/TYSA_NAME", {}, "block"), 0);
  std::string named_text;
  ASSERT_EQ(kernel_transmit_text(named, &named_text), 0);
  int fourth = 0;
  ASSERT_EQ(kernel_receive_text(named_text, &fourth, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 2);
  DELENT(&fourth, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(kernel_receive_text(named_text, &fourth, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 3);
  EXPECT_EQ(text_of(nodes_of(fourth)), named_text);
  // The cube's text is still held across it.
  DELENT(&third, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_EQ(kernel_receive_text(text, &third, &reason), 0) << reason;
  EXPECT_EQ(checks, before + 3);
  // A text only the check refuses is checked at every receive.
  std::vector<Xt_node> nodes = nodes_of(cube);
  for (Xt_node& n : nodes)
    if (n.type == XT_FACE) n.values[0].number += 1000;
  const std::string refused = text_of(nodes);
  for (int k = 1; k <= 2; ++k) {
    reason.clear();
    EXPECT_EQ(kernel_receive_text(refused, &third, &reason), KERNEL_TRANSMIT_NOT_VALID);
    EXPECT_NE(reason.find("form this kernel does not write"), std::string::npos) << reason;
    EXPECT_EQ(checks, before + 3 + k);
  }
  // A new session checks it again.
  kernel_session_reset(KERNEL_STANDALONE);
  const long long fresh = checks;
  ASSERT_EQ(kernel_receive_text(text, &first, &reason), 0) << reason;
  EXPECT_EQ(checks, fresh + 1);
}

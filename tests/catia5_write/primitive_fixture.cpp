// The kept primitive solids.
#include "tests/catia5_write/primitive_fixture.h"

#include <cmath>
#include <numbers>

#include "gco/records/analytic_solids.h"
#include "gco/records/features.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/structure.h"
#include "tests/catia5_write/write_part_fixture.h"

namespace {

constexpr double pi = std::numbers::pi;

// A feature information block the record creation copies.
struct Info {
  FEATURE_INFO* block;
  Info(const double origin[3], const double axis[3], const double reference[3])
      : block(feature_info_of(origin, axis, reference)) {}
  // Used as a temporary inside a create call, an Info lives until the end of that whole statement,
  // so the block is still valid while the record is built and is released right after.
  ~Info() { free_feature_info(&block); }
  // A copy would hold the same pointer and free the block a second time.
  Info(const Info&) = delete;
  Info& operator=(const Info&) = delete;
};

}  // namespace

// The PRIMSOL keeps the pointer itself, not a copy, so the caller must not free the record
// afterwards. The void pointer hides the record's kind: type has to match the create function that
// made it.
void* primitive_of(int type, void* record) {
  PRIMSOL* p = create_psol(GCO_PSOL_MODE, type);
  p->primitive = record;
  return p;
}

// The caller owns the result and releases it with free_feature_info, as Info does in its
// destructor and add_box by hand.
FEATURE_INFO* feature_info_of(const double origin[3], const double axis[3], const double reference[3]) {
  return create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, origin, axis, reference);
}

std::string primitives_gco_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia5/primitives.gco"; }

// Sizes below are written unscaled and multiplied by k when stored, while the expected volume,
// area and centroid stay unscaled. With units 25.4 the sphere's radius 5 is stored as about 0.197,
// yet its expected volume remains 523.6.
std::vector<Primitive_case> add_primitive_cases(Test_block& b, double units) {
  const double k = 1 / units;
  // For points only; unit directions such as the block's x, y and z are passed without scaling.
  auto at = [&](double x, double y, double z) { return std::vector<double>{x * k, y * k, z * k}; };
  b.add(GCO_DESIGN, create_design(900, "primitives", 0, 0, 0, units));
  std::vector<Primitive_case> cases;
  const double zero[3] = {0, 0, 0};
  Slot_spec curve_spec;
  curve_spec.usage = 'g';  // the contour's curves are not standalone
  // Puts one solid in the block and records its expected values twice: as attributes on the
  // entity, in the order volume, area, centroid, and in the returned list under the same id.
  auto add = [&](const char* tag, int type, void* record, double volume, double area, double cx, double cy,
                 double cz) {
    const int id = b.add(GCO_PRIMSOL, primitive_of(type, record));
    b.add_text(id, 1001, "TAG", tag);
    b.add_reals(id, 80001, "MPROPS", {volume, area, cx, cy, cz});
    cases.push_back({tag, id, volume, area, {cx, cy, cz}});
  };
  // A sphere of radius 5 about (1, 2, 3).
  {
    const auto c = at(1, 2, 3);
    add("SPHERE", PSOL_SPHERE,
        create_prot(GCO_PSOL_MODE, Info(zero, zero, zero).block, c.data(), c.data(), 0, "0", 5 * k, "5", 0, "0"),
        4.0 / 3 * pi * 125, 4 * pi * 25, 1, 2, 3);
  }
  // A block 10 x 6 x 4 from (20, 0, 0).
  {
    const auto o = at(20, 0, 0);
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    const double lengths[3] = {10 * k, 6 * k, 4 * k};
    const char* texts[3] = {"10", "6", "4"};
    add("BLOCK", PSOL_PPIPED,
        create_ppipd(GCO_PSOL_MODE, Info(zero, zero, zero).block, o.data(), x, y, z, lengths, texts, 0, "0"),
        240, 248, 25, 3, 2);
  }
  // A cylinder of radius 3, 10 long from (0, 20, 0) along (0, 0.6, 0.8).
  {
    // The end point is the base plus 10 times the direction: 20 + 6 and 0 + 8. The centroid lies
    // halfway, at (0, 23, 4).
    const auto base = at(0, 20, 0), end = at(0, 26, 8);
    add("CYLINDER", PSOL_CYLINDER,
        create_prot(GCO_PSOL_MODE, Info(zero, zero, zero).block, base.data(), end.data(), 0, "0", 3 * k, "3",
                    10 * k, "10"),
        pi * 9 * 10, 2 * pi * 3 * 10 + 2 * pi * 9, 0, 23, 4);
  }
  // A cone from radius 4 to 2 over 8, from (20, 40, 0) along (0, -1, 0).
  {
    const auto base = at(20, 40, 0), end = at(20, 32, 0);
    const double r1 = 4, r2 = 2, h = 8;
    const double volume = pi * h / 3 * (r1 * r1 + r1 * r2 + r2 * r2);
    const double area = pi * (r1 + r2) * std::sqrt(h * h + (r1 - r2) * (r1 - r2)) + pi * (r1 * r1 + r2 * r2);
    // Centroid distance from the wide end: 8 * 44 / 112 = 3.14, short of the middle at 4 because
    // the wide end holds more volume. The axis runs towards negative y, hence 40 - along.
    const double along = h * (r1 * r1 + 2 * r1 * r2 + 3 * r2 * r2) / (4 * (r1 * r1 + r1 * r2 + r2 * r2));
    add("CONE", PSOL_CONE,
        create_prot(GCO_PSOL_MODE, Info(zero, zero, zero).block, base.data(), end.data(), r1 * k, "4", r2 * k,
                    "2", h * k, "8"),
        volume, area, 20, 40 - along, 0);
  }
  // A torus of radii 6 and 1.5 about (40, 0, 0) on the axis (1, 0, 1).
  {
    // The axis is given as a second point, the centre plus (1, 0, 1), so it is scaled like the
    // centre.
    const auto c = at(40, 0, 0), axis = at(41, 0, 1);
    add("TORUS", PSOL_TORUS,
        create_prot(GCO_PSOL_MODE, Info(zero, zero, zero).block, c.data(), axis.data(), 6 * k, "6", 1.5 * k,
                    "1.5", 0, "0"),
        2 * pi * pi * 6 * 1.5 * 1.5, 4 * pi * pi * 6 * 1.5, 40, 0, 0);
  }
  // A half disc of radius 4 about (0, -20, 0) swept 7 along z: its
  // diameter a STRING of colour, its arc a CONIC.
  {
    const auto p0 = at(-4, -20, 0), p1 = at(4, -20, 0);
    const int diameter = b.add(GCO_STRING, string_of({p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]}), curve_spec);
    b.add_ints(diameter, 1002, "COLOUR", {1, 0x00ff00});
    const auto centre = at(0, -20, 0);
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The arc runs from angle 0 at (4, -20) over (0, -16) to (-4, -20), where the diameter starts,
    // so the two curves close the contour. Both need their ids before the domain can refer to
    // them.
    const int half = b.add(GCO_CONIC, create_conic(CONIC_MODE_ARC, centre.data(), 4 * k, 0.0, pi, frame), curve_spec);
    const int ids[2] = {diameter, half};
    const double values[2] = {0, 0};
    const char* texts[2] = {"0.0", "0.0"};
    CONT_DOM* dom = create_cont_dom(GCO_PSOL_MODE, 2, ids, values, texts);
    CONT_SOL* sol = create_cont_sol(GCO_PSOL_MODE, 1, &dom, 1);
    const double plane[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    CONT_DEF* contour = create_cont_def(GCO_PSOL_MODE, 1, &sol, plane);
    // Each level is freed once the next has been built from it, and the contour itself only after
    // the sweep.
    free_cont_sol(&sol);
    free_cont_dom(&dom);
    const double direction[3] = {0, 0, 1};
    const double frame9[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    PLSWP* sweep = create_plswp(GCO_PSOL_MODE, Info(zero, zero, zero).block, contour, direction, 1, 0, "0",
                                7 * k, "7", frame9, frame9, 0, "0", 0, "0", 0, "0", 0);
    free_cont_def(&contour);
    const double r = 4, l = 7;
    // The half disc's centroid lies 4r / (3 pi) = 1.70 from the diameter on the arc's side, giving
    // y = -18.30. The area is two half discs plus the wall over the diameter and the arc.
    add("SWEEP", PSOL_PRISM, sweep, pi * r * r / 2 * l, pi * r * r + l * (2 * r + pi * r), 0,
        -20 + 4 * r / (3 * pi), 3.5);
  }
  // A pad 20 x 10 x 5 with corners of radius 2 on (0, -40, 0) along z.
  {
    const auto o = at(0, -40, 0);
    const double axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    // Each rounded corner takes r * r * (1 - pi / 4) off the 20 x 10 rectangle, 3.43 for the four,
    // leaving 196.57. The straight sides shrink by 2r to 16 and 6, and the four arcs add up to one
    // full circle.
    const double face = 200 - (4 - pi) * 4, perimeter = 2 * (16 + 6) + 2 * pi * 2;
    // Unlike the solids above, the pad takes its position and directions from the info block, so
    // real values go in here instead of zeros. The origin is the centre of the base face.
    add("PAD", PSOL_PAD,
        create_ppad(GCO_PSOL_MODE, Info(o.data(), axis, reference).block, 1, 20 * k, "20", 10 * k, "10", 5 * k,
                    "5", 2 * k, "2", 0, "0"),
        face * 5, 2 * face + perimeter * 5, 0, -40, 2.5);
  }
  return cases;
}

int add_csg(Test_block& block, const std::vector<std::array<int, 3>>& operations) {
  // One entry more than there are operations, so an empty list still gives a valid array; the
  // count passed on leaves the spare one out.
  std::vector<int> status(operations.size() + 1, 1);
  auto* ops = new int[operations.size() + 1][3];
  for (std::size_t i = 0; i < operations.size(); ++i)
    for (int j = 0; j < 3; ++j) ops[i][j] = operations[i][static_cast<std::size_t>(j)];
  CSGSOL* csg = create_csol(CREATE_CSOL_FULL, static_cast<int>(operations.size()), ops, status.data());
  delete[] ops;
  return block.add(GCO_CSGSOL, csg);
}

// Origin is the corner with the smallest coordinates for positive lengths, and the edges follow x,
// y and z. Values are stored as given, with no unit scaling: (20, 0, 0) with 10, 6, 4 is the BLOCK
// case at units 1. The length texts are fixed labels, whatever the lengths.
int add_box(Test_block& block, double x, double y, double z, double l1, double l2, double l3) {
  const double origin[3] = {x, y, z}, ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
  const double lengths[3] = {l1, l2, l3};
  const char* texts[3] = {"l1", "l2", "l3"};
  FEATURE_INFO* info = feature_info_of(origin, ez, ex);
  const int id = block.add(GCO_PRIMSOL, primitive_of(PSOL_PPIPED, create_ppipd(GCO_PSOL_MODE, info, origin, ex, ey, ez,
                                                                                lengths, texts, 0, "0")),
                           {0, 'm', 'g'});
  free_feature_info(&info);
  return id;
}

#include "tests/support/nx_csg_placed_sample.h"

#include <array>
#include <initializer_list>
#include <string>

#include "gco/access/attribute_access.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/feature_info.h"
#include "gco/records/features.h"
#include "gco/records/structure.h"
#include "tests/support/nx_csg_transforms_sample.h"

namespace nx_samples {
namespace {

constexpr double kPi = 3.14159265358979323846;
using V3 = std::array<double, 3>;
const V3 kUp = {0, 0, 1}, kDown = {0, 0, -1}, kX = {1, 0, 0};

// A piece of a solid's mass: its volume (negative when taken away), its
// centre and the area it adds.
struct Piece {
  double volume;
  V3 centre;
  double area;
};

struct Builder {
  Test_block& b;
  std::vector<Csg_case> cases;

  int primsol(int type, void* primitive) { return add_operand_primsol(b, type, primitive); }
  static FEATURE_INFO* at(V3 location, V3 n, V3 x) {
    return create_feature_info(GCO_PSOL_MODE, 0, 0, nullptr, 0, nullptr, nullptr, location.data(), n.data(), x.data());
  }
  int box(V3 origin, V3 lengths) {
    FEATURE_INFO* info = create_feature_info(0);
    const char* exprs[3] = {nullptr, nullptr, nullptr};
    const V3 x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    PPIPD* p = create_ppipd(GCO_PSOL_MODE, info, origin.data(), x.data(), y.data(), z.data(), lengths.data(), exprs);
    free_feature_info(&info);
    return primsol(PSOL_PPIPED, p);
  }
  int hole(V3 location, int type, double diameter, double depth, double cbore_diameter = 0, double cbore_depth = 0) {
    FEATURE_INFO* f = at(location, kDown, kX);
    PHOLE* r = create_phole(GCO_PSOL_MODE, f, type, diameter, nullptr, depth, nullptr, 0, nullptr, 0, 0, nullptr,
                            cbore_diameter, nullptr, cbore_depth, nullptr, 0, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_HOLE, r);
  }
  int boss(V3 location, double diameter, double height) {
    FEATURE_INFO* f = at(location, kUp, kX);
    PBOSS* r = create_pboss(GCO_PSOL_MODE, f, diameter, nullptr, height, nullptr, 0, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_BOSS, r);
  }
  int slot(V3 location, double width, double depth, double length) {
    FEATURE_INFO* f = at(location, kDown, kX);
    PSLOT* r = create_pslot(GCO_PSOL_MODE, f, 1, width, nullptr, depth, nullptr, length, nullptr, 0);
    free_feature_info(&f);
    return primsol(PSOL_SLOT, r);
  }
  int pocket(V3 location, int type, double diameter, double x, double y, double z) {
    FEATURE_INFO* f = at(location, kDown, kX);
    PPOCK* r = create_ppock(GCO_PSOL_MODE, f, type, diameter, nullptr, x, nullptr, y, nullptr, z, nullptr, 0, nullptr,
                            0, nullptr, 0, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_POCKET, r);
  }
  int pad(V3 location, double x, double y, double z) {
    FEATURE_INFO* f = at(location, kUp, kX);
    PPAD* r = create_ppad(GCO_PSOL_MODE, f, 1, x, nullptr, y, nullptr, z, nullptr, 0, nullptr, 0, nullptr);
    free_feature_info(&f);
    return primsol(PSOL_PAD, r);
  }
  // The CSG solid of the block operand followed by the features, one
  // operation each on the result before; its MPROPS from the pieces.
  void csg(const char* name, int block, std::initializer_list<std::array<int, 2>> features,
           std::initializer_list<Piece> pieces) {
    std::vector<std::array<int, 3>> ops = {{0, block, 0}};
    for (const std::array<int, 2>& f : features)
      ops.push_back({f[0], -static_cast<int>(ops.size()), f[1]});
    std::array<double, 5> mprops = {0, 0, 0, 0, 0};
    for (const Piece& p : pieces) {
      mprops[0] += p.volume;
      mprops[1] += p.area;
      for (std::size_t k = 0; k < 3; ++k) mprops[2 + k] += p.volume * p.centre[k];
    }
    for (std::size_t k = 2; k < 5; ++k) mprops[k] /= mprops[0];
    cases.push_back(add_csg_solid(b, name, ops, mprops));
  }
};

// A w x d x h block from the origin corner: its whole mass and area.
Piece block_piece(V3 corner, double w, double d, double h) {
  return {w * d * h, {corner[0] + w / 2, corner[1] + d / 2, corner[2] + h / 2}, 2 * (w * d + w * h + d * h)};
}

}  // namespace

std::vector<Csg_case> csg_placed_sample(Test_block& b) {
  b.add(GCO_DESIGN, create_design(900, "CSG_PLACED", 'a', 0, 0, 1.0));
  // A translated and a mirrored operand, clear of the blocks; first, so
  // that the mirrored part comes in before the blocks' expressions.
  Builder s{b, add_transformed_solids(b, 200)};
  {
    // A 60 x 40 x 20 block with a blind hole, a counterbored hole and a
    // deeper blind hole in its top.
    const int block = s.box({0, 0, 0}, {60, 40, 20});
    const int one = s.hole({15, 20, 20}, 1, 6, 8);
    const int bored = s.hole({30, 20, 20}, 3, 6, 12, 10, 4);
    const int two = s.hole({45, 20, 20}, 1, 6, 10);
    // A blind hole adds its wall; a counterbore its wall too, its floor
    // ring making up for the opening's ring.
    s.csg("BLOCK_HOLES", block, {{100, one}, {100, bored}, {100, two}},
          {block_piece({0, 0, 0}, 60, 40, 20), {-kPi * 9 * 8, {15, 20, 16}, 2 * kPi * 3 * 8},
           {-kPi * 25 * 4, {30, 20, 18}, 2 * kPi * 5 * 4}, {-kPi * 9 * 8, {30, 20, 12}, 2 * kPi * 3 * 8},
           {-kPi * 9 * 10, {45, 20, 15}, 2 * kPi * 3 * 10}});
  }
  {
    // A 40 x 30 x 20 block with a boss and a rectangular slot on its top.
    const int block = s.box({100, 0, 0}, {40, 30, 20});
    const int boss = s.boss({110, 15, 20}, 8, 5);
    const int slot = s.slot({130, 15, 20}, 4, 3, 10);
    s.csg("BLOCK_BOSS_SLOT", block, {{104, boss}, {101, slot}},
          {block_piece({100, 0, 0}, 40, 30, 20), {kPi * 16 * 5, {110, 15, 22.5}, 2 * kPi * 4 * 5},
           {-120, {130, 15, 18.5}, 2 * (10 * 3 + 4 * 3)}});
  }
  {
    // A 40 x 30 x 20 block with a cylindrical and a rectangular pocket and
    // a pad on its top.
    const int block = s.box({0, 100, 0}, {40, 30, 20});
    const int round = s.pocket({10, 115, 20}, 2, 8, 0, 0, 5);
    const int square = s.pocket({25, 118, 20}, 1, 0, 10, 6, 4);
    const int pad = s.pad({25, 106, 20}, 10, 6, 3);
    s.csg("BLOCK_POCKETS_PAD", block, {{103, round}, {103, square}, {105, pad}},
          {block_piece({0, 100, 0}, 40, 30, 20), {-kPi * 16 * 5, {10, 115, 17.5}, 2 * kPi * 4 * 5},
           {-240, {25, 118, 18}, 2 * (10 * 4 + 6 * 4)}, {180, {25, 106, 21.5}, 2 * (10 * 3 + 6 * 3)}});
  }
  return s.cases;
}

}  // namespace nx_samples

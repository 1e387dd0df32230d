// Parallel and perpendicular harmonisation of CSG operand directions.
#include "geometry/convert/csg_harmonise.h"

#include <cmath>
#include <string>
#include <vector>

#include "gco/model/gco_block.h"
#include "gco/records/topology.h"
#include "geometry/primitives/csg_operands.h"
#include "runtime/core/progress.h"

#include "math/vectors.h"

namespace {

constexpr double NEAR_ZERO = 1e-10;
constexpr double PARALLEL = 1e-7;
constexpr double PERPENDICULAR = 1e-4;

struct Direction {
  double* place;  // where it is stored in its description
  double d[3];
  int cluster = -1;  // index of its representative; -1 not yet clustered
  int count = 0;     // members counted, for a representative
  int sign = 1;      // relative to the representative
  bool done = false; // perpendicularity pass
};

int near_zero_count(const double v[3]) {
  int n = 0;
  for (int k = 0; k < 3; ++k) n += std::fabs(v[k]) < NEAR_ZERO;
  return n;
}

bool axis_aligned(const double v[3]) { return near_zero_count(v) == 2; }

// An axis-aligned vector becomes exactly its axis; one with a single
// near-zero component loses it and is made unit again.
void snap(double v[3]) {
  const int zeros = near_zero_count(v);
  if (zeros == 2) {
    for (int k = 0; k < 3; ++k)
      v[k] = std::fabs(v[k]) < NEAR_ZERO ? 0.0 : (v[k] > 0 ? 1.0 : -1.0);
  } else if (zeros == 1) {
    double w[3] = {v[0], v[1], v[2]};
    for (double& c : w)
      if (std::fabs(c) < NEAR_ZERO) c = 0.0;
    if (normalise_vector(w) == 0)
      for (int k = 0; k < 3; ++k) v[k] = w[k];
  }
}

void copy3(const double from[3], double to[3]) {
  for (int k = 0; k < 3; ++k) to[k] = from[k];
}

std::vector<Direction> gather(Csg_operand_description* descriptions, int count) {
  std::vector<Direction> all;
  auto add = [&](double* place) {
    Direction d;
    d.place = place;
    copy3(place, d.d);
    all.push_back(d);
  };
  for (int i = 0; i < count; ++i) {
    Csg_operand_description& o = descriptions[i];
    for (int p = 0; o.planes && p < o.nplanes; ++p) add(o.planes + 7 * p);
    for (int a = 0; o.axes && a < o.naxes; ++a) add(o.axes + 6 * a + 3);
    for (int v = 0; o.vectors && v < o.nvectors; ++v) add(o.vectors + 3 * v);
  }
  return all;
}

}  // namespace

int harmonise_operand_directions(Csg_operand_description* descriptions, int count) {
  if (!descriptions || count < 1) return 0;
  std::vector<Direction> all = gather(descriptions, count);
  const int n = static_cast<int>(all.size());

  // Pass 1: parallel clusters.
  for (int i = 0; i < n; ++i) {
    if (all[i].cluster != -1) continue;
    Direction& rep = all[i];
    rep.cluster = i;
    rep.count = 1;
    rep.sign = 1;
    double r[3];
    copy3(rep.d, r);
    snap(r);
    for (int sweep = 0; sweep < 2; ++sweep) {
      for (int j = i + 1; j < n; ++j) {
        Direction& other = all[j];
        const double h = vector_dot(r, other.d);
        int t = 0;
        if (std::fabs(h - 1) < PARALLEL)
          t = 1;
        else if (std::fabs(h + 1) < PARALLEL)
          t = -1;
        else
          continue;
        const bool r_aligned = axis_aligned(r);
        if (axis_aligned(other.d) && !r_aligned) {
          snap(other.d);
          for (int k = 0; k < 3; ++k) r[k] = t * other.d[k];
        } else if (!r_aligned) {
          double mean[3];
          for (int k = 0; k < 3; ++k) mean[k] = (t * other.d[k] + rep.count * r[k]) / (rep.count + 1);
          if (normalise_vector(mean) == 0) copy3(mean, r);
        }
        ++rep.count;
        other.sign = t;
        other.cluster = i;
      }
    }
    for (double& c : r)
      if (std::fabs(c) < NEAR_ZERO) c = 0.0;
    normalise_vector(r);  // a direction that cannot be made unit keeps its value
    copy3(r, rep.d);
  }

  // Pass 2: perpendicular pairs of representatives.
  auto is_rep = [&](int i) { return all[i].cluster == i; };
  for (int c = 0; c < n; ++c) {
    if (!is_rep(c)) continue;
    all[c].done = true;
    std::vector<int> pairs;
    for (int l = c + 1; l < n; ++l)
      if (is_rep(l) && !all[l].done && std::fabs(vector_dot(all[c].d, all[l].d)) < PERPENDICULAR)
        pairs.push_back(l);
    for (int v : pairs) {
      if (all[v].done) continue;
      all[v].done = true;
      double* rc = all[c].d;
      double* rv = all[v].d;
      double d[3], turned[3];
      if (!axis_aligned(rv)) {
        if (cross_product_tol(rc, rv, d, PERPENDICULAR) == 0 &&
            cross_product_tol(d, rc, turned, PERPENDICULAR) == 0)
          copy3(turned, rv);
      } else if (!axis_aligned(rc)) {
        if (cross_product_tol(rv, rc, d, PERPENDICULAR) == 0 &&
            cross_product_tol(d, rv, turned, PERPENDICULAR) == 0)
          copy3(turned, rc);
      }
    }
  }

  // Pass 3: every direction from its representative.
  for (Direction& d : all) {
    const Direction& rep = all[d.cluster];
    for (int k = 0; k < 3; ++k) d.place[k] = d.sign * rep.d[k];
  }
  return 0;
}

int prepare_csg_operands(int csg_id, GCO_block_struct* block) {
  if (!block || !block->gco_data || csg_id < 0 || csg_id >= block->num_ents) return -1;
  const HEntity_definition& slot = block->gco_data[csg_id];
  if (!slot.header || gco_dispatch_type(slot.header->entity_type) != GCO_CSGSOL || !slot.entity)
    return -1;
  const CSGSOL* csg = static_cast<const CSGSOL*>(slot.entity);
  // The operand references in operation order, first operand then second;
  // negative operands are results of earlier operations, 0 none.
  std::vector<int> operands;
  for (int i = 0; csg->oper && i < csg->noper; ++i)
    for (int k = 1; k <= 2; ++k)
      if (csg->oper[i][k] > 0) operands.push_back(csg->oper[i][k]);
  std::vector<Csg_operand_description> descriptions(operands.size(), Csg_operand_description{});
  for (std::size_t i = 0; i < operands.size(); ++i)
    describe_csg_operand(block, operands[i], descriptions.data(), static_cast<int>(i));
  const std::string stars(58, '*');
  log_info("%s\n", stars.c_str());
  log_info("Second print\n");
  log_info("%s\n", stars.c_str());
  harmonise_operand_directions(descriptions.data(), static_cast<int>(descriptions.size()));
  int result = 0;
  for (std::size_t i = 0; i < operands.size(); ++i)
    result = apply_csg_operand_description(block, operands[i], descriptions.data(),
                                           static_cast<int>(i));
  for (Csg_operand_description& d : descriptions) free_csg_operand_description(&d);
  return result;
}

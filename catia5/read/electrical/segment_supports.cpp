// The supports of a bundle segment (segment_supports.h).
#include "catia5/read/electrical/segment_supports.h"

#include <cmath>
#include <memory>
#include <string>

#include "catia5/read/electrical/part_points.h"
#include "catia5/read/electrical/product_geometry.h"
#include "geometry/eval/bezier.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_electrical.h"
#include "runtime/core/progress.h"

namespace {

// The support's two named points, traced: local, then placed by the
// support's position.  Nothing of the model changes.
void trace_support_points(std::FILE* log, const CATIProduct_var& reference, const double coefficients[12]) {
  const CATBaseUnknown_var part{reference.get()};
  double left[3] = {0, 0, 0}, right[3] = {0, 0, 0};
  const char* left_name = "Start Point_L";
  const char* right_name = "Start Point_R";
  if (!elec_find_part_point(log, part, left_name, left)) {
    left_name = "Start Point_L_T";
    right_name = "Start Point_R_T";
    if (!elec_find_part_point(log, part, left_name, left)) return;
  }
  if (!elec_find_part_point(log, part, right_name, right)) return;
  log_info("Found %s - %g, %g, %g\n", left_name, left[0], left[1], left[2]);
  log_info("Found %s - %g, %g, %g\n", right_name, right[0], right[1], right[2]);
  double inverse[9];
  if (invert_square_matrix(coefficients, 3, inverse) != 0) return;
  double placed[2][3];
  const double* local[2] = {left, right};
  for (int p = 0; p < 2; ++p)
    for (int r = 0; r < 3; ++r)
      placed[p][r] = inverse[3 * r] * local[p][0] + inverse[3 * r + 1] * local[p][1] + inverse[3 * r + 2] * local[p][2] +
                     coefficients[9 + r];
  log_info("Found %s - %g, %g, %g\n", left_name, placed[0][0], placed[0][1], placed[0][2]);
  log_info("Found %s - %g, %g, %g\n", right_name, placed[1][0], placed[1][1], placed[1][2]);
  double u[3] = {placed[0][0] - placed[1][0], placed[0][1] - placed[1][1], placed[0][2] - placed[1][2]};
  const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  if (n > 0)
    for (double& v : u) v /= n;
  const double dot = u[0] * coefficients[6] + u[1] * coefficients[7] + u[2] * coefficients[8];
  log_info("Found %g, %g, %g - %g, %g, %g  - %g\n", u[0], u[1], u[2], coefficients[6], coefficients[7],
           coefficients[8], dot);
}

}  // namespace

void hmd_add_segment_supports(Hmd_topology* topology, std::FILE* log, catia5_read_args& args,
                              const CATBaseUnknown_var& segment, const Hmd_segment& s) {
  CATVar<CATIEhiBundleSegment> bundle{segment};
  CATListValCATBaseUnknown_var* held = nullptr;
  if (!bundle || FAILED(bundle->ListSupports(held))) {
    log_info("Elec: Segment Failed to get supports\n");
    return;
  }
  const std::unique_ptr<CATListValCATBaseUnknown_var> supports(held);
  if (!supports) {
    log_info("Elec: Segment has no supports\n");
    return;
  }
  log_info("Elec: Segment has %d supports\n", supports->Size());
  for (int i = 1; i <= supports->Size(); ++i) {
    log_info("Elec: Segment Support %d\n", i);
    Elec_product_geometry g;
    if (!elec_product_geometry(args, (*supports)[i], g)) continue;
    if (const CATIProduct_var reference = CATIProduct_var((*supports)[i])->GetReferenceProduct(); reference)
      trace_support_points(log, reference, g.coefficients);
    double from_first = 0, from_second = 0;
    bundle->GetSupportDistances((*supports)[i], from_first, from_second);
    log_info("Elec: Product %s %s position %g, %g, %g location %g from Start %g from End\n", g.part_number.c_str(),
             g.instance.c_str(), g.coefficients[0], g.coefficients[1], g.coefficients[2], from_first, from_second);
    if (g.file.empty() || !topology) continue;
    const char* geometry = hmd_find_geometry(&topology->geometries, g.file.c_str(), g.description.c_str());
    const char* node = from_second > from_first ? s.attachment_node_ids[0] : s.attachment_node_ids[1];
    if (geometry && node) hmd_link_support(&topology->nodes, node, g.instance.c_str(), geometry, g.coefficients);
  }
}

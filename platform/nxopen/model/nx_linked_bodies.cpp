// Associative linked bodies follow their source: the source of each link
// is kept for the session, and an update of the link's part gives the link
// the source's body again, through the link's transform, when the source
// has changed since (its kernel text differs).  The link's body keeps its
// tag; its faces and edges are those of the new copy.  A link whose body a
// later feature has changed (a boolean, a blend) keeps its body: the layer
// replays no feature.  A source whose part is no longer loaded, or whose
// body is gone, leaves the link as it was.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_kernel_calls.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/api/kernel_copies.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_transforms.h"
#include "platform/parasolid/api/kernel_transmit.h"
#include "platform/parasolid/core/kernel_session.h"

namespace {

// The feature's linked body, or 0 when a later feature acted on it (or it
// is gone).
int own_body(const Nx_part& part, int feature) {
  const int body = nx_feature_body(part, feature);
  if (body == 0) return 0;
  int latest = 0;
  for (int f : nx_features_in_order(part))
    if (nx_feature_body(part, f) == body) latest = f;
  return latest == feature ? body : 0;
}

// A copy of the source body placed by the link's data (origin, rows X, Y,
// Z of the rotation): 0 with its kernel tag.
int placed_copy(const Nx_part& part, int source_kernel, const std::vector<double>& place, int* copy) {
  const double m = nx_metres(part);
  double t[16];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t[4 * r + c] = place[static_cast<std::size_t>(3 + 3 * c + r)];
    t[4 * r + 3] = place[static_cast<std::size_t>(r)] * m;
  }
  t[12] = t[13] = t[14] = 0;
  t[15] = 1;
  return nx_kernel_placed_copy(source_kernel, t, copy) == 0 ? 0 : UF_ERR_KERNEL;
}

// The source's file as the part file keeps it: relative to the part's
// folder when it lies there, else whole.
std::string stored_source(const Nx_part& part, const std::string& source) {
  namespace fs = std::filesystem;
  const std::size_t slash = part.file_name.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : part.file_name.substr(0, slash + 1);
  if (!folder.empty() && source.rfind(folder, 0) == 0) return source.substr(folder.size());
  if (source.empty() || source[0] == '/' || folder.empty()) return source;
  // A name relative to the working folder, the part elsewhere.
  std::error_code error;
  const fs::path whole = fs::absolute(fs::path(source), error).lexically_normal();
  return error ? source : whole.string();
}

}  // namespace

void nx_link_record(Nx_part& part, int feature, const Nx_part& source, int source_body) {
  Nx_link_source link;
  link.file = source.file_name;
  link.stored = stored_source(part, source.file_name);
  link.body = source_body;
  if (kernel_transmit_text(source.kernel_of.at(source_body), &link.seen) != 0) return;
  part.features.links[feature] = std::move(link);
}

void nx_links_update(Nx_part& part) {
  for (auto it = part.features.links.begin(); it != part.features.links.end();) {
    const Store_object* f = store_find(part.store, it->first);
    if (!f || f->type != nx_feature || f->properties[nx_f_kind].text != "LINKED_BODY") {
      it = part.features.links.erase(it);
      continue;
    }
    const int feature = it->first;
    Nx_link_source& link = it->second;
    ++it;
    const Nx_part* source = nx_loaded_part(link.file);
    if (!source || !source->kernel_of.count(link.body)) continue;
    std::string now;
    if (kernel_transmit_text(source->kernel_of.at(link.body), &now) != 0 || now == link.seen) continue;
    const int body = own_body(part, feature);
    if (body == 0) continue;
    const std::vector<double> place = f->properties[nx_f_data].reals;
    int copy = 0;
    if (placed_copy(part, source->kernel_of.at(link.body), place, &copy) != 0) continue;
    if (nx_body_take_kernel(part, feature, body, copy) != 0) {
      nx_kernel_delete(copy);
      continue;
    }
    link.seen = std::move(now);
  }
}

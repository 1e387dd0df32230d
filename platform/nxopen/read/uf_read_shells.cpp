// The faces and points of hollows, face offsets and scales, kept for their
// references (uf_read_shells.h).
#include "platform/nxopen/api/uf_read_shells.h"

#include <cmath>
#include <utility>

#include "platform/nxopen/core/nx_features.h"
#include "platform/nxopen/core/nx_state.h"

namespace {

const Store_object* object_of(const Nx_part& part, int local) { return store_find(part.store, local); }

// The face store tags kept after the feature's first value: empty when
// the data holds none (a part saved before they were kept).
std::vector<int> kept_faces(const std::vector<double>& data) {
  std::vector<int> faces;
  if (data.size() < 2) return faces;
  const double n = data[1];
  if (!(n >= 0) || n != std::floor(n) || data.size() < 2 + static_cast<std::size_t>(n)) return faces;
  for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) faces.push_back(static_cast<int>(data[2 + k]));
  return faces;
}

}  // namespace

std::vector<double> nx_shell_face_data(const uf_list_s* faces) {
  std::vector<double> data{0};
  if (!faces || !nx_session().lists.count(const_cast<uf_list_s*>(faces))) return data;
  for (tag_t f : faces->items) {
    Nx_part* owner = nullptr;
    int local = 0;
    data.push_back(nx_find(f, owner, local) == 0 ? local : 0);
  }
  data[0] = static_cast<double>(data.size() - 1);
  return data;
}

int nx_add_scale_point(Nx_part& part, const double p[3]) {
  Store_object o;
  o.type = nx_point;
  // Blanked: the point belongs to the feature, not to the drawing.
  Store_property display = nx_new_display(part, nx_point);
  display.ints[nx_d_blank] = UF_OBJ_BLANKED;
  o.properties = {std::move(display), nx_text(""), nx_reals(p, 3)};
  const tag_t point = nx_add(part, std::move(o));
  if (point == NULL_TAG) return 0;
  const auto it = part.locals.find(point);
  return it == part.locals.end() ? 0 : it->second;
}

int nx_scale_point_local(const Nx_part& part, int local) {
  const Store_object* o = object_of(part, local);
  if (!o || o->properties[nx_f_kind].text != "SCALE") return 0;
  for (int in : o->properties[nx_f_inputs].ints) {
    const Store_object* p = object_of(part, in);
    if (p && p->type == nx_point) return in;
  }
  return 0;
}

void nx_shell_feature_references(const Nx_part& part, int local, std::vector<std::pair<tag_t, std::string>>& found) {
  const Store_object* o = object_of(part, local);
  if (!o) return;
  const std::string& kind = o->properties[nx_f_kind].text;
  auto add = [&](int l, const char* text) {
    const tag_t t = l > 0 ? nx_session_tag(part, l) : NULL_TAG;
    if (t != NULL_TAG) found.push_back({t, text});
  };
  if (kind == "HOLLOW" || kind == "OFFSET") {
    const char* text = kind == "HOLLOW" ? " pierced_face  from HOLLOW" : " Face  from OFFSET";
    for (int f : kept_faces(o->properties[nx_f_data].reals)) add(f, text);
  } else if (kind == "SCALE") {
    add(nx_scale_point_local(part, local), " smart_point  from SCALE");
  }
}

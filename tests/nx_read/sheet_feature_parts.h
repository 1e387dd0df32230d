#pragma once
// Small makers and queries for the tests of the body, sheet, trim and
// patch readers: flat sheets and kernel bodies as NX bodies, polygons of
// lines, faces and edges found by where they are, the feature records of
// a body, and the GCO slots of one kind.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gco/model/gco_block.h"
#include "nx/read/features/feature_records.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_face_queries.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/model/nx_fixture_features.h"
#include "platform/parasolid/api/kernel_enquiry.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_lists.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/nxopen/nx_feature_support.h"
#include "tests/support/kernel/kernel_bodies.h"

namespace sheet_parts {

using nx_feature_support::Vec;
using Corners = std::vector<kernel_bodies::Point>;

inline Corners in_metres(Corners corners) {
  for (auto& p : corners)
    for (double& c : p) c /= 1000;
  return corners;
}

// A flat sheet of the polygon (mm, anticlockwise about its normal) as a
// kernel body, as an NX body without a feature, or made by a BREP feature.
inline int kernel_sheet(const Corners& corners) {
  const kernel_bodies::Made made = kernel_bodies::polygon_sheet(in_metres(corners));
  EXPECT_TRUE(made.ok()) << made.error;
  return made.body;
}
inline tag_t bare_sheet(const Corners& corners) {
  tag_t sheet = NULL_TAG;
  EXPECT_EQ(UF_PS_create_obj_from_ps_tag(kernel_sheet(corners), &sheet), 0);
  return sheet;
}
inline tag_t brep_feature(int kernel_body) {
  tag_t feature = NULL_TAG;
  EXPECT_EQ(nx_create_brep(kernel_body, &feature), 0);
  return feature;
}
// A sheet of polygon faces (mm) made by one kernel call: faces are cycles
// of point indices, each on a plane through its first point; outline is
// the sheet's boundary run backwards (the face pierced to open it).
inline int kernel_faces_sheet(const Corners& points, std::vector<std::vector<int>> faces,
                              const std::vector<int>& outline) {
  faces.push_back(outline);
  const int hole = static_cast<int>(faces.size()) - 1;
  const kernel_bodies::Made made =
      kernel_bodies::polyhedron(in_metres(points), faces, KERNEL_CREATE_SHEET, {hole}, true);
  EXPECT_TRUE(made.ok()) << made.error;
  return made.body;
}

// The lines of the closed polygon, one list.
inline uf_list_p_t polygon(const std::vector<Vec>& corners) {
  uf_list_p_t list = nullptr;
  UF_MODL_create_list(&list);
  for (std::size_t k = 0; k < corners.size(); ++k)
    UF_MODL_put_list_item(list, nx_feature_support::line(corners[k], corners[(k + 1) % corners.size()]));
  return list;
}
inline std::vector<Vec> square(double side, double z) {
  const double h = side / 2;
  return {{-h, -h, z}, {h, -h, z}, {h, h, z}, {-h, h, z}};
}

inline std::vector<tag_t> items(uf_list_p_t list) {
  int n = 0;
  UF_MODL_ask_list_count(list, &n);
  std::vector<tag_t> out(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) UF_MODL_ask_list_item(list, k, &out[static_cast<std::size_t>(k)]);
  return out;
}
inline std::vector<tag_t> body_faces(tag_t body) {
  uf_list_p_t list = nullptr;
  EXPECT_EQ(UF_MODL_ask_body_faces(body, &list), 0);
  std::vector<tag_t> out = items(list);
  UF_MODL_delete_list(&list);
  return out;
}
inline std::vector<tag_t> feature_faces(tag_t feature) {
  uf_list_p_t list = nullptr;
  EXPECT_EQ(UF_MODL_ask_feat_faces(feature, &list), 0);
  std::vector<tag_t> out = items(list);
  UF_MODL_delete_list(&list);
  return out;
}

// The planar face of the body on the plane through the point with the
// normal.
inline tag_t face_on(tag_t body, const Vec& point, const Vec& normal) {
  for (tag_t f : body_faces(body)) {
    int type = 0, sense = 0;
    double at[3], dir[3], box[6], radius, rad_data;
    if (UF_MODL_ask_face_data(f, &type, at, dir, box, &radius, &rad_data, &sense) != 0 || type != 22) continue;
    double off = 0, along = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      off += (at[c] - point[c]) * normal[c];
      along += dir[c] * normal[c];
    }
    if (std::fabs(off) < 1e-9 && std::fabs(along - 1) < 1e-12) return f;
  }
  return NULL_TAG;
}

// The end points (mm) of an edge, through the kernel.
inline std::vector<Vec> ends_of(tag_t edge) {
  int kernel = 0;
  EXPECT_EQ(UF_PS_ask_ps_tag_of_object(edge, &kernel), 0);
  const int vertex_class = KERNEL_CLASS_VERTEX, position = 1;
  int list = 0, count = 0, ifail = 0;
  IDCOEN(&kernel, &vertex_class, &list, &count, &ifail);
  std::vector<int> vertices(static_cast<std::size_t>(count));
  if (ifail == 0 && count > 0) GTTGLI(&list, &position, &count, vertices.data(), &ifail);
  std::vector<Vec> ends;
  for (int v : vertices) {
    int point = 0;
    double c[3];
    IDPOFV(&v, &point, &ifail);
    if (ifail == 0) OUTPOI(&point, c, &ifail);
    if (ifail == 0) ends.push_back({c[0] * 1000, c[1] * 1000, c[2] * 1000});
  }
  DELENT(&list, &ifail);
  return ends;
}

// The edge of the body between the two points.
inline tag_t edge_between(tag_t body, const Vec& a, const Vec& b) {
  uf_list_p_t list = nullptr;
  EXPECT_EQ(UF_MODL_ask_body_edges(body, &list), 0);
  auto at = [](const Vec& p, const Vec& q) {
    return std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]) + std::fabs(p[2] - q[2]) < 1e-9;
  };
  tag_t found = NULL_TAG;
  for (tag_t e : items(list)) {
    const std::vector<Vec> p = ends_of(e);
    if (p.size() == 2 && ((at(p[0], a) && at(p[1], b)) || (at(p[0], b) && at(p[1], a)))) found = e;
  }
  UF_MODL_delete_list(&list);
  return found;
}

// The records of the body's features, in NX's order, with their types,
// names, parents and children (as the scan before reading makes them).
inline std::vector<FEAT_STRUC> records_of(tag_t body) {
  uf_list_p_t list = nullptr;
  EXPECT_EQ(UF_MODL_ask_body_feats(body, &list), 0);
  const std::vector<tag_t> tags = items(list);
  UF_MODL_delete_list(&list);
  std::vector<FEAT_STRUC> feat(tags.size());
  init_feature_records(feat.data(), static_cast<int>(feat.size()));
  for (std::size_t k = 0; k < tags.size(); ++k) {
    FEAT_STRUC& f = feat[k];
    f.ug_tag = tags[k];
    copy_feature_text(f.ftype, sizeof f.ftype, feature_type(tags[k]).c_str());
    copy_feature_text(f.fname, sizeof f.fname, feature_name(tags[k]).c_str());
    feature_relatives(tags[k], f.parent_tags, f.child_tags);
    f.num_parents = static_cast<int>(f.parent_tags.size());
    f.num_childs = static_cast<int>(f.child_tags.size());
    f.suppressed = 0;
  }
  return feat;
}
inline int position_of(tag_t feature, const std::vector<FEAT_STRUC>& feat) {
  return find_feat_by_tag(feature, feat.data(), static_cast<int>(feat.size()));
}

inline bool suppressed(tag_t feature) {
  int s = -1;
  EXPECT_EQ(UF_MODL_ask_suppress_feature(feature, &s), 0);
  return s != 0;
}

// The used slots of the entity type, from `from` on.
inline std::vector<int> slots_of(const GCO_block_struct& block, int type, int from = 0) {
  std::vector<int> out;
  for (int k = from; k < block.num_ents; ++k)
    if (block.gco_data[k].header && block.gco_data[k].entity && block.gco_data[k].header->entity_type == type)
      out.push_back(k);
  return out;
}
template <typename T>
const T* record(const GCO_block_struct& block, int id) {
  return static_cast<const T*>(block.gco_data[id].entity);
}

}  // namespace sheet_parts

// Feature histories made with the NX layer's calls.
#include "tests/support/nx_read/feature_parts.h"

#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_geometry.h"

namespace {

const double kUp[3] = {0, 0, 1};

void step(Feature_part& p, int status, const tag_t& feature) {
  if (p.status == 0 && status != 0) p.status = status;
  if (status == 0 && feature != NULL_TAG) p.features.push_back(feature);
}

void body_of(Feature_part& p) {
  if (!p.features.empty()) UF_MODL_ask_feat_body(p.features.back(), &p.body);
}

Feature_part cube() {
  Feature_part p;
  const double corner[3] = {0, 0, 0};
  char twenty[] = "20";
  char* sizes[3] = {twenty, twenty, twenty};
  tag_t f = NULL_TAG;
  step(p, UF_MODL_create_block1(UF_NULLSIGN, corner, sizes, &f), f);
  return p;
}

void add_boss(Feature_part& p, double x, double y, tag_t on) {
  const double at[3] = {x, y, 20};
  tag_t f = NULL_TAG;
  step(p, UF_MODL_create_boss(at, kUp, "6", "4", "0", on, &f), f);
}

void add_cylinder(Feature_part& p, UF_FEATURE_SIGN sign) {
  const double origin[3] = {10, 10, -5};
  tag_t f = NULL_TAG;
  step(p, UF_MODL_create_cyl1(sign, origin, "30", "10", kUp, &f), f);
}

}  // namespace

Feature_part block_part() {
  Feature_part p = cube();
  body_of(p);
  return p;
}

Feature_part block_cylinder_unite_part() {
  Feature_part p = cube();
  tag_t block_body = NULL_TAG, cylinder_body = NULL_TAG;
  if (!p.features.empty()) UF_MODL_ask_feat_body(p.features[0], &block_body);
  add_cylinder(p, UF_NULLSIGN);
  if (p.features.size() == 2) UF_MODL_ask_feat_body(p.features[1], &cylinder_body);
  if (p.status == 0) {
    step(p, UF_MODL_unite_bodies(block_body, cylinder_body), NULL_TAG);
    tag_t unite = NULL_TAG;
    if (p.status == 0 && UF_MODL_ask_next_feature(p.features.back(), &unite) == 0 && unite != NULL_TAG)
      p.features.push_back(unite);
  }
  body_of(p);
  return p;
}

Feature_part block_cylinder_unite_boss_part() {
  Feature_part p = block_cylinder_unite_part();
  if (p.status == 0) add_boss(p, 4, 4, p.features.back());
  body_of(p);
  return p;
}

Feature_part block_cylinder_signed_part() {
  Feature_part p = cube();
  add_cylinder(p, UF_POSITIVE);
  body_of(p);
  return p;
}

Feature_part block_two_bosses_part() {
  Feature_part p = cube();
  if (p.status == 0) add_boss(p, 4, 4, p.features.back());
  if (p.status == 0) add_boss(p, 16, 16, p.features.front());
  body_of(p);
  return p;
}

Feature_part block_boss_iset_part() {
  Feature_part p = cube();
  if (p.status == 0) add_boss(p, 4, 4, p.features.back());
  if (p.status == 0) {
    uf_list_p_t list = nullptr;
    UF_MODL_create_list(&list);
    UF_MODL_put_list_item(list, p.features.back());
    tag_t f = NULL_TAG;
    step(p, UF_MODL_create_linear_iset(0, "2", "12", "2", "12", list, &f), f);
    UF_MODL_delete_list(&list);
  }
  body_of(p);
  return p;
}

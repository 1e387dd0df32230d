#include "tests/nx_read/read_leg_fixture.h"

#include "nx/read/leg/entity_read_loop.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/write_state.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"

void Read_leg_test::SetUp() {
  Gcv_test::SetUp();
  reset_nx_write_state();
  reset_nx_read_state();
  reset_ug_entity_walk();
  nx_faults_off();
  open_progress();
}

void Read_leg_test::TearDown() {
  nx_faults_off();
  if (UF_is_initialized() == 1) {
    UF_PART_close_all();
    UF_terminate();
  }
  reset_ug_entity_walk();
  nx_count_limit = 5000000;
  reset_nx_read_state();
  reset_nx_write_state();
  Gcv_test::TearDown();
}

tag_t Read_leg_test::new_part(const std::string& name, int units, std::string* file) {
  if (UF_is_initialized() != 1) {
    EXPECT_EQ(UF_initialize(), 0);
  }
  tag_t part = NULL_TAG;
  const std::string path = temp_path(name);
  EXPECT_EQ(UF_PART_new(path.c_str(), units, &part), 0);
  if (file) *file = path + ".prt";
  return part;
}

void Read_leg_test::save_and_end() {
  EXPECT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  UF_terminate();
}

std::string Read_leg_test::point_part(const std::string& name, int n, int units, int layer) {
  std::string file;
  new_part(name, units, &file);
  for (int i = 0; i < n; ++i) {
    const double p[3] = {1.0 + i, 2.0, 3.0};
    tag_t point = NULL_TAG;
    EXPECT_EQ(UF_CURVE_create_point(p, &point), 0);
    EXPECT_EQ(UF_OBJ_set_layer(point, layer), 0);
  }
  save_and_end();
  return file;
}

#include "tests/catia5_write/write_part_fixture.h"

#include <cstring>

#include "catia5/helper_library/lookups.h"
#include "catia5/options/read_args.h"
#include "catia5/read/entry/read_entry.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/leg/write_run.h"
#include "gco/records/comp_crv_cst.h"
#include "gco/records/point_conic_string.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "tests/support/stdout_capture.h"

void start_write_entry_test() {
  caa_reset();
  kernel_session_start(0);
  catia5_write_session = nullptr;
  progress_switches.warnings = progress_switches.errors = 1;
  const Progress_switches& s = progress_switches;
  VXC_set_gco_progress_globals(s.header, s.footer, s.list, s.errors, s.warnings, s.info, s.read_ents, s.write_ents,
                               s.options, s.debug, s.classify, s.screen_print, 0, s.xml, 0);
}

void Write_part_test::SetUp() {
  Gcv_test::SetUp();
  open_progress();
  caa_reset();
  kernel_session_start(0);
  reset_catia5_write_run_values();
  set_catia5_groups_written(false);
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("TestSession", session), S_OK);
  ASSERT_EQ(CATDocumentServices::New("Part", document_), S_OK);
  container_ = CATVar<CATIPrtContainer>{CATBaseUnknown_var(document_)};
  ASSERT_TRUE(container_);
  part_object_ = container_->GetPart();
  part_ = CATVar<CATIPrtPart>(part_object_);
  datums_ = CATVar<CATIDatumFactory>{CATBaseUnknown_var(document_)};
  gsm_ = CATVar<CATIGSMFactory>{CATBaseUnknown_var(document_)};
  roots_ = CATVar<CATIMechanicalRootFactory>{CATBaseUnknown_var(document_)};
  ASSERT_TRUE(part_ && datums_ && gsm_ && roots_);
  targets_.part = part_.get();
  targets_.datums = datums_.get();
  targets_.geometry = CATGeoFactory_var(container_->GetGeometricContainer());
  targets_.part_object = part_object_.get();
  targets_.roots = roots_.get();
  targets_.gsm = gsm_.get();
  targets_.container = container_.get();
  options_.set_default_write_args();
}

void Write_part_test::TearDown() {
  targets_ = Wire_targets();
  roots_ = CATVar<CATIMechanicalRootFactory>();
  gsm_ = CATVar<CATIGSMFactory>();
  datums_ = CATVar<CATIDatumFactory>();
  part_ = CATVar<CATIPrtPart>();
  part_object_ = CATISpecObject_var();
  container_ = CATVar<CATIPrtContainer>();
  if (document_) document_->Release();
  document_ = nullptr;
  caa_faults_off();
  caa_reset();
  reset_catia5_write_run_values();
  set_catia5_groups_written(false);
  Gcv_test::TearDown();
}

CATISpecObject_var Write_part_test::new_set(const char* alias) {
  CATISpecObject_var set;
  if (FAILED(roots_->CreateGeometricalSet(CATUnicodeString(""), part_->GetMainTool(), set, 0)) || !set) return set;
  CATVar<CATIAlias>{CATBaseUnknown_var(set.get())}->SetAlias(CATUnicodeString(alias));
  return set;
}

std::vector<CATISpecObject_var> Write_part_test::features_under(const CATISpecObject_var& father, const char* type) {
  std::vector<CATISpecObject_var> out;
  CATVar<CATIDescendants> d(father);
  CATListValCATBaseUnknown_var all;
  if (d) d->GetAllChildren(type, all);
  for (int i = 1; i <= all.Size(); ++i) out.emplace_back(all[i]);
  return out;
}

std::string Write_part_test::alias(const CATISpecObject_var& feature) {
  return feature ? std::string(feature->GetDisplayName().ConvertToChar()) : std::string();
}

void* string_of(const std::vector<double>& xyz) {
  STRING* s = nullptr;
  const int n = static_cast<int>(xyz.size() / 3);
  GCO_XYZ* p = add_string_points(&s, n);
  if (p) std::memcpy(static_cast<void*>(p), xyz.data(), xyz.size() * sizeof(double));
  return s;
}

void* point_at(double x, double y, double z) {
  const double xyz[3] = {x, y, z};
  return create_point_at(xyz);
}

void* comp_crv_of(const std::vector<int>& members, double tolerance) {
  std::vector<int> directions(members.size(), 1), continuity(members.size(), 0);
  return create_comp_crv(COMP_CRV_MODE_VALUES, static_cast<int>(members.size()), members.data(), directions.data(),
                         continuity.data(), 0, tolerance);
}

Catia5_write_context Write_part_test::driver_context(Test_block& block, int id) {
  Catia5_write_context c;
  c.options = &options_;
  c.block = block.block();
  c.gco_id = c.owner_id = id;
  c.document = document_;
  c.part = part_.get();
  c.part_container = container_.get();
  c.datum_factory = datums_.get();
  c.geometry_factory = targets_.geometry;
  c.part_object = part_object_.get();
  c.gsm_factory = gsm_.get();
  c.root_factory = roots_.get();
  return c;
}

void Write_part_test::read_part_back(GCO_block_struct* read, const char* name, bool mprops, bool smart) {
  catia5_read_args args;
  args.set_default_read_args();
  if (mprops) args.set_read_arg(6, 1);  // "mprops"
  int entities[CATIA5_ENTITY_MASK_COUNT] = {}, layers[CATIA5_LAYER_MASK_COUNT] = {};
  for (int k = 1; k < CATIA5_ENTITY_MASK_COUNT; ++k) entities[k] = 1;
  for (int& l : layers) l = 1;
  int assembly = 1, no_data = 0;
  double scale = 1;
  Stdout_capture screen;
  VXC_get_CATIA5_gco_block(nullptr, name, args, entities, layers, 0, 0, nullptr, 0, nullptr, smart ? 1 : 0, read, &assembly,
                           &scale, 0, 0, -1, &no_data, 0, document_);
}

Face_targets Write_part_test::face_targets(const CATISpecObject_var& open_body, CATIDescendants* descendants) {
  Face_targets t;
  t.part = part_.get();
  t.datums = datums_.get();
  t.geometry = targets_.geometry;
  t.geometry_container = open_body;
  t.descendants = descendants;
  t.gsm = gsm_.get();
  t.open_body = open_body;
  t.roots = roots_.get();
  t.parameters = container_.get();
  return t;
}

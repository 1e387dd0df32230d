// The debug dumps of CATIA V5 curves and NURBS surfaces: every kind of the
// layer's geometry part, against a golden text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "catia5/read/state/geometry_dumps.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "tests/support/platform/test_files.h"

namespace {

TEST(Geometry_dumps, EveryCurveKindAndTheNurbsSurface) {
  caa_reset();
  kernel_session_start(0);
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("dumps", session), S_OK);
  CATDocument* document = nullptr;
  const std::string part = std::string(GCV_TEST_DATA_DIR) + "/caa/geometry.CATPart";
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(part.c_str()), document), S_OK);
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  ASSERT_TRUE(container);
  CATGeoFactory_var factory(container->GetGeometricContainer());
  ASSERT_TRUE(factory);

  Temp_folder folder("catia5_geometry_dumps");
  const std::string path = folder.path("progress.txt");
  std::FILE* file = std::fopen(path.c_str(), "w");
  const Progress_switches saved = progress_switches;
  progress_switches.info = 1;
  progress_switches.xml = progress_switches.classify = 0;
  std::FILE* before = replace_progress_stream(file);
  for (CATICGMObject* o = factory->Next(nullptr, CATCurveType); o; o = factory->Next(o, CATCurveType)) {
    print_curve_type(file, static_cast<CATCurve*>(o), 1);
    log_continue("\n");
  }
  for (CATICGMObject* o = factory->Next(nullptr, CATNurbsSurfaceType); o; o = factory->Next(o, CATNurbsSurfaceType))
    if (o->GetType() == CATNurbsSurfaceType) print_nurbs_surface(file, static_cast<CATNurbsSurface*>(o));
  print_surface_type(file, nullptr);
  replace_progress_stream(before);
  progress_switches = saved;
  std::fclose(file);
  const std::string text = read_whole_file(path);
  const std::string golden = read_whole_file(std::string(GCV_TEST_DATA_DIR) + "/catia5/geometry_dumps.txt");
  if (text != golden) std::ofstream(std::string(GCV_TEST_OUTPUT_DIR) + "/geometry_dumps.txt") << text;
  EXPECT_EQ(text, golden);
  factory = CATGeoFactory_var();
  container = CATVar<CATIPrtContainer>();
  document->Release();
  Delete_Session("dumps");
  caa_reset();
}

}  // namespace

// The body reader's roads through the visualisation of a feature that has
// no body to read: scan data (clouds and meshes, and the active
// translations and symmetries of them) with "scanmesh", and composites
// zones with "composites", in the colour of the first face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/brep/faces.h"
#include "catia5/read/features/body_reader.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/reader_state.h"
#include "gco/access/attribute_access.h"
#include "gco/model/gco_block.h"
#include "gco/records/facet_solids.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "runtime/core/progress.h"
#include "tests/support/platform/test_files.h"

namespace {

const std::string data = std::string(GCV_TEST_DATA_DIR);

class Cgr_roads : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    reset_reader_state();
    args.set_default_read_args();
    ASSERT_EQ(Create_Session("CgrRoads", session), S_OK);
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(data + "/caa/cube.CATPart"), document), S_OK);
  }
  void TearDown() override {
    free_gco_block(&block);
    if (document) document->Release();
    Delete_Session("CgrRoads");
    caa_reset();
  }
  // A new feature of the type, showing the cube's solid as its
  // visualisation.
  CATISpecObject_var feature_showing_the_cube(const char* type) {
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
    EXPECT_TRUE(container);
    if (!container) return CATISpecObject_var();
    CATListValCATBaseUnknown_var all;
    CATVar<CATIDescendants> under{CATBaseUnknown_var(container->GetPart())};
    if (under) under->GetAllChildren("Solid", all);
    EXPECT_GE(all.Size(), 1);
    if (all.Size() < 1) return CATISpecObject_var();
    CATVar<CATI3DGeoVisu> cube{all[1]};
    CATRep* rep = cube ? cube->GiveRep() : nullptr;
    EXPECT_NE(rep, nullptr);
    CATISpecObject_var made = container->CreateFeature(type, CATUnicodeString("Scan.1"));
    EXPECT_TRUE(made);
    if (!made || !rep) return CATISpecObject_var();
    CATVar<CATI3DGeoVisu> visu{CATBaseUnknown_var(made)};
    EXPECT_TRUE(visu);
    EXPECT_TRUE(visu && visu->SetRep(*rep) == S_OK);
    return made;
  }
  int read_body(CATISpecObject* object, const Catia5_face_colours& colours) {
    const CATListValCATUnicodeString none;
    VXC_Catia5_groups groups;
    int solid = 0, errors = 0;
    VXC_Update_Gco_block(10, &block);
    return RD_body_CATIA5(nullptr, args, nullptr, nullptr, 1, 0, 1023, 256, colours, &block, nullptr, object, nullptr,
                          &none, &none, &none, &solid, -1, groups, CATUnicodeString(), &errors);
  }

  catia5_read_args args;
  CATSession* session = nullptr;
  CATDocument* document = nullptr;
  GCO_block_struct block{};
};

TEST_F(Cgr_roads, FeaturesWithoutABodyAreReadThroughTheirVisualisation) {
  struct Case {
    const char* name;
    const char* type;
    int scanmesh;    // the scan-data word
    int composites;  // "composites"
    bool inactive;
    bool read;
  };
  const Case cases[] = {
      {"a mesh", "GeometricalElement3D", 1, 0, false, true},
      {"a mesh, scanmesh off", "GeometricalElement3D", 0, 0, false, false},
      {"a translation of a mesh", "GSMTranslate", 1, 0, false, true},
      {"a symmetry of a mesh", "GSMSymmetry", 1, 0, false, true},
      {"an inactive translation", "GSMTranslate", 1, 0, true, false},
      {"a rotation", "GSMRotate", 1, 0, false, false},
      {"a composites zone", "CompZoneFeature", 1, 1, false, true},
      {"a composites zone, composites off", "CompZoneFeature", 1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    args.set_read_arg(102, c.scanmesh);
    args.set_read_arg(153, c.composites);
    const CATISpecObject_var object = feature_showing_the_cube(c.type);
    ASSERT_TRUE(object);
    if (c.inactive) {
      CATVar<CATIMechanicalProperties> mechanical{CATBaseUnknown_var(object)};
      ASSERT_TRUE(mechanical);
      ASSERT_EQ(mechanical->InActivate(), S_OK);
    }
    Catia5_face_colours colours;
    colours.colours = {0x123456, 0x654321};
    block.num_ents = 1;
    const int result = read_body(object.get(), colours);
    if (!c.read) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(block.num_ents, 1);
      continue;
    }
    ASSERT_EQ(block.num_ents, 2);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(block.gco_data[1].header->entity_type, GCO_FCETSOL);
    EXPECT_EQ(static_cast<const FCETSOL*>(block.gco_data[1].entity)->nfac, 12);
    // A composites zone takes the colour of the first face.
    if (std::string(c.type) == "CompZoneFeature") {
      int system = 0, colour = 0;
      ASSERT_EQ(get_colour_attribute(block.gco_data, 1, &system, &colour), 0);
      EXPECT_EQ(colour, 0x123456);
    }
  }
}

}  // namespace

// Shells of built sheets read into open solids, and shells of huge planes
// into axis systems or nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/brep/shells.h"
#include "catia5/read/state/reader_state.h"
#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/drawing_view.h"
#include "gco/records/pcurve.h"
#include "geometry/brep/topology/link_check.h"
#include "tests/catia5_read/geometry_read_fixture.h"
#include "tests/support/caa/caa_built_fixture.h"

namespace {

class ShellReader : public GeometryRead {
 protected:
  int read(const CATDomain& shell, std::string* log = nullptr, CATBody* body = nullptr) {
    int id = -1, error = 0;
    const std::string text = progress_of([&] {
      id = RD_shell_CATIA5(nullptr, 1, &cache_, nullptr, "Owner", "Surface.1", "", "", -1.0, -1.0, 0, args_, 0x445566,
                           0, colours_, 3, 256, factory_.get(), nullptr, shell, &block_, &error, body);
    });
    if (log) *log = text;
    EXPECT_EQ(error, 0);
    return id;
  }
  // A sheet of one square plane face of the side.
  CATDomain square_sheet(double side) {
    Caa_polygon_kit kit(f());
    CATDomain shell = kit.body->CreateShell();
    CATPlane* plane = nullptr;
    kit.face(CATMathPlane(CATMathPoint(0, 0, 0), CATMathVector(1, 0, 0), CATMathVector(0, 1, 0)), plane,
             {{{0, 0}, {side, 0}, {side, side}, {0, side}}}, shell);
    EXPECT_EQ(kit.rc, S_OK);
    EXPECT_EQ(kit.body->AddDomain(shell), S_OK);
    EXPECT_EQ(kit.body->Completed(), S_OK) << kit.body->GetCompletionFinding();
    std::vector<CATDomain> d;
    CATGetBodyDomains(*kit.body, d);
    return d.empty() ? CATDomain() : d[0];
  }
  int count_of(int type) {
    int n = 0;
    for (int i = 0; i < block_.num_ents; ++i)
      if (block_.gco_data[i].header && block_.gco_data[i].header->entity_type == type) ++n;
    return n;
  }
  Catia5_face_colours colours_;
};

TEST_F(ShellReader, ASheetIsAnOpenSolidOfItsFacesWithSoundLinks) {
  std::string error;
  std::vector<Caa_built_body> bodies = caa_built_bodies(f(), &error);
  ASSERT_TRUE(error.empty()) << error;
  const Caa_built_body& two = bodies[2];
  ASSERT_EQ(two.name, "Two faces on one surface");
  std::vector<CATDomain> d;
  ASSERT_EQ(CATGetBodyDomains(*two.body, d), S_OK);
  std::string log;
  const int id = read(d[0], &log);
  ASSERT_GE(id, 0) << log;
  ASSERT_EQ(block_.gco_data[id].header->entity_type, GCO_OPENSOL);
  const BREPSOL* solid = record<BREPSOL>(id);
  ASSERT_EQ(solid->nshells, 1);
  EXPECT_EQ(solid->nfaces[0], 2);
  EXPECT_EQ(block_.gco_data[id].he_id, static_cast<int>(d[0].GetPersistentTag()));
  EXPECT_EQ(check_brep_validity(&block_, id), 0);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(record<FACE>(solid->faceid[k])->solid, id);
}

TEST_F(ShellReader, AShellOfOneHugePlaneIsNoOpenSolidAndWithUdfAxisAnAxisSystem) {
  struct Case {
    const char* words;
    int espaces;
  };
  const Case cases[] = {{"dont_create_udf_axis", 0}, {"", 1}};  // "udf_axis" is on by default
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    args_.set_default_read_args();
    if (*c.words) options({c.words});
    args_.set_read_arg(23, 0);
    args_.set_read_arg(170, 1000.0);  // the large-face size of a part of that size
    const int before = count_of(GCO_ESPACE);
    const CATDomain shell = square_sheet(800);  // a diagonal of 1131
    const int id = read(shell);
    EXPECT_EQ(count_of(GCO_ESPACE) - before, c.espaces);
    EXPECT_EQ(count_of(GCO_OPENSOL), 0);
    EXPECT_EQ(count_of(GCO_FACE), 0);
    const int plane = block_.num_ents - 1 - c.espaces;
    ASSERT_EQ(block_.gco_data[plane].header->entity_type, GCO_PLANE);
    EXPECT_EQ(block_.gco_data[plane].header->usage, 'n');
    // The plane keeps the shell's name.
    char* tag = get_tag_attribute(block_.gco_data, plane);
    EXPECT_STREQ(tag, "Surface.1");
    gco_free(tag);
    if (c.espaces == 0) {
      EXPECT_EQ(id, -1);
      continue;
    }
    ASSERT_EQ(block_.gco_data[id].header->entity_type, GCO_ESPACE);
    const ESPACE* e = record<ESPACE>(id);
    const double rows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(e->mapping[i][j], rows[i][j], 1e-12) << i << " " << j;
  }
  // A square within the size is an open solid.
  args_.set_default_read_args();
  args_.set_read_arg(23, 0);
  args_.set_read_arg(170, 1000.0);
  const int id = read(square_sheet(700));
  ASSERT_GE(id, 0);
  EXPECT_EQ(block_.gco_data[id].header->entity_type, GCO_OPENSOL);
}

// A part written from a read of a plane shell holds the axis system the
// shell would make (the write leg writes it, the axis-system reader reads
// it back under its name): the shell stands on it, gives it its names and
// makes no second one.  Another name, origin or direction, one a shell
// has named already, or one of a part read before makes its own.
TEST_F(ShellReader, AHugePlaneShellTakesThePartsEqualAxisSystemAndMakesNoSecond) {
  struct Case {
    const char* what;
    const char* name;
    double x;           // the origin's x
    double second_row;  // the second direction's y
    bool named;         // a shell's data tag on it already
    bool earlier_part;  // before the part's first id
    bool taken;
  };
  const Case cases[] = {
      {"equal", "Surface.1", 0, 1, false, false, true},
      {"equal within rounding", "Surface.1", 1e-9, 1 - 1e-12, false, false, true},
      {"another name", "Axis System.1", 0, 1, false, false, false},
      {"another origin", "Surface.1", 0.5, 1, false, false, false},
      {"another direction", "Surface.1", 0, -1, false, false, false},
      {"named by a shell", "Surface.1", 0, 1, true, false, false},
      {"of a part read before", "Surface.1", 0, 1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    args_.set_default_read_args();
    args_.set_read_arg(23, 0);
    args_.set_read_arg(170, 1000.0);
    VXC_Update_Gco_block(2, &block_);
    const int held = block_.num_ents;
    const double m[9] = {1, 0, 0, 0, c.second_row, 0, 0, 0, 1};
    HEntity_definition& slot = block_.gco_data[held];
    slot.entity = create_espace(ESPACE_MODE_VALUES, c.name, c.x, 0.0, 0.0, 1.0, 1.0, 1.0, m);
    slot.header = create_entity_header(600, GCO_ESPACE, 0, 'm', 'y', 'y', 'n');
    slot.he_id = held;
    slot.tg_id = -1;
    VXC_Increment_Gco_block_num_ents(&block_);
    if (c.named) VXC_add_gco_data_tag(0, block_.gco_data, held, CATUnicodeString("Surface.1"));
    reader_state.part_first_id = c.earlier_part ? held + 1 : held;
    const int before = count_of(GCO_ESPACE);
    std::string log;
    const int id = read(square_sheet(800), &log);
    reader_state.part_first_id = 0;
    EXPECT_EQ(count_of(GCO_ESPACE) - before, c.taken ? 0 : 1) << log;
    ASSERT_GT(id, 0);
    ASSERT_EQ(block_.gco_data[id].header->entity_type, GCO_ESPACE);
    EXPECT_EQ(id == held, c.taken);
    if (!c.taken) continue;
    // The shell's names are on it, as on one it makes.
    char* tag = get_tag_attribute(block_.gco_data, id);
    EXPECT_STREQ(tag, "Surface.1");
    gco_free(tag);
    char* owner = get_text_attribute(block_.gco_data, id, 21106);
    EXPECT_STREQ(owner, "Owner");
    gco_free(owner);
  }
}

// "datum_faces N" reads one huge plane as a datum face, its parameter
// domain shrunk by N / 2 (the factory's scale 1) and see-through, each
// edge with a hidden 3D curve on the plane; "allow_large_faces" reads it
// as it is.
TEST_F(ShellReader, AHugePlaneWithDatumFacesIsASmallSeeThroughFace) {
  struct Row {
    std::vector<std::string> words;
    double scale;
  };
  const Row rows[] = {{{"allow_large_faces"}, 1.0}, {{"datum_faces", "1"}, 0.5}};
  double spans[2] = {0, 0};
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(rows[r].scale);
    args_.set_default_read_args();
    options(rows[r].words);
    args_.set_read_arg(120, 0.25);    // "opacity_zero"
    args_.set_read_arg(170, 1000.0);  // the large-face size
    const int before = block_.num_ents;
    const int id = read(square_sheet(800));
    ASSERT_GE(id, 0);
    ASSERT_EQ(block_.gco_data[id].header->entity_type, GCO_OPENSOL);
    const int face = record<BREPSOL>(id)->faceid[0];
    const FACE* f = record<FACE>(face);
    ASSERT_NE(f->edgecurve, nullptr);
    double lo = 1e300, hi = -1e300;
    for (int k = 0; k < 4; ++k) {
      const PCURVE* c = f->edgecurve[k];
      ASSERT_NE(c, nullptr);
      for (int p = 0; p < c->npoints; ++p) {
        lo = std::min(lo, c->poles[p][0] + c->origin[0]);
        hi = std::max(hi, c->poles[p][0] + c->origin[0]);
      }
    }
    spans[r] = hi - lo;
    int hidden_curves = 0;
    for (int k = before; k < block_.num_ents; ++k) {
      const auto* h = block_.gco_data[k].header;
      if (h && (h->entity_type == GCO_STRING || h->entity_type == GCO_CONIC || h->entity_type == GCO_PCURVE) &&
          h->usage == 'n' && k > face)
        ++hidden_curves;
    }
    EXPECT_EQ(hidden_curves, r == 1 ? 4 : 0);
    double opacity = -1;
    const ATTRIBUTES* a = block_.gco_data[face].attributes;
    for (int k = 0; a && k < a->count; ++k)
      if (a->items[k].code == 99991006) opacity = a->items[k].values[1].d;
    if (r == 1) EXPECT_DOUBLE_EQ(opacity, 0.25);
    else EXPECT_NE(opacity, 0.25);
  }
  EXPECT_GT(spans[0], 0);
  EXPECT_NEAR(spans[1], spans[0] * 0.5, 1e-9 * spans[0]);
}

// With "mprops" the shell's body gives its validation properties: the
// kept part's sheet with a hole (10 x 10 less 2 x 2, at z = 1).
TEST_F(ShellReader, MpropsReportsTheShellsBodyProperties) {
  options({"mprops"});
  args_.set_read_arg(23, 1);  // "print_info"
  CATDocument* part = nullptr;
  const std::string path = std::string(GCV_TEST_DATA_DIR) + "/caa/solids.CATPart";
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(path.c_str()), part), S_OK);
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part)};
  CATGeoFactory_var factory(container->GetGeometricContainer());
  CATListValCATBaseUnknown_var features;
  CATVar<CATIDescendants>(container->GetPart())->GetAllChildren(nullptr, features);
  std::string log;
  int sheets = 0;
  for (int i = 1; i <= features.Size(); ++i) {
    CATVar<CATIGeometricalElement> element(features[i]);
    CATVar<CATISpecObject> spec(features[i]);
    if (!element || !spec || spec->GetDisplayName() != CATUnicodeString("Sheet with hole")) continue;
    CATBody* body = element->GetBodyResult();
    ASSERT_NE(body, nullptr);
    std::vector<CATDomain> d;
    ASSERT_EQ(CATGetBodyDomains(*body, d), S_OK);
    int error = 0;
    log = progress_of([&] {
      RD_shell_CATIA5(nullptr, 1, &cache_, nullptr, "Owner", "Sheet", "", "", -1.0, -1.0, 0, args_, 0, 0, colours_, 0,
                      256, factory.get(), element.get(), d[0], &block_, &error, body);
    });
    delete body;
    ++sheets;
  }
  factory = CATGeoFactory_var();
  container = CATVar<CATIPrtContainer>();
  part->Release();
  ASSERT_EQ(sheets, 1);
  EXPECT_NE(log.find("Info: SHELL VALIDATION PROPERTIES\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Info: Wetted Area       : 96 "), std::string::npos) << log;
  EXPECT_NE(log.find("Info: Centre of gravity : 5               5               1 "), std::string::npos) << log;
}

}  // namespace

// Result bodies of the CATIA V5 layer's geometry features over the kernel
// layer: cells, persistent tags across save and open, planes, and bodies
// whose text does not load.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/caa/core/caa_state.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/parasolid/api/kernel_clash.h"
#include "platform/parasolid/api/kernel_geometry.h"
#include "platform/parasolid/api/kernel_regions.h"
#include "platform/parasolid/api/kernel_topology.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_session.h"
#include "platform/parasolid/core/kernel_state.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/caa/caa_solids_fixture.h"
#include "tests/support/kernel/kernel_bodies.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

// The features of an open part document that have a body result.
std::vector<CATISpecObject_var> solids_of(CATDocument* document) {
  std::vector<CATISpecObject_var> found;
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
  if (!container) return found;
  CATVar<CATIDescendants> descendants(container->GetPart());
  CATListValCATBaseUnknown_var all;
  if (descendants) descendants->GetAllChildren(nullptr, all);
  for (int i = 1; i <= all.Size(); ++i) {
    CATVar<CATIGeometricalElement> element(all[i]);
    CATBody* body = element ? element->GetBodyResult() : nullptr;
    if (body) found.push_back(CATISpecObject_var(all[i]));
    delete body;
  }
  return found;
}

class CaaBodies : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    kernel_session_start(0);
    ASSERT_EQ(caa_build_spec_part(m_), S_OK);
    cube_ = kernel_bodies::cube(10);
    cylinder_ = kernel_bodies::cylinder(3, 5);
    ASSERT_TRUE(cube_.ok()) << cube_.error;
    ASSERT_TRUE(cylinder_.ok()) << cylinder_.error;
    ASSERT_EQ(CATVar<CATIGeometricalElement>(m_.solid)->SetResultFromKernel(caa_in_metres(cube_.body)), S_OK);
    ASSERT_EQ(CATVar<CATIGeometricalElement>(m_.solid2)->SetResultFromKernel(caa_in_metres(cylinder_.body)), S_OK);
  }
  void TearDown() override {
    if (m_.document) m_.document->Release();
    m_ = Caa_spec_part();
    CaaSession::TearDown();
  }

  // The persistent tags of a feature's body, by dimension (-1 every cell).
  std::vector<unsigned> tags(const CATISpecObject_var& feature, int dimension = -1) {
    std::vector<unsigned> out;
    CATVar<CATIGeometricalElement> element(feature);
    CATBody* body = element ? element->GetBodyResult() : nullptr;
    if (!body) return out;
    std::vector<CATCell> cells;
    body->GetAllCells(cells, dimension);
    for (const CATCell& c : cells) out.push_back(c.GetPersistentTag());
    delete body;
    return out;
  }

  // The values of a feature's body object in the document's text after
  // the owner: its text, then the counts of its cells and domains and how
  // many tags it holds.
  std::vector<std::string> body_values(const CATISpecObject_var& feature) {
    std::string text;
    EXPECT_EQ(caa_document_text(*m_.document, text), S_OK);
    const std::string owner = " body l1 " + std::to_string(feature->ref().tag) + " ";
    const std::size_t at = text.find(owner);
    if (at == std::string::npos) return {};
    std::istringstream line(text.substr(at + owner.size(), text.find('\n', at) - at - owner.size()));
    std::vector<std::string> words;
    for (std::string w; line >> w;) words.push_back(w);
    if (words.size() < 5) return words;
    std::vector<std::string> out{words[0], words[1], words[2], words[3], words[4]};
    const std::size_t cells_end = 6 + std::stoul(words[2]) + std::stoul(words[3]) + std::stoul(words[4]);
    if (cells_end < words.size()) out.push_back(words[cells_end]);
    return out;
  }

  Caa_spec_part m_;
  kernel_bodies::Made cube_, cylinder_;
};

// The kernel bodies the documents hold end with them: when a document is
// removed, when its session ends and when the layer is reset; those of an
// earlier kernel session are only forgotten (their tags may name new
// entities now).  The caller's own bodies stay.
TEST_F(CaaBodies, TheDocumentsKernelBodiesEndWithThem) {
  auto held = [](const CATISpecObject_var& feature) {
    CATBody* body = CATVar<CATIGeometricalElement>(feature)->GetBodyResult();
    const int kernel = body ? body->kernel_body() : 0;
    delete body;
    return kernel;
  };
  auto alive = [](int tag) {
    int type = 0, ifail = -1;
    ENBYTY(&tag, &type, &ifail);
    return ifail == 0 && type != 0;
  };
  const int cube = held(m_.solid), cylinder = held(m_.solid2);
  ASSERT_TRUE(alive(cube));
  ASSERT_TRUE(alive(cylinder));
  ASSERT_NE(cube, cube_.body);
  Temp_folder folder("caa_held_bodies");
  const std::string file = folder.path("held.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(file)), S_OK);
  // Reset: the session's documents go, their bodies with them.
  m_.document->Release();
  m_.document = nullptr;
  caa_reset();
  EXPECT_FALSE(alive(cube));
  EXPECT_FALSE(alive(cylinder));
  EXPECT_TRUE(alive(cube_.body));
  EXPECT_TRUE(alive(cylinder_.body));
  // Removed, and its session deleted: the bodies received from its text go.
  for (const bool remove : {true, false}) {
    SCOPED_TRACE(remove ? "removed" : "session deleted");
    ASSERT_EQ(Create_Session("Held", session_), S_OK);
    const std::size_t records = kernel_session().store.objects.size();
    CATDocument* document = nullptr;
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), document), S_OK);
    std::vector<int> received;
    for (const CATISpecObject_var& f : solids_of(document)) received.push_back(held(f));
    ASSERT_FALSE(received.empty());
    for (int b : received) ASSERT_TRUE(alive(b));
    EXPECT_GT(kernel_session().store.objects.size(), records);
    if (remove) {
      ASSERT_EQ(CATDocumentServices::Remove(*document), S_OK);
      for (int b : received) EXPECT_FALSE(alive(b));
    }
    document->Release();
    ASSERT_EQ(Delete_Session("Held"), S_OK);
    for (int b : received) EXPECT_FALSE(alive(b));
    // Every record of the bodies goes with them (their topology, geometry
    // and attributes, whatever the order the bodies are deleted in).
    EXPECT_EQ(kernel_session().store.objects.size(), records);
  }
  // A kernel restarted under the layer: the tags kept name other entities
  // now, which stay.
  ASSERT_EQ(Create_Session("Held", session_), S_OK);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), document), S_OK);
  const std::vector<CATISpecObject_var> solids = solids_of(document);
  ASSERT_FALSE(solids.empty());
  const int before = held(solids[0]);
  ASSERT_NE(before, 0);
  document->Release();
  // A fresh kernel whose body gets that very tag: points first, then a
  // minimum body (its making takes a few tags before the body's).
  const double origin[3] = {0, 0, 0};
  int other = 0;
  for (int gap = 0; gap < 16 && other != before; ++gap) {
    kernel_session_start(0);
    int point = 0;
    ASSERT_EQ(PK_POINT_create(origin, &point), 0);
    for (int spare = point; spare < before - 1 - gap;) ASSERT_EQ(PK_POINT_create(origin, &spare), 0);
    ASSERT_EQ(PK_POINT_make_minimum_body(point, &other), 0);
  }
  ASSERT_EQ(other, before);
  caa_reset();
  EXPECT_TRUE(alive(other));
}

// An opened part's bodies take the kernel parts that the load's check
// received from their texts: their first use receives nothing again.  The
// bodies of a text of an older version, scaled at the load, are received
// anew from the scaled texts.
TEST_F(CaaBodies, AnOpenedPartsBodiesTakeThePartsItsLoadReceived) {
  auto held = [](const CATISpecObject_var& feature) {
    CATBody* body = CATVar<CATIGeometricalElement>(feature)->GetBodyResult();
    const int kernel = body ? body->kernel_body() : 0;
    delete body;
    return kernel;
  };
  auto faces = [](int body) {
    int list = 0, count = -1, ifail = -1;
    const int face_class = KERNEL_CLASS_FACE;
    IDCOEN(&body, &face_class, &list, &count, &ifail);
    int drop = 0;
    if (ifail == 0) DELENT(&list, &drop);
    return ifail == 0 ? count : -1;
  };
  Temp_folder folder("caa_load_receipts");
  const std::string file = folder.path("kept.CATPart");
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(file)), S_OK);
  m_.document->Release();
  m_.document = nullptr;
  caa_reset();
  const std::string older = std::string(GCV_SOURCE_DIR) + "/tests/data/caa/older/cube.CATPart";
  struct Case {
    std::string file;
    std::vector<int> faces;  // of each solid, in the part's order
    bool kept;
  };
  for (const Case& c : {Case{file, {6, 3}, true}, Case{older, {6}, false}}) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(Create_Session("Kept", session_), S_OK);
    const long long before = kernel_session().store.next_tag;
    CATDocument* document = nullptr;
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(c.file), document), S_OK);
    const long long opened = kernel_session().store.next_tag;
    std::vector<int> bodies;
    for (const CATISpecObject_var& f : solids_of(document)) bodies.push_back(held(f));
    ASSERT_EQ(bodies.size(), c.faces.size());
    if (c.kept) {
      EXPECT_EQ(kernel_session().store.next_tag, opened);
    }
    for (std::size_t k = 0; k < bodies.size(); ++k) {
      EXPECT_EQ(faces(bodies[k]), c.faces[k]) << k;
      // Received by the load's check, or afterwards.
      EXPECT_EQ(bodies[k] > before && bodies[k] < opened, c.kept) << k;
    }
    document->Release();
    ASSERT_EQ(Delete_Session("Kept"), S_OK);
  }
}

TEST_F(CaaBodies, CellCountsAndTagsOfTheCubeAndTheCylinder) {
  struct Row {
    CATISpecObject_var Caa_spec_part::*feature;
    std::size_t faces, edges, vertices;
  };
  const Row rows[] = {{&Caa_spec_part::solid, 6, 12, 8}, {&Caa_spec_part::solid2, 3, 2, 2}};
  std::set<unsigned> all;
  for (const Row& r : rows) {
    const CATISpecObject_var& f = m_.*(r.feature);
    CATBody* body = CATVar<CATIGeometricalElement>(f)->GetBodyResult();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetNbDomains(), 1);
    EXPECT_EQ(body->GetDomainDimension(1), 3);
    EXPECT_EQ(body->GetDomainDimension(2), -1);
    delete body;
    EXPECT_EQ(tags(f, 2).size(), r.faces);
    EXPECT_EQ(tags(f, 1).size(), r.edges);
    EXPECT_EQ(tags(f, 0).size(), r.vertices);
    for (unsigned t : tags(f)) {
      EXPECT_GE(t, 1001u);
      EXPECT_TRUE(all.insert(t).second) << "tag " << t << " twice";
    }
  }
  // The first body's tags count from 1001: the body's own, then its cells'.
  CATBody* first = CATVar<CATIGeometricalElement>(m_.solid)->GetBodyResult();
  EXPECT_EQ(first->GetPersistentTag(), 1001u);
  delete first;
  EXPECT_EQ(tags(m_.solid).front(), 1002u);
  // A feature without a result has no body.
  EXPECT_EQ(CATVar<CATIGeometricalElement>(m_.point)->GetBodyResult(), nullptr);
  EXPECT_FALSE(CATVar<CATIGeometricalElement>(m_.body));  // a body feature is not geometry
  EXPECT_EQ(CATVar<CATIGeometricalElement>(m_.point)->SetResultFromKernel(0), E_INVALIDARG);
}

// A result taken from a kernel body without a copy read back from its text
// is the one SetResultFromKernel keeps: the same text, the same counts of
// faces, edges, vertices and domains (new tags).  No kernel body is held
// for it (the next one is received from the text) and the caller's body
// stays the caller's.
TEST_F(CaaBodies, AResultTakenWithoutACopyIsTheResultACopyGives) {
  auto alive = [](int tag) {
    int type = 0, ifail = -1;
    ENBYTY(&tag, &type, &ifail);
    return ifail == 0 && type != 0;
  };
  auto new_tag = [] {
    const double at[3] = {0, 0, 0};
    int tag = 0, ifail = -1;
    CRCAPO(at, &tag, &ifail);
    return tag;
  };
  struct Row {
    const char* what;
    int body;
    std::size_t faces;
  };
  const Row rows[] = {{"cube", cube_.body, 6}, {"cylinder", cylinder_.body, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const int kernel = caa_in_metres(r.body);
    CATVar<CATIGeometricalElement> copied(m_.point), taken(m_.plane);
    ASSERT_EQ(copied->SetResultFromKernel(kernel), S_OK);
    ASSERT_EQ(taken->set_result_text_from_kernel(kernel), S_OK);
    const int after = new_tag();
    const std::vector<std::string> want = body_values(m_.point), got = body_values(m_.plane);
    ASSERT_EQ(want.size(), 6u);
    EXPECT_EQ(std::stoul(want[2]), r.faces);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(got[0] == want[0]) << "the texts differ";
    EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()), std::vector<std::string>(want.begin() + 1, want.end()));
    EXPECT_TRUE(alive(kernel));
    CATBody* body = taken->GetBodyResult();
    ASSERT_NE(body, nullptr);
    const int received = body->kernel_body();
    EXPECT_GT(received, after);
    EXPECT_TRUE(alive(received));
    std::vector<CATCell> faces;
    ASSERT_EQ(body->GetAllCells(faces, 2), S_OK);
    EXPECT_EQ(faces.size(), r.faces);
    delete body;
  }
  EXPECT_EQ(CATVar<CATIGeometricalElement>(m_.plane)->set_result_text_from_kernel(0), E_INVALIDARG);
}

// A point of the factory keeps its text alone (its kernel body received
// when asked for), and its datum takes that text as it is: the result is
// the one the point's kernel body gives.  A body with edges never stands
// as its text.
TEST_F(CaaBodies, APointsDatumTakesTheTextThePointKeeps) {
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(m_.document)};
  CATGeoFactory_var geometry(container->GetGeometricContainer());
  std::unique_ptr<CATTopPointOperator> kept(CATCreateTopPointXYZ(geometry.get(), 7, 8, 9));
  std::unique_ptr<CATTopPointOperator> received(CATCreateTopPointXYZ(geometry.get(), 7, 8, 9));
  ASSERT_TRUE(kept && received);
  ASSERT_EQ(kept->Run(), S_OK);
  ASSERT_EQ(received->Run(), S_OK);
  EXPECT_EQ(kept->GetResult()->kept_as_text(), 1);
  EXPECT_EQ(received->GetResult()->kept_as_text(), 1);
  const int held = received->GetResult()->kernel_body();
  int type = 0, ifail = -1;
  ENBYTY(&held, &type, &ifail);
  ASSERT_EQ(ifail, 0);
  ASSERT_NE(type, 0);
  EXPECT_EQ(received->GetResult()->kept_as_text(), 0);
  CATVar<CATIDatumFactory> datums{CATBaseUnknown_var(m_.document)};
  ASSERT_TRUE(datums);
  CATISpecObject_var from_text, from_kernel;
  ASSERT_EQ(datums->InstanciateDatum(kept->GetResult(), "GSMPoint", from_text), S_OK);
  ASSERT_EQ(datums->InstanciateDatum(received->GetResult(), "GSMPoint", from_kernel), S_OK);
  const std::vector<std::string> got = body_values(from_text), want = body_values(from_kernel);
  ASSERT_EQ(want.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(want.begin() + 2, want.begin() + 5), (std::vector<std::string>{"1", "0", "1"}));
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got[0] == want[0]) << "the texts differ";
  EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()), std::vector<std::string>(want.begin() + 1, want.end()));
  std::unique_ptr<CATBody> point(CATVar<CATIGeometricalElement>(from_text)->GetBodyResult());
  ASSERT_TRUE(point);
  CATMathPoint at;
  std::vector<CATCell> vertices;
  ASSERT_EQ(point->GetAllCells(vertices, 0), S_OK);
  ASSERT_EQ(vertices.size(), 1u);
  ASSERT_EQ(vertices[0].GetPoint(at), S_OK);
  EXPECT_NEAR(at.GetZ(), 9, 1e-9);
  // The cube's result, its kernel body ended: edges.
  std::unique_ptr<CATBody> cube(CATVar<CATIGeometricalElement>(m_.solid)->GetBodyResult());
  ASSERT_TRUE(cube);
  cube->end_kernel();
  EXPECT_EQ(cube->kept_as_text(), 0);
  EXPECT_EQ(CATVar<CATIGeometricalElement>(m_.plane)->set_result_text_of(*cube), E_INVALIDARG);
}

TEST_F(CaaBodies, VertexPointsAndPlanesAreTheKernels) {
  CATBody* body = CATVar<CATIGeometricalElement>(m_.solid)->GetBodyResult();
  ASSERT_NE(body, nullptr);
  std::vector<CATCell> vertices, faces;
  ASSERT_EQ(body->GetAllCells(vertices, 0), S_OK);
  std::set<std::vector<double>> corners;
  for (const CATCell& v : vertices) {
    CATMathPoint p;
    ASSERT_EQ(v.GetPoint(p), S_OK);
    corners.insert({p.GetX(), p.GetY(), p.GetZ()});
  }
  EXPECT_EQ(corners.size(), 8u);
  EXPECT_TRUE(corners.count({10, 10, 10}));
  ASSERT_EQ(body->GetAllCells(faces, 2), S_OK);
  for (const CATCell& f : faces) {
    CATMathPlane plane;
    ASSERT_EQ(f.GetPlane(plane), S_OK);
    int face = f.kernel_entity(), surface = 0, sense = 0, ifail = 0, kind = 0, n = 0;
    IDSOFF(&face, &surface, &sense, &ifail);
    double d[11];
    OUTSUR(&surface, &kind, &n, d, &ifail);
    ASSERT_EQ(kind, KERNEL_SURFACE_PLANE);
    const CATMathVector normal = plane.GetNormal();
    const CATMathPoint origin = plane.GetOrigin();
    // The kernel's plane, its metres the layer's millimetres.
    EXPECT_NEAR(origin.GetX(), 1000 * d[0], 1e-12);
    EXPECT_NEAR(origin.GetY(), 1000 * d[1], 1e-12);
    EXPECT_NEAR(origin.GetZ(), 1000 * d[2], 1e-12);
    EXPECT_NEAR(normal.GetX(), d[3], 1e-12);
    EXPECT_NEAR(normal.GetY(), d[4], 1e-12);
    EXPECT_NEAR(normal.GetZ(), d[5], 1e-12);
    CATMathPoint not_a_vertex;
    EXPECT_EQ(f.GetPoint(not_a_vertex), E_FAIL);
  }
  double box[6];
  ASSERT_EQ(body->GetBox(box), S_OK);
  EXPECT_NEAR(box[3] - box[0], 10, 1e-6);
  delete body;
  // The cylinder's side is not a plane.
  CATBody* cylinder = CATVar<CATIGeometricalElement>(m_.solid2)->GetBodyResult();
  std::vector<CATCell> round;
  cylinder->GetAllCells(round, 2);
  int planes = 0;
  for (const CATCell& f : round) {
    CATMathPlane plane;
    if (f.GetPlane(plane) == S_OK) ++planes;
  }
  EXPECT_EQ(planes, 2);
  delete cylinder;
}

TEST_F(CaaBodies, FaceColoursAndTheirFourCodes) {
  CATBody* body = CATVar<CATIGeometricalElement>(m_.solid)->GetBodyResult();
  CATBody* other = CATVar<CATIGeometricalElement>(m_.solid2)->GetBodyResult();
  ASSERT_NE(body, nullptr);
  std::vector<CATCell> faces, vertices, round;
  body->GetAllCells(faces, 2);
  body->GetAllCells(vertices, 0);
  other->GetAllCells(round, 2);
  std::vector<int> r, g, b, o;
  EXPECT_EQ(CATMmrApplicativeAttributes::GetColorsAndOpacityOnFaces(faces, r, g, b, o), E_FAIL);  // none has one
  ASSERT_EQ(r.size(), faces.size());
  EXPECT_EQ(r[0], -1);
  ASSERT_EQ(body->SetFaceColour(faces[2], 1, 2, 3, 200), S_OK);
  EXPECT_EQ(CATMmrApplicativeAttributes::GetColorsAndOpacityOnFaces(faces, r, g, b, o), S_FALSE);
  EXPECT_EQ(r[2], 1);
  EXPECT_EQ(g[2], 2);
  EXPECT_EQ(b[2], 3);
  EXPECT_EQ(o[2], 200);
  for (const CATCell& f : faces) ASSERT_EQ(body->SetFaceColour(f, 9, 9, 9, 255), S_OK);
  EXPECT_EQ(CATMmrApplicativeAttributes::GetColorsAndOpacityOnFaces(faces, r, g, b, o), S_OK);
  EXPECT_EQ(CATMmrApplicativeAttributes::GetColorsAndOpacityOnFaces({}, r, g, b, o), E_INVALIDARG);
  EXPECT_TRUE(r.empty());
  // Cells that are not faces of this body, and values out of range.
  EXPECT_EQ(body->SetFaceColour(vertices[0], 1, 1, 1, 1), E_INVALIDARG);
  EXPECT_EQ(body->SetFaceColour(round[0], 1, 1, 1, 1), E_INVALIDARG);
  EXPECT_EQ(body->SetFaceColour(faces[0], 256, 1, 1, 1), E_INVALIDARG);
  ASSERT_EQ(body->ResetFaceColour(faces[0]), S_OK);
  EXPECT_EQ(CATMmrApplicativeAttributes::GetColorsAndOpacityOnFaces(faces, r, g, b, o), S_FALSE);
  delete body;
  delete other;
}

TEST_F(CaaBodies, TagsAreKeptAcrossSaveAndOpenInAFreshKernel) {
  Temp_folder folder("caa_bodies");
  const std::string file = folder.path("bodies.CATPart");
  const std::vector<unsigned> cube_tags = tags(m_.solid), cylinder_tags = tags(m_.solid2);
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(file)), S_OK);
  m_.document->Release();
  m_ = Caa_spec_part();
  ASSERT_EQ(Delete_Session("TestSession"), S_OK);
  kernel_session_start(0);  // nothing of the bodies is left in the kernel
  ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), m_.document), S_OK);
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(m_.document)};
  CATVar<CATIDescendants> part(container->GetPart());
  CATListValCATBaseUnknown_var solids;
  part->GetAllChildren("Solid", solids);
  ASSERT_EQ(solids.Size(), 2);
  EXPECT_EQ(tags(CATISpecObject_var(solids[1])), cube_tags);
  EXPECT_EQ(tags(CATISpecObject_var(solids[2])), cylinder_tags);
  // Saved again: the same text.
  ASSERT_EQ(CATDocumentServices::SaveAs(*m_.document, CATUnicodeString::from_utf8(folder.path("again.CATPart"))), S_OK);
  EXPECT_EQ(read_whole_file(folder.path("again.CATPart")), read_whole_file(file));
  // A new result takes tags above every tag held.
  kernel_bodies::Made other = kernel_bodies::cube(2);
  ASSERT_TRUE(other.ok());
  ASSERT_EQ(CATVar<CATIGeometricalElement>(CATISpecObject_var(solids[1]))->SetResultFromKernel(caa_in_metres(other.body)), S_OK);
  const std::vector<unsigned> renewed = tags(CATISpecObject_var(solids[1]));
  EXPECT_GT(renewed.front(), cylinder_tags.back());
}

TEST_F(CaaBodies, ABodyWhoseTextDoesNotLoadFailsTheOpen) {
  Temp_folder folder("caa_bodies_bad");
  std::string text;
  ASSERT_EQ(caa_document_text(*m_.document, text), S_OK);
  struct Case {
    const char* what;
    std::string from, to;
  };
  const std::size_t body_at = text.find(" body l1 ");
  ASSERT_NE(body_at, std::string::npos);
  const std::size_t text_at = text.find(" t", body_at + 9);
  const std::size_t tags_at = text.find(" i39 6 12 8 1001", body_at);
  ASSERT_NE(tags_at, std::string::npos) << text.substr(body_at, 200);
  std::string broken_body = text, wrong_count = text, low_tag = text, twice = text;
  // Garbage inside the transmit text, of the same length (so the line
  // itself reads): digits after escaped blanks turned into letters.
  std::size_t at = text.find(':', text_at) + 400;
  for (int changed = 0; changed < 10 && at < tags_at; ++at)
    if (text.compare(at, 3, "%20") == 0 && std::isdigit(static_cast<unsigned char>(text[at + 3]))) {
      broken_body[at + 3] = 'x';
      ++changed;
    }
  wrong_count.replace(tags_at, 16, " i39 6 12 9 1001");
  low_tag.replace(tags_at, 16, " i39 6 12 8 1000");
  // The body's tag again as its first face's.
  ASSERT_EQ(text.compare(tags_at, 21, " i39 6 12 8 1001 1002"), 0) << text.substr(tags_at, 40);
  twice.replace(tags_at, 21, " i39 6 12 8 1001 1001");
  for (const auto& [what, bad] : {std::pair<const char*, std::string>{"a text the kernel does not take", broken_body},
                                  {"counts that do not fit", wrong_count},
                                  {"a tag below 1001", low_tag},
                                  {"a tag twice", twice}}) {
    const std::string file = folder.path("bad.CATPart");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;
    CATDocument* document = nullptr;
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), document), CAA_E_BAD_FILE) << what;
    EXPECT_EQ(document, nullptr);
    CATError* e = CATError::CATGetLastError(CAA_E_BAD_FILE);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->GetNLSMessage().utf8().find("line"), std::string::npos) << e->GetNLSMessage().utf8();
    e->Release();
  }
}

}  // namespace

namespace {

std::string kept_cube() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/cube.CATPart"; }

// The parts a load keeps go to the document by body object tag, in any
// order they came: a second part for the same object takes the first one's
// place (the first deleted), and those the document held under other
// objects stay.
TEST(CaaLoadReceipts, PartsKeptOutOfOrderAndTwiceGoToTheDocumentByTag) {
  kernel_session_start(0);
  auto minimum_body = [](double x) {
    const double at[3] = {x, 0, 0};
    int point = 0, body = 0;
    EXPECT_EQ(PK_POINT_create(at, &point), 0);
    EXPECT_EQ(PK_POINT_make_minimum_body(point, &body), 0);
    return body;
  };
  auto alive = [](int tag) {
    int type = 0, ifail = -1;
    ENBYTY(&tag, &type, &ifail);
    return ifail == 0 && type != 0;
  };
  Caa_doc doc;
  std::map<int, int>& held = caa_kernel_bodies(doc);
  const int kept_before = minimum_body(0);
  held[2] = kept_before;
  const int b7 = minimum_body(1), b3 = minimum_body(2), b9 = minimum_body(3), b3_again = minimum_body(4),
            b1 = minimum_body(5);
  {
    Caa_load_receipts receipts;
    for (const auto& [tag, part] : {std::pair{7, b7}, {3, b3}, {9, b9}, {3, b3_again}, {1, b1}})
      receipts.keep(tag, part);
    EXPECT_FALSE(alive(b3));
    receipts.give_to(doc);
  }
  EXPECT_EQ(caa_kernel_bodies(doc), (std::map<int, int>{{1, b1}, {2, kept_before}, {3, b3_again}, {7, b7}, {9, b9}}));
  for (int body : {b1, kept_before, b3_again, b7, b9}) EXPECT_TRUE(alive(body)) << body;
  // Those not given go when the receipts end.
  const int dropped = minimum_body(6);
  {
    Caa_load_receipts receipts;
    receipts.keep(4, dropped);
  }
  EXPECT_FALSE(alive(dropped));
  caa_release_kernel_bodies(doc);
  for (int body : {b1, kept_before, b3_again, b7, b9}) EXPECT_FALSE(alive(body)) << body;
}

TEST(CaaCubePart, TheBuilderMakesTheFileKept) {
  caa_reset();
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("Cube", session), S_OK);
  Temp_folder folder("caa_cube");
  ASSERT_EQ(caa_build_cube_part(folder.path("cube.CATPart")), S_OK);
  if (std::getenv("GCV_WRITE_SAMPLES"))
    std::filesystem::copy_file(folder.path("cube.CATPart"), kept_cube(), std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(folder.path("cube.CATPart")), read_whole_file(kept_cube()));
  caa_reset();
}

TEST(CaaCubePart, TheKeptFileReportsInAFreshSessionAndSavesTheSameText) {
  Temp_folder folder("caa_cube_report");
  std::filesystem::copy_file(kept_cube(), folder.path("cube.CATPart"));
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "cube.CATPart", "save", "copy.CATPart"},
                                      Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("object Solid Solid.1 alias Solid.1 colour 255 255 255 show 1 father PartBody\n"
                         "body 1001 domains 1 faces 6 edges 12 vertices 8\n"
                         "face 1002 colour 0 0 255 opacity 255\n"
                         "face 1003 colour 255 255 0 opacity 128\n"
                         "rep Solid.1 faces 6 triangles 12 area 600\n"
                         "volume 1028 shells 1\n"
                         "shell 1029 location outer closed 1 faces 6\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("object GSMPlane Plane.1 alias Plane.1 colour 255 255 255 show 0 father Geometrical Set.1\n"), std::string::npos);
  EXPECT_NE(run.out.find("parameter Length.1 25 mm\n"), std::string::npos);
  EXPECT_NE(run.out.find("object MechanicalTool PartBody alias PartBody colour 255 255 255 show 1 father Part1\n"
                         "solid PartBody volume 1000 area 600 centre 5 5 5\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(read_whole_file(folder.path("copy.CATPart")), read_whole_file(folder.path("cube.CATPart")));
}

}  // namespace

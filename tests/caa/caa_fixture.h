#pragma once
// The fixture of the CATIA V5 layer's tests: a fresh layer and an open
// session for each test, everything ended afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/caa/documents/caa_document.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/os/os_faults.h"
#include "platform/parasolid/core/kernel_session.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/platform/test_files.h"

class CaaSession : public ::testing::Test {
 protected:
  void SetUp() override {
    caa_reset();
    ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
  }
  void TearDown() override {
    os_faults_off();
    caa_reset();
  }

  // The first root of a document, as a product.
  static CATIProduct_var root_of(CATDocument* document) {
    CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
    if (!roots) return CATIProduct_var();
    CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
    CATIProduct_var root = list && list->Size() > 0 ? CATIProduct_var((*list)[1]) : CATIProduct_var();
    delete list;
    return root;
  }

  CATSession* session_ = nullptr;
};

// The same with a new part document in a fresh kernel session, released
// afterwards.
class CaaPartSession : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    kernel_session_start(0);
    ASSERT_EQ(CATDocumentServices::New("Part", part_), S_OK);
  }
  void TearDown() override {
    if (part_) part_->Release();
    CaaSession::TearDown();
  }

  CATDocument* part_ = nullptr;
};

// A session holding the spec part of caa_spec_fixture.h, with its
// geometric container's factory.
class CaaSpecPartFactory : public CaaSession {
 protected:
  void SetUp() override {
    CaaSession::SetUp();
    kernel_session_start(0);
    ASSERT_EQ(caa_build_spec_part(m_), S_OK);
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(m_.document)};
    factory_ = CATGeoFactory_var(container->GetGeometricContainer());
    ASSERT_TRUE(factory_);
  }
  void TearDown() override {
    factory_ = CATGeoFactory_var();
    if (m_.document) m_.document->Release();
    m_ = Caa_spec_part();
    CaaSession::TearDown();
  }
  CATGeoFactory& f() { return *factory_.get(); }

  Caa_spec_part m_;
  CATGeoFactory_var factory_;
};

// The kinds of the surfaces of a body's faces: "planes p, cylinders c,
// others o" (a face's surface of any other type, or none).
inline std::string caa_face_surface_kinds(CATBody* body) {
  int planes = 0, cylinders = 0, others = 0;
  std::vector<CATCell> faces;
  if (body) body->GetAllCells(faces, 2);
  for (const CATCell& cell : faces) {
    CATFace face(cell);  // holds the surface it gives
    CATSurface* surface = face.GetSurface();
    if (surface && surface->IsATypeOf(CATPlaneType)) ++planes;
    else if (surface && surface->IsATypeOf(CATCylinderType)) ++cylinders;
    else ++others;
  }
  return "planes " + std::to_string(planes) + ", cylinders " + std::to_string(cylinders) + ", others " +
         std::to_string(others);
}

// The message of the last error recorded with the code ("" for none).
inline std::string caa_error_text(HRESULT code) {
  CATError* e = CATError::CATGetLastError(code);
  if (!e) return "";
  const std::string text = e->GetNLSMessage().utf8();
  e->Release();
  return text;
}

// A document text edited by each case (its first `from` replaced by `to`;
// an empty `from` leaves it as written), saved and opened: it opens
// exactly when left as written.
struct Caa_text_case {
  const char* what;
  const char* from;
  const char* to;
};
inline void expect_opens_only_as_written(const std::string& text, const std::vector<Caa_text_case>& cases) {
  Temp_folder folder("gcv_caa_rows");
  for (const Caa_text_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string t = text;
    if (*c.from) {
      const std::size_t at = t.find(c.from);
      ASSERT_NE(at, std::string::npos);
      t.replace(at, std::string(c.from).size(), c.to);
    }
    const std::string file = folder.path("rows.CATPart");
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << t;
    }
    CATDocument* opened = nullptr;
    const HRESULT rc = CATDocumentServices::Open(CATUnicodeString::from_utf8(file), opened);
    EXPECT_EQ(SUCCEEDED(rc), !*c.from);
    if (opened) {
      CATDocumentServices::Remove(*opened);
      opened->Release();
    }
  }
}

// Objects, the mathematics types, system services, errors, sessions and
// settings of the CATIA V5 layer.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define GCV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GCV_TEST_ASAN 1
#endif
#endif
#ifndef GCV_TEST_ASAN
#define GCV_TEST_ASAN 0
#endif
#if GCV_TEST_ASAN
// The address sanitizer's count of the bytes allocated and not freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/caa/core/caa_math.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/core/caa_state.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

using CaaObjects = CaaSession;

// The bytes the heap has handed out and not had back: the address
// sanitizer's count in a build with it, else the C library's.
std::size_t heap_bytes_in_use() {
#if GCV_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

TEST(CaaIid, IdentifiersCompareFieldByField) {
  IID a = IID_CATIProduct;
  EXPECT_TRUE(a == IID_CATIProduct);
  const auto differs = [&](auto change) {
    IID b = a;
    change(b);
    return b != a;
  };
  EXPECT_TRUE(differs([](IID& b) { b.Data1 ^= 1; }));
  EXPECT_TRUE(differs([](IID& b) { b.Data2 ^= 1; }));
  EXPECT_TRUE(differs([](IID& b) { b.Data3 ^= 1; }));
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(differs([i](IID& b) { b.Data4[i] ^= 0x40; })) << i;
  EXPECT_STREQ(caa_interface_name(IID_CATIMovable), "CATIMovable");
  EXPECT_EQ(caa_interface_iid("CATIPrdProperties"), &IID_CATIPrdProperties);
  EXPECT_EQ(caa_interface_iid("CATINoSuch"), nullptr);
}

TEST_F(CaaObjects, QueryInterfaceByIdentifierAndByName) {
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", document), S_OK);
  void* out = nullptr;
  ASSERT_EQ(document->QueryInterface(IID_CATIDocRoots, &out), S_OK);
  auto* roots = static_cast<CATIDocRoots*>(out);
  EXPECT_STREQ(roots->InterfaceName(), "CATIDocRoots");
  EXPECT_EQ(document->QueryInterface(IID_CATIProduct, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  IID unknown = IID_CATIProduct;
  unknown.Data4[7] = 0xEE;
  EXPECT_EQ(document->QueryInterface(unknown, &out), E_NOINTERFACE);
  EXPECT_EQ(document->QueryInterface("CATIMovable", &out), E_NOINTERFACE);
  EXPECT_EQ(document->QueryInterface("CATIDocId", nullptr), E_INVALIDARG);
  EXPECT_TRUE(document->IsAKindOf("CATDocument"));
  EXPECT_TRUE(document->IsAKindOf("CATBaseUnknown"));
  EXPECT_TRUE(document->IsAKindOf("CATInit"));
  EXPECT_FALSE(document->IsAKindOf("CATIProduct"));
  CATIProduct_var root = root_of(document);
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->IsAKindOf("CATIPrdProperties"));
  // A reference has no block position; an instance has.
  EXPECT_FALSE(root->IsAKindOf("CATIBlockMovable"));
  CATIProduct_var child = root->AddNewProduct("piece");
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->IsAKindOf("CATIBlockMovable"));
  EXPECT_EQ(roots->Release(), 0u);
  document->Release();
}

TEST_F(CaaObjects, CountsAndASecondReleaseChangeNothing) {
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", document), S_OK);
  CATIDocId* id = nullptr;
  ASSERT_EQ(document->GetDocId(&id), S_OK);
  EXPECT_EQ(id->AddRef(), 2u);
  EXPECT_EQ(id->Release(), 1u);
  EXPECT_EQ(id->Release(), 0u);
  const long long errors = caa_error_count();
  EXPECT_EQ(id->Release(), 0xFFFFFFFFu);
  EXPECT_EQ(id->AddRef(), 0xFFFFFFFFu);
  EXPECT_GT(caa_error_count(), errors);
  CATError* e = CATError::CATGetLastError(CAA_E_RELEASED);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetSourceName(), "CATBaseUnknown::AddRef");
  e->Release();
  CATUnicodeString type;
  EXPECT_EQ(id->GetType(type), CAA_E_RELEASED);
  void* out = nullptr;
  EXPECT_EQ(id->QueryInterface("CATBaseUnknown", &out), CAA_E_RELEASED);
  // The document itself is untouched.
  EXPECT_EQ(document->GetDocId(&id), S_OK);
  EXPECT_EQ(id->GetType(type), S_OK);
  EXPECT_EQ(type.utf8(), "CATPart");
  id->Release();
  document->Release();
}

// Interface names are kept once per text: a name asked from a buffer that
// holds another text by the next call is that other name.
TEST_F(CaaObjects, InterfaceNamesAreTakenByTheirTextNotTheirAddress) {
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", document), S_OK);
  char asked[32];
  struct Row {
    const char* name;
    HRESULT rc;
  };
  const Row rows[] = {{"CATIDocId", S_OK},      {"CATInit", S_OK},          {"CATIDocId", S_OK},
                      {"CATINoSuchThing", E_NOINTERFACE}, {"CATIPrtContainer", S_OK},
                      {"CATINoSuchThing", E_NOINTERFACE}, {"CATIDocRoots", S_OK}};
  for (const Row& row : rows) {
    std::snprintf(asked, sizeof asked, "%s", row.name);
    void* out = nullptr;
    EXPECT_EQ(document->QueryInterface(asked, &out), row.rc) << row.name;
    if (out) {
      auto* made = static_cast<CATBaseUnknown*>(out);
      EXPECT_STREQ(made->InterfaceName(), row.name);
      EXPECT_EQ(made->IsAKindOf(row.name), 1) << row.name;
      made->Release();
    }
    const std::string copy = row.name;
    EXPECT_EQ(&caa_interface_name_of(asked), &caa_interface_name_of(copy.c_str())) << row.name;
    EXPECT_EQ(caa_interface_name_of(asked).text, row.name);
  }
  EXPECT_EQ(caa_interface_name_of(nullptr).text, "");
  document->Release();
}

// A released handle stands for nothing: a call that would find its thing
// through its reference before asking whether it may be used (a
// parameter's name) is refused like every other use.
TEST_F(CaaObjects, AReleasedHandleStandsForNothingAndEveryUseIsRefused) {
  CATDocument* part = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", part), S_OK);
  CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(part)};
  ASSERT_TRUE(parameters);
  CATICkeParm_var length = parameters->CreateLength("x", 4);
  ASSERT_TRUE(length);
  void* out = nullptr;
  ASSERT_EQ(length->QueryInterface("CATISpecObject", &out), S_OK);
  auto* spec = static_cast<CATISpecObject*>(out);
  EXPECT_EQ(spec->GetName().utf8(), "x");
  EXPECT_EQ(spec->ref().kind, caa_kind_knowledge);
  EXPECT_FALSE(spec->retired());
  EXPECT_EQ(spec->Release(), 0u);
  EXPECT_TRUE(spec->retired());
  EXPECT_EQ(spec->ref().kind, caa_kind_none);
  EXPECT_EQ(spec->ref().tag, 0);
  EXPECT_STREQ(spec->InterfaceName(), "CATISpecObject");
  const long long errors = caa_error_count();
  EXPECT_TRUE(spec->GetName().IsNull());
  EXPECT_EQ(caa_error_count(), errors + 1);
  CATError* e = CATError::CATGetLastError(CAA_E_RELEASED);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetSourceName(), "CATISpecObject::GetName");
  e->Release();
  EXPECT_EQ(spec->check(), CAA_E_RELEASED);
  EXPECT_EQ(spec->IsAKindOf("CATISpecObject"), 0);
  EXPECT_EQ(spec->QueryInterface("CATICkeParm", &out), CAA_E_RELEASED);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(spec->AddRef(), 0xFFFFFFFFu);
  EXPECT_EQ(spec->Release(), 0xFFFFFFFFu);
  // The parameter and its other handles are untouched.
  CATISpecObject_var again(length);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetName().utf8(), "x");
  part->Release();
}

// What a handle stood for goes at its last Release; the handle stays as a
// record of two words until the layer is reset.
TEST_F(CaaObjects, AReleasedHandleKeepsASmallRecordOnly) {
  CATDocument* part = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", part), S_OK);
  constexpr int count = 20000;
  std::vector<CATBaseUnknown*> handles;
  handles.reserve(count);
  // One round first, so that the retired list and the pools have grown.
  for (int round = 0; round < 2; ++round) {
    handles.clear();
    const std::size_t before = heap_bytes_in_use();
    for (int i = 0; i < count; ++i) {
      void* out = nullptr;
      ASSERT_EQ(part->QueryInterface("CATIDocId", &out), S_OK);
      handles.push_back(static_cast<CATBaseUnknown*>(out));
    }
    for (CATBaseUnknown* h : handles) ASSERT_EQ(h->Release(), 0u);
    const std::size_t after = heap_bytes_in_use();
    // Each handle's reference with its name and count (over 70 bytes) is
    // given back; the retired record (two words, and its place in the list
    // of retired handles) stays.
    const double per_handle = (static_cast<double>(after) - static_cast<double>(before)) / count;
    if (round == 1) {
      EXPECT_LT(per_handle, 40.0) << "bytes kept per released handle";
    }
  }
  for (CATBaseUnknown* h : handles) EXPECT_EQ(h->check(), CAA_E_RELEASED);
  part->Release();
}

TEST_F(CaaObjects, DeadAndForeignObjectsAnswerACode) {
  CATDocument* part = nullptr;
  CATDocument* product = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", part), S_OK);
  ASSERT_EQ(CATDocumentServices::New("Product", product), S_OK);
  CATIProduct_var part_root = root_of(part);
  CATIProduct_var top = root_of(product);
  // The root of a document never saved cannot be named from another.
  EXPECT_FALSE(top->AddProduct(part_root));
  EXPECT_EQ(top->GetChildrenCount(), 0);
  // An instance is not a reference.
  CATIProduct_var inner = top->AddNewProduct("inner");
  ASSERT_TRUE(inner);
  EXPECT_FALSE(top->AddProduct(inner));
  CATError* foreign = CATError::CATGetLastError(CAA_E_FOREIGN);
  ASSERT_NE(foreign, nullptr);
  EXPECT_STREQ(foreign->GetSourceName(), "CATIProduct::AddProduct");
  foreign->Release();
  // A product cannot hold itself.
  EXPECT_FALSE(inner->AddProduct(inner->GetReferenceProduct()));
  EXPECT_EQ(top->GetChildrenCount(), 1);
  EXPECT_EQ(CATDocumentServices::Remove(*part), S_OK);
  EXPECT_TRUE(part_root->GetPartNumber().IsNull());
  EXPECT_EQ(part_root->SetPartNumber("x"), CAA_E_DEAD);
  EXPECT_EQ(CATDocumentServices::Remove(*part), CAA_E_DEAD);
  EXPECT_FALSE(top->AddProduct(part_root));
  EXPECT_EQ(top->GetChildrenCount(), 1);
  // A session deleted: every handle of it is dead, and stays so in the next.
  ASSERT_EQ(Delete_Session("TestSession"), S_OK);
  ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
  EXPECT_EQ(top->GetChildrenCount(), 0);
  EXPECT_EQ(top->SetPartNumber("y"), CAA_E_DEAD);
  CATDocument* other = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", other), S_OK);
  EXPECT_FALSE(root_of(other)->AddProduct(top));
  EXPECT_EQ(root_of(other)->GetChildrenCount(), 0);
  part->Release();
  product->Release();
  other->Release();
}

TEST_F(CaaObjects, ARefusedInterfaceIsRefusedOnThatObjectOnly) {
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", document), S_OK);
  CATIProduct_var root = root_of(document);
  CATIProduct_var a = root->AddNewProduct("a");
  CATIProduct_var b = root->AddNewProduct("b");
  caa_fault_refuse_interface(a.get(), "CATIMovable");
  void* out = nullptr;
  EXPECT_EQ(a->QueryInterface(IID_CATIMovable, &out), E_NOINTERFACE);
  CATVar<CATIMovable> other(b);
  EXPECT_TRUE(other);
  // Another handle of the same object is refused too.
  CATListValCATBaseUnknown_var* children = root->GetChildren("CATIMovable");
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(children->Size(), 1);
  delete children;
  caa_faults_off();
  EXPECT_EQ(a->QueryInterface(IID_CATIMovable, &out), S_OK);
  static_cast<CATBaseUnknown*>(out)->Release();
  caa_fault_set("QueryInterface", 2, E_FAIL);
  EXPECT_EQ(a->QueryInterface("CATIPrdProperties", &out), S_OK);
  static_cast<CATBaseUnknown*>(out)->Release();
  EXPECT_EQ(a->QueryInterface("CATIPrdProperties", &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  document->Release();
}

TEST(CaaMath, PointsPlanesAndTransformations) {
  EXPECT_DOUBLE_EQ(CATMathPoint(1, 2, 3).DistanceTo(CATMathPoint(4, 6, 3)), 5.0);
  const CATMathPlane plane(CATMathPoint(0, 0, 1), CATMathVector(2, 0, 0), CATMathVector(0, 3, 0));
  double n[3];
  plane.GetNormal().GetCoord(n);
  EXPECT_EQ(n[0], 0);
  EXPECT_EQ(n[1], 0);
  EXPECT_EQ(n[2], 1);
  double o[3];
  plane.GetOrigin().GetCoord(o);
  EXPECT_EQ(o[2], 1);
  CATMathVector u, v;
  plane.GetDirections(u, v);
  EXPECT_EQ(u.GetX(), 2);
  EXPECT_EQ(v.GetY(), 3);
  plane.GetFirstDirection().GetCoord(n);
  EXPECT_EQ(n[0], 2);
  plane.GetSecondDirection(u);
  EXPECT_EQ(u.GetY(), 3);
  EXPECT_EQ(u.GetX(), 0);
  // The matrix row by row, then the translation: a quarter turn about Z.
  const double turn[12] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 10, 20, 30};
  CATMathTransformation t;
  ASSERT_TRUE(t.SetCoef(turn));
  double x[3];
  (t * CATMathPoint(1, 0, 0)).GetCoord(x);
  EXPECT_EQ(x[0], 10);
  EXPECT_EQ(x[1], 21);
  EXPECT_EQ(x[2], 30);
  double back[12];
  t.GetCoef(back);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(back[i], turn[i]) << i;
  const double bad[12] = {1, 0, 0, 0, 1, 0, 0, 0, NAN, 0, 0, 0};
  EXPECT_FALSE(t.SetCoef(bad));
  t.GetCoef(back);
  EXPECT_EQ(back[8], 1);
  // Composition: the turn after itself is a half turn.
  (t * t * CATMathPoint(1, 0, 0)).GetCoord(x);
  EXPECT_EQ(x[0], -1 - 20 + 10);
  EXPECT_EQ(x[1], 10 + 20);
}

TEST(CaaSystem, OperatingSystemLevelsAndInfo) {
  caa_reset();
  int code = 0;
  EXPECT_EQ(CATGetOperatingSystem(&code), 0);
  EXPECT_EQ(code, 7);
  caa_test_answer_windows(true);
  EXPECT_EQ(CATGetOperatingSystem(&code), 1);
  EXPECT_EQ(code, 4);
  caa_test_answer_windows(false);
  EXPECT_STREQ(CATGetGALevel(), "B20");
  EXPECT_EQ(CATGetSPKLevel(), 0);
  EXPECT_EQ(CATGetHFXLevel(), 0);
  CATSystemInfo info{};
  ASSERT_EQ(CATGetSystemInfo(&info), 0);
  EXPECT_STREQ(info.OSName, "Linux");
  EXPECT_EQ(info.OSType, 7);
  EXPECT_EQ(CATGetSystemInfo(nullptr), -1);
  caa_fault_set("CATGetGALevel", 1, E_FAIL);
  caa_fault_set("CATGetSPKLevel", 1, E_FAIL);
  caa_fault_set("CATGetSystemInfo", 1, E_FAIL);
  EXPECT_EQ(CATGetGALevel(), nullptr);
  EXPECT_EQ(CATGetSPKLevel(), -1);
  EXPECT_EQ(CATGetSystemInfo(&info), -1);
  EXPECT_STREQ(CATGetGALevel(), "B20");
  EXPECT_NE(CATGetTempDirectory(), nullptr);
  EXPECT_EQ(CATGetEnv("GCV_CAA_SURELY_UNSET_VARIABLE"), nullptr);
  caa_reset();
}

TEST(CaaSystem, DirectoryListingInNameOrder) {
  caa_reset();
  Temp_folder folder("caa_dir");
  for (const char* name : {"b.prc", "a.txt", "c"}) std::ofstream(folder.path(name)) << "x";
  CATDirectory dir;
  ASSERT_EQ(CATOpenDirectory(folder.path().c_str(), &dir), 0);
  CATDirectoryEntry entry;
  std::vector<std::string> names;
  int rc;
  while ((rc = CATReadDirectory(&dir, &entry)) == 0) names.emplace_back(entry.name);
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.prc", "c"}));
  EXPECT_EQ(CATCloseDirectory(&dir), 0);
  EXPECT_EQ(CATCloseDirectory(&dir), -1);
  EXPECT_EQ(CATReadDirectory(&dir, &entry), -1);
  EXPECT_EQ(CATOpenDirectory(folder.path("none").c_str(), &dir), -1);
  caa_reset();
}

TEST(CaaErrors, EachFailedCallRecordsOneAndFramesRaiseIt) {
  caa_reset();
  EXPECT_EQ(CATError::CATGetLastError(CAA_E_NO_SESSION), nullptr);
  CATDocument* document = nullptr;
  EXPECT_EQ(CATDocumentServices::New("Part", document), CAA_E_NO_SESSION);
  CATError* e = CATError::CATGetLastError(CAA_E_NO_SESSION);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetCode(), CAA_E_NO_SESSION);
  EXPECT_STREQ(e->GetMsgCatalog(), "CAALayer");
  EXPECT_STREQ(e->GetMsgId(), "NoSession");
  EXPECT_GT(e->GetId(), 0);
  EXPECT_EQ(e->GetType(), 1);
  EXPECT_STREQ(e->GetSourceName(), "CATDocumentServices::New");
  EXPECT_EQ(e->GetNLSMessage().utf8(), "no session is open");
  EXPECT_EQ(e->GetNLSRequest().utf8(), "CATDocumentServices::New failed");
  EXPECT_FALSE(e->GetNLSDiagnostic().IsNull());
  EXPECT_FALSE(e->GetNLSAdvice().IsNull());
  e->Release();
  // Outside a frame a raised error is recorded only; inside, it is thrown.
  caa_raise(E_FAIL, "test", "outside");
  bool caught = false;
  try {
    CATXHContext frame;
    caa_raise(E_FAIL, "test", "inside");
  } catch (CATError* raised) {
    caught = true;
    EXPECT_EQ(raised->GetNLSMessage().utf8(), "inside");
    raised->Release();
  }
  EXPECT_TRUE(caught);
  EXPECT_FALSE(caa_in_frame());
  // A later failure of the same code replaces the whole record, shorter
  // texts and an absent source included.
  struct Case {
    const char* source;
    const char* message;
    const char* expected_source;
    const char* expected_request;
  } cases[] = {{"a much longer source name", "a long message of the failure", "a much longer source name",
                "a much longer source name failed"},
               {"t", "", "t", "t failed"},
               {nullptr, "m", "", " failed"}};
  int id = 0;
  for (const Case& c : cases) {
    caa_fail(E_FAIL, c.source, c.message, 7);
    CATError* last = CATError::CATGetLastError(E_FAIL);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->GetSourceName(), c.expected_source);
    EXPECT_EQ(last->GetNLSMessage().utf8(), c.message);
    EXPECT_EQ(last->GetNLSRequest().utf8(), c.expected_request);
    EXPECT_EQ(last->GetLine(), 7);
    EXPECT_STREQ(last->GetMsgId(), "GeneralFailure");
    EXPECT_GT(last->GetId(), id);
    id = last->GetId();
    last->Release();
  }
  caa_reset();
}

TEST_F(CaaObjects, SessionsOneAtATime) {
  CATSession* second = session_;  // cleared by the refusal
  EXPECT_EQ(Create_Session("Other", second), S_FALSE);
  EXPECT_EQ(second, nullptr);
  // The open session stays, under its own name.
  EXPECT_EQ(caa_current_session(), session_);
  EXPECT_EQ(Delete_Session("Other"), CAA_E_NOT_FOUND);
  EXPECT_EQ(Delete_Session("TestSession", 1, 0), E_INVALIDARG);
  EXPECT_EQ(caa_current_session(), session_);
  EXPECT_EQ(Delete_Session("TestSession", 0, 0), S_OK);
  EXPECT_EQ(caa_current_session(), nullptr);
  EXPECT_EQ(Create_Session("", second), E_INVALIDARG);
  caa_fault_set("Create_Session", 1, E_FAIL);
  EXPECT_EQ(Create_Session("Again", second), E_FAIL);
  EXPECT_EQ(Create_Session("Again", second), S_OK);
}

TEST_F(CaaObjects, SettingsDefaultsWritesAndKinds) {
  CATSettingRepository* node = CATSettingRepository::GetRepository("NodeCustomize");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(CATSettingRepository::GetRepository("NoSuchRepository"), nullptr);
  CATUnicodeString format;
  ASSERT_EQ(node->ReadSetting("InstRefLoadFormat", &format), S_OK);
  EXPECT_EQ(format.utf8(), "<Instance name>");
  int display = 0;
  ASSERT_EQ(node->ReadSetting("PrdRefDisplay", &display), S_OK);
  EXPECT_EQ(display, 1);
  EXPECT_EQ(node->ReadSetting("PrdRefDisplay", &format), CAA_E_FOREIGN);
  EXPECT_EQ(format.utf8(), "<Instance name>");
  EXPECT_EQ(node->ReadSetting("NoSuchSetting", &format), CAA_E_NOT_FOUND);
  ASSERT_EQ(node->WriteSetting("InstRefLoadFormat", CATUnicodeString("<Part number>.<Instance name>")), S_OK);
  ASSERT_EQ(node->ReadSetting("InstRefLoadFormat", &format), S_OK);
  EXPECT_EQ(format.utf8(), "<Part number>.<Instance name>");
  // The listing, in name order, with numbers as decimal text.
  ASSERT_EQ(node->GetSettingCount(), 7);
  CATUnicodeString name, value;
  ASSERT_EQ(node->GetSetting(1, name, value), S_OK);
  EXPECT_EQ(name.utf8() + "=" + value.utf8(), "InstRefLoadDisplay=1");
  ASSERT_EQ(node->GetSetting(2, name, value), S_OK);
  EXPECT_EQ(name.utf8() + "=" + value.utf8(), "InstRefLoadFormat=<Part number>.<Instance name>");
  EXPECT_EQ(node->GetSetting(0, name, value), CAA_E_NOT_FOUND);
  EXPECT_EQ(node->GetSetting(8, name, value), CAA_E_NOT_FOUND);
  EXPECT_EQ(name.utf8(), "InstRefLoadFormat");
  caa_reset();
  node = CATSettingRepository::GetRepository("NodeCustomize");
  ASSERT_EQ(node->ReadSetting("InstRefLoadFormat", &format), S_OK);
  EXPECT_EQ(format.utf8(), "<Instance name>");
}

TEST_F(CaaObjects, CacheComponentThroughItsSettings) {
  void* out = nullptr;
  EXPECT_EQ(CATInstantiateComponent("NoSuchComponent", IID_CATISysCacheSettingAtt, &out), CAA_E_NOT_FOUND);
  EXPECT_EQ(CATInstantiateComponent("CATSysCacheSettingCtrl", IID_CATIProduct, &out), E_NOINTERFACE);
  ASSERT_EQ(CATInstantiateComponent("CATSysCacheSettingCtrl", IID_CATISysCacheSettingAtt, &out), S_OK);
  auto* cache = static_cast<CATISysCacheSettingAtt*>(out);
  CATBoolean on = TRUE_CAA;
  ASSERT_EQ(cache->GetActivationMode(on), S_OK);
  EXPECT_EQ(on, FALSE_CAA);
  ASSERT_EQ(cache->SetActivationMode(TRUE_CAA), S_OK);
  ASSERT_EQ(cache->GetActivationMode(on), S_OK);
  EXPECT_EQ(on, TRUE_CAA);
  CATListValCATUnicodeString paths;
  ASSERT_EQ(cache->GetPathList(paths), S_OK);
  ASSERT_EQ(paths.Size(), 1);
  EXPECT_EQ(paths[1].utf8(), "/tmp/CATCache");
  EXPECT_EQ(cache->Release(), 0u);
}

}  // namespace

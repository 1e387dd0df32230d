// Attributes of features and products of the CATIA V5 layer: every kind
// kept, single and listed, saved, opened afresh and read the same; the
// properties of instances; the argument checks.
#include <gtest/gtest.h>

#include <string>

#include "platform/caa/features/caa_attributes.h"
#include "platform/caa/features/caa_spec.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_spec_fixture.h"
#include "tests/support/platform/test_files.h"

namespace {

// Fixture for tests that open several documents. Each one opened or created is passed to keep(),
// which stores it in documents_, and TearDown releases whatever is still listed there. describe()
// turns an object's attributes into one text, so a test can compare the state before a save and
// after an open with a single string.
class CaaAttributes : public CaaSession {
 protected:
  // The documents are released before the base class tears down what it set up for them. Clearing
  // the list means no pointer is released twice.
  void TearDown() override {
    for (CATDocument* d : documents_) d->Release();
    documents_.clear();
    CaaSession::TearDown();
  }
  // Takes over the caller's reference, so a kept document must not be released elsewhere while it
  // is listed. Null is passed through unlisted, which lets open() hand on a failed result.
  CATDocument* keep(CATDocument* d) {
    if (d) documents_.push_back(d);
    return d;
  }
  // A failure is recorded with the path but does not stop the test, so callers may get null back.
  CATDocument* open(const std::string& path) {
    CATDocument* d = nullptr;
    EXPECT_EQ(CATDocumentServices::OpenDocument(CATUnicodeString::from_utf8(path), d), S_OK) << path;
    return keep(d);
  }
  static CATISpecObject_var feature(CATDocument* part, const char* name) { return caa_feature_named(part, name); }
  // Every attribute of an object as "name kind/list kind: values" lines.
  static std::string describe(const CATBaseUnknown_var& object) {
    // "no access" stands for an object without the attribute interface. An object that has it but
    // carries no attributes gives an empty string instead.
    CATVar<CATISpecAttrAccess> access{object};
    if (!access) return "no access";
    CATListValCATUnicodeString names;
    access->ListAttrNames(names);
    std::string out;
    // The layer's lists count from 1.
    for (int i = 1; i <= names.Size(); ++i) {
      CATISpecAttrKey key;
      if (access->GetAttrKey(names[i], key) != S_OK) return "no key " + names[i].utf8();
      out += key.GetName().utf8() + " " + std::to_string(key.GetType()) + "/" + std::to_string(key.GetListType()) + ":";
      // Asked before any read, so an attribute added but never set prints "none" instead of a
      // value.
      if (!access->TestAttributeValue(key)) {
        out += " none\n";
        continue;
      }
      // For a list the element kind selects the getter, so "Reals 25/7" is read with GetDouble. A
      // single value has list kind 0 and uses its own kind.
      const int kind = key.GetType() == tk_list ? key.GetListType() : key.GetType();
      const int n = key.GetType() == tk_list ? access->GetListSize(key) : 1;
      for (int k = 1; k <= n; ++k) {
        // List elements are read at 1 to n, a single value at 0. GetString takes no position
        // because a list of texts cannot be added.
        const int at = key.GetType() == tk_list ? k : 0;
        if (kind == tk_double) out += " " + std::to_string(access->GetDouble(key, at));
        if (kind == tk_string) out += " \"" + access->GetString(key).utf8() + "\"";
        if (kind == tk_integer || kind == tk_boolean) out += " " + std::to_string(access->GetInteger(key, at));
        if (kind == tk_specobject) out += " " + access->GetSpecObject(key, at)->GetName().utf8();
      }
      out += "\n";
    }
    return out;
  }
  std::vector<CATDocument*> documents_;
  // Destroyed with the fixture object, after TearDown has released the documents opened from it.
  Temp_folder folder_{"caa_attributes"};
};

TEST_F(CaaAttributes, EveryKindOnAFeatureAndAProductSavesAndOpensTheSame) {
  ASSERT_EQ(caa_build_cube_part(folder_.path("cube.CATPart")), S_OK);
  CATDocument* part = open(folder_.path("cube.CATPart"));
  CATISpecObject_var solid = feature(part, "Solid.1"), point = feature(part, "Point.1");
  CATVar<CATISpecAttrAccess> access{CATBaseUnknown_var(solid)};
  ASSERT_TRUE(access);
  struct Add {
    const char* name;
    CATAttrKind kind, list;
  } adds[] = {{"Weight", tk_double, tk_none},     {"Supplier", tk_string, tk_none},  {"Count", tk_integer, tk_none},
              {"Flag", tk_boolean, tk_none},      {"Ref", tk_specobject, tk_none},    {"Raw", tk_octet, tk_none},
              {"Reals", tk_list, tk_double},      {"Ints", tk_list, tk_integer},      {"Refs", tk_list, tk_specobject},
              {"Empty", tk_string, tk_none}};
  // Runs parallel to adds: k[0] is Weight, k[6] Reals, k[8] Refs. k[5] (Raw) and k[9] (Empty) are
  // never set, to check that attributes without a value survive too.
  CATISpecAttrKey k[10];
  for (int i = 0; i < 10; ++i) ASSERT_EQ(access->AddAttribute(adds[i].name, adds[i].kind, k[i], adds[i].list), S_OK);
  EXPECT_EQ(access->SetDouble(k[0], 2.5), S_OK);
  EXPECT_EQ(access->SetString(k[1], CATUnicodeString::from_utf8("Zulieferer Müller")), S_OK);
  EXPECT_EQ(access->SetInteger(k[2], -7), S_OK);
  EXPECT_EQ(access->SetInteger(k[3], 1), S_OK);
  EXPECT_EQ(access->SetSpecObject(k[4], CATBaseUnknown_var(solid)), S_OK);  // pointing back at itself
  // On a list key each set call without a position appends, so these three calls leave three
  // elements in call order.
  for (double v : {1.5, 2.5, 3.5}) EXPECT_EQ(access->SetDouble(k[6], v), S_OK);
  for (int v : {4, 5}) EXPECT_EQ(access->SetInteger(k[7], v), S_OK);
  EXPECT_EQ(access->SetSpecObject(k[8], CATBaseUnknown_var(point)), S_OK);
  EXPECT_EQ(access->SetSpecObject(k[8], CATBaseUnknown_var(solid)), S_OK);
  EXPECT_EQ(access->SetDouble(k[0], 3.25), S_OK);  // a single value is replaced
  // Lines follow the order in which the attributes were added. Weight shows 3.25, not 2.5, since
  // the second set replaced the first.
  const std::string expected =
      "Weight 7/0: 3.250000\nSupplier 18/0: \"Zulieferer Müller\"\nCount 28/0: -7\nFlag 8/0: 1\nRef 23/0: Solid.1\n"
      "Raw 10/0: none\nReals 25/7: 1.500000 2.500000 3.500000\nInts 25/28: 4 5\nRefs 25/23: Point.1 Solid.1\n"
      "Empty 18/0: none\n";
  EXPECT_EQ(describe(CATBaseUnknown_var(solid)), expected);
  // Empty and not "no access": the point offers the interface, and nothing added to the solid
  // shows up on it.
  EXPECT_EQ(describe(CATBaseUnknown_var(point)), "");
  // A product: the reference's and an instance's own attributes.
  CATDocument* product = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", product), S_OK);
  keep(product);
  CATIProduct_var top = root_of(product);
  CATIProduct_var reference = root_of(part);
  CATIProduct_var instance = top->AddProduct(reference);
  ASSERT_TRUE(instance);
  CATVar<CATISpecAttrAccess> on_instance{CATBaseUnknown_var(instance)};
  ASSERT_TRUE(on_instance);
  CATISpecAttrKey lsn;
  ASSERT_EQ(on_instance->AddAttribute("LSN", tk_string, lsn), S_OK);
  ASSERT_EQ(on_instance->SetString(lsn, "A-17"), S_OK);
  CATVar<CATIInstance> properties{CATBaseUnknown_var(instance)};
  CATUnicodeString value;
  // The value written through the attribute interface is read back by name through the instance's
  // properties.
  EXPECT_EQ(properties->GetValue("LSN", value), S_OK);
  EXPECT_EQ(value.utf8(), "A-17");
  EXPECT_EQ(properties->GetValue("Quib Attr", value), CAA_E_NOT_FOUND);
  // The attribute belongs to the instance alone; the product holding it has none.
  EXPECT_EQ(describe(CATBaseUnknown_var(top)), "");

  ASSERT_EQ(CATDocumentServices::SaveAs(*part, CATUnicodeString::from_utf8(folder_.path("a.CATPart"))), S_OK);
  ASSERT_EQ(CATDocumentServices::SaveAs(*product, CATUnicodeString::from_utf8(folder_.path("a.CATProduct"))), S_OK);
  // Released and cleared before the reset, so that TearDown later sees only the documents opened
  // in the new session.
  for (CATDocument* d : documents_) d->Release();
  documents_.clear();
  caa_reset();
  ASSERT_EQ(Create_Session("Again", session_), S_OK);
  CATDocument* again = open(folder_.path("a.CATProduct"));
  ASSERT_NE(again, nullptr);
  // The caller owns the returned list and deletes it below.
  CATListValCATBaseUnknown_var* children = root_of(again)->GetChildren();
  ASSERT_TRUE(children && children->Size() == 1);
  EXPECT_EQ(describe((*children)[1]), "LSN 18/0: \"A-17\"\n");
  delete children;
  CATDocument* part_again = open(folder_.path("a.CATPart"));
  // The same string as before the save, so kinds, order, list contents, the reference to itself
  // and the unset values must all come back.
  EXPECT_EQ(describe(CATBaseUnknown_var(feature(part_again, "Solid.1"))), expected);
}

TEST_F(CaaAttributes, ArgumentsChecked) {
  ASSERT_EQ(caa_build_cube_part(folder_.path("cube.CATPart")), S_OK);
  CATDocument* part = open(folder_.path("cube.CATPart"));
  CATISpecObject_var solid = feature(part, "Solid.1"), point = feature(part, "Point.1");
  CATVar<CATISpecAttrAccess> access{CATBaseUnknown_var(solid)};
  CATISpecAttrKey key, other;
  const struct {
    const char* what;
    const char* name;
    CATAttrKind kind, list;
    HRESULT rc;
  } adds[] = {
      {"a real", "Weight", tk_double, tk_none, S_OK},
      {"the same name", "Weight", tk_string, tk_none, E_FAIL},
      {"an empty name", "", tk_double, tk_none, E_INVALIDARG},
      {"an unknown kind", "X", static_cast<CATAttrKind>(9), tk_none, E_INVALIDARG},
      {"a list of texts", "Y", tk_list, tk_string, E_INVALIDARG},
      {"a list kind on a single value", "Z", tk_double, tk_double, E_INVALIDARG},
  };
  // Only the first row fills key; the refused rows write to other. The empty name row is also
  // tk_double, hence the extra test on rc. This keeps key valid as Weight's key for the checks
  // below.
  for (const auto& a : adds) EXPECT_EQ(access->AddAttribute(a.name, a.kind, a.kind == tk_double && a.rc == S_OK ? key : other, a.list), a.rc) << a.what;
  EXPECT_EQ(access->SetString(key, "heavy"), E_INVALIDARG);
  // The refused text left no value behind.
  EXPECT_EQ(access->TestAttributeValue(key), 0);
  EXPECT_EQ(access->GetAttrKey("Nothing", other), CAA_E_NOT_FOUND);
  // A key of another object's attribute is no key here.
  CATVar<CATISpecAttrAccess> on_point{CATBaseUnknown_var(point)};
  EXPECT_EQ(on_point->SetDouble(key, 1), E_INVALIDARG);
  // A spec object of another document.
  CATISpecAttrKey ref;
  ASSERT_EQ(access->AddAttribute("Ref", tk_specobject, ref), S_OK);
  // Builds a second document, whose point serves as the foreign object. It is handed to keep() so
  // that TearDown releases it.
  Caa_spec_part made;
  ASSERT_EQ(caa_build_spec_part(made), S_OK);
  keep(made.document);
  EXPECT_EQ(access->SetSpecObject(ref, CATBaseUnknown_var(made.point)), CAA_E_FOREIGN);
  // None of the refused calls left a trace: just the two accepted attributes exist, both still
  // without a value.
  EXPECT_EQ(describe(CATBaseUnknown_var(solid)), "Weight 7/0: none\nRef 23/0: none\n");
}

}  // namespace

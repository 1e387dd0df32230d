// Documents and products of the CATIA V5 layer: the text form, links, the
// product fixture and the report program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/os_errors.h"
#include "platform/caa/features/caa_spec.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_doc_report.h"
#include "tests/support/caa/caa_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace fs = std::filesystem;

namespace {

// The four documents that make up the product. The product also names gone.CATPart, which is left
// out here and from the folder on purpose, so that each copy of the fixture has one link that
// cannot be followed.
const char* const fixture_files[] = {"top.CATProduct", "sub.CATProduct", "bolt.CATPart", "plate.CATPart"};

// GCV_SOURCE_DIR is a string the build defines, so this is the folder in the source tree itself.
// Tests that save or edit work on a copy made by copy_fixture and leave these files as they are.
std::string fixture_folder() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/product"; }

// Copies the files side by side under their own names. The links between them are stored relative
// to the folder of the document that holds them, so the copies find each other and not the kept
// files. copy_file throws when the target is already there, so call this once for a folder.
void copy_fixture(const Temp_folder& folder) {
  for (const char* f : fixture_files) fs::copy_file(fixture_folder() + "/" + f, folder.path(f));
}

// Binary mode keeps line ends and the zero byte of the signature as given, and the string's own
// length is used, so a zero does not end the text. An existing file is replaced, which lets a loop
// write one name again and again.
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The text of a file after its 8-byte signature.
std::string body(const std::string& path) {
  // A file shorter than the signature gives an empty text, so a caller's search fails as a plain
  // expectation where substr(8) would have thrown.
  const std::string all = read_whole_file(path);
  return all.size() >= 8 ? all.substr(8) : "";
}

using CaaDocuments = CaaSession;

// Builds the product from nothing and compares it byte for byte with the files kept in the source
// tree, so a change of the text form or of the builder shows up here first.
TEST_F(CaaDocuments, TheFixtureBuilderMakesTheFilesKept) {
  Temp_folder folder("caa_fixture");
  ASSERT_EQ(caa_build_product_fixture(folder.path()), S_OK);
  // With GCV_WRITE_SAMPLES set, to whatever value, the files just built replace the kept ones
  // before the comparison. The comparison then passes for that run, so look at the changed files
  // before keeping them.
  if (std::getenv("GCV_WRITE_SAMPLES"))
    for (const char* f : fixture_files)
      fs::copy_file(folder.path(f), fixture_folder() + "/" + f, fs::copy_options::overwrite_existing);
  for (const char* f : fixture_files) EXPECT_EQ(read_whole_file(folder.path(f)), read_whole_file(fixture_folder() + "/" + f)) << f;
  EXPECT_FALSE(fs::exists(folder.path("gone.CATPart")));
  const std::string top = read_whole_file(folder.path("top.CATProduct"));
  // The length 8 has to be given: the signature is seven characters and a zero byte, and a string
  // made from the bare literal would stop before the zero.
  EXPECT_EQ(top.compare(0, 8, std::string("V5_CFV2\0", 8)), 0);
}

// Walks the opened product from its root down: instances, their references in other documents, the
// broken link, positions, properties and representations. At the end it checks which documents may
// be removed while others name them or a lock is held.
TEST_F(CaaDocuments, TheProductOpensWithItsPartsAndABrokenLink) {
  Temp_folder folder("caa_open");
  copy_fixture(folder);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("top.CATProduct")), document, FALSE_CAA), S_OK);
  EXPECT_EQ(document->StorageName().utf8(), folder.path("top.CATProduct"));
  CATIDocId* id = nullptr;
  ASSERT_EQ(document->GetDocId(&id), S_OK);
  CATUnicodeString type, identifier;
  EXPECT_EQ(id->GetType(type), S_OK);
  EXPECT_EQ(type.utf8(), "CATProduct");
  EXPECT_EQ(id->GetIdentifier(identifier), S_OK);
  EXPECT_FALSE(identifier.IsNull());
  id->Release();
  CATUnicodeString version;
  ASSERT_EQ(CATDocumentServices::GetDocumentLastSaveVersion(*document, version), S_OK);
  EXPECT_EQ(version.SearchSubString("<Release>20</Release>"), 20);

  CATIProduct_var root = root_of(document);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->GetPartNumber().utf8(), "top");
  EXPECT_EQ(root->GetChildrenCount(), 4);
  // The list belongs to the caller and counts from 1. Its order is bolt.1, bolt.2, sub.1, gone.1,
  // so index 4 is the broken link. The handles taken from it go on working after the list is
  // deleted.
  CATListValCATBaseUnknown_var* children = root->GetChildren();
  ASSERT_EQ(children->Size(), 4);
  CATIProduct_var bolt_2((*children)[2]), sub_1((*children)[3]), gone_1((*children)[4]);
  delete children;
  CATUnicodeString name;
  ASSERT_EQ(bolt_2->GetPrdInstanceName(name), S_OK);
  EXPECT_EQ(name.utf8(), "bolt.2");
  EXPECT_EQ(bolt_2->GetPartNumber().utf8(), "bolt");
  // Twelve numbers: nine for the matrix, then three for the shift. bolt.2 is stored as 2 0 0 0 2 0
  // 0 0 2 40 0 0, so index 0 is its factor 2 and index 9 its shift of 40 along x.
  double coef[12];
  CATVar<CATIMovable>(bolt_2)->GetPosition().GetCoef(coef);
  EXPECT_EQ(coef[0], 2);
  EXPECT_EQ(coef[9], 40);
  // The reference is the root of the part's own document.
  CATIProduct_var bolt = bolt_2->GetReferenceProduct();
  ASSERT_TRUE(bolt);
  CATDocument* bolt_document = CATVar<CATILinkableObject>(bolt)->GetDocument();
  ASSERT_NE(bolt_document, nullptr);
  EXPECT_EQ(bolt_document->StorageName().utf8(), folder.path("bolt.CATPart"));
  bolt_document->Release();
  // The broken link keeps its name and part number.
  EXPECT_EQ(gone_1->IsBrokenLink(), 1);
  EXPECT_EQ(gone_1->GetPartNumber().utf8(), "gone");
  // With no file behind the link there is no reference to hand out and nothing to count below it.
  // The empty handle and the 0 are ordinary answers here, so callers have to ask IsBrokenLink to
  // tell this from an empty product.
  EXPECT_FALSE(gone_1->GetReferenceProduct());
  EXPECT_EQ(gone_1->GetChildrenCount(), 0);
  // Every level: the four instances and the plate under the sub-product,
  // whose absolute position is the sub-product's after its own.
  CATListValCATBaseUnknown_var* all = root->GetAllChildren("CATIProduct");
  // The walk goes down into a sub-product before it moves on to the next instance: bolt.1, bolt.2,
  // sub.1, plate.1, gone.1. That puts the plate at index 4, ahead of the broken link.
  ASSERT_EQ(all->Size(), 5);
  CATIProduct_var plate((*all)[4]);
  delete all;
  ASSERT_EQ(plate->GetPrdInstanceName(name), S_OK);
  EXPECT_EQ(name.utf8(), "plate.1");
  CATVar<CATIMovable>(plate)->GetAbsPosition().GetCoef(coef);
  // The plate sits 12.5 up in sub, and sub sits 100/3 up in top. sub is also turned a quarter
  // about z, which leaves heights alone, so the two simply add to about 45.83. The comparison is
  // exact, so the stored numbers must come back from the text with every bit.
  EXPECT_EQ(coef[11], 12.5 + 100.0 / 3);
  // Properties of the root.
  CATVar<CATIPrdProperties> props(root);
  CATUnicodeString text;
  ASSERT_EQ(props->GetNomenclature(text), S_OK);
  EXPECT_EQ(text.GetLengthInChar(), 6);
  int source = 0;
  EXPECT_EQ(props->GetSource(source), S_OK);
  EXPECT_EQ(source, 1);
  CATListValCATUnicodeString names;
  ASSERT_EQ(props->GetUserProperties(names), S_OK);
  ASSERT_EQ(names.Size(), 2);
  EXPECT_EQ(names[1].utf8(), "Material");
  ASSERT_EQ(props->GetUserProperty("Mass", text), S_OK);
  EXPECT_EQ(text.utf8(), "1.25 kg");
  EXPECT_EQ(props->GetUserProperty("Colour", text), CAA_E_NOT_FOUND);
  // The representation names its file, which is not opened.
  CATUnicodeString path, rep_type;
  ASSERT_EQ(bolt->GetShapeRepresentation("CGR", path, rep_type), S_OK);
  EXPECT_EQ(path.utf8(), "bolt.cgr");
  EXPECT_EQ(rep_type.utf8(), "cgr");
  // The opened parts are linked: they stay while the product names them.
  CATDocument* again = nullptr;
  // Opening a part the product has already brought in gives a further handle to it, which has to
  // be released by itself. Removal is refused for as long as top still names the part.
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("bolt.CATPart")), again), S_OK);
  EXPECT_EQ(CATDocumentServices::Remove(*again), CAA_E_LOCKED);
  again->Release();
  // No document names top, so it is the lock alone that holds up its removal, and the same call
  // succeeds once the lock is off. Remove takes the document out of the session but does not give
  // back the caller's handle, hence the Release after it.
  ASSERT_EQ(CATLockDocument(*document), S_OK);
  EXPECT_EQ(CATDocumentServices::Remove(*document), CAA_E_LOCKED);
  ASSERT_EQ(CATUnLockDocument(*document), S_OK);
  EXPECT_EQ(CATDocumentServices::Remove(*document), S_OK);
  document->Release();
}

// Where an instance's reference lives: its document's path, or the path a
// broken link names; and the real and printable forms of paths.
TEST_F(CaaDocuments, ProductsInSessionAndPathForms) {
  // Uses one instance with a good link, one with a broken link and the root, then ends the session
  // under the handles. The path checks after that need no session, just files in the temporary
  // folder.
  Temp_folder folder("caa_in_session");
  copy_fixture(folder);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("top.CATProduct")), document), S_OK);
  CATIProduct_var root = root_of(document);
  ASSERT_TRUE(root);
  CATListValCATBaseUnknown_var* children = root->GetChildren();
  ASSERT_EQ(children->Size(), 4);
  CATIProduct_var bolt_1((*children)[1]), gone_1((*children)[4]);
  delete children;

  CATVar<CATIProductInSession> bolt(bolt_1), gone(gone_1), top(root);
  ASSERT_TRUE(bolt && gone && top);
  CATILinkableObject* link = nullptr;
  ASSERT_EQ(bolt->GetLinkable(link), S_OK);
  ASSERT_NE(link, nullptr);
  CATDocument* part = link->GetDocument();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->StorageName().utf8(), folder.path("bolt.CATPart"));
  part->Release();
  // The failing GetLinkable further down sets link to null, so the pointer is kept here under a
  // second name. Without it the reference taken above could no longer be released.
  CATILinkableObject* const held = link;
  CATUnicodeString path;
  EXPECT_EQ(bolt->GetLinkPath(path), S_OK);
  EXPECT_EQ(path.utf8(), folder.path("bolt.CATPart"));
  // The root stands in its own document.
  EXPECT_EQ(top->GetLinkPath(path), S_OK);
  EXPECT_EQ(path.utf8(), folder.path("top.CATProduct"));
  // A broken link: no linkable object, the path it names.
  EXPECT_EQ(gone->GetLinkable(link), CAA_E_NOT_FOUND);
  EXPECT_EQ(link, nullptr);
  held->Release();
  // The return code and the output say different things here: the call reports CAA_E_NOT_FOUND and
  // still fills in the full path the link names. A caller who wants to show the missing file can
  // use the path in spite of the code.
  EXPECT_EQ(gone->GetLinkPath(path), CAA_E_NOT_FOUND);
  EXPECT_EQ(path.utf8(), folder.path("gone.CATPart"));
  document->Release();
  // A product gone with its session answers CAA_E_DEAD.
  ASSERT_EQ(Delete_Session("TestSession"), S_OK);
  EXPECT_EQ(bolt->GetLinkPath(path), CAA_E_DEAD);
  EXPECT_EQ(bolt->GetLinkable(link), CAA_E_DEAD);

  CATUnicodeString real, printable;
  // bolt.CATPart exists, but the folder x does not yet, and a real path is followed through the
  // file system step by step. So x/.. leads nowhere until the next line makes x.
  EXPECT_EQ(CATGetRealPath(CATUnicodeString::from_utf8(folder.path("x/../bolt.CATPart")), real), CAA_E_NOT_FOUND);
  fs::create_directories(folder.path("x"));
  fs::create_symlink(folder.path("bolt.CATPart"), folder.path("x/link.CATPart"));
  EXPECT_EQ(CATGetRealPath(CATUnicodeString::from_utf8(folder.path("x/../x/link.CATPart")), real), S_OK);
  // The expected value is made canonical too, because the temporary folder may itself be reached
  // through a symbolic link.
  EXPECT_EQ(real.utf8(), fs::canonical(folder.path("bolt.CATPart")).string());
  EXPECT_EQ(CATGetRealPath(CATUnicodeString::from_utf8(folder.path("none.CATPart")), real), CAA_E_NOT_FOUND);
  // A failed call empties the output, which still held the bolt's path from the call above.
  EXPECT_TRUE(real.IsNull());
  EXPECT_EQ(CATGetRealPath(CATUnicodeString(), real), E_INVALIDARG);
  // The printable form works on the text of the path: x/.. is folded away, the file need not
  // exist, and the symbolic link below is kept as it is written where CATGetRealPath would follow
  // it.
  EXPECT_EQ(CATGetPrintablePath(CATUnicodeString::from_utf8(folder.path("x/../none.CATPart")), printable), S_OK);
  EXPECT_EQ(printable.utf8(), folder.path("none.CATPart"));
  EXPECT_EQ(CATGetPrintablePath(CATUnicodeString::from_utf8(folder.path("x/link.CATPart")), printable), S_OK);
  EXPECT_EQ(printable.utf8(), folder.path("x/link.CATPart"));
  EXPECT_EQ(CATGetPrintablePath(CATUnicodeString(), printable), E_INVALIDARG);
  // The fault makes the next call fail although its path is good, and it is switched off
  // afterwards so that later calls are not touched.
  caa_fault_set("CATGetRealPath", 1, E_FAIL);
  EXPECT_EQ(CATGetRealPath(CATUnicodeString::from_utf8(folder.path("bolt.CATPart")), real), E_FAIL);
  caa_faults_off();
}

// An instance keeps its own show state, layer and assembly colour in the
// text form; it carries no other geometry kind and inherits nothing.
TEST_F(CaaDocuments, InstancesKeepTheirVisualProperties) {
  // Sets properties on bolt.2, saves, reads them back in a new session, and then spoils the saved
  // text by one figure to see it refused.
  Temp_folder folder("caa_instance_visual");
  copy_fixture(folder);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("top.CATProduct")), document), S_OK);
  CATIProduct_var root = root_of(document);
  ASSERT_TRUE(root);
  EXPECT_FALSE(CATVar<CATIVisProperties>(root));  // a reference has none
  CATListValCATBaseUnknown_var* children = root->GetChildren();
  CATVar<CATIVisProperties> bolt{(*children)[2]};
  delete children;
  ASSERT_TRUE(bolt);
  CATVisPropertiesValues values;
  // Before a property is set the answer is CATVisInherited and not S_OK. After the read back the
  // same question has to give S_OK, which shows that the value came from the file.
  EXPECT_EQ(bolt->GetPropertiesAtt(values, CATVPShow, CATVPGlobalType), CATVisInherited);
  ASSERT_EQ(values.SetShowAttr(CATNoShowAttr), S_OK);
  ASSERT_EQ(bolt->SetPropertiesAtt(values, CATVPShow, CATVPGlobalType), S_OK);
  CATVisPropertiesValues red;
  ASSERT_EQ(red.SetColor(255, 0, 0), S_OK);
  ASSERT_EQ(bolt->SetPropertiesAtt(red, CATVPColor, CATVPAsm), S_OK);
  // An instance takes a colour for the assembly kind alone. The refused mesh colour must leave no
  // trace, which the two IsGeomTypeDefined calls below check.
  EXPECT_EQ(bolt->SetPropertiesAtt(red, CATVPColor, CATVPMesh), E_FAIL);
  EXPECT_EQ(bolt->IsGeomTypeDefined(CATVPAsm), 1);
  EXPECT_EQ(bolt->IsGeomTypeDefined(CATVPMesh), 0);
  ASSERT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(folder.path("top.CATProduct"))), S_OK);
  const std::string text = body(folder.path("top.CATProduct"));
  ASSERT_EQ(CATDocumentServices::Remove(*document), S_OK);
  document->Release();
  // The document is removed and a new session made before the second open, so the values checked
  // from here on are those written in the file and not ones still held in memory.
  caa_reset();
  ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("top.CATProduct")), document), S_OK);
  root = root_of(document);
  children = root->GetChildren();
  // Both handles are instances of the same bolt. The second shows that the colour belongs to the
  // one instance it was set on and does not spread to its neighbour through the shared reference.
  CATVar<CATIVisProperties> again{(*children)[2]}, other{(*children)[1]};
  delete children;
  CATVisPropertiesValues read;
  ASSERT_EQ(again->GetPropertiesAtt(read, CATVPShow, CATVPGlobalType), S_OK);
  CATShowAttribut show = CATShowAttr;
  ASSERT_EQ(read.GetShowAttr(show), S_OK);
  EXPECT_EQ(show, CATNoShowAttr);
  unsigned int r = 0, g = 0, b = 0;
  ASSERT_EQ(again->GetPropertiesAtt(read, CATVPColor, CATVPAsm), S_OK);
  ASSERT_EQ(read.GetColor(r, g, b), S_OK);
  EXPECT_EQ(r, 255u);
  EXPECT_EQ(other->GetPropertiesAtt(read, CATVPColor, CATVPAsm), CATVisInherited);
  document->Release();
  // A text that gives an instance a mesh colour loads nothing.
  const std::size_t at = text.find(" visual l1 ");
  ASSERT_NE(at, std::string::npos) << text;
  std::string bad = text;
  const std::size_t kind = bad.find(" i5 0 5 ", at);  // colour of the assembly kind
  ASSERT_NE(kind, std::string::npos) << text;
  // Old and new text are both eight characters long and differ in one figure, 5 against 1. The
  // record stays well formed, so the refusal comes from the kind it names and not from a broken
  // layout.
  bad.replace(kind, 8, " i5 0 1 ");
  write_file(folder.path("bad.CATProduct"), std::string("V5_CFV2\0", 8) + bad);
  CATDocument* refused = nullptr;
  EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("bad.CATProduct")), refused),
            CAA_E_BAD_FILE);
}

// Saves an opened product three ways: beside the original, into a folder below it, and from there
// back up again. Where the folder is the same the bytes must be the same, whatever the file is
// called.
TEST_F(CaaDocuments, OpenedAfreshItSavesToTheSameText) {
  Temp_folder folder("caa_resave");
  copy_fixture(folder);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("top.CATProduct")), document), S_OK);
  ASSERT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(folder.path("copy.CATProduct"))), S_OK);
  EXPECT_EQ(read_whole_file(folder.path("copy.CATProduct")), read_whole_file(folder.path("top.CATProduct")));
  // Saved into another folder, the links are relative to that folder and
  // the copy opens there with the same parts.
  fs::create_directory(folder.path("deeper"));
  ASSERT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(folder.path("deeper/top.CATProduct"))), S_OK);
  // A text is written as t, its length in bytes, a colon and the bytes. bolt.CATPart has 12
  // characters and ../ adds 3, hence t15.
  EXPECT_NE(body(folder.path("deeper/top.CATProduct")).find("t15:../bolt.CATPart"), std::string::npos);
  document->Release();
  // Ending the session makes the next open read the copy in the lower folder, with its parts found
  // through the ../ links. Saving that one a level up has to turn the links back into plain names,
  // or the last comparison fails.
  ASSERT_EQ(Delete_Session("TestSession"), S_OK);
  ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("deeper/top.CATProduct")), document), S_OK);
  CATListValCATBaseUnknown_var* all = root_of(document)->GetAllChildren();
  EXPECT_EQ(all->Size(), 5);
  delete all;
  ASSERT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(folder.path("again.CATProduct"))), S_OK);
  EXPECT_EQ(read_whole_file(folder.path("again.CATProduct")), read_whole_file(folder.path("top.CATProduct")));
  document->Release();
}

// Each case spoils the good file or writes one by hand, and all have to end the same way:
// CAA_E_BAD_FILE, a null document, and a last error whose message contains the given reason.
TEST_F(CaaDocuments, ABadFileLoadsNothing) {
  Temp_folder folder("caa_bad");
  copy_fixture(folder);
  const std::string good = read_whole_file(folder.path("top.CATProduct"));
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  std::string dangling = good;
  // The text searched for is 13 characters long, so at + 13 is the first digit of the parent tag
  // and the blank found from there is the one that ends it.
  const std::size_t at = dangling.find(" instance l2 ");
  ASSERT_NE(at, std::string::npos);
  dangling.replace(dangling.find(' ', at + 13), 1, "9");  // the parent tag grows a digit
  std::string bad_line = good;
  // The new line goes in before the end line, so it is read as one more record. It has one r
  // number where an instance needs links, names and a position.
  bad_line.insert(bad_line.find("\nend "), "\n5 instance r1 2");
  // Two products, a (tag 1) and b (tag 2), and two instances. An instance's links are its parent
  // and then its reference, so record 3 puts b into a and record 4 puts a into b. Each line is
  // sound by itself, and the fault shows only when the records are followed round as a whole.
  const std::string cycle = std::string("V5_CFV2\0", 8) +
                            "gcv_store 1 caa 1\n"
                            "setting identifier t1:x\n"
                            "setting saved_by t0:\n"
                            "setting type t10:CATProduct\n"
                            "1 product t1:a t0: t0: t0: t0: i2 0 1\n"
                            "2 product t1:b t0: t0: t0: t0: i2 0 0\n"
                            "3 instance l2 1 2 t3:b.1 t0: r12 1 0 0 0 1 0 0 0 1 0 0 0 i1 0\n"
                            "4 instance l2 2 1 t3:a.1 t0: r12 1 0 0 0 1 0 0 0 1 0 0 0 i1 0\n"
                            "end 4\n";
  // The signature cases each change a part of the first eight bytes and keep the rest of the good
  // file, down to the last one, where a blank stands in place of the zero byte. They must be
  // turned away before a line is read, so their reason differs from that of the cases which fail
  // on a line.
  const Case cases[] = {
      {"a reference that holds itself", cycle, "holds itself"},
      {"no signature", "gcv_store 1 caa 1\nend 0\n", "not a document"},
      {"V4 model", std::string("CATIA V4") + good.substr(8), "not a document"},
      {"another signature", std::string("V5_CFV3\0", 8) + good.substr(8), "not a document"},
      {"no zero", std::string("V5_CFV2 ") + good.substr(8), "not a document"},
      {"dangling link", dangling, "line"},
      {"bad line", bad_line, "line"},
      {"cut short", good.substr(0, good.size() / 2), "line"},
  };
  for (const auto& c : cases) {
    write_file(folder.path("bad.CATProduct"), c.bytes);
    CATDocument* document = nullptr;
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("bad.CATProduct")), document), CAA_E_BAD_FILE)
        << c.what;
    EXPECT_EQ(document, nullptr);
    // The last error is asked for by its code and handed over with a reference of its own, hence
    // the Release. The message is compared by a part of it, so its wording may change around the
    // reason.
    CATError* e = CATError::CATGetLastError(CAA_E_BAD_FILE);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->GetNLSMessage().utf8().find(c.reason), std::string::npos) << c.what << ": " << e->GetNLSMessage().utf8();
    e->Release();
  }
  // Nothing of the bad files was loaded: the session holds no document, so
  // the good one opens with its parts afresh.
  CATDocument* document = nullptr;
  // A file that is not there is told apart from one that cannot be read: CAA_E_NOT_FOUND and not
  // CAA_E_BAD_FILE.
  EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("missing.CATProduct")), document), CAA_E_NOT_FOUND);
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("top.CATProduct")), document), S_OK);
  EXPECT_EQ(root_of(document)->GetChildrenCount(), 4);
  document->Release();
}

// Every kept document opens as written; edited so that the last record
// with a link to a record names a tag of no record instead, it is refused
// whole with that record's line.
TEST_F(CaaDocuments, ALinkToARecordNotInTheFileFailsTheOpenWithItsLine) {
  Temp_folder folder("caa_missing_tag");
  const std::string missing = "999999";
  // The message of the last bad-file error, or an empty text when there is none, so that it can
  // also be printed when an open that should succeed does not.
  auto reason = [] {
    CATError* e = CATError::CATGetLastError(CAA_E_BAD_FILE);
    if (!e) return std::string();
    const std::string text = e->GetNLSMessage().utf8();
    e->Release();
    return text;
  };
  // Set once at least one file had a link to edit. Without the check at the end, the test would
  // pass with nothing tested if the folder were empty or no link were recognised.
  bool any = false;
  for (const auto& entry : fs::recursive_directory_iterator(std::string(GCV_SOURCE_DIR) + "/tests/data/caa")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".CATPart" && ext != ".CATProduct") continue;
    SCOPED_TRACE(entry.path().string());
    CATDocument* document = nullptr;
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(entry.path().string()), document), S_OK) << reason();
    CATDocumentServices::Remove(*document);
    document->Release();
    const std::string all = read_whole_file(entry.path().string());
    ASSERT_GT(all.size(), 8u);
    std::string text = all.substr(8);
    // The last line with a link to a record, and that link.
    std::size_t at = std::string::npos;
    // Goes through the text line by line and looks in each for a list of links, written as l, a
    // count and then the tags. A later line overwrites what an earlier one found, so at ends up in
    // the last line that has such a list.
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
      for (std::size_t l = text.find(" l", from); l < end; l = text.find(" l", l + 1)) {
        const std::size_t blank = text.find(' ', l + 1);
        // Tells a list of links from a word that starts with l: between the l and the next blank
        // there must be digits and nothing else, not starting with 0, and the first tag must start
        // with 1 to 9. In " instance l2 1 2" the count is 2 and at points to the 1. The break
        // keeps the first link of the line.
        if (blank < end && blank > l + 2 && text[l + 2] != '0' && text[blank + 1] >= '1' && text[blank + 1] <= '9' &&
            text.find_first_not_of("0123456789", l + 2) == blank) {
          at = blank + 1;
          break;
        }
      }
    if (at == std::string::npos) continue;  // a text of products alone
    any = true;
    // Replaces the whole tag, however many digits it has, and not just its first one. The count
    // before it stays true, so the line still reads well and fails on the missing record alone.
    text.replace(at, text.find_first_not_of("0123456789", at) - at, missing);
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    const std::string edited = folder.path("edited" + ext);
    write_file(edited, all.substr(0, 8) + text);
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(edited), document), CAA_E_BAD_FILE);
    // The variable still held the pointer released above, so null here shows that a failed open
    // clears its output and does not leave the old value in place.
    EXPECT_EQ(document, nullptr);
    const std::string why = reason();
    EXPECT_NE(why.find("line " + std::to_string(line) + ": a link to " + missing + ", which names no object"),
              std::string::npos)
        << why;
  }
  EXPECT_TRUE(any);
}

// A fault set with 1 hits the next call of that name and is then spent, which is why the same open
// succeeds right after it failed. The test goes on with one changed document through several
// failing saves.
TEST_F(CaaDocuments, FaultsFailOpenAndSave) {
  Temp_folder folder("caa_faults");
  copy_fixture(folder);
  const std::string top = folder.path("top.CATProduct");
  caa_fault_set("CATDocumentServices::Open", 1, E_FAIL);
  CATDocument* document = nullptr;
  EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(top), document), E_FAIL);
  EXPECT_EQ(document, nullptr);
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(top), document), S_OK);
  CATIProduct_var root = root_of(document);
  ASSERT_EQ(root->SetPartNumber("changed"), S_OK);
  // A save whose write fails leaves the file as it was.
  const std::string before = read_whole_file(top);
  // This fault lies a layer lower, in the writing of the file, and SaveAs turns it into
  // CAA_E_WRITE. The fault on SaveAs itself, set below, comes back with the code it was given.
  os_fault_set("os_output_write", 1, OS_ERR_FAILED);
  EXPECT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(top)), CAA_E_WRITE);
  EXPECT_EQ(read_whole_file(top), before);
  caa_fault_set("CATDocumentServices::SaveAs", 1, E_FAIL);
  EXPECT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(top)), E_FAIL);
  EXPECT_EQ(read_whole_file(top), before);
  // The format asked for, cgr, does not fit a product's file and is refused. The plain save after
  // it must still succeed and write the changed part number, so none of the failures has harmed
  // the document.
  EXPECT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(top), "cgr"), CAA_E_FORMAT);
  EXPECT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(top)), S_OK);
  EXPECT_NE(body(top).find("t7:changed"), std::string::npos);
  document->Release();
}

// Read only holds for the one document opened that way, in memory and for its own file. A refused
// setter leaves the old value, and a refused AddNewProduct has no code to return, so it answers
// with an empty handle.
TEST_F(CaaDocuments, AReadOnlyDocumentRefusesChangesAndItsOwnFile) {
  Temp_folder folder("caa_read_only");
  copy_fixture(folder);
  const std::string top = folder.path("top.CATProduct");
  const std::string before = read_whole_file(top);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(top), document, TRUE_CAA), S_OK);
  CATIProduct_var root = root_of(document);
  EXPECT_EQ(root->SetPartNumber("changed"), CAA_E_LOCKED);
  EXPECT_EQ(root->GetPartNumber().utf8(), "top");
  EXPECT_FALSE(root->AddNewProduct("more"));
  EXPECT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(top)), CAA_E_LOCKED);
  EXPECT_EQ(read_whole_file(top), before);
  // The parts it names are open for changes.
  CATListValCATBaseUnknown_var* children = root->GetChildren();
  CATIProduct_var bolt = CATIProduct_var((*children)[1])->GetReferenceProduct();
  delete children;
  EXPECT_EQ(bolt->SetPartNumber("bolt-2"), S_OK);
  // Saved elsewhere, it is that file's document and takes changes.
  ASSERT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(folder.path("mine.CATProduct"))), S_OK);
  EXPECT_EQ(root->SetPartNumber("changed"), S_OK);
  document->Release();
}

// A document saved to a file is that file's document, open for changes:
// it is not given again as read only (its setters would take changes),
// while a writable open gives it again; once it is gone the file opens
// read only and refuses changes.
TEST_F(CaaDocuments, AFileWhoseDocumentIsOpenForChangesDoesNotOpenReadOnly) {
  Temp_folder folder("caa_saved_read_only");
  for (const char* type : {"Part", "Product"}) {
    SCOPED_TRACE(type);
    const std::string file = folder.path(std::string("saved.CAT") + type);
    CATDocument* document = nullptr;
    ASSERT_EQ(CATDocumentServices::New(type, document), S_OK);
    ASSERT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(file)), S_OK);
    // Starts out with a real pointer, so that null after the refused open proves the output was
    // cleared.
    CATDocument* again = document;
    EXPECT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), again, TRUE_CAA), CAA_E_LOCKED);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(root_of(document)->SetPartNumber("still mine"), S_OK);
    // The changed part number has not been saved yet, so reading it through this handle shows that
    // the open gave back the document in the session and did not read the file again.
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), again), S_OK);
    EXPECT_EQ(root_of(again)->GetPartNumber().utf8(), "still mine");
    again->Release();
    // Saved before the removal so that the new part number is in the file. The read-only open
    // below then reads it from there.
    ASSERT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(file)), S_OK);
    ASSERT_EQ(CATDocumentServices::Remove(*document), S_OK);
    document->Release();
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), again, TRUE_CAA), S_OK);
    EXPECT_EQ(root_of(again)->SetPartNumber("changed"), CAA_E_LOCKED);
    EXPECT_EQ(root_of(again)->GetPartNumber().utf8(), "still mine");
    ASSERT_EQ(CATDocumentServices::Remove(*again), S_OK);
    again->Release();
  }
}

// A product document from its making to its emptying by Init: no name and no saved version at
// first, then instances added and removed, and a representation refused and accepted.
TEST_F(CaaDocuments, NewDocumentsAndTheirProducts) {
  CATDocument* document = nullptr;
  EXPECT_EQ(CATDocumentServices::New("Assembly", document), E_INVALIDARG);
  ASSERT_EQ(CATDocumentServices::New("Product", document), S_OK);
  CATUnicodeString version;
  EXPECT_EQ(CATDocumentServices::GetDocumentLastSaveVersion(*document, version), E_FAIL);
  EXPECT_TRUE(document->StorageName().IsNull());
  CATIProduct_var root = root_of(document);
  CATIProduct_var a = root->AddNewProduct("a");
  // A second instance of a reference that is already there. Its name is the part number with the
  // next free count, so after a.1 comes a.2. The root is a reference and not an instance, so
  // asking it for an instance name fails.
  CATIProduct_var a2 = root->AddProduct(a->GetReferenceProduct());
  ASSERT_TRUE(a2);
  CATUnicodeString name;
  ASSERT_EQ(a2->GetPrdInstanceName(name), S_OK);
  EXPECT_EQ(name.utf8(), "a.2");
  EXPECT_EQ(root->GetPrdInstanceName(name), E_FAIL);
  // The kind and the file type have to fit together: CGR with stp is refused, Model with model is
  // taken. The size of 1 below shows that the refused one was not added.
  EXPECT_EQ(root->AddShapeRepresentation("CGR", "x.cgr", "stp"), E_INVALIDARG);
  ASSERT_EQ(root->AddShapeRepresentation("Model", "x.model", "model"), S_OK);
  CATListValCATUnicodeString reps;
  ASSERT_EQ(root->GetShapeRepresentations(reps), S_OK);
  EXPECT_EQ(reps.Size(), 1);
  EXPECT_EQ(root->RemoveProduct(a2), S_OK);
  // Removing an instance kills the handle to it, so a second removal reports CAA_E_DEAD and leaves
  // the count of its former parent alone.
  EXPECT_EQ(root->RemoveProduct(a2), CAA_E_DEAD);
  EXPECT_EQ(root->GetChildrenCount(), 1);
  CATVar<CATIPrdProperties> props(root);
  EXPECT_EQ(props->SetSource(3), E_INVALIDARG);
  CATVar<CATInit> init{CATBaseUnknown_var(document)};
  ASSERT_TRUE(init);
  // Init starts the document afresh while its handle stays good: it gets a new, empty root. Roots
  // fetched before are dead and must be fetched again.
  EXPECT_EQ(init->Init(TRUE_CAA), S_OK);
  CATIProduct_var fresh = root_of(document);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->GetChildrenCount(), 0);
  EXPECT_EQ(root->GetChildrenCount(), 0);  // the old root is gone
  document->Release();
}

// Runs the report as a program of its own, so no session is needed here. It works in the temporary
// folder, which is why the names given to it and printed by it are bare file names.
TEST(CaaDocReport, TheFixtureReportsAndSavesToTheSameText) {
  Temp_folder folder("caa_report");
  copy_fixture(folder);
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "top.CATProduct", "save", "copy.CATProduct"},
                                      Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // The whole output is compared, order included: a sub-product's own lines follow its instance at
  // once, so plate.1 comes before gone.1. Numbers are printed with as many digits as they need to
  // be read back, such as 33.333333333333336 for 100/3.
  EXPECT_EQ(run.out,
            "document top.CATProduct type CATProduct\n"
            "product top children 4\n"
            "property Material Steel\n"
            "property Mass 1.25 kg\n"
            "instance bolt.1 of bolt link ok coef 1 0 0 0 1 0 0 0 1 0.1 -20 0.001\n"
            "instance bolt.2 of bolt link ok coef 2 0 0 0 2 0 0 0 2 40 0 0\n"
            "instance sub.1 of sub link ok coef 0 -1 0 1 0 0 0 0 1 0 0 33.333333333333336\n"
            "product sub children 1\n"
            "instance plate.1 of plate link ok coef 1 0 0 0 1 0 0 0 1 0 0 12.5\n"
            "instance gone.1 of gone link broken coef 1 0 0 0 1 0 0 0 1 0 0 0\n"
            "save copy.CATProduct\n");
  EXPECT_EQ(read_whole_file(folder.path("copy.CATProduct")), read_whole_file(folder.path("top.CATProduct")));
  const Program_run missing = run_program({GCV_CAA_DOC_REPORT, "none.CATProduct"}, Program_setup{{}, folder.path(), ""});
  EXPECT_EQ(missing.status, 1);
  // rfind with position 0 can match at the start alone, so this asks whether the output begins
  // with the word error.
  EXPECT_EQ(missing.out.rfind("error ", 0), 0u) << missing.out;
}

}  // namespace

namespace {

// Two handles are taken from one document to show that starting and ending through one is seen by
// the other. Once the document is removed, Init answers CAA_E_DEAD.
TEST_F(CaaDocuments, SpaceAnalysisStartsAndEnds) {
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", document), S_OK);
  CATVar<CATISpaEnvironment> space{CATBaseUnknown_var(document)};
  ASSERT_TRUE(space);
  EXPECT_FALSE(space->IsStarted());
  EXPECT_EQ(space->Init(), S_OK);
  CATVar<CATISpaEnvironment> other{CATBaseUnknown_var(document)};
  EXPECT_TRUE(other->IsStarted());  // the document's state, not the handle's
  EXPECT_EQ(space->End(), S_OK);
  EXPECT_FALSE(other->IsStarted());
  ASSERT_EQ(CATDocumentServices::Remove(*document), S_OK);
  EXPECT_EQ(space->Init(), CAA_E_DEAD);
  document->Release();
}

}  // namespace

namespace {

// A shape representation's mode and the documents it links, and the
// environment a document is kept in.
TEST_F(CaaDocuments, ShapeRepresentationModesDocIdsAndEnvironments) {
  Temp_folder folder("caa_shape_reps");
  copy_fixture(folder);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(folder.path("bolt.CATPart")), document), S_OK);
  CATIProduct_var bolt = root_of(document);
  ASSERT_TRUE(bolt);
  // An absolute path, to set against the bolt's own cgr representation, whose path is relative.
  // The two also differ in mode: 1 for the cgr file and 2 for the CATPart.
  ASSERT_EQ(bolt->AddShapeRepresentation("Light", "/parts/light.CATPart", "CATPart"), S_OK);
  int mode = -1;
  EXPECT_EQ(bolt->GetShapeRepresentationMode("CGR", mode), S_OK);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(bolt->GetShapeRepresentationMode("Light", mode), S_OK);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(bolt->GetShapeRepresentationMode("Heavy", mode), CAA_E_NOT_FOUND);
  CATListValCATUnicodeString identifiers, types;
  // The identifier is the full path of the file, worked out from the part's folder when the stored
  // path is relative. GetShapeRepresentation, in contrast, gives bolt.cgr as it is stored.
  ASSERT_EQ(bolt->GetShapeRepresentationDocIds("CGR", identifiers, types), S_OK);
  ASSERT_EQ(identifiers.Size(), 1);
  EXPECT_EQ(identifiers[1].utf8(), folder.path("bolt.cgr"));  // relative to the part's folder
  EXPECT_EQ(types[1].utf8(), "cgr");
  ASSERT_EQ(bolt->GetShapeRepresentationDocIds("Light", identifiers, types), S_OK);
  EXPECT_EQ(identifiers[1].utf8(), "/parts/light.CATPart");
  // The lists still hold the answer of the call above, and a failing call has to empty them, so a
  // caller cannot take old entries for new ones.
  EXPECT_EQ(bolt->GetShapeRepresentationDocIds("Heavy", identifiers, types), CAA_E_NOT_FOUND);
  EXPECT_EQ(identifiers.Size(), 0);
  EXPECT_EQ(types.Size(), 0);

  CATIDocEnvironment* environment = nullptr;
  EXPECT_EQ(document->GetDocEnvironment(nullptr), E_INVALIDARG);
  ASSERT_EQ(document->GetDocEnvironment(&environment), S_OK);
  CATUnicodeString name, display;
  EXPECT_EQ(environment->GetEnvironmentName(name), S_OK);
  EXPECT_EQ(name.utf8(), "File");
  EXPECT_EQ(environment->GetDisplayName(display), S_OK);
  EXPECT_EQ(display.utf8(), folder.path("bolt.CATPart"));
  environment->Release();
  // A document never saved shows its identifier.
  CATDocument* made = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", made), S_OK);
  ASSERT_EQ(made->GetDocEnvironment(&environment), S_OK);
  CATIDocId* id = nullptr;
  ASSERT_EQ(made->GetDocId(&id), S_OK);
  CATUnicodeString identifier;
  EXPECT_EQ(id->GetIdentifier(identifier), S_OK);
  id->Release();
  EXPECT_EQ(environment->GetDisplayName(display), S_OK);
  EXPECT_EQ(display, identifier);
  // Gone with its document.
  ASSERT_EQ(CATDocumentServices::Remove(*made), S_OK);
  // The environment is an object of its own that outlives its document: its calls fail from now
  // on, but the reference to it has still to be released.
  EXPECT_TRUE(FAILED(environment->GetDisplayName(display)));
  environment->Release();
  made->Release();
  bolt = CATIProduct_var();
  document->Release();
}

}  // namespace

// A removed document's handles stay dead though the call before was on
// the same document, and its neighbours keep answering as themselves.
TEST_F(CaaDocuments, HandlesOfARemovedDocumentStayDead) {
  CATDocument* a = nullptr;
  CATDocument* b = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", a), S_OK);
  ASSERT_EQ(CATDocumentServices::New("Product", b), S_OK);
  CATIProduct_var root_a = root_of(a);
  CATIProduct_var root_b = root_of(b);
  ASSERT_TRUE(root_a);
  ASSERT_TRUE(root_b);
  // Gives the second product one child, so that the two roots answer differently, 0 and 1. A
  // handle that reached the wrong document would show up by its count.
  ASSERT_TRUE(root_b->AddNewProduct("b1"));
  CATListValCATUnicodeString reps;
  ASSERT_EQ(root_b->GetShapeRepresentations(reps), S_OK);
  ASSERT_EQ(root_a->GetShapeRepresentations(reps), S_OK);
  EXPECT_EQ(root_a->GetChildrenCount(), 0);
  EXPECT_EQ(root_b->GetChildrenCount(), 1);
  // From here on the handles of the removed document have to answer CAA_E_DEAD, whichever document
  // the call before was on: right after the removal, after a call on the neighbour, and after a
  // new document has been made.
  ASSERT_EQ(CATDocumentServices::Remove(*a), S_OK);
  EXPECT_EQ(root_a->check(), CAA_E_DEAD);
  EXPECT_EQ(a->check(), CAA_E_DEAD);
  EXPECT_EQ(root_a->GetShapeRepresentations(reps), CAA_E_DEAD);
  EXPECT_EQ(CATDocumentServices::Remove(*a), CAA_E_DEAD);
  EXPECT_EQ(root_b->GetChildrenCount(), 1);
  EXPECT_EQ(root_a->check(), CAA_E_DEAD);
  // A document made after it has a number of its own.
  CATDocument* c = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", c), S_OK);
  EXPECT_EQ(root_a->check(), CAA_E_DEAD);
  EXPECT_EQ(root_of(c)->GetChildrenCount(), 0);
  EXPECT_EQ(a->check(), CAA_E_DEAD);
  // A dead handle is still a reference the caller owns, so it is released like the living ones.
  a->Release();
  b->Release();
  c->Release();
}

// The same when the session ends with the document found just before.
TEST_F(CaaDocuments, HandlesOfAnEndedSessionStayDead) {
  // Ends the whole session and not just one document, then makes a session of the same name with a
  // new product in it. The old handles must not come to life on the new document.
  CATDocument* a = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", a), S_OK);
  CATIProduct_var root_a = root_of(a);
  ASSERT_TRUE(root_a);
  ASSERT_TRUE(root_a->AddNewProduct("a1"));
  EXPECT_EQ(root_a->GetChildrenCount(), 1);
  ASSERT_EQ(Delete_Session("TestSession"), S_OK);
  EXPECT_EQ(root_a->check(), CAA_E_DEAD);
  EXPECT_EQ(a->check(), CAA_E_DEAD);
  ASSERT_EQ(Create_Session("TestSession", session_), S_OK);
  CATDocument* b = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", b), S_OK);
  EXPECT_EQ(root_a->check(), CAA_E_DEAD);
  // GetChildrenCount has no code to return, so a dead root answers 0. It answered 1 before the
  // session ended, so the 0 shows that the old child is no longer reached; check() is what tells a
  // dead root from an empty one.
  EXPECT_EQ(root_a->GetChildrenCount(), 0);
  EXPECT_EQ(root_of(b)->GetChildrenCount(), 0);
  EXPECT_EQ(a->check(), CAA_E_DEAD);
  a->Release();
  b->Release();
}

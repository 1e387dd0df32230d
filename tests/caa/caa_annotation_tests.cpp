// The 3D annotations of the CATIA V5 layer: a part's annotation sets, their
// annotations with names, type words and kinds, the trees of
// representations hung on them, kept in the document's text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/caa/annotations/caa_tps.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_cgr.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "tests/caa/caa_fixture.h"
#include "tests/support/caa/caa_annotation_fixture.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/test_files.h"

namespace {

namespace fs = std::filesystem;

// GCV_SOURCE_DIR is fixed at build time, so the tests find the source tree's own file from any
// working directory.
std::string kept() { return std::string(GCV_SOURCE_DIR) + "/tests/data/caa/annotations.CATPart"; }
// The seed is a second copy of the kept part, under a name without an extension.
// TheBuilderMakesTheFileKept demands the same bytes in both, so one cannot change without the
// other.
std::string fuzz_seed() { return std::string(GCV_SOURCE_DIR) + "/fuzz/corpus/caa_document/annotations"; }


// The conversion asks the object for CATISpecObject and leaves the handle empty when it does not
// answer. That case gives "", so a wrong object shows up as a failed comparison of names and not
// as a call through an empty handle.
std::string name_of(const CATBaseUnknown_var& object) {
  CATISpecObject_var spec(object);
  return spec ? spec->GetName().utf8() : "";
}

// "" comes back in two cases: the object is no spec object, or name_of finds no name for its
// father.
std::string father_of(const CATBaseUnknown_var& object) {
  CATISpecObject_var spec(object);
  return spec ? name_of(CATBaseUnknown_var(CATISpecObject_var::adopt(spec->GetFather()))) : "";
}

// The text of a tree as a CGR file holds it ("" for none).
std::string tree_text(const CATRep* rep) {
  // The static_cast rests on the caa_rep_is_3d test before it. A null tree leaves the text empty,
  // so two absent trees compare equal; the check of annotations that have nothing hung on them
  // uses this.
  std::string text;
  if (rep && caa_rep_is_3d(*rep)) caa_cgr_text(static_cast<const CAT3DRep&>(*rep), text);
  return text;
}

// Holds one document per test. A test fills document_ through open or by assigning what New gave
// it, reaches the annotation interfaces through annotations(), and leaves the release to TearDown.
class CaaAnnotations : public CaaSession {
 protected:
  void open(const std::string& file, bool read_only) {
    // A failed ASSERT_EQ ends this helper alone, not the test that called it, so a test still has
    // to check what it gets from the document, as ASSERT_TRUE(root) does further down.
    ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(file), document_, read_only ? TRUE_CAA : FALSE_CAA),
              S_OK)
        << caa_error_text(CAA_E_BAD_FILE);
  }
  // A fresh handle is made from document_ at each call; it is empty if the document does not
  // answer the interface. The fixture's own reference in document_ is untouched.
  CATVar<CATITPSDocument> annotations() const { return CATVar<CATITPSDocument>{CATBaseUnknown_var(document_)}; }
  void TearDown() override {
    // The document is released while the session still stands, so this comes before the base
    // class's TearDown. The test for null covers a test whose open failed.
    if (document_) document_->Release();
    CaaSession::TearDown();
  }
  Temp_folder folder_{"caa_annotations"};
  CATDocument* document_ = nullptr;
};

TEST_F(CaaAnnotations, TheBuilderMakesTheFileKept) {
  ASSERT_EQ(caa_build_annotation_part(folder_.path("annotations.CATPart")), S_OK) << caa_error_text(E_FAIL);
  // Being set is enough, whatever the value. The fresh part then overwrites the kept file and the
  // seed before the comparisons, which compare it with its own copies: this is the way to renew
  // the samples after a wanted change of format.
  if (std::getenv("GCV_WRITE_SAMPLES")) {
    fs::copy_file(folder_.path("annotations.CATPart"), kept(), fs::copy_options::overwrite_existing);
    fs::copy_file(folder_.path("annotations.CATPart"), fuzz_seed(), fs::copy_options::overwrite_existing);
  }
  // Whole files are compared, so the builder and the writer must give the same bytes on every run;
  // anything that varies, such as a time or an address in the text, would fail here.
  EXPECT_EQ(read_whole_file(folder_.path("annotations.CATPart")), read_whole_file(kept()));
  EXPECT_EQ(read_whole_file(fuzz_seed()), read_whole_file(kept()));
}

// The stroked annotations' part is the builder's, byte for byte, and each
// of its annotations shows its tree.
TEST_F(CaaAnnotations, TheStrokedBuilderMakesTheFileKept) {
  const std::string stroked = std::string(GCV_SOURCE_DIR) + "/tests/data/caa/stroked.CATPart";
  ASSERT_EQ(caa_build_stroked_part(folder_.path("stroked.CATPart")), S_OK) << caa_error_text(E_FAIL);
  if (std::getenv("GCV_WRITE_SAMPLES"))
    fs::copy_file(folder_.path("stroked.CATPart"), stroked, fs::copy_options::overwrite_existing);
  EXPECT_EQ(read_whole_file(folder_.path("stroked.CATPart")), read_whole_file(stroked));
  // The kept file is opened, not the fresh document reused, so the trees checked below have been
  // through the loader. The sets and annotations are then listed from it.
  open(stroked, true);
  CATListValCATBaseUnknown_var sets, listed;
  ASSERT_EQ(annotations()->GetSets(sets), S_OK);
  ASSERT_EQ(sets.Size(), 1);
  ASSERT_EQ(CATVar<CATITPSSet>(sets[1])->GetTPSs(listed), S_OK);
  ASSERT_EQ(listed.Size(), 11);
  // These lists count from 1 and their last index is Size() itself, so the loop runs from 1 to 11
  // inclusive.
  for (int i = 1; i <= listed.Size(); ++i) {
    const std::string name = name_of(listed[i]);
    CATVar<CATI3DGeoVisu> visu(listed[i]);
    ASSERT_TRUE(visu) << name;
    // The tree is built anew for the name and belongs to the test, which destroys it at the end of
    // the pass. What GiveRep returns is not destroyed here.
    CAT3DBagRep* tree = caa_stroked_tree(name);
    if (!tree) {
      // Two coordinates have no tree. Naming them keeps the branch from hiding a mistake: if
      // caa_stroked_tree gave null for another name, such as one misspelt in the file, the test
      // would fail here and not skip it.
      EXPECT_TRUE(name == "Coordinate.2" || name == "Coordinate.3") << name;
      EXPECT_EQ(visu->GiveRep(), nullptr) << name;
      continue;
    }
    // The two trees are separate objects, so they are compared by the text each would have in a
    // CGR file.
    EXPECT_EQ(tree_text(visu->GiveRep()), tree_text(tree)) << name;
    tree->Destroy();
  }
}

// The kept part opened afresh: its sets and annotations in order with
// their names, types and kinds, each showing the tree hung on it; saved
// again, the same text.
TEST_F(CaaAnnotations, TheKeptPartOpensWithItsSetsAnnotationsAndTreesAndSavesTheSameText) {
  open(kept(), true);
  CATVar<CATITPSDocument> root = annotations();
  ASSERT_TRUE(root);
  CATListValCATBaseUnknown_var sets;
  ASSERT_EQ(root->GetSets(sets), S_OK);
  // An ASSERT and not an EXPECT, because sets[1] and sets[2] are read straight after it.
  ASSERT_EQ(sets.Size(), 2);
  EXPECT_EQ(name_of(sets[1]), "Annotation Set.1");
  EXPECT_EQ(name_of(sets[2]), "Annotation Set.2");
  EXPECT_EQ(CATISpecObject_var(sets[1])->GetType().utf8(), "CATTPSSet");
  EXPECT_EQ(CATISpecObject_var(sets[1])->GetSuperType().utf8(), "CATEarlySpecAttr");
  EXPECT_EQ(father_of(sets[2]), "Part1");

  using K = Caa_annotation_kinds;
  // The rows stand in the order the annotations are listed: those of set 1, then those of set 2.
  // The loop below pairs them by position, so a new annotation in the sample needs its row at the
  // same place.
  struct Expected {
    int set;
    const char* name;
    const char* type;
    IID super_type, kind;
  } expected[] = {
      {1, "Text.1", "CATTPSText", K::non_semantic(), K::text()},
      {1, "Flatness.1", "CATTPSFlatness", K::form(), K::flatness()},
      {2, "Datum.1", "CATTPSDatumSimple", K::datum(), K::simple_datum()},
      {2, "Text.2", "CATTPSText", K::non_semantic(), K::text()},
  };
  // Both sets are flattened into one vector that counts from 0: listed[0] and listed[1] are from
  // set 1, listed[2] and listed[3] from set 2.
  std::vector<CATBaseUnknown_var> listed;
  for (int s = 1; s <= 2; ++s) {
    CATVar<CATITPSSet> set(sets[s]);
    ASSERT_TRUE(set);
    CATListValCATBaseUnknown_var in_set;
    ASSERT_EQ(set->GetTPSs(in_set), S_OK);
    // Exactly two in each set makes four entries, the number of rows in expected; without this
    // check a longer set would send expected[i] past its end.
    ASSERT_EQ(in_set.Size(), 2);
    for (int k = 1; k <= in_set.Size(); ++k) listed.push_back(in_set[k]);
  }
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    CATVar<CATITPS> annotation(listed[i]);
    ASSERT_TRUE(annotation);
    EXPECT_EQ(name_of(listed[i]), e.name);
    EXPECT_EQ(CATISpecObject_var(listed[i])->GetType().utf8(), e.type);
    IID super_type{}, kind{};
    ASSERT_EQ(annotation->GetSuperType(super_type), S_OK);
    ASSERT_EQ(annotation->GetType(kind), S_OK);
    // The identifiers are compared in their braced text, so a failure prints something that can be
    // read.
    EXPECT_EQ(caa_iid_text(super_type), caa_iid_text(e.super_type));
    EXPECT_EQ(caa_iid_text(kind), caa_iid_text(e.kind));
    EXPECT_EQ(father_of(listed[i]),
              e.set == 1 ? "Annotation Set.1" : "Annotation Set.2");
    // The tree got back through the annotation is the one hung on it.
    CATVar<CATI3DGeoVisu> visu(listed[i]);
    ASSERT_TRUE(visu);
    // For an annotation with nothing hung on it this is null and tree_text gives "", so the
    // comparison then demands that nothing is shown either. The checks on the tree's shape apply
    // only when there is one.
    CAT3DBagRep* hung = caa_annotation_tree(e.name);
    const CATRep* shown = visu->GiveRep();
    EXPECT_EQ(tree_text(shown), tree_text(hung));
    if (hung) {
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(shown->IsAKindOf("CAT3DBagRep"));
      // The shape is a 3D bag with a single CAT2DTo3DRep in it. The size is asserted first because
      // at(0) on an empty list would not return.
      ASSERT_EQ(shown->GetChildren()->size(), 1u);
      EXPECT_TRUE(shown->GetChildren()->at(0)->IsAKindOf("CAT2DTo3DRep"));
      hung->Destroy();
    }
  }
  // The hidden text shows nothing and is hidden; the others are shown.
  EXPECT_EQ(CATVar<CATIMechanicalVisu>(listed[3])->IsShown(), S_FALSE);
  EXPECT_EQ(CATVar<CATIMechanicalVisu>(listed[0])->IsShown(), S_OK);
  // A set shows the bag of its annotations' trees.
  const CATRep* first_set = CATVar<CATI3DGeoVisu>(sets[1])->GiveRep();
  ASSERT_NE(first_set, nullptr);
  // Two children, one for each annotation of the first set: Text.1 and Flatness.1.
  EXPECT_EQ(first_set->GetChildren()->size(), 2u);

  // The document was opened read only, yet saving it under another path is allowed. Equal bytes
  // show that loading and saving neither drop nor reorder anything in the kept text.
  ASSERT_EQ(CATDocumentServices::SaveAs(*document_, CATUnicodeString::from_utf8(folder_.path("again.CATPart"))), S_OK);
  EXPECT_EQ(read_whole_file(folder_.path("again.CATPart")), read_whole_file(kept()));
}

TEST_F(CaaAnnotations, TheSetsAndAnnotationsCheckTheirArguments) {
  CATDocument* part = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Part", part), S_OK);
  // Handing the new document to the fixture at once means it is released even if a later ASSERT
  // leaves the test early.
  document_ = part;
  CATVar<CATITPSDocument> root = annotations();
  ASSERT_TRUE(root);
  CATListValCATBaseUnknown_var sets;
  EXPECT_EQ(root->GetSets(sets), S_OK);
  EXPECT_EQ(sets.Size(), 0);
  CATVar<CATITPSSet> set;
  EXPECT_EQ(root->CreateSet(CATUnicodeString(), set), E_INVALIDARG);
  ASSERT_EQ(root->CreateSet(CATUnicodeString::from_utf8("Annotation Set.1"), set), S_OK);
  const IID text = Caa_annotation_kinds::text(), non_semantic = Caa_annotation_kinds::non_semantic(), none{};
  // Each row spoils one argument and keeps the others good, so the refusal can be put down to that
  // argument. The identifier called none is all zeros.
  struct Case {
    const char* what;
    const char* type;
    const char* name;
    IID super_type, kind;
  } refused[] = {
      {"no type word", nullptr, "Text.1", non_semantic, text},
      {"a type word not of an annotation", "GSMPoint", "Text.1", non_semantic, text},
      {"the set's type word", "CATTPSSet", "Text.1", non_semantic, text},
      {"an empty name", "CATTPSText", "", non_semantic, text},
      {"no super type", "CATTPSText", "Text.1", none, text},
      {"no type", "CATTPSText", "Text.1", non_semantic, none},
  };
  for (const Case& c : refused) {
    CATVar<CATITPS> annotation;
    EXPECT_EQ(set->CreateTPS(c.type, CATUnicodeString::from_utf8(c.name), c.super_type, c.kind, annotation),
              E_INVALIDARG)
        << c.what;
    EXPECT_FALSE(annotation) << c.what;
  }
  CATListValCATBaseUnknown_var listed;
  ASSERT_EQ(set->GetTPSs(listed), S_OK);
  // The refused calls must leave nothing behind them: the set is still empty after all six.
  EXPECT_EQ(listed.Size(), 0);
  // A feature under the set that is no annotation is not listed, and a
  // set answers no annotation's interface.
  CATVar<CATIPrtContainer> container{CATBaseUnknown_var(part)};
  // The stray carries an annotation's type word and sits under the set, but it was made by
  // CreateFeature and not by CreateTPS. It does not answer CATITPS, so the type word alone does
  // not make an annotation.
  CATISpecObject_var stray = container->CreateFeature("CATTPSText", CATUnicodeString::from_utf8("Stray"));
  ASSERT_EQ(CATVar<CATIDescendants>(set)->Append(stray), S_OK);
  CATVar<CATITPS> annotation;
  ASSERT_EQ(set->CreateTPS("CATTPSText", CATUnicodeString::from_utf8("Text.1"), non_semantic, text, annotation), S_OK);
  ASSERT_EQ(set->GetTPSs(listed), S_OK);
  ASSERT_EQ(listed.Size(), 1);
  EXPECT_EQ(name_of(listed[1]), "Text.1");
  EXPECT_FALSE(CATVar<CATITPS>(stray));
  EXPECT_FALSE(CATVar<CATITPS>(set));
  EXPECT_FALSE(CATVar<CATITPSSet>(annotation));
  ASSERT_EQ(root->GetSets(sets), S_OK);
  EXPECT_EQ(sets.Size(), 1);
  // A fault makes the listing fail and leaves the list as it was.
  caa_fault_set("CATITPSSet::GetTPSs", 1, E_FAIL);
  EXPECT_EQ(set->GetTPSs(listed), E_FAIL);
  EXPECT_EQ(listed.Size(), 1);

  // Read only: nothing made.
  CATDocument* read_only = nullptr;
  // document_ is in use, so this second document is released by hand. The results are gathered in
  // variables and checked after the Release, since an ASSERT in between could leave the test
  // without it.
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString::from_utf8(kept()), read_only, TRUE_CAA), S_OK);
  CATVar<CATITPSDocument> locked{CATBaseUnknown_var(read_only)};
  CATVar<CATITPSSet> none_made;
  CATVar<CATITPS> not_made;
  CATListValCATBaseUnknown_var kept_sets;
  const HRESULT set_made = locked ? locked->CreateSet(CATUnicodeString::from_utf8("Annotation Set.3"), none_made) : E_FAIL;
  const HRESULT listed_sets = locked ? locked->GetSets(kept_sets) : E_FAIL;
  // This needs GetSets to have run on the line before. With no set to call, E_FAIL stands in,
  // which differs from CAA_E_LOCKED and so still fails the check below.
  const HRESULT annotation_made =
      kept_sets.Size() > 0 ? CATVar<CATITPSSet>(kept_sets[1])->CreateTPS(
                                 "CATTPSText", CATUnicodeString::from_utf8("Text.3"), non_semantic, text, not_made)
                           : E_FAIL;
  read_only->Release();
  EXPECT_EQ(set_made, CAA_E_LOCKED);
  EXPECT_EQ(listed_sets, S_OK);
  EXPECT_EQ(kept_sets.Size(), 2);
  EXPECT_EQ(annotation_made, CAA_E_LOCKED);
  EXPECT_FALSE(none_made);
  EXPECT_FALSE(not_made);

  // Only parts hold annotation sets.
  CATDocument* product = nullptr;
  ASSERT_EQ(CATDocumentServices::New("Product", product), S_OK);
  EXPECT_FALSE(CATVar<CATITPSDocument>(CATBaseUnknown_var(product)));
  product->Release();
}

TEST(CaaAnnotationKinds, IdentifiersReadBackInTheirBracedFormOnly) {
  IID iid{};
  ASSERT_TRUE(caa_iid_of_text("{75A60F7A-4006-11D3-A92C-006094B99C4B}", iid));
  EXPECT_EQ(iid, Caa_annotation_kinds::form());
  EXPECT_EQ(iid.Data1, 0x75A60F7Au);
  // Data4 holds the last eight bytes in the order they are written, so its last byte is the final
  // pair of digits, 4B.
  EXPECT_EQ(iid.Data4[7], 0x4B);
  EXPECT_EQ(caa_iid_text(iid), "{75A60F7A-4006-11D3-A92C-006094B99C4B}");
  EXPECT_EQ(caa_iid_text(IID_CATITPSDocument), "{5E386D4D-4349-11D3-A92D-006094B99C4B}");
  EXPECT_EQ(caa_iid_text(IID_CATITPSSet), "{F4A2D38F-3DDC-11D3-A929-006094B99C4B}");
  // In turn: lower-case digits, no braces, a hyphen left out, a G that is no hexadecimal digit, a
  // hyphen moved so that the length is still right, and the empty text.
  for (const char* bad : {"{75a60f7a-4006-11d3-a92c-006094b99c4b}", "75A60F7A-4006-11D3-A92C-006094B99C4B",
                          "{75A60F7A-4006-11D3-A92C006094B99C4B}", "{75A60F7A-4006-11D3-A92C-006094B99C4G}",
                          "{75A60F7A4006-11D3-A92C-006094B99C4B-}", ""}) {
    // Starting from another valid identifier shows up a parser that writes part of its result
    // before it finds the fault.
    IID untouched = Caa_annotation_kinds::text();
    EXPECT_FALSE(caa_iid_of_text(bad, untouched)) << bad;
    EXPECT_EQ(untouched, Caa_annotation_kinds::text()) << bad;
  }
}

TEST_F(CaaAnnotations, ABadAnnotationRowFailsTheOpenWithItsLine) {
  const std::string good = read_whole_file(kept());
  const std::size_t row = good.find(" annotation l1 ");
  ASSERT_NE(row, std::string::npos);
  // The row is widened to its whole line: back to the newline before it, then on to the one after
  // it, which is left out.
  const std::size_t start = good.rfind('\n', row) + 1;
  const std::string line = good.substr(start, good.find('\n', row) - start);
  std::istringstream fields(line);
  std::string tag, word, links, feature;
  fields >> tag >> word >> links >> feature;
  const std::string super_type = caa_iid_text(Caa_annotation_kinds::non_semantic());
  const std::string kind = caa_iid_text(Caa_annotation_kinds::text());
  // Builds a row as the file writes it, each text led by its length: an identifier has 38
  // characters and becomes t38:{...}. The lengths are worked out anew, so an edited row is still
  // well formed and fails for its content.
  auto row_text = [&](const std::string& at, const std::string& link, const std::string& a, const std::string& b) {
    return at + " annotation l1 " + link + " t" + std::to_string(a.size()) + ":" + a + " t" +
           std::to_string(b.size()) + ":" + b;
  };
  // Proves that row_text gives back the file's own line. Without this, the edits below could be
  // refused for a slip in the layout and not for the field they change.
  ASSERT_EQ(line, row_text(tag, feature, super_type, kind));
  // The first set's feature: the line holding its type word.
  const std::size_t set_line = good.rfind('\n', good.find(" t9:CATTPSSet ")) + 1;
  const std::string set_tag = good.substr(set_line, good.find(' ', set_line) - set_line);
  // The last tag, named by the end line, and the one after it.
  const std::string last = good.substr(good.rfind("\nend ") + 5, good.size() - good.rfind("\nend ") - 6);
  // The duplicate row takes the tag after the last, and the end line in that case is raised to
  // match, so the repeated feature is the one thing wrong with the text.
  const std::string next = std::to_string(std::stoi(last) + 1);
  struct Case {
    const char* what;
    std::string from, to;
  } cases[] = {
      {"as written", "", ""},
      {"a row of no feature", line, row_text(tag, "1", super_type, kind)},
      {"a row of a set", line, row_text(tag, set_tag, super_type, kind)},
      {"a lower-case identifier", line, row_text(tag, feature, "{f4a2d395-3ddc-11d3-a929-006094b99c4b}", kind)},
      {"an identifier all zero", line, row_text(tag, feature, super_type, "{00000000-0000-0000-0000-000000000000}")},
      {"a second row of one feature", "\nend " + last + "\n",
       "\n" + row_text(next, feature, super_type, kind) + "\nend " + next + "\n"},
      {"a row in a text of version 16", " caa " + std::to_string(caa_text_version) + "\n", " caa 16\n"},
  };
  std::vector<Caa_text_case> edits;
  // c is a reference into cases, so the pointers from c_str() hold for as long as cases does. A
  // loop variable taken by value would leave them dangling after each pass.
  for (const Case& c : cases) edits.push_back({c.what, c.from.c_str(), c.to.c_str()});
  expect_opens_only_as_written(good, edits);
  EXPECT_NE(caa_error_text(CAA_E_BAD_FILE).find("line"), std::string::npos) << caa_error_text(CAA_E_BAD_FILE);
}

TEST(CaaAnnotationReport, TheKeptPartReportsItsAnnotationsAndSavesTheSameText) {
  Temp_folder folder("caa_annotation_report");
  // The program runs in the temporary folder with plain file names, so it reads and writes there
  // and the kept file is not touched.
  fs::copy_file(kept(), folder.path("annotations.CATPart"));
  const Program_run run = run_program({GCV_CAA_DOC_REPORT, "annotations.CATPart", "save", "copy.CATPart"},
                                      Program_setup{{}, folder.path(), ""});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // The four rows are looked for as one string, which fixes their order and allows no line between
  // them. Text.2, the hidden one, has reps 0.
  EXPECT_NE(run.out.find("annotation Annotation Set.1 Text.1 CATTPSText {F4A2D395-3DDC-11D3-A929-006094B99C4B} "
                         "{F4A2D394-3DDC-11D3-A929-006094B99C4B} reps 4 faces 0 triangles 0 area 0\n"
                         "annotation Annotation Set.1 Flatness.1 CATTPSFlatness {75A60F7A-4006-11D3-A92C-006094B99C4B} "
                         "{75A60F82-4006-11D3-A92C-006094B99C4B} reps 4 faces 0 triangles 0 area 0\n"
                         "annotation Annotation Set.2 Datum.1 CATTPSDatumSimple {75A60F7F-4006-11D3-A92C-006094B99C4B} "
                         "{75A60F95-4006-11D3-A92C-006094B99C4B} reps 3 faces 0 triangles 0 area 0\n"
                         "annotation Annotation Set.2 Text.2 CATTPSText {F4A2D395-3DDC-11D3-A929-006094B99C4B} "
                         "{F4A2D394-3DDC-11D3-A929-006094B99C4B} reps 0 faces 0 triangles 0 area 0\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("object CATTPSText Text.2 alias Text.2 colour 255 255 255 show 0 father Annotation Set.2\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(read_whole_file(folder.path("copy.CATPart")), read_whole_file(kept()));
}

}  // namespace

// The write entry of the CATIA V5 leg on blocks made in the test: the part
// written and read back, the units line, the session kept or closed, the
// timing labels, the part modes, the range of ids, empty blocks, failed
// saves and the blocks it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "catia5/helper_library/lookups.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/leg/part_writer.h"
#include "catia5/write/leg/write_entry.h"
#include "catia5/write/leg/write_run.h"
#include "catia5/write/services/entity_flags.h"
#include "frame/reports/entity_account.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/brep_topology.h"
#include "gco/records/structure.h"
#include "platform/caa/core/caa_session.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/materials/caa_material.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_geometry.h"
#include "platform/os/os_file.h"
#include "platform/parasolid/core/kernel_session.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_account.h"
#include "tests/catia5_write/write_part_fixture.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/drawing_builders.h"
#include "tests/support/catia5/write_blocks.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"
#include "tests/catia5_write/write_entry_fixture.h"

namespace {

// The count is static and no test puts it back, so the readings go 10, 20, 30 and on across the
// whole program. Time that moves by a fixed step keeps the timing test independent of the machine;
// a test may rely on the order of readings but not on their values. The fixture's TearDown takes
// the clock out again.
long fixed_clock() {
  static long now = 0;
  return now += 10;
}

// The three readers below work the same way: close whatever session is current, open one named
// "check", read the saved file, and close it. A test may therefore call them after a run that kept
// its session as well as after one that closed it, and no session is current afterwards, so the
// next put can ask for a new one.
class Write_entry_test : public Write_entry_fixture {
 protected:
  // The features of the type in the saved part, read in a session of its own.
  int saved_features(const std::string& path, const char* type) {
    // Sessions are deleted by name, and only two names are known here: the write run's
    // "SampleSession", recognised by its pointer, and "check" for anything else. A test that opens
    // a session under another name has to delete it itself before it calls a reader.
    if (caa_current_session()) Delete_Session(caa_current_session() == catia5_write_session ? "SampleSession" : "check");
    // The pointer would otherwise still name the session just deleted, and a later comparison with
    // the current session could pick the wrong name.
    catia5_write_session = nullptr;
    CATSession* session = nullptr;
    if (Create_Session("check", session) != S_OK) return -1;
    CATDocument* document = nullptr;
    // The count starts at -1 so that a file that does not open differs from a part without such
    // features. An expected 0 thus also proves that the part was saved and can be read.
    int n = -1;
    if (SUCCEEDED(CATDocumentServices::Open(CATUnicodeString(path.c_str()), document)) && document) {
      CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
      // A document without a part container gives an empty handle here. The list then stays empty
      // and the result is 0, not -1.
      CATVar<CATIDescendants> part(container ? container->GetPart() : CATISpecObject_var());
      CATListValCATBaseUnknown_var list;
      if (part) part->GetAllChildren(type, list);
      n = list.Size();
      // The document is released while its session still exists; the handles on its container and
      // part go at the end of this block, also before the session is deleted.
      document->Release();
    }
    Delete_Session("check");
    return n;
  }
  // Each feature of the type in the saved part as "alias in father's
  // alias", in tree order, read in a session of its own.
  std::vector<std::string> saved_places(const std::string& path, const char* type) {
    if (caa_current_session()) Delete_Session(caa_current_session() == catia5_write_session ? "SampleSession" : "check");
    catia5_write_session = nullptr;
    CATSession* session = nullptr;
    // Unlike the count above, an empty result does not tell a part that failed to open from one
    // without such features. Compare it with a list that has entries.
    std::vector<std::string> places;
    if (Create_Session("check", session) != S_OK) return places;
    CATDocument* document = nullptr;
    if (SUCCEEDED(CATDocumentServices::Open(CATUnicodeString(path.c_str()), document)) && document) {
      CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
      CATVar<CATIDescendants> part(container ? container->GetPart() : CATISpecObject_var());
      CATListValCATBaseUnknown_var list;
      if (part) part->GetAllChildren(type, list);
      // CAA lists count from 1, so the loop runs from 1 up to and including Size().
      for (int i = 1; i <= list.Size(); ++i) {
        CATISpecObject_var feature(list[i]);
        if (!feature) continue;
        const CATISpecObject_var father = CATISpecObject_var::adopt(feature->GetFather());
        // A feature or father without the alias interface gives an empty string, so its entry
        // still appears, as in "Point 1 in " when the father has no alias.
        const auto alias = [](const CATISpecObject_var& f) {
          CATVar<CATIAlias> named{CATBaseUnknown_var(f)};
          return named ? std::string(named->GetAlias().ConvertToChar()) : std::string();
        };
        places.push_back(alias(feature) + " in " + alias(father));
      }
      document->Release();
    }
    Delete_Session("check");
    return places;
  }
  // The model size and resolution of the saved part's factory, read in a
  // session of its own ({-1, -1} when it does not open).
  std::pair<double, double> saved_scale(const std::string& path) {
    if (caa_current_session())
      Delete_Session(caa_current_session() == catia5_write_session ? "SampleSession" : "check");
    catia5_write_session = nullptr;
    CATSession* session = nullptr;
    // The pair also stays at -1 when the document opens but has no container or no factory, so a
    // real size and resolution cannot be mistaken for a failure.
    std::pair<double, double> scale{-1, -1};
    if (Create_Session("check", session) != S_OK) return scale;
    CATDocument* document = nullptr;
    if (SUCCEEDED(CATDocumentServices::Open(CATUnicodeString(path.c_str()), document)) && document) {
      CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
      CATGeoFactory_var factory =
          container ? CATGeoFactory_var(container->GetGeometricContainer()) : CATGeoFactory_var();
      if (factory) scale = {factory->GetModelSize(), factory->GetResolution()};
      document->Release();
    }
    Delete_Session("check");
    return scale;
  }
};

// This is the plain run from end to end. The features are counted in the file read back from disk,
// not in the document the run held in memory, so the save is tested along with the writing.
TEST_F(Write_entry_test, WritesEveryPointIntoOnePartAndEndsTheProgressFile) {
  Test_block block;
  fill_wireframe_block(block, 3);
  const std::string part = temp_path("wire.CATPart");
  // Without this word the run leaves its session open, and the check for no current session below
  // would fail.
  keywords({"close_session"});
  EXPECT_EQ(put(block, part), 0);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(caa_current_session(), nullptr);
  EXPECT_EQ(saved_features(part, "GSMPoint"), 3);
  EXPECT_EQ(saved_features(part, "GSMCurve"), 1);
  const std::string text = progress_text();
  EXPECT_NE(text.find("Info: units mm\n"), std::string::npos);
  EXPECT_NE(text.find("CATIA5 V5-6R2020 file successfully created"), std::string::npos) << text;
  EXPECT_NE(text.find("--- The End ---\n"), std::string::npos);
}

TEST_F(Write_entry_test, PartCarriesItsNumberPropertiesAndDesignAttributes) {
  Test_block block;
  fill_one_point_block(block);
  // The attribute is put on id 0, the DESIGN, which makes it an attribute of the whole part rather
  // than of one entity.
  block.add_text(0, 46666, "Owner", "works");
  keywords({"close_session", "revision", "R2", "part_number", "BRACKET"});
  const std::string part = temp_path("p.CATPart");
  EXPECT_EQ(put(block, part), 0);
  // A second session can be created here only because close_session made the run delete its own.
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("check", session), S_OK);
  CATDocument* document = nullptr;
  ASSERT_EQ(CATDocumentServices::Open(CATUnicodeString(part.c_str()), document), S_OK);
  CATVar<CATIDocRoots> roots{CATBaseUnknown_var(document)};
  // The list of roots belongs to the caller. It is deleted as soon as the one root has been taken
  // into a handle, which keeps the product alive without the list.
  CATListValCATBaseUnknown_var* list = roots->GiveDocRoots();
  ASSERT_TRUE(list && list->Size() == 1);
  CATIProduct_var product((*list)[1]);
  delete list;
  EXPECT_STREQ(product->GetPartNumber().ConvertToChar(), "BRACKET");
  CATVar<CATIPrdProperties> properties{CATBaseUnknown_var(product.get())};
  CATUnicodeString revision;
  properties->GetRevision(revision);
  EXPECT_STREQ(revision.ConvertToChar(), "R2");
  CATIParmPublisher* set = nullptr;
  ASSERT_EQ(properties->GetUserProperties(set, FALSE_CAA), S_OK);
  CATListValCATBaseUnknown_var parameters;
  set->GetDirectChildren("CATICkeParm", parameters);
  // Exactly one user parameter is expected: the revision and the part number given by keyword go
  // to the product's own properties and must not show up a second time among the user's.
  ASSERT_EQ(parameters.Size(), 1);
  EXPECT_STREQ(CATICkeParm_var(parameters[1])->Name().ConvertToChar(), "Owner");
  set->Release();
  // The product handle is emptied first, so that it does not hold on to an object of the document
  // while the document is released.
  product = CATIProduct_var();
  document->Release();
}

TEST_F(Write_entry_test, UpdateFileNamesEachFacedSurfaceWithItsJoin) {
  Test_block block;
  fill_one_point_block(block);
  // Only this surface has an instance name and a display name. The other has neither, and although
  // a face lies on it too, it must give no line in the info file.
  const int named = block.add(GCO_PSURFACE, nullptr, {.usage = 'g', .tg_id = 77});
  block.add_text(named, 21105, "INST_NAME", "Join.1");
  block.add_text(named, 21106, "DISPLAY_NAME", "Surface.3", 'k');
  const int plain = block.add(GCO_PSURFACE, nullptr, {.usage = 'g', .tg_id = 78});
  // The face on the unnamed surface comes first, so the file cannot be right merely because the
  // first face found is the one reported.
  block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, plain, 1, 1), {.usage = 'g'});
  block.add(GCO_FACE, create_face(CREATE_FACE_FULL, 0, named, 1, 1), {.usage = 'g'});
  const std::string info = temp_path("vavu.txt");
  keywords({"close_session", "update_catpart", info});
  EXPECT_EQ(put(block, temp_path("v.CATPart")), 0);
  // The whole file is compared, which also proves there is no second line. The line holds the
  // surface's block id, its tag 77, and then the join name followed by the display name twice.
  EXPECT_EQ(read_whole_file(info), std::to_string(named) + " 77 Join.1:Surface.3:Surface.3\n");
  EXPECT_NE(progress_text().find("Info: Creating VAVU info file " + info + "\n"), std::string::npos);
  // The existing part is updated from the file and saved, nothing of the
  // block written into it: no line names a surface of the part.
  EXPECT_EQ(put(block, temp_path("v.CATPart")), 0);
  // The count of one shows that the second run did not add the block's point to the part again;
  // writing it in once more would give two.
  EXPECT_EQ(saved_features(temp_path("v.CATPart"), "GSMPoint"), 1);
  EXPECT_NE(progress_text().find("CATIA5 V5-6R2020 file successfully updated"), std::string::npos);
}

// The model size and resolution asked for are set on the part, its factory
// lines written again; values the part cannot take are warned of.
TEST_F(Write_entry_test, ModelSizeAndResolutionAreSetOnThePart) {
  // A size given alone moves the resolution with it at one part in 1e8: 200000 gives 0.002, and
  // 9000000 would give 0.09, the value in the warning. A resolution given alone leaves the size at
  // 100000. The refused pair leaves the part at its standard 100000 and 0.001, and the write still
  // succeeds.
  const struct {
    std::vector<std::string> words;
    double size, resolution;
    const char* line;
  } cases[] = {
      {{}, 100000, 0.001, nullptr},
      {{"model_size", "200000"}, 200000, 0.002, "Info: CATIA5 model size             200000 mm\n"},
      {{"resolution", "0.01"}, 100000, 0.01, "Info: CATIA5 length  resolution       0.01 mm\n"},
      {{"model_size", "9000000"}, 100000, 0.001, "Warn: The model size 9e+06 mm with resolution 0.09 mm cannot be set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "standard" : c.words[0] + " " + c.words[1]);
    // The options belong to the fixture and keywords only add to them, so without this reset the
    // size asked for in one case would still hold in the next.
    options.set_default_write_args();
    std::vector<std::string> words = c.words;
    words.push_back("close_session");
    keywords(words);
    Test_block block;
    fill_one_point_block(block);
    const std::string part = temp_path("scale.CATPart");
    EXPECT_EQ(put(block, part), 0);
    // The values are compared exactly, without a tolerance; they have to come back from the file
    // as the same doubles.
    EXPECT_EQ(saved_scale(part), std::make_pair(c.size, c.resolution));
    const std::string text = progress_text();
    const std::string first = "Info: CATIA5 model size             100000 mm\n";
    if (c.line) {
      EXPECT_NE(text.find(c.line), std::string::npos) << text;
    } else {
      // First and last match at the same place mean that the standard size line is not repeated
      // when nothing was asked for. The search covers the whole progress file, so this works only
      // while the case without words runs first.
      EXPECT_EQ(text.find(first), text.rfind(first)) << text;
    }
  }
}

// The faces of a failed solid (and, under "faces", of a live one) each go
// to the entity writer as a one-face open solid at the end of the block,
// erased again after; the warning comes once.
TEST_F(Write_entry_test, FacesOfAFailedSolidAreWrittenOneByOne) {
  // The cube has six faces. They are written singly when its solid has failed, unless
  // ignore_failed_faces is given, and also for a live solid when "faces" asks for it.
  const struct {
    std::vector<std::string> words;
    bool failed;
    int alone;  // faces written on their own
  } cases[] = {
      {{"dont_print_info"}, true, 6},
      {{"dont_print_info", "ignore_failed_faces"}, true, 0},
      {{"dont_print_info"}, false, 0},
      {{"faces"}, false, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.back() + (c.failed ? " failed" : " live"));
    options.set_default_write_args();
    std::vector<std::string> words = c.words;
    words.push_back("close_session");
    keywords(words);
    Test_block block(64);
    fill_one_point_block(block);
    const Brep_fixture_ids ids = add_cube_brep(block);
    // A he_id of -1 is what marks the solid as failed for the writer; its faces and the rest of
    // the block stay as they were made.
    if (c.failed) block[ids.solid].he_id = -1;
    const int count = block.count();
    // The progress file is opened again for appending after each put and so holds the text of all
    // earlier cases. Its size before the call marks where this run's text begins; the other tests
    // with several runs do the same.
    const std::size_t before = progress_text().size();
    put(block, temp_path("faces.CATPart"));
    const std::string text = progress_text().substr(before);
    EXPECT_EQ(block.count(), count);
    const std::string warning = "Warn: Found face on failed opensolid will attempt to process faces individually\n";
    // Equal first and last positions allow the warning at most once, and are also equal when it is
    // absent. The next check settles whether it has to be there.
    EXPECT_EQ(text.find(warning), text.rfind(warning)) << text;
    EXPECT_EQ(text.find(warning) != std::string::npos, c.alone > 0) << text;
    // Each face's temporary open solid is written by the open-solid writer.
    EXPECT_EQ(text.find(" type OPENSOL\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" type FACE\n"), std::string::npos) << text;
  }
}

// The material the DESIGN names is applied to the part from the catalogue
// the run names, which the run closes with its session.
TEST_F(Write_entry_test, AMaterialOfTheDesignIsAppliedFromTheNamedCatalogue) {
  const std::string catalogue = temp_path("catalogue.CATMaterial");
  {
    CATSession* session = nullptr;
    // The catalogue is made in a session of its own, which must be deleted before put is called:
    // put asks for a new session, and the entry refuses that while one exists.
    ASSERT_EQ(Create_Session("CatalogueSession", session), S_OK);
    CATDocument* document = nullptr;
    ASSERT_EQ(CATDocumentServices::New("Material", document), S_OK);
    CATIMaterialFamily* family = nullptr;
    CATIMaterialFeature* steel = nullptr;
    ASSERT_EQ(CATVar<CATIMaterialLibrary>{CATBaseUnknown_var(document)}->CreateFamily("Metals", family), S_OK);
    ASSERT_EQ(family->CreateMaterial("Steel", steel), S_OK);
    // The material and its family are released before the document that holds them is saved and
    // removed; the session goes last.
    steel->Release();
    family->Release();
    ASSERT_EQ(CATDocumentServices::SaveAs(*document, CATUnicodeString::from_utf8(catalogue)), S_OK);
    ASSERT_EQ(CATDocumentServices::Remove(*document), S_OK);
    document->Release();
    ASSERT_EQ(Delete_Session("CatalogueSession", 0, 0), S_OK);
  }
  keywords({"close_session", "material_catalog", catalogue});
  // The empty name is the counter-case: the catalogue is still named in the options, but with no
  // MATERIAL on the DESIGN the run must not mention a material document at all.
  for (const char* material : {"", "Steel"}) {
    SCOPED_TRACE(material);
    Test_block block;
    fill_one_point_block(block);
    if (*material) block.add_text(0, 46666, "MATERIAL", material);
    const std::size_t before = progress_text().size();
    const std::string part = temp_path("material.CATPart");
    EXPECT_EQ(put(block, part), 0);
    const std::string text = progress_text().substr(before);
    EXPECT_EQ(text.find("Material document") != std::string::npos, *material != 0) << text;
    if (*material) {
      EXPECT_NE(text.find("Info: Applied material \"Steel\" from family \"Metals\" embedded in CATPart\n"),
                std::string::npos)
          << text;
      EXPECT_NE(text.find("Info: Material document is closed\n"), std::string::npos) << text;
    }
  }
}

// Under a power copy the part is written, opened again and locked; the
// layer's parts hold neither a power copy nor a user feature, and the run
// says so.
TEST_F(Write_entry_test, APowerCopyPartIsOpenedAgainAndFindsNoPowerCopy) {
  // This test calls the step below the entry directly, because it needs the document the step
  // hands back. It therefore does what the entry would do: it creates the session, fills the step
  // and cleans up after each round.
  Test_block block;
  fill_one_point_block(block);
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("SampleSession", session), S_OK);
  const std::string part = temp_path("copy.CATPart");
  wr_entity_flags solids, open_solids, faces;
  int counter = 0, step_errors = 0;
  // The step takes the address of the block pointer, so the pointer needs a variable of its own.
  // The step holds plain addresses of this and the other locals, which must live as long as the
  // step is used.
  GCO_block_struct* slots = block.block();
  Catia5_part_step step;
  step.progress = progress_stream();
  step.options = &options;
  step.block = &slots;
  step.output_name = part.c_str();
  step.solids = &solids;
  step.open_solids = &open_solids;
  step.faces = &faces;
  step.file_counter = &counter;
  step.errors = &step_errors;
  // The same step serves both rounds and writes to the same path, so the second round meets the
  // part left by the first. It must still report a created file and hold one point, not two.
  for (int power_copy : {0, 1}) {
    SCOPED_TRACE(power_copy);
    step.power_copy = power_copy;
    const std::size_t before = progress_text().size();
    CATDocument* document = wr_3dxml_and_cgr_output(step);
    // The caller has to dispose of the document handed back: each round removes it from the
    // session and then releases it.
    ASSERT_NE(document, nullptr);
    const std::string text = progress_text().substr(before);
    EXPECT_NE(text.find("file successfully created"), std::string::npos) << text;
    EXPECT_EQ(text.find("Should contain a feature set\n") != std::string::npos, power_copy == 1) << text;
    EXPECT_EQ(text.find("Error: no user feature CAAUserFeatureSample") != std::string::npos, power_copy == 1) << text;
    // The document handed back is the part as saved, locked under a power copy.
    CATVar<CATIPrtContainer> container{CATBaseUnknown_var(document)};
    CATVar<CATIDescendants> root(container ? container->GetPart() : CATISpecObject_var());
    ASSERT_TRUE(root);
    CATListValCATBaseUnknown_var points;
    root->GetAllChildren("GSMPoint", points);
    EXPECT_EQ(points.Size(), 1);
    // This check also does the work. Without a power copy the call removes the document; with one
    // the call must fail, and that failure is the proof of the lock.
    EXPECT_EQ(SUCCEEDED(CATDocumentServices::Remove(*document)), power_copy == 0);
    if (power_copy) {
      // The lock has to come off before the document can be removed. Left in place, it would keep
      // the part in the session.
      EXPECT_EQ(CATUnLockDocument(*document), S_OK);
      EXPECT_EQ(CATDocumentServices::Remove(*document), S_OK);
    }
    document->Release();
  }
  Delete_Session("SampleSession");
}

TEST_F(Write_entry_test, UnitsLineFollowsTheUnitsGiven) {
  // Factors of 1.0 and 25.4 have names in the units line. A factor without one, such as 304.8, is
  // printed as the number itself.
  const std::pair<double, const char*> cases[] = {
      {1.0, "Info: units mm\n"}, {25.4, "Info: units inch\n"}, {304.8, "Info: units 304.8\n"}};
  keywords({"close_session"});
  for (const auto& [units, line] : cases) {
    Test_block block;
    fill_wireframe_block(block, 1, units);
    const std::size_t before = progress_text().size();
    EXPECT_EQ(put(block, temp_path("u.CATPart"), units), 0);
    // The search starts at the old end of the file, so a units line from an earlier case cannot
    // satisfy this one.
    EXPECT_NE(progress_text().find(line, before), std::string::npos) << units;
  }
}

// What the caller reports of the write (the account) goes into the
// progress file before its end line, which stays the file's last: for a
// part written and for one whose folder is a file.
TEST_F(Write_entry_test, CallerReportsBeforeTheEndLine) {
  // A plain file stands where the second output path needs a folder, so "blocked/two.CATPart"
  // cannot be created on any machine, whatever the rights of the user who runs the test.
  const std::string blocked = temp_path("blocked");
  std::ofstream(blocked) << "a file, not a folder\n";
  keywords({"close_session"});
  const struct {
    std::string output;
    int result;
  } cases[] = {{temp_path("one.CATPart"), 0}, {blocked + "/two.CATPart", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    Test_block block;
    fill_one_point_block(block);
    // Each call of the callback adds its result here, so comparing with a list of one value checks
    // two things: it was called exactly once, and it was given the same result that put returns.
    std::vector<int> seen;
    const std::size_t before = progress_text().size();
    EXPECT_EQ(put(block, c.output, 1.0, 1,
                  [&](int result) {
                    seen.push_back(result);
                    log_info("Info: reported %d\n", result);
                  }),
              c.result);
    EXPECT_EQ(seen, std::vector<int>{c.result});
    const std::string text = progress_text().substr(before);
    const std::string end = "--- The End ---\n";
    // The sizes are unsigned, so a text shorter than the end line would make the subtraction below
    // wrap round. Stopping here keeps the substr in range.
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
    const std::size_t reported = text.find("Info: reported " + std::to_string(c.result) + "\n");
    EXPECT_NE(reported, std::string::npos) << text;
    // The first match already sits at the very end, so there is one end line and nothing is
    // written after it.
    EXPECT_EQ(text.find(end), text.size() - end.size()) << text;
    // After what the write said.
    EXPECT_LT(text.find("Info: units mm\n"), reported) << text;
  }
}

TEST_F(Write_entry_test, NullOutputWritesNothingAndKeepsTheProgressFileOpen) {
  Test_block block;
  fill_one_point_block(block);
  // A value other than zero shows that the count is left alone; with 0, a reset by the entry would
  // go unnoticed.
  errors = 2;
  std::FILE* progress = progress_stream();
  // The entry is called directly, since put expects the stream to come back null and then opens
  // the file again. With no output name the stream has to stay open and unchanged in the caller's
  // hands.
  EXPECT_EQ(VXC_put_CATIA5_gco_block(progress, 0, options, "", 1.0, -1.0, -1.0, "GCO id", nullptr, 1, 0,
                                     block.block(), errors, 1),
            0);
  EXPECT_EQ(progress, progress_stream());
  EXPECT_NE(progress, nullptr);
  EXPECT_EQ(errors, 2);
  // A new session was asked for with the last argument, yet none is made when there is nothing to
  // write to.
  EXPECT_EQ(caa_current_session(), nullptr);
}

TEST_F(Write_entry_test, ReadErrorsPassedInAreKeptAndNamedInTheStatusLine) {
  Test_block block;
  fill_one_point_block(block);
  // The count is handed in as if reading had failed three times. A good write adds nothing to it
  // and still returns 0; the read errors only change the wording of the status line.
  errors = 3;
  keywords({"close_session"});
  EXPECT_EQ(put(block, temp_path("r.CATPart")), 0);
  EXPECT_EQ(errors, 3);
  EXPECT_NE(progress_text().find("file created - read errors in translation"), std::string::npos);
}

TEST_F(Write_entry_test, SessionIsReusedClosedOrRefusedWhenItExists) {
  Test_block block;
  fill_one_point_block(block);
  // With new_session 0 and no session open the run still makes one, and without close_session it
  // leaves it behind for the next call.
  EXPECT_EQ(put(block, temp_path("a.CATPart"), 1.0, 0), 0);
  CATSession* first = caa_current_session();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(put(block, temp_path("b.CATPart"), 1.0, 0), 0);
  // The same pointer after a second run shows that the session was taken over, not closed and made
  // anew.
  EXPECT_EQ(caa_current_session(), first);
  // A new session while one is open.
  EXPECT_EQ(put(block, temp_path("c.CATPart"), 1.0, 1), 4);
  EXPECT_NE(progress_text().find("Error: Can't create the session because it already exists\n"), std::string::npos);
  keywords({"close_session"});
  EXPECT_EQ(put(block, temp_path("d.CATPart"), 1.0, 0), 0);
  EXPECT_EQ(caa_current_session(), nullptr);
}

TEST_F(Write_entry_test, SessionFailuresGiveANonZeroResult) {
  Test_block block;
  fill_one_point_block(block);
  // The fault makes the first call of Create_Session fail with the given code. E_FAIL gives a
  // result above zero but no message of its own.
  caa_fault_set("Create_Session", 1, E_FAIL);
  EXPECT_GT(put(block, temp_path("f.CATPart")), 0);
  // This looks through the whole progress file for a line that the second half of the test
  // produces, so the E_FAIL half has to come first.
  EXPECT_EQ(progress_text().find("Error: Can't create the CATIA5 session"), std::string::npos);
  // Any other failure is named.
  caa_faults_off();
  caa_fault_set("Create_Session", 1, E_OUTOFMEMORY);
  EXPECT_GT(put(block, temp_path("g.CATPart")), 0);
  EXPECT_NE(progress_text().find("Error: Can't create the CATIA5 session\n"), std::string::npos);
  EXPECT_FALSE(os_file_exists(temp_path("g.CATPart").c_str()));
}

TEST_F(Write_entry_test, TimingLabelsComeInTheirOrder) {
  // The clock is replaced before the run starts, so that all its readings come from the same
  // source.
  set_time_step_clock(fixed_clock);
  Test_block block;
  fill_one_point_block(block);
  keywords({"time", "close_session"});
  EXPECT_EQ(put(block, temp_path("t.CATPart")), 0);
  // "BEGIN WRITE" starts the clock, which writes the heading.
  const std::string text = progress_text();
  std::size_t at = 0;
  // The search heeds case: "BEFORE LOOP" and "BEFORE Loop" are two labels, and the pair in
  // capitals encloses the other.
  for (const char* label : {"BEGIN (Time in milliseconds)", "BEFORE CREATE SESSION", "AFTER CREATE SESSION", "AFTER NEW", "AFTER INIT",
                            "AFTER PRDCONT", "AFTER CATIGSMFactory", "AFTER CATIMechanicalRootFactory_var",
                            "AFTER CATGeoFactory_var", "BEFORE LOOP", "BEFORE Loop", "AFTER Loop", "AFTER LOOP",
                            "BEFORE SAVE", "AFTER SAVE", "END WRITE"}) {
    // Each search starts behind the label found before, so a label that is present but too early
    // counts as missing. That is how one loop checks both presence and order.
    const std::size_t found = text.find(label, at);
    ASSERT_NE(found, std::string::npos) << label << "\n" << text;
    at = found + 1;
  }
}

TEST_F(Write_entry_test, PartModesUseModifyOrRemakeAnExistingPart) {
  const std::string part = temp_path("m.CATPart");
  keywords({"close_session"});
  {
    Test_block block;
    // The part starts with three points and a curve, so the later counts of one point and no curve
    // can only come from the one-point block.
    fill_wireframe_block(block, 3);
    ASSERT_EQ(put(block, part), 0);
  }
  // The bytes are kept to show that use_catpart leaves the file untouched; a part saved again with
  // equal contents could still differ.
  const std::string bytes = read_whole_file(part);
  Test_block one;
  fill_one_point_block(one);
  // The words add to those given before: close_session still holds, which lets each put in this
  // test ask for a new session.
  keywords({"use_catpart"});
  EXPECT_EQ(put(one, part), 0);
  EXPECT_EQ(read_whole_file(part), bytes);
  EXPECT_NE(progress_text().find("Info: Using existing part " + part + "\n"), std::string::npos);
  // Modify: the bodies go, PartBody stays, the part is refilled.
  keywords({"modify_part"});
  EXPECT_EQ(put(one, part), 0);
  EXPECT_EQ(saved_features(part, "GSMPoint"), 1);
  EXPECT_EQ(saved_features(part, "GSMCurve"), 0);
  // One body is left after the others are deleted, which is the PartBody.
  EXPECT_EQ(saved_features(part, "MechanicalTool"), 1);
  EXPECT_NE(progress_text().find("Info: Deleting "), std::string::npos);
  // A file this release cannot open: a warning and a new part.
  const std::string broken = temp_path("broken.CATPart");
  std::FILE* f = std::fopen(broken.c_str(), "w");
  std::fputs("not a part\n", f);
  std::fclose(f);
  keywords({"use_catpart"});
  EXPECT_EQ(put(one, broken), 0);
  EXPECT_NE(progress_text().find("exists but can't be opened check for this release of CATIA"), std::string::npos);
  // The text file has been replaced by a real part holding the block's point, so the run went on
  // after the warning instead of giving up.
  EXPECT_EQ(saved_features(broken, "GSMPoint"), 1);
}

TEST_F(Write_entry_test, FromAndToWriteOnlyTheirRangeAndReadLegZeroWalksDown) {
  Test_block block;
  fill_wireframe_block(block, 8);
  // Both ends belong to the range, so from 5 to 5 writes the one entity with id 5.
  keywords({"close_session", "from", "5", "to", "5"});
  EXPECT_EQ(put(block, temp_path("r.CATPart")), 0);
  EXPECT_EQ(saved_features(temp_path("r.CATPart"), "GSMPoint"), 1);
  const std::string text = progress_text();
  // The space after the number matters: without it "gco id 5" would also match ids such as 50.
  EXPECT_NE(text.find("gco id 5 "), std::string::npos) << text;
  EXPECT_EQ(text.find("gco id 4 "), std::string::npos);

  Test_block down;
  fill_wireframe_block(down, 3);
  down.block()->read_leg = 0;
  // The reset also drops the range 5 to 5 set above, which would keep ids 1 and 3 of this block
  // from being written.
  options.set_default_write_args();
  keywords({"close_session"});
  const std::size_t before = progress_text().size();
  EXPECT_EQ(put(down, temp_path("d.CATPart")), 0);
  const std::string more = progress_text().substr(before);
  const std::size_t three = more.find("gco id 3 "), one = more.find("gco id 1 ");
  ASSERT_NE(three, std::string::npos) << more;
  ASSERT_NE(one, std::string::npos);
  // Id 3 is reported before id 1, so with read leg 0 the block is walked from its highest id
  // downwards.
  EXPECT_LT(three, one);
}

// Group members are written by their groups, each once, into the group's
// set; a nested group's set sits in its parent's, and is not made again at
// the top when the walk reaches it.  A block from another read leg gives a
// top-level group no set of its own: its first geometric member makes one
// (after the nested group, which then sits under the main body).
TEST_F(Write_entry_test, GroupMembersAreWrittenOnceIntoNestedSets) {
  // The expected places are listed in sorted order and name entities by block id. With read leg 1
  // the list of sets holds "OpenBodies in PartBody" twice: two separate sets with the same alias.
  struct Case {
    int read_leg;
    std::vector<std::string> points, sets;
  } cases[] = {
      {0,
       {"Point 1 in Group 3", "Point 4 in Outer", "Point 6 in OpenBodies"},
       {"Group 3 in Outer", "OpenBodies in PartBody", "Outer in PartBody"}},
      {1,
       {"Point 1 in Group 3", "Point 4 in OpenBodies", "Point 6 in OpenBodies"},
       {"Group 3 in PartBody", "OpenBodies in PartBody", "OpenBodies in PartBody"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.read_leg);
    Test_block block;
    block.block()->read_leg = k.read_leg;
    block.add(GCO_DESIGN);
    const int p = block.add(GCO_POINT, point_at(1, 2, 3));
    const int line = block.add(GCO_STRING, string_of({0, 0, 0, 10, 0, 0}));
    const int inner_members[] = {p, line};
    const int inner = block.add(GCO_GROUP, create_detail(2701, 2, inner_members));
    const int q = block.add(GCO_POINT, point_at(4, 5, 6));
    const int outer_members[] = {inner, q};
    const int outer = block.add(GCO_GROUP, create_detail(2701, 2, outer_members));
    // This text gives the outer group the name "Outer"; the inner group has none and is called
    // after its id.
    block.add_text(outer, 1001, "DATA_TAG", "Outer", 'k');
    // The last id is checked here so that a slip in the numbering stops the test at once rather
    // than showing up as a puzzling difference of names.
    ASSERT_EQ(block.add(GCO_POINT, point_at(7, 8, 9)), 6);  // outside any group
    options.set_default_write_args();
    keywords({"close_session"});
    const std::size_t before = progress_text().size();
    // Each read leg gets its own file, so neither run finds a part left by the other.
    const std::string part = temp_path("groups" + std::to_string(k.read_leg) + ".CATPart");
    EXPECT_EQ(put(block, part), 0) << progress_text().substr(before);
    EXPECT_EQ(errors, 0);
    std::vector<std::string> points = saved_places(part, "GSMPoint");
    std::vector<std::string> sets = saved_places(part, "GSMTool");
    // The walk takes the ids in a different order for each read leg, so the places are sorted
    // before they are compared; the test is about fathers, not about tree order.
    std::sort(points.begin(), points.end());
    std::sort(sets.begin(), sets.end());
    EXPECT_EQ(points, k.points);
    EXPECT_EQ(sets, k.sets);
    // The line is a member of the inner group. One curve shows that the walk did not write it
    // again when it came to the line's own id.
    EXPECT_EQ(saved_features(part, "GSMCurve"), 1);
    EXPECT_EQ(progress_text().find("already written in a group", before), std::string::npos);
  }
}

// The group writer carries the account entries of the members it writes:
// a member no writer takes is named as not written, one written is not;
// a member listed again is written once, with a warning.
TEST_F(Write_entry_test, GroupMembersCarryTheirAccountEntries) {
  Test_block block;
  block.add(GCO_DESIGN);
  const int p = block.add(GCO_POINT, point_at(1, 2, 3));
  const int text = block.add(GCO_TEXT, build_text("a note", "and a second line"));
  // The point is listed twice on purpose, to bring out the warning, and the text stands for a
  // member no writer takes.
  const int members[] = {p, text, p};
  const int group = block.add(GCO_GROUP, create_detail(2701, 3, members));
  keywords({"close_session"});
  // The account is opened on the block before the write, since the checks afterwards ask it about
  // single slots. They must also come before account_reset.
  account_open(*block.block());
  const std::size_t before = progress_text().size();
  const std::string part = temp_path("group_account.CATPart");
  put(block, part);
  const std::string added = progress_text().substr(before);
  EXPECT_TRUE(account_slot_not_written(text)) << added;
  EXPECT_FALSE(account_slot_not_written(p));
  EXPECT_FALSE(account_slot_not_written(group));
  // Only the text counts. Neither the repeated point nor the group itself, which was written
  // without one of its members, is entered as not written.
  EXPECT_EQ(account_not_written_count(), 1);
  const std::string again = "Warn: Group gco id " + std::to_string(group) + " lists gco id " + std::to_string(p) +
                            ", already written in a group\n";
  const std::size_t at = added.find(again);
  EXPECT_NE(at, std::string::npos) << added;
  EXPECT_EQ(added.find(again, at + 1), std::string::npos);
  account_reset();
  EXPECT_EQ(saved_features(part, "GSMPoint"), 1);
}

// A completed solid whose datum the layer refuses (as it refuses a body
// it keeps no volume of) is not reported done: the refusal is named in
// the progress file, the solid is written as its faces and named as not
// written, and the run's outcome counts it.
TEST_F(Write_entry_test, ASolidWhoseDatumIsRefusedIsNamedAsNotWritten) {
  Test_block block;
  block.add(GCO_DESIGN);
  const Brep_fixture_ids cube = add_cube_brep(block);
  keywords({"close_session"});
  account_open(*block.block());
  // The block holds a DESIGN and one cube, so the first datum asked for is the solid's. Only that
  // call fails, and the faces written in its place get theirs.
  caa_fault_set("CATIDatumFactory::InstanciateDatum", 1, CAA_E_TOPOLOGY);
  const std::size_t before = progress_text().size();
  const std::string part = temp_path("refused_solid.CATPart");
  put(block, part);
  // The faults are switched off before the part is read back, so that the reader's own calls
  // cannot meet one.
  caa_faults_off();
  const std::string added = progress_text().substr(before);
  EXPECT_NE(added.find("Error: Solid datum refused : fault\n"), std::string::npos) << added;
  EXPECT_EQ(added.find("Info: Created Solid tag"), std::string::npos) << added;
  EXPECT_NE(added.find("Info: Converting as separate faces\n"), std::string::npos) << added;
  // The solid counts as not written although its faces went into the part: the account follows the
  // entity of the block, not the shape that replaced it.
  EXPECT_TRUE(account_slot_not_written(cube.solid)) << added;
  EXPECT_EQ(account_not_written_count(), 1);
  EXPECT_EQ(run_entities_not_written, 1);
  EXPECT_NE(added.find("Incomplete CATIA5"), std::string::npos) << added;
  account_reset();
  // Zero rather than -1 means the part was saved and opens, and holds no solid.
  EXPECT_EQ(saved_features(part, "Solid"), 0);
}

TEST_F(Write_entry_test, DesignOnlyBlockIsIgnoredWithoutEmptyParts) {
  Test_block block;
  add_write_design(block);
  keywords({"close_session", "dont_create_empty_catpart"});
  const std::string part = temp_path("e.CATPart");
  // Ignoring an empty part is a success: the result is 0 even though no file is made.
  EXPECT_EQ(put(block, part), 0);
  EXPECT_NE(progress_text().find("Info: Ignoring empty CATPart " + part + "\n"), std::string::npos);
  EXPECT_FALSE(os_file_exists(part.c_str()));
  // With empty parts an empty block is an incomplete part, unless
  // create_empty_file says it is complete.
  options.set_default_write_args();
  keywords({"close_session"});
  EXPECT_EQ(put(block, part), -1);
  EXPECT_NE(progress_text().find("Incomplete CATIA5 V5-6R2020 file created"), std::string::npos);
  keywords({"create_empty_file"});
  // The run before counted an error into the fixture's variable, and the entry takes the value
  // passed in as errors that already happened. It has to be cleared, or this run would not start
  // clean.
  errors = 0;
  EXPECT_EQ(put(block, temp_path("e2.CATPart")), 0);
  EXPECT_EQ(errors, 0);
}

TEST_F(Write_entry_test, FailedSavesAreWriteErrors) {
  // The first case fails through a folder that does not exist, the others through a fault in
  // SaveAs. A locked document is reported as an incomplete file, the other three as a failure to
  // write, but the result is -1 and one error is counted in all four.
  struct Case {
    HRESULT code;  // the save's fault, S_OK: none
    const char* folder;
    const char* status;
  };
  keywords({"close_session"});
  for (const Case& c : {Case{S_OK, "no_such_folder/", "Failure to write file data to CATIA5 V5-6R2020"},
                        Case{CAA_E_WRITE, "", "Failure to write file data to CATIA5 V5-6R2020"},
                        Case{E_FAIL, "", "Failure to write file data to CATIA5 V5-6R2020"},
                        Case{CAA_E_LOCKED, "", "Incomplete CATIA5 V5-6R2020 file created"}}) {
    Test_block block;
    fill_one_point_block(block);
    // The fault of the case before is taken out first, so each save fails for its own reason.
    caa_faults_off();
    if (c.code != S_OK) caa_fault_set("CATDocumentServices::SaveAs", 1, c.code);
    errors = 0;
    const std::size_t before = progress_text().size();
    const std::string part = temp_path(std::string(c.folder) + "s.CATPart");
    EXPECT_EQ(put(block, part), -1) << c.code;
    const std::string more = progress_text().substr(before);
    EXPECT_NE(more.find(c.status), std::string::npos) << more;
    EXPECT_NE(more.find("Failed saving CATPart"), std::string::npos);
    EXPECT_EQ(errors, 1) << c.code;
    // Only the case with the missing folder can promise that there is no file; the faulted saves
    // make no claim about what is on the disk.
    if (*c.folder) {
      EXPECT_FALSE(os_file_exists(part.c_str()));
    }
  }
}

TEST_F(Write_entry_test, AnErrorWhileUpdatingCountsAndFailsThePart) {
  Test_block block;
  fill_one_point_block(block);
  keywords({"close_session"});
  // Twenty calls in a row are set to fail, so the test does not depend on which call of Update the
  // run makes for the part.
  for (int call = 1; call <= 20; ++call) caa_fault_set("CATISpecObject::Update", call, E_FAIL);
  EXPECT_EQ(put(block, temp_path("u.CATPart")), -1);
  EXPECT_NE(progress_text().find("Error: While updating : "), std::string::npos) << progress_text();
  EXPECT_NE(progress_text().find("Incomplete CATIA5 V5-6R2020 file created"), std::string::npos);
  // Although so many calls are set to fail, the part adds a single error to the count.
  EXPECT_EQ(errors, 1);
}

TEST_F(Write_entry_test, APartAs3dxmlIsRefused) {
  // A part as 3DXML (the output type in any case): the archive would hold
  // no representation of the solids, which this leg does not write.
  for (const char* type : {"3dxml", "3DXML"}) {
    // Both spellings are tried because the output type is compared without regard to case. The
    // refusal returns 4, leaves no file and leaves no session open.
    SCOPED_TRACE(type);
    keywords({"close_session", "output_type", type});
    Test_block points;
    fill_one_point_block(points);
    const std::string archive = temp_path(std::string("p_") + type + ".3dxml");
    const std::size_t before = progress_text().size();
    EXPECT_EQ(put(points, archive), 4);
    EXPECT_NE(progress_text().substr(before).find("Error: 3DXML output is not supported by this write leg\n"),
              std::string::npos);
    EXPECT_FALSE(os_file_exists(archive.c_str()));
    EXPECT_EQ(caa_current_session(), nullptr);
  }
}

TEST_F(Write_entry_test, AssemblyCommandFileComesBeforeThePart) {
  Scoped_env env;
  // The variable is taken out of the environment so that the outcome does not depend on how the
  // machine running the test is set up.
  env.unset("VX_INST");
  keywords({"close_session", "assy_product"});
  Test_block points;
  fill_one_point_block(points);
  const std::string part = temp_path("a.CATPart");
  EXPECT_EQ(put(points, part), 0);
  // The command file is named after the whole output path with ".csh" added, as in
  // "a.CATPart.csh"; the part's own ending stays.
  EXPECT_TRUE(os_file_exists((part + ".csh").c_str()));
  EXPECT_TRUE(os_file_exists(part.c_str()));
  // Without the option no command file is made.
  options.set_default_write_args();
  keywords({"close_session"});
  // A second name is needed, since the command file of the first run is still in the folder and
  // would make this check fail.
  const std::string other = temp_path("b.CATPart");
  EXPECT_EQ(put(points, other), 0);
  EXPECT_FALSE(os_file_exists((other + ".csh").c_str()));
}

TEST_F(Write_entry_test, DocumentWithoutAPartContainerIsNotWritten) {
  CATSession* session = nullptr;
  ASSERT_EQ(Create_Session("SampleSession", session), S_OK);
  CATDocument* document = nullptr;
  // A product document is used because it has no part container. The part writer is called
  // directly, and the session it needs has to exist before the document can be made.
  ASSERT_EQ(CATDocumentServices::New("Product", document), S_OK);
  Test_block block;
  fill_one_point_block(block);
  GCO_block_struct* b = block.block();
  Catia5_part_step step;
  step.options = &options;
  step.block = &b;
  step.errors = &errors;
  // The return value is 0 here, so the failure shows only in the error count and in the progress
  // line. A caller has to look at the count.
  EXPECT_EQ(wr_part_CATIA5(step, document, "p", temp_path("p.CATPart"), "CATPart"), 0);
  EXPECT_EQ(errors, 1);
  EXPECT_NE(progress_text().find("Error: the document has no part container\n"), std::string::npos);
  document->Release();
}

// This test uses separate programs instead of the fixture: one turns the CATIA V4 sample into a
// block file and lists it, a second writes the part, and a third reports on the saved document.
// Each needs the file made by the one before, so a failure of the listing or the report ends the
// test.
TEST(Cv5_write_probe, put_writes_the_catia4_wireframe_sample_as_one_part) {
  Temp_folder folder;
  const std::string gco = folder.path("wire.gco"), part = folder.path("wire.CATPart"), log = folder.path("put.log");
  const Program_run listing =
      run_program({CVFIL_GCV, std::string(GCV_TEST_DATA_DIR) + "/catia4/wireframe.model", gco}, {{}, folder.path(), ""});
  ASSERT_EQ(listing.status, 0) << listing.out << listing.err;
  std::smatch m;
  // The listing gives two numbers on its Points line, and the second is the one the part is
  // compared with.
  ASSERT_TRUE(std::regex_search(listing.out, m, std::regex("\\n  Points +([0-9]+) +([0-9]+)"))) << listing.out;
  const int points = std::stoi(m[2]);
  // Without this check a sample that lists no points would let the comparison at the end pass as 0
  // equal to 0.
  ASSERT_GT(points, 0);
  // The write runs in another process, so its progress file is named through the environment and
  // read from there afterwards.
  const Program_run put = run_program({CV5_WRITE_PROBE, "put", gco, part}, {{{"VXC_PROG_FILE", log}}, folder.path(), ""});
  // The sample's axis system is written too: the part is whole.
  EXPECT_EQ(put.status, 0) << put.out << put.err;
  EXPECT_NE(put.out.find("result 0 errors 0\n"), std::string::npos) << put.out;
  EXPECT_EQ(read_whole_file(log).find("Unprocessed entity"), std::string::npos);
  const Program_run report = run_program({CAA_DOC_REPORT, part});
  ASSERT_EQ(report.status, 0) << report.err;
  // The sample's note is an annotation whose anchor point stands in the
  // set of annotation points, beside the sample's own points.
  std::smatch set;
  // The text captured here identifies the annotation set. It is compared below with the father of
  // each point.
  ASSERT_TRUE(std::regex_search(report.out, set, std::regex("object GSMTool ([^\\n]*) alias PMIPartPoints ")))
      << report.out;
  const std::regex point("object GSMPoint [^\\n]* father ([^\\n]*)\\n");
  int own = 0;
  // The iterators keep referring to the report text and to the pattern, so both are named
  // variables that outlive the loop. A point whose father is the annotation set is passed over;
  // the others are the sample's own.
  for (auto it = std::sregex_iterator(report.out.begin(), report.out.end(), point); it != std::sregex_iterator(); ++it)
    if ((*it)[1] != set[1].str()) ++own;
  EXPECT_EQ(own, points) << report.out;
  EXPECT_NE(report.out.find("object CATTPSText "), std::string::npos) << report.out;
  const std::string text = read_whole_file(log);
  // The end line is 16 characters long with its newline. A shorter log would make the unsigned
  // subtraction below wrap round.
  ASSERT_GE(text.size(), 16u);
  EXPECT_EQ(text.substr(text.size() - 16), "--- The End ---\n");
}

// A free sphere is written as a one-face open solid unless the surfaces are
// to stay surfaces; asking for the surface fix-up makes the face curve
// lists be made again.
TEST_F(Write_entry_test, FreeSurfacesBecomeOpenSolidsBeforeTheWrite) {
  // The third case forbids the conversion of NURBS surfaces only. A sphere is an analytic surface,
  // so it is still converted.
  const struct {
    std::vector<std::string> words;
    bool converted;
  } cases[] = {
      {{"close_session"}, true},
      {{"close_session", "dont_convert_surfaces_to_faces"}, false},
      {{"close_session", "dont_convert_nurbs_surfaces_to_faces", "convert_surface", "debug", "65536"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.back());
    options.set_default_write_args();
    keywords(c.words);
    // The conversion alone: the face fix-up (which splits the sphere's face)
    // left out.
    options.set_write_arg(0, options.get_write_arg(0) | 0x4000);
    const Progress_switches& p = progress_switches;
    // The present switches are handed back unchanged except for the four given as plain numbers,
    // because the call takes the whole set at once.
    VXC_set_gco_progress_globals(p.header, p.footer, p.list, p.errors, p.warnings, 1, p.read_ents, p.write_ents,
                                 p.options, 1, p.classify, p.screen_print, 0, p.xml, 0);
    Test_block block;
    fill_one_point_block(block);
    const int sphere = block.add(GCO_SPHERE, create_sphere(-1, 3.0), {.usage = 'n'});
    // The conversion adds its entities at the end of the block, so whatever has an id from this
    // count on was made by the run. The loop below looks only there, and solid stays -1 if no open
    // solid was added.
    const int on_entry = block.count();
    const std::size_t from = progress_text().size();
    EXPECT_EQ(put(block, temp_path("free.CATPart")), 0);
    const std::string text = progress_text().substr(from);
    int solid = -1;
    for (int id = on_entry; id < block.count(); ++id)
      if (gco_slot_type(block.block(), id) == GCO_OPENSOL) solid = id;
    EXPECT_EQ(solid >= 0, c.converted);
    // The conversion also changes the sphere's usage from 'n' to 'g', as it now belongs to a face.
    // Left as a surface, it keeps 'n'.
    EXPECT_EQ(block[sphere].header->usage, c.converted ? 'g' : 'n');
    EXPECT_EQ(text.find("Info: Converting surface gco_id " + std::to_string(sphere) + " to Open Solid " +
                        std::to_string(solid) + "\n") != std::string::npos,
              c.converted)
        << text;
    // The fix-up case is recognised by its third word, so the order of words in the table matters.
    // The size is tested first because the other cases have fewer than three.
    const bool fixup = c.words.size() > 2 && c.words[2] == "convert_surface";
    EXPECT_EQ(text.find("Debug: Converting surfaces\nDebug: Surface fixup\n") != std::string::npos, fixup) << text;
    // The argument is read from the same options object after the run: 2 where convert_surface was
    // given, 0 in the other cases.
    EXPECT_EQ(options.get_write_arg(40), fixup ? 2 : 0);
  }
}

}  // namespace

// Assemblies: instances, children loaded with their parents, occurrence
// trees, reference sets, and the kept assembly sample.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/nxopen/api/uf_assem.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_drafting.h"
#include "platform/nxopen/api/uf_facets.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_views.h"
#include "platform/nxopen/api/uf_undo.h"
#include "platform/nxopen/api/uf_views.h"
#include "tests/nxopen/nx_fixture.h"
#include "tests/support/platform/test_files.h"
#include "tests/support/nxopen/nx_assembly_sample.h"
#include "tests/support/nxopen/nx_body_samples.h"
#include "tests/support/nxopen/nx_part_report.h"

namespace {

// The names are the same in the kept folder and in a test's own folder, so one loop can compare
// the two file by file.
const char* const sample_parts[] = {"top.prt", "sub.prt", "child.prt"};

// The kept copy of a sample part, as against sample() of the fixture, which gives the same name in
// the test's temporary folder. Tests that edit or remove parts build their own set there.
std::string kept(const std::string& name) { return std::string(GCV_TEST_DATA_DIR) + "/nxopen/assembly/" + name; }

// The tags are copied out before the array is freed, so callers may keep the vector. It holds
// direct children only, in the order the tree gives them: C3 is found under SUB, not under the
// root.
std::vector<tag_t> children_of(tag_t occurrence) {
  tag_t* children = nullptr;
  const int n = UF_ASSEM_ask_part_occ_children(occurrence, &children);
  std::vector<tag_t> found(children, children + n);
  UF_free(children);
  return found;
}

// NULL_TAG starts the cycle, each tag found is handed back to get the next, and NULL_TAG ends it.
// Objects of components further down are not among them: SUB answers its cylinder but not C3's
// cube.
std::vector<tag_t> objects_of(tag_t occurrence) {
  std::vector<tag_t> found;
  for (tag_t o = UF_ASSEM_cycle_ents_in_part_occ(occurrence, NULL_TAG); o != NULL_TAG;
       o = UF_ASSEM_cycle_ents_in_part_occ(occurrence, o))
    found.push_back(o);
  return found;
}

// The origin and matrix are the component's own placement, while the transform carries it all the
// way into the top part's frame.
struct Component {
  std::string file, refset, name;
  double origin[3], matrix[9], transform[4][4];
};

Component component(tag_t occurrence) {
  Component c;
  char file[257], refset[UF_ASSEM_REF_SET_NAME_LEN + 1], name[UF_OBJ_NAME_LEN + 1];
  // A non-fatal check, because GoogleTest's ASSERT macros can only be used in functions that
  // return void.
  EXPECT_EQ(UF_ASSEM_ask_component_data(occurrence, file, refset, name, c.origin, c.matrix, c.transform), 0);
  c.file = file, c.refset = refset, c.name = name;
  return c;
}

// An object whose name can't be asked gives an empty string, so a comparison with the wanted name
// fails rather than the helper.
std::string name_of(tag_t object) {
  char name[UF_OBJ_NAME_LEN + 1];
  return UF_OBJ_ask_name(object, name) == 0 ? name : "";
}

// The base fixture gives each test a session, an open part called part.prt and a temporary folder;
// sample() names files in that folder.
class Nx_assembly_test : public Nx_test {
 protected:
  std::string sample(const std::string& name) const { return folder.path(name); }
};

TEST_F(Nx_assembly_test, TheKeptAssemblyIsWhatTheBuilderMakes) {
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  for (const char* name : sample_parts) {
    // With the variable set, the built files are written over the kept ones first, so the
    // comparison below then holds of itself. The stream is a temporary that is closed at the end
    // of this statement, before the file is read back.
    if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept(name), std::ios::binary) << read_whole_file(sample(name));
    EXPECT_TRUE(read_whole_file(sample(name)) == read_whole_file(kept(name))) << name << " differs from the builder's";
  }
}

// top_v4.prt is top.prt as the part file's version 4 kept it: its facet
// model made facet by facet (no solid, no faces) has none of the later
// properties.  It opens as today's top and saves as today's text.
TEST_F(Nx_assembly_test, TheTopOfAnEarlierVersionOpensAsTodaysAndSavesInTodaysText) {
  // The fixture's session is ended before the reports are made; a new one is started further down
  // for the queries on the mesh.
  UF_terminate();
  // The two reports are of different files and only one of them saves, so lines beginning with
  // "part " or "save " are dropped before comparing. A result of 0 from rfind at position 0 means
  // that the line begins with the word.
  auto without_files = [](const std::string& report) {
    std::istringstream in(report);
    std::string line, out;
    while (std::getline(in, line))
      if (line.rfind("part ", 0) != 0 && line.rfind("save ", 0) != 0) out += line + '\n';
    return out;
  };
  // Makes sure that the sample still is a version 4 file; if it were saved anew in today's text,
  // the rest of the test would prove nothing.
  ASSERT_EQ(read_whole_file(kept("top_v4.prt")).rfind("gcv_store 1 nxopen 4\n", 0), 0u);
  const std::string today = nx_part_report(kept("top.prt"));
  // Saved under the name top.prt in the temporary folder, to be compared byte for byte with the
  // kept top.prt below.
  const std::string old = nx_part_report(kept("top_v4.prt"), folder.path("top.prt"));
  ASSERT_EQ(old.find("error"), std::string::npos) << old;
  EXPECT_NE(old.find("facet_model MESH faces 0 facets 2\n"), std::string::npos) << old;
  EXPECT_EQ(without_files(old), without_files(today));
  EXPECT_TRUE(read_whole_file(folder.path("top.prt")) == read_whole_file(kept("top.prt")))
      << "more than the version changed";
  ASSERT_EQ(UF_initialize(), 0);
  // The solid starts as 1 so that the NULL_TAG expected later must have been written by the call.
  // The face count starts at -1 for the same reason.
  tag_t top = NULL_TAG, mesh = NULL_TAG, solid = 1;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(kept("top_v4.prt").c_str(), &top, &status), 0) << nx_last_open_failure();
  UF_PART_free_load_status(&status);
  ASSERT_EQ(UF_OBJ_cycle_by_name("MESH", &mesh), 0);
  ASSERT_NE(mesh, NULL_TAG);
  ASSERT_EQ(UF_FACET_ask_solid_of_model(mesh, &solid), 0);
  EXPECT_EQ(solid, NULL_TAG);
  int n_faces = -1;
  ASSERT_EQ(UF_FACET_ask_num_faces(mesh, &n_faces), 0);
  EXPECT_EQ(n_faces, 0);
}

TEST_F(Nx_assembly_test, TheKeptAssemblyOpensInAFreshSessionWithItsChildrenAndItsBodies) {
  // Ending the fixture's session leaves nothing loaded, so the children must come from the files
  // beside top.prt.
  UF_terminate();
  ASSERT_EQ(UF_initialize(), 0);
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(kept("top.prt").c_str(), &top, &status), 0) << nx_last_open_failure();
  // The load status lists only the children that gave trouble, so zero entries means that all were
  // found and read.
  EXPECT_EQ(status.n_parts, 0) << "every child loads";
  UF_PART_free_load_status(&status);
  // The top's own bodies, beside freshly made kernel samples.
  tag_t torus = NULL_TAG, sheet = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("TORUS", &torus), 0);
  ASSERT_EQ(UF_OBJ_cycle_by_name("SHEET", &sheet), 0);
  ASSERT_NE(torus, NULL_TAG);
  ASSERT_NE(sheet, NULL_TAG);
  int type = 0;
  tag_t patch = NULL_TAG;
  ASSERT_EQ(UF_OBJ_cycle_by_name("PATCH", &patch), 0);
  ASSERT_NE(patch, NULL_TAG);
  for (tag_t s : {sheet, patch}) {
    ASSERT_EQ(UF_MODL_ask_body_type(s, &type), 0);
    EXPECT_EQ(type, UF_MODL_SHEET_BODY);
  }
  // The same torus is made anew by the kernel, so the stored body is measured against a computed
  // volume instead of a number written into the test.
  const int fresh = nx_make_sample_body("torus");
  ASSERT_GT(fresh, 0);
  const double volume = nx_kernel_volume(fresh);
  const double accuracy[11] = {1};
  double props[47], statistics[13];
  // With 4 as the units the volume comes in the unit that nx_kernel_volume uses, so the two
  // compare without conversion, to one part in 1e9.
  ASSERT_EQ(UF_MODL_ask_mass_props_3d(&torus, 1, 1, 4, 1, 1, accuracy, props, statistics), 0);
  EXPECT_NEAR(props[1], volume, 1e-9 * volume);
  int n_states = -1;
  int* states = nullptr;
  tag_t* at = nullptr;
  for (tag_t body : {torus, sheet, patch}) {
    // No states means that the body check found nothing wrong. The arrays are freed inside the
    // loop because each call hands out new ones.
    ASSERT_EQ(UF_MODL_ask_body_consistency(body, &n_states, &states, &at), 0);
    EXPECT_EQ(n_states, 0);
    UF_free(states);
    UF_free(at);
  }
  // The occurrence tree: C1, C2 and SUB under the root; C3 under SUB.
  const tag_t root = UF_ASSEM_ask_root_part_occ(top);
  ASSERT_NE(root, NULL_TAG);
  const std::vector<tag_t> components = children_of(root);
  ASSERT_EQ(components.size(), 3u);
  std::vector<std::string> names;
  for (tag_t c : components) names.push_back(component(c).name);
  EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "SUB"}));
  const Component c1 = component(components[0]), c2 = component(components[1]);
  EXPECT_EQ(c1.refset, "MODEL");
  EXPECT_EQ(c1.file, kept("child.prt"));
  // The last column of the transform is the shift: C1 stands at x 100.
  EXPECT_EQ(c1.transform[0][3], 100);
  // The matrix has the component's axes as its rows, so C2's x axis is (0, 1, 0) and its y axis
  // (-1, 0, 0). The transform has the same axes as columns.
  EXPECT_EQ(c2.matrix[1], 1);
  EXPECT_EQ(c2.matrix[3], -1);
  // Both components of the child show its one cube, the same prototype.
  const std::vector<tag_t> in1 = objects_of(components[0]), in2 = objects_of(components[1]);
  ASSERT_EQ(in1.size(), 1u);
  ASSERT_EQ(in2.size(), 1u);
  // Two components of one part give two occurrences with tags of their own, but one prototype: the
  // cube exists once, in child.prt.
  EXPECT_NE(in1[0], in2[0]);
  const tag_t cube = UF_ASSEM_ask_prototype_of_occ(in1[0]);
  EXPECT_EQ(UF_ASSEM_ask_prototype_of_occ(in2[0]), cube);
  EXPECT_EQ(name_of(cube), "CUBE");
  EXPECT_TRUE(UF_ASSEM_is_occurrence(in1[0]));
  EXPECT_FALSE(UF_ASSEM_is_occurrence(cube));
  int subtype = -1;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(in1[0], &type, &subtype), 0);
  EXPECT_EQ(type, UF_solid_type);
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(components[0], &type, &subtype), 0);
  EXPECT_EQ(type, UF_component_type);
  const std::vector<tag_t> below = children_of(components[2]);
  ASSERT_EQ(below.size(), 1u);
  const Component c3 = component(below[0]);
  EXPECT_EQ(c3.name, "C3");
  // The numbers are in the top's frame, not in SUB's: SUB stands at (-100, 0, 25) and C3 at (-100,
  // 0, -5), which is 30 below it.
  EXPECT_EQ(c3.transform[0][3], -100);
  EXPECT_EQ(c3.transform[2][3], -5);
  // The at() call throws on an empty list, so a component that shows nothing fails the test
  // instead of reading past the end.
  EXPECT_EQ(UF_ASSEM_ask_prototype_of_occ(objects_of(below[0]).at(0)), cube);
  EXPECT_EQ(objects_of(components[2]).size(), 1u) << "the entire sub part: its cylinder";
  // The child's model reference set.
  int count = 0;
  tag_t* sets = nullptr;
  // Asked of the cube, this gives the reference sets that hold it, here the child's one set.
  ASSERT_EQ(UF_ASSEM_ask_ref_sets(cube, &count, &sets), 0);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(sets[0], &type, &subtype), 0);
  EXPECT_EQ(type, UF_reference_set_type);
  EXPECT_EQ(subtype, UF_reference_design_model_subtype);
  UF_free(sets);
}

TEST_F(Nx_assembly_test, TheKeptAssemblySavesAgainToTheSameText) {
  UF_terminate();
  for (const char* name : sample_parts) {
    const std::string report = nx_part_report(kept(name), sample(name));
    EXPECT_EQ(report.find("error"), std::string::npos) << report;
    EXPECT_TRUE(read_whole_file(sample(name)) == read_whole_file(kept(name))) << name << ": the text changed";
  }
  const std::string report = nx_part_report(kept("top.prt"));
  // The number after a child's file is its load status, 0 for a child that loaded. A dash as the
  // reference set stands for the entire part.
  for (const char* line : {"count facet_model 1\n", "instance C1 child.prt refset MODEL origin 100 0 0\n",
                           "instance SUB sub.prt refset - origin -100 0 25\n", "child child.prt 0\n",
                           "child sub.prt 0\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  // The test leaves a session open, as it found one.
  ASSERT_EQ(UF_initialize(), 0);
}

TEST_F(Nx_assembly_test, AMissingChildGivesItsLoadStatusAndThePartStillOpens) {
  // Built in the temporary folder because the test removes one of the files; the kept samples must
  // stay whole.
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  ASSERT_EQ(std::remove(sample("child.prt").c_str()), 0);
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status;
  // The open itself succeeds. That a child could not be read is told only by the status structure,
  // so a caller looking at the return value alone would not notice.
  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  ASSERT_GE(status.n_parts, 1);
  EXPECT_EQ(status.statuses[0], UF_ERR_FILE);
  EXPECT_EQ(std::string(status.file_names[0]), sample("child.prt"));
  UF_PART_free_load_status(&status);
  // C1 and C2 show child.prt and so have no occurrence. SUB has one, but its C3 needs the same
  // file and is left out as well.
  const std::vector<tag_t> components = children_of(UF_ASSEM_ask_root_part_occ(top));
  ASSERT_EQ(components.size(), 1u) << "only the sub-assembly loads";
  EXPECT_EQ(component(components[0]).name, "SUB");
  EXPECT_TRUE(children_of(components[0]).empty());
  int instances = 0;
  // The instances belong to top.prt itself and all three stay, although only one of them has an
  // occurrence. Code that edits the assembly must therefore not take the occurrence tree for the
  // full list.
  for (tag_t i = UF_ASSEM_cycle_inst_of_part(top, NULL_TAG); i != NULL_TAG; i = UF_ASSEM_cycle_inst_of_part(top, i))
    ++instances;
  EXPECT_EQ(instances, 3);
  UF_PART_close_all();
  const std::string report = nx_part_report(sample("top.prt"));
  // The status number is put together from the constant, so the test doesn't depend on its value.
  std::string line = "child child.prt ";
  line += std::to_string(UF_ERR_FILE);
  EXPECT_NE(report.find(line), std::string::npos) << report;
}

TEST_F(Nx_assembly_test, InstancesOutsideTheRulesAreRefused) {
  tag_t other = NULL_TAG, instance = NULL_TAG;
  ASSERT_EQ(UF_PART_new(sample("other").c_str(), UF_PART_METRIC, &other), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_load_status_t status;
  // The six numbers are the x axis and the y axis. In skew the y axis is (1, 1, 0): its product
  // with x is 1 instead of 0, and its length is about 1.41, so it is neither square to x nor of
  // unit length.
  const double origin[3] = {0, 0, 0}, axes[6] = {1, 0, 0, 0, 1, 0}, skew[6] = {1, 0, 0, 1, 1, 0};
  // The file names carry no folder and are looked up beside the parent part. A layer of -1 is
  // accepted by the good calls below, while 257 lies past the last layer, 256.
  struct Case {
    const char* what;
    std::string file;
    const double* matrix;
    int layer;
    int status;
  } cases[] = {{"itself", "part.prt", axes, -1, UF_ERR_IN_USE},
               {"a matrix not orthonormal", "other.prt", skew, -1, UF_ERR_NOT_ORTHONORMAL},
               {"a layer out of range", "other.prt", axes, 257, UF_ERR_BAD_VALUE},
               {"a missing file", "missing.prt", axes, -1, UF_ERR_FILE}};
  for (const Case& c : cases) {
    EXPECT_EQ(UF_ASSEM_add_part_to_assembly(part, c.file.c_str(), "", "X", origin, c.matrix, c.layer, &instance, &status),
              c.status)
        << c.what;
    // A refused call must leave the caller's tag as it was; since each case finds it NULL_TAG, no
    // case can hide behind an earlier one.
    EXPECT_EQ(instance, NULL_TAG) << c.what;
    UF_PART_free_load_status(&status);
  }
  // None of the four refusals may leave a half-made instance in the part.
  EXPECT_EQ(UF_ASSEM_cycle_inst_of_part(part, NULL_TAG), NULL_TAG);
  // The other part holding this one: this one may not hold it.
  // A child in the parent's folder given with its whole path is kept by its
  // name there.
  ASSERT_EQ(UF_ASSEM_add_part_to_assembly(other, file("part").c_str(), "", "BACK", origin, axes, -1, &instance, &status),
            0);
  std::string kept_file, refset, name;
  double at[3];
  int load = -1;
  // Although the whole path was given, only "part.prt" is stored, so the assembly doesn't depend
  // on where its folder lies. A load status of 0 says that the child is loaded.
  ASSERT_EQ(nx_ask_instance(instance, &kept_file, &refset, &name, at, &load), 0);
  EXPECT_EQ(kept_file, "part.prt");
  EXPECT_EQ(load, 0);
  // The instance BACK made above is what closes the circle: part would hold other, which already
  // holds part. The status is the same as for a part placed in itself, so the check looks below
  // the direct child.
  EXPECT_EQ(UF_ASSEM_add_part_to_assembly(part, "other.prt", "", "LOOP", origin, axes, -1, &instance, &status),
            UF_ERR_IN_USE);
}

TEST_F(Nx_assembly_test, APartFileThatHoldsItselfOpensWithoutOccurrencesOfItself) {
  // Two instances of "loop.prt" in a part, then that text kept as loop.prt.
  tag_t loop = NULL_TAG, instance = NULL_TAG;
  // The layer refuses to make a circle, so the file is made in a roundabout way: part.prt is given
  // instances of an innocent loop.prt, and its text is then written over loop.prt.
  ASSERT_EQ(UF_PART_new(sample("loop").c_str(), UF_PART_METRIC, &loop), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_load_status_t status;
  const double origin[3] = {0, 0, 0}, axes[6] = {1, 0, 0, 0, 1, 0};
  for (const char* name : {"A", "B"})
    ASSERT_EQ(UF_ASSEM_add_part_to_assembly(part, "loop.prt", "", name, origin, axes, -1, &instance, &status), 0);
  // Making loop.prt took the display away from part.prt; without setting it back, the save below
  // would write loop.prt.
  ASSERT_EQ(UF_PART_set_display_part(part), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  // Everything is closed before the file is replaced, so the open below must read the new text and
  // can't answer with the part already loaded.
  UF_PART_close_all();
  std::ofstream(sample("loop.prt"), std::ios::binary) << read_whole_file(sample("part.prt"));
  ASSERT_EQ(UF_PART_open(sample("loop.prt").c_str(), &loop, &status), 0);
  UF_PART_free_load_status(&status);
  // The instances that would show the part within itself get no occurrences, which keeps the tree
  // finite. They stay in the part all the same, as the next check shows.
  EXPECT_TRUE(children_of(UF_ASSEM_ask_root_part_occ(loop)).empty());
  EXPECT_NE(UF_ASSEM_cycle_inst_of_part(loop, NULL_TAG), NULL_TAG);
}

TEST_F(Nx_assembly_test, OccurrenceColoursAndBlanksAreKeptByTheTopPart) {
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  // Goes over the root's direct children only, so C3's cube is not in the list. It is asked again
  // after the reopen, because the tags from before the close no longer stand for anything.
  auto cubes = [&](tag_t top) {
    std::vector<tag_t> found;
    for (tag_t c : children_of(UF_ASSEM_ask_root_part_occ(top)))
      for (tag_t o : objects_of(c)) found.push_back(o);
    return found;
  };
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  std::vector<tag_t> shown = cubes(top);  // C1's cube, C2's cube, SUB's cylinder
  ASSERT_EQ(shown.size(), 3u);
  ASSERT_EQ(UF_OBJ_set_color(shown[0], 186), 0);
  ASSERT_EQ(UF_OBJ_set_blank_status(shown[1], UF_OBJ_BLANKED), 0);
  // An occurrence takes a colour and a blank status but no layer.
  EXPECT_EQ(UF_OBJ_set_layer(shown[0], 3), UF_ERR_WRONG_CLASS);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  shown = cubes(top);
  ASSERT_EQ(shown.size(), 3u);
  struct Case {
    std::size_t at;
    int colour, blank;
  } cases[] = {{0, 186, 0}, {1, 36, 1}};
  for (const Case& c : cases) {
    UF_OBJ_disp_props_t d;
    ASSERT_EQ(UF_OBJ_ask_display_properties(shown[c.at], &d), 0);
    EXPECT_EQ(d.color, c.colour) << c.at;
    EXPECT_EQ(d.blank_status, c.blank) << c.at;
  }
  UF_OBJ_disp_props_t prototype;
  // The overrides live in top.prt, so the prototype in child.prt must be as it was before them.
  ASSERT_EQ(UF_OBJ_ask_display_properties(UF_ASSEM_ask_prototype_of_occ(shown[0]), &prototype), 0);
  EXPECT_EQ(prototype.color, 36) << "the child's body keeps its own colour";
  EXPECT_EQ(prototype.blank_status, 0);
}

// The blank status a component (or any occurrence) answers.
int blank_of(tag_t occurrence) {
  UF_OBJ_disp_props_t d;
  EXPECT_EQ(UF_OBJ_ask_display_properties(occurrence, &d), 0);
  return d.blank_status;
}

// The occurrences the top's TOP view shows.
std::vector<tag_t> top_view_shows() {
  tag_t view = NULL_TAG;
  // The view is looked up by name on every call, so the helper still works after the part was
  // closed and opened again with new tags.
  EXPECT_EQ(UF_VIEW_ask_tag_of_view_name("TOP", &view), 0);
  int n = 0, clipped = 0;
  tag_t *visible = nullptr, *clip = nullptr;
  EXPECT_EQ(UF_VIEW_ask_visible_objects(view, &n, &visible, &clipped, &clip), 0);
  std::vector<tag_t> found;
  // The view also shows the top's own bodies; only occurrences are kept, since the tests ask about
  // components.
  for (int k = 0; k < n; ++k)
    if (UF_ASSEM_is_occurrence(visible[k])) found.push_back(visible[k]);
  UF_free(visible);
  UF_free(clip);
  return found;
}

// The order in which the view gives its objects doesn't matter to the callers, only whether a tag
// is there.
bool holds(const std::vector<tag_t>& tags, tag_t t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); }

// A component blanked in the top stays so through a save and a reopen,
// for the top alone (the sub-assembly opened by itself shows its own
// component), and is unblanked again by a blank status of 0 or by undo.
TEST_F(Nx_assembly_test, ComponentBlanksAreKeptByTheTopPart) {
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  // C1, C2, SUB and SUB's C3, as the tree gives them.
  auto components = [&] {
    std::vector<tag_t> found = children_of(UF_ASSEM_ask_root_part_occ(top));
    EXPECT_EQ(found.size(), 3u);
    // The check above doesn't stop the lambda, so the size is tested again before found[2] is
    // used. Callers then assert that there are four.
    if (found.size() == 3u) {
      const std::vector<tag_t> below = children_of(found[2]);
      EXPECT_EQ(below.size(), 1u);
      found.insert(found.end(), below.begin(), below.end());
    }
    return found;
  };
  std::vector<tag_t> c = components();
  ASSERT_EQ(c.size(), 4u);
  for (tag_t o : c) EXPECT_EQ(blank_of(o), UF_OBJ_NOT_BLANKED) << o;
  UF_OBJ_disp_props_t before;
  ASSERT_EQ(UF_OBJ_ask_display_properties(c[0], &before), 0);
  // Kept from before the blanking: the cube's tag stays the same, so the view can be asked about
  // the same occurrence before and after.
  const std::vector<tag_t> cube_of_c1 = objects_of(c[0]);
  ASSERT_FALSE(cube_of_c1.empty());
  EXPECT_TRUE(holds(top_view_shows(), cube_of_c1[0]));

  ASSERT_EQ(UF_OBJ_set_blank_status(c[0], UF_OBJ_BLANKED), 0);
  ASSERT_EQ(UF_OBJ_set_blank_status(c[3], UF_OBJ_BLANKED), 0);
  // What a component cannot take changes nothing.
  struct Refused {
    // The calls run while the table is being filled, in the order written and after the two blanks
    // above; the loop afterwards only compares their results.
    const char* what;
    int status, want;
  } refused[] = {
      {"a blank status of 2", UF_OBJ_set_blank_status(c[1], 2), UF_ERR_BAD_VALUE},
      {"a colour", UF_OBJ_set_color(c[1], 186), UF_ERR_WRONG_CLASS},
      {"a layer", UF_OBJ_set_layer(c[1], 3), UF_ERR_WRONG_CLASS},
  };
  for (const Refused& r : refused) EXPECT_EQ(r.status, r.want) << r.what;
  UF_OBJ_disp_props_t blanked;
  ASSERT_EQ(UF_OBJ_ask_display_properties(c[0], &blanked), 0);
  EXPECT_EQ(blanked.blank_status, UF_OBJ_BLANKED);
  // Blanking a component changes its blank status alone, so its layer and colour must match what
  // was read before.
  EXPECT_EQ(blanked.layer, before.layer);
  EXPECT_EQ(blanked.color, before.color);
  int displayable = 0;
  // Being displayable is a matter of what kind of object it is, not of whether it is shown just
  // now, so a blanked component still answers 1.
  ASSERT_EQ(UF_OBJ_is_displayable(c[0], &displayable), 0);
  EXPECT_EQ(displayable, 1);
  // The blanked component's cube is no longer shown; its sibling's is.
  EXPECT_FALSE(holds(top_view_shows(), cube_of_c1[0]));
  EXPECT_TRUE(holds(top_view_shows(), objects_of(c[1])[0]));
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();

  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  c = components();
  ASSERT_EQ(c.size(), 4u);
  // In the order of the lambda: C1, C2, SUB, C3. SUB stays visible although its C3 is blanked, so
  // a blank doesn't climb to the parent.
  const int want[] = {UF_OBJ_BLANKED, UF_OBJ_NOT_BLANKED, UF_OBJ_NOT_BLANKED, UF_OBJ_BLANKED};
  for (std::size_t k = 0; k < c.size(); ++k) EXPECT_EQ(blank_of(c[k]), want[k]) << "component " << k;
  // The sub-assembly keeps no blank of its own for C3.
  const tag_t sub = UF_PART_ask_part_tag(sample("sub.prt").c_str());
  ASSERT_NE(sub, NULL_TAG);
  const std::vector<tag_t> own = children_of(UF_ASSEM_ask_root_part_occ(sub));
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(blank_of(own[0]), UF_OBJ_NOT_BLANKED);

  // Undo takes back a blank, and an unblank.
  UF_UNDO_mark_id_t mark = 0;
  // One mark stands before both changes, so the single undo has to take back the two together, in
  // both directions: C2 becomes visible and C1 blanked again.
  ASSERT_EQ(UF_UNDO_set_mark(UF_UNDO_visible, "blank C2", &mark), 0);
  ASSERT_EQ(UF_OBJ_set_blank_status(c[1], UF_OBJ_BLANKED), 0);
  ASSERT_EQ(UF_OBJ_set_blank_status(c[0], UF_OBJ_NOT_BLANKED), 0);
  EXPECT_EQ(blank_of(c[1]), UF_OBJ_BLANKED);
  EXPECT_EQ(blank_of(c[0]), UF_OBJ_NOT_BLANKED);
  ASSERT_EQ(UF_UNDO_undo_to_mark(mark, nullptr), 0);
  EXPECT_EQ(blank_of(c[1]), UF_OBJ_NOT_BLANKED);
  EXPECT_EQ(blank_of(c[0]), UF_OBJ_BLANKED);
  // Unblanked and saved, it shows again after a reopen.
  ASSERT_EQ(UF_OBJ_set_blank_status(c[0], UF_OBJ_NOT_BLANKED), 0);
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();
  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  c = components();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(blank_of(c[0]), UF_OBJ_NOT_BLANKED);
  EXPECT_EQ(blank_of(c[3]), UF_OBJ_BLANKED);
  EXPECT_TRUE(holds(top_view_shows(), objects_of(c[0])[0]));
}

// Every occurrence of a part's tree, root first, depth first.
std::vector<tag_t> tree_of(tag_t occurrence) {
  // An occurrence comes first, then its own objects, then the whole tree of each child: under SUB
  // that is SUB, its cylinder, C3 and C3's cube. Tests compare these lists as they stand, so the
  // order matters.
  std::vector<tag_t> found = {occurrence};
  for (tag_t o : objects_of(occurrence)) found.push_back(o);
  for (tag_t c : children_of(occurrence)) {
    const std::vector<tag_t> below = tree_of(c);
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

TEST_F(Nx_assembly_test, OccurrenceTagsStayThroughEditsBeneathThem) {
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  // The tags the caller holds are the point of the test: a program keeps them while it edits, so
  // an edit must not quietly number the tree anew.
  const std::vector<tag_t> before = tree_of(UF_ASSEM_ask_root_part_occ(top));
  ASSERT_GE(before.size(), 6u);  // the root, C1, C2, SUB, C3 and their bodies
  // The edits are functions so that each one runs in its turn in the loop, followed at once by a
  // comparison. Filling the table alone changes nothing.
  struct Case {
    const char* name;
    std::function<int()> edit;
  };
  const Case cases[] = {
      {"a colour on a body occurrence", [&] { return UF_OBJ_set_color(before.back(), 186); }},
      {"a blank on a body occurrence", [&] { return UF_OBJ_set_blank_status(before.back(), UF_OBJ_BLANKED); }},
      {"a child loaded again",
       [&] {
         UF_PART_load_status_t loaded;
         const int s = UF_ASSEM_ensure_child_loaded(UF_ASSEM_cycle_inst_of_part(top, NULL_TAG), &loaded);
         // The result is kept aside so that the load status can be freed before returning.
         UF_PART_free_load_status(&loaded);
         return s;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.edit(), 0);
    // The two lists must agree in tags and in order. before.back() is the last one in the walk,
    // C3's cube, so the edits reach the deepest level of the sample.
    EXPECT_EQ(tree_of(UF_ASSEM_ask_root_part_occ(top)), before);
  }
  // A new component adds its occurrences and keeps the others'.
  const double origin[3] = {0, 0, 50}, axes[6] = {1, 0, 0, 0, 1, 0};
  tag_t instance = NULL_TAG;
  ASSERT_EQ(UF_ASSEM_add_part_to_assembly(top, "child.prt", "MODEL", "C4", origin, axes, -1, &instance, &status), 0);
  UF_PART_free_load_status(&status);
  const std::vector<tag_t> after = tree_of(UF_ASSEM_ask_root_part_occ(top));
  // Only the presence of each old tag is asked, not its place, since the new component adds
  // occurrences to the walk.
  for (tag_t o : before) EXPECT_NE(std::find(after.begin(), after.end(), o), after.end()) << o;
  EXPECT_GT(after.size(), before.size());
}

// Every occurrence of the tree in walk order with its instance and
// prototype (the occurrence queries' whole answer).
std::vector<std::vector<tag_t>> described(tag_t root) {
  std::vector<std::vector<tag_t>> rows;
  // Each row has the occurrence, its instance and its prototype. Two equal lists therefore mean
  // the same tags in the same order with the same links.
  for (tag_t o : tree_of(root)) rows.push_back({o, UF_ASSEM_ask_inst_of_part_occ(o), UF_ASSEM_ask_prototype_of_occ(o)});
  return rows;
}

// Components added one by one grow the tree in place where they can (a
// child without instances of its own); the tree must be the one the
// layer builds afresh from the instances, tags and all.
TEST_F(Nx_assembly_test, ComponentsAddedOneByOneGiveTheTreeOfAWholeBuild) {
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  const double axes[6] = {1, 0, 0, 0, 1, 0};
  // Adds a component to the top and returns its instance. Looking for the occurrence straight away
  // makes the layer bring its tree up to date after every addition, not once at the end.
  auto add = [&](const char* file, const char* name, double z) {
    const double origin[3] = {0, 0, z};
    tag_t instance = NULL_TAG;
    EXPECT_EQ(UF_ASSEM_add_part_to_assembly(top, file, "MODEL", name, origin, axes, -1, &instance, &status), 0);
    UF_PART_free_load_status(&status);
    // Asked at once, as a writer does before the next one.
    EXPECT_NE(UF_ASSEM_ask_part_occ_of_inst(NULL_TAG, instance), NULL_TAG) << name;
    return instance;
  };
  // Leaves, a part with a child of its own, leaves again.
  add("child.prt", "C4", 50);
  // This part places a child itself, so it is the case that can't be grown in place. Having leaves
  // before and after it shows that both ways of building the tree can follow each other.
  add("sub.prt", "SUB2", 60);
  add("child.prt", "C5", 70);
  add("child.prt", "C6", 80);
  const tag_t root = UF_ASSEM_ask_root_part_occ(top);
  // Taken before the rebuild, so it records the tree as the additions left it.
  const std::vector<std::vector<tag_t>> grown = described(root);
  // Each new leaf shows the child's bodies as C1 does.
  const std::vector<tag_t> components = children_of(root);
  // Three components of the sample and the four added above.
  ASSERT_EQ(components.size(), 7u);
  const std::size_t bodies = objects_of(components[0]).size();
  ASSERT_GT(bodies, 0u);
  // The places of C4, C5 and C6. SUB2 at 4 is passed over, because it shows the sub part's body
  // and not the child's.
  for (std::size_t k : {3u, 5u, 6u}) EXPECT_EQ(objects_of(components[k]).size(), bodies) << component(components[k]).name;
  // Removing an instance builds every tree anew from the instances.
  const tag_t extra = add("child.prt", "X", 90);
  // The extra component is added just to be removed: that forces the full rebuild and leaves the
  // same instances as at the snapshot, so the two trees can be compared tag by tag.
  ASSERT_EQ(UF_ASSEM_remove_instance(extra), 0);
  EXPECT_EQ(UF_ASSEM_ask_root_part_occ(top), root);
  EXPECT_EQ(described(root), grown);
}

// A part closed while the trees wait to be built afresh leaves its
// occurrences behind until that build; a part made later, wherever the
// allocator puts it, must get occurrences of its own, made after it,
// never the closed part's tags (else the tags handed out depend on
// addresses and a translation differs from run to run).  Many rounds:
// a new part often takes the place a closed one left.
TEST_F(Nx_assembly_test, APartMadeAfterAnotherClosedNeverTakesItsOccurrences) {
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  const double origin[3] = {0, 0, 0}, axes[6] = {1, 0, 0, 0, 1, 0};
  // Collects the tags of all rounds, not only the last, because a stale occurrence might turn up
  // several rounds later.
  std::vector<tag_t> handed_out;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    tag_t top = NULL_TAG, instance = NULL_TAG;
    const std::string name = "round" + std::to_string(round);
    ASSERT_EQ(UF_PART_new(sample(name).c_str(), UF_PART_METRIC, &top), 0);
    UF_PART_load_status_t status;
    ASSERT_EQ(UF_ASSEM_add_part_to_assembly(top, "child.prt", "MODEL", "C", origin, axes, -1, &instance, &status), 0);
    UF_PART_free_load_status(&status);
    const tag_t root = UF_ASSEM_ask_root_part_occ(top);
    ASSERT_NE(root, NULL_TAG);
    // Later objects get higher tags, so a root below its own part's tag must have been made
    // earlier, for some other part.
    EXPECT_GT(root, top) << "the root occurrence is older than its part";
    for (tag_t o : tree_of(root)) {
      // Looked up before it is added, so a tag that came twice within one tree would be caught as
      // well.
      EXPECT_EQ(std::count(handed_out.begin(), handed_out.end(), o), 0) << o << " was a closed part's";
      handed_out.push_back(o);
    }
    // A second component with a child of its own: the trees wait for a
    // build afresh when the part closes.
    ASSERT_EQ(UF_ASSEM_add_part_to_assembly(top, "sub.prt", "MODEL", "S", origin, axes, -1, &instance, &status), 0);
    UF_PART_free_load_status(&status);
    // The part was never saved since it was changed; the last argument of 1 closes it
    // nevertheless, where 0 would be refused. No tree is asked for between the second component
    // and the close, which is what leaves the rebuild pending.
    ASSERT_EQ(UF_PART_close(top, 1, 1), 0);
  }
}

// The volume and centre of bodies (or occurrences) together, in
// millimetres.
struct Mass {
  // Starts at a failing value, so a result that was never filled in can't pass for a good one.
  int status = -1;
  double volume = 0, centre[3] = {0, 0, 0};
};
Mass mass_of(const std::vector<tag_t>& bodies) {
  Mass m;
  const double accuracy[11] = {0.999999};
  double props[47], statistics[13];
  m.status = UF_MODL_ask_mass_props_3d(bodies.data(), static_cast<int>(bodies.size()), 1, 3, 1, 1, accuracy, props,
                                       statistics);
  // With 3 as the units the answer is in centimetres: a cube of 10 mm gives a volume of 1, which
  // becomes 1000 cubic millimetres.
  m.volume = props[1] * 1000;
  // The centre is in props 3 to 5, also in centimetres: 10.5 becomes 105 mm.
  for (int k = 0; k < 3; ++k) m.centre[k] = props[3 + k] * 10;
  return m;
}

TEST_F(Nx_assembly_test, BodyOccurrencesAnswerTheirPrototypesTypeAndPlacedMass) {
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  std::vector<tag_t> occurrences;
  double weighted[3] = {0, 0, 0}, total = 0;
  std::vector<tag_t> parts = children_of(UF_ASSEM_ask_root_part_occ(top));
  // The list grows while it is walked, so the loop goes by index and asks the size each time;
  // iterators would not outlive the insert. The order is C1, C2, SUB and then C3.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::vector<tag_t> below = children_of(parts[i]);
    parts.insert(parts.end(), below.begin(), below.end());
    const Component placed = component(parts[i]);
    for (tag_t o : objects_of(parts[i])) {
      SCOPED_TRACE(placed.name);
      int type = 0;
      ASSERT_EQ(UF_MODL_ask_body_type(o, &type), 0);
      EXPECT_EQ(type, UF_MODL_SOLID_BODY);
      int dependent = -1;
      // Filled with "x" beforehand, so the empty name expected below must have been written by the
      // call.
      char view[UF_OBJ_NAME_LEN + 1] = "x";
      ASSERT_EQ(uc6409(o, &dependent, view), 0);
      EXPECT_EQ(dependent, 0);
      EXPECT_STREQ(view, "");
      // An occurrence is owned by the part of the tree it lies in.
      tag_t owner = NULL_TAG;
      ASSERT_EQ(UF_OBJ_ask_owning_part(o, &owner), 0);
      // The body itself lives in the component's file, yet its occurrence belongs to the top,
      // whose tree it lies in.
      EXPECT_EQ(owner, top);
      const Mass own = mass_of({UF_ASSEM_ask_prototype_of_occ(o)}), seen = mass_of({o});
      ASSERT_EQ(own.status, 0);
      ASSERT_EQ(seen.status, 0);
      // A component is turned and moved but not scaled, so its volume must equal the prototype's.
      EXPECT_NEAR(seen.volume, own.volume, 1e-9 * own.volume);
      for (int r = 0; r < 3; ++r) {
        // The prototype's centre is taken through the transform: row r times the centre, plus the
        // shift. For C2, with rows (0, -1, 0, 0) and (1, 0, 0, 100), a centre (x, y, z) goes to
        // (-y, 100 + x, z).
        double expected = placed.transform[r][3];
        for (int c = 0; c < 3; ++c) expected += placed.transform[r][c] * own.centre[c];
        EXPECT_NEAR(seen.centre[r], expected, 1e-9) << r;
        // Summed by volume, so that dividing by the total gives the common centre: volumes 1 and 3
        // at x 0 and 4 give 12 / 4 = 3.
        weighted[r] += expected * own.volume;
      }
      total += own.volume;
      occurrences.push_back(o);
    }
  }
  ASSERT_GE(occurrences.size(), 4u);  // C1's, C2's and C3's cubes, SUB's cylinder
  // One call over all occurrences must place each body by its own transform. Taking the shared
  // cube once, or where its prototype stands, would show in the volume or the centre.
  const Mass together = mass_of(occurrences);
  ASSERT_EQ(together.status, 0);
  EXPECT_NEAR(together.volume, total, 1e-9 * total);
  for (int r = 0; r < 3; ++r) EXPECT_NEAR(together.centre[r], weighted[r] / total, 1e-9) << r;
}

// The solids of the assembly part are its own bodies and the bodies its
// components show (their occurrences), in tag order; the cycle goes on
// from an occurrence, and every object of the whole part is cycled once.
TEST_F(Nx_assembly_test, TheBodiesOfItsComponentsAreAmongTheSolidsOfAnAssembly) {
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  std::vector<tag_t> expected;
  std::vector<tag_t> parts = children_of(UF_ASSEM_ask_root_part_occ(top));
  // Walks all levels through the growing list, so C3's cube is expected too and not just the
  // bodies of direct children.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::vector<tag_t> below = children_of(parts[i]);
    parts.insert(parts.end(), below.begin(), below.end());
    for (tag_t o : objects_of(parts[i])) expected.push_back(o);
  }
  ASSERT_GE(expected.size(), 4u);
  std::vector<tag_t> solids, occurrences, all;
  // The tag is both input and output: NULL_TAG starts the cycle, the last one found carries it on,
  // and NULL_TAG comes back at the end. An occurrence is handed back like any other object, so the
  // cycle has to go on from it.
  for (tag_t t = NULL_TAG; UF_OBJ_cycle_objs_in_part(top, UF_solid_type, &t) == 0 && t != NULL_TAG;) {
    solids.push_back(t);
    if (UF_ASSEM_is_occurrence(t)) occurrences.push_back(t);
  }
  // The walk gives tree order and the cycle gives tag order, so the expected list is sorted first.
  // Comparing whole lists catches an occurrence that is left out as well as one given twice.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(occurrences, expected);
  EXPECT_TRUE(std::is_sorted(solids.begin(), solids.end()));
  for (tag_t t = NULL_TAG; UF_OBJ_cycle_all(top, &t) == 0 && t != NULL_TAG;) all.push_back(t);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  // The cycle over all types may hold much else, so each body occurrence is counted on its own: 0
  // means skipped, 2 means reached by two ways.
  for (tag_t o : expected) EXPECT_EQ(std::count(all.begin(), all.end(), o), 1) << o;
  // The component parts' own cycles hold their own bodies alone.
  for (tag_t o : expected) {
    tag_t owner = NULL_TAG;
    const tag_t prototype = UF_ASSEM_ask_prototype_of_occ(o);
    ASSERT_EQ(UF_OBJ_ask_owning_part(prototype, &owner), 0);
    for (tag_t t = NULL_TAG; UF_OBJ_cycle_objs_in_part(owner, UF_solid_type, &t) == 0 && t != NULL_TAG;) {
      if (UF_ASSEM_is_occurrence(t)) {
        EXPECT_NE(owner, top) << "only the tree's root shows them";
      }
    }
  }
}

// A component shown through a reference set of its own orientation is
// placed by it: the child's points taken into the set's frame (its axes
// the rows of its matrix, from its origin), then placed by the instance.
// The occurrence's transform and its body's mass say so alike.
TEST_F(Nx_assembly_test, AComponentIsPlacedByItsReferenceSetsOrientation) {
  tag_t child = NULL_TAG, top = NULL_TAG, block_feature = NULL_TAG, body = NULL_TAG;
  ASSERT_EQ(UF_PART_new(folder.path("turned_child.prt").c_str(), UF_PART_METRIC, &child), 0);
  // The block reaches from x 10 to 20 and from 0 to 10 in y and z, so its centre is (15, 5, 5).
  // Standing off the origin, it tells a wrong order of turn and shift from the right one.
  const double corner[3] = {10, 0, 0};
  char a[] = "10", b[] = "10", c[] = "10";
  char* edges[3] = {a, b, c};
  ASSERT_EQ(UF_MODL_create_block1(UF_NULLSIGN, corner, edges, &block_feature), 0);
  ASSERT_EQ(UF_MODL_ask_feat_body(block_feature, &body), 0);
  // The set's x axis is the child's y, and its y axis is the child's minus x. Measured from (10,
  // 0, 0), the child's (x, y, z) becomes (y, 10 - x, z).
  const double set_origin[3] = {10, 0, 0}, quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  tag_t set = NULL_TAG;
  ASSERT_EQ(UF_ASSEM_create_ref_set("TURNED", set_origin, quarter, &body, 1, &set), 0);
  // Written to disk so that the instance below has a file to name.
  ASSERT_EQ(UF_PART_save(), 0);
  ASSERT_EQ(UF_PART_new(folder.path("turned_top.prt").c_str(), UF_PART_METRIC, &top), 0);
  // The instance turns nothing and only moves by 100 in x, so any turn in the result comes from
  // the reference set.
  const double at[3] = {100, 0, 0}, axes[6] = {1, 0, 0, 0, 1, 0};
  tag_t instance = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_ASSEM_add_part_to_assembly(top, "turned_child.prt", "TURNED", "C", at, axes, -1, &instance, &status),
            0);
  UF_PART_free_load_status(&status);
  const tag_t occurrence = UF_ASSEM_ask_part_occ_of_inst(UF_ASSEM_ask_root_part_occ(top), instance);
  ASSERT_NE(occurrence, NULL_TAG);
  double t[4][4];
  ASSERT_EQ(UF_ASSEM_ask_transform_of_occ(occurrence, t), 0);
  // The child's (x, y, z) lands at (100 + y, 10 - x, z).
  const double expected[4][4] = {{0, 1, 0, 100}, {-1, 0, 0, 10}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(t[r][k], expected[r][k], 1e-12) << r << " " << k;
  const std::vector<tag_t> shown = objects_of(occurrence);
  ASSERT_EQ(shown.size(), 1u);
  // The mass is a second way to the same placement: the centre (15, 5, 5) becomes (5, -5, 5) in
  // the set's frame and (105, -5, 5) in the top.
  const Mass m = mass_of(shown);
  ASSERT_EQ(m.status, 0);
  const double centre[3] = {105, -5, 5};  // the block's centre (15, 5, 5) placed
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.centre[k], centre[k], 1e-9) << k;
}

TEST_F(Nx_assembly_test, TheModelReferenceSetIsNamedByTheCustomerDefault) {
  char* value = nullptr;
  // The string belongs to the caller, so it is copied and then freed.
  ASSERT_EQ(UF_get_customer_default("Assemblies_ModelReferenceSet", 0, &value), 0);
  const std::string model = value;
  UF_free(value);
  EXPECT_EQ(UF_get_customer_default("No_Such_Default", 0, &value), UF_ERR_BAD_VALUE);
  const double origin[3] = {0, 0, 0}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t a = NULL_TAG, b = NULL_TAG;
  // What makes a set the model reference set is its name alone: this call and the next differ in
  // nothing else, yet the subtypes asked below differ. A set may also start with no members.
  ASSERT_EQ(UF_ASSEM_create_ref_set(model.c_str(), origin, identity, nullptr, 0, &a), 0);
  ASSERT_EQ(UF_ASSEM_create_ref_set("LIGHT", origin, identity, nullptr, 0, &b), 0);
  // The refused call is given the same variable b, which is used again below, so it must leave the
  // tag of the first LIGHT in place.
  EXPECT_EQ(UF_ASSEM_create_ref_set("LIGHT", origin, identity, nullptr, 0, &b), UF_ERR_NAME);
  int type = 0, subtype = -1;
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(a, &type, &subtype), 0);
  EXPECT_EQ(subtype, UF_reference_design_model_subtype);
  ASSERT_EQ(UF_OBJ_ask_type_and_subtype(b, &type, &subtype), 0);
  EXPECT_EQ(subtype, UF_reference_design_subtype);
  const int kernel = nx_make_sample_body("cube");
  tag_t body = NULL_TAG;
  ASSERT_EQ(UF_PS_create_obj_from_ps_tag(kernel, &body), 0);
  // Starts as true, so that the false expected below must have been written by the call.
  logical member = true;
  ASSERT_EQ(UF_ASSEM_is_ref_set_member(body, &member), 0);
  EXPECT_FALSE(member);
  // The body is in no set until here. Asking before and after shows that membership follows the
  // set's list and is not fixed when the body is made.
  ASSERT_EQ(UF_ASSEM_add_ref_set_members(b, 1, &body), 0);
  ASSERT_EQ(UF_ASSEM_is_ref_set_member(body, &member), 0);
  EXPECT_TRUE(member);
  int count = 0;
  tag_t* members = nullptr;
  char name[UF_ASSEM_REF_SET_NAME_LEN + 1];
  double o[3], m[9];
  ASSERT_EQ(UF_ASSEM_ask_ref_set_data(b, name, o, m, &count, &members), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(members[0], body);
  EXPECT_STREQ(name, "LIGHT");
  UF_free(members);
}

}  // namespace

namespace {

// The type says which member of the union is read, so the two must be set together.
UF_ATTR_value_t integer(int v) {
  UF_ATTR_value_t value;
  value.type = UF_ATTR_integer;
  value.value.integer = v;
  return value;
}

// The component occurrences under the top part's root, by instance name.
tag_t component_named(tag_t top, const std::string& name) {
  // Looks at direct children only, so C3 would not be found this way. With no match the answer is
  // NULL_TAG, which the callers' checks turn into a failure.
  for (tag_t c : children_of(UF_ASSEM_ask_root_part_occ(top)))
    if (component(c).name == name) return c;
  return NULL_TAG;
}

int integer_attribute(tag_t object, const char* title) {
  UF_ATTR_value_t value;
  // -1 stands for an attribute that can't be read; the tests assign only 1, 4, 5 and 7, so it
  // can't be taken for a value.
  if (UF_ATTR_read_value(object, title, UF_ATTR_integer, &value) != 0) return -1;
  return value.value.integer;
}

int attribute_count(tag_t object) {
  int count = -1;
  EXPECT_EQ(UF_ATTR_count_attributes(object, UF_ATTR_any, &count), 0);
  return count;
}

}  // namespace

TEST_F(Nx_assembly_test, OccurrenceAttributesAreKeptByTheTopPart) {
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  tag_t top = NULL_TAG;
  UF_PART_load_status_t status;
  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  const tag_t c1 = component_named(top, "C1"), c2 = component_named(top, "C2");
  ASSERT_NE(c1, NULL_TAG);
  ASSERT_NE(c2, NULL_TAG);
  EXPECT_EQ(attribute_count(c1), 0) << "an occurrence starts without attributes";
  logical locked = true;
  // Asking about an attribute that isn't there is refused, where an answer of "not locked" would
  // hide that it doesn't exist. The same call succeeds once QTY is assigned.
  EXPECT_EQ(UF_ATTR_ask_locked(c1, "QTY", &locked), UF_ERR_NO_ATTRIBUTE);
  UF_ATTR_value_t bad;
  // The type that matches any attribute serves for asking, not for storing, so the assignment must
  // be refused on the type alone.
  bad.type = UF_ATTR_any;
  EXPECT_EQ(UF_ATTR_assign(c1, "QTY", bad), UF_ERR_BAD_VALUE);
  EXPECT_EQ(attribute_count(c1), 0) << "a refused value leaves nothing";
  ASSERT_EQ(UF_ATTR_assign(c1, "QTY", integer(4)), 0);
  ASSERT_EQ(UF_ATTR_assign(c1, "QTY", integer(5)), 0);
  // Goes to C2's cube and not to its component, so the file has to keep attributes for both kinds
  // of occurrence apart.
  const tag_t cube = objects_of(c2).at(0);
  ASSERT_EQ(UF_ATTR_assign(cube, "FINISH", integer(7)), 0);
  EXPECT_EQ(UF_ATTR_ask_locked(c1, "QTY", &locked), 0);
  EXPECT_EQ(attribute_count(c1), 1) << "assigning again replaces the value";
  EXPECT_EQ(attribute_count(c2), 0) << "the other component of the same child has none";
  const tag_t child_body = UF_ASSEM_ask_prototype_of_occ(cube);
  EXPECT_EQ(attribute_count(child_body), 0) << "the child's own body is not touched";
  // The root occurrence stands for the top part itself, so its attribute is read back through the
  // part's tag.
  ASSERT_EQ(UF_ATTR_assign(UF_ASSEM_ask_root_part_occ(top), "ROOT", integer(1)), 0);
  EXPECT_EQ(integer_attribute(top, "ROOT"), 1) << "the root occurrence's attributes are its part's";
  ASSERT_EQ(UF_PART_save(), 0);
  UF_PART_close_all();

  tag_t child = NULL_TAG;
  // The child is opened by itself with all else closed, so what is seen is what its own file
  // holds.
  ASSERT_EQ(UF_PART_open(sample("child.prt").c_str(), &child, &status), 0);
  UF_PART_free_load_status(&status);
  int objects = 0;
  for (tag_t o = NULL_TAG; UF_OBJ_cycle_all(child, &o) == 0 && o != NULL_TAG; ++objects)
    EXPECT_EQ(attribute_count(o), 0) << "the child part file holds none of them";
  // Without this a part with no objects would pass, as the loop above would check nothing.
  EXPECT_GT(objects, 0);
  UF_PART_close_all();

  ASSERT_EQ(UF_PART_open(sample("top.prt").c_str(), &top, &status), 0);
  UF_PART_free_load_status(&status);
  // The components are looked up by name again because the reopened part has new tags. The value
  // is 5, the second one assigned, and not 4.
  EXPECT_EQ(integer_attribute(component_named(top, "C1"), "QTY"), 5);
  EXPECT_EQ(attribute_count(component_named(top, "C2")), 0);
  EXPECT_EQ(integer_attribute(objects_of(component_named(top, "C2")).at(0), "FINISH"), 7);
  EXPECT_EQ(attribute_count(objects_of(component_named(top, "C1")).at(0)), 0);
}

TEST_F(Nx_assembly_test, ClosingWithItsComponentsLeavesWhatAnOpenPartPlaces) {
  ASSERT_EQ(nx_make_assembly_sample(folder.path()), 0);
  const std::string top_file = sample("top.prt"), sub_file = sample("sub.prt"), child_file = sample("child.prt");
  // Each stage opens the assembly anew through this, since the stage before may have closed it.
  auto open_top = [&] {
    tag_t top = NULL_TAG;
    UF_PART_load_status_t status;
    EXPECT_EQ(UF_PART_open(top_file.c_str(), &top, &status), 0);
    UF_PART_free_load_status(&status);
    return top;
  };
  // The part alone: its components stay.
  ASSERT_EQ(UF_PART_close(open_top(), 0, 1), 0);
  // With 0 as the second argument only the part named is closed, even though nothing open places
  // its components any more.
  EXPECT_FALSE(UF_PART_is_loaded(top_file.c_str()));
  EXPECT_TRUE(UF_PART_is_loaded(sub_file.c_str()));
  EXPECT_TRUE(UF_PART_is_loaded(child_file.c_str()));
  // The components left over are closed here, so the next stage starts with nothing loaded.
  UF_PART_close_all();
  // With its components: every part below it.
  ASSERT_EQ(UF_PART_close(open_top(), 1, 1), 0);
  for (const std::string& f : {top_file, sub_file, child_file}) EXPECT_FALSE(UF_PART_is_loaded(f.c_str())) << f;
  // A modified component refuses the close in mode 0, and nothing closes.
  const tag_t top = open_top();
  // The edit is made in the child, two levels down by way of SUB, while the top itself is
  // unchanged.
  ASSERT_EQ(UF_ATTR_assign(UF_PART_ask_part_tag(child_file.c_str()), "EDITED", integer(1)), 0);
  // The last argument of 0 refuses to lose edits. The refusal must come before anything is closed,
  // or the assembly would be left half open.
  EXPECT_EQ(UF_PART_close(top, 1, 0), UF_ERR_MODIFIED);
  for (const std::string& f : {top_file, sub_file, child_file}) EXPECT_TRUE(UF_PART_is_loaded(f.c_str())) << f;
  // A component that an open part places stays, with what it places.
  tag_t other = NULL_TAG, instance = NULL_TAG;
  ASSERT_EQ(UF_PART_new(sample("other").c_str(), UF_PART_METRIC, &other), 0);
  const double origin[3] = {0, 0, 0}, axes[6] = {1, 0, 0, 0, 1, 0};
  UF_PART_load_status_t status;
  // Now sub.prt has a second user besides the top, and child.prt is needed only through it.
  ASSERT_EQ(UF_ASSEM_add_part_to_assembly(other, "sub.prt", "", "S", origin, axes, -1, &instance, &status), 0);
  UF_PART_free_load_status(&status);
  // The last argument of 1 goes past the edit that stopped the close before. Of the parts below
  // the top, each stays that an open part still reaches: other holds sub, and sub holds child.
  ASSERT_EQ(UF_PART_close(top, 1, 1), 0);
  EXPECT_FALSE(UF_PART_is_loaded(top_file.c_str()));
  EXPECT_TRUE(UF_PART_is_loaded(sub_file.c_str()));
  EXPECT_TRUE(UF_PART_is_loaded(child_file.c_str())) << "the sub-assembly still places the child";
  EXPECT_TRUE(UF_PART_is_loaded(sample("other.prt").c_str()));
}

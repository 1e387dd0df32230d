// The shared GD&T fixture, pinned byte for byte (GCV_UPDATE_GOLDEN=1 writes
// it anew for review), run as a user runs it: gcv_re100 with "assoc" makes
// its block through the solid child and its GD&T on the NX faces, read
// back from the saved part through the GD&T enquiries; in "GDT" mode none
// is made and the dimensions are written as dimensions.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_write/nx_write_fixture.h"
#include "tests/support/gdt_dims.h"
#include "tests/support/program_runs.h"

namespace {

const std::string fixture = std::string(GCV_TEST_DATA_DIR) + "/nx_write/gdt.gco";

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class Gdt_fixture : public Nx_write_test {
 protected:
  // gcv_re100 on the fixture in a fresh folder with the options; the
  // part's path.
  std::string run(const std::string& name, const std::vector<std::string>& options,
                  const std::vector<std::string>& env = {}) {
    const std::string dir = temp_path(name);
    std::filesystem::create_directory(dir);
    std::filesystem::copy_file(fixture, dir + "/gdt.gco");
    std::vector<std::string> args = {"gdt.gco", "out.prt", "progress_file", "p.log"};
    args.insert(args.end(), options.begin(), options.end());
    // The block goes through the real solid child.
    std::vector<std::string> vars = {
        "VXC_LOAD_LIB=" + std::filesystem::path(GCOXT27_REAL_PATH).parent_path().string(),
        "VXC_TEMP_DIR=" + dir + "/tmp"};
    std::filesystem::create_directory(dir + "/tmp");
    vars.insert(vars.end(), env.begin(), env.end());
    const pid_t pid = start_program(GCV_RE100_PATH, dir, dir + "/screen.txt", args, dir, -1, vars);
    status = wait_for_program(pid);
    log = read_whole_file(dir + "/p.log");
    report = run_in_folder(NX_PART_REPORT_PATH, dir, dir + "/report.txt", {"out.prt"}, dir).screen;
    return dir + "/out.prt";
  }

  // The GD&T of every face of the part's solid, one row per object, in
  // the order of the faces.
  static std::vector<std::string> gdt_rows(const std::string& path) {
    std::vector<std::string> rows;
    EXPECT_EQ(UF_initialize(), 0);
    tag_t part = NULL_TAG;
    UF_PART_load_status_t load{};
    EXPECT_EQ(UF_PART_open(path.c_str(), &part, &load), 0);
    UF_PART_free_load_status(&load);
    tag_t body = NULL_TAG;
    for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(part, UF_solid_type, &o) == 0 && o != NULL_TAG;) {
      int type = 0, subtype = 0;
      if (UF_OBJ_ask_type_and_subtype(o, &type, &subtype) == 0 && subtype == UF_solid_body_subtype) body = o;
    }
    uf_list_p_t list = nullptr;
    EXPECT_EQ(UF_MODL_ask_body_faces(body, &list), 0);
    int n = 0;
    UF_MODL_ask_list_count(list, &n);
    for (int k = 0; k < n; ++k) {
      tag_t face = NULL_TAG;
      UF_MODL_ask_list_item(list, k, &face);
      int type = 0;
      UF_MODL_ask_face_type(face, &type);
      tag_t* features = nullptr;
      int count = 0;
      EXPECT_EQ(UF_GDT_ask_features_of_face(face, &features, &count), 0);
      for (int f = 0; f < count; ++f) {
        const std::string on = "face type " + std::to_string(type) + ": ";
        char label[UF_GDT_MAX_NAME] = {};
        if (UF_GDT_ask_label_of_datum(features[f], label) == 0) {
          std::string row = on + "datum " + label;
          tag_t* targets = nullptr;
          int nt = 0;
          EXPECT_EQ(UF_GDT_ask_targets_of_datum(features[f], &targets, &nt), 0);
          for (int t = 0; t < nt; ++t) {
            UF_GDT_target_point_t p;
            EXPECT_EQ(UF_GDT_ask_target_point_parms(targets[t], &p), 0);
            row += " target " + std::to_string(p.number);
          }
          if (targets) UF_free(targets);
          rows.push_back(row);
          continue;
        }
        tag_t* fcfs = nullptr;
        int nf = 0;
        EXPECT_EQ(UF_GDT_ask_fcf_tags(features[f], &fcfs, &nf), 0);
        for (int c = 0; c < nf; ++c) {
          UF_GDT_fcf_t p;
          EXPECT_EQ(UF_GDT_ask_fcf_parms(fcfs[c], &p), 0);
          std::string row = on + "fcf " + std::to_string(p.tolerance_type) + " of " + std::to_string(p.num_frames);
          for (int j = 0; j < p.num_frames; ++j) {
            std::ostringstream v;
            v << " " << p.frames[j].tolerance.value << "/" << p.frames[j].tolerance.material_condition;
            char datum[UF_GDT_MAX_NAME] = "-";
            if (p.frames[j].primary.datum != NULL_TAG) UF_GDT_ask_label_of_datum(p.frames[j].primary.datum, datum);
            row += v.str() + " on " + datum;
          }
          UF_OBJ_disp_props_t shown{};
          EXPECT_EQ(UF_OBJ_ask_display_properties(fcfs[c], &shown), 0);
          rows.push_back(row + " colour " + std::to_string(shown.color));
        }
        if (fcfs) UF_free(fcfs);
        tag_t size = NULL_TAG;
        EXPECT_EQ(UF_GDT_ask_size_tolerance_tag(features[f], &size), 0);
        if (size != NULL_TAG) {
          UF_GDT_size_t z;
          EXPECT_EQ(UF_GDT_ask_size_tolerance_parms(size, &z), 0);
          std::ostringstream v;
          v << on << "size " << z.kind << " " << z.nominal << " " << z.upper << " " << z.lower;
          rows.push_back(v.str());
        }
      }
      if (features) UF_free(features);
    }
    UF_MODL_delete_list(&list);
    UF_PART_close_all();
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  int status = -1;
  std::string log, report;
};

TEST_F(Gdt_fixture, FixtureIsPinnedByteForByte) {
  Test_block b;
  const Gdt_dims_made made = add_gdt_dims(b);
  ASSERT_EQ(b.count(), made.count);
  const std::string path = temp_path("gdt.gco");
  ASSERT_EQ(put_gco(path.c_str(), 1, b.slots(), b.count()), 0);
  const std::string built = read_whole_file(path);
  if (std::getenv("GCV_UPDATE_GOLDEN")) std::ofstream(fixture, std::ios::binary) << built;
  EXPECT_EQ(built, read_whole_file(fixture));
  GCO_block_struct block{};
  ASSERT_EQ(load_gco_file(fixture.c_str(), &block), made.count);
  free_gco_block(&block);
}

TEST_F(Gdt_fixture, GdtIsMadeOnTheFacesOfTheBlock) {
  const std::string part = run("assoc", {"assoc"});
  ASSERT_EQ(status, 0) << log;
  // Face types 16 cylinder, 22 plane.  The diameter on the two half faces
  // is one radius tolerance (kind 2) of their feature, seen from each; the
  // frames of the top face: the composite one of two rows on A and B, the
  // second on the multiple datum A-B; the linear dimension's size on the
  // back face; datum C with its target numbered 1.  Each frame has the
  // colour of its first sub-text.
  const std::vector<std::string> expected = {
      "face type 16: size 2 5 0.1 -0.05",
      "face type 16: size 2 5 0.1 -0.05",
      "face type 22: datum A",
      "face type 22: datum B",
      "face type 22: datum C target 1",
      "face type 22: fcf 1 of 1 0.2/2 on A-B colour 1",
      "face type 22: fcf 10 of 2 0.1/0 on A 0.05/4 on B colour 1",
      "face type 22: size 3 30 0.2 -0.1",
  };
  EXPECT_EQ(gdt_rows(part), expected) << log;
  // Each frame keeps the colour of its text, and nothing is reported.
  EXPECT_EQ(count_of(log, "ERROR"), 0) << log;
}

TEST_F(Gdt_fixture, GdtModeWritesTheDimensionsAsDimensions) {
  const std::string part = run("gdt_mode", {"assoc"}, {"VX_UG_CREATE_NON_ASSOCIATIVE=GDT"});
  ASSERT_EQ(status, 0) << log;
  EXPECT_TRUE(gdt_rows(part).empty());
  // Every GD&T dimension goes to the dimension writers, whose texts
  // without graphics are notes.
  EXPECT_EQ(log.find("entities were not written"), std::string::npos) << log;
  std::vector<std::string> notes;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("drafting note 25 1 ", 0) == 0) notes.push_back(line.substr(19));
  std::sort(notes.begin(), notes.end());
  const std::vector<std::string> expected = {"<&11>0.05B", "<&11>0.1<M>A", "<&2>0.2<S>A-B", "<O>10", "<O>30", "A",
                                             "B",          "C",            "C1"};
  EXPECT_EQ(notes, expected) << report;
  EXPECT_EQ(count_of(log, "ERROR"), 0) << log;
}

}  // namespace

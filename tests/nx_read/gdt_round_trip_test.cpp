// True GD&T through both programs as a user runs them: a cube with a
// feature control frame on its top face referencing datums A (bottom) and
// B (front), the datum features on their faces and a size tolerance
// between two sides, written by gcv_re100 (assoc: the GCO faces are tied
// to the NX faces) into an NX part as GD&T on the NX faces and read back
// by re100_gcv read_gdt by meaning.  The frame comes back as a GDT
// feature on the read-back top face with its value and its datum
// references as relations to datum features labelled A and B on the
// read-back bottom and front faces; the size tolerance as a GDT feature
// of its own holding its values; with display instances and without,
// the frame's characteristic and modifier coming back through the texts
// NX composes for its display instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gco/file/gco_file.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "platform/nxopen/api/uf_bodies.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_geometry.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_session.h"
#include "tests/nx_read/read_leg_fixture.h"
#include "tests/support/block_builder.h"
#include "tests/support/brep_fixtures.h"
#include "tests/support/dimension2_builder.h"
#include "tests/support/program_runs.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr int kTol = 1022, kDatum = 1023, kSep = 1024;

// A text block of sub-texts, each a list of character codes, at height y.
Gco_char_block2* block_of(const std::vector<std::vector<int>>& parts, double y = 0) {
  std::vector<Gco_dim2_stxt*> s;
  for (const auto& p : parts) s.push_back(dim2_stxt_codes(p, 1));
  return dim2_text_of(1, s, Gco_xyz{0, y, 0});
}

// A model DIMENSION2 of the type with the texts, values and relations.
int add_gdt(Test_block& b, int dim_type, const std::vector<Gco_char_block2*>& texts, const std::vector<double>& values,
            std::initializer_list<RELATION_ITEM> relations) {
  DIMENSION2* d = create_dimension2(0);
  d->dim_type = dim_type;
  d->sub_type = 0;
  for (Gco_char_block2* t : texts) add_dim2_text(d, t);
  if (!values.empty()) {
    d->nvals = static_cast<int>(values.size());
    d->value = static_cast<double*>(gco_calloc(values.size(), sizeof(double)));
    d->upper_tol_value = static_cast<double*>(gco_calloc(values.size(), sizeof(double)));
    d->lower_tol_value = static_cast<double*>(gco_calloc(values.size(), sizeof(double)));
    for (std::size_t k = 0; k < values.size(); ++k) d->value[k] = values[k];
  }
  const int id = add_dimension2(b, d);
  b.set_relations(id, relations);
  return id;
}

int add_datum(Test_block& b, const char* label, int face) {
  std::vector<int> chars(label, label + std::strlen(label));
  const int id = add_gdt(b, 11, {block_of({chars})}, {}, {{'k', kTol, face}});
  EXPECT_EQ(add_tag_attribute(b.slots(), id, label), 0);
  return id;
}

const DIMENSION2* dim_of(const GCO_block_struct& block, int id) {
  if (id <= 0 || id >= block.num_ents) return nullptr;
  const HEntity_definition& s = block.gco_data[id];
  if (!s.header || !s.entity || s.header->entity_type != GCO_DIMENSION2) return nullptr;
  return static_cast<const DIMENSION2*>(s.entity);
}

std::vector<RELATION_ITEM> relations_of(const HEntity_definition& s) {
  std::vector<RELATION_ITEM> out;
  for (int k = 0; s.relations && k < s.relations->count; ++k) out.push_back(s.relations->items[k]);
  return out;
}

// The characters of a dimension's first sub-text of its first text.
std::string first_text(const DIMENSION2* d) {
  std::string out;
  if (!d || d->ntext < 1 || !d->text[0] || d->text[0]->nstxt < 1) return out;
  const Gco_dim2_stxt* s = d->text[0]->stxt[0];
  for (int c = 0; s && s->string && c < s->string->nchars; ++c) out += static_cast<char>(s->string->gco_chars[c]);
  return out;
}

// The character codes of each sub-text of a text.
std::vector<std::vector<int>> cells_of(const Gco_char_block2* t) {
  std::vector<std::vector<int>> out;
  for (int k = 0; t && k < t->nstxt; ++k) {
    const Gco_dim2_stxt* s = t->stxt[k];
    out.emplace_back();
    for (int c = 0; s && s->string && c < s->string->nchars; ++c) out.back().push_back(s->string->gco_chars[c]);
  }
  return out;
}

// The TAG attribute's text, empty without one.
std::string tag_of(GCO_block_struct& block, int id) {
  char text[200] = "";
  if (copy_tag_attribute_text(block.gco_data, id, text, sizeof text) != 0) return {};
  return text;
}

class Gdt_round_trip : public Read_leg_test {
 protected:
  void SetUp() override {
    Read_leg_test::SetUp();
    dir = temp_path("gdt_rt");
    temp = temp_path("gdt_rt_tmp");
    std::filesystem::create_directory(dir);
    std::filesystem::create_directory(temp);
    env.set("VXC_LOAD_LIB", std::filesystem::path(GCOXT27_REAL_PATH).parent_path().string());
    env.set("VXC_TEMP_DIR", temp);
    for (const char* v : {"VX_INST", "VXC_PROG_FILE", "VXC_GE_PROC", "VXC_NO_DEL_PS_FILES", "VXC_RETAIN_GCO",
                          "VX_UG_CREATE_NON_ASSOCIATIVE", "VX_CREATE_DISPLAY_INSTANCE"})
      env.unset(v);
  }
  void TearDown() override {
    free_gco_block(&read);
    Read_leg_test::TearDown();
  }

  // Writes the block, runs both programs and loads what was read back.
  void round_trip(Test_block& b) {
    ASSERT_EQ(put_gco((dir + "/in.gco").c_str(), 1, b.slots(), b.count()), 0);
    const Folder_run written =
        run_in_folder(GCV_RE100_PATH, dir, dir + "/w.txt", {"in.gco", "in.prt", "assoc", "progress_file", "w.log"}, dir);
    write_log = read_whole_file(dir + "/w.log");
    ASSERT_EQ(written.status, 0) << written.screen << write_log;
    const Folder_run back = run_in_folder(RE100_GCV_PATH, dir, dir + "/r.txt",
                                          {"in.prt", "back.gco", "read_gdt", "progress_file", "r.log"}, dir);
    read_log = read_whole_file(dir + "/r.log");
    ASSERT_EQ(back.status, 0) << back.screen << read_log;
    ASSERT_GT(load_gco_file((dir + "/back.gco").c_str(), &read), 0);
  }

  Scoped_env env;
  std::string dir, temp, write_log, read_log;
  GCO_block_struct read{nullptr, 0, 0, 5};
};

// The relations of a read-back entity compared whole with those wanted.
std::string relation_text(const std::vector<RELATION_ITEM>& items) {
  std::string out;
  for (const RELATION_ITEM& r : items)
    out += std::string("(") + r.kind + "," + std::to_string(r.code) + "," + std::to_string(r.id) + ")";
  return out;
}

TEST_F(Gdt_round_trip, TheFrameKeepsItsValueFacesAndDatumsTheSizeItsValues) {
  struct Case {
    const char* what;
    bool instances;  // VX_CREATE_DISPLAY_INSTANCE
  };
  const Case cases[] = {{"without display instances", false}, {"with display instances", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.instances)
      env.set("VX_CREATE_DISPLAY_INSTANCE", "1");
    else
      env.unset("VX_CREATE_DISPLAY_INSTANCE");
    free_gco_block(&read);
    read = GCO_block_struct{nullptr, 0, 0, 5};

    // The cube's faces named, so that their read-back faces are found by
    // the NX names the writer gives them.
    Test_block b;
    const Brep_fixture_ids cube = add_cube_brep(b, 10.0);
    const char* names[6] = {"#BOTTOM", "#TOP", "#FRONT", "#BACK", "#LEFT", "#RIGHT"};
    for (int k = 0; k < 6; ++k) ASSERT_EQ(add_tag_attribute(b.slots(), cube.faces[k], names[k]), 0);
    const int a = add_datum(b, "A", cube.faces[0]);
    const int datum_b = add_datum(b, "B", cube.faces[2]);
    // Parallelism (161) of 0.1 at maximum material (167) to A and B on the
    // top face; a size of 10 +0.2 -0.1 (82, no characteristic) between the
    // left and right faces.
    add_gdt(b, 10, {block_of({{161}, {'0', '.', '1', 167}, {'A'}, {'B'}})}, {0.1},
            {{'k', kTol, cube.faces[1]}, {'k', kDatum, a}, {'k', kDatum, datum_b}});
    const int size =
        add_gdt(b, 10, {block_of({{82, '1', '0'}})}, {10}, {{'k', kTol, cube.faces[4]}, {'k', kTol, cube.faces[5]}});
    static_cast<DIMENSION2*>(b[size].entity)->upper_tol_value[0] = 0.2;
    static_cast<DIMENSION2*>(b[size].entity)->lower_tol_value[0] = 0.1;
    round_trip(b);
    if (HasFatalFailure()) return;

    // The read-back faces by name, the datum features by label, the GDT
    // features by their first toleranced face.
    std::vector<int> face(6, -1);
    int datum_a = -1, datum_2 = -1, frame = -1, sized = -1, features = 0, datums = 0;
    for (int k = 1; k < read.num_ents; ++k) {
      const HEntity_definition& s = read.gco_data[k];
      if (!s.header) continue;
      const std::string tag = tag_of(read, k);
      if (s.header->entity_type == GCO_FACE)
        for (int n = 0; n < 6; ++n)
          if (tag == names[n]) face[n] = k;
      const DIMENSION2* d = dim_of(read, k);
      if (!d) continue;
      const std::vector<RELATION_ITEM> r = relations_of(s);
      if (d->dim_type == 11) {
        ++datums;
        if (tag == "A") datum_a = k;
        if (tag == "B") datum_2 = k;
      }
      if (d->dim_type == 10 && !r.empty() && r[0].code == kTol) {
        ++features;
        (r.size() > 1 && r[1].code == kTol ? sized : frame) = k;
      }
    }
    for (int n = 0; n < 6; ++n) ASSERT_GT(face[n], 0) << names[n] << read_log;
    ASSERT_GT(datum_a, 0) << read_log;
    ASSERT_GT(datum_2, 0) << read_log;
    ASSERT_GT(frame, 0) << read_log;
    ASSERT_GT(sized, 0) << read_log;
    EXPECT_EQ(features, 2);
    EXPECT_EQ(datums, 2);

    // The datum features: on the bottom and front faces, labelled.
    EXPECT_EQ(relation_text(relations_of(read.gco_data[datum_a])), relation_text({{'k', kTol, face[0]}}));
    EXPECT_EQ(relation_text(relations_of(read.gco_data[datum_2])), relation_text({{'k', kTol, face[2]}}));
    EXPECT_EQ(first_text(dim_of(read, datum_a)), "A");
    EXPECT_EQ(first_text(dim_of(read, datum_2)), "B");

    // The frame: on the top face, its one value the tolerance, A then B
    // its datum references.  The reader gives a GDT feature its
    // characteristic and material modifier through the texts of the
    // frame's display instance, which NX composes: with an instance the
    // feature's text is the framed row of parallelism (161), the value at
    // maximum material (167) and the datums A and B.
    const DIMENSION2* f = dim_of(read, frame);
    EXPECT_EQ(relation_text(relations_of(read.gco_data[frame])),
              relation_text({{'k', kTol, face[1]}, {'k', kDatum, datum_a}, {'k', kDatum, datum_2}}));
    EXPECT_EQ(f->dim_type, 10);
    EXPECT_EQ(f->sub_type, -1);
    ASSERT_EQ(f->nvals, 1);
    EXPECT_DOUBLE_EQ(f->value[0], 0.1);
    if (c.instances) {
      ASSERT_EQ(f->ntext, 1) << read_log;
      EXPECT_EQ(cells_of(f->text[0]),
                (std::vector<std::vector<int>>{{161}, {'0', '.', '1', '0', '0', '0', 167}, {'A'}, {'B'}}));
      for (int k = 0; k < f->text[0]->nstxt; ++k) EXPECT_NE(f->text[0]->stxt[k]->frame, nullptr) << k;
    } else {
      // What the frame is, kept without its display: the characteristic,
      // then the value and the modifier.
      ASSERT_EQ(f->ntext, 1) << read_log;
      EXPECT_EQ(cells_of(f->text[0]), (std::vector<std::vector<int>>{{161}, {'0', '.', '1', 167}}));
    }

    // The written part holds the characteristic and the modifier on the
    // frame of the top face, with display instances or without.
    {
      SCOPED_TRACE("the written part");
      ASSERT_EQ(UF_is_initialized() == 1 ? 0 : UF_initialize(), 0);
      tag_t opened = NULL_TAG;
      UF_PART_load_status_t load{};
      ASSERT_EQ(UF_PART_open((dir + "/in.prt").c_str(), &opened, &load), 0);
      UF_PART_free_load_status(&load);
      tag_t top = NULL_TAG;
      for (tag_t o = NULL_TAG; UF_OBJ_cycle_objs_in_part(opened, UF_solid_type, &o) == 0 && o != NULL_TAG;) {
        int type = 0, subtype = 0;
        UF_OBJ_ask_type_and_subtype(o, &type, &subtype);
        uf_list_p_t faces = nullptr;
        if (subtype != UF_solid_body_subtype || UF_MODL_ask_body_faces(o, &faces) != 0) continue;
        int nfaces = 0;
        UF_MODL_ask_list_count(faces, &nfaces);
        for (int k = 0; k < nfaces; ++k) {
          tag_t t = NULL_TAG;
          char name[UF_OBJ_NAME_LEN + 1] = "";
          UF_MODL_ask_list_item(faces, k, &t);
          if (UF_OBJ_ask_name(t, name) == 0 && std::strcmp(name, "#TOP") == 0) top = t;
        }
        UF_MODL_delete_list(&faces);
      }
      ASSERT_NE(top, NULL_TAG);
      tag_t* list = nullptr;
      int n = 0;
      ASSERT_EQ(UF_GDT_ask_features_of_face(top, &list, &n), 0);
      ASSERT_EQ(n, 1);
      tag_t* fcfs = nullptr;
      int nfcf = 0;
      ASSERT_EQ(UF_GDT_ask_fcf_tags(list[0], &fcfs, &nfcf), 0);
      UF_free(list);
      ASSERT_EQ(nfcf, 1);
      UF_GDT_fcf_t parms;
      ASSERT_EQ(UF_GDT_ask_fcf_parms(fcfs[0], &parms), 0);
      UF_free(fcfs);
      EXPECT_EQ(parms.tolerance_type, 10);
      ASSERT_EQ(parms.num_frames, 1);
      EXPECT_DOUBLE_EQ(parms.frames[0].tolerance.value, 0.1);
      EXPECT_EQ(parms.frames[0].tolerance.material_condition, 0);
      EXPECT_NE(parms.frames[0].secondary.datum, NULL_TAG);
      UF_GDT_free(UF_GDT_FCF_RECORD, &parms);
      UF_PART_close_all();
    }

    // The size tolerance: its faces, nominal and limits (the lower one a
    // magnitude again, as written) and its symbol.
    const DIMENSION2* z = dim_of(read, sized);
    EXPECT_EQ(relation_text(relations_of(read.gco_data[sized])),
              relation_text({{'k', kTol, face[4]}, {'k', kTol, face[5]}}));
    ASSERT_EQ(z->nvals, 1);
    EXPECT_DOUBLE_EQ(z->value[0], 10);
    EXPECT_DOUBLE_EQ(z->upper_tol_value[0], 0.2);
    EXPECT_DOUBLE_EQ(z->lower_tol_value[0], 0.1);
    EXPECT_EQ(first_text(z), std::string(1, static_cast<char>(82)));
  }
}

}  // namespace

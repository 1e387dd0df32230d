// The shipped solids sample: the builder's output byte for byte
// (GCV_WRITE_SAMPLES=1 writes it anew), and its read with the degeneracy
// fix: the collapsed span trimmed off with the face's curves made again,
// the collapsed corner marked, the face through a collapsed stretch cut,
// every solid sound and loaded back equal from a .gco file, and the fitted
// curve lists of all its faces on their edges as Open CASCADE measures
// them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catia4/read/model_read.h"
#include "gco/file/gco_file.h"
#include "gco/file/gco_stream.h"
#include "gco/model/attributes.h"
#include "gco/records/brep_topology.h"
#include "gco/records/pcurve.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/brep_slots.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "geometry/brep/facets/facet_preparation.h"
#include "geometry/brep/topology/link_check.h"
#include "geometry/brep/analysis/solid_validation.h"
#include "runtime/core/run_state.h"
#include "tests/support/brep/brep_check.h"
#include "tests/support/catia4/catia4_read_fixture.h"
#include "tests/support/catia4/catia4_volume_builder.h"
#include "tests/support/record_compare.h"
#include "tests/support/geometry/occt_curve_checks.h"

namespace {

std::string sample_path() { return std::string(GCV_TEST_DATA_DIR) + "/catia4/solids.model"; }

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

TEST(Solids_sample, shipped_model_is_the_builders_output) {
  const auto built = c4test::File_builder().add(c4test::solids_sample()).build();
  if (std::getenv("GCV_WRITE_SAMPLES")) {
    ASSERT_TRUE(c4test::write_file(sample_path(), built));
  }
  EXPECT_EQ(file_bytes(sample_path()), built) << sample_path() << " differs from the builder's output";
}

class Solids_sample_read : public Catia4_model_read_test {
 protected:
  void TearDown() override {
    free_gco_block(&block);
    Catia4_model_read_test::TearDown();
  }
  // Reads the shipped sample, with the degeneracy fix when `pdegen`.
  int read(bool pdegen) {
    run_settings.catia4_reader.model = 1;
    run_settings.catia4_reader.pdegen = pdegen ? 1 : 0;
    run_settings.catia4_reader.pdegen_tol = -1;
    char title[81] = {};
    EXPECT_EQ(open_catia_model(title, sample_path().c_str(), nullptr, 0), 0);
    block = GCO_block_struct{nullptr, 0, 0, 1};
    const int r = get_cat_gco(block);
    finish_model_read(sample_path().c_str());
    return r;
  }
  std::vector<int> solids() const {
    std::vector<int> list;
    for (int i = 1; i < block.num_ents; ++i) {
      const ENTITY_HEADER* h = block.gco_data[i].header;
      if (h && (h->entity_type == GCO_BREPSOL || h->entity_type == GCO_OPENSOL)) list.push_back(i);
    }
    return list;
  }
  std::vector<int> faces_of(int solid) {
    const auto* s = static_cast<const BREPSOL*>(block.gco_data[solid].entity);
    return std::vector<int>(s->faceid, s->faceid + sum_counts(s->nfaces, s->nshells));
  }
  // The PDEGEN value of the surface slot, -1 without one.
  int pdegen_of(int surface) const {
    const ATTRIBUTES* a = block.gco_data[surface].attributes;
    for (int k = 0; a && k < a->count; ++k)
      if (a->items[k].code == 200108) return a->items[k].values[0].i;
    return -1;
  }
  GCO_block_struct block{};
};

TEST_F(Solids_sample_read, TheCollapsedSpanIsTrimmedTheCornerMarkedAndThePinchCut) {
  struct Case {
    bool pdegen;
    bool trimmed;  // the info line, one surface fewer rows
    std::vector<int> marks;  // the open solids' faces' surfaces' PDEGEN values (-1 none)
    std::vector<int> faces;  // faces of each open solid
  };
  // Without the fix the read's own check marks the three lone faces: the
  // ribbon's whole boundary collapses (5), the corner's and the pinch's
  // end of one (6); with it the ribbon's span is trimmed off and the corner
  // marked, and the repair after the read takes the marks off: the
  // corner's face lies beyond the collapsed span, so there is nothing to
  // cut, and the pinch is cut where its side stops collapsing, into one
  // face of a wholly collapsed side and one of none.  The skin's bicubic
  // surface collapses nowhere.
  // The open solids: the skin (read first), the ribbon, the corner, the
  // pinch.
  for (const Case& k : {Case{true, true, {-1, -1, -1, -1, -1}, {1, 1, 1, 2}},
                        Case{false, false, {-1, 5, 6, 6}, {1, 1, 1, 1}}}) {
    SCOPED_TRACE(k.pdegen ? "pdegen" : "without pdegen");
    free_gco_block(&block);
    open_progress();
    ASSERT_EQ(read(k.pdegen), 0) << progress_text();
    EXPECT_EQ(progress_text().find("Surface degenerate rows have been removed\n") != std::string::npos, k.trimmed)
        << progress_text();
    EXPECT_EQ(progress_text().find("Error in reprocessing edge curves"), std::string::npos) << progress_text();
    EXPECT_EQ(progress_text().find("Surface edge partial degeneracy fixed for Face id ") != std::string::npos, k.pdegen)
        << progress_text();
    int brepsols = 0, psurfaces = 0;
    std::vector<int> rows, marks, faces;
    for (int solid : solids()) {
      const bool open = block.gco_data[solid].header->entity_type == GCO_OPENSOL;
      if (open) faces.push_back(static_cast<int>(faces_of(solid).size()));
      else ++brepsols;
      for (int face : faces_of(solid)) {
        const int surface = brep_record<FACE>(&block, face, GCO_FACE)->surfid;
        if (block.gco_data[surface].header->entity_type != GCO_PSURFACE) continue;
        const auto* s = static_cast<const PSURFACE*>(block.gco_data[surface].entity);
        if (open) {
          rows.push_back(s->nrows);
          marks.push_back(pdegen_of(surface));
        }
        ++psurfaces;
      }
      Brep_check_options o;
      o.closed = !open;
      o.uv_tolerance = 1e-6;
      const auto faults = check_brep_consistency(&block, solid, o);
      EXPECT_TRUE(faults.empty()) << "solid " << solid << "\n" << join_faults(faults);
    }
    EXPECT_EQ(brepsols, 3);
    EXPECT_EQ(faces, k.faces);
    // The cylinder's two halves and the open solids' faces.
    EXPECT_EQ(psurfaces, 2 + static_cast<int>(k.marks.size()));
    EXPECT_EQ(marks, k.marks);
    // The ribbon's and the corner's surfaces: the ribbon's loses its first
    // span's rows when trimmed.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[1] < rows[2], k.trimmed) << rows[1] << " " << rows[2];
  }
}

// What a .gco file does not keep, as documented: a psurface's PDEGEN
// code, the evaluation caches, and the extents of an untrimmed NURBS curve,
// which loading takes from its knots.
void untrimmed_extents_from_knots(PCURVE* c) {
  if (!c) return;
  free_pcurve_cache(&c->cache);
  if (c->form != 'n' || c->trim_flag == 1) return;
  const int nknots = c->npoints + c->degree - 1;
  c->extents[0] = nknots > 0 ? c->knots[0] : 0;
  c->extents[1] = nknots > 0 ? c->knots[nknots - 1] : 0;
}
void apply_load_changes(GCO_block_struct& block) {
  for (int i = 0; i < block.num_ents; ++i) {
    HEntity_definition& slot = block.gco_data[i];
    if (!slot.header || !slot.entity) continue;
    if (slot.header->entity_type == GCO_PSURFACE) {
      auto* s = static_cast<PSURFACE*>(slot.entity);
      s->pdegen = 0;
      free_psurface_cache(&s->cache);
    }
    if (slot.header->entity_type == GCO_PCURVE) untrimmed_extents_from_knots(static_cast<PCURVE*>(slot.entity));
    if (slot.header->entity_type == GCO_FACE) {
      FACE* f = static_cast<FACE*>(slot.entity);
      for (int k = 0; k < sum_counts(f->nedges, f->ndom); ++k) untrimmed_extents_from_knots(f->edgecurve[k]);
    }
  }
}

TEST_F(Solids_sample_read, TheRepairedSampleLoadsBackEqualFromAGcoFile) {
  open_progress();
  ASSERT_EQ(read(true), 0) << progress_text();
  ASSERT_NE(progress_text().find("Surface edge partial degeneracy fixed for Face id "), std::string::npos);
  apply_load_changes(block);
  // The DESIGN's file attributes describe the file they were read from.
  free_attributes(&block.gco_data[0].attributes);
  for (int form : {GCO_FORM_ASCII, GCO_FORM_BINARY}) {
    SCOPED_TRACE(form);
    const std::string path = temp_path(form == GCO_FORM_ASCII ? "repaired_ascii.gco" : "repaired_binary.gco");
    ASSERT_EQ(put_gco(path.c_str(), form, block.gco_data, block.num_ents), 0);
    GCO_block_struct loaded{nullptr, 0, 0, 1};
    ASSERT_EQ(load_gco_file(path.c_str(), &loaded), block.num_ents);
    free_attributes(&loaded.gco_data[0].attributes);
    Differences d;
    compare_blocks(block, loaded, d);
    EXPECT_TRUE(d.empty()) << d.joined();
    free_gco_block(&loaded);
  }
}

TEST_F(Solids_sample_read, EverySolidIsPreparedForFacetsAndStaysSound) {
  // Planes and psurfaces only: nothing to convert.
  open_progress();
  ASSERT_EQ(read(true), 0) << progress_text();
  for (int solid : solids()) {
    SCOPED_TRACE(solid);
    std::vector<int> types;
    for (int face : faces_of(solid))
      types.push_back(block.gco_data[brep_record<FACE>(&block, face, GCO_FACE)->surfid].header->entity_type);
    ASSERT_EQ(prepare_solid_for_facets(&block, solid), 0) << progress_text();
    std::vector<int> after;
    for (int face : faces_of(solid))
      after.push_back(block.gco_data[brep_record<FACE>(&block, face, GCO_FACE)->surfid].header->entity_type);
    EXPECT_EQ(after, types);
    Brep_check_options o;
    o.closed = block.gco_data[solid].header->entity_type == GCO_BREPSOL;
    o.uv_tolerance = 1e-6;
    const auto faults = check_brep_consistency(&block, solid, o);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
}

TEST_F(Solids_sample_read, EverySolidIsValidatedSoundAndLoadsBackEqual) {
  // The capped split cylinder among them: its half faces lie on open
  // psurfaces and stay whole; every solid passes both checks after the
  // validation pass, and the block loads back equal from a .gco file.
  open_progress();
  ASSERT_EQ(read(true), 0) << progress_text();
  for (int solid : solids()) {
    SCOPED_TRACE(solid);
    const size_t faces = faces_of(solid).size();
    ASSERT_EQ(validate_solids(&block, solid), 0) << progress_text();
    EXPECT_GE(faces_of(solid).size(), faces);
    EXPECT_EQ(check_brep_validity(&block, solid), 0);
    Brep_check_options o;
    o.closed = block.gco_data[solid].header->entity_type == GCO_BREPSOL;
    const auto faults = check_brep_consistency(&block, solid, o);
    EXPECT_TRUE(faults.empty()) << join_faults(faults);
  }
  apply_load_changes(block);
  free_attributes(&block.gco_data[0].attributes);
  const std::string path = temp_path("validated.gco");
  ASSERT_EQ(put_gco(path.c_str(), GCO_FORM_BINARY, block.gco_data, block.num_ents), 0);
  GCO_block_struct loaded{nullptr, 0, 0, 1};
  ASSERT_EQ(load_gco_file(path.c_str(), &loaded), block.num_ents);
  free_attributes(&loaded.gco_data[0].attributes);
  Differences d;
  compare_blocks(block, loaded, d);
  EXPECT_TRUE(d.empty()) << d.joined();
  free_gco_block(&loaded);
}

TEST_F(Solids_sample_read, EveryFaceGetsAFittedListOnItsEdges) {
  // All faces' lists made anew from their edges alone, by both builds.
  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "make_face_curvelist_checked" : "make_face_curvelist");
    free_gco_block(&block);
    open_progress();
    ASSERT_EQ(read(true), 0);
    for (int solid : solids()) {
      for (int face : faces_of(solid)) {
        FACE* f = brep_record<FACE>(&block, face, GCO_FACE);
        for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i)
          if (f->edgecurve[i]) free_pcurve(&f->edgecurve[i]);
        const int made = checked ? make_face_curvelist_checked(&block, face, 1e-4, 1) : make_face_curvelist(&block, face);
        ASSERT_EQ(made, 0) << "face " << face << "\n" << progress_text();
        for (int i = 0; i < sum_counts(f->nedges, f->ndom); ++i) {
          // A use without an edge stands on a collapsed side.
          if (f->edgeptr[i] == 0) continue;
          const EDGE* e = brep_record<EDGE>(&block, f->edgeptr[i], GCO_EDGE);
          ASSERT_NE(e, nullptr);
          const double d =
              occt_checks::curve_on_surface_deviation(&block, f->surfid, e->curvid, f->direction[i], f->edgecurve[i]);
          EXPECT_GE(d, 0) << "face " << face << " use " << i;
          EXPECT_LE(d, 1e-4) << "face " << face << " use " << i;
        }
      }
      Brep_check_options o;
      o.closed = block.gco_data[solid].header->entity_type == GCO_BREPSOL;
      o.uv_tolerance = 1e-6;
      const auto faults = check_brep_consistency(&block, solid, o);
      EXPECT_TRUE(faults.empty()) << "solid " << solid << "\n" << join_faults(faults);
    }
  }
}

}  // namespace

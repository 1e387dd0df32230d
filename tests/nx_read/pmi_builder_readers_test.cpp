// The PMI attribute-builder readers on the objects of the kept sample
// smart_pmi.prt: lettering colour and size onto every sub-text, the
// builder's leaders (not onto a drafting aid that has its own), surface
// finish values and tolerances, a balloon's circle frame, a coordinate
// note's texts, objects of another class left alone, exceptions reported,
// and no builder left open on any road.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/annotations/pmi_builder_readers.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi_builders.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "tests/nx_read/nx_read_fixture.h"
#include "tests/support/nxopen/nx_pmi_samples.h"
#include "tests/support/program_runs.h"
#include "tests/support/stdout_capture.h"

namespace {

std::string kept() { return std::string(GCV_TEST_DATA_DIR) + "/nxopen/pmi/smart_pmi.prt"; }

using Reader = int (*)(tag_t, GCO_block_struct*, int*);

// A reader, the sample's object it reads, the names the fault table knows
// its builder and creator by, and the dim_type of the dim2 it completes.
struct Reader_row {
  const char* object;
  Reader read;
  const char* routine;  // as its exception line names it
  const char* builder;
  const char* creator;
  int dim_type;
};

#define ATTRIBUTE_CREATOR(name) "NXOpen::Annotations::PmiAttributeCollection::" #name
const Reader_row readers[] = {
    {"SMART_STRING", get_pmi_string_note_data, "get_pmi_string_note_data", "PmiStringBuilder",
     ATTRIBUTE_CREATOR(CreatePmiStringBuilder), 9},
    {"SMART_INTEGER", get_pmi_integer_note_data, "get_pmi_integer_note_data", "PmiIntegerBuilder",
     ATTRIBUTE_CREATOR(CreatePmiIntegerBuilder), 9},
    {"SMART_NUMBER", get_pmi_number_note_data, "get_pmi_number_note_data", "PmiNumberBuilder",
     ATTRIBUTE_CREATOR(CreatePmiNumberBuilder), 9},
    {"SMART_URL", get_pmi_url_note_data, "'get_pmi_url_note_data", "PmiUrlNoteBuilder",
     ATTRIBUTE_CREATOR(CreatePmiUrlNoteBuilder), 9},
    {"SMART_ENTERPRISE", get_pmi_enterprise_note_data, "get_pmi_enterprise_note_data",
     "EnterpriseIdentificationBuilder", ATTRIBUTE_CREATOR(CreateEnterpriseIdentificationBuilder), 9},
    {"SMART_PART_ID", get_pmi_part_identification_note_data, "get_pmi_part_identification_note_data",
     "PartIdentificationBuilder", ATTRIBUTE_CREATOR(CreatePartIdentificationBuilder), 9},
    {"SMART_MATERIAL", get_pmi_material_specification_note_data, "get_pmi_material_specification_note_data",
     "MaterialSpecificationBuilder", ATTRIBUTE_CREATOR(CreateMaterialSpecificationBuilder), 9},
    {"SMART_PROCESS", get_pmi_process_specification_note_data, "get_pmi_process_specification_note_data",
     "ProcessSpecificationBuilder", ATTRIBUTE_CREATOR(CreateProcessSpecificationBuilder), 9},
    {"SMART_FINISH", get_pmi_surface_finish_data, "get_pmi_surface_finish_data", "SurfaceFinishBuilder",
     ATTRIBUTE_CREATOR(CreateSurfaceFinishBuilder), 14},
    {"SMART_GENERAL", get_pmi_generic_note_data, "get_pmi_generic_note_data", "GeneralNoteBuilder",
     ATTRIBUTE_CREATOR(CreateGeneralNoteBuilder), 9},
    {"SMART_SPECIFIC", get_pmi_specific_note_data, "get_pmi_specific_note_data", "SpecificNoteBuilder",
     ATTRIBUTE_CREATOR(CreateSpecificNoteBuilder), 9},
    {"SMART_BALLOON", get_pmi_balloon_note_data, "get_pmi_balloon_note_data", "BalloonNoteBuilder",
     ATTRIBUTE_CREATOR(CreateBalloonNoteBuilder), 9},
    {"SMART_LOCATOR", get_pmi_locator_designator_note_data, "get_pmi_locator_designator_note_data",
     "LocatorDesignatorBuilder", ATTRIBUTE_CREATOR(CreateLocatorDesignatorBuilder), 28},
    {"SMART_COORDINATE", get_pmi_coordinate_note_data, "get_pmi_coordinate_note_data", "CoordinateNoteBuilder",
     ATTRIBUTE_CREATOR(CreateCoordinateNoteBuilder), 9},
    {"SMART_EXPORT", get_pmi_export_control_note_data, "get_pmi_export_control_note_data", "ExportControlBuilder",
     ATTRIBUTE_CREATOR(CreateExportControlBuilder), 9},
    {"SMART_SECURITY", get_pmi_government_security_note_data, "get_pmi_government_security_note_data",
     "GovernmentSecurityInformationBuilder", ATTRIBUTE_CREATOR(CreateGovernmentSecurityInformationBuilder), 9},
    {"SMART_PROPRIETARY", get_pmi_company_proprietary_note_data, "get_pmi_company_proprietary_note_data",
     "CompanyProprietaryInformationBuilder", ATTRIBUTE_CREATOR(CreateCompanyProprietaryInformationBuilder), 9},
    {"SMART_LABEL", get_pmi_label_data, "get_pmi_label_data", "DraftingNoteBuilder",
     "NXOpen::Annotations::AnnotationManager::CreatePmiNoteBuilder", 9},
    {"SMART_FCF", get_pmi_fcf_data, "get_pmi_fcf_data", "FeatureControlFrameBuilder",
     "NXOpen::Annotations::AnnotationManager::CreatePmiFeatureControlFrameBuilder", 10},
    {"SMART_DATUM", get_pmi_datum_data, "get_pmi_datum_data", "DatumFeatureSymbolBuilder",
     "NXOpen::Annotations::GdtDatumCollection::CreatePmiDatumFeatureSymbolBuilder", 11},
    {"SMART_TARGET", get_pmi_symbol_data, "get_pmi_symbol_data", "DatumTargetBuilder",
     "NXOpen::Annotations::AnnotationManager::CreatePmiDatumTargetBuilder", 12},
};
#undef ATTRIBUTE_CREATOR

const Reader_row& row_of(const char* object) {
  for (const Reader_row& r : readers)
    if (std::string(r.object) == object) return r;
  throw std::invalid_argument(object);
}

constexpr int sample_colour = 16744192;  // (1.0, 0.5, 0.0)
constexpr int old_colour = 0x112233;

class Pmi_builder_readers : public Nx_read_test {
 protected:
  void SetUp() override {
    Nx_read_test::SetUp();
    open_in_fresh_session(kept());
    ASSERT_EQ(nx_open_builder_count(), 0);
  }
  void TearDown() override {
    EXPECT_EQ(nx_open_builder_count(), 0) << "a reader left its builder open";
    Nx_read_test::TearDown();
  }
  static tag_t object(const char* name) {
    tag_t found = NULL_TAG;
    for (int type : {static_cast<int>(UF_smart_pmi_type), static_cast<int>(UF_drafting_entity_type)}) {
      if (UF_OBJ_cycle_by_name_and_type(UF_PART_ask_display_part(), name, type, false, &found) == 0 &&
          found != NULL_TAG)
        break;
      found = NULL_TAG;
    }
    EXPECT_NE(found, NULL_TAG) << name;
    return found;
  }
  // A sub-text of `chars` characters 'A', height and width 3.5, in the old
  // colour.
  static Gco_dim2_stxt* stxt(int chars, double height = 3.5) {
    Gco_dim2_stxt* s = create_dimension2_stxt(0);
    s->nline = 1;
    s->params.height = height;
    s->params.width = height;
    s->params.inter_char_spacing = 1.2;
    s->params.colour = old_colour;
    s->string->nchars = chars;
    s->string->gco_chars = static_cast<int*>(gco_calloc(static_cast<std::size_t>(chars), sizeof(int)));
    for (int k = 0; k < chars; ++k) s->string->gco_chars[k] = 'A';
    return s;
  }
  // A text at the origin in the XY plane with the sub-texts.
  static void add_text(DIMENSION2* dim2, std::vector<Gco_dim2_stxt*> stxts) {
    Gco_char_block2* t = create_dimension2_text(0);
    for (int k = 0; k < 3; ++k) t->orient[k][k] = 1;
    t->nstxt = static_cast<int>(stxts.size());
    t->nlines = 1;
    t->stxt = static_cast<Gco_dim2_stxt**>(gco_calloc(stxts.size(), sizeof(Gco_dim2_stxt*)));
    for (std::size_t k = 0; k < stxts.size(); ++k) t->stxt[k] = stxts[k];
    dim2->text = static_cast<Gco_char_block2**>(
        gco_realloc(dim2->text, sizeof(Gco_char_block2*) * static_cast<std::size_t>(dim2->ntext + 1)));
    dim2->text[dim2->ntext++] = t;
  }
  // The dim2 of a reader: one text of three sub-texts.
  static DIMENSION2* dim2_of_type(int dim_type, int texts = 1) {
    DIMENSION2* d = create_dimension2(1);
    d->dim_type = dim_type;
    d->sub_type = dim_type == 14 ? 12 : 0;
    for (int t = 0; t < texts; ++t) add_text(d, {stxt(2), stxt(1), stxt(1)});
    return d;
  }
  // The dim2 in a new slot for the object: its slot.
  int slot_for(tag_t tag, DIMENSION2* dim2) {
    const int slot = take_slot();
    block.gco_data[slot].header = create_entity_header(600, GCO_DIMENSION2, 1, 'm', 'y', 'y', 'n');
    block.gco_data[slot].he_id = static_cast<int>(tag);
    block.gco_data[slot].entity = dim2;
    return slot;
  }
  DIMENSION2* dim2_in(int slot) const { return static_cast<DIMENSION2*>(block.gco_data[slot].entity); }
  // The reader on the dim2, in a slot of its own for the row's object:
  // that slot.
  int read(const Reader_row& row, DIMENSION2* dim2, tag_t tag = NULL_TAG) {
    const int slot = slot_for(tag == NULL_TAG ? object(row.object) : tag, dim2);
    int id = slot;
    EXPECT_EQ(row.read(static_cast<tag_t>(block.gco_data[slot].he_id), &block, &id), 0) << row.routine;
    last_id = id;
    // The slots the block counts own the pcurves of 3D leaders.
    if (id + 1 > block.num_ents) block.num_ents = id + 1;
    return slot;
  }
  // The sample's builder values of an object, changed, given to it: one
  // leader of arrow (12.5, 5, 0), stub 2 on the right, pointing at
  // nothing.
  static void set_values(tag_t tag, const std::function<void(UF_PMI_builder_values_t&)>& change) {
    static UF_PMI_leader_values_t leaders[2];
    UF_PMI_builder_values_t v;
    UF_PMI_init_builder_values(&v);
    v.text_color[0] = 1.0;
    v.text_color[1] = 0.5;
    v.tolerance_precision = 3;
    v.id_symbol_size = 6;
    for (UF_PMI_leader_values_t& l : leaders)
      l = {NULL_TAG, {nx_pmi_smart_arrow[0], nx_pmi_smart_arrow[1], nx_pmi_smart_arrow[2]}, 2.0, 1, 0, 0, 0,
           nullptr};
    leaders[1].point[0] = 40;
    v.num_leaders = 1;
    v.leaders = leaders;
    change(v);
    ASSERT_EQ(UF_PMI_set_builder_values(tag, &v), 0);
  }
  static int leader_lines_from_arrow(const DIMENSION2* d, double x, double y) {
    int n = 0;
    for (int k = 0; k < d->ngraphics; ++k) {
      const Gco_dim_graphics* g = d->graphics[k];
      if (g->type == 2 && g->sub_type == 0 && std::fabs(g->dim_graphics.dim_line.start.x - x) < 1e-9 &&
          std::fabs(g->dim_graphics.dim_line.start.y - y) < 1e-9)
        ++n;
    }
    return n;
  }
  static std::string chars_of(const Gco_dim2_stxt* s) {
    std::string out;
    for (int k = 0; k < s->string->nchars; ++k) out += static_cast<char>(s->string->gco_chars[k]);
    return out;
  }
  void add_extents(int slot, double width) {
    const double corners[8] = {0, 0, width, 0, 0, 8, width, 8};
    ATTRIBUTES* a = create_attributes(1902, 1, 444445, 'k', "GDT_EXTENTS", 'd', 8, corners);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(add_and_free_attributes(block.gco_data, slot, a), 0);
  }

  int last_id = -1;
};

// The sample is made without the kept one open, so that it can be made
// again where the kept one is missing or stale.
class Smart_pmi_sample : public Nx_read_test {};

TEST_F(Smart_pmi_sample, TheKeptSampleIsWhatTheBuilderMakes) {
  const std::string folder = temp_path("smart");
  std::filesystem::create_directory(folder);
  UF_PART_close_all();
  ASSERT_EQ(nx_make_pmi_smart_sample(folder), 0);
  const std::string made = read_whole_file(folder + "/smart_pmi.prt");
  if (std::getenv("GCV_WRITE_SAMPLES")) std::ofstream(kept(), std::ios::binary) << made;
  EXPECT_TRUE(made == read_whole_file(kept())) << "the smart PMI sample differs from the builder's";
}

TEST_F(Pmi_builder_readers, EveryReaderColoursItsTextsAddsItsLeaderAndDestroysItsBuilder) {
  for (const Reader_row& row : readers) {
    SCOPED_TRACE(row.routine);
    const int slot = read(row, dim2_of_type(row.dim_type));
    const DIMENSION2* d = dim2_in(slot);
    ASSERT_EQ(d->ntext, 1);
    for (int j = 0; j < d->text[0]->nstxt; ++j) {
      EXPECT_EQ(d->text[0]->stxt[j]->params.colour, sample_colour) << j;
      EXPECT_EQ(d->text[0]->stxt[j]->params.height, 3.5) << j;
    }
    EXPECT_EQ(leader_lines_from_arrow(d, nx_pmi_smart_arrow[0], nx_pmi_smart_arrow[1]), 1);
    EXPECT_EQ(last_id, slot);  // a 2D leader makes no slot
    EXPECT_EQ(nx_open_builder_count(), 0);
  }
  EXPECT_FALSE(UF_PART_is_modified(UF_PART_ask_display_part()));
}

struct Size_case {
  double size;
  double height;  // every sub-text's afterwards
};

TEST_F(Pmi_builder_readers, ASizeWithinATenThousandthKeepsTheHeightsButEveryTextTakesTheColour) {
  nx_read_state.vxl_debug = 1;
  progress_switches.debug = 1;
  const Reader_row& row = row_of("SMART_GENERAL");
  const tag_t general = object(row.object);
  for (const Size_case c : {Size_case{3.50005, 3.5}, Size_case{3.4998, 3.4998}, Size_case{5, 5}}) {
    SCOPED_TRACE(c.size);
    set_values(general, [&](UF_PMI_builder_values_t& v) { v.text_size = c.size; });
    const std::size_t before = progress_text().size();
    const DIMENSION2* d = dim2_in(read(row, dim2_of_type(9, 2), general));
    for (int t = 0; t < 2; ++t)
      for (int j = 0; j < 3; ++j) {
        const Gco_dim2_stxt* s = d->text[t]->stxt[j];
        EXPECT_EQ(s->params.colour, sample_colour);
        EXPECT_EQ(s->params.height, c.height);
        EXPECT_EQ(s->params.width, c.height);
      }
    const bool adjusted = progress_text().find("INFO : adjusting text height from 3.500000", before) != std::string::npos;
    EXPECT_EQ(adjusted, c.height != 3.5);
  }
}

TEST_F(Pmi_builder_readers, ADim2WithoutTextsIsLeftAsItWas) {
  for (const char* name : {"SMART_GENERAL", "SMART_LABEL", "SMART_BALLOON"}) {
    SCOPED_TRACE(name);
    DIMENSION2* bare = create_dimension2(1);
    const DIMENSION2* d = dim2_in(read(row_of(name), bare));
    EXPECT_EQ(d->ntext, 0);
    EXPECT_EQ(d->ngraphics, 0);
    EXPECT_EQ(d->nsymbols, 0);
  }
  // No dim2 at all: nothing is read.
  int id = take_slot();
  EXPECT_EQ(get_pmi_generic_note_data(object("SMART_GENERAL"), &block, &id), 0);
  EXPECT_EQ(block.gco_data[id].entity, nullptr);
}

TEST_F(Pmi_builder_readers, ADraftingAidWithALeaderLineOfItsOwnAddsNone) {
  nx_read_state.vxl_debug = 1;
  progress_switches.debug = 1;
  for (const char* name : {"SMART_LABEL", "SMART_FCF", "SMART_DATUM", "SMART_TARGET"}) {
    SCOPED_TRACE(name);
    const Reader_row& row = row_of(name);
    DIMENSION2* d = dim2_of_type(row.dim_type);
    const int slot = slot_for(object(name), d);
    Gco_dim_graphics* line = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
    line->type = 2;
    line->dim_graphics.dim_line = {{0, 0}, {10, 0}};
    d->graphics = static_cast<Gco_dim_graphics**>(gco_calloc(1, sizeof(Gco_dim_graphics*)));
    d->graphics[0] = line;
    d->ngraphics = 1;
    const std::size_t before = progress_text().size();
    int id = slot;
    EXPECT_EQ(row.read(object(name), &block, &id), 0);
    EXPECT_EQ(d->ngraphics, 1);
    EXPECT_EQ(d->text[0]->stxt[0]->params.colour, sample_colour);
    EXPECT_NE(progress_text().find("INFO : leader info already created\n", before), std::string::npos);
    EXPECT_EQ(nx_open_builder_count(), 0);
  }
  // A degenerate leader line is none: the label reads its leader.
  DIMENSION2* d = dim2_of_type(9);
  Gco_dim_graphics* dot = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  dot->type = 2;
  dot->dim_graphics.dim_line = {{1, 1}, {1, 1.0000005}};
  d->graphics = static_cast<Gco_dim_graphics**>(gco_calloc(1, sizeof(Gco_dim_graphics*)));
  d->graphics[0] = dot;
  d->ngraphics = 1;
  read(row_of("SMART_LABEL"), d);
  EXPECT_EQ(leader_lines_from_arrow(d, nx_pmi_smart_arrow[0], nx_pmi_smart_arrow[1]), 1);
}

TEST_F(Pmi_builder_readers, ADatumTargetReadsItsLeadersAgainUnderPmiPcurves) {
  run_settings.nx_reader.pmi_pcurves = 1;
  DIMENSION2* d = dim2_of_type(12);
  Gco_dim_graphics* line = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  line->type = 2;
  line->dim_graphics.dim_line = {{0, 0}, {10, 0}};
  d->graphics = static_cast<Gco_dim_graphics**>(gco_calloc(1, sizeof(Gco_dim_graphics*)));
  d->graphics[0] = line;
  d->ngraphics = 1;
  read(row_of("SMART_TARGET"), d);
  EXPECT_EQ(leader_lines_from_arrow(d, nx_pmi_smart_arrow[0], nx_pmi_smart_arrow[1]), 1);
  // A label does not.
  DIMENSION2* l = dim2_of_type(9);
  Gco_dim_graphics* own = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
  own->type = 2;
  own->dim_graphics.dim_line = {{0, 0}, {10, 0}};
  l->graphics = static_cast<Gco_dim_graphics**>(gco_calloc(1, sizeof(Gco_dim_graphics*)));
  l->graphics[0] = own;
  l->ngraphics = 1;
  read(row_of("SMART_LABEL"), l);
  EXPECT_EQ(l->ngraphics, 1);
}

TEST_F(Pmi_builder_readers, EveryLeaderGoesToTheOneDim2AndItsPcurvesFollowTheEarlierOnes) {
  // Two leaders whose arrows lie 5 off the plane of the PMI: each a leader
  // pcurve and arrowhead pcurves, one after the other.
  run_settings.nx_reader.pmi_pcurves = 1;
  const tag_t general = object("SMART_GENERAL");
  set_values(general, [](UF_PMI_builder_values_t& v) {
    v.num_leaders = 2;
    const_cast<UF_PMI_leader_values_t*>(v.leaders)[0].point[2] = 5;
    const_cast<UF_PMI_leader_values_t*>(v.leaders)[1].point[2] = 5;
  });
  const int slot = read(row_of("SMART_GENERAL"), dim2_of_type(9), general);
  const DIMENSION2* d = dim2_in(slot);
  ASSERT_GT(last_id, slot + 1);
  std::vector<int> referenced;
  for (int k = 0; k < d->ngraphics; ++k)
    if (d->graphics[k]->sub_type == 3) referenced.push_back(d->graphics[k]->dim_graphics.dim_pcurve);
  // Every slot after the dim2 is a pcurve of its own, each referenced once.
  ASSERT_EQ(static_cast<int>(referenced.size()), last_id - slot);
  for (int k = 0; k < static_cast<int>(referenced.size()); ++k) {
    EXPECT_EQ(referenced[static_cast<std::size_t>(k)], slot + 1 + k);
    const HEntity_definition& p = block.gco_data[slot + 1 + k];
    ASSERT_NE(p.header, nullptr);
    EXPECT_EQ(p.header->entity_type, GCO_PCURVE);
    EXPECT_EQ(p.he_id, static_cast<int>(general));
  }
  EXPECT_EQ(block.gco_data[slot].header->entity_type, GCO_DIMENSION2);
  // Two leader pcurves (layer 0).
  int leaders = 0;
  for (int id = slot + 1; id <= last_id; ++id) leaders += block.gco_data[id].header->layer_number == 0;
  EXPECT_EQ(leaders, 2);
}

struct Finish_case {
  const char* what;
  int finish;
  const char* e;
  int tolerance_type;
  int gco_type;  // 0 untouched, -1 hidden
  double value;
};

TEST_F(Pmi_builder_readers, ASurfaceFinishTakesItsValueAndTolerancesOnlyWhenItHasThem) {
  run_settings.stroke_pmi = 1;  // no symbol graphics
  const Finish_case cases[] = {
      {"+-TOL", 3, "3.2", 1, 5, 3.2},        {"+TOL/-TOL", 4, "3.2", 2, 6, 3.2},
      {"+TOL/-.000", 5, "3.2", 3, 7, 3.2},   {"+.000/-TOL", 3, "3.2", 4, 8, 3.2},
      {"+LIM/-LIM", 3, "3.2", 5, 3, 3.2},    {"-LIM/+LIM", 3, "3.2", 6, 4, 3.2},
      {"+LIM -LIM", 3, "3.2", 7, 2, 3.2},    {"-LIM +LIM", 3, "3.2", 8, 1, 3.2},
      {"leading number", 3, "6.3um", 1, 5, 6.3},
      {"finish type 2", 2, "3.2", 1, 0, 0},  {"finish type 6", 6, "3.2", 1, 0, 0},
      {"empty E", 3, "", 1, 0, 0},           {"tolerance type 0", 3, "3.2", 0, 0, 0},
      {"tolerance type 9", 3, "3.2", 9, -1, 3.2},
  };
  const tag_t finish = object("SMART_FINISH");
  for (const Finish_case& c : cases) {
    SCOPED_TRACE(c.what);
    set_values(finish, [&](UF_PMI_builder_values_t& v) {
      v.sf_standard = 1;
      v.sf_finish = c.finish;
      v.sf_e = c.e;
      v.sf_tolerance_type = c.tolerance_type;
      v.sf_tolerance = 0.1;
      v.sf_lower_tolerance = -0.05;
    });
    const std::size_t before = progress_text().size();
    const DIMENSION2* d = dim2_in(read(row_of("SMART_FINISH"), dim2_of_type(14), finish));
    const Gco_dim2_value* f = d->appearance->first_value;
    const bool warned = progress_text().find("INFO : This Tolerance type for Material Modifier surface finish types "
                                             "currently not supported\n",
                                             before) != std::string::npos;
    EXPECT_EQ(warned, c.gco_type == -1);
    if (c.gco_type == 0) {
      EXPECT_EQ(d->nvals, 0);
      EXPECT_EQ(f->value_show, 0);
      EXPECT_EQ(f->tolerance_show, ' ');
      EXPECT_EQ(f->toler_precision, 0);
      continue;
    }
    ASSERT_EQ(d->nvals, 1);
    EXPECT_DOUBLE_EQ(d->value[0], c.value);
    EXPECT_EQ(d->upper_tol_value[0], 0.1);
    EXPECT_EQ(d->lower_tol_value[0], -0.05);
    EXPECT_EQ(f->toler_precision, 3);
    EXPECT_EQ(f->tolerance_site, 2);
    if (c.gco_type > 0) {
      EXPECT_EQ(f->value_show, 1);
      EXPECT_EQ(f->tolerance_show, 'y');
      EXPECT_EQ(f->tolerance_type, c.gco_type);
    } else {
      EXPECT_EQ(f->value_show, 0);
      EXPECT_EQ(f->tolerance_show, 'n');
    }
  }
  // A dim2 without an appearance is given one.
  DIMENSION2* plain = create_dimension2(0);
  add_text(plain, {stxt(2)});
  plain->dim_type = 14;
  set_values(finish, [](UF_PMI_builder_values_t& v) {
    v.sf_finish = 3;
    v.sf_e = "1.6";
    v.sf_tolerance_type = 2;
  });
  const DIMENSION2* d = dim2_in(read(row_of("SMART_FINISH"), plain, finish));
  ASSERT_NE(d->appearance, nullptr);
  ASSERT_NE(d->appearance->first_value, nullptr);
  EXPECT_EQ(d->appearance->first_value->tolerance_type, 6);
  EXPECT_DOUBLE_EQ(d->value[0], 1.6);
}

TEST_F(Pmi_builder_readers, ASurfaceFinishIsDrawnOnlyWhenPmiIsNotStroked) {
  const Reader_row& row = row_of("SMART_FINISH");
  run_settings.stroke_pmi = 1;
  const int stroked = dim2_in(read(row, dim2_of_type(14)))->ngraphics;
  run_settings.stroke_pmi = 0;
  const int drawn = dim2_in(read(row, dim2_of_type(14)))->ngraphics;
  // sub_type 12: a V with its closing bar and a top bar.
  EXPECT_EQ(drawn, stroked + 4);
}

TEST_F(Pmi_builder_readers, ALocatorDesignatorIsAlwaysDrawn) {
  const Reader_row& row = row_of("SMART_LOCATOR");
  for (int stroke : {0, 1}) {
    run_settings.stroke_pmi = stroke;
    const DIMENSION2* d = dim2_in(read(row, dim2_of_type(28)));
    int arcs = 0;
    for (int k = 0; k < d->ngraphics; ++k) arcs += d->graphics[k]->type == 3 && d->graphics[k]->sub_type == 1;
    EXPECT_EQ(arcs, 1) << stroke;
  }
}

TEST_F(Pmi_builder_readers, ABalloonOfOneTextGetsACircleFrame) {
  const Reader_row& row = row_of("SMART_BALLOON");
  const tag_t balloon = object(row.object);
  // The width of the extents.
  {
    DIMENSION2* d = dim2_of_type(9);
    const int slot = slot_for(balloon, d);
    add_extents(slot, 12);
    int id = slot;
    row.read(balloon, &block, &id);
    const Gco_dim2_frame* f = d->text[0]->frame;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, 7);
    EXPECT_EQ(f->length, 12);
    EXPECT_EQ(f->height, 12);
    EXPECT_EQ(f->end_size, -1.0);
    EXPECT_EQ(f->colour, sample_colour);
    EXPECT_EQ(f->int_colour, sample_colour);
    EXPECT_EQ(f->line_font, 1);
    EXPECT_EQ(f->line_density, 1);
    EXPECT_EQ(f->line_width, 0.0);
    EXPECT_EQ(f->ngraphics, 0);
  }
  // Without extents: characters x height x spacing of the first sub-text.
  {
    const DIMENSION2* d = dim2_in(read(row, dim2_of_type(9), balloon));
    ASSERT_NE(d->text[0]->frame, nullptr);
    EXPECT_DOUBLE_EQ(d->text[0]->frame->length, 2 * 3.5 * 1.2);
  }
  // Framed already, or of two texts: none.
  {
    DIMENSION2* framed = dim2_of_type(9);
    Gco_dim2_frame* own = static_cast<Gco_dim2_frame*>(gco_calloc(1, sizeof(Gco_dim2_frame)));
    own->type = 0;
    framed->text[0]->frame = own;
    read(row, framed, balloon);
    EXPECT_EQ(framed->text[0]->frame, own);
    EXPECT_EQ(own->type, 0);
    const DIMENSION2* two = dim2_in(read(row, dim2_of_type(9, 2), balloon));
    EXPECT_EQ(two->text[0]->frame, nullptr);
    EXPECT_EQ(two->text[1]->frame, nullptr);
  }
}

TEST_F(Pmi_builder_readers, ACoordinateNoteWritesItsComponentsFromItsOneLeader) {
  const Reader_row& row = row_of("SMART_COORDINATE");
  const DIMENSION2* d = dim2_in(read(row, dim2_of_type(9)));
  const Gco_char_block2* t = d->text[0];
  ASSERT_EQ(t->nstxt, 2);
  EXPECT_EQ(t->nlines, 2);
  EXPECT_EQ(chars_of(t->stxt[0]), "X=12.5000");
  EXPECT_EQ(chars_of(t->stxt[1]), "0.0000");
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(t->stxt[j]->nline, j + 1);
    EXPECT_EQ(t->stxt[j]->params.colour, sample_colour);
    EXPECT_EQ(t->stxt[j]->params.height, 3.5);
  }
  // The decimal places set on the builder stay out of the part.
  EXPECT_FALSE(UF_PART_is_modified(UF_PART_ask_display_part()));
}

struct Coordinate_case {
  const char* what;
  int leaders;
  int places;
  std::vector<int> toggles;
  std::vector<std::string> texts;
  const char* warning;  // null for none
};

TEST_F(Pmi_builder_readers, ACoordinateNoteWithoutOneLeaderUsesItsTrackingPoint) {
  const Coordinate_case cases[] = {
      {"two leaders", 2, 2, {UF_PMI_COORD_X, UF_PMI_COORD_Y, UF_PMI_COORD_Z}, {"1.00", "2.00", "3.00"},
       "WARN : Coordinate note has 2 leaders - using the tracking point\n"},
      {"no leader", 0, 1, {UF_PMI_COORD_Z, UF_PMI_COORD_K}, {"3.0", "0.0"},
       "WARN : Coordinate note has no leader - using the tracking point\n"},
      {"one leader", 1, 3, {UF_PMI_COORD_Y, UF_PMI_COORD_LABEL, UF_PMI_COORD_LEVEL}, {"5.000", "L:", "LV"}, nullptr},
  };
  const tag_t note = object("SMART_COORDINATE");
  for (const Coordinate_case& c : cases) {
    SCOPED_TRACE(c.what);
    set_values(note, [&](UF_PMI_builder_values_t& v) {
      v.num_leaders = c.leaders;
      v.cn_decimal_place = c.places;
      for (int& t : v.cn_toggles) t = 0;
      for (int t : c.toggles) v.cn_toggles[t] = 1;
      v.cn_prefixes[UF_PMI_COORD_LABEL] = "L:";
      v.cn_suffixes[UF_PMI_COORD_LEVEL] = "LV";
      v.cn_tracking_point[0] = 1;
      v.cn_tracking_point[1] = 2;
      v.cn_tracking_point[2] = 3;
    });
    const std::size_t before = progress_text().size();
    const DIMENSION2* d = dim2_in(read(row_of("SMART_COORDINATE"), dim2_of_type(9), note));
    std::vector<std::string> texts;
    for (int j = 0; j < d->text[0]->nstxt; ++j) texts.push_back(chars_of(d->text[0]->stxt[j]));
    EXPECT_EQ(texts, c.texts);
    if (c.warning) {
      EXPECT_NE(progress_text().find(c.warning, before), std::string::npos);
    }
  }
}

TEST_F(Pmi_builder_readers, ACoordinateNoteWithNothingToShowKeepsItsTexts) {
  const tag_t note = object("SMART_COORDINATE");
  set_values(note, [](UF_PMI_builder_values_t& v) {
    for (int& t : v.cn_toggles) t = 0;
    v.cn_toggles[UF_PMI_COORD_LABEL] = 1;
  });
  const DIMENSION2* d = dim2_in(read(row_of("SMART_COORDINATE"), dim2_of_type(9), note));
  ASSERT_EQ(d->text[0]->nstxt, 3);
  EXPECT_EQ(chars_of(d->text[0]->stxt[0]), "AA");
  // A dim2 without a text has no main text to write into.
  set_values(note, [](UF_PMI_builder_values_t&) {});
  const std::size_t before = progress_text().size();
  const DIMENSION2* bare = dim2_in(read(row_of("SMART_COORDINATE"), create_dimension2(1), note));
  EXPECT_EQ(bare->ntext, 0);
  EXPECT_NE(progress_text().find("ERROR: NO main text block\n", before), std::string::npos);
}

TEST_F(Pmi_builder_readers, TheGdtReadersLeaveObjectsOfAnotherClassAlone) {
  const char* const pairs[][2] = {{"SMART_FCF", "SMART_DATUM"}, {"SMART_DATUM", "SMART_TARGET"},
                                  {"SMART_TARGET", "SMART_FCF"}, {"SMART_FCF", "SMART_GENERAL"}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::string(p[0]) + " on " + p[1]);
    Stdout_capture out;
    const DIMENSION2* d = dim2_in(read(row_of(p[0]), dim2_of_type(10), object(p[1])));
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(d->text[0]->stxt[0]->params.colour, old_colour);
    EXPECT_EQ(d->ngraphics, 0);
  }
  // The label reader hands any object to its builder, which refuses it.
  Stdout_capture out;
  const tag_t frame = object("SMART_FCF");
  read(row_of("SMART_LABEL"), dim2_of_type(9), frame);
  EXPECT_EQ(out.text().find("ERROR : Exception thown in 'get_pmi_label_data' for tag " + std::to_string(frame) +
                            " Message : "),
            0u);
}

TEST_F(Pmi_builder_readers, AnExceptionOnAnyStepIsReportedAndTheBuilderStillDestroyed) {
  // Where each reader meets a fault: its builder's creation, its style, its
  // colour, its leader list, and the steps of its own.
  auto extra = [](const Reader_row& r) -> std::vector<std::string> {
    const std::string b = std::string("NXOpen::Annotations::") + r.builder + "::";
    const std::string name = r.object;
    if (name == "SMART_NUMBER") return {b + "NumberValue"};
    if (name == "SMART_FINISH") return {b + "E", "NXOpen::Annotations::DimensionStyleBuilder::ToleranceValuePrecision"};
    if (name == "SMART_COORDINATE") return {b + "DecimalPlace", b + "SetDecimalPlace", b + "TrackingPoint",
                                            b + "StringSuffixI"};
    if (name == "SMART_TARGET") return {b + "DrawX", "NXOpen::Annotations::SymbolStyleBuilder::IdSymbolSize"};
    return {};
  };
  for (const Reader_row& row : readers) {
    std::vector<std::string> members = {row.creator, std::string("NXOpen::Annotations::") + row.builder + "::Style",
                                        "NXOpen::NXColor::GetRgb", "NXOpen::Annotations::LeaderDataList::FindItem"};
    for (const std::string& m : extra(row)) members.push_back(m);
    for (const std::string& member : members) {
      SCOPED_TRACE(member);
      const tag_t tag = object(row.object);
      nx_fault_set(member.c_str(), 1, UF_ERR_BAD_VALUE);
      Stdout_capture out;
      read(row, dim2_of_type(row.dim_type), tag);
      nx_faults_off();
      const std::string printed = out.text();
      EXPECT_EQ(printed.find(std::string("ERROR : Exception thown in '") + row.routine + "' for tag " +
                             std::to_string(tag) + " Message : "),
                0u)
          << printed;
      EXPECT_NE(printed.find(" Code : " + std::to_string(UF_ERR_BAD_VALUE) + "\n"), std::string::npos) << printed;
      EXPECT_EQ(nx_open_builder_count(), 0);
    }
  }
  // An unknown tag.
  Stdout_capture out;
  read(row_of("SMART_GENERAL"), dim2_of_type(9), static_cast<tag_t>(999999));
  EXPECT_EQ(out.text().find("ERROR : Exception thown in 'get_pmi_generic_note_data' for tag 999999 Message : "), 0u);
}

TEST_F(Pmi_builder_readers, TheProgramReadsTheSampleWithCheckStub) {
  const std::string dir = temp_path("smart_run");
  std::filesystem::create_directory(dir);
  std::filesystem::copy_file(kept(), dir + "/smart_pmi.prt");
  const Folder_run run = run_in_folder(RE100_GCV_PATH, dir, dir + "/s.txt",
                                       {"smart_pmi.prt", "smart_pmi.gco", "progress_file", "s.log", "check_stub"}, dir);
  const std::string log = read_whole_file(dir + "/s.log");
  ASSERT_EQ(run.status, 0) << run.screen << log;
  EXPECT_NE(log.find("GCO file successfully created"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("unknown argument"), std::string::npos) << log;
  EXPECT_EQ(run.screen.find("unknown argument"), std::string::npos) << run.screen;
}

}  // namespace

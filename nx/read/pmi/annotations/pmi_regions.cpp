// PMI regions into pattern dim2s or curve entities (pmi_regions.h).
#include "nx/read/pmi/annotations/pmi_regions.h"

#include <cstdio>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/dimension2.h"
#include "gco/records/pcurve.h"
#include "gco/records/point_conic_string.h"
#include "geometry/eval/curve_eval.h"
#include "nx/read/pmi/graphics/curve_graphics.h"
#include "nx/read/pmi/records/pcurve_entities.h"
#include "nx/read/pmi/records/pmi_exceptions.h"
#include "nx/read/services/drafting_placement.h"
#include "nx/read/services/read_state.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "runtime/core/gco_error.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

namespace nxa = NXOpen::Annotations;

// Turns the curves of one region into block entries by two roads. The cylindrical reader and the
// pcurve reader share read_curve_region: region_curves lists the curve tags, curve_entities makes
// block entities from them, add_set_attribute ties these together, and make_pcurve_dim2 can add a
// dim2 that refers to them by id. The planar reader and get_arbitrary_region_data aim at one dim2
// that holds the curves itself; the latter reads the curves into slots of its own first, because
// it has to see them all before it knows which form fits. Each road holds the NX builder through a
// Region_read.
constexpr int set_attribute_code = 11001;

int region_sub_type() {
  const int mode = run_settings.nx_reader.pmi_read;
  return mode == 1 || mode == 3 ? 99 : 0;
}

// The region's builder, destroyed on every way out.
class Region_read {
 public:
  // AssertErrorCode throws for an error code, so a missing display part or an object of another
  // class ends in the caller's NXException handler. The builder is created last: a constructor
  // that throws runs no destructor, and up to that call there is nothing to destroy.
  explicit Region_read(tag_t tag) {
    NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
    if (!part) NXOpen::NXException::AssertErrorCode(UF_ERR_NO_PART);
    region_ = dynamic_cast<nxa::Region*>(NXOpen::NXObjectManager::Get(tag));
    if (!region_) NXOpen::NXException::AssertErrorCode(UF_ERR_WRONG_CLASS);
    builder_ = part->PmiManager()->PmiRegions()->CreateRegionBuilder(region_);
  }
  ~Region_read() {
    if (builder_) builder_->Destroy();
  }
  // A copy would destroy the same builder a second time.
  Region_read(const Region_read&) = delete;
  Region_read& operator=(const Region_read&) = delete;
  nxa::Region* region() const { return region_; }
  nxa::RegionBuilder* builder() const { return builder_; }

 private:
  nxa::Region* region_ = nullptr;
  nxa::RegionBuilder* builder_ = nullptr;
};

// The associated objects logged, then the boundary curves and the hatch
// curves, each logged with its type.
struct Region_curve {
  tag_t tag;
  int type, subtype;
};

std::vector<Region_curve> region_curves(const nxa::Region* region) {
  // The associated objects are only logged; they do not join the returned curves.
  const std::vector<NXOpen::NXObject*> objects = region->GetAssociatedObjects();
  log_debug("INFO : there are %d associated objects \n", static_cast<int>(objects.size()));
  for (const NXOpen::NXObject* o : objects) {
    int type = 0, subtype = 0;
    report_uf_error("UF_OBJ_ask_type_and_subtype ", UF_OBJ_ask_type_and_subtype(o->Tag(), &type, &subtype));
    log_debug("INFO : assoc obj Tag %d \n", static_cast<int>(o->Tag()));
  }
  const std::vector<NXOpen::NXObject*> boundary = region->GetBoundaryCurves();
  log_debug("INFO : there are %d boundary curves\n", static_cast<int>(boundary.size()));
  const std::vector<NXOpen::NXObject*> hatch = region->GetHatchCurves();
  log_debug("INFO : there are %d hatch curves\n", static_cast<int>(hatch.size()));
  std::vector<Region_curve> curves;
  // k runs over both lists: with 4 boundary and 2 hatch curves, k = 4 is hatch curve 0, and the
  // logged number starts again from 0. The order matters later, since read_curve_region takes the
  // colour of the whole region from the first entity made.
  for (std::size_t k = 0; k < boundary.size() + hatch.size(); ++k) {
    const bool is_boundary = k < boundary.size();
    const tag_t tag = is_boundary ? boundary[k]->Tag() : hatch[k - boundary.size()]->Tag();
    int type = 0, subtype = 0;
    report_uf_error("UF_OBJ_ask_type_and_subtype ", UF_OBJ_ask_type_and_subtype(tag, &type, &subtype));
    const int n = static_cast<int>(is_boundary ? k : k - boundary.size());
    log_debug(is_boundary ? "INFO : Boundary curve %d Tag %d (type %d, stype %d)\n"
                          : "INFO : Hatch curve %d Tag %d (type %d, stype %d)\n",
              n, static_cast<int>(tag), type, subtype);
    curves.push_back({tag, type, subtype});
  }
  return curves;
}

// The layer of the region's dim2: the region's, else that of the slot
// before.
int region_layer(tag_t region, const GCO_block_struct* block, int at) {
  UF_OBJ_disp_props_t props{};
  if (report_uf_error("UF_OBJ_ask_display_properties", UF_OBJ_ask_display_properties(region, &props)) == 0)
    return props.layer;
  // At slot 0, or after a slot without a header, the layer falls to 0.
  return at > 0 && block->gco_data[at - 1].header ? block->gco_data[at - 1].header->layer_number : 0;
}

// Curve entities from the next id on; the ids made.
std::vector<int> curve_entities(const std::vector<Region_curve>& curves, GCO_block_struct* block, int* id) {
  std::vector<int> made;
  for (const Region_curve& c : curves) {
    // Room is asked for one curve at a time, and gco_data is read from the block again after each
    // request, because growing the block may move the array. A refusal ends the loop but keeps the
    // entities made so far.
    if (!reserve_gco_slots(block, *id, 1)) break;
    const int at = *id;
    // An id counts only when the call succeeds and has moved *id on: from 40 to 41 gives 40. A
    // curve that fails is left out and the next one is still tried.
    if (dr_ug_curve_to_gco(c.tag, block->gco_data, id) == 0 && *id > at) made.push_back(at);
    if (block->num_ents < *id) block->num_ents = *id;
  }
  return made;
}

// Each entity in ids gets the same text, so the curves can be found again as one set: first = 57
// gives "ARBITRARY_REGION_57" on all of them.
void add_set_attribute(GCO_block_struct* block, const std::vector<int>& ids, const char* format, int first) {
  char text[64];
  std::snprintf(text, sizeof text, format, first);
  for (const int k : ids) add_gco_text_attribute(block->gco_data, k, set_attribute_code, "SET", text);
}

// The pcurve dim2 of the entities at the next id: 0, or -1 without memory.
int make_pcurve_dim2(tag_t region, const std::vector<int>& ids, int colour, GCO_block_struct* block, int* id) {
  // All the memory is asked for before anything is linked or put in the block, so that one test
  // and one clean-up cover every failure.
  DIMENSION2* dim2 = create_dimension2(0);
  Gco_char_block2* text = create_dimension2_text(0);
  Gco_dim2_stxt* stxt = create_dimension2_stxt(0);
  auto** texts = static_cast<Gco_char_block2**>(gco_malloc(sizeof(Gco_char_block2*)));
  auto** stxts = static_cast<Gco_dim2_stxt**>(gco_malloc(sizeof(Gco_dim2_stxt*)));
  int* blank = static_cast<int*>(gco_malloc(sizeof(int)));
  // The list starts out zeroed: if an item cannot be allocated halfway, the clean-up can still
  // walk the full length, as the entries not reached are null.
  auto** graphics = ids.empty() ? nullptr
                                : static_cast<Gco_dim_graphics**>(gco_calloc(ids.size(), sizeof(Gco_dim_graphics*)));
  bool ok = dim2 && text && stxt && texts && stxts && blank && (ids.empty() || graphics);
  for (std::size_t k = 0; ok && k < ids.size(); ++k) {
    graphics[k] = static_cast<Gco_dim_graphics*>(gco_calloc(1, sizeof(Gco_dim_graphics)));
    ok = graphics[k] != nullptr;
  }
  // The slot is reserved before region_layer looks into the block. The header is made last and
  // only if all else succeeded, so a null header stands for any failure above.
  if (ok && !reserve_gco_slots(block, *id, 1)) ok = false;
  ENTITY_HEADER* header =
      ok ? create_entity_header(600, GCO_DIMENSION2, region_layer(region, block, *id), 'm', 'y', 'y', 'n') : nullptr;
  // Nothing is linked yet, so each piece is freed by itself. The curve entities named in ids stay
  // in the block.
  if (!header) {
    for (std::size_t k = 0; graphics && k < ids.size(); ++k) gco_free(graphics[k]);
    gco_free(graphics);
    gco_free(blank);
    gco_free(stxts);
    gco_free(texts);
    free_dimension2_stxt(&stxt);
    free_dimension2_text(&text);
    if (dim2) free_dimension2(&dim2);
    print_gco_error(GCO_NO_MEMORY, "make_pcurve_dim2");
    return -1;
  }
  dim2->record_type = GCO_DIMENSION2;
  dim2->dim_type = 17;
  dim2->sub_type = region_sub_type();
  blank[0] = 32;
  // The string's own characters are freed before blank takes their place; from here blank belongs
  // to the stxt and is not freed separately.
  gco_free(stxt->string->gco_chars);
  stxt->string->gco_chars = blank;
  stxt->string->nchars = 1;
  stxt->nline = 1;
  stxt->origin_in_use = 0;
  stxt->params.height = 1.0;
  stxt->params.slant = 1.0;
  stxt->params.width = 1.0;
  stxt->params.line_spacing = 1.5;
  stxt->params.inter_char_spacing = 1.333;
  stxt->params.colour = colour;
  stxt->params.font_id = 1;
  stxt->params.font_name[0] = '\0';
  stxt->params.text_density = 1;
  stxts[0] = stxt;
  text->text_type = 0;
  text->nlines = 1;
  text->nstxt = 1;
  text->stxt = stxts;
  text->origin = {0, 0, 0};
  text->params = {'l', 'b', 'l', 'n', 'n', 'l', 0.0};
  text->orient[0][0] = text->orient[1][1] = text->orient[2][2] = 1.0;
  text->orientation_relative_to = 2;
  text->text_orientation = 1;
  text->text_to_dim_line_dist = 0;
  texts[0] = text;
  dim2->ntext = 1;
  dim2->text = texts;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    Gco_dim_graphics* g = graphics[k];
    g->type = -1;
    g->sub_type = 3;
    // The item names its curve by gco id, not by pointer: the curve entities must keep their slots
    // for as long as this dim2 is in use.
    g->dim_graphics.dim_pcurve = ids[k];
    g->visible = 'y';
    g->colour = colour;
    g->line_font = 1;
    g->line_density = 1;
    g->line_width = -1.0;
    g->nsymbols = 0;
    g->term_symbols = nullptr;
    if (block->gco_data[ids[k]].header) block->gco_data[ids[k]].header->usage = 'g';
  }
  dim2->ngraphics = static_cast<int>(ids.size());
  dim2->graphics = graphics;
  // The reference is taken only now, after the reservation, which may have moved the array. From
  // here the block owns dim2 and header.
  HEntity_definition& slot = block->gco_data[*id];
  slot.entity = dim2;
  slot.header = header;
  slot.he_id = static_cast<int>(region);
  ++*id;
  if (block->num_ents < *id) block->num_ents = *id;
  return 0;
}

// Despite the name, the answer is the second of the two values read. Where the lookup fails it is
// -1, which make_pcurve_dim2 then writes as the colour of its text and graphics.
int first_colour(GCO_block_struct* block, int id) {
  int first = 0, second = -1;
  if (get_colour_attribute(block->gco_data, id, &first, &second) != 0) return -1;
  return second;
}

// The pcurve road of the cylindrical and arbitrary readers.
int read_curve_region(tag_t tag, GCO_block_struct* block, int* id, bool cylindrical, const char* routine,
                      const char* unknown) {
  // An exception leaves this value as it is, so a reader cut short by NX still returns 0. The -1
  // comes from a wrong type, an arbitrary region without curves, or a dim2 without memory.
  int status = 0;
  try {
    Region_read read(tag);
    const int wanted = cylindrical ? UF_PMI_REGION_CYLINDRICAL : UF_PMI_REGION_ARBITRARY;
    // The curves are listed before the type is tested, so that the log shows them for a region of
    // the wrong type too.
    const std::vector<Region_curve> curves = region_curves(read.region());
    if (read.builder()->Type() != wanted) {
      log_error(cylindrical ? "ERROR: Non cyclindrical region\n" : "ERROR: Non Arbitrary region\n");
      return -1;
    }
    // Only the arbitrary reader treats a region without curves as a failure; a cylindrical one
    // goes on and leaves with 0 once made turns out empty.
    if (!cylindrical && curves.empty()) return -1;
    const bool pcurves = !cylindrical || run_settings.nx_reader.pmi_pcurves == 1;
    // Kept now, because curve_entities advances *id and the set attribute needs the starting
    // value.
    const int first = *id;
    const std::vector<int> made = curve_entities(curves, block, id);
    int colour = -1;
    if (pcurves)
      for (std::size_t k = 0; k < made.size(); ++k) {
        // The colour is read from the first entity before that entity is converted.
        if (k == 0) colour = first_colour(block, made[k]);
        convert_to_pcurve(block->gco_data, made[k]);
      }
    if (made.empty()) return status;
    add_set_attribute(block, made, cylindrical ? "CYLINDRICAL_REGION_%d" : "ARBITRARY_REGION_%d", first);
    if (pcurves) {
      const int at = *id;
      // If this fails, the pcurve entities and their set attribute stay in the block and *id stays
      // past them.
      status = make_pcurve_dim2(tag, made, colour, block, id);
      if (status == 0) {
        log_info(cylindrical ? "INFO : PMI Cylindrical Region UG id %d processed as dim2 with pcurves- gco id %d\n"
                             : "INFO : PMI Arbitrary Region UG id %d processed as dim2 with pcurves- gco id %d\n",
                 static_cast<int>(tag), at);
        if (run_settings.nx_reader.rddim_diags) print_dimension2(static_cast<DIMENSION2*>(block->gco_data[at].entity));
      }
    } else {
      log_info("INFO : PMI Cylindrical Region UG id %d processed as graphic lines - gco id (%d - %d)\n",
               static_cast<int>(tag), first, *id - 1);
    }
  } catch (const NXOpen::NXException& e) {
    report_pmi_exception(routine, tag, e);
  } catch (...) {
    std::printf("%s%d", unknown, static_cast<int>(tag));
  }
  return status;
}

// A curve the planar pattern cannot take: a free-form pcurve, neither
// straight nor an arc within the tolerance.
bool free_form(HEntity_definition& slot, double tolerance) {
  // An empty slot or an entity of another type does not count as free-form. Whether such a curve
  // fits one plane is left to dr_ug_curves_to_dim2.
  if (!slot.header || slot.header->entity_type != GCO_PCURVE || !slot.entity) return false;
  PCURVE* curve = static_cast<PCURVE*>(slot.entity);
  STRING* line = nullptr;
  // A return of 0 means straight. The second try is ten times looser: with a tolerance of 0.01, a
  // curve straight to within 0.1 still passes. The line built by the test is not wanted and is
  // freed.
  if (pcurve_is_straight(curve, tolerance, &line) == 0 || pcurve_is_straight(curve, 10 * tolerance, &line) == 0) {
    if (line) free_string(&line);
    return false;
  }
  CONIC* arc = nullptr;
  // An arc gets no looser second try.
  if (pcurve_to_arc(curve, tolerance, &arc) == 0) {
    if (arc) free_conic(&arc);
    return false;
  }
  return true;
}

}  // namespace

int get_cylindrical_region_data(tag_t region, GCO_block_struct* block, int* id) {
  if (!block || !id) return -1;
  return read_curve_region(region, block, id, true, "get_cylindrical_region_data",
                           "ERROR : Unknown Exception thown for Cylindrical Region Data PMI Tag ");
}

int get_arbitrary_region_data_pcurves(tag_t region, GCO_block_struct* block, int* id) {
  if (!block || !id) return -1;
  return read_curve_region(region, block, id, false, "get_arbitrary_region_data_pcurves",
                           "ERROR : Unknown Exception thown for Arbitrary Region PMI Tag ");
}

int get_planar_region_data(tag_t region, GCO_block_struct* block, int* id) {
  if (!block || !id || !reserve_gco_slots(block, *id, 1)) return -1;
  const int at = *id;
  DIMENSION2* dim2 = nullptr;
  int status = 0;
  // The slot's pointer is cleared before dim2 is freed, or the block would keep a pointer to freed
  // memory.
  auto drop = [&]() {
    if (block->gco_data[at].entity == dim2) block->gco_data[at].entity = nullptr;
    if (dim2) free_dimension2(&dim2);
  };
  try {
    Region_read read(region);
    dim2 = create_dimension2(0);
    if (!dim2) {
      print_gco_error(GCO_NO_MEMORY, "get_planar_region_data");
      return -1;
    }
    dim2->record_type = GCO_DIMENSION2;
    dim2->dim_type = 17;
    dim2->sub_type = region_sub_type();
    // The slot holds the dim2 before it is complete, so each way out from here calls drop until a
    // header is set.
    block->gco_data[at].entity = dim2;
    dr_ug_dim2_placement(region, dim2);
    const std::vector<Region_curve> curves = region_curves(read.region());
    const int type = read.builder()->Type();
    if (type == UF_PMI_REGION_CYLINDRICAL || type == UF_PMI_REGION_ARBITRARY) {
      log_error("ERROR: Non planar region\n");
      drop();
      return -1;
    }
    // The frame and the anchor are written into the first text, so a placement that gave none ends
    // the reader.
    if (dim2->ntext < 1 || !dim2->text[0]) {
      drop();
      return -1;
    }
    // The builder may have no origin of its own, hence the test for null.
    const NXOpen::Point3d* given = read.builder()->Origin();
    const NXOpen::Point3d anchor = given ? *given : read.region()->AnnotationOrigin();
    NXOpen::Xform* plane = read.region()->AnnotationPlane();
    int ptype = 0, pstype = 0;
    report_uf_error("UF_OBJ_ask_type_and_subtype ", UF_OBJ_ask_type_and_subtype(plane->Tag(), &ptype, &pstype));
    log_debug("INFO : plane tag is type %d, stype %d\n", ptype, pstype);
    const NXOpen::Matrix3x3 m = plane->Orientation();
    // Each row is one axis of the plane. The text wants the axes as columns, so orient[i][0] takes
    // the X axis from rows[0][i].
    const double rows[3][3] = {{m.Xx, m.Xy, m.Xz}, {m.Yx, m.Yy, m.Yz}, {m.Zx, m.Zy, m.Zz}};
    Gco_char_block2* text = dim2->text[0];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) text->orient[i][j] = rows[j][i];
    const double a[3] = {anchor.X, anchor.Y, anchor.Z};
    double o[3];
    // Each coordinate is the anchor measured along one axis. With X = (0,1,0), Y = (0,0,1), Z =
    // (1,0,0), the anchor (5,2,3) becomes (2,3,5), and 5 is the depth of the plane.
    for (int r = 0; r < 3; ++r) o[r] = rows[r][0] * a[0] + rows[r][1] * a[1] + rows[r][2] * a[2];
    text->origin = {o[0], o[1], o[2]};
    // The call is given nothing about the plane except what dim2 holds, so orient and origin have
    // to be filled first.
    for (const Region_curve& c : curves) add_curve_to_dim2(dim2, c.tag, c.type, c.subtype);
    // Without graphics the dim2 is dropped, *id stays where it was and the result is 0. The header
    // is made only here, so an empty region leaves none behind.
    if (dim2->ngraphics > 0) {
      ENTITY_HEADER* header =
          create_entity_header(600, GCO_DIMENSION2, region_layer(region, block, at), 'm', 'y', 'y', 'n');
      if (!header) {
        drop();
        return -1;
      }
      block->gco_data[at].header = header;
      block->gco_data[at].he_id = static_cast<int>(region);
      log_info("INFO : PMI Planar Region UG id %d processed - gco id %d\n", static_cast<int>(region), at);
      ++*id;
      if (block->num_ents < *id) block->num_ents = *id;
      if (run_settings.nx_reader.rddim_diags) print_dimension2(dim2);
      // The block owns the dim2 now; clearing the pointer keeps the handlers below from dropping
      // it.
      dim2 = nullptr;
    } else {
      if (run_settings.nx_reader.rddim_diags) print_dimension2(dim2);
      drop();
    }
  } catch (const NXOpen::NXException& e) {
    report_pmi_exception("get_planar_region_data", region, e);
    // A header in the slot marks a finished entity, which must stay; without one the dim2 is still
    // this reader's to free.
    if (dim2 && !block->gco_data[at].header) drop();
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for Planar Region PMI Tag \n%d", static_cast<int>(region));
    if (dim2 && !block->gco_data[at].header) drop();
  }
  return status;
}

int get_arbitrary_region_data(tag_t region, GCO_block_struct* block, int* id) {
  if (!block || !id) return -1;
  int status = 0;
  // The curves are read into these slots, not into the block, since they may be needed only to
  // build a dim2.
  std::vector<HEntity_definition> temporary;
  auto free_all = [&]() {
    // Slots whose entity was swapped into the block hold the block's former contents by now, so
    // moved entities are not freed here. The clear makes a second call harmless.
    for (std::size_t k = 0; k < temporary.size(); ++k) free_gco_entity(temporary.data(), static_cast<int>(k));
    temporary.clear();
  };
  try {
    Region_read read(region);
    const std::vector<Region_curve> curves = region_curves(read.region());
    if (read.builder()->Type() != UF_PMI_REGION_ARBITRARY) {
      log_error("ERROR: Non Arbitrary region\n");
      return -1;
    }
    temporary.assign(curves.size(), HEntity_definition{-1, -1, nullptr, nullptr, nullptr, nullptr});
    int read_count = 0;
    for (const Region_curve& c : curves) dr_ug_curve_to_gco(c.tag, temporary.data(), &read_count);
    const double u = run_settings.units > 0 ? run_settings.units : 1.0;
    // With units = 25.4 the tolerance is about 0.00039; a factor of 0 or less counts as 1.
    const double tolerance = 0.01 / u;
    int free_forms = 0;
    for (int k = 0; k < read_count; ++k)
      if (free_form(temporary[static_cast<std::size_t>(k)], tolerance)) ++free_forms;
    const int start = *id;
    DIMENSION2* dim2 = nullptr;
    if (read_count > 0 && free_forms == 0) {
      // The call advances a copy of the id; *id takes it over only if a dim2 came back, so a
      // failed try leaves the fallback starting at the same slot.
      int slot_count = *id;
      if (reserve_gco_slots(block, *id, 1)) {
        status = dr_ug_curves_to_dim2(region, temporary.data(), read_count, &dim2, block, &slot_count);
        if (dim2) *id = slot_count;
      }
    }
    if (dim2 || read_count == 0) {
      log_info("INFO : PMI Arbitrary Region UG id %d processed - gco id %d\n", static_cast<int>(region), start);
    } else {
      std::vector<int> made;
      for (int k = 0; k < read_count; ++k) {
        if (!reserve_gco_slots(block, *id, 1)) break;
        // The swap hands the entity to the block and takes the block's slot in return. Entities
        // not reached because the block could not grow stay in temporary and are freed below.
        std::swap(block->gco_data[*id], temporary[static_cast<std::size_t>(k)]);
        made.push_back((*id)++);
        if (block->num_ents < *id) block->num_ents = *id;
      }
      add_set_attribute(block, made, "ARBITRARY_REGION_%d", start);
      log_info("INFO : PMI Planar Region UG id %d processed as graphic lines - gco id (%d - %d)\n",
               static_cast<int>(region), start, *id - 1);
    }
    free_all();
  } catch (const NXOpen::NXException& e) {
    free_all();
    report_pmi_exception("get_arbitrary_region_data", region, e);
  } catch (...) {
    free_all();
    std::printf("ERROR : Unknown Exception thown for Arbitrary Region PMI Tag %d", static_cast<int>(region));
  }
  return status;
}

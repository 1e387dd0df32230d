#include "nx/read/pmi/annotations/aligned_origin.h"

#include <cstdio>
#include <cstring>

#include "gco/access/attribute_access.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_block.h"
#include "nx/read/pmi/annotations/dimension_stroke.h"
#include "nx/read/pmi/annotations/drafting_aid_stroke.h"
#include "nx/read/pmi/records/pmi_exceptions.h"
#include "nx/writer/services/uf_services.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_read_classes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

constexpr int offset_origin_type = 8;  // offset from another annotation
constexpr int aligned = 1;
constexpr int drafting_aid_type = 25;
constexpr int dimension_type = 26;

// Whether an offset annotation is being stroked here.
bool stroking = false;

// One slot of its own for the annotation's stroke, with the PMI-as-curves
// switch off and the nesting mark set while it lives; every slot the
// readers used freed at the end.
class Offset_stroke {
 public:
  Offset_stroke() : pcurves_(run_settings.nx_reader.pmi_pcurves) {
    run_settings.nx_reader.pmi_pcurves = 0;
    stroking = true;
  }
  ~Offset_stroke() {
    block_.num_ents = block_.n_alloc;  // the slots of pcurves the reader added too
    free_gco_block(&block_);
    run_settings.nx_reader.pmi_pcurves = pcurves_;
    stroking = false;
  }
  Offset_stroke(const Offset_stroke&) = delete;
  Offset_stroke& operator=(const Offset_stroke&) = delete;

  // The slot at 0 with its header (mode 600, type 37, layer 0, 'm', 'y',
  // 'y', 'n'): false without memory.
  bool prepare() {
    if (!reserve_gco_slots(&block_, 0, 1)) return false;
    HEntity_definition& s = block_.gco_data[0];
    s.he_id = -1;
    s.tg_id = -1;
    s.header = create_entity_header(600, 37, 0, 'm', 'y', 'y', 'n');
    if (!s.header) return false;
    block_.num_ents = 1;  // what the reader puts on the slot (its box) stays there
    return true;
  }
  GCO_block_struct* block() { return &block_; }

 private:
  GCO_block_struct block_{nullptr, 0, 0, 0};
  int pcurves_;
};

}  // namespace

int check_pmi_aligned_origin(tag_t tag, tag_t* offset, int* found, double extents[8]) {
  if (!offset || !found || !extents || stroking) return -1;
  try {
    auto* annotation = dynamic_cast<NXOpen::Annotations::Annotation*>(NXOpen::NXObjectManager::Get(tag));
    if (!annotation || !annotation->HasAssociativeOrigin()) return -1;
    NXOpen::Point3d origin{};
    const NXOpen::Annotations::AssociativeOriginData data = annotation->GetAssociativeOrigin(&origin);
    if (!data.OffsetAnnotation) return -1;
    const tag_t other = data.OffsetAnnotation->Tag();
    log_debug("INFO : offset Tag = %d\n", static_cast<int>(other));
    if (data.OriginType != offset_origin_type || data.Alignment != aligned) return -1;
    int type = 0, subtype = 0;
    if (report_uf_error("UF_OBJ_ask_type_and_subtype", UF_OBJ_ask_type_and_subtype(other, &type, &subtype)) != 0 ||
        (type != drafting_aid_type && type != dimension_type))
      return -1;
    Offset_stroke stroke;
    if (!stroke.prepare()) return -1;
    int slot = 0;
    const int made = type == drafting_aid_type ? RD_drafting_aid2_stroke_UG(other, subtype, stroke.block(), &slot)
                                               : RD_dimension_stroke_UG(other, subtype, stroke.block(), &slot);
    const HEntity_definition& s = stroke.block()->gco_data[0];
    double box[8];
    if (made != 0 || !s.entity || get_pmi_plane_values(s.attributes, box) != 1) return -1;
    std::memcpy(extents, box, sizeof box);
    *offset = other;
    *found = 1;
    return 0;
  } catch (const NXOpen::NXException& e) {
    report_pmi_exception("check_pmi_aligned_origin", tag, e);
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for PMI Tag %d\n", static_cast<int>(tag));
  }
  return -1;
}

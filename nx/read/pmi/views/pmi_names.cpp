// PMI tree names, PMI regions and the current model view's step.
#include "nx/read/pmi/views/pmi_names.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "gco/model/attributes.h"
#include "gco/records/dimension2.h"
#include "nx/read/pmi/annotations/gdt_tolerances.h"
#include "nx/read/pmi/annotations/pmi_regions.h"
#include "nx/read/pmi/records/view_vis_attrs.h"
#include "platform/nxopen/api/uf_drafting_centerlines.h"
#include "platform/nxopen/api/uf_drafting_dims.h"
#include "platform/nxopen/api/uf_drafting_id_symbols.h"
#include "platform/nxopen/api/uf_drafting_symbols.h"
#include "platform/nxopen/api/uf_gdt.h"
#include "platform/nxopen/api/uf_objects.h"
#include "platform/nxopen/api/uf_pd.h"
#include "platform/nxopen/api/uf_pmi.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/classes/nxopen_classes.h"
#include "platform/nxopen/classes/nxopen_pmi_classes.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

std::string formatted(const char* format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

const char* dimension_kind(int subtype) {
  switch (subtype) {
    case UF_dim_horizontal_subtype: return "Horizontal Dimension (%d)";
    case UF_dim_hole_subtype: return "Hole Dimension (%d)";
    case UF_dim_perpendicular_subtype: return "Perpendicular Dimension (%d)";
    case UF_dim_parallel_subtype: return "Parallel Dimension (%d)";
    case UF_dim_arc_length_subtype: return "Arc Length Dimension (%d)";
    case UF_dim_radius_subtype: return "Radius Dimension (%d)";
    case UF_dim_diameter_subtype: return "Diameter Dimension (%d)";
    case UF_dim_vertical_subtype: return "Vertical Dimension (%d)";
    case UF_dim_concentric_circle_subtype: return "Concentric Circle Dimension (%d)";
    case UF_dim_folded_radius_subtype: return "Folded Radius Dimension (%d)";
    default: return nullptr;
  }
}

// The region's kind from its builder (-1 when it cannot be asked).
int region_type(tag_t region) {
  auto* object = dynamic_cast<NXOpen::Annotations::Region*>(NXOpen::NXObjectManager::Get(region));
  if (!object) return -1;
  NXOpen::Part* part = NXOpen::Session::GetSession()->Parts()->Display();
  NXOpen::Annotations::RegionBuilder* builder = part->PmiManager()->PmiRegions()->CreateRegionBuilder(object);
  const int type = builder->Type();
  builder->Destroy();
  return type;
}

// The GD&T tolerance types the object holds (none when it cannot be asked).
std::vector<int> tolerance_types(tag_t object) {
  std::vector<int> types;
  gdt_tolerance_types(object, types);
  return types;
}

bool holds(const std::vector<int>& types, int type) {
  for (int t : types)
    if (t == type) return true;
  return false;
}

// The label of a datum identifier, empty when it has none.
std::string datum_label(tag_t datum) {
  char label[UF_GDT_MAX_NAME] = "";
  if (datum == NULL_TAG || UF_GDT_ask_label_of_datum(datum, label) != 0) return "";
  return label;
}

// The datum and number of a datum target of any kind: false when the
// target cannot be asked.
bool target_datum_and_number(tag_t target, tag_t* datum, long long* number) {
  const std::vector<int> types = tolerance_types(target);
  if (types.empty()) return false;
  // The target's parameters of its kind, of which the datum and number.
  const auto ask = [&](auto parms, auto ask_parms) {
    if (ask_parms(target, &parms) != 0) return false;
    *datum = parms.datum, *number = parms.number;
    return true;
  };
  switch (types[0]) {
    case UF_GDT_DATUM_TARGET_POINT_TYPE: return ask(UF_GDT_target_point_t{}, UF_GDT_ask_target_point_parms);
    case UF_GDT_DATUM_TARGET_LINE_TYPE: return ask(UF_GDT_target_line_t{}, UF_GDT_ask_target_line_parms);
    case UF_GDT_DATUM_TARGET_RECT_TYPE: return ask(UF_GDT_target_rect_t{}, UF_GDT_ask_target_rect_parms);
    case UF_GDT_DATUM_TARGET_DIA_TYPE: return ask(UF_GDT_target_dia_t{}, UF_GDT_ask_target_dia_parms);
    case UF_GDT_DATUM_TARGET_CYL_TYPE: return ask(UF_GDT_target_cyl_t{}, UF_GDT_ask_target_cyl_parms);
    default: return false;
  }
}

// The tree name of a GD&T display instance by what it shows (its subtype:
// 0 a frame or size tolerance, 1 a datum identifier or multiple datum, 2,
// 3, 5, 6, 7 a datum target), empty for anything else.  A datum feature
// symbol carries its datum's label, a datum target its datum's label and
// its own number.
std::string gdt_instance_name(tag_t instance, int subtype, int seq) {
  const int tag = static_cast<int>(instance);
  UF_GDT_instance_t parms{};
  const tag_t shown = UF_GDT_ask_instance_parms(instance, &parms) == 0 ? parms.object : NULL_TAG;
  switch (subtype) {
    case 0:
      if (!holds(tolerance_types(shown), UF_GDT_GEOMETRIC_TOLERANCE_TYPE)) return "";
      log_debug("This tag (%d) is an FCF (%d)\n", tag, seq);
      return formatted("Feature Control Frame (%d)", seq);
    case 1: {
      const std::vector<int> types = tolerance_types(shown);
      if (holds(types, UF_GDT_DATUM_MULTIPLE_TYPE) && !holds(types, UF_GDT_DATUM_IDENTIFIER_TYPE)) {
        log_debug("This tag (%d) is an Datum Reference (%d)\n", tag, seq);
        return formatted("Datum Reference (%d)", seq);
      }
      log_debug("This tag (%d) is an Datum Feature (%d)\n", tag, seq);
      const std::string label = holds(types, UF_GDT_DATUM_IDENTIFIER_TYPE) ? datum_label(shown) : "";
      if (label.empty()) return formatted("Datum Feature Symbol (%d)", seq);
      log_debug("This tag (%d) is an Datum Feature (%d) label '%s'\n", tag, seq, label.c_str());
      return "Datum Feature Symbol " + label + formatted(" (%d)", seq);
    }
    case 2:
    case 3:
    case 5:
    case 6:
    case 7: {
      log_debug("This tag (%d) is an DatumTarget (%d)\n", tag, seq);
      tag_t datum = NULL_TAG;
      long long number = 0;
      const std::string label = target_datum_and_number(shown, &datum, &number) ? datum_label(datum) : "";
      if (label.empty()) return formatted("Datum Target (%d)", seq);
      char text[UF_GDT_MAX_NAME + 64];
      std::snprintf(text, sizeof text, "Datum Target %s%lld (%d)", label.c_str(), number, seq);
      return text;
    }
    default: return "";
  }
}

// The kind of a smart PMI object: its product definition's type (of its
// attribute block, else of its first attribute), -1 when it cannot be
// asked; `url` whether a number-or-string note's first value is a URL.
int smart_pmi_kind(tag_t object, bool* url) {
  *url = false;
  tag_t pd = NULL_TAG;
  if (UF_PD_ask_product_definition_from_instance(object, &pd) != 0 || pd == NULL_TAG) return -1;
  UF_PD_product_definition_data_t* data = nullptr;
  if (UF_PD_ask_product_definition_data(pd, &data) != 0 || !data) return -1;
  int kind = data->attribute_block ? data->attribute_block->type : -1;
  UF_PD_free_product_definition_data(data);
  int count = 0;
  tag_t* attributes = nullptr;
  if (UF_PD_ask_product_attribues(pd, &count, &attributes) != 0) return kind;
  UF_PD_attribute_data_t* first = nullptr;
  if (count > 0 && UF_PD_ask_product_attribue_data(attributes[0], &first) == 0 && first) {
    if (kind < 0) kind = first->type;
    *url = kind == UF_PD_NUMBER_OR_STRING && first->num_values > 0 && first->values[0].value_type == UF_PD_VALUE_URL;
    UF_free(first);
  }
  UF_free(attributes);
  return kind;
}

// The tree name of a smart PMI object by its kind, empty for a kind the
// navigator names as any other PMI.
std::string smart_pmi_name(tag_t object, int seq) {
  const int tag = static_cast<int>(object);
  bool url = false;
  const int kind = smart_pmi_kind(object, &url);
  const auto named = [&](const char* debug, const char* format) {
    log_debug(debug, tag, seq);
    return formatted(format, seq);
  };
  switch (kind) {
    case UF_PD_NUMBER_OR_STRING:
      if (url) return named("This tag (%d) is an Url Note (%d)\n", "Url Note (%d)");
      [[fallthrough]];
    case UF_PD_STRING:
    case UF_PD_INTEGER:
    case UF_PD_NUMBER:
    case UF_PD_GENERAL_NOTE: return named("This tag (%d) is an Note (%d)\n", "Note (%d)");
    case UF_PD_SURFACE_FINISH: return named("This tag (%d) is an SurfaceFinish (%d)\n", "Surface Finish (%d)");
    case UF_PD_SPECIFIC_NOTE: return named("This tag (%d) is an Specific Note (%d)\n", "Specific Note (%d)");
    case UF_PD_BALLOON: return named("This tag (%d) is an Balloon Note (%d)\n", "Balloon Note (%d)");
    case UF_PD_COMPANY_PROPRIETARY: return formatted("Company Proprietary Information (%d)", seq);
    case UF_PD_GOVERNMENT_SECURITY: return formatted("Government Security Information (%d)", seq);
    case UF_PD_EXPORT_CONTROL: return formatted("Export Control (%d)", seq);
    case UF_PD_COORDINATE_NOTE:
      return named("This tag (%d) is an CoordinateNote Symbol (%d)\n", "Coordinate Note (%d)");
    default: return "";
  }
}

}  // namespace

std::string pmi_tree_name(tag_t annotation, int seq) {
  const int tag = static_cast<int>(annotation);
  int type = 0, subtype = 0;
  UF_OBJ_ask_type_and_subtype(annotation, &type, &subtype);
  if (type == UF_dimension_type) {
    log_debug("This tag (%d) is an dimension (%d)\n", tag, seq);
    if (subtype == UF_dim_angular_minor_subtype || subtype == UF_dim_angular_major_subtype) {
      log_debug(" angular dim\n");
      char text[64];
      std::snprintf(text, sizeof text, "%s Angular Dimension (%d)",
                    subtype == UF_dim_angular_minor_subtype ? "Minor " : "Major ", seq);
      return text;
    }
    if (const char* kind = dimension_kind(subtype)) return formatted(kind, seq);
    log_debug("Unknown dim type\n");
    return formatted("Dimension (%d)", seq);
  }
  if (type == UF_gdt_display_instance_type) {
    if (std::string name = gdt_instance_name(annotation, subtype, seq); !name.empty()) return name;
  } else if (type == UF_drafting_entity_type) {
    switch (subtype) {
      case UF_draft_note_subtype:
        log_debug("This tag (%d) is an Note (%d)\n", tag, seq);
        return formatted("Note (%d)", seq);
      case UF_draft_label_subtype:
        log_debug("This tag (%d) is an Label (%d)\n", tag, seq);
        return formatted("Label (%d)", seq);
      case UF_draft_gdt_symbol_subtype:
        log_debug("This tag (%d) is an FCF (%d)\n", tag, seq);
        return formatted("Feature Control Frame (%d)", seq);
      case UF_draft_id_symbol_subtype:
        log_debug("This tag (%d) is an Balloon Note (%d)\n", tag, seq);
        return formatted("Balloon Note (%d)", seq);
      case UF_draft_user_defined_subtype:
        log_debug("This tag (%d) is an User Defined (%d)\n", tag, seq);
        return formatted("User Defined (%d)", seq);
      case UF_draft_center_mark_subtype:
        log_debug("This tag (%d) is an Center Mark Symbol (%d)\n", tag, seq);
        return formatted("Center Mark (%d)", seq);
      case UF_draft_linear_cline_subtype:
      case UF_draft_full_cir_cline_subtype:
      case UF_draft_part_cir_cline_subtype:
      case UF_draft_cylindrical_cline_subtype:
      case UF_draft_sym_cline_subtype:
      case UF_draft_sym_cline_2_subtype:
        log_debug("This tag (%d) is an CenterLine (%d)\n", tag, seq);
        return formatted("CenterLine (%d)", seq);
      default: break;
    }
  } else if (type == UF_smart_pmi_type) {
    if (std::string name = smart_pmi_name(annotation, seq); !name.empty()) return name;
  } else if (type == UF_pmi_region_type) {
    log_debug("This tag (%d) is an Region Symbol (%d)\n", tag, seq);
    static const char* const regions[5] = {"Rectangular Region (%d)", "Circular Region (%d)", "Annular Region (%d)",
                                           "Cylindrical Region (%d)", "Arbitrary Region (%d)"};
    const int kind = region_type(annotation);
    return formatted(kind >= 0 && kind <= 4 ? regions[kind] : "Region (%d)", seq);
  }
  log_debug("Unknown tag (%d) seq (%d)\n", tag, seq);
  return formatted("PMI Annotation (%d)", seq);
}

int set_pmi_tree_names(HEntity_definition* slots, int num_ents, const tag_t* leave_out, int count) {
  std::vector<int> ids;
  for (int i = 0; i < num_ents; ++i)
    if (slots[i].header && slots[i].header->entity_type == GCO_DIMENSION2 && slots[i].he_id >= 0) ids.push_back(i);
  if (ids.empty()) {
    log_debug("INFO : No PMI tree names read, no PMI \n");
    return 0;
  }
  NXOpen::Session* session = NXOpen::Session::GetSession();
  const NXOpen::Session::UndoMarkId mark = session->SetUndoMark(NXOpen::Session::MarkVisibilityInvisible, "Start");
  tag_t current = NULL_TAG;
  try {
    NXOpen::Part* part = session->Parts()->Display();
    for (NXOpen::Annotations::Pmi* pmi : *part->PmiManager()->Pmis()) {
      const int seq = pmi->SequenceNumber();
      for (NXOpen::Annotations::Annotation* annotation : pmi->GetDisplayInstances()) {
        current = annotation->Tag();
        if (tag_in_sorted_list(current, leave_out, count)) continue;
        const std::string name = pmi_tree_name(current, seq);
        log_debug(" => '%s'\n", name.c_str());
        for (int id : ids) {
          if (slots[id].he_id != static_cast<int>(current)) continue;
          // The old TAG text, whatever its length.
          std::vector<char> old(100);
          bool had = copy_tag_attribute_text(slots, id, old.data(), old.size()) == 0;
          while (had && std::strlen(old.data()) + 1 >= old.size()) {
            old.resize(old.size() * 2);
            copy_tag_attribute_text(slots, id, old.data(), old.size());
          }
          if (!had)
            add_tag_attribute(slots, id, name.c_str());
          else
            set_tag_attribute(slots, id, (name + " '" + old.data() + "'").c_str());
          const auto* dim2 = static_cast<const DIMENSION2*>(slots[id].entity);
          if (dim2 && dim2->ntext > 0 && dim2->text && dim2->text[0]) {
            log_debug("INFO : Annotation orient\n");
            for (const auto& row : dim2->text[0]->orient) log_debug("INFO : %f %f %f\n", row[0], row[1], row[2]);
          }
        }
      }
    }
  } catch (const NXOpen::NXException& e) {
    std::printf("ERROR : Exception thown in PMI Tag (tree name) for tag %d Message : %s Code : %d\n",
                static_cast<int>(current), e.what(), e.ErrorCode());
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for (tree name) PMI Tag %d\n", static_cast<int>(current));
  }
  session->UndoToMark(mark, "");
  session->DeleteUndoMark(mark, "");
  return 0;
}

int get_pmi_region_data(tag_t region, GCO_block_struct* block, int* num_ents) {
  int type = 0, subtype = 0;
  if (UF_OBJ_ask_type_and_subtype(region, &type, &subtype) != 0 || type != UF_pmi_region_type) return -1;
  NXOpen::Session* session = NXOpen::Session::GetSession();
  const NXOpen::Session::UndoMarkId mark = session->SetUndoMark(NXOpen::Session::MarkVisibilityInvisible, "Start");
  int result = 0;
  try {
    const int kind = region_type(region);
    if (kind == 3)
      result = get_cylindrical_region_data(region, block, num_ents);
    else if (kind == 4)
      result = run_settings.nx_reader.pmi_pcurves ? get_arbitrary_region_data_pcurves(region, block, num_ents)
                                                  : get_arbitrary_region_data(region, block, num_ents);
    else
      result = get_planar_region_data(region, block, num_ents);
  } catch (const NXOpen::NXException& e) {
    std::printf("ERROR : Exception thown in 'get_pmi_region_data' for tag %d Message : %s Code : %d\n",
                static_cast<int>(region), e.what(), e.ErrorCode());
    result = 0;
  } catch (...) {
    std::printf("ERROR : Unknown Exception thown for PMI Region Tag %d\n", static_cast<int>(region));
    result = 0;
  }
  session->UndoToMark(mark, "");
  session->DeleteUndoMark(mark, "");
  return result;
}

int dr_ug_drafting_region(tag_t tag, int subtype, GCO_block_struct* block, int* num_ents) {
  if (subtype != 0) {
    log_error("INFO : UF_drafting_region_subtype supported only (this type = %d)\n", subtype);
    return -1;
  }
  HEntity_definition& slot = block->gco_data[*num_ents];
  if (slot.entity) free_entity_data(block->gco_data, *num_ents);
  get_pmi_region_data(tag, block, num_ents);
  return 0;
}

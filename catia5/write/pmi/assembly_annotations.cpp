// Assembly text and datum-target dimensions written into a nominated part.
#include "catia5/write/pmi/assembly_annotations.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/detail_records.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/pmi/dimensions.h"
#include "catia5/write/pmi/part_annotations.h"
#include "catia5/write/services/feature_search.h"
#include "catia5/write/services/reference_lists.h"
#include "gco/access/attribute_access.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/structure.h"
#include "platform/caa/documents/caa_document.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_knowledge.h"
#include "runtime/core/progress.h"

namespace {

constexpr const char* points_alias = "PMIAssyPoints";
constexpr int utf8_font = -2;
constexpr int instance_attribute = 8883;

template <class T>
CATVar<T> as(CATBaseUnknown* object) {
  return object ? CATVar<T>(CATBaseUnknown_var(object)) : CATVar<T>();
}

void direct(std::FILE* progress, const char* text) {
  if (progress) {
    std::fputs(text, progress);
    std::fflush(progress);
  }
}

void combine(double a, double b, double c, const double* x, const double* y, const double* n, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = a * x[i] + b * y[i] + c * n[i];
}

const DITTO* ditto_of(GCO_block_struct* block, int id) {
  return id >= 0 && id < block->num_ents && gco_slot_type(block, id) == GCO_DITTO
             ? static_cast<const DITTO*>(block->gco_data[id].entity)
             : nullptr;
}

// The ditto path from the placing ditto's node (or the top) down to the
// nominated ditto.
std::vector<int> ditto_path(Catia5_instance_node* instances, int nominated, int placing) {
  std::vector<int> path;
  Catia5_instance_node* node = instances;
  while (node && node->gco_id != nominated) node = node->next;
  for (; node; node = node->parent) {
    path.push_back(node->gco_id);
    if (node->gco_id == placing) break;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

bool in_list(const std::vector<std::string>* list, const std::string& name) {
  return list && std::find(list->begin(), list->end(), name) != list->end();
}

}  // namespace

std::string assembly_pmi_text(const Gco_dim2_stxt& sub) {
  std::string out;
  if (!sub.string || !sub.string->gco_chars) return out;
  const Gco_char_string& str = *sub.string;
  if (sub.params.font_id == utf8_font) return pmi_utf8_string(sub);
  for (int k = 0; k < str.nchars; ++k) {
    const int code = str.gco_chars[k] < 0 ? str.gco_chars[k] + 256 : str.gco_chars[k];
    if (code != 10 && (code < 32 || code > 177)) continue;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

int wr_pmi_anchor_line_CATIA5(GCO_block_struct* block, int path_length, const int* path, const double origin[3],
                              const double x_axis[3], const double y_axis[3], const double normal[3],
                              const DIMENSION2& d, Gco_dim_graphics** graphics, CATBaseUnknown* container,
                              CATIGSMFactory* gsm, int ntext, int text_index, CATISpecObject_var& line) {
  line = CATISpecObject_var();
  const double s = catia5_write_unit_scale();
  const Gco_dim2_stxt* first = d.ntext > 0 && d.text && d.text[0] && d.text[0]->nstxt > 0 && d.text[0]->stxt
                                   ? d.text[0]->stxt[0]
                                   : nullptr;
  double a = 0, b = 0;
  if (ntext > 1 && text_index == 3 && first) {
    const double h = first->params.height;
    a = first->origin.x + 1.42 * h, b = first->origin.y - 0.9 * h;
  } else if ((!graphics || d.ngraphics < 1 || !graphics[0]) && first) {
    a = first->origin.x, b = first->origin.y;
  } else if (graphics && d.ngraphics > 0 && graphics[0]) {
    a = graphics[0]->dim_graphics.dim_line.end.x, b = graphics[0]->dim_graphics.dim_line.end.y;
  }
  double point[3];
  combine(s * a, s * b, origin[2], x_axis, y_axis, normal, point);
  const int carried = point_to_ditto_path(block->gco_data, path_length, path, point);
  CATVar<CATICkeParmFactory> parameters = as<CATICkeParmFactory>(container);
  if (!parameters || !gsm) return carried;
  const CATICkeParm_var x = parameters->CreateLength(CATUnicodeString("X"), point[0]);
  const CATICkeParm_var y = parameters->CreateLength(CATUnicodeString("Y"), point[1]);
  const CATICkeParm_var z = parameters->CreateLength(CATUnicodeString("Z"), point[2]);
  const CATISpecObject_var start = gsm->CreatePoint(x, y, z);
  if (!start) return carried;
  start->Update();
  const CATICkeParm_var x2 = parameters->CreateLength(CATUnicodeString("X"), point[0] + 0.01);
  const CATISpecObject_var end = gsm->CreatePoint(x2, y, z);
  if (end) line = gsm->CreateLine(start, end);
  return carried;
}

int wr_assembly_pmi_annotation_CATIA5(const catia5_write_args&, const CATISpecObject_var& line,
                                      const double origin[3], const double x_axis[3], const double y_axis[3],
                                      const Gco_dim2_stxt& sub, CATVar<CATITPSText>& annotation) {
  return wr_pmi_text_on_vertex(line, origin, x_axis, y_axis, assembly_pmi_text(sub), annotation);
}

bool nominate_pmi_part_CATIA5(std::FILE* progress, const catia5_write_args&, int gco_id, GCO_block_struct* block,
                              const Assembly_pmi_targets& t, std::string& path, CATIProduct*& product, int& ditto,
                              int* status) {
  path.clear();
  product = nullptr;
  ditto = -1;
  char* instance = get_text_attribute(block->gco_data, gco_id, instance_attribute);
  if (instance && *instance) {
    for (int id = 0; id < block->num_ents && ditto < 0; ++id) {
      CATUnicodeString tag;
      if (!ditto_of(block, id) || VXC_get_gco_data_tag(block->gco_data, id, tag) != 0) continue;
      if (std::strcmp(tag.ConvertToChar(), instance) == 0) ditto = id;
    }
    const DITTO* placed = ditto >= 0 ? ditto_of(block, ditto) : nullptr;
    const Catia5_reference* record = t.references;
    while (placed && record && record->detail_id != placed->detail_id) record = record->next;
    if (record && record->path) {
      path = record->path;
      product = record->product;
      char line[600];
      std::snprintf(line, sizeof line, "Info: Part '%s' nominated to support Assembly PMI for GCO ID '%d'\n",
                    path.c_str(), gco_id);
      direct(progress, line);
      const std::size_t cut = path.find_last_of("/\\");
      if (!in_list(t.pmi_parts, cut == std::string::npos ? path : path.substr(cut + 1))) {
        direct(progress, "Info: Nominated part not available\n");
        path.clear();
        product = nullptr;
        ditto = -1;
      }
    } else {
      ditto = -1;
    }
  }
  if (instance) gco_free(instance);
  if (path.empty() && t.found && t.found->path && t.found_ditto != -1) {
    path = t.found->path;
    product = t.found->product;
    ditto = t.found_ditto;
  }
  if (!path.empty()) {
    log_info("Info: Using Part '%s' \n", path.c_str());
    return true;
  }
  char line[200];
  std::snprintf(line, sizeof line, "Error - Dimension %d provides no related Instance Name for PMI association\n",
                gco_id);
  direct(progress, line);
  if (status) *status = -1;
  return false;
}

CATISpecObject_var wr_assembly_pmi_in_part_CATIA5(std::FILE* progress, const catia5_write_args& options,
                                                  CATDocument*, GCO_block_struct* block, const DIMENSION2& d,
                                                  int nominated_ditto, const Gco_char_block2& text, int text_index,
                                                  int ntext, Gco_dim_graphics** graphics, int ngraphics,
                                                  const std::string& part_path, Catia5_instance_node* instances,
                                                  CATIProduct* product, int placing_ditto) {
  CATISpecObject_var last;
  const std::vector<int> path = ditto_path(instances, nominated_ditto, placing_ditto);
  CATVar<CATILinkableObject> linkable = as<CATILinkableObject>(product);
  CATDocument* document = linkable ? linkable->GetDocument() : nullptr;
  if (!document) return last;
  CATVar<CATIPrtContainer> container = as<CATIPrtContainer>(document);
  CATVar<CATIGSMFactory> gsm = as<CATIGSMFactory>(document);
  if (!container || !gsm) {
    document->Release();
    return last;
  }
  CATVar<CATIPrtPart> part{CATBaseUnknown_var(container->GetPart().get())};
  const bool plain = std::getenv("VXC_ADD_PMI_TO_PART") != nullptr;
  const double s = catia5_write_unit_scale();
  double x[3], y[3], n[3];
  for (int i = 0; i < 3; ++i) x[i] = text.orient[i][0], y[i] = text.orient[i][1], n[i] = text.orient[i][2];
  const double origin[3] = {s * text.origin.x, s * text.origin.y, s * text.origin.z};
  for (int i = 0; i < text.nstxt && text.stxt; ++i) {
    const Gco_dim2_stxt* sub = text.stxt[i];
    if (!sub) continue;
    const double u = s * sub->origin.x, v = s * sub->origin.y;
    double p[3];
    combine(u, v, origin[2], x, y, n, p);
    CATISpecObject_var line;
    if (wr_pmi_anchor_line_CATIA5(block, static_cast<int>(path.size()), path.data(), origin, x, y, n, d, graphics,
                                  container.get(), gsm.get(), ntext, text_index, line) != 0 ||
        !line) {
      last = CATISpecObject_var();
      break;
    }
    CATISpecObject_var set = pmi_points_set(progress, options, container.get(), points_alias);
    if (!set) {
      last = CATISpecObject_var();
      break;
    }
    if (CATVar<CATIDescendants> under = as<CATIDescendants>(set.get())) under->Append(line);
    CATISpecObject_var part_object = container->GetPart();
    if (part_object) part_object->Update();
    double plane_origin[3] = {p[0], p[1], p[2]}, px[3] = {x[0], x[1], x[2]}, py[3] = {y[0], y[1], y[2]};
    if (plain) {
      log_info("Info: Adding Assembly PMI to Part\n");
      double along_x[3], along_y[3];
      for (int k = 0; k < 3; ++k) along_x[k] = p[k] + x[k], along_y[k] = p[k] + y[k];
      const int length = static_cast<int>(path.size());
      point_to_ditto_path(block->gco_data, length, path.data(), plane_origin);
      point_to_ditto_path(block->gco_data, length, path.data(), along_x);
      point_to_ditto_path(block->gco_data, length, path.data(), along_y);
      for (int k = 0; k < 3; ++k) px[k] = along_x[k] - plane_origin[k], py[k] = along_y[k] - plane_origin[k];
    }
    CATVar<CATITPSText> annotation;
    if (wr_assembly_pmi_annotation_CATIA5(options, line, plane_origin, px, py, *sub, annotation) != 0 ||
        !annotation) {
      last = CATISpecObject_var();
      break;
    }
    line->Update();
    if (part_object) part_object->Update();
    if (!plain) {
      if (CATVar<CATIDrwAnnotation> placed = as<CATIDrwAnnotation>(annotation.get())) {
        double x0 = 0, y0 = 0;
        placed->GetPosition(x0, y0);
        placed->SetPosition(u - x0, v - y0);
      }
    }
    if (set_pmi_leader_CATIA5(annotation.get(), ntext, text_index, i, ngraphics) != 0 ||
        set_pmi_text_properties_CATIA5(annotation.get(), block, text, *sub, graphics, ngraphics, text_index) != 0) {
      last = CATISpecObject_var();
      break;
    }
    if (sub->params.font_id != utf8_font) rd_drawing_text_strings(annotation.get());
    if (part_object) part_object->Update();
    CATDocumentServices::SaveAs(*document, CATUnicodeString((part_path + ".CATPart").c_str()), "CATPart");
    last = CATISpecObject_var(CATBaseUnknown_var(annotation.get()));
  }
  (void)part;
  document->Release();
  return last;
}

int wr_assembly_pmi_CATIA5(std::FILE* progress, const catia5_write_args& options, CATDocument* root, int gco_id,
                           GCO_block_struct* block, const Assembly_pmi_targets& t, int* error_flag) {
  if (error_flag) *error_flag = 0;
  char line[200];
  if (!block || !block->gco_data || gco_id < 0 || gco_id >= block->num_ents ||
      gco_slot_type(block, gco_id) != GCO_DIMENSION2 || !block->gco_data[gco_id].entity) {
    std::snprintf(line, sizeof line, "Error - Dimension %d does not have correct type\n", gco_id);
    direct(progress, line);
    return -1;
  }
  const auto& d = *static_cast<const DIMENSION2*>(block->gco_data[gco_id].entity);
  if (d.dim_type != 9 && d.dim_type != 12) {
    // Another kind is named and fails, as in a part.
    log_warning("Warn: Dimension Type %d %s not processed\n", d.dim_type, dimension_type_name(d.dim_type));
    if (error_flag) *error_flag = -1;
    return 0;
  }
  int status = 0;
  std::string path;
  CATIProduct* product = nullptr;
  int ditto = -1;
  if (!nominate_pmi_part_CATIA5(progress, options, gco_id, block, t, path, product, ditto, &status) || !product)
    return status;
  if (d.ntext <= 0 || !d.text) {
    std::snprintf(line, sizeof line, "Error - Dimension %d cannot find CATPart Name for PMI association\n", gco_id);
    direct(progress, line);
    return -1;
  }
  for (int i = 0; i < d.ntext; ++i) {
    if (!d.text[i]) continue;
    if (!wr_assembly_pmi_in_part_CATIA5(progress, options, root, block, d, ditto, *d.text[i], i, d.ntext, d.graphics,
                                        d.ngraphics, path, t.instances, product, t.placing_ditto) &&
        error_flag)
      *error_flag = 1;
  }
  return status;
}

// The association chain's steps: the TTRS list of an annotation, one TTRS,
// one RGE with its cells, and the move rule.
#include "catia5/read/annotations/fdt_associations.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/read_args.h"
#include "catia5/read/annotations/associated_geometry.h"
#include "catia5/read/annotations/fdt_association_wrappers.h"
#include "catia5/read/annotations/fdt_reader.h"
#include "catia5/read/brep/edges.h"
#include "catia5/read/brep/faces.h"
#include "catia5/read/geometry/surface_readers.h"
#include "catia5/read/state/group_list.h"
#include "catia5/read/state/reader_state.h"
#include "catia5/read/visualisation/group_reading.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "catia5/utilities/leg_lists.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/dimension2.h"
#include "gco/records/drawing_view.h"
#include "gco/records/point_conic_string.h"
#include "gco/records/psurface_plane.h"
#include "gco/records/structure.h"
#include "model_repair/group_members.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_operators.h"
#include "platform/caa/geometry/caa_topology.h"
#include "runtime/core/progress.h"

namespace {

enum : int {
  arg_debug = 0,
  arg_offset_surfaces = 13,
  arg_read_geometry = 65,
  arg_large_faces = 94,
  arg_udf_axis = 109,
  arg_utf8 = 107,
  arg_group_struct = 123,
  arg_move_pmi = 143,
  arg_read_geometry_edges = 164,
};
constexpr int association_trace = 0x40;
constexpr int move_trace = 0x20000;
constexpr int default_colour = 0xC8C8DC;
constexpr double large_face_size = 100000.0;

const ENTITY_HEADER* header_of(const GCO_block_struct* block, int id) {
  return id >= 0 && id < block->num_ents ? block->gco_data[id].header : nullptr;
}
int type_of(const GCO_block_struct* block, int id) {
  const ENTITY_HEADER* h = header_of(block, id);
  return h ? h->entity_type : 0;
}

bool is_surface(int type) {
  switch (type) {
    case GCO_PSURFACE: case GCO_TCYLINDER: case GCO_SREVOLUTION: case GCO_RSURFACE: case GCO_PLANE:
    case GCO_CYLINDER: case GCO_CONE: case GCO_SPHERE: case GCO_TORUS:
      return true;
    default:
      return false;
  }
}

bool of_kind(int type, int kind) {
  switch (kind) {
    case fdt_vertex_slot: return type == GCO_VERTEX || type == GCO_POINT;
    case fdt_edge_slot: return type == GCO_EDGE;
    case fdt_face_slot: return type == GCO_FACE;
    case fdt_surface_slot: return is_surface(type);
    default: return false;
  }
}

std::string entry_of(const char* kind, unsigned int tag) {
  char text[48];
  std::snprintf(text, sizeof text, "%s,%d", kind, static_cast<int>(tag));
  return text;
}

// The next free slot, with room for one more.
int next_slot(GCO_block_struct* block) {
  if (block->num_ents + 1 >= block->n_alloc) VXC_Update_Gco_block(1, block);
  return block->num_ents + 1 < block->n_alloc ? block->num_ents : -1;
}

// A new entity at the next free slot: its gco id, or -1 (the record freed
// by the caller).
int place(GCO_block_struct* block, int type, void* record, char usage, int he_id_or_own) {
  const int id = next_slot(block);
  if (id < 0 || !record) return -1;
  HEntity_definition& slot = block->gco_data[id];
  slot = HEntity_definition{};
  slot.header = create_entity_header(600, type, 0, 'm', 'y', 'y', usage);
  slot.entity = record;
  slot.he_id = he_id_or_own < 0 ? id : he_id_or_own;
  slot.tg_id = -1;
  VXC_Increment_Gco_block_num_ents(block);
  return id;
}

void set_layer(GCO_block_struct* block, int id, unsigned int layer) {
  if (layer < 0x80000000u && block->gco_data[id].header)
    block->gco_data[id].header->layer_number = static_cast<int>(layer);
}

void tag_with(Fdt_association& chain, int id, const char* name) {
  if (!name) return;
  const int utf8 = chain.args->get_read_arg(arg_utf8);
  char* kept = VXC_add_gco_data_tag(utf8, chain.block->gco_data, id, CATUnicodeString::from_utf8(name));
  if (utf8) std::free(kept);
}

void record(Fdt_association& chain, int geometry, unsigned int tag, const std::string& entry) {
  if (chain.pmi_id < 0 || entry.empty()) return;
  std::string text = entry;
  add_associated_geometry_attribute(chain.progress, *chain.args, chain.block, chain.pmi_id, geometry,
                                    static_cast<int>(tag), text.data());
}

// The host's values of one cell.
Fdt_cell_values values_of(const CATCell& cell, bool surface) {
  Fdt_cell_values v;
  v.dimension = cell.GetDimension();
  v.tag = cell.GetPersistentTag();
  if (v.dimension == 0) {
    CATMathPoint p;
    if (SUCCEEDED(cell.GetPoint(p))) {
      v.has_point = true;
      p.GetCoord(v.point[0], v.point[1], v.point[2]);
    }
    // The layer's vertices hold a position, not a point of their own: no
    // point tag to look for.
  } else if (v.dimension == 2 && surface) {
    CATFace face(cell);
    if (CATSurface* s = face.GetSurface()) v.surface_tag = s->GetPersistentTag();
  }
  return v;
}

// The geometric element of the part whose result holds the face, found
// from the TTRS up to its root, and the face's matter side there.
CATVar<CATIGeometricalElement> owner_of(CATISpecObject* from, const CATCell& face, int& side) {
  side = CATSideUnknown;
  CATISpecObject_var root(from);
  for (CATISpecObject_var father = root ? CATISpecObject_var::adopt(root->GetFather()) : CATISpecObject_var(); father;
       father = CATISpecObject_var::adopt(father->GetFather()))
    root = father;
  CATVar<CATIDescendants> descendants(root);
  CATListValCATBaseUnknown_var all;
  if (!descendants || FAILED(descendants->GetAllChildren(nullptr, all))) return CATVar<CATIGeometricalElement>();
  for (int i = 1; i <= all.Size(); ++i) {
    CATVar<CATIGeometricalElement> element(all[i]);
    const std::unique_ptr<CATBody> body(element ? element->GetBodyResult() : nullptr);
    if (!body) continue;
    std::vector<CATDomain> domains;
    if (FAILED(CATGetBodyDomains(*body, domains))) continue;
    std::vector<CATDomain> shells;
    for (const CATDomain& d : domains) {
      if (d.kind() == CATDomain::shell) shells.push_back(d);
      for (int v = 1; v <= d.GetNbVolumes(); ++v) {
        CATVolume volume;
        if (FAILED(d.GetVolume(v, volume))) continue;
        for (int s = 1; s <= volume.GetNbDomains(); ++s) {
          CATDomain shell;
          if (SUCCEEDED(volume.GetDomain(s, shell))) shells.push_back(shell);
        }
      }
    }
    for (const CATDomain& shell : shells)
      for (int j = 1; j <= shell.GetNbCellUses(); ++j) {
        CATCell cell;
        CATOrientation o = CATOrientationUnknown;
        if (SUCCEEDED(shell.GetCellUse(j, cell, o)) && cell.GetDimension() == 2 &&
            cell.GetPersistentTag() == face.GetPersistentTag()) {
          side = shell.GetCellSide(j);
          return element;
        }
      }
  }
  return CATVar<CATIGeometricalElement>();
}

// The diagonal of the face's box.
double face_size(const CATCell& cell) {
  CATFaceTopo face(cell);
  CATMathBox box;
  if (FAILED(face.GetBoundingBox(box)) || box.IsEmpty()) return 0.0;
  double x0, x1, y0, y1, z0, z1;
  box.GetLimits(x0, x1, y0, y1, z0, z1);
  return CATMathPoint(x0, y0, z0).DistanceTo(CATMathPoint(x1, y1, z1));
}

// The axis system of a planar face left as its surface.
int plane_axis(Fdt_association& chain, int surface, const char* name) {
  const PLANE* p = static_cast<const PLANE*>(chain.block->gco_data[surface].entity);
  if (!p) return -1;
  const double* u = p->uvec;
  const double* v = p->vvec;
  const double m[9] = {u[0], u[1], u[2], v[0], v[1], v[2], u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  ESPACE* espace = create_espace(ESPACE_MODE_VALUES, name ? name : "", p->org[0], p->org[1], p->org[2], 1.0, 1.0, 1.0,
                                 static_cast<const double*>(m));
  const int id = place(chain.block, GCO_ESPACE, espace, 'n', -1);
  if (id < 0) {
    free_espace(&espace);
    return -1;
  }
  tag_with(chain, id, name);
  return id;
}

// A face of the RGE that the block lacks, read with its one-face open
// solid; the colour of the rest of the RGE may change.
void create_face(Fdt_association& chain, const char* name, Fdt_display& display, CATISpecObject* ttrs,
                 const CATCell& cell, unsigned int tag) {
  catia5_read_args& args = *chain.args;
  GCO_block_struct* block = chain.block;
  const int debug = args.get_read_arg(arg_debug);
  const int first = block->num_ents;
  if (chain.pmi_id > 0) log_info("\nInfo: Reading Associated Face ");
  int side = CATSideUnknown;
  CATVar<CATIGeometricalElement> element = owner_of(ttrs, cell, side);
  rd_brep_show_state_CATIA5(chain.progress, debug, element.get(), cell);
  unsigned int colour = default_colour, opacity = display.opacity;
  rd_brep_vis_attributes_CATIA5(chain.progress, debug, 2, 0, element.get(), cell, CATVPMesh, opacity, colour);
  if (colour != static_cast<unsigned int>(default_colour)) display.colour = static_cast<int>(colour);
  surface_list cache;
  init_surface_list(&cache);
  id_bucket_lists tags;
  init_id_bucket_lists(&tags);
  const int offsets = args.get_read_arg(arg_offset_surfaces);
  if (offsets == 0 && chain.level == 2) args.set_read_arg(arg_offset_surfaces, 31);
  CATFace face(cell);
  int status = 0;
  const int surface = rd_surface_CATIA5(chain.progress, args, nullptr, &cache, chain.level, chain.factory, &face, 'g',
                                        &tags, block, &status);
  args.set_read_arg(arg_offset_surfaces, offsets);
  if (args.get_read_arg(arg_large_faces) != 1 && fdt_face_too_large(face_size(cell))) {
    fdt_keep_large_face_surface(chain, surface, name);
  } else if (surface >= 0) {
    const Catia5_face_colours colours;
    int non_manifold = 0;
    status = 0;
    // Attributes never read (construction geometry without a spec object)
    // give the face the reader's defaults.
    const int face_colour = display.colour < 0 ? default_colour : display.colour;
    const int layer = display.layer < 0x80000000u ? static_cast<int>(display.layer) : 0;
    const int face_opacity = display.opacity <= 256 ? static_cast<int>(display.opacity) : 256;
    const int f = RD_face_CATIA5(chain.progress, 1, nullptr, &cache, args, face_colour, face_colour, colours, layer,
                                 face_opacity, chain.factory,
                                 element.get(), -1, CATUnicodeString(), side, nullptr, &face, 'g', &tags, block,
                                 &non_manifold, &status);
    if (f >= 0) {
      const int one = 1;
      BREPSOL* solid = create_bsolid(CREATE_BSOLID_FULL, 0, 1, &one, &f);
      const int id = place(block, GCO_OPENSOL, solid, 'n', static_cast<int>(tag));
      if (id < 0) {
        if (solid) gco_free(solid);
      } else {
        set_layer(block, id, display.layer);
        add_colour_attribute(block->gco_data, id, 100, face_colour);
        tag_with(chain, id, name);
        // The face names the solid that holds it.
        static_cast<FACE*>(block->gco_data[f].entity)->solid = id;
      }
      record(chain, f, static_cast<unsigned int>(block->gco_data[f].he_id),
             entry_of("FACE", static_cast<unsigned int>(block->gco_data[f].he_id)));
      if (block->num_ents > first && reader_state.catia5_mbd_mode && chain.groups && ttrs)
        RD_group_CATIA5(chain.progress, args, ttrs, first, block, *chain.groups, CATUnicodeString(), nullptr);
      for (int e = first; e < block->num_ents; ++e)
        if (block->gco_data[e].header) block->gco_data[e].header->visible = 'n';
      if (args.get_read_arg(arg_read_geometry_edges)) {
        const FACE* record = static_cast<const FACE*>(block->gco_data[f].entity);
        int total = 0;
        for (int d = 0; d < record->ndom; ++d) total += record->nedges[d];
        for (int k = 0; k < total; ++k) {
          const int edge = record->edgeptr[k];
          if (type_of(block, edge) != GCO_EDGE) continue;
          const int curve = static_cast<const EDGE*>(block->gco_data[edge].entity)->curvid;
          if (ENTITY_HEADER* h = curve >= 0 && curve < block->num_ents ? block->gco_data[curve].header : nullptr)
            h->usage = 'n';
        }
      }
    }
  }
  free_id_bucket_lists(&tags);
  free_surface_list(&cache);
}

// A vertex the block lacks, as a point.
int create_vertex_point(Fdt_association& chain, const char* name, const Fdt_display& display,
                        const Fdt_cell_values& v, unsigned int tag) {
  if (chain.pmi_id > 0) log_info("\nInfo: Reading Associated Vertex ");
  POINT* point = create_point(POINT_MODE_ADDRESS, v.point);
  const int signed_tag = static_cast<int>(tag);
  const int id = place(chain.block, GCO_POINT, point, 'g', signed_tag == INT_MIN ? INT_MAX : std::abs(signed_tag));
  if (id < 0) {
    free_point(&point);
    return -1;
  }
  set_layer(chain.block, id, display.layer);
  tag_with(chain, id, name);
  return id;
}

// An edge the block lacks, read alone.
int create_edge(Fdt_association& chain, const Fdt_display& display, CATISpecObject* ttrs, const CATCell& cell) {
  if (chain.pmi_id > 0) log_info("\nInfo: Reading Associated Edge %d\n", chain.pmi_id);
  surface_list cache;
  init_surface_list(&cache);
  id_bucket_lists tags;
  init_id_bucket_lists(&tags);
  CATEdge edge(cell);
  CATVar<CATIGeometricalElement> element(CATBaseUnknown_var(static_cast<CATBaseUnknown*>(ttrs)));
  int direction = 1, non_manifold = 0, status = 0;
  PCURVE* curve_2d = nullptr;
  const int id = RD_edge_CATIA5(chain.progress, *chain.args, nullptr, &cache, 0xffffffffu, display.colour,
                                chain.factory, element.get(), -1, -1, -1, nullptr, &edge, 'g', &tags, chain.block, 1,
                                &direction, &curve_2d, &non_manifold, &status);
  if (id < 0) log_error("Error: Reading edge\n");
  if (curve_2d) free_pcurve(&curve_2d);
  free_id_bucket_lists(&tags);
  free_surface_list(&cache);
  return id;
}

}  // namespace

// ---------------------------------------------------------------- the matching

int fdt_cell_slot(const GCO_block_struct* block, unsigned int tag, int kind) {
  if (!block || !block->gco_data || tag == 0) return -1;
  for (int i = 1; i < block->num_ents; ++i) {
    const HEntity_definition& slot = block->gco_data[i];
    if (slot.header && static_cast<unsigned int>(slot.he_id) == tag && of_kind(slot.header->entity_type, kind))
      return i;
  }
  return -1;
}

Fdt_cell_match fdt_match_cell(const GCO_block_struct* block, const Fdt_cell_values& cell, bool lookups) {
  Fdt_cell_match m;
  m.tag = cell.tag;
  if (cell.dimension == 0) {
    if (lookups) {
      const int own = fdt_cell_slot(block, cell.tag, fdt_vertex_slot);
      const int by_point = fdt_cell_slot(block, cell.point_tag, fdt_vertex_slot);
      // The first slot either tag finds; the point's tag then stands for
      // the vertex's.
      if (own >= 0 && (by_point < 0 || own <= by_point)) {
        m.slot = own;
      } else if (by_point >= 0) {
        m.slot = by_point;
        m.tag = cell.point_tag;
      }
    }
    m.entry = entry_of("VERTEX", m.tag);
  } else if (cell.dimension == 1) {
    if (cell.tag == 0 || static_cast<int>(cell.tag) <= 0) return m;
    if (lookups) m.slot = fdt_cell_slot(block, cell.tag, fdt_edge_slot);
    m.entry = entry_of("EDGE", cell.tag);
  } else if (cell.dimension == 2) {
    if (cell.tag == 0 || static_cast<int>(cell.tag) <= 0) return m;
    m.slot = fdt_cell_slot(block, cell.tag, fdt_face_slot);
    if (m.slot >= 0) {
      m.faces_on_surface = 1;
      m.entry = entry_of("FACE", cell.tag);
      return m;
    }
    const int surface = fdt_cell_slot(block, cell.surface_tag, fdt_surface_slot);
    if (surface < 0) return m;
    int face = -1;
    for (int i = 1; i < block->num_ents; ++i) {
      if (type_of(block, i) != GCO_FACE || !block->gco_data[i].entity) continue;
      if (static_cast<const FACE*>(block->gco_data[i].entity)->surfid != surface) continue;
      ++m.faces_on_surface;
      face = i;
    }
    // One face on the surface is the face; two or more are none of them.
    if (m.faces_on_surface == 1) {
      m.slot = face;
      m.tag = static_cast<unsigned int>(block->gco_data[face].he_id);
      m.entry = entry_of("FACE", m.tag);
    }
  }
  return m;
}

bool fdt_face_too_large(double diagonal) { return diagonal > large_face_size; }

int fdt_keep_large_face_surface(Fdt_association& chain, int surface, const char* name) {
  GCO_block_struct* block = chain.block;
  if (!block || surface < 0 || !header_of(block, surface)) return -1;
  ENTITY_HEADER* header = block->gco_data[surface].header;
  header->usage = 'n';
  if (chain.args->get_read_arg(arg_large_faces) == -1) header->visible = 'n';
  if (!chain.args->get_read_arg(arg_udf_axis) || header->entity_type != GCO_PLANE) return -1;
  return plane_axis(chain, surface, name);
}

// ---------------------------------------------------------------- the steps

void VXC_RD_CATIA5_FDT_associations(Fdt_association& chain, unsigned int count, void* source, const char* name,
                                    Fdt_display display) {
  if (!chain.args || !chain.block) return;
  catia5_read_args& args = *chain.args;
  const int debug = args.get_read_arg(arg_debug);
  const int move = args.get_read_arg(arg_move_pmi);
  for (int& c : chain.counters) c = 0;
  if (debug & association_trace) log_info("%-32s%d%s", "  Link to surface:", static_cast<int>(count), " TTRS");
  for (unsigned int i = 0; i < count; ++i)
    VXC_RD_CATIA5_FDT_Analyse_wrapper(chain, static_cast<int>(i), source, name, display);
  if (debug & association_trace) log_info("\n");
  if (reader_state.catia5_mbd_mode && move && chain.pmi_id >= 0)
    fdt_move_pmi(args, chain.block, chain.pmi_id, chain.first_id);
}

int VXC_RD_CATIA5_FDT_AnalyseTTRS(Fdt_association& chain, const char* name, const Fdt_display& display,
                                  const char* class_text, void* ttrs, int count, void* components, int composite) {
  const int debug = chain.args->get_read_arg(arg_debug);
  if (debug & association_trace) log_info(" %s, %s", name ? name : "", class_text ? class_text : "");
  int analysed = 0;
  if (composite) {
    ++chain.counters[fdt_composite_ttrs];
    for (int i = 1; i <= count; ++i)
      if (VXC_RD_CATIA5_FDT_AnalyseTTRS_ith_wrapper(chain, name, display, i, components) != 0) ++analysed;
  } else {
    ++chain.counters[fdt_rge_ttrs];
    for (int i = 1; i <= count; ++i)
      if (VXC_RD_CATIA5_FDT_AnalyseRGE_wrapper(chain, name, display, ttrs, i, components) >= 0) ++analysed;
  }
  return analysed == count ? 1 : 0;
}

int VXC_RD_CATIA5_FDT_AnalyseRGE(Fdt_association& chain, const char* name, Fdt_display display, void* ttrs,
                                 const std::vector<CATCell>& cells) {
  catia5_read_args& args = *chain.args;
  GCO_block_struct* block = chain.block;
  const int debug = args.get_read_arg(arg_debug);
  const int read_geometry = args.get_read_arg(arg_read_geometry);
  CATVar<CATISpecObject> spec = fdt_as<CATISpecObject>(ttrs);
  if (!spec) return 0;
  ++chain.counters[fdt_rges];
  const bool lookups = reader_state.catia5_mbd_mode || read_geometry;
  for (const CATCell& cell : cells) {
    const int dimension = cell.GetDimension();
    if (dimension < 0 || dimension > 2) {
      if (debug & association_trace) log_info("\nInfo:\n");
      continue;
    }
    if (!chain.switches[dimension]) continue;
    const Fdt_cell_values values = values_of(cell, chain.pmi_id >= 0);
    if (dimension == 0) {
      ++chain.counters[fdt_vertices];
      if (debug & association_trace) log_info("\n  Persisitent Vertex Tag:%-32u\n", values.tag);
      if (!values.has_point) continue;
      Fdt_cell_match m = fdt_match_cell(block, values, lookups);
      if (read_geometry && m.slot < 0) m.slot = create_vertex_point(chain, name, display, values, m.tag);
      // An unresolved vertex is listed, naming no entity.
      record(chain, m.slot, m.tag, m.entry);
    } else if (dimension == 1) {
      ++chain.counters[fdt_edges];
      const Fdt_cell_match m = fdt_match_cell(block, values, lookups);
      if (!m.entry.empty()) {
        int id = m.slot;
        bool failed = false;
        if (read_geometry && id < 0) {
          id = create_edge(chain, display, spec.get(), cell);
          failed = id < 0;
        }
        // An edge that could not be read is not associated; one not
        // looked for is listed only.
        if (!failed) record(chain, id, values.tag, m.entry);
      }
      if (debug & association_trace) log_info("\n  Persisitent Edge Tag:%-32d\n", static_cast<int>(values.tag));
    } else {
      ++chain.counters[fdt_faces];
      const Fdt_cell_match m = fdt_match_cell(block, values, true);
      if (m.slot >= 0) record(chain, m.slot, m.tag, m.entry);
      if (!m.entry.empty() || m.faces_on_surface > 0) {
        // Found, or on a surface of several faces: nothing to read.
      } else if (read_geometry && static_cast<int>(values.tag) > 0) {
        create_face(chain, name, display, spec.get(), cell, values.tag);
      }
      if (debug & association_trace) log_info("\n  Persisitent Face Tag:%-32d\n", static_cast<int>(values.tag));
    }
  }
  return 0;
}

// ---------------------------------------------------------------- the move rule

int fdt_move_pmi(catia5_read_args& args, GCO_block_struct* block, int pmi_id, int first_id) {
  if (!block || type_of(block, pmi_id) != GCO_DIMENSION2 || !block->gco_data[pmi_id].entity) return -1;
  DIMENSION2* d = static_cast<DIMENSION2*>(block->gco_data[pmi_id].entity);
  if (d->ndatum <= 0 || !d->datum) return -1;
  const int debug = args.get_read_arg(arg_debug);
  const bool trace = (debug & move_trace) != 0;
  const bool details = args.get_read_arg(arg_group_struct) != 0;
  std::vector<int> owners;
  bool unlinked = false, not_sub_node = false;
  if (trace) log_info("\nInfo: Here VXC_RD_CATIA5_FDT_associations 2 %d\n", d->ndatum);
  for (int i = 0; i < d->ndatum && !unlinked && !not_sub_node; ++i) {
    const int owner = d->datum[i] ? d->datum[i]->picture : -1;
    if (trace) log_info("\nInfo: Here VXC_RD_CATIA5_FDT_associations 3 %d %d\n", i, owner);
    if (owner < 0 || owner >= block->num_ents) {
      log_info("Info: Associated geometry no gco id.\n");
      unlinked = true;
      break;
    }
    if (trace) log_info("\nInfo: Here VXC_RD_CATIA5_FDT_associations 4 %d\n", static_cast<int>(owners.size()));
    bool known = false;
    for (const int o : owners) known = known || o == owner;
    if (known) {
      if (trace) log_info("\nInfo: Here VXC_RD_CATIA5_FDT_associations 5 found %d\n", owner);
      continue;
    }
    if (trace) log_info("\nInfo: Here VXC_RD_CATIA5_FDT_associations 5 Not found\n");
    owners.push_back(owner);
    const ENTITY_HEADER* h = header_of(block, owner);
    if (owner > 0 && h && (h->entity_type == GCO_BREPSOL || h->entity_type == GCO_OPENSOL) && h->usage == 'n')
      not_sub_node = true;
  }
  int moved_to = -1;
  if (owners.empty()) {
    log_info("Info: No Associated geometry.\n");
  } else if (unlinked) {
    log_info("Info: Associated geometry not linked to a solid.\n");
  } else if (not_sub_node) {
    log_info("Info: Associated geometry not sub node.\n");
  } else {
    const ENTITY_HEADER* pmi = header_of(block, pmi_id);
    bool seen = false;
    int container = -1, matched = 0;
    for (int e = first_id < 0 ? 0 : first_id; pmi && pmi->usage == 'n' && e < block->num_ents && matched == 0; ++e) {
      const int type = type_of(block, e);
      const bool candidate =
          type == GCO_GROUP ||
          (details && type == GCO_DETAIL &&
           VXC_get_integer_attribute(block->gco_data, e, "GEOMETRIC_SET") != VXC_NO_INTEGER_ATTRIBUTE);
      if (!candidate || !block->gco_data[e].entity) continue;
      seen = true;
      const DETAIL* members = static_cast<const DETAIL*>(block->gco_data[e].entity);
      for (int k = 0; k < members->num_ents; ++k)
        for (const int o : owners) matched += members->member_ids[k] == o ? 1 : 0;
      if (matched > 0) container = e;
    }
    if (!seen) {
      log_info("Info: Didn't find a Detail.\n");
    } else if (matched != static_cast<int>(owners.size())) {
      log_info("Info: Not all associated solids in same detail\n");
    } else {
      log_info("Info: Moved PMI gco id %d to %s %d.\n", pmi_id, type_of(block, container) == GCO_DETAIL ? "Detail" : "Group",
               container);
      add_member_to_group(block, container, pmi_id);
      block->gco_data[pmi_id].header->usage = 'g';
      VXC_add_integer_attribute(nullptr, 0, block->gco_data, pmi_id, "GEOMETRIC_SET", container);
      VXC_add_integer_attribute(nullptr, 0, block->gco_data, pmi_id, "MOVED_PMI", container);
      moved_to = container;
    }
  }
  // The items served this rule only.
  for (int i = 0; i < d->ndatum; ++i) gco_free(d->datum[i]);
  gco_free(d->datum);
  d->datum = nullptr;
  d->ndatum = 0;
  return moved_to;
}

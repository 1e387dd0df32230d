// The walk over a representation tree and the readers of its meshes.
#include "catia5/read/visualisation/cgr_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/read/state/read_log.h"
#include "catia5/read/visualisation/rep_tree_dump.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "gco/model/attributes.h"
#include "gco/model/entity_header.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "gco/records/point_conic_string.h"
#include "math/vectors.h"
#include "model_ops/transform.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_spec.h"
#include "platform/caa/visualisation/caa_cgr.h"
#include "platform/caa/visualisation/caa_gp.h"
#include "platform/caa/visualisation/caa_rep.h"
#include "platform/caa/visualisation/caa_visu.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/utilities.h"

namespace {

// These are the numbers by which get_read_arg is asked. arg_debug is tested as a bit mask: bit 1
// gives the indented tree lines and the vertex macro, bit 4 the vertex and facet lines of surfacic
// representations and tubes. Faces of custom representations write their facet lines for a nonzero
// value of either kind.
enum : int { arg_debug = 0, arg_print_info = 23, arg_scan_data = 102, arg_read_utf8 = 107, arg_merge_cgr_vertices = 169 };

// Both flags lie above the 24 bits that packed() fills, so they can be or-ed into a facet's word
// without changing its colour.
constexpr unsigned int further_facet = 0x2000000u;  // every facet of a face after its first
constexpr unsigned int whole_fan = 0x10000000u;     // a fan kept as one facet

// The scan-data bits: face, line and marker primitives of custom
// representations.
constexpr int scan_meshes = 1, scan_lines = 2, scan_points = 4;

// How strips and fans become facets (ZRM_FSOL_TYPE, read on every call):
// split into triangles (unset), strips kept whole ("strip..."), fans too
// ("strip&fan").
struct Facet_mode {
  // Besides the split of strips and fans, this decides in make_solid_entity whether a custom solid
  // gets its CGR_FLAG attribute, so a value that asks for no whole runs still has an effect.
  bool set = false;
  bool whole_strips = false;
  bool whole_fans = false;
  // A whole strip counts as a further facet of its face (custom
  // representations of one primitive: not).
  bool whole_strip_continues = true;
};

// "strip&fan" also begins with "strip", so it turns both switches on, while "strips" turns on
// whole strips alone. Just the custom faces pass this mode on; surfacic representations and tubes
// count and add their facets with the default one, which splits into triangles.
Facet_mode facet_mode_of_environment() {
  Facet_mode mode;
  const char* value = std::getenv("ZRM_FSOL_TYPE");
  if (!value) return mode;
  mode.set = true;
  mode.whole_strips = std::string(value).compare(0, 5, "strip") == 0;
  mode.whole_fans = std::string(value) == "strip&fan";
  return mode;
}

void indent(int depth) {
  for (int d = 0; d < depth; ++d) log_info("    ");
}

// Each part is expected in 0 to 255, since a larger one would carry into its neighbour. For
// example 255, 128, 0 gives 16711680 + 32768 + 0 = 16744448, which is 0xFF8000.
unsigned int packed(unsigned int red, unsigned int green, unsigned int blue) {
  return red * 65536u + green * 256u + blue;
}

// The alpha value is fetched because the call returns it with the others, and is then dropped.
unsigned int own_rgb(const CATGraphicAttributeSet& set) {
  unsigned int r, g, b, a;
  set.GetColorRGBA(r, g, b, a);
  return packed(r, g, b);
}

// One face primitive's data as CAT3DFaceGP::Get gives it.
struct Face_data {
  // The pointers are borrowed from the primitive, so a Face_data must not outlive the CAT3DFaceGP
  // it was built from. Sizes count floats, so the number of points is vertices_size / 3.
  const float* vertices = nullptr;
  int vertices_size = 0;
  const float* normals = nullptr;
  int normals_size = 0;
  // Indices here and in the strips and fans are positions in the float buffer, hence multiples of
  // 3: index 9 is the x of vertex 3. Triangles take three indices each; strips and fans lie end to
  // end, with their index counts in the matching length array.
  const int* triangles = nullptr;
  int nb_triangles = 0;
  const int* strips = nullptr;
  int nb_strips = 0;
  const int* strip_lengths = nullptr;
  const int* fans = nullptr;
  int nb_fans = 0;
  const int* fan_lengths = nullptr;
  explicit Face_data(const CAT3DFaceGP& face) {
    face.Get(&vertices, &vertices_size, &normals, &normals_size, &triangles, &nb_triangles, &strips, &nb_strips,
             &strip_lengths, &fans, &nb_fans, &fan_lengths);
  }
  // The facets the face gives in the mode.
  int facet_count(const Facet_mode& mode = {}) const {
    // The sum sizes the solid's facet array, and add_facet refuses what goes beyond it, so the
    // mode here must be the one given to add_face_facets. A strip of 5 indices counts 5 - 2 = 3
    // facets when split and 1 when whole; a split run of fewer than 3 counts none.
    int n = nb_triangles;
    for (int s = 0; s < nb_strips; ++s) n += mode.whole_strips ? 1 : strip_lengths[s] > 2 ? strip_lengths[s] - 2 : 0;
    for (int f = 0; f < nb_fans; ++f) n += mode.whole_fans ? 1 : fan_lengths[f] > 2 ? fan_lengths[f] - 2 : 0;
    return n;
  }
};

// Where a face's facets go: the solid, the next facet, the vertex numbers'
// map (empty: none), the buffer the per-vertex normals are read from and
// its size in floats.
struct Facet_target {
  FCETSOL* solid;
  // Advances only when a facet is stored, so refused facets leave no gaps and the final value is
  // the number of facets filled.
  int next = 0;
  // Runs from the representation's vertex numbers to the solid's. It is set when coincident
  // vertices were merged; without it the numbers are used as they are.
  const std::vector<int>* map = nullptr;
  const float* normals = nullptr;
  int normals_size = 0;
};

// One facet of the face at `count` indices (float positions), in the
// colour word; false for an index outside the buffers.
bool add_facet(Facet_target& to, const Face_data& face, const int* index, int count, unsigned int word) {
  // The checks that can refuse a facet for its indices or for lack of room come before the loop is
  // allocated, so such a refusal leaves the solid untouched and nothing to free.
  std::vector<int> vertex(static_cast<std::size_t>(count));
  double normal[3] = {0, 0, 0};
  for (int j = 0; j < count; ++j) {
    // A position that is not the start of a coordinate triple cannot name a vertex: 9 gives vertex
    // 3, while 10 is refused.
    if (index[j] < 0 || index[j] % 3 != 0) return false;
    int v = index[j] / 3;
    if (to.map) {
      if (v >= static_cast<int>(to.map->size())) return false;
      v = (*to.map)[static_cast<std::size_t>(v)];
    }
    if (v >= to.solid->npts) return false;
    vertex[static_cast<std::size_t>(j)] = v;
    // Exactly three floats mean one normal for the whole face. Otherwise the facet's normal is the
    // mean of its vertices' normals, which is not brought back to unit length: (1,0,0), (0,1,0)
    // and (0,0,1) give one third in each component.
    if (face.normals_size != 3) {
      if (!to.normals || index[j] + 2 >= to.normals_size) return false;
      // The normals are looked up by the original index and not by the mapped vertex, so facets
      // that meet at a merged vertex keep the normals of their own side of the edge.
      for (int c = 0; c < 3; ++c) normal[c] += to.normals[index[j] + c] / count;
    }
  }
  if (face.normals_size == 3)
    for (int c = 0; c < 3; ++c) normal[c] = face.normals[c];
  // Until filling is over, nfac holds the capacity the solid was created with. A caller that
  // lowered it earlier would have its facets refused here.
  if (to.next >= to.solid->nfac) return false;
  int* loop = static_cast<int*>(gco_malloc(static_cast<std::size_t>(count + 1) * sizeof(int)));
  if (!loop) return false;
  // A loop is its vertex count followed by the vertex numbers, so a triangle on vertices 0, 1 and
  // 2 is stored as 3, 0, 1, 2. The allocation stays with the facet.
  loop[0] = count;
  for (int j = 0; j < count; ++j) loop[1 + j] = vertex[static_cast<std::size_t>(j)];
  Facet& f = to.solid->facets[to.next++];
  f.ndom = 1;
  f.loops = loop;
  for (int c = 0; c < 3; ++c) f.normal[c] = normal[c];
  f.colour = static_cast<int>(word);
  return true;
}

// The face's triangles, strips and fans as facets of the mode, the running
// colour word starting at the face's colour.
void add_face_facets(Facet_target& to, const Face_data& face, unsigned int colour, const Facet_mode& mode = {}) {
  // The word changes as facets are stored: a red face (0xFF0000) gives its first facet 0xFF0000
  // and the following ones 0x2FF0000. The start of a face can thus be found again in the solid's
  // flat facet list.
  unsigned int word = colour;
  const auto add = [&](const int* index, int count, unsigned int extra, bool continues) {
    // A refused facet does not set the flag, so the first one really stored is still marked as the
    // start of the face. `extra` goes to this facet alone and is not carried to the next.
    if (add_facet(to, face, index, count, word | extra) && continues) word |= further_facet;
  };
  for (int t = 0; t < face.nb_triangles; ++t) add(face.triangles + 3 * t, 3, 0, true);
  const int* run = face.strips;
  // The step must add the current run's length before s moves on, because the next run begins
  // where this one ends.
  for (int s = 0; run && s < face.nb_strips; run += face.strip_lengths[s], ++s) {
    if (mode.whole_strips) {
      add(run, face.strip_lengths[s], 0, mode.whole_strip_continues);
      continue;
    }
    // Consecutive triples of a strip turn in alternating directions: 0-1-2 is followed by 1-2-3,
    // which has the opposite sense. They are stored as they come, and finish_solid puts the order
    // right from the normals.
    for (int k = 0; k + 2 < face.strip_lengths[s]; ++k) add(run + k, 3, 0, true);
  }
  run = face.fans;
  for (int f = 0; run && f < face.nb_fans; run += face.fan_lengths[f], ++f) {
    if (mode.whole_fans) {
      add(run, face.fan_lengths[f], whole_fan, true);
      continue;
    }
    // Triangles share the fan's first vertex: a fan of 5 gives 0-1-2, 0-2-3 and 0-3-4.
    for (int k = 2; k < face.fan_lengths[f]; ++k) {
      const int index[3] = {run[0], run[k - 1], run[k]};
      add(index, 3, 0, true);
    }
  }
}

// The accumulated matrix as a transform: false for none or the identity.
bool placement_of(const CAT4x4Matrix* matrix, Gco_transform& t) {
  // Returning false for the identity lets the callers skip the transformation altogether; `t` is
  // then left unset and must not be used.
  if (!matrix || matrix->IsIdentity()) return false;
  CATMathVector x, y, z;
  CATMathPoint o;
  matrix->GetComponents(x, y, z, o);
  // The transform holds one vector per row: the three axes in rows 0 to 2 and the origin in row 3.
  x.GetCoord(t[0][0], t[0][1], t[0][2]);
  y.GetCoord(t[1][0], t[1][1], t[1][2]);
  z.GetCoord(t[2][0], t[2][1], t[2][2]);
  o.GetCoord(t[3][0], t[3][1], t[3][2]);
  return true;
}

// The facets' last two vertices swapped where their order disagrees with
// their normal; the debug lines; the placement.
void finish_solid(FCETSOL* solid, bool debug_lines, const CAT4x4Matrix* matrix) {
  // Callers set nfac to the number of facets stored before they come here, so that the unused end
  // of the array is not visited.
  for (int f = 0; f < solid->nfac; ++f) {
    Facet& facet = solid->facets[f];
    // Just three-vertex loops are put in order. Strips and fans kept whole with more vertices hold
    // their order, since swapping their last two would break the run.
    if (!facet.loops || facet.loops[0] != 3) continue;
    const double* p1 = solid->points[facet.loops[1]];
    const double* p2 = solid->points[facet.loops[2]];
    const double* p3 = solid->points[facet.loops[3]];
    const double a[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double b[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    double cross[3] = {0, 0, 0};
    // A triangle whose cross product comes out as zero has no direction to compare with the
    // normal, so its order stays as read.
    if (cross_product_tol(a, b, cross, 1e-5) != 0 && std::abs(cross[0]) + std::abs(cross[1]) + std::abs(cross[2]) == 0)
      continue;
    double dot = 0;
    dot_product(cross, facet.normal, &dot);
    // With points (0,0,0), (1,0,0) and (0,1,0) the cross product is (0,0,1). Against a stored
    // normal of (0,0,-1) the dot product is -1, and the loop 3, 0, 1, 2 becomes 3, 0, 2, 1.
    if (dot < 0) std::swap(facet.loops[2], facet.loops[3]);
  }
  if (debug_lines)
    for (int f = 0; f < solid->nfac; ++f)
      if (const int* loop = solid->facets[f].loops; loop && loop[0] >= 3)
        log_info("DEBUG: Facet %d verts %d %d %d\n", f, loop[1], loop[2], loop[3]);
  // The placement comes last because the comparison above needs points and normals in the same,
  // still local, coordinates.
  Gco_transform t;
  if (placement_of(matrix, t)) transform_fsol(0, t, &solid);
}

// Where a solid comes from: its read line's indentation (surfacic), its
// CGR_FLAG (custom) and its name line (pipes and cylinders) differ.
enum class Solid_source { surfacic, custom, tube };

// The solid as the entity of the block's next slot (freed when the block
// has no free slot: its growth failed and was reported).
bool make_solid_entity(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, FCETSOL* solid,
                       unsigned int colour, const std::string& name, int depth,
                       Solid_source source = Solid_source::surfacic) {
  // The function takes the solid over in both outcomes: it is freed here or belongs to the block's
  // slot afterwards. Callers must not free or use it after the call.
  if (block->num_ents < 0 || block->num_ents >= block->n_alloc) {
    free_fsol(&solid);
    return false;
  }
  const int debug = args.get_read_arg(arg_debug);
  const int id = block->num_ents;
  HEntity_definition& slot = block->gco_data[id];
  slot.entity = solid;
  slot.header = create_entity_header(600, GCO_FCETSOL, 0, 'm', 'y', 'y', 'n');
  log_info("Info: Read CGR #vertices %d #facets %d\n", solid->npts, solid->nfac);
  // This is the colour of the entity as a whole; the facets keep their own words. For a surfacic
  // representation it is the colour found on the largest number of faces.
  add_colour_attribute(block->gco_data, id, 100, static_cast<int>(colour));
  const int utf8 = args.get_read_arg(arg_read_utf8);
  // The returned text is released here only when the utf8 option is on; otherwise the pointer is
  // left alone.
  if (char* tag = VXC_add_gco_data_tag(utf8, block->gco_data, id, CATUnicodeString::from_utf8(name.c_str()));
      tag && utf8)
    std::free(tag);
  if (source == Solid_source::tube && (debug & 1)) log_info("Name %s\n", name.c_str());
  slot.he_id = 1;
  if ((debug & 1) && source == Solid_source::surfacic) indent(depth);
  log_read_entity(progress, debug, args.get_read_arg(arg_print_info), "CGR", 1, id, slot);
  if (source == Solid_source::custom && facet_mode_of_environment().set) VXC_add_text_attribute(progress, 0, block->gco_data, id, "CGR_FLAG", "CGR");
  // The count goes up last, since `id` and `slot` are the entry at the old count and the
  // attributes and the read line are still addressed through them.
  VXC_Increment_Gco_block_num_ents(block);
  return true;
}

// "Plate" at depth 2, child 0, with a last number of 6 becomes "Plate_D_2_0_6". The last number is
// the face count for a surfacic representation and 1 for tubes.
std::string solid_name(const CATUnicodeString& name, int depth, int child, int last) {
  return std::string(name.ConvertToChar()) + "_D_" + std::to_string(depth) + "_" + std::to_string(child) + "_" +
         std::to_string(last);
}

// The next slot of the block for an entity (false when the block has no
// free slot: its growth failed and was reported).
bool free_slot(const GCO_block_struct* block) { return block->num_ents >= 0 && block->num_ents < block->n_alloc; }

// A face primitive of a custom representation as one FCETSOL, named
// name_D_depth_child_index.
void custom_face_solid(std::FILE* progress, catia5_read_args& args, const CAT3DFaceGP& gp, int primitives,
                       unsigned int colour, const std::string& name, int depth, const CAT4x4Matrix* matrix,
                       GCO_block_struct* block) {
  const Face_data face(gp);
  Facet_mode mode = facet_mode_of_environment();
  // With a single primitive, whole strips leave the running word unchanged, so none of them makes
  // the next facet a further one. Fans and triangles still do.
  mode.whole_strip_continues = primitives > 1;
  FCETSOL* solid = create_fsol(CREATE_FSOL_FULL, face.vertices_size / 3, face.facet_count(mode));
  if (!solid) return;
  for (int v = 0; v < solid->npts; ++v)
    for (int c = 0; c < 3; ++c) solid->points[v][c] = face.vertices[3 * v + c];
  Facet_target to{solid};
  to.normals = face.normals;
  to.normals_size = face.normals_size;
  add_face_facets(to, face, colour, mode);
  // Cuts the capacity down to the facets stored, which may be fewer when some were refused.
  solid->nfac = to.next;
  finish_solid(solid, args.get_read_arg(arg_debug) != 0, matrix);
  make_solid_entity(progress, args, block, solid, colour, name, depth, Solid_source::custom);
}

// A curved pipe or a cylinder as one FCETSOL: its strips split into
// triangles, in the colour handed down.  1 when the solid was made.
int tube_solid(std::FILE* progress, catia5_read_args& args, const CAT3DFaceGP* gp, int depth, int child,
               const CAT4x4Matrix* matrix, unsigned int colour, const CATUnicodeString& name,
               GCO_block_struct* block) {
  if (!gp || !block || !block->gco_data) return 0;
  // Declared outside the try block so that the handler can still free a solid that was only partly
  // built.
  FCETSOL* solid = nullptr;
  try {
    CATXHContext frame;
    // A pipe or cylinder is passed in as the CAT3DFaceGP it derives from, so its mesh is read just
    // like that of a face.
    const Face_data face(*gp);
    solid = create_fsol(CREATE_FSOL_FULL, face.vertices_size / 3, face.facet_count());
    if (!solid) return 0;
    for (int v = 0; v < solid->npts; ++v)
      for (int c = 0; c < 3; ++c) solid->points[v][c] = face.vertices[3 * v + c];
    Facet_target to{solid};
    to.normals = face.normals;
    to.normals_size = face.normals_size;
    add_face_facets(to, face, colour);
    solid->nfac = to.next;
    finish_solid(solid, (args.get_read_arg(arg_debug) & 4) != 0, matrix);
    // The solid is handed over through a second pointer and `solid` cleared first. If an error is
    // thrown during the call, the handler then does not free a solid the block may already hold.
    FCETSOL* made = solid;
    solid = nullptr;
    return make_solid_entity(progress, args, block, made, colour, solid_name(name, depth, child, 1), depth,
                             Solid_source::tube)
               ? 1
               : 0;
  } catch (CATError* error) {
    log_warning("Warn: Getting entity attributes : %s\n", error->GetNLSMessage().ConvertToChar());
    error->Release();
    if (solid) free_fsol(&solid);
  }
  return 0;
}

// The entity of a line or marker primitive in the block's next slot: the
// data tag, he_id and COLOUR (lines) or COLOUR, symbol, data tag and he_id
// (points), then the read line.
void make_wire_entity(std::FILE* progress, catia5_read_args& args, GCO_block_struct* block, int type, void* record,
                      unsigned int colour, const std::string& name, int he_id, int symbol) {
  // Callers check free_slot just before, because the slot at num_ents is written here without a
  // further test. The record then belongs to the block.
  const int debug = args.get_read_arg(arg_debug);
  const int utf8 = args.get_read_arg(arg_read_utf8);
  const int id = block->num_ents;
  HEntity_definition& slot = block->gco_data[id];
  slot.entity = record;
  slot.header = create_entity_header(600, type, 0, 'm', 'y', 'y', 'n');
  const auto tag = [&] {
    if (char* text = VXC_add_gco_data_tag(utf8, block->gco_data, id, CATUnicodeString::from_utf8(name.c_str()));
        text && utf8)
      std::free(text);
  };
  if (type == GCO_STRING) {
    tag();
    slot.he_id = he_id;
    add_colour_attribute(block->gco_data, id, 100, static_cast<int>(colour));
  } else {
    add_colour_attribute(block->gco_data, id, 100, static_cast<int>(colour));
    int sub_type = 0;
    // A symbol for which the mapping gives no positive type leaves the point without symbol
    // attributes; the point itself is still made.
    if (const int symbol_type = map_symbol_type_CATIA5(symbol, sub_type); symbol_type > 0) {
      VXC_add_integer_attribute(progress, 0, block->gco_data, id, "SYMBOL_TYPE", symbol_type);
      VXC_add_integer_attribute(progress, 0, block->gco_data, id, "SYMBOL_SUB_TYPE", sub_type);
    }
    tag();
    slot.he_id = he_id;
  }
  log_read_entity(progress, debug, args.get_read_arg(arg_print_info), type == GCO_STRING ? "line" : "Point",
                  static_cast<std::uint32_t>(he_id), id, slot);
  VXC_Increment_Gco_block_num_ents(block);
}

// The points of a primitive as doubles, placed by the accumulated matrix.
std::vector<std::array<double, 3>> placed_points(const float* points, int count, const CAT4x4Matrix* matrix) {
  // Points are placed before the records are created, unlike solids, which are built in local
  // coordinates and moved at the end by finish_solid.
  std::vector<std::array<double, 3>> out(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k)
    for (int c = 0; c < 3; ++c) out[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] = points[3 * k + c];
  Gco_transform t;
  if (placement_of(matrix, t))
    for (auto& p : out) transform_point3(t, p.data());
  return out;
}

// A line primitive: one STRING per segment (type 0), or one of all its
// points (1; 2 closed by its first point again).
void custom_lines(std::FILE* progress, catia5_read_args& args, const CAT3DLineGP& gp, unsigned int colour,
                  const std::string& alias, const CAT4x4Matrix* matrix, GCO_block_struct* block) {
  const float* points = nullptr;
  int n = 0, type = 0;
  gp.Get(&points, &n, &type);
  if (n <= 0 || !points) return;
  std::vector<std::array<double, 3>> p = placed_points(points, n, matrix);
  const std::string base = alias.empty() ? "ScanLine" : alias;
  if (type == 0) {
    // Room is asked for once for the whole primitive; free_slot is still tested per segment
    // because the growth can fail. The n asked for is more than the n / 2 segments need.
    VXC_Update_Gco_block(n, block);
    // Points are taken in pairs, and an odd last point is left out: 5 points give the segments 0-1
    // and 2-3.
    for (int k = 0, segment = 0; k + 1 < n; k += 2, ++segment) {
      const auto& a = p[static_cast<std::size_t>(k)];
      const auto& b = p[static_cast<std::size_t>(k + 1)];
      if (!free_slot(block)) return;
      STRING* line = create_string(STRING_ITEM_LINE, a[0], a[1], a[2], b[0], b[1], b[2], STRING_ITEM_END);
      // A segment that could not be created is passed over, but the counters move on, so the names
      // and numbers of the later ones still match their place in the primitive.
      if (!line) continue;
      // The suffix is the index of the segment's first point while the he_id counts segments: 6
      // points give ".0", ".2", ".4" with he_id 0, 1, 2. A lone segment keeps the bare name.
      make_wire_entity(progress, args, block, GCO_STRING, line, colour,
                       n > 2 ? base + "." + std::to_string(k) : base, segment, 0);
    }
    return;
  }
  if (type != 1 && type != 2) return;
  // A closed line of 4 points becomes a STRING of 5, the last equal to the first. The copy is
  // already placed, as it is taken from the transformed points.
  if (type == 2) p.push_back(p.front());
  VXC_Update_Gco_block(1, block);
  if (!free_slot(block)) return;
  STRING* polyline = create_string(STRING_ITEM_POINTS_ADDRESS, static_cast<int>(p.size()), p.data(), STRING_ITEM_END);
  if (!polyline) return;
  // The he_id of a polyline is its slot number in the block, read before the count goes up.
  make_wire_entity(progress, args, block, GCO_STRING, polyline, colour, base, block->num_ents, 0);
}

// A marker primitive: one POINT per point.
void custom_points(std::FILE* progress, catia5_read_args& args, const CAT3DMarkerGP& gp, unsigned int colour,
                   const std::string& alias, const CAT4x4Matrix* matrix, GCO_block_struct* block) {
  const float* points = nullptr;
  int n = 0, symbol = 0;
  gp.Get(&points, &n, &symbol);
  if (n <= 0 || !points) return;
  const std::vector<std::array<double, 3>> p = placed_points(points, n, matrix);
  const std::string base = alias.empty() ? "ScanPoint" : alias;
  VXC_Update_Gco_block(n, block);
  // The point's index serves both as name suffix and as he_id, so three markers give ".0", ".1",
  // ".2"; a single one has the bare name and he_id 0.
  for (int k = 0; k < n; ++k) {
    if (!free_slot(block)) return;
    const auto& at = p[static_cast<std::size_t>(k)];
    POINT* point = create_point(POINT_MODE_VALUES, at[0], at[1], at[2]);
    if (!point) continue;
    make_wire_entity(progress, args, block, GCO_POINT, point, colour, n > 1 ? base + "." + std::to_string(k) : base, k,
                     symbol);
  }
}

// Under debug bit 1: a CATIA V5 script that makes one point per vertex of
// the solid in the active part, written as a new file of the user's own in
// the temporary folder (every surfacic representation its own file).
void write_vertex_macro(const FCETSOL& solid) {
  std::string name;
  std::FILE* file = os_create_temp_file(get_temp_dir(), "Macro", &name, "w", ".catvbs");
  if (!file) {
    log_warning("Warn: Unable to create the vertex macro in %s\n", get_temp_dir().c_str());
    return;
  }
  std::fprintf(file, "Language=\"VBSCRIPT\"\nSub CATMain()\nSet partDocument1 = CATIA.ActiveDocument\n");
  std::fprintf(file, "Set part1 = partDocument1.Part\nSet hybridShapeFactory1 = part1.HybridShapeFactory\n");
  std::fprintf(file, "Set bodies1 = part1.Bodies\nSet body1 = bodies1.Item(\"PartBody\")\n");
  // The coordinates are those before placement, because the caller writes the macro ahead of
  // finish_solid, and after any merging of vertices.
  for (int k = 0; k < solid.npts; ++k) {
    std::fprintf(file, "Set hspc = hybridShapeFactory1.AddNewPointCoord(%g, %g, %g)\n", solid.points[k][0],
                 solid.points[k][1], solid.points[k][2]);
    // Points are named by float position, in the manner of the facets' indices: vertex 2 is "Point
    // 6".
    std::fprintf(file, "hspc.name = \"Point %d\"\nbody1.InsertHybridShape hspc\npart1.InWorkObject = hspc\n", 3 * k);
  }
  std::fprintf(file, "part1.Update\nEnd Sub\n");
  // The error flag has to be read while the stream is still open. The test below calls fclose
  // first, so the file is closed even after a failed write, and a failure of the last flush counts
  // too.
  const bool written = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !written) {
    log_warning("Warn: Failed to write the vertex macro %s\n", name.c_str());
    return;
  }
  log_info("Info: Vertex macro %s\n", name.c_str());
}

}  // namespace

// The result is 0 on every path, so it does not tell whether a solid was made; errors are logged
// and end here.
int rd_cgr_surfacic_rep_CATIA5(std::FILE* progress, catia5_read_args& args, CATSurfacicRep* rep, int depth,
                               int child, const CAT4x4Matrix* matrix, int, unsigned int colour, CATUnicodeString name,
                               GCO_block_struct* block, int*) {
  if (!rep || !block || !block->gco_data) return 0;
  const int debug = args.get_read_arg(arg_debug);
  FCETSOL* solid = nullptr;
  try {
    CATXHContext frame;
    rep->SetEditMode(0);
    const int nfaces = rep->GeomNumberOfFaces();
    // The count is of floats, not of points, hence the division by 3 below and its use as the size
    // of the normals' buffer.
    const int nfloats = rep->GetNumberOfVertices();
    const int n = nfloats / 3;
    if (debug & 4) log_info("DEBUG: nFaces %d nVertices %d\n", nfaces, nfloats);
    if (debug & 1) {
      indent(depth);
      log_info("Nfaces %d ", nfaces);
    }
    // The faces' colours, their histogram and the facet count.
    std::vector<unsigned int> colours(static_cast<std::size_t>(std::max(nfaces, 0)), CGR_NO_COLOUR);
    std::vector<std::pair<unsigned int, int>> histogram;
    unsigned int most = CGR_NO_COLOUR;
    int most_count = 0, total = 0;
    unsigned int previous = CGR_NO_COLOUR;
    for (int f = 0; f < nfaces; ++f) {
      const CAT3DFaceGP* face = rep->GeomFace(f);
      CATGraphicAttributeSet set;
      // A face whose attributes cannot be read takes the colour of the face before it, or
      // CGR_NO_COLOUR when it is the first. A colour handed down by the caller then overrides
      // both.
      unsigned int c = previous;
      if (SUCCEEDED(rep->GetGeomFaceAttribut(f, set))) c = own_rgb(set);
      if (colour != CGR_NO_COLOUR) c = colour;
      previous = colours[static_cast<std::size_t>(f)] = c;
      auto it = histogram.begin();
      while (it != histogram.end() && it->first != c) ++it;
      const int count = it == histogram.end() ? (histogram.emplace_back(c, 1), 1) : ++it->second;
      // The strict comparison keeps the colour that reached a count first: for red, blue, blue,
      // red the result is blue, since red only draws level at the end.
      if (count > most_count) most = c, most_count = count;
      // Counted in the default mode, which the filling further down uses as well; the two must
      // change together or facets would be refused for lack of room.
      if (face) total += Face_data(*face).facet_count();
    }
    if (n <= 0) return 0;
    const float* vertices = rep->GetVertices();
    const float* normals = rep->GetNormals();
    // Coincident vertices merged when asked.
    std::vector<int> map;
    // Holds, for each vertex of the solid, its number in the representation. `map` is the way
    // back: if vertex 2 coincides with vertex 0, kept is {0, 1} and map is {0, 1, 0}.
    std::vector<int> kept;
    if (args.get_read_arg(arg_merge_cgr_vertices)) {
      map.resize(static_cast<std::size_t>(n));
      for (int v = 0; v < n; ++v) {
        int to = -1;
        // The search does not stop at a match, so with several kept vertices within the tolerance
        // the last one is taken. Each vertex is compared with those kept so far, so the time grows
        // roughly with the square of their number.
        for (std::size_t k = 0; k < kept.size(); ++k) {
          const float* a = vertices + 3 * v;
          const float* b = vertices + 3 * kept[k];
          if (std::abs(a[0] - b[0]) < 1e-5f && std::abs(a[1] - b[1]) < 1e-5f && std::abs(a[2] - b[2]) < 1e-5f)
            to = static_cast<int>(k);
        }
        if (to < 0) {
          to = static_cast<int>(kept.size());
          kept.push_back(v);
          if (debug & 4)
            log_info("DEBUG: Moved vertex %d %d to %d %g, %g, %g\n", 3 * v, v, to, vertices[3 * v], vertices[3 * v + 1],
                     vertices[3 * v + 2]);
        }
        map[static_cast<std::size_t>(v)] = to;
      }
    } else {
      for (int v = 0; v < n; ++v) kept.push_back(v);
    }
    if (debug & 4) log_screen("DEBUG: Reduced nVertices from %d to %d\n", n, static_cast<int>(kept.size()));
    solid = create_fsol(CREATE_FSOL_FULL, static_cast<int>(kept.size()), total);
    if (!solid) return 0;
    for (std::size_t k = 0; k < kept.size(); ++k)
      for (int c = 0; c < 3; ++c) solid->points[k][c] = vertices[3 * kept[k] + c];
    if (debug & 1) write_vertex_macro(*solid);
    Facet_target to{solid};
    // An empty map stands for no merging, and the facets then use their vertex numbers directly.
    to.map = map.empty() ? nullptr : &map;
    to.normals = normals;
    to.normals_size = nfloats;
    for (int f = 0; f < nfaces; ++f)
      if (const CAT3DFaceGP* face = rep->GeomFace(f))
        add_face_facets(to, Face_data(*face), colours[static_cast<std::size_t>(f)]);
    solid->nfac = to.next;
    finish_solid(solid, (debug & 4) != 0, matrix);
    make_solid_entity(progress, args, block, solid, most, solid_name(name, depth, child, nfaces), depth);
    solid = nullptr;
  } catch (CATError* error) {
    log_warning("Warn: Getting entity attributes : %s\n", error->GetNLSMessage().ConvertToChar());
    error->Release();
    if (solid) free_fsol(&solid);
  }
  return 0;
}

// The colour handed down has no part here, since the primitives carry their own. The result is 0
// on every path.
int rd_cgr_custom_rep_CATIA5(std::FILE* progress, catia5_read_args& args, CAT3DCustomRep* rep, int depth, int child,
                             const CAT4x4Matrix* matrix, int reservation, unsigned int, CATUnicodeString name,
                             GCO_block_struct* block, int*) {
  log_info("CAT3DCustomRep ");
  if (!rep || !block || !block->gco_data) return 0;
  const int scan = args.get_read_arg(arg_scan_data);
  const std::string alias = name.ConvertToChar();
  const std::string mesh_name = alias.empty() ? (reservation ? "Reservation" : "ScanMesh") : alias;
  try {
    CATXHContext frame;
    const int primitives = rep->GetGPSize();
    // Each primitive becomes entities of its own. An error ends the loop for this representation,
    // but the entities already in the block stay.
    for (int j = 0; j < primitives; ++j) {
      const CATGraphicPrimitive* gp = rep->GetGP(j);
      CATGraphicAttributeSet set;
      rep->GetGPAttribut(j, set);
      print_rep_primitive(args, static_cast<unsigned int>(depth), gp, set.GetWord());
      if (!gp) continue;
      const unsigned int colour = own_rgb(set);
      if (gp->IsAKindOf("CAT3DFaceGP")) {
        // A reservation takes its faces whatever the scan bits say, and leaves out lines and
        // markers. In an ordinary read the bits choose: 5 (1 + 4) reads faces and markers but no
        // lines.
        if (reservation || (scan & scan_meshes))
          custom_face_solid(progress, args, *static_cast<const CAT3DFaceGP*>(gp), primitives, colour,
                            mesh_name + "_D_" + std::to_string(depth) + "_" + std::to_string(child) + "_" +
                                std::to_string(j),
                            depth, matrix, block);
      } else if (gp->IsAKindOf("CAT3DLineGP")) {
        if (!reservation && (scan & scan_lines))
          custom_lines(progress, args, *static_cast<const CAT3DLineGP*>(gp), colour, alias, matrix, block);
      } else if (gp->IsAKindOf("CAT3DMarkerGP")) {
        if (!reservation && (scan & scan_points))
          custom_points(progress, args, *static_cast<const CAT3DMarkerGP*>(gp), colour, alias, matrix, block);
      }
    }
  } catch (CATError* error) {
    log_warning("Warn: Getting entity attributes : %s\n", error->GetNLSMessage().ConvertToChar());
    error->Release();
  }
  return 0;
}

int rd_cgr_curved_pipe_CATIA5(std::FILE* progress, catia5_read_args& args, CAT3DCurvedPipeGP* pipe, int depth,
                              int child, const CAT4x4Matrix* matrix, int, unsigned int colour, CATUnicodeString name,
                              GCO_block_struct* block, int*) {
  return tube_solid(progress, args, pipe, depth, child, matrix, colour, name, block);
}

int rd_cgr_cylinder_CATIA5(std::FILE* progress, catia5_read_args& args, CAT3DCylinderGP* cylinder, int depth,
                           int child, const CAT4x4Matrix* matrix, int, unsigned int colour, CATUnicodeString name,
                           GCO_block_struct* block, int*) {
  return tube_solid(progress, args, cylinder, depth, child, matrix, colour, name, block);
}

int rd_cgr_rep_tree_CATIA5(std::FILE* progress, catia5_read_args& args, CAT3DRep* rep, int depth, int child,
                           const CAT4x4Matrix* matrix, int reservation, unsigned int colour, CATUnicodeString name,
                           GCO_block_struct* block, int* result) {
  if (!rep) return 0;
  const int debug = args.get_read_arg(arg_debug);
  print_rep_tree(args, 0, static_cast<unsigned int>(depth), rep);
  // These two kinds are read as a whole by their own readers and the walk does not go below them,
  // so the tests have to come before the children are looked at.
  if (rep->IsAKindOf("CATSurfacicRep"))
    return rd_cgr_surfacic_rep_CATIA5(progress, args, static_cast<CATSurfacicRep*>(rep), depth, child, matrix,
                                      reservation, colour, name, block, result);
  if (rep->IsAKindOf("CAT3DCustomRep"))
    return rd_cgr_custom_rep_CATIA5(progress, args, static_cast<CAT3DCustomRep*>(rep), depth, child, matrix,
                                    reservation, colour, name, block, result);
  CAT3DRep* r = rep;
  if (rep->IsAKindOf("CAT3DLodRep"))
    if (CAT3DRep* level = static_cast<CAT3DLodRep*>(rep)->GetLod(0)) r = level;
  int last = 0;
  // A node with a list, even an empty one, is not treated as a leaf. The value returned is that of
  // the last visible child visited, not a sum over the children.
  if (const CATRepList* children = r->GetChildren()) {
    if (debug & 1) {
      indent(depth);
      log_info("# Children %d\n", static_cast<int>(children->size()));
    }
    unsigned int running = colour;
    for (std::size_t i = 0; i < children->size(); ++i) {
      CATRep* c = (*children)[i];
      if (!c || !caa_rep_is_3d(*c)) continue;
      if (debug & 1) {
        indent(depth);
        log_info("# CATRep * %d\n", static_cast<int>(reinterpret_cast<std::uintptr_t>(c)));
      }
      const CAT4x4Matrix* own = c->IsAKindOf("CAT3DBagRep") ? static_cast<CAT3DBagRep*>(c)->GetMatrix() : nullptr;
      // Directly below the root of a reservation, the child's own matrix is left out and the
      // root's matrix alone applies. When a single object is read this child is the representation
      // it gave, so the reservation comes out without that placement.
      if (own && depth == 0 && reservation) own = nullptr;
      CAT4x4Matrix placed;
      if (own && matrix) {
        if (debug) {
          print_rep_matrix("Matrix before %g, %g, %g   ", *matrix);
          print_rep_matrix("New Matrix before %g, %g, %g   ", *own);
        }
        // The child's own matrix stands on the left and the accumulated one on the right; the
        // order matters, because matrix products do not commute.
        placed = *own * *matrix;
        if (debug) print_rep_matrix("New Matrix after %g, %g, %g   ", *own);
      } else if (own) {
        placed = *own;
      } else if (matrix) {
        placed = *matrix;
      }
      if (debug && own) print_rep_matrix("Current Matrix %g, %g, %g   ", placed);
      const CATGraphicAttributeSet& set = c->GetGraphicAttributeSet();
      const int index = set.GetColorIndex();
      // The child's colour is copied before its index is looked at. A colour found in the colour
      // map changes `running` alone, and so reaches the children that follow.
      unsigned int child_colour = running;
      if (index == 255) {
        child_colour = running == CGR_NO_COLOUR ? own_rgb(set) : running;
      } else if (index == 254 || (index >= 239 && index <= 252)) {
        int red = 0, green = 0, blue = 0;
        if (SUCCEEDED(CATColorMap().GetColor(index, red, green, blue)))
          running = packed(static_cast<unsigned int>(red), static_cast<unsigned int>(green),
                           static_cast<unsigned int>(blue));
      }
      // A hidden child is left out with everything below it, yet a colour index it carries has
      // already changed the running colour for its later siblings.
      if (!c->IsHidden())
        last = rd_cgr_rep_tree_CATIA5(progress, args, static_cast<CAT3DRep*>(c), depth + 1, static_cast<int>(i),
                                      &placed, reservation, child_colour, name, block, result);
    }
    return last;
  }
  // A leaf: its first curved pipe, else its first cylinder.
  if (debug & 1) log_info("No Children\n");
  const CATGraphicAttributeSet& set = r->GetGraphicAttributeSet();
  // The leaf's own colour counts only when nothing was handed down, so a colour set higher in the
  // tree wins.
  if (set.GetColorIndex() == 255 && (r->GetInheritanceMode() & 0xFFFFFFFu) != 0 && colour == CGR_NO_COLOUR)
    colour = own_rgb(set);
  if (r->IsHidden()) return last;
  // A pipe ends the search, so a leaf holding both kinds gives the pipe alone. A leaf with neither
  // returns 0.
  if (CAT3DCurvedPipeGP* pipe = CATVisGetCurvedPipeGPFromRep(r)) {
    log_info("CAT3DCurvedPipeGP 3 ");
    return rd_cgr_curved_pipe_CATIA5(progress, args, pipe, depth, child, matrix, reservation, colour, name, block,
                                     result);
  }
  if (CAT3DCylinderGP* cylinder = CATVisGetCylinderGPFromRep(r)) {
    log_info("CylinderGP 3 ");
    return rd_cgr_cylinder_CATIA5(progress, args, cylinder, depth, child, matrix, reservation, colour, name, block,
                                  result);
  }
  return last;
}

void VXC_RD_entity_as_cgr_CATIA5(std::FILE* progress, catia5_read_args& args, int reservation, unsigned int colour,
                                 CATISpecObject* object, GCO_block_struct* block, int* result) {
  if (!object || !block) return;
  const int debug = args.get_read_arg(arg_debug);
  CATPathElement path(object);
  // The bag is made here and must be destroyed on each way out after this line, including the
  // early return below.
  CAT3DBagRep* top = new CAT3DBagRep;
  // The object shown in a viewpoint of its own, its representation the
  // one child of the top bag.
  CAT3DViewpoint viewpoint;
  bool attached = false;
  if (CATVisManager* manager = CATVisManager::GetVisManager()) {
    const std::vector<IID> interfaces{IID_CATI3DGeoVisu};
    if (manager->AttachTo(&path, &viewpoint, interfaces, nullptr, 0, 0, 0, 0, 0) >= 0) {
      attached = true;
      if (CATVar<CATI3DGeoVisu> visu{CATBaseUnknown_var(object)}; visu) {
        CATRep* rep = visu->GiveRep();
        // Without a representation to read, the attachment is undone and the block left as it was.
        if (!rep || FAILED(top->AddChild(*rep))) {
          manager->DetachFrom(&path, &viewpoint);
          top->Destroy();
          return;
        }
      }
    }
  }
  CATUnicodeString alias;
  if (CATVar<CATIAlias> named{CATBaseUnknown_var(object)}; named) alias = named->GetAlias();
  if (debug & 4) std::printf("Debug: Alias %-15s", alias.ConvertToChar());
  VXC_Update_Gco_block(block->num_ents + 2, block);
  // The walk has to run while the object is still attached and the bag alive, so detaching and
  // destroying follow it.
  rd_cgr_rep_tree_CATIA5(progress, args, top, 0, 0, top->GetMatrix(), reservation, colour, alias, block, result);
  if (attached)
    if (CATVisManager* manager = CATVisManager::GetVisManager()) manager->DetachFrom(&path, &viewpoint);
  top->Destroy();
}

int rd_cgr_CATIA5(std::FILE* progress, catia5_read_args& args, const char* path, GCO_block_struct* block,
                  int* no_data) {
  if (!block) return 1;
  VXC_Update_Gco_block(block->num_ents + 2, block);
  // A null path or a file that does not exist is reported in the same way as one that CATReadCgr
  // cannot open.
  CAT3DRep* tree = path && os_file_exists(path) ? CATReadCgr(path, 7, 32) : nullptr;
  if (!tree) {
    log_error("Error: Opening the CGR document %s\n", path ? path : "");
    // Set on failure only; a successful opening does not clear it here, so the caller has to start
    // it at a known value.
    if (no_data) *no_data = 1;
    return 1;
  }
  log_info("Info: Opened the CGR document %s\n", path);
  // The root's own matrix starts the accumulation, because the walk applies matrices to children
  // and not to the node it is given. A root that is not a bag starts without one.
  const CAT4x4Matrix* matrix = tree->IsAKindOf("CAT3DBagRep") ? static_cast<CAT3DBagRep*>(tree)->GetMatrix() : nullptr;
  const int result =
      rd_cgr_rep_tree_CATIA5(progress, args, tree, 0, 0, matrix, 0, CGR_NO_COLOUR, CATUnicodeString(), block, no_data);
  // The tree can go once the walk is over, since the solids, lines and points were built from
  // copies of its coordinates.
  tree->Destroy();
  return result;
}

// The assembling B-rep writer: every face of a solid a trimmed skin of its
// own, put together as one assembled body, one datum per face or one datum
// of all faces.
#include "catia5/write/brep/assembled_brep_writer.h"

#include <memory>
#include <vector>

#include "catia5/fixup/loop_repairs.h"
#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/brep/brep_slots.h"
#include "catia5/write/brep/edge_curve_merge.h"
#include "catia5/write/brep/edge_pcurves.h"
#include "catia5/write/brep/face_preparation.h"
#include "catia5/write/brep/open_brep_writer.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/geometry/surface_creation.h"
#include "catia5/write/services/entity_flags.h"
#include "catia5/write/services/feature_search.h"
#include "gco/records/brep_topology.h"
#include "geometry/brep/curves/face_curvelist.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/geometry/caa_boolean_operator.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_topology.h"
#include "runtime/core/progress.h"

namespace {

constexpr int trim_face_surf_slot = 39;   // on by default
constexpr int check_face_area_slot = 84;  // "check_face_area"
constexpr int blend_surface = 4007;       // PSSURFTYPE of a blend of the source model
constexpr int hide_plane_slot = 18;       // "blank_construction_plane", "hide_construction_plane"

void flush(std::FILE* progress) {
  if (progress) std::fflush(progress);
}

// The P-curves of one loop of the face, with their limits and
// orientations.
struct Loop_curves {
  std::vector<CATPCurve*> curves;
  std::vector<CATCrvLimits> limits;
  std::vector<int> orientations;
  void reverse() {
    std::vector<CATPCurve*> c(curves.rbegin(), curves.rend());
    std::vector<CATCrvLimits> l(limits.rbegin(), limits.rend());
    std::vector<int> o(orientations.rbegin(), orientations.rend());
    for (int& v : o) v = -v;
    curves.swap(c);
    limits.swap(l);
    orientations.swap(o);
  }
};

struct Assembly {
  std::FILE* progress;
  catia5_write_args& options;
  GCO_block_struct* block;
  const Face_targets& t;
  CATISpecObject_var container;
  CATIDescendants* descendants;
  Created_geometry_list list;
  int debug;
};

// The face's working slots cleared: its surface, edges, their curves and
// vertices, and the edges' work integers.
void clear_face(GCO_block_struct* block, int f) {
  auto* face = brep_record<FACE>(block, f);
  const auto clear = [&](int id) {
    if (id > 0 && id < block->num_ents) block->gco_data[id].tg_id = 0;
  };
  clear(f);
  if (!face) return;
  clear(face->surfid);
  for (int j = 0; j < face_use_count(face); ++j) {
    auto* edge = face->edgeptr[j] > 0 ? brep_record<EDGE>(block, face->edgeptr[j]) : nullptr;
    if (!edge) continue;
    clear(face->edgeptr[j]);
    clear(edge->curvid);
    clear(edge->vertid[0]);
    clear(edge->vertid[1]);
    pcurve_ref(edge)[0] = pcurve_ref(edge)[1] = aux_ref(edge)[0] = aux_ref(edge)[1] = -1;
  }
}

// The P-curves the face's preparation made for domain `d` (its uses from
// `first`): false when one is missing.  An edge the face uses twice (a
// closed surface's seam) has a P-curve for each use (edge_use_side).
bool loop_curves(Assembly& a, int f, FACE* face, int d, int first, bool two_d, Loop_curves& loop) {
  for (int k = 0; k < face->nedges[d]; ++k) {
    const int j = first + k;
    const int e = face->edgeptr[j];
    auto* edge = e > 0 ? brep_record<EDGE>(a.block, e) : nullptr;
    if (!edge) continue;
    const int side = edge_use_side(f, face, edge, j);
    CATICGMObject* object = side >= 0 ? created_at(&a.list, pcurve_ref(edge)[side]) : nullptr;
    auto* pcurve = object && object->IsATypeOf(CATPCurveType) ? static_cast<CATPCurve*>(object) : nullptr;
    if (!pcurve) return false;
    CATCrvLimits limits;
    pcurve->GetLimits(limits);
    loop.curves.push_back(pcurve);
    loop.limits.push_back(limits);
    loop.orientations.push_back(two_d ? 1 : static_cast<short>(face->direction[j] & 0xffff));
  }
  return true;
}

double area_of(CATBody* body) {
  CATTopData data;
  CATDynMassProperties3D* m = body ? CATDynCreateMassProperties3D(&data, body) : nullptr;
  if (!m) return -1;
  const double area = m->GetWetArea();
  m->Release();
  return area;
}

// The face's skin from its loops (the outer one first), or null with
// *failed for a curve or skin not made; *made_curves when the outer loop
// gave any curve.
CATBody* face_skin(Assembly& a, int f, int log_id, FACE* face, CATSurface* surface, bool two_d, bool* failed,
                   bool* made_curves) {
  CATGeoFactory* factory = a.t.geometry.get();
  Loop_curves outer;
  *failed = !loop_curves(a, f, face, 0, 0, two_d, outer);
  *made_curves = !outer.curves.empty();
  if (*failed || outer.curves.empty()) return nullptr;
  // The skin lies to the left of its outer loop: the loops run
  // anticlockwise about the face's side of its surface.
  const bool turn = caa_pcurve_loop_area(static_cast<int>(outer.curves.size()), outer.curves.data(),
                                         outer.limits.data(), outer.orientations.data()) *
                        face->dirn <
                    0;
  if (turn) outer.reverse();
  CATBody* body = nullptr;
  try {
    CATXHContext frame;
    CATTopData data;
    std::unique_ptr<CATTopSkin> skin(CATCreateTopSkin(factory, &data, surface, static_cast<int>(outer.curves.size()),
                                                      outer.curves.data(), outer.limits.data(),
                                                      outer.orientations.data()));
    if (!skin) caa_raise(E_FAIL, "CATCreateTopSkin", "no skin operator");
    if (FAILED(skin->Run())) caa_raise(CAA_E_TOPOLOGY, "CATTopSkin::Run", "the outer loop gives no skin");
    if (face->ndom > 1 && !(a.debug & 0x800)) {
      for (int d = 1, first = face->nedges[0]; d < face->ndom; first += face->nedges[d], ++d) {
        Loop_curves inner;
        if (!loop_curves(a, f, face, d, first, two_d, inner) || inner.curves.empty()) continue;
        if (turn) inner.reverse();
        try {
          CATXHContext inner_frame;
          if (FAILED(skin->AddInternalDomain(static_cast<int>(inner.curves.size()), inner.curves.data(),
                                             inner.limits.data(), inner.orientations.data())))
            caa_raise(E_INVALIDARG, "CATTopSkin::AddInternalDomain", "the loop is not on the skin's surface");
        } catch (CATError* error) {
          log_error("Error: While adding internal domain %d face %d : %s\n", d, log_id,
                    caa_error_message(error).c_str());
        }
      }
      if (FAILED(skin->Run())) caa_raise(CAA_E_TOPOLOGY, "CATTopSkin::Run", "the loops give no skin");
    }
    body = skin->GetResult();
  } catch (CATError* error) {
    caa_error_message(error);
    body = nullptr;
  }
  if (!body) {
    *failed = true;
    return nullptr;
  }
  // A one-loop face on a trimmed surface against the untrimmed surface:
  // a trimmed skin beyond 1.2 times the whole surface's area is wrong.
  const bool check_area = (VXC_get_integer_attribute(a.block->gco_data, face->surfid, "PSSURFTYPE") == blend_surface ||
                           a.options.get_write_arg(check_face_area_slot)) &&
                          a.options.get_write_arg(trim_face_surf_slot) && face->ndom == 1;
  if (check_area) {
    CATSurLimits limits;
    surface->GetLimits(limits);
    CATTopData data;
    std::unique_ptr<CATTopSkin> whole_op(CATCreateTopSkin(factory, &data, surface, &limits));
    CATBody* whole = whole_op && SUCCEEDED(whole_op->Run()) ? whole_op->GetResult() : nullptr;
    if (!whole) {
      *failed = true;
    } else {
      if (keep_trimmed_skin(area_of(body), area_of(whole))) {
        factory->Remove(whole);
      } else {
        factory->Remove(body);
        body = whole;
      }
    }
  }
  return body;
}

// The face's surface and P-curves made (the surface's position in the
// face's tg_id), or null.
CATSurface* prepare_face(Assembly& a, int f) {
  int status = 0;
  CATGeoFactory_var geometry = a.t.geometry;
  try {
    CATXHContext frame;
    process_face_CATIA5(a.progress, a.options, 1, f, a.block, geometry, a.t.geometry_container, a.descendants,
                        a.t.gsm, &a.list, &status);
  } catch (CATError* error) {
    caa_error_message(error);
    return nullptr;
  }
  CATICGMObject* object = a.block->gco_data[f].tg_id > 0 ? created_at(&a.list, a.block->gco_data[f].tg_id) : nullptr;
  return object && object->IsATypeOf(CATSurfaceType) ? static_cast<CATSurface*>(object) : nullptr;
}


// The container of the solid's features.
CATISpecObject_var solid_container(Assembly& a, int solid_id, const std::string& name) {
  const int open_bodies = a.options.get_write_arg(write_slot::open_bodies);
  const int original = VXC_get_integer_attribute(a.block->gco_data, solid_id, "ORIG_FACE_COUNT");
  CATISpecObject_var main_body = a.t.part ? a.t.part->GetMainTool() : CATISpecObject_var();
  if (open_bodies == 1 || (original == 1 && open_bodies != 2)) {
    if (a.t.open_body) return a.t.open_body;
    if (!main_body) {
      log_error("Error: Cannot locate main tool body\n");
      return CATISpecObject_var();
    }
    return brep_container(a.options, a.t.roots, main_body);
  }
  CATISpecObject_var container =
      find_spec_object_by_name_CATIA5(a.progress, a.options, CATUnicodeString(name.c_str()), nullptr,
                                      a.t.part ? CATBaseUnknown_var(a.t.part).get() : nullptr, nullptr);
  if (!container) {
    if (!main_body) {
      log_error("Error: Cannot locate main tool body\n");
      return CATISpecObject_var();
    }
    container = brep_container(a.options, a.t.roots, main_body);
  }
  if (container) {
    set_feature_alias(container, name);
    wr_display_attributes_CATIA5(a.progress, a.options, container.get(), a.block, solid_id);
  }
  return container;
}

// The face bodies united in turn into a running result, each result
// completed and listed: a union the kernel refuses ends the running
// result and starts the next with the body it could not take.
void unite_bodies(Assembly& a, const std::vector<CATBody*>& bodies, std::vector<CATBody*>& results) {
  if (bodies.empty()) return;
  CATGeoFactory* factory = a.t.geometry.get();
  const bool print_info = a.options.get_write_arg(write_slot::print_info) != 0;
  CATBody* running = bodies[0];
  bool united = false;  // the running result is a union of the writer's
  const auto close = [&] {
    if (running->is_built()) running->Completed();
    if (print_info) {
      log_info("Info: Completed and froze body\n");
      flush(a.progress);
    }
    results.push_back(running);
  };
  for (std::size_t i = 1; i < bodies.size(); ++i) {
    try {
      CATXHContext frame;
      CATTopData data;
      std::unique_ptr<CATDynBoolean> op(CATCreateDynBoolean(factory, &data, CATBoolUnion, running, bodies[i]));
      if (!op) caa_raise(E_FAIL, "CATCreateDynBoolean", "no boolean operator");
      if (FAILED(op->Run())) caa_raise(CAA_E_BOOLEAN, "CATDynBoolean::Run", "the bodies are not united");
      CATBody* made = op->GetResult();
      // The union before this one is of no further use.
      if (united) factory->Remove(running);
      running = made;
      united = true;
    } catch (CATError* error) {
      log_error("Error: Adding face %d : %s\n", static_cast<int>(i) + 1, caa_error_message(error).c_str());
      close();
      running = bodies[i];
      united = false;
    }
  }
  close();
}

}  // namespace

bool keep_trimmed_skin(double trimmed_area, double whole_area) {
  return whole_area >= 0 && trimmed_area >= 0 && trimmed_area <= 1.2 * whole_area;
}

int rebuild_missing_face_curves(GCO_block_struct* block, int face_id,
                                int (*make)(GCO_block_struct*, int, double, int)) {
  const FACE* face = brep_record<FACE>(block, face_id);
  bool missing = false;
  for (int j = 0; face && j < face_use_count(face) && !missing; ++j)
    missing = face->edgeptr[j] > 0 && (!face->edgecurve || !face->edgecurve[j]);
  if (!missing) return 0;
  for (const double tol : {1e-5, 1e-4, 1e-3})
    if (make(block, face_id, tol, 0) == 0) return 0;
  log_warning("Warn: Failed to Make Face Curvelist for face gco id %d\n", face_id);
  return -1;
}

CATBody* WR_BREP_ASSEMBLE(std::FILE* progress, catia5_write_args& options, int solid_id, int owner_id,
                          GCO_block_struct* block, const Face_targets& t, wr_entity_flags& flags,
                          CATISpecObject_var& result, std::string& name, int* error_flag) {
  result = CATISpecObject_var();
  const int type = brep_slot_type(block, solid_id);
  if ((type != GCO_BREPSOL && type != GCO_OPENSOL) || !t.geometry) return nullptr;
  const auto* solid = static_cast<const BREPSOL*>(block->gco_data[solid_id].entity);
  const int mode = options.get_write_arg(write_slot::assemble);
  const int time = options.get_write_arg(write_slot::time);
  const int print_info = options.get_write_arg(write_slot::print_info);
  const int colour = options.get_write_arg(write_slot::face_colour);
  if (time > 1) log_time_step(progress, 0, "IN WR_BREP", -1);
  CATUnicodeString tag;
  name = VXC_get_gco_data_tag(block->gco_data, solid_id, tag) == 0 ? std::string(tag.ConvertToChar())
                                                                    : "Solid " + std::to_string(owner_id);
  Assembly a{progress, options, block, t, CATISpecObject_var(), nullptr, {}, options.get_write_arg(write_slot::debug)};
  a.container = solid_container(a, solid_id, name);
  CATVar<CATIDescendants> descendants{CATBaseUnknown_var(a.container.get())};
  a.descendants = descendants.get();
  if (t.part && a.container) t.part->SetCurrentFeature(a.container);
  const long start = progress ? std::ftell(progress) : -1;
  const int entry = flags.add_entry(block->gco_data[solid_id].he_id);
  *error_flag = 0;
  CATGeoFactory* factory = t.geometry.get();
  std::vector<CATBody*> bodies;
  std::vector<CATBody*> results;
  int slots = 0, datums = 0;
  bool face_failed = false;
  const bool single_first = solid->nshells > 0 && solid->nfaces[0] == 1;
  for (int s = 0, at = 0; s < solid->nshells; ++s) {
    for (int k = 0; k < solid->nfaces[s]; ++k) {
      const int f = solid->faceid[at++];
      if (f <= 0) continue;
      auto* face = brep_record<FACE>(block, f);
      const int log_id = solid_id != owner_id && single_first ? owner_id : f;
      const int kept_edge_curves = options.get_write_arg(write_slot::edge_curves);
      if (face && VXC_get_integer_attribute(block->gco_data, face->surfid, "PSSURFTYPE") == blend_surface &&
          kept_edge_curves != 2)
        options.set_write_arg(write_slot::edge_curves, 2);
      const auto failure = [&] {
        face_failed = true;
        log_create_error(progress, block, "Face", log_id);
      };
      for (int state = 1; face && state != 0;) {
        clear_face(block, f);
        if (a.debug & 1) {
          log_info("Debug: Creating Face gco id %d surface gco id %d\n", log_id, face->surfid);
          print_face(face);
        }
        bool two_d = options.get_write_arg(write_slot::edge_curves) == 2;
        if (!two_d) rebuild_missing_face_curves(block, f);
        face = brep_record<FACE>(block, f);
        CATSurface* surface = prepare_face(a, f);
        if (!surface) {
          failure();
          break;
        }
        bool failed = false, made_curves = false;
        CATBody* body = face_skin(a, f, log_id, face, surface, two_d, &failed, &made_curves);
        if (!body && failed && two_d) {
          // From projected curves instead.
          log_create_warning(progress, block, "Face from 2d edge curves", log_id);
          options.set_write_arg(write_slot::edge_curves, 1);
          clear_face(block, f);
          surface = prepare_face(a, f);
          if (surface) body = face_skin(a, f, log_id, face, surface, false, &failed, &made_curves);
          options.set_write_arg(write_slot::edge_curves, 2);
        }
        if (body) {
          body->Completed();
          state = 0;
          if (mode == 1 || mode == 4) {
            bodies.push_back(body);
          } else if (mode == 3) {
            results.push_back(body);
          } else {
            CATISpecObject_var datum;
            if (t.datums) t.datums->InstanciateDatum(body, "GSMSurface", datum);
            if (datum) {
              result = datum;
              log_created_entity(progress, options, block, "Face", datum.get(),
                                 static_cast<int>(body->GetPersistentTag()), log_id);
              if (colour == 1) wr_display_attributes_CATIA5(progress, options, datum.get(), block, f);
              else if (colour == 0)
                wr_solid_colours_CATIA5(progress, options, datum.get(), body, block, solid_id, solid);
              wr_layer_CATIA5(progress, options, datum.get(), block, solid_id);
              ++datums;
            }
          }
        } else if (!failed && !made_curves) {
          state = 0;
          failure();
        } else if (state == 1) {
          // Once more with the face's 3D loops closed.
          close_3d_face_loops(block, f, 1e-4);
          state = 2;
        } else {
          state = 0;
          failure();
        }
        if (state == 0 && !body) *error_flag = 1;
        else if (state == 0) *error_flag = 0;
      }
      if (!face) failure();
      options.set_write_arg(write_slot::edge_curves, kept_edge_curves);
      if (++slots % 500 == 0 && time > 1) log_time_step(progress, 0, "BREP NFACE", slots);
    }
  }
  CATBody* returned = nullptr;
  const auto counts = [&] {
    flags.set_value_a(entry, slots);
    flags.set_value_b(entry, datums);
  };
  const auto datum_per_body = [&] {
    for (CATBody* body : bodies) {
      CATISpecObject_var datum;
      if (t.datums) t.datums->InstanciateDatum(body, "GSMSurface", datum);
      if (datum) ++datums;
    }
  };
  try {
    CATXHContext frame;
    if (mode == 1) {
      CATTopData data;
      std::unique_ptr<CATTopAssemble> op(CATCreateTopAssemble(factory, &data, bodies));
      if (!op) caa_raise(E_FAIL, "CATCreateTopAssemble", "no assemble operator");
      if (FAILED(op->Run())) caa_raise(CAA_E_TOPOLOGY, "CATTopAssemble::Run", "the face bodies do not assemble");
      CATBody* body = op->GetResult();
      if (print_info && !(a.debug & 1)) {
        rewind_progress(progress, start);
        flush(progress);
      }
      body->Completed();
      if (print_info) log_info("Info: Completed and froze body\n");
      results.push_back(body);
    }
    if (mode == 2 && options.get_write_arg(hide_plane_slot) && result)
      wr_show_mode_CATIA5(progress, result.get(), a.debug, 0);
    if (mode == 4) unite_bodies(a, bodies, results);
    if (mode == 4 && results.size() > 1) {
      // Unions the kernel made cannot be assembled: a datum each.
      for (CATBody* body : results) {
        CATISpecObject_var datum;
        if (t.datums) t.datums->InstanciateDatum(body, "GSMSurface", datum);
        if (!datum) continue;
        result = datum;
        returned = body;
        log_created_entity(progress, options, block, "Solid", datum.get(), static_cast<int>(body->GetPersistentTag()),
                           owner_id);
        if (colour == 0 || colour == 1) wr_solid_colours_CATIA5(progress, options, datum.get(), body, block, solid_id, solid);
        wr_layer_CATIA5(progress, options, datum.get(), block, solid_id);
      }
      if (result) {
        flags.add_name(result->GetDisplayName());
        flags.set_flag_1(entry);
        if (t.part) t.part->SetCurrentFeature(result);
      }
    } else if (mode == 1 || mode == 3 || mode == 4) {
      // One datum of the list's bodies (under mode 3 the face bodies).
      const std::vector<CATBody*>& made = results;
      CATBody* held = made.size() == 1 ? made[0] : nullptr;
      if (made.size() > 1) {
        CATTopData data;
        std::unique_ptr<CATTopAssemble> op(CATCreateTopAssemble(factory, &data, made));
        if (op && SUCCEEDED(op->Run())) held = op->GetResult();
        if (held) held->Completed();
      }
      if (held && t.datums) t.datums->InstanciateDatum(held, "GSMSurface", result);
      if (result) {
        returned = held;
        flags.add_name(result->GetDisplayName());
        if (print_info) {
          log_created_entity(progress, options, block, "Solid", result.get(),
                             static_cast<int>(held->GetPersistentTag()), owner_id);
          flush(progress);
        }
        flags.set_flag_1(entry);
        try {
          CATXHContext update;
          result->Update();
        } catch (CATError* error) {
          log_error("Error: While updating brep : %s\n", caa_error_message(error).c_str());
          if (CATVar<CATIMechanicalProperties> mechanical{CATBaseUnknown_var(result.get())}) {
            log_info("Info: Deactivating\n");
            mechanical->InActivate();
          }
        }
        if (time > 1) log_time_step(progress, 0, "BREP UPDATE", -1);
        if (t.part) t.part->SetCurrentFeature(result);
        if (colour == 0 || colour == 1)
          wr_solid_colours_CATIA5(progress, options, result.get(), held, block, solid_id, solid);
        wr_layer_CATIA5(progress, options, result.get(), block, solid_id);
      }
    }
    if (mode == 2) {
      counts();
      if (datums < slots) *error_flag = 5;
      if (!face_failed && (a.debug == 0 || datums == slots)) flags.set_flag_1(entry);
    }
  } catch (CATError* error) {
    log_error("Error: Creating Hyp Assemble : %s\n", caa_error_message(error).c_str());
    datum_per_body();
    counts();
    *error_flag = datums < slots ? 5 : 6;
    if (!face_failed && (a.debug == 0 || datums == slots)) flags.set_flag_1(entry);
  }
  // Every face a datum of its own: the solid was written as its faces.
  if (mode == 2 && a.debug == 0 && datums > 0 && datums == slots && !returned) *error_flag = -1;
  flush(progress);
  return returned;
}

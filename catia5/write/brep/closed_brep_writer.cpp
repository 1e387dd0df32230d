// The closed B-rep writer: a BREPSOL built cell by cell into one solid
// datum, with the separate-faces fallback.
#include "catia5/write/brep/closed_brep_writer.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/read/state/read_log.h"
#include "catia5/utilities/gco_structure.h"
#include "catia5/utilities/reports.h"
#include "catia5/write/brep/brep_slots.h"
#include "catia5/write/brep/edge_curve_merge.h"
#include "catia5/write/brep/edge_pcurves.h"
#include "catia5/write/brep/face_preparation.h"
#include "catia5/write/brep/face_writer.h"
#include "catia5/write/brep/open_brep_writer.h"
#include "catia5/write/geometry/creation_log.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/services/entity_flags.h"
#include "catia5/write/validation/brep_validation.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_topology.h"
#include "gco/records/psurface_plane.h"
#include "geometry/brep/topology/topology_deletion.h"
#include "geometry/primitives/offset_solid_block.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_gsm.h"
#include "platform/caa/features/caa_knowledge.h"
#include "platform/caa/geometry/caa_builder.h"
#include "platform/caa/geometry/caa_operators.h"
#include "psbody/repairs/brep_preparation.h"
#include "runtime/core/progress.h"

namespace {

constexpr int prepare_brep_slot = 16;  // 1 the default, "dont_prepare_brep" 0, "prepare_brep" -1
constexpr int sew_mode_slot = 57;      // "sew_skins" 1 (the default) or 2 with a value, "dont_sew_skins" 0
constexpr int sew_tolerance_slot = 58; // the "sew_skins" value
constexpr int single_skin_slot = 72;   // "single_skin"
constexpr int surf_check_slot = 78;    // "surf_check"
constexpr int check_body_slot = 81;    // "check_body"
constexpr int name_solids_slot = 113;  // "name_solids"

std::string error_text(CATError* error) {
  std::string text = error ? error->GetNLSMessage().ConvertToChar() : "";
  if (error) error->Release();
  return text;
}

void flush(std::FILE* progress) {
  if (progress) std::fflush(progress);
}

// The solid's record (a BREPSOL, or with `open` an OPENSOL too: one
// record for both).
BREPSOL* solid_record(GCO_block_struct* block, int id, bool open = true) {
  if (!block || !block->gco_data || id < 0 || id >= block->num_ents || !block->gco_data[id].header) return nullptr;
  const int type = block->gco_data[id].header->entity_type;
  if (type != GCO_BREPSOL && !(open && type == GCO_OPENSOL)) return nullptr;
  return static_cast<BREPSOL*>(block->gco_data[id].entity);
}

// The faces of every shell, in order.
std::vector<int> solid_faces(const BREPSOL* solid) {
  std::vector<int> faces;
  for (int s = 0, at = 0; solid && solid->nfaces && solid->faceid && s < solid->nshells; ++s)
    for (int k = 0; k < solid->nfaces[s]; ++k) faces.push_back(solid->faceid[at++]);
  return faces;
}

// What one write of the solid works with.
struct Brep_write {
  std::FILE* progress;
  catia5_write_args& options;
  GCO_block_struct* block;  // the block passed in (names, colours, stored values)
  int solid_id;
  CATIPrtPart* part;
  CATIDatumFactory* datums;
  CATGeoFactory_var& factory;
  CATISpecObject_var body_feature;
  CATIGSMFactory* gsm;
  CATIMechanicalRootFactory* roots;
  wr_entity_flags& flags;
  int entry;
  int time, debug, print_info;
  bool skin;              // one skin body of shells, no volume
  std::set<int> in_body;  // the faces the completed body holds
  void label(const char* step, int number = -1) const {
    if (time > 1) log_time_step(progress, 0, step, number);
  }
};

// The cells of the solid `id` of `work` built into a new body of the
// factory from the geometry at the list's positions: the edges and
// vertices made go to `cells` (an EDGE's or VERTEX's tg_id then minus its
// position there, from 1, so that a shared cell is made once).  The body,
// completed and frozen; null with *fatal for a body, volume or lump not
// made.  A skin (`w.skin`) is shells of faces with no volume or lump, the
// faces it holds in `w.in_body`; null with *status 4 when its completion
// is refused.  A CAA error leaves through the caller's guard.
CATBody* build_cells(Brep_write& w, GCO_block_struct* work, int id, Created_geometry_list& list,
                     std::vector<CATCell>& cells, int* status, bool* fatal, long start) {
  const BREPSOL* solid = solid_record(work, id);
  CATGeoFactory* factory = w.factory.get();
  CATBody* body = factory->CreateBody();
  if (!body) {
    log_error("Error: Failed to create body\n");
    *status = 1;
    *fatal = true;
    return nullptr;
  }
  CATCell volume;
  if (!w.skin) {
    volume = body->CreateVolume();
    if (volume.GetDimension() != 3) {
      log_error("Error: Failed to create volume\n");
      *status = 2;
      *fatal = true;
      return nullptr;
    }
    if (w.print_info)
      log_created_geometry(w.progress, w.options, w.block, "Volume", static_cast<int>(volume.GetPersistentTag()),
                           w.solid_id);
  }
  const auto add_cell = [&](const CATCell& c) {
    cells.push_back(c);
    return static_cast<int>(cells.size());
  };
  const auto cell_at = [&](int position) {
    return position >= 1 && position <= static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(position - 1)]
                                                                       : CATCell();
  };
  int previous_pcurve = -1, loop_index = 0, faces_done = 0;
  bool open = false, stray = false;  // a face left out; an edge of neither of its faces
  for (int s = 0, at = 0; *status == 0 && s < solid->nshells; ++s) {
    CATDomain shell = body->CreateShell(w.skin || s == 0 ? CATOrientationPositive : CATOrientationNegative);
    if (shell.kind() != CATDomain::shell || shell.built_index() < 0) {
      log_error("Error: Failed to created shell %d\n", s);
      *status = 8;
      break;
    }
    if (w.print_info)
      log_created_geometry(w.progress, w.options, w.block, s == 0 ? "Outer Shell" : "Inner Shell",
                           static_cast<int>(shell.GetPersistentTag()), w.solid_id);
    if (!w.skin) volume.AddDomain(shell, CATLocationUnknown);
    w.label("BREP ADD DOMAIN", s);
    for (int k = 0; k < solid->nfaces[s] && *status == 0; ++k) {
      const int f = solid->faceid[at++];
      auto* record = brep_record<FACE>(work, f);
      auto* surface = record ? dynamic_cast<CATSurface*>(created_at(&list, work->gco_data[f].tg_id)) : nullptr;
      if (!surface) {
        // A face whose surface was not made: the solid completes open.
        open = true;
        continue;
      }
      if (w.debug & 2) print_face(record);
      CATCell face = body->CreateFace();
      if (face.GetDimension() != 2) {
        log_error("Error: Failed to created face %d\n", k);
        *status = 9;
        break;
      }
      if (w.print_info)
        log_created_geometry(w.progress, w.options, w.block, "Face", static_cast<int>(face.GetPersistentTag()), f);
      face.SetSurface(surface, record->dirn > 0 ? CATOrientationPositive : CATOrientationNegative);
      if ((w.debug & 4) && w.skin)
        log_info(record->dirn > 0 ? "Info: Face dirn same CATSideRight\n" : "Info: Face dirn opposite CATSideLeft\n");
      else if (w.debug & 4)
        log_info(record->dirn > 0 ? "Info: Face dirn CATOrientationPositive CATSideRight\n"
                                  : "Info: Face dirn CATOrientationNegative CATSideRight\n");
      CATSide face_side = CATSideRight;
      const auto* psurface =
          brep_slot_type(work, record->surfid) == GCO_PSURFACE ? brep_record<PSURFACE>(work, record->surfid) : nullptr;
      if (psurface && psurface->uclosed && !w.skin) {
        face.SetSurface(surface, record->dirn > 0 ? CATOrientationNegative : CATOrientationPositive);
        face_side = CATSideLeft;
        if (w.debug & 4)
          log_info(record->dirn > 0 ? "Info: Face dirn CATOrientationNegative CATSideLeft\n"
                                    : "Info: Face dirn CATOrientationPositive CATSideLeft\n");
      }
      for (int d = 0, use = 0; d < record->ndom && *status == 0; use += record->nedges[d], ++d) {
        if (record->nedges[d] < 1) continue;
        // A vertex loop (the apex of a cone, a pole) has no edge: the
        // surface closes the face there, and the layer takes no empty loop.
        bool edged = false;
        for (int n = 0; n < record->nedges[d] && !edged; ++n) edged = record->edgeptr[use + n] > 0;
        if (!edged) continue;
        loop_index = d;
        CATDomain loop = body->CreateLoop(d == 0 ? CATOrientationPositive : CATOrientationNegative);
        if (loop.kind() != CATDomain::loop || loop.built_index() < 0) {
          log_error("Error: Failed to create loop %d\n", d);
          *status = 10;
          break;
        }
        if (w.debug & 4)
          log_created_geometry(w.progress, w.options, w.block, d == 0 ? "Outer Loop" : "Inner Loop",
                               static_cast<int>(loop.GetPersistentTag()), f);
        face.AddDomain(loop, CATLocationUnknown);
        // The loop runs anticlockwise about the face's surface normal
        // (as the face preparation leaves it); the layer's loops run so
        // about the face's own normal: a face turned against its surface
        // takes its loops' uses backwards.
        const int flip = (record->dirn > 0 ? 1 : -1) * (face_side == CATSideLeft ? -1 : 1);
        for (int n = 0; n < record->nedges[d]; ++n) {
          const int k2 = flip > 0 ? n : record->nedges[d] - 1 - n;
          const int e = record->edgeptr[use + k2];
          auto* edge = e > 0 ? brep_record<EDGE>(work, e) : nullptr;
          if (!edge) continue;
          // The P-curve of this use of the edge on this face (each use of a
          // seam its own; an edge that names the face on neither side keeps
          // the previous edge's).
          int pcurve = previous_pcurve;
          if (const int side = edge_use_side(f, record, edge, use + k2); side >= 0) {
            pcurve = pcurve_ref(edge)[side];
          } else {
            log_error("Error: Shouldn't get this message\n");
            stray = true;
          }
          previous_pcurve = pcurve;
          int p = 0;
          CATCell cell;
          if (work->gco_data[e].tg_id < 1) {
            p = -work->gco_data[e].tg_id;
            if (w.debug & 4) log_info("Info: Reused  edge %d tag %d\n", k2, p);
            cell = cell_at(p);
          } else {
            CATCell ends[2];
            for (int i = 0; i < 2; ++i) {
              const int v = edge->vertid[i];
              if (v <= 0 || v >= work->num_ents) continue;
              if (work->gco_data[v].tg_id < 1) {
                ends[i] = cell_at(-work->gco_data[v].tg_id);
              } else {
                ends[i] = body->CreateVertex();
                ends[i].SetPoint(dynamic_cast<CATPoint*>(created_at(&list, work->gco_data[v].tg_id)));
                work->gco_data[v].tg_id = -add_cell(ends[i]);
              }
            }
            auto* curve = dynamic_cast<CATCurve*>(created_at(&list, work->gco_data[e].tg_id));
            cell = body->CreateEdge();
            if (cell.GetDimension() != 1) {
              log_error("Error: Failed to create edge %d\n", k2);
              *status = 11;
              break;
            }
            p = add_cell(cell);
            if (w.debug & 4) {
              log_created_geometry(w.progress, w.options, w.block, "Edge", p, e);
              log_info("Info: with edgecurve %d\n", work->gco_data[e].tg_id);
            }
            cell.SetCurve(curve, CATOrientationPositive);
            if ((w.debug & 4) && curve && !w.skin) {
              CATCrvLimits limits;
              curve->GetLimits(limits);
              for (const bool low : {true, false}) {
                const double t = low ? limits.GetLow() : limits.GetHigh();
                CATMathPoint q;
                curve->EvalPoint(CATCrvParam(t), q);
                log_info(low ? "Info: Start point %g %g, %g, %g\n" : "Info: End point %g %g, %g, %g\n", t, q.GetX(),
                         q.GetY(), q.GetZ());
              }
            }
            for (int i = 0; i < 2; ++i) {
              auto* point = created_at(&list, aux_ref(edge)[i]);
              cell.AddBoundingCell(ends[i], i == 0 ? CATSideLeft : CATSideRight, nullptr, point);
              if ((w.debug & 4) && dynamic_cast<CATPoint*>(point)) {
                const CATMathPoint q = static_cast<CATPoint*>(point)->GetMathPoint();
                log_info("Info: Macro point %d %g, %g, %g\n", aux_ref(edge)[i], q.GetX(), q.GetY(), q.GetZ());
              }
            }
            work->gco_data[e].tg_id = -p;
          }
          // The edge's side about the face's own normal: the face lies to
          // the left of a use along the edge.
          const int sense = record->direction[use + k2] * flip;
          const CATSide side = sense > 0 ? CATSideLeft : CATSideRight;
          if ((w.debug & 4) && !w.skin)
            log_info("Info: Edge %d tag %d side %d %s\n", k2, p, static_cast<int>(side),
                     side == CATSideLeft ? "CATSideLeft" : "CATSideRight");
          if (w.skin) flush(w.progress);
          face.AddBoundingCell(cell, side, &loop, created_at(&list, pcurve));
        }
        if (w.skin) {
          // Its failure is the topology's.
          loop.Completed();
          continue;
        }
        try {
          CATXHContext frame;
          loop.Completed();
        } catch (CATError* error) {
          log_error("Error: Failed complete loop : %s\n", error_text(error).c_str());
          *status = 4;
        }
      }
      if (w.debug & 4) {
        CATFaceTopo topo(face);
        CATSurParam uv;
        CATMathVector normal;
        if (SUCCEEDED(topo.EstimateCenterParam(uv)) && SUCCEEDED(topo.GetNormal(uv, normal)))
          log_info("Info: Face normal %g, %g, %g\n", normal.GetX(), normal.GetY(), normal.GetZ());
        else
          log_warning("Warn: Unable to get face normal\n");
        double area = 0;
        topo.CalcArea(area);
        log_info("Info: Face area %g\n", area);
        if (area < 0) log_info("Info: Face area %g\n", area);
      }
      work->gco_data[f].tg_id = static_cast<int>(face.GetPersistentTag());
      if (w.skin) {
        shell.AddCell(face, CATOrientationPositive, CATSideRight);
        w.in_body.insert(f);
      } else {
        volume.AddBoundingCell(face, face_side, &shell, surface);
      }
      if (++faces_done % 500 == 0) w.label("BREP NFACE", faces_done);
    }
    if (w.skin) {
      // The shell as far as its faces went.
      body->AddDomain(shell, CATLocation3DSpace);
      w.label("BREP ADD DOMAIN", s);
    }
  }
  // The body is still completed, and fails the entity (no other attempt).
  if (*status == 0 && open) *status = 9;
  if (*status == 0 && stray) *status = 11;
  if (w.skin) {
    if (!(w.debug & 1)) rewind_progress(w.progress, start);
    flush(w.progress);
    if (FAILED(body->Completed())) {
      log_error("Error: Preparing Topology : %s\n", body->GetCompletionFinding());
      w.flags.add_name(CATUnicodeString(""));
      *status = 4;
      return nullptr;
    }
    body->Freeze();
    if (w.print_info) {
      log_info("Info: Completed and froze body\n");
      flush(w.progress);
      log_created_geometry(w.progress, w.options, w.block, "Solid", static_cast<int>(body->GetPersistentTag()),
                           w.solid_id);
    }
    w.label("BREP COMPLETE BODY");
    w.flags.set_flag_1(w.entry);
    return body;
  }
  w.label("BREP CREATE LUMP");
  CATDomain lump = body->CreateLump(3);
  if (lump.kind() != CATDomain::lump || lump.built_index() < 0) {
    log_error("Error: Failed to create lump %d\n", loop_index);
    *status = 3;
    *fatal = true;
    return nullptr;
  }
  if (w.print_info) log_info("Info: Created lump\n");
  w.label("BREP CREATED LUMP");
  lump.AddCell(volume, CATOrientationPositive);
  w.label("BREP ADD CELL");
  body->AddDomain(lump, CATLocation3DSpace);
  w.label("BREP ADD DOMAIN");
  if (w.print_info && !(w.debug & 1)) rewind_progress(w.progress, start);
  body->Completed();
  body->Freeze();
  if (w.print_info) log_info("Info: Completed and froze body\n");
  return body;
}

// The surface check of the written body, when the run asks for it.
void check_surfaces_if_asked(Brep_write& w, CATBody* body) {
  if (!w.options.get_write_arg(surf_check_slot)) return;
  Surface_check_targets targets;
  targets.factory = w.factory.get();
  targets.part = w.part;
  targets.roots = w.roots;
  targets.gsm = w.gsm;
  check_solid_surfaces(w.progress, w.options, body, w.block, w.solid_id, targets, w.flags, w.entry);
}

// Under "name_solids" the body a named solid's datum goes into: the main
// body while it holds no solid, else a body of its own under it, so that
// each solid's name stays its body's (the main body of them all would
// take every solid's name in turn, the last one kept).  The body is made
// the one in work for the datum; what was in work before is put back
// after it.
struct Named_solid_body {
  CATISpecObject_var before;  // in work before; null: nothing changed
  CATISpecObject_var made;    // the body made, or null
};
Named_solid_body body_for_named_solid(Brep_write& w) {
  Named_solid_body out;
  CATUnicodeString tag;
  if (!w.options.get_write_arg(name_solids_slot) || !w.part || !w.roots ||
      VXC_get_gco_data_tag(w.block->gco_data, w.solid_id, tag) != 0)
    return out;
  const CATISpecObject_var main_body = w.part->GetMainTool();
  CATVar<CATIDescendants> under{CATBaseUnknown_var(main_body.get())};
  if (!under) return out;
  CATListValCATBaseUnknown_var solids;
  CATISpecObject_var body = main_body;
  if (SUCCEEDED(under->GetDirectChildren("Solid", solids)) && solids.Size() > 0)
    body = out.made = w.roots->CreatePRTTool(CATUnicodeString(""), main_body);
  if (!body) return out;
  out.before = w.part->GetCurrentFeature();
  w.part->SetCurrentFeature(body);
  return out;
}

// After the body: the checker, the solid datum, its name, the creation
// line, the flag of a completed body, the mass properties, the update,
// the in-work object, the colours and layer, the surface check.
CATISpecObject_var finish_solid(Brep_write& w, CATBody* body) {
  if (w.options.get_write_arg(check_body_slot)) {
    CATTopData data;
    CATBodyChecker* checker = CATBodyChecker::Create(w.factory.get(), &data, body);
    if (checker) {
      checker->SetOption(1);
      checker->Run();
      if (checker->IsClean()) {
        log_info("DEBUG: Body Checker OK\n");
      } else {
        for (int i = 1; i <= checker->GetNbDiagnostics(); ++i) log_info("DEBUG: %s\n", checker->GetDiagnosticText(i));
      }
      CATBodyChecker::Remove(checker);
    }
  }
  CATISpecObject_var feature;
  const Named_solid_body named = body_for_named_solid(w);
  // A datum the layer refuses (a body it keeps no volume of among them)
  // leaves the solid not written.
  if (w.datums)
    if (const HRESULT rc = w.datums->InstanciateDatum(body, "Solid", feature); FAILED(rc))
      log_error("Error: Solid datum refused : %s\n", error_text(CATError::CATGetLastError(rc)).c_str());
  if (named.made && !feature) {
    // No empty body is left for a datum not made.
    CATVar<CATIDescendants> under{CATBaseUnknown_var(w.part->GetMainTool().get())};
    if (under) under->RemoveChild(named.made);
  }
  if (named.before) w.part->SetCurrentFeature(named.before);
  if (w.options.get_write_arg(name_solids_slot) && feature) {
    CATUnicodeString tag;
    if (VXC_get_gco_data_tag(w.block->gco_data, w.solid_id, tag) == 0) {
      CATISpecObject_var father = CATISpecObject_var::adopt(feature->GetFather());
      if (father) set_feature_alias(father, tag.ConvertToChar());
    }
  }
  const std::string name = feature ? feature->GetDisplayName().ConvertToChar() : "";
  w.flags.add_name(CATUnicodeString(name.c_str()));
  if (w.print_info && feature)
    log_created_entity(w.progress, w.options, w.block, "Solid", feature.get(), static_cast<int>(body->GetPersistentTag()),
                       w.solid_id);
  w.label("BREP COMPLETE BODY");
  if (!feature) return feature;
  w.flags.set_flag_1(w.entry);
  validate_mass_properties(w.progress, w.options, body, w.block, w.solid_id, w.flags, w.entry,
                           Validation_writer::closed_solid);
  w.label("BREP APPEND BODY");
  if (w.print_info) flush(w.progress);
  try {
    CATXHContext frame;
    feature->Update();
  } catch (CATError* error) {
    log_error("Error: While updating brep : %s\n", error_text(error).c_str());
    if (CATVar<CATIMechanicalProperties> mechanical{CATBaseUnknown_var(feature.get())}) {
      log_info("Info: Deactivating\n");
      mechanical->InActivate();
    }
  }
  w.label("BREP UPDATE");
  if (w.part) w.part->SetCurrentFeature(feature);
  const BREPSOL* solid = solid_record(w.block, w.solid_id);
  const auto attributes = [&](CATBaseUnknown* object) {
    if (w.options.get_write_arg(write_slot::face_colour) != -1)
      wr_solid_colours_CATIA5(w.progress, w.options, object, body, w.block, w.solid_id, solid);
    wr_layer_CATIA5(w.progress, w.options, object, w.block, w.solid_id);
  };
  attributes(feature.get());
  if (CATISpecObject_var father = CATISpecObject_var::adopt(feature->GetFather())) attributes(father.get());
  check_surfaces_if_asked(w, body);
  return feature;
}

// After the completed skin body: the mass properties and surface check,
// the solid datum updated twice (deactivated when the updates refuse),
// the in-work object, the colours and layer.
CATISpecObject_var finish_skin(Brep_write& w, CATBody* body) {
  validate_mass_properties(w.progress, w.options, body, w.block, w.solid_id, w.flags, w.entry,
                           Validation_writer::single_skin);
  check_surfaces_if_asked(w, body);
  w.label("BREP APPEND BODY");
  // A skin bounds no volume: its datum is a surface datum.
  CATISpecObject_var feature;
  if (w.datums) w.datums->InstanciateDatum(body, "Surface", feature);
  if (!feature) return feature;
  try {
    CATXHContext frame;
    feature->Update();
    w.flags.add_name(feature->GetDisplayName());
    flush(w.progress);
    feature->Update();
  } catch (CATError* error) {
    log_error("Error: While updating brep : %s\n", error_text(error).c_str());
    if (CATVar<CATIMechanicalProperties> mechanical{CATBaseUnknown_var(feature.get())}) {
      if (w.print_info) {
        const std::string alias = feature_alias(feature);
        if (alias.empty()) log_info("Info: Deactivating\n");
        else log_info("Info: Deactivating %s\n", alias.c_str());
      }
      mechanical->InActivate();
    }
  }
  if (w.part) w.part->SetCurrentFeature(feature);
  if (w.options.get_write_arg(write_slot::face_colour) != -1)
    wr_solid_colours_CATIA5(w.progress, w.options, feature.get(), body, w.block, w.solid_id,
                            solid_record(w.block, w.solid_id));
  wr_layer_CATIA5(w.progress, w.options, feature.get(), w.block, w.solid_id);
  return feature;
}

// The solid's faces (but those of `skip`) written one by one into a
// container of its name and, with `sew`, sewn into one surface: the status
// -1 when every face was written, else 5.
void write_separate_faces(Brep_write& w, int face_mode, Created_geometry_list& list, bool sew,
                          const std::set<int>& skip, int* status) {
  catia5_write_args& options = w.options;
  if (options.get_write_arg(prepare_brep_slot) < 0) face_mode = 1;
  w.label("BREP BEFORE FAIL");
  CATUnicodeString tag;
  const std::string name = VXC_get_gco_data_tag(w.block->gco_data, w.solid_id, tag) == 0
                               ? std::string(tag.ConvertToChar())
                               : "BRep " + std::to_string(w.solid_id);
  const CATISpecObject_var main_body = w.part ? w.part->GetMainTool() : CATISpecObject_var();
  CATISpecObject_var container;
  if (!main_body) {
    log_error("Error: Cannot locate main tool body\n");
  } else {
    container = brep_container(options, w.roots, main_body);
    if (container) set_feature_alias(container, name);
  }
  log_create_error(w.progress, w.block, "Solid", w.solid_id);
  log_info("Info: Converting as separate faces\n");
  if (!container) {
    // Nothing to write the faces into.
    *status = 5;
    return;
  }
  CATVar<CATIDescendants> descendants{CATBaseUnknown_var(container.get())};
  Face_targets t;
  t.part = w.part;
  t.datums = w.datums;
  t.geometry = w.factory;
  t.geometry_container = w.body_feature;
  t.descendants = descendants.get();
  t.gsm = w.gsm;
  t.open_body = container;
  t.roots = w.roots;
  t.parameters = w.roots;
  CATVar<CATIDescendants> failed_set;
  std::vector<CATISpecObject_var> features;
  int attempted = 0, written = 0;
  for (const int face : solid_faces(solid_record(w.block, w.solid_id))) {
    if (skip.count(face)) continue;
    try {
      CATXHContext frame;
      CATISpecObject_var feature;
      CATBody* body = nullptr;
      CATSurface* surface = nullptr;
      int check = 1, face_status = 0;
      if (wr_faces_CATIA5(w.progress, options, face_mode, face, 0, w.block, t, name, failed_set, feature, body, &check,
                          surface, &list, &face_status) &&
          feature) {
        ++written;
        features.push_back(feature);
      }
    } catch (CATError* error) {
      error_text(error);
      log_create_error(w.progress, w.block, "Face", face);
    }
    if (++attempted % 500 == 0) w.label("BREP FAIL FACE", attempted);
  }
  w.label("BREP AFTER FAIL");
  const int sew_mode = options.get_write_arg(sew_mode_slot);
  const double tolerance = options.get_write_arg_double(sew_tolerance_slot);
  if (sew && attempted == written && features.size() > 1 && sew_mode != 0 && tolerance > 1e-8) {
    // The tolerance is the option's, in the model's units (as the open
    // solids' is), held to 0.1 mm and joined at its millimetres.
    CATVar<CATICkeParmFactory> parameters{CATBaseUnknown_var(w.roots)};
    const CATISpecObject_var join =
        sew_face_features(w.progress, options, parameters.get(), w.gsm, descendants.get(), features, tolerance, sew_mode);
    if (join) {
      try {
        CATXHContext frame;
        container->Update();
        set_feature_alias(container, name);
        if (w.print_info) log_info("Info: Created %s\n", feature_alias(container).c_str());
      } catch (CATError* error) {
        log_warning("Warn: While updating open solid: %s\n", error_text(error).c_str());
        if (CATVar<CATIMechanicalProperties> mechanical{CATBaseUnknown_var(join.get())}) {
          const std::string alias = feature_alias(container);
          if (w.print_info) {
            if (alias.empty()) log_info("Info: Deactivating\n");
            else log_info("Info: Deactivating %s\n", alias.c_str());
          }
          mechanical->InActivate();
        }
        try {
          CATXHContext again;
          container->Update();
        } catch (CATError* second) {
          error_text(second);
        }
      }
    } else {
      log_create_error(w.progress, w.block, "GSM Assemble", w.solid_id);
    }
  }
  w.flags.set_value_a(w.entry, attempted);
  w.flags.set_value_b(w.entry, written);
  // The solid stands for all its faces: one face not made leaves it not
  // written, whatever was made of the others.
  *status = written > 0 && written == attempted ? -1 : 5;
}

// The attempts of either writer on the solid of `w`, then its fallback.
CATBody* write_brep(Brep_write& w, CATISpecObject_var& solid_feature, int* status) {
  std::FILE* progress = w.progress;
  catia5_write_args& options = w.options;
  GCO_block_struct* block = w.block;
  const int solid_id = w.solid_id;
  CATIDatumFactory* datums = w.datums;
  CATGeoFactory_var& factory = w.factory;
  CATISpecObject_var body_feature = w.body_feature;
  CATIGSMFactory* gsm = w.gsm;
  wr_entity_flags& flags = w.flags;
  *status = 0;
  const double scale = catia5_write_unit_scale();
  if (!w.skin) delete_short_edges_thin_check(block, solid_id, 0.001 / scale);
  const int prepare = options.get_write_arg(prepare_brep_slot);
  long start = progress ? std::ftell(progress) : -1;
  Created_geometry_list lists[2];
  int face_mode = prepare < 0 ? 0 : 1;
  CATBody* body = nullptr;
  const int first = prepare < 0 ? 1 : 0, last = prepare == 0 ? 0 : 1;
  bool built = false;  // the skin's topology is built once
  for (int attempt = first; attempt <= last && !built && !(flags.get_flags(w.entry) & 1); ++attempt) {
    w.label("BREP ITERATION", attempt);
    const bool later = attempt == 0 && last == 1;
    GCO_block_struct prepared{};
    int changed = 0;
    GCO_block_struct* work = block;
    int id = solid_id;
    Created_geometry_list& list = lists[attempt];
    list.clear();
    if (attempt == 1 && !w.skin) {
      // Edges reversed by the first attempt's merges turned back.
      for (const int f : solid_faces(solid_record(block, solid_id))) {
        auto* face = brep_record<FACE>(block, f);
        for (int j = 0; face && j < face_use_count(face); ++j) {
          const int e = face->edgeptr[j];
          auto* edge = e > 0 ? brep_record<EDGE>(block, e) : nullptr;
          if (edge && VXC_get_integer_attribute(block->gco_data, e, "REVERSE_EDGE") > 0) {
            reverse_gco_edge(f, e, edge, &face->direction[j], block);
            VXC_add_integer_attribute(progress, 0, block->gco_data, e, "REVERSE_EDGE", -1);
          }
        }
      }
    }
    if (attempt == 1) {
      int slots = 0;
      if (prepare_brep(block, solid_id, &changed, &prepared, &slots) != 0) {
        log_error("Error: in preparation of brep solid id %d\n", solid_id);
        *status = 6;
        break;
      }
      if (changed) {
        if (w.print_info && !(w.debug & 1)) rewind_progress(progress, start);
        if (prepare > 0) log_create_warning(progress, block, "Solid", solid_id);
        if (w.print_info) log_info("Info: Trying prepare brep\n");
        start = progress ? std::ftell(progress) : -1;
        work = &prepared;
        id = 0;
        if (!w.skin) delete_short_edges_thin_check(work, 0, 0.001 / scale);
        if ((w.debug & 8) && !w.skin) {
          log_info("Debug: Prepare Brep %d Block\n", solid_id);
          dump_gco_block(w.debug, work, 0, work->num_ents);
          log_info("Debug: End Block\n");
        }
      } else if (prepare >= 0) {
        log_warning("Warn: Prepare had no effect\n");
        *status = 6;
        break;
      }
    }
    // Every closed face cut at its seam first, so that each cut edge's
    // neighbouring face makes its P-curves for the edge as cut.
    const std::vector<int> to_split = solid_faces(solid_record(work, id));
    split_faces_at_seams_CATIA5(options, work, to_split.data(), static_cast<int>(to_split.size()));
    // Initialisation.
    w.label("BREP BEFORE INITIALISATION");
    for (const int f : solid_faces(solid_record(work, id))) {
      auto* face = brep_record<FACE>(work, f);
      if (!face) continue;
      work->gco_data[f].tg_id = 0;
      const bool degenerate = face->ndom > 0 && (face->nedges[0] == 1 ||
                                                 (face->nedges[0] == 2 && (face->edgeptr[0] == 0 || face->edgeptr[1] == 0)));
      if (attempt == 1 && degenerate) {
        delete_face_from_solid(work, f);
        continue;
      }
      if (face->surfid > 0 && face->surfid < work->num_ents) work->gco_data[face->surfid].tg_id = 0;
      for (int j = 0; j < face_use_count(face); ++j) {
        const int e = face->edgeptr[j];
        auto* edge = e > 0 ? brep_record<EDGE>(work, e) : nullptr;
        if (!edge) continue;
        work->gco_data[e].tg_id = 0;
        if (edge->curvid > 0 && edge->curvid < work->num_ents) work->gco_data[edge->curvid].tg_id = 0;
        pcurve_ref(edge)[0] = pcurve_ref(edge)[1] = -1;
        aux_ref(edge)[0] = aux_ref(edge)[1] = -1;
        for (const int v : edge->vertid)
          if (v > 0 && v < work->num_ents) work->gco_data[v].tg_id = 0;
      }
    }
    const std::vector<int> faces = solid_faces(solid_record(work, id));
    const int face_count = static_cast<int>(faces.size());
    w.label("BREP AFTER INITIALISATION");
    // The faces' surfaces, edge curves and P-curves.
    *status = 0;
    int done = 0;
    for (const int f : faces) {
      int face_status = 0;
      process_face_CATIA5(progress, options, 1, f, work, factory, body_feature, nullptr, gsm, &list, &face_status);
      if (++done % 500 == 0) w.label("BREP WR_NFACE", done);
      // Every face of the skin is prepared; one that failed is left out
      // of its body (or its edges bound without their P-curves there) and
      // written on its own after it.
      if (face_status != 0 && !w.skin) {
        *status = face_status;
        if (later) break;
      }
    }
    w.label("BREP AFTER WR_NFACE", done);
    if (*status == 0) {
      face_mode = 0;
      // Vertices the preparation added (an edge split at a seam) start
      // without a macro point, as the others do.
      for (const int f : solid_faces(solid_record(work, id))) {
        const auto* face = brep_record<FACE>(work, f);
        for (int j = 0; face && j < face_use_count(face); ++j) {
          const auto* edge = face->edgeptr[j] > 0 ? brep_record<EDGE>(work, face->edgeptr[j]) : nullptr;
          for (int k = 0; edge && k < 2; ++k)
            if (edge->vertid[k] > 0 && edge->vertid[k] < work->num_ents) work->gco_data[edge->vertid[k]].tg_id = 0;
        }
      }
      try {
        CATXHContext frame;
        wr_edge_curves_CATIA5(progress, options, face_count, id, work, datums, factory.get(), w.skin ? 0 : 1, &list,
                              status);
        w.label("BREP AFTER WR_SIM");
        if (*status == 0) wr_macro_point_CATIA5(progress, options, face_count, id, work, factory.get(), &list, status);
      } catch (CATError* error) {
        log_error("Error: Failed to prepare brep : %s\n", error_text(error).c_str());
        *status = 4;
      }
      w.label("BREP AFTER WR_MACRO");
    }
    if (*status == 0) {
      bool fatal = false;
      try {
        CATXHContext frame;
        std::vector<CATCell> cells;
        w.in_body.clear();
        body = build_cells(w, work, id, list, cells, status, &fatal, start);
        if (fatal) {
          if (changed) free_gco_block(&prepared);
          flush(progress);
          return nullptr;
        }
        if (body) {
          built = w.skin;
          solid_feature = w.skin ? finish_skin(w, body) : finish_solid(w, body);
        }
      } catch (CATError* error) {
        flags.add_name(CATUnicodeString(""));
        log_error("Error: Preparing Topology : %s\n", error_text(error).c_str());
        *status = 4;
      }
    }
    w.label("BREP AFTER BODY");
    w.label("BREP AFTER TIDY");
    if (changed) free_gco_block(&prepared);
    flush(progress);
  }
  if (w.skin) {
    // The faces the completed skin left out (all of them without one)
    // written on their own, unsewn.
    if (*status != 0 && !options.get_write_arg(write_slot::faces)) {
      // A face the skin left out is made anew.
      if (!(flags.get_flags(w.entry) & 1)) w.in_body.clear();
      write_separate_faces(w, w.in_body.empty() ? face_mode : 1, lists[0], false, w.in_body, status);
    }
  } else if (*status != 0 && !(flags.get_flags(w.entry) & 1) && !options.get_write_arg(write_slot::faces)) {
    // A completed body is the solid: no fallback after it.
    if (options.get_write_arg(single_skin_slot)) {
      // Written again from the unprepared block as one skin body.
      w.skin = true;
      return write_brep(w, solid_feature, status);
    }
    write_separate_faces(w, face_mode, lists[0], true, {}, status);
  }
  flush(progress);
  return body;
}

Brep_write writer_of(std::FILE* progress, catia5_write_args& options, int solid_id, GCO_block_struct* block,
                     CATIPrtPart* part, CATIDatumFactory* datums, CATGeoFactory_var& factory,
                     CATISpecObject_var body_feature, CATIGSMFactory* gsm, CATIMechanicalRootFactory* roots,
                     wr_entity_flags& flags, bool skin) {
  return Brep_write{progress, options, block, solid_id, part, datums, factory, body_feature, gsm, roots, flags, 0,
                    options.get_write_arg(write_slot::time), options.get_write_arg(write_slot::debug),
                    options.get_write_arg(write_slot::print_info), skin, {}};
}

}  // namespace

CATBody* WR_BREP(std::FILE* progress, catia5_write_args& options, int solid_id, GCO_block_struct* block,
                 CATIPrtPart* part, CATIDatumFactory* datums, CATGeoFactory_var& factory,
                 CATISpecObject_var body_feature, CATIGSMFactory* gsm, CATIMechanicalRootFactory* roots,
                 wr_entity_flags& flags, CATISpecObject_var& solid_feature, int* status) {
  solid_feature = CATISpecObject_var();
  if (options.get_write_arg(write_slot::time) > 1) log_time_step(progress, 0, "IN WR_BREP", -1);
  if (!solid_record(block, solid_id, false) || !factory) return nullptr;
  Brep_write w = writer_of(progress, options, solid_id, block, part, datums, factory, body_feature, gsm, roots, flags,
                           false);
  w.entry = flags.add_entry(block->gco_data[solid_id].he_id);
  return write_brep(w, solid_feature, status);
}

CATBody* wr_brep_skin_CATIA5(std::FILE* progress, catia5_write_args& options, int solid_id, GCO_block_struct* block,
                             CATIPrtPart* part, CATIDatumFactory* datums, CATGeoFactory_var& factory,
                             CATISpecObject_var body_feature, CATIGSMFactory* gsm, CATIMechanicalRootFactory* roots,
                             wr_entity_flags& flags, CATISpecObject_var& solid_feature, int* status) {
  solid_feature = CATISpecObject_var();
  if (options.get_write_arg(write_slot::time) > 1) log_time_step(progress, 0, "IN WR_BREP", -1);
  if (!solid_record(block, solid_id) || !factory) return nullptr;
  Brep_write w = writer_of(progress, options, solid_id, block, part, datums, factory, body_feature, gsm, roots, flags,
                           true);
  w.entry = flags.add_entry(block->gco_data[solid_id].he_id);
  return write_brep(w, solid_feature, status);
}

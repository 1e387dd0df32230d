// The solid history writer: a CSGSOL's operations replayed as bodies,
// shape features and booleans.
#include "catia5/write/features/solid_history.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "catia5/helper_library/gco_block_helpers.h"
#include "catia5/options/write_args.h"
#include "catia5/read/visualisation/vis_properties.h"
#include "catia5/utilities/feature_nodes.h"
#include "catia5/write/features/feature_writers.h"
#include "catia5/write/features/transform_features.h"
#include "catia5/write/geometry/display_attributes.h"
#include "catia5/write/geometry/option_slots.h"
#include "catia5/write/services/entity_flags.h"
#include "catia5/write/validation/brep_validation.h"
#include "gco/records/analytic_solids.h"
#include "gco/records/features.h"
#include "platform/caa/core/caa_system.h"
#include "platform/caa/features/caa_construction.h"
#include "platform/caa/features/caa_dressup.h"
#include "platform/caa/geometry/caa_body.h"
#include "platform/caa/geometry/caa_topology.h"
#include "runtime/core/feature_audit.h"
#include "runtime/core/progress.h"

namespace {

constexpr int trace_bit = 0x40;
constexpr int instance_code = 107;
constexpr int within_all = ENTITY_VOLUME_OK | ENTITY_AREA_OK | ENTITY_COG_OK;

bool is_split(int code) { return code == 4 || code == 5; }

std::string error_text(CATError* error) {
  std::string text = error ? error->GetNLSMessage().ConvertToChar() : "";
  if (error) error->Release();
  return text;
}

std::string alias_of(CATBaseUnknown* object) {
  CATVar<CATIAlias> alias{CATBaseUnknown_var(object)};
  return alias ? alias->GetAlias().ConvertToChar() : "";
}

// One trace line of the object: the tag with its alias (plain "Info: "
// for an object without one), then its name, type and super type; on
// standard output and the info channel.
void trace_object(bool on, const char* tag, CATBaseUnknown* object) {
  if (!on) return;
  CATVar<CATISpecObject> feature{CATBaseUnknown_var(object)};
  const std::string alias = alias_of(object);
  std::string line;
  if (alias.empty()) {
    line = "Info: ";
  } else {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, tag, alias.c_str());
    line = buffer;
  }
  if (feature) {
    line += std::string(": name: ") + feature->GetName().ConvertToChar() + " ";
    line += std::string("type: ") + feature->GetType().ConvertToChar() + " ";
    line += std::string("stype: ") + feature->GetSuperType().ConvertToChar() + "\n";
  } else {
    line += ": name:  type:  stype: \n";
  }
  std::fputs(line.c_str(), stdout);
  log_info("%s", line.c_str());
}

bool close_or_offset(GCO_block_struct* block, int id) {
  if (id < 1 || id >= block->num_ents || gco_slot_type(block, id) != GCO_PRIMSOL) return false;
  const auto* record = static_cast<const PRIMSOL*>(block->gco_data[id].entity);
  return record && (record->prim_type == PSOL_CLOSE || record->prim_type == PSOL_OFFSET);
}

// Why an operand entity made nothing: its writer when the leg has none.
std::string operand_failure(GCO_block_struct* block, int id, const std::string& label) {
  std::string why = "operand gco id " + std::to_string(id);
  if (id >= 1 && id < block->num_ents && gco_slot_type(block, id) == GCO_DITTO)
    return why + " (Primitive macro) placed no solid of its detail";
  if (id >= 1 && id < block->num_ents && gco_slot_type(block, id) == GCO_PRIMSOL && block->gco_data[id].entity) {
    const int type = static_cast<const PRIMSOL*>(block->gco_data[id].entity)->prim_type;
    const Feature_writer_row& row = feature_writer_row(type);
    if (!row.write && !row.on_targets && type != PSOL_PLANE)
      return why + " (primitive of type " + std::to_string(type) + ") " +
             (row.writer[0] ? std::string("waits for ") + row.writer : std::string("has no writer"));
  }
  return why + (label.empty() ? std::string() : " (" + label + ")") + " made nothing";
}

// The direct children of some features, by tag, as they were before a
// history: what the history made under them is what was not there.
class Made_since {
 public:
  void note(CATBaseUnknown* father) {
    CATVar<CATIDescendants> under{CATBaseUnknown_var(father)};
    if (!under) return;
    for (const Father& f : fathers_)
      if (f.under->ref().tag == under->ref().tag) return;
    Father f{under, {}};
    f.before = children(under.get());
    fathers_.push_back(std::move(f));
  }

  // Erases what was made since under the noted features, with everything
  // under it; the latest first, and again while one erased frees another
  // (a split in a body keeps the element it cuts by, in the geometric set).
  // The number left.
  int erase() {
    std::vector<std::pair<CATIDescendants*, CATISpecObject_var>> made;
    for (Father& f : fathers_) {
      CATListValCATBaseUnknown_var now;
      f.under->GetDirectChildren(nullptr, now);
      for (int i = now.Size(); i >= 1; --i) {
        CATVar<CATISpecObject> child{now[i]};
        if (!child) continue;
        const int tag = child->ref().tag;
        if (std::find(f.before.begin(), f.before.end(), tag) == f.before.end())
          made.emplace_back(f.under.get(), CATISpecObject_var(child.get()));
      }
    }
    for (bool progress = true; progress && !made.empty();) {
      progress = false;
      for (auto it = made.begin(); it != made.end();) {
        if (SUCCEEDED(it->first->DeleteChild(it->second))) {
          it = made.erase(it);
          progress = true;
        } else {
          ++it;
        }
      }
    }
    return static_cast<int>(made.size());
  }

 private:
  struct Father {
    CATVar<CATIDescendants> under;
    std::vector<int> before;
  };
  static std::vector<int> children(CATIDescendants* under) {
    CATListValCATBaseUnknown_var list;
    under->GetDirectChildren(nullptr, list);
    std::vector<int> tags;
    tags.reserve(static_cast<std::size_t>(list.Size()));
    for (int i = 1; i <= list.Size(); ++i)
      if (list[i]) tags.push_back(list[i]->ref().tag);
    return tags;
  }
  std::vector<Father> fathers_;
};

struct History {
  std::FILE* progress;
  catia5_write_args& options;
  int gco_id;
  GCO_block_struct* block;
  const Primitive_solid_targets& t;
  CATIPrtBooleanFactory* booleans;
  bool trace;
  CATISpecObject_var main_body;
  int* error_flag;
  std::string why;

  void fail(const std::string& reason) {
    if (error_flag) *error_flag = 1;
    if (why.empty()) why = reason;
  }

  CATISpecObject_var current() { return t.part ? t.part->GetCurrentFeature() : CATISpecObject_var(); }
  void make_current(const CATISpecObject_var& feature) {
    if (t.part && feature) t.part->SetCurrentFeature(feature);
  }

  // A new body under the main body, made the one in work, with the
  // solid's display attributes.
  CATISpecObject_var new_body(const char* tag) {
    if (!t.roots || !main_body) return CATISpecObject_var();
    CATISpecObject_var body = t.roots->CreatePRTTool(CATUnicodeString(""), main_body);
    if (!body) return body;
    make_current(body);
    wr_display_attributes_CATIA5(progress, options, body.get(), block, gco_id);
    trace_object(trace, tag, body.get());
    return body;
  }

  void update(const CATISpecObject_var& feature) {
    if (feature) feature->Update();
  }

  // The operand entity through the primitive dispatcher, with the
  // operation as its boolean context (`handle` the feature an instance
  // writer reads); what it made, null for nothing; the label it gave.
  CATISpecObject_var write_operand(int id, int context, CATISpecObject_var handle, std::string& label) {
    Primitive_solid_targets operand = t;
    operand.body = t.open_body;
    operand.axis_systems = nullptr;
    label.clear();
    const CATISpecObject_var given = handle;
    wr_primitive_solid_CATIA5(progress, options, context, id, block, operand, handle, label, error_flag);
    // The handle in comes back unchanged from a writer that made nothing.
    if (given && handle.get() == given.get()) return CATISpecObject_var();
    return handle;
  }
};

}  // namespace

bool solid_history_handles(int code) {
  return (code >= 1 && code <= 5) || (code >= 11 && code <= 14) || code == 28 || code == 30 ||
         (code >= 100 && code <= 105) || code == instance_code;
}

CATISpecObject_var wr_solid_history_CATIA5(std::FILE* progress, catia5_write_args& options, int gco_id,
                                           GCO_block_struct* block, const Primitive_solid_targets& targets,
                                           CATIPrtBooleanFactory* booleans, int* error_flag,
                                           Solid_history_outcome* outcome, wr_entity_flags* solids) {
  Solid_history_outcome own;
  Solid_history_outcome& out = outcome ? *outcome : own;
  out = Solid_history_outcome{};
  if (!block || !block->gco_data || gco_id < 1 || gco_id >= block->num_ents || !targets.part) return {};
  const auto* csg = static_cast<const CSGSOL*>(block->gco_data[gco_id].entity);
  if (!csg || csg->noper < 0 || (csg->noper > 0 && !csg->oper)) {
    out.why = "it has no operations";
    if (error_flag) *error_flag = 1;
    return {};
  }
  const int debug = options.get_write_arg(write_slot::debug);
  History h{progress, options, gco_id, block, targets, booleans, (debug & trace_bit) != 0, targets.part->GetMainTool(),
            error_flag, {}};
  // Where a history puts what it makes: new bodies under the main body,
  // wireframe and elements in the open body, an operand in the body in
  // work.
  Made_since made;
  made.note(targets.part_object);
  made.note(h.main_body.get());
  made.note(targets.open_body.get());
  if (const CATISpecObject_var in_work = h.current()) {
    made.note(in_work.get());
    CATISpecObject* father = in_work->GetFather();
    made.note(father);
    if (father) father->Release();
  }
  if (!feature_audit_file_open()) open_feature_audit_file();
  const bool audit = feature_audit_file_open();
  const std::time_t start = audit ? std::time(nullptr) : 0;

  // Nothing of a failed history stays in the part: a solid named as not
  // written leaves no body or feature that would read back as one.
  const auto erase_made = [&] {
    h.make_current(h.main_body);
    if (const int left = made.erase(); left > 0)
      log_error("Error: Solid history gco id %d: %d of the features it made cannot be removed\n", gco_id, left);
  };
  // The history itself; an error none of its updates caught ends it as a
  // failed one, with nothing of it left in the part, and goes on to the
  // caller, which names the solid.
  const auto write = [&]() -> CATISpecObject_var {
    CATISpecObject_var result = h.main_body;
    std::vector<CATISpecObject_var> steps;
    const int n = csg->noper;
    // One handle per integer of the operation array, and one more.
    std::vector<CATISpecObject_var> table(static_cast<std::size_t>(3 * n + 1));
    const auto integer = [&](int position) { return csg->oper[position / 3][position % 3]; };
    CATISpecObject_var operand, other;
    int built = 0, failed = 0;

    for (int i = 0; i < n; ++i) {
      const int w = i + 1, code = csg->oper[i][0];
      int a = csg->oper[i][1], b = csg->oper[i][2];
      const char* name = catia5_csg_operation_name(code);
      if (h.trace) {
        std::printf("Step %5d %5d %s %d %d\n", w, code, name, a, b);
        log_info("Info: Step %5d %5d %s %d %d\n", w, code, name, a, b);
      }
      bool two_bodies = false, operand_failed = false;
      int pos_a = 3 * i + 1, pos_b = 3 * i + 2;
      // The body of the operation.
      const bool swapped = a > 0 && b < 0 && (code == 1 || is_split(code));
      if (swapped) {
        std::swap(a, b);
        std::swap(pos_a, pos_b);
      } else if (a > 0 && (w == 1 || code != instance_code)) {
        result = h.new_body("Info: Alias 15 Created %s ");
      } else if (a > 0) {
        for (int p = 0; p < 3 * i; ++p)
          if (integer(p) == a) operand = table[static_cast<std::size_t>(p)];
      }
      for (int which = 0; which < 2; ++which) {
        const int x = which == 0 ? a : b, position = which == 0 ? pos_a : pos_b;
        if (x < 0) {
          const int k = -x;
          if (k > static_cast<int>(steps.size()) || !steps[static_cast<std::size_t>(k - 1)]) {
            log_error("Error: Failed in solid history %s operation %d reads step %d, not made\n", name, w - 1, k);
            h.fail("operation " + std::to_string(w) + " " + name + " reads operation " + std::to_string(k) +
                   ", not made before it");
            operand_failed = true;
            continue;
          }
          if (which == 0) {
            result = steps[static_cast<std::size_t>(k - 1)];
            h.update(result);
            h.make_current(result);
            operand = result;
            trace_object(h.trace, "Info: Alias 17 %s ", result.get());
            trace_object(h.trace, "Info: Bodyop 1 %s ", result.get());
          } else {
            other = steps[static_cast<std::size_t>(k - 1)];
            h.update(other);
            h.make_current(result);
            two_bodies = true;
            trace_object(h.trace, "Info: Alias 13 %s ", other.get());
          }
          continue;
        }
        if (x == 0 || (which == 0 && code == instance_code && w > 1)) continue;
        // A ditto's solid stands in a body of its own, added or removed as
        // a body: it is no shape step the body in work could extend.
        const bool ditto_body = which == 1 && (code == 1 || code == 3) && x < block->num_ents &&
                                gco_slot_type(block, x) == GCO_DITTO;
        const bool separate = which == 1 && (code == 2 || is_split(code) || ditto_body ||
                                             (code == 3 && close_or_offset(block, x)));
        std::string label;
        CATISpecObject_var made;
        if (which == 1 && !separate) {
          made = h.write_operand(x, code, operand, label);
        } else {
          if (which == 1 && (code == 2 || code == 3 || ditto_body)) {
            other = result;
            result = h.new_body("Info: Alias 16 Created %s ");
          }
          const CATISpecObject_var body = result;
          made = h.write_operand(x, 1, CATISpecObject_var(), label);
          if (is_split(code) && (which == 0) != swapped) {
            // The element (the split's first operand, second once swapped
            // after an earlier result) goes in the geometric set: the solid
            // to split is the body's.
            other = made;
            h.make_current(body);
          }
          if (which == 1 && (code == 3 || ditto_body)) {
            operand = other;
            other = h.current();
            h.make_current(operand);
            two_bodies = true;
          }
        }
        if (!made) {
          log_error("Error: Failed in solid history %s operation %d %s\n", name, w - 1, label.c_str());
          h.fail("operation " + std::to_string(w) + " " + name + ": " + operand_failure(block, x, label));
          operand_failed = true;
          continue;
        }
        table[static_cast<std::size_t>(position)] = made;
        result = h.current();
        operand = h.current();
        wr_display_attributes_CATIA5(progress, options, operand.get(), block, x);
        trace_object(h.trace, "Info: Body Curr %s ", result.get());
      }
      // The combine of the two bodies; none after a failed operand, whose
      // place holds nothing.
      const bool combines = ((code == 1 || code == 3) && two_bodies) || code == 2;
      if (combines && !h.booleans) {
        log_error("Error: Solid history gco id %d operation %d %s: no boolean factory\n", gco_id, w, name);
        h.fail("operation " + std::to_string(w) + " " + name + " has no boolean factory");
      } else if (operand_failed) {
        if (combines || is_split(code))
          log_error("Error: Solid history gco id %d operation %d %s: an operand failed, nothing is combined\n", gco_id,
                    w, name);
      } else if (code == 1 && two_bodies) {
        h.make_current(result);
        operand = h.current();
        trace_object(h.trace, "Info: Body 1 %s ", operand.get());
        trace_object(h.trace, "Info: Body 2 %s ", other.get());
        if (h.booleans->CreateAdd(other, operand)) result = operand;
      } else if (code == 3 && two_bodies) {
        trace_object(h.trace, "Info: Body 1 %s ", operand.get());
        trace_object(h.trace, "Info: Body 2 %s ", other.get());
        if (h.booleans->CreateRemove(other, operand)) result = operand;
        h.make_current(operand);
      } else if (is_split(code)) {
        // The body holding the solid so far is cut by the element written
        // first; what the split writer returns is the error flag.
        trace_object(h.trace, "Info: Body 1 %s ", operand.get());
        trace_object(h.trace, "Info: Body 2 %s ", other.get());
        const int split = wr_split_CATIA5(progress, options, code, h.t.part_factory, operand, other);
        if (split != 0) h.fail("operation " + std::to_string(w) + " " + name + ": the split was not made");
        else result = operand;
      } else if (code == 2) {
        h.make_current(result);
        trace_object(h.trace, "Info: Body 1 %s ", other.get());
        trace_object(h.trace, "Info: Body 2 %s ", result.get());
        // The first operand's body keeps the intersection; the second's goes
        // under it.
        if (h.booleans->CreateIntersect(result, other)) {
          result = other;
          h.make_current(other);
        }
      }
      if (!solid_history_handles(code)) {
        log_info("Info: Unsupported operation %d\n", code);
        // A NULL of one operand (or of the same operand twice) is that
        // operand: nothing is lost.  Any other unsupported code would leave
        // the solid different from its source.
        const bool passes = code == 0 && (b == 0 || b == a);
        if (!passes) {
          log_warning("Warn: Solid history gco id %d: operation %d %s (code %d) is not supported\n", gco_id, w, name,
                      code);
          h.fail("operation " + std::to_string(w) + " " + name + " (code " + std::to_string(code) +
                 ") is not supported");
        }
      }
      if (progress) std::fflush(progress);
      if (result) {
        try {
          CATXHContext frame;
          if (result->Update() < 0) {
            ++failed;
          } else {
            ++built;
            trace_object(h.trace, "Info: Boolean %s ", result.get());
          }
        } catch (CATError* error) {
          log_error("Error: While updating : %s\n", error_text(error).c_str());
          CATVar<CATIMechanicalProperties> properties{CATBaseUnknown_var(result.get())};
          if (properties) {
            log_info("Info: Deactivating\n");
            properties->InActivate();
          }
          ++failed;
        }
      }
      result = h.current();
      steps.push_back(result);
    }
    out.built = built;
    out.failed = failed;

    // Completion: the result's visible solids measured against the source's.
    if (result && result->Update() >= 0) {
      CATVar<CATIBodyRequest> request{CATBaseUnknown_var(result.get())};
      CATListValCATBaseUnknown_var results;
      if (request && SUCCEEDED(request->GetResults(CATUnicodeString(" "), results))) {
        for (int r = 1; r <= results.Size(); ++r) {
          CATVar<CATISpecObject> shown{results[r]};
          if (!shown || rd_vis_show_state_CATIA5(progress, debug, shown.get()) == 0) continue;
          CATVar<CATIGeometricalElement> element{results[r]};
          CATBody* body = element ? element->GetBodyResult() : nullptr;
          // Only solids are measured: a body's sketches are results too.
          bool solid = body && body->GetNbDomains() > 0;
          for (int d = 1; solid && d <= body->GetNbDomains(); ++d) solid = body->GetDomainDimension(d) == 3;
          if (!solid) {
            delete body;
            continue;
          }
          CATTopData data;
          CATDynMassProperties3D* mass = CATDynCreateMassProperties3D(&data, body);
          delete body;
          if (!mass) continue;
          Measured_mprops measured;
          measured.volume = mass->GetVolume();
          measured.area = mass->GetWetArea();
          mass->GetCenterOfGravity().GetCoord(measured.cog);
          mass->Release();
          out.measured = true;
          out.volume = measured.volume;
          out.area = measured.area;
          for (int q = 0; q < 3; ++q) out.centre[q] = measured.cog[q];
          wr_entity_flags scratch;
          const int entry = scratch.add_entry(gco_id);
          double deviation[3] = {0, 0, 0};
          if (compare_mass_properties(progress, options, block, gco_id, measured, scratch, entry,
                                      Validation_writer::solid_history, deviation)) {
            out.compared = true;
            for (int q = 0; q < 3; ++q) out.deviation[q] = deviation[q];
            out.flags = scratch.get_flags(entry);
            out.within = (out.flags & within_all) == within_all;
            if (audit)
              update_body_record(gco_id, static_cast<int>(std::time(nullptr) - start), built, failed, deviation[0],
                                 deviation[1], deviation[2]);
          }
          if (progress) std::fflush(progress);
        }
      }
    }
    const bool failed_history = !h.why.empty() || (error_flag && *error_flag != 0);
    if (failed_history) {
      out.why = h.why.empty() ? "an operand failed" : h.why;
      erase_made();
      return {};
    }
    if (out.compared && !out.within)
      log_warning("Warn: Solid history gco id %d differs from its mass properties: volume %.4f %%, area %.4f %%, "
                  "centre %.6f mm\n",
                  gco_id, out.deviation[0], out.deviation[1], out.deviation[2]);
    if (solids) {
      const int entry = solids->add_entry(gco_id);
      if (entry > 0) {
        solids->set_flag_1(entry);
        if (out.compared) solids->set_flag_2(entry);
        if (out.flags & ENTITY_VOLUME_OK) solids->set_flag_4(entry);
        if (out.flags & ENTITY_AREA_OK) solids->set_flag_8(entry);
        if (out.flags & ENTITY_COG_OK) solids->set_flag_16(entry);
        CATVar<CATISpecObject> named{CATBaseUnknown_var(result.get())};
        solids->add_name(named ? named->GetName() : CATUnicodeString());
      }
    }
    return result;
  };
  try {
    return write();
  } catch (...) {
    erase_made();
    throw;
  }
}

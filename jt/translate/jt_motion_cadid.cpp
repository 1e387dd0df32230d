// The motion table of dittos and its export, and the CADID map.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/records/structure.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_assembly_data.h"
#include "jt/translate/jt_tree.h"
#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// Collects motion frames and CADID rows from the attributes of dittos and writes each out in a
// later step. add_motion_and_cadid takes one ditto, hands the CADID part to write_cadid_map and
// files its frames in the motion table. export_motion_data then sends the table through the JT
// motion exporter, one definition at a time, and empties it. CADID rows gather as text in memory
// and reach the disk only in finish_cadid_map, so the directory has to be set before that call.
// Both states are file-wide and last until reset_cadid_and_motion.
std::unique_ptr<MotionTable> motion_table;

// The text grows row by row. started turns true with the first row or the first missing-attribute
// warning, and without it finish_cadid_map writes no file.
struct Cadid_state {
  std::string directory = ".";
  std::string text;
  bool started = false;
};
Cadid_state cadid;

// The file name setting is appended to the directory, so it is relative to it. Directory "out"
// with no name set gives "out/CADID.map".
std::string cadid_path() {
  const std::string& f = run_settings.jt.cadid_fname;
  std::string dir = cadid.directory.empty() ? "." : cadid.directory;
  if (dir.back() != '/') dir += "/";
  return dir + (f.empty() ? "CADID.map" : f);
}

// Clearing the setting makes later write_cadid_map calls return at once, so the warning is not
// repeated for the remaining dittos. reset_cadid_and_motion does not turn the option back on.
void cadid_off() {
  log_warning("Unable to support the 'create_cadid' option\n");
  ++jt_warning_count;
  run_settings.jt.create_cadid = 0;
}

void start_cadid_file() {
  if (cadid.started) return;
  cadid.started = true;
  log_screen("\nWriting CADID File '%s'\n\n", cadid_path().c_str());
  cadid.text = "CADID,catiaOccurrenceName\n";
}

// Items of the right name that hold no text are passed over, so the first usable one wins. The
// pointer belongs to the attribute record.
const char* slot_text(HEntity_definition* slots, int slot, const std::string& name) {
  const ATTRIBUTES* a = slots[slot].attributes;
  for (int i = 0; a && i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    if (name == item.name && item.value_type == 't' && item.nvalues > 0 && item.values[0].t) return item.values[0].t;
  }
  return nullptr;
}

// Leaves out the separator while the path is still empty, so a joined path never starts with one.
std::string joined(const std::string& a, const char* sep, const std::string& b) {
  return a.empty() ? b : a + sep + b;
}

}  // namespace

// ---------------------------------------------------------------- motion

void MotionTable::addFrame(const char* name, int gco_id, JtkHierarchy* node, int frame, JtkTransform* transform) {
  // Frames are grouped by motion name first and by ditto id second. If a ditto comes again under
  // the same name, the node stored first is kept.
  MotionDefinition* d = nullptr;
  for (MotionDefinition& x : definitions)
    if (x.name == name) {
      d = &x;
      break;
    }
  if (!d) {
    definitions.push_back({name, {}});
    d = &definitions.back();
  }
  MotionInstance* in = nullptr;
  for (MotionInstance& x : d->instances)
    if (x.gco_id == gco_id) {
      in = &x;
      break;
    }
  if (!in) {
    d->instances.push_back({node, gco_id, {}});
    in = &d->instances.back();
  }
  // The table holds its own reference for each stored frame, which release() gives back. Nodes get
  // no such reference, so they must outlive the table's use. Frames stay in the order they were
  // added and are not sorted by frame number.
  if (transform) transform->ref();
  in->frames.push_back({frame, transform});
}

void MotionTable::dump() const {
  log_info("%d Motion Definitions Found ...\n", static_cast<int>(definitions.size()));
  for (const MotionDefinition& d : definitions) {
    log_debug("  Motion Definitions For '%s' ...\n", d.name.c_str());
    log_debug("    There are '%d' Instances\n", static_cast<int>(d.instances.size()));
    for (const MotionInstance& in : d.instances) {
      log_debug("    Motion Instance for GCO ID '%d' ...\n", in.gco_id);
      log_debug("      There are '%d' Frames\n", static_cast<int>(in.frames.size()));
      for (const MotionFrame& f : in.frames) {
        log_debug("        Frame ID '%d' Elements are:\n", f.frame);
        // The zeroed array makes a frame without a transform print as zeros.
        float e[16] = {};
        if (f.transform) f.transform->getTElements(e);
        for (int r = 0; r < 4; ++r)
          log_debug("          %f %f %f %f\n", e[4 * r], e[4 * r + 1], e[4 * r + 2], e[4 * r + 3]);
      }
    }
  }
}

// Unreferences the transforms before the records that point to them are dropped. The table is
// empty afterwards and can be filled again.
void MotionTable::release() {
  for (MotionDefinition& d : definitions)
    for (MotionInstance& in : d.instances)
      for (MotionFrame& f : in.frames)
        if (f.transform) f.transform->unref();
  definitions.clear();
}

MotionTable* get_motion_table() {
  if (!motion_table) motion_table = std::make_unique<MotionTable>();
  return motion_table.get();
}

// The index is not checked and must lie within the definitions. The exporter receives just the
// transforms, without frame numbers, so the order of the attributes decides the order of the
// motion.
void setMotionFrames(JtkMotionExporter* exporter, int index) {
  const MotionDefinition& d = get_motion_table()->definitions[index];
  exporter->initAnimation(JtkString(d.name));
  for (const MotionInstance& in : d.instances) {
    // Emptied first, so that the node carries the frames of this definition alone.
    exporter->resetMotionList(in.node);
    std::vector<JtkTransform*> frames;
    for (const MotionFrame& f : in.frames) frames.push_back(f.transform);
    exporter->addFrames(in.node, frames.data(), static_cast<int>(frames.size()));
  }
}

// Undoes setMotionFrames after the export. Without it, a node that takes part in this motion but
// not in the next would still carry the old frames.
void resetMotionFrames(JtkMotionExporter* exporter, int index) {
  const MotionDefinition& d = get_motion_table()->definitions[index];
  exporter->initAnimation(JtkString(d.name));
  for (const MotionInstance& in : d.instances) exporter->resetMotionList(in.node);
}

void add_motion_and_cadid(GCO_block_struct* block, int ditto, JtkHierarchy* node, std::string* cadid_reference,
                          std::string* cadid_names) {
  if (!block || ditto < 0 || ditto >= block->num_ents) return;
  // Done before the attributes are tested, because a ditto with none must still reach
  // write_cadid_map and be reported as incomplete.
  if (cadid_reference && cadid_names && run_settings.jt.create_cadid)
    write_cadid_map(block, ditto, *cadid_reference, *cadid_names, true, node);
  const ATTRIBUTES* a = block->gco_data[ditto].attributes;
  if (!node || !a) return;
  for (int i = 0; i < a->count; ++i) {
    const ATTRIBUTE_ITEM& item = a->items[i];
    // A frame is exactly 13 doubles: the frame number, then four rows of three. The fourth column
    // 0, 0, 0, 1 is filled in here. The values 5, 1,0,0, 0,1,0, 0,0,1, 10,20,30 give frame 5 with
    // no rotation and the last row 10, 20, 30, 1.
    if (item.code != MOTION_FRAME_CODE || item.value_type != 'd' || item.nvalues != 13) continue;
    const GCO_VALUE* p = item.values;
    const float m[16] = {static_cast<float>(p[1].d),  static_cast<float>(p[2].d),  static_cast<float>(p[3].d),  0,
                         static_cast<float>(p[4].d),  static_cast<float>(p[5].d),  static_cast<float>(p[6].d),  0,
                         static_cast<float>(p[7].d),  static_cast<float>(p[8].d),  static_cast<float>(p[9].d),  0,
                         static_cast<float>(p[10].d), static_cast<float>(p[11].d), static_cast<float>(p[12].d), 1};
    JtkTransform* t = JtkEntityFactory::createTransform(m);
    if (!t) {
      log_error("Error - frame of motion %s on gco id %d not taken (JT layer code %d)\n", item.name, ditto,
                jtk_last_error());
      ++jt_error_count;
      continue;
    }
    get_motion_table()->addFrame(item.name, ditto, node, static_cast<int>(p[0].d), t);
  }
}

void export_motion_data(JtkHierarchy* root, const std::string& export_directory) {
  // Read directly instead of through get_motion_table, so a run without motion does not create a
  // table.
  MotionTable* table = motion_table.get();
  JtkAssembly* assembly = dynamic_cast<JtkAssembly*>(root);
  if (!table || table->definitions.empty() || !assembly) return;
  table->dump();
  JtkMotionExporter* exporter = JtkEntityFactory::createMotionExporter();
  if (!exporter) {
    log_error("Error - no motion exporter (JT layer code %d): the motion data is not written\n", jtk_last_error());
    ++jt_error_count;
  }
  for (int i = 0; exporter && i < static_cast<int>(table->definitions.size()); ++i) {
    exporter->setCurrentAssembly(assembly);
    exporter->setExportPath(JtkString(export_directory));
    setMotionFrames(exporter, i);
    // A motion that fails is logged and counted, and the loop goes on with the next one. Its node
    // lists are cleared either way.
    const int r = exporter->exportMotion(0, JtkString(""));
    if (r != Jtk_OK) {
      log_error("Error - motion %s could not be written (JT layer code %d)\n", table->definitions[i].name.c_str(), r);
      ++jt_error_count;
    }
    resetMotionFrames(exporter, i);
  }
  // Also reached when no exporter could be made, so the transform references are given back in
  // that case too.
  table->release();
}

// ---------------------------------------------------------------- CADID map

bool CadidName(JtkHierarchy* node, std::string& out) {
  out.clear();
  if (!node) return false;
  const JtkString name = node->name();
  if (!name.isUTF8Encoded()) log_info("Name of node is NOT UTF8 encoded \n");
  JtkHierarchy* kind = node;
  // An instance takes its suffix from the unit it refers to, while name, version and id still come
  // from the instance itself. An instance without an original ends as an unknown type, with out
  // left empty.
  if (node->typeID() == JtkINSTANCE) {
    JtkUnitHierarchy* original = nullptr;
    static_cast<JtkInstance*>(node)->original(original);
    kind = original;
  }
  const int type = kind ? kind->typeID() : 0;
  const char* suffix = type == JtkASSEMBLY ? ".asm" : type == JtkPART ? ".part" : nullptr;
  if (!suffix) {
    std::fprintf(stderr, "CadidName() found unknown node type\n");
    return false;
  }
  int version = 0, id = 0;
  node->version(version);
  if (node->getId(id) != Jtk_OK) id = 0;
  // A part "bolt" of version 2 and id 7 gives "bolt.part;2;7".
  out = name.str() + suffix + ";" + std::to_string(version) + ";" + std::to_string(id);
  return true;
}

// Outside instance mode the call only extends the caller's reference and names with this slot,
// ready for the levels below. In instance mode it writes rows and leaves both strings as they
// were.
void write_cadid_map(GCO_block_struct* block, int slot, std::string& reference, std::string& names,
                     bool instance_mode, JtkHierarchy* node) {
  Jt_writer_settings& J = run_settings.jt;
  if (!J.create_cadid || !block || slot < 0 || slot >= block->num_ents) return;
  HEntity_definition* slots = block->gco_data;
  // 1: the DITTO members of the ditto's detail.
  const DETAIL* detail = nullptr;
  std::vector<int> members;
  if (instance_mode && slots[slot].header && gco_dispatch_type(slots[slot].header->entity_type) == GCO_DITTO) {
    const int e = static_cast<const DITTO*>(slots[slot].entity)->detail_id;
    if (e >= 0 && e < block->num_ents && slots[e].header && gco_dispatch_type(slots[e].header->entity_type) == GCO_DETAIL)
      detail = static_cast<const DETAIL*>(slots[e].entity);
    // Only members that are themselves dittos lead further down. If there are none, this ditto is
    // a leaf and gets a row.
    for (int m = 0; detail && m < detail->num_ents; ++m) {
      const int id = detail->member_ids[m];
      if (id >= 0 && id < block->num_ents && slots[id].header &&
          gco_dispatch_type(slots[id].header->entity_type) == GCO_DITTO)
        members.push_back(id);
    }
  }
  // 2: the CADID name.
  JtkHierarchy* named = node;
  if (!members.empty() && node && node->typeID() == JtkINSTANCE) {
    JtkUnitHierarchy* original = nullptr;
    static_cast<JtkInstance*>(node)->original(original);
    named = original;
  }
  std::string name;
  CadidName(named, name);
  // 3: the value of the CADID attribute.
  const std::string attr = J.cadid_attr.empty() ? "TAG" : J.cadid_attr;
  const char* value = slot_text(slots, slot, attr);
  if (!value) {
    log_warning("One or more '%s' attributes are missing from the assembly\n", attr.c_str());
    cadid_off();
    // Started even if no row exists yet, so that the warning itself reaches the map file. Rows
    // gathered before it stay in the text.
    start_cadid_file();
    cadid.text += "\nWARNING!! Incomplete Data\n";
    cadid.text += "One or more '" + attr + "' attributes are missing from the assembly\n";
    return;
  }
  // Tested before anything is joined, and without counting the separator: 1000 characters plus a
  // value of 22 pass, plus 23 do not. Too long a path ends the collection but keeps earlier rows.
  if (reference.size() + std::strlen(value) >= 1023 || names.size() + name.size() >= 1023) {
    log_warning("CADID Reference is greater than 1024 characters\n");
    cadid_off();
    return;
  }
  if (!instance_mode) {
    reference = joined(reference, ",", value);
    names = joined(names, ";", name);
    return;
  }
  if (!members.empty()) {
    // A local copy, so that each member extends the path of this ditto and not that of its
    // siblings. If one member switches the option off, the calls for the others return at once.
    std::string local = joined(reference, ",", value);
    for (const int m : members) write_cadid_map(block, m, local, names, true, node);
    return;
  }
  const std::string row_names = names.empty() ? name : names + ";" + name + ":";
  // The quotes around the reference keep its commas within one column. With names empty, name
  // "bolt.part;2;7", reference "A" and value "B", the row is bolt.part;2;7,"A,B".
  const std::string row_reference = joined(reference, ",", value);
  start_cadid_file();
  cadid.text += row_names + ",\"" + row_reference + "\"\n";
}

void set_cadid_directory(const std::string& directory) { cadid.directory = directory; }
const std::string& cadid_map_text() { return cadid.text; }

// Returns 0 when the file is written or nothing was collected, and -1 when the directory or the
// file fails. The text is kept in both cases.
int finish_cadid_map() {
  if (!cadid.started) return 0;
  const std::string path = cadid_path();
  std::error_code ec;
  std::filesystem::create_directories(cadid.directory.empty() ? "." : cadid.directory, ec);
  if (ec || os_output_write_whole(path.c_str(), cadid.text.data(), cadid.text.size()) != OS_OK) {
    log_warning("Failed to Open CADID.map file '%s'\n", path.c_str());
    cadid_off();
    return -1;
  }
  return 0;
}

// The frames are released before the table is destroyed, since an early return of
// export_motion_data can leave them in place.
void reset_cadid_and_motion() {
  if (motion_table) motion_table->release();
  motion_table.reset();
  cadid = {};
}

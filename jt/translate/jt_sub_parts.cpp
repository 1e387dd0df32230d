// Expand part: the solids of a part and its remaining data written by
// child runs of the program into JT files of their own, and the assembly
// that refers to them.
#include "jt/translate/jt_sub_parts.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/reports/entity_account.h"
#include "gco/file/gco_file.h"
#include "gco/model/block_copy.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/brep_entity_ids.h"
#include "geometry/brep/topology/solid_copies.h"
#include "jt/structure/jt_file_helpers.h"
#include "jt/structure/jt_units.h"
#include "jt/translate/jt_step_bom.h"
#include "jt/translate/jt_tree.h"
#include "platform/jt/jtk_entities.h"
#include "platform/jt/jtk_export.h"
#include "platform/os/os_env.h"
#include "platform/os/os_output.h"
#include "platform/os/os_file.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

std::unique_ptr<PutSubPart> instance;

int slot_type(const GCO_block_struct* block, int i) {
  const HEntity_definition& s = block->gco_data[i];
  return s.he_id >= 0 && s.header && s.entity ? gco_dispatch_type(s.header->entity_type) : 0;
}

std::vector<std::string> components(const std::string& path) {
  std::vector<std::string> out(1);
  for (const char c : path) {
    if (is_path_separator(c))
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

bool ends_with_nocase(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() > n && strings_equal_nocase(s.substr(s.size() - n).c_str(), tail) == 0;
}

}  // namespace

void remove_scratch_file(const std::string& name) {
  os_output_release_scratch_file(name.c_str());
  if (!os_getenv("VX_KEEP_STEP_FILES")) std::remove(name.c_str());
}

std::string create_scratch_file(const char* prefix, const char* suffix) {
  char* directory = get_temp_directory();
  std::string name;
  if (directory) {
    // Held among the run's pending temporaries (a run stopped while its
    // child works removes it) until the run removes it itself.
    std::FILE* f = os_output_create_scratch_file(std::string(directory) + "/", prefix, &name, "w", suffix);
    if (f) std::fclose(f);
  }
  gco_free(directory);
  if (name.empty()) {
    log_error("unable find suitable temp dir\n");
    log_continue("      : check VX_TEMP_DIR   env\n");
    log_continue("      : check VXC_TEMP_DIR  env\n");
    log_continue("      : check TEMP          env\n");
    log_continue("      : check TMP           env\n");
  }
  return name;
}

std::string find_program_path(const char* argv0, const char* first_error) {
  const std::string given = argv0 ? argv0 : "";
  std::string path;
  if (!given.empty() && given[0] == '/') {
    path = given;
  } else if (given.find('/') == std::string::npos) {
    // Started through PATH: the name has no folder and the working folder
    // is not where the program lives.  The running program itself.
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) path.assign(self, static_cast<std::size_t>(n));
  } else {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) {
      log_error(own_text, first_error);
      log_error("      : find the CWD, hence this programs path.\n");
      return "";
    }
    std::vector<std::string> parts, own = components(cwd);
    for (const std::string& c : own)
      if (!c.empty()) parts.push_back(c);
    const std::vector<std::string> arg = components(given);
    std::size_t k = 0;
    for (; k < arg.size() && arg[k] == ".."; ++k)
      if (parts.size() > 1) parts.pop_back();
    for (; k < arg.size(); ++k)
      if (!arg[k].empty() && arg[k] != "." && arg[k] != "..") parts.push_back(arg[k]);
    for (const std::string& c : parts) path += "/" + c;
  }
  if (!os_file_is_regular(path.c_str())) {
    log_error("exe : %s dosnt exist\n", path.c_str());
    log_continue("Unable to determine full path to exe from [%s]\n", given.c_str());
    log_continue("      : Either 1) provide full or relative path to exe\n");
    log_continue("      :        2) run from directory which contains exe\n");
    return "";
  }
  return path;
}

PutSubPart* getPutSubPart(int create) {
  if (!instance && create) instance = std::make_unique<PutSubPart>();
  return instance.get();
}

void reset_put_sub_part() {
  if (instance && !instance->temp_gco.empty()) remove_scratch_file(instance->temp_gco);
  instance.reset();
}

void PutSubPart::setUp(int argc, const char* const* argv) {
  const Jt_writer_settings& J = run_settings.jt;
  if (J.is_sub_part || !J.expand_part) {
    enabled = 0;
    run_settings.jt.expand_part = 0;
    log_debug("Put Sub Part Enabled (%d) is sub part (%d)\n", 0, J.is_sub_part ? 1 : 0);
    return;
  }
  if (argc < 3) {
    log_error("TOO FEW ARGUMENTS PASSED TO : PutSubPart\n");
    ++jt_error_count;
    return;
  }
  executable = find_program_path(argv[0], "Put Sub Part : failed to\n");
  if (executable.empty()) {
    run_error_flag = 1;
    ++jt_error_count;
    return;
  }
  input_file = argv[1];
  log_info("Put Sub Part : Input File [%s]\n", input_file.c_str());
  std::string output;
  bool has_output = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") != 0 && std::strcmp(argv[i], "-output_file") != 0) continue;
    if (i + 1 >= argc) {
      log_error("Must provide -o <output file missing>\n");
      ++jt_error_count;
      return;
    }
    output = argv[i + 1];
    has_output = true;
  }
  if (!has_output) {
    log_error("Must provide -o <output file> when using '%s' option\n", "expand_part");
    ++jt_error_count;
    return;
  }
  if (ends_with_nocase(output, ".jt")) output.erase(output.size() - 3);
  if (!splitOutputPath(output)) {
    ++jt_error_count;
    return;
  }
  output_base = output_path + "/" + output_name;
  std::string log_text = " is_sub_part";
  for (int i = 2; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "-o") == 0 || std::strcmp(a, "-output_file") == 0 || std::strcmp(a, "progress_file") == 0 ||
        strings_equal_nocase(a, "-ReportFilename") == 0) {
      ++i;
      continue;
    }
    if (std::strcmp(a, "expand_part") == 0) continue;
    child_args.push_back(a);
    log_text += " ";
    log_text += a;
  }
  extra_args = log_text;
  log_info("Put Sub Part : Extra Args [%s]\n", log_text.c_str());
  enabled = 1;
}

int PutSubPart::splitOutputPath(const std::string& output) {
  const std::size_t cut = output.find_last_of("/\\");
  if (cut == std::string::npos) {
    log_error("Unable to determine output path & name from [%s]\n", output.c_str());
    return 0;
  }
  output_path = output.substr(0, cut);
  output_name = output.substr(cut + 1);
  log_debug("Put Sub Part : Path [%s] Name [%s]\n", output_path.c_str(), output_name.c_str());
  log_info("Put Sub Part : Output Path [%s]\n", output_path.c_str());
  log_info("Put Sub Part : Output Name [%s]\n", output_name.c_str());
  return 1;
}

void PutSubPart::renameRoot(const char* name) {
  if (output_name.empty() || !name) return;
  output_name = name;
  output_base = output_path + "/" + output_name;
  log_info("Put Sub Part : Rename root part to [%s]\n", name);
}

void PutSubPart::createSubDirectory() {
  const std::string directory = output_path + "/" + output_name;
  ensure_directory(directory.c_str());
  if (directory_exists(directory.c_str()))
    log_info("Put Sub Part : created sub directory (PerPart) [%s]\n", directory.c_str());
  else
    log_error("Put Sub Part : Failed to create sub directory [%s] from path [%s] name [%s]\n", directory.c_str(),
              output_path.c_str(), output_name.c_str());
}

int PutSubPart::sanitizeOutputName() {
  JtkString set;
  if (JtkSanitizeString::GetCharactersToBeSanitized(set) != Jtk_OK) {
    log_warning("Put Sub Part : Unable to get name sanitize string\n");
    return 0;
  }
  const std::string characters = set.getString() ? set.getString() : "";
  if (!set.isUTF8Encoded()) log_info("Sanitize string is NOT UTF8 encoded \n");
  log_info("Put Sub Part : Sanitize String : %s\n", characters.c_str());
  if (characters.empty()) {
    log_warning("Put Sub Part : Name sanitize string is empty\n");
    return 0;
  }
  int changes = 0;
  for (char& c : output_name)
    if (characters.find(c) != std::string::npos) c = '_', ++changes;
  if (changes == 0) return 0;
  log_warning("Put Sub Part : Name sanitized to [%s] %d changes made\n", output_name.c_str(), changes);
  return 1;
}

int PutSubPart::makeSubPartNames(int kind) {
  static const char* const suffixes[] = {"_solid_", "_open_solid_", "_non_solid_"};
  const char* suffix = suffixes[kind];
  const std::string name = output_name + suffix + std::to_string(counter);
  const int number = counter++;
  for (const std::string& s : sub_parts)
    if (s == name) {
      log_warning("Sub part file [%s] already processed !\n", name.c_str());
      ++jt_warning_count;
      return 0;
    }
  log_debug("Add Sub part file [%s] to list\n", name.c_str());
  sub_parts.push_back(name);
  const std::string stem = output_name + suffix + std::to_string(number);
  if (per_part) {
    sub_part_jt = output_path + "/" + output_name + "/" + stem + ".jt";
    sub_part_log = output_path + "/" + output_name + "/" + stem + ".log";
    log_info("Put Sub Part : PerPart Output file [%s]\n", sub_part_jt.c_str());
    log_info("Put Sub Part : PerPart Output log  [%s]\n", sub_part_log.c_str());
  } else {
    sub_part_jt = output_base + suffix + std::to_string(number) + ".jt";
    sub_part_log = output_base + suffix + std::to_string(number) + ".log";
  }
  return 1;
}

void PutSubPart::runSubPart() {
  std::vector<std::string> argv = {executable,   temp_gco,     "-o", sub_part_jt, "progress_file",
                                   sub_part_log, "is_sub_part"};
  argv.insert(argv.end(), child_args.begin(), child_args.end());
  if (!os_file_exists(temp_gco.c_str())) {
    log_debug("Temp GCO file [%s] not found !\n", temp_gco.c_str());
    log_screen("Temp GCO file [%s] not found !\n", temp_gco.c_str());
    return;
  }
  if (!os_file_exists(executable.c_str())) {
    log_debug("Exe file [%s] not found !\n", executable.c_str());
    log_screen("Exe file [%s] not found !\n", executable.c_str());
    return;
  }
  log_debug("Start sub-process [%s] -->\n", executable.c_str());
  for (const std::string& a : argv) log_debug("\t ARGS : [%s]\n", a.c_str());
  log_debug("\t ARGS : [%s]\n", "NULL");
  if (std::FILE* f = progress_stream()) std::fflush(f);
  std::fflush(stdout);
  if (run_subprocess_jt(argv) != 0) {
    log_error("End sub-process - with errors... \n");
    ++jt_error_count;
  } else {
    log_debug("End sub-process - sucessful... \n");
  }
}

namespace {

// The block written to the sub-part run's input: 1, or 0 after the error.
bool write_temp_gco(PutSubPart& p, GCO_block_struct* block, int id) {
  if (p.temp_gco.empty()) {
    const std::string name = create_scratch_file("vx_tmp_solid_gco.", ".gcv");
    if (name.empty()) {
      ++jt_error_count;
      return false;
    }
    p.temp_gco = name;
  }
  if (put_gco(p.temp_gco.c_str(), 0, block->gco_data, block->num_ents) != 0) {
    log_error("Failed to write TEMP GCO file [%s], GCO ID [%d]\n", p.temp_gco.c_str(), id);
    run_error_flag = 1;
    return false;
  }
  return true;
}

// A sub part made, reused or regenerated under the reuse rule.
void make_sub_part(PutSubPart& p) {
  if (run_settings.jt.reuse_solids && os_file_exists(p.sub_part_jt.c_str())) {
    log_info("Using existing sub part file [%s]\n", p.sub_part_jt.c_str());
    return;
  }
  if (run_settings.jt.reuse_solids) log_info("Regenerate sub part file [%s]\n", p.sub_part_jt.c_str());
  p.runSubPart();
}

}  // namespace

void PutSubPart::process(GCO_block_struct* block, JtkCADExporter* jt_exporter, JtkConfig* jt_config) {
  if (run_settings.jt.is_sub_part || !run_settings.jt.expand_part) {
    log_debug("Put Sub Part NOT Enabled\n");
    return;
  }
  const char* missing = !block ? "NULL GCO BLOCK IN : PutSubPart\n"
                        : !jt_exporter ? "NULL JT EXPORTER IN : PutSubPart\n"
                        : !jt_config   ? "NULL JT CONFIG IN : PutSubPart\n"
                        : !enabled     ? "Put Sub Parts was not successfully enabled\n"
                                       : nullptr;
  if (missing) {
    log_error(own_text, missing);
    ++jt_error_count;
    return;
  }
  exporter = jt_exporter;
  config = jt_config;
  exporter->setExportOption(JtkSINGLE_PART_NO_ASSM_OFF);
  if (exporter->testOption(JtkNAME_SANITIZE) == 1 && sanitizeOutputName())
    output_base = output_path + "/" + output_name;
  const char* option = "expand_part";
  if (exporter->testOption(JtkFULL_SHATTER) == 1) {
    log_info("%s option : Config File 'structureOption' = FULL_SHATTER used\n", option);
  } else if (exporter->testOption(JtkPER_PART) == 1) {
    log_info("%s option : Config File 'structureOption' = PER_PART used\n", option);
    per_part = 1;
    createSubDirectory();
  } else if (exporter->testOption(JtkMONOLITHIC) == 1) {
    log_info("%s option : Config File 'structureOption' = MONOLITHIC ignored\n", option);
    log_info("%s option : Monolithic JT file can be created with jt_monolithic\n", option);
  } else if (exporter->testOption(JtkCUSTOM) == 1) {
    log_info("%s option : Config File 'structureOption' = CUSTOM ignored\n", option);
  } else {
    log_info("%s option : Config File 'structureOption' = ????? ignored\n", option);
  }
  bool non_solid = false;
  for (int i = 0; i < block->num_ents; ++i) {
    const int type = slot_type(block, i);
    if (type == GCO_BREPSOL || type == GCO_OPENSOL) {
      GCO_block_struct copy{};
      if (copy_brep_block(block, i, &copy) != 0) {
        log_error("Failed to copy GCO block for GCO ID [%d]\n", i);
        run_error_flag = 1;
        continue;
      }
      const bool written = write_temp_gco(*this, &copy, i);
      free_gco_block(&copy);
      if (!written) continue;
      if (!makeSubPartNames(type == GCO_OPENSOL ? 1 : 0)) {
        log_error("Failed to create sub part output file name, GCO ID [%d]\n", i);
        run_error_flag = 1;
        continue;
      }
      make_sub_part(*this);
      remove_solid_from_block(block, i);
    } else if (type && type != GCO_DESIGN && block->gco_data[i].header->usage == 'n') {
      non_solid = true;
    }
  }
  if (non_solid) {
    log_debug("Put Sub Part : copy gco block for NO-SOLID data ...\n");
    GCO_block_struct rest{};
    const bool copied = copy_gco_block(block, &rest) == 0;
    bool written = false;
    if (copied) {
      written = write_temp_gco(*this, &rest, 0);
      log_debug("Put Sub Part : tmp GCO file created for NO-SOLID data ...\n");
    }
    free_gco_block(&rest);
    if (copied && written && makeSubPartNames(2)) make_sub_part(*this);
  }
  if (!temp_gco.empty()) remove_scratch_file(temp_gco);
  temp_gco.clear();
  writeDummyAssembly();
}

void PutSubPart::writeDummyAssembly() {
  if (sub_parts.empty()) {
    log_error("No sub parts to output !\n");
    return;
  }
  exporter->ref();
  log_info("Put Sub Part : Export Path [%s] \n", output_path.c_str());
  exporter->setExportPath(JtkString(output_path));
  exporter->setExportOption(JtkCUSTOM);
  JtkAssembly* root = JtkEntityFactory::createAssembly(JtkString(output_name), 0, -1);
  if (!root) {
    log_error("Failed to create dummy assembly node [%s]\n", output_base.c_str());
    exporter->unref();
    ++jt_error_count;
    return;
  }
  root->ref();
  root->setUnits(jt_current_unit_code);
  const std::string root_file = output_name + ".jt";
  root->setJtFilename(JtkString(root_file));
  log_info("Put Sub Part : Root node [%s] file [%s]\n", output_name.c_str(), root_file.c_str());
  add_translator_properties(nullptr, root);
  bool complete = true;
  for (const std::string& name : sub_parts) {
    log_info("Put Sub Part : add [%s] to assembly\n", name.c_str());
    JtkPart* part = JtkEntityFactory::createPart(JtkString(name), 0, -1);
    if (!part) {
      log_error("Failed to create sub part [%s] for dummy assembly [%s]\n", sub_part_jt.c_str(), output_base.c_str());
      ++jt_error_count;
      complete = false;
      break;
    }
    const std::string file = per_part ? "./" + output_name + "/" + name + ".jt" : name + ".jt";
    part->setJtFilename(JtkString(file));
    log_info("\tPut Sub Part : Sub node [%s] file [%s]\n", name.c_str(), file.c_str());
    root->addChild(part);
  }
  if (complete) {
    log_info("Export Sub Part Structure ...\n");
    if (exporter->exportJt(root) != Jtk_OK) {
      ++jt_error_count;
      log_error("JT Exporter failed\n");
      account_write_failed("the JT export of the sub-part structure failed");
      const std::string& why = jtk_export_message();
      if (!why.empty()) log_error("%s\n", why.c_str());
    }
    for (const std::string& line : jtk_export_own_forms()) log_info("JT export: %s\n", line.c_str());
  }
  root->unref();
  exporter->unref();
}

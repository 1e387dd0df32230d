/*
 * Keeps one table of drafting fonts and answers look-ups by graphism id or by table place. The
 * first look-up fills the table from the built-in list and then from an optional font file, whose
 * lines replace or add entries. Built-in ids follow from table position, while ids above 52 are
 * searched for by value. All functions share the table and its loaded flag, so freeing the table
 * makes the next look-up load it afresh from the settings then in force.
 */
#include "catia4/decode/drafting/fonts.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

// One table entry. `built_in` turns 0 for an entry from the font file, and `requested` turns 1 at
// the first look-up so that its message is logged only once.
struct Graphism {
  int id = 0;
  int font_id = 1;
  int built_in = 1;
  int requested = 0;
  int kind = 1;
  float factors[3] = {1, 1, 1};
  std::string name;        // 8 characters
  std::string short_name;  // 4 characters
};

std::vector<Graphism> g_table;
bool g_loaded = false;

// The id is the place in the table plus one, so the order of the add calls fixes the ids. An entry
// put in the middle would shift every id behind it. The calls give 52 entries in all, the bound
// the other functions test against.
void built_in(std::vector<Graphism>& t) {
  auto add = [&](const char* name, const char* short_name) {
    Graphism g;
    g.id = static_cast<int>(t.size()) + 1;
    g.name = name;
    g.short_name = short_name;
    t.push_back(g);
  };
  const char* ds[] = {"US", "DT", "FC", "HB", "IT", "JP", "SD", "UK"};
  for (const char* n : {"CHR_DSUS", "CHR_DSDT", "CHR_DSFC", "CHR_DSHB", "CHR_DSIT", "CHR_DSJP", "CHR_DSSD", "CHR_DSUK",
                        "CHR_DSFT", "CHR_DSIS", "CHR_KANJ"})
    add(n, n + 4);
  add("????????", "????");
  add("????????", "????");
  for (const char* suffix : {"_VCF", "_SCF"})
    for (const char* d : ds) add((std::string("EU") + d + suffix).c_str(), (std::string("DS") + d).c_str());
  add("CPL_CHR ", "DSUS");
  add("CPL_USSM", "DSUS");
  add("CPL_USLG", "DSUS");
  add("CPL_FTSM", "DSFT");
  add("CPL_FTLG", "DSFT");
  add("CHR_DSES", "DSES");
  add("NLS_ISO1", "ISO1");
  add("NLS_I850", "I850");
  add("NLS_S932", "S932");
  for (const char* d : ds) add((std::string("EU") + d + "_MCF").c_str(), (std::string("DS") + d).c_str());
  add("NLS_ISO2", "ISO2");
  add("NLS_ISO5", "ISO5");
  add("UNKNOWN ", "MYST");
  add("UNKNOWN ", "MYST");
  add("KANJI   ", "KANJ");
  add("KANJI   ", "KANJ");
}

void load_catia_fonts() {
  // Set before anything can fail, so a missing or unreadable font file is reported once and not at
  // every look-up.
  g_loaded = true;
  g_table.clear();
  // With this variable set, the table holds nothing but the lines of the font file, and it stays
  // empty when there is no such file.
  const bool zrm = std::getenv("VX_ZRM_FONTS") != nullptr;
  if (!zrm) built_in(g_table);
  // The font file of the program's own setting: the reader's, or the
  // writer's for the text writers of gcv_cvdat.
  std::string path = run_settings.catia4_reader.catia_fonts;
  if (path.empty()) path = run_settings.catia4_writer.catia_fonts;
  // The environment variable counts only when neither setting names a file.
  if (path.empty())
    if (const char* v = std::getenv("VX_CATIA_FONTS")) path = v;
  if (path.empty()) {
    log_info("Info: Using default font infomation\n");
    return;
  }
  if (access(path.c_str(), F_OK) != 0) {
    log_warning("Warning: font file %s doesn't exist\n", path.c_str());
    return;
  }
  if (access(path.c_str(), R_OK) != 0) {
    log_warning("Warning: can't read font file %s\n", path.c_str());
    return;
  }
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    log_warning("Warning: can't open font file %s\n", path.c_str());
    return;
  }
  log_info("Info: Using font file %s\n", path.c_str());
  char line[512];
  int running = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    Graphism g;
    // %8c and %4c store no end mark, so the extra zeroed byte ends each string. Unlike %s they
    // also take blanks, which keeps a padded name such as "KANJI   " at full length.
    char name[9] = {}, short_name[5] = {};
    // A line must give all eight values, as "60 MYFONT01 MYF1 1 1.0 1.0 1.0 7" does with id 60 and
    // font id 7. Headings, blank lines and short lines are skipped.
    if (std::sscanf(line, "%d %8c %4c %d %f %f %f %d", &g.id, name, short_name, &g.kind, &g.factors[0], &g.factors[1],
                    &g.factors[2], &g.font_id) != 8)
      continue;
    g.name = name;
    g.short_name = short_name;
    // Kind 3 in the file is held as 0 in the table.
    if (g.kind == 3) g.kind = 0;
    g.built_in = 0;
    ++running;
    if (zrm) {
      log_info("Info: font %d %d id %d %s %s %f %f %f ", running, g.id, g.font_id, name, short_name, g.factors[0],
               g.factors[1], g.factors[2]);
      log_continue("Adding user font\n");
      g_table.push_back(g);
      continue;
    }
    log_info("Info: font %d id %d %s %s %f %f %f ", g.id, g.font_id, name, short_name, g.factors[0], g.factors[1],
             g.factors[2]);
    // Ids 1 to 52 overwrite the entry at place id - 1. When two lines name the same id, the later
    // one wins.
    if (g.id >= 1 && g.id <= 52 && static_cast<size_t>(g.id) <= g_table.size()) {
      log_continue(g_table[static_cast<size_t>(g.id - 1)].built_in ? "Replacing default font\n"
                                                                  : "Replacing user default font\n");
      g_table[static_cast<size_t>(g.id - 1)] = g;
    } else if (g.id > 52 && static_cast<size_t>(g.id) <= g_table.size()) {
      log_continue("Replacing user font\n");
      g_table[static_cast<size_t>(g.id - 1)] = g;
    } else if (g.id > 52) {
      log_continue("Adding user font\n");
      // The new entry goes to the end whatever its id. Id 60 added to the 52 built-in fonts lands
      // at index 52, which is why get_graphism compares ids above 52 instead of indexing with
      // them.
      g_table.push_back(g);
    } else {
      // An id below 1 has no place in the table; the line is logged and dropped.
      log_continue("\n");
    }
  }
  std::fclose(f);
}

}  // namespace

bool get_graphism(int id, int which, std::string& name, int& kind, float factors[3]) {
  if (!g_loaded) load_catia_fonts();
  // The outputs are left untouched here, so a caller has to test the result before using them.
  if (g_table.empty()) return false;
  Graphism* g = nullptr;
  if (id > 52) {
    // The first 52 places belong to the ids reached by index, so the search starts behind them.
    for (size_t i = 52; i < g_table.size() && g == nullptr; ++i)
      if (g_table[i].id == id) g = &g_table[i];
    if (g != nullptr && !g->requested) {
      log_info("Info: Requested user graphism %d %s %s\n", id, g->name.c_str(), g->short_name.c_str());
      g->requested = 1;
    }
  } else if (id >= 1 && static_cast<size_t>(id) <= g_table.size()) {
    g = &g_table[static_cast<size_t>(id - 1)];
    if (!g->requested) {
      log_info("Info: Requested %s graphism id %d %s %s id %d\n", g->built_in ? "default" : "user", id,
               g->name.c_str(), g->short_name.c_str(), g->font_id);
      g->requested = 1;
    }
  }
  if (g == nullptr) {
    // Ids of 0 or less, and ids no entry holds, are unknown.
    log_info("Info: Requested unknown graphism id %d\n", id);
    g = &g_table[0];
  }
  name = which == 8 ? g->name : g->short_name;
  kind = g->kind;
  for (int k = 0; k < 3; ++k) factors[k] = g->factors[k];
  return true;
}

// Goes by place and not by id, and does not mark the font as requested. Counting `index` up from 0
// until it returns false visits the whole table.
bool catia_font_entry(std::size_t index, Catia_font& font) {
  if (!g_loaded) load_catia_fonts();
  if (index >= g_table.size()) return false;
  const Graphism& g = g_table[index];
  font.number = g.id;
  font.name = g.name;
  font.font_id = g.font_id;
  font.kind = g.kind;
  for (int k = 0; k < 3; ++k) font.factors[k] = g.factors[k];
  return true;
}

void free_catia_fonts() {
  g_table.clear();
  // Without this reset the next look-up would find an empty table and not load it.
  g_loaded = false;
}

// The session of the NX Open layer: initialisation, the tags, the memory
// handed out, the fault table, and the parts (made, opened, saved,
// closed).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/os_file.h"
#include "platform/nxopen/api/uf_features.h"
#include "platform/nxopen/api/uf_read.h"
#include "platform/nxopen/api/uf_read_features.h"
#include "platform/nxopen/api/uf_session.h"
#include "platform/nxopen/api/uf_undo.h"
#include "platform/nxopen/core/nx_frustrum.h"
#include "platform/nxopen/core/nx_geometry_eval.h"
#include "platform/nxopen/core/nx_pmi_state.h"
#include "platform/nxopen/core/nx_state.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_session.h"

int nx_save_part(Nx_part& part, const std::string& file_name);

namespace {

// The one session state that the functions here share; nx_session() hands out a reference to this
// same object.
Nx_session session;

// The named first entries of the palette; entries 16 to 216 are the steps
// of a six-level colour cube, named by their RGB in hex.
struct Named_colour {
  const char* name;
  // Each component runs from 0 to 1.
  double r, g, b;
};
const Named_colour named_colours[15] = {
    {"Blue", 0, 0, 1},          {"Green", 0, 1, 0},    {"Cyan", 0, 1, 1},     {"Red", 1, 0, 0},
    {"Magenta", 1, 0, 1},       {"Yellow", 1, 1, 0},   {"White", 1, 1, 1},    {"Aquamarine", 0.4, 0.8, 0.8},
    {"Pink", 1, 0.6, 0.8},      {"Brown", 0.6, 0.4, 0.2}, {"Orange", 1, 0.6, 0}, {"Purple", 0.6, 0.2, 0.8},
    {"Dark Red", 0.6, 0, 0},    {"Olive", 0.6, 0.6, 0}, {"Grey", 0.6, 0.6, 0.6},
};

// Fills two lists that must stay in step: the colours as flat r, g, b triples and the names, each
// ended by a newline. Triple k belongs to line k of the names.
void default_palette(std::vector<double>& values, std::string& names) {
  values.clear();
  names.clear();
  for (const Named_colour& c : named_colours) {
    values.insert(values.end(), {c.r, c.g, c.b});
    names += c.name;
    names += '\n';
  }
  // The loop ends on the size of the table, not on k, so the cube steps fill whatever room the 15
  // named colours leave. Step 0 is black.
  for (int k = 0; values.size() < 3u * UF_DISP_MAX_COLOR; ++k) {
    // The step is read as three digits in base 6. Step 50 gives r 1, g 2, b 2, so the colour 0.2,
    // 0.4, 0.4 and the name RGB336666.
    const int r = k / 36, g = (k / 6) % 6, b = k % 6;
    values.insert(values.end(), {r / 5.0, g / 5.0, b / 5.0});
    char name[16];
    // A level of 0 to 5 times 51 gives 0 to 255, so two hex digits hold each one and the whole
    // name takes 10 of the 16 characters, its end included.
    std::snprintf(name, sizeof name, "RGB%02X%02X%02X", r * 51, g * 51, b * 51);
    names += name;
    names += '\n';
  }
}

struct Standard_view {
  const char* name;
  // The x direction keeps its direction in the view matrix; y need only be near, since
  // orthonormal() squares it up.
  double x[3], y[3];
};
// These are 1/sqrt(2) and 1/sqrt(6), which make both axes of TFR-ISO unit vectors at right angles.
const double h = 0.70710678118654757, s6 = 0.40824829046386302;
const Standard_view standard_views[8] = {
    {"TOP", {1, 0, 0}, {0, 1, 0}},         {"FRONT", {1, 0, 0}, {0, 0, 1}},
    {"RIGHT", {0, 1, 0}, {0, 0, 1}},       {"BACK", {-1, 0, 0}, {0, 0, 1}},
    {"BOTTOM", {1, 0, 0}, {0, -1, 0}},     {"LEFT", {0, -1, 0}, {0, 0, 1}},
    {"TFR-ISO", {h, h, 0}, {-s6, s6, 2 * s6}}, {"TFR-TRI", {0.9, 0.43, 0}, {-0.2, 0.42, 0.88}},
};

// Builds the rows of a rotation: x scaled to length 1, then z as x cross y, then y again as z
// cross x. For FRONT, x (1,0,0) and y (0,0,1) give z (0,-1,0) and y (0,0,1). The inputs must be
// neither zero nor parallel, as both lengths are divisors.
void orthonormal(const double x[3], const double y[3], double m[9]) {
  double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (int i = 0; i < 3; ++i) m[i] = x[i] / lx;
  double z[3] = {m[1] * y[2] - m[2] * y[1], m[2] * y[0] - m[0] * y[2], m[0] * y[1] - m[1] * y[0]};
  double lz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  for (int i = 0; i < 3; ++i) m[6 + i] = z[i] / lz;
  m[3] = m[7] * m[2] - m[8] * m[1];
  m[4] = m[8] * m[0] - m[6] * m[2];
  m[5] = m[6] * m[1] - m[7] * m[0];
}

// Gives the name under which a part is filed: "bracket" becomes "bracket.prt", and "bracket.prt"
// stays. The test minds case, so "a.PRT" becomes "a.PRT.prt". The callers here rule out a null
// name first.
std::string part_file_name(const char* name) {
  std::string file = name;
  // The size is tested first because size() - 4 is unsigned and would wrap round for a shorter
  // name.
  if (file.size() < 4 || file.compare(file.size() - 4, 4, ".prt") != 0) file += ".prt";
  return file;
}

// The match is by the text of the name, so the name must first have gone through part_file_name().
Nx_part* loaded_part(const std::string& file) {
  const auto it = session.files.find(file);
  return it == session.files.end() ? nullptr : it->second;
}

// Takes a part out of the session and destroys it; no pointer to it may be used afterwards. Its
// bodies, tags, file entry and assembly data are dealt with first, while the part can still be
// read.
void drop_part(Nx_part* part) {
  nx_release_bodies_before(*part);
  nx_bodies_release(*part);
  // The part's session tags from its own table of them, an array a page of
  // tags long (not a walk of the tag-ordered tree's nodes).
  part->sessions.for_each([](std::uint32_t, tag_t tag) { session.tags.erase(tag); });
  session.tags.erase(part->tag);
  if (session.work == part) session.work = nullptr;
  const auto named = session.files.find(part->file_name);
  // The entry goes only if it points to this part, so that another part filed under the same name
  // keeps its own.
  if (named != session.files.end() && named->second == part) session.files.erase(named);
  nx_assembly_part_dropped(*part);
  // From the back: closing every part takes no search.
  for (auto it = session.parts.end(); it != session.parts.begin();)
    if ((--it)->get() == part) {
      // The list owns the part, so this erase ends it.
      session.parts.erase(it);
      break;
    }
  // When the work part was the one closed, the part loaded last takes its place; with none left
  // there is no work part.
  if (!session.work && !session.parts.empty()) session.work = session.parts.back().get();
}

// Reports one failed file and gives back the status it was given, so that a caller can return the
// call itself. A null load_status is allowed. The arrays come from nx_hand_out(), which lets
// UF_PART_free_load_status() free them.
int fill_load_status(UF_PART_load_status_t* load_status, const std::string& file, int status) {
  if (!load_status) return status;
  *load_status = {};
  if (status == 0) return 0;
  load_status->failed = true;
  load_status->n_parts = 1;
  load_status->file_names = static_cast<char**>(nx_hand_out(sizeof(char*)));
  load_status->statuses = static_cast<int*>(nx_hand_out(sizeof(int)));
  if (load_status->file_names) load_status->file_names[0] = nx_hand_out_text(file);
  if (load_status->statuses) load_status->statuses[0] = status;
  return status;
}

// The common body of the two open calls; the routine name is there for the fault table. The load
// status is cleared before the first test, so it holds no old pointers on an early return.
int open_part(const char* routine, const char* part_name, tag_t* part, UF_PART_load_status_t* load_status) {
  if (load_status) *load_status = {};
  if (int s = nx_enter(routine)) return s;
  if (!part_name || !part) return UF_ERR_NULL_ARGUMENT;
  *part = NULL_TAG;
  const std::string file = part_file_name(part_name);
  // A part that is loaded already is refused and its tag is not given; UF_PART_ask_part_tag()
  // finds it.
  if (loaded_part(file)) return fill_load_status(load_status, file, UF_ERR_PART_LOADED);
  Nx_part* loaded = nullptr;
  const int status = nx_load_part(file, loaded);
  if (status != 0) return fill_load_status(load_status, file, status);
  // Its children, and the occurrences they give.
  std::vector<std::pair<std::string, int>> failures;
  // By now the part itself is loaded, so children that fail do not undo it: it still becomes the
  // work part, its tag is given, and the failures go into the load status.
  nx_open_children(*loaded, failures);
  nx_assembly_rebuild();
  session.work = loaded;
  *part = loaded->tag;
  return nx_fill_children_status(load_status, failures);
}

}  // namespace

Nx_session& nx_session() { return session; }

// The opening test of the UF routines. The fault table is asked before the session state, so a set
// fault shows even in a session that is not initialised.
int nx_enter(const char* routine) {
  const int fault = store_fault_check(session.faults, routine).code;
  if (fault) return fault;
  return session.initialized ? 0 : UF_ERR_NOT_INITIALIZED;
}

Nx_part* nx_work() { return session.work; }

// Tags count upwards and the last one is 0xffffffff; past that the answer is NULL_TAG, which
// callers must test for. The count starts again only in UF_terminate().
tag_t nx_new_tag() {
  if (session.next_tag > 0xffffffffLL) return NULL_TAG;
  return static_cast<tag_t>(session.next_tag++);
}

// Resolves a tag to its part and its number in that part's store. Number 0 marks the tag of a part
// itself, which is refused here and accepted by nx_part_of_tag(). On failure the outputs are left
// as they were.
int nx_find(tag_t tag, Nx_part*& part, int& local) {
  const auto* found = tag == NULL_TAG ? nullptr : session.tags.find(tag);
  if (!found || found->second == 0) return UF_ERR_BAD_TAG;
  part = found->first;
  local = found->second;
  return 0;
}

// On UF_ERR_WRONG_CLASS the part and the local number are already set, so a caller must go by the
// status and not by the outputs.
int nx_find_kind(tag_t tag, Nx_kind kind, Nx_part*& part, int& local) {
  if (int s = nx_find(tag, part, local)) return s;
  return store_find(part->store, local)->type == kind ? 0 : UF_ERR_WRONG_CLASS;
}

Nx_part* nx_part_of_tag(tag_t tag) {
  const auto* found = session.tags.find(tag);
  return found && found->second == 0 ? found->first : nullptr;
}

// The way back from a store number to a tag. Numbers of 0 or less, and objects without a tag such
// as attributes, give NULL_TAG.
tag_t nx_session_tag(const Nx_part& part, int local) {
  const tag_t* found = local > 0 ? part.sessions.find(static_cast<std::uint32_t>(local)) : nullptr;
  return found ? *found : NULL_TAG;
}

bool nx_displayable(int kind) {
  // The first test leans on the order of the kinds: whatever comes up to nx_plane counts as
  // displayable. A kind added before it is taken in silently, one added after it must be named
  // here.
  return kind <= nx_plane || kind == nx_csys || kind == nx_body || kind == nx_face || kind == nx_edge ||
         kind == nx_facet_model || kind == nx_pattern || kind == nx_note || kind == nx_bsurface ||
         kind == nx_datum_plane || kind == nx_datum_axis || kind == nx_traceline || kind == nx_section_line ||
         kind == nx_dimension || kind == nx_ord_origin || kind == nx_ord_margin || kind == nx_label ||
         kind == nx_gdt_symbol || kind == nx_assorted_aid || kind == nx_crosshatch || kind == nx_ud_symbol ||
         kind == nx_gdt_fcf || kind == nx_id_symbol || kind == nx_centerline || kind == nx_drafting_aid2 ||
         kind == nx_pmi_region || kind == nx_smart_pmi;
}

// Indexes an object of the part under its session tag (NULL_TAG for the
// untagged kinds).
static void index_object(Nx_part& part, int local, tag_t tag, const Store_object& o) {
  if (o.type == nx_attribute) {
    // An attribute with owner 0 belongs to the part itself, and only those are listed. Attributes
    // return here because they are not indexed by name.
    if (o.properties[nx_a_owner].ints[0] == 0) part.part_attributes.insert(local);
    return;
  }
  const std::string& name = o.properties[nx_p_name].text;
  if (!name.empty()) part.names.insert(name, tag);
  // A second expression of the same name would replace the first here, which is why
  // nx_index_part() looks for the name before it indexes.
  if (o.type == nx_expression) part.expressions[name] = local;
}

static void index_object(Nx_part& part, int local, const Store_object& o) {
  index_object(part, local, o.type == nx_attribute ? NULL_TAG : nx_session_tag(part, local), o);
}

// Undoes index_object(). It needs the object with its old name and the session tag still in place,
// since a name is filed together with its tag; so it runs before either is changed.
static void unindex_object(Nx_part& part, int local, const Store_object& o) {
  if (o.type == nx_attribute) {
    part.part_attributes.erase(local);
    return;
  }
  const std::string& name = o.properties[nx_p_name].text;
  if (!name.empty()) part.names.erase(name, nx_session_tag(part, local));
  if (o.type == nx_expression) part.expressions.erase(name);
}

tag_t nx_add(Nx_part& part, Store_object object) { return nx_add_again(part, std::move(object), NULL_TAG); }

// Adds an object for a UF routine, turning the tag into a status; made may be null when the caller
// needs no tag.
int nx_add_made(Nx_part& part, Store_object object, tag_t* made) {
  const tag_t t = nx_add(part, std::move(object));
  if (t == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  if (made) *made = t;
  part.modified = true;
  return 0;
}

// Adds an object, if possible under the tag and store number it had before. The former tag is used
// only if nothing holds it now, and the former number only if the store accepts it; otherwise new
// ones are taken. NULL_TAG means that nothing was added.
tag_t nx_add_again(Nx_part& part, Store_object object, tag_t former, int former_local) {
  // Kept aside because the object is moved into the store further down.
  const int type = object.type;
  tag_t tag = NULL_TAG;
  if (type != nx_attribute && !nx_untagged(type)) {
    tag = former != NULL_TAG && !session.tags.contains(former) ? former : nx_new_tag();
    if (tag == NULL_TAG) return NULL_TAG;
  }
  // The object is not moved here, since the next line still needs it whole when the former number
  // is refused.
  int local = former_local > 0 ? store_insert_at(part.store, former_local, object) : 0;
  if (local == 0) local = store_insert(part.store, std::move(object));
  if (local == 0) return NULL_TAG;
  if (tag != NULL_TAG) {
    // A new tag is the largest yet: the end of the tables is its place.
    part.locals.emplace_hint(part.locals.end(), tag, local);
    // A former tag may belong further forward than the end; the hint then costs a search, but the
    // entry still lands in tag order.
    auto& kind = part.kind_locals[static_cast<std::size_t>(type)];
    kind.emplace_hint(kind.end(), tag, local);
    part.sessions.set(static_cast<std::uint32_t>(local), tag);
    session.tags.set(tag, {&part, local});
  }
  // Indexed from the stored copy, as the argument may have been moved from.
  index_object(part, local, tag, *store_find(part.store, local));
  part.modified = true;
  nx_assembly_object_changed(part, type);
  nx_drafting_created(part, local);
  // Untagged kinds give back their store number instead: an attribute stored as 57 returns 57,
  // which is no session tag and must not be looked up as one.
  return tag != NULL_TAG ? tag : static_cast<tag_t>(local);
}

// Puts new contents under an existing number, which must be in the store. The number and the
// session tag stay, so links to the object hold; only a change of kind moves it between the kind
// tables.
void nx_replace(Nx_part& part, int local, Store_object object) {
  const int was = store_find(part.store, local)->type;
  if (was != object.type) {
    const tag_t tag = nx_session_tag(part, local);
    if (tag != NULL_TAG) {
      // The cursors are forgotten before an entry leaves the tag tables, here and in nx_remove().
      part.cursors.forget();
      part.kind_locals[static_cast<std::size_t>(was)].erase(tag);
      part.kind_locals[static_cast<std::size_t>(object.type)][tag] = local;
    }
  }
  // The old contents leave the index before the store is changed, as the old name is read from
  // there. Renaming A to B thus takes out A, then files B.
  unindex_object(part, local, *store_find(part.store, local));
  store_replace(part.store, local, std::move(object));
  index_object(part, local, *store_find(part.store, local));
  part.modified = true;
}

void nx_remove(Nx_part& part, int local) {
  // A region's annotation plane goes with it, and a GD&T display
  // instance's texts that the layer composed for it.
  const int plane = nx_region_plane_object(part.store, local);
  std::vector<int> composed;
  if (const Store_object* o = store_find(part.store, local); o && o->type == nx_gdt_instance) {
    const Nx_instance_graphics g = nx_instance_graphics(*o);
    // Only the first g.composed texts are taken, the ones the layer made; the rest of the list
    // stays in the part.
    if (g.valid) composed.assign(g.texts.begin(), g.texts.begin() + g.composed);
  }
  // A list taken beforehand, since the loop removes and replaces objects as it goes.
  const std::vector<int> users = store_users(part.store, local);
  for (int user : users) {
    const Store_object* u = store_find(part.store, user);
    // A user may be gone already, removed by an earlier turn of this loop through its own links.
    if (!u) continue;
    // Attributes and the kinds that cannot outlive their link are removed in turn, with their own
    // users. Groups only lose the member, and users of other kinds are not touched here.
    if (u->type == nx_attribute || nx_removed_with_link(u->type)) {
      nx_remove(part, user);
    } else if (u->type == nx_group) {
      Store_object g = *u;
      auto& m = g.properties[nx_p_first].ints;
      // Takes out each mention of the object: members 4, 7, 4 without 4 leave 7.
      m.erase(std::remove(m.begin(), m.end(), local), m.end());
      nx_replace(part, user, std::move(g));
    }
  }
  // The index goes first, as it reads both the name in the store and the session tag that is
  // erased below.
  unindex_object(part, local, *store_find(part.store, local));
  const int kind = store_find(part.store, local)->type;
  nx_assembly_object_changed(part, kind);
  const tag_t tag = nx_session_tag(part, local);
  if (tag != NULL_TAG) {
    part.cursors.forget();
    part.locals.erase(tag);
    part.kind_locals[static_cast<std::size_t>(kind)].erase(tag);
    part.sessions.erase(static_cast<std::uint32_t>(local));
    session.tags.erase(tag);
  }
  store_erase(part.store, local);
  part.modified = true;
  // This waits until the object has left the store, because until then it would itself count as a
  // user. A plane or text that something else still uses stays.
  if (plane && store_find(part.store, plane) && store_users(part.store, plane).empty()) nx_remove(part, plane);
  for (int text : composed)
    if (store_find(part.store, text) && store_users(part.store, text).empty()) nx_remove(part, text);
}

std::vector<int> nx_store_tags(const Store& store) {
  std::vector<int> tags;
  tags.reserve(store.objects.size());
  for (const auto& entry : store.objects) tags.push_back(entry.first);
  // Ascending order, the order on which the line numbers reported by nx_index_part() rest.
  std::sort(tags.begin(), tags.end());
  return tags;
}

// Gives the objects of a part just read their session tags, fills its tables and checks the part
// as a whole: exactly one wcs, no expression name twice, and a work view that exists. The locals
// must all be in the store, and reason must not be null, since each refusal writes to it.
int nx_index_part(Nx_part& part, const std::vector<int>& locals, std::string* reason) {
  // The line of the text that holds an object of the rank (in tag order):
  // the header, one line per setting, then the objects.
  const std::size_t first_object_line = 2 + part.store.settings.size();
  auto refuse = [&](std::size_t line, const std::string& why) {
    *reason = "line ";
    *reason += std::to_string(line);
    *reason += ": ";
    *reason += why;
    return UF_ERR_BAD_FILE;
  };
  // The new tags count up, so each goes at the end of the tag-ordered
  // tables.
  int wcs_count = 0;
  for (std::size_t rank = 0; rank < locals.size(); ++rank) {
    const int local = locals[rank];
    const Store_object& o = *store_find(part.store, local);
    if (o.type == nx_wcs && ++wcs_count > 1) return refuse(first_object_line + rank, "a second wcs");
    tag_t tag = NULL_TAG;
    if (o.type != nx_attribute && !nx_untagged(o.type)) {
      tag = nx_new_tag();
      if (tag == NULL_TAG) {
        *reason = "the tags are used up";
        return UF_ERR_TAGS_USED_UP;
      }
      part.locals.emplace_hint(part.locals.end(), tag, local);
      auto& kind = part.kind_locals[static_cast<std::size_t>(o.type)];
      kind.emplace_hint(kind.end(), tag, local);
      part.sessions.set(static_cast<std::uint32_t>(local), tag);
      session.tags.set(tag, {&part, local});
    }
    // Tested before index_object(), which would replace the earlier expression of that name.
    if (o.type == nx_expression && part.expressions.count(o.properties[nx_p_name].text))
      return refuse(first_object_line + rank, "an expression name given twice");
    index_object(part, local, tag, o);
  }
  // What is missing has no line of its own, so the line just past the last object is reported.
  if (wcs_count == 0) return refuse(first_object_line + locals.size(), "a part without its wcs");
  const std::string& work_view = part.store.settings.at("work_view").text;
  for (const auto& [tag, local] : part.kind_locals[nx_view])
    if (store_find(part.store, local)->properties[nx_p_name].text == work_view) return 0;
  // The work view is the last setting, in name order.
  std::string why = "the work view ";
  why += work_view;
  why += " is no view of the part";
  return refuse(first_object_line - 1, why);
}

// Makes the display property of a new object: the work layer, two creation defaults, the line
// width and a 0. A part fresh from UF_PART_new() gives 1, 7, 1, 0, 0. The part's settings must
// exist already, as at() throws for one that is missing.
Store_property nx_new_display(const Nx_part& part, Nx_kind kind) {
  const auto& defaults = part.store.settings.at("creation_defaults").ints;
  const auto& layers = part.store.settings.at("layers").ints;
  int work_layer = 1;
  for (int k = 0; k < UF_LAYER_MAX_LAYER; ++k)
    if (layers[k] == UF_LAYER_WORK_LAYER) work_layer = k + 1;
  int width = defaults[2];
  // Indexed by kind, so the entries must follow the order of the kinds; those not written out are
  // 0.
  static const int types[nx_kind_count] = {UF_point_type, UF_line_type, UF_circle_type, UF_conic_type,
                                           UF_spline_type, UF_plane_type, UF_matrix_type,
                                           UF_coordinate_system_type, UF_coordinate_system_type,
                                           UF_group_type, UF_expression_type, UF_view_type, 0};
  const auto& widths = part.store.settings.at("type_widths").ints;
  // The widths come as triples of type, subtype and width. A subtype of -1 or 0 fits, and as the
  // loop does not stop at the first match, the last one that fits wins over the default width.
  for (std::size_t k = 0; k < widths.size(); k += 3)
    if (widths[k] == types[kind] && (widths[k + 1] == -1 || widths[k + 1] == 0)) width = widths[k + 2];
  return nx_ints({work_layer, defaults[0], defaults[1], width, 0});
}

Store_object nx_plain_object(const Nx_part& part, Nx_kind kind, std::vector<int> links, std::vector<int> ints,
                             std::vector<double> reals, std::string text) {
  Store_object o;
  o.type = kind;
  // The order of the properties is fixed: display, an empty name, links, ints, reals, text.
  // Readers find them by position.
  o.properties = {nx_new_display(part, kind), nx_text(""), nx_links(std::move(links)), nx_ints(std::move(ints)),
                  nx_reals(reals.data(), static_cast<int>(reals.size())), nx_text(std::move(text))};
  return o;
}

// Writes the length, a colon and the text, so "abc" becomes "3:abc". As the length says where a
// text ends, it may itself hold colons or newlines.
void nx_put_counted_text(std::string& to, std::string_view text) {
  to += std::to_string(text.size());
  to += ':';
  to += text;
}

// Reads back what nx_put_counted_text() wrote: "3:abc0:" gives "abc" and an empty text. Empty
// input is a valid empty list. After false, out may hold the texts read before the bad one.
bool nx_counted_texts(const std::string& from, std::size_t max_text, std::vector<std::string>& out) {
  out.clear();
  std::size_t at = 0;
  while (at < from.size()) {
    const std::size_t colon = from.find(':', at);
    // A length needs at least one digit and at most nine, which keeps n below 1,000,000,000 and
    // free of overflow.
    if (colon == std::string::npos || colon == at || colon - at > 9) return false;
    std::size_t n = 0;
    for (std::size_t k = at; k < colon; ++k) {
      if (from[k] < '0' || from[k] > '9') return false;
      n = n * 10 + static_cast<std::size_t>(from[k] - '0');
    }
    // The length is compared with what is left, not added to the position, so it cannot overflow.
    // In "5:ab" only 2 characters follow the colon, so 5 is refused.
    if (n > max_text || n > from.size() - colon - 1) return false;
    out.emplace_back(from, colon + 1, n);
    at = colon + 1 + n;
  }
  return true;
}

// Allocates memory that the caller gives back through UF_free(), which accepts only addresses
// noted here. A request for 0 bytes takes 1, so that null can only mean failure.
void* nx_hand_out(std::size_t bytes) {
  void* p = std::malloc(bytes ? bytes : 1);
  if (p) session.handed_out.insert(p);
  return p;
}

char* nx_hand_out_text(const std::string& text) {
  char* p = static_cast<char*>(nx_hand_out(text.size() + 1));
  if (p) std::memcpy(p, text.c_str(), text.size() + 1);
  return p;
}

// An empty list is a success with a null array and count 0. When memory runs out the count stays 0
// as well.
int nx_hand_out_tags(const std::vector<tag_t>& tags, tag_t** out, int* count) {
  *out = nullptr;
  *count = 0;
  if (tags.empty()) return 0;
  *out = static_cast<tag_t*>(nx_hand_out(tags.size() * sizeof(tag_t)));
  if (!*out) return UF_ERR_BAD_VALUE;
  std::copy(tags.begin(), tags.end(), *out);
  *count = static_cast<int>(tags.size());
  return 0;
}

int nx_hand_out_session_tags(const Nx_part& part, const std::vector<int>& locals, tag_t** out, int* count) {
  std::vector<tag_t> tags;
  tags.reserve(locals.size());
  // A local without a tag still takes its place as NULL_TAG, so the array matches the locals one
  // for one.
  for (int local : locals) tags.push_back(nx_session_tag(part, local));
  return nx_hand_out_tags(tags, out, count);
}

Store_property nx_reals(const double* values, int count) {
  Store_property p;
  p.kind = Store_kind::reals;
  p.reals.assign(values, values + count);
  return p;
}
Store_property nx_ints(std::vector<int> values) {
  Store_property p;
  p.kind = Store_kind::ints;
  p.ints = std::move(values);
  return p;
}
Store_property nx_text(std::string text) {
  Store_property p;
  p.kind = Store_kind::text;
  p.text = std::move(text);
  return p;
}
Store_property nx_links(std::vector<int> links) {
  Store_property p;
  p.kind = Store_kind::links;
  // Links are kept in the same field as plain ints and only the kind tells them apart, which is
  // why nx_remove() edits a group's members through ints.
  p.ints = std::move(links);
  return p;
}

void nx_fault_set(const char* routine, int call_number, int code) {
  store_fault_set(session.faults, routine, call_number, code);
}
void nx_faults_off() { store_faults_off(session.faults); }

// Starts the kernel and reads the session's start data. It asks the fault table itself, as
// nx_enter() would refuse a session not yet initialised. A second call in a running session starts
// nothing and returns 0.
int UF_initialize() {
  const int fault = store_fault_check(session.faults, "UF_initialize").code;
  if (fault) return fault;
  // The session's kernel runs in its NX-session setting, through the
  // session's own file interface.
  if (!session.initialized) {
    kernel_session_start(KERNEL_NX_SESSION);
    if (PK_SESSION_register_frustrum(&nx_frustrum()) != 0) return UF_ERR_KERNEL;
    const int journal = 0, name_length = 0, reserved = 0, argument = 0;
    // The failure code starts at -1, so a start that never sets it counts as failed.
    int version = 0, ifail = -1;
    STAMOD(&journal, &name_length, "", &reserved, &argument, &version, &ifail);
    if (ifail != 0) {
      kernel_session_start(KERNEL_STANDALONE);
      return UF_ERR_KERNEL;
    }
    nx_assem_options_reset();
    // The modeller is running by now, so a failure here must stop it before the standalone setting
    // returns; initialized stays false and the call can be made again.
    if (int status = nx_read_session_start()) {
      int stopped = 0;
      STOMOD(&stopped);
      kernel_session_start(KERNEL_STANDALONE);
      return status;
    }
  }
  session.initialized = true;
  return 0;
}

int UF_is_initialized() { return session.initialized ? 1 : 0; }

// Ends the session in dependency order: builders and undo marks, then the parts, and the kernel
// only after that, since dropping a part releases its bodies. Memory handed out stays on its list
// and can still be freed.
int UF_terminate() {
  if (int s = nx_enter("UF_terminate")) return s;
  nx_open_builders_end();
  nx_undo_forget();
  while (!session.parts.empty()) drop_part(session.parts.back().get());
  // The session owns the lists and evaluators, so pointers to them that a caller kept are dead
  // from here on.
  for (uf_list_s* l : session.lists) delete l;
  session.lists.clear();
  for (UF_EVAL_s* e : session.evaluators) delete e;
  session.evaluators.clear();
  // The kernel stops with the session (every body ends), and forgets the
  // session's file interface.
  int ifail = 0;
  STOMOD(&ifail);
  kernel_session_start(KERNEL_STANDALONE);
  nx_read_session_end();
  nx_facet_defaults_reset();
  nx_surface_evaluators_forget();
  session.initialized = false;
  // A new session numbers its objects afresh, as each NX session does:
  // nothing of this one keeps a tag.
  session.occurrences = Nx_occurrence_tree{};
  nx_open_objects_forget();
  session.drafting.synced_views.clear();
  nx_partitions_forget();
  // Numbering restarts only if no tag is left, since otherwise a new object could receive one
  // still in use.
  if (session.tags.empty()) session.next_tag = 1;
  session.display_state = 1;
  session.drafting.text_mode = 0;
  return 0;
}

int UF_get_release(char** release) {
  if (int s = nx_enter("UF_get_release")) return s;
  if (!release) return UF_ERR_NULL_ARGUMENT;
  *release = nx_hand_out_text(session.read.release);
  return *release ? 0 : UF_ERR_BAD_VALUE;
}

// Works without nx_enter(), so it can explain a status even when the session is not initialised.
// An unknown status leaves an empty message and returns 1.
int UF_get_fail_message(int status, char message[133]) {
  static const std::pair<int, const char*> texts[] = {
      {UF_ERR_NOT_INITIALIZED, "The NX Open session is not initialized"},
      {UF_ERR_NULL_ARGUMENT, "A required argument is null"},
      {UF_ERR_BAD_TAG, "The tag names no object of this session"},
      {UF_ERR_WRONG_CLASS, "The object is of another class"},
      {UF_ERR_BAD_VALUE, "A value is out of range"},
      {UF_ERR_NO_PART, "There is no work part"},
      {UF_ERR_FILE, "The part file cannot be read or written"},
      {UF_ERR_BAD_FILE, "The part file is not a valid part"},
      {UF_ERR_NOT_HANDED_OUT, "The memory was not allocated by NX Open or is freed already"},
      {UF_ERR_NOT_ORTHONORMAL, "The matrix is not orthonormal"},
      {UF_ERR_RADIUS, "A radius is not positive"},
      {UF_ERR_KNOTS, "The knot sequence is invalid"},
      {UF_ERR_WEIGHT, "A pole weight is not positive"},
      {UF_ERR_CONIC_SUBTYPE, "Invalid conic subtype"},
      {UF_ERR_NAME, "The name is invalid or in use"},
      {UF_ERR_PART_LOADED, "The part is already loaded"},
      {UF_ERR_NO_ATTRIBUTE, "No such attribute"},
      {UF_ERR_EXPRESSION, "Invalid expression"},
      {UF_ERR_NO_DRAWING, "The part has no drawing"},
      {UF_ERR_TAGS_USED_UP, "No more tags"},
      {UF_ERR_IN_USE, "The object is in use"},
      {UF_ERR_FILE_EXISTS, "The part file exists already"},
      {UF_ERR_MODIFIED, "The part is modified"},
      {UF_ERR_NO_NAME, "The object has no name"},
      {UF_ERR_NOT_SUPPORTED, "The operation is not supported"},
      {UF_ERR_SESSION_RUNNING, "The session is running already"},
      {UF_ERR_NO_VIEW, "No such view"},
      {UF_ERR_DEGENERATE, "Degenerate curve"},
      {UF_UNDO_ERR_NO_MARK, "No such undo mark"},
      {UF_UNDO_ERR_PART_CLOSED, "A part of the undo mark was closed"},
      {UF_UNDO_ERR_KERNEL, "The modeller could not set or undo its mark"},
      {UF_MODL_ERR_SHEET_TARGET, "A sheet target cannot take a solid tool"},
      {UF_MODL_ERR_TOOL_OUTSIDE, "The tool body does not intersect the target body"},
      {UF_MODL_ERR_NOT_EVALUATED, "The feature cannot be evaluated"},
      {UF_ERR_NO_TARGET, "The feature has no target body"},
      {UF_MODL_ERR_NO_RESULT, "The operation would leave no body"},
      {UF_MODL_ERR_NO_LOCATION, "The feature has no location"},
      {UF_MODL_ERR_NO_DIRECTION, "The feature has no direction"},
  };
  if (!message) return 1;
  message[0] = '\0';
  for (const auto& [code, text] : texts)
    if (code == status) {
      // The caller's array holds 132 characters and the end mark; a longer text would be cut.
      std::snprintf(message, 133, "%s", text);
      return 0;
    }
  return 1;
}

// The result points into the process environment and is not the caller's: UF_free() answers
// UF_ERR_NOT_HANDED_OUT for it. A variable that is not set gives null with status 0.
int UF_translate_variable(const char* variable, char** translation) {
  if (int s = nx_enter("UF_translate_variable")) return s;
  if (!variable || !translation) return UF_ERR_NULL_ARGUMENT;
  *translation = std::getenv(variable);
  return 0;
}

// Null is accepted and does nothing. An address not on the list, or freed before, is reported and
// not passed to free(). The session need not be initialised.
int UF_free(void* data) {
  if (!data) return 0;
  const auto it = session.handed_out.find(data);
  if (it == session.handed_out.end()) return UF_ERR_NOT_HANDED_OUT;
  session.handed_out.erase(it);
  std::free(data);
  return 0;
}

std::string nx_last_open_failure() { return session.last_open_failure; }

// Makes an empty part in memory: settings, then the wcs, then the standard views. No file is
// written, but the name must be free both among the loaded parts and on disk.
int UF_PART_new(const char* part_name, int units, tag_t* part) {
  if (int s = nx_enter("UF_PART_new")) return s;
  if (!part_name || !part) return UF_ERR_NULL_ARGUMENT;
  *part = NULL_TAG;
  if (units != UF_PART_METRIC && units != UF_PART_ENGLISH) return UF_ERR_BAD_VALUE;
  if (!*part_name) return UF_ERR_NAME;
  const std::string file = part_file_name(part_name);
  if (loaded_part(file)) return UF_ERR_PART_LOADED;
  if (os_file_exists(file.c_str())) return UF_ERR_FILE_EXISTS;
  auto p = std::make_unique<Nx_part>();
  p->file_name = file;
  store_reset(p->store, &nx_schema);
  // The settings come before the first object, as nx_new_display() reads the layers, defaults and
  // widths from them.
  auto& set = p->store.settings;
  set["units"] = nx_ints({units});
  set["release"] = nx_text(session.read.release);
  // Both are the same length: 0.001 inch is 0.0254 mm.
  const double distance = units == UF_PART_METRIC ? 0.0254 : 0.001, angle = 0.5;
  set["distance_tolerance"] = nx_reals(&distance, 1);
  set["angle_tolerance"] = nx_reals(&angle, 1);
  // Entry k stands for layer k + 1, so layer 1 is the work layer and the others are active.
  std::vector<int> layers(UF_LAYER_MAX_LAYER, UF_LAYER_ACTIVE_LAYER);
  layers[0] = UF_LAYER_WORK_LAYER;
  set["layers"] = nx_ints(layers);
  std::vector<double> palette;
  std::string names;
  default_palette(palette, names);
  set["palette"] = nx_reals(palette.data(), static_cast<int>(palette.size()));
  set["palette_names"] = nx_text(names);
  set["creation_defaults"] = nx_ints({7, 1, 0});
  set["type_widths"] = nx_ints({});
  std::vector<int> parameters(24, 0);
  parameters[18] = 1;
  set["display_parameters"] = nx_ints(parameters);
  set["layout"] = nx_text("L1");
  // Must name one of standard_views, as nx_index_part() refuses a part whose work view does not
  // exist.
  set["work_view"] = nx_text("TFR-ISO");
  set["next_expression"] = nx_ints({1});
  p->tag = nx_new_tag();
  if (p->tag == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  Store_object wcs;
  wcs.type = nx_wcs;
  const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  wcs.properties = {nx_new_display(*p, nx_wcs), nx_text(""), nx_reals(identity, 12)};
  if (nx_add(*p, wcs) == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  for (const Standard_view& v : standard_views) {
    Store_object view;
    view.type = nx_view;
    double m[9];
    orthonormal(v.x, v.y, m);
    const double centre[3] = {0, 0, 0}, scale = 1;
    view.properties = {nx_new_display(*p, nx_view), nx_text(v.name), nx_reals(m, 9), nx_reals(centre, 3),
                       nx_reals(&scale, 1), nx_ints({1, 1, 1, 1, 1, 1})};
    if (nx_add(*p, view) == NULL_TAG) return UF_ERR_TAGS_USED_UP;
  }
  p->modified = true;
  // Number 0 marks this as the tag of the part, not of an object in it.
  session.tags.set(p->tag, {p.get(), 0});
  session.work = p.get();
  *part = p->tag;
  // The move hands over ownership but leaves the part where it is, so the pointers stored above
  // stay good.
  nx_keep_part(std::move(p));
  return 0;
}

int UF_PART_open(const char* part_name, tag_t* part, UF_PART_load_status_t* load_status) {
  return open_part("UF_PART_open", part_name, part, load_status);
}

int UF_PART_open_quiet(const char* part_name, tag_t* part, UF_PART_load_status_t* load_status) {
  // Loaded only: the displayed part stays (the first part loaded becomes it).
  Nx_part* displayed = session.work;
  const int status = open_part("UF_PART_open_quiet", part_name, part, load_status);
  if (displayed) session.work = displayed;
  return status;
}

// Frees the names before the array that holds them. The structure is cleared afterwards, so a
// second call finds only nulls and returns 0.
int UF_PART_free_load_status(UF_PART_load_status_t* load_status) {
  if (!load_status) return UF_ERR_NULL_ARGUMENT;
  if (load_status->file_names)
    for (int k = 0; k < load_status->n_parts; ++k) UF_free(load_status->file_names[k]);
  int status = UF_free(load_status->file_names);
  if (int s = UF_free(load_status->statuses)) status = s;
  *load_status = {};
  return status;
}

int UF_PART_save() {
  if (int s = nx_enter("UF_PART_save")) return s;
  if (!session.work) return UF_ERR_NO_PART;
  return nx_save_part(*session.work, session.work->file_name);
}

int UF_PART_save_as(const char* new_name) {
  if (int s = nx_enter("UF_PART_save_as")) return s;
  if (!new_name) return UF_ERR_NULL_ARGUMENT;
  if (!session.work) return UF_ERR_NO_PART;
  if (!*new_name) return UF_ERR_NAME;
  const std::string file = part_file_name(new_name);
  const Nx_part* other = loaded_part(file);
  // Saving under the part's own present name is allowed; only another loaded part blocks it.
  if (other && other != session.work) return UF_ERR_PART_LOADED;
  const int status = nx_save_part(*session.work, file);
  // The new name is taken on only once the file is written, so a failed save leaves the part under
  // its old one.
  if (status == 0) nx_rename_part(*session.work, file);
  return status;
}

namespace {

// The part and every component below it, but for components that a part
// staying open places (with theirs): those stay loaded for it.
std::vector<Nx_part*> components_to_close(Nx_part* part) {
  std::vector<Nx_part*> closing = {part};
  // The list grows while it is walked, hence the index. A child is added once only, so shared
  // components are not repeated and the walk ends.
  for (std::size_t k = 0; k < closing.size(); ++k)
    for (Nx_part* child : nx_loaded_children(*closing[k]))
      if (std::find(closing.begin(), closing.end(), child) == closing.end()) closing.push_back(child);
  // Repeats until a pass spares nothing, as each component spared becomes a staying part that
  // keeps its own children. If A places B, B places C, and D stays open and places B, then B is
  // spared first, C follows, and only A closes.
  for (bool kept = true; kept;) {
    kept = false;
    for (const auto& open : session.parts) {
      if (std::find(closing.begin(), closing.end(), open.get()) != closing.end()) continue;
      for (Nx_part* child : nx_loaded_children(*open)) {
        const auto at = std::find(closing.begin(), closing.end(), child);
        // The part that was asked for is closed even when another open part places it.
        if (at == closing.end() || *at == part) continue;
        closing.erase(at);
        kept = true;
      }
    }
  }
  return closing;
}

}  // namespace

int UF_PART_close(tag_t part, int scope, int mode) {
  if (int s = nx_enter("UF_PART_close")) return s;
  Nx_part* p = nx_part_of_tag(part);
  // A tag that names an object inside a part gives UF_ERR_WRONG_CLASS. The arguments p and scope
  // serve only as places for the result here, as the call ends.
  if (!p) return nx_find(part, p, scope) == 0 ? UF_ERR_WRONG_CLASS : UF_ERR_BAD_TAG;
  if ((scope != 0 && scope != 1) || (mode != 0 && mode != 1)) return UF_ERR_BAD_VALUE;
  std::vector<Nx_part*> closing = {p};
  if (scope == 1) closing = components_to_close(p);
  // Mode 0 looks at the whole list before anything is dropped, so one modified part keeps them all
  // open. Mode 1 closes without asking and unsaved changes are lost.
  if (mode == 0)
    for (const Nx_part* c : closing)
      if (c->modified) return UF_ERR_MODIFIED;
  for (Nx_part* c : closing) drop_part(c);
  return 0;
}

int UF_PART_close_all() {
  if (int s = nx_enter("UF_PART_close_all")) return s;
  while (!session.parts.empty()) drop_part(session.parts.back().get());
  return 0;
}

// NULL_TAG stands both for no part and for a failed entry test.
tag_t UF_PART_ask_display_part() {
  if (nx_enter("UF_PART_ask_display_part")) return NULL_TAG;
  return session.work ? session.work->tag : NULL_TAG;
}

int UF_PART_set_display_part(tag_t part) {
  if (int s = nx_enter("UF_PART_set_display_part")) return s;
  Nx_part* p = nx_part_of_tag(part);
  if (!p) return UF_ERR_BAD_TAG;
  session.work = p;
  return 0;
}

int UF_PART_ask_units(tag_t part, int* units) {
  if (int s = nx_enter("UF_PART_ask_units")) return s;
  if (!units) return UF_ERR_NULL_ARGUMENT;
  Nx_part* p = nx_part_of_tag(part);
  if (!p) return UF_ERR_BAD_TAG;
  *units = p->store.settings.at("units").ints[0];
  return 0;
}

logical UF_PART_is_modified(tag_t part) {
  if (nx_enter("UF_PART_is_modified")) return false;
  const Nx_part* p = nx_part_of_tag(part);
  return p && p->modified;
}

// A failed entry test or a null name reads as not loaded.
int UF_PART_is_loaded(const char* part_name) {
  if (nx_enter("UF_PART_is_loaded") || !part_name) return 0;
  return loaded_part(part_file_name(part_name)) ? 1 : 0;
}

tag_t UF_PART_ask_part_tag(const char* part_name) {
  if (nx_enter("UF_PART_ask_part_tag") || !part_name) return NULL_TAG;
  const Nx_part* p = loaded_part(part_file_name(part_name));
  return p ? p->tag : NULL_TAG;
}

int UF_PART_ask_part_name(tag_t part, char part_name[257]) {
  if (int s = nx_enter("UF_PART_ask_part_name")) return s;
  if (!part_name) return UF_ERR_NULL_ARGUMENT;
  const Nx_part* p = nx_part_of_tag(part);
  if (!p) return UF_ERR_BAD_TAG;
  // The array holds 256 characters and the end mark; a longer name is refused, not cut.
  if (p->file_name.size() > 256) return UF_ERR_NAME;
  std::memcpy(part_name, p->file_name.c_str(), p->file_name.size() + 1);
  return 0;
}

int UF_PART_ask_drawings(tag_t part, int* count, tag_t** drawings) {
  if (int s = nx_enter("UF_PART_ask_drawings")) return s;
  if (!count || !drawings) return UF_ERR_NULL_ARGUMENT;
  Nx_part* p = nx_part_of_tag(part);
  if (!p) return UF_ERR_BAD_TAG;
  std::vector<tag_t> found;
  // The table is in tag order, so the drawings are too.
  for (const auto& [tag, local] : p->locals)
    if (store_find(p->store, local)->type == nx_drawing) found.push_back(tag);
  *count = static_cast<int>(found.size());
  *drawings = nullptr;
  if (found.empty()) return 0;
  *drawings = static_cast<tag_t*>(nx_hand_out(found.size() * sizeof(tag_t)));
  if (!*drawings) return UF_ERR_BAD_VALUE;
  std::copy(found.begin(), found.end(), *drawings);
  return 0;
}

std::string nx_part_file_name(const char* name) { return part_file_name(name); }

Nx_part* nx_loaded_part(const std::string& file) { return loaded_part(file); }

// Takes ownership of the part. The list holds it, while the file table only points to it and
// follows its present file_name. The work part is left to the caller.
Nx_part* nx_keep_part(std::unique_ptr<Nx_part> part) {
  Nx_part* kept = part.get();
  session.files[kept->file_name] = kept;
  session.parts.push_back(std::move(part));
  return kept;
}

void nx_rename_part(Nx_part& part, const std::string& file) {
  // The old name is needed to find the entry, so this comes before file_name changes. If the name
  // stays the same, the entry is taken out and put back.
  const auto named = session.files.find(part.file_name);
  if (named != session.files.end() && named->second == &part) session.files.erase(named);
  part.file_name = file;
  session.files[file] = &part;
}

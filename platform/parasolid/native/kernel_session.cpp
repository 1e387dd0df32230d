// The kernel session, roll-back marks, interface parameters, the error
// handler, arrays handed out, deletion, identifiers and the saved state.
// The entity records and their text form are described in
// kernel_records.cpp.
#include "platform/parasolid/core/kernel_session.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/os/os_errors.h"
#include "platform/os/os_output.h"
#include "platform/parasolid/api/kernel_body.h"
#include "platform/parasolid/core/kernel_codes.h"
#include "platform/parasolid/core/kernel_frustrum.h"
#include "platform/parasolid/core/kernel_records.h"
#include "platform/parasolid/core/kernel_state.h"
#include "platform/store/store_text.h"

namespace {

Kernel_session session;

// The property and record builders of the kernel records, by a short name.
constexpr auto& ints = kernel_ints;

// A system attribute definition of the kernel.
void add_system_definition(const char* name, std::vector<int> fields, std::vector<int> owners) {
  Store_object o;
  o.type = KT_DEFINITION;
  Store_property n;
  n.kind = Store_kind::text;
  n.text = name;
  o.properties.push_back(n);
  o.properties.push_back(ints({1, 0, 0, 0, 1}));
  o.properties.push_back(ints({}));
  o.properties.push_back(ints(std::move(owners)));
  o.properties.push_back(ints(std::move(fields)));
  store_insert(session.store, std::move(o));
}

// The system attribute definitions every session holds, in tag order.
struct System_definition {
  const char* name;
  std::vector<int> fields, owners;
};
const std::vector<System_definition>& system_definitions() {
  const int real = KERNEL_FIELD_REAL;
  static const std::vector<System_definition> all = {
      {"SDL/TYSA_COLOUR", {real, real, real}, {KERNEL_CLASS_BODY, KERNEL_CLASS_FACE, KERNEL_CLASS_EDGE}},
      {"SDL/TYSA_TRANSLUCENCY", {real}, {KERNEL_CLASS_BODY, KERNEL_CLASS_FACE}},
      {"SDL/TYSA_NAME",
       {KERNEL_FIELD_CHARACTERS},
       {KERNEL_CLASS_ASSEMBLY, KERNEL_CLASS_BODY, KERNEL_CLASS_INSTANCE, KERNEL_CLASS_SHELL, KERNEL_CLASS_FACE,
        KERNEL_CLASS_LOOP, KERNEL_CLASS_EDGE, KERNEL_CLASS_VERTEX, KERNEL_CLASS_SURFACE, KERNEL_CLASS_CURVE,
        KERNEL_CLASS_POINT}},
      {"SDL/TYSA_DENSITY", {real}, {KERNEL_CLASS_BODY}},
  };
  return all;
}

// Adds the system definitions the state lacks (a state saved before a
// definition existed), each under a new tag.
void add_missing_system_definitions() {
  for (const System_definition& d : system_definitions()) {
    bool found = false;
    for (const auto& [tag, o] : session.store.objects)
      if (o.type == KT_DEFINITION && o.properties[0].text == d.name) found = true;
    if (!found) add_system_definition(d.name, d.fields, d.owners);
  }
}

void start(int setting) {
  // Arrays of the program's interface were freed through it when its
  // session stopped.
  for (const auto& [array, held] : session.arrays)
    if (!held.from_frustrum) std::free(const_cast<void*>(array));
  session.arrays.clear();
  session.rollback_size = KERNEL_ROLLBACK_SIZE_AT_START;
  session.composite_surfaces = 0;
  session.transmit_made = 0;
  session.transmit_deleted = 0;
  session.receipt = {};
  session.receive_checks = 0;
  session.body_checks = 0;
  session.keep_sound_texts = false;
  session.sound_texts.clear();
  session.sound_texts_bytes = 0;
  session.expected_sound_digest.clear();
  session.regions.clear();
  session.body_regions.clear();
  kernel_forget_converted_body();
  session.started = true;
  ++session.number;
  session.setting = setting == KERNEL_NX_SESSION ? KERNEL_NX_SESSION : KERNEL_STANDALONE;
  store_reset(session.store, &kernel_schema());
  session.store.settings[KERNEL_SETTING_PARAMETERS] = ints({1, 0});
  store_faults_off(session.faults);
  session.callbacks = Kernel_error_callbacks{};
  for (const System_definition& d : system_definitions()) add_system_definition(d.name, d.fields, d.owners);
  // The entities' tags start at one place whatever the number of system
  // definitions, so that a definition added later changes no tag a caller
  // or a saved file holds.
  session.store.next_tag = KERNEL_FIRST_ENTITY_TAG;
}

int roll_back_to(int mark_index) {
  if (mark_index < 0) return KERNEL_NO_MARK;
  store_roll_back(session.store, mark_index);
  return 0;
}

int parameter_index(int parameter) {
  if (parameter == KERNEL_PARAMETER_SELF_INTERSECTION_CHECKS) return 0;
  if (parameter == KERNEL_PARAMETER_FEWER_CHECKS) return 1;
  return -1;
}

// The parameters the session keeps beside its saved state: 5, the size of
// the roll-back file the next session's first mark opens, and 11, kept
// with no effect.
int* session_parameter(int parameter) {
  if (parameter == KERNEL_PARAMETER_ROLLBACK_SIZE) return &session.rollback_size;
  if (parameter == KERNEL_PARAMETER_COMPOSITE_SURFACES) return &session.composite_surfaces;
  return nullptr;
}

}  // namespace

Kernel_session& kernel_session() {
  if (!session.started) start(KERNEL_STANDALONE);
  return session;
}

bool kernel_enter(const char* routine, int* ifail) {
  if (!ifail) return true;
  kernel_test_interrupt(routine);
  kernel_abort_clear();
  if (kernel_frustrum_stopped()) {
    kernel_report(routine, ifail, KERNEL_NOT_STARTED);
    return true;
  }
  kernel_journal(routine);
  Kernel_session& s = kernel_session();
  const Store_fault_hit hit = store_fault_check(s.faults, routine);
  if (hit.code == 0) return false;
  kernel_report(routine, ifail, hit.code);
  return true;
}

void kernel_report(const char* routine, int* ifail, int code) {
  *ifail = code;
  if (code != 0 && session.callbacks.handler) session.callbacks.handler(routine, code);
}

int kernel_enter_pk(const char* routine) {
  kernel_test_interrupt(routine);
  kernel_abort_clear();
  if (kernel_frustrum_stopped()) return kernel_result(routine, KERNEL_NOT_STARTED);
  kernel_journal(routine);
  Kernel_session& s = kernel_session();
  const Store_fault_hit hit = store_fault_check(s.faults, routine);
  return hit.code == 0 ? 0 : kernel_result(routine, hit.code);
}

int kernel_result(const char* routine, int code) {
  if (code != 0 && session.callbacks.handler) session.callbacks.handler(routine, code);
  return code;
}

int kernel_lookup(const int* tag, const Store_object** object) {
  if (!tag) return KERNEL_NULL_ARGUMENT;
  const Store_object* o = store_find(kernel_session().store, *tag);
  if (!o) return KERNEL_UNKNOWN_TAG;
  *object = o;
  return 0;
}

int kernel_lookup_class(const int* tag, int entity_class, const Store_object** object) {
  const Store_object* o = nullptr;
  const int code = kernel_lookup(tag, &o);
  if (code != 0) return code;
  if (kernel_type_class(o->type) != entity_class) return KERNEL_WRONG_CLASS;
  *object = o;
  return 0;
}

int kernel_add(Store_object object, int* tag) {
  const Store_object* added = nullptr;
  return kernel_add(std::move(object), tag, &added);
}

int kernel_add(Store_object object, int* tag, const Store_object** added) {
  if (kernel_abort_taken()) return KERNEL_ABORTED;
  Store& store = kernel_session().store;
  const int code = kernel_validate(store, 0, object);
  if (code != 0) return code;
  const int made = store_insert(store, std::move(object), added);
  if (made == 0) return KERNEL_NO_TAGS_LEFT;
  *tag = made;
  return 0;
}

int kernel_new_tag_list(std::vector<int> tags, int* list) {
  return kernel_add(kernel_record(KT_TAG_LIST, {kernel_ints(std::move(tags))}), list);
}

void kernel_session_start(int setting) {
  kernel_frustrum_forget();
  start(setting);
}

void kernel_session_reset(int setting) { start(setting); }

int kernel_session_setting() { return kernel_session().setting; }

long long kernel_session_number() { return kernel_session().number; }

std::string kernel_save_text() { return store_save_text(kernel_session().store); }

int kernel_load_text(std::string_view text, std::string* reason) {
  session.regions.clear();
  session.body_regions.clear();
  if (store_load_text(kernel_session().store, text, reason) != 0) return KERNEL_BAD_STATE_FILE;
  add_missing_system_definitions();
  ++session.number;
  return 0;
}

int kernel_save_file(const char* path, std::string* reason) {
  if (!path) return KERNEL_NULL_ARGUMENT;
  const std::string text = store_save_text(kernel_session().store);
  if (os_output_write_whole(path, text.data(), text.size()) == OS_OK) return 0;
  if (reason) *reason = "the file cannot be written";
  return KERNEL_FILE_FAILED;
}

int kernel_load_file(const char* path, std::string* reason) {
  if (!path) return KERNEL_NULL_ARGUMENT;
  session.regions.clear();
  session.body_regions.clear();
  const int result = store_load_file(kernel_session().store, path, reason);
  if (result == 0) {
    add_missing_system_definitions();
    ++session.number;
  }
  return result == 0 ? 0 : result == -2 ? KERNEL_FILE_FAILED : KERNEL_BAD_STATE_FILE;
}

void kernel_fault_set(const char* routine, int call_number, int code) {
  store_fault_set(kernel_session().faults, routine, call_number, code);
}

void kernel_fault_set_return(const char* routine, int call_number, int code, int return_code) {
  store_fault_set_return(kernel_session().faults, routine, call_number, code, return_code);
}

void kernel_faults_off() { store_faults_off(kernel_session().faults); }

void* kernel_array_alloc(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  Kernel_session::Array held{bytes, false};
  void* array = nullptr;
  if (const Kernel_frustrum* f = kernel_running_frustrum()) {
    if (bytes > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const int n = static_cast<int>(bytes);
    char* memory = nullptr;
    int status = -1;
    f->fmallo(&n, &memory, &status);
    if (status != 0 || !memory) return nullptr;
    array = memory;
    held.from_frustrum = true;
  } else {
    array = std::malloc(bytes);
  }
  if (array) kernel_session().arrays[array] = held;
  return array;
}

void ROLSMK(int* ifail) {
  if (kernel_enter("ROLSMK", ifail)) return;
  if (session.setting == KERNEL_NX_SESSION) return kernel_report("ROLSMK", ifail, KERNEL_MARKS_REFUSED);
  if (const int failed = kernel_rollback_file()) return kernel_report("ROLSMK", ifail, failed);
  const int mark = store_mark(session.store, KERNEL_MARK_INTERFACE);
  kernel_report("ROLSMK", ifail, mark == 0 ? KERNEL_NO_TAGS_LEFT : 0);
}

void ROLBLM(int* ifail) {
  if (kernel_enter("ROLBLM", ifail)) return;
  kernel_report("ROLBLM", ifail, roll_back_to(store_last_mark(session.store, KERNEL_MARK_INTERFACE)));
}

int PK_MARK_create(int* mark) {
  if (const int fault = kernel_enter_pk("PK_MARK_create")) return fault;
  if (!mark) return kernel_result("PK_MARK_create", KERNEL_NULL_ARGUMENT);
  if (const int failed = kernel_rollback_file()) return kernel_result("PK_MARK_create", failed);
  const int tag = store_mark(session.store, KERNEL_MARK_PK);
  if (tag == 0) return kernel_result("PK_MARK_create", KERNEL_NO_TAGS_LEFT);
  *mark = tag;
  return 0;
}

int PK_MARK_goto(int mark) {
  if (const int fault = kernel_enter_pk("PK_MARK_goto")) return fault;
  return kernel_result("PK_MARK_goto", roll_back_to(store_find_mark(session.store, mark)));
}

int PK_MARK_delete(int mark) {
  if (const int fault = kernel_enter_pk("PK_MARK_delete")) return fault;
  const int index = store_find_mark(session.store, mark);
  if (index < 0) return kernel_result("PK_MARK_delete", KERNEL_NO_MARK);
  store_drop_mark(session.store, index);
  return 0;
}

void OUINTP(const int* parameter, int* int_value, double* real_value, int* ifail) {
  if (kernel_enter("OUINTP", ifail)) return;
  if (!parameter || !int_value || !real_value) return kernel_report("OUINTP", ifail, KERNEL_NULL_ARGUMENT);
  const int index = parameter_index(*parameter);
  if (index < 0 && !session_parameter(*parameter)) return kernel_report("OUINTP", ifail, KERNEL_NOT_OFFERED);
  *int_value = index < 0 ? *session_parameter(*parameter) : session.store.settings[KERNEL_SETTING_PARAMETERS].ints[index];
  *real_value = 0;
  kernel_report("OUINTP", ifail, 0);
}

void SEINTP(const int* parameter, const int* int_value, const double* real_value, int* ifail) {
  if (kernel_enter("SEINTP", ifail)) return;
  if (!parameter || !int_value || !real_value) return kernel_report("SEINTP", ifail, KERNEL_NULL_ARGUMENT);
  const int index = parameter_index(*parameter);
  int* kept = index < 0 ? session_parameter(*parameter) : nullptr;
  if (index < 0 && !kept) return kernel_report("SEINTP", ifail, KERNEL_NOT_OFFERED);
  const bool size = *parameter == KERNEL_PARAMETER_ROLLBACK_SIZE;
  if ((size ? *int_value < 1 : (*int_value != 0 && *int_value != 1)) || !std::isfinite(*real_value))
    return kernel_report("SEINTP", ifail, KERNEL_BAD_VALUE);
  if (kept) *kept = *int_value;
  else session.store.settings[KERNEL_SETTING_PARAMETERS].ints[index] = *int_value;
  kernel_report("SEINTP", ifail, 0);
}

int PK_ERROR_ask_callbacks(Kernel_error_callbacks* callbacks) {
  if (const int fault = kernel_enter_pk("PK_ERROR_ask_callbacks")) return fault;
  if (!callbacks) return kernel_result("PK_ERROR_ask_callbacks", KERNEL_NULL_ARGUMENT);
  *callbacks = session.callbacks;
  return 0;
}

int PK_ERROR_register_callbacks(Kernel_error_callbacks callbacks) {
  if (const int fault = kernel_enter_pk("PK_ERROR_register_callbacks")) return fault;
  session.callbacks = callbacks;
  return 0;
}

int PK_MEMORY_free(void* array) {
  if (const int fault = kernel_enter_pk("PK_MEMORY_free")) return fault;
  if (!array) return 0;
  auto it = session.arrays.find(array);
  if (it == session.arrays.end()) return kernel_result("PK_MEMORY_free", KERNEL_FOREIGN_ARRAY);
  const Kernel_session::Array held = it->second;
  session.arrays.erase(it);
  if (!held.from_frustrum) {
    std::free(array);
    return 0;
  }
  const Kernel_frustrum* f = kernel_running_frustrum();
  const int n = static_cast<int>(held.bytes);
  char* memory = static_cast<char*>(array);
  int status = -1;
  if (f) f->fmfree(&n, &memory, &status);
  return status == 0 ? 0 : kernel_result("PK_MEMORY_free", KERNEL_FRUSTRUM_FAILED);
}

void DELENT(const int* entity, int* ifail) {
  if (kernel_enter("DELENT", ifail)) return;
  if (!entity) return kernel_report("DELENT", ifail, KERNEL_NULL_ARGUMENT);
  Store& store = session.store;
  const int tag = *entity;
  const Store_object* o = store_find(store, tag);
  if (!o) {
    if (store_find_mark(store, tag) >= 0) return kernel_report("DELENT", ifail, KERNEL_WRONG_CLASS);
    return kernel_report("DELENT", ifail, store_issued(store, tag) ? KERNEL_DEAD_TAG : KERNEL_UNKNOWN_TAG);
  }
  if (o->type == KT_DEFINITION && o->properties[1].ints[4] == 1)
    return kernel_report("DELENT", ifail, KERNEL_SYSTEM_ENTITY);
  // Attributes owned by the entity go with it; any other user keeps it.
  // A body goes with its topology and its own geometry, an assembly with
  // its instances.
  std::vector<int> owned;
  for (int user : store_users(store, tag)) {
    const Store_object* u = store_find(store, user);
    if (u && u->type == KT_ATTRIBUTE && u->properties[0].ints[0] == tag)
      owned.push_back(user);
    else if (u && o->type == KT_ASSEMBLY && u->type == KT_INSTANCE && u->properties[KI_LINKS].ints[0] == tag)
      continue;
    else
      return kernel_report("DELENT", ifail, KERNEL_IN_USE);
  }
  if (o->type == KT_BODY || o->type == KT_ASSEMBLY) {
    kernel_erase_body(store, tag);
    return kernel_report("DELENT", ifail, 0);
  }
  for (int attribute : owned)
    if (store_find(store, attribute)) store_erase(store, attribute);
  store_erase(store, tag);
  kernel_report("DELENT", ifail, 0);
}

void OUIDEN(const int* entity, int* identifier, int* ifail) {
  if (kernel_enter("OUIDEN", ifail)) return;
  if (!identifier) return kernel_report("OUIDEN", ifail, KERNEL_NULL_ARGUMENT);
  const Store_object* o = nullptr;
  const int code = kernel_lookup(entity, &o);
  if (code != 0) return kernel_report("OUIDEN", ifail, code);
  if (kernel_type_class(o->type) == KERNEL_CLASS_LIST) return kernel_report("OUIDEN", ifail, KERNEL_NO_IDENTIFIER);
  *identifier = *entity;
  kernel_report("OUIDEN", ifail, 0);
}

/*
 * Answers queries about elements: type, size, layer and visibility, the solid flag, open faces,
 * the contents of drafting dittos, the segments of composite curves and layer filters. Much of it
 * follows link words from one index entry to another, with step bounds so that a damaged chain
 * cannot loop for ever. The segment and filter iterators keep their place in the element id that
 * the caller hands back, and 0 starts a walk. Results depend on shared reader state such as the
 * current background plane, the current layer and the walk's current element, and some calls
 * change that state.
 */
#include "catia4/file/entity_info.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "catia4/file/block_store.h"
#include "catia4/file/colour_modes.h"
#include "catia4/file/element_entry.h"
#include "catia4/file/element_planes.h"
#include "catia4/file/element_record.h"
#include "catia4/file/element_size.h"
#include "catia4/file/planes_views.h"
#include "catia4/file/reader_state.h"
#include "catia4/file/references.h"
#include "catia4/file/visibility.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"
#include "runtime/options/entity_masks.h"

namespace {

// Gives -1 for a negative position, so a link that did not resolve can be passed in and simply
// fails the callers' count tests.
int pointer_count(int w) {
  const int n = w >= 0 ? read_index_count(w * 4) : -1;
  return n;
}

// Finds the first linked entry of type -2 and subtype 1, which carries the open-face list. The
// result is a word position, not an element id; -1 means there is none. Unreadable links are
// skipped.
int open_face_link(int w) {
  if (w < 0) return -1;
  const int length = element_entry_length(w);
  for (int n = 10; n < 2 * length; ++n) {
    const int t = get_element_word(w, n);
    if (t < 0) continue;
    if (get_element_type(t) == -2 && get_element_subtype(t) == 1) return t;
  }
  return -1;
}

// Steps that find_layer_filter has taken over successive calls for one model.
struct Layer_filter_counter {
  int model = 0;
  int steps = 0;
};
Layer_filter_counter g_filter_counter;

// Nesting level of count_draw_ditto_entities, which limits its recursion.
int g_ditto_depth = 0;

}  // namespace

// Fills `info` in stages and returns at the first error, so later fields keep their zeros. Only a
// cirvis error comes back with the visibility and colour fields already set.
int entity_info(int model, int element, Catia4_entity_info& info) {
  info = Catia4_entity_info{};
  int zero = 0;
  int error = 0;
  cirtps(model, element, info.type, info.stype, zero, error);
  if (debug_at(5)) log_debug("Debug: cirtps ptype %d stype %d ier %d\n", info.type, info.stype, error);
  if (error != 0) return error;
  // cirsiz_of_type has no rule for these types and would answer 153, which would end the query
  // before layer and visibility are read. They keep size 0 without an error instead.
  static const int kNoSize[] = {24, 28, 212, 317, -3, 13, 35, 37, 46, 47, 90, 91, 95, 98, 99};
  const bool no_size = std::find(std::begin(kNoSize), std::end(kNoSize), info.type) != std::end(kNoSize) ||
                       (info.type == 17 && info.stype == 2);
  if (!no_size) {
    // The type is cirtps's, just read.
    cirsiz_of_type(model, element, info.type, info.size, error);
    if (debug_at(5)) log_debug("Debug: in entity_info cirsiz lmat %d ier %d\n", info.size, error);
    // An element on another background plane is sized on its own plane.
    int plane = 0;
    // The second sizing repeats the plane test, so it passes only if the current plane is the
    // element's by then. When entity_bpln fails, 14 stands and is returned.
    if (error == 14 && entity_bpln(model, element, info.type, plane) == 0) {
      error = 0;
      cirsiz_of_type(model, element, info.type, info.size, error);
    }
  }
  if (debug_at(5)) log_debug("Debug: in entity_info lmat = %d ier = %d\n", info.size, error);
  if (error != 0) {
    info.size = 0;
    return error;
  }
  cirlay(model, element, info.layer, error);
  if (debug_at(5)) log_debug("Debug: cirlay lay %d ier %d\n", info.layer, error);
  if (error != 0) return error;
  Catia4_visibility vis{};
  cirvis(model, element, vis, error);
  info.show = vis.shown;
  info.colour = vis.colour;
  // An element without a colour of its own is shown by the model's colour
  // visualisation mode.
  info.adjusted = 0;
  if (info.colour == 0 && info.type != 28 && info.type != 90 && info.type != 163) {
    info.colour = adjust_cat_colour(model, element, info.type);
    info.adjusted = 1;
  }
  if (debug_at(5))
    log_debug("Debug: cirvis ent %d sho %d pic %d col %d blnk %d thk %d lng %d ier %d\n", element, vis.shown,
              vis.pickable, vis.colour, vis.blanked, vis.thickness, vis.line_type, error);
  return error;
}

void read_solid_flag(int element, int& flag, int& error) {
  flag = 0;
  error = 0;
  if (element <= 0) {
    error = 1;
    return;
  }
  int bytes = 0;
  int err = 0;
  unsigned char* p = read_element_words(record_of_element(element), 173, 1, bytes, err);
  if (p == nullptr || bytes < 28) {
    std::free(p);
    error = 2;
    return;
  }
  // A big-endian word. Only the value 1 gives flag 0; any other, 0 included, gives 1. Failed reads
  // also leave the flag at 0, so callers must look at `error` first.
  const uint32_t w = (uint32_t{p[24]} << 24) | (uint32_t{p[25]} << 16) | (uint32_t{p[26]} << 8) | p[27];
  flag = w != 1 ? 1 : 0;
  std::free(p);
}

// A count of -1 means that the element has no usable open-face list, 0 that the list names no
// face. Faces beyond `capacity` are counted but not stored, so a first call with null `ids` gives
// the buffer size for a second.
void list_open_faces(int element, int& count, int* ids, int capacity) {
  count = -1;
  const int w = entry_of_element(element);
  const int link = open_face_link(w);
  if (link < 0) return;
  const int length = element_entry_length(link);
  if (2 * length <= 10) return;
  count = 0;
  for (int n = 10; n < 2 * length; ++n) {
    const int t = get_element_word(link, n);
    // The list entry may link back to the element it belongs to; that link is not a face.
    if (t < 0 || t == w) continue;
    if (get_element_type(t) != -2 || get_element_subtype(t) != 0) continue;
    if (ids != nullptr && count < capacity) ids[count] = element_id_of_entry(t);
    ++count;
  }
}

void count_open_faces(int element, int& count) { list_open_faces(element, count, nullptr, 0); }

// Clears the flags, indexed by element id, of what the open faces refer to: their references, the
// base surfaces of these, the references one level further down and the owners of kind 1. An error
// in a walk ends just that walk, and the result is 0 in every case.
int set_nosolide_gco(int model, int element, int* flags, int size) {
  if (debug_at(4)) log_debug("Debug: in set_nosolide_gco\n");
  int count = 0;
  list_open_faces(element, count, nullptr, 0);
  if (count <= 0) return 0;
  std::vector<int> faces(static_cast<size_t>(count));
  list_open_faces(element, count, faces.data(), count);
  auto clear = [&](int id) {
    // Slot 0 is left alone and ids from `size` up are ignored, so a short array is not overrun.
    if (id > 0 && id < size) flags[id] = 0;
  };
  for (int face : faces) {
    int previous = 0;
    for (int step = 0; step < 50000; ++step) {
      int ref = 0, end = 0, status = 0;
      next_element_reference(model, face, previous, ref, end, status);
      if (status != 0 || end || ref <= 0) break;
      clear(ref);
      int base = 0, type = 0;
      find_face_base_surface(model, ref, base, type, status);
      if (status == 0 && base > 0) clear(base);
      int inner_previous = 0;
      for (int k = 0; k < 50000; ++k) {
        int inner = 0, inner_end = 0, st = 0;
        next_element_reference(model, ref, inner_previous, inner, inner_end, st);
        if (st != 0 || inner_end || inner <= 0) break;
        clear(inner);
        int owner = 0, kind = 0;
        find_owning_element(model, inner, owner, kind, st);
        if (st == 0 && kind == 1) clear(owner);
        inner_previous = inner;
      }
      previous = ref;
    }
  }
  return 0;
}

// Counts the ditto itself plus the drafting elements in it, nested dittos included, and gives the
// highest id met inside. A ditto with three lines and a nested ditto of two lines gives 1 + 3 + (1
// + 2) = 7. The result is -1 when no background plane yields the ditto.
int count_draw_ditto_entities(int model, int& highest, int ditto, int return_element) {
  highest = 0;
  if (debug_at(25)) log_debug("Debug: in count_draw_ditto_entities %d\n", ditto);
  int plane = 0;
  int head = 0;
  double transform[6];
  // Tries one background plane after another until read_ditto_plane succeeds; the head it gives
  // starts the element walk. The -1 return lies before the depth counter is raised, which keeps
  // the counter balanced.
  for (int step = 0;; ++step) {
    int next = 0, end = 0, error = 0;
    cisbpl(model, plane, next, end, error);
    if (debug_at(4)) log_debug("Debug: cisbpl nump %d numf %d iend %d ier1 %d\n", plane, next, end, error);
    if (error != 0 && debug_at(4)) log_error("Error: finding next background plane %d\n", error);
    if (end || error != 0 || step > get_element_word_limit()) return -1;
    cicbpl(model, next, error);
    read_ditto_plane(model, ditto, head, transform, error);
    if (error == 0) break;
    plane = next;
  }
  int error = 0;
  set_current_element(head, error);
  static const int kDrafting[25] = {80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93,
                                    98, 99, 100, 101, 102, 104, 110, 182, 186, 187, 188};
  int count = 1;
  int element = 0;
  ++g_ditto_depth;
  for (int step = 0; step < 50000; ++step) {
    int found = 0, end = 0;
    gisetl(model, 25, kDrafting, element, found, end, error);
    if (error != 0) {
      log_error("Error: unexpected end of entity count - ier %d\n", error);
      break;
    }
    if (end) break;
    int type = 0, stype = 0, zero = 0;
    cirtps(model, found, type, stype, zero, error);
    // A ditto that meets itself, or one found at depth 32, counts as a single element. This ends
    // the recursion when dittos contain each other.
    if (type == 90 && found != ditto && g_ditto_depth < 32) {
      int inner_highest = 0;
      // The inner walk moves the current element, so `head` is passed for it to put back before
      // this walk goes on. The inner count already includes the nested ditto, hence no extra 1
      // here.
      const int inner = count_draw_ditto_entities(model, inner_highest, found, head);
      count += inner > 0 ? inner : 0;
      highest = std::max(highest, inner_highest);
    } else {
      count += 1;
    }
    highest = std::max(highest, found);
    element = found;
  }
  --g_ditto_depth;
  if (return_element > 0) set_current_element(return_element, error);
  else reset_walk_head();
  return count;
}

// Gives the segment after `previous`, or the first one for 0. Type 164 is a single segment,
// itself. Type 163 keeps its segments in a ring: word 10 of the composite points to the head, word
// 11 of each member to the next, and coming back to the head sets `end`. The head itself is never
// returned.
void next_composite_segment(int model, int composite, int previous, int& next, int& end_element, int& subtype,
                            int& end, int& error) {
  next = 0;
  end_element = 0;
  subtype = 0;
  end = 0;
  error = 0;
  const int w = entry_of_element(composite);
  const int type = w >= 0 ? get_element_type(w) : -9999;
  if (type == 164) {
    if (previous == 0) {
      next = composite;
      subtype = 3;
    } else {
      end = 1;
    }
    return;
  }
  if (type != 163) {
    error = 4001;
    return;
  }
  const int h = get_element_word(w, 10);
  if (h < 0) {
    error = 1992;
    return;
  }
  const int start = previous == 0 ? h : entry_of_element(previous);
  int cur = start >= 0 ? get_element_word(start, 11) : -1;
  const int bound = get_element_word_limit();
  for (int step = 0; step < bound; ++step) {
    if (cur < 0) {
      error = 1992;
      return;
    }
    if (cur == h) {
      end = 1;
      return;
    }
    const int sub = get_element_subtype(cur);
    if (get_element_type(cur) == -24 && sub >= 1 && sub <= 3) {
      const int id = element_id_of_entry(cur);
      Catia4_visibility vis{};
      int err = 0;
      cirvis(model, id, vis, err);
      // Its end element: a -24 element of subtype 4 near the segment.
      int e = cur;
      // Moves from entry to entry until word 14 or 15 links to an end element, word 14 taking
      // precedence. An entry with fewer than five links stops the search, and so does a shape it
      // does not expect; neither is an error.
      for (int k = 0; k < bound && pointer_count(e) > 4; ++k) {
        const int a = get_element_word(e, 14);
        const int b = get_element_word(e, 15);
        auto is_end = [](int x) { return x >= 0 && get_element_type(x) == -24 && get_element_subtype(x) == 4; };
        if (is_end(a) || is_end(b)) {
          const int found = is_end(a) ? a : b;
          if (found / 2 + 1 > 1) end_element = element_id_of_entry(found);
          break;
        }
        if (a == e && b == e) break;
        if (b < 0 || pointer_count(b) != 5) break;
        const int c = get_element_word(b, 14);
        // pointer_count accepts a negative `c`, so it may run before the test on the next line.
        const int cn = pointer_count(c);
        if (c < 0 || cn < 2) break;
        // Which word leads on depends on the link count: word 11 for two or three links, word 13
        // for more.
        e = (cn == 2 || cn == 3) ? get_element_word(c, 11) : get_element_word(c, 13);
        if (e < 0) break;
      }
      // Hidden segments are passed over unless the noshow mask is on, so the count and the
      // composite size leave them out as well.
      if (vis.shown == 1 || entity_masks.noshow) {
        next = id;
        subtype = sub;
        return;
      }
    }
    cur = get_element_word(cur, 11);
  }
  error = 1991;
}

// Counts by repeated calls of next_composite_segment, so both follow one visibility rule. On an
// error, `count` holds the segments found until then.
void count_cat_composite_segments(int model, int composite, int& count, int& error) {
  count = 0;
  error = 0;
  const int w = entry_of_element(composite);
  if (w >= 0 && get_element_type(w) == 164) {
    count = 1;
    return;
  }
  const int bound = get_element_word_limit();
  int previous = 0;
  for (int step = 0; step < bound; ++step) {
    int next = 0, end_element = 0, subtype = 0, end = 0, err = 0;
    next_composite_segment(model, composite, previous, next, end_element, subtype, end, err);
    if (err != 0) {
      // The offset marks errors of the walk: a broken link, 1992, comes out as 2992.
      error = err + 1000;
      return;
    }
    if (end) return;
    ++count;
    previous = next;
  }
  error = 3001;
}

void reset_layer_filter_steps() { g_filter_counter = Layer_filter_counter{}; }

// Follows the word 7 links to the next entry of type -5 and returns it in both `element` and
// `filter`, so the caller can pass `element` back to go on. The starting entry is not tested
// itself, otherwise the same filter would be found again.
void find_layer_filter(int model, int& element, int& filter, int& end, int& error) {
  filter = 0;
  end = 0;
  error = 0;
  select_catia_model(model, nullptr, nullptr, error);
  if (error != 0) return;
  if (g_filter_counter.model != model) g_filter_counter = Layer_filter_counter{model, 0};
  int cur;
  if (element == 0) {
    const int ira = get_ira(1);
    cur = ira >= 0 ? ira * 2 : -1;
  } else {
    cur = entry_of_element(element);
  }
  if (cur < 0) {
    error = 1992;
    return;
  }
  const int bound = get_element_word_limit();
  const bool counting = element != 0;
  // Every walk is bounded by the element count bound; the steps of walks
  // from an element also count against the model's counter.
  for (int step = 0;; ++step) {
    // The local bound alone would not stop a caller going round a closed chain, because each call
    // returns at the next filter. The shared counter adds up those short walks. Starting at
    // element 0 does not clear it; reset_layer_filter_steps or a change of model does.
    if (step >= bound - 1 || (counting && ++g_filter_counter.steps >= bound - 1)) {
      error = 1991;
      return;
    }
    const int next = get_element_word(cur, 7);
    if (next == 0) {
      end = 1;
      return;
    }
    if (next < 0) {
      error = 1992;
      return;
    }
    cur = next;
    if (get_element_type(cur) == -5) {
      filter = element_id_of_entry(cur);
      element = filter;
      return;
    }
  }
}

namespace {
// The highest bit of each byte comes first, and a set bit turns the layer off. Layer 10 is mask
// 0x20 of byte 1: when that bit is set, flags[10] is 0.
void bits_to_flags(const unsigned char* bits, int flags[256]) {
  for (int i = 0; i < 256; ++i) flags[i] = (bits[i / 8] >> (7 - i % 8)) & 1 ? 0 : 1;
}
}  // namespace

void read_layer_bits(int, int filter, int flags[256], int& error) {
  error = 0;
  int payload = 0, length = 0;
  // 256 layers at one bit each take 32 bytes. `flags` is left untouched on an error.
  if (filter < 1 || find_sub_record(record_of_element(filter), 2, 1, payload, length) != 0 || length < 32) {
    error = -2;
    return;
  }
  unsigned char bits[32];
  if (read_block(DATA_BLOCK, payload, 32, bits) != 0) {
    error = -3;
    return;
  }
  bits_to_flags(bits, flags);
}

// Element 0 stands for the model's own mask, at byte 1024 of the model block. For a real element
// the mask comes from its kind-21 sub-record and `state` tells how the current layer compares with
// the others.
void layer_filter_state(int, int element, int& state, int flags[256], int& error) {
  error = 0;
  state = 0;
  unsigned char bits[32];
  if (element == 0) {
    if (read_block(MODEL_BLOCK, 1024, 32, bits) != 0) {
      error = -3;
      return;
    }
    bits_to_flags(bits, flags);
    state = 1;
    return;
  }
  int payload = 0, length = 0;
  const int found = element < 1 ? -3 : find_sub_record(record_of_element(element), 21, 1, payload, length);
  // Only -5, no such sub-record, counts as having no filter; other failures are errors.
  if (found == -5) {
    // No filter: every layer is shown.
    for (int i = 0; i < 256; ++i) flags[i] = 1;
    state = 1;
    return;
  }
  if (found != 0 || length < 32) {
    error = -2;
    return;
  }
  if (read_block(DATA_BLOCK, payload, 32, bits) != 0) {
    error = -3;
    return;
  }
  bits_to_flags(bits, flags);
  const Catia4_reader_state& st = catia4_reader_state();
  // A current layer outside 0 to 255 is treated as layer 0, which keeps the index in range.
  const int v = st.current_layer >= 0 && st.current_layer < 256 ? st.current_layer : 0;
  const int w = entry_of_element(element);
  const int number = w >= 0 ? read_element_number(w * 4) : -1;
  // The current layer counts as on only when the element's number matches the current background
  // plane. The caller's array is changed too, not just the state.
  if (flags[v] == 1 && number != st.current_bpln) flags[v] = 0;
  bool others_clear = false;
  for (int i = 0; i < 256; ++i)
    if (i != v && flags[i] == 0) others_clear = true;
  // 0: current layer on, some other off; 1: all on; 2: only the current one off; 3: the current
  // one and some other off. With layer 5 current and just 5 and 7 on, the state is 0.
  if (flags[v] == 1) state = others_clear ? 0 : 1;
  else state = others_clear ? 3 : 2;
}

// Same query as layer_filter_state with `flags` and `state` in the other order; a view of 0 gives
// the model's mask.
void circfi(int model, int view, int flags[256], int& state, int& error) {
  layer_filter_state(model, view, state, flags, error);
}

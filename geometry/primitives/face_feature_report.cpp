// Report of the face feature attributes of B-rep solids.
#include "geometry/primitives/face_feature_report.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "gco/access/attribute_access.h"
#include "gco/access/attribute_rows.h"
#include "gco/model/attributes.h"
#include "gco/model/block_copy.h"
#include "gco/model/gco_block.h"
#include "gco/records/brep_topology.h"
#include "runtime/core/progress.h"

namespace {

// Collects, for each B-rep solid, which primitives its faces name in their feature attribute, and
// logs that relation both ways. read_face_feature_attributes walks the faces, turns each attribute
// into a list of primitive ids and gathers the faces under each id. The tag text of a primitive
// supplies the number by which order_by_tag_number sorts the entries between the two listings. The
// collection is local to one solid, so nothing carries over to the next. Without listing the walk
// still runs, and unreadable attributes are still reported as errors.
constexpr int kFaceFeatureAttribute = 88888;

// One primitive named by the faces of the current solid. number is derived from tag once, when the
// entry is made, and is the sort key; faces keeps the order in which the faces were met.
struct Primitive_faces {
  int id;
  std::string tag;
  int number;
  std::vector<int> faces;
};

// A decimal integer from `at` on (an optional sign, then digits up to the
// first other character; 0 without digits), held within the int range.
int decimal_at(const std::string& text, std::size_t at) {
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  long long value = 0;
  // Digits stop being added once the value passes INT_MAX, so the 64-bit sum cannot overflow
  // however long the text is. The clamp below then gives 2147483647, or -2147483647 after a minus
  // sign.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    if (value <= INT_MAX) value = 10 * value + (text[at] - '0');
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(negative ? -value : value);
}

int tag_number(const std::string& tag) {
  // A closing bracket anywhere selects the bracket rule: "A(3)(5)" gives 5, and "A)" gives -1 for
  // want of an opening one.
  if (tag.find(')') != std::string::npos) {
    const std::size_t open = tag.rfind('(');
    return open == std::string::npos ? -1 : decimal_at(tag, open + 1);
  }
  // Walks back over the trailing digits: "BOX7" gives 7 and "P-12" gives 12, as the minus is no
  // digit. "BOX" leaves first at the end of the text and gives 0.
  std::size_t first = tag.size();
  while (first > 0 && tag[first - 1] >= '0' && tag[first - 1] <= '9') --first;
  return decimal_at(tag, first);
}

std::string tag_of(HEntity_definition* slots, int count, int id) {
  char text[1024] = {};
  // An id outside the block or one without a readable tag gives an empty text, which tag_number
  // turns into 0.
  if (id < 0 || id >= count || copy_tag_attribute_text(slots, id, text, sizeof text) != 0) return {};
  return text;
}

void list_primitives(int solid, const char* stage, const std::vector<Primitive_faces>& primitives) {
  log_debug("<FEAT> : Solid %d : Feature attribute information (%s): %d primitives stored \n", solid, stage,
            static_cast<int>(primitives.size()));
  for (const Primitive_faces& p : primitives) {
    log_debug("<FEAT> : Primitive gco id : %d (%s) : Faces :", p.id, p.tag.c_str());
    for (int f : p.faces) log_continue(" %d", f);
    log_continue("\n");
  }
}

// Ascending by tag number: the largest of the first k entries (the first
// of equals) changes places with entry k, k running down to 2; the
// ordering stops once the largest number found is negative.
void order_by_tag_number(std::vector<Primitive_faces>& primitives) {
  // Numbers 3, 1, 2 become 2, 1, 3 and then 1, 2, 3. The order is not stable: two entries with
  // equal numbers change places.
  for (std::size_t k = primitives.size(); k >= 2; --k) {
    std::size_t largest = 0;
    for (std::size_t i = 1; i < k; ++i)
      if (primitives[i].number > primitives[largest].number) largest = i;
    // The rest of the range is negative too, so it stays at the front in its present order: -1,
    // -5, 4 is left as it is.
    if (primitives[largest].number < 0) break;
    if (largest != k - 1) std::swap(primitives[largest], primitives[k - 1]);
  }
}

}  // namespace

int read_face_feature_attributes(HEntity_definition* slots, int count, int listing) {
  if (!slots) return count;
  // Wraps the caller's slots because get_attribute_ints takes a block, while the other attribute
  // calls take the slot array.
  GCO_block_struct view{slots, count, count, 0};
  for (int s = 0; s < count; ++s) {
    const HEntity_definition& slot = slots[s];
    if (slot.he_id < 0 || !slot.header || slot.header->entity_type != GCO_BREPSOL || !slot.entity) continue;
    const BREPSOL* solid = static_cast<const BREPSOL*>(slot.entity);
    int total = 0;
    // faceid holds the faces of all shells in one run, so its length is the sum of the shell
    // counts. Negative counts add nothing, and without nfaces no face is visited.
    for (int h = 0; solid->nfaces && h < solid->nshells; ++h) total += solid->nfaces[h] > 0 ? solid->nfaces[h] : 0;
    std::vector<Primitive_faces> primitives;
    for (int k = 0; solid->faceid && k < total; ++k) {
      const int face = solid->faceid[k];
      if (face < 0 || face >= count) continue;
      int item = 0;
      // A face without the attribute is normal and is passed over without a message.
      if (find_attribute_index(slots, face, kFaceFeatureAttribute, &item) != 0) continue;
      const HEntity_definition& face_slot = slots[face];
      const bool is_face = face_slot.header && face_slot.header->entity_type == GCO_FACE && face_slot.entity;
      // The error lines name the solid stored in the FACE, which can differ from s, the slot being
      // walked. A slot that is no FACE falls back to s.
      const int owner = is_face ? static_cast<const FACE*>(face_slot.entity)->solid : s;
      int length = 0;
      if (get_attribute_length(slots, face, item, &length) != 0 || length < 0) {
        log_error("<ERROR> : Face id %d Solid %d : Feature Attributes Size Error\n", face, owner);
        continue;
      }
      std::vector<int> values(static_cast<std::size_t>(length));
      int n = length;
      if (get_attribute_ints(&view, face, item, &n, values.data()) != 0) {
        log_error("<ERROR> : Face id %d Solid %d : Feature Attribute Array Error\n", face, owner);
        continue;
      }
      // n goes in as the capacity and comes back as the number of values read, so the list is cut
      // to it.
      values.resize(static_cast<std::size_t>(n));
      if (listing) {
        log_debug("<FEAT> : Face id %d Solid %d Feature(s) :", face, s);
        for (int v : values) log_continue(" %d (%s)", v, tag_of(slots, count, v).c_str());
        log_continue("\n");
      }
      // If face 40 names 7 and 9 and face 41 names 9, the entries are 7 with face 40 and 9 with
      // faces 40 and 41. A face that names a primitive twice is listed twice under it.
      for (int v : values) {
        Primitive_faces* entry = nullptr;
        for (Primitive_faces& p : primitives)
          if (p.id == v) entry = &p;
        if (!entry) {
          const std::string tag = tag_of(slots, count, v);
          primitives.push_back(Primitive_faces{v, tag, tag_number(tag), {}});
          // Taken after push_back, which may move the entries and would invalidate an earlier
          // pointer.
          entry = &primitives.back();
        }
        entry->faces.push_back(face);
      }
    }
    if (listing) list_primitives(s, "pre-sort", primitives);
    if (primitives.size() > 1) order_by_tag_number(primitives);
    if (listing) list_primitives(s, "post-sort", primitives);
  }
  return count;
}

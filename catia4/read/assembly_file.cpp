/*
 * Extracts the part occurrences of an assembly file that is held whole in memory as bytes. The
 * layout must be read first: it checks the header lengths, fixes the bounds of the structure area
 * and maps block keys to offsets. The structure parser then scans that area token by token and,
 * for an occurrence record, follows key references through the map to its transformation, names
 * and external location. The placement function finally splits a part's twelve reals into scale,
 * matrix and translation. The functions pass data through the layout and part records and keep no
 * state of their own between calls.
 */
#include "catia4/read/assembly_file.h"

#include <cmath>
#include <cstring>

#include "catia4/file/numbers.h"
#include "runtime/core/progress.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The result is signed, so the bytes FF FF FF FF give -1 and callers can reject a negative length.
// The bounds are not checked here: four bytes must be known to fit before the call.
long be32(const Bytes& f, long at) {
  return static_cast<long>(static_cast<int32_t>((uint32_t{f[at]} << 24) | (uint32_t{f[at + 1]} << 16) |
                                                (uint32_t{f[at + 2]} << 8) | f[at + 3]));
}
// The conversion back to unsigned restores the 32 bits as stored, so keys with the top bit set
// still match in the map.
uint32_t key_at(const Bytes& f, long at) { return static_cast<uint32_t>(be32(f, at)); }
// Unsigned, 0 to 65535, so a length or count read this way is never negative and a step built on
// it always moves forward.
long be16(const Bytes& f, long at) { return (long{f[at]} << 8) | f[at + 1]; }
// The remaining size is compared by subtraction, so a large n cannot overflow a sum. With 100
// bytes, 4 at 96 fit and 5 do not; 0 bytes at the very end do.
bool fits(const Bytes& f, long at, long n) {
  return at >= 0 && n >= 0 && at <= static_cast<long>(f.size()) && n <= static_cast<long>(f.size()) - at;
}

// An entity name token at the position: its name and the position after it.
bool entity_name(const Bytes& f, long at, std::string& name, long& after) {
  // The token is 25 0 0, a two-byte length and the text. For "product" the length is 7 and the
  // position after it is 12 bytes on.
  if (!fits(f, at, 5) || f[at] != 25 || f[at + 1] != 0 || f[at + 2] != 0) return false;
  const long n = be16(f, at + 3);
  if (!fits(f, at + 5, n)) return false;
  name.assign(reinterpret_cast<const char*>(&f[at + 5]), static_cast<size_t>(n));
  after = at + 5 + n;
  return true;
}

// A start of -1 means that no record has been taken yet; the structure parser relies on this to
// keep the first shape record.
struct Record {
  long start = -1;  // the name token
  long after = -1;  // just after the name
  std::string name;
};

// The record the key designates, or none.
bool record_for(const Assembly_layout& l, const Bytes& f, uint32_t key, Record& r) {
  const auto found = l.offsets.find(key);
  if (found == l.offsets.end()) return false;
  // Table offsets count from S + 56: with S 1000 and offset 200 the name token is expected at
  // 1256. The offset comes unchecked from the table, so the name read on the next line is what
  // rejects one that is negative or past the end.
  const long at = found->second + l.S + 56;
  if (!entity_name(f, at, r.name, r.after)) return false;
  r.start = at;
  return true;
}

// The key of the n-th (1-based) "28 34" reference after the name.
bool nth_reference(const Bytes& f, long p, int n, uint32_t& key) {
  // Walks the arguments item by item and ends at the first byte that is neither 27 nor 28, such as
  // the 25 that opens the next record's name.
  int met = 0;
  while (fits(f, p, 1) && (f[p] == 27 || f[p] == 28)) {
    if (f[p] == 28 && fits(f, p, 2)) {
      const unsigned char b = f[p + 1];
      if ((b == 25 || b == 26) && fits(f, p, 6)) {
        // The text is skipped along with its head, otherwise bytes 28 34 inside a string would
        // count as a reference.
        p += 6 + be16(f, p + 4);
        continue;
      }
      if (b == 33 && fits(f, p, 6)) {
        p += 6;
        continue;
      }
      if (b == 34 && fits(f, p, 6)) {
        // The key is the four bytes after the 28 34 mark.
        if (++met == n) {
          key = key_at(f, p + 2);
          return true;
        }
        p += 6;
        continue;
      }
      // An embedded name token: 2 bytes of mark, 5 of token head, the name itself and 10 more
      // bytes, hence 17 plus the length.
      if (b == 27 && fits(f, p, 7) && f[p + 2] == 25) {
        p += 17 + be16(f, p + 5);
        continue;
      }
    }
    ++p;
  }
  return false;
}

// The record of the n-th reference: 0, -1 none, -2 a record of another kind.
int follow(const Assembly_layout& l, const Bytes& f, const Record& from, int n, const char* kind, Record& to) {
  // A missing reference and a key without a readable record both give -1. With -2 the target has
  // been filled with the record of the other kind.
  uint32_t key = 0;
  if (!nth_reference(f, from.after, n, key) || !record_for(l, f, key, to)) return -1;
  return to.name == kind ? 0 : -2;
}

// The n-th (1-based) string token after the position, scanning the record's
// arguments.
bool nth_string(const Bytes& f, long p, long end, int n, std::string& text) {
  // Unlike the reference search, this one steps over bytes it does not know one at a time, and
  // ends at the next record's name or at the given end.
  int met = 0;
  while (p < end && fits(f, p, 1)) {
    if (f[p] == 25 && fits(f, p, 3) && f[p + 1] == 0 && f[p + 2] == 0 && !(p > 0 && f[p - 1] == 28))
      return false;  // the next record's name
    if (f[p] == 28 && fits(f, p, 6) && (f[p + 1] == 25 || f[p + 1] == 26)) {
      const long len = be16(f, p + 4);
      if (!fits(f, p + 6, len)) return false;
      // Strings marked 26 are skipped without being counted; the order of the two tests matters,
      // as the counter must move for mark 25 alone.
      if (f[p + 1] == 25 && ++met == n) {
        text.assign(reinterpret_cast<const char*>(&f[p + 6]), static_cast<size_t>(len));
        return true;
      }
      p += 6 + len;
      continue;
    }
    ++p;
  }
  return false;
}

// A part occurrence from its "context_dependent_shape_representation".
int read_occurrence(const Assembly_layout& l, const Bytes& f, const Record& cdsr, Assembly_part& part) {
  // The references form a small tree. The first one of the occurrence leads to the relationship,
  // whose third is the transformation; the second leads to the usage record, whose second is the
  // product definition. From there the first reference gives the product name and the second the
  // external location. A failed step ends the reading with a nonzero status, except for the reals
  // and the instance name.
  Record rrwt, tr, nauo, pd, loc;
  int r = follow(l, f, cdsr, 1, "representation_relationship_with_transformation", rrwt);
  if (r != 0) {
    log_error(r == -1 ? "Error failed to find transformation block offset\n" : "Error failed to find transformation block\n");
    return r;
  }
  r = follow(l, f, rrwt, 3, "transformation", tr);
  if (r != 0) {
    log_error(r == -1 ? "Error failed to get offset for rrwt\n" : "Error offset returned is not for transformation\n");
    return r;
  }
  // The real list: its count at 15 bytes, the first real at 18 bytes after
  // the name, in items of 9 bytes.
  int reals = 0;
  if (fits(f, tr.after + 12, 5) && f[tr.after + 12] == 23) {
    const long k = be16(f, tr.after + 15);
    // The stored count may exceed 12, but the transform array holds no more.
    for (long i = 0; i < k && i < 12; ++i) {
      // Items start at 17 with their marker byte, which the float reader skips; item 3 starts at
      // 44.
      const long at = tr.after + 17 + 9 * i;
      if (!fits(f, at, 9)) break;
      part.transform[i] = read_assembly_float(&f[at]);
      ++reals;
    }
  }
  reals -= reals % 3;
  if (reals < 12) {
    // Values the list does not give would be left unset: the placement
    // becomes the identity with no translation.
    log_warning("Warning: transformation of %d reals (12 expected): identity placement used\n", reals);
    // All twelve values are replaced, since the loop may already have stored some from a short
    // list.
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(part.transform, identity, sizeof identity);
  }
  r = follow(l, f, cdsr, 2, "next_assembly_usage_occurrence", nauo);
  if (r != 0) {
    log_error(r == -1 ? "Error failed to find next_assembly_usage_occurrence offset\n"
                      : "Error failed to find next_assembly_usage_occurrence\n");
    return r;
  }
  // The result is not tested: an occurrence without a second string keeps an empty instance name
  // and is still a part.
  nth_string(f, nauo.after, l.E, 2, part.instance_name);
  r = follow(l, f, nauo, 2, "product_definition_with_associated_documents", pd);
  if (r != 0) return r;
  uint32_t formation = 0;
  if (!nth_reference(f, pd.after, 1, formation)) return -1;
  r = get_product_name(l, f, formation, part.product_name);
  if (r != 0) return r;
  r = follow(l, f, pd, 2, "DS_ExternalLocation", loc);
  // A missing location has its own code because the assembly reader reports it with a separate
  // message.
  if (r == -1) return -10;
  if (r != 0) return r;
  // The location text: from 39 bytes after the name up to n bytes after it,
  // n the length of the record's first string.
  if (!fits(f, loc.after + 4, 2)) return -3;
  const long n = be16(f, loc.after + 4);
  if (n < 39 || !fits(f, loc.after, n)) return -3;
  const std::string text(reinterpret_cast<const char*>(&f[loc.after + 39]), static_cast<size_t>(n - 39));
  // The text has the form location;code:rest. From "a/b.model;X1:z" come the location "a/b.model"
  // and the code "X1"; with nothing between the two marks the code is empty, which stands for a
  // model file.
  const auto semi = text.find(';');
  if (semi == std::string::npos) return -3;
  const auto colon = text.find(':', semi + 1);
  if (colon == std::string::npos) return -5;
  part.location = text.substr(0, semi);
  part.code = text.substr(semi + 1, colon - semi - 1);
  return 0;
}

}  // namespace

// The field must hold nine readable bytes. The conversion depends on the current model form, so
// that form must be settled before the structure is parsed.
double read_assembly_float(const unsigned char* field) {
  return model_form_is_mvs() ? ibm_to_ieee_double(field + 1) : swap_bytes_64(field + 1);
}

// Takes two hops, from the reference to the formation and from its first reference to the product.
// The name is assigned on success alone, so after an error it holds what the caller put there.
int get_product_name(const Assembly_layout& layout, const std::vector<unsigned char>& file,
                     uint32_t reference, std::string& name) {
  Record formation, product;
  if (!record_for(layout, file, reference, formation)) return -1;
  if (formation.name != "product_definition_formation_with_specified_source") return -2;
  uint32_t key = 0;
  if (!nth_reference(file, formation.after, 1, key)) return -3;
  if (!record_for(layout, file, key, product)) return -3;
  if (product.name != "product") return -4;
  // The first string after the name: both layouts of the name read.
  if (!nth_string(file, product.after, layout.E, 1, name)) return -5;
  return 0;
}

int read_assembly_layout(const std::vector<unsigned char>& f, const char* path, Assembly_layout& l) {
  // Clears what an earlier file left in the layout, so old keys cannot mix with new ones.
  l = Assembly_layout{};
  l.size = static_cast<long>(f.size());
  if (!fits(f, 32, 12)) {
    log_error("Error assembly file %s is too short\n", path);
    return -1;
  }
  const long L1 = be32(f, 32), L2 = be32(f, 36), L3 = be32(f, 40);
  const long limit = l.size;
  // Each length is held against the file size before the three are added up, and the code text at
  // 56 must fit as well.
  if (L1 < 0 || L2 < 0 || L3 < 0 || L1 > limit || L2 > limit || L3 > limit || !fits(f, 56, L1)) {
    log_error("Error assembly file %s: header lengths %ld %ld %ld do not fit the file\n", path, L1, L2, L3);
    return -1;
  }
  l.S = L1 + L2 + L3;
  l.code.assign(reinterpret_cast<const char*>(&f[56]), static_cast<size_t>(L1));
  if (!fits(f, l.S + 80, 4)) {
    log_error("Error assembly file %s: header lengths %ld %ld %ld do not fit the file\n", path, L1, L2, L3);
    return -1;
  }
  const long T = be32(f, l.S + 80);
  l.E = l.S + T + 72;
  // Puts the scan start, S + 117, at or before E, and E within the file. With S 1000 and T 500, E
  // is 1572; a T below 45 is refused.
  if (T < 0 || l.E < l.S + 117 || l.E > l.size) {
    log_error("Error assembly file %s: structure length %ld does not fit the file\n", path, T);
    return -1;
  }
  // Entries take 16 bytes, of which the key and the offset use the first 8. A shorter tail is
  // ignored: 100 bytes give 6 entries.
  const long entries = (l.size - l.E) / 16;
  l.table.reserve(static_cast<size_t>(entries));
  l.offsets.reserve(static_cast<size_t>(entries));
  for (long i = 0; i < entries; ++i) {
    const long at = l.E + 16 * i;
    l.table.emplace_back(key_at(f, at), be32(f, at + 4));
    // Emplace leaves a key that is already present alone, so the first entry wins; plain
    // assignment would let the last one win.
    l.offsets.emplace(l.table.back().first, l.table.back().second);
    log_debug("(b %d) %3d %3d %3d %3d\n", static_cast<int>(be32(f, at + 4)), f[at], f[at + 1], f[at + 2], f[at + 3]);
  }
  if (l.table.empty()) {
    log_error("Error assembly file %s has no block table\n", path);
    return -1;
  }
  return 0;
}

std::vector<Assembly_part> parse_assembly_structure(const Assembly_layout& l, const std::vector<unsigned char>& f,
                                                    int& status) {
  std::vector<Assembly_part> parts;
  status = 0;
  Record shape;
  long product_after = -1;
  long p = l.S + 117;
  while (p < l.E && fits(f, p, 1)) {
    const unsigned char b = f[p];
    // A 25 or 23 straight after a 28 belongs to an argument mark and must not be read as a name or
    // a real list.
    const bool after_28 = p > 0 && f[p - 1] == 28;
    Record r;
    if (b == 25 && !after_28 && entity_name(f, p, r.name, r.after)) {
      r.start = p;
      if (r.name == "context_dependent_shape_representation") {
        Assembly_part part;
        status = read_occurrence(l, f, r, part);
        // A failed occurrence is left out and the scan goes on to the next.
        if (status == 0) parts.push_back(std::move(part));
      } else if (r.name == "shape_representation" && shape.start < 0) {
        shape = r;
      } else if (r.name == "product" && product_after < 0) {
        product_after = r.after;
      } else if (r.name == "shape_part") {
        break;
      }
      // Goes on behind the name and not behind the record, so the arguments pass through the item
      // branches below.
      p = r.after;
      continue;
    }
    if (b == 23 && !after_28 && fits(f, p, 5) && f[p + 1] == 0 && f[p + 2] == 0) {
      // Real lists are jumped over whole, 113 bytes for 12 reals, because the bytes of a real
      // could look like a name token.
      p += 5 + 9 * be16(f, p + 3);
      continue;
    }
    if (b == 28 && fits(f, p, 2)) {
      const unsigned char c = f[p + 1];
      if (c == 24) { p += 10; continue; }
      if ((c == 25 || c == 26) && fits(f, p, 6)) { p += 6 + be16(f, p + 4); continue; }
      if (c == 33 || c == 34) { p += 6; continue; }
      // Just the mark is skipped, so an embedded name token behind it is met as an entity name of
      // its own.
      if (c == 27) { p += 2; continue; }
    }
    ++p;
  }
  // Without any part, the first shape and product records describe a single one. This is also
  // reached when the occurrences present all failed, and the status is then that of this attempt.
  if (parts.empty() && shape.start >= 0 && product_after >= 0) {
    Assembly_part part;
    Record loc;
    if (!nth_string(f, product_after, l.E, 1, part.product_name)) {
      status = -5;
      return parts;
    }
    if (follow(l, f, shape, 1, "DS_ExternalLocation", loc) != 0) {
      status = -10;
      return parts;
    }
    // The location: its length at 12 bytes, its text at 14 bytes after the
    // name.
    if (!fits(f, loc.after + 12, 2) || !fits(f, loc.after + 14, be16(f, loc.after + 12))) {
      status = -3;
      return parts;
    }
    part.location.assign(reinterpret_cast<const char*>(&f[loc.after + 14]),
                         static_cast<size_t>(be16(f, loc.after + 12)));
    const auto semi = part.location.find(';');
    // The text is cut at the first semicolon, or kept whole without one. The code stays empty and
    // the transform keeps its identity default.
    if (semi != std::string::npos) part.location.resize(semi);
    status = 0;
    parts.push_back(std::move(part));
  }
  return parts;
}

void assembly_placement(const Assembly_part& part, double& scale, double matrix[9], double translation[3]) {
  const double* t = part.transform;
  scale = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  // The negated comparison also catches a NaN, which would pass a test for scale <= 0.
  const bool zero = !(scale > 0) || !std::isfinite(scale);
  if (zero) {
    log_warning("Warning: placement of %s has a first row of length 0: placed unscaled\n",
                part.instance_name.c_str());
    scale = 1;
  }
  // One scale, taken from the first row, divides all three rows: a first row of 2 0 0 gives scale
  // 2 and 1 0 0. The translation is copied undivided.
  for (int i = 0; i < 9; ++i) matrix[i] = t[i] / scale;
  for (int i = 0; i < 3; ++i) translation[i] = t[9 + i];
}

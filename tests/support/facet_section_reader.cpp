// The tests' reader of the facet section of a .gco file.
#include "tests/support/facet_section_reader.h"

#include "gco/file/gco_body_dispatch.h"
#include "gco/file/gco_file.h"
#include "gco/file/gco_stream.h"
#include "gco/model/gco_alloc.h"
#include "gco/model/gco_block.h"

namespace gco_test {
namespace {

// Returns false so that a caller can record the reason and give up in one expression; a null why
// drops the text.
bool fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// One slot read into a scratch block of one slot and freed again.
bool skip_slot(gco_stream* s, int id, std::string* why) {
  // The marker has to equal the expected slot index. A mismatch means the stream is out of step,
  // and nothing after it could be read sensibly.
  int marker = -1;
  if (get_entity_marker(s, &marker) != 0 || marker != id)
    return fail(why, "no marker of slot " + std::to_string(id));
  GCO_block_struct scratch{};
  scratch.gco_data = static_cast<HEntity_definition*>(gco_calloc(1, sizeof(HEntity_definition)));
  scratch.n_alloc = 1;
  scratch.num_ents = 1;
  HEntity_definition* slot = scratch.gco_data;
  // The parts are read in stream order and the chain stops at the first failure, since a later
  // part cannot be found once an earlier one fails.
  bool ok = get_entity_ids(s, slot) == 0 && get_entity_header(s, slot) == 0 &&
            get_relations(s, slot) == 0 && get_attributes(s, slot) == 0;
  if (ok && slot->header) {
    const int type = gco_dispatch_type(slot->header->entity_type);
    // A dispatch type of 0 has no record body to read.
    if (type != 0) ok = get_record_body(s, type, &slot->entity) == 0;
  }
  // Runs on success and failure alike, so a slot that was read only in part is released too.
  free_gco_block(&scratch);
  return ok || fail(why, "slot " + std::to_string(id) + " does not read");
}

bool get_record(gco_stream* s, Section_record& r, std::string* why) {
  int npoints = 0;
  int nfacets = 0;
  // The counts are checked before they size a vector, so a damaged file cannot ask for a huge
  // allocation. A facet count larger than what is left of the stream cannot be true.
  if (get_int(s, &npoints) != 0 || get_int(s, &nfacets) != 0 || npoints < 0 || nfacets < 0 ||
      npoints > OGL_MAX_SECTION_POINTS || nfacets > gco_stream_remaining(s))
    return fail(why, "bad record counts");
  r.points.resize(3 * static_cast<std::size_t>(npoints));
  r.uv.resize(2 * static_cast<std::size_t>(npoints));
  if ((npoints > 0 && get_doubles(s, r.points.data(), 3 * npoints) != 0) ||
      (npoints > 0 && get_doubles(s, r.uv.data(), 2 * npoints) != 0))
    return fail(why, "points do not read");
  r.facets.resize(static_cast<std::size_t>(nfacets));
  for (Section_facet& f : r.facets) {
    int nloops = 0;
    if (get_doubles(s, f.normal, 3) != 0 || get_int(s, &nloops) != 0 || nloops < 0 ||
        nloops > gco_stream_remaining(s))
      return fail(why, "bad facet");
    // Counts indices over all loops of the facet, because vertex normals are stored per index and
    // not per point: loops of 4 and 3 indices give 7 normals, or 21 doubles.
    int nindices = 0;
    for (int l = 0; l < nloops; ++l) {
      int n = 0;
      if (get_int(s, &n) != 0 || n < 0 || n > gco_stream_remaining(s))
        return fail(why, "bad loop count");
      std::vector<int> loop(static_cast<std::size_t>(n));
      for (int& index : loop) {
        // Indices count from 0, so npoints itself is already out of range.
        if (get_int(s, &index) != 0 || index < 0 || index >= npoints)
          return fail(why, "point index outside the record");
      }
      nindices += n;
      f.loops.push_back(std::move(loop));
    }
    int flag = -1;
    if (get_int(s, &f.owner) != 0 || get_int(s, &flag) != 0 || (flag != 0 && flag != 1))
      return fail(why, "bad owner or vertex-normal flag");
    f.has_vertex_normals = flag == 1;
    if (f.has_vertex_normals) {
      f.vertex_normals.resize(3 * static_cast<std::size_t>(nindices));
      if (nindices > 0 && get_doubles(s, f.vertex_normals.data(), 3 * nindices) != 0)
        return fail(why, "vertex normals do not read");
    }
  }
  return true;
}

}  // namespace

// Clears out first; after a failure it may hold the part that was read up to then. The version and
// units of the file header are read only to get past them.
bool read_facet_section(const std::string& path, Facet_section& out, std::string* why) {
  out = Facet_section{};
  gco_stream s;
  if (open_gco_read(path.c_str(), &s) != 0) return fail(why, "cannot open " + path);
  int version = 0;
  int count = 0;
  double units = 0;
  bool ok = get_int(&s, &version) == 0 && get_int(&s, &count) == 0 && count >= 0 &&
            get_double(&s, &units) == 0;
  if (!ok) fail(why, "no file header");
  // Stops at the first slot that fails, and the reason set by skip_slot survives because the later
  // steps depend on ok.
  for (int id = 0; ok && id < count; ++id) ok = skip_slot(&s, id, why);
  if (ok && gco_stream_remaining(&s) > 0) {
    out.present = true;
    char* text = nullptr;
    int n = 0;
    ok = get_char_string(&s, &text) == 0 && text;
    // The text is copied before the buffer is freed on the next line, which also runs when the
    // read failed.
    if (ok) out.text = text;
    gco_free(text);
    ok = ok && get_int(&s, &out.version) == 0 && get_int(&s, &n) == 0 && n >= 0;
    if (!ok) fail(why, "no section header");
    for (int k = 0; ok && k < n; ++k) {
      // The record is added before it is filled, so a failing one stays as the last entry.
      out.records.emplace_back();
      ok = get_record(&s, out.records.back(), why);
    }
    if (ok && gco_stream_remaining(&s) > 0) ok = fail(why, "bytes after the section");
  }
  close_gco_read(&s);
  return ok;
}

// Brings a facet surface in memory into the same form as get_record produces, so the two can be
// compared with ==.
Section_record section_record_of(const ogl_fsurf* record) {
  Section_record r;
  if (!record || !record->points || !record->facets) return r;
  // A surface with more points than a section may hold becomes an empty record, without its
  // facets.
  const int npoints = record->npoints > OGL_MAX_SECTION_POINTS ? 0 : record->npoints;
  if (npoints == 0) return r;
  r.points.assign(record->points, record->points + 3 * npoints);
  // Missing uv values become zeros, two per point, to match the length that get_record gives the
  // vector.
  if (record->uv) r.uv.assign(record->uv, record->uv + 2 * npoints);
  else r.uv.assign(2 * static_cast<std::size_t>(npoints), 0.0);
  for (int k = 0; k < record->nfacets; ++k) {
    const ogl_facet& f = record->facets[k];
    Section_facet sf;
    for (int i = 0; i < 3; ++i) sf.normal[i] = f.normal[i];
    int nindices = 0;
    // Loops lie end to end in one array, each led by its count. For {3, 0, 1, 2, 4, ...} the
    // position goes from 0 to 4, where the next count stands.
    for (int l = 0, at = 0; f.loops && l < f.nloops; ++l) {
      const int n = f.loops[at];
      sf.loops.emplace_back(f.loops + at + 1, f.loops + at + 1 + n);
      nindices += n;
      at += n + 1;
    }
    sf.owner = f.owner;
    sf.has_vertex_normals = f.vertex_normals && nindices > 0;
    if (sf.has_vertex_normals) sf.vertex_normals.assign(f.vertex_normals, f.vertex_normals + 3 * nindices);
    r.facets.push_back(std::move(sf));
  }
  return r;
}

}  // namespace gco_test

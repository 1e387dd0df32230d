// The .gco body writers of the primitive solid family: the PRIMSOL body, the
// body of every primitive record (walking its field table), the feature
// information block, the contour definition and the fillet edge.

#include "gco/file/put_features.h"

#include "gco/records/curves.h"
#include "gco/records/feature_stream.h"
#include "gco/records/primitive_layout.h"
#include "gco/records/contour_output.h"
#include "runtime/core/progress.h"

namespace {

constexpr double no_doubles[12] = {};

// An empty record (mode 0) has no feature information block or contour:
// it is written as an empty one, which loads back cleanly.
void put_block_or_empty(Body_writer& out, const FEATURE_INFO* block) {
  // The empty form has to follow the order of put_feature_info: with every count 0 the lists
  // vanish, and the nine zeros stand for location, x_dir and y_dir.
  if (block) {
    out.sub([&] { return put_feature_info(out.stream, block); });
    return;
  }
  out.integer(0);  // flag
  out.integer(0);  // nedges
  out.integer(0);  // nfaces
  out.reals(no_doubles, 9);
  out.integer(0);  // nextra1
  out.integer(0);  // nextra2
}

void put_contour_or_empty(Body_writer& out, const CONT_DEF* contour) {
  if (contour) {
    out.sub([&] { return put_cont_def(out.stream, contour); });
    return;
  }
  // This is the layout of put_cont_def with no solids: a count of 0, then nine zeros in place of
  // plane_axes.
  out.integer(0);
  out.reals(no_doubles, 9);
}

// Declared ahead because put_field and put_fields call each other: a thickness list inside a field
// is itself a run of fields.
void put_fields(Body_writer& out, std::span<const Pfield_def> fields, const void* record);

// Writes one field as its table entry describes it. at and at2 are offsets into the record. In the
// counted lists at holds the count and at2 the list pointer.
void put_field(Body_writer& out, const Pfield_def& f, const void* record) {
  switch (f.kind) {
    case Pfield::finfo:
      put_block_or_empty(out, field_at<FEATURE_INFO*>(record, f.at));
      break;
    case Pfield::integer:
      out.integer(field_at<int>(record, f.at));
      break;
    case Pfield::real:
      out.real(field_at<double>(record, f.at));
      break;
    case Pfield::pair:
      out.real(field_at<double>(record, f.at));
      out.text(field_at<char*>(record, f.at2));
      break;
    case Pfield::int_pair:
      out.integer(field_at<int>(record, f.at));
      out.text(field_at<char*>(record, f.at2));
      break;
    case Pfield::vec3:
    case Pfield::unit_vec3:
    case Pfield::axes9:
    case Pfield::matrix12:
      // These values stand in the record itself, not behind a pointer, so the address of the first
      // is enough; the kind gives their number.
      out.reals(&field_at<double>(record, f.at), inline_doubles(f.kind));
      break;
    case Pfield::texts3:
      // The three text pointers lie next to each other in the record, so each offset is one
      // pointer size beyond the last.
      for (int i = 0; i < 3; ++i)
        out.text(field_at<char*>(record, f.at + sizeof(char*) * static_cast<std::size_t>(i)));
      break;
    case Pfield::int_list: {
      const int* ids = field_at<int*>(record, f.at2);
      // The count that goes out is n, not the stored one, so a missing list cannot leave a count
      // without its items.
      const int n = items_to_write(field_at<int>(record, f.at), ids != nullptr);
      out.integer(n);
      out.integers(ids, n);
      break;
    }
    case Pfield::contour:
      put_contour_or_empty(out, field_at<CONT_DEF*>(record, f.at));
      break;
    case Pfield::thick_list: {
      PTHCK* const* thick = field_at<PTHCK**>(record, f.at2);
      const int n = items_to_write(field_at<int>(record, f.at), thick != nullptr);
      out.integer(n);
      for (int i = 0; i < n; ++i) {
        // The count is already in the stream by now, so a null entry cannot be skipped; the write
        // fails with -1 instead. The break leaves the loop.
        if (!thick[i]) {
          out.sub([] { return -1; });
          break;
        }
        // An entry has no version or type of its own; its fields follow directly, driven by the
        // table for this record.
        put_fields(out, pthck_desc.fields, thick[i]);
      }
      break;
    }
    case Pfield::edge_list: {
      FILLET_EDGE* const* edges = field_at<FILLET_EDGE**>(record, f.at2);
      const int n = items_to_write(field_at<int>(record, f.at), edges != nullptr);
      out.integer(n);
      // A null edge makes put_fillet_edge return -1, so it ends the write in the same way as a
      // null thickness entry.
      for (int i = 0; i < n; ++i) out.sub([&] { return put_fillet_edge(out.stream, edges[i]); });
      break;
    }
    case Pfield::face_values: {
      // One value and text per face of the block, which the reader counts
      // from the block it has just read.
      const FEATURE_INFO* block = field_at<FEATURE_INFO*>(record, 0);
      const double* offsets = field_at<double*>(record, f.at);
      char* const* texts = field_at<char**>(record, f.at2);
      // The arguments are the same as for nfaces in put_feature_info, so n equals the number of
      // faces written there. No count is written here, which makes that match essential.
      const int n = block ? items_to_write(block->nfaces, block->face_ids && block->face_data)
                          : 0;
      // Writing nothing would leave the body short of the n values its face count promises, so the
      // write fails.
      if (n > 0 && (!offsets || !texts)) {
        out.sub([] { return -1; });
        break;
      }
      out.reals(offsets, n);
      for (int i = 0; i < n; ++i) out.text(texts[i]);
      break;
    }
  }
}

void put_fields(Body_writer& out, std::span<const Pfield_def> fields, const void* record) {
  for (const Pfield_def& f : fields) {
    // Stops at the first failed field, so the later ones are not even looked at.
    if (out.status) return;
    put_field(out, f, record);
  }
}

}  // namespace

int put_feature_info(gco_stream* stream, const FEATURE_INFO* block) {
  if (!block) return -1;
  Body_writer out{stream};
  // The four counts are settled before anything is written, so each count and its list use the
  // same number.
  const int nedges = items_to_write(block->nedges, block->edge_ids != nullptr);
  // One count serves both face lists. If either is missing, the block is written with no faces.
  const int nfaces = items_to_write(block->nfaces, block->face_ids && block->face_data);
  const int nextra1 = items_to_write(block->nextra1, block->extra1 != nullptr);
  const int nextra2 = items_to_write(block->nextra2, block->extra2 != nullptr);
  out.integer(block->flag);
  out.integer(nedges);
  out.integers(block->edge_ids, nedges);
  out.integer(nfaces);
  out.integers(block->face_ids, nfaces);
  out.integers(block->face_data, nfaces);
  out.reals(block->location, 3);
  out.reals(block->x_dir, 3);
  out.reals(block->y_dir, 3);
  out.integer(nextra1);
  out.integers(block->extra1, nextra1);
  out.integer(nextra2);
  out.integers(block->extra2, nextra2);
  return out.status;
}

int put_cont_def(gco_stream* stream, const CONT_DEF* record) {
  if (!record) return -1;
  Body_writer out{stream};
  // The solids come first and the nine plane values after them, so the count must be exact for the
  // plane to be found.
  const int n = items_to_write(record->ncsols, record->csols != nullptr);
  out.integer(n);
  for (int i = 0; i < n; ++i) out.sub([&] { return put_cont_sol(stream, record->csols[i]); });
  out.reals(record->plane_axes, 9);
  return out.status;
}

int put_fillet_edge(gco_stream* stream, const FILLET_EDGE* record) {
  if (!record) return -1;
  Body_writer out{stream};
  // The count is worked out here but goes out after the two value and text pairs, just before the
  // points.
  const int n = items_to_write(record->npoints, record->points != nullptr);
  out.integer(record->constraint_type);
  out.integer(record->edge_id);
  out.integer(record->cliff_edge_id);
  out.real(record->value1);
  out.text(record->value1_expr);
  out.real(record->value2);
  out.text(record->value2_expr);
  out.integer(n);
  for (int i = 0; i < n; ++i) out.sub([&] { return put_fillet_point(stream, record->points[i]); });
  return out.status;
}

int put_psol(gco_stream* stream, const PRIMSOL* record, int* status) {
  if (*status) return *status;
  // This writer keeps a status of its own, which is copied to the caller's at the end.
  Body_writer out{stream};
  const int type = record ? record->prim_type : 0;
  // These two types refer to another solid by id. They need no primitive record, and solid_id is
  // their whole body.
  const bool by_id = type == PSOL_VOLUME || type == PSOL_ISOL;
  const Primitive_desc* desc = primitive_desc_of(type);
  const bool has_record = desc || type == PSOL_PLANE;
  // A null record also gets type 0 above, so the record test is what sends it to the warning. A
  // type with neither a field table nor a case here is incomplete even if its primitive is set.
  const bool complete = record && (type == 0 || by_id || (has_record && record->primitive));
  if (!complete) {
    // Nothing of this primitive could be read back: keep the slot loadable.
    log_warning("Warning - primitive solid of type %d without its primitive written as an "
                "empty one\n",
                type);
    out.integer(PSOL_RECORD_VERSION);
    out.integer(0);
  } else {
    out.integer(PSOL_RECORD_VERSION);
    out.integer(type);
    if (by_id) {
      out.integer(record->solid_id);
    } else if (desc) {
      // The primitive is known to be there: the test for complete requires it for every type with
      // a table that is not written by id.
      put_fields(out, desc->fields, record->primitive);
    } else if (type == PSOL_PLANE) {
      // The body of a PLANE record without its record version.
      const PLANE* plane = static_cast<const PLANE*>(record->primitive);
      out.real(plane->a);
      out.real(plane->b);
      out.real(plane->c);
      out.real(plane->d);
      out.reals(plane->org, 3);
      out.reals(plane->uvec, 3);
      out.reals(plane->vvec, 3);
    }
  }
  *status = out.status;
  return *status;
}

/*
 * Turns facetted solid data, made of big-endian halves and file-form reals, into FCETSOL records.
 * One reader walks point-loop data directly. The other rewrites a private copy of edge-loop data
 * into the point-loop layout and hands it to the first, so records are built and point numbers
 * checked in one place. Positions are counted both in doublewords and in halves, four halves to a
 * doubleword, and each facet starts on a doubleword.
 */
#include "catia4/decode/solids/facet_solids.h"

#include <cstdint>
#include <cstring>
#include <cstdlib>

#include "catia4/decode/colours_axes.h"
#include "catia4/file/element_record.h"
#include "catia4/file/numbers.h"
#include "gco/model/gco_alloc.h"
#include "gco/records/facet_solids.h"
#include "runtime/core/progress.h"
#include "runtime/core/run_state.h"

namespace {

const unsigned char* bytes_of(const double* data) { return reinterpret_cast<const unsigned char*>(data); }

// Reads the k-th 16-bit half, high byte first and signed, whatever the byte order of the machine:
// bytes FF FE give -2. Values above 32767 therefore come out negative.
int half(const unsigned char* b, long k) {
  return static_cast<int16_t>(static_cast<uint16_t>((b[2 * k] << 8) | b[2 * k + 1]));
}

void put_half(unsigned char* b, long k, int v) {
  b[2 * k] = static_cast<unsigned char>((v >> 8) & 0xff);
  b[2 * k + 1] = static_cast<unsigned char>(v & 0xff);
}

int magnitude(int v) { return v < 0 ? -v : v; }

}  // namespace

int read_fsol_data(int model, const double* data, int n, void** record) {
  *record = nullptr;
  if (data == nullptr || n < 1) return -1;
  const unsigned char* b = bytes_of(data);
  const int npts = half(b, 0), nfac = half(b, 1);
  // The data must hold the count doubleword and three doublewords a point before any point is
  // read. No facets at all is accepted.
  if (npts < 1 || nfac < 0 || 1L + 3L * npts > n) return -1;
  FCETSOL* f = create_fsol(CREATE_FSOL_FULL, npts, nfac);
  if (f == nullptr) return -1;
  for (int i = 0; i < npts; ++i)
    for (int d = 0; d < 3; ++d) f->points[i][d] = file_real_to_native(data + 1 + 3 * i + d);
  long dw = 1 + 3L * npts;  // doubleword of the next facet
  int done = 0;
  bool bad = false;
  // The facet colours the polyhedral decoder left, one byte a facet: 128
  // none, below it a colour index, above it the index 256 - byte of a
  // facet of a second colour.
  const bool coloured = run_settings.catia4_reader.facet_colour != 0;
  int colour_count = 0;
  const unsigned char* colours = coloured ? polyhedral_loop_colours(colour_count) : nullptr;
  for (; done < nfac && dw < n && !bad; ++done) {
    Facet& facet = f->facets[done];
    if (colours != nullptr && done < colour_count && colours[done] != 128) {
      const int byte = colours[done];
      // Byte 6 gives index 6. Byte 250 also gives 6, but has 0x2000000 added after the colour
      // lookup.
      int colour = byte < 128 ? byte : 256 - byte;
      get_cat_colour(model, colour);
      facet.colour = colour + (byte > 128 ? 0x2000000 : 0);
    }
    const int loops = magnitude(half(b, 4 * dw));
    // The loop count and the normal take four doublewords. Stopping here leaves done short of
    // nfac, so the record is dropped with the expired message.
    if (dw + 4 > n) break;
    for (int d = 0; d < 3; ++d) facet.normal[d] = file_real_to_native(data + dw + 1 + d);
    long h = 4 * (dw + 4);  // half index of the first loop count
    const long end = 4L * n;
    std::vector<int> list;
    for (int l = 0; l < loops && !bad; ++l) {
      if (h >= end) {
        bad = true;
        break;
      }
      const int c = magnitude(half(b, h++));
      if (h + c > end) {
        bad = true;
        break;
      }
      // The flat list holds each loop's count followed by its points numbered from 0: a single
      // triangle on points 4, 5, 6 is stored as 3, 3, 4, 5.
      list.push_back(c);
      for (int k = 0; k < c; ++k) {
        const int p = half(b, h++);
        // A point number outside the solid: the solid is refused.
        if (p < 1 || p > npts) bad = true;
        list.push_back(p - 1);
      }
    }
    if (bad) break;
    facet.ndom = loops;
    if (!list.empty()) {
      facet.loops = static_cast<int*>(gco_malloc(list.size() * sizeof(int)));
      if (facet.loops == nullptr) {
        bad = true;
        break;
      }
      std::memcpy(facet.loops, list.data(), list.size() * sizeof(int));
    }
    // Rounds up to the next doubleword. A facet at 25 with one loop of 4 points fills halves 116
    // to 120, h ends at 121, and the next facet is at 31.
    dw = (h + 3) / 4;
  }
  if (coloured) release_polyhedral_loop_colours();
  if (bad || done < nfac) {
    if (!bad) log_screen("Fsolid xmat expired before all facets defined \n");
    free_fsol(&f);
    return -1;
  }
  *record = f;
  return 0;
}

int edge_loop_points(const std::vector<std::array<int, 2>>& edges, std::vector<int>& points) {
  points.clear();
  const size_t e = edges.size();
  if (e < 2) return -1;
  // The point shared by the first two edges fixes the direction of travel. Edges 1-2, 3-2, 3-4,
  // 4-1 share 2, so the loop starts 1, 2 with 3 as the open end, and comes out as 1, 2, 3, 4.
  const int r = edges[0][0], h = edges[0][1], m = edges[1][0], o = edges[1][1];
  int first = 0, second = 0, end = 0;
  if (h == m) {
    first = r, second = h, end = o;
  } else if (h == o) {
    first = r, second = h, end = m;
  } else if (r == m) {
    first = h, second = r, end = o;
  } else if (r == o) {
    first = h, second = r, end = m;
  } else {
    log_error("Error: Facet edges do not match, pts %d %d %d %d\n", r, h, m, o);
    return -1;
  }
  points.push_back(first);
  points.push_back(second);
  // The last edge is not walked, as it only closes the loop back to the first point.
  for (size_t k = 2; k + 1 < e; ++k) {
    const int t = edges[k][0], u = edges[k][1];
    if (end == t) {
      points.push_back(t);
      end = u;
    } else if (end == u) {
      points.push_back(u);
      end = t;
    } else {
      log_error("Error: Facet edges do not match, pts %d %d %d\n", end, t, u);
      return -1;
    }
  }
  points.push_back(end);
  // This matters for two edges, where three points were pushed and the closing one is cut off.
  points.resize(e);
  return 0;
}

int read_edge_loop_fsol_data(int model, const double* data, int n, void** record) {
  *record = nullptr;
  if (data == nullptr || n < 1) return -1;
  std::vector<double> copy(data, data + n);
  unsigned char* b = reinterpret_cast<unsigned char*>(copy.data());
  // The facet count sits in half 3 here and is moved to half 1, where read_fsol_data looks for it.
  const int npts = half(b, 0), nfac = half(b, 3);
  if (npts < 1 || nfac < 0 || 1L + 3L * npts > n) return -1;
  put_half(b, 0, npts);
  put_half(b, 1, nfac);
  put_half(b, 2, 0);
  put_half(b, 3, 0);
  // The facet blocks, then the edge table behind them.
  std::vector<long> blocks;
  long dw = 1 + 3L * npts;
  // The edge table starts where the last block ends, so all blocks are walked before any edge is
  // looked up. It must also happen before the second pass, which overwrites the block lengths.
  for (int i = 0; i < nfac; ++i) {
    if (dw >= n) {
      log_error("Error: Processing Solid - facets chain incorrect\n");
      return -1;
    }
    const int raw = static_cast<uint16_t>(half(b, 4 * dw));
    if ((raw & 0x8000) != 0 || raw < 1 || dw + raw > n) {
      log_error("Error: Processing Solid - facets chain incorrect\n");
      return -1;
    }
    blocks.push_back(dw);
    dw += raw;
  }
  const long table = 4 * dw;  // half index of the edge table
  const long end_half = 4L * n;
  long last = 1 + 3L * npts;
  for (long start : blocks) {
    const int loops = magnitude(half(b, 4 * start + 1));
    put_half(b, 4 * start, loops);
    put_half(b, 4 * start + 1, 0);
    long h = 4 * (start + 4);
    for (int l = 0; l < loops; ++l) {
      if (h >= end_half) return -1;
      const int e = magnitude(half(b, h));
      if (h + 1 + e > end_half) return -1;
      std::vector<std::array<int, 2>> edges;
      for (int k = 0; k < e; ++k) {
        const int number = half(b, h + 1 + k);
        // An edge takes three halves, the first two being its points, and numbers start at 1: edge
        // 5 begins 12 halves into the table.
        const long at = table + 3L * (number - 1);
        // An edge number outside the table: the solid is refused.
        if (number < 1 || at + 2 > end_half) return -1;
        edges.push_back({half(b, at), half(b, at + 1)});
      }
      std::vector<int> points;
      if (edge_loop_points(edges, points) != 0) return -1;
      // There are as many points as edges, so they replace the edge numbers in place and nothing
      // behind them shifts.
      for (int k = 0; k < e; ++k) put_half(b, h + 1 + k, points[static_cast<size_t>(k)]);
      h += 1 + e;
    }
    last = (h + 3) / 4;
  }
  // last ends behind the final facet, which keeps the edge table out of the data passed on.
  return read_fsol_data(model, copy.data(), static_cast<int>(last), record);
}

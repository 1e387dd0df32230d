#include "catia4/write/records/writer_state.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "catia4/write/records/element_records.h"
#include "catia4/write/records/visual_standards.h"
#include "catia4/write/records/write_numbers.h"

namespace {

Catia4_writer_state g_state;

// The initial capacities and contents of the chain lists: lists 0 to 3
// hold their anchor 0, the others nothing.
constexpr int kInitialCapacity[8] = {100, 1000, 100, 100, 100, 10, 10, 10};

void start_chain_lists(Catia4_writer_state& s) {
  for (int i = 0; i < 8; ++i) {
    s.lists[i].members.assign(static_cast<std::size_t>(kInitialCapacity[i]), 0);
    s.lists[i].end = i <= 3 ? 0 : -1;
    s.lists[i].cursor = 0;
  }
}

bool valid_stream(int stream) { return stream >= 0 && stream < STREAM_COUNT; }

}  // namespace

Catia4_writer_state& writer_state() { return g_state; }

void reset_writer_state() {
  os_output_discard(&g_state.model_file);
  g_state = Catia4_writer_state{};
  start_chain_lists(g_state);
  reset_visualisation_table();
}

void restart_chain_lists() { start_chain_lists(g_state); }

int append_stream_bytes(int stream, const unsigned char* bytes, std::size_t count) {
  if (!valid_stream(stream)) return 4;
  try {
    std::vector<unsigned char>& s = g_state.streams[stream];
    s.insert(s.end(), bytes, bytes + count);
  } catch (const std::bad_alloc&) {
    return 4;
  }
  return 0;
}

int write_data_record(const std::vector<unsigned char>& record) {
  if (record.size() < 8) return 4;
  const uint32_t units = get_be32(record.data() + 4);
  if (units == 0 || 8ull * units > record.size()) return 4;
  if (static_cast<uint64_t>(g_state.data_position) + units - 1 > WRITE_POSITION_LIMIT) return WRITE_PART_FULL;
  const int rc = append_stream_bytes(STREAM_DATA, record.data(), 8u * units);
  if (rc != 0) return rc;
  g_state.data_position += static_cast<int>(units);
  return 0;
}

int write_element_entry(const std::vector<unsigned char>& entry) {
  if (entry.size() < 2) return 4;
  const unsigned units = get_be16(entry.data());
  if (units == 0 || 8u * units > entry.size()) return 4;
  if (static_cast<uint64_t>(g_state.entry_position) + units - 1 > WRITE_POSITION_LIMIT) return WRITE_PART_FULL;
  const int rc = append_stream_bytes(STREAM_ENTRY, entry.data(), 8u * units);
  if (rc != 0) return rc;
  g_state.entry_position += static_cast<int>(units);
  return 0;
}

void element_copy_passes(int passes[2]) {
  const int mode = writer_state().solid_mode;
  passes[0] = mode == 3 ? -1 : 0;
  passes[1] = mode > 1 ? mode : -1;
}

int write_record_and_entry(const std::vector<unsigned char>& record, const std::vector<unsigned char>& entry) {
  int rc = write_data_record(record);
  if (rc == 0) rc = write_element_entry(entry);
  return rc;
}

int read_model_word(int stream, int word_index, uint32_t& word) { return read_model_words(stream, word_index, 1, &word); }

int read_model_words(int stream, int word_index, int count, uint32_t* words) {
  if (!valid_stream(stream) || word_index < 1 || count < 0) return -2;
  const std::vector<unsigned char>& s = g_state.streams[stream];
  const std::size_t at = 4 * (static_cast<std::size_t>(word_index) - 1);
  if (at + 4 * static_cast<std::size_t>(count) > s.size()) return -1;
  for (int i = 0; i < count; ++i) words[i] = get_be32(s.data() + at + 4 * static_cast<std::size_t>(i));
  return 0;
}

int read_stream_word(int stream, int word_index, uint32_t& word) { return read_model_word(stream, word_index, word); }

int write_model_word(int stream, int word_index, uint32_t word) { return write_model_words(stream, word_index, 1, &word); }

int write_model_words(int stream, int word_index, int count, const uint32_t* words) {
  if (!valid_stream(stream) || word_index < 1 || count < 0) return -1;
  std::vector<unsigned char>& s = g_state.streams[stream];
  const std::size_t at = 4 * (static_cast<std::size_t>(word_index) - 1);
  if (at + 4 * static_cast<std::size_t>(count) > s.size()) return -4;
  for (int i = 0; i < count; ++i) put_be32(s.data() + at + 4 * static_cast<std::size_t>(i), words[i]);
  return 0;
}

int read_stream_card(unsigned char* buffer, int& length, int stream) {
  if (!valid_stream(stream) || length < 0) return -99;
  const std::vector<unsigned char>& s = g_state.streams[stream];
  std::size_t& at = g_state.card_cursor[stream];
  if (at >= s.size()) return -1;
  const std::size_t n = std::min(static_cast<std::size_t>(length), s.size() - at);
  std::memcpy(buffer, s.data() + at, n);
  at += n;
  length = static_cast<int>(n);
  return 0;
}

void rewind_stream(int stream) {
  if (valid_stream(stream)) g_state.card_cursor[stream] = 0;
}

bool grow_chain_list(int list) {
  if (list < 0 || list > 7) return false;
  Chain_list& l = g_state.lists[list];
  try {
    const std::size_t capacity = l.members.empty() ? 10 : 2 * l.members.size();
    l.members.resize(capacity, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int append_to_chain_list(int list, int member) {
  if (list < 0 || list > 7) return -2;
  Chain_list& l = g_state.lists[list];
  if (static_cast<std::size_t>(l.end + 1) >= l.members.size() && !grow_chain_list(list)) return 4;
  l.members[static_cast<std::size_t>(++l.end)] = member;
  if (member < 0 && l.members[0] > 0) l.members[0] = -l.members[0];
  if (list == 2) patch_element_chain_pointer(std::abs(l.members[0]));
  return 0;
}

int add_element_to_list(int list, int member) { return append_to_chain_list(list, member); }

namespace {

// The card (from 1) and the word (from 0 in the card) of an entry's first
// link word.
int link_card(int member) { return (2 * std::abs(member) + 5) / 20 + 1; }
int link_word(int member) { return (2 * std::abs(member) + 5) % 20 - 1; }

void set_link(unsigned char card[80], int word, int target) {
  unsigned char* p = card + 4 * word;
  const uint32_t old = get_be32(p);
  put_be32(p, (old & 0xFF000000u) | (static_cast<uint32_t>(std::abs(target)) & 0x00FFFFFFu));
}

}  // namespace

int link_chains_in_card(unsigned char card[80], int card_number, int list) {
  if (list < 0 || list > 7) return -2;
  Chain_list& l = g_state.lists[list];
  const auto& m = l.members;
  const int end = l.end;
  if (end < 0) return 0;
  const bool sub_chains = m[0] < 0;
  while (l.cursor <= end && link_card(m[static_cast<std::size_t>(l.cursor)]) <= card_number) {
    const int c = l.cursor++;
    const int member = m[static_cast<std::size_t>(c)];
    if (member == 0 || link_card(member) != card_number) continue;
    int first = 0;
    int second = 0;
    if (!sub_chains) {
      first = c == 0 ? m[static_cast<std::size_t>(end)] : m[static_cast<std::size_t>(c - 1)];
      second = c == end ? m[0] : m[static_cast<std::size_t>(c + 1)];
    } else {
      if (member < 0) {
        // A head: the last member of its sub-chain.
        int last = end;
        for (int k = c + 1; k <= end; ++k)
          if (m[static_cast<std::size_t>(k)] < 0) {
            last = k - 1;
            break;
          }
        first = m[static_cast<std::size_t>(last)];
      } else {
        first = m[static_cast<std::size_t>(c - 1)];
      }
      if (c == end || m[static_cast<std::size_t>(c + 1)] < 0) {
        // Back to the nearest head before the member.
        second = m[0];
        for (int k = c - 1; k >= 0; --k)
          if (m[static_cast<std::size_t>(k)] < 0) {
            second = m[static_cast<std::size_t>(k)];
            break;
          }
      } else {
        second = m[static_cast<std::size_t>(c + 1)];
      }
    }
    const int word = link_word(member);
    set_link(card, word, first);
    set_link(card, word + 1, second);
  }
  return 0;
}

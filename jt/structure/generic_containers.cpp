// The containers of the JT writer and their string helpers.
#include "jt/structure/generic_containers.h"

#include <cstdio>
#include <cstring>

#include "gco/model/gco_alloc.h"

namespace {

// Byte-by-byte comparison on unsigned characters; a prefix compares lower.
int compare_keys(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  while (*x && *x == *y) {
    ++x;
    ++y;
  }
  return static_cast<int>(*x) - static_cast<int>(*y);
}

void say(const char* message) {
  std::fputs(message, stdout);
  std::fflush(stdout);
}

template <class T>
T* new_zeroed() {
  return static_cast<T*>(gco_calloc(1, sizeof(T)));
}

}  // namespace

// ---------------------------------------------------------------- Generic_Text

Generic_Text::Generic_Text(const char* from) : text(nullptr), length_alloc(0) {
  if (!from) return;
  text = gco_strdup(from);
  if (text) length_alloc = static_cast<int>(std::strlen(from)) + 1;
}

void Generic_Text::clear() {
  text = nullptr;
  length_alloc = 0;
}

void Generic_Text::destroy() {
  gco_free_and_null(text);
  length_alloc = 0;
}

void Generic_Text::assign(const Generic_Text& other) {
  if (&other == this) return;
  if (length_alloc != other.length_alloc) {
    destroy();
    if (other.length_alloc >= 1) {
      text = static_cast<char*>(gco_malloc(static_cast<std::size_t>(other.length_alloc)));
      if (text) length_alloc = other.length_alloc;
    }
  }
  if (other.text && text) std::memcpy(text, other.text, static_cast<std::size_t>(other.length_alloc));
}

void Generic_Text::append(const char* more) {
  if (!more) return;
  const int added = static_cast<int>(std::strlen(more));
  const int length = length_alloc + added + (length_alloc == 0 ? 1 : 0);
  char* joined = static_cast<char*>(gco_malloc(static_cast<std::size_t>(length)));
  if (!joined) return;
  joined[0] = '\0';
  if (text) std::strcpy(joined, text);
  std::strcat(joined, more);
  gco_free_and_null(text);
  text = joined;
  length_alloc = length;
}

// ---------------------------------------------------------------- Generic_CharChar_Hash

Generic_CharChar_Hash::Generic_CharChar_Hash() : root_(new_zeroed<Node>()), count_(0), trace_(0) {}

Generic_CharChar_Hash::~Generic_CharChar_Hash() {
  deleteTree(root_);
  root_ = nullptr;
}

Generic_CharChar_Hash::Node* Generic_CharChar_Hash::findLeafNode(const char* key, int mode) {
  if (!root_) root_ = new_zeroed<Node>();
  if (!root_ || !key) return nullptr;
  if (!root_->key && !root_->value) return root_;
  Node* node = root_;
  while (true) {
    if (node->key && std::strcmp(node->key, key) == 0) {
      if (mode == 1) return node;
      if (!node->value) {
        gco_free_and_null(node->key);
        return node;
      }
      if (trace_) std::printf("Generic_CharChar_Hash::findLeafNode [%s] already exists\n", key);
      return nullptr;
    }
    Node** child = node->key && compare_keys(node->key, key) < 0 ? &node->right : &node->left;
    if (*child) {
      node = *child;
      continue;
    }
    if (mode == 1) {
      if (trace_) std::printf("Generic_CharChar_Hash::findLeafNode [%s] does not exist\n", key);
      return nullptr;
    }
    *child = new_zeroed<Node>();
    return *child;
  }
}

int Generic_CharChar_Hash::addToHash(const char* key, const char* value) {
  if (!key || !value) return 0;
  Node* node = findLeafNode(key, 0);
  if (!node) {
    if (trace_) std::printf("Generic_CharChar_Hash::addToHash [%s] already exists\n", key);
    return 0;
  }
  if (node->key || node->value) return 0;
  node->key = gco_strdup(key);
  node->value = gco_strdup(value);
  if (!node->key || !node->value) {
    // An empty node stays for the next add.
    gco_free_and_null(node->key);
    gco_free_and_null(node->value);
    return 0;
  }
  ++count_;
  return 1;
}

const char* Generic_CharChar_Hash::getValue(const char* key) {
  if (!key || !root_ || (!root_->key && !root_->value)) return nullptr;
  const Node* node = findLeafNode(key, 1);
  return node ? node->value : nullptr;
}

int Generic_CharChar_Hash::modifyValue(const char* key, const char* value) {
  if (!key || !value || !root_ || (!root_->key && !root_->value)) return 0;
  Node* node = findLeafNode(key, 1);
  if (!node) {
    if (trace_) std::printf("Generic_CharChar_Hash::modifyValue [%s] does not exist\n", key);
    return 0;
  }
  if (!node->value) return 0;
  char* copy = gco_strdup(value);
  if (!copy) return 0;
  gco_free(node->value);
  node->value = copy;
  return 1;
}

namespace {
void collect_keys(const Generic_CharChar_Hash::Node* node, Generic_Char_List& list) {
  if (!node) return;
  collect_keys(node->left, list);
  collect_keys(node->right, list);
  if (node->key) list.addTo(node->key);
}
}  // namespace

void Generic_CharChar_Hash::getKeys(Generic_Char_List& list) { collect_keys(root_, list); }

void Generic_CharChar_Hash::deleteTree(Node* node) {
  if (!node) return;
  if (node->left) {
    if (trace_) std::printf("<-(%s)L ", node->key ? node->key : "");
    deleteTree(node->left);
    node->left = nullptr;
  }
  if (node->right) {
    if (trace_) std::printf(" (%s)R->", node->key ? node->key : "");
    deleteTree(node->right);
    node->right = nullptr;
  }
  if (trace_) std::printf("Generic_CharChar_Hash::deleteTree [%s]\n", node->key ? node->key : "");
  gco_free_and_null(node->key);
  gco_free_and_null(node->value);
  if (node == root_) root_ = nullptr;
  gco_free(node);
}

// ---------------------------------------------------------------- Generic_Char_List

Generic_Char_List::Generic_Char_List() : count_(0), first_(new_zeroed<Block>()) {
  if (!first_) say("ERROR : Generic_Char_List() malloc failed\n");
}

Generic_Char_List::~Generic_Char_List() { freeAll(); }

void Generic_Char_List::freeAll() {
  while (first_) {
    Block* next = first_->next;
    for (char*& s : first_->slots) gco_free_and_null(s);
    gco_free(first_);
    first_ = next;
  }
  count_ = 0;
}

int Generic_Char_List::addTo(const char* string) {
  if (!string || contains(string)) return 0;
  if (!first_) first_ = new_zeroed<Block>();
  if (!first_) return 0;
  Block* block = first_;
  char** slot = nullptr;
  while (!slot) {
    for (char*& s : block->slots)
      if (!s) {
        slot = &s;
        break;
      }
    if (slot) break;
    if (!block->next) {
      block->next = new_zeroed<Block>();
      if (!block->next) {
        say("ERROR Generic_Char_List::addTo malloc failed\n");
        return 0;
      }
    }
    block = block->next;
  }
  *slot = gco_strdup(string);
  if (!*slot) {
    say("ERROR Generic_Char_List::addTo malloc failed\n");
    return 0;
  }
  ++count_;
  return 1;
}

const char* Generic_Char_List::getItem(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  int seen = 0;
  for (const Block* b = first_; b; b = b->next)
    for (const char* s : b->slots)
      if (s && seen++ == index) return s;
  return nullptr;
}

int Generic_Char_List::contains(const char* string) const { return indexOf(string) >= 0 ? 1 : 0; }

int Generic_Char_List::indexOf(const char* string) const {
  if (!string) return -1;
  int at = 0;
  for (const Block* b = first_; b; b = b->next)
    for (const char* s : b->slots) {
      if (s && std::strcmp(s, string) == 0) return at;
      ++at;
    }
  return -1;
}

int Generic_Char_List::reset() {
  if (count_ == 0) return 0;
  freeAll();
  first_ = new_zeroed<Block>();
  if (!first_) say("ERROR : Generic_Char_List() malloc failed\n");
  return 1;
}

// ---------------------------------------------------------------- Generic_String_List

void Generic_String_List::freeNodes() {
  while (head_) {
    Node* next = head_->next;
    gco_free_and_null(head_->string);
    gco_free(head_);
    head_ = next;
  }
  tail_ = nullptr;
  count_ = 0;
}

Generic_String_List::Node* Generic_String_List::node_of(const char* string) {
  Node* node = new_zeroed<Node>();
  if (!node) return nullptr;
  node->string = gco_strdup(string ? string : "");
  if (!node->string) {
    gco_free(node);
    return nullptr;
  }
  return node;
}

int Generic_String_List::addTo(const char* string) {
  Node* node = node_of(string);
  if (!node) return 0;
  if (tail_) tail_->next = node;
  else head_ = node;
  tail_ = node;
  ++count_;
  return 1;
}

int Generic_String_List::addToFront(const char* string) {
  Node* node = node_of(string);
  if (!node) return 0;
  node->next = head_;
  head_ = node;
  if (!tail_) tail_ = node;
  ++count_;
  return 1;
}

const char* Generic_String_List::getItem(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  const Node* node = head_;
  for (int i = 0; i < index; ++i) node = node->next;
  return node->string;
}

// ---------------------------------------------------------------- Generic_UInt_List

Generic_UInt_List::Generic_UInt_List()
    : largest_(0), smallest_(4294967295u), block_count_(0), count_(0), first_(new_zeroed<Block>()), last_(first_) {
  if (first_) block_count_ = 1;
  else say("ERROR : Generic_UInt_List() malloc failed\n");
}

void Generic_UInt_List::freeBlocks() {
  while (first_) {
    Block* next = first_->next;
    gco_free(first_);
    first_ = next;
  }
  last_ = nullptr;
  block_count_ = 0;
  count_ = 0;
}

int Generic_UInt_List::isInList(unsigned value) const {
  for (const Block* b = first_; b; b = b->next)
    for (int i = 0; i < b->used; ++i)
      if (b->values[i] == value) return 1;
  return 0;
}

int Generic_UInt_List::addTo(unsigned value) {
  if (isInList(value)) return 0;
  updateRange(value, 1);
  if (!last_ || last_->used == block_size) {
    Block* added = new_zeroed<Block>();
    if (!added) {
      say("ERROR : Generic_UInt_List::addTo - failed to malloc space\n");
      return 1;
    }
    if (last_) last_->next = added;
    else first_ = added;
    last_ = added;
    ++block_count_;
  }
  last_->values[last_->used++] = value;
  ++count_;
  return 1;
}

unsigned Generic_UInt_List::getValue(int index) const {
  if (index < 0 || index >= count_) return 0;
  const Block* b = first_;
  for (int n = index / block_size; n > 0 && b; --n) b = b->next;
  return b ? b->values[index % block_size] : 0;
}

void Generic_UInt_List::updateRange(unsigned value, int mode) {
  if (mode == 1) {
    if (value > largest_) largest_ = value;
    if (value < smallest_) smallest_ = value;
    return;
  }
  largest_ = 0;
  smallest_ = 4294967295u;
  for (const Block* b = first_; b; b = b->next)
    for (int i = 0; i < b->used; ++i) updateRange(b->values[i], 1);
}

// ---------------------------------------------------------------- Generic_Int_Graph

Generic_Int_Graph::Generic_Int_Graph() : block_count_(0), count_(0), first_(new_zeroed<Block>()), last_(first_) {
  if (first_) block_count_ = 1;
  else say("ERROR : Generic_Int_Graph() malloc failed\n");
}

Generic_Int_Graph::~Generic_Int_Graph() {
  while (first_) {
    Block* next = first_->next;
    gco_free(first_);
    first_ = next;
  }
}

int Generic_Int_Graph::addTo(int first, int second) {
  if (!last_ || last_->used == block_size) {
    Block* added = new_zeroed<Block>();
    if (!added) {
      say("ERROR : Generic_Int_Graph::addTo - failed to malloc space\n");
      return 0;
    }
    if (last_) last_->next = added;
    else first_ = added;
    last_ = added;
    ++block_count_;
  }
  last_->first[last_->used] = first;
  last_->second[last_->used] = second;
  ++last_->used;
  ++count_;
  return 1;
}

int Generic_Int_Graph::getPair(int index, int& first, int& second) const {
  if (index < 0 || index >= count_) return 0;
  const Block* b = first_;
  for (int n = index / block_size; n > 0 && b; --n) b = b->next;
  if (!b) return 0;
  first = b->first[index % block_size];
  second = b->second[index % block_size];
  return 1;
}

int Generic_Int_Graph::findSecond(int first, int& second) const {
  for (const Block* b = first_; b; b = b->next)
    for (int i = 0; i < b->used; ++i)
      if (b->first[i] == first) {
        second = b->second[i];
        return 1;
      }
  return 0;
}

// ---------------------------------------------------------------- string helpers

int string_contains(const char* string, const char* text) {
  if (!string || !text || !string[0]) return 0;
  if (std::strlen(string) < std::strlen(text)) return 0;
  return std::strstr(string, text) ? 1 : 0;
}

void split_string_to_list(const char* string, Generic_String_List& list, char separator) {
  list.clear();
  if (!string) return;
  const char* start = string;
  for (const char* p = string;; ++p) {
    if (*p == separator || *p == '\0') {
      if (p > start) {
        // A run keeps as many characters from its start as it has
        // printable ones.
        int printable = 0;
        for (const char* q = start; q < p; ++q)
          if (*q >= 32 && *q <= 126) ++printable;
        if (printable > 0) {
          char* piece = static_cast<char*>(gco_malloc(static_cast<std::size_t>(printable) + 1));
          if (piece) {
            std::memcpy(piece, start, static_cast<std::size_t>(printable));
            piece[printable] = '\0';
            list.addTo(piece);
            gco_free(piece);
          }
        }
      }
      if (*p == '\0') break;
      start = p + 1;
    }
  }
}

void split_path_to_list(const char* path, Generic_String_List& list) { split_string_to_list(path, list, '\\'); }

void strip_control_characters(char* target, const char* source, int size, int keep_tabs) {
  if (!target || size <= 0) return;
  int n = 0;
  for (const char* p = source ? source : ""; *p && n < size - 1; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c > 31 || (keep_tabs && c == '\t')) target[n++] = *p;
  }
  target[n] = '\0';
}

int copy_after_prefix(const char* text, char** result, int prefix_length) {
  if (!result) return 0;
  *result = nullptr;
  if (!text) return 0;
  const int length = static_cast<int>(std::strlen(text));
  const int from = prefix_length <= 0 || prefix_length >= length - 1 ? 0 : prefix_length;
  *result = gco_strdup(text + from);
  return *result && (*result)[0] ? 1 : 0;
}

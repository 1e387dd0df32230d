#pragma once
// The hand-made containers of the JT and 3D PDF writers: an owned text, a
// string-to-string map kept as a binary search tree, block lists of
// strings and of unsigned values without duplicates, a linked list of
// strings, a block list of integer pairs, and a few string helpers.  Each
// owns copies of what it stores; memory comes from the GCO allocation
// helper, and a failed allocation is reported on standard output with the
// class's own message and gives 0.  Nothing here throws.

// The owned text record: the text (may be null) and its allocated length
// including the terminator (0 when empty).
struct Generic_Text {
  char* text;
  int length_alloc;

  Generic_Text() : text(nullptr), length_alloc(0) {}
  explicit Generic_Text(const char* from);
  ~Generic_Text() { destroy(); }
  Generic_Text(const Generic_Text&) = delete;
  Generic_Text& operator=(const Generic_Text&) = delete;

  // Forgets the text without freeing it (length 0).
  void clear();
  // Frees the text (length 0).
  void destroy();
  // A copy of the other record's text (an empty one gives an empty record).
  void assign(const Generic_Text& other);
  // The text added at the end; none does nothing.
  void append(const char* more);
  int length() const { return length_alloc > 0 ? length_alloc - 1 : 0; }
  bool isEmpty() const { return length_alloc == 0; }
};

class Generic_Char_List;

// A map of key text to value text kept as a binary search tree; keys are
// unique and compare byte by byte on unsigned characters.
class Generic_CharChar_Hash {
 public:
  struct Node {
    char* key;
    char* value;
    Node* left;
    Node* right;
  };

  Generic_CharChar_Hash();
  ~Generic_CharChar_Hash();
  Generic_CharChar_Hash(const Generic_CharChar_Hash&) = delete;
  Generic_CharChar_Hash& operator=(const Generic_CharChar_Hash&) = delete;

  // 1 when the pair was added; 0 for no key or value, a key present, or an
  // allocation failure.
  int addToHash(const char* key, const char* value);
  // The stored value, or null.
  const char* getValue(const char* key);
  // 1 when an existing key's value was replaced by a copy of the value.
  int modifyValue(const char* key, const char* value);
  // Every key added to the list, in post-order.
  void getKeys(Generic_Char_List& list);
  int getCount() const { return count_; }
  // Mode 0: the node to fill for the key (null when the key is present);
  // mode 1: the node of the key (null when absent).
  Node* findLeafNode(const char* key, int mode);
  // Frees the subtree of the node, the node included.
  void deleteTree(Node* node);
  void setTrace(int on) { trace_ = on; }

 private:
  Node* root_;
  int count_;
  int trace_;
};

// A block list of unique strings, 20 slots a block.
class Generic_Char_List {
 public:
  static constexpr int block_size = 20;
  struct Block {
    char* slots[block_size];
    Block* next;
    int full;
  };

  Generic_Char_List();
  ~Generic_Char_List();
  Generic_Char_List(const Generic_Char_List&) = delete;
  Generic_Char_List& operator=(const Generic_Char_List&) = delete;

  // 1 when added; 0 for none, a string already held, or a failed copy.
  int addTo(const char* string);
  // The index-th stored string counting filled slots only, or null.
  const char* getItem(int index) const;
  int contains(const char* string) const;
  // The position counting every slot from the first block, or -1.
  int indexOf(const char* string) const;
  // Frees every string and block and starts again: 1, or 0 for an empty list.
  int reset();
  int getCount() const { return count_; }

 private:
  void freeAll();
  int count_;
  Block* first_;
};

// A linked list of strings in insertion order; duplicates allowed.
class Generic_String_List {
 public:
  struct Node {
    char* string;
    Node* next;
  };

  Generic_String_List() : count_(0), head_(nullptr), tail_(nullptr) {}
  ~Generic_String_List() { freeNodes(); }
  Generic_String_List(const Generic_String_List&) = delete;
  Generic_String_List& operator=(const Generic_String_List&) = delete;

  void freeNodes();
  void clear() { freeNodes(); }
  // 1, or 0 when the node or the copy cannot be had.
  int addTo(const char* string);
  int addToFront(const char* string);
  const char* getItem(int index) const;
  int getCount() const { return count_; }

 private:
  Node* node_of(const char* string);
  int count_;
  Node* head_;
  Node* tail_;
};

// A block list of unique unsigned values, 1000 a block, with their range.
class Generic_UInt_List {
 public:
  static constexpr int block_size = 1000;
  struct Block {
    unsigned values[block_size];
    Block* next;
    int used;
  };

  Generic_UInt_List();
  ~Generic_UInt_List() { freeBlocks(); }
  Generic_UInt_List(const Generic_UInt_List&) = delete;
  Generic_UInt_List& operator=(const Generic_UInt_List&) = delete;

  void freeBlocks();
  // 0 when the value is held already; else 1 (also when its block could
  // not be had: the value is then not stored, with the message).
  int addTo(unsigned value);
  // The value at the index, 0 past the count.
  unsigned getValue(int index) const;
  int isInList(unsigned value) const;
  int getCount() const { return count_; }
  unsigned largest() const { return largest_; }
  unsigned smallest() const { return smallest_; }
  // Mode 1 widens the range by the value; mode 0 recomputes it.
  void updateRange(unsigned value, int mode);

 private:
  unsigned largest_;
  unsigned smallest_;
  int block_count_;
  int count_;
  Block* first_;
  Block* last_;
};

// A block list of integer pairs, 5000 a block.
class Generic_Int_Graph {
 public:
  static constexpr int block_size = 5000;
  struct Block {
    int first[block_size];
    int second[block_size];
    Block* next;
    int used;
  };

  Generic_Int_Graph();
  ~Generic_Int_Graph();
  Generic_Int_Graph(const Generic_Int_Graph&) = delete;
  Generic_Int_Graph& operator=(const Generic_Int_Graph&) = delete;

  // 1, or 0 when a new block cannot be had.
  int addTo(int first, int second);
  int getPair(int index, int& first, int& second) const;
  // The second value of the first pair whose first value is `first`.
  int findSecond(int first, int& second) const;
  int getCount() const { return count_; }

 private:
  int block_count_;
  int count_;
  Block* first_;
  Block* last_;
};

// 1 when the text occurs in the string (an empty text in any non-empty
// string); 0 when either is null or the string is empty or shorter.
int string_contains(const char* string, const char* text);
// The list cleared, then every non-empty run between separators added.
void split_string_to_list(const char* string, Generic_String_List& list, char separator);
// The same with the backslash as separator.
void split_path_to_list(const char* path, Generic_String_List& list);
// Characters above 31 (and tabs with keep_tabs) copied, at most size - 1.
void strip_control_characters(char* target, const char* source, int size, int keep_tabs);
// A new copy of the text from the prefix length on (from the start when the
// prefix length is 0 or not below the length - 1): 1 when not empty.
int copy_after_prefix(const char* text, char** result, int prefix_length);

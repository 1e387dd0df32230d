/*
 * Keeps numbered stacks of equal-length byte items behind one process-wide registry pointer. A
 * push creates the registry when there is none, finds or makes the stack and copies the item in;
 * the size and item calls then read it back by the same number. A freed stack leaves a null
 * position that a later new stack may take over, and the registry goes away with its last stack,
 * so numbering then restarts at 1.
 */
#include "catia4/decode/solids/value_stacks.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

struct Value_stack {
  int count = 0;
  int length = 0;
  int capacity = 0;
  std::vector<unsigned char> items;
};

struct Registry {
  std::vector<Value_stack*> stacks;  // null: a free position
};

Registry* registry = nullptr;

Value_stack* new_stack(int length, const void* item) {
  Value_stack* s = new (std::nothrow) Value_stack;
  if (s == nullptr) return nullptr;
  s->length = length;
  s->capacity = 100;
  // Storage is sized in bytes for 100 items at once, though only the first is filled; count, not
  // the vector's size, tells how many items are real.
  s->items.resize(static_cast<size_t>(length) * 100);
  std::memcpy(s->items.data(), item, static_cast<size_t>(length));
  s->count = 1;
  return s;
}

}  // namespace

int value_stack_push(int length, int* number, const void* item) {
  if (length < 1 || item == nullptr || number == nullptr) return 197;
  if (registry == nullptr) {
    registry = new (std::nothrow) Registry;
    if (registry == nullptr) return 1998;
    Value_stack* s = new_stack(length, item);
    if (s == nullptr) {
      // The empty registry is taken down again, so that a non-null registry holds at least one
      // stack between calls.
      delete registry;
      registry = nullptr;
      return 1998;
    }
    registry->stacks.push_back(s);
    *number = 1;
    return 0;
  }
  const int count = static_cast<int>(registry->stacks.size());
  if (*number >= 1 && *number <= count) {
    Value_stack* s = registry->stacks[static_cast<size_t>(*number - 1)];
    if (s == nullptr) return 196;
    if (s->length != length) return 197;
    const int at = s->count;
    s->count += 1;
    // Growth comes one item early: the 100th push makes count 100 and capacity 200. It must
    // precede the copy, which writes at byte `at * length`.
    if (s->count >= s->capacity) {
      s->capacity += 100;
      s->items.resize(static_cast<size_t>(s->length) * s->capacity);
    }
    std::memcpy(&s->items[static_cast<size_t>(at) * length], item, static_cast<size_t>(length));
    return 0;
  }
  // A number that names no stack: the item would be lost.
  if (*number != 0) return 196;
  Value_stack* s = new_stack(length, item);
  if (s == nullptr) return 1998;
  // The lowest free position is reused before the list grows. With stacks 1, 2 and 3 and number 2
  // freed, the next new stack is number 2 again.
  for (int i = 0; i < count; ++i)
    if (registry->stacks[static_cast<size_t>(i)] == nullptr) {
      registry->stacks[static_cast<size_t>(i)] = s;
      *number = i + 1;
      return 0;
    }
  registry->stacks.push_back(s);
  *number = count + 1;
  return 0;
}

int value_stack_free(int number) {
  if (registry == nullptr) return 0;
  const int count = static_cast<int>(registry->stacks.size());
  if (number < 1 || number > count) {
    if (number != 0) return 1997;
    for (Value_stack* s : registry->stacks) delete s;
    delete registry;
    registry = nullptr;
    return 0;
  }
  delete registry->stacks[static_cast<size_t>(number - 1)];
  registry->stacks[static_cast<size_t>(number - 1)] = nullptr;
  // Only the last position can be dropped, because removing one in the middle would renumber the
  // stacks after it.
  if (number == count) registry->stacks.pop_back();
  bool any = false;
  for (Value_stack* s : registry->stacks) any = any || s != nullptr;
  if (!any) {
    delete registry;
    registry = nullptr;
  }
  return 0;
}

int free_list(int number) { return value_stack_free(number); }

void stack_free(const int& number, int& error) { error = value_stack_free(number); }

int value_stack_size(int number, int* length, int* count) {
  if (registry == nullptr) return 1997;
  if (number < 1 || number > static_cast<int>(registry->stacks.size())) return 199;
  const Value_stack* s = registry->stacks[static_cast<size_t>(number - 1)];
  if (s == nullptr) return 199;
  *length = s->length;
  *count = s->count;
  return 0;
}

int value_stack_item(int number, int item, void* destination) {
  if (registry == nullptr) return 1997;
  if (number < 1 || number > static_cast<int>(registry->stacks.size())) return 199;
  const Value_stack* s = registry->stacks[static_cast<size_t>(number - 1)];
  if (s == nullptr) return 199;
  if (item < 1 || item > s->count) return 196;
  // The destination must have room for the stack's item length, which value_stack_size reports.
  // Item 3 of a stack of 8-byte items is copied from byte 16.
  std::memcpy(destination, &s->items[static_cast<size_t>(item - 1) * s->length], static_cast<size_t>(s->length));
  return 0;
}

void clear_output_int_5(int a, int b, int c, int d, int* error) {
  (void)a;
  (void)b;
  (void)c;
  (void)d;
  *error = 0;
}

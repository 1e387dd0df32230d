#pragma once
// Numbered value stacks of the solid readers: growable arrays of items of
// one length, addressed by a stack number (from 1) that the first push with
// number 0 hands out.  One registry per process; value_stack_free(0) empties
// it (the model read does so before each model).
//
// Results: 0 success; 196 no stack at that number, or an item number out of
// range; 197 an item length other than the stack's; 199 a stack number out
// of range or a free position; 1997 no registry (or, for the free, a number
// out of range other than 0); 1998 no memory.

// Pushes `length` bytes of `item` on stack `number`, or on a new stack
// (number 0; its number is returned in `number`).  The very first push of
// the process creates stack 1 whatever the number given.
int value_stack_push(int length, int* number, const void* item);
// Frees one stack, or every stack and the registry for number 0.
int value_stack_free(int number);
// The element list table's release: value_stack_free.
int free_list(int number);
// Frees the stack `number` and stores the result in `error`.
void stack_free(const int& number, int& error);
int value_stack_size(int number, int* length, int* count);
// Copies item `item` (from 1) of the stack to the destination.
int value_stack_item(int number, int item, void* destination);

// Stands where an interactive modeller would clear an output: succeeds.
void clear_output_int_5(int a, int b, int c, int d, int* error);

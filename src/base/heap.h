// Process-wide allocation. Records, tables and work buffers come zero-filled
// from the program's private heap; pixel buffers come from the virtual-memory
// allocator so a large image never fragments the heap.
#pragma once
#include <stddef.h>

bool create_private_heap();   // at start-up; false when the heap cannot be made
void destroy_private_heap();  // at exit: everything still allocated goes with it

void* heap_alloc(size_t size);                 // zero-filled, null on failure
void* heap_realloc(void* block, size_t size);  // grown part zero-filled; null on failure (block kept)
void heap_free(void* block);                   // null is ignored

// Pixel buffers: reserved and committed read/write, released by decommitting
// and then releasing. The caller adds the 4 spare bytes the image rows need.
void* pixels_alloc(size_t size);
void pixels_free(void* pixels);

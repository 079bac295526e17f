#include "base/heap.h"

#ifdef _WIN32
#include <windows.h>

static HANDLE privateHeap;

bool create_private_heap() {
    privateHeap = HeapCreate(0, 0x4000, 0);
    return privateHeap != nullptr;
}

void destroy_private_heap() {
    if (privateHeap) HeapDestroy(privateHeap);
    privateHeap = nullptr;
}

// Tests and tools link the library without running start-up: the heap is made
// on first use so they need no set-up of their own.
static HANDLE heap() {
    if (!privateHeap) create_private_heap();
    return privateHeap;
}

void* heap_alloc(size_t size) { return HeapAlloc(heap(), HEAP_ZERO_MEMORY, size ? size : 1); }

void* heap_realloc(void* block, size_t size) {
    if (!block) return heap_alloc(size);
    return HeapReAlloc(heap(), HEAP_ZERO_MEMORY, block, size ? size : 1);
}

void heap_free(void* block) {
    if (block) HeapFree(heap(), 0, block);
}

void* pixels_alloc(size_t size) { return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void pixels_free(void* pixels) {
    if (!pixels) return;
    VirtualFree(pixels, 0, MEM_DECOMMIT);
    VirtualFree(pixels, 0, MEM_RELEASE);
}

#else  // native build of the platform-free parts: the C heap stands in

#include <stdlib.h>
#include <string.h>

// The C heap does not report a block's size, so each block carries it in
// front: heap_realloc needs it to zero-fill the grown part.
bool create_private_heap() { return true; }
void destroy_private_heap() {}

void* heap_alloc(size_t size) {
    size_t* block = (size_t*)calloc(1, size + sizeof(size_t));
    if (!block) return nullptr;
    *block = size;
    return block + 1;
}

void* heap_realloc(void* block, size_t size) {
    if (!block) return heap_alloc(size);
    size_t* header = (size_t*)block - 1;
    size_t old = *header;
    size_t* grown = (size_t*)realloc(header, size + sizeof(size_t));
    if (!grown) return nullptr;
    if (size > old) memset((char*)(grown + 1) + old, 0, size - old);
    *grown = size;
    return grown + 1;
}

void heap_free(void* block) {
    if (block) free((size_t*)block - 1);
}

void* pixels_alloc(size_t size) { return calloc(1, size ? size : 1); }
void pixels_free(void* pixels) { free(pixels); }
#endif

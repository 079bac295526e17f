// Fuzz target: the dialog-template copy on arbitrary bytes, as it runs on a
// template from a language module.
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <vector>
#include "base/dialog_template.h"
#include "base/heap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);  // exactly sized, so reads past the end are caught
    uint8_t* copy = (uint8_t*)copy_dialog_template(bytes.data(), (uint32_t)bytes.size(), 11);
    if (copy) {
        // The copy differs from the template in the point size's two bytes at most.
        size_t changed = 0;
        for (size_t i = 0; i < size; i++) changed += copy[i] != bytes[i];
        if (changed > 2) __builtin_trap();
    }
    heap_free(copy);
    return 0;
}

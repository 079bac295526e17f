/*
 * Checks which explanation a failed read gives, from whether the file exists, the format its
 * signature shows, the decoder's status and the format its name claims. Each row is one failure
 * and is named in the message when it breaks.
 */
#include <gtest/gtest.h>
#include "image/read_failure.h"

namespace {

// A missing file outranks the rest. With a recognised signature the status decides, so a JPEG
// named .png is damaged; without one the name decides between not a picture and an unsupported
// kind.
TEST(ReadFailure, WhatTheUserIsTold) {
    struct Case {
        const char* what;
        bool exists;
        ImageFormat signature;
        uint32_t status;
        ImageFormat byName;
        ImageReadFailure told;
    } cases[] = {
        {"gone", false, FMT_OTHER, IMG_STATUS_OK, FMT_JPEG, READ_MISSING},
        {"random bytes named .jpg", true, FMT_OTHER, IMG_STATUS_OK, FMT_JPEG, READ_NOT_A_PICTURE},
        {"fewer than 8 bytes named .png", true, FMT_UNREADABLE, IMG_STATUS_OK, FMT_PNG, READ_NOT_A_PICTURE},
        {"another format no plug-in reads", true, FMT_OTHER, IMG_STATUS_OK, FMT_OTHER, READ_UNSUPPORTED_KIND},
        {"a damaged JPEG", true, FMT_JPEG, IMG_STATUS_BAD_IMAGE_DATA, FMT_JPEG, READ_DAMAGED},
        {"a PNG cut in its header", true, FMT_PNG, IMG_STATUS_SHORT_DATA, FMT_PNG, READ_DAMAGED},
        {"a JPEG named .png", true, FMT_JPEG, IMG_STATUS_BAD_FORMAT, FMT_PNG, READ_DAMAGED},
        {"a TIFF compression not read", true, FMT_TIFF, IMG_STATUS_UNSUPPORTED, FMT_TIFF, READ_UNSUPPORTED_KIND},
        {"no memory for it", true, FMT_BMP, IMG_STATUS_NO_MEMORY, FMT_BMP, READ_TOO_LARGE},
        {"past the bitmap limit", true, FMT_GIF, IMG_STATUS_TOO_LARGE, FMT_GIF, READ_TOO_LARGE},
        {"claiming more than its data holds", true, FMT_PNG, IMG_STATUS_BAD_PARAMETERS, FMT_PNG, READ_DAMAGED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_failure_of(c.exists, c.signature, c.status, c.byName), c.told) << c.what;
}

}  // namespace

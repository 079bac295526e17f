/*
 * Settles on one reason for a failed read by the first test that applies, so the status counts
 * only once the signature is recognised.
 */
#include "image/read_failure.h"

ImageReadFailure read_failure_of(bool fileExists, ImageFormat signature, uint32_t status, ImageFormat byName) {
    if (!fileExists) return READ_MISSING;
    if (signature == FMT_OTHER || signature == FMT_UNREADABLE)
        return byName == FMT_OTHER ? READ_UNSUPPORTED_KIND : READ_NOT_A_PICTURE;
    switch (status) {
        case IMG_STATUS_NO_MEMORY:
        case IMG_STATUS_TOO_LARGE: return READ_TOO_LARGE;
        case IMG_STATUS_UNSUPPORTED: return READ_UNSUPPORTED_KIND;
        // Any status not listed above counts as damage, so call this only after a read has failed.
        default: return READ_DAMAGED;
    }
}

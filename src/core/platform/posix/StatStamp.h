#pragma once

#include "core/platform/FileStamp.h"

#include <sys/stat.h>

namespace lk {

// The stamp of what `info` describes.
FileStamp StampOf(const struct stat& info);

} // namespace lk

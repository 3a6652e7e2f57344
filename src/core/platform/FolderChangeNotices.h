#pragma once

#include "core/platform/FileDescriptor.h"

#include <filesystem>

namespace lk {

// The system's notices of changes in one folder: an entry added, removed,
// renamed or replaced, a file in it written or touched in place, the folder
// itself removed or moved away. One watch of the folder tells all of them,
// whatever the number of its files.
class FolderChangeNotices
{
public:
    // Opens a channel for the notices; not open when the system has none to
    // give (a user's instances used up).
    FolderChangeNotices();

    bool IsOpen() const { return m_notices.valid(); }
    // Readable while notices wait to be taken, for an event loop to wait on.
    int fd() const { return m_notices.get(); }
    // Whether a folder is watched now.
    bool Watching() const { return m_watch >= 0; }

    // Watches the folder at `folder` as it is now: the same folder keeps its
    // watch, a new one at the path gets one of its own and the old one's is
    // dropped. A folder that is not there is not watched.
    void Watch(const std::filesystem::path& folder);
    // Takes every notice that waits; whether there was any. What each says
    // does not matter: any of them calls for a look at the folder.
    bool TakeAll();

private:
    FileDescriptor m_notices;
    int m_watch = -1;
};

} // namespace lk

#include "core/document/StoreLock.h"

#include "core/document/CReaderDoc.h"

namespace lk {

StoreLock::StoreLock(CReaderDoc& document) : m_lock(document.GetFolders().data), m_document(document) {}

StoreLock::~StoreLock()
{
    // A nested lock forgets too: an outer lock taken by the folder alone (a
    // command's merge) would otherwise leave the cache as it was.
    m_document.ForgetChangedFilesInCache();
}

} // namespace lk

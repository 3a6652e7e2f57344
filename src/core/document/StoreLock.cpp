#include "core/document/StoreLock.h"

#include "core/document/AccountStore.h"

namespace lk {

StoreLock::StoreLock(AccountStore& store) : m_lock(store.GetFolders().data), m_store(store) {}

StoreLock::~StoreLock()
{
    // A nested lock forgets too: an outer lock taken by the folder alone (a
    // command's merge) would otherwise leave the cache as it was.
    m_store.ForgetChangedFilesInCache();
}

} // namespace lk

#pragma once

#include "core/platform/FolderLock.h"

namespace lk {

class AccountStore;

// The store lock as a store takes it (see AccountStore::LockStore): the
// folder lock, and when it ends, still under it, the load cache kept for the
// next run forgets the old bytes of every account file the store wrote or
// removed meanwhile. Every command that changes account files does so under
// this lock, so none returns while a cache still holds what it replaced or
// deleted (a password the user changed or threw away).
class StoreLock
{
public:
    explicit StoreLock(AccountStore& store);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    StoreLock(StoreLock&&) = delete;
    StoreLock& operator=(StoreLock&&) = delete;

    bool Held() const { return m_lock.Held(); }
    bool Outermost() const { return m_lock.Outermost(); }

private:
    FolderLock m_lock;
    AccountStore& m_store;
};

} // namespace lk

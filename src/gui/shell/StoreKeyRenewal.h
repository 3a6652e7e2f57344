#pragma once

namespace lk {

class CReaderApp;

// What the window does when a save finds that the store's protection changed
// in another program since the window unlocked it (protected, unprotected,
// its master password changed): nothing has been written. When the store is
// still protected, the user is told and the unlock dialog asks for the master
// password that opens it now; every document then holds the new key. When it
// is no longer protected, the documents drop their key and the user is told
// that the account is saved without encryption from now on. True when the
// save may be tried again; false on Cancel, or when protected account files
// are left without their key file.
bool RenewStoreKey(CReaderApp& app);

} // namespace lk

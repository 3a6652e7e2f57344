#pragma once

#include "core/platform/PrivateFile.h"
#include "core/protect/StoreKey.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

// One site the user allowed an account to be filled into for good: the
// account's file stem and the page's origin as OriginText writes it.
struct AllowedSite
{
    std::string stem;
    std::string origin;

    bool operator==(const AllowedSite&) const = default;
};

// The sites a protected store's accounts may be filled into without asking,
// kept in the data folder as "BrowserSites.sealed" (not ".dat", so no listing
// takes it for an account). It is as secret as the accounts are, since it tells
// which sites the user has accounts for: the list is encrypted with
// XChaCha20-Poly1305 under the store's data key. Little-endian:
//
//   offset size
//        0   16  the magic "__LedgerKeeperS_"
//       16    4  the format version, 1
//       20   24  the nonce, fresh at every write
//       44 n+16  the list as JSON ([[stem, origin], ...]), encrypted, then the tag
//
// The associated data is bytes 0 to 19 and the store's id. A file that does not
// open with the store's key (damaged, of another store) counts as an empty list:
// the user is asked again, never filled without asking.
class FillPermissions
{
public:
    static constexpr std::string_view kFileName = "BrowserSites.sealed";

    // The permissions of the store in `dataFolder`, read and written with `key`.
    FillPermissions(const std::filesystem::path& dataFolder, const StoreKey& key)
        : m_file(dataFolder / kFileName), m_key(key)
    {}

    // Every site remembered, in the order they were allowed.
    std::vector<AllowedSite> Sites() const;
    // Whether the account of `stem` may be filled into `origin` without asking.
    bool Allows(std::string_view stem, std::string_view origin) const;
    // Remembers that it may; writes the file.
    [[nodiscard]] WriteResult RememberSite(const AllowedSite& site) const;
    // Forgets it, so that the next fill asks again; writes the file.
    [[nodiscard]] WriteResult ForgetSite(const AllowedSite& site) const;
    // Writes the list again under the key's data key when it is still under the
    // key being replaced: a change of master password, which re-encrypts the
    // store, re-encrypts this file too. Nothing is written when there is no
    // file or it is already under the new key.
    [[nodiscard]] WriteResult ResealUnderNewKey() const;

private:
    WriteResult WriteSites(const std::vector<AllowedSite>& sites) const;

    std::filesystem::path m_file;
    const StoreKey& m_key;
};

} // namespace lk

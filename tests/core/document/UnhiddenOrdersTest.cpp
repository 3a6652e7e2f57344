/*
 * Checks that OrderUnhiddenAccounts gives the same alphabet, frequency, list and sort-index orders
 * as OrderAccounts, whatever places it is handed as its guess at the name order. It also checks
 * that SortIndexAmongUnhidden agrees with the full pass's sort index at each place. Listed turns
 * plain Account values into a listing whose entries point into a vector of IndexedFile that the
 * caller owns and must keep alive.
 */
#include "core/document/UnhiddenOrders.h"

#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace lk {
namespace {

struct Account
{
    std::u16string name;
    std::uint32_t uses = 0;
    std::int32_t sortIndex = 0;
    // Defaults let short initializers give three slots and index 0.
    std::uint32_t slots = 3;
};

// The accounts as a listing holds them, pointing into `files`.
std::vector<IndexedAccount> Listed(const std::vector<Account>& accounts, std::vector<IndexedFile>& files)
{
    // files is filled completely before any pointer is taken, because a push_back after taking
    // &files[i] could reallocate and leave earlier pointers dangling.
    files.clear();
    for (const Account& account : accounts) {
        IndexedFile file;
        file.hasAccount = true;
        file.useCount = account.uses;
        file.sortIndex = account.sortIndex;
        file.slotCount = account.slots;
        files.push_back(file);
    }
    std::vector<IndexedAccount> listed;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        // Only the name and the file pointer are set; the three members between them stay empty.
        listed.push_back({accounts[i].name, {}, {}, {}, &files[i]});
    }
    return listed;
}

std::vector<std::uint32_t> Places(std::size_t count)
{
    std::vector<std::uint32_t> places(count);
    // Places 0 through count-1, which is the listing order.
    std::iota(places.begin(), places.end(), 0U);
    return places;
}

// Whatever the guess at the name order, the orders are the ordering passes'.
TEST(UnhiddenOrdersTest, OrdersAreThePassesWhateverTheGuess)
{
    // The stores cover empty and single stores, ties on name and uses, long shared prefixes,
    // counts past 16 bits, units above 0x7fff, and accounts with an empty name or zero slots.
    const struct
    {
        const char* what;
        std::vector<Account> accounts;
    } stores[] = {
        {"none", {}},
        {"one", {{u"Solo", 4, 9}}},
        {"names and uses", {{u"Delta", 2, 5}, {u"Alpha", 0, 1}, {u"Charlie", 2, 7}, {u"Bravo", 9, 3}, {u"Echo", 0, 2}}},
        // Past the four units a name's head holds, and a name that begins another.
        {"long shared beginnings",
         {{u"Account 10", 1}, {u"Account 1", 1}, {u"Account 100", 1}, {u"Account 2", 1}, {u"Account", 1}}},
        {"equal names and uses", {{u"Twin", 2, 4}, {u"Twin", 2, 9}, {u"Twin", 3, 1}, {u"Able", 2, 0}}},
        // Both halves of a count, and units above 0x7fff.
        {"large counts and units",
         {{u"\uffef", 70000},
          {u"\u00e9t\u00e9", 65536},
          {u"zeta", 65535},
          {u"\u8a9e", 70000},
          {u"Z", 1},
          {u"mid", 32768}}},
        {"not listed", {{u"", 4, 2}, {u"Bravo", 4, 5, 0}, {u"Alpha", 1, 6}, {u"Zulu", 9, 8}, {u"", 0, 3}}},
    };
    for (const auto& [what, accounts] : stores) {
        SCOPED_TRACE(what);
        std::vector<IndexedFile> files;
        const std::vector<IndexedAccount> listed = Listed(accounts, files);
        const AccountOrders passes = OrderAccounts(listed);

        std::vector<std::uint32_t> reversed = passes.alphabet;
        std::reverse(reversed.begin(), reversed.end());
        std::vector<std::uint32_t> oneMoved = passes.alphabet;
        if (oneMoved.size() > 2) {
            // Rotating all but the last entry moves the first one to second-last, so [0,1,2,3]
            // becomes [1,2,0,3]. With two or fewer entries the rotation would change nothing.
            std::rotate(oneMoved.begin(), oneMoved.begin() + 1, oneMoved.end() - 1);
        }
        std::vector<std::uint32_t> strange = Places(accounts.size());
        // The listing order plus a repeated 0, a place past every store, and the largest 32-bit
        // value; none of them may change the result.
        strange.insert(strange.end(), {0, 99, 0xffffffff});
        const struct
        {
            const char* what;
            std::vector<std::uint32_t> places;
        } guesses[] = {
            {"right", passes.alphabet},
            {"none", {}},
            {"listing order", Places(accounts.size())},
            {"reversed", reversed},
            {"one moved", oneMoved},
            {"repeated and out of range", strange},
        };
        for (const auto& [guess, places] : guesses) {
            SCOPED_TRACE(guess);
            const AccountOrders orders = OrderUnhiddenAccounts(listed, places);
            EXPECT_EQ(orders.alphabet, passes.alphabet);
            EXPECT_EQ(orders.frequency, passes.frequency);
            EXPECT_EQ(orders.list, passes.list);
            EXPECT_EQ(orders.sortIndexes, passes.sortIndexes);
        }
        for (std::size_t place = 0; place < listed.size(); ++place) {
            // The single-place lookup must match the full pass at every place.
            EXPECT_EQ(SortIndexAmongUnhidden(listed, place), passes.sortIndexes[place]) << place;
        }
    }
}

} // namespace
} // namespace lk

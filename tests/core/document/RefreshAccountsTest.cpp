/*
 * Tests for refreshing the account list. A refresh reads the data folder and orders the list by
 * use count. It then has the pane rebuild an alphabetical tree and a frequency tree from the
 * records that may be shown. RecordingPane stands in for the pane: it copies each rebuild's tree,
 * names and record pointers so the tests can check the order of both trees. It also checks that
 * each name handed over matches its record. Every test writes account files through the store
 * fixture before building or refreshing a document, because the document only sees what its
 * refresh reads.
 */
#include "core/document/StoreFixture.h"
#include "core/platform/DirectoryListing.h"
#include "core/platform/TextConversion.h"
#include "core/ports/ExplorerPort.h"

namespace lk {
namespace {

using Names = std::vector<std::u16string>;

// A pane that records every tree it was asked to rebuild, in order.
class RecordingPane final : public ExplorerPort
{
public:
    // One call of RebuildTree as the pane received it: the tree, the names in display order and
    // the record pointers in the same order.
    struct Rebuild
    {
        Tree tree;
        Names names;
        // Pointers as handed over; they stay valid only while the document's list holds those
        // records.
        std::vector<AccountRecord*> records;
    };
    std::vector<Rebuild> rebuilds;
    // Counts ClearSelection calls; no test here reads it.
    int selectionsCleared = 0;

    void ClearSelection() override { ++selectionsCleared; }

    // Scans from the newest rebuild backwards, so after a second refresh it returns that refresh's
    // tree rather than the first one's.
    const Rebuild& Last(Tree tree) const
    {
        for (auto it = rebuilds.rbegin(); it != rebuilds.rend(); ++it) {
            if (it->tree == tree) {
                return *it;
            }
        }
        // Throwing instead of returning a default means a test that expects a tree the refresh
        // never built fails loudly.
        throw std::logic_error("tree never rebuilt");
    }

protected:
    // Checks that spans and records have the same length. The index guard below keeps NameAt from
    // reading past spans when they do not, so a mismatch shows as failed expectations rather than
    // a crash.
    void RebuildTree(Tree tree, const TreeListing& listed) override
    {
        Rebuild rebuild{tree, {}, listed.records};
        EXPECT_EQ(listed.spans.size(), listed.records.size());
        for (std::size_t i = 0; i < listed.records.size(); ++i) {
            rebuild.names.push_back(listed.records[i]->AccountName.str());
            // The names that come with the records are the records' own.
            EXPECT_EQ(i < listed.spans.size() ? listed.NameAt(i) : std::u16string_view(),
                      listed.records[i]->AccountName.view());
        }
        rebuilds.push_back(std::move(rebuild));
    }
};

class RefreshAccountsTest : public test::StoreFixture
{
protected:
    RecordingPane pane;

    // Each call builds a new document on the fixture's folders, user and desktop, and wires in
    // this pane. The pane's rebuild history therefore carries on across documents in one test.
    std::unique_ptr<CReaderDoc> Refreshed()
    {
        auto document = std::make_unique<CReaderDoc>(DocumentContext{folders, std::u16string(kUser), &desktop, &pane});
        document->RefreshAccounts();
        return document;
    }

    // Writes "<stem>.dat" holding an account with the given use count; the stem is also the one
    // stored in the account's line.
    void PutCounted(const std::string& stem, std::u16string_view name, std::uint32_t count)
    {
        AccountRecord record = Account(name, stem);
        record.UseCount = count;
        PutAccount(stem + ".dat", record);
    }
};

// Even with nothing to show, both trees are rebuilt, alphabet first, so the pane never keeps items
// from an earlier state.
TEST_F(RefreshAccountsTest, AnEmptyFolderGivesTwoEmptyTrees)
{
    auto document = Refreshed();
    ASSERT_EQ(pane.rebuilds.size(), 2u);
    EXPECT_EQ(pane.rebuilds[0].tree, ExplorerPort::Tree::Alphabet);
    EXPECT_EQ(pane.rebuilds[1].tree, ExplorerPort::Tree::Frequency);
    EXPECT_TRUE(pane.rebuilds[0].names.empty());
    EXPECT_TRUE(pane.rebuilds[1].names.empty());
    EXPECT_EQ(document->Accounts().GetCount(), 0);
}

TEST_F(RefreshAccountsTest, BothTreesInTheirOrderAndTheListInFrequencyOrder)
{
    // Counts 3, 0, 3, max, 0. Frequency order is highest count first, with ties sorted by name:
    // Wrapped, then c before x, then B before a. The largest 32-bit count still sorts first, so
    // the count is not wrapped into a small value.
    PutCounted("1", u"x", 3);
    PutCounted("2", u"a", 0);
    PutCounted("3", u"c", 3);
    PutCounted("4", u"Wrapped", 0xFFFFFFFFu);
    PutCounted("5", u"B", 0);
    auto document = Refreshed();
    // Upper case sorts before lower case here: B and Wrapped come ahead of a, c and x.
    EXPECT_EQ(pane.Last(ExplorerPort::Tree::Alphabet).names, (Names{u"B", u"Wrapped", u"a", u"c", u"x"}));
    EXPECT_EQ(pane.Last(ExplorerPort::Tree::Frequency).names, (Names{u"Wrapped", u"c", u"x", u"B", u"a"}));
    // The document's own list comes out in the same order as the frequency tree.
    EXPECT_EQ(NamesOf(document->Accounts()), (Names{u"Wrapped", u"c", u"x", u"B", u"a"}));
    // The items refer to the list's own records.
    for (AccountRecord* record : pane.Last(ExplorerPort::Tree::Frequency).records) {
        // IndexOf finding each pointer shows the tree items point into the document's list, not at
        // copies.
        EXPECT_GE(document->Accounts().IndexOf(record), 0);
    }
}

// A hidden kind, zero slots and an empty name each keep an account out of both trees. All four
// records still stay in the list.
TEST_F(RefreshAccountsTest, UnlistedEntriesStayInTheListButInNoTree)
{
    PutCounted("1", u"Shown", 0);
    AccountRecord hidden = Account(u"Hidden", "2");
    hidden.Kind = kKindHidden;
    PutAccount("2.dat", hidden);
    AccountRecord slotless = Account(u"Slotless", "3");
    slotless.SlotCount = 0;
    PutAccount("3.dat", slotless);
    PutAccount("4.dat", Account(u"", "4"));
    auto document = Refreshed();
    EXPECT_EQ(pane.Last(ExplorerPort::Tree::Alphabet).names, Names{u"Shown"});
    EXPECT_EQ(pane.Last(ExplorerPort::Tree::Frequency).names, Names{u"Shown"});
    EXPECT_EQ(document->Accounts().GetCount(), 4);
}

TEST_F(RefreshAccountsTest, SameNamesKeepTheListingOrder)
{
    // The file for stem b is written first, yet a comes first in the tree. Two records of equal
    // name keep the directory listing's order, not the order in which they were written.
    PutCounted("b", u"Twin", 1);
    PutCounted("a", u"Twin", 2);
    auto document = Refreshed();
    const auto& alphabet = pane.Last(ExplorerPort::Tree::Alphabet).records;
    ASSERT_EQ(alphabet.size(), 2u);
    EXPECT_EQ(alphabet[0]->FileStem.view(), "a");
    EXPECT_EQ(alphabet[1]->FileStem.view(), "b");
}

TEST_F(RefreshAccountsTest, ARefreshReadsTheFilesAgain)
{
    PutCounted("1", u"One", 0);
    auto document = Refreshed();
    PutCounted("2", u"Two", 5);
    // The second refresh on the same document re-reads the folder. The count of 2 shows the list
    // is replaced, not appended to.
    document->RefreshAccounts();
    EXPECT_EQ(pane.Last(ExplorerPort::Tree::Frequency).names, (Names{u"Two", u"One"}));
    EXPECT_EQ(document->Accounts().GetCount(), 2);
}

TEST_F(RefreshAccountsTest, SortIndexIsStoredAsThePassesLeftIt)
{
    // Both counts are 0, so both passes place b second; whichever pass wrote last, b's SortIndex
    // is 1.
    PutCounted("1", u"b", 0);
    PutCounted("2", u"a", 0);
    auto document = Refreshed();
    // Each record's SortIndex is written by the last pass that reached it.
    ASSERT_EQ(NamesOf(document->Accounts()), (Names{u"a", u"b"}));
    EXPECT_EQ(document->Accounts().GetAt(1)->SortIndex, 1);
}

TEST_F(RefreshAccountsTest, WithoutAPaneTheListIsStillOrdered)
{
    PutCounted("1", u"low", 1);
    PutCounted("2", u"high", 9);
    // The fixture's document is refreshed here without the recording pane, and the list still
    // comes out by descending use count.
    auto document = MakeDocument();
    document->RefreshAccounts();
    EXPECT_EQ(NamesOf(document->Accounts()), (Names{u"high", u"low"}));
}

// Enough files that a refresh reads them on more than one thread where there
// are cores for it: the list is still in the listing order, whatever thread
// read which file, and a short file anywhere is still reported.
TEST_F(RefreshAccountsTest, ALargeStoreLoadsInTheListingOrder)
{
    constexpr int kFiles = 3000;
    std::vector<std::u16string> expected;
    for (int i = 0; i < kFiles; ++i) {
        // Upper and lower case mixed: the listing order is not the order written.
        std::string stem(1, i % 2 == 0 ? 'a' : 'B');
        stem += std::to_string(kFiles - i);
        PutAccount(stem + ".dat", Account(Wide("name " + std::to_string(i)), stem));
    }
    // Two files the load cannot accept: a 3-byte file, and a 100-byte file of zeros. Neither has a
    // line with a stem, so both are left out of the expected names.
    test::WriteBytes(DataFile("b2000x.dat"), {1, 2, 3});
    test::WriteBytes(DataFile("a1000x.dat"), std::vector<std::uint8_t>(100, 0));
    for (const std::string& name : ListDatFiles(folders.data)) {
        if (name != "b2000x.dat" && name != "a1000x.dat") {
            // stoul stops at the '.', so "B2999.dat" yields 2999 and the expected name is "name
            // 1". This rebuilds, in listing order, the name each file was written with.
            const std::size_t number = std::stoul(name.substr(1));
            expected.push_back(Wide("name " + std::to_string(kFiles - number)));
        }
    }
    CReaderDoc document(DocumentContext{folders, std::u16string(kUser), &desktop, nullptr});
    AccountList list;
    // Called on the store directly, with no pane. The false result is the report of an unreadable
    // file, while every good file is still loaded in order.
    EXPECT_FALSE(document.Store().LoadAllAccounts(list));
    EXPECT_EQ(NamesOf(list), expected);
}

} // namespace
} // namespace lk

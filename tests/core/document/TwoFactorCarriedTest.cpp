// An account's two-factor secret rides in its fourth slot: every path an
// account takes (Save, Login, export, import, the conversion of the legacy
// combined file) carries it to the byte, and the form shows nothing of it.
#include "core/document/AccountLogin.h"
#include "core/document/AccountSave.h"
#include "core/document/DocumentFixture.h"
#include "core/document/ExportCommand.h"
#include "core/document/ImportCommand.h"
#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"
#include "core/store/AccountLine.h"
#include "core/store/HandBuiltFile.h"
#include "core/transfer/TransferText.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

// The fixture helpers build an account that carries a secret and read the stored file back as one
// formatted line, so each test compares whole lines, byte for byte.
class TwoFactorCarriedTest : public test::DocumentFixture
{
protected:
    // A form's account of three login fields, with a secret.
    static AccountRecord WithSecret()
    {
        AccountRecord record = test::MakeAccount({u"Mail", "https://mail.example", "anna", "A-7", "pw", u"note"});
        // A set password-slot flag makes the line comparisons cover a flag as well as the values.
        record.Slots[kPasswordSlot].Flag = 1;
        const TotpReading reading =
            ReadTotpText("otpauth://totp/Mail:anna?secret=JBFHX9CSUMMI2IFV&issuer=Mail%20Co&digits=8");
        EXPECT_TRUE(reading) << reading.Refusal;
        EXPECT_EQ(StoreTotpSecret(record, *reading.Setup), std::nullopt);
        return record;
    }

    // The only account of a fresh load, as its line.
    std::u16string LoadedLine()
    {
        const auto loaded = Loaded();
        EXPECT_EQ(loaded.size(), 1u);
        // An empty load gives an empty line, so the test fails on the count and on the line
        // instead of calling front() on an empty vector.
        return loaded.empty() ? std::u16string() : FormatAccountLine(loaded.front());
    }
};

TEST_F(TwoFactorCarriedTest, TheFormShowsNothingOfIt)
{
    const AccountRecord before = test::MakeAccount({u"Mail", "https://mail.example", "anna", "A-7", "pw", u"note"});
    // The boxes equal those of the same account without a secret.
    EXPECT_EQ(ShownBoxes(WithSecret()), ShownBoxes(before));
}

TEST_F(TwoFactorCarriedTest, SaveAndLoginKeepItToTheByte)
{
    AccountRecord record = WithSecret();
    Stored(record);
    document->RefreshAccounts();
    ASSERT_EQ(document->Accounts().GetCount(), 1);
    AccountRecord& shown = *document->Accounts().GetAt(0);
    // expected starts as the refreshed account, and each step then applies only the change it
    // should make, so every reload must match it exactly.
    AccountRecord expected = shown;
    ASSERT_EQ(LoadedLine(), FormatAccountLine(expected));

    // A Save of the form with a changed comment writes the secret again.
    FormBoxes boxes = ShownBoxes(shown);
    boxes.comment = u"changed";
    // Queues one true answer for the desktop to give during the Save.
    desktop.answers = {true};
    ASSERT_EQ(SaveShownAccount(*document, shown, boxes), SaveOutcome::Saved);
    expected.Comment = u"changed";
    EXPECT_EQ(LoadedLine(), FormatAccountLine(expected));

    document->RefreshAccounts();
    AccountRecord& again = *document->Accounts().GetAt(0);
    // A Login counts one use and writes the account again; the secret must survive that write too.
    ASSERT_NE(LoginAccount(*document, &again, ShownBoxes(again)), LoginOutcome::Declined);
    expected.UseCount += 1;
    EXPECT_EQ(LoadedLine(), FormatAccountLine(expected));
    EXPECT_TRUE(HasTotpSecret(Loaded().front()));
}

TEST_F(TwoFactorCarriedTest, ExportAndImportCarryIt)
{
    Stored(WithSecret());
    document->RefreshAccounts();
    const std::filesystem::path file = temp.path() / "export.txt";
    desktop.chosenFiles = {file};
    ASSERT_EQ(ExportAccounts(*document), TransferOutcome::Done);
    // The exported file, read as UTF-16LE, is exactly the account's line, secret included.
    const std::u16string exported = DecodeUtf16Le(test::ReadBytes(file));
    EXPECT_EQ(exported, FormatAccountLine(*document->Accounts().GetAt(0)));

    // A second document with its own home imports the file, so nothing can come from the first
    // store.
    test::TempFolder otherHome;
    auto other = NewDocument(otherHome.folders());
    desktop.chosenFiles = {file};
    ASSERT_EQ(ImportAccounts(*other), TransferOutcome::Done);
    ASSERT_EQ(other->Accounts().GetCount(), 1);
    const AccountRecord& imported = *other->Accounts().GetAt(0);
    EXPECT_EQ(FormatAccountLine(imported), exported) << "the import keeps the line's stem";
    EXPECT_EQ(ReadTotpSecret(imported).Setup->Issuer, "Mail Co");
}

TEST_F(TwoFactorCarriedTest, TheLegacyConversionCarriesIt)
{
    AccountRecord record = WithSecret();
    record.FileStem = "mail";
    const std::u16string line = FormatAccountLine(record);
    // A hand-built legacy combined file holding this one line; the conversion must produce
    // mail.dat from the line's stem and keep the line unchanged.
    test::WriteBytes(DataFolder() / "LedgerKeeper.dat", test::HandBuiltFile(line, kUser, 1));
    ASSERT_TRUE(document->Store().MigrateCombinedFile());
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"mail.dat"});
    EXPECT_EQ(LoadedLine(), line);
}

} // namespace
} // namespace lk

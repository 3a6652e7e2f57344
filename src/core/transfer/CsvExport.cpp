#include "core/transfer/CsvExport.h"

#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"
#include "core/platform/TextConversion.h"
#include "core/store/AccountList.h"
#include "core/transfer/CsvWriter.h"
#include "core/transfer/TransferText.h"

#include <array>
#include <span>

namespace lk {
namespace {

// The columns of the export, the two-factor address last.
constexpr std::size_t kColumns = 6;

std::string_view ShownSlot(const AccountRecord& record, std::size_t slot)
{
    return slot < record.SlotsInUse() ? record.Slots[slot].Value.view() : std::string_view();
}

bool AnySecret(const AccountList& list)
{
    for (std::ptrdiff_t i = 0; i < list.GetCount(); ++i) {
        const AccountRecord* record = list.GetAt(i);
        if (record != nullptr && IsTransferred(*record) && HasTotpSecret(*record)) {
            return true;
        }
    }
    return false;
}

// The account's secret as the otpauth address that authenticator apps and
// password keepers import, named by the user name (else the account's name);
// empty for an account without a usable one.
std::string SecretAddress(const AccountRecord& record)
{
    TotpReading reading = ReadTotpSecret(record);
    if (!reading) {
        return {};
    }
    const std::string_view user = ShownSlot(record, kUserNameSlot);
    reading.Setup->Label = user.empty() ? ToEightBit(record.AccountName.view()) : std::string(user);
    return FormatTotpUri(*reading.Setup);
}

} // namespace

std::string CsvExportText(const AccountList& list)
{
    CsvWriter writer;
    // The column is there only when it holds something, so that an export of
    // a store without secrets stays what every importer already reads.
    const bool withSecrets = AnySecret(list);
    const std::size_t width = withSecrets ? kColumns : kColumns - 1;
    const std::array<std::string_view, kColumns> header = {"name", "url", "username", "password", "note", "totp"};
    writer.WriteRow(std::span(header).first(width));
    for (std::ptrdiff_t i = 0; i < list.GetCount(); ++i) {
        const AccountRecord* record = list.GetAt(i);
        if (record == nullptr || !IsTransferred(*record)) {
            continue;
        }
        const std::string name = ToEightBit(record->AccountName.view());
        const std::string comment = ToEightBit(record->Comment.view());
        const std::string secret = withSecrets ? SecretAddress(*record) : std::string();
        const std::array<std::string_view, kColumns> row = {
            name,  record->Url.view(), ShownSlot(*record, kUserNameSlot), ShownSlot(*record, kPasswordSlot), comment,
            secret};
        writer.WriteRow(std::span(row).first(width));
    }
    return writer.Text();
}

} // namespace lk

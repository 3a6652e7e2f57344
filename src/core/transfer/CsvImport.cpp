/*
 * Turns CSV text into accounts and merges them into a list. CsvReader yields rows, CsvColumns maps
 * the header, AccountFromCsvRow builds one record per row, and an AccountNameIndex kept in step
 * with every append decides what is already there. Added records are saved only after all rows are
 * read, and cuts and left-out secrets count only for saved accounts.
 */
#include "core/transfer/CsvImport.h"

#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"
#include "core/platform/TextConversion.h"
#include "core/store/AccountList.h"
#include "core/store/AccountRecord.h"
#include "core/store/FieldReadLimits.h"
#include "core/transfer/AccountNameIndex.h"
#include "core/transfer/CsvColumns.h"
#include "core/transfer/CsvReader.h"

#include <algorithm>

namespace lk {
namespace {

// Each value is cut to fit its field, and then to what the form's box reads
// of it, so that the first Save or Login in the window shortens nothing. A
// value counts once however it was cut.
template <std::size_t N> std::size_t Take(FixedText<N>& field, std::string_view value, std::size_t boxLimit)
{
    field = value;
    const bool cutToFit = field.size() < value.size();
    // CutToBox is written first so that it runs even when the field already cut the value; with
    // cutToFit first, the || would skip it.
    return CutToBox(field, boxLimit) || cutToFit ? 1 : 0;
}

template <std::size_t N> std::size_t Take(FixedWideText<N>& field, std::string_view value, std::size_t boxLimit)
{
    const std::u16string wide = FromEightBit(value);
    field = wide;
    // The sizes are compared in UTF-16 units after conversion, since the field holds wide text.
    const bool cutToFit = field.size() < wide.size();
    return CutToBox(field, boxLimit) || cutToFit ? 1 : 0;
}

// The comment box holds its line breaks as CR LF; notes written elsewhere may
// break lines with a bare LF or CR.
std::string WithCrLfBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // A CR followed by LF is one break: "a\rb\nc\r\nd" gives "a\r\nb\r\nc\r\nd", while
            // "\n\r" gives two breaks.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// A row's text of the field as the record can hold it: a zero ends every text
// of the record, so nothing after one could be kept.
std::string_view FieldOf(const CsvColumns& columns, const std::vector<std::string>& row, CsvField field)
{
    const std::string_view value = columns.Value(row, field);
    return value.substr(0, value.find('\0'));
}

// Keeps a two-factor secret in the record; false when there was one that could
// not be kept.
bool TakeSecret(AccountRecord& record, std::string_view text)
{
    // An empty or blank cell holds no secret, so nothing is stored and nothing counts as left out.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return true;
    }
    const TotpReading reading = ReadTotpText(text);
    // The secret counts as kept only when the text parses and StoreTotpSecret returns an empty
    // optional.
    return reading && !StoreTotpSecret(record, *reading.Setup).has_value();
}

bool IsBlank(const std::vector<std::string>& row)
{
    return std::all_of(row.begin(), row.end(), [](const std::string& field) { return field.empty(); });
}

// "1 row was skipped", "2 rows were skipped".
std::string Counted(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

} // namespace

std::string_view UrlHost(std::string_view url)
{
    if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
    }
    // Without a scheme the text is taken from its start: "mail.example/in" gives "mail.example".
    url = url.substr(0, url.find_first_of("/?#"));
    // The last '@' is used, so a user part that itself holds '@' is dropped whole.
    if (const std::size_t at = url.rfind('@'); at != std::string_view::npos) {
        url.remove_prefix(at + 1);
    }
    if (url.starts_with('[')) {
        // An IPv6 address keeps its brackets; its colons are not a port.
        const std::size_t close = url.find(']');
        return close == std::string_view::npos ? url : url.substr(0, close + 1);
    }
    return url.substr(0, url.find(':'));
}

CsvRowAccount AccountFromCsvRow(const CsvColumns& columns, const std::vector<std::string>& row)
{
    const std::string_view name = FieldOf(columns, row, CsvField::Name);
    const std::string_view url = FieldOf(columns, row, CsvField::Url);
    if (name.empty() && url.empty()) {
        return {};
    }
    CsvRowAccount account{std::make_unique<AccountRecord>()};
    AccountRecord& record = *account.record;
    std::string_view shownName = name;
    // A row with only a URL whose host is empty, such as "/path", is named by the whole URL.
    if (shownName.empty()) {
        const std::string_view host = UrlHost(url);
        shownName = host.empty() ? url : host;
    }
    account.cut += Take(record.AccountName, shownName, kAccountBoxLimit);
    account.cut += Take(record.Url, url, kUrlBoxLimit);
    const std::string_view password = FieldOf(columns, row, CsvField::Password);
    const std::string_view userName = FieldOf(columns, row, CsvField::UserName);
    account.cut += Take(record.Slots[kPasswordSlot].Value, password, kLoginBoxLimit);
    if (!password.empty()) {
        record.Slots[kPasswordSlot].Flag = 1;
    }
    account.cut += Take(record.Slots[kUserNameSlot].Value, userName, kLoginBoxLimit);
    account.cut += Take(record.Comment, WithCrLfBreaks(FieldOf(columns, row, CsvField::Notes)), kCommentBoxLimit);
    record.Kind = kKindSaved;
    // A user name raises SlotCount to 2 so that the user name slot is in use; without one, only
    // the password slot counts.
    record.SlotCount = userName.empty() ? 1 : 2;
    account.secretLeftOut = !TakeSecret(record, FieldOf(columns, row, CsvField::Totp));
    return account;
}

CsvImportCounts MergeCsvAccounts(std::string_view text, AccountList& list, const SaveAddedAccounts& saveAll,
                                 std::size_t batchSize)
{
    CsvImportCounts counts;
    CsvReader reader(text);
    const auto header = reader.NextRow();
    // With no header row, as for empty text, or with a header naming neither a password nor a URL,
    // every count stays zero.
    const auto columns = header ? CsvColumns::FromHeader(*header) : std::nullopt;
    if (!columns) {
        return counts;
    }
    AccountNameIndex names(list);
    std::vector<AccountRecord*> added;
    std::vector<std::size_t> cut; // of each added account
    std::vector<bool> secretLeftOut;
    while (const auto row = reader.NextRow()) {
        if (IsBlank(*row)) {
            continue;
        }
        CsvRowAccount account = AccountFromCsvRow(*columns, *row);
        if (!account.record) {
            ++counts.skipped;
            continue;
        }
        // Accounts of earlier rows are in the index through Appended, so a repeated row counts
        // here as already there.
        if (names.IsHeldByAny(list, *account.record)) {
            ++counts.alreadyThere;
            continue;
        }
        // The reference is taken before the move, since account.record is empty once Add takes it.
        // The count before Add is recorded as the new account's index.
        AccountRecord& kept = *account.record;
        const std::ptrdiff_t index = list.GetCount();
        if (!list.Add(std::move(account.record))) {
            ++counts.notSaved;
            continue;
        }
        names.Appended(kept, index);
        // added, cut and secretLeftOut grow together, so position i in each describes the same
        // account.
        added.push_back(&kept);
        cut.push_back(account.cut);
        secretLeftOut.push_back(account.secretLeftOut);
    }
    if (added.empty()) {
        return counts;
    }
    const std::vector<bool> saved = SaveInBatches(saveAll, added, batchSize);
    for (std::size_t i = 0; i < added.size(); ++i) {
        // Cut values and left-out secrets of accounts that failed to save are not counted.
        if (saved[i]) {
            ++counts.imported;
            counts.cut += cut[i];
            counts.secretsLeftOut += secretLeftOut[i] ? 1 : 0;
        } else {
            ++counts.notSaved;
        }
    }
    return counts;
}

std::u16string CsvImportSummary(const CsvImportCounts& counts)
{
    // The imported part is always said, even as "Imported 0 accounts".
    std::string text = "Imported " + Counted(counts.imported, "account", "accounts");
    if (counts.alreadyThere != 0) {
        text += "; " + Counted(counts.alreadyThere, "was already there", "were already there");
    }
    if (counts.skipped != 0) {
        text += "; " + Counted(counts.skipped, "row was skipped", "rows were skipped");
    }
    if (counts.cut != 0) {
        text += "; " + Counted(counts.cut, "value was cut to fit", "values were cut to fit");
    }
    if (counts.secretsLeftOut != 0) {
        text +=
            "; " + Counted(counts.secretsLeftOut, "two-factor secret was left out", "two-factor secrets were left out");
    }
    text += ".";
    return Wide(text);
}

} // namespace lk

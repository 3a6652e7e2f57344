#include "core/document/AccountLogin.h"

#include "core/browser/LaunchRecords.h"
#include "core/document/CReaderDoc.h"
#include "core/editor/EditorTexts.h"
#include "core/editor/QueryParameter.h"
#include "core/editor/WebAddress.h"
#include "core/platform/TextConversion.h"

namespace lk {
namespace {

template <typename Field> void TakeIfFilled(Field& field, const std::u16string& box)
{
    if (!box.empty()) {
        field = ToEightBit(box);
    }
}

} // namespace

void TakeLoginBoxes(AccountRecord& record, const FormBoxes& typed)
{
    const FormBoxes boxes = ApplyReadLimits(typed);
    if (!boxes.account.empty()) {
        record.AccountName = boxes.account;
    }
    TakeIfFilled(record.Url, boxes.url);
    TakeIfFilled(record.Slots[kUserNameSlot].Value, boxes.userName);
    TakeIfFilled(record.Slots[kAccountIdSlot].Value, boxes.accountId);
    if (!boxes.password.empty()) {
        record.Slots[kPasswordSlot].Value = ToEightBit(boxes.password);
        record.Slots[kPasswordSlot].Flag = 1;
    }
    if (!boxes.comment.empty()) {
        record.Comment = boxes.comment;
    }
    // A login field typed beyond the slots in use would be stored out of sight.
    record.SlotCount = SlotCountCovering(record.SlotCount, boxes);
    // The count wraps rather than overflows.
    ++record.UseCount;
}

LoginOutcome LoginAccount(CReaderDoc& document, AccountRecord* shown, const FormBoxes& boxes)
{
    if (shown == nullptr) {
        return LoginOutcome::NoAccount;
    }
    if (!MayLogIn(document, *shown)) {
        return LoginOutcome::Declined;
    }
    TakeLoginBoxes(*shown, boxes);
    return SaveAndLaunch(document, *shown) ? LoginOutcome::Launched : LoginOutcome::SaveFailed;
}

std::u16string LoginAddress(const AccountRecord& record)
{
    return WithQueryParameter(FromEightBit(record.Url.view()), u"LedgerAt", record.AccountName.view());
}

std::u16string LoginAddressToOpen(const AccountRecord& record)
{
    const std::u16string url = FromEightBit(record.Url.view());
    return WithQueryParameter(WithoutSurroundingBlanks(url), u"LedgerAt", record.AccountName.view());
}

bool MayLogIn(CReaderDoc& document, const AccountRecord& record)
{
    return !record.NotProtected ||
           document.Desktop().AskYesNo(kNotProtectedLoginQuestion, kWarningCaption, DesktopPort::Owner::Form);
}

namespace {

// The browser extension fills a page without a click only for a Login that
// opened it: this account, in the tab that started at this very address, on a
// page of its site, within half a minute. The launch is recorded before the
// address is handed on, so that the page cannot load first, and taken back
// when the desktop did not open it: a page of the site that the user opens by
// other means is no Login's. A launch that cannot be recorded costs the user a
// click in the browser, nothing more.
void OpenLoginAddress(CReaderDoc& document, const AccountRecord& record, std::string_view address)
{
    DesktopPort& desktop = document.Desktop();
    if (!desktop.OpensWebAddresses()) {
        return;
    }
    const std::filesystem::path& folder = document.GetFolders().data;
    const std::optional<LaunchRecords> launches = LaunchRecords::ForThisUser();
    const bool recorded = launches && launches->Record(folder, record, address, LaunchRecords::Clock::now());
    if (!desktop.OpenWebAddress(address) && recorded) {
        static_cast<void>(launches->Take(folder, address, LaunchRecords::Clock::now(),
                                         [&record](std::string_view stem) { return stem == record.FileStem.view(); }));
    }
}

} // namespace

bool SaveAndLaunch(CReaderDoc& document, AccountRecord& record)
{
    // A failed save still leads to the site: the user came to log in, and the
    // message tells them the count and any typed change were not kept. The use
    // is counted on top of the file's count, under the store lock, so that Logins
    // in other windows or tools since this account was read are not lost. An
    // account that is not protected stays so: a Login is no word that it is the user's.
    const StoreWrite saved = document.Store().SaveLoginUse(record);
    if (!saved) {
        document.Desktop().ShowFailure(kSaveFailedMessage, saved.cause, kErrorCaption, DesktopPort::Owner::Form);
    }
    if (const std::optional<std::string> address = WebAddressToOpen(LoginAddressToOpen(record))) {
        OpenLoginAddress(document, record, *address);
    }
    return saved;
}

bool CReaderDoc::LaunchLogin(AccountRecord* record)
{
    if (record != nullptr && m_store.ReadWhole(*record) && MayLogIn(*this, *record)) {
        // A failed save has been shown to the user; Login reports nothing more.
        static_cast<void>(SaveAndLaunch(*this, *record));
    }
    return true;
}

} // namespace lk

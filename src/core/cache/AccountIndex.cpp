/*
 * Builds the account index by appending each file's entry to one vector and its texts to shared
 * buffers, keeping only offsets and sizes. AddFile and AddAccount fill an IndexedFile and leave
 * the texts to Add, which the reader of the stored index also calls. Find goes through the files
 * in their stored order, starting from a place the caller keeps between lookups.
 */
#include "core/cache/AccountIndex.h"

#include "core/platform/DirectoryListing.h"
#include "core/store/AccountRecord.h"

namespace lk {
namespace {

// About what a file's name, an address and a user name take together, and an
// account's name: a large index is not copied as it grows.
constexpr std::size_t kTypicalTexts = 96;
constexpr std::size_t kTypicalName = 16;

} // namespace

void AccountIndex::Reserve(std::size_t files)
{
    m_files.reserve(files);
    // The estimate only spares copies; the buffers still grow past it.
    m_texts.reserve(files * kTypicalTexts);
    m_accountNames.reserve(files * kTypicalName);
}

std::uint32_t AccountIndex::AddText(std::string_view text)
{
    // Texts are found again by offset, so a text's place is the size of the buffer before the text
    // is appended.
    const auto begin = static_cast<std::uint32_t>(m_texts.size());
    m_texts.append(text);
    return begin;
}

void AccountIndex::AddFile(std::string_view fileName, const FileStamp& stamp)
{
    IndexedFile file;
    file.stamp = stamp;
    Add(file, fileName, {}, {}, {});
}

void AccountIndex::AddAccount(std::string_view fileName, const FileStamp& stamp, const AccountRecord& record)
{
    IndexedFile file;
    file.stamp = stamp;
    file.hasAccount = true;
    file.useCount = record.UseCount;
    file.sortIndex = record.SortIndex;
    file.hidden = record.IsHidden();
    file.slotCount = record.SlotCount;
    // The user name counts only while its slot is in use, as the form shows it.
    const std::string_view userName = kUserNameSlot < record.SlotCount ? record.Slots[kUserNameSlot].Value.view() : "";
    Add(file, fileName, record.AccountName.view(), record.Url.view(), userName);
}

void AccountIndex::Add(IndexedFile file, std::string_view fileName, std::u16string_view accountName,
                       std::string_view url, std::string_view userName)
{
    file.nameBegin = AddText(fileName);
    file.nameSize = static_cast<std::uint32_t>(fileName.size());
    file.accountNameBegin = static_cast<std::uint32_t>(m_accountNames.size());
    file.accountNameSize = static_cast<std::uint32_t>(accountName.size());
    // Account names go into their own UTF-16 buffer, so their offsets count code units there and
    // not bytes in m_texts.
    m_accountNames.append(accountName);
    file.urlBegin = AddText(url);
    file.urlSize = static_cast<std::uint32_t>(url.size());
    file.userNameBegin = AddText(userName);
    file.userNameSize = static_cast<std::uint32_t>(userName.size());
    // Files without an account don't count, so AccountCount is the number the stored orders are
    // checked against.
    m_accountCount += file.hasAccount ? 1 : 0;
    m_files.push_back(file);
}

std::size_t AccountIndex::Find(std::string_view fileName, std::size_t& next) const
{
    const std::size_t place =
        PlaceInListing(m_files.size(), fileName, next, [this](std::size_t i) { return FileNameOf(m_files[i]); });
    // A missing name gives kNone and leaves `next` as it was.
    if (place == m_files.size()) {
        return kNone;
    }
    // The next lookup starts just past this file, which is quickest when names are asked for in
    // the index's own order.
    next = place + 1;
    return place;
}

} // namespace lk

/*
 * Serves one explorer tree to a Qt view: a single root at the top and, under it, one row per
 * account in m_rows, told apart by the index's internal id. Fill swaps in a whole listing inside a
 * model reset; ForgetRecords nulls every record pointer in place, so names and marks stay on show
 * while RecordAt and IndexOf find nothing. Display text is the name plus its marks, while the edit
 * text is the bare name. Not-protected and conflict rows share the warning icon and get their own
 * tooltips.
 */
#include "gui/explorer/AccountTreeModel.h"

#include "core/explorer/ConflictMark.h"
#include "core/store/AccountRecord.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <algorithm>

namespace lk {

namespace {

// What an index's internal id tells: the root sits at the top, the accounts
// under it.
constexpr quintptr kRootId = 0;
constexpr quintptr kAccountId = 1;

} // namespace

// Icons come from the program's Qt resources; the account icon gets a second file for the selected
// state.
AccountTreeModel::AccountTreeModel(QObject* parent)
    : QAbstractItemModel(parent), m_rootIcon(":/ledgerkeeper/icons/root.png"),
      m_accountIcon(":/ledgerkeeper/icons/account.png")
{
    m_accountIcon.addFile(":/ledgerkeeper/icons/account-selected.png", QSize(), QIcon::Selected);
}

void AccountTreeModel::EnsureNotProtectedIcon()
{
    if (m_notProtectedIcon.isNull()) {
        // Made once from the style's warning icon and then kept across fills.
        m_notProtectedIcon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
}

QString AccountTreeModel::RootText()
{
    return QStringLiteral("Account List");
}

void AccountTreeModel::Fill(const TreeListing& listed)
{
    // A reset, not row inserts: views drop every index and read the counts afresh.
    beginResetModel();
    m_hasRoot = true;
    // The rows keep the listing's block of names: no name is copied, and a
    // row's text is cut from the block only when the view asks for it.
    m_rows = listed;
    // Conflict rows use the same icon as not-protected ones, so either kind asks for it.
    if (!m_rows.notProtectedRows.empty() || !m_rows.conflictRows.empty()) {
        EnsureNotProtectedIcon();
    }
    endResetModel();
}

void AccountTreeModel::ForgetRecords()
{
    // No signal: the count, names and marks are unchanged, so views keep their indexes and only
    // RecordAt returns null.
    std::fill(m_rows.records.begin(), m_rows.records.end(), nullptr);
}

QModelIndex AccountTreeModel::RootIndex() const
{
    return m_hasRoot ? createIndex(0, 0, kRootId) : QModelIndex();
}

QModelIndex AccountTreeModel::AccountIndex(int row) const
{
    return row >= 0 && row < AccountCount() ? createIndex(row, 0, kAccountId) : QModelIndex();
}

QModelIndex AccountTreeModel::IndexOf(const AccountRecord* record) const
{
    if (record == nullptr) {
        return {};
    }
    // A linear search over the rows; the first match wins.
    const auto found = std::find(m_rows.records.begin(), m_rows.records.end(), record);
    return found == m_rows.records.end() ? QModelIndex()
                                         : AccountIndex(static_cast<int>(found - m_rows.records.begin()));
}

AccountRecord* AccountTreeModel::RecordAt(const QModelIndex& index) const
{
    return IsAccount(index) ? m_rows.records[static_cast<std::size_t>(index.row())] : nullptr;
}

bool AccountTreeModel::IsAccount(const QModelIndex& index) const
{
    // An index from another model, such as the other tree's, is refused even with the same id and
    // row.
    return index.isValid() && index.model() == this && index.internalId() == kAccountId && index.row() >= 0 &&
           index.row() < AccountCount();
}

QString AccountTreeModel::NameAt(int row) const
{
    const std::u16string_view name = m_rows.NameAt(static_cast<std::size_t>(row));
    // char16_t and QChar are both UTF-16 units, so the view's data reads as it is; the QString
    // makes its own copy.
    return QString(reinterpret_cast<const QChar*>(name.data()), static_cast<qsizetype>(name.size()));
}

QString AccountTreeModel::NotProtectedMark()
{
    return QStringLiteral(" (not protected)");
}

bool AccountTreeModel::IsNotProtectedRow(int row) const
{
    return m_rows.IsNotProtectedAt(static_cast<std::size_t>(row));
}

QString AccountTreeModel::ConflictMark()
{
    return QString::fromUtf8(kConflictMark.data(), static_cast<qsizetype>(kConflictMark.size()));
}

bool AccountTreeModel::IsConflictRow(int row) const
{
    return m_rows.IsInConflictAt(static_cast<std::size_t>(row));
}

// The not-protected mark comes first, then the conflict mark.
QString AccountTreeModel::MarkedNameAt(int row) const
{
    QString text = NameAt(row);
    if (IsNotProtectedRow(row)) {
        text += NotProtectedMark();
    }
    if (IsConflictRow(row)) {
        text += ConflictMark();
    }
    return text;
}

QModelIndex AccountTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0) {
        return {};
    }
    if (!parent.isValid()) {
        // The only top-level row is row 0, and only after a fill.
        return row == 0 ? RootIndex() : QModelIndex();
    }
    // Accounts have no rows under them.
    return parent.internalId() == kRootId ? AccountIndex(row) : QModelIndex();
}

QModelIndex AccountTreeModel::parent(const QModelIndex& child) const
{
    return child.isValid() && child.internalId() == kAccountId ? RootIndex() : QModelIndex();
}

int AccountTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid()) {
        return m_hasRoot ? 1 : 0;
    }
    return parent.internalId() == kRootId ? AccountCount() : 0;
}

int AccountTreeModel::columnCount(const QModelIndex& /*parent*/) const
{
    return 1;
}

QVariant AccountTreeModel::headerData(int /*section*/, Qt::Orientation /*orientation*/, int /*role*/) const
{
    return {};
}

QVariant AccountTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    const bool root = index.internalId() == kRootId;
    switch (role) {
    case Qt::DisplayRole:
        return root ? RootText() : MarkedNameAt(index.row());
    case Qt::EditRole:
        // Editing starts from the bare name, without marks.
        return root ? RootText() : NameAt(index.row());
    case Qt::DecorationRole:
        // Either mark shows the warning icon in place of the account icon.
        if (!root && (IsNotProtectedRow(index.row()) || IsConflictRow(index.row()))) {
            return m_notProtectedIcon;
        }
        return root ? m_rootIcon : m_accountIcon;
    case Qt::ToolTipRole:
        // A row with both marks gets only the not-protected tooltip.
        if (!root && IsNotProtectedRow(index.row())) {
            return QStringLiteral("This account's file is only scrambled, not protected: anyone who can write to the "
                                  "data folder may have put it there. Save it to protect it.");
        }
        if (!root && IsConflictRow(index.row())) {
            return QStringLiteral("Another file in the data folder holds a different version of this account (a "
                                  "folder-sync tool's conflict copy, say). Both are kept until you choose.");
        }
        return {};
    case Qt::FontRole:
        if (root) {
            // A default font made bold, for the root only.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags AccountTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The view need not ask an account whether it has rows under it.
    return index.internalId() == kAccountId ? flags | Qt::ItemNeverHasChildren : flags;
}

} // namespace lk

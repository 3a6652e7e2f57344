/*
 * Builds the master-password dialog; Ask runs it modally and hands back the typed password only
 * when the user accepts it.
 */
#include "gui/shell/UnlockDialog.h"

#include "gui/shell/SecretEntry.h"
#include "gui/toolkit/TitleRoom.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lk {
namespace {

// Gives the reason text shown above the entry and read out as its description; an unknown reason
// gives an empty text.
QString WhyItAsks(UnlockDialog::Reason reason)
{
    switch (reason) {
    case UnlockDialog::Reason::Start:
        return "The accounts of this store are encrypted under a master password.";
    case UnlockDialog::Reason::Locked:
        return "LedgerKeeper is locked: the accounts of this store stay hidden until the master password is given "
               "again.";
    }
    return {};
}

} // namespace

UnlockDialog::UnlockDialog(QWidget* parent, const QString& dataFolder, Reason reason) : QDialog(parent)
{
    setWindowTitle("Unlock LedgerKeeper");
    setObjectName("UnlockDialog");
    auto* layout = new QVBoxLayout(this);
    auto* why = new QLabel(WhyItAsks(reason), this);
    why->setObjectName("UnlockReason");
    why->setWordWrap(true);
    auto* store = new QLabel(QString("Store: %1").arg(dataFolder), this);
    store->setObjectName("UnlockStore");
    store->setWordWrap(true);
    store->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* label = new QLabel("&Master password:", this);
    m_entry = new QLineEdit(this);
    m_entry->setObjectName("MasterPassword");
    m_entry->setEchoMode(QLineEdit::Password);
    m_entry->setAccessibleDescription(WhyItAsks(reason));
    label->setBuddy(m_entry);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // No master password is empty: a Return before anything is typed (the
    // Return that opened this dialog from the locked window's Unlock button
    // among them) tries nothing and says nothing is wrong.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    // OK stays disabled while the entry is empty and turns on with the first character typed.
    connect(m_entry, &QLineEdit::textChanged, ok, [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(why);
    layout->addWidget(store);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addWidget(label);
    layout->addWidget(m_entry);
    layout->addWidget(buttons);
    // Wide enough for the title and for the reason on two lines at most.
    setMinimumWidth(std::max(TitleBarWidth(*this), fontMetrics().horizontalAdvance(WhyItAsks(reason)) / 2 + 40));
    KeepTitleWhole(*this);
}

std::optional<SecretBuffer> UnlockDialog::TakePassword()
{
    return TakeSecretText(*m_entry);
}

std::optional<SecretBuffer> UnlockDialog::Ask(QWidget* parent, const QString& dataFolder, Reason reason)
{
    UnlockDialog dialog(parent, dataFolder, reason);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // TakePassword is called on Cancel too; its result is then dropped.
    auto password = dialog.TakePassword();
    if (!accepted) {
        return std::nullopt;
    }
    return password;
}

} // namespace lk

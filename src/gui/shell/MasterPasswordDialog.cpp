/*
 * Builds a modal dialog whose entries depend on its purpose: Protect shows a new password, a
 * strength line and a repeat, Change puts the current password above these, and Remove shows the
 * current password alone. The static Ask runs the dialog and then calls TakePasswords whatever the
 * answer, so the entries are emptied into guarded buffers on accept and on cancel alike, and only
 * an accepted dialog hands them back. ShowStrength follows the new entry as it is typed and zeroes
 * its own UTF-8 copy of the text once the estimate is made.
 */
#include "gui/shell/MasterPasswordDialog.h"

#include "core/password/PasswordStrength.h"
#include "gui/shell/SecretEntry.h"
#include "gui/toolkit/TitleRoom.h"

#include <QByteArray>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <sodium.h>

namespace lk {
namespace {

const char* TitleOf(MasterPasswordDialog::Purpose purpose)
{
    switch (purpose) {
    case MasterPasswordDialog::Purpose::Protect:
        return "Protect with Master Password";
    case MasterPasswordDialog::Purpose::Change:
        return "Change Master Password";
    case MasterPasswordDialog::Purpose::Remove:
        return "Remove Protection";
    }
    // Reached only for a value outside the three enumerators, which gives an empty title.
    return "";
}

// An entry the dialog's purpose does without gives an empty secret.
std::optional<SecretBuffer> Take(QLineEdit* entry)
{
    // A null entry, one the purpose did not create, yields a filled optional holding an empty
    // buffer, so an unused field of Typed never makes TakePasswords fail; only an entry whose text
    // cannot be taken does that.
    return entry == nullptr ? SecretBuffer{} : TakeSecretText(*entry);
}

} // namespace

MasterPasswordDialog::MasterPasswordDialog(Purpose purpose, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(TitleOf(purpose));
    setObjectName("MasterPasswordDialog");
    auto* layout = new QVBoxLayout(this);
    switch (purpose) {
    case Purpose::Protect:
        layout->addWidget(new QLabel("Every account file will be encrypted under this master password.\n"
                                     "Without it the accounts cannot be read again.",
                                     this));
        break;
    case Purpose::Change:
        layout->addWidget(new QLabel("Every account file will be encrypted again under a new key, so that the old\n"
                                     "master password opens none of them. This takes as long as protecting.",
                                     this));
        break;
    case Purpose::Remove:
        layout->addWidget(new QLabel("Every account file will be written without encryption again.", this));
        break;
    }
    // Change and Remove both ask for the current password; only the caption differs.
    if (purpose != Purpose::Protect) {
        m_current = AddEntry(purpose == Purpose::Change ? "&Current master password:" : "&Master password:",
                             "CurrentMasterPassword");
    }
    // ShowStrength reads m_fresh and m_strength without a null check, so it is connected only
    // here, where both exist.
    if (purpose != Purpose::Remove) {
        m_fresh = AddEntry("&New master password:", "NewMasterPassword");
        m_strength = new QLabel(this);
        m_strength->setObjectName("MasterPasswordStrength");
        m_strength->setWordWrap(true);
        layout->addWidget(m_strength);
        m_repeated = AddEntry("&Repeat the new master password:", "RepeatedMasterPassword");
        connect(m_fresh, &QLineEdit::textChanged, this, &MasterPasswordDialog::ShowStrength);
        // Called once so the strength line starts in the state it keeps for an empty entry, which
        // is cleared.
        ShowStrength();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    KeepTitleWhole(*this);
}

// Appends through layout(), so it needs the QVBoxLayout made at the start of the constructor; the
// buddy lets the caption's & key move focus to the entry.
QLineEdit* MasterPasswordDialog::AddEntry(const QString& label, const char* name)
{
    auto* caption = new QLabel(label, this);
    auto* entry = new QLineEdit(this);
    entry->setObjectName(name);
    entry->setEchoMode(QLineEdit::Password);
    caption->setBuddy(entry);
    layout()->addWidget(caption);
    layout()->addWidget(entry);
    return entry;
}

void MasterPasswordDialog::ShowStrength()
{
    if (m_fresh->text().isEmpty()) {
        m_strength->clear();
        return;
    }
    // A local UTF-8 copy is zeroed right after the estimate, so no plain copy of the typed
    // password is left in this buffer.
    QByteArray typed = m_fresh->text().toUtf8();
    const PasswordStrength strength =
        EstimateStrength(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())));
    sodium_memzero(typed.data(), static_cast<std::size_t>(typed.size()));
    m_strength->setText(QString::fromStdString(lk::StrengthLine(strength)));
}

std::optional<MasterPasswordDialog::Typed> MasterPasswordDialog::TakePasswords()
{
    // Every entry is emptied, even when guarded memory fails for one of them.
    std::optional<SecretBuffer> current = Take(m_current);
    std::optional<SecretBuffer> fresh = Take(m_fresh);
    std::optional<SecretBuffer> repeated = Take(m_repeated);
    // The strength line describes the new password, so it is cleared along with the entries.
    if (m_strength != nullptr) {
        m_strength->clear();
    }
    // When any one buffer could not be had, the ones already taken are dropped and nothing is
    // returned.
    if (!current || !fresh || !repeated) {
        return std::nullopt;
    }
    return Typed{std::move(*current), std::move(*fresh), std::move(*repeated)};
}

std::optional<MasterPasswordDialog::Typed> MasterPasswordDialog::Ask(Purpose purpose, QWidget* parent)
{
    MasterPasswordDialog dialog(purpose, parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Taken before the answer is checked, so a cancelled dialog also leaves its entries empty
    // before it is destroyed.
    auto typed = dialog.TakePasswords();
    if (!accepted) {
        return std::nullopt;
    }
    return typed;
}

} // namespace lk

#pragma once

#include "core/document/AccountConflict.h"

#include <QDialog>
#include <QList>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace lk {

// Tools > Resolve Conflicts...: the versions of one account in conflict side by
// side, field by field, with the fields that differ marked and the passwords
// masked until the user asks to see them, a version whose file is only
// scrambled in a protected store marked "(not protected)". "Keep this" and
// "Keep that" keep one version (the others are deleted); "Keep both" keeps
// every version, the copies as accounts of their own, numbered when their name
// is taken. Resolved, the dialog goes on to the next account in
// conflict, and closes when none is left. It decides nothing itself: the
// store lists the conflicts and settles them.
class ResolveConflictsDialog final : public QDialog
{
    Q_OBJECT

public:
    // What the user chose for the account shown: the file of the version to
    // keep, or none to keep every version.
    struct Choice
    {
        std::string keptFile;
        bool KeepsEvery() const { return keptFile.empty(); }
    };
    // The accounts in conflict as the store has them now.
    using ConflictList = std::function<std::vector<AccountConflict>()>;
    // Settles one; false when it failed (the failure has been shown).
    using Resolver = std::function<bool(const AccountConflict&, const Choice&)>;

    // Opens on the conflict of the account of `stem`, or the first one when
    // there is none such.
    ResolveConflictsDialog(ConflictList conflicts, Resolver resolve, const std::string& stem,
                           const std::filesystem::path& dataFolder, QWidget* parent = nullptr);
    ~ResolveConflictsDialog() override;

    // The buttons under the versions, left to right; "Keep both"; the switch
    // that shows the passwords; the chooser of the account (for tests).
    QList<QPushButton*> KeepButtons() const { return m_keepButtons; }
    QPushButton* KeepEveryButton() const { return m_keepEvery; }
    QCheckBox* ShowPasswords() const { return m_showPasswords; }
    QComboBox* AccountChooser() const { return m_chooser; }
    // The account shown now, or null.
    const AccountConflict* Shown() const;

private:
    // Reads the conflicts again and shows the one of `stem`, else the one at
    // `index` (or the last); accepts when there is none left.
    void Reload(const std::string& stem, int index);
    void ShowConflict(int index);
    void ClearVersions();
    // The top of a version's column: which version, its file, what the file
    // is and when it changed.
    void AddHeader(int column, const AccountVersion& version, int count);
    // The row that tells which version has a two-factor secret, at `row`, when
    // any has one; the row after it.
    int AddTwoFactorRow(int row, const AccountConflict& conflict, bool marked);
    void FitToScreen();
    void Resolve(const Choice& choice);
    void ApplyPasswordMask();

    ConflictList m_conflicts;
    Resolver m_resolve;
    std::filesystem::path m_dataFolder;
    std::vector<AccountConflict> m_list;
    int m_shown = -1;

    QWidget* m_chooserRow = nullptr;
    QComboBox* m_chooser = nullptr;
    QLabel* m_intro = nullptr;
    QScrollArea* m_scroller = nullptr;
    QWidget* m_versions = nullptr;
    QGridLayout* m_grid = nullptr;
    QLabel* m_hiddenNote = nullptr;
    QCheckBox* m_showPasswords = nullptr;
    QPushButton* m_keepEvery = nullptr;
    QList<QPushButton*> m_keepButtons;
    QList<QLineEdit*> m_secretBoxes;
};

} // namespace lk

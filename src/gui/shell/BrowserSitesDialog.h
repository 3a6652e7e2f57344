#pragma once

#include "core/browser/FillPermissions.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace lk {

class DesktopPort;

// Tools > Browser Sites...: the sites that the protected store's accounts are
// filled into without a question, each with the account's name. Remove forgets
// the chosen one, so that its next fill asks again. The store's key is asked
// for at every step: a window that locks meanwhile has none, and the dialog
// then shows nothing and closes.
class BrowserSitesDialog final : public QDialog
{
    Q_OBJECT

public:
    // The account's name for its file stem; empty for an account that is gone.
    using AccountName = std::function<std::u16string(std::string_view stem)>;

    // The key of the unlocked store, or null.
    using HeldKey = std::function<const StoreKey*()>;

    BrowserSitesDialog(std::filesystem::path dataFolder, HeldKey key, AccountName nameOf, DesktopPort& desktop,
                       QWidget* parent = nullptr);

    QTreeWidget* List() const { return m_list; }
    QPushButton* RemoveButton() const { return m_remove; }

private:
    void Reload();
    void RemoveChosen();

    std::filesystem::path m_dataFolder;
    HeldKey m_key;
    AccountName m_nameOf;
    DesktopPort& m_desktop;
    std::vector<AllowedSite> m_sites;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_remove = nullptr;
};

} // namespace lk

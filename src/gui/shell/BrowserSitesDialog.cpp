/*
 * Lists the sites the protected store's accounts are filled into without a question, each beside
 * its account's name, and lets the user forget one. Reload reads the sites through a
 * FillPermissions made from the store's key, keeps them in m_sites and adds one row per site in
 * that order, so a row's index picks its site. RemoveChosen forgets the chosen site through a
 * fresh FillPermissions and then reloads. The key is asked for again at each step: without one,
 * Reload lists nothing and RemoveChosen closes the dialog.
 */
#include "gui/shell/BrowserSitesDialog.h"

#include "core/platform/TextConversion.h"
#include "core/ports/Captions.h"
#include "core/ports/DesktopPort.h"
#include "gui/toolkit/QtText.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lk {

BrowserSitesDialog::BrowserSitesDialog(std::filesystem::path dataFolder, HeldKey key, AccountName nameOf,
                                       DesktopPort& desktop, QWidget* parent)
    : QDialog(parent), m_dataFolder(std::move(dataFolder)), m_key(std::move(key)), m_nameOf(std::move(nameOf)),
      m_desktop(desktop)
{
    setWindowTitle("Browser Sites");
    m_list = new QTreeWidget(this);
    m_list->setHeaderLabels({"Account", "Site"});
    m_list->setRootIsDecorated(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_remove = buttons->addButton("Remove", QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_remove, &QPushButton::clicked, this, &BrowserSitesDialog::RemoveChosen);
    // Remove is enabled only while a row is current; Reload clears the list and disables the
    // button again.
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this] { m_remove->setEnabled(m_list->currentItem() != nullptr); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(520, 320);
    Reload();
}

void BrowserSitesDialog::Reload()
{
    const StoreKey* key = m_key();
    // Without a key the list is emptied rather than read.
    m_sites = key != nullptr ? FillPermissions(m_dataFolder, *key).Sites() : std::vector<AllowedSite>();
    m_list->clear();
    for (const AllowedSite& site : m_sites) {
        const std::u16string name = m_nameOf(site.stem);
        // An account deleted since keeps its site until removed here; its file
        // stem is all that is left to name it by.
        new QTreeWidgetItem(
            m_list, {ToQString(name.empty() ? FromEightBit(site.stem) : name), QString::fromStdString(site.origin)});
    }
    m_remove->setEnabled(false);
}

void BrowserSitesDialog::RemoveChosen()
{
    // A row's index is its site's index in m_sites; with no current row the index is -1, and that
    // or an index past the end returns without writing.
    const int chosen = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= m_sites.size()) {
        return;
    }
    const StoreKey* key = m_key();
    // The window locked since the dialog opened, so there is nothing left to remove from: the
    // dialog closes.
    if (key == nullptr) {
        reject();
        return;
    }
    const WriteResult removed =
        FillPermissions(m_dataFolder, *key).ForgetSite(m_sites[static_cast<std::size_t>(chosen)]);
    if (!removed) {
        m_desktop.ShowFailure(u"The site could not be removed.", removed.cause, kErrorCaption,
                              DesktopPort::Owner::MainWindow);
    }
    // The list is read again after a failure too, so it shows what is actually stored.
    Reload();
}

} // namespace lk

#pragma once

#include "core/explorer/AccountFilter.h"
#include "core/ports/ExplorerPort.h"
#include "gui/toolkit/CommandTable.h"
#include "gui/toolkit/CommandTarget.h"

#include <QDockWidget>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

class QLineEdit;
class QMenu;
class QModelIndex;
class QPoint;
class QTabWidget;

namespace lk {

class CAccountTree;
class CommandRouter;
class CReaderDoc;
class FormPort;
class OpenDocuments;
class SecretClipboard;
class ToolPage;

// The "Account Explorer" pane: two tabs, "Frequency" and "Alphabet", each a
// small toolbar (New, Delete, Save, Login) above a tree of the accounts. A
// selection in a tree opens the account in the form; the root blanks the form;
// a press on the pane's own surface reloads everything from the data folder.
class CExplorerBar : public QDockWidget, public ExplorerPort, public CommandTarget
{
    Q_OBJECT

public:
    // The pane's toolbar buttons go to `router`, to the pane first.
    // The trees show the accounts of the newest of `documents`.
    CExplorerBar(CommandRouter& router, const OpenDocuments& documents, QWidget* parent = nullptr);
    ~CExplorerBar() override;

    // Builds the pages, the toolbars, the trees and the tabs. The trees stay
    // empty until the first document fills them.
    bool OnCreate();

    void ClearSelection() override;
    // Opens the account selected in the tree of the tab in front, or blanks the
    // form for the root.
    void OpenSelected();
    // A press on the pane: reload the accounts and blank the form.
    void OnLButtonDown();
    // Makes a document when there is none.
    void OnPaneNew();
    bool OnCommand(int id) override;
    [[nodiscard]] bool Handles(int id) const override;
    void SetDisplayStyle(int style);

    // Rebuilds both trees from a document's list as it stands, without reloading
    // it: the trees then refer only to records of that document.
    void RefillFrom(CReaderDoc& document);
    // Drops the records of every item, once no document holds them any more.
    void ForgetRecords();

    // What each tree shows selected and how far it is scrolled, noted before the
    // accounts are read again so that a refresh the user did not ask for leaves
    // the trees as they were. Accounts are known by their file stem, which
    // outlives the records.
    struct TreeView
    {
        std::optional<std::string> selectedStem;
        bool rootSelected = false;
        int scrolled = 0;
    };
    using TreeViews = std::array<TreeView, 2>;
    TreeViews NoteTreeViews() const;
    // Selects again, without opening anything, what is still there, and scrolls back.
    void RestoreTreeViews(const TreeViews& views);

    void BeforeReadingAccounts() override;
    void ListedAccountFiles(const std::vector<std::string>& names) override;

    // The Find box: focused with the text selected (Ctrl+F).
    void FocusFind();
    QLineEdit* FindBox() const { return m_findBox; }
    // Where the trees' context menu copies to; null copies nothing.
    void SetClipboard(SecretClipboard* clipboard) { m_clipboard = clipboard; }
    // The trees' context menu: the copies and Lock, then Login and Delete.
    std::unique_ptr<QMenu> MakeItemMenu(const AccountRecord* account = nullptr);
    // Runs it for `item` (an account row, or nothing for any other).
    void ShowItemMenu(CAccountTree& tree, const QModelIndex& item, const QPoint& globalPos);
    // What the context menu's Copy commands do for the account of `item`.
    void CopyFromItem(const QModelIndex& item, int copyCommand);
    // One command of the context menu: the copies, Login or Delete of the item.
    void RunItemCommand(CAccountTree& tree, const QModelIndex& item, int id);

    CAccountTree* Tree(ExplorerPort::Tree which) const;
    // The tree of the tab in front.
    CAccountTree* CurrentTree() const;
    CAccountTree* FrequencyTree() const { return m_frequencyTree; }
    CAccountTree* AlphabetTree() const { return m_alphabetTree; }
    ToolPage* FrequencyPage() const { return m_frequencyPage; }
    ToolPage* AlphabetPage() const { return m_alphabetPage; }
    QTabWidget* Tabs() const { return m_tabs; }
    QWidget* Surface() const { return m_surface; }

signals:
    // A refresh is about to read the data folder.
    void ReadingAccounts();
    // It has listed these account files, and is about to look at them.
    void ListedFiles(const std::vector<std::string>& names);

protected:
    void RebuildTree(ExplorerPort::Tree tree, const TreeListing& listed) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static std::span<const CommandEntry<CExplorerBar>> Commands();

    ToolPage* MakePage(CAccountTree* tree);
    // Fills one tree with the accounts of `listed` that pass the filter.
    void ShowFiltered(ExplorerPort::Tree which);
    void OnFindTextChanged();
    // The document whose accounts the trees show, or null.
    CReaderDoc* Document() const;
    // The record of an item, if it is still one of the document's list.
    AccountRecord* LiveRecordOf(const QModelIndex& item) const;
    void ClearTree(CAccountTree& tree);
    // Whether the form may be left for what was selected; when it stays, the
    // selection goes.
    bool ConfirmLeavingForm(FormPort& form);

    CommandRouter& m_router;
    const OpenDocuments& m_documents;
    QWidget* m_surface = nullptr;
    ToolPage* m_frequencyPage = nullptr;
    ToolPage* m_alphabetPage = nullptr;
    QTabWidget* m_tabs = nullptr;
    CAccountTree* m_frequencyTree = nullptr;
    CAccountTree* m_alphabetTree = nullptr;
    QLineEdit* m_findBox = nullptr;
    SecretClipboard* m_clipboard = nullptr;
    AccountFilter m_filter;
    // What the last fill of each tree listed, before the filter, with the
    // names: the records stay valid until the document's list is next emptied,
    // which always ends in a fill of both trees.
    TreeListing m_listedFrequency;
    TreeListing m_listedAlphabet;
    int m_displayStyle = 0;
    // Above zero while the pane itself changes a tree's selection (rebuilds and
    // clears): those changes have nothing to open, and during a rebuild the items
    // may refer to records the document has already freed.
    int m_ignoreSelection = 0;
};

} // namespace lk

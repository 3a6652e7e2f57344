/*
 * Wraps its own AccountTreeModel in a single-selection tree view with no header, and passes fills
 * and lookups through to it. After a fill or a cleared selection the current index is parked on
 * the root without selecting it. Selection changes come out as SelectionMoved, and both
 * right-click and Shift+F10 come out as ItemMenuRequested with the item and a global point. A
 * row's tooltip is its full text, shown only when the text is cut off.
 */
#include "gui/explorer/CAccountTree.h"

#include "gui/explorer/AccountTreeModel.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

namespace lk {

CAccountTree::CAccountTree(int controlId, QWidget* parent) : QTreeView(parent), m_model(new AccountTreeModel(this))
{
    setProperty("controlId", controlId);
    setModel(m_model);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of the same font's height (the root's bold face
    // included), so the view need not measure the rows one by one.
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    setIndentation(16);
    // The selection model exists only once setModel has run, so this connect must follow it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CAccountTree::OnSelectionChanged);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { emit ItemMenuRequested(indexAt(pos), viewport()->mapToGlobal(pos)); });
}

void CAccountTree::Fill(const TreeListing& listed)
{
    m_model->Fill(listed);
    // The reset leaves the root collapsed; expanding shows the accounts at once.
    expand(Root());
    ParkOnRoot();
}

void CAccountTree::ForgetRecords()
{
    m_model->ForgetRecords();
}

QString CAccountTree::CutNameAt(const QPoint& point) const
{
    const QModelIndex item = indexAt(point);
    if (!item.isValid()) {
        return {};
    }
    // The text's room: from after the icon to the visible edge of the tree.
    const QRect place = visualRect(item);
    // The text's left edge is estimated as the icon width plus two focus-frame margins past the
    // item's left.
    const int textLeft = place.left() + iconSize().width() + 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
    const int room = std::min(place.right(), viewport()->width()) - textLeft;
    const QString text = item.data(Qt::DisplayRole).toString();
    const int needed = QFontMetrics(item.data(Qt::FontRole).value<QFont>()).horizontalAdvance(text);
    // Empty when the text fits, so no tooltip is shown.
    return needed > room ? text : QString();
}

void CAccountTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The keyboard path sends the current row's centre through the same signal, so the
        // constructor's lambda maps it and emits ItemMenuRequested as for the mouse.
        emit customContextMenuRequested(visualRect(currentIndex()).center());
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool CAccountTree::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) {
        return QTreeView::viewportEvent(event);
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    if (const QString name = CutNameAt(help->pos()); !name.isEmpty()) {
        // The tooltip stays while the pointer is within the item's rectangle.
        QToolTip::showText(help->globalPos(), name, viewport(), visualRect(indexAt(help->pos())));
    } else {
        QToolTip::hideText();
    }
    // Handled here; the base view's tooltip handling is not run.
    return true;
}

void CAccountTree::OnSelectionChanged()
{
    emit SelectionMoved();
}

QModelIndex CAccountTree::SelectedItem() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Single selection and one column, so the first index is the selected item.
    return selected.isEmpty() ? QModelIndex() : selected.front();
}

AccountRecord* CAccountTree::RecordOf(const QModelIndex& item)
{
    // Null for an invalid index or one from another kind of model.
    const auto* model = qobject_cast<const AccountTreeModel*>(item.model());
    return model == nullptr ? nullptr : model->RecordAt(item);
}

QModelIndex CAccountTree::Root() const
{
    return m_model->RootIndex();
}

QModelIndexList CAccountTree::AccountItems() const
{
    QModelIndexList items;
    items.reserve(m_model->AccountCount());
    for (int row = 0; row < m_model->AccountCount(); ++row) {
        items << m_model->AccountIndex(row);
    }
    return items;
}

int CAccountTree::AccountCount() const
{
    return m_model->AccountCount();
}

QModelIndex CAccountTree::AccountItem(int row) const
{
    return m_model->AccountIndex(row);
}

QModelIndex CAccountTree::ItemOf(const AccountRecord* record) const
{
    return m_model->IndexOf(record);
}

void CAccountTree::ClearTreeSelection()
{
    clearSelection();
    ParkOnRoot();
}

void CAccountTree::ParkOnRoot()
{
    if (const QModelIndex root = Root(); root.isValid()) {
        // NoUpdate moves the current index without selecting the root.
        selectionModel()->setCurrentIndex(root, QItemSelectionModel::NoUpdate);
    } else {
        // Before the first fill there is no root to park on.
        setCurrentIndex(QModelIndex());
    }
}

} // namespace lk

// The manual knows the program: every item of every menu and every key of the
// accelerator table is in it, and its contents lead to every section.
#include "gui/shell/MenuResources.h"
#include "gui/toolkit/Resources.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace lk::test {
namespace {

QString Manual()
{
    InitResources();
    QFile file(":/ledgerkeeper/ledgerkeeper.html");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// An item's words as a reader meets them: no mnemonic, key or trailing blanks.
QString Words(std::string_view itemText)
{
    QString text = QString::fromUtf8(itemText.data(), static_cast<qsizetype>(itemText.size()));
    text = text.section('\t', 0, 0).remove('&').trimmed();
    return text;
}

TEST(ManualTest, NamesEveryMenuItem)
{
    const QString manual = Manual();
    for (int resource : {kMainFrameMenu, kAccountWindowMenu}) {
        for (const MenuPopup& popup : MenuResource(resource)) {
            EXPECT_TRUE(manual.contains(Words(popup.text))) << popup.text;
            for (const MenuItem& item : popup.items) {
                if (item.id != 0) {
                    EXPECT_TRUE(manual.contains(Words(item.text))) << item.text;
                }
            }
        }
    }
}

TEST(ManualTest, ItsKeyTableHoldsEveryAccelerator)
{
    const QString manual = Manual();
    const QString table = manual.section("<h2 id=\"keys\">", 1).section("</table>", 0, 0);
    ASSERT_FALSE(table.isEmpty());
    for (const Accelerator& accelerator : MainAccelerators()) {
        const QString keys =
            QString::fromUtf8(accelerator.keys.data(), static_cast<qsizetype>(accelerator.keys.size()));
        EXPECT_TRUE(table.contains("<kbd>" + keys + "</kbd>")) << accelerator.keys;
    }
}

TEST(ManualTest, ItsContentsLeadToEverySection)
{
    const QString manual = Manual();
    const QString contents = manual.section("<nav>", 1).section("</nav>", 0, 0);
    ASSERT_FALSE(contents.isEmpty());
    const QRegularExpression heading(QStringLiteral("<h[23] id=\"([^\"]+)\">"));
    int headings = 0;
    for (const QRegularExpressionMatch& match : heading.globalMatch(manual)) {
        ++headings;
        EXPECT_TRUE(contents.contains("href=\"#" + match.captured(1) + "\"")) << match.captured(1).toStdString();
    }
    EXPECT_GT(headings, 0);
}

} // namespace
} // namespace lk::test

/*
 * Shows one account in conflict at a time and lets the user settle it. The constructor lays out a
 * chooser row, an intro, a scrolling grid of versions, a note and the buttons, then calls Reload.
 * Reload fetches the list through the ConflictList callback and hands the chosen index to
 * ShowConflict, which empties the grid with ClearVersions and fills it again: a header per version
 * column, a row per form field, an optional two-factor row, a uses row and a row of keep buttons.
 * Each choice goes through Resolve to the Resolver, then back through Reload, so the list shown
 * always comes fresh from the store.
 */
#include "gui/shell/ResolveConflictsDialog.h"

#include "core/document/ConflictFields.h"
#include "core/editor/FormBoxes.h"
#include "core/platform/FileInfo.h"
#include "gui/explorer/AccountTreeModel.h"
#include "gui/toolkit/QtText.h"
#include "gui/toolkit/TitleRoom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

namespace lk {
namespace {

// How the comparison shows a field of the form beyond its text.
struct FieldLook
{
    bool secret = false;
    bool multiLine = false;
};

// Only the password is masked and only the comment gets a box of several lines; every other field
// is a single read-only line.
FieldLook LookOf(AccountField field)
{
    return {field == AccountField::Password, field == AccountField::Comment};
}

// Gives "changed" and the file's last write time in the locale's short format, or an empty string
// when the file's info can't be read; AddHeader then leaves that line out.
QString ChangedAt(const std::filesystem::path& file)
{
    const std::optional<FileInfo> info = ReadFileInfo(file);
    if (!info) {
        return {};
    }
    // Milliseconds since the Unix epoch of the system clock, which is what
    // QDateTime::fromMSecsSinceEpoch takes.
    const auto sinceUnix =
        std::chrono::duration_cast<std::chrono::milliseconds>(info->lastWrite.ToSystemClock().time_since_epoch());
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(sinceUnix.count());
    return QString("changed %1").arg(QLocale().toString(when, QLocale::ShortFormat));
}

// Bold is for the eye; the accessible description lets a screen reader also tell that the field
// differs.
void MarkDiffering(QWidget& widget)
{
    QFont font = widget.font();
    font.setBold(true);
    widget.setFont(font);
    widget.setAccessibleDescription("Differs between the versions");
}

} // namespace

ResolveConflictsDialog::ResolveConflictsDialog(ConflictList conflicts, Resolver resolve, const std::string& stem,
                                               const std::filesystem::path& dataFolder, QWidget* parent)
    : QDialog(parent), m_conflicts(std::move(conflicts)), m_resolve(std::move(resolve)), m_dataFolder(dataFolder)
{
    setObjectName("ResolveConflicts");
    setWindowTitle("Resolve Conflicts");
    auto* layout = new QVBoxLayout(this);

    auto* chooserRow = new QHBoxLayout;
    m_chooser = new QComboBox;
    m_chooser->setObjectName("ConflictAccount");
    m_chooser->setAccessibleName("Account in conflict");
    auto* chooserLabel = new QLabel("Account &in conflict:");
    chooserLabel->setBuddy(m_chooser);
    chooserRow->addWidget(chooserLabel);
    chooserRow->addWidget(m_chooser, 1);
    m_chooserRow = new QWidget(this);
    m_chooserRow->setLayout(chooserRow);
    chooserRow->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chooserRow);

    m_intro = new QLabel(this);
    m_intro->setObjectName("ConflictIntro");
    m_intro->setWordWrap(true);
    layout->addWidget(m_intro);

    // On a small screen or at a large scale the versions scroll rather than
    // squeeze into one another.
    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName("VersionsScroller");
    m_scroller->setWidgetResizable(true);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_versions = new QWidget(m_scroller);
    m_versions->setObjectName("Versions");
    m_grid = new QGridLayout(m_versions);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_scroller->setWidget(m_versions);
    layout->addWidget(m_scroller, 1);

    m_hiddenNote = new QLabel(this);
    m_hiddenNote->setObjectName("HiddenDifferences");
    m_hiddenNote->setWordWrap(true);
    layout->addWidget(m_hiddenNote);

    auto* legend = new QLabel("Fields in bold differ between the versions.", this);
    legend->setObjectName("DifferenceLegend");
    layout->addWidget(legend);

    auto* bottom = new QHBoxLayout;
    m_showPasswords = new QCheckBox("&Show passwords", this);
    m_showPasswords->setObjectName("ShowPasswords");
    // Toggling re-applies the mask to whatever password boxes the grid holds at that moment.
    connect(m_showPasswords, &QCheckBox::toggled, this, &ResolveConflictsDialog::ApplyPasswordMask);
    bottom->addWidget(m_showPasswords);
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(this);
    m_keepEvery = buttons->addButton("Keep &both", QDialogButtonBox::ActionRole);
    m_keepEvery->setObjectName("KeepEvery");
    // No button here becomes the default, so pressing Return doesn't settle a conflict on its own.
    m_keepEvery->setAutoDefault(false);
    buttons->addButton(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An empty keptFile means every version is kept (Choice::KeepsEvery).
    connect(m_keepEvery, &QPushButton::clicked, this, [this] { Resolve(Choice{}); });
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // activated comes only from the user's pick, not from setCurrentIndex in Reload, so
    // ShowConflict doesn't run twice for one reload.
    connect(m_chooser, &QComboBox::activated, this, &ResolveConflictsDialog::ShowConflict);
    KeepTitleWhole(*this);
    Reload(stem, 0);
    // Sized after Reload, so the size follows the grid of the first account shown.
    FitToScreen();
}

void ResolveConflictsDialog::FitToScreen()
{
    // As large as the versions want, within the screen: the rest scrolls.
    const QSize versions = m_versions->sizeHint();
    // The room the dialog needs outside the scroller: the chooser, the intro, the notes and the
    // buttons.
    const QSize around = sizeHint() - m_scroller->sizeHint();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The scroll bar's width is added so that a vertical bar doesn't cover the last column. With
    // versions 600x900, 40x120 around them and a 16 px bar, the dialog wants 656x1020 (or its own
    // hint width, if wider); on a screen with 1920x1080 free the room is 1728x972, so the height
    // stops at 972 and the rest scrolls.
    const QSize wanted(std::max(sizeHint().width(), versions.width() + around.width() + scrollBar),
                       versions.height() + around.height());
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    // With no screen found, the wanted size is used as it is.
    const QSize room = screen != nullptr ? screen->availableGeometry().size() * 9 / 10 : wanted;
    resize(wanted.boundedTo(room));
}

ResolveConflictsDialog::~ResolveConflictsDialog()
{
    // The passwords leave no copy behind in this dialog's widgets.
    ClearVersions();
}

const AccountConflict* ResolveConflictsDialog::Shown() const
{
    // m_shown is -1 after an empty list, or a chooser index; any index outside the list gives
    // null.
    return m_shown >= 0 && m_shown < static_cast<int>(m_list.size()) ? &m_list[static_cast<std::size_t>(m_shown)]
                                                                     : nullptr;
}

void ResolveConflictsDialog::Reload(const std::string& stem, int index)
{
    // Read again on every call, so a resolved conflict is gone and a failed one is still there.
    m_list = m_conflicts();
    if (m_list.empty()) {
        ClearVersions();
        m_shown = -1;
        // Nothing left to settle closes the dialog as accepted.
        accept();
        return;
    }
    m_chooser->clear();
    // An index past the end falls to the last entry: index 2 with two conflicts left shows index
    // 1. A matching stem wins over the index. The list is not empty here, which keeps the clamp's
    // upper bound at zero or more.
    int wanted = std::clamp(index, 0, static_cast<int>(m_list.size()) - 1);
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        const AccountConflict& conflict = m_list[i];
        m_chooser->addItem(QString("%1 (%2 versions)")
                               .arg(ToQString(conflict.Name()))
                               .arg(static_cast<qsizetype>(conflict.versions.size())));
        if (conflict.stem == stem) {
            wanted = static_cast<int>(i);
        }
    }
    // One account needs no chooser: the text below names it.
    m_chooserRow->setVisible(m_list.size() > 1);
    m_chooser->setCurrentIndex(wanted);
    // setCurrentIndex emits no activated signal, so the grid is built here directly.
    ShowConflict(wanted);
}

void ResolveConflictsDialog::ClearVersions()
{
    // The password texts are emptied now rather than waiting in the boxes until their deferred
    // deletion.
    for (QLineEdit* box : m_secretBoxes) {
        box->clear();
    }
    m_secretBoxes.clear();
    // Both lists point at widgets that are about to be deleted, so they are emptied along with the
    // grid.
    m_keepButtons.clear();
    // takeAt(0) keeps returning the first item until the grid is empty and returns null.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A button of the grid may be the one whose click is being handled.
            widget->hide();
            // deleteLater rather than delete: a keep button's clicked signal may still be running
            // through Resolve. Hiding it first takes it off the screen at once.
            widget->deleteLater();
        }
        delete item;
    }
}

void ResolveConflictsDialog::AddHeader(int column, const AccountVersion& version, int count)
{
    // Column 1 is the first version; its header calls it the account's own file, and any other
    // column a copy.
    const bool ownFile = column == 1;
    // With two versions the titles read "This version" and "That version"; with more, "Version 1",
    // "Version 2" and so on.
    const QString title =
        count == 2 ? QString(ownFile ? "This version" : "That version") : QString("Version %1").arg(column);
    const QString name = FileNameText(version.fileName);
    // A file name has no blanks to break at: it may break after its dots and dashes.
    QString breakable = name.toHtmlEscaped();
    // Escaped first, because the header is rich text. A zero-width space after each dash and dot
    // lets the label wrap there: "my-bank.acc" may break after "my-" or after "bank.".
    breakable.replace('-', QString("-") + QChar(0x200B)).replace('.', QString(".") + QChar(0x200B));
    // A scrambled file in a protected store says so, as the trees do: anyone who
    // can write to the data folder may have put it there.
    const QString kind = (ownFile ? QString("The account's own file") : QString("A copy")) +
                         (version.record.NotProtected ? AccountTreeModel::NotProtectedMark() : QString());
    const QString changed = ChangedAt(m_dataFolder / version.fileName);
    auto* header = new QLabel(m_versions);
    header->setObjectName(QString("VersionHeader%1").arg(column));
    header->setTextFormat(Qt::RichText);
    // The palette's placeholder colour is used for the secondary lines, so they follow the current
    // theme.
    const QString muted = header->palette().color(QPalette::PlaceholderText).name();
    header->setText(QString("<b>%1</b><br>%2<br><span style=\"color: %3\">%4%5</span>")
                        .arg(title, breakable, muted, kind, changed.isEmpty() ? QString() : "<br>" + changed));
    // The screen reader gets the plain file name, without the escapes and zero-width spaces.
    header->setAccessibleName(QString("%1: %2, %3").arg(title, name, kind));
    header->setToolTip(version.record.NotProtected
                           ? QString("%1\nThis file is only scrambled, not protected: anyone who can write to the "
                                     "data folder may have put it there.")
                                 .arg(name)
                           : name);
    header->setWordWrap(true);
    header->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_grid->addWidget(header, 0, column);
}

void ResolveConflictsDialog::ShowConflict(int index)
{
    // Runs both for the user's pick and from Reload; an index with no conflict leaves the grid
    // empty.
    ClearVersions();
    m_shown = index;
    const AccountConflict* conflict = Shown();
    if (conflict == nullptr) {
        return;
    }
    const std::size_t count = conflict->versions.size();
    // Worked out once per account; differs then looks a field up in that list.
    const std::vector<AccountField> differing = DifferingFields(*conflict);
    const auto differs = [&](AccountField field) {
        return std::find(differing.begin(), differing.end(), field) != differing.end();
    };
    const QString name = ToQString(conflict->Name());
    m_intro->setText(
        count == 2 ? QString("The account \u201C%1\u201D has two versions: its file was changed in two places before a "
                             "sync tool could carry the change over, or it was copied. Keep this or that version, "
                             "and the other is deleted; or keep both, and the copy becomes an account of its own.")
                         .arg(name)
                   : QString("The account \u201C%1\u201D has %2 versions: its file was changed in several places "
                             "before a sync tool could carry the changes over, or it was copied. Keep one version, "
                             "and the others are deleted; or keep them all, and each copy becomes an account of "
                             "its own.")
                         .arg(name)
                         .arg(static_cast<qsizetype>(count)));
    m_keepEvery->setText(count == 2 ? "Keep &both" : "Keep &all");
    m_keepEvery->setToolTip(count == 2 ? "Keep both versions: the copy becomes an account of its own"
                                       : "Keep every version: each copy becomes an account of its own");

    // Each box is at least 24 'x' wide, so the values stay readable; with many versions the
    // scroller takes the extra width.
    const int minimumWidth = fontMetrics().horizontalAdvance(QString(24, 'x'));
    for (std::size_t v = 0; v < count; ++v) {
        AddHeader(static_cast<int>(v) + 1, conflict->versions[v], static_cast<int>(count));
    }
    int row = 1;
    // Row 0 holds the headers and each form field takes one row from 1 on; column 0 holds the
    // labels and version v sits in column v + 1.
    for (const BoxField& field : kBoxFields) {
        const FieldLook look = LookOf(field.field);
        const QString fieldLabel = EightBitToQString(field.label);
        auto* label = new QLabel(QString("%1:").arg(fieldLabel), m_versions);
        label->setObjectName(QString("FieldLabel%1").arg(row));
        const bool marked = differs(field.field);
        if (marked) {
            MarkDiffering(*label);
        }
        // A label of the several-line comment box sits at the box's top rather than its middle.
        m_grid->addWidget(label, row, 0, look.multiLine ? Qt::AlignTop : Qt::Alignment());
        for (std::size_t v = 0; v < count; ++v) {
            // field.box is a member pointer that picks this field's text out of the boxes
            // ShownBoxes gives for the version's record.
            const QString text = ToQString(ShownBoxes(conflict->versions[v].record).*field.box);
            QWidget* box = nullptr;
            if (look.multiLine) {
                auto* comment = new QPlainTextEdit(m_versions);
                comment->setPlainText(text);
                comment->setReadOnly(true);
                comment->setFixedHeight(comment->fontMetrics().lineSpacing() * 4);
                box = comment;
            } else {
                auto* line = new QLineEdit(text, m_versions);
                line->setReadOnly(true);
                // Long values show their start rather than their end.
                line->setCursorPosition(0);
                if (look.secret) {
                    // Only password boxes are kept here; they are masked by ApplyPasswordMask at
                    // the end of this method.
                    m_secretBoxes << line;
                }
                box = line;
            }
            box->setObjectName(QString("Version%1.%2").arg(v + 1).arg(fieldLabel));
            box->setAccessibleName(QString("%1, version %2").arg(fieldLabel).arg(v + 1));
            box->setMinimumWidth(minimumWidth);
            if (marked) {
                MarkDiffering(*box);
            }
            if (v == 0) {
                label->setBuddy(box);
            }
            m_grid->addWidget(box, row, static_cast<int>(v) + 1);
        }
        ++row;
    }
    // Returns the same row when the two-factor row is left out, so the uses row closes up the gap.
    row = AddTwoFactorRow(row, *conflict, differs(AccountField::TwoFactor));
    auto* usesLabel = new QLabel("Uses:", m_versions);
    m_grid->addWidget(usesLabel, row, 0);
    for (std::size_t v = 0; v < count; ++v) {
        auto* uses = new QLabel(QString::number(conflict->versions[v].record.UseCount), m_versions);
        uses->setObjectName(QString("Version%1.Uses").arg(v + 1));
        m_grid->addWidget(uses, row, static_cast<int>(v) + 1);
    }
    ++row;
    for (std::size_t v = 0; v < count; ++v) {
        const bool left = v == 0;
        auto* keep =
            new QPushButton(count == 2 ? (left ? "Keep &this" : "Keep th&at") : QString("Keep this"), m_versions);
        keep->setObjectName(QString("Keep%1").arg(v + 1));
        keep->setAutoDefault(false);
        keep->setToolTip(count == 2 ? "Keep this version as the account and delete the other"
                                    : "Keep this version as the account and delete the others");
        // The tooltip says "this" of every button; a screen reader, which
        // cannot point, hears which version each one keeps.
        keep->setAccessibleDescription(
            count == 2 ? (left ? QString("Keep this version as the account and delete "
                                         "that one")
                               : QString("Keep that version as the account and delete "
                                         "this one"))
                       : QString("Keep version %1 as the account and delete the others").arg(v + 1));
        const std::string file = conflict->versions[v].fileName;
        // The file name is captured by value: Reload replaces m_list, so a pointer into the
        // conflict would not outlive the choice.
        connect(keep, &QPushButton::clicked, this, [this, file] { Resolve(Choice{file}); });
        m_keepButtons << keep;
        m_grid->addWidget(keep, row, static_cast<int>(v) + 1);
    }
    // Room to spare goes below the buttons, never between the rows.
    m_grid->setRowStretch(row + 1, 1);
    // The label column keeps its width, and the version columns share any spare width equally.
    m_grid->setColumnStretch(0, 0);
    for (std::size_t v = 1; v <= count; ++v) {
        m_grid->setColumnStretch(static_cast<int>(v), 1);
    }
    m_hiddenNote->setText(differs(AccountField::Other)
                              ? QString("The versions also differ in fields the form does not show (such as the labels "
                                        "of the login fields): the version deleted takes them with it.")
                              : QString());
    m_hiddenNote->setVisible(differs(AccountField::Other));
    // The checkbox's state carries over to the boxes of the account now shown.
    ApplyPasswordMask();
}

int ResolveConflictsDialog::AddTwoFactorRow(int row, const AccountConflict& conflict, bool marked)
{
    const std::vector<TwoFactorHeld> held = TwoFactorOfVersions(conflict);
    // The row is left out only when the versions agree and none of them holds a secret.
    if (!marked && std::all_of(held.begin(), held.end(), [](TwoFactorHeld h) { return h == TwoFactorHeld::NotSet; })) {
        return row;
    }
    const QString fieldLabel = EightBitToQString(kTwoFactorLabel);
    auto* label = new QLabel(QString("%1:").arg(fieldLabel), m_versions);
    label->setObjectName(QString("FieldLabel%1").arg(row));
    if (marked) {
        MarkDiffering(*label);
    }
    m_grid->addWidget(label, row, 0);
    // Whether each version has a secret, and whether it is the same one; the
    // secret itself is never shown.
    for (std::size_t v = 0; v < held.size(); ++v) {
        auto* state = new QLabel(EightBitToQString(TwoFactorText(held[v])), m_versions);
        state->setObjectName(QString("Version%1.%2").arg(v + 1).arg(fieldLabel));
        state->setAccessibleName(QString("%1, version %2").arg(fieldLabel).arg(v + 1));
        if (marked) {
            MarkDiffering(*state);
        }
        m_grid->addWidget(state, row, static_cast<int>(v) + 1);
    }
    return row + 1;
}

// Called on each toggle of the checkbox and after each rebuild of the grid.
void ResolveConflictsDialog::ApplyPasswordMask()
{
    const bool shown = m_showPasswords->isChecked();
    for (QLineEdit* box : m_secretBoxes) {
        box->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    }
}

void ResolveConflictsDialog::Resolve(const Choice& choice)
{
    const AccountConflict* conflict = Shown();
    if (conflict == nullptr) {
        return;
    }
    // The list is read again whatever happened: a failure may have resolved a part.
    const AccountConflict settling = *conflict;
    const int index = m_shown;
    // The result is not needed: Reload below shows whatever the store now lists. Settling index 1
    // of 3 leaves two; the stem is gone, so index 1 shows the next account, and if the account
    // settled was the last one the clamp moves to the new last.
    static_cast<void>(m_resolve(settling, choice));
    // A conflict that is still there (the choice failed) stays on show.
    Reload(settling.stem, index);
}

} // namespace lk

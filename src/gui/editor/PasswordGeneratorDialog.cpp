/*
 * A dialog that shows a generated password in a read-only box in the system's fixed-pitch font,
 * together with its strength. It generates a new one whenever the length or any character-kind box
 * changes, and whenever Generate is pressed. Recipe reads the controls into a PasswordRecipe, and
 * Generate passes it to GeneratePassword. When that gives no result, Generate clears the box and
 * disables Use. Use accepts the dialog, so the caller reads Password afterwards. The canUse flag
 * decides whether Use can ever be enabled.
 */
#include "gui/editor/PasswordGeneratorDialog.h"

#include "core/password/PasswordStrength.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lk {

PasswordGeneratorDialog::PasswordGeneratorDialog(bool canUse, QWidget* parent) : QDialog(parent), m_canUse(canUse)
{
    setObjectName("PasswordGenerator");
    setWindowTitle("Generate Password");
    auto* layout = new QVBoxLayout(this);

    m_password = new QLineEdit(this);
    m_password->setObjectName("GeneratedPassword");
    m_password->setAccessibleName("Generated password");
    m_password->setReadOnly(true);
    m_password->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_password->setMinimumWidth(m_password->fontMetrics().horizontalAdvance(QString(34, 'M')));
    auto* again = new QPushButton("&Generate", this);
    again->setObjectName("GenerateAgain");
    // With auto-default off, pressing Enter does not pick Generate just because it has the focus.
    again->setAutoDefault(false);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(again);
    layout->addLayout(passwordRow);

    m_strength = new QLabel(this);
    m_strength->setObjectName("GeneratedStrength");
    m_strength->setWordWrap(true);
    layout->addWidget(m_strength);

    auto* form = new QFormLayout;
    m_length = new QSpinBox(this);
    m_length->setObjectName("Length");
    // The spin box is bounded by the recipe's own limits, so Recipe can never ask for a length
    // outside them.
    m_length->setRange(static_cast<int>(PasswordRecipe::kMinLength), static_cast<int>(PasswordRecipe::kMaxLength));
    m_length->setValue(static_cast<int>(PasswordRecipe::kDefaultLength));
    form->addRow("&Length:", m_length);
    layout->addLayout(form);

    // Each box is checked before it is connected, so setting its initial state does not call
    // Generate while m_use is still null.
    const auto makeBox = [this, layout](const char* name, const QString& text, bool checked) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(checked);
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &PasswordGeneratorDialog::Generate);
        return box;
    };
    m_upper = makeBox("UpperCase", "&Upper case (A-Z)", true);
    m_lower = makeBox("LowerCase", "L&ower case (a-z)", true);
    m_digits = makeBox("Digits", "&Digits (0-9)", true);
    // The doubled ampersand shows a literal "&" in the label instead of marking a shortcut letter.
    m_symbols = makeBox("Symbols", "&Symbols (!#$%&&...)", true);
    m_noLookAlikes = makeBox("NoLookAlikes", "&No look-alike characters (0 O o 1 l I |)", false);

    auto* buttons = new QDialogButtonBox(this);
    m_use = buttons->addButton("&Use", QDialogButtonBox::AcceptRole);
    m_use->setObjectName("Use");
    m_use->setToolTip(canUse ? "Put the password into the account's password box"
                             : "Open an account window to use the password");
    // Close has the reject role, so it closes the dialog through the rejected connection below.
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(again, &QPushButton::clicked, this, &PasswordGeneratorDialog::Generate);
    connect(m_length, &QSpinBox::valueChanged, this, &PasswordGeneratorDialog::Generate);
    // This first generation runs only once every control and m_use exist, because Generate reads
    // all the boxes and enables or disables Use.
    Generate();
}

PasswordGeneratorDialog::~PasswordGeneratorDialog()
{
    // The password box's text leaves no copy behind in this dialog's widgets.
    m_password->clear();
}

PasswordRecipe PasswordGeneratorDialog::Recipe() const
{
    PasswordRecipe recipe;
    recipe.length = static_cast<std::size_t>(m_length->value());
    recipe.upperCase = m_upper->isChecked();
    recipe.lowerCase = m_lower->isChecked();
    recipe.digits = m_digits->isChecked();
    recipe.symbols = m_symbols->isChecked();
    recipe.noLookAlikes = m_noLookAlikes->isChecked();
    return recipe;
}

QString PasswordGeneratorDialog::Password() const
{
    return m_password->text();
}

void PasswordGeneratorDialog::Generate()
{
    // An empty result is treated as no kind of character being chosen. The box is emptied so
    // Password returns nothing usable.
    const std::optional<std::string> password = GeneratePassword(Recipe());
    if (!password) {
        m_password->clear();
        m_strength->setText("Choose at least one kind of character.");
        m_use->setEnabled(false);
        return;
    }
    // Each byte of the generated string becomes one character of the box's text.
    m_password->setText(QString::fromLatin1(password->data(), static_cast<qsizetype>(password->size())));
    m_strength->setText(QString::fromStdString(StrengthLine(EstimateStrength(*password))));
    // When the dialog cannot use the password, Use stays disabled even for a valid one, and its
    // tooltip tells the user why.
    m_use->setEnabled(m_canUse);
}

} // namespace lk

/*
 * Lets the user pick a linear unit format with five radio buttons and a precision from a list that
 * is refilled for each format. The stored values change only on user action: clicking a radio sets
 * the format and refills the list, and choosing an entry sets the precision to its index.
 */
#include "app/shell/dialogs/units_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/number_text.h"
#include "app/shell/property_dialog_rules.h"

namespace tracemill {
namespace {

struct FormatChoice {
    int code;
    const char* key;
    const char* english;
};
constexpr FormatChoice kFormatRadios[] = {
    {kUnitsArchitectural, "UnitsDlgArchitectural", "&Architectural"},
    {kUnitsDecimal, "UnitsDlgDecimal", "&Decimal"},
    {kUnitsEngineering, "UnitsDlgEngineering", "&Engineering"},
    {kUnitsFractional, "UnitsDlgFractional", "&Fractional"},
    {kUnitsScientific, "UnitsDlgScientific", "&Scientific"},
};

} // namespace

UnitsDialog::UnitsDialog(int16_t unitFormat, int16_t precision, QWidget* parent)
    : QDialog(parent), unitFormat_(unitFormat), precision_(precision), precisionList_(new QComboBox(this)) {
    setWindowTitle(DialogText("UnitsDlgCaption", "Units"));
    auto* group = new QGroupBox(DialogText("UnitsDlgLinearUnitsGroup", "Linear Units"), this);
    auto* radios = new QVBoxLayout(group);
    for (const FormatChoice& r : kFormatRadios) {
        auto* radio = new QRadioButton(DialogText(r.key, r.english), group);
        // radios_ is indexed by format code minus one, so the codes in kFormatRadios must run from
        // 1 to 5, the range FormatRadio checks.
        radios_[size_t(r.code - 1)] = radio;
        radios->addWidget(radio);
        // clicked, unlike toggled, fires only on user action, so checking the first radio in code
        // leaves unitFormat_ as it is.
        connect(radio, &QRadioButton::clicked, this, [this, code = r.code] { OnFormatChosen(code); });
    }
    auto* precisionLabel = new QLabel(DialogText("UnitsDlgPrecision", "&Precision"), group);
    precisionLabel->setBuddy(precisionList_);
    radios->addWidget(precisionLabel);
    radios->addWidget(precisionList_);
    // activated comes only from the user, so the index FillPrecisionList selects never overwrites
    // precision_.
    connect(precisionList_, &QComboBox::activated, this, [this](int index) { precision_ = int16_t(index); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetOkCancelTexts(*buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // ShownUnitFormat decides which radio is checked; unitFormat_ keeps the value it was given
    // until a radio is clicked.
    FormatRadio(ShownUnitFormat(unitFormat_))->setChecked(true);
    FillPrecisionList();
}

QRadioButton* UnitsDialog::FormatRadio(int unitFormat) const {
    return unitFormat >= 1 && unitFormat <= 5 ? radios_[size_t(unitFormat - 1)] : nullptr;
}

void UnitsDialog::OnFormatChosen(int unitFormat) {
    unitFormat_ = int16_t(unitFormat);
    FillPrecisionList();
}

// Rebuilds the list for the current format; precision_ is kept across a format change even when
// the new list is too short to show it.
void UnitsDialog::FillPrecisionList() {
    precisionList_->clear();
    for (const std::string& sample : UnitPrecisionSamples(unitFormat_, GetDecimalSeparator()))
        precisionList_->addItem(QString::fromStdString(sample));
    // A precision the list does not have selects nothing.
    precisionList_->setCurrentIndex(precision_ >= 0 && precision_ < precisionList_->count() ? precision_ : -1);
}

} // namespace tracemill

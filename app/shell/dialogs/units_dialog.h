// The units dialog: the drawing's linear unit format ($LUNITS) and precision ($LUPREC), each
// precision shown as zero written in the format.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QComboBox;
class QRadioButton;

namespace tracemill {

class UnitsDialog : public QDialog {
public:
    // The header's values; a format outside 1 to 5 shows Decimal and, unless a format is
    // chosen, comes back unchanged, as does a precision the list does not have.
    UnitsDialog(int16_t unitFormat, int16_t precision, QWidget* parent = nullptr);

    int16_t GetUnitFormat() const { return unitFormat_; }
    int16_t GetPrecision() const { return precision_; }

    // The radio of each format, in the order shown: Architectural, Decimal, Engineering,
    // Fractional, Scientific.
    QRadioButton* FormatRadio(int unitFormat) const;
    QComboBox* PrecisionList() const { return precisionList_; }

private:
    void OnFormatChosen(int unitFormat);
    void FillPrecisionList();

    int16_t unitFormat_;
    int16_t precision_;
    std::array<QRadioButton*, 5> radios_{};  // by format code - 1
    QComboBox* precisionList_;
};

} // namespace tracemill

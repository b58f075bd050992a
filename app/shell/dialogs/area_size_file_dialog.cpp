/*
 * Creates the controls shared by the export-type save dialogs and places them on a grid the
 * subclass supplies. The constructor only creates the controls; a subclass places them with
 * PlaceAreaRow and PlaceSizeRow and gives them behaviour with ConnectAreaAndSizeTo.
 */
#include "app/shell/dialogs/area_size_file_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tracemill {

CAreaSizeFileDialog::CAreaSizeFileDialog(const std::string& fileName, const std::string& filter, const Texts& texts,
                                         QWidget* parent)
    : CFileDialogEx(false, {}, fileName, kFileOverwritePrompt | kFileNoReadOnlyReturn | kFileHideReadOnly, filter,
                    parent),
      areaLabel_(new QLabel(texts.area)), area_(new QComboBox), pick_(new QPushButton(texts.pick)),
      widthLabel_(new QLabel(texts.width)), width_(NewUnsignedNumberField()), heightLabel_(new QLabel(texts.height)),
      height_(NewUnsignedNumberField()), constrain_(new QCheckBox(texts.constrain)) {}

void CAreaSizeFileDialog::PlaceAreaRow(QGridLayout* grid) {
    grid->addWidget(areaLabel_, 0, 0);
    grid->addWidget(area_, 0, 1);
    grid->addWidget(pick_, 0, 2);
}

// Neither row places the constrain box; the subclass puts it wherever its own panel needs it.
void CAreaSizeFileDialog::PlaceSizeRow(QGridLayout* grid) {
    grid->addWidget(widthLabel_, 1, 0);
    grid->addWidget(width_, 1, 1);
    grid->addWidget(heightLabel_, 1, 2);
    grid->addWidget(height_, 1, 3);
}

} // namespace tracemill

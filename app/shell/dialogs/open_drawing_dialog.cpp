#include "app/shell/dialogs/open_drawing_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/image/dib_device_context.h"
#include "app/services/language_texts.h"
#include "app/services/registry_key.h"

namespace tracemill {
namespace {

constexpr const char* kOptionKey = "Option";
constexpr const char* kPreviewAllValue = "PreviewAll";
// The pane's size in dialog units: a quarter of the font's mean character width across, an
// eighth of its height down.
constexpr int kPaneWidthUnits = 91;
constexpr int kPaneHeightUnits = 90;

// The dialog whose preview is opening a drawing (the toolkit's progress callback has no
// context).
COpenDrawingDlg* previewing = nullptr;

QSize dialogUnitsToPixels(const QFont& font, int width, int height) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseWidth = (alphabet / 26 + 1) / 2;
    const int baseHeight = metrics.height();
    return {width * baseWidth / 4, height * baseHeight / 8};
}

} // namespace

COpenDrawingDlg::COpenDrawingDlg(const std::string& defaultExtension, const std::string& fileName, uint32_t flags,
                                 const std::string& filter, QWidget* parent)
    : CFileDialogEx(true, defaultExtension, fileName, flags | kFileHideReadOnly, filter, parent) {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pane_ = new DibPreview(panel);
    const QSize paneSize = dialogUnitsToPixels(font(), kPaneWidthUnits, kPaneHeightUnits);
    pane_->setFixedSize(paneSize);
    column->addWidget(pane_);
    // The box 5 pixels under the pane and 2 right of its left edge, the bar 4 under the box.
    column->addSpacing(5);
    previewAll_ = new QCheckBox(QString::fromStdString(LookupText("QuarvexDlgPreviewAll", "Preview all drawing files")),
                                panel);
    previewAll_->setContentsMargins(2, 0, 0, 0);
    column->addWidget(previewAll_);
    column->addSpacing(4);
    progress_ = new QProgressBar(panel);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setContentsMargins(2, 0, 0, 0);
    progress_->setFixedWidth(paneSize.width() - 2);
    // Laid out while hidden, so that it can show in the middle of an open, with no layout run.
    QSizePolicy policy = progress_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(policy);
    progress_->hide();
    column->addWidget(progress_, 0, Qt::AlignLeft);
    column->addStretch(1);
    AddPanel(panel, PanelPlace::Right);

    pane_->CreateImage(paneSize.width(), paneSize.height(), 24);
    // Ticking the box shows the file selected as it now previews.
    connect(previewAll_, &QCheckBox::toggled, this, [this](bool) {
        if (!previewed_.empty()) ShowPreview(previewed_);
    });
}

COpenDrawingDlg::~COpenDrawingDlg() {
    if (previewing == this) previewing = nullptr;
}

void COpenDrawingDlg::OnInitDone() {
    uint32_t stored = 0;
    CRegistryKey key;
    if (key.Open(kOptionKey) == kRegSuccess && key.QueryDword(stored, kPreviewAllValue) == kRegSuccess) {
        const QSignalBlocker quiet(previewAll_);
        previewAll_->setChecked(stored != 0);
    }
    progress_->hide();
}

void COpenDrawingDlg::OnSelChange(const std::string& path) { ShowPreview(path); }

void COpenDrawingDlg::ShowPreview(const std::string& path) {
    if (previewing) return;  // a notification from inside an open for a preview
    previewed_ = path;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int32_t width = pane_->Image().GetWidth();
    const int32_t height = pane_->Image().GetHeight();
    if (DibDeviceContext* dc = pane_->BeginImageDraw(); dc && dc->IsValid()) {
        previewing = this;
        progress_->setValue(0);
        shown_ = DrawOpenPreview(*dc, width, height, path, previewAll_->isChecked(), OpenProgress);
        previewing = nullptr;
    }
    progress_->hide();
    pane_->EndImageDrawAndRedraw();
    QApplication::restoreOverrideCursor();
}

void COpenDrawingDlg::OnDestroy() {
    CRegistryKey key;
    if (key.Create(kOptionKey) == kRegSuccess) key.SetDword(previewAll_->isChecked() ? 1 : 0, kPreviewAllValue);
}

void COpenDrawingDlg::OpenProgress(int percent) {
    if (!previewing) return;
    QProgressBar& bar = *previewing->progress_;
    if (!bar.isVisible()) bar.show();
    bar.setValue(std::clamp(percent, 0, 100));
    bar.repaint();
}

} // namespace tracemill

/*
 * Builds the About box from LinkStatic labels placed on a grid beside the application icon, with a
 * download link and an OK button below them, and paints a white panel with a shaded top and left
 * edge behind the texts. Link labels open their address with the desktop through CUiServices and
 * report a failure through AddressFailure's message box. paintEvent reads the laid-out geometry of
 * the e-mail and web-site links, so the panel and its separator line follow the layout rather than
 * fixed coordinates.
 */
#include "app/shell/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/shell_icons.h"
#include "app/shell/ui_services.h"
#include "app/shell/widgets/link_static.h"
#include "toolkit/core/version.h"

namespace tracemill {
namespace {

constexpr unsigned int kLeftLine = kTextLeft | kTextVCenter;
constexpr unsigned int kCentredLine = kTextCenter | kTextVCenter;
constexpr unsigned int kRightLine = kTextRight | kTextVCenter;

// Every plain text in the box shares this look: no background of its own, so the painted white
// panel shows through, and a font height of 13.
LinkStatic* transparentLabel(const QString& text, unsigned int format) {
    auto* label = new LinkStatic(text);
    label->SetTransparent(true);
    label->SetTextFormat(format);
    label->SetFontHeight(13);
    return label;
}

LinkStatic* link(const QString& text, const char* address) {
    LinkStatic* label = transparentLabel(text, kLeftLine);
    label->SetLinkCursor(Qt::PointingHandCursor);
    label->SetTextColor(QColor(0, 28, 128));
    // Each click makes a new failure callback for the same address, so the message names the link
    // that was clicked.
    label->SetClickHandler([address] { CUiServices::Get().OpenWithDesktop(address, CAboutDialog::AddressFailure(address)); });
    return label;
}

} // namespace

CUiServices::DesktopFailure CAboutDialog::AddressFailure(const std::string& address) {
    return [address](const std::string& why) {
        // The message has three lines: the looked-up heading, the address and the reason the
        // desktop gave.
        ShowMessageBox(LookupText("AddressCannotOpen", "The address cannot be opened:") + "\n" + address + "\n" + why);
    };
}

// The mail label shows kSupportMail without its first seven characters, the "mailto:" prefix,
// while a click opens the full address; download_ is made without transparentLabel so it keeps the
// filled background set below.
CAboutDialog::CAboutDialog(QWidget* parent)
    : QDialog(parent), productName_(transparentLabel("Kirv Tracemill", kCentredLine)),
      version_(transparentLabel(QString("Version %1").arg(dbVersionText()), kRightLine)),
      notice_(transparentLabel("Copyright (C) Quillon. All rights reserved.", kRightLine)),
      translatorLabel_(transparentLabel(DialogText("AboutTranslatorLabel", "Translator:"), kRightLine)),
      translator_(transparentLabel(DialogText("Translator", ""), kLeftLine)),
      webSiteLabel_(transparentLabel(DialogText("AboutWebsite", "Web site :"), kRightLine)),
      webSite_(link(kWebSite, kWebSite)),
      mailLabel_(transparentLabel(DialogText("AboutSupportEMail", "Support e_mail :"), kRightLine)),
      mail_(link(QString(kSupportMail).mid(7), kSupportMail)),
      download_(new LinkStatic(DialogText("AboutDownloadnewversion", "Download latest version !!!"))),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok, this)) {
    setWindowTitle(DialogText("AboutCaption", "About") + " Kirv Tracemill");
    SetOkCancelTexts(*buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { accept(); });

    productName_->SetTextColor(QColor(30, 30, 128));
    productName_->SetFontFace("Times New Roman");
    productName_->SetBold(true);
    productName_->SetFontHeight(40);
    version_->SetBold(true);
    // The download link is the only opaque label: bold white text on a blue fill, at least 28
    // pixels high.
    download_->SetTextColor(Qt::white);
    download_->SetBkColor(QColor(50, 128, 207));
    download_->SetLinkCursor(Qt::PointingHandCursor);
    download_->SetTextFormat(kCentredLine);
    download_->SetBold(true);
    download_->SetFontFace("MS Sans Serif");
    download_->SetFontHeight(13);
    download_->setMinimumHeight(28);
    download_->SetClickHandler([] { CUiServices::Get().OpenWithDesktop(kDownloadPage, AddressFailure(kDownloadPage)); });

    auto* icon = new QLabel;
    // The same application icon appears twice, at 32 pixels beside the name and at 96 pixels in
    // the column below it.
    icon->setPixmap(GetShellIcon(ShellIcon::Application).pixmap(32, 32));
    auto* picture = new QLabel;
    picture->setPixmap(GetShellIcon(ShellIcon::Application).pixmap(96, 96));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* texts = new QGridLayout;
    texts->setHorizontalSpacing(8);
    texts->addWidget(icon, 0, 0);
    texts->addWidget(productName_, 0, 1, 1, 2);
    texts->addWidget(version_, 1, 1, 1, 2);
    texts->addWidget(notice_, 2, 1, 1, 2);
    texts->addWidget(translatorLabel_, 3, 1);
    texts->addWidget(translator_, 3, 2);
    texts->setRowMinimumHeight(4, 40);  // the line 30 pixels above the web site
    texts->addWidget(webSiteLabel_, 5, 1);
    texts->addWidget(webSite_, 5, 2);
    texts->addWidget(mailLabel_, 6, 1);
    texts->addWidget(mail_, 6, 2);
    // The picture spans rows 1 to 6 of column 0 under the small icon, so the texts in columns 1
    // and 2 line up to its right.
    texts->addWidget(picture, 1, 0, 6, 1);
    // Column 2 takes the spare width, keeping the labels of column 1 at their natural width.
    texts->setColumnStretch(2, 1);
    // The product name needs 52 pixels for its 40-pixel font; every other label gets 20.
    for (LinkStatic* label : {productName_, version_, notice_, translatorLabel_, translator_, webSiteLabel_,
                              webSite_, mailLabel_, mail_})
        label->setMinimumHeight(label == productName_ ? 52 : 20);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(texts);
    layout->addSpacing(28);  // the panel reaches 16 pixels below the e-mail link
    layout->addWidget(download_);
    layout->addWidget(buttons_);
    setMinimumWidth(460);
}

QRect CAboutDialog::PanelRect() const {
    // The 28 pixels of spacing added under the grid leave room for this 16-pixel strip below the
    // e-mail link; for a link ending at y 230 the panel reaches y 246.
    const int bottom = mail_->geometry().bottom() + 16;
    // The panel starts 6 pixels from the left and 7 from the top and ends 7 pixels inside the
    // right edge, since width() - 1 is the last pixel column.
    return QRect(QPoint(6, 7), QPoint(width() - 1 - 7, bottom));
}

void CAboutDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect panel = PanelRect();
    painter.fillRect(panel, Qt::white);
    const QColor shadow = palette().color(QPalette::Dark);
    // Two-pixel strips in the palette's dark colour are drawn along the top and left edges only.
    painter.fillRect(QRect(panel.left(), panel.top(), panel.width(), 2), shadow);
    painter.fillRect(QRect(panel.left(), panel.top(), 2, panel.height()), shadow);
    // The separator lies 30 pixels above the web-site label, inside the empty 40-pixel row 4 of
    // the grid, and is inset 10 pixels from each side of the panel.
    const int lineY = webSite_->geometry().top() - 30;
    painter.fillRect(QRect(QPoint(panel.left() + 10, lineY), QPoint(panel.right() - 10, lineY)), shadow);
}

} // namespace tracemill

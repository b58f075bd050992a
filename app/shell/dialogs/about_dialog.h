// The About box: the program's name, version and notice, the translator named by the
// language file, and three links (web site, support e-mail, download of the latest version)
// that open with the desktop.
#pragma once

#include <QDialog>
#include <string>

#include "app/shell/ui_services.h"

class QDialogButtonBox;
class QLabel;

namespace tracemill {

class LinkStatic;

class CAboutDialog : public QDialog {
public:
    // The addresses behind the links; the Help menu's web entries open the site and the
    // download page too.
    static constexpr const char* kWebSite = "https://tracemill.example/";
    static constexpr const char* kSupportMail = "mailto:support@tracemill.example";
    static constexpr const char* kDownloadPage = "https://tracemill.example/download";

    explicit CAboutDialog(QWidget* parent = nullptr);

    // What the user is told of an address the desktop could not open: "The address cannot be
    // opened:", the address and why.
    static CUiServices::DesktopFailure AddressFailure(const std::string& address);

    LinkStatic& ProductName() const { return *productName_; }
    LinkStatic& Version() const { return *version_; }
    LinkStatic& TranslatorLabel() const { return *translatorLabel_; }
    LinkStatic& Translator() const { return *translator_; }
    LinkStatic& WebSiteLabel() const { return *webSiteLabel_; }
    LinkStatic& WebSiteLink() const { return *webSite_; }
    LinkStatic& MailLabel() const { return *mailLabel_; }
    LinkStatic& MailLink() const { return *mail_; }
    LinkStatic& DownloadLink() const { return *download_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }
    // The white panel behind the texts, in the dialog's coordinates.
    QRect PanelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LinkStatic* productName_;
    LinkStatic* version_;
    LinkStatic* notice_;
    LinkStatic* translatorLabel_;
    LinkStatic* translator_;
    LinkStatic* webSiteLabel_;
    LinkStatic* webSite_;
    LinkStatic* mailLabel_;
    LinkStatic* mail_;
    LinkStatic* download_;
    QDialogButtonBox* buttons_;
};

} // namespace tracemill

// What the user is told when the desktop cannot open the help file or a web page (F1, the
// Help menu's web entries, the About box's links), and where a print without a printer of the
// system went.
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/dialogs/about_dialog.h"
#include "app/shell/dialogs/print_config_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/widgets/link_static.h"
#include "temp_folder.h"
#include "user_window_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// An environment variable set for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* kept = std::getenv(name)) kept_ = kept, had_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { had_ ? ::setenv(name_, kept_.c_str(), 1) : ::unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::string kept_;
    bool had_ = false;
};

// The desktop's opener as the user's desktop has it, in a folder first on the PATH: a script
// named xdg-open that ends with `status` and notes what it was given.
class DesktopOpener {
public:
    explicit DesktopOpener(int status)
        : path_("PATH", folder_.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")) {
        const fs::path script = folder_.path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (folder_ / "given") << "'\nexit "
                              << status << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    std::string Given() const { return fileBytes(folder_ / "given"); }

private:
    TempFolder folder_;
    ScopedVariable path_;
};

// The program's own desktop service behind the scripted answers.
struct RealDesktop : ScriptedServices {
    void OpenWithDesktop(const std::string& pathOrUrl, DesktopFailure onFailure) override {
        opened.push_back(pathOrUrl);
        CUiServices::OpenWithDesktop(pathOrUrl, std::move(onFailure));
    }
};

// Waits until the desktop's opener has ended and the program heard of it.
void waitForTheOpener() {
    EXPECT_TRUE(QTest::qWaitFor([] { return qApp->findChildren<QProcess*>().isEmpty(); }, kWindowWaitMs));
    WindowTest::settle();
}

using DesktopAndPrintMessages = WindowTest;

TEST_F(DesktopAndPrintMessages, TheHelpMenusWebEntriesSayWhenTheDesktopCannotOpenThem) {
    services.desktopOpens = false;
    ASSERT_TRUE(frame()->RunCommand(Command::HomePage));
    ASSERT_TRUE(frame()->RunCommand(Command::OtherProducts));
    EXPECT_EQ(services.messages,
              (std::vector<std::string>{
                  "The address cannot be opened:\nhttps://tracemill.example/\nthe desktop has no program that opens it",
                  "The address cannot be opened:\nhttps://tracemill.example/download\nthe desktop has no program "
                  "that opens it"}));
    // The About box's links open the same addresses and say the same.
    services.messages.clear();
    CAboutDialog about(frame());
    about.show();
    QTest::mouseClick(&about.DownloadLink(), Qt::LeftButton);
    EXPECT_EQ(services.messages, std::vector<std::string>{"The address cannot be opened:\n"
                                                          "https://tracemill.example/download\n"
                                                          "the desktop has no program that opens it"});
}

// The desktop's opener starts and then finds nothing to open the file with (or fails with
// it): F1 says so once it has ended, with the help file's path.
TEST_F(DesktopAndPrintMessages, F1SaysWhatTheDesktopsOpenerFound) {
    RealDesktop desktop;
    CUiServices::Install(&desktop);
    const struct {
        int status;
        const char* why;  // empty: the file opened, nothing is said
    } cases[] = {{3, "the desktop has no program that opens it"},
                 {4, "the desktop could not open it (xdg-open ended with status 4)"},
                 {0, ""}};
    // F1 is a key of the active main window.
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame(), kWindowWaitMs));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const DesktopOpener opener(c.status);
        desktop.messages.clear();
        desktop.opened.clear();
        QTest::keyClick(frame(), Qt::Key_F1);
        waitForTheOpener();
        ASSERT_EQ(desktop.opened.size(), 1u);
        EXPECT_EQ(opener.Given(), desktop.opened[0] + "\n");
        if (*c.why)
            EXPECT_EQ(desktop.messages,
                      std::vector<std::string>{"The help file cannot be opened:\n" + desktop.opened[0] + "\n" + c.why});
        else
            EXPECT_TRUE(desktop.messages.empty()) << desktop.messages.front();
    }
    // A web entry through the same opener.
    const DesktopOpener opener(3);
    desktop.messages.clear();
    ASSERT_TRUE(frame()->RunCommand(Command::HomePage));
    waitForTheOpener();
    EXPECT_EQ(desktop.messages, std::vector<std::string>{"The address cannot be opened:\nhttps://tracemill.example/\n"
                                                         "the desktop has no program that opens it"});
    CUiServices::Install(&services);
}

// Without a printer of the system, Print writes the drawing's name with ".pdf" in the user's
// documents folder and says where.
TEST_F(DesktopAndPrintMessages, APrintWithoutAPrinterSaysWhereItsFileIs) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer of its own";
    TempFolder home;
    const ScopedVariable homeVariable("HOME", home.path().string());
    const ScopedVariable config("XDG_CONFIG_HOME", home / ".config");
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    WhenModalShows([&](QWidget& shown) {
        auto& dialog = dynamic_cast<CPrintConfigDialog&>(shown);
        QPushButton* print = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Print") print = button;
        ASSERT_NE(print, nullptr);
        print->click();
    });
    ASSERT_TRUE(frame()->RunCommand(Command::Print));
    settle();
    const fs::path pdf =
        fs::path(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString()) / "plan.pdf";
    EXPECT_EQ(pdf.parent_path().parent_path(), home.path());
    EXPECT_EQ(fileBytes(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(services.messages, std::vector<std::string>{"The drawing was printed to the file:\n" + pdf.string()});
}

} // namespace
} // namespace tracemill::test

// The main window on the offscreen platform: drawings open into windows of their own (or
// activate the window that shows them), failures show one message and leave nothing, the
// recent list, dropped files, the double click on the empty area, help, the Window menu's
// arrangements, full-screen mode and the Recover command; the drawings of the command line
// and the exit status.
#include <QMimeData>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/render/drawing_object.h"
#include "app/services/registry_key.h"
#include "app/shell/dialogs/batch_recover_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/widgets/tabset_ctrl.h"
#include "external_tools.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {


using MainWindow = WindowTest;

TEST_F(MainWindow, EverySupportedSampleOpensInItsOwnWindowAndShowsADrawing) {
    TM_REQUIRE_SAMPLES(samples);
    const std::vector<std::filesystem::path> drawings = programSampleDrawings(samples);
    ASSERT_FALSE(drawings.empty());
    std::vector<std::string> notes;
    for (const std::filesystem::path& path : drawings) {
        SCOPED_TRACE(path.filename().string());
        const size_t before = subWindows().size();
        CChildFrame* child = open(path);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(subWindows().size(), before + 1);
        EXPECT_EQ(child->GetDrawingObject()->GetSourcePath(), std::filesystem::canonical(path).string());
        EXPECT_EQ(child->windowTitle().toStdString(), std::filesystem::canonical(path).string());
        EXPECT_GE(countColours(grabWidget(child->GetCanvas())), 2) << "the canvas shows one colour only";
        // A binary DXF named ".dxfb" opens with the note that its name is not ".dxf".
        if (path.extension() == ".dxfb")
            notes.push_back("Note: The file type is DXF, but the file's extension is not \"DXF\" !");
    }
    EXPECT_EQ(services.messages, notes);
    EXPECT_EQ(frame()->GetChildFrames().size(), drawings.size());
}

TEST_F(MainWindow, ADrawingThatDoesNotOpenShowsOneMessageAndLeavesNothing) {
    TM_REQUIRE_SAMPLES(samples);
    TempFolder folder;
    const std::vector<uint8_t> whole = readFileBytes(samples / "dwg" / "example_2000.dwg");
    ASSERT_GT(whole.size(), 4000u);
    const std::string truncated =
        folder.write("truncated.dwg", std::string_view(reinterpret_cast<const char*>(whole.data()), whole.size() / 3));
    const std::vector<uint8_t> newer = readFileBytes(samples / "newer" / "infer__sample.dwg");
    ASSERT_GT(newer.size(), 0x2000u);
    const std::string cutNewer =
        folder.write("cut_newer.dwg", std::string_view(reinterpret_cast<const char*>(newer.data()), 0x2000));
    const struct Row {
        const char* name;
        std::string path;
    } rows[] = {
        {"a damaged newer DWG file", cutNewer},
        {"a missing file", folder / "missing.dwg"},
        {"an empty file", folder.write("empty.dwg", "")},
        {"a truncated sample", truncated},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        services.messages.clear();
        const std::array<std::string, kRecentFileCount> recentBefore = app().GetRecentFiles();
        const std::string why = app().OpenDocument(row.path.c_str());
        settle();
        // The box: its text, then the file and the reason on the lines below.
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(services.messages,
                  std::vector<std::string>{"Open file failure!\n" +
                                           std::filesystem::weakly_canonical(row.path).string() + "\n" + why});
        EXPECT_TRUE(subWindows().empty());
        EXPECT_TRUE(frame()->GetChildFrames().empty());
        EXPECT_EQ(app().GetRecentFiles(), recentBefore);
    }
}

// What standard error holds so far while testing::internal::CaptureStderr captures it: the
// file it goes to, read where it is.
std::string capturedStderrSoFar() {
    std::fflush(stderr);
    char target[4096];
    const ssize_t length = ::readlink("/proc/self/fd/2", target, sizeof target - 1);
    if (length <= 0) return {};
    std::ifstream in(std::string(target, size_t(length)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The drawings named on the command line open in the window once it shows; one that does not is
// told over the window and on the error stream with its reason and code, and the run ends with
// status 1, whether it is missing, refused by its extension or cannot be read.
TEST_F(MainWindow, CommandLineDrawingsThatDoNotOpenAreToldAndFailTheRun) {
    TempFolder folder;
    const std::string plan = fixtureCopy("plan.dxf");
    const std::string junk = folder.write("junk.dxf", "Shopping list\nnot a drawing\n");
    const std::string missing = folder / "missing.dwg";
    const std::string dxfb = fixtureCopy("plan.dxfb");
    const struct Row {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> told; // each somewhere on the error stream
        std::vector<std::string> messages;
    } rows[] = {
        {"every drawing opens", {plan}, 0, {}, {}},
        {"a missing one",
         {missing, plan},
         1,
         {missing + ": No such file or directory (code 4: not a drawing)"},
         {"Open file failure!\n" + missing + "\nNo such file or directory"}},
        {"one whose extension is refused",
         {dxfb, plan},
         1,
         {dxfb + ": the extension \".dxfb\" is none of .dwg, .dxf, .dwf and .dwt"},
         {"Open file failure!\n" + dxfb +
          "\nthe extension \".dxfb\" is none of .dwg, .dxf, .dwf and .dwt; a binary DXF drawing is read under the "
          "extension .dxf"}},
        {"one that is no drawing",
         {junk, plan},
         1,
         {junk + ": the file is neither a DWG drawing nor a DXF file",
          "(code 4: not a drawing)"},
         {"Open file failure!\n" + junk +
          "\nthe file is neither a DWG drawing nor a DXF file (no \"SECTION\" in its first 2,000 bytes and no leading "
          "999 comment) (error 5)"}},
    };
    // What the error stream held when each box showed: the line comes at once, then the box
    // (an unreadable drawing's line came only once its box was closed).
    std::vector<std::string> errorsAtBox;
    services.onMessage = [&] { errorsAtBox.push_back(capturedStderrSoFar()); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        services.messages.clear();
        errorsAtBox.clear();
        testing::internal::CaptureStderr();
        const bool goesOn = restartWith(row.arguments);
        // The command line runs once the main window is on the screen.
        EXPECT_FALSE(app().CommandLineRan());
        ASSERT_TRUE(QTest::qWaitFor([&] { return app().CommandLineRan(); }, kWindowWaitMs));
        settle();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(goesOn);
        EXPECT_EQ(frame()->GetChildFrames().size(), 1u) << "the readable drawing opens all the same";
        for (const std::string& text : row.told)
            EXPECT_NE(errors.find(text), std::string::npos) << text << "\n" << errors;
        if (row.told.empty()) {
            EXPECT_EQ(errors.find("tracemill:"), std::string::npos) << errors;
        }
        EXPECT_EQ(services.messages, row.messages);
        ASSERT_EQ(errorsAtBox.size(), row.messages.size());
        for (const std::string& text : row.told)
            if (!errorsAtBox.empty()) {
                EXPECT_NE(errorsAtBox.front().find(text), std::string::npos) << text;
            }
        EXPECT_EQ(app().ExitInstance(), row.status);
    }
    services.onMessage = nullptr;
}

TEST_F(MainWindow, ReopeningActivatesTheWindowAndNamesDifferingInCaseAreTwoDrawings) {
    const std::string lower = fixtureCopy("plan.dxf");
    const std::string upper = fixtureCopy("PLAN.dxf");
    CChildFrame* first = open(lower);
    ASSERT_NE(first, nullptr);
    CChildFrame* second = open(upper);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "on this file system PLAN.dxf is another file";
    EXPECT_EQ(subWindows().size(), 2u);
    // The first one again, by another spelling of its path: its window comes to the front.
    const std::string dotted = (std::filesystem::path(lower).parent_path() / "." / "plan.dxf").string();
    EXPECT_EQ(open(dotted), first);
    EXPECT_EQ(subWindows().size(), 2u);
    EXPECT_EQ(app().GetRecentFiles()[0], upper);
    EXPECT_EQ(app().GetRecentFiles()[1], lower);
}

TEST_F(MainWindow, RecentFilesTakeEachOpenedDrawingAtTheHead) {
    const struct Row {
        const char* name;
        std::array<std::string, kRecentFileCount> before;
        std::string added;
        std::array<std::string, kRecentFileCount> after;
        bool rebuildAsked;
    } rows[] = {
        {"into an empty list", {}, "/d/a.dwg", {"/d/a.dwg"}, true},
        {"the head again changes nothing", {"/d/a.dwg", "/d/b.dwg"}, "/d/a.dwg", {"/d/a.dwg", "/d/b.dwg"}, false},
        {"entry 3 moves up", {"/a", "/b", "/c", "/d", "/e"}, "/d", {"/d", "/a", "/b", "/c", "/e"}, true},
        {"a sixth pushes the oldest out", {"/a", "/b", "/c", "/d", "/e"}, "/f", {"/f", "/a", "/b", "/c", "/d"}, true},
        {"another case is another file", {"/d/a.dwg"}, "/d/A.dwg", {"/d/A.dwg", "/d/a.dwg"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list as the settings give it at start-up.
        app().ExitInstance();
        CRegistryKey key;
        ASSERT_EQ(key.Create("OpenedFiles"), kRegSuccess);
        for (int i = 0; i < kRecentFileCount; ++i)
            key.SetString(row.before[size_t(i)], "Openedfile" + std::to_string(i));
        key.Close();
        ASSERT_TRUE(app().InitInstance());
        ASSERT_EQ(app().GetRecentFiles(), row.before);
        const int posted = frame()->GetRecentMenuRebuildsPosted();
        app().AddToRecentFiles(row.added);
        EXPECT_EQ(app().GetRecentFiles(), row.after);
        EXPECT_EQ(frame()->GetRecentMenuRebuildsPosted() > posted, row.rebuildAsked);
    }
}

TEST_F(MainWindow, DroppedDrawingsOpenAndOtherFilesAreToldAndLeftAlone) {
    TempFolder folder;
    const std::string dxf = fixtureCopy("dropped.DXF");
    const std::string dwt = fixtureCopy("template.dwt");
    // The drop itself ends at once, accepted, before any file opens or is told of: a message box
    // (or a long open) never holds the drag's source.
    auto drop = [this](const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        data.setUrls(urls);
        const QPoint centre = frame()->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame(), &enter);
        QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        const size_t windowsBefore = subWindows().size();
        QApplication::sendEvent(frame(), &dropped);
        EXPECT_TRUE(dropped.isAccepted());
        EXPECT_TRUE(services.messages.empty()) << "told before the drop ended: " << services.messages.front();
        EXPECT_EQ(subWindows().size(), windowsBefore) << "opened before the drop ended";
        settle();
    };
    const std::string notes = folder.write("notes.txt", "not a drawing\n");
    drop({dwt, folder / "missing.dxf", notes, folder.path().string()});
    EXPECT_TRUE(subWindows().empty());
    // Each file that does not open is told, with why.
    EXPECT_EQ(services.messages,
              (std::vector<std::string>{
                  "Open file failure!\n" + dwt + "\nonly .dwg and .dxf drawings open when dropped",
                  "Open file failure!\n" + (folder / "missing.dxf") + "\nNo such file or directory",
                  "Open file failure!\n" + notes + "\nonly .dwg and .dxf drawings open when dropped",
                  "Open file failure!\n" + folder.path().string() + "\nit is a folder, not a drawing"}));
    services.messages.clear();
    drop({dxf});
    ASSERT_EQ(subWindows().size(), 1u);
    // Dropped again: the window that shows it is activated, no second one opens.
    drop({dxf});
    EXPECT_EQ(subWindows().size(), 1u);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(MainWindow, ADoubleClickOnTheEmptyAreaAsksForADrawingOnce) {
    services.openAnswers = {fixtureCopy("asked.dxf")};
    QWidget* area = frame()->GetMdiArea()->viewport();
    const QPoint point = area->rect().center();
    // Three quick presses: Qt makes the second a double click and the third a plain press.
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, point);
    settle();
    EXPECT_EQ(services.openQuestions, 1);
    EXPECT_EQ(services.lastFilter,
              "All drawing type(*.dwg,*.dxf,*.dwt,*.dwf)|*.dwg;*.dxf;*.dwt;*.dwf|Drawing type(*.dwg)|*.dwg|"
              "DXF type(*.dxf)|*.dxf|drawing template file(*.dwt)|*.dwt|DWF type(*.dwf)|*.dwf||");
    EXPECT_EQ(subWindows().size(), 1u);
}

TEST_F(MainWindow, FileFiltersBecomeQtFilters) {
    EXPECT_EQ(QtFileFilter("All(*.dwg,*.dxf)|*.dwg;*.dxf|DXF type(*.dxf)|*.dxf||"),
              "All(*.dwg,*.dxf) (*.dwg *.dxf);;DXF type(*.dxf) (*.dxf)");
    EXPECT_EQ(QtFileFilter(""), "");
}

// A recent entry whose file is gone says so with its name and offers to take it off the list:
// No keeps it (a disk not mounted now), Yes removes it and the entries below move up.
TEST_F(MainWindow, RecentEntriesOpenWhenTheirFileExistsAndOfferToGoWhenItIsGone) {
    TempFolder folder;
    const std::string kept = fixtureCopy("kept.dxf");
    const std::string gone = folder / "gone.dxf";
    const std::string older = folder / "older.dxf";
    app().AddToRecentFiles(older);
    app().AddToRecentFiles(gone);
    app().AddToRecentFiles(kept);
    const std::string question =
        "Open file failure!\n" + gone + "\nNo such file or directory\n\nRemove it from the list of recent files?";
    services.yes = false;
    app().OnOpenDrawing(2);
    EXPECT_EQ(services.questions, std::vector<std::string>{question});
    EXPECT_EQ(app().GetRecentFiles()[1], gone);
    services.yes = true;
    const int posted = frame()->GetRecentMenuRebuildsPosted();
    app().OnOpenDrawing(2);
    EXPECT_EQ(services.questions, (std::vector<std::string>{question, question}));
    EXPECT_EQ(app().GetRecentFiles(), (std::array<std::string, kRecentFileCount>{kept, older, "", "", ""}));
    EXPECT_GT(frame()->GetRecentMenuRebuildsPosted(), posted) << "the menu is built again";
    app().OnOpenDrawing(7);
    EXPECT_TRUE(subWindows().empty());
    app().OnOpenDrawing(1);
    settle();
    EXPECT_EQ(subWindows().size(), 1u);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(MainWindow, HelpOpensTheHelpFileOrSaysItIsMissing) {
    frame()->RunCommand(Command::Help);
    ASSERT_EQ(services.opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(services.opened[0]).filename(), CMainFrame::kHelpFile);
    EXPECT_TRUE(std::filesystem::is_regular_file(services.opened[0]));
    // F1 anywhere in the program.
    QTest::keyClick(frame(), Qt::Key_F1);
    EXPECT_EQ(services.opened.size(), 2u);
    EXPECT_TRUE(services.messages.empty());
    // A desktop that cannot open it: the user is told which file and why.
    services.desktopOpens = false;
    QTest::keyClick(frame(), Qt::Key_F1);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], "The help file cannot be opened:\n" + services.opened.back() +
                                        "\nthe desktop has no program that opens it");
}

// The Window menu's commands run while a drawing window is active: Cascade steps the windows
// down and to the right, each as large as the steps leave room for; Tile Horizontal lines the
// minimised ones up along the bottom and stacks the others above them, each as wide as the
// area (the active one on top); Arrange Icons lines the minimised ones up again and moves
// nothing else.
TEST_F(MainWindow, TheWindowMenuArrangesTheDrawingWindows) {
    const Command commands[] = {Command::WindowCascade, Command::WindowTileHorizontal, Command::WindowArrangeIcons};
    for (Command id : commands)
        EXPECT_FALSE(frame()->RunCommand(id)) << id << " without a drawing window";
    std::vector<CChildFrame*> children;
    for (const char* name : {"one.dxf", "two.dxf", "three.dxf", "four.dxf"}) {
        children.push_back(open(fixtureCopy(name)));
        ASSERT_NE(children.back(), nullptr);
    }
    frame()->UpdateCommandStates();
    for (Command id : commands)
        EXPECT_TRUE(frame()->FindCommand(id)->isEnabled()) << id;
    QMdiArea* area = frame()->GetMdiArea();

    // The active window is maximised (the first opened so, and the others take it over); the
    // cascade restores it and steps the four windows in the order they were active, each of
    // one size that leaves the last inside the area.
    ASSERT_TRUE(children[3]->isMaximized());
    ASSERT_TRUE(frame()->RunCommand(Command::WindowCascade));
    settle();
    const QRect cascadeRoom = area->viewport()->rect();
    const int step = children[1]->x() - children[0]->x();
    EXPECT_GT(step, 0);
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_FALSE(children[i]->isMaximized()) << i;
        EXPECT_EQ(children[i]->geometry(),
                  QRect(QPoint(step, step) * int(i), cascadeRoom.size() - QSize(step, step) * 3))
            << i;
    }
    EXPECT_EQ(frame()->GetActiveChild(), children[3]);

    // Two windows minimised and dragged away; the second window active.
    children[2]->showMinimized();
    children[3]->showMinimized();
    settle();
    children[2]->move(300, 40);
    children[3]->move(150, 90);
    frame()->ActivateChild(children[1]);
    settle();
    ASSERT_TRUE(frame()->RunCommand(Command::WindowTileHorizontal));
    settle();
    const QRect room = area->viewport()->rect();
    const QSize icon = children[2]->size();
    EXPECT_EQ(children[2]->pos(), QPoint(0, room.height() - icon.height()));
    EXPECT_EQ(children[3]->pos(), QPoint(icon.width(), room.height() - children[3]->height()));
    const int tiled = room.height() - icon.height();
    EXPECT_EQ(children[1]->geometry(), QRect(0, 0, room.width(), tiled / 2));
    EXPECT_EQ(children[0]->geometry(), QRect(0, tiled / 2, room.width(), tiled - tiled / 2));

    children[2]->move(200, 10);
    const QRect top = children[1]->geometry();
    ASSERT_TRUE(frame()->RunCommand(Command::WindowArrangeIcons));
    EXPECT_EQ(children[2]->pos(), QPoint(0, room.height() - icon.height()));
    EXPECT_EQ(children[1]->geometry(), top);
}

TEST_F(MainWindow, FullScreenNeedsADrawingAndEndsWithTheLastOne) {
    QAction* full = frame()->FindCommand(Command::FullScreen);
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->isEnabled());
    const QRect before(QPoint(40, 30), QSize(800, 600));
    frame()->setGeometry(before);
    settle();
    const QRect placed(frame()->pos(), frame()->size());
    CChildFrame* child = open(fixtureCopy("full.dxf"));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(full->isEnabled());
    ASSERT_TRUE(frame()->RunCommand(Command::FullScreen));
    EXPECT_TRUE(frame()->IsFullScreen());
    EXPECT_TRUE(child->IsFullScreen());
    EXPECT_TRUE(full->isChecked());
    // Closing the last drawing leaves full-screen mode, the window back in its place.
    child->close();
    settle();
    EXPECT_FALSE(frame()->IsFullScreen());
    EXPECT_FALSE(full->isEnabled());
    EXPECT_EQ(QRect(frame()->pos(), frame()->size()), placed);
}

TEST_F(MainWindow, TheProgramClosedInFullScreenKeepsThePlaceBefore) {
    frame()->setGeometry(QRect(QPoint(60, 40), QSize(820, 610)));
    settle();
    const QRect placed(frame()->pos(), frame()->size());
    ASSERT_NE(open(fixtureCopy("full.dxf")), nullptr);
    frame()->RunCommand(Command::FullScreen);
    ASSERT_TRUE(frame()->IsFullScreen());
    app().ExitInstance();
    EXPECT_EQ(frame(), nullptr);
    CRegistryKey key;
    ASSERT_EQ(key.Open("WinPos"), kRegSuccess);
    uint32_t left = 0, top = 0, width = 0, height = 0;
    key.QueryDword(left, "Left");
    key.QueryDword(top, "Top");
    key.QueryDword(width, "Width");
    key.QueryDword(height, "Height");
    EXPECT_EQ(QRect(int(left), int(top), int(width), int(height)), placed);
}

TEST_F(MainWindow, CloseAllClosesEveryDrawingWindow) {
    open(fixtureCopy("one.dxf"));
    open(fixtureCopy("two.dxf"));
    ASSERT_EQ(subWindows().size(), 2u);
    EXPECT_TRUE(frame()->RunCommand(Command::CloseAll));
    settle();
    EXPECT_TRUE(subWindows().empty());
    EXPECT_TRUE(frame()->GetChildFrames().empty());
    EXPECT_EQ(frame()->windowTitle().toStdString(), CMainFrame::kTitle);
    EXPECT_EQ(frame()->GetTabs()->GetTabCount(), 0);
}

TEST_F(MainWindow, AFileWhoseContentDiffersFromItsNameOpensWithANote) {
    CChildFrame* child = open(fixtureCopy("plan.txt"));
    ASSERT_NE(child, nullptr);
    settle();
    EXPECT_EQ(services.messages,
              std::vector<std::string>{"Note: The file type is DXF, but the file's extension is not \"DXF\" !"});
}

// A name without an extension claims no type of its own (the desktop sends such a drawing for
// what it holds): it opens without the note, at every open.
TEST_F(MainWindow, AFileWithoutAnExtensionOpensWithoutANote) {
    for (const char* name : {"plan", "section"}) {
        CChildFrame* child = open(fixtureCopy(name));
        ASSERT_NE(child, nullptr) << name;
        settle();
    }
    EXPECT_EQ(services.messages, std::vector<std::string>{});
}

// The Recover command, with no drawing and with one open, opens the batch recover window modal
// over the main window; the window answers through the program's services and recovers there.
TEST_F(MainWindow, RecoverOpensTheBatchRecoverWindowModalOverTheMainWindow) {
    TempFolder folder;
    const std::string clean = folder / "clean.dxf";
    std::filesystem::copy_file(testDataDir() / "audit" / "clean.dxf", clean);
    QAction* recover = frame()->FindCommand(Command::Recover);
    ASSERT_NE(recover, nullptr);
    EXPECT_EQ(recover->text().toStdString(), "&Recover...");
    for (const bool withDrawing : {false, true}) {
        SCOPED_TRACE(withDrawing ? "a drawing open" : "no drawing");
        if (withDrawing) {
            ASSERT_NE(open(fixtureCopy("shown.dxf")), nullptr);
        }
        EXPECT_TRUE(recover->isEnabled());
        services.openManyAnswer = {clean};
        bool found = false, modal = false, overFrame = false;
        std::string summary;
        // Polls for the window while the command runs it; the timer ends with this pass.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<CBatchRecoverDialog*>(QApplication::activeModalWidget());
            if (!dialog || found) return;
            found = true;
            modal = dialog->isModal();
            overFrame = dialog->parentWidget() == frame();
            dialog->AddButton().click();
            dialog->RecoverButton().click();
            summary = dialog->SummaryLabel().text().toStdString();
            dialog->reject();
        });
        poll.start();
        EXPECT_TRUE(frame()->RunCommand(Command::Recover));
        EXPECT_TRUE(found);
        EXPECT_TRUE(modal);
        EXPECT_TRUE(overFrame);
        EXPECT_EQ(summary, "No error files: 1, Fix files: 0, Fault files: 0");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
} // namespace tracemill::test

namespace tracemill::test {
namespace {

// Two runs of the program, one after the other, with one settings folder.
TEST(MainWindowRestart, PlaceAndRecentFilesSurviveARestart) {
    TempFolder folder;
    const std::string drawing = folder / "kept.dxf";
    std::filesystem::copy_file(testDataDir() / "render" / "model_lines.dxf", drawing);
    const std::string probe = "XDG_CONFIG_HOME=" + shellQuote(folder.path().string()) + " " +
                              shellQuote(TRACEMILL_WINDOW_PROBE);
    const std::optional<std::string> first = runCommand(probe + " --place 70 80 720 540 " + shellQuote(drawing));
    ASSERT_TRUE(first);
    EXPECT_NE(first->find("place 70 80 720 540\n"), std::string::npos) << *first;
    const std::optional<std::string> second = runCommand(probe);
    ASSERT_TRUE(second);
    EXPECT_NE(second->find("place 70 80 720 540\n"), std::string::npos) << *second;
    EXPECT_NE(second->find("recent 0 " + drawing + "\n"), std::string::npos) << *second;
    EXPECT_NE(second->find("recent 1 \n"), std::string::npos) << *second;
}

} // namespace
} // namespace tracemill::test

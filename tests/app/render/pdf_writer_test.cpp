// The PDF writer: whole files byte for byte, and the object texts as tables.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/render/devices/deflate_thread.h"
#include "app/render/devices/device_number_format.h"
#include "app/render/devices/pdf_device_adapter.h"
#include "app/render/devices/zlib_compression.h"
#include "app/render/pdf/pdf_document.h"
#include "render_test_support.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/out_file.h"

namespace tracemill::render {
namespace {

using test::ReadWholeFile;
using test::ScratchFolder;

// The text an object writes, through a memory stream.
std::string TextOf(CPdfObject& object) {
    char* data = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&data, &size);
    CPdfXrefTable xref;
    const bool ok = object.Write(file, &xref);
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    EXPECT_TRUE(ok);
    return text;
}

std::string Inflate(const std::string& packed, size_t room = size_t(1) << 20) {
    std::string out(room, '\0');
    uLongf size = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())),
              Z_OK);
    out.resize(size);
    return out;
}

// The bytes between "stream\n" and "\nendstream" of the first stream at or after `from`.
std::string StreamBytes(const std::string& file, size_t from = 0) {
    const size_t start = file.find("\nstream\n", from);
    const size_t end = file.find("\nendstream", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    return file.substr(start + 8, end - start - 8);
}

TEST(PdfDocument, NewDocumentSavedAtOnce) {
    ScratchFolder folder("pdf-empty");
    CPdfDocument document;
    const std::string file = (folder / "empty.pdf").string();
    ASSERT_TRUE(document.Save(file.c_str()));
    EXPECT_EQ(ReadWholeFile(file),
              "%PDF-1.2\n1 0 obj\n<</Type /Catalog\n/Pages 3 0 R\n/Outlines 2 0 R>>\nendobj\n"
              "2 0 obj\n<</Type /Outlines\n/Count 0>>\nendobj\n3 0 obj\n<</Type /Pages\n/Kids []\n/Count 0>>\n"
              "endobj\n4 0 obj\n[/PDF /Text]\nendobj\n5 0 obj\n<</Producer (Kirv Tracemill)>>\nendobj\n"
              "xref\n0 6\n0000000000 65535 f \n0000000009 00000 n \n0000000072 00000 n \n0000000116 00000 n \n"
              "0000000166 00000 n \n0000000194 00000 n \ntrailer\n<</Size 6\n/Root 1 0 R\n/Info 5 0 R>>\n"
              "startxref\n240\n%%EOF\n");
    EXPECT_FALSE(document.Save(file.c_str())) << "a document is saved once";
}

TEST(PdfDocument, OnePageExampleInTreeOrderWithItsCrossReferences) {
    ScratchFolder folder("pdf-page");
    CPdfDocument document;
    int32_t* counter = document.GetObjectCounter();
    CPdfPages* pages = document.GetCatalog()->GetPages();
    pages->SetMediaBox(830, 630);
    CPdfPage* page = pages->AddPage(counter);
    document.AddSharedResources(page);
    page->SetMediaBox(830, 630);
    CPdfContent* content = page->AddContent(counter);
    content->SetLineWidth(0);
    CPdfDeviceAdapter adapter;
    adapter.SetContent(content);
    adapter.SetOrigin(15, 15);
    ASSERT_TRUE(adapter.Begin("", "", "", 800, 600));
    adapter.SetPen(gdi::rgb(255, 0, 0), 0);
    adapter.MoveTo(0, 0);
    adapter.LineTo(100, 0);
    adapter.LineTo(100, 70);
    ASSERT_TRUE(adapter.End());
    const std::string text = "0 w 1 J 1 j 1 0 0 RG 15 15 m 115 15 l 115 85 l S";
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(content->Data()), content->Size()), text);

    const std::string file = (folder / "page.pdf").string();
    ASSERT_TRUE(document.Save(file.c_str()));
    const std::string written = ReadWholeFile(file);
    const std::string packed = StreamBytes(written);
    EXPECT_EQ(Inflate(packed), text);

    // Every byte but the compressed ones, in the file order 1, 2, 3, 6, 7, 8, 4, 5.
    const std::string objects =
        "%PDF-1.2\n1 0 obj\n<</Type /Catalog\n/Pages 3 0 R\n/Outlines 2 0 R>>\nendobj\n"
        "2 0 obj\n<</Type /Outlines\n/Count 0>>\nendobj\n"
        "3 0 obj\n<</Type /Pages\n/MediaBox [0 0 830 630]\n/Kids [6 0 R]\n/Count 1>>\nendobj\n"
        "6 0 obj\n<</Type /Page\n/Parent 3 0 R\n/Resources <</ProcSet 4 0 R>>\n/MediaBox [0 0 830 630]\n"
        "/Contents [7 0 R]>>\nendobj\n"
        "7 0 obj\n<</Filter [/FlateDecode]\n/Length 8 0 R>>\nstream\n" +
        packed + "\nendstream\nendobj\n8 0 obj\n" + std::to_string(packed.size()) +
        "\nendobj\n4 0 obj\n[/PDF /Text]\nendobj\n5 0 obj\n<</Producer (Kirv Tracemill)>>\nendobj\n";
    ASSERT_EQ(written.substr(0, objects.size()), objects);

    std::string xref = "xref\n0 9\n0000000000 65535 f \n";
    for (int number = 1; number <= 8; ++number) {
        const size_t at = objects.find("\n" + std::to_string(number) + " 0 obj\n");
        ASSERT_NE(at, std::string::npos);
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at + 1);
        xref += entry;
    }
    EXPECT_EQ(written.substr(objects.size()), xref + "trailer\n<</Size 9\n/Root 1 0 R\n/Info 5 0 R>>\nstartxref\n" +
                                                  std::to_string(objects.size()) + "\n%%EOF\n");
    EXPECT_EQ(written.substr(objects.size(), 5), "xref\n");
}

TEST(PdfDocument, EmptyContentStreamLengthIsItsCompressedSize) {
    ScratchFolder folder("pdf-empty-stream");
    CPdfDocument document;
    CPdfPage* page = document.GetCatalog()->GetPages()->AddPage(document.GetObjectCounter());
    page->AddContent(document.GetObjectCounter());
    const std::string file = (folder / "blank.pdf").string();
    ASSERT_TRUE(document.Save(file.c_str()));
    const std::string written = ReadWholeFile(file);
    const std::string packed = StreamBytes(written);
    EXPECT_EQ(Inflate(packed), "");
    EXPECT_EQ(packed.size(), 8u); // a zlib stream of no bytes
    EXPECT_NE(written.find("8 0 obj\n" + std::to_string(packed.size()) + "\nendobj\n"), std::string::npos);
}

// A page of several megabytes is deflated as it grows: never more than a megabyte of its text
// is held, and the stream inflates to every operator in order.
TEST(PdfDocument, ALargePageIsDeflatedAsItGrows) {
    ScratchFolder folder("pdf-large-page");
    CPdfDocument document;
    CPdfPage* page = document.GetCatalog()->GetPages()->AddPage(document.GetObjectCounter());
    CPdfContent* content = page->AddContent(document.GetObjectCounter());
    std::string text;
    size_t mostHeld = 0;
    for (int i = 0; i < 400000; ++i) {
        const double x = i % 800 + 0.25, y = i / 800 + 0.5;
        ASSERT_TRUE(content->LineTo(x, y));
        text += FormatDeviceNumber(x, 2) + " " + FormatDeviceNumber(y, 2) + " l ";
        mostHeld = std::max(mostHeld, content->Size());
    }
    EXPECT_LT(mostHeld, size_t(1) << 20);
    const std::string file = (folder / "large.pdf").string();
    ASSERT_TRUE(document.Save(file.c_str()));
    EXPECT_EQ(Inflate(StreamBytes(ReadWholeFile(file)), text.size() + 1), text);
}

// The objects of a PDF file by number (each text between "n 0 obj\n" and "\nendobj\n"), every
// cross-reference entry checked against the object it names.
std::map<int, std::string> ObjectsOf(const std::string& file) {
    std::map<int, std::string> objects;
    const size_t xref = file.rfind("\nxref\n0 ");
    EXPECT_NE(xref, std::string::npos);
    if (xref == std::string::npos) return objects;
    const int count = std::atoi(file.c_str() + xref + 8);
    const size_t entries = file.find('\n', xref + 8) + 1;
    for (int number = 1; number < count; ++number) {
        const std::string entry = file.substr(entries + size_t(number) * 20, 20);
        if (entry[17] != 'n') continue;
        const size_t at = std::stoul(entry.substr(0, 10));
        const std::string head = std::to_string(number) + " 0 obj\n";
        EXPECT_EQ(file.compare(at, head.size(), head), 0) << "object " << number;
        const size_t end = file.find("\nendobj\n", at);
        objects[number] = file.substr(at + head.size(), end - at - head.size());
    }
    return objects;
}

// A page with a content stream, as an export makes it.
CPdfContent* NewPage(CPdfDocument& document) {
    CPdfPage* page = document.GetCatalog()->GetPages()->AddPage(document.GetObjectCounter());
    document.AddSharedResources(page);
    page->SetMediaBox(830, 630);
    return page->AddContent(document.GetObjectCounter());
}

// Lines as a large export draws them; each call the same text.
void DrawLines(CPdfContent* content, int lines) {
    for (int i = 0; i < lines; ++i) ASSERT_TRUE(content->LineTo(i % 800 + 0.25, i / 800 + 0.5));
}

// A document of `lines` lines saved whole into the folder as "held.pdf", to compare with.
std::string SaveWhole(const ScratchFolder& folder, int lines) {
    const std::string held = (folder / "held.pdf").string();
    CPdfDocument whole;
    DrawLines(NewPage(whole), lines);
    EXPECT_TRUE(whole.Save(held.c_str()));
    return held;
}

// A document opened ahead of its save writes a large page's stream into its file while the page
// is drawn, and holds only a buffer of it: the file has the same objects, in another order.
TEST(PdfDocument, ALargePageGoesIntoTheFileAsItIsDrawn) {
    ScratchFolder folder("pdf-ahead");
    const std::string held = SaveWhole(folder, 200000), ahead = (folder / "ahead.pdf").string();

    CPdfDocument document;
    CPdfContent* content = NewPage(document);
    ASSERT_TRUE(document.WriteAheadTo(ahead.c_str(), 64 << 10));
    document.PageStarted(content);
    DrawLines(content, 200000);
    EXPECT_TRUE(content->WrittenAhead());
    // Before the save the stream is in the temporary file, not yet under the name.
    uintmax_t written = 0;
    for (const std::string& name : folder.Files())
        if (name != "held.pdf") written += std::filesystem::file_size(folder / name);
    EXPECT_GT(written, uintmax_t(64 << 10));
    EXPECT_FALSE(std::filesystem::exists(ahead));
    ASSERT_TRUE(document.Save(ahead.c_str()));

    const std::string heldFile = ReadWholeFile(held), aheadFile = ReadWholeFile(ahead);
    EXPECT_EQ(aheadFile.substr(0, 16), "%PDF-1.2\n7 0 obj");
    const std::map<int, std::string> objects = ObjectsOf(aheadFile);
    EXPECT_EQ(objects.size(), 8u);
    EXPECT_EQ(objects, ObjectsOf(heldFile));
    EXPECT_EQ(aheadFile.size(), heldFile.size());
    EXPECT_EQ(folder.Files().size(), 2u);
}

// A large page's text is deflated on another thread while the page is drawn. Before the document
// writes into its file, the stream takes back every piece given to the thread, so that the file
// is the one a deflate in the writer's thread makes: here the stream passes the limit with its
// first piece, which may still be deflating when the save begins, and goes ahead all the same.
// A file that fails while pieces are deflating fails the stream; a page dropped in the midst
// (its export stopped) stops its thread.
TEST(PdfDocument, AStreamDeflatedOnAnotherThreadGoesAheadAsInOne) {
    ScratchFolder folder("pdf-ahead-thread");
    const int lines = 90000; // a little over one piece of text (14 bytes a line)
    const std::string held = SaveWhole(folder, lines), ahead = (folder / "ahead.pdf").string();
    for (int round = 0; round < 20; ++round) {
        CPdfDocument document;
        CPdfContent* content = NewPage(document);
        ASSERT_TRUE(document.WriteAheadTo(ahead.c_str(), 1));
        document.PageStarted(content);
        DrawLines(content, lines);
        ASSERT_TRUE(document.Save(ahead.c_str()));
        const std::string heldFile = ReadWholeFile(held), aheadFile = ReadWholeFile(ahead);
        ASSERT_EQ(aheadFile.substr(0, 16), "%PDF-1.2\n7 0 obj") << "round " << round;
        EXPECT_EQ(ObjectsOf(aheadFile), ObjectsOf(heldFile));
    }

    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    CPdfDocument failing;
    CPdfContent* content = NewPage(failing);
    CPdfXrefTable xref;
    CPdfFileAhead fullFile{full, &xref, 1};
    content->WriteAheadInto(&fullFile);
    bool drawn = true;
    for (int i = 0; i < 400000 && drawn; ++i) drawn = content->LineTo(i % 800 + 0.25, i / 800 + 0.5);
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(content->Settle());
    EXPECT_FALSE(content->FinishAhead());
    EXPECT_EQ(content->HeldBytes(), size_t(0));
    std::fclose(full);

    CPdfDocument dropped;
    DrawLines(NewPage(dropped), 200000);
}

// A page below the limit stays in memory: the file keeps every byte of a document saved whole.
// Saving where no file can be made writes nothing.
TEST(PdfDocument, WrittenAheadOnlyWhenLarge) {
    ScratchFolder folder("pdf-ahead-small");
    const std::string held = SaveWhole(folder, 20000), ahead = (folder / "ahead.pdf").string();
    CPdfDocument small;
    CPdfContent* content = NewPage(small);
    ASSERT_TRUE(small.WriteAheadTo(ahead.c_str()));
    EXPECT_FALSE(small.WriteAheadTo(ahead.c_str())) << "opened once";
    small.PageStarted(content);
    DrawLines(content, 20000);
    EXPECT_FALSE(content->WrittenAhead());
    ASSERT_TRUE(small.Save(ahead.c_str()));
    EXPECT_EQ(ReadWholeFile(ahead), ReadWholeFile(held));

    CPdfDocument nowhere;
    content = NewPage(nowhere);
    EXPECT_FALSE(nowhere.WriteAheadTo((folder / "missing" / "a.pdf").c_str()));
    nowhere.PageStarted(content);
    DrawLines(content, 20000);
    EXPECT_FALSE(nowhere.Save((folder / "missing" / "a.pdf").c_str()));
    EXPECT_EQ(folder.Files().size(), 2u);
}

// A folder of another file system than `beside`'s that the test may write (a file system held
// in memory, as /dev/shm is on most machines); empty where there is none.
std::filesystem::path OtherFileSystemFolder(const std::filesystem::path& beside) {
    struct stat here {};
    if (::stat(beside.c_str(), &here) != 0) return {};
    std::vector<std::string> candidates = {"/dev/shm"};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) candidates.insert(candidates.begin(), runtime);
    for (const std::string& candidate : candidates) {
        struct stat there {};
        if (::stat(candidate.c_str(), &there) == 0 && S_ISDIR(there.st_mode) && there.st_dev != here.st_dev &&
            ::access(candidate.c_str(), W_OK) == 0)
            return candidate;
    }
    return {};
}

// A document opened ahead before its name was known is saved under the name it gets at the
// end: its file renamed where that name is on the same file system, copied there from another
// one. Either way the file holds the objects of the document saved whole, and no temporary file
// is left; a read-only name, or a copy whose writes fail, leaves the old file (or none) and the
// reason for the name.
TEST(PdfDocument, AFileOpenedAheadIsSavedUnderTheNameGivenAtTheEnd) {
    ScratchFolder folder("pdf-ahead-renamed");
    const std::string heldFile = ReadWholeFile(SaveWhole(folder, 200000));
    std::filesystem::remove(folder / "held.pdf");
    const std::filesystem::path otherRoot = OtherFileSystemFolder(folder.path());
    std::printf("[ saved under another name ] a rename in one file system: runs; a copy from another: %s\n",
                otherRoot.empty() ? "skipped, no other file system may be written here"
                                  : ("runs, to " + otherRoot.string()).c_str());
    std::optional<ScratchFolder> other;
    if (!otherRoot.empty()) other.emplace(otherRoot, "pdf-ahead-copied");

    const auto aheadDocument = [&](CPdfDocument& document, int lines) {
        CPdfContent* content = NewPage(document);
        ASSERT_TRUE(document.WriteAheadTo((folder / "ahead.pdf").c_str(), 64 << 10));
        document.PageStarted(content);
        DrawLines(content, lines);
        EXPECT_TRUE(document.PageFinished(content));
    };
    std::vector<std::filesystem::path> targets = {folder / "renamed.pdf"};
    if (other) targets.push_back(*other / "copied.pdf");
    for (const std::filesystem::path& target : targets) {
        SCOPED_TRACE(target.string());
        CPdfDocument document;
        aheadDocument(document, 200000);
        ASSERT_TRUE(document.Save(target.c_str()));
        const std::string file = ReadWholeFile(target);
        EXPECT_EQ(ObjectsOf(file), ObjectsOf(heldFile));
        EXPECT_EQ(file.size(), heldFile.size());
        std::filesystem::remove(target);
        EXPECT_TRUE(folder.Files().empty());
        if (other) {
            EXPECT_TRUE(other->Files().empty());
        }
    }

    struct Refusal {
        const char* name;
        std::filesystem::path target;
        long long writeLimit;  // bytes the copy may write; -1 no limit
        std::string reason;
    };
    std::vector<Refusal> refusals = {{"read-only", folder / "locked.pdf", -1, "is read-only"}};
    if (other) {
        refusals.push_back({"read-only, another file system", *other / "locked.pdf", -1, "is read-only"});
        refusals.push_back({"the copy's disk full", *other / "full.pdf", 1000, std::strerror(ENOSPC)});
    }
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const bool locked = refusal.target.filename() == "locked.pdf";
        if (locked) {
            std::ofstream(refusal.target) << "the old file";
            std::filesystem::permissions(refusal.target, std::filesystem::perms::owner_read);
        }
        CPdfDocument document;
        aheadDocument(document, 20000);
        dbSetOutFileWriteLimit(refusal.writeLimit);
        EXPECT_FALSE(document.Save(refusal.target.c_str()));
        dbSetOutFileWriteLimit(-1);
        EXPECT_EQ(dbWriteProblem(refusal.target.string()), refusal.reason);
        // The old file where there was one, and no temporary file in either folder.
        const auto expectLeft = [&](const ScratchFolder& scratch) {
            const bool there = locked && refusal.target.parent_path() == scratch.path();
            EXPECT_EQ(scratch.Files(), there ? std::vector<std::string>{"locked.pdf"} : std::vector<std::string>{});
        };
        expectLeft(folder);
        if (other) {
            expectLeft(*other);
        }
        if (locked) {
            EXPECT_EQ(ReadWholeFile(refusal.target), "the old file");
            std::filesystem::remove(refusal.target);
        }
    }
}

// A document of several pages written ahead takes each page into its file when the page is
// finished, so that it holds one page at a time: the finished page's memory is given back. A
// large page goes in as it is drawn; a page left open (its export stopped) is ended before the
// next finished page goes in. The file has the objects of the document saved whole.
TEST(PdfDocument, SeveralPagesGoIntoTheFileAsEachIsFinished) {
    ScratchFolder folder("pdf-ahead-pages");
    const int lines[] = {20000, 200000, 30000, 20000};
    const std::string held = (folder / "held.pdf").string();
    CPdfDocument whole;
    for (int count : lines) DrawLines(NewPage(whole), count);
    ASSERT_TRUE(whole.Save(held.c_str()));

    struct Case {
        const char* name;
        bool finishLarge; // the large page finished, or left open
    };
    for (const Case& c : {Case{"every page finished", true}, Case{"the large page left open", false}}) {
        SCOPED_TRACE(c.name);
        const std::string ahead = (folder / "ahead.pdf").string();
        CPdfDocument document;
        ASSERT_TRUE(document.WriteAheadTo(ahead.c_str(), 64 << 10));
        for (int count : lines) {
            CPdfContent* content = NewPage(document);
            document.PageStarted(content);
            DrawLines(content, count);
            EXPECT_GT(content->HeldBytes(), size_t(0));
            EXPECT_EQ(content->WrittenAhead(), count == 200000);
            if (count == 200000 && !c.finishLarge) continue;
            ASSERT_TRUE(document.PageFinished(content));
            EXPECT_TRUE(content->WrittenAhead());
            EXPECT_EQ(content->HeldBytes(), size_t(0));
            EXPECT_TRUE(document.PageFinished(content)) << "finished once";
        }
        ASSERT_TRUE(document.Save(ahead.c_str()));
        const std::string heldFile = ReadWholeFile(held), aheadFile = ReadWholeFile(ahead);
        EXPECT_EQ(ObjectsOf(aheadFile), ObjectsOf(heldFile));
        EXPECT_EQ(aheadFile.size(), heldFile.size());
        std::filesystem::remove(ahead);
    }

    // Without a file ahead a finished page stays in memory until the save.
    CPdfDocument plain;
    CPdfContent* content = NewPage(plain);
    DrawLines(content, 20000);
    const size_t before = content->HeldBytes();
    EXPECT_TRUE(plain.PageFinished(content));
    EXPECT_FALSE(content->WrittenAhead());
    EXPECT_EQ(content->HeldBytes(), before);
    EXPECT_EQ(folder.Files().size(), 1u);
}

TEST(PdfDocument, UncompressedContentWrittenAsItIs) {
    int32_t counter = 10;
    CPdfContent content(&counter);
    EXPECT_EQ(counter, 11); // the length object's number
    content.MoveTo(1, 2);
    content.Stroke(false);
    EXPECT_EQ(TextOf(content), "<</Length 10 0 R>>\nstream\n1 2 m S\nendstream");
    EXPECT_EQ(TextOf(content.LengthObject()), "10 0 obj\n7\nendobj\n");
}

TEST(PdfObjects, TextsOfTheObjects) {
    int32_t counter = 7;
    CPdfIndirectObject target(&counter);
    struct Case {
        const char* name;
        std::unique_ptr<CPdfObject> object;
        std::string text;
    };
    std::vector<Case> cases;
    cases.push_back({"escaped string", std::make_unique<CPdfString>("a(b)\\c"), "(a\\(b\\)\\\\c)"});
    cases.push_back({"long string whole", std::make_unique<CPdfString>(std::string(3000, 'x') + ")"),
                     "(" + std::string(3000, 'x') + "\\))"});
    cases.push_back({"long name whole", std::make_unique<CPdfName>(std::string(2000, 'N')), "/" + std::string(2000, 'N')});
    cases.push_back({"true", std::make_unique<CPdfBool>(true), "true"});
    cases.push_back({"false", std::make_unique<CPdfBool>(false), "false"});
    cases.push_back({"negative integer", std::make_unique<CPdfInteger>(-2147483647 - 1), "-2147483648"});
    cases.push_back({"real trimmed", std::make_unique<CPdfReal>(-2.50), "-2.5"});
    cases.push_back({"reference", std::make_unique<CPdfReference>(&target), "7 0 R"});
    cases.push_back({"reference without target", std::make_unique<CPdfReference>(nullptr), "null"});
    cases.push_back({"indirect without value", std::make_unique<CPdfIndirectObject>(&counter), "8 0 obj\nnull\nendobj\n"});
    auto array = std::make_unique<CPdfArray>();
    array->AddInteger(1);
    array->Add(nullptr);
    array->AddName("N");
    array->AddReal(0.125);
    array->AddString("s");
    array->AddBool(false);
    cases.push_back({"array", std::move(array), "[1 null /N 0.12 (s) false]"});
    cases.push_back({"empty dictionary", std::make_unique<CPdfDictionary>(), "<<>>"});
    for (Case& c : cases) EXPECT_EQ(TextOf(*c.object), c.text) << c.name;
}

TEST(PdfObjects, ArrayEditing) {
    CPdfArray array;
    for (int i = 0; i < 4; ++i) array.AddInteger(i);
    EXPECT_EQ(array.GetAt(4), nullptr);
    array.SetAt(1, std::make_unique<CPdfName>("One"));
    array.SetAt(9, std::make_unique<CPdfName>("Ignored"));
    array.RemoveAt(2);
    array.RemoveAt(7);
    EXPECT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(TextOf(array), "[0 /One 3]");
}

TEST(PdfObjects, DictionarySetKeepsOneEntryInPlace) {
    CPdfDictionary dictionary;
    dictionary.SetInteger("A", 1);
    dictionary.SetName("B", "Two");
    dictionary.SetString("C", "three");
    dictionary.SetInteger("A", 4);
    dictionary.SetString("a", "case matters");
    dictionary.SetString("Skipped", nullptr);
    EXPECT_EQ(TextOf(dictionary), "<</A 4\n/B /Two\n/C (three)\n/a (case matters)>>");
    dictionary.Add("A", std::make_unique<CPdfBool>(true)); // Add does not look
    EXPECT_EQ(dictionary.GetCount(), 5u);
    dictionary.Remove("B");
    EXPECT_EQ(dictionary.GetValue("B"), nullptr);
    EXPECT_EQ(TextOf(*dictionary.GetValue("A")), "4");
    EXPECT_EQ(TextOf(dictionary), "<</A 4\n/C (three)\n/a (case matters)\n/A true>>");
}

TEST(PdfOutlines, DestinationsTitlesAndTheRoot) {
    CPdfDocument document;
    int32_t* counter = document.GetObjectCounter();
    CPdfPage* page = document.GetCatalog()->GetPages()->AddPage(counter); // 6
    CPdfOutlineItem* root = document.GetCatalog()->GetOutlines();
    root->SetTitle("ignored");
    root->SetDest(page, "FitR", 1, 2, 3, 4);
    EXPECT_EQ(TextOf(root->Dictionary()), "<</Type /Outlines>>");

    struct DestCase {
        const char* mode;
        int32_t left, bottom, right, top;
        const char* dest;
    };
    const DestCase cases[] = {
        {"XYZ", 0, 0, 0, 0, "[6 0 R /XYZ]"},         {"XYZ", 1, 2, 3, 4, "[6 0 R /XYZ 1 4 2]"},
        {"FitR", 0, 0, 0, 0, "[6 0 R /FitR 0 0 0 0]"}, {"FitR", 1, 2, 3, 4, "[6 0 R /FitR 1 2 3 4]"},
        {"FitH", 1, 2, 3, 4, "[6 0 R /FitH 4]"},       {"FitV", 1, 2, 3, 4, "[6 0 R /FitV 1]"},
        {"FitBV", 1, 2, 3, 4, "[6 0 R /FitBV 1]"},     {"Fit", 1, 2, 3, 4, "[6 0 R /Fit]"},
    };
    CPdfOutlineItem* item = root->AddItem(counter);
    for (const DestCase& c : cases) {
        item->SetDest(page, c.mode, c.left, c.bottom, c.right, c.top);
        EXPECT_EQ(TextOf(*item->Dictionary().GetValue("Dest")), c.dest) << c.mode;
    }
}

TEST(PdfOutlines, TreeEntriesWrittenWithTheItems) {
    ScratchFolder folder("pdf-outlines");
    CPdfDocument document;
    int32_t* counter = document.GetObjectCounter();
    CPdfPage* page = document.GetCatalog()->GetPages()->AddPage(counter);  // 6
    CPdfOutlineItem* root = document.GetCatalog()->GetOutlines();
    CPdfOutlineItem* first = root->AddItem(counter);                        // 7
    CPdfOutlineItem* second = root->AddItem(counter);                       // 8
    CPdfOutlineItem* child = first->AddItem(counter);                       // 9
    first->SetTitle("Model (1)");
    first->SetDest(page, "XYZ", 0, 0, 0, 0);
    second->SetTitle("Layout1");
    child->SetTitle("");
    document.SetInfo("Title", "Plan");
    const std::string file = (folder / "marks.pdf").string();
    ASSERT_TRUE(document.Save(file.c_str()));
    const std::string written = ReadWholeFile(file);
    const char* expected[] = {
        "2 0 obj\n<</Type /Outlines\n/First 7 0 R\n/Last 8 0 R\n/Count 3>>\nendobj\n"
        "7 0 obj\n<</Parent 2 0 R\n/Dest [6 0 R /XYZ]\n/Title (Model \\(1\\))\n/Next 8 0 R\n/First 9 0 R\n"
        "/Last 9 0 R\n/Count 1>>\nendobj\n"
        "9 0 obj\n<</Parent 7 0 R\n/Title ()\n/Count 0>>\nendobj\n"
        "8 0 obj\n<</Parent 2 0 R\n/Title (Layout1)\n/Prev 7 0 R\n/Count 0>>\nendobj\n",
        "5 0 obj\n<</Producer (Kirv Tracemill)\n/Title (Plan)>>\nendobj\n",
        "trailer\n<</Size 10\n",
    };
    for (const char* part : expected) EXPECT_NE(written.find(part), std::string::npos) << part;
}

TEST(PdfDocument, NumberedObjectNeverWrittenBecomesAFreeEntry) {
    ScratchFolder folder("pdf-gap");
    CPdfDocument document;
    { CPdfIndirectObject dropped(document.GetObjectCounter()); } // 6, never part of the file
    document.GetCatalog()->GetPages()->AddPage(document.GetObjectCounter()); // 7
    const std::string file = (folder / "gap.pdf").string();
    ASSERT_TRUE(document.Save(file.c_str()));
    const std::string written = ReadWholeFile(file);
    const size_t xref = written.find("xref\n0 8\n");
    ASSERT_NE(xref, std::string::npos);
    EXPECT_EQ(written.substr(xref + 9 + 6 * 20, 20), "0000000000 00000 f \n");
    EXPECT_NE(written.find("/Size 8\n"), std::string::npos);
}

TEST(PdfDocument, FailedSaveReportedAndLeavesNoFile) {
    ScratchFolder folder("pdf-fail");
    std::filesystem::create_directories(folder / "taken" / "inside");
    CPdfDocument onFolder;
    EXPECT_FALSE(onFolder.Save((folder / "taken").c_str()));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"taken"});
    CPdfDocument nowhere;
    EXPECT_FALSE(nowhere.Save((folder / "missing" / "a.pdf").c_str()));
    CPdfDocument noPath;
    EXPECT_FALSE(noPath.Save(nullptr));
}

TEST(PdfContent, OperatorTexts) {
    int32_t counter = 1;
    struct Case {
        const char* name;
        std::function<bool(CPdfContent&)> append;
        const char* text;
    };
    const Case cases[] = {
        {"rgb stroke", [](CPdfContent& c) { return c.SetStrokeRgb(1, 0.5, 1.0 / 3); }, "1 0.5 0.333 RG "},
        {"gray fill without blank", [](CPdfContent& c) { return c.SetFillGray(0.25, false); }, "0.25 g"},
        {"cap clamped", [](CPdfContent& c) { return c.SetLineCap(7); }, "2 J "},
        {"join clamped", [](CPdfContent& c) { return c.SetLineJoin(-1); }, "0 j "},
        {"width", [](CPdfContent& c) { return c.SetLineWidth(0.72); }, "0.72 w "},
        {"no dash", [](CPdfContent& c) { return c.SetDash(0, 5, 2); }, "[] 0 d "},
        {"dash on only", [](CPdfContent& c) { return c.SetDash(3, 0, 1); }, "[3] 1 d "},
        {"dash", [](CPdfContent& c) { return c.SetDash(3, 2, 1, false); }, "[3 2] 1 d"},
        {"curve", [](CPdfContent& c) { return c.CurveTo(1, 2, 3, 4, 5.555, 6); }, "1 2 3 4 5.55 6 c "},
        {"curve v", [](CPdfContent& c) { return c.CurveToV(1, 2, 3, 4); }, "1 2 3 4 v "},
        {"curve y", [](CPdfContent& c) { return c.CurveToY(1, 2, 3, 4); }, "1 2 3 4 y "},
        {"rectangle", [](CPdfContent& c) { return c.Rectangle(0, 0, 10.5, 2); }, "0 0 10.5 2 re "},
        {"close", [](CPdfContent& c) { return c.ClosePath(); }, "h "},
        {"printf", [](CPdfContent& c) { return c.Printf("%d %s", 12, "Do"); }, "12 Do"},
    };
    for (const Case& c : cases) {
        CPdfContent content(&counter);
        EXPECT_TRUE(c.append(content)) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(content.Data()), content.Size()), c.text) << c.name;
    }
    CPdfContent empty(&counter);
    EXPECT_FALSE(empty.Printf("%s", ""));
}

// The deflate hands its pieces to a sink as they come: the same stream as one appended to a
// vector, whatever pieces it is fed; a sink that refuses a piece (a failed write) fails the
// stream, and every later call with it.
TEST(DeflateStream, SinkTakesTheStreamAndCanRefuseIt) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += FormatDeviceNumber(i % 800 + 0.25, 2) + " " + std::to_string(i) + " l ";
    std::vector<uint8_t> appended;
    DeflateStream whole(DeflateStream::Wrapper::Zlib);
    ASSERT_TRUE(whole.Write(text.data(), text.size(), appended) && whole.Finish(appended));
    std::string sunk;
    size_t pieces = 0;
    const DeflateStream::Sink sink = [&](const uint8_t* data, size_t size) {
        sunk.append(reinterpret_cast<const char*>(data), size);
        ++pieces;
        return true;
    };
    DeflateStream stream(DeflateStream::Wrapper::Zlib);
    ASSERT_TRUE(stream.Write(text.data(), text.size(), sink) && stream.Finish(sink));
    EXPECT_GT(pieces, 2u);
    EXPECT_EQ(sunk, std::string(appended.begin(), appended.end()));
    EXPECT_EQ(Inflate(sunk, text.size() + 1), text);

    int calls = 0;
    const DeflateStream::Sink refusing = [&](const uint8_t*, size_t) { return ++calls < 2; };
    DeflateStream failing(DeflateStream::Wrapper::Gzip);
    EXPECT_FALSE(failing.Write(text.data(), text.size(), refusing));
    EXPECT_FALSE(failing.Write("x", 1, sink));
    EXPECT_FALSE(failing.Finish(sink));
    EXPECT_EQ(calls, 2); // the gzip header, then the piece refused
}

// The threads of this process whose signal mask blocks both SIGINT and SIGTERM.
int ThreadsBlockingStops() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("SigBlk:", 0) != 0) continue;
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            const unsigned long long stops = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
            if ((mask & stops) == stops) ++count;
        }
    }
    return count;
}

// The deflate on a thread of its own gives back every piece, in the order given, and makes the
// stream the same pieces make deflated one after another: pieces of any size, none, or larger
// than the deflater takes at once, then the end. Only a few pieces wait at a time; a deflater
// dropped with pieces waiting stops without them. Its thread takes no stop signal: a stop goes
// to a thread that blocks it while its handler may not run.
TEST(DeflateThread, PiecesComeBackInOrderAsOneThreadDeflatesThem) {
    std::string text;
    for (int i = 0; i < 300000; ++i) text += FormatDeviceNumber(i % 800 + 0.25, 2) + " " + std::to_string(i) + " l ";
    const size_t cuts[] = {0, 1, (size_t(1) << 20) + 3, 0, 300000, 65536, 1000000};
    std::vector<size_t> sizes;
    size_t at = 0;
    for (size_t cut : cuts) {
        sizes.push_back(cut);
        at += cut;
    }
    ASSERT_LT(at, text.size());
    sizes.push_back(text.size() - at);

    std::vector<uint8_t> expected;
    DeflateStream one(DeflateStream::Wrapper::Zlib);
    at = 0;
    for (size_t size : sizes) {
        ASSERT_TRUE(one.Write(text.data() + at, size, expected));
        at += size;
    }
    ASSERT_TRUE(one.Finish(expected));

    const int blockingBefore = ThreadsBlockingStops();
    std::unique_ptr<DeflateThread> deflater = DeflateThread::Start(DeflateStream::Wrapper::Zlib);
    ASSERT_NE(deflater, nullptr);
    std::string packed;
    std::vector<size_t> back;
    size_t given = 0;
    const auto take = [&](bool wait) {
        while (std::optional<DeflateThread::Piece> piece = deflater->Take(wait)) {
            EXPECT_FALSE(piece->failed);
            back.push_back(piece->size);
            packed.append(reinterpret_cast<const char*>(piece->packed.data()), piece->packed.size());
        }
    };
    at = 0;
    for (size_t size : sizes) {
        DeflateThread::Piece piece;
        piece.text.reset(new uint8_t[size + 1]);
        piece.capacity = size + 1;
        piece.size = size;
        std::memcpy(piece.text.get(), text.data() + at, size);
        at += size;
        deflater->Push(std::move(piece));
        ++given;
        take(false);
        EXPECT_LE(given - back.size(), DeflateThread::kPiecesAhead);
    }
    DeflateThread::Piece end;
    end.finish = true;
    deflater->Push(std::move(end));
    take(true);
    sizes.push_back(0);
    EXPECT_EQ(back, sizes);
    EXPECT_EQ(packed, std::string(expected.begin(), expected.end()));
    EXPECT_EQ(Inflate(packed, text.size() + 1), text);
    EXPECT_FALSE(deflater->Take(true)) << "nothing pending";
    // Its thread runs (a new thread blocks every signal until it has started).
    EXPECT_EQ(ThreadsBlockingStops(), blockingBefore + 1);
    EXPECT_EQ(deflater->HeldBytes(), size_t(0));

    for (int i = 0; i < 2; ++i) {
        DeflateThread::Piece piece;
        piece.text.reset(new uint8_t[text.size()]);
        std::memcpy(piece.text.get(), text.data(), text.size());
        piece.capacity = piece.size = text.size();
        deflater->Push(std::move(piece));
    }
    EXPECT_GT(deflater->HeldBytes(), text.size());
    deflater.reset();
}

TEST(PdfContent, LargeStreamKeepsEveryByte) {
    int32_t counter = 1;
    CPdfContent content(&counter);
    std::string expected;
    const std::string chunk(300000, 'q');
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(content.Append(chunk.data(), chunk.size()));
        expected += chunk;
        ASSERT_TRUE(content.Append("x", 1));
        expected += 'x';
    }
    ASSERT_EQ(content.Size(), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(content.Data()), content.Size()), expected);
}

} // namespace
} // namespace tracemill::render

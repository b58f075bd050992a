// Writes the seed corpus of the data-storage section harness: sections of our test writer whose
// records are small binary ACIS streams, inline and in blob pages of one and of three pages, with
// a stale copy and a null entry. Usage: make_data_storage_corpus DIR. The files are committed;
// run it again only when the format of the seeds should change.
#include "corpus_seeds.h"
#include "acis_binary_writer.h"
#include "data_storage_writer.h"

using namespace tracemill;

namespace {

// A stream of one body record, in the form of 2013 files.
std::vector<uint8_t> body(int32_t reference) {
    test::AcisBinaryWriter w;
    w.header(21800).word("body").reference(-1).integer(-1).reference(-1).reference(reference).reference(-1);
    w.reference(-1).subtypeStart().word("ref").integer(0).subtypeEnd().recordEnd().endRecord("ASM");
    return w.bytes;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<std::filesystem::path> folder = fuzz::seedFolder(argc, argv, "make_data_storage_corpus");
    if (!folder) return 2;
    const std::filesystem::path& dir = *folder;
    fuzz::writeSeed(dir / "inline.ds", test::writeDataStorageSection({{0x34F, body(2), 0}, {0x370, body(-1), 0}}));
    fuzz::writeSeed(dir / "blobs.ds", test::writeDataStorageSection({{0x34F, body(2), 1}, {0x354, body(3), 3}}));
    fuzz::writeSeed(dir / "stale_and_null.ds",
          test::writeDataStorageSection({{0x22, {0x89, 'P', 'N', 'G'}, 0}, {0x354, body(2), 0}},
                                        {.staleCopy = true, .nullEntry = true}));
    return 0;
}

/*
 * Builds test streams and whole files for the paged DWG container. compressType2 finds greedy
 * hash-chain matches and gathers them as copies, each with the literal count before it. It then
 * writes literal runs and copy instructions and closes the stream with 0x11. writePagedContainer
 * cuts each section into pages, compresses and checksums each page, and masks its header by its
 * address. After the data pages it writes the section map and the page map as system pages, then
 * fills the head and the hidden header, which need the map ids and address known only at the end.
 */
#include "dwg_paged_writer.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "base/byte_order.h"
#include "toolkit/read/dwg_page_codec.h"
#include "toolkit/read/dwg_paged_container.h"

namespace tracemill::test {
namespace {

// A copy this near, with a count up to 14, fits the two-byte form.
constexpr size_t kNearReach = 0x400;
// The reach of the middle form, whose coded distance is the distance minus one.
constexpr size_t kMiddleReach = 0x4000;
// The far form codes distance minus 0x4000 in 14 bits plus a high flag, so 0x4000 + 0x4000 +
// 0x3FFF is its limit.
constexpr size_t kFarReach = 0xBFFF;
constexpr size_t kPagedChainDepth = 48;

void putLongCount(std::vector<uint8_t>& out, size_t value) {
    // value >= 1: 0x00 bytes worth 0xFF each and a closing non-zero byte.
    while (value > 0xFF) {
        // For example, 0x1FF gives 00 00 01 (0xFF + 0xFF + 1), and 0x1FE gives 00 FF.
        out.push_back(0);
        value -= 0xFF;
    }
    out.push_back(uint8_t(value));
}

void putLiteralRun(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count) {
    if (count <= 0x12) {
        // Counts 4 to 0x12 give a byte of 1 to 0x0F. A count of 3 would give 0x00, the long form's
        // mark, so runs of 1 to 3 travel in a copy's low bits instead.
        out.push_back(uint8_t(count - 3));
    } else {
        out.push_back(0);
        // The long form: 0x00, then the count past 0x12, e.g. count 0x20 gives 00 0E.
        putLongCount(out, count - 0x12);
    }
    out.insert(out.end(), bytes, bytes + count);
}

// The instruction of one copy; `literals` (0 to 3) is the literal count it carries.
void putCopy(std::vector<uint8_t>& out, size_t count, size_t distance, uint32_t literals) {
    if (distance <= kNearReach && count <= 14) {
        // The first byte is at least 0x40, since count is at least 3. For example, count 5 at
        // distance 10 gives 64|literals, 02.
        out.push_back(uint8_t(((count + 1) << 4) | (((distance - 1) & 3) << 2) | literals));
        out.push_back(uint8_t((distance - 1) >> 2));
        return;
    }
    size_t coded = distance - 1;
    if (distance <= kMiddleReach) {
        if (count <= 33) {
            // Counts 3 to 33 give 0x21 to 0x3F; larger counts write 0x20 and a long count past
            // 0x21, which is then at least 1.
            out.push_back(uint8_t(0x1E + count));
        } else {
            out.push_back(0x20);
            putLongCount(out, count - 0x21);
        }
    } else {
        // Far copies: the distance past 0x4000, with the flag bit 8 taking a further 0x4000 off.
        coded = distance - 0x4000;
        uint8_t high = 0;
        if (coded >= 0x4000) {
            coded -= 0x4000;
            high = 8;
        }
        if (count <= 9) {
            // Counts 3 to 9 sit in the low three bits as count minus 2; larger ones write the bare
            // byte and a long count past 9.
            out.push_back(uint8_t(0x10 | high | (count - 2)));
        } else {
            out.push_back(uint8_t(0x10 | high));
            putLongCount(out, count - 9);
        }
    }
    // The 14-bit coded distance: its low six bits go above the literal count, the rest go into the
    // next byte.
    out.push_back(uint8_t(((coded & 0x3F) << 2) | literals));
    out.push_back(uint8_t(coded >> 6));
}

// Whether a copy can be written: the far form without bit 3 and a count of 3 would be the
// end mark.
bool copyFits(size_t count, size_t distance) {
    // A copy inside the far form's reach with the flag clear and count 3 would start with 0x11, so
    // such copies are refused and the search keeps looking.
    return count >= 3 && distance <= kFarReach && !(distance > kMiddleReach && distance < 0x8000 && count == 3);
}

} // namespace

std::vector<uint8_t> compressType2(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    // Empty data is not refused: it gives only the end mark 0x11.
    if (data.size() >= 1 && data.size() < 4) return out;
    struct Copy {
        size_t literalStart, literalCount, count, distance;
    };
    std::vector<Copy> copies;
    std::vector<int64_t> head(1 << 16, -1);
    std::vector<int64_t> previous(data.size(), -1);
    // Spreads the three bytes with a multiplicative hash; the callers mask it to 16 bits for head.
    auto key = [&](size_t at) { return (data[at] | (data[at + 1] << 8) | (data[at + 2] << 16)) * 2654435761u >> 16; };
    auto insert = [&](size_t at) {
        if (at + 3 > data.size()) return;
        const size_t k = key(at) & 0xFFFF;
        previous[at] = head[k];
        head[k] = int64_t(at);
    };
    size_t at = 0;
    size_t literalStart = 0;
    // The stream starts with a run of at least four literals.
    const size_t firstRun = std::min<size_t>(4, data.size());
    // The first four positions are only indexed and never searched, so the first copy starts at 4
    // or later and the leading run has at least four bytes.
    for (; at < firstRun; ++at) insert(at);
    // Copies need three bytes, so the last one or two bytes always stay literals.
    while (at + 3 <= data.size()) {
        size_t bestCount = 0;
        size_t bestDistance = 0;
        int64_t candidate = head[key(at) & 0xFFFF];
        for (size_t depth = 0; candidate >= 0 && depth < kPagedChainDepth; ++depth, candidate = previous[size_t(candidate)]) {
            const size_t distance = at - size_t(candidate);
            if (distance > kFarReach) break;
            size_t count = 0;
            while (at + count < data.size() && data[size_t(candidate) + count] == data[at + count]) ++count;
            // Only writable copies count; of equally long ones, the nearest found first is kept.
            if (copyFits(count, distance) && count > bestCount) {
                bestCount = count;
                bestDistance = distance;
            }
        }
        if (bestCount == 0) {
            insert(at++);
            continue;
        }
        // Copies are collected first because each one's instruction carries the length of the
        // literal run that follows it.
        copies.push_back(Copy{literalStart, at - literalStart, bestCount, bestDistance});
        for (size_t i = 0; i < bestCount; ++i) insert(at + i);
        at += bestCount;
        literalStart = at;
    }
    const size_t trailing = data.size() - literalStart;
    // Each literal run after a copy travels in that copy's instruction (1 to 3) or follows it.
    auto runAfter = [&](size_t i) { return i + 1 < copies.size() ? copies[i + 1].literalCount : trailing; };
    auto runStart = [&](size_t i) { return i + 1 < copies.size() ? copies[i + 1].literalStart : literalStart; };
    const size_t first = copies.empty() ? trailing : copies[0].literalCount;
    // From at least four literals on, the leading run uses putLiteralRun's short or long form.
    if (first > 0) putLiteralRun(out, data.data(), first);
    for (size_t i = 0; i < copies.size(); ++i) {
        const size_t run = runAfter(i);
        // Runs of 1 to 3 go into the copy's low bits, and their bytes follow it raw; longer runs
        // are written after the copy with a zero low count.
        putCopy(out, copies[i].count, copies[i].distance, run <= 3 ? uint32_t(run) : 0);
        if (run == 0) continue;
        if (run <= 3) {
            out.insert(out.end(), data.begin() + ptrdiff_t(runStart(i)), data.begin() + ptrdiff_t(runStart(i) + run));
        } else {
            putLiteralRun(out, data.data() + runStart(i), run);
        }
    }
    // The end mark, which copyFits keeps any copy instruction from starting with.
    out.push_back(0x11);
    return out;
}

namespace {

using Container = DwgPagedContainer;

// Rounds up to a multiple of 0x20, e.g. 0x45 to 0x60.
uint32_t roundToPages(size_t size) { return uint32_t((size + 0x1F) & ~size_t(0x1F)); }

void putSystemPage(std::vector<uint8_t>& file, uint32_t type, const std::vector<uint8_t>& content) {
    const std::vector<uint8_t> data = compressType2(content);
    uint8_t header[Container::kSystemPageHeaderSize] = {};
    putLe32(header, type);
    putLe32(header + 4, uint32_t(content.size()));
    putLe32(header + 8, uint32_t(data.size()));
    putLe32(header + 12, 2);
    // The checksum covers the header, with its checksum field still zero, and then the compressed
    // data, seeded with the header's value.
    putLe32(header + 16, rdDwgPageChecksum(rdDwgPageChecksum(0, header), data));
    file.insert(file.end(), header, header + sizeof header);
    file.insert(file.end(), data.begin(), data.end());
    // Pads the file's end to the next multiple of 0x20.
    file.resize(file.size() + (roundToPages(file.size()) - file.size()));
}

void appendPaged32(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    putLe32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}
void appendPaged64(std::vector<uint8_t>& out, uint64_t value) {
    // 64-bit values are written as two little-endian halves, the low one first.
    appendPaged32(out, uint32_t(value));
    appendPaged32(out, uint32_t(value >> 32));
}

} // namespace

std::vector<uint8_t> writePagedContainer(const std::vector<PagedTestSection>& sections,
                                         const PagedTestOptions& options, PagedTestLayout* layout) {
    PagedTestLayout placed;
    // The head and the hidden header are written into these zero bytes last, once the map ids and
    // the page map's address are known.
    std::vector<uint8_t> file(Container::kFirstPage, 0);
    std::vector<std::pair<int32_t, uint32_t>> pageMap;  // id (negative: a gap) and room
    std::vector<uint8_t> sectionMap;
    appendPaged32(sectionMap, uint32_t(sections.size()));
    appendPaged32(sectionMap, 2);
    // Each section's entry follows the section count and these fixed values written before it.
    appendPaged32(sectionMap, 0x7400);
    appendPaged32(sectionMap, 0);
    appendPaged32(sectionMap, uint32_t(sections.size()));
    uint32_t nextId = 1;
    uint32_t previewAddress = 0;
    for (size_t s = 0; s < sections.size(); ++s) {
        const PagedTestSection& section = sections[s];
        const uint32_t sectionId = uint32_t(s + 1);
        // Ceiling division: e.g. 0x9000 bytes at a maximum of 0x7400 give two pages, the second of
        // 0x1C00 bytes. A section without data gets no page.
        const size_t pageCount = (section.data.size() + section.pageMaximum - 1) / section.pageMaximum;
        appendPaged64(sectionMap, section.data.size());
        appendPaged32(sectionMap, uint32_t(pageCount));
        appendPaged32(sectionMap, section.pageMaximum);
        appendPaged32(sectionMap, 1);
        appendPaged32(sectionMap, section.compressed ? 2 : 1);
        appendPaged32(sectionMap, sectionId);
        appendPaged32(sectionMap, options.encryptedSection);
        uint8_t name[64] = {};
        // The name is cut to 63 bytes, so the 64-byte field always ends in a zero.
        std::memcpy(name, section.name.data(), std::min<size_t>(63, section.name.size()));
        sectionMap.insert(sectionMap.end(), name, name + sizeof name);
        for (size_t p = 0; p < pageCount; ++p) {
            const size_t offset = p * section.pageMaximum;
            const size_t length = std::min<size_t>(section.pageMaximum, section.data.size() - offset);
            std::vector<uint8_t> content(section.data.begin() + ptrdiff_t(offset),
                                         section.data.begin() + ptrdiff_t(offset + length));
            const std::vector<uint8_t> data = section.compressed ? compressType2(content) : content;
            const uint32_t address = uint32_t(file.size());
            const uint32_t room = roundToPages(Container::kDataPageHeaderSize + data.size());
            // The head's preview address is the data start of the preview section's last page.
            if (section.name == "AcDb:Preview") previewAddress = address + uint32_t(Container::kDataPageHeaderSize);
            uint8_t header[Container::kDataPageHeaderSize] = {};
            putLe32(header, Container::kDataPageType);
            putLe32(header + 4, sectionId);
            putLe32(header + 8, uint32_t(data.size()));
            putLe32(header + 12, room);
            putLe32(header + 16, uint32_t(offset));
            // The data checksum is written first, because the header checksum, computed with its
            // own field at 0x18 still zero, covers it.
            const uint32_t dataChecksum = rdDwgPageChecksum(0, data);
            putLe32(header + 0x1C, dataChecksum);
            putLe32(header + 0x18, rdDwgPageChecksum(dataChecksum, header));
            // Each 32-bit word of the header is masked with a value that depends on the page's
            // address, so a page header moved elsewhere no longer decodes.
            const uint32_t mask = Container::kDataPageMask ^ address;
            for (size_t i = 0; i < sizeof header; i += 4) putLe32(header + i, getLe32(header + i) ^ mask);
            file.insert(file.end(), header, header + sizeof header);
            file.insert(file.end(), data.begin(), data.end());
            // Pads the page to its room, a multiple of 0x20 counted from the header's start.
            file.resize(address + room);
            // The section's page entry gives the page id, the stored data size and the offset in
            // the section's data.
            appendPaged32(sectionMap, nextId);
            appendPaged32(sectionMap, uint32_t(data.size()));
            appendPaged64(sectionMap, offset);
            // Data pages take ids from 1 in file order; the map pages get the next two ids.
            pageMap.push_back({int32_t(nextId++), room});
            placed.dataPages.push_back({address, room, uint32_t(Container::kDataPageHeaderSize)});
        }
    }
    if (options.gapBeforeMaps) {
        // A gap's entry has a negative id and room 0x40; the page map writes 16 extra zero bytes
        // for it.
        pageMap.push_back({-1, 0x40});
        file.resize(file.size() + 0x40);
    }
    const uint32_t sectionMapId = nextId++;
    const uint32_t sectionMapAddress = uint32_t(file.size());
    putSystemPage(file, Container::kSectionMapType, sectionMap);
    // The section map's room is all the bytes putSystemPage added, padding included.
    pageMap.push_back({int32_t(sectionMapId), uint32_t(file.size() - sectionMapAddress)});
    placed.sectionMap = {sectionMapAddress, uint32_t(file.size() - sectionMapAddress),
                         uint32_t(Container::kSystemPageHeaderSize)};
    const uint32_t pageMapId = nextId++;
    const uint32_t pageMapAddress = uint32_t(file.size());
    pageMap.push_back({int32_t(pageMapId), 0});
    std::vector<uint8_t> mapContent;
    // The map lists its own page; its room is known once it is written (two rounds settle it).
    for (int round = 0; round < 3; ++round) {
        mapContent.clear();
        for (const auto& [id, room] : pageMap) {
            appendPaged32(mapContent, uint32_t(id));
            appendPaged32(mapContent, room);
            if (id < 0) mapContent.insert(mapContent.end(), 16, 0);
        }
        std::vector<uint8_t> trial;
        putSystemPage(trial, Container::kPageMapType, mapContent);
        pageMap.back().second = uint32_t(trial.size());
    }
    putSystemPage(file, Container::kPageMapType, mapContent);
    placed.pageMap = {pageMapAddress, uint32_t(file.size() - pageMapAddress), uint32_t(Container::kSystemPageHeaderSize)};

    // The plain head and the hidden header.
    std::memcpy(file.data(), options.version.data(), std::min<size_t>(6, options.version.size()));
    putLe32(file.data() + 0x0D, previewAddress);
    putLe16(file.data() + 0x13, 30);
    putLe32(file.data() + 0x18, options.securityFlags);
    putLe32(file.data() + 0x28, 0x80);
    uint8_t hidden[0x80] = {};
    // The 12 bytes include the literal's terminating zero.
    std::memcpy(hidden, "AcFssFcAJMB", 12);
    putLe32(hidden + 0x10, 0x6C);
    putLe32(hidden + 0x14, 4);
    putLe32(hidden + 0x24, 1);
    putLe32(hidden + 0x28, pageMapId);
    // The file's size before the closing copy of the hidden header is appended.
    putLe64(hidden + 0x2C, file.size());
    putLe64(hidden + 0x34, file.size());
    putLe32(hidden + 0x40, uint32_t(pageMap.size()));
    putLe32(hidden + 0x44, 0x20);
    putLe32(hidden + 0x48, 0x80);
    putLe32(hidden + 0x4C, 0x40);
    putLe32(hidden + 0x50, pageMapId);
    // The page map's address is stored relative to the first page.
    putLe64(hidden + 0x54, pageMapAddress - Container::kFirstPage);
    putLe32(hidden + 0x5C, sectionMapId);
    putLe32(hidden + 0x60, pageMapId);
    // The CRC-32 covers the first 0x6C bytes while its own field at 0x68 is still zero.
    putLe32(hidden + 0x68, uint32_t(crc32(0, hidden, 0x6C)));
    // The 128 bytes go through the reader's rdDwgPagedKeyStream before both copies are stored.
    rdDwgPagedKeyStream(hidden);
    std::memcpy(file.data() + 0x80, hidden, sizeof hidden);
    // The second copy of the hidden header closes the file.
    file.insert(file.end(), hidden, hidden + 0x6C);
    // The layout is filled only when the caller asked for it.
    if (layout) *layout = placed;
    return file;
}

} // namespace tracemill::test

/*
 * Turns single values into dump text and gathers a record's named fields for writing. Integers and
 * doubles go through std::to_chars, while strings and streams are escaped or written as
 * hexadecimal. DumpFields::add (and view, which calls it) stores each field's name, address and
 * text. write then picks which fields to keep: first of each name in AsAdded order, or by address
 * coverage in ByAddress order, where it sorts items_ in place. It then joins runs of axes or
 * elements into one point or list.
 */
#include "toolkit/read/dump_values.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "toolkit/read/dxf_fields.h"

namespace tracemill {

// 24 bytes hold any int64 in decimal, at most 20 characters with the sign; to_chars writes no NUL,
// so only the bytes up to result.ptr are appended.
void dbAppendDumpValue(std::string& out, int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void dbAppendDumpValue(std::string& out, uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The shortest text that reads back as the same double.
void dbAppendDumpValue(std::string& out, double value) {
    // to_chars with no format or precision gives the shortest round-trip form; 32 bytes hold the
    // longest such text, about 24 characters.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void dbAppendDumpValue(std::string& out, Handle value) { out += dbHandleToHex(value); }

void dbAppendDumpValue(std::string& out, const Point2& value) {
    out += '(';
    dbAppendDumpValue(out, value.x);
    out += ',';
    dbAppendDumpValue(out, value.y);
    out += ')';
}

void dbAppendDumpValue(std::string& out, const Point3& value) {
    out += '(';
    dbAppendDumpValue(out, value.x);
    out += ',';
    dbAppendDumpValue(out, value.y);
    out += ',';
    dbAppendDumpValue(out, value.z);
    out += ')';
}

// Quoted, with '"', '\' and every byte outside 0x20-0x7E escaped.
void dbAppendDumpValue(std::string& out, const std::string& value) {
    static const char digits[] = "0123456789ABCDEF";
    out += '"';
    for (unsigned char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c > 0x7E) {
            out += "\\x";
            // High nibble then low nibble, so byte 0x0A is written as "\x0A".
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += char(c);
        }
    }
    out += '"';
}

// "-" without a stream, else "#" and the bytes in hexadecimal.
void dbAppendDumpValue(std::string& out, const OwnedStream& value) {
    if (!value) {
        out += '-';
        return;
    }
    out += '#';
    out += dbBytesToHex(value.bytes().data(), value.size());
}

// The returned reference lives in items_ and is invalidated by the next add, so each field's text
// must be filled before another is added; view's fold does exactly that, one member at a time.
std::string& DumpFields::add(std::string_view name, const void* address, size_t wholeSize) {
    return items_.emplace_back(Item{static_cast<const char*>(address), name, {}, wholeSize}).text;
}

// With no comma, substr takes the whole rest and the prefix removal empties statements. Example:
// "r.width, r.hasWidth" gives the path of "r.width" and leaves " r.hasWidth".
std::string_view DumpFields::nextPath(std::string_view& statements) {
    const size_t comma = statements.find(',');
    const std::string_view path = dxfFieldName(statements.substr(0, comma));
    statements.remove_prefix(comma == std::string_view::npos ? statements.size() : comma + 1);
    return path;
}

namespace {
// Without a '.', npos + 1 wraps to 0 and the whole path is returned; "settings.paperWidth" gives
// "paperWidth".
std::string_view lastMember(std::string_view path) { return path.substr(path.find_last_of('.') + 1); }
} // namespace

bool DumpFields::write(std::string& out, bool leadingSpace) {
    std::vector<const Item*> kept;
    if (order_ == DumpOrder::AsAdded) {
        // The addresses may be those of values handed out by accessors: only names tell fields apart.
        for (const Item& item : items_) {
            if (std::ranges::none_of(kept, [&](const Item* k) { return k->name == item.name; })) kept.push_back(&item);
        }
    } else {
        // Ties at one address put the widest item first, so a member added whole is kept before
        // the fields inside it.
        std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            if (a.address != b.address) return std::less<>()(a.address, b.address);
            return a.wholeSize > b.wholeSize;
        });
        const char* coveredTo = nullptr;
        for (const Item& item : items_) {
            // An item is dropped when it shares the last kept address or starts before coveredTo.
            // Example: a whole item at 100 of size 16 sets coveredTo to 116, so a field at 108 is
            // dropped and one at 116 is kept.
            if (!kept.empty() && (item.address == kept.back()->address || std::less<>()(item.address, coveredTo)))
                continue;
            kept.push_back(&item);
            if (item.wholeSize) coveredTo = item.address + item.wholeSize;
        }
    }
    bool space = leadingSpace;
    auto field = [&](std::string_view name, std::string_view text) {
        if (space) out += ' ';
        space = true;
        if (!name.empty()) {
            out += name;
            out += '=';
        }
        out += text;
    };
    for (size_t i = 0; i < kept.size();) {
        const std::string_view name = kept[i]->name;
        // A whole item is never split, so its name is written as it stands.
        const size_t cut = kept[i]->wholeSize ? std::string_view::npos : name.find_last_of(".[");
        const std::string_view part = cut == std::string_view::npos ? name : name.substr(cut + 1);
        const bool axis =
            cut != std::string_view::npos && name[cut] == '.' && (part == "x" || part == "y" || part == "z");
        // A nested member such as "settings.paperWidth" is written under its last name alone.
        if (!axis && (cut == std::string_view::npos || name[cut] != '[')) {
            field(lastMember(name), kept[i++]->text);
            continue;
        }
        // The run of the same member's axes or elements.
        const std::string_view whole = name.substr(0, cut + 1);
        std::string text(1, axis ? '(' : '[');
        // The run relies on the members' fields lying next to each other in kept:
        // "plotOrigin.x=1", "plotOrigin.y=2" become "plotOrigin=(1,2)".
        for (size_t first = i; i < kept.size() && !kept[i]->wholeSize && kept[i]->name.starts_with(whole); ++i) {
            if (i > first) text += ',';
            text += kept[i]->text;
        }
        text += axis ? ')' : ']';
        field(lastMember(whole.substr(0, cut)), text);
    }
    return !kept.empty();
}

} // namespace tracemill

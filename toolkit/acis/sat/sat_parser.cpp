/*
 * Reads a SAT text into a table of entities indexed by sequence number. parse() runs once:
 * readHeader() checks the version and sizes the table, then readRecords() calls readRecord() for
 * each record, which makes an entity from the tag word, stores it at the current index and lets it
 * read its own fields through the reading primitives below. Syntax errors thrown from deep inside
 * those readers are caught per record, reported, and the rest of the record is skipped to its '#',
 * so one bad record does not end the parse. References to records not yet read are queued and
 * filled in by resolvePending() after the last record. Subtype blocks in braces are numbered in
 * reading order by the ref manager, which later "ref n" blocks depend on.
 */
#include "toolkit/acis/sat/sat_parser.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>

#include "toolkit/acis/kernel_diagnostics.h"
#include "toolkit/acis/scoped_value.h"
#include "toolkit/acis/sat/acis_analytic_curves.h"
#include "toolkit/acis/sat/acis_analytic_surfaces.h"
#include "toolkit/acis/sat/acis_int_cur.h"
#include "toolkit/acis/sat/acis_intcurve.h"
#include "toolkit/acis/sat/acis_records.h"
#include "toolkit/acis/sat/acis_spl_sur.h"
#include "toolkit/acis/sat/acis_spline.h"
#include "toolkit/acis/sat/acis_topology.h"
#include "toolkit/acis/sat/sat_switches.h"

namespace tracemill {
namespace {

// readsVersion() accepts this range inclusive, besides the later layouts and the two single
// versions.
constexpr int kOldestVersion = 103;
constexpr int kNewestVersion = 600;
// The later versions whose records are known (those met in drawings): each record carries a
// history number after its attribute reference, and every record but an attribute a further
// reference after that. 21800 and 22300 (the data of 2013 and 2018 files) are known too; what
// lies between them and 21500, and after them, is not.
constexpr int kLaterLayoutOldest = 20800;
constexpr int kLaterLayoutNewest = 21500;
// The coincidence tolerance of points while a text is read.
constexpr double kReadingCoincidence = 0.007;

// Carries a syntax error from deep inside a record's readers to the record loop.
struct SatSyntaxError {
    std::string message;
};

} // namespace

// A default view has no data and counts as no text; an empty view over real data does not. The
// index limit is the text length plus one, capped below the int maximum: a text of 1000 characters
// allows no sequence number or reference above 1001, and the cap keeps int(token.number) and
// mIndexLimit + 1 from overflowing.
satParser::satParser(std::string_view text)
    : mText(text),
      mHasText(text.data() != nullptr),
      mIndexLimit(std::min<int64_t>(int64_t(text.size()) + 1, std::numeric_limits<int>::max() - 1)) {}

satParser::~satParser() = default;

// --- the parse ----------------------------------------------------------------------------

int satParser::parse() {
    // A second call returns kNoText even when text is present.
    if (!mHasText || mParsed) return kNoText;
    mParsed = true;
    // The diagnostics count before the parse, so that mMessages holds only the messages this parse
    // wrote.
    const long long before = kernelDiagnosticCount();
    int result = readHeader();
    if (result == kParsed) {
        aPoint::setCoincidenceTolerance(kReadingCoincidence);
        readRecords();
        // After all records, so references to records later in the text are filled.
        resolvePending();
        // With mSkipRecords no entity is made, so an empty body list is expected then and is no
        // failure.
        if (mBodies.empty() && !mSkipRecords) result = kNoBody;
        if (satSwitches().tableDump) {
            std::ofstream refMgrText("RefMgr.txt");
            std::ofstream tablesText("Tables.txt");
            dumpTables(refMgrText, tablesText);
        }
    }
    mMessages = kernelDiagnosticCount() - before;
    return result;
}

int satParser::readHeader() {
    int32_t version = 0, records = 0, entities = 0, history = 0;
    if (!mText.readInteger(version)) return kHeaderUnreadable;
    mVersion = version;
    // An unsupported version goes on only when forced, with a warning.
    if (!readsVersion(version)) {
        if (!mForce) return kUnsupportedVersion;
        kernelDiagnostics() << "+++ Warning: " << "Forcing a parse of unsupported version: " << version << '\n';
    }
    if (!mText.readInteger(records) || !mText.readInteger(entities) || !mText.readInteger(history))
        return kHeaderUnreadable;
    mRecordCount = records;
    mHasHistory = history;
    // From version 200 on the header carries three counted strings and three doubles; they are
    // read to move past them, and only the two tolerances are echoed.
    if (version >= 200) {
        std::string_view product, modeller, date;
        double unit = 0.0, resabs = 0.0, resnor = 0.0;
        if (!mText.readCountedString(product) || !mText.readCountedString(modeller) || !mText.readCountedString(date) ||
            !mText.readDouble(unit) || !mText.readDouble(resabs) || !mText.readDouble(resnor))
            return kHeaderUnreadable;
        if (satSwitches().toleranceEcho) kernelDiagnostics() << "resabs = " << resabs << "; resnor = " << resnor << '\n';
    }
    // A zero or negative count becomes 0, which growTable() turns into 200 slots on an empty
    // table.
    growTable(std::max(records, 0));
    return kParsed;
}

void satParser::readRecords() {
    // Clearing the failure per record keeps a failed read of one record from failing the next. The
    // index steps after each record, so records without a "-n" prefix number themselves one after
    // another.
    while (!mStopped) {
        mRecordTerminated = false;
        mText.clearFailure();
        if (mText.atEnd() || !readRecord()) break;
        ++mCurrentIndex;
    }
}

bool satParser::readRecord() {
    try {
        SatToken token = mText.readToken();
        if (token.kind == SatToken::Dash) {
            // A sequence number beyond the index limit could not belong to this text.
            if (token.number < 0 || token.number > mIndexLimit) syntaxError("Bad sequence number");
            mCurrentIndex = int(token.number);
            token = mText.readToken();
        }
        if (token.kind != SatToken::Word) syntaxError("Bad tag");
        const std::string_view word = token.word;
        // The end markers are the only way this returns false and ends the record loop.
        if (word == "End-of-ACIS-data" || word == "End-of-ASM-data" || word == "Begin-of-ACIS-History-Data")
            return false;
        std::unique_ptr<acis_Entity> entity = mSkipRecords ? nullptr : acisMakeEntity(word, mVersion);
        // Null both for an unknown tag and when records are skipped: the record is counted, echoed
        // to the dump stream if any, and skipped to its '#'.
        if (!entity) {
            ++mSkipped;
            if (mDumpStream) *mDumpStream << '-' << mCurrentIndex << ' ' << word << ' ';
            skipToEndOfEntity();
            return true;
        }
        acis_Entity& stored = *entity;
        // Stored before its data is read, so a reference to the record itself finds it in the
        // table, and a throw from readData() leaves it owned.
        storeEntity(std::move(entity));
        stored.readData(*this);
        // A reader may end the record itself through endRecord(); otherwise the '#' is required
        // here.
        if (!mRecordTerminated) endRecord();
    } catch (const SatSyntaxError& error) {
        reportSyntaxError(error.message);
        // If the '#' was already taken, skipping again would eat the next record.
        if (!mRecordTerminated) skipToEndOfEntity();
    }
    return true;
}

void satParser::endRecord() {
    char c = 0;
    // A failed earlier read fails the record even when '#' follows.
    if (mText.failed() || !mText.peekChar(c) || c != '#') syntaxError("Expected '#'");
    mText.nextChar(c);
    mRecordTerminated = true;
}

void satParser::storeEntity(std::unique_ptr<acis_Entity> entity) {
    // Grows to the larger of twice the table and the index plus one: a table of 200 and index 450
    // gives max(400, 451) = 451 slots.
    if (mCurrentIndex >= int(mTable.size())) growTable(std::max<int64_t>(2 * int64_t(mTable.size()), mCurrentIndex + 1));
    // Still beyond the table only when the cap at the index limit stopped the growth.
    if (mCurrentIndex >= int(mTable.size())) syntaxError("Bad sequence number");
    entity->setIndex(mCurrentIndex);
    mTable[size_t(mCurrentIndex)] = entity.get();
    if (acis_Body* body = acis_cast<acis_Body>(entity.get())) mBodies.push_back(body);
    mOwned.push_back(std::move(entity));
}

void satParser::growTable(int64_t request) {
    const int64_t capacity = int64_t(mTable.size());
    // A request below the current size still doubles the table: 300 slots and a request of 100
    // give 600. An empty table with no valid request gets 200.
    int64_t size = (request >= 1 && request >= capacity) ? request : (capacity > 0 ? 2 * capacity : 200);
    // No index beyond the limit is ever stored.
    size = std::min(size, mIndexLimit + 1);
    // The table only grows; new slots are null.
    if (size > capacity) mTable.resize(size_t(size), nullptr);
}

void satParser::resolvePending() {
    // A target never stored, or outside the table, leaves its field unset.
    for (const PendingReference& pending : mPending) {
        if (acis_Entity* target = entityAt(pending.target)) pending.entity->setPointerField(pending.field, target);
    }
    mPending.clear();
    mPending.shrink_to_fit();
}

acis_Entity* satParser::entityAt(int index) const {
    if (index < 0 || index >= int(mTable.size())) return nullptr;
    return mTable[size_t(index)];
}

acis_Body* satParser::firstBody() {
    mBodyCursor = 0;
    return nextBody();
}

acis_Body* satParser::nextBody() {
    // Bodies come out from the last stored to the first.
    if (mBodyCursor >= mBodies.size()) return nullptr;
    return mBodies[mBodies.size() - 1 - mBodyCursor++];
}

void satParser::dumpTables(std::ostream& refMgrText, std::ostream& tablesText) const {
    mRefMgr.print(refMgrText);
    for (size_t i = 0; i < mTable.size(); ++i) {
        if (!mTable[i]) continue;
        mTable[i]->print(tablesText);
        tablesText << '\n';
    }
}

// --- errors and skipping ------------------------------------------------------------------

void satParser::syntaxError(std::string_view message) { throw SatSyntaxError{std::string(message)}; }

void satParser::reportSyntaxError(std::string_view message) {
    kernelDiagnostics() << "*** ERROR: " << "Syntax error at sequence number " << mCurrentIndex << ": " << message
                        << '\n';
}

// Marking the record ended first keeps readRecord() from skipping again after a caught error.
// While mSkipping is set, overdeep or unclosed subtype blocks are passed over instead of thrown.
// Blocks inside the skipped record are still parsed so that the ref manager's numbering stays in
// step for later "ref n" blocks.
void satParser::skipToEndOfEntity() {
    mRecordTerminated = true;
    const ScopedValue<bool> skipping(mSkipping, true);
    char c = 0;
    if (mDumpStream) {
        while (mText.rawChar(c)) {
            *mDumpStream << c;
            if (c == '#') {
                *mDumpStream << '\n';
                return;
            }
            // With the dump stream and mSkipRecords, subtype blocks are echoed but not parsed; the
            // other branch parses them either way.
            if (c == '{' && !mSkipRecords) {
                try {
                    parseSubtype();
                } catch (const SatSyntaxError& error) {
                    reportSyntaxError(error.message);
                }
            }
        }
    } else {
        while (mText.nextChar(c)) {
            if (c == '#') return;
            if (c != '{') continue;
            try {
                parseSubtype();
            } catch (const SatSyntaxError& error) {
                reportSyntaxError(error.message);
            }
        }
    }
    // Reached only when the text ends before a '#'; the record loop then stops.
    kernelDiagnostics() << "*** ERROR: " << "Unexpected EOF in satParser::skipToEndOfEntity" << '\n';
    mStopped = true;
}

// --- subtypes -----------------------------------------------------------------------------

acis_Subtype* satParser::readSubtype() {
    char c = 0;
    if (!mText.peekChar(c) || c != '{') syntaxError("Expected '{'");
    mText.nextChar(c);
    return parseSubtype();
}

acis_Subtype* satParser::parseSubtype() {
    // ScopedValue restores the depth on return and on a throw alike.
    if (mSubtypeDepth >= kDeepestSubtype) {
        if (!mSkipping) syntaxError("Subtype blocks nested too deeply");
        passOverBlock();
        return nullptr;
    }
    const ScopedValue<int> depth(mSubtypeDepth, mSubtypeDepth + 1);
    std::string_view word;
    const bool named = mText.readWord(word);
    acis_Subtype* subtype = nullptr;
    // A "ref n" block reuses a subtype already read; an unreadable index leaves it null.
    if (named && word == "ref") {
        int32_t index = -1;
        if (mText.readInteger(index)) subtype = mRefMgr.get(index);
    } else {
        // The index is taken before the data is read, so blocks nested in this one get later
        // numbers. An unrecognized word still takes an index, with null stored, so that later
        // numbers stay aligned.
        const int index = mRefMgr.newIndex();
        std::unique_ptr<acis_Subtype> made;
        if (named && acis_int_cur::isName(word)) {
            auto curveData = std::make_unique<acis_int_cur>(word);
            curveData->readData(*this);
            made = std::move(curveData);
        } else if (named && acis_spl_sur::isName(word)) {
            auto surfaceData = std::make_unique<acis_spl_sur>(word);
            surfaceData->readData(*this);
            made = std::move(surfaceData);
        } else if (satSwitches().warnings) {
            kernelDiagnostics() << "+++ Warning: " << "Unrecognized subtype reference " << "in satParser::parseSubtype:"
                                << '\n'
                                << "\t\t" << word << '\n';
        }
        subtype = made.get();
        mRefMgr.set(index, std::move(made));
    }
    closeBlock();
    return subtype;
}

void satParser::closeBlock() {
    char c = 0;
    // Nested blocks are parsed to keep the numbering; other words are passed over. The '#' is left
    // unread for the record's end, and the end of the text returns quietly.
    while (mText.peekChar(c)) {
        if (c == '}') {
            mText.nextChar(c);
            return;
        }
        if (c == '#') {
            // A block cut short by the end of its record.
            if (!mSkipping) syntaxError("Expected '}'");
            return;
        }
        if (c == '{') {
            mText.nextChar(c);
            parseSubtype();
            continue;
        }
        mText.skipFrameWord();
    }
}

void satParser::passOverBlock() {
    int depth = 1;
    char c = 0;
    // Counts braces to find the matching '}', stopping before a '#' so the record's end stays
    // unread.
    while (depth > 0 && mText.peekChar(c) && c != '#') {
        mText.nextChar(c);
        if (c == '{') ++depth;
        if (c == '}') --depth;
    }
}

// --- reading primitives -------------------------------------------------------------------

bool satParser::readDoubles(double* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!mText.readDouble(values[i])) return false;
    }
    return true;
}

// Coordinates not read stay 0, and the point is set even on failure.
bool satParser::readPoint(aPoint& p) {
    double xyz[3] = {0.0, 0.0, 0.0};
    const bool read = readDoubles(xyz, 3);
    p = aPoint(xyz[0], xyz[1], xyz[2]);
    return read;
}

bool satParser::readVector(aVector& v) {
    double xyz[3] = {0.0, 0.0, 0.0};
    const bool read = readDoubles(xyz, 3);
    v = aVector(xyz[0], xyz[1], xyz[2]);
    return read;
}

std::string_view satParser::readWord() {
    std::string_view word;
    return mText.readWord(word) ? word : std::string_view();
}

std::string_view satParser::readCountedString() {
    std::string_view text;
    mText.readCountedString(text);
    return text;
}

// Every token is consumed even when its field stays null, so that the fields after it keep their
// positions. References to stored records are set at once; those ahead are queued for
// resolvePending().
void satParser::readPointers(acis_Entity& entity, int firstField, int count) {
    for (int i = 0; i < count; ++i) {
        const SatToken token = mText.readToken();
        // "$-1", a word or a sequence number leaves the field null, and so does a reference
        // beyond what the text can hold.
        if (token.kind != SatToken::Dollar || token.number < 0 || token.number > mIndexLimit) continue;
        const int target = int(token.number);
        if (acis_Entity* stored = entityAt(target)) {
            entity.setPointerField(firstField + i, stored);
        } else {
            mPending.push_back({target, &entity, firstField + i});
        }
    }
}

c_Interval satParser::readInterval() {
    c_Interval interval;
    for (int bound = 0; bound < 2; ++bound) {
        std::string_view word;
        if (!mText.readWord(word)) break;
        double value = 0.0;
        // Texts of the oldest writers mark a finite end with the integer 1 and an infinite one
        // with 0.
        const bool finite = word.front() == 'F' || word == "1";
        if (!finite || !mText.readDouble(value)) continue;
        if (bound == 0) {
            interval.setLower(value);
        } else {
            interval.setUpper(value);
        }
    }
    return interval;
}

bool satParser::laterLayout() const { return mVersion >= kLaterLayoutOldest; }

bool satParser::readsVersion(int version) {
    return (version >= kOldestVersion && version <= kNewestVersion) ||
           (version >= kLaterLayoutOldest && version <= kLaterLayoutNewest) || version == kVersionOf2013Files ||
           version == kVersionOf2018Files;
}

// Empty for any other result, kParsed among them.
std::string satParser::resultReason(int result, int version) {
    switch (result) {
    case kNoText: return "it carries no ACIS data";
    case kUnsupportedVersion:
        return "its ACIS data is of version " + std::to_string(version) + ", which the solids kernel does not read";
    case kHeaderUnreadable: return "the header of its ACIS data cannot be read";
    case kNoBody: return "its ACIS data holds no body";
    default: return {};
    }
}

// 0 is forward, 1 reversed, and 3 any other word or value. Versions below 200 write the sense as
// an integer.
int satParser::readSense() {
    if (mVersion >= 200) {
        // The later versions take the integers too: the logicals of texts made from the
        // binary form.
        const std::string_view word = readWord();
        const bool integers = laterLayout();
        if (word == "forward" || word == "forward_v" || (integers && word == "0")) return 0;
        if (word == "reversed" || word == "reverse_v" || (integers && word == "1")) return 1;
        return 3;
    }
    int32_t value = -1;
    mText.readInteger(value);
    return value == 0 ? 0 : value == 1 ? 1 : 3;
}

// --- restores -----------------------------------------------------------------------------

std::unique_ptr<acis_Curve> satParser::restoreCurve() {
    const std::string_view word = readWord();
    std::unique_ptr<acis_Curve> curve;
    if (word == "straight") {
        curve = std::make_unique<acis_Straight>();
    } else if (word == "ellipse") {
        curve = std::make_unique<acis_Ellipse>();
    } else if (word == "intcurve") {
        curve = std::make_unique<acis_Intcurve>();
    } else {
        // "null_curve" and a failed read give null silently; other unknown words are reported only
        // with errorDetails on.
        if (word != "null_curve" && ok() && satSwitches().errorDetails)
            kernelDiagnostics() << "*** ERROR: " << "Expected a curve to restore, found: " << word << '\n';
        return nullptr;
    }
    curve->readFields(*this);
    return curve;
}

std::unique_ptr<acis_Surface> satParser::restoreSurface(UnknownSurface unknown) {
    const std::string_view word = readWord();
    std::unique_ptr<acis_Surface> surface;
    if (word == "plane") {
        surface = std::make_unique<acis_Plane>();
    } else if (word == "cone") {
        surface = std::make_unique<acis_Cone>();
    } else if (word == "sphere") {
        surface = std::make_unique<acis_Sphere>();
    } else if (word == "spline") {
        surface = std::make_unique<acis_Spline>();
    } else if (word == "torus") {
        surface = std::make_unique<acis_Torus>();
    } else {
        if (word == "null_surface" || !ok()) return nullptr;
        // A syntax error ends the whole record through readRecord()'s catch; otherwise the unknown
        // word only yields null.
        if (unknown == UnknownSurface::SyntaxError) syntaxError(word);
        if (satSwitches().errorDetails)
            kernelDiagnostics() << "*** ERROR: " << "Expected a surface to restore, found: " << word << '\n';
        return nullptr;
    }
    surface->readFields(*this);
    return surface;
}

} // namespace tracemill

/*
 * Tests of CRegistryKey, a store of named values under slash-separated keys that is kept in an INI
 * settings file with one section per key. Each test runs in the SettingsTest fixture, and test
 * helpers give the path and text of the settings file. probe runs the separate program
 * TRACEMILL_SETTINGS_PROBE on the same file, so values written here can be read from another
 * process and its writes can be seen here. Calls return codes such as kRegSuccess,
 * kRegFileNotFound and kRegInvalidHandle, while SetRegDouble and QueryRegDouble keep a double as
 * eight binary bytes.
 */
#include "app/services/registry_key.h"

#include <QProcess>
#include <sys/stat.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

#include "settings_test_support.h"

namespace tracemill {
namespace {

using RegistryKey = test::SettingsTest;

// Runs the second process on the same settings file; its output and exit code.
std::pair<std::string, int> probe(const QStringList& arguments) {
    // Waits up to 30 seconds; a process that does not finish fails the expectation, but its output
    // and exit code are still returned.
    QProcess process;
    process.start(TRACEMILL_SETTINGS_PROBE, arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.readAllStandardOutput().toStdString(), process.exitCode()};
}

// A wrapper that holds no key closes with success and finds no missing key at any depth. Every
// value call on it reports kRegInvalidHandle, rather than kRegFileNotFound.
TEST_F(RegistryKey, WrapperHoldingNothing) {
    CRegistryKey key;
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(key.Close(), kRegSuccess);
    EXPECT_EQ(key.Open("Missing"), kRegFileNotFound);
    EXPECT_EQ(key.Open("Missing/Deeper"), kRegFileNotFound);
    EXPECT_FALSE(key.IsOpen());
    std::string text;
    uint32_t number = 0;
    EXPECT_EQ(key.QueryString(text, "Value"), kRegInvalidHandle);
    EXPECT_EQ(key.QueryDword(number, "Value"), kRegInvalidHandle);
    EXPECT_EQ(key.SetDword(1, "Value"), kRegInvalidHandle);
    EXPECT_EQ(key.DeleteSubKey("Value"), kRegInvalidHandle);
}

// A key closed after values were set to what they hold leaves the file as it is: the program
// sets its language, recent files and pens at every run, and wrote the file each time. A value
// that changes is written.
TEST_F(RegistryKey, ValuesSetAsTheyWereLeaveTheFileAlone) {
    // Opens or creates one key, sets a DWORD, a string and a double, and closes, so that calling
    // it twice with the same arguments repeats exactly the same writes.
    const auto setAll = [](uint32_t number, const std::string& text) {
        CRegistryKey key;
        ASSERT_EQ(key.Create("Option/Batch"), kRegSuccess);
        EXPECT_EQ(key.SetDword(number, "Format"), kRegSuccess);
        EXPECT_EQ(key.SetString(text, "Kind"), kRegSuccess);
        EXPECT_EQ(SetRegDouble(key, "Width", 12.5), kRegSuccess);
        EXPECT_EQ(key.Close(), kRegSuccess);
    };
    // The inode and the nanosecond modification time identify the file, so a new file or a new
    // write in place shows as a change in at least one of them.
    const auto fileIdentity = [] {
        struct stat status {};
        EXPECT_EQ(::stat(test::settingsFilePath().c_str(), &status), 0);
        return std::pair(status.st_ino, status.st_mtim.tv_nsec);
    };
    setAll(7, "zip");
    const auto written = fileIdentity();
    setAll(7, "zip");
    EXPECT_EQ(fileIdentity(), written) << "the file was written again";
    setAll(8, "zip");
    EXPECT_NE(fileIdentity(), written) << "a changed value was not written";
    CRegistryKey key;
    ASSERT_EQ(key.Open("Option/Batch"), kRegSuccess);
    uint32_t format = 0;
    EXPECT_EQ(key.QueryDword(format, "Format"), kRegSuccess);
    EXPECT_EQ(format, 8u);
}

// Create reports through createdNew whether the key was new. Paths match without regard to case,
// and either "/" or "\" separates their parts.
TEST_F(RegistryKey, CreateOpenAndReopen) {
    CRegistryKey key;
    bool createdNew = false;
    ASSERT_EQ(key.Create("Option/Batch", &createdNew), kRegSuccess);
    EXPECT_TRUE(createdNew);
    EXPECT_EQ(key.GetPath(), "Option/Batch");
    EXPECT_EQ(key.SetDword(7, "Format"), kRegSuccess);
    ASSERT_EQ(key.Create("Option\\Transmit", &createdNew), kRegSuccess) << "a backslash separates too";
    EXPECT_TRUE(createdNew);
    EXPECT_EQ(key.SetString("zip", "Kind"), kRegSuccess);

    ASSERT_EQ(key.Create("OPTION/batch", &createdNew), kRegSuccess);
    EXPECT_FALSE(createdNew);
    EXPECT_EQ(key.GetPath(), "Option/Batch") << "keys keep their stored spelling";

    // Open on a held key: a missing subkey keeps the held key usable.
    EXPECT_EQ(key.Open("Option/Missing"), kRegFileNotFound);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.GetPath(), "Option/Batch");
    uint32_t format = 0;
    EXPECT_EQ(key.QueryDword(format, "Format"), kRegSuccess);
    EXPECT_EQ(format, 7u);

    // A valid subkey replaces it.
    ASSERT_EQ(key.Open("option/TRANSMIT"), kRegSuccess);
    EXPECT_EQ(key.GetPath(), "Option/Transmit");
    std::string kind;
    EXPECT_EQ(key.QueryString(kind, "kind"), kRegSuccess) << "value names match without regard to case";
    EXPECT_EQ(kind, "zip");
    EXPECT_EQ(key.QueryDword(format, "Format"), kRegFileNotFound);

    // A key without values or subkeys is not kept.
    ASSERT_EQ(key.Create("Empty", &createdNew), kRegSuccess);
    EXPECT_EQ(key.Close(), kRegSuccess);
    EXPECT_EQ(key.Open("Empty"), kRegFileNotFound);
    EXPECT_EQ(key.Open(""), kRegSuccess) << "the product key itself";
}

// Each value can be read only as its own kind; the one exception is that a DWORD is also readable
// as a string. A binary value of exactly eight bytes is accepted as a double.
TEST_F(RegistryKey, ValuesOfEachKindReadOnlyAsTheirKind) {
    CRegistryKey key;
    ASSERT_EQ(key.Create("Kinds"), kRegSuccess);
    const uint8_t four[] = {1, 2, 3, 4};
    key.SetString("abc", "Text");
    key.SetString("", "EmptyText");
    key.SetDword(300, "Number");
    key.SetDword(0xFFFFFFFFu, "Largest");
    key.SetBinary(four, "FourBytes");
    SetRegDouble(key, "Double", 0.5);
    ASSERT_EQ(key.Close(), kRegSuccess);
    ASSERT_EQ(key.Open("Kinds"), kRegSuccess);

    struct Case {
        const char* name;
        long stringResult;
        const char* text;
        long dwordResult;
        uint32_t number;
        long binaryResult;
        size_t bytes;
    } const cases[] = {
        {"Text", kRegSuccess, "abc", kRegFileNotFound, 0, kRegFileNotFound, 0},
        {"EmptyText", kRegSuccess, "", kRegFileNotFound, 0, kRegFileNotFound, 0},
        // The INI file keeps a DWORD as its digits.
        {"Number", kRegSuccess, "300", kRegSuccess, 300, kRegFileNotFound, 0},
        {"Largest", kRegSuccess, "4294967295", kRegSuccess, 0xFFFFFFFFu, kRegFileNotFound, 0},
        {"FourBytes", kRegFileNotFound, "", kRegFileNotFound, 0, kRegSuccess, 4},
        {"Double", kRegFileNotFound, "", kRegFileNotFound, 0, kRegSuccess, 8},
        {"Missing", kRegFileNotFound, "", kRegFileNotFound, 0, kRegFileNotFound, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start values that the expected results check against, to show that a refused query
        // leaves its output as it was.
        std::string text = "unchanged";
        uint32_t number = 12345;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(key.QueryString(text, c.name), c.stringResult);
        EXPECT_EQ(text, c.stringResult == kRegSuccess ? c.text : "unchanged");
        EXPECT_EQ(key.QueryDword(number, c.name), c.dwordResult);
        EXPECT_EQ(number, c.dwordResult == kRegSuccess ? c.number : 12345u);
        EXPECT_EQ(key.QueryBinary(bytes, c.name), c.binaryResult);
        EXPECT_EQ(bytes.size(), c.bytes);
        double value = -1;
        // QueryRegDouble returns a bool rather than a code, and it is true only for the eight-byte
        // binary value.
        EXPECT_EQ(QueryRegDouble(key, c.name, value), c.bytes == 8);
        EXPECT_EQ(value, c.bytes == 8 ? 0.5 : -1) << "a refused double stays unchanged";
    }
    // An empty value name is refused with kRegInvalidParameter.
    EXPECT_EQ(key.SetDword(1, ""), kRegInvalidParameter);
}

// The values are compared by their bits, because == would treat -0.0 as equal to 0.0 and a NaN as
// unequal to itself, and would not see a lost NaN payload.
TEST_F(RegistryKey, DoublesRoundTripBitForBit) {
    const double values[] = {
        0.1, -0.0, 1e-310, std::numeric_limits<double>::infinity(), DBL_MAX, -M_PI,
        std::bit_cast<double>(uint64_t(0x7FF8000000000123)), // NaN with a payload
    };
    CRegistryKey key;
    ASSERT_EQ(key.Create("Doubles"), kRegSuccess);
    for (size_t i = 0; i < std::size(values); ++i) ASSERT_EQ(SetRegDouble(key, "D" + std::to_string(i), values[i]), 0);
    for (size_t i = 0; i < std::size(values); ++i) {
        double read = 0;
        ASSERT_TRUE(QueryRegDouble(key, "D" + std::to_string(i), read));
        EXPECT_EQ(std::bit_cast<uint64_t>(read), std::bit_cast<uint64_t>(values[i])) << i;
    }
    ASSERT_EQ(key.Close(), kRegSuccess);
    // Through the file, in another process: the little-endian bytes of each double.
    for (size_t i = 0; i < std::size(values); ++i) {
        const uint64_t bits = std::bit_cast<uint64_t>(values[i]);
        char hex[17];
        // Writes the bytes lowest first, two hex digits at a time; each snprintf also writes a
        // NUL, and the last one lands at hex[16]. For -0.0 the bits are 0x8000000000000000, so the
        // expected text is fourteen zeros followed by "80".
        for (int b = 0; b < 8; ++b) std::snprintf(hex + 2 * b, 3, "%02x", unsigned(uint8_t(bits >> (8 * b))));
        EXPECT_EQ(probe({"get-binary", "Doubles", QString::fromStdString("D" + std::to_string(i))}),
                  std::make_pair(std::string(hex), 0))
            << i;
    }
}

// "VALUE" matches the existing "Value", so the second call overwrites it. The file keeps the first
// spelling with the new number.
TEST_F(RegistryKey, ValueNamesKeepTheirFirstSpelling) {
    CRegistryKey key;
    ASSERT_EQ(key.Create("Case"), kRegSuccess);
    key.SetDword(1, "Value");
    key.SetDword(2, "VALUE");
    uint32_t number = 0;
    EXPECT_EQ(key.QueryDword(number, "value"), kRegSuccess);
    EXPECT_EQ(number, 2u);
    key.Close();
    const std::string file = test::settingsFileText();
    EXPECT_NE(file.find("Value=2"), std::string::npos) << file;
    EXPECT_EQ(file.find("VALUE"), std::string::npos) << file;
}

// EnumSubKey lists only direct children, in order, until kRegNoMoreItems. DeleteSubKey refuses a
// key that has subkeys, RecurseDeleteKey removes a key with everything below it, and the names of
// subkeys match without regard to case.
TEST_F(RegistryKey, SubKeysAreListedAndDeleted) {
    CRegistryKey key;
    for (const char* path : {"Sets/Alpha", "Sets/Beta", "Sets/Beta/Inner", "Sets/Gamma"}) {
        ASSERT_EQ(key.Create(path), kRegSuccess);
        key.SetDword(1, "V");
    }
    ASSERT_EQ(key.Open("Sets"), kRegSuccess);
    std::vector<std::string> names;
    std::string name;
    for (uint32_t i = 0; key.EnumSubKey(i, name) == kRegSuccess; ++i) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(key.EnumSubKey(3, name), kRegNoMoreItems);

    EXPECT_EQ(key.DeleteSubKey("missing"), kRegFileNotFound);
    EXPECT_EQ(key.DeleteSubKey("beta"), kRegAccessDenied) << "it has a subkey";
    EXPECT_EQ(key.DeleteSubKey("ALPHA"), kRegSuccess);
    EXPECT_EQ(key.RecurseDeleteKey("Beta"), kRegSuccess);
    EXPECT_EQ(key.RecurseDeleteKey("Beta"), kRegFileNotFound);
    names.clear();
    for (uint32_t i = 0; key.EnumSubKey(i, name) == kRegSuccess; ++i) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Gamma"}));
    CRegistryKey other;
    // A fresh wrapper opens from the top, showing that the inner key went with Beta.
    EXPECT_EQ(other.Open("Sets/Beta/Inner"), kRegFileNotFound);
}

// Closing writes each key as a "[Key]" section with "name=value" lines. The other process finds
// the values with a different spelling of case, and it exits with code 2 for a missing value or a
// value of the wrong kind.
TEST_F(RegistryKey, ValuesPassBetweenProcessesThroughTheIniFile) {
    CRegistryKey key;
    ASSERT_EQ(key.Create("Language"), kRegSuccess);
    ASSERT_EQ(key.SetString("french.lan", "LanguageFileName"), kRegSuccess);
    ASSERT_EQ(key.Create("PenWidthSet"), kRegSuccess);
    ASSERT_EQ(key.SetDword(1, "unit"), kRegSuccess);
    ASSERT_EQ(key.Close(), kRegSuccess);

    const std::string file = test::settingsFileText();
    EXPECT_NE(file.find("[Language]\nLanguageFileName=french.lan\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[PenWidthSet]\nunit=1\n"), std::string::npos) << file;

    EXPECT_EQ(probe({"get-string", "language", "languagefilename"}), std::make_pair(std::string("french.lan"), 0));
    EXPECT_EQ(probe({"get-dword", "PenWidthSet", "unit"}), std::make_pair(std::string("1"), 0));
    EXPECT_EQ(probe({"get-dword", "Language", "LanguageFileName"}).second, 2) << "a text is no DWORD";
    EXPECT_EQ(probe({"get-string", "Missing", "Value"}).second, 2);

    // Written by the other process while this one has read the file before.
    ASSERT_EQ(probe({"set-string", "Language", "LanguageFileName", "deutsch.lan"}).second, 0);
    ASSERT_EQ(probe({"set-string", "Option/ShxDirs", "Dir0", "/usr/share/fonts"}).second, 0);
    std::string value;
    // Reopening after the other process has written shows its new and changed values, even though
    // this process read the file before those writes.
    ASSERT_EQ(key.Open("Language"), kRegSuccess);
    EXPECT_EQ(key.QueryString(value, "LanguageFileName"), kRegSuccess);
    EXPECT_EQ(value, "deutsch.lan");
    ASSERT_EQ(key.Open("Option/ShxDirs"), kRegSuccess);
    EXPECT_EQ(key.QueryString(value, "Dir0"), kRegSuccess);
    EXPECT_EQ(value, "/usr/share/fonts");
}

TEST_F(RegistryKey, SettingsThatCannotBeWrittenAreReported) {
    // A file where the settings folder belongs: the settings file cannot be made.
    const std::filesystem::path folder = std::filesystem::path(test::settingsFilePath()).parent_path();
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    CRegistryKey key;
    // Create and SetDword still succeed, because nothing is written until Close, which then
    // reports kRegAccessDenied.
    ASSERT_EQ(key.Create("Option"), kRegSuccess);
    ASSERT_EQ(key.SetDword(1, "BackgroundColor"), kRegSuccess);
    EXPECT_EQ(key.Close(), kRegAccessDenied);
    // Removes the blocking file so that the settings folder can be made again.
    std::filesystem::remove(folder);
}

} // namespace
} // namespace tracemill

/*
 * Checks how bytes of text become characters under each known character set. Each case feeds its
 * bytes, one step at a time, to its own CharacterDecoder and checks whether a character completes
 * and which one. A second test checks the code page number and language tag looked up for a set.
 */
#include "platform/fonts/character_sets.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "toolkit_fixture.h"

namespace tracemill {
namespace {

using CharacterSets = test::ToolkitTest;

TEST_F(CharacterSets, BytesOfTextBecomeCharacters) {
    // Each step: a byte and the character it completes (nothing while a lead byte waits).
    struct Step {
        // A single byte, or a lead and trail byte joined in one value, as with 0x82A0.
        uint16_t code;
        // nullopt means decode must report that no character is complete yet.
        std::optional<uint32_t> character;
    };
    // In the two lead-byte cases, the pending lead is dropped and the next byte is decoded alone:
    // 0x0A stays 0x0A, and 0xAD becomes 0xFF6D.
    const struct {
        const char* name;
        int characterSet;
        std::vector<Step> steps;
    } cases[] = {
        {"double-byte character", 128, {{0x82, std::nullopt}, {0xA0, 0x3042}}},
        {"trail byte below 0x80", 128, {{0x81, std::nullopt}, {0x40, 0x3000}}},
        {"single-byte katakana", 128, {{0xB1, 0xFF71}, {'A', 'A'}}},
        {"lead byte before a byte that is no trail", 128, {{0x82, std::nullopt}, {0x0A, 0x0A}}},
        {"lead byte before a code the page lacks", 128, {{0x81, std::nullopt}, {0xAD, 0xFF6D}}},
        {"gb2312", 134, {{0xB0, std::nullopt}, {0xA1, 0x554A}}},
        {"double-byte character joined in one code", 128, {{0x82A0, 0x3042}, {'A', 'A'}}},
        {"ksc5601", 129, {{0xB0, std::nullopt}, {0xA1, 0xAC00}}},
        {"big5", 136, {{0xA4, std::nullopt}, {0x40, 0x4E00}}},
        {"ansi", 0, {{0x80, 0x20AC}, {0xE9, 0xE9}, {'z', 'z'}}},
        {"cyrillic", 204, {{0xC0, 0x0410}, {0xFF, 0x044F}}},
        {"greek", 161, {{0xE1, 0x03B1}}},
        {"symbol keeps its codes", 2, {{0x61, 0x61}, {0xB0, 0xB0}}},
        {"unknown set", 99, {{0xB0, 0xB0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh decoder for each case, so a lead byte still waiting cannot carry into the next
        // case.
        CharacterDecoder decoder;
        for (const Step& step : c.steps) {
            uint32_t character = 0;
            const bool complete = decoder.decode(c.characterSet, step.code, character);
            // Stops the case at the first wrong completeness, since every later step depends on
            // the decoder's state.
            ASSERT_EQ(complete, step.character.has_value()) << "byte " << step.code;
            if (complete) {
                EXPECT_EQ(character, *step.character) << "byte " << step.code;
            }
        }
    }
}

TEST(CharacterSetTable, CodePagesAndLanguages) {
    EXPECT_EQ(characterSetCodePage(128), 38);
    EXPECT_EQ(characterSetCodePage(204), 29);
    // Sets without a code page, such as 2 and 99, give -1. Set 0 has no language and gives null.
    EXPECT_EQ(characterSetCodePage(2), -1);
    EXPECT_EQ(characterSetCodePage(99), -1);
    EXPECT_STREQ(characterSetLanguage(128), "ja");
    EXPECT_EQ(characterSetLanguage(0), nullptr);
}

} // namespace
} // namespace tracemill

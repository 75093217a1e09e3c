/*
 * Checks the text helpers and the letter codes for event types and stages against short literal
 * inputs.
 */
#include "config/TextHelpers.h"
#include "config/EventType.h"
#include "config/Stage.h"

#include <gtest/gtest.h>

TEST(TextHelpers, TokenizeSkipsRunsOfDelimiters) {
    // The default delimiters are blanks and tabs, not commas. Runs of delimiters and delimiters at
    // the ends yield no empty tokens, and an empty or all-blank text gives none.
    EXPECT_EQ(tokenize("  a  b "), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(tokenize("").empty());
    EXPECT_TRUE(tokenize(" \t \t").empty());
    EXPECT_EQ(tokenize("a,b"), (std::vector<std::string>{"a,b"}));
    EXPECT_EQ(tokenize(",a,,b,", ","), (std::vector<std::string>{"a", "b"}));

    std::list<std::string> list;
    tokenize("x\ty z", list);
    EXPECT_EQ(list, (std::list<std::string>{"x", "y", "z"}));
}

TEST(TextHelpers, Join) {
    EXPECT_EQ(join(std::vector<std::string>{"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(join(std::vector<std::string>{}, ", "), "");
    EXPECT_EQ(join(std::list<std::string>{"one"}, ", "), "one");
}

TEST(TextHelpers, NumberConversions) {
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
    };
    // Leading blanks and one sign are skipped, and reading stops at the first character that
    // cannot continue the number; no digits gives 0. toInt stops at a dot or an exponent, so
    // "2.5abc" gives 2 and "1e5" gives 1.
    const Case cases[] = {
        {" 42", 42, 42},       {"x1", 0, 0},    {"", 0, 0},     {"12abc", 12, 12},
        {"2.5abc", 2, 2.5},    {"1e5", 1, 1e5}, {"-3", -3, -3}, {"+7", 7, 7},
        {"\t-0.25", 0, -0.25}, {"   ", 0, 0},   {"-", 0, 0},    {"+-1", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toInt(c.text), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(toDouble(c.text), c.asDouble) << c.text;
    }
    EXPECT_EQ(toString(-7), "-7");
    // The width pads with the fill character but never cuts a longer number.
    EXPECT_EQ(toString(5, 3, '0'), "005");
    EXPECT_EQ(toString(1234, 2), "1234");
}

TEST(TextHelpers, CharTrimLower) {
    EXPECT_EQ(charFromString("  j"), 'j');
    // charFromString returns the first non-blank character, or '\0' when there is none.
    EXPECT_EQ(charFromString(" \t"), '\0');
    EXPECT_EQ(Stage::fromLetter(charFromString("  j")), Stage::Juvenile);
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim(" \t a b \r\n"), "a b");
    std::string s = "AbC\xC4z";
    toLower(s);
    // Only ASCII letters are lowered; the byte 0xC4 is left as it is.
    EXPECT_EQ(s, "abc\xC4z");
}

TEST(Codes, TypeAndStageLetters) {
    const char* letters = "HRSTUB";
    // Each letter's position in the string gives its type value, from 0 to 5.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(EventType::fromLetter(letters[i]), i);
        EXPECT_EQ(EventType::detectorLetter(i), letters[i]);
    }
    // Type letters are case-sensitive and any unknown one maps to I. Stage letters are not
    // case-sensitive, and an unknown stage prints as "?".
    EXPECT_EQ(EventType::fromLetter('h'), EventType::I);
    EXPECT_EQ(EventType::fromLetter('N'), EventType::I);
    EXPECT_EQ(EventType::detectorLetter(EventType::N), 'I');
    EXPECT_EQ(Stage::fromLetter('a'), Stage::Adult);
    EXPECT_EQ(Stage::fromLetter('x'), Stage::Unknown);
    EXPECT_EQ(Stage::letter(1), 'J');
    EXPECT_EQ(Stage::letter(9), '?');
    EXPECT_STREQ(stageName(0), "adult");
    EXPECT_STREQ(stageName(7), "unknown");
}

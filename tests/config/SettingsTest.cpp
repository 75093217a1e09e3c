// The generic run settings store.
#include "config/Settings.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {
// Renders each entry as name=value in store order, with "!" appended when the entry is fixed, so
// one vector comparison checks order, values and fixed flags at once; for example, a fixed entry k
// holding "fixed" becomes "k=fixed!".
std::vector<std::string> names(const Settings& s) {
    std::vector<std::string> out;
    for (const auto& e : s.entries)
        out.push_back(e.name + "=" + e.value + (e.fixed ? "!" : ""));
    return out;
}
} // namespace

// For an absent name, each typed getter returns its zero value, and find returns the shared static
// emptyEntry rather than failing, so absence can be tested by comparing addresses.
TEST(Settings, EmptyStoreReadsAsNothing) {
    Settings s;
    EXPECT_TRUE(s.entries.empty());
    EXPECT_TRUE(s.keyNames.empty());
    EXPECT_EQ(s.lastError, "");
    EXPECT_EQ(s.currentFile, "");
    EXPECT_FALSE(s.keepExisting);
    EXPECT_EQ(s.getString("x"), "");
    EXPECT_EQ(s.getInt("x"), 0);
    EXPECT_EQ(s.getDouble("x"), 0.0);
    EXPECT_FALSE(s.getBool("x"));
    EXPECT_TRUE(s.getList("x").empty());
    EXPECT_FALSE(s.isDefined("x"));
    EXPECT_EQ(&s.find("x"), &Settings::emptyEntry);
}

// Entries are numbered per name in insertion order, and other names in between do not shift the
// count: after a, b, a the second "a" is index 1. An index past the last entry yields emptyEntry.
TEST(Settings, FindCountsEntriesOfOneName) {
    Settings s;
    s.add("a", "1");
    s.add("b", "x");
    s.add("a", "2");
    EXPECT_EQ(s.getString("a", 0), "1");
    EXPECT_EQ(s.getString("a", 1), "2");
    EXPECT_EQ(s.getString("a", 2), ""); // value 2 of a name with two entries
    EXPECT_EQ(&s.find("a", 2), &Settings::emptyEntry);
    EXPECT_EQ(s.getString("A"), ""); // case-sensitive
    EXPECT_EQ(Settings::emptyEntry.name, "");
    EXPECT_EQ(Settings::emptyEntry.value, "");
    EXPECT_FALSE(Settings::emptyEntry.fixed);
}

// getList walks indexes from 0 and stops at the first empty value, so "a", "", "c" gives only
// {"a"}. hasValue searches that list, which is why "c" is not found. In the second store the list
// is empty, yet isDefined is true because an entry of that name exists.
TEST(Settings, ListEndsAtFirstEmptyValue) {
    Settings s;
    s.add("l", "a");
    s.add("l", "");
    s.add("l", "c");
    EXPECT_EQ(s.getList("l"), std::vector<std::string>{"a"});
    EXPECT_TRUE(s.hasValue("l", "a"));
    EXPECT_FALSE(s.hasValue("l", "c"));
    EXPECT_FALSE(s.hasValue("l", ""));
    EXPECT_EQ(s.getString("l", 2), "c"); // still reachable by number

    Settings t;
    t.add("l", "");
    t.add("l", "b");
    EXPECT_TRUE(t.getList("l").empty());
    EXPECT_TRUE(t.isDefined("l"));
}

// Fixed entries count in the numbering. Setting a fixed index appends an unfixed entry instead of
// overwriting, so the appended value takes the next index, here 1.
TEST(Settings, FixedAndUnfixedEntriesCountTogether) {
    Settings s;
    s.add("k", "fixed", true);
    s.set("k", "mine"); // value 0 is fixed: an unfixed entry is appended
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(s.getString("k", 0), "fixed");
    EXPECT_EQ(s.getString("k", 1), "mine");
    EXPECT_TRUE(s.entries[0].fixed);
    EXPECT_FALSE(s.entries[1].fixed);
    EXPECT_EQ(s.getList("k"), (std::vector<std::string>{"fixed", "mine"}));

    s.set("k", "again", 1); // value 1 is unfixed: replaced
    EXPECT_EQ(names(s), (std::vector<std::string>{"k=fixed!", "k=again"}));
    s.set("k", "still", 0); // fixed again: appended, never overwritten
    EXPECT_EQ(names(s), (std::vector<std::string>{"k=fixed!", "k=again", "k=still"}));
}

// With no "x" entries, setting index 5 appends one entry that becomes index 0, not 5. In the loop
// below, each set on "y" lands exactly at index i because indexes 0 to i-1 already exist.
TEST(Settings, SetReplacesOrAppendsWithoutPadding) {
    Settings s;
    s.set("x", "0", 5); // absent: one entry appended, no padding
    EXPECT_EQ(names(s), std::vector<std::string>{"x=0"});
    s.set("x", "a", 0);
    EXPECT_EQ(names(s), std::vector<std::string>{"x=a"});
    for (int i = 0; i < 3; ++i)
        s.set("y", std::string(1, static_cast<char>('p' + i)), i);
    EXPECT_EQ(s.getList("y"), (std::vector<std::string>{"p", "q", "r"}));
    s.setInt("n", -42);
    EXPECT_EQ(s.getString("n"), "-42");
    EXPECT_EQ(s.getInt("n"), -42);
}

// Only the exact text "1" reads as true, so "true" and "01" are false. Adding or setting under an
// empty name stores nothing.
TEST(Settings, Booleans) {
    Settings s;
    s.addBool("on", true);
    s.addBool("off", false);
    s.add("word", "true");
    s.add("padded", "01");
    s.add("", "1");
    EXPECT_EQ(s.getString("on"), "1");
    EXPECT_EQ(s.getString("off"), "0");
    EXPECT_TRUE(s.getBool("on"));
    EXPECT_FALSE(s.getBool("off"));
    EXPECT_FALSE(s.getBool("word"));
    EXPECT_FALSE(s.getBool("padded"));
    EXPECT_FALSE(s.getBool(""));   // an empty name is false
    EXPECT_FALSE(s.isDefined("")); // and no entry ever has an empty name
    s.set("", "1");
    EXPECT_FALSE(s.isDefined(""));
    s.setBool("off", true);
    EXPECT_TRUE(s.getBool("off"));
    s.setBool("off", false);
    EXPECT_EQ(s.getString("off"), "0");
}

// Numbers are read from the leading part of the text: " 12abc" gives 12 and "x1" gives 0. After
// switching to a decimal-comma locale, "2.5" must still read as 2.5. If that locale is not
// installed, setlocale fails and the check runs in the C locale. Restoring "C" keeps the switch
// from leaking into later tests.
TEST(Settings, NumbersIgnoreTheLocale) {
    Settings s;
    s.add("i", " 12abc");
    s.add("d", "2.5abc");
    s.add("e", "1e5");
    s.add("junk", "x1");
    EXPECT_EQ(s.getInt("i"), 12);
    EXPECT_DOUBLE_EQ(s.getDouble("d"), 2.5);
    EXPECT_DOUBLE_EQ(s.getDouble("e"), 100000.0);
    EXPECT_EQ(s.getInt("junk"), 0);
    EXPECT_EQ(s.getDouble("junk"), 0.0);
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // decimal comma, where installed
    EXPECT_DOUBLE_EQ(s.getDouble("d"), 2.5);
    std::setlocale(LC_ALL, "C");
}

// remove drops every entry of the name, fixed ones included, and leaves the other entries in their
// order.
TEST(Settings, RemoveTakesFixedEntriesToo) {
    Settings s;
    s.add("r", "f", true);
    s.add("o", "other");
    s.add("r", "1");
    s.add("r", "2");
    s.remove("r");
    EXPECT_FALSE(s.isDefined("r"));
    EXPECT_EQ(names(s), std::vector<std::string>{"o=other"});
}

// clearUnfixed drops unfixed entries and keeps the fixed ones in their original relative order.
TEST(Settings, ClearUnfixedKeepsFixedInOrder) {
    Settings s;
    s.add("f1", "a", true);
    s.add("f2", "b", true);
    s.add("u1", "c");
    s.add("f3", "d", true);
    s.add("u2", "e");
    s.clearUnfixed();
    EXPECT_EQ(names(s), (std::vector<std::string>{"f1=a!", "f2=b!", "f3=d!"}));
}

// While keepExisting is true, set and add do nothing for a name that already has any entry, fixed
// or not, but still append names not yet present. The flag is reset before checking so later calls
// write normally.
TEST(Settings, KeepExistingLeavesExistingNamesAlone) {
    Settings s;
    s.add("fx", "fixed", true);
    s.add("u", "old");
    s.keepExisting = true;
    s.set("fx", "new"); // exists only as a fixed entry: nothing
    s.set("u", "new");
    s.add("u", "more");
    s.add("fresh", "1"); // a new name is appended
    s.set("fresh2", "2");
    s.keepExisting = false;
    EXPECT_EQ(names(s), (std::vector<std::string>{"fx=fixed!", "u=old", "fresh=1", "fresh2=2"}));
}

TEST(Settings, KeyRegistry) {
    Settings s;
    s.registerKey(1, "one");
    s.registerKey(2, "two");
    s.registerKey(2, "deux"); // a second call replaces the name
    EXPECT_EQ(s.keyName(1), "one");
    EXPECT_EQ(s.keyName(2), "deux");
    EXPECT_EQ(s.lastError, "");

    EXPECT_EQ(s.keyName(7), "");
    EXPECT_EQ(s.lastError, "Un-recognized key: 7");
    s.lastError.clear();
    EXPECT_FALSE(s.getBool(7));
    EXPECT_EQ(s.lastError, "Un-recognized key: 7");
    s.keyName(1); // a success does not clear it
    EXPECT_EQ(s.lastError, "Un-recognized key: 7");
    EXPECT_EQ(s.keyName(-3), "");
    EXPECT_EQ(s.lastError, "Un-recognized key: -3");
}

// The id overloads resolve the id to its registered name and then behave like the name overloads.
// The third argument of addBool marks the entry fixed.
TEST(Settings, OperationsById) {
    Settings s;
    s.registerKey(10, "dataDir");
    s.registerKey(20, "histField");
    s.registerKey(30, "flag");
    s.add(10, "data");
    s.add(20, "mc");
    s.add(20, "jd");
    s.addBool(30, true, true);
    EXPECT_EQ(s.getString(10), "data");
    EXPECT_EQ(s.getList(20), (std::vector<std::string>{"mc", "jd"}));
    EXPECT_TRUE(s.hasValue(20, "jd"));
    EXPECT_TRUE(s.getBool(30));
    EXPECT_TRUE(s.entries.back().fixed);
    s.set(20, "bv", 1);
    EXPECT_EQ(s.getString(20, 1), "bv");
    s.setInt(10, 7);
    EXPECT_EQ(s.getInt(10), 7);
    EXPECT_DOUBLE_EQ(s.getDouble(10), 7.0);
    // Index 0 is fixed, so "0" is appended at index 1, while getBool still reads index 0.
    s.setBool(30, false); // fixed value 0: appended, reads still see "1"
    EXPECT_TRUE(s.getBool(30));
    EXPECT_TRUE(s.isDefined(20));
    s.remove(20);
    EXPECT_FALSE(s.isDefined(20));
    EXPECT_FALSE(s.isDefined(99));

    // An unregistered id names no key: writes through it do nothing, reads see nothing.
    const std::size_t before = s.entries.size();
    // Each write through id 99 leaves the entry count unchanged and records 99 in lastError.
    s.add(99, "v");
    s.set(99, "w");
    s.setBool(99, true);
    s.setInt(99, 3);
    s.addBool(99, true);
    EXPECT_EQ(s.entries.size(), before);
    EXPECT_EQ(s.lastError, "Un-recognized key: 99");
    EXPECT_EQ(s.getString(99), "");
    EXPECT_EQ(s.getInt(99), 0);
    EXPECT_TRUE(s.getList(99).empty());
}

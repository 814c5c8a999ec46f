/*
 * Checks the name list DCnamelist, the wildcard matcher, the name hash and the pointer, integer
 * and item lists from base/dclist.h, using only their public calls. Lists are checked by walking
 * first()/next() into plain vectors, so expected contents read as literals. The index tests grow a
 * list until indexed() turns true. They then compare every lookup against a linear scan, so the
 * index must give the same first match in list order after prepend, insert, rename, renumber,
 * remove and clear. The wildcard rules run as a parameterised table of pattern, text and result.
 */
#include "base/dclist.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "base/nocase.h"

namespace dudaz::testing {
namespace {

// Flattens the list in link order; a nameless entry shows as "<null>" so it stays distinct from an
// entry whose name is the empty string.
std::vector<std::pair<std::string, int>> contents(const DCnamelist& list) {
    std::vector<std::pair<std::string, int>> out;
    for (const DCnamelist::Entry* e = list.first(); e; e = e->next())
        out.emplace_back(e->name.value_or("<null>"), e->number);
    return out;
}

using Contents = std::vector<std::pair<std::string, int>>;

TEST(DCnamelist, AddKeepsOrderAndSkipsOnlyNamelessZero) {
    DCnamelist list;
    list.add(std::nullopt, 5);  // an entry without a name
    list.add(std::nullopt, 0);
    list.add("", 0);
    list.add("", 6);
    list.add("b", 0);
    // Unlike add with an empty name and 6 above, addCopy with an empty name leaves no entry even
    // though 7 is nonzero.
    list.addCopy("", 7);
    list.addCopy("c", 8);
    EXPECT_EQ(contents(list), (Contents{{"<null>", 5}, {"", 6}, {"b", 0}, {"c", 8}}));
    // Of the seven calls, the nameless 0, the empty-named 0 and the empty-named addCopy left
    // nothing, so four remain.
    EXPECT_EQ(list.count(), 4u);
    EXPECT_EQ(list.getName(5), std::nullopt);
    // Number 0 gives no name even though "b" carries 0, so 0 never works as a lookup key.
    EXPECT_EQ(list.getName(0), std::nullopt);
    // getNumber returns 0 both for a miss and for this hit, so the result alone cannot tell them
    // apart.
    EXPECT_EQ(list.getNumber("b"), 0);  // found, but numbered 0
}

TEST(DCnamelist, FirstMatchIgnoringCase) {
    DCnamelist list;
    list.add("Alpha", 1);
    list.add("alpha", 2);
    // Both spellings match when case is ignored; the earlier entry wins, giving 1 rather than 2.
    EXPECT_EQ(list.getNumber("ALPHA"), 1);
    EXPECT_EQ(list.getNumber(""), 0);
    EXPECT_EQ(list.getNumber("beta"), 0);
    const DCnamelist::Entry* entry = nullptr;
    EXPECT_EQ(list.locate("aLpHa", &entry), 1);
    EXPECT_EQ(entry, list.first());
    EXPECT_EQ(list.locate("beta", &entry), 0);
    EXPECT_EQ(entry, list.last());  // where a new entry would follow
    DCnamelist empty;
    // With no entries there is no last one, so the out pointer is reset to null rather than kept
    // at its earlier value.
    EXPECT_EQ(empty.locate("x", &entry), 0);
    EXPECT_EQ(entry, nullptr);
}

TEST(DCnamelist, PrependInsertBeforeSetNameRenumberRemove) {
    DCnamelist list;
    list.add("b", 2);
    list.prepend("a", 1);
    // The arguments are the new name, the new number, then the number of the entry to go in front
    // of, here "b" numbered 2.
    list.insertBefore("x", 9, 2);
    list.insertBefore("z", 26, 404);  // no such number: appended
    EXPECT_EQ(contents(list), (Contents{{"a", 1}, {"x", 9}, {"b", 2}, {"z", 26}}));
    // Renames the entry numbered 2, so the old name "b" stops matching afterwards.
    list.setName("bee", 2);
    list.setName("new", 3);  // no such number: appended
    list.setName("", 1);     // ignored
    EXPECT_EQ(list.getName(2), "bee");
    EXPECT_EQ(list.getNumber("BEE"), 2);
    EXPECT_EQ(list.getNumber("b"), 0);
    // The new number comes first: entry 9 ("x") becomes 10.
    EXPECT_TRUE(list.renumber(10, 9));
    // A new number of 0 is refused even though entry 1 exists; 404 below fails because no entry
    // carries it.
    EXPECT_FALSE(list.renumber(0, 1));
    EXPECT_FALSE(list.renumber(5, 404));
    list.remove(1);
    list.remove(404);
    EXPECT_EQ(contents(list), (Contents{{"x", 10}, {"bee", 2}, {"z", 26}, {"new", 3}}));
    // Removing the tail entry "new" must move last() back to "z"; the add that follows checks that
    // the new tail links after it.
    list.remove(3);
    EXPECT_EQ(list.last()->name, "z");
    list.add("tail", 4);
    EXPECT_EQ(contents(list).back(), (std::pair<std::string, int>{"tail", 4}));
}

// The index answers exactly as a front-to-back scan would, however the list
// was built.
void expectIndexAgreesWithScan(const DCnamelist& list) {
    for (const DCnamelist::Entry* e = list.first(); e; e = e->next()) {
        // Empty and missing names are skipped, since getNumber of an empty name gives 0 without
        // any scan.
        if (e->name && !e->name->empty()) {
            int scanned = 0;
            for (const DCnamelist::Entry* s = list.first(); s; s = s->next())
                if (s->name && sameNoCase(*s->name, *e->name)) {
                    scanned = s->number;
                    break;
                }
            // An ASSERT in a void helper ends only this helper on failure; gtest still records the
            // failure for the calling test.
            ASSERT_EQ(list.getNumber(*e->name), scanned) << *e->name;
        }
        // Number 0 is skipped as it is never looked up.
        if (e->number != 0) {
            const DCnamelist::Entry* scanned = nullptr;
            for (const DCnamelist::Entry* s = list.first(); s; s = s->next())
                if (s->number == e->number) {
                    scanned = s;
                    break;
                }
            ASSERT_EQ(list.findEntry(e->number), scanned) << e->number;
        }
    }
}

TEST(DCnamelist, IndexAgreesWithAScanThroughEveryChange) {
    DCnamelist list;
    for (int i = 1; i <= 128; ++i)
        list.add("name" + std::to_string(i), i);
    // 128 entries still leave the list unindexed; the 129th add turns the index on, so every later
    // check runs against it.
    EXPECT_FALSE(list.indexed());
    list.add("name129", 129);
    EXPECT_TRUE(list.indexed());
    for (int i = 130; i <= 200; ++i)
        list.add("name" + std::to_string(i % 150), i);  // repeated names
    EXPECT_EQ(list.count(), 200u);
    expectIndexAgreesWithScan(list);
    EXPECT_EQ(list.getNumber("NAME7"), 7);  // the first of two "name7" entries

    list.prepend("name7", 1000);  // now first in the list
    // The index must prefer the prepended entry over entry 7 further down.
    EXPECT_EQ(list.getNumber("name7"), 1000);
    // Inserting before entry 8 puts 2000 ahead of it, so it becomes the first "name8".
    list.insertBefore("name8", 2000, 8);
    EXPECT_EQ(list.getNumber("name8"), 2000);
    list.insertBefore("dup", 512 + 3, 3);  // same number bucket as 3
    // A second entry numbered 3 goes on the tail, behind the original 3.
    list.add("dup", 3);
    // getName gives the first entry carrying 3 in list order; the 515 entry ahead of it has a
    // different number.
    EXPECT_EQ(list.getName(3), "name3");
    // Only the first 3, "name3", moves to 9; it lies ahead of "name9", so getName(9) now finds it.
    EXPECT_TRUE(list.renumber(9, 3));
    EXPECT_EQ(list.getName(9), "name3");
    EXPECT_EQ(list.getName(3), "dup");  // the appended one is the only 3 left
    // Entry 50 loses the name name50, leaving entry 200 (200 % 150 = 50) as the only one with it.
    list.setName("renamed", 50);
    EXPECT_EQ(list.getNumber("renamed"), 50);
    EXPECT_EQ(list.getNumber("name50"), 200);  // the later entry of that name
    list.remove(1000);
    // Removing 1000 makes entry 7 the first "name7" again.
    EXPECT_EQ(list.getNumber("name7"), 7);
    expectIndexAgreesWithScan(list);

    list.clear();
    EXPECT_EQ(list.count(), 0u);
    // clear empties the list but indexed() stays true, and the small list built next must still
    // answer correctly through the index.
    EXPECT_TRUE(list.indexed());
    for (int i = 1; i <= 5; ++i)
        list.add("n" + std::to_string(i), i);
    EXPECT_EQ(list.count(), 5u);
    EXPECT_EQ(list.getNumber("n3"), 3);
    EXPECT_EQ(list.getName(4), "n4");
    expectIndexAgreesWithScan(list);
}

TEST(DCnamelist, SuffixPatternAndCollect) {
    DCnamelist list;
    list.add(std::nullopt, 1);
    list.add("options", 2);
    list.add("Para*", 3);
    // Matches when an entry's name, ignoring case, ends the given text: "options" ends
    // "HTMLOptions", while no name ends "Opt".
    EXPECT_EQ(list.getNumberBySuffix("HTMLOptions"), 2);
    EXPECT_EQ(list.getNumberBySuffix("Opt"), 0);
    const DCnamelist::Entry* match = nullptr;
    // The search starts after the given entry, or at the front when it is null, and reports the
    // hit through the last argument, so passing it back walks from hit to hit.
    EXPECT_EQ(list.getNumberByPattern("opt*", nullptr, &match), 2);
    EXPECT_EQ(match->number, 2);
    // The next hit after "options" is "Para*"; after that nothing is left, so the result is 0 and
    // the out pointer is null.
    EXPECT_EQ(list.getNumberByPattern("*", match, &match), 3);
    EXPECT_EQ(list.getNumberByPattern("*", match, &match), 0);
    EXPECT_EQ(match, nullptr);
    EXPECT_EQ(list.getNumberByPattern("", nullptr, &match), 0);

    DCnamelist target;
    target.add("t1", 1);
    target.add("t2", 2);
    target.add("t3", 3);
    // Only "options" contains an o; it is added to the target as 4, after t1 to t3.
    EXPECT_EQ(list.collectMatches("*o*", &target), 1);
    list.add("photo", 4);
    // "options" is added again as 5 and "photo" as 6, so a match already present in the target is
    // not skipped.
    EXPECT_EQ(list.collectMatches("*o*", &target), 2);
    EXPECT_EQ(target.getName(5), "options");
    EXPECT_EQ(target.getName(6), "photo");
    // An empty pattern or a missing target collects nothing and returns 0.
    EXPECT_EQ(list.collectMatches("", &target), 0);
    EXPECT_EQ(list.collectMatches("*", nullptr), 0);
}

TEST(DCnamelist, CollectMatchesNumbersAfterTheTargetsEntries) {
    DCnamelist list;
    list.add("alpha", 1);
    list.add("beta", 2);
    list.add("alps", 3);
    DCnamelist target;
    for (int i = 1; i <= 3; ++i)
        target.add("x", i);
    // With three entries already in the target, the hits "alpha" and "alps" get 4 and 5 in source
    // order; "beta" does not match.
    EXPECT_EQ(list.collectMatches("al*", &target), 2);
    EXPECT_EQ(target.getName(4), "alpha");
    EXPECT_EQ(target.getName(5), "alps");
}

TEST(DCnamelist, GetNumberByFileComparesAbsoluteForms) {
    DCnamelist list;
    list.add("other.ini", 1);
    list.add("cfg/../a.ini", 2);
    list.add("/abs/b.ini", 3);
    const DCnamelist::Entry* last = nullptr;
    // Names are compared as absolute paths without regard to case: "cfg/../a.ini" and "A.INI" both
    // resolve to a.ini in the working directory.
    EXPECT_EQ(list.getNumberByFile("A.INI", &last), 2);
    EXPECT_EQ(last->number, 2);
    EXPECT_EQ(list.getNumberByFile("/ABS/B.ini"), 3);
    // Backslash separators resolve too, so x\..\other.ini reduces to other.ini.
    EXPECT_EQ(list.getNumberByFile("x\\..\\other.ini"), 1);
    EXPECT_EQ(list.getNumberByFile("missing.ini", &last), 0);
    // On a miss the out argument is left at the list's last entry, as locate does.
    EXPECT_EQ(last, list.last());
}

TEST(DCnamelist, ForEachVisitsInOrderAndClearAndFreeKeepsWorking) {
    DCnamelist list;
    list.add("a", 1);
    list.add("", 2);
    list.add(std::nullopt, 3);
    std::vector<int> numbers;
    // Every entry is passed, including the empty-named and nameless ones.
    list.forEach([&](const std::optional<std::string>&, int n) { numbers.push_back(n); });
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    list.clearAndFree();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.first(), nullptr);
}

TEST(DCnamelist, LongListsReleaseWithoutDeepRecursionAndMove) {
    DCnamelist list;
    // The count is large so that releasing the chain when moved goes out of scope must not recurse
    // once per entry.
    for (int i = 1; i <= 300000; ++i)
        list.add("n", i);
    DCnamelist moved(std::move(list));
    EXPECT_EQ(moved.count(), 300000u);
    EXPECT_EQ(moved.findEntry(299999)->number, 299999);
    EXPECT_EQ(list.count(), 0u);  // NOLINT(bugprone-use-after-move): moved-from lists are empty
    // The moved-from list still takes new entries and finds them.
    list.add("again", 1);
    EXPECT_EQ(list.getNumber("again"), 1);
}

struct WildCase {
    const char* pattern;
    const char* text;
    bool expected;
};

// gtest calls this to show a failing parameter as "pattern ~ text".
void PrintTo(const WildCase& c, std::ostream* os) { *os << c.pattern << " ~ " << c.text; }

class WildMatch : public ::testing::TestWithParam<WildCase> {};

TEST_P(WildMatch, FollowsTheWildcardRules) {
    EXPECT_EQ(wildMatch(GetParam().pattern, std::string_view(GetParam().text)), GetParam().expected)
        << GetParam().pattern << " / " << GetParam().text;
}

// Matching ignores case ("AB*" takes "abc"), an empty pattern matches nothing and "*" matches
// empty text; "a*c" rejects "ac" while "ab*" and "ab?" accept "ab"; "**" rejects "a" although
// "a**" accepts "abc".
INSTANTIATE_TEST_SUITE_P(Cases, WildMatch,
                         ::testing::Values(WildCase{"a*c", "abc", true}, WildCase{"a*c", "ac", false},
                                           WildCase{"ab*", "ab", true}, WildCase{"ab?", "ab", true},
                                           WildCase{"a?c", "aXc", true}, WildCase{"*", "", true},
                                           WildCase{"", "x", false}, WildCase{"AB*", "abc", true},
                                           WildCase{"a*c", "abbbc", true}, WildCase{"a*b*c", "axbyc", true},
                                           WildCase{"a*b*c", "axbyd", false}, WildCase{"a?", "abc", false},
                                           WildCase{"abc", "ab", false}, WildCase{"*x", "ax", true},
                                           WildCase{"**", "a", false}, WildCase{"a**", "abc", true}));

TEST(WildMatch, NullTextNeverMatchesAndStarsDoNotExplode) {
    // A missing text fails even against "*", while any present text passes it.
    EXPECT_FALSE(wildMatch("*", std::optional<std::string>()));
    EXPECT_TRUE(wildMatch("*", std::optional<std::string>("x")));
    std::string pattern;
    for (int i = 0; i < 2000; ++i)
        pattern += "a*";
    pattern += "b";
    // 2000 stars cannot be satisfied without a "b"; the call must still return false in reasonable
    // time rather than trying every split.
    EXPECT_FALSE(wildMatch(pattern, std::string(3000, 'a')));
    EXPECT_TRUE(wildMatch("a*a*a*b", std::string(3000, 'a') + "b"));
}

TEST(NameHash, IgnoresCaseAndStaysInRange) {
    EXPECT_EQ(nameHash(""), 0u);
    EXPECT_EQ(nameHash("KeyName"), nameHash("keyname"));
    // Even 1000 high bytes keep the result under the 251 bound.
    EXPECT_LT(nameHash(std::string(1000, '\xff')), 251u);
}

TEST(DCptrlist, AddTestsTheFirstEntryOfTheNumber) {
    int p = 1, q = 2;
    DCptrlist<int> list;
    list.add(&p, 4);
    // add compares against the first entry numbered 4; it already holds &p, so this call changes
    // nothing, while &q below differs and is kept.
    list.add(&p, 4);
    EXPECT_EQ(list.count(), 1u);
    list.add(&q, 4);
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.find(4), &p);
    // A null pointer is not added.
    list.add(nullptr, 9);
    EXPECT_EQ(list.count(), 2u);
    // append does no check, so &p goes in a second time.
    list.append(&p, 4);
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.find(0), nullptr);
    EXPECT_EQ(list.find(5), nullptr);
    // walking on from a found entry
    std::vector<int*> walked;
    // findEntry returns the first entry numbered 4, and next() goes on through the rest in order:
    // p, q, then the appended p.
    for (const auto* e = list.findEntry(4); e; e = e->next())
        walked.push_back(e->pointer);
    EXPECT_EQ(walked, (std::vector<int*>{&p, &q, &p}));
    std::vector<int> visited;
    // forEach also yields a leading slot holding null, which count() leaves out; here it is mapped
    // to -1.
    list.forEach([&](int* pointer, int number) { visited.push_back(pointer ? number : -1); });
    EXPECT_EQ(visited, (std::vector<int>{-1, 4, 4, 4}));
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.find(4), nullptr);
}

TEST(DCptrlist, IndexedFindReturnsTheFirstEntry) {
    std::vector<int> values(400);
    DCptrlist<int> list;
    for (int i = 0; i < 400; ++i)
        list.append(&values[i], i % 150 + 1);
    EXPECT_TRUE(list.indexed());
    for (int n = 1; n <= 150; ++n)
        EXPECT_EQ(list.find(n), &values[n - 1]);
    const auto* first = list.first();
    DCptrlist<int> moved(std::move(list));
    EXPECT_EQ(moved.first(), first);  // handles survive a move
    EXPECT_EQ(moved.find(3), &values[2]);
}

TEST(DCintlist, AddSetAndLookUps) {
    DCintlist list;
    list.append(10, 1);
    // An identical pair is not added a second time.
    list.add(10, 1);
    EXPECT_EQ(list.count(), 1u);
    list.add(10, 2);
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.entries()[0].number, 2);  // in front of (10, 1)
    // The first entry with value 10 is the one numbered 2.
    EXPECT_EQ(list.getNumber(10), 2);
    list.add(20, 3);
    // A value not yet present lands at the back.
    EXPECT_EQ(list.entries().back().value, 20);
    // Replaces the value of the entry numbered 1; number 7 has no entry, so set adds (40, 7).
    list.set(30, 1);
    list.set(40, 7);
    EXPECT_EQ(list.getValue(1), 30);
    EXPECT_EQ(list.getValue(7), 40);
    EXPECT_EQ(list.getValue(0), 0);
    EXPECT_EQ(list.getValue(99), 0);
    EXPECT_EQ(list.getNumber(99), 0);
    // Pairs are read as number, then value. appendTable stops at the {0, 0} row, so {7, 70} is
    // never read and only two entries result.
    const DCintlist::Pair table[] = {{5, 50}, {6, 60}, {0, 0}, {7, 70}};
    list.clear();
    list.appendTable(table);
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.getValue(6), 60);
}

TEST(DCitemlist, PositionsUniqueAndOrder) {
    std::string a = "a", b = "b", c = "c", sameText = "a";
    DCitemlist<std::string> list;
    // Returns the new item's position, 1, since position 0 is a head slot holding null.
    EXPECT_EQ(list.append(&a), 1u);
    // &a is already held, so nothing is added.
    list.addUnique(&a);
    list.addUnique(&sameText);  // compared by address, not content
    list.addUnique(nullptr);    // the head slot holds null already
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.itemAt(0), nullptr);
    EXPECT_EQ(list.itemAt(1), &a);
    // A position past the end gives null.
    EXPECT_EQ(list.itemAt(3), nullptr);
    // The existing item comes first: b goes in front of a.
    list.insertBefore(&a, &b);
    list.insertBefore(&c, &c);  // before something absent: appended
    EXPECT_EQ(list.items(), (std::vector<std::string*>{&b, &a, &sameText, &c}));
    list.remove(&a);
    EXPECT_EQ(list.items(), (std::vector<std::string*>{&b, &sameText, &c}));
    DCitemlist<std::string> other;
    other.append(&c);
    other.append(&a);
    // Only items not yet held are added: c is present, while a returns after its removal.
    list.addAll(other);
    EXPECT_EQ(list.items(), (std::vector<std::string*>{&b, &sameText, &c, &a}));
    std::vector<std::string> seen;
    list.forEach([&](std::string* item) { seen.push_back(item ? *item : "<head>"); });
    // forEach starts at the null head, which items() omits; sameText prints as "a".
    EXPECT_EQ(seen, (std::vector<std::string>{"<head>", "b", "a", "c", "a"}));
    list.clear();
    EXPECT_EQ(list.count(), 0u);
}

}  // namespace
}  // namespace dudaz::testing

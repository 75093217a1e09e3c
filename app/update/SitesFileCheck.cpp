/*
 * Checks a downloaded sites configuration before the update manager installs it. Text-level checks
 * run first, each returning its own refusal: empty text, a read that fails, no usable
 * "configDate:" line, no project site, no detector, no range with readable dates. Site and
 * detector counts come from SitesConfig::readFrom. Line checks go through forEachLine, which
 * splits words on blanks and tabs and drops "#" comments. Only when a current file is given are
 * the two compared, for missing release sites (a refusal) and for dropped site codes (a question).
 */
#include "app/update/SitesFileCheck.h"

#include "config/DateTime.h"
#include "config/LineReader.h"
#include "config/ObsSite.h"
#include "config/Site.h"
#include "config/SitesConfig.h"
#include "config/TextHelpers.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Maps each byte to one character, so any byte value gives a character and nothing is lost.
QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string bytesOf(const QByteArray& text) {
    return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

// Each line of the text as the sites reader splits it: its number and its words, the
// comment from "#" on dropped.
void forEachLine(
    const QByteArray& text,
    const std::function<bool(int, const std::string&, const std::vector<std::string>&)>& visit) {
    std::istringstream in(bytesOf(text));
    LineReader lines(in);
    std::string_view view;
    int number = 0;
    while (lines.next(view)) {
        ++number;
        // Stripping the carriage return makes files with CRLF line ends split into the same words
        // as LF files.
        std::string line(withoutCarriageReturn(view));
        // Everything from the first "#" goes, even when it sits inside a word.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        const std::vector<std::string> words = tokenize(line, " \t");
        // Blank and comment-only lines never reach visit; the line it gets is the
        // comment-stripped, trimmed text. A visitor returns false to stop the walk, so one that
        // wants the first match returns false there.
        if (!words.empty() && !visit(number, trim(line), words))
            return;
    }
}

// A range's start or end as the reader takes it: a date, with a time after "+", or
// "Present" for an open end.
bool isReadableRangeDate(const std::string& text, bool end) {
    // The lowered copy serves only the "present" test, so "Present" or "PRESENT" is accepted as an
    // end and never as a start.
    std::string lower = text;
    toLower(lower);
    if (end && lower == "present")
        return true;
    // "D+T" gives two parts and only D is checked as a calendar date; the time is not looked at.
    // "a+b+c" and a bare "+" are refused.
    const std::vector<std::string> parts = tokenize(text, "+");
    return !parts.empty() && parts.size() <= 2 && DateTime::isCalendarDate(parts[0]);
}

// Only a failed stream (bad) counts as unreadable; reaching the end of the text is the normal
// finish.
bool readSites(const QByteArray& text, SitesConfig& into) {
    std::istringstream in(bytesOf(text));
    into.readFrom(in);
    return !in.bad();
}

// A set, so a code listed twice counts once.
template <class List> std::set<std::string> codesOf(const List& list) {
    std::set<std::string> codes;
    for (const auto& item : list)
        codes.insert(item->code);
    return codes;
}

// The codes of `before` missing from `after`, in the order of `before`.
template <class List>
std::vector<std::string> dropped(const List& before, const std::set<std::string>& after) {
    // A code listed twice in before and absent from after appears twice here.
    std::vector<std::string> codes;
    for (const auto& item : before)
        if (!after.count(item->code))
            codes.push_back(item->code);
    return codes;
}

// With 12 codes: "12 release sites (c1, c2, ..., c10, ...)", the first ten names and then "...";
// with one code: "1 release site (c1)".
QString countedList(const std::vector<std::string>& codes, const char* one, const char* many) {
    constexpr std::size_t named = 10;
    QStringList names;
    for (std::size_t i = 0; i < codes.size() && i < named; ++i)
        names.append(latin1(codes[i]));
    if (codes.size() > named)
        names.append(QStringLiteral("..."));
    return QStringLiteral("%1 %2 (%3)")
        .arg(codes.size())
        .arg(QString::fromLatin1(codes.size() == 1 ? one : many), names.join(QStringLiteral(", ")));
}
} // namespace

QString configDateOf(const QByteArray& text) {
    QString date;
    // The walk stops at the first "configDate:" line whatever its word count; if that line lacks
    // exactly one date, the result stays null and later lines are never read.
    forEachLine(text, [&](int, const std::string&, const std::vector<std::string>& words) {
        if (words[0] != "configDate:")
            return true;
        if (words.size() == 2)
            date = latin1(words[1]);
        return false;
    });
    return date;
}

SitesFileCheck checkSitesFile(const QByteArray& download, const QByteArray* current) {
    SitesFileCheck check;
    SitesConfig fresh;
    // Text of blanks and line ends only counts as empty.
    if (download.trimmed().isEmpty()) {
        check.refusal = QStringLiteral("The file is empty.");
        return check;
    }
    if (!readSites(download, fresh)) {
        check.refusal = QStringLiteral("The file cannot be read to its end.");
        return check;
    }
    // The version of the file in force is its date: without one every check offers it anew.
    if (configDateOf(download).isNull()) {
        check.refusal =
            QStringLiteral("It has no \"configDate:\" line with one date, which the update "
                           "manager takes for its version.");
        return check;
    }
    if (fresh.sites().empty()) {
        check.refusal = QStringLiteral("It has no project site (\"site:\" line): no detection "
                                       "would find its site.");
        return check;
    }
    // Detectors are summed over every range of every interrogation site; one anywhere passes.
    std::size_t detectors = 0;
    for (const auto& site : fresh.obsSites())
        for (const DetectorRange& range : site->ranges)
            detectors += range.detectors.size();
    if (detectors == 0) {
        check.refusal = QStringLiteral("It has no detector line (\"H:\", \"R:\", \"S:\", \"T:\", "
                                       "\"B:\" or \"U:\" in a range): every detection would be "
                                       "\"Unable to find detector\".");
        return check;
    }
    // A range whose dates do not read lies far in the past, where no detection falls.
    int firstUnreadable = 0;
    std::string unreadableLine;
    bool readableRange = false;
    forEachLine(
        download, [&](int number, const std::string& line, const std::vector<std::string>& words) {
            // Range lines with fewer than three words are neither readable nor unreadable: they
            // are skipped.
            if (words[0] != "range:" || words.size() < 3)
                return true;
            // The first readable range ends the walk; only the first unreadable range before it is
            // kept for the message.
            if (isReadableRangeDate(words[1], false) && isReadableRangeDate(words[2], true)) {
                readableRange = true;
                return false;
            }
            if (firstUnreadable == 0) {
                firstUnreadable = number;
                unreadableLine = line;
            }
            return true;
        });
    if (!readableRange) {
        check.refusal = QStringLiteral("No range of it has dates that can be read (line %1: "
                                       "\"%2\"): every detection would be \"Unable to find "
                                       "detector\".")
                            .arg(firstUnreadable)
                            .arg(latin1(unreadableLine));
        return check;
    }
    // Without a file in force nothing can be dropped: the question stays empty.
    if (!current)
        return check;
    SitesConfig old;
    // Whether the current file reads fully is ignored; whatever it yields is compared.
    readSites(*current, old);
    // Refused only when the download has no release site while the current file has at least one.
    if (fresh.releaseSites().empty() && !old.releaseSites().empty()) {
        check.refusal = QStringLiteral("It has no release site, where the current configuration "
                                       "has %1 (\"%2\" first): recapture and mortality rows would "
                                       "find no site.")
                            .arg(old.releaseSites().size())
                            .arg(latin1(old.releaseSites().front()->code));
        return check;
    }
    QStringList drops;
    const std::vector<std::string> sites = dropped(old.sites(), codesOf(fresh.sites()));
    const std::vector<std::string> obsSites = dropped(old.obsSites(), codesOf(fresh.obsSites()));
    const std::vector<std::string> releases =
        dropped(old.releaseSites(), codesOf(fresh.releaseSites()));
    if (!sites.empty())
        drops.append(countedList(sites, "project site", "project sites"));
    if (!obsSites.empty())
        drops.append(countedList(obsSites, "interrogation site", "interrogation sites"));
    if (!releases.empty())
        drops.append(countedList(releases, "release site", "release sites"));
    if (!drops.isEmpty()) {
        // "a, b and c": the last kind of site after "and".
        const QString last = drops.takeLast();
        const QString listed =
            drops.isEmpty() ? last : drops.join(QStringLiteral(", ")) + " and " + last;
        check.question = "The downloaded configuration drops " + listed +
                         " of the current one: runs that use them would lose their detections or "
                         "recaptures. Install it all the same?";
    }
    return check;
}

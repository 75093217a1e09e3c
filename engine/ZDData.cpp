#include "engine/ZDData.h"

#include "config/LineReader.h"

#include <istream>
#include <ostream>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
// The characters of a tag id, looked up once per character of every row.
struct TagIdCharacters {
    bool allowed[256] = {};
    constexpr TagIdCharacters() {
        for (char c = '0'; c <= '9'; ++c)
            allowed[static_cast<unsigned char>(c)] = true;
        for (char c = 'A'; c <= 'F'; ++c)
            allowed[static_cast<unsigned char>(c)] = true;
        allowed[static_cast<unsigned char>('.')] = true;
    }
};
constexpr TagIdCharacters tagIdCharacters;
} // namespace

bool isTagId(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!tagIdCharacters.allowed[static_cast<unsigned char>(c)])
            return false;
    return true;
}

const std::string& missingValueMarker() {
    static const std::string marker = "XX";
    return marker;
}

namespace {
// The separators of the line splitter, as bits.
enum SeparatorKind : unsigned char { Comma = 1, Tab = 2, Bar = 4, Feed = 8, Quote = 16 };

struct SeparatorTable {
    unsigned char kinds[256] = {};
    constexpr SeparatorTable() {
        kinds[static_cast<unsigned char>(',')] = Comma;
        kinds[static_cast<unsigned char>('\t')] = Tab;
        kinds[static_cast<unsigned char>('|')] = Bar;
        kinds[static_cast<unsigned char>('\n')] = Feed;
        kinds[static_cast<unsigned char>('"')] = Quote;
    }
    constexpr unsigned char operator[](unsigned char c) const { return kinds[c]; }
};
constexpr SeparatorTable separatorKinds;

} // namespace

ZDData::ZDData(int fieldCount)
    : fieldMap(static_cast<std::size_t>(fieldCount)), numFields(fieldCount),
      dateFormats{QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd-MMM-yyyy"),
                  QStringLiteral("yyyy.MM.dd"), QStringLiteral("MM/dd/yy"),
                  QStringLiteral("M/d/yy"),     QStringLiteral("M/d/yyyy")},
      timeFormats{QStringLiteral("hh:mm:ss"), QStringLiteral("hh:mm"),
                  QStringLiteral("h:mm"),     QStringLiteral("h:m:ss"),
                  QStringLiteral("AP"),       QStringLiteral("h:m:ss AP")} {
    for (int f = 0; f < fieldCount; ++f)
        fieldMap[static_cast<std::size_t>(f)] = f;
}

ZDData::~ZDData() = default;

bool ZDData::splitLine(std::string_view line) {
    // One pass finds which separators the line holds, where its first commas are, and
    // whether it holds quotes, which the caller removes before splitting.
    constexpr std::size_t maxCommas = 32;
    std::size_t commas[maxCommas];
    std::size_t commaCount = 0;
    unsigned found = 0;
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: the commas by position, the other separators only as present.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    for (; i + 16 <= line.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));
        unsigned commaBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab)))
            found |= Tab;
        if (_mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, bar), _mm_cmpeq_epi8(bytes, feed))))
            found |= Bar;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)))
            return false;
        if (commaBits)
            found |= Comma;
        for (; commaBits != 0 && commaCount < maxCommas; commaBits &= commaBits - 1)
            commas[commaCount++] = i + static_cast<std::size_t>(__builtin_ctz(commaBits));
        if (commaBits != 0)
            commaCount = maxCommas + 1; // more commas than are kept
    }
#endif
    for (; i < line.size(); ++i) {
        const unsigned char kind = separatorKinds[static_cast<unsigned char>(line[i])];
        if (kind == Quote)
            return false;
        if (kind != 0) {
            found |= kind;
            if (kind == Comma && commaCount < maxCommas)
                commas[commaCount++] = i;
            else if (kind == Comma)
                commaCount = maxCommas + 1;
        }
    }
    // Every separator ends a field, so neighbouring separators give an empty field; a "|"
    // ends a field and is a field of its own.
    if (found & (Comma | Tab)) {
        std::size_t start = 0;
        // The common case, commas only, is cut at each comma straight into the tokens.
        // Sized first and then filled: push_back staged each view on the stack and read it
        // back whole, a stall on every field. The lines of a file mostly have the same
        // number of fields, so the size mostly stays.
        if (found == Comma && commaCount < maxCommas) {
            if (tokens.size() != commaCount + 1)
                tokens.resize(commaCount + 1);
            for (std::size_t k = 0; k < commaCount; ++k) {
                tokens[k] = std::string_view(line.data() + start, commas[k] - start);
                start = commas[k] + 1;
            }
            tokens[commaCount] = std::string_view(line.data() + start, line.size() - start);
            return true;
        }
        tokens.clear();
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == ',' || c == '\t' || c == '\n' || c == '|') {
                tokens.push_back(line.substr(start, i - start));
                if (c == '|')
                    tokens.push_back(line.substr(i, 1));
                start = i + 1;
            }
        }
        tokens.push_back(line.substr(start));
        return true;
    }
    tokens.clear();
    pieces.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t' || c == '\n' || c == ' ' || c == '|') {
            pieces.push_back(line.substr(start, i - start));
            if (c == '|')
                pieces.push_back(line.substr(i, 1));
            start = i + 1;
        }
    }
    pieces.push_back(line.substr(start));

    // Blank-separated: a date and the times that follow it are one field, joined with
    // single blanks whatever separated them in the line.
    joined.clear();
    bool hasPending = false;
    std::string_view pending;
    Date date;
    Time time;
    bool twoDigitYear;
    for (std::string_view piece : pieces) {
        if (readDate(piece, date, twoDigitYear)) {
            if (hasPending)
                tokens.push_back(pending);
            pending = piece;
            hasPending = true;
        } else if (hasPending) {
            if (readTime(piece, time)) {
                std::string text(pending);
                text += ' ';
                text.append(piece.data(), piece.size());
                joined.push_back(std::move(text));
                pending = joined.back();
            } else {
                tokens.push_back(pending);
                hasPending = false;
                tokens.push_back(piece);
            }
        } else {
            tokens.push_back(piece);
        }
    }
    if (hasPending)
        tokens.push_back(pending);
    return true;
}

bool ZDData::readLine(std::string_view line) {
    isHeader = false;
    ok = true;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty()) {
        tokens.clear();
        ok = false;
        return ok;
    }
    // Most lines hold no quotes and are split where they stand.
    if (!splitLine(line)) {
        lineBuffer.clear();
        for (char c : line)
            if (c != '"')
                lineBuffer.push_back(c);
        splitLine(lineBuffer);
    }
    if (parse()) {
        dataSeen = true;
    } else if (!dataSeen) {
        isHeader = true;
    } else {
        ok = false;
    }
    return ok;
}

bool ZDData::rejectLine() {
    tokens.clear();
    isHeader = !dataSeen;
    ok = isHeader;
    return ok;
}

std::istream& operator>>(std::istream& in, ZDData& record) {
    bool overlong = false;
    if (!getBoundedLine(in, record.inputLine, overlong)) {
        record.isHeader = false;
        record.ok = false;
        record.tokens.clear();
        return in;
    }
    if (overlong)
        record.rejectLine();
    else
        record.readLine(record.inputLine);
    return in;
}

std::ostream& operator<<(std::ostream& out, const ZDData& record) {
    record.write(out);
    return out;
}

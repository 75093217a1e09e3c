/*
 * Classifies each byte through a 256-entry table built once in the constructor. reset then scans
 * the line up to the comment text, opening a token at the first ordinary byte and closing it at
 * any separator.
 */
#include "results/LineTokenizer.h"

#include <utility>

LineTokenizer::LineTokenizer(std::string line, std::string comment, std::string kept,
                             std::string dropped, int lineNumber, int columnOffset)
    : comment_(std::move(comment)), kept_(std::move(kept)), dropped_(std::move(dropped)) {
    for (unsigned char c : dropped_)
        kinds_[c] = Dropped;
    // Kept characters are marked after dropped ones, so a character listed in both counts as kept.
    for (unsigned char c : kept_)
        kinds_[c] = Kept;
    reset(line, lineNumber, columnOffset);
}

void LineTokenizer::reset(const std::string& line, int lineNumber, int columnOffset) {
    line_ = line;
    std::size_t end = line_.size();
    if (!comment_.empty()) {
        const std::size_t cut = line_.find(comment_);
        if (cut != std::string::npos)
            end = cut;
    }

    std::size_t count = 0;
    std::size_t start = std::string::npos; // start of the token in progress
    auto finish = [&](std::size_t stop) {
        if (start == std::string::npos)
            return;
        // Token slots are reused across calls; the vector grows only for a line with more tokens
        // than any line before it.
        if (count == tokens_.size())
            tokens_.emplace_back();
        Token& t = tokens_[count++];
        t.text.assign(line_, start, stop - start);
        t.line = lineNumber;
        // Columns are 1-based, so a token starting at index 2 with offset 0 gets column 3.
        t.column = static_cast<int>(start) + 1 + columnOffset;
        t.firstInLine = t.lastInLine = t.atEnd = false;
        start = std::string::npos;
    };
    for (std::size_t i = 0; i < end; ++i) {
        switch (kinds_[static_cast<unsigned char>(line_[i])]) {
        case Kept:
            finish(i);
            start = i;
            finish(i + 1);
            break;
        case Dropped:
            finish(i);
            break;
        case Other:
            if (start == std::string::npos)
                start = i;
            break;
        }
    }
    finish(end);
    tokens_.resize(count);
}

/*
 * Quotes a field only when it must: a"b becomes "a""b", while abc is returned unchanged.
 */
#include "results/CsvField.h"

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string field = "\"";
    for (char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    field += '"';
    return field;
}

#pragma once
// A text as one field of a comma-separated export (RFC 4180): a field holding a comma, a
// double quote or a line end is enclosed in double quotes, its quotes doubled; any other
// field is written as it stands, so that the usual names keep their exact text.
#include <string>
#include <string_view>

std::string csvField(std::string_view text);

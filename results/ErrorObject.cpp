/*
 * Writes an error to a stream as the text its what() returns.
 */
#include "results/ErrorObject.h"

std::ostream& operator<<(std::ostream& stream, const ErrorObject& error) {
    return stream << error.what();
}

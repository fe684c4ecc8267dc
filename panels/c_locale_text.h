#pragma once
// Numbers to and from text with a point as the decimal mark, whatever the user's
// locale. The recorder writes its texts that way and the panels print them that way,
// while the window toolkit switches the process to the user's locale at start, which
// would change what atof and printf read and write.

#include <string>

namespace tavi {

// As atof: leading white space, then the longest number there is; 0 when none.
double ParseDouble(const std::string& text);

// As atoi: leading white space, an optional sign and the digits that follow; 0 when none.
int ParseInt(const std::string& text);

// As snprintf into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tavi

// Whether UTF-8 text holds a space at a position, as QChar::isSpace has
// spaces (Unicode's too, such as a no-break space), a line end excepted.
#pragma once

#include <cstddef>
#include <string_view>

// The bytes of the space at `at`; 0 when none is there.
size_t csvSpaceBytes(std::string_view text, size_t at);

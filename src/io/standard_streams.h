#pragma once

namespace veltribo {

// Reopens standard input, output and error on /dev/null where they are
// closed, so that the next file opened (an output, a display's socket) cannot
// take their number and be written into by mistake. False if even /dev/null
// cannot be opened. First thing in main().
bool HoldStandardStreams();

}  // namespace veltribo

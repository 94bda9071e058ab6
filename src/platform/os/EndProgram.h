#pragma once
// Ending the program at once, from wherever the decision is taken (a start-up
// step, a window that rewrote the stock layout): the entry point catches
// ProgramEnd, closes the databases and leaves. Tests catch it to see that
// the program would have ended.

#include <exception>

namespace os {

struct ProgramEnd : std::exception {
    const char* what() const noexcept override { return "program ended"; }
};

[[noreturn]] inline void endProgram() { throw ProgramEnd(); }

}  // namespace os

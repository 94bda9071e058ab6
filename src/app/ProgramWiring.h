#pragma once
// What the program's entry point hands to the shell before the main window
// loads: the login of access control and, as each subsystem is built, the
// windows the menu opens and the services the start-up calls.

namespace app {

void wireSubsystems();

}  // namespace app

#pragma once

#include <functional>

// A sanitizer's report seen from inside the run: the sanitizer runtimes hand every report's
// summary line to a hook we define, before they may end the process.
namespace SanitizerReport {

// A report has been made in this run.
bool Seen();
// Runs `action` at the first report (right away if one was made already). The process may end as
// soon as it returns.
void OnFirst(std::function<void()> action);
// Drops the action (what it acts on is gone). A report after this, such as a leak check's at
// exit, is printed only.
void Forget();

}  // namespace SanitizerReport

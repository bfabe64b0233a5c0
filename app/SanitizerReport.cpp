#include "app/SanitizerReport.h"

#include <atomic>
#include <cstdio>

namespace {

// The hook is a plain function the runtime calls, so what it acts on lives here.
std::atomic<bool> seen{false};
std::function<void()> firstAction;

}  // namespace

// Replaces the runtimes' weak default, which prints the summary line; so does this.
extern "C" void __sanitizer_report_error_summary(const char* summary) {
    std::fprintf(stderr, "%s\n", summary);
    if (!seen.exchange(true) && firstAction) {
        firstAction();
    }
}

// The undefined-behaviour runtime prints (and so passes on) a summary line only when asked; the
// environment's UBSAN_OPTIONS still come on top of this.
extern "C" const char* __ubsan_default_options() {
    return "print_summary=1";
}

namespace SanitizerReport {

bool Seen() {
    return seen.load();
}

void OnFirst(std::function<void()> action) {
    if (seen.load()) {
        action();
        return;
    }
    firstAction = std::move(action);
}

void Forget() {
    firstAction = nullptr;
}

}  // namespace SanitizerReport

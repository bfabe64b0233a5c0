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

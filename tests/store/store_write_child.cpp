// Helper of the crash test: opens the watch store in the run directory given
// as its argument and rewrites the histories of the crash waybills, one
// generation after another, printing each finished generation, until it is
// killed.
#include <cstdio>

#include "generated_history.h"
#include "store/watch_store.h"

namespace {

// A box here means the store could not be opened: the parent sees the exit.
class ExitingPresenter : public MessagePresenter {
  public:
    void showMessage(const std::string&, const std::string&, MessageIcon) override { std::exit(3); }
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    ExitingPresenter presenter;
    openWatchStore(argv[1], presenter);
    for (long generation = 1;; ++generation) {
        for (const char* waybill : kCrashWaybills)
            updateStoredHistory(waybill, generatedHistory(waybill, generation));
        std::printf("%ld\n", generation);
        std::fflush(stdout);
    }
}

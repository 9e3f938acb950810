// Helper of the crash test: opens the watch store in the run directory given
// as its argument and makes the crash writes one after another, printing the
// index of each before it starts, until it is killed.
#include <cstdio>
#include <cstdlib>

#include "crash_writes.h"
#include "store/watch_store.h"

namespace {

// Only success boxes are expected; any other box (the store did not open, a
// write failed) ends the helper, and the parent sees the exit.
class ExitingPresenter : public MessagePresenter {
  public:
    void showMessage(const std::string&, const std::string&, MessageIcon icon) override {
        if (icon != MessageIcon::Information) std::exit(3);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) return 2;
    ExitingPresenter presenter;
    openWatchStore(argv[1], presenter);
    for (long index = 0;; ++index) {
        std::printf("%ld\n", index);
        std::fflush(stdout);
        const CrashOperation operation = crashOperation(index);
        const std::string history = generatedHistory(operation.waybill, operation.generation);
        switch (operation.write) {
            case CrashWrite::Update:
                updateStoredHistory(operation.waybill, history);
                break;
            case CrashWrite::Delete:
                removeWatch(operation.waybill, presenter);
                break;
            case CrashWrite::Insert:
                addWatch("", operation.waybill, history, presenter);
                break;
        }
    }
}
